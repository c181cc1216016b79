// CPex32View's side of the receiver link: what the worker threads, the send routines and the decoders reach
// of the view, the port settings, the start-up initialisation and the received-data handler.
#include "app/CPex32View.h"

#include "app/CMainFrame.h"
#include "app/ClockDisplay.h"
#include "app/HeadlessNotice.h"
#include "app/ProgramClose.h"
#include "app/RawDataWindow.h"
#include "app/SatsGridRefresh.h"
#include "app/ViewCommands.h"
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CLogType.h"
#include "dialogs/CPortDialog.h"
#include "dialogs/CSatsDataGrid.h"
#include "dialogs/CSyncClockDialog.h"
#include "dialogs/CTimingDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CFileDialog.h"
#include "platform/framework/CWinApp.h"
#include "platform/kernel/Ticks.h"
#include "receiver/CThBufferList.h"
#include "receiver/Geoid.h"
#include "receiver/GpsDataDispatch.h"
#include "receiver/GpsPortControl.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace {

// Running as a service or without a display nobody sees the window: the link's comings and goings go to
// standard error too (the journal, for a service).
void TellConsole(const CString& text) {
    const std::string line = "doliva: " + Utf16ToUtf8(text.str()) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

// ---- ReceiverEvents

void CPex32View::PostGpsDataQueued() {
    ::PostMessageW(m_hWnd, kMsgGpsDataQueued, 0, 0);
}

void CPex32View::PostPpsTick() {
    ::PostMessageW(m_hWnd, kMsgPpsTick, 1, 0);
}

void CPex32View::PostLinkLost(DWORD error) {
    ::PostMessageW(m_hWnd, kMsgGpsLinkLost, error, 0);
}

LRESULT CPex32View::OnGpsLinkLost(WPARAM error, LPARAM) {
    // A closing program says nothing more (the receiver's end may be going at the same time); a port being
    // opened anew replaced the link that was lost.
    if (ProgramClosing() || m_linkLost || PortOpening()) {
        return 0;
    }
    m_linkLost = TRUE;
    // A port whose device was unplugged or whose server closed answers "access denied", which would only
    // puzzle the user: the port's own words say what happened (a server that closed the connection or
    // stopped answering), else the likely causes; other errors keep the system's text.
    const std::string why = g_hGpsPort != nullptr ? PortLossReason(g_hGpsPort) : std::string();
    const CString reason = !why.empty()                   ? CString(Utf8ToUtf16(why).c_str())
                           : error == ERROR_ACCESS_DENIED ? CString(u"the device went away or its connection closed")
                                                          : CString(SystemErrorText(static_cast<DWORD>(error)));
    const CString text =
        CString(u"ERROR: GPS port ") + m_portControl->UserPortName() + u" lost - " + reason;
    SetStatusText(text);
    AddRawDataLine(text);
    TellConsole(text);
    m_portControl->StopLink();
    m_outageWatch.LinkLost();
    KillViewTimer(kTimerReceiverSilence);
    ForgetReceiver();
    ArmLinkRetry();
    return 0;
}

void CPex32View::ForgetReceiver() {
    // Nothing the receiver said before may set the clock or claim a fix now.
    ForgetReceiverReadings(m_decoded, m_pairing);
    m_outOfLock = TRUE;
    SetAntennaStatus(-1);
    SetReceiverModeStatus(-1);
    KillViewTimer(kTimerTickIcon);
    ClearTickIcon();
    m_clockStale = FALSE;
    m_shownRxTime = CTime(kNoReceiverTime);
    KillViewTimer(kTimerClockStale);
    ShowReceiverDisplaysStale(FALSE);
    m_clockText = NoReceiverClockText();
    CreateClockFont();
    // The satellites went with the receiver: a refresh from the emptied tables takes them off the grid, the
    // sky plot and the satellite selection's tracked marks.
    UpdateSatsGrid();
    ClearReceiverDisplays();
}

CString CPex32View::NoReceiverClockText() const {
    // As the status line says it: what keeps a receiver away, when it is the port.
    if (m_portControl->NoPortChosen()) {
        return u"no GPS port";
    }
    if (PortOpening()) {
        return u"opening " + ShortPortName();
    }
    if (m_startSetUpPending) {
        return ShortPortName() + u" cannot be opened";
    }
    return u"no receiver";
}

CString CPex32View::ShortPortName() const {
    const CString name = m_portControl->m_portDevicePath.Mid(4);
    return name.IsEmpty() ? CString(u"(none)") : name;
}

void CPex32View::ShowPortOpening() {
    // The receiver on the port left is heard no more, whether or not the new one opens, and a box about
    // that port must not stand beside the displays of the one left.
    m_receiverSetUp = FALSE;
    KillViewTimer(kTimerReceiverSilence);
    ForgetReceiver();
    SetStatusText(m_portControl->NoPortChosen() ? CString(u"No GPS port: TCP/IP opens none")
                                                : u"Opening GPS port " + ShortPortName() + u" ...");
}

void CPex32View::ShowNoPort() {
    // No receiver could answer, so none is looked for, and none is said not found.
    g_receiverNotFound = FALSE;
    g_initializing = 0;
    m_receiverSetUp = FALSE;
    KillViewTimer(kTimerReceiverSilence);
    ForgetReceiver();
    SetStatusText(u"No GPS port: TCP/IP opens none");
    m_outageWatch.NoPortChosen(m_portControl->UserPortName());
}

void CPex32View::TellLinkError(const CString& text) {
    AddRawDataLine(text);
    // Without a display the box that follows is a line on standard error already.
    if (!DisplayMessageBoxesPrinted()) {
        TellConsole(text);
    }
}

BOOL CPex32View::PortOpenToSend() const {
    return g_hGpsPort != nullptr && !m_linkLost && !PortOpening();
}

BOOL CPex32View::PortReadyFor(const CString& refusal) {
    if (PortOpenToSend()) {
        return TRUE;
    }
    // What to do: a port chosen is tried until it opens, so asking again then is enough.
    CString advice = u"Ask again once it is open, or choose another port";
    if (m_portControl->NoPortChosen()) {
        advice = u"Choose the receiver's port";
    } else if (!PortOpening()) {
        advice.Format(u"Ask again once it opens (it is tried again every %u s), or choose another port",
                      kLinkRetryPeriodMs / 1000);
    }
    ShowLinkError(u"ERROR: " + refusal + u" - " + NoPortReason() + u". " + advice +
                  u" in Edit > Set GPS Receiver Interface.");
    return FALSE;
}

CString CPex32View::NoPortReason() const {
    if (m_portControl->NoPortChosen()) {
        return u"no GPS port is chosen (TCP/IP opens none)";
    }
    const CString port = u"GPS port " + m_portControl->UserPortName();
    return PortOpening() ? port + u" is being opened" : port + u" is not open";
}

BOOL CPex32View::RefuseCommandWithoutPort(UINT command) {
    const char16_t* refusal = NoPortRefusal(command);
    return refusal && !PortReadyFor(refusal);
}

void CPex32View::ArmLinkRetry() {
    const BOOL autoRestart = m_portDialog && m_portDialog->GetAutoRestart();
    SetViewTimer(autoRestart ? kTimerWatchdog : kTimerLinkRetry, kLinkRetryPeriodMs);
}

void CPex32View::SayNotice(const CString& text) {
    AddRawDataLine(text);
    TellConsole(text);
}

void CPex32View::ShowReceiverSilence(const CString& text) {
    CMainFrame* frame = GetMainFrame();
    if (text.IsEmpty() || !frame) {
        return;
    }
    // The window would otherwise go on showing the receiver's last second as though all were well.
    m_statusBeforeSilence = frame->GetStatusText();
    frame->SetStatusText(text);
    m_silenceStatus = text;
    ShowClockStale();
}

void CPex32View::EndReceiverSilence() {
    if (m_silenceStatus.IsEmpty() || m_outageWatch.ReceiverIsSilent()) {
        return;
    }
    // A text the line took meanwhile (a set-up, a lost port) stays.
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->GetStatusText() == m_silenceStatus) {
        frame->SetStatusText(m_statusBeforeSilence);
    }
    m_silenceStatus.Empty();
}

