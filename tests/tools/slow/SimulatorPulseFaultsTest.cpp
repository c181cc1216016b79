// The simulator's faulty pulses on its own clock's seconds: a pulse held back on purpose, a pulse left out,
// a receiver silent for a second or off at its start, a line flooded with a thousand pulses a second, and
// an inverted or bouncing pulse.
#include "support/SimulatorRun.h"
#include "tests/tools/PulseEdgeLog.h"
#include "tests/tools/SimTestSupport.h"
#include "tests/tools/TelnetTestClient.h"
#include "tools/simulator/OncoreEngine.h"
#include "tools/simulator/SimulatorSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace receiversim {
using namespace simtest;
using namespace std::chrono_literals;

namespace {

struct RunningReceiver {
    explicit RunningReceiver(const LoopOptions& loop, const EngineOptions& engine = {}) {
        OncoreOptions oncore;
        oncore.continuousAtStart = false;
        SessionOptions options;
        options.transport = TransportKind::Rfc2217;
        options.loop = loop;
        options.loop.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            log.push_back(line);
        };
        options.loop.edgeSent = edges.Recorder();
        std::string error;
        session = SimulatorSession::Start(std::make_unique<OncoreEngine>(engine, oncore), options, error);
        EXPECT_TRUE(session) << error;
    }
    std::vector<std::string> PulseLines() {
        std::lock_guard lock(mutex);
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.find(" 1PPS ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::mutex mutex;
    std::vector<std::string> log;
    PulseEdgeLog edges;
    std::unique_ptr<SimulatorSession> session;
};

// When each rise reached the client's socket, on the real clock (the kernel's receive stamps).
std::vector<std::chrono::system_clock::time_point> Rises(const TelnetTestClient& client) {
    std::vector<std::chrono::system_clock::time_point> rises;
    for (const auto& n : client.notifications) {
        if (n.state == 0xB8) {
            rises.push_back(n.at);
        }
    }
    return rises;
}

// The lines of the simulator's pulses, as support/SimulatorRun.h reads them.
std::vector<testsupport::PulseTiming> Pulses(RunningReceiver& receiver) {
    std::string log;
    for (const std::string& line : receiver.PulseLines()) {
        log += line + "\n";
    }
    return testsupport::PulseTimings(log);
}

// Microseconds from when a pulse's line says it went out to `t`, a client's stamp (the day's turn aside).
std::int64_t MicrosAfterSent(const testsupport::PulseTiming& pulse, std::chrono::system_clock::time_point t) {
    constexpr std::int64_t kDayUs = 86'400'000'000;
    const std::int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    return ((us % kDayUs - pulse.due - pulse.late) % kDayUs + kDayUs + kDayUs / 2) % kDayUs - kDayUs / 2;
}

} // namespace

// Every second pulse rises 40 ms after its second and the log says so. The receiver's seconds are the real
// clock's (no offset), so where a rise falls in the real second shows its delay; a client that reads late (a
// busy machine) only moves a rise later, so at least the held-back half of them falls 40 ms or more into its
// second.
TEST(SimulatorPulseFaults, AHeldBackPulseRisesLateAndTheLogSaysSo) {
    LoopOptions loop;
    loop.latePulseEvery = 2;
    loop.latePulseBy = 40ms;
    RunningReceiver receiver(loop);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    // Four pulses seen and logged: within a minute on a machine at four times its cores' load. The client's
    // rises and the loop's log lines come on different threads: either may be ahead.
    ASSERT_TRUE(client.PumpUntil([&] { return Rises(client).size() >= 4 && receiver.PulseLines().size() >= 4; },
                                 60s));
    const auto lines = receiver.PulseLines();
    ASSERT_GE(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(i % 2 == 1, lines[i].find(", held back 40000 us on purpose") != std::string::npos)
            << lines[i];
    }
    int late = 0;
    for (const auto& rise : Rises(client)) {
        const auto intoSecond = std::chrono::duration_cast<std::chrono::milliseconds>(
            rise.time_since_epoch() % 1s);
        late += intoSecond >= 40ms && intoSecond < 900ms ? 1 : 0;
    }
    EXPECT_GE(late, 2);
}

// Every second pulse is left out: the log says so, with when its second was due as for every pulse, and
// no rise comes for it (a held-back pulse's second is never dropped as well).
TEST(SimulatorPulseFaults, ADroppedPulseRisesNotAndTheLogSaysSo) {
    LoopOptions loop;
    loop.dropPulseEvery = 2;
    loop.latePulseEvery = 2;
    loop.latePulseBy = 40ms;
    RunningReceiver receiver(loop);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.PumpUntil([&] { return receiver.PulseLines().size() >= 5; }, 60s));
    ASSERT_TRUE(client.PumpUntil([&] { return Rises(client).size() >= 2; }, 60s));
    const auto lines = receiver.PulseLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(i % 2 == 1, lines[i].find(" 1PPS dropped, due ") != std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(", due "), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find("held back"), std::string::npos) << lines[i];
    }
    // The pulses logged as sent, and one more whose rise may come before its log line.
    const std::size_t sent = (lines.size() + 1) / 2;
    EXPECT_LE(Rises(client).size(), sent + 1);
}

