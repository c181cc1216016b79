#include "ChartTestSupport.h"

#include "chart/CScale.h"
#include "chart/ChartResourceIds.h"
#include "chart/RangeRounding.h"
#include "chart/SRGAxisManager.h"
#include "chart/SRGDateScale.h"
#include "chart/SRGDecimalScale.h"
#include "chart/SRGGridLines.h"
#include "chart/SRGIndexScale.h"
#include "chart/SRGLogScale.h"
#include "chart/SRGTickMarks.h"
#include "chart/SRGraphDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using charttest::Canvas;
using charttest::CodeOf;

namespace {
CScale Range(double low, double high) {
    CScale range;
    range.Include(low);
    range.Include(high);
    return range;
}
} // namespace

TEST(RangeRounding, LinearRangesWidenAndRoundOutToReadableMultiples) {
    const struct {
        double low, high, factor, roundedLow, roundedHigh;
    } cases[] = {
        {0.0, 97.0, 1.1, 0.0, 105.0},      // the lower end stays at 0 inside the margin
        {3.0, 97.0, 1.0, 0.0, 100.0},      // steps of 10 times the factors: 0 and 100 are nearest
        {1234.0, 5678.0, 1.0, 1000.0, 6000.0}, // 3000 and 2000 tie at 6000; the later factor wins
        {-11.3, -1.2, 1.0, -12.0, -1.0},   // negative ranges round away from the data too
        {5.0, 5.0, 1.1, 5.0, 5.0},         // no span: left as it is
        {0.0, 100.05, 1.0, 0.0, 100.05},   // a multiple within 0.1 % of the span inside: the end stays
    };
    for (const auto& c : cases) {
        CScale range = Range(c.low, c.high);
        SRGRoundLinearRange(range, c.factor);
        EXPECT_NEAR(range.m_dMin, c.roundedLow, 1e-12) << c.low << ".." << c.high;
        EXPECT_NEAR(range.m_dMax, c.roundedHigh, 1e-12) << c.low << ".." << c.high;
    }
}

TEST(RangeRounding, LogRangesGoToDecadesWhenForcedAndOneDigitOtherwise) {
    const struct {
        double low, high;
        bool force;
        double roundedLow, roundedHigh;
    } cases[] = {
        {3.0, 97.0, true, 1.0, 100.0},     {3.0, 97.0, false, 3.0, 100.0},
        {0.0, 50.0, false, 0.0001, 100.0}, // 0 becomes 0.0001; over five decades force whole ones
        {2.0, 2.5, true, 2.0, 3.0},        // within a decade a forced rounding is not kept
        {1.0, 1e7, false, 1.0, 1e7},       // more than five decades force it
        {3.0, 800.0, true, 1.0, 1000.0},   {20.0, 30.0, true, 20.0, 30.0}, // one decade: not kept forced
        {0.0, 0.0, true, 0.0001, 0.001},   // no data: the decade above the least value shown
        {-5.0, -1.0, false, 0.0001, 0.001}, // nothing above 0 either
    };
    for (const auto& c : cases) {
        CScale range = Range(c.low, c.high);
        SRGRoundLogRange(range, c.force);
        EXPECT_NEAR(range.m_dMin, c.roundedLow, c.roundedLow * 1e-9) << c.low << ".." << c.high;
        EXPECT_NEAR(range.m_dMax, c.roundedHigh, c.roundedHigh * 1e-9) << c.low << ".." << c.high;
    }
}

TEST(RangeRounding, DateRangesRoundTheirStartByTheSpan) {
    const double start = 45000.0 + (7 * 3600 + 12 * 60 + 33) / 86400.0; // 07:12:33
    const struct {
        double span, roundedStart;
    } cases[] = {
        {4.0 / 86400, start},                                  // up to five seconds: untouched
        {30.0 / 86400, start},                                 // up to a minute: seconds kept
        {2.0 / 24, 45000.0 + (7 * 3600 + 12 * 60) / 86400.0}, // up to five hours: whole minutes
        {2.0, 45000.0 + 7.0 / 24},                             // up to five days: whole hours
        {30.0, 45000.0},                                       // longer: whole days
    };
    for (const auto& c : cases) {
        CScale range = Range(start, start + c.span);
        SRGRoundDateRange(range, 1.0);
        EXPECT_NEAR(range.m_dMin, c.roundedStart, 1e-7) << c.span;
        EXPECT_EQ(range.m_dMax, start + c.span) << c.span;
    }
}

