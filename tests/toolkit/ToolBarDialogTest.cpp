// The toolbar list dialog and the new-toolbar name: selecting, renaming, deleting and resetting toolbars,
// the menu bar that stays shown, the look boxes, the name limit, a new toolbar named in its own dialog
// closing the list with "Customize", and the dialog's caption following the frame's floating windows.
#include "ToolBarTestSupport.h"

#include "support/DrawingLog.h"
#include "support/ModalScript.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/customize/SECNewToolBar.h"
#include "toolkit/customize/SECToolBarListDialog.h"
#include "toolkit/menus/SECMenuBar.h"

#include "platform/framework/AfxRes.h"

#include <string>
#include <utility>
#include <vector>

using namespace tbtest;
using testsupport::ModalScript;

namespace {

class ToolBarDialogTest : public ToolBarTest {
protected:
    void SetUp() override {
        ToolBarTest::SetUp();
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        const UINT defaults[] = {ID_FIRST_CMD, 0, ID_FIRST_CMD + 1};
        m_manager->DefineDefaultToolBar(AFX_IDW_TOOLBAR, u"Standard", defaults, 3);
        m_manager->CreateDefaultToolBars();
        m_user = m_manager->CreateUserToolBar(u"Mine");
        m_menuBar = new SECMenuBar;
        m_menuBar->m_bAutoDelete = TRUE;
        m_menuBar->SetManager(m_manager.get());
        ASSERT_TRUE(m_menuBar->CreateMenuBar(m_frame));
        ASSERT_TRUE(m_user && m_manager->FindToolBar(AFX_IDW_TOOLBAR));
        m_dialog = std::make_unique<SECToolBarListDialog>(m_manager.get(), m_frame);
        ASSERT_TRUE(m_dialog->Create(IDD_SEC_TOOLBARS, m_frame));
        m_dialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        CloseDialog();
        ToolBarTest::TearDown();
    }
    void CloseDialog() {
        if (m_dialog && m_dialog->GetSafeHwnd()) {
            m_dialog->Close(IDCANCEL);
            m_dialog->DestroyWindow();
        }
        m_dialog.reset();
    }
    CCheckListBox& List() { return m_dialog->m_pLogic->m_list; }
    int ItemOf(UINT nID) const { return m_dialog->m_pLogic->FindItemById(nID); }
    void Select(UINT nID) {
        List().SetCurSel(nID ? ItemOf(nID) : -1);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEC_TOOLBARLIST, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(List().m_hWnd));
    }
    void Click(int id) { ModalScript::Click(id)(m_dialog->m_hWnd); }
    // The name typed into the name edit (marked modified, as typing does) and the edit left.
    void Rename(const CString& name) {
        CWnd* pEdit = m_dialog->GetDlgItem(IDC_SEC_TOOLBARNAME);
        pEdit->SetWindowTextW(name);
        pEdit->SendMessage(EM_SETMODIFY, TRUE);
        LeaveNameEdit();
    }
    void LeaveNameEdit() {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEC_TOOLBARNAME, EN_KILLFOCUS),
                              reinterpret_cast<LPARAM>(m_dialog->GetDlgItem(IDC_SEC_TOOLBARNAME)->m_hWnd));
    }
    CString Text(int id) {
        CString s;
        m_dialog->GetDlgItemTextW(id, s);
        return s;
    }
    static CString Title(CWnd* pWnd) {
        CString s;
        pWnd->GetWindowTextW(s);
        return s;
    }
    bool Enabled(int id) { return m_dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    SECCustomToolBar* m_user = nullptr;
    SECMenuBar* m_menuBar = nullptr;
    std::unique_ptr<SECToolBarListDialog> m_dialog;
};

