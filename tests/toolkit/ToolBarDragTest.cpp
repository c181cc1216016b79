// The toolbar's mouse: user toolbars and their numbers, check boxes toggled everywhere at once, dragging
// buttons between bars and away, group gaps, hot tracking and the menu mode the menu bar drives.
#include "ToolBarTestSupport.h"

#include "platform/framework/CMiniDockFrameWnd.h"
#include "toolkit/toolbars/SECToolBarRectTracker.h"

#include "ScreenProbe.h"

#include <functional>
#include <vector>

using namespace tbtest;

namespace {

// The drops are played without a real mouse: a test works out where the dragged button would be
// let go, in screen coordinates, and hands that rectangle to FinishDrag.
class ToolBarDragTest : public ToolBarTest {
protected:
    void SetUp() override {
        ToolBarTest::SetUp();
        // Comes after the base SetUp, which has to provide m_frame first. The tests that float
        // bars rely on docking being enabled.
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    // The button's rectangle on the screen moved by (dx, dy).
    static CRect ScreenRect(SECCustomToolBar& bar, int index, int dx = 0, int dy = 0) {
        // GetRect is in the bar's client coordinates, while FinishDrag takes the screen's. An
        // index outside m_btns is not caught here.
        CRect rect = bar.m_btns[static_cast<size_t>(index)]->GetRect();
        bar.ClientToScreen(&rect);
        rect.OffsetRect(dx, dy);
        return rect;
    }
    // Far from every window: the empty desktop.
    static CRect Away(int n = 0) { return CRect(3000, 2000 + 100 * n, 3023, 2022 + 100 * n); }
};

TEST_F(ToolBarDragTest, UserToolBarsTakeTheLowestFreeIdUntilTheRangeIsUsedUp) {
    CWnd listener;
    LPCTSTR cls = AfxRegisterWndClass(0);
    ASSERT_TRUE(listener.CreateEx(0, cls, u"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    // Nothing checks what the listener receives; it is simply registered while bars come and go.
    // It is taken off the manager again before its window is destroyed, so no notice goes to a
    // dead window.
    m_manager->AddNotifyWindow(&listener);

    SECCustomToolBar* pFirst = m_manager->CreateUserToolBar();
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(pFirst->GetDlgCtrlID(), 59424);
    CString title;
    pFirst->GetWindowText(title);
    EXPECT_EQ(title, CString(u"ToolBar1"));
    SECCustomToolBar* pSecond = m_manager->CreateUserToolBar(u"Mine");
    ASSERT_TRUE(pSecond);
    EXPECT_EQ(pSecond->GetDlgCtrlID(), 59425);
    // Frees 59424 while 59425 is still taken, so the next bar has to fill the hole instead of
    // going on to 59426.
    pFirst->DestroyWindow();
    SECCustomToolBar* pReused = m_manager->CreateUserToolBar();
    ASSERT_TRUE(pReused);
    EXPECT_EQ(pReused->GetDlgCtrlID(), 59424);

    // Two user toolbars are alive here, 59424 and 59425, so the count starts at 2. The loop makes
    // 222 more, and the call after that returns null. The assertion inside ends the loop if the
    // range were not respected.
    int made = 2;
    while (m_manager->CreateUserToolBar()) {
        ++made;
        ASSERT_LE(made, 224);
    }
    EXPECT_EQ(made, 224) << "59424 to 59647";
    m_manager->RemoveNotifyWindow(&listener);
    listener.DestroyWindow();
}

// A toolbar's buttons name themselves to the tool tips by their command ids; a separator names nothing.
TEST_F(ToolBarDragTest, AToolBarsButtonsGiveTheirTips) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, 0, ID_FIRST_CMD + 1});
    ASSERT_TRUE(pBar);
    pBar->SetBarStyle(pBar->GetBarStyle() | CBRS_TOOLTIPS);
    TOOLINFO tool{};
    // The separator takes a place of its own in m_btns, so the second command's button is at index
    // 2.
    const CRect second = pBar->m_btns[2]->GetRect();
    EXPECT_EQ(pBar->OnToolHitTest(second.CenterPoint(), &tool), static_cast<INT_PTR>(ID_FIRST_CMD + 1));
    EXPECT_EQ(CRect(tool.rect), second);
    EXPECT_EQ(pBar->OnToolHitTest(pBar->m_btns[1]->GetRect().CenterPoint(), &tool), -1) << "a separator";
}

// The manager's switches reach every toolbar of the frame: tool tips, and the flat look with its gripper.
TEST_F(ToolBarDragTest, TheManagersSwitchesReachEveryToolBar) {
    SECCustomToolBar* pA = MakeBar({ID_FIRST_CMD});
    SECCustomToolBar* pB = MakeBar({ID_FIRST_CMD + 1}, ID_SECOND_BAR);
    ASSERT_TRUE(pA && pB);
    constexpr DWORD kLook = CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER;
    // Off comes first, then on, so each switch has to change the bars at least once, whatever
    // state they start in.
    for (const BOOL on : {FALSE, TRUE}) {
        m_manager->SetToolTips(on);
        m_manager->SetCoolLook(on, kLook);
        for (SECCustomToolBar* pBar : {pA, pB}) {
            EXPECT_EQ((pBar->GetBarStyle() & CBRS_TOOLTIPS) != 0, on != FALSE) << on;
            // The masked value is compared whole: both bits must be set together and cleared
            // together.
            EXPECT_EQ(pBar->m_dwExStyle & kLook, on ? kLook : 0u) << on;
        }
    }
}

TEST_F(ToolBarDragTest, ReleasingACheckBoxTogglesEveryButtonWithItsId) {
    SECCustomToolBar* pA = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1});
    SECCustomToolBar* pB = MakeBar({ID_FIRST_CMD + 1}, ID_SECOND_BAR);
    ASSERT_TRUE(pA && pB);
    // The button with the other id becomes a check box as well, so that only its id can keep it
    // from being toggled.
    for (SECCustomToolBar* pBar : {pA, pB}) {
        for (SECStdBtn* pBtn : pBar->m_btns) {
            pBtn->m_nStyle |= SEC_TBBS_CHECKBOX;
        }
    }
    SECStdBtn& btn = *pA->m_btns[1];
    CPoint inside = btn.GetRect().CenterPoint();
    ASSERT_TRUE(btn.BtnPressDown(inside));
    EXPECT_EQ(btn.BtnPressUp(inside), ID_FIRST_CMD + 1);
    // The button looked at is on the other bar and was not pressed itself; it follows by its id
    // alone.
    EXPECT_TRUE(pB->m_btns[0]->m_nStyle & SEC_TBBS_CHECKED);
    EXPECT_FALSE(pA->m_btns[0]->m_nStyle & SEC_TBBS_CHECKED) << "another id is left alone";
    // The other bar's button is now both checked and indeterminate. The next toggle has to clear
    // both bits, not just one.
    pB->m_btns[0]->m_nStyle |= SEC_TBBS_INDETERMINATE;
    btn.BtnPressDown(inside);
    EXPECT_EQ(btn.BtnPressUp(inside), ID_FIRST_CMD + 1);
    EXPECT_FALSE(pB->m_btns[0]->m_nStyle & (SEC_TBBS_CHECKED | SEC_TBBS_INDETERMINATE));
    // The box is unchecked at this point. A release outside returns 0 in place of the id and must
    // leave it unchecked, though the press had begun.
    btn.BtnPressDown(inside);
    EXPECT_EQ(btn.BtnPressUp(btn.GetRect().BottomRight() + CPoint(1, 1)), 0u) << "released outside";
    EXPECT_FALSE(btn.m_nStyle & (SEC_TBBS_CHECKED | SEC_TBBS_PRESSED));
}

