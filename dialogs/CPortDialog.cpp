/*
 * Keeps the serial or network port, the rate, the interface mode and related options in members
 * that are loaded by the constructor and written back by the destructor. PrepareLists repairs the
 * loaded values against the port list, the mode table and the rate table, both at construction and
 * at each opening. While the window is open, the mode and probe handlers work on the controls and
 * the port list; OnOK moves the controls into the members, and puts the earlier values back if the
 * user's input or the receiver type is not accepted. The static functions translate between mode
 * names, codes and rates.
 */
#include "dialogs/CPortDialog.h"

#include "appframe/SettingReport.h"
#include "dialogs/COncoreIdDialog.h"
#include "platform/base/CodePage.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CWinApp.h"
#include "platform/serial/CommApi.h"
#include "platform/serial/PortMap.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverState.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr char16_t kPortSection[] = u"GPS Interface";
constexpr char16_t kNetworkPort[] = u"TCP/IP";

// The "Port Rate" setting is an index into this table, and the radio buttons follow the same
// order, so a rate inserted in the middle would change the meaning of stored settings.
constexpr DWORD kRates[CPortDialog::kRateCount] = {300,   1200,  2400,  4800,  9600,
                                                   14400, 19200, 38400, 57600, 115200};

// The rate indexes 4800, 9600, 19200, 38400 and 57600.
constexpr bool kCommonRates[CPortDialog::kRateCount] = {false, false, false, true, true,
                                                        false, true,  true,  true, false};

// Which rate buttons a mode enables: none, those marked in kCommonRates, or the full row.
enum class RateSet { None, Common, All };

struct ModeInfo {
    LPCTSTR name;
    int code;
    int rateIndex; // checked when the mode is chosen
    RateSet rates;
    bool listed;
};

// The listed rows appear in the mode list in this order. An unlisted row still translates between
// name and code, but gives no rate and enables none.
constexpr ModeInfo kModes[] = {
    {u"Search", kModeSearch, 3, RateSet::None, true},
    {u"Motorola Binary", kModeMotorolaBinary, 4, RateSet::Common, true},
    {u"Motorola Binary Rx Only", kModeMotorolaRxOnly, 4, RateSet::All, true},
    {u"Motorola NMEA", kModeMotorolaNmea, 3, RateSet::All, true},
    {u"u-blox UBX", kModeUbloxUbx, 8, RateSet::Common, true},
    {u"u-blox NMEA", kModeUbloxNmea, 8, RateSet::Common, true},
    {u"Generic NMEA", kModeGenericNmea, 3, RateSet::All, true},
    {u"Motorola LORAN", kModeMotorolaLoran, -1, RateSet::None, false},
};

const ModeInfo* FindMode(const CString& name) {
    for (const ModeInfo& mode : kModes) {
        if (name == mode.name) {
            return &mode;
        }
    }
    return nullptr;
}

CString IntText(int value) {
    CString text;
    text.Format(u"%d", value);
    return text;
}

// The reverse of SplitList for entries that are not empty and hold no comma.
CString JoinList(const std::vector<CString>& entries) {
    CString joined;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            joined += u',';
        }
        joined += entries[i];
    }
    return joined;
}

} // namespace

BEGIN_MESSAGE_MAP(CPortDialog, CPersistentDialog)
ON_CBN_SELCHANGE(CPortDialog::kModeListId, OnModeSelChange)
ON_BN_CLICKED(CPortDialog::kProbeId, OnProbeClicked)
ON_EN_KILLFOCUS(CPortDialog::kAddressId, OnAddressKillFocus)
END_MESSAGE_MAP()

CPortDialog::CPortDialog(CWnd* pParent) : CPersistentDialog(IDD, pParent) {
    m_portName = AppGetProfileString(kPortSection, u"Port", u"COM1");
    // Tells a stored "COM1" from the default "COM1" of the line above. It must be read before
    // PrepareLists, which may write the port and then sets the flag.
    m_portStored = AppGetProfileType(kPortSection, u"Port") == REG_SZ;
    m_ppsIndex = AppGetProfileInt(kPortSection, u"1PPS Interface", 1);
    m_rateIndex = AppGetProfileInt(kPortSection, u"Port Rate", 4);
    m_modeText = AppGetProfileString(kPortSection, u"PEX Mode", u"Search");
    m_noGpsInit = AppGetProfileInt(kPortSection, u"NoGpsInit", 0);
    m_autoRestart = AppGetProfileInt(kPortSection, u"gps_auto_restart", 0);
    m_networkAddress = AppGetProfileString(kPortSection, u"PEX TCP/IP Address", u"");
    {
        // This dialog is never shown; its constructor alone builds the identity from the stored
        // choice.
        const COncoreIdDialog receiverType;
        receiverType.GetIdentity(m_receiverIdentity);
    }
    // Comes last, because it checks the port, mode and rate loaded above.
    PrepareLists();
}

