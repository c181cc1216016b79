// Time that jumps while the program runs: the receiver's (back an hour, on a day) and the PC's (another
// program stepping it). With a maximum correction of two hours every step the program makes stays within
// it: the hour back is followed, the day is not, and the PC's own jump is set right again.
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;

constexpr std::int64_t kMaxCorrectionUs = 2LL * 3600 * 1'000'000;
constexpr std::int64_t kOffsetUs = 2'750'000;

// Every offset line of the clock file in order, the program's sets and the lines written from outside.
struct OffsetLine {
    std::int64_t offsetUs = 0;
    bool outside = false;
};

std::vector<OffsetLine> ReadOffsets(const fs::path& clockFile) {
    std::vector<OffsetLine> lines;
    std::istringstream in(ReadWholeFile(clockFile));
    std::string line;
    while (std::getline(in, line)) {
        const auto key = line.find("offset=");
        if (key == std::string::npos || line.size() < key + 9) {
            continue;
        }
        const double seconds = std::strtod(line.c_str() + key + 7, nullptr);
        lines.push_back({std::llround(seconds * 1e6), line.starts_with("outside")});
    }
    return lines;
}

// The steps the program made: each of its sets against the offset before it (0 at the start).
std::vector<std::int64_t> ProgramSteps(const std::vector<OffsetLine>& lines) {
    std::vector<std::int64_t> steps;
    std::int64_t before = 0;
    for (const OffsetLine& line : lines) {
        if (!line.outside) {
            steps.push_back(line.offsetUs - before);
        }
        before = line.offsetUs;
    }
    return steps;
}

std::string Describe(const std::vector<std::int64_t>& steps) {
    std::string text = "steps (s):";
    for (std::int64_t step : steps) {
        char one[32];
        std::snprintf(one, sizeof one, " %+.6f", static_cast<double>(step) / 1e6);
        text += one;
    }
    return text + "\n";
}

void WriteMaxCorrectionSettings(const fs::path& config) {
    fs::create_directories(config);
    std::ofstream reg(config / "user.reg");
    reg << "REGEDIT4\n\n"
        << "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
        << "\"Port\"=\"COM1\"\n"
        << "\"PEX Mode\"=\"Motorola Binary\"\n"
        << "\"Port Rate\"=dword:00000004\n"
        << "\"1PPS Interface\"=dword:00000001\n\n"
        << "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync]\n"
        << "\"Time Sync Mode\"=dword:00000002\n"
        << "\"Time Sync Max On\"=dword:00000001\n"
        << "\"Time Sync Max Qty\"=dword:00000002\n"
        << "\"Time Sync Max Units\"=dword:00000000\n";
}

// The program and an Oncore simulator (GPS time 2.75 s ahead) with the given jumps, until `done` says so.
class JumpRun {
public:
    JumpRun(const std::string& name, std::vector<std::string> jumps)
        : m_dir(testsupport::ScratchDir() / name), m_clockFile(m_dir / "clock.log") {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        WriteMaxCorrectionSettings(m_dir / "settings");
        std::vector<std::string> args{"--protocol", "oncore",   "--channels", "12",           "--rate",
                                      "9600",       "--offset", "2.750",      "--satellites", "8"};
        args.insert(args.end(), jumps.begin(), jumps.end());
        m_sim = std::make_unique<Simulator>(args, m_dir);
        std::vector<std::string> env = ProgramEnvironment(m_dir / "settings", m_sim->Address(), m_clockFile);
        env.push_back("DOLIVA_DISPLAY=headless");
        m_program = std::make_unique<ChildProcess>(std::vector<std::string>{ProgramPath(), "-noservice"}, env,
                                                   m_dir / "program");
    }
    ~JumpRun() { m_program->Stop(); }
    JumpRun(const JumpRun&) = delete;
    JumpRun& operator=(const JumpRun&) = delete;

    bool Started() const { return !m_sim->Address().empty() && m_program->Started(); }
    bool Running() { return m_program->Running(); }
    const fs::path& ClockFile() const { return m_clockFile; }

    // Waits until the clock file's lines satisfy `done`, the program ends or the time is up.
    template <class Done>
    std::vector<OffsetLine> WaitFor(Done done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::vector<OffsetLine> lines = ReadOffsets(m_clockFile);
        while (!done(lines) && m_program->Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(200ms);
            lines = ReadOffsets(m_clockFile);
        }
        return lines;
    }

    // Each of the program's sets within a millisecond of its pulse: the fraction of the second, as the
    // whole seconds the receiver's time holds jump.
    PulseCheck CheckSets() {
        return CheckSetsAgainstPulses(ReadClockSteps(m_clockFile), PulseTimings(m_sim->Log()), kOffsetUs,
                                      true);
    }

    std::string Log() {
        const std::string sim = m_sim->Log();
        return "clock log:\n" + ReadWholeFile(m_clockFile) + "\nprogram:\n" + m_program->Stderr() +
               "\nsimulator (tail):\n" + sim.substr(sim.size() > 3000 ? sim.size() - 3000 : 0);
    }

private:
    fs::path m_dir;
    fs::path m_clockFile;
    std::unique_ptr<Simulator> m_sim;
    std::unique_ptr<ChildProcess> m_program;
};

