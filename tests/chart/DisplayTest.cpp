// The display pipeline: which routines the style words select, the ranges it prepares, the polar chart's
// options, and the display's template line and archive.
#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
#include "chart/SRGDataWatcher.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGDateScale.h"
#include "chart/SRGLogScale.h"
#include "chart/SRGraphDisplay.h"
#include "chart/TemplateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using charttest::Canvas;
using charttest::RecordedBoxes;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A display that lets the tests give it a value span.
class SpanDisplay : public SRGraphDisplay {
public:
    void SetValueSpan(double span) { m_dValueSpan = span; }
};

struct Drawn {
    int inked = 0;          // pixels that are not white
    int placeholder = 0;    // of them, inside the centred 48 by 48 square
    size_t reports = 0;
    size_t texts = 0; // texts drawn
    CScale range;
};

// Names each routine the style words reach, drawing nothing.
class RoutineLog : public SRGraphDisplay {
public:
    void DrawCategoryScales() override { ran += "CategoryScales "; }
    void DrawAxisFrame() override { ran += "AxisFrame "; }
    void DrawAxisFrame3D() override { ran += "AxisFrame3D "; }
    void DrawBarScales() override { ran += "BarScales "; }
    void DrawBarAxisFrame() override { ran += "BarAxisFrame "; }
    void DrawScales3D() override { ran += "Scales3D "; }
    void DrawAxes3D() override { ran += "Axes3D "; }
    void DrawPieLabels() override { ran += "PieLabels "; }
    void DrawPie() override { ran += "Pie "; }
    void DrawColumns() override { ran += "Columns "; }
    void DrawBars() override { ran += "Bars "; }
    void DrawLayeredColumns() override { ran += "LayeredColumns "; }
    void DrawLayeredBars() override { ran += "LayeredBars "; }
    void DrawColumns3D() override { ran += "Columns3D "; }
    void DrawPolarGrid() override { ran += "PolarGrid "; }
    void DrawPolarAxis() override { ran += "PolarAxis "; }
    void DrawPolarData() override { ran += "PolarData "; }
    void DrawStackedArea() override { ran += "StackedArea "; }
    void DrawGroupBarScales() override { ran += "GroupBarScales "; }
    void DrawGroupColumnScales() override { ran += "GroupColumnScales "; }
    void DrawGroupStackedBars() override { ran += "GroupStackedBars "; }
    void DrawGroupStackedColumns() override { ran += "GroupStackedColumns "; }
    void DrawStackedBars() override { ran += "StackedBars "; }
    void DrawStackedColumns() override { ran += "StackedColumns "; }
    void DrawFloatingBarScales() override { ran += "FloatingBarScales "; }
    void DrawFloatingBars() override { ran += "FloatingBars "; }
    void DrawRadar() override { ran += "Radar "; }
    void DrawRadarGrid() override { ran += "RadarGrid "; }
    void DrawRadarAxis() override { ran += "RadarAxis "; }
    void DrawBubbles() override { ran += "Bubbles "; }
    void DrawVectors() override { ran += "Vectors "; }
    void DrawXY() override { ran += "XY "; }
    void DrawXYScales() override { ran += "XYScales "; }
    void DrawXYAxes() override { ran += "XYAxes "; }
    void DrawLines() override { ran += "Lines "; }
    void DrawSteps() override { ran += "Steps "; }
    void DrawStock() override { ran += "Stock "; }
    void DrawAreas() override { ran += "Areas "; }
    void DrawCombination() override { ran += "Combination "; }
    void DrawHighLow() override { ran += "HighLow "; }
    void DrawRibbons3D() override { ran += "Ribbons3D "; }
    void DrawDefaultData() override { ran += "DefaultData "; }
    void DrawOtherAxes() override { ran += "OtherAxes "; }
    void DrawOtherScales() override { ran += "OtherScales "; }
    void DrawOtherData() override { ran += "OtherData "; }
    std::string ran;
};

// Records which parts of the pipeline ran, in order.
class RecordingDisplay : public SRGraphDisplay {
public:
    void DrawScales() override {
        ran += "scales ";
        SRGraphDisplay::DrawScales();
    }
    void DrawAxes() override {
        ran += "axes ";
        SRGraphDisplay::DrawAxes();
    }
    void DrawData() override {
        ran += "data ";
        SRGraphDisplay::DrawData();
    }
    std::string ran;
};

// A column chart of values 50 to 65 (as XY points (50, 55) and (60, 65)) over a display of the whole chart.
struct ColumnChart {
    explicit ColumnChart(int graphStyle = 3) {
        for (int i = 0; i < 4; ++i) {
            chart.SetItemValue(i, 0, 50.0 + 5.0 * i, FALSE);
        }
        display = new RecordingDisplay;
        display->SetRect(0, 0, 200, 200);
        display->GetStyle().SetGraphStyle(graphStyle);
        display->GetStyle().SetAxisStyle(1);
        chart.AddComponent(display);
    }
    void Draw() { chart.DrawGraph(canvas.DC(), nullptr); }

    SRGraph chart;
    RecordingDisplay* display = nullptr;
    Canvas canvas{200, 200};
};

Drawn DrawDisplay(int graphStyle, int axisStyle, DWORD options) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    const double directions[] = {0.0, 90.0, 180.0, 270.0};
    for (int i = 0; i < 4; ++i) {
        chart.SetItemValue(i, 0, directions[i], FALSE);
        chart.SetItemValue(i, 1, 0.5 + 0.5 * (i % 2), FALSE);
    }
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 0, 200, 200);
    display->GetStyle().SetGraphStyle(graphStyle);
    display->GetStyle().SetAxisStyle(axisStyle);
    display->GetStyle().SetOption(options, TRUE);
    chart.AddComponent(display);
    Canvas canvas(200, 200);
    RecordedBoxes boxes;
    chart.DrawGraph(canvas.DC(), nullptr);
    Drawn drawn;
    drawn.inked = canvas.CountOther(RECT{0, 0, 200, 200}, kWhite);
    const CRect plot = display->GetDisplayRect();
    const CPoint c = plot.CenterPoint();
    drawn.placeholder = canvas.CountOther(RECT{c.x - 24, c.y - 24, c.x + 24, c.y + 24}, kWhite);
    drawn.reports = boxes.texts.size();
    drawn.texts = chart.GetDrawnTexts().size();
    drawn.range = display->GetValueRange();
    return drawn;
}
} // namespace

