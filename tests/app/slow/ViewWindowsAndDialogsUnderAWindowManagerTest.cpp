// Windows and dialogs as a user meets them under a window manager (openbox on a private X server), against
// the simulated receiver, driven by the keyboard through the menus: a View window opened beside a frame with
// no room on either side leaves the big clock in sight, and a dialog opened a second time starts on the
// choice it shows, so that Space and Enter change nothing. A port chosen that cannot be opened, or none, is
// said so at once, in the words a user meets at the start.
#include "support/LoopbackSocket.h"
#include "support/PrivateXServer.h"
#include "support/ScreenshotChild.h"
#include "support/SilentListener.h"
#include "tests/app/slow/EndToEndSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace endtoend;

// The program under openbox against a simulated Oncore receiver, on a screen of the given size.
class ManagedProgram {
public:
    ManagedProgram(const std::string& name, const char* screen)
        : m_dir(testsupport::ScratchDir() / name), m_xvfb(screen) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        WriteSettings(Settings(), "Motorola Binary", 4);
    }

    // Starts the program (with `extraEnv` besides the test's: other ports' devices), waits until it has set
    // the clock (the receiver is set up, every menu item it offers is there) and gives its frame the focus.
    // `simulatorArgs` go to the simulator besides its receiver's.
    bool Start(const std::vector<std::string>& extraEnv = {},
               const std::vector<std::string>& simulatorArgs = {}) {
        std::vector<std::string> args{"--protocol", "oncore", "--channels", "12", "--rate", "9600"};
        args.insert(args.end(), simulatorArgs.begin(), simulatorArgs.end());
        m_sim.emplace(args, m_dir);
        if (m_sim->Address().empty() || m_xvfb.Display() < 0) {
            m_failure = "no simulator or X server: " + m_sim->Log() + m_xvfb.Failure();
            return false;
        }
        if (!m_managerLate) {
            StartManager();
        }
        std::vector<std::string> env = ProgramEnvironment(Settings(), m_sim->Address(), m_dir / "clock.log");
        env.insert(env.end(),
                   {"DISPLAY=" + Display(), "SDL_VIDEODRIVER=x11", "DOLIVA_DISPLAY=", "WAYLAND_DISPLAY="});
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        m_program.emplace(std::vector<std::string>{ProgramPath(), "-noservice"}, env, m_dir / "program");
        if (!m_program->Started() ||
            !WaitFor(
                [&] { return ReadClockSteps(m_dir / "clock.log").size() >= 2 && !Window("^Doliva").empty(); },
                120s)) {
            m_failure = "the receiver was not set up: " + m_program->Stderr();
            return false;
        }
        if (m_managerLate) {
            StartManager();
        }
        // The keys go to the focused window, and on a loaded machine the manager may focus the new frame
        // only after the first keys were pressed.
        // A manager that has only just taken the screen may not yet manage the frame: asked again.
        bool activated = false;
        for (const auto end = std::chrono::steady_clock::now() + 30s;
             !(activated = Xdotool(Display(), "windowactivate --sync " + Window("^Doliva"))) &&
             std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(500ms);
        }
        if (!activated) {
            m_failure = "the main window could not be activated";
            return false;
        }
        return true;
    }
    // Starts the window manager and waits until it has taken the screen: a program started before that
    // takes the display for one without a manager.
    void StartManager() {
        m_manager.emplace(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                          std::vector<std::string>{"DISPLAY=" + Display()}, m_dir / "openbox");
        for (const auto end = std::chrono::steady_clock::now() + 60s;
             CommandOutput("DISPLAY=" + Display() + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                     .find("window id") == std::string::npos &&
             std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
        }
    }
    // The program starts before the window manager, as one started with the session may.
    void ManagerComesLate() { m_managerLate = true; }
    void Stop() { m_program->Stop(); }
    // The receiver's end of COM1 goes away, as a serial server that ends.
    void StopSimulator() { m_sim.reset(); }

    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        for (const auto end = std::chrono::steady_clock::now() + limit;
             !done() && m_program->Running() && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(200ms);
        }
        return done();
    }
    // The id of the shown window whose title matches, empty when there is none.
    std::string Window(const std::string& title) {
        std::string id =
            CommandOutput("DISPLAY=" + Display() + " xdotool search --all --onlyvisible --pid " +
                          std::to_string(m_program->Pid()) + " --name '" + title + "' 2>/dev/null");
        id = id.substr(0, id.find('\n'));
        return id;
    }
    // The screen once two shots in a row agree: what the program and the manager did last is over.
    testsupport::Picture Settled() {
        testsupport::Picture before = testsupport::ShootScreen(m_dir, Display());
        testsupport::Picture now;
        WaitFor(
            [&] {
                std::this_thread::sleep_for(100ms);
                now = testsupport::ShootScreen(m_dir, Display());
                std::swap(now, before);
                return now.SamePixels(before);
            },
            30s);
        return before;
    }
    bool Keys(const std::string& keys) { return Xdotool(Display(), "key --delay 150 " + keys); }
    // Opens a menu of the frame with `keys` and waits until it is open (its title highlighted in the menu
    // bar, along the top of the frame's content) and drawn: keys for its items pressed while it is still
    // opening go elsewhere on a loaded machine.
    bool OpenMenu(const std::string& keys) {
        const RECT content = Placed(Window("^Doliva"), false);
        const RECT bar{content.left, content.top, content.right, content.top + 18};
        const testsupport::Picture before = testsupport::ShootScreen(m_dir, Display());
        const auto barChanged = [&] {
            const testsupport::Picture now = testsupport::ShootScreen(m_dir, Display());
            for (int y = bar.top; y < bar.bottom; ++y) {
                for (int x = bar.left; x < bar.right; ++x) {
                    if (now.At(x, y) != before.At(x, y)) {
                        return true;
                    }
                }
            }
            return false;
        };
        if (content.right <= content.left) {
            m_failure = "the frame's place is not known; shown: " + Shown();
            return false;
        }
        if (!Keys(keys) || !WaitFor(barChanged, 30s)) {
            m_failure = "the menu of " + keys + " did not open; shown: " + Shown() + "\n" + Stderr();
            return false;
        }
        Settled();
        return true;
    }
    // Opens a menu of the frame, then presses keys among its items.
    bool Menu(const std::string& menuKeys, const std::string& itemKeys) {
        return OpenMenu(menuKeys) && Keys(itemKeys);
    }
    // The titles of the program's shown windows, for failure messages.
    std::string Shown() {
        std::string titles;
        for (const std::string& id : Windows(".")) {
            titles +=
                "\"" +
                CommandOutput("DISPLAY=" + Display() + " xdotool getwindowname " + id + " 2>/dev/null") +
                "\" ";
        }
        return titles;
    }
    // How many shown windows' titles match: the frame and its message boxes are all "Doliva".
    int WindowCount(const std::string& title) {
        const std::string ids =
            CommandOutput("DISPLAY=" + Display() + " xdotool search --all --onlyvisible --pid " +
                          std::to_string(m_program->Pid()) + " --name '" + title + "' 2>/dev/null");
        return static_cast<int>(std::count(ids.begin(), ids.end(), '\n'));
    }
    // The ids of the shown windows whose titles match.
    std::vector<std::string> Windows(const std::string& title) {
        std::istringstream ids(
            CommandOutput("DISPLAY=" + Display() + " xdotool search --all --onlyvisible --pid " +
                          std::to_string(m_program->Pid()) + " --name '" + title + "' 2>/dev/null"));
        std::vector<std::string> found;
        for (std::string id; std::getline(ids, id);) {
            found.push_back(id);
        }
        return found;
    }
    std::string Stderr() const { return m_program->Stderr(); }
    // Where the window is on the screen: its content, and with `framed` the manager's frame around it (the
    // border and caption, the bottom border as wide as the sides); empty when unknown. xdotool's geometry
    // counts a reparented window's offset in its frame twice.
    RECT Placed(const std::string& window, bool framed) {
        const std::string info = CommandOutput("DISPLAY=" + Display() + " xwininfo -id " + window);
        const auto field = [&](const std::string& name) {
            const auto at = info.find(name + ":");
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 1);
        };
        const int x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
        const int width = field("Width"), height = field("Height");
        const int side = framed ? field("Relative upper-left X") : 0;
        const int top = framed ? field("Relative upper-left Y") : 0;
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || side < 0 || top < 0) {
            return RECT{};
        }
        return RECT{x - side, y - top, x + width + side, y + height + side};
    }

    std::string Display() const { return m_xvfb.Name(); }
    fs::path Settings() const { return m_dir / "settings"; }
    const std::string& Failure() const { return m_failure; }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir;
    testsupport::PrivateXServer m_xvfb;
    std::optional<Simulator> m_sim;
    std::optional<ChildProcess> m_manager;
    bool m_managerLate = false;
    std::optional<ChildProcess> m_program;
    std::string m_failure;
};

