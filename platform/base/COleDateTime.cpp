/*
 * Converts between DATE values and calendar fields, parses and formats them as text, and does
 * arithmetic with spans. A DATE counts days from 30 December 1899, and below zero its fraction
 * still counts forward in time, so comparing and adding first map it to a linear scale. Reading
 * goes from m_dt through BreakDown to Fields; writing goes through DateFromFields, which refuses
 * impossible dates. Text passes through Tokenize, ParseText and ResolveDate before it reaches
 * DateFromFields. Each value carries a status, and a null operand outranks an invalid one in
 * arithmetic.
 */
#include "platform/base/COleDateTime.h"

#include "platform/base/CTime.h"
#include "platform/base/CTimeSpan.h"
#include "platform/base/FloorDiv.h"
#include "platform/base/TimeConversions.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kOleEpochUnixDays = -25569;
// The widest span the framework accepts, in days.
constexpr double kMaxSpanDays = 3615897.0;

constexpr const char16_t* kInvalidDateTimeText = u"Invalid DateTime";
constexpr const char16_t* kInvalidSpanText = u"Invalid DateTimeSpan";

// The calendar view of one DATE, filled by BreakDown. Month and day count from 1, but dayOfWeek
// and dayOfYear count from 0 as in struct tm, so Format copies them unchanged and the public
// getters add 1.
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0; // 0 = Sunday
    int dayOfYear = 0; // 0 = 1 January
};

// A coarse test that also refuses NaN and infinity. The margin of one day at each end leaves room
// for the time of day; BreakDown checks the year itself after rounding.
bool InRange(double dt) {
    return std::isfinite(dt) && dt > kMinOleDate - 1.0 && dt < kMaxOleDate + 1.0;
}

// A DATE on a single time line: before the epoch the fraction runs forward from the (negative) day.
double LinearFromDate(double dt) {
    if (dt >= 0.0) {
        return dt;
    }
    // For example -1.25 is day -1 at 06:00: whole is -1, and -2 + 1.25 = -0.75, a quarter of a day
    // after -1.
    const double whole = std::trunc(dt);
    return 2.0 * whole - dt;
}

// The inverse of LinearFromDate: -0.75 has the floor -1 and lies 0.25 after it, so the result is
// -1 - 0.25 = -1.25.
double DateFromLinear(double linear) {
    if (linear >= 0.0) {
        return linear;
    }
    const double day = std::floor(linear);
    return day - (linear - day);
}

// Nearest whole second, clamped so that no cast overflows.
long long RoundSeconds(double days) {
    constexpr double kLimit = 4.0e18;
    if (std::isnan(days)) {
        return 0;
    }
    // Halves go up for negative input too, so half a second below zero becomes 0. RoundedSeconds
    // passes in the magnitude for this reason, to treat both signs alike.
    const double seconds = std::floor(days * 86400.0 + 0.5);
    if (seconds >= kLimit) {
        return static_cast<long long>(kLimit);
    }
    if (seconds <= -kLimit) {
        return -static_cast<long long>(kLimit);
    }
    return static_cast<long long>(seconds);
}

// Rounds to whole seconds before splitting, so a time just short of midnight carries into the next
// day instead of showing second 60. For example 1.75 is 151200 seconds: day 1, which is 31
// December 1899, and 64800 seconds, which is 18:00. When it returns false, month and day in *out
// may already have been written.
bool BreakDown(double dt, Fields* out) {
    if (!InRange(dt)) {
        return false;
    }
    const long long seconds = RoundSeconds(LinearFromDate(dt));
    // Floor division keeps secondOfDay in 0..86399 before the epoch: -64800 seconds is day -1 and
    // second 21600, or 06:00. Plain division would give day 0 and a negative time.
    const long long days = FloorDiv(seconds, 86400);
    const long long secondOfDay = seconds - days * 86400;
    std::int64_t year = 0;
    CivilFromDays(days + kOleEpochUnixDays, &year, &out->month, &out->day);
    if (year < 100 || year > 9999) {
        return false;
    }
    out->year = static_cast<int>(year);
    out->hour = static_cast<int>(secondOfDay / 3600);
    out->minute = static_cast<int>(secondOfDay / 60 % 60);
    out->second = static_cast<int>(secondOfDay % 60);
    out->dayOfWeek = DayOfWeekFromDays(days + kOleEpochUnixDays);
    out->dayOfYear = static_cast<int>(days + kOleEpochUnixDays - DaysFromCivil(year, 1, 1));
    return true;
}

