#include "app/ClockSynchroniser.h"

#include "app/CGpsNav.h"
#include "app/GpsDataLogger.h"
#include "app/GpsTime.h"
#include "dialogs/CSyncClockDialog.h"
#include "platform/base/FloorDiv.h"
#include "platform/base/LastError.h"
#include "platform/base/TimeConversions.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/PerformanceCounter.h"
#include "platform/kernel/Ticks.h"
#include "platform/system/Privileges.h"
#include "platform/system/SystemTime.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceiverState.h"

#include <cstdlib>

ClockSynchroniser::ClockSynchroniser(IClockSyncHost& host, GpsDataLogger& logger,
                                     const DecodedReceiverState& decoded)
    : m_host(host), m_logger(logger), m_decoded(decoded) {}

void ClockSynchroniser::ApplySyncSettings() {
    const CSyncClockDialog& dialog = m_host.SyncClockDialog();
    // The user's word: a phase the pulse moved to is taken at once.
    m_edgePhase.TakeMovedPhase();
    m_settings.timeSyncMode =
        dialog.m_syncMode >= kSyncOff && dialog.m_syncMode <= kSyncEveryDay ? dialog.m_syncMode : kSyncOff;
    m_settings.deltaSyncOn = dialog.m_deltaOn;
    m_settings.deltaThresholdMs = dialog.m_deltaMs;
    m_settings.maxCorrectionSec = dialog.GetMaxCorrectionSeconds();
    m_messageDelayMs = dialog.m_messageDelayMs;
}

namespace {

constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kNsPerSecond = 1000000000;
// An edge older than this is not the one of the tick being handled.
constexpr std::int64_t kMaxEdgeAgeNs = 1500 * kNsPerMs;
// The PC's time and the monotonic clock count as read together when the thread took no longer than this
// between them; it tries a few times.
constexpr std::int64_t kReadingSpanNs = 50'000;
constexpr int kReadingTries = 8;
// With a 1PPS line configured, edges are expected until this long after the last one (or the last reset):
// a line whose edges stopped (switched off, or never wired) leaves the time messages to drive the clock.
constexpr std::int64_t kEdgeSilenceNs = 10 * kNsPerSecond;
// A receiver begins each second's data at about the same delay after it: a start more than this off the one
// of a second before (up to so many seconds back), carried on by whole seconds, is no second's start.
constexpr std::int64_t kMessageStepNs = 40 * kNsPerMs;
constexpr __time64_t kMessageStepSeconds = 10;
// A set this recent still tells what the clock should read: the PC's oscillator drifts well under a
// millisecond meanwhile, so an offset far beyond any latency was a step from outside.
constexpr std::int64_t kRecentSetNs = 10 * kNsPerSecond;

SYSTEMTIME SystemTimeOfNs(std::int64_t utcNs) {
    SYSTEMTIME st{};
    const std::int64_t ms = FloorDiv(utcNs, kNsPerMs);
    const std::int64_t seconds = FloorDiv(ms, 1000);
    UnixTimeToSystemTime(seconds, static_cast<int>(ms - seconds * 1000), &st);
    return st;
}

} // namespace

std::int64_t IClockSyncHost::MonotonicNs() {
    return PerformanceCounterNowNs();
}

std::int64_t IClockSyncHost::RawMonotonicNs() {
    return DolivaRawMonotonicNs();
}

IClockSyncHost::TickEdgeReading IClockSyncHost::EdgeOf(const PpsTick& tick) {
    return {tick.edgeCounter > 0 ? PerformanceCounterToNs(tick.edgeCounter) : 0, tick.stampShared,
            tick.inMessage, tick.lineLoad};
}

ClockSynchroniser::~ClockSynchroniser() {
    if (m_token) {
        CloseHandle(m_token);
    }
}

void ClockSynchroniser::ResetEdgePhase() {
    m_edgePhase.Reset();
    m_lastEdgeOrResetNs = m_host.MonotonicNs();
}

void ClockSynchroniser::ForgetPhase() {
    m_edgePhase.Forget();
    ResetEdgePhase();
}

