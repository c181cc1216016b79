/*
 * Draws a polar sky view with satellite markers and two horizon traces, and shows a tip when the
 * mouse rests on a marker. Each of these is a pair of chart groups, angles in one and radii in the
 * next, matched by item index. Radius 0 is the zenith and 1 the horizon. PlotSatellite feeds the
 * traces and the markers, and the traces alone are serialized. Before plotting, the horizon groups
 * must hold their full number of items, which EnsureHorizonGroups brings about.
 */
#include "dialogs/CSatelliteViewChart.h"

#include "dialogs/CustomGraphDisplay.h"

#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphFeedback.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSatelliteViewChart, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_PARENTNOTIFY()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kFineTraceColour = RGB(0, 128, 0);
constexpr COLORREF kCoarseTraceColour = RGB(0, 0, 255);
constexpr COLORREF kRisingColour = RGB(0, 0, 255);
constexpr COLORREF kSettingColour = RGB(255, 0, 0);
constexpr COLORREF kSteadyColour = RGB(0, 128, 128);
constexpr DWORD kShapeKindMask = 0xFF00;
constexpr DWORD kLineOnly = 0x400;
constexpr DWORD kSolidLineKind = 4;

// Only the sign of the code matters: positive is rising, negative setting, and 0 steady.
COLORREF MarkerColour(int colourCode) {
    return colourCode > 0 ? kRisingColour : colourCode < 0 ? kSettingColour : kSteadyColour;
}

// A horizon item draws a solid line in the trace's colour and nothing else.
void MakeTraceStyle(SRGraphStyle& style, COLORREF colour) {
    style.m_dwChartType = (style.m_dwChartType & ~kShapeKindMask) | kLineOnly;
    // Clearing bits 0, 1 and 3 and then setting bit 2 leaves the low four bits at exactly 4,
    // whatever they were before.
    style.m_dwChartType = (style.m_dwChartType & ~DWORD{0xB}) | kSolidLineKind;
    style.m_crLine = colour;
    style.m_crColour = colour;
}

void SetMarkerColour(SRGraphStyle& style, COLORREF colour) {
    style.m_crColour = colour;
    style.m_crSecond = colour;
    style.m_crLine = colour;
}

// A satellite item draws its symbol only, at a fixed size.
void MakeMarkerStyle(SRGraphStyle& style, bool seen) {
    // Keeps the high word and the low four bits, clears the rest of the low word except the two
    // bits of 0x220, and sets those. For example, a low word of 0x0404 becomes 0x0224.
    style.m_dwChartType = (style.m_dwChartType & 0xFFFF022F) | 0x220;
    style.SetOption(SRGO_FIXED_SIZES, TRUE);
    style.m_strShapeName = seen ? u"STAR" : u"CROSS";
    const double size = seen ? 1.5 : 1.0;
    style.m_dThirdLimit = size;
    style.m_dFirstLimit = size;
}

// A null item keeps its index in the list without holding a value, so the angle and radius lists
// stay aligned. The caller passes the new item to a list.
SRGraphData* NullItem() {
    auto* item = new SRGraphData;
    item->Clear();
    item->SetNull(TRUE);
    return item;
}
} // namespace

CSatelliteViewChart::CSatelliteViewChart() : m_markerColours(kTraceItems, kSteadyColour) {
    auto* display = new CustomGraphDisplay;
    display->SetUnitMode(3);
    display->SetRect(0.0, 0.0, 100.0, 100.0);
    // The fixed range 0 to 1 matches RadialValue, so the scale does not shift with the satellites
    // on view.
    display->SetFixedMaximum(1.0);
    display->SetFixedMinimum(0.0);
    SRGraphStyle& style = display->GetStyle();
    style.SetAxisStyle(17);
    style.SetGraphStyle(26);
    style.SetOption(SRGO_FIXED_RANGES, TRUE);
    style.SetOption(SRGO_NO_CATEGORY_LABELS | SRGO_NO_VALUE_SCALE, FALSE);
    if (style.GetTagNibble() == 0) {
        style.SetTagNibble(1);
    }
    display->DeleteScaleObjects();
    m_chart.AddComponent(display);
    m_chart.SetFeedbackLogging(TRUE);

    m_chartStyle.SetShapeKind(0x04);
    m_chart.SetDefaultStyle(m_chartStyle);

    // The satellite groups are filled with null items in advance, because PlotSatellite uses the
    // PRN directly as the item index. The horizon groups are not filled here.
    for (int group : {kSatelliteAzimuths, kSatelliteRadii}) {
        SRGraphDataList* list = m_chart.GetGroup(group, TRUE);
        for (int i = 0; i < kTraceItems; ++i) {
            SRGraphData* item = NullItem();
            if (group == kSatelliteAzimuths) {
                item->GetStyle().SetShapeKind(0);
            }
            list->SetItem(item, i);
        }
    }
}

