// The saved bar layout: shares and sizes with the framework's arrangement, restored as they were; a damaged
// layout is refused; binary values as text in chunks.
#include "DockTestSupport.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/framework/CStatusBar.h"
#include "toolkit/bars/SECDialogBar.h"
#include "toolkit/bars/SECDockState.h"
#include "toolkit/base/SECPersistentTreeNode.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/frames/SECFrameBar.h"
#include "toolkit/frames/SECFrameDocking.h"
#include "toolkit/toolbars/SECCustomToolBar.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A toolbar whose window cannot be made: a layout naming it must leave it out.
class FailingToolBar : public SECCustomToolBar {
    DECLARE_DYNCREATE(FailingToolBar)

protected:
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(FailingToolBar, SECCustomToolBar)

// A dialog bar a layout can make by its class name.
class MadeDialogBar : public SECDialogBar {
    DECLARE_DYNCREATE(MadeDialogBar)
};
IMPLEMENT_DYNCREATE(MadeDialogBar, SECDialogBar)

namespace docktest {
namespace {

using DockStateTest = DockTest;

TEST_F(DockStateTest, BinaryValuesAreTextInChunksOf250) {
    std::vector<BYTE> bytes(200);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(i * 7);
    }
    ASSERT_TRUE(SECDockState::WriteBinary(&m_app, u"Bin", u"Place", bytes.data(), 200));
    EXPECT_EQ(m_app.GetProfileInt(u"Bin", u"Place_BinCount", 0), 2u);
    CString first = m_app.GetProfileString(u"Bin", u"Place_BinVal0");
    EXPECT_EQ(first.GetLength(), 250);
    EXPECT_EQ(m_app.GetProfileString(u"Bin", u"Place_BinVal1").GetLength(), 150);
    EXPECT_EQ(first.Left(4), CString(u"AAHA")) << "low nibble first: 0x00, then 0x07";
    std::vector<BYTE> back;
    ASSERT_TRUE(SECDockState::GetBinary(&m_app, u"Bin", u"Place", back));
    EXPECT_EQ(back, bytes);

    // Short values stay in one key; an odd character is left out.
    const BYTE small[] = {0xAB, 0x01};
    ASSERT_TRUE(SECDockState::WriteBinary(&m_app, u"Bin", u"Small", small, 2));
    EXPECT_EQ(m_app.GetProfileString(u"Bin", u"Small"), CString(u"LKBA"));
    m_app.WriteProfileString(u"Bin", u"Odd", u"LKB");
    ASSERT_TRUE(SECDockState::GetBinary(&m_app, u"Bin", u"Odd", back));
    EXPECT_EQ(back, std::vector<BYTE>{0xAB});
    EXPECT_FALSE(SECDockState::GetBinary(&m_app, u"Bin", u"Absent", back));
}

TEST_F(DockStateTest, LayoutComesBackAsSavedAndADamagedOneIsRefused) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* c = AddBar(u"C");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.3f, 90);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.7f, 90);
    m_frame->DockControlBarEx(c, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 110);
    m_frame->FloatControlBarEx(c, 420, 380);
    m_frame->RecalcLayout();
    const CRect ra = InDockBar(a);
    const CRect rb = InDockBar(b);
    CRect floating;
    c->GetParentFrame()->GetWindowRect(&floating);
    m_frame->SaveBarLayout(u"Layout");
    EXPECT_EQ(m_app.GetProfileString(u"Layout-Bar4", u"PctWidth"), CString(u"300000"));
    EXPECT_EQ(m_app.GetProfileInt(u"Layout-Bar6", u"MRUFloatCX", 0), static_cast<UINT>(c->m_szFloat.cx));

    // Moved about, then read back.
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.5f, 60);
    m_frame->DockControlBarEx(c, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 60);
    m_frame->RecalcLayout();
    ASSERT_TRUE(m_frame->LoadBarLayout(u"Layout"));
    m_frame->RecalcLayout();
    EXPECT_EQ(a->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(InDockBar(a), ra);
    EXPECT_EQ(InDockBar(b), rb);
    ASSERT_TRUE(c->IsFloating());
    CRect back;
    c->GetParentFrame()->GetWindowRect(&back);
    EXPECT_EQ(back.TopLeft(), floating.TopLeft());

    // Damaged copies leave the layout alone (each damage undone before the next).
    struct Damage {
        const char16_t* section;
        const char16_t* key;
        int value;
    };
    const Damage damages[] = {
        {u"Broken-Summary", u"Bars", 40},          {u"Broken-Bar4", u"PctWidth", -5}, // a text in the profile
        {u"Broken-Bar5", u"MRUHorzDockCY", 99999}, {u"Broken-Bar5", u"BarID", 0},
        {u"Broken-Bar0", u"Bar#1", 12345}, // a dock bar naming a bar that is not saved
    };
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.5f, 60);
    m_frame->RecalcLayout();
    const CRect moved = InDockBar(a);
    m_frame->SaveBarLayout(u"Broken");
    ASSERT_TRUE(m_frame->LoadBarLayout(u"Broken"));
    for (const Damage& d : damages) {
        const bool text = std::u16string(d.key) == u"PctWidth";
        const CString oldText = m_app.GetProfileString(d.section, d.key);
        const UINT oldValue = m_app.GetProfileInt(d.section, d.key, 0);
        CString value;
        value.Format(u"%d", d.value);
        text ? m_app.WriteProfileString(d.section, d.key, value)
             : m_app.WriteProfileInt(d.section, d.key, d.value);
        EXPECT_FALSE(m_frame->LoadBarLayout(u"Broken")) << &d - damages;
        EXPECT_EQ(a->m_pDockBar, Dock(AFX_IDW_DOCKBAR_BOTTOM)) << &d - damages;
        EXPECT_EQ(InDockBar(a), moved) << &d - damages;
        text ? m_app.WriteProfileString(d.section, d.key, oldText)
             : m_app.WriteProfileInt(d.section, d.key, static_cast<int>(oldValue));
    }
    EXPECT_FALSE(m_frame->LoadBarLayout(u"Never saved"));
}

