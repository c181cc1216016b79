/*
 * Runs a toolbar over a list of buttons it owns: building it from ids or a saved record, inserting
 * and removing, hit testing, painting and command updates. m_nPressed, m_nHot and m_nMenuBtn are
 * positions in m_btns, so code that changes the list has to adjust or reset them. Changes that
 * affect size raise the three dirty flags, and RecalcParentLayout makes the frame lay out again.
 * Images come from a reference-counted store and drawing goes through a draw context. When a
 * toolbar manager exists, its button tables and draw context come first, and it is told of the
 * bar's creation, showing, hiding and destruction.
 */
#include "toolkit/toolbars/SECCustomToolBar.h"

#include "toolkit/bars/SECControlBarInfo.h"
#include "toolkit/toolbars/SECBmpMgr.h"
#include "toolkit/toolbars/SECBtnDrawContext.h"
#include "toolkit/toolbars/SECCustomToolBarInfoEx.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include "platform/base/MulDiv.h"
#include "platform/controls/Toolbar.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CDockBar.h"
#include "platform/framework/CFrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(SECCustomToolBar, SECControlBar)

BOOL SECCustomToolBar::s_bAltDrag = FALSE;
BOOL SECCustomToolBar::s_bPostingCommand = FALSE;

namespace {

// The common controls' ANSI message number for adding buttons, which callers built for ANSI send.
constexpr UINT TB_ADDBUTTONS_ANSI = WM_USER + 20;

bool IsSeparator(const SECStdBtn* b) {
    return (b->m_nStyle & SEC_TBBS_SEPARATOR) != 0;
}

} // namespace

// The number is assigned at run time, the same for everyone who registers this name, so WindowProc
// compares it with a call instead of a constant.
UINT SECGetNoDelayHideMessage() {
    static const UINT message = ::RegisterWindowMessageW(u"WM_NODELAYHIDE");
    return message;
}

// The command-update object for one button.
class SECCustomToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        // Tells CCmdUI::DoUpdate that a handler has decided the state; otherwise it would disable
        // the button as one without a handler.
        m_bEnableChanged = TRUE;
        Apply(bOn ? 0 : SEC_TBBS_DISABLED, SEC_TBBS_DISABLED);
    }
    void SetCheck(int nCheck) override {
        // 0 is unchecked, 1 checked and 2 indeterminate. Both marks are cleared before the new one
        // is added, so going from 1 to 2 leaves only the indeterminate one. Any call also turns
        // the button into a check box.
        UINT add = SEC_TBBS_CHECKBOX | (nCheck == 1 ? SEC_TBBS_CHECKED : 0) |
                   (nCheck == 2 ? SEC_TBBS_INDETERMINATE : 0);
        Apply(add, SEC_TBBS_CHECKED | SEC_TBBS_INDETERMINATE);
    }
    // Does nothing, so a handler that also sets a menu item's text leaves the bar alone.
    void SetText(LPCTSTR) override {}

private:
    void Apply(UINT add, UINT clear) {
        auto* pBar = static_cast<SECCustomToolBar*>(m_pOther);
        SECStdBtn* pBtn = pBar->GetButton(static_cast<int>(m_nIndex));
        if (!pBtn) {
            return;
        }
        // Bits are cleared before others are added. The button is repainted only if its style
        // really changes, because these updates run again and again while the program is idle.
        UINT style = (pBtn->GetStyle() & ~clear) | add;
        if (style != pBtn->GetStyle()) {
            pBtn->SetStyle(style);
            pBar->InvalidateButton(static_cast<int>(m_nIndex));
        }
    }
};

SECCustomToolBar::SECCustomToolBar() {
    // A new store starts with a count of 1, which is this bar's own reference; no AddRef is
    // needed.
    m_pBmpMgr = new SECBmpMgr;
    m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
    // Two gripper bars of 3 pixels, 1 apart, with 2 on either side: 2 + 3 + 1 + 3 + 2 = 11 across,
    // in both orientations.
    SECGripperInfo& g = m_gripperInfo;
    g.m_cxLeftGap = g.m_cyTopGap = 2;
    g.m_cxFirstBar = g.m_cyFirstBar = 3;
    g.m_cxBarGap = g.m_cyBarGap = 1;
    g.m_cxSecondBar = g.m_cySecondBar = 3;
    g.m_cxRightGap = g.m_cyBottomGap = 2;
    g.m_nEndInset = 0;
    SECGetNoDelayHideMessage();
}

