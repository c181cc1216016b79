/*
 * Supplies UTC time from one process-wide clock, chosen by environment variables or installed by a
 * caller, and sets or steps it. The real clock changes the machine's time; the simulated one adds
 * a microsecond offset to a base time and shares it through an append-only file, which it looks at
 * again while being read; the manual one moves only when told. Instants are whole seconds plus
 * nanoseconds from 0 to 999999999, so negative amounts are split by floor division. g_clockMutex
 * guards the installed clock, and installing one also replaces the current UTC source.
 */
#include "platform/system/SystemClock.h"

#include "platform/base/FloorDiv.h"
#include "platform/base/LastError.h"
#include "platform/base/TrustedFolder.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/timex.h>
#include <unistd.h>

namespace {

UtcInstant MachineUtc() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return UtcInstant{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec)};
}

// Flooring leaves a remainder of zero or more, so at most one second is carried. Adding -1 to 10 s
// and 0 ns splits into -1 s and 999999999 ns, giving 9 s and 999999999 ns.
UtcInstant AddNanoseconds(UtcInstant t, std::int64_t nanoseconds) {
    const std::int64_t seconds = FloorDiv(nanoseconds, 1'000'000'000);
    const std::int64_t nanos = std::int64_t{t.nanoseconds} + (nanoseconds - seconds * 1'000'000'000);
    t.seconds += seconds + nanos / 1'000'000'000;
    t.nanoseconds = static_cast<std::int32_t>(nanos % 1'000'000'000);
    return t;
}

UtcInstant TruncateToMicroseconds(UtcInstant t) {
    t.nanoseconds -= t.nanoseconds % 1000;
    return t;
}

// "2026-12-10T12:00:01.250000Z"
void AppendIsoUtc(std::string& out, const UtcInstant& t) {
    struct tm fields {};
    // A time that cannot be broken into calendar fields is written as a question mark, so the line
    // still gets its other parts.
    if (!UtcTmFromSeconds(t.seconds, &fields)) {
        out += "?";
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d.%06dZ",
                  static_cast<long long>(fields.tm_year) + 1900, fields.tm_mon + 1, fields.tm_mday,
                  fields.tm_hour, fields.tm_min, fields.tm_sec, t.nanoseconds / 1000);
    out += buf;
}

// "+2.750000" after "offset=": sign, whole seconds, up to six decimals, as microseconds. False for anything
// else.
bool ParseOffsetValue(const char* p, const char* end, std::int64_t* microseconds) {
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Twelve digits of seconds (some 30,000 years) still fit in microseconds of 64 bits.
    std::int64_t whole = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (++digits > 12) {
            return false;
        }
        whole = whole * 10 + (*p++ - '0');
    }
    // At least one digit must come before the point, so "+.5" is refused.
    if (digits == 0) {
        return false;
    }
    std::int64_t fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        int places = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            if (++places > 6) {
                return false;
            }
            fraction = fraction * 10 + (*p++ - '0');
        }
        // Missing decimals count as zeros: ".75" is read as 75 with two places and becomes 750000
        // microseconds.
        for (; places < 6; ++places) {
            fraction *= 10;
        }
    }
    // The number must end at a blank, a carriage return or the end of the range, so "2.5x" is
    // refused instead of being read as 2.5.
    if (p < end && *p != ' ' && *p != '\t' && *p != '\r') {
        return false;
    }
    const std::int64_t value = whole * 1000000 + fraction;
    *microseconds = negative ? -value : value;
    return true;
}

