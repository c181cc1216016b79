// The docking application dragged as a person drags it, on a private X server with a window manager and real
// mouse events: Standard floated by its gripper (its outline shows during the drag), the row splitter
// dragged down, the Satellites|Log boundary dragged 115 pixels right (its tracker shows); the boundary moves
// by the drag and the floating toolbar stays on the screen, also in the next start of the application,
// which reads the layout the first one saved when it closed. The shots stay in the scratch directory
// (dock-drag-*.png).
#include "DockApp.h"
#include "DockAppIds.h"
#include "DockAppTestSupport.h"
#include "XPointerDriver.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"

#include "platform/controls/StandardControls.h"
#include "platform/framework/CWinApp.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kDragChildVariable = "DOLIVA_DOCK_DRAG_DIR";
constexpr const char16_t* kAppName = u"DockAppDrag";
constexpr COLORREF kOpenImage = RGB(240, 200, 80); // the Standard bar's second button

using dockapp::InParent;
using dockapp::OnScreen;

// The desktop the children show the application on; null when it cannot be had.
struct Desktop {
    SdlDisplayBackend* backend = nullptr;
    std::unique_ptr<testsupport::WindowManager> wm;
};

Desktop OpenDesktop() {
    Desktop d;
    d.backend = testsupport::OpenPrivateSdlDisplay();
    if (!d.backend) {
        return d;
    }
    RegisterStandardControls();
    d.wm = std::make_unique<testsupport::WindowManager>();
    // The manager is up once it frames a window.
    HWND probe = ::CreateWindowExW(0, u"Static", u"probe", WS_OVERLAPPEDWINDOW, 700, 500, 80, 60, nullptr,
                                   nullptr, nullptr, nullptr);
    ::ShowWindow(probe, SW_SHOWNOACTIVATE);
    for (int i = 0; i < 200 && testsupport::ManagedFrameOffset(*d.backend, probe).y == 0; ++i) {
        testsupport::PumpMessagesFor(50);
    }
    ::DestroyWindow(probe);
    return d;
}

// Runs `gesture` on a thread of its own while this thread takes the program's messages (the drag loops
// run in them), until it is done, then lays the frame out as the application's idle time does; false when
// it did not end within a minute.
bool Perform(CFrameWnd* frame, const std::function<void()>& gesture) {
    std::atomic<bool> done{false};
    std::thread driver([&] {
        gesture();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        testsupport::PumpMessagesFor(50);
    }
    driver.join(); // a gesture ends by itself: its steps are timed
    testsupport::PumpMessagesFor(200);
    frame->RecalcLayout();
    testsupport::PumpMessagesFor(200);
    return done;
}

// Pixels of `rect` (screen) that differ between two shots.
int Changed(const testsupport::Picture& before, const testsupport::Picture& during, const CRect& rect) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            n += before.At(x, y) != during.At(x, y);
        }
    }
    return n;
}

// While a drag is held: the screen shot again until `shown` holds (what the held drag draws, which a busy
// machine's program may draw late) or half a minute has passed.
void ShootUntil(const std::string& dir, testsupport::Picture& shot, const std::function<bool()>& shown) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        dockapp::XPointerDriver::Pause(300);
        shot = testsupport::ShootScreen(dir);
    } while (!shown() && std::chrono::steady_clock::now() < end);
}

// Pixels of `rect` (screen) that changed between two shots into anything but their inverse: a tracker
// inverts exactly what it crosses.
int ChangedButNotInverted(const testsupport::Picture& before, const testsupport::Picture& during,
                          const CRect& rect) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF was = before.At(x, y);
            const COLORREF is = during.At(x, y);
            n += is != was && is != (~was & 0xFFFFFFu);
        }
    }
    return n;
}

CPoint ScreenPointOf(CWnd& wnd, CPoint client) {
    wnd.ClientToScreen(&client);
    return client;
}

testsupport::Picture Settled(const Desktop& d, const std::string& dir, const char* name) {
    testsupport::Picture shot = testsupport::ShootSettledScreen(d.backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    return shot;
}

} // namespace

