// The identity text "@@Cj": manufacturer, model rules, brand search, version text and number.
#include "tests/receiver/OncoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace oncore_test;

// A 291-unit identity text of blanks with the given fields.
CString Identity(const std::string& maker, const std::string& modelNumber, const std::string& version,
                 const std::string& revision, int makerAt = 26, int versionAt = 84) {
    OncoreBuilder b("Cj", 291);
    // The blanks fill everything after the id, 4 + 287 = 291 units, and must go in first, because
    // written later they would wipe out the fields.
    b.Text(4, std::string(287, ' '));
    b.Text(makerAt, maker).Text(versionAt, version).Text(112, revision).Text(161, modelNumber);
    return b;
}

// The first two or three characters pick the family, and for some families the sixth decides as
// well: P2xxxT is 3 but P2xxxx is 4, and R5xxxU is 9 while R5xxxG matches nothing. The result 0
// means no rule fits, which also covers an empty number and one too short to judge, such as a lone
// P.
TEST(OncoreIdentity, ModelNumberRules) {
    struct Case {
        const char* number;
        int model;
    } cases[] = {
        {"A12345", 11}, {"B1xxxx", 11}, {"B2xxxx", 11}, {"B3xxxx", 10}, {"B4xxxx", 10}, {"B8xxxx", 10},
        {"NSxxxx", 10}, {"PVTxxx", 6},  {"P2xxxT", 3},  {"P1xxxx", 3},  {"P2xxxx", 4},  {"P3xxxx", 5},
        {"R1xxxA", 8},  {"R1xxxN", 1},  {"R3xxxG", 2},  {"R4xxxG", 2},  {"R5xxxU", 9},  {"R6xxxG", 7},
        {"T8xxxx", 10}, {"ILxxxx", 5},  {"R5xxxG", 0},  {"R6xxxU", 0},  {"B5xxxx", 0},  {"", 0},
        {"P", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(OncoreModelFromNumber(c.number), c.model);
    }
}

// Fields are trimmed, then version and revision are joined by a dot, so two padded 8s give 8.8. A
// number no rule knows, like R5122X1115, falls back to model 5. Module names are searched for
// inside the number field; where two stand there, the row expects 22 and no plus, although the
// second name ends in one.
TEST(OncoreIdentity, MotorolaIdentityTextSetsModelAndVersion) {
    struct Case {
        std::string maker, number, version, revision;
        int model;
        bool plus;
        const char* versionText;
        float firmware;
    } cases[] = {
        {"MOTOROLA", "  B3121P1115 ", "   8   ", "   8   ", 10, false, "8.8", 8.8f},
        {"MOTOROLA", "R5122U1115", "10", "3", 9, false, "10.3", 10.3f},
        {"MOTOROLA", "R5122X1115", "10", "3", 5, false, "10.3", 10.3f},
        {"MOTOROLA", "ZZZ", "V1", "2", 5, false, "V1.2", 1.5f},
        {"MOTOROLA", "ZZZ  WQT-M8T+", "V", "REV 2.5", 24, true, "V.REV 2.5", 2.5f},
        {"MOTOROLA", "X WQT-6Tf", "1", "07", 21, false, "1.07", 1.07f},
        {"MOTOROLA", "X WQT-6Tr WQT-M8F+", "", "", 22, false, ".", 0.0f},
        {"CONEXANT", "", "2", "1", 17, false, "2.1", 2.1f},
        {"SIGNAV  ", "", "3", "0", 18, false, "3.0", 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        RecordingOncoreView view;
        view.rawWindowShown = TRUE;
        // Both presets differ from what most rows expect. The 1.5 must survive the V1.2 row, whose
        // text yields no number, and the TRUE must be cleared by each row without a plus model.
        view.firmwareVersion = 1.5f;
        view.plusModel = TRUE;
        OncoreDecoder decoder(view, view.decoded, view.pairing);
        const CString message = Identity(c.maker, c.number, c.version, c.revision);
        EXPECT_EQ(decoder.DecodeOncoreMessage(message), message + u"\n");
        // The identity replaces the window's content as a whole, through rxIdSet and not
        // rxIdAdded, and without the line end.
        EXPECT_EQ(view.rxIdSet, std::vector<std::u16string>{message.str()});
        EXPECT_EQ(view.model, c.model);
        EXPECT_EQ(view.plusModel, c.plus ? TRUE : FALSE);
        EXPECT_EQ(view.versionText, CString(c.versionText));
        EXPECT_FLOAT_EQ(view.firmwareVersion, c.firmware);
    }
}

// The maker is found at offsets other than 26 too, here 21 and 15. The same view is used
// throughout, so each step starts from the model and version left by the one before.
TEST(OncoreIdentity, OtherMakersAndUnknownOnes) {
    RecordingOncoreView view;
    view.model = 8;
    view.firmwareVersion = 1.5f;
    OncoreDecoder decoder(view, view.decoded, view.pairing);

    Decode(decoder, Identity("HALVORN", "P3xxxx", "4", "2", 21));
    EXPECT_EQ(view.model, 5);
    Decode(decoder, Identity("SiRF", "P1", "2", "3", 15));
    // P1 alone would give model 3, so the number rules are not applied for this maker, while its
    // version is still taken.
    EXPECT_EQ(view.model, 5);
    EXPECT_EQ(view.versionText, u"2.3");
    Decode(decoder, Identity("i-LOTUS", "", "ILT1.2", "7", 26, 83));
    EXPECT_EQ(view.model, 20);
    EXPECT_EQ(view.versionText, u"ILT1.2.7");
    EXPECT_FLOAT_EQ(view.firmwareVersion, 1.2f); // characters 3 to 5

    // New presets, so that an unknown maker can be seen to change neither model nor version,
    // though its number P1 and version 9.9 could be read. The text itself is still returned.
    view.model = 8;
    view.versionText = u"kept";
    view.rawWindowShown = TRUE;
    const CString unknown = Identity("ACME GPS", "P1", "9", "9");
    EXPECT_EQ(decoder.DecodeOncoreMessage(unknown), unknown + u"\n");
    EXPECT_EQ(view.model, 8);
    EXPECT_EQ(view.versionText, u"kept");
}

TEST(OncoreIdentity, AShortIdentityReadsOnlyWhatItHas) {
    RecordingOncoreView view;
    view.model = 8;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    // Long enough to be taken, too short for the model number: the maker is read, the rest is clamped.
    OncoreBuilder b("Cj", 130);
    // Version and revision at 84 and 112 lie within the 130 units, but the model number at 161
    // lies past the end. It counts as unknown, which gives the fallback model 5.
    b.Text(4, std::string(126, ' ')).Text(26, "MOTOROLA").Text(84, "5").Text(112, "1");
    Decode(decoder, b);
    EXPECT_EQ(view.model, 5);
    EXPECT_EQ(view.versionText, u"5.1");
    view.rawWindowShown = TRUE;
    EXPECT_EQ(Decode(decoder, OncoreBuilder("Cj", 122).Text(26, "MOTOROLA")), "@@Cj ...\n");
    // Still the one entry from the 130-unit message: at 122 units the identity is refused before
    // it reaches the window.
    EXPECT_EQ(view.rxIdSet.size(), 1u);
}

} // namespace
