/*
 * Works out how long a signal takes through two coax runs, and through both together, in
 * nanoseconds. Unit and velocity texts become factors, and Compute combines these with the lengths
 * into delays rounded to tenths. PrepareOpening fills the members from the profile section before
 * the controls show them, and SaveSettings writes the inputs back on OK. In between, leaving a
 * field leads through OnFieldLeft and OnFieldCheck to a recalculation. A press on Cancel clears
 * m_recalcArmed, so that the next check neither validates nor computes.
 */
#include "dialogs/CCoaxDelayCalculator.h"

#include "appframe/SettingRange.h"
#include "appframe/StoredNumbers.h"
#include "platform/framework/CWinApp.h"

#include "platform/base/WideRuntime.h"
#include "receiver/AppProfileAccess.h"

#include <array>
#include <cmath>

namespace {

// An entry that starts with a fraction is converted by that number, the others by their full name
// in kNames. The number of an entry above does not carry down: LMR-400 stands below .840 but gets
// 0.85 from kNames.
const char16_t* const kCables[] = {u".659  Poly",
                                   u"RG-58A/U",
                                   u"RG-58C/U",
                                   u"RG-213",
                                   u"RG-59B/U",
                                   u".660  Poly",
                                   u"RG-58/U",
                                   u"RG-214/U",
                                   u"RG-223/U",
                                   u".685  RG-316/U",
                                   u".695  Teflon",
                                   u"RG-174/U",
                                   u"RG-178B/U",
                                   u"RG-196A/U",
                                   u".700  RG-8X/Marine",
                                   u".780  Foam",
                                   u"RG-8X",
                                   u"RG-8FM",
                                   u"RG-59/CATV",
                                   u".820  micro-cell foam",
                                   u"RG-6/QUAD CATV",
                                   u".840  air dielectric",
                                   u"9086",
                                   u"9096",
                                   u"9913",
                                   u"LMR-240",
                                   u"LMR-400",
                                   u"LMR-500",
                                   u"LMR-600",
                                   u"LMR-900",
                                   u"LMR-1200",
                                   u"LMR-1700",
                                   u"RG-62A/U",
                                   u".870  micro-cell foam ",
                                   u".890  micro-cell foam "};

struct CableName {
    const char16_t* name;
    double factor;
};

// Compared with the upper-cased text.
constexpr std::array<CableName, 37> kNames{{
    {u"RG-58A/U", 0.659},
    {u"RG-58C/U", 0.659},
    {u"RG-213", 0.659},
    {u"RG-59B/U", 0.659},
    {u"", 0.66},
    {u"POLY", 0.66},
    {u"RG-58/U", 0.66},
    {u"RG-214/U", 0.66},
    {u"RG-223/U", 0.66},
    {u"RG-316/U", 0.685},
    {u"TEFLON", 0.695},
    {u"RG-174/U", 0.695},
    {u"RG-178B/U", 0.695},
    {u"RG-196A/U", 0.695},
    {u"RG-8X/MARINE", 0.7},
    {u"FOAM", 0.78},
    {u"RG-8X", 0.78},
    {u"RG-8FM", 0.78},
    {u"RG-59/CATV", 0.78},
    {u"MICRO-CELL FOAM", 0.82},
    {u"RG-6/QUAD CATV", 0.82},
    {u"AIR DIELECTRIC", 0.84},
    {u"AIR", 0.84},
    {u"9086", 0.84},
    {u"9096", 0.84},
    {u"9913", 0.84},
    {u"LMR-240", 0.84},
    {u"RG-62A/U", 0.84},
    {u"LMR-400", 0.85},
    {u"LMR-500", 0.86},
    {u"LMR-600", 0.87},
    {u"LMR-900", 0.87},
    {u"MICROCELL FOAM", 0.87},
    {u"LMR-1200", 0.88},
    {u"LMR-1700", 0.89},
}};

// Light covers about 0.3 m in a nanosecond, so metres divided by factor * 0.3 give nanoseconds.
// Adding 0.5 before the cut rounds to tenths: 100 feet at 0.66 is 30.48 / 0.198 = 153.94, which
// becomes 1539.9, is cut to 1539 and returns 153.9.
double RowDelay(double unitFactor, double length, double velocityFactor) {
    // Zero is an accepted velocity factor, so the division needs this guard.
    if (velocityFactor == 0) {
        return 0;
    }
    return std::trunc(unitFactor * length / (velocityFactor * 0.3) * 10 + 0.5) * 0.1;
}

constexpr SettingRange<double> kLengthRange{0.0, CCoaxDelayCalculator::kMaxLength};

bool LengthValid(double length) {
    return kLengthRange.Contains(length);
}

} // namespace

