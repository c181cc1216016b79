#include "platform/serial/Rfc2217Device.h"

#include "platform/base/CodePage.h"
#include "platform/kernel/PerformanceCounter.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Ticks.h"
#include "platform/serial/HostLookup.h"
#include "platform/serial/Rfc2217Protocol.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace doliva::serial {

namespace {

namespace r = rfc2217;

constexpr int kConnectTimeoutMs = 3000;
// How long an open waits for the server to answer the COM-PORT-OPTION offer, so that the first settings
// reach it before any data.
constexpr int kNegotiationWaitMs = 1000;
// How long an open waits for a first word from a server that has said nothing yet.
constexpr int kAnswerWaitMs = 3000;
// A server that stops (a frozen port server, its process stopped) keeps the connection up, so only a
// question shows it: after this long without a byte it is asked for its line rate, which every RFC 2217
// server answers, and it has stopped answering when nothing comes within as long again.
constexpr std::int64_t kQuietBeforeProbeNs = 3'000'000'000;
constexpr std::int64_t kProbeAnswerNs = 3'000'000'000;
constexpr std::size_t kMaxPendingOutput = 64 * 1024;
// A reading of the machine's clock counts as taken at the counter's reading when the two counter readings
// around it lie no further apart than this (in the counter's 100 ns ticks); so many tries at most.
constexpr LONGLONG kClockPairSpanTicks = 200;
constexpr int kClockPairTries = 8;
// Why an open given up through its cancel event failed.
constexpr char kGivenUp[] = "the open was given up";

std::mutex g_openMutex;
std::set<std::string>& OpenAddresses() {
    static std::set<std::string> open;
    return open;
}

std::int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The clock of the port's engine.
std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

enum class OpenWait { kReady, kTimedOut, kCancelled, kFailed };

// An open's wait: up to `ms` for `events` on the socket, or until the event `cancel` (null: none) is
// signalled, which wins when both are. kFailed leaves the last error set.
OpenWait WaitDuringOpen(int s, short events, int ms, HANDLE cancel) {
    pollfd p{s, events, 0};
    const DWORD handles = cancel != nullptr ? 1 : 0;
    const DWORD waited = WaitForHandlesAndFds(handles, &cancel, 1, &p, FALSE, static_cast<DWORD>(ms));
    if (handles == 1 && waited == WAIT_OBJECT_0) {
        return OpenWait::kCancelled;
    }
    if (waited == WAIT_OBJECT_0 + handles) {
        return OpenWait::kReady;
    }
    return waited == WAIT_TIMEOUT ? OpenWait::kTimedOut : OpenWait::kFailed;
}

std::string LastErrorWords() {
    return Utf16ToUtf8(SystemErrorText(GetLastError()));
}

// A connected socket, or -1 with the reason of the last attempt in `why` (kGivenUp, and no further attempt,
// once `cancel` is signalled).
int ConnectTo(const Rfc2217Address& address, std::string& why, HANDLE cancel) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const HostLookupResult lookup = LookUpHost(address.host, address.port, hints, cancel);
    if (lookup.givenUp) {
        why = kGivenUp;
        return -1;
    }
    if (lookup.error != 0) {
        why = gai_strerror(lookup.error);
        return -1;
    }
    int result = -1;
    for (addrinfo* ai = lookup.list.get(); ai != nullptr && result < 0; ai = ai->ai_next) {
        const int s = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (s < 0) {
            why = std::strerror(errno);
            continue;
        }
        if (connect(s, ai->ai_addr, ai->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                why = std::strerror(errno);
                close(s);
                continue;
            }
            const OpenWait waited = WaitDuringOpen(s, POLLOUT, kConnectTimeoutMs, cancel);
            if (waited == OpenWait::kCancelled) {
                why = kGivenUp;
                close(s);
                break;
            }
            int soError = 0;
            socklen_t len = sizeof soError;
            if (waited != OpenWait::kReady) {
                why = waited == OpenWait::kTimedOut
                          ? "no answer within " + std::to_string(kConnectTimeoutMs / 1000) + " s"
                          : LastErrorWords();
                close(s);
                continue;
            }
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
                why = std::strerror(soError != 0 ? soError : errno);
                close(s);
                continue;
            }
        }
        result = s;
    }
    if (result >= 0) {
        const int one = 1;
        setsockopt(result, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The kernel's arrival time of what is read: a 1PPS notification is stamped when it came, not when
        // this process got round to reading it.
        setsockopt(result, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    }
    return result;
}

// The moment the kernel received what a read returned, as a stamp of the layer's clock and the performance
// counter: now, less the time since the arrival on the machine's clock. A kernel time that does not fit (none
// came, or the machine's clock was stepped in between) leaves the stamp at now.
ModemSample ArrivalStamp(const msghdr& message) {
    ModemSample stamp;
    StampModemSample(stamp);
    for (const cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr;
         c = CMSG_NXTHDR(const_cast<msghdr*>(&message), const_cast<cmsghdr*>(c))) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) {
            continue;
        }
        timespec arrived{};
        std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        // The machine's clock and the counter read together: the counter read after the clock, so that a
        // thread held up between the two makes the stamp late, never early, and the reading taken again
        // then; one that stays apart leaves the stamp an upper bound only.
        timespec now{};
        LARGE_INTEGER before{};
        LARGE_INTEGER after{};
        bool together = false;
        for (int attempt = 0; attempt < kClockPairTries && !together; ++attempt) {
            QueryPerformanceCounter(&before);
            clock_gettime(CLOCK_REALTIME, &now);
            QueryPerformanceCounter(&after);
            together = after.QuadPart - before.QuadPart <= kClockPairSpanTicks;
        }
        // The layer's clock read after the machine's, so that the age taken from the machine's clock can
        // only leave the stamp late.
        stamp.stamp = CurrentUtc();
        stamp.counter = after.QuadPart;
        stamp.stampShared = !together;
        const std::int64_t ageNs = (static_cast<std::int64_t>(now.tv_sec) - arrived.tv_sec) * 1'000'000'000 +
                                   (now.tv_nsec - arrived.tv_nsec);
        if (ageNs < 0 || ageNs > 1'000'000'000) {
            break;
        }
        stamp.counter -= NsToPerformanceCounter(ageNs);
        std::int64_t nanoseconds = stamp.stamp.nanoseconds - ageNs;
        while (nanoseconds < 0) {
            nanoseconds += 1'000'000'000;
            --stamp.stamp.seconds;
        }
        stamp.stamp.nanoseconds = static_cast<std::int32_t>(nanoseconds);
        break;
    }
    return stamp;
}

