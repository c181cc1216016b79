#include "tools/fault-proxy/Rfc2217FaultProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace faultproxy {

namespace {

using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

constexpr std::uint8_t kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253, kDont = 254,
                       kNop = 241;
constexpr std::uint8_t kComPort = 44;
// NOTIFY-MODEMSTATE as the server sends it (the client's code 7 plus 100).
constexpr std::uint8_t kServerModemState = 107;
constexpr std::uint8_t kRi = 0x40, kDsr = 0x20, kCts = 0x10, kTeri = 0x04, kDeltaDsr = 0x02, kDeltaCts = 0x01;
// Options the noise offers or asks for: echo, status, terminal type, window size and one nobody knows. The
// client's answers to them are the proxy's business and never reach the server.
constexpr std::uint8_t kNoiseOptions[] = {1, 5, 24, 31, 200};

std::int64_t MicrosOfDay(const timespec& t) {
    return (static_cast<std::int64_t>(t.tv_sec) % 86400) * 1'000'000 + t.tv_nsec / 1000;
}

std::int64_t NowRealNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool IsNoiseOption(std::uint8_t option) {
    return std::find(std::begin(kNoiseOptions), std::end(kNoiseOptions), option) != std::end(kNoiseOptions);
}

// The value bytes of a subnegotiation "IAC SB option command value... IAC SE", doubled 0xFF undone.
Bytes SubnegotiationValue(const Bytes& command) {
    Bytes value;
    for (std::size_t i = 4; i + 2 < command.size(); ++i) {
        value.push_back(command[i]);
        if (command[i] == kIac) {
            ++i;
        }
    }
    return value;
}

bool SendAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int ConnectUpstream(const std::string& host, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The kernel's receive stamp of each read: when a pulse reached the proxy, however late it runs.
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &yes, sizeof yes);
    return fd;
}

} // namespace

