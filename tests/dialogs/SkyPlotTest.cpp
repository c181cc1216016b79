// The sky plot: where satellites and horizon traces land on a headless render, how the traces learn from
// tracked satellites, the hover text, the archive forms, and the dialog's reset and close.
#include "dialogs/CSatelliteViewChart.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "dialogs/CustomGraphDisplay.h"

#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphFeedback.h"
#include "chart/SRGraphLabel.h"
#include "chart/SRGraphLabelBlock.h"

#include "platform/base/CArchive.h"
#include "platform/base/CodePage.h"
#include "platform/base/CMemFile.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CWinApp.h"

#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "support/DrawingLog.h"
#include "chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using charttest::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

SRGraphData* Item(CSatelliteViewChart& plot, int group, int index) {
    return plot.GetChart().GetGroup(group, TRUE)->GetItem(index, TRUE);
}

double Radius(CSatelliteViewChart& plot, int group, int index) {
    return Item(plot, group, index)->GetValue();
}

// The satellite markers' hit-test records of the last drawing, by PRN.
std::map<int, POINT> MarkerPoints(CSatelliteViewChart& plot) {
    std::map<int, POINT> points;
    CObList& records = plot.GetChart().GetFeedbackList();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        auto* record = static_cast<SRGraphFeedback*>(records.GetNext(pos));
        if (record->GetKind() == SRGraphFeedback::point && record->GetGroup() == CustomGraphDisplay::kSatelliteGroup) {
            record->GetPoint(points[record->m_nItem]);
        }
    }
    return points;
}

// Draws the plot straight into a memory bitmap, as its window's paint would.
void Render(CSatelliteViewChart& plot, Canvas& canvas) {
    plot.GetChart().SetOffscreen(FALSE);
    plot.GetChart().DrawGraph(canvas.DC(), nullptr);
}

CustomGraphDisplay* Display(CSatelliteViewChart& plot) {
    CObList& components = plot.GetChart().GetComponentList();
    return static_cast<CustomGraphDisplay*>(components.GetHead());
}

} // namespace