// A bar of a kind of its own keeps its part of the record by overriding GetBarInfo; SetBarInfo gives the bar
// back what the record holds. A dialog bar's record keeps its template.
struct SizeNotingBar : SECControlBar {
    void GetBarInfo(SECControlBarInfo* pInfo) override {
        SECControlBar::GetBarInfo(pInfo);
        pInfo->m_szFloat = CSize(123, 45);
        ++collected;
    }
    int collected = 0;
};

TEST_F(DockStateTest, ABarsOwnGetBarInfoFillsItsRecordAndSetBarInfoTakesItBack) {
    auto noting = std::make_unique<SizeNotingBar>();
    ASSERT_TRUE(noting->Create(m_frame, u"N", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, kFirstBarID));
    noting->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBarEx(noting.get(), AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 90);
    m_frame->RecalcLayout();

    SECDockState state;
    state.CollectFromFrame(m_frame);
    EXPECT_EQ(noting->collected, 1);
    SECControlBarInfo* info = state.FindBarInfo(kFirstBarID);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_szFloat, CSize(123, 45));
    noting->m_szFloat = CSize(10, 10);
    noting->SetBarInfo(info, m_frame);
    EXPECT_EQ(noting->m_szFloat, CSize(123, 45));
    noting->DestroyWindow();

    SECDialogBar dialogBar;
    ASSERT_TRUE(dialogBar.Create(m_frame, IDD_SEC_NEWTOOLBAR, WS_CHILD | CBRS_LEFT, 0, kFirstBarID + 1));
    SECControlBarInfo dialogInfo;
    dialogBar.GetBarInfo(&dialogInfo);
    EXPECT_EQ(dialogInfo.m_nResourceID, static_cast<UINT>(IDD_SEC_NEWTOOLBAR)) << "what makes the bar again";
    dialogBar.DestroyWindow();
}

TEST_F(DockStateTest, ABarTakesBackItsSavedStylesWhileItsPlaceStaysTheDockings) {
    SECControlBar* a = AddBar(u"A");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 90);
    a->SetBarStyle(a->GetBarStyle() | CBRS_TOOLTIPS | CBRS_GRIPPER);
    a->SendMessageW(WM_COMMAND, ID_SEC_ALLOWDOCKING); // floated, docking switched off, its style kept
    ASSERT_EQ(a->m_dwDockStyle, 0u);
    ASSERT_TRUE(a->IsFloating());
    const DWORD saved = a->GetBarStyle();
    m_frame->SaveBarLayout(u"Styles");

    a->SendMessageW(WM_COMMAND, ID_SEC_ALLOWDOCKING);
    a->SetBarStyle(a->GetBarStyle() & ~(CBRS_TOOLTIPS | CBRS_GRIPPER));
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 90);
    ASSERT_TRUE(m_frame->LoadBarLayout(u"Styles"));
    EXPECT_EQ(a->m_dwDockStyle, 0u);
    EXPECT_EQ(a->m_dwSavedDockStyle, static_cast<DWORD>(CBRS_ALIGN_ANY));
    EXPECT_TRUE(a->IsFloating());
    EXPECT_EQ(a->GetBarStyle(), saved);
}

