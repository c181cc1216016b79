// The clock that the system-time calls read and set.
//
// One SystemClock is installed per process. Installing it also makes it the layer's UTC source
// (SetCurrentUtcSource), so that CTime, COleDateTime and every other reader of "now" follow it.
//
// Which clock runs is chosen by the environment when InitializeSystemClock() is called:
// - DOLIVA_CLOCK unset, empty or "real": the machine's clock. Reading it is clock_gettime(CLOCK_REALTIME);
//   setting it is clock_settime, and stepping it by an offset clock_adjtime (ADJ_SETOFFSET); both need
//   CAP_SYS_TIME in the effective set (AdjustTokenPrivileges with the system-time privilege raises it
//   there); without it the call fails with ERROR_PRIVILEGE_NOT_HELD.
// - DOLIVA_CLOCK=simulated: an offset over the machine's clock, starting at zero. Setting or stepping it
//   moves the offset and needs no privilege. With DOLIVA_CLOCK_FILE=path the offset lives in that file: at
//   start the
//   clock takes the offset of its last line (a line such as "start offset=+378691200" written before a run
//   starts it that far off), and every set or step appends one line
//   "real=2026-12-10T12:00:01.250000Z set=2026-12-10T12:00:04.000000Z offset=+2.750000" (the real UTC of
//   the set, the UTC set and the new offset in seconds, to the microsecond), so that an outside observer
//   can watch the program set it, and tell how close to a time it came. A line another process appends
//   steps the clock too (read within a quarter of a second), as an outside program may step a real clock.
// - Any other value is taken as "simulated" (with a warning on standard error): a misspelt setting must
//   never step the machine's clock.
//
// The program calls InitializeSystemClock() first thing in main. The system-time calls also initialise it
// lazily on first use; that lazy start installs the UTC source only when nothing else has installed one.
#pragma once

#include "platform/base/TimeConversions.h"
#include "platform/base/Win32Types.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual UtcInstant Now() = 0;
    // Sets the clock to a UTC instant; answers ERROR_SUCCESS or the Win32 error code.
    virtual DWORD Set(const UtcInstant& utc) = 0;
    // Moves the clock by an offset in one step, whatever time passes between measuring the offset and this
    // call; `setTo` (when given) gets the time the clock read right after. ERROR_SUCCESS or the Win32 error.
    virtual DWORD Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) = 0;
    // The clock's oscillator alone, in nanoseconds from an arbitrary start: no step or slew of the clock
    // (this program's or another's) moves it, while a change of the oscillator's rate moves both alike. So
    // the clock's reading less this one moves only when something sets the clock.
    virtual std::int64_t RawMonotonicNs() = 0;
};

// Steps CLOCK_REALTIME. Kept behind an interface so that nothing but the program itself ever reaches
// clock_settime: tests put a fake in its place.
class RealtimeClockSetter {
public:
    virtual ~RealtimeClockSetter() = default;
    // 0 or the errno value of the failure.
    virtual int SetRealtime(const timespec& time) = 0;
    // Adds an offset (whole seconds, nanoseconds 0..999999999) to the clock in one step: 0 or the errno.
    virtual int StepRealtime(const timespec& offset) = 0;
    // The one that calls clock_settime and clock_adjtime.
    static std::shared_ptr<RealtimeClockSetter> System();
};

// The machine's clock. EPERM from the setter is ERROR_PRIVILEGE_NOT_HELD, EINVAL ERROR_INVALID_PARAMETER.
class RealClock : public SystemClock {
public:
    explicit RealClock(std::shared_ptr<RealtimeClockSetter> setter = RealtimeClockSetter::System());
    UtcInstant Now() override;
    DWORD Set(const UtcInstant& utc) override;
    DWORD Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) override;
    // CLOCK_MONOTONIC_RAW: other time services slew CLOCK_MONOTONIC along with the clock.
    std::int64_t RawMonotonicNs() override;

private:
    std::shared_ptr<RealtimeClockSetter> m_setter;
};