// The last of every three seconds the receiver is silent: no rise comes for it and the log says so, as for
// a dropped pulse (which the pulse checks take it for), and why. A receiver that comes up without time
// restarts so after each silence.
TEST(SimulatorPulseFaults, ASilentSecondRisesNotAndTheLogSaysSo) {
    LoopOptions loop;
    loop.silentEvery = 3;
    loop.silentFor = 1;
    EngineOptions engine;
    engine.noTimeFor = 1;
    RunningReceiver receiver(loop, engine);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.PumpUntil([&] { return receiver.PulseLines().size() >= 6; }, 60s));
    const auto lines = receiver.PulseLines();
    std::size_t silent = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool said = lines[i].find(" 1PPS dropped, due ") != std::string::npos &&
                          lines[i].find("(the receiver silent)") != std::string::npos;
        EXPECT_EQ(i % 3 == 2, said) << lines[i];
        silent += said ? 1 : 0;
    }
    EXPECT_LE(Rises(client).size(), lines.size() - silent + 1);
    std::lock_guard lock(receiver.mutex);
    // Each silence but perhaps the last is followed by a second, which the restart comes with.
    const auto restarts =
        std::count_if(receiver.log.begin(), receiver.log.end(), [](const std::string& line) {
            return line.find("restarted: no time for 1 s") != std::string::npos;
        });
    EXPECT_GE(restarts + 1, static_cast<std::ptrdiff_t>(silent));
    EXPECT_LE(restarts, static_cast<std::ptrdiff_t>(silent));
}

// The last of every three seconds is muted: its pulse rises, its messages are lost and the log says so. With
// jitter each pulse is held back by its own amount within the range, which the log gives.
TEST(SimulatorPulseFaults, AMutedSecondPulsesWithoutMessagesAndJitterHoldsEachPulseItsOwnTime) {
    LoopOptions loop;
    loop.muteEvery = 3;
    loop.muteFor = 1;
    loop.jitterUpTo = 3ms;
    RunningReceiver receiver(loop);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.PumpUntil([&] { return receiver.PulseLines().size() >= 6; }, 60s));
    std::vector<std::string> log;
    {
        std::lock_guard lock(receiver.mutex);
        log = receiver.log;
    }
    std::size_t pulses = 0;
    std::size_t muted = 0;
    std::vector<long> holds;
    for (const std::string& line : log) {
        if (line.find(" 1PPS ") != std::string::npos) {
            EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
            const auto held = line.find(", held back ");
            holds.push_back(held == std::string::npos ? 0 : std::atol(line.c_str() + held + 12));
            ++pulses;
        } else if (line.find("the second's messages lost") != std::string::npos) {
            // Said as the third second of each three fires, before its pulse's line.
            EXPECT_EQ(pulses % 3, 2u) << line;
            ++muted;
        }
    }
    // A muted second's line may be in before its pulse's.
    EXPECT_GE(muted, pulses / 3);
    EXPECT_LE(muted, pulses / 3 + 1);
    std::sort(holds.begin(), holds.end());
    EXPECT_GE(holds.front(), 0);
    EXPECT_LE(holds.back(), 3000);
    EXPECT_GT(std::unique(holds.begin(), holds.end()) - holds.begin(), 3);
}

// A receiver off for its first three seconds: no pulse for them, its seconds after; and one still off hears
// nothing sent to it, as a receiver not yet powered.
TEST(SimulatorPulseFaults, AReceiverOffAtItsStartPulsesNotAndHearsNothing) {
    LoopOptions loop;
    loop.offFor = 3;
    RunningReceiver receiver(loop);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.PumpUntil([&] { return receiver.PulseLines().size() >= 5; }, 60s));
    const auto lines = receiver.PulseLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(i < 3, lines[i].find("(the receiver silent)") != std::string::npos) << lines[i];
    }

    loop.offFor = 1'000'000;
    RunningReceiver off(loop);
    ASSERT_TRUE(off.session);
    TelnetTestClient offClient(off.session->Port());
    ASSERT_TRUE(offClient.Negotiate());
    offClient.SendData("@@Cj)\r\n");
    const auto unheard = [&] {
        std::lock_guard lock(off.mutex);
        return std::any_of(off.log.begin(), off.log.end(), [](const std::string& line) {
            return line.find("bytes unheard: the receiver is off") != std::string::npos;
        });
    };
    EXPECT_TRUE(offClient.PumpUntil(unheard, 60s));
    EXPECT_TRUE(offClient.data.empty());
}

