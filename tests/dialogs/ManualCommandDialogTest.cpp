/*
 * Checks how the manual command dialog picks a command table for the receiver, builds a message
 * from a row or typed text, and sends it. ChooseTable works from the global model and link mode,
 * and SelectCommand then fills prefix, parameters, description and checksum. After a field is
 * edited by hand, UpdatePreview recomputes the checksum or reports failure, and SendCommand passes
 * the message to the sender or refuses it. Recorders stand in for the sender and the message
 * boxes, so the tests can compare exact bytes and texts.
 */
#include "dialogs/CManualCommandDialog.h"

#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using dialogtest::Bytes;
using dialogtest::SentCommand;

class ManualCommand : public dialogtest::ProfileTest {
protected:
    // The dialog as its opening leaves it for this receiver.
    CManualCommandDialog& Open(int model, int mode) {
        // Both globals have to be set before ChooseTable. Each call returns the same m_dialog, so
        // earlier references stay valid, and the recorders keep what previous receivers sent.
        g_receiverIdentity.model = model;
        g_interfaceMode = mode;
        m_dialog.ChooseTable();
        return m_dialog;
    }

    dialogtest::RecordingSender m_sender;
    dialogtest::RecordedMessageBoxes m_boxes;
    // Declared after m_sender because it holds a pointer to it: members are destroyed in reverse
    // order, so the dialog goes first.
    CManualCommandDialog m_dialog{&m_sender};
};

TEST(ManualCommandTables, EveryTableHasUniqueNamesAndTheBinaryTemplatesEqualTheirNames) {
    // A set drops duplicates, so its size equals the row count only if all names differ. The count
    // is passed by hand and must not exceed the table's length, as the loop indexes up to it.
    auto unique = [](const ManualCommandEntry* table, int rows) {
        std::set<std::u16string> names;
        for (int i = 0; i < rows; ++i) {
            names.insert(table[i].name);
        }
        return static_cast<int>(names.size()) == rows;
    };
    EXPECT_TRUE(unique(g_motorolaBinaryCommandTable, 102));
    EXPECT_TRUE(unique(g_motorolaNmeaCommandTable, 8));
    EXPECT_TRUE(unique(g_ubxCommandTable, 9));
    EXPECT_TRUE(unique(g_ubxNmeaRateCommandTable, 13));
    EXPECT_TRUE(unique(g_otherReceiverCommandTable, 5));
    for (const ManualCommandEntry& row : g_motorolaBinaryCommandTable) {
        const std::u16string name = row.name, description = row.description;
        SCOPED_TRACE(Utf16ToUtf8(name));
        EXPECT_EQ(name, std::u16string(row.sendTemplate));
        EXPECT_EQ(name.substr(0, 2), u"@@");
        // A title and the families that know the message; the receiver-specific rows name theirs instead.
        const bool ownRow = name == u"@@Hr" || name[2] == u'S' || name[2] == u'W';
        // The search comes first for a reason: it fails on an empty description, so back() is not
        // called on an empty string.
        EXPECT_EQ(description.find(u" [") != std::u16string::npos && description.back() == u']', !ownRow);
        EXPECT_FALSE(description.empty());
        // One parameter byte: the value that polls or asks once is there to send.
        if (row.length == 8) {
            EXPECT_EQ(std::u16string(row.defaultParameters).size(), 2u);
        }
    }
}

