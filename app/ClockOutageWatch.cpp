/*
 * Turns what happens to the receiver, its 1PPS edges and the clock sets into messages for the
 * m_say sink, so that a lasting outage is told once and its end once. Flags and the last reason
 * told hold what was said; time stamps from m_now and run counters decide when a fault has lasted
 * long enough. A set-up runs from SetUpBegins to ReceiverSetUp or NoPortChosen, which store the
 * port and reset the timers that the calls for each second then use. Nothing here takes a lock, so
 * calls must not overlap.
 */
#include "app/ClockOutageWatch.h"

#include "platform/base/CodePage.h"
#include "platform/kernel/Ticks.h"
#include "platform/registry/Registry.h"
#include "receiver/PpsLines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// The sink is called without a test, so it must hold something callable; an empty clock is
// replaced by the system's tick count in milliseconds.
ClockOutageWatch::ClockOutageWatch(Sink say, Clock now) : m_say(std::move(say)), m_now(std::move(now)) {
    if (!m_now) {
        m_now = [] { return ::GetTickCount64(); };
    }
}

// Stamps already taken are kept, so a new clock must not read earlier than the old one, or the
// elapsed times computed from them are wrong. An empty clock changes nothing.
void ClockOutageWatch::SetClock(Clock now) {
    if (now) {
        m_now = std::move(now);
    }
}

// Holds one reason at a time: the same reason again is silent, while a different one replaces it
// and is said. The sole way out is a return to Pps::Fine, in ReceiverSecond or in a set-up that
// needs no edges.
void ClockOutageWatch::BeginPps(Pps reason, const CString& text) {
    if (m_pps == reason) {
        return;
    }
    m_pps = reason;
    m_say(text);
}

void ClockOutageWatch::ReceiverSetUp(BOOL setUp, const CString& port, int ppsLine, bool portHasModemLines,
                                     bool setsWithoutEdge) {
    if (!setUp) {
        ReceiverMissing(port, u"ERROR: no GPS receiver was set up on " + port +
                                  u" - the clock is not set until one is");
        return;
    }
    // This has to come before the line is judged: it clears m_edgesExpected, which the last branch
    // below may set again.
    SetUpEnded(port, true);
    // Either flag means that a missing receiver was told, here or on the port before, so the
    // success is worth a message. A set-up with nothing told before it stays silent.
    if (m_receiverMissing || std::exchange(m_missingElsewhere, false)) {
        m_receiverMissing = false;
        m_say(u"GPS receiver set up on " + port);
    }
    m_line = ppsLine;
    // Returning here leaves m_edgesExpected false, so ReceiverSecond does not report a silent line
    // while the clock is set without edges.
    if (setsWithoutEdge) {
        // The clock settings take the receiver's time messages alone.
        if (m_pps != Pps::Fine) {
            m_pps = Pps::Fine;
            m_say(u"the clock is set without 1PPS edges (as the clock settings allow)");
        }
        return;
    }
    CString text;
    if (ppsLine == 0) {
        BeginPps(Pps::NoLine,
                 u"WARNING: no 1PPS line is chosen (GPS Interface\\1PPS Interface = 0) - the clock is "
                 u"not set");
    } else if (ppsLine < 0 || ppsLine > 3) {
        text.Format(
            u"ERROR: the setting GPS Interface\\1PPS Interface = %d names no 1PPS line (0 none, 1 DCD, 2 "
            u"CTS, 3 DSR) - the clock is not set",
            ppsLine);
        BeginPps(Pps::NoSuchLine, text);
    } else if (!portHasModemLines) {
        BeginPps(Pps::NoModemLines, u"ERROR: GPS port " + port + u" reports no modem lines, so no 1PPS on " +
                                        PpsLineName(ppsLine) + u" - the clock is not set");
    } else {
        // A reason that no longer holds ends with the first edge. A line that pulsed too fast has its edges
        // switched on again and stays told until it brings a second.
        m_edgesExpected = m_pps != Pps::Flooded;
        // The silence of the line counts from the end of the set-up, not from an edge seen before
        // it.
        m_lastEdgeMs = m_now();
    }
}

