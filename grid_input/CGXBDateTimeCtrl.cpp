// The date-time edit's window: creation, the value and its range, the format, the gadgets' layout and
// painting, and the services the gadgets call.
#include "grid_input/CGXBDateTimeCtrl.h"

#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBCalendar.h"
#include "grid_input/CGXBDTButtonGadget.h"
#include "grid_input/CGXBDTSpinGadget.h"
#include "platform/base/Locale.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

// The control's face is one ordered gadget list: buttons fixed to the right edge come first,
// m_nFixedGadgets of them, and the fields and texts built from the picture follow. Format changes
// drop everything behind the buttons and parse again, while a new value goes through
// StoreDateTime, which refreshes just the fields that differ. Field rectangles are kept as if
// nothing were scrolled, so painting subtracts m_nScrollOffset and hit testing adds it. Most
// setters also work before the window exists: they store their setting, and Create builds the
// gadgets from it.
IMPLEMENT_DYNCREATE(CGXBDateTimeCtrl, CWnd)
IMPLEMENT_DYNCREATE(CGXCaptiveDateTimeCtrl, CGXBDateTimeCtrl)

CGXBDateTimeCtrl::CGXBDateTimeCtrl()
    : m_value(COleDateTime::GetCurrentTime()), m_minimum(kDateTimeMinimum), m_maximum(kDateTimeMaximum),
      m_textColor(GridSysColorCache::GetColor(COLOR_WINDOWTEXT)),
      m_fieldBkColor(GridSysColorCache::GetColor(COLOR_WINDOW)) {}

// The capture pointer and the calendar go before the gadgets, because m_pCapture points into the
// list. Destroying the window runs ResetGadgetState again through OnDestroy, which by then finds
// nothing to release.
CGXBDateTimeCtrl::~CGXBDateTimeCtrl() {
    ResetGadgetState();
    m_gadgets.clear();
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL CGXBDateTimeCtrl::Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                              CCreateContext* context) {
    const LPCTSTR windowClass = AfxRegisterWndClass(0, GridSysColorCache::Instance().arrowCursor, nullptr, nullptr);
    if (!CreateEx(exStyle, windowClass, u"", style | WS_CHILD, rect, parent, id, context)) {
        return FALSE;
    }
    // The font handle is only borrowed, from the parent or from the stock objects, so nothing here
    // deletes it.
    CFont* parentFont = parent ? parent->GetFont() : nullptr;
    m_hFont = parentFont && parentFont->m_hObject ? static_cast<HFONT>(parentFont->m_hObject)
                                                  : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    m_gadgets.clear();
    // The buttons must be added before the picture is parsed, since their place at the front of
    // the list is what tells them from the fields.
    if (style & GXBDTS_DROPDOWN) {
        auto* button = new CGXBDTButtonGadget;
        button->Initialise(this, static_cast<UINT>(m_nDropButtonBitmap), kGadgetDropDown);
        button->SetStyle(button->GetStyle() | kGadgetFixedRight);
        AddGadget(button);
    }
    if (style & GXBDTS_SPIN) {
        auto* spin = new CGXBDTSpinGadget;
        spin->Initialise(this, kGadgetSpin);
        spin->SetStyle(spin->GetStyle() | kGadgetFixedRight);
        AddGadget(spin);
    }
    // This count is the border between buttons and fields: with both styles set it is 2 and the
    // first field has index 2; with neither it is 0.
    m_nFixedGadgets = GetGadgetCount();
    m_nCurrentGadget = m_nFixedGadgets;
    ParsePicture();
    LayoutGadgets();
    return TRUE;
}

// The list takes ownership: the gadget must come from new and is deleted when it leaves the list.
void CGXBDateTimeCtrl::AddGadget(CGXBDTGadget* gadget) {
    m_gadgets.emplace_back(gadget);
}

BOOL CGXBDateTimeCtrl::SetDateTime(const COleDateTime& value) {
    if (value.GetStatus() != COleDateTime::valid) {
        return FALSE;
    }
    if (GetSafeHwnd()) {
        StoreDateTime(value);
    } else {
        m_value = value;
    }
    return TRUE;
}

