// Perspective charts: the data inside a box seen in oblique projection, the groups side by side along its
// front edge, the items receding from the back wall (item 0) to the front, the values rising. Columns stand
// on the floor; ribbons join the items of a group.
#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGDecimalScale.h"
#include "chart/SRGLogScale.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphException.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The pass number goes to the scales through SetDrawFlag and also decides whether the display
// rectangle may change: in the measure pass the labels take their room from it, in the paint pass
// it stays as measured.
constexpr int kPerspectiveMeasure = 0;
constexpr int kPerspectivePaint = 1;
} // namespace

// Returns the size of the back wall, and in offset the gap between the display's edge and the box.
// Fixed sizes need a display with some width and a depth of at most 0.6 of it; otherwise the box
// is proportional and the offset 0. GetBox3D, Slant and the data methods take a non-zero offset as
// the sign of fixed sizes.
void SRGraphDisplay::GetFrontRect3D(CSize& backWall, int& offset) {
    const CRect& r = m_rectDisplay;
    const int width = r.Width(), height = r.Height();
    const double sx = PrinterScaleX(m_pDC), sy = PrinterScaleY(m_pDC);
    const double depth = m_nItemCount * m_style.m_dThirdLimit * sx;
    const double groups = m_nGroupCount * m_style.m_dSecondLimit * sy;
    if (m_style.HasOption(SRGO_FIXED_SIZES) && width > 0 && 0.6 * width >= depth) {
        // The floor rises by the same share of the height as the depth takes of the width, so the
        // slant follows the display's diagonal. A display of 400 by 300 with depth 100 and groups
        // 120 wide gives a wall of 120 by 225.
        backWall = CSize(SRGTrunc(std::min(width - depth, groups)), SRGTrunc(height - depth * height / width));
        // Centres the back wall of a box receding to the right. With the numbers above the offset
        // is 200 - (100 + 60) = 40, so the wall begins at 40 + 100 = 140 and its middle falls on
        // 200.
        offset = SRGTrunc(width / 2 - (depth + groups * 0.5));
        return;
    }
    // 0.4 of the width goes to the groups, and the other 0.6 is left for the depth, the share
    // Slant divides among the items. A display of 400 by 300 gives a wall of 160 by 150.
    backWall = CSize(SRGTrunc(0.4 * width), height / 2);
    offset = 0;
}

// Works the box out afresh from m_rectDisplay, so a box taken before that rectangle changes no
// longer fits it. K is the back wall, Fw and Fh the size of the front opening, D the offset. Axis
// style 0 is valid only with forData: data and scales are then drawn, but DrawAxes3D leaves
// without walls or floor.
SRGraphDisplay::Box3D SRGraphDisplay::GetBox3D(bool forData) {
    Box3D box;
    const int axis = m_style.GetAxisStyle();
    box.recedeRight = axis == 1 || axis == 5 || axis == 7 || (forData && axis == 0);
    box.valid = box.recedeRight || axis == 4 || axis == 6;
    // Axis styles 4 and 5 are valid but missing here, so they get the floor without walls, ticks
    // or grid.
    box.walls = axis == 1 || axis == 6 || axis == 7;
    const CRect& r = m_rectDisplay;
    box.L = r.left;
    box.T = r.top;
    box.R = r.right;
    box.B = r.bottom;
    box.W = r.Width();
    CSize front;
    GetFrontRect3D(front, box.D);
    box.Fw = front.cx;
    box.Fh = front.cy;
    if (box.recedeRight) {
        // With fixed sizes the wall stands one full depth beyond the front edge, which itself
        // starts D from the left. With offset 0 the wall is pushed against the right edge of the
        // display.
        const int shift = box.D != 0 ? SRGTrunc(m_nItemCount * m_style.m_dThirdLimit * PrinterScaleX(m_pDC) + box.D)
                                     : box.W - box.Fw;
        box.K = CRect(box.L + shift, box.T, box.L + shift + box.Fw, box.T + box.Fh);
    } else {
        box.K = CRect(box.L + box.D, box.T, box.L + box.D + box.Fw, box.T + box.Fh);
    }
    return box;
}