std::optional<double> DateFromFields(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before the day, so DaysInMonth is asked only about months 1 to 12.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kOleEpochUnixDays);
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day 0 the time is subtracted, since the fraction of a DATE ignores the sign: 29
    // December 1899 06:00 is -1 - 0.25 = -1.25.
    return days >= 0.0 ? days + time : days - time;
}

// Pads with zeros on the left up to width and never cuts: 5 with width 2 gives "05", 1995 with
// width 1 gives "1995".
void AppendNumber(std::u16string& out, int value, size_t width) {
    const std::string digits = std::to_string(value);
    for (size_t i = digits.size(); i < width; ++i) {
        out += u'0';
    }
    out.append(digits.begin(), digits.end());
}

// ---- Parsing ----

struct Token {
    enum Kind { Number, Word, Separator } kind;
    long long value = 0;  // Number
    int digits = 0;       // Number
    std::u16string word;  // Word, lower case
    char16_t separator{}; // Separator; runs of white space become one ' '
};

bool IsSpace(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == 0xA0;
}

// Splits the text into numbers, lower-case words and separators. It fails on any character outside
// these sets, including letters beyond a to z, on a number of more than nine digits and on a word
// of more than 17 letters. The limit of nine digits is what lets ParseDateTime cast the values to
// int.
bool Tokenize(const char16_t* text, std::vector<Token>& tokens) {
    for (const char16_t* p = text; *p;) {
        if (IsSpace(*p)) {
            while (IsSpace(*p)) {
                ++p;
            }
            tokens.push_back(Token{Token::Separator, 0, 0, {}, u' '});
        } else if (*p >= u'0' && *p <= u'9') {
            Token token{Token::Number, 0, 0, {}, 0};
            while (*p >= u'0' && *p <= u'9') {
                if (++token.digits > 9) {
                    return false;
                }
                token.value = token.value * 10 + (*p++ - u'0');
            }
            tokens.push_back(std::move(token));
        } else if ((*p >= u'a' && *p <= u'z') || (*p >= u'A' && *p <= u'Z')) {
            Token token{Token::Word, 0, 0, {}, 0};
            while ((*p >= u'a' && *p <= u'z') || (*p >= u'A' && *p <= u'Z')) {
                if (token.word.size() > 16) {
                    return false;
                }
                token.word += static_cast<char16_t>(*p >= u'A' && *p <= u'Z' ? *p - u'A' + u'a' : *p);
                ++p;
            }
            tokens.push_back(std::move(token));
        } else if (*p == u'/' || *p == u'-' || *p == u'.' || *p == u':' || *p == u',') {
            tokens.push_back(Token{Token::Separator, 0, 0, {}, *p++});
        } else {
            return false;
        }
    }
    return true;
}

constexpr const char16_t* kMonthWords[12] = {u"january",   u"february", u"march",    u"april",
                                             u"may",       u"june",     u"july",     u"august",
                                             u"september", u"october",  u"november", u"december"};
constexpr const char16_t* kDayWords[7] = {u"sunday",   u"monday", u"tuesday", u"wednesday",
                                          u"thursday", u"friday", u"saturday"};

// Full name or its first three letters (and "sept").
int MatchName(const std::u16string& word, const char16_t* const* names, int count) {
    // Index 8 is September in the month table; the day table has only seven names, so "sept" never
    // matches a weekday.
    for (int i = 0; i < count; ++i) {
        const std::u16string_view name(names[i]);
        if (name.compare(word) == 0 || (word.size() == 3 && name.substr(0, 3).compare(word) == 0) ||
            (word.compare(u"sept") == 0 && i == 8)) {
            return i;
        }
    }
    return -1;
}

struct DateNumber {
    long long value;
    int digits;
};

// The digit count includes leading zeros, so "007" is taken as a year while "07" can be a month or
// day. A value above 31 fits neither, so "95" is a year as well.
bool LooksLikeYear(const DateNumber& n) {
    return n.digits >= 3 || n.value > 31;
}

