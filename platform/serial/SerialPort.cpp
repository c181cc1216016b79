#include "platform/serial/SerialPort.h"

#include "platform/kernel/Scheduling.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Threads.h"
#include "platform/kernel/Ticks.h"
#include "platform/kernel/WaitDriver.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace doliva::serial {

namespace {

constexpr std::size_t kMinInputCapacity = 16 * 1024;
constexpr std::int64_t kMs = 1'000'000;
// Input that keeps coming is gathered some characters' time at a time, as a USB adapter's latency timer
// gathers it, rather than read piece by piece as the device hands it over (the kernel keeps it meanwhile,
// and stamps what matters). It is reported (EV_RXCHAR) once a look finds the line quiet, at a line end that
// ends what was read (the event character read with the LF after it, or a look two characters after an
// event character that came last), and at the first look after a while of unbroken input: a receive thread
// then wakes about once per burst of messages, and the port a few times. A CR event character inside binary
// data, followed by anything but a LF, ends no line: it is flagged (EV_RXFLAG) with the rest.
constexpr std::int64_t kGatherCharacters = 64;
constexpr std::int64_t kEventCharacterLag = 2;
constexpr std::int64_t kMinGatherNs = 1 * 1'000'000;
constexpr std::int64_t kMaxGatherNs = 70 * 1'000'000;
constexpr std::int64_t kArrivalHoldNs = 80 * 1'000'000;
// While data is gathered, a connection that carries the modem lines is read at once from this long before a
// line that rose whole seconds ago is due to rise again until as long after (a 1PPS edge then keeps its own
// arrival instead of that of the data behind it); between those moments, as every other port, not before
// the gathering ends, so that a line busy with data wakes the port no more often.
constexpr std::int64_t kRiseDueMarginNs = 20 * 1'000'000;
constexpr std::int64_t kSecondNs = 1'000'000'000;
// After such a connection brought a 1PPS rise on time (a whole number of seconds after the one before, read
// apart from other bytes), it is not read again for this long: the pulse's fall and the receiver's first
// bytes after it, which come within it on the usual receivers (pulses of 100 or 200 ms), are then read in
// one look instead of each waking the port and the receive thread. Their stamps are the arrival of what the
// look reads (what they are marked with), the rise kept its own.
constexpr std::int64_t kAfterRiseQuietNs = 250 * 1'000'000;
// A receiver sends about the same bytes at about the same moments each second, so the quiet lasts longer
// when the second before's bytes came later: as long after the rise as its last bytes came after the rise
// before, and kBurstEndMarginNs more. One look then reads the second's data whole, where each gathering
// would wake the port and, at a line end, the receive thread. Never beyond kMaxAfterRiseQuietNs, well
// before the next rise is due: a byte that came late once holds back one second's data only.
constexpr std::int64_t kBurstEndMarginNs = 20 * 1'000'000;
constexpr std::int64_t kMaxAfterRiseQuietNs = 700 * 1'000'000;
// Output held for DSR or CTS is looked at this often; so is a write waiting for its bytes to leave.
constexpr std::int64_t kHoldRecheckNs = 1 * kMs;
constexpr std::int64_t kDrainRecheckNs = 2 * kMs;
// A waiter that drove the engine and left (to handle what ended its wait) has this long to wait again before
// the engine thread takes the device back: it comes back within microseconds in the usual loop, and the
// engine thread then never wakes.
constexpr std::int64_t kHandBackNs = 3 * kMs;
std::atomic<std::int64_t> g_handBackNs{kHandBackNs}; // longer for a test (SetWaiterHandBackForTests)
// A waiter's state word in its wait (see WaitDriver.h): new, standing (counted in standingWaiters_) or
// driving.
constexpr int kNew = 0;
constexpr int kStanding = 1;
constexpr int kDriving = 2;
// A total time-out this long counts as none (it cannot pass in any run).
constexpr std::uint64_t kForeverMs = std::uint64_t{1} << 40;

std::int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void Earliest(std::int64_t* next, std::int64_t when) {
    if (*next < 0 || when < *next) {
        *next = when;
    }
}

// Nanoseconds (a span, or a point on the monotonic clock) as a timespec.
timespec TimespecOfNs(std::int64_t ns) {
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// An eventfd's or a timerfd's count, read to empty it.
void DrainFd(int fd) {
    std::uint64_t value = 0;
    while (read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

bool ValidDcb(const DCB& dcb) {
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
        dcb.StopBits > TWOSTOPBITS) {
        return false;
    }
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar) {
        return false;
    }
    return true;
}

} // namespace

void SetWaiterHandBackForTests(std::optional<std::int64_t> ns) {
    g_handBackNs = ns.value_or(kHandBackNs);
}

std::thread StartQuietThread(std::function<void()> body) {
    (void)SchedulingStaysOrdinary(); // read here, where no environment change can run beside it
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
}

struct SerialPort::Request {
    enum class Kind { Read, Write, Wait };
    enum class ReadMode { Immediate, FirstBytes, Full };

    Kind kind = Kind::Read;
    LPOVERLAPPED overlapped = nullptr;
    DWORD tid = 0;
    std::uint8_t* in = nullptr;
    const std::uint8_t* out = nullptr;
    DWORD size = 0;
    DWORD done = 0;
    DWORD* events = nullptr;
    DWORD eventValue = 0;

    ReadMode mode = ReadMode::Full;
    std::int64_t deadline = -1; // monotonic ns
    std::int64_t intervalNs = 0;
    std::int64_t lastByte = 0;
    bool draining = false;
};

// The port as another thread reaches it through a shared object: calls stop reaching the port once it is
// disarmed, and disarming waits for a call in progress.
class SerialPort::Link {
public:
    explicit Link(SerialPort* port) : port_(port) {}