TEST_F(DockStateTest, PlainFrameworkBarsAndDockableFramesFloatingOnTheirOwnAreNotCollected) {
    SECControlBar* a = AddBar(u"A");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 90);
    CStatusBar plain;
    ASSERT_TRUE(plain.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kFirstBarID + 20));
    plain.EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(&plain, AFX_IDW_DOCKBAR_BOTTOM);
    SECFrameBar frameBar;
    ASSERT_TRUE(frameBar.Create(m_frame, u"Frame", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, kFirstBarID + 21));
    frameBar.EnableDocking(CBRS_ALIGN_ANY);
    m_frame->FloatControlBarEx(&frameBar, 300, 300);
    ASSERT_TRUE(frameBar.IsFloating());

    SECDockState state;
    state.CollectFromFrame(m_frame);
    EXPECT_NE(state.FindBarInfo(a->GetDlgCtrlID()), nullptr);
    int floatingDockBars = 0;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        EXPECT_NE(info->m_nBarID, kFirstBarID + 20u);
        EXPECT_NE(info->m_nBarID, kFirstBarID + 21u);
        floatingDockBars += info->m_bDockBar && info->m_bFloating;
        for (INT_PTR k = 0; k < info->m_arrBarID.GetSize(); ++k) {
            EXPECT_NE(info->m_arrBarID[k] & 0xFFFF, kFirstBarID + 20u) << "nor its place in the dock bar";
        }
    }
    EXPECT_EQ(floatingDockBars, 0) << "the frame bar's floating frame goes with it";

    // Read back, the plain bar keeps its own place.
    m_frame->SaveBarLayout(u"Plain");
    ASSERT_TRUE(m_frame->LoadBarLayout(u"Plain"));
    EXPECT_EQ(plain.m_pDockBar, Dock(AFX_IDW_DOCKBAR_BOTTOM));
    frameBar.DestroyWindow();
    plain.DestroyWindow();
}

TEST(DockStateNormalizeTest, PlaceholdersStayWhereTheBarLastDockedWhileItIsThereAndListsEndInOneRowEnd) {
    constexpr UINT a = kFirstBarID;
    constexpr UINT b = kFirstBarID + 1;
    constexpr UINT away = SECDockState::kPlaceholder;
    constexpr UINT gone = kFirstBarID + 2; // closed before the layout was taken: it has no record
    struct List {
        UINT id;
        UINT mruDock;
        std::vector<UINT> before;
        std::vector<UINT> after;
    };
    const List lists[] = {
        {AFX_IDW_DOCKBAR_TOP, 0, {a, a, 0, 0, 0}, {a, 0}},
        {AFX_IDW_DOCKBAR_LEFT, 0, {a + away, b, 0, a + away}, {0, b, 0, a + away, 0}},
        {AFX_IDW_DOCKBAR_RIGHT, 0, {b + away, 0}, {b + away, 0}},
        {AFX_IDW_DOCKBAR_BOTTOM, 0, {0, gone + away, 0}, {}},
        {a, AFX_IDW_DOCKBAR_TOP, {}, {}},
        {b, AFX_IDW_DOCKBAR_RIGHT, {}, {}},
    };
    SECDockState state;
    for (const List& list : lists) {
        auto* info = new CControlBarInfo;
        info->m_nBarID = list.id;
        info->m_uMRUDockID = list.mruDock;
        for (UINT id : list.before) {
            info->m_arrBarID.Add(id);
        }
        state.m_arrBarInfo.Add(info);
    }
    state.Normalize();
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const CUIntArray& ids = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i])->m_arrBarID;
        EXPECT_EQ(std::vector<UINT>(ids.GetData(), ids.GetData() + ids.GetSize()), lists[i].after) << i;
    }
}

// Where the bars are: enough to tell two layouts apart.
struct Placement {
    std::vector<CRect> docked; // each bar in its dock bar, empty when floating
    std::vector<UINT> dockBar;
    std::vector<float> share;
    std::vector<CPoint> floatingAt;
    std::vector<CSize> vertDock; // what a bar docked across, or left alone, keeps for a side docking
    std::vector<UINT> mruWidth;
    bool operator==(const Placement&) const = default;
};

// The archive and tree forms: a layout saved in one frame comes back in a fresh one; damaged copies leave
// the fresh frame's default layout alone.
class LayoutFormTest : public DockTest {
protected:
    void SetUp() override {
        DockTest::SetUp();
        AddDefaultBars();
    }
    // The bars a program makes at every start, all docked on the left: the default layout.
    void AddDefaultBars(std::size_t count = 3) {
        const char16_t* titles[] = {u"A", u"B", u"C"};
        for (const char16_t* title : std::vector<const char16_t*>(titles, titles + count)) {
            SECControlBar* bar = AddBar(title);
            m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_LEFT, 0, static_cast<int>(m_bars.size()) - 1, 1.0f,
                                      100);
        }
        m_frame->RecalcLayout();
    }
    void Arrange() {
        m_frame->DockControlBarEx(m_bars[0].get(), AFX_IDW_DOCKBAR_TOP, 0, 0, 0.3f, 90);
        m_frame->DockControlBarEx(m_bars[1].get(), AFX_IDW_DOCKBAR_TOP, 1, 0, 0.7f, 90);
        m_frame->FloatControlBarEx(m_bars[2].get(), 420, 380);
        for (std::size_t i = 0; i < m_bars.size(); ++i) {
            m_bars[i]->m_szVertDock = CSize(60 + 10 * static_cast<int>(i), 210);
        }
        m_frame->RecalcLayout();
    }
    // A new frame with the same bars (or the first few), as at the next start.
    void Restart(std::size_t count = 3) {
        m_bars.clear();
        m_app.m_pMainWnd->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        DockTest::SetUp();
        AddDefaultBars(count);
    }
    Placement Where() {
        Placement p;
        for (const auto& bar : m_bars) {
            CRect frame;
            bar->GetParentFrame()->GetWindowRect(&frame);
            p.docked.push_back(bar->IsFloating() ? CRect() : InDockBar(bar.get()));
            p.dockBar.push_back(bar->IsFloating() ? 0 : static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()));
            p.share.push_back(bar->IsFloating() ? bar->m_fSavedProportion : bar->m_fProportion);
            p.floatingAt.push_back(bar->IsFloating() ? frame.TopLeft() : CPoint());
            p.vertDock.push_back(bar->m_szVertDock);
            p.mruWidth.push_back(bar->m_nMRUWidth);
        }
        return p;
    }
    std::vector<BYTE> SavedArchive(const SECDockState* state = nullptr) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            state ? const_cast<SECDockState*>(state)->Serialize(ar) : SECSaveFrameBarLayout(m_frame, ar);
        }
        std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    BOOL LoadArchive(std::vector<BYTE> bytes) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        BOOL loaded = SECLoadFrameBarLayout(m_frame, ar);
        m_frame->RecalcLayout();
        return loaded;
    }
};