TEST(DockAppDragChild, FloatAndDragTheSplitters) {
    const char* out = std::getenv(kDragChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of DockAppDragScreenTest";
    }
    const std::string dir = out;
    Desktop desktop = OpenDesktop();
    ASSERT_NE(desktop.backend, nullptr) << "no SDL display on a private X server";
    dockapp::XPointerDriver mouse;
    ASSERT_TRUE(mouse.Valid()) << "no XTEST on the private X server";
    CWinApp app(kAppName);
    app.WriteProfileInt(u"DockApp Layout-Summary", u"Bars", 0);
    dockapp::DockAppFrame* frame = dockapp::OpenDockAppFrame(CPoint(40, 40));
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    ASSERT_TRUE(Settled(desktop, dir, "dock-drag-start.png").Valid());
    CControlBar* standard = frame->m_pManager->FindToolBar(dockapp::ID_BAR_STANDARD);
    ASSERT_NE(standard, nullptr);

    // Standard dropped on the right of the Log panel joins the panels' row at its end: whole, inside the
    // frame, and the panels keep their shares of what it leaves.
    CRect client;
    frame->GetClientRect(&client);
    const float satellitesShare = frame->m_satellites.m_fProportion;
    const CRect onToolRow = OnScreen(*standard);
    const CRect logBefore = OnScreen(frame->m_log);
    const CPoint onLog(logBefore.right - 40, logBefore.top + 30);
    ASSERT_TRUE(Perform(frame, [&] {
        mouse.Drag(onToolRow.left + 4, onToolRow.CenterPoint().y, onLog.x, onLog.y, 12, 60, [] {});
    }));
    Settled(desktop, dir, "dock-drag-in-row.png");
    ASSERT_FALSE(standard->IsFloating());
    const CRect inRow = InParent(*standard);
    EXPECT_EQ(inRow.top, InParent(frame->m_log).top) << "in the panels' row";
    EXPECT_GE(inRow.left, InParent(frame->m_log).right) << "after Log";
    EXPECT_LE(inRow.right, client.Width()) << "inside the frame: see dock-drag-in-row.png";
    EXPECT_EQ(inRow.Width(), onToolRow.Width());
    EXPECT_FLOAT_EQ(frame->m_satellites.m_fProportion, satellitesShare);

    // From there floated by its gripper over the document; its outline shows on the way.
    const CRect docked = OnScreen(*standard);
    const CPoint grip(docked.left + 4, docked.CenterPoint().y);
    const CRect view = OnScreen(frame->m_view);
    const CPoint drop(view.CenterPoint().x, view.CenterPoint().y + 30);
    testsupport::Picture before;
    testsupport::Picture during;
    const CRect outlineArea(drop - CSize(90, 60), CSize(180, 120));
    ASSERT_TRUE(Perform(frame, [&] {
        mouse.MoveTo(grip.x, grip.y);
        before = testsupport::ShootScreen(dir);
        mouse.Drag(grip.x, grip.y, drop.x, drop.y, 12, 60, [&] {
            ShootUntil(dir, during, [&] { return Changed(before, during, outlineArea) > 100; });
        });
    }));
    ASSERT_TRUE(before.Valid() && during.Valid());
    during.WritePng(dir + "/dock-drag-float-outline.png");
    EXPECT_GT(Changed(before, during, outlineArea), 100) << "the floating outline over the document";
    ASSERT_TRUE(standard->IsFloating()) << "see dock-drag-float-outline.png";

    // The row splitter down by 60.
    auto* top = dynamic_cast<SECDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    SECDockBar::Splitter* row = dockapp::TopSplitter(frame, FALSE);
    ASSERT_NE(row, nullptr);
    const int height = InParent(frame->m_satellites).Height();
    const CPoint rowGrab = ScreenPointOf(*top, row->m_rect.CenterPoint());
    ASSERT_TRUE(
        Perform(frame, [&] { mouse.Drag(rowGrab.x, rowGrab.y, rowGrab.x, rowGrab.y + 60, 6, 60, [] {}); }));
    EXPECT_EQ(InParent(frame->m_satellites).Height(), height + 60);

    // The Satellites|Log boundary 115 pixels right; its tracker shows while it is held.
    SECDockBar::Splitter* boundary = dockapp::TopSplitter(frame, TRUE);
    ASSERT_NE(boundary, nullptr);
    const int right = InParent(frame->m_satellites).right;
    const CPoint grab = ScreenPointOf(*top, boundary->m_rect.CenterPoint());
    const CRect log = OnScreen(frame->m_log);
    const CRect trackerArea(grab.x + 115 - 6, log.top + 10, grab.x + 115 + 6, log.bottom - 10);
    ASSERT_TRUE(Perform(frame, [&] {
        before = testsupport::ShootScreen(dir);
        mouse.Drag(grab.x, grab.y, grab.x + 115, grab.y, 10, 60, [&] {
            ShootUntil(dir, during, [&] { return Changed(before, during, trackerArea) > log.Height() / 2; });
        });
    }));
    ASSERT_TRUE(before.Valid() && during.Valid());
    during.WritePng(dir + "/dock-drag-splitter-tracker.png");
    EXPECT_GT(Changed(before, during, trackerArea), log.Height() / 2) << "the tracker over the Log panel";
    // Also where the earlier drags and the layout changed what the screen shows since its first outline.
    EXPECT_EQ(ChangedButNotInverted(before, during,
                                    CRect(grab.x + 115 - 6, log.top - 10, grab.x + 115 + 6, log.bottom)),
              0)
        << "the tracker inverts what it crosses: see dock-drag-splitter-tracker.png";
    EXPECT_EQ(InParent(frame->m_satellites).right, right + 115) << "the boundary moves by the drag";

    // The floating toolbar is still on the screen.
    ASSERT_TRUE(standard->IsFloating());
    const testsupport::Picture after = Settled(desktop, dir, "dock-drag-after.png");
    ASSERT_TRUE(after.Valid());
    EXPECT_TRUE(standard->GetParentFrame()->IsWindowVisible());
    EXPECT_GE(after.Count(OnScreen(*standard), kOpenImage), 20) << "see dock-drag-after.png";
    std::ofstream(dir + "/expected.txt")
        << InParent(frame->m_satellites).right << ' ' << InParent(frame->m_satellites).Height() << '\n';

    // Closed as a person closes it: the layout is saved.
    frame->SendMessageW(WM_CLOSE);
    testsupport::PumpMessagesFor(300);
}

