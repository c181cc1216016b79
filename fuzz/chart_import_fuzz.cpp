// A table of values the chart imports from text (pasted or read from a file): any text reads into groups and
// items no more numerous than its cells, and the chart draws what it read in a graph style the first byte
// picks. The rest of the bytes are the text, one character each (Latin-1).
#include "chart/SRGraph.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphLegend.h"
#include "chart/SRGraphTitle.h"
#include "platform/framework/CDC.h"
#include "platform/resources/Resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
        std::abort();
    }
}

// Graph styles of every family: lines, bars, pie, areas, ranges, perspective, radar, XY, polar, stock, steps,
// stacks, bubbles, vectors.
constexpr int kImportGraphStyles[] = {1,  2,  3,  4,  6,  7,  9,  13, 14, 18, 19, 20,
                                      24, 25, 26, 28, 30, 32, 35, 37, 40, 41, 43, 46};

constexpr int kCanvasWidth = 160;
constexpr int kCanvasHeight = 120;

} // namespace

// Drawing reaches so much code that libFuzzer's entropic schedule spent four fifths of each run on its
// bookkeeping: the plain schedule runs about fifteen times as many inputs. Put first, so that a flag given on
// the command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (*argc < 1) {
        return 0;
    }
    static std::vector<char*> withFlag;
    static char flag[] = "-entropic=0";
    withFlag.assign(*argv, *argv + *argc);
    withFlag.insert(withFlag.begin() + 1, flag);
    withFlag.push_back(nullptr);
    *argc += 1;
    *argv = withFlag.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        DolivaInstallResourceHooks(); // the chart's pictures and texts are resources
        return true;
    }();
    (void)installed;
    if (size == 0) {
        return 0;
    }
    const int graphStyle = kImportGraphStyles[data[0] % std::size(kImportGraphStyles)];
    std::u16string units;
    for (size_t i = 1; i < size; ++i) {
        units.push_back(static_cast<char16_t>(data[i]));
    }
    const CString text(units);

    SRGraph chart;
    chart.SetOffscreen(FALSE);
    chart.ImportText(text);
    // Every group and item comes from a cell: at most one a character, and one more for the first.
    Check(chart.GetGroupCount() <= text.GetLength() + 1);
    Check(chart.GetMaxItemCount() <= text.GetLength() + 1);

    auto* title = new SRGraphTitle;
    title->SetRect(0, 0, kCanvasWidth, 20);
    chart.AddComponent(title);
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 20, kCanvasWidth - 40, kCanvasHeight);
    display->GetStyle().SetGraphStyle(graphStyle);
    display->GetStyle().SetAxisStyle(1);
    chart.AddComponent(display);
    auto* legend = new SRGraphLegend;
    legend->SetRect(kCanvasWidth - 40, 20, kCanvasWidth, kCanvasHeight);
    chart.AddComponent(legend);

    CDC canvas;
    canvas.Attach(::CreateCompatibleDC(nullptr));
    HBITMAP target = ::CreateBitmap(kCanvasWidth, kCanvasHeight, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(canvas.m_hDC, target);
    chart.DrawGraph(&canvas, nullptr);
    ::SelectObject(canvas.m_hDC, old);
    ::DeleteObject(target);
    return 0;
}