    template <class Call>
    void With(Call call) {
        std::lock_guard lock(mutex_);
        if (port_ != nullptr) {
            call(*port_);
        }
    }
    void Disarm() {
        std::lock_guard lock(mutex_);
        port_ = nullptr;
    }

private:
    std::mutex mutex_;
    SerialPort* port_;
};

// The port as its devices see it.
class SerialPort::Events final : public PortEvents {
public:
    explicit Events(SerialPort* port) : link_(port) {}

    void OnModemSample(const ModemSample& sample) override {
        link_.With([&](SerialPort& port) { port.ModemSampleArrived(sample); });
    }
    void OnModemRebase(const ModemSample& sample) override {
        link_.With([&](SerialPort& port) { port.ModemRebase(sample); });
    }
    void WakeEngine() override {
        link_.With([](SerialPort& port) { port.Wake(); });
    }
    void Disarm() { link_.Disarm(); }

private:
    Link link_;
};

// The port as a thread waiting on its requests' events sees it (see WaitDriver.h).
class SerialPort::Driver final : public WaitDriver {
public:
    explicit Driver(SerialPort* port) : link_(port) {}

    bool Prepare(std::vector<pollfd>& fds, std::int64_t* deadlineNs, int& state) override {
        bool driving = false;
        link_.With([&](SerialPort& port) { driving = port.DrivePrepare(fds, deadlineNs, state); });
        return driving;
    }
    void Polled(const pollfd* fds, std::size_t count, int& state) override {
        link_.With([&](SerialPort& port) { port.DrivePolled(fds, count, state); });
    }
    void WaitEnded(int& state) override {
        link_.With([&](SerialPort& port) { port.DriveEnded(state); });
    }
    void Disarm() { link_.Disarm(); }

private:
    Link link_;
};

SerialPort::SerialPort(std::unique_ptr<SerialDevice> device, bool overlapped)
    : device_(std::move(device)), overlapped_(overlapped), events_(std::make_shared<Events>(this)),
      inCapacity_(kMinInputCapacity), openedNs_(NowNs()) {}

SerialPort::~SerialPort() {
    Shutdown();
}

DWORD SerialPort::Start() {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    parkFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    handFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (wakeFd_ < 0 || parkFd_ < 0 || handFd_ < 0) {
        const int error = errno;
        for (int* fd : {&wakeFd_, &parkFd_, &handFd_}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
        return Win32ErrorFromErrno(error);
    }
    driver_ = std::make_shared<Driver>(this);
    // Waits on the port itself (requests without an event) drive it too.
    SetWaitDriver(driver_);
    {
        std::lock_guard lock(mutex_);
        dcb_ = device_->InitialState();
        dcb_.DCBlength = sizeof(DCB);
        modemLines_ = device_->SupportsModemLines();
        ModemSample sample;
        if (modemLines_ && device_->SampleModem(&sample)) {
            modem_.Rebase(sample);
        }
    }
    device_->Attach(events_);
    engine_ = StartQuietThread([this] {
        pthread_setname_np(pthread_self(), "port service");
        // It hands the receive thread the bytes and the modem-line changes with their stamps: the best
        // scheduling the process may give (real time when it may), as the receive thread has.
        RaiseThreadScheduling(0);
        EngineLoop();
    });
    return 0;
}

void SerialPort::HandleClosed(bool lastHandle) {
    if (lastHandle) {
        Shutdown();
    }
}

void SerialPort::Shutdown() {
    Completions done;
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        closed_ = true;
        stopping_ = true;
        AbortAllLocked(ERROR_OPERATION_ABORTED, done);
    }
    Fire(done);
    events_->Disarm();
    device_->Detach();
    if (engine_.joinable()) {
        Wake();
        eventfd_write(parkFd_, 1);
        {
            // A waiter driving the engine lets the descriptors go before they are closed.
            std::unique_lock lock(mutex_);
            driverLeft_.wait(lock, [this] { return poller_ != Poller::Waiter; });
        }
        driver_->Disarm();
        engine_.join();
    }
    {
        std::lock_guard lock(mutex_);
        device_->Close();
    }
    for (int* fd : {&wakeFd_, &parkFd_, &handFd_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

void SerialPort::Wake() {
    if (wakeFd_ < 0) {
        return;
    }
    wakeAsked_ = true;
    eventfd_write(wakeFd_, 1);
    // Nobody polls while a waiter that left is away: the engine thread takes over at once, unless the caller
    // is that waiter (it polls again as soon as it waits).
    if (poller_ == Poller::Nobody && driverTid_ != GetCurrentThreadId()) {
        eventfd_write(parkFd_, 1);
    }
}

void SerialPort::Fire(Completions& done) {
    for (Completion& c : done) {
        if (c.events != nullptr) {
            *c.events = c.eventValue;
        }
        io_detail::CompleteOverlapped(*this, c.overlapped, c.error, c.bytes);
    }
    done.clear();
}

void SerialPort::FinishLocked(std::unique_ptr<Request> request, DWORD error, Completions& done) {
    done.push_back(
        Completion{request->overlapped, error, request->done, request->events, request->eventValue});
}

void SerialPort::AbortAllLocked(DWORD error, Completions& done) {
    for (auto& read : reads_) {
        FinishLocked(std::move(read), error, done);
    }
    reads_.clear();
    for (auto& write : writes_) {
        FinishLocked(std::move(write), error, done);
    }
    writes_.clear();
    if (wait_) {
        wait_->eventValue = 0;
        FinishLocked(std::move(wait_), error, done);
    }
}

void SerialPort::GoneLocked(Completions& done) {
    if (!gone_) {
        gone_ = true;
        AbortAllLocked(ERROR_ACCESS_DENIED, done);
    }
}

void SerialPort::RaiseLocked(DWORD events, Completions& done) {
    events &= mask_;
    if (events == 0) {
        return;
    }
    if (wait_) {
        wait_->eventValue = events;
        FinishLocked(std::move(wait_), 0, done);
    } else {
        history_ |= events;
    }
}

// ---- requests

BOOL SerialPort::Issue(std::unique_ptr<Request> request, LPOVERLAPPED overlapped, LPDWORD transferred) {
    const bool async = overlapped_;
    if (async && overlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    OVERLAPPED local{};
    HANDLE event = nullptr;
    if (!async) {
        event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event == nullptr) {
            return FALSE;
        }
        local.hEvent = event;
        overlapped = &local;
    }
    request->overlapped = overlapped;
    request->tid = GetCurrentThreadId();
    if (overlapped->hEvent != nullptr && driver_) {
        // Its waiter may drive the engine while it waits.
        if (std::shared_ptr<KernelObject> event = LookupKernelObject(overlapped->hEvent)) {
            event->SetWaitDriver(driver_);
        }
    }

    Completions done;
    DWORD error = 0;
    Submit submitted;
    {
        std::lock_guard lock(mutex_);
        submitted = SubmitLocked(request, done, &error);
    }
    Fire(done);

    if (submitted == Submit::Failed) {
        if (event != nullptr) {
            CloseHandle(event);
        }
        SetLastError(error);
        return FALSE;
    }
    if (submitted == Submit::Pending) {
        if (async) {
            if (transferred != nullptr) {
                *transferred = 0;
            }
            SetLastError(ERROR_IO_PENDING);
            return FALSE;
        }
        DWORD ignored = 0;
        while (!io_detail::OverlappedDone(local, &error, &ignored)) {
            WaitForSingleObject(event, INFINITE);
        }
    }
    DWORD bytes = 0;
    io_detail::OverlappedDone(*overlapped, &error, &bytes);
    if (event != nullptr) {
        CloseHandle(event);
    }
    if (transferred != nullptr) {
        *transferred = bytes;
    }
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

SerialPort::Submit SerialPort::SubmitLocked(std::unique_ptr<Request>& request, Completions& done,
                                            DWORD* error) {
    if (stopping_) {
        *error = ERROR_OPERATION_ABORTED;
        return Submit::Failed;
    }
    if (gone_) {
        *error = ERROR_ACCESS_DENIED;
        return Submit::Failed;
    }
    const std::int64_t now = NowNs();
    Request& r = *request;
    switch (r.kind) {
    case Request::Kind::Read: {
        const COMMTIMEOUTS& t = timeouts_;
        std::uint64_t totalMs = kForeverMs;
        if (t.ReadIntervalTimeout == MAXDWORD) {
            if (t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0) {
                r.mode = Request::ReadMode::Immediate;
            } else {
                r.mode = Request::ReadMode::FirstBytes;
                const std::uint64_t multiplier =
                    t.ReadTotalTimeoutMultiplier == MAXDWORD ? 0 : t.ReadTotalTimeoutMultiplier;
                if (t.ReadTotalTimeoutConstant != MAXDWORD) {
                    totalMs = multiplier * r.size + t.ReadTotalTimeoutConstant;
                }
            }
        } else {
            r.mode = Request::ReadMode::Full;
            if (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0) {
                totalMs = std::uint64_t{t.ReadTotalTimeoutMultiplier} * r.size + t.ReadTotalTimeoutConstant;
            }
            r.intervalNs = static_cast<std::int64_t>(t.ReadIntervalTimeout) * kMs;
        }
        if (totalMs < kForeverMs) {
            r.deadline = now + static_cast<std::int64_t>(totalMs) * kMs;
        }
        io_detail::BeginOverlapped(*this, r.overlapped);
        std::int64_t next = -1;
        if (reads_.empty() && ServiceReadLocked(r, now, &next)) {
            FinishLocked(std::move(request), 0, done);
            if (input_.empty() && device_->InputPending()) {
                Wake();
            }
            return Submit::Done;
        }
        reads_.push_back(std::move(request));
        Wake();
        return Submit::Pending;
    }
    case Request::Kind::Write: {
        const COMMTIMEOUTS& t = timeouts_;
        if (t.WriteTotalTimeoutMultiplier != 0 || t.WriteTotalTimeoutConstant != 0) {
            const std::uint64_t totalMs =
                std::uint64_t{t.WriteTotalTimeoutMultiplier} * r.size + t.WriteTotalTimeoutConstant;
            if (totalMs < kForeverMs) {
                r.deadline = now + static_cast<std::int64_t>(totalMs) * kMs;
            }
        }
        io_detail::BeginOverlapped(*this, r.overlapped);
        if (r.size == 0) {
            FinishLocked(std::move(request), 0, done);
            return Submit::Done;
        }
        writes_.push_back(std::move(request));
        Wake();
        return Submit::Pending;
    }
    case Request::Kind::Wait:
        if (wait_ || mask_ == 0) {
            *error = ERROR_INVALID_PARAMETER;
            return Submit::Failed;
        }
        io_detail::BeginOverlapped(*this, r.overlapped);
        if (history_ == 0 && !arrival_.unreported) {
            history_ = std::exchange(heldModemEvents_, 0) & mask_;
        }
        if (history_ != 0) {
            r.eventValue = history_;
            history_ = 0;
            FinishLocked(std::move(request), 0, done);
            return Submit::Done;
        }
        wait_ = std::move(request);
        return Submit::Pending;
    }
    *error = ERROR_INVALID_PARAMETER;
    return Submit::Failed;
}

BOOL SerialPort::Read(LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    auto request = std::make_unique<Request>();
    request->kind = Request::Kind::Read;
    request->in = static_cast<std::uint8_t*>(buffer);
    request->size = bytesToRead;
    return Issue(std::move(request), overlapped, bytesRead);
}

BOOL SerialPort::Write(LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    auto request = std::make_unique<Request>();
    request->kind = Request::Kind::Write;
    request->out = static_cast<const std::uint8_t*>(buffer);
    request->size = bytesToWrite;
    return Issue(std::move(request), overlapped, bytesWritten);
}

BOOL SerialPort::WaitEvent(DWORD* events, LPOVERLAPPED overlapped) {
    auto request = std::make_unique<Request>();
    request->kind = Request::Kind::Wait;
    request->events = events;
    return Issue(std::move(request), overlapped, nullptr);
}

std::size_t SerialPort::Cancel(DWORD tid, LPOVERLAPPED overlapped) {
    Completions done;
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        auto matches = [&](const Request& r) {
            return (tid == 0 || r.tid == tid) && (overlapped == nullptr || r.overlapped == overlapped);
        };
        for (auto* queue : {&reads_, &writes_}) {
            for (auto it = queue->begin(); it != queue->end();) {
                if (matches(**it)) {
                    FinishLocked(std::move(*it), ERROR_OPERATION_ABORTED, done);
                    it = queue->erase(it);
                    ++count;
                } else {
                    ++it;
                }
            }
        }
        if (wait_ && matches(*wait_)) {
            wait_->eventValue = 0;
            FinishLocked(std::move(wait_), ERROR_OPERATION_ABORTED, done);
            ++count;
        }
    }
    Fire(done);
    Wake();
    return count;
}

BOOL SerialPort::Flush() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (gone_) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
            if (writes_.empty() && device_->OutQueue() == 0) {
                return TRUE;
            }
        }
        Sleep(2);
    }
}

// ---- the engine

bool SerialPort::ServiceReadLocked(Request& r, std::int64_t now, std::int64_t* next) {
    const std::size_t take = std::min<std::size_t>(r.size - r.done, input_.size());
    if (take > 0) {
        std::copy_n(input_.begin(), take, r.in + r.done);
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(take));
        taken_ += take;
        r.done += static_cast<DWORD>(take);
        r.lastByte = now;
    }
    if (r.done == r.size) {
        return true;
    }
    if (r.mode == Request::ReadMode::Immediate || (r.mode == Request::ReadMode::FirstBytes && r.done > 0)) {
        return true;
    }
    if (r.deadline >= 0) {
        if (now >= r.deadline) {
            return true;
        }
        Earliest(next, r.deadline);
    }
    if (r.intervalNs > 0 && r.done > 0) {
        if (now - r.lastByte >= r.intervalNs) {
            return true;
        }
        Earliest(next, r.lastByte + r.intervalNs);
    }
    return false;
}