TEST(DisplayPipeline, StyleWordsChooseTheRoutines) {
    // Graph style 0: the placeholder picture only, and only with its option.
    Drawn d = DrawDisplay(0, 1, SRGO_PLACEHOLDER_PICTURE);
    EXPECT_GT(d.placeholder, 0);
    EXPECT_EQ(d.inked, d.placeholder);
    // No data range: what the scale rounding makes of nothing but the forced zero.
    EXPECT_EQ(d.range.m_dMin, 0.0);
    EXPECT_EQ(d.range.m_dMax, 0.0);
    EXPECT_EQ(DrawDisplay(0, 1, 0).inked, 0);

    // Out of range styles draw nothing and prepare no range.
    d = DrawDisplay(47, 1, 0);
    EXPECT_EQ(d.inked, 0);
    EXPECT_EQ(d.range.m_dMax, 0.0);

    // A polar chart with axis style 1 draws web, labels and data; axis style 28 only the data.
    const Drawn full = DrawDisplay(26, 1, 0);
    const Drawn dataOnly = DrawDisplay(26, 28, 0);
    EXPECT_GT(dataOnly.inked, 0);
    EXPECT_GT(full.inked, 2 * dataOnly.inked);
    EXPECT_EQ(full.reports, 0u);

    // Axis style 0 draws the data of any family without scales or frame; a stock chart needs its groups in
    // fours and reports the two here.
    for (int style : {1, 2, 3, 4, 6}) {
        d = DrawDisplay(style, 0, 0);
        EXPECT_GT(d.inked, 0) << style;
        EXPECT_EQ(d.reports, 0u) << style;
    }
    EXPECT_EQ(DrawDisplay(28, 0, 0).reports, 1u);
}

TEST(DisplayPipeline, PolarOptionsLeaveOutTheirParts) {
    const Drawn full = DrawDisplay(26, 1, 0);
    for (DWORD option : {SRGO_NO_VALUE_SCALE, SRGO_NO_X_GRID, SRGO_NO_VALUE_GRID}) {
        EXPECT_LT(DrawDisplay(26, 1, option).inked, full.inked) << std::hex << option;
    }
    // Without the spoke names the web keeps the room they took (so it may ink more): counted by the texts.
    EXPECT_LT(DrawDisplay(26, 1, SRGO_NO_CATEGORY_LABELS).texts, full.texts);
    // A filled polar chart inks more than the curve alone.
    EXPECT_GT(DrawDisplay(27, 28, 0).inked, DrawDisplay(26, 28, 0).inked);
}

// A partial redraw runs only the part its mode names; the data-first option swaps axes and data.
TEST(DisplayPipeline, RedrawModesAndTheDataFirstOptionChooseWhatRuns) {
    const struct {
        int mode; // 0: a whole draw
        DWORD options;
        const char* ran;
    } cases[] = {{0, 0, "scales axes data "},      {0, SRGO_DATA_FIRST, "scales data axes "},
                 {0x6000, 0, "data "},             {0x4000, 0, "axes "},
                 {0x5000, 0, "scales "},           {0x6000, SRGO_DATA_FIRST, "data "}};
    for (const auto& c : cases) {
        ColumnChart f;
        f.display->GetStyle().SetOption(c.options, TRUE);
        if (c.mode) {
            f.chart.InvalidateComponents(nullptr, c.mode, 0);
        }
        f.Draw();
        EXPECT_EQ(f.display->ran, c.ran) << c.mode << " " << c.options;
        // A partial redraw is one draw's: the next draws the whole.
        f.display->ran.clear();
        f.Draw();
        EXPECT_EQ(f.display->ran, (c.options & SRGO_DATA_FIRST) ? "scales data axes " : "scales axes data ")
            << c.mode << " " << c.options;
    }
}

// Zero joins the automatic range unless the option says not; an axis range given from outside is rounded
// and kept, one derived from the data is emptied after the draw that used it.
TEST(DisplayPipeline, RangesTakeZeroAndAxisRangesLastAsLongAsTheirSource) {
    ColumnChart forced;
    forced.Draw();
    EXPECT_EQ(forced.display->GetDrawnValueRange().m_dMin, 0.0);
    ColumnChart free;
    free.display->GetStyle().SetOption(SRGO_ZERO_NOT_FORCED, TRUE);
    free.Draw();
    EXPECT_GT(free.display->GetValueRange().m_dMin, 40.0);

    ColumnChart xy(32);
    xy.Draw();
    EXPECT_FALSE(xy.display->GetDrawnValueRange().IsUnset());
    EXPECT_TRUE(xy.display->GetValueAxisRange().IsUnset());
    CScale given;
    given.Include(3.0);
    given.Include(97.0);
    xy.display->SetValueAxisRange(given);
    xy.Draw();
    EXPECT_EQ(xy.display->GetValueAxisRange().m_dMin, 0.0);
    EXPECT_EQ(xy.display->GetValueAxisRange().m_dMax, 100.0);
    EXPECT_EQ(xy.display->GetValueSpan(), 100.0);
}

TEST(DisplayPipeline, DateAxesAndVectorChartsTakeNoMargin) {
    const struct {
        int axis, graph;
        double value, x;
    } cases[] = {{1, 1, 1.1, 1.1}, {27, 1, 1.0, 1.1}, {18, 1, 1.0, 1.1}, {26, 1, 1.1, 1.0}, {1, 43, 1.0, 1.0}};
    for (const auto& c : cases) {
        SRGraphDisplay display;
        display.GetStyle().SetAxisStyle(c.axis);
        display.GetStyle().SetGraphStyle(c.graph);
        EXPECT_EQ(display.GetValueMarginFactor(), c.value) << c.axis << " " << c.graph;
        EXPECT_EQ(display.GetXMarginFactor(), c.x) << c.axis << " " << c.graph;
    }
    // A date scale object counts as a date axis whatever the axis style.
    SRGraphDisplay display;
    display.GetStyle().SetAxisStyle(1);
    display.GetStyle().SetGraphStyle(1);
    display.SetYScale(new SRGDateScale);
    EXPECT_EQ(display.GetValueMarginFactor(), 1.0);
    EXPECT_EQ(display.GetXMarginFactor(), 1.1);
    display.SetXScale(new SRGDateScale);
    EXPECT_EQ(display.GetXMarginFactor(), 1.0);
}

