/*
 * Packs the ticks of a dropped check list into one number and keeps that as the cell's value.
 * FillDropDownList turns the value's bits into ticks, and ApplyListSelection packs them again when
 * the list closes. The list window reports keys and focus loss to its owner's cell window, and
 * both closing messages end in OnCloseAndTake, which takes the ticks, releases the list and
 * settles the focus. A null m_pDropDownHost means no list is open, and a late closing message then
 * does nothing.
 */
#include "grid_controls/CGXCheckListComboBox.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboListBox.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/MessageApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"

#include <cwctype>

IMPLEMENT_DYNAMIC(CGXCheckListComboBox, CGXComboBox)

const ControlTypeRecord CGXCheckListComboBox::kTypeRecord = {"CGXCheckListComboBox", &CGXComboBox::kTypeRecord};

BEGIN_MESSAGE_MAP(CGXCheckListComboLBox, CCheckListBox)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CGXCheckListComboBox, CGXComboBox)
ON_MESSAGE(kComboTakeAndClose, OnCloseAndTake)
ON_MESSAGE(kComboClose, OnCloseAndTake)
ON_MESSAGE(kComboSelectionMoved, OnListSelectionMoved)
ON_MESSAGE(kComboListLostFocus, OnCheckListLostFocus)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

// ---- The dropped check list

HWND CGXCheckListComboLBox::OwnerWindow() const {
    CWnd* window = m_pOwner ? m_pOwner->GetCellWindow() : nullptr;
    return window ? window->GetSafeHwnd() : nullptr;
}

void CGXCheckListComboLBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // OnKeyUp acts only on a release whose press was seen here, so a key already down when the
    // list opened does not close it.
    m_bKeyUsed = TRUE;
    m_nSelection = GetCurSel();
    m_bAlphaNumeric = std::iswalnum(static_cast<wint_t>(key)) != 0;
    CCheckListBox::OnKeyDown(key, repeat, flags);
}

// The messages end the list's life (the combobox deletes it on closing): nothing of it is touched after.
void CGXCheckListComboLBox::OnKeyUp(UINT key, UINT, UINT) {
    Default();
    const BOOL keyUsed = m_bKeyUsed;
    m_bKeyUsed = FALSE;
    const HWND owner = OwnerWindow();
    if (!keyUsed || !owner) {
        return;
    }
    // Closing waits for the release. If it came on the press, the release would go to whichever
    // window has the focus next.
    if (key == VK_TAB) {
        PostTabAfterClosing(m_pOwner, owner);
    } else if (key == VK_RETURN || key == VK_ESCAPE) {
        ::SendMessageW(owner, kComboTakeAndClose, 0, 0);
    }
}

void CGXCheckListComboLBox::OnSysKeyDown(UINT, UINT, UINT) {
    // Alt+Down in the grid also opens the list. The release of that Down can arrive here with
    // m_bKeyUsed still FALSE, and OnSysKeyUp then leaves the new list open.
    m_bKeyUsed = TRUE;
    Default();
}

void CGXCheckListComboLBox::OnSysKeyUp(UINT key, UINT, UINT) {
    const HWND owner = OwnerWindow();
    if (key == VK_DOWN && m_bKeyUsed && owner) {
        ::SendMessageW(owner, kComboTakeAndClose, 0, 0);
        // The message was sent, not posted, so the list may already be deleted and Default() must
        // not run.
        return;
    }
    Default();
}

void CGXCheckListComboLBox::OnLButtonDown(UINT flags, CPoint point) {
    m_bMouseDown = TRUE;
    m_nSelection = GetCurSel();
    CCheckListBox::OnLButtonDown(flags, point);
}

void CGXCheckListComboLBox::OnLButtonUp(UINT, CPoint) {
    Default();
    m_bMouseDown = FALSE;
}

void CGXCheckListComboLBox::OnKillFocus(CWnd*) {
    Default();
    // Posted, since closing deletes the list and this handler is still running in it. When the
    // focus left because the list was closing, the late message finds m_pDropDownHost null.
    if (const HWND owner = OwnerWindow()) {
        ::PostMessageW(owner, kComboTakeAndClose, 0, 0);
    }
}

