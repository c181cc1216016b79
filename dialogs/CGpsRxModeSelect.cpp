/*
 * Lets the user choose how the GPS receiver navigates, keeps time and picks satellites.
 * LoadSettings reads the choices from the profile. PrepareOpening then fixes those the connected
 * receiver, its firmware or the link's protocol does not offer, and returns which controls are
 * usable for ApplyControls to show. The defaults buttons overwrite the members and show them
 * again. OnOK reads the controls and the satellite grid and stores everything through
 * ConfirmSettings, while OnCancel puts back the snapshot in m_opening. The protocol and receiver
 * identity are shared globals, looked up at each question.
 */
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CSatEnableGridWnd.h"
#include "grid/style/CGXStyle.h"

#include "platform/display/WindowApi.h"

#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverProtocol.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr char16_t kSection[] = u"GPS Rx Settings";

const ReceiverProtocol& Protocol() {
    return g_interfaceMode.Protocol();
}

bool IsGenericNmeaMode() {
    return Protocol().genericNmea;
}

bool IsUbloxMode() {
    return Protocol().family == ProtocolFamily::Ublox;
}

using F = ReceiverFamily;

// Looked up by model at each call, so the answer follows a change of the identified receiver.
const ReceiverModelInfo& Receiver() {
    return ReceiverModel(g_receiverIdentity.model);
}

bool FamilyIn(std::initializer_list<ReceiverFamily> families) {
    return std::find(families.begin(), families.end(), Receiver().family) != families.end();
}

bool Below(float threshold) {
    return FirmwareBelow(g_receiverIdentity.firmwareVersion, threshold);
}

int Read(LPCTSTR key, int defaultValue) {
    return AppGetProfileInt(kSection, key, defaultValue);
}

void Write(LPCTSTR key, int value) {
    AppWriteProfileInt(kSection, key, value);
}

} // namespace

BEGIN_MESSAGE_MAP(CGpsRxModeSelect, CPersistentDialog)
ON_EN_KILLFOCUS(CGpsRxModeSelect::kElevationMaskId, OnElevationKillFocus)
ON_BN_CLICKED(CGpsRxModeSelect::kDgpsActivateId, OnDgpsActivateClicked)
ON_BN_CLICKED(CGpsRxModeSelect::kEnableAllId, OnEnableAllClicked)
ON_BN_CLICKED(CGpsRxModeSelect::kDisableAllId, OnDisableAllClicked)
ON_BN_CLICKED(CGpsRxModeSelect::kNavigationDefaultsId, OnNavigationDefaultsClicked)
ON_BN_CLICKED(CGpsRxModeSelect::kTimingDefaultsId, OnTimingDefaultsClicked)
ON_BN_CLICKED(CGpsRxModeSelect::kDgpsDefaultsId, OnDgpsDefaultsClicked)
ON_BN_CLICKED(CGpsRxModeSelect::kHundredPpsId, OnHundredPpsClicked)
END_MESSAGE_MAP()

CGpsRxModeSelect::CGpsRxModeSelect(CWnd* pParent) : CPersistentDialog(IDD, pParent) {
    // The satellite grid is a control of the dialog template, so its window class has to be
    // registered before the dialog is created.
    RegisterSatEnableGridClass();
    LoadSettings();
    m_emulatePvt6 = Read(u"Emulate Pvt6", 0);
}

// These two are written whichever way the dialog ended. After a Cancel they hold the opening
// values only because OnCancel has restored them first.
CGpsRxModeSelect::~CGpsRxModeSelect() {
    Write(u"Emulate Pvt6", m_emulatePvt6);
    Write(u"Gps Rx On Local Time", m_gpsRxOnLocalTime);
}

