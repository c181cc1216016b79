// Placement kept in the profile: the frame's "Window size" and a dialog's "Dialog ... size".
#include "AppframeTestIds.h"
#include "appframe/CPersistentDialog.h"
#include "appframe/CPersistentFrame.h"
#include "platform/base/CodePage.h"
#include "platform/controls/StandardControls.h"
#include "platform/framework/CStatusBar.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class PlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("DOLIVA_DISPLAY", "headless", 1);
        RegisterStandardControls();
        DolivaInstallResourceHooks();
    }
    void SetUp() override { m_app.SetRegistryKey(u"Halvorn"); }
    void Write(const char16_t* section, const char16_t* key, const char16_t* value) {
        m_app.WriteProfileString(section, key, value);
    }
    // The next frame opens neither minimised nor maximised.
    void OpenNormal() {
        m_app.WriteProfileInt(CPersistentFrame::s_profileSection, u"icon", 0);
        m_app.WriteProfileInt(CPersistentFrame::s_profileSection, u"max", 0);
    }
    std::string Read(const char16_t* section, const char16_t* key) {
        return Utf16ToUtf8(m_app.GetProfileString(section, key, u"").str());
    }

    CWinApp m_app{u"Doliva"};
};

// Creates a frame and activates it once, as the template does.
CPersistentFrame* OpenFrame(BOOL saveMaxPosition) {
    auto* frame = new CPersistentFrame;
    frame->SetSaveMaxPosition(saveMaxPosition);
    EXPECT_TRUE(frame->Create(nullptr, u"Persistent"));
    frame->ActivateFrame();
    return frame;
}

WINDOWPLACEMENT PlacementOf(CWnd* wnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    wnd->GetWindowPlacement(&wp);
    return wp;
}

TEST(PlacementNumbers, FourDigitFieldsWithSignsAndWiderNumbers) {
    EXPECT_EQ(ParsePlacementNumbers(u"0010 0010 0660 0500"), (std::vector<int>{10, 10, 660, 500}));
    EXPECT_EQ(ParsePlacementNumbers(u"-008 -008 1288 1032 0000 0000"),
              (std::vector<int>{-8, -8, 1288, 1032, 0, 0}));
    EXPECT_EQ(ParsePlacementNumbers(u"-1280 0010 -0100 0500"), (std::vector<int>{-1280, 10, -100, 500}));
    EXPECT_TRUE(ParsePlacementNumbers(u"").empty());
}

TEST_F(PlacementTest, FrameRestoresTheStoredShowStateAndRectangle) {
    struct Case {
        const char16_t* rect;
        int icon;
        int max;
        UINT showCmd;
        UINT flags;
        RECT normal;
    };
    const Case cases[] = {
        {nullptr, 0, 0, SW_SHOWNORMAL, WPF_SETMINPOSITION, {10, 10, 660, 500}},
        {u"0100 0050 0500 0400", 0, 0, SW_SHOWNORMAL, WPF_SETMINPOSITION, {100, 50, 500, 400}},
        // The restore-to-maximised flag reads back only while the window is minimised.
        {u"0100 0050 0500 0400", 0, 1, SW_SHOWMAXIMIZED, 0, {100, 50, 500, 400}},
        {u"0100 0050 0500 0400", 1, 1, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, {100, 50, 500, 400}},
        {u"0100 0050 0500 0400", 1, 0, SW_SHOWMINIMIZED, 0, {100, 50, 500, 400}},
        // Damaged: a rectangle with no width or height is no placement; the default is taken.
        {u"garbage", 0, 0, SW_SHOWNORMAL, WPF_SETMINPOSITION, {10, 10, 660, 500}},
        {u"0100 0400 0500 0050", 0, 0, SW_SHOWNORMAL, WPF_SETMINPOSITION, {10, 10, 660, 500}},
        {u"0500 0050 0100 0400 0000 0000", 0, 0, SW_SHOWNORMAL, WPF_SETMINPOSITION, {10, 10, 660, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rect ? Utf16ToUtf8(c.rect) : "none") << " " << c.icon << c.max);
        if (c.rect) {
            Write(CPersistentFrame::s_profileSection, u"Rect", c.rect);
        }
        m_app.WriteProfileInt(CPersistentFrame::s_profileSection, u"icon", c.icon);
        m_app.WriteProfileInt(CPersistentFrame::s_profileSection, u"max", c.max);
        CPersistentFrame* frame = OpenFrame(FALSE);
        WINDOWPLACEMENT wp = PlacementOf(frame);
        EXPECT_EQ(wp.showCmd, c.showCmd);
        EXPECT_EQ(wp.flags & WPF_RESTORETOMAXIMIZED, c.flags & WPF_RESTORETOMAXIMIZED);
        EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(c.normal));
        frame->DestroyWindow();
    }
}

