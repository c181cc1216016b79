// The date-time edit's date arithmetic: breaking a value into its fields, the field handlers that step, type
// and jump within a field, the range check that clamps the finer fields onto a bound, and the century of a
// two-digit year.
#include "grid_input/CGXBDateTimeCtrl.h"

#include "platform/system/SystemTime.h"

#include <cmath>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (days may be negative).
long long DateTimeDaysFromCivil(long long y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last, where it shifts no later month.
    y -= m <= 2 ? 1 : 0;
    // Blocks of 400 years repeat exactly. Subtracting 399 first makes the division round down for
    // negative years, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Days since 1 March: (153 * n + 2) / 5 gives the days before month n, with March as 0. For 1
    // May n is 2, and 308 / 5 gives 61, the 31 days of March plus the 30 of April.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block has 146097 days, and 719468 moves the origin from 1 March of year 0 to 1970-01-01.
    // For that date era is 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void DateTimeCivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The leap days passed so far are taken out before dividing by 365; otherwise the last days of
    // a later year in the block would count into the next one.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 9 is December, and 10 and 11 are January and February, which
    // the next line moves into the following calendar year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The serial day of 1970-01-01 counted from 1899-12-30.
constexpr long long kDateTimeUnixEpochDay = 25569;

// The month must be 1 to 12, as it indexes the table directly. Century years are leap years when
// divisible by 400: February has 28 days in 1900 and 29 in 2000.
int DaysInDateTimeMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const BOOL leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Fields that form no real date, such as 31 April, leave the value without valid status, and
// ValidateDateTime then refuses it.
COleDateTime DateTimeFromFields(const GXBDateTimeFields& f) {
    COleDateTime value;
    value.SetDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
    return value;
}

// Field i of the six the clamp modes count: 0 second, 1 minute, 2 hour, 3 day, 4 month, 5 year.
int& DateTimeFieldAt(GXBDateTimeFields& f, int index) {
    // The result is a reference, so the clamp can both compare a field with the bound's and
    // overwrite it.
    switch (index) {
    case 0:
        return f.second;
    case 1:
        return f.minute;
    case 2:
        return f.hour;
    case 3:
        return f.day;
    case 4:
        return f.month;
    default:
        return f.year;
    }
}

// One step within 0..top that wraps to the other end instead of the remainder.
int DateTimeWrap(int value, int step, int bottom, int top) {
    const int next = value + step;
    // The overshoot is dropped: in 0..59, 59 + 2 gives 0 rather than 1, and 1 - 2 gives 59.
    if (next > top) {
        return bottom;
    }
    if (next < bottom) {
        return top;
    }
    return next;
}

// A minute or second field (0..59) after one notification; FALSE for a typed value outside it.
BOOL DateTimeSixtyField(int& field, int code, int value) {
    switch (code) {
    case kNotifyStepUp:
    case kNotifyStepDown:
        field = DateTimeWrap(field, code == kNotifyStepUp ? 1 : -1, 0, 59);
        break;
    case kNotifyStepUpBy:
    case kNotifyStepDownBy:
        // A larger step is capped at 2, so 30 stepped up by 10 becomes 32.
        field = DateTimeWrap(field, (code == kNotifyStepUpBy ? 1 : -1) * std::min(value, 2), 0, 59);
        break;
    case kNotifyTest:
    case kNotifyStore:
        if (value < 0 || value > 59) {
            return FALSE;
        }
        field = value;
        break;
    case kNotifyMinimum:
        field = 0;
        break;
    case kNotifyMaximum:
        field = 59;
        break;
    // Any other code leaves the field alone and still succeeds, so the caller goes on with the
    // unchanged value.
    default:
        break;
    }
    return TRUE;
}

// A day past the month's end (31 April, 29 February in a common year) comes down to the month's last.
BOOL DateTimeLowerDay(GXBDateTimeFields& f) {
    // The month must be checked before DaysInDateTimeMonth uses it as an index. The year limits
    // also catch a typed year such as 5, which OnYearField passes on untested.
    if (f.month < 1 || f.month > 12 || f.year < 100 || f.year > 9999 || f.day < 1) {
        return FALSE;
    }
    while (f.day > 28 && f.day > DaysInDateTimeMonth(f.year, f.month)) {
        --f.day;
    }
    return f.day <= DaysInDateTimeMonth(f.year, f.month);
}

} // namespace

