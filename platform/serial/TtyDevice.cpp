// The kernel's termios2 interface clashes with the C library's <termios.h>; this file uses only the former.
#include "platform/serial/TtyDevice.h"

#include "platform/base/TrustedFolder.h"
#include "platform/kernel/Scheduling.h"
#include "platform/serial/SerialPort.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace doliva::serial {

namespace {

// The kernel's "ioctl not handled by this driver" code, which may leak out of some USB serial drivers.
constexpr int kENOIOCTLCMD = 515;

// Pairs a bit rate as a plain number with the kernel's Bxxx code for it.
struct RateCode {
    DWORD rate;
    unsigned code;
};

// Searched in both directions: CodeForRate goes from rate to code, RateOf from code to rate.
constexpr std::array<RateCode, 30> kRates{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

// 9600 gives B9600; 250000 is not in the table and gives BOTHER, which makes the kernel take the
// rate from c_ispeed and c_ospeed. TtyModesForDcb therefore fills in both speeds whatever this
// answers.
unsigned CodeForRate(DWORD rate) {
    for (const RateCode& r : kRates) {
        if (r.rate == rate) {
            return r.code;
        }
    }
    return BOTHER;
}

// The reverse of CodeForRate. With BOTHER, or a code the table lacks, the number in c_ospeed is
// the answer.
DWORD RateOf(const termios2& t) {
    const unsigned code = t.c_cflag & CBAUD;
    if (code == BOTHER) {
        return t.c_ospeed;
    }
    for (const RateCode& r : kRates) {
        if (r.code == code) {
            return r.rate;
        }
    }
    return t.c_ospeed;
}

// Repeats the call when a signal interrupts it. WatchLoop must not use this for TIOCMIWAIT, since
// there the interruption is what ends the wait.
int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}

// For requests such as TCFLSH and TCXONC, whose argument is the number itself and not a pointer to
// it.
int IoctlValue(int fd, unsigned long request, long value) {
    int r;
    do {
        r = ioctl(fd, request, value);
    } while (r < 0 && errno == EINTR);
    return r;
}

// Sorts open failures into two Win32 answers: the port is not there, or it is there but busy or
// forbidden. Other errors take the general mapping.
DWORD OpenError(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
    case EIO:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
        return ERROR_ACCESS_DENIED;
    default:
        return Win32ErrorFromErrno(err);
    }
}

// Turns TIOCMGET's bits into the MS_ flags of the comm API, where carrier detect goes by the name
// RLSD.
DWORD LevelsFromBits(int bits) {
    DWORD levels = 0;
    if (bits & TIOCM_CTS) {
        levels |= MS_CTS_ON;
    }
    if (bits & TIOCM_DSR) {
        levels |= MS_DSR_ON;
    }
    if (bits & TIOCM_RNG) {
        levels |= MS_RING_ON;
    }
    if (bits & TIOCM_CD) {
        levels |= MS_RLSD_ON;
    }
    return levels;
}

// Guards g_calls. OpenTtyDevice copies the calls into the device it makes, so a change reaches
// only devices opened later.
std::mutex g_callsMutex;
TtyModemCalls g_calls;

// Empty, because the delivery alone interrupts the blocked ioctl. Ignoring the signal would not
// interrupt it, and the default action would end the process.
void NoOpHandler(int) {}

// Must run before the first signal is sent to a watcher; the handler holds for the whole process,
// so once is enough.
void InstallStopHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = &NoOpHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the watcher's ioctl must return EINTR
        sigaction(WatcherStopSignal(), &action, nullptr);
    });
}

// A kernel terminal as a SerialDevice. It owns the descriptor and, once modem-line events are
// asked for, a watcher thread that reports line changes to the attached port. The calling threads
// and the watcher share their state under watchMutex_; input, output and settings go straight to
// the descriptor.
class TtyDevice final : public SerialDevice {
public:
    // Takes over `fd`; `original` is what Close puts back. One trial sample decides for the
    // device's lifetime whether it has modem lines.
    TtyDevice(int fd, const termios2& original, TtyModemCalls calls)
        : fd_(fd), original_(original), calls_(std::move(calls)) {
        ModemSample probe;
        modemLines_ = Sample(&probe);
        serial_icounter_struct counts{};
        // The error counts at the start are the baseline, so that errors from before the open are
        // not reported by NewLineErrors.
        countsKnown_ = Ioctl(fd_, TIOCGICOUNT, &counts) == 0;
        if (countsKnown_) {
            lastErrorCounts_ = counts;
        }
    }