// Sets the shift of one item towards the front: f sideways and v down the page. A width of 400, a
// rise of 150 and 5 steps give f = 48 and v = 30. Columns pass the item count because each fills a
// slice of the floor; ribbons pass one less because their items lie on the lines between slices.
void SRGraphDisplay::Box3D::Slant(int steps, double fixedStep) {
    // Keeps both divisions below from dividing by zero when there are no steps.
    const int n = std::max(steps, 1);
    f = D != 0 ? fixedStep : 0.6 * W / n;
    v = static_cast<double>(B - K.bottom) / n;
}

// ---- Walls, floor and grid

void SRGraphDisplay::DrawAxes3D() {
    // Draws walls, ticks, grid and floor. The tick lists it walks are the ones DrawScales3D hands
    // to its scales, and the box comes from the rectangle that method shrinks, so the scales have
    // to be laid out first for lines and labels to meet.
    if (!m_pDC) {
        return;
    }
    const Box3D box = GetBox3D(false);
    if (!box.valid) {
        return;
    }
    const int L = box.L, B = box.B, R = box.R, D = box.D, Fw = box.Fw, Fh = box.Fh, W = box.W;
    const CRect& K = box.K;
    const int rise = B - K.bottom;
    CBrush fill;
    // Without the fill option the hollow brush leaves the polygons as outlines, and what was drawn
    // before shows through them.
    HGDIOBJ brush = ::GetStockObject(HOLLOW_BRUSH);
    if (m_style.HasOption(SRGO_FILL_PLOT_AREA)) {
        fill.CreateSolidBrush(m_style.m_crSecond);
        brush = fill.m_hObject;
    }
    CPen* wallPen = GetPen(PS_SOLID, 1, m_style.m_crLine);
    CPen* gridPen = GetPen(PS_SOLID, 1, m_style.m_crColour);
    CPen* oldPen = m_pDC->SelectObject(wallPen);
    // The previous brush is kept so that it can be selected again before the method ends: the
    // local fill brush must not be destroyed while the device context still holds it.
    HGDIOBJ oldBrush = ::SelectObject(m_pDC->m_hDC, brush);
    auto polyline = [&](std::initializer_list<POINT> points) {
        const POINT* p = points.begin();
        m_pDC->MoveTo(p->x, p->y);
        for (++p; p != points.end(); ++p) {
            m_pDC->LineTo(p->x, p->y);
        }
    };
    auto ticks = [&](CPtrList& list, auto line) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            line(*static_cast<const POINT*>(list.GetNext(pos)));
        }
    };
    const int mark = SRGTrunc(GetDepth());
    // The mirror image for views receding to the left: x' = L + R - x.
    const int sign = box.recedeRight ? 1 : -1;
    if (box.walls) {
        m_pDC->SelectObject(wallPen);
        m_pDC->Rectangle(K.left, K.top, K.right, K.bottom);
        // The side wall joins the back wall on the side away from which the box recedes: its left
        // edge when receding to the right, its right edge otherwise.
        const int wallX = box.recedeRight ? K.left : K.right;
        const int frontX = box.recedeRight ? L + D : R - D;
        const POINT wall[5] = {{wallX, K.top}, {wallX, K.bottom}, {frontX, B}, {frontX, B - Fh}, {wallX, K.top}};
        m_pDC->Polygon(wall, 5);
        if (!m_style.HasOption(SRGO_NO_VALUE_TICKS)) {
            // The mark runs to both sides of the tick position, so its full length is twice the
            // depth.
            ticks(m_valueTicks, [&](const POINT& p) { polyline({{p.x + mark, p.y}, {p.x - mark, p.y}}); });
        }
        m_pDC->SelectObject(gridPen);
        if (!m_style.HasOption(SRGO_NO_VALUE_GRID)) {
            const int farX = box.recedeRight ? K.right : K.left;
            // A value line starts at its tick on the front edge, climbs the side wall by the
            // floor's rise and then crosses the back wall level. With a rise of 150, a tick at y =
            // 220 reaches the back wall at y = 70.
            ticks(m_valueTicks,
                  [&](const POINT& p) { polyline({{frontX, p.y}, {wallX, p.y - rise}, {farX, p.y - rise}}); });
        }
        if (!m_style.HasOption(SRGO_NO_X_GRID)) {
            const int back = sign * (W - Fw);
            ticks(m_xTicks, [&](const POINT& p) {
                polyline({{p.x, B}, {p.x + back, K.bottom}, {p.x + back, K.top}});
            });
        }
        if (!m_style.HasOption(SRGO_NO_DEPTH_GRID)) {
            ticks(m_labelTicks, [&](const POINT& p) {
                // Takes back the 10 units by which DrawItemLabels3D sets the labels off from the
                // floor, so the line starts on the floor's edge. From there it crosses the floor
                // by the width of the front and climbs the side wall by its height.
                const int x = p.x - sign * 10;
                polyline({{x, p.y}, {x - sign * Fw, p.y}, {x - sign * Fw, p.y - Fh}});
            });
        }
    }
    m_pDC->SelectObject(wallPen);
    // The floor last: a filled floor covers the grid lines on it.
    const int frontLeft = box.recedeRight ? L + D : R - Fw - D;
    const POINT floor[5] = {{K.right, K.bottom}, {K.left, K.bottom}, {frontLeft, B}, {frontLeft + Fw, B}, {K.right, K.bottom}};
    m_pDC->Polygon(floor, 5);
    ::SelectObject(m_pDC->m_hDC, oldBrush);
    m_pDC->SelectObject(oldPen);
}

