#include "app/ClockStep.h"

#include "AppTestSupport.h"
#include "app/GpsTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using apptest::Utc;

namespace {

// A handled tick at rx with the PC 250 ms ahead and no correction.
ClockStepInput Tick(CTime rx, LONGLONG pcAheadMs = 250) {
    ClockStepInput in;
    in.rxTime = rx;
    const LONGLONG pc = rx.GetTime() * 1000 + pcAheadMs;
    in.pcTime = pc >= 0 ? pc / 1000 : (pc - 999) / 1000;
    in.pcMillis = static_cast<int>(pc - in.pcTime * 1000);
    in.tickThisSecond = TRUE;
    return in;
}

std::string Fields(const SYSTEMTIME& st) {
    char text[64];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u w%u", st.wYear, st.wMonth, st.wDay,
             st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, st.wDayOfWeek);
    return text;
}

} // namespace

TEST(ClockStep, NoReceiverTimeSkipsTheStep) {
    ClockStepInput in = Tick(CTime(kNoReceiverTime));
    in.setClockNow = TRUE;
    in.learnedCorrectionMs = 7;
    in.settings.timeSyncMode = kSyncEverySecond;
    const ClockStepResult out = ComputeClockStep(in);
    EXPECT_FALSE(out.ran);
    EXPECT_FALSE(out.setClock);
    EXPECT_EQ(out.learnedCorrectionMs, 7);
    EXPECT_TRUE(out.setClockNow);
}

TEST(ClockStep, TriggersAndTheIntegrityGate) {
    struct Case {
        const char* what;
        int mode;
        CTime rx;
        BOOL tick, outOfLock, overrideTraim, overrideIntegrity, deltaOn;
        LONGLONG threshold;
        BOOL decide;
        bool set;
    } cases[] = {
        {"off", kSyncOff, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, FALSE, 0, FALSE, false},
        {"unknown mode", 9, Utc(2024, 3, 10, 0, 0, 0), TRUE, FALSE, FALSE, FALSE, FALSE, 0, FALSE, false},
        {"once", kSyncOnce, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, FALSE, 0, TRUE, true},
        {"every second", kSyncEverySecond, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, FALSE, 0,
         TRUE, true},
        {"minute at :30", kSyncEveryMinute, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, FALSE, 0,
         FALSE, false},
        {"minute at :00", kSyncEveryMinute, Utc(2024, 3, 10, 12, 1, 0), TRUE, FALSE, FALSE, FALSE, FALSE, 0,
         TRUE, true},
        {"hour at 12:01", kSyncEveryHour, Utc(2024, 3, 10, 12, 1, 0), TRUE, FALSE, FALSE, FALSE, FALSE, 0,
         FALSE, false},
        {"hour at 12:00", kSyncEveryHour, Utc(2024, 3, 10, 12, 0, 0), TRUE, FALSE, FALSE, FALSE, FALSE, 0,
         TRUE, true},
        {"day at 12:00", kSyncEveryDay, Utc(2024, 3, 10, 12, 0, 0), TRUE, FALSE, FALSE, FALSE, FALSE, 0,
         FALSE, false},
        {"day at 00:00", kSyncEveryDay, Utc(2024, 3, 10, 0, 0, 0), TRUE, FALSE, FALSE, FALSE, FALSE, 0, TRUE,
         true},
        // The offset is 250 ms: the delta rule fires from a threshold of 250 down.
        {"delta 100", kSyncEveryMinute, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, TRUE, 100,
         TRUE, true},
        {"delta 250", kSyncOff, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, TRUE, 250, TRUE,
         true},
        {"delta 251", kSyncOff, Utc(2024, 3, 10, 12, 0, 30), TRUE, FALSE, FALSE, FALSE, TRUE, 251, FALSE,
         false},
        // Without a tick nothing fires unless TRAIM is overridden; the set then still needs the integrity
        // override.
        {"no tick", kSyncEverySecond, Utc(2024, 3, 10, 12, 0, 30), FALSE, FALSE, FALSE, FALSE, TRUE, 1, FALSE,
         false},
        {"no tick, TRAIM", kSyncEverySecond, Utc(2024, 3, 10, 12, 0, 30), FALSE, FALSE, TRUE, FALSE, FALSE, 0,
         TRUE, false},
        {"no tick, both", kSyncEverySecond, Utc(2024, 3, 10, 12, 0, 30), FALSE, FALSE, TRUE, TRUE, FALSE, 0,
         TRUE, true},
        {"out of lock", kSyncEverySecond, Utc(2024, 3, 10, 12, 0, 30), TRUE, TRUE, FALSE, FALSE, FALSE, 0,
         TRUE, false},
        {"out of lock, integrity", kSyncEverySecond, Utc(2024, 3, 10, 12, 0, 30), TRUE, TRUE, FALSE, TRUE,
         FALSE, 0, TRUE, true},
    };
    for (const Case& c : cases) {
        ClockStepInput in = Tick(c.rx);
        in.tickThisSecond = c.tick;
        in.outOfLock = c.outOfLock;
        in.settings.timeSyncMode = c.mode;
        in.settings.overrideTraim = c.overrideTraim;
        in.settings.overrideIntegrity = c.overrideIntegrity;
        in.settings.deltaSyncOn = c.deltaOn;
        in.settings.deltaThresholdMs = c.threshold;
        const ClockStepResult out = ComputeClockStep(in);
        EXPECT_TRUE(out.ran);
        EXPECT_EQ(out.pcOffsetMs, 250) << c.what;
        EXPECT_EQ(out.setClockNow, c.decide) << c.what;
        EXPECT_EQ(out.setClock, c.set) << c.what;
    }
}