// Scales that take the whole plot for their labels, leaving it less than 2 pixels wide.
class CrowdingDisplay : public RecordingDisplay {
public:
    void DrawScales() override {
        RecordingDisplay::DrawScales();
        m_rectDisplay.right = m_rectDisplay.left + 1;
    }
};

// A display draws only in the chart's drawing pass (not in a measuring one) and only on a plot of at least
// 2 by 2 pixels; when its scales leave less, the draw ends there and records no drawn ranges.
TEST(DisplayPipeline, NoDrawWithoutTheMarkOrARoomyPlot) {
    ColumnChart f(32);
    Canvas canvas(200, 200);
    f.display->SetDrawnMark(0);
    f.display->DrawComponent(canvas.DC(), nullptr);
    EXPECT_EQ(f.display->ran, "");
    f.display->SetDrawnMark(1);
    f.display->DrawComponent(canvas.DC(), nullptr);
    EXPECT_EQ(f.display->ran, "scales axes data ");

    ColumnChart narrow(32);
    narrow.display->SetDisplayRect(10, 10, 11, 150, TRUE);
    narrow.Draw();
    EXPECT_EQ(narrow.display->ran, "");
    EXPECT_FALSE(narrow.display->GetDrawnValueRange().IsUnset()) << "the ranges prepared are still recorded";

    SRGraph chart;
    for (int i = 0; i < 4; ++i) {
        chart.SetItemValue(i, 0, 50.0 + 5.0 * i, FALSE);
    }
    auto* crowded = new CrowdingDisplay;
    crowded->SetRect(0, 0, 200, 200);
    crowded->GetStyle().SetGraphStyle(32);
    crowded->GetStyle().SetAxisStyle(1);
    chart.AddComponent(crowded);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(crowded->ran, "scales ");
    EXPECT_TRUE(crowded->GetDrawnValueRange().IsUnset());
    EXPECT_TRUE(crowded->GetDrawnXRange().IsUnset());
}

// An explicit rectangle sets the option that keeps it; a plain one clears it, so that the next draw lays
// the plot out again.
TEST(DisplayPipeline, AnExplicitRectangleIsKeptAndAPlainOneLaidOutAgain) {
    ColumnChart f;
    f.display->SetDisplayRect(20, 30, 120, 130, TRUE);
    EXPECT_TRUE(f.display->GetStyle().HasOption(SRGO_EXPLICIT_RECT));
    f.Draw();
    EXPECT_EQ(f.display->GetDisplayRect(), CRect(20, 30, 120, 130));
    f.display->SetDisplayRect(20, 30, 120, 130, FALSE);
    EXPECT_FALSE(f.display->GetStyle().HasOption(SRGO_EXPLICIT_RECT));
    f.Draw();
    EXPECT_NE(f.display->GetDisplayRect(), CRect(20, 30, 120, 130));
}

// A printer's font has the printer's size: the first screen draw after printing builds the title font anew;
// screen draws after that keep it.
TEST(DisplayPipeline, TheFirstScreenDrawAfterPrintingRebuildsTheFont) {
    struct FontCounting : SRGraphDisplay {
        void CreateTitleFont() override {
            ++built;
            SRGraphDisplay::CreateTitleFont();
        }
        int built = 0;
    };
    // Off screen or on it (where printing leaves the components unchanged).
    for (BOOL offscreen : {TRUE, FALSE}) {
        SCOPED_TRACE(offscreen ? "off screen" : "on screen");
        SRGraph chart;
        chart.SetOffscreen(offscreen);
        chart.SetItemValue(0, 0, 5.0, FALSE);
        auto* display = new FontCounting;
        display->SetRect(0, 0, 100, 100);
        display->GetStyle().SetGraphStyle(3);
        chart.AddComponent(display);
        Canvas canvas(100, 100);
        chart.DrawGraph(canvas.DC(), nullptr);
        chart.DrawGraph(canvas.DC(), nullptr);
        const int screen = display->built;
        canvas.DC()->m_bPrinting = TRUE;
        chart.DrawGraph(canvas.DC(), nullptr);
        canvas.DC()->m_bPrinting = FALSE;
        const int printed = display->built;
        EXPECT_GT(printed, screen);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_GT(display->built, printed);
        const int rebuilt = display->built;
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(display->built, rebuilt);
    }
}

// Deleting the scale objects marks the display changed, so that its title font and labels are rebuilt.
TEST(DisplayPipeline, DeletingTheScaleObjectsMarksTheDisplayChanged) {
    ColumnChart f;
    f.Draw();
    ASSERT_NE(f.display->GetYScale(), nullptr);
    EXPECT_FALSE(f.display->IsChanged());
    EXPECT_FALSE(f.display->GetValueTickList().IsEmpty());
    f.display->DeleteScaleObjects();
    EXPECT_EQ(f.display->GetXScale(), nullptr);
    EXPECT_EQ(f.display->GetYScale(), nullptr);
    EXPECT_TRUE(f.display->GetValueTickList().IsEmpty());
    EXPECT_TRUE(f.display->IsChanged());
}

// A changed style (here the logarithmic flag) has the next draw build its scale objects anew.
TEST(DisplayPipeline, AChangedStyleRebuildsTheScaleObjects) {
    ColumnChart f;
    f.Draw();
    ASSERT_NE(f.display->GetYScale(), nullptr);
    EXPECT_EQ(dynamic_cast<SRGLogScale*>(f.display->GetYScale()), nullptr);
    f.display->GetStyle().SetLogarithmic(TRUE);
    f.chart.InvalidateAll();
    f.Draw();
    EXPECT_NE(dynamic_cast<SRGLogScale*>(f.display->GetYScale()), nullptr);
}

