#include "receiver/GpsDataDispatch.h"

#include "receiver/CallDepth.h"
#include "receiver/GpsCommandSender.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceivedDrain.h"
#include "receiver/ReceiverEvents.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

namespace {

void DispatchOne(GpsSendHost& host, const ReceiverProtocol& protocol, const CString& message) {
    // The decoded text and the echo line keep their buffers from message to message. A dispatch made while
    // another runs (a decoder's command decodes what is queued, an echo lets the GUI thread catch up) uses
    // buffers of its own.
    thread_local int depth = 0;
    thread_local CString outerText, outerLine;
    CString nestedText, nestedLine;
    const CallDepth call(depth);
    CString& text = call.Outermost() ? outerText : nestedText;
    CString& line = call.Outermost() ? outerLine : nestedLine;
    protocol.decode(host, message, text, line);
}

enum class DataDrain { None, Skip, Decode };

// Whether the list goes to the decoders now: not while closing, initialising or in a mode that decodes
// nothing (None: the gate stays taken), nor while an upload reads it (Skip).
DataDrain DrainOf(GpsSendHost& host, const ReceiverProtocol& protocol, BOOL closing) {
    if (closing || g_initializing.load() != 0 || protocol.decode == nullptr) {
        return DataDrain::None;
    }
    switch (protocol.upload) {
    case ReceivedDataUpload::None:
        return DataDrain::Decode;
    case ReceivedDataUpload::OncoreFirmware:
        // The boot loader's replies belong to the firmware upload.
        return g_firmwareUploadActive.load() == 0 ? DataDrain::Decode : DataDrain::Skip;
    case ReceivedDataUpload::UbxEngine:
        return host.UbxUploadRunning() ? DataDrain::Skip : DataDrain::Decode;
    }
    return DataDrain::None;
}

// Decodes what came before a waiting tick's edge; TRUE when it stopped there.
bool DecodeUpToTick(GpsSendHost& host, const ReceiverProtocol& protocol) {
    return DrainReceived(DrainLimit::BeforeWaitingEdge,
                         [&](const CString& message) {
                             DispatchOne(host, protocol, message);
                             return false;
                         })
        .stoppedAtEdge;
}

} // namespace

LRESULT OnGpsData(GpsSendHost& host, ReceiverEvents& events, BOOL closing) {
    const ReceiverProtocol& protocol = g_interfaceMode.Protocol();
    switch (DrainOf(host, protocol, closing)) {
    case DataDrain::None:
        return 0;
    case DataDrain::Skip:
        ReleaseThreadGate(g_receiveGate, 1, nullptr);
        return 0;
    case DataDrain::Decode:
        break;
    }
    if (DecodeUpToTick(host, protocol)) {
        // The rest waits for the tick, which posts for it (EndTickHold).
        ReleaseThreadGate(g_receiveGate, 1, nullptr);
    } else {
        ReopenReceiveGate(events);
    }
    return 0;
}

void DispatchDataBeforeTick(GpsSendHost& host, BOOL closing) {
    const ReceiverProtocol& protocol = g_interfaceMode.Protocol();
    if (DrainOf(host, protocol, closing) == DataDrain::Decode) {
        DecodeUpToTick(host, protocol);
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
