// What differs between the receiver's protocols, one row per interface mode: how its bytes are framed,
// whether and how its messages are decoded, how the receiver is found and set up, the polls its seconds
// send, what a changed setting needs, the position log's columns, the satellites' flags and what the menus
// and dialogs offer. The mode is looked up once when it is set (g_interfaceMode); nothing else asks which
// mode is on to choose among these. The pairing of its time messages with the 1PPS edges is the same for all
// (receiver/SecondPairing.h).
#pragma once

#include "platform/base/CString.h"
#include "receiver/SatelliteChannelTable.h"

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

// Whose messages and commands the mode speaks besides NMEA: the Oncore binary ones, the u-blox ones
// (UBX frames, in both u-blox modes), or none.
enum class ProtocolFamily { Nmea, Oncore, Ublox };

// How a set-up starts once the mode is known: an Oncore receiver is probed, searched for and switched to the
// output the mode names; a u-blox one is set up by UBX; a receive-only one takes the identity the user gave;
// an NMEA receiver of no known make is only listened to; none for a mode with nothing to set up.
enum class ReceiverSetUp { None, Oncore, Ublox, ReceiveOnly, GenericNmea };

// The commands the manual command dialog offers (together with the receiver's model).
enum class ManualCommandSet { None, OncoreNmea, OncoreBinary, Ubx, UbxNmeaRates };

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
    ProtocolFamily family = ProtocolFamily::Nmea;

    ReceiverSetUp setUp = ReceiverSetUp::None;
    // What the receiver answers to show it is there (nullptr: it cannot be probed); a receiver nothing is
    // asked of is taken as there.
    CString (*probe)() = nullptr;
    bool presentUnasked = false;
    // A new port rate is told to the receiver at the old one before the port changes ("@@Wb").
    bool takesRateChange = false;

    // The receiver sends its UBX messages rather than NMEA sentences: the channel rows are theirs, with their
    // flag layout, channel states and ids past 255.
    bool ubxMessages = false;
    // A satellite's bar carries a caption (its constellation and state).
    bool satelliteCaptions = true;

    // The menu commands offered.
    bool timingMenu = true;
    bool receiverParametersMenu = true;
    bool manualCommandsMenu = true;
    // An NMEA receiver of no known make: the settings dialogs offer only what any receiver takes, and the
    // timing settings cannot be confirmed.
    bool genericNmea = false;
    // The receiver parameters dialog can be confirmed.
    bool receiverParametersConfirm = true;
    ManualCommandSet manualCommands = ManualCommandSet::None;

    CString SecondPoll(int second, int receiverModel) const {
        return secondPoll ? secondPoll(second, receiverModel) : CString();
    }
    // The status flag that marks a satellite used in the fix.
    int SatelliteUsedFlag() const { return ubxMessages ? kSatFlagUbxUsed : kSatFlagUsed; }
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
