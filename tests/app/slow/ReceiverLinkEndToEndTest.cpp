// The program against the receiver simulator over RFC 2217 when things go wrong: a server that goes away, or
// stops answering, and comes back, and a program that acts on each 1PPS edge late, after the next second's
// time message.
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kOffsetMs = 3000; // the simulator's time runs this far ahead of the real clock

std::vector<std::string> OncoreArgs() {
    return {"--protocol", "oncore",   "--channels", "12",           "--rate",
            "9600",       "--offset", "3.000",      "--satellites", "8"};
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Waits until the clock log holds more than `count` steps; how long that took, or nothing.
std::optional<Clock::duration> WaitForStepsBeyond(const fs::path& clockFile, std::size_t count,
                                                  ChildProcess& program, Clock::duration limit) {
    const auto start = Clock::now();
    while (Clock::now() - start < limit && program.Running()) {
        if (ReadClockSteps(clockFile).size() > count) {
            return Clock::now() - start;
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// How a server fails and comes back.
struct ServerFault {
    const char* name;
    // What the loss is told with, beside " lost - " (empty: whatever the connection's end was).
    const char* told;
    bool stopped; // stopped and continued (a frozen server), else ended and started again
};

std::ostream& operator<<(std::ostream& out, const ServerFault& f) {
    return out << f.name;
}

class ReceiverLossEndToEnd : public ::testing::TestWithParam<ServerFault> {};

// The server goes away, or stops answering while its connection stays up: the program says so once, sets
// no clock meanwhile, and finds it again on its own once it is back (no auto-restart: it tries again every
// 3 s), setting the clock right again.
TEST_P(ReceiverLossEndToEnd, AServerThatFailsIsToldSetsNoClockMeanwhileAndIsFoundAgain) {
    const ServerFault& fault = GetParam();
    const fs::path dir = testsupport::ScratchDir() / (std::string("receiver-loss-") + fault.name);
    // A run repeated in one process starts afresh: an earlier run's clock log would be taken for this
    // run's sets before the program even reached the server.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, "Motorola Binary", 4);

    std::optional<Simulator> sim(std::in_place, OncoreArgs(), dir);
    const std::string address = sim->Address();
    ASSERT_TRUE(address.starts_with("rfc2217://")) << address << sim->Log();
    std::vector<std::string> env = ProgramEnvironment(config, address, clockFile);
    env.push_back("DOLIVA_DISPLAY=headless");
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());
    const auto context = [&] {
        return "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" + program.Stderr();
    };

    ASSERT_TRUE(WaitForStepsBeyond(clockFile, 1, program, 60s)) << context();
    const pid_t simPid = sim->Pid();
    // A stopped simulator is continued however the test ends, so that it can be ended.
    struct Continue {
        pid_t pid;
        ~Continue() {
            if (pid > 0) {
                kill(pid, SIGCONT);
            }
        }
    } resume{fault.stopped ? simPid : 0};
    if (fault.stopped) {
        ASSERT_EQ(kill(simPid, SIGSTOP), 0);
    } else {
        sim.reset();
    }
    // Once the loss is told, a step already under way when the server went may still land.
    for (const auto end = Clock::now() + 60s;
         CountOf(program.Stderr(), " lost - ") == 0 && program.Running() && Clock::now() < end;) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(CountOf(program.Stderr(), " lost - "), 1u) << "the loss was not told within 60 s\n"
                                                         << context();
    if (*fault.told != '\0') {
        EXPECT_EQ(CountOf(program.Stderr(), fault.told), 1u) << context();
    }
    std::this_thread::sleep_for(1500ms);
    const std::size_t whileGone = ReadClockSteps(clockFile).size();
    std::this_thread::sleep_for(6s);
    EXPECT_EQ(ReadClockSteps(clockFile).size(), whileGone) << "no step without a receiver\n" << context();
    EXPECT_EQ(CountOf(program.Stderr(), " lost - "), 1u) << context();

    if (fault.stopped) {
        ASSERT_EQ(kill(simPid, SIGCONT), 0);
    } else {
        sim.emplace(OncoreArgs(), dir, address.substr(std::string("rfc2217://").size()));
        ASSERT_EQ(sim->Address(), address) << sim->Log();
    }
    ASSERT_TRUE(WaitForStepsBeyond(clockFile, whileGone, program, 60s)) << context();
    EXPECT_EQ(CountOf(program.Stderr(), " open again"), 1u) << context();
    EXPECT_EQ(CountOf(program.Stderr(), " lost - "), 1u) << context();
    // Set right again: each set after the return within a millisecond of the receiver's pulses it keeps
    // its phase from.
    const std::vector<ClockStepLine> all = ReadClockSteps(clockFile);
    const std::vector<ClockStepLine> after(all.begin() + static_cast<std::ptrdiff_t>(whileGone), all.end());
    const PulseCheck check = CheckSetsAgainstPulses(after, PulseTimings(sim->Log()), kOffsetMs * 1000);
    EXPECT_EQ(check.faults, 0) << check.faultLines << context();
    EXPECT_TRUE(program.Running()) << context();
}

INSTANTIATE_TEST_SUITE_P(Faults, ReceiverLossEndToEnd,
                         ::testing::Values(ServerFault{"ended", "", false},
                                           ServerFault{"stopped", " lost - the server stopped answering for ", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LateReceiver {
    const char* name;
    std::vector<std::string> simulatorArgs;
    const char* pexMode;
    int rateIndex; // 3: 4800, 4: 9600
};

std::ostream& operator<<(std::ostream& out, const LateReceiver& r) {
    return out << r.name;
}

class LateTickEndToEnd : public ::testing::TestWithParam<LateReceiver> {};

// Each tick is handled 600 ms after its edge, long after the next second's time message came in and while
// the program goes on handling it: every set must still use the time of the tick's own edge, not the
// following second.
TEST_P(LateTickEndToEnd, ATickHandledAfterTheNextTimeMessageSetsTheTimeOfItsOwnEdge) {
    const LateReceiver& r = GetParam();
    const fs::path dir = testsupport::ScratchDir() / (std::string("late-") + r.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, r.pexMode, r.rateIndex);
    std::vector<std::string> args = r.simulatorArgs;
    args.insert(args.end(), {"--offset", "3.000", "--satellites", "8"});
    Simulator sim(args, dir);
    ASSERT_TRUE(sim.Address().starts_with("rfc2217://")) << sim.Log();

    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.push_back("DOLIVA_DISPLAY=headless");
    env.push_back("DOLIVA_TICK_DELAY_MS=600");
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());
    std::vector<ClockStepLine> steps;
    const auto end = Clock::now() + 90s;
    while (steps.size() < 4 && program.Running() && Clock::now() < end) {
        std::this_thread::sleep_for(200ms);
        steps = ReadClockSteps(clockFile);
    }
    const std::string context = "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" + program.Stderr();
    ASSERT_GE(steps.size(), 4u) << context;
    // The following second's time would be a whole second off: each set is held to the pulse of its own
    // second and those its phase came from, within a millisecond.
    const PulseCheck check = CheckSetsAgainstPulses(steps, PulseTimings(sim.Log()), kOffsetMs * 1000);
    EXPECT_EQ(check.faults, 0) << check.faultLines << context;
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, LateTickEndToEnd,
    ::testing::Values(LateReceiver{"OncoreM12",
                                   {"--protocol", "oncore", "--channels", "12", "--rate", "9600"},
                                   "Motorola Binary",
                                   4},
                      LateReceiver{
                          "GenericNmea", {"--protocol", "nmea", "--rate", "4800"}, "Generic NMEA", 3},
                      LateReceiver{"UbloxUbx", {"--protocol", "ubx", "--rate", "9600"}, "u-blox UBX", 4}),
    [](const ::testing::TestParamInfo<LateReceiver>& info) { return std::string(info.param.name); });

} // namespace
