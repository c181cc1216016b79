// CPex32View's timers and menu commands.
#include "app/CPex32View.h"

#include "app/AveragingDialog.h"
#include "app/RawDataWindow.h"
#include "app/ViewCommands.h"
#include "app/ViewDialogHosts.h"
#include "app/ViewWindowPlacement.h"
#include "appframe/CPersistentFrame.h"
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CGpsRxUpld.h"
#include "dialogs/CManualCommandDialog.h"
#include "dialogs/CManualSatelliteSelect.h"
#include "dialogs/CPortDialog.h"
#include "dialogs/CReferencePositionDialog.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "dialogs/CSyncClockDialog.h"
#include "dialogs/CTimingDialog.h"
#include "platform/framework/CWinApp.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/CommandFraming.h"
#include "receiver/GpsPortControl.h"
#include "receiver/MessageRing.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverState.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

const TCHAR kSelfTestQuestion[] =
    u"WARNING: Self Test will disable the GPS receiver for about 10 seconds.When the self-test is complete, "
    u"the "
    u"acquisition process starts all over as if the receiver were first powered on. The date, time, position "
    u"and ephemeris information is all retained.\r\n\r\nUse \"View/View GPS Receiver ID Message\" to view "
    u"the "
    u"results.\r\n\r\nDo you really want to do this?";

const TCHAR kMotorolaSurveyQuestion[] =
    u"NOTICE: The GPS Receiver internal Self Survey mode is independent of this program's software "
    u"self-survey. To save the self survey results, wait for the survey to complete, then save the current "
    u"position to the reference position. \r\n\r\nWARNING: The survey mode overrides some user settings. It "
    u"activates 3D navigation mode and activates TRAIM. User settings are not restored on completion. After "
    u"saving the survey results, re-initialize the GPS Receiver using the menu Edit / Set GPS Receiver "
    u"Interface window.\r\n\r\n\r\nThe internal Auto Survey mode will average a total of 10,000 2D and 3D "
    u"position fixes to achieve a horizontal position accuracy of <10m 95%. If the averaging process is "
    u"interrupted, the averaging resumes where it left off. Once the position is surveyed, the GPS "
    u"receiver will automatically enter the position-hold mode. \r\n\r\nDo you really want to do this?";

const TCHAR kUbloxSurveyQuestion[] =
    u"NOTICE: The GPS Receiver internal Self Survey mode is independent of this program's software "
    u"self-survey. To save the self survey results, wait for the survey to complete, then save the current "
    u"position to the reference position. \r\n\r\nWARNING: The survey mode overrides some user settings. "
    u"User "
    u"settings are not restored on completion. After saving the survey results, re-initialize the GPS "
    u"Receiver using the menu Edit / Set GPS Receiver Interface window.\r\n\r\nThe internal Auto Survey mode "
    u"will achieve a horizontal position accuracy of <10m 95%. If the averaging process is interrupted, the "
    u"averaging resumes where it left off. Once the position is surveyed, the GPS receiver will "
    u"automatically "
    u"enter the position-hold mode. \r\n\r\nDo you really want to do this?";

// Each value becomes one character in the range 0 to 255. Appending character by character keeps
// zero bytes inside the text, where a string literal would end at the first one.
CString Bytes(std::initializer_list<unsigned> bytes) {
    CString text;
    for (unsigned b : bytes) {
        text += static_cast<TCHAR>(b & 0xFF);
    }
    return text;
}

} // namespace

// Picks the survey command from the protocol family first and, outside u-blox, from the channel
// count. Neither branch appends a checksum here, so the text ends with the last payload byte.
CString SelfSurveyCommand(int interfaceMode, int activeChannels) {
    // The bytes 0x1C 0x00 after the message id give the payload length, 28. It is met by 4 bytes
    // in the first piece, 12 zeros from the loop and 12 bytes in the last piece, so adding or
    // dropping a byte means changing the length too.
    if (ProtocolOf(interfaceMode).family == ProtocolFamily::Ublox) {
        // CFG-TMODE: survey-in, then 2000, 10000 and 2000 in the last three fields.
        CString frame = Bytes({0xB5, 0x62, 0x06, 0x3D, 0x1C, 0x00, 0x01, 0x00, 0x00, 0x00});
        for (int i = 0; i < 12; ++i) {
            frame += static_cast<TCHAR>(0);
        }
        // Three little-endian 32-bit values: D0 07 00 00 is 0x07D0 = 2000 and 10 27 00 00 is
        // 0x2710 = 10000.
        frame += Bytes({0xD0, 0x07, 0x00, 0x00, 0x10, 0x27, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00});
        return frame;
    }
    // Only a count of exactly 12 selects the @@Gd form; any other count, 0 included, falls to
    // @@At.
    return activeChannels == 12 ? CString(u"@@Gd") + Bytes({0x03}) : CString(u"@@At") + Bytes({0x02});
}