void ClockOutageWatch::Pulse(bool messagesRead) {
    // The stamp is renewed by each pulse with messages and by the first one without, then stands
    // still. Unread pulses at 0, 1000 and 2000 ms are thus measured from 0.
    if (messagesRead || !m_unreadPulses) {
        m_unreadPulses = !messagesRead;
        m_unreadSinceMs = m_now();
        return;
    }
    // Applies only while the receiver counts as missing; m_pulsesOnlySaid keeps it to one message
    // until a set-up fails again or moves to another port.
    if (m_receiverMissing && !m_pulsesOnlySaid && m_now() - m_unreadSinceMs >= kUnreadMs) {
        m_pulsesOnlySaid = true;
        m_say(u"ERROR: the GPS receiver on " + m_port +
              u" sends 1PPS pulses but no message that can be read at this rate - try another rate or "
              u"receiver type in the GPS receiver interface settings, or Search");
    }
}

// Takes one second of the receiver, with its edge, its time or both, and ends or begins the
// outages that this second decides. The returned text is the "heard from after all" message or
// empty; the other messages go to the sink alone.
CString ClockOutageWatch::ReceiverSecond(bool withEdge, bool withTime) {
    if (!withTime) {
        // Its silence goes on counting: a receiver set up that now only pulses (its rate changed) is said
        // to send no time.
        if (withEdge) {
            m_lastEdgeMs = m_now();
        }
        return CString();
    }
    CString heard;
    if (m_receiverMissing) {
        // A receiver powered after its set-up gave up on it talks all the same, and the clock may be set
        // from it: what was said of it no longer holds.
        m_receiverMissing = false;
        heard = u"GPS receiver on " + m_port + u" heard from after all";
        m_say(heard);
    }
    // After seconds that stopped for as long as a silent line takes to be told (the receiver silent, or this
    // program held), the line has that long again: its silence counts while the receiver's time comes.
    if (m_now() - m_lastSecondMs >= kSilentLineMs && m_lastEdgeMs < m_now()) {
        m_lastEdgeMs = m_now();
    }
    // Stored only after the gap test above, which needs the stamp of the second before.
    m_lastSecondMs = m_now();
    // Zero means that no silence has been seen, so the next silence starts its own count in
    // ReceiverSilent.
    m_silenceSeenMs = 0;
    if (m_silenceSaid) {
        m_silenceSaid = false;
        m_say(u"GPS receiver on " + m_port + u" sends its time again");
    }
    // An edge together with a time ends whatever 1PPS reason was told, not just a silent line.
    if (withEdge) {
        m_lastEdgeMs = m_now();
        if (m_pps != Pps::Fine) {
            m_pps = Pps::Fine;
            m_say(CString(u"1PPS edges on ") + PpsLineName(m_line) + u" again");
        }
        return heard;
    }
    // Requiring Pps::Fine keeps a reason already told, such as a flooded line, from being replaced
    // by plain silence.
    if (m_receiverUp && m_edgesExpected && m_pps == Pps::Fine && m_now() - m_lastEdgeMs >= kSilentLineMs) {
        CString text;
        text.Format(
            u"ERROR: no 1PPS edge on %s for %u s while the receiver sends its time - the clock is not set "
            u"until the edges come back",
            PpsLineName(m_line), static_cast<unsigned>(kSilentLineMs / 1000));
        BeginPps(Pps::Silent, text);
    }
    return heard;
}