TEST(ManualCommandTables, TheReceiverChoosesTableRowsAndLimits) {
    struct Case {
        // Model and mode decide together. With kModeMotorolaBinary, model 21 gets 95 of the 102
        // binary rows, model 23 gets all of them, model 0 gets the table for other receivers, and
        // model 19 gets none. Having no table means a null pointer, no rows and limits of 0.
        int model, mode;
        const ManualCommandEntry* table;
        size_t rows;
        int listLimit, prefixLimit;
    } cases[] = {
        {21, kModeMotorolaBinary, g_motorolaBinaryCommandTable, 95, 4, 4},
        {10, kModeMotorolaRxOnly, g_motorolaBinaryCommandTable, 95, 4, 4},
        {23, kModeMotorolaBinary, g_motorolaBinaryCommandTable, 102, 4, 4},
        {24, kModeMotorolaRxOnly, g_motorolaBinaryCommandTable, 102, 4, 4},
        {1, kModeMotorolaNmea, g_motorolaNmeaCommandTable, 8, 6, 11},
        {23, kModeMotorolaNmea, g_motorolaNmeaCommandTable, 8, 6, 11},
        {19, kModeUbloxUbx, g_ubxCommandTable, 9, 3, 2},
        {19, kModeUbloxNmea, g_ubxNmeaRateCommandTable, 13, 3, 2},
        {0, kModeMotorolaBinary, g_otherReceiverCommandTable, 5, 3, 4},
        {12, kModeGenericNmea, g_otherReceiverCommandTable, 5, 3, 4},
        {16, kModeUbloxUbx, g_otherReceiverCommandTable, 5, 3, 4},
        {10, kModeGenericNmea, nullptr, 0, 0, 0},
        {24, kModeUbloxUbx, nullptr, 0, 0, 0},
        {19, kModeMotorolaBinary, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ManualCommandChoice choice = ChooseManualCommandTable(c.model, c.mode);
        EXPECT_EQ(choice.table, c.table) << c.model << "/" << c.mode;
        EXPECT_EQ(choice.offeredRows.size(), c.rows) << c.model << "/" << c.mode;
        EXPECT_EQ(choice.listLimit, c.listLimit) << c.model << "/" << c.mode;
        EXPECT_EQ(choice.prefixLimit, c.prefixLimit) << c.model << "/" << c.mode;
    }
    // The M8 rows are the ones left out, and the order is the table's.
    const ManualCommandChoice six = ChooseManualCommandTable(21, kModeMotorolaBinary);
    for (int row : six.offeredRows) {
        EXPECT_NE(std::u16string(g_motorolaBinaryCommandTable[row].name).substr(0, 3), u"@@S");
    }
    EXPECT_TRUE(std::is_sorted(six.offeredRows.begin(), six.offeredRows.end()));
}

TEST_F(ManualCommand, SelectingARowFillsPrefixParametersDescriptionAndChecksum) {
    struct Case {
        int model, mode;
        const char16_t* name;
        const char16_t* prefix;
        const char16_t* parameters;
        const char16_t* checksum;
    } cases[] = {
        // 'A' ^ 'a' ^ FF ^ FF ^ FF
        {10, kModeMotorolaBinary, u"@@Aa", u"@@Aa", u"FFFFFF", u"DF"},
        // Fletcher over 06 00 00 00
        {19, kModeUbloxUbx, u"CFG-PRTa", u"B56206000000", u"", u"0618"},
        {19, kModeUbloxNmea, u"$GPGGA", u"B56206010300F000", u"01", u"FB10"},
        {0, kModeGenericNmea, u"$GPALM", u"$GPALM,", u"),,,,,,,,,,,,,,", u"*52"},
        {1, kModeMotorolaNmea, u"FOR", u"$PMOTG,FOR,", u"0", u"*2A"},
    };
    for (const Case& c : cases) {
        CManualCommandDialog& dlg = Open(c.model, c.mode);
        dlg.SelectCommand(c.name);
        EXPECT_EQ(dlg.m_prefix, CString(c.prefix)) << Utf16ToUtf8(c.name);
        EXPECT_EQ(dlg.m_parameters, CString(c.parameters)) << Utf16ToUtf8(c.name);
        // The format follows the protocol. Binary is one XOR byte: 41 ^ 61 = 20, and three times
        // FF gives DF. UBX is two running sums that skip the sync bytes B5 62: over 06 00 00 00
        // the first stays 06 and the second goes 06, 0C, 12, 18. NMEA is '*' and the XOR of the
        // text after '$', so "PMOTG,FOR,0" gives *2A.
        EXPECT_EQ(dlg.m_checksum, CString(c.checksum)) << Utf16ToUtf8(c.name);
        EXPECT_FALSE(dlg.m_description.IsEmpty());
    }
    EXPECT_TRUE(m_boxes.texts.empty());
}

TEST_F(ManualCommand, SelectionIsCaseSensitiveAndUnknownTextBecomesThePrefix) {
    CManualCommandDialog& dlg = Open(10, kModeMotorolaBinary);
    dlg.SelectCommand(u"@@AD");
    EXPECT_EQ(dlg.m_description, CString(u"Correction Timer Thresholds [UT]"));
    dlg.SelectCommand(u"@@Ad");
    EXPECT_EQ(dlg.m_description, CString(u"Current Latitude [VP, UT, GT, M12]"));

    dlg.SelectCommand(u"@@Gk");
    // Another command is selected just before, so anything that the unknown name fails to clear
    // would show up in the checks below.
    dlg.SelectCommand(u"@@Zz");
    EXPECT_EQ(dlg.m_prefix, CString(u"@@Zz"));
    EXPECT_TRUE(dlg.m_parameters.IsEmpty());
    EXPECT_TRUE(dlg.m_description.IsEmpty());
    EXPECT_EQ(dlg.m_checksum, CString(u"20")); // 'Z' ^ 'z'

    // An "@@S" name is not offered to a six-channel receiver, so it reads as typed text.
    dlg.SelectCommand(u"@@Sm");
    EXPECT_TRUE(dlg.m_parameters.IsEmpty());
}

TEST_F(ManualCommand, HexParametersIgnoreBlanksPadOddCountsAndRefuseOtherCharacters) {
    struct Case {
        // Blanks are dropped before the digits are paired: "1 2 3" becomes 123, is padded to 0123
        // and yields 01 23, not 01 02 03.
        const char16_t* text;
        BOOL ok;
        std::u16string bytes;
    } cases[] = {
        {u"1 2 3", TRUE, Bytes({0x01, 0x23})},
        {u"ff\t0a\r\n", TRUE, Bytes({0xFF, 0x0A})},
        {u"", TRUE, u""},
        {u"1G", FALSE, u""},
        {u"0x12", FALSE, u""},
    };
    for (const Case& c : cases) {
        CString bytes;
        EXPECT_EQ(CManualCommandDialog::TryParseHex(c.text, bytes), c.ok) << Utf16ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(bytes.str(), c.bytes) << Utf16ToUtf8(c.text);
        }
    }
}

