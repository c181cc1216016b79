#include "ChartTestSupport.h"

#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDynamicData.h"
#include "chart/SRGraphException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using charttest::CodeOf;

TEST(ChartDataStore, ItemsAreMadeOnWriteAndMissingOnesAnswerTheDummy) {
    SRGraph chart;
    EXPECT_TRUE(chart.IsEmpty());
    EXPECT_TRUE(chart.GetItemAnnotation(0, 0, 1).IsEmpty()); // no groups yet: no text, and no error
    chart.SetItemValue(3, 2, 7.5, FALSE);
    EXPECT_FALSE(chart.IsEmpty());
    EXPECT_EQ(chart.GetGroupCount(), 3);
    EXPECT_EQ(chart.GetGroupItemCount(2, FALSE), 4);
    EXPECT_EQ(chart.GetItemValue(3, 2), 7.5);
    EXPECT_EQ(chart.GetMaxItemCount(), 4);

    // Reading through FindItem never grows the store.
    EXPECT_EQ(chart.FindItem(9, 2), &chart.GetDummyItem());
    EXPECT_EQ(chart.FindItem(0, 8), &chart.GetDummyItem());
    EXPECT_EQ(chart.GetGroupCount(), 3);
    EXPECT_EQ(chart.GetGroupItemCount(2, FALSE), 4);

    EXPECT_EQ(CodeOf([&] { chart.GetGroup(-1, TRUE); }), SRGE_GROUP_RANGE);
    EXPECT_EQ(CodeOf([&] { chart.GetGroup(5, FALSE); }), SRGE_GROUP_RANGE);
    EXPECT_EQ(CodeOf([&] { chart.GetItemAnnotation(5, 0, 1); }), SRGE_GROUP_RANGE);
    EXPECT_EQ(CodeOf([&] { chart.GetItemAnnotation(2, 9, 1); }), SRGE_INDEX_RANGE);
}

TEST(ChartDataStore, SumsAndAveragesOverGroupsAndItems) {
    SRGraph chart;
    const double values[2][3] = {{1, 2, 3}, {10, 20, 30}};
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < 3; ++i) {
            chart.SetItemValue(i, g, values[g][i], FALSE);
        }
    }
    EXPECT_DOUBLE_EQ(chart.SumOfGroup(1), 60.0);
    EXPECT_DOUBLE_EQ(chart.AverageOfGroup(0), 2.0);
    EXPECT_DOUBLE_EQ(chart.SumOfIndex(2, 0, 1), 33.0);
    EXPECT_DOUBLE_EQ(chart.SumOfRange(0, 1, 1, 2), 55.0);
    EXPECT_DOUBLE_EQ(chart.SumOfAll(), 66.0);
    EXPECT_DOUBLE_EQ(chart.AverageOfIndexRange(0, 1, 1), 15.0);
    EXPECT_DOUBLE_EQ(chart.SumOfIndex(2, 0, 0), 33.0); // 0 to 0: every group
    EXPECT_EQ(CodeOf([&] { chart.SumOfIndex(3, 0, 1); }), SRGE_INDEX_RANGE);

    // A null item keeps its value: the sums over ranges and of everything leave it out, a group's sum keeps it.
    chart.FindItem(0, 1)->SetNull(TRUE);
    EXPECT_DOUBLE_EQ(chart.SumOfAll(), 56.0);
    EXPECT_DOUBLE_EQ(chart.SumOfRange(1, 0, 1, 2), 50.0);
    EXPECT_DOUBLE_EQ(chart.SumOfGroup(1), 60.0);
    // An average over an index range counts a null item in its length but not in its sum.
    EXPECT_DOUBLE_EQ(chart.AverageOfIndexRange(0, 1, 1), 10.0);
    // Group -1 is the current group.
    chart.SetCurrentGroup(1);
    EXPECT_DOUBLE_EQ(chart.SumOfGroup(-1), 60.0);
    // Past the end the average is 0; at the end it makes the group, empty.
    EXPECT_EQ(chart.AverageOfGroup(3), 0.0);
    EXPECT_EQ(chart.GetGroupCount(), 2);
    EXPECT_EQ(chart.AverageOfGroup(2), 0.0);
    EXPECT_EQ(chart.GetGroupCount(), 3);

    CScale range;
    chart.GetDataRange(range, FALSE);
    EXPECT_EQ(range.m_dMin, 1.0);
    EXPECT_EQ(range.m_dMax, 30.0);
    // Item 1 of group 1 has held 90 and -5; its value goes back to 20.
    for (double v : {90.0, -5.0, 20.0}) {
        chart.SetItemValue(1, 1, v, FALSE);
    }
    CScale byValue, itemRanges;
    chart.GetDataRange(byValue, FALSE);
    chart.GetDataRange(itemRanges, TRUE);
    EXPECT_EQ(byValue.m_dMax, 30.0);
    EXPECT_EQ(byValue.m_dMin, 1.0);
    EXPECT_EQ(itemRanges.m_dMax, 90.0);
    EXPECT_EQ(itemRanges.m_dMin, -5.0);

    // A dynamic group's one buffer counts as many items as it has cells.
    SRGraphDataList* dynamic = chart.GetGroup(2, TRUE);
    dynamic->SetDynamic(TRUE);
    auto* buffer = new SRGraphDynamicData;
    buffer->Allocate(6);
    dynamic->SetItem(buffer, -1);
    EXPECT_EQ(chart.GetMaxItemCount(), 6);
}