// Tells once that the receiver sends no time. Two spans must both have passed: the silence itself,
// and a stretch since it was first noticed, so that a program that was held up can first read what
// has queued. While either is short, lookAgainMs receives the wait until the next look; in the
// other cases it is 0. The pointer may be null.
CString ClockOutageWatch::ReceiverSilent(ULONGLONG* lookAgainMs) {
    if (lookAgainMs) {
        *lookAgainMs = 0;
    }
    const ULONGLONG now = m_now();
    const ULONGLONG silentMs = now - m_lastSecondMs;
    if (!m_receiverUp || m_silenceSaid || silentMs < kFirstSilenceLookMs) {
        return CString();
    }
    // A look over kHeldMs late finds the program held since the look before: what queued meanwhile has yet
    // to be read, so the silence counts as first seen now.
    const bool held = m_silenceSeenMs != 0 && now > m_silenceLookDueMs + kHeldMs;
    // A first look or a late one starts the second span at zero, so it can only note the silence
    // and ask for another look.
    if (m_silenceSeenMs == 0 || held) {
        m_silenceSeenMs = now;
    }
    const ULONGLONG seenForMs = now - m_silenceSeenMs;
    if (silentMs < kSilentReceiverMs || seenForMs < kHeldMs) {
        // The longer of the two remainders is taken, so that both spans are over at the next look:
        // with 3000 ms and 1000 ms left, the wait is 3000 ms.
        const ULONGLONG wait = std::max(silentMs < kSilentReceiverMs ? kSilentReceiverMs - silentMs : 0,
                                        seenForMs < kHeldMs ? kHeldMs - seenForMs : 0);
        // The due time is kept so that the next look can tell whether it came late.
        m_silenceLookDueMs = now + wait;
        if (lookAgainMs) {
            *lookAgainMs = wait;
        }
        return CString();
    }
    // Stays set until ReceiverSecond gets a time again, which then says that the silence is over.
    m_silenceSaid = true;
    CString text;
    text.Format(
        u"ERROR: no time from the GPS receiver on %s for %u s - the clock is not set until it sends its "
        u"time",
        m_port.GetString(), static_cast<unsigned>(kSilentReceiverMs / 1000));
    m_say(text);
    return text;
}

// Flooded also keeps the next set-up from expecting edges, so the line is not reported as silent
// on top of this fault.
void ClockOutageWatch::PpsLineFault(const CString& text) {
    BeginPps(Pps::Flooded, text);
}

// Starts a timer with the first second out of lock and warns once it has run for kOutOfLockMs. A
// single second in lock, or the setting that allows sets out of lock, stops the timer; the end is
// told only if the warning was. A negative count of tracked satellites means that the count is
// unknown.
void ClockOutageWatch::ReceiverLock(bool locked, int tracked, bool setsOutOfLock) {
    if (locked || setsOutOfLock) {
        m_outOfLock = false;
        if (m_outOfLockSaid) {
            m_outOfLockSaid = false;
            m_say(locked ? u"the receiver is in lock again"
                         : u"the clock is set out of lock (as the clock settings allow)");
        }
        return;
    }
    // The stamp is taken at the first loss only; renewing it at each call would keep the limit
    // from being reached.
    if (!m_outOfLock) {
        m_outOfLock = true;
        m_outOfLockSinceMs = m_now();
    }
    if (!m_outOfLockSaid && m_now() - m_outOfLockSinceMs >= kOutOfLockMs) {
        m_outOfLockSaid = true;
        CString text;
        if (tracked < 0) {
            // No message that tells the satellites (a receiver sending its time alone, as NMEA ZDA or RMC
            // without GGA): its lock is unknown, which is no loss of lock.
            text = u"WARNING: the receiver sends no message that tells whether it is in lock (no position or "
                   u"satellite message) - the clock is not set until it does; have it send one (NMEA GGA), "
                   u"or choose \"Override integrity check\" in Set PC Clock";
        } else {
            text.Format(u"WARNING: the receiver is out of lock (%d satellites tracked) - the clock is not set "
                        u"until it is in lock again",
                        tracked);
        }
        m_say(text);
    }
}

// Shares the missing state with a failed set-up, so it is silent if a missing receiver was already
// told for this port.
void ClockOutageWatch::NoPortChosen(const CString& port) {
    ReceiverMissing(port, u"ERROR: no GPS port is chosen (" + port +
                              u" opens none) - the clock is not set until a port is chosen (Edit > Set GPS "
                              u"Receiver Interface ...)");
}

// The common reset for a set-up that worked and one that did not. The silence counts from now, and
// edges are not expected until ReceiverSetUp has found a usable line.
void ClockOutageWatch::SetUpEnded(const CString& port, bool receiverUp) {
    m_port = port;
    m_receiverUp = receiverUp;
    m_edgesExpected = false;
    m_lastSecondMs = m_now();
    m_silenceSeenMs = 0;
    m_unreadPulses = false;
}

void ClockOutageWatch::ReceiverMissing(const CString& port, const CString& text) {
    SetUpEnded(port, false);
    // Each failed set-up may again lead to the message about pulses without readable data, even
    // when the missing receiver itself is not told twice.
    m_pulsesOnlySaid = false;
    m_missingElsewhere = false;
    if (!m_receiverMissing) {
        m_receiverMissing = true;
        m_say(text);
    }
}

