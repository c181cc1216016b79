#include "app/GpsTickHandler.h"

#include "app/GpsTime.h"
#include "platform/kernel/Handles.h"
#include "platform/sound/Sound.h"
#include "platform/system/Priority.h"
#include "receiver/PpsLines.h"
#include "receiver/ReceiverState.h"

namespace {

// An edge closer than this to the line's rise before cannot start a second (the rises are stamped where
// the port saw them, so no load moves them); so many of them in a row make a line that pulses too fast (a
// receiver left at 100 pulses a second, a noisy line).
constexpr std::int64_t kMinEdgeSpacingNs = 750'000'000;
constexpr int kTooSoonEdgesForFault = 3;
// A rise this soon after the line fell ends a low pulse: the line is high most of the second, so the
// receiver marks its second with the fall (a receiver set to the other polarity), and the rise comes a
// pulse width after it. A pulse that rises on the second, even a square wave, leaves it low longer.
constexpr std::int64_t kMinLowBeforeRiseNs = 400'000'000;
constexpr int kInvertedEdgesForFault = 3;

// The receiver's UTC second of the tick; -1 without a receiver time.
int SecondOf(const CTime& rxTime) {
    struct tm fields {};
    return IsReceiverTime(rxTime) && rxTime.GetGmtTm(&fields) ? fields.tm_sec : -1;
}

void SetPriority(DWORD priorityClass) {
    SetPriorityClass(GetCurrentProcess(), priorityClass);
}

} // namespace

void IGpsTickHost::PlayTickSound(LPCTSTR name) {
    PlaySoundW(name, nullptr, SND_RESOURCE | SND_ASYNC);
}

GpsTickHandler::GpsTickHandler(IGpsTickHost& host, IEdgeClockSet& clockSet,
                               const DecodedReceiverState& decoded, SecondPairing& pairing)
    : m_host(host), m_clockSet(clockSet), m_decoded(decoded), m_pairing(pairing) {}

bool GpsTickHandler::LineFaultStopsEdges(bool tooSoon) {
    m_tooSoonEdges = tooSoon ? m_tooSoonEdges + 1 : 0;
    if (m_host.PpsRate100() == 1 || m_tooSoonEdges < kTooSoonEdgesForFault) {
        return false;
    }
    if (!m_lineFaultReported) {
        m_lineFaultReported = true;
        m_host.ReportPpsLineFault(CString(u"ERROR: 1PPS line ") + PpsLineName(m_host.GetPpsInterface()) +
                                  u" pulses more than once a second - the clock is no longer set from it");
    }
    return true;
}

void GpsTickHandler::NoteInvertedPulse(bool inverted, std::int64_t lowNs) {
    if (!inverted) {
        m_invertedEdges = 0;
        if (lowNs >= 0) {
            m_invertedReported = false; // a pulse the right way up: a later fault is told again
        }
        return;
    }
    if (++m_invertedEdges < kInvertedEdgesForFault || m_invertedReported) {
        return;
    }
    m_invertedReported = true;
    CString text;
    text.Format(u"ERROR: 1PPS line %s rises %d ms after it falls: the receiver's pulse is inverted (its "
                u"second on the falling edge) - the clock is not set from it until the pulse rises on the "
                u"second",
                PpsLineName(m_host.GetPpsInterface()), static_cast<int>(lowNs / 1'000'000));
    m_host.ReportPpsLineFault(text);
}

void GpsTickHandler::OnGpsTick(const PpsTick& tick) {
    // High priority from here until the clock has been set.
    SetPriority(HIGH_PRIORITY_CLASS);
    if (m_host.IsClosing()) {
        // The gate stays taken: no further tick is posted to a closing view.
        SetPriority(NORMAL_PRIORITY_CLASS);
        return;
    }

    const bool tooSoon = tick.gapNs >= 0 && tick.gapNs < kMinEdgeSpacingNs;
    if (m_host.PpsRate100() == 1 && m_host.PpsRateTicks() <= 2 && m_pairing.tickSinceTimeMessage) {
        m_host.CountPpsRateTick();
    }
    if (m_host.PpsRateTicks() > 2 || LineFaultStopsEdges(tooSoon)) {
        StopModemLineEvents();
        return;
    }

    m_pairing.CountDownPrecedence();

    // An edge too soon after the last one marks no second: setting the clock from it would be wrong by
    // wherever in the second it fell. Nor does the rise of an inverted pulse: it is a pulse width late.
    const bool inverted = !tooSoon && tick.lowNs >= 0 && tick.lowNs < kMinLowBeforeRiseNs;
    NoteInvertedPulse(inverted, tick.lowNs);
    if (!m_pairing.tickSinceTimeMessage && !tooSoon && !inverted &&
        ProtocolOf(m_host.GetInterfaceMode()).ticksMarkSeconds && IsReceiverTime(m_host.PcTime())) {
        m_lineFaultReported = false;
        NewSecond(tick);
    } else {
        ExtraEdge();
    }
}

