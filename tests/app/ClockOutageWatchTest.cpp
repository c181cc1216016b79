// The states that set no clock: each said once as it begins and once as it ends, never again while it lasts,
// and the silent line told only once the receiver's seconds have come without an edge for a while.
#include "app/ClockOutageWatch.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const CString kPort = u"\\\\.\\COM1";

struct Watch {
    ULONGLONG now = 1000;
    std::vector<std::string> said;
    ClockOutageWatch watch{[this](const CString& text) { said.push_back(Utf16ToUtf8(text.str())); },
                           [this] { return now; }};

    // Seconds of the receiver's without an edge, one a second.
    void SilentSeconds(int count) {
        for (int i = 0; i < count; ++i) {
            now += 1000;
            watch.ReceiverSecond(false);
        }
    }
    std::vector<std::string> Take() { return std::exchange(said, {}); }
};

} // namespace

TEST(ClockOutageWatch, AReceiverNotFoundIsSaidOnceAndItsReturnOnce) {
    Watch w;
    w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false);
    w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false); // the watchdog's next try
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>{
                  "ERROR: no GPS receiver was set up on \\\\.\\COM1 - the clock is not set until one is"}));
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"GPS receiver set up on \\\\.\\COM1"}));
}

// A receiver that no set-up found but that talks later (powered after the program started) sets the clock
// from its seconds: the missing receiver said before is taken back once, not at every second.
TEST(ClockOutageWatch, AReceiverNotFoundThatTalksLaterIsSaidToBeHeard) {
    for (const bool withEdge : {true, false}) {
        Watch w;
        w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false);
        w.Take();
        EXPECT_EQ(w.watch.ReceiverSecond(withEdge),
                  CString(u"GPS receiver on \\\\.\\COM1 heard from after all"));
        EXPECT_TRUE(w.watch.ReceiverSecond(withEdge).IsEmpty()) << withEdge;
        EXPECT_EQ(w.Take(), (std::vector<std::string>{"GPS receiver on \\\\.\\COM1 heard from after all"}))
            << withEdge;
        w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false); // the watchdog's set-up finds it
        EXPECT_TRUE(w.Take().empty()) << withEdge;
    }
}

// Each message names the port it is about: no port chosen (TCP/IP), or a receiver missing on one port, and
// then a receiver heard during the set-up on another is no receiver on the first "heard from after all"; the
// set-up on the new port says its own, which ends what was said of the first. The same port's next set-up
// (the watchdog's) keeps what was said. No port is never said to have no receiver.
TEST(ClockOutageWatch, ASetUpOnAnotherPortLeavesWhatWasSaidOfTheOneBefore) {
    const CString network = u"TCP/IP";
    const std::string missing =
        "ERROR: no GPS port is chosen (TCP/IP opens none) - the clock is not set until "
        "a port is chosen (Edit > Set GPS Receiver Interface ...)";
    Watch w;
    w.watch.PortChosen(network);
    w.watch.NoPortChosen(network);
    w.watch.NoPortChosen(network);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{missing}));
    w.watch.SetUpBegins(kPort);
    EXPECT_TRUE(w.watch.ReceiverSecond(true).IsEmpty());
    EXPECT_TRUE(w.Take().empty());
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"GPS receiver set up on \\\\.\\COM1"}));

    w.watch.PortChosen(network);
    w.watch.NoPortChosen(network);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{missing}));
    w.watch.SetUpBegins(kPort);
    w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false);
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>{
                  "ERROR: no GPS receiver was set up on \\\\.\\COM1 - the clock is not set until one is"}));
    w.watch.SetUpBegins(kPort);
    w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false);
    EXPECT_TRUE(w.Take().empty()) << "said again at the same port's next try";
    EXPECT_EQ(w.watch.ReceiverSecond(true), CString(u"GPS receiver on \\\\.\\COM1 heard from after all"));
}

