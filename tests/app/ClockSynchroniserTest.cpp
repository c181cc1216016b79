#include "app/ClockSynchroniser.h"

#include "TimekeepingFakeView.h"
#include "platform/base/LastError.h"
#include "receiver/ReceiverState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using apptest::Utc;

namespace {

std::string Instant(const UtcInstant& t) {
    struct tm f {};
    UtcTmFromSeconds(t.seconds, &f);
    char text[40];
    snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", f.tm_hour, f.tm_min, f.tm_sec,
             t.nanoseconds / 1000000);
    return text;
}

std::string NewScratchDir() {
    std::filesystem::create_directories(testsupport::ScratchDir());
    std::string dir = (testsupport::ScratchDir() / "sync.XXXXXX").string();
    return mkdtemp(dir.data()) ? dir : std::string();
}

// Handled ticks for the seven seconds before `first`, with synchronisation off: the edges that the first
// step's edge keeps step with (the link seen steady), as a running receiver has given before any step a test
// looks at.
void PrimeEdge(apptest::FakeTimekeepingView& v, const CTime& first) {
    const int mode = v.syncDialog.m_syncMode;
    v.syncDialog.m_syncMode = kSyncOff;
    v.sync.ApplySyncSettings();
    for (int back = 7; back >= 1; --back) {
        v.TimeMessage(first - CTimeSpan(back));
        v.pairing.tickSinceTimeMessage = TRUE;
        v.SetClockOfSecond();
    }
    v.syncDialog.m_syncMode = mode;
    v.sync.ApplySyncSettings();
}

class ClockSync : public ::testing::Test {
protected:
    void Prime(const CTime& first) { PrimeEdge(view, first); }
    void SetMode(int mode) {
        view.syncDialog.m_syncMode = mode;
        view.sync.ApplySyncSettings();
    }
    // The receiver's time message for rx and a handled tick, the PC clock pcAheadMs ahead of rx.
    void Step(const CTime& rx, int pcAheadMs, BOOL tick = TRUE) {
        view.TimeMessage(rx);
        clock.Put(rx, pcAheadMs);
        view.pairing.tickSinceTimeMessage = tick;
        view.SetClockOfSecond();
    }
    std::vector<std::string> Sets() const {
        std::vector<std::string> out;
        for (const UtcInstant& t : clock.clock->Sets()) {
            out.push_back(Instant(t));
        }
        return out;
    }

    apptest::ScopedManualClock clock{Utc(2024, 3, 10, 12), 0};
    apptest::FakeTimekeepingView view;
};

} // namespace

TEST_F(ClockSync, EverySecondSetsTheInstalledClockFromTheReceiverTime) {
    SetMode(kSyncEverySecond);
    view.gpsTime.SetEpochOffset(-20);
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    Step(Utc(2024, 3, 10, 12, 0, 0), 250);
    // An epoch offset of -20 ms folds to a correction of -19 (rounding toward zero): it counts against the
    // PC and moves the set time back.
    EXPECT_EQ(view.sync.GetPcOffsetMs(), 269);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"11:59:59.981"}));
    EXPECT_TRUE(view.sync.ClockWasSet());
    EXPECT_EQ(view.pcTime.GetTime(), Utc(2024, 3, 10, 12).GetTime());
    EXPECT_EQ(view.pcStampMs, Utc(2024, 3, 10, 12).GetTime() * 1000 + 250);
    EXPECT_EQ(view.sync.GetTimeSyncMode(), kSyncEverySecond);
    EXPECT_TRUE(view.boxes.empty());
}

