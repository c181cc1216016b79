// The tabbed combobox-window cell: its window and edit field, the list filled in columns, the key stored and
// the text shown, the owner-drawn lines, and its notifications and keys.
#include "grid_controls/CGXTabbedComboBoxWnd.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "grid_controls/GridComboSupport.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/base/WideRuntime.h"
#include "platform/controls/ControlConstants.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

// Runs a Windows combobox over the grid's current cell, showing one column of a TAB-separated
// choice line while the cell stores another, the key. InitCell reads the column settings, fills
// the list and selects the line whose key is the cell's value; GetCellValue goes the other way,
// from the shown text to the key. The list's lines have the text column in front, so their column
// 0 is what the user sees, whereas searches in the raw choices use the configured indexes. The
// conversions between key and text work from a style alone and need no window.
IMPLEMENT_DYNAMIC(CGXTabbedComboBoxWnd, CGXComboBoxWnd)

const ControlTypeRecord CGXTabbedComboBoxWnd::kTypeRecord = {"CGXTabbedComboBoxWnd", &CGXComboBoxWnd::kTypeRecord};

BEGIN_MESSAGE_MAP(CGXTabbedCBEditWnd, CGXComboEditPart)
ON_WM_CHAR()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CGXTabbedComboBoxWnd, CGXComboBoxWnd)
ON_WM_SHOWWINDOW()
ON_WM_SYSCHAR()
END_MESSAGE_MAP()

namespace {

constexpr WORD kTabbedWndCheckBoxEditor = 52523;
// A line set into the edit field is cut at its first TAB within this many characters.
constexpr int kTabbedWndSetTextScan = 255;

// The choices in the list's order: sorted by the sort column when there is one.
CString TabbedWndSortedChoices(const CGXStyle& style, const TabbedChoiceSettings& settings) {
    // Sorting works on a copy, so the style keeps its own order. FillList and SetCellValue both
    // get their lines here; if only one of them sorted, the index found for a key would select the
    // wrong line.
    CString choices = style.GetChoicesList();
    if (settings.sortColumn >= 0) {
        SortChoiceLines(choices, settings.sortColumn, settings.titles);
    }
    return choices;
}

} // namespace

// ---- The edit field

CGXTabbedCBEditWnd::CGXTabbedCBEditWnd(CGXTabbedComboBoxWnd* combo) : CGXComboEditPart(combo), m_pTabbed(combo) {}

LRESULT CGXTabbedCBEditWnd::DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) {
    // Text set into the field, such as a whole list line, is reduced to its first column here:
    // "Berlin" TAB "10" becomes "Berlin". The scan reads at most index 255, so a TAB further on
    // leaves the text uncut. The shortened copy only has to live until the base call returns.
    if (message == WM_SETTEXT && lParam) {
        const auto* text = reinterpret_cast<LPCTSTR>(lParam);
        int length = 0;
        while (length < kTabbedWndSetTextScan && text[length] && text[length] != u'\t') {
            ++length;
        }
        if (text[length] == u'\t') {
            const CString first(text, length);
            return CGXComboEditPart::DefWindowProcW(message, wParam, reinterpret_cast<LPARAM>(first.GetString()));
        }
    }
    return CGXComboEditPart::DefWindowProcW(message, wParam, lParam);
}