// The automatic axis style (1) takes the scale and axis routines from the graph style; the others name theirs.
TEST(DisplayPipeline, TheStyleWordsReachTheirRoutines) {
    const struct {
        int graph, axis;
        const char* ran; // scales, axes, data
    } cases[] = {
        {0, 1, "CategoryScales DefaultData "},
        {1, 1, "CategoryScales AxisFrame Lines "},
        {2, 1, "BarScales BarAxisFrame Bars "},
        {3, 1, "CategoryScales AxisFrame Columns "},
        {4, 1, "PieLabels Pie "},
        {5, 1, "CategoryScales AxisFrame OtherData "},
        {6, 1, "CategoryScales AxisFrame Areas "},
        {7, 1, "CategoryScales AxisFrame HighLow "},
        {9, 1, "Scales3D Axes3D Columns3D "},
        {11, 1, "CategoryScales AxisFrame LayeredColumns "},
        {12, 1, "BarScales BarAxisFrame LayeredBars "},
        {13, 1, "PieLabels Pie "},
        {14, 1, "CategoryScales AxisFrame StackedArea "},
        {15, 1, "CategoryScales AxisFrame3D Columns "},
        {16, 1, "BarScales AxisFrame3D Bars "},
        {17, 1, "Scales3D Axes3D Ribbons3D "},
        {18, 1, "RadarGrid RadarAxis Radar "},
        {19, 1, "XYScales XYAxes XY "},
        {22, 1, "BarScales BarAxisFrame OtherData "},
        {23, 1, "RadarGrid RadarAxis Radar "},
        {24, 1, "CategoryScales AxisFrame HighLow "},
        {25, 1, "CategoryScales AxisFrame Combination "},
        {27, 1, "PolarGrid PolarAxis PolarData "},
        {29, 1, "CategoryScales AxisFrame Stock "},
        {30, 1, "FloatingBarScales BarAxisFrame FloatingBars "},
        {31, 1, "CategoryScales AxisFrame Lines "},
        {34, 1, "XYScales XYAxes XY "},
        {36, 1, "CategoryScales AxisFrame Steps "},
        {37, 1, "CategoryScales AxisFrame StackedColumns "},
        {38, 1, "BarScales BarAxisFrame StackedBars "},
        {39, 1, "GroupColumnScales AxisFrame GroupStackedColumns "},
        {40, 1, "GroupBarScales BarAxisFrame GroupStackedBars "},
        {42, 1, "XYScales XYAxes Bubbles "},
        {45, 1, "XYScales XYAxes Vectors "},
        {46, 1, "CategoryScales AxisFrame Stock "},
        {47, 1, "CategoryScales OtherData "},
        {3, 0, "Columns "},
        {3, 2, "CategoryScales AxisFrame Columns "},
        {39, 2, "GroupColumnScales AxisFrame GroupStackedColumns "},
        {3, 3, "Columns "},
        {3, 5, "Scales3D Axes3D Columns "},
        {3, 9, "PieLabels Columns "},
        {3, 10, "BarScales BarAxisFrame Columns "},
        {40, 23, "GroupBarScales BarAxisFrame GroupStackedBars "},
        {3, 13, "CategoryScales AxisFrame3D Columns "},
        {3, 14, "RadarGrid RadarAxis Columns "},
        {3, 16, "BarScales AxisFrame3D Columns "},
        {3, 17, "PolarGrid PolarAxis Columns "},
        {3, 25, "FloatingBarScales AxisFrame Columns "},
        {3, 27, "XYScales XYAxes Columns "},
        {3, 28, "OtherScales OtherAxes Columns "},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        auto* display = new RoutineLog;
        display->GetStyle().SetGraphStyle(c.graph);
        display->GetStyle().SetAxisStyle(c.axis);
        chart.AddComponent(display);
        Canvas canvas(50, 50);
        display->BeginDraw(canvas.DC(), nullptr);
        display->DrawScales();
        display->DrawAxes();
        display->DrawData();
        display->EndDraw();
        EXPECT_EQ(display->ran, c.ran) << c.graph << " " << c.axis;
    }
}

// Axis style 26 makes the XY chart's X scale a date scale, 27 its value scale.
TEST(DisplayPipeline, XYAxisStylesChooseDateScales) {
    for (int axis : {26, 27}) {
        ColumnChart f(19);
        f.display->GetStyle().SetAxisStyle(axis);
        f.Draw();
        EXPECT_EQ(dynamic_cast<SRGDateScale*>(f.display->GetXScale()) != nullptr, axis == 26);
        EXPECT_EQ(dynamic_cast<SRGDateScale*>(f.display->GetYScale()) != nullptr, axis == 27);
    }
}

TEST(DisplayPipeline, TickStepAndAutoFontSize) {
    const struct {
        double span, step;
    } cases[] = {{5, 0.1}, {50, 1}, {1, 0.01}, {0.5, 0.001}};
    for (const auto& c : cases) {
        SpanDisplay display;
        display.SetValueSpan(c.span);
        EXPECT_DOUBLE_EQ(display.GetValueTickStep(), c.step) << c.span;
    }
    SRGraphDisplay display;
    display.SetDisplayRect(0, 0, 50, 100, TRUE);
    EXPECT_EQ(display.GetAutoFontSize(), -4);
}

namespace {
// The ranges a display over a 4 by 4 store of positive data prepares for the scope [0, last] of items and
// groups; the store's own groups and items are left as they were.
std::pair<CScale, CScale> ScopeRanges(int graphStyle, int axisStyle, int last) {
    SRGraph chart;
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 4; ++i) {
            chart.SetItemValue(i, g, 1.0 + g + 3.0 * i, FALSE);
        }
    }
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 0, 200, 200);
    display->GetStyle().SetGraphStyle(graphStyle);
    display->GetStyle().SetAxisStyle(axisStyle);
    display->SetScope(0, last, 0, last);
    chart.AddComponent(display);
    Canvas canvas(200, 200);
    display->BeginDraw(canvas.DC(), nullptr);
    display->ResolveScope();
    EXPECT_EQ(chart.GetGroupCount(), 4);
    EXPECT_EQ(chart.GetGroup(0, FALSE)->GetItemCount(), 4);
    return {display->GetValueRange(), display->GetXRange()};
}
} // namespace