TEST(DockAppDragChild, TheNextStartShowsTheSameLayout) {
    const char* out = std::getenv(kDragChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of DockAppDragScreenTest";
    }
    const std::string dir = out;
    Desktop desktop = OpenDesktop();
    ASSERT_NE(desktop.backend, nullptr) << "no SDL display on a private X server";
    CWinApp app(kAppName);
    dockapp::DockAppFrame* frame = dockapp::OpenDockAppFrame(CPoint(40, 40));
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    const testsupport::Picture shot = Settled(desktop, dir, "dock-drag-restarted.png");
    ASSERT_TRUE(shot.Valid());
    CControlBar* standard = frame->m_pManager->FindToolBar(dockapp::ID_BAR_STANDARD);
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->IsFloating());
    EXPECT_GE(shot.Count(OnScreen(*standard), kOpenImage), 20) << "see dock-drag-restarted.png";
    int right = 0;
    int height = 0;
    std::ifstream(dir + "/expected.txt") >> right >> height;
    EXPECT_EQ(InParent(frame->m_satellites).right, right);
    EXPECT_EQ(InParent(frame->m_satellites).Height(), height);
    frame->DestroyWindow();
}

// The first point of the window (screen) whose hit-test code is `code`, from the bottom right.
CPoint LastHit(CWnd& wnd, LRESULT code) {
    const CRect r = OnScreen(wnd);
    for (int y = r.bottom - 1; y >= r.top; --y) {
        for (int x = r.right - 1; x >= r.left; --x) {
            if (wnd.SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) {
                return CPoint(x, y);
            }
        }
    }
    return CPoint(-1, -1);
}

