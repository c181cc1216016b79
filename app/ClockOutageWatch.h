// The states in which the program runs but sets no clock: no receiver set up on the port, a receiver set up
// that sends no time (powered late, its cable pulled), a 1PPS that cannot set it (no line chosen, a setting
// that names no line, a port without modem lines, a line that stays silent while the receiver sends its time,
// a line that pulses too fast or the wrong way up), and a receiver out of lock. Each is said once when it
// begins and once when it ends, so that a headless or service run (whose only witness is standard error, or
// the journal) never stops setting the clock without a word. The view feeds it what it learns; the texts go
// to the sink it is given.
#pragma once

#include "app/ClockStep.h"
#include "app/EdgePhaseTracker.h"
#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <deque>
#include <functional>

class ClockOutageWatch {
public:
    using Sink = std::function<void(const CString& text)>;
    // The monotonic clock in milliseconds.
    using Clock = std::function<ULONGLONG()>;

    // How long a chosen 1PPS line may stay silent while the receiver's seconds come before it is said.
    static constexpr ULONGLONG kSilentLineMs = 5000;
    // How long the receiver may be out of lock before it is said: a start or a reopen takes a second or two
    // to hear how many satellites it tracks.
    static constexpr ULONGLONG kOutOfLockMs = 5000;
    // How long a set-up receiver may send no time before it is said.
    static constexpr ULONGLONG kSilentReceiverMs = 10000;
    // A look at the receiver's silence this long past its time finds the program itself held (stopped and
    // continued, or the machine suspended): what the receiver sent meanwhile has yet to be read. A silence
    // is said only at a look that comes at least this long after an earlier look found it, on time: a stop
    // that ends just before a look (however long it was) leaves the look on time, but the receive thread
    // that woke with it has had no time yet to read the seconds that queued.
    static constexpr ULONGLONG kHeldMs = 1000;
    // When the view first looks at the silence after the set-up or the receiver's last second: the look
    // that may say it follows at kSilentReceiverMs.
    static constexpr ULONGLONG kFirstSilenceLookMs = kSilentReceiverMs - kHeldMs;
    // Ticks in a row whose time cannot be paired with their edge before that is said (one now and then is a
    // spike, or a message held up once), and ticks in a row paired again before that is said.
    static constexpr int kUnpairedTicksToSay = 3;
    static constexpr int kPairedTicksToResume = 3;
    // This many steps from outside within kFightWindowMs are another time service fighting over the clock;
    // the fight is over when none came for kFightOverMs.
    static constexpr int kFightSteps = 3;
    static constexpr ULONGLONG kFightWindowMs = 60000;
    static constexpr ULONGLONG kFightOverMs = 60000;

    explicit ClockOutageWatch(Sink say, Clock now = {});
    // Another monotonic clock from now on (a test's, which need not wait for the silences it checks).
    void SetClock(Clock now);

