#include "grid_controls/CGXRadioButtonEx.h"

#include "grid/CGXGridCore.h"
#include "grid/CGXRange.h"
#include "grid/CGXStyle.h"
#include "grid/CGXStylesMap.h"
#include "grid_controls/GridRadioGroup.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"

const ControlTypeRecord CGXRadioButtonEx::kTypeRecord = {"CGXRadioButtonEx", &CGXControl::kTypeRecord};

namespace {

constexpr UINT kRadioExClickInPressedCell = 0x40;
constexpr WORD kRadioExAlignmentEditor = 52532;

} // namespace

void CGXRadioButtonEx::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXStyle alignment;
    alignment.SetControlId(kRadioExAlignmentEditor).SetChoicesList(u"Vertical\nHorizontal");
    stylesMap->RegisterUserAttribute(kAlignmentAttribute, &alignment);
}

BOOL CGXRadioButtonEx::IsHorizontal(const CGXStyle& style) {
    return style.GetUserAttribute(kAlignmentAttribute).GetValue() == CString(u"1");
}

void CGXRadioButtonEx::SetActive(BOOL active) {
    if (active && !m_bActive) {
        // The edit starts from the cell as it is now.
        FreeStyle(TRUE);
        m_bActive = TRUE;
        GetCachedStyle();
        return;
    }
    m_bActive = active;
}

void CGXRadioButtonEx::InitCell(ROWCOL row, ROWCOL col) {
    CGXControl::InitCell(row, col);
    GetCachedStyle();
    SetModified(FALSE);
}

BOOL CGXRadioButtonEx::StoreValue() {
    if (!m_pStyle || !m_bModified) {
        return TRUE;
    }
    const CString value = m_pStyle->GetValue();
    SetActive(FALSE);
    SetModified(FALSE);
    FreeStyle(TRUE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), value);
}

void CGXRadioButtonEx::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                            const CGXStyle* standardStyle) {
    if (!IsBoundTo(row, col) || !m_bActive || !m_pStyle) {
        DrawGroup(dc, rect, row, col, style, standardStyle, IsHorizontal(style));
        return;
    }
    // The edited choice shows instead of the stored one.
    CGXStyle edited(style);
    if (m_pStyle->GetIncludeValue()) {
        edited.SetValue(m_pStyle->GetValue());
    } else {
        edited.SetIncludeValue(FALSE);
    }
    DrawGroup(dc, rect, row, col, edited, standardStyle, IsHorizontal(edited));
}

CSize CGXRadioButtonEx::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                     const CGXStyle* standardStyle, BOOL, int) {
    return CalcGroupSize(dc, style, standardStyle, TRUE);
}

void CGXRadioButtonEx::SetEditedValue(const CString& value) {
    GetCachedStyle();
    m_pStyle->SetValue(value);
    m_pGrid->RedrawRowCol(m_nRow, m_nCol, m_nRow, m_nCol, 2, TRUE);
    SetModified(TRUE);
    ReportModified();
}

BOOL CGXRadioButtonEx::LButtonUp(UINT flags, POINT point, UINT hitState) {
    if ((hitState & kRadioExClickInPressedCell) && m_bBound) {
        if (!m_bActive) {
            FreeStyle(FALSE);
        }
        const CGXStyle& style = GetCachedStyle();
        if (IsStyleReadOnly(style)) {
            return FALSE;
        }
        const int hit = HitTestBoundCell(style, point, IsHorizontal(style));
        if (hit != -1) {
            if (!m_bActive && AskStartEdit()) {
                SetActive(TRUE);
            }
            if (m_bActive && hit != RadioGroupIndex(GetCachedStyle().GetValue())) {
                CString text;
                text.Format(u"%d", hit);
                SetEditedValue(text);
            }
            ChildClicked(nullptr);
        }
    }
    CGXControl::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXRadioButtonEx::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    if (CGXControl::KeyMessage(message, key, repeat, flags)) {
        return TRUE;
    }
    if (!m_bBound) {
        return FALSE;
    }
    if (message == WM_CHAR && key == u' ') {
        if (!m_bActive) {
            if (!AskStartEdit()) {
                return FALSE;
            }
            SetActive(TRUE);
        }
        if (IsStyleReadOnly(GetCachedStyle())) {
            return FALSE;
        }
        CString text;
        text.Format(u"%d", NextIndex(GetCachedStyle().GetValue()));
        SetEditedValue(text);
        return TRUE;
    }
    if (message == WM_KEYDOWN && key == VK_DELETE && m_bActive) {
        SetEditedValue(CString());
    }
    return FALSE;
}
