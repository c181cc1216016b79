#include "grid_input/GridCalendarNames.h"

#include "platform/base/Locale.h"

namespace {

// The names are read from the user locale as it stands at each call, so that a locale pinned later (a test)
// is the one shown.
BOOL ReadCalendarLocaleName(CString& out, LCTYPE type) {
    WCHAR buffer[256];
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 256) == 0) {
        return FALSE;
    }
    out = buffer;
    return TRUE;
}

} // namespace

BOOL GetLocaleDayName(CString& out, int day, BOOL full) {
    if (day < 1 || day > 7) {
        return FALSE;
    }
    // The locale counts from Monday (1) to Sunday (7).
    const LCTYPE index = static_cast<LCTYPE>((day + 5) % 7);
    return ReadCalendarLocaleName(out, (full ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1) + index);
}

BOOL GetLocaleMonthName(CString& out, int month, BOOL full) {
    if (month < 1 || month > 12) {
        return FALSE;
    }
    const LCTYPE index = static_cast<LCTYPE>(month - 1);
    return ReadCalendarLocaleName(out, (full ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1) + index);
}
