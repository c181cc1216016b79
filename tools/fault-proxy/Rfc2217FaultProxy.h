// An RFC 2217 proxy on loopback that passes what a serial server and its client say to each other, and
// disturbs it on request as a flaky server or line would: it drops 1PPS pulses (the modem-state
// notifications of a rise and its fall), sends notifications of the other lines and telnet option
// negotiations nobody asked for, turns what the receiver sends after a query into random bytes (the
// answer, and any message still on its way), adds spikes to the pulse's line (at a chosen phase or at
// random) and a bounce right behind each rise in the same send, loses bytes and cuts messages short. It
// runs in a
// thread of its own, one client at a time; each client gets a fresh connection to the server, and a server
// that goes away takes the client's connection with it.
//
// The program under test sees each pulse when the proxy passes it on: the proxy keeps, for every rise it
// passed or dropped, how long after its arrival from the server it went on (the kernel's receive stamp to the
// end of the send), so that the delay of the proxy itself is not counted against the program.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace faultproxy {

struct FaultOptions {
    // Every n-th pulse is dropped, rise and fall (0: none).
    int dropPulseEvery = 0;
    // About this many unasked notifications of the other modem lines, and as many option negotiations, a
    // second, at random moments (0: none). The pulse's line keeps its level in them.
    int noisePerSecond = 0;
    // What the server sends for garbleFor after the client's first query of this Oncore id ("Ha": "@@Ha"
    // with the parameter 0) comes through as random bytes (empty: none).
    std::string garbleAnswerTo = {};
    std::chrono::milliseconds garbleFor{3500};
    // A spike of the pulse's line (up spikeWidth, then down again) spikeAfter behind every spikeEvery-th
    // rise (0: none); with spikeRandom at a random moment of that second instead, a different one each.
    int spikeEvery = 0;
    std::chrono::microseconds spikeAfter{800'000};
    bool spikeRandom = false;
    std::chrono::microseconds spikeWidth{1000};
    // Each rise passed on with a dip and a rise again right behind it, in the same send: a bounce shorter
    // than a read can part from its rise.
    bool bounceWithRise = false;
    // Each data byte from the server lost with a chance of one in loseByteEvery (0: none).
    int loseByteEvery = 0;
    // After every cutMessageEvery-th rise (0: none) the first message that follows is cut short: its bytes
    // after the first cutAfter are lost up to its line end (LF), which is lost too.
    int cutMessageEvery = 0;
    int cutAfter = 20;
    // Everything the server sends held holdFor, give or take holdJitter (each piece its own, evenly spread),
    // its order kept: a link across a network (0: none).
    std::chrono::microseconds holdFor{0};
    std::chrono::microseconds holdJitter{0};
    // holdRisesCount rises in a row of the pulse's line from the holdRisesFrom-th (1: the first) of the
    // holdRisesSession-th connection (1: the first) passed on holdRisesBy late, and what follows them with
    // them: a link whose delay changes for a while, or pulses passed on late right after a reopen. With
    // holdRisesWhenAsked they are those from the first rise after HoldRisesFromNow() instead: the move comes
    // after what the client does first, however long that takes.
    std::chrono::microseconds holdRisesBy{0};
    int holdRisesSession = 1;
    int holdRisesFrom = 1;
    int holdRisesCount = 0;
    bool holdRisesWhenAsked = false;
    // With holdRisesStepEvery, the held rises are held holdRisesBy more for each holdRisesStepEvery of them
    // (the first that many by holdRisesBy, the next by twice it ...), up to holdRisesSteps times it: a link's
    // delay that creeps up in steps.
    int holdRisesStepEvery = 0;
    int holdRisesSteps = 1;
    // The modem-state bit of the pulse's line (DCD) and its change bit.
    std::uint8_t ppsBit = 0x80;
    std::uint8_t ppsDeltaBit = 0x08;
    std::uint32_t seed = 1;
};

// One rise of the pulse's line that came from the server.
struct ProxiedRise {
    // When it went on to the client (or was dropped), microseconds of the UTC day.
    std::int64_t microsOfDay = 0;
    // From its arrival at the proxy to the end of the send.
    std::int64_t delayUs = 0;
    // Of that delay, how long it was held on purpose (holdFor, holdRisesBy).
    std::int64_t heldUs = 0;
    bool dropped = false;
};

struct ProxyCounts {
    int clients = 0;
    int pulsesDropped = 0;
    int noiseNotifications = 0;
    int noiseNegotiations = 0;
    int garbledBytes = 0;
    int spikes = 0;
    int bounces = 0;
    int bytesLost = 0;
    int messagesCut = 0;
};

// A spike the proxy sent: when it rose, microseconds of the UTC day.
struct ProxiedSpike {
    std::int64_t microsOfDay = 0;
};

class Rfc2217FaultProxy {
public:
    // Listens on 127.0.0.1 (any free port) and connects each client to upstreamHost:upstreamPort. Null with
    // the reason in error when it cannot listen.
    static std::unique_ptr<Rfc2217FaultProxy> Start(const std::string& upstreamHost,
                                                    std::uint16_t upstreamPort, const FaultOptions& options,
                                                    std::string& error);
    ~Rfc2217FaultProxy();
    Rfc2217FaultProxy(const Rfc2217FaultProxy&) = delete;
    Rfc2217FaultProxy& operator=(const Rfc2217FaultProxy&) = delete;

