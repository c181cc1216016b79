// The legend: its entries per group, index or item, the grid they are laid out in, its keys, and its template
// and archive forms.
#include "ChartTestSupport.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphLegend.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using charttest::Canvas;

namespace {
// Groups named "g0", "g1", ... of five items each.
void AddGroups(SRGraph& chart, int groups) {
    for (int g = 0; g < groups; ++g) {
        for (int i = 0; i < 5; ++i) {
            chart.SetItemValue(i, g, g + i, FALSE);
        }
        CString name;
        name.Format(u"g%d", g);
        chart.SetGroupAnnotation(g, name, FALSE);
    }
}

SRGraphLegend* AddLegend(SRGraph& chart, const CRect& rect) {
    auto* legend = new SRGraphLegend;
    legend->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    legend->GetStyle().SetFrameFillKind(0);
    chart.AddComponent(legend);
    return legend;
}

// A text as the legend shows it: whole, or its start ended in "...".
bool ShownAs(const CString& shown, const CString& text) {
    const int kept = shown.GetLength() - 3;
    return shown == text || (kept > 0 && shown.Right(3) == u"..." && text.Left(kept) == shown.Left(kept));
}

// The widest entry text of a legend drawn once (the grid depends on it).
int WidestEntry(SRGraphLegend& legend) {
    int w = 0;
    for (int j = 0; j < legend.GetEntries().GetCount(); ++j) {
        w = std::max(w, static_cast<int>(legend.GetEntries().GetLabel(j)->GetOutlineSize().cx));
    }
    return w;
}
} // namespace

TEST(Legend, EntriesFillAGridOfColumnsAndRows) {
    // Measure the entries once, then give the legend room for exactly two columns of 2k + w.
    SRGraph probe;
    AddGroups(probe, 7);
    SRGraphLegend* measured = AddLegend(probe, CRect(0, 0, 1000, 100));
    Canvas canvas(1000, 300);
    probe.DrawGraph(canvas.DC(), nullptr);
    ASSERT_EQ(measured->GetEntryCount(), 7);
    const int w = WidestEntry(*measured);
    ASSERT_GT(w, 0);
    const int k = 20;

    SRGraph chart;
    AddGroups(chart, 7);
    SRGraphLegend* legend = AddLegend(chart, CRect(0, 0, 0, 200));
    const int inset = legend->LabelSpace(CRect(0, 0, 1000, 200)).left;
    legend->SetRect(0, 0, 2 * inset + 2 * (2 * k + w) + 5, 200);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(legend->GetColumnCount(), 2);
    EXPECT_EQ(legend->GetRowCount(), 4);
    // Entry 3 stands in the second column of the second row; the key is right of the text by default.
    const CRect c = legend->GetContentRect();
    const POINT anchor = legend->GetEntries().GetLabel(3)->GetAnchorPoint();
    EXPECT_EQ(anchor.x, c.left + SRGTrunc(c.Width() / 2.0 + w));
    EXPECT_EQ(anchor.y, c.top + SRGTrunc(std::max<double>(legend->GetRowHeight(), c.Height() / 4.0)));

    // Three entries fitting in one row of many columns take three.
    SRGraph few;
    AddGroups(few, 3);
    SRGraphLegend* wide = AddLegend(few, CRect(0, 0, 1000, 60));
    few.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(wide->GetColumnCount(), 3);
    EXPECT_EQ(wide->GetRowCount(), 1);

    // Fitting the width, aligned left, moves the right edge in to what the columns need, never out.
    SRGraph fit;
    AddGroups(fit, 3);
    SRGraphLegend* fitted = AddLegend(fit, CRect(0, 0, 1000, 60));
    fitted->SetLegendStyle(SRGLS_FIT_WIDTH | SRGLS_ALIGN_LEFT);
    fit.DrawGraph(canvas.DC(), nullptr);
    const CRect full = fitted->LabelSpace(CRect(0, 0, 1000, 60));
    EXPECT_EQ(fitted->GetContentRect().left, full.left);
    EXPECT_EQ(fitted->GetContentRect().right, full.left + SRGTrunc((1.2 * k + w) * 3));
    fitted->SetRect(0, 0, 40, 60);
    fit.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(fitted->GetContentRect().right, fitted->LabelSpace(CRect(0, 0, 40, 60)).right);

    // Fitting the height keeps the top edge aligned top and the bottom edge otherwise, the rows needing 1.2h.
    for (const bool top : {true, false}) {
        fitted->SetRect(0, 0, 1000, 300);
        fitted->SetLegendStyle(SRGLS_FIT_HEIGHT | (top ? SRGLS_ALIGN_TOP : 0));
        fit.DrawGraph(canvas.DC(), nullptr);
        const CRect tall = fitted->LabelSpace(CRect(0, 0, 1000, 300));
        const CRect got = fitted->GetContentRect();
        EXPECT_EQ(top ? got.top : got.bottom, top ? tall.top : tall.bottom) << top;
        EXPECT_EQ(got.Height(), SRGTrunc(1.2 * fitted->GetRowHeight())) << top;
    }

    // With the key left of the text, the text starts 1.1 keys into its column.
    fitted->SetLegendStyle(0);
    fitted->GetStyle().SetOption(SRGLO_KEY_LEFT, TRUE);
    fit.DrawGraph(canvas.DC(), nullptr);
    const CRect keyed = fitted->GetContentRect();
    EXPECT_EQ(fitted->GetEntries().GetLabel(1)->GetAnchorPoint().x,
              keyed.left + SRGTrunc(keyed.Width() / 3.0 + 1.1 * k));
}