// Moves the watch to the port about to be set up and quiets the checks that would misread the
// pause. If the receiver was told missing on port A and B is tried next, m_missingElsewhere
// remembers it: success on B then says so, and failure on B is told anew.
void ClockOutageWatch::SetUpBegins(const CString& port) {
    if (port != m_port) {
        m_port = port;
        // The receiver missing there is no word on the new port's: its set-up says its own, the end of what
        // was said too.
        m_missingElsewhere = m_missingElsewhere || m_receiverMissing;
        // Cleared only after its value has gone into m_missingElsewhere; the other order would
        // lose it.
        m_receiverMissing = false;
        m_pulsesOnlySaid = false;
    }
    // While this is false, ReceiverSilent returns at once, so the set-up's own duration is not
    // taken for silence.
    m_receiverUp = false;
    m_silenceSeenMs = 0;
    m_edgesExpected = false;
    // The warning about scattered edges may be said once more after each set-up.
    m_afterEarliestSaid = false;
    // The receiver found again is given its start's time to tell its satellites.
    m_outOfLock = false;
}

// Counts seconds in a row in which the time could or could not be paired with its pulse, and
// speaks only when a run is long enough, so single misses go unsaid. m_pairingSaid holds the fault
// last told, with Known standing for none. The returned text is the pairing message just said, or
// empty; the end of a fight over the clock goes to the sink alone.
CString ClockOutageWatch::TickTimeMatched(::TickTimeMatch match, DWORD baud) {
    // A fight over the clock is over once no step came for a while: looked at every second with an edge.
    if (m_fightSaid && !m_outsideSteps.empty() && m_now() - m_outsideSteps.back() >= kFightOverMs) {
        m_fightSaid = false;
        m_outsideSteps.clear();
        CString text;
        text.Format(u"the clock has not been stepped by anything else for %u s",
                    static_cast<unsigned>(kFightOverMs / 1000));
        m_say(text);
    }
    if (match == ::TickTimeMatch::Known) {
        m_unpairedTicks = 0;
        // Good seconds are counted only while a fault is on record, because the increment is
        // skipped when the first test holds. The count starts from zero, as the last bad second
        // cleared it.
        if (m_pairingSaid == ::TickTimeMatch::Known || ++m_pairedTicks < kPairedTicksToResume) {
            return CString();
        }
        m_pairingSaid = ::TickTimeMatch::Known;
        const CString text = u"the GPS receiver's time on " + m_port +
                             u" is paired with its 1PPS pulse again - the clock is set";
        m_say(text);
        return text;
    }
    m_pairedTicks = 0;
    // A line found overloaded says so even after the message across the edge was said: that is its cause.
    if (++m_unpairedTicks < kUnpairedTicksToSay || m_pairingSaid == match ||
        m_pairingSaid == ::TickTimeMatch::LineOverloaded) {
        return CString();
    }
    // Both kinds of fault feed the same run, so an overload found later in a long run is said at
    // once, without a new count.
    m_pairingSaid = match;
    CString text;
    if (match == ::TickTimeMatch::LineOverloaded) {
        text.Format(
            u"ERROR: the GPS receiver sends more than %s carries at %u baud, so its time messages fall "
            u"ever further behind its 1PPS pulses - the clock is not set; choose a higher rate, or "
            u"have the receiver send fewer messages",
            m_port.GetString(), static_cast<unsigned>(baud));
    } else {
        text = u"ERROR: the GPS receiver's messages on " + m_port +
               u" are still coming in when its next 1PPS pulse rises, so its time cannot be paired with its "
               u"pulse - the clock is not set; have the receiver send its time earlier in the second or "
               u"fewer messages, or choose a higher rate";
    }
    m_say(text);
    return text;
}

