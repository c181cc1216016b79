/*
 * Holds the receiver's timing corrections while they are edited, derives the UTC correction and
 * the total offset from them, and stores them on OK. An edit that loses the focus asks for a check
 * that goes through OnFieldCheck and OnDeferredEdit, which tidies the value and calls Recalculate;
 * spins and reset buttons read the controls first and then change the members. Recalculate writes
 * the members back to the controls, so a handler must read typed text before calling it.
 * m_recalcArmed lets a click on Cancel skip one pending check. PrepareOpening must run before
 * RestoreOpening, which copies back the values it saved.
 */
#include "dialogs/CTimingDialog.h"

#include "appframe/StoredNumbers.h"
#include "dialogs/CCoaxDelayCalculator.h"
#include "platform/controls/CommonControls.h"

#include "platform/base/CString.h"
#include "platform/base/WideRuntime.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverProtocol.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr char16_t kTimingSection[] = u"Timing Adjustments";

// Halves away from zero.
double Round3(double x) {
    // 1.2346 becomes 1234.6, then 1235.1 with the half added, and is cut to 1235, giving 1.235; a
    // negative value mirrors this.
    return std::trunc(x * 1000.0 + (x < 0 ? -0.5 : 0.5)) * 0.001;
}

double Trunc3(double x) {
    return std::trunc(x * 1000.0) * 0.001;
}

double Trunc1(double x) {
    return std::trunc(x * 10.0) * 0.1;
}

// A text that is no number whole ("fast", "37ns", "1e3", "2,5") reads as 0, clamped, and is said: read from
// its front it moved every clock setting by a delay nobody chose without a word.
template <typename T>
T StoredTimingDouble(const SettingRange<T>& range, LPCTSTR key, LPCTSTR defaultText) {
    const CString text = AppGetProfileString(kTimingSection, key, defaultText);
    double value = 0;
    if (!ReadStoredNumbers(text.str(), {&value, 1})) {
        // Zero is clamped as well, so an unreadable T-Raim text gives 250, the low end of its
        // range, and the report names the value really used.
        const T used = range.Clamp(0.0);
        ReportSettingNotANumber(kTimingSection, key, text, range.SettingText(used));
        return used;
    }
    return range.ClampStored(value, kTimingSection, key, text);
}

// The format fixes the decimals that survive in the profile: 37 under %03.1f is stored as 37.0,
// and 12.5 under %05.3f as 12.500.
void WriteDouble(LPCTSTR key, LPCTSTR format, double value) {
    CString text;
    text.Format(format, value);
    AppWriteProfileString(kTimingSection, key, text);
}

// The edits whose loss of focus recalculates.
constexpr UINT kDeferredEdits[] = {
    CTimingDialog::kAntennaCableDelayId, CTimingDialog::kEpochId,
    CTimingDialog::kExtraDelayId,        CTimingDialog::kMeasurementCableDelayId,
    CTimingDialog::kPpsOffsetId,         CTimingDialog::kRxDelayId,
    CTimingDialog::kTraimLimitId};

} // namespace

// The id range 1073 to 1085 also takes in the totals and the UTC correction, so OnEditKillFocus
// has to pick out the real inputs. The three spins share OnSpin, which tells them apart by id.
BEGIN_MESSAGE_MAP(CTimingDialog, CPersistentDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, CTimingDialog::kEpochId, CTimingDialog::kTraimLimitId, OnEditKillFocus)
ON_WM_PARENTNOTIFY()
ON_NOTIFY(UDN_DELTAPOS, CTimingDialog::kEpochSpinId, OnSpin)
ON_NOTIFY(UDN_DELTAPOS, CTimingDialog::kPpsOffsetSpinId, OnSpin)
ON_NOTIFY(UDN_DELTAPOS, CTimingDialog::kExtraDelaySpinId, OnSpin)
ON_BN_CLICKED(CTimingDialog::kAntennaCoaxId, OnAntennaCoax)
ON_BN_CLICKED(CTimingDialog::kMeasurementCoaxId, OnMeasurementCoax)
ON_BN_CLICKED(CTimingDialog::kResetExtraDelayId, OnResetExtraDelayClicked)
ON_BN_CLICKED(CTimingDialog::kResetOffsetId, OnResetOffsetClicked)
ON_BN_CLICKED(CTimingDialog::kDefaultsId, OnDefaults)
END_MESSAGE_MAP()

CTimingDialog::CTimingDialog(CWnd* pParent) : CPersistentDialog(IDD, pParent) {
    LoadSettings();
    Recalculate();
}