TEST(DecimalScale, LabelsTheLineFromItsMinimumToItsMaximum) {
    SRGraph chart;
    Canvas canvas(200, 300);
    auto* scale = new SRGDecimalScale;
    chart.AddComponent(scale);
    scale->BeginDraw(canvas.DC(), nullptr);
    scale->SetStartPoint(50, 250);
    scale->SetEndPoint(50, 50);
    scale->SetMinimum(0.0);
    scale->SetMaximum(100.0);
    scale->SetStep(25.0);
    scale->SetFormat(u"%g");
    scale->BuildLabels();
    ASSERT_EQ(scale->GetCount(), 5);
    const char16_t* texts[] = {u"0", u"25", u"50", u"75", u"100"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(scale->GetLabel(i)->GetText(1), CString(texts[i])) << i;
    }
    // Descending, the maximum sits at the start point and the labels run down to the minimum at the end.
    scale->SetDescending();
    scale->BuildLabels();
    ASSERT_EQ(scale->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(scale->GetLabel(i)->GetText(1), CString(texts[4 - i])) << i;
        EXPECT_NEAR(scale->GetLabel(i)->GetAnchorY() - scale->GetLabel(0)->GetAnchorY(), -50.0 * i, 1e-9) << i;
    }
    scale->SetAscending();
    // A step too small for the line still stops at the label limit.
    scale->SetStep(1e-9);
    scale->BuildLabels();
    EXPECT_LE(scale->GetCount(), kSRGMaxScaleLabels);
    scale->EndDraw();
}

namespace {
// A scale up a line from low to high (200 pixels, from 250 up to 50, unless longer), with a step of its own,
// its labels built.
SRGDecimalScale* BuildUpScale(SRGraph& chart, Canvas& canvas, double low, double high, int length = 200) {
    auto* scale = new SRGDecimalScale;
    chart.AddComponent(scale);
    scale->BeginDraw(canvas.DC(), nullptr);
    scale->SetStartPoint(50, 50 + length);
    scale->SetEndPoint(50, 50);
    scale->SetMinimum(low);
    scale->SetMaximum(high);
    scale->SetStep(0);
    scale->BuildLabels();
    return scale;
}
} // namespace

// Values that differ in their seventh digit or later (a timing offset on a million, a drift of picoseconds)
// were labelled with six digits: "1e6 1e6 1e6" up the scale. The labels show the digits the step needs, so
// that each reads as its own value, in order; the usual six where they do.
TEST(DecimalScale, LabelsOfAFineStepOnLargeValuesReadApart) {
    const struct {
        double low, high;
        const char16_t* sample; // a label the scale shows
    } cases[] = {
        {1e6, 1e6 + 2, u"1000001"},
        {1.0, 1.0 + 4e-12, u"1.000000000001"},
        {-5.0000004, -5.0, u"-5.0000002"},
        {100.0, 100.00002, u"100.00001"},
        {0.0, 10.0, u"4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.sample));
        SRGraph chart;
        Canvas canvas(100, 300);
        SRGDecimalScale* scale = BuildUpScale(chart, canvas, c.low, c.high);
        ASSERT_GE(scale->GetCount(), 3);
        bool sampled = false;
        for (int i = 0; i < scale->GetCount(); ++i) {
            const CString text = scale->GetLabel(i)->GetText(1);
            sampled = sampled || text == c.sample;
            if (i > 0) {
                const std::string before = Utf16ToUtf8(scale->GetLabel(i - 1)->GetText(1).str());
                EXPECT_GT(std::stod(Utf16ToUtf8(text.str())), std::stod(before)) << Utf16ToUtf8(text.str());
            }
        }
        EXPECT_TRUE(sampled);
        scale->EndDraw();
    }
}

// A scale that chooses its own step names the minimum, then every step up from it, each label at its value:
// the step is the first round one (1, 2 or 5 times a power of ten) no shorter than 1.2 text heights, however
// long the line.
TEST(DecimalScale, AStepOfItsOwnRunsFromTheMinimumByARoundStep) {
    const struct {
        double low, high;
        int length;
    } cases[] = {{-3.5, 2.5, 200}, {-0.35, 0.45, 200}, {0.3, 2.9, 200}, {0.0, 7.0, 1000}, {-7.5e200, 5.5e200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
        SRGraph chart;
        Canvas canvas(100, c.length + 100);
        SRGDecimalScale* scale = BuildUpScale(chart, canvas, c.low, c.high, c.length);
        ASSERT_GE(scale->GetCount(), 3);
        auto value = [&](int i) { return std::stod(Utf16ToUtf8(scale->GetLabel(i)->GetText(1).str())); };
        auto height = [&](int i) { return static_cast<double>(scale->GetLabel(i)->GetAnchorPoint().y); };
        const double step = value(1) - value(0);
        const double span = c.high - c.low;
        const double pixels = c.length / span;
        EXPECT_NEAR(value(0), c.low, span * 1e-9) << "the minimum named first";
        const double h = canvas.DC()->GetTextExtent(scale->GetLabel(0)->GetText(1)).cy;
        const double least = h * span * 1.2 / c.length;
        EXPECT_GE(step, least * (1 - 1e-9));
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6)
            << step;
        EXPECT_LT(step / 2.5, least) << "a finer round step would do";
        for (int i = 0; i < scale->GetCount(); ++i) {
            EXPECT_NEAR(value(i), c.low + i * step, step * 1e-3) << i;
            EXPECT_NEAR(height(i) - height(0), -(value(i) - value(0)) * pixels, 1.0) << value(i);
        }
        scale->EndDraw();
    }
}

// A scale of dates left to choose its format names times within a day and days over longer spans, whatever
// the step.
TEST(DateScale, ItsFormatFollowsTheSpan) {
    const struct {
        double span;
        int colons; // none for seconds alone or days
    } cases[] = {{0.0005, 0}, {0.02, 1}, {0.5, 2}, {1.5, 0}, {40.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.span) + " days");
        SRGraph chart;
        Canvas canvas(100, 300);
        auto* scale = new SRGDateScale;
        chart.AddComponent(scale);
        scale->BeginDraw(canvas.DC(), nullptr);
        scale->SetStartPoint(50, 250);
        scale->SetEndPoint(50, 50);
        scale->SetMinimum(46000.0);
        scale->SetMaximum(46000.0 + c.span);
        scale->SetStep(0);
        scale->BuildLabels();
        ASSERT_GE(scale->GetCount(), 3);
        TEXTMETRICW metrics{};
        canvas.DC()->GetTextMetricsW(&metrics);
        for (int i = 0; i < scale->GetCount(); ++i) {
            const std::u16string text = scale->GetLabel(i)->GetText(1).str();
            EXPECT_EQ(std::count(text.begin(), text.end(), u':'), c.colons) << Utf16ToUtf8(text);
            // Labels stand a text's height and a fifth apart, but the last, at the maximum, may be nearer.
            if (i > 0 && i + 1 < scale->GetCount()) {
                EXPECT_GE(scale->GetLabel(i - 1)->GetAnchorY() - scale->GetLabel(i)->GetAnchorY(),
                          metrics.tmHeight * 6 / 5)
                    << Utf16ToUtf8(text);
            }
        }
        scale->EndDraw();
    }
}