// Keeps the times of recent foreign steps in a sliding window. Each step is said singly until
// kFightSteps of them fall within the window; then one message tells of the fight, and further
// steps are silent until TickTimeMatched finds it over.
void ClockOutageWatch::ClockSteppedOutside(LONGLONG stepMs) {
    const ULONGLONG now = m_now();
    m_outsideSteps.push_back(now);
    // The step just added is kept, so the list is not empty afterwards and front() can be read
    // below.
    while (m_outsideSteps.size() > 1 && now - m_outsideSteps.front() > kFightWindowMs) {
        m_outsideSteps.pop_front();
    }
    // The return comes after the step was stored: TickTimeMatched measures the calm from the
    // newest one, even while nothing is said.
    if (m_fightSaid) {
        return;
    }
    if (m_outsideSteps.size() >= static_cast<std::size_t>(kFightSteps)) {
        m_fightSaid = true;
        CString text;
        // The span is rounded up to whole seconds: 4200 ms gives 5199 / 1000 = 5, while 4000 ms
        // stays 4.
        text.Format(u"ERROR: the clock was stepped by something else %u times in %u s (the last time by %lld "
                    u"ms): another time service is setting it too - stop the other one (another NTP or time "
                    u"daemon such as ntpd, chronyd or systemd-timesyncd, or another GPS time program); this "
                    u"program goes on setting the clock from the receiver",
                    static_cast<unsigned>(m_outsideSteps.size()),
                    static_cast<unsigned>((now - m_outsideSteps.front() + 999) / 1000),
                    static_cast<long long>(stepMs));
        m_say(text);
        return;
    }
    CString text;
    text.Format(u"the clock was stepped by something else: %lld ms - set again from the receiver",
                static_cast<long long>(stepMs));
    m_say(text);
}

// Said at every call, with no flag to hold it back, so the caller decides how often it comes.
void ClockOutageWatch::ReceiverTimeMoved(LONGLONG moveMs, MovedTimeFollowed followed) {
    CString outcome;
    if (followed == MovedTimeFollowed::BeyondLimit) {
        outcome = u"the clock is not set from it: more than the largest correction allowed";
    } else {
        // Both wordings take the same single number, the seconds a new time must last, so one
        // argument serves either.
        outcome.Format(followed == MovedTimeFollowed::Now
                           ? u"its new time lasted %d s, so the clock was set from it"
                           : u"its new time lasted %d s, and the clock is set from it at its next set",
                       EdgePhaseTracker::kNewTimeSeconds);
    }
    CString text;
    // The size and the direction are given apart: a move of -5000 is told as 5000 ms back.
    text.Format(u"WARNING: the GPS receiver's time on %s jumped %lld ms %s (nothing moved the PC clock) - %s",
                m_port.GetString(), static_cast<long long>(std::llabs(moveMs)),
                moveMs < 0 ? u"back" : u"ahead", outcome.GetString());
    m_say(text);
}

void ClockOutageWatch::ReceiverTimeGlitched(LONGLONG offMs, int seconds) {
    CString text;
    text.Format(
        u"WARNING: the GPS receiver's time on %s was %lld ms %s for %d s, then followed on from its "
        u"seconds before again (nothing moved the PC clock) - the clock was not set from it: a new time "
        u"is followed only once it has lasted %d s",
        m_port.GetString(), static_cast<long long>(std::llabs(offMs)), offMs < 0 ? u"behind" : u"ahead",
        seconds, EdgePhaseTracker::kNewTimeSeconds);
    m_say(text);
}

// The first refusal of a run is told, those after it are silent, and giving up is told in any
// case.
void ClockOutageWatch::ClockSetRefused(const CString& why, int tries, bool givingUp) {
    CString reason = why;
    // The system's text goes between parentheses inside a sentence, so blanks and line ends around
    // it are removed.
    reason.Trim();
    if (givingUp) {
        // Giving up ends the run: a later successful set does not say "after all", and a later
        // refusal is told as a new one.
        m_refusalSaid = false;
        CString text;
        const CString hive(Utf8ToUtf16(doliva::registry::UserHivePath()).c_str());
        text.Format(u"ERROR: the system refused to set the clock %d times in a row (%s) - clock setting is "
                    u"off; to turn it on again, start the program again (it takes \"Time Sync Mode\" from "
                    u"[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync] in %s), or choose Set PC "
                    u"Clock",
                    tries, reason.GetString(), hive.GetString());
        m_say(text);
        return;
    }
    if (m_refusalSaid) {
        return;
    }
    m_refusalSaid = true;
    m_say(u"WARNING: the system refused to set the clock (" + reason +
          u") - trying again at the next seconds");
}

// A set that ran ends both reasons for which sets were held back, each with its own message if it
// had been told.
void ClockOutageWatch::ClockSetRan() {
    if (m_refusalSaid) {
        m_refusalSaid = false;
        m_say(u"the clock was set after all");
    }
    if (m_beyondLimitSaid) {
        m_beyondLimitSaid = false;
        m_say(u"the clock is set from the receiver again");
    }
}