    // The watcher uses fd_ without a lock, so it must have ended before the descriptor is closed.
    ~TtyDevice() override {
        Detach();
        Close();
    }

    // Only a weak reference is kept: the device does not keep its port alive, and Report drops
    // samples once the port is gone.
    void Attach(std::weak_ptr<PortEvents> port) override {
        std::lock_guard lock(watchMutex_);
        port_ = std::move(port);
    }

    // Ends the watcher and waits for it, for good: detached_ keeps SetModemInterest from starting
    // another. A second call finds no joinable thread and returns.
    void Detach() override {
        std::unique_lock lock(watchMutex_);
        detached_ = true;
        stop_ = true;
        watchCv_.notify_all();
        if (!watcher_.joinable()) {
            return;
        }
        // The signal can land just before the watcher enters TIOCMIWAIT, so it is sent until the watcher has
        // gone.
        while (!exited_) {
            pthread_kill(watcher_.native_handle(), WatcherStopSignal());
            // The wait gives up watchMutex_ for up to 2 ms, which the watcher needs in order to
            // set exited_.
            watchCv_.wait_for(lock, std::chrono::milliseconds(2));
        }
        lock.unlock();
        watcher_.join();
    }

    // May be called again, as fd_ is -1 after the first time. The settings and the exclusive mark
    // need the open descriptor, so they are undone before close, which also gives up the flock.
    void Close() override {
        if (fd_ < 0) {
            return;
        }
        Ioctl(fd_, TCSETS2, &original_);
        Ioctl(fd_, TIOCNXCL, nullptr);
        close(fd_);
        fd_ = -1;
    }

