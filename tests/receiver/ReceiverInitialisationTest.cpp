// The initialisation state machine against scripted receivers on a virtual clock: the probes and their
// rates, the set-up per mode, the failure texts, the identity lines and the not-found box.
#include "receiver/ReceiverInitialisation.h"
#include "receiver/AppProfileAccess.h"
#include "tests/receiver/InitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace init_test;

namespace {

// A UBX poll with one code unit for each byte: two sync bytes, class and id, then a length of
// zero. The brace list is needed because the zeros would end a string built from a plain literal.
// The recorded commands equal it without a checksum.
const std::u16string kMonVer{0xB5, 0x62, 0x0A, 0x04, 0, 0};

// A Motorola receiver talking at one rate: its answers to identification, the channel-count probes, T-RAIM,
// ZDA and the LORAN time request.
struct OncoreScript {
    DWORD rate = 9600;
    int channels = 12;
    bool traim = true;
    Texts operator()(const std::u16string& c, DWORD at) const {
        // Silence at the wrong rate is what makes the initialisation try further rates; a reply
        // here would end the search too early.
        if (at != rate) {
            return {};
        }
        const auto is = [&](const char16_t* prefix) { return c.starts_with(prefix); };
        // A poll is exactly five units long and ends in a zero byte. The same message with a 1,
        // such as Ba with 1, switches the output on and is not answered as a probe.
        const bool poll = c.size() == 5 && c[4] == 0;
        if (is(u"@@Cj") || (is(u"@@Hb") && channels == 12)) {
            // The reply repeats the command's four letters and adds filler. Nothing can be read
            // from the dots, so a test that wants a certain model sets it on the host through
            // cjModel.
            return {c.substr(0, 4) + u"...."};
        }
        // Each channel count answers exactly one of the three polls: 12 answers Ha, 8 answers Ea
        // and 6 answers Ba. The count is found by seeing which poll gets a reply.
        if (poll && ((is(u"@@Ha") && channels == 12) || (is(u"@@Ea") && channels == 8) ||
                     (is(u"@@Ba") && channels == 6))) {
            return {c.substr(0, 4) + u"...."};
        }
        // Only the 12 and 8 channel forms exist here, so a script with 6 channels stays silent on
        // T-RAIM even when `traim` is true.
        if (traim && ((is(u"@@Hn") && channels == 12) || (is(u"@@En") && channels == 8))) {
            return {c.substr(0, 4) + u"...."};
        }
        if (is(u"$PMOTG,ZDA,0001")) {
            return {u"$GPZDA,123456.00,15,03,2024,00,00"};
        }
        // The match is exact, unlike the prefix matches above. The answer is a T followed by
        // fourteen digits for the same moment as the ZDA sentence.
        if (c == u"T0") {
            return {u"T20240315123456"};
        }
        return {};
    }
};

class Initialisation : public LinkStateTest {
protected:
    void SetUp() override {
        LinkStateTest::SetUp();
        // No mode has the number -1 here, so a test that reads another value back knows that the
        // initialisation stored it.
        AppWriteProfileInt(u"PexView", u"Mode", -1);
    }
    int StoredMode() { return AppGetProfileInt(u"PexView", u"Mode", -1); }
    bool WasSent(const std::u16string& prefix) const {
        // The list is copied into a local once, so that both iterators belong to the same
        // container.
        const auto all = host.Commands();
        return std::any_of(all.begin(), all.end(), [&](const auto& c) { return c.starts_with(prefix); });
    }