CPortDialog::~CPortDialog() {
    // Whatever the members hold at the end is stored, even without an OK. Values that the user
    // cancelled must therefore never stay in them.
    SaveSettings();
}

void CPortDialog::SaveSettings() const {
    AppWriteProfileString(kPortSection, u"Port", m_portName);
    AppWriteProfileInt(kPortSection, u"1PPS Interface", m_ppsIndex);
    AppWriteProfileInt(kPortSection, u"Port Rate", m_rateIndex);
    AppWriteProfileString(kPortSection, u"PEX Mode", m_modeText);
    AppWriteProfileInt(kPortSection, u"NoGpsInit", m_noGpsInit);
    AppWriteProfileInt(kPortSection, u"gps_auto_restart", m_autoRestart);
    AppWriteProfileString(kPortSection, u"PEX TCP/IP Address", m_networkAddress);
}

// The identity is filled in either way; the result tells whether its version is above 0.
BOOL CPortDialog::GetReceiverIdentity(ReceiverIdentity& identity) const {
    identity = m_receiverIdentity;
    return m_receiverIdentity.firmwareVersion > 0.0f;
}

// An unknown code changes nothing. A known one is written at once instead of waiting for the
// destructor.
void CPortDialog::SetInterfaceMode(int code) {
    const CString name = InterfaceModeName(code);
    if (name.IsEmpty()) {
        return;
    }
    m_modeText = name;
    AppWriteProfileString(kPortSection, u"PEX Mode", m_modeText);
}

// Only a rate of the table is taken, so 38400 becomes index 7 and 31250 leaves the setting alone.
void CPortDialog::SetPortRate(DWORD rate) {
    const auto at = std::find(std::begin(kRates), std::end(kRates), rate);
    if (at == std::end(kRates)) {
        return;
    }
    m_rateIndex = static_cast<int>(at - std::begin(kRates));
    AppWriteProfileInt(kPortSection, u"Port Rate", m_rateIndex);
}

CString CPortDialog::ProbeComPorts() {
    std::vector<CString> found;
    for (int n = 1; n <= kMaxProbedPort; ++n) {
        CString name;
        name.Format(u"COM%i", n);
        COMMCONFIG config{};
        DWORD size = sizeof(config);
        // Asks for the port's default configuration and does not open it, so a port that another
        // program holds can be found too.
        if (GetDefaultCommConfigW(name, &config, &size)) {
            found.push_back(name);
        }
    }
    return JoinList(found);
}

