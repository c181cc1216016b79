// A lines chart of 100,000 points (a random walk) drawn into a 480 x 360 picture, with every point drawn and
// with at most what a pixel column shows, side by side in one run; and the same for the step, area and XY
// line charts, and for the lines with a symbol at every point (which shows every point's symbol: only those
// repeating the last one at the same pixel are left out). The goal: the lines chart within 10 ms.
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDisplay.h"

#include "platform/framework/CDC.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

class BenchChart {
public:
    BenchChart(int graph, int points, bool reduce, bool symbols) {
        m_chart.SetOffscreen(FALSE);
        unsigned seed = 12345;
        double walk = 0.0;
        for (int i = 0; i < points; ++i) {
            seed = seed * 1103515245u + 12345u;
            walk += static_cast<double>((seed >> 16) % 21) - 10.0;
            // An XY chart (graph style 34) takes its x from a group of its own: the points in their order.
            const int valueGroup = graph == 34 ? 1 : 0;
            if (valueGroup == 1) {
                m_chart.SetItemValue(i, 0, i, TRUE);
                m_chart.GetItem(i, 0)->GetStyle().SetShapeKind(symbols ? 1 : 4);
            }
            m_chart.SetItemValue(i, valueGroup, walk, TRUE);
            // Lines only, unless asked: a symbol at each of 100,000 points covers the plot.
            m_chart.GetItem(i, valueGroup)->GetStyle().SetShapeKind(symbols ? 1 : 4);
        }
        auto* display = new SRGraphDisplay;
        display->SetRect(0, 0, kWidth, kHeight);
        display->GetStyle().SetGraphStyle(graph);
        display->GetStyle().SetAxisStyle(1);
        display->SetPointReduction(reduce);
        m_chart.AddComponent(display);
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_bitmap = ::CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        m_old = ::SelectObject(m_dc.m_hDC, m_bitmap);
    }
    ~BenchChart() {
        ::SelectObject(m_dc.m_hDC, m_old);
        ::DeleteObject(m_bitmap);
    }
    BenchChart(const BenchChart&) = delete;
    BenchChart& operator=(const BenchChart&) = delete;

    void Draw() {
        CRect all(0, 0, kWidth, kHeight);
        m_dc.FillSolidRect(&all, RGB(255, 255, 255));
        m_chart.DrawGraph(&m_dc, nullptr);
    }

private:
    SRGraph m_chart;
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The points a chart holds: as the arguments say, or DOLIVA_BENCH_POINTS for a smoke run.
int Points(long long asked) {
    const char* smoke = std::getenv("DOLIVA_BENCH_POINTS");
    return smoke ? std::max(2, std::atoi(smoke)) : static_cast<int>(asked);
}

// Arguments: graph style, points, reduction (0 every point drawn, 1 at most what a pixel column shows),
// symbols (1 a symbol at every point).
void BM_ChartDraw(benchmark::State& state) {
    const int points = Points(state.range(1));
    BenchChart chart(static_cast<int>(state.range(0)), points, state.range(2) != 0, state.range(3) != 0);
    for (auto _ : state) {
        chart.Draw();
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_ChartDraw)
    ->ArgNames({"graph", "points", "reduced", "symbols"})
    ->Args({1, 100000, 0, 0})
    ->Args({1, 100000, 1, 0})
    ->Args({36, 100000, 0, 0})
    ->Args({36, 100000, 1, 0})
    ->Args({6, 100000, 0, 0})
    ->Args({6, 100000, 1, 0})
    ->Args({34, 100000, 0, 0})
    ->Args({34, 100000, 1, 0})
    ->Args({1, 100000, 0, 1})
    ->Args({1, 100000, 1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