TEST_F(LayoutFormTest, ArchiveRoundTripInAFreshFrame) {
    Arrange();
    const Placement saved = Where();
    const std::vector<BYTE> bytes = SavedArchive();
    ASSERT_GE(bytes.size(), 14u);
    DWORD version = 0;
    WORD count = 0;
    std::memcpy(&version, bytes.data(), 4);
    std::memcpy(&count, bytes.data() + 12, 2);
    EXPECT_EQ(version, 2u);
    EXPECT_EQ(count, 3u + 4u + 1u) << "three bars, four frame dock bars, one floating";

    Restart();
    ASSERT_NE(Where(), saved);
    ASSERT_TRUE(LoadArchive(bytes));
    EXPECT_EQ(Where(), saved);
    EXPECT_FLOAT_EQ(m_bars[0]->m_fProportion, 0.3f);
    EXPECT_TRUE(m_bars[2]->GetParentFrame()->IsWindowVisible()) << "the floating frame holds a shown bar";
}

// Sizing bars floating together share their frame's rows: each keeps its own length and takes its row's
// thickness, a splitter stands between two bars of a row and none between rows. (A floating frame's row is
// unbounded: measured as docked bars are, each would take its share of 32767 pixels.) The frame, its rows
// and a splitter moved there come back as saved.
TEST_F(LayoutFormTest, SizingBarsFloatingTogetherShareRowsWithASplitterAndComeBackSo) {
    SECControlBar* a = m_bars[0].get();
    SECControlBar* b = m_bars[1].get();
    SECControlBar* c = m_bars[2].get();
    m_frame->FloatControlBarEx(a, 420, 380, CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI);
    auto* dock = dynamic_cast<SECDockBar*>(a->m_pDockBar);
    ASSERT_TRUE(dock && dock->m_bFloating);
    dock->DockControlBarAt(b, {0, 1, 0x1}); // after A in the last row
    dock->DockControlBarAt(c, {1, 0, 0x1}); // a new last row
    a->m_szFloat = CSize(200, 120);
    b->m_szFloat = CSize(150, 90);
    c->m_szFloat = CSize(260, 70);
    CFrameWnd* floating = a->GetParentFrame();
    floating->RecalcLayout();
    ASSERT_EQ(b->GetParentFrame(), floating);
    ASSERT_EQ(c->GetParentFrame(), floating);
    constexpr int kSplit = SECDockBar::kSplitterSize;
    EXPECT_EQ(InDockBar(a), CRect(0, 0, 200, 120));
    EXPECT_EQ(InDockBar(b), CRect(200 + kSplit, 0, 350 + kSplit, 120));
    EXPECT_EQ(InDockBar(c), CRect(0, 120, 260, 190));
    ASSERT_EQ(dock->Splitters().size(), 1u);
    EXPECT_TRUE(dock->Splitters()[0]->m_bInRow);
    EXPECT_EQ(dock->Splitters()[0]->m_rect, CRect(200, 0, 200 + kSplit, 120));
    EXPECT_TRUE(dock->ClientEdges().empty());
    CRect client;
    floating->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(350 + kSplit, 190));

    // The splitter moved 50 pixels left: B takes what A gives, the frame keeps its size. Idle time lays out
    // the main window only: the floating frame must show it at once.
    SECDockBar::Splitter* s = dock->Splitters()[0].get();
    const CPoint grab = s->m_rect.CenterPoint();
    CPoint to(grab.x - 50, grab.y);
    dock->ClientToScreen(&to);
    PostMouse(dock, WM_MOUSEMOVE, to);
    PostMouse(dock, WM_LBUTTONUP, to);
    dock->OnSplitterButtonDown(s, grab);
    EXPECT_EQ(InDockBar(a), CRect(0, 0, 150, 120));
    EXPECT_EQ(InDockBar(b), CRect(150 + kSplit, 0, 350 + kSplit, 120));
    floating->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(350 + kSplit, 190));

    const Placement saved = Where();
    const std::vector<CRect> rows = {InDockBar(a), InDockBar(b), InDockBar(c)};
    const std::vector<BYTE> bytes = SavedArchive();
    Restart();
    ASSERT_TRUE(LoadArchive(bytes));
    EXPECT_EQ(Where(), saved);
    ASSERT_TRUE(m_bars[0]->IsFloating());
    EXPECT_EQ(m_bars[1]->GetParentFrame(), m_bars[0]->GetParentFrame());
    EXPECT_EQ(m_bars[2]->GetParentFrame(), m_bars[0]->GetParentFrame());
    EXPECT_EQ((std::vector<CRect>{InDockBar(m_bars[0].get()), InDockBar(m_bars[1].get()),
                                  InDockBar(m_bars[2].get())}),
              rows);
}

