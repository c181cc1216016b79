// The clock set of each second: from the tick handler after a handled 1PPS edge (SetFromEdge), or from a
// decoder that drives the second itself (SetFromTimeMessage). It stamps the PC clock, lets ComputeClockStep
// measure the offset and decide, sets the clock under the system-time privilege, logs or reports the outcome,
// shows the learned latency and decides the logging second.
//
// The receiver's time belongs to the 1PPS edge, which the PC acts on some milliseconds later. The step
// therefore measures the PC clock as it stood at the edge (the PC's time now, less the time since the edge
// on the monotonic clock, both read together), and steps the clock by the difference between the receiver's
// time and that: one offset added in one call, so that no delay before the call can move the clock. Only an
// edge stamped in step with the pulse sets it (EdgePhaseTracker); with a 1PPS line whose edges come, a step
// without one sets nothing, whatever the overrides say.
#pragma once

#include "app/ClockStep.h"
#include "app/EdgeClockSet.h"
#include "app/EdgePhaseTracker.h"
#include "app/MessageStartPhase.h"
#include "platform/base/CString.h"
#include "platform/base/CTime.h"
#include "platform/base/Win32Types.h"
#include "platform/system/Privileges.h"
#include "receiver/DecodedReceiverState.h"

#include <cstdint>

class CGpsTime;
class CGpsNav;
struct PpsTick;
class CSyncClockDialog;
class GpsDataLogger;

// What the clock setting needs of the view.
class IClockSyncHost {
public:
    virtual ~IClockSyncHost() = default;
    // The PC's time of the step, in milliseconds since 1970-01-01 UTC: the display shows it (m_pcTime and
    // its milliseconds).
    virtual void StampPcTime(std::int64_t utcMs) = 0;
    // m_gpsTime: its correction.
    virtual const CGpsTime& GpsTime() const = 0;
    virtual BOOL IsOutOfLock() const = 0;
    // g_ppsInterface: above 0 when a 1PPS line is configured.
    virtual int GetPpsInterface() const = 0;
    virtual int GetReceiverModel() const = 0;
    // The milliseconds of m_startupTimestamp.
    virtual int GetStartupStampMillis() const = 0;
    // m_syncClockDialog: the settings ApplySyncSettings copies, the two overrides read live, and its mode,
    // which follows the view's.
    virtual CSyncClockDialog& SyncClockDialog() = 0;
    // m_latencyText into control 1013.
    virtual void ShowLatencyText(const CString& text) = 0;
    // The exclamation box of a failed set.
    virtual void ShowClockSetFailure(const CString& text) = 0;
    // For the "$PQVRA" record.
    virtual const CGpsNav& GpsNav() const = 0;

    // The 1PPS edge of a tick on the monotonic clock.
    struct TickEdgeReading {
        // The monotonic clock at the edge, in nanoseconds; 0 when none.
        std::int64_t monotonicNs = 0;
        // Whether that reading is only an upper bound.
        bool stampShared = false;
        // Whether a message was still coming in when the edge rose.
        bool inMessage = false;
        // How much of what the line carries the receiver sent since the edge before, per mille (-1: unknown).
        int lineLoad = -1;
    };
    // The monotonic clock (the performance counter) in nanoseconds; the view leaves it to the system.
    virtual std::int64_t MonotonicNs();
    // The PC clock's oscillator, which no step or slew of the clock moves (DolivaRawMonotonicNs).
    virtual std::int64_t RawMonotonicNs();
    // A tick's edge on the monotonic clock.
    static TickEdgeReading EdgeOf(const PpsTick& tick);

    // What the clock setting found, for the user to hear (the view tells ClockOutageWatch); each is called
    // after the set. A tick with an edge and whether its time could be paired with it; the clock stepped
    // by something else since the set a second before; a set the system refused (`why` in its words),
    // tried `tries` times in a row, and whether setting is now given up; a set that ran.
    virtual void TickTimeMatched(TickTimeMatch) {}
    virtual void ClockSteppedOutside(LONGLONG /*stepMs*/) {}
    // The receiver's time moved since the set before (positive: on), the PC clock not, and whether the
    // clock follows it; or it was off the time its edges carried (positive: ahead) for `seconds` edges, then
    // back on it, too short a while to be followed (EdgePhaseTracker::kNewTimeSeconds).
    virtual void ReceiverTimeMoved(LONGLONG /*moveMs*/, MovedTimeFollowed /*followed*/) {}
    virtual void ReceiverTimeGlitched(LONGLONG /*offMs*/, int /*seconds*/) {}
    virtual void ClockSetRefused(const CString& /*why*/, int /*tries*/, bool /*givingUp*/) {}
    virtual void ClockSetRan() {}
    // Each edge judged against the pulse's phase, and how far it lay off (EdgePhaseTracker); a set refused
    // by the largest correction; a set that corrected more than any latency with no step from outside found.
    virtual void EdgeJudged(EdgeVerdict /*verdict*/, std::int64_t /*deviationNs*/) {}
    virtual void ClockSetBeyondLimit(LONGLONG /*offsetMs*/, LONGLONG /*limitSec*/) {}
    virtual void ClockCorrected(LONGLONG /*offsetMs*/) {}