// A chosen step labels the line as far as it reaches; left to the scale, labels stand a text's height apart,
// and a line too short for two such labels names its start only instead of printing the next over it.
TEST(DecimalScale, AnUpLineTooShortForTwoLabelsNamesItsStart) {
    const struct {
        int length;
        double step;
        int labels;
    } cases[] = {{200, 0.0, 8}, {40, 0.0, 2}, {23, 0.0, 1}, {14, 0.0, 1}, {4, 0.0, 1}, {14, 7.0, 2}};
    for (const auto& c : cases) {
        SRGraph chart;
        Canvas canvas(100, 300);
        auto* scale = new SRGDecimalScale;
        chart.AddComponent(scale);
        scale->BeginDraw(canvas.DC(), nullptr);
        scale->SetStartPoint(50, 250);
        scale->SetEndPoint(50, 250 - c.length);
        scale->SetMinimum(0.0);
        scale->SetMaximum(7.0);
        scale->SetStep(c.step);
        scale->BuildLabels();
        EXPECT_EQ(scale->GetCount(), c.labels) << c.length << " pixels, step " << c.step;
        EXPECT_EQ(scale->GetLabel(0)->GetText(1), CString(u"0")) << c.length;
        if (c.labels > 1 && scale->GetCount() > 1) {
            const int apart =
                std::abs(scale->GetLabel(1)->GetAnchorPoint().y - scale->GetLabel(0)->GetAnchorPoint().y);
            EXPECT_GE(apart, c.step > 0.0 ? 0 : canvas.DC()->GetTextExtent(CString(u"7")).cy) << c.length;
        }
        scale->EndDraw();
    }
}

TEST(DecimalScale, ExponentsAreTidiedAndAStepsResidueAtZeroReadsZero) {
    SRGDecimalScale scale;
    const struct {
        const char16_t *in, *out;
    } cases[] = {{u"1.5e+003", u"1.5e3"}, {u"2E-005", u"2E-5"}, {u"4e+010", u"4e10"}, {u"1e+100", u"1e+100"},
                 {u"12", u"12"}};
    for (const auto& c : cases) {
        EXPECT_EQ(scale.TidyExponent(c.in), CString(c.out));
    }

    SRGraph chart;
    Canvas canvas(100, 300);
    auto* summed = new SRGDecimalScale;
    chart.AddComponent(summed);
    summed->BeginDraw(canvas.DC(), nullptr);
    summed->SetStartPoint(50, 250);
    summed->SetEndPoint(50, 50);
    summed->SetMinimum(-0.3);
    summed->SetMaximum(0.4);
    summed->SetStep(0.1);
    summed->BuildLabels();
    ASSERT_GE(summed->GetCount(), 4);
    EXPECT_EQ(summed->GetLabel(3)->GetText(1), CString(u"0"));
    summed->EndDraw();

    // The labels' exponents are tidied too.
    auto* large = new SRGDecimalScale;
    chart.AddComponent(large);
    large->BeginDraw(canvas.DC(), nullptr);
    large->SetStartPoint(50, 250);
    large->SetEndPoint(50, 50);
    large->SetMinimum(0.0);
    large->SetMaximum(3e6);
    large->SetStep(1e6);
    large->BuildLabels();
    ASSERT_EQ(large->GetCount(), 4);
    EXPECT_EQ(large->GetLabel(1)->GetText(1), CString(u"1e6"));
    large->EndDraw();

    // Under a ten-thousandth of the step from zero reads 0; twice that is a value of its own.
    for (const auto& [offset, text] : {std::pair{0.00005, u"0"}, std::pair{0.0002, u"0.0002"}}) {
        auto* nearZero = new SRGDecimalScale;
        chart.AddComponent(nearZero);
        nearZero->BeginDraw(canvas.DC(), nullptr);
        nearZero->SetStartPoint(50, 250);
        nearZero->SetEndPoint(50, 50);
        nearZero->SetMinimum(offset - 1.0);
        nearZero->SetMaximum(offset + 1.0);
        nearZero->SetStep(1.0);
        nearZero->BuildLabels();
        ASSERT_EQ(nearZero->GetCount(), 3);
        EXPECT_EQ(nearZero->GetLabel(1)->GetText(1), CString(text));
        nearZero->EndDraw();
    }
}