void CPex32View::RetryPortFromStart() {
    // The port's error was shown once: the retries are quiet, and its opening is told as a lost port's is.
    // The set-up once it opens is still the start's, with its "not found".
    m_linkLost = TRUE;
    m_startSetUpPending = TRUE;
    CString text;
    text.Format(
        u"GPS port %s cannot be opened - it is tried again every %u s; no clock is set until it opens or "
        u"another port is chosen (Edit > Set GPS Receiver Interface ...)",
        m_portControl->UserPortName().GetString(), kLinkRetryPeriodMs / 1000);
    // The status line says so too, not the "Initialization" of the start that failed, in words short
    // enough for its pane: a device's path can be long, and the box and the raw data said it whole.
    CString status;
    status.Format(u"GPS port %s cannot be opened - tried again every %u s", ShortPortName().GetString(),
                  kLinkRetryPeriodMs / 1000);
    SetStatusText(status);
    AddRawDataLine(text);
    TellConsole(text);
    SetReceiverModeStatus(-1);
    ClearTickIcon();
    ArmLinkRetry();
}

void CPex32View::PostReopenEnded() {
    ::PostMessageW(m_hWnd, kMsgLinkReopenEnded, 0, 0);
}

BOOL CPex32View::LinkReopenPending() const {
    return m_portControl && m_portControl->ReopenPending();
}

void CPex32View::ReopenLostLink() {
    m_portControl->BeginReopen();
}

LRESULT CPex32View::OnLinkReopenEnded(WPARAM, LPARAM) {
    if (ProgramClosing()) {
        return 0;
    }
    if (PortOpening()) {
        FinishPortOpen();
        return 0;
    }
    if (!m_linkLost) {
        return 0;
    }
    if (m_portControl->TakeReopen() != 1) {
        return 0; // still running, or failed: the retry timer tries again
    }
    m_linkLost = FALSE;
    const CString text = CString(u"GPS port ") + m_portControl->UserPortName() + u" open again";
    AddRawDataLine(text);
    TellConsole(text);
    KillTimer(kTimerLinkRetry);
    ShowClockWaiting();
    if (std::exchange(m_startSetUpPending, FALSE)) {
        InitGpsReceiver(TRUE);
    } else {
        RestartReceiver();
    }
    if (m_portDialog && m_portDialog->GetAutoRestart()) {
        SetTimer(kTimerWatchdog, kWatchdogRestartPeriodMs);
    }
    return 0;
}