// Both values are decoded before m_value is overwritten, because the old one is needed for the
// comparison. Going from 10:59:30 to 11:00:30 refreshes the hour, am/pm and minute gadgets and
// leaves the seconds alone. If either value cannot be decoded, every gadget is refreshed.
void CGXBDateTimeCtrl::StoreDateTime(const COleDateTime& value) {
    GXBDateTimeFields before;
    GXBDateTimeFields after;
    const BOOL decoded = DecodeDateTime(m_value, &before) && DecodeDateTime(value, &after);
    m_value = value;
    if (!decoded) {
        UpdateGadgets(kAllGadgets);
        return;
    }
    UINT changed = 0;
    // A picture can show the hour in 12 or 24 hour form, so both ids are marked, and am/pm with
    // them because 11 to 12 flips it.
    if (before.hour != after.hour) {
        changed |= kGadgetHour12 | kGadgetHour24 | kGadgetAmPm;
    }
    if (before.minute != after.minute) {
        changed |= kGadgetMinute;
    }
    if (before.second != after.second) {
        changed |= kGadgetSecond;
    }
    if (before.weekday != after.weekday) {
        changed |= kGadgetWeekday;
    }
    if (before.day != after.day) {
        changed |= kGadgetDay;
    }
    if (before.month != after.month) {
        changed |= kGadgetMonth | kGadgetMonthName;
    }
    if (before.year != after.year) {
        changed |= kGadgetYear2 | kGadgetYear4;
    }
    UpdateGadgets(changed);
}

BOOL CGXBDateTimeCtrl::SetRange(const COleDateTime& minimum, const COleDateTime& maximum, int rangeType) {
    auto usable = [](const COleDateTime& date) {
        return date.GetStatus() == COleDateTime::valid && date.m_dt >= kDateTimeMinimum &&
               date.m_dt <= kDateTimeMaximum;
    };
    if (!usable(minimum) || !usable(maximum) || maximum < minimum) {
        return FALSE;
    }
    // The bounds are cut down to the part that the range type compares. A time range puts both on
    // 30 December 1899, the zero day of COleDateTime, so 5 March 08:00 to 6 March 17:00 becomes
    // 08:00 to 17:00 on that day. A date range sets both times to midnight.
    switch (rangeType) {
    case kTimeRange:
        m_minimum.SetDateTime(1899, 12, 30, minimum.GetHour(), minimum.GetMinute(), minimum.GetSecond());
        m_maximum.SetDateTime(1899, 12, 30, maximum.GetHour(), maximum.GetMinute(), maximum.GetSecond());
        break;
    case kDateRange:
        m_minimum.SetDateTime(minimum.GetYear(), minimum.GetMonth(), minimum.GetDay(), 0, 0, 0);
        m_maximum.SetDateTime(maximum.GetYear(), maximum.GetMonth(), maximum.GetDay(), 0, 0, 0);
        break;
    default:
        m_minimum = minimum;
        m_maximum = maximum;
        break;
    }
    if (m_minimum.GetStatus() != COleDateTime::valid || m_maximum.GetStatus() != COleDateTime::valid) {
        return FALSE;
    }
    m_nRangeType = rangeType;
    // The current value is fitted to the new bounds in a copy, because StoreDateTime still needs
    // the old m_value to find out which fields changed.
    COleDateTime value = m_value;
    if (!ValidateDateTime(&value, kClampAll)) {
        return FALSE;
    }
    if (GetSafeHwnd()) {
        StoreDateTime(value);
    } else {
        m_value = value;
    }
    return TRUE;
}

// The value is cut down in the same way as SetRange cuts the bounds, and both bounds count as
// inside. With a date range ending on 10 May, 10 May 18:30 is compared as 10 May 00:00 and passes.
// Without a range even an invalid value passes; an unknown range type refuses everything.
BOOL CGXBDateTimeCtrl::IsInRange(const COleDateTime& value) const {
    if (m_nRangeType == kNoRange) {
        return TRUE;
    }
    if (value.GetStatus() != COleDateTime::valid) {
        return FALSE;
    }
    COleDateTime compared;
    switch (m_nRangeType) {
    case kTimeRange:
        compared.SetDateTime(1899, 12, 30, value.GetHour(), value.GetMinute(), value.GetSecond());
        break;
    case kDateRange:
        compared.SetDateTime(value.GetYear(), value.GetMonth(), value.GetDay(), 0, 0, 0);
        break;
    case kDateTimeRange:
        compared = value;
        break;
    default:
        return FALSE;
    }
    return compared.GetStatus() == COleDateTime::valid && m_minimum <= compared && compared <= m_maximum;
}

void CGXBDateTimeCtrl::SetFormatType(int type) {
    m_strCustomFormat.Empty();
    m_nFormatType = type;
    RebuildGadgets();
}