// Also callable while the dialog is open. The pulse mode is neither read here nor written by
// ConfirmSettings, so it lasts only as long as this object.
void CGpsRxModeSelect::LoadSettings() {
    m_elevationMask =
        kElevationMaskRange.ClampStored(Read(u"Elevation Mask", 5), kSection, u"Elevation Mask");
    m_gpsMode = Read(u"GPS Mode", 0);
    m_positionFixMode = Read(u"Position Fix Mode", 0);
    m_satelliteSelection = Read(u"Satellite Selection", 0);
    m_geometry = Read(u"Geometry", 0);
    m_ionoCorrection = Read(u"Ionospheric Delay", 0);
    m_tropoCorrection = Read(u"Tropospheric Delay", 1);
    m_applicationType = Read(u"Application Type", 2);
    m_alignMessages = Read(u"Align Messages", 0);
    m_dgpsActivate = Read(u"DGPS Activate", 0);
    m_dgpsRate = kDgpsRateRange.ClampStored(Read(u"DGPS Rate", 30), kSection, u"DGPS Rate");
    m_emulatePvt6 = Read(u"Emulate Pvt6", 0);
    m_ppsDuration = Read(u"PPS Duration", 0);
    // Only a Motorola binary link runs the receiver on local time.
    m_gpsRxOnLocalTime = Protocol().oncoreCommands ? Read(u"Gps Rx On Local Time", 0) : 0;
    m_satGps = Read(u"Sat Gps", 1);
    m_satGlonass = Read(u"Sat Glonass", 0);
    m_satGalileo = Read(u"Sat Galileo", 0);
    m_satBeidou = Read(u"Sat Beidou", 0);
    m_satQzss = Read(u"Sat Qzss", 0);
    m_satSbas = Read(u"Sat Sbas", 0);
    // The default -1 becomes a mask with all 32 bits set, which enables every satellite.
    SetEnableMask(static_cast<DWORD>(Read(u"Sat Enable Bit Mask", -1)));
    // Neither of these offers mode 2, so a stored 2 turns into 1 and is corrected in the profile
    // at once. For kGtSl with firmware below 2.0, PrepareOpening then takes the 1 down to 0, as 2D
    // is missing there too.
    if (m_gpsMode == 2 && (IsGenericNmeaMode() || FamilyIn({F::kGtSl}))) {
        m_gpsMode = 1;
        Write(u"GPS Mode", m_gpsMode);
    }
    // An open dialog shows what was read, its controls with the grid: OK then stores the settings read, not
    // the grid's mask beside edits the reload did not show, and Cancel puts them back.
    if (GetSafeHwnd()) {
        m_opening = CurrentChoices();
        UpdateData(FALSE);
    }
}

// The values are matched to the fields of Choices by position alone. A new setting has to be added
// at the same place here as in the struct, and to RestoreChoices, or Cancel would not bring it
// back.
CGpsRxModeSelect::Choices CGpsRxModeSelect::CurrentChoices() const {
    return {m_elevationMask,  m_gpsMode,         m_positionFixMode, m_satelliteSelection, m_geometry,
            m_ionoCorrection, m_tropoCorrection, m_applicationType, m_alignMessages,      m_dgpsActivate,
            m_dgpsRate,       m_emulatePvt6,     m_pulseMode,       m_ppsDuration,        m_gpsRxOnLocalTime,
            m_satGps,         m_satGlonass,      m_satGalileo,      m_satBeidou,          m_satQzss,
            m_satSbas,        m_satEnableMask};
}

// Changes the members only; neither the controls nor the grid are updated, which suits its use
// just before closing.
void CGpsRxModeSelect::RestoreChoices(const Choices& c) {
    m_elevationMask = c.elevationMask;
    m_gpsMode = c.gpsMode;
    m_positionFixMode = c.positionFixMode;
    m_satelliteSelection = c.satelliteSelection;
    m_geometry = c.geometry;
    m_ionoCorrection = c.ionoCorrection;
    m_tropoCorrection = c.tropoCorrection;
    m_applicationType = c.applicationType;
    m_alignMessages = c.alignMessages;
    m_dgpsActivate = c.dgpsActivate;
    m_dgpsRate = c.dgpsRate;
    m_emulatePvt6 = c.emulatePvt6;
    m_pulseMode = c.pulseMode;
    m_ppsDuration = c.ppsDuration;
    m_gpsRxOnLocalTime = c.gpsRxOnLocalTime;
    m_satGps = c.satGps;
    m_satGlonass = c.satGlonass;
    m_satGalileo = c.satGalileo;
    m_satBeidou = c.satBeidou;
    m_satQzss = c.satQzss;
    m_satSbas = c.satSbas;
    m_satEnableMask = c.satEnableMask;
}

