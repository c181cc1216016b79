/*
 * Gives the date-time edit's gadgets their shared behaviour, and implements the plain text gadget.
 * Notifications, redraws, mouse capture and the background colour all go through m_owner, and each
 * has a harmless result while no owner is set. The timers belong to no window, so a shared map
 * leads from a timer id back to its gadget; StartTimer and StopTimer keep that map and m_timer in
 * step.
 */
#include "grid_input/CGXBDTGadget.h"

#include "grid_input/CGXBDateTimeCtrl.h"
#include "platform/display/MessageApi.h"
#include "platform/framework/CDC.h"

#include <map>

IMPLEMENT_DYNCREATE(CGXBDTGadget, CObject)
IMPLEMENT_DYNCREATE(CGXBDTStaticGadget, CGXBDTGadget)

namespace {

// Which gadget each running thread timer belongs to.
std::map<UINT_PTR, CGXBDTGadget*>& GadgetTimers() {
    static std::map<UINT_PTR, CGXBDTGadget*> timers;
    return timers;
}

constexpr UINT kGadgetMeasureFormat = DT_CALCRECT | DT_NOPREFIX | DT_EXTERNALLEADING | DT_SINGLELINE;
constexpr UINT kStaticGadgetFormat = DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX;

} // namespace

CGXBDTGadget::~CGXBDTGadget() {
    // A timer left running would leave a pointer to the destroyed gadget in the map, and the next
    // tick would call through it.
    StopTimer();
}

BOOL CGXBDTGadget::Initialise(CGXBDateTimeCtrl* owner, int id) {
    m_owner = owner;
    m_id = id;
    return TRUE;
}

void CGXBDTGadget::CalcSize(CDC*) {
    m_rect.SetRect(0, 0, 0, 0);
}

void CGXBDTGadget::Draw(CDC*) {}

BOOL CGXBDTGadget::SetSelected(BOOL selected) {
    if (!(m_style & kGadgetTakesFocus)) {
        return FALSE;
    }
    // An unchanged selection still returns TRUE but costs no redraw.
    if (m_selected != selected) {
        m_selected = selected;
        Invalidate(FALSE);
    }
    return TRUE;
}

void CGXBDTGadget::OnKeyDown(UINT) {}
void CGXBDTGadget::OnChar(UINT) {}
void CGXBDTGadget::OnLButtonDown(UINT, int, int) {}
void CGXBDTGadget::OnLButtonUp(UINT, int, int) {}
void CGXBDTGadget::OnMouseMove(UINT, int, int) {}
void CGXBDTGadget::OnCancelMode() {}
void CGXBDTGadget::OnTimer() {}
void CGXBDTGadget::OnSysColorChange() {}

BOOL CGXBDTGadget::Notify(int code, int id, int value) {
    // Without an owner the answer is FALSE, which the numeric and list fields take as a refusal of
    // the offered value.
    return m_owner ? m_owner->OnGadgetNotify(code, id, value) : FALSE;
}

void CGXBDTGadget::Invalidate(BOOL update) {
    if (m_owner) {
        m_owner->InvalidateGadget(this, update);
    }
}

void CGXBDTGadget::CaptureMouse(BOOL capture) {
    if (m_owner) {
        m_owner->SetGadgetCapture(this, capture);
    }
}

COLORREF CGXBDTGadget::GetBkColor() const {
    return m_owner ? m_owner->GetBkColor() : RGB(255, 255, 255);
}

void CGXBDTGadget::StartTimer(UINT elapse) {
    StopTimer();
    // Without a window, SetTimer picks the id itself and returns it, or 0 on failure; then nothing
    // is recorded and HasTimer stays FALSE.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, elapse, GadgetTimerProc);
    if (timer > 0) {
        m_timer = timer;
        GadgetTimers()[timer] = this;
    }
}

void CGXBDTGadget::StopTimer() {
    if (!m_timer) {
        return;
    }
    ::KillTimer(nullptr, m_timer);
    GadgetTimers().erase(m_timer);
    m_timer = 0;
}

void CALLBACK CGXBDTGadget::GadgetTimerProc(HWND, UINT, UINT_PTR timer, DWORD) {
    // A tick that was already queued when its timer was killed can still arrive; its id is no
    // longer in the map, so it is dropped.
    const auto found = GadgetTimers().find(timer);
    if (found != GadgetTimers().end()) {
        found->second->OnTimer();
    }
}

CSize CGXBDTGadget::MeasureGadgetText(CDC* dc, const CString& text) {
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT only sizes the rectangle and draws nothing. The result depends on the font
    // selected into the DC at the time.
    dc->DrawText(text, &r, kGadgetMeasureFormat);
    return CSize(r.Width(), r.Height());
}

BOOL CGXBDTStaticGadget::Initialise(CGXBDateTimeCtrl* owner, const CString& text, int id) {
    m_text = text;
    return CGXBDTGadget::Initialise(owner, id);
}

void CGXBDTStaticGadget::CalcSize(CDC* dc) {
    const CSize size = MeasureGadgetText(dc, m_text);
    m_rect.SetRect(0, 0, size.cx, size.cy);
}

void CGXBDTStaticGadget::Draw(CDC* dc) {
    CRect r = m_rect;
    dc->FillSolidRect(&r, GetBkColor());
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(m_text, &r, kStaticGadgetFormat);
}