namespace {
// A scale of its kind up a 300-pixel line from low to high, its labels built.
template <class Scale>
Scale* BuildScale(SRGraph& chart, Canvas& canvas, double low, double high, double step = 0.0) {
    auto* scale = new Scale;
    chart.AddComponent(scale);
    scale->BeginDraw(canvas.DC(), nullptr);
    scale->SetStartPoint(50, 350);
    scale->SetEndPoint(50, 50);
    scale->SetMinimum(low);
    scale->SetMaximum(high);
    scale->SetStep(step);
    scale->BuildLabels();
    scale->EndDraw();
    return scale;
}
} // namespace

namespace {
// Builds the labels of a scale already in its chart along the line from `from` to `to`.
void BuildAlong(SRGDecimalScale* scale, Canvas& canvas, POINT from, POINT to) {
    scale->BeginDraw(canvas.DC(), nullptr);
    scale->SetStartPoint(from.x, from.y);
    scale->SetEndPoint(to.x, to.y);
    scale->BuildLabels();
    scale->EndDraw();
}
} // namespace

// Over more than a decade only the decades are named, within one every tick; the minimum and maximum are named
// at the line's ends unless the minimum lies near the decade above it.
TEST(LogScale, NamesTheDecadesAndRefusesRangesNotAboveZero) {
    const struct {
        double low, high;
        const char16_t* named;
        int unnamed;
    } cases[] = {
        {1.0, 1000.0, u"1 10 100 1000 ", 24}, // 2 to 9 in each of the three decades
        {1.0, 10.0, u"1 2 3 4 5 6 7 8 9 10 ", 0},
        {8.0, 200.0, u"10 100 200 ", 10},     // 8 and 9, then 20 to 90: 8 is too near 10 to be named
        // Under 16 steps the step stays at a decade's unit past 10; under 3 units it is a tenth of one.
        {2.0, 12.0, u"2 3 4 5 6 7 8 9 10 11 12 ", 0},
        {1.5, 3.0, u"1.5 1.6 1.7 1.8 1.9 2 2.1 2.2 2.3 2.4 2.5 2.6 2.7 2.8 2.9 3 ", 0},
        // A tenth of the decade as the step and a minimum past its tenth unit: no tick of the decade below.
        {20.0, 40.0, u"20 30 40 ", 0},
        {0.2, 0.45, u"0.2 0.3 0.45 ", 0},
    };
    SRGraph chart;
    Canvas canvas(100, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.named));
        auto* scale = BuildScale<SRGLogScale>(chart, canvas, c.low, c.high);
        std::u16string named;
        int unnamed = 0;
        for (int i = 0; i < scale->GetCount(); ++i) {
            const CString text = scale->GetLabel(i)->GetText(1);
            unnamed += text.IsEmpty();
            if (!text.IsEmpty()) {
                named += text.str() + u" ";
            }
        }
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(unnamed, c.unnamed);
        for (int i = 0; i < scale->GetCount(); ++i) {
            const int y = scale->GetLabel(i)->GetAnchorPoint().y - scale->GetLabelOffset().y;
            EXPECT_TRUE(y >= 50 && y <= 350) << "a label off the line at " << y;
        }
        EXPECT_EQ(scale->GetLabel(scale->GetCount() - 1)->GetAnchorPoint().y, 50 + scale->GetLabelOffset().y);
    }

    auto* bad = new SRGLogScale;
    chart.AddComponent(bad);
    bad->BeginDraw(canvas.DC(), nullptr);
    bad->SetStartPoint(50, 350);
    bad->SetEndPoint(50, 50);
    bad->SetMinimum(0.0);
    bad->SetMaximum(100.0);
    EXPECT_EQ(CodeOf([&] { bad->BuildLabels(); }), SRGE_NOT_LOGARITHMIC);
    bad->EndDraw();
}

