// The dialog bar: made from a template without its caption, hidden until shown when made hidden, its
// three sizes the dialog's, and a missing template refused.
#include "DockApp.h"
#include "DockAppIds.h"

#include "platform/framework/FrameworkTestSupport.h"

namespace dockapp {
namespace {

// The frame goes in TearDown, after the test's bars have left it.
class DialogBarTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_frame = OpenDockAppFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        fwtest::FrameworkTest::TearDown();
    }
    CWinApp m_app{u"DialogBarTest"};
    DockAppFrame* m_frame = nullptr;
};

TEST_F(DialogBarTest, MadeFromTheTemplateWithoutCaptionHiddenUntilShown) {
    DockAppFrame* frame = m_frame;
    SECDialogBar bar;
    ASSERT_TRUE(bar.Create(frame, IDD_DOCK_CONTROLS, WS_CHILD | CBRS_TOP, 0, 0xE840));
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(bar.GetStyle() & WS_CAPTION);
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPSIBLINGS);
    EXPECT_EQ(bar.GetDlgCtrlID(), 0xE840);
    EXPECT_EQ(frame->GetControlBar(0xE840), &bar) << "the frame knows it as one of its bars";
    EXPECT_GT(bar.m_sizeDefault.cx, 0);
    EXPECT_EQ(bar.m_szHorzDock, bar.m_sizeDefault);
    EXPECT_EQ(bar.m_szVertDock, bar.m_sizeDefault);
    EXPECT_EQ(bar.m_szFloat, bar.m_sizeDefault);
    frame->ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(bar.IsWindowVisible());

    SECDialogBar missing;
    EXPECT_FALSE(missing.Create(frame, 4321, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, 0xE841));
    EXPECT_EQ(missing.m_hWnd, nullptr);

    // A derived bar asked about its window may refuse it; it is told the style, id and parent it would get.
    struct RefusingBar : SECDialogBar {
        BOOL PreCreateWindow(CREATESTRUCT& cs) override {
            asked = cs;
            return FALSE;
        }
        CREATESTRUCT asked{};
    } refusing;
    EXPECT_FALSE(refusing.Create(frame, IDD_DOCK_CONTROLS, WS_VISIBLE | CBRS_TOP, 0, 0xE842));
    EXPECT_EQ(refusing.m_hWnd, nullptr);
    EXPECT_EQ(refusing.asked.style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(refusing.asked.hMenu, reinterpret_cast<HMENU>(0xE842));
    EXPECT_EQ(refusing.asked.hwndParent, frame->m_hWnd);
}

// The idle update greys a button whose command nothing handles, when the frame asks for that.
TEST_F(DialogBarTest, TheIdleUpdateGreysAButtonWithoutAHandler) {
    SECDialogBar bar;
    ASSERT_TRUE(bar.Create(m_frame, IDD_DOCK_CONTROLS, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, 0xE840));
    CWnd* connect = bar.GetDlgItem(IDC_DOCK_CONNECT);
    ASSERT_NE(connect, nullptr);
    bar.SendMessageW(WM_IDLEUPDATECMDUI, FALSE, 0);
    EXPECT_TRUE(connect->IsWindowEnabled());
    bar.SendMessageW(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(connect->IsWindowEnabled());
}

} // namespace
} // namespace dockapp