// Decided by the model number, while the survey command goes by the active channel count.
CString SelfTestCommand(int model) {
    return IsTwelveChannelModel(model) ? CString(u"@@Ia") : CString(u"@@Fa");
}

// Gathers a fresh snapshot at each call, so the menu follows a port that opens or is lost without
// anyone having to refresh a stored state.
ViewCommandState CPex32View::CommandState() const {
    ViewCommandState state;
    state.interfaceMode = g_interfaceMode.load();
    state.model = g_receiverIdentity.model;
    state.plusModel = g_receiverPlusModel;
    state.receiverNotFound = g_receiverNotFound;
    state.portOpen = PortOpenToSend();
    return state;
}

// ---- Timers

void CPex32View::RestartReceiver() {
    // The stored parameters are reloaded before the set-up starts, because the set-up reads them
    // from this dialog object (GetReceiverParameters).
    if (m_rxModeSelect) {
        m_rxModeSelect->LoadSettings();
    }
    // An earlier "not found" must not outlive the new attempt, which judges the receiver afresh.
    g_receiverNotFound = FALSE;
    // FALSE takes the path without the "not found" box, as this runs from timers and reopened
    // links with no user asking. If a set-up already runs, the call returns without starting
    // another.
    InitGpsReceiver(FALSE);
}

// Recognises the tick icon's timer message for this view before it is dispatched. The test of
// m_hWnd comes first so that a message without a window cannot match a view that has none yet.
BOOL CPex32View::IsTickIconReset(const MSG& msg) const {
    return m_hWnd && msg.hwnd == m_hWnd && msg.message == WM_TIMER && msg.wParam == kTimerTickIcon;
}

// A timer set with SetTimer goes on firing until it is killed. The one-shot cases therefore kill
// theirs first, while the watchdog and the link retry stay armed as periodic timers.
void CPex32View::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kTimerTickIcon:
        KillTimer(kTimerTickIcon);
        ClearTickIcon();
        break;
    case kTimerReceiverWork:
        // Killed before the work resumes: ArmWorkResume uses this same timer for the next wait,
        // and a kill afterwards could cancel a wait just armed.
        KillTimer(kTimerReceiverWork);
        OnResumeReceiverWork(0, 0);
        break;
    case kTimerWatchdog:
        // With auto-restart off the tick does nothing, but the timer stays armed, so switching the
        // option on takes effect at the next tick.
        if (m_portDialog && m_portDialog->GetAutoRestart()) {
            if (m_linkLost) {
                // Set up again once the port opens (OnLinkReopenEnded).
                ReopenLostLink();
                // Setting a timer that already exists replaces its period, so a lost link is tried
                // at the retry pace and not at the restart pace.
                SetTimer(kTimerWatchdog, kLinkRetryPeriodMs);
                break;
            }
            if (PortOpening()) {
                break; // the set-up follows the open that runs
            }
            // Reached only with the link up and no open running, so the plain retry timer has
            // nothing left to do.
            KillTimer(kTimerLinkRetry);
            RestartReceiver();
            // Goes back to the restart period, in case the retry period was still in force from a
            // lost link.
            SetTimer(kTimerWatchdog, kWatchdogRestartPeriodMs);
        }
        break;
    case kTimerLinkRetry:
        // Without auto-restart; the watchdog takes over when it is switched on meanwhile.
        if (!m_linkLost) {
            KillTimer(kTimerLinkRetry);
        } else {
            ReopenLostLink(); // set up again once the port opens (OnLinkReopenEnded)
        }
        break;
    case kTimerReceiverSilence:
        KillTimer(kTimerReceiverSilence);
        // A set-up that runs meanwhile judges the receiver itself, and arms this again when it ends.
        if (!IsInitialising()) {
            // ReceiverSilent returns the text to show and sets the delay until the next look. An
            // empty text shows nothing, and a delay left at 0 ends the looking until something
            // else arms the timer.
            ULONGLONG lookAgainMs = 0;
            ShowReceiverSilence(m_outageWatch.ReceiverSilent(&lookAgainMs));
            if (lookAgainMs > 0) {
                SetViewTimer(kTimerReceiverSilence, static_cast<UINT>(lookAgainMs));
            }
        }
        break;
    case kTimerClockStale:
        // The next second is overdue: the time shown is no longer current.
        KillTimer(kTimerClockStale);
        ShowClockStale();
        break;
    case kTimerAntenna:
        // FinishChosenPort arms this timer for receivers with Oncore commands. The command goes
        // out once and the timer ends; while auto-restart is off it keeps ticking without sending.
        if (m_portDialog && m_portDialog->GetAutoRestart()) {
            SendGpsCommand(u"@@Cf");
            KillTimer(kTimerAntenna);
        }
        break;
    default:
        CView::OnTimer(nIDEvent);
        break;
    }
}

