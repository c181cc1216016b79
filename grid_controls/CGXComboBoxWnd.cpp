// The combobox-window cell as a cell control: the window, binding a cell, the value in text and index modes,
// the conversions between values and display texts, and storing.
#include "grid_controls/CGXComboBoxWnd.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/WindowApi.h"
#include "platform/gdi/SystemColors.h"

IMPLEMENT_DYNAMIC(CGXComboBoxWnd, CComboBox)

const ControlTypeRecord CGXComboBoxWnd::kTypeRecord = {"CGXComboBoxWnd", &CGXStatic::kTypeRecord};

CGXComboBoxWnd::CGXComboBoxWnd(CGXGridCore* grid)
    : CGXStatic(grid), m_nFrameMargin(GridLibraryState::Instance().isWindows4OrLater ? 3 : 2),
      m_rgbSelectionText(::GetSysColor(COLOR_HIGHLIGHTTEXT)) {
    m_bRefreshOnSetCurrentCell = TRUE; // the current cell makes room for its button
}

// The edit field is unsubclassed while its window still exists, because DestroyWindow takes the
// child windows down with the combobox.
CGXComboBoxWnd::~CGXComboBoxWnd() {
    if (m_pEditPart && m_pEditPart->GetSafeHwnd()) {
        m_pEditPart->UnsubclassWindow();
    }
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

// Returns FALSE when the grid has no window yet. The button, id and style are kept even then, so
// that InitCell can call this again later; the test on m_pButton keeps a second call from adding
// another button.
BOOL CGXComboBoxWnd::CreateControl(DWORD style, UINT id) {
    if (!m_pButton) {
        m_pButton = new CGXComboBoxWndButton(this, &m_bButtonOnEveryCell);
        AddChild(m_pButton);
    }
    CWnd* grid = GetGridWnd();
    m_nID = id;
    m_dwCreateStyle = style;
    if (!grid || !CWnd::Create(u"GXCOMBOBOX", nullptr, style, CRect(), grid, id)) {
        return FALSE;
    }
    // The combobox's first child window is taken as its edit field; without one m_pEditPart stays
    // empty, so users of it must test it.
    if (HWND edit = ::GetWindow(m_hWnd, GW_CHILD)) {
        m_pEditPart = std::make_unique<CGXComboEditPart>(this);
        m_pEditPart->SubclassWindow(edit);
    }
    m_bText = !IsOwnerDrawn();
    return TRUE;
}

// ---- Binding and activation

void CGXComboBoxWnd::SetActive(BOOL active) {
    // Only the step from inactive to active drops the cached style and fetches it again, with
    // m_bActive already set. A repeated TRUE leaves the style alone, and a control without a
    // window can't become active.
    if (active && !m_bActive && GetSafeHwnd()) {
        m_bActive = TRUE;
        FreeStyle(TRUE);
        GetCachedStyle();
    } else {
        m_bActive = active && GetSafeHwnd();
    }
}

void CGXComboBoxWnd::FillFromChoices(const CGXStyle& style) {
    // Emptied before the test, so a cell without choices doesn't keep the entries of the cell
    // bound before it.
    ResetContent();
    if (!style.GetIncludeChoicesList()) {
        return;
    }
    CString rest = style.GetChoicesList();
    CString line;
    while (!rest.IsEmpty()) {
        SplitFirstLine(rest, line);
        AddString(line);
    }
}

// Binds the control to a cell and loads the cell's value, dropping the state of the former cell.
// StoreValue also uses it to put a read-only cell back.
void CGXComboBoxWnd::InitCell(ROWCOL row, ROWCOL col) {
    m_nTextHeight = 0;
    // A control made before its grid had a window gets its own now.
    if (!GetSafeHwnd() && m_pButton) {
        CreateControl(m_dwCreateStyle, m_nID);
    }
    CGXControl::InitCell(row, col);
    m_bDropPending = FALSE;
    m_nSavedSelStart = 0;
    m_nSavedSelEnd = -1;
    if (GetSafeHwnd()) {
        SetEditSel(0, -1);
    }
    SetActive(FALSE);
    const CGXStyle& style = GetCachedStyle();
    if (GetSafeHwnd()) {
        // The list must be filled before the value is set, since SetCellValue looks the value up
        // among the entries.
        if (m_bFillWithChoiceList) {
            FillFromChoices(style);
        }
        SetCellValue(style.GetValue());
    }
    CGXGridParam* param = m_pGrid->GetParam();
    if (param && (param->m_wActivateCell & 0x4) && AskStartEdit()) {
        SetActive(TRUE);
    }
    // Loading a value is not an edit. The flag is cleared after it, and StoreValue writes nothing
    // until it is raised again.
    SetModified(FALSE);
    if (!m_bActive && m_pButton) {
        m_pButton->Refresh();
    }
}

// TRUE also means that there was nothing to store. A read-only cell is bound afresh, which drops
// the edit and clears the modified flag, so it leaves at the test below without writing.
BOOL CGXComboBoxWnd::StoreValue() {
    if (IsReadOnly()) {
        InitCell(m_nRow, m_nCol);
        SetModified(FALSE);
        RedrawCell();
    }
    CString text;
    if (!m_pStyle || !m_bModified || !GetCellValue(text)) {
        return TRUE;
    }
    // The text was read above, before the control leaves the active state and the grid takes the
    // new value.
    SetActive(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 1);
}

// ---- Texts and values

CString CGXComboBoxWnd::ComboText() {
    CString text;
    if (!GetSafeHwnd()) {
        return text;
    }
    if (!IsDropDownList()) {
        GetWindowText(text);
        if (!text.IsEmpty()) {
            return text;
        }
    }
    const int selected = GetCurSel();
    if (selected != CB_ERR) {
        GetLBText(selected, text);
    }
    return text;
}

void CGXComboBoxWnd::GetEditText(CString& text) {
    text.Empty();
    if (m_bBound) {
        text = ComboText();
    }
}

// Activation comes before the check, so CheckTypedText works with the freshly fetched style. A
// refused text leaves the window's text and the modified flag alone, but the cell stays active.
void CGXComboBoxWnd::SetEditText(const CString& text) {
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    if (!m_bActive) {
        SetActive(TRUE);
    }
    if (!CheckTypedText(text)) {
        return;
    }
    if (IsDropDownList()) {
        // A drop-down list has no field for free text, so an entry beginning with the text is
        // selected instead.
        SelectString(-1, text);
    } else {
        SetWindowText(text);
    }
    SetModified(TRUE);
    ReportModified();
}

BOOL CGXComboBoxWnd::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    if (!IsIndexMode()) {
        text = ComboText();
        return TRUE;
    }
    text.Empty();
    const int selected = GetSafeHwnd() ? GetCurSel() : CB_ERR;
    if (selected != CB_ERR) {
        // With base 1 the third entry (index 2) gives "3". No selection gives an empty value and
        // still TRUE.
        text.Format(u"%d", selected + m_nIndexValue);
    }
    return TRUE;
}