// A layout that keeps the place of a bar it does not record (a document's bar closed before it was taken,
// as an earlier save left it) comes back whole, without that place.
TEST_F(LayoutFormTest, APlaceOfABarTheLayoutDoesNotRecordIsLeftOutOnLoading) {
    Arrange();
    const Placement saved = Where();
    SECDockState state;
    state.CollectFromFrame(m_frame);
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (info->m_nBarID == AFX_IDW_DOCKBAR_TOP) {
            info->m_arrBarID.InsertAt(0, SECDockState::kPlaceholder + 0xEA00);
        }
    }
    const std::vector<BYTE> bytes = SavedArchive(&state);

    Restart();
    ASSERT_TRUE(LoadArchive(bytes));
    EXPECT_EQ(Where(), saved);
}

// Bars of one row hidden one after the other, saved so and read back at the next start, come back as wide
// as they were when shown again in the order they were hidden.
TEST_F(LayoutFormTest, HiddenBarsOfARowComeBackAsWideAfterARestart) {
    Arrange();
    const Placement arranged = Where();
    for (const auto& bar : {m_bars[0].get(), m_bars[1].get()}) {
        m_frame->ShowControlBar(bar, FALSE, FALSE);
    }
    const std::vector<BYTE> bytes = SavedArchive();

    Restart();
    ASSERT_TRUE(LoadArchive(bytes));
    EXPECT_FALSE(m_bars[0]->IsWindowVisible());
    EXPECT_FALSE(m_bars[1]->IsWindowVisible());
    for (const auto& bar : {m_bars[0].get(), m_bars[1].get()}) {
        m_frame->ShowControlBar(bar, TRUE, FALSE);
    }
    EXPECT_EQ(InDockBar(m_bars[0].get()), arranged.docked[0]);
    EXPECT_EQ(InDockBar(m_bars[1].get()), arranged.docked[1]);
}

// Three bars in a row, one hidden, another maximised: the hidden one is left a share of 0, which every form
// writes and reads back as it is. The layout comes back with it: the row on top, taken by the maximised bar,
// and the hidden bar hidden.
TEST_F(LayoutFormTest, AHiddenBarLeftNoShareByAMaximisedOneComesBackInEveryForm) {
    SECControlBar* hidden = m_bars[2].get();
    for (int i = 0; i < 3; ++i) {
        m_frame->DockControlBarEx(m_bars[static_cast<std::size_t>(i)].get(), AFX_IDW_DOCKBAR_TOP, i, 0, 0.33f, 90);
    }
    m_frame->RecalcLayout();
    m_frame->ShowControlBar(hidden, FALSE, FALSE);
    Dock(AFX_IDW_DOCKBAR_TOP)->SetRowMaximized(m_bars[0].get(), 1);
    m_frame->RecalcLayout();
    ASSERT_EQ(hidden->m_fProportion, 0.0f);
    const std::vector<BYTE> bytes = SavedArchive();
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    m_frame->SaveBarLayout(u"Maximised");

    const struct {
        const char* name;
        std::function<BOOL(SECDockState&)> read;
        std::function<BOOL()> load;
    } forms[] = {
        {"archive",
         [&](SECDockState& state) {
             std::vector<BYTE> copy = bytes;
             CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
             CArchive ar(&file, CArchive::load);
             try {
                 state.Serialize(ar);
             } catch (CArchiveException* e) {
                 e->Delete();
                 return FALSE;
             }
             return TRUE;
         },
         [&] { return LoadArchive(bytes); }},
        {"tree", [&](SECDockState& state) { return state.LoadFromTree(&root); },
         [&] { return SECLoadFrameBarLayout(m_frame, &root); }},
        {"profile", [&](SECDockState& state) { return state.LoadState(u"Maximised"); },
         [&] { return m_frame->LoadBarLayout(u"Maximised"); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        SECDockState state;
        ASSERT_TRUE(form.read(state));
        ASSERT_NE(state.FindBarInfo(kFirstBarID + 2), nullptr);
        EXPECT_EQ(state.FindBarInfo(kFirstBarID + 2)->m_fProportion, 0.0f);

        Restart();
        ASSERT_TRUE(form.load());
        m_frame->RecalcLayout();
        for (const auto& bar : m_bars) {
            EXPECT_EQ(bar->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP));
        }
        EXPECT_FALSE(m_bars[2]->IsWindowVisible());
        EXPECT_GT(InDockBar(m_bars[0].get()).Width(), 10 * InDockBar(m_bars[1].get()).Width());
    }
}

TEST_F(LayoutFormTest, DamagedArchivesLeaveTheDefaultLayout) {
    Arrange();
    const std::vector<BYTE> good = SavedArchive();
    SECDockState state;
    state.CollectFromFrame(m_frame);
    CControlBarInfo* top = nullptr;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        top = info->m_nBarID == AFX_IDW_DOCKBAR_TOP ? info : top;
    }
    ASSERT_NE(top, nullptr);
    top->m_arrBarID.InsertAt(0, 12345u); // a bar no record describes
    const std::vector<BYTE> unknownBar = SavedArchive(&state);
    top->m_arrBarID.RemoveAt(0);
    state.FindBarInfo(kFirstBarID)->m_fProportion = 2.0f;
    const std::vector<BYTE> badShare = SavedArchive(&state);

    Restart();
    const Placement defaults = Where();
    std::vector<std::pair<const char*, std::vector<BYTE>>> damaged = {
        {"empty", {}},
        {"foreign", std::vector<BYTE>(good.size(), 0x5A)},
        {"unknown bar", unknownBar},
        {"share past the row", badShare},
    };
    std::vector<BYTE> countPastData = good;
    countPastData[12] = 0xFF; // bar count
    damaged.emplace_back("count past the data", countPastData);
    for (std::size_t cut = 1; cut < good.size(); cut += 7) {
        damaged.emplace_back("truncated", std::vector<BYTE>(good.begin(), good.begin() + cut));
    }
    for (const auto& [what, bytes] : damaged) {
        EXPECT_FALSE(LoadArchive(bytes)) << what << " " << bytes.size();
        EXPECT_EQ(Where(), defaults) << what << " " << bytes.size();
    }
    EXPECT_TRUE(LoadArchive(good));
}