SECCustomToolBar::~SECCustomToolBar() {
    RemoveAllButtons();
    if (m_pBmpMgr) {
        // Gives up only this bar's reference; a store that others share lives on. m_pDrawCtx is
        // the bar's private context, as the manager's shared one is not kept in it.
        m_pBmpMgr->Release();
    }
    delete m_pDrawCtx;
}

// ---- Creation

BOOL SECCustomToolBar::CreateToolBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle) {
    return CreateToolBarEx(0, pParentWnd, dwStyle, nID, lpszTitle);
}

BOOL SECCustomToolBar::CreateToolBarEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID,
                                       LPCTSTR lpszTitle) {
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    m_dwExStyle = dwExStyle | CBRS_EX_FIXEDSIZE;
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    if (!CreateBar(0, cls, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) {
        return FALSE;
    }
    // Whatever CreateBar left in the CBRS_ALL bits is replaced by exactly what the caller asked
    // for.
    m_dwStyle = (m_dwStyle & ~CBRS_ALL) | (dwStyle & CBRS_ALL);
    if (lpszTitle) {
        SetWindowTextW(lpszTitle);
    }
    m_szHorzDock = m_szVertDock = m_szFloat = g_secDefaultBarSize;
    EnableToolTips(TRUE);
    // Comes last because the manager is given the control id, which needs the window.
    NotifyManager(SECToolBarManager::BarCreated);
    return TRUE;
}

BOOL SECCustomToolBar::CreateEx(LPCTSTR, LPCTSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle,
                                const RECT&, CWnd* pParentWnd, CCreateContext*) {
    // The real result: a layout that makes a toolbar by name must not take one without a window as made.
    return CreateToolBarEx(dwExStyle, pParentWnd, dwStyle | CBRS_HIDE_INPLACE, nID, lpszWindowName);
}

int SECCustomToolBar::OnCreate(LPCREATESTRUCT lpcs) {
    return CControlBar::OnCreate(lpcs);
}

void SECCustomToolBar::OnDestroy() {
    ClearSelection(FALSE);
    KillTimer(SEC_HOTTRACK_TIMER);
    // Sent before the base class runs, while the window can still give its control id.
    NotifyManager(SECToolBarManager::BarDestroyed);
    CControlBar::OnDestroy();
}

void SECCustomToolBar::NotifyManager(UINT nCode) const {
    if (SECToolBarManager* pMgr = GetManager()) {
        pMgr->Notify(static_cast<UINT>(GetDlgCtrlID()), nCode);
    }
}

// Null and the present store are ignored, so the bar is not left without one. The m_nImage of
// existing buttons, found in the old store by CreateButton, is not looked up again here; set the
// store before the buttons are made.
void SECCustomToolBar::SetBmpMgr(SECBmpMgr* pMgr) {
    if (!pMgr || pMgr == m_pBmpMgr) {
        return;
    }
    pMgr->AddRef();
    if (m_pBmpMgr) {
        m_pBmpMgr->Release();
    }
    m_pBmpMgr = pMgr;
}

// Prefers the manager's shared context and otherwise makes a private one on first use. If its
// constructor throws, m_pDrawCtx stays null and the next call tries again.
SECBtnDrawContext& SECCustomToolBar::DrawContext() {
    if (SECToolBarManager* pMgr = GetManager()) {
        if (SECBtnDrawContext* pShared = pMgr->GetDrawContext()) {
            return *pShared;
        }
    }
    if (!m_pDrawCtx) {
        m_pDrawCtx = new SECBtnDrawContext;
    }
    return *m_pDrawCtx;
}

// ---- Buttons

SECStdBtn* SECCustomToolBar::GetButton(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetBtnCount()) ? m_btns[static_cast<size_t>(nIndex)] : nullptr;
}

int SECCustomToolBar::ButtonIndex(const SECStdBtn* pBtn) const {
    auto it = std::find(m_btns.begin(), m_btns.end(), pBtn);
    return it == m_btns.end() ? -1 : static_cast<int>(it - m_btns.begin());
}