TEST(ChartDataStore, ShiftingInKeepsTheGroupLengthAndClearAllEmpties) {
    SRGraph chart;
    for (int i = 0; i < 3; ++i) {
        chart.SetItemValue(i, 0, i + 1.0, FALSE);
    }
    chart.ShiftInValue(0, 9.0, FALSE);
    EXPECT_EQ(chart.GetGroupItemCount(0, FALSE), 3);
    EXPECT_EQ(chart.GetItemValue(0, 0), 2.0);
    EXPECT_EQ(chart.GetItemValue(2, 0), 9.0);
    chart.ShiftInValue(0, 5.0, TRUE);
    EXPECT_EQ(chart.GetItemValue(0, 0), 5.0);
    EXPECT_EQ(chart.GetItemValue(2, 0), 3.0);
    chart.SetGraphAnnotation(u"title", 1);
    chart.ClearAll();
    EXPECT_EQ(chart.GetGroupCount(), 0);
    EXPECT_TRUE(chart.GetGraphAnnotation(1).IsEmpty());
    EXPECT_TRUE(chart.IsEmpty());
}

TEST(ChartDataStore, SettersTakeTheDefaultStyleAndReplaceGroupLabelsWhenAsked) {
    SRGraph chart;
    chart.GetDefaultStyle().m_crLine = RGB(1, 2, 3);
    chart.SetItemValue(0, 0, 1.0, FALSE);
    chart.SetItemValue(1, 0, 1.0, TRUE);
    EXPECT_EQ(chart.FindItem(0, 0)->GetStyle().m_crLine, 0u);
    EXPECT_EQ(chart.FindItem(1, 0)->GetStyle().m_crLine, RGB(1, 2, 3));

    chart.GetGroup(0, FALSE)->GetAnnotations().SetText(2, u"second");
    chart.SetGroupAnnotation(0, u"kept", FALSE);
    EXPECT_EQ(chart.GetGroupAnnotation(0, 2), CString(u"second"));
    chart.SetGroupAnnotation(0, u"only", TRUE);
    EXPECT_TRUE(chart.GetGroupAnnotation(0, 2).IsEmpty());
    EXPECT_EQ(chart.GetGroupAnnotation(0, 1), CString(u"only"));
}

// Items read by index follow every change of the group's list, whichever way it was made: additions at the
// tail, items put first or replaced, shifts, and the list's own removals.
TEST(ChartDataStore, ItemsByIndexFollowEveryChangeOfTheList) {
    SRGraph chart;
    SRGraphDataList* group = chart.GetGroup(0, TRUE);
    auto values = [&] {
        std::vector<double> out;
        for (int i = 0; i < group->GetItemCount(); ++i) {
            out.push_back(group->GetItem(i, FALSE)->GetValue());
        }
        return out;
    };
    for (int i = 0; i < 3; ++i) {
        chart.SetItemValue(i, 0, i + 1.0, FALSE);
    }
    EXPECT_EQ(values(), (std::vector<double>{1, 2, 3}));
    chart.SetItemValue(4, 0, 5.0, FALSE); // pads item 3
    EXPECT_EQ(values(), (std::vector<double>{1, 2, 3, 0, 5}));
    auto* first = new SRGraphData;
    first->SetValue(9.0);
    group->SetItem(first, -2);
    EXPECT_EQ(values(), (std::vector<double>{9, 1, 2, 3, 0, 5}));
    auto* replacement = new SRGraphData;
    replacement->SetValue(8.0);
    group->SetItem(replacement, 2);
    EXPECT_EQ(values(), (std::vector<double>{9, 1, 8, 3, 0, 5}));
    group->ShiftInValue(7.0, FALSE);
    EXPECT_EQ(values(), (std::vector<double>{1, 8, 3, 0, 5, 7}));
    delete static_cast<SRGraphData*>(group->RemoveHead());
    delete static_cast<SRGraphData*>(group->RemoveTail());
    EXPECT_EQ(values(), (std::vector<double>{8, 3, 0, 5}));
    group->DeleteItems();
    EXPECT_EQ(values(), std::vector<double>{});
    chart.SetItemValue(1, 0, 4.0, FALSE);
    EXPECT_EQ(values(), (std::vector<double>{0, 4}));
}

