/*
 * Finds the receiver on the port, brings it into the chosen interface mode and sends it the user's
 * settings. InitialiseSteps probes or searches, then hands over to the set-up for the protocol
 * found; a run that gets through ends in CommonEnd, one that breaks off in FailSetup or Abandon.
 * The mode g_interfaceMode, the port rate and g_initializing are shared with the send and receive
 * paths, so mode and rate are switched together with the receiver, and the probes put the mode
 * back. Answers wait in g_receiveList, which is emptied before a probe so that old messages do not
 * pass for an answer.
 */
#include "receiver/ReceiverInitialisation.h"

#include "platform/base/MessageBoxConstants.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/CommandFraming.h"
#include "receiver/MessageRing.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"

// The menu item is named as the Edit menu shows it, so that a person finds it.
const char16_t kReceiverNotFoundText[] =
    u"GPS Receiver not found.  Go to the menu and select\nEdit > Set GPS Receiver Interface. There you can "
    u"probe "
    u"for serial \nports, set a different port number and/or select a \ndifferent receiver type (or Search).";

namespace {

constexpr char16_t kPortSetupFailure[] = u"ERROR: COM port setup failure";

// The rates a Motorola receiver's binary protocol runs at besides the 9600 the search tries first, the
// likelier first.
constexpr DWORD kOtherBinaryRates[] = {19200, 4800, 38400, 57600, 115200, 2400};

// CFG-MSG with a rate for the current port.
CString MessageRate(BYTE cls, BYTE id, BYTE rate) {
    // The three-byte payload is message class, message id and rate; rate 0 turns the message off.
    return UbxCommand(0x06, 0x01, std::u16string{cls, id, rate});
}

// The identity line's format for a model name: the receiver's maker goes before the name.
CString IdentityFormat(const CString& name, LPCTSTR protocol) {
    CString maker = u"Motorola ";
    if (name == CString(u"CNXT/NVMN") || name == CString(u"SIGNAV")) {
        maker = u"";
    } else if (name == CString(u"M12M") || name == CString(u"TX Oncore")) {
        maker = u"i-Lotus ";
    } else if (name == CString(u"WQT-M8F") || name == CString(u"WQT-M8T")) {
        maker = u"Halvorn ";
    }
    // The result is itself a format string that IdentityLine fills with name, channel count and
    // version, so maker and protocol must not contain a percent sign. A UT+ with 8 channels and
    // version text 3.1 reads "Motorola UT+, Bin, 8 ch, V3.1".
    return maker + u"%s, " + protocol + u", %i ch, V%s";
}

CString IdentityLine(const ReceiverIdentity& identity, const CString& name, LPCTSTR protocol) {
    CString line;
    // A negative native count means unknown and is shown as 0.
    line.Format(IdentityFormat(name, protocol), name.GetString(),
                identity.nativeChannels < 0 ? 0 : identity.nativeChannels, identity.versionText.GetString());
    if (identity.hasDgps) {
        line += u", has DGPS";
    }
    if (identity.hasTraim) {
        line += u", TRAIM";
    }
    return line;
}

// Resets the whole identity, so that no version, option or "+" flag of a receiver identified
// earlier survives. A channel count of -1 stands for unknown.
void SetIdentity(int model, int channels) {
    ReceiverIdentity& id = g_receiverIdentity;
    id.model = model;
    id.firmwareVersion = 0.0f;
    id.versionText.Empty();
    id.activeChannels = channels;
    id.nativeChannels = channels;
    id.hasDgps = FALSE;
    id.hasTraim = FALSE;
    g_receiverPlusModel = FALSE;
}

} // namespace

CString BinaryIdentityLine(const ReceiverIdentity& identity, BOOL plusModel, BOOL rxOnly, BOOL pvt6,
                           BOOL localTime) {
    CString name = ReceiverModelName(identity.model);
    // The "+" flag counts for the WQT families only; for another model it is ignored.
    if (ReceiverModel(identity.model).IsWqt() && plusModel) {
        name += u"+";
    }
    if (rxOnly) {
        name += u", Rx Only";
    }
    // The whole name chooses the maker, so a "+" or receive-only name is always Motorola's.
    CString line = IdentityLine(identity, name, u"Bin");
    if (pvt6) {
        line += u", PVT6 Mode";
    }
    if (localTime) {
        line += u", Local Time Mode";
    }
    return line;
}

