// The UBX decoder's texts and effects, message by message.
#include "receiver/UbxDecoder.h"
#include "tests/receiver/DecoderTestSupport.h"
#include "tests/receiver/FramerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace decoder_test;
using framer_test::UbxFrame;
using framer_test::Units;

// Feeds hand-built UBX frames to a decoder that works on the recording view's own state. Tests set
// switches such as rawWindowShown on the view between calls, and the next Decode acts on them; the
// effects are then read back from the same view. The view must stay declared before the decoder,
// since members are initialized in that order and the decoder is built from it. State carries over
// from one Decode to the next within a test, and each test gets a new fixture.
struct UbxFixture : ::testing::Test {
    RecordingView view;
    UbxDecoder decoder{view, view.decoded, view.pairing};

    // Wraps the payload in a frame, then turns the bytes into the 16-bit units of a CString. The
    // payload is a std::string because it may contain zero bytes.
    std::u16string Decode(unsigned cls, unsigned id, const std::string& payload) {
        return decoder
            .DecodeUbxMessage(CString(
                Units(UbxFrame(static_cast<unsigned char>(cls), static_cast<unsigned char>(id), payload))))
            .str();
    }
};

TEST_F(UbxFixture, FramesThatAreNotUbxAreRefused) {
    // Seven bytes with a good start, one fewer than the smallest frame of eight. The explicit
    // length keeps the zeros inside the literal from ending the string.
    EXPECT_EQ(decoder.DecodeUbxMessage(CString(Units(std::string("\xB5\x62\x05\x01\x00\x00\x06", 7)))).str(),
              u"");
    EXPECT_EQ(decoder.DecodeUbxMessage(u"$GPGGA,1,2,3").str(), u"");
    EXPECT_TRUE(view.binaryLog.empty());
    EXPECT_TRUE(view.pvtLines.empty());
}

TEST_F(UbxFixture, NamesAndUnhandledMessages) {
    // A logging second makes the decoder build the full text; without it or the raw window the
    // answer would be just "UBX".
    view.logSecond = TRUE;
    // Known messages that are too short get the same "..." as unknown ids. The short ones sit one
    // byte below a length that later tests decode: 27 of 28 for POSLLH, 71 of 72 for AID-HUI, 39
    // of 40 for MON-VER, 7 of 8 for TIM-DOSC.
    struct Case {
        unsigned cls, id;
        std::string payload;
        std::u16string text;
    } cases[] = {
        {0x05, 0x01, std::string("\x06\x01", 2), u"UBX-ACK ACK\n"},
        {0x05, 0x00, std::string("\x06\x01", 2), u"UBX-ACK NAK\n"},
        {0x05, 0x07, "", u"UBX-ACK Unknown ID ???\n"},
        {0x01, 0x02, std::string(27, '\0'), u"UBX-NAV  ...\n"}, // POSLLH one byte short
        {0x01, 0x35, std::string(20, '\0'), u"UBX-NAV  ...\n"},
        {0x02, 0x10, "", u"UBX-RXM  ...\n"},
        {0x04, 0x02, "text", u"UBX-INF  ...\n"},
        {0x06, 0x01, std::string(3, '\0'), u"UBX-CFG  ...\n"},
        {0x0B, 0x02, std::string(71, '\0'), u"UBX-AID  ...\n"}, // AID-HUI without its flags
        {0x0B, 0x31, "", u"UBX-AID  ...\n"},
        {0x0A, 0x04, std::string(39, '\0'), u"UBX-MON  ...\n"},
        {0x0D, 0x11, std::string(7, '\0'), u"UBX-TIM  ...\n"},
        {0x27, 0x03, "", u"UBX-27 ?~Unknown Message Class-???  ...\n"},
        {0x09, 0x14, "", u"UBX-UPD-SOS\n"},
        {0x09, 0x0C, "", u"UBX-UPD-FLWRI\n"},
        {0x09, 0x03, "", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.cls, c.id, c.payload), c.text) << Narrow(c.text);
    }
    // Every frame goes to the binary log and writes "..." to the PVT log of a logging second.
    EXPECT_EQ(view.binaryLog.size(), std::size(cases));
    // The count includes the last case, whose returned text is empty: it is logged like the
    // others.
    EXPECT_EQ(view.WrittenPvtLines(), std::vector<std::u16string>(std::size(cases), u"..."));
    EXPECT_TRUE(view.positions.empty());
}

