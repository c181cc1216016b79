#include "receiver/GpsDataDispatch.h"

#include "receiver/CallDepth.h"
#include "receiver/GpsCommandSender.h"
#include "receiver/GpsWeekToDate.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceivedDrain.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

#include <string_view>

namespace {

bool IsSentence(const CString& message) {
    return !message.IsEmpty() && message[0] == u'$';
}

// The echo line is built only when someone reads it: most of the time nobody does.
void Echo(GpsSendHost& host, std::u16string_view mark, const CString& text, CString& line) {
    if (host.WantsRawDataLines()) {
        line.Assign(mark);
        line.Append(text.str());
        host.AddRawDataLine(line);
    }
}

void DispatchOne(GpsSendHost& host, int mode, const CString& message) {
    // The decoded text and the echo line keep their buffers from message to message. A dispatch made while
    // another runs (a decoder's command decodes what is queued, an echo lets the GUI thread catch up) uses
    // buffers of its own.
    thread_local int depth = 0;
    thread_local CString outerText, outerLine;
    CString nestedText, nestedLine;
    const CallDepth call(depth);
    CString& text = call.Outermost() ? outerText : nestedText;
    CString& line = call.Outermost() ? outerLine : nestedLine;

    switch (mode) {
    case kModeMotorolaLoran:
        Echo(host, IsLoranLine(message) ? u"-> " : u"?  ", message, line);
        return;
    case kModeMotorolaBinary:
    case kModeMotorolaRxOnly: {
        host.DecodeOncoreMessageInto(message, text);
        if (!text.IsEmpty()) {
            Echo(host, u"-> ", text, line);
        }
        return;
    }
    case kModeUbloxUbx:
    case kModeUbloxNmea: {
        if (IsSentence(message) && host.DecodeNmeaSentence(message)) {
            Echo(host, u"-> ", message, line);
            return;
        }
        host.DecodeUbxMessageInto(message, text);
        Echo(host, text.IsEmpty() ? u"?  " : u"-> ", text, line);
        return;
    }
    default: // the NMEA modes
        Echo(host, IsSentence(message) && host.DecodeNmeaSentence(message) ? u"-> " : u"?  ", message, line);
        return;
    }
}

enum class DataDrain { None, Skip, Decode };

// Whether the list goes to the decoders now: not while closing, initialising or searching (None: the gate
// stays taken), nor while an upload reads it (Skip).
DataDrain DrainOf(GpsSendHost& host, int mode, BOOL closing) {
    if (closing || g_initializing.load() != 0) {
        return DataDrain::None;
    }
    switch (mode) {
    case kModeMotorolaLoran:
    case kModeMotorolaNmea:
    case 4:
    case kModeGenericNmea:
        return DataDrain::Decode;
    case kModeMotorolaBinary:
    case kModeMotorolaRxOnly:
        // The boot loader's replies belong to the firmware upload.
        return g_firmwareUploadActive.load() == 0 ? DataDrain::Decode : DataDrain::Skip;
    case kModeUbloxUbx:
    case kModeUbloxNmea:
        return host.UbxUploadRunning() ? DataDrain::Skip : DataDrain::Decode;
    default: // Search
        return DataDrain::None;
    }
}

// Decodes what came before a waiting tick's edge; TRUE when it stopped there.
bool DecodeUpToTick(GpsSendHost& host, int mode) {
    return DrainReceived(DrainLimit::BeforeWaitingEdge,
                         [&](const CString& message) {
                             DispatchOne(host, mode, message);
                             return false;
                         })
        .stoppedAtEdge;
}

} // namespace

LRESULT OnGpsData(GpsSendHost& host, ReceiverEvents& events, BOOL closing) {
    const int mode = g_interfaceMode.load();
    switch (DrainOf(host, mode, closing)) {
    case DataDrain::None:
        return 0;
    case DataDrain::Skip:
        ReleaseThreadGate(g_receiveGate, 1, nullptr);
        return 0;
    case DataDrain::Decode:
        break;
    }
    if (DecodeUpToTick(host, mode)) {
        // The rest waits for the tick, which posts for it (EndTickHold).
        ReleaseThreadGate(g_receiveGate, 1, nullptr);
    } else {
        ReopenReceiveGate(events);
    }
    return 0;
}

void DispatchDataBeforeTick(GpsSendHost& host, BOOL closing) {
    const int mode = g_interfaceMode.load();
    if (DrainOf(host, mode, closing) == DataDrain::Decode) {
        DecodeUpToTick(host, mode);
    }
}

void EndTickHold(ReceiverEvents& events) {
    g_ppsTicks.EndHold();
    if (!g_receiveList.IsEmpty() && WaitThreadGate(g_receiveGate, 0) == 0) {
        events.PostGpsDataQueued();
    }
}

void ReopenReceiveGate(ReceiverEvents& events) {
    ReleaseThreadGate(g_receiveGate, 1, nullptr);
    if (!g_receiveList.IsEmpty() && WaitThreadGate(g_receiveGate, 0) == 0) {
        events.PostGpsDataQueued();
    }
}