TEST_F(ManualCommand, BadHexEmptiesTheChecksumAndSendIsRefused) {
    CManualCommandDialog& dlg = Open(10, kModeMotorolaBinary);
    dlg.SelectCommand(u"@@Cg");
    dlg.m_parameters = u"1G";
    EXPECT_FALSE(dlg.UpdatePreview());
    EXPECT_TRUE(dlg.m_checksum.IsEmpty());
    dlg.SendCommand();
    EXPECT_TRUE(m_sender.sent.empty());
    // One box comes from UpdatePreview and one from SendCommand, in that order.
    ASSERT_EQ(m_boxes.texts.size(), 2u);
    EXPECT_EQ(m_boxes.texts[0], u"Illegal HEX character in parameter field.");
    EXPECT_EQ(m_boxes.texts[1], u"Improperly formed message, cannot send.");
    EXPECT_TRUE(m_boxes.types[1] & MB_ICONEXCLAMATION);
}

TEST_F(ManualCommand, SendHandsTheMessageWithoutFramingToTheView) {
    CManualCommandDialog& dlg = Open(10, kModeMotorolaBinary);
    dlg.SelectCommand(u"@@Aa");
    dlg.m_parameters = u"01 02 0";
    ASSERT_TRUE(dlg.UpdatePreview());
    dlg.SendCommand();

    Open(19, kModeUbloxUbx).SelectCommand(u"CFG-MSG");
    dlg.SendCommand();

    Open(0, kModeGenericNmea).SelectCommand(u"$PQVR");
    dlg.SendCommand();

    // The checksums are absent from what the sender receives, and so are line ends. The UBX
    // message keeps its sync bytes and header, whose length 03 00 matches the three bytes after
    // it. In the first message, "01 02 0" becomes 01020, then 001020.
    const std::vector<SentCommand> expected = {
        // The odd count is padded in front of the whole text, not of its last group.
        {u"@@Aa" + Bytes({0x00, 0x10, 0x20}), false},
        {Bytes({0xB5, 0x62, 0x06, 0x01, 0x03, 0x00, 0x01, 0x21, 0x01}), false},
        {u"$PQVR,SETUP", false},
    };
    EXPECT_EQ(m_sender.sent, expected);
    EXPECT_TRUE(m_boxes.texts.empty());
}