    // A second a time message marks without a tick began when the receiver began to send its data: when the
    // burst of input that message came in began, on the monotonic clock in nanoseconds (0: unknown). Its
    // decoding comes as much as a second later, the line's time for the second's other messages.
    virtual std::int64_t TimeMessageBurstNs() { return 0; }
    // A set from a time message alone ran, the receiver's delay `delayMs` allowed for; one was due but its
    // second's start was unknown.
    virtual void ClockSetFromTimeMessage(int /*delayMs*/) {}
    virtual void TimeMessageSecondUnknown() {}
    // After each second's set, whether it set the clock or not (nothing is set without the receiver's
    // time): what the second tells of the receiver, noted then, holds no set back.
    virtual void AfterSecondSet() {}
    // One was due, but its second's data began `offNs` after the phase of the seconds before (negative:
    // before it): too far for the second to be told from it.
    virtual void TimeMessageStartOff(std::int64_t /*offNs*/) {}
};

class ClockSynchroniser : public IEdgeClockSet {
public:
    // `decoded` gives the receiver's time of the second.
    ClockSynchroniser(IClockSyncHost& host, GpsDataLogger& logger, const DecodedReceiverState& decoded);
    ~ClockSynchroniser() override;
    ClockSynchroniser(const ClockSynchroniser&) = delete;
    ClockSynchroniser& operator=(const ClockSynchroniser&) = delete;

    // A set the system refuses is tried again at the next good seconds; after this many refusals in a row
    // clock setting is switched off.
    static constexpr int kRefusedSetsBeforeGivingUp = 4;

    // Copies mode (0..5, anything else off), delta switch and threshold, and the maximum correction from
    // the clock-sync dialog; a phase the pulse moved to is taken from then on (the user's word).
    void ApplySyncSettings();
    // The second of the tick the tick handling took (its edge, as the view read it once).
    void SetFromEdge(const PpsTick& tick) override;
    // A second the decoders' time message marks that came without a tick: its moment is when the receiver
    // began to send that second's data.
    void SetFromTimeMessage();
    // The receiver is set up anew (start, reopen, mode change): the next edge sets no clock, the phase its
    // pulses had before still bounds the edges after it (EdgePhaseTracker::Reset), and edges are expected
    // from now on.
    void ResetEdgePhase();
    // As ResetEdgePhase, the edges of another 1PPS line to come: the phase of the last one's is forgotten (a
    // reopen of the same receiver keeps it).
    void ForgetPhase();

