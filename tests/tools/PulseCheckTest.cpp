// The end-to-end tests' judge of the program's clock sets against the simulator's pulse log: a set may follow
// the phase of pulses the simulator itself sent late, as the program cannot tell them from the receiver's,
// but no set off by what a wrong stamp or a wrong second would give passes.
#include "support/SimulatorRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::CheckSetsAgainstPulses;
using testsupport::ClockStepLine;
using testsupport::PulseCheck;
using testsupport::PulseTimings;

constexpr std::int64_t kReceiverOffsetUs = 2'750'000;

struct Case {
    const char* name;
    // Seconds (of 10:00:00 to 10:00:29) whose pulse the simulator sent this late, in microseconds.
    std::vector<std::pair<int, int>> latePulses;
    std::set<int> heldBack; // by 4 ms on purpose, logged from the delayed time
    std::set<int> dropped;
    int setSecond;
    // How late after its pulse's second the set's edge was stamped, by the offset it set.
    std::int64_t stampLateUs;
    std::int64_t wholeSecondsOff = 0;
    bool anyWholeSeconds = false;
    bool fault;
};

// A simulator log of one pulse a second, at x.250000, 30 us late and sent in 100 us unless the case says
// otherwise.
std::string PulseLog(const Case& c) {
    std::string log;
    for (int second = 0; second < 30; ++second) {
        int late = 30;
        for (const auto& [at, us] : c.latePulses) {
            late = at == second ? us : late;
        }
        char line[160];
        if (c.dropped.contains(second)) {
            std::snprintf(line, sizeof line, "10:00:%02d.250 1PPS dropped, due 10:00:%02d.250000\n", second,
                          second);
        } else {
            std::snprintf(line, sizeof line,
                          "10:00:%02d.%03d 1PPS %d us late, sent in 100 us%s, due 10:00:%02d.250000\n",
                          second, 250 + late / 1000, late,
                          c.heldBack.contains(second) ? ", held back 4000 us on purpose" : "", second);
        }
        log += line;
    }
    return log;
}

PulseCheck Judge(const Case& c) {
    ClockStepLine set;
    set.realMicrosOfDay = (10LL * 3600 + c.setSecond) * 1'000'000 + 250'000 + c.stampLateUs + 20'000;
    const std::int64_t receiverOffsetUs = c.anyWholeSeconds ? 0 : kReceiverOffsetUs;
    set.offsetUs = receiverOffsetUs - c.stampLateUs + c.wholeSecondsOff * 1'000'000;
    return CheckSetsAgainstPulses({set}, PulseTimings(PulseLog(c)), receiverOffsetUs, c.anyWholeSeconds);
}

// In the replays' cases the receiver's time is a capture's own: only the fraction of the set's offset is
// judged.
const Case kCases[] = {
    {"OnItsPulse", {}, {}, {}, 20, 150, 0, false, false},
    {"AMillisecondAfterItsPulse", {}, {}, {}, 20, 1100, 0, false, false},
    // Three of the four pulses before it went out about 2 ms late: the phase the program kept was theirs.
    {"OnThePhaseOfPulsesTheSimulatorSentLate",
     {{15, 1827}, {17, 2401}, {18, 1939}},
     {},
     {},
     19,
     1971,
     0,
     false,
     false},
    {"StampedTwoMillisecondsLateWithEveryPulseOnTime", {}, {}, {}, 19, 1971, 0, false, true},
    {"LateLikeAPulseThatLeftTheWindow", {{10, 2000}}, {}, {}, 19, 2000, 0, false, true},
    {"LateByAHoldOnPurpose", {}, {18}, {}, 19, 4100, 0, false, true},
    {"OnItsOwnHeldBackPulse", {}, {19}, {}, 19, 4100, 0, false, true},
    {"BeforeItsOwnLatePulseWentOut", {{19, 2500}}, {}, {}, 19, 100, 0, false, true},
    {"OnItsOwnLatePulse", {{19, 2500}}, {}, {}, 19, 2550, 0, false, false},
    {"AWholeSecondOff", {}, {}, {}, 20, 150, 1, false, true},
    {"AWholeSecondOffThePhaseOfLatePulses", {{15, 1827}, {18, 1939}}, {}, {}, 19, 1971, -1, false, true},
    {"InASecondWhosePulseWasDropped", {}, {}, {20}, 20, 150, 0, false, true},
    {"ReplayWholeSecondsOffOnItsPulse", {}, {}, {}, 20, 150, 7, true, false},
    {"ReplayWholeSecondsOffOnThePhaseOfLatePulses",
     {{15, 1827}, {18, 1939}},
     {},
     {},
     19,
     1971,
     -3,
     true,
     false},
    {"ReplayTwoMillisecondsLateWithEveryPulseOnTime", {}, {}, {}, 19, 1971, 7, true, true},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class PulseCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(PulseCheckTest, JudgesTheSetAgainstThePulsesItsPhaseCameFrom) {
    const Case& c = GetParam();
    const PulseCheck check = Judge(c);
    EXPECT_EQ(check.faults, c.fault ? 1 : 0) << check.faultLines;
    EXPECT_EQ(check.compared, c.dropped.contains(c.setSecond) ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Sets, PulseCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// A set made more than a second after the last pulse (the pulses stopped) came from no edge.
TEST(PulseCheck, ASetLongAfterTheLastPulseIsAFault) {
    const Case c{"", {}, {}, {}, 35, 150, 0, false, true};
    EXPECT_EQ(Judge(c).faults, 1);
}

} // namespace
