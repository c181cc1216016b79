/*
 * Edits a reference location as latitude, longitude, WGS84 altitude and MSL altitude, and keeps
 * named locations in the profile's database section. Each of these quantities is held twice, as a
 * number and as the text its control shows. The data exchange moves only the texts; a number
 * changes when OnFieldCheck or OnOK has its text parsed, or when a stored record is read. A new
 * position brings a new geoid separation, and that separation derives one altitude from the other,
 * so the position has to be taken before the altitudes.
 */
#include "dialogs/CReferencePositionDialog.h"

#include "appframe/SettingReport.h"
#include "appframe/StoredNumbers.h"
#include "platform/base/MessageBoxConstants.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/Registry.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/Geoid.h"

#include <cmath>

namespace {

// Neither blanks nor the exponent letter belong here: blanks separate the fields of an angle, and
// "12E" must read as 12 followed by the east indicator.
constexpr const char16_t* kNumberChars = u"+-1234567890.";
constexpr double kOneSixtieth = 0.016666666666666666;

// An empty run reads as 0, not as a failure, so callers have to rule out blank fields before they
// parse.
double ToDouble(const CString& text) {
    return wcstod(text, nullptr);
}

// Truncation goes towards zero, so the half that is added takes the sign of x: 1.237 gives 124.2,
// then 124 and 1.24, and -1.237 gives -1.24.
double RoundHundredths(double x) {
    return std::trunc(x * 100 + (x < 0 ? -0.5 : 0.5)) * 0.01;
}

// Besides filling the controls, this text decides whether an altitude was edited: two numbers with
// the same two decimals count as equal.
CString Fixed2(double x) {
    CString text;
    text.Format(u"%04.2f", x);
    return text;
}

// Takes the leading run of number characters off `text`.
CString TakeNumber(CString& text) {
    CString run = text.SpanIncluding(kNumberChars);
    text = text.Mid(run.GetLength());
    return run;
}

// The counterpart of TakeNumber: called in turn, the two walk through a field as number,
// separator, number, each cutting what it returns off the front.
CString TakeSeparator(CString& text) {
    CString run = text.SpanExcluding(kNumberChars);
    text = text.Mid(run.GetLength());
    return run;
}

// A field emptied, or left with blanks only: no value to parse.
bool IsBlank(const CString& text) {
    CString trimmed = text;
    trimmed.Trim();
    return trimmed.IsEmpty();
}

// Blanks around the mark do not count, so "12 30" and "12° 30" are both split into degrees and
// minutes.
bool IsEmptyOr(const CString& separator, const char16_t* allowed) {
    CString trimmed = separator;
    trimmed.Trim();
    return trimmed.IsEmpty() || trimmed == allowed;
}

} // namespace

