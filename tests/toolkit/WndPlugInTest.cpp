// The window plug-in base: it answers for a host only while attached, and a handler may override the answer
// of its message map for one message.
#include "platform/framework/FrameworkTestSupport.h"

#include "toolkit/base/SECWndPlugIn.h"

namespace {

constexpr UINT WM_PROBE = WM_USER + 40;

// Takes WM_PROBE; answers FALSE in place of its map's TRUE when asked to.
class OverridingPlugIn : public SECWndPlugIn {
public:
    LRESULT OnProbe(WPARAM overrideAnswer, LPARAM) {
        ++m_nRuns;
        if (overrideAnswer) {
            OverrideResult(FALSE);
        }
        return 5;
    }
    int m_nRuns = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OverridingPlugIn, SECWndPlugIn)
ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

using WndPlugInTest = fwtest::FrameworkTest;

TEST_F(WndPlugInTest, AnAttachedPlugInAnswersAndAHandlerMayOverrideTheAnswerOnce) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), u"Host", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    OverridingPlugIn plugIn;
    LRESULT result = 0;
    EXPECT_FALSE(plugIn.OnWndMsg(WM_PROBE, 0, 0, &result)) << "not attached";
    EXPECT_EQ(plugIn.m_nRuns, 0);
    ASSERT_TRUE(plugIn.AttachToHost(&host));
    EXPECT_TRUE(plugIn.OnWndMsg(WM_PROBE, 0, 0, &result));
    EXPECT_EQ(result, 5);
    EXPECT_FALSE(plugIn.OnWndMsg(WM_PROBE, 1, 0, &result)) << "overridden";
    EXPECT_TRUE(plugIn.OnWndMsg(WM_PROBE, 0, 0, &result)) << "for that message only";
    EXPECT_EQ(plugIn.m_nRuns, 3);
    // The host's own procedure runs only when a handler asks for it, and only while attached.
    EXPECT_EQ(plugIn.DefWindowProcW(WM_GETTEXTLENGTH, 0, 0), 0);
    plugIn.m_bCallDefault = TRUE;
    EXPECT_EQ(plugIn.DefWindowProcW(WM_GETTEXTLENGTH, 0, 0), 4);
    plugIn.DetachFromHost();
    EXPECT_EQ(plugIn.DefWindowProcW(WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(plugIn.IsAttached());
    EXPECT_TRUE(::IsWindow(host.m_hWnd)) << "the host is not the plug-in's to destroy";
    host.DestroyWindow();
}

} // namespace
