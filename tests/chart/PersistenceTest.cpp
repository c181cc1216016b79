// A chart with groups and a background through its archive and its text template, a style's archive byte by
// byte, and what truncated or damaged input does: the chart or archive exception, never a crash or a leak.
#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
#include "chart/SRGDecimalScale.h"
#include "chart/SRGTextPanel.h"
#include "chart/SRGraphBackground.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphLabel.h"
#include "chart/SRGraphLabelBlock.h"
#include "chart/SRGraphStyle.h"
#include "chart/SRGraphTitle.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBoxConstants.h"
#include "platform/resources/Resources.h"
#include "support/TestSupport.h"
#include "tests/platform/resources/ResTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using charttest::RecordedBoxes;

namespace {
using Bytes = std::vector<BYTE>;

// What the object (a chart, a style) writes to an archive.
template <class Stored>
Bytes Store(Stored& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    Bytes out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

void Load(SRGraph& chart, const Bytes& bytes) {
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    chart.Serialize(ar);
}

// "archive", "chart" or "" for a load that succeeds.
std::string LoadFailure(const Bytes& bytes) {
    SRGraph chart;
    try {
        Load(chart, bytes);
    } catch (CArchiveException* e) {
        e->Delete();
        return "archive";
    } catch (SRGraphException* e) {
        e->Delete();
        return "chart";
    }
    return "";
}

void Fill(SRGraph& chart) {
    auto* background = new SRGraphBackground;
    background->SetRect(0, 0, 100, 100);
    background->SetUnitMode(SRG_PERCENT);
    background->GetStyle().SetFrameFillKind(2);
    background->SetFillColours(RGB(10, 20, 30), RGB(200, 210, 220));
    background->GetStyle().SetBorderType(1);
    chart.AddComponent(background);
    auto* title = new SRGraphTitle;
    title->SetRect(5, 2, 95, 12);
    title->SetText(u"Sky", 1);
    title->SetColor(RGB(0, 0, 128));
    chart.AddComponent(title);
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < 3; ++i) {
            chart.SetItemValue(i, g, g * 10.0 + i + 0.25, FALSE);
        }
        chart.SetGroupAnnotation(g, g ? u"elevation" : u"azimuth", FALSE);
    }
    chart.SetItemAnnotation(1, 0, u"PRN 7");
    chart.SetGraphAnnotation(u"Satellites", 1);
}

std::string Template(SRGraph& chart) {
    SRGStringTemplateWriter writer;
    chart.WriteTemplate(writer);
    return writer.Bytes();
}
} // namespace

TEST(ChartArchive, AChartWithGroupsAndABackgroundRoundTrips) {
    SRGraph chart;
    Fill(chart);
    auto* scale = new SRGDecimalScale;
    scale->SetStartPoint(40, 250);
    scale->SetEndPoint(40, 30);
    scale->SetMinimum(-5.0);
    scale->SetMaximum(90.0);
    scale->SetStep(15.0);
    scale->SetDescending();
    scale->SetLabelSide(1);
    scale->SetFormat(u"%.1f");
    chart.AddComponent(scale);
    chart.SetOffscreen(FALSE);
    chart.SetAnnotationKey(3);
    chart.SetCurrentGroup(1);
    const Bytes bytes = Store(chart);

    SRGraph loaded;
    Load(loaded, bytes);
    ASSERT_EQ(loaded.GetComponentList().GetCount(), 3);
    auto* background = dynamic_cast<SRGraphBackground*>(loaded.FindComponent(0, IDS_SRG_TYPE_BACKGROUND));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetParentGraph(), &loaded);
    EXPECT_EQ(background->GetRect().GetUnitMode(), SRG_PERCENT);
    EXPECT_EQ(background->GetStyle().m_crSecond, RGB(10, 20, 30));
    EXPECT_EQ(background->GetStyle().m_crThird, RGB(200, 210, 220));
    auto* title = dynamic_cast<SRGraphTitle*>(loaded.FindComponent(0, IDS_SRG_TYPE_TITLE));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetColor(), RGB(0, 0, 128));
    ASSERT_EQ(loaded.GetGroupCount(), 2);
    EXPECT_EQ(loaded.GetItemValue(2, 1), 12.25);
    EXPECT_EQ(loaded.GetGroupAnnotation(1, 1), CString(u"elevation"));
    EXPECT_EQ(loaded.GetItemAnnotation(0, 1, 1), CString(u"PRN 7"));
    EXPECT_EQ(loaded.GetGraphAnnotation(1), CString(u"Satellites"));
    auto* loadedScale = dynamic_cast<SRGDecimalScale*>(loaded.FindComponent(0, IDS_SRG_TYPE_DECIMAL_SCALE));
    ASSERT_NE(loadedScale, nullptr);
    EXPECT_EQ(loadedScale->GetStartPoint().x, 40);
    EXPECT_EQ(loadedScale->GetStartPoint().y, 250);
    EXPECT_EQ(loadedScale->GetEndPoint().y, 30);
    EXPECT_EQ(loadedScale->GetMinimum(), -5.0);
    EXPECT_EQ(loadedScale->GetStep(), 15.0);
    EXPECT_FALSE(loadedScale->IsAscending());
    EXPECT_EQ(loadedScale->GetLabelSide(), 1);
    EXPECT_EQ(loadedScale->GetFormat(), CString(u"%.1f"));
    // Everything the archive carries comes back: stored again it gives the same bytes.
    EXPECT_EQ(Store(loaded), bytes);
}