TEST_F(ToolBarDialogTest, TheListHoldsEveryToolBarByIdAndTheManagerCustomises) {
    ASSERT_EQ(List().GetCount(), 3);
    EXPECT_EQ(List().GetItemData(0), AFX_IDW_TOOLBAR);
    EXPECT_EQ(List().GetItemData(1), SEC_IDW_FIRST_USER_TOOLBAR);
    EXPECT_EQ(List().GetItemData(2), SEC_IDW_MENUBAR);
    const char16_t* names[] = {u"Standard", u"Mine", u"Menu Bar"};
    for (int i = 0; i < 3; ++i) {
        CString name;
        List().GetText(i, name);
        EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(name)), names[i]) << i;
    }
    EXPECT_TRUE(m_manager->IsCustomizing());
    EXPECT_TRUE(m_user->m_bCustomizing);
    CRect dialogRect;
    m_manager->GetCustomizeDialogRect(dialogRect);
    EXPECT_FALSE(dialogRect.IsRectEmpty()) << "drops on the dialog are no drops off a toolbar";
    m_dialog->Close(IDOK);
    EXPECT_FALSE(m_manager->IsCustomizing());
    EXPECT_FALSE(m_user->m_bCustomizing);
    m_manager->GetCustomizeDialogRect(dialogRect);
    EXPECT_TRUE(dialogRect.IsRectEmpty());
    // Closed, the dialog hears of toolbars no more.
    ASSERT_NE(m_manager->CreateUserToolBar(u"Later"), nullptr);
    EXPECT_EQ(List().GetCount(), 3);
}

TEST_F(ToolBarDialogTest, AUserToolBarCanBeRenamedAndDeletedAStandardOneReset) {
    Select(SEC_IDW_FIRST_USER_TOOLBAR);
    EXPECT_EQ(Text(IDC_SEC_TOOLBARNAME), CString(u"Mine"));
    EXPECT_EQ(Text(IDC_SEC_RESET), CString(u"&Delete"));
    EXPECT_TRUE(Enabled(IDC_SEC_TOOLBARNAME));
    EXPECT_TRUE(Enabled(IDC_SEC_NAMELABEL));

    // A 200-character name is cut to 128 in the edit, the bar and the list.
    Rename(CString(std::u16string(200, u'n').c_str()));
    CString title;
    m_user->GetWindowTextW(title);
    EXPECT_EQ(title.GetLength(), 128);
    EXPECT_EQ(Text(IDC_SEC_TOOLBARNAME).GetLength(), 128);
    CString item;
    List().GetText(ItemOf(SEC_IDW_FIRST_USER_TOOLBAR), item);
    EXPECT_EQ(item, title);

    HWND hUser = m_user->m_hWnd;
    Click(IDC_SEC_RESET);
    EXPECT_FALSE(::IsWindow(hUser));
    EXPECT_EQ(ItemOf(SEC_IDW_FIRST_USER_TOOLBAR), -1);
    EXPECT_EQ(List().GetCount(), 2);
    EXPECT_EQ(List().GetCurSel(), 1) << "the item now at its place";

    // Reset: the default buttons, laid out in the frame and drawn again whole.
    SECCustomToolBar* pStd = m_manager->FindToolBar(AFX_IDW_TOOLBAR);
    CRect full;
    pStd->GetWindowRect(&full);
    pStd->RemoveButton(0);
    m_frame->RecalcLayout();
    pStd->UpdateWindow();
    Select(AFX_IDW_TOOLBAR);
    EXPECT_EQ(Text(IDC_SEC_RESET), CString(u"&Reset"));
    EXPECT_FALSE(Enabled(IDC_SEC_TOOLBARNAME));
    EXPECT_FALSE(Enabled(IDC_SEC_NAMELABEL));
    EXPECT_EQ(Text(IDC_SEC_TOOLBARNAME), CString(u"Standard"));
    Click(IDC_SEC_RESET);
    EXPECT_EQ(Ids(*pStd), (std::vector<UINT>{ID_FIRST_CMD, 0, ID_FIRST_CMD + 1}));
    CRect after, client, invalid;
    pStd->GetWindowRect(&after);
    EXPECT_EQ(after.Width(), full.Width());
    pStd->GetClientRect(&client);
    ::GetUpdateRect(pStd->m_hWnd, &invalid, FALSE);
    EXPECT_EQ(CRect(invalid), client);
    // Reset with nothing to lay out anew: still drawn again whole.
    pStd->UpdateWindow();
    Click(IDC_SEC_RESET);
    ::GetUpdateRect(pStd->m_hWnd, &invalid, FALSE);
    EXPECT_EQ(CRect(invalid), client);

    // The menu bar's Reset builds its buttons from its menu again.
    HMENU menu = ::CreateMenu();
    for (const char16_t* title : {u"&File", u"&View"}) {
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), title);
    }
    ASSERT_TRUE(m_menuBar->SetMenu(menu));
    m_menuBar->RemoveButton(1);
    Select(SEC_IDW_MENUBAR);
    Click(IDC_SEC_RESET);
    EXPECT_EQ(m_menuBar->GetBtnCount(), 2);

    // The last item deleted: the one before it is selected.
    SECCustomToolBar* other = m_manager->CreateUserToolBar(u"Other");
    ASSERT_NE(other, nullptr);
    m_menuBar->DestroyWindow(); // deletes itself
    m_menuBar = nullptr;
    ASSERT_EQ(List().GetCount(), 2);
    Select(static_cast<UINT>(other->GetDlgCtrlID()));
    ASSERT_EQ(List().GetCurSel(), 1);
    Click(IDC_SEC_RESET);
    EXPECT_EQ(List().GetCount(), 1);
    EXPECT_EQ(List().GetCurSel(), 0);
    EXPECT_EQ(Text(IDC_SEC_TOOLBARNAME), CString(u"Standard")) << "the name field follows";
}