const char16_t* const* CCoaxDelayCalculator::CableList(int* count) {
    *count = static_cast<int>(std::size(kCables));
    return kCables;
}

double CCoaxDelayCalculator::VelocityFactorFromText(const CString& text) {
    CString upper = text;
    upper.MakeUpper();
    double number = 0;
    // A cable name can itself look like a number: "9913" scans as 9913, fails the upper limit and
    // goes on to kNames, where it finds 0.84.
    if (swscanf(upper, u"%lf", &number) == 1 && number >= 0 && number <= 1) {
        // Only the leading run of digits and points counts: ".659  Poly" is 0.659, " .5" is 0.
        const int run = upper.SpanIncluding(u".0123456789").GetLength();
        return wcstod(upper.Left(run), nullptr);
    }
    for (const CableName& entry : kNames) {
        // The whole text has to match, so a blank typed after the name is enough to miss it.
        if (upper == entry.name) {
            return entry.factor;
        }
    }
    return -1;
}

// Case does not matter, but the word does: "ft" is not recognised and counts as metres.
double CCoaxDelayCalculator::UnitFactorFromText(const CString& text) {
    CString upper = text;
    upper.MakeUpper();
    return upper == u"FEET" ? 0.3048 : 1.0;
}

// Works from the factors, not the texts, so a changed text must be converted first. The total adds
// the rounded rows and so agrees with the delays on show: 153.9 and 10.2 give 164.1. It is rounded
// again because tenths are not exact in binary.
void CCoaxDelayCalculator::Compute() {
    m_delay1 = RowDelay(m_unitFactor1, m_length1, m_velocityFactor1);
    m_delay2 = RowDelay(m_unitFactor2, m_length2, m_velocityFactor2);
    m_totalDelay = std::trunc((m_delay1 + m_delay2) * 10 + 0.5) * 0.1;
}

void CCoaxDelayCalculator::OnDeferredEdit(UINT controlId) {
    if (m_recalcArmed) {
        // Only the text that changed needs converting. A length has no case here because
        // UpdateData has already put it into its member as a number.
        switch (controlId) {
        case kDimension1Id:
            m_unitFactor1 = UnitFactorFromText(m_dimension1);
            break;
        case kDimension2Id:
            m_unitFactor2 = UnitFactorFromText(m_dimension2);
            break;
        case kVelocity1Id:
            m_velocityFactor1 = VelocityFactorFromText(m_velocityText1);
            break;
        case kVelocity2Id:
            m_velocityFactor2 = VelocityFactorFromText(m_velocityText2);
            break;
        default:
            break;
        }
        Compute();
    }
    // Arms the next call again, so that a click on Cancel costs one recalculation at most.
    m_recalcArmed = 1;
}