// A fixed sky: one satellite at the zenith, one on the horizon due east, one at 30 degrees due south and one
// at 60 degrees due west. Their markers land at the centre and on the 0, 30 and 60 degree circles.
TEST(SkyPlot, RenderPlacesSatellitesOnTheElevationCirclesAndDrawsTheFrame) {
    CSatelliteViewChart plot;
    plot.ResetHorizon(TRUE);
    plot.PlotSatellite(1, 0, 90, 40, 1, TRUE);
    plot.PlotSatellite(2, 90, 0, 40, -1, TRUE);
    plot.PlotSatellite(3, 180, 30, 40, 0, FALSE);
    plot.PlotSatellite(4, 270, 60, 0, 0, TRUE);
    plot.PlotSatellite(32, 45, 45, 30, 1, FALSE); // the highest GPS PRN is drawn too
    Canvas canvas(320, 320);
    Render(plot, canvas);

    const auto points = MarkerPoints(plot);
    ASSERT_EQ(points.size(), 5u);
    ASSERT_EQ(points.count(32), 1u);
    const POINT centre = points.at(1);
    const double r = points.at(2).x - centre.x;
    // The horizon circle's radius is 0.4 of the plot's smaller side, around the plot's centre.
    const CRect area = Display(plot)->GetDisplayRect();
    EXPECT_NEAR(r, 0.4 * std::min(area.Width(), area.Height()), 1.0);
    EXPECT_EQ(centre.x, area.left + area.Width() / 2);
    EXPECT_EQ(centre.y, area.top + area.Height() / 2);
    EXPECT_EQ(points.at(2).y, centre.y);
    EXPECT_EQ(points.at(3).x, centre.x);
    EXPECT_NEAR(points.at(3).y - centre.y, 2.0 * r / 3.0, 1.0);
    EXPECT_NEAR(centre.x - points.at(4).x, r / 3.0, 1.0);
    EXPECT_EQ(points.at(4).y, centre.y);

    // Marker colours by the trend code: rising blue, setting red, steady teal; a star when seen, else a cross.
    EXPECT_EQ(canvas.At(centre.x, centre.y), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(points.at(2).x, points.at(2).y), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(points.at(3).x, points.at(3).y), RGB(0, 128, 128));
    EXPECT_EQ(Item(plot, 4, 1)->GetStyle().m_strShapeName, CString(u"STAR"));
    EXPECT_EQ(Item(plot, 4, 3)->GetStyle().m_strShapeName, CString(u"CROSS"));
    EXPECT_EQ(Item(plot, 4, 4)->GetStyle().m_strShapeName, CString(u"CROSS"));
    EXPECT_DOUBLE_EQ(Item(plot, 4, 1)->GetStyle().m_dFirstLimit, 1.5);
    EXPECT_DOUBLE_EQ(Item(plot, 4, 3)->GetStyle().m_dFirstLimit, 1.0);

    // The circles at 60, 30 and 0 degrees cross a ray between two spokes; nothing else does past the
    // zenith's marker.
    const double ray = 15.0 * 3.14159265358979 / 180.0;
    int crossings = 0;
    bool inside = false;
    for (int d = 10; d <= static_cast<int>(r) + 3; ++d) {
        const int x = centre.x + static_cast<int>(std::lround(d * std::sin(ray)));
        const int y = centre.y - static_cast<int>(std::lround(d * std::cos(ray)));
        const bool ink = canvas.At(x, y) != kWhite;
        if (ink && !inside) {
            ++crossings;
            const double expected = r * (crossings) / 3.0;
            EXPECT_NEAR(d, expected, 3.0) << "circle " << crossings;
        }
        inside = ink;
    }
    EXPECT_EQ(crossings, 3);
    // Spokes every 30 degrees: straight up and at 30 degrees, halfway out.
    EXPECT_NE(canvas.At(centre.x, centre.y - static_cast<int>(r / 2)), kWhite);
    const double spoke = 30.0 * 3.14159265358979 / 180.0;
    EXPECT_NE(canvas.At(centre.x + static_cast<int>(std::lround(r / 2 * std::sin(spoke))),
                        centre.y - static_cast<int>(std::lround(r / 2 * std::cos(spoke)))),
              kWhite);

    // The direction labels read 0 to 330 by 30.
    SRGraphLabelBlock* labels = Display(plot)->GetXScale();
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->GetCount(), 12);
    for (int i = 0; i < 12; ++i) {
        CString expected;
        expected.Format(u"%d", i * 30);
        EXPECT_EQ(labels->GetLabel(i)->GetText(1), expected);
    }
}

// The elevation labels 90, 60, 30 and 0 stand beside the north spoke, 1.25 times the display's text size
// (10 points: 13.3 pixels) off it, each at the height of its ring, so that neither the spoke nor a ring runs
// through them.
TEST(SkyPlot, ElevationLabelsStandBesideTheNorthSpoke) {
    CSatelliteViewChart plot;
    plot.ResetHorizon(TRUE);
    plot.PlotSatellite(1, 0, 90, 40, 1, TRUE);
    Canvas canvas(320, 320);
    Render(plot, canvas);
    const POINT centre = MarkerPoints(plot).at(1);
    SRGraphLabelBlock* scale = Display(plot)->GetYScale();
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->GetCount(), 4);
    const double off = 1.25 * Display(plot)->GetFontSizeField() * 96.0 / 72.0;
    const double radius = 0.4 * std::min(Display(plot)->GetDisplayRect().Width(), Display(plot)->GetDisplayRect().Height());
    for (int i = 0; i < scale->GetCount(); ++i) {
        SRGraphLabel* label = scale->GetLabel(i);
        SCOPED_TRACE(Utf16ToUtf8(label->GetText(1).str()));
        EXPECT_NEAR(std::fabs(label->GetAnchorX() - centre.x), off, 2.0); // whole pixels from the frame's centre
        EXPECT_NEAR(centre.y - label->GetAnchorY(), radius * i / 3.0, 1.5);
    }
}

