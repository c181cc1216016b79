/*
 * Runs the drawing of a chart display: it settles which groups and items are in scope, rounds
 * their value and x ranges, and calls the scale, axis and data routines that fit the style
 * numbers. Draw drives the sequence, with ResolveScope feeding ComputeScaleRanges, whose spans the
 * tick and label helpers use. The order matters, because the ranges must be known before label
 * space is taken and the scales may still change the plot rectangle before clipping. Ranges
 * derived from the data are reset after a draw, while those set from outside stay. Template and
 * archive methods save the settings.
 */
#include "chart/SRGDisplayBase.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/ChartStrings.h"
#include "chart/RangeRounding.h"
#include "chart/SRGGridLines.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphLabelBlock.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(SRGDisplayBase, SRGraphTitle)

HBITMAP SRGLoadBitmapResource(LPCTSTR name);

namespace {
bool IsDateScale(const SRGraphLabelBlock* scale) {
    return scale && scale->GetComponentType() == IDS_SRG_TYPE_DATE_SCALE;
}

constexpr int kScopeBeyondStore = 1 << 16;

// A display rectangle as a program or a file gives it, held within the placements' reach: the routines'
// sums and differences of its edges then stay inside the int range.
CRect HeldRect(int left, int top, int right, int bottom) {
    return CRect(SRGPixel(left), SRGPixel(top), SRGPixel(right), SRGPixel(bottom));
}
} // namespace

SRGDisplayBase::SRGDisplayBase() {
    m_nType = IDS_SRG_TYPE_DISPLAY;
}

SRGDisplayBase::~SRGDisplayBase() {
    DeleteListEntries(m_xTicks);
    DeleteListEntries(m_valueTicks);
    DeleteListEntries(m_labelTicks);
    delete m_pXScale;
    delete m_pYScale;
    delete m_pLabelBlock;
}

void SRGDisplayBase::DeleteListEntries(CPtrList& list) {
    SRGFreePositions(list);
}

// Drops the scales, the label block and the tick lists, all owned by the display. The pointers are
// nulled because the destructor deletes them again, and m_bChanged makes the next font check in
// Draw rebuild the font.
void SRGDisplayBase::DeleteScaleObjects() {
    delete m_pXScale;
    delete m_pYScale;
    delete m_pLabelBlock;
    m_pXScale = m_pYScale = m_pLabelBlock = nullptr;
    DeleteListEntries(m_xTicks);
    DeleteListEntries(m_valueTicks);
    DeleteListEntries(m_labelTicks);
    m_bChanged = TRUE;
}

// An unset axis range is the signal for ComputeScaleRanges to take the data's range.
int SRGDisplayBase::ResetXAxisRange() {
    m_xAxisRange.Reset();
    return 0;
}

int SRGDisplayBase::ResetValueAxisRange() {
    m_valueAxisRange.Reset();
    return 0;
}

void SRGDisplayBase::SetDisplayRect(int left, int top, int right, int bottom, BOOL explicitRect) {
    m_rectDisplay = HeldRect(left, top, right, bottom);
    // With this option set, Draw uses the rectangle as given: it neither replaces it with
    // GetPixelRect nor passes it through LabelSpace.
    m_style.SetOption(SRGO_EXPLICIT_RECT, explicitRect != 0);
}

int SRGDisplayBase::GetAutoFontSize() {
    // A rectangle 500 high gives -20; GDI reads a negative font height as character height rather
    // than cell height. Integer division gives 0 below 25 pixels.
    return (m_rectDisplay.bottom - m_rectDisplay.top) / -25;
}

// ---- The pipeline