bool SerialPort::WriteHeldLocked(bool* ctsHold, bool* dsrHold) {
    *ctsHold = false;
    *dsrHold = false;
    if (device_->OutputSuspended()) {
        return true;
    }
    const bool needDsr = dcb_.fOutxDsrFlow && modemLines_;
    const bool needCts = dcb_.fOutxCtsFlow && modemLines_ && device_->NeedsLayerCtsFlow();
    if (!needDsr && !needCts) {
        return false;
    }
    DWORD levels = modem_.Levels();
    ModemSample sample;
    if (device_->SampleModem(&sample)) {
        levels = sample.levels;
    }
    *dsrHold = needDsr && (levels & MS_DSR_ON) == 0;
    *ctsHold = needCts && (levels & MS_CTS_ON) == 0;
    return *dsrHold || *ctsHold;
}

bool SerialPort::ServiceWriteLocked(Request& w, std::int64_t now, std::int64_t* next, Completions& done) {
    if (!w.draining) {
        bool ctsHold = false;
        bool dsrHold = false;
        if (WriteHeldLocked(&ctsHold, &dsrHold)) {
            Earliest(next, now + kHoldRecheckNs);
        } else {
            while (w.done < w.size) {
                DWORD error = 0;
                const long n = device_->Write(w.out + w.done, w.size - w.done, &error);
                if (n < 0) {
                    GoneLocked(done); // ends `w` too
                    return false;
                }
                if (n == 0) {
                    writeBlocked_ = true;
                    break;
                }
                w.done += static_cast<DWORD>(n);
            }
            w.draining = w.done == w.size;
        }
    }
    std::size_t queued = 0;
    if (w.draining) {
        queued = device_->OutQueue();
        if (queued == 0) {
            return true;
        }
        Earliest(next, now + kDrainRecheckNs);
    }
    if (w.deadline >= 0) {
        if (now >= w.deadline) {
            // What has not left the device by now is not sent at all: the caller writes the rest again.
            queued = device_->OutQueue();
            if (queued > 0) {
                device_->Purge(false, true);
            }
            w.done -= static_cast<DWORD>(std::min<std::size_t>(queued, w.done));
            return true;
        }
        Earliest(next, w.deadline);
    }
    return false;
}

