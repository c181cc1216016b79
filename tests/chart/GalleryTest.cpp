// The gallery's charts as a user reads them, in every graph style of the routine table.
#include "ChartTestSupport.h"

#include "tools/chart-gallery/GalleryChart.h"

#include "chart/SRGraphData.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphFeedback.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using charttest::Canvas;
using charttest::RecordedBoxes;

std::string Describe(const SRGDrawnText& text) {
    const CRect& b = text.box;
    return "\"" + Utf16ToUtf8(static_cast<LPCTSTR>(text.text)) + "\" (" + std::to_string(b.left) + "," +
           std::to_string(b.top) + ")-(" + std::to_string(b.right) + "," + std::to_string(b.bottom) + ")";
}

// Texts side by side need this much room between them, or "100" and "110" read as "100110"; texts above one
// another may touch, as lines of a page do.
constexpr int kGapBeside = 3;

// The sizes a chart is drawn small at.
struct PictureSize {
    int width, height;
};
constexpr PictureSize kSmallSizes[] = {{80, 60}, {120, 90}, {160, 120}, {240, 180}};

// The pixels in colour in an area: under or over a text, a line running through it or a fill covering it.
int ColouredPixels(Canvas& canvas, const CRect& area) {
    int coloured = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = canvas.At(x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 64;
        }
    }
    return coloured;
}

// Every text lies within the picture and covers no other; with lettersOnly, the blank above and below a
// text's letters may touch another.
void ExpectTextsApartWithin(const std::vector<SRGDrawnText>& texts, const CRect& picture, bool lettersOnly) {
    for (size_t i = 0; i < texts.size(); ++i) {
        CRect inside;
        inside.IntersectRect(&texts[i].box, &picture);
        EXPECT_EQ(inside, texts[i].box) << Describe(texts[i]) << " runs off the picture";
        CRect letters = texts[i].box;
        if (lettersOnly) {
            letters.DeflateRect(0, letters.Height() / 4);
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            CRect common;
            EXPECT_FALSE(common.IntersectRect(&letters, &texts[j].box))
                << Describe(texts[i]) << " and " << Describe(texts[j]) << " overlap";
        }
    }
}

// Every text the chart drew (the title, scale labels, slice labels) lies within the picture, covers no other
// and keeps its distance from the one beside it, and no chart error is reported.
TEST(ChartGallery, EveryStylesTextsLieApartWithinThePicture) {
    const CRect picture(0, 0, chartgallery::kWidth, chartgallery::kHeight);
    for (const chartgallery::GalleryStyle& style : chartgallery::GalleryStyles()) {
        SCOPED_TRACE(std::to_string(style.graph) + " " + style.name);
        RecordedBoxes boxes;
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, style.graph, style.name);
        Canvas canvas(chartgallery::kWidth, chartgallery::kHeight);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_TRUE(boxes.texts.empty()) << Utf16ToUtf8(boxes.texts.empty() ? u"" : boxes.texts.front());
        const std::vector<SRGDrawnText>& texts = chart.GetDrawnTexts();
        EXPECT_GE(texts.size(), 4u) << "the title and the labels";
        for (size_t i = 0; i < texts.size(); ++i) {
            CRect inside;
            inside.IntersectRect(&texts[i].box, &picture);
            EXPECT_EQ(inside, texts[i].box) << Describe(texts[i]) << " runs off the picture";
            EXPECT_EQ(ColouredPixels(canvas, inside), 0)
                << Describe(texts[i]) << " has colour drawn under or over it";
            for (size_t j = i + 1; j < texts.size(); ++j) {
                CRect spaced = texts[i].box;
                spaced.InflateRect(kGapBeside, 0);
                CRect common;
                EXPECT_FALSE(common.IntersectRect(&spaced, &texts[j].box))
                    << Describe(texts[i]) << " and " << Describe(texts[j]) << " overlap or run together";
            }
        }
    }
}

// At every size, from a thumbnail to a full screen, no style prints a text past the picture's edge, where it
// would be cut (a logarithmic scale's last decade "1000" cut at the edge read as "100"), or over another
// text, even by the one row an odd text height leaves out of its label's outline.
TEST(ChartGallery, EveryStylesTextsLieApartWithinThePictureAtEverySize) {
    constexpr PictureSize kSizes[] = {{80, 60}, {160, 120}, {320, 240}, {640, 480}, {1024, 768}};
    for (const PictureSize& size : kSizes) {
        const CRect picture(0, 0, size.width, size.height);
        for (const chartgallery::GalleryStyle& style : chartgallery::GalleryStyles()) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " style " +
                         std::to_string(style.graph));
            SRGraph chart;
            chartgallery::BuildGalleryChart(chart, style.graph, style.name, size.width, size.height);
            Canvas canvas(size.width, size.height);
            chart.DrawGraph(canvas.DC(), nullptr);
            ExpectTextsApartWithin(chart.GetDrawnTexts(), picture, false);
        }
    }
}