bool ToolsThere() {
    return testsupport::ToolInstalled("Xvfb") && testsupport::ToolInstalled("xdotool") &&
           testsupport::ToolInstalled("openbox") && testsupport::ToolInstalled("xwd") &&
           testsupport::ToolInstalled("xwininfo");
}

// The rows of the window's upper part that are lines drawn across most of it: the clock's box, and the
// toolbar's edge above it.
std::vector<int> LinesAcrossTheTop(const testsupport::Picture& screen, const RECT& window) {
    std::vector<int> rows;
    const int width = window.right - window.left;
    for (int y = window.top; y < window.top + 200 && y < window.bottom; ++y) {
        if (screen.Count(RECT{window.left, y, window.right, y + 1}, RGB(0, 0, 0)) > width * 8 / 10) {
            rows.push_back(y);
        }
    }
    return rows;
}

// The frame on a small screen, moved where neither side has room for the sky plot, nor above or below it: the
// sky plot comes over the frame, below the clock, and wholly on the screen.
TEST(ViewWindowsAndDialogsUnderAWindowManager, ASkyPlotWithNoRoomBesideTheFrameLeavesTheClockInSight) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("sky-plot-no-room", "1024x768x24");
    ASSERT_TRUE(run.Start()) << run.Failure();
    const std::string frame = run.Window("^Doliva");
    ASSERT_TRUE(Xdotool(run.Display(), "windowmove --sync " + frame + " 300 10"));
    const testsupport::Picture before = run.Settled();
    before.WritePng((run.Dir() / "before.png").string());
    const RECT window = WindowOnScreen(before);
    ASSERT_GT(window.left, 250) << "the frame was not moved";
    const std::vector<int> lines = LinesAcrossTheTop(before, window);
    ASSERT_GE(lines.size(), 3u) << "no clock box found";

    ASSERT_TRUE(run.Menu("alt+v", "Down Down Down Return"))
        << run.Failure(); // View > View Satellite Az-El Chart
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("Az-El").empty(); }, 30s)) << "no sky plot";
    const testsupport::Picture after = run.Settled();
    after.WritePng((run.Dir() / "after.png").string());
    for (const int y : lines) {
        EXPECT_GE(after.Count(RECT{window.left, y, window.right, y + 1}, RGB(0, 0, 0)),
                  before.Count(RECT{window.left, y, window.right, y + 1}, RGB(0, 0, 0)))
            << "the line across the frame at y " << y << " is covered";
    }
    const std::string geometry = CommandOutput("DISPLAY=" + run.Display() +
                                               " xdotool getwindowgeometry --shell " + run.Window("Az-El"));
    int x = -1, y = -1, width = 0, height = 0;
    ASSERT_EQ(
        std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &x, &y, &width, &height), 4)
        << geometry;
    EXPECT_GE(x, 0) << geometry;
    EXPECT_LE(x + width, 1024) << geometry;
    EXPECT_GT(y, lines.back()) << geometry;
    EXPECT_LE(y + height, 768) << geometry;
    run.Stop();
}