void CPex32View::ShowLinkError(const CString& text) {
    // Said where the user asked, and on standard error when it happens, not once the box is closed.
    TellLinkError(text);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CPex32View::AddRawDataLine(const CString& text) {
    CString line = text;
    while (!line.IsEmpty() && (line[line.GetLength() - 1] == u'\r' || line[line.GetLength() - 1] == u'\n')) {
        line = line.Left(line.GetLength() - 1);
    }
    WriteRawLogLine(line);
    const bool window = m_rawDataDialog && m_rawDataDialog->m_hWnd;
    if (window) {
        m_rawDataDialog->AddText(line);
    }
    if (m_firmwareUploadRunning && !m_work.InWork()) {
        // Every echoed line lets the GUI thread catch up with what waits in its queue; an upload blocks
        // the GUI thread for minutes, and its lines are the only breaks. (The set-up gives the thread back
        // at its waits: a loop here would let a dialog opened meanwhile hold it.)
        PumpPendingMessages();
    } else if (!window && !m_firmwareUploadRunning) {
        m_rawWindowShown = FALSE;
    }
}

// ---- GpsSendHost

CString CPex32View::DecodeOncoreMessage(const CString& message) {
    CString text;
    DecodeOncoreMessageInto(message, text);
    return text;
}

BOOL CPex32View::DecodeNmeaSentence(const CString& sentence) {
    const BOOL taken = m_nmeaDecoder.DecodeNmeaSentence(sentence);
    m_messagesRead += taken ? 1 : 0;
    return taken;
}

CString CPex32View::DecodeUbxMessage(const CString& frame) {
    CString text;
    DecodeUbxMessageInto(frame, text);
    return text;
}

void CPex32View::DecodeOncoreMessageInto(const CString& message, CString& text) {
    m_oncoreDecoder.DecodeOncoreMessage(message, text);
    m_messagesRead += text.IsEmpty() ? 0 : 1;
}

void CPex32View::DecodeUbxMessageInto(const CString& frame, CString& text) {
    m_ubxDecoder.DecodeUbxMessage(frame, text);
    m_messagesRead += text.IsEmpty() ? 0 : 1;
}

BOOL CPex32View::WantsRawDataLines() {
    if (!HasRawDataWindow()) {
        // As AddRawDataLine finds: the decoders' detail texts are no longer asked for by a window.
        m_rawWindowShown = FALSE;
        return m_firmwareUploadRunning || m_logger.TakesRawLines();
    }
    return TRUE;
}

void CPex32View::AddIdText(const CString& text) {
    RxIdAddText(text);
}

void CPex32View::UpdateViewWindow() {
    if (m_hWnd) {
        UpdateWindow();
    }
}

void CPex32View::PumpPendingMessages() {
    if (m_work.InWork()) {
        // The set-up's waits go back to the message loop, which runs the idle pass too.
        m_work.Wait(0);
        return;
    }
    // The waits of an initialisation pump messages without the idle pass: the bars would go on offering the
    // commands the run refuses (clicks that do nothing), so they are brought up to date as the run begins.
    if (!IsInitialising()) {
        m_barsShowInitialising = FALSE;
    } else if (!m_barsShowInitialising) {
        m_barsShowInitialising = TRUE;
        CFrameWnd* frame = GetParentFrame();
        if (frame && frame->IsWindowVisible()) {
            frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(0);
            return;
        }
    }
}

BOOL CPex32View::ProgramClosing() const {
    return m_closing || ProgramCloseRequested();
}

void CPex32View::SleepMs(DWORD milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    if (m_work.InWork()) {
        // A resume that comes early (one armed before) only leads to another wait.
        for (ULONGLONG now = ::GetTickCount64(); !ProgramClosing() && now < end; now = ::GetTickCount64()) {
            m_work.Wait(static_cast<DWORD>(end - now));
        }
        return;
    }
    for (;;) {
        PumpPendingMessages();
        const ULONGLONG now = ::GetTickCount64();
        if (ProgramClosing() || now >= end) {
            return;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

BOOL CPex32View::UbxUploadRunning() {
    return m_ubxUploadRunning;
}

void CPex32View::SetChannelCounts(int channels) {
    g_receiverIdentity.activeChannels = channels;
    g_receiverIdentity.nativeChannels = channels;
}

void CPex32View::SetHasDgps(BOOL hasDgps) {
    g_receiverIdentity.hasDgps = hasDgps;
}

void CPex32View::SetHasTraim(BOOL hasTraim) {
    g_receiverIdentity.hasTraim = hasTraim;
}

// ---- DecoderView

BOOL CPex32View::IsGpsRxOnLocalTime() const {
    return m_rxModeSelect ? m_rxModeSelect->m_gpsRxOnLocalTime : FALSE;
}

int CPex32View::GetReceiverModel() const {
    return g_receiverIdentity.model;
}

float CPex32View::GetFirmwareVersion() const {
    return g_receiverIdentity.firmwareVersion;
}

void CPex32View::UpdateSatsGrid() {
    if (m_closing) {
        return;
    }
    SatsGridRefresh refresh(m_decoded.satTables, m_satsGrid.get(), g_interfaceMode.load());
    const SatsGridRefreshResult result = refresh.Run();
    if (result.skyPlotChanged) {
        PlotSatellites();
    }
    if (m_rxModeSelect) {
        m_rxModeSelect->SetTrackedSatellites(result.shownMask);
    }
}

void CPex32View::UpdatePositionText(double latitude, double longitude, double heightWgs84,
                                    double altitudeMsl) {
    if (!m_gpsNav) {
        return;
    }
    const int gpsMode = m_rxModeSelect ? m_rxModeSelect->m_gpsMode : 0;
    const CString locator = m_gpsNav->UpdatePosition(latitude, longitude, heightWgs84, altitudeMsl, gpsMode);
    if (locator != m_gridSquareText) {
        m_gridSquareText = locator;
        UpdateControls();
    }
}

void CPex32View::GpsNavSetFixQuality(int level) {
    if (m_gpsNav) {
        m_gpsNav->SetFixQuality(level);
    }
}

void CPex32View::GpsNavSetTrackedCount(int count) {
    if (m_gpsNav) {
        m_gpsNav->SetTrackedCount(count);
    }
}

void CPex32View::GpsNavSetFixType(int fixType) {
    if (m_gpsNav) {
        m_gpsNav->SetFixType(fixType);
    }
}

int CPex32View::GpsNavGetFixType() const {
    return m_gpsNav ? m_gpsNav->GetFixType() : 0;
}

void CPex32View::GpsNavSetDops(double gdop, double pdop, double hdop, double vdop, double tdop) {
    if (m_gpsNav) {
        m_gpsNav->SetDops(gdop, pdop, hdop, vdop, tdop);
    }
}

void CPex32View::GpsNavSetSpeed(double knots) {
    if (m_gpsNav) {
        m_gpsNav->SetSpeed(knots);
    }
}

void CPex32View::GpsNavSetHeading(double degrees) {
    if (m_gpsNav) {
        m_gpsNav->SetHeading(degrees);
    }
}

void CPex32View::SetSatsGridCellText(int row, int column, const CString& text) {
    if (m_satsGrid && m_satsGrid->GetParam()) {
        m_satsGrid->SetCellTextIfChanged(static_cast<ROWCOL>(row), static_cast<ROWCOL>(column), text);
    }
}

BOOL CPex32View::HasRxIdDialog() const {
    return m_rxIdDialog != nullptr;
}

void CPex32View::RxIdSetText(const CString& text) {
    if (m_rxIdDialog) {
        m_rxIdDialog->SetText(text);
    }
}

void CPex32View::RxIdAddText(const CString& text) {
    if (m_rxIdDialog) {
        m_rxIdDialog->AddText(text);
    }
}

// ---- OncoreView

int CPex32View::GetActiveChannels() const {
    return g_receiverIdentity.activeChannels;
}

void CPex32View::SetReceiverModel(int model) {
    g_receiverIdentity.model = model;
}

void CPex32View::SetFirmwareVersion(float version) {
    g_receiverIdentity.firmwareVersion = version;
}

void CPex32View::SetVersionText(const CString& text) {
    g_receiverIdentity.versionText = text;
}

void CPex32View::SetReceiverPlusModel(BOOL plus) {
    g_receiverPlusModel = plus;
}

void CPex32View::SetViewTimer(UINT id, UINT elapseMs) {
    if (m_hWnd) {
        SetTimer(id, elapseMs);
    }
}

void CPex32View::KillViewTimer(UINT id) {
    if (m_hWnd) {
        KillTimer(id);
    }
}

void CPex32View::StampStartupTime() {
    _ftime(&m_startupTimestamp);
}

BOOL CPex32View::GetPortCommMask(DWORD& mask) {
    return g_hGpsPort != nullptr && GetCommMask(g_hGpsPort, &mask);
}

BOOL CPex32View::SetPortCommMask(DWORD mask) {
    return g_hGpsPort != nullptr && SetCommMask(g_hGpsPort, mask);
}

double CPex32View::GetGeoidSeparation(double latitude, double longitude) const {
    return GeoidSeparation(latitude, longitude);
}

CString CPex32View::GetMonthName(int month) const {
    return ::GetMonthName(month);
}

CString CPex32View::GpsNavFormatDops() const {
    return m_gpsNav ? m_gpsNav->FormatDops() : CString();
}

// ---- IPositionAveragerHost

int CPex32View::GetInterfaceMode() const {
    return g_interfaceMode.load();
}

// ---- The frame's panes

CMainFrame* CPex32View::GetMainFrame() const {
    return dynamic_cast<CMainFrame*>(GetParentFrame());
}

void CPex32View::SetAntennaStatus(int status) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->SetAntennaStatus(status);
    }
}

void CPex32View::SetReceiverModeStatus(int status) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->SetReceiverModeStatus(status);
    }
}