// Sorts the verdict on one edge. An edge in step ends what was told; any other first lets
// SayScatterGap check how long the last good one is past. AfterEarliest then returns before
// RefusalToSay, so such edges neither count as refusals nor break a run of them.
void ClockOutageWatch::EdgeJudged(EdgeVerdict verdict, std::int64_t deviationNs) {
    if (verdict == EdgeVerdict::InStep) {
        EdgeInStep(deviationNs);
        return;
    }
    SayScatterGap();
    if (verdict == EdgeVerdict::AfterEarliest) {
        SayScatteredOnce(deviationNs);
        return;
    }
    if (RefusalToSay(verdict)) {
        m_edgeRefusalSaid = verdict;
        m_say(EdgeRefusalText(verdict, deviationNs));
    }
}

// The one place where the refusal counters are cleared, so refusals add up from one edge in step
// to the next.
void ClockOutageWatch::EdgeInStep(std::int64_t deviationNs) {
    m_refusedEdges = 0;
    m_refusedForCause = 0;
    m_lastingRun = 0;
    m_lastInStepMs = m_now();
    if (m_edgeRefusalSaid != EdgeVerdict::InStep) {
        m_edgeRefusalSaid = EdgeVerdict::InStep;
        // The message below covers the end of a scatter gap as well, so its flag is cleared to
        // avoid a second one.
        m_scatterGapSaid = false;
        m_say(CString(u"1PPS edges on ") + PpsLineName(m_line) +
              u" in step again - the clock is set from them");
    }
    if (std::exchange(m_scatterGapSaid, false)) {
        CString text;
        text.Format(u"1PPS edges on %s within %d us of the least delay again - the clock is set from them",
                    PpsLineName(m_line), static_cast<int>(EdgePhaseTracker::kNearEarliestNs / 1000));
        m_say(text);
    }
    // A deviation other than zero on an accepted edge means that a new phase was taken: 250000 ns
    // is told as +250 us.
    if (deviationNs != 0) {
        CString text;
        text.Format(
            u"WARNING: the 1PPS pulse on %s keeps a new phase, %+lld us from the one it held, and the "
            u"clock is set from it: the receiver's pulse moved, or the delay of the link between the "
            u"receiver and the port (a server or a network between them) changed, which no program can "
            u"tell apart; a changed delay moves every set by as much",
            PpsLineName(m_line), static_cast<long long>(deviationNs / 1000));
        m_say(text);
    }
}

void ClockOutageWatch::SayScatteredOnce(std::int64_t deviationNs) {
    // The edges between the sets of a link that scatters the pulse are no outage: said once.
    if (!m_afterEarliestSaid) {
        m_afterEarliestSaid = true;
        m_afterEarliestSaidMs = m_now();
        CString text;
        text.Format(u"WARNING: the 1PPS edges on %s come scattered (a server or a network between the "
                    u"receiver and the port, or a loaded machine, holds them back unevenly; the last %lld "
                    u"us after the least delay of the last %d s) - the clock is set only from those "
                    u"within %d us of the least delay",
                    PpsLineName(m_line), static_cast<long long>(deviationNs / 1000),
                    static_cast<int>(LeastDelayLine::kSeconds),
                    static_cast<int>(EdgePhaseTracker::kNearEarliestNs / 1000));
        m_say(text);
    }
}

