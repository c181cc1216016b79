// The two ways the GUI thread sends a command to the receiver: frame it by its prefix, queue it for the
// transmit thread, echo it, and then deal with what the receive list holds, or wait for the answer.
//
// The view provides the decoders, the windows and the receiver identity through GpsSendHost. Waits run on
// the monotonic clock and last exactly their N seconds.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"

class GpsSendHost {
public:
    virtual ~GpsSendHost() = default;

    virtual CString DecodeOncoreMessage(const CString& message) = 0;
    virtual BOOL DecodeNmeaSentence(const CString& sentence) = 0;
    virtual CString DecodeUbxMessage(const CString& frame) = 0;
    // The same into the caller's text, whose buffer can serve message after message (the received-data
    // dispatch decodes through these); by default through the calls above.
    virtual void DecodeOncoreMessageInto(const CString& message, CString& text) {
        text = DecodeOncoreMessage(message);
    }
    virtual void DecodeUbxMessageInto(const CString& frame, CString& text) { text = DecodeUbxMessage(frame); }
    virtual void AddRawDataLine(const CString& line) = 0;
    // Whether a raw-data line reaches anyone now (the raw-data window, the raw data log, an upload's
    // dialog): the received-data dispatch builds its echoes only then.
    virtual BOOL WantsRawDataLines() { return TRUE; }
    // The receiver-ID window's AddText; ignored while that window does not exist.
    virtual void AddIdText(const CString& text) = 0;
    virtual void UpdateViewWindow() = 0;
    // Handles the GUI thread's pending messages; a quit request is posted again and ends the round.
    virtual void PumpPendingMessages() = 0;
    virtual BOOL UbxUploadRunning() = 0;
    // A port takes what is sent (it goes out, or waits in the list for the open port): without one nothing
    // is queued or echoed as sent.
    virtual BOOL PortTakesCommands() { return TRUE; }
    // The receiver identity's channel counts (both) and flags.
    virtual void SetChannelCounts(int channels) = 0;
    virtual void SetHasDgps(BOOL hasDgps) = 0;
    virtual void SetHasTraim(BOOL hasTraim) = 0;

    virtual ULONGLONG MonotonicMs();
    virtual void SleepMs(DWORD milliseconds);
    // TRUE once the program is closing: waits for answers end at once, unanswered.
    virtual BOOL StopWaiting() { return FALSE; }
};

// The clock the waits for a receiver's answers count on. A test stops it (a function that answers one time)
// so that only the program's close ends a wait; nullptr puts the monotonic clock back.
using GpsWaitClock = ULONGLONG (*)();
void SetGpsWaitClock(GpsWaitClock clock);

// Hands a framed command to the transmit thread. The list is bounded: when it is full (the receiver takes
// nothing) the oldest commands give way, and the first drop of each such run adds one raw-data line. FALSE,
// nothing queued, when no port takes commands.
bool QueueForTransmit(GpsSendHost& host, const CString& framed);
// Frames, queues and echoes the command, then decodes (or drops) what the receive list holds.
void SendGpsCommand(GpsSendHost& host, CString command);
// As SendGpsCommand, then waits for the answer the command calls for. FALSE on time-out, and at once,
// without sending, for a command it does not handle (">" sentences, "$" sentences other than "$PMOTG",
// "$PGRM" and "$GPALM", 0x55 0x55 commands) or when no port takes commands.
BOOL SendGpsCommandAndWait(GpsSendHost& host, CString command);