// The list follows the frame: bars shown and hidden, a new bar in its place by id; a renamed bar keeps its
// check, and the menu bar, though its id lies past the user toolbars', has no name to edit.
TEST_F(ToolBarDialogTest, TheListFollowsTheFramesBarsAndTheMenuBarIsNoUserToolBar) {
    m_frame->ShowControlBar(m_user, FALSE, FALSE);
    EXPECT_EQ(List().GetCheck(ItemOf(SEC_IDW_FIRST_USER_TOOLBAR)), 0);
    m_frame->ShowControlBar(m_user, TRUE, FALSE);
    EXPECT_EQ(List().GetCheck(ItemOf(SEC_IDW_FIRST_USER_TOOLBAR)), 1);

    ASSERT_NE(m_manager->CreateUserToolBar(u"Second"), nullptr);
    ASSERT_EQ(List().GetCount(), 4);
    EXPECT_EQ(List().GetItemData(2), SEC_IDW_FIRST_USER_TOOLBAR + 1);
    EXPECT_EQ(List().GetCheck(2), 1);
    EXPECT_EQ(List().GetItemData(3), SEC_IDW_MENUBAR);

    // Renamed, shown or hidden, a bar keeps its check; the edit is no longer modified.
    for (BOOL shown : {TRUE, FALSE}) {
        m_frame->ShowControlBar(m_user, shown, FALSE);
        Select(SEC_IDW_FIRST_USER_TOOLBAR);
        Rename(shown ? u"Renamed" : u"Hidden");
        EXPECT_EQ(List().GetCheck(ItemOf(SEC_IDW_FIRST_USER_TOOLBAR)), shown ? 1 : 0);
        EXPECT_FALSE(m_dialog->GetDlgItem(IDC_SEC_TOOLBARNAME)->SendMessage(EM_GETMODIFY));
    }
    // An edit left untouched renames nothing.
    m_user->SetWindowTextW(u"By the program");
    LeaveNameEdit();
    EXPECT_EQ(Title(m_user), CString(u"By the program"));

    // No toolbar selected: no name to show or edit.
    Select(0);
    EXPECT_EQ(Text(IDC_SEC_TOOLBARNAME), CString());
    EXPECT_FALSE(Enabled(IDC_SEC_TOOLBARNAME));

    Select(SEC_IDW_MENUBAR);
    EXPECT_EQ(Text(IDC_SEC_RESET), CString(u"&Reset"));
    EXPECT_FALSE(Enabled(IDC_SEC_TOOLBARNAME));
}

TEST_F(ToolBarDialogTest, UncheckingHidesAToolBarButNeverTheMenuBar) {
    auto uncheck = [&](UINT nID) {
        Select(nID);
        List().SetCheck(ItemOf(nID), 0);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEC_TOOLBARLIST, CLBN_CHKCHANGE),
                              reinterpret_cast<LPARAM>(List().m_hWnd));
    };
    uncheck(SEC_IDW_MENUBAR);
    EXPECT_EQ(List().GetCheck(ItemOf(SEC_IDW_MENUBAR)), 1);
    EXPECT_TRUE(m_menuBar->IsWindowVisible());
    uncheck(SEC_IDW_FIRST_USER_TOOLBAR);
    EXPECT_FALSE(m_user->IsWindowVisible());
    EXPECT_EQ(List().GetCheck(ItemOf(SEC_IDW_FIRST_USER_TOOLBAR)), 0);
}

