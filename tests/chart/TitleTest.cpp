#include "ChartTestSupport.h"

#include "chart/SRGraphTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using charttest::Canvas;

namespace {
// Exposes the font the title would make for a size.
class FontTitle : public SRGraphTitle {
public:
    LONG HeightFor(int size, CDC* dc) {
        LOGFONTW font{};
        MakeLogFont(font, size, 0, dc);
        return font.lfHeight;
    }
};

// The x range of the ink in a row band.
std::pair<int, int> InkColumns(Canvas& canvas, int width, int top, int bottom) {
    int first = width, last = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width; ++x) {
            if (canvas.At(x, y) != RGB(255, 255, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}
} // namespace

TEST(ChartTitle, EmptyTextIsASpaceAndSizesBecomeHeights) {
    SRGraphTitle title;
    title.SetText(u"", 0);
    EXPECT_EQ(title.GetTitleText(), CString(u" "));

    // Drawn in a chart, a title names the chart in the chart's current annotation language.
    SRGraph chart;
    chart.SetGraphAnnotation(u"Sky", 1);
    chart.SetGraphAnnotation(u"Ciel", 2);
    chart.SetAnnotationKey(2);
    auto* drawn = new SRGraphTitle;
    drawn->SetRect(0, 0, 200, 40);
    chart.AddComponent(drawn);
    Canvas sky(200, 40);
    chart.DrawGraph(sky.DC(), nullptr);
    EXPECT_EQ(drawn->GetTitleText(), CString(u"Ciel"));

    Canvas canvas(10, 10); // 96 pixels an inch
    FontTitle font;
    EXPECT_EQ(font.HeightFor(10, canvas.DC()), -13);
    EXPECT_EQ(font.HeightFor(-20, canvas.DC()), -20);
}

// The automatic size is nine tenths of the height; later lines are measured without their leading blanks.
TEST(ChartTitle, AutoSizeAndTheExtentOfSeveralLines) {
    SRGraph chart;
    auto* title = new SRGraphTitle;
    title->SetRect(0, 0, 100, 50);
    chart.AddComponent(title);
    Canvas canvas(100, 50);
    title->BeginDraw(canvas.DC(), nullptr);
    EXPECT_EQ(title->GetAutoFontSize(), -45);
    const CSize one = title->GetTextExtent(u"abc");
    const CSize two = title->GetTextExtent(u"abc\n      abc");
    EXPECT_EQ(two.cx, one.cx);
    EXPECT_EQ(two.cy, 2 * one.cy);
    title->EndDraw();
}

TEST(ChartTitle, AlignmentPlacesTheText) {
    // 2 centres, 1 aligns right and anything else left. The text is the chart's annotation.
    std::pair<int, int> ink[3];
    const int alignments[] = {2, 1, 5};
    for (int i = 0; i < 3; ++i) {
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* title = new SRGraphTitle;
        title->SetRect(0, 0, 300, 40);
        title->SetText(u"", alignments[i]);
        chart.AddComponent(title);
        chart.SetGraphAnnotation(u"Sky plot", 1);
        Canvas canvas(300, 40);
        chart.DrawGraph(canvas.DC(), nullptr);
        ink[i] = InkColumns(canvas, 300, 0, 40);
        ASSERT_LE(ink[i].first, ink[i].second) << alignments[i];
    }
    EXPECT_NEAR((ink[0].first + ink[0].second) / 2, 150, 6);
    EXPECT_GT(ink[1].first, 150);
    EXPECT_LT(ink[2].second, 150);
}

// A title keeps to its own rectangle: one lower than its text (a thin band, or two lines in one line's room)
// is cut at its edges instead of printing over the display above or below it.
TEST(ChartTitle, TextStaysWithinItsRectangle) {
    struct Case {
        int height;
        const char16_t* text;
    };
    const Case cases[] = {{40, u"Sky plot"}, {10, u"Sky plot"}, {20, u"Sky plot\nsecond line"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* title = new SRGraphTitle;
        title->SetRect(0, 30, 300, 30 + c.height);
        chart.AddComponent(title);
        chart.SetGraphAnnotation(c.text, 1);
        Canvas canvas(300, 100);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(canvas.CountOther(CRect(0, 0, 300, 30), RGB(255, 255, 255)), 0) << "ink above the title";
        EXPECT_EQ(canvas.CountOther(CRect(0, 30 + c.height, 300, 100), RGB(255, 255, 255)), 0)
            << "ink below the title";
        EXPECT_GT(canvas.CountOther(CRect(0, 30, 300, 30 + c.height), RGB(255, 255, 255)), 0);
        ASSERT_EQ(chart.GetDrawnTexts().size(), 1u);
        const CRect box = chart.GetDrawnTexts().front().box;
        EXPECT_GE(box.top, 30);
        EXPECT_LE(box.bottom, 30 + c.height);
    }
}