TEST(DisplayPipeline, ScopePastTheStoreIsWalkedOnlyWhereItHolds) {
    // A scope a file gives can reach hundreds of millions of groups and items: the walk must stay within the
    // store, and positions past it (the empty item) count as they do for a scope slightly past it.
    const struct {
        int graph;
        int axis;
    } cases[] = {{1, 1}, {7, 1}, {26, 10}, {14, 1}, {37, 1}, {39, 1}, {19, 1}, {20, 1}, {21, 1}, {41, 1}, {43, 1}};
    for (const auto& c : cases) {
        const auto [nearValue, nearX] = ScopeRanges(c.graph, c.axis, 5);
        const auto [farValue, farX] = ScopeRanges(c.graph, c.axis, 399999999);
        EXPECT_EQ(farValue.m_dMin, nearValue.m_dMin) << c.graph;
        EXPECT_EQ(farValue.m_dMax, nearValue.m_dMax) << c.graph;
        EXPECT_EQ(farX.m_dMin, nearX.m_dMin) << c.graph;
        EXPECT_EQ(farX.m_dMax, nearX.m_dMax) << c.graph;
    }
}

namespace {
// A display over the data, given group by group, whose data ranges are prepared on demand.
struct PreparedDisplay {
    explicit PreparedDisplay(int graphStyle, const std::vector<std::vector<double>>& groups) {
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t i = 0; i < groups[g].size(); ++i) {
                chart.SetItemValue(static_cast<int>(i), static_cast<int>(g), groups[g][i], FALSE);
            }
        }
        display = new SRGraphDisplay;
        display->SetRect(0, 0, 200, 200);
        display->GetStyle().SetGraphStyle(graphStyle);
        display->GetStyle().SetAxisStyle(1);
        chart.AddComponent(display);
    }
    // The scope resolved and the data ranges prepared for it, as a drawing does first.
    CScale Prepare() {
        display->BeginDraw(canvas.DC(), nullptr);
        display->ResolveScope();
        display->PrepareDataRanges();
        return display->GetValueRange();
    }

    SRGraph chart;
    SRGraphDisplay* display = nullptr;
    Canvas canvas{200, 200};
};
} // namespace

// A fixed range alone replaces the data's range; with the combine option it widens it, and without the fixed
// option it bounds it; a fixed range without span counts for nothing.
TEST(DataRanges, TheFixedRangeReplacesWidensOrBoundsTheData) {
    const struct {
        DWORD options;
        double fixedMin, fixedMax, dataMax;
        double min, max;
    } cases[] = {
        {SRGO_FIXED_RANGES, 0, 10, 15, 0, 10},
        {SRGO_FIXED_RANGES | SRGO_COMBINE_FIXED, 0, 10, 15, 0, 15},
        {SRGO_COMBINE_FIXED, 0, 10, 5, 2, 5},
        {SRGO_COMBINE_FIXED, 0, 10, 15, 2, 10},
        {SRGO_FIXED_RANGES | SRGO_COMBINE_FIXED, 4, 4, 15, 2, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("options " + std::to_string(c.options) + ", data to " + std::to_string(c.dataMax));
        PreparedDisplay p(1, {{2, 3, c.dataMax}});
        p.display->GetStyle().SetOption(c.options, TRUE);
        p.display->SetFixedMinimum(c.fixedMin);
        p.display->SetFixedMaximum(c.fixedMax);
        const CScale range = p.Prepare();
        EXPECT_EQ(range.m_dMin, c.min);
        EXPECT_EQ(range.m_dMax, c.max);
    }
    // Stacked columns total their data all the same, and then take the fixed range.
    PreparedDisplay stacked(37, {{2, 3, 15}});
    stacked.display->GetStyle().SetOption(SRGO_FIXED_RANGES, TRUE);
    stacked.display->SetFixedMinimum(0);
    stacked.display->SetFixedMaximum(10);
    const CScale range = stacked.Prepare();
    EXPECT_EQ(range.m_dMin, 0.0);
    EXPECT_EQ(range.m_dMax, 10.0);

    // With a fixed X range alone, only the points within it widen the values.
    PreparedDisplay pairs(20, {{1, 2, 50, 100}});
    pairs.display->GetStyle().SetOption(SRGO_FIXED_RANGES, TRUE);
    pairs.display->SetFixedXMinimum(0);
    pairs.display->SetFixedXMaximum(10);
    const CScale values = pairs.Prepare();
    EXPECT_EQ(values.m_dMin, 2.0);
    EXPECT_EQ(values.m_dMax, 2.0);
    EXPECT_EQ(pairs.display->GetXRange().m_dMax, 10.0);
}

// Items read in pairs need an even count of them, by the layout's pairing.
TEST(DataRanges, PairsOfAnOddCountAreAnError) {
    const struct {
        int graph, groups, items;
        bool odd;
    } cases[] = {{19, 3, 3, true}, {19, 2, 3, false}, {20, 2, 3, true}, {20, 3, 4, false},
                 {21, 3, 2, true}, {21, 2, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.graph) + ", " + std::to_string(c.groups) + " groups of " +
                     std::to_string(c.items));
        PreparedDisplay p(c.graph, std::vector<std::vector<double>>(c.groups, std::vector<double>(c.items, 1.0)));
        EXPECT_EQ(charttest::CodeOf([&] { p.Prepare(); }), c.odd ? 23 : -1);
    }
}

// Each layout visits its own items and adds them up its own way. A NaN in the data stands for a null item
// holding 50.
TEST(DataRanges, EachLayoutWidensByTheItemsItDraws) {
    const double null = std::nan("");
    const struct {
        const char* name;
        int graph;
        std::vector<std::vector<double>> groups;
        double min, max;
    } cases[] = {
        {"lines skip null items", 1, {{5, null, 7}}, 5, 7},
        {"stacked columns total the groups", 37, {{1, 2}, {3, 4}}, 1, 6},
        {"stacked areas total the groups", 14, {{3, 4}, {2, -6}}, -2, 5},
        {"polar charts range their radii", 26, {{0, 90}, {2, 5}}, 2, 5},
        {"group-stacked columns total the items of a group", 39, {{1, 2}, {3, 4}}, 1, 7},
        {"XY pairs range their second items", 20, {{1, 2, 3, 4}}, 2, 4},
    };
    for (const auto& c : cases) {
        PreparedDisplay p(c.graph, c.groups);
        for (size_t g = 0; g < c.groups.size(); ++g) {
            for (size_t i = 0; i < c.groups[g].size(); ++i) {
                if (std::isnan(c.groups[g][i])) {
                    p.chart.SetItemValue(static_cast<int>(i), static_cast<int>(g), 50.0, FALSE);
                    p.chart.FindItem(static_cast<int>(i), static_cast<int>(g))->SetNull(TRUE);
                }
            }
        }
        const CScale range = p.Prepare();
        EXPECT_EQ(range.m_dMin, c.min) << c.name;
        EXPECT_EQ(range.m_dMax, c.max) << c.name;
    }
}

