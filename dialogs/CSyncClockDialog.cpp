/*
 * Moves the time sync settings between the application's profile, the members and the dialog's
 * controls. Both the constructor and OnInitDialog load the profile into the members and keep a
 * copy in m_opening. OK takes the controls into the members, checks them and writes them to the
 * profile; a refused OK or a Cancel puts the copy back. The limit in seconds is derived from a
 * quantity and a unit, so code that changes either must call UpdateMaxSeconds afterwards.
 */
#include "dialogs/CSyncClockDialog.h"

#include "platform/controls/CommonControls.h"
#include "receiver/AppProfileAccess.h"

#include <limits>

namespace {

constexpr char16_t kSyncSection[] = u"Time Sync";

// The position in this list is what OnOK stores as m_maxUnits, so the order must match the values
// of kHours, kMinutes and kSeconds.
constexpr LPCTSTR kUnitNames[] = {u"Hour(s)", u"Minute(s)", u"Second(s)"};

template <typename T>
T StoredSyncSetting(const SettingRange<T>& range, LPCTSTR key, int defaultValue) {
    return range.ClampStored(AppGetProfileInt(kSyncSection, key, defaultValue), kSyncSection, key);
}

} // namespace

BEGIN_MESSAGE_MAP(CSyncClockDialog, CPersistentDialog)
ON_BN_CLICKED(CSyncClockDialog::kMaxOnId, OnMaxActivate)
END_MESSAGE_MAP()

CSyncClockDialog::CSyncClockDialog(CWnd* pParent) : CPersistentDialog(IDD, pParent) {
    // Loading here gives the members their stored values before a window exists; OnOK also works
    // in that state.
    LoadSettings();
    UpdateMaxSeconds();
    m_opening = CurrentSettings();
}

void CSyncClockDialog::LoadSettings() {
    m_syncMode = AppGetProfileInt(kSyncSection, u"Time Sync Mode", 0);
    // A value of the wrong type reads as the default, off, and was said as such.
    const DWORD storedType = AppGetProfileType(kSyncSection, u"Time Sync Mode");
    // REG_NONE means that nothing is stored, which is the ordinary default and not an unusable
    // value.
    m_syncModeUnusable = storedType != REG_NONE && storedType != REG_DWORD;
    if (!kSyncModeRange.Contains(m_syncMode)) {
        // An unknown mode is off, not the nearest one: the clock is set only as the user chose.
        CString stored;
        stored.Format(u"%d", m_syncMode);
        ReportSettingOutOfRange(kSyncSection, u"Time Sync Mode", stored, u"0 to 5", u"0 (off)");
        m_syncMode = kDisable;
        m_syncModeUnusable = true;
    }
    // ConfirmSettings repeats the default of 100 in its comparison. The two must agree, or a
    // missing entry would look like a change and reset the count.
    m_deltaMs = StoredSyncSetting(kDeltaMsRange, u"Time Sync Delta Msec", 100);
    m_overrideIntegrity = AppGetProfileInt(kSyncSection, u"Time Sync Override Integrity", 0);
    m_overrideTraim = AppGetProfileInt(kSyncSection, u"Time Sync Override TRAIM", 0);
    m_deltaOn = AppGetProfileInt(kSyncSection, u"Time Sync Delta", 0);
    m_maxOn = AppGetProfileInt(kSyncSection, u"Time Sync Max On", 0);
    m_maxQty = StoredSyncSetting(kMaxQtyRange, u"Time Sync Max Qty", 1);
    m_maxUnits = StoredSyncSetting(kMaxUnitsRange, u"Time Sync Max Units", 0);
    m_messageDelayMs = StoredSyncSetting(kMessageDelayMsRange, u"Time Sync Message Delay Msec", 0);
}

// For example, 2 hours give 7200 and 5 minutes give 300. The quantity is widened to 64 bits before
// it is multiplied, so a large number of hours does not wrap. An unknown unit gives 0.
void CSyncClockDialog::UpdateMaxSeconds() {
    switch (m_maxUnits) {
    case kHours:
        m_maxSeconds = LONGLONG{m_maxQty} * 3600;
        break;
    case kMinutes:
        m_maxSeconds = LONGLONG{m_maxQty} * 60;
        break;
    case kSeconds:
        m_maxSeconds = LONGLONG{m_maxQty};
        break;
    default:
        m_maxSeconds = 0;
        break;
    }
}