// Used after the receiver has been put back into NMEA mode, with the identity it gave while it
// still spoke binary.
CString NmeaIdentityLine(const ReceiverIdentity& identity) {
    const CString name = ReceiverModelName(identity.model);
    return IdentityLine(identity, name, u"NMEA Mode");
}

void ReceiverInitHost::ReleaseReceiveGate() {
    ReleaseThreadGate(g_receiveGate, 1, nullptr);
}

void ReceiverInitialisation::Send(const CString& command) {
    SendGpsCommand(m_host, command);
}

BOOL ReceiverInitialisation::SendAndWait(const CString& command) {
    return SendGpsCommandAndWait(m_host, command);
}

// The rate is stored before the port is asked to take it and stays stored if the port refuses, so
// a caller that gives up must put the old value back itself.
BOOL ReceiverInitialisation::SetRate(DWORD rate) {
    m_host.PortBaudRate() = rate;
    return m_host.SetPortBaudRate(rate);
}

// Returns FALSE so that a set-up step can end with "return FailSetup(...)". The error text stays
// in the status bar, and RunGpsInitialisation adds its message box.
BOOL ReceiverInitialisation::FailSetup(const CString& text) {
    g_initializing = 0;
    m_host.SetStatusText(text);
    m_host.ShowBusyCursor(FALSE);
    return FALSE;
}

// The list is tested again after each pause, so messages that arrive meanwhile are decoded too.
// The pause follows the last message as well: three messages at 100 ms take at least 300 ms.
void ReceiverInitialisation::DrainToOncoreDecoder(DWORD pauseMs) {
    while (!g_receiveList.IsEmpty()) {
        m_host.DecodeOncoreMessage(g_receiveList.RemoveHead());
        if (pauseMs != 0) {
            m_host.SleepMs(pauseMs);
        }
    }
}