// A null picture counts as an empty one. Without a window the picture is only stored, and Create
// parses it later.
void CGXBDateTimeCtrl::SetCustomFormat(LPCTSTR picture) {
    m_strCustomFormat = picture ? picture : u"";
    m_nFormatType = kCustomFormat;
    RebuildGadgets();
}

void CGXBDateTimeCtrl::GetFormatString(CString& picture) const {
    if (m_nFormatType == kCustomFormat) {
        picture = m_strCustomFormat;
        return;
    }
    LCTYPE item = 0;
    switch (m_nFormatType) {
    case kTimeFormat:
        item = LOCALE_STIMEFORMAT;
        break;
    case kShortDateFormat:
        item = LOCALE_SSHORTDATE;
        break;
    case kLongDateFormat:
        item = LOCALE_SLONGDATE;
        break;
    default:
        picture.Empty();
        return;
    }
    // The locale is asked on each call, so a rebuild after a settings change sees the new picture.
    // GetLocaleInfoW returns 0 on failure, which gives an empty picture.
    WCHAR buffer[256] = {};
    picture = ::GetLocaleInfoW(::GetUserDefaultLCID(), item, buffer, 256) ? CString(buffer) : CString();
}

void CGXBDateTimeCtrl::SetFixedFields(DWORD mask) {
    m_dwFixedFields = mask;
    if (GetSafeHwnd()) {
        RebuildGadgets();
    }
}

void CGXBDateTimeCtrl::RebuildGadgets() {
    if (!GetSafeHwnd()) {
        return;
    }
    // This must come before the list is cut, or m_pCapture could be left pointing at a deleted
    // field.
    ResetGadgetState();
    m_gadgets.resize(static_cast<size_t>(m_nFixedGadgets));
    // ResetGadgetState has set the index to 0, which is a button when there are any, so it is
    // moved to the first place behind them.
    m_nCurrentGadget = m_nFixedGadgets;
    ParsePicture();
    LayoutGadgets();
    Invalidate();
}

void CGXBDateTimeCtrl::ResetGadgetState() {
    if (m_pCapture) {
        SetGadgetCapture(m_pCapture, FALSE);
    }
    m_pCalendar.reset();
    m_nCurrentGadget = 0;
    m_nScrollOffset = 0;
}

// ---- Fields and focus

int CGXBDateTimeCtrl::FindEditable(int from, int step) {
    // The lower limit is the first index behind the buttons, so a button is never found. A start
    // outside the limits gives -1 at once, which lets callers pass the current index plus or minus
    // one unchecked: with two buttons, starting at 1 and going down finds nothing.
    for (int i = from; i >= m_nFixedGadgets && i < GetGadgetCount(); i += step) {
        if (GetGadget(i)->GetStyle() & kGadgetTakesFocus) {
            return i;
        }
    }
    return -1;
}

BOOL CGXBDateTimeCtrl::IsFirstField() {
    return FindEditable(m_nCurrentGadget - 1, -1) < 0;
}

BOOL CGXBDateTimeCtrl::IsLastField() {
    return FindEditable(m_nCurrentGadget + 1, 1) < 0;
}

// Nothing here checks that the gadget takes the focus; that is left to the caller. An index
// outside the list is ignored.
void CGXBDateTimeCtrl::SetCurrentGadget(int index) {
    if (index < 0 || index >= GetGadgetCount()) {
        return;
    }
    for (int i = 0; i < GetGadgetCount(); ++i) {
        if (i != index && GetGadget(i)->IsSelected()) {
            GetGadget(i)->SetSelected(FALSE);
        }
    }
    m_nCurrentGadget = index;
    GetGadget(index)->SetSelected(TRUE);
    ScrollGadgetIntoView(index);
}

void CGXBDateTimeCtrl::NextField() {
    // After a reset the current index can be that of a button; the search then starts at the first
    // field instead. At the last field nothing is found, and the highlight stays where it is, with
    // no wrap to the front.
    const int next = FindEditable(std::max(m_nCurrentGadget + 1, m_nFixedGadgets), 1);
    if (next < 0) {
        return;
    }
    if (m_nCurrentGadget >= 0 && m_nCurrentGadget < GetGadgetCount()) {
        GetGadget(m_nCurrentGadget)->SetSelected(FALSE);
    }
    m_nCurrentGadget = next;
    GetGadget(next)->SetSelected(TRUE);
    ScrollGadgetIntoView(next);
}

void CGXBDateTimeCtrl::PrevField() {
    const int previous = FindEditable(m_nCurrentGadget - 1, -1);
    if (previous < 0) {
        return;
    }
    GetGadget(m_nCurrentGadget)->SetSelected(FALSE);
    m_nCurrentGadget = previous;
    GetGadget(previous)->SetSelected(TRUE);
    ScrollGadgetIntoView(previous);
}

