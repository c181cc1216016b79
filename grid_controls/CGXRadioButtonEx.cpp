/*
 * Runs the radio group as an edit with a beginning and an end. A click or space bar first gets the
 * control active, which the grid may refuse through AskStartEdit, and then puts the new index in
 * the control with SetEditedValue instead of writing the cell. Reads go through the cached style,
 * and the layout follows the alignment attribute.
 */
#include "grid_controls/CGXRadioButtonEx.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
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
    // An unset attribute, or a value other than "1", means a column.
    return style.GetUserAttribute(kAlignmentAttribute).GetValue() == CString(u"1");
}

void CGXRadioButtonEx::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                            const CGXStyle* standardStyle) {
    // The style drawn may be this scratch one, so it has to live until DrawGroup is done.
    CGXStyle scratch;
    const CGXStyle& shown = StyleToDraw(row, col, style, scratch);
    DrawGroup(dc, rect, row, col, shown, standardStyle, IsHorizontal(shown));
}

CSize CGXRadioButtonEx::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                     const CGXStyle* standardStyle, BOOL, int) {
    return CalcGroupSize(dc, style, standardStyle, TRUE);
}

BOOL CGXRadioButtonEx::LButtonUp(UINT flags, POINT point, UINT hitState) {
    if ((hitState & kRadioExClickInPressedCell) && m_bBound) {
        // An inactive control drops its cached style first, so that the checks below do not run on
        // an outdated one.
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
            // Tested again after the attempt to activate: if the edit was refused, the control is
            // still inactive and the choice stays as it was.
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
    // Delete empties the choice during an edit; in an inactive cell it changes nothing here.
    if (message == WM_KEYDOWN && key == VK_DELETE && m_bActive) {
        SetEditedValue(CString());
    }
    return FALSE;
}