// ---- Scales

void SRGraphDisplay::DrawScales3D() {
    // Lays out and paints the three scales. The measure passes shrink m_rectDisplay until labels
    // and plot fit together, then one paint pass draws with the result. The counts must be
    // positive because the label spacing divides by them.
    if (m_nGroupCount <= 0 || m_nItemCount <= 0 || m_style.GetTagNibble() == 0 || !m_pDC || !m_pChart) {
        return;
    }
    const int saved = m_pDC->SaveDC();
    // Gives back the saved device context state on each way out, including the early returns, so
    // fonts and colours set for the labels don't leak into later drawing.
    struct Restore {
        CDC* dc;
        int saved;
        ~Restore() { dc->RestoreDC(saved); }
    } restore{m_pDC, saved};
    // The scales are made when first needed and kept in members, so later calls reuse them
    // together with the label texts they hold.
    if (!m_pYScale) {
        m_pYScale = m_style.HasOption(SRGO_LOG_VALUE_AXIS) ? new SRGLogScale : new SRGDecimalScale;
    }
    if (!m_pXScale) {
        m_pXScale = new SRGraphLabelBlock;
    }
    if (!m_pLabelBlock) {
        m_pLabelBlock = new SRGraphLabelBlock;
    }
    auto* values = dynamic_cast<SRGDecimalScale*>(m_pYScale);
    if (!values) {
        return;
    }
    const bool displayScope = m_style.HasThird(SRGT_SCALES_USE_SCOPE);
    ScopeScale(values, displayScope);
    ScopeScale(m_pXScale, displayScope);
    const std::vector<int> order = GroupsByAverage();
    // With an explicit rectangle the plot keeps the size it was given: no pass shrinks it, and the
    // loop below ends after its first measure.
    const bool fits = !m_style.HasOption(SRGO_EXPLICIT_RECT);
    // A reference, not a copy: what the measure passes cut off stays cut off, and walls and data
    // drawn afterwards find the same smaller box.
    CRect& r = m_rectDisplay;
    // Labels a chart too small for them would leave no plot for: each dropped one still places its ticks,
    // which the walls' grid lines follow.
    struct Dropped {
        bool values = false, groups = false, items = false;
    } dropped;
    // The length group names are cut to where they would leave the plot too low (0: whole).
    int groupCut = 0;
    // One pass; false when the scales are not drawn at all.
    auto scalePass = [&](int pass) {
        // The box is taken once at the start of the pass. Changes the pass makes to the rectangle
        // take effect in the next one, which is why painting needs a pass of its own.
        const Box3D box = GetBox3D(true);
        values->SetDrawFlag(pass);
        // A negative minimum: the data routines turn the chart into columns; no scales meanwhile.
        if (!(m_valueRange.m_dMin >= 0.0)) {
            return false;
        }
        if (!m_style.HasOption(SRGO_NO_VALUE_SCALE)) {
            values->SetParentGraph(m_pChart);
            values->BeginDraw(m_pDC, m_pWindow);
            values->SetMinimum(m_valueRange.m_dMin);
            values->SetMaximum(m_valueRange.m_dMax);
            ApplyTextAttributes(values);
            values->SetStep(0);
            values->SetKeepPositions(TRUE);
            values->SetPositionList(&m_valueTicks);
            values->SetAscending();
            const int x = box.recedeRight ? box.L : box.R;
            values->SetStartPoint(x, box.B);
            values->SetEndPoint(x, box.B - box.Fh);
            values->SetLabelSide(box.recedeRight ? 0 : 1);
            values->SetDepths(values->GetDepth(), values->GetDepthY(), 1.25 * GetDepth());
            // Runs even when the value labels were dropped; only the drawing below and the claim
            // on room are left out.
            values->BuildLabels();
            if (!dropped.values) {
                values->DrawComponent(m_pDC, m_pWindow);
            }
            if (pass == kPerspectiveMeasure && fits && !dropped.values) {
                const CRect block = values->GetBlockRect();
                const int needed = SRGTrunc(values->GetDepthX()) + block.Width();
                // The offset D is already free beside the box, so only the shortfall is taken from
                // the display. Labels needing 45 move the edge by 45 when D is 0, but by 5 when D
                // is 40.
                if (box.D < needed) {
                    (box.recedeRight ? r.left : r.right) += (box.recedeRight ? 1 : -1) * (needed - box.D);
                }
                // The topmost label may stand out above the plot; the top then comes down by the
                // same amount. With the top at 100 and the block at 94, it becomes 106.
                if (!block.IsRectNull() && block.top < r.top) {
                    r.top += r.top - block.top;
                }
            }
        }
        if (!m_style.HasOption(SRGO_HIDDEN_GROUP)) {
            SRGraphLabelBlock* groups = m_pXScale;
            groups->SetParentGraph(m_pChart);
            groups->BeginDraw(m_pDC, m_pWindow);
            groups->SetDrawFlag(pass);
            ApplyTextAttributes(groups);
            // The texts are set again when the chart changed, when the order by average may have
            // moved the groups, or when names have to be cut. Otherwise the labels keep their
            // earlier texts.
            if (m_bChanged || !m_style.HasOption(SRGO_KEEP_GROUP_ORDER) || groupCut) {
                // Cut names are measured in the block's upright font, as the turned labels are.
                groups->CreateTitleFont();
                CFont* font = groups->GetFont();
                HGDIOBJ old = groupCut && font && font->m_hObject
                                  ? ::SelectObject(m_pDC->m_hDC, font->m_hObject)
                                  : nullptr;
                for (size_t j = 0; j < order.size(); ++j) {
                    // Label j names the group drawn in place j, not group j. The data methods take
                    // their places from the same GroupsByAverage order, so names stay under their
                    // columns.
                    const CString name = m_pChart->GetGroupAnnotation(order[j], 1);
                    groups->SetLabelText(groupCut ? SRGCutText(m_pDC, name, groupCut) : name,
                                         static_cast<int>(j), 1);
                }
                if (old) {
                    ::SelectObject(m_pDC->m_hDC, old);
                }
                // Drops labels left over from a time when the chart had more groups.
                while (groups->GetCount() > m_nGroupCount) {
                    groups->RemoveLast();
                }
            }
            groups->SetKeepPositions(TRUE);
            groups->SetPositionList(&m_xTicks);
            groups->SetAvoidOverlap(TRUE);
            groups->SetMoveFactors(0, 1);
            // Half the width of one group's place, so the labels run from the middle of the first
            // place to the middle of the last. A front of 160 with 4 groups gives 20: the first
            // label at 20, the last at 140. In a box receding to the left the row runs from right
            // to left, as the groups do.
            const int u = box.Fw / m_nGroupCount / 2;
            if (box.recedeRight) {
                groups->SetAllSides(0);
                groups->SetAllAngles(270);
                groups->ArrangeLabels(box.L + u, box.B + 5, box.L + box.Fw - u, box.B + 5);
            } else {
                groups->SetAllSides(4);
                groups->SetAllAngles(90);
                groups->ArrangeLabels(box.R - u, box.B + 5, box.R - box.Fw + u, box.B + 5);
            }
            if (!dropped.groups) {
                groups->DrawComponent(m_pDC, m_pWindow);
            }
            if (pass == kPerspectiveMeasure && fits && !dropped.groups) {
                r.bottom -= groups->GetBlockRect().Height();
            }
        }
        if (!m_style.HasOption(SRGO_NO_CATEGORY_LABELS)) {
            DrawItemLabels3D(box, pass, fits, !dropped.items);
        }
        return true;
    };
    // The plot keeps at least half the display each way (in a small chart the labels of all three scales
    // ran over the title and off the picture): the group labels give way first where it runs short in height,
    // the item labels where it runs short in width, then the value scale.
    const CRect whole = r;
    // Each turn measures from the whole display again. A further turn needs a new concession:
    // names cut, group labels dropped, item labels dropped or values dropped. Each of these can
    // happen once, so the loop ends after five measures at most.
    for (;;) {
        if (!scalePass(kPerspectiveMeasure)) {
            return;
        }
        // The front item's label hangs below the floor (measured on the whole display): into the group
        // labels' room, and where that is less, the floor rises by the rest ("Fri" ran off the picture).
        const CRect itemBlock = m_pLabelBlock->GetBlockRect();
        // With the display ending at 300, group labels taking 30 and an item label reaching down
        // to 340, hanging is 40 and below 30, so the floor rises by a further 10.
        const int hanging = itemBlock.bottom - whole.bottom, below = whole.bottom - r.bottom;
        if (fits && !dropped.items && !m_style.HasOption(SRGO_NO_CATEGORY_LABELS) &&
            !itemBlock.IsRectNull() && hanging > below) {
            r.bottom -= hanging - below;
        }
        const bool low = r.Height() < whole.Height() / 2;
        const bool narrow = r.Width() < whole.Width() / 2;
        if (!fits || (!low && !narrow)) {
            break;
        }
        if (low && !dropped.groups && !m_style.HasOption(SRGO_HIDDEN_GROUP)) {
            // Names too long for the room under the floor are cut to it, ending in "...", while the cut
            // leaves a few letters; else they give way (long names were left out, and no group was named).
            const int tallest = m_pXScale->GetBlockRect().Height();
            // The names are turned upright, so their length is what uses up height. With a display
            // 300 high, a plot of 110 and names of 120, the plot lacks 40 to reach half, and the
            // names are cut to 120 - 40 - 1 = 79.
            const int cut = tallest - (whole.Height() / 2 - r.Height()) - 1;
            // The cut is tried once. If the plot is still too low with cut names, the next turn
            // comes here with groupCut set and drops the labels.
            if (!groupCut && cut > 0 && cut >= m_pDC->GetTextExtent(CString(u"Mon...")).cx) {
                groupCut = cut;
            } else {
                dropped.groups = true;
            }
        } else if (narrow && !dropped.items && !m_style.HasOption(SRGO_NO_CATEGORY_LABELS)) {
            dropped.items = true;
        } else if (!dropped.values && !m_style.HasOption(SRGO_NO_VALUE_SCALE)) {
            dropped.values = true;
        } else {
            break;
        }
        // Undoes what this turn took away, so the next measure isn't shrunk on top of it. The
        // turns that break out skip this and keep their rectangle for the painting.
        r = whole;
    }
    scalePass(kPerspectivePaint);
}

