#include "app/AveragingDialog.h"

#include "app/CGpsNav.h"
#include "platform/base/MulDiv.h"
#include "platform/base/WideRuntime.h"
#include "platform/controls/ControlConstants.h"

#include <algorithm>
#include <iterator>
#include <vector>

BEGIN_MESSAGE_MAP(CAveragingDialog, CPersistentDialog)
ON_BN_CLICKED(CAveragingDialog::kIdcResetPosition, OnResetPositionCount)
ON_BN_CLICKED(CAveragingDialog::kIdcResetRms, OnResetRmsCount)
ON_BN_CLICKED(CAveragingDialog::kIdcResetTiming, OnResetTimingCount)
ON_BN_CLICKED(CAveragingDialog::kIdcResetUnlock, OnResetUnlockCount)
ON_BN_CLICKED(CAveragingDialog::kIdcResetAll, OnResetAll)
ON_BN_CLICKED(CAveragingDialog::kIdcDefaults, OnDefaults)
ON_BN_CLICKED(CAveragingDialog::kIdcRestartOnUnlock, OnRestartOnUnlock)
END_MESSAGE_MAP()

namespace {

CString Count(double value) {
    CString text;
    text.Format(u"%i", static_cast<int>(value));
    return text;
}

// A font's average character width (0 without the font).
int AverageCharWidth(CWnd* wnd, CFont* font) {
    if (!font || !font->GetSafeHandle()) {
        return 0;
    }
    CClientDC dc(wnd);
    CFont* old = dc.SelectObject(font);
    TEXTMETRICW tm{};
    dc.GetTextMetricsW(&tm);
    dc.SelectObject(old);
    return tm.tmAveCharWidth;
}

// The report's lines, each cut at its tabs.
std::vector<std::vector<CString>> ReportCells(const CString& text) {
    std::vector<std::vector<CString>> lines;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(u"\r\n", start);
        if (end < 0) {
            end = text.GetLength();
        }
        std::vector<CString> cells;
        const CString line = text.Mid(start, end - start);
        int from = 0;
        for (int tab = line.Find(u'\t'); tab >= 0; tab = line.Find(u'\t', from)) {
            cells.push_back(line.Mid(from, tab - from));
            from = tab + 1;
        }
        cells.push_back(line.Mid(from));
        lines.push_back(std::move(cells));
        start = end + 2;
    }
    return lines;
}

} // namespace

CAveragingDialog::CAveragingDialog(CGpsNav& engine, CWnd* pParent)
    : CPersistentDialog(IDD, pParent), m_engine(engine) {}

void CAveragingDialog::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    AveragingSettings& s = m_engine.Settings();
    if (!pDX->m_bSaveAndValidate) {
        m_useDopWeighting = s.useDopWeighting ? 1 : 0;
        m_restartOnUnlock = s.restartOnUnlock ? 1 : 0;
        m_continueOnRestart = s.continueOnRestart ? 1 : 0;
    }
    // Every limit in the loader's range: a negative RMS or timing limit would spoil the averages.
    AveragingSettings entered = s;
    DDX_Text(pDX, kIdcLimitPosition, entered.positionWeightLimit);
    DDV_MinMaxDouble(pDX, entered.positionWeightLimit, kWeightLimitRange.low, kWeightLimitRange.high);
    DDX_Text(pDX, kIdcLimitRms, entered.rmsWeightLimit);
    DDV_MinMaxDouble(pDX, entered.rmsWeightLimit, kWeightLimitRange.low, kWeightLimitRange.high);
    DDX_Text(pDX, kIdcLimitTiming, entered.timingWeightLimit);
    DDV_MinMaxDouble(pDX, entered.timingWeightLimit, kWeightLimitRange.low, kWeightLimitRange.high);
    DDX_Check(pDX, kIdcUseDopWeighting, m_useDopWeighting);
    DDX_Text(pDX, kIdcHdopWeight, entered.hdopWeight);
    DDV_MinMaxDouble(pDX, entered.hdopWeight, kDopWeightRange.low, kDopWeightRange.high);
    DDX_Text(pDX, kIdcVdopWeight, entered.vdopWeight);
    DDV_MinMaxDouble(pDX, entered.vdopWeight, kDopWeightRange.low, kDopWeightRange.high);
    DDX_Text(pDX, kIdcTdopWeight, entered.tdopWeight);
    DDV_MinMaxDouble(pDX, entered.tdopWeight, kDopWeightRange.low, kDopWeightRange.high);
    DDX_Check(pDX, kIdcRestartOnUnlock, m_restartOnUnlock);
    DDX_Check(pDX, kIdcContinueOnRestart, m_continueOnRestart);
    if (pDX->m_bSaveAndValidate) {
        entered.useDopWeighting = m_useDopWeighting;
        entered.restartOnUnlock = m_restartOnUnlock;
        entered.continueOnRestart = m_continueOnRestart;
        s = entered;
        // The RMS and timing counters are shown whole; what OK takes back is what the user saw.
        m_engine.SetRmsCount(ShownCount(kIdcRmsCount, m_engine.GetRmsCount()));
        m_engine.SetTimingCount(ShownCount(kIdcTimingCount, m_engine.GetTimingCount()));
    }
}

