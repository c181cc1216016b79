// The view's side of the sky plot: re-plotting the satellites from the channel table and the menu command
// that shows the plot.
#include "app/CPex32Doc.h"
#include "app/CPex32View.h"
#include "app/SatsGridRefresh.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "receiver/ReceiverProtocol.h"

// Yields null when the view has no document, when the document is of another type, or when its
// dialog pointer is null, so callers must test the result.
CSatelliteViewChartDialog* CPex32View::SkyPlotDialog() {
    auto* document = dynamic_cast<CPex32Doc*>(m_pDocument);
    return document ? document->m_chartDialog : nullptr;
}

BOOL CPex32View::IsTrackedOnSkyPlot(const SatelliteChannelRow& row, int interfaceMode) {
    // The mask depends on the receiver protocol, so the flags must come from the same mode that is
    // passed in.
    return (row.Flags() & ProtocolOf(interfaceMode).SatelliteUsedFlag()) != 0 ? TRUE : FALSE;
}

void CPex32View::PlotSatellites() {
    CSatelliteViewChartDialog* dialog = SkyPlotDialog();
    if (!dialog) {
        return;
    }
    CSatelliteViewChart& chart = dialog->GetChart();
    // Clearing first keeps satellites that have left the table from lingering on the chart.
    chart.ClearSatelliteMarkers();
    const int mode = g_interfaceMode;
    for (const SatelliteChannelRow& row : m_decoded.satTables.m_satTableSorted) {
        // Elevation 0 or below is skipped: 1 is plotted, 0 is not.
        if (row.elevation > 0) {
            chart.PlotSatellite(static_cast<unsigned>(row.prn), row.azimuth, row.elevation, row.signal, row.trend,
                                IsTrackedOnSkyPlot(row, mode));
        }
    }
}

void CPex32View::OnSkyPlot() {
    PlotSatellites();
    if (CSatelliteViewChartDialog* dialog = SkyPlotDialog()) {
        // The window is created only while no handle exists; later commands reuse it.
        if (!dialog->m_hWnd) {
            dialog->Create(GetTopLevelParent());
        }
        ShowViewWindow(*dialog);
    }
}