// Counts a refused edge and decides whether it is the one to speak at. It must be called exactly
// once for each refused edge, as it changes the counters. Measuring and NoPhase are judged by all
// refused edges, the other verdicts only by those with a cause of their own: after Measuring,
// Measuring, Late the counts are 3 and 1.
bool ClockOutageWatch::RefusalToSay(EdgeVerdict verdict) {
    // The first seconds after a start or a gap, while the spacing is measured or too few edges agree with
    // the phase, are no outage yet, nor a late edge now and then among them.
    const bool firstSeconds = verdict == EdgeVerdict::Measuring || verdict == EdgeVerdict::NoPhase;
    ++m_refusedEdges;
    m_refusedForCause += firstSeconds ? 0 : 1;
    // A run said with another reason that turns into a lasting one (a scattered link, a moved phase, an
    // oscillator beyond what is followed) is said again: that cause outlasts the run.
    const bool lasting = verdict == EdgeVerdict::Scattered || verdict == EdgeVerdict::Moved ||
                         verdict == EdgeVerdict::MovedAcrossGap || verdict == EdgeVerdict::RateBeyond ||
                         verdict == EdgeVerdict::RateChanged;
    // Counts the same lasting verdict in a row: Moved, Moved, Late, Moved gives 1, 2, 0, 1. It
    // reads the verdict before this one, so m_lastingVerdict is stored only afterwards.
    m_lastingRun = lasting && verdict == m_lastingVerdict ? m_lastingRun + 1 : (lasting ? 1 : 0);
    m_lastingVerdict = verdict;
    // A second message needs a first one with another reason. Scattered after NoPhase is left out
    // because EdgeRefusalText words the two alike.
    const bool becameLasting =
        m_lastingRun >= kRefusedEdgesToSay && m_edgeRefusalSaid != EdgeVerdict::InStep &&
        m_edgeRefusalSaid != verdict &&
        !(verdict == EdgeVerdict::Scattered && m_edgeRefusalSaid == EdgeVerdict::NoPhase);
    // While nothing has been said since the last edge in step, the threshold depends on the kind
    // of verdict in hand.
    return becameLasting || ((firstSeconds ? m_refusedEdges >= kMeasuringEdgesToSay
                                           : m_refusedForCause >= kRefusedEdgesToSay) &&
                             m_edgeRefusalSaid == EdgeVerdict::InStep);
}

CString ClockOutageWatch::EdgeRefusalText(EdgeVerdict verdict, std::int64_t deviationNs) const {
    // Nanoseconds become microseconds. For the two rate verdicts the same division turns parts in
    // a thousand million into ppm: 120000 gives 120.
    const long long deviationUs = static_cast<long long>(deviationNs / 1000);
    CString text;
    switch (verdict) {
    case EdgeVerdict::Late:
        text.Format(u"WARNING: the 1PPS edges on %s come later than the pulse's phase (the last by %lld us; "
                    u"%d us allowed) - the clock is not set from them until they keep step again; a loaded "
                    u"machine, or a server or a network between the receiver and the port, holds them back",
                    PpsLineName(m_line), deviationUs, static_cast<int>(EdgePhaseTracker::kToleranceNs / 1000));
        break;
    case EdgeVerdict::Early:
        // The deviation of an early edge is negative, so it is negated to tell a positive amount.
        text.Format(u"WARNING: the 1PPS edges on %s come before the pulse's phase (the last by %lld us) - the "
                    u"clock is not set from them until they keep step with each other: the pulse moved, or "
                    u"the line has spikes",
                    PpsLineName(m_line), -deviationUs);
        break;
    case EdgeVerdict::Measuring:
        text.Format(u"WARNING: the 1PPS edges on %s keep no steady phase while the PC oscillator's rate "
                    u"against the receiver's is measured - the clock is not set until they do",
                    PpsLineName(m_line));
        break;
    case EdgeVerdict::UpperBoundOnly:
        text.Format(u"WARNING: the 1PPS edges on %s are read only together with the receiver's data behind "
                    u"them, so when they rose is not known - the clock is not set from them until one is read "
                    u"on its own; the program is held up at each edge (a loaded or stopped machine)",
                    PpsLineName(m_line));
        break;
    case EdgeVerdict::Moved:
    case EdgeVerdict::MovedAcrossGap:
        // Two verdicts share this sentence; only the middle words and the note on the gap differ.
        text.Format(
            u"WARNING: the 1PPS edges on %s %s %lld us %s the phase they held%s - the clock is not set from "
            u"them: the receiver's pulse moved, or the delay of the link between the receiver and the port "
            u"changed; the phase held is kept until they come back to it, or taken anew once they have kept "
            u"the new one for %d s (Set PC Clock, OK takes it now)",
            PpsLineName(m_line),
            verdict == EdgeVerdict::Moved ? u"keep step with each other" : u"came back after a gap",
            std::llabs(deviationUs), deviationNs > 0 ? u"later than" : u"before",
            verdict == EdgeVerdict::Moved ? u""
                                          : u" (carried across the gap by the PC oscillator's measured rate)",
            static_cast<int>(EdgePhaseTracker::kNewPhaseSeconds));
        break;
    case EdgeVerdict::RateBeyond:
        text.Format(
            u"ERROR: the PC oscillator runs %lld ppm %s against the GPS receiver's (measured from the "
            u"1PPS edges on %s), beyond the %d ppm this program follows - the clock is not set; have "
            u"the system's clock frequency corrected first (adjtimex)",
            std::llabs(deviationUs), deviationNs > 0 ? u"fast" : u"slow", PpsLineName(m_line),
            static_cast<int>(EdgePhaseTracker::kLargestRate / 1000));
        break;
    case EdgeVerdict::RateChanged:
        text.Format(
            u"WARNING: the 1PPS edges on %s drift %s the phase they held, as a change of the PC "
            u"oscillator's rate against the receiver's makes them (its rate now some %lld ppm %s than "
            u"measured before) - the clock is not set from them until the new rate is measured from them",
            PpsLineName(m_line), deviationNs > 0 ? u"later and later than" : u"earlier and earlier than",
            std::llabs(deviationUs), deviationNs > 0 ? u"faster" : u"slower");
        break;
    case EdgeVerdict::LabelDisagrees:
        // This fault lies in the time messages, so the text names the port and not the 1PPS line.
        text = u"WARNING: the receiver's time on " + m_port +
               u" does not follow on from its recent seconds - the clock is not set until it does";
        break;
    // EdgeJudged handles AfterEarliest and InStep before it asks for a text, so in practice this
    // wording serves Scattered and NoPhase.
    case EdgeVerdict::Scattered:
    case EdgeVerdict::AfterEarliest:
    case EdgeVerdict::NoPhase:
    case EdgeVerdict::InStep:
        text.Format(u"WARNING: the 1PPS edges on %s do not keep step with each other: the link between the "
                    u"receiver and the port scatters them by more than %d us - the clock is not set until "
                    u"they do; a link's delay and its jitter move every set",
                    PpsLineName(m_line), static_cast<int>(EdgePhaseTracker::kToleranceNs / 1000));
        break;
    }
    return text;
}