TEST(Legend, ModesScopeAndKeySize) {
    SRGraph chart;
    AddGroups(chart, 3);
    chart.SetItemAnnotation(1, 0, u"first");
    auto* display = new SRGraphDisplay;
    display->SetScope(-1, -1, 1, 2);
    display->SetRect(0, 0, 10, 10);
    chart.AddComponent(display);
    SRGraphLegend* legend = AddLegend(chart, CRect(0, 100, 600, 300));
    Canvas canvas(600, 300);
    chart.DrawGraph(canvas.DC(), nullptr);
    // The display before it gives the scope: groups 1 and 2.
    EXPECT_EQ(legend->GetAssociatedDisplay(), display);
    ASSERT_EQ(legend->GetEntryCount(), 2);
    EXPECT_EQ(legend->GetEntries().GetLabel(0)->GetText(1), CString(u"g1"));

    // Its display's style may list every third group only.
    AddGroups(chart, 7);
    display->SetScope(-1, -1, -1, -1);
    display->GetStyle().SetGraphStyle(0x29);
    chart.DrawGraph(canvas.DC(), nullptr);
    ASSERT_EQ(legend->GetEntryCount(), 3);
    EXPECT_EQ(legend->GetEntries().GetLabel(1)->GetText(1), CString(u"g3"));
    EXPECT_EQ(legend->GetEntries().GetLabel(2)->GetText(1), CString(u"g6"));
    display->GetStyle().SetGraphStyle(0);
    legend->SetGroupStep(1);

    // One entry per item: an item without text is named by its group and index.
    legend->SetLegendMode(4);
    display->SetScope(-1, -1, 0, 0);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(legend->GetEntries().GetCount(), 5);
    EXPECT_EQ(legend->GetEntries().GetLabel(1)->GetText(1), CString(u"first"));
    EXPECT_EQ(legend->GetEntries().GetLabel(3)->GetText(1), CString(u"Data at group 0 index 3 "));

    // Placed first, a legend has no display and lists its own scope.
    SRGraph alone;
    AddGroups(alone, 3);
    SRGraphLegend* first = AddLegend(alone, CRect(0, 0, 600, 100));
    first->SetScope(-1, -1, 2, 2);
    alone.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(first->GetAssociatedDisplay(), nullptr);
    ASSERT_EQ(first->GetEntryCount(), 1);
    EXPECT_EQ(first->GetEntries().GetLabel(0)->GetText(1), CString(u"g2"));

    // The key size by unit, and 30 outside drawing.
    const struct {
        int unit;
        double size;
    } units[] = {{SRG_MILLIMETRES, 10.0}, {SRG_INCHES, 0.4}, {SRG_PERCENT, 5.0}, {SRG_PIXELS, 20.0}};
    for (const auto& u : units) {
        SRGraphLegend legend;
        legend.SetUnitMode(u.unit);
        legend.UpdatePlacement();
        EXPECT_EQ(legend.GetKeySizeValue(), u.size) << u.unit;
        EXPECT_EQ(legend.GetKeySize(), 30) << u.unit;
    }
}

TEST(Legend, KeysPaintInTheDataStyle) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    AddGroups(chart, 2);
    for (int g = 0; g < 2; ++g) {
        chart.FindItem(0, g)->GetStyle().SetFillKind(1); // the palette colour of its entry
    }
    SRGraphLegend* legend = AddLegend(chart, CRect(0, 0, 400, 60));
    legend->SetKeyType(3); // filled boxes
    Canvas canvas(400, 60);
    chart.DrawGraph(canvas.DC(), nullptr);
    const int k = 20;
    for (int g = 0; g < 2; ++g) {
        const POINT anchor = legend->GetEntries().GetLabel(g)->GetAnchorPoint();
        const COLORREF inside = canvas.At(anchor.x + k / 2 + 2, anchor.y + legend->GetRowHeight() / 2);
        EXPECT_EQ(inside, SRGPaletteColour(g)) << g;
        // A box, not a line across the row's middle.
        EXPECT_EQ(canvas.At(anchor.x + k / 2 + 2, anchor.y + legend->GetRowHeight() / 2 - 3), SRGPaletteColour(g)) << g;
    }
}

