// The port control and the two worker threads over an in-process fake serial line: what reaches the receive
// list and the view, the 1PPS ticks, what goes out on the wire, and that stopping leaves no thread behind.
#include "platform/base/CodePage.h"
#include "platform/base/TimeConversions.h"
#include "platform/kernel/Kernel.h"
#include "platform/serial/FakeSerialPort.h"
#include "platform/serial/Rfc2217Protocol.h"
#include "platform/serial/Serial.h"
#include "receiver/CPex32ReceiveThread.h"
#include "receiver/CThBufferList.h"
#include "receiver/GpsPortControl.h"
#include "receiver/MessageRing.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"
#include "support/ScopedEnvironment.h"
#include "support/SilentListener.h"
#include "tests/receiver/FramerTestSupport.h"

#include <gtest/gtest.h>

#include <array>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using doliva::serial::FakeSerialWire;
using namespace framer_test;
using Line = FakeSerialWire::Line;

class RecordingEvents : public ReceiverEvents {
public:
    void PostGpsDataQueued() override { Bump(m_dataPosts); }
    void PostPpsTick() override { Bump(m_ticks); }
    void PostLinkLost(DWORD error) override {
        std::lock_guard lock(m_mutex);
        m_losses.push_back(error);
        m_changed.notify_all();
    }
    void PostReopenEnded() override { Bump(m_reopenEnds); }
    int ReopenEnds() {
        std::lock_guard lock(m_mutex);
        return m_reopenEnds;
    }
    std::vector<DWORD> Losses() {
        std::lock_guard lock(m_mutex);
        return m_losses;
    }
    void ShowLinkError(const CString& text) override {
        std::lock_guard lock(m_mutex);
        m_errors.push_back(text.str());
    }
    void AddRawDataLine(const CString& text) override {
        std::lock_guard lock(m_mutex);
        m_rawLines.push_back(text.str());
    }
    std::vector<std::u16string> RawLines() {
        std::lock_guard lock(m_mutex);
        return m_rawLines;
    }

    int DataPosts() {
        std::lock_guard lock(m_mutex);
        return m_dataPosts;
    }
    int Ticks() {
        std::lock_guard lock(m_mutex);
        return m_ticks;
    }
    // Waits (bounded, so that a fault fails instead of hanging) until `ready` holds.
    bool WaitFor(const std::function<bool()>& ready) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            lock.unlock();
            const bool ok = ready();
            lock.lock();
            return ok;
        });
    }
    std::vector<std::u16string> Errors() {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }

private:
    void Bump(int& counter) {
        std::lock_guard lock(m_mutex);
        ++counter;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_dataPosts = 0;
    int m_ticks = 0;
    int m_reopenEnds = 0;
    std::vector<std::u16string> m_errors;
    std::vector<std::u16string> m_rawLines;
    std::vector<DWORD> m_losses;
};

// Polls a condition that no event announces (the receive list filling, bytes arriving on the wire).
bool Eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 4000; ++i) {
        if (ready()) {
            return true;
        }
        Sleep(5);
    }
    return ready();
}

std::vector<std::u16string> DrainReceiveList() {
    std::vector<std::u16string> out;
    while (!g_receiveList.IsEmpty()) {
        out.push_back(g_receiveList.RemoveHead().str());
    }
    return out;
}

// Performance-counter readings (100 ns units) around something the test does.
struct CounterSpan {
    LONGLONG before = 0;
    LONGLONG after = 0;
};

LONGLONG Counter() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

constexpr std::int64_t kNsPerCount = 100;

class LinkThreads : public testing::Test {
protected:
    void SetUp() override {
        CreateLinkGates();
        // As the view's initial update does: each gate opened once.
        ReleaseThreadGate(g_receiveGate, 1, nullptr);
        g_ppsTicks.EndHold();
        g_initializing = 0;
        g_interfaceMode = kModeMotorolaBinary;
        g_ppsInterface = kPpsDsr;
        g_firmwareUploadActive = 0;
        wire = FakeSerialWire::Create("gps-link");
        ASSERT_NE(wire, nullptr);
        setenv("DOLIVA_COM7", wire->Device().c_str(), 1);
        control = std::make_unique<GpsPortControl>(events);
        control->m_portDevicePath = GpsPortControl::DevicePathFor(u"COM7");
    }

    void TearDown() override {
        control.reset();
        EXPECT_EQ(g_hGpsPort, nullptr);
        DestroyLinkGates();
        g_receiveList.RemoveAll();
        g_transmitList.RemoveAll();
        SetCurrentUtcSource({});
    }

    // Opens the port and waits until the receive thread watches it.
    void Open() {
        ASSERT_TRUE(control->OpenGpsPort());
        ASSERT_TRUE(Eventually([] {
            DWORD mask = 0;
            return GetCommMask(g_hGpsPort, &mask) && mask == 0xB9;
        }));
    }