// One client and its connection to the server.
class Rfc2217FaultProxy::Session {
public:
    Session(Rfc2217FaultProxy& proxy, int client, int upstream, int number)
        : m_proxy(proxy), m_client(client), m_upstream(upstream), m_number(number),
          m_random(proxy.m_options.seed + static_cast<std::uint32_t>(number)) {
        ScheduleNoise(SteadyClock::now());
    }
    ~Session() {
        close(m_client);
        close(m_upstream);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int ClientFd() const { return m_client; }
    int UpstreamFd() const { return m_upstream; }
    // When the next noise or spike edge is due; max when none is.
    SteadyClock::time_point NextWake() const {
        return std::min(
            {m_nextNoise, m_nextSpike, m_held.empty() ? SteadyClock::time_point::max() : m_held.front().due});
    }

    // False when either end has gone.
    bool FromServer();
    bool FromClient();
    bool Noise(SteadyClock::time_point now);
    bool Spike(SteadyClock::time_point now);
    // Passes on what was held and is due.
    bool Release(SteadyClock::time_point now);

private:
    // A piece of what the server sent, held before it goes on.
    struct Held {
        SteadyClock::time_point due;
        Bytes bytes;
        // It ends with a rise of the pulse's line: when it came (real nanoseconds) and how long it is held.
        bool rise = false;
        std::int64_t arrivalNs = 0;
        std::int64_t heldNs = 0;
    };
    // Sends a piece now, or holds it when a hold applies or pieces before it wait (their order kept).
    bool Pass(Bytes bytes, bool rise, std::int64_t arrivalNs);
    // How long the next piece is held: the link's hold, and a rise's own.
    std::chrono::nanoseconds HoldFor(bool rise);
    void RecordRise(std::int64_t arrivalNs, std::int64_t heldNs);
    void ServerCommand(const Bytes& command, std::int64_t arrivalNs, Bytes& out);
    void ServerData(std::uint8_t b, Bytes& out);
    void ClientData(std::uint8_t b);
    void ScheduleNoise(SteadyClock::time_point from);
    void Escaped(Bytes& out, std::uint8_t b) const;
    // A notification of the pulse's line at `high`, with its change bit, the other lines as they are.
    void PulseLineState(Bytes& out, bool high) const;
    // After a rise passed on: the bounce behind it, the spike and the cut it brings.
    void AfterRise(Bytes& out);

    Rfc2217FaultProxy& m_proxy;
    int m_client;
    int m_upstream;
    int m_number;
    std::mt19937 m_random;
    std::deque<Held> m_held;
    TelnetSplitter m_fromServer;
    TelnetSplitter m_fromClient;
    // The modem lines as the server last told them, and the pulses seen.
    std::uint8_t m_levels = kDsr | kCts;
    int m_rises = 0;
    // The first rise held when the holds start on request (0: not asked yet).
    int m_holdFrom = 0;
    bool m_dropFall = false;
    // The garbling: the client's query seen (once), and until when the server's data is garbled.
    std::string m_clientTail;
    bool m_queried = false;
    SteadyClock::time_point m_garbleUntil{};
    SteadyClock::time_point m_nextNoise = SteadyClock::time_point::max();
    // The spike's next edge, and whether it is its rise.
    SteadyClock::time_point m_nextSpike = SteadyClock::time_point::max();
    bool m_spikeRises = true;
    // Data bytes still to pass before the cut (-1: no cut coming), and whether bytes are being cut.
    int m_cutIn = -1;
    bool m_cutting = false;
};

void Rfc2217FaultProxy::Session::PulseLineState(Bytes& out, bool high) const {
    const FaultOptions& options = m_proxy.m_options;
    const std::uint8_t levels =
        static_cast<std::uint8_t>(high ? (m_levels | options.ppsBit) : (m_levels & ~options.ppsBit));
    out.insert(out.end(), {kIac, kSb, kComPort, kServerModemState});
    Escaped(out, static_cast<std::uint8_t>(levels | options.ppsDeltaBit));
    out.insert(out.end(), {kIac, kSe});
}

void Rfc2217FaultProxy::Session::AfterRise(Bytes& out) {
    const FaultOptions& options = m_proxy.m_options;
    if (options.bounceWithRise) {
        PulseLineState(out, false);
        PulseLineState(out, true);
        std::lock_guard lock(m_proxy.m_mutex);
        ++m_proxy.m_counts.bounces;
    }
    if (options.spikeEvery > 0 && m_rises % options.spikeEvery == 0) {
        std::chrono::microseconds after = options.spikeAfter;
        if (options.spikeRandom) {
            // Anywhere between the pulse's fall and the next pulse.
            std::uniform_int_distribution<int> phase(150'000, 980'000);
            after = std::chrono::microseconds(phase(m_random));
        }
        m_nextSpike = SteadyClock::now() + after;
        m_spikeRises = true;
    }
    if (options.cutMessageEvery > 0 && m_rises % options.cutMessageEvery == 0) {
        m_cutIn = options.cutAfter;
    }
}

void Rfc2217FaultProxy::Session::Escaped(Bytes& out, std::uint8_t b) const {
    out.push_back(b);
    if (b == kIac) {
        out.push_back(kIac);
    }
}

bool Rfc2217FaultProxy::Session::FromServer() {
    std::uint8_t buffer[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(m_upstream, &message, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        return false;
    }
    if (n < 0) {
        return true;
    }
    std::int64_t arrivalNs = NowRealNs();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            arrivalNs = static_cast<std::int64_t>(stamp.tv_sec) * 1'000'000'000 + stamp.tv_nsec;
        }
    }
    Bytes out;
    std::vector<std::size_t> riseEnds; // where in `out` a passed rise ends
    std::size_t risesBefore = 0;
    m_fromServer.Feed(
        buffer, static_cast<std::size_t>(n), [&](std::uint8_t b) { ServerData(b, out); },
        [&](const Bytes& command) {
            risesBefore = static_cast<std::size_t>(m_rises);
            const std::size_t before = out.size();
            ServerCommand(command, arrivalNs, out);
            if (static_cast<std::size_t>(m_rises) != risesBefore && out.size() != before) {
                riseEnds.push_back(out.size());
            }
        });
    // The part up to each passed rise goes on by itself, so that the rise's delay is its own.
    std::size_t sent = 0;
    for (std::size_t end : riseEnds) {
        if (!Pass(Bytes(out.begin() + static_cast<std::ptrdiff_t>(sent),
                        out.begin() + static_cast<std::ptrdiff_t>(end)),
                  true, arrivalNs)) {
            return false;
        }
        sent = end;
    }
    return sent == out.size() ||
           Pass(Bytes(out.begin() + static_cast<std::ptrdiff_t>(sent), out.end()), false, arrivalNs);
}