TEST_F(ToolBarDragTest, ADropDownPartNotifiesTheOwnerAndNeverStaysPressed) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD});
    ASSERT_TRUE(pBar);
    SECStdBtn& btn = *pBar->m_btns[0];
    btn.m_nStyle |= SEC_TBBS_DROPDOWN;
    // The press is dealt with on the spot by telling the owner, so the button reports FALSE and
    // there is no release to wait for.
    EXPECT_FALSE(btn.BtnPressDown(btn.GetRect().CenterPoint()));
    EXPECT_FALSE(btn.m_nStyle & SEC_TBBS_PRESSED);
    EXPECT_EQ(m_frame->notifyCodes, std::vector<int>{SEC_TBN_DROPDOWN});
    // Replaces the whole style, so the drop-down bit is gone and the refusal can only come from
    // the disabled one.
    btn.m_nStyle = SEC_TBBS_DISABLED;
    EXPECT_FALSE(btn.BtnPressDown(btn.GetRect().CenterPoint())) << "a disabled button refuses";
}

TEST_F(ToolBarDragTest, DroppingTheSelectionNearItselfOpensAndClosesGroupGaps) {
    const UINT a = ID_FIRST_CMD, b = a + 1, c = a + 2, d = a + 3;
    struct Case {
        const char* name;
        std::vector<UINT> before;
        int selected;
        // Pixels from the button's own place to the drop, negative to the left. Buttons are 23
        // wide: 30 to the right puts b mostly over c, so it goes behind it, and -(3 * 23 + 4) puts
        // d's left edge 4 pixels before the first button, so it becomes the first.
        int dx;
        BOOL copy;
        // A 0 is a group gap. A nudge of two pixels away from a neighbour opens a gap on that
        // side; with a gap already on the side moved towards, it closes that one instead, as {a,
        // 0, c, d} with c moved left becomes {a, c, d}. A copy ignores gaps and lands beside the
        // original.
        std::vector<UINT> after;
    } cases[] = {
        {"one pixel does nothing", {a, b, c, d}, 2, 1, FALSE, {a, b, c, d}},
        {"two right: a gap before", {a, b, c, d}, 2, 2, FALSE, {a, b, 0, c, d}},
        {"two right, nothing before, a gap after: closed", {c, 0, d}, 0, 2, FALSE, {c, d}},
        {"two left with a gap before: closed", {a, 0, c, d}, 2, -2, FALSE, {a, c, d}},
        {"two left: a gap after", {a, c, d}, 1, -2, FALSE, {a, c, 0, d}},
        {"copy: next to itself", {a, b, c, d}, 2, 2, TRUE, {a, b, c, c, d}},
        {"moved one place on", {a, b, c, d}, 1, 30, FALSE, {a, c, b, d}},
        {"moved to the start", {a, b, c, d}, 3, -(3 * 23 + 4), FALSE, {d, a, b, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SECCustomToolBar* pBar = MakeBar(k.before);
        ASSERT_TRUE(pBar);
        // The drag moves the selection, so the button has to be selected before FinishDrag is
        // called.
        pBar->SelectButton(k.selected);
        SECStdBtn* pBtn = pBar->m_btns[static_cast<size_t>(k.selected)];
        EXPECT_TRUE(pBar->FinishDrag(pBtn, ScreenRect(*pBar, k.selected, k.dx), k.copy));
        EXPECT_EQ(Ids(*pBar), k.after);
        // Each case builds its bar under the same id, so the old one has to go first.
        pBar->DestroyWindow();
    }
}

TEST_F(ToolBarDragTest, ButtonsMoveBetweenBarsAndDropAwayOrCopyIntoANewBar) {
    const UINT a = ID_FIRST_CMD, b = a + 1, c = a + 2;
    SECCustomToolBar* pA = MakeBar({a, b});
    SECCustomToolBar* pB = MakeBar({c}, ID_SECOND_BAR);
    ASSERT_TRUE(pA && pB);
    // Gives both bars their final places; the screen rectangles worked out below depend on them.
    m_frame->RecalcLayout();

    // Onto the right half of the other bar's button: after it, and the selection follows.
    pA->SelectButton(1);
    ASSERT_TRUE(pA->FinishDrag(pA->m_btns[1], ScreenRect(*pB, 0, 15), FALSE));
    EXPECT_EQ(Ids(*pA), std::vector<UINT>{a});
    EXPECT_EQ(Ids(*pB), (std::vector<UINT>{c, b}));
    EXPECT_EQ(m_manager->GetSelectionBar(), pB);
    EXPECT_TRUE(pB->m_btns[1]->m_nStyle & SEC_TBBS_SELECTED);

    // A locked bar gives nothing away.
    pB->m_dwLock = 1;
    // The call still returns TRUE: a refused move is no failure, and the bar is still there. The
    // test goes on to use c at index 0 of this bar.
    ASSERT_TRUE(pB->FinishDrag(pB->m_btns[0], ScreenRect(*pA, 0, 15), FALSE));
    EXPECT_EQ(Ids(*pB), (std::vector<UINT>{c, b}));
    pB->m_dwLock = 0;

    // Dropped on the empty desktop with Ctrl: a new floating user toolbar holds a copy.
    ASSERT_TRUE(pB->FinishDrag(pB->m_btns[0], Away(), TRUE));
    // No user toolbar exists yet in this test, so the new one must have the first id of the range.
    SECCustomToolBar* pNew = m_manager->FindToolBar(SEC_IDW_FIRST_USER_TOOLBAR);
    ASSERT_TRUE(pNew);
    EXPECT_EQ(Ids(*pNew), std::vector<UINT>{c});
    EXPECT_TRUE(pNew->IsFloating());
    EXPECT_EQ(Ids(*pB), (std::vector<UINT>{c, b}));

    // Without Ctrl it is deleted; a user toolbar losing its last button goes with it.
    ASSERT_TRUE(pB->FinishDrag(pB->m_btns[0], Away(1), FALSE));
    EXPECT_EQ(Ids(*pB), std::vector<UINT>{b});
    // The handle is kept because pNew must not be touched after the next call, which takes the
    // bar's last button and the bar with it. FinishDrag answers FALSE to tell its caller that the
    // bar is gone.
    HWND hNew = pNew->m_hWnd;
    EXPECT_FALSE(pNew->FinishDrag(pNew->m_btns[0], Away(2), FALSE));
    EXPECT_FALSE(::IsWindow(hNew));
}

// A dragged button's outline follows the pointer on the screen itself, out of the frame too: a hatched frame
// as thick as the tracker's handle less one, inverted, gone once the button is let go.
TEST_F(ToolBarDragTest, TheDraggedButtonsOutlineIsDrawnOnTheScreenOutsideTheFrame) {
    SECCustomToolBar* pA = MakeBar({ID_FIRST_CMD});
    ASSERT_TRUE(pA);
    m_frame->RecalcLayout();
    const CRect button = pA->m_btns[0]->GetRect();
    SECToolBarRectTracker tracker(button);
    const CPoint grip = button.CenterPoint();
    // Beside and below the frame, on the empty screen.
    CPoint to(900, 600);
    // Mouse messages carry client coordinates, so the screen point is converted to the bar's, even
    // though it lies far outside it.
    pA->ScreenToClient(&to);
    std::vector<CPoint> band; // the outline's top band, and a point inside it
    CRect outline;
    std::vector<COLORREF> during;
    ScreenProbe probe;
    // The move, the look and the release are all queued before TrackButton starts its loop, which
    // takes them in that order. The look therefore falls between the drawing of the outline and
    // its removal, and the release is what ends the loop.
    pA->PostMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    // Runs inside TrackButton and writes to the locals above by reference. The outline has to be
    // read here, while the tracker still holds the place it was dragged to.
    probe.PostLook([&] {
        outline = tracker.m_rect;
        for (int y = outline.top; y < outline.top + tracker.m_nHandleSize - 1; ++y) {
            for (int x = outline.left; x < outline.right; ++x) {
                band.push_back({x, y});
            }
        }
        // Put last on purpose: the loop over the band stops one short of the end, and
        // during.back() and after.back() are this point.
        band.push_back(outline.CenterPoint());
        during = ScreenProbe::Pixels(band);
    });
    pA->PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    ASSERT_TRUE(tracker.TrackButton(pA, grip));
    CRect frame;
    m_frame->GetWindowRect(&frame);
    // An outline over the frame would prove nothing about drawing outside it, so the test stops if
    // the two overlap.
    ASSERT_FALSE(CRect().IntersectRect(&outline, &frame)) << "outside the frame";
    // With the outline gone, the same points give the untouched background to compare with. This
    // relies on nothing else changing that part of the screen meanwhile.
    const std::vector<COLORREF> after = ScreenProbe::Pixels(band);
    ASSERT_EQ(during.size(), after.size());
    std::size_t inverted = 0;
    for (std::size_t i = 0; i + 1 < band.size(); ++i) {
        // The exclusive or turns over all three colour channels, so 0x336699 becomes 0xCC9966. The
        // comparison adds 1 for each inverted point; the check after it allows a point to be
        // inverted or unchanged and nothing in between.
        inverted += during[i] == (after[i] ^ 0xFFFFFF);
        EXPECT_TRUE(during[i] == after[i] || during[i] == (after[i] ^ 0xFFFFFF)) << i;
    }
    // A third is asked for instead of an exact half, which leaves room for where the hatch pattern
    // happens to start.
    EXPECT_GT(inverted, band.size() / 3) << "hatched: about half the band";
    EXPECT_LT(inverted, band.size() - 1) << "hatched, not solid";
    EXPECT_EQ(during.back(), after.back()) << "inside the outline";
}

TEST_F(ToolBarDragTest, ADropOnTheCustomiseDialogDoesNothing) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1});
    ASSERT_TRUE(pBar);
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), u"Customize", WS_POPUP | WS_VISIBLE,
                                CRect(900, 500, 1100, 700), nullptr, 0));
    // The drop below lies wholly inside this window. Off every toolbar it would otherwise delete
    // the button, as a drop on the desktop does.
    m_manager->SetCustomizeDialog(&dialog);
    ASSERT_TRUE(pBar->FinishDrag(pBar->m_btns[0], CRect(950, 550, 973, 572), FALSE));
    EXPECT_EQ(pBar->GetBtnCount(), 2);
    // The manager lets go of the dialog before its window is destroyed.
    m_manager->SetCustomizeDialog(nullptr);
    dialog.DestroyWindow();
}

