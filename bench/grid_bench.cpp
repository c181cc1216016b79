// The grid engine painting a full window of a 1000 x 50 grid, and scrolling it by a page (the pixels moved
// by the window scroll, the band that came in painted).
#include "grid/engine/CGXGridWnd.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/PaintApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/FrameworkResources.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchGrid {
public:
    // The window classes are registered before the windows that use them, and the host is created
    // before the grid, its child. The row and column counts are set before the styles that refer
    // to them.
    BenchGrid() {
        RegisterGridWindowClasses(AfxGetInstanceHandle());
        CGXGridWnd::RegisterWndClass(AfxGetInstanceHandle());
        m_host.CreateEx(0, AfxRegisterWndClass(0), u"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 820, 620), nullptr,
                        0);
        m_grid.Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 810, 610), &m_host, 1);
        m_grid.Initialize();
        m_grid.SetRowCount(1000);
        m_grid.SetColCount(50);
        CGXStyle shaded;
        shaded.SetInteriorColor(RGB(230, 230, 250));
        // Shades the 500 even rows, each across its 50 columns, so a paint meets two kinds of row.
        for (ROWCOL row = 2; row <= 1000; row += 2) {
            m_grid.SetStyleRange(CGXRange(row, 1, row, 50), &shaded);
        }
        // The first paint happens here, outside the timed loops.
        Paint();
    }
    ~BenchGrid() {
        m_grid.DestroyWindow();
        m_host.DestroyWindow();
    }
    // UpdateWindow paints only when part of the window is invalid, so a caller that wants a full
    // paint invalidates it first.
    void Paint() { ::UpdateWindow(m_grid.GetSafeHwnd()); }
    CGXGridWnd& Grid() { return m_grid; }

private:
    CWnd m_host;
    CGXGridWnd m_grid;
};

void BM_GridPaintViewport(benchmark::State& state) {
    BenchGrid bench;
    for (auto _ : state) {
        ::InvalidateRect(bench.Grid().GetSafeHwnd(), nullptr, FALSE);
        bench.Paint();
    }
}
BENCHMARK(BM_GridPaintViewport);

void BM_GridScrollPage(benchmark::State& state) {
    BenchGrid bench;
    for (auto _ : state) {
        // Past row 900 the grid goes back to row 1. The timer is stopped and the repaint done
        // before it resumes, so that the jump does not count.
        if (bench.Grid().GetTopRow() > 900) {
            state.PauseTiming();
            bench.Grid().SetTopRow(1);
            bench.Paint();
            state.ResumeTiming();
        }
        bench.Grid().SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    }
}
BENCHMARK(BM_GridScrollPage);

} // namespace
