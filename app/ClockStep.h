// The once-a-second PC clock-setting step as a function of what the view measured and holds: it answers
// the offset, the learned latency correction, whether to set the clock and the SYSTEMTIME to set. The view
// performs the set and then asks ReportClockSet what follows from its outcome.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/CTime.h"
#include "platform/base/Win32Types.h"

// Time Sync Mode values; any other stored value counts as off.
enum TimeSyncMode {
    kSyncOff = 0,
    kSyncOnce = 1,
    kSyncEverySecond = 2,
    kSyncEveryMinute = 3,
    kSyncEveryHour = 4,
    kSyncEveryDay = 5
};

// Whether the receiver's time at a tick is known to belong to the tick's 1PPS edge. A time message pairs
// with the edge that follows it (receiver/SecondPairing.h): one still coming in when that edge rose, or a line carrying more than it can so
// that the messages fall behind the pulses, leaves the edge with the time of an earlier one.
enum class TickTimeMatch { Known, MessageAcrossEdge, LineOverloaded };
// The receiver's bytes between two edges took this much of what the line carries (per mille) or more: its
// messages fall behind its pulses, and no tick can be paired with its own time.
constexpr int kOverloadedLinePerMille = 970;

// Whether the clock follows a receiver's time that moved, by the rules for any time: set from it at the
// edge it was found at, at a later set (Set PC Clock's choice, a refusal tried again), or not while the move
// lies beyond the largest correction allowed.
enum class MovedTimeFollowed { Now, Later, BeyondLimit };

// A set that corrects more than this is said (the first set, a pause of the machine).
constexpr LONGLONG kLargestLatencyMs = 50;
// An offset found after a recent set that the PC oscillator's drift since leaves this far unexplained, in
// microseconds, is something moved since (never learnt): two edges in step lie well within it of each
// other, and the set is made at the edge, so no latency of the program's lies between them. It is the clock
// moved by something else (stepped, or slewed a millisecond a second or faster) when the clock moved as
// much against its oscillator; else the receiver's time moved, when by more than any latency, or the
// oscillator's rate changed since the drift was measured.
constexpr std::int64_t kOutsideMoveUs = 1000;
// A latency is learnt a millisecond at a time, once offsets of one sign were found after this many sets in
// a row: one offset alone may be a step from outside, or the stamp's jitter.
constexpr int kLatencyPersistSets = 5;

struct ClockSyncSettings {
    int timeSyncMode = kSyncOff;
    BOOL deltaSyncOn = FALSE;
    LONGLONG deltaThresholdMs = 100;
    // 0 = no limit.
    LONGLONG maxCorrectionSec = 0;
    // Evaluate the triggers without a handled 1PPS tick / set the clock without a tick or out of lock.
    BOOL overrideTraim = FALSE;
    BOOL overrideIntegrity = FALSE;
};