// New... asks for the name in its own dialog with customise mode left meanwhile; the toolbar made floats and
// the list closes with "Customize" (43099), as its Customize button closes it. A name cancelled makes nothing
// and leaves the list up, customising again.
TEST_F(ToolBarDialogTest, ANewToolBarIsNamedInItsOwnDialogAndTheListClosesWithCustomize) {
    CloseDialog(); // the modal one takes its place
    const size_t bars = m_manager->ToolBars().size();
    struct Case {
        const char* name;
        std::vector<ModalScript::Step> steps;
        INT_PTR result;
        const char16_t* made; // the new toolbar's title, or null
    };
    bool customisingWhileNaming = true;
    bool customisingAfterCancel = false;
    const ModalScript::Step lookWhileNaming = [&](HWND) { customisingWhileNaming = m_manager->IsCustomizing(); };
    const ModalScript::Step lookAfterCancel = [&](HWND) { customisingAfterCancel = m_manager->IsCustomizing(); };
    const Case cases[] = {
        {"named",
         {ModalScript::Click(IDC_SEC_NEW), lookWhileNaming, ModalScript::Type(IDC_SEC_NEWNAME, u"Fresh"),
          ModalScript::Click(IDOK)},
         IDC_SEC_CUSTOMIZE,
         u"Fresh"},
        {"cancelled",
         {ModalScript::Click(IDC_SEC_NEW), ModalScript::Type(IDC_SEC_NEWNAME, u"Fresh"),
          ModalScript::Click(IDCANCEL), lookAfterCancel, ModalScript::Click(IDC_SEC_CUSTOMIZE)},
         IDC_SEC_CUSTOMIZE,
         nullptr},
        {"closed", {ModalScript::Click(IDOK)}, IDOK, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SECToolBarListDialog dialog(m_manager.get(), m_frame);
        {
            ModalScript script;
            for (const ModalScript::Step& step : c.steps) {
                script.Then(step);
            }
            EXPECT_EQ(dialog.DoModal(), c.result);
            if (c.steps.size() > 1) {
                ASSERT_GE(script.Captions().size(), 2u);
                EXPECT_EQ(script.Captions()[1], u"New Toolbar");
            }
        }
        EXPECT_FALSE(m_manager->IsCustomizing());
        if (!c.made) {
            EXPECT_EQ(m_manager->ToolBars().size(), bars);
            continue;
        }
        ASSERT_EQ(m_manager->ToolBars().size(), bars + 1);
        SECCustomToolBar* pNew = m_manager->FindToolBar(SEC_IDW_FIRST_USER_TOOLBAR + 1);
        ASSERT_TRUE(pNew);
        EXPECT_EQ(Title(pNew), CString(c.made));
        EXPECT_TRUE(pNew->IsFloating());
        EXPECT_FALSE(customisingWhileNaming) << "the name dialog is up outside customise mode";
        pNew->DestroyWindow();
    }
    EXPECT_TRUE(customisingAfterCancel);
}

// A new toolbar is empty: it floats, lying across, 5 pixels right of and below the top dock bar's corner
// (the client area's without one), whatever is docked there or floats there already, one button wide
// whatever its name.
TEST_F(ToolBarDialogTest, ANewToolBarFloatsFivePixelsIntoTheTopDockBar) {
    m_frame->DockControlBar(m_menuBar);
    m_frame->RecalcLayout();
    CRect top;
    m_frame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&top);
    std::vector<CRect> clients;
    for (const char16_t* name : {u"Survey tools", u"Fresh"}) {
        ModalScript script{ModalScript::Type(IDC_SEC_NEWNAME, name), ModalScript::Click(IDOK)};
        ASSERT_TRUE(m_dialog->m_pLogic->NewToolBar());
        SECCustomToolBar* pNew = m_manager->ToolBars().back();
        ASSERT_TRUE(pNew->IsFloating());
        ASSERT_TRUE(pNew->m_btns.empty());
        EXPECT_TRUE(pNew->GetBarStyle() & CBRS_ORIENT_HORZ);
        CFrameWnd* pFloating = pNew->GetParentFrame();
        CRect rect, client;
        pFloating->GetWindowRect(&rect);
        pFloating->GetClientRect(&client);
        EXPECT_EQ(rect.TopLeft(), top.TopLeft() + CPoint(5, 5)) << clients.size();
        EXPECT_GE(client.Height(), pNew->GetButtonHeight()) << "a place to drop a button";
        clients.push_back(client);
    }
    EXPECT_EQ(clients[0], clients[1]) << "as wide for either name";

    // A frame docking at its bottom only has no top dock bar.
    auto* pFrame = new ToolBarFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, u"Bottom only", WS_OVERLAPPEDWINDOW, CRect(150, 120, 650, 420)));
    pFrame->EnableDocking(CBRS_ALIGN_BOTTOM);
    ASSERT_EQ(pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP), nullptr);
    {
        SECToolBarManager manager(pFrame);
        SECToolBarListLogic logic(m_dialog.get(), &manager);
        ModalScript script{ModalScript::Type(IDC_SEC_NEWNAME, u"Bottom"), ModalScript::Click(IDOK)};
        ASSERT_TRUE(logic.NewToolBar());
        CRect rect;
        manager.ToolBars().back()->GetParentFrame()->GetWindowRect(&rect);
        CPoint corner(0, 0);
        pFrame->ClientToScreen(&corner);
        EXPECT_EQ(rect.TopLeft(), corner + CPoint(5, 5));
    }
    pFrame->DestroyWindow();
}

