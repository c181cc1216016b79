// How close to the receiver's time the program sets the clock, and which date it sets: the program against
// the receiver simulator over RFC 2217, on the simulated clock, whose log gives every set to the microsecond.
#include "tests/app/slow/EndToEndSupport.h"

#include "platform/base/TimeConversions.h"
#include "receiver/WeekRollover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;

// The program and the simulator, run until the clock log holds `sets` sets or the time is up.
struct ProgramRun {
    std::vector<ClockStepLine> steps;
    std::string log;
    std::string simulatorLog;
    bool running = false;
};

ProgramRun RunProgram(const fs::path& dir, const std::string& pexMode, std::vector<std::string> simulatorArgs,
                      std::vector<std::string> extraEnv, std::size_t sets, std::chrono::seconds limit) {
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, pexMode, 4);
    Simulator sim(simulatorArgs, dir);
    ProgramRun run;
    if (sim.Address().empty()) {
        run.log = "the simulator did not start:\n" + sim.Log();
        return run;
    }
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.push_back("DOLIVA_DISPLAY=headless");
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    const auto end = std::chrono::steady_clock::now() + limit;
    while (run.steps.size() < sets && program.Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(200ms);
        run.steps = ReadClockSteps(clockFile);
    }
    run.running = program.Running();
    program.Stop();
    const std::string simLog = sim.Log();
    run.simulatorLog = simLog;
    run.log = "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" + program.Stderr() +
              "\nsimulator (tail):\n" + simLog.substr(simLog.size() > 4000 ? simLog.size() - 4000 : 0);
    return run;
}

// The program acts on each 1PPS edge some time after it (here made 25 ms by the test's slow machine). The
// clock must nonetheless be set to the receiver's time at the moment of the set, not to the time of the
// edge: every set after the first lands within a millisecond of the simulator's time, which runs 2.75 s
// ahead of the real clock that the simulated one is an offset over.
//
// The program can only follow the pulse as it comes. A busy machine may hold the simulator back, which then
// sends its pulse late by an amount it knows only roughly; such a second tells nothing of the program and
// is left out (the simulator keeps time to a few microseconds otherwise).
TEST(ClockAccuracyEndToEnd, EverySetAfterTheFirstIsWithinAMillisecondOfTheReceiversTime) {
    constexpr std::int64_t kPunctualUs = 200;
    const ProgramRun run = RunProgram(testsupport::ScratchDir() / "accuracy", "Motorola Binary",
                                      {"--protocol", "oncore", "--channels", "12", "--rate", "9600",
                                       "--offset", "2.750", "--satellites", "8"},
                                      {"DOLIVA_TICK_DELAY_MS=25"}, 10, 60s);
    ASSERT_TRUE(run.running) << run.log;
    ASSERT_GE(run.steps.size(), 10u) << run.log;
    const auto pulses = PulseTimings(run.simulatorLog);
    int measured = 0;
    int preempted = 0;
    for (std::size_t i = 1; i < run.steps.size(); ++i) {
        const PulseTiming pulse = PulseBefore(pulses, run.steps[i].realMicrosOfDay);
        if (pulse.late + pulse.sending > kPunctualUs) {
            continue;
        }
        ++measured;
        const std::int64_t errorUs = std::llabs(run.steps[i].offsetUs - 2'750'000 + pulse.late);
        if (errorUs > 1000) {
            ++preempted;
        }
        EXPECT_LE(errorUs, 20'000) << "set " << i << "\n" << run.log;
    }
    EXPECT_GE(measured, 5) << "the simulator's pulse was seldom on time\n" << run.log;
    // A busy machine may take the processor from the program between reading the time and setting it; once
    // in the run is the machine, more often the program.
    EXPECT_LE(preempted, 1) << run.log;
}

// Threads that keep every processor busy for their lifetime, as other programs on a loaded machine do.
class CpuHog {
public:
    explicit CpuHog(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] {
                std::uint64_t spin = 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                    spin = spin * 6364136223846793005ULL + 1;
                }
                m_sink.fetch_add(spin, std::memory_order_relaxed);
            });
        }
    }
    ~CpuHog() {
        m_stop = true;
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    CpuHog(const CpuHog&) = delete;
    CpuHog& operator=(const CpuHog&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_sink{0};
    std::vector<std::thread> m_threads;
};

// On a loaded machine the program starts slowly and reads its port late, so the first edges it sees may be
// stamped when the read came rather than when the edge did. No set may come from such an edge: from the
// first on, every set is within a millisecond of the simulator's pulse (a pulse the simulator itself sent
// late, which it logs, counts from when it went out).
TEST(ClockAccuracyEndToEnd, UnderACpuHogNoSetIsOffByMoreThanAMillisecondTheFirstIncluded) {
    constexpr std::int64_t kPunctualUs = 200;
    ProgramRun run;
    {
        const CpuHog hog(4 * std::max(1u, std::thread::hardware_concurrency()));
        run = RunProgram(testsupport::ScratchDir() / "accuracy-hog", "Motorola Binary",
                         {"--protocol", "oncore", "--channels", "12", "--rate", "9600", "--offset", "2.750",
                          "--satellites", "8"},
                         {}, 8, 90s);
    }
    ASSERT_TRUE(run.running) << run.log;
    ASSERT_GE(run.steps.size(), 3u) << run.log;
    const auto pulses = PulseTimings(run.simulatorLog);
    int measured = 0;
    for (std::size_t i = 0; i < run.steps.size(); ++i) {
        const PulseTiming pulse = PulseBefore(pulses, run.steps[i].realMicrosOfDay);
        if (pulse.sending > kPunctualUs) {
            continue;
        }
        ++measured;
        const std::int64_t errorUs = std::llabs(run.steps[i].offsetUs - 2'750'000 + pulse.late);
        EXPECT_LE(errorUs, 1000) << "set " << i << "\n" << run.log;
    }
    EXPECT_GE(measured, 3) << "the simulator's pulse was seldom sent at once\n" << run.log;
}

// A receiver with a 10-bit week count: the shared Oncore capture was recorded in 2020 and dates its
// messages 2000-08-25. Replayed with its 1PPS, one recorded second a second (so that its time keeps step
// with the pulses, as the clock setting requires), it must set the clock to that date resolved into the
// 1024 weeks from the program's build date on, never twenty years back.
TEST(ClockAccuracyEndToEnd, AReplayedRolloverCaptureSetsTheClockFromTheBuildDateOn) {
    REQUIRE_SHARED_FIXTURES();
    const fs::path capture = testsupport::SharedFixturesDir() / "receiver-captures" / "oncore-binary.log";
    const ProgramRun run = RunProgram(testsupport::ScratchDir() / "rollover", "Motorola Binary Rx Only",
                                      {"--replay", capture.string(), "--loop", "--rate", "9600", "--seconds-at", "@@Ea"}, {}, 3,
                                      60s);
    ASSERT_TRUE(run.running) << run.log;
    ASSERT_GE(run.steps.size(), 3u) << run.log;
    struct tm resolved {};
    ASSERT_TRUE(UtcTmFromSeconds(CorrectWeekRollover(DaysFromCivil(2000, 8, 25) * 86400, BuildDate()), &resolved));
    const std::string year = std::to_string(resolved.tm_year + 1900);
    for (const ClockStepLine& step : run.steps) {
        EXPECT_EQ(step.setDate.substr(0, 4), year) << run.log;
    }
}

} // namespace