TEST_F(UbxFixture, TruncatedFrameCountsAsWrongLength) {
    // The length field promises 28 bytes, the frame holds 10.
    const std::string frame = std::string("\xB5\x62\x01\x02\x1C\x00", 6) + std::string(10, '\x01');
    // With the raw window shown, a decoded position would appear as text, so the bare "..." proves
    // that the fields were not read.
    view.rawWindowShown = TRUE;
    EXPECT_EQ(decoder.DecodeUbxMessage(CString(Units(frame))).str(), u"UBX-NAV  ...\n");
    EXPECT_TRUE(view.positions.empty());
}

TEST_F(UbxFixture, PosLlhPositionAndDetail) {
    PayloadBuilder p(28);
    // Longitude comes before latitude, both signed in units of 1e-7 degree: 447654405 is
    // 44.7654405. The cast keeps the two's complement bits of a negative value.
    p.Put(0, 416070000, 4).Put(4, static_cast<unsigned>(-688066651), 4).Put(8, 447654405, 4);
    p.Put(12, 13684, 4).Put(16, 43156, 4).Put(20, 8900, 4).Put(24, 14580, 4);
    // Without the raw window or a logging second nobody reads the text: a mark says the frame was taken.
    EXPECT_EQ(Decode(0x01, 0x02, p.Bytes()), u"UBX\n");
    ASSERT_EQ(view.positions.size(), 1u);
    EXPECT_NEAR(view.positions[0].latitude, 44.7654405, 1e-12);
    EXPECT_NEAR(view.positions[0].longitude, -68.8066651, 1e-12);
    EXPECT_NEAR(view.positions[0].heightWgs84, 13.684, 1e-12);
    EXPECT_NEAR(view.positions[0].altitudeMsl, 43.156, 1e-12);

    // The same frame again, now with a reader for its text. The PVT line gets the detail alone,
    // without the message name and the line end.
    view.rawWindowShown = TRUE;
    const std::u16string detail =
        u"iTOW = 416070000, lon = -68.80666510, lat = 44.76544050, height = 13.684, "
        u"MSL = 43.156, hAcc = 8900, vAcc = 14580";
    EXPECT_EQ(Decode(0x01, 0x02, p.Bytes()), u"UBX-NAV-POSLLH " + detail + u"\n");
    EXPECT_EQ(view.pvtLines.back(), detail);
}

// Builds a 20-byte TIMEUTC payload, by default for 2021-02-23 18:04:30. The low three bits of
// valid decide whether the decoder takes the time, and nano is a signed fraction that may move the
// epoch to a neighbouring second.
std::string TimeUtc(unsigned valid, unsigned year = 2021, unsigned month = 2, unsigned day = 23,
                    int nano = -1234, unsigned second = 30) {
    PayloadBuilder p(20);
    p.Put(0, 410688000, 4).Put(4, 25, 4).Put(8, static_cast<unsigned>(nano), 4).Put(12, year, 2);
    p.Put(14, month, 1).Put(15, day, 1).Put(16, 18, 1).Put(17, 4, 1).Put(18, second, 1).Put(19, valid, 1);
    return p.Bytes();
}