// The count stops at the largest UINT and is then shown with a leading ">" instead of wrapping to
// 0. The texts are kept in members, so a dialog opened later shows them through its data exchange.
void CSyncClockDialog::NoteClockSet(const CString& text) {
    m_lastSyncText = text;
    if (m_resetCount == std::numeric_limits<UINT>::max()) {
        m_resetCountText.Format(u"> %u", m_resetCount);
    } else {
        ++m_resetCount;
        m_resetCountText.Format(u"%u", m_resetCount);
    }
    if (GetSafeHwnd()) {
        SetDlgItemTextW(kLastSyncId, m_lastSyncText);
        SetDlgItemTextW(kResetCountId, m_resetCountText);
    }
}

// Returns the id of the first control whose member is out of range, or 0 when all three pass. It
// tests the members, so it also works without a window, where the checks in DoDataExchange do not
// run.
UINT CSyncClockDialog::FindInvalidControl() const {
    if (!kDeltaMsRange.Contains(m_deltaMs)) {
        return kDeltaMsId;
    }
    if (!kMaxQtyRange.Contains(m_maxQty)) {
        return kMaxQtyId;
    }
    if (!kMessageDelayMsRange.Contains(m_messageDelayMs)) {
        return kMessageDelayMsId;
    }
    return 0;
}

BOOL CSyncClockDialog::OnInitDialog() {
    SendDlgItemMessageW(kMaxUnitsId, CB_RESETCONTENT, 0, 0);
    for (LPCTSTR name : kUnitNames) {
        SendDlgItemMessageW(kMaxUnitsId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendDlgItemMessageW(kMaxQtySpinId, UDM_SETRANGE32, kMaxQtyRange.low, kMaxQtyRange.high);
    // The members are reloaded before the base call, which copies them into the controls. The unit
    // list is not part of the data exchange, so its selection is set by hand afterwards.
    LoadSettings();
    UpdateMaxSeconds();
    m_opening = CurrentSettings();
    CPersistentDialog::OnInitDialog();
    SendDlgItemMessageW(kMaxUnitsId, CB_SETCURSEL, static_cast<WPARAM>(m_maxUnits), 0);
    EnableMaxControls(m_maxOn);
    return TRUE;
}

// Each range check directly follows the exchange of its own control, because a failed check
// returns the focus to the control exchanged last. A failure also ends the exchange at that point,
// with the members above it already overwritten.
void CSyncClockDialog::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kFirstModeId, m_syncMode);
    DDX_Text(pDX, kDeltaMsId, m_deltaMs);
    DDV_MinMaxInt(pDX, m_deltaMs, kDeltaMsRange.low, kDeltaMsRange.high);
    DDX_Text(pDX, kLastSyncId, m_lastSyncText);
    DDX_Text(pDX, kResetCountId, m_resetCountText);
    DDX_Check(pDX, kOverrideIntegrityId, m_overrideIntegrity);
    DDX_Check(pDX, kOverrideTraimId, m_overrideTraim);
    DDX_Check(pDX, kDeltaOnId, m_deltaOn);
    DDX_Text(pDX, kNtpHitsId, m_ntpHitsText);
    DDX_Check(pDX, kMaxOnId, m_maxOn);
    DDX_Text(pDX, kMaxQtyId, m_maxQty);
    DDV_MinMaxUInt(pDX, m_maxQty, kMaxQtyRange.low, kMaxQtyRange.high);
    DDX_Text(pDX, kMessageDelayMsId, m_messageDelayMs);
    DDV_MinMaxInt(pDX, m_messageDelayMs, kMessageDelayMsRange.low, kMessageDelayMsRange.high);
}

// The values are matched to the fields of Settings by position, so the two orders must change
// together.
CSyncClockDialog::Settings CSyncClockDialog::CurrentSettings() const {
    return {m_syncMode, m_deltaMs, m_overrideIntegrity, m_overrideTraim, m_deltaOn,
            m_maxOn,    m_maxQty,  m_maxUnits,          m_messageDelayMs};
}

