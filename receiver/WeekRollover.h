// GPS week-number rollover. A receiver that counts the GPS week in 10 bits reports, once the count has
// wrapped, dates 1024 weeks (about 19.6 years) back: an Oncore recorded in 2020 says 2000-08-25. Such a date
// must not reach the PC clock. A receiver date is resolved into the 1024 weeks that start at the program's
// build date (less a week's margin), as timing daemons resolve the week: a date before that is moved on by
// whole rollovers. The PC clock plays no part: it is the clock being set, and may be years off.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/CTime.h"

constexpr __time64_t kSecondsPerWeek = 7 * 86400;
constexpr __time64_t kRolloverWeeks = 1024;

// The program's build date (00:00 UTC of the day it was compiled).
__time64_t BuildDate();
// How long before the build date the span the decoders resolve dates into starts: the build date is the
// compiling machine's own calendar day (up to 14 hours ahead of UTC), and a receiver's time shortly before
// it is no rollover (a program built just after midnight, a receiver's time stepped back an hour). A
// rollover moves a date by 19.6 years, so a week's margin mistakes none for the present.
constexpr __time64_t kBuildDateMargin = kSecondsPerWeek;
// Where the span the decoders resolve dates into starts; 0 (the default): the build date less the margin.
// Tests pin it, so that what they decode does not change with the day they were built.
void SetRolloverSpanStart(__time64_t start);
// A receiver's UTC instant resolved into the 1024 weeks that start at `spanStart`: a date before it is
// moved on by whole rollovers until it lies in them; a date in them, or after them, is left as it is.
__time64_t CorrectWeekRollover(__time64_t receiverTime, __time64_t spanStart);

// The end of GPS week 0 (1980-01-13 00:00 UTC). A receiver that has no time yet (just powered, cold
// started) counts from its epoch, the start of GPS time, and sends that as its date; a date before this is
// such a default, or none GPS time could give. Moved on by rollovers it would look like a date years on,
// so it is no time at all: a real week-0 date comes back once in 19.6 years, for a week.
constexpr __time64_t kEndOfGpsWeekZero = 315964800 + kSecondsPerWeek;

// The check as the decoders run it, once per time they hand over, from the build date. It remembers what
// it last did, so that the raw-data window hears of a moved date, or one beyond the span, once, and again
// only when that changes.
class WeekRolloverCheck {
public:
    // The corrected time, or -1 (no time) for a start-up default; `notice` gets the raw-data line to
    // show, or stays empty.
    __time64_t Apply(__time64_t receiverTime, CString& notice);

private:
    __time64_t m_lastShift = 0;
    bool m_lastBeyond = false;
    bool m_lastDefault = false;
};