// The reverse of GetCellValue: with base 1, "3" selects index 2, while "0" gives -1 and is out of
// range. Text that names no entry, or is empty, is written as it stands into the field of a
// CBS_DROPDOWN combobox.
void CGXComboBoxWnd::SetCellValue(const CString& text) {
    if (!GetSafeHwnd()) {
        return;
    }
    if (!text.IsEmpty()) {
        if (!IsIndexMode()) {
            if (SelectString(-1, text) != CB_ERR) {
                return;
            }
        } else {
            const int index = CellValueNumber(text) - m_nIndexValue;
            if (index >= 0 && index < GetCount()) {
                SetCurSel(index);
                return;
            }
        }
    }
    if ((GetStyle() & 3) == CBS_DROPDOWN) {
        SetWindowText(text);
        SetEditSel(0, -1);
    }
}

// Turns a stored index into the choice it names: with base 1 and the choices Red, Green, Blue, the
// value "2" becomes index 1 and shows Green. In the other modes the value goes to the base class
// unchanged.
BOOL CGXComboBoxWnd::ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value,
                                        const CGXStyle& style) {
    if (!IsIndexMode() || !m_bDispChoice || !m_bFillWithChoiceList || !style.GetIncludeChoicesList()) {
        return CGXStatic::ValueToDisplayText(out, row, col, value, style);
    }
    if (!value && !style.GetIncludeValue()) {
        out.Empty();
        return FALSE;
    }
    int index = static_cast<short>(CellValueNumber(value ? CString(value) : style.GetValue()));
    // -1 is kept out of the base shift: with base 1 it stays -1 and doesn't become -2.
    if (index != -1) {
        index -= m_nIndexValue;
    }
    CString choice;
    GetChoiceEntry(choice, style.GetChoicesList(), index);
    return CGXStatic::ValueToDisplayText(out, row, col, choice, style);
}

// Only a cell that shows the choice an index names has a display text other than its value: a text-mode
// cell shows its value's text and an index-mode cell without the choice its number.
BOOL CGXComboBoxWnd::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (!m_bFillWithChoiceList || !IsIndexMode() || !m_bDispChoice || !style.GetIncludeChoicesList()) {
        return TRUE;
    }
    CString entry;
    // The way back from ValueToDisplayText: a match at index 1 with base 1 gives "2". Text that
    // matches no choice becomes an empty value, and the result is still TRUE.
    const int index = FindChoiceEntry(entry, text, style.GetChoicesList(), FALSE);
    if (index < 0) {
        text.Empty();
    } else {
        text.Format(u"%d", index + m_nIndexValue);
    }
    return TRUE;
}

// Typed text is held to the choices only where the cell shows the choice for an index, because
// other text would have no index to store. Empty text passes, so the cell can be cleared; with no
// choices at all, any other text is refused.
BOOL CGXComboBoxWnd::CheckTypedText(const CString& text) {
    if (text.IsEmpty() || !m_bFillWithChoiceList || !IsIndexMode() || !m_bDispChoice) {
        return TRUE;
    }
    const CGXStyle& style = GetCachedStyle();
    if (!style.GetIncludeChoicesList() || style.GetChoicesList().IsEmpty()) {
        return FALSE;
    }
    CString entry;
    return FindChoiceEntry(entry, text, style.GetChoicesList(), FALSE) >= 0;
}
