// The date-time edit's picture: letters that stand for the fields (h H m s t d M y g), quoted literals and
// any other text, turned into gadgets; and the value shown in them.
#include "grid_input/CGXBDateTimeCtrl.h"

#include "grid_input/CGXBDTListGadget.h"
#include "grid_input/CGXBDTNumericGadget.h"
#include "grid_input/GridCalendarNames.h"
#include "platform/base/Locale.h"

namespace {

// The letter's repetitions from the cursor on.
int PictureLetterCount(const CString& picture, int at) {
    const WCHAR letter = picture[at];
    int count = 1;
    while (at + count < picture.GetLength() && picture[at + count] == letter) {
        ++count;
    }
    return count;
}

// Yields an empty text when the locale call fails.
CString PictureLocaleText(LCTYPE item) {
    WCHAR buffer[256] = {};
    return ::GetLocaleInfoW(::GetUserDefaultLCID(), item, buffer, 256) ? CString(buffer) : CString();
}

} // namespace

// Walks the picture once and adds gadgets from left to right. start marks the first character not
// yet turned into a gadget, so a literal run grows until a field letter, a quote or the end
// flushes it: dd/MM/yyyy gives day, slash, month, slash, year.
void CGXBDateTimeCtrl::ParsePicture() {
    CString picture;
    GetFormatString(picture);
    m_dwDateLetters = 0;
    int start = 0;
    auto flushText = [&](int end) {
        // Adjacent fields and empty quotes leave nothing between start and end, and no gadget is
        // made for them.
        if (end > start) {
            auto* text = new CGXBDTStaticGadget;
            text->Initialise(this, picture.Mid(start, end - start));
            AddGadget(text);
        }
    };
    auto numeric = [&](int minimum, int maximum, BOOL zeroFill, int id, DWORD fixedBy) {
        auto* gadget = new CGXBDTNumericGadget;
        gadget->Initialise(this, minimum, maximum, 0, zeroFill, id);
        // A field held fixed is still built and shown; it just loses the flag that lets it take
        // the focus.
        if (m_dwFixedFields & fixedBy) {
            gadget->SetStyle(gadget->GetStyle() & ~kGadgetTakesFocus);
        }
        AddGadget(gadget);
    };
    auto list = [&](const CStringArray& texts, int id, DWORD fixedBy) {
        auto* gadget = new CGXBDTListGadget;
        gadget->Initialise(this, texts, 0, id);
        if (m_dwFixedFields & fixedBy) {
            gadget->SetStyle(gadget->GetStyle() & ~kGadgetTakesFocus);
        }
        AddGadget(gadget);
    };
    for (int at = 0; at < picture.GetLength(); ++at) {
        const WCHAR letter = picture[at];
        if (letter == u'\'' || letter == u'"') {
            flushText(at);
            const int close = picture.Find(letter, at + 1);
            // Without a closing quote the rest of the picture becomes literal text. start then
            // moves to the end so that the flush after the loop adds nothing more.
            if (close < 0) {
                start = at + 1;
                flushText(picture.GetLength());
                start = picture.GetLength();
                break;
            }
            start = at + 1;
            flushText(close);
            start = close + 1;
            // The loop's own increment steps past the closing quote, so field letters between
            // quotes are not read as fields.
            at = close;
            continue;
        }
        // Other characters leave start in place and so join the pending literal. Case matters: m
        // is the minute and M the month.
        if (CString(u"hHmstdMyg").Find(letter) < 0) {
            continue;
        }
        flushText(at);
        const int count = PictureLetterCount(picture, at);
        switch (letter) {
        case u'h':
            numeric(1, 12, count >= 2, kGadgetHour12, GXBDT_FIXHOUR);
            break;
        case u'H':
            numeric(0, 23, count >= 2, kGadgetHour24, GXBDT_FIXHOUR);
            break;
        case u'm':
            numeric(0, 59, count >= 2, kGadgetMinute, GXBDT_FIXMINUTE);
            break;
        case u's':
            numeric(0, 59, count >= 2, kGadgetSecond, GXBDT_FIXSECOND);
            break;
        case u't': {
            CStringArray texts;
            // The morning text goes in first, giving the indexes 0 and 1 that UpdateGadgets and
            // OnAmPmField use. A single t keeps just the first character of each.
            for (LCTYPE item : {static_cast<LCTYPE>(LOCALE_S1159), static_cast<LCTYPE>(LOCALE_S2359)}) {
                const CString text = PictureLocaleText(item);
                texts.Add(count >= 2 ? text : text.Left(1));
            }
            list(texts, kGadgetAmPm, GXBDT_FIXHOUR);
            break;
        }
        case u'd':
            if (count <= 2) {
                numeric(1, 31, count == 2, kGadgetDay, GXBDT_FIXDAY);
            } else {
                CStringArray names;
                // Names are added from day 1 on, so an entry's index is its weekday less one, as
                // UpdateGadgets sets it and OnDayField reads it back.
                for (int day = 1; day <= 7; ++day) {
                    CString name;
                    GetLocaleDayName(name, day, count >= 4);
                    names.Add(name);
                }
                list(names, kGadgetWeekday, GXBDT_FIXDAY);
            }
            m_dwDateLetters = 1;
            break;
        case u'M':
            if (count <= 2) {
                numeric(1, 12, count == 2, kGadgetMonth, GXBDT_FIXMONTH);
            } else {
                CStringArray names;
                for (int month = 1; month <= 12; ++month) {
                    CString name;
                    GetLocaleMonthName(name, month, count >= 4);
                    names.Add(name);
                }
                list(names, kGadgetMonthName, GXBDT_FIXMONTH);
            }
            m_dwDateLetters = 1;
            break;
        case u'y':
            if (count <= 2) {
                numeric(0, 99, count == 2, kGadgetYear2, GXBDT_FIXYEAR);
            } else {
                // Three or more letters give the full year, without zero fill.
                numeric(0, 9999, FALSE, kGadgetYear4, GXBDT_FIXYEAR);
            }
            m_dwDateLetters = 1;
            break;
        default: // 'g', the era, has no field
            m_dwDateLetters = 1;
            break;
        }
        // Skips the rest of the run, as the loop adds the last step itself. Moving start past it
        // keeps the letters, g included, out of the literal text.
        at += count - 1;
        start = at + 1;
    }
    flushText(picture.GetLength());
    UpdateGadgets(kAllGadgets);
}