// Two-digit years fall in 1930..2029.
long long FullYear(const DateNumber& n) {
    // Goes by the digits written, not by the value: "29" becomes 2029 and "30" becomes 1930, but
    // "0029" stays year 29, which DateFromFields refuses.
    if (n.digits <= 2) {
        return n.value < 30 ? 2000 + n.value : 1900 + n.value;
    }
    return n.value;
}

int CurrentLocalYear() {
    struct tm local {};
    // tm_year counts from 1900; 1970 stands in when the clock cannot be converted to local time.
    return LocalTmFromSeconds(CurrentUtc().seconds, &local) ? local.tm_year + 1900 : 1970;
}

// Collects what ParseText finds. The time fields are range-checked there, while the date fields
// stay raw until ParseDateTime and DateFromFields test them, so a filled record may still name no
// real date.
struct ParsedText {
    bool hasDate = false;
    long long year = 0;
    long long month = 0;
    long long day = 0;
    bool hasTime = false;
    long long hour = 0;
    long long minute = 0;
    long long second = 0;
};

// Gives the numbers their roles by position and size, in the order they stood in the text. The
// separators are already gone, so "3.14.1995" and "3/14/1995" mean the same. A true result says
// only that the roles are settled, not that the date exists; a month name without any number
// fails.
bool ResolveDate(const std::vector<DateNumber>& numbers, int monthName, ParsedText& out) {
    const size_t count = numbers.size();
    if (monthName >= 0) {
        out.month = monthName + 1;
        if (count == 1) {
            if (LooksLikeYear(numbers[0])) { // "March 1995"
                out.year = FullYear(numbers[0]);
                out.day = 1;
            } else { // "March 14"
                out.year = CurrentLocalYear();
                out.day = numbers[0].value;
            }
        } else if (count == 2) {
            if (LooksLikeYear(numbers[0]) && !LooksLikeYear(numbers[1])) { // "1995 March 14"
                out.year = FullYear(numbers[0]);
                out.day = numbers[1].value;
            } else { // "14 March 1995", "March 14, 1995"
                // Two small numbers also end up here, the first being the day: "3 March 4" is 3
                // March 2004.
                out.day = numbers[0].value;
                out.year = FullYear(numbers[1]);
            }
        } else {
            return false;
        }
    } else if (count == 3) {
        if (LooksLikeYear(numbers[0])) { // "1995-03-14"
            out.year = FullYear(numbers[0]);
            out.month = numbers[1].value;
            out.day = numbers[2].value;
        } else { // "3/14/1995"; "14/3/1995" when the first cannot be a month
            out.month = numbers[0].value;
            out.day = numbers[1].value;
            out.year = FullYear(numbers[2]);
            // Month first wins whenever it is possible, so "3/4/1995" is 4 March. With
            // "13/14/1995" neither number can be a month, nothing is swapped, and ParseDateTime
            // refuses month 13.
            if (out.month > 12 && out.day <= 12) {
                std::swap(out.month, out.day);
            }
        }
    } else if (count == 2) {
        if (LooksLikeYear(numbers[0])) { // "1995/3"
            out.year = FullYear(numbers[0]);
            out.month = numbers[1].value;
            out.day = 1;
        } else if (LooksLikeYear(numbers[1])) { // "3/1995"
            out.month = numbers[0].value;
            out.year = FullYear(numbers[1]);
            out.day = 1;
        } else { // "3/14"
            out.year = CurrentLocalYear();
            out.month = numbers[0].value;
            out.day = numbers[1].value;
            if (out.month > 12 && out.day <= 12) {
                std::swap(out.month, out.day);
            }
        }
    } else {
        return false;
    }
    out.hasDate = true;
    return true;
}

