// The configuration commands per model family, byte for byte, as the transmit thread would get them.
#include "receiver/ReceiverConfiguration.h"
#include "tests/receiver/DecoderTestSupport.h"
#include "tests/receiver/InitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace init_test;
using decoder_test::InterfaceModeScope;

namespace {

// Builds the 15 data bytes shared by the two long T-RAIM commands "@@Bn" and "@@En", with the
// alarm limit high byte first: 10 becomes 0, 10. The tests' idle setting is on 0, alarm 10,
// control 1.
std::u16string TraimLong(const char* id, int on, int alarm, int control) {
    return Oncore(id, {0, on, alarm >> 8, alarm & 0xFF, control, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
}

// Runs a real ReceiverConfiguration against a scripted host. A test sets the global receiver
// identity, the interface mode and the host's parameters, calls one of the Send methods, and then
// compares the recorded commands and the side effects.
class Configuration : public LinkStateTest {
protected:
    // Sets the active and native channel counts alike, so a test starts with no reduced channel
    // mode in force. The T-RAIM flag is written on each call too, so a flag from an earlier case
    // can't linger.
    void Identify(int model, int channels, BOOL traim = FALSE) {
        g_receiverIdentity.model = model;
        g_receiverIdentity.activeChannels = channels;
        g_receiverIdentity.nativeChannels = channels;
        g_receiverIdentity.hasTraim = traim;
    }
    // The commands sent from the first one starting with `from`.
    std::vector<std::u16string> From(const std::u16string& from) const {
        // The list is held in a local because both iterators must come from the same vector.
        const auto all = host.Commands();
        const auto it =
            std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.starts_with(from); });
        // With no match the iterator is the end and the result is empty, so callers check the size
        // before they index into it.
        return std::vector<std::u16string>(it, all.end());
    }
    // Compares prefixes only: Oncore("Gb") without data matches that command whatever data
    // follows, and a bare id such as u"@@At" serves to prove that a command is absent.
    bool WasSent(const std::u16string& prefix) const {
        const auto all = host.Commands();
        return std::any_of(all.begin(), all.end(), [&](const auto& c) { return c.starts_with(prefix); });
    }
    // The tests call this between a Send method and their look at host.Commands(). Values the call
    // sets directly, such as the status text, are also read without it.
    void Flush() { host.SleepMs(0); }

    // The host must stay declared before config, which is constructed from it and from its decoded
    // state; members are initialised in declaration order.
    ScriptedInitHost host;
    ReceiverConfiguration config{host, host.decoded};
};

// Pins the order as well as the content of an 8-channel set-up. The scripted clock stands at
// 12:34:56 on 3/15/2024, and the year goes out high byte first as 0x07, 0xE8.
TEST_F(Configuration, EightChannelReceiverSetupSendsTheWholeSequence) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(9, 8);
    host.parameters.dgpsOutput = TRUE;
    host.parameters.dgpsRate = 20;
    // A set bit enables a PRN, with bit 0 for PRN 1, but "@@Am" names the disabled ones. The
    // complement of 0xFFFFFFFE is 1, hence the data 0, 0, 0, 0, 1 below.
    host.parameters.satEnableMask = 0xFFFFFFFEu; // PRN 1 disabled
    config.SendReceiverSetup();
    Flush();
    // "@@En" stands here twice. The T-RAIM forms "@@Bn", "@@En" and "@@Hn" go out one after
    // another, and then the 8-channel form again, so that it is the last one the receiver gets.
    const std::vector<std::u16string> expected = {
        Oncore("Aw", {1}),
        Oncore("Aa", {12, 34, 56}),
        Oncore("Ab", {0, 0, 0}),
        Oncore("Ac", {3, 15, 0x07, 0xE8}),
        Oncore("AP", {0}),
        Oncore("Gc", {1}),
        Oncore("Ag", {0}),
        Oncore("At", {0}),
        Oncore("Av", {0}),
        Oncore("Aq", {3}),
        Oncore("Ar", {1}),
        Oncore("Ah", {0}),
        Oncore("Aj", {0}),
        Oncore("AB", {0}),
        Oncore("AE", {0}),
        Oncore("Bh", {20}),
        Oncore("Am", {0, 0, 0, 0, 1}),
        Oncore("Hb", {0}),
        Oncore("Ea", {1}),
        Oncore("Ek", {1}),
        TraimLong("Bn", 0, 10, 1),
        TraimLong("En", 0, 10, 1),
        Oncore("Hn", {0}),
        TraimLong("En", 0, 10, 1),
    };
    // Equality of the whole list also catches an extra, missing or reordered command, which the
    // prefix checks of the other tests would let pass.
    EXPECT_EQ(host.Commands(), expected);
    EXPECT_TRUE(host.decoded.showTraimStatusOnce);
    EXPECT_FALSE(g_receiverIdentity.hasTraim) << "the last T-RAIM command timed out";
}