// The computed members are stale after this; the caller has to follow with Recalculate, as the
// constructor does.
void CTimingDialog::LoadSettings() {
    m_antennaCableDelay = StoredTimingDouble(kCableDelayRange, u"Antenna Cable Delay", u"0.0");
    m_epoch =
        kEpochRange.ClampStored(AppGetProfileInt(kTimingSection, u"Epoch", 0), kTimingSection, u"Epoch");
    m_extraDelay = StoredTimingDouble(kExtraDelayRange, u"Extra Delay", u"0.000");
    m_measurementCableDelay = StoredTimingDouble(kCableDelayRange, u"Measurement Cable Delay", u"0.0");
    m_rxDelay = StoredTimingDouble(kRxDelayRange, u"Rx Delay", u"37.0");
    m_ppsOffset = StoredTimingDouble(kPpsOffsetRange, u"1pps Delay", u"0.000");
    m_traimLimit = StoredTimingDouble(kTraimLimitRange, u"T-Raim", u"500.0");
    m_traimConditioned = AppGetProfileInt(kTimingSection, u"T-Raim Conditioned 1pps", 0);
}

void CTimingDialog::Recalculate() {
    // The three delays are in ns and the fraction is dropped: 37.0 + 12.5 + 3.4 = 52.9 gives 52.
    m_utcCorrection = std::trunc(m_rxDelay + m_measurementCableDelay + m_antennaCableDelay);
    RecalculateTotals();
    // The controls follow at once: a Cancel that restored the members left the cancelled entries in a
    // modeless window shown again, and its OK stored them.
    ShowValues();
}

// The epoch is in ms, the offset and extra delay in µs. Epoch 3, offset 250 and extra delay 50
// give 3200; measured against the next second that is 1003200 - 2000000 = -996800, and the swap
// puts this negative form first. Epoch 0, offset 0 and extra delay 50 give -50 and 999950, already
// in order. A total of 0 gives 0 and 1000000.
void CTimingDialog::RecalculateTotals() {
    const double total = Round3(m_epoch * 1000.0 + m_ppsOffset - m_extraDelay);
    double other = total + 1000000.0;
    if (other > 1000000.0) {
        other -= 2000000.0;
    }
    m_totalEarly = total;
    m_totalLate = Round3(other);
    if (total > 0) {
        std::swap(m_totalEarly, m_totalLate);
    }
}

// Keeps epoch and offset together from going below zero: 0 at epoch 0, -1000 at epoch 1. Above
// epoch 10 the bound stays at -10000.
double CTimingDialog::LowerPpsBound() const {
    return std::max(-m_epoch * 1000.0, -10000.0);
}

// Moves a whole millisecond between the offset and the epoch without changing their sum. Epoch 3
// with offset -0.5 becomes 2 with 999.5; epoch 3 with 1000 becomes 4 with 0. The clamp comes
// first, so at epoch 0, where there is nothing to borrow from, a negative offset is cut to 0.
void CTimingDialog::CarryPpsOffset() {
    m_ppsOffset = std::max(m_ppsOffset, LowerPpsBound());
    if (m_ppsOffset >= 1000.0) {
        ++m_epoch;
        m_ppsOffset -= 1000.0;
    } else if (m_ppsOffset < 0) {
        if (m_epoch > 0) {
            --m_epoch;
            m_ppsOffset += 1000.0;
        } else {
            m_ppsOffset = 0;
        }
    }
}

LRESULT CTimingDialog::OnDeferredEdit(WPARAM controlId, LPARAM) {
    if (!m_recalcArmed) {
        m_recalcArmed = TRUE;
        return 0;
    }
    switch (controlId) {
    case kEpochId:
        m_ppsOffset = std::max(m_ppsOffset, LowerPpsBound());
        break;
    case kPpsOffsetId:
        m_ppsOffset = Trunc3(m_ppsOffset);
        CarryPpsOffset();
        break;
    case kExtraDelayId:
        m_extraDelay = Trunc3(m_extraDelay);
        break;
    case kRxDelayId:
        m_rxDelay = Trunc1(m_rxDelay);
        break;
    case kAntennaCableDelayId:
        m_antennaCableDelay = Trunc1(m_antennaCableDelay);
        break;
    case kMeasurementCableDelayId:
        m_measurementCableDelay = Trunc1(m_measurementCableDelay);
        break;
    case kTraimLimitId:
        // Rounds to the nearest 100 ns: 449 gives 4.99, cut to 4, so 400; 460 gives 5.1, cut to 5,
        // so 500.
        m_traimLimit = std::trunc(m_traimLimit * 0.01 + 0.5) * 100.0;
        break;
    default:
        break;
    }
    Recalculate();
    m_recalcArmed = TRUE;
    return 0;
}