    int GetTimeSyncMode() const { return m_settings.timeSyncMode; }
    // Positive when the PC is ahead.
    LONGLONG GetPcOffsetMs() const { return m_pcOffsetMs; }
    // The clock was set since the view last noted it (ForgetClockWasSet).
    BOOL ClockWasSet() const { return m_clockWasSet; }
    void ForgetClockWasSet() { m_clockWasSet = FALSE; }
    int GetLearnedCorrectionMs() const { return m_learnedCorrectionMs; }

private:
    // The PC's UTC time, the monotonic clock and the raw one read together, in nanoseconds; `together` is
    // false when the thread was held up between the readings every time it tried.
    struct ClockReading {
        std::int64_t monotonicNs = 0;
        std::int64_t utcNs = 0;
        std::int64_t rawNs = 0;
        bool together = false;
    };
    ClockReading ReadClocks();
    // Steps the clock by the offset with the privilege raised for the call; `timeSet` gets the time it then
    // read. FALSE with the system's text on failure.
    BOOL StepClock(std::int64_t offsetNs, SYSTEMTIME& timeSet, CString& systemErrorText);
    // The tick's edge; its monotonic reading 0 when there is none this step belongs to.
    IClockSyncHost::TickEdgeReading TickEdge(const PpsTick& tick, std::int64_t nowNs) const;
    // The clocks read for a second's set, the PC's time shown.
    ClockReading ReadClocksOfSecond();
    // The moment a second's set is for, on the monotonic clock: the tick's edge or the second's data's
    // start (now when none is known, `known` false: such a second sets nothing), and the PC's time then.
    struct SecondMoment {
        bool fromTick = false;
        IClockSyncHost::TickEdgeReading edge;
        bool known = false;
        std::int64_t referenceNs = 0;
        std::int64_t pcAtReferenceNs = 0;
    };
    SecondMoment MomentOf(const ClockReading& now, std::int64_t secondNs, bool known) const;
    // The set of a second: its edge judged, the step computed, the clock set and what was found said.
    void SetClockOfSecond(const ClockReading& now, const SecondMoment& moment);
    // What ComputeClockStep is given: the offset at the moment and the set before (read before the edge is
    // judged, which moves the spacing), then the state and the settings.
    ClockStepInput MeasuredInput(const ClockReading& now, const SecondMoment& moment) const;
    void AddStateAndSettings(ClockStepInput& in, const ClockReading& now) const;
    // The tick's edge judged against the pulse's phase, and whether its time could be paired with it.
    struct EdgeJudgement {
        TickTimeMatch match = TickTimeMatch::Known;
        bool inStep = false;
    };
    EdgeJudgement JudgeEdge(const ClockReading& now, const IClockSyncHost::TickEdgeReading& edge);
    void TakeStepResult(const ClockStepResult& out);
    // Steps the clock as the step decided and says how it went; whether it ran.
    bool MakeSet(const ClockStepResult& out, const ClockReading& now, const SecondMoment& moment);
    // A set beyond the largest correction, a step from outside, a move of the receiver's time.
    void ReportMoves(const ClockStepResult& out, bool setRan);
    // Whether a 1PPS line is configured and its edges come, or may yet come after a reset.
    bool EdgesExpected(std::int64_t nowNs) const;
    // The receiver's second `rxSecond` a time message marks without a tick, on the monotonic clock: the
    // phase of its data's starts less the receiver's delay the settings give; 0 when that start is unknown,
    // or does not keep step with the start of the second before or, once the starts give a phase, with
    // that (a start taken from a pause within a second's data, or from an answer just before it, would set
    // the clock off by as much).
    std::int64_t TimeMessageSecondNs(std::int64_t nowNs, __time64_t rxSecond);
    // That second from the phase of the last seconds' starts (MessageStartPhase), less the receiver's delay;
    // 0 when `startNs` lies far from the phase.
    std::int64_t SecondFromStartPhase(__time64_t rxSecond, std::int64_t startNs);
    // A set due from a time message was refused for want of its second: says why.
    void ReportMessageSecondRefused();

    IClockSyncHost& m_host;
    GpsDataLogger& m_logger;
    const DecodedReceiverState& m_decoded;
    ClockSyncSettings m_settings;
    // How long after its second the receiver begins to send that second's data (the settings'), in ms.
    int m_messageDelayMs = 0;
    // The last second a time message marked alone, its start on the monotonic clock (0: none known), and
    // the second it gave (0: none).
    __time64_t m_lastMessageSecond = 0;
    std::int64_t m_lastMessageSecondNs = 0;
    std::int64_t m_lastMessageSetNs = 0;
    // Why the last second a time message marked gave none: its start unknown or out of step with the one
    // before, or a start far from the phase of the starts (by so much).
    enum class MessageSecondRefusal { Unknown, FarFromPhase };
    MessageSecondRefusal m_messageSecondRefusal = MessageSecondRefusal::Unknown;
    std::int64_t m_messageStartOffNs = 0;
    MessageStartPhase m_messageStartPhase;
    EdgePhaseTracker m_edgePhase;
    // The last edge handled, or the last reset, on the monotonic clock (0: none yet).
    std::int64_t m_lastEdgeOrResetNs = 0;
    LONGLONG m_pcOffsetMs = 0;
    BOOL m_setClockNow = FALSE;
    BOOL m_clockWasSet = FALSE;
    SYSTEMTIME m_systemTimeToSet{};
    int m_learnedCorrectionMs = 0;
    int m_latencyRun = 0;
    // The last step set the clock; sets the system refused in a row.
    bool m_previousSetRan = false;
    // The moment the last set that ran was made for (its edge), on the monotonic clock (0: none yet, or a
    // move found since that no set mended), and the PC's clock less the raw one right after it.
    std::int64_t m_lastSetRanNs = 0;
    std::int64_t m_clockLessRawAfterSetNs = 0;
    int m_refusedSets = 0;
    int m_lastShownLatency = 0;
    // The process token, opened at the first set and kept, and the system-time privilege's id.
    HANDLE m_token = nullptr;
    LUID m_privilegeId{};
    bool m_havePrivilegeId = false;
};