BOOL CGXCheckListComboLBox::OnEraseBkgnd(CDC* dc) {
    return FillListWithParentBrush(*this, dc) ? TRUE : static_cast<BOOL>(Default());
}

// ---- The cell

CGXCheckListComboBox::CGXCheckListComboBox(CGXGridCore* grid, UINT id, UINT listId)
    : CGXComboBox(grid, id, listId, kFreeText) {}

// Text without a leading number gives 0. "5" gives bits 0 and 2, and "4294967297" (2^32 + 1) gives
// only bit 0.
DWORD CGXCheckListComboBox::ReadTicks(const CString& value) {
    // Only the low 32 bits carry items; a number too wide for them keeps those bits.
    return static_cast<DWORD>(static_cast<unsigned long long>(wcstoll(value, nullptr, 10)));
}

// The value plays no part: with the lines Days, Mon and Tue the cell shows Days whatever is
// ticked. Without a choices list the text is empty and the result still TRUE.
BOOL CGXCheckListComboBox::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR, const CGXStyle& style) {
    out.Empty();
    if (style.GetIncludeChoicesList()) {
        CString rest = style.GetChoicesList();
        SplitFirstLine(rest, out);
    }
    return TRUE;
}

void CGXCheckListComboBox::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                const CGXStyle* standardStyle) {
    const BOOL edited = IsBoundTo(row, col) && m_bActive && !m_pGrid->IsPrinting();
    if (edited) {
        Hide();
    }
    CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
    if (edited) {
        DrawCurrentCellFrame(dc, rect);
    }
}

BOOL CGXCheckListComboBox::LButtonUp(UINT flags, POINT point, UINT hitState) {
    return CGXControl::LButtonUp(flags, point, hitState);
}

BOOL CGXCheckListComboBox::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    // Alt+Down, which opens the list, arrives as WM_SYSKEYDOWN. Other key messages are turned
    // down, so they start no text edit from here.
    return message == WM_SYSKEYDOWN ? CGXControl::KeyMessage(message, key, repeat, flags) : FALSE;
}

BOOL CGXCheckListComboBox::FilterTypedChar(UINT, UINT, UINT) {
    m_strPrepared.Empty();
    return FALSE;
}

DWORD CGXCheckListComboBox::CalcEditStyle(CRect& rect, int& lineHeight) {
    return CGXComboBox::CalcEditStyle(rect, lineHeight) | ES_READONLY;
}

CListBox* CGXCheckListComboBox::CreateDropDownList(CGXGridCombo* host, UINT listId) {
    auto* list = new CGXCheckListComboLBox(this);
    CRect rect;
    host->GetClientRect(&rect);
    rect.DeflateRect(1, 0);
    const DWORD style = m_dwListStyle ? m_dwListStyle : (WS_VSCROLL | LBS_NOTIFY);
    list->Create(style | WS_VISIBLE | WS_BORDER | LBS_HASSTRINGS, rect, host, listId);
    return list;
}

void CGXCheckListComboBox::FillDropDownList(CListBox* list) {
    auto* checks = static_cast<CCheckListBox*>(list);
    const CGXStyle& style = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol);
    m_nItemCount = 0;
    if (style.GetIncludeChoicesList()) {
        CString rest = style.GetChoicesList();
        CString line;
        // The first line is the caption and is dropped, so bit 0 belongs to the second line.
        SplitFirstLine(rest, line);
        while (!rest.IsEmpty()) {
            SplitFirstLine(rest, line);
            checks->AddString(line);
            // m_nItemCount is still the index of the line just added. Item 32 and later have no
            // bit in a DWORD and are disabled.
            if (m_nItemCount >= kMaxTickedItems) {
                checks->Enable(m_nItemCount, FALSE);
            }
            ++m_nItemCount;
        }
    }
    if (style.GetIncludeValue()) {
        const DWORD ticks = ReadTicks(style.GetValue());
        // The limit also keeps the shift below 32, the width of a DWORD. A value of 5 ticks items
        // 0 and 2.
        for (int i = 0; i < m_nItemCount && i < kMaxTickedItems; ++i) {
            checks->SetCheck(i, (ticks >> i) & 1u ? 1 : 0);
        }
    }
}