// Places the item names along the receding edge of the floor, from the back wall to the front.
// With shown false the labels are arranged but neither drawn nor given room.
void SRGraphDisplay::DrawItemLabels3D(const Box3D& box, int pass, bool fits, bool shown) {
    SRGraphLabelBlock* items = m_pLabelBlock;
    items->SetParentGraph(m_pChart);
    items->BeginDraw(m_pDC, m_pWindow);
    items->SetDrawFlag(pass);
    if (m_bChanged) {
        for (int a = 0; a < m_nItemCount; ++a) {
            // The names come from the first resolved group alone and serve for the whole row of
            // items across the groups.
            const CString& text =
                m_pChart->FindItem(m_nResolvedFirstItem + a, m_nResolvedFirstGroup)->GetAnnotation(m_pChart->GetAnnotationKey());
            items->SetLabelText(text, a, 1);
        }
        while (items->GetCount() > m_nItemCount) {
            items->RemoveLast();
        }
    }
    ApplyTextAttributes(items);
    items->SetKeepPositions(TRUE);
    items->SetPositionList(&m_labelTicks);
    items->SetAvoidOverlap(TRUE);
    items->SetMoveFactors(1, 0);
    const int L = box.L, R = box.R, B = box.B, D = box.D, Fw = box.Fw;
    const CRect& K = box.K;
    // The sideways step from one item to the next; q is half the step down the page. Both divide
    // by the item count, which DrawScales3D has checked to be positive.
    const int e = box.recedeRight ? (K.left - L) / m_nItemCount : (R - K.right) / m_nItemCount;
    const int q = (B - K.bottom) / m_nItemCount / 2;
    const bool ribbons = m_style.GetGraphStyle() == 10 || m_style.GetGraphStyle() == 17;
    // Columns fill a slice of the floor, so their labels start half a step in; ribbon items lie on
    // the back wall and the front edge themselves and need no inset. With 5 items over 240 by 150,
    // column labels start 24 and 15 in.
    const int e2 = ribbons ? 0 : e / 2;
    const int q2 = ribbons ? 0 : q;
    if (box.recedeRight) {
        items->SetAllSides(1);
        items->ArrangeLabels(R - e2 - D + 10, K.bottom + q2, Fw + L + e2 + D + 10, B - q2);
    } else {
        items->SetAllSides(3);
        items->ArrangeLabels(L + D + e2 - 10, K.bottom + q2, R - Fw - e2 - D - 10, B - q2);
    }
    if (!shown) {
        return;
    }
    items->DrawComponent(m_pDC, m_pWindow);
    if (pass != kPerspectiveMeasure || !fits) {
        return;
    }
    const CRect block = items->GetBlockRect();
    CRect& r = m_rectDisplay;
    if (box.recedeRight && block.right > r.right) {
        r.right -= block.right - r.right;
    } else if (!box.recedeRight && !block.IsRectNull() && block.left < r.left) {
        r.left += r.left - block.left;
    }
}

