// CPex32View's form: the satellites grid in the template's placeholder, the big clock's font and colour,
// and the grid's emptying when the receiver changes.
#include "app/CPex32View.h"

#include "app/CMainFrame.h"
#include "app/ClockDisplay.h"
#include "appframe/CPersistentFrame.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "dialogs/CSatsDataGrid.h"
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "receiver/ReceiverState.h"

#include <algorithm>

namespace {

// The form's own font (its template's) and the clock's face.
constexpr int kFormFontHeight = 13;
const TCHAR kClockFace[] = u"Arial";

void CreateClockFontOfHeight(CFont& font, int height) {
    font.CreateFont(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kClockFace);
}

} // namespace

void CPex32View::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CLOCK, m_clockText);
    DDX_Text(pDX, IDC_UTC_INFO, m_utcInfoText);
    DDX_Text(pDX, IDC_PC_TIME, m_pcTimeText);
    DDX_Text(pDX, IDC_SIDEREAL, m_siderealText);
    DDX_Text(pDX, IDC_LATITUDE, m_latitudeText);
    DDX_Text(pDX, IDC_LONGITUDE, m_longitudeText);
    DDX_Text(pDX, IDC_ALT_GPS, m_altitudeGpsText);
    DDX_Text(pDX, IDC_ALT_MSL, m_altitudeMslText);
    DDX_Text(pDX, IDC_LATENCY, m_latencyText);
    DDX_Text(pDX, IDC_GRID_SQUARE, m_gridSquareText);
    DDX_Text(pDX, IDC_RX_STATUS, m_receiverStatusText);
}

void CPex32View::CreateSatsGrid() {
    if (m_satsGrid) {
        return;
    }
    auto grid = std::make_unique<CSatsDataGrid>(this);
    grid->SetParam(new CGXGridParam, TRUE);
    // The grid takes the template's placeholder: its place, size and tab stop.
    if (!grid->SubclassDlgItem(IDC_SATS_GRID, this)) {
        return;
    }
    grid->InitializeFromStyle();
    m_satsGrid = std::move(grid);
}

void CPex32View::CreateClockFont() {
    CWnd* clock = GetDlgItem(IDC_CLOCK);
    if (!clock) {
        return;
    }
    CRect client;
    clock->GetClientRect(&client);
    // A longer text than a time or "Initializing..." (a stale time's "no time since ...", a port that cannot
    // be opened) at half the height fits the box's width.
    constexpr int kLongestFullHeightText = 15;
    const bool longText = m_clockStale || m_clockText.GetLength() > kLongestFullHeightText;
    const int height = longText ? client.Height() / 2 : client.Height();
    if (m_clockFont.GetSafeHandle() && height == m_clockFontHeight) {
        return;
    }
    CFont font;
    CreateClockFontOfHeight(font, height);
    clock->SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    m_clockFont.DeleteObject();
    m_clockFont.Attach(font.Detach());
    m_clockFontHeight = height;
}

void CPex32View::KeepParentFrameOnScreen() {
    CFrameWnd* frame = GetParentFrame();
    if (!frame) {
        return;
    }
    CRect now;
    frame->GetWindowRect(&now);
    const CRect fitted = KeepWithinWorkArea(now, WorkArea());
    if (fitted != now) {
        frame->SetWindowPos(nullptr, fitted.left, fitted.top, fitted.Width(), fitted.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CPex32View::NoteFormLayout() {
    if (!m_formItems.empty() || !m_hWnd) {
        return;
    }
    m_formSize = GetTotalSize();
    const CPoint scrolled = GetScrollPosition();
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect place;
        child->GetWindowRect(&place);
        ScreenToClient(&place);
        place.OffsetRect(scrolled);
        m_formItems.push_back(FormItem{child->m_hWnd, place});
    }
    CRect client;
    GetClientRect(&client);
    LayOutForm(client.Width(), client.Height());
}

void CPex32View::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) {
        // Showing or hiding the scroll bars above changed the client area (and laid the form out for it in
        // a nested WM_SIZE): cx and cy are stale then, and would leave a bar's width empty or cut off.
        CRect client;
        GetClientRect(&client);
        LayOutForm(client.Width(), client.Height());
    }
}

