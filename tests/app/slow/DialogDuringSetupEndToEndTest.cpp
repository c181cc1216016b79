// The windowed program on a private X server with a window manager, against the simulated receiver: a modal
// dialog opened while the receiver is being set up (here the New GPS Log Type box, Ctrl+L, during a Search that
// has to try several rates first) holds neither the set-up nor the clock: the program sets the clock while
// the dialog is still up.
#include "support/PrivateXServer.h"
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace endtoend;
using namespace std::chrono_literals;

// Runs xdotool on the display; true when it exits 0 (a search that found its window).
bool Xdotool(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(DialogDuringSetupEndToEnd, AModalDialogOpenedDuringTheSetUpHoldsNoSet) {
    if (!testsupport::ToolInstalled("Xvfb") || !testsupport::ToolInstalled("xdotool") ||
        !testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "Xvfb, xdotool or openbox is not installed";
    }
    const fs::path dir = testsupport::ScratchDir() / "dialog-during-setup";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    // Search with 9600 stored, the receiver at 19200: the set-up tries the other protocols and rates for
    // seconds before it finds the receiver, time enough to open the dialog first.
    WriteSettings(config, "Search", 4);
    Simulator sim({"--protocol", "oncore", "--channels", "12", "--rate", "19200", "--offset", "2.750",
                   "--satellites", "8"},
                  dir);
    ASSERT_FALSE(sim.Address().empty()) << sim.Log();

    const testsupport::PrivateXServer xvfb("1024x768x24");
    ASSERT_GE(xvfb.Display(), 0) << xvfb.Failure();
    ChildProcess manager({"/usr/bin/openbox", "--sm-disable"}, {"DISPLAY=" + xvfb.Name()}, dir / "openbox");
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.insert(env.end(),
               {"DISPLAY=" + xvfb.Name(), "SDL_VIDEODRIVER=x11", "DOLIVA_DISPLAY=", "WAYLAND_DISPLAY="});
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());
    const auto context = [&] {
        return "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" + program.Stderr();
    };

    // Ctrl+L to the main window as soon as it is up, until the dialog shows.
    const std::string pid = std::to_string(program.Pid());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    bool dialogUp = false;
    const std::string window = "$(DISPLAY=" + xvfb.Name() + " xdotool search --onlyvisible --pid " + pid + ")";
    while (!dialogUp && program.Running() && std::chrono::steady_clock::now() < deadline) {
        if (Xdotool(xvfb.Name(), "windowactivate --sync " + window)) {
            Xdotool(xvfb.Name(), "key ctrl+l");
        }
        std::this_thread::sleep_for(300ms);
        dialogUp = Xdotool(xvfb.Name(), "search --onlyvisible --name '^New GPS Log Type$'");
    }
    ASSERT_TRUE(dialogUp) << "the dialog did not come up\n" << context();
    const std::size_t setsWhenOpened = ReadClockSteps(clockFile).size();
    ASSERT_EQ(setsWhenOpened, 0u) << "the set-up was over before the dialog came up\n" << context();

    // The set-up finds the receiver and the clock is set, the dialog up all the while.
    std::size_t sets = 0;
    const auto setDeadline = std::chrono::steady_clock::now() + 120s;
    while (sets < 3 && program.Running() && std::chrono::steady_clock::now() < setDeadline) {
        std::this_thread::sleep_for(200ms);
        sets = ReadClockSteps(clockFile).size();
    }
    EXPECT_TRUE(Xdotool(xvfb.Name(), "search --onlyvisible --name '^New GPS Log Type$'"))
        << "the dialog went away";
    EXPECT_GE(sets, 3u) << context();
    program.Stop();
}

} // namespace