// Each look box sets the look of every toolbar at once. Closing the dialog sets the look it shows again
// (the program may have changed it meanwhile), unless it is cancelled.
TEST_F(ToolBarDialogTest, TheLookBoxesSetEveryToolBarAndClosingSetsTheLookShownUnlessCancelled) {
    SECCustomToolBar* pStd = m_manager->FindToolBar(AFX_IDW_TOOLBAR);
    struct Look {
        BOOL tips, cool, large;
    };
    auto look = [&] {
        return Look{m_manager->IsToolTips(), m_manager->IsCoolLook(), m_manager->IsLargeButtons()};
    };
    auto expectOnBars = [&](const Look& l) {
        EXPECT_EQ((pStd->GetBarStyle() & CBRS_TOOLTIPS) != 0, l.tips != FALSE);
        EXPECT_EQ((pStd->GetExBarStyle() & CBRS_EX_GRIPPER) != 0, l.cool != FALSE);
        EXPECT_EQ(m_manager->GetBmpMgr()->GetImageWidth() > 16, l.large != FALSE);
    };
    const Look start = look();
    ASSERT_TRUE(start.tips && start.cool && !start.large);
    const std::pair<int, BOOL Look::*> boxes[] = {
        {IDC_SEC_TOOLTIPS, &Look::tips}, {IDC_SEC_COOLLOOK, &Look::cool}, {IDC_SEC_LARGEBUTTONS, &Look::large}};
    Look expected = start;
    for (auto [box, member] : boxes) {
        SCOPED_TRACE(box);
        expected.*member = !(expected.*member);
        m_dialog->CheckDlgButton(box, expected.*member ? BST_CHECKED : BST_UNCHECKED);
        Click(box);
        const Look now = look();
        EXPECT_EQ(now.tips, expected.tips);
        EXPECT_EQ(now.cool, expected.cool);
        EXPECT_EQ(now.large, expected.large);
        expectOnBars(expected);
    }
    for (const int result : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(result);
        // The program puts the look back while the dialog shows the boxes as they were clicked.
        m_manager->SetToolTips(start.tips);
        m_manager->SetCoolLook(start.cool);
        m_manager->SetLargeButtons(start.large);
        m_dialog->Close(result);
        const Look closed = result == IDCANCEL ? start : expected;
        const Look now = look();
        EXPECT_EQ(now.tips, closed.tips);
        EXPECT_EQ(now.cool, closed.cool);
        EXPECT_EQ(now.large, closed.large);
        expectOnBars(closed);
    }
}