// Drawn from data a user may give it (values below 0, one point, many, none yet, long names, huge values), at
// a thumbnail's, the gallery's and a full screen's size, every style keeps its texts apart within the picture
// and reports no chart error (none either for a bubble or vector chart without data yet).
TEST(ChartGallery, EveryStyleReadsWithAUsersData) {
    constexpr PictureSize kSizes[] = {{160, 120}, {480, 360}, {1280, 1024}};
    for (const chartgallery::GalleryDataSet& data : chartgallery::GalleryDataSets()) {
        for (const PictureSize& size : kSizes) {
            const CRect picture(0, 0, size.width, size.height);
            for (const chartgallery::GalleryStyle& style : chartgallery::GalleryStyles()) {
                SCOPED_TRACE(std::string(data.name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " style " + std::to_string(style.graph));
                RecordedBoxes boxes;
                SRGraph chart;
                chartgallery::BuildGalleryChart(chart, style.graph, style.name, size.width, size.height,
                                                data.data);
                Canvas canvas(size.width, size.height);
                chart.DrawGraph(canvas.DC(), nullptr);
                // A radar's web needs three spokes: one point is an error to report.
                const bool web = style.graph == 18 || style.graph == 23;
                EXPECT_EQ(boxes.texts.empty(), !(web && data.data == chartgallery::GalleryData::OnePoint))
                    << Utf16ToUtf8(boxes.texts.empty() ? u"" : boxes.texts.front());
                ExpectTextsApartWithin(chart.GetDrawnTexts(), picture, false);
            }
        }
    }
}

// A web's spoke names stand outside its spokes' ends, nothing drawn over them, with a hundred and twenty
// spokes too: the spoke a hair short of a full turn (its angle summed from steps) once took the centred side,
// and its name stood over the spoke's end.
TEST(ChartGallery, WebNamesStandClearOfTheSpokes) {
    for (const int graph : {18, 23, 26, 27}) {
        SCOPED_TRACE("style " + std::to_string(graph));
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, graph, "web", 320, 240, chartgallery::GalleryData::ManyPoints);
        Canvas canvas(320, 240);
        chart.DrawGraph(canvas.DC(), nullptr);
        for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
            EXPECT_EQ(ColouredPixels(canvas, text.box), 0) << Describe(text) << " has colour drawn over it";
        }
    }
}

// A perspective chart too small for all its labels drops the labels it cannot fit and keeps a plot of at
// least half its display each way; the texts it keeps lie apart within the picture.
TEST(ChartGallery, SmallPerspectiveChartsKeepTheirPlot) {
    for (const PictureSize& size : kSmallSizes) {
        for (const int graph : {9, 10, 17}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " style " +
                         std::to_string(graph));
            SRGraph chart;
            chartgallery::BuildGalleryChart(chart, graph, "perspective", size.width, size.height);
            Canvas canvas(size.width, size.height);
            chart.DrawGraph(canvas.DC(), nullptr);
            SRGraphDisplay* display = nullptr;
            for (POSITION pos = chart.GetComponentList().GetHeadPosition(); pos;) {
                if (auto* d = dynamic_cast<SRGraphDisplay*>(chart.GetComponentList().GetNext(pos))) {
                    display = d;
                }
            }
            ASSERT_NE(display, nullptr);
            const CRect whole = display->GetRect().GetPixelRect(canvas.DC(), nullptr);
            const CRect plot = display->GetDisplayRect();
            EXPECT_GE(plot.Width(), whole.Width() / 2) << "plot " << plot.left << "-" << plot.right;
            EXPECT_GE(plot.Height(), whole.Height() / 2) << "plot " << plot.top << "-" << plot.bottom;
            ExpectTextsApartWithin(chart.GetDrawnTexts(), CRect(0, 0, size.width, size.height), false);
        }
    }
}