// Walks the tokens once, takes out a time where it meets one and gathers the remaining numbers for
// ResolveDate. Expects a freshly initialised record, because it sets only the fields it finds.
// Date and time may come in either order, but each at most once.
bool ParseText(const char16_t* text, ParsedText& out) {
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens)) {
        return false;
    }
    // Index of the next token that is not white space.
    auto next = [&tokens](size_t i) {
        while (i < tokens.size() && tokens[i].kind == Token::Separator && tokens[i].separator == u' ') {
            ++i;
        }
        return i;
    };
    auto isWord = [&tokens](size_t i, std::u16string_view word) {
        return i < tokens.size() && tokens[i].kind == Token::Word && tokens[i].word == word;
    };
    auto isSeparator = [&tokens](size_t i, char16_t separator) {
        return i < tokens.size() && tokens[i].kind == Token::Separator && tokens[i].separator == separator;
    };
    auto isNumber = [&tokens](size_t i) { return i < tokens.size() && tokens[i].kind == Token::Number; };

    std::vector<DateNumber> numbers;
    int monthName = -1;
    bool weekday = false;
    for (size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        if (token.kind == Token::Separator) {
            // Colons inside a time are consumed with it, so one met here is stray, as in ":30" or
            // after the seconds in "10:20:30:40".
            if (token.separator == u':') {
                return false;
            }
            ++i;
        } else if (token.kind == Token::Word) {
            const int month = MatchName(token.word, kMonthWords, 12);
            // At most one month name and one weekday are accepted. The weekday is not compared
            // with the date, and an "am" or "pm" that follows no hour or time ends up as an error
            // here.
            if (month >= 0 && monthName < 0) {
                monthName = month;
            } else if (MatchName(token.word, kDayWords, 7) >= 0 && !weekday) {
                weekday = true;
            } else {
                return false;
            }
            ++i;
        } else if (size_t after = next(i + 1);
                   isSeparator(after, u':') || isWord(after, u"am") || isWord(after, u"pm")) {
            // The number is an hour because a colon, "am" or "pm" comes next, with or without
            // white space between; without this look ahead it would count as part of the date.
            if (out.hasTime) {
                return false;
            }
            out.hasTime = true;
            out.hour = token.value;
            size_t j = after;
            if (isSeparator(j, u':')) {
                // The minutes must follow the colon directly: "10 :20" is accepted and "10: 20" is
                // not.
                if (!isNumber(j + 1)) {
                    return false;
                }
                out.minute = tokens[j + 1].value;
                j += 2;
                if (isSeparator(j, u':')) {
                    if (!isNumber(j + 1)) {
                        return false;
                    }
                    out.second = tokens[j + 1].value;
                    j += 2;
                }
            }
            const size_t marker = next(j);
            const bool am = isWord(marker, u"am");
            const bool pm = isWord(marker, u"pm");
            if (am || pm) {
                // With a marker the hour may not exceed 12. The remainder turns 12 into 0 before
                // the afternoon is added, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
                if (out.hour > 12) {
                    return false;
                }
                out.hour = out.hour % 12 + (pm ? 12 : 0);
                j = marker + 1;
            }
            if (out.hour > 23 || out.minute > 59 || out.second > 59) {
                return false;
            }
            // Without a marker j still points right behind the last number of the time, so the
            // loop handles whatever separator follows.
            i = j;
        } else {
            if (numbers.size() == 3) {
                return false;
            }
            numbers.push_back(DateNumber{token.value, token.digits});
            ++i;
        }
    }
    if (!numbers.empty() || monthName >= 0) {
        if (!ResolveDate(numbers, monthName, out)) {
            return false;
        }
    } else if (weekday) {
        return false; // a weekday alone names no date
    }
    // Empty text, or text with separators alone, arrives here with neither part and fails.
    return out.hasDate || out.hasTime;
}

} // namespace

// ---- COleDateTime ----

COleDateTime COleDateTime::GetCurrentTime() {
    return COleDateTime(static_cast<__time64_t>(CurrentUtc().seconds));
}