// Marks a run as under way until the scope ends, whichever return is taken. The caller must test
// m_running first, because an inner scope would clear the flag while the outer run goes on.
// Copying is ruled out for the same reason: the copy's destructor would clear it early.
class ReceiverInitialisation::RunScope {
public:
    explicit RunScope(ReceiverInitialisation& owner) : m_owner(owner) { m_owner.m_running = TRUE; }
    ~RunScope() { m_owner.m_running = FALSE; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    ReceiverInitialisation& m_owner;
};

BOOL ReceiverInitialisation::RunGpsInitialisation() {
    // A call that comes in during a run is turned away silently, without the message box.
    if (m_running) {
        return FALSE;
    }
    const RunScope run(*this);
    m_host.LoadReceiverParameters();
    g_receiverNotFound = FALSE;
    const BOOL result = Initialise();
    // A run broken off by StopWaiting is not a missing receiver, so it neither sets the flag nor
    // shows the box. The run scope is still open while the box is up, which keeps a second run
    // from starting behind it.
    if (!result && !m_host.StopWaiting()) {
        g_receiverNotFound = TRUE;
        m_host.ShowMessageBox(kReceiverNotFoundText, MB_ICONEXCLAMATION);
    }
    return result;
}

// Ends a run that was told to stop waiting. The stored mode and the status text are left as they
// are.
BOOL ReceiverInitialisation::Abandon() {
    g_initializing = 0;
    m_host.ShowBusyCursor(FALSE);
    return FALSE;
}

// Mode and rate must be in place before the port is reconfigured, since the run that follows reads
// both. TRUE says that the settings were applied, not that a receiver was found.
BOOL ReceiverInitialisation::ApplyPortSettings(int mode, DWORD rate, BOOL noGpsInit) {
    g_initializing = noGpsInit ? 0 : 1;
    TakeChosenMode(mode, rate);
    m_host.ReconfigurePort();
    RunGpsInitialisation();
    return TRUE;
}

void ReceiverInitialisation::TakeChosenMode(int mode, DWORD rate) {
    g_interfaceMode = mode;
    m_host.PortBaudRate() = rate;
}

void ReceiverInitialisation::ApplyConfirmedPortDialog(int mode, DWORD rate, const CString& devicePath,
                                                      BOOL noGpsInit) {
    // Still at the old rate: the receiver changes after it answered. Only one on the port open now can be
    // told: a port yet to open (another one, or the lost one) has no receiver to hear it.
    if (ProtocolOf(mode).takesRateChange && m_host.PortOpenOn(devicePath)) {
        SendAndWait(RateChangeCommand(mode, rate));
    }
    m_host.TakePortSettings();
    m_host.UseChosenPort(devicePath);
    // While the chosen port is still opening there is nothing to talk to: the new mode and rate
    // are not taken here and no run starts.
    if (m_host.ChosenPortOpening()) {
        return;
    }
    ApplyPortSettings(mode, rate, noGpsInit);
}

// The run without its surroundings: parameters are not loaded, g_receiverNotFound is left alone
// and no message box appears.
BOOL ReceiverInitialisation::InitGpsReceiver() {
    if (m_running) {
        return FALSE;
    }
    const RunScope run(*this);
    return Initialise();
}

BOOL ReceiverInitialisation::Initialise() {
    const BOOL setUp = InitialiseSteps();
    // The host hears of success and failure alike, but not of a run that was told to stop.
    if (!m_host.StopWaiting()) {
        m_host.InitialisationEnded(setUp);
    }
    return setUp;
}

BOOL ReceiverInitialisation::InitialiseSteps() {
    // Kept aside because the searches overwrite the port's stored rate while they try others.
    DWORD configuredRate = m_host.PortBaudRate();
    m_host.ShowBusyCursor(TRUE);
    // The averages are saved before the receiver state is reset, and CommonEnd loads them again.
    m_host.GpsNavSaveAverages();
    m_host.ResetReceiverDerivedState();
    m_host.RepaintView();
    g_initializing = 1;
    m_host.ClearRxIdWindow();
    m_host.SetAntennaStatus(-1);
    m_host.SetReceiverModeStatus(-1);
    for (int row = 19; row <= 21; ++row) {
        m_host.SetSatsGridCellText(row, 1, CString());
    }
    if (!m_host.SetPortBaudRate(m_host.PortBaudRate())) {
        m_host.ShowBusyCursor(FALSE);
        return FALSE;
    }
    if (!g_interfaceMode.Protocol().oncoreCommands) {
        m_host.ClearPvt6AndLocalTimeFlags();
    }

    // From here "mode" is what the user chose and "found" is the language the receiver was heard
    // to speak. They may differ, for example when NMEA is chosen and the receiver answers in
    // binary.
    const int mode = g_interfaceMode;
    int found = mode;
    // A search found the receiver: at the rate it answered, which the set-up keeps.
    bool searchFound = false;
    if (mode == kModeSearch) {
        m_host.SetStatusText(u"Initialization: Searching for GPS Receiver...");
        // The second search runs only when the first found nothing. Both write their result to
        // "found", which is kModeSearch after a failure.
        searchFound = SearchReceiver(found) != FALSE || SearchBinaryRates(found) != FALSE;
        if (!searchFound) {
            if (m_host.StopWaiting()) {
                return Abandon(); // the user's Search setting stays
            }
            // With no answer at all the set-up goes on as binary, at the 9600 that
            // ProbeUbloxReceiver left, and the "@@Cj" in SetUpMotorola has the last word.
            found = kModeMotorolaBinary;
        }
        g_interfaceMode = found;
        m_host.StoreFoundInterfaceMode(found);
    } else if (ProtocolOf(mode).setUp == ReceiverSetUp::Oncore) {
        // The chosen mode at the present rate is tried first, which spares the search when nothing
        // has changed. The other binary rates come last, and only for a binary mode with automatic
        // restart on.
        if (ProbeGpsReceiver(mode)) {
            m_host.SetStatusText(CString());
        } else if (SearchMotorolaReceiver(found)) {
            searchFound = true;
        } else if (ProtocolOf(mode).oncoreCommands && m_host.AutoRestartOn() && SearchBinaryRates(found)) {
            searchFound = true;
        } else {
            // The failed searches left kModeSearch in "found"; without this line the switch below
            // would not set up the chosen mode.
            found = mode;
        }
    }
    m_host.SetAntennaStatus(-1);
    m_host.SetReceiverModeStatus(-1);
    const DWORD setupRate = m_host.PortBaudRate();
    if (searchFound && setupRate != configuredRate) {
        // A receiver that answered at another rate than the one stored is set up at its own, and the port
        // settings keep it: set up at the stored rate it would not hear, now or after a restart.
        configuredRate = setupRate;
        m_host.StoreFoundPortRate(setupRate);
    }

    switch (ProtocolOf(found).setUp) {
    case ReceiverSetUp::GenericNmea:
        m_host.SetStatusText(u"Generic NMEA GPS Receiver");
        // This mode sends no question that could tell the model or channel count, so the count is
        // entered as unknown.
        SetIdentity(kModelGenericNmea, -1);
        g_interfaceMode = found;
        if (!SetRate(configuredRate)) {
            return FailSetup(CString(u"Generic NMEA Mode - ") + kPortSetupFailure);
        }
        // Passing FALSE for "identified" keeps CommonEnd from replacing the status text with an
        // identity line.
        return CommonEnd(found, TRUE, FALSE);
    case ReceiverSetUp::Ublox:
        return SetUpUblox(found, configuredRate);
    case ReceiverSetUp::ReceiveOnly: {
        ReceiverIdentity identity;
        m_host.GetRxOnlyIdentity(identity);
        // The identity is filled in a local copy first and replaces the old one as a whole.
        // Nothing is sent to the receiver in this branch.
        g_receiverIdentity = identity;
        g_interfaceMode = found;
        if (!SetRate(configuredRate)) {
            return FailSetup(CString(u"Motorola Rx ") + kPortSetupFailure);
        }
        while (!g_receiveList.IsEmpty()) {
            m_host.DecodeOncoreMessage(g_receiveList.RemoveHead());
        }
        return CommonEnd(found, TRUE, TRUE);
    }
    case ReceiverSetUp::Oncore:
        return SetUpMotorola(found, configuredRate, setupRate);
    case ReceiverSetUp::None:
        break;
    }
    return CommonEnd(found, TRUE, FALSE);
}

// Takes a receiver found in any of the three Motorola modes through binary, where it is identified
// and configured, and then puts it into the mode the user chose. "found" decides how it is first
// addressed, g_interfaceMode on entry decides where it ends.
BOOL ReceiverInitialisation::SetUpMotorola(int found, DWORD configuredRate, DWORD setupRate) {
    m_host.SetStatusText(u"Initialization: Set up GPS Receiver...");
    ReceiverIdentity& id = g_receiverIdentity;
    // Code 5 with error terms 10 and 100, the values of its table row, is a stand-by until the
    // receiver has identified itself.
    id.model = 5;
    id.hasDgps = FALSE;
    id.hasTraim = FALSE;
    g_receiverPlusModel = FALSE;
    m_host.GpsNavSetTimingErrorTerms(10, 100);
    // Remembered now because g_interfaceMode must say binary while binary commands are exchanged.
    const int configured = g_interfaceMode;

    const auto fail = [&](LPCTSTR protocol) {
        g_interfaceMode = configured;
        m_host.PortBaudRate() = setupRate;
        return FailSetup(CString(u"Motorola ") + protocol + u" " + kPortSetupFailure);
    };
    // A receiver in LORAN or NMEA mode does not understand "@@" commands, so the switch to binary
    // is asked for in its own language.
    if (found == kModeMotorolaLoran || found == kModeMotorolaNmea) {
        if (!SetRate(configuredRate)) {
            return fail(found == kModeMotorolaLoran ? u"LORAN" : u"NMEA");
        }
        g_interfaceMode = configured;
        Send(found == kModeMotorolaLoran ? CString(u"BIN") : CString(u"$PMOTG,FOR,0"));
    }
    if (!m_host.SetPortBaudRate(m_host.PortBaudRate())) {
        return fail(u"Binary");
    }

    g_interfaceMode = kModeMotorolaBinary;
    // Cleared first so that a version seen afterwards comes from this identification.
    id.firmwareVersion = 0.0f;
    id.versionText.Empty();
    // The second request goes out only if the first stays unanswered, so one lost answer does not
    // end the set-up.
    if (!SendAndWait(u"@@Cj") && !SendAndWait(u"@@Cj")) {
        g_interfaceMode = configured;
        m_host.PortBaudRate() = setupRate;
        m_host.SetPortBaudRate(setupRate);
        m_host.SetStatusText(u"ERROR: Motorola GPS Receiver Not Found");
        // Still ends through CommonEnd, which frees the receive gate and loads the averages;
        // "identified" is FALSE so that the error text stays visible.
        return CommonEnd(found, FALSE, FALSE);
    }

    if (!m_host.NoGpsInit()) {
        Send(OncoreCommand("Cg", {1}));
        Send(OncoreCommand("Ba", {0}));
        Send(OncoreCommand("Ea", {0}));
        // These models have 12 channels, so the count is set without probing.
        if (ReceiverModel(id.model).IsWqt()) {
            m_host.SetChannelCounts(12);
            Send(OncoreCommand("Ha", {0}));
        } else {
            ProbeChannelCount();
        }
    } else if (const ReceiverModelInfo* model = FindReceiverModel(id.model)) {
        // With initialisation minimised, the table supplies the count instead of the probes. An
        // unknown model leaves the counts as they are.
        m_host.SetChannelCounts(model->channels);
    }

    // The periodic outputs are turned off before the settings go out. The results of the two waits
    // are not tested, so a receiver that does not answer them is still set up.
    SendAndWait(OncoreCommand("Hb", {0}));
    for (const char* output : {"Bb", "Bk", "Ek", "Bl"}) {
        Send(OncoreCommand(output, {0}));
    }
    SendAndWait(OncoreCommand("Bh", {0}));
    for (const char* output : {"Bg", "Eg", "Bi"}) {
        Send(OncoreCommand(output, {0}));
    }
    // Read after the identification, since before it the model was the provisional code 5.
    const bool twelve = IsTwelveChannelModel(id.model);
    Send(LeapSecondPollCommand(id.model));
    Send(OncoreCommand("Bo", {1}));
    if (twelve) {
        Send(OncoreCommand("AQ", {1}));
    }

    if (m_host.IsRefLocOnStart()) {
        m_configuration.SendPositionSetup();
    }
    m_configuration.SendReceiverSetup();
    if (const ReceiverModelInfo* model = FindReceiverModel(id.model)) {
        // Replaces the provisional terms before the timing set-up: a GT+, for example, gets 10 and
        // 500 instead of 10 and 100.
        m_host.GpsNavSetTimingErrorTerms(model->errorTerm1, model->errorTerm2);
    }
    m_configuration.SendTimingSetup();

    // Chosen by the user's mode, not by the one found: a receiver heard in binary is switched to
    // NMEA or LORAN here if that was asked for.
    switch (configured) {
    case kModeMotorolaNmea:
        // Gives late binary answers a second to arrive. They must be decoded before "Ci" switches
        // the receiver, while they are still Oncore messages.
        m_host.SleepMs(1000);
        m_host.RepaintView();
        DrainToOncoreDecoder(100);
        Send(OncoreCommand("Ci", {1}));
        // The port follows after the switch command has gone out; the mode changes last, so the
        // sentences below go out as NMEA.
        if (!SetRate(setupRate)) {
            return FailSetup(CString(u"Motorola NMEA ") + kPortSetupFailure);
        }
        g_interfaceMode = kModeMotorolaNmea;
        SendAndWait(u"$PMOTG,ZDA,0001");
        // The last field is the interval in seconds, 0000 being off: GLL and VTG are silenced, the
        // other four come each second.
        for (LPCTSTR command : {u"$PMOTG,GLL,0000", u"$PMOTG,VTG,0000", u"$PMOTG,GGA,0001",
                                u"$PMOTG,GSA,0001", u"$PMOTG,GSV,0001", u"$PMOTG,RMC,0001"}) {
            Send(command);
        }
        m_host.SetStatusText(NmeaIdentityLine(id));
        return CommonEnd(found, TRUE, TRUE);
    case kModeMotorolaLoran:
        m_host.SleepMs(1000);
        m_host.RepaintView();
        Send(OncoreCommand("Ci", {2}));
        if (!SetRate(setupRate)) {
            return FailSetup(CString(u"Motorola LORAN ") + kPortSetupFailure);
        }
        g_interfaceMode = kModeMotorolaLoran;
        // Straight to the transmit thread: "T1" starts the receiver's time lines.
        QueueForTransmit(m_host, u"T1");
        m_host.SetStatusText(u"Ready - Loran Mode");
        return CommonEnd(found, TRUE, TRUE);
    default:
        m_host.PortBaudRate() = setupRate;
        g_interfaceMode = kModeMotorolaBinary;
        // Turned off with the other outputs during the set-up, this one is now switched on again.
        Send(OncoreCommand("Bb", {1}));
        if (twelve) {
            Send(OncoreCommand("Gk", {'*', '*', '*', '*', '*', '*'}));
        }
        return CommonEnd(found, TRUE, TRUE);
    }
}

// Finds the channel count by asking for the status message of each size, largest first, and
// stopping at the first answer. An 8-channel receiver lets "Ha" pass unanswered and replies to
// "Ea".
void ReceiverInitialisation::ProbeChannelCount() {
    // Each answer sets the counts (the send routine's doing).
    static constexpr struct {
        const char* id;
        int channels;
    } kProbes[] = {{"Ha", 12}, {"Ea", 8}, {"Ba", 6}};
    for (const auto& probe : kProbes) {
        if (SendAndWait(OncoreCommand(probe.id, {0}))) {
            return;
        }
    }
    // Nothing answered. One answer lost to noise on the line must not make a receiver that named itself
    // (say an M12) a 6-channel one, whose messages it would never send: its own probe is asked once more,
    // and without an answer its model's count stands. Only a receiver of no known model is taken for 6.
    const ReceiverModelInfo* model = FindReceiverModel(g_receiverIdentity.model);
    if (model == nullptr) {
        m_host.SetChannelCounts(6);
        return;
    }
    for (const auto& probe : kProbes) {
        // Named models have 12, 8 or 6 channels, so exactly one probe matches. For a GT+ that is
        // "Ea"; if it stays silent again, the count is 8 from the table.
        if (probe.channels == model->channels && SendAndWait(OncoreCommand(probe.id, {0}))) {
            return;
        }
    }
    m_host.SetChannelCounts(model->channels);
}

BOOL ReceiverInitialisation::SetUpUblox(int found, DWORD configuredRate) {
    m_host.SetStatusText(u"Initialization: Set up u-blox GPS Receiver...");
    SetIdentity(kModelUblox, 16);
    m_host.GpsNavSetTimingErrorTerms(10, 100);
    g_interfaceMode = found;
    const CString failure = CString(u"UBX ") + kPortSetupFailure;
    if (!SetRate(configuredRate)) {
        return FailSetup(failure);
    }
    // With initialisation minimised nothing is sent, and the receiver counts as set up without
    // having answered.
    if (m_host.NoGpsInit()) {
        return CommonEnd(found, TRUE, FALSE);
    }
    // Messages that were already waiting are decoded before the configuration starts, so that they
    // are not mistaken for its answers.
    while (!g_receiveList.IsEmpty()) {
        m_host.DecodeUbxMessage(g_receiveList.RemoveHead());
    }
    Send(UbxPortConfiguration(m_host.PortBaudRate()));
    // Leaves the receiver time to apply the port settings before it is polled.
    m_host.SleepMs(100);
    bool answered = false;
    // Up to three polls, ending at the first answer. Unlike the commands after it, this step can
    // fail the set-up.
    for (int poll = 0; poll < 3 && !answered; ++poll) {
        answered = SendAndWait(ProtocolOf(found).probe()) != FALSE;
    }
    if (!answered) {
        return FailSetup(failure);
    }

    static constexpr BYTE kOutputsOff[][2] = {
        {0xF1, 0x00}, {0x0D, 0x01}, {0x01, 0x02}, {0x01, 0x30}, {0x0A, 0x09}, {0x01, 0x03}, {0x01, 0x03},
        {0x01, 0x21}, {0x01, 0x04}, {0x01, 0x04}, {0xF1, 0x03}, {0xF1, 0x04}, {0xF0, 0x0A}, {0xF0, 0x09},
        {0xF0, 0x00}, {0xF0, 0x01}, {0xF0, 0x40}, {0xF0, 0x06}, {0xF0, 0x02}, {0xF0, 0x07}, {0xF0, 0x03},
        {0xF0, 0x04}, {0xF0, 0x41}, {0xF0, 0x05}, {0xF0, 0x08},
    };
    // All listed outputs are silenced first, so what the receiver had switched on before does not
    // mix with the selection made below.
    for (const auto& m : kOutputsOff) {
        Send(MessageRate(m[0], m[1], 0));
    }
    // CFG-ANT, the antenna settings, which the save at the end includes.
    Send(UbxCommand(0x06, 0x13, std::u16string{0x17, 0x00, 0x00, 0x00}));
    if (ProtocolOf(found).ubxMessages) {
        static constexpr BYTE kEverySecond[][2] = {{0x01, 0x21}, {0x0D, 0x01}, {0x01, 0x02},
                                                   {0x01, 0x30}, {0x0A, 0x09}, {0x01, 0x03}};
        for (const auto& m : kEverySecond) {
            Send(MessageRate(m[0], m[1], 1));
        }
        // The rate counts navigation solutions: at one solution a second, these two messages come
        // every 37 and 48 seconds.
        Send(MessageRate(0x01, 0x04, 37));
        Send(MessageRate(0x01, 0x20, 48));
        m_host.SetStatusText(u"u-blox with DGPS, WAAS, EGNOS, MSAS");
    } else {
        // GGA, GSA, GSV, RMC and ZDA, the same sentences that the Motorola NMEA set-up turns on.
        for (BYTE id : {0x00, 0x02, 0x03, 0x04, 0x08}) {
            Send(MessageRate(0xF0, id, 1));
        }
        m_host.SetStatusText(u"u-blox NMEA Mode");
    }
    m_host.SetReceiverModeStatus(0);

    m_configuration.SendReceiverSetup();
    if (m_host.IsRefLocOnStart()) {
        m_configuration.SendPositionSetup();
    }
    m_configuration.SendTimingSetup();
    // Save to the receiver's memory: clear nothing, save ports, messages, navigation and antenna.
    std::u16string cfg(12, u'\0');
    // The payload is three 32-bit masks, low byte first: clear, save, load. Bytes 4 and 5 make the
    // save mask 0x040B, that is bits 0, 1, 3 and 10. This command has to stay last, since it saves
    // the settings in force when it arrives.
    cfg[4] = 0x0B;
    cfg[5] = 0x04;
    Send(UbxCommand(0x06, 0x09, cfg));
    return CommonEnd(found, TRUE, FALSE);
}

// Closes a run that reached its end, with or without a receiver. "result" is passed through to the
// caller; "identified" says that g_receiverIdentity holds something worth showing.
BOOL ReceiverInitialisation::CommonEnd(int found, BOOL result, BOOL identified) {
    if (m_host.StopWaiting()) {
        return Abandon();
    }
    const ReceiverProtocol& protocol = g_interfaceMode.Protocol();
    const bool receiveOnly = protocol.setUp == ReceiverSetUp::ReceiveOnly;
    // The current mode decides whether the line is shown, the found one whether it says
    // receive-only.
    if ((protocol.oncoreCommands && identified) || receiveOnly) {
        const ReceiverParameters p = m_host.GetReceiverParameters();
        m_host.SetStatusText(BinaryIdentityLine(g_receiverIdentity, g_receiverPlusModel,
                                                ProtocolOf(found).setUp == ReceiverSetUp::ReceiveOnly,
                                                p.sixChannelMode, p.gpsRxOnLocalTime));
        m_host.FlashTickIcon();
    }
    AppWriteProfileInt(u"PexView", u"Mode", found);
    m_host.GpsNavLoadAverages();
    // The flag is cleared before the gate is released, so whoever takes the gate next finds the
    // run over.
    g_initializing = 0;
    m_host.ReleaseReceiveGate();
    m_host.ShowBusyCursor(FALSE);
    return result;
}

// The Motorola modes are tried before UBX, and the first answer ends the search.
BOOL ReceiverInitialisation::SearchReceiver(int& mode) {
    if (SearchMotorolaReceiver(mode)) {
        return TRUE;
    }
    return ProbeUbloxReceiver(mode);
}

// Tries NMEA at 4800, binary at 9600 and LORAN at 1200, each with a command of that mode. On
// failure "mode" is kModeSearch, which callers must not use as a receiver type.
BOOL ReceiverInitialisation::SearchMotorolaReceiver(int& mode) {
    mode = kModeSearch;
    const int savedMode = g_interfaceMode;
    const DWORD savedRate = m_host.PortBaudRate();
    if (m_host.NoGpsInit()) {
        return FALSE;
    }
    g_initializing = 1;
    SetRate(4800);
    g_interfaceMode = kModeMotorolaNmea;
    // The periodic sentences are stopped and the list is emptied, so that what arrives next can be
    // taken as the answer to the ZDA request.
    for (LPCTSTR command : {u"$PMOTG,RMC,0000", u"$PMOTG,GGA,0000", u"$PMOTG,GSA,0000", u"$PMOTG,GSV,0000",
                            u"$PMOTG,GLL,0000", u"$PMOTG,VTG,0000"}) {
        Send(command);
    }
    g_receiveList.RemoveAll();
    if (SendAndWait(u"$PMOTG,ZDA,0001")) {
        mode = kModeMotorolaNmea;
    } else {
        SetRate(9600);
        g_interfaceMode = kModeMotorolaBinary;
        if (SendAndWait(u"@@Cj")) {
            mode = kModeMotorolaBinary;
        } else {
            SetRate(1200);
            g_interfaceMode = kModeMotorolaLoran;
            if (SendAndWait(u"T0")) {
                mode = kModeMotorolaLoran;
            }
        }
    }
    // The rate that answered stays for the set-up; without an answer the port goes back to its rate.
    g_interfaceMode = savedMode;
    if (mode == kModeSearch) {
        SetRate(savedRate);
    }
    return mode != kModeSearch;
}

// Asks for the binary identification at each remaining rate. A rate that answers stays set on the
// port; otherwise the rate on entry comes back.
BOOL ReceiverInitialisation::SearchBinaryRates(int& mode) {
    mode = kModeSearch;
    if (m_host.NoGpsInit()) {
        return FALSE;
    }
    const int savedMode = g_interfaceMode;
    const DWORD savedRate = m_host.PortBaudRate();
    g_initializing = 1;
    g_interfaceMode = kModeMotorolaBinary;
    for (const DWORD rate : kOtherBinaryRates) {
        // Tested before each rate, so a stop request ends the search after at most one more wait.
        // A rate the port refuses ends it too.
        if (m_host.StopWaiting() || !SetRate(rate)) {
            break;
        }
        // Drops what was received at the previous rate.
        g_receiveList.RemoveAll();
        if (SendAndWait(u"@@Cj")) {
            mode = kModeMotorolaBinary;
            break;
        }
    }
    g_interfaceMode = savedMode;
    if (mode == kModeSearch) {
        SetRate(savedRate);
    }
    return mode != kModeSearch;
}

BOOL ReceiverInitialisation::ProbeUbloxReceiver(int& mode) {
    mode = kModeSearch;
    g_initializing = 1;
    // UBX is tried at 9600 only, and the port stays there even without an answer.
    SetRate(9600);
    g_interfaceMode = kModeUbloxUbx;
    if (ProbeGpsReceiver(kModeUbloxUbx)) {
        mode = kModeUbloxUbx;
    }
    return mode != kModeSearch;
}

// Asks whether a receiver of one kind answers at the port's present rate, which is left alone.
// Mode and g_initializing are borrowed for the question and restored, so a caller sees no change
// but the emptied list.
BOOL ReceiverInitialisation::ProbeGpsReceiver(int kind) {
    const ReceiverProtocol& protocol = ProtocolOf(kind);
    const int savedInitializing = g_initializing;
    const int savedMode = g_interfaceMode;
    g_initializing = 1;
    g_receiveList.RemoveAll();
    BOOL answered = protocol.presentUnasked ? TRUE : FALSE;
    // Where the protocol has a probe, its answer alone counts; presentUnasked decides just for the
    // kinds that have none.
    if (protocol.probe) {
        g_interfaceMode = kind;
        // What was framed by the rules of the mode before is no answer.
        g_receiveList.RemoveAll();
        answered = SendAndWait(protocol.probe());
    }
    g_initializing = savedInitializing;
    g_interfaceMode = savedMode;
    return answered;
}