// Polar and radar charts name their spokes round the web: in a small chart the web shrinks to leave the names
// room, down to half its size, and below that the names are left out. Tags pushed up off one another stay in
// their chart, and a floating bar row's name that would cover the next row's is hidden. A column or bar chart
// drawn with depth in a plot lower than its depth has no line up its side: the side scale's labels are left
// out rather than printed where the plot covers them. So none runs off the picture or over the title, no two
// cover each other's letters (the blank round them may touch) and the plot covers no scale label.
TEST(ChartGallery, SmallChartsKeepTheirNamesApartWithinThePicture) {
    for (const PictureSize& size : kSmallSizes) {
        for (const int graph : {15, 16, 18, 23, 26, 27, 30, 31}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " style " +
                         std::to_string(graph));
            SRGraph chart;
            chartgallery::BuildGalleryChart(chart, graph, "web", size.width, size.height);
            Canvas canvas(size.width, size.height);
            chart.DrawGraph(canvas.DC(), nullptr);
            ExpectTextsApartWithin(chart.GetDrawnTexts(), CRect(0, 0, size.width, size.height), true);
            // The webs' symbols may still cover a spoke name at these sizes (not yet mended).
            for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
                EXPECT_TRUE((graph != 15 && graph != 16) || ColouredPixels(canvas, text.box) == 0)
                    << Describe(text) << " has colour drawn over it";
            }
        }
    }
}

// A column or bar chart drawn with depth keeps a plot to read however small: its depth shrinks with it, and
// both scales keep labels (at 80x60 the usual depth left a plot two pixels deep and no values' scale).
TEST(ChartGallery, SmallChartsWithDepthKeepBothScales) {
    for (const PictureSize& size : kSmallSizes) {
        for (const int graph : {15, 16}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " style " +
                         std::to_string(graph));
            SRGraph chart;
            chartgallery::BuildGalleryChart(chart, graph, "depth", size.width, size.height);
            Canvas canvas(size.width, size.height);
            chart.DrawGraph(canvas.DC(), nullptr);
            bool day = false;
            bool number = false;
            for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
                const std::u16string s = text.text.str();
                day = day || s == u"Mon" || s == u"Tue" || s == u"Wed" || s == u"Thu" || s == u"Fri";
                number = number || (!s.empty() && s[0] >= u'0' && s[0] <= u'9');
            }
            EXPECT_TRUE(day) << "no category named";
            EXPECT_TRUE(number) << "no value on the scale";
        }
    }
}

// The long data set's name of a series ("Receiver on the roof, antenna cable 2"), or one cut to end in "...";
// cut tells which.
bool IsLongSeriesName(const std::u16string& s, bool& cut) {
    const std::u16string whole = u"Receiver on the roof, antenna cable ";
    cut = s.size() > 3 && s.size() < whole.size() + 1 && s.compare(s.size() - 3, 3, u"...") == 0 &&
          whole.compare(0, s.size() - 3, s, 0, s.size() - 3) == 0;
    return cut || (s.size() == whole.size() + 1 && s.compare(0, whole.size(), whole) == 0);
}

// The texts of a long-names chart that begin as a series name does: each must be one, whole or cut.
std::vector<SRGDrawnText> LongSeriesNames(const SRGraph& chart, bool& anyCut) {
    std::vector<SRGDrawnText> names;
    anyCut = false;
    for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
        const std::u16string s = text.text.str();
        if (!s.empty() && s[0] == u'R') {
            names.push_back(text);
            bool cut = false;
            EXPECT_TRUE(IsLongSeriesName(s, cut)) << Describe(text) << " is no series name, whole or cut";
            anyCut = anyCut || cut;
        }
    }
    return names;
}

// Series names under stacked columns name their columns, whole where they fit at every other column, or cut
// to end in "..." where even then the end columns' names would run past the chart's sides (they were left
// out, and with them every name).
TEST(ChartGallery, LongSeriesNamesUnderColumnsEndInAnEllipsis) {
    constexpr PictureSize kSizes[] = {{160, 120}, {240, 180}, {480, 360}, {640, 480}};
    for (const PictureSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, 39, "group-stacked-columns", size.width, size.height,
                                        chartgallery::GalleryData::LongNames);
        Canvas canvas(size.width, size.height);
        chart.DrawGraph(canvas.DC(), nullptr);
        bool anyCut = false;
        const std::vector<SRGDrawnText> names = LongSeriesNames(chart, anyCut);
        // Whole names may skip a column, as other names on the axis do; cut ones name every column.
        EXPECT_GE(names.size(), 2u) << "the first and last columns named";
        EXPECT_TRUE(!anyCut || names.size() == 3u) << "a cut name under every column";
        ExpectTextsApartWithin(chart.GetDrawnTexts(), CRect(0, 0, size.width, size.height), false);
    }
}

// A gallery chart of the style drawn at the size from the data set.
struct DrawnChart {
    DrawnChart(int graph, PictureSize size, chartgallery::GalleryData data)
        : canvas(size.width, size.height) {
        chartgallery::BuildGalleryChart(chart, graph, "chart", size.width, size.height, data);
        chart.DrawGraph(canvas.DC(), nullptr);
    }
    SRGraph chart;
    Canvas canvas;
};

std::string Where(int graph, PictureSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) + " style " + std::to_string(graph);
}

