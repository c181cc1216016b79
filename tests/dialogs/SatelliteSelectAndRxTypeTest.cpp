/*
 * Checks what the manual satellite selection sends to the receiver and stores in the profile, and
 * how the receiver type dialog converts between a choice index and a receiver identity. The
 * selection tests fill the channel arrays directly or through LoadSettings, call ConfirmSelection,
 * and compare the recorded commands with the stored numbers. A refused selection must leave both
 * empty, so the profile never claims something the receiver was not sent. The type tests go from
 * index to identity, from identity back to index, and then through the profile, which is read at
 * construction and written by ConfirmChoice. No window is created.
 */
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CManualSatelliteSelect.h"
#include "dialogs/COncoreIdDialog.h"

#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "appframe/SettingReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dialogtest::Bytes;
using dialogtest::SentCommand;

// The dialogs keep a pointer to m_sender, which as a fixture member outlives the local dialogs of
// each test.
class ManualSatelliteSelect : public dialogtest::ProfileTest {
protected:
    dialogtest::RecordingSender m_sender;
    dialogtest::RecordedMessageBoxes m_boxes;
};

TEST_F(ManualSatelliteSelect, EmptyChannelsSendOnlyTheSelectionModeAndStoreZeros) {
    CManualSatelliteSelect dlg(&m_sender, nullptr);
    dlg.LoadSettings();
    ASSERT_TRUE(dlg.ConfirmSelection());
    // The flag is true on the first command of a selection and false on those after it, as the
    // next test shows.
    const std::vector<SentCommand> expected = {{u"@@Ah" + Bytes({0}), true}};
    EXPECT_EQ(m_sender.sent, expected);
    // Sixteen numbers: a disable flag and a satellite ID for each of the eight channels.
    EXPECT_EQ(Stored(u"Manual Satellite Select", u"Data"), CString(u"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
}

TEST_F(ManualSatelliteSelect, AssignedAndDisabledChannelsFollowTheManualMode) {
    CGpsRxModeSelect rx;
    rx.m_satelliteSelection = 1; // highest in the sky
    CManualSatelliteSelect dlg(&m_sender, &rx);
    // Array indexes count from 0 but the commands count channels from 1, so index 2 goes out as
    // channel 3 and index 4 as channel 5.
    dlg.m_satelliteId[2] = 17;
    dlg.m_disable[4] = 1;
    dlg.m_satelliteId[4] = 9; // a disabled channel ignores its ID
    ASSERT_TRUE(dlg.ConfirmSelection());
    // Order counts: both @@Ah commands precede the @@Ai ones. Channels with neither an ID nor a
    // disable flag get no @@Ai, and the disabled one is sent with ID 0 in place of its 9.
    const std::vector<SentCommand> expected = {
        {u"@@Ah" + Bytes({2}), true},
        {u"@@Ah" + Bytes({1}), false},
        {u"@@Ai" + Bytes({3, 17}), false},
        {u"@@Ai" + Bytes({5, 0}), false},
    };
    EXPECT_EQ(m_sender.sent, expected);

    // Shown again next time.
    CManualSatelliteSelect again(&m_sender, nullptr);
    again.LoadSettings();
    EXPECT_EQ(again.m_satelliteId[2], 17);
    EXPECT_EQ(again.m_disable[4], 1);
    // The ID of a disabled channel is stored although it was sent as 0, so it is still there when
    // the channel is enabled again.
    EXPECT_EQ(again.m_satelliteId[4], 9);
}

// Stored data that is not 16 whole numbers in range (read whole: nothing after them) opens cleared, said once
// with the text.
TEST_F(ManualSatelliteSelect, MalformedStoredDataOpensClearedAndIsSaid) {
    // In turn: a flag of 2, an ID of 256, fifteen numbers, a letter in place of a number, a letter
    // after the last number, a fraction, and a seventeenth number.
    for (const char16_t* data : {u"2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", u"0 256 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                                 u"0 5 0 0 0 0 0 0 0 0 0 0 0 0 0", u"0 5 x 0 0 0 0 0 0 0 0 0 0 0 0 0",
                                 u"0 5 0 0 0 0 0 0 0 0 0 0 0 0 0 7x", u"0 5 0 0 0 0 0 0 0 0 0 0 0 0 0 7.5",
                                 u"0 5 0 0 0 0 0 0 0 0 0 0 0 0 0 7 9"}) {
        SCOPED_TRACE(Utf16ToUtf8(data));
        // The same setting is reported again in every pass, so the record of earlier reports is
        // cleared first.
        ResetSettingReports();
        AppWriteProfileString(u"Manual Satellite Select", u"Data", data);
        CManualSatelliteSelect dlg(&m_sender, nullptr);
        // A value already present proves that the failed load clears the channels and does not
        // merely leave them at their initial zeros.
        dlg.m_satelliteId[0] = 3;
        testing::internal::CaptureStderr();
        dlg.LoadSettings();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "doliva: the setting Manual Satellite Select\\Data = " + Utf16ToUtf8(data) +
                      " is out of range (a disable flag 0 or 1 and a satellite id 0 to 255 for each of 8 "
                      "channels); none (every channel cleared) is used instead\n");
        for (int c = 0; c < CManualSatelliteSelect::kChannels; ++c) {
            EXPECT_EQ(dlg.m_satelliteId[c], 0) << Utf16ToUtf8(data);
            EXPECT_EQ(dlg.m_disable[c], 0) << Utf16ToUtf8(data);
        }
    }
    // IDs up to 255 load (only typing is held to 37).
    AppWriteProfileString(u"Manual Satellite Select", u"Data", u"1 255 0 0 0 0 0 0 0 0 0 0 0 0 0 7");
    CManualSatelliteSelect dlg(&m_sender, nullptr);
    dlg.LoadSettings();
    EXPECT_EQ(dlg.m_satelliteId[0], 255);
    // The last of the sixteen numbers is the ID of the channel at index 7, which shows that the
    // pairs are read to the end.
    EXPECT_EQ(dlg.m_satelliteId[7], 7);
}

TEST_F(ManualSatelliteSelect, AnIdAbove37IsRefusedBeforeAnythingIsSentOrStored) {
    CManualSatelliteSelect dlg(&m_sender, nullptr);
    // One above the highest ID accepted on confirming, and on a late channel: the check has to
    // cover the channels before the first command goes out.
    dlg.m_satelliteId[6] = 38;
    EXPECT_FALSE(dlg.ConfirmSelection());
    EXPECT_TRUE(m_sender.sent.empty());
    EXPECT_EQ(Stored(u"Manual Satellite Select", u"Data"), CString(u"<none>"));
    EXPECT_EQ(m_boxes.texts.size(), 1u);
}

// With no port to send on the selection is refused whole: nothing is sent, nor stored as though the receiver
// had it.
TEST_F(ManualSatelliteSelect, WithoutAPortNothingIsSentOrStored) {
    m_sender.portOpen = FALSE;
    CManualSatelliteSelect dlg(&m_sender, nullptr);
    dlg.m_satelliteId[2] = 17;
    EXPECT_FALSE(dlg.ConfirmSelection());
    EXPECT_TRUE(m_sender.sent.empty());
    // The sender is told what was not sent, and that happens once for the whole selection, not
    // once per command.
    EXPECT_EQ(m_sender.refusals, std::vector<std::u16string>{u"satellite selection not sent"});
    EXPECT_EQ(Stored(u"Manual Satellite Select", u"Data"), CString(u"<none>"));
}

class OncoreId : public dialogtest::ProfileTest {};

TEST_F(OncoreId, EveryChoiceGivesItsIdentity) {
    // The indexes 0 to 10 each have an identity of their own; -1 and 11 lie just outside and both
    // give the fallback, model 9 with version 2.0 and 8 channels.
    struct Case {
        int index, model;
        float version;
        const char16_t* text;
        int channels;
        BOOL traim;
    } cases[] = {
        {0, 10, 6.0f, u"6.0", 6, FALSE},   {1, 10, 7.5f, u"7.5", 6, FALSE},  {2, 10, 8.7f, u"8.7", 8, TRUE},
        {3, 10, 10.0f, u"10.0", 8, FALSE}, {4, 8, 1.3f, u"1.3", 8, FALSE},   {5, 8, 1.8f, u"1.8", 8, FALSE},
        {6, 9, 2.3f, u"2.3", 8, TRUE},     {7, 1, 1.3f, u"1.3", 8, FALSE},   {8, 1, 1.8f, u"1.8", 8, FALSE},
        {9, 2, 2.3f, u"2.3", 8, FALSE},    {10, 3, 1.0f, u"1.0", 12, FALSE}, {-1, 9, 2.0f, u"2.0", 8, FALSE},
        {11, 9, 2.0f, u"2.0", 8, FALSE},
    };
    for (const Case& c : cases) {
        const ReceiverIdentity id = COncoreIdDialog::IdentityForChoice(c.index);
        EXPECT_EQ(id.model, c.model) << c.index;
        // Exact comparison works because the table holds float literals; 8.7 as a double would
        // differ from 8.7f.
        EXPECT_EQ(id.firmwareVersion, c.version) << c.index;
        EXPECT_EQ(id.versionText, CString(c.text)) << c.index;
        EXPECT_EQ(id.activeChannels, c.channels) << c.index;
        EXPECT_EQ(id.nativeChannels, c.channels) << c.index;
        EXPECT_EQ(id.hasTraim, c.traim) << c.index;
        EXPECT_FALSE(id.hasDgps) << c.index;
    }
}

// A receiver the program identified names its choice: its family's group, the newest firmware range its
// version reaches, the group's first for a version below them all; none for a model of no group.
TEST_F(OncoreId, AnIdentifiedReceiverNamesItsChoice) {
    // The ranges do not start at the versions IdentityForChoice reports: model 10 with 9.1 already
    // gets choice 3, whose identity says 10.0, and model 11 with 7.2 gets choice 1, which says
    // 7.5. Model 6 with 5.0 is below its group's ranges and falls to choice 0. Models 8 and 9
    // share a group, so 9 with 1.0 gives choice 4.
    struct Case {
        int model;
        float version;
        int choice;
    } cases[] = {
        {3, 1.3f, 10}, {5, 2.0f, 10},  {10, 8.7f, 2}, {10, 9.1f, 3},  {11, 7.2f, 1}, {6, 5.0f, 0},
        {8, 1.8f, 5},  {9, 2.4f, 6},   {9, 1.0f, 4},  {7, 1.6f, 8},   {2, 3.0f, 9},  {0, 1.0f, -1},
        {21, 1.0f, -1}, {kModelUblox, 1.0f, -1},
    };
    for (const Case& c : cases) {
        ReceiverIdentity identity;
        identity.model = c.model;
        identity.firmwareVersion = c.version;
        EXPECT_EQ(COncoreIdDialog::ChoiceForIdentity(identity), c.choice) << c.model << " " << c.version;
    }
}

TEST_F(OncoreId, TheStoredChoiceIsReadAtConstructionAndWrittenOnConfirm) {
    {
        COncoreIdDialog fresh;
        EXPECT_EQ(fresh.m_choiceIndex, -1);
        ReceiverIdentity id;
        // Succeeds even with no choice made and hands out the fallback identity.
        EXPECT_TRUE(fresh.GetIdentity(id));
        EXPECT_EQ(id.model, 9);
        ASSERT_TRUE(fresh.ConfirmChoice());
        EXPECT_EQ(StoredInt(u"Oncore Id Dialog", u"Rx Type Index"), -1);
    }
    // Must be written before the dialog is constructed, since the constructor is what reads it.
    AppWriteProfileInt(u"Oncore Id Dialog", u"Rx Type Index", 2);
    COncoreIdDialog dlg;
    ReceiverIdentity id;
    ASSERT_TRUE(dlg.GetIdentity(id));
    EXPECT_EQ(id.model, 10);
    EXPECT_EQ(id.versionText, CString(u"8.7"));
    EXPECT_TRUE(id.hasTraim);

    dlg.m_choiceIndex = 10;
    ASSERT_TRUE(dlg.ConfirmChoice());
    // Confirming also rebuilds m_identity from the index, so the change from choice 2 to 10 shows
    // as 12 channels.
    EXPECT_EQ(dlg.m_identity.activeChannels, 12);
    EXPECT_EQ(StoredInt(u"Oncore Id Dialog", u"Rx Type Index"), 10);

    // An index no button stands for is accepted as no choice and stored as none.
    dlg.m_choiceIndex = 11;
    ASSERT_TRUE(dlg.ConfirmChoice());
    EXPECT_EQ(dlg.m_identity.model, 9);
    EXPECT_EQ(StoredInt(u"Oncore Id Dialog", u"Rx Type Index"), -1);
}

} // namespace