// Works with or without a window: the masks are kept, and OnInitDialog hands them to the grid. The
// seen mask only grows: after 0x3 and then 0x4, tracked is 0x4 and seen is 0x7.
void CGpsRxModeSelect::SetTrackedSatellites(DWORD mask) {
    m_trackedMask = mask;
    m_seenMask |= mask;
    if (CSatEnableGridWnd* grid = SatelliteGrid()) {
        grid->ShowTrackedMasks(m_trackedMask, m_seenMask);
    }
}

// Null when there is no window, when the control is not this kind of grid, or when the grid has no
// parameter object yet. Each caller has to test for it.
CSatEnableGridWnd* CGpsRxModeSelect::SatelliteGrid() {
    if (!GetSafeHwnd()) {
        return nullptr;
    }
    auto* grid = dynamic_cast<CSatEnableGridWnd*>(GetDlgItem(kSatelliteGridId));
    return grid && grid->GetParam() ? grid : nullptr;
}

void CGpsRxModeSelect::SetEnableMask(DWORD mask) {
    m_satEnableMask = mask;
    if (CSatEnableGridWnd* grid = SatelliteGrid()) {
        grid->SetEnableMask(mask);
    }
}

// Like the other Disable helpers, it sets the member along with the control flag: OK stores the
// members of greyed controls too, so an old choice would otherwise stay in force unseen. With
// applicationType false, that one choice is left to the user.
void CGpsRxModeSelect::DisableAdvancedSelections(RxModeControls& c, bool applicationType) {
    c.positionFixMode = false;
    m_positionFixMode = 0;
    c.satelliteSelection = false;
    m_satelliteSelection = 0;
    c.geometry = false;
    m_geometry = 1;
    if (applicationType) {
        c.applicationType = false;
        m_applicationType = 2;
    }
    c.alignMessages = false;
    m_alignMessages = FALSE;
}

// The rate keeps its value; only the output is switched off.
void CGpsRxModeSelect::DisableDgps(RxModeControls& c) {
    c.dgpsActivate = false;
    c.dgpsRate = false;
    m_dgpsActivate = FALSE;
}

// The satellites are enabled before the controls are locked, since the user could not switch one
// back on afterwards.
void CGpsRxModeSelect::DisableSatelliteChoice(RxModeControls& c) {
    c.satelliteCheckRows = false;
    c.disableAllButton = false;
    OnEnableAllSatellites();
}

void CGpsRxModeSelect::DisablePps(RxModeControls& c) {
    c.pulseMode = false;
    m_pulseMode = 0;
    c.ppsDuration = false;
    m_ppsDuration = 0;
}

void CGpsRxModeSelect::DisableConstellations(RxModeControls& c) {
    c.constellations = false;
    SetGpsOnly(FALSE);
}

// Shared by the kGtSl and kUt branches of PrepareOpening. Below firmware 2.0 the elevation mask is
// fixed at 10, the same value the defaults buttons set for these receivers.
void CGpsRxModeSelect::DisableOldReceiverControls(RxModeControls& c) {
    if (Below(2.0f)) {
        c.elevationMask = false;
        m_elevationMask = 10;
        c.tropoCorrection = false;
        m_tropoCorrection = 1;
    }
    DisableAdvancedSelections(c, true);
    DisableDgps(c);
    DisableSatelliteChoice(c);
    c.sixChannel = false;
    m_emulatePvt6 = FALSE;
    DisableConstellations(c);
}

