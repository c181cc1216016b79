#include "ChartTestSupport.h"

#include "chart/SRGraphLabel.h"
#include "chart/SRGraphLabelBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using charttest::Canvas;

namespace {
struct Placed {
    const char16_t* text;
    int x, y;
};

// The block's labels drawn on a fresh canvas; the pixels as a list. With a font size the labels have a look
// of their own in that size, as tags and pie labels do; without one they take the block's.
std::vector<COLORREF> DrawBlock(const std::vector<Placed>& labels, BOOL avoidOverlap, int ownFontSize = 0) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* block = new SRGraphLabelBlock;
    block->SetRect(0, 0, 200, 100);
    block->SetAvoidOverlap(avoidOverlap);
    for (const Placed& p : labels) {
        auto* label = new SRGraphLabel;
        label->SetTextForKey(1, p.text);
        label->SetAnchor(p.x, p.y);
        if (ownFontSize > 0) {
            label->SetFontSize(ownFontSize);
        }
        block->AttachLabel(label, ownFontSize > 0);
    }
    chart.AddComponent(block);
    Canvas canvas(200, 100);
    chart.DrawGraph(canvas.DC(), nullptr);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            pixels.push_back(canvas.At(x, y));
        }
    }
    return pixels;
}
} // namespace

TEST(LabelBlock, ALabelOverlappingAnEarlierOneIsHidden) {
    const std::vector<Placed> all = {{u"North", 50, 50}, {u"Nor", 55, 52}, {u"South", 150, 50}};
    const std::vector<Placed> without = {all[0], all[2]};
    const std::vector<COLORREF> blank(200 * 100, RGB(255, 255, 255));
    const std::vector<COLORREF> expected = DrawBlock(without, TRUE);
    EXPECT_NE(expected, blank);
    EXPECT_EQ(DrawBlock(all, TRUE), expected);
    EXPECT_NE(DrawBlock(all, FALSE), expected);
}

// A label of its own look is measured in its own font from the first drawing: small numbers one above the
// other, apart in their font, are both drawn (measured in the context's larger font they overlapped, and the
// second was hidden).
TEST(LabelBlock, ALabelOfItsOwnLookIsMeasuredInItsOwnFont) {
    const std::vector<Placed> stacked = {{u"4", 50, 40}, {u"5", 50, 52}};
    EXPECT_EQ(DrawBlock(stacked, TRUE, 8), DrawBlock(stacked, FALSE, 8));
    EXPECT_NE(DrawBlock({stacked[0]}, FALSE, 8), DrawBlock(stacked, FALSE, 8));
}

TEST(Label, AQuarterTurnStandsTheTextUp) {
    for (int mode : {0, 1}) {
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* label = new SRGraphLabel;
        label->SetTextForKey(1, u"Elevation");
        label->SetAnchor(100, 100);
        label->SetRotationMode(mode);
        chart.AddComponent(label);
        Canvas canvas(200, 200);
        chart.DrawGraph(canvas.DC(), nullptr);
        // The bounds of the ink.
        CRect ink(200, 200, 0, 0);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (canvas.At(x, y) != RGB(255, 255, 255)) {
                    ink.SetRect(std::min<int>(ink.left, x), std::min<int>(ink.top, y), std::max<int>(ink.right, x + 1),
                                std::max<int>(ink.bottom, y + 1));
                }
            }
        }
        ASSERT_FALSE(ink.IsRectEmpty()) << mode;
        if (mode == 0) {
            EXPECT_GT(ink.Width(), 2 * ink.Height());
        } else {
            EXPECT_GT(ink.Height(), 2 * ink.Width());
        }
    }
}

// An item's style gives its tag label a side opposite its tag position and an angle in eighths of a turn.
TEST(Label, AnItemsStyleGivesTheSideAndAngle) {
    const struct {
        int position, side;
    } cases[] = {{0, 4}, {2, 6}, {4, 0}, {6, 2}, {7, 3}};
    for (const auto& c : cases) {
        SRGraphStyle item;
        item.SetTagPosition(c.position);
        item.m_dwStyle |= 2u << 24; // a quarter turn
        SRGraphLabel label;
        label.ApplyItemStyle(item);
        EXPECT_EQ(label.GetSide(), c.side) << c.position;
        EXPECT_EQ(label.GetStyle().m_dRotation, 90.0) << c.position;
    }
}

// Setting the text of a label past the end pads the block with empty labels; -1 and -2 name the first and last.
TEST(LabelBlock, TextsByIndexPadReplaceAndNameTheEnds) {
    SRGraphLabelBlock block;
    block.SetLabelText(u"third", 2, 1);
    ASSERT_EQ(block.GetCount(), 3);
    EXPECT_TRUE(block.GetLabel(0)->GetText(1).IsEmpty());
    EXPECT_EQ(block.GetLabel(2)->GetText(1), CString(u"third"));
    block.SetLabelText(u"first", 0, 1);
    EXPECT_EQ(block.GetCount(), 3);
    EXPECT_EQ(block.GetLabel(-1)->GetText(1), CString(u"first"));
    EXPECT_EQ(block.GetLabel(-2)->GetText(1), CString(u"third"));
    EXPECT_EQ(block.GetLabel(3), nullptr);
}

// A block's angle reaches every label: near a quarter turn as that turn, otherwise as given, within a turn.
// Arranged along a line, one label stands at its end and several spread evenly from start to end.
TEST(LabelBlock, AnglesAndArrangementReachEveryLabel) {
    const struct {
        double given, angle;
        BOOL quarter;
    } angles[] = {{90.2, 90.0, TRUE}, {89.8, 90.0, TRUE}, {100.0, 100.0, FALSE}, {-30.0, 330.0, FALSE}};
    for (const auto& a : angles) {
        SRGraphLabelBlock block;
        block.SetLabelText(u"a", 1, 1);
        block.SetAllAngles(a.given);
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(block.GetLabel(i)->GetAngleDegrees(), a.angle) << a.given;
            EXPECT_EQ(block.GetLabel(i)->GetRotationModeFlag(), a.quarter) << a.given;
        }
    }

    SRGraphLabelBlock one;
    one.SetLabelText(u"only", 0, 1);
    one.ArrangeLabels(0, 0, 100, 50);
    EXPECT_EQ(one.GetLabel(0)->GetAnchorPoint().x, 100);
    EXPECT_EQ(one.GetLabel(0)->GetAnchorPoint().y, 50);
    SRGraphLabelBlock three;
    three.SetLabelText(u"c", 2, 1);
    three.ArrangeLabels(0, 0, 100, 50);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three.GetLabel(i)->GetAnchorPoint().x, 50 * i) << i;
        EXPECT_EQ(three.GetLabel(i)->GetAnchorPoint().y, 25 * i) << i;
    }
}