// The offset each set leaves (a millisecond, the most two edges in step leave unexplained) is learnt once it
// has kept its sign for a few sets; a step of the clock from outside (to 1.5 s ahead, then 0.3 s behind
// twice) is told and not learnt, and each set after it is right. A step is told by how far it moved the clock
// from where the set left it, a millisecond behind the receiver's time with the millisecond learnt.
TEST_F(ClockSync, LearnedCorrectionFollowsTheOffsetThatTheLastSetsLeft) {
    SetMode(kSyncEverySecond);
    struct Entry {
        int second, aheadMs;
        const char* set;
    } steps[] = {
        {0, 1, "12:00:00.000"},    {1, 1, "12:00:01.000"},    {2, 1, "12:00:02.000"},
        {3, 1, "12:00:03.000"},    {4, 1, "12:00:04.000"},    {5, 1, "12:00:04.999"},
        {6, 1500, "12:00:05.999"}, {7, -300, "12:00:06.999"}, {8, -300, "12:00:07.999"},
    };
    std::vector<std::string> expectedSets;
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    for (const auto& s : steps) {
        Step(Utc(2024, 3, 10, 12, 0, s.second), s.aheadMs);
        expectedSets.push_back(s.set);
    }
    EXPECT_EQ(Sets(), expectedSets);
    EXPECT_EQ(view.latencyTexts, (std::vector<std::string>{"-1"}));
    EXPECT_EQ(view.sync.GetLearnedCorrectionMs(), -1);
    EXPECT_EQ(view.outsideSteps, (std::vector<LONGLONG>{1501, -299, -299}));
}

// A correction near -1000 ms plus a negative learned value takes the total below -1000: the set time moves
// back by whole seconds and keeps 0..999 milliseconds, so the clock is still set and no box appears.
TEST_F(ClockSync, TotalsBelowMinus1000StillSetTheClock) {
    SetMode(kSyncEverySecond);
    view.gpsTime.SetEpochOffset(-999);
    ASSERT_EQ(view.gpsTime.GetCorrection(), -998);
    // PC 997 ms behind the receiver: with the correction of -998 the measured offset is +1.
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    for (int second = 0; second < 16; ++second) {
        Step(Utc(2024, 3, 10, 12, 0, second), -997);
        EXPECT_EQ(view.sync.GetPcOffsetMs(), 1);
    }
    // A millisecond learnt for every five sets that left the same offset.
    EXPECT_EQ(view.sync.GetLearnedCorrectionMs(), -3);
    const std::vector<std::string> sets = Sets();
    ASSERT_EQ(sets.size(), 16u);
    EXPECT_EQ(sets[0], "11:59:59.002");
    EXPECT_EQ(sets[5], "12:00:04.001");
    EXPECT_EQ(sets[10], "12:00:09.000");
    EXPECT_EQ(sets[15], "12:00:13.999");
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.sync.GetTimeSyncMode(), kSyncEverySecond);
}