TEST_F(UbxFixture, TimeUtcNeedsAllThreeValidBits) {
    // 3, 5 and 6 each lack exactly one of the three bits, so a check that leaves out a bit would
    // let one of them through.
    for (unsigned valid : {0x00u, 0x03u, 0x05u, 0x06u}) {
        Decode(0x01, 0x21, TimeUtc(valid));
    }
    // A negative time is the "no time yet" state, so the refused messages have left it as it was.
    EXPECT_LT(view.decoded.rxTime.GetTime(), 0);
    EXPECT_TRUE(view.clockSyncs.empty());

    view.gpsRxOnLocalTime = TRUE; // never applied to UBX times
    view.timeZoneBiasMin = 60;
    EXPECT_EQ(Decode(0x01, 0x21, TimeUtc(0x07)), u"UBX\n");
    // No tick has come before this message, so it does two things: the clock is set to the
    // message's own second, 30, and rxTime becomes 31, the label of the next edge. The nano of
    // -1234 is far too small to change the second.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2021, 2, 23, 18, 4, 31)));
    EXPECT_EQ(view.clockSyncs, (std::vector<__time64_t>{AfterRolloverCheck(Utc(2021, 2, 23, 18, 4, 30))}));
    EXPECT_TRUE(view.pairing.decoderTicks);
    EXPECT_EQ(view.clockDisplays, 1);

    // After a tick the next message only prepares the time; a bad date keeps it but still advances it.
    view.pairing.tickSinceTimeMessage = TRUE;
    // 0xF7 has the three needed bits set and others besides, which must not matter. Month 13 gives
    // no usable date, so rxTime goes from 31 to 32 by counting on from the held time.
    Decode(0x01, 0x21, TimeUtc(0xF7, 2021, 13, 23));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2021, 2, 23, 18, 4, 32)));
    EXPECT_EQ(view.clockSyncs.size(), 1u);
    EXPECT_FALSE(view.pairing.tickSinceTimeMessage);

    view.rawWindowShown = TRUE;
    // The text shows the fields as received, second 30 and nano -1234, not the rounded epoch or
    // the label of the next edge.
    EXPECT_EQ(Decode(0x01, 0x21, TimeUtc(0x07)),
              u"UBX-NAV-TIMEUTC iTOW = 410688000, tAcc = 25, nano = -1234, date (YMD) 2021, 2, 23, "
              u"Time = 18:04:30, valid = 07\n");
}

// The epoch is the nearest whole second: a receiver may give the second before it with a fraction just
// short of one (the tick labelled a second behind otherwise), or the second after it with a negative one.
TEST_F(UbxFixture, TimeUtcTakesTheNearestSecond) {
    // A fraction of exactly half a second moves away from the given second: 29 with +500'000'000
    // and 31 with -500'000'000 both become 30, while one nanosecond less leaves the second as it
    // is.
    struct Case {
        unsigned second;
        int nano;
        unsigned epochSecond;
    } cases[] = {
        {29, 999'999'990, 30}, {30, -20, 30},          {30, 499'999'999, 30},
        {29, 500'000'000, 30}, {31, -500'000'000, 30}, {31, -499'999'999, 31},
        {59, 999'000'000, 60}, // into the next minute
        {60, 0, 59},           // an inserted leap second: the edge after it is the next minute's first
    };
    for (const Case& c : cases) {
        view.pairing.tickSinceTimeMessage = TRUE; // the tick came: the message only labels the next edge
        Decode(0x01, 0x21, TimeUtc(0x07, 2021, 2, 23, c.nano, c.second));
        // The seconds are added to the start of the minute so that they can carry over. Second 59
        // with 999'000'000 ns is epoch 60, so the label is 18:05:01; the leap second 60 counts as
        // 59, so the label is 18:05:00.
        EXPECT_EQ(view.decoded.rxTime.GetTime(),
                  AfterRolloverCheck(Utc(2021, 2, 23, 18, 4, 0) + c.epochSecond + 1))
            << c.second << " s and " << c.nano << " ns";
    }
}

// Builds an SVINFO payload: eight bytes of head, then twelve for each channel. By default the head
// gives the true number of channels; a numCh of zero or more replaces it, so that a test can
// promise more channels than the payload holds.
std::string SvInfo(const std::vector<std::array<int, 8>>& channels, int numCh = -1) {
    PayloadBuilder p(8);
    p.Put(0, 1000, 4).Put(4, numCh < 0 ? channels.size() : static_cast<unsigned>(numCh), 1).Put(5, 4, 1);
    std::size_t at = 8;
    for (const auto& c : channels) { // chn, svid, flags, quality, cno, elev, azim, prRes
        p.Put(at, c[0], 1)
            .Put(at + 1, c[1], 1)
            .Put(at + 2, c[2], 1)
            .Put(at + 3, c[3], 1)
            .Put(at + 4, c[4], 1);
        // Elevation is a signed byte and prRes a signed four-byte value, hence the casts, while
        // the azimuth takes two bytes because it goes beyond 255.
        p.Put(at + 5, static_cast<unsigned>(c[5]), 1)
            .Put(at + 6, c[6], 2)
            .Put(at + 8, static_cast<unsigned>(c[7]), 4);
        at += 12;
    }
    return p.Bytes();
}

