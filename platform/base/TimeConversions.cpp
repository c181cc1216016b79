/*
 * Converts between Unix seconds, struct tm, FILETIME and SYSTEMTIME, and formats a struct tm as
 * English text. Calendar work goes through a count of days since 1970-01-01, with DaysFromCivil
 * and CivilFromDays as the two directions; local time is left to the C library's zone rules. The
 * current time comes from a replaceable source shared by all threads under a mutex, or from the
 * system clock when none is set. Conversions report values out of range by their result, and the
 * Win32-style ones also set the last error.
 */
#include "platform/base/TimeConversions.h"

#include "platform/base/FloorDiv.h"
#include "platform/base/LastError.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

std::mutex g_sourceMutex;
// Held through a shared_ptr so that a caller can run the source outside the lock (a simulated clock may
// itself take locks).
std::shared_ptr<const UtcSource> g_source;

UtcInstant SystemUtc() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return UtcInstant{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec)};
}

// Tick counts with the top bit set are refused, so every accepted count also fits a signed 64-bit
// integer.
constexpr ULONGLONG kMaxFileTimeTicks = static_cast<ULONGLONG>(INT64_MAX);

// Expects secondOfDay from 0 to 86399 and a year that fits a WORD; callers check the range first.
// Second 45296 becomes 12:34:56.
void FillSystemTime(std::int64_t days, std::int64_t secondOfDay, int milliseconds, SYSTEMTIME* out) {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, &year, &month, &day);
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    out->wDayOfWeek = static_cast<WORD>(DayOfWeekFromDays(days));
    out->wHour = static_cast<WORD>(secondOfDay / 3600);
    out->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    out->wSecond = static_cast<WORD>(secondOfDay % 60);
    out->wMilliseconds = static_cast<WORD>(milliseconds);
}

} // namespace

UtcInstant CurrentUtc() {
    std::shared_ptr<const UtcSource> source;
    {
        // Only the pointer is copied under the lock. The copy keeps the source alive through the
        // call below even if another thread replaces it meanwhile.
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_source;
    }
    return source ? (*source)() : SystemUtc();
}

// An empty source brings back the system clock. The new one is wrapped before the lock is taken,
// which keeps the locked part short.
void SetCurrentUtcSource(UtcSource source) {
    std::shared_ptr<const UtcSource> next;
    if (source) {
        next = std::make_shared<const UtcSource>(std::move(source));
    }
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(next);
}

// Answers a copy, empty when the system clock is in use, so the result can be handed back to
// SetCurrentUtcSource later to restore the present state.
UtcSource GetCurrentUtcSource() {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    return g_source ? *g_source : UtcSource();
}

// Months outside 1 to 12 carry into the year (month 13 of 2023 is January 2024, month 0 is
// December 2022), and days outside the month simply count on from its first day.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year += FloorDiv(month - 1, 12);
    month = month - 1 - 12 * FloorDiv(month - 1, 12) + 1;
    // Count from 1 March so that the leap day ends the year.
    year -= month <= 2 ? 1 : 0;
    // The calendar repeats every 400 years, or 146097 days. Rounding down keeps yearOfEra from 0
    // to 399 for negative years too.
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    // Days before the month in a year that starts in March: March gives 2 / 5 = 0, April 155 / 5 =
    // 31, May 308 / 5 = 61, January 1532 / 5 = 306. The integer division reproduces the pattern of
    // 30 and 31 days.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For that date year is 1969, era 4,
    // yearOfEra 369 and dayOfEra 135080; 584388 + 135080 - 719468 is 0.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

// Inverse of DaysFromCivil: moves the origin to 0000-03-01, then peels off the era, the year, the
// month and the day.
void CivilFromDays(std::int64_t days, std::int64_t* year, int* month, int* day) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. On the era's last day,
    // 146096, this is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month counted from March as 0: day 305 gives 1527 / 153 = 9, December, and day 306 gives
    // 1532 / 153 = 10, January.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = m;
    *year = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; a month that does not exist has no days.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Sunday is 0. Rounding down keeps days before 1970 in range: day -5 gives -1 + 7 = 6, a Saturday.
