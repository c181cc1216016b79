/*
 * Sends commands to the receiver and, where asked, waits for the answer. Both entry points frame
 * the command by its prefix, queue it for the transmit thread and echo it if a port took it.
 * SendGpsCommand then decodes what has already been received, up to a waiting tick, or just
 * pauses. SendGpsCommandAndWait repeats drains through WaitFor until a matching message comes, the
 * time is up or the host says to stop. The host supplies the decoders, the clock and the pauses,
 * and learns from the Oncore probes what the receiver can do.
 */
#include "receiver/GpsCommandSender.h"

#include "platform/kernel/Kernel.h"
#include "receiver/CThBufferList.h"
#include "receiver/CommandFraming.h"
#include "receiver/GpsWeekToDate.h"
#include "receiver/MessageRing.h"
#include "receiver/ReceivedDrain.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

#include <atomic>
#include <functional>
#include <string_view>

namespace {
// Null means the system tick count. It is atomic so that one thread may set it while another waits
// by it.
std::atomic<GpsWaitClock> g_waitClock{nullptr};
} // namespace

void SetGpsWaitClock(GpsWaitClock clock) {
    g_waitClock = clock;
}

ULONGLONG GpsSendHost::MonotonicMs() {
    // Read once, so that the pointer tested is the one called even if it is replaced meanwhile.
    const GpsWaitClock clock = g_waitClock;
    return clock ? clock() : GetTickCount64();
}

void GpsSendHost::SleepMs(DWORD milliseconds) {
    Sleep(milliseconds);
}

namespace {

bool BeginsWith(const CString& text, std::u16string_view prefix) {
    return std::u16string_view(text.str()).starts_with(prefix);
}

// Set while the transmit list overflows: the raw-data window hears of it once, not per command dropped.
bool g_transmitOverflowReported = false;

// Only what went to a port is echoed as sent.
void QueueAndEcho(GpsSendHost& host, const CString& framed, bool longTk) {
    if (!QueueForTransmit(host, framed)) {
        return;
    }
    const CString echo = GpsCommandEchoText(framed, longTk);
    if (!echo.IsEmpty()) {
        host.AddRawDataLine(echo);
    }
}

// Hands the queued messages to `handle`; TRUE when it found the awaited answer among them. `upToTick`
// leaves what came after a waiting tick's edge to the data handler.
bool Drain(const std::function<bool(const CString&)>& handle, bool upToTick = false) {
    // The waiting sends leave upToTick off, since the answer they look for may have come after a
    // waiting tick's edge.
    return DrainReceived(upToTick ? DrainLimit::BeforeWaitingEdge : DrainLimit::All, handle).found;
}

void DrainToNmeaDecoder(GpsSendHost& host) {
    Drain(
        [&](const CString& m) {
            if (m.GetLength() > 2 && m[0] == u'$') {
                host.DecodeNmeaSentence(m);
            }
            // Never reports a find, so the drain is not cut short by a decoded sentence.
            return false;
        },
        true);
}

// An empty result means that nothing was decoded; callers use it to tell a valid answer from a
// frame that merely looks like one.
CString DecodeUbxWithEcho(GpsSendHost& host, const CString& frame) {
    const CString text = host.DecodeUbxMessage(frame);
    if (!text.IsEmpty()) {
        host.AddRawDataLine(CString(u"-> ") + text);
    }
    return text;
}

// Runs `round` (a drain that answers whether the awaited answer came) until it does, or for `seconds`, or
// until the program closes.
// Rounds that do not sleep themselves yield a millisecond while nothing comes.
bool WaitFor(GpsSendHost& host, int seconds, const std::function<bool()>& round, bool roundSleeps = false) {
    const ULONGLONG start = host.MonotonicMs();
    // The time is checked between rounds only, so a round begun just before the limit runs to its
    // end and may still succeed.
    while (host.MonotonicMs() - start < static_cast<ULONGLONG>(seconds) * 1000 && !host.StopWaiting()) {
        // Looked at before the round, because the round itself empties the list.
        const bool listHadMessages = !g_receiveList.IsEmpty();
        if (round()) {
            return true;
        }
        if (!listHadMessages && !roundSleeps) {
            host.SleepMs(1); // nothing came: give the receive thread the processor
        }
    }
    return false;
}

// Four units are "@@" and the two letters that name an Oncore message; the length test keeps
// shorter texts from matching each other.
bool IsId(const CString& message, const CString& command) {
    return message.GetLength() >= 4 && message.Left(4) == command.Left(4);
}

} // namespace