void CPex32View::ShowTickIcon() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowTickIcon();
    }
}

void CPex32View::ClearTickIcon() {
    if (CMainFrame* frame = GetMainFrame()) {
        if (m_linkLost || m_portControl->NoPortChosen()) {
            frame->ShowNoTickIcon();
        } else {
            frame->ClearTickIcon();
        }
    }
}

void CPex32View::FlashTickIcon() {
    ShowTickIcon();
    ClearTickIcon();
}

void CPex32View::SetStatusText(const CString& text) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->SetStatusText(text);
    }
}

void CPex32View::AddStatusText(const CString& text) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->AddStatusText(text);
    }
}

void CPex32View::RemoveStatusText(const CString& text) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->RemoveStatusText(text);
    }
}

// ---- Sending

void CPex32View::SendGpsCommand(const CString& command) {
    ::SendGpsCommand(static_cast<GpsSendHost&>(*this), command);
}

BOOL CPex32View::SendGpsCommandAndWait(const CString& command) {
    return ::SendGpsCommandAndWait(static_cast<GpsSendHost&>(*this), command);
}

// ---- Port settings, start-up and received data

void CPex32View::GetPortSettings() {
    if (!m_portDialog) {
        return;
    }
    GpsPortControl& port = *m_portControl;
    if (port.m_portDevicePath.IsEmpty()) {
        port.m_portDevicePath = GpsPortControl::DevicePathFor(m_portDialog->GetPortName());
    }
    g_ppsInterface = m_portDialog->GetPpsInterface();
    port.m_baudRate = m_portDialog->GetBaudRate();
    port.m_dataBits = m_portDialog->GetDataBitsFlag() ? 8 : 7;
    switch (m_portDialog->GetParity()) {
    case 1: // odd
        port.m_parityOn = TRUE;
        port.m_parity = ODDPARITY;
        break;
    case 2: // even
        port.m_parityOn = TRUE;
        port.m_parity = EVENPARITY;
        break;
    case 3: // space
        port.m_parityOn = TRUE;
        port.m_parity = SPACEPARITY;
        break;
    case 4: // mark
        port.m_parityOn = TRUE;
        port.m_parity = MARKPARITY;
        break;
    default:
        port.m_parityOn = FALSE;
        port.m_parity = NOPARITY;
        break;
    }
    port.m_stopBits = m_portDialog->GetStopBits() == 1 ? TWOSTOPBITS : ONESTOPBIT;
    port.m_handshake = m_portDialog->GetHandshake();
    m_noGpsInit = m_portDialog->GetNoGpsInit();
}

