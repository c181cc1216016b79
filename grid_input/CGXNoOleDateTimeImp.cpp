/*
 * Reads date and time text into a GXTimestamp or a std::tm and writes a timestamp back as text,
 * both by the user's locale. The two parse methods share the template ParseInto, which splits the
 * text into a date and a time part and stores the values through a small adapter for each record.
 * Date order and separators sit in one process-wide cache, filled on first use and read again on
 * reload. Parsing and formatting get them through GetLocaleDateOrder and GetLocaleTimeSeparator,
 * while ReloadLocaleSettings calls this class's own methods.
 */
#include "grid_input/CGXNoOleDateTimeImp.h"

#include "grid/runtime/GridLibraryState.h"
#include "grid_input/GridDateTime.h"
#include "platform/base/Locale.h"
#include "platform/base/WideRuntime.h"

#include <cwctype>
#include <string>

namespace {

// One past the last real order. It marks a cache not yet filled and, as a parser argument, asks
// for the locale's order.
constexpr int kUndetermined = 3;

// The locale settings as last read; shared by every object.
struct LocaleCache {
    // 0 is day first, 1 month first, 2 year first; kSequence in ParseInto is indexed by the same
    // numbers.
    int order = kUndetermined;
    BOOL fourDigitYear = FALSE;
    WCHAR dateSeparator = u'/';
    // Zero means not read yet. The time separator has this mark of its own because it is loaded
    // separately from the date settings.
    WCHAR timeSeparator = 0;
};

LocaleCache& Cache() {
    static LocaleCache cache;
    return cache;
}

std::u16string LocaleText(LCTYPE type) {
    // Zeroed beforehand, so a failed query gives an empty text, for which the callers have
    // defaults.
    WCHAR buffer[128] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

bool IsLeapYear(int year) {
    // 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; ParseInto has checked that by the time it
// calls. February 2024 gives 28 + 1 = 29.
int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Removes leading blanks only; a text of nothing but blanks becomes empty.
void StripBlanks(std::u16string& text) {
    text.erase(0, text.find_first_not_of(u' ') == std::u16string::npos ? text.size()
                                                                        : text.find_first_not_of(u' '));
}

// Only the text is raised to upper case, so the ending has to be passed in capitals.
bool EndsWithNoCase(const std::u16string& text, const char16_t* ending) {
    const std::u16string tail = ending;
    if (text.size() < tail.size()) {
        return false;
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::towupper(text[text.size() - tail.size() + i]) != tail[i]) {
            return false;
        }
    }
    return true;
}

// Conversion stops at the first character that is no digit, so "30 PM" gives 30, and an empty text
// gives 0.
int ValueOf(const std::u16string& digits) {
    return _wtoi(digits.c_str());
}

// Takes one date field (after an optional separator) from the front of the text; -1 when there is none
// or its digit count or value is outside the limits.
int ReadField(std::u16string& text, size_t maxDigits, int minValue, int maxValue, size_t* digitCount = nullptr) {
    if (text.empty()) {
        return -1;
    }
    StripBlanks(text);
    // Skips one character, whichever it is. From "/07/24" the field is 7 and "/24" stays for the
    // next call; a doubled separator leaves no digit and fails.
    if (!text.empty() && !IsDigit(text[0])) {
        text.erase(0, 1);
    }
    if (text.empty()) {
        return -1;
    }
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) {
        ++digits;
    }
    const int value = ValueOf(text.substr(0, digits));
    // The digit count is checked along with the value, so an overlong run of digits is refused
    // whatever number its conversion gave.
    if (digits < 1 || digits > maxDigits || value < minValue || value > maxValue) {
        return -1;
    }
    text.erase(0, digits);
    if (digitCount) {
        *digitCount = digits;
    }
    return value;
}

// Years of one or two digits from 1 to 99 are of the 1900s; 0 stays 0.
int ReadYear(std::u16string& text) {
    size_t digits = 0;
    const int year = ReadField(text, 4, 0, 9999, &digits);
    // "99" becomes 1999, but "0007" stays 7 because it has four digits. The -1 of a failed read
    // passes through unchanged.
    return year >= 1 && year <= 99 && digits <= 2 ? year + 1900 : year;
}

// The two records the parser fills.
struct TimestampFields {
    GXTimestamp& record;
    void Clear() { record = GXTimestamp{}; }
    // Month 0 is what FormatDateTime takes for "no date". A date part read afterwards overwrites
    // these values.
    void PresetTimeOnly() {
        record.year = 70;
        record.month = 0;
        record.day = 1;
    }
    void SetTime(int hour, int minute, int second) {
        record.hour = static_cast<WORD>(hour);
        record.minute = static_cast<WORD>(minute);
        record.second = static_cast<WORD>(second);
    }
    void SetDay(int day) { record.day = static_cast<WORD>(day); }
    void SetMonth(int month) { record.month = static_cast<WORD>(month); }
    void SetYear(int year) { record.year = static_cast<short>(year); }
};

struct TmFields {
    std::tm& record;
    void Clear() { record = std::tm{}; }
    void PresetTimeOnly() {
        record.tm_mday = 1;
        record.tm_mon = 0;
        record.tm_year = 70;
    }
    void SetTime(int hour, int minute, int second) {
        record.tm_hour = hour;
        record.tm_min = minute;
        record.tm_sec = second;
    }
    void SetDay(int day) { record.tm_mday = day; }
    // std::tm counts months from 0, so December, 12, is stored as 11.
    void SetMonth(int month) { record.tm_mon = month - 1; }
    // 0 to 37 mean 2000 to 2037.
    void SetYear(int year) {
        // std::tm counts years from 1900: 1999 is stored as 99 and 2024 as 124.
        record.tm_year = year >= 1900 ? year - 1900 : (year <= 37 ? year + 100 : year);
    }
};

// Hours before the separator, AM/PM from the ending, then two-digit minutes and seconds at fixed places.
bool ParseTime(std::u16string part, WCHAR separator, int& hour, int& minute, int& second) {
    // Without a separator the whole part is converted, and its leading digits are the hours.
    const size_t at = part.find(separator);
    hour = ValueOf(part.substr(0, at));
    bool ok = true;
    // 7 PM becomes 19. 12 PM becomes 24 and is set back to 12, so noon stays noon; 13 PM becomes
    // 25 and is refused.
    if (EndsWithNoCase(part, u"PM") || EndsWithNoCase(part, u"P")) {
        // An hour past 24 is refused below anyway; shifted it could overflow.
        if (hour <= 24) {
            hour += 12;
        }
        if (hour == 24) {
            hour = 12;
        }
    } else if (EndsWithNoCase(part, u"AM") || EndsWithNoCase(part, u"A")) {
        // 12 AM is midnight, hour 0; 13 AM is refused.
        if (hour > 12) {
            ok = false;
        }
        if (hour == 12) {
            hour = 0;
        }
    }
    ok = ok && hour >= 0 && hour <= 24;
    minute = second = 0;
    if (ok && !part.empty()) {
        // Drops the hours with their separator: "7:30 PM" leaves "30 PM". With no separator
        // nothing is left, and minutes and seconds stay 0.
        part.erase(0, at == std::u16string::npos ? part.size() : at + 1);
        minute = ValueOf(part.substr(0, 2));
        ok = minute >= 0 && minute < 60;
    }
    if (ok && !part.empty()) {
        // Drops two digits of minutes and the character after them, so "30:15" leaves "15" for the
        // seconds.
        part.erase(0, std::min<size_t>(3, part.size()));
        second = ValueOf(part.substr(0, 2));
        ok = second >= 0 && second < 60;
    }
    return ok;
}

// Clears the record, stores the time, then the date, and returns whether all of it was valid. The
// adapter refers to the caller's record, so what is stored before a failure remains there.
template <class Fields>
BOOL ParseInto(Fields fields, LPCTSTR text, int order) {
    fields.Clear();
    // A null text is read as an empty one, which returns TRUE with a cleared record.
    const std::u16string all = text ? text : u"";
    const WCHAR separator = GetLocaleTimeSeparator(FALSE);
    const size_t blank = all.find(u' ');
    const size_t colon = all.find(separator);
    std::u16string datePart;
    std::u16string timePart;
    // A blank before the first time separator divides date from time, as in "12/31/99 7:30". In
    // "7:30 PM" the blank comes later, so all of it is time; "7 PM" has no separator and is taken
    // for a date.
    if (blank != std::u16string::npos && colon != std::u16string::npos && colon > blank) {
        datePart = all.substr(0, blank);
        timePart = all.substr(blank + 1);
    } else if (colon == std::u16string::npos) {
        datePart = all;
    } else {
        timePart = all;
    }
    StripBlanks(datePart);
    StripBlanks(timePart);

    bool ok = true;
    if (!timePart.empty()) {
        // The preset comes first so that a date in the same text replaces it.
        fields.PresetTimeOnly();
        int hour = 0;
        int minute = 0;
        int second = 0;
        ok = ParseTime(timePart, separator, hour, minute, second);
        fields.SetTime(hour, minute, second);
    }
    if (datePart.empty()) {
        return ok ? TRUE : FALSE;
    }
    // Letters and other signs are refused here; this is where "7 PM" fails.
    if (datePart.find_first_not_of(u"0123456789/-. ") != std::u16string::npos) {
        return FALSE;
    }
    // "311299" becomes "31/12/99", so the field reader below needs no special case.
    if (datePart.size() == 6 && datePart.find_first_not_of(u"0123456789") == std::u16string::npos) {
        datePart = datePart.substr(0, 2) + u"/" + datePart.substr(2, 2) + u"/" + datePart.substr(4, 2);
    }
    if (order == kUndetermined) {
        BOOL fourDigits = FALSE;
        WCHAR dateSeparator = 0;
        order = GetLocaleDateOrder(FALSE, &fourDigits, &dateSeparator);
    }
    // An invalid time in front of a date is reported only here. An order outside 0 to 2 must not
    // reach the table.
    if (!ok || order < 0 || order > 2) {
        return FALSE;
    }
    static constexpr char kSequence[3][3] = {{'d', 'm', 'y'}, {'m', 'd', 'y'}, {'y', 'm', 'd'}};
    int day = 0;
    int month = 0;
    int year = 0;
    // With order 1, "12/31/99" gives month 12, day 31 and year 1999. Each value is stored as soon
    // as it is read.
    for (char field : kSequence[order]) {
        const int value = field == 'd' ? ReadField(datePart, 2, 1, 31)
                          : field == 'm' ? ReadField(datePart, 2, 1, 12)
                                         : ReadYear(datePart);
        if (value < 0) {
            return FALSE;
        }
        (field == 'd' ? day : field == 'm' ? month : year) = value;
        if (field == 'd') {
            fields.SetDay(value);
        } else if (field == 'm') {
            fields.SetMonth(value);
        } else {
            fields.SetYear(value);
        }
    }
    // Checked last because the day can come before its month and year: 29/02/99 fails, as 1999 is
    // no leap year.
    return day <= DaysInMonth(month, year) ? TRUE : FALSE;
}

} // namespace