// Has to run after the receiver is identified, and again for each opening, because it starts from
// the stored values and then changes the members. The result only describes the controls;
// ApplyControls acts on it.
RxModeControls CGpsRxModeSelect::PrepareOpening() {
    LoadSettings();
    RxModeControls c;
    c.dgpsRate = m_dgpsActivate != FALSE;
    const bool binary = Protocol().oncoreCommands;
    // Removing a mode moves the choice to 0 only if that mode was selected; another selected mode
    // is kept.
    auto no2D = [&] {
        c.gpsMode2D = false;
        if (m_gpsMode == 1) {
            m_gpsMode = 0;
        }
    };
    auto no0D = [&] {
        c.gpsMode0D = false;
        if (m_gpsMode == 2) {
            m_gpsMode = 0;
        }
    };
    // The corrections are radio button indexes: 0 is the "enabled" button and 1 the "disabled"
    // one.
    auto noIono = [&](int value) {
        c.ionoCorrection = false;
        m_ionoCorrection = value;
    };
    auto noTropo = [&](int value) {
        c.tropoCorrection = false;
        m_tropoCorrection = value;
    };
    auto noSixChannel = [&] {
        c.sixChannel = false;
        m_emulatePvt6 = FALSE;
    };
    auto noLocalTime = [&] {
        c.localTime = false;
        m_gpsRxOnLocalTime = FALSE;
    };

    // The first match decides. A generic NMEA link comes before any receiver family, and the
    // u-blox protocol is asked about last, so a family listed above it is handled by its own
    // branch even on such a link.
    if (IsGenericNmeaMode()) {
        no0D();
        noIono(IonoDefault(1));
        noTropo(TropoDefault(0));
        c.elevationMask = false;
        m_elevationMask = 5;
        DisableAdvancedSelections(c, true);
        DisableDgps(c);
        DisableSatelliteChoice(c);
        noSixChannel();
        noLocalTime();
        DisablePps(c);
        DisableConstellations(c);
    } else if (FamilyIn({F::kGtSl})) {
        // The limits add up: firmware 1.5 loses the ionospheric choice and 2D, 1.8 loses only 2D,
        // and 2.0 keeps both. 0D goes in each case.
        if (Below(1.6f)) {
            noIono(1);
        }
        if (Below(2.0f)) {
            no2D();
        }
        no0D();
        DisablePps(c);
        DisableOldReceiverControls(c);
    } else if (FamilyIn({F::kUt})) {
        if (Below(2.0f)) {
            noIono(1);
            DisablePps(c);
        }
        no2D();
        DisableOldReceiverControls(c);
    } else if (FamilyIn({F::kConexant})) {
        if (Below(2.0f)) {
            noIono(1);
        }
        no2D();
        DisableAdvancedSelections(c, true);
        DisableDgps(c);
        DisableSatelliteChoice(c);
        noSixChannel();
        DisablePps(c);
        DisableConstellations(c);
    } else if (FamilyIn({F::kVpXt})) {
        DisablePps(c);
        // Here the link counts as well as the firmware: without the binary protocol these choices
        // are closed even on a receiver with recent firmware.
        if (!binary || Below(8.9f)) {
            noTropo(1);
        }
        if (!binary || Below(8.0f)) {
            noSixChannel();
        }
        if (!(g_receiverIdentity.hasDgps && binary)) {
            DisableDgps(c);
            c.alignMessages = false;
            m_alignMessages = FALSE;
        }
        DisableConstellations(c);
    } else if (FamilyIn({F::kM12})) {
        DisableAdvancedSelections(c, true);
        DisableDgps(c);
        noSixChannel();
        DisableConstellations(c);
    } else if (Receiver().IsWqt()) {
        // The application type stays open, unlike in the branches above that call this helper.
        DisableAdvancedSelections(c, false);
        DisableDgps(c);
        noSixChannel();
        noLocalTime();
        if (Receiver().Has(kPulseModeFixed)) {
            c.pulseMode = false;
            m_pulseMode = 0;
            // With the pulse mode fixed, the duration can still be chosen unless the firmware is
            // below 3.299.
            c.ppsDuration = !Below(3.299f);
            if (!c.ppsDuration) {
                m_ppsDuration = 0;
            }
        }
        if (FamilyIn({F::kWqt6T})) {
            DisableConstellations(c);
        }
    } else if (IsUbloxMode()) {
        no2D();
        noIono(0);
        noTropo(0);
        DisableAdvancedSelections(c, false);
        DisableDgps(c);
        DisableSatelliteChoice(c);
        noSixChannel();
        noLocalTime();
        c.ppsDuration = true;
    }

    // Both are needed: a receiver with DGPS and a link that carries the binary commands.
    c.dgpsDefaultsButton = g_receiverIdentity.hasDgps && binary;
    c.okButton = Protocol().receiverParametersConfirm;
    if (!binary) {
        noLocalTime();
    }
    return c;
}

// Flag 0 asks for the correction switched off, whatever the receiver. Otherwise it is on (0),
// except for firmware too old to offer it: kGtSl at 1.5 gives 1, at 1.6 it gives 0.
int CGpsRxModeSelect::IonoDefault(int flag) const {
    if (flag == 0) {
        return 1;
    }
    if (IsGenericNmeaMode()) {
        return 0;
    }
    if (FamilyIn({F::kGtSl})) {
        return Below(1.6f) ? 1 : 0;
    }
    if (FamilyIn({F::kUt, F::kConexant})) {
        return Below(2.0f) ? 1 : 0;
    }
    return 0;
}