void CReferencePositionDialog::ShowMessage(const CString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// Reads one to three numbers as degrees, minutes and seconds, closed by a unit mark or a
// hemisphere letter. Errors are collected in `ok` and do not end the parse, so one bad field can
// bring up several messages. `result` is written only on success.
BOOL CReferencePositionDialog::ParseAngle(const CString& input, double& result) {
    if (input.IsEmpty()) {
        return FALSE;
    }
    CString text = input;
    text.TrimLeft();
    text.MakeUpper();
    // Remembered apart from the number, because "-0" parses to a zero that does not compare below
    // 0 and its sign would be lost for the minutes.
    const bool leadingMinus = !text.IsEmpty() && text[0] == u'-';
    bool ok = true;

    const CString degreesText = TakeNumber(text);
    double degrees = ToDouble(degreesText);
    if (degrees < -180 || degrees > 180) {
        ShowMessage(u"Degrees field out of range.");
        ok = false;
    }
    double minutes = 0;
    double seconds = 0;
    CString minutesText;
    bool haveMinutes = false;
    bool haveSeconds = false;
    CString trailing;
    // What follows a number is a separator only if another number comes after it. In "12.5 N" the
    // text ends here, so " N" is judged as the trailing part below.
    const CString separator1 = TakeSeparator(text);
    if (text.IsEmpty()) {
        trailing = separator1;
    } else if (!IsEmptyOr(separator1, u"\u00B0")) {
        ShowMessage(u"Unknown characters in field.");
        ok = false;
    } else {
        minutesText = TakeNumber(text);
        haveMinutes = true;
        minutes = ToDouble(minutesText);
        if (minutes < 0 || minutes >= 60) {
            ShowMessage(u"Minutes field out of range.");
            ok = false;
        }
        const CString separator2 = TakeSeparator(text);
        if (text.IsEmpty()) {
            trailing = separator2;
        } else if (!IsEmptyOr(separator2, u"'")) {
            ShowMessage(u"Unknown characters in field.");
            ok = false;
        } else {
            const CString secondsText = TakeNumber(text);
            haveSeconds = true;
            seconds = ToDouble(secondsText);
            if (seconds < 0 || seconds >= 60) {
                ShowMessage(u"Seconds field out of range.");
                ok = false;
            }
            // Seconds are the last number allowed: with "12 30 15 7" the 7 stays in the trailing
            // part and is refused there.
            trailing = text;
        }
    }

    trailing.Trim();
    trailing.MakeUpper();
    // After trimming, the whole remainder must be a single unit mark or a single letter. The text
    // was put in upper case at the start, so "n" and "N" are the same.
    if (!(trailing.IsEmpty() || trailing == u"\u00B0" || trailing == u"'" || trailing == u"\"")) {
        if (trailing == u"E" || trailing == u"W" || trailing == u"N" || trailing == u"S") {
            if (degrees < 0) {
                ShowMessage(u"Do not use both the \"-\" sign and N, S, E, or W indicators.");
                ok = false;
            } else if (trailing == u"W" || trailing == u"S") {
                degrees = -degrees;
            }
        } else {
            ShowMessage(u"Unknown characters at end of field.");
            ok = false;
        }
    }

    // A fraction is allowed only in the smallest unit given: "12.5" and "12 30.5" pass, while
    // "12.5 30" is refused because the minutes would count on top of the half degree.
    const bool fractionBeforeLast = haveSeconds ? (degreesText.Find(u'.') >= 0 || minutesText.Find(u'.') >= 0)
                                                : (haveMinutes && degreesText.Find(u'.') >= 0);
    if (fractionBeforeLast) {
        ShowMessage(u"Only the last field may have a fractional part.");
        ok = false;
    }
    if (!ok) {
        return FALSE;
    }
    // The range checks want minutes and seconds without a sign, so they take that of the degrees
    // only now: "33 30 S" has degrees -33 and minutes -30, which add up to -33.5 and not -32.5.
    if (degrees < 0) {
        minutes = -minutes;
        seconds = -seconds;
    }
    // Seconds are folded into minutes and minutes into degrees: 48 7 30 gives 7.5 minutes, then
    // 0.125 degrees, so 48.125.
    double value = (minutes + seconds * kOneSixtieth) * kOneSixtieth + degrees;
    // Catches the minus in front of zero degrees: "-0 30" adds up to 0.5 and becomes -0.5 here.
    // With "-12 30" the sum is already negative and stays as it is.
    if (leadingMinus && value > 0) {
        value = -value;
    }
    result = value;
    return TRUE;
}

BOOL CReferencePositionDialog::ParseAltitude(const CString& input, double& metres) {
    if (input.IsEmpty()) {
        return FALSE;
    }
    CString text = input;
    // Rounding comes before the range check, so 16000.004 becomes 16000.00 and is accepted.
    const double value = RoundHundredths(ToDouble(TakeNumber(text)));
    if (value < -1000 || value > 16000) {
        ShowMessage(u"Altitude field out of range.");
        return FALSE;
    }
    // A unit or other text after the number is skipped, but a second number is not: "500 m" passes
    // and "500 m 2" is refused.
    TakeSeparator(text);
    if (!text.IsEmpty()) {
        ShowMessage(u"Extraineous numbers in Altitude.");
        return FALSE;
    }
    metres = value;
    return TRUE;
}

// Format 0 shows decimal degrees, 1 degrees and minutes, any other value degrees, minutes and
// seconds. ParseAngle must be able to read each form back, because a field left unedited is parsed
// again when it loses the focus.
CString CReferencePositionDialog::FormatAngle(double x, int format) {
    CString text;
    if (format == 0) {
        text.Format(u"%9.7f\u00B0", x);
        return text;
    }
    const int d = static_cast<int>(std::trunc(x));
    // An integer 0 prints no minus, so -0.5 would show as 0 degrees 30 minutes north or east; the
    // sign is therefore printed separately when the whole degrees are 0.
    const CString sign = (d == 0 && x < 0) ? u"-" : u"";
    // The tiny addition lifts fractions that binary rounding left just under a whole minute.
    // Without it the truncation below could show one minute too few and 60.0000 seconds.
    const double m0 = (std::fabs(x - d) + 5e-14) * 60;
    if (format == 1) {
        text.Format(u"%s%2.2d\u00B0  %8.5f'", static_cast<LPCTSTR>(sign), d, m0);
        return text;
    }
    const int m = static_cast<int>(std::trunc(m0));
    const double s = (m0 - m + 5e-14) * 60;
    text.Format(u"%s%2.2d\u00B0  %3d'  %7.4f\"", static_cast<LPCTSTR>(sign), d, m, s);
    return text;
}

double CReferencePositionDialog::ReferenceGeoidSeparation() const {
    return GeoidSeparation(m_locLatitude, m_locLongitude);
}

// Number, text and separation change together, so the separation shown belongs to the position
// shown. The altitudes stay as they are; the new separation counts when one of them is next
// changed.
void CReferencePositionDialog::TakeLatitude(double value, int positionFormat) {
    m_locLatitude = value;
    m_locLatitudeText = FormatAngle(value, positionFormat);
    m_referenceGeoidSeparation = ReferenceGeoidSeparation();
    m_referenceGeoidText = Fixed2(m_referenceGeoidSeparation);
}

void CReferencePositionDialog::TakeLongitude(double value, int positionFormat) {
    m_locLongitude = value;
    m_locLongitudeText = FormatAngle(value, positionFormat);
    m_referenceGeoidSeparation = ReferenceGeoidSeparation();
    m_referenceGeoidText = Fixed2(m_referenceGeoidSeparation);
}

void CReferencePositionDialog::ShowAltitudes() {
    m_wgs84AltitudeText = Fixed2(m_wgs84Altitude);
    m_mslAltitudeText = Fixed2(m_mslAltitude);
}

// Builds every text from its number. The two altitudes are rounded independently, and neither is
// derived from the other here.
void CReferencePositionDialog::PrepareOpening(int positionFormat) {
    m_locLatitudeText = FormatAngle(m_locLatitude, positionFormat);
    m_locLongitudeText = FormatAngle(m_locLongitude, positionFormat);
    m_wgs84Altitude = RoundHundredths(m_wgs84Altitude);
    m_mslAltitude = RoundHundredths(m_mslAltitude);
    ShowAltitudes();
    m_referenceGeoidSeparation = ReferenceGeoidSeparation();
    m_currentGeoidSeparation = RoundHundredths(m_currentGeoidSeparation);
    m_currentGeoidText = Fixed2(m_currentGeoidSeparation);
    m_referenceGeoidText = Fixed2(m_referenceGeoidSeparation);
}

// An altitude field left as it was shown keeps its number whole: taking its rounded text back would move
// the altitude the user typed into the other field, derived from this one through the geoid, by up to half a
// hundredth (a typed 500.00 came back as 500.0045666).
BOOL CReferencePositionDialog::OnDeferredEdit(UINT controlId, int positionFormat) {
    // A blank field counts as parsed: the old number stays and the focus may move on. OnOK is what
    // insists on a value.
    BOOL parsed = TRUE;
    if (m_recalcArmed) {
        double value = 0;
        switch (controlId) {
        // The assignment inside the condition is intended: it carries a refusal out to the caller,
        // while a blank field skips the parse and leaves `parsed` TRUE.
        case kLatitudeId:
            if (!IsBlank(m_locLatitudeText) && (parsed = ParseAngle(m_locLatitudeText, value))) {
                // The parser allows the longitude's 180 degrees.
                if (value < -90 || value > 90) {
                    ShowMessage(u"Degrees field out of range.");
                    parsed = FALSE;
                } else {
                    TakeLatitude(value, positionFormat);
                }
            }
            break;
        case kLongitudeId:
            if (!IsBlank(m_locLongitudeText) && (parsed = ParseAngle(m_locLongitudeText, value))) {
                TakeLongitude(value, positionFormat);
            }
            break;
        case kMslAltitudeId:
            if (!IsBlank(m_mslAltitudeText) && (parsed = ParseAltitude(m_mslAltitudeText, value))) {
                if (Fixed2(value) != Fixed2(m_mslAltitude)) {
                    m_mslAltitude = value;
                    // WGS84 altitude is MSL altitude plus separation: with a separation of 47.30,
                    // a typed 500 gives 547.30. The WGS84 case below subtracts it again.
                    m_wgs84Altitude = value + m_referenceGeoidSeparation;
                    m_wgs84AltitudeText = Fixed2(m_wgs84Altitude);
                }
                // Rewritten even when the number did not change, so a typed "500" turns into
                // "500.00".
                m_mslAltitudeText = Fixed2(m_mslAltitude);
            }
            break;
        case kWgs84AltitudeId:
            if (!IsBlank(m_wgs84AltitudeText) && (parsed = ParseAltitude(m_wgs84AltitudeText, value))) {
                if (Fixed2(value) != Fixed2(m_wgs84Altitude)) {
                    m_wgs84Altitude = value;
                    m_mslAltitude = value - m_referenceGeoidSeparation;
                    m_mslAltitudeText = Fixed2(m_mslAltitude);
                }
                m_wgs84AltitudeText = Fixed2(m_wgs84Altitude);
            }
            break;
        // The focus handler is mapped to a range of ids, so an id that is none of the four fields
        // can arrive and is ignored.
        default:
            break;
        }
    }
    // Skipping a check works once only: a call that finds the flag clear parses nothing, returns
    // TRUE and leaves the flag set for the next one.
    m_recalcArmed = 1;
    return parsed;
}

void CReferencePositionDialog::OnSelectLocation(const CString& name, int positionFormat) {
    CString record = AppGetProfileString(kDatabaseSection, name, u"");
    // Only a record of four whole numbers is taken: one cut at a character that is no number's ("96m",
    // "1e12") would set the fields before it and silently leave the rest.
    double fields[4];
    // `fields` serves only this check. The values are parsed again from the text below, so that
    // they pass the same range checks and rounding as typed ones.
    if (!ReadStoredNumbers(record.str(), fields)) {
        ReportSettingOutOfRange(kDatabaseSection, name, record,
                                u"four plain decimal numbers: latitude, longitude, WGS84 and MSL altitude",
                                u"nothing (the location is not taken)");
        return;
    }
    record.TrimLeft();
    // Blanks are trimmed after each number because TakeNumber stops at once when the text does not
    // begin with a number character.
    auto nextField = [&record]() {
        CString field = TakeNumber(record);
        record.TrimLeft();
        return field;
    };
    // The order is that of LocationRecord, and position first also refreshes the separation the
    // altitudes need. A value that is refused leaves its quantity unchanged while the others are
    // still taken.
    double value = 0;
    if (ParseAngle(nextField(), value)) {
        TakeLatitude(value, positionFormat);
    }
    if (ParseAngle(nextField(), value)) {
        TakeLongitude(value, positionFormat);
    }
    if (ParseAltitude(nextField(), value)) {
        if (value != m_wgs84Altitude) {
            m_wgs84Altitude = value;
            m_mslAltitude = value - m_referenceGeoidSeparation;
        }
        ShowAltitudes();
    }
    // Read last, the MSL altitude prevails. With a separation of 47.00, a record of 547.30 and
    // 500.00 first gives MSL 500.30; 500.00 differs from that, so WGS84 ends at 547.00.
    if (ParseAltitude(nextField(), value)) {
        if (value != m_mslAltitude) {
            m_mslAltitude = value;
            m_wgs84Altitude = value + m_referenceGeoidSeparation;
        }
        ShowAltitudes();
    }
}

// The field order and the blanks between the numbers are what OnSelectLocation relies on; changing
// either makes stored locations unreadable.
CString CReferencePositionDialog::LocationRecord() const {
    CString record;
    record.Format(u"%018.16f %018.16f %018.16f %018.16f", m_locLatitude, m_locLongitude, m_wgs84Altitude,
                  m_mslAltitude);
    return record;
}

// An existing entry of the same name is overwritten without a question.
BOOL CReferencePositionDialog::SaveLocation(const CString& name) const {
    if (name.IsEmpty()) {
        return FALSE;
    }
    return AppWriteProfileString(kDatabaseSection, name, LocationRecord());
}

// A section that cannot be opened and a name that is not in it give the same message and FALSE.
BOOL CReferencePositionDialog::RemoveLocation(const CString& name) {
    BOOL removed = FALSE;
    if (HKEY section = AppProfile().GetSectionKey(kDatabaseSection)) {
        removed = RegDeleteValueW(section, name) == ERROR_SUCCESS;
        RegCloseKey(section);
    }
    if (!removed) {
        ShowMessage(u"No such item in the database.");
    }
    return removed;
}

std::vector<CString> CReferencePositionDialog::StoredLocationNames() {
    std::vector<CString> names;
    HKEY app = AppProfile().GetAppRegistryKey();
    if (!app) {
        return names;
    }
    HKEY section = nullptr;
    // Opening, unlike creating, leaves the registry untouched: with no database yet the list is
    // simply empty.
    if (RegOpenKeyExW(app, kDatabaseSection, 0, KEY_READ, &section) == ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            WCHAR name[80];
            // The call takes the buffer size and returns the name's length in the same variable,
            // so it has to be set anew for each entry. A name too long for the buffer fails and is
            // left out.
            DWORD length = 80;
            const LONG status =
                RegEnumValueW(section, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) {
                break;
            }
            if (status == ERROR_SUCCESS) {
                names.emplace_back(name, static_cast<int>(length));
            }
        }
        RegCloseKey(section);
    }
    RegCloseKey(app);
    return names;
}