TEST(DockAppDragChild, AFloatingPanelSizedByItsCorner) {
    const char* out = std::getenv(kDragChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of DockAppDragScreenTest";
    }
    const std::string dir = out;
    Desktop desktop = OpenDesktop();
    ASSERT_NE(desktop.backend, nullptr) << "no SDL display on a private X server";
    dockapp::XPointerDriver mouse;
    ASSERT_TRUE(mouse.Valid()) << "no XTEST on the private X server";
    CWinApp app(u"DockAppFloatSize");
    app.WriteProfileInt(u"DockApp Layout-Summary", u"Bars", 0);
    dockapp::DockAppFrame* frame = dockapp::OpenDockAppFrame(CPoint(40, 40));
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    ASSERT_TRUE(Settled(desktop, dir, "dock-size-start.png").Valid());

    // The Log panel floated below the frame by its top border.
    const CRect log = OnScreen(frame->m_log);
    const CRect main = OnScreen(*frame);
    const CPoint grab(log.CenterPoint().x, log.top + 2);
    ASSERT_TRUE(Perform(frame, [&] { mouse.Drag(grab.x, grab.y, grab.x, main.bottom + 60, 12, 60, [] {}); }));
    ASSERT_TRUE(frame->m_log.IsFloating());
    CFrameWnd* floating = frame->m_log.GetParentFrame();
    ASSERT_NE(floating, frame);
    // Where its corner has room to go on the screen.
    floating->SetWindowPos(nullptr, 120, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settled(desktop, dir, "dock-size-floating.png");
    const CRect before = OnScreen(*floating);

    // Its frame's bottom right corner dragged out: the frame grows where it stands (the drag's loop saw the
    // pointer and the release, though the activation went back to the main frame at the press).
    const CPoint corner = LastHit(*floating, HTBOTTOMRIGHT);
    ASSERT_GE(corner.x, 0);
    ASSERT_TRUE(
        Perform(frame, [&] { mouse.Drag(corner.x, corner.y, corner.x + 60, corner.y + 40, 6, 60, [] {}); }));
    Settled(desktop, dir, "dock-size-after.png");
    const CRect after = OnScreen(*floating);
    EXPECT_EQ(after.left, before.left) << "see dock-size-after.png";
    EXPECT_EQ(after.top, before.top);
    EXPECT_GT(after.Width(), before.Width() + 30);
    EXPECT_GT(after.Height(), before.Height() + 20);
    RECT native{};
    ASSERT_TRUE(desktop.backend->NativeContentRect(floating->m_hWnd, &native));
    EXPECT_EQ(native.left, after.left) << "the native window went elsewhere";
    EXPECT_EQ(native.top, after.top);
    frame->DestroyWindow();
}

TEST(DockAppDragScreenTest, AFloatingPanelGrowsByItsCornerWhereItStands) {
    REQUIRE_SCREENSHOT_CHILD(kDragChildVariable);
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "dock-size-screen";
    const testsupport::ChildRun child = testsupport::RunScreenshotChild(
        kDragChildVariable, dir, "DockAppDragChild.AFloatingPanelSizedByItsCorner");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << dir.string();
}

TEST(DockAppDragScreenTest, AFloatingToolBarOutlivesSplitterDragsAndARestart) {
    REQUIRE_SCREENSHOT_CHILD(kDragChildVariable);
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "dock-drag-screen";
    const testsupport::ChildRun first =
        testsupport::RunScreenshotChild(kDragChildVariable, dir, "DockAppDragChild.FloatAndDragTheSplitters");
    ASSERT_TRUE(first.passed) << first.log << "\nsee " << dir.string();
    const testsupport::ChildRun next = testsupport::RunScreenshotChild(
        kDragChildVariable, dir, "DockAppDragChild.TheNextStartShowsTheSameLayout");
    EXPECT_TRUE(next.passed) << next.log << "\nsee " << dir.string();
}