// Generic NMEA gives 1 for either flag, the opposite of its ionospheric default. The last limit,
// 8.9, is the one below which PrepareOpening locks this correction off for kVpXt.
int CGpsRxModeSelect::TropoDefault(int flag) const {
    if (flag == 0 || IsGenericNmeaMode()) {
        return 1;
    }
    if (FamilyIn({F::kGtSl, F::kUt, F::kConexant})) {
        return Below(2.0f) ? 1 : 0;
    }
    if (FamilyIn({F::kM12, F::kWqt6T, F::kWqtM8})) {
        return 0;
    }
    return Below(8.9f) ? 1 : 0;
}

void CGpsRxModeSelect::SetCorrections(int iono, int tropo) {
    m_ionoCorrection = iono;
    m_tropoCorrection = tropo;
}

// Replaces the whole satellite selection too, so any satellites the user had switched off come
// back on.
void CGpsRxModeSelect::SetTimingSelections(int applicationType) {
    m_positionFixMode = 0;
    m_satelliteSelection = 1;
    m_geometry = 4;
    m_applicationType = applicationType;
    SetDgpsOutput(FALSE);
    OnEnableAllSatellites();
}

void CGpsRxModeSelect::SetDgpsOutput(BOOL on) {
    m_dgpsActivate = on;
}

void CGpsRxModeSelect::SetGpsOnly(BOOL withSbas) {
    m_satGps = TRUE;
    m_satGlonass = FALSE;
    m_satGalileo = FALSE;
    m_satBeidou = FALSE;
    m_satQzss = FALSE;
    m_satSbas = withSbas;
}

void CGpsRxModeSelect::OnNavigationDefaults() {
    SetCorrections(IonoDefault(1), TropoDefault(1));
    // The early returns leave the remaining members alone, because PrepareOpening has already
    // fixed them for these receivers and greyed their controls.
    if (IsGenericNmeaMode()) {
        m_gpsMode = 0;
        return;
    }
    if (FamilyIn({F::kGtSl, F::kUt, F::kConexant})) {
        m_elevationMask = Below(2.0f) ? 10 : 5;
        m_gpsMode = 0;
        return;
    }
    m_elevationMask = 5;
    m_gpsMode = 0;
    m_positionFixMode = 0;
    m_satelliteSelection = 0;
    m_geometry = 0;
    m_applicationType = 2;
    SetDgpsOutput(FALSE);
    OnEnableAllSatellites();
    // The first test matters on a u-blox link with a kM12 or kWqt6T receiver: these keep their
    // constellations. SBAS is added here, whereas the timing defaults leave it off.
    if (!FamilyIn({F::kM12, F::kWqt6T}) && (FamilyIn({F::kWqtM8}) || IsUbloxMode())) {
        SetGpsOnly(TRUE);
    }
}

// Timing uses mode 2, 0D, where the receiver has it. Generic NMEA and kGtSl do not, so they get 2D
// (1), and kGtSl below 2.0, which lacks that as well, gets 0. The branch order has to agree with
// the family tests in OnNavigationDefaults.
void CGpsRxModeSelect::OnPrecisionTimingDefaults() {
    SetCorrections(IonoDefault(1), TropoDefault(1));
    if (IsGenericNmeaMode()) {
        m_gpsMode = 1;
    } else if (FamilyIn({F::kGtSl})) {
        m_gpsMode = Below(2.0f) ? 0 : 1;
        m_elevationMask = 10;
    } else if (FamilyIn({F::kUt, F::kConexant})) {
        m_gpsMode = 2;
        m_elevationMask = 10;
    } else if (FamilyIn({F::kM12})) {
        m_gpsMode = 2;
        m_elevationMask = 5;
        SetTimingSelections(2);
    } else if (FamilyIn({F::kWqt6T})) {
        m_gpsMode = 2;
        m_elevationMask = 5;
        SetTimingSelections(4);
    } else if (FamilyIn({F::kWqtM8}) || IsUbloxMode()) {
        m_gpsMode = 2;
        m_elevationMask = 5;
        SetTimingSelections(4);
        SetGpsOnly(FALSE);
    } else {
        m_gpsMode = 2;
        m_elevationMask = 10;
        SetTimingSelections(2);
    }
}

