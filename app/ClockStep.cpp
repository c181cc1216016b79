#include "app/ClockStep.h"

#include "app/GpsTime.h"
#include "platform/base/FloorDiv.h"
#include "platform/base/TimeConversions.h"
#include "receiver/ReceiverIdentity.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

bool TriggerFires(int mode, const struct tm& rx) {
    switch (mode) {
    case kSyncOnce:
    case kSyncEverySecond:
        return true;
    case kSyncEveryMinute:
        return rx.tm_sec == 0;
    case kSyncEveryHour:
        return rx.tm_sec == 0 && rx.tm_min == 0;
    case kSyncEveryDay:
        return rx.tm_sec == 0 && rx.tm_min == 0 && rx.tm_hour == 0;
    default:
        return false;
    }
}

LONGLONG NearestMs(std::int64_t us) {
    return (us + (us < 0 ? -500 : 500)) / 1000;
}

} // namespace

bool MaxCorrectionExceeded(LONGLONG pcOffsetMs, LONGLONG maxCorrectionSec) {
    // Offsets beyond any limit's reach (a receiver years off) are refused without overflowing.
    constexpr LONGLONG kLargestLimitSec = LLONG_MAX / 1000;
    if (maxCorrectionSec <= 0 || maxCorrectionSec >= kLargestLimitSec) {
        return false;
    }
    const LONGLONG limitMs = maxCorrectionSec * 1000;
    return pcOffsetMs > limitMs || pcOffsetMs < -limitMs;
}

bool IsOneSecondRuleModel(int receiverModel) {
    return ReceiverModel(receiverModel).Has(kOneSecondRule);
}

ClockStepResult ComputeClockStep(const ClockStepInput& in) {
    ClockStepResult out;
    out.learnedCorrectionMs = in.learnedCorrectionMs;
    out.latencyRun = in.latencyRun;
    out.setClockNow = in.setClockNow;
    struct tm rx {};
    if (!IsReceiverTime(in.rxTime) || !in.rxTime.GetGmtTm(&rx)) {
        return out;
    }
    out.ran = true;

    const int correction = in.correctionMs;
    // Both times are UTC instants, so no time-zone term enters.
    out.pcOffsetMs = (in.pcTime - in.rxTime.GetTime()) * 1000 + in.pcMillis - correction;

    // Only an edge in step tells what the last set left: the offset of a step without one (a time message
    // after a missed pulse) is its arrival's lateness, and that of an edge stamped late is as wrong as the
    // stamp. Of it, the PC oscillator's drift since the set is expected; what that leaves beyond a
    // millisecond moved since, and is never learnt, so that no set is left off once it stops. Only a move of
    // the clock against its oscillator is something else setting it (stepped, or slewed however slowly it
    // moves a millisecond between two sets); the rest is the receiver's time moving (its second, by more
    // than any latency), or the oscillator's rate changing under a drift measured before: told apart, so
    // that no other time service is blamed for the receiver.
    const std::int64_t unexplainedUs = out.pcOffsetMs * 1000 + in.offsetFractionUs - in.driftSinceSetUs;
    const bool movedSinceSet = std::llabs(unexplainedUs) > kOutsideMoveUs;
    if (movedSinceSet && in.recentSetRan && in.tickThisSecond && in.edgeInStep) {
        if (std::llabs(in.clockMovedUs) > kOutsideMoveUs) {
            out.outsideStepMs = NearestMs(in.clockMovedUs);
        }
        // The PC ahead by as much as the receiver's time went back.
        const std::int64_t receiverUs = in.clockMovedUs - unexplainedUs;
        if (std::llabs(receiverUs) > kLargestLatencyMs * 1000) {
            out.receiverMovedMs = NearestMs(receiverUs);
        }
        out.latencyRun = 0;
    }
    if (in.setClockNow && in.previousSetRan && in.tickThisSecond && in.edgeInStep && !movedSinceSet) {
        // Learn the latency between the stamp and the set from the whole milliseconds the last sets left
        // unexplained, when they keep their sign.
        const LONGLONG unexplainedMs = unexplainedUs / 1000;
        if (unexplainedMs == 0) {
            out.latencyRun = 0;
        } else {
            const int direction = unexplainedMs < 0 ? 1 : -1;
            out.latencyRun = in.latencyRun * direction > 0 ? in.latencyRun + direction : direction;
            if (std::abs(out.latencyRun) >= kLatencyPersistSets) {
                out.learnedCorrectionMs = std::clamp(out.learnedCorrectionMs + direction, -999, 999);
                out.latencyRun = 0;
            }
        }
    }
    out.setClockNow = FALSE;

    const ClockSyncSettings& s = in.settings;
    if (in.tickThisSecond || s.overrideTraim) {
        if (TriggerFires(s.timeSyncMode, rx) || (in.retrySet && s.timeSyncMode != kSyncOff)) {
            out.setClockNow = TRUE;
        }
        if (s.deltaSyncOn && std::llabs(out.pcOffsetMs) >= s.deltaThresholdMs) {
            out.setClockNow = TRUE;
        }
    }

    const LONGLONG total = static_cast<LONGLONG>(correction) + out.learnedCorrectionMs;
    // Floor division, so that every total correction gives milliseconds 0..999 and a whole-second shift.
    LONGLONG shift = FloorDiv(total, 1000);
    const LONGLONG millis = total - 1000 * shift;
    if (total >= 0 && total <= 999 && IsOneSecondRuleModel(in.receiverModel) && correction > 0 &&
        correction < 500 && in.millisSinceStartupStamp >= 0 && in.millisSinceStartupStamp <= 499) {
        shift = -1;
    }
    UnixTimeToSystemTime(in.rxTime.GetTime() + shift, static_cast<int>(millis), &out.systemTimeToSet);

    // An edge out of step sets nothing, and its offset (a stale label's, a late stamp's) is no offset to
    // refuse by the largest correction either: only a set that would otherwise run is refused by it.
    if (in.tickThisSecond && !in.edgeInStep) {
        out.setClockNow = FALSE;
    }
    const bool setAllowed =
        ((in.tickThisSecond && !in.outOfLock) || s.overrideIntegrity) && (in.tickThisSecond || !in.edgesExpected);
    // Compared in milliseconds: a limit of 1 s refuses a step of 1.5 s.
    if (s.maxCorrectionSec > 0 && MaxCorrectionExceeded(out.pcOffsetMs, s.maxCorrectionSec)) {
        out.beyondMaxCorrection = out.setClockNow && setAllowed;
        out.setClockNow = FALSE;
    }
    out.setClock = out.setClockNow && setAllowed;

    if (out.learnedCorrectionMs != in.lastShownLatency) {
        out.latencyChanged = true;
        out.latencyText.Format(u"%1.1i", out.learnedCorrectionMs);
    }
    return out;
}