void GpsTickHandler::NewSecond(const PpsTick& tick) {
    m_pairing.TickStartsSecond();
    // The second of this tick, taken before anything can let a data message through: a time message
    // handled meanwhile already describes the next tick.
    const int second = SecondOf(m_decoded.rxTime);
    m_clockSet.SetFromEdge(tick);
    SetPriority(NORMAL_PRIORITY_CLASS);

    if (m_host.HasRawDataWindow()) {
        m_host.AddRawDataLine(u"-- PPS --");
    }
    m_host.UpdateClockDisplay();

    SendPolls(second);
    ShowTick();

    if (m_host.IsSoundOn()) {
        if (second == 0) {
            m_host.PlayTickSound(kSoundMinuteTick);
        } else if (m_host.IsOutOfLock() && m_host.IsSoundOutOfLock()) {
            m_host.PlayTickSound(kSoundWarningTick);
        } else {
            m_host.PlayTickSound(kSoundSecondTick);
        }
    } else {
        PlayOutOfLockOnly();
    }
    if (second == 0) {
        m_host.ReopenLogFiles();
    }
    m_host.ReleasePpsGate();
}

void GpsTickHandler::ExtraEdge() {
    m_host.DecideLogSecondForExtraTick();
    ShowTick();
    if (m_host.IsSoundOn()) {
        m_host.PlayTickSound(kSoundSecondTick);
    } else {
        PlayOutOfLockOnly();
    }
    m_host.ClearUtcInfoText();
    m_host.UpdateControls();
    m_host.ReleasePpsGate();
    SetPriority(NORMAL_PRIORITY_CLASS);
}

void GpsTickHandler::StopModemLineEvents() {
    DWORD mask = 0;
    if (m_host.GetPortCommMask(mask)) {
        m_host.SetPortCommMask(mask & ~kPpsModemEvents);
    }
    m_host.ReleasePpsGate();
    SetPriority(NORMAL_PRIORITY_CLASS);
}

void GpsTickHandler::SendPolls(int second) {
    const CString poll = ProtocolOf(m_host.GetInterfaceMode()).SecondPoll(second, m_host.GetReceiverModel());
    if (!poll.IsEmpty()) {
        m_host.SendGpsCommand(poll);
    }
}

void GpsTickHandler::ShowTick() {
    m_host.ShowTickIcon();
    m_host.SetViewTimer(kTickIconTimer, kTickIconPeriodMs);
}

void GpsTickHandler::PlayOutOfLockOnly() {
    if (m_host.IsSoundOutOfLock() && m_host.IsOutOfLock()) {
        m_host.PlayTickSound(kSoundWarningTick);
    }
}

void GpsTickHandler::PlayDecoderSecondSound(int rxSecond) {
    const BOOL soundOn = m_host.IsSoundOn();
    const BOOL outOfLockSound = m_host.IsSoundOutOfLock();
    if (!m_pairing.decoderTicks || (!soundOn && !outOfLockSound)) {
        return;
    }
    if (soundOn) {
        m_host.ClearTickIcon();
    }
    if (rxSecond == m_lastSoundSecond) {
        return;
    }
    m_lastSoundSecond = rxSecond;
    if (!soundOn) {
        PlayOutOfLockOnly();
        return;
    }
    const BOOL ppsLine = m_host.GetPpsInterface() > 0;
    LPCTSTR sound = kSoundSecondTick;
    if (rxSecond == 0) {
        sound = kSoundMinuteTick;
    } else if (m_host.IsOverrideTraim()) {
        if ((m_host.IsOutOfLock() && outOfLockSound) ||
            (!m_pairing.tickSinceTimeMessage && outOfLockSound && ppsLine)) {
            sound = kSoundWarningTick;
        }
    } else if (ppsLine) {
        sound = kSoundWarningTick;
    }
    m_host.PlayTickSound(sound);
}