// With their extent, vectors reach as far as their arrows: north by 10 from the origin, or centred on it.
TEST(DataRanges, VectorsReachTheirTipsAndLayoutsRefuseDataThatDoNotFit) {
    const struct {
        int graph;
        double min, max;
    } vectorCases[] = {{43, 0, 10}, {44, -5, 5}};
    for (const auto& c : vectorCases) {
        PreparedDisplay vectors(c.graph, {{0}, {0}, {0}, {10}});
        vectors.display->GetStyle().SetThird(SRGT_EXTENT, TRUE);
        const CScale y = vectors.Prepare();
        EXPECT_NEAR(y.m_dMin, c.min, 1e-6) << c.graph;
        EXPECT_NEAR(y.m_dMax, c.max, 1e-6) << c.graph;
        EXPECT_NEAR(vectors.display->GetXRange().m_dMax, 0.0, 1e-6) << c.graph;
    }

    // Bubbles of area s reach by the radius of a circle of that area: 1 for an area of pi.
    PreparedDisplay area(42, {{0}, {0}, {3.14159265358979}});
    area.display->GetStyle().SetThird(SRGT_EXTENT, TRUE);
    const CScale reach = area.Prepare();
    EXPECT_NEAR(reach.m_dMin, -1.0, 1e-6);
    EXPECT_NEAR(reach.m_dMax, 1.0, 1e-6);
    EXPECT_NEAR(area.display->GetXRange().m_dMax, 1.0, 1e-6);

    // Bubbles need a triple of groups and vectors a quadruple, and neither stands on a logarithmic axis.
    const struct {
        int graph, groups;
        bool logarithmic;
        int code;
    } refused[] = {
        {41, 2, false, SRGE_GRAPH_TYPE}, {41, 3, false, -1}, {41, 3, true, SRGE_NOT_LOGARITHMIC},
        {43, 3, false, SRGE_GRAPH_TYPE}, {44, 4, false, -1}, {45, 4, true, SRGE_NOT_LOGARITHMIC},
    };
    for (const auto& c : refused) {
        PreparedDisplay p(c.graph, std::vector<std::vector<double>>(c.groups, std::vector<double>{1.0, 2.0}));
        p.display->GetStyle().SetOption(SRGO_LOG_VALUE_AXIS, c.logarithmic);
        EXPECT_EQ(charttest::CodeOf([&] { p.Prepare(); }), c.code)
            << c.graph << " over " << c.groups << " groups" << (c.logarithmic ? ", logarithmic" : "");
    }
    PreparedDisplay halfNull(20, {{1, 2}});
    halfNull.chart.FindItem(1, 0)->SetNull(TRUE);
    EXPECT_EQ(charttest::CodeOf([&] { halfNull.Prepare(); }), SRGE_NULL_ITEM);
}

// Stacked columns cannot stack a negative value: the display becomes clustered columns for good.
TEST(DataRanges, ANegativeValueTurnsStackedColumnsIntoClusteredOnes) {
    PreparedDisplay p(37, {{2, 3}, {4, -1}});
    const CScale range = p.Prepare();
    EXPECT_EQ(p.display->GetStyle().GetGraphStyle(), 3);
    EXPECT_EQ(p.display->GetStyle().GetAxisStyle(), 2);
    EXPECT_TRUE(p.display->GetStyle().m_bChanged);
    EXPECT_EQ(range.m_dMin, -1.0);
    EXPECT_EQ(range.m_dMax, 4.0) << "the values, not their totals";
}