// ---- Windows

void CPex32View::OnViewRawData() {
    if (!m_rawDataDialog) {
        return;
    }
    // The dialog object can exist without a window, so the window is created when first asked for
    // and again if it has been destroyed since.
    if (!m_rawDataDialog->m_hWnd) {
        m_rawDataDialog->Create(GetTopLevelParent());
    }
    ShowViewWindow(*m_rawDataDialog);
    // AddRawDataLine and WantsRawDataLines clear this flag again when they find the window gone.
    m_rawWindowShown = TRUE;
}

void CPex32View::OnViewReceiverId() {
    if (!m_rxIdDialog) {
        return;
    }
    if (!m_rxIdDialog->m_hWnd) {
        m_rxIdDialog->Create(GetTopLevelParent());
    }
    ShowViewWindow(*m_rxIdDialog);
}

// A window with a stored placement is simply restored to it. Otherwise a place is worked out from
// the frame, its caption, the clock and the other view windows, so that a first showing can take
// account of them.
void CPex32View::ShowViewWindow(CPersistentDialog& window) {
    CFrameWnd* frame = GetParentFrame();
    if (window.HasStoredPlacement() || !frame) {
        window.ShowWindowRestoring(SW_RESTORE);
        return;
    }
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    CRect own;
    window.GetWindowRect(&own);
    const CRect work = WorkArea();
    std::vector<CRect> shown;
    // The raw data, receiver ID and sky plot windows count as obstacles only when they exist, are
    // visible and are not the window being placed.
    for (CWnd* other : {static_cast<CWnd*>(m_rawDataDialog.get()), static_cast<CWnd*>(m_rxIdDialog.get()),
                        static_cast<CWnd*>(SkyPlotDialog())}) {
        if (other && other != &window && other->GetSafeHwnd() && other->IsWindowVisible()) {
            CRect r;
            other->GetWindowRect(&r);
            shown.push_back(r);
        }
    }
    // The caption with its buttons, and the menu: what lies above the frame's client area.
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // The strip runs from the frame's top to the client area's top: a frame at 100 with its client
    // at 150 gives 100 to 150. The max keeps the rectangle from turning upside down when the
    // client top lies above the frame's.
    const CRect caption(frameRect.left, frameRect.top, frameRect.right, std::max(frameRect.top, client.top));
    // Without a clock field the whole frame stands in for the clock's rectangle.
    CRect clock = frameRect;
    if (CWnd* clockField = GetDlgItem(IDC_CLOCK)) {
        clockField->GetWindowRect(&clock);
    }
    const CRect place = PlaceViewWindow(frameRect, caption, clock, own.Size(), work, shown);
    // Moved while not yet shown, so it does not appear in one place and jump to another.
    // SWP_NOSIZE makes the two zero sizes ignored.
    window.SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    window.ShowWindow(SW_RESTORE);
}

// ---- Position format and sound

void CPex32View::OnPositionFormat(UINT nID) {
    // The format commands must have consecutive ids in the order of the format numbers:
    // kCmdFormatDegrees gives 0, the next id 1. OnUpdatePositionFormat relies on the same
    // subtraction for its check mark.
    m_navDataFormat = static_cast<int>(nID - kCmdFormatDegrees);
    UpdateClockDisplay();
}