CSatelliteViewChart::~CSatelliteViewChart() = default;

// Elevation 90 gives 0, 45 gives 0.5 and 0 gives 1; the factor is 1/90. Values outside 0 to 90 are
// clamped first, so a satellite below the horizon lies on the outer circle.
double CSatelliteViewChart::RadialValue(int elevation) {
    return (90 - std::clamp(elevation, 0, 90)) * 0.011111111111111112;
}

// With rebuild set, all items are replaced and what the trace has learned is lost. Otherwise only
// the tail is added, starting from the shorter list: with 100 angles and 98 radii, items 98 and up
// are written in both, so the pairs match again. Angles get their values now, while radii stay
// null until a satellite is plotted there.
void CSatelliteViewChart::ResetTrace(int azimuthGroup, double degreesPerItem, COLORREF colour, BOOL rebuild) {
    SRGraphDataList* azimuths = m_chart.GetGroup(azimuthGroup, TRUE);
    SRGraphDataList* radii = m_chart.GetGroup(azimuthGroup + 1, TRUE);
    int start = 0;
    if (!rebuild) {
        start = std::min(azimuths->GetItemCount(), radii->GetItemCount());
        if (start > kTraceItems - 1) {
            return;
        }
    }
    for (int i = start; i < kTraceItems; ++i) {
        SRGraphData* azimuth = NullItem();
        MakeTraceStyle(azimuth->GetStyle(), colour);
        azimuth->SetValue(degreesPerItem * i);
        azimuths->SetItem(azimuth, i);
        radii->SetItem(NullItem(), i);
    }
}

void CSatelliteViewChart::ResetFineHorizon(BOOL rebuild) {
    ResetTrace(kFineAzimuths, 2.0, kFineTraceColour, rebuild);
}

void CSatelliteViewChart::ResetCoarseHorizon(BOOL rebuild) {
    ResetTrace(kCoarseAzimuths, 10.0, kCoarseTraceColour, rebuild);
}

void CSatelliteViewChart::ResetHorizon(BOOL rebuild) {
    ResetFineHorizon(rebuild);
    ResetCoarseHorizon(rebuild);
}

// If either list of a pair has the wrong length, both are emptied and rebuilt, because a radius
// has meaning only beside the angle of the same index. Complete pairs keep their learned values.
void CSatelliteViewChart::EnsureHorizonGroups() {
    for (int group : {kFineAzimuths, kCoarseAzimuths}) {
        SRGraphDataList* azimuths = m_chart.GetGroup(group, TRUE);
        SRGraphDataList* radii = m_chart.GetGroup(group + 1, TRUE);
        if (azimuths->GetItemCount() != kTraceItems || radii->GetItemCount() != kTraceItems) {
            azimuths->DeleteItems();
            radii->DeleteItems();
            group == kFineAzimuths ? ResetFineHorizon(TRUE) : ResetCoarseHorizon(TRUE);
        }
    }
}

// Empties the markers only; the horizon traces keep what they have learned. The count is limited
// by the shorter list, so no index goes past either one.
void CSatelliteViewChart::ClearSatelliteMarkers() {
    SRGraphDataList* azimuths = m_chart.GetGroup(kSatelliteAzimuths, TRUE);
    SRGraphDataList* radii = m_chart.GetGroup(kSatelliteRadii, TRUE);
    const int count = std::min({azimuths->GetItemCount(), radii->GetItemCount(), kDrawnSatellites});
    for (int i = 0; i < count; ++i) {
        for (SRGraphDataList* list : {azimuths, radii}) {
            SRGraphData* item = list->GetItem(i, TRUE);
            item->Clear();
            item->SetNull(TRUE);
        }
        // GetTipText takes shape kind 0 to mean that there is no marker, so a cleared item gives
        // no tip.
        azimuths->GetItem(i, TRUE)->GetStyle().SetShapeKind(0);
    }
    // A re-plot that puts no satellite back must still take the old ones off the window.
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
    }
}