// The focus check is mapped from the latitude's id to that of the WGS84 altitude; the longitude
// and MSL altitude ids must lie between them, or their edits are never checked.
BEGIN_MESSAGE_MAP(CReferencePositionDialog, CPersistentDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, CReferencePositionDialog::kLatitudeId,
                 CReferencePositionDialog::kWgs84AltitudeId, OnEditKillFocus)
ON_WM_PARENTNOTIFY()
ON_CBN_SELCHANGE(CReferencePositionDialog::kLocationComboId, OnLocationSelChange)
ON_BN_CLICKED(CReferencePositionDialog::kSaveId, OnSaveClicked)
ON_BN_CLICKED(CReferencePositionDialog::kRemoveId, OnRemoveClicked)
ON_BN_CLICKED(CReferencePositionDialog::kLoadOnStartupId, OnLoadOnStartupClicked)
END_MESSAGE_MAP()

CReferencePositionDialog::CReferencePositionDialog(CWnd* pParent) : CPersistentDialog(IDD, pParent) {}

BOOL CReferencePositionDialog::OnInitDialog() {
    // Done before the base class opens the dialog, so that the texts are ready when the framework
    // first copies the members into the controls.
    PrepareOpening(m_positionFormat);
    CPersistentDialog::OnInitDialog();
    SendDlgItemMessageW(kLocationComboId, CB_LIMITTEXT, kMaxNameLength, 0);
    for (const CString& name : StoredLocationNames()) {
        SendDlgItemMessageW(kLocationComboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    // A click on Cancel must be seen before the edit it takes the focus from is parsed.
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        // Controls made from a dialog template carry this style, which keeps their mouse clicks
        // from the parent. Without removing it OnParentNotify would not hear of the click.
        cancel->ModifyStyleEx(WS_EX_NOPARENTNOTIFY, 0);
    }
    return TRUE;
}

// No number is exchanged: after UpdateData(TRUE) a text may differ from its number until
// OnDeferredEdit has taken it.
void CReferencePositionDialog::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kWgs84AltitudeId, m_wgs84AltitudeText);
    DDX_Text(pDX, kMslAltitudeId, m_mslAltitudeText);
    DDX_Text(pDX, kLatitudeId, m_locLatitudeText);
    DDX_Text(pDX, kLongitudeId, m_locLongitudeText);
    DDX_Text(pDX, kCurrentGeoidId, m_currentGeoidText);
    DDX_Text(pDX, kReferenceGeoidId, m_referenceGeoidText);
    DDX_Text(pDX, kLocationComboId, m_locationName);
    DDX_Check(pDX, kLoadOnStartupId, m_loadOnStartup);
}