// Unpacks the packed DOS format: seven bits of years since 1980, four of month and five of day,
// then hour, minute and seconds in units of two. 0x1E6E is 15, 3 and 14, so 14 March 1995. Fields
// out of range, such as month 0 in a zero date, make the value invalid.
COleDateTime::COleDateTime(WORD dosDate, WORD dosTime) {
    SetDateTime(((dosDate >> 9) & 0x7F) + 1980, (dosDate >> 5) & 0x0F, dosDate & 0x1F, (dosTime >> 11) & 0x1F,
                (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2);
}

// Keeps the number even when it is out of range; only the status tells that it cannot be used.
COleDateTime& COleDateTime::operator=(DATE date) {
    m_dt = date;
    m_status = InRange(date) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(__time64_t time) {
    SYSTEMTIME fields;
    if (CTime(time).GetAsSystemTime(fields)) {
        *this = fields;
    } else {
        m_dt = 0.0;
        m_status = invalid;
    }
    return *this;
}

// The weekday and the milliseconds of the input are ignored.
COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systemTime) {
    SetDateTime(systemTime.wYear, systemTime.wMonth, systemTime.wDay, systemTime.wHour, systemTime.wMinute,
                systemTime.wSecond);
    return *this;
}

// The file time is taken as UTC and stored as local time, cut to whole seconds by the SYSTEMTIME
// assignment.
COleDateTime& COleDateTime::operator=(const FILETIME& fileTime) {
    FILETIME local;
    SYSTEMTIME fields;
    if (FileTimeToLocalFileTime(&fileTime, &local) && FileTimeToSystemTime(&local, &fields)) {
        *this = fields;
    } else {
        m_dt = 0.0;
        m_status = invalid;
    }
    return *this;
}

// Leaves out untouched when it returns false. The milliseconds are 0 because BreakDown has already
// rounded to whole seconds.
bool COleDateTime::GetAsSystemTime(SYSTEMTIME& out) const {
    Fields fields;
    if (m_status != valid || !BreakDown(m_dt, &fields)) {
        return false;
    }
    out.wYear = static_cast<WORD>(fields.year);
    out.wMonth = static_cast<WORD>(fields.month);
    out.wDayOfWeek = static_cast<WORD>(fields.dayOfWeek);
    out.wDay = static_cast<WORD>(fields.day);
    out.wHour = static_cast<WORD>(fields.hour);
    out.wMinute = static_cast<WORD>(fields.minute);
    out.wSecond = static_cast<WORD>(fields.second);
    out.wMilliseconds = 0;
    return true;
}

namespace {

// Serves all the field getters: breaks the date down anew on each call and returns
// AFX_OLE_DATETIME_ERROR unless the status is valid and the value is in range.
template <typename Pick>
int Field(const COleDateTime& date, Pick pick) {
    Fields fields;
    if (date.GetStatus() != COleDateTime::valid || !BreakDown(date.m_dt, &fields)) {
        return AFX_OLE_DATETIME_ERROR;
    }
    return pick(fields);
}

} // namespace

int COleDateTime::GetYear() const {
    return Field(*this, [](const Fields& f) { return f.year; });
}

int COleDateTime::GetMonth() const {
    return Field(*this, [](const Fields& f) { return f.month; });
}

int COleDateTime::GetDay() const {
    return Field(*this, [](const Fields& f) { return f.day; });
}

int COleDateTime::GetHour() const {
    return Field(*this, [](const Fields& f) { return f.hour; });
}

int COleDateTime::GetMinute() const {
    return Field(*this, [](const Fields& f) { return f.minute; });
}

int COleDateTime::GetSecond() const {
    return Field(*this, [](const Fields& f) { return f.second; });
}

// 1 is Sunday, 7 is Saturday.
int COleDateTime::GetDayOfWeek() const {
    return Field(*this, [](const Fields& f) { return f.dayOfWeek + 1; });
}

int COleDateTime::GetDayOfYear() const {
    return Field(*this, [](const Fields& f) { return f.dayOfYear + 1; });
}

// A refused date does not keep the old value: m_dt becomes 0.0 and the status, which is also the
// return value, becomes invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const std::optional<double> date = DateFromFields(year, month, day, hour, minute, second);
    m_dt = date.value_or(0.0);
    m_status = date ? valid : invalid;
    return m_status;
}

// The locale argument is ignored; the order of month and day is fixed in ResolveDate. Null or
// unreadable text gives 0.0, status invalid and FALSE.
BOOL COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, LCID) {
    ParsedText parsed;
    std::optional<double> date;
    if (text && ParseText(text, parsed)) {
        // The flags drop a part only after parsing, so even the unwanted part of the text has to
        // be readable.
        if (flags & VAR_TIMEVALUEONLY) {
            parsed.hasDate = false;
        }
        if (flags & VAR_DATEVALUEONLY) {
            parsed.hasTime = false;
        }
        // 30 December 1899 is day 0, so a time alone is stored as a bare fraction: "10:30" becomes
        // 0.4375.
        if (!parsed.hasDate) {
            parsed.year = 1899;
            parsed.month = 12;
            parsed.day = 30;
        }
        if (!parsed.hasTime) {
            parsed.hour = parsed.minute = parsed.second = 0;
        }
        // The numbers were read with at most nine digits, so they fit; anything beyond the calendar fails.
        if (parsed.year <= 9999 && parsed.month <= 12 && parsed.day <= 31) {
            date = DateFromFields(static_cast<int>(parsed.year), static_cast<int>(parsed.month),
                                  static_cast<int>(parsed.day), static_cast<int>(parsed.hour),
                                  static_cast<int>(parsed.minute), static_cast<int>(parsed.second));
        }
    }
    m_dt = date.value_or(0.0);
    m_status = date ? valid : invalid;
    return date ? TRUE : FALSE;
}