// An offset in whole microseconds over a base clock (the machine's unless given), optionally kept in an
// offset file as described above. The file stays open from the first set on: a program that sets the clock
// every second should not open and close it every second.
class SimulatedClock : public SystemClock {
public:
    explicit SimulatedClock(std::string offsetFile = {}, UtcSource base = {});
    ~SimulatedClock() override;
    UtcInstant Now() override;
    // A failed write of the offset file fails the set (with the file's error) and leaves the offset alone.
    DWORD Set(const UtcInstant& utc) override;
    // Adds to the offset (to the microsecond, rounded) as the set above adds its line.
    DWORD Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) override;
    // The base clock's reading: the offset, however its lines moved it, rides on it.
    std::int64_t RawMonotonicNs() override;
    std::int64_t OffsetMicroseconds() const;

    // The offset in microseconds of the last offset line in a file's text; 0 when it holds none.
    static std::int64_t LastOffsetInText(const std::string& text);
    // One offset file line, with its line end.
    static std::string FormatOffsetLine(const UtcInstant& real, const UtcInstant& set,
                                        std::int64_t offsetMicroseconds);

private:
    UtcInstant Base() const;
    DWORD AppendToFile(const std::string& line);
    // Makes the offset the given one, with its line; the caller holds the mutex.
    DWORD SetOffsetLocked(const UtcInstant& real, std::int64_t offsetMicroseconds);
    // Takes the offset of a line another process appended since the last look (at most every
    // kOutsideLookNs); the caller holds the mutex.
    void FollowOutsideSteps();
    // The file's size (-1 without one), through the file held open while it still has its name: no path to
    // look up at each look; the caller holds the mutex.
    std::int64_t FileSizeLocked();

    static constexpr std::int64_t kOutsideLookNs = 250'000'000;

    const std::string m_file;
    const UtcSource m_base;
    mutable std::mutex m_mutex;
    std::int64_t m_offsetUs = 0;
    int m_fd = -1;
    // Whether a refusal of the offset file was said (once, not at every set).
    bool m_refusalSaid = false;
    // The file's size as this clock last read or wrote it, and when it looks again (monotonic).
    std::int64_t m_knownSize = -1;
    std::int64_t m_nextLookNs = 0;
};

// A clock that stands still until the test moves it. Sets take effect at once and are recorded; a test
// can make them fail with a chosen code.
class ManualClock : public SystemClock {
public:
    explicit ManualClock(UtcInstant start = {});
    UtcInstant Now() override;
    DWORD Set(const UtcInstant& utc) override;
    // Recorded with Sets() as the time it stepped to.
    DWORD Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) override;
    // The time Advance moved it by, from its start; sets and steps leave it.
    std::int64_t RawMonotonicNs() override;

    void Advance(std::int64_t milliseconds);
    void AdvanceNanoseconds(std::int64_t nanoseconds);
    // ERROR_SUCCESS lets sets through again.
    void FailSetsWith(DWORD code);
    std::vector<UtcInstant> Sets() const;

private:
    mutable std::mutex m_mutex;
    UtcInstant m_now;
    std::int64_t m_rawNs = 0;
    DWORD m_failWith = 0;
    std::vector<UtcInstant> m_sets;
};

// Builds the clock the environment asks for (see above), installs it and answers it.
std::shared_ptr<SystemClock> InitializeSystemClock();
// Installs a clock and makes it the layer's UTC source; null uninstalls both (the next system-time call
// starts lazily again).
void InstallSystemClock(std::shared_ptr<SystemClock> clock);
// The installed clock, starting one lazily when there is none.
std::shared_ptr<SystemClock> GetSystemClock();
// The installed clock without starting one (null when none).
std::shared_ptr<SystemClock> PeekSystemClock();

// UtcInstant arithmetic in whole milliseconds or microseconds (floor), valid over the whole SYSTEMTIME range.
std::int64_t MillisecondsBetween(const UtcInstant& later, const UtcInstant& earlier);
UtcInstant AddMilliseconds(const UtcInstant& instant, std::int64_t milliseconds);
std::int64_t MicrosecondsBetween(const UtcInstant& later, const UtcInstant& earlier);
UtcInstant AddMicroseconds(const UtcInstant& instant, std::int64_t microseconds);