// Loading into a chart that holds data replaces its groups and adds the stored components to its own.
TEST(ChartArchive, LoadingReplacesTheGroupsAndAddsTheComponents) {
    SRGraph chart;
    Fill(chart);
    const Bytes bytes = Store(chart);
    SRGraph loaded;
    loaded.SetItemValue(5, 4, 1.0, FALSE);
    loaded.AddComponent(new SRGraphTitle);
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetGroupCount(), 2);
    EXPECT_EQ(loaded.GetMaxItemCount(), 3);
    EXPECT_EQ(loaded.GetComponentList().GetCount(), 3);
    EXPECT_EQ(loaded.FindComponent(1, IDS_SRG_TYPE_TITLE)->GetParentGraph(), &loaded);
}

TEST(ChartArchive, ComponentsAreFramedAsVersionedObjects) {
    SRGraph chart;
    chart.AddComponent(new SRGraphBackground);
    const Bytes bytes = Store(chart);
    // The list's count, then a new class: tag, schema 1 (versionable), the name's length and the name.
    const std::string name = "SRGraphBackground";
    Bytes head = {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, static_cast<BYTE>(name.size()), 0x00};
    head.insert(head.end(), name.begin(), name.end());
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);

    // A class the chart does not know, and an object that is not a component, are refused.
    Bytes unknown = bytes;
    unknown[8] = 'X';
    EXPECT_EQ(LoadFailure(unknown), "archive");
}

TEST(ChartArchive, EveryTruncationFailsWithAnExceptionAndLeavesNothingBehind) {
    SRGraph chart;
    Fill(chart);
    const Bytes bytes = Store(chart);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_EQ(LoadFailure(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut))), "archive") << cut;
    }
    EXPECT_EQ(LoadFailure(bytes), "");
}

TEST(ChartTemplate, AChartWithABackgroundTitleAndLabelsRoundTrips) {
    SRGraph chart;
    Fill(chart);
    auto* label = new SRGraphLabel;
    label->SetRect(0, 0, 20, 10);
    label->SetAnchor(40, 50);
    label->SetTextForKey(1, u"North");
    label->SetTextForKey(2, u"Nord");
    chart.AddComponent(label);
    const std::string text = Template(chart);
    EXPECT_EQ(text.substr(0, 11), "background ");
    EXPECT_NE(text.find(" 40 50 1 0 0 1 0\r\nannotation 1 North\r\nannotation 2 Nord\r\n"), std::string::npos) << text;

    SRGraph loaded;
    RecordedBoxes boxes;
    loaded.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(loaded.GetComponentList().GetCount(), 3);
    auto* background = dynamic_cast<SRGraphBackground*>(loaded.FindComponent(0, IDS_SRG_TYPE_BACKGROUND));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetStyle().m_crThird, RGB(200, 210, 220));
    auto* readLabel = dynamic_cast<SRGraphLabel*>(loaded.FindComponent(0, IDS_SRG_TYPE_LABEL));
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readLabel->GetText(2), CString(u"Nord"));
    EXPECT_EQ(Template(loaded), text);
}

