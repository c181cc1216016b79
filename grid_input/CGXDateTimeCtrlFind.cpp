// Find and replace in date-time cells, field by field: a number is found in a numeric field that holds it,
// a text at the start of a name. The highlighted field is the cell's selection.
#include "grid_input/CGXDateTimeCtrl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXStyle.h"
#include "grid_input/CGXBDTListGadget.h"
#include "grid_input/CGXBDTNumericGadget.h"
#include "platform/base/WideRuntime.h"

#include <algorithm>

namespace {

// Searches a date's fields by gadget index and replaces the field that was hit. The active cell is
// searched in its own window, so unsaved edits count; another cell's stored value is first loaded
// into the off-screen m_captive[0]. A hit is remembered with its cell, its text and the index
// after it, which lets the next FindText on the active cell go on from there. Replacing needs a
// bound, active window with the hit highlighted, so ReplaceAll moves to the cell before it calls
// ReplaceSelection.
BOOL DateTimeFindStartsWith(const CString& text, const CString& prefix, BOOL matchCase) {
    if (text.GetLength() < prefix.GetLength()) {
        return FALSE;
    }
    const CString head = text.Left(prefix.GetLength());
    return matchCase ? head == prefix : head.CompareNoCase(prefix) == 0;
}

} // namespace

// Clearing m_bFound is what makes the next search of the same text begin at the first field again.
void CGXDateTimeCtrl::ResetFindState() {
    m_nFoundRow = kGridNoRowCol;
    m_nFoundCol = kGridNoRowCol;
    m_strFound.Empty();
    m_nFindGadget = 0;
    m_bFound = FALSE;
}

// The start is raised past the fixed gadgets, so 0 means the first field. Fixed text between the
// fields never matches.
int CGXDateTimeCtrl::FindInGadgets(CGXBDateTimeCtrl& target, const CString& text, BOOL matchCase, BOOL exact,
                                   int from) {
    // _wtoi gives 0 for a text without digits, so without this test a word would match a field
    // holding 0.
    const BOOL digitFirst = !text.IsEmpty() && text[0] >= u'0' && text[0] <= u'9';
    for (int i = std::max(from, target.GetFixedGadgetCount()); i < target.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = target.GetGadget(i);
        if (dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            CString number;
            number.Format(u"%d", gadget->GetValue());
            // The loose form compares numbers, the exact one texts: "05" finds a field holding 5
            // loosely but not exactly. Neither finds part of a number, so "20" does not match
            // 2011.
            if (exact ? number == text : digitFirst && _wtoi(text) == gadget->GetValue()) {
                return i;
            }
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            const CString name = list->GetDisplayText();
            if (!name.IsEmpty() &&
                (exact ? name.CompareNoCase(text) == 0 : DateTimeFindStartsWith(name, text, matchCase))) {
                return i;
            }
        }
    }
    return -1;
}

BOOL CGXDateTimeCtrl::FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart,
                               BOOL select) {
    const CString& find = info.m_strFind;
    if (find.IsEmpty() || !GetSafeHwnd()) {
        return FALSE;
    }
    if (IsBoundTo(row, col) && m_bActive) {
        const BOOL again = m_bFound && m_nFoundRow == row && m_nFoundCol == col && m_strFound == find;
        // Searching "5" in a date with 5 in gadgets 2 and 4 hits 2 and stores 3, so the repeated
        // search starts at 3 and hits 4. A third one finds nothing and clears the state.
        const int hit = FindInGadgets(*this, find, info.m_bCase, FALSE, again && !fromStart ? m_nFindGadget : 0);
        if (hit < 0) {
            if (m_bFound) {
                ResetFindState();
            }
            return FALSE;
        }
        m_nFoundRow = row;
        m_nFoundCol = col;
        m_strFound = find;
        m_nFindGadget = hit + 1;
        m_bFound = TRUE;
        if (select) {
            HighlightEditable(hit);
        }
        return TRUE;
    }
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, *style, TRUE);
    ApplyDateTimeStyle(&m_captive[0], *style);
    COleDateTime value;
    // No default is asked for here, so a text that is no date cannot match through a date the cell
    // does not hold.
    const BOOL parsed =
        style->GetIncludeValue() && ParseCellValue(&m_captive[0], style->GetValue(), FALSE, value);
    m_pGrid->RecycleStyle(style);
    if (!parsed) {
        return FALSE;
    }
    m_captive[0].SetDateTimeQuietly(value);
    const int hit = FindInGadgets(m_captive[0], find, info.m_bCase, FALSE, 0);
    if (hit < 0) {
        return FALSE;
    }
    m_nFoundRow = row;
    m_nFoundCol = col;
    m_strFound = find;
    // Stored even though the cell is not active yet: once it is, the next search continues behind
    // this hit.
    m_nFindGadget = hit + 1;
    m_bFound = TRUE;
    if (select) {
        m_pGrid->ScrollCellInView(row, col, 2, FALSE);
        // The grid binds the cell's control on moving there; only then can the field be highlighted.
        if (m_pGrid->SetCurrentCell(row, col, 36) && IsBoundTo(row, col)) {
            // Must come before the redraw, because Draw shows the window only for an active cell.
            SetActive(TRUE);
            RedrawCell();
            HighlightEditable(hit);
        }
    }
    return TRUE;
}

