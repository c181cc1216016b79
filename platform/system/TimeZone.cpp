/*
 * Describes a zone's year as a standard state, a daylight state and the two rules that switch
 * between them, found by probing local time across the year. TimeZoneInformationAt picks the year
 * of the given instant, has ComputeYear search it unless the one cached year matches, and fills
 * the caller's structure from the result. The cache is shared by all threads under a mutex, and
 * its key holds both zone and year, so a change of either brings a new search.
 */
#include "platform/system/TimeZone.h"

#include "platform/base/CodePage.h"
#include "platform/base/TimeConversions.h"
#include "platform/system/SystemClock.h"

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

struct LocalState {
    long offset = 0; // seconds east of UTC
    bool dst = false;
    std::string name;
};

LocalState StateAt(std::int64_t utc) {
    struct tm fields {};
    LocalState state;
    if (LocalTmFromSeconds(utc, &fields)) {
        state.offset = fields.tm_gmtoff;
        state.dst = fields.tm_isdst > 0;
        state.name = fields.tm_zone ? fields.tm_zone : "";
    }
    return state;
}

// The name is left out, so a change of abbreviation alone does not count as a transition.
bool SameState(const LocalState& a, const LocalState& b) {
    return a.offset == b.offset && a.dst == b.dst;
}

struct Transition {
    std::int64_t instant = 0; // the first second of the new state
    LocalState before;
    LocalState after;
};

// The zone's year as TIME_ZONE_INFORMATION describes it.
struct ZoneYear {
    bool hasDaylight = false;
    LocalState standard;
    LocalState daylight;
    SYSTEMTIME standardDate{};
    SYSTEMTIME daylightDate{};
};

// The rule form of a transition: the local clock time just before it, with the day as "nth weekday".
SYSTEMTIME RuleDate(const Transition& t) {
    const std::int64_t local = t.instant + t.before.offset;
    // Division rounds down, also before 1970: local = -1 gives day -1 and second 86399 of that
    // day, where plain division would give day 0 and a negative second.
    const std::int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
    const std::int64_t secondOfDay = local - days * 86400;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, &year, &month, &day);
    SYSTEMTIME rule{};
    rule.wYear = 0;
    rule.wMonth = static_cast<WORD>(month);
    rule.wDayOfWeek = static_cast<WORD>(DayOfWeekFromDays(days));
    // A day with no same weekday after it in the month is written as 5, the last one. March 29
    // gives 29 + 7 = 36 > 31, so 5; March 8 gives 15, so (8 - 1) / 7 + 1 = 2, the second.
    rule.wDay = static_cast<WORD>(day + 7 > DaysInMonth(year, month) ? 5 : (day - 1) / 7 + 1);
    rule.wHour = static_cast<WORD>(secondOfDay / 3600);
    rule.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    rule.wSecond = static_cast<WORD>(secondOfDay % 60);
    return rule;
}

