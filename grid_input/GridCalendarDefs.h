// The month calendar's words: the calendar style (each of its parts keeps a copy), the panels' flag word,
// the messages it posts to its notify window and the commands of its title buttons.
#pragma once

#include "platform/base/Win32Types.h"

// ---- Calendar style
// After a tracked click, and on a double-click, the calendar accepts.
constexpr DWORD GXBCS_ACCEPTONCLICK = 0x00000100;
// Days outside the shown month stay selectable; a click selects one without changing the month.
constexpr DWORD GXBCS_OTHERMONTHSELECT = 0x00000200;
constexpr DWORD GXBCS_SELECTABLE = 0x00004000;
constexpr DWORD GXBCS_MARKABLE = 0x00008000;
// Create fits the three fonts to the parts.
constexpr DWORD GXBCS_FITFONTS = 0x00010000;
// Create enlarges the given rectangle to the size the parts need.
constexpr DWORD GXBCS_AUTOSIZE = 0x00020000;
constexpr DWORD GXBCS_ACCEPTONSELECT = 0x00040000;
constexpr DWORD GXBCS_MONTHBUTTONS = 0x00080000;
constexpr DWORD GXBCS_YEARBUTTONS = 0x00100000;
constexpr DWORD GXBCS_KEYBOARD = 0x00200000;
// Once created, SetDate is refused.
constexpr DWORD GXBCS_FIXEDMONTH = 0x00400000;
// Without it the sizing borders answer as client area.
constexpr DWORD GXBCS_SIZABLE = 0x00800000;
// A click always selects, and a drag moves the selection under mouse capture.
constexpr DWORD GXBCS_DRAGSELECT = 0x01000000;

constexpr DWORD kCalendarDefaultStyle = GXBCS_SELECTABLE | GXBCS_MARKABLE | GXBCS_FITFONTS | GXBCS_MONTHBUTTONS |
                                        GXBCS_YEARBUTTONS | GXBCS_KEYBOARD;

// ---- Panel flags
constexpr DWORD GXBPS_BEVELDOWN = 0x002;
constexpr DWORD GXBPS_BEVELUP = 0x004;
constexpr DWORD GXBPS_BORDERDOWN = 0x008;
constexpr DWORD GXBPS_BORDERUP = 0x010;
constexpr DWORD GXBPS_RINGDOWN = 0x020;
constexpr DWORD GXBPS_RINGUP = 0x040;
// Text centred; otherwise placed at a tenth of the width and height.
constexpr DWORD GXBPS_CENTERTEXT = 0x080;
constexpr DWORD GXBPS_GRAYOTHERMONTH = 0x100;
constexpr DWORD GXBPS_LONGMONTHNAME = 0x10000000;
constexpr DWORD GXBPS_LONGDAYNAMES = 0x20000000;

constexpr DWORD kPanelDefaultFlags = 0x17F;
constexpr DWORD kCalendarInMonthFlags = 0x1000017F;
constexpr DWORD kCalendarOtherMonthFlags = 0x101;

// ---- Messages posted to the notify window
// wParam the select flag, lParam the day box.
constexpr UINT GXBCAL_SELCHANGE = 0x7D5;
// wParam the mark flag, lParam the day box.
constexpr UINT GXBCAL_MARKCHANGE = 0x7D6;
constexpr UINT GXBCAL_ACCEPT = 0x7D7;
constexpr UINT GXBCAL_CANCEL = 0x7D8;

// ---- The title buttons' commands
constexpr UINT ID_GXBCAL_NEXTMONTH = 20029;
constexpr UINT ID_GXBCAL_PREVYEAR = 20030;
constexpr UINT ID_GXBCAL_NEXTYEAR = 20031;
constexpr UINT ID_GXBCAL_PREVMONTH = 20032;