// High-low charts widen the value range by each item's own range of values, and the display keeps doing so
// under the other layouts afterwards.
TEST(DataRanges, HighLowChartsWidenByTheItemsOwnRanges) {
    PreparedDisplay p(1, {{5, 6}});
    p.chart.SetItemValue(0, 0, 9, FALSE); // the item's range 5 to 9, its value 9
    p.chart.SetItemValue(0, 0, 4, FALSE); // its range 4 to 9, its value 4
    EXPECT_EQ(p.Prepare().m_dMax, 6.0);
    for (int graph : {7, 1}) {
        p.display->GetStyle().SetGraphStyle(graph);
        const CScale range = p.Prepare();
        EXPECT_EQ(range.m_dMin, 4.0) << graph;
        EXPECT_EQ(range.m_dMax, 9.0) << graph;
    }
}
// Both ranges take their margin and round outward; the XY styles share them with their axes, which a draw
// records and then empties again when it derived them. Only the styles 32 to 34 keep their X axis linear
// under the logarithmic option; the others take it logarithmic too.
TEST(DisplayPipeline, BothRangesAreRoundedAndTheXYStylesShareThemWithTheirAxes) {
    const std::vector<std::vector<double>> data = {{3, 10, 97, 800}, {5, 30, 7, 2}};
    const struct {
        int graph;
        DWORD options;
        double valueMin, valueMax, xMin, xMax;
        bool axisRanged;
    } cases[] = {
        {32, 0, 0, 900, 0, 105, true},
        {32, SRGO_LOG_VALUE_AXIS, 1, 1000, 0, 105, true},
        {20, SRGO_LOG_VALUE_AXIS, 1, 1000, 1, 100, true},
        {3, 0, 0, 900, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.graph) + ", options " + std::to_string(c.options));
        PreparedDisplay p(c.graph, data);
        p.display->GetStyle().SetOption(c.options, TRUE);
        // Axis ranges left from before are kept by the XY styles only.
        CScale stale;
        stale.Include(-7.0);
        stale.Include(7.0);
        if (!c.axisRanged) {
            p.display->SetValueAxisRange(stale);
            p.display->SetXAxisRange(stale);
        }
        p.display->BeginDraw(p.canvas.DC(), nullptr);
        p.display->ResolveScope();
        p.display->EndDraw();
        const CScale value = p.display->GetValueRange(), x = p.display->GetXRange();
        EXPECT_DOUBLE_EQ(value.m_dMin, c.valueMin);
        EXPECT_DOUBLE_EQ(value.m_dMax, c.valueMax);
        EXPECT_DOUBLE_EQ(x.m_dMin, c.xMin);
        EXPECT_DOUBLE_EQ(x.m_dMax, c.xMax);
        const CScale valueAxis = p.display->GetValueAxisRange(), xAxis = p.display->GetXAxisRange();
        EXPECT_EQ(valueAxis.IsUnset(), !c.axisRanged);
        EXPECT_EQ(xAxis.IsUnset(), !c.axisRanged);
        if (c.axisRanged) {
            EXPECT_EQ(valueAxis.m_dMax, c.valueMax);
            EXPECT_EQ(xAxis.m_dMax, c.xMax);
        }
    }

    // Fixed ranges are not widened: on a logarithmic axis they round outward to one digit.
    PreparedDisplay fixed(20, data);
    fixed.display->GetStyle().SetOption(SRGO_FIXED_RANGES | SRGO_LOG_VALUE_AXIS, TRUE);
    fixed.display->GetStyle().SetThird(SRGT_LOG_X_AXIS, TRUE);
    fixed.display->SetFixedMinimum(3.5);
    fixed.display->SetFixedMaximum(750.0);
    fixed.display->SetFixedXMinimum(3.5);
    fixed.display->SetFixedXMaximum(75.0);
    fixed.display->BeginDraw(fixed.canvas.DC(), nullptr);
    fixed.display->ResolveScope();
    fixed.display->EndDraw();
    EXPECT_DOUBLE_EQ(fixed.display->GetValueRange().m_dMin, 3.0);
    EXPECT_DOUBLE_EQ(fixed.display->GetValueRange().m_dMax, 800.0);
    EXPECT_DOUBLE_EQ(fixed.display->GetXRange().m_dMin, 3.0);
    EXPECT_DOUBLE_EQ(fixed.display->GetXRange().m_dMax, 80.0);

    PreparedDisplay drawn(32, data);
    drawn.chart.DrawGraph(drawn.canvas.DC(), nullptr);
    EXPECT_EQ(drawn.display->GetDrawnValueRange().m_dMax, 900.0);
    EXPECT_EQ(drawn.display->GetDrawnXRange().m_dMax, 105.0);
    EXPECT_TRUE(drawn.display->GetValueAxisRange().IsUnset());
    EXPECT_TRUE(drawn.display->GetXAxisRange().IsUnset());
}

// The template line "data ..." ends in the axis style, the graph style, the label options (4: the category
// style not kept, 1 and 2: the category and value labels pushed aside) and the logarithmic flag; reading one
// sets those words and marks the style changed, and a line short of the four numbers is refused.
TEST(DisplayPersistence, TheTemplateLineCarriesTheStyleWords) {
    SRGraph chart;
    auto* display = new SRGraphDisplay;
    display->SetRect(1, 2, 3, 4);
    display->GetStyle().SetAxisStyle(15);
    display->GetStyle().SetGraphStyle(33);
    display->GetStyle().SetOption(SRGO_CATEGORY_LABELS_PUSH, TRUE);
    display->GetStyle().SetLogarithmic(TRUE);
    chart.AddComponent(display);
    SRGStringTemplateWriter writer;
    chart.WriteTemplate(writer);
    const std::string line = writer.Bytes();
    ASSERT_EQ(line.substr(0, 5), "data ");
    const std::string written = " 15 33 5 1\r\n";
    ASSERT_EQ(line.substr(line.size() - written.size()), written) << line;

    const std::string head = line.substr(0, line.size() - written.size());
    const std::string read = head + " 4 9 2 0\r\n";
    SRGraph loaded;
    charttest::RecordedBoxes boxes;
    loaded.LoadTemplateText(reinterpret_cast<const BYTE*>(read.data()), read.size());
    EXPECT_TRUE(boxes.texts.empty());
    auto* copy = dynamic_cast<SRGraphDisplay*>(loaded.FindComponent(0, IDS_SRG_TYPE_DISPLAY));
    ASSERT_NE(copy, nullptr);
    const SRGraphStyle& style = copy->GetStyle();
    EXPECT_EQ(style.GetAxisStyle(), 4);
    EXPECT_EQ(style.GetGraphStyle(), 9);
    EXPECT_TRUE(style.HasOption(SRGO_VALUE_LABELS_PUSH));
    EXPECT_FALSE(style.HasOption(SRGO_CATEGORY_LABELS_PUSH));
    EXPECT_TRUE(style.HasThird(SRGT_KEEP_CATEGORY_STYLE));
    EXPECT_FALSE(style.HasOption(SRGO_LOG_VALUE_AXIS));
    EXPECT_TRUE(style.m_bChanged);

    const std::string cut = head + " 4 9 2\r\n";
    SRGraph refused;
    charttest::RecordedBoxes refusal;
    refused.LoadTemplateText(reinterpret_cast<const BYTE*>(cut.data()), cut.size());
    EXPECT_EQ(refused.GetComponentList().GetCount(), 0);
    EXPECT_FALSE(refusal.texts.empty());
}

// The archive keeps the fixed bounds (value maximum and minimum, then X maximum and minimum) and the
// display rectangle, in that order, after the title's part.
TEST(DisplayPersistence, TheArchiveEndsInTheFixedBoundsAndTheRectangle) {
    SRGraphDisplay display;
    display.SetFixedMaximum(10.5);
    display.SetFixedMinimum(-2.0);
    display.SetFixedXMaximum(7.25);
    display.SetFixedXMinimum(1.0);
    display.SetDisplayRect(11, 22, 133, 144, TRUE);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        display.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_GE(bytes.size(), 48u);
    const BYTE* tail = bytes.data() + bytes.size() - 48;
    double bounds[4];
    std::memcpy(bounds, tail, sizeof bounds);
    EXPECT_EQ(std::vector<double>(bounds, bounds + 4), (std::vector<double>{10.5, -2.0, 7.25, 1.0}));
    int32_t rect[4];
    std::memcpy(rect, tail + 32, sizeof rect);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{11, 22, 133, 144}));

    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    SRGraphDisplay copy;
    copy.Serialize(in);
    EXPECT_EQ(copy.GetFixedMaximum(), 10.5);
    EXPECT_EQ(copy.GetFixedXMinimum(), 1.0);
    EXPECT_EQ(copy.GetDisplayRect(), CRect(11, 22, 133, 144));
}