ClockSynchroniser::ClockReading ClockSynchroniser::ReadClocks() {
    ClockReading reading;
    for (int attempt = 0; attempt < kReadingTries && !reading.together; ++attempt) {
        const std::int64_t before = m_host.MonotonicNs();
        FILETIME fileTime{};
        GetSystemTimeAsFileTime(&fileTime);
        reading.rawNs = m_host.RawMonotonicNs();
        const std::int64_t after = m_host.MonotonicNs();
        __time64_t seconds = 0;
        std::int32_t nanos = 0;
        FileTimeToUnixTime(fileTime, &seconds, &nanos);
        reading.monotonicNs = before + (after - before) / 2;
        reading.utcNs = seconds * kNsPerSecond + nanos;
        reading.together = after - before <= kReadingSpanNs;
    }
    return reading;
}

BOOL ClockSynchroniser::StepClock(std::int64_t offsetNs, SYSTEMTIME& timeSet, CString& systemErrorText) {
    // The token and the privilege's id are looked up once: the clock may be set every second.
    if (!m_token && OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &m_token)) {
        m_havePrivilegeId = LookupPrivilegeValueW(nullptr, u"SeSystemTimePrivilege", &m_privilegeId) != FALSE;
    }
    if (m_token && m_havePrivilegeId) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Luid = m_privilegeId;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // Without the capability this quietly enables nothing, and the step below reports the refusal.
        AdjustTokenPrivileges(m_token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    const BOOL ok = DolivaStepSystemTime(offsetNs, &timeSet);
    if (!ok) {
        const DWORD error = GetLastError();
        LPWSTR text = nullptr;
        if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error, 0,
                           reinterpret_cast<LPWSTR>(&text), 0, nullptr) != 0 &&
            text != nullptr) {
            systemErrorText = text;
        }
        LocalFree(text);
    }
    if (m_token) {
        AdjustTokenPrivileges(m_token, TRUE, nullptr, 0, nullptr, nullptr);
    }
    return ok;
}

IClockSyncHost::TickEdgeReading ClockSynchroniser::TickEdge(const PpsTick& tick, std::int64_t nowNs) const {
    IClockSyncHost::TickEdgeReading edge = IClockSyncHost::EdgeOf(tick);
    if (edge.monotonicNs <= 0 || edge.monotonicNs > nowNs || nowNs - edge.monotonicNs >= kMaxEdgeAgeNs) {
        edge.monotonicNs = 0;
    }
    return edge;
}

std::int64_t ClockSynchroniser::TimeMessageSecondNs(std::int64_t nowNs, __time64_t rxSecond) {
    const std::int64_t burstNs = m_host.TimeMessageBurstNs();
    const bool known = burstNs > 0 && burstNs <= nowNs && nowNs - burstNs < kMaxEdgeAgeNs;
    const std::int64_t secondNs = known ? burstNs - m_messageDelayMs * kNsPerMs : 0;
    if (known && rxSecond == m_lastMessageSecond) {
        // Another time message of the same second (RMC, then ZDA): the same data's start, judged alike.
        if (secondNs != m_lastMessageSecondNs) {
            m_messageSecondRefusal = MessageSecondRefusal::Unknown;
            return 0;
        }
        return m_lastMessageSetNs;
    }
    // The first start known has none to keep step with: the port's first input begins no burst, so it
    // follows a quiet line. An unknown start leaves the last known one to keep step with. Once the starts
    // give a phase, a start is judged against that instead: an odd one then leaves the next to set.
    const __time64_t seconds = rxSecond - m_lastMessageSecond;
    const bool inStep =
        known && (m_lastMessageSecondNs == 0 || m_messageStartPhase.Judges(rxSecond) ||
                  (seconds > 0 && seconds <= kMessageStepSeconds &&
                   std::llabs(secondNs - m_lastMessageSecondNs - seconds * kNsPerSecond) <= kMessageStepNs));
    if (known) {
        m_lastMessageSecond = rxSecond;
        m_lastMessageSecondNs = secondNs;
    }
    m_messageSecondRefusal = MessageSecondRefusal::Unknown;
    m_lastMessageSetNs = inStep ? SecondFromStartPhase(rxSecond, burstNs) : 0;
    return m_lastMessageSetNs;
}

