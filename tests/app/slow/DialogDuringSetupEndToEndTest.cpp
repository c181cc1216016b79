// The windowed program on a private X server with a window manager, against the simulated receiver: a modal
// dialog opened while the receiver is being set up (here the New GPS Log Type box, Ctrl+L, during a Search
// that has to try several rates first) holds neither the set-up nor the clock: the program sets the clock
// while the dialog is still up.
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

// Activates the window the search names and presses the keys; true when the search found one.
bool PressIn(const std::string& display, const std::string& search, const std::string& keys) {
    const std::string window = "$(DISPLAY=" + display + " xdotool search --onlyvisible " + search + ")";
    return Xdotool(display, "windowactivate --sync " + window) && Xdotool(display, "key " + keys);
}

std::size_t LinesWith(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// kInconclusive: the set-up was over before the dialog came up, or missed the receiver.
enum class Outcome { kSetWithTheDialogUp, kInconclusive, kFailed };

// One run: the dialog opened once the search has begun (the simulator saw the port go to 4800); whether it
// came up before the search reached the receiver's rate, and the clock was set three times with it up.
Outcome OpenTheDialogDuringTheSetUp(const fs::path& dir) {
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, "Search", 4);
    Simulator sim({"--protocol", "oncore", "--channels", "12", "--rate", "19200", "--offset", "2.750",
                   "--satellites", "8"},
                  dir);
    EXPECT_FALSE(sim.Address().empty()) << sim.Log();
    const testsupport::PrivateXServer xvfb("1024x768x24");
    EXPECT_GE(xvfb.Display(), 0) << xvfb.Failure();
    if (sim.Address().empty() || xvfb.Display() < 0) {
        return Outcome::kFailed;
    }
    ChildProcess manager({"/usr/bin/openbox", "--sm-disable"}, {"DISPLAY=" + xvfb.Name()}, dir / "openbox");
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.insert(env.end(),
               {"DISPLAY=" + xvfb.Name(), "SDL_VIDEODRIVER=x11", "DOLIVA_DISPLAY=", "WAYLAND_DISPLAY="});
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    const auto context = [&] {
        return "clock log:\n" + ReadWholeFile(clockFile) + "\nprogram:\n" + program.Stderr();
    };

    const std::string pid = std::to_string(program.Pid());
    const std::string dialog = "--name '^New GPS Log Type$'";
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (LinesWith(sim.Log(), "SET-BAUDRATE 4800") == 0 && program.Running() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    bool dialogUp = false;
    while (!dialogUp && program.Running() && std::chrono::steady_clock::now() < deadline) {
        PressIn(xvfb.Name(), "--pid " + pid, "ctrl+l");
        std::this_thread::sleep_for(300ms);
        dialogUp = Xdotool(xvfb.Name(), "search --onlyvisible " + dialog);
    }
    EXPECT_TRUE(dialogUp) << "the dialog did not come up\n" << context();
    if (!dialogUp) {
        return Outcome::kFailed;
    }
    if (LinesWith(sim.Log(), "SET-BAUDRATE 19200") > 0 || !ReadClockSteps(clockFile).empty()) {
        program.Stop();
        return Outcome::kInconclusive;
    }

    std::size_t sets = 0;
    const auto setDeadline = std::chrono::steady_clock::now() + 120s;
    while (sets < 3 && program.Running() && std::chrono::steady_clock::now() < setDeadline) {
        std::this_thread::sleep_for(200ms);
        sets = ReadClockSteps(clockFile).size();
    }
    if (sets == 0 && program.Stderr().find("no GPS receiver was set up") != std::string::npos) {
        // The search missed the receiver's answer (a machine loaded so much that it came after the wait
        // for it): not what this test looks at.
        program.Stop();
        return Outcome::kInconclusive;
    }
    const bool stillUp = Xdotool(xvfb.Name(), "search --onlyvisible " + dialog);
    EXPECT_TRUE(stillUp) << "the dialog went away";
    EXPECT_GE(sets, 3u) << context();
    program.Stop();
    return stillUp && sets >= 3 ? Outcome::kSetWithTheDialogUp : Outcome::kFailed;
}

TEST(DialogDuringSetupEndToEnd, AModalDialogOpenedDuringTheSetUpHoldsNoSet) {
    if (!testsupport::ToolInstalled("Xvfb") || !testsupport::ToolInstalled("xdotool") ||
        !testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "Xvfb, xdotool or openbox is not installed";
    }
    // A machine so busy that the set-up is over before the dialog comes up, or misses the receiver's
    // answer, is tried again.
    Outcome outcome = Outcome::kInconclusive;
    for (int run = 1; run <= 3 && outcome == Outcome::kInconclusive; ++run) {
        const fs::path dir = testsupport::ScratchDir() / ("dialog-during-setup-" + std::to_string(run));
        fs::remove_all(dir);
        fs::create_directories(dir);
        outcome = OpenTheDialogDuringTheSetUp(dir);
    }
    EXPECT_NE(outcome, Outcome::kInconclusive)
        << "three runs were inconclusive: the set-up ended before the dialog came up, or missed the receiver";
}

} // namespace