// The clock is set only from an edge stamped in step with the pulse: not from the first after a start
// (nothing to compare it with), not from one stamped 300 ms late (a port read late on a busy machine) or 900
// us late, but from the good one after it; not from one whose stamp is only an upper bound while no stamp
// of an edge's own gave the phase, and not from the first after the receiver is set up again (the phase
// before it still holds for the edges after it).
TEST_F(ClockSync, OnlyAnEdgeInStepWithThePulseSetsTheClock) {
    SetMode(kSyncEverySecond);
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    struct Entry {
        int second;
        std::int64_t stampedLateNs;
        bool shared;
        bool resetBefore;
        bool set;
    } steps[] = {{0, 0, false, false, true},
                 {1, 0, false, false, true},
                 {2, 300'000'000, false, false, false},
                 {3, 0, false, false, true},
                 {4, 150'000, false, false, true},
                 {5, 900'000, false, false, false},
                 {6, 50'000, true, false, true},
                 {7, 0, true, true, false},
                 // The receiver set up again: its pulse did not move, and the phase before holds.
                 {8, 0, true, false, true},
                 {9, 0, false, false, true},
                 {10, 0, true, false, true}};
    for (const Entry& e : steps) {
        if (e.resetBefore) {
            view.sync.ResetEdgePhase();
        }
        const std::size_t before = clock.clock->Sets().size();
        view.TimeMessage(Utc(2024, 3, 10, 12, 0, e.second));
        view.tickEdgeNs += e.stampedLateNs;
        view.tickEdgeShared = e.shared;
        view.monotonicNs += e.stampedLateNs;
        clock.Put(Utc(2024, 3, 10, 12, 0, e.second), 250);
        view.pairing.tickSinceTimeMessage = TRUE;
        view.SetClockOfSecond();
        EXPECT_EQ(clock.clock->Sets().size() - before, e.set ? 1u : 0u) << "second " << e.second;
    }
}

// The step is measured at the edge and made as one offset: a stall between measuring and stepping (here
// 300 ms, as a stopped or preempted program has) and the time between the edge and the step (7.3 ms) move
// nothing, and the clock reads the receiver's time to the nanosecond.
TEST(ClockSyncStep, AStallBeforeTheStepDoesNotShiftTheClock) {
    // 300 ms pass on both clocks between the offset's measurement and the step.
    class StallingClock : public ManualClock {
    public:
        StallingClock(UtcInstant start, std::int64_t& monotonicNs)
            : ManualClock(start), m_monotonic(monotonicNs) {}
        DWORD Step(std::int64_t offsetNs, UtcInstant* setTo) override {
            Advance(300);
            m_monotonic += 300'000'000;
            return ManualClock::Step(offsetNs, setTo);
        }

    private:
        std::int64_t& m_monotonic;
    };
    apptest::FakeTimekeepingView view;
    // At the first edge the PC is 250 ms ahead.
    auto clock = std::make_shared<StallingClock>(
        UtcInstant{Utc(2024, 3, 10, 12, 0, 0).GetTime(), 250'000'000}, view.monotonicNs);
    InstallSystemClock(clock);
    view.syncDialog.m_syncMode = kSyncEverySecond;
    view.sync.ApplySyncSettings();
    for (int second = 0; second < 9; ++second) {
        // On to the edge, then the step 7.3 ms after it, on both clocks.
        const std::int64_t before = view.monotonicNs;
        view.TimeMessage(Utc(2024, 3, 10, 12, 0, second));
        clock->AdvanceNanoseconds(view.monotonicNs - before + 7'300'000);
        view.monotonicNs += 7'300'000;
        view.pairing.tickSinceTimeMessage = TRUE;
        view.SetClockOfSecond();
    }
    InstallSystemClock(nullptr);
    // The first six seconds show the link steady; the last three set the clock.
    const std::vector<UtcInstant> sets = clock->Sets();
    ASSERT_EQ(sets.size(), 3u);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].seconds, Utc(2024, 3, 10, 12, 0, static_cast<int>(i) + 6).GetTime());
        EXPECT_EQ(sets[i].nanoseconds, 307'300'000) << "the edge's time plus 7.3 ms and the 300 ms stall";
    }
    EXPECT_EQ(view.sync.GetLearnedCorrectionMs(), 0);
}

// The offset counts whole milliseconds toward zero: what a set leaves is a fraction of one, the stamp's own
// jitter, and must not teach the learned correction to move the next set a millisecond away.
TEST_F(ClockSync, AResidualUnderAMillisecondIsNoOffset) {
    SetMode(kSyncOff);
    const struct {
        std::int64_t aheadUs;
        LONGLONG offsetMs;
    } cases[] = {{600, 0}, {-600, 0}, {999, 0}, {-999, 0}, {1400, 1}, {-1400, -1}, {250'700, 250}};
    int second = 0;
    for (const auto& c : cases) {
        const CTime rx = Utc(2024, 3, 10, 12, 0, second++);
        view.TimeMessage(rx);
        clock.Put(rx, 0);
        clock.clock->AdvanceNanoseconds(c.aheadUs * 1000);
        view.pairing.tickSinceTimeMessage = TRUE;
        view.SetClockOfSecond();
        EXPECT_EQ(view.sync.GetPcOffsetMs(), c.offsetMs) << c.aheadUs << " us";
    }
}

TEST_F(ClockSync, OnceSetsOneTimeAndFallsBackToOffInTheViewAndTheDialog) {
    SetMode(kSyncOnce);
    Prime(Utc(2024, 3, 10, 12, 0, 30));
    Step(Utc(2024, 3, 10, 12, 0, 30), 400);
    Step(Utc(2024, 3, 10, 12, 0, 31), 400);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"12:00:30.000"}));
    EXPECT_EQ(view.sync.GetTimeSyncMode(), kSyncOff);
    EXPECT_EQ(view.syncDialog.m_syncMode, kSyncOff);
}

