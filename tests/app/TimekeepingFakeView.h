// A stand-in for the view around the tick handler, the clock synchroniser and the data logger: it holds the
// view's members, wires the three parts together as the view does, and records what reaches the frame,
// the windows, the receiver and the speaker.
#pragma once

#include "AppTestSupport.h"
#include "app/CGpsNav.h"
#include "app/ClockSynchroniser.h"
#include "app/GpsDataLogger.h"
#include "app/GpsTickHandler.h"
#include "app/GpsTime.h"
#include "dialogs/CLogType.h"
#include "dialogs/CSyncClockDialog.h"
#include "platform/base/FloorDiv.h"
#include "platform/kernel/PerformanceCounter.h"
#include "platform/system/SystemClock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// A ManualClock installed for the scope at a UTC instant with milliseconds.
class ScopedManualClock {
public:
    ScopedManualClock(const CTime& at, int millis)
        : clock(std::make_shared<ManualClock>(UtcInstant{at.GetTime(), millis * 1000000})) {
        InstallSystemClock(clock);
    }
    ~ScopedManualClock() { InstallSystemClock(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    // Puts the clock at a UTC instant with milliseconds.
    void Put(const CTime& at, int millis) {
        const UtcInstant now = clock->Now();
        clock->Advance((at.GetTime() - now.seconds) * 1000 + millis - now.nanoseconds / 1000000);
    }

    std::shared_ptr<ManualClock> clock;
};

class FakeTimekeepingView : public IGpsTickHost,
                            public IEdgeClockSet,
                            public IClockSyncHost,
                            public IGpsLogHost,
                            public IPositionAveragerHost {
public:
    FakeTimekeepingView()
        : nav(*this), logger(*this), sync(*this, logger, decoded), ticks(*this, *this, decoded, pairing) {
        decoded.gpsUtcOffsetSec = 18;
    }

    // A receiver time message for the coming tick, as the decoders leave it.
    void TimeMessage(const CTime& rx) {
        decoded.rxTime = rx;
        decoded.rxSeconds = static_cast<float>((rx.GetTime() + 59) % 60);
        gpsTime.SetTime(rx);
        pairing.tickSinceTimeMessage = FALSE;
        // The tick's edge lies whole receiver seconds after the one before, and the monotonic clock moves on
        // to it, as a receiver's pulses and their stamps do.
        std::int64_t edge = monotonicNs;
        if (lastEdgeNs > 0 && rx.GetTime() > lastEdgeRx) {
            edge = lastEdgeNs + (rx.GetTime() - lastEdgeRx) * 1'000'000'000;
        }
        monotonicNs = std::max(monotonicNs, edge);
        tickEdgeNs = lastEdgeNs = edge;
        lastEdgeRx = rx.GetTime();
    }

    // The tick of the edge at tickEdgeNs (none stamped when 0), as the receive thread posts it.
    PpsTick Tick() const {
        PpsTick tick;
        tick.edgeCounter = NsToPerformanceCounter(tickEdgeNs);
        tick.stampShared = tickEdgeShared;
        tick.inMessage = tickEdgeInMessage;
        tick.lineLoad = tickEdgeLineLoad;
        return tick;
    }
    // The clock set for the second: the tick's when the pairing says one came since the time message, else
    // the message's own.
    void SetClockOfSecond() {
        if (pairing.tickSinceTimeMessage) {
            sync.SetFromEdge(Tick());
        } else {
            sync.SetFromTimeMessage();
        }
    }

    // --- IGpsTickHost
    BOOL IsClosing() const override { return closing; }
    const CTime& PcTime() const override { return pcTime; }
    int GetInterfaceMode() const override { return interfaceMode; }
    int GetReceiverModel() const override { return receiverModel; }
    int GetPpsInterface() const override { return ppsInterface; }
    BYTE PpsRate100() const override { return ppsRate100; }
    BYTE PpsRateTicks() const override { return ppsRateTicks; }
    void CountPpsRateTick() override { ++ppsRateTicks; }
    BOOL IsSoundOn() const override { return soundOn; }
    BOOL IsSoundOutOfLock() const override { return soundOutOfLock; }
    BOOL IsOutOfLock() const override { return outOfLock; }
    BOOL IsOverrideTraim() const override { return syncDialog.m_overrideTraim; }
    void DecideLogSecondForExtraTick() override { logger.DecideLogSecondForExtraTick(); }

    // --- IEdgeClockSet: the tick handling's hand-off, counted, to the clock set.
    void SetFromEdge(const PpsTick& tick) override {
        ++syncCalls;
        if (onSync) {
            onSync();
        }
        sync.SetFromEdge(tick);
    }

    void UpdateClockDisplay() override { ++displayUpdates; }
    void ClearUtcInfoText() override { utcInfoText.Empty(); }
    void UpdateControls() override { ++controlUpdates; }
    BOOL HasRawDataWindow() const override { return rawWindow; }
    void AddRawDataLine(const CString& line) override {
        rawLines.push_back(Narrow(line));
        logger.WriteTextLogLine(GpsDataLogger::kRawFile, line);
    }
    void SendGpsCommand(const CString& command) override { sent.push_back(command); }
    void ReopenLogFiles() override {
        ++reopens;
        logger.ReopenLogFiles();
    }
    void ShowTickIcon() override { events.push_back("icon"); }
    void ClearTickIcon() override { events.push_back("idle icon"); }
    void SetViewTimer(UINT id, UINT elapseMs) override {
        events.push_back("timer " + std::to_string(id) + " " + std::to_string(elapseMs));
    }
    BOOL GetPortCommMask(DWORD& mask) override {
        mask = commMask;
        return TRUE;
    }
    BOOL SetPortCommMask(DWORD mask) override {
        commMask = mask;
        return TRUE;
    }
    void ReleasePpsGate() override { ++gateReleases; }
    void ReportPpsLineFault(const CString& text) override { lineFaults.push_back(Narrow(text)); }
    void PlayTickSound(LPCTSTR name) override { sounds.push_back(Narrow(name)); }

    // --- IClockSyncHost
    void StampPcTime(std::int64_t utcMs) override {
        pcStampMs = utcMs;
        pcTime = CTime(FloorDiv(utcMs, 1000));
    }
    const CGpsTime& GpsTime() const override { return gpsTime; }
    int GetStartupStampMillis() const override { return startupMillis; }
    CSyncClockDialog& SyncClockDialog() override { return syncDialog; }
    void ShowLatencyText(const CString& text) override { latencyTexts.push_back(Narrow(text)); }
    void ShowClockSetFailure(const CString& text) override { boxes.push_back(Narrow(text)); }
    const CGpsNav& GpsNav() const override { return nav; }
    // A monotonic clock that moves only when the test moves it.
    std::int64_t MonotonicNs() override { return monotonicNs; }
    // The PC clock's oscillator: the monotonic clock's seconds, against which the clock the test puts
    // anywhere else than a set left it moved.
    std::int64_t RawMonotonicNs() override { return monotonicNs; }
    void TickTimeMatched(TickTimeMatch match) override { pairings.push_back(match); }
    void ClockSteppedOutside(LONGLONG stepMs) override { outsideSteps.push_back(stepMs); }
    void ReceiverTimeMoved(LONGLONG moveMs, MovedTimeFollowed followed) override {
        receiverMoves.push_back({moveMs, followed});
    }
    void ReceiverTimeGlitched(LONGLONG offMs, int seconds) override {
        receiverGlitches.push_back({offMs, seconds});
    }
    void EdgeJudged(EdgeVerdict verdict, std::int64_t) override { verdicts.push_back(verdict); }
    void ClockSetBeyondLimit(LONGLONG offsetMs, LONGLONG) override { beyondLimits.push_back(offsetMs); }
    void ClockCorrected(LONGLONG offsetMs) override { corrections.push_back(offsetMs); }
    void ClockSetRefused(const CString& why, int tries, bool givingUp) override {
        refusals.push_back(Narrow(why) + (givingUp ? " - given up after " : " - try ") +
                           std::to_string(tries));
    }
    void ClockSetRan() override { ++setsRan; }
    // When the time message's data began: now, unless a test says otherwise (0: unknown).
    std::int64_t TimeMessageBurstNs() override {
        return timeMessageBurstNs < 0 ? monotonicNs : timeMessageBurstNs;
    }
    void ClockSetFromTimeMessage(int delayMs) override { timeMessageSets.push_back(delayMs); }
    void TimeMessageSecondUnknown() override { ++timeMessageSecondsUnknown; }
    void TimeMessageStartOff(std::int64_t offNs) override {
        timeMessageStartsOffMs.push_back(offNs / 1'000'000);
    }

    // --- IGpsLogHost
    CLogType& LogType() override { return logType; }
    int GetActiveChannelCount() const override { return channels; }
    void ShowLogFailure(const CString& text) override { boxes.push_back(Narrow(text)); }
    BOOL ShowLogTypeDialog() override {
        captions.push_back(Narrow(logType.m_caption));
        return logTypeAnswer;
    }
    BOOL ShowLogFileDialog(const LogFileDialogRequest& request, CString& path) override {
        fileRequests.push_back(request);
        path = chosenPath;
        return fileAnswer;
    }
    CString GetVersionText() const override { return u"Version 2.7.29"; }

    // --- IPositionAveragerHost
    bool IsDialogOpen() const override { return false; }
    void ShowControlText(UINT, const CString&) override {}

    // The view's members.
    BOOL closing = FALSE;
    DecodedReceiverState decoded;
    SecondPairing pairing;
    CTime pcTime{kNoReceiverTime};
    // The PC's time of the last step, in milliseconds (0: none yet).
    std::int64_t pcStampMs = 0;
    CGpsTime gpsTime;
    int interfaceMode = 2;
    int receiverModel = 0;
    int channels = 8;
    int ppsInterface = 1;
    BYTE ppsRate100 = 0;
    BYTE ppsRateTicks = 0;
    BOOL soundOn = TRUE;
    BOOL soundOutOfLock = TRUE;
    BOOL outOfLock = FALSE;
    BOOL rawWindow = FALSE;
    DWORD commMask = 0x1B9;
    int startupMillis = 0;
    // The monotonic clock and the tick's edge on it (0: no edge stamped), a multiple of the performance
    // counter's period.
    std::int64_t monotonicNs = 5'000'000'000;
    std::int64_t tickEdgeNs = 0;
    std::int64_t timeMessageBurstNs = -1;
    std::vector<int> timeMessageSets;
    int timeMessageSecondsUnknown = 0;
    std::vector<std::int64_t> timeMessageStartsOffMs;
    bool tickEdgeShared = false;
    bool tickEdgeInMessage = false;
    int tickEdgeLineLoad = -1;
    std::vector<TickTimeMatch> pairings;
    std::vector<LONGLONG> outsideSteps;
    std::vector<std::pair<LONGLONG, MovedTimeFollowed>> receiverMoves;
    std::vector<std::pair<LONGLONG, int>> receiverGlitches;
    std::vector<EdgeVerdict> verdicts;
    std::vector<LONGLONG> beyondLimits;
    std::vector<LONGLONG> corrections;
    std::vector<std::string> refusals;
    int setsRan = 0;
    std::int64_t lastEdgeNs = 0;
    __time64_t lastEdgeRx = 0;
    CString utcInfoText = u"UTC Day #070";
    CSyncClockDialog syncDialog;
    CLogType logType;
    BOOL logTypeAnswer = TRUE;
    BOOL fileAnswer = TRUE;
    CString chosenPath;

    // What reached the outside.
    int syncCalls = 0, displayUpdates = 0, controlUpdates = 0, reopens = 0, gateReleases = 0;
    std::vector<std::string> rawLines, events, sounds, latencyTexts, boxes, captions, lineFaults;
    std::vector<CString> sent;
    std::vector<LogFileDialogRequest> fileRequests;
    std::function<void()> onSync;

    // The parts, in the order they depend on each other.
    CGpsNav nav;
    GpsDataLogger logger;
    ClockSynchroniser sync;
    GpsTickHandler ticks;
};

} // namespace apptest
