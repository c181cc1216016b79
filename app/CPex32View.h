// The program's only view. It owns everything that runs while the program runs: the receiver link and its
// worker threads, the time value, the position-averaging engine, the satellite channel tables, the settings
// of the dialogs, the raw-data and receiver-ID windows and the clock font; it shows the clock.
//
// The receiver link and the decoders reach it through the interfaces of the receiver library, which it
// implements (ViewReceiverLink.cpp); its menu commands and timers are in ViewMenuCommands.cpp and its
// form's grid and clock font in ViewForm.cpp.
#pragma once

#include "app/CGpsNav.h"
#include "app/ClockDisplay.h"
#include "app/ClockOutageWatch.h"
#include "app/ClockStep.h"
#include "app/ClockSynchroniser.h"
#include "app/GpsDataLogger.h"
#include "app/GpsTickHandler.h"
#include "app/GpsTime.h"
#include "app/ReceiverWork.h"
#include "app/TimeMessageSetNotice.h"
#include "app/ViewCommands.h"
#include "platform/framework/CFormView.h"
#include "platform/system/SystemTime.h"
#include "platform/system/TimeZone.h"
#include "receiver/GpsCommandSender.h"
#include "receiver/NmeaDecoder.h"
#include "receiver/OncoreDecoder.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceiverConfiguration.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverInitialisation.h"
#include "receiver/ReceiverState.h"
#include "receiver/SatelliteChannelTable.h"
#include "receiver/SecondPairing.h"
#include "receiver/UbxDecoder.h"
#include "resources/Resource.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CPersistentDialog;
class CPortDialog;
class CSatelliteViewChartDialog;
class CSatsDataGrid;
class CTimingDialog;
class CGpsRxModeSelect;
class CSyncClockDialog;
class CLogType;
class CRawDataDialog;
class CRxIdStringDialog;
class CAveragingDialog;
class CManualCommandDialog;
class CGpsRxUpld;
class ViewCommandSender;
class ViewFirmwareUploadHost;
class CMainFrame;
class GpsPortControl;
struct ViewCommandState;

