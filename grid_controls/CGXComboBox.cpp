// The grid-drawn combobox as a cell control: the choice conversions, the button's column and place, sizes,
// drawing, typing and the button.
#include "grid_controls/CGXComboBox.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXComboBox, CGXEditControl)

const ControlTypeRecord CGXComboBox::kTypeRecord = {"CGXComboBox", &CGXEditControl::kTypeRecord};

// The button gets the address of m_bButtonOnEveryCell, not its value, so it can follow later
// changes of the setting.
CGXComboBox::CGXComboBox(CGXGridCore* grid, UINT id, UINT listId, UINT choiceFlags)
    : CGXEditControl(grid, id), m_nChoiceFlags(choiceFlags),
      m_pButton(new CGXComboBoxButton(this, &m_bButtonOnEveryCell)), m_nListId(listId) {
    AddChild(m_pButton);
}

CGXComboBox::~CGXComboBox() {
    if (m_pDropDownHost) {
        SetIgnoreFocusChange(TRUE);
        CGXGridCombo* host = m_pDropDownHost;
        // Cleared before the release, so that anything the closing windows set off already finds
        // no open list.
        m_pDropDownHost = nullptr;
        ReleaseDropDown(host);
        SetIgnoreFocusChange(FALSE);
    }
}

// ---- Binding and activation

void CGXComboBox::SetActive(BOOL active) {
    if (!active && IsDroppedDown() && GetSafeHwnd()) {
        PostMessage(kComboClose, 0, 0);
    }
    CGXEditControl::SetActive(active);
}

void CGXComboBox::InitCell(ROWCOL row, ROWCOL col) {
    CGXEditControl::InitCell(row, col);
    m_pButton->Refresh();
}

void CGXComboBox::ResetCell() {
    ShowDropDown(FALSE);
    CGXEditControl::ResetCell();
}

BOOL CGXComboBox::MouseActivate(CWnd*, UINT, UINT, int& result) {
    return CloseDropDown(result);
}

BOOL CGXComboBox::CloseDropDown(int& result) {
    if (!IsDroppedDown() || !GetSafeHwnd()) {
        return FALSE;
    }
    // Sent, not posted, so the closing message has been handled by the time the caller gets TRUE
    // and eats the click.
    SendMessage(kComboClose, 0, 1);
    result = 2;
    return TRUE;
}

// ---- Geometry

BOOL CGXComboBox::ReservesButtonColumn(ROWCOL row, ROWCOL col) {
    // With both settings off each cell keeps the column. GetInnerRect takes 15 off by this answer
    // and PlaceChildren adds it back by the same one, so the two must agree.
    return m_bButtonOnEveryCell || !m_bButtonOnlyOnCurrentCell || m_pGrid->IsCurrentCell(row, col);
}

CRect CGXComboBox::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect rect = CGXEditControl::GetInnerRect(row, col, cellRect, style);
    if (ReservesButtonColumn(row, col)) {
        rect.right -= kButtonColumn;
    }
    return rect;
}

CSize CGXComboBox::AddBorderSize(int width, int height, const CGXStyle& style) {
    // The column is added whatever ReservesButtonColumn would say, so a cell's size does not
    // change as it becomes current.
    return CGXEditControl::AddBorderSize(width + kButtonColumn, height, style);
}