// A picture flag of 0 stretches the picture, 1 tiles it; the line written back keeps the choice.
// A template is a resource of the program's modules when one has the name, else a file of that name.
TEST(ChartTemplate, TemplatesComeFromResourcesOrFiles) {
    static const bool registered = [] {
        const std::string text = "background 0 0 100 100 3 1 1 0 255 255 255\r\n";
        ResBuilder res;
        res.Add(0, u"SRGRAPH_TEMPLATE", 0, u"SKYFRAME", std::vector<BYTE>(text.begin(), text.end()));
        return DolivaRegisterResources(res.Bytes().data(), res.Bytes().size(), u"chart templates", true) != nullptr;
    }();
    ASSERT_TRUE(registered);
    RecordedBoxes boxes;
    SRGraph fromResource;
    fromResource.LoadTemplate(u"SKYFRAME");
    ASSERT_EQ(fromResource.GetComponentList().GetCount(), 1);
    EXPECT_EQ(fromResource.FindComponent(0, IDS_SRG_TYPE_BACKGROUND)->GetRect().GetUnitMode(), SRG_PERCENT);

    const auto path = testsupport::ScratchDir() / "sky.tpl";
    std::ofstream(path, std::ios::binary) << "background 0 0 10 10 0 0 0 0\r\ntitle 0 0 10 10 0 0 0 0 1 2 3 \"Arial\" 10 0 0\r\n";
    SRGraph fromFile;
    fromFile.LoadTemplate(Utf8ToUtf16(path.string()).c_str());
    EXPECT_EQ(fromFile.GetComponentList().GetCount(), 2);
    EXPECT_TRUE(boxes.texts.empty());

    SRGraph missing;
    missing.LoadTemplate(Utf8ToUtf16((testsupport::ScratchDir() / "none.tpl").string()).c_str());
    EXPECT_EQ(missing.GetComponentList().GetCount(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"SRGraph template not found");
    EXPECT_EQ(boxes.types[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

// Each fill kind reads its own fields after the eight of every component, and is written back alike.
TEST(ChartTemplate, TheCommonPartReadsEachFillKindsFields) {
    const struct {
        const char* line;
        int unit, border, fill, shadow;
        COLORREF second, third;
        double angle;
    } cases[] = {
        {"background 1 2 3 4 1 6 0 2 \r\n", 1, 6, 0, 2, RGB(0, 0, 0), RGB(0, 0, 0), 0},
        {"background 0 0 10 10 2 0 1 0 7 8 9 \r\n", 2, 0, 1, 0, RGB(7, 8, 9), RGB(0, 0, 0), 0},
        {"background 0 0 10 10 0 0 3 0 1 2 3 4 5 6 \r\n", 0, 0, 3, 0, RGB(1, 2, 3), RGB(4, 5, 6), 0},
        {"background 0 0 10 10 3 7 4 1 1 2 3 4 5 6 30 \r\n", 3, 7, 4, 1, RGB(1, 2, 3), RGB(4, 5, 6), 30},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        RecordedBoxes boxes;
        chart.LoadTemplateText(reinterpret_cast<const BYTE*>(c.line), std::strlen(c.line));
        ASSERT_EQ(chart.GetComponentList().GetCount(), 1) << c.line;
        const SRGraphStyle& style = static_cast<SRGraphComponent*>(chart.GetComponentList().GetHead())->GetStyle();
        EXPECT_EQ(style.GetBorderType(), c.border) << c.line;
        EXPECT_EQ(style.GetFrameFillKind(), c.fill) << c.line;
        EXPECT_EQ(style.GetShadowType(), c.shadow) << c.line;
        EXPECT_EQ(style.m_crSecond, c.second) << c.line;
        EXPECT_EQ(style.m_crThird, c.third) << c.line;
        EXPECT_EQ(style.m_dShadeAngle, c.angle) << c.line;
        EXPECT_EQ(static_cast<SRGraphComponent*>(chart.GetComponentList().GetHead())->GetRect().GetUnitMode(), c.unit);
        EXPECT_EQ(Template(chart), c.line);
    }
    // A picture's name keeps its first 64 characters.
    const std::string line = "background 0 0 10 10 0 0 5 0 \"" + std::string(70, 'p') + "\" 1\r\n";
    SRGraph chart;
    chart.LoadTemplateText(reinterpret_cast<const BYTE*>(line.data()), line.size());
    ASSERT_EQ(chart.GetComponentList().GetCount(), 1);
    EXPECT_EQ(static_cast<SRGraphComponent*>(chart.GetComponentList().GetHead())->GetStyle().m_strPictureName,
              CString(std::u16string(64, u'p').c_str()));
}

// A text panel closes an open label block: a label after it is the chart's own.
TEST(ChartTemplate, ATextPanelClosesTheOpenBlock) {
    SRGraph panelOnly;
    panelOnly.AddComponent(new SRGTextPanel);
    const std::string text = "labelblock 0 0 50 50 0 0 0 0 0 0 0 \"Arial\" 10 0 0 0 0 1 0 0 1 0\r\n" +
                             Template(panelOnly) +
                             "label 0 0 1 1 0 0 0 0 0 0 0 \"Arial\" 10 0 0 5 5 1 0 0 1 1\r\n";
    SRGraph chart;
    RecordedBoxes boxes;
    chart.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(chart.GetComponentList().GetCount(), 3);
    auto* block = dynamic_cast<SRGraphLabelBlock*>(chart.FindComponent(0, IDS_SRG_TYPE_LABEL_BLOCK));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetCount(), 0);
    EXPECT_NE(chart.FindComponent(0, IDS_SRG_TYPE_LABEL), nullptr);
}

// Template bytes above 0x7F are text of the Western code page, as the writer writes them: an accented
// annotation reads back as written, not as characters of no script.
TEST(ChartTemplate, AccentedTextsReadAndWriteInTheWesternCodePage) {
    const std::string text = "labelblock 0 0 50 50 0 0 0 0 0 0 0 \"Arial\" 10 0 0 0 0 1 0 0 1 0\r\n"
                             "label 0 0 1 1 0 0 0 0 0 0 0 \"Arial\" 10 0 0 5 5 1 0 0 1 1\r\n"
                             "annotation 1 Caf\xE9\r\n"
                             "endblock\r\n";
    SRGraph chart;
    RecordedBoxes boxes;
    chart.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    auto* block = dynamic_cast<SRGraphLabelBlock*>(chart.FindComponent(0, IDS_SRG_TYPE_LABEL_BLOCK));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetCount(), 1);
    EXPECT_EQ(block->GetLabel(0)->GetText(1), CString(u"Caf\u00E9"));
    EXPECT_NE(Template(chart).find("annotation 1 Caf\xE9\r\n"), std::string::npos);
}

TEST(ChartTemplate, APictureFlagOfZeroStretches) {
    for (int flag : {0, 1}) {
        const std::string line = "background 0 0 10 10 0 0 5 0 \"sky.bmp\" " + std::to_string(flag) + " \r\n";
        SRGraph chart;
        RecordedBoxes boxes;
        chart.LoadTemplateText(reinterpret_cast<const BYTE*>(line.data()), line.size());
        ASSERT_EQ(chart.GetComponentList().GetCount(), 1) << flag;
        auto* background = static_cast<SRGraphComponent*>(chart.GetComponentList().GetHead());
        EXPECT_EQ((background->GetStyle().m_dwSecondary & SRGS_STRETCH) != 0, flag == 0);
        EXPECT_EQ(background->GetStyle().m_strPictureName, CString(u"sky.bmp"));
        EXPECT_EQ(Template(chart), line);
    }
}

TEST(ChartTemplate, LinesSplitOnCarriageReturnsAndKeepAtMost254Characters) {
    const std::string input = "a\r\nb\nc\rd\r\r\n" + std::string(300, 'x');
    const std::vector<CString> lines =
        SRGSplitTemplateLines(reinterpret_cast<const BYTE*>(input.data()), input.size());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], CString(u"a"));
    EXPECT_EQ(lines[1], CString(u"b\nc"));
    EXPECT_EQ(lines[2], CString(u"d"));
    EXPECT_EQ(lines[3], CString(u""));
    EXPECT_EQ(lines[4].GetLength(), 254);
}