void SRGDisplayBase::Draw() {
    if (!m_nDrawnMark || !m_pDC) {
        return;
    }
    // This must come before the font check below, since DeleteScaleObjects sets m_bChanged.
    if (m_style.m_bChanged) {
        DeleteScaleObjects();
        m_style.m_bChanged = FALSE;
    }
    // Starting again from GetPixelRect keeps the LabelSpace adjustment below from being applied on
    // top of the previous draw's.
    if (!m_style.HasOption(SRGO_EXPLICIT_RECT)) {
        m_rectDisplay = GetPixelRect();
    }
    if (IsPrinting() || m_bChanged || (m_nFontStyle & SRGF_AUTOSIZE)) {
        m_bFontDirty = TRUE;
    }
    if (m_bFontDirty) {
        CreateTitleFont();
        // While printing, the flag stays set, so the printer's font is not kept for the next draw
        // on the screen.
        if (!IsPrinting()) {
            m_bFontDirty = FALSE;
        }
    }
    // ResolveScope may have run ahead of the draw; its result is then used once and the flag
    // cleared below. The derived flags are cleared first because ComputeScaleRanges only ever sets
    // them.
    if (!m_bScopeReady) {
        m_bValueAxisDerived = FALSE;
        m_bXAxisDerived = FALSE;
        ResolveScope();
    }
    m_bScopeReady = FALSE;
    if (!m_style.HasOption(SRGO_EXPLICIT_RECT)) {
        m_rectDisplay = LabelSpace(m_rectDisplay);
    }
    if (m_rectDisplay.Width() >= 2 && m_rectDisplay.Height() >= 2) {
        const bool partial = m_pChart && m_pChart->IsPartialRedraw();
        const int mode = m_pChart ? m_pChart->GetRedrawMode() : 0;
        // A full redraw does all the stages. A partial one does a single stage by its mode: 0x5000
        // the scales, 0x4000 the axes, 0x6000 the data.
        if (!partial || mode == 0x5000) {
            DrawScales();
        }
        // Checked again because the scale routines can change m_rectDisplay.
        if (m_rectDisplay.Width() < 2 || m_rectDisplay.Height() < 2) {
            return;
        }
        const int half = m_style.m_nLineWidth / 2;
        if (m_pChart) {
            m_pChart->PushClip();
            // The clip is wider than the plot by half a line width and a little more, so lines
            // centred on its edges are not cut: width 4 gives 3 pixels on the left and top and 4
            // on the right and bottom.
            m_pChart->ClipToRect(m_rectDisplay.left - half - 1, m_rectDisplay.top - half - 1,
                                 m_rectDisplay.right + half + 2, m_rectDisplay.bottom + half + 2, RGN_COPY);
        }
        // Undoes PushClip however the block is left, exceptions included. Without a chart nothing
        // was pushed and nothing is popped.
        struct PopClip {
            SRGraph* chart;
            ~PopClip() {
                if (chart) {
                    chart->PopClip();
                }
            }
        } pop{m_pChart};
        const bool axes = !partial || mode == 0x4000;
        const bool data = !partial || mode == 0x6000;
        // The marks of the points on the plot's edges are drawn whole while the data are.
        struct WholeMarks {
            SRGDisplayBase& display;
            ~WholeMarks() { display.SetWholeMarkArea(CRect()); }
        } wholeMarks{*this};
        // wholeMarks was declared after pop, so it is destroyed first: the mark area is emptied
        // before the clip is popped, even if a data routine throws.
        SetWholeMarkArea(m_rectDisplay);
        // Whatever is drawn later covers what came before, so this option puts the axes on top of
        // the data.
        if (m_style.HasOption(SRGO_DATA_FIRST)) {
            if (data) {
                DrawData();
            }
            if (axes) {
                DrawAxes();
            }
        } else {
            if (axes) {
                DrawAxes();
            }
            if (data) {
                DrawData();
            }
        }
        if (axes || data) {
            DrawOverData();
        }
    }
    // The ranges used are recorded before the derived ones are reset; the other way round the
    // record would be of empty ranges.
    SetDrawnValueRange(m_valueAxisRange);
    SetDrawnXRange(m_xAxisRange);
    if (m_bXAxisDerived) {
        ResetXAxisRange();
    }
    if (m_bValueAxisDerived) {
        ResetValueAxisRange();
    }
}