// Both corrections are switched off for every receiver, without asking IonoDefault and
// TropoDefault.
void CGpsRxModeSelect::OnDgpsDefaults() {
    SetCorrections(1, 1);
    if (IsGenericNmeaMode()) {
        m_gpsMode = 1;
        return;
    }
    if (FamilyIn({F::kGtSl})) {
        m_gpsMode = Below(2.0f) ? 0 : 1;
        m_elevationMask = Below(2.0f) ? 10 : 5;
        return;
    }
    if (FamilyIn({F::kUt, F::kConexant})) {
        m_gpsMode = 2;
        m_elevationMask = Below(2.0f) ? 10 : 5;
        return;
    }
    m_gpsMode = 2;
    m_elevationMask = FamilyIn({F::kM12, F::kWqt6T, F::kWqtM8}) ? 5 : 10;
    m_positionFixMode = 0;
    m_satelliteSelection = 0;
    m_geometry = 0;
    m_applicationType = 2;
    // This can switch the output on while its check box is greyed; ShowDefaults then opens the
    // rate field.
    SetDgpsOutput(TRUE);
    OnEnableAllSatellites();
}

UINT CGpsRxModeSelect::FindInvalidControl() const {
    if (!kElevationMaskRange.Contains(m_elevationMask)) {
        return kElevationMaskId;
    }
    if (!kDgpsRateRange.Contains(m_dgpsRate)) {
        return kDgpsRateId;
    }
    return 0;
}

// Checks before the first write, so an out-of-range value leaves the profile entirely as it was.
// Also used by OnOK without a window, where no control has validated anything.
BOOL CGpsRxModeSelect::ConfirmSettings() {
    if (FindInvalidControl() != 0) {
        return FALSE;
    }
    Write(u"Elevation Mask", m_elevationMask);
    Write(u"GPS Mode", m_gpsMode);
    Write(u"Position Fix Mode", m_positionFixMode);
    Write(u"Satellite Selection", m_satelliteSelection);
    Write(u"Geometry", m_geometry);
    Write(u"Application Type", m_applicationType);
    Write(u"Ionospheric Delay", m_ionoCorrection);
    Write(u"Tropospheric Delay", m_tropoCorrection);
    Write(u"DGPS Activate", m_dgpsActivate);
    Write(u"DGPS Rate", m_dgpsRate);
    Write(u"Align Messages", m_alignMessages);
    Write(u"Emulate Pvt6", m_emulatePvt6);
    Write(u"Gps Rx On Local Time", m_gpsRxOnLocalTime);
    Write(u"Sat Beidou", m_satBeidou);
    Write(u"Sat Glonass", m_satGlonass);
    Write(u"Sat Galileo", m_satGalileo);
    Write(u"Sat Gps", m_satGps);
    Write(u"Sat Qzss", m_satQzss);
    Write(u"Sat Sbas", m_satSbas);
    Write(u"PPS Duration", m_ppsDuration);
    // A full mask is stored as -1, which LoadSettings casts back to all 32 bits set.
    Write(u"Sat Enable Bit Mask", static_cast<int>(m_satEnableMask));
    return TRUE;
}

BOOL CGpsRxModeSelect::OnInitDialog() {
    CPersistentDialog::OnInitDialog();
    // The window exists by now, so LoadSettings inside this call takes the snapshot for Cancel. It
    // holds the values as read, before the receiver's limits change them.
    const RxModeControls controls = PrepareOpening();
    if (CSatEnableGridWnd* grid = SatelliteGrid()) {
        // PrepareOpening may have enabled all satellites, so the grid gets the mask as it stands
        // after that.
        grid->SetEnableMask(m_satEnableMask);
        grid->InitTrackedMasks(m_trackedMask, m_seenMask);
    }
    UpdateData(FALSE);
    ApplyControls(controls);
    return TRUE;
}