// Splits a serial value into calendar fields, rounded to the nearest second. Whole days count from
// 1899-12-30; for negative values the size of the fraction is still the time of day, so -1.25 is
// 1899-12-29 06:00. On failure the output is left as it was.
BOOL DecodeDateTime(double value, GXBDateTimeFields* out) {
    // The comparisons are negated so that a NaN, which compares false with everything, is refused
    // too.
    if (!out || !(value <= kDateTimeMaximum) || !(value >= kDateTimeMinimum)) {
        return FALSE;
    }
    const double half = 0.5 / 86400.0;
    // Half a second is added away from zero because the conversions below truncate. Without it a
    // noon stored slightly under 0.5 would read 11:59:59.
    const double rounded = value + (value >= 0 ? half : -half);
    const long long day = static_cast<long long>(rounded);
    // Weekdays run from 1 for Sunday to 7 for Saturday: serial day 2, 1 January 1900, gives 693960
    // % 7 + 1 = 2, a Monday. The large offset keeps the remainder from turning negative for dates
    // before 1899.
    out->weekday = static_cast<int>((day + 693959 - 1) % 7) + 1;
    int y = 0;
    int m = 0;
    int d = 0;
    DateTimeCivilFromDays(day - kDateTimeUnixEpochDay, y, m, d);
    out->year = y;
    out->month = m;
    out->day = d;
    out->dayOfYear = static_cast<int>(day - kDateTimeUnixEpochDay - DateTimeDaysFromCivil(y, 1, 1)) + 1;
    const double absolute = std::fabs(rounded);
    const long seconds = static_cast<long>((absolute - std::floor(absolute)) * 86400.0);
    out->hour = static_cast<int>(seconds / 3600);
    out->minute = static_cast<int>(seconds / 60 % 60);
    out->second = static_cast<int>(seconds % 60);
    return TRUE;
}

// Returns the century to add to a typed two-digit year. Unless the style keeps the current
// century, the result lies from 49 years before the base year to 50 after it.
int CGXBDateTimeCtrl::GetTwoDigitYearCentury(int currentYear, int typed) {
    const DWORD style = GetSafeHwnd() ? GetStyle() : 0;
    if (style & GXBDTS_SAMECENTURY) {
        return currentYear / 100 * 100;
    }
    int base = currentYear;
    if (!(style & GXBDTS_NEARVALUE)) {
        SYSTEMTIME now{};
        ::GetSystemTime(&now);
        base = now.wYear;
    }
    // With base 2024, typing 74 gives 2000 / 100 * 100 = 2000 and so 2074, while 75 gives 1999 /
    // 100 * 100 = 1900 and so 1975.
    return (base - typed + 50) / 100 * 100;
}