// A name wider than the legend's column ends in "..." short of its key: it pushed its key, and the other
// names, whose texts end where the widest does, past the legend's edge, so that only its start showed. A
// legend with room for the name and a few pixels of its key (the gap before it and a fifth of it, to the
// pixel) keeps the name whole.
TEST(Legend, ALongNameEndsShortOfItsKey) {
    const CString name(u"A series with a very long name indeed");
    SRGraph probe;
    AddGroups(probe, 2);
    probe.SetGroupAnnotation(1, name, FALSE);
    SRGraphLegend* measured = AddLegend(probe, CRect(0, 0, 1000, 90));
    Canvas wide(1000, 90);
    probe.DrawGraph(wide.DC(), nullptr);
    const int exact = 2 * measured->GetContentRect().left + WidestEntry(*measured) + 8; // 0.4 k
    const struct {
        int width;
        bool whole;
    } cases[] = {{130, false}, {200, false}, {exact - 1, false}, {exact, true}, {600, true}};
    for (const auto& c : cases) {
        const int width = c.width;
        SCOPED_TRACE(std::to_string(width) + " wide");
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        AddGroups(chart, 3);
        chart.SetGroupAnnotation(1, name, FALSE);
        for (int g = 0; g < 3; ++g) {
            chart.FindItem(0, g)->GetStyle().SetFillKind(1);
        }
        SRGraphLegend* legend = AddLegend(chart, CRect(0, 0, width, 90));
        legend->SetKeyType(3);
        Canvas canvas(800, 90);
        chart.DrawGraph(canvas.DC(), nullptr);
        const CRect content = legend->GetContentRect();
        const std::vector<SRGDrawnText>& texts = chart.GetDrawnTexts();
        ASSERT_EQ(texts.size(), 3u);
        for (const SRGDrawnText& text : texts) {
            // The widest text may start a pixel before the content (its outline is a pixel narrower).
            CRect within = content;
            within.InflateRect(1, 0);
            CRect inside;
            inside.IntersectRect(&text.box, &within);
            EXPECT_EQ(inside, text.box) << Utf16ToUtf8(text.text.str()) << " passes the legend's edge";
        }
        const CString shown = legend->GetEntries().GetLabel(1)->GetText(1);
        if (c.whole) {
            EXPECT_EQ(shown, name);
        } else {
            EXPECT_EQ(shown.Right(3), CString(u"..."));
            EXPECT_EQ(name.Left(shown.GetLength() - 3), shown.Left(shown.GetLength() - 3));
            EXPECT_GE(shown.GetLength(), 5) << "the name's start";
        }
        for (int g = 0; g < 3; ++g) {
            EXPECT_GT(canvas.Count(content, SRGPaletteColour(g)), 10) << "the key of entry " << g;
        }
    }
}