TEST_F(ClockSync, TicksOverridesLockAndTheMaximumCorrectionGateTheSet) {
    // Without a tick the overrides set the clock only where no 1PPS edges are expected: no line configured,
    // or none of its edges for ten seconds.
    struct Case {
        const char* what;
        BOOL tick, outOfLock, overrideTraim, overrideIntegrity, maxOn;
        int aheadMs;
        int ppsLine;
        std::int64_t edgesSilentNs;
        bool set;
    } cases[] = {
        {"tick, locked", TRUE, FALSE, FALSE, FALSE, FALSE, 250, 1, 0, true},
        {"no tick", FALSE, FALSE, FALSE, FALSE, FALSE, 250, 1, 0, false},
        {"no tick, TRAIM only", FALSE, FALSE, TRUE, FALSE, FALSE, 250, 1, 0, false},
        {"no tick, both overrides, edges expected", FALSE, FALSE, TRUE, TRUE, FALSE, 250, 1, 0, false},
        // The last edge a second before the step, and as many more as given.
        {"no tick, both overrides, edges silent 9 s", FALSE, FALSE, TRUE, TRUE, FALSE, 250, 1, 8'000'000'000,
         false},
        {"no tick, both overrides, edges silent 10 s", FALSE, FALSE, TRUE, TRUE, FALSE, 250, 1, 9'000'000'000,
         true},
        {"no tick, both overrides, no 1PPS line", FALSE, FALSE, TRUE, TRUE, FALSE, 250, 0, 0, true},
        {"out of lock", TRUE, TRUE, FALSE, FALSE, FALSE, 250, 1, 0, false},
        {"out of lock, integrity override", TRUE, TRUE, FALSE, TRUE, FALSE, 250, 1, 0, true},
        {"1000 ms within 1 s", TRUE, FALSE, FALSE, FALSE, TRUE, 1000, 1, 0, true},
        {"1500 ms beyond 1 s", TRUE, FALSE, FALSE, FALSE, TRUE, 1500, 1, 0, false},
    };
    for (const Case& c : cases) {
        apptest::ScopedManualClock caseClock(Utc(2024, 3, 10, 12), 0);
        apptest::FakeTimekeepingView v;
        v.syncDialog.m_syncMode = kSyncEverySecond;
        v.syncDialog.m_maxOn = c.maxOn;
        v.syncDialog.m_maxQty = 1;
        v.syncDialog.m_maxUnits = CSyncClockDialog::kSeconds;
        v.syncDialog.UpdateMaxSeconds();
        v.sync.ApplySyncSettings();
        v.outOfLock = c.outOfLock;
        v.syncDialog.m_overrideTraim = c.overrideTraim;
        v.syncDialog.m_overrideIntegrity = c.overrideIntegrity;
        v.ppsInterface = c.ppsLine;
        PrimeEdge(v, Utc(2024, 3, 10, 12, 0, 30));
        v.TimeMessage(Utc(2024, 3, 10, 12, 0, 30));
        v.monotonicNs += c.edgesSilentNs;
        v.pairing.tickSinceTimeMessage = c.tick;
        caseClock.Put(Utc(2024, 3, 10, 12, 0, 30), c.aheadMs);
        v.SetClockOfSecond();
        // The offset is measured whether or not the clock is set.
        EXPECT_EQ(v.sync.GetPcOffsetMs(), c.aheadMs) << c.what;
        EXPECT_EQ(caseClock.clock->Sets().size(), c.set ? 1u : 0u) << c.what;
        // A set refused by the largest correction is told, and so is a set that corrected more than any
        // latency (the first, or one after a pause of the machine).
        EXPECT_EQ(v.beyondLimits, c.maxOn && !c.set ? std::vector<LONGLONG>{c.aheadMs} : std::vector<LONGLONG>{})
            << c.what;
        EXPECT_EQ(v.corrections, c.set ? std::vector<LONGLONG>{c.aheadMs} : std::vector<LONGLONG>{}) << c.what;
    }
}