    int PollFd() const override { return fd_; }
    // POLLOUT is asked for only while a write is held up; a device with room for output would
    // otherwise end every poll at once.
    short PollEvents(bool writeBlocked) const override {
        return static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0));
    }

    // Takes what the kernel has gathered, then notes a lost device and new line errors. The errors
    // are looked up even when `revents` is 0.
    void ReadInput(DeviceInput& in, short revents, bool) override {
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            std::uint8_t buffer[4096];
            // At most 16 rounds of 4096 bytes, 65536 in all, so that a steady stream cannot hold
            // the caller here. What is left makes the next poll return at once.
            for (int round = 0; round < 16; ++round) {
                const ssize_t n = read(fd_, buffer, sizeof buffer);
                if (n > 0) {
                    in.data.insert(in.data.end(), buffer, buffer + n);
                    // Less than a full buffer is taken to mean that the queue is empty, which
                    // saves a further read.
                    if (static_cast<std::size_t>(n) < sizeof buffer) {
                        break;
                    }
                    continue;
                }
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                // A result of 0 does not count as a lost device: with VMIN and VTIME both 0, a
                // read answers 0 when there is simply no input.
                if (n < 0 && errno != EAGAIN) {
                    in.gone = true;
                }
                break;
            }
        }
        // Judged after the reading, so that bytes that came before a hang-up are still handed
        // over.
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            in.gone = true;
        }
        in.errors |= NewLineErrors();
    }

    // Answers how many bytes the kernel took, which may be fewer than `size`; 0 when its queue is
    // full, so the caller has to try again once POLLOUT comes; -1 with `error` set on any other
    // failure.
    long Write(const std::uint8_t* data, std::size_t size, DWORD* error) override {
        for (;;) {
            const ssize_t n = write(fd_, data, size);
            if (n >= 0) {
                return static_cast<long>(n);
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                return 0;
            }
            *error = ERROR_ACCESS_DENIED;
            return -1;
        }
    }

    // Bytes written but not yet sent, as the kernel counts them. A failed query counts as 0.
    std::size_t OutQueue() override {
        int queued = 0;
        return Ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 ? static_cast<std::size_t>(queued) : 0;
    }

    // Bytes still waiting in the kernel; those that ReadInput has handed over are not among them.
    std::size_t InQueue() override {
        int queued = 0;
        return Ioctl(fd_, FIONREAD, &queued) == 0 && queued > 0 ? static_cast<std::size_t>(queued) : 0;
    }

    // Throws away what the kernel holds, unread or unsent. With neither flag set nothing happens.
    void Purge(bool input, bool output) override {
        if (input && output) {
            IoctlValue(fd_, TCFLSH, TCIOFLUSH);
        } else if (input) {
            IoctlValue(fd_, TCFLSH, TCIFLUSH);
        } else if (output) {
            IoctlValue(fd_, TCFLSH, TCOFLUSH);
        }
    }

    // Describes the terminal's present settings as a DCB, or those from before the open when they
    // cannot be read. The flow-control limits and the DTR mode have no counterpart in termios and
    // get fixed values.
    DCB InitialState() override {
        termios2 t{};
        if (Ioctl(fd_, TCGETS2, &t) != 0) {
            t = original_;
        }
        DCB dcb{};
        dcb.DCBlength = sizeof(DCB);
        dcb.BaudRate = RateOf(t);
        dcb.fBinary = 1;
        switch (t.c_cflag & CSIZE) {
        case CS5:
            dcb.ByteSize = 5;
            break;
        case CS6:
            dcb.ByteSize = 6;
            break;
        case CS7:
            dcb.ByteSize = 7;
            break;
        default:
            dcb.ByteSize = 8;
            break;
        }
        if (t.c_cflag & PARENB) {
            // CMSPAR makes the parity bit constant, and PARODD then picks its value: set for mark,
            // clear for space. Without CMSPAR the same flag picks odd or even.
            if (t.c_cflag & CMSPAR) {
                dcb.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
            } else {
                dcb.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
            }
        }
        dcb.fParity = (t.c_iflag & INPCK) != 0;
        dcb.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
        // termios has one flag for both directions, so it shows up in the DCB as CTS output flow
        // and as RTS handshake.
        const bool crtscts = (t.c_cflag & CRTSCTS) != 0;
        dcb.fOutxCtsFlow = crtscts;
        dcb.fRtsControl = crtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fOutX = (t.c_iflag & IXON) != 0;
        dcb.fInX = (t.c_iflag & IXOFF) != 0;
        dcb.fTXContinueOnXoff = 1;
        dcb.XonChar = static_cast<char>(t.c_cc[VSTART]);
        dcb.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
        dcb.XonLim = 2048;
        dcb.XoffLim = 512;
        return dcb;
    }

    // Starts from the present settings, so that flags TtyModesForDcb does not handle are kept. DTR
    // and RTS are touched only after the kernel has taken the new settings; a failure before that
    // leaves them as they were.
    DWORD Configure(const DCB& dcb) override {
        termios2 t{};
        if (Ioctl(fd_, TCGETS2, &t) != 0) {
            return Win32ErrorFromErrno(errno);
        }
        const TtyModes modes = TtyModesForDcb(dcb, t.c_cflag);
        t.c_cflag = modes.cflag;
        t.c_iflag = modes.iflag;
        // No output translation, and below no echo, line editing or signal characters: bytes pass
        // unchanged in both directions.
        t.c_oflag = 0;
        t.c_lflag = 0;
        t.c_ispeed = modes.ispeed;
        t.c_ospeed = modes.ospeed;
        t.c_cc[VSTART] = modes.startChar;
        t.c_cc[VSTOP] = modes.stopChar;
        // Makes a read return at once with whatever is there, even nothing; ReadInput counts on
        // this.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        const bool crtscts = (modes.cflag & CRTSCTS) != 0;
        if (Ioctl(fd_, TCSETS2, &t) != 0) {
            return Win32ErrorFromErrno(errno);
        }
        // The lines are set apart from termios; a pty has none, which is no failure.
        SetLine(TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE);
        // Under CRTSCTS the driver moves RTS itself, and a level set here would interfere with the
        // handshake.
        if (!crtscts) {
            SetLine(TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE);
        }
        return 0;
    }

    DWORD SetDtr(bool on) override { return SetLine(TIOCM_DTR, on); }
    DWORD SetRts(bool on) override { return SetLine(TIOCM_RTS, on); }

    // The break lasts until it is switched off by a second call. A device that does not know the
    // request (ENOTTY, EINVAL) counts as success, as in SetLine.
    DWORD SetBreak(bool on) override {
        if (Ioctl(fd_, on ? TIOCSBRK : TIOCCBRK, nullptr) != 0 && errno != ENOTTY && errno != EINVAL) {
            return Win32ErrorFromErrno(errno);
        }
        return 0;
    }

    // Holds back or resumes the sending of queued output; what is queued stays queued. Unlike
    // SetBreak, it reports every failure.
    DWORD SetOutputStopped(bool stopped) override {
        if (IoctlValue(fd_, TCXONC, stopped ? TCOOFF : TCOON) != 0) {
            return Win32ErrorFromErrno(errno);
        }
        return 0;
    }

    bool SupportsModemLines() const override { return modemLines_; }

    bool SampleModem(ModemSample* sample) override { return Sample(sample); }

    // Tells the watcher which lines to watch, starting it the first time one is wanted, and
    // returns once it has taken them over. With no lines wanted the thread stays and sleeps on
    // watchCv_.
    void SetModemInterest(DWORD eventBits) override {
        if (!modemLines_) {
            return;
        }
        int lines = 0;
        if (eventBits & EV_RLSD) {
            lines |= TIOCM_CD;
        }
        if (eventBits & EV_CTS) {
            lines |= TIOCM_CTS;
        }
        if (eventBits & EV_DSR) {
            lines |= TIOCM_DSR;
        }
        if (eventBits & EV_RING) {
            lines |= TIOCM_RNG;
        }
        std::unique_lock lock(watchMutex_);
        // After Detach, or once the watcher has ended because the device failed, no new watcher is
        // started.
        if (detached_ || exited_ || (lines == interest_ && (lines == 0 || watcher_.joinable()))) {
            return; // nothing to change: a mask set again as it was leaves the watcher alone
        }
        interest_ = lines;
        // Numbers this change. The watcher copies the number to acknowledged_ when it has taken
        // the lines over, which the loop below waits for.
        const unsigned generation = ++requested_;
        if (!watcher_.joinable()) {
            if (lines == 0) {
                return;
            }
            // Before the thread exists, because a stop signal without a handler would end the
            // process.
            InstallStopHandler();
            watcher_ = StartQuietThread([this] {
                pthread_setname_np(pthread_self(), "modem watch");
                // It stamps the 1PPS edges: the best scheduling the process may give (real time when it
                // may), so that a busy machine does not make the stamps late.
                RaiseThreadScheduling(0);
                WatchLoop();
            });
        }
        watchCv_.notify_all();
        // Wake a TIOCMIWAIT on the old lines, until the watcher has taken the new ones (and its reference
        // levels): from then on every change is reported.
        for (int round = 0; round < 500 && acknowledged_ < generation && !exited_; ++round) {
            pthread_kill(watcher_.native_handle(), WatcherStopSignal());
            // 500 rounds of at most 2 ms hold the caller for about a second at worst. The wait
            // also frees watchMutex_, without which the watcher could not acknowledge.
            watchCv_.wait_for(lock, std::chrono::milliseconds(2));
        }
    }