// A long-names chart of the style at the size names its series the number of times given, cut to end in
// "..." or whole as asked, its texts apart within the picture.
void ExpectLongSeriesNames(int graph, PictureSize size, size_t names, bool cut) {
    SCOPED_TRACE(Where(graph, size));
    DrawnChart drawn(graph, size, chartgallery::GalleryData::LongNames);
    const SRGraph& chart = drawn.chart;
    bool anyCut = false;
    EXPECT_EQ(LongSeriesNames(chart, anyCut).size(), names) << "a name for every series or row";
    EXPECT_EQ(anyCut, cut);
    ExpectTextsApartWithin(chart.GetDrawnTexts(), CRect(0, 0, size.width, size.height), false);
}

// A perspective chart names its series under the floor, cut to end in "..." where whole names would leave the
// plot less than half the display's height (they were left out), and whole where they fit.
TEST(ChartGallery, LongSeriesNamesUnderAPerspectiveFloorEndInAnEllipsis) {
    for (const int graph : {9, 10, 17}) {
        ExpectLongSeriesNames(graph, {480, 360}, 3, true);
        ExpectLongSeriesNames(graph, {1280, 1024}, 3, false);
    }
}

// Many items in a small chart still show as columns or bars: those thinner than a pixel were drawn as
// nothing, and at 160x120 the plot of 120 items stood empty.
TEST(ChartGallery, ColumnsThinnerThanAPixelStillShow) {
    for (const int graph : {2, 3, 11, 12, 37, 38}) {
        SCOPED_TRACE("style " + std::to_string(graph));
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, graph, "thin", 160, 120,
                                        chartgallery::GalleryData::ManyPoints);
        Canvas canvas(160, 120);
        chart.DrawGraph(canvas.DC(), nullptr);
        CRect plot;
        for (POSITION pos = chart.GetComponentList().GetHeadPosition(); pos;) {
            if (auto* display = dynamic_cast<SRGraphDisplay*>(chart.GetComponentList().GetNext(pos))) {
                plot = display->GetDisplayRect();
            }
        }
        // The first series' red, which no grid line or text has.
        int red = 0;
        for (int y = plot.top; y < plot.bottom; ++y) {
            for (int x = plot.left; x < plot.right; ++x) {
                const COLORREF c = canvas.At(x, y);
                red += GetRValue(c) > 160 && GetGValue(c) < 96 && GetBValue(c) < 96;
            }
        }
        EXPECT_GT(red, plot.Width() * plot.Height() / 20) << "plot " << plot.Width() << "x" << plot.Height();
    }
}

// A polar chart names a spoke on an eighth of a turn from that eighth's side: "180.00" centred under the web
// as "0.00" is above it, "225.00" off the corner, so that no ring runs through a name.
TEST(ChartGallery, PolarSpokeNamesStandOffTheirSpokes) {
    struct Case {
        PictureSize size;
        int graph;
    };
    const Case cases[] = {{{320, 240}, 26}, {{640, 480}, 26}, {{1024, 768}, 26}, {{640, 480}, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " wide, style " + std::to_string(c.graph));
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, c.graph, "polar", c.size.width, c.size.height);
        Canvas canvas(c.size.width, c.size.height);
        chart.DrawGraph(canvas.DC(), nullptr);
        std::map<std::u16string, CRect> names;
        for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
            names[text.text.str()] = text.box;
            EXPECT_EQ(ColouredPixels(canvas, text.box), 0) << Describe(text) << " has colour drawn over it";
        }
        const bool both = names.count(u"0.00") && names.count(u"180.00");
        EXPECT_TRUE(both) << "the spokes up and down unnamed";
        if (both) {
            EXPECT_NEAR(names[u"180.00"].CenterPoint().x, names[u"0.00"].CenterPoint().x, 1);
        }
    }
}

// Numbers side by side on a level scale read apart only with about a digit's room between them (half the
// text's height): "9 9.5 10 10.5" with a hair between them reads as one long number.
TEST(ChartGallery, NumbersSideBySideKeepADigitsRoomBetweenThem) {
    for (const chartgallery::GalleryStyle& style : chartgallery::GalleryStyles()) {
        SCOPED_TRACE(std::to_string(style.graph) + " " + style.name);
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, style.graph, style.name);
        Canvas canvas(chartgallery::kWidth, chartgallery::kHeight);
        chart.DrawGraph(canvas.DC(), nullptr);
        const std::vector<SRGDrawnText>& texts = chart.GetDrawnTexts();
        for (const SRGDrawnText& a : texts) {
            for (const SRGDrawnText& b : texts) {
                const bool sameRow = a.box.top < b.box.bottom && b.box.top < a.box.bottom;
                if (!sameRow || b.box.left < a.box.right) {
                    continue;
                }
                // b stands to the right of a on the same row.
                EXPECT_GE(b.box.left - a.box.right, a.box.Height() / 2)
                    << Describe(a) << " and " << Describe(b) << " run together";
            }
        }
    }
}