CSize CGXComboBox::CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                                BOOL heightForWidth, int extra) {
    const CSize edit = CGXEditControl::CalcCellSize(dc, row, col, style, standard, heightForWidth, extra);
    CFont* oldFont = SelectCellFont(dc, style, standard);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    CSize own(0, metrics.tmHeight + metrics.tmExternalLeading + 1);
    if (!heightForWidth && m_bChoiceListMode && style.GetIncludeChoicesList()) {
        CString rest = style.GetChoicesList();
        CString line;
        while (!rest.IsEmpty()) {
            SplitFirstLine(rest, line);
            own.cx = std::max<LONG>(own.cx, dc->GetTextExtent(line).cx);
        }
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    own = AddBorderSize(own.cx, own.cy, style);
    return CSize(std::max(edit.cx, own.cx), std::max(edit.cy, own.cy));
}

void CGXComboBox::PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) {
    // The rectangle is the text's; the button takes the column kept free at its right.
    CRect cell(rect);
    if (ReservesButtonColumn(row, col)) {
        cell.right += kButtonColumn;
    }
    // For a cell from 100 to 180 the button runs from 164 to 179, 15 wide. In a cell from 100 to
    // 110 the left edge stops at 101, so the button stays inside the cell.
    CRect button(std::max(cell.right - 16, cell.left + 1), cell.top, cell.right - 1, cell.bottom - 1);
    const CGXStyle* style = nullptr;
    if (IsBoundTo(row, col)) {
        style = &GetCachedStyle();
    } else if (m_bButtonOnEveryCell) {
        style = &m_pGrid->LookupStyleRowCol(row, col);
    }
    if (style && m_nTextHeight == 0) {
        m_nTextHeight = MeasureCellTextHeight(m_pGrid, *style);
    }
    if (m_bButtonHeightFollowsText && style) {
        // Text 14 high, margin 1 and a cell from 0 to 40 give a height of 16. Centred, the button
        // runs from 11 to 28; at the bottom, from 22 to 39; otherwise from 0 to 17. A low cell
        // caps the height, and the button then fills it.
        const int height = std::min(m_nTextHeight + 2, cell.Height() - 2 * m_nButtonMargin);
        if (style->GetVerticalAlignment() == kTextVCenter) {
            button.top += (cell.Height() - height) / 2 - m_nButtonMargin;
        } else if (style->GetVerticalAlignment() == kTextBottom) {
            button.top = cell.bottom - 2 * m_nButtonMargin - height;
        }
        button.bottom = button.top + 2 * m_nButtonMargin + height - 1;
    }
    m_pButton->SetRect(button);
}

// ---- Drawing

void CGXComboBox::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                       const CGXStyle* standardStyle) {
    if (m_bStaticDisplay && IsBoundTo(row, col) && m_bActive && !m_pGrid->IsPrinting()) {
        // A copy, because the style passed in holds the stored value, not the edited one.
        // GetCellValue returns the edit in stored form, an index for example, as a style's value
        // must be.
        CGXStyle shown(style);
        CString value;
        GetCellValue(value);
        shown.SetValue(value);
        Hide();
        CGXStatic::Draw(dc, rect, row, col, shown, standardStyle);
        return;
    }
    CGXEditControl::Draw(dc, rect, row, col, style, standardStyle);
}

// ---- Choice conversions

BOOL CGXComboBox::ChoiceValueOfText(const CString& text, const CGXStyle& style, CString& value) {
    // With choices Red, Green and Blue, the text Green gives Green under kTextFit alone, 1 under
    // kDisplay and 2 with kOneBased added. A text no choice matches becomes an empty value under
    // kDisplay. An index flag without either returns FALSE, so the typed number is stored as it
    // is.
    if (!m_bChoiceListMode || !(m_nChoiceFlags & (kTextFit | kDisplay)) || !style.GetIncludeChoicesList()) {
        return FALSE;
    }
    CString entry;
    const int index = FindChoiceEntry(entry, text, style.GetChoicesList(), FALSE);
    if (!(m_nChoiceFlags & kDisplay)) {
        value = entry;
    } else if (index < 0) {
        value.Empty();
    } else {
        value.Format(u"%d", index + ((m_nChoiceFlags & kOneBased) ? 1 : 0));
    }
    return TRUE;
}

BOOL CGXComboBox::GetCellValue(CString& text) {
    if (!CGXEditControl::GetCellValue(text)) {
        return FALSE;
    }
    CString value;
    if (ChoiceValueOfText(text, GetCachedStyle(), value)) {
        text = value;
    }
    return TRUE;
}