// Checks the value against the range and, if the mode allows, moves it onto the bound it crossed,
// rewriting the caller's value. Both bounds belong to the range.
BOOL CGXBDateTimeCtrl::ValidateDateTime(COleDateTime* value, int mode) {
    GXBDateTimeFields fields;
    if (!value || value->GetStatus() != COleDateTime::valid || !DecodeDateTime(*value, &fields)) {
        return FALSE;
    }
    if (m_nRangeType == kNoRange) {
        return TRUE;
    }
    COleDateTime compared;
    switch (m_nRangeType) {
    case kTimeRange:
        // The time is placed on serial day 0, so the date of the value plays no part in the
        // comparison.
        compared.SetDateTime(1899, 12, 30, fields.hour, fields.minute, fields.second);
        break;
    case kDateRange:
        // The time is dropped, so an afternoon on the maximum's own day is not past a maximum set
        // at midnight.
        compared.SetDateTime(fields.year, fields.month, fields.day, 0, 0, 0);
        break;
    case kDateTimeRange:
        compared = *value;
        break;
    default:
        return FALSE;
    }
    if (m_minimum <= compared && compared <= m_maximum) {
        return TRUE;
    }
    if (mode == kClampNone) {
        return FALSE;
    }
    GXBDateTimeFields bound;
    if (!DecodeDateTime(compared < m_minimum ? m_minimum : m_maximum, &bound)) {
        return FALSE;
    }
    if (mode >= 1 && mode <= 5) {
        // Fields from the mode's level upwards must already equal the bound's; the finer ones are
        // then copied from it. With mode 3 and a maximum of 15 March 10:00, 15 March 14:30 becomes
        // 10:00, but 16 March is refused.
        for (int level = mode; level <= 5; ++level) {
            if (DateTimeFieldAt(fields, level) != DateTimeFieldAt(bound, level)) {
                return FALSE;
            }
        }
        for (int level = 0; level < mode; ++level) {
            DateTimeFieldAt(fields, level) = DateTimeFieldAt(bound, level);
        }
    } else if (mode == kClampAll) {
        for (int level = 0; level <= 5; ++level) {
            DateTimeFieldAt(fields, level) = DateTimeFieldAt(bound, level);
        }
    }
    *value = DateTimeFromFields(fields);
    return IsInRange(*value);
}

// Last step of the field handlers: builds the value, clamps it, and stores what the clamp left. A
// refusal at any check leaves the stored value as it was.
BOOL CGXBDateTimeCtrl::ApplyFields(int code, const GXBDateTimeFields& fields, int clampMode) {
    COleDateTime value = DateTimeFromFields(fields);
    if (!ValidateDateTime(&value, clampMode)) {
        return FALSE;
    }
    // A test ends after the range check, before CanAcceptDateTime is asked and before anything is
    // stored or notified.
    if (code == kNotifyTest) {
        return TRUE;
    }
    if (!CanAcceptDateTime(&value)) {
        return FALSE;
    }
    StoreDateTime(value);
    m_dwState |= kModified;
    NotifyChange();
    if (GetSafeHwnd()) {
        UpdateWindow();
    }
    return TRUE;
}

// Routes a notification by gadget id. Fields with two forms share a handler, which gets the id
// because typed values are read differently for each form; ids without a field, such as static
// text, yield FALSE.
BOOL CGXBDateTimeCtrl::FieldHandlerFor(int id, int code, int value) {
    switch (id) {
    case kGadgetHour12:
    case kGadgetHour24:
        return OnHourField(code, id, value);
    case kGadgetMinute:
        return OnMinuteField(code, id, value);
    case kGadgetSecond:
        return OnSecondField(code, id, value);
    case kGadgetAmPm:
        return OnAmPmField(code, id, value);
    case kGadgetDay:
    case kGadgetWeekday:
        return OnDayField(code, id, value);
    case kGadgetMonth:
    case kGadgetMonthName:
        return OnMonthField(code, id, value);
    case kGadgetYear2:
    case kGadgetYear4:
        return OnYearField(code, id, value);
    default:
        return FALSE;
    }
}