// ---- Data

bool SRGraphDisplay::GiveUpPerspective() {
    if (m_valueRange.m_dMin >= 0.0) {
        return false;
    }
    FallBackToColumns();
    return true;
}

// Changes the style and draws nothing itself; the changed flag records that the chart now has
// another form.
void SRGraphDisplay::FallBackToColumns() {
    m_style.SetAxisStyle(2);
    m_style.SetGraphStyle(3);
    // Replaces the lowest byte by 1 and keeps the higher bits, so 0x1234 becomes 0x1201.
    m_style.m_dwThird = (m_style.m_dwThird & ~0xFFu) | 1u;
    m_style.m_bChanged = TRUE;
}

// Takes a closed polygon whose fifth point repeats the first. The outline comes after fill and
// shading so that neither covers it. Pattern 0 means a face without shading.
void SRGraphDisplay::DrawFace3D(const POINT (&face)[5], int group, int item, SRGraphStyle* style, int pattern, int rop) {
    m_pChart->AddFeedbackPolygon(face, 5, group, item);
    FillPolygon(face, 5, style, 0);
    if (pattern && m_style.HasOption(SRGO_PATTERN_SHADING)) {
        ShadePolygon(face, 5, pattern, rop);
    }
    DrawOutline(face, 5, style, 0);
}