    // A set-up of the receiver on `port` ended, `setUp` or not. With the receiver there, what its 1PPS
    // allows: the chosen line ("1PPS Interface": 0 none, 1 DCD, 2 CTS, 3 DSR), whether the port reports modem
    // lines, and whether the clock may be set without an edge (the clock settings' override).
    void ReceiverSetUp(BOOL setUp, const CString& port, int ppsLine, bool portHasModemLines,
                       bool setsWithoutEdge);
    // No port is chosen (`port` is TCP/IP, which opens none): no receiver is looked for, so none is said
    // missing; that no clock is set is said once, as a receiver missing is.
    void NoPortChosen(const CString& port);
    // A second of the receiver's: with a 1PPS edge that started it, or from its time message alone (from a
    // receiver that no set-up found, too, when it talks later). Answers the notice that such a receiver is
    // heard from after all when it was said now, else an empty text. A second without a time the receiver
    // sent (`withTime` false: an edge alone) is no word from the receiver: a receiver not set up stays so.
    CString ReceiverSecond(bool withEdge, bool withTime = true);
    // A 1PPS edge, and whether any message of the receiver's was read since the edge before. Edges with
    // nothing read between them for kUnreadMs (its messages at another rate, or in another protocol) are
    // said once of a receiver not set up, with what to try.
    void Pulse(bool messagesRead);
    // How long a receiver just powered may pulse before its first message.
    static constexpr ULONGLONG kUnreadMs = 3000;
    // A fault of the 1PPS line that keeps its edges from setting the clock: it pulses faster than once a
    // second (its edges switched off), or its pulse is inverted (the text says which).
    void PpsLineFault(const CString& text);
    // The receiver's lock at one of its seconds, with the satellites it tracks; `setsOutOfLock`: the clock
    // settings set the clock all the same (the integrity override).
    void ReceiverLock(bool locked, int tracked, bool setsOutOfLock);
    // A look at the receiver's silence (the view's timer, from kFirstSilenceLookMs after the set-up or the
    // receiver's last second): said once, until a second comes, when kSilentReceiverMs have passed and an
    // earlier look found the silence at least kHeldMs before, the program running since. Answers the notice
    // when it was said now, else an empty text; gives in `lookAgainMs` when to look again (0: not before
    // the next second). The seconds that queued while the program was held are read meanwhile.
    CString ReceiverSilent(ULONGLONG* lookAgainMs = nullptr);
    // The silence was said and no second came since.
    bool ReceiverIsSilent() const { return m_silenceSaid; }
    // A tick with an edge, and whether its time could be paired with it: said once when the pairing has been
    // lost for kUnpairedTicksToSay ticks (with what to change), and once when it holds again for
    // kPairedTicksToResume ticks. `baud`: the
    // port's rate, for the text. Answers the notice when it was said now, else an empty text.
    CString TickTimeMatched(::TickTimeMatch match, DWORD baud);
    // The clock was found stepped by something else by this much: said each time, until kFightSteps of
    // them within kFightWindowMs show another time service fighting over the clock, which is said once,
    // and once when it is over.
    void ClockSteppedOutside(LONGLONG stepMs);
    // The receiver's time was found moved by this much (positive: on) since the set before, the PC clock
    // not: said each time, with whether the clock follows it; no time service is blamed for it.
    void ReceiverTimeMoved(LONGLONG moveMs, MovedTimeFollowed followed);
    // The receiver's time was off the one its edges carried by this much (positive: ahead) for `seconds`
    // edges, then back on it: said each time, as no set followed it.
    void ReceiverTimeGlitched(LONGLONG offMs, int seconds);
    // A set the system refused, tried `tries` times in a row, and whether setting is given up: the first
    // refusal is said, and the giving up with how to turn setting on again; a set that runs after a
    // refusal ends what was said.
    void ClockSetRefused(const CString& why, int tries, bool givingUp);
    void ClockSetRan();
    // An edge judged against the pulse's phase, and how far it lay off it (EdgePhaseTracker): a run of
    // kRefusedEdgesToSay refused edges in a row is said once with its reason, and the first edge in step
    // after it once; a run that turns into a lasting cause (a scattered link, a moved phase, an oscillator
    // whose rate changed, or one beyond what is followed) is said again. An edge in step that keeps a new
    // phase (a move that lasted: the pulse or the link's delay moved, which no program can tell apart) is
    // said with the size of the move. A scattering link's sets that stop for over kScatterGapMs are said, and
    // their return.
    void EdgeJudged(EdgeVerdict verdict, std::int64_t deviationNs);
    static constexpr int kRefusedEdgesToSay = 3;
    // On a link that scatters the pulse, how long the edges may all lie too far after its least delay
    // before that is said (and the first close to it again then): sets come seconds apart there.
    static constexpr ULONGLONG kScatterGapMs = 10000;
    // Edges in a row refused while the pulses' spacing is measured before that is said: an oscillator
    // 500 ppm off takes some seconds to measure.
    static constexpr int kMeasuringEdgesToSay = 10;
    // A set the largest correction refused (the PC clock `offsetMs` off, the limit `limitSec`): said once
    // until a set runs.
    void ClockSetBeyondLimit(LONGLONG offsetMs, LONGLONG limitSec);
    // A set that corrected the clock by more than any latency without a step from outside being found (the
    // first set, a pause of the machine, or a step from outside while no set was recent): said each time.
    void ClockCorrected(LONGLONG offsetMs);

