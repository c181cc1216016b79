// Caption buttons and message filters of the docking-aware MDI frame, its document windows and dockable
// frames: which filters each frame has and how the configuration switches them, the buttons' places, the
// window-mode button driven with the mouse (click, press and leave, hold) and drawn, and a maximised
// document window's buttons in the main window's menu row.
#include "DockTestSupport.h"

#include "toolkit/captions/SECCapConLstMDIMaxChildMsgFilter.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/ScxButtonMsgFilter.h"
#include "toolkit/frames/SysCommandEx.h"

#include "platform/display/DisplayBackend.h"
#include "platform/framework/CDC.h"

namespace docktest {
namespace {

using namespace nsSysCommandEx;

// One intercepted command: its code without the low four bits, and a copy of the record that came
// with it.
struct SentCommand {
    UINT command;
    Record record;
};

// Records the extended system commands instead of carrying them out (the mode menu would be modal).
class RecordingChild : public SECMDIChildWnd {
public:
    std::vector<SentCommand> sent;

protected:
    LRESULT DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message number comes from a call, so it is compared at run time. Other messages go
        // on to the base class.
        if (message == GetMessageId()) {
            // The low four bits are masked off as for WM_SYSCOMMAND. The record is copied because
            // lParam points at the sender's data, which need not outlive the call.
            sent.push_back({static_cast<UINT>(wParam & 0xFFF0), *reinterpret_cast<Record*>(lParam)});
            return 0;
        }
        return SECMDIChildWnd::DefWindowProcW(message, wParam, lParam);
    }
};

void Pump() {
    MSG msg{};
    // Handles messages until the queue is empty, but at most 1000, so a window that keeps posting
    // to itself cannot hang the test.
    for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Turns a rectangle measured from the window's outer top-left corner, as the buttons' m_rect is,
// into screen coordinates: in a window at (100, 50), the point (10, 4) becomes (110, 54).
CRect OnScreen(CWnd* wnd, const CRect& inWindow) {
    CRect window;
    wnd->GetWindowRect(&window);
    CRect rect = inWindow;
    rect.OffsetRect(window.TopLeft());
    return rect;
}

// The cast gives null when the filter found under the id is not a caption button. Callers use the
// result at once, so they must pass the id of a button.
SECCaptionControlMsgFilter* Button(SECFrameFilterTree& filters, int nID) {
    return dynamic_cast<SECCaptionControlMsgFilter*>(filters.Find(nID));
}

// Gives each test a visible main frame with one recording document window. Tests switch the
// filters on with ConfigureCaptionButtons, force a non-client paint to lay out the buttons, and
// then send input and read the child's sent list.
class MDICaptionTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        // Time starts at a fixed value and is moved by the tests, so hold delays do not depend on
        // how fast the machine runs.
        DisplayUseTestClock(50000);
        m_frame = new SECMDIFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        // TearDown finds the frame through m_pMainWnd, so it is stored as soon as the window
        // exists, and a later failure in SetUp still gets cleaned up.
        m_app.m_pMainWnd = m_frame;
        m_frame->ShowWindow(SW_SHOW);
        m_child = new RecordingChild;
        ASSERT_TRUE(m_child->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame));
        m_child->MoveWindow(20, 20, 400, 300);
        Pump();
    }
    void TearDown() override {
        // The pointer is null when SetUp failed before creating the frame. Destroying the main
        // window takes the document window inside it along, so the child needs no call of its own.
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
            m_app.m_pMainWnd = nullptr;
        }
        fwtest::FrameworkTest::TearDown();
    }
    // The child's mode button, laid out, in screen coordinates.
    CRect ModeButtonOnScreen() {
        // A wParam of 1 asks for the whole frame to be painted. The button's m_rect is filled in
        // by that pass, so it has to run before the rectangle is read.
        m_child->SendMessageW(WM_NCPAINT, 1, 0);
        return OnScreen(m_child, Button(m_child->m_filters, SEC_FILTER_MODE_BUTTON)->m_rect);
    }

    CWinApp m_app{u"MDICaptionTest"};
    SECMDIFrameWnd* m_frame = nullptr;
    RecordingChild* m_child = nullptr;
};