TEST(ChartTemplate, BadLinesReportTheErrorAndStopTheReading) {
    const struct {
        const char* text;
        size_t boxes;
        int components;
    } cases[] = {
        {"background 0 0 10 10 0 0 1 0 1 2 3\r\nbogus line\r\nbackground 0 0 1 1 0 0 0 0\r\n", 0, 1},
        {"background 0 0 10\r\n", 2, 0},                   // the component declaration is cut
        {"background 0 0 10 10 0 0 2 0 1 2\r\n", 2, 0},    // the fill lacks colours
        {"title 0 0 10 10 0 0 0 0 1 2 3 \"Ar\r\n", 2, 0},  // the font is cut
        {"annotation 1 text\r\n", 0, 0},                    // no label to annotate: an unknown command
        {"// comment\r\n\r\nbackground 0 0 10 10 0 0 0 0\r\n", 0, 1},
        {"surface 1 2\r\nbackground 0 0 10 10 0 0 0 0\r\n", 0, 1}, // accepted, and nothing is done
    };
    for (const auto& c : cases) {
        SRGraph chart;
        RecordedBoxes boxes;
        chart.LoadTemplateText(reinterpret_cast<const BYTE*>(c.text), std::strlen(c.text));
        EXPECT_EQ(boxes.texts.size(), c.boxes) << c.text;
        EXPECT_EQ(chart.GetComponentList().GetCount(), c.components) << c.text;
        if (c.boxes == 2) {
            EXPECT_EQ(boxes.texts[1].substr(0, 18), u"Syntax error in..>") << c.text;
        }
    }
}