void CPex32View::OnUpdatePositionFormat(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID - kCmdFormatDegrees) == m_navDataFormat);
}

void CPex32View::OnSoundCommand(UINT command) {
    SoundSettingsOfCommand(command, m_soundOn, m_soundOutOfLock);
}

void CPex32View::OnUpdateSound(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(IsSoundCommandChecked(pCmdUI->m_nID, m_soundOn, m_soundOutOfLock) ? 1 : 0);
}

void CPex32View::OnUpdateClockDisplayMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(DisplayModeFromCommand(pCmdUI->m_nID) == m_clockDisplayMode ? 1 : 0);
}

// Shared by the commands whose availability depends on the receiver or the port; the rule for each
// id lives in IsViewCommandEnabled.
void CPex32View::OnUpdateReceiverCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsViewCommandEnabled(pCmdUI->m_nID, CommandState()));
}

void CPex32View::OnUpdateDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

// ---- Reference location

void CPex32View::ReferenceFollowUp() {
    if (!m_gpsNav) {
        return;
    }
    double latitude = 0, longitude = 0, altitudeGps = 0, altitudeMsl = 0;
    m_gpsNav->GetReferencePosition(latitude, longitude, altitudeGps, altitudeMsl);
    // The time object gets the new location whatever the protocol's follow-up is, even when
    // nothing can be sent.
    m_gpsTime.SetLocation(latitude, longitude);
    RunSetupFollowUp(g_interfaceMode.Protocol().referenceFollowUp, &CPex32View::SendPositionSetup);
}

// Common end of the reference, timing and parameter commands. The protocol's follow-up decides
// between sending just the changed group through sendSetup, a complete initialisation, and
// nothing; sendSetup is used in the first case only.
void CPex32View::RunSetupFollowUp(SetupFollowUp followUp, void (CPex32View::*sendSetup)()) {
    // A protocol with no follow-up skips the notice, since nothing would have been sent even with
    // the port open.
    if (followUp != SetupFollowUp::kNothing && !PortOpenToSend()) {
        // Nothing is shown as sent: the settings are kept for the receiver's set-up once its port is open.
        SayNotice(u"GPS receiver settings kept, not sent - " + NoPortReason() +
                  u"; the receiver is given them when it is set up");
        return;
    }
    switch (followUp) {
    case SetupFollowUp::kSendSetup:
        (this->*sendSetup)();
        break;
    case SetupFollowUp::kInitialise:
        // TRUE selects the initialisation that can show the "not found" box, as the user has just
        // confirmed a change.
        InitGpsReceiver(TRUE);
        break;
    case SetupFollowUp::kNothing:
        break;
    }
}

void CPex32View::OnReferenceFromAverage() {
    if (m_gpsNav) {
        m_gpsNav->SetReferenceFromAverage();
        ReferenceFollowUp();
    }
}

void CPex32View::OnReferenceFromCurrent() {
    if (m_gpsNav) {
        m_gpsNav->SetReferenceFromCurrent();
        ReferenceFollowUp();
    }
}

void CPex32View::OnReferenceManual() {
    if (!m_gpsNav) {
        return;
    }
    CReferencePositionDialog dialog(this);
    // The dialog is filled with the values in force before it opens, and they are written back
    // only on OK, so Cancel leaves the reference position and its start-up option untouched.
    m_gpsNav->GetReferencePosition(dialog.m_locLatitude, dialog.m_locLongitude, dialog.m_wgs84Altitude,
                                   dialog.m_mslAltitude);
    dialog.m_currentGeoidSeparation = m_gpsNav->GetCurrentGeoidSeparation();
    dialog.m_positionFormat = m_navDataFormat;
    dialog.m_loadOnStartup = m_gpsNav->GetRefLocOnStart();
    if (dialog.DoModal() == IDOK) {
        m_gpsNav->SetRefLocOnStart(dialog.m_loadOnStartup);
        m_gpsNav->SetReferencePosition(dialog.m_locLatitude, dialog.m_locLongitude, dialog.m_wgs84Altitude,
                                       dialog.m_mslAltitude);
        ReferenceFollowUp();
    }
}

void CPex32View::OnAveragingParameters() {
    if (!m_gpsNav) {
        return;
    }
    CAveragingDialog dialog(*m_gpsNav, this);
    // The member points at a local object, valid only while DoModal runs. It lets ShowControlText
    // reach the open dialog, and must be cleared before this function returns or it would dangle.
    m_averagingDialog = &dialog;
    dialog.DoModal();
    m_averagingDialog = nullptr;
}

