// The reference location's angle and altitude parsers, its angle texts, the altitudes kept consistent
// through the geoid separation, and the location database.
#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "appframe/SettingReport.h"
#include "dialogs/CReferencePositionDialog.h"
#include "platform/base/CodePage.h"
#include "platform/display/DisplayBackend.h"
#include "platform/framework/CWinApp.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/Geoid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Collects the texts of ShowMessage in a vector instead of showing them. The tests that use it
// never create the window: they set the dialog's members and call its parsers and handlers
// directly, so a refusal shows up only in the return value and in this list.
class RecordingDialog : public CReferencePositionDialog {
public:
    // In the order they were raised. No test clears the list, so one that needs a clean start
    // builds a new dialog.
    std::vector<CString> messages;

protected:
    void ShowMessage(const CString& text) override { messages.push_back(text); }
};

TEST(ReferenceAngle, ParsesDegreesMinutesSecondsAndHemispheres) {
    struct Case {
        const char16_t* text;
        bool ok;
        double degrees;
        // Null on a refused case means that the parser must fail without a word, as it does for
        // the empty text.
        const char16_t* message;
    };
    // The sign covers the whole angle: "-51 30 15" is -(51 + 0.5 + 0.0041667). "-0 30" must give
    // -0.5, so the minus has to be kept apart from the degrees, where a zero would lose it. In
    // "51° 30.5'" the last field carries the fraction: 51 + 30.5 / 60 = 51.508333. Minutes and
    // seconds stop short of 60. A minute mark may close the text, but one followed by a space and
    // a hemisphere letter is refused.
    const Case cases[] = {
        {u"51 30 N", true, 51.5, nullptr},
        {u"51 30 S", true, -51.5, nullptr},
        {u"-51 30", true, -51.5, nullptr},
        {u"-0 30", true, -0.5, nullptr},
        {u"-51 30 15", true, -(51 + 30.0 / 60 + 15.0 / 3600), nullptr},
        {u"51\u00B0 30.5'", true, 51.508333333333333, nullptr},
        {u"  51 30 15w", true, -(51 + 30.0 / 60 + 15.0 / 3600), nullptr},
        {u"12.25", true, 12.25, nullptr},
        {u"51.5 30", false, 0, u"Only the last field may have a fractional part."},
        {u"51.5 30 15", false, 0, u"Only the last field may have a fractional part."},
        {u"51 30' N", false, 0, u"Unknown characters at end of field."},
        {u"-51 N", false, 0, u"Do not use both the \"-\" sign and N, S, E, or W indicators."},
        {u"181", false, 0, u"Degrees field out of range."},
        {u"51 60", false, 0, u"Minutes field out of range."},
        {u"51 30 60", false, 0, u"Seconds field out of range."},
        {u"51 x 30", false, 0, u"Unknown characters in field."},
        {u"51 30 x 15", false, 0, u"Unknown characters in field."},
        {u"", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        // A new dialog for each case, so that no message of an earlier text is counted for this
        // one.
        RecordingDialog dialog;
        double value = 0;
        EXPECT_EQ(dialog.ParseAngle(c.text, value), c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_NEAR(value, c.degrees, 1e-12);
            EXPECT_TRUE(dialog.messages.empty());
        } else if (c.message) {
            // Only asks that the message is among those raised, unlike the altitude test below,
            // which allows exactly one.
            EXPECT_THAT(dialog.messages, ::testing::Contains(CString(c.message)));
        } else {
            EXPECT_TRUE(dialog.messages.empty());
        }
    }
}

TEST(ReferenceAltitude, RoundsAndRefuses) {
    struct Case {
        const char16_t* text;
        bool ok;
        double metres;
        const char16_t* message;
    };
    // The limit is judged in hundredths: 16000.004 comes back as 16000.00 and is taken, while
    // 16000.006 would become 16000.01 and is refused. A half goes away from zero, so -12.345 gives
    // -12.35. A trailing unit is accepted, a second number is not.
    const Case cases[] = {
        {u"123.456 m", true, 123.46, nullptr},
        {u"-12.345", true, -12.35, nullptr},
        {u"16000.004", true, 16000.0, nullptr},
        {u"16000.006", false, 0, u"Altitude field out of range."},
        {u"-1000.01", false, 0, u"Altitude field out of range."},
        {u"12 34", false, 0, u"Extraineous numbers in Altitude."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        RecordingDialog dialog;
        double value = 0;
        EXPECT_EQ(dialog.ParseAltitude(c.text, value), c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_NEAR(value, c.metres, 1e-9);
        } else {
            // Exactly one message, compared letter for letter, so the texts in the table must keep
            // the dialog's own spelling.
            EXPECT_THAT(dialog.messages, ::testing::ElementsAre(CString(c.message)));
        }
    }
}

TEST(ReferenceAngle, TextsInTheThreeFormats) {
    EXPECT_EQ(CReferencePositionDialog::FormatAngle(51.5, 0), CString(u"51.5000000\u00B0"));
    // The whole degrees of -0.5 are zero, so the minus has to be written separately from the
    // number: 0 degrees and 0.5 * 60 = 30 minutes come out as "-00" and "30.00000".
    EXPECT_EQ(CReferencePositionDialog::FormatAngle(-0.5, 1), CString(u"-00\u00B0  30.00000'"));
    EXPECT_EQ(CReferencePositionDialog::FormatAngle(-51.5, 1), CString(u"-51\u00B0  30.00000'"));
    // 0.508333 * 60 = 30.5 minutes, and the remaining 0.5 * 60 = 30 seconds.
    EXPECT_EQ(CReferencePositionDialog::FormatAngle(51.50833333333333, 2),
              CString(u"51\u00B0   30'  30.0000\""));
    // A format number other than 0 and 1 gets the degrees, minutes and seconds form; here 9 does,
    // with 0.25 degrees as 15 minutes and the degrees padded to two digits.
    EXPECT_EQ(CReferencePositionDialog::FormatAngle(7.25, 9), CString(u"07\u00B0   15'   0.0000\""));
}

class ReferenceProfileTest : public dialogtest::ProfileTest {};

TEST_F(ReferenceProfileTest, AltitudesFollowEachOtherThroughTheGeoid) {
    RecordingDialog dialog;
    dialog.m_locLatitude = 51.5;
    dialog.m_locLongitude = -0.25;
    dialog.m_currentGeoidSeparation = 47.126;
    // The latitude and longitude must be set before this call, because it works out the reference
    // separation from them and fills the text members that the edits below start from.
    dialog.PrepareOpening(0);
    const double separation = GeoidSeparation(51.5, -0.25);
    EXPECT_DOUBLE_EQ(dialog.m_referenceGeoidSeparation, separation);
    // The fix's separation as given, the reference location's as computed, each in hundredths.
    EXPECT_EQ(dialog.m_currentGeoidText, CString(u"47.13"));
    CString referenceText;
    referenceText.Format(u"%04.2f", separation);
    EXPECT_EQ(dialog.m_referenceGeoidText, referenceText);
    // Setting the text member and then calling OnDeferredEdit with the field's ID stands for
    // typing and leaving the field. The handler parses the text into the value and then derives
    // the other altitude: WGS84 = MSL + separation.
    dialog.m_mslAltitudeText = u"73.5";
    EXPECT_TRUE(dialog.OnDeferredEdit(CReferencePositionDialog::kMslAltitudeId, 0));
    EXPECT_DOUBLE_EQ(dialog.m_wgs84Altitude, 73.5 + separation);
    dialog.m_locLatitudeText = u"10 N";
    EXPECT_TRUE(dialog.OnDeferredEdit(CReferencePositionDialog::kLatitudeId, 0));
    // An accepted angle is written back in the display format, so the hemisphere letter typed is
    // gone from the text.
    EXPECT_EQ(dialog.m_locLatitudeText, CString(u"10.0000000\u00B0"));
    // A latitude change moves only the separation; the altitudes keep their values.
    EXPECT_DOUBLE_EQ(dialog.m_wgs84Altitude, 73.5 + separation);
    // Two numbers are refused with a message while the dialog is in normal use. Once
    // OnCancelClickStarted has been called, equally bad text passes with TRUE and in silence, so
    // that a wrong entry cannot hold the user back from Cancel.
    dialog.m_wgs84AltitudeText = u"abc 1 2";
    EXPECT_FALSE(dialog.OnDeferredEdit(CReferencePositionDialog::kWgs84AltitudeId, 0));
    dialog.OnCancelClickStarted();
    dialog.m_wgs84AltitudeText = u"12 34";
    EXPECT_TRUE(dialog.OnDeferredEdit(CReferencePositionDialog::kWgs84AltitudeId, 0));
    // The one message belongs to the first bad text; the edit after the cancel click added none.
    EXPECT_EQ(dialog.messages.size(), 1u);
}

// The focus passing through the other altitude field, left as it was shown, keeps the altitude typed as it
// was typed: the shown one is rounded, and taken back it moved the typed one by the separation's fraction.
TEST_F(ReferenceProfileTest, ATypedAltitudeStaysAsTypedWhenTheOtherFieldIsPassed) {
    RecordingDialog dialog;
    dialog.m_locLatitude = 51.5;
    dialog.m_locLongitude = -0.25;
    dialog.PrepareOpening(0);
    const double separation = dialog.m_referenceGeoidSeparation;
    // With a separation of whole hundredths the shown altitude would equal the exact one, and the
    // loop below would pass even if the rounded text were taken back.
    ASSERT_NE(std::round(separation * 100) / 100, separation) << "a separation with more than hundredths";
    struct Case {
        UINT typed;
        UINT passed;
        // Pointers to members let the same steps run in both directions, once with the MSL
        // altitude typed and once with the WGS84 one.
        double CReferencePositionDialog::*typedValue;
        CString CReferencePositionDialog::*typedText;
        double sign; // of the separation from the typed altitude to the other
    };
    const Case cases[] = {
        {CReferencePositionDialog::kMslAltitudeId, CReferencePositionDialog::kWgs84AltitudeId,
         &CReferencePositionDialog::m_mslAltitude, &CReferencePositionDialog::m_mslAltitudeText, 1},
        {CReferencePositionDialog::kWgs84AltitudeId, CReferencePositionDialog::kMslAltitudeId,
         &CReferencePositionDialog::m_wgs84Altitude, &CReferencePositionDialog::m_wgs84AltitudeText, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.*c.typedText = u"500.00";
        // Three visits: the typed field, the other field left untouched, and the typed field
        // again. For a separation of 47.126, an MSL altitude of 500 shows 547.13 as WGS84; reading
        // that back would make the MSL altitude 547.13 - 47.126 = 500.004.
        EXPECT_TRUE(dialog.OnDeferredEdit(c.typed, 0));
        EXPECT_TRUE(dialog.OnDeferredEdit(c.passed, 0));
        EXPECT_TRUE(dialog.OnDeferredEdit(c.typed, 0));
        // Compared exactly, since a value that is left alone goes through no arithmetic.
        EXPECT_EQ(dialog.*c.typedValue, 500.0);
        EXPECT_EQ(dialog.*c.typedText, CString(u"500.00"));
        const double other = c.typed == CReferencePositionDialog::kMslAltitudeId ? dialog.m_wgs84Altitude
                                                                                 : dialog.m_mslAltitude;
        // The derived altitude keeps its full precision although its field shows only hundredths.
        EXPECT_DOUBLE_EQ(other, 500.0 + c.sign * separation);
    }
    EXPECT_TRUE(dialog.messages.empty());
}

// A latitude beyond a pole is refused with the parser's range message (the parser allows a longitude's 180
// degrees, and such a latitude became the reference); the longitude keeps its range.
TEST_F(ReferenceProfileTest, LatitudeBeyondAPoleIsRefused) {
    struct Case {
        UINT field;
        const char16_t* text;
        bool taken;
    };
    // "90 0 1 S" is one second past the pole, 90.000278 degrees, so the whole angle has to be
    // checked and not just its degrees field. The pole itself is accepted.
    const Case cases[] = {
        {CReferencePositionDialog::kLatitudeId, u"100", false},
        {CReferencePositionDialog::kLatitudeId, u"90 0 1 S", false},
        {CReferencePositionDialog::kLatitudeId, u"-90", true},
        {CReferencePositionDialog::kLatitudeId, u"89 59 59 N", true},
        {CReferencePositionDialog::kLongitudeId, u"100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        RecordingDialog dialog;
        dialog.m_locLatitude = 51.5;
        dialog.m_locLongitude = -0.25;
        dialog.PrepareOpening(0);
        (c.field == CReferencePositionDialog::kLatitudeId ? dialog.m_locLatitudeText
                                                          : dialog.m_locLongitudeText) = c.text;
        EXPECT_EQ(dialog.OnDeferredEdit(c.field, 0), c.taken ? TRUE : FALSE);
        if (c.taken) {
            EXPECT_TRUE(dialog.messages.empty());
        } else {
            EXPECT_THAT(dialog.messages, ::testing::ElementsAre(CString(u"Degrees field out of range.")));
            // A refused edit leaves the earlier value in place. The refused cases are all
            // latitudes, so this is the one value to check.
            EXPECT_DOUBLE_EQ(dialog.m_locLatitude, 51.5);
        }
    }
}

// The opening hands back the altitudes as shown, in hundredths: OK with nothing edited stores those.
TEST_F(ReferenceProfileTest, OpeningRoundsTheAltitudesItHandsBack) {
    RecordingDialog dialog;
    dialog.m_wgs84Altitude = 120.456;
    dialog.m_mslAltitude = -73.125;
    dialog.PrepareOpening(0);
    // The two altitudes are rounded separately and not reconciled through the separation, which an
    // edit would do.
    EXPECT_DOUBLE_EQ(dialog.m_wgs84Altitude, 120.46);
    EXPECT_DOUBLE_EQ(dialog.m_mslAltitude, -73.13);
    EXPECT_EQ(dialog.m_wgs84AltitudeText, CString(u"120.46"));
    // -73.125 is an exact tie in binary. Formatting the raw value with ties to even would show
    // -73.12, so the text has to agree with the rounded value, which goes away from zero.
    EXPECT_EQ(dialog.m_mslAltitudeText, CString(u"-73.13"));
}

TEST_F(ReferenceProfileTest, DatabaseStoresChoosesAndRemoves) {
    RecordingDialog saved;
    saved.m_locLatitude = 51.5;
    saved.m_locLongitude = -0.25;
    saved.m_wgs84Altitude = 120;
    saved.m_mslAltitude = 73.5;
    // The order is latitude, longitude, WGS84 and MSL altitude, parted by single spaces. Sixteen
    // decimals let the numbers come back practically as they were saved; OnSelectLocation reads
    // this same layout.
    EXPECT_EQ(saved.LocationRecord(),
              CString(u"51.5000000000000000 -0.2500000000000000 120.0000000000000000 73.5000000000000000"));
    EXPECT_TRUE(saved.SaveLocation(u"Home"));
    EXPECT_FALSE(saved.SaveLocation(u""));
    EXPECT_THAT(CReferencePositionDialog::StoredLocationNames(), ::testing::ElementsAre(CString(u"Home")));

    RecordingDialog chooser;
    chooser.PrepareOpening(0);
    chooser.OnSelectLocation(u"Home", 0);
    EXPECT_DOUBLE_EQ(chooser.m_locLatitude, 51.5);
    EXPECT_DOUBLE_EQ(chooser.m_locLongitude, -0.25);
    // The stored MSL altitude holds; the WGS84 one follows from the separation at the location.
    EXPECT_DOUBLE_EQ(chooser.m_mslAltitude, 73.5);
    // The saved pair implied a separation of 120 - 73.5 = 46.5; that is dropped for the computed
    // one.
    EXPECT_DOUBLE_EQ(chooser.m_wgs84Altitude, 73.5 + GeoidSeparation(51.5, -0.25));

    EXPECT_TRUE(chooser.RemoveLocation(u"Home"));
    // Only the second removal finds nothing, and it accounts for the single message below.
    EXPECT_FALSE(chooser.RemoveLocation(u"Home"));
    EXPECT_THAT(chooser.messages, ::testing::ElementsAre(CString(u"No such item in the database.")));
    EXPECT_TRUE(CReferencePositionDialog::StoredLocationNames().empty());
}

// A stored location that is not four whole numbers (edited by hand) is said with its name and taken not at
// all: cut at the first character no number has, it set the latitude and left the rest as they were.
TEST_F(ReferenceProfileTest, ADamagedStoredLocationIsSaidAndNotTaken) {
    // Each record breaks one rule: a unit after a number, an exponent, a decimal comma, a number
    // too few, a number too many, and hexadecimal. The C library's strtod would accept both the
    // exponent and the hexadecimal form, so a check built on it alone is not enough.
    for (const char16_t* record : {u"51.5 -0.25 120m 73.5", u"1e12 408 120 73.5", u"51,5 -0.25 120 73.5",
                                   u"51.5 -0.25 120", u"51.5 -0.25 120 73.5 9", u"0x1p4 -0.25 120 73.5"}) {
        SCOPED_TRACE(Utf16ToUtf8(record));
        // Every pass expects its own report of the same setting, so what was reported before has
        // to be forgotten first.
        ResetSettingReports();
        ASSERT_TRUE(AppWriteProfileString(CReferencePositionDialog::kDatabaseSection, u"Home", record));
        RecordingDialog chooser;
        // Neither 10 nor 20 occurs as a position in the records, so a partly taken record would
        // show in the checks below.
        chooser.m_locLatitude = 10;
        chooser.m_locLongitude = 20;
        chooser.PrepareOpening(0);
        // Capturing starts after PrepareOpening, so the comparison covers the selection's output
        // alone, and an extra line would fail it.
        testing::internal::CaptureStderr();
        chooser.OnSelectLocation(u"Home", 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said,
                  "doliva: the setting RefLocationDB\\Home = " + Utf16ToUtf8(record) +
                      " is out of range (four plain decimal numbers: latitude, longitude, WGS84 and MSL "
                      "altitude); nothing (the location is not taken) is used instead\n");
        EXPECT_EQ(chooser.m_locLatitude, 10.0);
        EXPECT_EQ(chooser.m_locLongitude, 20.0);
        // The complaint goes to the error stream only; no message is raised through the dialog.
        EXPECT_TRUE(chooser.messages.empty());
    }
}

// For tests that need the real controls. They use CReferencePositionDialog itself, so its messages
// are looked for in m_boxes and not in a RecordingDialog.
class ReferenceLocationWindow : public dialogtest::WindowTest {
protected:
    // Sends the notification a button gives its parent when clicked. It does not change a check
    // box's state, so a test has to set that first. The control must exist, as its window is used
    // unchecked.
    static void Click(CWnd& dlg, UINT id) {
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->m_hWnd));
    }

    CWinApp m_app{u"Doliva"};
    dialogtest::RecordedMessageBoxes m_boxes;
};

// The start-up choice opens as the caller gave it and comes back as the box was left, with OK.
TEST_F(ReferenceLocationWindow, LoadOnStartupComesBackAsTheBoxWasLeft) {
    // Both starting values are tried, so a choice stuck at one of them fails.
    for (BOOL given : {FALSE, TRUE}) {
        SCOPED_TRACE(given);
        CReferencePositionDialog dlg;
        // Has to be set before Create, which carries it into the check box.
        dlg.m_loadOnStartup = given;
        ASSERT_TRUE(dlg.Create(CReferencePositionDialog::IDD));
        const UINT box = CReferencePositionDialog::kLoadOnStartupId;
        EXPECT_EQ(dlg.IsDlgButtonChecked(box) == BST_CHECKED, given != FALSE);
        dlg.CheckDlgButton(box, given ? BST_UNCHECKED : BST_CHECKED);
        Click(dlg, box);
        // The member follows the click at once; OK, sent next, must leave it as it is.
        EXPECT_EQ(dlg.m_loadOnStartup != FALSE, given == FALSE);
        Click(dlg, IDOK);
        EXPECT_EQ(dlg.m_loadOnStartup != FALSE, given == FALSE);
        EXPECT_TRUE(m_boxes.texts.empty());
        dlg.DestroyWindow();
    }
}

// A name is cut to 40 characters as it is typed, so every saved name can be listed again.
TEST_F(ReferenceLocationWindow, ATypedNameIsCutToFortyCharacters) {
    CReferencePositionDialog dlg;
    ASSERT_TRUE(dlg.Create(CReferencePositionDialog::IDD));
    const UINT combo = CReferencePositionDialog::kLocationComboId;
    // The injected text goes to the focused control, so the combo box needs the focus first.
    dlg.GetDlgItem(combo)->SetFocus();
    const std::u16string typed(50, u'x');
    DisplayInjectText(typed);
    // Lets the typed characters reach the combo box before the save click reads its text.
    Pump();
    Click(dlg, CReferencePositionDialog::kSaveId);
    const CString kept(typed.substr(0, 40).c_str());
    // One entry, made of the first 40 of the 50 characters typed.
    EXPECT_EQ(CReferencePositionDialog::StoredLocationNames(), std::vector<CString>{kept});
    dlg.DestroyWindow();
}

} // namespace