    // The port opened for a receive thread that is never started: it looks when the test says.
    HANDLE OpenPortForLooks() {
        return CreateFileW(control->m_portDevicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    }

    // A look at the line, with the view handling any tick at once.
    void Look(CPex32ReceiveThread& receive) {
        const int before = events.Ticks();
        receive.CaptureEdge(EV_DSR);
        if (events.Ticks() > before) {
            g_ppsTicks.EndHold();
        }
    }

    // Waits until a rise now begins a pulse of its own, not a bounce of the one the test made before.
    void PastBounces() {
        while (Counter() - lastRise < kModemBounceCounts) {
            Sleep(1);
        }
        lastRise = Counter();
    }

    void Transmit(const CString& command) {
        g_transmitList.AddTail(command);
        ReleaseThreadGate(g_transmitGate, 1, nullptr);
    }

    // A DSR rising edge after a low level, then the view handling the tick (which re-opens the gate). `rise`
    // gets the performance counter just before and just after the rise: the port stamps it in between.
    // `stampShared` marks the rise as read together with bytes that came after it.
    void PulseDsr(bool handleTick = true, CounterSpan* rise = nullptr, bool stampShared = false) {
        const int before = events.Ticks();
        wire->SetLine(Line::Dsr, false);
        PastBounces();
        CounterSpan span;
        span.before = Counter();
        wire->SetLine(Line::Dsr, true, stampShared);
        span.after = Counter();
        lastRise = span.after; // the port stamped the rise no later
        if (rise) {
            *rise = span;
        }
        if (handleTick) {
            ASSERT_TRUE(events.WaitFor([&] { return events.Ticks() > before; }));
            g_ppsTicks.EndHold();
        }
    }

    RecordingEvents events;
    std::shared_ptr<FakeSerialWire> wire;
    std::unique_ptr<GpsPortControl> control;
    LONGLONG lastRise = 0;
};

TEST_F(LinkThreads, ReceivedMessagesAreQueuedWithOnePostPerGateOpening) {
    ASSERT_TRUE(control->OpenGpsPort());
    const Bytes bo = OncoreFrame("Bo", "\x12");
    const Bytes ea = OncoreFrame("Ea", Bytes(69, '\x0A'));
    wire->Send(bo + ea + bo, 5);
    ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 3; }));
    EXPECT_EQ(events.DataPosts(), 1);
    EXPECT_EQ(DrainReceiveList(),
              (std::vector<std::u16string>{OncoreFramed(bo), OncoreFramed(ea), OncoreFramed(bo)}));

    ReleaseThreadGate(g_receiveGate, 1, nullptr); // the view has drained the list
    g_interfaceMode = kModeGenericNmea;
    wire->Send("$GPZDA,1\r\n");
    ASSERT_TRUE(events.WaitFor([&] { return events.DataPosts() == 2; }));
    ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 1; }));
    EXPECT_EQ(g_receiveList.RemoveHead(), CString(u"$GPZDA,1"));
}

// Each message is queued with when the burst of input it came in began (the first byte after the line lay
// quiet): the time message that ends a second's data takes that second's start, not its own arrival.
TEST_F(LinkThreads, EachMessageCarriesTheStartOfTheBurstItCameIn) {
    g_interfaceMode = kModeGenericNmea;
    ASSERT_TRUE(control->OpenGpsPort());
    Sleep(100); // the line quiet since the open
    const LONGLONG firstSent = Counter();
    wire->Send("$GPGGA,1\r\n$GPRMC,1\r\n$GPZDA,1\r\n", 10);
    ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 3; }));
    Sleep(600);
    ReleaseThreadGate(g_receiveGate, 1, nullptr);
    const LONGLONG secondSent = Counter();
    wire->Send("$GPGGA,2\r\n$GPZDA,2\r\n", 10);
    ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 5; }));

    std::vector<LONGLONG> starts;
    MessageRing::Held message(g_receiveList);
    while (message.TakeHead()) {
        starts.push_back(g_receiveList.DecodingBurstStart());
    }
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_EQ(starts[1], starts[0]);
    EXPECT_EQ(starts[2], starts[0]);
    EXPECT_EQ(starts[4], starts[3]);
    // At 9600 baud a line of ten characters takes some 10 ms: the first byte came that much before the read.
    constexpr LONGLONG kLine = 10 * 10'400;
    EXPECT_GE(starts[0], firstSent - 3 * kLine);
    EXPECT_LT(starts[0], secondSent);
    EXPECT_GE(starts[3], secondSent - 2 * kLine);
}