void SRGDisplayBase::ResolveScope() {
    // Calling this early is allowed and a second call does nothing, so changes made to the scope
    // or data in between take effect only once a draw has cleared the flag.
    if (m_bScopeReady) {
        return;
    }
    const int groups = m_pChart ? m_pChart->GetGroupCount() : 0;
    const int items = m_pChart ? m_pChart->GetMaxItemCount() : 0;
    // Nothing lies before group or item 0: a first index below it (from a file) starts there. A scope reaches
    // at most kScopeBeyondStore groups or items past what the store holds: the routines space their points
    // by the scope, and a file's scope of millions of missing items would have them walk each one.
    auto held = [](int first, int last, int stored) {
        // The sum is made in 64 bits because a first index near the int limit would overflow. With
        // 10 stored groups and a first index of 0, a last index of 5000000 is cut to 65535.
        return static_cast<int>(std::min<long long>(
            last, first + static_cast<long long>(std::max(stored, kScopeBeyondStore)) - 1));
    };
    // A last index of -1 means up to the last stored entry. With an empty store that stays -1,
    // below the first index of 0.
    m_nResolvedFirstGroup = std::max(0, m_nFirstGroup);
    m_nResolvedLastGroup =
        held(m_nResolvedFirstGroup, m_nLastGroup == -1 ? groups - 1 : m_nLastGroup, groups);
    m_nResolvedFirstItem = std::max(0, m_nFirstItem);
    m_nResolvedLastItem = held(m_nResolvedFirstItem, m_nLastItem == -1 ? items - 1 : m_nLastItem, items);
    m_nGroupCount = SRGCountBetween(m_nResolvedFirstGroup, m_nResolvedLastGroup);
    m_nItemCount = SRGCountBetween(m_nResolvedFirstItem, m_nResolvedLastItem);
    // The ranges must be empty before PrepareDataRanges, or values from the previous draw would
    // remain in them; ComputeScaleRanges then rounds what it leaves there.
    m_valueRange.Reset();
    m_xRange.Reset();
    PrepareDataRanges();
    ComputeScaleRanges();
    m_bScopeReady = TRUE;
}

// ---- Ranges

bool SRGDisplayBase::ValueAxisIsDate() {
    // Either the axis style or a date scale already in place makes the axis a date axis.
    return SRGOneOf(m_style.GetAxisStyle(), {18, 19, 20, 21, 22, 23, 25, 27}) || IsDateScale(m_pYScale);
}

bool SRGDisplayBase::XAxisIsDate() {
    return m_style.GetAxisStyle() == 26 || IsDateScale(m_pXScale);
}

double SRGDisplayBase::GetValueMarginFactor() {
    const int graph = m_style.GetGraphStyle();
    // 1.1 leaves a tenth of headroom in the rounding. Dates and graph styles 41 to 45 get none.
    return ValueAxisIsDate() || (graph >= 41 && graph <= 45) ? 1.0 : 1.1;
}

double SRGDisplayBase::GetXMarginFactor() {
    const int graph = m_style.GetGraphStyle();
    return XAxisIsDate() || (graph >= 41 && graph <= 45) ? 1.0 : 1.1;
}