// The spin handlers normalise the totals as Recalculate does, so the negative form is always first.
void CTimingDialog::OnEpochSpin(int delta) {
    m_epoch = kEpochRange.Clamp(m_epoch + delta);
    m_ppsOffset = std::max(m_ppsOffset, LowerPpsBound());
    // The UTC correction does not depend on epoch or offset, so only the totals are redone; OnSpin
    // shows the result afterwards.
    RecalculateTotals();
}

void CTimingDialog::OnPpsOffsetSpin(int delta) {
    // One step is 0.001 µs. Rounding, not cutting, is needed here: a sum held as slightly less
    // than 0.005 would be cut to 0.004 and the step lost.
    m_ppsOffset = Round3(m_ppsOffset + delta * 0.001);
    CarryPpsOffset();
    RecalculateTotals();
}

void CTimingDialog::OnExtraDelaySpin(int delta) {
    m_extraDelay = Round3(std::clamp(m_extraDelay + delta * 0.001, 0.0, 999.0));
    Recalculate();
}

void CTimingDialog::OnResetExtraDelay() {
    m_extraDelay = 0;
    Recalculate();
}

void CTimingDialog::OnResetOffset() {
    m_ppsOffset = 0;
    m_epoch = 0;
    Recalculate();
}

// Needs no reading of the controls first, unlike the resets, because all eight stored settings are
// replaced. The receiver delay comes from the model in use, and the profile is not written here.
void CTimingDialog::OnDefaults() {
    m_rxDelay = ReceiverModel(g_receiverIdentity.model).defaultReceiverDelay;
    m_ppsOffset = 0;
    m_antennaCableDelay = 0;
    m_measurementCableDelay = 0;
    m_epoch = 0;
    m_extraDelay = 0;
    m_traimLimit = 500.0;
    m_traimConditioned = FALSE;
    Recalculate();
}

bool CTimingDialog::IsOkEnabled(int interfaceMode, int model) {
    if (ProtocolOf(interfaceMode).genericNmea) {
        return false;
    }
    return !ReceiverModel(model).Has(kFixedTimingDelays);
}

bool CTimingDialog::IsTraimConditionedEnabled(BOOL hasTraim, int model) {
    return hasTraim || ReceiverModel(model).Has(kTraimConditionedWithoutTraim);
}

void CTimingDialog::PrepareOpening() {
    // Saved before the switch is forced off, so Cancel brings back the earlier choice. The order
    // must match the fields of Persistent: the six doubles stand side by side, and a swap would
    // still compile.
    m_backup = {m_epoch,   m_ppsOffset,  m_antennaCableDelay, m_measurementCableDelay,
                m_rxDelay, m_extraDelay, m_traimLimit,        m_traimConditioned};
    if (!IsTraimConditionedEnabled(g_receiverIdentity.hasTraim, g_receiverIdentity.model)) {
        m_traimConditioned = FALSE;
    }
    Recalculate();
}

UINT CTimingDialog::FindInvalidControl() const {
    if (!kCableDelayRange.Contains(m_antennaCableDelay)) {
        return kAntennaCableDelayId;
    }
    if (!kEpochRange.Contains(m_epoch)) {
        return kEpochId;
    }
    if (!kExtraDelayRange.Contains(m_extraDelay)) {
        return kExtraDelayId;
    }
    if (!kCableDelayRange.Contains(m_measurementCableDelay)) {
        return kMeasurementCableDelayId;
    }
    if (!kRxDelayRange.Contains(m_rxDelay)) {
        return kRxDelayId;
    }
    if (!kPpsOffsetRange.Contains(m_ppsOffset)) {
        return kPpsOffsetId;
    }
    if (!kTraimLimitRange.Contains(m_traimLimit)) {
        return kTraimLimitId;
    }
    return 0;
}

// Checks the members, not the controls, so a caller with an open window must run UpdateData first,
// as OnOK does.
BOOL CTimingDialog::ConfirmSettings() {
    if (FindInvalidControl() != 0) {
        return FALSE;
    }
    SaveSettings();
    return TRUE;
}