// A pressed button whose press is cancelled, or whose bar lost the mouse, lets go without its command; one
// released over itself gives it.
TEST_F(ToolBarDragTest, APressCancelledOrWithoutTheMouseGivesNoCommand) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD});
    ASSERT_TRUE(pBar);
    SECStdBtn& btn = *pBar->m_btns[0];
    // An idle update may disable a button whose command has no handler, and a disabled button
    // refuses the press. The keep-enabled bit prevents that for the length of the test.
    btn.m_nStyle = (btn.m_nStyle & ~SEC_TBBS_DISABLED) | SEC_TBBS_KEEPENABLED; // no handler in this frame
    const CPoint inside = btn.GetRect().CenterPoint();
    const struct {
        const char* name;
        // Happens between the press and the release.
        std::function<void()> between;
        // Whether the command is expected, and equally whether the button is still pressed when
        // the release comes.
        bool command;
    } cases[] = {
        {"released", [] {}, true},
        {"cancelled", [&] { pBar->SendMessageW(WM_CANCELMODE); }, false},
        {"mouse lost",
         [&] {
             ::ReleaseCapture();
             // The bar learns of the loss only from this move: the left button is down over the
             // pressed button, yet the bar no longer has the capture.
             pBar->SendMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
         },
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        m_frame->commands.clear();
        pBar->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
        ASSERT_TRUE(btn.m_nStyle & SEC_TBBS_PRESSED);
        k.between();
        EXPECT_EQ((btn.m_nStyle & SEC_TBBS_PRESSED) != 0, k.command);
        // The release lands on the button in every case, so only what happened before it can hold
        // the command back.
        pBar->SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
        // The command may still be waiting in the queue, so the queue is emptied before the
        // commands are counted.
        fwtest::DrainQueue();
        EXPECT_EQ(m_frame->commands.size(), k.command ? 1u : 0u);
        EXPECT_FALSE(btn.m_nStyle & SEC_TBBS_PRESSED);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

// While customising, a click into a docked toolbar leaves the activation where it is (with the customise
// dialog); a floating toolbar's frame takes it as usual.
TEST_F(ToolBarDragTest, ACustomisedDockedBarTakesNoActivation) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD});
    ASSERT_TRUE(pBar);
    pBar->m_bCustomizing = TRUE;
    // Sends what Windows sends before a click activates a window: the top-level window, then the
    // hit-test code and the mouse message packed together.
    const auto activation = [&] {
        return pBar->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                                  MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    };
    EXPECT_EQ(activation(), LRESULT(MA_NOACTIVATE));
    m_frame->FloatControlBar(pBar, CPoint(300, 300));
    ASSERT_TRUE(pBar->IsFloating());
    EXPECT_NE(activation(), LRESULT(MA_NOACTIVATE));
    pBar->m_bCustomizing = FALSE;
}