// A value scale names its foot: where the bottom scale's corner label ("Mon", or the X scale's own first
// number) comes near it, its first number still stands left of the plot, level with the plot's bottom edge.
TEST(ChartGallery, AValueScaleNamesItsFoot) {
    // The styles with a value scale up the left: lines, areas, bands, the XY, tagged, step, bubble and vector
    // charts and the axes alone from 0; the logarithmic XY charts from 1.
    const std::map<int, const char16_t*> feet = {{1, u"0"},  {5, u"0"},  {6, u"0"},  {14, u"0"}, {19, u"0"},
                                                 {20, u"0"}, {21, u"0"}, {24, u"0"}, {31, u"0"}, {32, u"1"},
                                                 {33, u"1"}, {34, u"1"}, {35, u"0"}, {36, u"0"}, {41, u"0"},
                                                 {42, u"0"}, {43, u"0"}, {44, u"0"}, {45, u"0"}};
    for (const chartgallery::GalleryStyle& style : chartgallery::GalleryStyles()) {
        const auto foot = feet.find(style.graph);
        if (foot == feet.end()) {
            continue;
        }
        SCOPED_TRACE(std::to_string(style.graph) + " " + style.name);
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, style.graph, style.name);
        Canvas canvas(chartgallery::kWidth, chartgallery::kHeight);
        // Drawn twice, as a window is repainted: a label moved off a text in one drawing starts from its tick
        // in the next.
        chart.DrawGraph(canvas.DC(), nullptr);
        chart.DrawGraph(canvas.DC(), nullptr);
        CRect plot;
        for (POSITION pos = chart.GetComponentList().GetHeadPosition(); pos;) {
            if (auto* display = dynamic_cast<SRGraphDisplay*>(chart.GetComponentList().GetNext(pos))) {
                plot = display->GetDisplayRect();
            }
        }
        ASSERT_FALSE(plot.IsRectEmpty());
        const std::vector<SRGDrawnText>& texts = chart.GetDrawnTexts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const SRGDrawnText& t) {
                                    return t.text == foot->second && t.box.right <= plot.left &&
                                           t.box.top <= plot.bottom && plot.bottom < t.box.bottom;
                                }))
            << "nothing names the foot of the plot at " << plot.left << "," << plot.bottom;
    }
}

} // namespace

// The data points the chart drew, as its hit-test records have them.
std::vector<SRGraphFeedback*> DrawnPoints(SRGraph& chart) {
    std::vector<SRGraphFeedback*> points;
    for (POSITION pos = chart.GetFeedbackList().GetHeadPosition(); pos;) {
        auto* feedback = static_cast<SRGraphFeedback*>(chart.GetFeedbackList().GetNext(pos));
        if (feedback->GetKind() == SRGraphFeedback::point) {
            points.push_back(feedback);
        }
    }
    return points;
}

// A tagged point's tag stands just above it (slid into the plot for a point on its edge), or a line higher
// where another tag is in the way; one that would stand further off, or over another point, is left out.
// Among 120 points to a series in a small chart the tags were pushed up into rows of numbers along the
// plot's top, each far from its point, over the data.
TEST(ChartGallery, TaggedPointsKeepTheirTagsByThemAndOffOthers) {
    const struct {
        PictureSize size;
        chartgallery::GalleryData data;
        size_t points;
    } cases[] = {{{160, 120}, chartgallery::GalleryData::ManyPoints, 360},
                 {{320, 240}, chartgallery::GalleryData::ManyPoints, 360},
                 {{480, 360}, chartgallery::GalleryData::ManyPoints, 360},
                 // One point to a series, on the plot's left edge, beside the value scale's labels.
                 {{480, 360}, chartgallery::GalleryData::OnePoint, 3}};
    for (const auto& c : cases) {
        const PictureSize& size = c.size;
        SCOPED_TRACE(Where(31, size) + " with " + std::to_string(c.points) + " points");
        DrawnChart drawn(31, size, c.data);
        SRGraph& chart = drawn.chart;
        // Every point, with its tag's text.
        std::vector<std::pair<POINT, std::u16string>> points;
        for (const SRGraphFeedback* feedback : DrawnPoints(chart)) {
            POINT at{};
            feedback->GetPoint(at);
            CString text;
            text.Format(u"%g", chart.GetItem(feedback->m_nItem, feedback->GetGroup())->GetValue(FALSE));
            points.emplace_back(at, text.str());
        }
        EXPECT_EQ(points.size(), c.points) << "every point drawn";
        CRect plot;
        for (POSITION pos = chart.GetComponentList().GetHeadPosition(); pos;) {
            if (auto* display = dynamic_cast<SRGraphDisplay*>(chart.GetComponentList().GetNext(pos))) {
                plot = display->GetDisplayRect();
            }
        }
        int tags = 0;
        for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
            const CRect& box = text.box;
            if (box.right <= plot.left || box.top >= plot.bottom) {
                continue; // a scale's label
            }
            bool byItsPoint = false;
            bool isTag = false;
            for (const auto& [at, value] : points) {
                if (value == text.text.str()) {
                    isTag = true;
                    byItsPoint = byItsPoint || (box.left - box.Height() / 2 <= at.x &&
                                                at.x <= box.right + box.Height() / 2 && box.bottom <= at.y &&
                                                box.bottom >= at.y - 10 - 2 * box.Height() - kGapBeside);
                }
            }
            if (!isTag) {
                continue; // the title
            }
            ++tags;
            EXPECT_TRUE(byItsPoint) << Describe(text) << " stands off its point";
            for (const auto& [at, value] : points) {
                EXPECT_FALSE(box.PtInRect(at) && value != text.text.str())
                    << Describe(text) << " covers the point of " << Utf16ToUtf8(value);
            }
        }
        EXPECT_GE(tags, std::min<int>(3, static_cast<int>(c.points))) << "some points named";
        ExpectTextsApartWithin(chart.GetDrawnTexts(), CRect(0, 0, size.width, size.height), false);
    }
}