bool CPex32View::IsDialogOpen() const {
    // The pointer is set before the dialog has a window, so the handle is tested too.
    return m_averagingDialog && m_averagingDialog->m_hWnd;
}

void CPex32View::ShowControlText(UINT controlId, const CString& text) {
    if (m_averagingDialog) {
        m_averagingDialog->ShowControlText(controlId, text);
    }
}

// ---- Settings dialogs

void CPex32View::OnSetGpsInterface() {
    if (!m_portDialog) {
        return;
    }
    // An identity is handed over only when a set-up has succeeded in a mode with Oncore commands.
    // Otherwise a default one goes in, so the dialog does not present leftovers of an earlier
    // receiver as identified.
    const bool identified = m_receiverSetUp && g_interfaceMode.Protocol().oncoreCommands;
    m_portDialog->SetIdentifiedReceiver(identified ? g_receiverIdentity : ReceiverIdentity{});
    if (m_portDialog->DoModal() == IDOK) {
        ApplyConfirmedPortDialog();
    }
}

void CPex32View::RecreateManualCommandDialog() {
    // The window is destroyed while its C++ object still exists; the assignment below then deletes
    // that object.
    if (m_manualCommandDialog && m_manualCommandDialog->m_hWnd) {
        m_manualCommandDialog->DestroyWindow();
    }
    // Made once and kept, because the dialogs receive only a raw pointer to it. It has to outlive
    // each dialog that uses it.
    if (!m_dialogSender) {
        m_dialogSender = std::make_unique<ViewCommandSender>(*this);
    }
    m_manualCommandDialog = std::make_unique<CManualCommandDialog>(m_dialogSender.get(), this);
    m_manualCommandDialog->Create(this);
}

// Takes over what the port dialog confirmed. If the running link already matches, only the side
// settings are applied; otherwise a set-up is queued, which may first have to wait for a port to
// open.
void CPex32View::ApplyConfirmedPortDialog() {
    if (!m_portDialog) {
        return;
    }
    // The set-up on the port chosen says its own "not found".
    m_startSetUpPending = FALSE;
    const int mode = m_portDialog->GetInterfaceMode();
    // The choices are kept in members because the port may finish opening long after this returns;
    // FinishPortOpen then sets the receiver up from them.
    m_chosenMode = mode;
    m_chosenRate = m_portDialog->GetBaudRate();
    m_chosenNoGpsInit = m_portDialog->GetNoGpsInit();
    const CString devicePath = GpsPortControl::DevicePathFor(m_portDialog->GetPortName());
    if (KeepReceiverSetUp(mode, devicePath)) {
        return;
    }
    // Mode and path are captured by value, as the set-up can still be running when this function
    // has returned.
    RunSetup([this, mode, devicePath] {
        m_initialisation.ApplyConfirmedPortDialog(mode, m_chosenRate, devicePath, m_chosenNoGpsInit);
        // While the port is still opening, FinishPortOpen calls FinishChosenPort itself once the
        // open has ended; calling it here as well would do the work twice.
        if (!ChosenPortOpening()) {
            FinishChosenPort(mode);
        }
    });
}

// Returns TRUE when the confirmed settings could be taken without setting the receiver up again.
// Mode, path and rate must be unchanged on a working link. Switching initialisation off keeps the
// set-up, but going from "no init" to init fails the last condition, since the receiver must then
// be initialised.
BOOL CPex32View::KeepReceiverSetUp(int mode, const CString& devicePath) {
    GpsPortControl& port = *m_portControl;
    // A receive-only receiver's identity is the user's choice, which may have changed; its set-up sends
    // nothing and takes no time.
    const bool sameLink = m_receiverSetUp && !m_linkLost && !IsInitialising() && !PortOpening() &&
                          ProtocolOf(mode).setUp != ReceiverSetUp::ReceiveOnly &&
                          mode == g_interfaceMode.load() && devicePath == port.m_portDevicePath &&
                          m_chosenRate == port.m_baudRate && (m_chosenNoGpsInit || !m_noGpsInit);
    if (!sameLink) {
        return FALSE;
    }
    // make_tuple copies the fields, so the result taken before GetPortSettings still holds the old
    // framing for the comparison after it.
    const auto framing = [&port] {
        return std::make_tuple(port.m_dataBits, port.m_parityOn, port.m_parity, port.m_stopBits,
                               port.m_handshake);
    };
    const auto framingBefore = framing();
    const int ppsBefore = g_ppsInterface.load();
    // Overwrites the port's framing, the 1PPS choice and the no-init flag from the dialog, which
    // is why the old values are saved first.
    GetPortSettings();
    // The rate is known to be equal here, so only a change of data bits, parity, stop bits or
    // handshake calls for reconfiguring the port.
    if (framing() != framingBefore) {
        ReconfigurePort();
    }
    if (g_ppsInterface.load() != ppsBefore) {
        // Another line's edges: its phase is learnt afresh and what it allows is said.
        m_clockSync.ForgetPhase();
        InitialisationEnded(TRUE);
    }
    AddRawDataLine(
        u"GPS port settings taken; the receiver's port, rate and mode are unchanged - it stays set up");
    return TRUE;
}