// A button dropped above the bar's buttons or below them starts or ends the bar after a gap.
TEST_F(ToolBarDragTest, AButtonDroppedAboveOrBelowTheRowStartsOrEndsTheBarAcrossAGap) {
    const UINT a = ID_FIRST_CMD, b = a + 1, c = a + 2;
    for (const bool above : {true, false}) {
        SECCustomToolBar* pBar = MakeBar({a, b});
        SECCustomToolBar* pSource = MakeBar({c}, ID_SECOND_BAR);
        ASSERT_TRUE(pBar && pSource);
        CRect inner;
        pBar->GetClientRect(&inner);
        // Narrows the client rectangle to the part that holds the buttons, so that above and below
        // are measured from the row and not from the bar's edge.
        pBar->CalcInsideRect(inner, TRUE);
        // Client coordinates of the bar, unlike the screen rectangles FinishDrag takes. Both drops
        // keep 8 pixels clear of the row and share the same x range, so only the height decides
        // between start and end.
        const CRect drop = above ? CRect(10, inner.top - 30, 33, inner.top - 8)
                                 : CRect(10, inner.bottom + 8, 33, inner.bottom + 30);
        EXPECT_TRUE(pBar->DropButton(drop, pSource->m_btns[0], TRUE));
        const std::vector<UINT> want = above ? std::vector<UINT>{c, 0, a, b} : std::vector<UINT>{a, b, 0, c};
        EXPECT_EQ(Ids(*pBar), want) << (above ? "above" : "below");
        pSource->DestroyWindow();
        pBar->DestroyWindow();
    }
}