// The first match wins. Separators carry id 0 and are passed over, so looking for 0 does not find
// one.
int SECCustomToolBar::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetBtnCount(); ++i) {
        if (m_btns[static_cast<size_t>(i)]->m_nID == nID && !IsSeparator(m_btns[static_cast<size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

int SECCustomToolBar::GetImageWidth() const {
    return m_pBmpMgr ? m_pBmpMgr->GetImageWidth() : 16;
}

int SECCustomToolBar::GetImageHeight() const {
    return m_pBmpMgr ? m_pBmpMgr->GetImageHeight() : 15;
}

int SECCustomToolBar::GetImageIndex(UINT nID, UINT& nFoundID) const {
    HBITMAP hbm = nullptr;
    int nIndex = 0;
    if (m_pBmpMgr && m_pBmpMgr->FindBitmap(nID, hbm, nIndex)) {
        nFoundID = nID;
        return nIndex;
    }
    // 0 is also a valid image position, so nFoundID is what tells a miss (0) from a hit.
    nFoundID = 0;
    return 0;
}

BOOL SECCustomToolBar::IsCopyKeyDown() const {
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// Makes the button whose class, style and data the tables give for the id. With a manager, its two
// tables replace the bar's own. The second table is searched only if the first has no entry, but
// within one table the last entry for an id wins, as the inner loop runs on to the entry without a
// class. An id in neither table gives a plain SECStdBtn with style 0.
SECStdBtn* SECCustomToolBar::CreateButton(UINT nID, SECCustomToolBar* pOwner) {
    if (!pOwner) {
        pOwner = this;
    }
    const SECBtnMapEntry* tables[2] = {m_pBtnMap, m_pBtnMapExtra.get()};
    if (SECToolBarManager* pMgr = GetManager()) {
        tables[0] = pMgr->GetButtonMap();
        tables[1] = pMgr->GetButtonMapExtra();
    }
    const SECBtnMapEntry* pEntry = nullptr;
    for (const SECBtnMapEntry* table : tables) {
        for (const SECBtnMapEntry* e = table; e && e->pClass; ++e) {
            if (e->nID == nID) {
                pEntry = e;
            }
        }
        if (pEntry) {
            break;
        }
    }
    SECStdBtn* pBtn = pEntry ? pEntry->pClass->CreateButton() : SECStdBtn::classRecord.CreateButton();
    if (!pBtn) {
        return nullptr;
    }
    pBtn->SetStyle(pEntry ? pEntry->nStyle : 0);
    pBtn->m_nID = nID;
    UINT nFound = 0;
    pBtn->m_nImage = pBtn->m_nType == SEC_BTN_TOPMENU ? 0 : GetImageIndex(nID, nFound);
    // Style, id and image are in place before Init runs. Its data is null for an id without a
    // table entry, so Init overrides must accept null.
    pBtn->Init(pOwner, pEntry ? pEntry->pData : nullptr);
    pBtn->SetOrientation(m_nOrientation);
    return pBtn;
}

// Does not go through Init, so the owner, size and id are set here. Id 0 is also how SetButtons
// and the saved record mark a separator.
SECStdBtn* SECCustomToolBar::CreateSeparator(SECCustomToolBar* pOwner) {
    auto* pBtn = new SECStdBtn;
    pBtn->m_pToolBar = pOwner ? pOwner : this;
    pBtn->SetStyle(SEC_TBBS_SEPARATOR);
    pBtn->m_cx = m_nSepWidth;
    pBtn->m_cy = GetButtonHeight();
    pBtn->m_nID = 0;
    return pBtn;
}

// Replaces the whole list: {10, 0, 11} gives a button, a separator and a button, and a null pIDs
// empties the bar. The selection is cleared while its button still exists. Sizes are only marked
// dirty; layout and repainting are left to the caller.
BOOL SECCustomToolBar::SetButtons(const UINT* pIDs, int nCount) {
    ClearSelection(FALSE);
    RemoveAllButtons();
    for (int i = 0; pIDs && i < nCount; ++i) {
        SECStdBtn* pBtn = pIDs[i] == 0 ? CreateSeparator() : CreateButton(pIDs[i]);
        if (pBtn) {
            m_btns.push_back(pBtn);
        }
    }
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    return TRUE;
}

void SECCustomToolBar::RemoveAllButtons() {
    for (SECStdBtn* pBtn : m_btns) {
        delete pBtn;
    }
    m_btns.clear();
    // The old positions would otherwise point into whatever list is built next.
    m_nPressed = m_nHot = m_nMenuBtn = -1;
}

void SECCustomToolBar::RecalcButtonSizes(int, int) {
    // The width a floating bar wraps to is kept in pixels: it follows its buttons' new sizes, so that the
    // bar keeps its rows (a row of large buttons would not fit the width of small ones and wrap to a column).
    // Floating, the widest row now shown is measured again; docked, the width is scaled as the buttons are.
    auto shown = [](const SECStdBtn* b) { return !(b->m_nStyle & SEC_TBBS_HIDDEN); };
    auto widestRow = [&]() {
        int nWidest = 0;
        int nRow = 0;
        for (const SECStdBtn* b : m_btns) {
            if (!shown(b)) {
                continue;
            }
            const bool bEnds = (b->m_nStyle & SEC_TBBS_WRAPPED) != 0;
            // A separator that ends a row adds no width to it.
            if (!(bEnds && IsSeparator(b))) {
                nRow += b->m_cx;
            }
            nWidest = std::max(nWidest, nRow);
            if (bEnds) {
                nRow = 0;
            }
        }
        return nWidest;
    };
    auto total = [&]() {
        int n = 0;
        for (const SECStdBtn* b : m_btns) {
            n += shown(b) ? b->m_cx : 0;
        }
        return n;
    };
    const bool bFloating = IsFloating() != FALSE;
    // Has to be measured before RecalcSize overwrites the widths.
    const int nBefore = bFloating ? widestRow() : total();
    // Button sizes only raise this maximum, so without the reset it could not shrink when the
    // buttons do. DoPaint makes its buffer this wide.
    m_nMaxBtnWidth = 0;
    for (SECStdBtn* pBtn : m_btns) {
        pBtn->RecalcSize();
    }
    const int nAfter = bFloating ? widestRow() : total();
    // Floating, three buttons going from 23 to 29 wide in the widest row give 87. Docked, a kept
    // width of 200 with a total going from 230 to 290 becomes 200 * 290 / 230 = 252. The test for
    // 0 also keeps an empty bar from dividing by it.
    if (nBefore > 0 && nAfter != nBefore) {
        m_nMRUWidth = bFloating ? static_cast<UINT>(nAfter)
                                : static_cast<UINT>(::MulDiv(static_cast<int>(m_nMRUWidth), nAfter, nBefore));
    }
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
}

void SECCustomToolBar::RecalcParentLayout() {
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    if (CFrameWnd* pFrame = GetParentFrame()) {
        pFrame->RecalcLayout();
    }
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
    }
}

void SECCustomToolBar::InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoRecalc) {
    // A negative position inserts at the front and one past the end appends.
    nIndex = std::clamp(nIndex, 0, GetBtnCount());
    SECStdBtn* pBtn = bSeparator ? CreateSeparator() : CreateButton(nID);
    if (!pBtn) {
        return;
    }
    m_btns.insert(m_btns.begin() + nIndex, pBtn);
    // The wrap width grows with the button, giving a floating bar room for it in its row.
    m_nMRUWidth += static_cast<UINT>(pBtn->m_cx);
    // A mark at or behind the new button moves along: with 3 pressed, inserting at 2 makes it 4. A
    // mark of -1 stays, as nIndex is at least 0.
    if (m_nPressed >= nIndex) {
        ++m_nPressed;
    }
    if (m_nHot >= nIndex) {
        ++m_nHot;
    }
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    // Gives the new button its enabled and checked state at once instead of at the next idle
    // update.
    UpdateButtonCmdUI(nIndex);
    if (!bNoRecalc) {
        RecalcParentLayout();
    }
}

// Removes a button and also a separator this leaves first, last or beside another. FALSE means a
// bad index, a bar left empty when bNoRecalc is set, or a bar that destroyed its window; after the
// last, the caller must not count on the bar still existing.
BOOL SECCustomToolBar::RemoveButton(int nIndex, BOOL bNoRecalc) {
    if (nIndex < 0 || nIndex >= GetBtnCount()) {
        return FALSE;
    }
    // Indexes in the list as it was before, to move the pressed and hot marks.
    std::vector<int> removed{nIndex};
    auto erase = [&](int i) {
        delete m_btns[static_cast<size_t>(i)];
        m_btns.erase(m_btns.begin() + i);
    };
    erase(nIndex);
    int n = GetBtnCount();
    if (nIndex == 0 && n > 0 && IsSeparator(m_btns[0])) {
        erase(0);
        removed.push_back(1);
    } else if (n > 0) {
        if (IsSeparator(m_btns[static_cast<size_t>(n - 1)])) {
            erase(n - 1);
            // n - 1 is a position in the shortened list. If it lies at or behind the removed
            // button, its old index was one higher.
            removed.push_back(n - 1 >= nIndex ? n : n - 1);
        } else if (nIndex > 0 && nIndex < n && IsSeparator(m_btns[static_cast<size_t>(nIndex - 1)]) &&
                   IsSeparator(m_btns[static_cast<size_t>(nIndex)])) {
            // With A | B | C, removing B at 2 leaves A | | C. The second separator, now at 2, was
            // at 3 before, so removed holds 2 and 3, and C moves from 4 to 2.
            erase(nIndex);
            removed.push_back(nIndex + 1);
        }
    }
    // Turns an old position into the new one: -1 if it was unset or its button is gone, else less
    // the number of removed positions before it.
    auto moved = [&](int i) {
        if (i < 0 || std::find(removed.begin(), removed.end(), i) != removed.end()) {
            return -1;
        }
        return i - static_cast<int>(std::count_if(removed.begin(), removed.end(), [i](int r) { return r < i; }));
    };
    // Once the pressed button is gone, this bar can no longer be the manager's selection.
    if (m_nPressed >= 0 && moved(m_nPressed) < 0 && GetManager() && GetManager()->GetSelectionBar() == this) {
        GetManager()->SetSelectionBar(nullptr);
        NotifyManager(SECToolBarManager::SelectionChanged);
    }
    m_nPressed = moved(m_nPressed);
    int nHot = moved(m_nHot);
    // The timer follows the hot button, and there is none now.
    if (m_nHot >= 0 && nHot < 0 && GetSafeHwnd()) {
        KillTimer(SEC_HOTTRACK_TIMER);
    }
    m_nHot = nHot;
    m_nMenuBtn = moved(m_nMenuBtn);
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    if (bNoRecalc) {
        return !m_btns.empty();
    }
    // Only bars with ids above the standard range go away when empty. Nothing of the bar is
    // touched after DestroyWindow, since a control bar may delete itself with its window.
    if (m_btns.empty() && static_cast<UINT>(GetDlgCtrlID()) > SEC_IDW_LAST_STD_TOOLBAR) {
        DestroyWindow();
        return FALSE;
    }
    RecalcParentLayout();
    return TRUE;
}

void SECCustomToolBar::InvalidateButton(int nIndex) {
    if (SECStdBtn* pBtn = GetButton(nIndex); pBtn && GetSafeHwnd()) {
        CRect rect = pBtn->GetRect();
        InvalidateRect(&rect, FALSE);
    }
}

// Finds the button under a client point by going through the rows from the top; -1 means a
// separator, a gap or no button. Both edges count as inside, so a shared edge belongs to the
// earlier button: with one at x 10, 23 wide, and the next at 33, a point at 33 hits the first.
int SECCustomToolBar::HitTest(CPoint point, CRect* pRect) const {
    const int cyButton = GetButtonHeight();
    size_t i = 0;
    while (i < m_btns.size()) {
        // One row: up to and including the next wrapped button.
        size_t end = i;
        while (end + 1 < m_btns.size() && !(m_btns[end]->m_nStyle & SEC_TBBS_WRAPPED)) {
            ++end;
        }
        // The first visible button gives the row's top. A row with nothing visible stays at -1 and
        // is skipped.
        int top = -1;
        for (size_t k = i; k <= end; ++k) {
            if (!(m_btns[k]->m_nStyle & SEC_TBBS_HIDDEN)) {
                top = m_btns[k]->m_y;
                break;
            }
        }
        if (top >= 0 && point.y <= top + cyButton && point.y >= top) {
            for (size_t k = i; k <= end; ++k) {
                const SECStdBtn* b = m_btns[k];
                if (!(b->m_nStyle & SEC_TBBS_HIDDEN) && point.x >= b->m_x && point.x <= b->m_x + b->m_cx) {
                    if (IsSeparator(b)) {
                        return -1;
                    }
                    if (pRect) {
                        *pRect = b->GetRect();
                    }
                    return static_cast<int>(k);
                }
            }
            return -1;
        }
        // Rows go downwards, so a point above this one lies between rows and no later row can hold
        // it.
        if (top >= 0 && point.y < top) {
            return -1;
        }
        i = end + 1;
    }
    return -1;
}

// ---- Saved form

std::unique_ptr<SECCustomToolBarInfoEx> SECCustomToolBar::GetBarInfoEx() const {
    auto info = std::make_unique<SECCustomToolBarInfoEx>();
    if (GetSafeHwnd()) {
        GetWindowTextW(info->m_strTitle);
    }
    for (const SECStdBtn* pBtn : m_btns) {
        SECBtnInfo btn;
        btn.nID = IsSeparator(pBtn) ? 0 : pBtn->m_nID;
        BYTE nLen = 0;
        BYTE* pData = nullptr;
        // Each button may add bytes of its own, which are copied into the record. The length is a
        // BYTE, so there are at most 255.
        pBtn->SaveData(nLen, pData);
        if (pData && nLen) {
            btn.data.assign(pData, pData + nLen);
        }
        info->m_btnInfo.push_back(std::move(btn));
    }
    return info;
}

// Rebuilds the bar from a record. The record has ids but no classes, so the button tables or the
// manager must be in place first. An empty title keeps the present one, and a button that cannot
// be made is left out.
void SECCustomToolBar::SetBarInfoEx(const SECCustomToolBarInfoEx& info) {
    ClearSelection(FALSE);
    RemoveAllButtons();
    if (!info.m_strTitle.IsEmpty() && GetSafeHwnd()) {
        SetWindowTextW(info.m_strTitle);
    }
    for (const SECBtnInfo& btn : info.m_btnInfo) {
        SECStdBtn* pBtn = btn.nID == 0 ? CreateSeparator() : CreateButton(btn.nID);
        if (!pBtn) {
            continue;
        }
        // Runs after CreateButton's Init, so that saved values replace the table's defaults.
        pBtn->RestoreData(static_cast<BYTE>(btn.data.size()), btn.data.empty() ? nullptr : btn.data.data());
        m_btns.push_back(pBtn);
    }
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
}

void SECCustomToolBar::GetBarInfoEx(SECControlBarInfo* pInfo) {
    // release() gives up the record here; from then on pInfo has to own it.
    pInfo->SetBarInfoEx(GetBarInfoEx().release());
}

void SECCustomToolBar::SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd*) {
    // A null record or one of another kind of bar is ignored.
    if (auto* pEx = dynamic_cast<SECCustomToolBarInfoEx*>(pInfo->m_pBarInfoEx)) {
        SetBarInfoEx(*pEx);
        if (CFrameWnd* pFrame = GetParentFrame()) {
            pFrame->DelayRecalcLayout();
        }
    }
}

// ---- Command updates

void SECCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    SECCustomToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetBtnCount());
    for (int i = 0; i < GetBtnCount(); ++i) {
        SECStdBtn* pBtn = m_btns[static_cast<size_t>(i)];
        if (IsSeparator(pBtn)) {
            continue;
        }
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = pBtn->m_nID;
        // A button marked SEC_TBBS_KEEPENABLED stays enabled even when no handler exists for its
        // command.
        state.DoUpdate(pTarget, bDisableIfNoHndler && !(pBtn->m_nStyle & SEC_TBBS_KEEPENABLED));
    }
    // Controls placed in the bar as child windows are not in m_btns and get their updates here.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void SECCustomToolBar::UpdateButtonCmdUI(int nIndex) {
    SECStdBtn* pBtn = GetButton(nIndex);
    CWnd* pOwner = GetOwner();
    // Commands go to the owner if it is a frame, otherwise to the frame around the bar.
    CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(pOwner) ? static_cast<CFrameWnd*>(pOwner) : GetParentFrame();
    if (!pBtn || IsSeparator(pBtn) || !pTarget || !GetSafeHwnd()) {
        return;
    }
    SECCustomToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetBtnCount());
    state.m_nIndex = static_cast<UINT>(nIndex);
    state.m_nID = pBtn->m_nID;
    state.DoUpdate(pTarget, !(pBtn->m_nStyle & SEC_TBBS_KEEPENABLED));
}