std::int64_t SerialPort::CharacterNs() const {
    // Start bit, data bits, parity and stop bits.
    const std::int64_t bits =
        1 + dcb_.ByteSize + (dcb_.fParity ? 1 : 0) + (dcb_.StopBits == TWOSTOPBITS ? 2 : 1);
    return bits * 1'000'000'000 / std::max<std::int64_t>(dcb_.BaudRate, 1);
}

void SerialPort::NoteBurstLocked(std::size_t n, std::int64_t arrivalNs, std::int64_t beforeNs,
                                 ULONGLONG bytesBefore) {
    if (n == 0) {
        return;
    }
    const std::int64_t quietSince = beforeNs != 0 ? beforeNs : openedNs_;
    // The bytes read together came one after another on the line, the last at the arrival.
    const std::int64_t firstNs =
        std::max(quietSince, arrivalNs - static_cast<std::int64_t>(n - 1) * CharacterNs());
    const std::int64_t quietNs =
        std::max(kInputBurstQuietCounts * 100, kInputBurstQuietCharacters * CharacterNs());
    if (firstNs - quietSince < quietNs ||
        (bursts_[0].counter != 0 && firstNs - bursts_[0].counter * 100 < kInputBurstSpacingCounts * 100)) {
        return;
    }
    std::copy_backward(bursts_, bursts_ + kInputBurstsKept - 1, bursts_ + kInputBurstsKept);
    bursts_[0] = InputBurst{bytesBefore, firstNs / 100};
}