TEST_F(ToolBarDragTest, SeparatorsAndDisabledButtonsNeverTurnHot) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, 0, ID_FIRST_CMD + 1});
    ASSERT_TRUE(pBar);
    m_frame->SetActiveWindow();
    pBar->m_btns[2]->m_nStyle |= SEC_TBBS_DISABLED;
    struct Case {
        int index;
        // The index expected in m_nHot, or -1 for none. The first button comes round again at the
        // end to show that it turns hot once more after the others were refused.
        int hot;
    } cases[] = {{0, 0}, {1, -1}, {2, -1}, {0, 0}};
    for (const Case& k : cases) {
        CPoint pt = ScreenRect(*pBar, k.index).CenterPoint();
        ::SetCursorPos(pt.x, pt.y);
        // Called directly, since the test cannot count on a mouse message arriving after the
        // pointer is set.
        pBar->UpdateHotTracking();
        EXPECT_EQ(pBar->m_nHot, k.hot) << k.index;
        EXPECT_EQ((pBar->m_btns[0]->m_nStyle & SEC_TBBS_HOT) != 0, k.hot == 0) << k.index;
    }
}

// A menu button of the test: pressing it opens its "menu" through the bar.
class MenuBtn : public SECStdBtn {
    SEC_DECLARE_BUTTON()
public:
    MenuBtn() { m_nType = SEC_BTN_MENU; }
    BOOL BtnPressDown(CPoint) override {
        // The button marks itself pressed and then returns FALSE, so the bar does not follow the
        // press as an ordinary click; the open menu holds it down.
        m_nStyle |= SEC_TBBS_PRESSED;
        m_pToolBar->OpenMenuButton(this, 0, 0);
        return FALSE;
    }
};
SEC_IMPLEMENT_BUTTON(MenuBtn)