// The limit holds to the millisecond: with 1 s, a step of 1.997 s is refused (its truncated whole seconds,
// 1, once let it through).
TEST(ClockStep, MaximumCorrectionComparesMilliseconds) {
    struct Case {
        LONGLONG aheadMs, maxSec;
        bool set;
    } cases[] = {{1000, 1, true},        {1001, 1, false},  {1500, 1, false},    {1997, 1, false},
                 {-1000, 1, true},       {-1001, 1, false}, {-1997, 1, false},   {3600000, 3600, true},
                 {3600001, 3600, false}, {100000, 0, true}, {-86400000, 0, true}};
    for (const Case& c : cases) {
        ClockStepInput in = Tick(Utc(2024, 3, 10, 12), c.aheadMs);
        in.settings.timeSyncMode = kSyncEverySecond;
        in.settings.maxCorrectionSec = c.maxSec;
        const ClockStepResult out = ComputeClockStep(in);
        EXPECT_EQ(out.pcOffsetMs, c.aheadMs);
        EXPECT_EQ(out.setClock, c.set) << c.aheadMs << " ms, limit " << c.maxSec << " s";
    }
    EXPECT_FALSE(MaxCorrectionExceeded(LLONG_MIN / 2, LLONG_MAX));
    EXPECT_TRUE(MaxCorrectionExceeded(LLONG_MIN / 2, 999 * 3600));
}

// A tick whose edge was not stamped in step with the pulse sets no clock and leaves nothing decided for the
// next step to learn from; the overrides do not bring it back. A step a decoder drives has no edge: with the
// overrides it sets the clock only where no 1PPS edges are expected.
TEST(ClockStep, OnlyAnEdgeInStepOrNoExpectedEdgeSetsTheClock) {
    struct Case {
        const char* what;
        BOOL tick, inStep, overrideIntegrity, edgesExpected;
        bool set;
    } cases[] = {{"tick in step", TRUE, TRUE, FALSE, TRUE, true},
                 {"tick out of step", TRUE, FALSE, FALSE, TRUE, false},
                 {"tick out of step, integrity override", TRUE, FALSE, TRUE, TRUE, false},
                 {"no tick, overrides, no 1PPS line", FALSE, FALSE, TRUE, FALSE, true},
                 {"no tick, overrides, edges expected", FALSE, FALSE, TRUE, TRUE, false}};
    for (const Case& c : cases) {
        ClockStepInput in = Tick(Utc(2024, 3, 10, 12, 0, 30));
        in.tickThisSecond = c.tick;
        in.edgeInStep = c.inStep;
        in.edgesExpected = c.edgesExpected;
        in.settings.timeSyncMode = kSyncEverySecond;
        in.settings.overrideTraim = TRUE;
        in.settings.overrideIntegrity = c.overrideIntegrity;
        const ClockStepResult out = ComputeClockStep(in);
        EXPECT_EQ(out.setClock, c.set) << c.what;
        EXPECT_EQ(out.setClockNow != FALSE, c.tick == FALSE || c.inStep != FALSE) << c.what;
    }
}

