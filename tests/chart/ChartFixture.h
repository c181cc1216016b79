// A chart with one data display drawn into a canvas, for the geometry tests of the chart styles: the data
// given group by group, the display rectangle fixed (no border inset, no fitting to labels) unless a test
// lets the scales lay it out, the hit-test records read back as boxes and points, and the calls the last Draw
// made held in its drawing log.
#pragma once

#include "ChartTestSupport.h"
#include "tests/support/DrawingLog.h"

#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphFeedback.h"

#include <cmath>
#include <optional>
#include <vector>

namespace charttest {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// NaN marks a null item.
inline const double kNull = std::nan("");

struct Record {
    int kind = 0;
    int group = 0;
    int item = 0;
    RECT box{}; // of a polygon's region or a rectangle
    POINT point{};
};

template <class Display = SRGraphDisplay>
class ChartFixture {
public:
    ChartFixture(int graphStyle, int axisStyle, const std::vector<std::vector<double>>& groups, int width = 300,
                 int height = 260)
        : canvas(width, height) {
        chart.SetOffscreen(FALSE);
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t i = 0; i < groups[g].size(); ++i) {
                const double v = groups[g][i];
                chart.SetItemValue(static_cast<int>(i), static_cast<int>(g), std::isnan(v) ? 0.0 : v, FALSE);
                if (std::isnan(v)) {
                    chart.GetItem(static_cast<int>(i), static_cast<int>(g))->SetNull(TRUE);
                }
            }
        }
        display = new Display;
        display->SetRect(0, 0, width, height);
        display->GetStyle().SetGraphStyle(graphStyle);
        display->GetStyle().SetAxisStyle(axisStyle);
        chart.AddComponent(display);
    }

    // The plot exactly here, not fitted to labels.
    ChartFixture& Plot(int left, int top, int right, int bottom) {
        display->SetDisplayRect(left, top, right, bottom, TRUE);
        return *this;
    }
    ChartFixture& Range(double minimum, double maximum) {
        display->GetStyle().SetOption(SRGO_FIXED_RANGES, TRUE);
        display->SetFixedMinimum(minimum);
        display->SetFixedMaximum(maximum);
        return *this;
    }
    ChartFixture& Option(DWORD bits) {
        display->GetStyle().SetOption(bits, TRUE);
        return *this;
    }
    SRGraphStyle& ItemStyle(int item, int group) { return chart.GetItem(item, group)->GetStyle(); }
    SRGraphStyle& GroupStyle(int group) { return chart.GetGroup(group, TRUE)->GetStyle(); }

    ChartFixture& Draw() {
        canvas.Clear(kWhite);
        drawing.Clear();
        chart.DrawGraph(canvas.DC(), nullptr);
        return *this;
    }
    // Whether the last Draw stroked a line from one point to the other (a move there or the end of a line
    // before, then a line on).
    bool Stroked(POINT from, POINT to) const {
        POINT at{-1, -1};
        for (const GdiRecord& r : drawing.Records()) {
            if (r.op != "MoveToEx" && r.op != "LineTo") {
                continue;
            }
            const POINT next{static_cast<LONG>(r.args[0]), static_cast<LONG>(r.args[1])};
            if (r.op == "LineTo" && at.x == from.x && at.y == from.y && next.x == to.x && next.y == to.y) {
                return true;
            }
            at = next;
        }
        return false;
    }
    // The pen colour of the last Draw's first stroke ending at a point, or -1.
    long long StrokeColourTo(POINT to) const {
        for (const GdiRecord& r : drawing.Records()) {
            if (r.op == "LineTo" && r.args[0] == to.x && r.args[1] == to.y) {
                return r.args[2];
            }
        }
        return -1;
    }
    // Whether it drew the small cross of a point too small to show, both strokes `reach` from the centre.
    bool Crossed(POINT centre, int reach) const {
        return Stroked({centre.x - reach, centre.y - reach}, {centre.x + reach, centre.y + reach}) &&
               Stroked({centre.x + reach, centre.y - reach}, {centre.x - reach, centre.y + reach});
    }

    std::vector<Record> Records(int kind) {
        std::vector<Record> out;
        for (POSITION pos = chart.GetFeedbackList().GetHeadPosition(); pos;) {
            auto* f = static_cast<SRGraphFeedback*>(chart.GetFeedbackList().GetNext(pos));
            if (f->GetKind() != kind) {
                continue;
            }
            Record r;
            r.kind = kind;
            r.group = f->GetGroup();
            r.item = f->m_nItem;
            if (kind == SRGraphFeedback::polygon) {
                ::GetRgnBox(f->GetRegion(), &r.box);
            } else if (kind == SRGraphFeedback::rectangle) {
                f->GetRect(r.box);
            } else {
                f->GetPoint(r.point);
            }
            out.push_back(r);
        }
        return out;
    }
    // The last record of a kind for a group and item (the face drawn on top).
    std::optional<Record> Find(int kind, int group, int item) {
        std::optional<Record> found;
        for (const Record& r : Records(kind)) {
            if (r.group == group && r.item == item) {
                found = r;
            }
        }
        return found;
    }
    RECT Box(int group, int item) {
        const auto r = Find(SRGraphFeedback::polygon, group, item);
        return r ? r->box : RECT{-1, -1, -1, -1};
    }
    POINT Point(int group, int item) {
        const auto r = Find(SRGraphFeedback::point, group, item);
        return r ? r->point : POINT{-1, -1};
    }
    bool Inked(int x, int y) { return canvas.At(x, y) != kWhite; }

    // First, so that it records the canvas's context too.
    testsupport::DrawingLog drawing;
    SRGraph chart;
    Display* display = nullptr;
    Canvas canvas;
    RecordedBoxes boxes;
};