bool QueueForTransmit(GpsSendHost& host, const CString& framed) {
    if (!host.PortTakesCommands()) {
        return false;
    }
    const INT_PTR dropped = g_transmitList.AddTailDroppingOldest(framed, kTransmitListCap);
    // The warning is armed again only when an append drops nothing and leaves the list below the
    // cap. With a cap of 128, an append that brings the count to exactly 128 keeps the flag, so a
    // list hovering at the limit does not repeat the warning.
    if (dropped == 0) {
        g_transmitOverflowReported =
            g_transmitOverflowReported && g_transmitList.GetCount() >= kTransmitListCap;
    } else if (!g_transmitOverflowReported) {
        g_transmitOverflowReported = true;
        host.AddRawDataLine(u"WARNING: the receiver takes no commands; the oldest queued ones are dropped");
    }
    // Released after the append, so that the woken thread finds the command. The result is not
    // needed: the thread empties the whole list on one wake, so a single release serves several
    // commands.
    ReleaseThreadGate(g_transmitGate, 1, nullptr);
    return true;
}

// The command comes by value, so framing changes this copy and not the caller's text. No branch
// waits for an answer; the drains only work off what is already there.
void SendGpsCommand(GpsSendHost& host, CString command) {
    switch (FrameGpsCommand(command)) {
    case CommandKind::Nmea:
        QueueAndEcho(host, command, false);
        if (BeginsWith(command, u"$PMOTG")) {
            host.SleepMs(250);
        } else {
            DrainToNmeaDecoder(host);
        }
        return;
    case CommandKind::Bracket:
        QueueAndEcho(host, command, false);
        DrainToNmeaDecoder(host);
        return;
    case CommandKind::Ubx:
    case CommandKind::Raw5555:
        QueueAndEcho(host, command, false);
        // During an upload the received messages are left in the queue, so that this send does not
        // take the upload's answers.
        if (!host.UbxUploadRunning()) {
            Drain(
                [&](const CString& m) {
                    DecodeUbxWithEcho(host, m);
                    return false;
                },
                true);
        }
        return;
    case CommandKind::Oncore:
        // Only this path asks for the long "@@Tk" echo; the waiting send shows four units as text
        // and the rest as hex.
        QueueAndEcho(host, command, true);
        if (BeginsWith(command, u"@@Ci")) {
            host.SleepMs(500);
        } else {
            Drain(
                [&](const CString& m) {
                    host.DecodeOncoreMessage(m);
                    return false;
                },
                true);
        }
        return;
    case CommandKind::Unframed:
        QueueForTransmit(host, command);
        if (command == CString(u"BIN") || command == CString(u"NMEA")) {
            host.SleepMs(500);
        } else {
            Drain(
                [](const CString& m) {
                    IsLoranLine(m);
                    return false;
                },
                true);
        }
        return;
    }
}

namespace {

// Expects the command already framed and queued. Every message that comes is decoded while
// waiting, so the receiver's regular data is not lost; the answer must both decode to some text
// and carry the awaited ID.
BOOL WaitForOncoreAnswer(GpsSendHost& host, const CString& command) {
    const CString id = command.Left(4);
    struct Probe {
        const char16_t* id;
        const char16_t* answer;
        int seconds;
    };
    if (id == CString(u"@@Cj")) {
        const bool ok = WaitFor(host, 1, [&] {
            const bool found = Drain([&](const CString& m) {
                return !host.DecodeOncoreMessage(m).IsEmpty() && BeginsWith(m, u"@@Cj");
            });
            // Keeps the windows responding during the wait, which also means that their handlers
            // can run before this function returns.
            host.PumpPendingMessages();
            return found;
        });
        if (!ok) {
            host.AddIdText(u"@@Cj Timeout - no valid version number!");
        }
        return ok;
    }
    // Waits up to three seconds for a message with the given ID, which need not be the ID of the
    // command sent.
    const auto decodedAs = [&](const char16_t* answerId) {
        return WaitFor(host, 3, [&] {
            return Drain([&](const CString& m) {
                return !host.DecodeOncoreMessage(m).IsEmpty() && BeginsWith(m, answerId);
            });
        });
    };
    struct Count {
        const char16_t* id;
        int channels;
        const char16_t* ok;
        const char16_t* timeout;
    };
    static constexpr Count kCounts[] = {
        {u"@@Ba", 6, u"@@Ba OK - must be a 6-channel Rcvr", u"@@Ba Timeout - not a 6-channel Rcvr"},
        {u"@@Ea", 8, u"@@Ea OK - must be an 8-channel Rcvr", u"@@Ea Timeout - not an 8-channel Rcvr"},
        {u"@@Ha", 12, u"@@Ha OK - must be a 12-channel Rcvr", u"@@Ha Timeout - not a 12-channel Rcvr"},
    };
    // The answer has the same ID as the probe, so "@@Ha" answered by "@@Ha" sets 12 channels. A
    // timeout leaves the channel counts as they were, so a later probe can still set them.
    for (const Count& c : kCounts) {
        if (id == CString(c.id)) {
            if (decodedAs(c.id)) {
                host.SetChannelCounts(c.channels);
                host.AddIdText(c.ok);
                return TRUE;
            }
            host.AddIdText(c.timeout);
            return FALSE;
        }
    }
    if (id == CString(u"@@Bh")) {
        // This command is answered under another ID, "@@Ce". Unlike the channel probes, a timeout
        // is recorded too, as a receiver without DGPS.
        const bool ok = decodedAs(u"@@Ce");
        host.SetHasDgps(ok);
        host.AddIdText(ok ? u"@@Bh OK - must be a DGPS Rcvr" : u"@@Bh Timeout - must be a non-DGPS Rcvr");
        return ok;
    }
    if (id == CString(u"@@Bn") || id == CString(u"@@En") || id == CString(u"@@Hn")) {
        // The pointer stays good through the wait because id lives until the function returns.
        const bool ok = decodedAs(id.str().c_str());
        host.SetHasTraim(ok);
        host.AddIdText(id + (ok ? u" OK - must have T-RAIM" : u" Timeout - must not have T-RAIM"));
        return ok;
    }
    return WaitFor(
        host, 4,
        [&] {
            const bool found = Drain([&](const CString& m) {
                if (host.DecodeOncoreMessage(m).IsEmpty()) {
                    return false;
                }
                if (IsId(m, command)) {
                    return true;
                }
                // Another decoded message costs a tenth of a second more, all of it counted
                // against the four seconds; with the pause below there are at most about 40
                // rounds.
                host.SleepMs(100);
                return false;
            });
            host.SleepMs(100);
            host.UpdateViewWindow();
            return found;
        },
        true);
}

} // namespace