// A floating toolbar renamed takes its floating frame's caption, and its dock bar's text, with it.
TEST_F(ToolBarDialogTest, RenamingAFloatingToolBarRetitlesItsFloatingFrame) {
    m_frame->FloatControlBar(m_user, CPoint(300, 300));
    ASSERT_TRUE(m_user->IsFloating());
    CFrameWnd* pFloating = m_user->GetParentFrame();
    ASSERT_NE(pFloating, m_frame);
    Select(SEC_IDW_FIRST_USER_TOOLBAR);
    Rename(u"Survey tools");
    EXPECT_EQ(Title(m_user), CString(u"Survey tools"));
    EXPECT_EQ(Title(m_user->GetParent()), CString(u"Survey tools"));
    EXPECT_EQ(Title(pFloating), CString(u"Survey tools"));
    testsupport::DrawingLog log;
    pFloating->SendMessage(WM_NCPAINT, 1);
    EXPECT_TRUE(log.Wrote(u"Survey tools")) << log.Dump();
}

// The frame tells its floating windows, this dialog among them, when it turns active or inactive: the
// dialog's caption follows, drawn in the active or the inactive caption colour.
TEST_F(ToolBarDialogTest, TheDialogsCaptionFollowsTheFrameThroughFloatStatus) {
    HWND dialog = m_dialog->m_hWnd;
    m_dialog->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    for (auto [status, colour] : {std::pair{FS_DEACTIVATE, COLOR_INACTIVECAPTION},
                                  std::pair{FS_ACTIVATE, COLOR_ACTIVECAPTION},
                                  std::pair{FS_DEACTIVATE, COLOR_INACTIVECAPTION}}) {
        SCOPED_TRACE(status);
        testsupport::DrawingLog log;
        m_dialog->SendMessage(WM_FLOATSTATUS, status);
        const auto fills = log.Where([&, colour = colour](const GdiRecord& r) {
            return r.op == "FillRect" && r.window == dialog && r.args.size() == 5 &&
                   r.args[4] == static_cast<long long>(::GetSysColor(colour));
        });
        EXPECT_FALSE(fills.empty()) << log.Dump();
    }
}

// The dialog's activation reaches every floating window of the frame, not only the toolbars' frames.
TEST_F(ToolBarDialogTest, ActivationTellsEveryFloatingWindowOfTheFrame) {
    class Recorder : public CWnd {
    public:
        std::vector<WPARAM> statuses;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_FLOATSTATUS) {
                statuses.push_back(wParam);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } floating;
    ASSERT_TRUE(floating.CreateEx(0, AfxRegisterWndClass(0), u"Floating", WS_POPUP, CRect(0, 0, 50, 50),
                                  m_frame, 0));
    for (auto [state, status] : {std::pair{WA_ACTIVE, FS_ACTIVATE}, std::pair{WA_INACTIVE, FS_DEACTIVATE}}) {
        floating.statuses.clear();
        m_dialog->SendMessage(WM_ACTIVATE, state, 0);
        ASSERT_FALSE(floating.statuses.empty()) << state;
        EXPECT_EQ(floating.statuses.back(), static_cast<WPARAM>(status)) << state;
    }
    floating.DestroyWindow();
}

TEST_F(ToolBarDialogTest, TheNewToolBarNameIsCutTo128AndOkNeedsOne) {
    SECNewToolBar dlg(m_frame);
    ASSERT_TRUE(dlg.Create(IDD_SEC_NEWTOOLBAR, m_frame));
    CWnd* pEdit = dlg.GetDlgItem(IDC_SEC_NEWNAME);
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    pEdit->SetWindowTextW(CString(std::u16string(200, u'x').c_str()));
    CString text;
    pEdit->GetWindowTextW(text);
    EXPECT_EQ(text.GetLength(), 128);
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    dlg.DestroyWindow();
}

} // namespace

// The dialogs' texts come from the string table that the toolkit puts into every program linking it, with
// no setup by the program; a caller's own loader set back to none falls back to it.
TEST(ToolkitStrings, LoadInEveryProgramLinkingTheToolkit) {
    SetStringResourceLoader([](UINT, std::u16string&) { return false; });
    CString text;
    EXPECT_FALSE(text.LoadString(IDS_SEC_DELETE));
    SetStringResourceLoader(nullptr);
    const std::pair<UINT, const char16_t*> strings[] = {
        {IDS_SEC_RESET, u"&Reset"}, {IDS_SEC_DELETE, u"&Delete"}, {IDS_SEC_TOOLBAR_NAME, u"ToolBar%d"}};
    for (auto [id, expected] : strings) {
        ASSERT_TRUE(text.LoadString(id)) << id;
        EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(text)), expected) << id;
    }
}