// The offset file opened through its folder as the program's folders are (TrustedFolder): with more rights
// than its user's, never through a folder or link another user could change, nor another user's file; a
// FIFO or a device is refused without blocking. -1 with errno, and the reason in `why` on a refusal.
int OpenOffsetFile(const std::string& path, int flags, std::string* why) {
    // The path is split into folder and name: "clock" gives ".", "/clock" gives "/", and
    // "/a/clock" gives "/a".
    const std::size_t slash = path.find_last_of('/');
    const std::string folderPath =
        slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    const TrustedFolder folder = TrustedFolder::Open(folderPath, "DOLIVA_CLOCK_FILE", why);
    if (!folder.IsOpen()) {
        return -1;
    }
    std::string leaf;
    const TrustedFolder landing =
        folder.FollowFileLink(slash == std::string::npos ? path : path.substr(slash + 1), &leaf, why);
    return landing.IsOpen() ? landing.OpenFile(leaf, flags, 0644, why) : -1;
}

// The tail of the offset file: enough for many lines, never the whole of a file that has grown for months.
std::string ReadTail(const std::string& path) {
    constexpr off_t kTail = 64 * 1024;
    std::string why;
    const int fd = OpenOffsetFile(path, O_RDONLY, &why);
    if (fd < 0) {
        // A file that does not exist yet is no error and stays silent; a refusal or other failure
        // is reported. Either way the caller gets empty text, which reads as offset zero.
        if (errno != ENOENT || !why.empty()) {
            std::fprintf(stderr, "doliva: cannot read the clock offset file %s: %s\n", path.c_str(),
                         why.empty() ? std::strerror(errno) : why.c_str());
        }
        return {};
    }
    std::string text;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        const off_t start = st.st_size > kTail ? st.st_size - kTail : 0;
        text.resize(static_cast<std::size_t>(st.st_size - start));
        std::size_t got = 0;
        // Reads may come back short or be interrupted, so the loop goes on until the measured size
        // is reached. If the file shrank meanwhile, the read ends early and the text is cut to
        // what arrived.
        while (got < text.size()) {
            const ssize_t n =
                pread(fd, text.data() + got, text.size() - got, start + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        if (start > 0) {
            // The first line may be cut.
            const std::size_t lineEnd = text.find('\n');
            // With no line end in the tail there is no line known to be whole, so all of it is
            // dropped.
            text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
        }
    }
    close(fd);
    return text;
}

// Writes a whole line with one write, so that a watcher never sees half of it (appends of a short line are
// not split).
DWORD WriteLine(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes is treated as a fault, as retrying it could loop forever.
        if (n <= 0) {
            return n < 0 ? Win32ErrorFromErrno(errno) : ERROR_WRITE_FAULT;
        }
        done += static_cast<std::size_t>(n);
    }
    return ERROR_SUCCESS;
}

class SystemRealtimeSetter : public RealtimeClockSetter {
public:
    int SetRealtime(const timespec& time) override {
        return clock_settime(CLOCK_REALTIME, &time) == 0 ? 0 : errno;
    }
    int StepRealtime(const timespec& offset) override {
        timex adjustment{};
        // The kernel adds the offset to its own running clock, so no time is lost between a
        // reading and a setting. The nanosecond part must not be negative, which RealClock::Step
        // sees to.
        adjustment.modes = ADJ_SETOFFSET | ADJ_NANO;
        adjustment.time.tv_sec = offset.tv_sec;
        adjustment.time.tv_usec = offset.tv_nsec; // nanoseconds with ADJ_NANO
        // Success returns the clock's state, which can be above zero, so only a negative result is
        // an error.
        return clock_adjtime(CLOCK_REALTIME, &adjustment) >= 0 ? 0 : errno;
    }
};

// A missing right to set the time and an out-of-range time get their own codes; other errno values
// go through the general mapping.
DWORD Win32ErrorOfClockCall(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case EPERM:
        return ERROR_PRIVILEGE_NOT_HELD;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return Win32ErrorFromErrno(err);
    }
}

std::mutex g_clockMutex;
std::shared_ptr<SystemClock> g_clock;