// The receiver's time jumps 11 s back and goes on from there (a looped capture), the PC clock unmoved: no
// other program is blamed. Its first seconds set nothing; once it has lasted kNewTimeSeconds it sets the
// clock when a set is due and the move lies within the largest correction, and the move is said once with
// whether the clock follows it. Right after, the PC clock stepped 2 s ahead from outside is still blamed.
TEST_F(ClockSync, AReceiverTimeThatJumpedIsToldAsSuchAndFollowedByTheRulesForANewTime) {
    struct Case {
        const char* what;
        int mode;
        int maxSeconds;
        MovedTimeFollowed followed;
        std::size_t setsFromTheJump;
    } cases[] = {
        {"every second", kSyncEverySecond, 0, MovedTimeFollowed::Now, 3},
        {"every minute", kSyncEveryMinute, 0, MovedTimeFollowed::Later, 0},
        {"every second, at most 10 s", kSyncEverySecond, 10, MovedTimeFollowed::BeyondLimit, 0},
    };
    for (const Case& c : cases) {
        apptest::ScopedManualClock caseClock(Utc(2024, 3, 10, 12), 0);
        apptest::FakeTimekeepingView v;
        v.syncDialog.m_syncMode = c.mode;
        v.syncDialog.m_maxOn = c.maxSeconds > 0;
        v.syncDialog.m_maxQty = c.maxSeconds;
        v.syncDialog.m_maxUnits = CSyncClockDialog::kSeconds;
        v.syncDialog.UpdateMaxSeconds();
        v.sync.ApplySyncSettings();
        PrimeEdge(v, Utc(2024, 3, 10, 12, 0, 0));
        const auto second = [&](const CTime& rx, int pcAheadMs) {
            v.TimeMessage(rx);
            caseClock.Put(rx, pcAheadMs);
            v.pairing.tickSinceTimeMessage = TRUE;
            v.SetClockOfSecond();
        };
        for (int s = 0; s < 4; ++s) {
            second(Utc(2024, 3, 10, 12, 0, s), 0);
        }
        const std::size_t before = caseClock.clock->Sets().size();
        // The pulses go on a second apart, labelled 11 s back; the PC clock goes on as it did.
        for (int s = 4; s < 9; ++s) {
            if (s == 4) {
                v.monotonicNs = v.lastEdgeNs + 1'000'000'000;
            }
            const bool followed = caseClock.clock->Sets().size() > before;
            second(Utc(2024, 3, 10, 12, 0, s) - CTimeSpan(11), followed ? 0 : 11000);
        }
        EXPECT_EQ(caseClock.clock->Sets().size() - before, c.setsFromTheJump) << c.what;
        EXPECT_EQ(v.receiverMoves,
                  (std::vector<std::pair<LONGLONG, MovedTimeFollowed>>{{-11000, c.followed}}))
            << c.what;
        EXPECT_TRUE(v.outsideSteps.empty()) << c.what;
        EXPECT_TRUE(v.corrections.empty()) << c.what << ": the move is said, not as a correction";
        if (c.followed == MovedTimeFollowed::Now) {
            second(Utc(2024, 3, 10, 11, 59, 58), 2000);
            EXPECT_EQ(v.outsideSteps, (std::vector<LONGLONG>{2000})) << c.what;
            EXPECT_EQ(v.receiverMoves.size(), 1u) << c.what;
        }
    }
}

// The receiver's time a second ahead for two seconds, then right again (a glitch): the clock is set neither
// a second ahead nor back, the glitch is said once it is over, and no move of the receiver's time or of the
// PC clock is told.
TEST_F(ClockSync, AReceiverTimeGlitchOfTwoSecondsSetsNothing) {
    SetMode(kSyncEverySecond);
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    for (int s = 0; s < 3; ++s) {
        Step(Utc(2024, 3, 10, 12, 0, s), 0);
    }
    const std::size_t before = clock.clock->Sets().size();
    for (const int s : {3, 4}) {
        // Labelled a second ahead, the edge where its own second's lies.
        view.TimeMessage(Utc(2024, 3, 10, 12, 0, s + 1));
        view.monotonicNs = view.lastEdgeNs = view.tickEdgeNs = view.tickEdgeNs - 1'000'000'000;
        view.lastEdgeRx = Utc(2024, 3, 10, 12, 0, s).GetTime();
        clock.Put(Utc(2024, 3, 10, 12, 0, s), 0);
        view.pairing.tickSinceTimeMessage = TRUE;
        view.SetClockOfSecond();
    }
    EXPECT_EQ(clock.clock->Sets().size(), before) << "no set from the glitch";
    EXPECT_TRUE(view.receiverGlitches.empty()) << "not said while it lasts";
    Step(Utc(2024, 3, 10, 12, 0, 5), 0);
    EXPECT_EQ(clock.clock->Sets().size(), before + 1);
    EXPECT_EQ(view.receiverGlitches, (std::vector<std::pair<LONGLONG, int>>{{1000, 2}}));
    EXPECT_TRUE(view.receiverMoves.empty());
    EXPECT_TRUE(view.outsideSteps.empty());
    EXPECT_TRUE(view.corrections.empty());
}