// Nothing is parsed inside the notification itself, since a message box or a focus change there
// would interfere with the focus move still under way.
void CReferencePositionDialog::OnEditKillFocus(UINT id) {
    PostFieldCheck(id);
}

void CReferencePositionDialog::OnFieldCheck(UINT controlId) {
    if (!m_recalcArmed) {
        OnDeferredEdit(controlId, m_positionFormat); // only re-arms
        return;
    }
    // The controls are read first and written last, so the reformatted text and the derived
    // altitude appear together. A refused text is written back as typed, and the focus returns to
    // it for correction.
    UpdateData(TRUE);
    const BOOL parsed = OnDeferredEdit(controlId, m_positionFormat);
    UpdateData(FALSE);
    if (!parsed) {
        GotoDlgCtrl(GetDlgItem(static_cast<int>(controlId)));
    }
}

void CReferencePositionDialog::OnParentNotify(UINT message, LPARAM lParam) {
    CPersistentDialog::OnParentNotify(message, lParam);
    if (LOWORD(message) != WM_LBUTTONDOWN) {
        return;
    }
    // The coordinates are signed 16-bit values relative to the client area; the casts keep
    // negative ones negative.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel && ::ChildWindowFromPoint(m_hWnd, point) == cancel->m_hWnd) {
        OnCancelClickStarted();
    }
}