TEST_F(UbxFixture, SvInfoFillsTheChannelTable) {
    // Every row starts as non-empty, so an empty row afterwards shows that the message cleared it.
    view.decoded.satTables.m_satTable.fill(SatelliteChannelRow{7, 7, 7, 7, 7, 7, 7}); // reset by every SVINFO
    Decode(0x01, 0x30,
           SvInfo({
               {0, 5, 0x01, 7, 40, 45, 200, 0},  // used: signal 23
               {1, 12, 0x01, 4, 10, 30, 100, 0}, // cno 10: signal 0
               {2, 20, 0x11, 7, 70, 95, 400, 0}, // signal held at 39, elevation 90, azimuth 359
               {255, 7, 0x01, 4, 30, 20, 10, 0}, // no channel: template row, still used and visible
               {4, 9, 0x00, 3, 30, -3, 10, 0},   // below the horizon
               {5, 11, 0x00, 1, 0, 10, 10, 0},   // no signal: template row, visible
           }));
    const SatelliteChannelTable& t = view.decoded.satTables.m_satTable;
    // The sixth value packs two bytes, quality in the low one and flags above it. The shift binds
    // tighter than the or, so quality 7 with flags 0x01 is 0x107.
    EXPECT_EQ(t[0], (SatelliteChannelRow{5, 45, 200, 23, 1, 7 | 0x01 << 8, 0}));
    EXPECT_EQ(t[1], (SatelliteChannelRow{12, 30, 100, 0, 1, 4 | 0x01 << 8, 0}));
    EXPECT_EQ(t[2], (SatelliteChannelRow{20, 90, 359, 39, 1, 7 | 0x11 << 8, 0}));
    // The last three channels leave no row of their own: one has no channel number, one is below
    // the horizon and one has no signal.
    for (int i = 3; i < 16; ++i) {
        EXPECT_EQ(t[i], SatelliteChannelTables::m_emptySatRow) << i;
    }
    EXPECT_EQ(view.Cell(18, 4), u"GPS");
    EXPECT_EQ(view.Cell(18, 5), u"SATs");
    // Visible and tracked are counted apart from the rows. Five of the six channels are visible,
    // the one at elevation -3 being left out, and four have the lowest flag bit set, among them
    // the one without a channel number.
    EXPECT_EQ(view.Cell(18, 6), u"5 Visible");
    EXPECT_EQ(view.Cell(18, 8), u"4 Tracked");
    EXPECT_EQ(view.trackedCounts, (std::vector<int>{4}));
    EXPECT_EQ(view.gridRefreshes, 1);
}

TEST_F(UbxFixture, SvInfoReadsOnlyTheChannelsItHolds) {
    // numCh promises 20 channels; two are there.
    Decode(0x01, 0x30, SvInfo({{0, 5, 1, 7, 40, 45, 200, 0}, {1, 6, 1, 7, 40, 45, 200, 0}}, 20));
    EXPECT_EQ(view.decoded.satTables.m_satTable[1].prn, 6);
    EXPECT_EQ(view.decoded.satTables.m_satTable[2], SatelliteChannelTables::m_emptySatRow);
    EXPECT_EQ(view.Cell(18, 6), u"2 Visible");
    // At most 16 channels reach the table.
    std::vector<std::array<int, 8>> many;
    // Satellite ids run one ahead of the index, so the last of the 16 rows holds 16. The tracked
    // count stops at 16 too, although 18 channels are flagged.
    for (int k = 0; k < 18; ++k) {
        many.push_back({k, k + 1, 1, 7, 40, 10, 10, 0});
    }
    Decode(0x01, 0x30, SvInfo(many));
    EXPECT_EQ(view.decoded.satTables.m_satTable[15].prn, 16);
    EXPECT_EQ(view.Cell(18, 8), u"16 Tracked");
}

TEST_F(UbxFixture, SvInfoTexts) {
    view.rawWindowShown = TRUE;
    std::vector<std::array<int, 8>> channels;
    // Nine channels, one more than fit on the first line of the text. Elevation and prRes are
    // negative to show that they are read as signed.
    for (int k = 0; k < 9; ++k) {
        channels.push_back({k, k + 1, 1, 7, 40, -1, 10, -25});
    }
    const std::u16string text = Decode(0x01, 0x30, SvInfo(channels));
    const std::u16string first =
        u"chn=0, svid=1, flags=01, quality=07, cno=40, elev=-1, azim=10, prRes=-25, ";
    const std::u16string ninth =
        u"chn=8, svid=9, flags=01, quality=07, cno=40, elev=-1, azim=10, prRes=-25, , ";
    // 15 is the length of the "UBX-NAV-SVINFO " prefix. The returned text goes straight on to the
    // first channel, without the head that opens the PVT line.
    EXPECT_EQ(text.substr(0, 15 + first.size()), u"UBX-NAV-SVINFO " + first);
    EXPECT_NE(text.find(u"\n" + std::u16string(30, u' ') + ninth + u"\n"), std::u16string::npos);
    const std::u16string head = u"iTOW = 1000, numCh = 9, globalFlags = 04, res = 0, ";
    EXPECT_EQ(view.pvtLines.back().substr(0, head.size() + first.size()), head + first);
}