// Each row gives one model, its channel count and a GPS mode, and checks which commands appear,
// which stay away and which T-RAIM form comes last. The last one follows the channel count: "@@Bn"
// for 6, "@@En" for 8, "@@Hn" for 10 and 12.
TEST_F(Configuration, ModelFamiliesChooseTheirCommands) {
    struct Case {
        int model, channels, gpsMode;
        std::vector<std::u16string> present, absent;
        std::u16string lastTraim;
    };
    // GPS modes 0, 1 and 2 become "@@Gd" 0, 2 and 1 on 12 channels. Below that the mode is split
    // over two commands: mode 2 gives "@@At" 1 with "@@Av" 0, mode 1 gives "@@At" 0 with "@@Av" 1.
    // The "@@Sc" value 0x81 is GPS (0x01) plus SBAS (0x80).
    const Case cases[] = {
        // A 12-channel receiver: position control by "@@Gd" and the 12-channel outputs.
        {3,
         12,
         2,
         {Oncore("Gd", {1}), Oncore("Ha", {1}), Oncore("Gb")},
         {u"@@At", u"@@Ar", u"@@Sc", u"@@Aa"},
         Oncore("Hn", {0})},
        // The M8 receivers get the selection group and the constellations as well.
        {24,
         12,
         1,
         {Oncore("Gd", {2}), Oncore("Ar", {1}), Oncore("Sc", {0x81})},
         {u"@@At"},
         Oncore("Hn", {0})},
        // A 6-channel receiver.
        {11,
         6,
         2,
         {Oncore("At", {1}), Oncore("Av", {0}), Oncore("Ba", {1}), Oncore("Bk", {1})},
         {u"@@Gd", u"@@Ha"},
         TraimLong("Bn", 0, 10, 1)},
        // 2-D on an 8-channel receiver.
        {9, 8, 1, {Oncore("At", {0}), Oncore("Av", {1})}, {u"@@Gd"}, TraimLong("En", 0, 10, 1)},
        // 3-D on a 12-channel receiver.
        {4, 12, 0, {Oncore("Gd", {0}), Oncore("Ha", {1})}, {u"@@At", u"@@Av"}, Oncore("Hn", {0})},
        // 9 to 11 channels: no channel-count command at all.
        {9, 10, 0, {Oncore("At", {0})}, {u"@@Ba", u"@@Ea", u"@@Ha", u"@@Gd"}, Oncore("Hn", {0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // GoogleTest runs these once per test, so the loop calls them itself to give each model a
        // fresh link state. The host and config objects live on through all rows, which is why the
        // sent commands are cleared by hand.
        TearDown();
        SetUp();
        host.sent.clear();
        InterfaceModeScope mode(kModeMotorolaBinary);
        Identify(c.model, c.channels);
        host.parameters.gpsMode = c.gpsMode;
        // GPS and SBAS are on in every row, yet the first row demands that "@@Sc" be absent: the
        // model decides whether the constellations are sent, not the settings.
        host.parameters.satGps = TRUE;
        host.parameters.satSbas = TRUE;
        config.SendReceiverSetup();
        Flush();
        for (const auto& p : c.present) {
            EXPECT_TRUE(WasSent(p)) << decoder_test::Narrow(p);
        }
        for (const auto& a : c.absent) {
            EXPECT_FALSE(WasSent(a)) << decoder_test::Narrow(a);
        }
        // Compared in full, unlike the prefixes above, so the data of the closing T-RAIM command
        // is checked as well.
        EXPECT_EQ(host.Commands().back(), c.lastTraim);
    }
}

TEST_F(Configuration, CorrectionsAndSatelliteMask) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(9, 8);
    // In the expected code, bit 0 is set when the ionospheric correction is off and bit 1 when the
    // tropospheric one is off. Both off gives 3, ionospheric alone 2, tropospheric alone 1, both
    // on 0.
    const struct { int iono, tropo, code; } cases[] = {{0, 0, 3}, {0, 1, 1}, {1, 0, 2}, {1, 1, 0}};
    for (const auto& c : cases) {
        host.sent.clear();
        host.parameters.ionoCorrection = c.iono;
        host.parameters.tropoCorrection = c.tropo;
        config.SendReceiverSetup();
        Flush();
        EXPECT_TRUE(WasSent(Oncore("Aq", {c.code}))) << c.iono << c.tropo;
        EXPECT_TRUE(WasSent(Oncore("Am", {0, 0, 0, 0, 0}))) << "all PRNs enabled";
    }
}

// The pulse settings and the elevation mask away from their defaults; the pulse settings sent are kept. A
// DGPS rate goes out only with DGPS output on, and earlier T-RAIM settings are put back to their start.
TEST_F(Configuration, PulseMaskDgpsAndTraimResetReachTheirCommands) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(9, 8);
    host.parameters.pulseMode = 1;
    host.parameters.ppsDuration = 1;
    host.parameters.elevationMask = 10;
    // The rate is set while dgpsOutput keeps its default, so "@@Bh" must carry 0 and not 30.
    host.parameters.dgpsRate = 30;
    // These values stand for what an earlier timing set-up left behind. The receiver set-up must
    // go back to on 0, alarm 10, control 1, as the last "@@En" shows.
    config.m_traim.on = 1;
    config.m_traim.alarmLimit = 5;
    config.m_traim.ppsControl = 7;
    config.m_ppsRateTicks = 5;
    config.SendReceiverSetup();
    Flush();
    EXPECT_TRUE(WasSent(Oncore("Bh", {0})));
    EXPECT_EQ(host.Commands().back(), TraimLong("En", 0, 10, 1));
    const auto sent = From(u"@@AP");
    ASSERT_GE(sent.size(), 3u);
    // Only the first three commands from "@@AP" on are compared; the size check before keeps
    // begin() + 3 within the vector. The 5 in "@@Gc" is the control code 1 plus 4 for pulse
    // duration 1.
    EXPECT_EQ(std::vector<std::u16string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::u16string>{Oncore("AP", {1}), Oncore("Gc", {5}), Oncore("Ag", {10})}));
    EXPECT_EQ(config.m_ppsRate100, 1);
    EXPECT_EQ(config.m_ppsDurationSent, 1);
    EXPECT_EQ(config.m_ppsRateTicks, 0) << "the pulse count starts again with the pulse mode sent";
}