TEST(IndexScale, StepsAreCoarsenedToRoundCountsAndEdgeLabelsNameTheOneItemTwice) {
    const struct {
        int count, fit, step;
    } cases[] = {{1000, 30, 40}, {10, 2, 5}, {60, 10, 10}, {150, 1, 200}, {600, 1, 1000}, {5, 10, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SRGIndexScale::ChooseStep(c.count, c.fit, 0.0), c.step) << c.count << "/" << c.fit;
    }
    EXPECT_EQ(SRGIndexScale::ChooseStep(1000, 30, 7.9), 7);

    SRGraph chart;
    chart.SetItemValue(0, 0, 1.0, FALSE);
    chart.FindItem(0, 0)->SetAnnotationForKey(1, u"only");
    Canvas canvas(100, 400);
    auto* scale = new SRGIndexScale;
    chart.AddComponent(scale);
    scale->SetEdgeLabels(TRUE);
    BuildAlong(scale, canvas, {50, 350}, {250, 350});
    ASSERT_EQ(scale->GetCount(), 2);
    EXPECT_EQ(scale->GetLabel(0)->GetText(1), CString(u"only"));
    EXPECT_EQ(scale->GetLabel(1)->GetText(1), CString(u"only"));
    EXPECT_EQ(scale->GetLabel(1)->GetAnchorPoint().x - scale->GetLabel(0)->GetAnchorPoint().x, 200);
}

TEST(DateScale, StepsComeFromItsTableAndLongStepsFollowTheCalendar) {
    const struct {
        double span;
        int fit;
        double step;
    } cases[] = {{3.0, 8, 1.0}, {1e-6, 8, 2.314814814814e-05}, {20000.0, 8, 3650.0}, {3.0, 0, 3650.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SRGDateScale::ChooseStep(c.span, c.fit, 0.0), c.step) << c.span << "/" << c.fit;
    }
    EXPECT_EQ(SRGDateScale::ChooseStep(3.0, 8, 0.1), 1.0); // 0.1 counts as no step
    EXPECT_EQ(SRGDateScale::ChooseStep(3.0, 8, 0.5), 0.5);

    // Two years by months, quarters, half years, years and two years: midnight of the first day, then by
    // the step's months, and the maximum.
    const struct {
        double step;
        int labels;
    } calendar[] = {{30.0, 25}, {90.0, 9}, {180.0, 5}, {365.0, 3}, {730.0, 2}};
    for (const auto& c : calendar) {
        SRGraph chart;
        Canvas canvas(100, 400);
        COleDateTime start(2020, 1, 15, 12, 0, 0);
        auto* scale = BuildScale<SRGDateScale>(chart, canvas, start.m_dt, start.m_dt + 730.0, c.step);
        EXPECT_EQ(scale->GetCount(), c.labels) << c.step;
    }
}

TEST(AxisManager, SlotsStartEmptyAndRemovingKeepsOrDeletes) {
    SRGAxisManager manager;
    EXPECT_EQ(manager.GetScale(), nullptr);
    EXPECT_EQ(manager.GetTickMarks(), nullptr);
    EXPECT_EQ(manager.GetGridLines(), nullptr);
    EXPECT_EQ(manager.GetDisplay(), nullptr);
    EXPECT_EQ(manager.GetTitle(), nullptr);
    EXPECT_EQ(manager.GetRequiredWidth(), 0);
    EXPECT_EQ(manager.GetRequiredHeight(), 0);

    auto* scale = new SRGDecimalScale;
    manager.SetScale(scale);
    manager.SetTickMarks(new SRGTickMarks);
    EXPECT_EQ(manager.GetScale(), scale);
    // A scope reaches every child, the placeholders too.
    manager.SetScope(1, 2, 3, 4);
    for (POSITION pos = manager.GetChildList().GetHeadPosition(); pos;) {
        int firstItem = 0, lastItem = 0, firstGroup = 0, lastGroup = 0;
        static_cast<SRGraphComponent*>(manager.GetChildList().GetNext(pos))
            ->GetScope(firstItem, lastItem, firstGroup, lastGroup);
        EXPECT_EQ((std::vector<int>{firstItem, lastItem, firstGroup, lastGroup}), (std::vector<int>{1, 2, 3, 4}));
    }
    SRGraphComponent* removed = manager.RemoveScale(FALSE);
    EXPECT_EQ(removed, scale);
    EXPECT_EQ(manager.GetScale(), nullptr);
    delete removed;
    EXPECT_EQ(manager.RemoveTickMarks(TRUE), nullptr);
    EXPECT_EQ(manager.GetTickMarks(), nullptr);
}