std::int64_t SerialPort::GatherNs() const {
    return std::clamp(kGatherCharacters * CharacterNs(), kMinGatherNs, kMaxGatherNs);
}

const ModemLineStamp* SerialPort::LatestRiseLocked() const {
    const ModemEdgeStamp& stamp = modem_.Stamp();
    const ModemLineStamp* last = nullptr;
    for (const ModemLineStamp* line : {&stamp.dcd, &stamp.cts, &stamp.dsr}) {
        if (line->rises > 0 && (!last || line->lastRiseCounter > last->lastRiseCounter)) {
            last = line;
        }
    }
    return last;
}

bool SerialPort::RiseDueLocked(std::int64_t now, std::int64_t* next) const {
    const ModemLineStamp* last = LatestRiseLocked();
    if (!last) {
        return false;
    }
    // A rise stamped with the bytes read after it may have come as long before as data is gathered.
    const std::int64_t early = last->lastRiseStampShared ? kMaxGatherNs + kRiseDueMarginNs : kRiseDueMarginNs;
    const std::int64_t lastRiseNs = last->lastRiseCounter * 100; // the counter counts 100 ns
    if (now - lastRiseNs < kSecondNs - early) {
        // That rise has been read: the next is due a second after it.
        *next = lastRiseNs + kSecondNs - early;
        return false;
    }
    const std::int64_t intoSecond = ((now - lastRiseNs) % kSecondNs + kSecondNs) % kSecondNs;
    if (intoSecond >= kSecondNs - early || intoSecond < kRiseDueMarginNs) {
        return true;
    }
    *next = now + (kSecondNs - early - intoSecond);
    return false;
}

void SerialPort::QuietAfterRiseLocked(std::int64_t previousCounter, std::int64_t counter) {
    if (previousCounter == 0 || !device_->ModemChangesInInput() || gatherUntil_ != 0 || arrival_.unreported) {
        return;
    }
    const std::int64_t gapNs = (counter - previousCounter) * 100; // the counter counts 100 ns
    const std::int64_t seconds = (gapNs + kSecondNs / 2) / kSecondNs;
    if (seconds < 1 || std::abs(gapNs - seconds * kSecondNs) > kRiseDueMarginNs) {
        return; // not a 1PPS line, or not on time
    }
    gatherUntil_ = NowNs() + kAfterRiseQuietNs;
    const std::int64_t previousRiseNs = previousCounter * 100;
    const std::int64_t riseNs = counter * 100;
    if (seconds == 1 && lastDataNs_ > previousRiseNs && lastDataNs_ < riseNs) {
        const std::int64_t burstEnd = lastDataNs_ - previousRiseNs + kBurstEndMarginNs;
        gatherUntil_ = std::max(gatherUntil_, riseNs + std::min(burstEnd, kMaxAfterRiseQuietNs));
    }
}

void SerialPort::NoteArrivalLocked(const std::uint8_t* data, std::size_t n) {
    const std::int64_t now = NowNs();
    const auto evtChar = static_cast<std::uint8_t>(dcb_.EvtChar);
    const std::uint8_t* const end = data + n;
    const bool eventChar = std::find(data, end, evtChar) != end;
    if (!arrival_.unreported) {
        arrival_ = Arrival{};
        arrival_.unreported = true;
        arrival_.reportBy = now + kArrivalHoldNs;
    }
    // When the line ends: now (the LF after a CR is here), soon (the event character came last, its LF may
    // follow), or not in what was read (0). Only the end of what was read counts: bytes behind a line end are
    // the next line on its way (or that CR was binary data), whose end (or the hold) reports both with one
    // wake-up of the reader instead of one each.
    const std::int64_t soon = now + std::min(kEventCharacterLag * CharacterNs(), GatherNs());
    const bool crBefore = std::exchange(arrival_.crLast, false);
    if (n > 0) {
        std::int64_t lineEndLook = 0;
        if (data[n - 1] == evtChar) {
            lineEndLook = soon;
            arrival_.crLast = evtChar == '\r';
        } else if (evtChar == '\r' && data[n - 1] == '\n' && (n >= 2 ? data[n - 2] == '\r' : crBefore)) {
            lineEndLook = now;
        }
        arrival_.eventLookAt = lineEndLook;
    }
    if (gatherUntil_ != 0) {
        // Read while gathering: the gather keeps its end, which then goes on as it would have.
        gatheredMeanwhile_ = true;
    } else {
        gatherUntil_ = now + GatherNs();
    }
    arrival_.eventChar = arrival_.eventChar || eventChar;
    if (arrival_.eventLookAt != 0) {
        gatherUntil_ = std::min(gatherUntil_, arrival_.eventLookAt);
    }
}

DeviceInput& SerialPort::FreshInputLocked() {
    read_.data.clear();
    read_.modem.clear();
    read_.dataArrivalCounter = 0;
    read_.errors = 0;
    read_.gone = false;
    read_.why.clear();
    return read_;
}

DeviceInput& SerialPort::ReadDeviceLocked(short revents, bool roomForData) {
    DeviceInput& in = FreshInputLocked();
    device_->ReadInput(in, revents, roomForData);
    ++deviceReads_;
    return in;
}

void SerialPort::GatherLocked(Completions& done) {
    const std::int64_t now = NowNs();
    DeviceInput& in = ReadDeviceLocked(POLLIN, input_.empty());
    gatherUntil_ = 0;
    const bool cameMeanwhile = gatheredMeanwhile_;
    gatheredMeanwhile_ = false;
    const bool quiet = in.data.empty() && !cameMeanwhile;
    TakeInputLocked(in, done);
    if (cameMeanwhile && gatherUntil_ == 0) {
        gatherUntil_ = now + GatherNs();
    }
    if (arrival_.unreported && (quiet || (arrival_.eventLookAt != 0 && now >= arrival_.eventLookAt))) {
        arrival_.reportBy = now;
    }
}