TEST_F(ToolBarDragTest, WhileAMenuIsOpenThePointerMovesItOrClosesIt) {
    const UINT a = ID_FIRST_CMD, plain = a + 1, b = a + 2, hidden = a + 3;
    // Static, so the table outlives the test body in case the manager keeps the pointer. The row
    // with the null class ends it. The plain command has no row and so gets an ordinary button.
    static const SECBtnMapEntry map[] = {{&MenuBtn::classRecord, a, 0, nullptr},
                                         {&MenuBtn::classRecord, b, 0, nullptr},
                                         {&MenuBtn::classRecord, hidden, SEC_TBBS_HIDDEN, nullptr},
                                         {nullptr, 0, 0, nullptr}};
    m_manager->SetButtonMap(map);
    SECCustomToolBar* pBar = MakeBar({a, plain, b, hidden});
    ASSERT_TRUE(pBar);
    // Builds a message as the queue would deliver it, with the pointer in screen coordinates. TRUE
    // from the filter means the bar has used the message up.
    auto message = [&](UINT msg, int index) {
        MSG m{};
        m.message = msg;
        m.pt = ScreenRect(*pBar, index).CenterPoint();
        return pBar->FilterMenuModeMessage(m);
    };
    EXPECT_FALSE(message(WM_MOUSEMOVE, 1)) << "nothing is open";
    EXPECT_EQ(pBar->FirstMenuButton(), 0);
    // The hidden menu button at index 3 does not count, so the last one is 2.
    EXPECT_EQ(pBar->LastMenuButton(), 2);

    pBar->m_btns[0]->BtnPressDown(CPoint());
    EXPECT_EQ(pBar->m_nMenuBtn, 0);
    EXPECT_EQ(pBar->NextMenuButton(TRUE), 2) << "the plain button is no menu";
    m_frame->notifyCodes.clear();
    // A move over the button whose menu is open is swallowed without a notice. The single close
    // code checked below belongs to the next move, onto the plain button.
    EXPECT_TRUE(message(WM_MOUSEMOVE, 0));
    EXPECT_TRUE(message(WM_MOUSEMOVE, 1));
    EXPECT_EQ(m_frame->notifyCodes, std::vector<int>{SEC_TBN_CLOSEMENU});

    m_frame->notifyCodes.clear();
    // The close code only asked the owner to close. Until OnMenuClosed is called the bar still
    // counts as having a menu open, so it can be moved here from button 0 to button 2.
    EXPECT_TRUE(message(WM_MOUSEMOVE, 2));
    EXPECT_EQ(pBar->m_nMenuBtn, 2);
    EXPECT_FALSE(pBar->m_btns[0]->m_nStyle & SEC_TBBS_PRESSED);
    EXPECT_EQ(m_frame->notifyCodes, std::vector<int>{SEC_TBN_OPENMENU});
    // The search stops at the end of the bar and does not wrap round to the button at 0.
    EXPECT_EQ(pBar->NextMenuButton(TRUE), -1) << "a hidden menu button is skipped";

    m_frame->notifyCodes.clear();
    pBar->MoveMenuTo(1);
    EXPECT_EQ(pBar->m_nMenuBtn, 2) << "a plain button opens no menu";
    EXPECT_TRUE(pBar->m_btns[2]->m_nStyle & SEC_TBBS_PRESSED);
    EXPECT_FALSE(pBar->m_btns[1]->m_nStyle & SEC_TBBS_PRESSED);
    // The click is passed on and tells the owner nothing: the one close code found below comes
    // from the click on the open button itself.
    EXPECT_FALSE(message(WM_LBUTTONDOWN, 0)) << "a click elsewhere goes on";
    EXPECT_TRUE(message(WM_LBUTTONDOWN, 2));
    EXPECT_EQ(m_frame->notifyCodes, std::vector<int>{SEC_TBN_CLOSEMENU});
    // The test stands in for the owner reporting its menu gone. Only this resets the open button
    // to -1, after which the filter lets moves through again.
    pBar->OnMenuClosed();
    EXPECT_EQ(pBar->m_nMenuBtn, -1);
    EXPECT_FALSE(message(WM_MOUSEMOVE, 0));
}