// Changes one field per call, the first that matches. In the active cell a loose match is enough,
// elsewhere it must be exact; a protected cell leaves hit at -1 and returns FALSE.
BOOL CGXDateTimeCtrl::ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    const CString& find = info.m_strFind;
    if (find.IsEmpty() || !GetSafeHwnd()) {
        return FALSE;
    }
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, *style, TRUE);
    const CGXGridParam* param = m_pGrid->GetParam();
    const BOOL readOnly = param && param->m_bReadOnlyProtectsData && (m_pGrid->IsReadOnly() || style->GetReadOnly());
    int hit = -1;
    if (!readOnly && IsBoundTo(row, col) && m_bActive) {
        hit = FindInGadgets(*this, find, info.m_bCase, FALSE, GetFixedGadgetCount());
    } else if (!readOnly) {
        ApplyDateTimeStyle(&m_captive[0], *style);
        COleDateTime value;
        if (style->GetIncludeValue() && ParseCellValue(&m_captive[0], style->GetValue(), FALSE, value)) {
            m_captive[0].SetDateTimeQuietly(value);
            hit = FindInGadgets(m_captive[0], find, info.m_bCase, TRUE, 0);
        }
    }
    m_pGrid->RecycleStyle(style);
    if (hit < 0) {
        return FALSE;
    }
    // ReplaceSelection works on the window's current gadget, so the cell has to be current, bound
    // and active first. If the grid refuses the move, nothing is changed.
    if (!(IsBoundTo(row, col) && m_bActive)) {
        m_pGrid->ScrollCellInView(row, col, 2, FALSE);
        if (!m_pGrid->SetCurrentCell(row, col, 36) || !IsBoundTo(row, col)) {
            return FALSE;
        }
        SetActive(TRUE);
        RedrawCell();
    }
    HighlightEditable(hit);
    ReplaceSelection(info.m_strReplace);
    return TRUE;
}

void CGXDateTimeCtrl::ReplaceSelection(const CString& text) {
    if (!m_bBound) {
        return;
    }
    if (!m_bActive || !GetSafeHwnd()) {
        CGXStatic::ReplaceSelection(text);
        return;
    }
    if (IsReadOnly()) {
        return;
    }
    // One piece goes into the highlighted field; a whole date replaces the value.
    CStringArray pieces;
    const int current = GetCurrentGadget();
    // A single piece counts only if the current gadget exists and can take the focus; otherwise
    // the text is treated as a whole date.
    const BOOL oneField = SplitDateText(text, GetCachedStyle(), &pieces) && pieces.GetSize() == 1 &&
                          current >= 0 && current < GetGadgetCount() &&
                          (GetGadget(current)->GetStyle() & kGadgetTakesFocus);
    if (oneField) {
        CGXBDTGadget* gadget = GetGadget(current);
        if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            list->FindListItem(text, list->GetValue());
            return;
        }
        // Only a number is one field's; a date in the locale's form ("5/6/2011") is one piece too.
        if (text.SpanIncluding(u"0123456789").GetLength() == text.GetLength()) {
            // The number goes through the same notification a field sends, not straight into the
            // gadget.
            OnGadgetNotify(kNotifyStore, gadget->GetID(), _wtoi(text));
            return;
        }
    }
    // The pieces fill in from the value being edited, not from the stored one: a text that fills no field
    // leaves the edit as it is.
    CGXStyle edited(GetCachedStyle());
    // This is a copy, so the cached style keeps the stored value.
    edited.SetValue(ValueText(GetDateTime()));
    CString valueText = text;
    COleDateTime value;
    // Each step runs only if the one before succeeded, and the edit is touched only after the
    // range check. The text must parse without a default, so unreadable input does not turn into
    // today's date.
    if (DisplayTextToValue(valueText, m_nRow, m_nCol, edited) && ParseCellValue(this, valueText, FALSE, value) &&
        CanAcceptDateTime(&value)) {
        SetDateTime(value);
        NotifyChange();
    }
}

// The text is emptied first, so it is also empty when FALSE comes back, as it does for a gadget
// that is neither list nor number.
BOOL CGXDateTimeCtrl::GetSelectedText(CString& text) {
    text.Empty();
    const int current = GetCurrentGadget();
    if (!m_bActive || current < 0 || current >= GetGadgetCount()) {
        return FALSE;
    }
    CGXBDTGadget* gadget = GetGadget(current);
    if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
        text = list->GetDisplayText();
        return TRUE;
    }
    if (dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
        // Written without leading zeros, the same form FindInGadgets builds for its exact
        // comparison.
        text.Format(u"%d", gadget->GetValue());
        return TRUE;
    }
    return FALSE;
}
