#include "ChartTestSupport.h"

#include "chart/SRGraphTitle.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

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

namespace {
// A chart holding one title over a 300 by 60 rectangle, drawn with its calls logged.
struct LoggedTitle {
    LoggedTitle() {
        chart.SetOffscreen(FALSE);
        title = new SRGraphTitle;
        title->SetRect(0, 10, 300, 60);
        chart.AddComponent(title);
        chart.SetGraphAnnotation(u"Sky & time", 1);
    }
    void Draw(CDC* dc) {
        drawing.Clear();
        chart.DrawGraph(dc, nullptr);
    }
    // The font selected when the text was drawn.
    GdiRecord TextFont() const {
        GdiRecord font;
        for (const GdiRecord& r : drawing.Records()) {
            if (r.op == "DrawText") {
                return font;
            }
            font = r.op == "SelectFont" ? r : font;
        }
        return GdiRecord{};
    }

    testsupport::DrawingLog drawing;
    SRGraph chart;
    SRGraphTitle* title = nullptr;
    Canvas canvas{300, 80};
};
} // namespace

// The text is drawn in the title's font, colour and a transparent background, in a box of its own height
// centred in the rectangle, prefixes left as they stand and a text too long cut with an ellipsis; the context
// gets its background mode and colour back afterwards.
TEST(ChartTitle, DrawsInItsFontAndColourInACentredBox) {
    LoggedTitle t;
    t.title->SetFont(-20, SRGF_BOLD | SRGF_ITALIC, u"Arial");
    t.title->SetColor(RGB(0, 0, 200));
    t.Draw(t.canvas.DC());
    const GdiRecord font = t.TextFont();
    ASSERT_EQ(font.op, "SelectFont") << t.drawing.Dump();
    EXPECT_EQ(font.args[0], -20);
    EXPECT_EQ(font.args[1], FW_BOLD);
    EXPECT_EQ(font.args[3], 1);
    EXPECT_EQ(font.text, u"Arial");

    const std::vector<GdiRecord> records = t.drawing.Records();
    const auto text = std::find_if(records.begin(), records.end(), [](const GdiRecord& r) { return r.op == "DrawText"; });
    ASSERT_NE(text, records.end()) << t.drawing.Dump();
    ASSERT_EQ(t.chart.GetDrawnTexts().size(), 1u);
    const int height = t.chart.GetDrawnTexts().front().box.Height();
    EXPECT_EQ(text->args[0], 0);
    EXPECT_EQ(text->args[1], 35 - height / 2 - 1);
    EXPECT_EQ(text->args[2], 300);
    EXPECT_EQ(text->args[3], 35 + height / 2 + 1);
    EXPECT_EQ(text->args[4], DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The state it was drawn in, and the state restored after it.
    long long colour = -1, mode = -1;
    for (auto r = records.begin(); r != text; ++r) {
        colour = r->op == "SetTextColor" ? r->args[0] : colour;
        mode = r->op == "SetBkMode" ? r->args[0] : mode;
    }
    EXPECT_EQ(colour, static_cast<long long>(RGB(0, 0, 200)));
    EXPECT_EQ(mode, TRANSPARENT);
    bool colourBack = false, modeBack = false;
    for (auto r = text; r != records.end(); ++r) {
        colourBack = colourBack || (r->op == "SetTextColor" && r->args[0] != RGB(0, 0, 200));
        modeBack = modeBack || (r->op == "SetBkMode" && r->args[0] != TRANSPARENT);
    }
    EXPECT_TRUE(colourBack) << t.drawing.Dump();
    EXPECT_TRUE(modeBack) << t.drawing.Dump();
}

// Underlined and struck-out titles each draw a line the plain one does not.
TEST(ChartTitle, UnderlineAndStrikeOutShow) {
    std::vector<DWORD> pictures[3];
    const DWORD styles[] = {0, SRGF_UNDERLINE, SRGF_STRIKEOUT};
    for (int i = 0; i < 3; ++i) {
        LoggedTitle t;
        t.title->SetFont(-20, styles[i], u"Arial");
        t.canvas.Clear(RGB(255, 255, 255));
        t.Draw(t.canvas.DC());
        pictures[i] = t.canvas.Pixels();
    }
    EXPECT_GT(charttest::DifferingPixels(pictures[0], pictures[1]), 20u);
    EXPECT_GT(charttest::DifferingPixels(pictures[0], pictures[2]), 20u);
    EXPECT_GT(charttest::DifferingPixels(pictures[1], pictures[2]), 20u);
}

// The font is made once on screen: a new face alone waits for a change of the title (or a new size or style);
// an automatic size is nine tenths of the height and stays in the size; a printed title makes its font anew at
// every print, at the printer's pixels an inch.
TEST(ChartTitle, WhenTheFontIsMadeAnew) {
    LoggedTitle t;
    t.Draw(t.canvas.DC());
    t.title->SetFaceName(u"Courier");
    t.Draw(t.canvas.DC());
    EXPECT_EQ(t.TextFont().text, u"Arial") << t.drawing.Dump();
    t.title->SetChanged(TRUE);
    t.Draw(t.canvas.DC());
    EXPECT_EQ(t.TextFont().text, u"Courier") << t.drawing.Dump();

    LoggedTitle automatic;
    automatic.title->SetFont(10, SRGF_AUTOSIZE, u"Arial");
    automatic.Draw(automatic.canvas.DC());
    automatic.Draw(automatic.canvas.DC());
    EXPECT_EQ(automatic.TextFont().args[0], -45);
    EXPECT_EQ(automatic.title->GetFontSizeField(), -45);

    LoggedTitle printed;
    charttest::PrinterPage page;
    printed.Draw(page.DC());
    printed.title->SetFaceName(u"Courier");
    printed.Draw(page.DC());
    EXPECT_EQ(printed.TextFont().text, u"Courier");
    EXPECT_EQ(printed.TextFont().args[0], -41); // 10 points at 300 pixels an inch
}
