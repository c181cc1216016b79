// The main window under a window manager (openbox on a private X server), against the simulated receiver:
// maximised and restored by double-clicks on its caption, it comes back no smaller than it opened (the
// whole form, no scroll bars); made larger through the window manager, the program draws over all of it,
// leaving no unpainted band at its edges. And when the receiver falls silent, the big clock greys within
// the first silent seconds, long before the outage is told.
#include "support/PrivateXServer.h"
#include "support/ScreenshotChild.h"
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace endtoend;

int RectWidth(const RECT& r) {
    return r.right - r.left;
}
int RectHeight(const RECT& r) {
    return r.bottom - r.top;
}

// What the program has drawn on the screen (a native window it does not draw over stays black, as the root
// is); empty when there is none or no screenshot.
RECT DrawnWindow(const fs::path& dir, const std::string& display) {
    return WindowOnScreen(testsupport::ShootScreen(dir, display));
}

TEST(MainWindowUnderAWindowManager, RestoredWholeAndDrawnOverEveryDraggedSize) {
    if (!testsupport::ToolInstalled("Xvfb") || !testsupport::ToolInstalled("xdotool") ||
        !testsupport::ToolInstalled("openbox") || !testsupport::ToolInstalled("xwd")) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox or xwd is not installed";
    }
    const fs::path dir = testsupport::ScratchDir() / "main-window-managed";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    WriteSettings(config, "Motorola Binary", 4);
    Simulator sim({"--protocol", "oncore", "--channels", "12", "--rate", "9600"}, dir);
    ASSERT_FALSE(sim.Address().empty()) << sim.Log();
    const testsupport::PrivateXServer xvfb("1280x1024x24");
    ASSERT_GE(xvfb.Display(), 0) << xvfb.Failure();
    const std::string display = xvfb.Name();
    ChildProcess manager({"/usr/bin/openbox", "--sm-disable"}, {"DISPLAY=" + display}, dir / "openbox");
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), dir / "clock.log");
    env.insert(env.end(), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "DOLIVA_DISPLAY=", "WAYLAND_DISPLAY="});
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());

    const auto waitFor = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
        for (const auto end = std::chrono::steady_clock::now() + limit;
             !done() && program.Running() && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(300ms);
        }
        return done();
    };
    const auto describe = [](const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(RectWidth(r)) + "x" +
               std::to_string(RectHeight(r));
    };
    // The window as drawn once two shots in a row agree: what the program and the manager do after a
    // change (the first window growing to its form, a restore's own moves) is over.
    const auto settled = [&] {
        RECT before = DrawnWindow(dir, display);
        RECT now{};
        waitFor(
            [&] {
                now = DrawnWindow(dir, display);
                const bool still = now.left == before.left && now.top == before.top && now.right == before.right &&
                                   now.bottom == before.bottom;
                before = now;
                return still;
            },
            30s);
        return now;
    };
    ASSERT_TRUE(waitFor([&] { return RectWidth(DrawnWindow(dir, display)) > 400; }, 90s))
        << "no main window\n" << program.Stderr();
    const RECT opened = settled();

    // Maximised and restored by double-clicks on the caption.
    const auto doubleClickCaption = [&](const RECT& window) {
        return Xdotool(display, "mousemove " + std::to_string(window.left + RectWidth(window) / 2) + " " +
                                    std::to_string(window.top + 8) + " click --repeat 2 --delay 80 1");
    };
    ASSERT_TRUE(doubleClickCaption(opened));
    RECT maximised{};
    ASSERT_TRUE(waitFor([&] { return RectWidth(maximised = DrawnWindow(dir, display)) > RectWidth(opened) + 200; },
                        30s))
        << "not maximised from " << describe(opened);
    ASSERT_TRUE(doubleClickCaption(maximised));
    RECT restored{};
    ASSERT_TRUE(waitFor([&] { return RectWidth(restored = DrawnWindow(dir, display)) < RectWidth(maximised); }, 30s))
        << "not restored";
    restored = settled();
    EXPECT_GE(RectWidth(restored), RectWidth(opened)) << describe(restored) << " after " << describe(opened);
    EXPECT_GE(RectHeight(restored), RectHeight(opened)) << describe(restored) << " after " << describe(opened);

    // Made larger through the window manager, as a drag of its edge does: the native window is given a new
    // size (a request the manager carries out for any client).
    const std::string window = "$(DISPLAY=" + display + " xdotool search --onlyvisible --pid " +
                               std::to_string(program.Pid()) + " --name '^Doliva' | head -1)";
    if (testsupport::ToolInstalled("xprop")) {
        // The window manager knows the smallest size the frame takes.
        const std::string hints = CommandOutput("DISPLAY=" + display + " xprop -id " + window + " WM_NORMAL_HINTS");
        EXPECT_NE(hints.find("minimum size"), std::string::npos) << hints;
    }
    ASSERT_TRUE(Xdotool(display, "windowsize --sync " + window + " " + std::to_string(RectWidth(restored) + 60) +
                                     " " + std::to_string(RectHeight(restored) + 60)));
    RECT dragged{};
    EXPECT_TRUE(waitFor(
        [&] {
            dragged = DrawnWindow(dir, display);
            return RectWidth(dragged) >= RectWidth(restored) + 40 && RectHeight(dragged) >= RectHeight(restored) + 40;
        },
        30s))
        << "drawn " << describe(dragged) << " after a drag of 60 from " << describe(restored);
    program.Stop();
}

