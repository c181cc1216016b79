// The date-time edit's words: its window style bits, the fixed-field mask, the ids of its gadgets (each id is
// also the bit that names the field in masks) and the notifications gadgets send their owner.
#pragma once

#include "platform/base/Win32Types.h"

// ---- Window style bits
// A drop-down button, and F4 and Alt+Down open the calendar.
constexpr DWORD GXBDTS_DROPDOWN = 0x0001;
constexpr DWORD GXBDTS_SPIN = 0x0002;
// A typed two-digit year keeps the century of the current value.
constexpr DWORD GXBDTS_SAMECENTURY = 0x0010;
// A typed two-digit year lands within 50 years of the current value instead of today.
constexpr DWORD GXBDTS_NEARVALUE = 0x0020;

// ---- Fixed fields: a set bit makes that field read-only
constexpr DWORD GXBDT_FIXYEAR = 0x01;
constexpr DWORD GXBDT_FIXMONTH = 0x02;
// Day and weekday.
constexpr DWORD GXBDT_FIXDAY = 0x04;
// Hour and AM/PM.
constexpr DWORD GXBDT_FIXHOUR = 0x08;
constexpr DWORD GXBDT_FIXMINUTE = 0x10;
constexpr DWORD GXBDT_FIXSECOND = 0x20;

// ---- Gadget ids
enum GXBDTGadgetId : int {
    kGadgetHour12 = 1,
    kGadgetHour24 = 2,
    kGadgetMinute = 4,
    kGadgetSecond = 8,
    kGadgetAmPm = 16,
    kGadgetDay = 32,
    kGadgetWeekday = 64,
    kGadgetMonth = 128,
    kGadgetMonthName = 256,
    kGadgetYear2 = 512,
    kGadgetYear4 = 1024,
    kGadgetDropDown = 0x4000,
    kGadgetSpin = 0x8000,
    kGadgetStatic = -1,
};
constexpr UINT kAllGadgets = 0xFFFF;

// ---- Gadget styles
// Takes the focus (an editable field).
constexpr DWORD kGadgetTakesFocus = 0x1;
constexpr DWORD kGadgetTakesMouse = 0x2;
// Stands at the right edge and does not scroll (the buttons).
constexpr DWORD kGadgetFixedRight = 0x4;

// ---- Notifications (code, gadget id, value) a gadget sends its owner
enum GXBDTNotify : int {
    kNotifyStepUp = 1,
    kNotifyStepDown = 2,
    kNotifyStepUpBy = 3,
    kNotifyStepDownBy = 4,
    kNotifyRefresh = 5,
    // A typed value tested without being stored.
    kNotifyTest = 6,
    kNotifyStore = 7,
    kNotifyMinimum = 8,
    kNotifyMaximum = 9,
    // Value 1 while a number is being typed, 0 when that ends.
    kNotifyTyping = 10,
    // A numeric field received all its digits.
    kNotifyComplete = 11,
};

// The dates every date-time edit stays within: 1 January 100 and 31 December 9999.
constexpr double kDateTimeMinimum = -657434.0;
constexpr double kDateTimeMaximum = 2958465.0;