// Paints from back to front, with no other hidden-surface handling: item 0 at the back wall first,
// nearer items over it. The groups run towards the side whose faces are visible, so each next
// group covers the side faces of the one before.
void SRGraphDisplay::DrawColumns3D() {
    if (!HasPlotData() || GiveUpPerspective()) {
        return;
    }
    Box3D box = GetBox3D(true);
    if (!box.valid) {
        return;
    }
    const int N = m_nItemCount;
    box.Slant(N, m_style.m_dThirdLimit * PrinterScaleX(m_pDC));
    const double gw = box.D != 0 ? m_style.m_dSecondLimit * PrinterScaleX(m_pDC) : 0.4 * box.W / m_nGroupCount;
    // Units of height per unit of value. A front 150 high over a span of 50 gives 3, so a value 20
    // above the base makes a column 60 high.
    const double perUnit = box.Fh / m_dValueSpan;
    const double base = GetBaseValue();
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const std::vector<int> order = GroupsByAverage();
    const double f = box.f, v = box.v;
    for (size_t p = 0; p < order.size(); ++p) {
        const int group = order[p];
        SetCurrentGroupIndex(group);
        const int count = VisitedItems(group);
        for (int w = 0; w < count; ++w) {
            const int index = m_nResolvedFirstItem + w;
            SRGraphData* item = m_pChart->FindItem(index, group);
            // A null item leaves its place on the floor empty; the others don't move up.
            if (item->IsNull()) {
                continue;
            }
            SRGraphStyle* style = GetBarStyle(item, group);
            // The front face of item w stands w + 1 steps from the back wall, so the column fills
            // the slice behind it and the last item's front lies on the front edge.
            const double y0 = box.K.bottom + (w + 1) * v;
            const double y1 = y0 - (item->GetValue(logarithmic) - base) * perUnit;
            auto pt = [](double x, double y) { return POINT{SRGTrunc(x), SRGTrunc(y)}; };
            if (box.recedeRight) {
                // Positions stay in floating point until pt cuts them to whole units, so rounding
                // doesn't add up over groups and items. One step back in depth is + f sideways and
                // - v in height, which gives the side and top faces their far corners.
                const double x0 = p * gw + box.K.left - (w + 1) * f, x1 = x0 + gw;
                const POINT front[5] = {pt(x0, y0), pt(x1, y0), pt(x1, y1), pt(x0, y1), pt(x0, y0)};
                const POINT side[5] = {pt(x1, y0), pt(x1, y1), pt(x1 + f, y1 - v), pt(x1 + f, y0 - v), pt(x1, y0)};
                const POINT top[5] = {pt(x1, y1), pt(x1 + f, y1 - v), pt(x1 + f - gw, y1 - v), pt(x0, y1), pt(x1, y1)};
                DrawFace3D(front, group, index, style, IDB_SRG_SPARSE_SIDE, R2_MASKPEN);
                DrawFace3D(side, group, index, style, 0, 0);
                DrawFace3D(top, group, index, style, IDB_SRG_SPARSE_TOP, R2_MERGEPEN);
            } else {
                // The mirrored case: the groups count from the right edge of the back wall towards
                // the left, and the visible side face lies on the left.
                const double x1 = box.K.right + (w + 1) * f - p * gw, x0 = x1 - gw;
                const POINT front[5] = {pt(x1, y0), pt(x0, y0), pt(x0, y1), pt(x1, y1), pt(x1, y0)};
                const POINT side[5] = {pt(x0, y0), pt(x0, y1), pt(x0 - f, y1 - v), pt(x0 - f, y0 - v), pt(x0, y0)};
                const POINT top[5] = {pt(x0, y1), pt(x0 - f, y1 - v), pt(x0 - f + gw, y1 - v), pt(x0 + gw, y1), pt(x0, y1)};
                DrawFace3D(front, group, index, style, IDB_SRG_SPARSE_SIDE, R2_MASKPEN);
                DrawFace3D(side, group, index, style, 0, 0);
                DrawFace3D(top, group, index, style, IDB_SRG_SPARSE_TOP, R2_MERGEPEN);
            }
        }
    }
}