LRESULT CPex32View::OnStartGpsInit(WPARAM continued, LPARAM) {
    if (!continued) {
        m_clockText = u"Initializing...";
        RepaintView();
        SetStatusText(u"Initialization");
        // The window is painted and shown before the port is opened and the receiver searched for: the
        // loop handles what is queued first. Not in a loop of this handler's own, where a dialog the user
        // opened meanwhile would hold the start until it is closed.
        m_openFollowUp = OpenFollowUp::kStart;
        PostMessage(kMsgStartGpsInit, 1);
        return 0;
    }
    if (ProgramClosing()) {
        m_openFollowUp = OpenFollowUp::kNone;
        FinishStart(FALSE);
        return 0;
    }
    TellHeadlessStart(m_portControl->m_portDevicePath);
    m_outageWatch.PortChosen(m_portControl->UserPortName());
    // A network port can take seconds to open: the window answers meanwhile, and the receiver is looked
    // for once the open has ended (FinishPortOpen).
    m_portControl->BeginOpen();
    return 0;
}

void CPex32View::FinishStart(BOOL opened) {
    // A close asked for meanwhile (while the port's error was up) is carried out once this returns.
    if (!ProgramClosing()) {
        // Without a port the receiver cannot be looked for: the port is tried again as a lost one is, and
        // the receiver is set up once it opens. TCP/IP has none to try.
        if (!opened) {
            RetryPortFromStart();
        } else if (m_portControl->NoPortChosen()) {
            ShowNoPort();
        } else {
            RunSetup([this] {
                m_initialisation.RunGpsInitialisation();
                ShowStartEnded();
            });
            return;
        }
    }
    ShowStartEnded();
}

void CPex32View::ShowStartEnded() {
    _timeb now{};
    _ftime(&now);
    StampPcTime(now.time * 1000 + now.millitm);
    m_clockText =
        m_linkLost || m_portControl->NoPortChosen() ? NoReceiverClockText() : CString(u"waiting...");
    RepaintView();
}

void CPex32View::ShowClockWaiting() {
    // What the clock said of the port, or of the receiver gone with it, no longer holds; a time shown stays
    // (greyed by the set-up) until the receiver's next.
    if (IsReceiverTime(m_shownRxTime)) {
        return;
    }
    m_clockText = m_portControl->NoPortChosen() ? NoReceiverClockText() : CString(u"waiting...");
    RepaintView();
}

void CPex32View::FinishPortOpen() {
    CString failure;
    const int taken = m_portControl->TakeReopen(&failure);
    if (taken < 0) {
        return;
    }
    const OpenFollowUp followUp = std::exchange(m_openFollowUp, OpenFollowUp::kNone);
    if (taken == 1) {
        m_linkLost = FALSE;
    } else {
        // The displays name the port that failed before its box comes up, and standard error says why.
        TellLinkError(failure);
    }
    if (followUp == OpenFollowUp::kStart) {
        FinishStart(taken == 1);
    } else if (taken != 1) {
        // As at the start: no receiver can be looked for without its port, so no "not found" follows the
        // port's error. The port is tried again, and the receiver set up in the mode chosen once it opens.
        m_initialisation.TakeChosenMode(m_chosenMode, m_chosenRate);
        m_receiverSetUp = FALSE;
        KillViewTimer(kTimerReceiverSilence);
        RetryPortFromStart();
        ForgetReceiver();
        FinishChosenPort(m_chosenMode);
    } else if (m_portControl->NoPortChosen()) {
        m_initialisation.TakeChosenMode(m_chosenMode, m_chosenRate);
        ShowNoPort();
        FinishChosenPort(m_chosenMode);
    } else {
        ShowClockWaiting();
        RunSetup([this] {
            m_initialisation.ApplyPortSettings(m_chosenMode, m_chosenRate, m_chosenNoGpsInit);
            FinishChosenPort(m_chosenMode);
        });
    }
    if (taken != 1) {
        AfxMessageBox(failure, MB_ICONEXCLAMATION);
    }
}