void CCoaxDelayCalculator::LoadRow(int row, double& length, CString& dimension, double& unitFactor,
                                   CString& velocityText, double& velocityFactor) {
    CString key;
    key.Format(u"Length_%d", row);
    // A length stored as an integer takes precedence over the decimal one; -1 stands for none.
    const int oldLength = AppGetProfileInt(m_section, key, -1);
    if (oldLength >= 0) {
        length = oldLength;
        // With -1 in its place, later openings take the decimal key below.
        AppWriteProfileInt(m_section, key, -1);
    } else {
        key.Format(u"dLength_%d", row);
        const CString text = AppGetProfileString(m_section, key, u"0.0");
        double value = 0;
        // Read whole: "12ft" or "1e3" is no length, said before 0 takes its place in the file.
        const bool number = ReadStoredNumbers(text.str(), {&value, 1});
        if (!number || !LengthValid(value)) {
            length = 0;
            CString zero;
            // This gives "00.0", the form in which SaveSettings would store a zero length.
            zero.Format(u"%04.1f", 0.0);
            if (number) {
                ReportSettingOutOfRange(m_section, key, text, kLengthRange.RangeText(), zero);
            } else {
                ReportSettingNotANumber(m_section, key, text, zero);
            }
            AppWriteProfileString(m_section, key, zero);
        } else {
            length = value;
        }
    }
    key.Format(u"Dimension_%d", row);
    dimension = AppGetProfileString(m_section, key, u"Feet");
    // Only the texts are stored. The factors are derived from them again at each load, so the two
    // agree when Compute runs.
    unitFactor = UnitFactorFromText(dimension);
    key.Format(u"VelocityFactor_%d", row);
    velocityText = AppGetProfileString(m_section, key, u"0.66");
    velocityFactor = VelocityFactorFromText(velocityText);
}

void CCoaxDelayCalculator::PrepareOpening() {
    // A caller that wants its own section has to set it before the dialog opens.
    if (m_section.IsEmpty()) {
        m_section = kDefaultSection;
    }
    LoadRow(1, m_length1, m_dimension1, m_unitFactor1, m_velocityText1, m_velocityFactor1);
    LoadRow(2, m_length2, m_dimension2, m_unitFactor2, m_velocityText2, m_velocityFactor2);
    Compute();
}

void CCoaxDelayCalculator::SaveSettings() const {
    CString text;
    // Four characters with one decimal: 5 is stored as "05.0" and 12.34 as "12.3", so hundredths
    // do not survive a save.
    text.Format(u"%04.1f", m_length1);
    AppWriteProfileString(m_section, u"dLength_1", text);
    AppWriteProfileString(m_section, u"Dimension_1", m_dimension1);
    AppWriteProfileString(m_section, u"VelocityFactor_1", m_velocityText1);
    text.Format(u"%04.1f", m_length2);
    AppWriteProfileString(m_section, u"dLength_2", text);
    AppWriteProfileString(m_section, u"Dimension_2", m_dimension2);
    AppWriteProfileString(m_section, u"VelocityFactor_2", m_velocityText2);
}

UINT CCoaxDelayCalculator::FindInvalidControl() const {
    // Only a negative result means unusable text; a factor of 0 passes.
    if (VelocityFactorFromText(m_velocityText1) < 0) {
        return kVelocity1Id;
    }
    if (VelocityFactorFromText(m_velocityText2) < 0) {
        return kVelocity2Id;
    }
    if (!LengthValid(m_length1)) {
        return kLength1Id;
    }
    if (!LengthValid(m_length2)) {
        return kLength2Id;
    }
    return 0;
}

// The first range also spans the length and delay fields, but an edit field reports losing the
// focus with EN_KILLFOCUS, so only the combo boxes match. Closing a velocity list counts as
// leaving it, which recalculates as soon as a cable is picked.
BEGIN_MESSAGE_MAP(CCoaxDelayCalculator, CPersistentDialog)
ON_CONTROL_RANGE(CBN_KILLFOCUS, CCoaxDelayCalculator::kDimension1Id, CCoaxDelayCalculator::kVelocity2Id,
                 OnFieldLeft)
ON_CONTROL_RANGE(CBN_CLOSEUP, CCoaxDelayCalculator::kVelocity1Id, CCoaxDelayCalculator::kVelocity2Id,
                 OnFieldLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, CCoaxDelayCalculator::kLength1Id, CCoaxDelayCalculator::kLength2Id,
                 OnFieldLeft)
ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

CCoaxDelayCalculator::CCoaxDelayCalculator(CWnd* pParent) : CPersistentDialog(IDD, pParent) {}