// After a set (here the PC 1 ms ahead at the next step) only a tick whose edge is in step teaches the
// learned correction: not one out of step, and not a step a decoder drives after a missed pulse, whose
// offset is the time message's lateness.
TEST(ClockStep, TheLearnedCorrectionLearnsOnlyFromAnEdgeInStep) {
    struct Case {
        const char* what;
        BOOL tick, inStep;
        int learned;
    } cases[] = {{"edge in step", TRUE, TRUE, -1},
                 {"edge out of step", TRUE, FALSE, 0},
                 {"no edge (a missed pulse)", FALSE, FALSE, 0},
                 {"no edge, marked in step", FALSE, TRUE, 0}};
    for (const Case& c : cases) {
        ClockStepInput in = Tick(Utc(2024, 3, 10, 12, 0, 31), 1);
        in.setClockNow = TRUE;
        in.latencyRun = -(kLatencyPersistSets - 1); // the offset has kept its sign long enough
        in.tickThisSecond = c.tick;
        in.edgeInStep = c.inStep;
        EXPECT_EQ(ComputeClockStep(in).learnedCorrectionMs, c.learned) << c.what;
    }
}

// A receiver 1024 weeks behind puts the PC ahead by more than 2^31 ms: the offset must not wrap, so the
// guard keeps the clock where it is.
TEST(ClockStep, OffsetOfARolledOverReceiverDoesNotWrap) {
    const LONGLONG weeks1024 = 1024LL * 7 * 86400;
    ClockStepInput in = Tick(Utc(2024, 3, 10, 12) - CTimeSpan(weeks1024), weeks1024 * 1000 + 250);
    in.correctionMs = -20;
    in.settings.timeSyncMode = kSyncEverySecond;
    in.settings.maxCorrectionSec = 3600;
    const ClockStepResult out = ComputeClockStep(in);
    EXPECT_EQ(out.pcOffsetMs, weeks1024 * 1000 + 270);
    EXPECT_FALSE(out.setClock);
    EXPECT_EQ(FormatClockSetRecord(out.systemTimeToSet, -out.pcOffsetMs),
              u"$PQVRT,20040725,115959.980,-619315200270");
}