// ---- Layout and painting

void CGXBDateTimeCtrl::LayoutGadgets() {
    m_nFixedWidth = 0;
    if (!GetSafeHwnd()) {
        return;
    }
    CClientDC dc(this);
    // The font has to be selected before CalcSize runs, since the fields are as wide as their text
    // in it.
    HGDIOBJ oldFont = m_hFont ? ::SelectObject(dc.GetSafeHdc(), m_hFont) : nullptr;
    CRect client;
    GetClientRect(&client);
    // Two edges move towards each other: x runs right from 1 for the fields, right runs left from
    // the client edge for the buttons. In a client 100 wide, two buttons of 16 take 84 to 100 and
    // 68 to 84, and m_nFixedWidth ends at 32.
    int x = 1;
    int right = client.right;
    BOOL moved = FALSE;
    for (auto& gadget : m_gadgets) {
        const CRect before = gadget->GetRect();
        gadget->CalcSize(&dc);
        CRect r = gadget->GetRect();
        // A bottom of -1 asks for the full client height. It has to be read before the offset
        // below, which would turn it into 0.
        const BOOL fullHeight = r.bottom == -1;
        r.OffsetRect(x, 1);
        if (fullHeight) {
            r.top = client.top;
            r.bottom = client.bottom;
        }
        const int width = r.Width();
        if (gadget->GetStyle() & kGadgetFixedRight) {
            r.left = right - width;
            r.right = right;
            right -= width;
            m_nFixedWidth += width;
        } else {
            x += width;
        }
        moved |= r != before;
        gadget->SetRect(r);
    }
    if (oldFont) {
        ::SelectObject(dc.GetSafeHdc(), oldFont);
    }
    // Each field is as wide as its text: a new value can move the fields after it, and a narrower one leaves
    // room that no field paints.
    if (moved) {
        Invalidate(TRUE);
    }
}

void CGXBDateTimeCtrl::DrawGadgets(CDC* dc) {
    HGDIOBJ oldFont = m_hFont ? ::SelectObject(dc->GetSafeHdc(), m_hFont) : nullptr;
    for (auto& gadget : m_gadgets) {
        if (!(gadget->GetStyle() & kGadgetFixedRight)) {
            continue;
        }
        // Buttons are painted first and then cut out of the clip region, so a scrolled field that
        // reaches under them cannot paint over them.
        const CRect r = gadget->GetRect();
        if (dc->RectVisible(&r)) {
            gadget->Draw(dc);
        }
        dc->ExcludeClipRect(&r);
    }
    // Shifting the origin applies the scroll offset to all fields at once: with an offset of 40, a
    // field at 50 appears at 10. The clip region is held in device units and does not move along,
    // so the buttons stay covered.
    const CPoint oldOrigin = dc->SetViewportOrg(-m_nScrollOffset, 0);
    for (auto& gadget : m_gadgets) {
        if (gadget->GetStyle() & kGadgetFixedRight) {
            continue;
        }
        // These are set again for each field, so that nothing the previous Draw left in the DC
        // carries over.
        dc->SetBkMode(TRANSPARENT);
        dc->SetBkColor(m_fieldBkColor);
        dc->SetTextColor(m_textColor);
        const CRect r = gadget->GetRect();
        if (dc->RectVisible(&r)) {
            gadget->Draw(dc);
        }
    }
    dc->SetViewportOrg(oldOrigin.x, oldOrigin.y);
    if (oldFont) {
        ::SelectObject(dc->GetSafeHdc(), oldFont);
    }
}

void CGXBDateTimeCtrl::ComputeBkColor() {
    // The fields' own background (a cell's interior), grey while disabled.
    m_bkColor = IsWindowEnabled() ? m_fieldBkColor : ::GetSysColor(m_nDisabledBkIndex);
}

void CGXBDateTimeCtrl::OnPaint() {
    CPaintDC paint(this);
    ComputeBkColor();
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap bitmap;
    // Painting goes through a memory bitmap to avoid flicker. If that cannot be created, the
    // gadgets are drawn straight to the window.
    if (!memory.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height())) {
        DrawGadgets(&paint);
        return;
    }
    CRect clip;
    paint.GetClipBox(&clip);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.IntersectClipRect(&clip);
    // The erased background is copied in first, because the gadgets do not cover the whole client
    // area and the bitmap would otherwise bring back undefined pixels around them.
    memory.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &paint, clip.left, clip.top, SRCCOPY);
    DrawGadgets(&memory);
    paint.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, clip.left, clip.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected, and this one is destroyed before its DC.
    memory.SelectObject(oldBitmap);
}

