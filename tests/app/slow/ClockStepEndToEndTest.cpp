// The whole chain at work: the program, headless, linked over RFC 2217 to a simulated receiver whose 1PPS
// comes on DCD, sets the simulated clock at every tick to the receiver's time.
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;

struct Receiver {
    const char* name;
    std::vector<std::string> simulatorArgs;
    const char* pexMode;
    int rateIndex; // 3: 4800, 4: 9600
    double offsetSeconds;
};

std::ostream& operator<<(std::ostream& out, const Receiver& r) {
    return out << r.name;
}

class ClockStepEndToEnd : public ::testing::TestWithParam<Receiver> {};

// The first step sets the clock to the receiver's time, which the 1PPS edge marks. Every later step finds
// the clock right and leaves it there; a clock that jumps again by the offset each second, or lands a
// millisecond off its pulse, fails here.
TEST_P(ClockStepEndToEnd, StepsTheSimulatedClockToTheReceiversTimeAtATick) {
    const Receiver& r = GetParam();
    const fs::path dir = testsupport::ScratchDir() / r.name;
    // A run repeated in one process starts afresh: an earlier run's sets would be judged against this
    // run's pulses.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, r.pexMode, r.rateIndex);

    char offset[16];
    std::snprintf(offset, sizeof offset, "%.3f", r.offsetSeconds);
    std::vector<std::string> args = r.simulatorArgs;
    args.insert(args.end(), {"--offset", offset, "--satellites", "8"});
    Simulator sim(args, dir);
    ASSERT_FALSE(sim.Address().empty()) << sim.Log();
    ASSERT_TRUE(sim.Address().starts_with("rfc2217://")) << sim.Address();

    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.push_back("DOLIVA_DISPLAY=headless");
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());

    std::vector<ClockStepLine> steps;
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (steps.size() < 4 && program.Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(200ms);
        steps = ReadClockSteps(clockFile);
    }
    const bool running = program.Running();
    program.Stop();
    const std::string simLog = sim.Log();
    const std::string context = "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" +
                                program.Stderr() + "\nsimulator (tail):\n" +
                                simLog.substr(simLog.size() > 4000 ? simLog.size() - 4000 : 0);
    ASSERT_TRUE(running) << context;
    ASSERT_GE(steps.size(), 4u) << context;

    // Each set, the first included, reads the receiver's time as the pulses its phase came from marked it,
    // within a millisecond, and comes before the next second's pulse.
    const PulseCheck check =
        CheckSetsAgainstPulses(steps, PulseTimings(simLog), std::llround(r.offsetSeconds * 1'000'000));
    EXPECT_EQ(check.faults, 0) << check.faultLines << context;
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, ClockStepEndToEnd,
    ::testing::Values(Receiver{"OncoreM12",
                               {"--protocol", "oncore", "--channels", "12", "--rate", "9600"},
                               "Motorola Binary",
                               4,
                               3.0},
                      Receiver{
                          "GenericNmea", {"--protocol", "nmea", "--rate", "4800"}, "Generic NMEA", 3, 3.0},
                      Receiver{"UbloxUbx", {"--protocol", "ubx", "--rate", "9600"}, "u-blox UBX", 4, 3.0},
                      // The run command's receiver: a fraction of a second ahead as well.
                      Receiver{"OncoreM12Fraction",
                               {"--protocol", "oncore", "--channels", "12", "--rate", "9600"},
                               "Motorola Binary",
                               4,
                               2.75}),
    [](const ::testing::TestParamInfo<Receiver>& info) { return std::string(info.param.name); });

} // namespace