// ---- Painting

void SECCustomToolBar::DoPaint(CDC* pDC) {
    SECControlBar::DoPaint(pDC);
    if (m_btns.empty()) {
        return;
    }
    SECBtnDrawContext& ctx = DrawContext();
    // Prepare refuses a width of 0, hence the minimum of 1. If it fails, only what the base class
    // painted is shown.
    if (!ctx.Prepare(*pDC, std::max(m_nMaxBtnWidth, 1), *this)) {
        return;
    }
    for (SECStdBtn* pBtn : m_btns) {
        if (!(pBtn->m_nStyle & SEC_TBBS_HIDDEN)) {
            pBtn->Draw(*pDC, ctx);
        }
    }
    // Frees the context, which may be shared, for the next bar, and takes the image strip out of
    // its DC so that the store can delete it.
    ctx.Release();
}

void SECCustomToolBar::DrawBorders(CDC* pDC, CRect& rect) {
    if (!(m_dwStyle & CBRS_BORDER_ANY)) {
        return;
    }
    if (IsFlat()) {
        const ToolkitMetrics& m = SECGetToolkitMetrics();
        COLORREF lightEdge = (m_dwStyle & CBRS_BORDER_3D) ? m.clrBtnHilite : m.clrBtnFace;
        if (m_dwStyle & CBRS_BORDER_LEFT) {
            pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), lightEdge);
        }
        if (m_dwStyle & CBRS_BORDER_TOP) {
            pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, lightEdge);
        }
        if (m_dwStyle & CBRS_BORDER_RIGHT) {
            pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), m.clrBtnFace);
        }
        if (m_dwStyle & CBRS_BORDER_BOTTOM) {
            pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, m.clrBtnFace);
        }
        // A bar without a dock context gets a two-pixel line across the top. It is drawn after the
        // edges and so covers their first two rows.
        if (!m_pDockContext) {
            pDC->FillSolidRect(rect.left, 0, rect.Width(), 1, m.clrBtnFace);
            pDC->FillSolidRect(rect.left, 1, rect.Width(), 1, m.clrBtnHilite);
        }
    } else {
        // Not flat: the base class draws into a rectangle one pixel smaller at the right and
        // bottom. rect is a reference, so the caller gets the smaller one too.
        rect.right -= 1;
        rect.bottom -= 1;
    }
    SECControlBar::DrawBorders(pDC, rect);
}