// Last step of a port change, also run when the chosen port failed to open or none was chosen: old
// readings leave the displays, the manual command dialog is rebuilt, and the antenna timer runs
// only in modes with Oncore commands.
void CPex32View::FinishChosenPort(int mode) {
    ClearReceiverDisplays();
    RecreateManualCommandDialog();
    if (ProtocolOf(mode).oncoreCommands) {
        SetTimer(kTimerAntenna, kAntennaPeriodMs);
    } else {
        KillTimer(kTimerAntenna);
    }
}

void CPex32View::OnTimingParameters() {
    if (m_timingDialog && m_timingDialog->DoModal() == IDOK) {
        RunSetupFollowUp(g_interfaceMode.Protocol().timingFollowUp, &CPex32View::SendTimingSetup);
    }
}

void CPex32View::OnReceiverParameters() {
    if (m_rxModeSelect && m_rxModeSelect->DoModal() == IDOK) {
        RunSetupFollowUp(g_interfaceMode.Protocol().parametersFollowUp, &CPex32View::SendReceiverSetup);
    }
}

void CPex32View::OnSetPcClock() {
    if (m_syncClockDialog && m_syncClockDialog->DoModal() == IDOK) {
        ApplySyncSettings();
    }
}

void CPex32View::OnManualCommands() {
    // Three states are handled: no dialog object yet, an object whose window was closed, and a
    // window still open, which is only brought back.
    if (!m_manualCommandDialog) {
        RecreateManualCommandDialog();
    } else if (!m_manualCommandDialog->m_hWnd) {
        m_manualCommandDialog->Create(this);
    }
    // Creating the window can fail, so the handle is tested again before it is shown.
    if (m_manualCommandDialog->m_hWnd) {
        m_manualCommandDialog->ShowWindowRestoring(SW_RESTORE);
    }
}

void CPex32View::OnManualSatelliteSelect() {
    // PortReadyFor tells the user itself why the command is refused, so returning is enough.
    if (!PortReadyFor(NoPortRefusal(kCmdManualSatelliteSelect))) {
        return;
    }
    if (!m_dialogSender) {
        m_dialogSender = std::make_unique<ViewCommandSender>(*this);
    }
    CManualSatelliteSelect dialog(m_dialogSender.get(), m_rxModeSelect.get(), this);
    if (dialog.DoModal() == IDOK) {
        ClearReceiverDisplays();
    }
}

void CPex32View::OnFirmwareUpload() {
    if (!PortReadyFor(NoPortRefusal(kCmdFirmwareUpload))) {
        return;
    }
    // Both timers could otherwise send commands or restart the receiver in the middle of the
    // upload.
    KillTimer(kTimerAntenna);
    KillTimer(kTimerWatchdog);
    if (!m_firmwareUploadDialog) {
        // The host is created before the dialog, which is given a reference to it, and both are
        // kept for later uploads.
        m_uploadHost = std::make_unique<ViewFirmwareUploadHost>(*this);
        m_firmwareUploadDialog = std::make_unique<CGpsRxUpld>(*m_uploadHost, this);
    }
    // Raised before the dialog starts and lowered on both ways out: at once after a successful
    // upload, so the set-up below runs without it, and at the end for a cancelled one.
    g_firmwareUploadActive = 1;
    if (m_firmwareUploadDialog->DoModal() == IDOK) {
        // RemoveHead gives an empty text once the list has run out, which ends the loop. Data
        // queued during the upload is dropped so that the set-up does not take it for answers.
        while (!g_receiveList.RemoveHead().IsEmpty()) {
        }
        g_firmwareUploadActive = 0;
        ReconfigurePort();
        RunSetup([this] {
            if (m_portDialog) {
                m_initialisation.ApplyPortSettings(m_portDialog->GetInterfaceMode(),
                                                   m_portDialog->GetBaudRate(), m_portDialog->GetNoGpsInit());
            }
            ClearReceiverDisplays();
            RecreateManualCommandDialog();
        });
    }
    g_firmwareUploadActive = 0;
}