void CPex32View::InitialisationEnded(BOOL setUp) {
    m_barsShowInitialising = FALSE;
    m_receiverSetUp = setUp;
    const bool lateFailed = m_lateSetUp == LateSetUp::kRunning && !setUp;
    m_lateSetUp = lateFailed ? LateSetUp::kFailed : LateSetUp::kNone;
    // A port lost during the set-up is told as lost, not as one without modem lines or a receiver; the
    // set-up after it opens again judges the receiver and its 1PPS afresh.
    DWORD status = 0;
    const bool gone = g_hGpsPort != nullptr && !GetCommModemStatus(g_hGpsPort, &status) &&
                      GetLastError() == ERROR_ACCESS_DENIED;
    if (m_linkLost || gone) {
        return;
    }
    if (lateFailed) {
        // It talks all the same, and its seconds may set the clock: that none was set up is not said again.
        const CString text = u"WARNING: the GPS receiver on " + m_portControl->UserPortName() +
                             u" is heard from but could not be set up - set it up again (Set GPS Receiver "
                             u"Interface, OK)";
        SetStatusText(text);
        AddRawDataLine(text);
        TellConsole(text);
        return;
    }
    const bool modemLines = g_hGpsPort != nullptr && PortSupportsModemLines(g_hGpsPort);
    m_outageWatch.ReceiverSetUp(setUp, m_portControl->UserPortName(), g_ppsInterface.load(), modemLines,
                                SyncClockDialog().m_overrideIntegrity != FALSE);
    if (setUp) {
        SetViewTimer(kTimerReceiverSilence, static_cast<UINT>(ClockOutageWatch::kFirstSilenceLookMs));
    }
}

void CPex32View::SetUpReceiverHeardLate() {
    // Once per receiver heard: a set-up that fails on it is said, not tried again and again.
    if (m_lateSetUp != LateSetUp::kNone || IsInitialising() || m_linkLost || g_hGpsPort == nullptr) {
        return;
    }
    // Not from inside the second that heard it: the set-up starts from the message loop.
    m_lateSetUp = LateSetUp::kAsked;
    PostMessage(kMsgSetUpLateReceiver);
}

LRESULT CPex32View::OnSetUpLateReceiver(WPARAM, LPARAM) {
    if (m_lateSetUp != LateSetUp::kAsked || ProgramClosing() || IsInitialising()) {
        m_lateSetUp = LateSetUp::kNone;
        return 0;
    }
    m_lateSetUp = LateSetUp::kRunning;
    RestartReceiver();
    return 0;
}

void CPex32View::ReleaseReceiveGate() {
    ReopenReceiveGate(*this);
}

BOOL CPex32View::InitGpsReceiver(BOOL showNotFoundBox) {
    if (IsInitialising()) {
        return FALSE; // one set-up at a time
    }
    if (m_portControl->NoPortChosen()) {
        ShowNoPort();
        return FALSE;
    }
    RunSetup([this, showNotFoundBox] {
        if (showNotFoundBox) {
            m_initialisation.RunGpsInitialisation();
        } else {
            m_initialisation.InitGpsReceiver();
        }
    });
    return TRUE;
}

LRESULT CPex32View::OnGpsData(WPARAM, LPARAM) {
    return ::OnGpsData(static_cast<GpsSendHost&>(*this), static_cast<ReceiverEvents&>(*this), m_closing);
}

// ---- What the receiver's set-up reads and changes

ReceiverParameters CPex32View::GetReceiverParameters() {
    ReceiverParameters p;
    if (!m_rxModeSelect) {
        m_rxModeSelect = std::make_unique<CGpsRxModeSelect>();
    }
    const CGpsRxModeSelect& s = *m_rxModeSelect;
    p.elevationMask = s.m_elevationMask;
    p.gpsMode = s.m_gpsMode;
    p.positionFixMode = s.m_positionFixMode;
    p.satelliteSelection = s.m_satelliteSelection;
    p.geometry = s.m_geometry;
    p.ionoCorrection = s.m_ionoCorrection;
    p.tropoCorrection = s.m_tropoCorrection;
    p.applicationType = s.m_applicationType;
    p.alignMessages = s.m_alignMessages;
    p.dgpsOutput = s.m_dgpsActivate;
    p.dgpsRate = s.m_dgpsRate;
    p.sixChannelMode = s.m_emulatePvt6;
    p.gpsRxOnLocalTime = s.m_gpsRxOnLocalTime;
    p.pulseMode = s.m_pulseMode;
    p.ppsDuration = s.m_ppsDuration;
    p.satGps = s.m_satGps;
    p.satGlonass = s.m_satGlonass;
    p.satGalileo = s.m_satGalileo;
    p.satBeidou = s.m_satBeidou;
    p.satQzss = s.m_satQzss;
    p.satSbas = s.m_satSbas;
    p.satEnableMask = s.m_satEnableMask;
    return p;
}