TEST_F(UbxFixture, StatusAndDop) {
    PayloadBuilder status(16);
    status.Put(4, 5, 1);
    Decode(0x01, 0x03, status.Bytes());
    EXPECT_EQ(view.Cell(19, 1), u"Time only fix (0-D Nav)");
    EXPECT_EQ(view.receiverMode, (std::vector<int>{1}));
    EXPECT_EQ(view.fixTypes, (std::vector<int>{1}));

    PayloadBuilder dop(18);
    // Seven two-byte values in hundredths, from offset 4 on. Each is different, 100, 111, 122 and
    // so on, so a mix-up in their order shows.
    for (int i = 0; i < 7; ++i) {
        dop.Put(4 + 2 * i, 100 + 11 * i, 2); // g 1.00, p 1.11, t 1.22, v 1.33, h 1.44, n, e
    }
    Decode(0x01, 0x04, dop.Bytes());
    // The last status decides what is displayed: after a time-only fix just T appears, though the
    // view still gets five values. After the 3-D status below, the same message shows P, H and V
    // as well.
    EXPECT_EQ(view.Cell(20, 1), u"DOPs: T = 1.2");
    ASSERT_EQ(view.dops.size(), 1u);
    // The view takes h before v before t, whereas the message sends t, v, h, so the order must be
    // changed on the way.
    const double expected[] = {1.00, 1.11, 1.44, 1.33, 1.22}; // g, p, h, v, t
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(view.dops[0][i], expected[i], 1e-12) << i;
    }

    status.Put(4, 3, 1);
    Decode(0x01, 0x03, status.Bytes());
    EXPECT_EQ(view.Cell(19, 1), u"3-D Fix");
    view.rawWindowShown = TRUE;
    EXPECT_EQ(Decode(0x01, 0x04, dop.Bytes()), u"UBX-NAV-DOP iTOW = 0, gDOP = 1.00, pDOP = 1.11, tDOP = "
                                               u"1.22, vDOP = 1.33, hDOP = 1.44, nDOP = 1.55, "
                                               u"eDOP = 1.66\n");
    EXPECT_EQ(view.Cell(20, 1), u"DOPs: T = 1.2, P = 1.1, H = 1.4, V = 1.3");

    // Fix code 9 is unknown: the cell is emptied and the mode becomes -1, so the earlier 3-D state
    // does not stay on the screen.
    status.Put(4, 9, 1).Put(5, 0xDD, 1);
    EXPECT_EQ(
        Decode(0x01, 0x03, status.Bytes()),
        u"UBX-NAV-STATUS iTOW = 0, gpsFix = 9, flags = 0xDD, diffStat = 0x00, res = 0, ttff = 0, msss = 0\n");
    EXPECT_EQ(view.Cell(19, 1), u"");
    EXPECT_EQ(view.receiverMode.back(), -1);
    EXPECT_EQ(view.fixTypes.size(), 2u); // not called for an unknown fix
}

TEST_F(UbxFixture, EachFixKindGivesItsTextAndFixType) {
    // Several codes share a fix type: dead reckoning counts as 2 like a 2D fix, and the combined
    // fix as 3 like a 3-D one. Code 5, time only, gives 1 and is covered by the test above.
    const struct {
        int gpsFix;
        const char16_t* text;
        int fixType;
    } cases[] = {{0, u"No Fix", 0},
                 {1, u"Dead reckoning only", 2},
                 {2, u"2D-fix", 2},
                 {3, u"3-D Fix", 3},
                 {4, u"GPS + dead reckoning combined", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gpsFix);
        PayloadBuilder status(16);
        status.Put(4, c.gpsFix, 1);
        Decode(0x01, 0x03, status.Bytes());
        EXPECT_EQ(view.Cell(19, 1), c.text);
        ASSERT_FALSE(view.fixTypes.empty());
        EXPECT_EQ(view.fixTypes.back(), c.fixType);
    }
}