std::chrono::nanoseconds Rfc2217FaultProxy::Session::HoldFor(bool rise) {
    const FaultOptions& options = m_proxy.m_options;
    std::chrono::nanoseconds hold{0};
    if (options.holdFor.count() > 0) {
        std::uniform_int_distribution<std::int64_t> spread(-options.holdJitter.count(),
                                                           options.holdJitter.count());
        hold += options.holdFor + std::chrono::microseconds(spread(m_random));
    }
    if (rise && m_number == options.holdRisesSession) {
        int from = options.holdRisesFrom;
        if (options.holdRisesWhenAsked) {
            if (m_holdFrom == 0 && m_proxy.m_holdAsked) {
                m_holdFrom = m_rises;
            }
            from = m_holdFrom;
        }
        if (from > 0 && m_rises >= from && m_rises < from + options.holdRisesCount) {
            const int steps =
                options.holdRisesStepEvery > 0
                    ? std::min((m_rises - from) / options.holdRisesStepEvery + 1, options.holdRisesSteps)
                    : 1;
            hold += options.holdRisesBy * steps;
        }
    }
    return std::max(hold, std::chrono::nanoseconds(0));
}

void Rfc2217FaultProxy::Session::RecordRise(std::int64_t arrivalNs, std::int64_t heldNs) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    std::lock_guard lock(m_proxy.m_mutex);
    m_proxy.m_rises.push_back({MicrosOfDay(now), (nowNs - arrivalNs) / 1000, heldNs / 1000, false});
}

bool Rfc2217FaultProxy::Session::Pass(Bytes bytes, bool rise, std::int64_t arrivalNs) {
    const std::chrono::nanoseconds hold = HoldFor(rise);
    if (hold.count() == 0 && m_held.empty()) {
        if (!SendAll(m_client, bytes)) {
            return false;
        }
        if (rise) {
            RecordRise(arrivalNs, 0);
        }
        return true;
    }
    // Never before the piece ahead of it: a link keeps the order of what it carries.
    const SteadyClock::time_point now = SteadyClock::now();
    SteadyClock::time_point due = now + hold;
    if (!m_held.empty()) {
        due = std::max(due, m_held.back().due);
    }
    m_held.push_back({due, std::move(bytes), rise, arrivalNs,
                      std::chrono::duration_cast<std::chrono::nanoseconds>(due - now).count()});
    return Release(now);
}

bool Rfc2217FaultProxy::Session::Release(SteadyClock::time_point now) {
    while (!m_held.empty() && m_held.front().due <= now) {
        const Held held = std::move(m_held.front());
        m_held.pop_front();
        if (!SendAll(m_client, held.bytes)) {
            return false;
        }
        if (held.rise) {
            RecordRise(held.arrivalNs, held.heldNs);
        }
    }
    return true;
}