int DayOfWeekFromDays(std::int64_t days) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(days + 4 - 7 * FloorDiv(days + 4, 7));
}

// Reads the fields as UTC, whatever the process's zone. Values out of range carry over, so second
// 60 is the first second of the next minute; tm_wday, tm_yday and tm_isdst are not looked at.
std::int64_t SecondsFromUtcTm(const struct tm& fields) {
    const std::int64_t days = DaysFromCivil(static_cast<std::int64_t>(fields.tm_year) + 1900,
                                            std::int64_t{fields.tm_mon} + 1, fields.tm_mday);
    return days * 86400 + std::int64_t{fields.tm_hour} * 3600 + std::int64_t{fields.tm_min} * 60 +
           fields.tm_sec;
}

bool UtcTmFromSeconds(std::int64_t seconds, struct tm* out) {
    // Rounding down leaves a second of the day that is not negative: -1 is day -1, second 86399,
    // or 1969-12-31 23:59:59.
    const std::int64_t days = FloorDiv(seconds, 86400);
    const std::int64_t secondOfDay = seconds - days * 86400;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, &year, &month, &day);
    // tm_year is an int, which 64-bit seconds can exceed; out is left untouched then.
    if (year - 1900 < INT_MIN || year - 1900 > INT_MAX) {
        return false;
    }
    *out = tm{};
    out->tm_year = static_cast<int>(year - 1900);
    out->tm_mon = month - 1;
    out->tm_mday = day;
    out->tm_hour = static_cast<int>(secondOfDay / 3600);
    out->tm_min = static_cast<int>(secondOfDay / 60 % 60);
    out->tm_sec = static_cast<int>(secondOfDay % 60);
    out->tm_wday = DayOfWeekFromDays(days);
    out->tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
    out->tm_isdst = 0;
    return true;
}

// Uses the zone the C library has loaded. localtime_r is not required to reread it, which is what
// RefreshProcessTimeZone is for.
bool LocalTmFromSeconds(std::int64_t seconds, struct tm* out) {
    const time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, out) != nullptr;
}

// Calls tzset when the zone may have changed and answers whether it did. With TZ set it does so on
// every call; without it, at most once per kTimeZoneRereadInterval.
bool RefreshProcessTimeZone(std::chrono::steady_clock::time_point now) {
    static std::mutex mutex;
    static bool zoneFromTz = true; // as if TZ was set before the first call: that one reads the zone
    static std::chrono::steady_clock::time_point readAt;
    std::lock_guard lock(mutex);
    const bool fromTz = std::getenv("TZ") != nullptr;
    // zoneFromTz forces one reading right after TZ is removed, since the loaded zone still comes
    // from the variable. A now earlier than readAt also forces a reading.
    if (!fromTz && !zoneFromTz && now >= readAt && now - readAt < kTimeZoneRereadInterval) {
        return false;
    }
    tzset();
    zoneFromTz = fromTz;
    readAt = now;
    return true;
}

// Normalises the caller's fields in place, as mktime does, and honours their tm_isdst.
bool SecondsFromLocalTm(struct tm* fields, std::int64_t* seconds) {
    // mktime answers -1 both for failure and for the second before the epoch; a failure leaves the
    // weekday alone.
    fields->tm_wday = -1;
    const time_t t = mktime(fields);
    if (fields->tm_wday < 0) {
        return false;
    }
    *seconds = static_cast<std::int64_t>(t);
    return true;
}

// Parts of a tick are cut off: 250 nanoseconds make 2 ticks of 100.
bool UnixTimeToFileTime(std::int64_t seconds, std::int32_t nanoseconds, FILETIME* out) {
    if (nanoseconds < 0 || nanoseconds >= 1000000000) {
        return false;
    }
    // In 128 bits the multiplication cannot overflow for any 64-bit seconds, so the range check
    // below sees the true value. Negative ticks are times before 1601.
    const __int128 ticks =
        (static_cast<__int128>(seconds) + kFileTimeEpochOffsetSeconds) * kFileTimeTicksPerSecond +
        nanoseconds / 100;
    if (ticks < 0 || ticks > static_cast<__int128>(kMaxFileTimeTicks)) {
        return false;
    }
    *out = TicksToFileTime(static_cast<ULONGLONG>(ticks));
    return true;
}