TEST_F(UbxFixture, MonVerWithExtensions) {
    view.rawWindowShown = TRUE;
    // 30 bytes of software version, 10 of hardware version, then 30 for each extension: 40 + 2 *
    // 30 = 100.
    PayloadBuilder p(100);
    p.PutText(0, "ROM CORE 3.01 (107888)").PutText(30, "00080000").PutText(40, "FWVER=TIM 1.10");
    // Reading must stop at the field's 30 bytes, since no zero marks the end here.
    p.PutText(70, std::string(30, 'X')); // a full field without a terminating zero
    const std::u16string ext2(30, u'X');
    EXPECT_EQ(
        Decode(0x0A, 0x04, p.Bytes()),
        u"UBX-MON-VER  Software Version ROM CORE 3.01 (107888), Hardware Version 00080000, FWVER=TIM 1.10, " +
            ext2 + u"  ...\n");
    EXPECT_EQ(view.rxIdSet, (std::vector<std::u16string>{u"u-blox Receiver/Software Version\n"
                                                         u"Software Version: ROM CORE 3.01 (107888)\n"
                                                         u"Hardware Version: 00080000\n"
                                                         u"ROM and extensions:\n"
                                                         u"FWVER=TIM 1.10\n" +
                                                         ext2 + u"\n"}));
    // A partial extension is not one.
    PayloadBuilder q(69);
    q.PutText(0, "7.03 (45969)").PutText(30, "00040007").PutText(40, "partial");
    EXPECT_EQ(Decode(0x0A, 0x04, q.Bytes()),
              u"UBX-MON-VER  Software Version 7.03 (45969), Hardware Version 00040007  ...\n");
}

TEST_F(UbxFixture, TextsBelongToTheirCall) {
    // The ID window may pump messages and so decode another frame while this one is being decoded.
    view.rawWindowShown = TRUE;
    std::u16string inner;
    view.onRxIdSetText = [&] {
        view.onRxIdSetText = nullptr;
        inner = Decode(0x05, 0x01, std::string("\x0A\x04", 2));
    };
    PayloadBuilder p(40);
    p.PutText(0, "SW").PutText(30, "HW");
    // The inner decode runs in the middle of this one, so the outer text must come out whole and
    // without any part of the inner. A text buffer shared between calls would mix the two.
    EXPECT_EQ(Decode(0x0A, 0x04, p.Bytes()), u"UBX-MON-VER  Software Version SW, Hardware Version HW  ...\n");
    EXPECT_EQ(inner, u"UBX-ACK ACK\n");
}

TEST_F(UbxFixture, MonHwAntennaAndLayouts) {
    // States 2, 3 and 4 map to panes 0, 1 and 2; 0 and 1 have no pane and give -1.
    struct Case {
        unsigned aStatus;
        int pane;
    } cases[] = {{2, 0}, {3, 1}, {4, 2}, {0, -1}, {1, -1}};
    for (const Case& c : cases) {
        PayloadBuilder p(60);
        p.Put(20, c.aStatus, 1);
        Decode(0x0A, 0x09, p.Bytes());
        EXPECT_EQ(view.antenna.back(), c.pane) << c.aStatus;
    }
    view.rawWindowShown = TRUE;
    PayloadBuilder p60(60), p68(68);
    // The message comes in two lengths. In the 68-byte form the fields from jamInd on lie eight
    // bytes later, 45 becoming 53 and 48 becoming 56, while aStatus stays at 20. Equal values at
    // the shifted places must give the same text, so the length has to choose the offsets.
    p60.Put(0, 0x1234, 4).Put(45, 7, 1).Put(48, 0xAB, 4).Put(52, 0xCD, 4).Put(56, 0xEF, 4).Put(20, 2, 1);
    p68.Put(0, 0x1234, 4).Put(53, 7, 1).Put(56, 0xAB, 4).Put(60, 0xCD, 4).Put(64, 0xEF, 4).Put(20, 2, 1);
    const std::u16string text = u"UBX-MON-HW pinSel = 1234, pinBank = 0000, pinDir = 0000, pinVal = 0000, "
                                u"noisePerMS = 0, agcCnt = 0, aStatus = 2, aPower = 0, flags = 0, res1 = 0, "
                                u"usedMask = 0, jamInd = 7, pinIrq = 00AB, pullH = 00CD, pullL = 00EF\n";
    EXPECT_EQ(Decode(0x0A, 0x09, p60.Bytes()), text);
    EXPECT_EQ(Decode(0x0A, 0x09, p68.Bytes()), text);
}