TEST_F(ToolBarDragTest, MenuModeHighlightsOneButtonAndTellsTheOwner) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1});
    ASSERT_TRUE(pBar);
    pBar->SelectMenuButton(1);
    EXPECT_TRUE(pBar->IsInMenuMode());
    EXPECT_TRUE(pBar->m_btns[1]->m_nStyle & SEC_TBBS_HOT);
    // Takes a point in client coordinates, unlike the filter in the test above, and moves the
    // highlight without leaving menu mode.
    pBar->SelectMenuButtonAt(pBar->m_btns[0]->GetRect().CenterPoint());
    EXPECT_FALSE(pBar->m_btns[1]->m_nStyle & SEC_TBBS_HOT);
    EXPECT_TRUE(pBar->m_btns[0]->m_nStyle & SEC_TBBS_HOT);
    pBar->ExitMenuMode();
    EXPECT_FALSE(pBar->IsInMenuMode());
    EXPECT_FALSE(pBar->m_btns[0]->m_nStyle & SEC_TBBS_HOT);
    // The enter code comes once for each button highlighted, so moving from 1 to 0 sends it a
    // second time; leaving sends its code once.
    EXPECT_EQ(m_frame->notifyCodes,
              (std::vector<int>{SEC_TBN_ENTERMENUMODE, SEC_TBN_ENTERMENUMODE, SEC_TBN_LEAVEMENUMODE}));
}

} // namespace