TEST_F(ClockSync, ModesOutsideTheListCountAsOff) {
    SetMode(7);
    EXPECT_EQ(view.sync.GetTimeSyncMode(), kSyncOff);
    Step(Utc(2024, 3, 10, 0, 0, 0), 250);
    EXPECT_TRUE(Sets().empty());
}

TEST_F(ClockSync, NoReceiverTimeSkipsTheStep) {
    SetMode(kSyncEverySecond);
    view.pcStampMs = 1;
    view.pcTime = CTime(kNoReceiverTime);
    view.SetClockOfSecond();
    EXPECT_EQ(view.pcStampMs, 1);
    EXPECT_EQ(view.pcTime.GetTime(), kNoReceiverTime);
    EXPECT_TRUE(Sets().empty());
}

// A set the system refuses is tried again at the next ticks, synchronisation kept on; one that goes through
// then ends the refusal.
TEST_F(ClockSync, ARefusedSetIsTriedAgainAndMaySucceed) {
    SetMode(kSyncEveryMinute);
    clock.clock->FailSetsWith(ERROR_PRIVILEGE_NOT_HELD);
    Prime(Utc(2024, 3, 10, 12, 1, 0));
    Step(Utc(2024, 3, 10, 12, 1, 0), 250);
    Step(Utc(2024, 3, 10, 12, 1, 1), 250);
    clock.clock->FailSetsWith(ERROR_SUCCESS);
    Step(Utc(2024, 3, 10, 12, 1, 2), 250);
    Step(Utc(2024, 3, 10, 12, 1, 3), 250);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"12:01:02.000"}))
        << "the retry, then the minute's mode again";
    ASSERT_EQ(view.refusals.size(), 2u);
    EXPECT_EQ(view.refusals[1], "A required privilege is not held by the client.\r\n - try 2");
    EXPECT_EQ(view.setsRan, 1);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.sync.GetTimeSyncMode(), kSyncEveryMinute);
}

TEST_F(ClockSync, AFailedSetShowsTheBoxOnceAndSwitchesSynchronisationOff) {
    const std::string dir = NewScratchDir();
    ASSERT_FALSE(dir.empty());
    view.logger.SetPath(GpsDataLogger::kNmeaFile, CString(Utf8ToUtf16(dir + "/nmea.txt")));
    view.gpsTime.SetTime(Utc(2024, 3, 10, 11, 59, 59));
    ASSERT_TRUE(view.logger.OpenNewLog(3));
    view.logger.SetLogSecondForTest(TRUE);

    SetMode(kSyncEverySecond);
    clock.clock->FailSetsWith(ERROR_PRIVILEGE_NOT_HELD);
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    for (int second = 0; second <= ClockSynchroniser::kRefusedSetsBeforeGivingUp; ++second) {
        Step(Utc(2024, 3, 10, 12, 0, second), 250);
    }
    EXPECT_EQ(view.refusals.back(), "A required privilege is not held by the client.\r\n - given up after 4");
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0], "Error while trying to set System Time\n"
                             "Value = \"Sunday, March 10, 2024, 12:00:03 UTC\"\n"
                             "SysErr: A required privilege is not held by the client.\r\n\n"
                             "WARNING - Disabling system clock synchronization.\n"
                             "\t use Set PC Clock on main menu to re-enable.");
    EXPECT_EQ(view.sync.GetTimeSyncMode(), kSyncOff);
    EXPECT_EQ(view.syncDialog.m_syncMode, kSyncOff);
    EXPECT_FALSE(view.sync.ClockWasSet());
    view.logger.CloseGpsDataLog();
    EXPECT_EQ(testsupport::ReadWholeFile(dir + "/nmea.txt").find("$PQVRT"), std::string::npos);
}