std::size_t SilentSeconds(const std::string& log) {
    std::size_t count = 0;
    for (auto at = log.find("(the receiver silent)"); at != std::string::npos;
         at = log.find("(the receiver silent)", at + 1)) {
        ++count;
    }
    return count;
}

TEST(MainWindowUnderAWindowManager, ASilentReceiversClockGreysWithinTheFirstSilentSeconds) {
    if (!testsupport::ToolInstalled("Xvfb") || !testsupport::ToolInstalled("openbox") ||
        !testsupport::ToolInstalled("xwd")) {
        GTEST_SKIP() << "Xvfb, openbox or xwd is not installed";
    }
    const fs::path dir = testsupport::ScratchDir() / "main-window-silence";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path config = dir / "settings";
    const fs::path clockFile = dir / "clock.log";
    WriteSettings(config, "Motorola Binary", 4);
    Simulator sim({"--protocol", "oncore", "--channels", "12", "--rate", "9600", "--silent", "45:14"}, dir);
    ASSERT_FALSE(sim.Address().empty()) << sim.Log();
    const testsupport::PrivateXServer xvfb("1280x1024x24");
    ASSERT_GE(xvfb.Display(), 0) << xvfb.Failure();
    const std::string display = xvfb.Name();
    ChildProcess manager({"/usr/bin/openbox", "--sm-disable"}, {"DISPLAY=" + display}, dir / "openbox");
    std::vector<std::string> env = ProgramEnvironment(config, sim.Address(), clockFile);
    env.insert(env.end(), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "DOLIVA_DISPLAY=", "WAYLAND_DISPLAY="});
    ChildProcess program({ProgramPath(), "-noservice"}, env, dir / "program");
    ASSERT_TRUE(program.Started());

    // The receiver set up and its time shown while it talks: a set within the last moments and no silent
    // second among them. A loaded machine may set first only after the receiver's first silence: the next
    // one, 45 s on, is the one measured then.
    const auto end = std::chrono::steady_clock::now() + 180s;
    std::size_t silentBefore = 0;
    bool talking = false;
    while (!talking && program.Running() && std::chrono::steady_clock::now() < end) {
        silentBefore = SilentSeconds(sim.Log());
        const std::size_t sets = ReadClockSteps(clockFile).size();
        std::this_thread::sleep_for(1500ms);
        talking =
            sets > 0 && ReadClockSteps(clockFile).size() > sets && SilentSeconds(sim.Log()) == silentBefore;
    }
    ASSERT_TRUE(talking) << "no set while the receiver talked: " << program.Stderr();
    const long current = ClockGreyPixels(testsupport::ShootScreen(dir, display));

    while (SilentSeconds(sim.Log()) == silentBefore && program.Running() &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GT(SilentSeconds(sim.Log()), silentBefore) << "the receiver never fell silent";
    std::size_t silentWhenGrey = 0;
    long grey = 0;
    while (program.Running() && std::chrono::steady_clock::now() < end) {
        grey = ClockGreyPixels(testsupport::ShootScreen(dir, display));
        if (grey > current + 500) {
            silentWhenGrey = SilentSeconds(sim.Log()) - silentBefore;
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GT(silentWhenGrey, 0u) << "the clock never greyed (" << grey << " grey pixels, " << current
                                  << " before)";
    EXPECT_LT(silentWhenGrey, 9u) << "greyed only with the outage";
    program.Stop();
}

} // namespace