// Updates the traces first and then the satellite's marker. For azimuth 137 and elevation 30 the
// radius is 60/90, about 0.667, the fine item is 68 and the coarse item is 13.
void CSatelliteViewChart::PlotSatellite(unsigned prn, int azimuth, int elevation, int ebNo, int colourCode,
                                        BOOL tracked) {
    CString text;
    text.Format(u"%u,%i", prn, ebNo);
    // The clamp also bounds the trace indexes below: at most 179 for the fine trace and 35 for the
    // coarse one.
    azimuth = std::clamp(azimuth, 0, 359);
    const double r = RadialValue(elevation);
    // A satellite without a positive Eb/No leaves the traces alone and is drawn as the smaller
    // cross.
    const bool seen = tracked && ebNo > 0;

    if (seen) {
        SRGraphData* fine = m_chart.GetGroup(kFineRadii, TRUE)->GetItem(azimuth / 2, TRUE);
        // The fine trace keeps the largest radius, that is the lowest elevation at which a
        // satellite was seen in each 2 degree step.
        if (fine->IsNull() || fine->GetValue() < r) {
            fine->SetValue(r);
        }
        const int bin = azimuth / 10;
        SRGraphData* coarse = m_chart.GetGroup(kCoarseRadii, TRUE)->GetItem(bin, TRUE);
        // The coarse trace works the other way: it keeps the smallest radius, that is the highest
        // elevation seen in each 10 degree sector.
        if (coarse->IsNull() || coarse->GetValue() > r) {
            // The radius is 0 only for an elevation of 90 or more; the sector's angle and radius
            // are then made null instead of storing 0.
            if (r > 0.0) {
                coarse->SetValue(r);
            } else {
                for (int group : {kCoarseRadii, kCoarseAzimuths}) {
                    SRGraphData* item = m_chart.GetGroup(group, TRUE)->GetItem(bin, TRUE);
                    item->Clear();
                    item->SetNull(TRUE);
                }
            }
        }
    }

    // The traces learn from every tracked satellite; a marker needs an item of the satellite groups.
    if (prn > kHighestPrn) {
        return;
    }
    const int item = static_cast<int>(prn);
    SRGraphData* marker = m_chart.GetGroup(kSatelliteAzimuths, TRUE)->GetItem(item, TRUE);
    marker->SetValue(azimuth);
    // The annotation carries the PRN and Eb/No as text, such as "7,42", and GetTipText splits it
    // at the comma. A change of this format has to be made in both places.
    SetItemAnnotation(item, kSatelliteAzimuths, text);
    MakeMarkerStyle(marker->GetStyle(), seen);
    // The true colour is remembered even while the chart is shown stale, so that ShowStale can
    // bring it back later.
    m_markerColours[prn] = MarkerColour(colourCode);
    ColourMarker(item);
    m_chart.GetGroup(kSatelliteRadii, TRUE)->GetItem(item, TRUE)->SetValue(r);
    SetItemAnnotation(item, kSatelliteRadii, text);

    if (GetSafeHwnd()) {
        Invalidate(TRUE);
    }
}

void CSatelliteViewChart::ColourMarker(int item) {
    const COLORREF colour = m_shownStale ? GetSysColor(COLOR_GRAYTEXT) : m_markerColours[item];
    SetMarkerColour(m_chart.GetGroup(kSatelliteAzimuths, TRUE)->GetItem(item, TRUE)->GetStyle(), colour);
}

// Switches the markers between grey and their remembered colours without plotting them again. The
// loop stops at kTraceItems because m_markerColours has exactly that many entries.
void CSatelliteViewChart::ShowStale(BOOL stale) {
    if (stale == m_shownStale) {
        return;
    }
    m_shownStale = stale;
    SRGraphDataList* azimuths = m_chart.GetGroup(kSatelliteAzimuths, TRUE);
    const int count = std::min(azimuths->GetItemCount(), kTraceItems);
    for (int i = 0; i < count; ++i) {
        ColourMarker(i);
    }
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
    }
}

// Returns the colour in the marker's style, so it is the grey one while the chart is stale.
// CLR_INVALID means that the PRN is too high to have a marker.
COLORREF CSatelliteViewChart::MarkerColourOf(unsigned prn) {
    if (prn > kHighestPrn) {
        return CLR_INVALID;
    }
    SRGraphData* marker = m_chart.GetGroup(kSatelliteAzimuths, TRUE)->GetItem(static_cast<int>(prn), TRUE);
    return marker->GetStyle().m_crColour;
}

void CSatelliteViewChart::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int group = kFineAzimuths; group <= kCoarseRadii; ++group) {
            m_chart.GetGroup(group, TRUE)->Serialize(ar);
        }
        return;
    }
    const UINT schema = ar.GetObjectSchema();
    // Schema 2 holds both traces, while any other schema holds only the fine one. The groups must
    // be read in the order in which they were written.
    const int lastGroup = schema == 2 ? kCoarseRadii : kFineRadii;
    for (int group = kFineAzimuths; group <= lastGroup; ++group) {
        m_chart.GetGroup(group, TRUE)->Serialize(ar);
    }
    if (schema == 2) {
        // Completes lists that were stored short and leaves the loaded items untouched.
        ResetHorizon(FALSE);
    } else {
        // A short fine trace is completed as in the current form; the dialog would otherwise rebuild it
        // whole.
        ResetFineHorizon(FALSE);
        ResetCoarseHorizon(TRUE);
    }
}