void CGXNoOleDateTimeImp::ReloadLocaleSettings() {
    BOOL fourDigits = FALSE;
    WCHAR separator = 0;
    // Its own queries: the cache is filled even while another object is the installed one.
    GetDateOrder(TRUE, &fourDigits, &separator);
    GetTimeSeparator(TRUE);
}

int CGXNoOleDateTimeImp::GetDateOrder(BOOL reload, BOOL* fourDigitYear, WCHAR* dateSeparator) {
    LocaleCache& cache = Cache();
    if (cache.order == kUndetermined || reload) {
        if (fourDigitYear) {
            *fourDigitYear = FALSE;
        }
        std::u16string pattern = LocaleText(LOCALE_SSHORTDATE);
        // Month first is the fallback when the locale's pattern cannot be read. It also marks the
        // cache as filled.
        cache.order = 1;
        if (!pattern.empty()) {
            for (char16_t& c : pattern) {
                c = static_cast<char16_t>(std::towupper(c));
            }
            // The first letter decides: "dd.MM.yyyy" gives 0, "M/d/yyyy" gives 1 and "yyyy-MM-dd"
            // gives 2.
            cache.order = pattern[0] == u'D' ? 0 : pattern[0] == u'Y' ? 2 : 1;
            cache.fourDigitYear = pattern.find(u"YYYY") != std::u16string::npos;
            // The separator is whatever follows the leading letters, a dot in "DD.MM.YYYY"; a
            // pattern of letters alone gives 0.
            size_t letters = 0;
            while (letters < pattern.size() && pattern[letters] != u' ' && std::iswalpha(pattern[letters])) {
                ++letters;
            }
            cache.dateSeparator = letters < pattern.size() ? pattern[letters] : 0;
        }
    }
    if (fourDigitYear) {
        *fourDigitYear = cache.fourDigitYear;
    }
    if (dateSeparator) {
        *dateSeparator = cache.dateSeparator;
    }
    return cache.order;
}