std::string DescribeRect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           "x" + std::to_string(r.bottom - r.top);
}

bool RectsOverlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The frame placed as a user may leave it, its bottom below the screen's, with Raw Data open beside it: the
// sky plot opens clear of Raw Data and of the frame's caption with its buttons, wholly on the screen, and
// leaves the clock's box in sight.
TEST(ViewWindowsAndDialogsUnderAWindowManager,
     ASkyPlotBesideAFrameOffTheScreenCoversNeitherRawDataNorTheCaption) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("sky-plot-frame-off-screen", "1280x800x24");
    ASSERT_TRUE(run.Start()) << run.Failure();
    const std::string frame = run.Window("^Doliva");
    ASSERT_TRUE(Xdotool(run.Display(), "windowmove --sync " + frame + " 300 250"));
    const testsupport::Picture before = run.Settled();
    before.WritePng((run.Dir() / "before.png").string());
    const RECT outer = WindowOnScreen(before); // the frame with the manager's border and caption
    ASSERT_GT(outer.left, 250) << "the frame was not moved";
    const std::vector<int> lines = LinesAcrossTheTop(before, outer);
    ASSERT_GE(lines.size(), 3u) << "no clock box found";
    const RECT caption{outer.left, outer.top, outer.right, run.Placed(frame, false).top};
    ASSERT_GT(caption.bottom, caption.top) << "no caption found";

    ASSERT_TRUE(run.Menu("alt+v", "Down Down Right Return")) << run.Failure(); // View > View GPS > Raw Data
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("GPS Raw Data").empty(); }, 30s)) << "no raw data";
    run.Settled();
    ASSERT_TRUE(Xdotool(run.Display(), "windowactivate --sync " + frame));
    ASSERT_TRUE(run.Menu("alt+v", "Down Down Down Return"))
        << run.Failure(); // View > View Satellite Az-El Chart
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("Az-El").empty(); }, 30s)) << "no sky plot";
    const testsupport::Picture after = run.Settled();
    after.WritePng((run.Dir() / "after.png").string());
    const RECT raw = run.Placed(run.Window("GPS Raw Data"), true);
    const RECT sky = run.Placed(run.Window("Az-El"), true);
    EXPECT_FALSE(RectsOverlap(sky, raw))
        << "sky plot " << DescribeRect(sky) << ", raw data " << DescribeRect(raw);
    EXPECT_FALSE(RectsOverlap(sky, caption))
        << "sky plot " << DescribeRect(sky) << ", the caption " << DescribeRect(caption);
    EXPECT_GE(sky.left, 0) << DescribeRect(sky);
    EXPECT_GE(sky.top, 0) << DescribeRect(sky);
    EXPECT_LE(sky.right, 1280) << DescribeRect(sky);
    EXPECT_LE(sky.bottom, 800) << DescribeRect(sky);
    // The lines of the clock's box and the tool bar's edge stay in sight, all but a corner.
    for (const int y : lines) {
        const RECT line{outer.left, y, outer.right, y + 1};
        EXPECT_GE(after.Count(line, RGB(0, 0, 0)) * 10, before.Count(line, RGB(0, 0, 0)) * 9)
            << "the line across the frame at y " << y << " is covered";
    }
    run.Stop();
}

