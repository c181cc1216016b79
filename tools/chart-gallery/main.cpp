// doliva-chart-gallery FOLDER [WIDTHxHEIGHT [DATA]]: draws each graph style of the chart (480x360 unless a
// size is given) from a small fixed data set (three groups of five items; the styles that read their groups
// in pairs, triples or quadruples get as many as they need), or from the data set named (negative, one-point,
// many-points, empty, long-names, huge), and writes graph-style-NN-name[-DATA].png into FOLDER. A style
// that raises a chart error is drawn as far as it got and the error is printed.
#include "tools/chart-gallery/GalleryChart.h"

#include "chart/SRGraph.h"

#include "platform/base/CodePage.h"
#include "platform/base/ProgramOptions.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/Gdi.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using chartgallery::BuildGalleryChart;
using chartgallery::GalleryDataSet;
using chartgallery::GalleryStyle;
using chartgallery::GalleryStyles;

bool WritePng(HDC dc, HBITMAP bitmap, int width, int height, const std::string& path) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    if (::GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height) {
        return false;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width, height, width * 4);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool DrawStyle(const GalleryStyle& style, int width, int height, const GalleryDataSet& data,
               const std::filesystem::path& folder) {
    SRGraph chart;
    BuildGalleryChart(chart, style.graph, style.name, width, height, data.data);

    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    CRect all(0, 0, width, height);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    chart.DrawGraph(&dc, nullptr);
    ::SelectObject(dc.m_hDC, old);
    char name[96];
    const bool standard = data.data == chartgallery::GalleryData::Standard;
    std::snprintf(name, sizeof name, "graph-style-%02d-%s%s%s.png", style.graph, style.name,
                  standard ? "" : "-", standard ? "" : data.name);
    const std::string path = (folder / name).string();
    const bool written = WritePng(dc.m_hDC, bitmap, width, height, path);
    ::DeleteObject(bitmap);
    if (!written) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
    }
    return written;
}
std::string UsageText() {
    std::string sets;
    for (const GalleryDataSet& set : chartgallery::GalleryDataSets()) {
        sets += sets.empty() ? "" : ", ";
        sets += set.name;
    }
    return "usage: doliva-chart-gallery FOLDER [WIDTHxHEIGHT [DATA]]\n"
           "Draws every graph style of the chart into FOLDER, one PNG a style (" +
           std::to_string(chartgallery::kWidth) + "x" + std::to_string(chartgallery::kHeight) +
           " unless a size is given), from a small data set or the one named: " + sets + ".\n";
}

} // namespace

int main(int argc, char** argv) {
    if (const int answered = AnswerHelpOrRefuse(argc, argv, "doliva-chart-gallery", UsageText());
        answered >= 0) {
        return answered;
    }
    int width = chartgallery::kWidth;
    int height = chartgallery::kHeight;
    if (argc >= 3 && (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 1 || height < 1)) {
        argc = 0;
    }
    const GalleryDataSet* data = &chartgallery::GalleryDataSets().front();
    if (argc == 4) {
        data = nullptr;
        for (const GalleryDataSet& set : chartgallery::GalleryDataSets()) {
            data = std::string(argv[3]) == set.name ? &set : data;
        }
        argc = data ? argc : 0;
    }
    if (argc < 2 || argc > 4) {
        std::fputs(UsageText().c_str(), stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    // The chart reports its errors in message boxes: here they are printed and the gallery goes on.
    int current = 0;
    DisplaySetMessageBoxResponder([&current](HWND, const std::u16string&, const std::u16string& text, UINT type) {
        std::fprintf(stderr, "graph style %d: %s\n", current, Utf16ToUtf8(text).c_str());
        return DisplayDefaultMessageBoxAnswer(type);
    });
    int failures = 0;
    for (const GalleryStyle& style : GalleryStyles()) {
        current = style.graph;
        failures += DrawStyle(style, width, height, *data, folder) ? 0 : 1;
    }
    std::printf("%d pictures in %s\n", static_cast<int>(GalleryStyles().size()) - failures, argv[1]);
    return failures ? 1 : 0;
}