void SRGDisplayBase::ComputeScaleRanges() {
    const int graph = m_style.GetGraphStyle();
    const bool xy = graph >= 32 && graph <= 34;
    const bool axisRanged = SRGOneOf(graph, {19, 20, 21, 32, 33, 34, 41, 42, 43, 44, 45});
    const bool valueLog = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // Graph styles 32 to 34 have a logarithmic option of their own for x; for the others x follows
    // the value axis.
    const bool xLog = xy ? m_style.HasThird(SRGT_LOG_X_AXIS) : valueLog;
    const bool valueDate = ValueAxisIsDate();
    const bool xDate = XAxisIsDate();

    // Rounds one range in place and returns the span to draw with: decades for a logarithmic axis,
    // otherwise maximum less minimum. Without force, a linear or date range is left untouched and
    // only measured. The logarithmic case comes first, so it ignores the date, zero and factor
    // arguments.
    auto round = [](CScale& range, bool log, bool force, bool date, double factor, bool includeZero) {
        if (log) {
            SRGRoundLogRange(range, force);
            return SRGDecades(range);
        }
        if (!force) {
            return range.GetSpan();
        }
        // A date's zero is the end of 1899: a scale of dates runs from the first to the last.
        if (includeZero && !date) {
            range.Include(0.0);
        }
        if (!date && range.GetSpan() == 0.0 && range.m_dMin != 0.0 && std::isfinite(range.m_dMin)) {
            // Data of one value the zero is not forced into: a scale round it, a twentieth of it each way.
            // Without a span the chart drew no columns and a line along its foot; all zeros draw nothing.
            const double v = range.m_dMin;
            // A single value of 40 becomes 38 to 42, and -40 becomes -42 to -38; the rounding
            // below then works on a span of 4.
            range.Include(v - std::fabs(v) * 0.05);
            range.Include(v + std::fabs(v) * 0.05);
        }
        if (date) {
            SRGRoundDateRange(range, factor);
        } else {
            SRGRoundLinearRange(range, factor);
        }
        return range.GetSpan();
    };

    // Fixed ranges are taken as they stand: no zero is forced in and no margin is added.
    if (m_style.HasOption(SRGO_FIXED_RANGES)) {
        m_dValueSpan = round(m_valueRange, valueLog, false, valueDate, 1.0, false);
        m_dXSpan = round(m_xRange, m_style.HasThird(SRGT_LOG_X_AXIS), false, xDate, 1.0, false);
    } else {
        const bool zero = !m_style.HasOption(SRGO_ZERO_NOT_FORCED);
        m_dValueSpan = round(m_valueRange, valueLog, true, valueDate, GetValueMarginFactor(), zero);
        m_dXSpan = round(m_xRange, xLog, true, xDate, GetXMarginFactor(), zero);
    }

    // For the other graph styles the spans computed above are final, and leftover axis ranges are
    // cleared.
    if (!axisRanged) {
        m_xAxisRange.Reset();
        m_valueAxisRange.Reset();
        return;
    }
    // No axis range was set, so the data's rounded range is used. The flag tells Draw to reset it
    // afterwards, so that new data can move the axis next time.
    if (m_xAxisRange.IsUnset()) {
        m_xAxisRange = m_xRange;
        m_bXAxisDerived = TRUE;
    }
    if (m_valueAxisRange.IsUnset()) {
        m_valueAxisRange = m_valueRange;
        m_bValueAxisDerived = TRUE;
    }
    auto axisSpan = [](CScale& axis, const CScale& data, bool log, bool date) {
        if (log) {
            SRGRoundLogRange(axis, false);
            return SRGDecades(axis);
        }
        // A range just copied from the data has the same span and is already rounded, so it is
        // left alone. One set from outside with another span is rounded here without a margin.
        if (data.GetSpan() != axis.GetSpan()) {
            if (date) {
                SRGRoundDateRange(axis, 1.0);
            } else {
                SRGRoundLinearRange(axis, 1.0);
            }
        }
        return axis.GetSpan();
    };
    // For these graph styles the axis ranges, not the data ranges, decide the spans, so the values
    // from above are replaced.
    m_dValueSpan = axisSpan(m_valueAxisRange, m_valueRange, valueLog, valueDate);
    m_dXSpan = axisSpan(m_xAxisRange, m_xRange, xLog, xDate);
}

double SRGDisplayBase::GetValueTickStep() {
    double s = m_dValueSpan;
    double d;
    // Zero, negative, infinite and NaN spans must stop here: the scaling loops below would not end
    // for zero or infinity.
    if (!(s > 0.0) || !std::isfinite(s)) {
        return 0.1;
    }
    if (s > 1.0) {
        d = 1.0;
        // A span of 250 is divided down to 2.5 while d rises to 100, so the step returned is 10.
        while (s >= 10.0) {
            s *= 0.1;
            d *= 10.0;
        }
    } else {
        d = 0.1;
        while (s < 1.0) {
            s *= 10.0;
            d *= 0.1;
        }
    }
    return d * 0.1;
}

void SRGDisplayBase::MakeValueLabels(double step, CStringList& list) {
    if (!m_bDrawing) {
        ThrowSRGraphException(SRGE_OUTSIDE_DRAW);
    }
    // A step that is zero, negative or NaN would keep the loop from advancing to its end.
    if (!(step > 0.0)) {
        return;
    }
    // The texts count from 0 up to the span, not from the axis minimum; on a logarithmic axis the
    // span is in decades.
    for (double v = 0.0; v <= m_dValueSpan; v += step) {
        CString text;
        text.Format(u"%g", v);
        list.AddTail(text);
    }
}

// ---- Dispatch