// Pulses alone (the receiver at another rate than the one set up, or in another protocol) are no word from
// the receiver: the missing receiver stays said, and what to try is said once per failed set-up when edges
// have come for a few seconds with nothing read between them (not while it reads messages without a time
// yet, a receiver just powered); its first real second takes the error back. A receiver set up that goes on
// pulsing with no time is silent.
TEST(ClockOutageWatch, PulsesWithoutATimeAreNoWordFromTheReceiver) {
    const std::string unread = "ERROR: the GPS receiver on \\\\.\\COM1 sends 1PPS pulses but no message that "
                               "can be read at this rate - try another rate or receiver type in the GPS "
                               "receiver interface settings, or Search";
    Watch w;
    w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false);
    w.Take();
    const auto pulse = [&](bool read) {
        w.now += 1000;
        w.watch.Pulse(read);
        return w.watch.ReceiverSecond(true, false);
    };
    for (int second = 0; second < 10; ++second) {
        EXPECT_TRUE(pulse(true).IsEmpty()); // messages, no time yet
    }
    EXPECT_TRUE(w.Take().empty());
    for (int second = 0; second <= 5; ++second) {
        pulse(false);
        EXPECT_EQ(w.said.size(), second * 1000 < static_cast<int>(ClockOutageWatch::kUnreadMs) ? 0u : 1u)
            << second;
    }
    EXPECT_EQ(w.Take(), (std::vector<std::string>{unread}));
    w.watch.ReceiverSetUp(FALSE, kPort, 1, true, false); // the next try fails too: said again once
    for (int second = 0; second < 6; ++second) {
        pulse(false);
    }
    EXPECT_EQ(w.Take(), (std::vector<std::string>{unread}));
    EXPECT_EQ(w.watch.ReceiverSecond(true), CString(u"GPS receiver on \\\\.\\COM1 heard from after all"));
    w.Take();

    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.Take();
    for (int second = 0; second < 11; ++second) {
        pulse(false);
        w.watch.ReceiverSilent();
    }
    const auto said = w.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("ERROR: no time from the GPS receiver")) << said[0];
}

// What the 1PPS settings allow, after each set-up: said once however often the receiver is set up, ended by
// the first second that an edge starts.
TEST(ClockOutageWatch, APpsThatCannotSetTheClockIsSaidOnceUntilAnEdgeComes) {
    struct Case {
        const char* what;
        int line;
        bool modemLines;
        const char* said; // empty: nothing
    } cases[] = {
        {"no line chosen", 0, true,
         "WARNING: no 1PPS line is chosen (GPS Interface\\1PPS Interface = 0) - the clock is not set"},
        {"a setting that names no line", 4, true,
         "ERROR: the setting GPS Interface\\1PPS Interface = 4 names no 1PPS line (0 none, 1 DCD, 2 CTS, 3 "
         "DSR) - "
         "the clock is not set"},
        {"a port without modem lines", 2, false,
         "ERROR: GPS port \\\\.\\COM1 reports no modem lines, so no 1PPS on CTS - the clock is not set"},
        {"a line on a port with modem lines", 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watch w;
        w.watch.ReceiverSetUp(TRUE, kPort, c.line, c.modemLines, false);
        w.watch.ReceiverSetUp(TRUE, kPort, c.line, c.modemLines, false);
        w.SilentSeconds(3);
        EXPECT_EQ(w.Take(), *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        // The clock settings that set the clock from the time message alone leave nothing to say.
        Watch unaffected;
        unaffected.watch.ReceiverSetUp(TRUE, kPort, c.line, c.modemLines, true);
        EXPECT_TRUE(unaffected.Take().empty());
    }
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 0, true, false);
    w.Take();
    w.watch.ReceiverSetUp(TRUE, kPort, 3, true, false); // DSR chosen in the port dialog
    EXPECT_TRUE(w.Take().empty()) << "said when the edges come, not before";
    w.watch.ReceiverSecond(true);
    w.watch.ReceiverSecond(true);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"1PPS edges on DSR again"}));
}

TEST(ClockOutageWatch, ASilentLineIsSaidAfterFiveSecondsOfTimeWithoutAnEdge) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    // What queued while the receiver was set up is decoded at once after it: no time has passed.
    for (int i = 0; i < 10; ++i) {
        w.watch.ReceiverSecond(false);
    }
    w.SilentSeconds(4);
    EXPECT_TRUE(w.Take().empty());
    w.watch.ReceiverSecond(true); // an edge: the count starts again
    w.SilentSeconds(4);
    EXPECT_TRUE(w.Take().empty());
    w.SilentSeconds(10);
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>{"ERROR: no 1PPS edge on DCD for 5 s while the receiver sends its "
                                        "time - the clock is not set until the edges come back"}));
    w.watch.ReceiverSecond(true);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"1PPS edges on DCD again"}));

    // A lost port, or a set-up begun again (the port's settings confirmed), stops the count until the
    // receiver is set up: the seconds its set-up lets through came while nobody watched the edges. The count
    // starts again at the set-up's end.
    for (const bool lost : {true, false}) {
        lost ? w.watch.LinkLost() : w.watch.SetUpBegins(kPort);
        w.SilentSeconds(10);
        EXPECT_TRUE(w.Take().empty()) << lost;
        w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
        w.SilentSeconds(4);
        EXPECT_TRUE(w.Take().empty()) << lost;
        w.SilentSeconds(1);
        EXPECT_EQ(w.Take().size(), 1u) << lost;
        w.watch.ReceiverSecond(true);
        w.Take();
    }
}