// Pixels of the colour a live sky plot draws setting satellites in, which neither its traces nor its grid
// use.
long MarkerColourPixels(const testsupport::Picture& screen, const RECT& plot) {
    return screen.Count(plot, RGB(255, 0, 0));
}

// A receiver silent for 14 s of every 45: the sky plot's satellites grey with the big clock and come back in
// colour with it.
TEST(ViewWindowsAndDialogsUnderAWindowManager, TheSkyPlotGreysWithTheClockWhenTheReceiverFallsSilent) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("sky-plot-silence", "1280x1024x24");
    ASSERT_TRUE(run.Start({}, {"--silent", "45:14"})) << run.Failure();
    const std::string frame = run.Window("^Doliva");
    const RECT content = run.Placed(frame, false);
    // The big clock: across the upper part of the frame, below the menu and the tool bar.
    const RECT clock{content.left, content.top, content.right, content.top + 200};
    ASSERT_TRUE(run.Menu("alt+v", "Down Down Down Return"))
        << run.Failure(); // View > View Satellite Az-El Chart
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("Az-El").empty(); }, 30s)) << "no sky plot";
    run.Settled();
    const RECT plot = run.Placed(run.Window("Az-El"), false);
    ASSERT_FALSE(RectsOverlap(plot, clock)) << DescribeRect(plot);

    // Each shot: the clock grey or not, and the satellites in colour or not. The clock and the plot are two
    // windows repainted one after the other, so a shot at either edge of the silence (a busy machine makes
    // that edge long) may catch one changed and not yet the other: the plot is judged from a second on, and
    // must be seen grey beside the stale clock rather than in colour in no shot at all.
    bool colouredWhileCurrent = false, greyWhileStale = false, colouredAgain = false,
         plotGreyWhileStale = false;
    long colouredWhileStale = 0; // the most in one shot
    std::optional<std::chrono::steady_clock::time_point> staleSince;
    // A stale clock's grey digits: many more grey pixels than the fewest seen (the current clock's).
    long fewestGrey = -1;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            const testsupport::Picture shot = testsupport::ShootScreen(run.Dir(), run.Display());
            const long grey = shot.Count(clock, RGB(128, 128, 128));
            fewestGrey = fewestGrey < 0 ? grey : std::min(fewestGrey, grey);
            const bool stale = grey > fewestGrey + 500;
            const long coloured = MarkerColourPixels(shot, plot);
            if (!stale) {
                staleSince.reset();
                if (coloured > 0) {
                    (greyWhileStale ? colouredAgain : colouredWhileCurrent) = true;
                }
            } else if (!staleSince) {
                staleSince = std::chrono::steady_clock::now();
            } else if (colouredWhileCurrent && std::chrono::steady_clock::now() - *staleSince >= 1s) {
                greyWhileStale = true;
                plotGreyWhileStale = plotGreyWhileStale || coloured == 0;
                colouredWhileStale = std::max(colouredWhileStale, coloured);
                if (coloured > 0) {
                    shot.WritePng((run.Dir() / "coloured-while-stale.png").string());
                }
            }
            return colouredAgain;
        },
        150s))
        << "satellites in colour with the current clock: " << colouredWhileCurrent
        << ", a stale clock seen after: " << greyWhileStale;
    EXPECT_TRUE(plotGreyWhileStale) << "satellites in colour beside the stale clock in every shot (up to "
                                    << colouredWhileStale << " pixels)";
    run.Stop();
}

// The receive-only mode chosen, then Escape in the receiver type and Cancel: the port dialog opened again
// shows the mode in force, so that OK there asks for no receiver type and changes nothing.
TEST(ViewWindowsAndDialogsUnderAWindowManager, APortDialogCancelledAfterTheReceiverTypesEscapeKeepsTheMode) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("port-dialog-escape", "1280x1024x24");
    ASSERT_TRUE(run.Start()) << run.Failure();
    // Edit > Set GPS Receiver Interface ...
    const auto openPortDialog = [&] { return run.Menu("alt+e", "Return"); };
    const char* portDialog = "Serial Port Settings";
    ASSERT_TRUE(openPortDialog()) << run.Failure();
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window(portDialog).empty(); }, 30s)) << "first opening";
    // The port list, the probe button, then the mode list: one down from "Motorola Binary".
    ASSERT_TRUE(run.Keys("Tab Tab Down Return"));
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("GPS Receiver Type").empty(); }, 30s))
        << "OK in the receive-only mode asked for no receiver type";
    ASSERT_TRUE(run.Keys("Escape"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Window("GPS Receiver Type").empty(); }, 30s));
    ASSERT_FALSE(run.Window(portDialog).empty()) << "the receiver type's Escape closed the port dialog";
    ASSERT_TRUE(run.Keys("Escape"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Window(portDialog).empty(); }, 30s));

    ASSERT_TRUE(openPortDialog()) << run.Failure();
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window(portDialog).empty(); }, 30s)) << "second opening";
    ASSERT_TRUE(run.Keys("Return"));
    bool askedForType = false;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            askedForType = askedForType || !run.Window("GPS Receiver Type").empty();
            return askedForType || run.Window(portDialog).empty();
        },
        30s));
    EXPECT_FALSE(askedForType) << "the dialog opened again on the receive-only mode";
    if (askedForType) {
        run.Keys("Escape Escape");
    }
    run.Stop();
    const std::string settings = ReadWholeFile(run.Settings() / "user.reg");
    EXPECT_NE(settings.find("\"PEX Mode\"=\"Motorola Binary\""), std::string::npos) << settings;
}