private:
    // Reads the levels and, where the driver keeps them, the change counts. Only a failure to read
    // the levels makes it false; missing counts just leave haveCounts false. A `sample` call given
    // by a test replaces all of it.
    bool Sample(ModemSample* sample) {
        if (calls_.sample) {
            return calls_.sample(fd_, sample);
        }
        const int fd = fd_;
        int bits = 0;
        if (Ioctl(fd, TIOCMGET, &bits) != 0) {
            return false;
        }
        sample->levels = LevelsFromBits(bits);
        serial_icounter_struct counts{};
        sample->haveCounts = Ioctl(fd, TIOCGICOUNT, &counts) == 0;
        if (sample->haveCounts) {
            sample->counts[kLineDcd] = static_cast<std::uint32_t>(counts.dcd);
            sample->counts[kLineCts] = static_cast<std::uint32_t>(counts.cts);
            sample->counts[kLineDsr] = static_cast<std::uint32_t>(counts.dsr);
            sample->counts[kLineRing] = static_cast<std::uint32_t>(counts.rng);
        }
        return true;
    }

    // TIOCMBIS and TIOCMBIC change only the line given and leave the others alone. A terminal
    // without modem lines answers ENOTTY or EINVAL, which is taken as success.
    DWORD SetLine(int line, bool on) {
        if (Ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && errno != ENOTTY && errno != EINVAL) {
            return Win32ErrorFromErrno(errno);
        }
        return 0;
    }

    // Compares the driver's error counts with those of the last look. Each kind that moved gives
    // its flag once, however many errors there were: frame going from 3 to 5 gives a single
    // CE_FRAME. Testing for difference rather than growth also copes with a count that wraps.
    DWORD NewLineErrors() {
        if (!countsKnown_) {
            return 0;
        }
        serial_icounter_struct now{};
        if (Ioctl(fd_, TIOCGICOUNT, &now) != 0) {
            return 0;
        }
        DWORD errors = 0;
        if (now.frame != lastErrorCounts_.frame) {
            errors |= CE_FRAME;
        }
        if (now.overrun != lastErrorCounts_.overrun) {
            errors |= CE_OVERRUN;
        }
        if (now.parity != lastErrorCounts_.parity) {
            errors |= CE_RXPARITY;
        }
        if (now.brk != lastErrorCounts_.brk) {
            errors |= CE_BREAK;
        }
        if (now.buf_overrun != lastErrorCounts_.buf_overrun) {
            errors |= CE_RXOVER;
        }
        lastErrorCounts_ = now;
        return errors;
    }

    // The port is called without watchMutex_, so that locks it takes there cannot form a cycle
    // with that mutex. The shared pointer keeps the port alive during the call.
    void Report(const ModemSample& sample, bool rebase) {
        std::shared_ptr<PortEvents> port;
        {
            std::lock_guard lock(watchMutex_);
            port = port_.lock();
        }
        if (port) {
            if (rebase) {
                port->OnModemRebase(sample);
            } else {
                port->OnModemSample(sample);
            }
        }
    }

    // The watcher's life: sleep until lines are wanted, take reference levels when the lines are
    // new, acknowledge, wait for a change, then sample and report what differs. It ends on stop_
    // or when the device fails.
    void WatchLoop() {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, WatcherStopSignal());
        // StartQuietThread begins with every signal blocked; only the stop signal is let in, as it
        // has to interrupt the wait.
        pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);

        // Turns false for good when the driver cannot do TIOCMIWAIT; from then on the lines are
        // sampled about every millisecond.
        bool useWait = true;
        int watched = 0;
        ModemSample last;
        bool haveLast = false;
        for (;;) {
            int lines = 0;
            unsigned generation = 0;
            {
                std::unique_lock lock(watchMutex_);
                while (!stop_ && interest_ == 0) {
                    haveLast = false; // start afresh once lines are wanted again
                    // Dropping all lines is a change too, and SetModemInterest waits for it to be
                    // acknowledged.
                    acknowledged_ = requested_;
                    watchCv_.notify_all();
                    watchCv_.wait(lock);
                }
                if (stop_) {
                    break;
                }
                lines = interest_;
                generation = requested_;
            }
            // New lines, or the first round after a sleep, need a new reference. It goes to the
            // port as a rebase, not as a change.
            if (lines != watched || !haveLast) {
                // Changes while the lines were not watched are not reported, as the mask did not ask for
                // them.
                ModemSample base;
                if (!Sample(&base)) {
                    break;
                }
                StampModemSample(base);
                Report(base, true);
                last = base;
                haveLast = true;
                watched = lines;
            }
            {
                std::lock_guard lock(watchMutex_);
                // Comes after the reference sample, so that a change following SetModemInterest's
                // return is seen against it. The number copied along with the lines is used, as
                // requested_ may have moved on since; the caller then keeps signalling until the
                // next round.
                acknowledged_ = generation;
                watchCv_.notify_all();
            }
            int result = 0;
            int err = 0;
            if (useWait) {
                // The bare ioctl, since Ioctl would go straight back to waiting after the stop
                // signal.
                result = calls_.wait ? calls_.wait(fd_, lines) : ioctl(fd_, TIOCMIWAIT, lines);
                err = errno;
            } else {
                // 1'000'000 ns is 1 ms, so a change is stamped about that much late at worst on an
                // idle machine, and a stop signal cuts the pause short.
                timespec pause{0, 1'000'000};
                result = nanosleep(&pause, nullptr);
                err = errno;
            }
            ModemSample woke;
            // The time is taken right after the wake-up, before the ioctls of Sample, whose
            // duration would otherwise make the edge look later. It is copied into the real sample
            // below.
            StampModemSample(woke);
            // EINTR goes on to the sampling: a change that came together with the signal is still
            // reported before the loop takes up new lines.
            if (result < 0 && err != EINTR) {
                if (useWait && (err == ENOTTY || err == EINVAL || err == kENOIOCTLCMD || err == EOPNOTSUPP)) {
                    useWait = false;
                    continue;
                }
                break; // the device has gone
            }
            ModemSample sample;
            if (!Sample(&sample)) {
                break;
            }
            sample.stamp = woke.stamp;
            sample.counter = woke.counter;
            // The counts matter as well as the levels: a pulse that rose and fell between two
            // samples leaves the levels equal but moves its count. A wake-up with nothing changed
            // reports nothing.
            if (sample.levels != last.levels || sample.haveCounts != last.haveCounts ||
                sample.counts != last.counts) {
                Report(sample, false);
                last = sample;
            }
        }
        // Every way out of the loop ends here, as Detach and SetModemInterest would otherwise go
        // on signalling and waiting.
        std::lock_guard lock(watchMutex_);
        exited_ = true;
        watchCv_.notify_all();
    }

    // Owned; -1 once closed.
    int fd_;
    // The settings found at the open, restored by Close.
    termios2 original_;
    const TtyModemCalls calls_;
    bool modemLines_ = false;
    bool countsKnown_ = false;
    serial_icounter_struct lastErrorCounts_{};

    // Guards the fields from port_ to exited_, but not fd_ or the error counts.
    std::mutex watchMutex_;
    std::condition_variable watchCv_;
    std::weak_ptr<PortEvents> port_;
    // The wanted lines as TIOCM_ bits, not as the EV_ bits SetModemInterest is given.
    int interest_ = 0;
    // The number of the latest change of interest_; acknowledged_ trails it until the watcher has
    // caught up.
    unsigned requested_ = 0;
    unsigned acknowledged_ = 0;
    bool stop_ = false;
    bool detached_ = false;
    bool exited_ = false;
    std::thread watcher_;
};

} // namespace