void SECCustomToolBar::AddGripperSpace(CRect& rect, BOOL bHorz) const {
    SECControlBar::AddGripperSpace(rect, bHorz);
    if (m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) {
        (bHorz ? rect.left : rect.top) += 2;
    }
}

INT_PTR SECCustomToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // The base class goes first, and its hit wins over a button's.
    INT_PTR nHit = SECControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1) {
        return nHit;
    }
    int nIndex = HitTest(point);
    if (nIndex < 0) {
        return -1;
    }
    return static_cast<INT_PTR>(m_btns[static_cast<size_t>(nIndex)]->GetToolInfo(point, pTI));
}

// ---- Showing, hiding and styles

void SECCustomToolBar::DelayShow(BOOL bShow) {
    SECToolBarManager* pMgr = GetManager();
    // While customizing, a floating bar is not hidden by the base class's delayed path. The flag
    // marks the hide as pending and the posted message brings it to OnNoDelayHide, after the
    // current handler has returned.
    if (!bShow && pMgr && pMgr->IsCustomizing() && IsFloating()) {
        m_nStateFlags |= delayHide;
        PostMessage(SECGetNoDelayHideMessage());
        return;
    }
    SECControlBar::DelayShow(bShow);
}

LRESULT SECCustomToolBar::OnNoDelayHide(WPARAM, LPARAM) {
    SECToolBarManager* pMgr = GetManager();
    // Tested again because customizing may have ended, or the bar may have docked, since the
    // message was posted. The bar then stays shown, but the pending flag is cleared in either
    // case.
    if (pMgr && pMgr->IsCustomizing() && IsFloating()) {
        if (CFrameWnd* pFrame = GetDockingFrame()) {
            pFrame->ShowControlBar(this, FALSE, FALSE);
        }
    }
    m_nStateFlags &= ~static_cast<UINT>(delayHide);
    return 0;
}

void SECCustomToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    SECControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    for (SECStdBtn* pBtn : m_btns) {
        pBtn->BarStyleChanged(dwNewStyle);
    }
    // Borders and side take part in the size: a size kept from before docking would be stale.
    if ((dwOldStyle ^ dwNewStyle) & (CBRS_BORDER_ANY | CBRS_ALIGN_ANY)) {
        m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    }
}

void SECCustomToolBar::OnShowWindow(BOOL bShow, UINT nStatus) {
    CControlBar::OnShowWindow(bShow, nStatus);
    NotifyManager(bShow ? SECToolBarManager::BarShown : SECToolBarManager::BarHidden);
}

void SECCustomToolBar::OnWindowPosChanging(WINDOWPOS* pPos) {
    DWORD dwStyle = m_dwStyle;
    // The base class handles the message as for a bar without borders. The real style must be back
    // before anything else reads it.
    m_dwStyle &= ~static_cast<DWORD>(CBRS_BORDER_ANY);
    CControlBar::OnWindowPosChanging(pPos);
    m_dwStyle = dwStyle;
    if (pPos->flags & SWP_SHOWWINDOW) {
        NotifyManager(SECToolBarManager::BarShown);
    } else if (pPos->flags & SWP_HIDEWINDOW) {
        NotifyManager(SECToolBarManager::BarHidden);
    }
    // The message comes before the change, so GetWindowRect still gives the old size. A dynamic
    // bar can wrap its buttons differently at a new size and is repainted whole.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(pPos->flags & SWP_NOSIZE)) {
        CRect rect;
        GetWindowRect(&rect);
        if (rect.Width() != pPos->cx || rect.Height() != pPos->cy) {
            Invalidate(FALSE);
        }
    }
}

