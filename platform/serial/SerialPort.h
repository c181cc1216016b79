// The object behind a serial port handle. It keeps the port's input queue, its pending reads, writes and
// comm-event wait, its settings, time-outs and event mask, and runs one engine thread that moves bytes
// between the queue and the device, ends requests when their condition or time-out is reached and reports
// comm events. Devices differ only in the SerialDevice they bring. A thread that waits on the event of one of
// the port's requests runs the engine's turns itself while it waits (the engine thread stands by meanwhile),
// so that what the device brings wakes that thread alone.
#pragma once

#include "platform/serial/CommApi.h"
#include "platform/serial/IoObject.h"
#include "platform/serial/ModemTracker.h"
#include "platform/serial/SerialDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <vector>

namespace doliva::serial {

class SerialPort final : public IoObject {
public:
    // Takes the opened device; Start must follow once the object is shared.
    SerialPort(std::unique_ptr<SerialDevice> device, bool overlapped);
    ~SerialPort() override;

    // Starts the engine; answers a Win32 error or 0.
    DWORD Start();

    // IoObject
    BOOL Read(LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) override;
    BOOL Write(LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) override;
    std::size_t Cancel(DWORD tid, LPOVERLAPPED overlapped) override;
    BOOL Flush() override;
    DWORD FileType() const override { return FILE_TYPE_CHAR; }
    void HandleClosed(bool lastHandle) override;

    // The comm calls; each answers the Win32 way.
    BOOL GetState(DCB* dcb);
    BOOL SetState(const DCB& dcb);
    BOOL GetTimeouts(COMMTIMEOUTS* timeouts);
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    BOOL Setup(DWORD inQueue, DWORD outQueue);
    BOOL Purge(DWORD flags);
    BOOL ClearError(DWORD* errors, COMSTAT* status);
    BOOL Escape(DWORD function);
    BOOL ModemStatus(DWORD* status);
    BOOL SetMask(DWORD mask);
    BOOL GetMask(DWORD* mask);
    BOOL WaitEvent(DWORD* events, LPOVERLAPPED overlapped);
    BOOL EventStamp(ModemEdgeStamp* stamp);
    BOOL SupportsModemLines();
    // Why the device went away, as the device told it; empty while it is there.
    std::string LossReason();
    // How many times the port has read its device since it opened.
    ULONGLONG DeviceReads();

private:
    struct Request;
    struct Completion {
        LPOVERLAPPED overlapped = nullptr;
        DWORD error = 0;
        DWORD bytes = 0;
        DWORD* events = nullptr;
        DWORD eventValue = 0;
    };
    using Completions = std::vector<Completion>;
    class Link;
    class Events;
    class Driver;
    // What one turn of the engine polls before the next: the wake descriptor and the device's, and when the
    // next turn is due at the latest (monotonic ns; -1 for never).
    struct TurnPoll {
        pollfd fds[2] = {};
        nfds_t count = 0;
        std::int64_t next = -1;
        bool roomForData = false;
    };
    // Who polls the device and the wake descriptor: the engine thread, a waiting thread (driverTid_), or
    // nobody for a moment after a waiter left, while the hand-back timer runs.
    enum class Poller { Engine, Waiter, Nobody };

    enum class Submit { Done, Pending, Failed };

    // Runs a request to its end: at once when it can, else by the engine. Handles the synchronous case.
    BOOL Issue(std::unique_ptr<Request> request, LPOVERLAPPED overlapped, LPDWORD transferred);
    Submit SubmitLocked(std::unique_ptr<Request>& request, Completions& done, DWORD* error);

    void EngineLoop();
    // One turn of the engine up to its poll: reads what is due, ends what can end, and answers what to poll.
    void TurnLocked(Completions& done, TurnPoll& poll);
    // What the poll found (`revents` for poll.fds).
    void PolledLocked(const TurnPoll& poll, const short* revents, Completions& done);
    // A waiter's part (see Driver).
    bool DrivePrepare(std::vector<pollfd>& fds, std::int64_t* deadlineNs, int& state);
    void DrivePolled(const pollfd* fds, std::size_t count, int& state);
    void DriveEnded(int& state);
    // Nobody polls now: the engine thread takes over by `when` (monotonic ns) unless a waiter comes first.
    void HandBackLocked(std::int64_t when);
    void SetHandBackTimer(std::int64_t when);
    // Advances reads and writes; answers the nanoseconds until the engine must look again (-1 for never).
    std::int64_t ServiceLocked(Completions& done);
    bool ServiceReadLocked(Request& read, std::int64_t now, std::int64_t* next);
    bool ServiceWriteLocked(Request& write, std::int64_t now, std::int64_t* next, Completions& done);
    // Reads what the device has gathered (SerialDevice::ReadInput) into the engine's fresh input record, and
    // counts the read.
    DeviceInput& ReadDeviceLocked(short revents, bool roomForData);
    void TakeInputLocked(DeviceInput& in, Completions& done);
    // The engine's one input record, emptied for the next look at the device (its room kept).
    DeviceInput& FreshInputLocked();
    // Input arrived (the `n` bytes at `data`); its EV_RXCHAR is raised by ReportArrivalLocked when due, else
    // `next` learns when it will be.
    void NoteArrivalLocked(const std::uint8_t* data, std::size_t n);
    // One character's time on the line at the current settings, and how long input is gathered.
    std::int64_t CharacterNs() const;
    // Input of `n` bytes that came at `arrivalNs` (its last byte) after the last before it at `beforeNs` (0:
    // none since the open): a burst begins with it when the line lay quiet before its first byte.
    void NoteBurstLocked(std::size_t n, std::int64_t arrivalNs, std::int64_t beforeNs, ULONGLONG bytesBefore);
    std::int64_t GatherNs() const;
    // For a device whose modem-line changes come within the input: whether a line that rose a second (or
    // whole seconds) ago is due to rise again about `now`, so that the input is read as soon as it comes
    // even while data is being gathered; `next` gets the start of the next such moment.
    bool RiseDueLocked(std::int64_t now, std::int64_t* next) const;
    // Of DCD, CTS and DSR, the line that rose last; null before any rose.
    const ModemLineStamp* LatestRiseLocked() const;
    // A rise (its counter, and that of the rise before it) was read on time from a connection that carries
    // the modem lines within its input: the connection is left unread for a while (kAfterRiseQuietNs).
    void QuietAfterRiseLocked(std::int64_t previousCounter, std::int64_t counter);
    // The look at the device when a gathering ends: what came meanwhile, or the line's quiet.
    void GatherLocked(Completions& done);
    void ReportArrivalLocked(std::int64_t now, std::int64_t* next, Completions& done);
    void RaiseLocked(DWORD events, Completions& done);
    void FinishLocked(std::unique_ptr<Request> request, DWORD error, Completions& done);
    void AbortAllLocked(DWORD error, Completions& done);
    void GoneLocked(Completions& done);
    bool WriteHeldLocked(bool* ctsHold, bool* dsrHold);
    void Fire(Completions& done);
    void Wake();
    void Shutdown();

