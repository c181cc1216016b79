// The date-time edit's keys, mouse and focus, the drop-down calendar and its answers, and the window's other
// messages.
#include "grid_input/CGXBDateTimeCtrl.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_input/CGXBPopupCalendar.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"

// Keys that move between fields or open the calendar are handled by the window, and the rest go to
// the current gadget. A mouse press goes to the gadget that is hit, and moves and releases go to
// whichever gadget holds the capture. Gadgets answer through OnGadgetNotify, which leads to the
// handler of a field. The calendar lives in m_pCalendar from the drop-down until its accept or
// cancel message, and both of these end in OnCalendarCancel, which deletes it and sorts out the
// focus.
BEGIN_MESSAGE_MAP(CGXBDateTimeCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SIZE()
ON_WM_SETTINGCHANGE()
ON_WM_SYSCOLORCHANGE()
ON_WM_ENABLE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
ON_MESSAGE(GXBCAL_ACCEPT, OnCalendarAccept)
ON_MESSAGE(GXBCAL_CANCEL, OnCalendarCancel)
END_MESSAGE_MAP()

BOOL CGXBDateTimeCtrl::OnGadgetNotify(int code, int gadgetId, int value) {
    // For this code the value is an on or off switch, whichever gadget sends it.
    if (code == kNotifyTyping) {
        m_dwState = value ? (m_dwState | kTyping) : (m_dwState & ~kTyping);
        return TRUE;
    }
    if (code == kNotifyComplete) {
        if (GetAutoAdvance()) {
            NextField();
        }
        return TRUE;
    }
    if (gadgetId == kGadgetDropDown) {
        return DropDownCalendar();
    }
    if (gadgetId == kGadgetSpin) {
        if (m_nCurrentGadget < 0 || m_nCurrentGadget >= GetGadgetCount()) {
            return FALSE;
        }
        // The spin button has no value of its own: its step is passed on under the id of the
        // current field. That works because it takes the mouse but not the focus, so pressing it
        // does not change which field is current.
        CGXBDTGadget* current = GetGadget(m_nCurrentGadget);
        // A field that cannot take the focus is not spun either.
        if (!(current->GetStyle() & kGadgetTakesFocus)) {
            return FALSE;
        }
        return FieldHandlerFor(current->GetID(), code, value);
    }
    return FieldHandlerFor(gadgetId, code, value);
}

// ---- Keys

void CGXBDateTimeCtrl::OnKeyDown(UINT key, UINT, UINT) {
    if (m_gadgets.empty()) {
        Default();
        return;
    }
    switch (key) {
    // The arrow and Tab keys end here even at the first or last field, and no gadget sees them.
    case VK_LEFT:
        PrevField();
        break;
    case VK_RIGHT:
        NextField();
        break;
    case VK_TAB:
        // A negative key state means that the key is down.
        if (::GetKeyState(VK_SHIFT) < 0) {
            PrevField();
        } else {
            NextField();
        }
        break;
    case VK_F4:
        if (GetStyle() & GXBDTS_DROPDOWN) {
            DropDownCalendar();
        }
        break;
    default:
        if (m_nCurrentGadget >= 0 && m_nCurrentGadget < GetGadgetCount()) {
            GetGadget(m_nCurrentGadget)->OnKeyDown(key);
        }
        break;
    }
}

void CGXBDateTimeCtrl::OnSysKeyDown(UINT key, UINT, UINT) {
    // Alt+Down arrives as a system key. All others must reach Default, or Alt+F4 and the menu keys
    // would stop working.
    if (key == VK_DOWN && (GetStyle() & GXBDTS_DROPDOWN)) {
        DropDownCalendar();
        return;
    }
    Default();
}

UINT CGXBDateTimeCtrl::OnGetDlgCode() {
    // Inside a dialog these codes make the dialog manager hand over arrows, Tab and characters
    // instead of using them to move between controls.
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void CGXBDateTimeCtrl::OnChar(UINT character, UINT, UINT) {
    if (m_gadgets.empty()) {
        Default();
        return;
    }
    // OnKeyDown has already acted on Tab, so its character is dropped.
    if (character == u'\t' || m_nCurrentGadget < 0 || m_nCurrentGadget >= GetGadgetCount()) {
        return;
    }
    // Typing the text that follows the field (a separator) moves on to the next field.
    if (m_nCurrentGadget + 1 < GetGadgetCount()) {
        // The text is trimmed before it is compared: a dot moves on from "dd" in "dd.MM", a comma
        // matches ", ", and a space matches a text of blanks only. A longer text never matches,
        // and the character then goes to the field.
        if (auto* next = dynamic_cast<CGXBDTStaticGadget*>(GetGadget(m_nCurrentGadget + 1))) {
            CString text = next->GetText();
            text.Trim();
            if ((text.IsEmpty() && character == u' ') ||
                (text.GetLength() == 1 && text[0] == static_cast<WCHAR>(character))) {
                NextField();
                return;
            }
        }
    }
    GetGadget(m_nCurrentGadget)->OnChar(character);
}

// ---- Mouse

void CGXBDateTimeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    const int hit = HitTestGadget(point.x, point.y);
    CGXBDTGadget* gadget = hit >= 0 ? GetGadget(hit) : nullptr;
    const BOOL editable = gadget && (gadget->GetStyle() & kGadgetTakesFocus);
    // SetFocus runs OnSetFocus before it returns, and that highlights the current gadget, so the
    // index must be set first. When the window already has the focus no such message comes, and
    // the highlight is moved here by hand.
    if (::GetFocus() != m_hWnd) {
        if (editable) {
            m_nCurrentGadget = hit;
            ScrollGadgetIntoView(hit);
        }
        SetFocus();
    } else if (editable && hit != m_nCurrentGadget) {
        if (m_nCurrentGadget >= 0 && m_nCurrentGadget < GetGadgetCount()) {
            GetGadget(m_nCurrentGadget)->SetSelected(FALSE);
        }
        m_nCurrentGadget = hit;
        gadget->SetSelected(TRUE);
        ScrollGadgetIntoView(hit);
    }
    if (gadget && (gadget->GetStyle() & kGadgetTakesMouse)) {
        const int x = (gadget->GetStyle() & kGadgetFixedRight) ? point.x : point.x + m_nScrollOffset;
        gadget->OnLButtonDown(flags, x, point.y);
    }
}

void CGXBDateTimeCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_pCapture) {
        Default();
        return;
    }
    // Fields expect unscrolled coordinates and buttons expect client ones: with an offset of 40, a
    // point at 10 is passed to a field as 50 and to a button as 10.
    const int x = (m_pCapture->GetStyle() & kGadgetFixedRight) ? point.x : point.x + m_nScrollOffset;
    m_pCapture->OnLButtonUp(flags, x, point.y);
}

void CGXBDateTimeCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (!m_pCapture) {
        Default();
        return;
    }
    const int x = (m_pCapture->GetStyle() & kGadgetFixedRight) ? point.x : point.x + m_nScrollOffset;
    m_pCapture->OnMouseMove(flags, x, point.y);
}

void CGXBDateTimeCtrl::OnCancelMode() {
    if (m_pCapture) {
        m_pCapture->OnCancelMode();
        return;
    }
    Default();
}

// ---- Focus

void CGXBDateTimeCtrl::OnSetFocus(CWnd*) {
    Default();
    // Tab being down means that the focus came by keyboard: forwards starts at the first field,
    // with Shift at the last. Otherwise the current field stays, including one just chosen by
    // OnLButtonDown.
    if (::GetKeyState(VK_TAB) < 0) {
        const int first = FindEditable(m_nFixedGadgets, 1);
        const int last = FindEditable(GetGadgetCount() - 1, -1);
        const int target = ::GetKeyState(VK_SHIFT) < 0 ? last : first;
        if (target >= 0) {
            m_nCurrentGadget = target;
            ScrollGadgetIntoView(target);
        }
    }
    if (m_nCurrentGadget >= 0 && m_nCurrentGadget < GetGadgetCount()) {
        GetGadget(m_nCurrentGadget)->SetSelected(TRUE);
    }
}

// Only the highlight goes; the index is kept, so the focus later returns to the same field.
void CGXBDateTimeCtrl::OnKillFocus(CWnd*) {
    Default();
    if (m_nCurrentGadget >= 0 && m_nCurrentGadget < GetGadgetCount()) {
        GetGadget(m_nCurrentGadget)->SetSelected(FALSE);
    }
}

// ---- The calendar

CGXBCalendar* CGXBDateTimeCtrl::CreatePopupCalendar() {
    // The caller owns the new calendar. An override has to return a CGXBPopupCalendar or a class
    // derived from it, since DropDownCalendar deletes any other kind unopened.
    return new CGXBPopupCalendar;
}