void SerialPort::ReportArrivalLocked(std::int64_t now, std::int64_t* next, Completions& done) {
    if (!arrival_.unreported) {
        return;
    }
    if (now < arrival_.reportBy) {
        // While input is gathered, the gathering's next look reports it if it is due by then: no wake-up
        // of its own.
        if (gatherUntil_ == 0) {
            Earliest(next, arrival_.reportBy);
        }
        return;
    }
    const bool taken = wait_ != nullptr;
    RaiseLocked(arrival_.eventChar ? EV_RXCHAR | EV_RXFLAG : EV_RXCHAR, done);
    if (taken) {
        // The report's taker finds the held changes on its next wait, at once.
        RaiseLocked(std::exchange(heldModemEvents_, 0), done);
    }
    // Otherwise they stay held apart from the report, for the wait after the one that takes it (a waiter
    // given both would take the changes and leave the bytes unread).
    arrival_ = Arrival{};
}

std::int64_t SerialPort::ServiceLocked(Completions& done) {
    const std::int64_t now = NowNs();
    std::int64_t next = -1;
    ReportArrivalLocked(now, &next, done);
    while (!reads_.empty() && ServiceReadLocked(*reads_.front(), now, &next)) {
        std::unique_ptr<Request> read = std::move(reads_.front());
        reads_.pop_front();
        FinishLocked(std::move(read), 0, done);
    }
    while (!gone_ && !writes_.empty()) {
        Request& head = *writes_.front();
        if (!ServiceWriteLocked(head, now, &next, done)) {
            break;
        }
        std::unique_ptr<Request> write = std::move(writes_.front());
        writes_.pop_front();
        FinishLocked(std::move(write), 0, done);
        if (writes_.empty() && device_->OutQueue() == 0) {
            RaiseLocked(EV_TXEMPTY, done);
        }
    }
    if (!gone_ && input_.empty() && device_->InputPending()) {
        next = now;
    }
    return next;
}

void SerialPort::TakeInputLocked(DeviceInput& in, Completions& done) {
    const ULONGLONG receivedBefore = received_;
    const std::int64_t lastDataBeforeNs = lastDataNs_;
    if (!in.data.empty()) {
        const std::size_t room = inCapacity_ > input_.size() ? inCapacity_ - input_.size() : 0;
        const std::size_t n = std::min(room, in.data.size());
        if (n < in.data.size()) {
            in.errors |= CE_RXOVER;
        }
        input_.insert(input_.end(), in.data.begin(), in.data.begin() + static_cast<std::ptrdiff_t>(n));
        received_ += n;
        NoteArrivalLocked(in.data.data(), n);
        lastDataNs_ = in.dataArrivalCounter != 0 ? in.dataArrivalCounter * 100 : NowNs();
        NoteBurstLocked(n, lastDataNs_, lastDataBeforeNs, receivedBefore);
    }
    for (const ModemSample& sample : in.modem) {
        const ModemLineStamp* before = LatestRiseLocked();
        const std::int64_t riseBefore = before ? before->lastRiseCounter : 0;
        // Bytes dropped for want of room were never received, wherever the sample stood among them.
        const ULONGLONG dataBefore =
            sample.dataBefore < 0 ? in.data.size() : static_cast<ULONGLONG>(sample.dataBefore);
        // The last byte before the sample came with it when this read brought any before it.
        const std::int64_t lastDataNs = dataBefore > 0 ? lastDataNs_ : lastDataBeforeNs;
        const DWORD events =
            modem_.Apply(sample, std::min(received_, receivedBefore + dataBefore), lastDataNs / 100);
        const ModemLineStamp* rise = LatestRiseLocked();
        const bool rose = rise && rise->lastRiseCounter != riseBefore;
        if (!rose && arrival_.unreported && device_->ModemChangesInInput()) {
            // A fall read with input that is held for its report goes with that report: its waiter, woken
            // once, takes both. Its stamp keeps when it came.
            heldModemEvents_ |= events;
        } else {
            RaiseLocked(std::exchange(heldModemEvents_, 0) | events, done);
        }
        if (rose && !sample.stampShared) {
            QuietAfterRiseLocked(riseBefore, rise->lastRiseCounter);
        }
    }
    if (in.errors != 0) {
        errors_ |= in.errors;
        DWORD events = 0;
        if (in.errors & (CE_FRAME | CE_OVERRUN | CE_RXPARITY | CE_RXOVER)) {
            events |= EV_ERR;
        }
        if (in.errors & CE_BREAK) {
            events |= EV_BREAK;
        }
        RaiseLocked(events, done);
    }
    if (in.gone) {
        if (!gone_) {
            goneWhy_ = in.why;
        }
        GoneLocked(done);
    }
}

void SerialPort::TurnLocked(Completions& done, TurnPoll& poll) {
    if (!gone_ && input_.empty() && device_->InputPending()) {
        TakeInputLocked(ReadDeviceLocked(0, true), done);
    }
    if (!gone_ && gatherUntil_ != 0 && NowNs() >= gatherUntil_) {
        GatherLocked(done);
    }
    std::int64_t checkDue = -1;
    if (!gone_) {
        DeviceInput& in = FreshInputLocked();
        checkDue = device_->Check(in, NowNs());
        TakeInputLocked(in, done);
    }
    writeBlocked_ = false;
    std::int64_t next = gone_ ? -1 : ServiceLocked(done);
    if (!gone_ && checkDue >= 0) {
        Earliest(&next, checkDue);
    }
    poll.fds[0] = pollfd{wakeFd_, POLLIN, 0};
    poll.count = 1;
    if (!gone_ && device_->PollFd() >= 0) {
        short events = device_->PollEvents(writeBlocked_);
        if (gatherUntil_ != 0) {
            std::int64_t riseDue = -1;
            if (!device_->ModemChangesInInput() || !RiseDueLocked(NowNs(), &riseDue)) {
                events = static_cast<short>(events & ~POLLIN);
                if (riseDue >= 0) {
                    Earliest(&next, riseDue);
                }
            }
            Earliest(&next, gatherUntil_);
        }
        poll.fds[1] = pollfd{device_->PollFd(), events, 0};
        poll.count = 2;
    }
    poll.next = next;
    poll.roomForData = input_.empty();
}

