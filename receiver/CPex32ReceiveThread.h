// The only reader of the port: waits for comm events, turns a rising edge on the 1PPS line into a tick for
// the view, and cuts the bytes read into messages with the framer of the current interface mode.
#pragma once

#include "platform/base/Win32Types.h"
#include "receiver/LinkThread.h"
#include "receiver/MessageBatch.h"
#include "receiver/MotorolaFramer.h"
#include "receiver/NmeaLineFramer.h"
#include "receiver/ReceiverProtocol.h"
#include "receiver/UbxFramer.h"

class ReceiverEvents;

// The receive gate is tried after each message queued; at most this many wait in g_receiveList.
constexpr INT_PTR kReceiveListCap = 10;

class CPex32ReceiveThread : public LinkThread {
public:
    CPex32ReceiveThread(HANDLE port, ReceiverEvents& events) : m_port(port), m_events(events) {}
    ~CPex32ReceiveThread() override;

    // The bytes of one read: framed by the mode's framer, the messages queued, each with `burstStart`
    // (MessageRing::Append).
    void FrameAndQueue(const BYTE* data, DWORD size, FramerKind kind, bool firmwareUpload,
                       LONGLONG burstStart = 0);
    // Edge capture for the events of one comm event report.
    void CaptureEdge(DWORD events);

protected:
    DWORD Run() override;
    LPCWSTR Name() const override { return u"gps receive"; }
    // The best scheduling the process may give (real time when it may): its delays under load are the
    // ticks' and the received times' delays.
    int Priority() const override { return THREAD_PRIORITY_TIME_CRITICAL; }

private:
    void HandleEvents(DWORD events);
    // Reads up to `size` bytes into m_readBuffer (`read`: how many came); false when the read failed.
    bool ReadPort(DWORD size, DWORD* read);
    // Reads and queues what the port received before an edge and still holds (from a report not yet taken,
    // or read together with the edge): the time message that labels the edge goes ahead of its tick.
    void QueueBytesBeforeEdge(ULONGLONG bytesBefore, ULONGLONG bytesTaken);
    // The `size` bytes just read into m_readBuffer, framed and queued: each part with the start of the burst
    // of input it came in, as the port stamped it.
    void QueueRead(DWORD size);
    // Hands the message to g_receiveList (its buffer is swapped for a spent one).
    void Queue(CString& message, LONGLONG burstStart);
    // Tells the view that the port went away, unless the wait failed for want of a port or for a stop.
    void ReportLoss(DWORD error);
    // Reads the port's edge stamps; TRUE when the line rose since the last look. `read`: whether the port
    // gave its stamps; `newPulses`: how many of those rises began a pulse (the others are bounces).
    bool NoteRises(int line, struct ModemEdgeStamp* stamp, bool* read = nullptr, DWORD* newPulses = nullptr);
    // Takes the rises so far as seen, the last of them as the rise before the next edge.
    void NoteEarlierRise(int line);
    // Whether the current framer holds a message begun and not ended.
    bool FramerInMessage() const;
    // The share of the line's capacity (per mille) the bytes received between the edge before and this
    // one took; -1 when unknown.
    int LineLoad(LONGLONG edgeCounter, ULONGLONG bytesBefore);

    HANDLE m_port;
    ReceiverEvents& m_events;
    HANDLE m_readEvent = nullptr; // the reads' completion event, made at the first read
    BYTE m_readBuffer[2048];
    NmeaLineFramer m_nmea;
    MotorolaFramer m_motorola;
    UbxFramer m_ubx;
    FramerKind m_lastFramer = FramerKind::Nmea;
    DWORD m_lastRises[3] = {};
    DWORD m_lastPulseRises[3] = {};
    bool m_haveRises[3] = {};
    // Per line, the performance counter at the last rise seen (0 before any), and whether that stamp was only
    // an upper bound (read with later bytes): the time from it to the next rise then tells nothing.
    LONGLONG m_lastRiseCounter[3] = {};
    bool m_lastRiseShared[3] = {};
    // The last edge taken for a tick and the port's count of bytes received before it (0: none yet).
    LONGLONG m_lastEdgeCounter = 0;
    ULONGLONG m_lastEdgeBytes = 0;
    MessageBatch m_messages;
};