// A PC oscillator 2500 ppm fast against the receiver's (beyond what the program follows): each pulse comes a
// second and 2.5 ms after the one before on the PC's clock, one a second; the second just fired still lies
// ahead of the PC's by that much, and was once fired again 1.2 ms later.
TEST(SimulatorPulseFaults, AFastOscillatorBeyondAThousandPpmStillPulsesOnceASecond) {
    EngineOptions engine;
    engine.pcFastPerSecond = 2500us;
    RunningReceiver receiver(LoopOptions{}, engine);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    // The client's stamps of the rises also carry how late the loop sent each pulse, which its line tells: a
    // gap is judged between the rises of two pulses in a row that both went out within 50 ms, each rise known
    // by the pulse whose time it came nearest.
    struct Gap {
        std::chrono::system_clock::duration gap;
        std::size_t pulse;
    };
    std::vector<testsupport::PulseTiming> pulses;
    std::vector<Gap> gaps;
    std::vector<std::size_t> risesOfOnePulse;
    const auto judge = [&] {
        pulses = Pulses(receiver);
        gaps.clear();
        risesOfOnePulse.clear();
        std::optional<std::size_t> pulseBefore;
        std::chrono::system_clock::time_point riseBefore;
        for (const auto& rise : Rises(client)) {
            std::optional<std::size_t> nearest;
            std::int64_t nearestUs = 100'000;
            for (std::size_t i = 0; i < pulses.size(); ++i) {
                const std::int64_t away = std::abs(MicrosAfterSent(pulses[i], rise));
                if (pulses[i].due >= 0 && away < nearestUs) {
                    nearest = i;
                    nearestUs = away;
                }
            }
            if (nearest && pulseBefore == nearest) {
                risesOfOnePulse.push_back(*nearest);
            } else if (nearest && pulseBefore && *pulseBefore + 1 == *nearest) {
                const auto onTime = [&](std::size_t i) {
                    return pulses[i].late + pulses[i].sending < 50'000;
                };
                if (onTime(*pulseBefore) && onTime(*nearest)) {
                    gaps.push_back({rise - riseBefore, *nearest});
                }
            }
            pulseBefore = nearest;
            riseBefore = rise;
        }
        return pulses.size() >= 5 && gaps.size() >= 3;
    };
    EXPECT_TRUE(client.PumpUntil(judge, 60s)) << gaps.size() << " gaps between rises on time";
    ASSERT_GE(pulses.size(), 5u);
    for (std::size_t i = 1; i < pulses.size(); ++i) {
        EXPECT_EQ(pulses[i].due - pulses[i - 1].due, 1'002'500) << "pulse " << i;
    }
    for (const Gap& g : gaps) {
        EXPECT_GT(g.gap, 900ms) << "pulse " << g.pulse;
    }
    EXPECT_TRUE(risesOfOnePulse.empty()) << "pulse " << risesOfOnePulse.front() << " rose twice";
}