// Closed minimised from the maximised state: it reopens minimised and restores to maximised.
TEST_F(PlacementTest, FrameClosedMinimisedFromMaximisedReopensSo) {
    CPersistentFrame* frame = OpenFrame(TRUE);
    frame->ShowWindow(SW_MAXIMIZE);
    frame->ShowWindow(SW_MINIMIZE);
    frame->DestroyWindow();
    EXPECT_EQ(m_app.GetProfileInt(CPersistentFrame::s_profileSection, u"icon", -1), 1);
    EXPECT_EQ(m_app.GetProfileInt(CPersistentFrame::s_profileSection, u"max", -1), 1);
    EXPECT_EQ(
        ParsePlacementNumbers(m_app.GetProfileString(CPersistentFrame::s_profileSection, u"Rect")).size(),
        6u);

    frame = OpenFrame(TRUE);
    EXPECT_TRUE(frame->IsIconic());
    frame->ShowWindow(SW_RESTORE);
    EXPECT_TRUE(frame->IsZoomed());
    frame->DestroyWindow();
}

// What a frame stores of its show state, and the stored place applied at the first activation only: a frame
// the user moved stays where it is when it is activated again.
TEST_F(PlacementTest, FrameStoresItsShowStateAndRestoresOnlyAtTheFirstActivation) {
    struct Case {
        const char* what;
        int show;
        int icon;
        int max;
    } cases[] = {
        {"normal", SW_SHOWNORMAL, 0, 0},
        {"maximised", SW_MAXIMIZE, 0, 1},
        {"minimised from normal", SW_MINIMIZE, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenNormal();
        CPersistentFrame* frame = OpenFrame(FALSE);
        frame->ShowWindow(c.show);
        frame->DestroyWindow();
        EXPECT_EQ(m_app.GetProfileInt(CPersistentFrame::s_profileSection, u"icon", -1), c.icon);
        EXPECT_EQ(m_app.GetProfileInt(CPersistentFrame::s_profileSection, u"max", -1), c.max);
    }

    OpenNormal();
    Write(CPersistentFrame::s_profileSection, u"Rect", u"0100 0050 0500 0400");
    CPersistentFrame* frame = OpenFrame(FALSE);
    frame->MoveWindow(30, 40, 300, 200);
    frame->ActivateFrame();
    EXPECT_EQ(CRect(PlacementOf(frame).rcNormalPosition), CRect(30, 40, 330, 240));
    frame->DestroyWindow();
}

// The control bars come back as they were: a bar hidden when the frame closed stays hidden when it opens.
struct FrameWithBar : CPersistentFrame {
    CStatusBar m_bar;
};

TEST_F(PlacementTest, FrameStoresAndRestoresItsBarsState) {
    const auto openWithBar = [] {
        auto* frame = new FrameWithBar;
        EXPECT_TRUE(frame->Create(nullptr, u"Persistent"));
        EXPECT_TRUE(frame->m_bar.Create(frame));
        frame->ActivateFrame();
        return frame;
    };
    OpenNormal();
    FrameWithBar* frame = openWithBar();
    EXPECT_TRUE(frame->m_bar.GetStyle() & WS_VISIBLE);
    frame->ShowControlBar(&frame->m_bar, FALSE, FALSE);
    frame->DestroyWindow();

    frame = openWithBar();
    EXPECT_FALSE(frame->m_bar.GetStyle() & WS_VISIBLE);
    frame->DestroyWindow();
}

// A frame that keeps its current size takes only the stored position.
TEST_F(PlacementTest, FrameKeepingItsSizeTakesOnlyTheStoredPosition) {
    OpenNormal();
    Write(CPersistentFrame::s_profileSection, u"Rect", u"0100 0050 0500 0400");
    auto* frame = new CPersistentFrame;
    frame->SetKeepCurrentSize(TRUE);
    ASSERT_TRUE(frame->Create(nullptr, u"Persistent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 240)));
    frame->ActivateFrame();
    EXPECT_EQ(CRect(PlacementOf(frame).rcNormalPosition), CRect(100, 50, 420, 290));
    frame->DestroyWindow();
}

TEST_F(PlacementTest, FrameWritesFourDigitFieldsAndAKeptMaximisedPosition) {
    Write(CPersistentFrame::s_profileSection, u"Rect", u"0020 0030 0420 0330 -005 0007");
    CPersistentFrame* frame = OpenFrame(TRUE);
    EXPECT_EQ(PlacementOf(frame).ptMaxPosition.x, 0) << "a negative maximised position becomes 0";
    EXPECT_EQ(PlacementOf(frame).ptMaxPosition.y, 7);
    frame->DestroyWindow();
    EXPECT_EQ(Read(CPersistentFrame::s_profileSection, u"Rect"), "0020 0030 0420 0330 0000 0007");

    frame = OpenFrame(FALSE);
    frame->MoveWindow(-8, 12, 300, 200);
    frame->DestroyWindow();
    EXPECT_EQ(Read(CPersistentFrame::s_profileSection, u"Rect"), "-008 0012 0292 0212");
}

class FixedSizeDialog : public CPersistentDialog {
public:
    FixedSizeDialog() : CPersistentDialog(IDD_FIXED_SIZE) {}
};

TEST_F(PlacementTest, SectionNamesFollowTheIdOrTheTemplateName) {
    EXPECT_EQ(CPersistentDialog(129).GetSectionName(), CString(u"Dialog 129 size"));
    EXPECT_EQ(CPersistentDialog(146, u"GpsRaw").GetSectionName(), CString(u"Dialog GpsRaw size"));
    EXPECT_EQ(CPersistentDialog(146, u"").GetSectionName(), CString(u"Dialog 146 size"));
}

// A fixed-size dialog only moves; one with a sizing border takes the stored size too; an empty "Rect"
// leaves it alone.
TEST_F(PlacementTest, DialogRestoreMovesFixedSizeAndSizesSizable) {
    FixedSizeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_FIXED_SIZE));
    CRect before(PlacementOf(&dialog).rcNormalPosition);

    Write(u"Dialog 100 size", u"Rect", u"");
    dialog.RestorePlacement();
    EXPECT_EQ(CRect(PlacementOf(&dialog).rcNormalPosition), before);

    Write(u"Dialog 100 size", u"Rect", u"0040 0030 0999 0888");
    dialog.RestorePlacement();
    EXPECT_EQ(CRect(PlacementOf(&dialog).rcNormalPosition),
              CRect(40, 30, 40 + before.Width(), 30 + before.Height()));

    dialog.ModifyStyle(0, WS_THICKFRAME);
    dialog.RestorePlacement();
    EXPECT_EQ(CRect(PlacementOf(&dialog).rcNormalPosition), CRect(40, 30, 999, 888));
    // A damaged size (none, or turned inside out) moves the dialog and keeps the size it has.
    for (const char16_t* damaged : {u"0050 0060 0020 0010", u"0050 0060", u"garbage"}) {
        SCOPED_TRACE(Utf16ToUtf8(damaged));
        dialog.MoveWindow(40, 30, 959, 858);
        Write(u"Dialog 100 size", u"Rect", damaged);
        dialog.RestorePlacement();
        const CRect at(PlacementOf(&dialog).rcNormalPosition);
        EXPECT_EQ(at.Size(), CSize(959, 858));
    }

    dialog.MoveWindow(5, 6, 200, 100);
    dialog.DestroyWindow();
    EXPECT_EQ(Read(u"Dialog 100 size", u"Rect"), "0005 0006 0205 0106");
}

// A modal run opens the dialog where it was last closed, and stores where it is closed.
TEST_F(PlacementTest, ModalRunOpensAtTheStoredPositionAndStoresTheClosingOne) {
    Write(u"Dialog 100 size", u"Rect", u"0070 0080 0100 0100");
    FixedSizeDialog dialog;
    CRect openedAt;
    testsupport::ModalScript script{
        testsupport::ModalScript::Look([&](HWND) {
            openedAt = CRect(PlacementOf(&dialog).rcNormalPosition);
            dialog.MoveWindow(15, 25, openedAt.Width(), openedAt.Height());
        }),
        testsupport::ModalScript::Click(IDOK),
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(openedAt.TopLeft(), CPoint(70, 80));
    const std::vector<int> stored = ParsePlacementNumbers(m_app.GetProfileString(u"Dialog 100 size", u"Rect"));
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], 15);
    EXPECT_EQ(stored[1], 25);
}