TEST_F(LinkThreads, FullListDropsFurtherMessages) {
    g_interfaceMode = kModeGenericNmea;
    ASSERT_TRUE(control->OpenGpsPort());
    Bytes lines;
    for (int i = 0; i < 15; ++i) {
        lines += "line" + std::to_string(i) + "\r\n";
    }
    wire->Send(lines, 7);
    ASSERT_TRUE(Eventually([&] { return wire->PendingChunks() == 0; }));
    // The list full, then a moment for the lines after it to be dropped.
    ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 10; }));
    Sleep(50);
    const std::vector<std::u16string> queued = DrainReceiveList();
    ASSERT_EQ(queued.size(), 10u);
    EXPECT_EQ(queued.front(), u"line0");
    EXPECT_EQ(queued.back(), u"line9");
    EXPECT_EQ(events.DataPosts(), 1);
}

TEST_F(LinkThreads, EachRisingEdgeOfTheSelectedLinePostsOneTick) {
    wire->SetLine(Line::Dcd, true);
    Open();
    PulseDsr();
    EXPECT_EQ(g_ppsTicks.Latest().gapNs, -1) << "no rise of the line before";
    CounterSpan second, third;
    PulseDsr(true, &second);
    PulseDsr(true, &third);
    EXPECT_EQ(events.Ticks(), 3);
    // Each tick tells how long after the line's rise before it came: the time between the two stamps, however
    // slowly this thread ran between them.
    EXPECT_GE(g_ppsTicks.Latest().gapNs, (third.before - second.after) * kNsPerCount);
    EXPECT_LE(g_ppsTicks.Latest().gapNs, (third.after - second.before) * kNsPerCount);
    Sleep(800);
    CounterSpan fourth;
    PulseDsr(true, &fourth);
    EXPECT_GE(g_ppsTicks.Latest().gapNs, 800'000'000);
    EXPECT_GE(g_ppsTicks.Latest().gapNs, (fourth.before - third.after) * kNsPerCount);
    EXPECT_LE(g_ppsTicks.Latest().gapNs, (fourth.after - third.before) * kNsPerCount);
    // Other lines post nothing, nor does a line that only falls.
    wire->SetLine(Line::Dcd, false);
    wire->SetLine(Line::Dcd, true);
    wire->SetLine(Line::Cts, true);
    wire->SetLine(Line::Dsr, false);
    // A pulse too short to be read high still counts once.
    PastBounces();
    wire->Pulse(Line::Dsr);
    ASSERT_TRUE(events.WaitFor([&] { return events.Ticks() == 5; }));
    Sleep(100);
    EXPECT_EQ(events.Ticks(), 5);
}

// Each line's rise is a tick only when that line carries the 1PPS; with none chosen no line does.
TEST_F(LinkThreads, OnlyTheChosenLinesRiseIsATick) {
    for (const int chosen : {kPpsNone, kPpsDcd, kPpsCts, kPpsDsr}) {
        SCOPED_TRACE(chosen);
        g_ppsInterface = chosen;
        Open();
        const int before = events.Ticks();
        for (const Line line : {Line::Dcd, Line::Cts, Line::Dsr}) {
            wire->SetLine(line, false);
            PastBounces();
            wire->SetLine(line, true);
        }
        const int expected = before + (chosen == kPpsNone ? 0 : 1);
        ASSERT_TRUE(events.WaitFor([&] { return events.Ticks() >= expected; }));
        g_ppsTicks.EndHold();
        Sleep(100);
        EXPECT_EQ(events.Ticks(), expected);
        control->StopLink();
        for (const Line line : {Line::Dcd, Line::Cts, Line::Dsr}) {
            wire->SetLine(line, false);
        }
    }
}

// A real port's device shows a line's new level before the port's watcher reports the change: an edge looked
// at in between, then again once reported, is one tick, stamped when the line rose.
TEST_F(LinkThreads, LevelAheadOfTheChangeReportStillPostsOneTickPerRise) {
    HANDLE port = OpenPortForLooks();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    {
        CPex32ReceiveThread receive(port, events);
        const auto look = [&] { Look(receive); };
        wire->SetLine(Line::Dsr, false);
        look();
        wire->HoldModemReports();
        CounterSpan rise;
        rise.before = Counter();
        wire->SetLine(Line::Dsr, true);
        rise.after = Counter();
        look();
        wire->ReleaseModemReports();
        look();
        look();
        EXPECT_EQ(events.Ticks(), 1);
        EXPECT_GE(g_ppsTicks.Latest().edgeCounter, rise.before);
        EXPECT_LE(g_ppsTicks.Latest().edgeCounter, rise.after);
    }
    CloseHandle(port);
}