// A display that counts the points of the data shapes it draws: a segment's end, a mark, a line's two
// ends, a polygon's points (those drawn inside another shape not again). What drawing at most a pixel
// column shows saves.
class CountingDisplay : public SRGraphDisplay {
public:
    void DrawDataObject(int x0, int y0, int x1, int y1, SRGraphStyle* style, int symbolEnds,
                        SRGraphData* item) override {
        Count count(*this, 1);
        SRGraphDisplay::DrawDataObject(x0, y0, x1, y1, style, symbolEnds, item);
    }
    void DrawDataLine(int x0, int y0, int x1, int y1, SRGraphStyle* style, int paletteCode, int lineKind,
                      SRGraphData* item) override {
        Count count(*this, 2);
        SRGraphDisplay::DrawDataLine(x0, y0, x1, y1, style, paletteCode, lineKind, item);
    }
    void DrawDataSymbol(int x, int y, SRGraphStyle* style, SRGraphData* item) override {
        Count count(*this, 1);
        SRGraphDisplay::DrawDataSymbol(x, y, style, item);
    }
    void FillPolygon(const POINT* points, int count, SRGraphStyle* style, int kind) override {
        Count counted(*this, static_cast<size_t>(count));
        SRGraphDisplay::FillPolygon(points, count, style, kind);
    }
    void DrawOutline(const POINT* points, int count, SRGraphStyle* style, int kind) override {
        Count counted(*this, static_cast<size_t>(count));
        SRGraphDisplay::DrawOutline(points, count, style, kind);
    }

    size_t drawn = 0;

private:
    class Count {
    public:
        Count(CountingDisplay& display, size_t points) : m_display(display) {
            if (m_display.m_inside++ == 0) {
                m_display.drawn += points;
            }
        }
        ~Count() { --m_display.m_inside; }
        Count(const Count&) = delete;
        Count& operator=(const Count&) = delete;

    private:
        CountingDisplay& m_display;
    };
    int m_inside = 0;
};

} // namespace charttest