TEST(SkyPlot, HorizonTracesKeepTheLowestAndHighestTrackedElevationPerBin) {
    CSatelliteViewChart plot;
    plot.ResetHorizon(TRUE);
    // The fine trace a solid green line, the coarse one a solid blue line.
    const struct {
        int group, item;
        COLORREF colour;
    } traces[] = {{0, 0, RGB(0, 128, 0)}, {0, 179, RGB(0, 128, 0)}, {2, 0, RGB(0, 0, 255)}, {2, 35, RGB(0, 0, 255)}};
    for (const auto& trace : traces) {
        const SRGraphStyle& style = Item(plot, trace.group, trace.item)->GetStyle();
        EXPECT_EQ(style.m_crLine, trace.colour) << "group " << trace.group;
        EXPECT_EQ(style.GetShapeKind(), 0x04) << "group " << trace.group;
        EXPECT_EQ(style.GetLineKind(), 4) << "group " << trace.group;
    }
    plot.PlotSatellite(7, 123, 10, 35, 1, TRUE);
    EXPECT_NEAR(Radius(plot, 1, 61), 80.0 / 90.0, 1e-12);
    EXPECT_NEAR(Radius(plot, 3, 12), 80.0 / 90.0, 1e-12);
    plot.PlotSatellite(7, 123, 20, 35, 1, TRUE);
    EXPECT_NEAR(Radius(plot, 1, 61), 80.0 / 90.0, 1e-12);
    EXPECT_NEAR(Radius(plot, 3, 12), 70.0 / 90.0, 1e-12);

    // Untracked, or tracked without signal: the traces stay; the marker is a cross.
    plot.PlotSatellite(8, 200, 5, 35, 0, FALSE);
    plot.PlotSatellite(9, 202, 5, 0, 0, TRUE);
    EXPECT_TRUE(Item(plot, 1, 100)->IsNull());
    EXPECT_TRUE(Item(plot, 1, 101)->IsNull());
    EXPECT_TRUE(Item(plot, 3, 20)->IsNull());

    // Out-of-range positions are limited; the zenith empties the coarse bin.
    plot.PlotSatellite(10, 400, -5, 30, 0, TRUE);
    EXPECT_DOUBLE_EQ(Item(plot, 4, 10)->GetValue(), 359.0);
    EXPECT_DOUBLE_EQ(Radius(plot, 5, 10), 1.0);
    EXPECT_DOUBLE_EQ(Radius(plot, 1, 179), 1.0);
    plot.PlotSatellite(11, 125, 95, 30, 0, TRUE);
    EXPECT_TRUE(Item(plot, 3, 12)->IsNull());
    EXPECT_TRUE(Item(plot, 2, 12)->IsNull());

    // A re-plot starts from no markers, up to PRN 32; a PRN past the groups' items is not given one.
    plot.PlotSatellite(32, 45, 45, 30, 1, FALSE);
    plot.ClearSatelliteMarkers();
    for (int prn : {7, 32}) {
        EXPECT_EQ(Item(plot, 4, prn)->GetStyle().GetShapeKind(), 0) << "PRN " << prn;
        EXPECT_TRUE(Item(plot, 5, prn)->IsNull()) << "PRN " << prn;
    }
    for (unsigned prn : {180u, 4000000000u}) {
        plot.PlotSatellite(prn, 10, 10, 30, 0, TRUE);
        EXPECT_NEAR(Radius(plot, 1, 5), 80.0 / 90.0, 1e-12) << "the traces still learn";
        EXPECT_EQ(plot.GetChart().GetGroupItemCount(4, TRUE), CSatelliteViewChart::kTraceItems);
        EXPECT_EQ(plot.GetChart().GetGroupItemCount(5, TRUE), CSatelliteViewChart::kTraceItems);
    }
    plot.PlotSatellite(179, 10, 10, 30, 0, TRUE);
    EXPECT_EQ(Item(plot, 4, 179)->GetStyle().GetShapeKind(), 0x02);
}

// The display draws groups in pairs of azimuths and radii: a group without its partner is the chart's
// graph-type error, reported to the user, and no marker is drawn.
TEST(SkyPlot, AnUnpairedGroupIsReportedAsAChartError) {
    CSatelliteViewChart plot;
    plot.ResetHorizon(TRUE);
    plot.PlotSatellite(1, 0, 90, 40, 1, TRUE);
    plot.GetChart().GetGroup(6, TRUE)->SetItem(new SRGraphData, 0);
    Canvas canvas(320, 320);
    dialogtest::RecordedMessageBoxes box;
    Render(plot, canvas);
    SRGraphException expected(SRGE_GRAPH_TYPE);
    TCHAR text[256];
    expected.GetErrorMessage(text, 256);
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(box.texts[0], std::u16string(text));
    EXPECT_TRUE(MarkerPoints(plot).empty());
}

