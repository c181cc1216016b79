/*
 * Draws and toggles a check box cell whose edited value waits in the cached style until it is
 * stored. A click starts the edit if none is active, works out the next state and hands it to
 * SetEditedValue; Delete empties the value the same way, but only in an active edit.
 */
#include "grid_controls/CGXCheckBoxEx.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"

const ControlTypeRecord CGXCheckBoxEx::kTypeRecord = {"CGXCheckBoxEx", &CGXCheckBox::kTypeRecord};

void CGXCheckBoxEx::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                         const CGXStyle* standardStyle) {
    // StyleToDraw may return a reference to this copy, so it must live until the drawing is done.
    CGXStyle edited;
    CGXCheckBox::Draw(dc, rect, row, col, StyleToDraw(row, col, style, edited), standardStyle);
}

BOOL CGXCheckBoxEx::IsEditReadOnly() {
    const CGXStyle& style = GetCachedStyle();
    return IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly());
}

BOOL CGXCheckBoxEx::LButtonDown(UINT flags, POINT point, UINT hitState) {
    // Inactive, the press is laid out on the cell as the grid composes it now.
    if (!m_bActive) {
        FreeStyle(FALSE);
    }
    return CGXCheckBox::LButtonDown(flags, point, hitState);
}

BOOL CGXCheckBoxEx::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    if (CGXCheckBox::KeyMessage(message, key, repeat, flags)) {
        return TRUE;
    }
    if (message == WM_KEYDOWN && key == VK_DELETE && m_bActive && m_bBound && !IsEditReadOnly()) {
        SetEditedValue(CString());
        return TRUE;
    }
    return FALSE;
}

void CGXCheckBoxEx::ChildClicked(CGXChild* child) {
    if (!m_bBound) {
        return;
    }
    if (!m_bActive) {
        if (!AskStartEdit()) {
            return;
        }
        // Comes before the style is read, because activating fetches the cell's style afresh.
        SetActive(TRUE);
    }
    if (IsEditReadOnly()) {
        return;
    }
    const CGXStyle& style = GetCachedStyle();
    CString checked = style.GetUserAttribute(kCheckedValueAttribute).GetValue();
    CString unchecked = style.GetUserAttribute(kUncheckedValueAttribute).GetValue();
    if (checked.IsEmpty()) {
        checked = u"1";
    }
    if (unchecked.IsEmpty()) {
        unchecked = u"0";
    }
    const CString value = style.GetValue();
    // Any value other than the checked one leads to checked, save unchecked with tri-state on.
    // With the default values, tri-state runs "0", empty, "1", "0"; without it, "0" and "1"
    // alternate.
    CString next = checked;
    if (value == checked) {
        next = unchecked;
    } else if (style.GetIncludeTriState() && style.GetTriState() && value == unchecked) {
        next.Empty();
    }
    SetEditedValue(next);
    CGXControl::ChildClicked(child);
}