namespace {
std::string Ascii(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<char>(text[i]));
    }
    return out;
}

// The store as "title | group label: item label=value ..." with "-" for a null item.
std::string DescribeStore(SRGraph& chart) {
    std::string out = Ascii(chart.GetGraphAnnotation(1));
    for (int g = 0; g < chart.GetGroupCount(); ++g) {
        out += " | " + Ascii(chart.GetGroupAnnotation(g, 1)) + ":";
        for (int i = 0; i < chart.GetGroupItemCount(g, FALSE); ++i) {
            SRGraphData* item = chart.FindItem(i, g);
            char value[32];
            std::snprintf(value, sizeof value, "%g", item->GetValue());
            out += " " + Ascii(item->GetAnnotation(1)) + "=" + (item->IsNull() ? std::string("-") : value);
        }
    }
    return out;
}
} // namespace

TEST(ChartDataStore, ImportReadsATableIntoGroupsAndLabels) {
    struct Case {
        const char16_t* text;
        const char* store;
    };
    const Case cases[] = {
        // Numbers first: one group a row, groups labelled by index, group 0's items by letter.
        {u"1,2\r\n3,4", " | 0: A=1 B=2 | 1: =3 =4"},
        {u"1\tx\t\t3|5", " | 0: A=1 B=- C=- D=3 | 1: =5"},
        // A header row: the title, the column names; then each row's label and values.
        {u"Title\tX\tY\r\nrow\t5\t6", "Title | row: X=5 Y=6"},
        {u",X\nr0,1,,n\nr1,2", " | r0: X=1 =- =- | r1: =2"},
        // A table that starts with a row end reads nothing.
        {u"\r\n1,2", ""},
    };
    for (const Case& c : cases) {
        SRGraph chart;
        chart.SetItemValue(5, 3, 1.0, FALSE); // what the chart held before is replaced
        chart.ImportText(CString(c.text));
        EXPECT_EQ(DescribeStore(chart), c.store) << Ascii(CString(c.text));
        EXPECT_FALSE(chart.IsEmpty());
    }

    SRGraph wide;
    std::u16string row;
    for (int i = 0; i < 27; ++i) {
        row += u"1,";
    }
    wide.ImportText(CString(row));
    EXPECT_EQ(Ascii(wide.GetItemAnnotation(0, 25, 1)), "Z");
    EXPECT_EQ(Ascii(wide.GetItemAnnotation(0, 26, 1)), "BA");
}

// A style given to a range of groups and items: -1 and indices beyond the store mean its ends, items past a
// group's end are left alone, and the groups take it only when asked.
TEST(ChartDataStore, AStyleGoesToTheItemsOfARange) {
    SRGraph chart;
    const int lengths[] = {3, 1, 3};
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < lengths[g]; ++i) {
            chart.SetItemValue(i, g, 1.0, FALSE);
        }
    }
    auto kinds = [&] {
        std::string out;
        for (int g = 0; g < chart.GetGroupCount(); ++g) {
            out += std::to_string(chart.GetGroup(g, FALSE)->GetStyle().GetKind()) + ":";
            for (int i = 0; i < chart.GetGroupItemCount(g, FALSE); ++i) {
                out += std::to_string(chart.FindItem(i, g)->GetStyle().GetKind());
            }
            out += " ";
        }
        return out;
    };
    SRGraphStyle seven;
    seven.SetKind(7);
    chart.ApplyStyleRange(1, -1, 1, -1, seven, TRUE);
    SRGraphStyle five;
    five.SetKind(5);
    chart.ApplyStyleRange(-1, 9, -1, 0, five, FALSE);
    EXPECT_EQ(kinds(), "2:522 7:5 7:577 ");
}

TEST(ChartDataStore, AGroupAnnotationGoesUnderKeyOneAndTheClearFlagDropsTheOthers) {
    SRGraph chart;
    chart.SetGroupAnnotation(1, "first", FALSE); // a missing group is made
    EXPECT_EQ(chart.GetGroupCount(), 2);
    chart.GetGroup(1, FALSE)->GetAnnotations().SetText(2, "other");

    chart.SetGroupAnnotation(1, "kept", FALSE);
    EXPECT_EQ(chart.GetGroupAnnotation(1, 1), CString("kept"));
    EXPECT_EQ(chart.GetGroupAnnotation(1, 2), CString("other"));

    chart.SetGroupAnnotation(1, "alone", TRUE);
    EXPECT_EQ(chart.GetGroupAnnotation(1, 1), CString("alone"));
    EXPECT_TRUE(chart.GetGroupAnnotation(1, 2).IsEmpty());
}