void SRGraphDisplay::DrawRibbons3D() {
    if (!HasPlotData()) {
        return;
    }
    // A single item has nothing to be joined to, so there would be no ribbon to draw.
    if (m_nItemCount == 1) {
        FallBackToColumns();
        return;
    }
    if (GiveUpPerspective()) {
        return;
    }
    Box3D box = GetBox3D(true);
    if (!box.valid) {
        return;
    }
    const int N = m_nItemCount;
    // One step fewer than items: item 0 lies on the back wall and the last on the front edge. Five
    // items over a width of 400 with offset 0 give steps of 60, the last at 240.
    box.Slant(N - 1, m_style.m_dThirdLimit * PrinterScaleX(m_pDC));
    const double gw = box.D != 0 ? m_style.m_dSecondLimit * PrinterScaleX(m_pDC) : 0.4 * box.W / m_nGroupCount;
    const double perUnit = box.Fh / m_dValueSpan;
    const double base = GetBaseValue();
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const bool sides = m_style.GetGraphStyle() == 10;
    const double f = box.f, v = box.v;
    const std::vector<int> order = GroupsByAverage();
    for (size_t p = 0; p < order.size(); ++p) {
        const int group = order[p];
        SetCurrentGroupIndex(group);
        SRGraphStyle* style = &m_pChart->GetGroup(group, TRUE)->GetStyle();
        const int count = VisitedItems(group);
        // Holds the edges of the non-null items from back to front, both for joining to the next
        // one and for the side face afterwards.
        std::vector<RibbonEdge> drawn;
        for (int k = 0; k < count; ++k) {
            const int index = m_nResolvedFirstItem + k;
            SRGraphData* item = m_pChart->FindItem(index, group);
            // A null item adds no edge, so the ribbon runs straight from the item before it to the
            // item after it.
            if (item->IsNull()) {
                continue;
            }
            double leftX, rightX;
            if (box.recedeRight) {
                rightX = (p + 1) * gw + box.K.left - k * f;
                leftX = rightX - gw;
            } else {
                leftX = box.K.right + k * f - (p + 1) * gw;
                rightX = leftX + gw;
            }
            const double baseY = box.K.bottom + k * v;
            const int y = SRGTrunc(baseY - (item->GetValue(logarithmic) - base) * perUnit);
            const double value = item->GetValue(logarithmic);
            const RibbonEdge edge{POINT{SRGTrunc(leftX), y}, POINT{SRGTrunc(rightX), y},
                                  POINT{SRGTrunc(box.recedeRight ? rightX : leftX), SRGTrunc(baseY)}, index, value};
            if (!drawn.empty()) {
                // Steep faces are shaded darker, flat ones lighter.
                DrawRibbonTop(drawn.back(), edge, group, style, f / (std::fabs(value - drawn.back().value) * perUnit));
            }
            drawn.push_back(edge);
            if (sides && k == N - 1) {
                // The front face, down to the base line.
                const POINT front[5] = {edge.left, edge.right, POINT{edge.right.x, edge.foot.y}, POINT{edge.left.x, edge.foot.y},
                                        edge.left};
                DrawFace3D(front, group, index, style, IDB_SRG_SHADOW, R2_MASKPEN);
            }
        }
        // The side face along the visible edge, when the ribbon reaches the front.
        if (!sides || drawn.empty() || drawn.back().index != m_nResolvedFirstItem + N - 1) {
            continue;
        }
        std::vector<POINT> side;
        // The outline follows the visible top edge from back to front, drops to the base at the
        // front, returns along the floor to the back wall and closes on its first point.
        for (const RibbonEdge& e : drawn) {
            side.push_back(box.recedeRight ? e.right : e.left);
        }
        side.push_back(drawn.back().foot);
        const int backX = box.recedeRight ? SRGTrunc((p + 1) * gw + box.K.left) : SRGTrunc(box.K.right - (p + 1) * gw);
        side.push_back(POINT{backX, box.K.bottom});
        side.push_back(side.front());
        // The side belongs to the group as a whole, so -1 stands in place of an item index.
        m_pChart->AddFeedbackPolygon(side.data(), static_cast<int>(side.size()), group, -1);
        FillPolygon(side.data(), static_cast<int>(side.size()), style, 0);
        DrawOutline(side.data(), static_cast<int>(side.size()), style, 0);
    }
}