void CPortDialog::PrepareLists() {
    const CString stored = AppGetProfileString(kPortSection, u"COM Ports", u"");
    // A stored list with no digit in it, such as "TCP/IP" alone, comes back empty here and leads
    // to a probe.
    m_portList = CutAfterLastDigit(stored);
    if (m_portList.IsEmpty()) {
        m_portList = ProbeComPorts();
    }
    if (m_portList != stored) {
        AppWriteProfileString(kPortSection, u"COM Ports", m_portList);
    }
    // A port the user chose (stored, or given for this run by DOLIVA_COMn) that the list lacks is kept, and
    // offered beside the list: the probe finds only devices that are there now (an adapter may be unplugged,
    // a device given for the run may be missing), and the list's first port in its place would lose the
    // user's choice and look for the receiver elsewhere without a word. Opening it says why it fails. The
    // default (no port stored) and a text that names no port become the list's first.
    const int number = doliva::serial::ComPortNumber(m_portName, false);
    const bool namesPort = m_portName == kNetworkPort || number != 0;
    const auto target = number != 0 ? doliva::serial::ResolveComPort(number) : std::nullopt;
    const bool chosen = m_portStored || (target && target->source == doliva::serial::PortSource::Environment);
    // With the list "COM3,COM4", an unstored default "COM1" becomes COM3, while a stored "COM1"
    // stays.
    if (!namesPort || (!chosen && !ListContains(m_portList, m_portName))) {
        const CString found = m_portName;
        const std::vector<CString> ports = SplitList(m_portList);
        m_portName = PortGivenForThisRun();
        // A port given for this run comes before the list's first entry. With neither, the name
        // stays empty.
        if (m_portName.IsEmpty() && !ports.empty()) {
            m_portName = ports.front();
        }
        // A text the person stored that names no port is said before the port used takes its place.
        if (!namesPort && m_portStored) {
            ReportSettingOutOfRange(kPortSection, u"Port", found,
                                    u"COM1 to COM" + IntText(kMaxProbedPort) +
                                        u", or TCP/IP; a device is given "
                                        u"a COM name by DOLIVA_COMn",
                                    m_portName.IsEmpty() ? CString(u"no port") : m_portName);
        }
        AppWriteProfileString(kPortSection, u"Port", m_portName);
    }
    // From here on the port counts as chosen, so the next call, when the dialog opens, does not
    // replace it because the list lacks it.
    m_portStored = true;
    m_modeList = ModeList();
    // Mode names are matched as the list text holds them: a stored "Motorola LORAN" becomes "Search".
    if (m_modeText.IsEmpty() || m_modeList.Find(m_modeText) < 0) {
        // Only a value that was really stored is reported.
        if (AppGetProfileType(kPortSection, u"PEX Mode") != REG_NONE) {
            ReportSettingOutOfRange(kPortSection, u"PEX Mode", m_modeText, u"one of " + m_modeList,
                                    u"Search");
        }
        m_modeText = u"Search";
        AppWriteProfileString(kPortSection, u"PEX Mode", m_modeText);
    }
    if (m_rateIndex < 0 || m_rateIndex >= kRateCount) {
        // Needs the mode already repaired above. "Search" gives index 3, or 4800; index 4, or
        // 9600, serves a mode without a rate of its own.
        const int rateIndex = ModeRateIndex(m_modeText) >= 0 ? ModeRateIndex(m_modeText) : 4;
        ReportSettingOutOfRange(kPortSection, u"Port Rate", IntText(m_rateIndex),
                                u"0 to " + IntText(kRateCount - 1) + u", the rates 300 to 115200",
                                IntText(rateIndex) + u" (" + IntText(static_cast<int>(kRates[rateIndex])) +
                                    u")");
        m_rateIndex = rateIndex;
        AppWriteProfileInt(kPortSection, u"Port Rate", m_rateIndex);
    }
}

CString CPortDialog::PortGivenForThisRun() {
    for (const doliva::serial::ComPortEntry& port : doliva::serial::ListComPorts()) {
        if (port.source == doliva::serial::PortSource::Environment) {
            return CString(port.name.c_str());
        }
    }
    return CString();
}

// "TCP/IP" is put in front when the list lacks it. OnOK stores this order, and as
// CutAfterLastDigit drops what follows the last digit, a network entry at the end would be lost at
// the next reading.
std::vector<CString> CPortDialog::PortChoices() const {
    std::vector<CString> choices;
    if (!ListContains(m_portList, kNetworkPort)) {
        choices.emplace_back(kNetworkPort);
    }
    for (const CString& port : SplitList(m_portList)) {
        choices.push_back(port);
    }
    if (!m_portName.IsEmpty() && std::find(choices.begin(), choices.end(), m_portName) == choices.end()) {
        choices.push_back(m_portName);
    }
    return choices;
}

void CPortDialog::OnProbePorts() {
    const CString probed = ProbeComPorts();
    // The profile is written only when the ports differ. A probe that finds none empties the list.
    if (probed != m_portList) {
        m_portList = probed;
        AppWriteProfileString(kPortSection, u"COM Ports", m_portList);
    }
}

// Sets the members for a new mode and always turns automatic restart off. OnModeSelChange does the
// same to the controls while the window is open. A mode without a rate of its own keeps the
// present one.
void CPortDialog::OnModeChanged(const CString& modeText) {
    m_modeText = modeText;
    m_autoRestart = FALSE;
    const int rateIndex = ModeRateIndex(modeText);
    if (rateIndex >= 0) {
        m_rateIndex = rateIndex;
    }
}

