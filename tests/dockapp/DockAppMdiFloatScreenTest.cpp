// The multiple-document frame on a private X server, as a person sees it: its log floated inside the main
// window by the log's context-menu command, the frame's gradient caption active
// (dock-app-mdi-float-active.png) and, with another application active, inactive
// (dock-app-mdi-float-inactive.png); then the log back in the top row (dock-app-mdi-float-back.png).
#include "DockAppMdi.h"
#include "DockAppTestSupport.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/framework/CWinApp.h"
#include "toolkit/menus/SECMDIMenuBar.h"
#include "toolkit/toolbars/SECStdBtn.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using dockapp::OnScreen;

constexpr const char* kChildVariable = "DOLIVA_DOCK_MDI_FLOAT_SCREEN_DIR";

// The log's context-menu command "Float In Main Window", as the menu sends it (the keyboard's way through the
// menu is the message-driven test's: here the private X server gives no window the keyboard).
void ChooseFloatInMainWindow(dockapp::PanelBar& log) {
    log.SendMessageW(WM_COMMAND, ID_SEC_MDIFLOAT);
}

// The frame's caption on the screen, without its icon cell: where the gradient (or the inactive fill) lies.
CRect CaptionFill(CFrameWnd& frame) {
    CRect caption = SECCaptionPainter::CaptionRectOf(&frame);
    caption.OffsetRect(OnScreen(frame).TopLeft());
    caption.left += ::GetSystemMetrics(SM_CXSIZE);
    return caption;
}

// The screen as the program shows it once idle: the layouts and titles its idle time brings up to date.
testsupport::Picture ShootIdle(CWinApp& app, SdlDisplayBackend* backend, const std::string& dir,
                               const char* name) {
    for (LONG count = 0; app.OnIdle(count) && count < 10; ++count) {
    }
    testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    return shot;
}

// How many pixels of the area are near black (the gradient's dark start, its caption text aside).
int NearBlack(const testsupport::Picture& shot, const CRect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = shot.At(x, y);
            n += c != CLR_INVALID && GetRValue(c) < 24 && GetGValue(c) < 24 && GetBValue(c) < 24;
        }
    }
    return n;
}

} // namespace

TEST(DockAppMdiFloatScreenChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of DockAppMdiFloatScreenTest";
    }
    const std::string dir = out;
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp app(u"DockAppMdiFloatScreen");
    app.WriteProfileInt(u"DockApp MDI Layout-Summary", u"Bars", 0);
    dockapp::DockAppMdiFrame* frame = dockapp::OpenDockAppMdiFrame(CPoint(40, 40));
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    frame->SetActiveWindow();

    ChooseFloatInMainWindow(frame->m_log);
    ASSERT_TRUE(frame->m_log.IsMDIFloating());
    frame->MDIActivate(frame->m_log.GetParentFrame());
    // The title names the active window, then the program (split at the hyphen into the italic and the
    // normal part).
    frame->OnUpdateFrameTitle(TRUE);
    CString title;
    frame->GetWindowTextW(title);
    EXPECT_EQ(std::u16string(title.GetString()), u"Log - Docking MDI");
    const testsupport::Picture active = ShootIdle(app, backend, dir, "dock-app-mdi-float-active.png");
    ASSERT_TRUE(active.Valid());
    // The log inside the MDI client, in its host, above the documents.
    const CRect log = OnScreen(frame->m_log);
    CRect client;
    ::GetWindowRect(frame->m_hWndMDIClient, &client);
    CRect inside;
    EXPECT_TRUE(inside.IntersectRect(&log, &client) && inside == log) << "within the main window's client";
    EXPECT_GE(active.Count(log, frame->m_log.m_colour), log.Width() * log.Height() / 2);
    // The menu bar shows the main window's menu (the log's host has none) and nothing of the longer menu of
    // the document window that was active before.
    SECMDIMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->GetBtnCount(), 0);
    CRect afterButtons = bar->GetButton(bar->GetBtnCount() - 1)->GetRect();
    afterButtons = CRect(afterButtons.right, afterButtons.top, afterButtons.right + 60, afterButtons.bottom);
    bar->ClientToScreen(&afterButtons);
    EXPECT_EQ(active.Count(afterButtons, RGB(0, 0, 0)), 0) << "no menu title past the last one";
    // The gradient: dark at its start, no plain caption fill anywhere, a step short of the active caption
    // colour at its end.
    const CRect fill = CaptionFill(*frame);
    const CRect start(fill.left, fill.top, fill.left + fill.Width() / 10, fill.bottom);
    EXPECT_GE(NearBlack(active, start), start.Width() * start.Height() / 2) << "the gradient's dark start";
    EXPECT_EQ(active.Count(fill, ::GetSysColor(COLOR_ACTIVECAPTION)), 0);
    EXPECT_EQ(active.Count(fill, ::GetSysColor(COLOR_INACTIVECAPTION)), 0);

    // Another application active (the desktop took the focus away): the caption is the inactive colour all
    // along.
    ::DisplayActivateFromBackend(frame->m_hWnd, FALSE);
    const testsupport::Picture inactive = ShootIdle(app, backend, dir, "dock-app-mdi-float-inactive.png");
    ASSERT_TRUE(inactive.Valid());
    EXPECT_FALSE(frame->m_caption.m_bActive);
    EXPECT_GE(inactive.Count(fill, ::GetSysColor(COLOR_INACTIVECAPTION)), fill.Width() * fill.Height() / 2);
    EXPECT_EQ(NearBlack(inactive, start), 0) << "no gradient";

    // Active again, and the log back in the top row by the same command.
    ::DisplayActivateFromBackend(frame->m_hWnd, TRUE);
    ChooseFloatInMainWindow(frame->m_log);
    ASSERT_FALSE(frame->m_log.IsFloating());
    EXPECT_EQ(CWnd::GetActiveWindow(), frame);
    EXPECT_TRUE(frame->m_caption.m_bActive);
    const testsupport::Picture back = ShootIdle(app, backend, dir, "dock-app-mdi-float-back.png");
    ASSERT_TRUE(back.Valid());
    const CRect docked = OnScreen(frame->m_log);
    const CRect satellites = OnScreen(frame->m_satellites);
    EXPECT_EQ(docked.top, satellites.top) << "beside Satellites";
    EXPECT_GE(back.Count(docked, frame->m_log.m_colour), docked.Width() * docked.Height() / 2);
    frame->DestroyWindow();
}

TEST(DockAppMdiFloatScreenTest, ScreenshotsShowTheLogInsideTheMainWindowAndTheGradientCaption) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "dock-app-mdi-float-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "DockAppMdiFloatScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "dock-app-mdi-float-active.png").string();
}