WCHAR CGXNoOleDateTimeImp::GetTimeSeparator(BOOL reload) {
    LocaleCache& cache = Cache();
    if (cache.timeSeparator == 0 || reload) {
        const std::u16string text = LocaleText(LOCALE_STIME);
        // Only the first character is kept. The colon as fallback also keeps the cache from
        // holding 0, which would mean a new query on each call.
        cache.timeSeparator = text.empty() ? u':' : text[0];
    }
    return cache.timeSeparator;
}

BOOL CGXNoOleDateTimeImp::ParseDateTimeFields(GXTimestamp* out, LPCTSTR text, int order) {
    return out ? ParseInto(TimestampFields{*out}, text, order) : FALSE;
}

BOOL CGXNoOleDateTimeImp::ParseDateTimeTm(std::tm* out, LPCTSTR text, int order) {
    return out ? ParseInto(TmFields{*out}, text, order) : FALSE;
}

void CGXNoOleDateTimeImp::FormatDateTime(CString& out, const GXTimestamp& timestamp) {
    // Midnight counts as no time and month 0 as no date, so a record with neither gives an empty
    // text.
    const bool hasTime = timestamp.hour != 0 || timestamp.minute != 0 || timestamp.second != 0;
    const bool hasDate = timestamp.month != 0;
    BOOL fourDigits = FALSE;
    WCHAR dateSeparator = u'/';
    const int order = GetLocaleDateOrder(FALSE, &fourDigits, &dateSeparator);
    const WCHAR timeSeparator = GetLocaleTimeSeparator(FALSE);

    CString date;
    // Two-digit years keep the last two digits, 1999 as 99.
    const int year = fourDigits ? timestamp.year : timestamp.year % 100;
    switch (order) {
    case 0:
        date.Format(fourDigits ? u"%02d%c%02d%c%04d" : u"%02d%c%02d%c%02d", timestamp.day, dateSeparator,
                    timestamp.month, dateSeparator, year);
        break;
    case 1:
        date.Format(fourDigits ? u"%02d%c%02d%c%04d" : u"%02d%c%02d%c%02d", timestamp.month, dateSeparator,
                    timestamp.day, dateSeparator, year);
        break;
    case 2:
        date.Format(fourDigits ? u"%04d%c%02d%c%02d" : u"%02d%c%02d%c%02d", year, dateSeparator,
                    timestamp.month, dateSeparator, timestamp.day);
        break;
    default:
        break;
    }
    out.Empty();
    if (hasDate) {
        out = date;
    }
    // One blank joins the parts, the same sign by which ParseInto divides them. 31 December 1999,
    // 19:30, month first with "/" and short years, gives "12/31/99 19:30:00".
    if (hasDate && hasTime) {
        out += u" ";
    }
    if (hasTime) {
        CString time;
        time.Format(u"%02d%c%02d%c%02d", timestamp.hour, timeSeparator, timestamp.minute, timeSeparator,
                    timestamp.second);
        out += time;
    }
}

void CGXNoOleDateTimeImp::FormatTime(CString& out, const CTime& time) {
    FormatLocalTime(out, time);
}

void CGXNoOleDateTimeImp::ClearLocaleCache() {
    // Brings back both not-read marks, so the next query of either kind reads the locale again.
    Cache() = LocaleCache{};
}

void InstallNoOleDateTime() {
    // Makes this class the library's date and time implementation.
    InstallAppFeature<CGXNoOleDateTimeImp>(GridLibraryState::Instance().dateTimeImp);
}