class CPex32View : public CFormView,
                   public ReceiverEvents,
                   public ReceiverInitHost,
                   public OncoreView,
                   public IPositionAveragerHost,
                   public IGpsTickHost,
                   public IClockSyncHost,
                   public IGpsLogHost {
    DECLARE_DYNCREATE(CPex32View)

public:
    enum { IDD = IDD_PEX32_FORM };

    CPex32View();
    ~CPex32View() override;

    // ---- CFormView
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView*, LPARAM, CObject*) override {}
    // While an initialisation runs, the commands that need the receiver are greyed and do nothing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- Display and state: the form's texts, the port and the receiver set-up
    void UpdateControls() override;
    void ClearReceiverDisplays() override;
    DWORD ReadTimeZone();
    void UpdateClockDisplay() override;
    // The PC clock set for a second a time message marks without a tick (the decoders); the tick handling
    // hands its ticks to the clock set itself.
    void SyncPcClock() override { m_clockSync.SetFromTimeMessage(); }
    void ApplySyncSettings();
    void GetPortSettings();
    // Starts a set-up of the receiver (in m_work; it ends later); FALSE when one runs or waits already. The
    // not-found box only with showNotFoundBox.
    BOOL InitGpsReceiver(BOOL showNotFoundBox);
    void SendReceiverSetup();
    void SendTimingSetup();
    void SendTimeSetup();
    void UpdatePositionText(double latitude, double longitude, double heightWgs84,
                            double altitudeMsl) override;
    void SendGpsCommand(const CString& command) override;
    BOOL SendGpsCommandAndWait(const CString& command);
    void SetClockDisplayMode(int mode);
    void SendPositionSetup();
    // The raw-data log's side of the echo.
    void WriteRawLogLine(const CString& line);

    // ---- Message handlers
    LRESULT OnGpsData(WPARAM wParam, LPARAM lParam);
    LRESULT OnGpsTick(WPARAM wParam, LPARAM lParam);
    LRESULT OnSatsGridRefresh(WPARAM wParam, LPARAM lParam);
    LRESULT OnStartGpsInit(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowLogFailure(WPARAM wParam, LPARAM lParam);
    LRESULT OnResumeReceiverWork(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetUpLateReceiver(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowSetupBox(WPARAM wParam, LPARAM lParam);
    // Asks for the set-up's resume after delayMs (0: once the queued messages are handled).
    void ArmWorkResume(DWORD delayMs);
    // Runs a set-up of the receiver in m_work (queued behind work that runs).
    void RunSetup(std::function<void()> setup);
    // The start's set-up has ended (or could not run): the big clock waits for the receiver's time.
    void ShowStartEnded();
    // The receiver's time stopped coming (a set-up began, or it fell silent): the big clock says since when
    // instead of showing the last time as though it were current; the position, the satellites and the
    // lock and antenna panes grey with it until the next second.
    void ShowClockStale();
    // The displays that stand still with a stale clock, greyed or given back their colours.
    void ShowReceiverDisplaysStale(BOOL stale);
    // A receiver that no set-up found talks after all: it is set up now (once), since nothing else would
    // (the watchdog only with auto-restart), and without it no model, channels or satellites are known.
    void SetUpReceiverHeardLate();
    // The port went away (kMsgGpsLinkLost): reported once, the displays and the clock left alone until
    // the port is back, then tried again every few seconds (by the watchdog with auto-restart).
    LRESULT OnGpsLinkLost(WPARAM wParam, LPARAM lParam);
    // No receiver is there (its port lost, none chosen, or one that cannot be opened): the clock says so,
    // and the time, the fix, the satellites and the panes of the one before go.
    void ForgetReceiver();
    // The big clock's text with no receiver: no port chosen, the port being opened or one that cannot be,
    // or none heard.
    CString NoReceiverClockText() const;
    // Another port is being opened: from now on the displays name it, not the port left or its receiver.
    void ShowPortOpening();
    // A port's failure in the raw data and on standard error as it happens, in the words of its box.
    void TellLinkError(const CString& text);
    // TCP/IP is chosen, which opens no port: no receiver is looked for, so none is said not found; the
    // displays say there is no port.
    void ShowNoPort();
    // The port as the status line names it ("COM2"), without the device it leads to.
    CString ShortPortName() const;
    // The port has opened: the clock waits for the receiver's time.
    void ShowClockWaiting();
    // A quiet re-open of the lost port has ended (kMsgLinkReopenEnded): when it opened the port, the
    // receiver is set up again as at start; when it failed, the retry timer tries again.
    LRESULT OnLinkReopenEnded(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    ClockColour CurrentClockColour() const;
    void OnContextMenu(CWnd*, CPoint) {}
    // A view larger than the form (a maximised or enlarged window) spreads the form over it.
    void OnSize(UINT nType, int cx, int cy);

    // ---- Menu commands (ViewMenuCommands.cpp)
    void OnViewRawData();
    void OnViewReceiverId();
    void OnPositionFormat(UINT nID);
    void OnUpdatePositionFormat(CCmdUI* pCmdUI);
    void OnSoundAll() { OnSoundCommand(kCmdSoundAll); }
    void OnSoundOutOfLock() { OnSoundCommand(kCmdSoundOutOfLock); }
    void OnSoundTicks() { OnSoundCommand(kCmdSoundTicks); }
    void OnSoundNone() { OnSoundCommand(kCmdSoundNone); }
    void OnSoundCommand(UINT command);
    void OnUpdateSound(CCmdUI* pCmdUI);
    void OnReferenceFromAverage();
    void OnReferenceFromCurrent();
    void OnReferenceManual();
    void OnAveragingParameters();
    void OnSetGpsInterface();
    // What follows a confirmed serial-port dialog: the rate change told to the receiver, the port taken,
    // the receiver initialised again, the displays cleared and the antenna timer armed in Motorola binary.
    void ApplyConfirmedPortDialog();
    // The confirmed port dialog changed neither the port, its rate nor the mode of a receiver that is set up:
    // the other settings are taken, and the receiver stays as it is (no set-up of a minute that empties
    // the displays). FALSE when it needs one.
    BOOL KeepReceiverSetUp(int mode, const CString& devicePath);
    // The manual command dialog destroyed and made again with its window (after a port or firmware change).
    void RecreateManualCommandDialog();
    void SetUbxUploadRunning(BOOL running) { m_ubxUploadRunning = running; }
    void SetFirmwareUploadRunning(BOOL running) { m_firmwareUploadRunning = running; }
    void OnTimingParameters();
    void OnReceiverParameters();
    void OnNewGpsLog();
    void OnOpenGpsLog();
    void OnCloseGpsLog();
    void OnUpdateOpenGpsLog(CCmdUI* pCmdUI);
    void OnUpdateCloseGpsLog(CCmdUI* pCmdUI);
    void OnSetPcClock();
    void OnSkyPlot();
    void OnManualCommands();
    void OnSelfTest();
    void OnSelfSurvey();
    void OnManualSatelliteSelect();
    void OnFirmwareUpload();
    // A port is open to send on: not TCP/IP, not lost or yet to open, not being opened.
    BOOL PortOpenToSend() const;
    // PortOpenToSend, and when not, the refusal said at once (a box, the raw data, standard error) with
    // why: `refusal` names what is not done ("Self Test not sent").
    BOOL PortReadyFor(const CString& refusal);
    // A command that sends, chosen from a menu drawn while its port was there, which is gone now: refused
    // in words (the frame's dispatch would drop a greyed command unsaid). TRUE when it was refused.
    BOOL RefuseCommandWithoutPort(UINT command);
    void OnDisplayUtc() { SetClockDisplayMode(0); }
    void OnDisplayPc() { SetClockDisplayMode(1); }
    void OnDisplayLmst() { SetClockDisplayMode(2); }
    void OnDisplayGmst() { SetClockDisplayMode(3); }
    void OnDisplayMjd() { SetClockDisplayMode(4); }
    void OnDisplayPcMinusUtc() { SetClockDisplayMode(5); }
    void OnUpdateClockDisplayMode(CCmdUI* pCmdUI);
    void OnUpdateReceiverCommand(CCmdUI* pCmdUI);
    void OnUnusedCommand() {}
    void OnUpdateDisabled(CCmdUI* pCmdUI);
    void OnUpdateNothing(CCmdUI*) {}

    // ---- ReceiverEvents (worker threads and the port control)
    void PostGpsDataQueued() override;
    void PostPpsTick() override;
    void PostLinkLost(DWORD error) override;
    void PostReopenEnded() override;
    void ShowLinkError(const CString& text) override;
    void AddRawDataLine(const CString& text) override;

    // ---- GpsSendHost
    CString DecodeOncoreMessage(const CString& message) override;
    BOOL DecodeNmeaSentence(const CString& sentence) override;
    CString DecodeUbxMessage(const CString& frame) override;
    void DecodeOncoreMessageInto(const CString& message, CString& text) override;
    void DecodeUbxMessageInto(const CString& frame, CString& text) override;
    BOOL WantsRawDataLines() override;
    void AddIdText(const CString& text) override;
    void UpdateViewWindow() override;
    void PumpPendingMessages() override;
    BOOL UbxUploadRunning() override;
    // What is sent goes out, or waits for an open port: none chosen, lost or being opened takes nothing.
    BOOL PortTakesCommands() override { return PortOpenToSend(); }
    // The set-up's pauses handle the window's messages (and show what they painted) while they last.
    void SleepMs(DWORD milliseconds) override;
    // The program closes: the waits end at once and nothing more is started.
    BOOL StopWaiting() override { return ProgramClosing(); }
    void SetChannelCounts(int channels) override;
    void SetHasDgps(BOOL hasDgps) override;
    void SetHasTraim(BOOL hasTraim) override;

    // ---- DecoderView
    BOOL IsRawWindowShown() const override { return m_rawWindowShown; }
    BOOL IsLogSecond() const override { return m_logger.IsLogSecond(); }
    int GetTimeZoneBiasMin() const override { return m_timeZoneBiasMin; }
    BOOL IsGpsRxOnLocalTime() const override;
    int GetReceiverModel() const override;
    float GetFirmwareVersion() const override;
    int GetGpsTimeYear() const override { return m_gpsTime.GetYear(); }
    int GetGpsTimeMonth() const override { return m_gpsTime.GetMonth(); }
    void UpdateSatsGrid() override;
    // Re-plots the sky plot's satellites from the sorted channel table, when the dialog exists (its window,
    // made when it is first shown, need not: the horizon traces learn from every plot).
    void PlotSatellites();
    // A channel row plots as tracked by bit 0 of its flags in the u-blox modes and bit 7 in the others.
    static BOOL IsTrackedOnSkyPlot(const SatelliteChannelRow& row, int interfaceMode);
    // Loads the faces and glyphs the first paint of the form and the bars needs, so that the first frame does
    // not wait for them: the start runs it while the display opens.
    static void WarmTextCaches();
    // The document's sky-plot dialog, null before the initial update.
    CSatelliteViewChartDialog* SkyPlotDialog();
    // Shows a window of the View menu where it was closed last; the first time, beside the frame, below the
    // others of the menu shown there: over the frame it would hide the clock, and on one spot, each other.
    void ShowViewWindow(CPersistentDialog& window);
    void WriteBinaryLogMessage(const CString& message) override;
    void WritePvtLogLine(const CString& text) override;
    void GpsNavSetFixQuality(int level) override;
    void GpsNavSetTrackedCount(int count) override;
    void GpsNavSetFixType(int fixType) override;
    int GpsNavGetFixType() const override;
    void GpsNavSetDops(double gdop, double pdop, double hdop, double vdop, double tdop) override;
    void GpsNavSetSpeed(double knots) override;
    void GpsNavSetHeading(double degrees) override;
    void SetSatsGridCellText(int row, int column, const CString& text) override;
    BOOL HasRxIdDialog() const override;
    void RxIdSetText(const CString& text) override;
    void RxIdAddText(const CString& text) override;
    void SetAntennaStatus(int status) override;
    void SetReceiverModeStatus(int status) override;
    WeekRolloverCheck& RolloverCheck() override { return m_rolloverCheck; }
    // A moved receiver date sets the clock years from the receiver's word: standard error hears of it too.
    void SayTimeNotice(const CString& text) override { SayNotice(text); }

    // ---- OncoreView
    int GetGpsTimeDay() const override { return m_gpsTime.GetDay(); }
    int GetActiveChannels() const override;
    void SetReceiverModel(int model) override;
    void SetFirmwareVersion(float version) override;
    void SetVersionText(const CString& text) override;
    void SetReceiverPlusModel(BOOL plus) override;
    void SetViewTimer(UINT id, UINT elapseMs) override;
    void KillViewTimer(UINT id) override;
    void StampStartupTime() override;
    BOOL GetPortCommMask(DWORD& mask) override;
    BOOL SetPortCommMask(DWORD mask) override;
    double GetGeoidSeparation(double latitude, double longitude) const override;
    CString GetMonthName(int month) const override;
    CString GpsNavFormatDops() const override;
    void GpsTimeSetEpochOffset(LONG milliseconds) override { m_gpsTime.SetEpochOffset(milliseconds); }
    LONG GpsTimeGetEpochOffset() const override { return m_gpsTime.GetEpochOffset(); }
    void GpsTimeSetPpsOffset(ULONG nanoseconds) override { m_gpsTime.SetPpsOffset(nanoseconds); }
    ULONG GpsTimeGetPpsOffset() const override { return m_gpsTime.GetPpsOffset(); }
    void GpsTimeSetCableDelay(ULONG nanoseconds) override { m_gpsTime.SetCableDelay(nanoseconds); }
    ULONG GpsTimeGetCableDelay() const override { return m_gpsTime.GetCableDelay(); }

    // ---- IPositionAveragerHost
    int GetInterfaceMode() const override;
    int GetActiveChannelCount() const override { return GetActiveChannels(); }
    bool IsDialogOpen() const override;
    void ShowControlText(UINT controlId, const CString& text) override;

    // ---- ReceiverSetupHost and ReceiverInitHost
    ReceiverParameters GetReceiverParameters() override;
    TimingAdjustments GetTimingAdjustments() override;
    ReferencePosition GetReferencePosition() override;
    void AddStatusText(const CString& text) override;
    void RemoveStatusText(const CString& text) override;
    DWORD& PortBaudRate() override;
    BOOL SetPortBaudRate(DWORD rate) override;
    void ReconfigurePort() override;
    void TakePortSettings() override { GetPortSettings(); }
    // Reopens the receive gate so that what arrived while it was held is handled at once.
    void ReleaseReceiveGate() override;
    void InitialisationEnded(BOOL setUp) override;
    BOOL PortOpenOn(const CString& devicePath) override;
    BOOL UseChosenPort(const CString& devicePath) override;
    BOOL ChosenPortOpening() override { return m_openFollowUp == OpenFollowUp::kChosenPort; }
    BOOL NoGpsInit() override { return m_noGpsInit; }
    BOOL AutoRestartOn() override;
    void StoreFoundInterfaceMode(int mode) override;
    void StoreFoundPortRate(DWORD rate) override;
    BOOL GetRxOnlyIdentity(ReceiverIdentity& identity) override;
    void LoadReceiverParameters() override;
    void ClearPvt6AndLocalTimeFlags() override;
    BOOL IsRefLocOnStart() override;
    void GpsNavSaveAverages() override;
    void GpsNavLoadAverages() override;
    void GpsNavSetTimingErrorTerms(double a, double b) override;
    void ShowBusyCursor(BOOL on) override;
    void RepaintView() override;
    void SetStatusText(const CString& text) override;
    void ClearRxIdWindow() override;
    void FlashTickIcon() override;
    void ResetReceiverDerivedState() override;
    int ShowMessageBox(const CString& text, UINT type) override;
    // A set-up of the receiver runs, waits or is queued to run.
    BOOL IsInitialising() const { return m_initialisation.IsRunning() || m_setupsPending > 0; }
    // The program closes: a set-up that waits is run to its end (its waits end at once), nothing queued
    // starts. Not from inside the set-up.
    void FinishReceiverWork();
    // The settings the view's close writes, as they are now; kept for an end forced after a termination
    // signal when they changed since they were last kept (the application's idle pass).
    struct Settings {
        int data = 0;
        int timeSyncMode = 0;
        int satelliteSortMode = 0;
        int clockDisplayMode = 0;
        int sound = 0;
        int soundOutOfLock = 0;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const;
    static void WriteSettings(const Settings& settings);
    void KeepSettingsForForcedEnd();
    // The port is being opened at start or on a newly chosen port; its set-up follows.
    BOOL PortOpening() const { return m_openFollowUp != OpenFollowUp::kNone; }
    // The timer that puts the tick icon back: it changes no command's state, so no idle pass of the
    // command updates need follow it.
    BOOL IsTickIconReset(const MSG& msg) const;
    // What tells when the clock is not set, and why (a test gives it a clock of its own).
    ClockOutageWatch& OutageWatch() { return m_outageWatch; }

    // ---- IGpsTickHost
    BOOL IsClosing() const override { return m_closing; }
    const CTime& PcTime() const override { return m_pcTime; }
    int GetPpsInterface() const override { return g_ppsInterface.load(); }
    BYTE PpsRate100() const override { return m_configuration.m_ppsRate100; }
    BYTE PpsRateTicks() const override { return m_configuration.m_ppsRateTicks; }
    void CountPpsRateTick() override { ++m_configuration.m_ppsRateTicks; }
    BOOL IsSoundOn() const override { return m_soundOn; }
    BOOL IsSoundOutOfLock() const override { return m_soundOutOfLock; }
    BOOL IsOutOfLock() const override { return m_outOfLock; }
    BOOL IsOverrideTraim() const override;
    void DecideLogSecondForExtraTick() override { m_logger.DecideLogSecondForExtraTick(); }
    void ClearUtcInfoText() override { m_utcInfoText.Empty(); }
    BOOL HasRawDataWindow() const override;
    void ReopenLogFiles() override { m_logger.ReopenLogFiles(); }
    void ShowTickIcon() override;
    void ClearTickIcon() override;
    void ReleasePpsGate() override;
    void ReportPpsLineFault(const CString& text) override;

    // ---- IClockSyncHost
    void StampPcTime(std::int64_t utcMs) override;
    const CGpsTime& GpsTime() const override { return m_gpsTime; }
    int GetStartupStampMillis() const override { return m_startupTimestamp.millitm; }
    CSyncClockDialog& SyncClockDialog() override;
    void ShowLatencyText(const CString& text) override;
    void ShowClockSetFailure(const CString& text) override;
    void TickTimeMatched(TickTimeMatch match) override;
    void ClockSteppedOutside(LONGLONG stepMs) override { m_outageWatch.ClockSteppedOutside(stepMs); }
    void ReceiverTimeMoved(LONGLONG moveMs, MovedTimeFollowed followed) override {
        m_outageWatch.ReceiverTimeMoved(moveMs, followed);
    }
    void ReceiverTimeGlitched(LONGLONG offMs, int seconds) override {
        m_outageWatch.ReceiverTimeGlitched(offMs, seconds);
    }
    void ClockSetRefused(const CString& why, int tries, bool givingUp) override {
        m_outageWatch.ClockSetRefused(why, tries, givingUp);
    }
    void ClockSetRan() override { m_outageWatch.ClockSetRan(); }
    void EdgeJudged(EdgeVerdict verdict, std::int64_t deviationNs) override {
        m_outageWatch.EdgeJudged(verdict, deviationNs);
    }
    void ClockSetBeyondLimit(LONGLONG offsetMs, LONGLONG limitSec) override {
        m_outageWatch.ClockSetBeyondLimit(offsetMs, limitSec);
    }
    void ClockCorrected(LONGLONG offsetMs) override { m_outageWatch.ClockCorrected(offsetMs); }
    std::int64_t TimeMessageBurstNs() override;
    void ClockSetFromTimeMessage(int delayMs) override { m_timeMessageSets.SetRan(delayMs); }
    void TimeMessageSecondUnknown() override { m_timeMessageSets.SecondUnknown(); }
    // What the second tells of the receiver, noted after its set.
    void AfterSecondSet() override;
    void TimeMessageStartOff(std::int64_t offNs) override { m_timeMessageSets.StartOff(offNs); }
    const CGpsNav& GpsNav() const override;

    // ---- IGpsLogHost
    CLogType& LogType() override;
    void ShowLogFailure(const CString& text) override;
    BOOL ShowLogTypeDialog() override;
    BOOL ShowLogFileDialog(const LogFileDialogRequest& request, CString& path) override;

    // ---- State the other parts of the program read (and tests look at)
    CMainFrame* GetMainFrame() const;
    GpsPortControl& PortControl() { return *m_portControl; }
    CPortDialog* GetPortDialog() const { return m_portDialog.get(); }
    CSyncClockDialog* GetSyncClockDialog() const { return m_syncClockDialog.get(); }
    CRawDataDialog* GetRawDataDialog() const { return m_rawDataDialog.get(); }
    CRxIdStringDialog* GetRxIdDialog() const { return m_rxIdDialog.get(); }
    CGpsNav* GetGpsNav() const { return m_gpsNav.get(); }
    const CGpsTime& GetGpsTime() const { return m_gpsTime; }
    int GetClockDisplayMode() const { return m_clockDisplayMode; }
    int GetNavDataFormat() const { return m_navDataFormat; }
    const SecondPairing& Pairing() const { return m_pairing; }
    const DecodedReceiverState& Decoded() const { return m_decoded; }
    // Tests only: receiver state as if decoded from the link.
    void SetReceiverTimeForTest(const CTime& rxTime) { m_decoded.rxTime = rxTime; }
    void SetSatelliteTableForTest(const SatelliteChannelTable& table) { m_decoded.satTables.m_satTable = table; }
    void TakeComingTickTimeForTest(const CTime& comingTick) { TakeComingTickTime(m_decoded, comingTick); }
    void SetClosing(BOOL closing) { m_closing = closing; }
    // The frame was asked to close, or a close was requested from outside (a signal, the service's stop),
    // which the application's loop carries out as soon as every wait has ended.
    BOOL ProgramClosing() const;
    BOOL IsLinkLost() const { return m_linkLost; }
    // A try at opening the lost port runs, or has ended and waits to be taken.
    BOOL LinkReopenPending() const;
    LONGLONG GetPcOffsetMs() const { return m_clockSync.GetPcOffsetMs(); }
    int GetTimeSyncMode() const { return m_clockSync.GetTimeSyncMode(); }
    GpsDataLogger& Logger() { return m_logger; }
    ViewCommandState CommandState() const;
    // The satellites grid in the form's placeholder; null before the initial update.
    CSatsDataGrid* GetSatsGrid() const { return m_satsGrid.get(); }
    // The clock's font, made at the initial update.
    CFont& ClockFont() { return m_clockFont; }
    // The texts of the form's controls.
    CString m_clockText;
    CString m_utcInfoText;
    CString m_pcTimeText;
    CString m_siderealText;
    CString m_latitudeText;
    CString m_longitudeText;
    CString m_altitudeGpsText;
    CString m_altitudeMslText;
    CString m_latencyText;
    CString m_gridSquareText;
    CString m_receiverStatusText;

private:
    void ReferenceFollowUp();
    // After a dialog's OK: the mode's set-up command, the whole initialisation, or nothing.
    void RunSetupFollowUp(SetupFollowUp followUp, void (CPex32View::*sendSetup)());
    // The satellites grid on the template's placeholder control.
    void CreateSatsGrid();
    // Bold Arial as tall as the clock control's client area, given to that control (again when the control's
    // height changed).
    void CreateClockFont();
    // Notes where the template put the form's controls (once, after the first update).
    void NoteFormLayout();
    // The frame, sized to the form, kept whole within the screen's work area (the form scrolls then).
    void KeepParentFrameOnScreen();
    // The form's controls at their places in the template, the whole form in the middle of a view larger than
    // it (a smaller view scrolls).
    void LayOutForm(int cx, int cy);
    // The grid's channel and summary rows emptied, with the bars' captions.
    void ClearSatsGridCells();
    int PcMillis() const;
    // A lost port opened again: the receiver initialised as after a restart. FALSE while it is still away.
    // Starts a quiet try at opening the lost port, off the GUI thread (OnLinkReopenEnded takes its end).
    void ReopenLostLink();
    // The lost port's retries: by the watchdog with auto-restart, by the link-retry timer without.
    void ArmLinkRetry();
    // The port could not be opened at start: said once, and tried again as a lost port is.
    void RetryPortFromStart();
    // The open at start or on a newly chosen port has ended (OnLinkReopenEnded): a failure shown as a
    // failed open always was, then what waited for the port (the set-up) runs.
    void FinishPortOpen();
    // The rest of the start once its open has ended.
    void FinishStart(BOOL opened);
    // The rest of a confirmed interface dialog once the receiver was set up on the chosen port.
    void FinishChosenPort(int mode);
    // A state that sets no clock began or ended, or settings were not sent: the raw data and the console
    // hear of it.
    void SayNotice(const CString& text);
    // Why nothing can be sent: no port chosen, or the port is being opened or not open.
    CString NoPortReason() const;
    // A receiver that sends no time is said on the status line too (`text`: the notice, or empty when none
    // was given now); its next second gives the line back what it showed.
    void ShowReceiverSilence(const CString& text);
    void EndReceiverSilence();
    // What the watchdog does with auto-restart: the receiver parameters reloaded, the receiver set up anew.
    void RestartReceiver();

    // Owned dialogs, windows and engines; null until created.
    std::unique_ptr<CPortDialog> m_portDialog;
    std::unique_ptr<CRawDataDialog> m_rawDataDialog;
    std::unique_ptr<CRxIdStringDialog> m_rxIdDialog;
    std::unique_ptr<CTimingDialog> m_timingDialog;
    std::unique_ptr<CSyncClockDialog> m_syncClockDialog;
    std::unique_ptr<CGpsRxModeSelect> m_rxModeSelect;
    std::unique_ptr<CLogType> m_logTypeDialog;
    std::unique_ptr<CGpsNav> m_gpsNav;
    std::unique_ptr<CSatsDataGrid> m_satsGrid;
    std::unique_ptr<GpsPortControl> m_portControl;
    // The averaging dialog while it is open.
    CAveragingDialog* m_averagingDialog = nullptr;
    std::unique_ptr<ViewCommandSender> m_dialogSender;
    std::unique_ptr<ViewFirmwareUploadHost> m_uploadHost;
    std::unique_ptr<CManualCommandDialog> m_manualCommandDialog;
    std::unique_ptr<CGpsRxUpld> m_firmwareUploadDialog;
    // The engine upload reads the receive list itself; the data handler keeps away meanwhile.
    BOOL m_ubxUploadRunning = FALSE;
    BOOL m_firmwareUploadRunning = FALSE;
    // Log failures found during a tick, shown after it.
    std::vector<CString> m_pendingLogFailures;

    // What the decoders read from the receiver, and how its time messages pair with the 1PPS second: the
    // decoders write both, the tick and the clock setting read them.
    DecodedReceiverState m_decoded;
    SecondPairing m_pairing;
    OncoreDecoder m_oncoreDecoder{*this, m_decoded, m_pairing};
    NmeaDecoder m_nmeaDecoder{*this, m_decoded, m_pairing};
    UbxDecoder m_ubxDecoder{*this, m_decoded, m_pairing};
    // The work of the tick, the clock setting, the logs and the receiver's set-up.
    GpsDataLogger m_logger{*this};
    ClockSynchroniser m_clockSync{*this, m_logger, m_decoded};
    GpsTickHandler m_tickHandler{*this, m_clockSync, m_decoded, m_pairing};
    ReceiverConfiguration m_configuration{*this, m_decoded};
    ReceiverInitialisation m_initialisation{*this, m_configuration};
    // The set-up and the other work that waits on the receiver, on a fiber of the GUI thread.
    ReceiverWork m_work{[this](DWORD delayMs) { ArmWorkResume(delayMs); }};
    // The big clock shows the receiver's last time as stale ("no time since ..."), in grey, until a time
    // message comes after it went stale (the count of those taken then).
    BOOL m_clockStale = FALSE;
    std::uint64_t m_timeMessagesWhenStale = 0;
    // The receiver's time the big clock last showed: the one a stale clock names.
    CTime m_shownRxTime{kNoReceiverTime};
    // The receiver's time at the last second: a second that brings no newer one brings no word from it.
    CTime m_rxTimeAtLastSecond{kNoReceiverTime};
    // Messages the decoders took, and their count at the last 1PPS edge: edges with none between them are
    // a receiver unread (at another rate, in another protocol).
    ULONGLONG m_messagesRead = 0;
    ULONGLONG m_messagesReadAtLastPulse = 0;
    // The set-up of a receiver heard from after its set-up had failed: asked for (posted), running, or
    // failed (then not tried again until another set-up ends).
    enum class LateSetUp { kNone, kAsked, kRunning, kFailed };
    LateSetUp m_lateSetUp = LateSetUp::kNone;
    // The last set-up found the receiver and set it up.
    BOOL m_receiverSetUp = FALSE;
    // Set-ups handed to m_work that have not ended yet (queued, running or waiting).
    int m_setupsPending = 0;
    // Message boxes the set-up asked for, shown once it has ended.
    std::vector<std::pair<CString, UINT>> m_pendingSetupBoxes;
    // The states that set no clock, said on the console and in the raw data as they begin and end.
    ClockOutageWatch m_outageWatch{[this](const CString& text) { SayNotice(text); }};
    TimeMessageSetNotice m_timeMessageSets{[this](const CString& text) { SayNotice(text); }};
    // The silence notice the status line was given (empty when none), and what the line showed before it,
    // given back when the time comes unless the line took another text meanwhile.
    CString m_silenceStatus;
    CString m_statusBeforeSilence;

    // Time.
    CGpsTime m_gpsTime;
    TIME_ZONE_INFORMATION m_timeZoneInfo{};
    DWORD m_timeZoneResult = TIME_ZONE_ID_UNKNOWN;
    int m_timeZoneBiasMin = 0;
    CTime m_pcTime;
    // The PC's time the display shows, in milliseconds since 1970-01-01 UTC: the edge's stamp, or the time
    // the view last read the PC's clock (a set, the start).
    std::int64_t m_pcStampMs = 0;
    CTimeSpan m_oneSecond{1};
    _timeb m_startupTimestamp{};
    WeekRolloverCheck m_rolloverCheck;
    // How long every tick waits before it is handled (DOLIVA_TICK_DELAY_MS; 0 normally).
    DWORD m_tickDelayMs = 0;

    // Tick.
    BOOL m_outOfLock = TRUE;
    // The big clock's colour as last painted: one that changes under an unchanged text is repainted.
    ClockColour m_paintedClockColour{};

    // Display and sound.
    int m_clockDisplayMode = 0;
    // The position format of the texts (the satellites grid keeps its sort mode, g_satelliteSortMode).
    int m_navDataFormat = 0;
    CFont m_clockFont;
    int m_clockFontHeight = 0;
    // The form's controls where the template put them (client coordinates, not scrolled), and the offset last
    // applied to them (the form stands in the middle of a larger view).
    struct FormItem {
        HWND hwnd;
        CRect place;
    };
    std::vector<FormItem> m_formItems;
    CSize m_formSize;
    CPoint m_formOffset;
    BOOL m_soundOn = FALSE;
    BOOL m_soundOutOfLock = FALSE;
    std::optional<Settings> m_keptSettings;

    BOOL m_rawWindowShown = FALSE;
    BOOL m_closing = FALSE;
    BOOL m_barsShowInitialising = FALSE; // the bars were updated for the running initialisation
    BOOL m_noGpsInit = FALSE;
    // From a lost port until it is open again.
    BOOL m_linkLost = FALSE;
    // The port could not be opened (at the start, or when chosen): the set-up once it opens is the start's,
    // "not found" box and all.
    BOOL m_startSetUpPending = FALSE;
    // What waits for the port being opened off the GUI thread: the start's set-up, or the set-up on the port
    // chosen in the interface dialog (with its mode, rate and "NoGpsInit"). Meanwhile the commands that need
    // an idle receiver are refused, as during a set-up.
    enum class OpenFollowUp { kNone, kStart, kChosenPort };
    OpenFollowUp m_openFollowUp = OpenFollowUp::kNone;
    int m_chosenMode = 0;
    DWORD m_chosenRate = 0;
    BOOL m_chosenNoGpsInit = FALSE;

    DECLARE_MESSAGE_MAP()
};