std::int64_t ClockSynchroniser::SecondFromStartPhase(__time64_t rxSecond, std::int64_t startNs) {
    const MessageStartPhase::Judged judged = m_messageStartPhase.Take(rxSecond, startNs);
    if (judged.far) {
        m_messageSecondRefusal = MessageSecondRefusal::FarFromPhase;
        m_messageStartOffNs = judged.offNs;
        return 0;
    }
    return judged.phaseNs - m_messageDelayMs * kNsPerMs;
}

void ClockSynchroniser::ReportMessageSecondRefused() {
    switch (m_messageSecondRefusal) {
    case MessageSecondRefusal::Unknown:
        m_host.TimeMessageSecondUnknown();
        break;
    case MessageSecondRefusal::FarFromPhase:
        m_host.TimeMessageStartOff(m_messageStartOffNs);
        break;
    }
}

bool ClockSynchroniser::EdgesExpected(std::int64_t nowNs) const {
    const int line = m_host.GetPpsInterface();
    return line >= kPpsDcd && line <= kPpsDsr && nowNs - m_lastEdgeOrResetNs < kEdgeSilenceNs;
}

ClockSynchroniser::ClockReading ClockSynchroniser::ReadClocksOfSecond() {
    const ClockReading now = ReadClocks();
    if (m_lastEdgeOrResetNs == 0) {
        // The first step since the program started: edges may yet come.
        m_lastEdgeOrResetNs = now.monotonicNs;
    }
    m_host.StampPcTime(FloorDiv(now.utcNs, kNsPerMs));
    return now;
}

ClockSynchroniser::SecondMoment ClockSynchroniser::MomentOf(const ClockReading& now, std::int64_t secondNs,
                                                            bool known) const {
    SecondMoment moment;
    moment.known = known;
    moment.referenceNs = secondNs != 0 ? secondNs : now.monotonicNs;
    moment.pcAtReferenceNs = now.utcNs - (now.monotonicNs - moment.referenceNs);
    return moment;
}

void ClockSynchroniser::SetFromEdge(const PpsTick& tick) {
    if (IsReceiverTime(m_decoded.rxTime)) {
        const ClockReading now = ReadClocksOfSecond();
        const IClockSyncHost::TickEdgeReading edge = TickEdge(tick, now.monotonicNs);
        SecondMoment moment = MomentOf(now, edge.monotonicNs, true);
        moment.fromTick = true;
        moment.edge = edge;
        SetClockOfSecond(now, moment);
    }
    m_host.AfterSecondSet();
}

void ClockSynchroniser::SetFromTimeMessage() {
    if (IsReceiverTime(m_decoded.rxTime)) {
        const ClockReading now = ReadClocksOfSecond();
        // The time message marks the second: it began with the second's data, not with the message's
        // decoding, which the line's time for the messages ahead of it makes up to a second later.
        const std::int64_t messageSecondNs = TimeMessageSecondNs(now.monotonicNs, m_decoded.rxTime.GetTime());
        SetClockOfSecond(now, MomentOf(now, messageSecondNs, messageSecondNs != 0));
    }
    m_host.AfterSecondSet();
}

ClockStepInput ClockSynchroniser::MeasuredInput(const ClockReading& now, const SecondMoment& moment) const {
    const CTime rxTime = m_decoded.rxTime;
    const int correctionMs = m_host.GpsTime().GetCorrection();
    // The PC's time in whole milliseconds such that the offset counts whole milliseconds toward zero: what
    // is left of a set is a fraction of one (the stamp's own jitter), and learning from it would only move
    // the next set by a millisecond and back.
    const std::int64_t receiverNs = rxTime.GetTime() * kNsPerSecond + correctionMs * kNsPerMs;
    const std::int64_t pcAtReferenceMs =
        rxTime.GetTime() * 1000 + correctionMs + (moment.pcAtReferenceNs - receiverNs) / kNsPerMs;
    ClockStepInput in;
    in.rxTime = rxTime;
    in.pcTime = FloorDiv(pcAtReferenceMs, 1000);
    in.pcMillis = static_cast<int>(pcAtReferenceMs - in.pcTime * 1000);
    in.correctionMs = correctionMs;
    in.learnedCorrectionMs = m_learnedCorrectionMs;
    in.offsetFractionUs = static_cast<int>((moment.pcAtReferenceNs - receiverNs) / 1000 % 1000);
    in.latencyRun = m_latencyRun;
    in.setClockNow = m_setClockNow;
    in.previousSetRan = m_previousSetRan;
    in.recentSetRan = m_lastSetRanNs != 0 && moment.referenceNs - m_lastSetRanNs < kRecentSetNs;
    if (in.recentSetRan) {
        // The PC's clock runs with its oscillator: since the last set it drifted by the pulses' spacing.
        in.driftSinceSetUs =
            (moment.referenceNs - m_lastSetRanNs) / kNsPerMs * m_edgePhase.RateNsPerSecond() / kNsPerSecond;
        // Its oscillator moves the clock and the raw one alike: only something setting the clock moves
        // one against the other.
        in.clockMovedUs = (now.utcNs - now.rawNs - m_clockLessRawAfterSetNs) / 1000;
    }
    in.retrySet = m_refusedSets > 0;
    in.tickThisSecond = moment.fromTick;
    return in;
}