void Rfc2217FaultProxy::Session::ServerCommand(const Bytes& command, std::int64_t arrivalNs, Bytes& out) {
    const FaultOptions& options = m_proxy.m_options;
    if (command.size() >= 4 && command[1] == kSb && command[2] == kComPort &&
        command[3] == kServerModemState) {
        const Bytes value = SubnegotiationValue(command);
        if (!value.empty()) {
            const std::uint8_t state = value[0];
            m_levels = static_cast<std::uint8_t>(state & 0xF0);
            if ((state & options.ppsDeltaBit) != 0) {
                if ((state & options.ppsBit) != 0) {
                    ++m_rises;
                    if (options.dropPulseEvery > 0 && m_rises % options.dropPulseEvery == 0) {
                        m_dropFall = true;
                        const std::int64_t nowNs = NowRealNs();
                        std::lock_guard lock(m_proxy.m_mutex);
                        ++m_proxy.m_counts.pulsesDropped;
                        m_proxy.m_rises.push_back(
                            {MicrosOfDay(timespec{static_cast<time_t>(nowNs / 1'000'000'000),
                                                  static_cast<long>(nowNs % 1'000'000'000)}),
                             (nowNs - arrivalNs) / 1000, 0, true});
                        return;
                    }
                } else if (m_dropFall) {
                    m_dropFall = false;
                    return;
                }
            }
        }
        out.insert(out.end(), command.begin(), command.end());
        if (!value.empty() && (value[0] & options.ppsDeltaBit) != 0 && (value[0] & options.ppsBit) != 0) {
            AfterRise(out);
        }
        return;
    }
    out.insert(out.end(), command.begin(), command.end());
}

void Rfc2217FaultProxy::Session::ServerData(std::uint8_t b, Bytes& out) {
    const FaultOptions& options = m_proxy.m_options;
    if (m_cutting || m_cutIn == 0) {
        m_cutIn = -1;
        if (!m_cutting) {
            m_cutting = true;
            std::lock_guard lock(m_proxy.m_mutex);
            ++m_proxy.m_counts.messagesCut;
        }
        m_cutting = b != 0x0A;
        std::lock_guard lock(m_proxy.m_mutex);
        ++m_proxy.m_counts.bytesLost;
        return;
    }
    if (m_cutIn > 0) {
        --m_cutIn;
    }
    if (options.loseByteEvery > 0 && m_random() % static_cast<unsigned>(options.loseByteEvery) == 0) {
        std::lock_guard lock(m_proxy.m_mutex);
        ++m_proxy.m_counts.bytesLost;
        return;
    }
    if (m_queried && SteadyClock::now() < m_garbleUntil) {
        // Anything but 0xFF, which would only need escaping.
        const auto random = static_cast<std::uint8_t>(m_random() % 255);
        std::lock_guard lock(m_proxy.m_mutex);
        ++m_proxy.m_counts.garbledBytes;
        out.push_back(random);
        return;
    }
    Escaped(out, b);
}

void Rfc2217FaultProxy::Session::ClientData(std::uint8_t b) {
    const FaultOptions& options = m_proxy.m_options;
    if (m_queried || options.garbleAnswerTo.empty()) {
        return;
    }
    m_clientTail.push_back(static_cast<char>(b));
    if (m_clientTail.size() > 5) {
        m_clientTail.erase(0, m_clientTail.size() - 5);
    }
    if (m_clientTail == "@@" + options.garbleAnswerTo + std::string(1, '\0')) {
        m_queried = true;
        m_garbleUntil = SteadyClock::now() + options.garbleFor;
    }
}

bool Rfc2217FaultProxy::Session::FromClient() {
    std::uint8_t buffer[4096];
    const ssize_t n = recv(m_client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        return false;
    }
    if (n < 0) {
        return true;
    }
    Bytes out;
    m_fromClient.Feed(
        buffer, static_cast<std::size_t>(n),
        [&](std::uint8_t b) {
            ClientData(b);
            Escaped(out, b);
        },
        [&](const Bytes& command) {
            // The client's answers to the noise's negotiations stay here.
            const bool answer = command.size() == 3 && command[1] >= kWill && command[1] <= kDont;
            const bool sub = command.size() >= 3 && command[1] == kSb;
            if ((answer || sub) && IsNoiseOption(command[2])) {
                return;
            }
            out.insert(out.end(), command.begin(), command.end());
        });
    return SendAll(m_upstream, out);
}

void Rfc2217FaultProxy::Session::ScheduleNoise(SteadyClock::time_point from) {
    const int perSecond = m_proxy.m_options.noisePerSecond;
    if (perSecond <= 0) {
        m_nextNoise = SteadyClock::time_point::max();
        return;
    }
    // Gaps of half a period on average: twice the rate, half of them notifications and half negotiations.
    std::uniform_int_distribution<int> gap(0, 1'000'000 / perSecond);
    m_nextNoise = from + std::chrono::microseconds(gap(m_random));
}

bool Rfc2217FaultProxy::Session::Noise(SteadyClock::time_point now) {
    if (now < m_nextNoise) {
        return true;
    }
    ScheduleNoise(now);
    Bytes out;
    const bool notification = m_random() % 2 == 0;
    if (notification) {
        // The other lines change or only say they did; the pulse's line keeps the level it has, unchanged.
        static constexpr std::uint8_t kChanges[] = {kTeri, kDeltaDsr, kDeltaCts, 0};
        const std::uint8_t change = kChanges[m_random() % 4];
        std::uint8_t levels = m_levels;
        if (change == kTeri) {
            levels ^= kRi;
        }
        const std::uint8_t state = static_cast<std::uint8_t>(levels | change);
        out = {kIac, kSb, kComPort, kServerModemState};
        Escaped(out, state);
        out.insert(out.end(), {kIac, kSe});
    } else {
        const std::uint8_t option = kNoiseOptions[m_random() % std::size(kNoiseOptions)];
        switch (m_random() % 4) {
        case 0:
            out = {kIac, static_cast<std::uint8_t>(m_random() % 2 == 0 ? kWill : kWont), option};
            break;
        case 1:
            out = {kIac, static_cast<std::uint8_t>(m_random() % 2 == 0 ? kDo : kDont), option};
            break;
        case 2:
            out = {kIac, kNop};
            break;
        default:
            // A subnegotiation of an option nobody agreed to (terminal type "SEND").
            out = {kIac, kSb, option, 1, kIac, kSe};
            break;
        }
    }
    {
        std::lock_guard lock(m_proxy.m_mutex);
        ++(notification ? m_proxy.m_counts.noiseNotifications : m_proxy.m_counts.noiseNegotiations);
    }
    return SendAll(m_client, out);
}

bool Rfc2217FaultProxy::Session::Spike(SteadyClock::time_point now) {
    if (now < m_nextSpike) {
        return true;
    }
    if ((m_levels & m_proxy.m_options.ppsBit) != 0) {
        m_nextSpike = SteadyClock::time_point::max(); // the pulse is up: no spike to make
        return true;
    }
    Bytes out;
    PulseLineState(out, m_spikeRises);
    if (m_spikeRises) {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        std::lock_guard lock(m_proxy.m_mutex);
        ++m_proxy.m_counts.spikes;
        m_proxy.m_spikes.push_back({MicrosOfDay(t)});
    }
    m_nextSpike = m_spikeRises ? now + m_proxy.m_options.spikeWidth : SteadyClock::time_point::max();
    m_spikeRises = !m_spikeRises;
    return SendAll(m_client, out);
}

std::unique_ptr<Rfc2217FaultProxy> Rfc2217FaultProxy::Start(const std::string& upstreamHost,
                                                            std::uint16_t upstreamPort,
                                                            const FaultOptions& options, std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    std::unique_ptr<Rfc2217FaultProxy> proxy(new Rfc2217FaultProxy(fd, upstreamHost, upstreamPort, options));
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    proxy->m_port = ntohs(address.sin_port);
    proxy->m_thread = std::thread([p = proxy.get()] { p->Run(); });
    return proxy;
}

Rfc2217FaultProxy::Rfc2217FaultProxy(int listener, std::string upstreamHost, std::uint16_t upstreamPort,
                                     const FaultOptions& options)
    : m_listener(listener), m_upstreamHost(std::move(upstreamHost)), m_upstreamPort(upstreamPort),
      m_options(options), m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Rfc2217FaultProxy::~Rfc2217FaultProxy() {
    m_stop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_wake, &one, sizeof one);
    if (m_thread.joinable()) {
        m_thread.join();
    }
    close(m_listener);
    close(m_wake);
}

std::string Rfc2217FaultProxy::Target() const {
    return "rfc2217://127.0.0.1:" + std::to_string(m_port);
}

std::vector<ProxiedRise> Rfc2217FaultProxy::Rises() const {
    std::lock_guard lock(m_mutex);
    return m_rises;
}

std::vector<ProxiedSpike> Rfc2217FaultProxy::Spikes() const {
    std::lock_guard lock(m_mutex);
    return m_spikes;
}

ProxyCounts Rfc2217FaultProxy::Counts() const {
    std::lock_guard lock(m_mutex);
    return m_counts;
}

void Rfc2217FaultProxy::Run() {
    // Where the system grants it the proxy runs before ordinary threads, as the server it stands for would:
    // what it delays, the program sees late.
    sched_param realtime{};
    realtime.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    std::unique_ptr<Session> session;
    while (!m_stop) {
        std::vector<pollfd> fds{{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (session) {
            fds.push_back({session->UpstreamFd(), POLLIN, 0});
            fds.push_back({session->ClientFd(), POLLIN, 0});
        }
        // Never asleep for long: a thread that has slept a second may be woken hundreds of microseconds
        // after its socket became readable (seen on virtual machines, idle or not), one that wakes every few
        // milliseconds within about a hundred, and the proxy stands for a server that passes a pulse at once.
        constexpr long long kLongestWaitUs = 2'000;
        timespec timeout{0, kLongestWaitUs * 1000};
        if (session && session->NextWake() != SteadyClock::time_point::max()) {
            const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(session->NextWake() -
                                                                                    SteadyClock::now());
            const long long us = std::clamp<long long>(wait.count(), 0, kLongestWaitUs);
            timeout = {static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
        }
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) {
            break;
        }
        bool alive = true;
        if (session && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            alive = session->FromServer();
        }
        if (session && alive && (fds[3].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            alive = session->FromClient();
        }
        if (session && alive) {
            alive = session->Noise(SteadyClock::now());
        }
        if (session && alive) {
            alive = session->Spike(SteadyClock::now());
        }
        if (session && alive) {
            alive = session->Release(SteadyClock::now());
        }
        if (!alive) {
            session.reset();
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // A new client replaces the one before (which may have left without its close being seen).
                session.reset();
                const int upstream = ConnectUpstream(m_upstreamHost, m_upstreamPort);
                if (upstream < 0) {
                    close(client); // the server is not there: neither is the proxy
                } else {
                    const int yes = 1;
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                    std::lock_guard lock(m_mutex);
                    ++m_counts.clients;
                    session = std::make_unique<Session>(*this, client, upstream, m_counts.clients);
                }
            }
        }
    }
}

} // namespace faultproxy