// A display in an axis draws inside the plot that the compound gives it: no frame, no scales of its own, no
// vertical grid lines, and its rectangle taken as given.
TEST(AxisManager, ADisplayGivesUpItsFrameScalesAndRectangle) {
    SRGAxisManager manager;
    auto* display = new SRGraphDisplay;
    SRGraphStyle& style = display->GetStyle();
    style.SetBorderType(1);
    style.SetShadowType(1);
    style.SetFrameFillKind(1);
    style.SetTagNibble(1);
    manager.SetDisplay(display);
    ASSERT_EQ(manager.GetDisplay(), display);
    EXPECT_EQ(style.GetBorderType(), 0);
    EXPECT_EQ(style.GetShadowType(), 0);
    EXPECT_EQ(style.GetFrameFillKind(), 0);
    EXPECT_EQ(style.GetTagNibble(), 0);
    for (DWORD option : {DWORD{0x8}, DWORD{SRGO_VALUE_LABELS_PUSH}, DWORD{SRGO_EXPLICIT_RECT}, DWORD{SRGO_NO_X_GRID}}) {
        EXPECT_TRUE(style.HasOption(option)) << option;
    }
}

// The label side reaches the scale and the ticks; the labels stand a quarter more than a tick's length off the
// line.
TEST(AxisManager, TheLabelSideAndOffsetFollowTheTicks) {
    SRGraph chart;
    auto* manager = new SRGAxisManager;
    auto* scale = new SRGDecimalScale;
    auto* ticks = new SRGTickMarks;
    manager->SetScale(scale);
    manager->SetTickMarks(ticks);
    chart.AddComponent(manager);
    manager->SetLabelSide(1);
    EXPECT_EQ(scale->GetLabelSide(), 1);
    EXPECT_EQ(ticks->GetTickSide(), 1);

    ticks->SetMajorTickLength(8);
    Canvas canvas(200, 200);
    manager->BeginDraw(canvas.DC(), nullptr);
    manager->SetStartPoint(20, 180);
    manager->SetEndPoint(20, 20);
    auto* lines = new SRGGridLines;
    manager->SetGridLines(lines);
    manager->SetMinimum(0.0);
    manager->SetMaximum(100.0);
    manager->SetDrawnMark(0); // a measuring pass: the scale lays its labels out without painting them
    manager->DrawComponent(canvas.DC(), nullptr);
    EXPECT_EQ(scale->GetDepthX(), 10.0);
    // The ticks and the grid lines stand at the scale's points; the axis needs its labels' room and a tick's.
    ASSERT_NE(scale->GetPositionList(), nullptr);
    EXPECT_EQ(ticks->GetTickPositions(), scale->GetPositionList());
    EXPECT_EQ(lines->GetLinePositions(), scale->GetPositionList());
    EXPECT_GT(scale->GetBlockRect().Width(), 0);
    EXPECT_EQ(manager->GetRequiredWidth(), scale->GetBlockRect().Width() + 8);
    EXPECT_EQ(manager->GetRequiredHeight(), scale->GetBlockRect().Height() + 8);
    manager->EndDraw();
}

// A new scale runs up from its minimum, with the block's angle unset (-500); the decimal and index scales
// let labels overlap, the log and date scales avoid it. The archive keeps the line, the range, the step, the
// side and the format, and the index scale's edge flag.
TEST(Scales, NewScalesAndTheirArchive) {
    const struct {
        SRGDecimalScale* scale;
        UINT type;
        BOOL avoidOverlap;
    } kinds[] = {{new SRGDecimalScale, IDS_SRG_TYPE_DECIMAL_SCALE, FALSE},
                 {new SRGLogScale, IDS_SRG_TYPE_DECIMAL_SCALE, TRUE},
                 {new SRGDateScale, IDS_SRG_TYPE_DATE_SCALE, TRUE},
                 {new SRGIndexScale, IDS_SRG_TYPE_INDEX_SCALE, FALSE},
                 {new SRGGroupScale, IDS_SRG_TYPE_GROUP_SCALE, FALSE}};
    SRGraph chart;
    for (const auto& k : kinds) {
        EXPECT_TRUE(k.scale->IsAscending()) << k.type;
        EXPECT_EQ(k.scale->GetStyle().m_dRotation, -500.0) << k.type;
        EXPECT_EQ(k.scale->GetAvoidOverlap(), k.avoidOverlap) << k.type;
        EXPECT_EQ(k.scale->GetComponentType(), k.type);
        chart.AddComponent(k.scale);
    }
    SRGDecimalScale* decimal = kinds[0].scale;
    decimal->SetDescending();
    decimal->SetStartPoint(1, 2);
    decimal->SetEndPoint(3, 4);
    decimal->SetMinimum(-5.0);
    decimal->SetMaximum(6.5);
    decimal->SetStep(0.5);
    decimal->SetLabelSide(1);
    decimal->SetFormat(u"%.2f");
    static_cast<SRGIndexScale*>(kinds[3].scale)->SetEdgeLabels(TRUE);

    SRGraph loaded;
    charttest::CopyThroughArchive(chart, loaded);
    auto* copy = dynamic_cast<SRGDecimalScale*>(loaded.FindComponent(0, IDS_SRG_TYPE_DECIMAL_SCALE));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsAscending());
    EXPECT_EQ(copy->GetStartPoint().x, 1);
    EXPECT_EQ(copy->GetStartPoint().y, 2);
    EXPECT_EQ(copy->GetEndPoint().x, 3);
    EXPECT_EQ(copy->GetEndPoint().y, 4);
    EXPECT_EQ(copy->GetMinimum(), -5.0);
    EXPECT_EQ(copy->GetMaximum(), 6.5);
    EXPECT_EQ(copy->GetStep(), 0.5);
    EXPECT_EQ(copy->GetLabelSide(), 1);
    EXPECT_EQ(copy->GetFormat(), CString(u"%.2f"));
    auto* index = dynamic_cast<SRGIndexScale*>(loaded.FindComponent(0, IDS_SRG_TYPE_INDEX_SCALE));
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->GetEdgeLabels());
}