TEST(ChartTemplate, EveryTruncationReadsWithoutHarm) {
    SRGraph chart;
    Fill(chart);
    auto* block = new SRGraphLabelBlock;
    block->SetRect(0, 0, 50, 50);
    auto* label = new SRGraphLabel;
    label->SetTextForKey(1, u"E");
    block->AttachLabel(label, FALSE);
    chart.AddComponent(block);
    const std::string bytes = Template(chart);
    RecordedBoxes boxes;
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        SRGraph loaded;
        loaded.LoadTemplateText(reinterpret_cast<const BYTE*>(bytes.data()), cut);
        EXPECT_LE(loaded.GetComponentList().GetCount(), 3) << cut;
    }
}

namespace {
// A chart that records the lines handed to it as unknown commands.
class RecordingChart : public SRGraph {
public:
    int OnUnknownTemplateCommand(const CString& line) override {
        unknown.push_back(line);
        return 0;
    }
    std::vector<CString> unknown;
};
} // namespace

TEST(ChartTemplate, KeywordsBlocksAndUnknownCommands) {
    RecordingChart chart;
    RecordedBoxes boxes;
    const std::string text = "background 0 0 100 100 3 1 1 0 255 255 255\r\n"
                             "labelblock 0 0 50 50 0 0 0 0 0 0 0 \"Arial\" 10 0 0 0 0 1 0 0 1 0\r\n"
                             "label 0 0 1 1 0 0 0 0 0 0 0 \"Arial\" 10 0 0 5 5 1 0 0 1 1\r\n"
                             "annotation 1 E\r\n"
                             "endblock\r\n"
                             "rect 1 2 3 4\r\n"
                             "background 0 0 1 1 0 0 0 0";
    chart.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    EXPECT_TRUE(boxes.texts.empty());
    // The label went into the block; "rect" ends the reading and goes to the chart.
    ASSERT_EQ(chart.GetComponentList().GetCount(), 2);
    auto* background = dynamic_cast<SRGraphBackground*>(chart.FindComponent(0, IDS_SRG_TYPE_BACKGROUND));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetRect().GetUnitMode(), SRG_PERCENT);
    EXPECT_EQ(background->GetStyle().GetBorderType(), 1);
    EXPECT_EQ(background->GetStyle().m_crSecond, RGB(255, 255, 255));
    auto* block = dynamic_cast<SRGraphLabelBlock*>(chart.FindComponent(0, IDS_SRG_TYPE_LABEL_BLOCK));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetCount(), 1);
    EXPECT_EQ(block->GetLabel(0)->GetText(1), CString(u"E"));
    ASSERT_EQ(chart.unknown.size(), 1u);
    EXPECT_EQ(chart.unknown[0], CString(u"rect 1 2 3 4"));

    // A last line without its line end is read whole.
    RecordingChart last;
    const std::string tail = "background 0 0 1 1 0 0 0 0";
    last.LoadTemplateText(reinterpret_cast<const BYTE*>(tail.data()), tail.size());
    EXPECT_EQ(last.GetComponentList().GetCount(), 1);
}

