// What differs between the receiver's protocols, one row per interface mode: how its bytes are framed,
// whether and how its messages are decoded, the polls its seconds send, what a changed setting needs and the
// position log's columns. The mode is looked up once when it is set (g_interfaceMode); nothing else asks
// which mode is on to choose among these. The pairing of its time messages with the 1PPS edges is the same
// for all (receiver/SecondPairing.h).
#pragma once

#include "platform/base/CString.h"

#include <atomic>

class GpsSendHost;

// Which framer cuts the port's bytes into messages.
enum class FramerKind { Nmea, Motorola, Ubx };

// Who else may read the received messages: while that upload runs they are left to it.
enum class ReceivedDataUpload { None, OncoreFirmware, UbxEngine };

// What a changed setting needs to reach the receiver: nothing, its set-up commands, or a new initialisation.
enum class SetupFollowUp { kNothing, kSendSetup, kInitialise };

// The set-up commands a changed setting sends (ReceiverConfiguration): the Oncore binary ones, the UBX ones
// (over either of the u-blox protocols), or none.
enum class SetupCommands { None, Oncore, Ublox };

// The position log's column set.
enum class PvtColumns { None, Oncore, Nmea };

struct ReceiverProtocol {
    int mode = -1;
    FramerKind framer = FramerKind::Nmea;
    // Decodes one received message (nullptr: the mode decodes nothing and the list waits), echoing it into
    // `line` for the raw-data window; `text` holds the decoded text. Both keep their buffers across calls.
    void (*decode)(GpsSendHost& host, const CString& message, CString& text, CString& line) = nullptr;
    ReceivedDataUpload upload = ReceivedDataUpload::None;
    // Whether a 1PPS tick marks a second (the LORAN lines give no time to pair with it).
    bool ticksMarkSeconds = true;
    // The command a tick of the given second of the minute polls for (empty: none).
    CString (*secondPoll)(int second, int receiverModel) = nullptr;
    SetupCommands setup = SetupCommands::None;
    // After a changed reference position, timing or receiver parameters.
    SetupFollowUp referenceFollowUp = SetupFollowUp::kInitialise;
    SetupFollowUp timingFollowUp = SetupFollowUp::kInitialise;
    SetupFollowUp parametersFollowUp = SetupFollowUp::kInitialise;
    PvtColumns pvtColumns = PvtColumns::None;
    // The Oncore binary protocol with its full command set (RINEX output, position-hold polls).
    bool oncoreCommands = false;
    // The u-blox NMEA fix-quality levels (GGA quality 6 is a fix, held).
    bool ubloxFixLevels = false;

    CString SecondPoll(int second, int receiverModel) const {
        return secondPoll ? secondPoll(second, receiverModel) : CString();
    }
};

// The row of an interface mode; a mode no row describes decodes nothing and asks for a new initialisation.
const ReceiverProtocol& ProtocolOf(int mode);

// The interface mode in use, written by the GUI thread and read by the worker threads, with its protocol
// row chosen when it is set.
class InterfaceModeSetting {
public:
    explicit InterfaceModeSetting(int mode);
    InterfaceModeSetting& operator=(int mode);
    InterfaceModeSetting(const InterfaceModeSetting&) = delete;
    int load() const { return m_mode.load(); }
    operator int() const { return load(); }
    const ReceiverProtocol& Protocol() const { return *m_protocol.load(); }

private:
    std::atomic<int> m_mode;
    std::atomic<const ReceiverProtocol*> m_protocol;
};

extern InterfaceModeSetting g_interfaceMode; // starts in Search