// A modeless dialog that OK or Cancel hides (it lives on, to be shown again) stores where it was then.
TEST_F(PlacementTest, AModelessDialogHiddenByOkOrCancelStoresWhereItWas) {
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        Write(u"Dialog 100 size", u"Rect", u"0070 0080 0100 0100");
        FixedSizeDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_FIXED_SIZE));
        dialog.ShowWindow(SW_SHOW);
        dialog.MoveWindow(15, 25, 200, 100);
        dialog.SendMessageW(WM_COMMAND, static_cast<WPARAM>(button));
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_EQ(Read(u"Dialog 100 size", u"Rect"), "0015 0025 0215 0125");
        dialog.DestroyWindow();
    }
}

TEST_F(PlacementTest, ShowingRestoringAppliesTheStoredPosition) {
    FixedSizeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_FIXED_SIZE));
    Write(u"Dialog 100 size", u"Rect", u"0070 0080 0100 0100");
    dialog.ShowWindowRestoring(SW_SHOW);
    EXPECT_NE(PlacementOf(&dialog).rcNormalPosition.left, 70);
    dialog.ShowWindowRestoring(SW_RESTORE);
    EXPECT_EQ(PlacementOf(&dialog).rcNormalPosition.left, 70);
    EXPECT_EQ(PlacementOf(&dialog).rcNormalPosition.top, 80);
    dialog.DestroyWindow();
}

