#include "receiver/CPex32ReceiveThread.h"

#include "platform/base/TimeConversions.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/PerformanceCounter.h"
#include "platform/serial/Serial.h"
#include "receiver/MessageRing.h"
#include "receiver/PpsLines.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

#include <algorithm>
#include <utility>

namespace {

// A message whose last byte came this close before an edge was still coming in when it rose (a character
// takes 8 ms at 1200 baud; a line between messages, or a message cut short, lies idle far longer).
constexpr std::int64_t kInMessageQuietNs = 20'000'000;
constexpr DWORD kReceiveMask = EV_RXCHAR | kPpsModemEvents | EV_ERR; // 0xB9
// A receiver sends a second's data within the second: bytes read longer than this after the burst they came
// in began tell no second's start (a line that never falls quiet, sending more than it carries).
constexpr std::int64_t kLongestBurstNs = 1'000'000'000;

// Per 1PPS line (DCD, CTS, DSR): set when the line was seen low. Kept across port re-opens.
bool g_ppsArmed[3] = {};

struct PpsLineInfo {
    DWORD event;
    DWORD onBit;
};
constexpr PpsLineInfo kPpsLines[3] = {{EV_RLSD, MS_RLSD_ON}, {EV_CTS, MS_CTS_ON}, {EV_DSR, MS_DSR_ON}};

std::int64_t Milliseconds(const UtcInstant& t) {
    return t.seconds * 1000 + t.nanoseconds / 1'000'000;
}

const ModemLineStamp& StampOf(const ModemEdgeStamp& stamp, int line) {
    return line == 0 ? stamp.dcd : line == 1 ? stamp.cts : stamp.dsr;
}

// The start of the burst that the input byte numbered `byte` (counted since the open) came in: the newest
// the port kept that began at or before it; 0 when it began before those, or too long before `readNs`.
LONGLONG BurstStartOf(const ModemEdgeStamp& stamp, ULONGLONG byte, std::int64_t readNs) {
    for (const InputBurst& burst : stamp.bursts) {
        if (burst.counter != 0 && burst.bytesBefore <= byte) {
            return readNs - PerformanceCounterToNs(burst.counter) <= kLongestBurstNs ? burst.counter : 0;
        }
    }
    return 0;
}

// Waits out a request still pending on the port, so that its OVERLAPPED can go.
void AbandonRequest(HANDLE port, OVERLAPPED& overlapped) {
    if (!HasOverlappedIoCompleted(&overlapped)) {
        CancelIoEx(port, &overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(port, &overlapped, &ignored, TRUE);
    }
}

// Errors of a wait that say nothing about the device: no port at all, or a mask cleared to stop the thread.
bool IsDeviceLoss(DWORD error) {
    return error != ERROR_INVALID_HANDLE && error != ERROR_INVALID_PARAMETER &&
           error != ERROR_OPERATION_ABORTED;
}

} // namespace

CPex32ReceiveThread::~CPex32ReceiveThread() {
    WaitUntilEnded();
    if (m_readEvent) {
        CloseHandle(m_readEvent);
    }
}

void CPex32ReceiveThread::Queue(CString& message, LONGLONG burstStart) {
    if (!g_receiveList.Append(message, static_cast<std::size_t>(kReceiveListCap), burstStart)) {
        return;
    }
    if (WaitThreadGate(g_receiveGate, 0) == 0) {
        m_events.PostGpsDataQueued();
    }
}

void CPex32ReceiveThread::FrameAndQueue(const BYTE* data, DWORD size, FramerKind kind, bool firmwareUpload,
                                        LONGLONG burstStart) {
    if (kind != m_lastFramer) {
        // A line begun under another mode is not continued when that mode comes back.
        (kind == FramerKind::Nmea       ? m_nmea.Reset()
         : kind == FramerKind::Motorola ? m_motorola.Reset()
                                        : m_ubx.Reset());
        m_lastFramer = kind;
    }
    m_messages.clear();
    switch (kind) {
    case FramerKind::Nmea:
        m_nmea.Feed(data, size, m_messages);
        break;
    case FramerKind::Motorola:
        m_motorola.Feed(data, size, m_messages, firmwareUpload);
        break;
    case FramerKind::Ubx:
        m_ubx.Feed(data, size, m_messages);
        break;
    }
    for (CString& message : m_messages) {
        Queue(message, burstStart);
    }
}

void CPex32ReceiveThread::QueueRead(DWORD size) {
    const FramerKind framer = g_interfaceMode.Protocol().framer;
    const bool upload = g_firmwareUploadActive.load() != 0;
    ModemEdgeStamp stamp;
    if (size == 0 || !GetCommEventStamp(m_port, &stamp) || stamp.bytesTaken < size) {
        FrameAndQueue(m_readBuffer, size, framer, upload);
        return;
    }
    const std::int64_t readNs = PerformanceCounterNowNs();
    // The read took the last bytes the port counted as taken. A burst that began within them cuts them:
    // the messages ended before it belong to the burst before.
    const ULONGLONG first = stamp.bytesTaken - size;
    DWORD done = 0;
    for (int i = kInputBurstsKept - 1; i >= 0; --i) {
        const InputBurst& burst = stamp.bursts[i];
        if (burst.counter == 0 || burst.bytesBefore <= first + done || burst.bytesBefore >= first + size) {
            continue;
        }
        const auto cut = static_cast<DWORD>(burst.bytesBefore - first);
        FrameAndQueue(m_readBuffer + done, cut - done, framer, upload,
                      BurstStartOf(stamp, first + done, readNs));
        done = cut;
    }
    FrameAndQueue(m_readBuffer + done, size - done, framer, upload,
                  BurstStartOf(stamp, first + done, readNs));
}

bool CPex32ReceiveThread::NoteRises(int line, ModemEdgeStamp* stamp, bool* read, DWORD* newPulses) {
    const bool stamped = GetCommEventStamp(m_port, stamp) != FALSE;
    if (read) {
        *read = stamped;
    }
    if (newPulses) {
        *newPulses = 0;
    }
    if (!stamped) {
        *stamp = ModemEdgeStamp{};
        return false;
    }
    const ModemLineStamp& lineStamp = StampOf(*stamp, line);
    const bool advanced = m_haveRises[line] && lineStamp.rises != m_lastRises[line];
    if (advanced && newPulses) {
        *newPulses = lineStamp.pulseRises - m_lastPulseRises[line];
    }
    m_lastRises[line] = lineStamp.rises;
    m_lastPulseRises[line] = lineStamp.pulseRises;
    m_haveRises[line] = true;
    return advanced;
}

void CPex32ReceiveThread::NoteEarlierRise(int line) {
    ModemEdgeStamp stamp;
    NoteRises(line, &stamp);
    if (StampOf(stamp, line).lastRiseCounter != 0) {
        m_lastRiseCounter[line] = StampOf(stamp, line).lastRiseCounter;
        m_lastRiseShared[line] = StampOf(stamp, line).lastRiseStampShared != FALSE;
    }
}

bool CPex32ReceiveThread::FramerInMessage() const {
    switch (m_lastFramer) {
    case FramerKind::Nmea:
        return m_nmea.InMessage();
    case FramerKind::Motorola:
        return m_motorola.InMessage();
    case FramerKind::Ubx:
        return m_ubx.InMessage();
    }
    return false;
}

int CPex32ReceiveThread::LineLoad(LONGLONG edgeCounter, ULONGLONG bytesBefore) {
    const LONGLONG lastCounter = std::exchange(m_lastEdgeCounter, edgeCounter);
    const ULONGLONG lastBytes = std::exchange(m_lastEdgeBytes, bytesBefore);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (lastCounter == 0 || bytesBefore < lastBytes || !GetCommState(m_port, &dcb) || dcb.BaudRate == 0) {
        return -1;
    }
    const std::int64_t spanNs = PerformanceCounterToNs(edgeCounter - lastCounter);
    if (spanNs < 500'000'000 || spanNs > 5'000'000'000) {
        return -1; // too short to tell, or edges lost between
    }
    // A character on the wire: a start bit, its data bits, a parity bit if any, and one or two stop bits.
    const int bits =
        1 + dcb.ByteSize + (dcb.Parity != NOPARITY ? 1 : 0) + (dcb.StopBits == ONESTOPBIT ? 1 : 2);
    const double carried = static_cast<double>(dcb.BaudRate) / bits * static_cast<double>(spanNs) / 1e9;
    return static_cast<int>(static_cast<double>(bytesBefore - lastBytes) * 1000.0 / carried);
}

void CPex32ReceiveThread::CaptureEdge(DWORD events) {
    const int selected = g_ppsInterface.load();
    if (selected < kPpsDcd || selected > kPpsDsr) {
        return;
    }
    const int line = selected - 1;
    DWORD status = 0;
    if (!GetCommModemStatus(m_port, &status)) {
        return;
    }
    if (!(events & kPpsLines[line].event)) {
        return;
    }
    // The port stamps each change when it sees it and counts the rises, also those of a pulse that had
    // fallen again before its level could be read.
    ModemEdgeStamp stamp;
    const bool hadRises = m_haveRises[line];
    bool stamped = false;
    DWORD newPulses = 0;
    const bool newRise = NoteRises(line, &stamp, &stamped, &newPulses);
    const ModemLineStamp& lineStamp = StampOf(stamp, line);
    // The edge is the rise that began the pulse, however many bounces the port saw after it before this look.
    const ModemPulseRise& pulse = lineStamp.pulseRise;
    // The level that goes with the count of rises, from the same reading: the device's own level may run
    // ahead of the port's change reports (or behind them), and a rise taken in on one look and its level
    // on another would post two ticks for one edge.
    const bool high = stamped ? lineStamp.level != FALSE : (status & kPpsLines[line].onBit) != 0;

    // Armed when seen low, accepted when seen high; a rise the port counted since the last look is an edge
    // even when the low level was never seen apart from it (changes reported together), or when the line
    // is already low again (a whole pulse came and went).
    bool accepted = false;
    if (!high) {
        accepted = newRise;
        g_ppsArmed[line] = true;
    } else {
        accepted = g_ppsArmed[line] || newRise;
        g_ppsArmed[line] = false;
    }
    if (!accepted || (newRise && newPulses == 0)) {
        return; // nothing, or only bounces of an edge already taken
    }
    PpsTick tick;
    tick.utcMs = Milliseconds(newRise ? pulse.at : CurrentUtc());
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const LONGLONG edgeCounter = newRise ? pulse.counter : now.QuadPart;
    // Stamped when seen, or with the bytes read after it: the edge came no later, perhaps well before.
    const bool stampShared = !newRise || pulse.stampShared;
    tick.edgeCounter = edgeCounter;
    tick.stampShared = stampShared;
    if (hadRises && newPulses > 1) {
        tick.gapNs = 0; // another pulse came between the last look and this one
    } else if (m_lastRiseCounter[line] > 0 && !m_lastRiseShared[line]) {
        // From a rise stamped late the gap would look shorter than it was.
        tick.gapNs = PerformanceCounterToNs(edgeCounter - m_lastRiseCounter[line]);
    }
    m_lastRiseCounter[line] = edgeCounter;
    m_lastRiseShared[line] = stampShared;
    if (newRise && !stampShared && !pulse.fallStampShared && pulse.fallCounter > 0 &&
        pulse.fallCounter < edgeCounter) {
        tick.lowNs = PerformanceCounterToNs(edgeCounter - pulse.fallCounter);
    }
    if (newRise) {
        QueueBytesBeforeEdge(pulse.bytesBefore, stamp.bytesTaken);
        tick.inMessage = FramerInMessage() && pulse.lastDataCounter > 0 &&
                         PerformanceCounterToNs(edgeCounter - pulse.lastDataCounter) < kInMessageQuietNs;
        tick.lineLoad = LineLoad(edgeCounter, pulse.bytesBefore);
    }
    // The tick's own edge: one dropped while the view is busy must not move it.
    tick.dataMark = g_receiveList.AppendedCount();
    if (g_ppsTicks.Post(tick)) {
        m_events.PostPpsTick();
    }
}

bool CPex32ReceiveThread::ReadPort(DWORD size, DWORD* read) {
    if (!m_readEvent) {
        m_readEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_readEvent;
    *read = 0;
    return ReadFile(m_port, m_readBuffer, size, read, &overlapped) ||
           (GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(m_port, &overlapped, read, TRUE));
}

void CPex32ReceiveThread::QueueBytesBeforeEdge(ULONGLONG bytesBefore, ULONGLONG bytesTaken) {
    ULONGLONG left = bytesBefore > bytesTaken ? bytesBefore - bytesTaken : 0;
    while (left > 0) {
        const auto want = static_cast<DWORD>(std::min<ULONGLONG>(left, sizeof m_readBuffer));
        DWORD read = 0;
        if (!ReadPort(want, &read) || read == 0) {
            return;
        }
        QueueRead(read);
        if (read < want) {
            // The port held fewer than counted: waiting for more would take bytes from after the edge and
            // hold up its tick.
            return;
        }
        left -= read;
    }
}

void CPex32ReceiveThread::HandleEvents(DWORD events) {
    if (events & kPpsModemEvents) {
        if (g_initializing.load() == 0) {
            // The bytes before the edge go ahead of its tick; those after it stay in the port until the
            // next EV_RXCHAR.
            CaptureEdge(events);
            return;
        }
        // Edges while initialising are ignored, and must not count as new once it ends; the first one
        // after it is measured from the last of them.
        const int selected = g_ppsInterface.load();
        if (selected >= kPpsDcd && selected <= kPpsDsr) {
            NoteEarlierRise(selected - 1);
        }
    }
    if (events & EV_RXCHAR) {
        DWORD read = 0;
        if (!ReadPort(sizeof m_readBuffer, &read)) {
            return;
        }
        QueueRead(read);
    }
    DWORD errors = 0;
    ClearCommError(m_port, &errors, nullptr);
}

void CPex32ReceiveThread::ReportLoss(DWORD error) {
    if (m_port == nullptr || !IsDeviceLoss(error)) {
        return;
    }
    if (WaitThreadGate(g_stopGate, 0) == 0) {
        // Being stopped: whatever failed, nobody waits for this port any more.
        ReleaseThreadGate(g_stopGate, 1, nullptr);
        return;
    }
    m_events.PostLinkLost(error);
}

DWORD CPex32ReceiveThread::Run() {
    HANDLE waitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The edges counted so far are old; those from here on are new even if they come before the mask.
    for (int line = 0; line < 3; ++line) {
        NoteEarlierRise(line);
    }
    SetCommMask(m_port, kReceiveMask);
    DWORD status = 0;
    GetCommModemStatus(m_port, &status);
    DWORD errors = 0;
    COMSTAT comStat{};
    ClearCommError(m_port, &errors, &comStat);
    // Bytes that came before the event mask was set raise no event of their own.
    if (comStat.cbInQue > 0) {
        HandleEvents(EV_RXCHAR);
    }

    OVERLAPPED waitOverlapped{};
    waitOverlapped.hEvent = waitEvent;
    bool pending = false;
    DWORD events = 0;
    for (;;) {
        if (!pending) {
            if (WaitCommEvent(m_port, &events, &waitOverlapped)) {
                HandleEvents(events);
                continue;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) {
                ReportLoss(error);
                break;
            }
            pending = true;
        }
        if (WaitThreadGate(g_stopGate, 0) == 0) {
            // Left released for the other worker thread and the next port open.
            ReleaseThreadGate(g_stopGate, 1, nullptr);
            break;
        }
        const HANDLE handles[] = {ThreadGateEvent(g_stopGate), waitEvent};
        const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            ReleaseThreadGate(g_stopGate, 1, nullptr);
            break;
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            pending = false;
            DWORD ignored = 0;
            if (GetOverlappedResult(m_port, &waitOverlapped, &ignored, FALSE)) {
                HandleEvents(events);
            }
        }
    }
    if (pending) {
        AbandonRequest(m_port, waitOverlapped);
    }
    CloseHandle(waitEvent);
    return 0;
}