void SRGDisplayBase::DrawDefaultData() {
    if (!m_style.HasOption(SRGO_PLACEHOLDER_PICTURE) || !m_pDC) {
        return;
    }
    CBitmap picture;
    BITMAP info{};
    // If the resource cannot be loaded or measured, the plot simply stays empty.
    if (!picture.Attach(SRGLoadBitmapResource(MAKEINTRESOURCEW(IDB_SRG_PLACEHOLDER))) || !picture.GetBitmap(&info)) {
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(m_pDC);
    CBitmap* old = memory.SelectObject(&picture);
    const CRect& r = m_rectDisplay;
    m_pDC->BitBlt(r.left + (r.right - r.left) / 2 - info.bmWidth / 2, r.top + (r.bottom - r.top) / 2 - info.bmHeight / 2,
                  info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The picture has to be out of the memory context before both are destroyed, because GDI does
    // not delete a bitmap that is still selected.
    memory.SelectObject(old);
}

void SRGDisplayBase::DrawData() {
    // Several style numbers share a routine. Styles 5, 8 and 22, which DrawAxes does list, have no
    // case here and go to DrawOtherData together with unknown numbers. A new style needs an entry
    // here and, for axis style 1, in DrawAxes and DrawScales as well.
    switch (m_style.GetGraphStyle()) {
    case 0:
        DrawDefaultData();
        break;
    case 1:
    case 31:
        DrawLines();
        break;
    case 2:
    case 16:
        DrawBars();
        break;
    case 3:
    case 15:
        DrawColumns();
        break;
    case 4:
    case 13:
        DrawPie();
        break;
    case 6:
        DrawAreas();
        break;
    case 7:
    case 24:
        DrawHighLow();
        break;
    case 9:
        DrawColumns3D();
        break;
    case 10:
    case 17:
        DrawRibbons3D();
        break;
    case 11:
        DrawLayeredColumns();
        break;
    case 12:
        DrawLayeredBars();
        break;
    case 14:
        DrawStackedArea();
        break;
    case 18:
    case 23:
        DrawRadar();
        break;
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
        DrawXY();
        break;
    case 25:
        DrawCombination();
        break;
    case 26:
    case 27:
        DrawPolarData();
        break;
    case 28:
    case 29:
    case 46:
        DrawStock();
        break;
    case 30:
        DrawFloatingBars();
        break;
    case 35:
    case 36:
        DrawSteps();
        break;
    case 37:
        DrawStackedColumns();
        break;
    case 38:
        DrawStackedBars();
        break;
    case 39:
        DrawGroupStackedColumns();
        break;
    case 40:
        DrawGroupStackedBars();
        break;
    case 41:
    case 42:
        DrawBubbles();
        break;
    case 43:
    case 44:
    case 45:
        DrawVectors();
        break;
    default:
        DrawOtherData();
        break;
    }
}

void SRGDisplayBase::DrawAxes() {
    const int axis = m_style.GetAxisStyle();
    const int graph = m_style.GetGraphStyle();
    // These two styles also skip the data watchers. Styles 3 and 8 draw no axes either but do
    // reach DrawDataWatchers at the end.
    if (axis == 0 || axis == 9) {
        return;
    }
    // Axis style 1 lets the graph style pick the axes. Graph styles 4 and 13 match none of the
    // lists and get no axes.
    if (axis == 1) {
        if (SRGOneOf(graph, {1, 3, 5, 6, 7, 8, 11, 14, 24, 25, 28, 29, 31, 35, 36, 37, 39, 46})) {
            DrawAxisFrame();
        } else if (SRGOneOf(graph, {2, 12, 22, 30, 38, 40})) {
            DrawBarAxisFrame();
        } else if (SRGOneOf(graph, {9, 10, 17})) {
            DrawAxes3D();
        } else if (SRGOneOf(graph, {15, 16})) {
            DrawAxisFrame3D();
        } else if (SRGOneOf(graph, {18, 23})) {
            DrawRadarAxis();
        } else if (SRGOneOf(graph, {19, 20, 21, 32, 33, 34, 41, 42, 43, 44, 45})) {
            DrawXYAxes();
        } else if (SRGOneOf(graph, {26, 27})) {
            DrawPolarAxis();
        }
    } else if (SRGOneOf(axis, {2, 12, 18, 19, 24, 25})) {
        DrawAxisFrame();
    } else if (SRGOneOf(axis, {3, 8})) {
        // no axes
    } else if (axis >= 4 && axis <= 7) {
        DrawAxes3D();
    } else if (SRGOneOf(axis, {10, 23})) {
        DrawBarAxisFrame();
    } else if (SRGOneOf(axis, {11, 13, 16, 20, 21, 22})) {
        DrawAxisFrame3D();
    } else if (axis == 14) {
        DrawRadarAxis();
    } else if (SRGOneOf(axis, {15, 26, 27})) {
        DrawXYAxes();
    } else if (axis == 17) {
        DrawPolarAxis();
    } else {
        DrawOtherAxes();
    }
    DrawDataWatchers();
}

void SRGDisplayBase::DrawScales() {
    const int axis = m_style.GetAxisStyle();
    const int graph = m_style.GetGraphStyle();
    if (SRGOneOf(axis, {0, 3, 8})) {
        return;
    }
    // As in DrawAxes, style 1 follows the graph style, but the groupings differ: graph style 16
    // has a 3D frame there and plain bar scales here. Unlisted graph styles get category scales.
    if (axis == 1) {
        if (SRGOneOf(graph, {2, 12, 16, 22, 38})) {
            DrawBarScales();
        } else if (SRGOneOf(graph, {4, 13})) {
            DrawPieLabels();
        } else if (SRGOneOf(graph, {9, 10, 17})) {
            DrawScales3D();
        } else if (SRGOneOf(graph, {18, 23})) {
            DrawRadarGrid();
        } else if (SRGOneOf(graph, {19, 20, 21, 32, 33, 34, 41, 42, 43, 44, 45})) {
            DrawXYScales();
        } else if (SRGOneOf(graph, {26, 27})) {
            DrawPolarGrid();
        } else if (graph == 30) {
            DrawFloatingBarScales();
        } else if (graph == 39) {
            DrawGroupColumnScales();
        } else if (graph == 40) {
            DrawGroupBarScales();
        } else {
            DrawCategoryScales();
        }
    } else if (SRGOneOf(axis, {2, 11, 12, 13, 18, 19, 20, 21})) {
        // Graph style 39 keeps its group scales even when the axis style was chosen explicitly;
        // graph style 40 is treated likewise for bars below.
        if (graph == 39) {
            DrawGroupColumnScales();
        } else {
            DrawCategoryScales();
        }
    } else if (axis >= 4 && axis <= 7) {
        DrawScales3D();
    } else if (axis == 9) {
        // Axis style 9 has its labels drawn here although DrawAxes draws nothing for it.
        DrawPieLabels();
    } else if (SRGOneOf(axis, {10, 16, 22, 23})) {
        if (graph == 40) {
            DrawGroupBarScales();
        } else {
            DrawBarScales();
        }
    } else if (axis == 14) {
        DrawRadarGrid();
    } else if (SRGOneOf(axis, {15, 26, 27})) {
        DrawXYScales();
    } else if (axis == 17) {
        DrawPolarGrid();
    } else if (SRGOneOf(axis, {24, 25})) {
        DrawFloatingBarScales();
    } else {
        DrawOtherScales();
    }
}

void SRGDisplayBase::DrawDataWatchers() {
    // Walks backwards through the chart's component list from the entry before this display and
    // stops at the first that is not a data watcher. So only watchers placed directly before the
    // display belong to it, and moving a component in between detaches them.
    for (POSITION pos = PreviousComponentPosition(); pos;) {
        auto* component = static_cast<SRGraphComponent*>(m_pChart->GetComponentList().GetPrev(pos));
        auto* watcher = dynamic_cast<SRGGridLines*>(component);
        // Both tests are needed, as the class alone does not mark a watcher: the component type
        // has to match too.
        if (!watcher || component->GetComponentType() != IDS_SRG_TYPE_DATA_WATCHER) {
            break;
        }
        m_pChart->ClipToRect(m_rectDisplay.left, m_rectDisplay.top, m_rectDisplay.right, m_rectDisplay.bottom, RGN_COPY);
        watcher->SetPlotRect(m_rectDisplay);
        // Line drawing is switched on just for this call and off again after Draw. Rectangle,
        // ranges and style numbers are handed over first, so the watcher works on the same plot as
        // the display.
        watcher->SetDrawLines(1);
        watcher->BeginDraw(m_pDC, m_pWindow);
        watcher->SetXRange(m_xRange);
        watcher->SetValueRange(m_valueRange);
        SRGraphStyle& style = watcher->GetStyle();
        style.m_bChanged = TRUE;
        style.SetAxisStyle(m_style.GetAxisStyle());
        style.SetGraphStyle(m_style.GetGraphStyle());
        watcher->Draw();
        watcher->SetDrawLines(0);
    }
}

// ---- Template and archive

void SRGDisplayBase::WriteTemplateKeyword(SRGTemplateWriter& writer) {
    writer.WriteText(u"data ");
}

void SRGDisplayBase::WriteTemplateExtraPart(SRGTemplateWriter& writer) {
    // Bit 1 is the category push, bit 2 the value push, and bit 4 is inverted: it is written when
    // the category style is not kept. Value push alone, with the style not kept, gives 6.
    // ReadTemplateTypePart must decode the same bits.
    const int options = (m_style.HasThird(SRGT_KEEP_CATEGORY_STYLE) ? 0 : 4) +
                        (m_style.HasOption(SRGO_CATEGORY_LABELS_PUSH) ? 1 : 0) +
                        (m_style.HasOption(SRGO_VALUE_LABELS_PUSH) ? 2 : 0);
    writer.WriteFormat(u"%d %d %d %d", m_style.GetAxisStyle(), m_style.GetGraphStyle(), options,
                       m_style.HasOption(SRGO_LOG_VALUE_AXIS) ? 1 : 0);
}

int SRGDisplayBase::ReadTemplateTypePart(const CString& text) {
    const int used = SRGraphTitle::ReadTemplateTypePart(text);
    int axis = 0, graph = 0, options = 0, logarithmic = 0, more = 0;
    // The base class has consumed its part, so scanning starts after it. %n stores the characters
    // read but does not count as a conversion, hence the test against 4; the blank before it also
    // takes the spaces that follow, so the returned position is where the next part begins.
    if (swscanf(text.Mid(used), u" %d %d %d %d %n", &axis, &graph, &options, &logarithmic, &more) < 4) {
        ThrowSRGraphException(SRGE_TEMPLATE_DATA);
    }
    // The mask holds style numbers from a template within 0 to 255.
    m_style.SetAxisStyle(axis & 0xFF);
    m_style.SetGraphStyle(graph & 0xFF);
    m_style.SetOption(SRGO_CATEGORY_LABELS_PUSH, (options & 1) != 0);
    m_style.SetOption(SRGO_VALUE_LABELS_PUSH, (options & 2) != 0);
    m_style.SetThird(SRGT_KEEP_CATEGORY_STYLE, (options & 4) == 0);
    m_style.SetLogarithmic(logarithmic != 0);
    // Makes the next Draw discard scales built for the former style.
    m_style.m_bChanged = TRUE;
    return used + more;
}

void SRGDisplayBase::Serialize(CArchive& ar) {
    SRGraphTitle::Serialize(ar);
    if (ar.IsStoring()) {
        // Each maximum goes before its minimum, and the rectangle follows as four LONGs; loading
        // relies on this order.
        ar << m_dFixedMax << m_dFixedMin << m_dFixedXMax << m_dFixedXMin;
        ar << static_cast<LONG>(m_rectDisplay.left) << static_cast<LONG>(m_rectDisplay.top)
           << static_cast<LONG>(m_rectDisplay.right) << static_cast<LONG>(m_rectDisplay.bottom);
        return;
    }
    LONG left = 0, top = 0, right = 0, bottom = 0;
    ar >> m_dFixedMax >> m_dFixedMin >> m_dFixedXMax >> m_dFixedXMin;
    ar >> left >> top >> right >> bottom;
    // A rectangle from an archive gets the same limits as one passed to SetDisplayRect.
    m_rectDisplay = HeldRect(left, top, right, bottom);
}