void CPex32View::LayOutForm(int cx, int cy) {
    if (m_formItems.empty() || m_formSize.cx <= 0 || m_formSize.cy <= 0) {
        return;
    }
    // The form keeps its template's places and sizes, as its fonts do: a view larger than the form (a
    // maximised window; a restored one is fitted to the form) shows it whole in its middle, its labels beside
    // their values, rather than spread apart.
    const CPoint offset(std::max(0, (cx - static_cast<int>(m_formSize.cx)) / 2),
                        std::max(0, (cy - static_cast<int>(m_formSize.cy)) / 2));
    if (offset == m_formOffset) {
        return;
    }
    m_formOffset = offset;
    const CPoint scrolled = GetScrollPosition();
    for (const FormItem& item : m_formItems) {
        if (!::IsWindow(item.hwnd)) {
            continue;
        }
        const CRect& p = item.place;
        ::MoveWindow(item.hwnd, p.left + offset.x - scrolled.x, p.top + offset.y - scrolled.y, p.Width(),
                     p.Height(), FALSE);
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

namespace {

// The fields a second of the receiver's fills, bar the clock's own: the position, the fix and its dilution,
// and the latency its pulse gave.
constexpr int kReceiverFields[] = {IDC_LATITUDE,    IDC_LONGITUDE, IDC_ALT_GPS,  IDC_ALT_MSL,
                                   IDC_GRID_SQUARE, IDC_LATENCY,   IDC_RX_STATUS};

} // namespace

HBRUSH CPex32View::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pDC || !pWnd || nCtlColor != CTLCOLOR_STATIC) {
        return brush;
    }
    const int id = pWnd->GetDlgCtrlID();
    if (id == IDC_CLOCK) {
        const ClockColour colour = CurrentClockColour();
        m_paintedClockColour = colour;
        if (!colour.useDefault) {
            pDC->SetTextColor(colour.colour);
        }
    } else if (m_clockStale && std::find(std::begin(kReceiverFields), std::end(kReceiverFields), id) !=
                                   std::end(kReceiverFields)) {
        pDC->SetTextColor(kStaleTextColour);
    }
    return brush;
}

void CPex32View::ShowReceiverDisplaysStale(BOOL stale) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowReceiverPanesStale(stale);
    }
    if (m_satsGrid) {
        m_satsGrid->ShowStale(stale);
    }
    if (CSatelliteViewChartDialog* skyPlot = SkyPlotDialog()) {
        skyPlot->GetChart().ShowStale(stale);
    }
    if (!m_hWnd) {
        return;
    }
    for (const int id : kReceiverFields) {
        if (CWnd* field = GetDlgItem(id)) {
            field->Invalidate(FALSE);
        }
    }
}

ClockColour CPex32View::CurrentClockColour() const {
    return ChooseClockColour(m_outOfLock, m_pairing.tickSinceTimeMessage, m_pairing.decoderTicks,
                             g_ppsInterface.load(), m_clockStale);
}

void CPex32View::ClearSatsGridCells() {
    if (!m_satsGrid || !m_satsGrid->GetParam()) {
        return;
    }
    const BOOL readOnly = m_satsGrid->IsReadOnly();
    m_satsGrid->SetReadOnly(FALSE);
    CGXStyle empty;
    empty.SetValue(u"");
    m_satsGrid->SetStyleRange(CGXRange(CSatsDataGrid::kFirstChannelRow, 1, CSatsDataGrid::kRows, 8), &empty);
    CGXStyle noCaption;
    noCaption.SetUserAttribute(IDS_GRID_UA_PROGRESS_CAPTION, u"");
    m_satsGrid->SetStyleRange(CGXRange(CSatsDataGrid::kFirstChannelRow, 5, CSatsDataGrid::kLastChannelRow, 6),
                              &noCaption);
    m_satsGrid->SetReadOnly(readOnly);
    m_satsGrid->Redraw();
}

void CPex32View::WarmTextCaches() {
    CDC dc;
    CBitmap bitmap;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, 200, 40)) {
        return;
    }
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    CFont text, bold;
    text.CreateFont(-kFormFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, u"Arial");
    CreateClockFontOfHeight(bold, kFormFontHeight); // the clock's size follows its box
    CFont* oldFont = dc.SelectObject(&text);
    const TCHAR* const texts[] = {u"UTC Day #365  23:59:59.999", u"Wednesday, 30 Sep 2000", u"GPS Week = 2448",
                                  u"Latitude Longitude Alt(GPS) Alt(MSL) Cur: Avg: Ref:", u"LMST / GMST / MJD",
                                  u"Grid Square Latency (ms) PC Time -117\u00B0 06' 44.0482\""};
    for (const TCHAR* line : texts) {
        CRect r(0, 0, 200, 40);
        dc.DrawTextW(line, -1, &r, DT_NOPREFIX);
    }
    dc.SelectObject(&bold);
    CRect digits(0, 0, 200, 40);
    dc.DrawTextW(u"0123456789:. ", -1, &digits, DT_NOPREFIX);
    // The bars' text and the status texts of the start.
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    CRect r(0, 0, 200, 40);
    dc.DrawTextW(u"Initializing... Ready RX Mode Antenna", -1, &r, DT_NOPREFIX);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
}