// A frame sized to its form on a small screen, or stored on a larger one: moved, and shrunk where it is
// larger, to lie whole within the work area.
TEST(FramePlace, KeptWholeWithinTheWorkArea) {
    const CRect work(0, 0, 800, 570); // an 800x600 screen with a 30-pixel panel
    struct Case {
        const char* what;
        CRect window;
        CRect expected;
    } cases[] = {
        {"within: as it is", CRect(10, 20, 610, 520), CRect(10, 20, 610, 520)},
        {"taller than the area", CRect(26, 26, 626, 676), CRect(26, 0, 626, 570)},
        {"below the area's end", CRect(100, 300, 700, 700), CRect(100, 170, 700, 570)},
        {"off the left and top", CRect(-50, -40, 350, 260), CRect(0, 0, 400, 300)},
        {"larger both ways", CRect(5, 5, 1005, 805), CRect(0, 0, 800, 570)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeepWithinWorkArea(c.window, work), c.expected);
    }
}

// A placement stored on a larger screen comes back whole on this one.
TEST_F(PlacementTest, AFrameStoredOnALargerScreenComesBackWithinTheWorkArea) {
    const CRect work = WorkArea();
    CString stored;
    stored.Format(u"%04d %04d %04d %04d", work.left + 40, work.top + 30, work.right + 900, work.bottom + 700);
    Write(CPersistentFrame::s_profileSection, u"Rect", stored);
    m_app.WriteProfileInt(CPersistentFrame::s_profileSection, u"icon", 0);
    m_app.WriteProfileInt(CPersistentFrame::s_profileSection, u"max", 0);
    CPersistentFrame* frame = OpenFrame(FALSE);
    EXPECT_EQ(CRect(PlacementOf(frame).rcNormalPosition), work);
    frame->DestroyWindow();
}

} // namespace