// Shows m_value in the gadgets whose id shares a bit with the mask. A value that can't be decoded
// leaves them showing what they had.
void CGXBDateTimeCtrl::UpdateGadgets(UINT mask) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f)) {
        return;
    }
    // Refreshed whatever the mask holds, since OnHourField needs the half of the day to read a
    // typed 12-hour value.
    m_bPM = f.hour >= 12;
    for (auto& gadget : m_gadgets) {
        const int id = gadget->GetID();
        if (id == kGadgetStatic || !(static_cast<UINT>(id) & mask)) {
            continue;
        }
        int shown = 0;
        switch (id) {
        case kGadgetHour12:
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            shown = f.hour % 12 == 0 ? 12 : f.hour % 12;
            break;
        case kGadgetHour24:
            shown = f.hour;
            break;
        case kGadgetMinute:
            shown = f.minute;
            break;
        case kGadgetSecond:
            shown = f.second;
            break;
        case kGadgetAmPm:
            shown = f.hour >= 12 ? 1 : 0;
            break;
        case kGadgetDay:
            shown = f.day;
            break;
        case kGadgetWeekday:
            // List gadgets take an index from 0, while decoded weekdays and months start at 1.
            shown = f.weekday - 1;
            break;
        case kGadgetMonth:
            shown = f.month;
            break;
        case kGadgetMonthName:
            shown = f.month - 1;
            break;
        case kGadgetYear2:
            // 2005 is handed over as 5; a leading zero comes from the gadget's zero fill.
            shown = f.year % 100;
            break;
        case kGadgetYear4:
            shown = f.year;
            break;
        default:
            // Leaves the switch and the loop pass together, so an id without a field is neither
            // set nor redrawn.
            continue;
        }
        gadget->SetValue(shown);
        InvalidateGadget(gadget.get(), FALSE);
    }
}