void CSatelliteViewChart::SetItemAnnotation(int item, int group, const CString& text) {
    m_chart.GetGroup(group, TRUE)->GetItem(item, TRUE)->SetAnnotation(text, FALSE, kAnnotationKey);
}

void CSatelliteViewChart::SetGroupAnnotation(int group, const CString& text) {
    m_chart.SetGroupAnnotation(group, text, TRUE);
}

// Gives an empty text, which ShowTip takes as nothing to show, unless the hit is on a satellite's
// angle item with a visible marker and an annotation.
CString CSatelliteViewChart::GetTipText(const SRGraphFeedback& record) {
    if (record.GetGroup() != kSatelliteAzimuths) {
        return CString();
    }
    const int item = record.m_nItem;
    SRGraphDataList* azimuths = m_chart.GetGroup(kSatelliteAzimuths, TRUE);
    if (item < 0 || item >= azimuths->GetItemCount()) {
        return CString();
    }
    SRGraphData* marker = azimuths->GetItem(item, FALSE);
    const CString annotation = marker->GetAnnotation(kAnnotationKey);
    if (marker->GetStyle().GetShapeKind() == 0 || annotation.IsEmpty()) {
        return CString();
    }
    // An annotation without a comma is taken as the PRN alone, with an empty Eb/No.
    const int comma = annotation.Find(u',');
    const CString prnText = comma < 0 ? annotation : annotation.Left(comma);
    const CString ebNoText = comma < 0 ? CString() : annotation.Mid(comma + 1);
    // Reverses RadialValue: a radius of 0.667 gives back an elevation of 30. As the radius came
    // from a clamped elevation, the tip never shows the original value of one outside 0 to 90.
    const double elevation = 90.0 - 90.0 * m_chart.GetGroup(kSatelliteRadii, TRUE)->GetItem(item, TRUE)->GetValue();
    CString text;
    text.Format(u"PRN %s, Azm = %01.0f, El = %01.0f, Eb/No = %s", prnText.GetString(), marker->GetValue(),
                elevation, ebNoText.GetString());
    return text;
}

void CSatelliteViewChart::ShowTip(const SRGraphFeedback& record) {
    const CString text = GetTipText(record);
    if (text.IsEmpty()) {
        return;
    }
    // The tip is placed in screen coordinates, whereas the mouse position is kept in client
    // coordinates for the hit test.
    POINT at = m_lastMouse;
    if (GetSafeHwnd()) {
        ClientToScreen(&at);
    }
    m_tip.Show(text, at.x, at.y, this);
}

void CSatelliteViewChart::OnPaint() {
    CPaintDC dc(this);
    m_chart.DrawGraph(&dc, this);
}

// Reporting the background as erased avoids a blank flash before OnPaint draws the chart, even
// after Invalidate(TRUE).
BOOL CSatelliteViewChart::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CSatelliteViewChart::HoverAt(CPoint point) {
    if (m_hoverTimerStarted) {
        KillTimer(kHoverTimer);
        m_hoverTimerStarted = FALSE;
    }
    // Windows can send a mouse move although the pointer has not moved, for instance when a window
    // appears under it. Returning here keeps such a message from hiding the tip.
    if (point == m_lastMouse) {
        return;
    }
    if (m_tip.IsShown()) {
        m_tip.Hide();
    }
    // Each real movement starts the delay afresh, so the tip comes only after the mouse has
    // rested. OnTimer then uses the position stored below.
    SetTimer(kHoverTimer, kHoverDelayMs);
    m_hoverTimerStarted = TRUE;
    m_lastMouse = point;
}

void CSatelliteViewChart::OnMouseMove(UINT, CPoint point) {
    HoverAt(point);
    Default();
}

// A notification carrying WM_MOUSEMOVE is treated like the chart's own mouse move, with the
// position read from lParam as client coordinates.
void CSatelliteViewChart::OnParentNotify(UINT message, LPARAM lParam) {
    if (LOWORD(message) == WM_MOUSEMOVE) {
        HoverAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    }
    Default();
}

void CSatelliteViewChart::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHoverTimer) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat until killed, so stopping it first gives one hit test per rest of the
    // mouse. Clearing the flag tells HoverAt that no timer is left to stop.
    KillTimer(kHoverTimer);
    m_hoverTimerStarted = FALSE;
    if (SRGraphFeedback* hit = m_chart.HitTestFeedback(m_lastMouse.x, m_lastMouse.y)) {
        ShowTip(*hit);
    }
}