std::shared_ptr<SystemClock> ClockFromEnvironment() {
    const char* mode = std::getenv("DOLIVA_CLOCK");
    if (!mode || !*mode || std::strcmp(mode, "real") == 0) {
        return std::make_shared<RealClock>();
    }
    // An unknown mode falls through to the simulated clock, so a misspelt value leaves the
    // machine's time alone.
    if (std::strcmp(mode, "simulated") != 0) {
        std::fprintf(stderr, "doliva: DOLIVA_CLOCK=%s is not known; running on the simulated clock\n", mode);
    }
    const char* file = std::getenv("DOLIVA_CLOCK_FILE");
    // Without a file name the offset lives in memory only and starts at zero.
    return std::make_shared<SimulatedClock>(file ? file : "");
}

UtcSource SourceOf(const std::shared_ptr<SystemClock>& clock) {
    // The source holds its own reference, so the clock stays alive while the source is in use,
    // even after another is installed.
    return [clock] { return clock->Now(); };
}

} // namespace

// Rounds toward the past, not toward zero: one nanosecond later gives 0, one nanosecond earlier
// gives -1.
std::int64_t MillisecondsBetween(const UtcInstant& later, const UtcInstant& earlier) {
    return (later.seconds - earlier.seconds) * 1000 +
           FloorDiv(std::int64_t{later.nanoseconds} - earlier.nanoseconds, 1000000);
}

std::int64_t MicrosecondsBetween(const UtcInstant& later, const UtcInstant& earlier) {
    return (later.seconds - earlier.seconds) * 1000000 +
           FloorDiv(std::int64_t{later.nanoseconds} - earlier.nanoseconds, 1000);
}

// Adding -250000 to 10 s and 100000000 ns splits into -1 s and 750000 microseconds, giving 9 s and
// 850000000 ns.
UtcInstant AddMicroseconds(const UtcInstant& instant, std::int64_t microseconds) {
    UtcInstant out = instant;
    const std::int64_t seconds = FloorDiv(microseconds, 1000000);
    out.seconds += seconds;
    const std::int64_t nanos = std::int64_t{out.nanoseconds} + (microseconds - seconds * 1000000) * 1000;
    out.seconds += nanos / 1000000000;
    out.nanoseconds = static_cast<std::int32_t>(nanos % 1000000000);
    return out;
}

// Adding 1500 to 1 s and 600000000 ns first gives 2 s and 1100000000 ns, then carries to 3 s and
// 100000000 ns.
UtcInstant AddMilliseconds(const UtcInstant& instant, std::int64_t milliseconds) {
    UtcInstant out = instant;
    out.seconds += FloorDiv(milliseconds, 1000);
    const std::int64_t nanos =
        std::int64_t{out.nanoseconds} + (milliseconds - FloorDiv(milliseconds, 1000) * 1000) * 1000000;
    out.seconds += nanos / 1000000000;
    out.nanoseconds = static_cast<std::int32_t>(nanos % 1000000000);
    return out;
}

std::shared_ptr<RealtimeClockSetter> RealtimeClockSetter::System() {
    static const std::shared_ptr<RealtimeClockSetter> setter = std::make_shared<SystemRealtimeSetter>();
    return setter;
}

// Only Set and Step go through the setter. Readings come straight from the machine, so a
// substitute setter does not change what Now answers.
RealClock::RealClock(std::shared_ptr<RealtimeClockSetter> setter) : m_setter(std::move(setter)) {}

UtcInstant RealClock::Now() {
    return MachineUtc();
}

DWORD RealClock::Set(const UtcInstant& utc) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(utc.seconds);
    ts.tv_nsec = utc.nanoseconds;
    return Win32ErrorOfClockCall(m_setter->SetRealtime(ts));
}