// Set PC Clock opened a second time starts on "Every Second", the choice it shows: Space there and Enter
// keep the setting.
TEST(ViewWindowsAndDialogsUnderAWindowManager, ADialogOpenedAgainStartsOnTheCheckedChoice) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("dialog-opened-again", "1280x1024x24");
    ASSERT_TRUE(run.Start()) << run.Failure();
    // Edit > Set PC Clock ...
    const auto openSetPcClock = [&] { return run.Menu("alt+e", "Down Down Down Return"); };
    ASSERT_TRUE(openSetPcClock()) << run.Failure();
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("Set PC Clock").empty(); }, 30s)) << "first opening";
    ASSERT_TRUE(run.Keys("Escape"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Window("Set PC Clock").empty(); }, 30s));
    ASSERT_TRUE(openSetPcClock()) << run.Failure();
    ASSERT_TRUE(run.WaitFor([&] { return !run.Window("Set PC Clock").empty(); }, 30s)) << "second opening";
    ASSERT_TRUE(run.Keys("space Return"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Window("Set PC Clock").empty(); }, 30s));
    run.Stop();
    const std::string settings = ReadWholeFile(run.Settings() / "user.reg");
    EXPECT_NE(settings.find("\"Time Sync Mode\"=dword:00000002"), std::string::npos) << settings;
}

// The port list the interface dialog offers: TCP/IP (always first), then these.
void OfferComPorts(const fs::path& settings, const std::string& ports = "COM1,COM2") {
    const fs::path file = settings / "user.reg";
    std::string text = ReadWholeFile(file);
    const std::string port = "\"Port\"=\"COM1\"\n";
    text.insert(text.find(port) + port.size(), "\"COM Ports\"=\"" + ports + "\"\n");
    std::ofstream(file, std::ios::trunc) << text;
}

// The stale clock's grey in the upper part of the window, where the big clock is.
long ClockGreyPixels(const testsupport::Picture& screen) {
    const RECT window = WindowOnScreen(screen);
    return screen.Count(
        RECT{window.left, window.top, window.right, window.top + (window.bottom - window.top) / 4},
        RGB(128, 128, 128));
}

// What opened between `before` and `after` (a menu): the rows that changed in one run from the first that
// did, and their changed columns. The status line's prompt, further down, changes too.
RECT OpenedArea(const testsupport::Picture& before, const testsupport::Picture& after) {
    RECT area{after.Width(), -1, -1, -1};
    for (int y = 0; y < after.Height(); ++y) {
        bool changed = false;
        for (int x = 0; x < after.Width(); ++x) {
            if (after.At(x, y) != before.At(x, y)) {
                changed = true;
                area.left = std::min<LONG>(area.left, x);
                area.right = std::max<LONG>(area.right, x + 1);
            }
        }
        if (changed && area.top < 0) {
            area.top = y;
        } else if (!changed && area.top >= 0) {
            area.bottom = y;
            break;
        }
    }
    return area;
}

// Pixels in `area` of neither colour given.
long PixelsOtherThan(const testsupport::Picture& screen, const RECT& area, COLORREF a, COLORREF b) {
    long count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += screen.At(x, y) != a && screen.At(x, y) != b ? 1 : 0;
        }
    }
    return count;
}

// The runs of rows within `area` that hold something other than the menu's face and white (an item's text,
// black or greyed), at least 5 rows tall: a separator's line is thinner.
std::vector<RECT> TextBands(const testsupport::Picture& screen, const RECT& area, COLORREF face) {
    std::vector<RECT> bands;
    int top = -1;
    for (int y = area.top; y <= area.bottom; ++y) {
        const bool text = y < area.bottom && PixelsOtherThan(screen, RECT{area.left, y, area.right, y + 1},
                                                             face, RGB(255, 255, 255)) > 0;
        if (text && top < 0) {
            top = y;
        } else if (!text && top >= 0) {
            if (y - top >= 5) {
                bands.push_back(RECT{area.left, top, area.right, y});
            }
            top = -1;
        }
    }
    return bands;
}