// A run across a minute with the NMEA common format log open: the clock is set every second, the records
// of the sets and positions land in the log, the file is reopened at the minute and closed with its trailer.
TEST_F(ClockSync, SimulatedRunWritesTheNmeaCommonFormatLog) {
    const std::string dir = NewScratchDir();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/DolivaLog.txt";
    view.interfaceMode = 6;
    view.logType.m_logInterval = 1;
    Prime(Utc(2024, 3, 10, 12, 0, 58));
    view.logger.SetPath(GpsDataLogger::kNmeaFile, CString(Utf8ToUtf16(path)));
    view.gpsTime.SetTime(Utc(2024, 3, 10, 12, 0, 57));
    ASSERT_TRUE(view.logger.OpenNewLog(3));
    view.nav.UpdatePosition(32.5, -117.25, 96.0, 130.0, 0);
    view.nav.SetSpeed(0.5);
    view.nav.SetHeading(270.0);
    view.nav.SetTrackedCount(8);
    view.nav.SetFixQuality(2);
    SetMode(kSyncEverySecond);

    struct Second {
        int minute, second, aheadMs;
    } run[] = {{0, 58, 250}, {0, 59, 3}, {1, 0, 2}, {1, 1, -4}};
    for (const Second& s : run) {
        const CTime rx = Utc(2024, 3, 10, 12, s.minute, s.second);
        view.TimeMessage(rx);
        clock.Put(rx, s.aheadMs);
        view.pcTime = rx;
        view.ticks.OnGpsTick(view.Tick());
    }
    EXPECT_EQ(view.reopens, 1);
    EXPECT_EQ(Sets(),
              (std::vector<std::string>{"12:00:58.000", "12:00:59.000", "12:01:00.000", "12:01:01.000"}));
    ASSERT_TRUE(view.logger.CloseGpsDataLog());

    const std::string position = "3230.0000,N,11715.0000,W,000.5,N,270.0,08,2\r\n";
    EXPECT_EQ(testsupport::ReadWholeFile(path),
              "$PQVRM Opened Doliva Version 2.7.29 Log at Sun Mar 10 12:00:57 2024 UTC\r\n"
              "$PQVRA,20240310,120057.00," +
                  position +
                  "$PQVRT,20240310,120059.000,3\r\n"
                  "$PQVRA,20240310,120058.00," +
                  position +
                  "$PQVRT,20240310,120100.000,2\r\n"
                  "$PQVRA,20240310,120059.00," +
                  position +
                  "$PQVRT,20240310,120101.000,-4\r\n"
                  "$PQVRA,20240310,120100.00," +
                  position + "$PQVRM Closed Doliva Version 2.7.29 Log at Sun Mar 10 12:01:01 2024 UTC\r\n");
}

// A tick whose edge rose while a message was still coming in, or on a line carrying more than it can, has
// no time of its own to set: nothing is set or learnt, and what was found goes to the view.
TEST_F(ClockSync, ATickWhoseTimeCannotBePairedWithItsEdgeSetsNothing) {
    SetMode(kSyncEverySecond);
    struct Entry {
        bool inMessage;
        int lineLoad;
        TickTimeMatch pairing;
    } steps[] = {{false, -1, TickTimeMatch::Known},
                 {true, 800, TickTimeMatch::MessageAcrossEdge},
                 {false, kOverloadedLinePerMille, TickTimeMatch::LineOverloaded},
                 {true, 1000, TickTimeMatch::LineOverloaded},
                 {false, 969, TickTimeMatch::Known}};
    Prime(Utc(2024, 3, 10, 12, 0, 0));
    view.pairings.clear();
    int second = 0;
    for (const Entry& e : steps) {
        const std::size_t before = clock.clock->Sets().size();
        view.tickEdgeInMessage = e.inMessage;
        view.tickEdgeLineLoad = e.lineLoad;
        // Each a second behind, as its time would be: a set from it would be that far off.
        Step(Utc(2024, 3, 10, 12, 0, second++), e.pairing == TickTimeMatch::Known ? 0 : 1000);
        EXPECT_EQ(clock.clock->Sets().size() - before, e.pairing == TickTimeMatch::Known ? 1u : 0u) << second;
        ASSERT_FALSE(view.pairings.empty());
        EXPECT_EQ(view.pairings.back(), e.pairing) << second;
    }
    EXPECT_TRUE(view.outsideSteps.empty()) << "no offset of an unpaired tick is a step from outside";
    EXPECT_EQ(view.sync.GetLearnedCorrectionMs(), 0);
}