void SerialPort::PolledLocked(const TurnPoll& poll, const short* revents, Completions& done) {
    if (revents[0] != 0) {
        wakeAsked_ = false;
        DrainFd(wakeFd_);
    }
    if (poll.count == 2 && revents[1] != 0 && !gone_ && !stopping_) {
        TakeInputLocked(ReadDeviceLocked(revents[1], poll.roomForData && input_.empty()), done);
    }
}

void SerialPort::EngineLoop() {
    Completions done;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (poller_ != Poller::Engine) {
            // Standing by while a waiter drives the engine, or until the hand-back timer says none came back.
            lock.unlock();
            Fire(done);
            pollfd park[2] = {{parkFd_, POLLIN, 0}, {handFd_, POLLIN, 0}};
            const int n = ppoll(park, 2, nullptr, nullptr);
            lock.lock();
            if (n > 0 && park[0].revents != 0) {
                DrainFd(parkFd_);
            }
            if (n > 0 && park[1].revents != 0) {
                DrainFd(handFd_);
                handArmed_ = false;
            }
            if (n > 0 && poller_ == Poller::Nobody) {
                poller_ = Poller::Engine;
                SetHandBackTimer(-1);
            }
            continue;
        }
        TurnPoll poll;
        TurnLocked(done, poll);
        if (!done.empty() && standingWaiters_ > 0) {
            // The requests ended wake waiters that come back to wait, and drive then.
            poller_ = Poller::Nobody;
            HandBackLocked(poll.next);
            continue;
        }
        lock.unlock();
        Fire(done);

        timespec timeout{};
        const timespec* timeoutPtr = nullptr;
        if (poll.next >= 0) {
            timeout = TimespecOfNs(std::max<std::int64_t>(0, poll.next - NowNs()));
            timeoutPtr = &timeout;
        }
        const int n = ppoll(poll.fds, poll.count, timeoutPtr, nullptr);

        lock.lock();
        const short revents[2] = {n > 0 ? poll.fds[0].revents : short{0},
                                  n > 0 && poll.count == 2 ? poll.fds[1].revents : short{0}};
        PolledLocked(poll, revents, done);
    }
    lock.unlock();
    Fire(done);
}

// ---- a waiter driving the engine

void SerialPort::SetHandBackTimer(std::int64_t when) {
    if (when < 0 && !handArmed_) {
        return;
    }
    itimerspec due{};
    if (when >= 0) {
        due.it_value = TimespecOfNs(std::max<std::int64_t>(when, 1)); // zero would disarm it
    }
    timerfd_settime(handFd_, TFD_TIMER_ABSTIME, &due, nullptr);
    handArmed_ = when >= 0;
}

void SerialPort::HandBackLocked(std::int64_t when) {
    driverLeft_.notify_all();
    if (stopping_) {
        eventfd_write(parkFd_, 1);
        return;
    }
    const std::int64_t now = NowNs();
    std::int64_t at = now + g_handBackNs.load();
    if (when >= 0) {
        at = std::min(at, when);
    }
    // Read after poller_ became Nobody: a wake that saw another poller is seen here.
    if (wakeAsked_) {
        at = now;
    }
    SetHandBackTimer(at);
}

bool SerialPort::DrivePrepare(std::vector<pollfd>& fds, std::int64_t* deadlineNs, int& state) {
    Completions done;
    {
        std::lock_guard lock(mutex_);
        const DWORD me = GetCurrentThreadId();
        const bool mine = poller_ == Poller::Waiter && driverTid_ == me;
        if (state == kDriving && !mine) {
            state = kNew;
        }
        if (stopping_ || gone_) {
            if (mine) {
                state = kNew;
                poller_ = Poller::Nobody;
                HandBackLocked(NowNs());
            }
            return false;
        }
        if (!mine) {
            if (poller_ != Poller::Nobody) {
                if (state == kNew) {
                    state = kStanding;
                    ++standingWaiters_;
                }
                return false;
            }
            if (state == kStanding) {
                --standingWaiters_;
            }
            state = kDriving;
            poller_ = Poller::Waiter;
            driverTid_ = me;
            SetHandBackTimer(-1);
        }
        TurnLocked(done, driverPoll_);
        fds.insert(fds.end(), driverPoll_.fds, driverPoll_.fds + driverPoll_.count);
        *deadlineNs = driverPoll_.next;
    }
    Fire(done);
    return true;
}

void SerialPort::DrivePolled(const pollfd* fds, std::size_t count, int& state) {
    if (state != kDriving) {
        return;
    }
    Completions done;
    {
        std::lock_guard lock(mutex_);
        if (poller_ != Poller::Waiter || driverTid_ != GetCurrentThreadId() || count != driverPoll_.count) {
            state = kNew;
            return;
        }
        if (stopping_) {
            state = kNew;
            poller_ = Poller::Nobody;
            HandBackLocked(NowNs());
            return;
        }
        const short revents[2] = {fds[0].revents, count == 2 ? fds[1].revents : short{0}};
        PolledLocked(driverPoll_, revents, done);
    }
    Fire(done);
}

void SerialPort::DriveEnded(int& state) {
    std::lock_guard lock(mutex_);
    if (state == kStanding) {
        --standingWaiters_;
    } else if (state == kDriving && poller_ == Poller::Waiter && driverTid_ == GetCurrentThreadId()) {
        poller_ = Poller::Nobody;
        HandBackLocked(driverPoll_.next);
    }
    state = kNew;
}