struct ClockStepInput {
    // The receiver's UTC instant of the tick; kNoReceiverTime (any time before 1970) skips the step.
    CTime rxTime;
    // The PC's UTC time stamped at the start of the step, whole seconds and milliseconds.
    __time64_t pcTime = 0;
    int pcMillis = 0;
    // CGpsTime::GetCorrection.
    int correctionMs = 0;
    int learnedCorrectionMs = 0;
    // The offset's microseconds below its whole milliseconds (of its sign), and how far the PC oscillator's
    // drift since the last set (its rate against the receiver's, from the edges) moved the clock, in
    // microseconds (positive: ahead).
    int offsetFractionUs = 0;
    std::int64_t driftSinceSetUs = 0;
    // How far the PC clock moved against its oscillator (the raw monotonic clock) since the last set, beyond
    // that set's own step, in microseconds: another program's steps and slews, never the receiver's time
    // or the oscillator's rate.
    std::int64_t clockMovedUs = 0;
    // The previous step's decision to set the clock (whether or not the set then ran), and whether the set
    // then ran: only then is this offset what that set left.
    BOOL setClockNow = FALSE;
    BOOL previousSetRan = TRUE;
    // A set ran a few seconds ago at most, none refused since: an offset far beyond any latency is then the
    // clock stepped from outside, though the seconds since (a pulse late or lost) set nothing.
    BOOL recentSetRan = TRUE;
    // The previous set was refused by the system and is to be tried again at this tick.
    BOOL retrySet = FALSE;
    // Offsets of one sign that the drift leaves unexplained, found after sets in a row: positive when each
    // asked for a larger correction, negative for a smaller one.
    int latencyRun = 0;
    // A 1PPS tick came for this second (none when a time message marks a second without one).
    BOOL tickThisSecond = FALSE;
    // With a tick: whether its edge was stamped in step with the pulse (EdgePhaseTracker). A tick
    // whose edge was not sets no clock, whatever the overrides say: the set would be off by however late it
    // was stamped.
    BOOL edgeInStep = TRUE;
    // A 1PPS line is configured and its edges come (or may yet come, after a start or a reopen). A step
    // without a handled tick then sets no clock, whatever the overrides say: it would set the time
    // message's arrival, tenths of a second after the second it names.
    BOOL edgesExpected = FALSE;
    BOOL outOfLock = FALSE;
    ClockSyncSettings settings;
    // For the one-second rule: the receiver model code and the milliseconds of a fresh stamp minus those of
    // the start-up stamp.
    int receiverModel = 0;
    int millisSinceStartupStamp = 0;
    // The learned correction last shown.
    int lastShownLatency = 0;
};

struct ClockStepResult {
    // False when there was no receiver time: nothing else changed.
    bool ran = false;
    // Positive when the PC is ahead.
    LONGLONG pcOffsetMs = 0;
    int learnedCorrectionMs = 0;
    int latencyRun = 0;
    // The clock was found stepped by something else since the set a second before, by this much (0: not).
    LONGLONG outsideStepMs = 0;
    // The receiver's time was found moved since that set, by this much (positive: on), beyond what the
    // clock's own move explains (0: not).
    LONGLONG receiverMovedMs = 0;
    // The new m_setClockNow.
    BOOL setClockNow = FALSE;
    // Call SetSystemTime(systemTimeToSet) now.
    bool setClock = false;
    // A set was due but the offset is beyond the largest correction: refused.
    bool beyondMaxCorrection = false;
    SYSTEMTIME systemTimeToSet{};
    // The learned correction changed since it was last shown: show latencyText ("%1.1i").
    bool latencyChanged = false;
    CString latencyText;
};

ClockStepResult ComputeClockStep(const ClockStepInput& input);

// Whether an offset goes beyond the maximum correction (0: no limit), in milliseconds.
bool MaxCorrectionExceeded(LONGLONG pcOffsetMs, LONGLONG maxCorrectionSec);

// The receiver models whose set time may be taken one second earlier (the one-second rule).
bool IsOneSecondRuleModel(int receiverModel);

struct ClockSetReport {
    BOOL clockWasSet = FALSE;
    // The mode afterwards, for the view and the clock-sync dialog alike ("once" is used up by a success,
    // a failure switches synchronisation off).
    int timeSyncMode = kSyncOff;
    // On success: the "$PQVRT" record for the text log (written only while the log and the logging second
    // allow). On failure: the exclamation box's text.
    CString logRecord;
    CString failureMessage;
};

ClockSetReport ReportClockSet(BOOL succeeded, int timeSyncMode, const SYSTEMTIME& systemTime,
                              LONGLONG pcOffsetMs, LPCTSTR systemErrorText);
CString FormatClockSetRecord(const SYSTEMTIME& systemTime, LONGLONG pcOffsetMs);
CString FormatClockSetFailure(const SYSTEMTIME& systemTime, LPCTSTR systemErrorText);