    // A set-up of the receiver on `port` begins: nothing is expected of it until the set-up ends. Its last
    // steps let through the seconds that queued while it ran, whose edges it passed over. On another port
    // than before, what was said of the one before (no receiver set up on it) no longer holds.
    void SetUpBegins(const CString& port);
    // The port went away (that loss is told on its own): nothing is expected of the receiver until it is
    // set up again.
    void LinkLost() { SetUpBegins(m_port); }
    // Another port is chosen: the receiver on the port left is no longer heard, and what is said from now on
    // names the new one, also when it cannot be opened and no set-up begins.
    void PortChosen(const CString& port) { SetUpBegins(port); }

private:
    // The 1PPS reasons; the first that holds is the one told.
    enum class Pps { Fine, NoLine, NoSuchLine, NoModemLines, Silent, Flooded };
    // A set-up on `port` ended, with the receiver up or not: nothing is expected of it from its last second.
    void SetUpEnded(const CString& port, bool receiverUp);
    // No receiver is there on `port` (none set up, or no port): `text` said once until one is set up.
    void ReceiverMissing(const CString& port, const CString& text);
    void BeginPps(Pps reason, const CString& text);
    // A scattering link's edges refused for over kScatterGapMs since the last set (or since its scatter was
    // said), nothing else said of them: said once.
    void SayScatterGap();
    // An edge in step: the end of a run of refusals said, of a gap of a scattering link's sets, and a new
    // phase taken (deviationNs: how far it moved).
    void EdgeInStep(std::int64_t deviationNs);
    // The edges between a scattering link's sets, said once.
    void SayScatteredOnce(std::int64_t deviationNs);
    // Whether this refused edge makes a run to say: enough of them, or a run turned into a lasting cause.
    bool RefusalToSay(EdgeVerdict verdict);
    CString EdgeRefusalText(EdgeVerdict verdict, std::int64_t deviationNs) const;

    Sink m_say;
    Clock m_now;
    CString m_port;
    bool m_receiverMissing = false;
    // No receiver was set up on the port before this one, which was said.
    bool m_missingElsewhere = false;
    // Pulses with nothing read between them since (valid while m_unreadPulses), and whether a receiver not
    // set up was said to pulse so.
    bool m_unreadPulses = false;
    ULONGLONG m_unreadSinceMs = 0;
    bool m_pulsesOnlySaid = false;
    bool m_receiverUp = false;
    // Since when no second came (the set-up's end, or the last second), and whether the silence was said.
    ULONGLONG m_lastSecondMs = 0;
    bool m_silenceSaid = false;
    // The first look that found this silence (0: none yet), and when the look after it is due.
    ULONGLONG m_silenceSeenMs = 0;
    ULONGLONG m_silenceLookDueMs = 0;
    Pps m_pps = Pps::Fine;
    int m_line = 0;
    // Edges are expected: a line is chosen on a port with modem lines, and nothing else keeps them away.
    bool m_edgesExpected = false;
    // Since when no second came with an edge (the set-up's end, or the last edge).
    ULONGLONG m_lastEdgeMs = 0;
    // Since when the receiver has been out of lock (valid while m_outOfLock), and whether that was said.
    bool m_outOfLock = false;
    ULONGLONG m_outOfLockSinceMs = 0;
    bool m_outOfLockSaid = false;
    // What was said of the pairing (Known: nothing), and the paired ticks in a row since.
    ::TickTimeMatch m_pairingSaid = ::TickTimeMatch::Known;
    int m_pairedTicks = 0;
    int m_unpairedTicks = 0;
    // When the recent steps from outside came, and whether a fight over the clock was said.
    std::deque<ULONGLONG> m_outsideSteps;
    bool m_fightSaid = false;
    // A refusal of the system's to set the clock was said.
    bool m_refusalSaid = false;
    // Edges refused in a row, and the reason said for them (InStep: none said).
    int m_refusedEdges = 0;
    // Of them, those refused for a cause of their own (late, early, scattered ...), not the first seconds'.
    int m_refusedForCause = 0;
    EdgeVerdict m_edgeRefusalSaid = EdgeVerdict::InStep;
    // Edges in a row refused for the same lasting cause (a scattered link, a moved phase, an oscillator
    // beyond what is followed), and that cause.
    int m_lastingRun = 0;
    EdgeVerdict m_lastingVerdict = EdgeVerdict::InStep;
    // The edges of a scattering link were said to set the clock only close to the earliest (this connection),
    // and when; the last edge in step; a scattering link's edges said to have set nothing for a while.
    bool m_afterEarliestSaid = false;
    ULONGLONG m_afterEarliestSaidMs = 0;
    ULONGLONG m_lastInStepMs = 0;
    bool m_scatterGapSaid = false;
    // A set refused by the largest correction was said.
    bool m_beyondLimitSaid = false;
};