// The traces draw only the bins that have seen a satellite: no line runs in from the centre, where the unseen
// bins' empty values would put it; a bin seen alone shows as a short arc at its elevation.
TEST(SkyPlot, HorizonTracesDrawNothingForAzimuthsNeverSeen) {
    CSatelliteViewChart plot;
    plot.ResetHorizon(TRUE);
    plot.PlotSatellite(7, 123, 10, 35, 0, TRUE);
    Canvas canvas(320, 320);
    Render(plot, canvas);
    const POINT bin = MarkerPoints(plot).at(7);
    // The traces alone: the marker would cover the bin's arc.
    plot.ClearSatelliteMarkers();
    Canvas traces(320, 320);
    Render(plot, traces);
    const CRect area = Display(plot)->GetDisplayRect();
    const double radius = 0.4 * std::min(area.Width(), area.Height());
    const int cx = area.left + area.Width() / 2, cy = area.top + area.Height() / 2;
    int innerTrace = 0, traceNearTheBin = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The traces' green and blue, also where a line's edge blends them with the white.
            const COLORREF c = traces.At(x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            if (!(g > r + 40 && g > b + 40) && !(b > r + 60 && b > g + 60)) {
                continue;
            }
            if (std::hypot(x - cx, y - cy) < 0.8 * radius) {
                ++innerTrace;
            } else if (std::hypot(x - bin.x, y - bin.y) < 0.15 * radius) {
                ++traceNearTheBin;
            }
        }
    }
    EXPECT_EQ(innerTrace, 0);
    EXPECT_GT(traceNearTheBin, 0);
}

TEST(SkyPlot, TipNamesTheSatelliteUnderTheMouse) {
    CSatelliteViewChart plot;
    plot.ResetHorizon(TRUE);
    plot.PlotSatellite(17, 45, 30, 42, 1, TRUE);
    plot.PlotSatellite(21, 300, 75, 0, 0, FALSE);
    Canvas canvas(300, 300);
    Render(plot, canvas);
    const auto points = MarkerPoints(plot);
    ASSERT_EQ(points.size(), 2u);

    const POINT p = points.at(17);
    SRGraphFeedback* hit = plot.GetChart().HitTestFeedback(p.x + 9, p.y - 9);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(plot.GetTipText(*hit), CString(u"PRN 17, Azm = 45, El = 30, Eb/No = 42"));
    EXPECT_EQ(plot.GetChart().HitTestFeedback(p.x + 10, p.y), nullptr);
    hit = plot.GetChart().HitTestFeedback(points.at(21).x, points.at(21).y);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(plot.GetTipText(*hit), CString(u"PRN 21, Azm = 300, El = 75, Eb/No = 0"));

    // A cleared marker, or a record of another group, gives no tip.
    plot.ClearSatelliteMarkers();
    EXPECT_TRUE(plot.GetTipText(*hit).IsEmpty());
    SRGraphFeedback other(p.x, p.y, 10, 1, 17, nullptr);
    EXPECT_TRUE(plot.GetTipText(other).IsEmpty());
}

namespace {

std::vector<BYTE> StoreDialog(CSatelliteViewChartDialog* dialog) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(dialog);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

CSatelliteViewChartDialog* LoadDialog(std::vector<BYTE>& bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    return CSatelliteViewChartDialog::ReadChartDialogFromArchive(ar);
}

} // namespace