BOOL CGXBDateTimeCtrl::OnHourField(int code, int id, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f)) {
        return FALSE;
    }
    switch (code) {
    case kNotifyStepUp:
    case kNotifyStepDown:
        // Stepping past midnight wraps within the same day: 23 goes to 0 and the date stays.
        f.hour = DateTimeWrap(f.hour, code == kNotifyStepUp ? 1 : -1, 0, 23);
        break;
    case kNotifyStepUpBy:
    case kNotifyStepDownBy:
        f.hour = DateTimeWrap(f.hour, (code == kNotifyStepUpBy ? 1 : -1) * std::min(value, 2), 0, 23);
        break;
    case kNotifyTest:
    case kNotifyStore:
        if (id == kGadgetHour12 && value >= 1 && value <= 12) {
            // The remainder turns 12 into 0, so 12 is midnight in the morning half and noon in the
            // afternoon half; 3 becomes 15 when m_bPM is set.
            f.hour = value % 12 + (m_bPM ? 12 : 0);
        } else if (id == kGadgetHour24 && value >= 0 && value <= 23) {
            f.hour = value;
        } else {
            return FALSE;
        }
        break;
    case kNotifyMinimum:
        f.hour = 0;
        break;
    case kNotifyMaximum:
        f.hour = 23;
        break;
    default:
        break;
    }
    // A jump to either end clamps from the hour down, so an hour of 0 below the minimum lands on
    // the minimum's own hour. Steps and typed values keep their hour and let minutes and seconds
    // give way.
    return ApplyFields(code, f, code == kNotifyMinimum || code == kNotifyMaximum ? kClampDay : kClampHour);
}

BOOL CGXBDateTimeCtrl::OnMinuteField(int code, int, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f) || !DateTimeSixtyField(f.minute, code, value)) {
        return FALSE;
    }
    return ApplyFields(code, f, code == kNotifyMinimum || code == kNotifyMaximum ? kClampHour : kClampMinute);
}

BOOL CGXBDateTimeCtrl::OnSecondField(int code, int, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f) || !DateTimeSixtyField(f.second, code, value)) {
        return FALSE;
    }
    // A stepped or typed second has no finer field that could give way, so one outside the range
    // is refused.
    return ApplyFields(code, f, code == kNotifyMinimum || code == kNotifyMaximum ? kClampMinute : kClampNone);
}

BOOL CGXBDateTimeCtrl::OnAmPmField(int code, int, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f)) {
        return FALSE;
    }
    const BOOL afternoon = f.hour >= 12;
    switch (code) {
    case kNotifyStepUp:
    case kNotifyStepDown:
    case kNotifyStepUpBy:
    case kNotifyStepDownBy:
        // There are two halves, so a step of any size or direction switches to the other.
        f.hour += afternoon ? -12 : 12;
        break;
    case kNotifyTest:
    case kNotifyStore:
        if (value == 1 && !afternoon) {
            f.hour += 12;
        } else if (value == 0 && afternoon) {
            f.hour -= 12;
        }
        break;
    case kNotifyMinimum:
    case kNotifyMaximum:
        // The value is already in the half asked for: success without storing or notifying.
        if ((code == kNotifyMaximum) == afternoon) {
            return TRUE;
        }
        f.hour += afternoon ? -12 : 12;
        break;
    default:
        break;
    }
    m_bPM = f.hour >= 12;
    return ApplyFields(code, f, kClampHour);
}

BOOL CGXBDateTimeCtrl::OnDayField(int code, int id, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f)) {
        return FALSE;
    }
    const int last = DaysInDateTimeMonth(f.year, f.month);
    auto step = [&](int by) {
        const int next = f.day + by;
        // Stepping below 1 gives 31 whatever the month, and DateTimeLowerDay brings it down
        // afterwards: 1 April stepped down ends on 30 April.
        f.day = next > last ? 1 : next < 1 ? 31 : next;
    };
    switch (code) {
    case kNotifyStepUp:
    case kNotifyStepDown:
        step(code == kNotifyStepUp ? 1 : -1);
        break;
    case kNotifyStepUpBy:
    case kNotifyStepDownBy:
        step((code == kNotifyStepUpBy ? 1 : -1) * std::min(value, 2));
        break;
    case kNotifyTest:
    case kNotifyStore:
        if (id == kGadgetWeekday) {
            // Day by day, backwards when the target does not lie ahead, until the weekdays agree.
            const int target = value + 1;
            if (target < 1 || target > 7) {
                return FALSE;
            }
            COleDateTime moved = m_value;
            // The direction keeps the move inside the Sunday to Saturday week: from Wednesday (4),
            // Monday (2) is two days back and Friday (6) two days ahead. The move may cross into
            // another month or year, so all fields are taken over afterwards.
            const COleDateTimeSpan oneDay(f.weekday >= target ? -1.0 : 1.0);
            GXBDateTimeFields g = f;
            while (g.weekday != target) {
                moved += oneDay;
                if (!DecodeDateTime(moved, &g)) {
                    return FALSE;
                }
            }
            f = g;
        } else {
            // A typed day past the month's end is refused here rather than lowered: 31 fails in
            // April.
            if (value < 1 || value > last) {
                return FALSE;
            }
            f.day = value;
        }
        break;
    case kNotifyMinimum:
    case kNotifyMaximum:
        if (id == kGadgetWeekday) {
            // Jumps to the Sunday or Saturday of the same week: Wednesday (4) moves by -3 or +3
            // days.
            const COleDateTimeSpan days(code == kNotifyMinimum ? 1.0 - f.weekday : 7.0 - f.weekday);
            if (!DecodeDateTime(m_value + days, &f)) {
                return FALSE;
            }
        } else {
            f.day = code == kNotifyMinimum ? 1 : 31;
        }
        break;
    default:
        break;
    }
    if (!DateTimeLowerDay(f)) {
        return FALSE;
    }
    return ApplyFields(code, f, code == kNotifyMinimum || code == kNotifyMaximum ? kClampMonth : kClampDay);
}