void SerialPort::ModemSampleArrived(const ModemSample& sample) {
    Completions done;
    bool writesWaiting = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || gone_) {
            return;
        }
        RaiseLocked(modem_.Apply(sample, received_, lastDataNs_ / 100), done);
        writesWaiting = !writes_.empty();
    }
    Fire(done);
    if (writesWaiting) {
        Wake();
    }
}

void SerialPort::ModemRebase(const ModemSample& sample) {
    std::lock_guard lock(mutex_);
    modem_.Rebase(sample);
}

// ---- the comm calls

BOOL SerialPort::GetState(DCB* dcb) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *dcb = dcb_;
    dcb->DCBlength = sizeof(DCB);
    return TRUE;
}

BOOL SerialPort::SetState(const DCB& dcb) {
    if (!ValidDcb(dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard lock(mutex_);
        if (gone_) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (const DWORD error = device_->Configure(dcb); error != 0) {
            SetLastError(error);
            return FALSE;
        }
        dcb_ = dcb;
        dcb_.DCBlength = sizeof(DCB);
    }
    Wake(); // held output may go now
    return TRUE;
}

BOOL SerialPort::GetTimeouts(COMMTIMEOUTS* timeouts) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *timeouts = timeouts_;
    return TRUE;
}

BOOL SerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    timeouts_ = timeouts;
    return TRUE;
}

BOOL SerialPort::Setup(DWORD inQueue, DWORD) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    inCapacity_ = std::max<std::size_t>(kMinInputCapacity, inQueue);
    return TRUE;
}

BOOL SerialPort::Purge(DWORD flags) {
    if ((flags & ~DWORD{PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR}) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Completions done;
    {
        std::lock_guard lock(mutex_);
        if (gone_) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (flags & PURGE_TXABORT) {
            for (auto& write : writes_) {
                FinishLocked(std::move(write), ERROR_OPERATION_ABORTED, done);
            }
            writes_.clear();
        }
        if (flags & PURGE_RXABORT) {
            for (auto& read : reads_) {
                FinishLocked(std::move(read), ERROR_OPERATION_ABORTED, done);
            }
            reads_.clear();
        }
        if (flags & PURGE_RXCLEAR) {
            taken_ += input_.size();
            input_.clear();
        }
        if (flags & (PURGE_TXCLEAR | PURGE_RXCLEAR)) {
            device_->Purge((flags & PURGE_RXCLEAR) != 0, (flags & PURGE_TXCLEAR) != 0);
        }
    }
    Fire(done);
    Wake();
    return TRUE;
}

BOOL SerialPort::ClearError(DWORD* errors, COMSTAT* status) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (errors != nullptr) {
        *errors = errors_;
    }
    errors_ = 0;
    if (status != nullptr) {
        *status = COMSTAT{};
        status->cbInQue = static_cast<DWORD>(input_.size() + device_->InQueue());
        std::size_t out = device_->OutQueue();
        for (const auto& write : writes_) {
            out += write->size - write->done;
        }
        status->cbOutQue = static_cast<DWORD>(out);
        if (!writes_.empty()) {
            bool ctsHold = false;
            bool dsrHold = false;
            WriteHeldLocked(&ctsHold, &dsrHold);
            status->fCtsHold = ctsHold;
            status->fDsrHold = dsrHold;
        }
        status->fXoffHold = device_->OutputSuspended();
    }
    return TRUE;
}

BOOL SerialPort::Escape(DWORD function) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD error = 0;
    switch (function) {
    case SETDTR:
    case CLRDTR:
        error = device_->SetDtr(function == SETDTR);
        break;
    case SETRTS:
    case CLRRTS:
        error = device_->SetRts(function == SETRTS);
        break;
    case SETBREAK:
    case CLRBREAK:
        error = device_->SetBreak(function == SETBREAK);
        break;
    case SETXOFF:
    case SETXON:
        error = device_->SetOutputStopped(function == SETXOFF);
        break;
    case RESETDEV:
        break;
    default:
        error = ERROR_INVALID_PARAMETER;
        break;
    }
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL SerialPort::ModemStatus(DWORD* status) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ModemSample sample;
    if (modemLines_ && device_->SampleModem(&sample)) {
        *status = sample.levels & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
    } else {
        *status = 0;
    }
    return TRUE;
}

BOOL SerialPort::SetMask(DWORD mask) {
    std::lock_guard order(maskMutex_);
    Completions done;
    {
        std::lock_guard lock(mutex_);
        if (gone_) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (wait_) {
            wait_->eventValue = 0;
            FinishLocked(std::move(wait_), 0, done);
        }
        history_ = 0;
        heldModemEvents_ = 0;
        mask_ = mask;
    }
    Fire(done);
    device_->SetModemInterest(mask & (EV_CTS | EV_DSR | EV_RLSD | EV_RING));
    return TRUE;
}

BOOL SerialPort::GetMask(DWORD* mask) {
    std::lock_guard lock(mutex_);
    if (gone_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *mask = mask_;
    return TRUE;
}

BOOL SerialPort::EventStamp(ModemEdgeStamp* stamp) {
    std::lock_guard lock(mutex_);
    *stamp = modem_.Stamp();
    stamp->bytesTaken = taken_;
    std::copy(bursts_, bursts_ + kInputBurstsKept, stamp->bursts);
    return TRUE;
}

std::string SerialPort::LossReason() {
    std::lock_guard lock(mutex_);
    return gone_ ? goneWhy_ : std::string();
}

ULONGLONG SerialPort::DeviceReads() {
    std::lock_guard lock(mutex_);
    return deviceReads_;
}

BOOL SerialPort::SupportsModemLines() {
    std::lock_guard lock(mutex_);
    if (!modemLines_) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

} // namespace doliva::serial
