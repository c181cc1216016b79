// The protocol rows: what each interface mode frames, decodes, polls and needs after a changed setting, and
// the mode setting that picks its row once.
#include "receiver/ReceiverProtocol.h"
#include "receiver/ReceiverState.h"

#include <gtest/gtest.h>

namespace {

// Short names keep each row of the table below to a line or two. They stand for what happens after
// a setting has changed: send the set-up, initialise again, or do nothing.
constexpr SetupFollowUp send = SetupFollowUp::kSendSetup, init = SetupFollowUp::kInitialise,
                        none = SetupFollowUp::kNothing;

TEST(ReceiverProtocol, EachModeFramesDecodesAndFollowsUpAsItsReceiverNeeds) {
    // Modes 4, 5, 7 and 8 are what older profiles store: their rows keep what those settings did.
    const struct {
        int mode;
        FramerKind framer;
        bool decodes;
        ReceivedDataUpload upload;
        // The three columns are the steps taken after a change to the reference position, to the
        // timing and to the receiver parameters, in that order.
        SetupFollowUp reference, timing, parameters;
        PvtColumns pvt;
    } rows[] = {
        {kModeMotorolaLoran, FramerKind::Nmea, true, ReceivedDataUpload::None, init, init, init,
         PvtColumns::None},
        {kModeMotorolaNmea, FramerKind::Nmea, true, ReceivedDataUpload::None, init, init, init,
         PvtColumns::Nmea},
        {kModeMotorolaBinary, FramerKind::Motorola, true, ReceivedDataUpload::OncoreFirmware, send, send,
         send, PvtColumns::Oncore},
        {kModeMotorolaRxOnly, FramerKind::Motorola, true, ReceivedDataUpload::OncoreFirmware, none, none,
         init, PvtColumns::Oncore},
        {4, FramerKind::Nmea, true, ReceivedDataUpload::None, send, send, send, PvtColumns::Nmea},
        {5, FramerKind::Nmea, false, ReceivedDataUpload::None, init, init, init, PvtColumns::Nmea},
        {kModeGenericNmea, FramerKind::Nmea, true, ReceivedDataUpload::None, init, none, init,
         PvtColumns::Nmea},
        {7, FramerKind::Nmea, false, ReceivedDataUpload::None, init, send, send, PvtColumns::None},
        {8, FramerKind::Nmea, false, ReceivedDataUpload::None, none, none, init, PvtColumns::None},
        {kModeUbloxUbx, FramerKind::Ubx, true, ReceivedDataUpload::UbxEngine, init, send, send,
         PvtColumns::None},
        {kModeUbloxNmea, FramerKind::Ubx, true, ReceivedDataUpload::UbxEngine, init, send, send,
         PvtColumns::None},
        {kModeSearch, FramerKind::Nmea, false, ReceivedDataUpload::None, init, none, init, PvtColumns::None},
        {12, FramerKind::Nmea, false, ReceivedDataUpload::None, init, init, init, PvtColumns::None},
        {-1, FramerKind::Nmea, false, ReceivedDataUpload::None, init, init, init, PvtColumns::None},
    };
    for (const auto& r : rows) {
        // The lookup gives a row for any number. 12 and -1 match no mode and must both get the
        // default row, which frames NMEA, decodes nothing and initialises again after a change.
        const ReceiverProtocol& p = ProtocolOf(r.mode);
        EXPECT_EQ(p.framer, r.framer) << r.mode;
        // Only the presence of a decoder is compared, not which one it is. A mode can frame its
        // input and still have none, as the search does.
        EXPECT_EQ(p.decode != nullptr, r.decodes) << r.mode;
        EXPECT_EQ(p.upload, r.upload) << r.mode;
        EXPECT_EQ(p.referenceFollowUp, r.reference) << r.mode;
        EXPECT_EQ(p.timingFollowUp, r.timing) << r.mode;
        EXPECT_EQ(p.parametersFollowUp, r.parameters) << r.mode;
        EXPECT_EQ(p.pvtColumns, r.pvt) << r.mode;
        // The fields from here on are set for one or two modes only, so the expected value is
        // worked out from the mode number instead of taking a column in the table.
        EXPECT_EQ(p.ticksMarkSeconds, r.mode != kModeMotorolaLoran) << r.mode;
        EXPECT_EQ(p.oncoreCommands, r.mode == kModeMotorolaBinary) << r.mode;
        // Receive-only shares its framer with the binary mode but gets no set-up commands, since
        // it must not send. The two UBX-framed modes share one set.
        EXPECT_EQ(p.setup, r.mode == kModeMotorolaBinary                         ? SetupCommands::Oncore
                           : r.mode == kModeUbloxUbx || r.mode == kModeUbloxNmea ? SetupCommands::Ublox
                                                                                 : SetupCommands::None)
            << r.mode;
        EXPECT_EQ(p.ubloxFixLevels, r.mode == kModeUbloxNmea) << r.mode;
    }
}

// How each mode's receiver is found and set up, and what its satellites, menus and dialogs show. Modes 4, 5
// and 8 fall back on the defaults where the set-up is concerned: no other mode reaches it.
TEST(ReceiverProtocol, EachModeIsSetUpAndShownAsItsReceiverNeeds) {
    using F = ProtocolFamily;
    using S = ReceiverSetUp;
    using M = ManualCommandSet;
    // The version poll is built with an explicit length of 6, as its last two units are zeros that
    // would otherwise be cut off. The local `none` is an empty string and hides the constant of
    // that name above.
    const CString zda(u"$PMOTG,ZDA,0001"), cj(u"@@Cj"), monVer(std::u16string(u"\xB5\x62\x0A\x04\0\0", 6)),
        unasked(u"(unasked)"), none;
    const struct {
        int mode;
        F family;
        S setUp;
        CString probe; // the command, `unasked` for a receiver taken as there, `none` for one not there
        bool rateChange, ubxMessages, captions;
        bool timingMenu, parametersMenu, manualMenu, genericNmea, parametersConfirm;
        M manual;
    } rows[] = {
        {kModeMotorolaLoran, F::Nmea, S::Oncore, none, false, false, true, true, true, true, false, true,
         M::None},
        {kModeMotorolaNmea, F::Nmea, S::Oncore, zda, false, false, true, true, true, true, false, true,
         M::OncoreNmea},
        {kModeMotorolaBinary, F::Oncore, S::Oncore, cj, true, false, true, true, true, true, false, true,
         M::OncoreBinary},
        {kModeMotorolaRxOnly, F::Oncore, S::ReceiveOnly, unasked, false, false, true, true, false, true,
         false, true, M::OncoreBinary},
        {4, F::Nmea, S::None, none, false, false, true, true, true, true, true, true, M::None},
        {5, F::Nmea, S::None, none, false, false, false, true, true, true, true, true, M::None},
        {kModeGenericNmea, F::Nmea, S::GenericNmea, unasked, false, false, true, false, false, true, true,
         false, M::None},
        {7, F::Nmea, S::None, none, false, false, false, true, true, true, false, true, M::None},
        {8, F::Nmea, S::None, none, false, false, false, true, false, true, false, true, M::None},
        {kModeUbloxUbx, F::Ublox, S::Ublox, monVer, true, true, true, true, true, true, false, true, M::Ubx},
        {kModeUbloxNmea, F::Ublox, S::Ublox, monVer, true, false, true, true, true, true, false, true,
         M::UbxNmeaRates},
        {kModeSearch, F::Nmea, S::None, unasked, false, false, true, false, false, false, false, true,
         M::None},
        {-1, F::Nmea, S::None, none, false, false, true, true, true, true, false, true, M::None},
    };
    for (const auto& r : rows) {
        const ReceiverProtocol& p = ProtocolOf(r.mode);
        EXPECT_EQ(p.family, r.family) << r.mode;
        EXPECT_EQ(p.setUp, r.setUp) << r.mode;
        // A probe function comes first, then the flag for a receiver taken as present, then the
        // empty string. Generic NMEA has no probe but the flag, so it gives the unasked text; the
        // LORAN row has neither and gives the empty one.
        EXPECT_EQ(p.probe ? p.probe() : p.presentUnasked ? unasked : none, r.probe) << r.mode;
        EXPECT_EQ(p.takesRateChange, r.rateChange) << r.mode;
        EXPECT_EQ(p.ubxMessages, r.ubxMessages) << r.mode;
        // The flag follows the UBX messages and not the family: the NMEA mode of the same family
        // uses the ordinary flag.
        EXPECT_EQ(p.SatelliteUsedFlag(), r.ubxMessages ? kSatFlagUbxUsed : kSatFlagUsed) << r.mode;
        EXPECT_EQ(p.satelliteCaptions, r.captions) << r.mode;
        EXPECT_EQ(p.timingMenu, r.timingMenu) << r.mode;
        EXPECT_EQ(p.receiverParametersMenu, r.parametersMenu) << r.mode;
        EXPECT_EQ(p.manualCommandsMenu, r.manualMenu) << r.mode;
        EXPECT_EQ(p.genericNmea, r.genericNmea) << r.mode;
        EXPECT_EQ(p.receiverParametersConfirm, r.parametersConfirm) << r.mode;
        EXPECT_EQ(p.manualCommands, r.manual) << r.mode;
    }
}

// The polls a tick sends by its second: the Oncore receiver's leap-second state and UTC parameters, the UBX
// receiver's UTC aiding; no other protocol polls.
TEST(ReceiverProtocol, PollsBySecondOfTheMinute) {
    const ReceiverProtocol& oncore = ProtocolOf(kModeMotorolaBinary);
    // For second 20 only the presence of a poll is checked; for second 21 the exact command with
    // its data byte is compared.
    EXPECT_FALSE(oncore.SecondPoll(20, 4).IsEmpty());
    EXPECT_EQ(oncore.SecondPoll(21, 4), CString(u"@@Bo") + TCHAR(0x01));
    EXPECT_EQ(ProtocolOf(kModeUbloxUbx).SecondPoll(11, 0),
              CString(std::u16string(u"\xB5\x62\x0B\x02\0\0", 6)));
    // Each second of the minute is tried with five modes, 300 checks in all, so a poll sent at a
    // wrong second fails as surely as a missing one. The NMEA mode of the UBX family must stay
    // silent even at second 11.
    for (int second = 0; second < 60; ++second) {
        for (int mode :
             {kModeMotorolaBinary, kModeUbloxUbx, kModeMotorolaRxOnly, kModeGenericNmea, kModeUbloxNmea}) {
            const bool polls = (mode == kModeMotorolaBinary && (second == 20 || second == 21)) ||
                               (mode == kModeUbloxUbx && second == 11);
            EXPECT_EQ(!ProtocolOf(mode).SecondPoll(second, 4).IsEmpty(), polls) << mode << "/" << second;
        }
    }
}

// Setting the mode picks its row; a number no row describes is kept as it was set.
TEST(ReceiverProtocol, TheModeSettingPicksItsRowWhenSet) {
    InterfaceModeSetting setting(kModeSearch);
    // Addresses are compared, not contents: the setting must refer to the table's own row, and the
    // lookup must return the same object each time.
    EXPECT_EQ(&setting.Protocol(), &ProtocolOf(kModeSearch));
    // Assignment has to change the number and the row together; otherwise the mode would be
    // handled with the framer and decoder of the previous one.
    setting = kModeUbloxNmea;
    EXPECT_EQ(setting.load(), kModeUbloxNmea);
    EXPECT_EQ(&setting.Protocol(), &ProtocolOf(kModeUbloxNmea));
    setting = 42;
    // The number 42 survives unchanged, while the row behind it is one without a decoder, so code
    // that uses the row must allow for a null one.
    EXPECT_EQ(static_cast<int>(setting), 42);
    EXPECT_EQ(setting.Protocol().decode, nullptr);
}

} // namespace