void SECCustomToolBar::OnSysColorChange() {
    // The colours come first, because the brushes are built from them. ReloadAll(TRUE) then drops
    // the strips loaded with the old colours.
    SECGetToolkitMetrics().ReloadColors();
    if (m_pDrawCtx) {
        m_pDrawCtx->RenewDitherBrush();
    }
    if (SECToolBarManager* pMgr = GetManager()) {
        if (SECBtnDrawContext* pShared = pMgr->GetDrawContext()) {
            pShared->RenewDitherBrush();
        }
    }
    if (m_pBmpMgr) {
        m_pBmpMgr->ReloadAll(TRUE);
    }
}

void SECCustomToolBar::FitToParent(AFX_SIZEPARENTPARAMS* pLayout) {
    // Only bars that cannot be docked are stretched; the others keep their measured size.
    if (m_pDockContext || !pLayout) {
        return;
    }
    CWnd* pParent = GetParent();
    if (!pParent) {
        return;
    }
    CRect client;
    pParent->GetClientRect(&client);
    // A left or right border counts as a vertical bar just as the alignment does; such a bar takes
    // the parent's height, any other its width.
    if (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT)) {
        m_szVertDock.cy = client.Height();
    } else {
        m_szHorzDock.cx = client.Width();
    }
}

LRESULT SECCustomToolBar::OnSizeParentMsg(WPARAM wParam, LPARAM lParam) {
    // Must come before the base class, which lays the bar out with the sizes set here.
    FitToParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
    return CControlBar::WindowProc(WM_SIZEPARENT, wParam, lParam);
}