// The selection group away from its defaults: each choice reaches its own command.
TEST_F(Configuration, SelectionGroupCarriesTheChosenValues) {
    // Two of the choices are recoded on the way out: position fix mode 1 is sent as "@@Ar" 0, and
    // satellite selection 1 as "@@Ah" 2. Geometry, application type and message alignment go out
    // with the value they have.
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(9, 8);
    host.parameters.positionFixMode = 1;
    host.parameters.satelliteSelection = 1; // highest in the sky
    host.parameters.geometry = 3;
    host.parameters.applicationType = 4;
    host.parameters.alignMessages = TRUE;
    config.SendReceiverSetup();
    Flush();
    const auto sent = From(u"@@Ar");
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::u16string>(sent.begin(), sent.begin() + 5),
              (std::vector<std::u16string>{Oncore("Ar", {0}), Oncore("Ah", {2}), Oncore("Aj", {3}),
                                           Oncore("AB", {4}), Oncore("AE", {1})}));
}

TEST_F(Configuration, SixChannelModeSwitchesTheCountAndTheStatusText) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(9, 8);
    host.parameters.sixChannelMode = TRUE;
    // The set-up runs twice on purpose. The second run finds 6 channels already active, so the
    // displays are cleared once in all and not once per set-up.
    config.SendReceiverSetup();
    config.SendReceiverSetup();
    Flush();
    EXPECT_EQ(g_receiverIdentity.activeChannels, 6);
    EXPECT_EQ(host.displaysCleared, 1);
    EXPECT_EQ(host.statusText, u", PVT6 Mode");
    EXPECT_TRUE(WasSent(Oncore("Ba", {1})));
    EXPECT_TRUE(WasSent(Oncore("Bk", {1})));
    EXPECT_EQ(host.Commands().back(), TraimLong("Bn", 0, 10, 1));

    // Leaving the mode brings back the 8 channels given to Identify, empties the status text and
    // clears the displays a second time, since the count has changed again.
    host.parameters.sixChannelMode = FALSE;
    config.SendReceiverSetup();
    EXPECT_EQ(g_receiverIdentity.activeChannels, 8);
    EXPECT_EQ(host.statusText, u"");
    EXPECT_EQ(host.displaysCleared, 2);
}

TEST_F(Configuration, TimeSetupOffsetsByTimeZone) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(3, 12);
    host.parameters.gpsRxOnLocalTime = TRUE;
    // The bias is in minutes and positive west of UTC, as in Windows. The offset bytes are a sign,
    // hours and minutes: -330 gives 0x00, 5, 30 and 300 gives 0xFF, 5, 0. A bias of zero takes the
    // 0xFF sign.
    const struct {
        int bias;
        std::initializer_list<int> offset;
    } cases[] = {{-60, {0x00, 1, 0}}, {300, {0xFF, 5, 0}}, {0, {0xFF, 0, 0}}, {-330, {0x00, 5, 30}}};
    for (const auto& c : cases) {
        host.sent.clear();
        host.timeZoneBiasMin = c.bias;
        config.SendTimeSetup();
        Flush();
        // The date and time stay the same for every bias; only the three offset bytes appended
        // below differ.
        std::u16string gb = Oncore("Gb", {3, 15, 0x07, 0xE8, 12, 34, 56});
        for (int b : c.offset) {
            gb.push_back(static_cast<char16_t>(b));
        }
        EXPECT_EQ(host.Commands(), (std::vector<std::u16string>{Oncore("Aw", {1}), gb})) << c.bias;
    }
    EXPECT_EQ(host.statusText, u", Local Time Mode");
    host.parameters.gpsRxOnLocalTime = FALSE;
    config.SendTimeSetup();
    EXPECT_EQ(host.statusText, u"");
}

