#include "receiver/WeekRollover.h"

#include "platform/base/CTime.h"

#include <atomic>

namespace {

// "Mmm dd yyyy" as the compiler spells the day it ran.
constexpr __time64_t DateFromCompilerText(const char* text) {
    constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int month = 1;
    for (int m = 0; m < 12; ++m) {
        if (text[0] == kMonths[3 * m] && text[1] == kMonths[3 * m + 1] && text[2] == kMonths[3 * m + 2]) {
            month = m + 1;
        }
    }
    const int day = (text[4] == ' ' ? 0 : text[4] - '0') * 10 + (text[5] - '0');
    const int year = (text[7] - '0') * 1000 + (text[8] - '0') * 100 + (text[9] - '0') * 10 + (text[10] - '0');
    // Days from 1970-01-01, as DaysFromCivil counts them (constexpr here).
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (static_cast<__time64_t>(era) * 146097 + doe - 719468) * 86400;
}

CString DateText(__time64_t time) {
    return CTime(time).FormatGmt(u"%Y-%m-%d");
}

} // namespace

__time64_t BuildDate() {
    static constexpr __time64_t kBuildDate = DateFromCompilerText(__DATE__);
    return kBuildDate;
}

namespace {

std::atomic<__time64_t> g_spanStart{0};

} // namespace

void SetRolloverSpanStart(__time64_t start) {
    g_spanStart = start;
}

__time64_t CorrectWeekRollover(__time64_t receiverTime, __time64_t spanStart) {
    constexpr __time64_t kRollover = kRolloverWeeks * kSecondsPerWeek;
    if (receiverTime >= spanStart) {
        return receiverTime;
    }
    const __time64_t rollovers = (spanStart - receiverTime + kRollover - 1) / kRollover;
    return receiverTime + rollovers * kRollover;
}

__time64_t WeekRolloverCheck::Apply(__time64_t receiverTime, CString& notice) {
    const bool isDefault = receiverTime < kEndOfGpsWeekZero;
    if (isDefault != m_lastDefault) {
        m_lastDefault = isDefault;
        if (isDefault) {
            // Said once; the first real date after it is said as any date is.
            m_lastShift = 0;
            m_lastBeyond = false;
            notice.Format(u"WARNING: receiver date %s is its start-up default: no time yet, not used",
                          DateText(receiverTime).GetString());
            return -1;
        }
    }
    if (isDefault) {
        return -1;
    }
    const __time64_t pinned = g_spanStart.load();
    const __time64_t spanStart = pinned != 0 ? pinned : BuildDate() - kBuildDateMargin;
    const __time64_t corrected = CorrectWeekRollover(receiverTime, spanStart);
    const __time64_t shift = corrected - receiverTime;
    // A receiver whose weeks go past the span (one that counts them in full, long after this build) is
    // taken at its word; said once, as it may as well be a receiver gone wrong.
    const bool beyond = receiverTime >= spanStart + kRolloverWeeks * kSecondsPerWeek;
    if (shift != m_lastShift || beyond != m_lastBeyond) {
        m_lastShift = shift;
        m_lastBeyond = beyond;
        if (shift != 0) {
            notice.Format(u"WARNING: receiver date %s taken as %s (GPS week rollover, %lld weeks on)",
                          DateText(receiverTime).GetString(), DateText(corrected).GetString(),
                          static_cast<long long>(shift / kSecondsPerWeek));
        } else if (beyond) {
            notice.Format(u"WARNING: receiver date %s lies more than %lld weeks after this program's build "
                          u"(%s); taken as it is",
                          DateText(receiverTime).GetString(), static_cast<long long>(kRolloverWeeks),
                          DateText(spanStart).GetString());
        } else {
            notice.Format(u"Receiver date %s taken as it is again", DateText(receiverTime).GetString());
        }
    }
    return corrected;
}