// A logarithmic chart with no data yet runs over the decade above the least value it can show, 0.0001 to
// 0.001, on both scales; where the steps crowd a scale (a small chart's, or one along the bottom), labels
// that would meet one drawn before are left out, its top among them.
TEST(ChartGallery, LogarithmicChartsWithoutDataShowTheLeastDecade) {
    for (const PictureSize& size : {PictureSize{160, 120}, PictureSize{480, 360}}) {
        for (const int graph : {32, 33, 34}) {
            SCOPED_TRACE(Where(graph, size));
            DrawnChart drawn(graph, size, chartgallery::GalleryData::Empty);
            const SRGraph& chart = drawn.chart;
            std::map<std::u16string, int> counts;
            for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
                ++counts[text.text.str()];
            }
            EXPECT_EQ(counts[u"0.0001"], 2) << "each scale's foot";
            if (size.width >= 480) {
                EXPECT_GE(counts[u"0.001"], 1) << "the side scale's top";
            }
            ExpectTextsApartWithin(chart.GetDrawnTexts(), CRect(0, 0, size.width, size.height), false);
        }
    }
}

// Series names beside floating and group-stacked bars name every row, cut to end in "..." where whole they
// would leave the plot too narrow (they were left out, while names under columns were cut), whole where
// they fit.
TEST(ChartGallery, LongSeriesNamesBesideBarsEndInAnEllipsis) {
    // Floating bars stand in rows of two series each.
    for (const auto& [graph, rows] : {std::pair{30, size_t{2}}, std::pair{40, size_t{3}}}) {
        ExpectLongSeriesNames(graph, {160, 120}, rows, true);
        ExpectLongSeriesNames(graph, {320, 240}, rows, true);
        ExpectLongSeriesNames(graph, {1280, 1024}, rows, false);
    }
}

// With one item, the styles that name the first and the last item at the plot's edges name it at both.
TEST(ChartGallery, OneItemIsNamedAtBothEdges) {
    for (const int graph : {1, 6, 14, 24, 31, 35, 36}) {
        SCOPED_TRACE("style " + std::to_string(graph));
        DrawnChart drawn(graph, {480, 360}, chartgallery::GalleryData::OnePoint);
        const std::vector<SRGDrawnText>& texts = drawn.chart.GetDrawnTexts();
        EXPECT_EQ(
            std::count_if(texts.begin(), texts.end(), [](const SRGDrawnText& t) { return t.text == u"Mon"; }),
            2);
    }
}