    // "rfc2217://127.0.0.1:<port>".
    std::string Target() const;
    std::vector<ProxiedRise> Rises() const;
    std::vector<ProxiedSpike> Spikes() const;
    ProxyCounts Counts() const;
    // Starts the held rises (FaultOptions::holdRisesWhenAsked) at the next rise.
    void HoldRisesFromNow() { m_holdAsked = true; }

private:
    class Session;
    Rfc2217FaultProxy(int listener, std::string upstreamHost, std::uint16_t upstreamPort,
                      const FaultOptions& options);
    void Run();

    int m_listener;
    std::uint16_t m_port = 0;
    std::string m_upstreamHost;
    std::uint16_t m_upstreamPort;
    FaultOptions m_options;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_holdAsked{false};
    mutable std::mutex m_mutex;
    std::vector<ProxiedRise> m_rises;
    std::vector<ProxiedSpike> m_spikes;
    ProxyCounts m_counts;
    std::thread m_thread;
};

// The telnet stream of one direction, split into data bytes and whole commands (IAC and what follows it up
// to the end of an option or a subnegotiation). Feed hands each piece to the callbacks in order.
class TelnetSplitter {
public:
    template <typename OnData, typename OnCommand>
    void Feed(const std::uint8_t* bytes, std::size_t count, OnData onData, OnCommand onCommand);

private:
    enum class State { Data, Iac, Verb, Sub, SubIac };
    State m_state = State::Data;
    std::vector<std::uint8_t> m_command;
};

template <typename OnData, typename OnCommand>
void TelnetSplitter::Feed(const std::uint8_t* bytes, std::size_t count, OnData onData, OnCommand onCommand) {
    constexpr std::uint8_t kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        switch (m_state) {
        case State::Data:
            if (b == kIac) {
                m_command.assign(1, b);
                m_state = State::Iac;
            } else {
                onData(b);
            }
            break;
        case State::Iac:
            if (b == kIac) {
                onData(b); // a doubled 0xFF is one data byte
                m_state = State::Data;
            } else {
                m_command.push_back(b);
                if (b >= kWill && b <= kDont) {
                    m_state = State::Verb;
                } else if (b == kSb) {
                    m_state = State::Sub;
                } else {
                    onCommand(m_command);
                    m_state = State::Data;
                }
            }
            break;
        case State::Verb:
            m_command.push_back(b);
            onCommand(m_command);
            m_state = State::Data;
            break;
        case State::Sub:
            m_command.push_back(b);
            m_state = b == kIac ? State::SubIac : State::Sub;
            break;
        case State::SubIac:
            m_command.push_back(b);
            if (b == kSe) {
                onCommand(m_command);
                m_state = State::Data;
            } else {
                m_state = State::Sub; // a doubled 0xFF inside the subnegotiation
            }
            break;
        }
    }
}

} // namespace faultproxy