TEST_F(MDICaptionTest, DescriptorsMakeEachFramesFiltersAndTheConfigurationSwitchesThem) {
    // The casts check which class stands behind each id, not just that the id exists. The mode
    // button is reached through the caption list, which holds it.
    SECFrameFilterTree& frame = m_frame->m_filters;
    EXPECT_TRUE(dynamic_cast<ScxMsgFilter*>(frame.Find(SEC_FILTER_SYSCOMMANDEX)));
    EXPECT_TRUE(dynamic_cast<SECCapConLstMDIMaxChildMsgFilter*>(frame.Find(SEC_FILTER_CAPTION_LIST)));
    EXPECT_TRUE(dynamic_cast<ScxButtonMDIMaxChildMsgFilter*>(
        frame.Find(SEC_FILTER_CAPTION_LIST)->FindFilter(SEC_FILTER_MAXCHILD_MODE_BUTTON, nullptr, 0)));
    EXPECT_TRUE(dynamic_cast<ScxNCRDBLClkMDIMaxChildMsgFilter*>(frame.Find(SEC_FILTER_MAXCHILD_DBLCLK)));
    // Without a template that switches window modes, only the menu row's buttons are on.
    EXPECT_FALSE(frame.IsEnabled(SEC_FILTER_SYSCOMMANDEX));
    EXPECT_TRUE(frame.IsEnabled(SEC_FILTER_CAPTION_LIST));
    m_frame->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    EXPECT_TRUE(frame.IsEnabled(SEC_FILTER_SYSCOMMANDEX));

    SECFrameFilterTree& child = m_child->m_filters;
    EXPECT_TRUE(dynamic_cast<ScxButtonMDIChildMsgFilter*>(
        child.Find(SEC_FILTER_CAPTION_LIST)->FindFilter(SEC_FILTER_MODE_BUTTON, nullptr, 0)));
    // The order matters: each `on` vector below is matched to these ids by position.
    const int ids[] = {SEC_FILTER_SYSCOMMANDEX, SEC_FILTER_CAPTION_LIST, SEC_FILTER_MODE_BUTTON,
                       SEC_FILTER_CAPTION_DBLCLK, SEC_FILTER_CONTEXT_MENU};
    struct Case {
        UINT flags;
        std::vector<bool> on; // in the order of `ids`
    } cases[] = {
        {0, {false, true, false, false, false}},
        {SEC_CAPTION_CFG_MODES, {true, true, true, true, true}},
        {SEC_CAPTION_CFG_MODES | SEC_CAPTION_CFG_NO_MODE_BUTTON, {true, true, false, true, true}},
        {SEC_CAPTION_CFG_MODES | SEC_CAPTION_CFG_NO_DBLCLK, {true, true, true, false, true}},
        {SEC_CAPTION_CFG_MODES | SEC_CAPTION_CFG_NO_CONTEXT_MENU, {true, true, true, true, false}},
    };
    // The cases run one after another on the same child, so they also check switching back on: the
    // mode button, off in the third case, must be on again in the fourth.
    for (const Case& c : cases) {
        m_child->ConfigureCaptionButtons(c.flags);
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            // IsEnabled gives a BOOL, and comparing it with FALSE turns any non-zero value into
            // true before it meets the bool from the table.
            EXPECT_EQ(child.IsEnabled(ids[i]) != FALSE, c.on[i])
                << "flags " << c.flags << " filter " << ids[i];
        }
    }
}