TEST_F(Configuration, TimingSetupForNewerAndOlderModels) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    host.timing.totalLate = 1234.5678; // µs
    // The correction is cut towards zero, giving -42, while the pulse delay is rounded to the
    // nearest nanosecond. As a 32-bit value, -42 goes out as 0xFF, 0xFF, 0xFF, 0xD6.
    host.timing.utcCorrection = -42.9;
    Identify(3, 12);
    config.SendTimingSetup();
    Flush();
    // 1234567.8 ns + 0.5, truncated; -42.
    EXPECT_EQ(host.Commands(),
              (std::vector<std::u16string>{Oncore("Ay", {0x00, 0x12, 0xD6, 0x88}),
                                           Oncore("Az", {0xFF, 0xFF, 0xFF, 0xD6}), Oncore("Gc", {1})}));
    EXPECT_EQ(host.epochOffsets, (std::vector<LONG>{0}));
    EXPECT_EQ(host.ppsOffsets, (std::vector<ULONG>{1234568}));

    // An older model gets the same delay in two parts: 1234568 ns becomes 1 ms in "@@Ax" and the
    // remaining 234568 ns in "@@Ay". The newer model took it whole in "@@Ay", with an epoch offset
    // of 0.
    host.sent.clear();
    Identify(1, 8);
    const ULONGLONG before = host.now;
    config.SendTimingSetup();
    Flush();
    EXPECT_GE(host.now - before, 3000u) << "the older models' cable delay waits for its answer";
    // 1 ms epoch, 234568 ns.
    EXPECT_EQ(host.Commands(),
              (std::vector<std::u16string>{Oncore("Ax", {0, 1}), Oncore("Ay", {0x00, 0x03, 0x94, 0x48}),
                                           Oncore("Az", {0xFF, 0xFF, 0xFF, 0xD6})}));
    // Clearing the sent commands leaves these lists alone, so they hold one entry for each timing
    // set-up so far. The cable delays are kept unsigned, hence the cast of -42.
    EXPECT_EQ(host.epochOffsets, (std::vector<LONG>{0, 1}));
    EXPECT_EQ(host.ppsOffsets, (std::vector<ULONG>{1234568, 234568}));
    EXPECT_EQ(host.cableDelays, (std::vector<ULONG>{static_cast<ULONG>(-42), static_cast<ULONG>(-42)}));

    // A whole second is no offset at all.
    host.sent.clear();
    // The delay is in microseconds, so this is exactly one second. It is taken modulo a second for
    // both families, and neither an epoch of 1000 ms nor a delay of 1000000000 ns may be sent.
    host.timing.totalLate = 1000000;
    config.SendTimingSetup();
    Flush();
    EXPECT_EQ(host.Commands()[0], Oncore("Ax", {0, 0}));
    EXPECT_EQ(host.Commands()[1], Oncore("Ay", {0, 0, 0, 0}));
    host.sent.clear();
    Identify(3, 12);
    config.SendTimingSetup();
    Flush();
    EXPECT_EQ(host.Commands()[0], Oncore("Ay", {0, 0, 0, 0}));
}

TEST_F(Configuration, TraimSettingsOfTheTwelveChannelFamily) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(3, 12, TRUE);
    host.timing.traimLimit = 500;
    // Cleared first, so that the check after the call proves that the timing set-up raises the
    // flag.
    host.decoded.showTraimStatusOnce = FALSE;
    config.SendTimingSetup();
    Flush();
    EXPECT_TRUE(host.decoded.showTraimStatusOnce);
    // T-RAIM is first switched off with "@@Hn" 0, then the pulse control, the switch-on and the
    // alarm limit follow. The limit goes out in units of 100 ns, so 500 becomes 0, 5.
    EXPECT_EQ(From(u"@@Hn"), (std::vector<std::u16string>{Oncore("Hn", {0}), Oncore("Gc", {1}),
                                                          Oncore("Ge", {1}), Oncore("Gf", {0, 5})}));
    EXPECT_EQ(config.m_traim.on, 1);
    EXPECT_EQ(config.m_traim.ppsControl, 1);

    host.sent.clear();
    // 150 ns would be 1 or 2 units however it is rounded, yet 3 is sent and kept: smaller limits
    // are raised to 3.
    host.timing.traimLimit = 150;
    host.timing.traimConditioned = TRUE;
    host.parameters.ppsDuration = 1;
    config.SendTimingSetup();
    Flush();
    EXPECT_EQ(From(u"@@Hn"), (std::vector<std::u16string>{Oncore("Hn", {0}), Oncore("Gc", {7}),
                                                          Oncore("Ge", {1}), Oncore("Gf", {0, 3})}));
    EXPECT_EQ(config.m_traim.alarmLimit, 3);

    // An 8-channel receiver gets the long T-RAIM command with the settings.
    host.sent.clear();
    Identify(9, 8, TRUE);
    // A limit of 0 turns T-RAIM off even though the receiver has it. The command then carries the
    // idle values again, although conditioning and the longer pulse are still set from the step
    // before.
    host.timing.traimLimit = 0;
    config.SendTimingSetup();
    Flush();
    EXPECT_EQ(host.Commands().back(), TraimLong("En", 0, 10, 1));
}