TEST(ClockOutageWatch, AFloodedLineIsSaidOnceAndNotTakenForASilentOne) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    const CString fault =
        u"ERROR: 1PPS line DCD pulses more than once a second - the clock is no longer set from it";
    w.watch.PpsLineFault(fault);
    w.watch.PpsLineFault(fault);
    w.SilentSeconds(10);
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false); // set up again: its edges are switched on
    w.SilentSeconds(10);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{Utf16ToUtf8(fault.str())}));
    w.watch.ReceiverSecond(true);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"1PPS edges on DCD again"}));
}

// A receiver out of lock sets no clock: said once it has lasted five seconds (a start takes a second or two
// to hear the satellites), once more when the lock comes back, and not while the integrity override sets the
// clock all the same.
TEST(ClockOutageWatch, AReceiverOutOfLockIsSaidAfterFiveSecondsAndItsLockAgain) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    const auto seconds = [&](int count, bool locked, int tracked, bool overridden) {
        for (int i = 0; i < count; ++i) {
            w.now += 1000;
            w.watch.ReceiverLock(locked, tracked, overridden);
        }
    };
    const std::string outOfLock =
        "WARNING: the receiver is out of lock (2 satellites tracked) - the clock is "
        "not set until it is in lock again";
    seconds(4, false, 0, false); // the first seconds of a start
    seconds(1, true, 8, false);
    EXPECT_TRUE(w.Take().empty());
    seconds(5, false, 2, false);
    EXPECT_TRUE(w.Take().empty());
    seconds(1, false, 2, false); // five seconds after the first out of lock
    EXPECT_EQ(w.Take(), (std::vector<std::string>{outOfLock}));
    seconds(30, false, 2, false);
    EXPECT_TRUE(w.Take().empty());
    seconds(1, true, 8, false);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"the receiver is in lock again"}));

    // Overridden, out of lock sets the clock: nothing to say, and the override switched on says so.
    seconds(10, false, 2, true);
    EXPECT_TRUE(w.Take().empty());
    seconds(6, false, 2, false);
    seconds(1, false, 2, true);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{outOfLock, "the clock is set out of lock (as the clock "
                                                             "settings allow)"}));

    // A lost port starts the count afresh when its receiver is back.
    seconds(3, false, 0, false);
    w.watch.LinkLost();
    seconds(3, false, 0, false);
    EXPECT_TRUE(w.Take().empty());

    // A receiver that sends no message telling its satellites (NMEA ZDA alone) is not said to be out of
    // lock: its lock is unknown.
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    seconds(6, false, -1, false);
    const std::vector<std::string> said = w.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("WARNING: the receiver sends no message that tells whether it is in lock", 0), 0u)
        << said[0];
}