TEST_F(MDICaptionTest, DocumentButtonsLineUpFromTheRightWithTheModeButtonLast) {
    m_child->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    m_child->SendMessageW(WM_NCPAINT, 1, 0);
    SECFrameFilterTree& f = m_child->m_filters;
    const CRect close = Button(f, SEC_CAPTION_CLOSE)->m_rect;
    const CRect max = Button(f, SEC_CAPTION_MAX)->m_rect;
    const CRect min = Button(f, SEC_CAPTION_MIN)->m_rect;
    const CRect mode = Button(f, SEC_FILTER_MODE_BUTTON)->m_rect;
    CRect window;
    m_child->GetWindowRect(&window);
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    // Buttons are smaller than the system's caption cell by 2 across and 4 down, so a cell of 18
    // by 18 gives 16 by 14.
    const CSize size(::GetSystemMetrics(SM_CXSIZE) - 2, ::GetSystemMetrics(SM_CYSIZE) - 4);
    // Worked through for a 4-pixel frame and 16-pixel buttons in this 400-pixel window: close
    // starts at 400 - 4 - 16 - 2 = 378, so max ends at 376, min at 360 and the mode button at 342.
    EXPECT_EQ(close,
              CRect(CPoint(window.Width() - frame - size.cx - 2, ::GetSystemMetrics(SM_CYFRAME) + 2), size));
    EXPECT_EQ(max.right, close.left - 2);
    // Min and max touch, while gaps of 2 pixels set off the close button on one side and the mode
    // button on the other.
    EXPECT_EQ(min.right, max.left);
    EXPECT_EQ(mode.right, min.left - 2);
    EXPECT_EQ(mode.Size(), size);
    // Restore belongs to the maximised state, and an empty rectangle is how a button that is not
    // shown appears here.
    EXPECT_TRUE(Button(f, SEC_CAPTION_RESTORE)->m_rect.IsRectEmpty());

    // Maximised, the document window's own caption is gone: its mode button rests.
    m_child->ShowWindow(SW_SHOWMAXIMIZED);
    // The new state reaches the rectangles with the next non-client paint, so they are read after
    // it.
    m_child->SendMessageW(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(Button(f, SEC_FILTER_MODE_BUTTON)->m_rect.IsRectEmpty());
}

TEST_F(MDICaptionTest, TheModeButtonGivesItsCommandOnlyWhenReleasedOverIt) {
    m_child->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    const CRect button = ModeButtonOnScreen();
    auto* mode = Button(m_child->m_filters, SEC_FILTER_MODE_BUTTON);

    // Pressed and released over it: the default window mode at the click point.
    DisplayInjectMouse(WM_LBUTTONDOWN, button.CenterPoint());
    // Press and release are pumped separately so that the pushed state in between can be seen.
    Pump();
    EXPECT_TRUE(mode->m_nState & DFCS_PUSHED);
    // The child takes the mouse capture on the press, so later moves and the release reach it even
    // when the pointer is off the button.
    EXPECT_EQ(CWnd::GetCapture(), m_child);
    DisplayInjectMouse(WM_LBUTTONUP, button.CenterPoint());
    Pump();
    ASSERT_EQ(m_child->sent.size(), 1u);
    EXPECT_EQ(m_child->sent[0].command, SCX_APPLYMODE);
    // A target of -1 names no particular mode, which stands for the default one.
    EXPECT_EQ(m_child->sent[0].record.nTargetMode, -1);
    EXPECT_EQ(m_child->sent[0].record.hWnd, m_child->m_hWnd);
    EXPECT_EQ(CPoint(m_child->sent[0].record.x, m_child->sent[0].record.y), button.CenterPoint());
    EXPECT_FALSE(mode->m_nState & DFCS_PUSHED);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Pressed, then left: it pops up again, and a release away gives nothing; coming back pushes it again.
    m_child->sent.clear();
    // A second press at the same place within the double-click time would count as a double click,
    // so the clock moves on a second first.
    DisplayAdvanceTestClock(1000);
    DisplayInjectMouse(WM_LBUTTONDOWN, button.CenterPoint());
    // 60 pixels down is well outside a button that is 14 pixels high.
    DisplayInjectMouse(WM_MOUSEMOVE, button.CenterPoint() + CPoint(0, 60));
    Pump();
    EXPECT_FALSE(mode->m_nState & DFCS_PUSHED);
    // Tracking and pushed are separate: tracking lasts from press to release, while the pushed
    // look follows whether the pointer is over the button. That is what lets it go down again on
    // return.
    EXPECT_TRUE(mode->m_bTracking);
    DisplayInjectMouse(WM_MOUSEMOVE, button.CenterPoint());
    Pump();
    EXPECT_TRUE(mode->m_nState & DFCS_PUSHED);
    DisplayInjectMouse(WM_MOUSEMOVE, button.CenterPoint() + CPoint(0, 60));
    DisplayInjectMouse(WM_LBUTTONUP, button.CenterPoint() + CPoint(0, 60));
    Pump();
    EXPECT_TRUE(m_child->sent.empty());
    EXPECT_FALSE(mode->m_bTracking);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(MDICaptionTest, HoldingOrRightClickingTheModeButtonAsksForTheMenuBelowIt) {
    m_child->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    const CRect button = ModeButtonOnScreen();
    DisplayInjectMouse(WM_LBUTTONDOWN, button.CenterPoint());
    Pump();
    // The clock stops 10 short of the hold time, where nothing may have been sent. The next step
    // of 20 passes the limit by 10 and must bring the menu command without any mouse input.
    DisplayAdvanceTestClock(kModeButtonHold - 10);
    Pump();
    EXPECT_TRUE(m_child->sent.empty());
    DisplayAdvanceTestClock(20);
    Pump();
    ASSERT_EQ(m_child->sent.size(), 1u);
    EXPECT_EQ(m_child->sent[0].command, SCX_SHOWMODEMENU);
    EXPECT_EQ(CPoint(m_child->sent[0].record.x, m_child->sent[0].record.y),
              CPoint(button.left, button.bottom));
    // The record carries the whole button in screen coordinates besides the point at its lower
    // left corner.
    EXPECT_EQ(CRect(m_child->sent[0].record.rect), button);
    // Bit 0 tells the two ways apart: it is set when the menu comes from holding the left button
    // and clear, further down, when it comes from a right click.
    EXPECT_EQ(m_child->sent[0].record.dwFlags & 1u, 1u);
    // Capture is given up when the command goes out, while the mouse button is still down, so the
    // later release finds nothing being tracked.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The release after the hold gives no second command.
    DisplayInjectMouse(WM_LBUTTONUP, button.CenterPoint());
    Pump();
    EXPECT_EQ(m_child->sent.size(), 1u);

    DisplayAdvanceTestClock(1000);
    // For the right button the press is enough: the command is expected with no release and no
    // wait.
    DisplayInjectMouse(WM_RBUTTONDOWN, button.CenterPoint());
    Pump();
    ASSERT_EQ(m_child->sent.size(), 2u);
    EXPECT_EQ(m_child->sent[1].command, SCX_SHOWMODEMENU);
    EXPECT_EQ(m_child->sent[1].record.dwFlags & 1u, 0u);
}

TEST_F(MDICaptionTest, TheModeButtonIsDrawnRaisedOrPushedWithTwoChevrons) {
    m_child->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    m_child->SendMessageW(WM_NCPAINT, 1, 0);
    auto* mode = Button(m_child->m_filters, SEC_FILTER_MODE_BUTTON);
    const CRect r = mode->m_rect;
    // The sample points below are fixed offsets that fit just this size, so with any other size
    // the test stops here.
    ASSERT_EQ(r.Size(), CSize(16, 14));
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Reads seven telling pixels. The bool counts as 0 or 1 and moves the five chevron points one
    // pixel right and down when pushed, while the two edge points stay in place.
    auto look = [&](bool pushed) {
        // A window DC has its origin at the window's outer corner, as m_rect does, and covers the
        // caption. A client DC would do neither.
        CWindowDC dc(m_child);
        return std::vector<COLORREF>{
            dc.GetPixel(r.left, r.top),                            // outer top-left edge
            dc.GetPixel(r.right - 1, r.bottom - 1),                // outer bottom-right edge
            dc.GetPixel(r.left + 6 + pushed, r.top + 2 + pushed),  // upper apex
            dc.GetPixel(r.left + 3 + pushed, r.top + 5 + pushed),  // upper chevron's left arm end
            dc.GetPixel(r.left + 6 + pushed, r.top + 10 + pushed), // lower apex
            dc.GetPixel(r.left + 3 + pushed, r.top + 6 + pushed),  // lower chevron's extra step
            dc.GetPixel(r.left + 7 + pushed, r.top + 6 + pushed),  // between the chevrons
        };
    };
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    // A raised button is light at the top left and dark at the bottom right. The pushed one below
    // swaps the two and keeps the same chevrons, one pixel further on.
    EXPECT_EQ(look(false), (std::vector<COLORREF>{highlight, dark, text, text, text, text, face}));
    // The state is set by hand and drawn directly, so this checks the painting without mouse
    // input, capture or the hold delay.
    mode->m_nState |= DFCS_PUSHED;
    mode->DrawCaptionButton();
    EXPECT_EQ(look(true), (std::vector<COLORREF>{dark, highlight, text, text, text, text, face}));
}

TEST_F(MDICaptionTest, AMaximisedChildsButtonsSitInTheMenuRowAndCommandTheChild) {
    m_child->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    SECFrameFilterTree& f = m_frame->m_filters;
    // The rectangles of the frame's own buttons are likewise renewed by a non-client paint, which
    // is why one is sent after each change of state in this test.
    m_frame->SendMessageW(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(Button(f, SEC_CAPTION_CLOSE)->m_rect.IsRectEmpty()) << "nothing while no child is maximised";
    // Without a menu row the place below the caption is the client's: the buttons stay away.
    m_child->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    m_frame->SendMessageW(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(Button(f, SEC_CAPTION_CLOSE)->m_rect.IsRectEmpty()) << "no menu row";

    HMENU menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_STRING, 100, u"&File");
    m_frame->SetMenu(CMenu::FromHandle(menu));
    Pump();
    m_frame->SendMessageW(WM_NCPAINT, 1, 0);
    const CRect close = Button(f, SEC_CAPTION_CLOSE)->m_rect;
    const CRect restore = Button(f, SEC_CAPTION_RESTORE)->m_rect;
    const CRect min = Button(f, SEC_CAPTION_MIN)->m_rect;
    const CRect mode = Button(f, SEC_FILTER_MAXCHILD_MODE_BUTTON)->m_rect;
    EXPECT_TRUE(Button(f, SEC_CAPTION_MAX)->m_rect.IsRectEmpty());
    // Buttons in the menu row take their size from the menu metrics, not from the caption metrics
    // that the document window uses.
    const CSize size(::GetSystemMetrics(SM_CXMENUSIZE) - 2, ::GetSystemMetrics(SM_CYMENUSIZE) - 4);
    EXPECT_EQ(close.Size(), size);
    // The row starts below the frame and the caption: with a 4-pixel frame and an 18-pixel
    // caption, the buttons' top is 4 + 2 + 18 = 24.
    EXPECT_EQ(close.top, ::GetSystemMetrics(SM_CYFRAME) + 2 + ::GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(restore.right, close.left - 2);
    EXPECT_EQ(min.right, restore.left);
    EXPECT_EQ(mode.right, min.left - 2);

    // Pressed and released on the menu row's restore button: the child is restored, not the main window.
    const CPoint at = OnScreen(m_frame, restore).CenterPoint();
    // A non-client press carries screen coordinates, and HTMENU places it in the menu row. The
    // result of 0 is what a handled message returns.
    EXPECT_TRUE(m_frame->SendMessageW(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(at.x, at.y)) == 0);
    EXPECT_TRUE(Button(f, SEC_CAPTION_RESTORE)->m_bTracking);
    CPoint client = at;
    // The release arrives as a client message because the mouse is captured, so the point is
    // converted first. The menu row lies above the client area, which makes its y negative.
    m_frame->ScreenToClient(&client);
    m_frame->SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    Pump();
    EXPECT_FALSE(m_child->IsZoomed());
    EXPECT_FALSE(m_frame->IsZoomed());

    // The mode button and a right double click there speak to the maximised child.
    m_child->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    m_frame->SendMessageW(WM_NCPAINT, 1, 0);
    const CPoint modeAt = OnScreen(m_frame, Button(f, SEC_FILTER_MAXCHILD_MODE_BUTTON)->m_rect).CenterPoint();
    m_frame->SendMessageW(WM_NCRBUTTONDOWN, HTMENU, MAKELPARAM(modeAt.x, modeAt.y));
    // 100 pixels left of the mode button is still in the menu row but clear of the buttons, so the
    // double click counts as one on the row itself.
    m_frame->SendMessageW(WM_NCRBUTTONDBLCLK, HTMENU, MAKELPARAM(modeAt.x - 100, modeAt.y));
    // SendMessage returns after the handlers have run, so no pumping is needed. The list was not
    // cleared in this test, so the count of two also shows that the restore click sent no extended
    // command.
    ASSERT_EQ(m_child->sent.size(), 2u);
    EXPECT_EQ(m_child->sent[0].command, SCX_SHOWMODEMENU);
    EXPECT_EQ(m_child->sent[1].command, SCX_APPLYMODE);

    // Without its mode button on, the child shows none in the menu row.
    m_child->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES | SEC_CAPTION_CFG_NO_MODE_BUTTON);
    // The setting was changed on the child but the button belongs to the main frame, so the
    // frame's paint has to look the child's setting up again.
    m_frame->SendMessageW(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(Button(f, SEC_FILTER_MAXCHILD_MODE_BUTTON)->m_rect.IsRectEmpty());
    // The menu is taken off the frame before it is destroyed, so the window is not left holding a
    // dead handle.
    m_frame->SetMenu(nullptr);
    ::DestroyMenu(menu);
}

} // namespace
} // namespace docktest