BOOL CPortDialog::OnInitDialog() {
    // Runs before the base class, so that the repaired values are the ones shown in the controls.
    PrepareLists();
    if (!GetSafeHwnd()) {
        // "Search" enables no rate, so its 4800 is chosen afresh at every opening.
        if (!IsRateEnabled(m_modeText, m_rateIndex)) {
            OnModeChanged(m_modeText);
        }
        return TRUE;
    }
    CPersistentDialog::OnInitDialog();
    SendDlgItemMessageW(kAddressId, EM_LIMITTEXT, 32, 0);
    // The combo boxes are attached during the data exchange, so they are filled and their entries
    // selected only after the base class has run.
    FillPortList();
    m_modeCombo.ResetContent();
    for (const CString& mode : SplitList(m_modeList)) {
        m_modeCombo.AddString(mode);
    }
    m_modeCombo.SetCurSel(m_modeCombo.FindStringExact(-1, m_modeText));
    // The buttons must be enabled for the mode first, because the check that follows counts only
    // enabled ones. "Search" enables none, so it goes through OnModeSelChange at every opening.
    UpdateRateButtons();
    if (!IsRateSelectionValid()) {
        OnModeSelChange();
    }
    return TRUE;
}

void CPortDialog::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    // Both combo boxes are attached before their texts are exchanged below.
    DDX_Control(pDX, kPortListId, m_portCombo);
    DDX_Control(pDX, kModeListId, m_modeCombo);
    // Whole names only: "COM1" never selects "COM10".
    DDX_CBStringExact(pDX, kPortListId, m_portName);
    // A radio group gives the position of the checked button counted from the first ID, or -1 when
    // none is checked; for the rates this is the index into kRates.
    DDX_Radio(pDX, kFirstRateId, m_rateIndex);
    DDX_Radio(pDX, kDataBitsId, m_dataBitsIndex);
    DDX_Radio(pDX, kHandshakeId, m_handshakeIndex);
    DDX_Radio(pDX, kParityId, m_parityIndex);
    DDX_Radio(pDX, kStopBitsId, m_stopBitsIndex);
    DDX_CBStringExact(pDX, kModeListId, m_modeText);
    DDX_Radio(pDX, kPpsId, m_ppsIndex);
    DDX_Check(pDX, kNoInitId, m_noGpsInit);
    DDX_Text(pDX, kAddressId, m_networkAddress);
    DDX_Check(pDX, kAutoRestartId, m_autoRestart);
}

void CPortDialog::OnOK() {
    const bool window = GetSafeHwnd() != nullptr;
    if (window) {
        // A failing exchange may already have changed some members, and the destructor would store
        // them, so the earlier values are kept for PutBack.
        const ExchangedValues before = Exchanged();
        if (!UpdateData(TRUE)) {
            PutBack(before);
            return;
        }
        if (m_modeText == u"Motorola Binary Rx Only") {
            COncoreIdDialog receiverType(this);
            // A receiver the program has identified decides which button is preselected; otherwise
            // the stored choice stays.
            if (const int found = COncoreIdDialog::ChoiceForIdentity(m_identifiedReceiver); found >= 0) {
                receiverType.m_choiceIndex = found;
            }
            // Escape there refuses this OK too: the mode would otherwise change with an identity the user
            // never confirmed. The port dialog stays open with nothing taken from its controls, so that a
            // Cancel then leaves the settings, and the next opening, as they were.
            if (receiverType.DoModal() != IDOK) {
                PutBack(before);
                return;
            }
            receiverType.GetIdentity(m_receiverIdentity);
        }
    }
    // A malformed address is emptied and does not stop the OK.
    if (!IsValidNetworkAddress(m_networkAddress)) {
        m_networkAddress.Empty();
        if (window) {
            SetDlgItemTextW(kAddressId, m_networkAddress);
        }
    }
    SaveSettings();
    // The stored list also takes in "TCP/IP" and the port just picked, while m_portList keeps its
    // contents until PrepareLists reads the profile again.
    AppWriteProfileString(kPortSection, u"COM Ports", JoinList(PortChoices()));
    if (window) {
        CPersistentDialog::OnOK();
    }
}

// The braces fill the record by position, so this order must stay that of its fields. A value
// added to DoDataExchange belongs here and in PutBack too, or a refused OK would leave its new
// value in the member.
CPortDialog::ExchangedValues CPortDialog::Exchanged() const {
    return {m_portName, m_rateIndex, m_dataBitsIndex, m_handshakeIndex, m_parityIndex, m_stopBitsIndex,
            m_modeText, m_ppsIndex,  m_noGpsInit,     m_networkAddress, m_autoRestart};
}

void CPortDialog::PutBack(const ExchangedValues& values) {
    m_portName = values.portName;
    m_rateIndex = values.rateIndex;
    m_dataBitsIndex = values.dataBitsIndex;
    m_handshakeIndex = values.handshakeIndex;
    m_parityIndex = values.parityIndex;
    m_stopBitsIndex = values.stopBitsIndex;
    m_modeText = values.modeText;
    m_ppsIndex = values.ppsIndex;
    m_noGpsInit = values.noGpsInit;
    m_networkAddress = values.networkAddress;
    m_autoRestart = values.autoRestart;
}