    // Members are built in the order they are declared. The configuration takes the host, and the
    // initialisation takes both, so this order must stay.
    ScriptedInitHost host;
    ReceiverConfiguration config{host, host.decoded};
    ReceiverInitialisation init{host, config};
};

TEST_F(Initialisation, SearchWithNothingAttachedEndsInMotorolaBinaryAt9600WithTheBox) {
    g_interfaceMode = kModeSearch;
    // The stored rate is 4800, which differs from the 9600 expected at the end, so the test can
    // see that the search changed it.
    host.baudRate = 4800;
    EXPECT_FALSE(init.RunGpsInitialisation());

    const std::vector<std::u16string> commands = {u"$PMOTG,RMC,0000",
                                                  u"$PMOTG,GGA,0000",
                                                  u"$PMOTG,GSA,0000",
                                                  u"$PMOTG,GSV,0000",
                                                  u"$PMOTG,GLL,0000",
                                                  u"$PMOTG,VTG,0000",
                                                  u"$PMOTG,ZDA,0001",
                                                  u"@@Cj",
                                                  u"T0",
                                                  kMonVer,
                                                  u"@@Cj",
                                                  u"@@Cj",
                                                  u"@@Cj",
                                                  u"@@Cj",
                                                  u"@@Cj",
                                                  u"@@Cj",
                                                  u"@@Cj",
                                                  u"@@Cj"};
    EXPECT_EQ(host.Commands(), commands);
    // The rates are collected in sending order, so entry n of this list belongs to entry n of the
    // commands above.
    std::vector<DWORD> rates;
    for (const auto& s : host.sent) {
        rates.push_back(s.rate);
    }
    // Read beside the commands: seven NMEA sentences at the stored 4800, then one @@Cj at 9600, T0
    // at 1200 and the version poll at 9600. The next six @@Cj go through the rates where that
    // command has not yet been tried, and the last two are the identification back at 9600.
    EXPECT_EQ(rates, (std::vector<DWORD>{4800, 4800, 4800, 4800, 4800, 4800, 4800, 9600, 1200, 9600, 19200,
                                         4800, 38400, 57600, 115200, 2400, 9600, 9600}));
    EXPECT_EQ(host.statusText, u"ERROR: Motorola GPS Receiver Not Found");
    EXPECT_EQ(host.boxes, (Texts{kReceiverNotFoundText}));
    EXPECT_TRUE(g_receiverNotFound);
    // A fruitless search may not leave the search mode in place: it settles on a definite mode,
    // and that mode goes both to the port settings and to the profile.
    EXPECT_EQ(g_interfaceMode, kModeMotorolaBinary);
    EXPECT_EQ(host.storedModes, (std::vector<int>{kModeMotorolaBinary}));
    EXPECT_EQ(StoredMode(), kModeMotorolaBinary);
    // The setting and the rate of the open port are separate values, and both must have moved from
    // 4800 to 9600.
    EXPECT_EQ(host.baudRate, 9600u);
    EXPECT_EQ(host.portRate, 9600u);
    EXPECT_EQ(g_initializing, 0);
    EXPECT_EQ(host.gateReleases, 1);
    EXPECT_EQ(host.flashes, 0) << "no identity line for a receiver that did not answer";
}

TEST_F(Initialisation, WatchdogRerunShowsNoBox) {
    g_interfaceMode = kModeMotorolaBinary;
    // This calls the inner function directly. The box belongs to RunGpsInitialisation, so a rerun
    // through InitGpsReceiver fails without showing one or setting the flag for it.
    EXPECT_FALSE(init.InitGpsReceiver());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(g_receiverNotFound);
    // A binary receiver that does not answer is looked for at the other rates, then identified twice.
    const auto commands = host.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), u"@@Cj"), 4);
}