// ---- Messages the common-controls toolbar also takes

LRESULT SECCustomToolBar::OnAddButtons(WPARAM wParam, LPARAM lParam) {
    const auto* pButtons = reinterpret_cast<const TBBUTTON*>(lParam);
    int nCount = static_cast<int>(wParam);
    for (int i = 0; pButtons && i < nCount; ++i) {
        const TBBUTTON& tb = pButtons[i];
        int nIndex = GetBtnCount();
        // Id 0 adds a separator. Layout is put off until the last button: of three, the first two
        // skip it and the third does it for the lot.
        InsertButton(nIndex, static_cast<UINT>(tb.idCommand), tb.idCommand == 0, i + 1 < nCount);
        // If the button could not be made, nothing stands at nIndex and no other button gets its
        // style.
        if (SECStdBtn* pBtn = GetButton(nIndex)) {
            // The state goes into the high word and the style into the low one: state 4 with style
            // 2 adds 0x00040002.
            pBtn->SetStyle(pBtn->GetStyle() | (static_cast<UINT>(tb.fsState) << 16 | tb.fsStyle));
        }
    }
    return TRUE;
}

LRESULT SECCustomToolBar::OnDeleteButton(WPARAM wParam, LPARAM) {
    return RemoveButton(static_cast<int>(wParam));
}

LRESULT SECCustomToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Both numbers can share a handler because it reads only the id, state and style of a
    // TBBUTTON, not its string.
    if (message == TB_ADDBUTTONS || message == TB_ADDBUTTONS_ANSI) {
        return OnAddButtons(wParam, lParam);
    }
    if (message == TB_DELETEBUTTON) {
        return OnDeleteButton(wParam, lParam);
    }
    if (message == WM_SIZEPARENT) {
        return OnSizeParentMsg(wParam, lParam);
    }
    if (message == SECGetNoDelayHideMessage()) {
        return OnNoDelayHide(wParam, lParam);
    }
    return SECControlBar::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(SECCustomToolBar, SECControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SHOWWINDOW()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_MOUSEACTIVATE()
ON_WM_TIMER()
END_MESSAGE_MAP()