CString FormatClockSetRecord(const SYSTEMTIME& st, LONGLONG pcOffsetMs) {
    CString text;
    text.Format(u"$PQVRT,%04u%02u%02u,%02u%02u%02u.%03u,%lli", st.wYear, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond, st.wMilliseconds, static_cast<long long>(pcOffsetMs));
    return text;
}

CString FormatClockSetFailure(const SYSTEMTIME& st, LPCTSTR systemErrorText) {
    __time64_t seconds = 0;
    int millis = 0;
    CString value;
    if (SystemTimeToUnixTime(st, &seconds, &millis)) {
        value = CTime(seconds).FormatGmt(u"%#c");
    }
    CString text = u"Error while trying to set System Time\nValue = \"";
    text += value;
    text += u" UTC\"\nSysErr: ";
    text += systemErrorText ? systemErrorText : u"";
    text += u"\nWARNING - Disabling system clock synchronization.\n\t use Set PC Clock on main menu to "
            u"re-enable.";
    return text;
}

ClockSetReport ReportClockSet(BOOL succeeded, int timeSyncMode, const SYSTEMTIME& systemTime,
                              LONGLONG pcOffsetMs, LPCTSTR systemErrorText) {
    ClockSetReport report;
    if (succeeded) {
        report.clockWasSet = TRUE;
        report.timeSyncMode = timeSyncMode == kSyncOnce ? kSyncOff : timeSyncMode;
        report.logRecord = FormatClockSetRecord(systemTime, pcOffsetMs);
    } else {
        report.timeSyncMode = kSyncOff;
        report.failureMessage = FormatClockSetFailure(systemTime, systemErrorText);
    }
    return report;
}