// A receiver set up that sends no time (powered late, its cable pulled): said once after ten seconds of
// silence, however often the view's timer asks, taken back by its next second; not said of a receiver no
// set-up found (that is said already) nor after the port went away (told on its own).
TEST(ClockOutageWatch, AReceiverSetUpThatSendsNoTimeIsSaidAfterTenSecondsAndItsReturnOnce) {
    const std::string silent = "ERROR: no time from the GPS receiver on \\\\.\\COM1 for 10 s - the clock is "
                               "not set until it sends its "
                               "time";
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.Take();
    // The view's first look finds the silence and looks again when it is due; that look says it.
    w.now += ClockOutageWatch::kFirstSilenceLookMs;
    ULONGLONG again = 0;
    w.watch.ReceiverSilent(&again);
    EXPECT_EQ(again, ClockOutageWatch::kSilentReceiverMs - ClockOutageWatch::kFirstSilenceLookMs);
    w.now += again - 1;
    w.watch.ReceiverSilent();
    EXPECT_TRUE(w.Take().empty());
    w.now += 1;
    EXPECT_EQ(w.watch.ReceiverSilent(&again), CString(Utf8ToUtf16(silent).c_str()));
    EXPECT_EQ(again, 0u);
    w.now += 10000;
    w.watch.ReceiverSilent();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{silent}));
    w.watch.ReceiverSecond(true);
    w.watch.ReceiverSecond(true);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"GPS receiver on \\\\.\\COM1 sends its time again"}));

    // Each second starts the ten seconds afresh; a set-up again keeps what was said.
    // A second between the first look and the next starts them afresh.
    w.SilentSeconds(1);
    w.now += 9000;
    w.watch.ReceiverSilent();
    w.watch.ReceiverSecond(false);
    w.now += 1000;
    w.watch.ReceiverSilent();
    EXPECT_TRUE(w.Take().empty());
    w.now += 8000;
    w.watch.ReceiverSilent();
    w.now += 1000;
    w.watch.ReceiverSilent();
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.now += 9000;
    w.watch.ReceiverSilent();
    w.now += 1000;
    w.watch.ReceiverSilent();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{silent}));

    for (const bool lost : {false, true}) {
        Watch quiet;
        quiet.watch.ReceiverSetUp(lost ? TRUE : FALSE, kPort, 1, true, false);
        if (lost) {
            quiet.watch.LinkLost();
        }
        quiet.Take();
        quiet.now += 60000;
        quiet.watch.ReceiverSilent();
        EXPECT_TRUE(quiet.Take().empty()) << lost;
    }
}

// The program held (stopped and continued, the machine suspended) longer than the silences take: its look
// at the receiver's silence, late or (after a stop just past its due time) on time, says nothing yet, but
// looks again a moment later, when the seconds that queued meanwhile are in; those, without edges at first,
// do not make the line silent. A receiver silent all along is told at that second look, and its line has
// the five seconds again once it talks. A stop between the two looks puts the notice off again.
TEST(ClockOutageWatch, AProgramHeldIsNotTakenForASilentReceiverOrLine) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.watch.ReceiverSecond(true);
    w.Take();
    // Stopped just after the second: the view's first look, due at 9 s, comes as the program runs again.
    for (const ULONGLONG heldMs : {10500, 11000, 40000}) {
        w.now += heldMs;
        ULONGLONG again = 0;
        EXPECT_TRUE(w.watch.ReceiverSilent(&again).IsEmpty()) << heldMs;
        EXPECT_EQ(again, ClockOutageWatch::kHeldMs) << heldMs;
        w.SilentSeconds(1); // the seconds read after the hold
        w.now += again;
        w.watch.ReceiverSilent();
        w.watch.ReceiverSecond(true);
    }
    EXPECT_TRUE(w.Take().empty());
    w.now += ClockOutageWatch::kFirstSilenceLookMs;
    ULONGLONG again = 0;
    w.watch.ReceiverSilent(&again);
    w.now += again + 1500; // held 1.5 s past the look due
    w.watch.ReceiverSilent(&again);
    EXPECT_EQ(again, ClockOutageWatch::kHeldMs);
    w.watch.ReceiverSecond(true);
    EXPECT_TRUE(w.Take().empty());

    for (const bool receiverTalked : {true, false}) {
        w.now += 40000;
        EXPECT_TRUE(w.watch.ReceiverSilent(&again).IsEmpty()) << receiverTalked;
        EXPECT_EQ(again, ClockOutageWatch::kHeldMs);
        if (receiverTalked) {
            for (int i = 0; i < 40; ++i) {
                w.watch.ReceiverSecond(false); // read at once after the hold
            }
        }
        w.now += again;
        w.watch.ReceiverSilent(&again);
        EXPECT_EQ(again, 0u);
        if (receiverTalked) {
            w.SilentSeconds(2);
            EXPECT_TRUE(w.Take().empty());
            w.watch.ReceiverSecond(true);
        }
    }
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>{"ERROR: no time from the GPS receiver on \\\\.\\COM1 for 10 s "
                                        "- the clock is not set until it sends its time"}));
    w.SilentSeconds(4);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"GPS receiver on \\\\.\\COM1 sends its time again"}));
    w.SilentSeconds(1);
    EXPECT_TRUE(w.Take().empty());
    w.SilentSeconds(1);
    EXPECT_EQ(w.Take().size(), 1u) << "the line silent for five seconds from the receiver's return";
}