// A frame without bars saves only its empty dock bars, which the tree form leaves out: every form reads
// such a layout as one that restores nothing, and the frame keeps its own.
TEST_F(LayoutFormTest, ALayoutOfEmptyDockBarsRestoresNothingInEveryForm) {
    Restart(0);
    const std::vector<BYTE> bytes = SavedArchive();
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    m_frame->SaveBarLayout(u"Bare");

    Restart();
    Arrange();
    const Placement arranged = Where();
    EXPECT_FALSE(LoadArchive(bytes));
    EXPECT_FALSE(SECLoadFrameBarLayout(m_frame, &root));
    EXPECT_FALSE(m_frame->LoadBarLayout(u"Bare"));
    m_frame->RecalcLayout();
    EXPECT_EQ(Where(), arranged);
}

TEST_F(LayoutFormTest, TreeRoundTripInAFreshFrameAndDamagedTrees) {
    Arrange();
    const Placement saved = Where();
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root)) << "a second save replaces the first";
    ASSERT_EQ(root.GetChildren().size(), 1u);
    SECPersistentTreeNode* dockState = root.FindChild(u"DockState");
    ASSERT_NE(dockState, nullptr);
    // The four frame dock bars, of which the top one holds bars and the left one the floating bar's place
    // (the other two, empty, are left out); the three bars; the floating dock bar.
    int bars = 0;
    dockState->GetInt(u"Bars", bars);
    EXPECT_EQ(bars, 6);
    SECPersistentTreeNode* barA = nullptr;
    for (SECPersistentTreeNode* node : dockState->GetChildren()) {
        UINT id = 0;
        node->GetUInt(u"BarID", id);
        barA = id == kFirstBarID ? node : barA;
    }
    ASSERT_NE(barA, nullptr);
    CString pct;
    barA->GetString(u"PctWidth", pct);
    EXPECT_EQ(pct, CString(u"300000"));

    Restart();
    const Placement defaults = Where();
    ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
    m_frame->RecalcLayout();
    EXPECT_EQ(Where(), saved);

    // Each damage undone before the next.
    struct Damage {
        const char* what;
        SECPersistentTreeNode* node;
        const char16_t* key;
        const char16_t* value;
    };
    const Damage damages[] = {
        {"no bar id", barA, u"BarID", u"0"},
        {"share as text", barA, u"PctWidth", u"lots"},
        {"size past the limit", barA, u"MRUHorzDockCY", u"99999"},
        {"more bars than keys", barA, u"Bars", u"500"},
        {"nothing saved", dockState, u"Bars", u"0"},
    };
    Restart();
    for (const Damage& d : damages) {
        CString old;
        const bool had = d.node->GetString(d.key, old) == 0;
        d.node->SetString(d.key, d.value);
        EXPECT_FALSE(SECLoadFrameBarLayout(m_frame, &root)) << d.what;
        m_frame->RecalcLayout();
        EXPECT_EQ(Where(), defaults) << d.what;
        had ? d.node->SetString(d.key, old) : d.node->RemoveKey(d.key);
    }
    SECPersistentTreeNode other;
    ASSERT_EQ(other.Create(u"Empty"), 0);
    EXPECT_FALSE(SECLoadFrameBarLayout(m_frame, &other)) << "no DockState child";
    EXPECT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
}