TEST_F(Initialisation, MotorolaBinaryTwelveChannelSetup) {
    g_interfaceMode = kModeMotorolaBinary;
    host.receiver = OncoreScript{};
    host.refLocOnStart = TRUE;
    host.parameters.gpsMode = 2;
    EXPECT_TRUE(init.RunGpsInitialisation());
    host.Flush();
    const auto commands = host.Commands();
    const std::vector<std::u16string> head(commands.begin(), commands.begin() + 20);
    // The first @@Cj finds the receiver and the second identifies it; Cg with 1 then opens the
    // set-up. Ba, Ea and Ha with 0 are also the channel probes, and this twelve-channel script
    // answers only Ha. The remaining messages follow in a fixed order up to the position commands.
    EXPECT_EQ(head, (std::vector<std::u16string>{u"@@Cj",
                                                 u"@@Cj",
                                                 Oncore("Cg", {1}),
                                                 Oncore("Ba", {0}),
                                                 Oncore("Ea", {0}),
                                                 Oncore("Ha", {0}),
                                                 Oncore("Hb", {0}),
                                                 Oncore("Bb", {0}),
                                                 Oncore("Bk", {0}),
                                                 Oncore("Ek", {0}),
                                                 Oncore("Bl", {0}),
                                                 Oncore("Bh", {0}),
                                                 Oncore("Bg", {0}),
                                                 Oncore("Eg", {0}),
                                                 Oncore("Bi", {0}),
                                                 Oncore("Gj"),
                                                 Oncore("Bo", {1}),
                                                 Oncore("AQ", {1}),
                                                 Oncore("Gd", {0}), // the position set-up comes first
                                                 Oncore("Ga", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}));
    // The tail is addressed from the end, so commands may be added in the middle of the set-up
    // without breaking this check. What matters is that these two stay last.
    EXPECT_EQ(commands[commands.size() - 2], Oncore("Bb", {1}));
    EXPECT_EQ(commands.back(), Oncore("Gk", {'*', '*', '*', '*', '*', '*'}));
    EXPECT_TRUE(WasSent(Oncore("Aw", {1}))) << "the receiver set-up";
    EXPECT_TRUE(WasSent(Oncore("Ay"))) << "the timing set-up";
    // Twelve comes from the answered Ha probe, and the T-RAIM flag from the answered Hn command.
    EXPECT_EQ(g_receiverIdentity.activeChannels, 12);
    EXPECT_TRUE(g_receiverIdentity.hasTraim);
    EXPECT_EQ(host.statusText, u"Motorola M12, Bin, 12 ch, V10.2, TRAIM");
    EXPECT_EQ(host.flashes, 1);
    EXPECT_EQ(StoredMode(), kModeMotorolaBinary);
    EXPECT_TRUE(host.storedModes.empty()) << "only a search stores the mode in the port settings";
    EXPECT_EQ(g_initializing, 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Initialisation, MinimisedSetupTakesTheChannelCountFromTheModelTable) {
    g_interfaceMode = kModeMotorolaBinary;
    host.noGpsInit = TRUE;
    // Code 6 has 6 channels in the model table, and that is where the count must come from in this
    // test, as no probe is sent.
    host.cjModel = 6;
    host.receiver = OncoreScript{9600, 6, false};
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    EXPECT_EQ(g_receiverIdentity.activeChannels, 6);
    EXPECT_EQ(g_receiverIdentity.nativeChannels, 6);
    for (const char* id : {"Cg", "Ha", "Ea"}) {
        EXPECT_FALSE(WasSent(Oncore(id, {0}))) << id;
    }
    // The data byte tells two uses apart: Ba with 0 is the six-channel probe, which must be
    // missing, while Ba with 1 further down belongs to the set-up and must be there. Hb with 0 is
    // no channel probe and is still sent.
    EXPECT_FALSE(WasSent(Oncore("Ba", {0})));
    EXPECT_TRUE(WasSent(Oncore("Hb", {0})));
    EXPECT_TRUE(WasSent(Oncore("Ba", {1}))) << "the receiver set-up of a 6-channel receiver";
    EXPECT_EQ(host.statusText, u"Motorola PVT6, Bin, 6 ch, V10.2");
}

TEST_F(Initialisation, MotorolaNmeaIsSetUpInBinaryAndSwitchedBack) {
    g_interfaceMode = kModeMotorolaNmea;
    host.baudRate = 4800;
    host.cjModel = 9;
    // Everything happens at 4800 with 8 channels and no T-RAIM, so the status line must end after
    // the version.
    host.receiver = OncoreScript{4800, 8, false};
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    const auto commands = host.Commands();
    // The answered ZDA request shows that the receiver is there. The next sentence changes it over
    // to binary, and only then can @@Cj identify it.
    EXPECT_EQ(commands[0], u"$PMOTG,ZDA,0001");
    EXPECT_EQ(commands[1], u"$PMOTG,FOR,0");
    EXPECT_EQ(commands[2], u"@@Cj");
    // Ci with 1 switches the receiver back to NMEA. It has to be found before the lines below step
    // past it, hence the assertion.
    const auto ci = std::find(commands.begin(), commands.end(), Oncore("Ci", {1}));
    ASSERT_NE(ci, commands.end());
    // The comparison runs to the end of the list, so it also proves that no binary command follows
    // the switch back, when the receiver expects sentences.
    EXPECT_EQ(std::vector<std::u16string>(ci + 1, commands.end()),
              (std::vector<std::u16string>{u"$PMOTG,ZDA,0001", u"$PMOTG,GLL,0000", u"$PMOTG,VTG,0000",
                                           u"$PMOTG,GGA,0001", u"$PMOTG,GSA,0001", u"$PMOTG,GSV,0001",
                                           u"$PMOTG,RMC,0001"}));
    // Going to binary and back changes the format but not the rate: no command may go out at
    // anything but 4800.
    for (const auto& s : host.sent) {
        EXPECT_EQ(s.rate, 4800u);
    }
    // Binary was only a means for the set-up, so the mode setting must still name NMEA afterwards.
    EXPECT_EQ(g_interfaceMode, kModeMotorolaNmea);
    EXPECT_EQ(host.statusText, u"Motorola UT+, NMEA Mode, 8 ch, V10.2");
    EXPECT_EQ(StoredMode(), kModeMotorolaNmea);
}

TEST_F(Initialisation, LoranIsFoundBySearchAndStartedWithT1) {
    g_interfaceMode = kModeMotorolaLoran;
    host.baudRate = 1200;
    host.receiver = OncoreScript{1200, 12, true};
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    const auto commands = host.Commands();
    // BIN marks the point where the search ends and the binary set-up starts. Its neighbours on
    // both sides are checked, which fixes the order T0, BIN, @@Cj.
    const auto bin = std::find(commands.begin(), commands.end(), u"BIN");
    ASSERT_NE(bin, commands.end());
    EXPECT_EQ(*(bin - 1), u"T0") << "the search found it";
    EXPECT_EQ(*(bin + 1), u"@@Cj");
    // Ci carries 2 here, where the NMEA test has 1. T1 must come after it as the very last
    // command, since it starts the LORAN output once the set-up is done.
    EXPECT_EQ(commands[commands.size() - 2], Oncore("Ci", {2}));
    EXPECT_EQ(commands.back(), u"T1");
    // This mode reports a fixed text, without the model, channel count or version that the other
    // modes show.
    EXPECT_EQ(host.statusText, u"Ready - Loran Mode");
    EXPECT_EQ(g_interfaceMode, kModeMotorolaLoran);
    EXPECT_EQ(host.baudRate, 1200u);
}

// CFG-MSG: the message (class, id) sent at `rate` per navigation solution.
std::u16string CfgMsg(int cls, int id, int rate) {
    // The length 3 takes two units, low byte first, and covers class, id and rate. CfgMsg(0xF0,
    // 0x08, 1) gives B5 62 06 01 03 00 F0 08 01. The casts are needed because a brace list does
    // not allow an int to be narrowed.
    return std::u16string{0xB5, 0x62, 0x06, 0x01, 3, 0, static_cast<char16_t>(cls), static_cast<char16_t>(id),
                          static_cast<char16_t>(rate)};
}

TEST_F(Initialisation, UbloxSetupSequence) {
    g_interfaceMode = kModeUbloxNmea;
    // The rate is ignored, so this receiver answers the version poll at whatever rate it is asked.
    // Other commands get no answer, and the set-up has to go on without one.
    host.receiver = [](const std::u16string& c, DWORD) {
        return c == kMonVer ? Texts{kMonVer + u"version"} : Texts{};
    };
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    const auto commands = host.Commands();
    // Index 32 is read below, so at least 33 commands must exist before any of them is looked at.
    ASSERT_GE(commands.size(), 33u);
    EXPECT_EQ(commands[0], UbxPortConfiguration(9600).str());
    EXPECT_EQ(commands[1], kMonVer);
    // Entries 2 to 26 are the 25 messages switched off, and entries 28 to 32 the 5 sentences
    // switched on. Only the ends of each block are compared. Switching off comes first, since the
    // GGA-to-ZDA sentences turned on later are among the standard ones.
    EXPECT_EQ(commands[2], CfgMsg(0xF1, 0x00, 0));
    EXPECT_EQ(commands[26], CfgMsg(0xF0, 0x08, 0));
    EXPECT_EQ(commands[27], (std::u16string{0xB5, 0x62, 0x06, 0x13, 4, 0, 0x17, 0, 0, 0}));
    EXPECT_EQ(commands[28], CfgMsg(0xF0, 0x00, 1));
    EXPECT_EQ(commands[32], CfgMsg(0xF0, 0x08, 1));
    // The twelve payload bytes are three 32-bit masks for clear, save and load. Only the save mask
    // is set, to 0x040B with the low byte first. The command must come last so that what was
    // configured before it is included in what the receiver saves.
    EXPECT_EQ(commands.back(),
              (std::u16string{0xB5, 0x62, 0x06, 0x09, 12, 0, 0, 0, 0, 0, 0x0B, 0x04, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(host.statusText, u"u-blox NMEA Mode");
    EXPECT_EQ(host.receiverMode.back(), 0);
    EXPECT_EQ(g_receiverIdentity.model, kModelUblox);
    // The scripted answer holds no channel count, so 16 is a fixed value for this model and not
    // something read from the receiver.
    EXPECT_EQ(g_receiverIdentity.activeChannels, 16);
    EXPECT_EQ(StoredMode(), kModeUbloxNmea);
}

// In UBX mode the receiver is asked for its own messages, each at its rate, in place of the NMEA sentences.
TEST_F(Initialisation, UbloxUbxModeTurnsOnItsMessages) {
    g_interfaceMode = kModeUbloxUbx;
    host.receiver = [](const std::u16string& c, DWORD) {
        return c == kMonVer ? Texts{kMonVer + u"version"} : Texts{};
    };
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    const auto commands = host.Commands();
    ASSERT_GE(commands.size(), 36u);
    // The slice starts at 28, where the NMEA test finds its first sentence switched on, and takes
    // eight messages. The size check above guarantees that entry 35 exists.
    const std::vector<std::u16string> turnedOn(commands.begin() + 28, commands.begin() + 36);
    // Six messages come with each solution. The last two carry 37 and 48, so they arrive only once
    // in that many solutions.
    EXPECT_EQ(turnedOn, (std::vector<std::u16string>{CfgMsg(0x01, 0x21, 1), CfgMsg(0x0D, 0x01, 1),
                                                     CfgMsg(0x01, 0x02, 1), CfgMsg(0x01, 0x30, 1),
                                                     CfgMsg(0x0A, 0x09, 1), CfgMsg(0x01, 0x03, 1),
                                                     CfgMsg(0x01, 0x04, 37), CfgMsg(0x01, 0x20, 48)}));
    EXPECT_EQ(host.statusText, u"u-blox with DGPS, WAAS, EGNOS, MSAS");
    EXPECT_EQ(StoredMode(), kModeUbloxUbx);
}

TEST_F(Initialisation, UbloxWithoutAnswerPollsThreeTimes) {
    g_interfaceMode = kModeUbloxUbx;
    EXPECT_FALSE(init.RunGpsInitialisation());
    // The port configuration is sent once and the version poll three times. No set-up message
    // follows, because nothing has answered.
    EXPECT_EQ(host.Commands(),
              (std::vector<std::u16string>{UbxPortConfiguration(9600).str(), kMonVer, kMonVer, kMonVer}));
    // The waiting is counted on the host's virtual clock, so the test itself does not take that
    // long.
    EXPECT_GE(host.now, 12000u);
    EXPECT_EQ(host.statusText, u"UBX ERROR: COM port setup failure");
    EXPECT_EQ(g_initializing, 0);
    // Here the gate is not released, whereas the fruitless search in the first test releases it
    // once.
    EXPECT_EQ(host.gateReleases, 0);
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(Initialisation, MinimisedInitialisationSearchesOnlyForUblox) {
    g_interfaceMode = kModeSearch;
    host.noGpsInit = TRUE;
    EXPECT_FALSE(init.InitGpsReceiver());
    // Compared with the full search, the NMEA sentences, the LORAN request and the round through
    // the other rates are missing. After the version poll only the two identification attempts
    // remain.
    EXPECT_EQ(host.Commands(), (std::vector<std::u16string>{kMonVer, u"@@Cj", u"@@Cj"}));

    // A u-blox receiver found so is only given its rate.
    host.sent.clear();
    host.receiver = [](const std::u16string& c, DWORD) {
        return c == kMonVer ? Texts{kMonVer + u"version"} : Texts{};
    };
    // The mode is set again because a search replaces it with a definite one when it ends.
    g_interfaceMode = kModeSearch;
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    EXPECT_EQ(host.Commands(), (std::vector<std::u16string>{kMonVer}));
    // The version answer does not tell the two u-blox modes apart; the search picks the UBX one.
    EXPECT_EQ(g_interfaceMode, kModeUbloxUbx);
    EXPECT_EQ(StoredMode(), kModeUbloxUbx);
}

TEST_F(Initialisation, RateFailuresGiveTheirTexts) {
    struct Case {
        int mode;
        int failAfter;
        const char16_t* text;
    };
    const Case cases[] = {
        {kModeGenericNmea, 1, u"Generic NMEA Mode - ERROR: COM port setup failure"},
        {kModeMotorolaRxOnly, 1, u"Motorola Rx ERROR: COM port setup failure"},
        {kModeUbloxUbx, 1, u"UBX ERROR: COM port setup failure"},
        {kModeMotorolaBinary, 1, u"Motorola Binary ERROR: COM port setup failure"},
        {kModeMotorolaNmea, 1, u"Motorola NMEA ERROR: COM port setup failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case gets its own host, configuration and initialisation, so counters and status
        // texts start fresh. Only the globals carry over from one case to the next.
        ScriptedInitHost h;
        h.receiver = OncoreScript{9600, 12, true};
        h.failRateSetAfter = c.failAfter;
        ReceiverConfiguration conf(h, h.decoded);
        ReceiverInitialisation in(h, conf);
        g_interfaceMode = c.mode;
        EXPECT_FALSE(in.InitGpsReceiver());
        EXPECT_EQ(h.statusText, c.text);
        EXPECT_EQ(g_initializing, 0);
        // After a failed rate change the initialising flag is cleared but the gate is not
        // released, unlike the search that merely finds nobody.
        EXPECT_EQ(h.gateReleases, 0);
        // The receive list is global, so messages left by one case would otherwise be waiting for
        // the next.
        g_receiveList.RemoveAll();
    }
    // No port: nothing is said and the link stays with the initialisation.
    ScriptedInitHost h;
    h.portOk = FALSE;
    ReceiverConfiguration conf(h, h.decoded);
    ReceiverInitialisation in(h, conf);
    g_interfaceMode = kModeSearch;
    EXPECT_FALSE(in.InitGpsReceiver());
    EXPECT_TRUE(h.status.empty());
    EXPECT_TRUE(h.sent.empty());
    // Compare the cases above, which end with the flag at 0: without a port it stays at 1.
    EXPECT_EQ(g_initializing, 1);
}

TEST_F(Initialisation, ReceiveOnlyAndGenericNmeaSendNothing) {
    g_interfaceMode = kModeMotorolaRxOnly;
    // Nothing may be sent in this mode, so the identity cannot be asked for and is supplied by the
    // host instead.
    host.rxOnlyIdentity.model = 3;
    host.rxOnlyIdentity.nativeChannels = 12;
    host.rxOnlyIdentity.activeChannels = 12;
    host.rxOnlyIdentity.versionText = u"2.0";
    // A message is already waiting when the initialisation starts, to show that it is passed on
    // and not left in the list.
    g_receiveList.AddTail(u"@@Ha....");
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    EXPECT_TRUE(g_receiveList.IsEmpty()) << "queued messages go to the decoder";
    EXPECT_EQ(host.statusText, u"Motorola M12, Rx Only, Bin, 12 ch, V2.0");
    EXPECT_EQ(StoredMode(), kModeMotorolaRxOnly);

    g_interfaceMode = kModeGenericNmea;
    EXPECT_TRUE(init.InitGpsReceiver());
    host.Flush();
    EXPECT_EQ(host.statusText, u"Generic NMEA GPS Receiver");
    EXPECT_EQ(g_receiverIdentity.model, kModelGenericNmea);
    // Nothing tells the channel count of a generic receiver, and -1 stands for that.
    EXPECT_EQ(g_receiverIdentity.nativeChannels, -1);
    EXPECT_EQ(StoredMode(), kModeGenericNmea);
    // The record was not emptied between the two runs, so this one check covers both modes.
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(Initialisation, IdentityLines) {
    struct Case {
        int model;
        BOOL plus, rxOnly, pvt6, localTime, dgps, traim;
        int channels;
        const char16_t* line;
    };
    // The first two rows share code 24: the plus flag adds the sign and also changes the maker's
    // name in front. Code 17 gets no maker's name. Unset flags leave no text, and T-RAIM, PVT6 and
    // local time follow in that order. A count of -1 is shown as 0, and code 0 has an empty name,
    // which leaves a blank before the comma.
    const Case cases[] = {
        {24, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, 12, u"Motorola WQT-M8T+, Bin, 12 ch, V9.1"},
        {24, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, 12, u"Halvorn WQT-M8T, Bin, 12 ch, V9.1"},
        {3, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, 12, u"Motorola M12, Rx Only, Bin, 12 ch, V9.1"},
        {17, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE, 8, u"CNXT/NVMN, Bin, 8 ch, V9.1, has DGPS"},
        {5, FALSE, FALSE, TRUE, TRUE, FALSE, TRUE, 12,
         u"i-Lotus M12M, Bin, 12 ch, V9.1, TRAIM, PVT6 Mode, Local Time Mode"},
        {23, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, -1, u"Halvorn WQT-M8F, Bin, 0 ch, V9.1"},
        {0, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, 8, u"Motorola , Bin, 8 ch, V9.1"},
    };
    for (const Case& c : cases) {
        ReceiverIdentity id;
        id.model = c.model;
        // Only the native count is filled in, so the number in the line must come from it and not
        // from the active count.
        id.nativeChannels = c.channels;
        id.versionText = u"9.1";
        id.hasDgps = c.dgps;
        id.hasTraim = c.traim;
        EXPECT_EQ(BinaryIdentityLine(id, c.plus, c.rxOnly, c.pvt6, c.localTime).str(), c.line);
    }
    ReceiverIdentity id;
    id.model = 20;
    id.nativeChannels = 8;
    id.versionText = u"1.0";
    id.hasDgps = TRUE;
    // The NMEA form takes no flags beside the identity and says "NMEA Mode" where the binary form
    // has "Bin".
    EXPECT_EQ(NmeaIdentityLine(id).str(), u"i-Lotus TX Oncore, NMEA Mode, 8 ch, V1.0, has DGPS");
}

// The port dialog stores 4800 with Search and offers it first for Motorola NMEA; a receiver found at another
// rate by the search is set up at the rate it answered at, and the port settings keep that rate for the next
// start, which would otherwise look for it where it is not.
TEST_F(Initialisation, AReceiverFoundAtAnotherRateIsSetUpThereAndTheRateKept) {
    struct Case {
        int mode;
        std::vector<int> storedModes;
        int endMode;
        const char16_t* status;
    } cases[] = {
        {kModeSearch, {kModeMotorolaBinary}, kModeMotorolaBinary, u"Motorola M12, Bin, 12 ch, V10.2, TRAIM"},
        {kModeMotorolaNmea, {}, kModeMotorolaNmea, u"Motorola M12, NMEA Mode, 12 ch, V10.2, TRAIM"},
        {kModeMotorolaBinary, {}, kModeMotorolaBinary, u"Motorola M12, Bin, 12 ch, V10.2, TRAIM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedInitHost h;
        h.baudRate = 4800;
        h.receiver = OncoreScript{9600, 12, true};
        ReceiverConfiguration conf(h, h.decoded);
        ReceiverInitialisation in(h, conf);
        g_interfaceMode = c.mode;
        EXPECT_TRUE(in.RunGpsInitialisation());
        h.Flush();
        // Cg with 1 marks the start of the set-up. Probes before it may go out at several rates,
        // but from here on a command at any other rate than 9600 would not reach the receiver.
        const auto setup = std::find_if(h.sent.begin(), h.sent.end(),
                                        [](const auto& s) { return s.command == Oncore("Cg", {1}); });
        ASSERT_NE(setup, h.sent.end());
        for (auto s = setup; s != h.sent.end(); ++s) {
            EXPECT_EQ(s->rate, 9600u);
        }
        // Only the search row expects a stored mode; the other two already had a definite one and
        // keep it.
        EXPECT_EQ(h.storedModes, c.storedModes);
        EXPECT_EQ(h.storedRates, (std::vector<DWORD>{9600}));
        EXPECT_EQ(h.baudRate, 9600u);
        EXPECT_EQ(g_interfaceMode, c.endMode);
        EXPECT_EQ(h.statusText, c.status);
        // The end is reported exactly once, with success.
        EXPECT_EQ(h.ended, (std::vector<BOOL>{TRUE}));
        EXPECT_TRUE(h.boxes.empty());
        g_receiveList.RemoveAll();
    }
    // Found at the stored rate: nothing to keep. Found nowhere: the stored rate stays stored.
    host.receiver = OncoreScript{9600, 12, true};
    g_interfaceMode = kModeSearch;
    EXPECT_TRUE(init.InitGpsReceiver());
    host.receiver = [](const std::u16string&, DWORD) { return Texts{}; };
    g_interfaceMode = kModeMotorolaBinary;
    host.baudRate = 4800;
    EXPECT_FALSE(init.InitGpsReceiver());
    // The fixture's host saw both runs, so the empty list covers the receiver found at its stored
    // rate and the one not found at all. The line below shows the two ends in the same order.
    EXPECT_TRUE(host.storedRates.empty());
    EXPECT_EQ(host.ended, (std::vector<BOOL>{TRUE, FALSE}));
}

// A binary receiver at a rate the first search does not try (19200, 57600) is found by Search at
// its own rate, which is stored; with the mode stored as Motorola Binary only "Auto-restart" looks for it
// at the other rates, as without it the stored rate is the user's word.
TEST_F(Initialisation, ABinaryReceiverAtAnotherRateIsFoundBySearchOrByAutoRestart) {
    struct Case {
        int mode;
        BOOL autoRestart;
        DWORD receiverRate;
        bool found;
    } cases[] = {
        {kModeSearch, FALSE, 19200, true},
        {kModeSearch, FALSE, 57600, true},
        {kModeMotorolaBinary, TRUE, 19200, true},
        {kModeMotorolaBinary, TRUE, 38400, true},
        {kModeMotorolaBinary, FALSE, 19200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.autoRestart << " " << c.receiverRate);
        // The scripted host is extended here only to make the auto-restart setting selectable for
        // each row.
        struct AutoRestartHost : ScriptedInitHost {
            BOOL autoRestart = FALSE;
            BOOL AutoRestartOn() override { return autoRestart; }
        } h;
        h.autoRestart = c.autoRestart;
        h.receiver = OncoreScript{c.receiverRate, 12, true};
        ReceiverConfiguration conf(h, h.decoded);
        ReceiverInitialisation in(h, conf);
        g_interfaceMode = c.mode;
        EXPECT_EQ(in.InitGpsReceiver(), c.found ? TRUE : FALSE);
        h.Flush();
        // A rate is stored only after a receiver has answered at it. The third and last rows
        // differ in auto-restart alone: with it 19200 is found and stored, without it nothing is
        // stored and the rate ends at 9600.
        EXPECT_EQ(h.storedRates, c.found ? std::vector<DWORD>{c.receiverRate} : std::vector<DWORD>{});
        EXPECT_EQ(h.baudRate, c.found ? c.receiverRate : 9600u);
        // The port itself must be left at the rate that the setting names, whether or not a
        // receiver was found.
        EXPECT_EQ(h.portRate, h.baudRate);
        if (c.found) {
            EXPECT_EQ(h.statusText, u"Motorola M12, Bin, 12 ch, V10.2, TRAIM");
            EXPECT_EQ(h.sent.back().rate, c.receiverRate);
        } else {
            EXPECT_EQ(h.statusText, u"ERROR: Motorola GPS Receiver Not Found");
        }
        g_receiveList.RemoveAll();
    }
}

// One answer lost to noise must not decide the channel count: the probe of the count the receiver's identity
// names is asked again, and with no answer at all that count stands; a receiver of no known model is taken
// for 6 channels.
TEST_F(Initialisation, AChannelProbeWithoutAnswerIsAskedAgainAndTheIdentityStands) {
    // `lost` is how many answers to the probe are swallowed, `asked` how often the probe must then
    // be sent, and `counted` the resulting channel count. With one answer lost, the second probe
    // is answered and 12 is confirmed. With 99 lost, both probes fail and the model's own 12
    // stands. Code 0 names no count, so its probe is not repeated and 6 is taken, although the
    // script has 12.
    struct Case {
        const char* what;
        int model;
        int channels;
        const char* probe;
        int lost;
        int asked;
        int counted;
    } cases[] = {
        {"an M12's first answer lost", 3, 12, "Ha", 1, 2, 12},
        {"an M12 that never answers", 3, 12, "Ha", 99, 2, 12},
        {"a UT+'s first answer lost", 9, 8, "Ea", 1, 2, 8},
        {"a receiver of no known model", 0, 12, "Ha", 99, 1, 6},
        {"nothing lost", 3, 12, "Ha", 0, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInitHost h;
        h.cjModel = c.model;
        int lost = c.lost;
        const std::u16string probe = Oncore(c.probe, {0});
        // `lost` is held by reference so that it counts down from call to call, while the script
        // is the lambda's own copy.
        h.receiver = [&, script = OncoreScript{9600, c.channels, true}](const std::u16string& command,
                                                                        DWORD at) {
            // Only the exact probe is dropped. Identification and other commands still get their
            // answers, so the receiver counts as found.
            if (command == probe && lost > 0) {
                --lost;
                return Texts{};
            }
            return script(command, at);
        };
        ReceiverConfiguration conf(h, h.decoded);
        ReceiverInitialisation in(h, conf);
        g_interfaceMode = kModeMotorolaBinary;
        EXPECT_TRUE(in.InitGpsReceiver());
        h.Flush();
        const auto commands = h.Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), probe), c.asked);
        EXPECT_EQ(g_receiverIdentity.activeChannels, c.counted);
        // The fallback must fill both counts, the active one and the native one, with the same
        // number.
        EXPECT_EQ(g_receiverIdentity.nativeChannels, c.counted);
        g_receiveList.RemoveAll();
    }
}

TEST_F(Initialisation, ConfirmedPortDialogTellsTheReceiverItsNewRateFirst) {
    g_interfaceMode = kModeMotorolaBinary;
    host.receiver = OncoreScript{};
    init.ApplyConfirmedPortDialog(kModeMotorolaBinary, 19200, u"\\\\.\\COM3", FALSE);
    ASSERT_FALSE(host.sent.empty());
    // The command must leave before the port changes over, since the receiver still listens at
    // 9600 and would not hear it at 19200.
    EXPECT_EQ(host.sent[0].command, Oncore("Wb", {0x41, 0x92}));
    EXPECT_EQ(host.sent[0].rate, 9600u) << "at the old rate";
    EXPECT_EQ(host.settingsTaken, 1);
    EXPECT_EQ(host.usedPorts, (std::vector<CString>{u"\\\\.\\COM3"}));
    EXPECT_EQ(host.reconfigures, 1);
    // The first rate set is the dialog's 19200. Later entries come from the search, which is why
    // only the front is checked.
    EXPECT_EQ(host.rateSets.front(), 19200u) << "the dialog's rate taken";
    EXPECT_EQ(host.parameterLoads, 1);
    // This receiver kept its old rate: the search finds it there, and it is set up at it.
    EXPECT_EQ(host.baudRate, 9600u);
    EXPECT_EQ(host.storedRates, std::vector<DWORD>{9600});

    host.Flush();
    // The first dialog's commands are flushed and removed, so that entry 0 below belongs to the
    // second dialog.
    host.sent.clear();
    init.ApplyConfirmedPortDialog(kModeUbloxUbx, 57600, u"\\\\.\\COM3", TRUE);
    // The receiver in use is still a binary one, so it is told in its own command language
    // although the dialog chose a UBX mode. The data bytes differ from the first call, along with
    // the mode and rate chosen.
    EXPECT_EQ(host.sent[0].command, Oncore("Wb", {0x01, 0x34}));

    host.sent.clear();
    init.ApplyConfirmedPortDialog(kModeGenericNmea, 4800, u"\\\\.\\COM3", FALSE);
    // Neither a rate command nor a probe goes out: a generic receiver is taken as present without
    // being asked.
    EXPECT_TRUE(host.sent.empty());
}

} // namespace