BOOL CGXBDateTimeCtrl::DropDownCalendar(int, int, int) {
    if (m_nCurrentGadget >= 0 && m_nCurrentGadget < GetGadgetCount()) {
        GetGadget(m_nCurrentGadget)->OnCancelMode();
    }
    m_pCalendar.reset();
    // This has to be switched off again on every way out, so there is no return before the end of
    // the block.
    SetIgnoreFocusChange(TRUE);
    std::unique_ptr<CGXBCalendar> made(CreatePopupCalendar());
    auto* popup = dynamic_cast<CGXBPopupCalendar*>(made.get());
    if (popup) {
        popup->SetDeactivateMode(2);
        popup->SetCalendarStyle(popup->GetCalendarStyle() | GXBCS_OTHERMONTHSELECT | GXBCS_DRAGSELECT);
        popup->SetOtherMonthDayFlags(popup->GetOtherMonthDayFlags() | 0x102);
        popup->SetDate(m_value, FALSE);
        popup->SelectDate(m_value, TRUE);
        CRect anchor;
        GetWindowRect(&anchor);
        // The calendar answers by posting: it lives until its answer arrives.
        m_pCalendar = std::move(made);
        if (!popup->CreatePopup(WS_POPUP | WS_VISIBLE | WS_THICKFRAME | 1, &anchor, this, 0)) {
            m_pCalendar.reset();
        }
    }
    SetIgnoreFocusChange(FALSE);
    return TRUE;
}

LRESULT CGXBDateTimeCtrl::OnCalendarAccept(WPARAM, LPARAM) {
    if (m_pCalendar && m_pCalendar->GetCurrentDay()) {
        const COleDateTime day = *m_pCalendar->GetCurrentDayDate();
        if (day.GetStatus() == COleDateTime::valid) {
            // The calendar supplies only the day, and the time of day is kept: 3 May 14:30 with 7
            // May chosen becomes 7 May 14:30.
            const COleDateTime chosen(day.GetYear(), day.GetMonth(), day.GetDay(), m_value.GetHour(),
                                      m_value.GetMinute(), m_value.GetSecond());
            // A day that is out of range or refused by a derived class is dropped without a
            // message, and the calendar closes all the same.
            if (chosen.GetStatus() == COleDateTime::valid && IsInRange(chosen) && CanAcceptDateTime(&chosen)) {
                // The flag and the value are set before the parent is told, because it may read
                // them while it handles the command.
                m_dwState |= kModified;
                StoreDateTime(chosen);
                NotifyChange();
            }
        }
    }
    return OnCalendarCancel(0, 0);
}

LRESULT CGXBDateTimeCtrl::OnCalendarCancel(WPARAM, LPARAM) {
    // An answer that arrives after the calendar has gone, for instance through ResetGadgetState,
    // does nothing.
    if (!m_pCalendar) {
        return 0;
    }
    SetIgnoreFocusChange(TRUE);
    // Both handles are read before the calendar is deleted, since they can no longer be compared
    // afterwards.
    const HWND calendar = m_pCalendar->GetSafeHwnd();
    const HWND focus = ::GetFocus();
    m_pCalendar.reset();
    // The focus went to the calendar, and on to whatever took it when the calendar went: it comes back to the
    // field it left, unless the user gave it to some other window.
    CWnd* parent = GetParent();
    CWnd* top = GetTopLevelParent();
    const BOOL wentBack = !focus || focus == calendar || !::IsWindow(focus) ||
                          (parent && focus == parent->GetSafeHwnd()) || (top && focus == top->GetSafeHwnd());
    if (wentBack && IsWindowVisible()) {
        SetFocus();
    } else if (wentBack && parent && parent->IsWindowVisible()) {
        // A cell's window shows again once the grid repaints it, and takes the focus from the grid then.
        parent->SetFocus();
    }
    SetIgnoreFocusChange(FALSE);
    return 0;
}

// ---- Other messages

void CGXBDateTimeCtrl::OnSize(UINT, int, int) {
    Default();
    // The buttons hang on the right edge, so a new width moves them.
    LayoutGadgets();
    Invalidate();
}

LRESULT CGXBDateTimeCtrl::OnSetFontMessage(WPARAM wParam, LPARAM) {
    // The handle is not owned: whoever sent the font must keep it alive while the control uses it.
    m_hFont = reinterpret_cast<HFONT>(wParam);
    LayoutGadgets();
    Invalidate();
    return 0;
}

LRESULT CGXBDateTimeCtrl::OnGetFontMessage(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hFont);
}

void CGXBDateTimeCtrl::OnSettingChange(UINT, LPCTSTR) {
    // The user may have changed the locale's date or time format, so the picture is read again.
    RebuildGadgets();
}

void CGXBDateTimeCtrl::OnSysColorChange() {
    // The cache is renewed first, so that gadgets reading it in their own handler get the new
    // colours.
    GridSysColorCache::Refresh();
    for (auto& gadget : m_gadgets) {
        gadget->OnSysColorChange();
    }
    Default();
}

void CGXBDateTimeCtrl::OnEnable(BOOL) {
    // Painting looks up the enabled state itself, so a repaint is enough to change the background.
    Invalidate();
}

void CGXBDateTimeCtrl::OnDestroy() {
    // This runs while the window handle still exists, which SetGadgetCapture needs to release the
    // mouse.
    ResetGadgetState();
    Default();
}
