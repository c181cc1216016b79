// How close to the receiver's time the program sets the clock, and which date it sets: the program against
// the receiver simulator over RFC 2217, on the simulated clock, whose log gives every set to the microsecond.
// Each set is compared with the simulator's pulses (its log says when each was due and how late it went
// out): the clock must read the receiver's time as the pulses the program keeps its phase from marked it,
// within a millisecond, under the faults a timing program meets.
#include "tests/app/slow/EndToEndSupport.h"

#include "platform/base/TimeConversions.h"
#include "receiver/WeekRollover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;

constexpr std::int64_t kReceiverOffsetUs = 2'750'000;
const std::vector<std::string> kOncore{"--protocol", "oncore",   "--channels", "12",           "--rate",
                                       "9600",       "--offset", "2.750",      "--satellites", "8"};

std::vector<std::string> Oncore(std::vector<std::string> more = {}) {
    std::vector<std::string> args = kOncore;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct RunOptions {
    std::vector<std::string> env;
    // A first line for the clock file: the PC clock's offset at start.
    std::string clockStart;
    // Runs beside the program, given its process id and clock file, until it returns or `stop` is set; the
    // run lasts until it has returned.
    std::function<void(pid_t, const fs::path& clockFile, const std::atomic<bool>& stop)> meanwhile;
    // Run at least this long, whatever the sets.
    std::chrono::seconds atLeast{0};
};

struct ProgramRun {
    std::vector<ClockStepLine> steps;
    std::vector<PulseTiming> pulses;
    std::string log;
    std::string programErr;
    bool running = false;
};

// The program and the simulator, run until the clock log holds `sets` sets (and `atLeast` has passed) or the
// time is up.
ProgramRun RunProgram(const fs::path& dir, const std::string& pexMode,
                      const std::vector<std::string>& simulatorArgs, std::size_t sets,
                      std::chrono::seconds limit, const RunOptions& options = {}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, pexMode, 4);
    if (!options.clockStart.empty()) {
        std::ofstream(clockFile) << options.clockStart << "\n";
    }
    Simulator sim(simulatorArgs, dir);
    ProgramRun run;
    if (sim.Address().empty()) {
        run.log = "the simulator did not start:\n" + sim.Log();
        return run;
    }
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.push_back("DOLIVA_DISPLAY=headless");
    env.insert(env.end(), options.env.begin(), options.env.end());
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    std::atomic<bool> stop{false};
    std::atomic<bool> besideRunning{false};
    std::thread beside;
    if (options.meanwhile) {
        besideRunning = true;
        beside = std::thread([&] {
            options.meanwhile(program.Pid(), clockFile, stop);
            besideRunning = false;
        });
    }
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + limit;
    while ((run.steps.size() < sets || std::chrono::steady_clock::now() < start + options.atLeast ||
            besideRunning) &&
           program.Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(200ms);
        run.steps = ReadClockSteps(clockFile);
    }
    stop = true;
    if (beside.joinable()) {
        beside.join();
    }
    kill(program.Pid(), SIGCONT);
    run.running = program.Running();
    program.Stop();
    const std::string simLog = sim.Log();
    run.pulses = PulseTimings(simLog);
    run.programErr = program.Stderr();
    run.log = "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" + run.programErr +
              "\nsimulator (tail):\n" + simLog.substr(simLog.size() > 4000 ? simLog.size() - 4000 : 0);
    return run;
}

std::string Describe(const PulseCheck& check) {
    return std::to_string(check.compared) + " sets compared with their pulses, largest error " +
           std::to_string(check.largestErrorUs) + " us\n" + check.faultLines;
}

// Sets made while `when` held for the real time of the set.
template <class When>
std::size_t SetsWhile(const std::vector<ClockStepLine>& steps, When when) {
    return static_cast<std::size_t>(std::count_if(
        steps.begin(), steps.end(), [&](const ClockStepLine& s) { return when(s.realMicrosOfDay); }));
}

std::int64_t MicrosOfDayNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (now.tv_sec % 86400) * 1'000'000 + now.tv_nsec / 1000;
}