// Always TRUE: a text that fits no choice is not refused here but in CheckTypedText.
BOOL CGXComboBox::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    CString value;
    if (ChoiceValueOfText(text, style, value)) {
        text = value;
    }
    return TRUE;
}

BOOL CGXComboBox::ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value,
                                     const CGXStyle& style) {
    if (!m_bChoiceListMode || !(m_nChoiceFlags & kDisplay) || !style.GetIncludeChoicesList()) {
        return CGXEditControl::ValueToDisplayText(out, row, col, value, style);
    }
    const CString number = value ? CString(value) : style.GetIncludeValue() ? style.GetValue() : CString();
    if (number.IsEmpty()) {
        out.Empty();
        return FALSE;
    }
    int index = static_cast<short>(CellValueNumber(number));
    // An index of -1 is kept as it is. One-based 1 becomes entry 0, and 0 becomes -1.
    if ((m_nChoiceFlags & kOneBased) && index != -1) {
        --index;
    }
    CString choice;
    GetChoiceEntry(choice, style.GetChoicesList(), index);
    return CGXEditControl::ValueToDisplayText(out, row, col, choice, style);
}

BOOL CGXComboBox::IsChoiceText(const CString& text, const CGXStyle& style) {
    CString entry;
    return FindChoiceEntry(entry, text, style.GetChoicesList(), FALSE) >= 0;
}

BOOL CGXComboBox::CheckTypedText(const CString& text) {
    // Empty text passes, so a cell can be cleared. Where a match is required, a style without a
    // choices list refuses all other text.
    if (text.IsEmpty() || !m_bChoiceListMode || !(m_nChoiceFlags & (kTextFit | kDisplay))) {
        return TRUE;
    }
    const CGXStyle& style = GetCachedStyle();
    // IsChoiceText also accepts a prefix, so Gr passes on the way to Green.
    return style.GetIncludeChoicesList() && IsChoiceText(text, style);
}

// ---- Keys, typing and the button

BOOL CGXComboBox::CharTyped(UINT character, UINT repeat, UINT flags) {
    // A typed ( picks the choice beginning with it, such as (none), in one key.
    if (!m_bStaticDisplay || character != u'(') {
        return CGXEditControl::CharTyped(character, repeat, flags);
    }
    CString entry;
    FindChoiceEntry(entry, u"(", GetCachedStyle().GetChoicesList(), FALSE);
    SetEditText(entry);
    return TRUE;
}

BOOL CGXComboBox::SysKeyDown(UINT key, UINT, UINT) {
    CWnd* grid = GetGridWnd();
    // Only when the grid itself has the focus; the edit window handles its own Alt+Down in
    // OnSysKeyDown.
    if (key != VK_DOWN || !grid || ::GetFocus() != grid->GetSafeHwnd() || !GetSafeHwnd()) {
        return FALSE;
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    // The scroll comes before the list opens, since the list is placed by the cell's position. On
    // FALSE the cell is redrawn here, so that it shows as active.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
        RedrawCell();
    }
    m_pGrid->UpdateGridWindow();
    ShowDropDown(TRUE);
    return TRUE;
}

void CGXComboBox::ReplaceSelection(const CString& text) {
    if (!m_bActive || !GetSafeHwnd()) {
        CGXEditControl::ReplaceSelection(text);
        return;
    }
    ReplaceSel(text, FALSE);
    SetModified(TRUE);
    ReportModified();
}

void CGXComboBox::ChildClicked(CGXChild* child) {
    if (!m_bActive) {
        if (!AskStartEdit()) {
            return;
        }
        SetActive(TRUE);
        RedrawCell();
    }
    m_pGrid->UpdateGridWindow();
    ShowDropDown(!IsDroppedDown());
    CGXEditControl::ChildClicked(child);
}

void CGXComboBox::CheckGridScroll(const MSG& msg) {
    // The list is a pop-up window and would not move with the scrolled cell.
    if (msg.message == WM_HSCROLL || msg.message == WM_VSCROLL) {
        ShowDropDown(FALSE);
    }
    CGXEditControl::CheckGridScroll(msg);
}