// Value labels are made only while drawing: the numbers from 0 through the value span by the step.
TEST(DisplayPipeline, ValueLabelsAreMadeOnlyWhileDrawing) {
    SpanDisplay display;
    display.SetValueSpan(1.0);
    CStringList labels;
    EXPECT_EQ(charttest::CodeOf([&] { display.MakeValueLabels(0.25, labels); }), SRGE_OUTSIDE_DRAW);
    EXPECT_TRUE(labels.IsEmpty());
    Canvas canvas(50, 50);
    display.BeginDraw(canvas.DC(), nullptr);
    display.MakeValueLabels(0.25, labels);
    display.EndDraw();
    std::u16string texts;
    for (POSITION pos = labels.GetHeadPosition(); pos;) {
        texts += labels.GetNext(pos).str() + u" ";
    }
    EXPECT_EQ(texts, u"0 0.25 0.5 0.75 1 ");
}

// A watcher just before the display in the chart's list draws its lines over the display's plot and
// ranges, in the display's style bytes, and only then: its draw-lines flag is cleared again afterwards.
// Without axes (style 0) the watchers are not reached.
TEST(DisplayPipeline, TheWatchersBeforeADisplayDrawOverItsPlot) {
    constexpr COLORREF kLimitColour = RGB(12, 34, 56);
    for (int axis : {2, 0}) {
        SCOPED_TRACE("axis style " + std::to_string(axis));
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        for (int i = 0; i < 4; ++i) {
            chart.SetItemValue(i, 0, 50.0 + 5.0 * i, FALSE);
        }
        auto* watcher = new SRGDataWatcher;
        watcher->SetRect(0, 0, 1, 1);
        watcher->SetUpperLimit(60.0);
        watcher->SetMajorColor(kLimitColour);
        chart.AddComponent(watcher);
        auto* display = new SRGraphDisplay;
        display->SetRect(0, 0, 200, 200);
        display->GetStyle().SetGraphStyle(1);
        display->GetStyle().SetAxisStyle(axis);
        chart.AddComponent(display);
        Canvas canvas(200, 200);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(watcher->GetDrawLines(), 0);
        if (axis == 0) {
            EXPECT_TRUE(watcher->GetPlotRect().IsRectEmpty());
            EXPECT_EQ(canvas.Count(kLimitColour), 0);
            continue;
        }
        EXPECT_EQ(watcher->GetPlotRect(), display->GetDisplayRect());
        EXPECT_EQ(watcher->GetValueRange().m_dMax, display->GetValueRange().m_dMax);
        EXPECT_EQ(watcher->GetStyle().GetGraphStyle(), display->GetStyle().GetGraphStyle());
        EXPECT_EQ(watcher->GetStyle().GetAxisStyle(), display->GetStyle().GetAxisStyle());
        EXPECT_GT(canvas.Count(kLimitColour), 0);
    }
}

// The axis and data routines draw within the plot widened by half the line width and a pixel (two to the right
// and below); the watchers within the plot itself (and so the data after them). Only the watchers right before
// the display draw there.
TEST(DisplayPipeline, RoutinesAndWatchersDrawWithinTheirClip) {
    struct ClipProbe : SRGraphDisplay {
        void DrawAxisFrame() override { ::GetClipBox(m_pDC->m_hDC, &axes); }
        RECT axes{};
    };
    struct WatcherProbe : SRGDataWatcher {
        void Draw() override {
            ++drawn;
            if (m_pDC) {
                ::GetClipBox(m_pDC->m_hDC, &clip);
            }
        }
        int drawn = 0;
        RECT clip{};
    };
    SRGraph chart;
    chart.SetItemValue(0, 0, 5.0, FALSE);
    auto* earlier = new WatcherProbe;
    chart.AddComponent(earlier);
    chart.AddComponent(new SRGraphComponent);
    auto* watcher = new WatcherProbe;
    chart.AddComponent(watcher);
    auto* display = new ClipProbe;
    display->GetStyle().SetGraphStyle(1);
    display->GetStyle().SetAxisStyle(2);
    display->GetStyle().m_nLineWidth = 5;
    display->SetDisplayRect(40, 30, 150, 120, TRUE);
    chart.AddComponent(display);
    Canvas canvas(200, 160);
    chart.DrawGraph(canvas.DC(), nullptr);
    const CRect axes(display->axes), clip(watcher->clip);
    EXPECT_EQ(axes, CRect(37, 27, 154, 124)) << axes.left << "," << axes.top << "," << axes.right << "," << axes.bottom;
    EXPECT_EQ(watcher->drawn, 1); // by the display: as a component it only checks
    EXPECT_EQ(clip, CRect(40, 30, 150, 120)) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
    EXPECT_EQ(earlier->drawn, 0);
}

// Ranges resolved ahead of a draw (by a compound display or an axis) serve that draw; they are prepared once
// per pass, and the next pass prepares them afresh.
TEST(DisplayPipeline, TheScopeIsResolvedOncePerPass) {
    PreparedDisplay p(1, {{2, 3, 4}});
    p.display->BeginDraw(p.canvas.DC(), nullptr);
    p.display->ResolveScope();
    p.display->EndDraw();
    const double before = p.display->GetValueRange().m_dMax;
    p.chart.SetItemValue(0, 0, 500.0, FALSE);
    p.display->ResolveScope();
    EXPECT_EQ(p.display->GetValueRange().m_dMax, before);
    p.chart.DrawGraph(p.canvas.DC(), nullptr);
    EXPECT_EQ(p.display->GetValueRange().m_dMax, before) << "the draw takes the ranges resolved for it";
    p.display->ResolveScope();
    EXPECT_GE(p.display->GetValueRange().m_dMax, 500.0);
}