void CGXTabbedCBEditWnd::OnChar(UINT character, UINT, UINT) {
    if (m_pTabbed->IsReadOnly()) {
        return;
    }
    // Text and selection are saved before Default() lets the edit control insert the character,
    // since both are needed to undo it. Default() works on the message being handled, which is why
    // the parameters are unused.
    CString before;
    GetWindowText(before);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    Default();
    // Backspace and other control characters have done their work by now. Going on would complete
    // the text again and undo the deletion.
    if (character < 32) {
        return;
    }
    CString typed;
    GetWindowText(typed);
    // FindString looks for a line beginning with the text, ignoring case. With "Berlin" as the
    // only line, "Be" becomes "Berlin" with "rlin" selected, while "Bx" finds nothing and the
    // former text returns.
    const int found = m_pTabbed->FindString(-1, typed);
    if (found == CB_ERR) {
        // No line begins so: the character is refused.
        SetWindowText(before);
        // Setting the text loses the selection, so it is put back afterwards.
        SetSel(start, end);
    } else {
        CString line;
        m_pTabbed->GetLBText(found, line);
        SetWindowText(TabListColumn(line, 0));
        SetSel(typed.GetLength(), -1);
    }
    SendMessage(EM_SCROLLCARET);
}

// ---- Creation

CGXTabbedComboBoxWnd::CGXTabbedComboBoxWnd(CGXGridCore* grid)
    : CGXComboBoxWnd(grid), m_pHeader(std::make_unique<CGXTabbedLBoxHeader>()) {
    m_bDropDownOnClick = FALSE;
}

CGXTabbedComboBoxWnd::~CGXTabbedComboBoxWnd() {
    // The header's window is destroyed here, while its object still exists; the unique_ptr deletes
    // the object only after this body.
    if (m_pHeader && m_pHeader->GetSafeHwnd()) {
        m_pHeader->DestroyWindow();
    }
}

void CGXTabbedComboBoxWnd::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    // The attribute ids are those of CGXTabbedComboBox, so both kinds of cell take their columns,
    // titles and sorting from the same settings. Only the two on/off attributes get a style with
    // an editor of their own.
    CGXStyle flag;
    flag.SetControlId(kTabbedWndCheckBoxEditor).SetHorizontalAlignment(kTextCenter).SetVerticalAlignment(kTextVCenter);
    stylesMap->RegisterUserAttribute(CGXTabbedComboBox::kKeyColumnAttribute, nullptr);
    stylesMap->RegisterUserAttribute(CGXTabbedComboBox::kTextColumnAttribute, nullptr);
    stylesMap->RegisterUserAttribute(CGXTabbedComboBox::kShowAllAttribute, &flag);
    stylesMap->RegisterUserAttribute(CGXTabbedComboBox::kTitlesAttribute, &flag);
    stylesMap->RegisterUserAttribute(CGXTabbedComboBox::kSortAttribute, nullptr);
}

BOOL CGXTabbedComboBoxWnd::CreateControl(DWORD style, UINT id) {
    // The button is made once and outlives a lost window. Id and style are kept because InitCell
    // calls this again with them when the window is gone; it takes an existing button as the sign
    // that the control was created before.
    if (!m_pButton) {
        m_pButton = new CGXComboBoxWndButton(this, &m_bButtonOnEveryCell);
        AddChild(m_pButton);
    }
    CWnd* grid = GetGridWnd();
    m_nID = id;
    m_dwCreateStyle = style;
    if (!grid || !CWnd::Create(u"GXCOMBOBOX", nullptr, style | kTabbedComboStyle, CRect(), grid, id)) {
        return FALSE;
    }
    // A combobox of the pure drop-down list kind has no edit child, so m_pEditPart may stay null
    // and its users have to test it.
    if (HWND edit = ::GetWindow(m_hWnd, GW_CHILD)) {
        m_pEditPart = std::make_unique<CGXTabbedCBEditWnd>(this);
        m_pEditPart->SubclassWindow(edit);
        m_nEditLeftMargin = LOWORD(::SendMessageW(edit, EM_GETMARGINS, 0, 0));
    }
    m_bText = TRUE;
    return TRUE;
}

// ---- Binding and the list