    void ModemSampleArrived(const ModemSample& sample);
    void ModemRebase(const ModemSample& sample);

    std::unique_ptr<SerialDevice> device_;
    const bool overlapped_;
    std::shared_ptr<Events> events_;

    std::mutex mutex_;
    std::mutex maskMutex_; // orders SetCommMask calls, whose interest change runs outside mutex_
    DCB dcb_{};
    COMMTIMEOUTS timeouts_{};
    DWORD mask_ = 0;
    DWORD history_ = 0;
    DWORD errors_ = 0;
    std::size_t inCapacity_;
    std::deque<std::uint8_t> input_;
    // Input bytes put in input_ and taken from it (read or purged) since the port opened: a rise keeps the
    // count received before it, so that a reader can take the bytes before an edge apart from those after.
    ULONGLONG received_ = 0;
    ULONGLONG taken_ = 0;
    DeviceInput read_;
    ULONGLONG deviceReads_ = 0;
    std::deque<std::unique_ptr<Request>> reads_;
    std::deque<std::unique_ptr<Request>> writes_;
    std::unique_ptr<Request> wait_;
    ModemTracker modem_;
    // Input not yet reported by EV_RXCHAR.
    struct Arrival {
        bool unreported = false;
        bool eventChar = false;
        std::int64_t eventLookAt = 0; // monotonic ns; 0: no line end yet
        bool crLast = false;          // the last read ended with a CR event character, its LF may follow
        std::int64_t reportBy = 0;
    };
    Arrival arrival_;
    // Modem-line changes without a rise, read with input not yet reported: raised with its report.
    DWORD heldModemEvents_ = 0;
    // Input is being gathered: the engine looks at the device again then (monotonic ns; 0 when not).
    std::int64_t gatherUntil_ = 0;
    // Input came while gathering (a device whose modem-line changes come within the input is read then).
    bool gatheredMeanwhile_ = false;
    // When the last input came (monotonic ns): the quiet after a 1PPS rise lasts until the data of the second
    // before had all come.
    std::int64_t lastDataNs_ = 0;
    // When the port opened (monotonic ns), and where the last bursts of input began, the newest first.
    std::int64_t openedNs_ = 0;
    InputBurst bursts_[kInputBurstsKept] = {};
    bool modemLines_ = false;
    bool writeBlocked_ = false;
    bool gone_ = false;
    std::string goneWhy_;
    bool stopping_ = false;
    bool closed_ = false;

    int wakeFd_ = -1;
    std::thread engine_;

    std::shared_ptr<Driver> driver_;
    // Written under mutex_; Wake reads them without it.
    std::atomic<Poller> poller_{Poller::Engine};
    std::atomic<DWORD> driverTid_{0}; // the waiter that drives, or the last one that did
    // Set by Wake before it writes wakeFd_, cleared when a turn empties it: a waiter leaving hands the port
    // back at once when a wake came after its last turn.
    std::atomic<bool> wakeAsked_{false};
    // Waits on a request's event that do not drive (another thread polls): the engine thread stands by
    // when it ends requests while there are any, as they come back to drive.
    int standingWaiters_ = 0;
    TurnPoll driverPoll_;
    std::condition_variable driverLeft_;
    // The engine thread stands by on these: parkFd_ (an eventfd) calls it back at once, handFd_ (a timerfd)
    // when no waiter came back in time.
    int parkFd_ = -1;
    int handFd_ = -1;
    bool handArmed_ = false;
};

// Gives a waiter that drove a port and left `ns` to wait again before the port's engine thread takes the
// device back, instead of a few milliseconds (nullopt: the usual again): a test that counts the engine
// thread's wake-ups then sees none that a busy machine made by holding the waiter up.
void SetWaiterHandBackForTests(std::optional<std::int64_t> ns);

// Runs `body` on a new thread with every signal blocked, so that the process's signals (service controls
// and the watcher's stop signal) are never taken by it.
std::thread StartQuietThread(std::function<void()> body);

} // namespace doliva::serial