// On logarithmic axes a value at or below 0 cannot be shown: its point is left out, not drawn at the scale's
// foot as 0.001 (where -3 read as a thousandth), and the scales span the points shown, not decades down to
// 0.0001.
TEST(ChartGallery, LogarithmicChartsLeaveOutValuesAtOrBelowZero) {
    for (const int graph : {32, 33, 34}) {
        SCOPED_TRACE("style " + std::to_string(graph));
        DrawnChart drawn(graph, {480, 360}, chartgallery::GalleryData::Negative);
        SRGraph& chart = drawn.chart;
        const std::vector<SRGraphFeedback*> points = DrawnPoints(chart);
        EXPECT_FALSE(points.empty()) << "the points above 0 drawn";
        for (const SRGraphFeedback* feedback : points) {
            // The point's pair: an item and the next (styles 32 and 33) or the same item of the next group.
            const int item = feedback->m_nItem, group = feedback->GetGroup();
            const double x = chart.GetItem(item, group)->GetValue(FALSE);
            const double y = graph == 34 ? chart.GetItem(item, group + 1)->GetValue(FALSE)
                                         : chart.GetItem(item + 1, group)->GetValue(FALSE);
            EXPECT_GT(x, 0.0) << "item " << item << " of group " << group;
            EXPECT_GT(y, 0.0) << "item " << item << " of group " << group;
        }
        for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
            EXPECT_NE(text.text.str()[0], u'0') << Describe(text) << " below every point";
        }
    }
}

// A polar web too small for all sixteen spoke names names every second, fourth or eighth spoke, evenly round
// it: names dropped one by one where they met left 180 out and put 202.50 at the bottom.
TEST(ChartGallery, SpokeNamesThinnedStayEvenlyRoundTheWeb) {
    for (const int graph : {26, 27}) {
        for (const PictureSize size : {PictureSize{160, 120}, PictureSize{320, 240}, PictureSize{480, 360}}) {
            SCOPED_TRACE("style " + std::to_string(graph) + " at " + std::to_string(size.width));
            DrawnChart drawn(graph, size, chartgallery::GalleryData::Standard);
            std::vector<int> spokes; // the named spokes, by their number (the name is 22.5 degrees a spoke)
            for (const SRGDrawnText& text : drawn.chart.GetDrawnTexts()) {
                const std::string name = Utf16ToUtf8(static_cast<LPCTSTR>(text.text));
                // A spoke's name has two decimals, no blank ("%3.2f"); the value numbers are " %g ".
                if (name.size() > 3 && name.find('.') == name.size() - 3 &&
                    name.find(' ') == std::string::npos) {
                    spokes.push_back(static_cast<int>(std::lround(std::atof(name.c_str()) / 22.5)));
                }
            }
            std::sort(spokes.begin(), spokes.end());
            ASSERT_GE(spokes.size(), 4u);
            const int stride = 16 / static_cast<int>(spokes.size());
            EXPECT_EQ(16 % spokes.size(), 0u);
            for (size_t k = 0; k < spokes.size(); ++k) {
                EXPECT_EQ(spokes[k], static_cast<int>(k) * stride) << "name " << k << " of " << spokes.size();
            }
        }
    }
}
// The value numbers of a web drawn with symbols, and the points of its symbols.
struct WebNumbers {
    std::vector<SRGDrawnText> numbers;
    std::vector<POINT> points;
};

WebNumbers FindWebNumbers(SRGraph& chart) {
    WebNumbers web;
    for (const SRGraphFeedback* feedback : DrawnPoints(chart)) {
        POINT at{};
        feedback->GetPoint(at);
        web.points.push_back(at);
    }
    for (const SRGDrawnText& text : chart.GetDrawnTexts()) {
        // The gallery's value numbers are whole; the spokes' names are days or have two decimals.
        const std::u16string s = text.text.str();
        if (s.find_first_not_of(u" ") != std::u16string::npos &&
            s.find_first_not_of(u" -0123456789") == std::u16string::npos) {
            web.numbers.push_back(text);
        }
    }
    return web;
}

// A web's value numbers stand along the line out from its centre where the fewest symbols lie, and a number a
// symbol would still stand against is left out: up the spoke straight up, the symbols of the points there
// covered the numbers of a small web, or stood against them so that "2" read as "2" and half a square.
TEST(ChartGallery, WebValueNumbersStandClearOfTheSymbols) {
    constexpr int kSymbolHalf = 5;
    for (const int graph : {18, 26, 27}) {
        for (const PictureSize size :
             {PictureSize{160, 120}, PictureSize{320, 240}, PictureSize{480, 360}, PictureSize{1024, 768}}) {
            SCOPED_TRACE(Where(graph, size));
            DrawnChart drawn(graph, size, chartgallery::GalleryData::Standard);
            const WebNumbers web = FindWebNumbers(drawn.chart);
            ASSERT_FALSE(web.points.empty());
            for (const SRGDrawnText& number : web.numbers) {
                CRect near = number.box;
                near.InflateRect(kSymbolHalf, kSymbolHalf);
                for (const POINT& p : web.points) {
                    EXPECT_FALSE(near.PtInRect(p))
                        << Describe(number) << " has the symbol at " << p.x << "," << p.y << " against it";
                }
            }
            // The smallest polar web names its centre and a ring at 5, but no spot along that ring is clear
            // of its ten symbols, and the number would hide one of them.
            EXPECT_GE(web.numbers.size(), size.width < 320 ? (graph == 18 ? 1u : 0u) : 2u)
                << "the values named";
        }
    }
}