// Tests run from the narrower prefix to the wider: "$PMOTG,FOR," must come before "$PMOTG", or the
// format switch would wait three seconds for a sentence instead of pausing. TRUE means that the
// answer came or, for commands with a fixed pause, only that the pause is over.
BOOL SendGpsCommandAndWait(GpsSendHost& host, CString command) {
    if (!host.PortTakesCommands()) {
        return FALSE; // no answer can come
    }
    if (BeginsWith(command, u"$PMOTG,FOR,")) {
        FrameGpsCommand(command);
        QueueAndEcho(host, command, false);
        host.SleepMs(500);
        host.UpdateViewWindow();
        return TRUE;
    }
    if (BeginsWith(command, u"$PMOTG")) {
        FrameGpsCommand(command);
        QueueAndEcho(host, command, false);
        // The three letters after "$PMOTG," name the sentence asked for: "$PMOTG,ZDA,..." waits
        // for "$GPZDA,". The messages drained here are only compared, not decoded.
        const CString awaited = CString(u"$GP") + command.Mid(7, 3) + u",";
        return WaitFor(host, 3,
                       [&] { return Drain([&](const CString& m) { return m.Left(7) == awaited; }); });
    }
    if (BeginsWith(command, u"$PGRM") || BeginsWith(command, u"$GPALM")) {
        FrameGpsCommand(command);
        QueueAndEcho(host, command, false);
        // Five units are compared, so "$PGRM" matches whatever letter follows it, and "$GPALM" is
        // awaited as "$GPAL". Sentences that do not match are decoded all the same.
        const CString awaited = command.Left(5);
        return WaitFor(host, 3, [&] {
            return Drain([&](const CString& m) {
                host.DecodeNmeaSentence(m);
                return m.Left(5) == awaited;
            });
        });
    }
    if (BeginsWith(command, u"@@")) {
        FrameGpsCommand(command);
        QueueAndEcho(host, command, false);
        // Gives the receiver time to act before the first look at the queue. The "@@Ci" format
        // switch pauses longer and expects no answer in the old format.
        host.SleepMs(200);
        host.UpdateViewWindow();
        if (BeginsWith(command, u"@@Ci")) {
            host.SleepMs(500);
            host.UpdateViewWindow();
            return TRUE;
        }
        return WaitForOncoreAnswer(host, command);
    }
    if (command == CString(u"BIN") || command == CString(u"NMEA")) {
        QueueForTransmit(host, command);
        host.SleepMs(500);
        host.UpdateViewWindow();
        return TRUE;
    }
    if (command == CString(u"Z") || BeginsWith(command, u"T")) {
        QueueForTransmit(host, command);
        return WaitFor(host, 2,
                       [&] { return Drain([](const CString& m) { return IsLoranLine(m) != FALSE; }); });
    }
    if (BeginsWith(command, u"\u00B5\u0062")) {
        FrameGpsCommand(command);
        QueueAndEcho(host, command, false);
        const auto answered = [&](const CString& m) {
            const CString text = DecodeUbxWithEcho(host, m);
            // The class and ID units after the two sync units must be 0x0A and 0x04, whichever UBX
            // command was sent. Other frames are decoded and echoed, and the wait goes on.
            return !text.IsEmpty() && m.GetLength() >= 4 && m[2] == 0x0A && m[3] == 0x04;
        };
        // Tried once before the timed wait, so an answer already queued returns without the
        // round's pause.
        if (Drain(answered)) {
            return TRUE;
        }
        return WaitFor(
            host, 4,
            [&] {
                const bool found = Drain(answered);
                host.SleepMs(100);
                host.UpdateViewWindow();
                return found;
            },
            true);
    }
    // What matches none of the prefixes above, a ">" command for instance, is not queued at all.
    return FALSE;
}