// A receiver working on COM1, then COM2 chosen, whose server refuses connections: the port's error comes
// once, in a box, then in the words a start's failed open uses; no "not found" box follows, the receiver on
// COM1 that was left is not said to have fallen silent, and the big clock does not stay grey over its last
// second. Then TCP/IP chosen, which opens no port: Send new firmware, the last item of Edit, is greyed, since
// the firmware would have no port to go by.
TEST(ViewWindowsAndDialogsUnderAWindowManager, APortThatCannotBeOpenedOrNoPortIsSaidSoAtOnce) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox or xwd is not installed";
    }
    ManagedProgram run("port-refused", "1280x1024x24");
    OfferComPorts(run.Settings());
    // Bound but not listening: a connection to it is refused, and no other test takes its port meanwhile.
    const int refusing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in bound = testsupport::BindToLoopback(refusing);
    const std::shared_ptr<void> closeRefusing(nullptr, [refusing](void*) { close(refusing); });
    ASSERT_NE(bound.sin_port, 0);
    const std::string com2 = "rfc2217://127.0.0.1:" + std::to_string(ntohs(bound.sin_port));
    ASSERT_TRUE(run.Start({"DOLIVA_COM2=" + com2})) << run.Failure();
    const long greyWhileSet = ClockGreyPixels(run.Settled());
    const auto said = [&](const std::string& text) { return run.Stderr().find(text) != std::string::npos; };
    const auto chooseInInterfaceDialog = [&](const std::string& keys) -> testing::AssertionResult {
        if (!run.Menu("alt+e", "Return")) { // Edit > Set GPS Receiver Interface ...
            return testing::AssertionFailure() << run.Failure();
        }
        if (!run.WaitFor([&] { return !run.Window("Serial Port Settings").empty(); }, 30s)) {
            return testing::AssertionFailure() << "no port dialog; shown: " << run.Shown() << "\n"
                                               << run.Stderr();
        }
        return run.Keys(keys + " Return") ? testing::AssertionSuccess()
                                          : testing::AssertionFailure() << "keys not pressed";
    };
    // The frame and its boxes are all called "Doliva".
    const auto boxes = [&] { return run.WindowCount("^Doliva") - 1; };

    ASSERT_TRUE(chooseInInterfaceDialog("Down")); // COM2
    ASSERT_TRUE(run.WaitFor([&] { return boxes() == 1; }, 30s)) << "no box for the port's error\n"
                                                                << run.Stderr();
    // Read as a careful user reads it, past the time after which COM1's receiver would be said silent.
    std::this_thread::sleep_for(12s);
    EXPECT_FALSE(said("no time from the GPS receiver")) << run.Stderr();
    ASSERT_TRUE(run.Keys("Return"));
    ASSERT_TRUE(run.WaitFor([&] { return boxes() == 0; }, 30s));
    EXPECT_TRUE(run.WaitFor(
        [&] { return said("GPS port COM2 (" + com2 + ") cannot be opened - it is tried again every 3 s"); },
        30s))
        << run.Stderr();
    // Time for a set-up's "not found", and more of the receiver left.
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(boxes(), 0) << "a box after the port's error";
    EXPECT_FALSE(said("no time from the GPS receiver")) << run.Stderr();
    EXPECT_FALSE(said("no GPS receiver was set up on COM2")) << run.Stderr();
    const testsupport::Picture refused = run.Settled();
    refused.WritePng((run.Dir() / "refused.png").string());
    EXPECT_LT(ClockGreyPixels(refused), greyWhileSet + 500) << "the clock stays grey";

    ASSERT_TRUE(chooseInInterfaceDialog("Up Up")); // TCP/IP
    ASSERT_TRUE(run.WaitFor([&] { return said("ERROR: no GPS port is chosen (TCP/IP opens none)"); }, 60s))
        << run.Stderr();
    // No receiver is looked for on no port, so none is said not found.
    EXPECT_FALSE(run.WaitFor([&] { return boxes() > 0; }, 10s)) << "a box with no port chosen";
    EXPECT_FALSE(said("no GPS receiver was set up on TCP/IP")) << run.Stderr();
    const testsupport::Picture closed = run.Settled();
    ASSERT_TRUE(run.OpenMenu("alt+e")) << run.Failure();
    const testsupport::Picture open = run.Settled();
    open.WritePng((run.Dir() / "edit-menu.png").string());
    const RECT menu = OpenedArea(closed, open);
    ASSERT_GT(menu.bottom - menu.top, 100) << "no Edit menu";
    // The items' text bands, inside the menu's frame, counted from its last: the last four (Manual Satellite
    // Select, Self Test, Self Survey, Send new firmware), which send, greyed; Set PC Clock (the eighth from
    // the last) offered, in black.
    const RECT inside{menu.left + 4, menu.top + 3, menu.right - 4, menu.bottom - 3};
    const COLORREF face = open.At(inside.right - 2, inside.bottom - 2);
    const std::vector<RECT> items = TextBands(open, inside, face);
    ASSERT_GE(items.size(), 11u) << "the Edit menu's items";
    EXPECT_GT(open.Count(items[items.size() - 8], RGB(0, 0, 0)), 20) << "Set PC Clock greyed";
    for (size_t i = items.size() - 4; i < items.size(); ++i) {
        EXPECT_EQ(open.Count(items[i], RGB(0, 0, 0)), 0) << "item " << i << " offered with no port";
    }
    ASSERT_TRUE(run.Keys("Escape Escape"));
    run.Stop();
}

// Pixels that differ between two shots within `area`, `except` (a box over it) left out.
long DifferingPixels(const testsupport::Picture& a, const testsupport::Picture& b, const RECT& area,
                     const RECT& except) {
    long count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const bool covered = x >= except.left && x < except.right && y >= except.top && y < except.bottom;
            count += !covered && a.At(x, y) != b.At(x, y) ? 1 : 0;
        }
    }
    return count;
}

