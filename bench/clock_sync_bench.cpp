// From the 1PPS tick message to SetSystemTime: the whole handled second on the GUI thread (tick flags, the
// clock step, the privilege, the set, the logging second) against a clock that stands still until moved.
// Every microsecond here is latency between the edge and the set.
#include "app/CGpsNav.h"
#include "app/ClockSynchroniser.h"
#include "app/GpsDataLogger.h"
#include "app/GpsTickHandler.h"
#include "app/GpsTime.h"
#include "dialogs/CLogType.h"
#include "dialogs/CSyncClockDialog.h"
#include "platform/kernel/PerformanceCounter.h"
#include "platform/registry/Registry.h"
#include "platform/system/Priority.h"
#include "platform/system/SystemClock.h"
#include "tests/support/ScratchRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The profile of a throw-away directory, before anything reads settings; removed when the run ends.
struct PrivateProfile {
    std::filesystem::path dir = testsupport::MakeScratchFolder("doliva-bench");
    PrivateProfile() {
        if (!dir.empty()) {
            setenv("DOLIVA_CONFIG_DIR", dir.c_str(), 1);
            doliva::registry::DropCachedHives();
        }
    }
    ~PrivateProfile() {
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};
const PrivateProfile g_privateProfile;

class BenchView : public IGpsTickHost,
                  public IClockSyncHost,
                  public IGpsLogHost,
                  public IPositionAveragerHost {
public:
    BenchView()
        : nav(*this), logger(*this), sync(*this, logger, decoded), ticks(*this, sync, decoded, pairing) {
        decoded.rxTime = CTime(1710072000); // 2024-03-10 12:00:00 UTC
        decoded.gpsUtcOffsetSec = 18;
    }

    BOOL IsClosing() const override { return FALSE; }
    const CTime& PcTime() const override { return pcTime; }
    int GetInterfaceMode() const override { return 6; }
    int GetReceiverModel() const override { return 14; }
    int GetPpsInterface() const override { return 1; }
    BYTE PpsRate100() const override { return rate100; }
    BYTE PpsRateTicks() const override { return rateTicks; }
    void CountPpsRateTick() override { ++rateTicks; }
    BOOL IsSoundOn() const override { return FALSE; }
    BOOL IsSoundOutOfLock() const override { return FALSE; }
    BOOL IsOutOfLock() const override { return FALSE; }
    BOOL IsOverrideTraim() const override { return FALSE; }
    void DecideLogSecondForExtraTick() override { logger.DecideLogSecondForExtraTick(); }
    void UpdateClockDisplay() override {}
    void ClearUtcInfoText() override {}
    void UpdateControls() override {}
    BOOL HasRawDataWindow() const override { return FALSE; }
    void AddRawDataLine(const CString&) override {}
    void SendGpsCommand(const CString&) override {}
    void ReopenLogFiles() override { logger.ReopenLogFiles(); }
    void ShowTickIcon() override {}
    void ClearTickIcon() override {}
    void SetViewTimer(UINT, UINT) override {}
    BOOL GetPortCommMask(DWORD&) override { return FALSE; }
    BOOL SetPortCommMask(DWORD) override { return FALSE; }
    void ReleasePpsGate() override {}
    void ReportPpsLineFault(const CString&) override {}
    void PlayTickSound(LPCTSTR) override {}

    void StampPcTime(std::int64_t utcMs) override { pcTime = CTime(utcMs / 1000); }
    const CGpsTime& GpsTime() const override { return gpsTime; }
    int GetStartupStampMillis() const override { return 0; }
    CSyncClockDialog& SyncClockDialog() override { return syncDialog; }
    void ShowLatencyText(const CString&) override {}
    void ShowClockSetFailure(const CString&) override {}
    const CGpsNav& GpsNav() const override { return nav; }

    CLogType& LogType() override { return logType; }
    int GetActiveChannelCount() const override { return 0; }
    void ShowLogFailure(const CString&) override {}
    BOOL ShowLogTypeDialog() override { return FALSE; }
    BOOL ShowLogFileDialog(const LogFileDialogRequest&, CString&) override { return FALSE; }

    // A monotonic clock that moves a second a tick.
    std::int64_t MonotonicNs() override { return monotonicNs; }

    bool IsDialogOpen() const override { return false; }
    void ShowControlText(UINT, const CString&) override {}

    std::int64_t monotonicNs = 1'000'000'000'000;
    DecodedReceiverState decoded;
    SecondPairing pairing;
    CTime pcTime{1710072000};
    CGpsTime gpsTime;
    BYTE rate100 = 0, rateTicks = 0;
    CSyncClockDialog syncDialog;
    CLogType logType;
    CGpsNav nav;
    GpsDataLogger logger;
    ClockSynchroniser sync;
    GpsTickHandler ticks;
};

void BM_TickToSetSystemTime(benchmark::State& state) {
    auto clock = std::make_shared<ManualClock>(UtcInstant{1710072000, 250000000});
    InstallSystemClock(clock);
    // The priority changes are the system's cost, not ours.
    SetProcessNiceSetter([](int) { return true; });
    BenchView view;
    view.syncDialog.m_syncMode = kSyncEverySecond;
    view.sync.ApplySyncSettings();
    auto tick = [&] {
        view.decoded.rxTime += CTimeSpan(1);
        view.pairing.tickSinceTimeMessage = FALSE;
        // The PC's clock gains 2 ms a second: every tick sets it.
        clock->Advance(1002);
        view.monotonicNs += 1'000'000'000;
        // A 1PPS edge 100 us before each tick is handled.
        view.ticks.OnGpsTick(PpsTick{.edgeCounter = NsToPerformanceCounter(view.monotonicNs - 100'000)});
    };
    // The edges' phase is learnt from the first seconds, which set nothing until the pulses have kept step
    // for six of them.
    for (int i = 0; i < 10; ++i) {
        tick();
    }
    const std::size_t setsBefore = clock->Sets().size();
    for (auto _ : state) {
        tick();
    }
    state.counters["sets"] = static_cast<double>(clock->Sets().size() - setsBefore);
    if (clock->Sets().size() == setsBefore) {
        state.SkipWithError("no tick set the clock: the path measured is not the set's");
    }
    SetProcessNiceSetter({});
    InstallSystemClock(nullptr);
}
BENCHMARK(BM_TickToSetSystemTime);

} // namespace