// The edge counts only for the tick it belongs to: a step a decoder drives, or an edge older than a second
// and a half, measures from the step itself.
TEST_F(ClockSync, AnEdgeThatIsNotTheTicksIsIgnored) {
    SetMode(kSyncEverySecond);
    view.syncDialog.m_overrideTraim = TRUE;
    view.syncDialog.m_overrideIntegrity = TRUE;
    for (const bool tick : {false, true}) {
        view.TimeMessage(Utc(2024, 3, 10, 12, 0, 0));
        view.pairing.tickSinceTimeMessage = tick;
        view.tickEdgeNs = view.monotonicNs - (tick ? 1'600'000'000 : 5'000'000);
        clock.Put(Utc(2024, 3, 10, 12, 0, 0), 40);
        view.SetClockOfSecond();
        EXPECT_EQ(view.sync.GetPcOffsetMs(), 40) << tick;
    }
}

// A second a time message marks alone (no 1PPS line, both overrides on) began when the receiver began to send
// its data: the set takes the PC's time then, not at the message's decoding 850 ms later (a 4800-baud line's
// sentences ahead of ZDA), less the receiver's delay the settings give (150 ms), when that start keeps step
// with the last one known - at the phase the last seconds' starts keep. Once three are known, a start is
// judged against that phase: one 12 ms early sets nothing, nor one 250 ms off (a pause within the data
// taken for one), each told; one 3 ms late, and the one after the odd one, set from the phase. Before, a
// start 250 ms off the one before sets nothing, nor does the one after it, nor a start unknown (a line never
// quiet between seconds); that is told.
TEST_F(ClockSync, ATimeMessageAloneSetsItsSecondFromWhenItsDataBegan) {
    view.ppsInterface = 0;
    view.syncDialog.m_overrideTraim = TRUE;
    view.syncDialog.m_overrideIntegrity = TRUE;
    view.syncDialog.m_messageDelayMs = 150;
    SetMode(kSyncEverySecond);
    struct Entry {
        std::int64_t dataBeganMsAgo; // 0: unknown
        const char* set;             // nullptr: none
    } entries[] = {{850, "12:00:01.000"}, {600, nullptr}, {850, nullptr},        {850, "12:00:04.000"},
                   {850, "12:00:05.000"}, {862, nullptr}, {847, "12:00:07.000"}, {600, nullptr},
                   {850, "12:00:09.000"}, {0, nullptr}};
    int second = 0;
    for (const Entry& e : entries) {
        const std::vector<std::string> before = Sets();
        const CTime rx = Utc(2024, 3, 10, 12, 0, second++);
        view.TimeMessage(rx);
        view.timeMessageBurstNs = e.dataBeganMsAgo == 0 ? 0 : view.monotonicNs - e.dataBeganMsAgo * 1'000'000;
        clock.Put(rx, 0);
        view.pairing.tickSinceTimeMessage = FALSE;
        view.SetClockOfSecond();
        const std::vector<std::string> after = Sets();
        if (e.set == nullptr) {
            EXPECT_EQ(after.size(), before.size()) << second;
        } else {
            ASSERT_EQ(after.size(), before.size() + 1) << second;
            EXPECT_EQ(after.back(), e.set);
        }
    }
    EXPECT_EQ(view.timeMessageSets, (std::vector<int>{150, 150, 150, 150, 150}));
    EXPECT_EQ(view.timeMessageSecondsUnknown, 3);
    EXPECT_EQ(view.timeMessageStartsOffMs, (std::vector<std::int64_t>{-12, 250}));
}