// Ports that cannot be opened chosen one after the other: COM2 (its server refuses connections) after the
// working COM1, then COM3 (its server accepts and never answers), then COM2 again. While each port's box is
// up, the big clock and the status bar already show what they show once it is dismissed (the port chosen,
// not the one left nor its receiver), and standard error has said why, in the box's words.
TEST(ViewWindowsAndDialogsUnderAWindowManager, APortChosenIsNamedWhileItsBoxIsUpAndItsReasonIsSaid) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("port-named-while-its-box-is-up", "1280x1024x24");
    OfferComPorts(run.Settings(), "COM1,COM2,COM3");
    const int refusing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in bound = testsupport::BindToLoopback(refusing);
    const std::shared_ptr<void> closeRefusing(nullptr, [refusing](void*) { close(refusing); });
    ASSERT_NE(bound.sin_port, 0);
    const std::string com2 = "rfc2217://127.0.0.1:" + std::to_string(ntohs(bound.sin_port));
    testsupport::SilentListener silent(testsupport::SilentListener::Kind::kAcceptsAndSaysNothing);
    ASSERT_TRUE(silent.Ready());
    ASSERT_TRUE(run.Start({"DOLIVA_COM2=" + com2, "DOLIVA_COM3=" + silent.Address()})) << run.Failure();
    const std::string frame = run.Window("^Doliva");
    const RECT content = run.Placed(frame, false);
    ASSERT_GT(content.bottom, content.top);
    // The big clock's box: the widest gap between the lines across the top of the window (the tool bar's
    // edge, the box's top and bottom), which leaves out the tool bar, whose buttons follow the commands.
    // The status bar along the window's bottom.
    testsupport::Picture before = run.Settled();
    const std::vector<int> lines = LinesAcrossTheTop(before, content);
    ASSERT_GE(lines.size(), 2u) << "no clock box found";
    RECT clock{content.left, 0, content.right, 0};
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] - lines[i - 1] > clock.bottom - clock.top) {
            clock.top = lines[i - 1];
            clock.bottom = lines[i] + 1;
        }
    }
    ASSERT_GT(clock.bottom - clock.top, 20) << "no clock box found";
    const RECT statusBar{content.left, content.bottom - 24, content.right, content.bottom};
    const auto said = [&](const std::string& text) { return run.Stderr().find(text) != std::string::npos; };
    const auto boxes = [&] { return run.WindowCount("^Doliva") - 1; };

    const struct {
        const char* keys; // in the port list, from the port chosen last
        const char* port;
        std::string address;
        const char* reason;
    } choices[] = {
        {"Down", "COM2", com2, "Connection refused"},
        {"Down", "COM3", silent.Address(), "the server accepted the connection but does not answer"},
        {"Up", "COM2", com2, "Connection refused"},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.port);
        const std::string failure = std::string("ERROR: while opening GPS port ") + choice.port + " (" +
                                    choice.address + ") - " + choice.reason;
        const size_t saidBefore = run.Stderr().size();
        ASSERT_TRUE(run.Menu("alt+e", "Return")) << run.Failure(); // Edit > Set GPS Receiver Interface ...
        ASSERT_TRUE(run.WaitFor([&] { return !run.Window("Serial Port Settings").empty(); }, 30s));
        ASSERT_TRUE(run.Keys(std::string(choice.keys) + " Return"));
        ASSERT_TRUE(run.WaitFor([&] { return boxes() == 1; }, 60s)) << "no box for the port\n"
                                                                    << run.Stderr();
        // Said on standard error when it happened, before the box is dismissed.
        EXPECT_NE(run.Stderr().find(failure, saidBefore), std::string::npos) << run.Stderr();
        const testsupport::Picture up = run.Settled();
        up.WritePng((run.Dir() / (std::string(choice.port) + "-box-up.png")).string());
        RECT box{};
        for (const std::string& id : run.Windows("^Doliva")) {
            if (id != frame) {
                box = run.Placed(id, true);
            }
        }
        ASSERT_GT(box.right, box.left) << "the box's place";
        ASSERT_TRUE(run.Keys("Return"));
        ASSERT_TRUE(run.WaitFor([&] { return boxes() == 0; }, 30s));
        testsupport::Picture after = run.Settled();
        after.WritePng((run.Dir() / (std::string(choice.port) + "-after.png")).string());
        EXPECT_EQ(DifferingPixels(up, after, clock, box), 0)
            << "the clock changed when the box was dismissed";
        EXPECT_EQ(DifferingPixels(up, after, statusBar, box), 0)
            << "the status bar changed when the box was dismissed";
        EXPECT_GT(DifferingPixels(before, after, clock, RECT{}), 0) << "the clock still names the port left";
        EXPECT_GT(DifferingPixels(before, after, statusBar, RECT{}), 0)
            << "the status bar still names the port left";
        before = std::move(after);
    }
    EXPECT_FALSE(said("no GPS receiver was set up")) << run.Stderr();
    run.Stop();
}