double CAveragingDialog::ShownCount(UINT controlId, double current) {
    CString text;
    if (!m_hWnd || !GetDlgItem(static_cast<int>(controlId))) {
        return current;
    }
    GetDlgItemTextW(static_cast<int>(controlId), text);
    return text.IsEmpty() ? current : static_cast<double>(_wtoi(text));
}

BOOL CAveragingDialog::OnInitDialog() {
    CPersistentDialog::OnInitDialog();
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        cancel->ModifyStyleEx(WS_EX_NOPARENTNOTIFY, 0);
    }
    FitReportFont();
    ShowReport(m_engine.FormatAveragesReport());
    ShowCounters();
    if (m_engine.DopWeightingUnavailable()) {
        m_engine.Settings().useDopWeighting = FALSE;
        m_useDopWeighting = 0;
        CheckDlgButton(kIdcUseDopWeighting, BST_UNCHECKED);
        for (UINT id : {static_cast<UINT>(kIdcUseDopWeighting), static_cast<UINT>(kIdcHdopWeight),
                        static_cast<UINT>(kIdcVdopWeight), static_cast<UINT>(kIdcTdopWeight)}) {
            if (CWnd* item = GetDlgItem(static_cast<int>(id))) {
                item->EnableWindow(FALSE);
            }
        }
    }
    return TRUE;
}

// The report's seven lines in the box's 52 dialog units: a dialog unit is an eighth of the dialog font's
// line, so that font shows six and a half lines less the border, whatever the font. The report takes the
// same face, a line as high as lets all seven show.
void CAveragingDialog::FitReportFont() {
    constexpr int kReportLines = 7;
    CWnd* report = GetDlgItem(static_cast<int>(kIdcReport));
    CFont* font = GetFont();
    LOGFONTW lf{};
    if (!report || !font || !font->GetLogFont(&lf)) {
        return;
    }
    RECT box{};
    report->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
    CClientDC dc(report);
    for (int cell = (box.bottom - box.top) / kReportLines; cell > 0; --cell) {
        lf.lfHeight = cell; // positive: the whole line, internal leading included
        CFont candidate;
        if (!candidate.CreateFontIndirect(&lf)) {
            return;
        }
        CFont* old = dc.SelectObject(&candidate);
        TEXTMETRICW tm{};
        dc.GetTextMetricsW(&tm);
        dc.SelectObject(old);
        if (tm.tmHeight * kReportLines <= box.bottom - box.top) {
            m_reportFont.DeleteObject();
            m_reportFont.Attach(candidate.Detach());
            report->SetFont(&m_reportFont);
            return;
        }
    }
}

void CAveragingDialog::ShowCounters() {
    ShowControlText(kIdcPositionCount, m_engine.GetPositionCountText());
    ShowControlText(kIdcRmsCount, Count(m_engine.GetRmsCount()));
    ShowControlText(kIdcTimingCount, Count(m_engine.GetTimingCount()));
    ShowControlText(kIdcUnlockCount, Count(m_engine.GetUnlockCount()));
    ShowControlText(kIdcLockedSince, m_engine.GetLockedSinceText());
    ShowControlText(kIdcTsigma, m_engine.GetTsigmaText());
}

void CAveragingDialog::ShowControlText(UINT controlId, const CString& text) {
    if (controlId == kIdcReport) {
        ShowReport(text);
    } else if (m_hWnd && GetDlgItem(static_cast<int>(controlId))) {
        SetDlgItemTextW(static_cast<int>(controlId), text);
    }
}