void CGXTabbedComboBoxWnd::FillList(const CGXStyle& style) {
    // Everything derived from an earlier cell is cleared before the early return, so a cell
    // without choices is left with no lines, columns or title.
    int measured[kTabListMaxColumns];
    std::fill(std::begin(measured), std::end(measured), -1);
    m_nColumnCount = 0;
    m_positions.clear();
    m_nTotalWidth = 0;
    ResetContent();
    m_pHeader->SetTitle(CString());
    if (!m_bFillWithChoiceList || style.GetChoicesList().IsEmpty()) {
        return;
    }
    // The lines are measured in the cell's font (the window gets it only when the cell is drawn).
    CacheTextHeight(style);
    CClientDC dc(GetGridWnd());
    CFont* oldFont = m_pGrid->LoadFont(&dc, &style, nullptr);
    BOOL first = TRUE;
    for (const CString& line : TabListLines(TabbedWndSortedChoices(style, m_settings))) {
        MeasureTabColumns(&dc, line, kTabListMaxColumns, measured);
        if (first && m_settings.titles) {
            m_pHeader->SetTitle(TabListLine(line, m_settings.textColumn));
        } else {
            // The raw line is held in m_strAdding while AddString runs, because Windows may ask
            // for the line's height before GetLBText can deliver it. MeasureItem takes the text
            // from there, and the member is emptied after the loop so that later requests read the
            // list again.
            m_strAdding = line;
            AddString(TabListLine(line, m_settings.textColumn));
        }
        first = FALSE;
    }
    m_strAdding.Empty();
    // The cell's font must be out of the device context before dc releases it at the end of the
    // method.
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
    const TabListLayout layout = LayoutTabColumns(measured, m_settings.widths, m_settings.showAll,
                                                  m_settings.textColumn);
    m_nColumnCount = layout.columnCount;
    m_positions = layout.positions;
    m_nTotalWidth = layout.totalWidth;
}

void CGXTabbedComboBoxWnd::ApplyReadOnly(BOOL readOnly) {
    if (!GetSafeHwnd()) {
        return;
    }
    // Without an edit field the whole window has to be disabled to stop changes. With one, the
    // window stays enabled and only the field is made read-only, so its text can still be selected
    // and copied.
    if (IsDropDownList()) {
        EnableWindow(!readOnly);
        return;
    }
    EnableWindow(TRUE);
    if (m_pEditPart && m_pEditPart->GetSafeHwnd()) {
        m_pEditPart->SetReadOnly(readOnly);
    }
}

void CGXTabbedComboBoxWnd::InitCell(ROWCOL row, ROWCOL col) {
    // The order matters: read-only is lifted while the cell is loaded and applied again at the
    // end, and the settings are read before FillList and SetCellValue use them. A window that has
    // gone is created again first.
    m_nTextHeight = 0;
    if (!GetSafeHwnd() && m_pButton) {
        CreateControl(m_dwCreateStyle, m_nID);
    }
    // CGXControl's version is called directly; the steps CGXComboBoxWnd would add are replaced by
    // those below.
    CGXControl::InitCell(row, col);
    m_bDropPending = FALSE;
    m_nSavedSelStart = 0;
    // 0 to -1 is the edit control's way of saying the whole text.
    m_nSavedSelEnd = -1;
    ApplyReadOnly(FALSE);
    if (GetSafeHwnd()) {
        SetEditSel(0, -1);
    }
    SetActive(FALSE);
    const CGXStyle& style = GetCachedStyle();
    m_settings = TabbedChoiceSettings::Read(style);
    // The shared id is dropped because this window refills its own list for each cell it is bound
    // to.
    m_settings.uniqueId = 0;
    if (GetSafeHwnd()) {
        FillList(style);
        SetCellValue(style.GetValue());
    }
    // Cleared only after the value is loaded, so that filling and selecting do not count as an
    // edit by the user.
    SetModified(FALSE);
    CGXGridParam* param = m_pGrid->GetParam();
    if (param && (param->m_wActivateCell & 0x4) && AskStartEdit()) {
        SetActive(TRUE);
    }
    ApplyReadOnly(m_pGrid->IsReadOnly() || style.GetReadOnly());
    if (!m_bActive && m_pButton) {
        m_pButton->Refresh();
    }
}