CString COleDateTime::Format(DWORD flags, LCID) const {
    if (m_status == null) {
        return CString();
    }
    Fields fields;
    if (m_status != valid || !BreakDown(m_dt, &fields)) {
        return CString(kInvalidDateTimeText);
    }
    // Day 0 counts as having no date, the counterpart of what ParseDateTime stores for a time
    // alone. So 0.4375 shows as "10:30:00 AM", 1.0 as "12/31/1899" and 0.0 as "12:00:00 AM", which
    // keeps the text from being empty. The flags override this, and VAR_TIMEVALUEONLY wins when
    // both are set.
    const bool hasDate = !(fields.year == 1899 && fields.month == 12 && fields.day == 30);
    const bool hasTime = fields.hour != 0 || fields.minute != 0 || fields.second != 0;
    bool showDate = hasDate;
    bool showTime = hasTime || !hasDate;
    if (flags & VAR_TIMEVALUEONLY) {
        showDate = false;
        showTime = true;
    } else if (flags & VAR_DATEVALUEONLY) {
        showDate = true;
        showTime = false;
    }
    std::u16string out;
    if (showDate) {
        AppendNumber(out, fields.month, 1);
        out += u'/';
        AppendNumber(out, fields.day, 1);
        out += u'/';
        AppendNumber(out, fields.year, 4);
    }
    if (showTime) {
        if (showDate) {
            out += u' ';
        }
        // Hours 0 and 12 both show as 12 on the twelve-hour clock.
        AppendNumber(out, fields.hour % 12 == 0 ? 12 : fields.hour % 12, 1);
        out += u':';
        AppendNumber(out, fields.minute, 2);
        out += u':';
        AppendNumber(out, fields.second, 2);
        out += fields.hour < 12 ? u" AM" : u" PM";
    }
    return CString(std::move(out));
}

CString COleDateTime::Format(LPCTSTR format) const {
    if (m_status == null) {
        return CString();
    }
    Fields fields;
    if (m_status != valid || !BreakDown(m_dt, &fields)) {
        return CString(kInvalidDateTimeText);
    }
    struct tm t {};
    t.tm_year = fields.year - 1900;
    t.tm_mon = fields.month - 1;
    t.tm_mday = fields.day;
    t.tm_hour = fields.hour;
    t.tm_min = fields.minute;
    t.tm_sec = fields.second;
    t.tm_wday = fields.dayOfWeek;
    t.tm_yday = fields.dayOfYear;
    RefreshProcessTimeZone();
    std::u16string zone;
    // tzname[0] is the name for standard time, in line with tm_isdst, which stays 0 in the cleared
    // struct. Its bytes are widened one by one.
    for (const char* p = tzname[0]; p && *p; ++p) {
        zone += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
    std::u16string out;
    FormatTm(out, format, t, zone);
    return CString(std::move(out));
}

CString COleDateTime::Format(UINT formatId) const {
    std::u16string format;
    return LoadStringResource(formatId, format) ? Format(format.c_str()) : CString();
}

// The raw numbers would sort wrongly before the epoch: -1.25 is six hours later than -1.0 although
// it is smaller. The status plays no part in the comparison.
bool COleDateTime::operator<(const COleDateTime& other) const {
    return LinearFromDate(m_dt) < LinearFromDate(other.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime result;
    if (m_status == null || span.GetStatus() == COleDateTimeSpan::null) {
        result.m_status = null;
    } else if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
        result.m_status = invalid;
    } else {
        // Adding to the raw value would go wrong across the epoch. With -1.25 (06:00 on 29
        // December) plus 2 days, -0.75 + 2 = 1.25 is 06:00 on the 31st, while -1.25 + 2 = 0.75
        // would be 18:00 on the 30th. The assignment from a DATE also marks a sum out of range as
        // invalid.
        result = DateFromLinear(LinearFromDate(m_dt) + span.m_span);
    }
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
    COleDateTimeSpan negated = -span;
    return *this + negated;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    COleDateTimeSpan result;
    if (m_status == null || other.m_status == null) {
        result.m_status = COleDateTimeSpan::null;
    } else if (m_status != valid || other.m_status != valid) {
        result.m_status = COleDateTimeSpan::invalid;
    } else {
        // The linear scale gives the true distance across the epoch: 1.0 minus -1.25 is 1 + 0.75 =
        // 1.75 days.
        result.m_span = LinearFromDate(m_dt) - LinearFromDate(other.m_dt);
    }
    return result;
}

// ---- COleDateTimeSpan ----

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days) {
    // Infinity and NaN are invalid, while a span exactly at the limit is still valid.
    m_status = std::isfinite(days) && std::fabs(days) <= kMaxSpanDays ? valid : invalid;
}