// A pulse that bounces (down and up again a few ms after its rise) is one edge, stamped at its first rise and
// measured from the pulse before, whether the port saw the bounce before the look at the rise or after it.
TEST_F(LinkThreads, ABounceIsNoEdgeOfItsOwn) {
    HANDLE port = OpenPortForLooks();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    {
        CPex32ReceiveThread receive(port, events);
        const auto look = [&] { Look(receive); };
        // A pulse and its bounce, looked at between them or not; made again while the machine was too slow to
        // bounce within the window. Answers the ticks it posted.
        const auto pulse = [&](bool lookBetween, CounterSpan* span) {
            for (;;) {
                const int before = events.Ticks();
                wire->SetLine(Line::Dsr, false);
                PastBounces();
                span->before = Counter();
                wire->SetLine(Line::Dsr, true);
                span->after = Counter();
                if (lookBetween) {
                    look();
                }
                wire->SetLine(Line::Dsr, false);
                wire->SetLine(Line::Dsr, true);
                const LONGLONG bounced = Counter();
                lastRise = bounced;
                look();
                if (bounced - span->before < kModemBounceCounts) {
                    return events.Ticks() - before;
                }
            }
        };
        wire->SetLine(Line::Dsr, false);
        look();
        CounterSpan first, second;
        EXPECT_EQ(pulse(true, &first), 1) << "a bounce seen in a look of its own";
        EXPECT_EQ(pulse(false, &second), 1) << "a pulse seen with its bounce";
        EXPECT_GE(g_ppsTicks.Latest().edgeCounter, second.before);
        EXPECT_LE(g_ppsTicks.Latest().edgeCounter, second.after);
        EXPECT_GE(g_ppsTicks.Latest().gapNs, kModemBounceCounts * kNsPerCount) << "measured from a bounce";
        EXPECT_LE(g_ppsTicks.Latest().gapNs, (second.after - first.before) * kNsPerCount);
    }
    CloseHandle(port);
}

// A time message that came before an edge but was still in the port when the edge was looked at (the receive
// thread was held up, and the two reports came together) goes to the list ahead of the edge's tick: the tick
// is handled with the time it labels. The bytes after the edge stay in the port for their own report.
TEST_F(LinkThreads, BytesBeforeAnEdgeStillInThePortAreQueuedAheadOfItsTick) {
    g_interfaceMode = kModeGenericNmea;
    HANDLE port = OpenPortForLooks();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    {
        CPex32ReceiveThread receive(port, events); // never started: it looks when the test says
        const auto inQueue = [&] {
            DWORD errors = 0;
            COMSTAT stat{};
            ClearCommError(port, &errors, &stat);
            return stat.cbInQue;
        };
        wire->SetLine(Line::Dsr, false);
        receive.CaptureEdge(EV_DSR);
        const std::string before = "$GPZDA,before\r\n";
        wire->Send(before);
        ASSERT_TRUE(Eventually([&] { return inQueue() == before.size(); }));
        wire->SetLine(Line::Dsr, true);
        const std::string after = "$GPGGA,after\r\n";
        wire->Send(after);

        receive.CaptureEdge(EV_DSR | EV_RXCHAR);
        EXPECT_EQ(events.Ticks(), 1);
        ASSERT_EQ(g_receiveList.GetCount(), 1);
        EXPECT_LT(g_receiveList.HeadNumber(), g_ppsTicks.WaitingDataMark()) << "decoded before the tick";
        EXPECT_EQ(g_receiveList.RemoveHead(), CString(u"$GPZDA,before"));
        EXPECT_TRUE(Eventually([&] { return inQueue() == after.size(); })) << "the bytes after the edge stay";
    }
    g_ppsTicks.EndHold();
    CloseHandle(port);
}

// A rise stamped with bytes read after it came no later than its stamp, perhaps well before: the tick says
// so, and the next rise is not measured from it (it would look too soon after a stalled program's read).
TEST_F(LinkThreads, ARiseStampedByLaterBytesIsMarkedAndNotMeasuredFrom) {
    Open();
    PulseDsr(true, nullptr, true);
    EXPECT_TRUE(g_ppsTicks.Latest().stampShared);
    PulseDsr();
    EXPECT_FALSE(g_ppsTicks.Latest().stampShared);
    EXPECT_EQ(g_ppsTicks.Latest().gapNs, -1) << "measured from a rise stamped late";
    PulseDsr();
    EXPECT_GE(g_ppsTicks.Latest().gapNs, 0);
}