void CGXCheckListComboBox::ApplyListSelection(CListBox* list) {
    if (!list || !m_bBound) {
        return;
    }
    auto* checks = static_cast<CCheckListBox*>(list);
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, *style, TRUE);
    const DWORD old = style->GetIncludeValue() ? ReadTicks(style->GetValue()) : 0;
    m_pGrid->RecycleStyle(style);
    DWORD ticks = 0;
    for (int i = 0; i < checks->GetCount() && i < kMaxTickedItems; ++i) {
        // Only a full tick counts; an indeterminate box (2) leaves its bit 0. Items 0 and 3 ticked
        // give 1 + 8 = 9.
        if (checks->GetCheck(i) == 1) {
            ticks |= 1u << i;
        }
    }
    // Closing with the same ticks writes nothing and does not mark the cell modified.
    if (ticks == old) {
        return;
    }
    SetModified(TRUE);
    // The ticks are a number; none is an empty value.
    const CGXRange cell(m_nRow, m_nCol, m_nRow, m_nCol);
    if (ticks != 0) {
        m_pGrid->SetValueRangeNumber(cell, ticks, kMergeOverride, 2);
    } else {
        m_pGrid->SetValueRange(cell, u"", kMergeOverride, 2);
    }
}

// ---- Closing

LRESULT CGXCheckListComboBox::OnCloseAndTake(WPARAM, LPARAM) {
    CGXGridCombo* host = m_pDropDownHost;
    if (!host) {
        return 0;
    }
    m_pGrid->SetFocusChangeInProgress(TRUE);
    SetIgnoreFocusChange(TRUE);
    // Forgotten first: writing the value may reset the control, which closes an open list again.
    m_pDropDownHost = nullptr;
    // Taken before the list is released, because destroying a window that has the focus takes the
    // focus from it.
    const HWND focus = ::GetFocus();
    const BOOL focusInList = focus && (focus == host->GetSafeHwnd() || ::IsChild(host->GetSafeHwnd(), focus));
    GetCachedStyle();
    if (!IsReadOnly()) {
        // The ticks live in the list box, so they must be read before ReleaseDropDown. A read-only
        // cell closes without taking them.
        ApplyListSelection(host->GetListBox());
    }
    ReleaseDropDown(host);
    SetIgnoreFocusChange(FALSE);
    ReportModified();
    CWnd* grid = GetGridWnd();
    const HWND now = ::GetFocus();
    // The focus returns only if it was in the list, is on the grid or is nowhere; if the user went
    // to another window it stays there.
    if (grid && (now == grid->GetSafeHwnd() || focusInList || !now)) {
        // The edit window passes the focus straight on to the grid.
        SetFocus();
    }
    m_pGrid->SetFocusChangeInProgress(FALSE);
    SetModified(FALSE);
    m_bActive = FALSE;
    RedrawCell();
    return 0;
}

// Moving the selection changes no tick. Answering here keeps the message from the base class.
LRESULT CGXCheckListComboBox::OnListSelectionMoved(WPARAM, LPARAM) {
    return 0;
}

LRESULT CGXCheckListComboBox::OnCheckListLostFocus(WPARAM, LPARAM) {
    CWnd* grid = GetGridWnd();
    const HWND focus = ::GetFocus();
    if (!grid || !m_pDropDownHost) {
        return 0;
    }
    const HWND gridHwnd = grid->GetSafeHwnd();
    if (focus != gridHwnd && !::IsChild(gridHwnd, focus)) {
        SendMessage(kComboClose, 0, 0);
    }
    return 0;
}

// The edit window is never shown: it has no use for the focus, nor for the edit cell's style updates.
void CGXCheckListComboBox::OnSetFocus(CWnd*) {
    if (IsDroppedDown()) {
        SendMessage(kComboClose, 0, 1);
    }
    Default();
    if (CWnd* grid = GetGridWnd()) {
        grid->SetFocus();
    }
}