// The 1PPS control code by T-RAIM conditioning and pulse length, with and without T-RAIM.
TEST_F(Configuration, PpsControlOfTheTwelveChannelFamily) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    host.timing.traimLimit = 500;
    // The code starts at 1. Conditioning makes it 3 with T-RAIM and 2 without, and pulse duration
    // 1 adds 4: conditioned with T-RAIM and the longer pulse is 3 + 4 = 7.
    const struct {
        BOOL traim, conditioned;
        int duration, control;
    } cases[] = {{TRUE, FALSE, 0, 1}, {TRUE, FALSE, 1, 5}, {TRUE, TRUE, 0, 3}, {TRUE, TRUE, 1, 7},
                 {FALSE, FALSE, 0, 1}, {FALSE, FALSE, 1, 5}, {FALSE, TRUE, 0, 2}, {FALSE, TRUE, 1, 6}};
    for (const auto& c : cases) {
        host.sent.clear();
        Identify(3, 12, c.traim);
        host.timing.traimConditioned = c.conditioned;
        host.parameters.ppsDuration = c.duration;
        config.SendTimingSetup();
        Flush();
        const auto gc = From(u"@@Gc");
        ASSERT_FALSE(gc.empty());
        EXPECT_EQ(gc[0], Oncore("Gc", {c.control})) << c.traim << c.conditioned << c.duration;
    }
}

TEST_F(Configuration, PositionSetupLimitsTheHeight) {
    InterfaceModeScope mode(kModeMotorolaBinary);
    Identify(9, 8);
    host.parameters.gpsMode = 2; // no position control below 12 channels
    // The height of 20000 m is above the upper limit and goes out as 18000 m. The second half of
    // the test uses -2000 m, which is raised to -1000 m.
    host.reference = {47.5, -8.25, 20000, 0};
    config.SendPositionSetup();
    Flush();
    // 171000000 and -29700000 milliarcseconds; 1800000 cm.
    const std::initializer_list<int> lat = {0x0A, 0x31, 0x40, 0xC0};
    const std::initializer_list<int> lon = {0xFE, 0x3A, 0xD0, 0x60};
    const std::initializer_list<int> height = {0x00, 0x1B, 0x77, 0x40};
    // Joins several big-endian fields into one command, because Oncore takes a single list of
    // bytes. The extra {0} in the calls is the byte that follows each height.
    auto join = [](const char* id, std::initializer_list<std::initializer_list<int>> parts) {
        std::u16string s = Oncore(id);
        for (const auto& part : parts) {
            for (int b : part) {
                s.push_back(static_cast<char16_t>(b));
            }
        }
        return s;
    };
    // Below 12 channels latitude, longitude and height go out as three commands, followed by the
    // "@@As" and "@@Au" commands that both families get.
    EXPECT_EQ(host.Commands(),
              (std::vector<std::u16string>{join("Ad", {lat}), join("Ae", {lon}), join("Af", {height, {0}}),
                                           join("As", {lat, lon, height, {0}}), join("Au", {height, {0}})}));

    host.sent.clear();
    Identify(3, 12);
    host.parameters.gpsMode = 2;
    host.reference.heightWgs84 = -2000;
    config.SendPositionSetup();
    Flush();
    const std::initializer_list<int> low = {0xFF, 0xFE, 0x79, 0x60}; // -100000 cm
    // With 12 channels one "@@Ga" carries all three values. It stands between "@@Gd" 0 and "@@Gd"
    // 1, so the position is loaded with control at 0 and the code of GPS mode 2 is restored at the
    // very end.
    EXPECT_EQ(host.Commands(),
              (std::vector<std::u16string>{Oncore("Gd", {0}), join("Ga", {lat, lon, low, {0}}),
                                           join("As", {lat, lon, low, {0}}), join("Au", {low, {0}}),
                                           Oncore("Gd", {1})}));
}

