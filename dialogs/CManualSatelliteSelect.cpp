/*
 * Loads, edits, checks and sends a satellite number or a disable flag for each of eight channels.
 * LoadSettings fills the two member arrays from one profile text, and DoDataExchange moves them to
 * and from the controls. OK runs ConfirmSelection, which checks the values, asks whether the port
 * is ready, sends the commands and only then stores the text, so a refusal at either test leaves
 * both the receiver and the profile as they were.
 */
#include "dialogs/CManualSatelliteSelect.h"

#include "appframe/SettingReport.h"
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/DialogCommandSender.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CWinApp.h"
#include "receiver/AppProfileAccess.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CManualSatelliteSelect, CPersistentDialog)
ON_BN_CLICKED(CManualSatelliteSelect::kClearAllId, OnClearAll)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSatSelectSection[] = u"Manual Satellite Select";
constexpr char16_t kDataKey[] = u"Data";

// The two values go out as single characters holding the number itself, not its digits.
CString Command(LPCTSTR id, TCHAR first, TCHAR second) {
    CString command(id);
    command += first;
    command += second;
    return command;
}

} // namespace

CManualSatelliteSelect::CManualSatelliteSelect(DialogCommandSender* sender,
                                               const CGpsRxModeSelect* rxSettings, CWnd* pParent)
    : CPersistentDialog(IDD, pParent), m_sender(sender), m_rxSettings(rxSettings) {}

BOOL CManualSatelliteSelect::OnInitDialog() {
    CPersistentDialog::OnInitDialog();
    LoadSettings();
    UpdateData(FALSE);
    return TRUE;
}

void CManualSatelliteSelect::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    for (int c = 0; c < kChannels; ++c) {
        // The check boxes are reached by counting up from the first ID, 1189 to 1196, so those IDs
        // must stay consecutive; the edits are not in such a row and need their table.
        DDX_Check(pDX, static_cast<int>(kFirstDisableId) + c, m_disable[c]);
        DDX_Text(pDX, static_cast<int>(kIdEditIds[c]), m_satelliteId[c]);
        // The range check must directly follow the exchange of its own edit, as a failure puts the
        // focus on the control exchanged last.
        DDV_MinMaxByte(pDX, m_satelliteId[c], 0, kMaxSatelliteId);
    }
}

void CManualSatelliteSelect::LoadSettings() {
    const CString text = AppGetProfileString(kSatSelectSection, kDataKey, u"");
    int v[2 * kChannels] = {};
    int used = 0;
    // The numbers come in pairs, flag then satellite, so channel 3 has v[4] and v[5]. `used`
    // receives the length read and has a meaning only when all sixteen numbers were found, which
    // is why the count is tested first.
    const int read =
        swscanf(text, u"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &used);
    // Read whole: anything after the last number is damage too.
    bool valid = read == 2 * kChannels && CString(text.Mid(used)).Trim().IsEmpty();
    // The limit is what a BYTE holds, so the cast below loses nothing. An id of 38 to 255 is
    // therefore loaded and shown, and refused by the check at OK.
    for (int c = 0; valid && c < kChannels; ++c) {
        valid = (v[2 * c] == 0 || v[2 * c] == 1) && v[2 * c + 1] >= 0 && v[2 * c + 1] <= 255;
    }
    if (!valid) {
        // An empty text means nothing was stored, so the channels are cleared without a report.
        if (!text.IsEmpty()) {
            ReportSettingOutOfRange(
                kSatSelectSection, kDataKey, text,
                u"a disable flag 0 or 1 and a satellite id 0 to 255 for each of 8 channels",
                u"none (every channel cleared)");
        }
        std::fill(std::begin(m_disable), std::end(m_disable), 0);
        std::fill(std::begin(m_satelliteId), std::end(m_satelliteId), BYTE{0});
        return;
    }
    for (int c = 0; c < kChannels; ++c) {
        m_disable[c] = v[2 * c];
        m_satelliteId[c] = static_cast<BYTE>(v[2 * c + 1]);
    }
}

// Changes the members and the controls only; the receiver and the profile follow at OK.
void CManualSatelliteSelect::OnClearAll() {
    std::fill(std::begin(m_disable), std::end(m_disable), 0);
    std::fill(std::begin(m_satelliteId), std::end(m_satelliteId), BYTE{0});
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
    }
}

BOOL CManualSatelliteSelect::ConfirmSelection() {
    // Nothing reaches the receiver or the profile unless every value passed its check.
    if (GetSafeHwnd()) {
        if (!UpdateData(TRUE)) {
            return FALSE;
        }
    } else {
        for (BYTE id : m_satelliteId) {
            if (id > kMaxSatelliteId) {
                CString text;
                text.Format(u"Please enter an integer between 0 and %u.", kMaxSatelliteId);
                ShowMessage(text);
                return FALSE;
            }
        }
    }
    // Without a port the selection would be stored as though the receiver had it: the dialog stays open.
    if (m_sender && !m_sender->ReadyToSend(u"satellite selection not sent")) {
        return FALSE;
    }
    // Without the settings dialog the mode counts as not "Highest in the sky".
    const bool highestInSky = m_rxSettings && m_rxSettings->m_satelliteSelection == 1;
    if (m_sender) {
        // The general mode goes first and is waited for. Manual mode follows once, ahead of the
        // first channel command, and not at all when every channel is enabled with satellite 0.
        CString mode(u"@@Ah");
        mode += static_cast<TCHAR>(highestInSky ? 2 : 0);
        m_sender->SendAndWait(mode);
        bool manualSent = false;
        for (int c = 0; c < kChannels; ++c) {
            if (!m_disable[c] && m_satelliteId[c] == 0) {
                continue;
            }
            if (!manualSent) {
                CString manual(u"@@Ah");
                manual += static_cast<TCHAR>(1);
                m_sender->Send(manual);
                manualSent = true;
            }
            // Channels are counted from 1 in the command, and a disabled one is sent with
            // satellite 0 whatever its edit holds: index 2 with satellite 12 sends 3 and 12, or 3
            // and 0 when disabled.
            m_sender->Send(Command(u"@@Ai", static_cast<TCHAR>(c + 1),
                                   static_cast<TCHAR>(m_disable[c] ? 0 : m_satelliteId[c])));
        }
    }
    SaveSettings();
    return TRUE;
}

void CManualSatelliteSelect::SaveSettings() const {
    CString text;
    for (int c = 0; c < kChannels; ++c) {
        // Writes the pairs in the order LoadSettings reads them, such as "0 12 1 0" for the first
        // two channels.
        text.AppendFormat(c == 0 ? u"%d %d" : u" %d %d", m_disable[c], static_cast<int>(m_satelliteId[c]));
    }
    AppWriteProfileString(kSatSelectSection, kDataKey, text);
}

void CManualSatelliteSelect::OnOK() {
    if (ConfirmSelection()) {
        CPersistentDialog::OnOK();
    }
}

void CManualSatelliteSelect::ShowMessage(const CString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}