// Sets just the leap second fields of the 72-byte payload: ls is the present offset, lsf the one
// after the change, wnf and dn the week and day of the change. The flags fill the last four bytes,
// and without them set the values do not count.
std::string AidHui(unsigned ls, unsigned wnf, unsigned dn, unsigned lsf, unsigned flags) {
    PayloadBuilder p(72);
    p.Put(26, ls, 2).Put(28, wnf, 2).Put(30, dn, 2).Put(32, lsf, 2).Put(68, flags, 4);
    return p.Bytes();
}

TEST_F(UbxFixture, AidHuiLeapSecondState) {
    // Week 1929 plus 6 days is 2016-12-31; week 1934 plus 1 day is 2017-01-30.
    view.gpsYear = 2016;
    view.gpsMonth = 11;
    // The month and year of the view stand for the present. Up to the month before the change the
    // offset is ls; from the leap month on it is lsf. The indicator is set only in the month just
    // before: 1 to add, 2 to take away, 3 if both offsets are equal.
    struct Case {
        unsigned ls, wnf, dn, lsf, flags;
        int year, month;
        LONG offset;
        int pending, indicator;
    } cases[] = {
        {17, 1929, 6, 18, 0x00, 2016, 11, 0, -1, 3},  // invalid flags: (0, 0) in the month before the leap
        {17, 1929, 6, 18, 0x07, 2016, 11, 17, 1, 1},  // leap next month, one second to add
        {18, 1929, 6, 17, 0x07, 2016, 11, 18, 2, 2},  // one to take away
        {17, 1929, 6, 18, 0x07, 2016, 10, 17, 1, 0},  // two months ahead: no indicator yet
        {17, 1929, 6, 18, 0x07, 2017, 1, 18, -1, 0},  // passed
        {17, 1929, 6, 18, 0x07, 2016, 12, 18, -1, 0}, // in the leap month itself
        {18, 1934, 1, 18, 0x07, 2016, 12, 18, 5, 3},  // equal: pending kept; next month over the new year
    };
    for (const Case& c : cases) {
        view.gpsYear = c.year;
        view.gpsMonth = c.month;
        // Preset to values the decoder would not produce from these cases. A 99 left over would
        // show that the offset was not written, and the 5 that stays in the last case shows that
        // equal offsets leave pending untouched.
        view.decoded.leapSecondPending = 5;
        view.decoded.gpsUtcOffsetSec = 99;
        Decode(0x0B, 0x02, AidHui(c.ls, c.wnf, c.dn, c.lsf, c.flags));
        EXPECT_EQ(view.decoded.gpsUtcOffsetSec, c.offset)
            << c.ls << " " << c.lsf << " " << c.year << "-" << c.month;
        EXPECT_EQ(view.decoded.leapSecondPending, c.pending)
            << c.ls << " " << c.lsf << " " << c.year << "-" << c.month;
        EXPECT_EQ(view.decoded.ntpLeapIndicator, c.indicator)
            << c.ls << " " << c.lsf << " " << c.year << "-" << c.month;
    }
    view.logSecond = TRUE;
    view.gpsYear = 2016;
    view.gpsMonth = 11;
    EXPECT_EQ(Decode(0x0B, 0x02, AidHui(17, 1929, 6, 18, 0x07)),
              u"UBX-AID-HUI  ... utcLS = 17, utcWNF = 1929, utcDN = 6, utcLSF = 18 ... valid = 0x07 -->> "
              u"LS Pending = 1, NTP Leap Indicator = 1\n");
}