TimingAdjustments CPex32View::GetTimingAdjustments() {
    TimingAdjustments t;
    if (!m_timingDialog) {
        m_timingDialog = std::make_unique<CTimingDialog>();
    }
    t.totalLate = m_timingDialog->m_totalLate;
    t.utcCorrection = m_timingDialog->m_utcCorrection;
    t.traimLimit = m_timingDialog->m_traimLimit;
    t.traimConditioned = m_timingDialog->m_traimConditioned;
    return t;
}

ReferencePosition CPex32View::GetReferencePosition() {
    ReferencePosition r;
    if (m_gpsNav) {
        m_gpsNav->GetReferencePosition(r.latitude, r.longitude, r.heightWgs84, r.altitudeMsl);
    }
    return r;
}

DWORD& CPex32View::PortBaudRate() {
    return m_portControl->m_baudRate;
}

BOOL CPex32View::SetPortBaudRate(DWORD rate) {
    // A closing program sets nothing up any more: each change of rate waits a quarter of a second.
    if (ProgramClosing()) {
        return FALSE;
    }
    return m_portControl->SetCommBaudRate(g_hGpsPort, rate);
}

void CPex32View::ReconfigurePort() {
    m_portControl->ConfigureCommPort();
}

BOOL CPex32View::UseChosenPort(const CString& devicePath) {
    // A port to open is opened off the GUI thread; the set-up on it follows (FinishPortOpen).
    if (m_portControl->BeginUsePort(devicePath)) {
        m_openFollowUp = OpenFollowUp::kChosenPort;
        m_outageWatch.PortChosen(m_portControl->UserPortName());
        ShowPortOpening();
        return TRUE;
    }
    m_linkLost = FALSE; // the port stays open, only reconfigured
    return TRUE;
}

BOOL CPex32View::PortOpenOn(const CString& devicePath) {
    return !m_linkLost && m_portControl->IsOpenOn(devicePath);
}

BOOL CPex32View::AutoRestartOn() {
    return m_portDialog && m_portDialog->GetAutoRestart();
}

void CPex32View::StoreFoundInterfaceMode(int mode) {
    if (m_portDialog) {
        m_portDialog->SetInterfaceMode(mode);
    }
}

void CPex32View::StoreFoundPortRate(DWORD rate) {
    if (m_portDialog) {
        m_portDialog->SetPortRate(rate);
    }
}

BOOL CPex32View::GetRxOnlyIdentity(ReceiverIdentity& identity) {
    return m_portDialog ? m_portDialog->GetReceiverIdentity(identity) : FALSE;
}

void CPex32View::LoadReceiverParameters() {
    if (!m_rxModeSelect) {
        m_rxModeSelect = std::make_unique<CGpsRxModeSelect>();
    }
    m_rxModeSelect->LoadSettings();
}

void CPex32View::ClearPvt6AndLocalTimeFlags() {
    if (m_rxModeSelect) {
        m_rxModeSelect->m_emulatePvt6 = FALSE;
        m_rxModeSelect->m_gpsRxOnLocalTime = FALSE;
    }
}

BOOL CPex32View::IsRefLocOnStart() {
    return m_gpsNav && m_gpsNav->GetRefLocOnStart() != 0;
}

void CPex32View::GpsNavSaveAverages() {
    if (m_gpsNav) {
        m_gpsNav->SaveAverages();
    }
}

void CPex32View::GpsNavLoadAverages() {
    if (m_gpsNav) {
        m_gpsNav->LoadAverages();
    }
}

void CPex32View::GpsNavSetTimingErrorTerms(double a, double b) {
    if (m_gpsNav) {
        m_gpsNav->SetTimingErrorTerms(a, b);
    }
}