// The first argument is the latitude in degrees and the result is in centimetres. At latitude and
// longitude zero, X is the WGS 84 equatorial radius of 6378137 m; at the pole Z may differ by 2
// cm.
TEST_F(Configuration, EarthCentredCoordinates) {
    LONG xyz[3];
    EarthCentredCm(0, 0, 0, xyz);
    EXPECT_EQ(xyz[0], 637813700);
    EXPECT_EQ(xyz[1], 0);
    EXPECT_EQ(xyz[2], 0);
    EarthCentredCm(90, 0, 0, xyz);
    EXPECT_NEAR(xyz[2], 635675231, 2); // the polar radius
}

TEST_F(Configuration, UbloxReceiverSetupSendsTheTimePulseOnlyWhenItChanged) {
    InterfaceModeScope mode(kModeUbloxUbx);
    g_receiverIdentity.model = kModelUblox;
    host.parameters.applicationType = 4;
    host.parameters.elevationMask = -5;
    host.parameters.gpsMode = 2;
    host.parameters.satGps = TRUE;
    config.SendReceiverSetup();
    Flush();
    std::vector<std::u16string> ids;
    for (const auto& c : host.Commands()) {
        // Characters 2 and 3 are the message class and id, after the two sync bytes. No 06 31 is
        // among them, as the pulse settings are still those the configuration started with.
        ids.push_back(c.substr(2, 2));
    }
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"\u0006\u0024", u"\u000B\u0001", u"\u0006\u001D",
                                                u"\u0006\u003E"}));
    const auto sent = host.Commands();
    const auto& nav = sent[0];
    // A recorded frame has 6 header bytes before the payload and no checksum after it. Index 8 is
    // therefore payload byte 2, and index 18 payload byte 12.
    ASSERT_EQ(nav.size(), 6u + 36u);
    EXPECT_EQ(nav[8], 2); // static
    EXPECT_EQ(nav[9], 3);
    EXPECT_EQ(nav[18], 0); // the negative mask becomes 0
    const auto& gnss = sent[3];
    ASSERT_EQ(gnss.size(), 6u + 60u);
    // The payload starts with 4 bytes, the last being the number of blocks, and 7 blocks of 8
    // bytes follow: 4 + 56 = 60. Within a block the fifth byte switches the system on.
    EXPECT_EQ(gnss.substr(6, 4), (std::u16string{0, 0, 0x20, 7}));
    EXPECT_EQ(gnss.substr(10, 8), (std::u16string{0, 8, 16, 0, 1, 0, 1, 1})); // GPS on
    EXPECT_EQ(gnss.substr(26, 8), (std::u16string{2, 0, 16, 0, 0, 0, 0, 1})); // Galileo off
    EXPECT_EQ(gnss.substr(42, 8), (std::u16string{4, 0, 16, 0, 0, 0, 1, 1})); // IMES always off

    host.sent.clear();
    host.parameters.pulseMode = 1;
    host.parameters.ppsDuration = 1;
    host.timing.totalLate = 1.5;     // 1500 ns
    host.timing.utcCorrection = 100; // ns
    config.SendReceiverSetup();
    Flush();
    const auto tp = From(u"\u00B5\u0062\u0006\u0031");
    ASSERT_FALSE(tp.empty());
    std::u16string payload = tp[0].substr(6);
    // Multi-byte fields are little-endian. The delay near the end is the lateness less the UTC
    // correction, negated: -(1500 - 100) = -1400, which is 0xFFFFFA88 and goes out as 0x88, 0xFA,
    // 0xFF, 0xFF.
    EXPECT_EQ(payload,
              (std::u16string{1,    1,    0, 0, 0,    0,    0, 0, 100,  0,    0,    0,    100,  0,    0, 0,
                              0x51, 0xF7, 1, 0, 0x51, 0xF7, 1, 0, 0x88, 0xFA, 0xFF, 0xFF, 0xEF, 0x08, 0, 0}));
    EXPECT_EQ(config.m_ppsRate100, 1);
    EXPECT_EQ(config.m_ppsDurationSent, 1);

    // Either setting alone is a change.
    host.sent.clear();
    // The pulse mode stays at 1 here, so the duration is the one difference from what was last
    // sent. The time pulse must go out exactly once.
    host.parameters.ppsDuration = 0;
    config.SendReceiverSetup();
    Flush();
    const auto all = host.Commands();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const auto& c) { return c.starts_with(u"\u00B5\u0062\u0006\u0031"); }),
              1);
    EXPECT_EQ(config.m_ppsDurationSent, 0);
}