// The document stores the four horizon groups; the satellites are not kept. An older form (schema 1) held
// only the fine trace: it loads, and the coarse trace starts empty.
TEST(SkyPlotArchive, KeepsTheHorizonTracesAndReadsTheOlderFormWithAnEmptyCoarseTrace) {
    CSatelliteViewChartDialog stored;
    stored.GetChart().ResetHorizon(TRUE);
    stored.GetChart().PlotSatellite(7, 123, 10, 35, 1, TRUE);
    std::vector<BYTE> bytes = StoreDialog(&stored);

    std::unique_ptr<CSatelliteViewChartDialog> read(LoadDialog(bytes));
    ASSERT_NE(read, nullptr);
    CSatelliteViewChart& plot = read->GetChart();
    for (int group = 0; group < 4; ++group) {
        EXPECT_EQ(plot.GetChart().GetGroupItemCount(group, TRUE), 180) << group;
    }
    EXPECT_NEAR(Radius(plot, 1, 61), 80.0 / 90.0, 1e-12);
    EXPECT_NEAR(Radius(plot, 3, 12), 80.0 / 90.0, 1e-12);
    EXPECT_DOUBLE_EQ(Item(plot, 2, 12)->GetValue(), 120.0);
    EXPECT_EQ(Item(plot, 0, 5)->GetStyle().GetShapeKind(), 0x04);
    EXPECT_EQ(Item(plot, 4, 7)->GetStyle().GetShapeKind(), 0);
    EXPECT_EQ(StoreDialog(read.get()), bytes);

    // The class record's schema word follows the new-class tag.
    const BYTE newClass[] = {0xFF, 0xFF, 0x02, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(newClass), std::end(newClass));
    ASSERT_NE(at, bytes.end());
    at[2] = 0x01;
    std::unique_ptr<CSatelliteViewChartDialog> old(LoadDialog(bytes));
    ASSERT_NE(old, nullptr);
    EXPECT_NEAR(Radius(old->GetChart(), 1, 61), 80.0 / 90.0, 1e-12);
    EXPECT_TRUE(Item(old->GetChart(), 3, 12)->IsNull());
    EXPECT_EQ(old->GetChart().GetChart().GetGroupItemCount(3, TRUE), 180);

    // A file written before the program had the sky plot holds a null object: no dialog, no error.
    std::vector<BYTE> nullObject{0x00, 0x00};
    EXPECT_EQ(LoadDialog(nullObject), nullptr);
}

// An older file whose fine trace is short keeps its items and gets the rest, as the current form does: the
// dialog then keeps the trace instead of rebuilding it, and the document writes back what it read.
TEST(SkyPlotArchive, AShortFineTraceOfTheOlderFormIsCompleted) {
    CSatelliteViewChartDialog stored;
    stored.GetChart().ResetHorizon(TRUE);
    stored.GetChart().PlotSatellite(7, 123, 10, 35, 1, TRUE); // fine bin 61
    for (int group : {0, 1}) {
        SRGraphDataList* list = stored.GetChart().GetChart().GetGroup(group, TRUE);
        while (list->GetItemCount() > 169) {
            delete static_cast<SRGraphData*>(list->RemoveTail());
        }
    }
    std::vector<BYTE> bytes = StoreDialog(&stored);
    const BYTE newClass[] = {0xFF, 0xFF, 0x02, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(newClass), std::end(newClass));
    ASSERT_NE(at, bytes.end());
    at[2] = 0x01;

    std::unique_ptr<CSatelliteViewChartDialog> old(LoadDialog(bytes));
    ASSERT_NE(old, nullptr);
    CSatelliteViewChart& plot = old->GetChart();
    EXPECT_EQ(plot.GetChart().GetGroupItemCount(0, TRUE), 180);
    EXPECT_EQ(plot.GetChart().GetGroupItemCount(1, TRUE), 180);
    EXPECT_DOUBLE_EQ(Item(plot, 0, 179)->GetValue(), 358.0);
    plot.EnsureHorizonGroups();
    EXPECT_NEAR(Radius(plot, 1, 61), 80.0 / 90.0, 1e-12) << "the loaded trace stays";

    std::vector<BYTE> written = StoreDialog(old.get());
    std::unique_ptr<CSatelliteViewChartDialog> again(LoadDialog(written));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(StoreDialog(again.get()), written);
}