class Rfc2217Device final : public SerialDevice {
public:
    Rfc2217Device(int socket, std::string key, std::string address)
        : sock_(socket), key_(std::move(key)), address_(std::move(address)) {
        dcb_ = DefaultDcb();
    }

    ~Rfc2217Device() override { Close(); }

    // Sends the offers and waits a moment for the server's answer to COM-PORT-OPTION, so that the first
    // settings reach it before any data. Empty when the port may open, else why it may not: a server that
    // accepts the connection and says nothing is frozen or no server at all, and one that answers without
    // any telnet negotiation speaks another protocol; kGivenUp once `cancel` (null: none) is signalled.
    std::string Negotiate(HANDLE cancel) {
        const std::vector<std::uint8_t> greeting = client_.Greeting();
        out_.insert(out_.end(), greeting.begin(), greeting.end());
        const std::int64_t start = MonotonicMs();
        while (!client_.ComPortAnswered()) {
            Flush();
            // A server that has said something gets the short wait; a silent one the longer.
            const std::int64_t left = start + (heard_ ? kNegotiationWaitMs : kAnswerWaitMs) - MonotonicMs();
            if (left <= 0) {
                break;
            }
            const OpenWait waited =
                WaitDuringOpen(sock_, static_cast<short>(POLLIN | (Pending() > 0 ? POLLOUT : 0)),
                               static_cast<int>(left), cancel);
            if (waited == OpenWait::kCancelled) {
                return kGivenUp;
            }
            if (waited == OpenWait::kFailed) {
                return LastErrorWords();
            }
            if (waited == OpenWait::kReady && !Receive(early_)) {
                return lossWhy_;
            }
        }
        if (!heard_) {
            return "the server accepted the connection but does not answer (nothing within " +
                   std::to_string(kAnswerWaitMs / 1000) + " s)";
        }
        if (!client_.Negotiated()) {
            return "the server does not speak RFC 2217 (it answered without any telnet negotiation)";
        }
        if (client_.ComPortAccepted()) {
            SendMasks();
        }
        Flush();
        return early_.gone ? lossWhy_ : std::string();
    }