// Each constellation alone reaches its own bit of "@@Sc" and its own block of CFG-GNSS; each application type
// its own dynamic model.
TEST_F(Configuration, ConstellationsAndDynamicModelEachReachTheirByte) {
    struct Constellation {
        BOOL ReceiverParameters::*setting;
        int scBit;
        int gnssBlock; // the block's place in CFG-GNSS
    };
    // The two receivers number the systems differently, so each row names both places. Block 4,
    // IMES, has no row, and the loop below expects it to be off throughout.
    const Constellation constellations[] = {
        {&ReceiverParameters::satGps, 0x01, 0},     {&ReceiverParameters::satSbas, 0x80, 1},
        {&ReceiverParameters::satGalileo, 0x04, 2}, {&ReceiverParameters::satBeidou, 0x08, 3},
        {&ReceiverParameters::satQzss, 0x10, 5},    {&ReceiverParameters::satGlonass, 0x02, 6},
    };
    for (const Constellation& c : constellations) {
        SCOPED_TRACE(c.scBit);
        host.parameters = ReceiverParameters{};
        // GPS is cleared before the chosen setting is raised. The other way round, the GPS row
        // would switch off its own constellation.
        host.parameters.satGps = FALSE;
        host.parameters.*c.setting = TRUE;
        {
            host.sent.clear();
            // The inner braces end this mode before the u-blox mode is set below, so the two
            // scopes don't overlap.
            InterfaceModeScope mode(kModeMotorolaBinary);
            Identify(23, 12);
            config.SendReceiverSetup();
            Flush();
            EXPECT_TRUE(WasSent(Oncore("Sc", {c.scBit})));
        }
        host.sent.clear();
        InterfaceModeScope mode(kModeUbloxUbx);
        g_receiverIdentity.model = kModelUblox;
        config.SendReceiverSetup();
        Flush();
        const auto gnss = From(u"\u00B5\u0062\u0006\u003E");
        ASSERT_FALSE(gnss.empty());
        for (int block = 0; block < 7; ++block) {
            EXPECT_EQ(gnss[0][6 + 4 + 8 * block], block) << "system id";
            EXPECT_EQ(gnss[0][6 + 4 + 8 * block + 4], block == c.gnssBlock ? 1 : 0) << "block " << block;
        }
    }
    // Reserved and maximum channels of each system.
    const auto gnss = From(u"\u00B5\u0062\u0006\u003E");
    // These are the blocks of the last round, where GLONASS alone was on. Systems that are off
    // must still carry their channel numbers.
    ASSERT_FALSE(gnss.empty());
    const int channels[7][2] = {{8, 16}, {1, 3}, {0, 16}, {8, 16}, {0, 16}, {0, 3}, {8, 14}};
    for (int block = 0; block < 7; ++block) {
        EXPECT_EQ(gnss[0][6 + 4 + 8 * block + 1], channels[block][0]) << block;
        EXPECT_EQ(gnss[0][6 + 4 + 8 * block + 2], channels[block][1]) << block;
    }

    InterfaceModeScope mode(kModeUbloxUbx);
    g_receiverIdentity.model = kModelUblox;
    // Indexed by application type; the result is payload byte 2 of the navigation settings, at
    // index 8 of the frame.
    const int dynamicModel[] = {8, 3, 0, 5, 2}; // air, handheld, land, marine, static
    for (int type = 0; type < 5; ++type) {
        host.sent.clear();
        host.parameters.applicationType = type;
        config.SendReceiverSetup();
        Flush();
        const auto nav = From(u"\u00B5\u0062\u0006\u0024");
        ASSERT_FALSE(nav.empty());
        EXPECT_EQ(nav[0][8], dynamicModel[type]) << type;
    }
}

// The survey position of the 0-D mode as earth-centred centimetres; 3-D and 2-D clear it; other modes leave
// it alone.
TEST_F(Configuration, UbloxTimeModeByGpsMode) {
    InterfaceModeScope mode(kModeUbloxUbx);
    g_receiverIdentity.model = kModelUblox;
    host.reference = {0, 0, 0, 0};
    // X is stored low byte first in payload bytes 4 to 7: 0xC4, 0x43, 0x04, 0x26 is 0x260443C4, or
    // 637813700 cm. Y and Z are 0 at this reference point.
    const std::u16string fixed = {2, 0, 0, 0, 0xC4, 0x43, 0x04, 0x26, 0, 0, 0, 0, 0, 0,
                                  0, 0, 2, 0, 0, 0,    0,    0,    0,    0, 0, 0, 0, 0}; // X 637813700
    // std::u16string(28, 0) needs its round brackets to mean 28 zero characters; in braces it
    // would be a string of two. Mode 3 expects an empty list, as no such command may be sent.
    const struct {
        int gpsMode;
        std::vector<std::u16string> payloads;
    } cases[] = {{2, {fixed}}, {0, {std::u16string(28, 0)}}, {1, {std::u16string(28, 0)}}, {3, {}}};
    for (const auto& c : cases) {
        host.sent.clear();
        host.parameters.gpsMode = c.gpsMode;
        config.SendReceiverSetup();
        Flush();
        std::vector<std::u16string> payloads;
        for (const auto& command : host.Commands()) {
            if (command.starts_with(u"\u00B5\u0062\u0006\u001D")) {
                payloads.push_back(command.substr(6));
            }
        }
        EXPECT_EQ(payloads, c.payloads) << c.gpsMode;
    }
}