TEST(SkyPlotArchive, ShortGroupsAreCompletedAndWrongSizesRebuilt) {
    CSatelliteViewChart plot;
    plot.GetChart().GetGroup(0, TRUE)->SetItem(new SRGraphData, 0);
    plot.GetChart().GetGroup(1, TRUE)->SetItem(new SRGraphData, 0);
    plot.ResetHorizon(FALSE);
    EXPECT_EQ(plot.GetChart().GetGroupItemCount(0, TRUE), 180);
    EXPECT_EQ(plot.GetChart().GetGroupItemCount(3, TRUE), 180);
    EXPECT_DOUBLE_EQ(Item(plot, 0, 179)->GetValue(), 358.0);

    plot.GetChart().GetGroup(2, TRUE)->SetItem(new SRGraphData, 200);
    plot.EnsureHorizonGroups();
    EXPECT_EQ(plot.GetChart().GetGroupItemCount(2, TRUE), 180);
    EXPECT_DOUBLE_EQ(Item(plot, 2, 35)->GetValue(), 350.0);
}

class SkyPlotDialog : public dialogtest::WindowTest {
protected:
    CWinApp m_app{u"Doliva"};
};

TEST_F(SkyPlotDialog, StartsHiddenResetsOnlyOnYesAndClosingClearsTheMarkers) {
    CSatelliteViewChartDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.IsWindowVisible());
    CSatelliteViewChart& plot = dialog.GetChart();
    ASSERT_TRUE(plot.GetSafeHwnd());
    EXPECT_EQ(plot.GetChart().GetGroupItemCount(0, TRUE), 180);
    plot.PlotSatellite(7, 123, 10, 35, 1, TRUE);

    for (int answer : {IDNO, IDYES}) {
        dialogtest::RecordedMessageBoxes box(answer);
        dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDC_RESET_HORIZON, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDC_RESET_HORIZON)->GetSafeHwnd()));
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0], u"WARNING: This will restart the horizon \r\nline generation.  It will take at least  "
                                u"\r\n12 hours to generate a complete new trace.\r\n\r\nDo you really want to do this?");
        EXPECT_EQ(box.types[0], static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
        EXPECT_EQ(Item(plot, 1, 61)->IsNull(), answer == IDYES);
        EXPECT_EQ(Item(plot, 3, 12)->IsNull(), answer == IDYES);
    }
    EXPECT_EQ(Item(plot, 4, 7)->GetStyle().GetShapeKind(), 0x02);

    // The hover: a move starts the timer, its tick shows the tip of the marker under the mouse.
    dialog.ShowWindow(SW_SHOW);
    plot.UpdateWindow();
    const auto points = MarkerPoints(plot);
    ASSERT_EQ(points.count(7), 1u);
    plot.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(points.at(7).x, points.at(7).y));
    plot.SendMessageW(WM_TIMER, CSatelliteViewChart::kHoverTimer, 0);
    EXPECT_TRUE(plot.GetTip().IsShown());
    // A move reported again at the same point (the system repeats them) keeps the tip up.
    plot.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(points.at(7).x, points.at(7).y));
    EXPECT_TRUE(plot.GetTip().IsShown());
    plot.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_FALSE(plot.GetTip().IsShown());

    dialog.SendMessageW(WM_CLOSE);
    Pump();
    EXPECT_EQ(Item(plot, 4, 7)->GetStyle().GetShapeKind(), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
}

// A satellite plotted while the chart is up is drawn at once: the plot repaints its own window, the marker in
// its trend's colour where the hover finds it; clearing the markers takes it off again.
TEST_F(SkyPlotDialog, ASatellitePlottedWhileShownIsDrawnAtOnce) {
    CSatelliteViewChartDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOW);
    CSatelliteViewChart& plot = dialog.GetChart();
    plot.UpdateWindow();
    testsupport::DrawingLog log;
    plot.PlotSatellite(7, 123, 10, 35, 1, FALSE); // untracked: no trace under its cross
    plot.UpdateWindow();
    EXPECT_FALSE(log.OnWindow(plot.GetSafeHwnd()).empty()) << log.Dump();
    const auto points = MarkerPoints(plot);
    ASSERT_EQ(points.count(7), 1u);
    EXPECT_EQ(DisplayGetPixel(plot.GetSafeHwnd(), points.at(7).x, points.at(7).y), RGB(0, 0, 255));
    // A re-plot that puts no satellite back takes the marker off the window.
    plot.ClearSatelliteMarkers();
    plot.UpdateWindow();
    EXPECT_NE(DisplayGetPixel(plot.GetSafeHwnd(), points.at(7).x, points.at(7).y), RGB(0, 0, 255));
    dialog.DestroyWindow();
}