// The labels turn to the line and stand on the side the label side names (their anchor side the other way);
// with the block's own-angle bit the block's angle and anchor side hold instead. Outside the chart's drawing
// a scale builds no labels.
TEST(DecimalScale, LabelsTurnToTheLineOnTheirSide) {
    SRGraph chart;
    Canvas canvas(300, 100);
    auto* scale = new SRGDecimalScale;
    chart.AddComponent(scale);
    scale->SetStartPoint(50, 50);
    scale->SetEndPoint(250, 50);
    scale->SetMinimum(0.0);
    scale->SetMaximum(10.0);
    scale->SetStep(5.0);
    scale->BeginDraw(canvas.DC(), nullptr);
    scale->EndDraw();
    scale->BuildLabels();
    EXPECT_EQ(scale->GetCount(), 0);
    scale->BeginDraw(canvas.DC(), nullptr);
    const struct {
        int side;
        bool own;
        int anchorSide;
    } cases[] = {{0, false, SRGL_LEFT}, {1, false, SRGL_RIGHT}, {0, true, SRGL_BELOW}};
    for (const auto& c : cases) {
        scale->SetLabelSide(c.side);
        scale->GetStyle().m_dwOptions = c.own ? 0x80000000 : 0;
        scale->GetStyle().m_dRotation = 30.0;
        scale->SetSide(SRGL_BELOW);
        scale->BuildLabels();
        ASSERT_EQ(scale->GetCount(), 3) << c.side;
        EXPECT_EQ(scale->GetLabel(1)->GetSide(), c.anchorSide) << c.side << c.own;
        // A level line's labels stand upright (a quarter turn from the line, on the way round from 0).
        EXPECT_NEAR(scale->GetLabel(1)->GetAngleDegrees(), c.own ? 30.0 : 90.0, 1e-4) << c.side << c.own;
    }
    scale->EndDraw();

    // The labels stand off the line by the third depth (rounded as rotated vectors are: -5.5 is -5), below
    // a level line or, with the label side set, above it; left of an upright line or right of it. Crowded,
    // they give way along the line's normal to their side. The tick points stay on the line.
    const struct {
        POINT start, end;
        int side;
        POINT anchor; // of the first label
        double moveX;
    } offsets[] = {{{50, 50}, {250, 50}, 0, {50, 56}, 0.0},
                   {{50, 50}, {250, 50}, 1, {50, 45}, 0.0},
                   {{50, 90}, {50, 10}, 0, {45, 90}, -1.0},
                   {{50, 90}, {50, 10}, 1, {56, 90}, 1.0}};
    for (const auto& o : offsets) {
        SRGraph other;
        auto* off = new SRGDecimalScale;
        other.AddComponent(off);
        off->SetStartPoint(o.start.x, o.start.y);
        off->SetEndPoint(o.end.x, o.end.y);
        off->SetMinimum(0.0);
        off->SetMaximum(10.0);
        off->SetStep(5.0);
        off->SetLabelSide(o.side);
        off->SetDepths(5.0, 10.0, 6.0);
        CPtrList positions;
        off->SetPositionList(&positions);
        off->SetKeepPositions(TRUE);
        off->BeginDraw(canvas.DC(), nullptr);
        off->BuildLabels();
        off->EndDraw();
        ASSERT_EQ(off->GetCount(), 3) << o.side;
        EXPECT_EQ(off->GetLabel(0)->GetAnchorPoint().x, o.anchor.x) << o.side;
        EXPECT_EQ(off->GetLabel(0)->GetAnchorPoint().y, o.anchor.y) << o.side;
        EXPECT_NEAR(off->GetLabel(0)->GetMoveFactorX(), o.moveX, 1e-6) << o.side;
        ASSERT_FALSE(positions.IsEmpty());
        const auto* tick = static_cast<const POINT*>(positions.GetHead());
        EXPECT_EQ(tick->x, o.start.x) << o.side;
        EXPECT_EQ(tick->y, o.start.y) << o.side;
        SRGFreePositions(positions);
    }
}