void CPex32View::ShowBusyCursor(BOOL on) {
    ::SetCursor(::LoadCursorW(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

void CPex32View::RepaintView() {
    if (m_hWnd) {
        // The fields take their texts first: the clock's "Initializing...", "waiting..." or "no receiver" is
        // shown by no tick when no receiver ticks.
        UpdateControls();
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CPex32View::ClearRxIdWindow() {
    if (m_rxIdDialog) {
        m_rxIdDialog->SetText(u"");
    }
}

void CPex32View::ResetReceiverDerivedState() {
    ForgetReceiverReadings(m_decoded, m_pairing);
    m_nmeaDecoder.ForgetLastSentences();
    m_clockSync.ResetEdgePhase();
    // A receiver set up again (its port settings confirmed) sends its time before the edges are watched
    // again: that is no silent 1PPS line.
    m_outageWatch.SetUpBegins(m_portControl->UserPortName());
    ShowClockStale();
}

int CPex32View::ShowMessageBox(const CString& text, UINT type) {
    if (m_work.InWork()) {
        // A box's loop run from the set-up would hold the set-up until it is closed: it is shown from the
        // message loop instead, once the set-up has ended.
        const auto same = [&](const auto& box) { return box.first == text; };
        if (std::none_of(m_pendingSetupBoxes.begin(), m_pendingSetupBoxes.end(), same)) {
            m_pendingSetupBoxes.emplace_back(text, type);
        }
        if (m_hWnd) {
            PostMessage(kMsgShowSetupBox);
        }
        return IDOK;
    }
    return AfxMessageBox(text, type);
}

LRESULT CPex32View::OnShowSetupBox(WPARAM, LPARAM) {
    if (IsInitialising() || ProgramClosing()) {
        return 0; // the set-up's end posts again
    }
    std::vector<std::pair<CString, UINT>> boxes;
    boxes.swap(m_pendingSetupBoxes);
    for (const auto& [text, type] : boxes) {
        AfxMessageBox(text, type);
    }
    return 0;
}

void CPex32View::ArmWorkResume(DWORD delayMs) {
    if (!m_hWnd) {
        return; // closing: FinishReceiverWork drives the work to its end
    }
    if (delayMs == 0) {
        PostMessage(kMsgResumeReceiverWork);
    } else {
        SetTimer(kTimerReceiverWork, delayMs);
    }
}

LRESULT CPex32View::OnResumeReceiverWork(WPARAM, LPARAM) {
    m_work.Resume();
    return 0;
}

void CPex32View::RunSetup(std::function<void()> setup) {
    ++m_setupsPending;
    m_work.Run([this, setup = std::move(setup)] {
        ShowClockStale();
        // A set-up that throws ends as a failed one: the commands come back and the next set-up can start.
        std::string failure;
        try {
            setup();
        } catch (const std::exception& error) {
            failure = *error.what() ? error.what() : "an error with no words";
        } catch (...) {
            failure = "an error with no words";
        }
        --m_setupsPending;
        if (!failure.empty()) {
            const CString text = CString(u"The receiver's set-up failed (") + Utf8ToUtf16(failure).c_str() +
                                 u").\nSet it up again with Edit > Set GPS Receiver Interface.";
            SetStatusText(u"ERROR: the receiver's set-up failed");
            m_pendingSetupBoxes.emplace_back(text, MB_ICONEXCLAMATION);
        }
        if (!m_pendingSetupBoxes.empty() && m_hWnd) {
            PostMessage(kMsgShowSetupBox);
        }
    });
}

void CPex32View::FinishReceiverWork() {
    m_work.Finish();
    m_setupsPending = 0; // what was queued is dropped
}

// ---- What the tick, the clock setting and the logs read

BOOL CPex32View::IsOverrideTraim() const {
    return m_syncClockDialog ? m_syncClockDialog->m_overrideTraim : FALSE;
}

BOOL CPex32View::HasRawDataWindow() const {
    return m_rawDataDialog && m_rawDataDialog->m_hWnd;
}

void CPex32View::ReleasePpsGate() {
    EndTickHold(*this);
}

void CPex32View::ReportPpsLineFault(const CString& text) {
    SetStatusText(text);
    m_outageWatch.PpsLineFault(text);
}

CSyncClockDialog& CPex32View::SyncClockDialog() {
    if (!m_syncClockDialog) {
        m_syncClockDialog = std::make_unique<CSyncClockDialog>();
    }
    return *m_syncClockDialog;
}

void CPex32View::ShowLatencyText(const CString& text) {
    m_latencyText = text;
    UpdateControls();
}

void CPex32View::ShowClockSetFailure(const CString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CPex32View::TickTimeMatched(TickTimeMatch match) {
    const CString said = m_outageWatch.TickTimeMatched(match, PortBaudRate());
    if (!said.IsEmpty()) {
        // The status line would otherwise go on showing the receiver's seconds as though all were well.
        SetStatusText(said);
    }
}

const CGpsNav& CPex32View::GpsNav() const {
    return *m_gpsNav;
}

CLogType& CPex32View::LogType() {
    if (!m_logTypeDialog) {
        m_logTypeDialog = std::make_unique<CLogType>(this);
    }
    return *m_logTypeDialog;
}

// The failure may be found inside the tick handler, with the 1PPS gate taken: a box shown there would
// stop the ticks, and the clock setting with them, until someone closes it.
void CPex32View::ShowLogFailure(const CString& text) {
    m_pendingLogFailures.push_back(text);
    if (m_hWnd) {
        PostMessage(kMsgShowLogFailure);
    }
}

LRESULT CPex32View::OnShowLogFailure(WPARAM, LPARAM) {
    std::vector<CString> texts;
    texts.swap(m_pendingLogFailures);
    for (const CString& text : texts) {
        AfxMessageBox(text, MB_ICONEXCLAMATION);
    }
    return 0;
}

BOOL CPex32View::ShowLogTypeDialog() {
    return LogType().DoModal() == IDOK;
}

BOOL CPex32View::ShowLogFileDialog(const LogFileDialogRequest& request, CString& path) {
    CFileDialog dialog(!request.save, request.defaultExtension, request.fileName, request.flags,
                       request.filter, this);
    dialog.m_ofn.lpstrTitle = request.title;
    if (!request.initialDirectory.IsEmpty()) {
        dialog.m_ofn.lpstrInitialDir = request.initialDirectory;
    }
    if (dialog.DoModal() != IDOK) {
        return FALSE;
    }
    path = dialog.GetPathName();
    return TRUE;
}