    void Attach(std::weak_ptr<PortEvents>) override {}
    void Detach() override {}

    void Close() override {
        if (sock_ < 0) {
            return;
        }
        Flush();
        close(sock_);
        sock_ = -1;
        std::lock_guard lock(g_openMutex);
        OpenAddresses().erase(key_);
    }

    int PollFd() const override { return sock_; }
    short PollEvents(bool) const override {
        return static_cast<short>(POLLIN | (Pending() > 0 ? POLLOUT : 0));
    }

    std::int64_t Check(DeviceInput& in, std::int64_t nowNs) override {
        if (sock_ < 0 || !client_.ComPortAccepted()) {
            return -1; // no question it must answer
        }
        if (probeSentNs_ < 0) {
            if (nowNs - lastHeardNs_ < kQuietBeforeProbeNs) {
                return lastHeardNs_ + kQuietBeforeProbeNs;
            }
            r::Client::AppendBaudrate(out_, 0); // a question: the rate stays as it is
            Flush();
            probeSentNs_ = nowNs;
        }
        if (nowNs - probeSentNs_ < kProbeAnswerNs) {
            return probeSentNs_ + kProbeAnswerNs;
        }
        // The answer may wait unread (this process was held up): it counts.
        if (Receive(in) && probeSentNs_ >= 0) {
            Lose(in, "the server stopped answering for " +
                         std::to_string((kQuietBeforeProbeNs + kProbeAnswerNs) / 1'000'000'000) + " s");
        }
        return in.gone ? -1 : lastHeardNs_ + kQuietBeforeProbeNs;
    }

    bool InputPending() const override {
        return !early_.data.empty() || !early_.modem.empty() || early_.errors != 0 || early_.gone;
    }

    void ReadInput(DeviceInput& in, short revents, bool) override {
        if (InputPending()) {
            const auto dataBefore = static_cast<std::int64_t>(in.data.size());
            in.data.insert(in.data.end(), early_.data.begin(), early_.data.end());
            for (ModemSample sample : early_.modem) {
                if (sample.dataBefore >= 0) {
                    sample.dataBefore += dataBefore;
                }
                in.modem.push_back(sample);
            }
            in.errors |= early_.errors;
            in.gone = in.gone || early_.gone;
            in.why = early_.why;
            early_ = DeviceInput{};
        }
        if (revents & POLLOUT) {
            Flush();
        }
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            Receive(in);
        }
        if ((revents & (POLLERR | POLLNVAL)) != 0 && !in.gone) {
            int soError = 0;
            socklen_t len = sizeof soError;
            getsockopt(sock_, SOL_SOCKET, SO_ERROR, &soError, &len);
            Lose(in, soError != 0 ? std::strerror(soError) : "the connection failed");
        }
    }

    long Write(const std::uint8_t* data, std::size_t size, DWORD* error) override {
        if (Pending() >= kMaxPendingOutput) {
            Flush();
            return 0;
        }
        r::Client::AppendData(out_, data, size);
        if (!Flush()) {
            *error = ERROR_ACCESS_DENIED;
            return -1;
        }
        return static_cast<long>(size);
    }

    std::size_t OutQueue() override { return Pending(); }

    void Purge(bool input, bool output) override {
        if (!client_.ComPortAccepted() || (!input && !output)) {
            return;
        }
        const std::uint8_t what = input && output ? r::kPurgeBoth
                                  : input         ? r::kPurgeReceive
                                                  : r::kPurgeTransmit;
        r::Client::AppendCommand(out_, r::kPurgeData, what);
        Flush();
    }

    bool OutputSuspended() const override { return suspended_; }

    DCB InitialState() override { return dcb_; }

    DWORD Configure(const DCB& dcb) override {
        dcb_ = dcb;
        if (client_.ComPortAccepted()) {
            SendSettings();
            Flush();
        }
        return 0;
    }

    DWORD SetDtr(bool on) override { return Control(on ? r::kControlDtrOn : r::kControlDtrOff); }
    DWORD SetRts(bool on) override { return Control(on ? r::kControlRtsOn : r::kControlRtsOff); }
    DWORD SetBreak(bool on) override { return Control(on ? r::kControlBreakOn : r::kControlBreakOff); }

    bool SupportsModemLines() const override { return true; }
    bool ModemChangesInInput() const override { return true; }

    bool SampleModem(ModemSample* sample) override {
        sample->levels = levels_;
        sample->haveCounts = true;
        sample->counts = counts_;
        return true;
    }

private:
    std::size_t Pending() const { return out_.size() - sent_; }

    void Lose(DeviceInput& in, std::string why) {
        lossWhy_ = std::move(why);
        in.gone = true;
        // The caller names the port (and with it the address) beside the reason: said here too, the
        // address would be named twice.
        in.why = lossWhy_;
    }

    bool Flush() {
        while (sent_ < out_.size() && sock_ >= 0) {
            const ssize_t n =
                send(sock_, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent_ += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            return false;
        }
        if (sent_ == out_.size()) {
            out_.clear();
            sent_ = 0;
        }
        return true;
    }

    // Reads what the socket holds into `in`; false once the connection has ended.
    bool Receive(DeviceInput& in) {
        std::uint8_t buffer[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec)) * 2];
        for (int round = 0; round < 16; ++round) {
            iovec part{buffer, sizeof buffer};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(sock_, &message, MSG_DONTWAIT);
            if (n > 0) {
                heard_ = true;
                lastHeardNs_ = MonotonicNs();
                probeSentNs_ = -1;
                const ModemSample stamp = ArrivalStamp(message);
                const bool wasAccepted = client_.ComPortAccepted();
                got_.Clear();
                client_.Parse(buffer, static_cast<std::size_t>(n), got_);
                Absorb(got_, stamp, static_cast<std::size_t>(n), in);
                if (!wasAccepted && client_.ComPortAccepted()) {
                    // A late yes: bring the server up to date.
                    SendMasks();
                    SendSettings();
                }
                Flush();
                if (static_cast<std::size_t>(n) < sizeof buffer) {
                    break;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            Lose(in, n == 0 ? "the server closed the connection" : std::strerror(errno));
            return false;
        }
        return true;
    }

    // `read`: how many bytes the read that brought `got` took from the connection.
    void Absorb(const r::ServerInput& got, const ModemSample& stamp, std::size_t read, DeviceInput& in) {
        const std::size_t dataBefore = in.data.size();
        in.data.insert(in.data.end(), got.data.begin(), got.data.end());
        if (!got.data.empty()) {
            in.dataArrivalCounter = stamp.counter;
        }
        out_.insert(out_.end(), got.reply.begin(), got.reply.end());
        for (std::size_t i = 0; i < got.modemStates.size(); ++i) {
            ModemSample sample = SampleFromState(got.modemStates[i], stamp);
            // The connection stamps a read with the arrival of its last bytes; a notification followed by
            // more bytes in the same read may have come well before them.
            sample.stampShared =
                stamp.stampShared || i >= got.modemStateEnds.size() || got.modemStateEnds[i] < read;
            if (i < got.modemStateData.size()) {
                sample.dataBefore = static_cast<std::int64_t>(dataBefore + got.modemStateData[i]);
            }
            in.modem.push_back(sample);
        }
        for (std::uint8_t state : got.lineStates) {
            if (state & r::kLineBreak) {
                in.errors |= CE_BREAK;
            }
            if (state & r::kLineFraming) {
                in.errors |= CE_FRAME;
            }
            if (state & r::kLineParity) {
                in.errors |= CE_RXPARITY;
            }
            if (state & r::kLineOverrun) {
                in.errors |= CE_OVERRUN;
            }
        }
        if (got.suspended) {
            suspended_ = *got.suspended;
        }
    }

    // A notification gives levels and "changed since the last one" bits; a line that changed but reads as
    // before went and came back, which counts as two transitions.
    ModemSample SampleFromState(std::uint8_t state, const ModemSample& stamp) {
        struct Line {
            ModemLineIndex index;
            std::uint8_t level;
            std::uint8_t delta;
            DWORD ms;
        };
        static constexpr Line kLines[] = {
            {kLineDcd, r::kModemCd, r::kModemDeltaCd, MS_RLSD_ON},
            {kLineCts, r::kModemCts, r::kModemDeltaCts, MS_CTS_ON},
            {kLineDsr, r::kModemDsr, r::kModemDeltaDsr, MS_DSR_ON},
            {kLineRing, r::kModemRi, r::kModemTrailingRi, MS_RING_ON},
        };
        DWORD levels = 0;
        for (const Line& line : kLines) {
            const bool was = (levels_ & line.ms) != 0;
            const bool now = (state & line.level) != 0;
            if (now) {
                levels |= line.ms;
            }
            if (was != now) {
                counts_[line.index] += 1;
            } else if (state & line.delta) {
                counts_[line.index] += 2;
            }
        }
        levels_ = levels;
        ModemSample sample;
        sample.stamp = stamp.stamp;
        sample.counter = stamp.counter;
        sample.levels = levels;
        sample.haveCounts = true;
        sample.counts = counts_;
        return sample;
    }

    DWORD Control(std::uint8_t value) {
        if (client_.ComPortAccepted()) {
            r::Client::AppendCommand(out_, r::kSetControl, value);
            Flush();
        }
        return 0;
    }

    void SendMasks() {
        r::Client::AppendCommand(out_, r::kSetModemstateMask, 0xFF);
        r::Client::AppendCommand(out_, r::kSetLinestateMask,
                                 r::kLineBreak | r::kLineFraming | r::kLineParity | r::kLineOverrun);
    }

    void SendSettings() {
        r::Client::AppendBaudrate(out_, dcb_.BaudRate);
        r::Client::AppendCommand(out_, r::kSetDatasize, dcb_.ByteSize);
        static constexpr std::uint8_t kParities[] = {r::kParityNone, r::kParityOdd, r::kParityEven,
                                                     r::kParityMark, r::kParitySpace};
        r::Client::AppendCommand(out_, r::kSetParity,
                                 kParities[dcb_.Parity <= SPACEPARITY ? dcb_.Parity : 0]);
        const std::uint8_t stop = dcb_.StopBits == TWOSTOPBITS    ? r::kStopTwo
                                  : dcb_.StopBits == ONE5STOPBITS ? r::kStopOneAndHalf
                                                                  : r::kStopOne;
        r::Client::AppendCommand(out_, r::kSetStopsize, stop);
        const bool hardware = dcb_.fOutxCtsFlow || dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE;
        // DTR/DSR output flow is the port's own work, as on a tty.
        r::Client::AppendCommand(out_, r::kSetControl,
                                 dcb_.fOutX ? r::kControlXonXoff
                                 : hardware ? r::kControlHardware
                                            : r::kControlNoFlow);
        r::Client::AppendCommand(out_, r::kSetControl,
                                 dcb_.fInX                                   ? r::kControlInboundXonXoff
                                 : dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE ? r::kControlInboundHardware
                                                                             : r::kControlInboundNoFlow);
        r::Client::AppendCommand(out_, r::kSetControl,
                                 dcb_.fDtrControl != DTR_CONTROL_DISABLE ? r::kControlDtrOn
                                                                         : r::kControlDtrOff);
        if (!hardware) {
            r::Client::AppendCommand(out_, r::kSetControl,
                                     dcb_.fRtsControl != RTS_CONTROL_DISABLE ? r::kControlRtsOn
                                                                             : r::kControlRtsOff);
        }
    }

    int sock_;
    std::string key_;
    std::string address_; // as the user named it, for the words of a loss
    r::Client client_;
    // Each read's parse, kept so that its room is reused.
    r::ServerInput got_;
    std::vector<std::uint8_t> out_;
    std::size_t sent_ = 0;
    DeviceInput early_;
    // Whether the server has sent anything yet, and why the connection ended.
    bool heard_ = false;
    std::string lossWhy_;
    // When the server last sent anything (the connection's start before that), and when the question
    // that waits for its answer went (-1: none waits).
    std::int64_t lastHeardNs_ = MonotonicNs();
    std::int64_t probeSentNs_ = -1;
    DWORD levels_ = 0;
    std::array<std::uint32_t, 4> counts_{};
    bool suspended_ = false;
    DCB dcb_{};
};

} // namespace

bool ParseRfc2217Address(const std::string& device, Rfc2217Address* address, std::string* why) {
    static constexpr std::string_view kScheme = "rfc2217://";
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    if (device.size() <= kScheme.size() || device.compare(0, kScheme.size(), kScheme) != 0) {
        reason = device.compare(0, kScheme.size(), kScheme) == 0 ? "no host and no port" : "no rfc2217:// before it";
        return false;
    }
    std::string rest = device.substr(kScheme.size());
    while (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    std::string host;
    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            reason = close == std::string::npos ? "no ] after the IPv6 address" : "no port after the host";
            return false;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string::npos) {
            reason = "no port after the host";
            return false;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (host.empty()) {
        reason = "no host before the port";
        return false;
    }
    if (port.empty()) {
        reason = "no port after the host";
        return false;
    }
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos || std::stol(port) < 1 ||
        std::stol(port) > 65535) {
        reason = "the port " + port + " is not a number from 1 to 65535";
        return false;
    }
    address->host = host;
    address->port = port;
    return true;
}

std::unique_ptr<SerialDevice> OpenRfc2217Device(const std::string& device, DWORD* error, std::string* why,
                                                HANDLE cancel) {
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    Rfc2217Address address;
    std::string malformed;
    if (!ParseRfc2217Address(device, &address, &malformed)) {
        *error = ERROR_FILE_NOT_FOUND;
        reason = "not an address of the form rfc2217://host:port (" + malformed + ")";
        return nullptr;
    }
    // Given up before it began: no connection at all.
    if (cancel != nullptr && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0) {
        *error = ERROR_OPERATION_ABORTED;
        reason = kGivenUp;
        return nullptr;
    }
    const std::string key = address.host + "|" + address.port;
    {
        std::lock_guard lock(g_openMutex);
        if (!OpenAddresses().insert(key).second) {
            *error = ERROR_ACCESS_DENIED;
            reason = "open already in this program";
            return nullptr;
        }
    }
    const int s = ConnectTo(address, reason, cancel);
    if (s < 0) {
        std::lock_guard lock(g_openMutex);
        OpenAddresses().erase(key);
        *error = reason == kGivenUp ? ERROR_OPERATION_ABORTED : ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    auto result = std::make_unique<Rfc2217Device>(s, key, device);
    if (std::string failed = result->Negotiate(cancel); !failed.empty()) {
        *error = failed == kGivenUp ? ERROR_OPERATION_ABORTED : ERROR_FILE_NOT_FOUND;
        reason = std::move(failed);
        return nullptr; // closes and releases the address
    }
    return result;
}

} // namespace doliva::serial