// A plain step that lands on the maximum labels it once; a calendar step starts at midnight of the first
// day and keeps its day of the month, or the month's last day where the month is shorter.
TEST(DateScale, TheFarEndIsLabelledOnceAndMonthsKeepTheirDay) {
    const struct {
        COleDateTime start;
        double span, step;
        bool descending;
        const char16_t* texts;
    } cases[] = {
        {COleDateTime(2024, 3, 1, 0, 0, 0), 3.0, 1.0, false, u"03-01 00 03-02 00 03-03 00 03-04 00 "},
        {COleDateTime(2020, 1, 15, 12, 0, 0), 200.0, 90.0, false, u"01-15 00 04-15 00 07-15 00 08-02 12 "},
        {COleDateTime(2021, 1, 31, 0, 0, 0), 100.0, 30.0, false, u"01-31 00 02-28 00 03-31 00 04-30 00 05-11 00 "},
        {COleDateTime(2021, 1, 31, 0, 0, 0), 100.0, 30.0, true, u"05-11 00 04-11 00 03-11 00 02-11 00 01-31 00 "},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        Canvas canvas(100, 400);
        auto* scale = new SRGDateScale;
        chart.AddComponent(scale);
        scale->BeginDraw(canvas.DC(), nullptr);
        scale->SetStartPoint(50, 350);
        scale->SetEndPoint(50, 50);
        scale->SetMinimum(c.start.m_dt);
        scale->SetMaximum(c.start.m_dt + c.span);
        scale->SetStep(c.step);
        scale->SetFormat(u"%m-%d %H");
        if (c.descending) {
            scale->SetDescending();
        }
        scale->BuildLabels();
        scale->EndDraw();
        std::u16string texts;
        for (int i = 0; i < scale->GetCount(); ++i) {
            texts += scale->GetLabel(i)->GetText(1).str() + u" ";
        }
        EXPECT_EQ(texts, c.texts);
    }
}

// An index scale names its scope's items by their annotations in the scope's first group, each centred in
// its slot; a group scale names the groups.
TEST(IndexScale, ItemsAreNamedFromTheScopesFirstGroupAndGroupsByTheirOwnNames) {
    SRGraph chart;
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < 4; ++i) {
            chart.SetItemValue(i, g, 1.0, FALSE);
            chart.SetItemAnnotation(i, g, CString(g ? u"b" : u"a") + CString(std::u16string(1, u'0' + i)));
        }
        chart.SetGroupAnnotation(g, g ? u"second" : u"first", FALSE);
    }
    Canvas canvas(500, 100);
    auto* items = new SRGIndexScale;
    chart.AddComponent(items);
    items->SetScope(1, 3, 1, 1);
    BuildAlong(items, canvas, {50, 50}, {350, 50});
    ASSERT_EQ(items->GetCount(), 3);
    const int offset = items->GetLabelOffset().x;
    const char16_t* names[] = {u"b1", u"b2", u"b3"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(items->GetLabel(k)->GetText(1), CString(names[k]));
        EXPECT_EQ(items->GetLabel(k)->GetAnchorPoint().x, 100 + 100 * k + offset) << k;
    }

    auto* groups = new SRGGroupScale;
    chart.AddComponent(groups);
    BuildAlong(groups, canvas, {50, 50}, {350, 50});
    ASSERT_EQ(groups->GetCount(), 2);
    EXPECT_EQ(groups->GetLabel(0)->GetText(1), CString(u"first"));
    EXPECT_EQ(groups->GetLabel(1)->GetText(1), CString(u"second"));
}

// A group scale counts the labels that fit along its whole line, not the line less half a slot at each end
// as the index scale does: 20 groups on ten and a half text bands take every second group.
TEST(IndexScale, AGroupScaleFitsItsLabelsToTheWholeLine) {
    SRGraph chart;
    for (int g = 0; g < 20; ++g) {
        chart.SetItemValue(0, g, 1.0, FALSE);
    }
    Canvas canvas(2000, 100);
    auto* groups = new SRGGroupScale;
    chart.AddComponent(groups);
    groups->BeginDraw(canvas.DC(), nullptr);
    groups->SetStartPoint(0, 50);
    groups->SetEndPoint(1000, 50);
    groups->BuildLabels();
    LOGFONTW font{};
    ASSERT_NE(groups->GetTitleFont(), nullptr);
    groups->GetTitleFont()->GetLogFont(&font);
    const int band = std::abs(font.lfHeight * 6 / 5);
    ASSERT_GT(band, 0);
    groups->SetEndPoint(band * 21 / 2, 50);
    groups->BuildLabels();
    groups->EndDraw();
    EXPECT_EQ(groups->GetCount(), 10);
}