// ---- Values

void CGXTabbedComboBoxWnd::SetCellValue(const CString& text) {
    if (!GetSafeHwnd() || !m_bBound) {
        return;
    }
    // The text passed in is the key, not the shown text. The index found is used as a list index
    // unchanged, and -1 for an unknown key clears the selection.
    const CGXStyle& style = GetCachedStyle();
    CString line;
    const int index =
        FindChoiceByColumn(text, m_settings.keyColumn, TabbedWndSortedChoices(style, m_settings), m_settings.titles,
                           line, TRUE);
    SetCurSel(index);
}

void CGXTabbedComboBoxWnd::GetEditText(CString& text) {
    text.Empty();
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    // With an edit field the typed text counts, even if no line has been selected. A drop-down
    // list has only its selection, and without one the text stays empty.
    if (!IsDropDownList()) {
        GetWindowText(text);
        return;
    }
    const int selected = GetCurSel();
    if (selected != CB_ERR) {
        CString line;
        GetLBText(selected, line);
        text = TabListColumn(line, 0);
    }
}

BOOL CGXTabbedComboBoxWnd::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    CString shown;
    GetEditText(shown);
    // An empty field is a valid empty value. Text that begins no line gives FALSE, which
    // ValidateValue turns into a refusal.
    if (shown.IsEmpty()) {
        text.Empty();
        return TRUE;
    }
    const int found = FindString(-1, shown);
    if (found == CB_ERR) {
        return FALSE;
    }
    // With key column 0 and text column 1, the choice "10" TAB "Berlin" is listed with "Berlin" in
    // front, so the key "10" is found at index 0 + 1 = 1. With text column 0 nothing is put in
    // front and the key index holds as it is.
    CString line;
    GetLBText(found, line);
    // The list's line carries the text column in front when it is not the first.
    text = TabListColumn(line, m_settings.keyColumn + (m_settings.textColumn > 0 ? 1 : 0));
    return TRUE;
}

BOOL CGXTabbedComboBoxWnd::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value,
                                              const CGXStyle& style) {
    // The settings come from the style passed in and not from m_settings, which belongs to the
    // bound cell. A null value means the style's own value. The unsorted choices will do, since
    // the line is wanted and not its index.
    out.Empty();
    if (!style.GetIncludeChoicesList() || (!value && !style.GetIncludeValue())) {
        return FALSE;
    }
    const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
    CString line;
    if (FindChoiceByColumn(value ? CString(value) : style.GetValue(), settings.keyColumn, style.GetChoicesList(),
                           settings.titles, line, TRUE) < 0) {
        return FALSE;
    }
    out = TabListColumn(line, settings.textColumn);
    return TRUE;
}

BOOL CGXTabbedComboBoxWnd::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    // The reverse of ValueToDisplayText: text is replaced by its key. Empty text passes as it is,
    // and text that matches no choice is left unchanged with FALSE returned.
    if (text.IsEmpty()) {
        return TRUE;
    }
    const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
    CString line;
    if (FindChoiceByColumn(text, settings.textColumn, style.GetChoicesList(), settings.titles, line, TRUE) < 0) {
        return FALSE;
    }
    text = TabListColumn(line, settings.keyColumn);
    return TRUE;
}

BOOL CGXTabbedComboBoxWnd::CheckTypedText(const CString& text) {
    // Typing may be unfinished, so the looser search is used, unlike the conversions above.
    // Without a choice list any text will do.
    if (text.IsEmpty() || !m_bFillWithChoiceList) {
        return TRUE;
    }
    CString line;
    return FindChoiceByColumn(text, m_settings.textColumn, GetCachedStyle().GetChoicesList(), m_settings.titles, line,
                              FALSE) >= 0;
}