void ClockSynchroniser::AddStateAndSettings(ClockStepInput& in, const ClockReading& now) const {
    in.edgesExpected = EdgesExpected(now.monotonicNs);
    in.outOfLock = m_host.IsOutOfLock();
    in.settings = m_settings;
    CSyncClockDialog& dialog = m_host.SyncClockDialog();
    in.settings.overrideTraim = dialog.m_overrideTraim;
    in.settings.overrideIntegrity = dialog.m_overrideIntegrity;
    in.receiverModel = m_host.GetReceiverModel();
    _timeb fresh{};
    _ftime(&fresh);
    in.millisSinceStartupStamp = static_cast<int>(fresh.millitm) - m_host.GetStartupStampMillis();
    in.lastShownLatency = m_lastShownLatency;
}

ClockSynchroniser::EdgeJudgement ClockSynchroniser::JudgeEdge(const ClockReading& now,
                                                              const IClockSyncHost::TickEdgeReading& edge) {
    m_lastEdgeOrResetNs = now.monotonicNs;
    // Judged whatever the reading: the edge is part of the phase all the same.
    const EdgeVerdict verdict =
        m_edgePhase.Judge(edge.monotonicNs, m_decoded.rxTime.GetTime(), edge.stampShared);
    m_host.EdgeJudged(verdict, m_edgePhase.LastDeviationNs());
    if (const EdgePhaseTracker::TimeGlitch glitch = m_edgePhase.EndedTimeGlitch(); glitch.seconds > 0) {
        m_host.ReceiverTimeGlitched(glitch.offSeconds * 1000, glitch.seconds);
    }
    EdgeJudgement judged;
    if (edge.lineLoad >= kOverloadedLinePerMille) {
        judged.match = TickTimeMatch::LineOverloaded;
    } else if (edge.inMessage) {
        judged.match = TickTimeMatch::MessageAcrossEdge;
    }
    judged.inStep = verdict == EdgeVerdict::InStep && now.together && judged.match == TickTimeMatch::Known;
    return judged;
}

void ClockSynchroniser::TakeStepResult(const ClockStepResult& out) {
    m_pcOffsetMs = out.pcOffsetMs;
    m_learnedCorrectionMs = out.learnedCorrectionMs;
    m_latencyRun = out.latencyRun;
    m_setClockNow = out.setClockNow;
    m_systemTimeToSet = out.systemTimeToSet;
}