// The satellite grid takes no part in this exchange; OnOK fetches its mask separately. Each range
// check has to follow the transfer of its own field, since a failure sends the focus to the
// control handled last.
void CGpsRxModeSelect::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kElevationMaskId, m_elevationMask);
    DDV_MinMaxInt(pDX, m_elevationMask, kElevationMaskRange.low, kElevationMaskRange.high);
    // DDX_Radio numbers the buttons of a group from 0, starting at the id given, so the button
    // order in the dialog fixes the meaning of the stored numbers.
    DDX_Radio(pDX, kFirstGpsModeId, m_gpsMode);
    DDX_Radio(pDX, kAllInViewId, m_positionFixMode);
    DDX_Radio(pDX, kBestGeometryId, m_satelliteSelection);
    DDX_Radio(pDX, kFirstGeometryId, m_geometry);
    DDX_Radio(pDX, kIonoEnabledId, m_ionoCorrection);
    DDX_Radio(pDX, kTropoEnabledId, m_tropoCorrection);
    DDX_Radio(pDX, kFirstApplicationId, m_applicationType);
    DDX_Check(pDX, kAlignMessagesId, m_alignMessages);
    DDX_Check(pDX, kDgpsActivateId, m_dgpsActivate);
    DDX_Text(pDX, kDgpsRateId, m_dgpsRate);
    DDV_MinMaxInt(pDX, m_dgpsRate, kDgpsRateRange.low, kDgpsRateRange.high);
    DDX_Check(pDX, kSixChannelId, m_emulatePvt6);
    DDX_Radio(pDX, kOnePpsId, m_pulseMode);
    DDX_Radio(pDX, kLongPulseId, m_ppsDuration);
    DDX_Check(pDX, kLocalTimeId, m_gpsRxOnLocalTime);
    DDX_Check(pDX, kSatGpsId, m_satGps);
    DDX_Check(pDX, kSatGlonassId, m_satGlonass);
    DDX_Check(pDX, kSatGalileoId, m_satGalileo);
    DDX_Check(pDX, kSatBeidouId, m_satBeidou);
    DDX_Check(pDX, kSatQzssId, m_satQzss);
    DDX_Check(pDX, kSatSbasId, m_satSbas);
}

void CGpsRxModeSelect::ApplyControls(const RxModeControls& c) {
    auto enable = [this](std::initializer_list<UINT> ids, bool on) {
        for (UINT id : ids) {
            if (CWnd* item = GetDlgItem(static_cast<int>(id))) {
                item->EnableWindow(on ? TRUE : FALSE);
            }
        }
    };
    enable({kGpsMode2DId}, c.gpsMode2D);
    enable({kGpsMode0DId}, c.gpsMode0D);
    enable({kAllInViewId, kBest4Id}, c.positionFixMode);
    enable({kBestGeometryId, kHighestInSkyId}, c.satelliteSelection);
    // Relies on the five geometry buttons having consecutive ids, as do the application types
    // below.
    enable({kFirstGeometryId, kFirstGeometryId + 1, kFirstGeometryId + 2, kFirstGeometryId + 3,
            kFirstGeometryId + 4},
           c.geometry);
    enable({kIonoEnabledId, kIonoDisabledId}, c.ionoCorrection);
    enable({kTropoEnabledId, kTropoDisabledId}, c.tropoCorrection);
    enable({kElevationMaskId}, c.elevationMask);
    enable({kFirstApplicationId, kFirstApplicationId + 1, kFirstApplicationId + 2, kFirstApplicationId + 3,
            kFirstApplicationId + 4},
           c.applicationType);
    enable({kDgpsActivateId}, c.dgpsActivate);
    enable({kDgpsRateId}, c.dgpsRate);
    SendDlgItemMessageW(kDgpsRateId, EM_SETREADONLY, c.dgpsRate ? FALSE : TRUE, 0);
    enable({kAlignMessagesId}, c.alignMessages);
    enable({kDisableAllId}, c.disableAllButton);
    // Rows 2 and 4 with 16 columns each make 32 cells, as many as the mask has bits. The rows are
    // only ever disabled here, never enabled again.
    if (CSatEnableGridWnd* grid = SatelliteGrid(); grid && !c.satelliteCheckRows) {
        CGXStyle disabled;
        disabled.SetEnabled(FALSE);
        grid->SetStyleRange(CGXRange(2, 1, 2, 16), &disabled);
        grid->SetStyleRange(CGXRange(4, 1, 4, 16), &disabled);
    }
    enable({kSixChannelId}, c.sixChannel);
    enable({kLocalTimeId}, c.localTime);
    enable({kOnePpsId, kHundredPpsId}, c.pulseMode);
    enable({kLongPulseId, kShortPulseId}, c.ppsDuration);
    enable({kSatGpsId, kSatGlonassId, kSatGalileoId, kSatBeidouId, kSatQzssId, kSatSbasId}, c.constellations);
    enable({kDgpsDefaultsId}, c.dgpsDefaultsButton);
    enable({IDOK}, c.okButton);
}