BOOL CGXTabbedComboBoxWnd::ValidateValue() {
    CString value;
    // Only an active, changed cell is tested: its text must lead to a line before the base class
    // makes its own checks.
    if (m_bActive && m_bModified && !GetCellValue(value)) {
        return FALSE;
    }
    return CGXComboBoxWnd::ValidateValue();
}

BOOL CGXTabbedComboBoxWnd::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                                      const CGXStyle* cellStyle) {
    // Read before the base call, which may change the flag. It tells whether the value being
    // stored is the user's own edit.
    const BOOL modified = m_bModified;
    const BOOL stored = CGXComboBoxWnd::StoreStyle(row, col, style, mode, kind, cellStyle);
    if (!stored || !style || (mode != kMergeOverride && mode != kMergeFill) || !m_pGrid->IsCurrentCell(row, col)) {
        return stored;
    }
    // New choices, another control type or a value from elsewhere make the loaded list or text out
    // of date, so the current cell is loaded again. Storing the user's own edit does not reset it
    // on account of the value.
    BOOL reset = style->GetIncludeChoicesList() || style->GetIncludeControlId() ||
                 (style->GetIncludeValue() && !modified);
    // The loop relies on the attribute ids being consecutive from the key column to the sort
    // column; an attribute outside that range would not reload the cell.
    for (WORD id = CGXTabbedComboBox::kKeyColumnAttribute; id <= CGXTabbedComboBox::kSortAttribute; ++id) {
        reset = reset || style->HasUserAttribute(id);
    }
    if (reset) {
        ResetCell();
    }
    return stored;
}

CSize CGXTabbedComboBoxWnd::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle* standard,
                                         BOOL, int) {
    if (!m_bFillWithChoiceList) {
        return CSize(0, 0);
    }
    CFont* oldFont = SelectCellFont(dc, style, standard);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    // The starting size is one text line and no width: with a height of 16 and no external leading
    // it is 17. Only the text column is measured, as the closed cell shows no other.
    CSize size(0, metrics.tmExternalLeading + metrics.tmHeight + 1);
    const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
    size = MeasureTabTextColumn(dc, TabListLines(style.GetChoicesList()), settings.titles, settings.textColumn, size);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    return m_pGrid->AddBorders(size.cx, size.cy, style);
}

// ---- The owner-drawn lines

void CGXTabbedComboBoxWnd::DrawItem(LPDRAWITEMSTRUCT draw) {
    // No line is concerned, for instance when nothing is selected, so there is nothing to paint.
    if (draw->itemID == static_cast<UINT>(-1)) {
        return;
    }
    const BOOL selected = (draw->itemState & ODS_SELECTED) != 0;
    const COLORREF background = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : m_rgbCellBackground;
    const COLORREF text = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_rgbCellText;
    CDC* dc = CDC::FromHandle(draw->hDC);
    if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        CString line;
        if (static_cast<int>(draw->itemID) < GetCount()) {
            GetLBText(static_cast<int>(draw->itemID), line);
        }
        if (!line.IsEmpty()) {
            // Windows also sends the closed selection field here, marked ODS_COMBOBOXEDIT. It gets
            // only the first column, even when the dropped list shows all of them.
            const BOOL field = (draw->itemState & ODS_COMBOBOXEDIT) != 0;
            const BOOL firstOnly = !m_settings.showAll || field;
            // The selection field's text a pixel in, as the window's edit field has it, and past the grid
            // line the window covers.
            CRect area(draw->rcItem);
            if (field) {
                // With one pixel of grid line covered the indent is 2. The strip is filled
                // separately because DrawTabLine is given only the narrowed area, and old pixels
                // would otherwise remain at the left.
                const int indent = 1 + m_nLeftLineCovered;
                dc->FillSolidRect(area.left, area.top, indent, area.Height(), background);
                area.left += indent;
            }
            DrawTabLine(dc, area, line, firstOnly, m_settings.textColumn, m_nColumnCount, m_positions,
                        m_rgbSeparator, background, text);
        }
    }
    if (draw->itemAction & ODA_FOCUS) {
        dc->DrawFocusRect(&draw->rcItem);
    }
}