// A tick whose time cannot be paired with its edge is said once it lasts a few ticks, with what to change (a
// line that carries less than the receiver sends is said as such, even after the message across the edge
// was), and the pairing once it has held for a few ticks again; a tick now and then that is paired, or not,
// changes nothing.
TEST(ClockOutageWatch, ATimeThatCannotBePairedWithItsPulseIsSaidOnceAndItsEndOnce) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.Take();
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::Known, 9600).IsEmpty());
    for (int i = 1; i < ClockOutageWatch::kUnpairedTicksToSay; ++i) {
        EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 9600).IsEmpty());
        EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::Known, 9600).IsEmpty());
    }
    for (int i = 1; i < ClockOutageWatch::kUnpairedTicksToSay; ++i) {
        EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 9600).IsEmpty());
    }
    const CString across = w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 9600);
    EXPECT_NE(across.Find(u"are still coming in when its next 1PPS pulse rises"), -1);
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 9600).IsEmpty());
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::Known, 9600).IsEmpty());
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::Known, 9600).IsEmpty());
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 9600).IsEmpty());
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 9600).IsEmpty());
    const CString overloaded = w.watch.TickTimeMatched(TickTimeMatch::LineOverloaded, 4800);
    EXPECT_NE(overloaded.Find(u"sends more than \\\\.\\COM1 carries at 4800 baud"), -1);
    EXPECT_NE(overloaded.Find(u"choose a higher rate, or have the receiver send fewer messages"), -1);
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::MessageAcrossEdge, 4800).IsEmpty());
    for (int i = 1; i < ClockOutageWatch::kPairedTicksToResume; ++i) {
        EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::Known, 4800).IsEmpty());
    }
    EXPECT_EQ(
        w.watch.TickTimeMatched(TickTimeMatch::Known, 4800),
        CString(u"the GPS receiver's time on \\\\.\\COM1 is paired with its 1PPS pulse again - the clock "
                u"is set"));
    EXPECT_TRUE(w.watch.TickTimeMatched(TickTimeMatch::Known, 4800).IsEmpty());
    EXPECT_EQ(w.Take().size(), 3u);
}

// Each step of the clock from outside is said with its size; steps again and again are another time
// service fighting over the clock, said once (naming the usual ones), and said over once none came for a
// while.
TEST(ClockOutageWatch, StepsFromOutsideAreSaidAndAFightOverTheClockOnce) {
    Watch w;
    w.watch.ClockSteppedOutside(-300);
    w.now += 1000;
    w.watch.ClockSteppedOutside(-300);
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>(
                  2, "the clock was stepped by something else: -300 ms - set again from the receiver")));
    w.now += 50000;
    w.watch.ClockSteppedOutside(-200);
    std::vector<std::string> said = w.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("stepped by something else 3 times in 51 s"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("another NTP or time daemon"), std::string::npos) << said[0];
    for (int i = 0; i < 5; ++i) {
        w.now += 3000;
        w.watch.ClockSteppedOutside(-200);
        w.watch.TickTimeMatched(TickTimeMatch::Known, 9600);
    }
    EXPECT_TRUE(w.Take().empty());
    w.now += ClockOutageWatch::kFightOverMs;
    w.watch.TickTimeMatched(TickTimeMatch::Known, 9600);
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>{"the clock has not been stepped by anything else for 60 s"}));
    w.now += ClockOutageWatch::kFightWindowMs + 1;
    w.watch.ClockSteppedOutside(2000);
    EXPECT_EQ(w.Take(),
              (std::vector<std::string>{
                  "the clock was stepped by something else: 2000 ms - set again from the receiver"}));
}