// The offset a set leaves a second later, less the PC oscillator's drift since (its rate against the
// receiver's), is learnt as a latency a millisecond at a time once it has kept its sign for
// kLatencyPersistSets sets. More than a millisecond unexplained is never learnt, so that no set is left off
// once it stops. It is the clock moved by something else when the clock moved against its oscillator:
// stepped, or slewed (2 ms a second in +1 ms steps), told each time. Without such a move it is the
// receiver's time moved, when by more than any latency (its second jumped), or else the oscillator's rate
// changed under the drift measured before, which blames nobody. An oscillator 1000 ppm fast moves the clock a
// millisecond a second, and that is no move; nor is a clock that moved against its oscillator while the
// offset left nothing unexplained (a rate the kernel still corrects, which the drift measured holds).
TEST(ClockStep, ALatencyIsLearntOnlyFromWhatTheDriftLeavesAndAMoveIsToldAsWhatMoved) {
    struct Step {
        const char* what;
        LONGLONG offset;
        int fractionUs;
        std::int64_t driftUs;
        std::int64_t clockMovedUs;
        int learned;
        LONGLONG outside;
        LONGLONG receiver;
        BOOL setOnEntry = TRUE;
        BOOL previousRan = TRUE;
        BOOL recentRan = TRUE;
    } steps[] = {
        {"1 ms ahead", 1, 0, 0, 0, 0, 0, 0},
        {"1 ms ahead", 1, 0, 0, 0, 0, 0, 0},
        {"1 ms ahead", 1, 0, 0, 0, 0, 0, 0},
        {"1 ms ahead", 1, 0, 0, 0, 0, 0, 0},
        {"1 ms ahead, the fifth", 1, 0, 0, 0, -1, 0, 0},
        {"a slew from outside", 2, 30, 0, 2000, -1, 2, 0},
        {"a slew from outside", 2, 10, 0, 2000, -1, 2, 0},
        {"a slew from outside", 1, 600, 0, 1600, -1, 2, 0},
        {"a slew from outside", 2, 0, 0, 2000, -1, 2, 0},
        {"a slew from outside", 2, 40, 0, 2000, -1, 2, 0},
        {"a slew from outside", 2, 20, 0, 2000, -1, 2, 0},
        {"the oscillator 1000 ppm fast", 1, 20, 1000, 0, -1, 0, 0},
        {"the oscillator 1000 ppm fast", 1, 40, 1010, 0, -1, 0, 0},
        {"the oscillator 2500 ppm slow, after two seconds", -5, -10, -5000, 0, -1, 0, 0},
        {"a fraction of a millisecond either way", 0, -900, 0, 0, -1, 0, 0},
        {"stepped back", -300, 0, 0, -300'000, -1, -300, 0},
        {"stepped ahead", 51, 0, 0, 51'000, -1, 51, 0},
        {"the oscillator's rate up 280 ppm, four seconds after the set", 1, 150, 0, 0, -1, 0, 0},
        {"the oscillator's rate down 2000 ppm, ten seconds after the set", -20, 0, 0, 0, -1, 0, 0},
        {"the receiver's time 11 s back", 11000, 0, 0, 0, -1, 0, -11000},
        {"the receiver's time 11 s back, the oscillator 300 ppm fast", 11000, 300, 300, 20, -1, 0, -11000},
        {"the receiver's time 1 s on while stepped 2 s ahead", 1000, 0, 0, 2'000'000, -1, 2000, 1000},
        {"a corrected rate moved the clock, the drift holds it", 0, 500, 500, 1500, -1, 0, 0},
        {"1 ms behind", -1, 0, 0, 0, -1, 0, 0},
        {"1 ms behind", -1, 0, 0, 0, -1, 0, 0},
        {"1 ms behind", -1, 0, 0, 0, -1, 0, 0},
        {"1 ms behind", -1, 0, 0, 0, -1, 0, 0},
        {"1 ms behind, the fifth", -1, 0, 0, 0, 0, 0, 0},
        // No set a second before: nothing to learn; a move after a recent set is still told.
        {"no set decided before", 7, 0, 0, 7000, 0, 7, 0, FALSE},
        {"the set before did not run", -7, 0, 0, -7000, 0, -7, 0, TRUE, FALSE},
        {"the receiver's time on, the set before not run", -3000, 0, 0, 0, 0, 0, 3000, TRUE, FALSE},
        {"no recent set", 60, 0, 0, 60'000, 0, 0, 0, TRUE, FALSE, FALSE},
    };
    int learned = 0;
    int run = 0;
    int shown = 0;
    for (const Step& s : steps) {
        // The learned value shifts the set time, never the measured offset.
        ClockStepInput in = Tick(Utc(2024, 3, 10, 12), s.offset);
        in.offsetFractionUs = s.fractionUs;
        in.driftSinceSetUs = s.driftUs;
        in.clockMovedUs = s.clockMovedUs;
        in.learnedCorrectionMs = learned;
        in.latencyRun = run;
        in.setClockNow = s.setOnEntry;
        in.previousSetRan = s.previousRan;
        in.recentSetRan = s.recentRan;
        in.lastShownLatency = shown;
        const ClockStepResult out = ComputeClockStep(in);
        EXPECT_EQ(out.pcOffsetMs, s.offset);
        EXPECT_EQ(out.learnedCorrectionMs, s.learned) << s.what;
        EXPECT_EQ(out.outsideStepMs, s.outside) << s.what;
        EXPECT_EQ(out.receiverMovedMs, s.receiver) << s.what;
        EXPECT_EQ(out.latencyChanged, s.learned != shown);
        if (out.latencyChanged) {
            CString expected;
            expected.Format(u"%i", s.learned);
            EXPECT_EQ(out.latencyText, expected);
            shown = s.learned;
        }
        learned = out.learnedCorrectionMs;
        run = out.latencyRun;
    }
}

// The largest correction refuses a set that would otherwise run, and names its offset; a tick whose edge is
// out of step (a stale time message, a late stamp) sets nothing for that reason, and its offset is not said.
TEST(ClockStep, TheLargestCorrectionRefusesOnlyASetThatWouldRun) {
    struct Case {
        const char* what;
        LONGLONG offset;
        BOOL inStep, outOfLock;
        bool refused;
    } cases[] = {{"2.5 s ahead, the edge in step", 2500, TRUE, FALSE, true},
                 {"6.5 s ahead by a stale label, the edge out of step", 6500, FALSE, FALSE, false},
                 {"2.5 s ahead, out of lock", 2500, TRUE, TRUE, false},
                 {"1.5 s ahead, within the limit", 1500, TRUE, FALSE, false}};
    for (const Case& c : cases) {
        ClockStepInput in = Tick(Utc(2024, 3, 10, 12), c.offset);
        in.settings.timeSyncMode = kSyncEverySecond;
        in.settings.maxCorrectionSec = 2;
        in.edgeInStep = c.inStep;
        in.outOfLock = c.outOfLock;
        const ClockStepResult out = ComputeClockStep(in);
        EXPECT_EQ(out.beyondMaxCorrection, c.refused) << c.what;
        EXPECT_EQ(out.setClock, !c.refused && c.inStep && !c.outOfLock) << c.what;
    }
}

TEST(ClockStep, LearnedCorrectionStaysWithin999) {
    ClockStepInput in = Tick(Utc(2024, 3, 10, 12), -1);
    in.setClockNow = TRUE;
    in.latencyRun = kLatencyPersistSets - 1;
    in.learnedCorrectionMs = 999;
    EXPECT_EQ(ComputeClockStep(in).learnedCorrectionMs, 999);
    in = Tick(Utc(2024, 3, 10, 12), 1);
    in.setClockNow = TRUE;
    in.latencyRun = -(kLatencyPersistSets - 1);
    in.learnedCorrectionMs = -999;
    EXPECT_EQ(ComputeClockStep(in).learnedCorrectionMs, -999);
}

// A set the system refused is tried again at the next tick, whatever second the mode sets at.
TEST(ClockStep, ARefusedSetIsTriedAgainAtTheNextTick) {
    ClockStepInput in = Tick(Utc(2024, 3, 10, 12, 0, 31));
    in.settings.timeSyncMode = kSyncEveryMinute;
    EXPECT_FALSE(ComputeClockStep(in).setClock);
    in.retrySet = TRUE;
    EXPECT_TRUE(ComputeClockStep(in).setClock);
    in.settings.timeSyncMode = kSyncOff;
    EXPECT_FALSE(ComputeClockStep(in).setClock);
}

TEST(ClockStep, SystemTimeFromTheTotalCorrection) {
    struct Case {
        CTime rx;
        int correction, learned, model, sinceStartup;
        const char* fields;
    } cases[] = {
        {Utc(2024, 3, 10, 12), 0, 0, 0, 0, "2024-03-10 12:00:00.000 w0"},
        {Utc(2024, 3, 10, 12), -20, 0, 0, 0, "2024-03-10 11:59:59.980 w0"},
        {Utc(2024, 3, 10, 12), 499, 999, 0, 0, "2024-03-10 12:00:01.498 w0"},
        {Utc(2024, 3, 10, 12), 0, 999, 0, 0, "2024-03-10 12:00:00.999 w0"},
        {Utc(2024, 3, 10, 12), -500, -500, 0, 0, "2024-03-10 11:59:59.000 w0"},
        // Below -1000 the total still normalises to a whole-second shift and 0..999 ms.
        {Utc(2024, 3, 10, 12), -501, -500, 0, 0, "2024-03-10 11:59:58.999 w0"},
        {Utc(2024, 3, 10, 12), -999, -999, 0, 0, "2024-03-10 11:59:58.002 w0"},
        // One-second rule: listed model, 0 < correction < 500, early in the start-up stamp's second.
        {Utc(2024, 3, 10, 12), 100, 0, 3, 200, "2024-03-10 11:59:59.100 w0"},
        {Utc(2024, 3, 10, 12), 100, 0, 24, 499, "2024-03-10 11:59:59.100 w0"},
        {Utc(2024, 3, 10, 12), 100, 0, 3, 500, "2024-03-10 12:00:00.100 w0"},
        {Utc(2024, 3, 10, 12), 100, 0, 3, -1, "2024-03-10 12:00:00.100 w0"},
        {Utc(2024, 3, 10, 12), 100, 0, 6, 200, "2024-03-10 12:00:00.100 w0"},
        {Utc(2024, 3, 10, 12), 0, 50, 3, 200, "2024-03-10 12:00:00.050 w0"},
        {Utc(2024, 3, 10, 12), 100, 950, 3, 200, "2024-03-10 12:00:01.050 w0"},
        {Utc(2024, 3, 10, 12), 100, -200, 3, 200, "2024-03-10 11:59:59.900 w0"},
        // Across the year's end, with the weekday of the set time.
        {Utc(2024, 12, 31, 23, 59, 59), 200, 800, 0, 0, "2025-01-01 00:00:00.000 w3"},
        {Utc(2025, 1, 1), -20, 0, 0, 0, "2024-12-31 23:59:59.980 w2"},
    };
    for (const Case& c : cases) {
        ClockStepInput in = Tick(c.rx);
        in.correctionMs = c.correction;
        in.learnedCorrectionMs = c.learned;
        in.receiverModel = c.model;
        in.millisSinceStartupStamp = c.sinceStartup;
        const ClockStepResult out = ComputeClockStep(in);
        EXPECT_EQ(Fields(out.systemTimeToSet), c.fields)
            << "correction " << c.correction << ", learned " << c.learned << ", model " << c.model;
    }
}

TEST(ClockStep, OneSecondRuleModels) {
    for (int model = 0; model < 30; ++model) {
        const bool listed = model == 3 || model == 4 || model == 5 || model == 8 || model == 9 ||
                            model == 17 || model == 18 || (model >= 20 && model <= 24);
        EXPECT_EQ(IsOneSecondRuleModel(model), listed) << model;
    }
}

TEST(ClockStep, ReportAfterASuccessfulSet) {
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 10;
    st.wHour = 12;
    st.wMilliseconds = 250;
    ClockSetReport once = ReportClockSet(TRUE, kSyncOnce, st, -12, nullptr);
    EXPECT_TRUE(once.clockWasSet);
    EXPECT_EQ(once.timeSyncMode, kSyncOff);
    EXPECT_EQ(once.logRecord, u"$PQVRT,20240310,120000.250,-12");
    EXPECT_EQ(once.failureMessage, u"");
    ClockSetReport every = ReportClockSet(TRUE, kSyncEveryMinute, st, 4, nullptr);
    EXPECT_EQ(every.timeSyncMode, kSyncEveryMinute);
    EXPECT_EQ(every.logRecord, u"$PQVRT,20240310,120000.250,4");
}

TEST(ClockStep, ReportAfterAFailedSetSwitchesSynchronisationOff) {
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 10;
    st.wHour = 2;
    st.wMinute = 30;
    st.wSecond = 5;
    st.wMilliseconds = 980;
    const ClockSetReport report = ReportClockSet(FALSE, kSyncEverySecond, st, 270,
                                                 u"A required privilege is not held by the client.\r\n");
    EXPECT_FALSE(report.clockWasSet);
    EXPECT_EQ(report.timeSyncMode, kSyncOff);
    EXPECT_EQ(report.logRecord, u"");
    EXPECT_EQ(report.failureMessage, u"Error while trying to set System Time\n"
                                     u"Value = \"Sunday, March 10, 2024, 02:30:05 UTC\"\n"
                                     u"SysErr: A required privilege is not held by the client.\r\n\n"
                                     u"WARNING - Disabling system clock synchronization.\n"
                                     u"\t use Set PC Clock on main menu to re-enable.");
}