// A command that sends, chosen from the Edit menu opened while the receiver's port was there, after the port
// has gone meanwhile (its server ended): it is refused at once, in a box and on standard error, not dropped
// without a word.
TEST(ViewWindowsAndDialogsUnderAWindowManager, ACommandChosenAfterItsPortWentIsRefusedInWords) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("command-after-port-lost", "1280x1024x24");
    ASSERT_TRUE(run.Start()) << run.Failure();
    const auto said = [&](const std::string& text) { return run.Stderr().find(text) != std::string::npos; };
    const auto boxes = [&] { return run.WindowCount("^Doliva") - 1; };
    // Edit, then up from its first item to its last offered one: an item that sends (Self Survey for the
    // simulated receiver).
    ASSERT_TRUE(run.Menu("alt+e", "Up")) << run.Failure();
    const testsupport::Picture menu = run.Settled();
    menu.WritePng((run.Dir() / "edit-menu.png").string());
    run.StopSimulator();
    ASSERT_TRUE(run.WaitFor([&] { return said("ERROR: GPS port COM1"); }, 60s)) << run.Stderr();
    ASSERT_TRUE(run.Keys("Return"));
    ASSERT_TRUE(run.WaitFor([&] { return boxes() == 1; }, 30s)) << "nothing said\n" << run.Stderr();
    run.Settled().WritePng((run.Dir() / "refused.png").string());
    EXPECT_TRUE(said(" not sent - GPS port COM1 (") || said(" not started - GPS port COM1 ("))
        << run.Stderr();
    ASSERT_TRUE(run.Keys("Return"));
    ASSERT_TRUE(run.WaitFor([&] { return boxes() == 0; }, 30s));
    EXPECT_FALSE(run.WaitFor([&] { return boxes() > 0; }, 3s)) << "a question asked after the refusal";
    run.Stop();
}

// Numbers out of a field's range and an emptied field, refused: Timing Setup's epoch typed as a number no int
// holds, and Set Reference Location's latitude emptied, each with OK. A box says so, the dialog stays open,
// and Cancel then stores nothing.
TEST(ViewWindowsAndDialogsUnderAWindowManager, AFieldBeyondItsRangeOrEmptiedIsRefusedByOk) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("fields-refused", "1280x1024x24");
    ASSERT_TRUE(run.Start()) << run.Failure();
    const auto boxes = [&] { return run.WindowCount("^Doliva") - 1; };
    const struct {
        const char* name;
        const char* open; // the menu's items' keys, in Edit
        const char* title;
        const char* edit; // the keys that reach the field and change it
    } cases[] = {
        {"epoch", "Down Down Return", "Timing Setup", "9 9 9 9 9 9 9 9 9 9 9"},
        {"latitude", "Down Down Down Down Right Down Down Return", "Set Reference Location",
         "Tab Tab Tab Tab Delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run.Menu("alt+e", c.open)) << run.Failure();
        ASSERT_TRUE(run.WaitFor([&] { return !run.Window(c.title).empty(); }, 30s)) << "no dialog";
        run.Settled();
        ASSERT_TRUE(run.Keys(std::string(c.edit) + " Return"));
        ASSERT_TRUE(run.WaitFor([&] { return boxes() == 1; }, 30s)) << "OK took the field";
        run.Settled().WritePng((run.Dir() / (std::string(c.name) + "-refused.png")).string());
        ASSERT_TRUE(run.Keys("Return"));
        ASSERT_TRUE(run.WaitFor([&] { return boxes() == 0; }, 30s));
        EXPECT_FALSE(run.Window(c.title).empty()) << "the dialog closed";
        ASSERT_TRUE(run.Keys("Escape"));
        ASSERT_TRUE(run.WaitFor([&] { return run.Window(c.title).empty(); }, 30s));
    }
    run.Stop();
    const std::string settings = ReadWholeFile(run.Settings() / "user.reg");
    EXPECT_EQ(settings.find("Timing Adjustments]"), std::string::npos) << settings;
}

} // namespace

// A program started with the session, before the window manager has taken the screen: its menus open and
// stay open for their items to be chosen (the menu's pop-up is not given the keyboard, which would take the
// frame for left and close the menu).
TEST(ViewWindowsAndDialogsUnderAWindowManager, AProgramStartedBeforeTheManagerKeepsItsMenusOpen) {
    if (!ToolsThere()) {
        GTEST_SKIP() << "Xvfb, xdotool, openbox, xwd or xwininfo is not installed";
    }
    ManagedProgram run("manager-late", "1280x1024x24");
    run.ManagerComesLate();
    ASSERT_TRUE(run.Start()) << run.Failure();
    run.Settled();
    ASSERT_TRUE(run.Menu("alt+e", "Return")) << run.Failure(); // Edit > Set GPS Receiver Interface ...
    EXPECT_TRUE(run.WaitFor([&] { return !run.Window("Serial Port Settings").empty(); }, 30s))
        << "no port dialog; shown: " << run.Shown();
    ASSERT_TRUE(run.Keys("Escape"));
    EXPECT_TRUE(run.WaitFor([&] { return run.Window("Serial Port Settings").empty(); }, 30s));
    run.Stop();
}