// The receiver's time that moved is said each time with its size and whether the clock follows it, and
// however often it comes no other time service is blamed for it; a glitch too short to be followed is said
// with its size and how long it lasted.
TEST(ClockOutageWatch, AReceiverTimeThatMovedIsSaidWithWhetherTheClockFollowsIt) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, u"COM1", 1, true, false);
    w.Take();
    const std::pair<LONGLONG, MovedTimeFollowed> moves[] = {{-11000, MovedTimeFollowed::Now},
                                                            {-11000, MovedTimeFollowed::Later},
                                                            {3000, MovedTimeFollowed::BeyondLimit}};
    for (const auto& [moveMs, followed] : moves) {
        w.now += 11000;
        w.watch.ReceiverTimeMoved(moveMs, followed);
    }
    w.watch.ReceiverTimeGlitched(1000, 2);
    w.watch.ReceiverTimeGlitched(-86'400'000, 1);
    const std::string jumpedBack =
        "WARNING: the GPS receiver's time on COM1 jumped 11000 ms back (nothing moved the PC clock) - ";
    const std::string notFollowed =
        " s, then followed on from its seconds before again (nothing moved the PC "
        "clock) - the clock was not set from it: a new time is followed only once it "
        "has lasted 3 s";
    EXPECT_EQ(
        w.Take(),
        (std::vector<std::string>{
            jumpedBack + "its new time lasted 3 s, so the clock was set from it",
            jumpedBack + "its new time lasted 3 s, and the clock is set from it at its next set",
            "WARNING: the GPS receiver's time on COM1 jumped 3000 ms ahead (nothing moved the PC clock) - "
            "the clock is not set from it: more than the largest correction allowed",
            "WARNING: the GPS receiver's time on COM1 was 1000 ms ahead for 2" + notFollowed,
            "WARNING: the GPS receiver's time on COM1 was 86400000 ms behind for 1" + notFollowed}));
}

// A refused set is said once while it is tried again, and its end once; given up, it says how to turn
// clock setting on again without a window.
TEST(ClockOutageWatch, ARefusedSetIsSaidOnceAndGivingUpSaysHowToTurnSettingOnAgain) {
    Watch w;
    w.watch.ClockSetRefused(u"A required privilege is not held by the client.\r\n", 1, false);
    w.watch.ClockSetRefused(u"A required privilege is not held by the client.\r\n", 2, false);
    w.watch.ClockSetRan();
    w.watch.ClockSetRan();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"WARNING: the system refused to set the clock (A required "
                                                  "privilege is not held by the client.) - trying again at "
                                                  "the next seconds",
                                                  "the clock was set after all"}));
    w.watch.ClockSetRefused(u"Access is denied.", 1, false);
    w.watch.ClockSetRefused(u"Access is denied.", 4, true);
    const std::vector<std::string> said = w.Take();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("refused to set the clock 4 times in a row (Access is denied.) - clock setting is "
                           "off; to turn it on again, start the program again"),
              std::string::npos)
        << said[1];
    EXPECT_NE(said[1].find("Time Sync]"), std::string::npos) << said[1];
    w.watch.ClockSetRan();
    EXPECT_TRUE(w.Take().empty());
}

// A link that scatters the pulse sets the clock from its earliest edges only: the edges between are said
// once, with how far the last lay after the earliest, and are no outage; the sets between them say nothing.
TEST(ClockOutageWatch, EdgesBetweenTheEarliestOfAScatteringLinkAreSaidOnceAsNoOutage) {
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.Take();
    for (int i = 0; i < 30; ++i) {
        const bool set = i % 5 == 4;
        w.watch.EdgeJudged(set ? EdgeVerdict::InStep : EdgeVerdict::AfterEarliest, set ? 0 : 650'000);
    }
    EXPECT_EQ(w.Take(), (std::vector<std::string>{
                            "WARNING: the 1PPS edges on DCD come scattered (a server or a network between the "
                            "receiver and the port, or a loaded machine, holds them back unevenly; the last 650 "
                            "us after the least delay of the last 128 s) - the clock is set only from those "
                            "within 200 us of the least delay"}));
}

// A scattering link sets seconds apart: a stop of over 10 s since the last set (or since the scatter was
// said, before any) is said once, and its end; a run of refusals said with its own reason is not said again
// so.
TEST(ClockOutageWatch, AScatteringLinksStopOfOverTenSecondsIsSaidWithItsEnd) {
    const std::string stopped =
        "WARNING: no 1PPS edge on DCD has come within 200 us of the least delay for 10 s "
        "(the link scatters them) - the clock is not set until one does";
    const std::string again =
        "1PPS edges on DCD within 200 us of the least delay again - the clock is set from them";
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    w.Take();
    const auto seconds = [&](int count, EdgeVerdict verdict) {
        for (int i = 0; i < count; ++i) {
            w.now += 1000;
            w.watch.EdgeJudged(verdict, verdict == EdgeVerdict::InStep ? 0 : 650'000);
        }
    };
    seconds(11, EdgeVerdict::AfterEarliest);
    ASSERT_EQ(w.Take().size(), 1u); // the scatter, from which the first 10 s count
    seconds(1, EdgeVerdict::AfterEarliest);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{stopped}));
    seconds(20, EdgeVerdict::AfterEarliest);
    EXPECT_TRUE(w.Take().empty());
    seconds(1, EdgeVerdict::InStep);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{again}));
    // Sets every 10 s: no stop.
    for (int i = 0; i < 5; ++i) {
        seconds(9, EdgeVerdict::AfterEarliest);
        seconds(1, EdgeVerdict::InStep);
    }
    EXPECT_TRUE(w.Take().empty());
    seconds(11, EdgeVerdict::AfterEarliest);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{stopped}));
    seconds(1, EdgeVerdict::InStep);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{again}));
    // Late edges among them, said as such: their end is said, not the stop.
    seconds(3, EdgeVerdict::Late);
    seconds(9, EdgeVerdict::AfterEarliest);
    seconds(1, EdgeVerdict::InStep);
    const std::vector<std::string> late = w.Take();
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].rfind("WARNING: the 1PPS edges on DCD come later than the pulse's phase", 0), 0u)
        << late[0];
    EXPECT_EQ(late[1], "1PPS edges on DCD in step again - the clock is set from them");
}