// Joins two neighbouring edges with one painted face, but reports it in two halves: the nearer
// half under the current item, the farther under the previous one, so each item answers for the
// stretch around its own edge.
void SRGraphDisplay::DrawRibbonTop(const RibbonEdge& previous, const RibbonEdge& current, int group,
                                   SRGraphStyle* style, double ratio) {
    const POINT face[5] = {current.right, current.left, previous.left, previous.right, current.right};
    auto middle = [](POINT a, POINT b) { return POINT{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2}; };
    const POINT leftMiddle = middle(current.left, previous.left), rightMiddle = middle(previous.right, current.right);
    const POINT near[5] = {current.right, current.left, leftMiddle, rightMiddle, current.right};
    const POINT far[5] = {rightMiddle, leftMiddle, previous.left, previous.right, rightMiddle};
    m_pChart->AddFeedbackPolygon(near, 5, group, current.index);
    m_pChart->AddFeedbackPolygon(far, 5, group, previous.index);
    FillPolygon(face, 5, style, 0);
    if (m_style.HasOption(SRGO_PATTERN_SHADING)) {
        // Below 0.6 the face is darkened, from 1.5 up it is lightened, and between them it keeps
        // its plain fill. The test for 2.0 has to come before the one for 1.5, which would
        // otherwise take its cases.
        if (ratio < 0.3) {
            ShadePolygon(face, 5, IDB_SRG_SHADOW, R2_MASKPEN);
        } else if (ratio < 0.6) {
            ShadePolygon(face, 5, IDB_SRG_SPARSE_SIDE, R2_MASKPEN);
        } else if (ratio >= 2.0) {
            ShadePolygon(face, 5, IDB_SRG_SPARSE_TOP, R2_MERGEPEN);
        } else if (ratio >= 1.5) {
            ShadePolygon(face, 5, IDB_SRG_CHECKER, R2_MERGEPEN);
        }
    }
    DrawOutline(face, 5, style, 0);
}