// Returns the list index, or CB_ERR with `name` left untouched when nothing is selected.
LRESULT CReferencePositionDialog::SelectedLocation(CString& name) const {
    const LRESULT index = SendDlgItemMessageW(kLocationComboId, CB_GETCURSEL, 0, 0);
    if (index != CB_ERR) {
        const LRESULT length =
            SendDlgItemMessageW(kLocationComboId, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        // The text length excludes the terminator, hence one character more for the buffer.
        // ReleaseBuffer then sets the string's length from the text copied in.
        SendDlgItemMessageW(kLocationComboId, CB_GETLBTEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(name.GetBuffer(static_cast<int>(length) + 1)));
        name.ReleaseBuffer();
    }
    return index;
}

void CReferencePositionDialog::OnLocationSelChange() {
    CString name;
    const LRESULT index = SelectedLocation(name);
    if (index == CB_ERR) {
        return;
    }
    // The other controls are read first, or the final UpdateData(FALSE) would overwrite them with
    // old members. The name is set by hand because the combo box's edit part still holds the
    // previous text during this notification.
    UpdateData(TRUE);
    OnSelectLocation(name, m_positionFormat);
    m_locationName = name;
    UpdateData(FALSE);
}

void CReferencePositionDialog::SaveAndListLocation() {
    if (!SaveLocation(m_locationName)) {
        return;
    }
    // Whole names: saving "Home" while "Home2" is listed still lists "Home".
    const LPARAM name = reinterpret_cast<LPARAM>(m_locationName.GetString());
    // The search covers the whole list and ignores case, as registry value names do: saving "home"
    // over "Home" updates the same entry and adds no second line.
    if (SendDlgItemMessageW(kLocationComboId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), name) == CB_ERR) {
        SendDlgItemMessageW(kLocationComboId, CB_ADDSTRING, 0, name);
    }
}