// The division is made on ticks since 1601, which are not negative, so nanoseconds runs from 0 to
// 999999900 even when seconds is negative for a time before 1970.
bool FileTimeToUnixTime(const FILETIME& ft, std::int64_t* seconds, std::int32_t* nanoseconds) {
    const ULONGLONG ticks = FileTimeToTicks(ft);
    if (ticks > kMaxFileTimeTicks) {
        return false;
    }
    *seconds = static_cast<std::int64_t>(ticks / kFileTimeTicksPerSecond) - kFileTimeEpochOffsetSeconds;
    *nanoseconds = static_cast<std::int32_t>(ticks % kFileTimeTicksPerSecond * 100);
    return true;
}

bool UnixTimeToSystemTime(std::int64_t seconds, int milliseconds, SYSTEMTIME* out) {
    // Bounds: 1601-01-01T00:00:00 and 30827-12-31T23:59:59.
    constexpr std::int64_t kFirst = -kFileTimeEpochOffsetSeconds;
    constexpr std::int64_t kLast = 910670515199LL;
    if (milliseconds < 0 || milliseconds > 999 || seconds < kFirst || seconds > kLast) {
        return false;
    }
    // Rounded down, so that times before 1970 get a second of the day from 0 to 86399.
    const std::int64_t days = FloorDiv(seconds, 86400);
    FillSystemTime(days, seconds - days * 86400, milliseconds, out);
    return true;
}

// Checks the day against the month and leap year, so 1900-02-29 fails. Second 60 is refused, and
// wDayOfWeek is not checked.
bool IsValidSystemTime(const SYSTEMTIME& st) {
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 &&
           st.wSecond < 60 && st.wMilliseconds < 1000;
}