// A well-formed command with no port to send on is refused by the view, not handed over as sent.
TEST_F(ManualCommand, WithoutAPortSendIsRefused) {
    CManualCommandDialog& dlg = Open(10, kModeMotorolaBinary);
    dlg.SelectCommand(u"@@Aa");
    dlg.m_parameters = u"01 02 03";
    ASSERT_TRUE(dlg.UpdatePreview());
    // The port is closed only after the preview has succeeded, so a badly formed message cannot be
    // the cause of the refusal.
    m_sender.portOpen = FALSE;
    dlg.SendCommand();
    EXPECT_TRUE(m_sender.sent.empty());
    EXPECT_EQ(m_sender.refusals, std::vector<std::u16string>{u"manual command not sent"});
}

TEST_F(ManualCommand, TkCarriesItsDataAsTextWithTheSumBytes) {
    CManualCommandDialog& dlg = Open(3, kModeMotorolaBinary);
    dlg.SelectCommand(u"@@Tk");
    dlg.m_parameters = u"AB"; // 0x41 + 0x42 = 0x83
    ASSERT_TRUE(dlg.UpdatePreview());
    // For this command AB is two characters and not the hex byte 0xAB. The bytes FF 01 83 follow
    // the text in the message, and they also lead the displayed checksum.
    const std::u16string message = u"@@TkAB" + Bytes({0xFF, 0x01, 0x83});
    BYTE x = 0;
    // Including "@@" does no harm, since two equal characters cancel under XOR. The rest runs 54 ^
    // 6B ^ 41 ^ 42 ^ FF ^ 01 ^ 83 = 41, so the field shows FF018341.
    for (char16_t c : message) {
        x ^= static_cast<BYTE>(c);
    }
    CString expected;
    expected.Format(u"FF0183%02X", x);
    EXPECT_EQ(dlg.m_checksum, expected);
    dlg.SendCommand();
    ASSERT_EQ(m_sender.sent.size(), 1u);
    EXPECT_EQ(m_sender.sent[0].bytes, message);
}

TEST_F(ManualCommand, NmeaChecksumReplacesAnOldOneAndShortOrForeignTextIsRefused) {
    CManualCommandDialog& dlg = Open(0, kModeGenericNmea);
    dlg.m_prefix = u"$PGRMO,";
    dlg.m_parameters = u"GPGGA,1*00";
    ASSERT_TRUE(dlg.UpdatePreview());
    BYTE x = 0;
    // The old "*00" is cut off and '$' is not counted; these thirteen characters give *20.
    for (char16_t c : std::u16string(u"PGRMO,GPGGA,1")) {
        x ^= static_cast<BYTE>(c);
    }
    CString expected;
    expected.Format(u"*%2.2X", x);
    EXPECT_EQ(dlg.m_checksum, expected);

    // The first text is one character too short and the other two do not start with '$'.
    // UpdatePreview fails silently here, unlike with bad hex, so the three boxes counted below
    // come from SendCommand.
    for (const char16_t* text : {u"$GPA", u">ABCD", u"GPGGA,1"}) {
        dlg.m_prefix = text;
        dlg.m_parameters.Empty();
        EXPECT_FALSE(dlg.UpdatePreview()) << Utf16ToUtf8(text);
        dlg.SendCommand();
    }
    EXPECT_TRUE(m_sender.sent.empty());
    EXPECT_EQ(m_boxes.texts.size(), 3u);

    // Five characters get a checksum but are still too short to send.
    dlg.m_prefix = u"$GPAL";
    EXPECT_TRUE(dlg.UpdatePreview());
    dlg.SendCommand();
    EXPECT_TRUE(m_sender.sent.empty());
    ASSERT_EQ(m_boxes.texts.size(), 4u);
    EXPECT_EQ(m_boxes.texts[3], u"Improperly formed message, cannot send.");
}

TEST_F(ManualCommand, UbxPreviewNeedsTheSyncBytesAndAWholeHeader) {
    CManualCommandDialog& dlg = Open(19, kModeUbloxUbx);
    // A header is six bytes, or twelve hex digits. The first prefix is one digit short, the second
    // has B4 in place of B5, and the third is not hex.
    for (const char16_t* prefix : {u"B5620A04000", u"B4620A040000", u"@@Aa"}) {
        dlg.m_prefix = prefix;
        dlg.m_parameters.Empty();
        EXPECT_FALSE(dlg.UpdatePreview()) << Utf16ToUtf8(prefix);
        EXPECT_TRUE(dlg.m_checksum.IsEmpty());
    }
}

} // namespace