void CReferencePositionDialog::OnSaveClicked() {
    UpdateData(TRUE);
    SaveAndListLocation();
}

void CReferencePositionDialog::OnOK() {
    // Enter in a field leaves it without the check that takes its value: a changed field is checked here,
    // and a refused value keeps the dialog open with the focus back in its field.
    const CWnd* focus = GetFocus();
    // The id is 0 when the focus is outside the dialog. This id, like that of any control but the
    // four fields, makes fieldText return null, and no check is made.
    const UINT focusId =
        focus && ::IsChild(m_hWnd, focus->GetSafeHwnd()) ? static_cast<UINT>(focus->GetDlgCtrlID()) : 0u;
    auto fieldText = [this](UINT id) -> const CString* {
        switch (id) {
        case kLatitudeId:
            return &m_locLatitudeText;
        case kLongitudeId:
            return &m_locLongitudeText;
        case kMslAltitudeId:
            return &m_mslAltitudeText;
        case kWgs84AltitudeId:
            return &m_wgs84AltitudeText;
        default:
            return nullptr;
        }
    };
    const CString* text = fieldText(focusId);
    // A copy is needed: `text` points at the member that UpdateData is about to overwrite.
    const CString shown = text ? *text : CString();
    UpdateData(TRUE);
    if (text && *text != shown) {
        // Set by force, since with the flag clear OnDeferredEdit would skip the parse and OK would
        // store the old number.
        m_recalcArmed = 1;
        const BOOL parsed = OnDeferredEdit(focusId, m_positionFormat);
        UpdateData(FALSE);
        if (!parsed) {
            GotoDlgCtrl(GetDlgItem(static_cast<int>(focusId)));
            return;
        }
    }
    // An emptied field would leave its number as it was while showing none: OK would store a location the
    // user no longer sees.
    const struct {
        UINT id;
        const char16_t* message;
    } needed[] = {{kLatitudeId, u"Please enter a latitude."},
                  {kLongitudeId, u"Please enter a longitude."},
                  {kMslAltitudeId, u"Please enter an altitude."},
                  {kWgs84AltitudeId, u"Please enter an altitude."}};
    for (const auto& field : needed) {
        if (IsBlank(*fieldText(field.id))) {
            ShowMessage(field.message);
            GotoDlgCtrl(GetDlgItem(static_cast<int>(field.id)));
            return;
        }
    }
    // With an empty name nothing is stored, but the dialog still closes with its values accepted.
    SaveAndListLocation();
    CPersistentDialog::OnOK();
}

void CReferencePositionDialog::OnRemoveClicked() {
    // The chosen entry, whatever has been typed over it since.
    CString name;
    const LRESULT index = SelectedLocation(name);
    if (index == CB_ERR) {
        return;
    }
    // A name the database no longer holds is reported, and goes from the list all the same.
    RemoveLocation(name);
    SendDlgItemMessageW(kLocationComboId, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    // Only the name is cleared; the position and altitudes taken from the removed entry stay in
    // the fields.
    m_locationName.Empty();
    SetDlgItemTextW(kLocationComboId, m_locationName);
}

void CReferencePositionDialog::OnLoadOnStartupClicked() {
    // Reads this one box directly, so the member is current at once and half-typed texts in the
    // other fields are not pulled in.
    m_loadOnStartup = IsDlgButtonChecked(kLoadOnStartupId) ? TRUE : FALSE;
}