// Each tick tells how long the line was low before its rise, from the stamps of the fall and the rise: a
// pulse that rises on the second leaves it low most of a second, an inverted one only its width. Unknown
// when the fall's stamp is only an upper bound, or the fall came in one look with the rise.
TEST_F(LinkThreads, EachTickTellsHowLongTheLineWasLowBeforeItsRise) {
    wire->SetLine(Line::Dsr, true);
    Open();
    const auto riseAfterLow = [&](bool fallStampShared, CounterSpan* fall, CounterSpan* rise) {
        const int before = events.Ticks();
        fall->before = Counter();
        wire->SetLine(Line::Dsr, false, fallStampShared);
        fall->after = Counter();
        Sleep(100);
        PastBounces();
        rise->before = Counter();
        wire->SetLine(Line::Dsr, true);
        rise->after = Counter();
        ASSERT_TRUE(events.WaitFor([&] { return events.Ticks() > before; }));
        g_ppsTicks.EndHold();
    };
    CounterSpan fall, rise;
    riseAfterLow(false, &fall, &rise);
    EXPECT_GE(g_ppsTicks.Latest().lowNs, (rise.before - fall.after) * kNsPerCount);
    EXPECT_LE(g_ppsTicks.Latest().lowNs, (rise.after - fall.before) * kNsPerCount);

    riseAfterLow(true, &fall, &rise);
    EXPECT_EQ(g_ppsTicks.Latest().lowNs, -1) << "a fall stamped by later bytes";

    PastBounces();
    wire->Pulse(Line::Dsr); // from high, down and up again before the port looked
    ASSERT_TRUE(events.WaitFor([&] { return events.Ticks() == 3; }));
    EXPECT_EQ(g_ppsTicks.Latest().lowNs, -1) << "the fall in one look with the rise";
}

// An edge that finds the gate taken (the view still busy with the last tick) posts nothing: the posted tick
// keeps its own edge, stamp and number. The ticks are numbered as they are posted, so the next is the one
// after it.
TEST_F(LinkThreads, EdgeFindingTheGateTakenIsDropped) {
    UtcInstant now{1'700'000'000, 250'000'000};
    SetCurrentUtcSource([&] { return now; });
    HANDLE port = OpenPortForLooks();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    {
        CPex32ReceiveThread receive(port, events); // never started: it looks when the test says
        wire->SetLine(Line::Dsr, false);
        receive.CaptureEdge(EV_DSR);
        const auto rise = [&] {
            PastBounces();
            wire->SetLine(Line::Dsr, true);
            lastRise = Counter(); // a loaded machine may stamp the rise well after PastBounces returned
            receive.CaptureEdge(EV_DSR);
            wire->SetLine(Line::Dsr, false);
            receive.CaptureEdge(EV_DSR);
        };
        rise();
        ASSERT_EQ(events.Ticks(), 1);
        const PpsTick posted = g_ppsTicks.Latest();
        EXPECT_EQ(posted.utcMs, 1'700'000'000'250LL);
        EXPECT_GT(posted.edgeCounter, 0);
        EXPECT_LE(posted.edgeCounter, Counter());

        now = UtcInstant{1'700'000'001, 500'000'000};
        rise();
        EXPECT_EQ(events.Ticks(), 1);
        EXPECT_EQ(g_ppsTicks.Latest().sequence, posted.sequence);
        EXPECT_EQ(g_ppsTicks.Latest().utcMs, posted.utcMs);
        EXPECT_EQ(g_ppsTicks.Latest().edgeCounter, posted.edgeCounter);

        g_ppsTicks.EndHold(); // the view has handled the tick
        now = UtcInstant{1'700'000'002, 750'000'000};
        rise();
        EXPECT_EQ(events.Ticks(), 2);
        EXPECT_EQ(g_ppsTicks.Latest().sequence, posted.sequence + 1);
        EXPECT_EQ(g_ppsTicks.Latest().utcMs, 1'700'000'002'750LL);
    }
    g_ppsTicks.EndHold();
    CloseHandle(port);
}

TEST_F(LinkThreads, NoTicksWhileInitialising) {
    g_initializing = 1;
    Open();
    g_interfaceMode = kModeGenericNmea;
    for (int i = 0; i < 3; ++i) {
        wire->SetLine(Line::Dsr, false);
        wire->SetLine(Line::Dsr, true);
    }
    wire->Pulse(Line::Dsr);
    // Data still flows meanwhile; once it has, every edge before it has been seen.
    wire->Send("$GPZDA,1\r\n");
    ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 1; }));
    g_initializing = 0;
    wire->SetLine(Line::Dsr, false); // a fall (and the old pulse) after initialisation is no edge either
    Sleep(100);
    EXPECT_EQ(events.Ticks(), 0);
    wire->SetLine(Line::Dsr, true);
    ASSERT_TRUE(events.WaitFor([&] { return events.Ticks() == 1; }));
}