// A thousand rises come between one second's pulse and the next.
TEST(SimulatorPulseFaults, AFloodedLinePulsesAThousandTimesASecond) {
    LoopOptions loop;
    loop.pulse = PulseMode::Hz1000;
    RunningReceiver receiver(loop);
    ASSERT_TRUE(receiver.session);
    TelnetTestClient client(receiver.session->Port());
    ASSERT_TRUE(client.Negotiate());
    // The rises the client's stamps place between two seconds logged after it connected (when each went
    // out, which its line tells): one whole second's, a thousand when the machine keeps up, however far
    // behind this test reads. A loaded machine wakes the simulator late and some sub-second edges fall
    // together, so the test asks for a flood (a hundred rises at least, where a healthy line gives two) and
    // says how many came.
    ASSERT_TRUE(client.PumpUntil([&] { return receiver.PulseLines().size() >= 1; }, 60s));
    const std::size_t seconds = receiver.PulseLines().size();
    ASSERT_TRUE(client.PumpUntil([&] { return receiver.PulseLines().size() >= seconds + 2; }, 60s));
    const std::vector<testsupport::PulseTiming> pulses = Pulses(receiver);
    ASSERT_GE(pulses.size(), seconds + 2);
    const testsupport::PulseTiming& from = pulses[seconds];
    const testsupport::PulseTiming& to = pulses[seconds + 1];
    const auto readPastTo = [&] {
        return !client.notifications.empty() && MicrosAfterSent(to, client.notifications.back().at) >= 0;
    };
    ASSERT_TRUE(client.PumpUntil(readPastTo, 60s));
    const std::size_t rises = static_cast<std::size_t>(
        std::ranges::count_if(Rises(client), [&](const std::chrono::system_clock::time_point& rise) {
            return MicrosAfterSent(from, rise) >= 0 && MicrosAfterSent(to, rise) < 0;
        }));
    EXPECT_GE(rises, 100u);
    EXPECT_LE(rises, 1100u);
    // A rise either side of the window may fall where the line's times and the client's stamps meet.
    if (rises < 990) {
        std::printf("%zu rises between two seconds: the machine held the simulator back\n", rises);
    }
}

// An inverted pulse leaves the line high between pulses: it falls on the second and rises 100 ms later. A
// bouncing one dips and rises again 3 ms after each rise. The client sees the changes in that order; their
// times are judged as the loop meant them, which a loaded machine does not change (it holds the loop back,
// and a client reading late finds changes together).
TEST(SimulatorPulseFaults, AnInvertedPulseFallsFirstAndABouncingOneRisesTwice) {
    // What the client saw of the line, from its first fall on, and the loop's changes from its first fall on.
    struct Seen {
        std::vector<bool> levels;
        std::vector<PulseEdge> made;
    };
    const auto changes = [](const LoopOptions& loop, std::size_t rises) {
        Seen seen;
        RunningReceiver receiver(loop);
        EXPECT_TRUE(receiver.session);
        if (!receiver.session) {
            return seen;
        }
        TelnetTestClient client(receiver.session->Port());
        EXPECT_TRUE(client.Negotiate());
        EXPECT_TRUE(client.PumpUntil([&] { return Rises(client).size() >= rises; }, 60s));
        for (const auto& n : client.notifications) {
            const bool high = (n.state & 0x80) != 0;
            if ((n.state & 0x08) != 0 && (!seen.levels.empty() || !high)) { // DCD changed
                seen.levels.push_back(high);
            }
        }
        for (const PulseEdge& edge : receiver.edges.Changes()) {
            if (!seen.made.empty() || !edge.high) {
                seen.made.push_back(edge);
            }
        }
        return seen;
    };
    LoopOptions inverted;
    inverted.pulse = PulseMode::Inverted;
    const Seen flips = changes(inverted, 3);
    ASSERT_GE(flips.levels.size(), 4u);
    // Down on the second, up after the pulse: each change in turn, none lost on the way.
    for (std::size_t i = 0; i < flips.levels.size(); ++i) {
        EXPECT_EQ(flips.levels[i], i % 2 == 1) << "change " << i;
    }
    ASSERT_GE(flips.made.size(), 4u);
    for (std::size_t i = 1; i < flips.made.size(); i += 2) {
        EXPECT_FALSE(flips.made[i - 1].high);
        EXPECT_TRUE(flips.made[i].high);
        EXPECT_EQ(flips.made[i].due - flips.made[i - 1].due, 100ms);
    }

    LoopOptions bouncing;
    bouncing.bounceAfter = 3ms;
    const Seen bounces = changes(bouncing, 6);
    // Each second: up, down and up again 3 ms later, down 100 ms after that; none lost on the way.
    for (std::size_t i = 0; i < bounces.levels.size(); ++i) {
        EXPECT_EQ(bounces.levels[i], i % 2 == 1) << "change " << i;
    }
    // The loop's changes after the line's first (low) level: four a second.
    int again = 0;
    for (std::size_t i = 1; i + 3 < bounces.made.size(); i += 4, ++again) {
        const PulseEdge* second = &bounces.made[i];
        EXPECT_TRUE(second[0].high && !second[1].high && second[2].high && !second[3].high) << "second " << again;
        EXPECT_EQ(second[1].due - second[0].due, 3ms);
        EXPECT_EQ(second[2].due - second[0].due, 3ms);
        EXPECT_EQ(second[3].due - second[2].due, 100ms);
    }
    EXPECT_GE(again, 2) << "each pulse rises again 3 ms after its rise";
}

} // namespace receiversim