// Rounds the magnitude and puts the sign back, so half a second becomes 1 and minus half a second
// becomes -1. The getters and Format all start from this number; otherwise an hour stored as
// slightly less than 1/24 could be cut down to 0 hours.
long long COleDateTimeSpan::RoundedSeconds() const {
    const long long seconds = RoundSeconds(m_span < 0 ? -m_span : m_span);
    return m_span < 0 ? -seconds : seconds;
}

// The totals are whole units cut toward zero, not fractions: a span of 1.75 days gives 1 day here
// and 42 from GetTotalHours.
double COleDateTimeSpan::GetTotalDays() const {
    return static_cast<double>(RoundedSeconds() / 86400);
}

double COleDateTimeSpan::GetTotalHours() const {
    return static_cast<double>(RoundedSeconds() / 3600);
}

double COleDateTimeSpan::GetTotalMinutes() const {
    return static_cast<double>(RoundedSeconds() / 60);
}

double COleDateTimeSpan::GetTotalSeconds() const {
    return static_cast<double>(RoundedSeconds());
}

LONG COleDateTimeSpan::GetDays() const {
    return static_cast<LONG>(RoundedSeconds() / 86400);
}

LONG COleDateTimeSpan::GetHours() const {
    // The remainder keeps the sign of the span, so -1.75 days reads as -1 day and -18 hours.
    return static_cast<LONG>(RoundedSeconds() / 3600 % 24);
}

LONG COleDateTimeSpan::GetMinutes() const {
    return static_cast<LONG>(RoundedSeconds() / 60 % 60);
}

LONG COleDateTimeSpan::GetSeconds() const {
    return static_cast<LONG>(RoundedSeconds() % 60);
}

// The parts are simply added, so they may exceed their usual range or differ in sign: 36 hours is
// 1.5 days.
void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = std::fabs(m_span) <= kMaxSpanDays ? valid : invalid;
}

CString COleDateTimeSpan::Format(LPCTSTR format) const {
    if (m_status == null) {
        return CString();
    }
    if (m_status != valid) {
        return CString(kInvalidSpanText);
    }
    return CTimeSpan(static_cast<__time64_t>(RoundedSeconds())).Format(format);
}

CString COleDateTimeSpan::Format(UINT formatId) const {
    std::u16string format;
    return LoadStringResource(formatId, format) ? Format(format.c_str()) : CString();
}

namespace {

// Builds the result of all the span operators. The constructor judges the new value by its range,
// then the operands' status overrides that: null wins over invalid and also resets the value to 0.
// Operators with one span pass it twice.
COleDateTimeSpan Combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value) {
    COleDateTimeSpan result(value);
    if (a.GetStatus() == COleDateTimeSpan::null || b.GetStatus() == COleDateTimeSpan::null) {
        result.m_span = 0.0;
        result.m_status = COleDateTimeSpan::null;
    } else if (a.GetStatus() != COleDateTimeSpan::valid || b.GetStatus() != COleDateTimeSpan::valid) {
        result.m_status = COleDateTimeSpan::invalid;
    }
    return result;
}

} // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
    return Combine(*this, other, m_span + other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
    return Combine(*this, other, m_span - other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
    return Combine(*this, *this, -m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator*(double factor) const {
    return Combine(*this, *this, m_span * factor);
}

// Dividing by zero gives infinity or NaN, which the span constructor marks invalid.
COleDateTimeSpan COleDateTimeSpan::operator/(double divisor) const {
    return Combine(*this, *this, m_span / divisor);
}