// A run of edges the phase refuses is an outage like the others: said once at its third edge with its
// reason, and once when an edge keeps step again; one or two refused now and then (a spike, a late read) say
// nothing. A phase taken anew is said with its move.
TEST(ClockOutageWatch, ARunOfRefusedEdgesIsSaidWithItsReasonAndItsEndOnce) {
    struct Case {
        EdgeVerdict verdict;
        std::int64_t deviationNs;
        const char* said;
    };
    const Case cases[] = {
        {EdgeVerdict::Late, 3'000'000,
         "WARNING: the 1PPS edges on DCD come later than the pulse's phase (the last "
         "by 3000 us; 400 us allowed)"},
        {EdgeVerdict::Early, -2'000'000,
         "WARNING: the 1PPS edges on DCD come before the pulse's phase (the last "
         "by 2000 us)"},
        {EdgeVerdict::NoPhase, 0,
         "WARNING: the 1PPS edges on DCD do not keep step with each other: the link "
         "between the receiver and the port scatters them by more than 400 us"},
        {EdgeVerdict::Scattered, 0, "WARNING: the 1PPS edges on DCD do not keep step with each other"},
        {EdgeVerdict::LabelDisagrees, 0, "WARNING: the receiver's time on \\\\.\\COM1 does not follow on"},
        {EdgeVerdict::Measuring, 0,
         "WARNING: the 1PPS edges on DCD keep no steady phase while the PC "
         "oscillator's rate against the receiver's is measured"},
        {EdgeVerdict::UpperBoundOnly, 0,
         "WARNING: the 1PPS edges on DCD are read only together with the "
         "receiver's data behind them"},
        // Which moved, the pulse or the link, no program can tell: both are named.
        {EdgeVerdict::Moved, 4'000'000,
         "WARNING: the 1PPS edges on DCD keep step with each other 4000 us later "
         "than the phase they held - the clock is not set from them: the receiver's pulse moved, or the "
         "delay "
         "of the link between the receiver and the port changed"},
        {EdgeVerdict::MovedAcrossGap, -2'000'000,
         "WARNING: the 1PPS edges on DCD came back after a gap 2000 us before the phase they held (carried "
         "across the gap by the PC oscillator's measured rate) - the clock is not set from them"},
        {EdgeVerdict::RateBeyond, -2'500'000,
         "ERROR: the PC oscillator runs 2500 ppm slow against the GPS "
         "receiver's (measured from the 1PPS edges on DCD), beyond the "
         "1000 ppm this program follows - the clock is not set"},
    };
    for (const Case& c : cases) {
        Watch w;
        w.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
        w.Take();
        for (int i = 0; i < 2; ++i) {
            w.watch.EdgeJudged(c.verdict, c.deviationNs);
            w.watch.EdgeJudged(EdgeVerdict::InStep, 0);
        }
        EXPECT_TRUE(w.Take().empty());
        for (int i = 0; i < 2; ++i) {
            w.watch.EdgeJudged(c.verdict, c.deviationNs);
        }
        // Edges refused while the spacing is measured are said only after ten: an oscillator far off takes
        // some seconds to measure.
        EXPECT_EQ(w.Take().empty(), true);
        for (int i = 2; i < 10; ++i) {
            w.watch.EdgeJudged(c.verdict, c.deviationNs);
            if (i == 2) {
                EXPECT_EQ(w.said.empty(),
                          c.verdict == EdgeVerdict::Measuring || c.verdict == EdgeVerdict::NoPhase)
                    << i;
            }
        }
        std::vector<std::string> said = w.Take();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
        w.watch.EdgeJudged(EdgeVerdict::InStep, 0);
        w.watch.EdgeJudged(EdgeVerdict::InStep, 0);
        EXPECT_EQ(w.Take(),
                  (std::vector<std::string>{"1PPS edges on DCD in step again - the clock is set from them"}));
    }
    Watch w;
    w.watch.ReceiverSetUp(TRUE, kPort, 2, true, false);
    w.Take();
    w.watch.EdgeJudged(EdgeVerdict::InStep, 3'012'000);
    const std::vector<std::string> said = w.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(
        said[0].rfind("WARNING: the 1PPS pulse on CTS keeps a new phase, +3012 us from the one it held", 0),
        0u)
        << said[0];

    // A late edge among the first seconds' refusals is no run of late edges: three of them are.
    Watch first;
    first.watch.ReceiverSetUp(TRUE, kPort, 1, true, false);
    first.Take();
    for (int i = 0; i < 8; ++i) {
        first.watch.EdgeJudged(EdgeVerdict::NoPhase, 0);
    }
    first.watch.EdgeJudged(EdgeVerdict::Late, 1'000'000);
    EXPECT_TRUE(first.Take().empty());
    first.watch.EdgeJudged(EdgeVerdict::Late, 1'000'000);
    first.watch.EdgeJudged(EdgeVerdict::Late, 1'000'000);
    const std::vector<std::string> late = first.Take();
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].rfind("WARNING: the 1PPS edges on DCD come later than the pulse's phase", 0), 0u) << late[0];

    // Late edges (a stalled machine's) whose link is then found scattering: the scatter is said too, once,
    // for it outlasts the late run; the end once.
    for (int i = 0; i < 6; ++i) {
        first.watch.EdgeJudged(EdgeVerdict::Scattered, 0);
    }
    const std::vector<std::string> scattered = first.Take();
    ASSERT_EQ(scattered.size(), 1u);
    EXPECT_EQ(scattered[0].rfind("WARNING: the 1PPS edges on DCD do not keep step with each other", 0), 0u)
        << scattered[0];
    first.watch.EdgeJudged(EdgeVerdict::Late, 1'000'000);
    first.watch.EdgeJudged(EdgeVerdict::InStep, 0);
    EXPECT_EQ(first.Take(),
              (std::vector<std::string>{"1PPS edges on DCD in step again - the clock is set from them"}));

    // Late edges that then keep step with each other at the phase they moved to: the move is said too,
    // with its size, for it lasts as long as the link's delay stays changed.
    for (int i = 0; i < 3; ++i) {
        first.watch.EdgeJudged(EdgeVerdict::Late, 4'000'000);
    }
    for (int i = 0; i < 6; ++i) {
        first.watch.EdgeJudged(EdgeVerdict::Moved, 4'000'000);
    }
    const std::vector<std::string> moved = first.Take();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].rfind("WARNING: the 1PPS edges on DCD keep step with each other 4000 us later", 0), 0u)
        << moved[1];
}

// A set the largest correction refuses is said once, with the offset, until a set runs; a set correcting
// more than any latency (after a pause of the machine) is said each time.
TEST(ClockOutageWatch, ASetBeyondTheLargestCorrectionAndALargeCorrectionAreSaid) {
    Watch w;
    w.watch.ClockSetBeyondLimit(-30'000, 10);
    w.watch.ClockSetBeyondLimit(-30'001, 10);
    w.watch.ClockSetRan();
    w.watch.ClockSetRan();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{
                            "ERROR: the PC clock is 30000 ms behind the receiver's time, more than the largest "
                            "correction allowed (10 s) - the clock is not set; set it by hand, or raise the "
                            "limit in Set PC Clock",
                            "the clock is set from the receiver again"}));
    w.watch.ClockCorrected(20'004);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{
                            "the clock was 20004 ms ahead of the receiver's time - set from the receiver"}));
}