// The program acts on each 1PPS edge some time after it (here made 25 ms by the test's slow machine); the
// clock must nonetheless read the receiver's time. The PC clock starts twelve years fast, which neither the
// date the receiver reports nor the first set may follow.
TEST(ClockAccuracyEndToEnd, EverySetIsWithinAMillisecondOfItsPulseAClockYearsFastIncluded) {
    RunOptions options;
    options.env = {"DOLIVA_TICK_DELAY_MS=25"};
    options.clockStart = "start offset=+378691200";
    const ProgramRun run =
        RunProgram(testsupport::ScratchDir() / "accuracy", "Motorola Binary", Oncore(), 10, 150s, options);
    ASSERT_TRUE(run.running) << run.log;
    ASSERT_GE(run.steps.size(), 10u) << run.log;
    const PulseCheck check = CheckSetsAgainstPulses(run.steps, run.pulses, kReceiverOffsetUs);
    EXPECT_EQ(check.faults, 0) << Describe(check) << run.log;
    EXPECT_GE(check.compared, 5) << "too few sets to judge\n" << Describe(check) << run.log;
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

// On a loaded machine the program starts slowly and reads its port late, so the edges it sees may be
// stamped when the read came rather than when the edge did. No set may come from such an edge, from the
// first on, and the clock goes on being set.
TEST(ClockAccuracyEndToEnd, UnderACpuHogNoSetIsOffByAMillisecond) {
    ProgramRun run;
    {
        const CpuHog hog(4 * std::max(1u, std::thread::hardware_concurrency()));
        RunOptions options;
        run = RunProgram(testsupport::ScratchDir() / "accuracy-hog", "Motorola Binary", Oncore(), 8, 150s,
                         options);
    }
    ASSERT_TRUE(run.running) << run.log;
    const PulseCheck check = CheckSetsAgainstPulses(run.steps, run.pulses, kReceiverOffsetUs);
    EXPECT_EQ(check.faults, 0) << Describe(check) << run.log;
    EXPECT_GE(check.compared, 3) << "too few sets to judge\n" << Describe(check) << run.log;
}

// The time messages right behind the pulse: an edge the program reads together with them carries their
// arrival, up to milliseconds late, and must set nothing. How many edges it reads apart from them (and sets
// the clock from) is the machine's to say: without real-time scheduling, on a busy machine, few or none;
// none may be off.
TEST(ClockAccuracyEndToEnd, DataRightBehindThePulseSetsNothingFromTheData) {
    RunOptions options;
    options.atLeast = 30s;
    const ProgramRun run = RunProgram(testsupport::ScratchDir() / "accuracy-data-behind", "Motorola Binary",
                                      Oncore({"--delay", "0"}), 0, 45s, options);
    ASSERT_TRUE(run.running) << run.log;
    const PulseCheck check = CheckSetsAgainstPulses(run.steps, run.pulses, kReceiverOffsetUs);
    EXPECT_EQ(check.faults, 0) << Describe(check) << run.log;
    std::cout << Describe(check);
}

// The program stopped from x.200 to x.520 of every other second for 20 s, from its first set on: the edge at
// x.250 is read on waking, together with what came after it, and the set it would give is 270 ms late.
// Those seconds set nothing; the seconds between them set the clock right, and so does every second after
// the stalls.
TEST(ClockAccuracyEndToEnd, AProgramStalledAcrossTheEdgeSetsOnlyFromTheSecondsBetween) {
    std::atomic<std::int64_t> stallsStart{-1};
    std::atomic<std::int64_t> stallsEnd{-1};
    RunOptions options;
    options.meanwhile = [&](pid_t pid, const fs::path& clockFile, const std::atomic<bool>& stop) {
        // Its first set, within a minute on a machine at four times its cores' load.
        const auto setUntil = std::chrono::steady_clock::now() + 60s;
        while (!stop && ReadClockSteps(clockFile).empty() && std::chrono::steady_clock::now() < setUntil) {
            std::this_thread::sleep_for(100ms);
        }
        stallsStart = MicrosOfDayNow();
        // A busy machine sends some pulses out late, and those set nothing either: each phase goes on until
        // it has its sets, within a generous bound.
        const auto setsSince = [&](std::int64_t since) {
            return SetsWhile(ReadClockSteps(clockFile), [&](std::int64_t at) { return at > since; });
        };
        const auto stallsFrom = std::chrono::steady_clock::now();
        bool stallThisSecond = false;
        while (!stop &&
               (std::chrono::steady_clock::now() < stallsFrom + 20s ||
                (setsSince(stallsStart) < 3 && std::chrono::steady_clock::now() < stallsFrom + 60s))) {
            // Sleep to x.200 of the next second, stop it there and let it go on at x.520.
            const std::int64_t intoSecond = MicrosOfDayNow() % 1'000'000;
            std::this_thread::sleep_for(std::chrono::microseconds((1'200'000 - intoSecond) % 1'000'000));
            stallThisSecond = !stallThisSecond;
            if (stallThisSecond) {
                kill(pid, SIGSTOP);
            }
            std::this_thread::sleep_for(320ms);
            kill(pid, SIGCONT);
        }
        stallsEnd = MicrosOfDayNow();
        const auto freeFrom = std::chrono::steady_clock::now();
        while (!stop && (std::chrono::steady_clock::now() < freeFrom + 10s ||
                         (setsSince(stallsEnd) < 3 && std::chrono::steady_clock::now() < freeFrom + 60s))) {
            std::this_thread::sleep_for(100ms);
        }
    };
    const ProgramRun run = RunProgram(testsupport::ScratchDir() / "accuracy-stall", "Motorola Binary",
                                      Oncore(), 0, 240s, options);
    ASSERT_TRUE(run.running) << run.log;
    ASSERT_GE(stallsEnd.load(), 0) << "the stalls did not end\n" << run.log;
    const PulseCheck check = CheckSetsAgainstPulses(run.steps, run.pulses, kReceiverOffsetUs);
    EXPECT_EQ(check.faults, 0) << Describe(check) << run.log;
    EXPECT_GE(SetsWhile(run.steps, [&](std::int64_t at) { return at > stallsStart && at < stallsEnd; }), 3u)
        << "too few sets between the stalls\n"
        << Describe(check) << run.log;
    EXPECT_GE(SetsWhile(run.steps, [&](std::int64_t at) { return at >= stallsEnd; }), 3u)
        << "too few sets after the stalls\n"
        << Describe(check) << run.log;
}

// A line that loses one pulse in ten and sends one in seven 4 ms late (a receiver's or a server's fault):
// a lost pulse's second is driven by the time message alone, which must set nothing and teach the set
// nothing; a late pulse costs its own second only.
TEST(ClockAccuracyEndToEnd, LostAndLatePulsesCostOnlyTheirOwnSeconds) {
    const ProgramRun run = RunProgram(testsupport::ScratchDir() / "accuracy-pulse-faults", "Motorola Binary",
                                      Oncore({"--drop-pulses", "10", "--late-pulse", "7:4"}), 20, 150s);
    ASSERT_TRUE(run.running) << run.log;
    const auto dropped = std::count_if(run.pulses.begin(), run.pulses.end(),
                                       [](const PulseTiming& pulse) { return pulse.dropped; });
    ASSERT_GE(dropped, 1) << "the simulator lost no pulse\n" << run.log;
    const PulseCheck check = CheckSetsAgainstPulses(run.steps, run.pulses, kReceiverOffsetUs);
    EXPECT_EQ(check.faults, 0) << Describe(check) << run.log;
    EXPECT_GE(check.compared, 10) << "too few sets to judge\n" << Describe(check) << run.log;
}

// A receiver with a 10-bit week count: the shared Oncore capture was recorded in 2020 and dates its
// messages 2000-08-25. Replayed with its 1PPS, one recorded second a second (150 ms after each pulse), it
// must set the clock to that second resolved into the 1024 weeks from the program's build date on (never
// twenty years back), each set within a millisecond of its pulse, and say so on standard error.
TEST(ClockAccuracyEndToEnd, AReplayedRolloverCaptureSetsTheClockFromTheBuildDateOn) {
    REQUIRE_SHARED_FIXTURES();
    const fs::path capture = testsupport::SharedFixturesDir() / "receiver-captures" / "oncore-binary.log";
    const ProgramRun run = RunProgram(
        testsupport::ScratchDir() / "rollover", "Motorola Binary Rx Only",
        {"--replay", capture.string(), "--loop", "--rate", "9600", "--seconds-at", "@@Ea", "--delay", "150"},
        5, 150s);
    ASSERT_TRUE(run.running) << run.log;
    // A replayed capture's time is its own: only the fraction of a second of each set is judged.
    const PulseCheck check = CheckSetsAgainstPulses(run.steps, run.pulses, 0, true);
    EXPECT_EQ(check.faults, 0) << Describe(check) << run.log;
    EXPECT_GE(check.compared, 3) << "too few sets to judge\n" << Describe(check) << run.log;
    struct tm resolved {};
    ASSERT_TRUE(UtcTmFromSeconds(CorrectWeekRollover(DaysFromCivil(2000, 8, 25) * 86400, BuildDate()), &resolved));
    const std::string year = std::to_string(resolved.tm_year + 1900);
    for (const ClockStepLine& step : run.steps) {
        EXPECT_EQ(step.setDate.substr(0, 4), year) << run.log;
    }
    // A headless run's only witness hears that the receiver's date was moved.
    EXPECT_NE(run.programErr.find("WARNING: receiver date 2000-08-25 taken as " + year), std::string::npos)
        << run.log;
}

} // namespace