// The keys must match those of LoadSettings. The totals and the UTC correction are not stored,
// since Recalculate derives them.
void CTimingDialog::SaveSettings() const {
    AppWriteProfileInt(kTimingSection, u"Epoch", m_epoch);
    WriteDouble(u"1pps Delay", u"%05.3f", m_ppsOffset);
    WriteDouble(u"Antenna Cable Delay", u"%03.1f", m_antennaCableDelay);
    WriteDouble(u"Measurement Cable Delay", u"%03.1f", m_measurementCableDelay);
    WriteDouble(u"Rx Delay", u"%03.1f", m_rxDelay);
    WriteDouble(u"Extra Delay", u"%05.3f", m_extraDelay);
    WriteDouble(u"T-Raim", u"%03.1f", m_traimLimit);
    AppWriteProfileInt(kTimingSection, u"T-Raim Conditioned 1pps", m_traimConditioned);
}

void CTimingDialog::RestoreOpening() {
    m_epoch = m_backup.epoch;
    m_ppsOffset = m_backup.ppsOffset;
    m_antennaCableDelay = m_backup.antennaCableDelay;
    m_measurementCableDelay = m_backup.measurementCableDelay;
    m_rxDelay = m_backup.rxDelay;
    m_extraDelay = m_backup.extraDelay;
    m_traimLimit = m_backup.traimLimit;
    m_traimConditioned = m_backup.traimConditioned;
    Recalculate();
}

BOOL CTimingDialog::OnInitDialog() {
    PrepareOpening();
    CPersistentDialog::OnInitDialog();
    for (UINT spin : {kEpochSpinId, kPpsOffsetSpinId, kExtraDelaySpinId}) {
        SendDlgItemMessageW(static_cast<int>(spin), UDM_SETRANGE32, static_cast<WPARAM>(-999), 999);
        SendDlgItemMessageW(static_cast<int>(spin), UDM_SETPOS32, 0, 0);
    }
    const ReceiverIdentity& rx = g_receiverIdentity;
    if (!IsOkEnabled(g_interfaceMode, rx.model)) {
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    if (!IsTraimLimitEnabled(rx.hasTraim)) {
        GetDlgItem(kTraimLimitId)->EnableWindow(FALSE);
        SendDlgItemMessageW(kTraimLimitId, EM_SETREADONLY, TRUE, 0);
    }
    if (!IsTraimConditionedEnabled(rx.hasTraim, rx.model)) {
        GetDlgItem(kTraimConditionedId)->EnableWindow(FALSE);
        CheckDlgButton(kTraimConditionedId, BST_UNCHECKED);
    }
    // Hidden rather than removed: DoDataExchange still exchanges the check box and the radio
    // group.
    const UINT hiddenIds[] = {kAutoCorrectTicId,        kQuantizationGroupId,     kFirstQuantizationId,
                              kFirstQuantizationId + 1, kFirstQuantizationId + 2, kFirstQuantizationId + 3};
    for (UINT hidden : hiddenIds) {
        if (CWnd* item = GetDlgItem(static_cast<int>(hidden))) {
            item->ShowWindow(SW_HIDE);
        }
    }
    // A click on Cancel must be seen before the edit it takes the focus from asks for a recalculation.
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        // Controls made from a dialog template get this style by default, and with it the dialog
        // would receive no WM_PARENTNOTIFY for the click that OnParentNotify waits for.
        cancel->ModifyStyleEx(WS_EX_NOPARENTNOTIFY, 0);
    }
    return TRUE;
}

void CTimingDialog::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    // Each range check directly follows the exchange of its own value, because a failed check is
    // reported on the control exchanged last. The totals and the UTC correction are computed and
    // have no check.
    DDX_Text(pDX, kAntennaCableDelayId, m_antennaCableDelay);
    DDV_MinMaxDouble(pDX, m_antennaCableDelay, kCableDelayRange.low, kCableDelayRange.high);
    DDX_Text(pDX, kEpochId, m_epoch);
    DDV_MinMaxInt(pDX, m_epoch, kEpochRange.low, kEpochRange.high);
    DDX_Text(pDX, kExtraDelayId, m_extraDelay);
    DDV_MinMaxDouble(pDX, m_extraDelay, kExtraDelayRange.low, kExtraDelayRange.high);
    DDX_Text(pDX, kMeasurementCableDelayId, m_measurementCableDelay);
    DDV_MinMaxDouble(pDX, m_measurementCableDelay, kCableDelayRange.low, kCableDelayRange.high);
    DDX_Text(pDX, kRxDelayId, m_rxDelay);
    DDV_MinMaxDouble(pDX, m_rxDelay, kRxDelayRange.low, kRxDelayRange.high);
    DDX_Text(pDX, kTotalEarlyId, m_totalEarly);
    DDX_Text(pDX, kTotalLateId, m_totalLate);
    DDX_Text(pDX, kPpsOffsetId, m_ppsOffset);
    DDV_MinMaxDouble(pDX, m_ppsOffset, kPpsOffsetRange.low, kPpsOffsetRange.high);
    DDX_Text(pDX, kTraimLimitId, m_traimLimit);
    DDV_MinMaxDouble(pDX, m_traimLimit, kTraimLimitRange.low, kTraimLimitRange.high);
    DDX_Check(pDX, kTraimConditionedId, m_traimConditioned);
    DDX_Text(pDX, kUtcCorrectionId, m_utcCorrection);
    DDX_Check(pDX, kAutoCorrectTicId, m_autoCorrectTic);
    DDX_Radio(pDX, kFirstQuantizationId, m_quantization);
}