void CGXTabbedComboBoxWnd::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    // Id -1 asks for the height of the selection field, which keeps the value Windows proposes.
    if (measure->itemID == static_cast<UINT>(-1)) {
        return;
    }
    CString text;
    // A line being added is turned into its listed form first, so it is measured with the same
    // columns that will be drawn. The result is kept at 1 or more.
    if (!m_strAdding.IsEmpty()) {
        text = TabListLine(m_strAdding, m_settings.textColumn);
    } else if (GetSafeHwnd() && static_cast<int>(measure->itemID) < GetCount()) {
        GetLBText(static_cast<int>(measure->itemID), text);
    }
    // The cell's text height is the line height once it is known.
    int height = m_nTextHeight > 0 ? m_nTextHeight : static_cast<int>(measure->itemHeight);
    if (!text.IsEmpty()) {
        MeasureTabLineHeight(text, height, !m_settings.showAll, m_settings.textColumn > 0, m_nColumnCount);
    }
    measure->itemHeight = static_cast<UINT>(std::max(1, height));
}

// ---- Notifications and keys

BOOL CGXTabbedComboBoxWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only notifications from this window count, and only while the cell is active. The list
    // rectangle is forgotten on opening as well as closing, so that one from an earlier drop-down
    // is not used again; the base class still gets the message.
    if (m_bActive && GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_hWnd) {
        const UINT code = HIWORD(wParam);
        if (code == CBN_DROPDOWN || code == CBN_CLOSEUP) {
            m_listRect.SetRectEmpty();
        }
        if (code == CBN_CLOSEUP && m_pHeader->GetSafeHwnd() && m_pHeader->IsWindowVisible()) {
            m_pHeader->ShowWindow(SW_HIDE);
        }
    }
    return CGXComboBoxWnd::OnCommand(wParam, lParam);
}

BOOL CGXTabbedComboBoxWnd::ProcessKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_bBound) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    }
    // Keys pressed with Ctrl go to the grid and are reported as handled, so they never reach the
    // base class.
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
        return TRUE;
    }
    if (key != VK_ESCAPE) {
        return CGXComboBoxWnd::ProcessKeyDown(key, repeat, flags);
    }
    // Escape closes the list before InitCell empties and refills it. If AskCancelEdit refuses, the
    // edit stays as it is, but the key still counts as handled.
    if (GetDroppedState()) {
        ShowDropDown(FALSE);
    }
    if (AskCancelEdit()) {
        InitCell(m_nRow, m_nCol);
        RedrawCell();
        ReportEditCancelled();
        // The focus goes back to the grid with the change marked as in progress, and the mark must
        // be cleared again right after.
        m_pGrid->SetFocusChangeInProgress(TRUE);
        if (CWnd* grid = GetGridWnd()) {
            grid->SetFocus();
        }
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    return TRUE;
}

void CGXTabbedComboBoxWnd::OnShowWindow(BOOL show, UINT) {
    Default();
    // The header is a window of its own, so hiding the combobox does not take it along.
    if (!show && m_pHeader->GetSafeHwnd() && m_pHeader->IsWindowVisible()) {
        m_pHeader->ShowWindow(SW_HIDE);
    }
}

void CGXTabbedComboBoxWnd::OnSysChar(UINT, UINT, UINT) {
    // Goes straight to the window's default processing, past any handler in the base classes.
    Default();
}

void CGXTabbedComboBoxWnd::Hide() {
    // The header goes first, then the remembered placement is dropped, so that it does not outlast
    // the hidden window.
    if (m_pHeader->GetSafeHwnd() && m_pHeader->IsWindowVisible()) {
        m_pHeader->ShowWindow(SW_HIDE);
    }
    m_placedRect.SetRectEmpty();
    CGXComboBoxWnd::Hide();
}