// The report's columns stand at the template's stops, in the dialog font's units (the report's own font is
// smaller). A number too wide for its column (a reference far from the receiver) moves that column's stop and
// those after it right, so that every number stays under its heading; the box then scrolls sideways.
void CAveragingDialog::ShowReport(const CString& text) {
    CWnd* report = m_hWnd ? GetDlgItem(static_cast<int>(kIdcReport)) : nullptr;
    if (!report) {
        return;
    }
    constexpr int kStops = static_cast<int>(std::size(kReportTabStops));
    const int dialogAverage = AverageCharWidth(this, GetFont());
    const int reportAverage = AverageCharWidth(this, &m_reportFont);
    int stops[kStops];
    if (dialogAverage <= 0 || reportAverage <= 0) {
        std::copy(std::begin(kReportTabStops), std::end(kReportTabStops), stops);
    } else {
        // In pixels first: the template's stops, then each as far right as the texts before it need.
        int pixels[kStops];
        for (int i = 0; i < kStops; ++i) {
            pixels[i] = kReportTabStops[i] * dialogAverage / 4;
        }
        const std::vector<int> templatePixels(std::begin(pixels), std::end(pixels));
        CClientDC dc(report);
        CFont* old = dc.SelectObject(&m_reportFont);
        const std::vector<std::vector<CString>> lines = ReportCells(text);
        for (int stop = 0; stop < kStops; ++stop) {
            for (const std::vector<CString>& cells : lines) {
                // A line's last tabs land on the last stops: its k-th cell ends where stop (k + kStops + 1 -
                // cells) begins.
                const int first = kStops + 1 - static_cast<int>(cells.size());
                const int cell = stop - first;
                if (cell < 0 || cell >= static_cast<int>(cells.size()) - 1) {
                    continue;
                }
                const int start = cell == 0 ? 0 : pixels[stop - 1];
                const int end = start + dc.GetTextExtent(cells[static_cast<std::size_t>(cell)]).cx;
                if (!cells[static_cast<std::size_t>(cell)].IsEmpty()) {
                    pixels[stop] = std::max(pixels[stop], end + reportAverage);
                }
            }
            if (stop > 0) {
                pixels[stop] = std::max(pixels[stop], pixels[stop - 1] + reportAverage);
            }
        }
        dc.SelectObject(old);
        for (int i = 0; i < kStops; ++i) {
            stops[i] = pixels[i] == templatePixels[static_cast<std::size_t>(i)]
                           ? MulDiv(kReportTabStops[i], dialogAverage, reportAverage)
                           : (pixels[i] * 4 + reportAverage - 1) / reportAverage;
        }
    }
    report->SendMessageW(EM_SETTABSTOPS, kStops, reinterpret_cast<LPARAM>(stops));
    SetDlgItemTextW(static_cast<int>(kIdcReport), text);
}

void CAveragingDialog::OnResetPositionCount() {
    m_engine.ResetPositionCount();
    ShowControlText(kIdcPositionCount, Count(0));
}

void CAveragingDialog::OnResetRmsCount() {
    m_engine.ResetRmsCount();
    ShowControlText(kIdcRmsCount, Count(0));
}

void CAveragingDialog::OnResetTimingCount() {
    m_engine.ResetTimingCount();
    ShowControlText(kIdcTimingCount, Count(0));
}

void CAveragingDialog::OnResetUnlockCount() {
    m_engine.ResetUnlockCount();
    ShowControlText(kIdcUnlockCount, Count(0));
}

void CAveragingDialog::OnResetAll() {
    OnResetPositionCount();
    OnResetRmsCount();
    OnResetTimingCount();
}

void CAveragingDialog::OnDefaults() {
    SetDlgItemTextW(kIdcLimitPosition, Count(28800));
    SetDlgItemTextW(kIdcLimitRms, Count(86400));
    SetDlgItemTextW(kIdcLimitTiming, Count(28800));
    CheckDlgButton(kIdcUseDopWeighting, BST_CHECKED);
    CString text;
    text.Format(u"%03.1f", 1.5);
    SetDlgItemTextW(kIdcHdopWeight, text);
    text.Format(u"%03.1f", 2.0);
    SetDlgItemTextW(kIdcVdopWeight, text);
    text.Format(u"%03.1f", 1.5);
    SetDlgItemTextW(kIdcTdopWeight, text);
}

void CAveragingDialog::OnRestartOnUnlock() {
    m_engine.Settings().restartOnUnlock = IsDlgButtonChecked(kIdcRestartOnUnlock) ? TRUE : FALSE;
}

void CAveragingDialog::OnOK() {
    // A failed validation keeps the dialog open and writes nothing.
    if (!UpdateData(TRUE)) {
        return;
    }
    m_engine.SaveSettings();
    CPersistentDialog::OnOK();
}
