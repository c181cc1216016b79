/*
 * Maps eleven radio buttons to receiver identities and finds the button that suits an identity
 * already known. The constructor reads the stored index and builds the identity at once, so an
 * object that is never shown can still answer GetIdentity. With a window, ConfirmChoice reads the
 * button, rebuilds the identity and stores the index.
 */
#include "dialogs/COncoreIdDialog.h"

#include "platform/framework/CWinApp.h"
#include "receiver/AppProfileAccess.h"

namespace {

constexpr char16_t kOncoreIdSection[] = u"Oncore Id Dialog";
constexpr char16_t kIndexKey[] = u"Rx Type Index";

struct Choice {
    int model;
    float version;
    LPCTSTR versionText;
    int channels;
    BOOL traim;
    float from; // the lowest firmware version of the button's range
};

// The position in the table is the stored index and the position of the radio button, so the order
// must match kChoiceIds.
constexpr Choice kChoices[COncoreIdDialog::kChoiceCount] = {
    {10, 6.0f, u"6.0", 6, FALSE, 0.0f}, {10, 7.5f, u"7.5", 6, FALSE, 7.0f},
    {10, 8.7f, u"8.7", 8, TRUE, 8.0f},  {10, 10.0f, u"10.0", 8, FALSE, 8.8f},
    {8, 1.3f, u"1.3", 8, FALSE, 0.0f},  {8, 1.8f, u"1.8", 8, FALSE, 1.6f},
    {9, 2.3f, u"2.3", 8, TRUE, 2.0f},   {1, 1.3f, u"1.3", 8, FALSE, 0.0f},
    {1, 1.8f, u"1.8", 8, FALSE, 1.6f},  {2, 2.3f, u"2.3", 8, FALSE, 2.0f},
    {3, 1.0f, u"1.0", 12, FALSE, 0.0f},
};
// Its version is above 0, so GetIdentity succeeds even when no button was ever chosen.
constexpr Choice kNoChoice = {9, 2.0f, u"2.0", 8, FALSE, 0.0f};

} // namespace

COncoreIdDialog::COncoreIdDialog(CWnd* pParent) : CPersistentDialog(IDD, pParent) {
    m_choiceIndex = AppGetProfileInt(kOncoreIdSection, kIndexKey, -1);
    BuildIdentity();
}

void COncoreIdDialog::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, static_cast<int>(kChoiceIds[0]), m_choiceIndex);
}

ReceiverIdentity COncoreIdDialog::IdentityForChoice(int index) {
    const Choice& c = index >= 0 && index < kChoiceCount ? kChoices[index] : kNoChoice;
    ReceiverIdentity identity;
    identity.model = c.model;
    identity.firmwareVersion = c.version;
    identity.versionText = c.versionText;
    identity.activeChannels = c.channels;
    identity.nativeChannels = c.channels;
    identity.hasDgps = FALSE;
    identity.hasTraim = c.traim;
    return identity;
}

int COncoreIdDialog::ChoiceForIdentity(const ReceiverIdentity& identity) {
    const ReceiverModelInfo* found = FindReceiverModel(identity.model);
    if (found == nullptr) {
        return -1;
    }
    // The choices come in groups by family, each group's ranges rising.
    int choice = -1;
    // The family's first row is taken whatever the version; later rows replace it while their
    // lower limit is not above the version. With the first group and firmware 8.2, the limits 0,
    // 7.0 and 8.0 pass and 8.8 does not, which gives choice 2.
    for (int index = 0; index < kChoiceCount; ++index) {
        const Choice& c = kChoices[index];
        if (ReceiverModel(c.model).family == found->family &&
            (choice < 0 || c.from <= identity.firmwareVersion)) {
            choice = index;
        }
    }
    return choice;
}

BOOL COncoreIdDialog::GetIdentity(ReceiverIdentity& identity) const {
    identity = m_identity;
    return m_identity.firmwareVersion > 0.0f;
}

BOOL COncoreIdDialog::ConfirmChoice() {
    if (GetSafeHwnd() && !UpdateData(TRUE)) {
        return FALSE;
    }
    BuildIdentity();
    // No choice yields a version of 0; the check stays for a table that one day might.
    if (m_identity.firmwareVersion <= 0.0f) {
        AfxMessageBox(u"Please select a valid entry.", MB_ICONEXCLAMATION);
        return FALSE;
    }
    // An index outside the table is stored as -1, the value for no choice.
    AppWriteProfileInt(kOncoreIdSection, kIndexKey,
                       m_choiceIndex >= 0 && m_choiceIndex < kChoiceCount ? m_choiceIndex : -1);
    return TRUE;
}

void COncoreIdDialog::OnOK() {
    if (ConfirmChoice()) {
        CPersistentDialog::OnOK();
    }
}