BOOL CGXBDateTimeCtrl::OnMonthField(int code, int id, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f)) {
        return FALSE;
    }
    switch (code) {
    case kNotifyStepUp:
    // A step by several still moves a single month. December wraps to January of the same year.
    case kNotifyStepUpBy:
        f.month = DateTimeWrap(f.month, 1, 1, 12);
        break;
    case kNotifyStepDown:
    case kNotifyStepDownBy:
        f.month = DateTimeWrap(f.month, -1, 1, 12);
        break;
    case kNotifyTest:
    case kNotifyStore: {
        // The name list counts from 0, the numeric field from 1.
        const int month = id == kGadgetMonthName ? value + 1 : value;
        if (month < 1 || month > 12) {
            return FALSE;
        }
        f.month = month;
        break;
    }
    case kNotifyMinimum:
        f.month = 1;
        break;
    case kNotifyMaximum:
        f.month = 12;
        break;
    default:
        break;
    }
    // Changing the month can leave a day it lacks: 31 March stepped up becomes 30 April.
    if (!DateTimeLowerDay(f)) {
        return FALSE;
    }
    return ApplyFields(code, f, code == kNotifyMinimum || code == kNotifyMaximum ? kClampYear : kClampMonth);
}

BOOL CGXBDateTimeCtrl::OnYearField(int code, int id, int value) {
    GXBDateTimeFields f;
    if (!DecodeDateTime(m_value, &f)) {
        return FALSE;
    }
    switch (code) {
    case kNotifyStepUp:
        f.year = std::min(f.year + 1, 9999);
        break;
    case kNotifyStepDown:
        f.year = std::max(f.year - 1, 100);
        break;
    case kNotifyStepUpBy:
        f.year = std::min(f.year + value, 9999);
        break;
    case kNotifyStepDownBy:
        f.year = std::max(f.year - value, 100);
        break;
    case kNotifyTest:
    case kNotifyStore:
        if (id == kGadgetYear2) {
            if (value < 0 || value > 99) {
                return FALSE;
            }
            // The stored year goes in as the base, so the century may depend on the date being
            // edited.
            f.year = GetTwoDigitYearCentury(f.year, value) + value;
        } else {
            f.year = value;
        }
        break;
    case kNotifyMinimum:
        f.year = m_minimum.GetYear();
        break;
    case kNotifyMaximum:
        f.year = m_maximum.GetYear();
        break;
    default:
        break;
    }
    if (!DateTimeLowerDay(f)) {
        return FALSE;
    }
    // The chosen year is kept and the rest gives way: with a maximum of 15 March 2024, 10 August
    // 2023 stepped up becomes 15 March 2024.
    return ApplyFields(code, f, kClampYear);
}