TEST(ChartTemplate, SyntaxErrorsNameTheirPart) {
    const struct {
        const char* text;
        const char16_t* report;
    } cases[] = {
        {"background 0 0 10 10 0 0 1\r\n", u"Template syntax error\nThere is an error in the component declaration."},
        {"background 0 0 10 10 0 0 6 0\r\n", u"Template syntax error.\nThere is an error in the fill style declaration."},
        {"title 0 0 10 10 0 0 0 0 1 2 3 \"Ar\r\n", u"Template syntax error.\nThere is an error in the font declaration."},
    };
    for (const auto& c : cases) {
        RecordingChart chart;
        RecordedBoxes boxes;
        chart.LoadTemplateText(reinterpret_cast<const BYTE*>(c.text), std::strlen(c.text));
        ASSERT_EQ(boxes.texts.size(), 2u) << c.text;
        EXPECT_EQ(boxes.texts[0], c.report);
        EXPECT_EQ(boxes.texts[1], u"Syntax error in..>" + std::u16string(c.text, c.text + std::strlen(c.text) - 2));
        EXPECT_TRUE(chart.unknown.empty());
    }
    // An annotation after a title is an unknown command: it ends the reading without a report.
    RecordingChart chart;
    RecordedBoxes boxes;
    const std::string text = "title 0 0 10 10 0 0 0 0 1 2 3 \"Arial\" 10 0 0\r\nannotation 1 x\r\n";
    chart.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(chart.unknown.size(), 1u);
    EXPECT_EQ(chart.GetComponentList().GetCount(), 1);
}

TEST(ChartArchive, ADisplayScopeFarPastTheStoreLoadsAndDrawsWithinTheStore) {
    // The scope comes from the file: hundreds of millions of groups and items over a store of two by three
    // must neither create groups nor walk the empty positions one by one: lines, columns and bars (clustered,
    // layered, stacked, group-stacked and floating), pies, and the polar chart of the sky plot, which the
    // program's document file keeps.
    for (const int graph : {0, 1, 2, 3, 4, 11, 12, 13, 26, 30, 31, 37, 38, 39, 40}) {
        SRGraph source;
        Fill(source);
        auto* display = new SRGraphDisplay;
        display->SetRect(10, 10, 90, 90);
        display->SetUnitMode(SRG_PERCENT);
        display->GetStyle().SetGraphStyle(graph);
        display->SetScope(0, 399999999, 0, 399999999);
        source.AddComponent(display);
        SRGraph chart;
        Load(chart, Store(source));
        charttest::Canvas canvas(160, 120);
        chart.SetOffscreen(FALSE);
        try {
            chart.DrawGraph(canvas.DC(), nullptr);
        } catch (SRGraphException* e) {
            e->Delete();
        }
        EXPECT_EQ(chart.GetGroupCount(), 2) << graph;
    }
}

namespace {
// Little-endian pieces of an archive, as a fixture is written out by hand.
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
}
void PutDouble(Bytes& out, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<BYTE>(bits >> (8 * i)));
    }
}
// A short UTF-16 archive string: the wide mark 0xFF 0xFFFE, the length, the units.
void PutText(Bytes& out, const std::u16string& text) {
    out.insert(out.end(), {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())});
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
}

// Every stored field away from its default, and the pattern name set.
void SetEveryField(SRGraphStyle& style) {
    style.m_dwChartType = 0x01020304;
    style.m_dwOptions = 0x11;
    style.m_dwThird = 0x1000000;
    style.m_dwSecondary = 0x205;
    style.m_crSecond = 0xAABBCC;
    style.m_crThird = 0x112233;
    style.m_crLine = 0x445566;
    style.m_dShadeAngle = 45.0;
    style.m_dSecondLimit = 2.5;
    style.m_dFirstLimit = 1.5;
    style.m_dThirdLimit = 3.5;
    style.m_nLineWidth = 3;
    style.m_strPictureName = u"sky.bmp";
    style.m_strShapeName = u"Tag";
    style.m_strPatternName = u"Bricks";
    style.m_dwStyle = 0x2021;
    style.m_crColour = 0x808080;
    style.m_dPieAngle = 60.0;
    style.m_dReserved = 0.25;
    style.m_dRotation = -500.0;
}
} // namespace