BOOL CCoaxDelayCalculator::OnInitDialog() {
    // The values must be loaded and the lists filled before the base call below, because MFC's
    // OnInitDialog copies the members into the controls.
    PrepareOpening();
    int count = 0;
    const char16_t* const* cables = CableList(&count);
    for (UINT id : {kVelocity1Id, kVelocity2Id}) {
        SendDlgItemMessageW(static_cast<int>(id), CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < count; ++i) {
            SendDlgItemMessageW(static_cast<int>(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cables[i]));
        }
    }
    for (UINT id : {kDimension1Id, kDimension2Id}) {
        SendDlgItemMessageW(static_cast<int>(id), CB_RESETCONTENT, 0, 0);
        for (LPCTSTR unit : {u"Feet", u"Meters"}) {
            SendDlgItemMessageW(static_cast<int>(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
        }
    }
    CPersistentDialog::OnInitDialog();
    // A click on Cancel must be seen before the field it takes the focus from asks for a recalculation.
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        cancel->ModifyStyleEx(WS_EX_NOPARENTNOTIFY, 0);
    }
    return TRUE;
}

void CCoaxDelayCalculator::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    auto velocity = [pDX](int id, CString& text) {
        DDX_CBString(pDX, id, text);
        // Checked only when reading the controls. Fail throws, so UpdateData returns FALSE, the
        // fields after this one stay unread, and the focus goes back to this box.
        if (pDX->m_bSaveAndValidate && VelocityFactorFromText(text) < 0) {
            AfxMessageBox(kVelocityMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    };
    DDX_CBString(pDX, kDimension1Id, m_dimension1);
    velocity(kVelocity1Id, m_velocityText1);
    DDX_CBString(pDX, kDimension2Id, m_dimension2);
    velocity(kVelocity2Id, m_velocityText2);
    // The delays are read back with everything else; Compute replaces them afterwards.
    DDX_Text(pDX, kDelay1Id, m_delay1);
    DDX_Text(pDX, kDelay2Id, m_delay2);
    DDX_Text(pDX, kTotalDelayId, m_totalDelay);
    DDX_Text(pDX, kLength1Id, m_length1);
    DDV_MinMaxDouble(pDX, m_length1, 0.0, kMaxLength);
    DDX_Text(pDX, kLength2Id, m_length2);
    DDV_MinMaxDouble(pDX, m_length2, 0.0, kMaxLength);
}

void CCoaxDelayCalculator::OnFieldLeft(UINT id) {
    PostFieldCheck(id);
}

void CCoaxDelayCalculator::OnFieldCheck(UINT controlId) {
    // Cancel was pressed: without this return, a half-typed value would bring up a message on the
    // way out. Arming again matters when the button is released elsewhere and the dialog stays
    // open.
    if (!m_recalcArmed) {
        m_recalcArmed = 1;
        return;
    }
    if (!UpdateData(TRUE)) {
        return;
    }
    OnDeferredEdit(controlId);
    // Shows the new delays.
    UpdateData(FALSE);
}

void CCoaxDelayCalculator::OnParentNotify(UINT message, LPARAM lParam) {
    CPersistentDialog::OnParentNotify(message, lParam);
    if (LOWORD(message) != WM_LBUTTONDOWN) {
        return;
    }
    // The coordinates are packed as signed 16-bit values; without the casts a negative one would
    // turn into a large positive one.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const CWnd* cancel = GetDlgItem(IDCANCEL);
    // The press is reported to the dialog before the button takes the focus, so the flag is
    // cleared in time for the field being left.
    if (cancel && ::ChildWindowFromPoint(m_hWnd, point) == cancel->m_hWnd) {
        OnCancelClickStarted();
    }
}

void CCoaxDelayCalculator::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    // Enter closes without a focus change, so the delays are brought up to date here.
    m_unitFactor1 = UnitFactorFromText(m_dimension1);
    m_unitFactor2 = UnitFactorFromText(m_dimension2);
    m_velocityFactor1 = VelocityFactorFromText(m_velocityText1);
    m_velocityFactor2 = VelocityFactorFromText(m_velocityText2);
    Compute();
    if (FindInvalidControl() != 0) {
        return;
    }
    SaveSettings();
    // MFC's OnOK reads the controls once more, which would put the old delays back into the
    // members if the new ones were not shown first.
    UpdateData(FALSE);
    CPersistentDialog::OnOK();
}