bool ClockSynchroniser::MakeSet(const ClockStepResult& out, const ClockReading& now,
                                const SecondMoment& moment) {
    // The time to set belongs to the reference moment; the step is its distance from the PC's time then.
    __time64_t seconds = 0;
    int millis = 0;
    SystemTimeToUnixTime(m_systemTimeToSet, &seconds, &millis);
    const std::int64_t offsetNs = seconds * kNsPerSecond + millis * kNsPerMs - moment.pcAtReferenceNs;
    SYSTEMTIME timeSet = SystemTimeOfNs(now.utcNs + offsetNs);
    CString systemErrorText;
    const BOOL ok = StepClock(offsetNs, timeSet, systemErrorText);
    m_systemTimeToSet = timeSet;
    const ClockSetReport report =
        ReportClockSet(ok, m_settings.timeSyncMode, m_systemTimeToSet, m_pcOffsetMs, systemErrorText);
    // A refusal may pass (another program holding the clock a moment): the set is tried again at the
    // next good seconds before setting is given up.
    const int refusals = ok ? 0 : m_refusedSets + 1;
    const bool givingUp = refusals >= kRefusedSetsBeforeGivingUp;
    m_refusedSets = givingUp ? 0 : refusals;
    if (report.timeSyncMode != m_settings.timeSyncMode && (ok || givingUp)) {
        m_settings.timeSyncMode = report.timeSyncMode;
        m_host.SyncClockDialog().m_syncMode = report.timeSyncMode;
    }
    if (!ok) {
        m_host.ClockSetRefused(systemErrorText, refusals, givingUp);
        if (givingUp) {
            // Synchronisation is already off when the box's message loop runs.
            m_host.ShowClockSetFailure(report.failureMessage);
        }
        return false;
    }
    m_lastSetRanNs = moment.referenceNs;
    // The step adds its offset to the clock in one call, whenever it runs.
    m_clockLessRawAfterSetNs = now.utcNs + offsetNs - now.rawNs;
    m_clockWasSet = TRUE;
    // Still the previous step's logging second.
    m_logger.WriteTextLogLine(GpsDataLogger::kNmeaFile, report.logRecord);
    m_host.ClockSetRan();
    if (!moment.fromTick) {
        m_host.ClockSetFromTimeMessage(m_messageDelayMs);
    }
    if (std::llabs(m_pcOffsetMs) > kLargestLatencyMs && out.outsideStepMs == 0 && out.receiverMovedMs == 0) {
        m_host.ClockCorrected(m_pcOffsetMs);
    }
    return true;
}

void ClockSynchroniser::ReportMoves(const ClockStepResult& out, bool setRan) {
    if (out.beyondMaxCorrection) {
        m_host.ClockSetBeyondLimit(m_pcOffsetMs, m_settings.maxCorrectionSec);
    }
    if (out.outsideStepMs != 0) {
        m_host.ClockSteppedOutside(out.outsideStepMs);
    }
    if (out.receiverMovedMs != 0) {
        MovedTimeFollowed followed = MovedTimeFollowed::Later;
        if (setRan) {
            followed = MovedTimeFollowed::Now;
        } else if (out.beyondMaxCorrection) {
            followed = MovedTimeFollowed::BeyondLimit;
        }
        m_host.ReceiverTimeMoved(out.receiverMovedMs, followed);
    }
    if ((out.outsideStepMs != 0 || out.receiverMovedMs != 0) && !setRan) {
        // The move stands until a set mends it: the edges after this one would find it again.
        m_lastSetRanNs = 0;
    }
}

void ClockSynchroniser::SetClockOfSecond(const ClockReading& now, const SecondMoment& moment) {
    const bool withEdge = moment.edge.monotonicNs != 0;
    ClockStepInput in = MeasuredInput(now, moment);
    const EdgeJudgement edge = withEdge ? JudgeEdge(now, moment.edge) : EdgeJudgement{};
    in.edgeInStep = edge.inStep;
    AddStateAndSettings(in, now);
    const ClockStepResult out = ComputeClockStep(in);
    TakeStepResult(out);

    if (out.setClock && !moment.known) {
        ReportMessageSecondRefused();
    }
    // A reading the thread was held up in tells nothing of the PC's time at the reference moment.
    const bool setRan = out.setClock && now.together && moment.known && MakeSet(out, now, moment);
    m_previousSetRan = setRan;
    ReportMoves(out, setRan);
    if (withEdge) {
        m_host.TickTimeMatched(edge.match);
    }
    if (out.latencyChanged) {
        m_lastShownLatency = m_learnedCorrectionMs;
        m_host.ShowLatencyText(out.latencyText);
    }
    struct tm rx {};
    m_logger.DecideLogSecond(m_decoded.rxTime.GetGmtTm(&rx) ? rx.tm_sec : 0, m_decoded.gpsUtcOffsetSec);
    m_logger.WritePositionRecord(m_decoded.rxTime, m_decoded.rxSeconds, m_host.GpsNav());
}