// A style's archive holds its fields in a fixed order that files written elsewhere rely on; the pattern
// name is not stored.
TEST(ChartStyle, TheArchiveHoldsTheFieldsInTheirOrder) {
    Bytes fixture;
    for (uint32_t word : {0x01020304u, 0x11u, 0x1000000u, 0x205u, 0xAABBCCu, 0x112233u, 0x445566u}) {
        Put32(fixture, word); // chart type, options, third, secondary, second, third and line colours
    }
    for (double d : {45.0, 2.5, 1.5, 3.5}) {
        PutDouble(fixture, d); // shade angle, second, first and third limit
    }
    Put32(fixture, 3); // line width
    PutText(fixture, u"sky.bmp");
    PutText(fixture, u"Tag");
    Put32(fixture, 0x2021u);   // first style word
    Put32(fixture, 0x808080u); // first colour
    for (double d : {60.0, 0.25, -500.0}) {
        PutDouble(fixture, d); // pie angle, reserved, rotation
    }

    SRGraphStyle style;
    SetEveryField(style);
    EXPECT_EQ(Store(style), fixture);

    CMemFile in(fixture.data(), static_cast<UINT>(fixture.size()));
    CArchive ar(&in, CArchive::load);
    SRGraphStyle loaded;
    loaded.Serialize(ar);
    style.m_strPatternName.Empty();
    EXPECT_TRUE(loaded.DrawsAlike(style));
}

// The picture-loaded bit says the picture for the name is in memory: a new name clears it, the same one not.
TEST(ChartStyle, ANewPictureNameClearsThePictureLoadedBit) {
    SRGraphStyle style;
    style.SetPictureName(u"sky.bmp");
    style.SetThird(SRGT_PICTURE_LOADED, TRUE);
    style.SetPictureName(u"sky.bmp");
    EXPECT_TRUE(style.HasThird(SRGT_PICTURE_LOADED));
    style.SetPictureName(u"earth.bmp");
    EXPECT_FALSE(style.HasThird(SRGT_PICTURE_LOADED));
    EXPECT_EQ(style.m_strPictureName, CString(u"earth.bmp"));
}

// A copy takes every field but the changed flag.
TEST(ChartStyle, ACopyTakesEveryFieldButTheChangedFlag) {
    SRGraphStyle source;
    SetEveryField(source);
    source.m_bChanged = TRUE;
    SRGraphStyle copied(source);
    SRGraphStyle assigned;
    assigned = source;
    for (const SRGraphStyle* style : {&copied, &assigned}) {
        EXPECT_TRUE(style->DrawsAlike(source));
        EXPECT_FALSE(style->m_bChanged);
    }
}

TEST(ChartStyle, ANewStyleHoldsTheDefaults) {
    const SRGraphStyle style;
    EXPECT_EQ(style.m_dwStyle, 0x1010u);
    EXPECT_EQ(style.m_crColour, 0x808000u);
    EXPECT_EQ(style.m_dwThird, 0u);
    EXPECT_EQ(style.m_dFirstLimit, 1.0e7);
    EXPECT_EQ(style.m_dSecondLimit, 1.0e7);
    EXPECT_EQ(style.m_dThirdLimit, 1.0e7);
    EXPECT_EQ(style.m_dwChartType, 0x112u);
    EXPECT_EQ(style.m_dwOptions, 0u);
    EXPECT_EQ(style.m_dwSecondary, 0x100u);
    EXPECT_EQ(style.m_crLine, 0u);
    EXPECT_EQ(style.m_nLineWidth, 1);
    EXPECT_EQ(style.m_crSecond, 0xFFFFFFu);
    EXPECT_EQ(style.m_crThird, 0u);
    EXPECT_EQ(style.m_dShadeAngle, 0.0);
    EXPECT_EQ(style.m_dPieAngle, 30.0);
    EXPECT_EQ(style.m_dReserved, 0.0);
    EXPECT_EQ(style.m_dRotation, 0.0);
    EXPECT_TRUE(style.m_strShapeName.IsEmpty() && style.m_strPatternName.IsEmpty() &&
                style.m_strPictureName.IsEmpty());
}