// Tells once that a scattering link has brought no usable edge for longer than kScatterGapMs. The
// time counts from the later of the last edge in step and the scatter warning: with those at
// 100000 and 130000 ms it runs from 130000. Only EdgeInStep clears the flag.
void ClockOutageWatch::SayScatterGap() {
    // Only where nothing else was said of the refusals: a run said with its reason ends with "in step again".
    const ULONGLONG since = std::max(m_lastInStepMs, m_afterEarliestSaidMs);
    if (!m_afterEarliestSaid || m_scatterGapSaid || m_edgeRefusalSaid != EdgeVerdict::InStep ||
        m_now() - since <= kScatterGapMs) {
        return;
    }
    m_scatterGapSaid = true;
    CString text;
    text.Format(u"WARNING: no 1PPS edge on %s has come within %d us of the least delay for %u s (the link "
                u"scatters them) - the clock is not set until one does",
                PpsLineName(m_line), static_cast<int>(EdgePhaseTracker::kNearEarliestNs / 1000),
                static_cast<unsigned>(kScatterGapMs / 1000));
    m_say(text);
}

// Told once, then silent until ClockSetRan clears the flag after a set that worked. A positive
// offset means that the PC clock is ahead.
void ClockOutageWatch::ClockSetBeyondLimit(LONGLONG offsetMs, LONGLONG limitSec) {
    if (m_beyondLimitSaid) {
        return;
    }
    m_beyondLimitSaid = true;
    CString text;
    text.Format(u"ERROR: the PC clock is %lld ms %s the receiver's time, more than the largest correction "
                u"allowed (%lld s) - the clock is not set; set it by hand, or raise the limit in Set PC Clock",
                static_cast<long long>(std::llabs(offsetMs)), offsetMs > 0 ? u"ahead of" : u"behind",
                static_cast<long long>(limitSec));
    m_say(text);
}

// Each correction reported here is said, since it is an event and not a lasting state; the sign
// again gives the direction.
void ClockOutageWatch::ClockCorrected(LONGLONG offsetMs) {
    CString text;
    text.Format(u"the clock was %lld ms %s the receiver's time - set from the receiver",
                static_cast<long long>(std::llabs(offsetMs)), offsetMs > 0 ? u"ahead of" : u"behind");
    m_say(text);
}