BOOL CGXBDateTimeCtrl::OnEraseBkgnd(CDC* dc) {
    // No class brush: the field area is painted in the fields' colour, so no stale pixels show beside them.
    ComputeBkColor();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_bkColor);
    return TRUE;
}

// Buttons are hit by their exact rectangle. Among the fields the first one whose right edge
// reaches the point wins, whatever y is, so with fields at 1 to 20 and 30 to 50 a click at 25 in
// the gap picks the second. Beyond the last field the last usable one is taken. The result is -1
// only when there is nothing behind the buttons.
int CGXBDateTimeCtrl::HitTestGadget(int x, int y) {
    const CPoint point(x, y);
    for (int i = 0; i < m_nFixedGadgets && i < GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = GetGadget(i);
        if ((gadget->GetStyle() & (kGadgetTakesFocus | kGadgetTakesMouse)) && gadget->GetRect().PtInRect(point)) {
            return i;
        }
    }
    for (int i = m_nFixedGadgets; i < GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = GetGadget(i);
        if ((gadget->GetStyle() & (kGadgetTakesFocus | kGadgetTakesMouse)) &&
            gadget->GetRect().right >= x + m_nScrollOffset) {
            return i;
        }
    }
    for (int i = GetGadgetCount() - 1; i >= m_nFixedGadgets; --i) {
        if ((GetGadget(i)->GetStyle() & (kGadgetTakesFocus | kGadgetTakesMouse)) || i == m_nFixedGadgets) {
            return i;
        }
    }
    return -1;
}

void CGXBDateTimeCtrl::ScrollGadgetIntoView(int index) {
    if (!GetSafeHwnd() || index < m_nFixedGadgets || index >= GetGadgetCount()) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) {
        return;
    }
    // The visible strip, less the buttons' width, is moved into the fields' unscrolled
    // coordinates. With a client of 100, buttons of 16 and no offset it is 1 to 83; a field at 70
    // to 95 then raises the offset by 12.
    CRect area(client.left + 1, client.top, client.right - 1 - m_nFixedWidth, client.bottom);
    area.OffsetRect(m_nScrollOffset, 0);
    const CRect r = GetGadget(index)->GetRect();
    if (r.left >= area.left && r.right <= area.right) {
        return;
    }
    if (r.left < area.left) {
        m_nScrollOffset = r.left;
    } else {
        m_nScrollOffset += r.right - area.right;
        // A field too wide for the strip would lose its start that way, so its left edge is shown
        // instead.
        if (r.left < area.left + (r.right - area.right)) {
            m_nScrollOffset = r.left;
        }
    }
    Invalidate();
}

void CGXBDateTimeCtrl::InvalidateGadget(CGXBDTGadget* gadget, BOOL update) {
    if (!GetSafeHwnd() || !gadget) {
        return;
    }
    // The text may have a new width, so the layout is renewed before the rectangle is read.
    LayoutGadgets();
    CRect r = gadget->GetRect();
    if (!(gadget->GetStyle() & kGadgetFixedRight)) {
        r.OffsetRect(-m_nScrollOffset, 0);
    }
    InvalidateRect(&r, FALSE);
    if (update) {
        UpdateWindow();
    }
}

void CGXBDateTimeCtrl::SetGadgetCapture(CGXBDTGadget* gadget, BOOL capture) {
    if (capture) {
        if (GetSafeHwnd()) {
            SetCapture();
        }
        m_pCapture = gadget;
    } else {
        // The mouse is released only if this window holds it, so another window's capture is left
        // alone.
        m_pCapture = nullptr;
        if (GetSafeHwnd() && ::GetCapture() == m_hWnd) {
            ::ReleaseCapture();
        }
    }
}

BOOL CGXBDateTimeCtrl::CanAcceptDateTime(const COleDateTime*) {
    return TRUE;
}

void CGXBDateTimeCtrl::NotifyChange() {
    if (!GetSafeHwnd() || (GetExStyle() & WS_EX_NOPARENTNOTIFY)) {
        return;
    }
    if (CWnd* parent = GetParent()) {
        // SendMessage returns only after the parent has handled the command, so the new value must
        // be stored before this is called.
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0x0100), reinterpret_cast<LPARAM>(m_hWnd));
    }
}