// A step of -0.25 s is passed on as -1 s plus 750000000 ns. On success setTo is read back after
// the step and so includes the time since; on failure it is left untouched.
DWORD RealClock::Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) {
    const std::int64_t seconds = FloorDiv(offsetNanoseconds, 1'000'000'000);
    timespec offset{};
    offset.tv_sec = static_cast<time_t>(seconds);
    offset.tv_nsec = static_cast<long>(offsetNanoseconds - seconds * 1'000'000'000);
    const DWORD error = Win32ErrorOfClockCall(m_setter->StepRealtime(offset));
    if (error == ERROR_SUCCESS && setTo) {
        *setTo = MachineUtc();
    }
    return error;
}

// This clock is not affected by setting the time or by gradual rate corrections, so differences
// between readings measure elapsed hardware time.
std::int64_t RealClock::RawMonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

namespace {

// A missing file answers -1 and an empty one 0, so a file that appears later counts as grown.
std::int64_t SimulatedClockFileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

// The coarse clock is cheap to read and precise enough to space out looks at the file.
std::int64_t SimulatedClockMonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace

SimulatedClock::SimulatedClock(std::string offsetFile, UtcSource base)
    : m_file(std::move(offsetFile)), m_base(std::move(base)) {
    if (!m_file.empty()) {
        // The size is taken before the text is read. A line appended in between then makes the
        // file look grown at the next look and is not missed.
        m_knownSize = SimulatedClockFileSize(m_file);
        m_offsetUs = LastOffsetInText(ReadTail(m_file));
        m_nextLookNs = SimulatedClockMonotonicNs() + kOutsideLookNs;
    }
}

// Picks up offsets other processes appended. The caller holds m_mutex, since the offset, known
// size, descriptor and next look time may all change here. The file is examined at most once per
// kOutsideLookNs, which keeps frequent readings cheap.
void SimulatedClock::FollowOutsideSteps() {
    if (m_file.empty()) {
        return;
    }
    const std::int64_t now = SimulatedClockMonotonicNs();
    if (now < m_nextLookNs) {
        return;
    }
    m_nextLookNs = now + kOutsideLookNs;
    const std::int64_t size = FileSizeLocked();
    if (size > m_knownSize) {
        const std::string text = ReadTail(m_file);
        // Text without the key keeps the present offset; LastOffsetInText would answer 0 for it
        // and move the clock.
        if (text.find("offset=") != std::string::npos) {
            m_offsetUs = LastOffsetInText(text);
        }
    }
    m_knownSize = size;
}

std::int64_t SimulatedClock::FileSizeLocked() {
    if (m_fd >= 0) {
        struct stat st {};
        // A link count of zero means the open file no longer has a name. Setting the known size to
        // -1 then makes whatever now bears the name count as grown.
        if (fstat(m_fd, &st) == 0 && st.st_nlink > 0) {
            return static_cast<std::int64_t>(st.st_size);
        }
        // Removed or replaced: whatever the file of that name holds is new, and the next set writes to it.
        close(m_fd);
        m_fd = -1;
        m_knownSize = -1;
    }
    return SimulatedClockFileSize(m_file);
}

SimulatedClock::~SimulatedClock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

UtcInstant SimulatedClock::Base() const {
    return m_base ? m_base() : MachineUtc();
}

UtcInstant SimulatedClock::Now() {
    std::int64_t offset = 0;
    {
        std::lock_guard lock(m_mutex);
        FollowOutsideSteps();
        // The offset is copied under the lock, and the base is read after releasing it.
        offset = m_offsetUs;
    }
    return AddMicroseconds(Base(), offset);
}

// The offset is not added, so Set and Step do not move this reading.
std::int64_t SimulatedClock::RawMonotonicNs() {
    const UtcInstant base = Base();
    return base.seconds * 1'000'000'000 + base.nanoseconds;
}

// The descriptor stays open between sets, and O_APPEND puts each write at the current end even
// when other processes write too. The caller holds m_mutex.
DWORD SimulatedClock::AppendToFile(const std::string& line) {
    if (m_fd < 0) {
        std::string why;
        m_fd = OpenOffsetFile(m_file, O_WRONLY | O_CREAT | O_APPEND, &why);
        if (m_fd < 0) {
            // errno is saved first because printing may change it. The refusal is printed once per
            // clock, though each failed set still returns its error.
            const int error = errno;
            if (!why.empty() && !m_refusalSaid) {
                std::fprintf(stderr, "doliva: the clock offset file is not written: %s\n", why.c_str());
                m_refusalSaid = true;
            }
            return Win32ErrorFromErrno(error);
        }
    }
    const DWORD error = WriteLine(m_fd, line);
    if (error != ERROR_SUCCESS) {
        // The next set opens the file afresh.
        close(m_fd);
        m_fd = -1;
    }
    return error;
}

DWORD SimulatedClock::Set(const UtcInstant& utc) {
    std::lock_guard lock(m_mutex);
    // Whole microseconds on both sides, so that each line adds up: set = real + offset.
    const UtcInstant real = TruncateToMicroseconds(Base());
    // With a base of 12:00:00 and a wanted time of 12:00:02.75 the offset becomes 2750000, and the
    // clock runs on from there with the base.
    return SetOffsetLocked(real, MicrosecondsBetween(TruncateToMicroseconds(utc), real));
}

DWORD SimulatedClock::Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) {
    std::lock_guard lock(m_mutex);
    // The offset this clock has been reading with, as a real clock adds to the time it keeps (a line from
    // outside not yet seen is overruled by this one, the last).
    const std::int64_t stepUs = FloorDiv(offsetNanoseconds + 500, 1000);
    const UtcInstant real = TruncateToMicroseconds(Base());
    const DWORD error = SetOffsetLocked(real, m_offsetUs + stepUs);
    if (error == ERROR_SUCCESS && setTo) {
        *setTo = AddMicroseconds(real, m_offsetUs);
    }
    return error;
}

// The line is written before the offset changes, so a failed write leaves the clock reading as
// before. The caller holds m_mutex and passes a base time in whole microseconds, so the line's
// three values agree.
DWORD SimulatedClock::SetOffsetLocked(const UtcInstant& real, std::int64_t offset) {
    if (!m_file.empty()) {
        const std::string line = FormatOffsetLine(real, AddMicroseconds(real, offset), offset);
        if (const DWORD error = AppendToFile(line); error != ERROR_SUCCESS) {
            return error;
        }
        // Not the file's size: a line another process appended meanwhile must still be seen as new (its
        // offset is then overruled by this one, the last).
        m_knownSize = std::max<std::int64_t>(m_knownSize, 0) + static_cast<std::int64_t>(line.size());
    }
    m_offsetUs = offset;
    return ERROR_SUCCESS;
}

std::int64_t SimulatedClock::OffsetMicroseconds() const {
    std::lock_guard lock(m_mutex);
    return m_offsetUs;
}

// The last line with a readable offset wins. A malformed line leaves the earlier result standing,
// and text with none gives 0.
std::int64_t SimulatedClock::LastOffsetInText(const std::string& text) {
    static constexpr char kKey[] = "offset=";
    std::int64_t result = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        if (const std::size_t key = line.rfind(kKey); key != std::string_view::npos) {
            std::int64_t value = 0;
            // sizeof counts the terminating zero, hence the -1: parsing starts right after the
            // equals sign. "offset=+2.750000" yields 2750000.
            if (ParseOffsetValue(line.data() + key + sizeof kKey - 1, line.data() + line.size(), &value)) {
                result = value;
            }
        }
        lineStart = lineEnd + 1;
    }
    return result;
}

std::string SimulatedClock::FormatOffsetLine(const UtcInstant& real, const UtcInstant& set,
                                             std::int64_t offsetMicroseconds) {
    std::string line = "real=";
    AppendIsoUtc(line, TruncateToMicroseconds(real));
    line += " set=";
    AppendIsoUtc(line, TruncateToMicroseconds(set));
    // Negating as unsigned is defined even for the lowest 64-bit value. The sign is printed apart
    // from the digits because -250000 has zero whole seconds, yet must come out as -0.250000.
    const std::uint64_t magnitude = offsetMicroseconds < 0
                                        ? 0 - static_cast<std::uint64_t>(offsetMicroseconds)
                                        : static_cast<std::uint64_t>(offsetMicroseconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, " offset=%c%" PRIu64 ".%06u\n", offsetMicroseconds < 0 ? '-' : '+',
                  magnitude / 1000000, static_cast<unsigned>(magnitude % 1000000));
    line += buf;
    return line;
}

ManualClock::ManualClock(UtcInstant start) : m_now(start) {}

UtcInstant ManualClock::Now() {
    std::lock_guard lock(m_mutex);
    return m_now;
}

DWORD ManualClock::Set(const UtcInstant& utc) {
    std::lock_guard lock(m_mutex);
    // A planned failure returns before anything changes: neither the time nor the list of sets is
    // touched.
    if (m_failWith != ERROR_SUCCESS) {
        return m_failWith;
    }
    m_sets.push_back(utc);
    m_now = utc;
    return ERROR_SUCCESS;
}

DWORD ManualClock::Step(std::int64_t offsetNanoseconds, UtcInstant* setTo) {
    std::lock_guard lock(m_mutex);
    if (m_failWith != ERROR_SUCCESS) {
        return m_failWith;
    }
    m_now = AddNanoseconds(m_now, offsetNanoseconds);
    // The resulting instant is recorded, not the offset, so Sets lists steps and direct sets in
    // the same form.
    m_sets.push_back(m_now);
    if (setTo) {
        *setTo = m_now;
    }
    return ERROR_SUCCESS;
}

std::int64_t ManualClock::RawMonotonicNs() {
    std::lock_guard lock(m_mutex);
    return m_rawNs;
}

// Moves UTC and the raw reading together, as passing time does; Set and Step move UTC alone.
void ManualClock::Advance(std::int64_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_now = AddMilliseconds(m_now, milliseconds);
    m_rawNs += milliseconds * 1'000'000;
}

void ManualClock::AdvanceNanoseconds(std::int64_t nanoseconds) {
    std::lock_guard lock(m_mutex);
    m_now = AddNanoseconds(m_now, nanoseconds);
    m_rawNs += nanoseconds;
}

// The code applies to each later Set and Step until ERROR_SUCCESS is given, which lets them
// through again.
void ManualClock::FailSetsWith(DWORD code) {
    std::lock_guard lock(m_mutex);
    m_failWith = code;
}

std::vector<UtcInstant> ManualClock::Sets() const {
    std::lock_guard lock(m_mutex);
    return m_sets;
}

// Chooses from the environment afresh and replaces whatever clock and UTC source are installed,
// unlike GetSystemClock, which keeps them.
std::shared_ptr<SystemClock> InitializeSystemClock() {
    std::shared_ptr<SystemClock> clock = ClockFromEnvironment();
    InstallSystemClock(clock);
    return clock;
}

void InstallSystemClock(std::shared_ptr<SystemClock> clock) {
    std::lock_guard lock(g_clockMutex);
    // The source must be made before the move below empties the parameter. A null clock clears
    // both, and the next GetSystemClock then chooses from the environment again.
    SetCurrentUtcSource(clock ? SourceOf(clock) : UtcSource());
    g_clock = std::move(clock);
}

std::shared_ptr<SystemClock> GetSystemClock() {
    std::lock_guard lock(g_clockMutex);
    // The clock is created on first use under the lock, so threads arriving together share one.
    if (!g_clock) {
        g_clock = ClockFromEnvironment();
        // A source that someone installed on purpose (a test's fixed clock) stays.
        if (!GetCurrentUtcSource()) {
            SetCurrentUtcSource(SourceOf(g_clock));
        }
    }
    return g_clock;
}

// Answers null when no clock is installed yet, and does not create one.
std::shared_ptr<SystemClock> PeekSystemClock() {
    std::lock_guard lock(g_clockMutex);
    return g_clock;
}