// Works out the flags without touching a device. 9600 baud, 7 data bits, even parity and one stop
// bit add CREAD, CLOCAL, B9600, CS7 and PARENB to what is kept of `currentCflag`.
TtyModes TtyModesForDcb(const DCB& dcb, std::uint32_t currentCflag) {
    TtyModes m;
    // Clears each field set below, or old bits would mix with new ones. An empty input-rate field
    // means the same rate as for output, and without HUPCL the last close does not drop the modem
    // lines.
    m.cflag = currentCflag & ~static_cast<std::uint32_t>(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB |
                                                         PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    // CREAD turns the receiver on; CLOCAL keeps the terminal working without a carrier signal.
    m.cflag |= CREAD | CLOCAL | CodeForRate(dcb.BaudRate);
    m.ispeed = dcb.BaudRate;
    m.ospeed = dcb.BaudRate;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // Sizes out of range go to the nearest valid one: 7 picks index 2, CS7, while 4 becomes CS5
    // and 9 becomes CS8.
    m.cflag |= kSizes[std::clamp<int>(dcb.ByteSize, 5, 8) - 5];
    switch (dcb.Parity) {
    case ODDPARITY:
        m.cflag |= PARENB | PARODD;
        break;
    case EVENPARITY:
        m.cflag |= PARENB;
        break;
    case MARKPARITY:
        m.cflag |= PARENB | CMSPAR | PARODD;
        break;
    case SPACEPARITY:
        m.cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // One and a half stop bits also end up here, as termios has only this one flag.
    if (dcb.StopBits != ONESTOPBIT) {
        m.cflag |= CSTOPB;
    }
    // Either half of the handshake turns on both, since CRTSCTS cannot be split by direction.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) {
        m.cflag |= CRTSCTS;
    }
    if (dcb.fParity && dcb.Parity != NOPARITY) {
        m.iflag |= INPCK;
    }
    if (dcb.fOutX) {
        m.iflag |= IXON;
    }
    if (dcb.fInX) {
        m.iflag |= IXOFF;
    }
    m.startChar = static_cast<std::uint8_t>(dcb.XonChar);
    m.stopChar = static_cast<std::uint8_t>(dcb.XoffChar);
    return m;
}

void SetTtyModemCallsForTests(TtyModemCalls calls) {
    std::lock_guard lock(g_callsMutex);
    g_calls = std::move(calls);
}

// A function, because SIGRTMIN is a value the C library settles at run time.
int WatcherStopSignal() {
    return SIGRTMIN + 1;
}

namespace {

// Whether the file opened (O_PATH) is a terminal device: a pseudo-terminal, or a character device of the
// kernel's tty class.
bool IsTerminalDevice(int pathFd) {
    struct stat st {};
    if (fstat(pathFd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        return false;
    }
    // Pseudo-terminal slaves are known by their major numbers alone; other devices are looked up
    // in sysfs.
    const unsigned deviceMajor = major(st.st_rdev);
    constexpr unsigned kFirstPtySlaveMajor = 136;
    constexpr unsigned kLastPtySlaveMajor = 143;
    if (deviceMajor >= kFirstPtySlaveMajor && deviceMajor <= kLastPtySlaveMajor) {
        return true;
    }
    // For device 4:64 this is /sys/dev/char/4:64/subsystem, a link whose last part names the
    // device's class.
    const std::string link =
        "/sys/dev/char/" + std::to_string(deviceMajor) + ":" + std::to_string(minor(st.st_rdev)) + "/subsystem";
    char target[512];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) {
        return false;
    }
    // readlink writes no terminator, hence the byte kept free in the call above.
    target[n] = '\0';
    const char* last = std::strrchr(target, '/');
    return last && std::strcmp(last + 1, "tty") == 0;
}

// The port's device opened for reading and writing without waiting. With more rights than its user's, a
// device named by the caller is opened only when it is a terminal (judged on the file itself, never by its
// path again): opening some other devices does something (a watchdog starts counting).
int OpenPortDevice(const std::string& path, std::string* refusal) {
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting for a carrier.
    constexpr int kFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (!ProcessHasMoreRights()) {
        return open(path.c_str(), kFlags);
    }
    // O_PATH gets hold of the file without opening the device behind it, so its driver does
    // nothing yet.
    const int pathFd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (pathFd < 0) {
        return -1;
    }
    int fd = -1;
    if (IsTerminalDevice(pathFd)) {
        // Opens the very file that was judged, even if the path names another one by now.
        fd = open(("/proc/self/fd/" + std::to_string(pathFd)).c_str(), kFlags);
    } else {
        *refusal = "not a serial device (no terminal, which alone a program with more rights than its user's "
                   "opens)";
        errno = ENOTTY;
    }
    // close may overwrite errno, which the caller reads to explain the failure.
    const int error = errno;
    close(pathFd);
    errno = error;
    return fd;
}

} // namespace

// Opens, checks that it is a terminal, locks, then switches to raw mode, so that a port in use
// elsewhere is left as it was. On failure it answers null with `error` set, and `why`, which may
// be null, gets the reason.
std::unique_ptr<SerialDevice> OpenTtyDevice(const std::string& path, DWORD* error, std::string* why) {
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    std::string refusal;
    const int fd = OpenPortDevice(path, &refusal);
    if (fd < 0 && !refusal.empty()) {
        reason = refusal;
        *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    if (fd < 0) {
        const int err = errno;
        *error = OpenError(err);
        reason = std::strerror(err);
        return nullptr;
    }
    termios2 original{};
    // Serves as the test for a terminal as well: other files fail this request.
    if (Ioctl(fd, TCGETS2, &original) != 0) {
        reason = std::string("not a serial device (") + std::strerror(errno) + ")";
        close(fd);
        *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // One open at a time (a COM port is opened exclusively): flock keeps out this layer's other opens (root
    // included), TIOCEXCL the opens of other programs.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        *error = err == EWOULDBLOCK ? ERROR_ACCESS_DENIED : OpenError(err);
        reason = err == EWOULDBLOCK ? "open already (in this program or another)" : std::strerror(err);
        return nullptr;
    }
    Ioctl(fd, TIOCEXCL, nullptr);
    // The way the port works until Configure is called: rate, character size, parity and flow
    // control stay as found, and only the translation and editing of bytes go. `original` stays
    // unchanged for Close.
    termios2 raw = original;
    raw.c_iflag &= IXON | IXOFF | INPCK;
    raw.c_oflag = 0;
    raw.c_lflag = 0;
    raw.c_cflag |= CREAD | CLOCAL;
    raw.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    Ioctl(fd, TCSETS2, &raw);
    TtyModemCalls calls;
    {
        std::lock_guard lock(g_callsMutex);
        calls = g_calls;
    }
    return std::make_unique<TtyDevice>(fd, original, std::move(calls));
}

} // namespace doliva::serial