// The outputs are written only on success, and milliseconds may be null when the caller does not
// need it.
bool SystemTimeToUnixTime(const SYSTEMTIME& st, std::int64_t* seconds, int* milliseconds) {
    if (!IsValidSystemTime(st)) {
        return false;
    }
    *seconds = DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + std::int64_t{st.wHour} * 3600 +
               std::int64_t{st.wMinute} * 60 + st.wSecond;
    if (milliseconds) {
        *milliseconds = st.wMilliseconds;
    }
    return true;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    std::int64_t seconds = 0;
    int milliseconds = 0;
    // The null checks must come first, since the later conditions dereference both pointers. Up to
    // 999 milliseconds make 999000000 nanoseconds, which fits an int.
    if (!systemTime || !fileTime || !SystemTimeToUnixTime(*systemTime, &seconds, &milliseconds) ||
        !UnixTimeToFileTime(seconds, milliseconds * 1000000, fileTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime || FileTimeToTicks(*fileTime) > kMaxFileTimeTicks) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Counted from 1601 directly: the years past 30827 that a FILETIME reaches still break down.
    const std::int64_t ticks = static_cast<std::int64_t>(FileTimeToTicks(*fileTime));
    const std::int64_t seconds = ticks / kFileTimeTicksPerSecond;
    // The offset is a whole number of days, so it can be taken off after the division, and seconds
    // stays non-negative for the remainder below.
    const std::int64_t days = seconds / 86400 - kFileTimeEpochOffsetSeconds / 86400;
    // Milliseconds are cut off, not rounded: 1239999 ticks past the second give 123.
    FillSystemTime(days, seconds % 86400,
                   static_cast<int>(ticks % kFileTimeTicksPerSecond / (kFileTimeTicksPerSecond / 1000)),
                   systemTime);
    return TRUE;
}

// Applies the zone offset in force at the given instant, daylight saving included, not today's
// offset.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    struct tm local {};
    if (!fileTime || !localFileTime || !FileTimeToUnixTime(*fileTime, &seconds, &nanoseconds) ||
        !LocalTmFromSeconds(seconds, &local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset is added to the original ticks, so nothing below a second is lost; two hours east
    // adds 72000000000. In a zone west of UTC a time just after 1601 can fall below zero and is
    // refused.
    const __int128 ticks = static_cast<__int128>(FileTimeToTicks(*fileTime)) +
                           static_cast<__int128>(local.tm_gmtoff) * kFileTimeTicksPerSecond;
    if (ticks < 0 || ticks > static_cast<__int128>(kMaxFileTimeTicks)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localFileTime = TicksToFileTime(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

// Splits the local time into fields as if it were UTC, which applies no offset, then lets mktime
// read the same fields as local time. The part below a second bypasses struct tm and is joined
// again at the end.
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    std::int64_t localSeconds = 0;
    std::int32_t nanoseconds = 0;
    struct tm fields {};
    std::int64_t seconds = 0;
    if (!localFileTime || !fileTime || !FileTimeToUnixTime(*localFileTime, &localSeconds, &nanoseconds) ||
        !UtcTmFromSeconds(localSeconds, &fields)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // UtcTmFromSeconds left 0 here, which would claim standard time and put summer times off by
    // the daylight saving shift; -1 lets mktime decide.
    fields.tm_isdst = -1;
    if (!SecondsFromLocalTm(&fields, &seconds) || !UnixTimeToFileTime(seconds, nanoseconds, fileTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

LONG CompareFileTime(const FILETIME* fileTime1, const FILETIME* fileTime2) {
    const ULONGLONG a = FileTimeToTicks(*fileTime1);
    const ULONGLONG b = FileTimeToTicks(*fileTime2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {

// Indexed by tm_wday, with Sunday as 0; FormatTm checks the fields before any of these tables is
// used.
constexpr const char16_t* kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                          u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kDayAbbrevs[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                             u"May",       u"June",     u"July",     u"August",
                                             u"September", u"October",  u"November", u"December"};
constexpr const char16_t* kMonthAbbrevs[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                               u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// Zero-padded to width; "#" drops the padding.
void AppendNumber(std::u16string& out, long long value, int width, bool noPadding) {
    // Room for the 20 digits that a 64-bit value can have. They are collected lowest first and
    // written out backwards.
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest long long has no positive counterpart.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        out += u'-';
    }
    // The width counts digits only and the sign stands before the zeros: -5 with width 2 is "-05".
    for (int i = count; !noPadding && i < width; ++i) {
        out += u'0';
    }
    while (count > 0) {
        out += static_cast<char16_t>(digits[--count]);
    }
}

// The C locale's short date "MM/dd/yy", long date "dddd, MMMM dd, yyyy" and time "HH:mm:ss".
void AppendShortDate(std::u16string& out, const struct tm& t) {
    AppendNumber(out, t.tm_mon + 1, 2, false);
    out += u'/';
    AppendNumber(out, t.tm_mday, 2, false);
    out += u'/';
    AppendNumber(out, ((t.tm_year + 1900) % 100 + 100) % 100, 2, false);
}

void AppendLongDate(std::u16string& out, const struct tm& t) {
    out += kDayNames[t.tm_wday];
    out += u", ";
    out += kMonthNames[t.tm_mon];
    out += u' ';
    AppendNumber(out, t.tm_mday, 2, false);
    out += u", ";
    AppendNumber(out, static_cast<long long>(t.tm_year) + 1900, 4, false);
}

void AppendTime(std::u16string& out, const struct tm& t) {
    AppendNumber(out, t.tm_hour, 2, false);
    out += u':';
    AppendNumber(out, t.tm_min, 2, false);
    out += u':';
    AppendNumber(out, t.tm_sec, 2, false);
}

// Keeps the table lookups within bounds and tm_year + 1900 within an int. Second 60 is allowed for
// a leap second; the day is checked against 31, not against the month.
bool FieldsInRange(const struct tm& t) {
    return t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_wday >= 0 && t.tm_wday < 7 && t.tm_yday >= 0 &&
           t.tm_yday < 366 && t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour < 24 &&
           t.tm_min >= 0 && t.tm_min < 60 && t.tm_sec >= 0 && t.tm_sec <= 60 && t.tm_year >= -1900 &&
           t.tm_year <= INT_MAX - 1900;
}

} // namespace

// The text is built aside and moved into out only when the whole format was understood, so a
// failure leaves out empty. Since out is cleared first, format and zone must not point into it.
bool FormatTm(std::u16string& out, const char16_t* format, const struct tm& t, std::u16string_view zone) {
    out.clear();
    if (!format || !FieldsInRange(t)) {
        return false;
    }
    std::u16string result;
    const long long year = static_cast<long long>(t.tm_year) + 1900;
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            result += *p;
            continue;
        }
        // If the format ends here, p rests on the terminator and the default case returns before
        // the loop could step past it.
        ++p;
        bool alternate = false;
        // Drops number padding and picks the long form of %c and %x; other conversions ignore it.
        if (*p == u'#') {
            alternate = true;
            ++p;
        }
        switch (*p) {
        case u'a':
            result += kDayAbbrevs[t.tm_wday];
            break;
        case u'A':
            result += kDayNames[t.tm_wday];
            break;
        case u'b':
            result += kMonthAbbrevs[t.tm_mon];
            break;
        case u'B':
            result += kMonthNames[t.tm_mon];
            break;
        // Plain gives "03/05/24 14:07:09", with "#" "Tuesday, March 05, 2024, 14:07:09".
        case u'c':
            if (alternate) {
                AppendLongDate(result, t);
                result += u", ";
            } else {
                AppendShortDate(result, t);
                result += u' ';
            }
            AppendTime(result, t);
            break;
        case u'd':
            AppendNumber(result, t.tm_mday, 2, alternate);
            break;
        case u'H':
            AppendNumber(result, t.tm_hour, 2, alternate);
            break;
        case u'I':
            // Hours 0 and 12 both show as 12, and 13 as 1.
            AppendNumber(result, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, 2, alternate);
            break;
        case u'j':
            // tm_yday counts from 0, so 1 January is "001", or "1" with "#".
            AppendNumber(result, t.tm_yday + 1, 3, alternate);
            break;
        case u'm':
            AppendNumber(result, t.tm_mon + 1, 2, alternate);
            break;
        case u'M':
            AppendNumber(result, t.tm_min, 2, alternate);
            break;
        case u'p':
            result += t.tm_hour < 12 ? u"AM" : u"PM";
            break;
        case u'S':
            AppendNumber(result, t.tm_sec, 2, alternate);
            break;
        case u'U':
            // Week of the year with weeks starting on Sunday; days before the first Sunday are
            // week 0. In 2024, Monday 1 January gives (0 + 7 - 1) / 7 = 0 and Sunday the 7th (6 +
            // 7 - 0) / 7 = 1.
            AppendNumber(result, (t.tm_yday + 7 - t.tm_wday) / 7, 2, alternate);
            break;
        case u'w':
            AppendNumber(result, t.tm_wday, 1, alternate);
            break;
        case u'W':
            // The same with weeks starting on Monday: (tm_wday + 6) % 7 turns Monday into 0 and
            // Sunday into 6. Monday 1 January 2024 gives (0 + 7 - 0) / 7 = 1.
            AppendNumber(result, (t.tm_yday + 7 - (t.tm_wday + 6) % 7) / 7, 2, alternate);
            break;
        case u'x':
            if (alternate) {
                AppendLongDate(result, t);
            } else {
                AppendShortDate(result, t);
            }
            break;
        case u'X':
            AppendTime(result, t);
            break;
        case u'y':
            AppendNumber(result, (year % 100 + 100) % 100, 2, alternate);
            break;
        case u'Y':
            AppendNumber(result, year, 4, alternate);
            break;
        case u'z':
        case u'Z':
            // Both letters insert the caller's text as it is; nothing is derived from t.
            result += zone;
            break;
        case u'%':
            result += u'%';
            break;
        default: // an unknown conversion, or "%" at the end
            return false;
        }
    }
    out = std::move(result);
    return true;
}
