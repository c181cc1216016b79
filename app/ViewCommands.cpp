/*
 * Maps menu commands to the settings they stand for and decides which of them are available. The
 * display and sound functions translate both ways between a command and its mode or pair of flags.
 * Availability is worked out from the caller's snapshot of the receiver and port, with no state
 * kept here.
 */
#include "app/ViewCommands.h"

#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverProtocol.h"

namespace {

// The index is the display mode, so the order matters and is not that of the ids: mode 2 is LMST
// (33543), mode 3 GMST (33542).
constexpr UINT kDisplayCommands[] = {kCmdDisplayUtc,  kCmdDisplayPc,  kCmdDisplayLmst,
                                     kCmdDisplayGmst, kCmdDisplayMjd, kCmdDisplayPcMinusUtc};

} // namespace

UINT DisplayModeCommand(int mode) {
    // 0 for a mode outside 0..5 is the id of no view command.
    return mode >= 0 && mode < 6 ? kDisplayCommands[mode] : 0;
}

int DisplayModeFromCommand(UINT command) {
    for (int mode = 0; mode < 6; ++mode) {
        if (kDisplayCommands[mode] == command) {
            return mode;
        }
    }
    return -1;
}

BOOL SoundSettingsOfCommand(UINT command, BOOL& soundOn, BOOL& soundOutOfLock) {
    switch (command) {
    case kCmdSoundAll:
        soundOn = TRUE;
        soundOutOfLock = TRUE;
        return TRUE;
    case kCmdSoundOutOfLock:
        soundOn = FALSE;
        soundOutOfLock = TRUE;
        return TRUE;
    case kCmdSoundTicks:
        soundOn = TRUE;
        soundOutOfLock = FALSE;
        return TRUE;
    case kCmdSoundNone:
        soundOn = FALSE;
        soundOutOfLock = FALSE;
        return TRUE;
    default:
        // Both outputs are left as they were, so a caller must not read them after FALSE.
        return FALSE;
    }
}

BOOL IsSoundCommandChecked(UINT command, BOOL soundOn, BOOL soundOutOfLock) {
    BOOL sound = FALSE;
    BOOL outOfLock = FALSE;
    if (!SoundSettingsOfCommand(command, sound, outOfLock)) {
        return FALSE;
    }
    // Compared as truth values, since a BOOL may be nonzero without being 1. The four commands
    // give four different pairs, so just one item is checked for given settings.
    return (sound != FALSE) == (soundOn != FALSE) && (outOfLock != FALSE) == (soundOutOfLock != FALSE);
}

// Also serves as the list of commands that need a port: IsViewCommandEnabled greys whatever has
// words here, so a new case changes both.
const char16_t* NoPortRefusal(UINT command) {
    switch (command) {
    case kCmdSelfTest:
        return u"Self Test not sent";
    case kCmdSelfSurvey:
        return u"Self Survey not sent";
    case kCmdManualSatelliteSelect:
        return u"satellite selection not sent";
    case kCmdFirmwareUpload:
        return u"firmware upload not started";
    default:
        return nullptr;
    }
}

bool IsViewCommandEnabled(UINT command, const ViewCommandState& s) {
    // Comes before the rules below, so that receiverNotFound cannot enable the firmware upload
    // without a port.
    if (NoPortRefusal(command) && !s.portOpen) {
        return false;
    }
    const ReceiverProtocol& protocol = ProtocolOf(s.interfaceMode);
    const ReceiverModelInfo& model = ReceiverModel(s.model);
    switch (command) {
    case kCmdTimingParameters:
        return protocol.timingMenu;
    case kCmdReceiverParameters:
        return protocol.receiverParametersMenu;
    case kCmdManualCommands:
        return protocol.manualCommandsMenu;
    case kCmdSelfTest:
        return protocol.oncoreCommands && model.IsOncore();
    case kCmdSelfSurvey:
        // The u-blox family can survey whatever the model; an Oncore needs the model's own
        // capability.
        return (protocol.oncoreCommands && model.Has(kSelfSurvey)) ||
               protocol.family == ProtocolFamily::Ublox;
    case kCmdManualSatelliteSelect:
        return protocol.family == ProtocolFamily::Oncore && model.Has(kManualSatelliteSelect);
    case kCmdFirmwareUpload:
        // Firmware for a receiver not found still needs a port to reach it by (above).
        return (protocol.oncoreCommands && s.plusModel && model.IsWqt()) || s.receiverNotFound;
    case kCmdUnused33527:
    case kCmdUnused33528:
    case kCmdUnused33530:
        return false;
    default:
        return true;
    }
}

// Separate from IsViewCommandEnabled, which knows nothing of a running set-up and, for one, allows
// the three reference commands at all times.
bool CommandNeedsIdleReceiver(UINT command) {
    switch (command) {
    case kCmdTimingParameters:
    case kCmdReceiverParameters:
    case kCmdReferenceFromAverage:
    case kCmdReferenceFromCurrent:
    case kCmdReferenceManual:
    case kCmdManualCommands:
    case kCmdSelfTest:
    case kCmdSelfSurvey:
    case kCmdManualSatelliteSelect:
    case kCmdFirmwareUpload:
        return true;
    default:
        return false;
    }
}