TEST_F(LayoutFormTest, ABarTheFrameLacksIsMadeFromItsSavedClassOrLeftOut) {
    Arrange();
    const Placement saved = Where();
    CString title;
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    SECPersistentTreeNode* barC = nullptr;
    for (SECPersistentTreeNode* node : root.FindChild(u"DockState")->GetChildren()) {
        UINT id = 0;
        node->GetUInt(u"BarID", id);
        barC = id == kFirstBarID + 2 ? node : barC;
    }
    ASSERT_NE(barC, nullptr);

    Restart(2); // this start makes no bar C
    ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
    m_frame->RecalcLayout();
    auto* made = dynamic_cast<SECControlBar*>(m_frame->GetControlBar(kFirstBarID + 2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_frame->m_ownedBars, std::vector<CControlBar*>{made}) << "the frame deletes it";
    made->GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"C"));
    ASSERT_TRUE(made->IsFloating());
    CRect floating;
    made->GetParentFrame()->GetWindowRect(&floating);
    EXPECT_EQ(floating.TopLeft(), saved.floatingAt[2]);
    EXPECT_EQ(Where(), (Placement{{saved.docked[0], saved.docked[1]},
                                  {saved.dockBar[0], saved.dockBar[1]},
                                  {saved.share[0], saved.share[1]},
                                  {saved.floatingAt[0], saved.floatingAt[1]},
                                  {saved.vertDock[0], saved.vertDock[1]},
                                  {saved.mruWidth[0], saved.mruWidth[1]}}));

    // Classes that are not bars, or not known, or bars whose window cannot be made, make nothing; the rest
    // of the layout still applies.
    const char16_t* classes[] = {u"CObject", u"CDockState", u"NoSuchBar", u"", u"FailingToolBar"};
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        barC->SetString(u"ClassName", classes[i]);
        Restart(2);
        EXPECT_TRUE(SECLoadFrameBarLayout(m_frame, &root)) << i;
        m_frame->RecalcLayout();
        EXPECT_EQ(m_frame->GetControlBar(kFirstBarID + 2), nullptr) << i;
        EXPECT_TRUE(m_frame->m_ownedBars.empty()) << i;
        EXPECT_EQ(InDockBar(m_bars[0].get()), saved.docked[0]) << i;
    }
}

// A dialog bar is made again from the template it was made from, under the title it had.
TEST_F(LayoutFormTest, ADialogBarTheFrameLacksIsMadeFromItsTemplate) {
    constexpr UINT kDialogBarID = kFirstBarID + 5;
    auto dialog = std::make_unique<MadeDialogBar>();
    ASSERT_TRUE(
        dialog->Create(m_frame, IDD_SEC_TOOLBARS_PAGE, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, kDialogBarID));
    dialog->SetWindowTextW(u"Controls");
    dialog->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(dialog.get(), AFX_IDW_DOCKBAR_TOP);
    m_frame->RecalcLayout();
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    dialog.reset();
    Restart();
    ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
    m_frame->RecalcLayout();
    auto* made = dynamic_cast<MadeDialogBar*>(m_frame->GetControlBar(kDialogBarID));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetDlgItem(IDC_SEC_TOOLBARLIST), nullptr) << "the template's controls";
    CString title;
    made->GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"Controls"));
    ASSERT_NE(made->m_pDockBar, nullptr);
    EXPECT_EQ(made->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP);
}

// A record that keeps a note of its own in the tree form, beside the toolkit's keys.
class NotedBarInfo : public SECControlBarInfo {
public:
    CString m_note;

protected:
    void SaveExToTree(SECPersistentTreeNode* pNode) const override {
        SECControlBarInfo::SaveExToTree(pNode);
        pNode->SetString(u"Note", u"kept");
    }
    BOOL LoadExFromTree(SECPersistentTreeNode* pNode) override {
        pNode->GetString(u"Note", m_note, u"");
        return SECControlBarInfo::LoadExFromTree(pNode);
    }
};

// A layout of a kind of its own: what it makes, finds by name and places goes through its own operations.
class OwnDockState : public SECDockState {
public:
    CControlBarInfo* CreateBarInfo() override { return new NotedBarInfo; }
    CRuntimeClass* FindRuntimeClass(LPCTSTR lpszClassName) const override {
        return SECDockState::FindRuntimeClass(CString(lpszClassName) == u"OldName" ? u"SECControlBar"
                                                                                   : lpszClassName);
    }
    void CreateFloatingFrames(CFrameWnd* pFrame) override {
        m_calls.push_back("create");
        SECDockState::CreateFloatingFrames(pFrame);
    }
    void PositionFloatingFrames() override {
        m_calls.push_back("position");
        SECDockState::PositionFloatingFrames();
    }
    std::vector<std::string> m_calls;
};