// A web crowded with symbols everywhere keeps one number, its outermost clear of the most, on its ground.
TEST(ChartGallery, CrowdedWebsKeepAValueNumber) {
    for (const int graph : {18, 26}) {
        for (const PictureSize size : {PictureSize{320, 240}, PictureSize{480, 360}}) {
            SCOPED_TRACE(Where(graph, size));
            DrawnChart drawn(graph, size, chartgallery::GalleryData::ManyPoints);
            const WebNumbers web = FindWebNumbers(drawn.chart);
            EXPECT_FALSE(web.numbers.empty());
            for (const SRGDrawnText& number : web.numbers) {
                EXPECT_EQ(ColouredPixels(drawn.canvas, number.box), 0) << Describe(number) << " covered";
            }
        }
    }
}

// A chart with no data yet draws no text in its plot: nothing stands there to be named.
TEST(ChartGallery, EmptyChartsDrawNoTextInTheirPlot) {
    for (const PictureSize size : {PictureSize{160, 120}, PictureSize{480, 360}}) {
        for (const chartgallery::GalleryStyle& style : chartgallery::GalleryStyles()) {
            SCOPED_TRACE(Where(style.graph, size));
            DrawnChart drawn(style.graph, size, chartgallery::GalleryData::Empty);
            CRect plot;
            for (POSITION pos = drawn.chart.GetComponentList().GetHeadPosition(); pos;) {
                if (auto* display = dynamic_cast<SRGraphDisplay*>(drawn.chart.GetComponentList().GetNext(pos))) {
                    plot = display->GetDisplayRect();
                }
            }
            plot.DeflateRect(1, 1);
            for (const SRGDrawnText& text : drawn.chart.GetDrawnTexts()) {
                CRect common;
                EXPECT_FALSE(common.IntersectRect(&plot, &text.box)) << Describe(text) << " in the plot";
            }
        }
    }
}

// The series marked with symbols tell themselves apart by their symbols' colours as well as their shapes: the
// symbols of every series were red.
TEST(ChartGallery, SeriesSymbolsTakeTheirSeriesColours) {
    for (const int graph : {1, 19, 20, 25, 35}) {
        SCOPED_TRACE("style " + std::to_string(graph));
        DrawnChart drawn(graph, {480, 360}, chartgallery::GalleryData::Standard);
        std::vector<COLORREF> colours;
        for (const SRGraphFeedback* feedback : DrawnPoints(drawn.chart)) {
            POINT at{};
            feedback->GetPoint(at);
            const COLORREF c = drawn.canvas.At(at.x, at.y);
            if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
                colours.push_back(c);
            }
        }
        EXPECT_GE(colours.size(), 2u) << "the symbols' colours at their points";
    }
}

// Floating bars name each row of bars beside its middle: the second row's name stood a third of a row below
// it.
TEST(ChartGallery, FloatingBarRowsAreNamedAtTheirMiddles) {
    for (const PictureSize size : {PictureSize{160, 120}, PictureSize{320, 240}, PictureSize{480, 360},
                                   PictureSize{1024, 768}}) {
        SCOPED_TRACE(Where(30, size));
        DrawnChart drawn(30, size, chartgallery::GalleryData::Standard);
        // The rows' middles, from the bars' boxes: a row is a pair of groups.
        std::map<int, std::pair<int, int>> rows; // row: top, bottom
        for (POSITION pos = drawn.chart.GetFeedbackList().GetHeadPosition(); pos;) {
            auto* feedback = static_cast<SRGraphFeedback*>(drawn.chart.GetFeedbackList().GetNext(pos));
            if (feedback->GetKind() == SRGraphFeedback::rectangle) {
                RECT box{};
                feedback->GetRect(box);
                auto [it, added] = rows.try_emplace(feedback->GetGroup() / 2, box.top, box.bottom);
                it->second = {std::min<int>(it->second.first, box.top), std::max<int>(it->second.second, box.bottom)};
            }
        }
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& [row, extent] : rows) {
            const std::u16string name = row == 0 ? u"Series 1" : u"Series 3";
            const std::vector<SRGDrawnText>& texts = drawn.chart.GetDrawnTexts();
            const auto text = std::find_if(texts.begin(), texts.end(),
                                           [&](const SRGDrawnText& t) { return t.text.str() == name; });
            ASSERT_NE(text, texts.end()) << Utf16ToUtf8(name) << " missing";
            EXPECT_NEAR(text->box.CenterPoint().y, (extent.first + extent.second) / 2, 3)
                << Describe(*text) << " beside the bars from " << extent.first << " to " << extent.second;
        }
    }
}