TEST_F(LinkThreads, CommandsGoOutInOrderWithTheirLineEnds) {
    ASSERT_TRUE(control->OpenGpsPort());
    Transmit(CString(u"@@Cj\u0029"));
    ASSERT_TRUE(wire->WaitReceived(7, 20'000));
    EXPECT_EQ(wire->TakeReceived(), Bytes("@@Cj\x29\r\n"));

    Bytes expected;
    for (int i = 0; i < 10; ++i) {
        g_transmitList.AddTail(CString(u"T" + std::u16string(1, char16_t(u'0' + i))));
        expected += "T" + std::to_string(i) + "\r\n";
    }
    g_transmitList.AddTail(CString(std::u16string(u"\u0010\u0003\uFF92")));
    expected += "\x10\x03\x92";
    ReleaseThreadGate(g_transmitGate, 1, nullptr);
    ASSERT_TRUE(wire->WaitReceived(expected.size(), 20'000));
    EXPECT_EQ(wire->TakeReceived(), expected);
}

TEST_F(LinkThreads, ShortWriteSendsTheTailLaterWithOneLineEnd) {
    ASSERT_TRUE(control->OpenGpsPort());
    wire->LimitWrites(3);
    const auto start = std::chrono::steady_clock::now();
    Transmit(CString(u"$PMOTG,GGA,0001*01"));
    ASSERT_TRUE(wire->WaitReceived(3, 20'000));
    // Held past the write's time-out (50 ms a byte, 1 s here), so that the write ends short.
    Sleep(1200);
    wire->UnlimitWrites();
    ASSERT_TRUE(wire->WaitReceived(20, 20'000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400))
        << "the tail waits half a second after the short write";
    Sleep(100);
    EXPECT_EQ(wire->TakeReceived(), "$PMOTG,GGA,0001*01\r\n");
}

TEST_F(LinkThreads, ReopenAndShutdownLeaveNoThreadRunning) {
    ASSERT_TRUE(control->OpenGpsPort());
    EXPECT_TRUE(control->ThreadsRunning());
    g_receiveList.AddTail(CString(u"stale"));
    g_transmitList.AddTail(CString(u"stale"));

    // The same port only reconfigures: threads and queues stay.
    EXPECT_TRUE(control->UsePort(GpsPortControl::DevicePathFor(u"COM7")));
    EXPECT_EQ(wire->OpenCount(), 1);
    EXPECT_EQ(g_receiveList.GetCount(), 1);

    // Another port: both lists emptied, new threads that do not stop at once.
    auto other = FakeSerialWire::Create("gps-other");
    setenv("DOLIVA_COM8", other->Device().c_str(), 1);
    ASSERT_TRUE(control->UsePort(GpsPortControl::DevicePathFor(u"COM8")));
    EXPECT_FALSE(wire->IsOpen());
    EXPECT_TRUE(other->IsOpen());
    EXPECT_EQ(g_receiveList.GetCount(), 0);
    EXPECT_EQ(g_transmitList.GetCount(), 0);
    Sleep(50);
    EXPECT_TRUE(control->ThreadsRunning());
    Transmit(CString(u"BIN"));
    ASSERT_TRUE(other->WaitReceived(5, 20'000));

    control->StopLink();
    EXPECT_FALSE(control->ThreadsRunning());
    EXPECT_FALSE(other->IsOpen());
    ASSERT_TRUE(control->OpenGpsPort());
    control.reset(); // the destructor stops the threads too
    EXPECT_FALSE(other->IsOpen());
}

TEST_F(LinkThreads, PortThatCannotBeOpenedStartsNothing) {
    wire->FailNextOpen(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(control->OpenGpsPort());
    EXPECT_FALSE(control->ThreadsRunning());
    EXPECT_EQ(g_hGpsPort, nullptr);
    // The text names the device the port led to, which the port's name alone does not tell.
    EXPECT_EQ(events.Errors(), (std::vector<std::u16string>{u"ERROR: while opening GPS port COM7 (" +
                                                            Utf8ToUtf16(wire->Device()) + u") - " +
                                                            SystemErrorText(ERROR_ACCESS_DENIED)}));
    // Confirming the same port again opens it now that it can be.
    EXPECT_TRUE(control->UsePort(GpsPortControl::DevicePathFor(u"COM7")));
    EXPECT_TRUE(wire->IsOpen());
}

TEST_F(LinkThreads, NoPortChosenIsNamedSo) {
    control->m_portDevicePath = GpsPortControl::DevicePathFor(u"");
    EXPECT_FALSE(control->OpenGpsPort());
    ASSERT_EQ(events.Errors().size(), 1u);
    EXPECT_EQ(events.Errors()[0].rfind(u"ERROR: while opening GPS port (none) - ", 0), 0u)
        << Utf16ToUtf8(events.Errors()[0]);
}

// A port that goes away under the receive thread is told once, with the error; stopping the link, or a
// link without a port, is no loss. A quiet open of a port still away shows nothing.
TEST_F(LinkThreads, APortThatGoesAwayIsToldOnceAndAStopIsNot) {
    Open();
    control->StopLink();
    EXPECT_TRUE(events.Losses().empty());

    Open();
    wire->HangUp();
    ASSERT_TRUE(events.WaitFor([&] { return !events.Losses().empty(); }));
    EXPECT_EQ(events.Losses(), (std::vector<DWORD>{ERROR_ACCESS_DENIED}));
    control->StopLink();
    Sleep(50);
    EXPECT_EQ(events.Losses().size(), 1u);

    wire->FailNextOpen(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(control->OpenGpsPort(TRUE));
    EXPECT_TRUE(events.Errors().empty());
    Open();
    EXPECT_EQ(wire->OpenCount(), 3);

    control->m_portDevicePath = GpsPortControl::DevicePathFor(u"TCP/IP");
    ASSERT_TRUE(control->OpenGpsPort());
    Sleep(50);
    control->StopLink();
    EXPECT_EQ(events.Losses().size(), 1u);
}

TEST_F(LinkThreads, NetworkPortNameOpensNothingYetStartsTheThreads) {
    control->m_portDevicePath = GpsPortControl::DevicePathFor(u"TCP/IP");
    ASSERT_TRUE(control->OpenGpsPort());
    EXPECT_EQ(g_hGpsPort, nullptr);
    Transmit(CString(u"T0"));
    ASSERT_TRUE(Eventually([] { return g_transmitList.IsEmpty(); })); // dropped, not kept
    control->StopLink();
    EXPECT_FALSE(control->ThreadsRunning());
}

TEST_F(LinkThreads, RateChangeAndConfiguration) {
    EXPECT_FALSE(control->SetCommBaudRate(nullptr, 4800));
    control->m_baudRate = CBR_19200;
    control->m_dataBits = 7;
    control->m_parityOn = TRUE;
    control->m_parity = MARKPARITY;
    control->m_handshake = 2;
    ASSERT_TRUE(control->OpenGpsPort());
    const DCB dcb = wire->ProgramDcb();
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.Parity, MARKPARITY);
    EXPECT_EQ(dcb.fParity, 1u); // parity is checked on input, not only sent
    EXPECT_EQ(dcb.fOutxCtsFlow, 1u);
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_TRUE(wire->Dtr());
    EXPECT_TRUE(control->SetCommBaudRate(g_hGpsPort, 4800));
    EXPECT_EQ(wire->ProgramSettings().baudRate, 4800u);
    EXPECT_EQ(wire->ProgramSettings().byteSize, 7);
}

// Each handshake sets its own pair of flow controls and leaves the others as a port without one has them;
// the read and write time-outs the threads rely on are set on every open.
TEST_F(LinkThreads, HandshakeStopBitsAndTimeOutsOfTheOpenPort) {
    struct Case {
        int handshake;
        DWORD outX, inX, ctsFlow, dsrFlow, rts, dtr;
    } cases[] = {
        {0, 0, 0, 0, 0, RTS_CONTROL_ENABLE, DTR_CONTROL_ENABLE},
        {1, 1, 1, 0, 0, RTS_CONTROL_ENABLE, DTR_CONTROL_ENABLE},
        {2, 0, 0, 1, 0, RTS_CONTROL_HANDSHAKE, DTR_CONTROL_ENABLE},
        {3, 0, 0, 0, 1, RTS_CONTROL_ENABLE, DTR_CONTROL_HANDSHAKE},
    };
    control->m_stopBits = TWOSTOPBITS;
    for (const Case& c : cases) {
        control->m_handshake = c.handshake;
        ASSERT_TRUE(control->OpenGpsPort());
        const DCB dcb = wire->ProgramDcb();
        EXPECT_EQ((std::array<DWORD, 6>{dcb.fOutX, dcb.fInX, dcb.fOutxCtsFlow, dcb.fOutxDsrFlow, dcb.fRtsControl,
                                        dcb.fDtrControl}),
                  (std::array<DWORD, 6>{c.outX, c.inX, c.ctsFlow, c.dsrFlow, c.rts, c.dtr}))
            << "handshake " << c.handshake;
        EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
        EXPECT_EQ(dcb.fParity, 0u);
        EXPECT_EQ((std::array<int, 3>{dcb.XonLim, dcb.XoffLim, dcb.EvtChar}), (std::array<int, 3>{512, 512, 0x0D}));
        COMMTIMEOUTS timeouts{};
        ASSERT_TRUE(GetCommTimeouts(g_hGpsPort, &timeouts));
        EXPECT_EQ((std::array<DWORD, 5>{timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                                        timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                                        timeouts.WriteTotalTimeoutConstant}),
                  (std::array<DWORD, 5>{MAXDWORD, 0, 50, 50, 0}));
        control->StopLink();
    }
}

// A real tty (a pseudo-terminal) through the same code: data flows both ways although the port has no
// modem lines, which the raw-data window is told once, and the port re-opens and closes cleanly.
TEST_F(LinkThreads, PseudoTerminalCarriesDataWithoutModemLines) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    setenv("DOLIVA_COM9", slave.c_str(), 1);
    control->m_portDevicePath = GpsPortControl::DevicePathFor(u"COM9");
    g_interfaceMode = kModeGenericNmea;
    g_ppsInterface = kPpsDcd;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(control->OpenGpsPort())
            << (events.Errors().empty() ? ""
                                        : std::string(events.Errors()[0].begin(), events.Errors()[0].end()));
        const Bytes sentence = "$GPZDA,1\r\n";
        ASSERT_EQ(write(master, sentence.data(), sentence.size()), static_cast<ssize_t>(sentence.size()));
        ASSERT_TRUE(Eventually([] { return g_receiveList.GetCount() == 1; }));
        EXPECT_EQ(g_receiveList.RemoveHead(), CString(u"$GPZDA,1"));
        ReleaseThreadGate(g_receiveGate, 1, nullptr);

        Transmit(CString(u"T0"));
        Bytes heard;
        ASSERT_TRUE(Eventually([&] {
            pollfd fd{master, POLLIN, 0};
            char buffer[64];
            if (poll(&fd, 1, 0) == 1) {
                const ssize_t n = read(master, buffer, sizeof buffer);
                heard.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            }
            return heard.size() >= 4;
        }));
        EXPECT_EQ(heard, "T0\r\n");
    }
    EXPECT_EQ(events.RawLines(),
              (std::vector<std::u16string>(2, u"WARNING: GPS port COM9 (" + Utf8ToUtf16(slave) +
                                                  u") reports no modem lines - no 1PPS")));
    control->StopLink();
    EXPECT_FALSE(control->ThreadsRunning());
    close(master);
}

// An open off the GUI thread that waits (a network port's server that accepts the connection and does not
// answer holds one for 3 s) is given up when the control lets it go: by its stop, the open of another port,
// or its end. The server's answer, made once the open was let go, finds the connection given up: the open
// sent nothing after its greeting (an open that went on would answer it and set the port up), closed it, and
// told nothing: no end of an open, no error.
TEST_F(LinkThreads, AnOpenThatWaitsIsGivenUpWhenLetGo) {
    enum class LetGo { kStop, kOtherPort, kEnd };
    const struct {
        const char* what;
        LetGo how;
    } ways[] = {
        {"the link stopped", LetGo::kStop},
        {"another port opened", LetGo::kOtherPort},
        {"the control's end", LetGo::kEnd},
    };
    const std::vector<std::uint8_t> greeting = doliva::serial::rfc2217::Client().Greeting();
    const std::vector<std::uint8_t> comPortAgreed = {255, 253, 44}; // IAC DO COM-PORT-OPTION
    const std::chrono::seconds patience(20);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        testsupport::SilentListener listener(testsupport::SilentListener::Kind::kAcceptsAndSaysNothing);
        ASSERT_TRUE(listener.Ready());
        testsupport::ScopedEnv env("DOLIVA_COM12", listener.Address());
        if (!control) {
            control = std::make_unique<GpsPortControl>(events);
        }
        control->m_portDevicePath = GpsPortControl::DevicePathFor(u"COM12");
        const int endsBefore = events.ReopenEnds();
        control->BeginReopen();
        ASSERT_TRUE(listener.WaitReceived(patience, greeting.size()));

        switch (way.how) {
        case LetGo::kStop:
            control->StopLink();
            break;
        case LetGo::kOtherPort:
            ASSERT_TRUE(control->BeginUsePort(GpsPortControl::DevicePathFor(u"COM7")));
            ASSERT_TRUE(events.WaitFor([&] { return events.ReopenEnds() > endsBefore; }));
            EXPECT_EQ(control->TakeReopen(), 1);
            EXPECT_TRUE(wire->IsOpen());
            break;
        case LetGo::kEnd:
            control.reset();
            break;
        }
        listener.Answer(comPortAgreed);
        control.reset(); // waits for every open it let go
        EXPECT_TRUE(listener.WaitClosed(patience)) << "the connection was left open";
        EXPECT_EQ(listener.Received(), greeting) << "the open went on after it was let go";
        EXPECT_EQ(events.ReopenEnds(), endsBefore + (way.how == LetGo::kOtherPort ? 1 : 0));
        EXPECT_TRUE(events.Errors().empty());
        EXPECT_EQ(g_hGpsPort, nullptr);
        EXPECT_FALSE(wire->IsOpen());
    }
}

} // namespace