TEST(Legend, EntriesBeyondItsRoomAreCountedNotCut) {
    // Legends too short for their entries in one or two columns, and one with room for all.
    const struct {
        int width, height, groups;
        bool all;
    } cases[] = {{200, 100, 30, false},
                 {400, 60, 12, true},
                 {120, 40, 9, false},
                 {70, 30, 5, false},
                 {600, 200, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.groups) + " entries");
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        AddGroups(chart, c.groups);
        for (int g = 0; g < c.groups; ++g) {
            CString name;
            name.Format(u"Series %d", g + 1);
            chart.SetGroupAnnotation(g, name, FALSE);
            chart.FindItem(0, g)->GetStyle().SetFillKind(1);
        }
        SRGraphLegend* legend = AddLegend(chart, CRect(0, 0, c.width, c.height));
        legend->SetKeyType(3);
        Canvas canvas(c.width, c.height);
        chart.DrawGraph(canvas.DC(), nullptr);
        ASSERT_EQ(legend->GetEntryCount(), c.groups);
        const int shown = legend->GetShownCount();
        EXPECT_EQ(shown == c.groups, c.all);
        const CRect content = legend->GetContentRect();
        const std::vector<SRGDrawnText>& texts = chart.GetDrawnTexts();
        ASSERT_EQ(static_cast<int>(texts.size()), shown + (c.all ? 0 : 1));
        for (size_t i = 0; i < texts.size(); ++i) {
            CRect within = content;
            within.InflateRect(1, 0);
            CRect inside;
            inside.IntersectRect(&texts[i].box, &within);
            EXPECT_EQ(inside, texts[i].box)
                << Utf16ToUtf8(texts[i].text.str()) << " passes the legend's edge";
            for (size_t j = i + 1; j < texts.size(); ++j) {
                CRect common;
                EXPECT_FALSE(common.IntersectRect(&texts[i].box, &texts[j].box))
                    << Utf16ToUtf8(texts[i].text.str()) << " covers " << Utf16ToUtf8(texts[j].text.str());
            }
        }
        // The entries shown are the first ones, each with its key; the last cell counts the rest.
        for (int g = 0; g < shown; ++g) {
            CString name;
            name.Format(u"Series %d", g + 1);
            EXPECT_TRUE(ShownAs(texts[g].text, name)) << Utf16ToUtf8(texts[g].text.str());
            EXPECT_GT(canvas.Count(content, SRGPaletteColour(g)), 0) << "the key of entry " << g;
        }
        if (!c.all) {
            CString more;
            more.Format(u"+%d more", c.groups - shown);
            EXPECT_TRUE(ShownAs(texts.back().text, more)) << Utf16ToUtf8(texts.back().text.str());
            if (shown < 16) { // the palette's colours come round again after 16
                EXPECT_EQ(canvas.Count(content, SRGPaletteColour(shown)), 0)
                    << "a key for an entry not shown";
            }
        }
    }
    // A grid of the user's own, two by two, keeps its cells: the fourth counts the three entries beyond.
    SRGraph chart;
    AddGroups(chart, 6);
    SRGraphLegend* legend = AddLegend(chart, CRect(0, 0, 600, 200));
    legend->GetStyle().SetOption(SRGLO_FIXED_GRID, TRUE);
    legend->GetStyle().m_dFirstLimit = 2;
    legend->GetStyle().m_dSecondLimit = 2;
    Canvas canvas(600, 200);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(legend->GetColumnCount(), 2);
    EXPECT_EQ(legend->GetRowCount(), 2);
    EXPECT_EQ(legend->GetShownCount(), 3);
    ASSERT_EQ(legend->GetEntries().GetCount(), 4);
    EXPECT_EQ(legend->GetEntries().GetLabel(3)->GetText(1), CString(u"+3 more"));
}

TEST(Legend, TemplateAndArchiveRoundTrip) {
    SRGraph chart;
    SRGraphLegend* legend = AddLegend(chart, CRect(1, 3, 50, 60));
    legend->SetLegendStyle(SRGLS_FIT_HEIGHT | SRGLS_ALIGN_TOP);
    legend->SetKeySizeValue(12.5);
    legend->SetLegendMode(4);
    legend->SetKeyType(3);
    legend->GetStyle().SetOption(SRGLO_NO_LINE_KEYS, TRUE);
    SRGStringTemplateWriter writer;
    chart.WriteTemplate(writer);
    const std::string text = writer.Bytes();
    EXPECT_NE(text.find("\" 10 0 0  10 12.500000 4 0 3 \r\n"), std::string::npos) << text;
    SRGraph read;
    charttest::RecordedBoxes boxes;
    read.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    ASSERT_TRUE(boxes.texts.empty());
    SRGStringTemplateWriter again;
    read.WriteTemplate(again);
    EXPECT_EQ(again.Bytes(), text);

    const struct {
        const char* numbers;
        int code;
        int keyType;
    } cases[] = {{"1 20 0 1", -1, 1}, {"1 20 0 1 7", -1, 7}, {"1 20 0", SRGE_TEMPLATE_LEGEND, 0}};
    for (const auto& c : cases) {
        SRGraphLegend parsed;
        const CString line = CString(u"1 2 3 \"Arial\" 10 0 0 ") + CString(c.numbers);
        EXPECT_EQ(charttest::CodeOf([&] { parsed.ReadTemplateTypePart(line); }), c.code) << c.numbers;
        if (c.code == -1) {
            EXPECT_EQ(parsed.GetStyle().GetKeyType(), c.keyType);
            EXPECT_EQ(parsed.GetLegendStyle(), SRGLS_FIT_WIDTH);
        }
    }

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(legend);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<SRGraphLegend> copy(static_cast<SRGraphLegend*>(ar.ReadObject(RUNTIME_CLASS(SRGraphLegend))));
    EXPECT_EQ(copy->GetLegendStyle(), SRGLS_FIT_HEIGHT | SRGLS_ALIGN_TOP);
    EXPECT_EQ(copy->GetKeySizeValue(), 12.5);
    EXPECT_EQ(copy->GetLegendMode(), 4);
}