void CSyncClockDialog::RestoreSettings(const Settings& settings) {
    m_syncMode = settings.syncMode;
    m_deltaMs = settings.deltaMs;
    m_overrideIntegrity = settings.overrideIntegrity;
    m_overrideTraim = settings.overrideTraim;
    m_deltaOn = settings.deltaOn;
    m_maxOn = settings.maxOn;
    m_maxQty = settings.maxQty;
    m_maxUnits = settings.maxUnits;
    m_messageDelayMs = settings.messageDelayMs;
    // The copy does not hold the derived seconds, so they are worked out again from the restored
    // quantity and unit.
    UpdateMaxSeconds();
}

void CSyncClockDialog::EnableMaxControls(BOOL on) {
    for (UINT id : {kMaxQtySpinId, kMaxUnitsId, kMaxQtyId}) {
        if (CWnd* item = GetDlgItem(static_cast<int>(id))) {
            item->EnableWindow(on ? TRUE : FALSE);
        }
    }
}

// Only the controls follow: the clock setting reads the overrides from the members while the dialog is
// open, so nothing reaches them before OK.
void CSyncClockDialog::OnMaxActivate() {
    EnableMaxControls(IsDlgButtonChecked(kMaxOnId) ? TRUE : FALSE);
}

void CSyncClockDialog::OnOK() {
    // Without a window there are no controls to read, so the members are checked and stored as
    // they stand.
    if (!GetSafeHwnd()) {
        ConfirmSettings();
        return;
    }
    if (!UpdateData(TRUE)) {
        // What was taken before the refused value goes back: the dialog stays open, nothing is accepted.
        RestoreSettings(m_opening);
        return;
    }
    const LRESULT units = SendDlgItemMessageW(kMaxUnitsId, CB_GETCURSEL, 0, 0);
    // With nothing selected in the list, the unit keeps its former value.
    if (units != CB_ERR) {
        m_maxUnits = static_cast<int>(units);
    }
    if (ConfirmSettings()) {
        CPersistentDialog::OnOK();
    } else {
        RestoreSettings(m_opening);
    }
}

void CSyncClockDialog::OnCancel() {
    RestoreSettings(m_opening);
    CPersistentDialog::OnCancel();
}

// Nothing is written unless the range checks pass.
BOOL CSyncClockDialog::ConfirmSettings() {
    if (FindInvalidControl() != 0) {
        return FALSE;
    }
    // The comparison is with the raw stored values, not with m_opening. A stored mode of 9 was
    // loaded as 0, so it counts as a change here: 0 is written and the count restarts. A change to
    // the maximum, the overrides or the message delay alone leaves the count running.
    if (AppGetProfileInt(kSyncSection, u"Time Sync Mode", 0) != m_syncMode ||
        AppGetProfileInt(kSyncSection, u"Time Sync Delta", 0) != m_deltaOn ||
        AppGetProfileInt(kSyncSection, u"Time Sync Delta Msec", 100) != m_deltaMs) {
        m_resetCount = 0;
        m_resetCountText = u"0";
        AppWriteProfileInt(kSyncSection, u"Time Sync Mode", m_syncMode);
        AppWriteProfileInt(kSyncSection, u"Time Sync Delta", m_deltaOn);
        AppWriteProfileInt(kSyncSection, u"Time Sync Delta Msec", m_deltaMs);
    }
    AppWriteProfileInt(kSyncSection, u"Time Sync Override TRAIM", m_overrideTraim);
    AppWriteProfileInt(kSyncSection, u"Time Sync Override Integrity", m_overrideIntegrity);
    AppWriteProfileInt(kSyncSection, u"Time Sync Max On", m_maxOn);
    AppWriteProfileInt(kSyncSection, u"Time Sync Max Qty", static_cast<int>(m_maxQty));
    AppWriteProfileInt(kSyncSection, u"Time Sync Max Units", m_maxUnits);
    AppWriteProfileInt(kSyncSection, u"Time Sync Message Delay Msec", m_messageDelayMs);
    UpdateMaxSeconds();
    return TRUE;
}