TEST_F(UbxFixture, ConfigurationAndTimingAnswers) {
    view.rawWindowShown = TRUE;
    PayloadBuilder prt(20);
    prt.Put(0, 1, 1).Put(4, 0x8D0, 4).Put(8, 115200, 4).Put(12, 0x7, 2).Put(14, 0x1, 2);
    EXPECT_EQ(Decode(0x06, 0x00, prt.Bytes()),
              u"UBX-CFG-PRT portID = UART #1, res0 = 0, res1 = 0, mode = 000008D0, baudRate = 115200, "
              u"inProtoMask = 0007, outProtoMask = 0001, flags = 0000, pad = 0\n");
    // A port number without a name must still give a line, with "unknown" in its place.
    prt.Put(0, 9, 1);
    EXPECT_NE(Decode(0x06, 0x00, prt.Bytes()).find(u"portID = unknown,"), std::u16string::npos);

    PayloadBuilder tp5(32);
    // 0xFFFF in the reserved field prints as -1 because it is read as signed, like the group delay
    // after it.
    tp5.Put(0, 1, 1).Put(2, 0xFFFF, 2).Put(4, 50, 2).Put(6, static_cast<unsigned>(-3), 2);
    tp5.Put(8, 1, 4).Put(12, 10, 4).Put(16, 0xC0000000u, 4).Put(20, 0x80010000u, 4);
    tp5.Put(24, static_cast<unsigned>(-7), 4);
    const std::u16string head = u"UBX-CFG-TP5 TimePulse1, res0 = 0, res1 = -1, antCableDelay = 50 ns, "
                                u"rfGroupDelay = -3 ns, ";
    // Two flag bits choose the units independently: 0x08 gives Hz instead of us for the period,
    // 0x10 gives a length in us instead of a ratio. A ratio is the raw value over 2^32, so
    // 0xC0000000 is 0.75 and 0x80010000 is 0.500015. The extra 0x100 in the first form does not
    // reach the printed flags.
    struct Case {
        unsigned flags;
        std::u16string rest;
    } forms[] = {
        {0x18 | 0x100, u"freqPeriod = 1 Hz, freqPeriodLock = 10 Hz, pulseLenRatio = 3221225472 us, "
                       u"pulseLenRatioLock = 2147549184 us, userDelay = -7 ns, ubx_flags = 0x18\n"},
        {0x08, u"freqPeriod = 1 Hz, freqPeriodLock = 10 Hz, pulseLenRatio = 0.750000 ratio, "
               u"pulseLenRatioLock = 0.500015 ratio, userDelay = -7 ns, ubx_flags = 0x8\n"},
        {0x10, u"freqPeriod = 1 us, freqPeriodLock = 10 us, pulseLenRatio = 3221225472 us, "
               u"pulseLenRatioLock = 2147549184 us, userDelay = -7 ns, ubx_flags = 0x10\n"},
        {0x07, u"freqPeriod = 1 us, freqPeriodLock = 10 us, pulseLenRatio = 0.750000 ratio, "
               u"pulseLenRatioLock = 0.500015 ratio, userDelay = -7 ns, ubx_flags = 0x7\n"},
    };
    for (const Case& c : forms) {
        tp5.Put(28, c.flags, 4);
        EXPECT_EQ(Decode(0x06, 0x31, tp5.Bytes()), head + c.rest) << c.flags;
    }

    // The quantization error is signed, so the cast value must come back as -456.
    PayloadBuilder timTp(16);
    timTp.Put(0, 416070000, 4)
        .Put(4, 123, 4)
        .Put(8, static_cast<unsigned>(-456), 4)
        .Put(12, 2146, 2)
        .Put(14, 3, 1);
    EXPECT_EQ(
        Decode(0x0D, 0x01, timTp.Bytes()),
        u"UBX-TIM-TP towMS = 416070000, towSubMS = 123, qErr = -456, week = 2146, flags = 3, res = 0\n");
    PayloadBuilder dosc(8);
    dosc.Put(0, 2, 1).Put(4, 32768, 4);
    EXPECT_EQ(Decode(0x0D, 0x11, dosc.Bytes()), u"UBX-TIM-DOSC ver = 2, D/A value = 32768\n");
    // Fields left at zero are still printed, so the whole line is fixed by the two values set
    // here.
    PayloadBuilder tmode(28);
    tmode.Put(0, 2, 4).Put(4, static_cast<unsigned>(-100), 4);
    EXPECT_EQ(Decode(0x06, 0x1D, tmode.Bytes()),
              u"UBX-CFG-TMODE timeMode = 2, fixedPosX = -100, fixedPosY = 0, fixedPosZ = 0, fixedPosVar = 0, "
              u"svinMinDur = 0, svinVarLimit = 0\n");
}

} // namespace
