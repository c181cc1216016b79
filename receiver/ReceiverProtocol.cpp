/*
 * Turns an interface mode number into a constant row that says how the mode's messages are
 * decoded, polled for and probed. The rows point at the small functions defined ahead of them, so
 * functions of one kind share a signature even where a parameter goes unused. The decoders hand a
 * message to the host and echo the outcome to the raw-data window, except the LORAN one, which
 * only echoes. InterfaceModeSetting keeps the looked-up row beside the number, so readers need no
 * lookup of their own.
 */
#include "receiver/ReceiverProtocol.h"

#include "receiver/GpsCommandSender.h"
#include "receiver/GpsWeekToDate.h"
#include "receiver/ReceiverConfiguration.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverState.h"

#include <array>
#include <string_view>

namespace {

bool IsSentence(const CString& message) {
    // The empty test must come first, as it keeps the index from reading a character that is not
    // there.
    return !message.IsEmpty() && message[0] == u'$';
}

// The echo line is built only when someone reads it: most of the time nobody does.
void Echo(GpsSendHost& host, std::u16string_view mark, const CString& text, CString& line) {
    if (host.WantsRawDataLines()) {
        // Assign replaces what the caller's reused buffer held from the previous message; Append
        // alone would let the lines run together.
        line.Assign(mark);
        line.Append(text.str());
        host.AddRawDataLine(line);
    }
}

void DecodeLoran(GpsSendHost& host, const CString& message, CString&, CString& line) {
    // The line is only classified for its mark; nothing is passed to the host for decoding.
    Echo(host, IsLoranLine(message) ? u"-> " : u"?  ", message, line);
}

void DecodeOncore(GpsSendHost& host, const CString& message, CString& text, CString& line) {
    host.DecodeOncoreMessageInto(message, text);
    // A message that yields no text leaves no echo at all, where the other decoders would show it
    // with a question mark.
    if (!text.IsEmpty()) {
        Echo(host, u"-> ", text, line);
    }
}

void DecodeNmea(GpsSendHost& host, const CString& message, CString&, CString& line) {
    // The decoding happens while the argument is evaluated, before Echo looks at whether raw lines
    // are wanted, so sentences are decoded even when nobody reads the echo.
    Echo(host, IsSentence(message) && host.DecodeNmeaSentence(message) ? u"-> " : u"?  ", message, line);
}

// A u-blox receiver mixes NMEA sentences with its binary messages.
void DecodeUbx(GpsSendHost& host, const CString& message, CString& text, CString& line) {
    // A sentence the host does not accept is not dropped here: it falls through to the UBX decoder
    // below.
    if (IsSentence(message) && host.DecodeNmeaSentence(message)) {
        Echo(host, u"-> ", message, line);
        return;
    }
    host.DecodeUbxMessageInto(message, text);
    // The decoded text is echoed, not the binary message, so an undecoded one shows as the bare
    // question mark.
    Echo(host, text.IsEmpty() ? u"?  " : u"-> ", text, line);
}

// The leap-second state and the UTC parameters, polled once a minute.
CString OncorePoll(int second, int receiverModel) {
    // One tick can return only one command, so the two polls take neighbouring seconds; any other
    // second gives the empty string that means no poll.
    if (second == 20) {
        return LeapSecondPollCommand(receiverModel);
    }
    if (second == 21) {
        // The argument is a byte of value 1, not the digit, hence the TCHAR.
        return CString(u"@@Bo") + TCHAR(0x01);
    }
    return CString();
}

// AID-HUI, once a minute; the send routine adds the checksum.
CString UbxPoll(int second, int) {
    // The length 6 is given because the frame ends in two zero characters, its empty payload
    // length; without it the string would stop at the first zero and hold only 4.
    return second == 11 ? CString(std::u16string(u"\xB5\x62\x0B\x02\0\0", 6)) : CString();
}

CString ZdaProbe() {
    return CString(u"$PMOTG,ZDA,0001");
}

// The receiver identification, which every Oncore receiver answers.
CString OncoreProbe() {
    return CString(u"@@Cj");
}

// MON-VER.
CString UbxProbe() {
    // The empty payload is what makes this a poll.
    return UbxCommand(0x0A, 0x04, std::u16string());
}

using enum FramerKind;
using enum SetupFollowUp;

// Each row says what differs from the defaults in ReceiverProtocol. Modes 4, 5, 7 and 8 are the profile's
// other NMEA receivers: what the dialogs store is kept as it is.
constexpr std::array<ReceiverProtocol, 12> kProtocols{{
    {.mode = kModeMotorolaLoran,
     .decode = DecodeLoran,
     .ticksMarkSeconds = false,
     .setUp = ReceiverSetUp::Oncore},
    {.mode = kModeMotorolaNmea,
     .decode = DecodeNmea,
     .pvtColumns = PvtColumns::Nmea,
     .setUp = ReceiverSetUp::Oncore,
     .probe = ZdaProbe,
     .manualCommands = ManualCommandSet::OncoreNmea},
    {.mode = kModeMotorolaBinary,
     .framer = Motorola,
     .decode = DecodeOncore,
     .upload = ReceivedDataUpload::OncoreFirmware,
     .secondPoll = OncorePoll,
     .setup = SetupCommands::Oncore,
     .referenceFollowUp = kSendSetup,
     .timingFollowUp = kSendSetup,
     .parametersFollowUp = kSendSetup,
     .pvtColumns = PvtColumns::Oncore,
     .oncoreCommands = true,
     .family = ProtocolFamily::Oncore,
     .setUp = ReceiverSetUp::Oncore,
     .probe = OncoreProbe,
     .takesRateChange = true,
     .manualCommands = ManualCommandSet::OncoreBinary},
    {.mode = kModeMotorolaRxOnly,
     .framer = Motorola,
     .decode = DecodeOncore,
     .upload = ReceivedDataUpload::OncoreFirmware,
     .referenceFollowUp = kNothing,
     .timingFollowUp = kNothing,
     .pvtColumns = PvtColumns::Oncore,
     .family = ProtocolFamily::Oncore,
     .setUp = ReceiverSetUp::ReceiveOnly,
     .presentUnasked = true,
     .receiverParametersMenu = false,
     .manualCommands = ManualCommandSet::OncoreBinary},
    {.mode = 4,
     .decode = DecodeNmea,
     .referenceFollowUp = kSendSetup,
     .timingFollowUp = kSendSetup,
     .parametersFollowUp = kSendSetup,
     .pvtColumns = PvtColumns::Nmea,
     .genericNmea = true},
    {.mode = 5, .pvtColumns = PvtColumns::Nmea, .satelliteCaptions = false, .genericNmea = true},
    {.mode = kModeGenericNmea,
     .decode = DecodeNmea,
     .timingFollowUp = kNothing,
     .pvtColumns = PvtColumns::Nmea,
     .setUp = ReceiverSetUp::GenericNmea,
     .presentUnasked = true,
     .timingMenu = false,
     .receiverParametersMenu = false,
     .genericNmea = true,
     .receiverParametersConfirm = false},
    {.mode = 7, .timingFollowUp = kSendSetup, .parametersFollowUp = kSendSetup, .satelliteCaptions = false},
    {.mode = 8,
     .referenceFollowUp = kNothing,
     .timingFollowUp = kNothing,
     .satelliteCaptions = false,
     .receiverParametersMenu = false},
    {.mode = kModeUbloxUbx,
     .framer = Ubx,
     .decode = DecodeUbx,
     .upload = ReceivedDataUpload::UbxEngine,
     .secondPoll = UbxPoll,
     .setup = SetupCommands::Ublox,
     .timingFollowUp = kSendSetup,
     .parametersFollowUp = kSendSetup,
     .family = ProtocolFamily::Ublox,
     .setUp = ReceiverSetUp::Ublox,
     .probe = UbxProbe,
     .takesRateChange = true,
     .ubxMessages = true,
     .manualCommands = ManualCommandSet::Ubx},
    {.mode = kModeUbloxNmea,
     .framer = Ubx,
     .decode = DecodeUbx,
     .upload = ReceivedDataUpload::UbxEngine,
     .setup = SetupCommands::Ublox,
     .timingFollowUp = kSendSetup,
     .parametersFollowUp = kSendSetup,
     .ubloxFixLevels = true,
     .family = ProtocolFamily::Ublox,
     .setUp = ReceiverSetUp::Ublox,
     .probe = UbxProbe,
     .takesRateChange = true,
     .manualCommands = ManualCommandSet::UbxNmeaRates},
    {.mode = kModeSearch,
     .timingFollowUp = kNothing,
     .presentUnasked = true,
     .timingMenu = false,
     .receiverParametersMenu = false,
     .manualCommandsMenu = false},
}};

// ProtocolOf uses the mode as an index, so a row moved or inserted out of order must stop the
// build. A row left out at the end is caught too: it would keep the default mode -1, which differs
// from its index.
static_assert(
    [] {
        for (std::size_t i = 0; i < kProtocols.size(); ++i) {
            if (kProtocols[i].mode != static_cast<int>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "a mode's row is found at its number");

// A mode no row describes (a profile written by something else).
constexpr ReceiverProtocol kUnknownProtocol{.mode = -1};

} // namespace

const ReceiverProtocol& ProtocolOf(int mode) {
    // Both bounds are tested before the cast: 11 gives the last row, while -1 and 12 give the
    // unknown one. The rows are static, so the reference stays valid and its address can be kept.
    return mode >= 0 && mode < static_cast<int>(kProtocols.size())
               ? kProtocols[static_cast<std::size_t>(mode)]
               : kUnknownProtocol;
}

InterfaceModeSetting::InterfaceModeSetting(int mode) : m_mode(mode), m_protocol(&ProtocolOf(mode)) {}

InterfaceModeSetting& InterfaceModeSetting::operator=(int mode) {
    // The row is stored before the number, so a thread that has read the new number does not then
    // get the old row. Between the two stores a reader can still see the new row with the old
    // number.
    m_protocol = &ProtocolOf(mode);
    m_mode = mode;
    return *this;
}
