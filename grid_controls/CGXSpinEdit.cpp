/*
 * Steps the integer in an edit cell by two arrow buttons that sit in a column to the right of the
 * text. That column is taken off the text rectangle, added to the measured size and given to the
 * buttons, so all three must agree on kButtonWidth. A press on a bound cell first reads the limits
 * from its style into members; a click on a button then computes the next number from the window
 * text and those members and writes it back as an edit. NextValue does not look at the style, so
 * ReadBounds has to run before it.
 */
#include "grid_controls/CGXSpinEdit.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXArrowButton.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/WindowMessages.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CGXSpinEdit, CGXEditControl)

const ControlTypeRecord CGXSpinEdit::kTypeRecord = {"CGXSpinEdit", &CGXEditControl::kTypeRecord};

namespace {

constexpr WORD kSpinEditId = 52519;
constexpr WORD kCheckBox3dId = 52523;

// An attribute with an empty text counts as absent.
BOOL ReadSpinAttribute(const CGXStyle& style, WORD id, LONG& value) {
    const CString text = style.GetUserAttribute(id).GetValue();
    if (text.IsEmpty()) {
        return FALSE;
    }
    // Text that is no number reads as 0 and still counts as present, so a maximum of "none" caps
    // the cell at 0.
    value = static_cast<LONG>(std::clamp<long>(_wtol(text), INT_MIN, INT_MAX));
    return TRUE;
}

} // namespace

CGXSpinEdit::CGXSpinEdit(CGXGridCore* grid, UINT id)
    : CGXEditControl(grid, id), m_pUpButton(new CGXUpArrowButton(this)),
      m_pDownButton(new CGXDownArrowButton(this)) {
    AddChild(m_pUpButton);
    AddChild(m_pDownButton);
}

void CGXSpinEdit::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXStyle bound;
    bound.SetControlId(kSpinEditId).SetWrapText(FALSE);
    stylesMap->RegisterUserAttribute(kMinAttribute, &bound);
    stylesMap->RegisterUserAttribute(kMaxAttribute, &bound);
    stylesMap->RegisterUserAttribute(kStartAttribute, &bound);
    CGXStyle wrap;
    wrap.SetControlId(kCheckBox3dId).SetHorizontalAlignment(kTextCenter).SetVerticalAlignment(kTextVCenter);
    stylesMap->RegisterUserAttribute(kWrapAttribute, &wrap);
}

void CGXSpinEdit::InitCell(ROWCOL row, ROWCOL col) {
    CGXEditControl::InitCell(row, col);
    m_pUpButton->Refresh();
    m_pDownButton->Refresh();
    GetCachedStyle();
}

CRect CGXSpinEdit::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect rect = CGXEditControl::GetInnerRect(row, col, cellRect, style);
    rect.right -= kButtonWidth;
    return rect;
}

CSize CGXSpinEdit::AddBorderSize(int width, int height, const CGXStyle& style) {
    return CGXEditControl::AddBorderSize(width + kButtonWidth, height, style);
}

void CGXSpinEdit::PlaceChildren(ROWCOL, ROWCOL, const RECT& rect) {
    // The rectangle is the text's; the buttons fill the column kept free at its right.
    CRect cell = rect;
    cell.right += kButtonWidth;
    // For text ending at 86 the cell ends at 100 and the buttons span 85 to 99, leaving a pixel
    // free at the edge. The intersection below empties the column when the cell is too low to hold
    // it.
    CRect column(cell.right - 15, cell.top + 1, cell.right - 1, cell.bottom - 1);
    column &= cell;
    // With an odd height the lower button gets the extra pixel: 19 splits into 9 and 10.
    const int half = column.Height() / 2;
    m_pUpButton->SetRect(CRect(column.left, column.top, column.right, column.top + half));
    m_pDownButton->SetRect(CRect(column.left, column.top + half, column.right, column.bottom));
}

void CGXSpinEdit::ReadBounds(const CGXStyle& style) {
    // An absent attribute leaves the old number in its member, so a value may be used only after
    // its m_bHas flag is tested.
    m_bHasMin = ReadSpinAttribute(style, kMinAttribute, m_nMin);
    m_bHasMax = ReadSpinAttribute(style, kMaxAttribute, m_nMax);
    m_bHasStart = ReadSpinAttribute(style, kStartAttribute, m_nStart);
    LONG wrap = 0;
    m_bWrap = ReadSpinAttribute(style, kWrapAttribute, wrap) && wrap != 0;
}

BOOL CGXSpinEdit::LButtonDown(UINT flags, POINT point, UINT hitState) {
    if (m_bBound) {
        ReadBounds(GetCachedStyle());
    }
    return CGXEditControl::LButtonDown(flags, point, hitState);
}

// An empty cell with a start value takes that value without stepping. With bounds 1 to 10 and
// wrapping, "10" up gives 1 and "1" down gives 10; without wrapping both stay. Wrapping needs both
// bounds. The final clamps pull in text from outside: "50" down becomes 49, then 10.
long CGXSpinEdit::NextValue(const CString& text, BOOL up) const {
    long long v = 0;
    if (m_bHasStart && text.IsEmpty()) {
        v = m_nStart;
    } else {
        // Stepped in 64 bits: a value at the end of the integers does not run over.
        v = std::clamp<long long>(_wtol(text), INT_MIN, INT_MAX);
        if (up) {
            if (!m_bHasMax || v < m_nMax) {
                v = std::min<long long>(v + 1, INT_MAX);
            } else if (m_bWrap && m_bHasMin) {
                v = m_nMin;
            }
        } else {
            if (!m_bHasMin || v > m_nMin) {
                v = std::max<long long>(v - 1, INT_MIN);
            } else if (m_bWrap && m_bHasMax) {
                v = m_nMax;
            }
        }
    }
    if (m_bHasMin && v < m_nMin) {
        v = m_nMin;
    }
    if (m_bHasMax && v > m_nMax) {
        v = m_nMax;
    }
    return static_cast<long>(v);
}

void CGXSpinEdit::ChildClicked(CGXChild* child) {
    const BOOL wasActive = IsActive();
    // Only an inactive cell has to ask; a refusal leaves the text alone and skips the
    // notification. A read-only cell still becomes active and notifies, without a step.
    if (!wasActive && !AskStartEdit()) {
        return;
    }
    SetActive(TRUE);
    if (!IsReadOnly()) {
        CString text;
        GetWindowText(text);
        CString next;
        next.Format(u"%ld", NextValue(text, child == m_pUpButton));
        SetWindowText(next);
        // Setting an edit control's text clears its modified flag, so the flag has to be set
        // afterwards.
        SetModified(TRUE);
        ReportModified();
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
    }
    if (wasActive) {
        UpdateEditWindow();
    } else {
        RedrawCell();
    }
    CGXEditControl::ChildClicked(child);
}