TEST_F(Configuration, PortConfigurationCarriesTheWholeRate) {
    const std::u16string prt = UbxPortConfiguration(115200).str();
    EXPECT_EQ(prt.substr(0, 6), (std::u16string{0xB5, 0x62, 6, 0, 20, 0}));
    EXPECT_EQ(prt.substr(6 + 4, 4), (std::u16string{0xC0, 0x08, 0, 0}));
    // 115200 is 0x0001C200 and needs more than 16 bits. Cut to two bytes it would be 49664, so the
    // third byte, 0x01, is the one that matters here.
    EXPECT_EQ(prt.substr(6 + 8, 4), (std::u16string{0x00, 0xC2, 0x01, 0x00}));
    EXPECT_EQ(prt.substr(6 + 12, 8), (std::u16string{3, 0, 3, 0, 0, 0, 0, 0}));
}

// The time aiding carries GPS time, not UTC: the GPS-UTC offset is added, and the accuracy is claimed in
// milliseconds (one second), not as a microsecond in the nanosecond field.
TEST_F(Configuration, AidingFrames) {
    // Gives a value as four characters of one byte each, low byte first, to compare with a slice
    // of a frame.
    auto le32 = [](ULONG v) {
        return std::u16string{static_cast<char16_t>(v & 0xFF), static_cast<char16_t>((v >> 8) & 0xFF),
                              static_cast<char16_t>((v >> 16) & 0xFF), static_cast<char16_t>(v >> 24)};
    };
    // 2024-03-15 12:34:56.789 UTC is GPS 12:35:14.789: week 2305, 5 days and 45314.789 s into it.
    const std::u16string time = UbxTimeAiding(1710506096, 789, 18).str();
    ASSERT_EQ(time.size(), 6u + 48u);
    EXPECT_EQ(time.substr(6 + 18, 2), (std::u16string{0x01, 0x09}));
    EXPECT_EQ(time.substr(6 + 20, 4), le32(5 * 86400000u + 45314789u));
    EXPECT_EQ(time.substr(6 + 28, 4), le32(1000)); // tAccMs
    EXPECT_EQ(time.substr(6 + 32, 4), le32(0));    // tAccNs
    EXPECT_EQ(time.substr(6 + 44, 4), le32(2));    // the time is valid
    // The leap seconds carry across the end of the week.
    const std::u16string weekEnd = UbxTimeAiding(1710633600 - 10, 0, 18).str(); // Saturday 23:59:50 UTC
    // Ten seconds before the week ends plus 18 leap seconds is 8 s into the next one: week 2306
    // (0x0902) and 8000 ms.
    EXPECT_EQ(weekEnd.substr(6 + 18, 2), (std::u16string{0x02, 0x09}));
    EXPECT_EQ(weekEnd.substr(6 + 20, 4), le32(8000));

    // The time set-up takes the receiver's offset, and the known one until the receiver has said.
    InterfaceModeScope mode(kModeUbloxUbx);
    // An offset of 0 counts as not yet reported and is replaced by 18, while a reported 17 is used
    // as it stands. 45296 is 12:34:56 in seconds.
    for (const auto& [said, used] : {std::pair<LONG, ULONG>{0, 18}, {17, 17}}) {
        host.sent.clear();
        host.decoded.gpsUtcOffsetSec = said;
        config.SendTimeSetup();
        Flush();
        const auto aiding = From(u"\u00B5\u0062\u000B\u0001");
        ASSERT_EQ(aiding.size(), 1u);
        EXPECT_EQ(aiding[0].substr(6 + 20, 4), le32(5 * 86400000u + (45296u + used) * 1000u + 789u)) << said;
    }
    const std::u16string position = UbxPositionAiding({-1.5, 2.25, 10, 0}).str();
    // Latitude, then longitude, in units of 1e-7 degrees and little-endian: -1.5 is -15000000
    // (0xFF1B1E40) and 2.25 is 22500000 (0x015752A0).
    EXPECT_EQ(position.substr(6, 8), (std::u16string{0x40, 0x1E, 0x1B, 0xFF, 0xA0, 0x52, 0x57, 0x01}));
}

TEST_F(Configuration, OtherModesSendNothing) {
    for (int m : {kModeGenericNmea, kModeMotorolaNmea, kModeMotorolaRxOnly, kModeMotorolaLoran}) {
        InterfaceModeScope mode(m);
        // A 12-channel receiver with T-RAIM gets commands from these calls in Motorola binary
        // mode, so the silence here comes from the interface mode alone. The list isn't cleared
        // between modes; one stray command would fail the later rounds too.
        Identify(3, 12, TRUE);
        config.SendReceiverSetup();
        config.SendTimingSetup();
        config.SendTimeSetup();
        config.SendPositionSetup();
        Flush();
        EXPECT_TRUE(host.Commands().empty()) << m;
        EXPECT_EQ(g_receiverIdentity.activeChannels, 12);
    }
}

} // namespace