TEST_F(LayoutFormTest, ALayoutOfItsOwnKindSavesReadsMakesAndPlacesThroughItsOwnOperations) {
    Arrange();
    const Placement saved = Where();
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    {
        OwnDockState state;
        state.CollectFromFrame(m_frame);
        state.Normalize();
        ASSERT_TRUE(state.SaveToTree(&root));
    }
    SECPersistentTreeNode* barC = nullptr;
    for (SECPersistentTreeNode* node : root.FindChild(u"DockState")->GetChildren()) {
        UINT id = 0;
        node->GetUInt(u"BarID", id);
        CString note;
        node->GetString(u"Note", note, u"");
        const bool dockBar = id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_FLOAT;
        EXPECT_EQ(note, CString(dockBar ? u"" : u"kept")) << id;
        barC = id == kFirstBarID + 2 ? node : barC;
    }
    ASSERT_NE(barC, nullptr);
    barC->SetString(u"ClassName", u"OldName");

    Restart(2);
    OwnDockState state;
    ASSERT_TRUE(state.LoadFromTree(&root));
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<NotedBarInfo*>(state.GetBarInfo(i));
        EXPECT_EQ(info->m_note, CString(info->m_bDockBar ? u"" : u"kept")) << i;
    }
    state.m_pCreatedBars = &m_frame->m_ownedBars;
    state.ApplyToFrame(m_frame);
    EXPECT_EQ(state.m_calls, (std::vector<std::string>{"create", "position"}));
    CControlBar* made = m_frame->GetControlBar(kFirstBarID + 2);
    ASSERT_NE(made, nullptr) << "made by the name the layout maps";
    EXPECT_EQ(m_frame->m_ownedBars, std::vector<CControlBar*>{made});
    ASSERT_TRUE(made->IsFloating());
    CRect floating;
    made->GetParentFrame()->GetWindowRect(&floating);
    EXPECT_EQ(floating.TopLeft(), saved.floatingAt[2]);
    EXPECT_TRUE(made->GetParentFrame()->IsWindowVisible());
    EXPECT_EQ(InDockBar(m_bars[0].get()), saved.docked[0]);
}

// A bar the layout makes but places nowhere (the floating frame that held it is not in the layout) comes
// back docked and shown, never nowhere.
TEST_F(LayoutFormTest, ABarTheLayoutCannotPlaceGoesBackDocked) {
    Arrange();
    const Placement saved = Where();
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    SECPersistentTreeNode* state = root.FindChild(u"DockState");
    SECPersistentTreeNode* floating = nullptr;
    for (SECPersistentTreeNode* node : state->GetChildren()) {
        UINT id = 0;
        node->GetUInt(u"BarID", id);
        floating = id == AFX_IDW_DOCKBAR_FLOAT ? node : floating;
    }
    ASSERT_NE(floating, nullptr);
    state->GetFactory().DestroyChild(floating);

    Restart(2); // bar C is made by the layout
    ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
    m_frame->RecalcLayout();
    auto* made = dynamic_cast<SECControlBar*>(m_frame->GetControlBar(kFirstBarID + 2));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->m_pDockBar, nullptr);
    EXPECT_FALSE(made->IsFloating());
    EXPECT_TRUE(made->IsWindowVisible());
    CRect client;
    m_frame->GetClientRect(&client);
    CRect inFrame;
    made->GetWindowRect(&inFrame);
    m_frame->ScreenToClient(&inFrame);
    CRect shown;
    EXPECT_TRUE(shown.IntersectRect(&inFrame, &client)) << "inside the frame";
    EXPECT_EQ(InDockBar(m_bars[0].get()), saved.docked[0]) << "the rest of the layout applies";
}

// Hidden bars, docked or floating, stay hidden through the tree form, and so does the floating frame that
// holds only a hidden bar; the others show. A thread without a main window gets the frame the layout is
// applied to as its main window.
TEST_F(LayoutFormTest, TheTreeFormBringsHiddenBarsBackHiddenAndGivesTheThreadItsMainWindow) {
    Arrange();
    m_frame->ShowControlBar(m_bars[1].get(), FALSE, FALSE);
    m_frame->ShowControlBar(m_bars[2].get(), FALSE, FALSE);
    SECPersistentTreeNode root;
    ASSERT_EQ(root.Create(u"Layouts"), 0);
    ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
    Restart();
    m_app.m_pMainWnd = nullptr;
    ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
    EXPECT_EQ(m_app.m_pMainWnd, m_frame);
    m_app.m_pMainWnd = m_frame;
    m_frame->RecalcLayout();
    EXPECT_TRUE(m_bars[0]->IsVisible());
    EXPECT_FALSE(m_bars[1]->IsVisible());
    EXPECT_FALSE(m_bars[2]->IsVisible());
    ASSERT_TRUE(m_bars[2]->IsFloating());
    EXPECT_FALSE(m_bars[2]->GetParentFrame()->IsWindowVisible());
}

} // namespace
} // namespace docktest