// Shows the choices and selects `picked`, or the member's port when it is empty. A picked port
// outside the choices is added to the combo box only, not to m_portList.
void CPortDialog::FillPortList(const CString& picked) {
    if (!m_portCombo.GetSafeHwnd()) {
        return;
    }
    const CString selected = picked.IsEmpty() ? m_portName : picked;
    std::vector<CString> choices = PortChoices();
    if (!selected.IsEmpty() && std::find(choices.begin(), choices.end(), selected) == choices.end()) {
        choices.push_back(selected);
    }
    m_portCombo.ResetContent();
    for (const CString& port : choices) {
        m_portCombo.AddString(port);
    }
    m_portCombo.SetCurSel(m_portCombo.FindStringExact(-1, selected));
}

// Reads the control and not m_modeText, which takes the new mode only at OK. Empty means that
// nothing is selected or no combo box is attached, and the callers then do nothing.
CString CPortDialog::SelectedModeText() const {
    CString text;
    if (m_modeCombo.GetSafeHwnd() && m_modeCombo.GetCurSel() != CB_ERR) {
        m_modeCombo.GetLBText(m_modeCombo.GetCurSel(), text);
    }
    return text;
}

void CPortDialog::UpdateRateButtons() {
    const CString mode = SelectedModeText();
    if (mode.IsEmpty()) {
        return;
    }
    for (int i = 0; i < kRateCount; ++i) {
        if (CWnd* button = GetDlgItem(static_cast<int>(kRateIds[i]))) {
            button->EnableWindow(IsRateEnabled(mode, i) ? TRUE : FALSE);
        }
    }
    // Shows 4800 as the checked rate although all the rate buttons are disabled in this mode.
    if (mode == u"Search") {
        CheckRadioButton(kRateIds[0], kRateIds[kRateCount - 1], kRateIds[3]);
    }
    if (CWnd* autoRestart = GetDlgItem(kAutoRestartId)) {
        autoRestart->EnableWindow(IsAutoRestartEnabled(mode) ? TRUE : FALSE);
    }
}

// True for exactly one button that is both checked and enabled. A rate left checked from another
// mode, but disabled in this one, does not count.
BOOL CPortDialog::IsRateSelectionValid() const {
    int valid = 0;
    for (UINT id : kRateIds) {
        const CWnd* button = GetDlgItem(static_cast<int>(id));
        if (button && IsDlgButtonChecked(static_cast<int>(id)) && button->IsWindowEnabled()) {
            ++valid;
        }
    }
    return valid == 1 ? TRUE : FALSE;
}

void CPortDialog::OnModeSelChange() {
    const CString mode = SelectedModeText();
    if (mode.IsEmpty()) {
        return;
    }
    // The controls only: the members take the choice on OK, so that Cancel leaves the earlier values.
    for (UINT id : kRateIds) {
        // CheckDlgButton acts on a single button and does not clear its group, so all of them are
        // cleared before one is checked.
        CheckDlgButton(static_cast<int>(id), BST_UNCHECKED);
    }
    CheckDlgButton(kAutoRestartId, BST_UNCHECKED);
    const int rateIndex = ModeRateIndex(mode);
    if (rateIndex >= 0) {
        CheckDlgButton(static_cast<int>(kRateIds[rateIndex]), BST_CHECKED);
    }
    UpdateRateButtons();
    Invalidate();
}

void CPortDialog::OnProbeClicked() {
    CString caption;
    // The caption is kept because the button shows "WAIT!" while the ports are tried one after
    // another; it is put back at the end on either path.
    GetDlgItemTextW(kProbeId, caption);
    SetDlgItemTextW(kProbeId, u"WAIT!");
    BeginWaitCursor();
    const CString before = m_portList;
    OnProbePorts();
    EndWaitCursor();
    // An unchanged list leaves the combo box and its selection untouched.
    if (m_portList != before) {
        // The port picked stays picked (OK takes what the list shows), offered even when the probe no
        // longer finds it.
        CString picked;
        if (m_portCombo.GetCurSel() != CB_ERR) {
            m_portCombo.GetLBText(m_portCombo.GetCurSel(), picked);
        }
        FillPortList(picked);
    }
    SetDlgItemTextW(kProbeId, caption);
}