ZoneYear ComputeYear(std::int64_t year, std::int64_t now) {
    const std::int64_t start = DaysFromCivil(year, 1, 1) * 86400;
    const std::int64_t end = DaysFromCivil(year + 1, 1, 1) * 86400;

    std::vector<Transition> transitions;
    std::optional<LocalState> someStandard;
    std::optional<LocalState> someDaylight;
    LocalState previous = StateAt(start);
    for (std::int64_t t = start; t < end;) {
        const std::int64_t next = t + 86400 < end ? t + 86400 : end;
        const LocalState state = StateAt(next);
        if (!SameState(previous, state)) {
            // The first second in (t, next] that has the new state.
            std::int64_t lo = t;
            std::int64_t hi = next;
            // lo keeps the previous state and hi a different one, so once they are a second apart
            // hi is the first second of the change. A day takes about 17 halvings.
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                if (SameState(StateAt(mid), previous)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            transitions.push_back(Transition{hi, previous, StateAt(hi)});
        }
        (state.dst ? someDaylight : someStandard) = state;
        previous = state;
        t = next;
    }

    ZoneYear zone;
    const LocalState current = StateAt(now);
    // Starting value for a year without a full pair of transitions: the state at `now` if it is
    // standard, else the last standard state sampled, else the state at `now` after all.
    zone.standard = !current.dst ? current : someStandard.value_or(current);
    const Transition* toDaylight = nullptr;
    const Transition* toStandard = nullptr;
    // The first change in each direction wins, and later ones in the same year are ignored. The
    // pointers stay valid because the vector no longer grows.
    for (const Transition& t : transitions) {
        if (!t.before.dst && t.after.dst && !toDaylight) {
            toDaylight = &t;
        } else if (t.before.dst && !t.after.dst && !toStandard) {
            toStandard = &t;
        }
    }
    // Both directions are needed, as the structure holds a pair of rules. With only one of them
    // the year is reported as having no daylight time, and both dates stay zero.
    if (toDaylight && toStandard) {
        zone.hasDaylight = true;
        zone.daylight = current.dst ? current : toDaylight->after;
        if (current.dst) {
            zone.standard = toStandard->after;
        }
        zone.daylightDate = RuleDate(*toDaylight);
        zone.standardDate = RuleDate(*toStandard);
    } else {
        zone.daylight = zone.standard;
    }
    return zone;
}

void CopyName(WCHAR (&out)[32], const std::string& name) {
    const std::u16string wide = Utf8ToUtf16(name);
    // At most 31 units are copied, so the array's last element is always a terminating zero.
    const std::size_t n = wide.size() < 31 ? wide.size() : 31;
    wide.copy(out, n);
    for (std::size_t i = n; i < 32; ++i) {
        out[i] = 0;
    }
}

std::mutex g_cacheMutex;
struct CachedYear {
    std::string zoneKey;
    std::int64_t year = 0;
    ZoneYear zone;
};
std::optional<CachedYear> g_cache;

} // namespace

DWORD TimeZoneInformationAt(std::int64_t utcSeconds, LPTIME_ZONE_INFORMATION info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    // Comes before TZ, tzname and timezone are read for the cache key, so that the key describes
    // the zone now in force.
    RefreshProcessTimeZone();
    struct tm local {};
    if (!LocalTmFromSeconds(utcSeconds, &local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    const std::int64_t year = std::int64_t{local.tm_year} + 1900;
    const char* tz = std::getenv("TZ");
    // The system's zone file may change under the same (absent) TZ: its names and offset tell them apart.
    const std::string zoneKey =
        tz ? std::string("TZ=") + tz
           : std::string("localtime ") + tzname[0] + "/" + tzname[1] + " " + std::to_string(timezone);

    ZoneYear zone;
    {
        // The lock is held through the search, so a second thread waits for the result instead of
        // repeating the work.
        std::lock_guard lock(g_cacheMutex);
        if (!g_cache || g_cache->zoneKey != zoneKey || g_cache->year != year) {
            g_cache = CachedYear{zoneKey, year, ComputeYear(year, utcSeconds)};
        }
        zone = g_cache->zone;
    }

    *info = TIME_ZONE_INFORMATION{};
    // Offsets count seconds east, biases minutes west: 3600 gives -60.
    info->Bias = static_cast<LONG>(-zone.standard.offset / 60);
    info->StandardBias = 0;
    CopyName(info->StandardName, zone.standard.name);
    CopyName(info->DaylightName, zone.daylight.name);
    if (!zone.hasDaylight) {
        return TIME_ZONE_ID_UNKNOWN;
    }
    // Relative to Bias, not to UTC: standard 3600 and daylight 7200 give -60, and the two biases
    // add up to -120.
    info->DaylightBias = static_cast<LONG>(-(zone.daylight.offset - zone.standard.offset) / 60);
    info->StandardDate = zone.standardDate;
    info->DaylightDate = zone.daylightDate;
    return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    // Called for its lazy start, so that the CurrentUtc reading below can come from the chosen
    // clock.
    GetSystemClock();
    return TimeZoneInformationAt(CurrentUtc().seconds, info);
}