void CGpsRxModeSelect::OnElevationKillFocus() {
    PostFieldCheck(kElevationMaskId);
}

void CGpsRxModeSelect::OnFieldCheck(UINT) {
    // Validates all exchanged fields, not just the elevation mask that was left.
    UpdateData(TRUE);
}

void CGpsRxModeSelect::OnDgpsActivateClicked() {
    // Reads this one box instead of calling UpdateData, so a click does not validate numbers still
    // being typed.
    m_dgpsActivate = IsDlgButtonChecked(kDgpsActivateId) ? TRUE : FALSE;
    ShowDgpsRateEnabling();
}

void CGpsRxModeSelect::ShowDgpsRateEnabling() {
    // The rate follows the output, also where the receiver's box is greyed: the "DGPS Output" defaults
    // switch it on there, with the rate to be chosen.
    const bool rate = m_dgpsActivate != FALSE;
    if (CWnd* item = GetDlgItem(kDgpsRateId)) {
        item->EnableWindow(rate ? TRUE : FALSE);
    }
    SendDlgItemMessageW(kDgpsRateId, EM_SETREADONLY, rate ? FALSE : TRUE, 0);
}

// Only the rate field needs its state renewed: the defaults change values, while what the receiver
// offers stays as ApplyControls set it.
void CGpsRxModeSelect::ShowDefaults() {
    UpdateData(FALSE);
    ShowDgpsRateEnabling();
}

void CGpsRxModeSelect::OnNavigationDefaultsClicked() {
    // Takes in the user's edits first; otherwise ShowDefaults would overwrite those the defaults
    // do not touch with older member values.
    UpdateData(TRUE);
    OnNavigationDefaults();
    ShowDefaults();
}

void CGpsRxModeSelect::OnTimingDefaultsClicked() {
    UpdateData(TRUE);
    OnPrecisionTimingDefaults();
    ShowDefaults();
}

void CGpsRxModeSelect::OnDgpsDefaultsClicked() {
    UpdateData(TRUE);
    OnDgpsDefaults();
    ShowDefaults();
}

void CGpsRxModeSelect::OnHundredPpsClicked() {
    const int answer =
        MessageBoxW(u"WARNING: For all GPS receivers except the\r\nQVR Clock II, selecting 100 PPS will "
                    u"disable \r\nPPS time synchronization for the computer.\r\nDo you really want to do "
                    u"this?",
                    nullptr, MB_YESNO | MB_ICONEXCLAMATION);
    // On No, button and member both go back to 1 PPS. On Yes nothing is set here, as the next
    // UpdateData(TRUE) picks up the button.
    if (answer == IDNO) {
        CheckRadioButton(kOnePpsId, kHundredPpsId, kOnePpsId);
        m_pulseMode = 0;
    }
}

void CGpsRxModeSelect::OnOK() {
    // Without a window there are no controls to read, so the members are stored as they are.
    if (!GetSafeHwnd()) {
        ConfirmSettings();
        return;
    }
    if (!UpdateData(TRUE)) {
        return;
    }
    if (CSatEnableGridWnd* grid = SatelliteGrid()) {
        // Needed before ConfirmSettings, which writes the member and not what the grid shows.
        m_satEnableMask = grid->GetEnableMask();
    }
    if (!ConfirmSettings()) {
        return;
    }
    // The choices are now stored, so a later OnCancel must not bring the old ones back.
    m_opening.reset();
    CPersistentDialog::OnOK();
}

void CGpsRxModeSelect::OnCancel() {
    // Empty if no LoadSettings ran with the window open; the members then stay as they are.
    if (m_opening) {
        RestoreChoices(*m_opening);
        m_opening.reset();
    }
    CPersistentDialog::OnCancel();
}