// Only tells the user about the mistake when the field is left; the text stays as typed, and OnOK
// empties it if it is still malformed.
void CPortDialog::OnAddressKillFocus() {
    CString address;
    GetDlgItemTextW(kAddressId, address);
    if (IsValidNetworkAddress(address)) {
        return;
    }
    CString text = u"IP Address error:\n  " + address;
    text += u"\n\nThe format must be like this\n  192.168.10.123\n\nor, if you want to define the port:\n  "
            u"192.168.10.123:9761";
    ::MessageBoxW(m_hWnd, text, u"Illegal IP Address", MB_OK);
}

// An index outside the table, such as -1 for no button, gives 4800.
DWORD CPortDialog::RateForIndex(int rateIndex) {
    return rateIndex >= 0 && rateIndex < kRateCount ? kRates[rateIndex] : 4800;
}

// A name that is not in the table counts as "Search".
int CPortDialog::InterfaceModeFromName(const CString& modeText) {
    const ModeInfo* mode = FindMode(modeText);
    return mode ? mode->code : kModeSearch;
}

// Looks through the unlisted modes too; an unknown code gives an empty text, which
// SetInterfaceMode takes as a refusal.
CString CPortDialog::InterfaceModeName(int code) {
    for (const ModeInfo& mode : kModes) {
        if (mode.code == code) {
            return mode.name;
        }
    }
    return CString();
}

// The result is -1 for an unknown or unlisted mode, and the callers then keep their rate or take
// their own default.
int CPortDialog::ModeRateIndex(const CString& modeText) {
    const ModeInfo* mode = FindMode(modeText);
    return mode && mode->listed ? mode->rateIndex : -1;
}

// Index 5, or 14400, is enabled for "Generic NMEA", which allows the full row, but not for "u-blox
// NMEA", which allows only the common rates.
bool CPortDialog::IsRateEnabled(const CString& modeText, int rateIndex) {
    const ModeInfo* mode = FindMode(modeText);
    if (!mode || !mode->listed || rateIndex < 0 || rateIndex >= kRateCount) {
        return false;
    }
    switch (mode->rates) {
    case RateSet::All:
        return true;
    case RateSet::Common:
        return kCommonRates[rateIndex];
    case RateSet::None:
        break;
    }
    return false;
}

CString CPortDialog::ModeList() {
    std::vector<CString> names;
    for (const ModeInfo& mode : kModes) {
        if (mode.listed) {
            names.emplace_back(mode.name);
        }
    }
    return JoinList(names);
}

std::vector<CString> CPortDialog::SplitList(const CString& list) {
    std::vector<CString> entries;
    int start = 0;
    while (start < list.GetLength()) {
        int comma = list.Find(u',', start);
        if (comma < 0) {
            comma = list.GetLength();
        }
        // Two commas in a row, or one at either end, produce no entry: "COM1,,COM3," gives COM1
        // and COM3.
        if (comma > start) {
            entries.push_back(list.Mid(start, comma - start));
        }
        start = comma + 1;
    }
    return entries;
}

// Compares whole entries, so "COM1" is not found in a list that holds only "COM10".
bool CPortDialog::ListContains(const CString& list, const CString& entry) {
    for (const CString& item : SplitList(list)) {
        if (item == entry) {
            return true;
        }
    }
    return false;
}

// Drops whatever trails the last port number: "COM1,COM3, " becomes "COM1,COM3". A text without a
// digit gives an empty list.
CString CPortDialog::CutAfterLastDigit(const CString& list) {
    for (int i = list.GetLength() - 1; i >= 0; --i) {
        if (list[i] >= u'0' && list[i] <= u'9') {
            return list.Left(i + 1);
        }
    }
    return CString();
}

BOOL CPortDialog::IsValidNetworkAddress(const CString& address) {
    const std::string narrow = Utf16ToCp1252(address.str());
    int a = 0, b = 0, c = 0, d = 0, port = 0;
    char separator = 0;
    const int fields = std::sscanf(narrow.c_str(), "%d.%d.%d.%d%c%d", &a, &b, &c, &d, &separator, &port);
    // All six fields mean four dotted numbers, one character and a port number. The character must
    // be a colon, so ":9761" behind the address is accepted and "/9761" is not.
    if (fields == 6) {
        return separator == ':';
    }
    // Without a port the four dotted numbers are enough; an empty text yields none and is refused.
    return std::sscanf(narrow.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) == 4;
}