// ---- Receiver commands

// The port is looked at before the question and again after it: it may go while the question is up.
void CPex32View::OnSelfTest() {
    // The protocol is tested first, so a receiver without Oncore commands causes no message about
    // the port.
    if (!g_interfaceMode.Protocol().oncoreCommands || !PortReadyFor(NoPortRefusal(kCmdSelfTest))) {
        return;
    }
    if (AfxMessageBox(kSelfTestQuestion, MB_ICONEXCLAMATION | MB_YESNO) == IDYES &&
        PortReadyFor(NoPortRefusal(kCmdSelfTest))) {
        SendGpsCommand(SelfTestCommand(g_receiverIdentity.model));
    }
}

void CPex32View::OnSelfSurvey() {
    // Read once, so that the question and the command sent belong to the same protocol even if the
    // mode changes while the box is up.
    const int mode = g_interfaceMode.load();
    LPCTSTR question = nullptr;
    switch (ProtocolOf(mode).setup) {
    case SetupCommands::Oncore:
        question = kMotorolaSurveyQuestion;
        break;
    case SetupCommands::Ublox:
        question = kUbloxSurveyQuestion;
        break;
    case SetupCommands::None:
        // Left silently, before the port is looked at: with no survey command to send, an error
        // about the port would mislead.
        return;
    }
    if (!PortReadyFor(NoPortRefusal(kCmdSelfSurvey))) {
        return;
    }
    if (AfxMessageBox(question, MB_ICONEXCLAMATION | MB_YESNO) == IDYES &&
        PortReadyFor(NoPortRefusal(kCmdSelfSurvey))) {
        SendGpsCommand(SelfSurveyCommand(mode, g_receiverIdentity.activeChannels));
    }
}

// ---- Logs

void CPex32View::OnNewGpsLog() {
    m_logger.OnNewGpsLog();
}

void CPex32View::OnOpenGpsLog() {
    m_logger.OnOpenGpsLog();
}

void CPex32View::OnCloseGpsLog() {
    m_logger.CloseGpsDataLog();
}

// Opening is offered only with no log open and closing only with one open, so the two menu items
// are never enabled together.
void CPex32View::OnUpdateOpenGpsLog(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!m_logger.IsAnyLogOpen());
}

void CPex32View::OnUpdateCloseGpsLog(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_logger.IsAnyLogOpen());
}

// Called by AddRawDataLine for each line, whether or not the raw data window exists.
void CPex32View::WriteRawLogLine(const CString& line) {
    m_logger.WriteTextLogLine(GpsDataLogger::kRawFile, line);
}

void CPex32View::WriteBinaryLogMessage(const CString& message) {
    m_logger.WriteBinaryLogMessage(message);
}

void CPex32View::WritePvtLogLine(const CString& text) {
    m_logger.WriteTextLogLine(GpsDataLogger::kPvtFile, text);
}

// ---- Configuration commands

// Their sends wait on the receiver's answers: they run as the set-up does, giving the thread back while
// they wait.

void CPex32View::SendReceiverSetup() {
    m_work.Run([this] { m_configuration.SendReceiverSetup(); });
}

void CPex32View::SendTimingSetup() {
    m_work.Run([this] { m_configuration.SendTimingSetup(); });
}

void CPex32View::SendTimeSetup() {
    m_work.Run([this] { m_configuration.SendTimeSetup(); });
}

// Passed as a member pointer by ReferenceFollowUp. RunSetupFollowUp has then already checked the
// port, which this function does not do itself.
void CPex32View::SendPositionSetup() {
    m_work.Run([this] { m_configuration.SendPositionSetup(); });
}
