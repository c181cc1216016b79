// The program run as root (more rights than the user who chose its environment) against the simulator,
// setting the clock and ticking at every second, with her home and her sound variables (a disk sound driver
// writing to her link, her cookie links, all to a file of root's): her home is refused and said, and the
// file of root's is never written. (Whether the tick reaches a sound library here depends on the machine;
// that none of her sound variables is kept at all is held by TrustedEnvironmentTest.)
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;

constexpr uid_t kHer = 65534; // nobody: the other user the test plays

TEST(CallersSoundEndToEnd, TheTickFollowsNoSoundVariableOfHers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the program has more rights than its user's here only when the tests run as root";
    }
    const fs::path dir = testsupport::ScratchDir() / "callers-sound";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, "Motorola Binary", 4);
    const fs::path roots = dir / "roots-only";
    std::ofstream(roots) << "root's\n";
    chmod(roots.c_str(), 0600);
    // Her home, her cookie and her disk driver's file: links of hers to root's file.
    const fs::path hers = dir / "hers";
    fs::create_directories(hers / ".config/pulse");
    for (const fs::path& link : {hers / "sound", hers / ".config/pulse/cookie"}) {
        fs::create_symlink(roots, link);
    }
    ASSERT_EQ(std::system(("chown -hR " + std::to_string(kHer) + " '" + hers.string() + "'").c_str()), 0);

    Simulator sim({"--protocol", "oncore", "--channels", "12", "--rate", "9600", "--satellites", "8"}, dir);
    ASSERT_FALSE(sim.Address().empty()) << sim.Log();
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.insert(env.end(), {"DOLIVA_DISPLAY=headless", "HOME=" + hers.string(),
                           "XDG_CONFIG_HOME=" + (hers / ".config").string(), "PULSE_SERVER=unix:/nowhere",
                           "PULSE_COOKIE=" + (hers / "sound").string(), "SDL_AUDIODRIVER=disk",
                           "SDL_DISKAUDIOFILE=" + (hers / "sound").string()});
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());
    // A few ticks, each with its sound.
    std::vector<ClockStepLine> steps;
    for (const auto end = std::chrono::steady_clock::now() + 90s;
         steps.size() < 3 && program.Running() && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(200ms);
        steps = ReadClockSteps(clockFile);
    }
    std::this_thread::sleep_for(2s);
    program.Stop();
    ASSERT_GE(steps.size(), 3u) << program.Stderr();
    EXPECT_EQ(ReadWholeFile(roots), "root's\n") << program.Stderr();
    EXPECT_NE(program.Stderr().find(hers.string() + " (from HOME) is not used"), std::string::npos)
        << program.Stderr();
}

} // namespace