std::size_t CountSets(const std::vector<OffsetLine>& lines) {
    std::size_t sets = 0;
    for (const OffsetLine& line : lines) {
        sets += line.outside ? 0 : 1;
    }
    return sets;
}

// Which time a set followed: the jumps are of minutes, hours and days (how precisely each set lands, its
// pulse says: JumpRun::CheckSets).
bool Near(std::int64_t us, std::int64_t wantedUs) {
    return std::llabs(us - wantedUs) <= 100'000;
}

} // namespace

// The receiver's time goes back an hour after 20 s and on by a day 15 s later. A program that sets no clock
// before the hour's jump (its start and the receiver's set-up slow on a busy machine) cannot show it
// following the jump: the run is made again with the jumps three times as late.
TEST(TimeJumpEndToEnd, TheReceiversJumpsAreFollowedOnlyWithinTheMaximumCorrection) {
    for (const int scale : {1, 3}) {
        const bool last = scale == 3;
        JumpRun run("receiver-jumps", {"--jump", std::to_string(20 * scale) + ":-3600", "--jump",
                                       std::to_string(35 * scale) + ":86400"});
        ASSERT_TRUE(run.Started()) << run.Log();
        // Past the day's jump, with time for the program to have been tempted by it.
        const std::vector<OffsetLine> lines = run.WaitFor(
            [](const std::vector<OffsetLine>&) { return false; }, std::chrono::seconds(35 * scale + 15));
        ASSERT_TRUE(run.Running()) << run.Log();
        const std::vector<std::int64_t> steps = ProgramSteps(lines);
        const bool setBeforeTheJump = !steps.empty() && Near(steps.front(), kOffsetUs);
        if (!setBeforeTheJump && !last) {
            continue;
        }
        ASSERT_TRUE(setBeforeTheJump) << "no set before the hour's jump\n" << Describe(steps) << run.Log();
        bool hourBack = false;
        for (std::int64_t step : steps) {
            EXPECT_LE(std::llabs(step), kMaxCorrectionUs) << Describe(steps) << run.Log();
            hourBack = hourBack || Near(step, -3600'000'000) || Near(step, kOffsetUs - 3600'000'000);
        }
        EXPECT_TRUE(hourBack) << "the hour back was not followed\n" << Describe(steps) << run.Log();
        const PulseCheck check = run.CheckSets();
        EXPECT_EQ(check.faults, 0) << check.faultLines << run.Log();
        EXPECT_GE(check.compared, 5) << "too few sets to judge\n" << run.Log();
        // Every set lands on the receiver's time before the day's jump: 2.75 s ahead, or an hour less.
        for (const OffsetLine& line : lines) {
            EXPECT_TRUE(Near(line.offsetUs, kOffsetUs) || Near(line.offsetUs, kOffsetUs - 3600'000'000))
                << line.offsetUs << "\n"
                << Describe(steps) << run.Log();
        }
        return;
    }
}

// Another program steps the PC clock ten minutes ahead; the next sets bring it back in one step.
TEST(TimeJumpEndToEnd, APcClockThatJumpsIsSetBack) {
    JumpRun run("pc-jump", {});
    ASSERT_TRUE(run.Started()) << run.Log();
    std::vector<OffsetLine> lines =
        run.WaitFor([](const std::vector<OffsetLine>& l) { return CountSets(l) >= 3; }, 60s);
    ASSERT_GE(CountSets(lines), 3u) << run.Log();
    {
        std::ofstream outside(run.ClockFile(), std::ios::app);
        char line[64];
        std::snprintf(line, sizeof line, "outside step offset=+%.6f\n",
                      static_cast<double>(kOffsetUs) / 1e6 + 600);
        outside << line;
    }
    const std::size_t before = lines.size() + 1;
    lines = run.WaitFor([before](const std::vector<OffsetLine>& l) { return l.size() >= before + 3; }, 60s);
    ASSERT_TRUE(run.Running()) << run.Log();
    ASSERT_GE(lines.size(), before + 3) << run.Log();
    const std::vector<std::int64_t> steps = ProgramSteps(lines);
    for (std::int64_t step : steps) {
        EXPECT_LE(std::llabs(step), kMaxCorrectionUs) << Describe(steps) << run.Log();
    }
    // The first set after the jump takes the ten minutes back; the clock stays on the receiver's time.
    EXPECT_TRUE(Near(lines[before].offsetUs - lines[before - 1].offsetUs, -600'000'000))
        << Describe(steps) << run.Log();
    for (std::size_t i = before; i < lines.size(); ++i) {
        EXPECT_TRUE(Near(lines[i].offsetUs, kOffsetUs)) << i << "\n" << run.Log();
    }
    const PulseCheck check = run.CheckSets();
    EXPECT_EQ(check.faults, 0) << check.faultLines << run.Log();
}