BOOL CTimingDialog::Create(CWnd* pParentWnd) {
    return CPersistentDialog::Create(IDD, pParentWnd);
}

BOOL CTimingDialog::Create() {
    return CPersistentDialog::Create(IDD, nullptr);
}

void CTimingDialog::ReadControls() {
    // A value outside its range has been told by its message; the step the user asked for still runs on
    // the values read, and OK checks them all again before anything is stored.
    UpdateData(TRUE);
}

void CTimingDialog::ShowValues() {
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
    }
}

void CTimingDialog::OnEditKillFocus(UINT id) {
    if (std::find(std::begin(kDeferredEdits), std::end(kDeferredEdits), id) != std::end(kDeferredEdits)) {
        PostFieldCheck(id);
    }
}

void CTimingDialog::OnFieldCheck(UINT controlId) {
    // Tested before UpdateData, so leaving by Cancel raises no message about the value being
    // abandoned.
    if (!m_recalcArmed) {
        m_recalcArmed = TRUE;
        return;
    }
    if (!UpdateData(TRUE)) {
        return;
    }
    OnDeferredEdit(controlId);
}

void CTimingDialog::OnParentNotify(UINT message, LPARAM lParam) {
    CPersistentDialog::OnParentNotify(message, lParam);
    if (LOWORD(message) != WM_LBUTTONDOWN) {
        return;
    }
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const HWND child = ::ChildWindowFromPoint(m_hWnd, point);
    const CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel && child == cancel->m_hWnd) {
        OnCancelClickStarted();
    }
}

void CTimingDialog::OnSpin(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
    ReadControls();
    switch (pNMHDR->idFrom) {
    case kEpochSpinId:
        OnEpochSpin(updown->iDelta);
        break;
    case kPpsOffsetSpinId:
        OnPpsOffsetSpin(updown->iDelta);
        break;
    default:
        OnExtraDelaySpin(updown->iDelta);
        break;
    }
    ShowValues();
}

void CTimingDialog::RunCoaxCalculator(LPCTSTR section, double& delay) {
    ReadControls();
    CCoaxDelayCalculator calculator(this);
    calculator.m_section = section;
    if (calculator.DoModal() == IDOK) {
        delay = calculator.m_totalDelay;
        // The address of the reference tells which cable was calculated, so callers must pass one
        // of the two members. The shared path then cuts the total to tenths, 12.37 to 12.3, and
        // recalculates.
        OnDeferredEdit(&delay == &m_antennaCableDelay ? kAntennaCableDelayId : kMeasurementCableDelayId);
    }
}

void CTimingDialog::OnResetExtraDelayClicked() {
    // Recalculate rewrites the controls from the members, so an entry typed but not yet read would
    // be lost without this.
    ReadControls();
    OnResetExtraDelay();
}

void CTimingDialog::OnResetOffsetClicked() {
    ReadControls();
    OnResetOffset();
}

void CTimingDialog::OnOK() {
    // Without a window there is nothing to read or close; the members are checked and stored as
    // they are.
    if (!GetSafeHwnd()) {
        ConfirmSettings();
        return;
    }
    // Validate first: nothing reaches the profile while a value is outside its range.
    if (!UpdateData(TRUE) || !ConfirmSettings()) {
        return;
    }
    CPersistentDialog::OnOK();
}

void CTimingDialog::OnCancel() {
    // Restored while the window still exists, so its controls get the old values as well.
    RestoreOpening();
    if (GetSafeHwnd()) {
        CPersistentDialog::OnCancel();
    }
}
