// The decoder's entry and common end, the time of the next tick, precedence, timers and length checks.
#include "tests/receiver/OncoreTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace oncore_test;

// An "@@Ea" at the given time, everything else zero.
OncoreBuilder Ea(int year, int month, int day, int hour, int minute, int second, unsigned nanoseconds = 0) {
    OncoreBuilder b("Ea", 73);
    b.Put(4, month, 1).Put(5, day, 1).Put(6, year, 2).Put(8, hour, 1).Put(9, minute, 1).Put(10, second, 1);
    b.Put(11, nanoseconds, 4);
    return b;
}

OncoreBuilder Ha(int status = 0) {
    OncoreBuilder b("Ha", 151);
    b.Put(4, 3, 1).Put(5, 14, 1).Put(6, 2021, 2).Put(8, 10, 1).Put(9, 20, 1).Put(10, 30, 1);
    b.Put(129, status, 2);
    return b;
}

TEST(OncoreEntry, RefusesWhatIsNoMessageAndEndsEveryOtherTheCommonWay) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    EXPECT_EQ(Decode(decoder, u"@@"), "");
    EXPECT_EQ(Decode(decoder, u"@Axxxxx"), "");
    EXPECT_EQ(Decode(decoder, u"x@@Ea"), "");
    EXPECT_TRUE(view.binaryLog.empty());
    EXPECT_TRUE(view.pvtLines.empty());

    // Unknown ids, recognised ids without a text, and framed ids without a handler; while nobody reads the
    // text, the id alone.
    for (const char* id : {"Zz", "Bc", "Bl", "Cd", "Ch", "Ec", "Co", "Fd", "Tf", "Tq"}) {
        SCOPED_TRACE(id);
        const CString message = OncoreBuilder(id, 8);
        view.rawWindowShown = TRUE;
        EXPECT_EQ(Decode(decoder, message), std::string("@@") + id + " ...\n");
        EXPECT_EQ(view.binaryLog.back(), message.str());
        EXPECT_EQ(view.pvtLines.back(), u"");
        view.rawWindowShown = FALSE;
        EXPECT_EQ(Decode(decoder, message), std::string("@@") + id + "\n");
    }
    EXPECT_TRUE(view.rxIdAdded.empty());

    // "@@Ao" is never framed but has a handler: the receiver-ID window gets its bare text.
    EXPECT_EQ(Decode(decoder, u"@@Ao"), "@@Ao ...\n");
    ASSERT_EQ(view.rxIdAdded.size(), 1u);
    EXPECT_EQ(view.rxIdAdded[0], u"@@Ao ");
}

TEST(OncoreEntry, AMessageOfTheWrongLengthIsNotTakenAndNeverReadPastItsEnd) {
    RecordingOncoreView view;
    view.pairing.tickSinceTimeMessage = FALSE;
    view.rawWindowShown = TRUE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    struct Case {
        const char* id;
        int units;
        const char* text;
    } cases[] = {
        {"Ea", 72, "@@Ea ...\n"}, {"Ea", 74, "@@Ea ...\n"},  {"Ba", 10, "@@Ba ...\n"},
        {"Bo", 4, "@@Bo ...\n"},  {"Bj", 4, "@@Bj ...\n"},   {"Gj", 17, "@@Gj ...\n"},
        {"Ck", 5, "@@Ck ...\n"},  {"Ax", 5, "@@Ax ...\n"},   {"AP", 4, "@@AP ...\n"},
        {"Ca", 5, "@@Ca ...\n"},  {"Tr", 593, "@@Tr ...\n"}, {"Wp", 18, "@@Wp ...\n"},
        {"Ha", 150, "@@Ha ????"}, {"Hb", 52, "@@Hb ????"},   {"Hr", 166, "@@Hr ????"},
        {"Hn", 76, "@@Hn, ????"}, {"Ek", 67, "@@Ek ...\n"},  {"Cj", 122, "@@Cj ...\n"},
        {"Bb", 11, "@@Bb 1 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.units));
        OncoreBuilder b(c.id, c.units);
        if (c.units > 4) {
            b.Put(4, 1, 1);
        }
        EXPECT_EQ(Decode(decoder, b), c.text);
    }
    EXPECT_TRUE(view.clockSyncs.empty());
    EXPECT_TRUE(view.positions.empty());
    EXPECT_EQ(view.decoded.gpsUtcOffsetSec, 0);
    EXPECT_EQ(view.decoded.leapSecondPending, -1);
    EXPECT_EQ(view.decoded.dgpsStatus, 0);
    EXPECT_TRUE(view.sent.empty());
    EXPECT_TRUE(view.timers.empty());
    EXPECT_TRUE(view.dops.empty());
    EXPECT_EQ(view.gridRefreshes, 0);
    EXPECT_EQ(view.model, 0);
    // The length-error texts leave no PVT record; the others an empty one.
    EXPECT_EQ(view.pvtLines.size(), std::size(cases) - 4);
}

TEST(OncoreTickTime, TheNextTickIsTheRoundedMessageSecondPlusOne) {
    struct Case {
        unsigned nanoseconds;
        bool localTime;
        int bias;
        __time64_t expected;
    } cases[] = {
        {0, false, 0, Utc(2021, 3, 14, 10, 20, 31)},
        {499990000, false, 0, Utc(2021, 3, 14, 10, 20, 31)},
        {500000000, false, 0, Utc(2021, 3, 14, 10, 20, 32)},
        {600000000, false, 0, Utc(2021, 3, 14, 10, 20, 32)},
        {0, true, -60, Utc(2021, 3, 14, 9, 20, 31)},
        {0, false, -60, Utc(2021, 3, 14, 10, 20, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nanoseconds);
        RecordingOncoreView view;
        view.gpsRxOnLocalTime = c.localTime;
        view.timeZoneBiasMin = c.bias;
        OncoreDecoder decoder(view, view.decoded, view.pairing);
        Decode(decoder, Ea(2021, 3, 14, 10, 20, 30, c.nanoseconds));
        EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(c.expected));
        EXPECT_FLOAT_EQ(view.decoded.rxSeconds, 30.0f + c.nanoseconds * 1E-9f);
    }
}

// A receiver without time yet reports its epoch, counting from power-on: no time, and no clock set from it,
// until its real date comes.
TEST(OncoreTickTime, TheStartUpDefaultDateIsNoTime) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    Decode(decoder, Ea(1980, 1, 6, 0, 0, 7));
    EXPECT_LT(view.decoded.rxTime.GetTime(), 0);
    Decode(decoder, Ea(2021, 3, 14, 10, 20, 30));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(Utc(2021, 3, 14, 10, 20, 31)));
}

// An inserted leap second: the edge after 23:59:60 is midnight, not a second past it.
TEST(OncoreTickTime, TheLeapSecondLabelsTheNextEdgeMidnight) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    Decode(decoder, Ea(2016, 12, 31, 23, 59, 59));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(Utc(2017, 1, 1, 0, 0, 0)));
    Decode(decoder, Ea(2016, 12, 31, 23, 59, 60));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(Utc(2017, 1, 1, 0, 0, 0)));
    Decode(decoder, Ea(2017, 1, 1, 0, 0, 0));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(Utc(2017, 1, 1, 0, 0, 1)));
}

TEST(OncoreTickTime, AnInvalidDateKeepsTheTimeButStillAdvancesIt) {
    RecordingOncoreView view;
    view.gpsRxOnLocalTime = TRUE;
    view.timeZoneBiasMin = 60;
    view.decoded.rxTime = CTime(Utc(2021, 3, 14, 10, 0, 0));
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    for (int year : {0, 1899, 3000}) {
        Decode(decoder, Ea(year, 0, 0, 10, 0, 0, 700000000));
    }
    Decode(decoder, Ea(2021, 13, 1, 10, 0, 0));
    Decode(decoder, Ea(2021, 1, 32, 10, 0, 0));
    // One second per message: neither the rounding nor the local-time shift is applied to an old time again.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), Utc(2021, 3, 14, 10, 0, 5));

    // No time yet stays no time.
    RecordingOncoreView fresh;
    OncoreDecoder other(fresh, fresh.decoded, fresh.pairing);
    Decode(other, Ea(0, 0, 0, 0, 0, 0));
    EXPECT_LT(fresh.decoded.rxTime.GetTime(), 0);
}

// "@@Hb" carries the time of the edge just gone, like the position messages: it is rounded, shifted from
// local time and advanced to the next tick as they are, so that a tick before the next full message sets
// the clock to the right second (taken as it stands it would be a second behind).
TEST(OncoreTickTime, HbIsRoundedShiftedAndAdvancedLikeThePositionMessages) {
    RecordingOncoreView view;
    view.gpsRxOnLocalTime = TRUE;
    view.timeZoneBiasMin = -60;
    view.pairing.tickSinceTimeMessage = FALSE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    Decode(decoder, OncoreBuilder("Hb", 51)
                        .Put(4, 3, 1)
                        .Put(5, 14, 1)
                        .Put(6, 2021, 2)
                        .Put(8, 10, 1)
                        .Put(9, 20, 1)
                        .Put(10, 30, 1)
                        .Put(11, 600000000, 4));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(Utc(2021, 3, 14, 9, 20, 32)));
    EXPECT_TRUE(view.clockSyncs.empty());
}

// When the offset a receiver on local time should apply changes (a daylight-saving change of the PC's zone,
// local-time output turned off), the receiver is sent the new one and takes it a moment later, or never when
// the command is lost: its messages in between still carry the old offset, and must not set the clock an
// hour off. Each message's second follows the last one's whichever offset it carries.
TEST(OncoreTickTime, AReceiverStillOnItsOldOffsetAfterAnOffsetChangeKeepsItsSecondsInStep) {
    struct Case {
        const char* name;
        bool localTimeAfter;
        int biasAfter;       // the PC's bias from message `changeAt` on (before: local time, bias -60)
        int receiverTakesAt; // the first message the receiver sends with the new offset (99: never)
    } cases[] = {
        {"daylight saving begins, the receiver 3 s late", true, -120, 5},
        {"daylight saving begins, the receiver at once", true, -120, 2},
        {"daylight saving begins, the receiver never", true, -120, 99},
        {"a zone an hour west, the receiver 2 s late", true, 0, 4},
        {"local-time output turned off, the receiver 1 s late", false, 0, 3},
    };
    const __time64_t start = Utc(2026, 3, 29, 0, 59, 57);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOncoreView view;
        view.gpsRxOnLocalTime = TRUE;
        view.timeZoneBiasMin = -60;
        OncoreDecoder decoder(view, view.decoded, view.pairing);
        constexpr int kChangeAt = 2;
        for (int i = 0; i < 10; ++i) {
            if (i == kChangeAt) {
                view.gpsRxOnLocalTime = c.localTimeAfter;
                view.timeZoneBiasMin = c.biasAfter;
            }
            const bool taken = i >= c.receiverTakesAt;
            const int receiverBias = !taken ? -60 : c.localTimeAfter ? c.biasAfter : 0;
            const __time64_t utc = start + i;
            const __time64_t local = utc - static_cast<__time64_t>(receiverBias) * 60;
            std::tm f{};
            gmtime_r(&local, &f);
            Decode(decoder, Ea(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec));
            EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(utc + 1))
                << "message " << i;
        }
    }
}

TEST(OncoreTickTime, TheClockIsSetOnlyWhenNoTickCameSinceTheLastTimeMessage) {
    RecordingOncoreView view;
    view.pairing.tickSinceTimeMessage = FALSE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    Decode(decoder, Ea(2021, 3, 14, 10, 20, 30));
    ASSERT_EQ(view.clockSyncs.size(), 1u);
    // The clock step sees the time of this message's second, before the advance.
    EXPECT_EQ(view.clockSyncs[0], decoder_test::AfterRolloverCheck(Utc(2021, 3, 14, 10, 20, 30)));
    EXPECT_TRUE(view.pairing.decoderTicks);
    EXPECT_EQ(view.clockDisplays, 1);
    EXPECT_FALSE(view.pairing.tickSinceTimeMessage);

    view.pairing.tickSinceTimeMessage = TRUE; // a 1PPS edge was handled
    view.pairing.decoderTicks = FALSE;
    Decode(decoder, Ea(2021, 3, 14, 10, 20, 31));
    EXPECT_EQ(view.clockSyncs.size(), 1u);
    EXPECT_FALSE(view.pairing.decoderTicks);
    EXPECT_FALSE(view.pairing.tickSinceTimeMessage);

    // "@@Hb" takes the time of the next tick but does not set the clock.
    Decode(decoder, OncoreBuilder("Hb", 51).Put(4, 3, 1).Put(5, 14, 1).Put(6, 2021, 2).Put(10, 50, 1));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), decoder_test::AfterRolloverCheck(Utc(2021, 3, 14, 0, 0, 51)));
    EXPECT_EQ(view.clockSyncs.size(), 1u);
}

TEST(OncorePrecedence, TheTwelveChannelMessageSilencesTheOthersUntilTheCountdownsRunOut) {
    RecordingOncoreView view;
    view.pairing.tickSinceTimeMessage = FALSE;
    view.logSecond = TRUE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    Decode(decoder, Ha());
    EXPECT_EQ(view.pairing.haPrecedenceTicks, 5);
    const auto positions = view.positions.size();
    const auto syncs = view.clockSyncs.size();
    const auto modes = view.receiverMode.size();
    const SatelliteChannelTable table = view.decoded.satTables.m_satTable;
    view.timers.clear();

    // Skipped: no time, position, table or pane; still the record, the grid refresh and the timers.
    const std::string text = Decode(decoder, Ea(2021, 3, 14, 10, 20, 31));
    EXPECT_EQ(text.rfind("@@Ea, 03/14/2021, 10:20:31.000000000, ", 0), 0u) << text;
    EXPECT_EQ(view.positions.size(), positions);
    EXPECT_EQ(view.clockSyncs.size(), syncs);
    EXPECT_EQ(view.receiverMode.size(), modes);
    EXPECT_EQ(view.decoded.satTables.m_satTable, table);
    EXPECT_EQ(view.pairing.eaPrecedenceTicks, 5);
    EXPECT_EQ(view.timers, (std::vector<TimerCall>{{true, 3, 60000}, {false, 4, 0}}));

    // "@@Ba" yields to "@@Ea" as well.
    view.pairing.haPrecedenceTicks = 0;
    Decode(decoder, OncoreBuilder("Ba", 65));
    EXPECT_EQ(view.positions.size(), positions);
    view.pairing.eaPrecedenceTicks = 0;
    Decode(decoder, OncoreBuilder("Ba", 65));
    EXPECT_EQ(view.positions.size(), positions + 1);
}

TEST(OncoreTimers, TheTwelveChannelStatusArmsOrKillsTheAntennaTimer) {
    struct Case {
        int lowStatus;
        const char* expect; // "armed", "killed" or "untouched"
    } cases[] = {
        {0x00, "killed"},    {0x20, "killed"},       {0x08, "untouched"},    {0x10, "untouched"},
        {0x40, "untouched"}, {0x08 | 0x04, "armed"}, {0x40 | 0x02, "armed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowStatus);
        RecordingOncoreView view;
        OncoreDecoder decoder(view, view.decoded, view.pairing);
        Decode(decoder, Ha(c.lowStatus));
        ASSERT_GE(view.timers.size(), 1u);
        EXPECT_EQ(view.timers[0], (TimerCall{true, 3, 60000}));
        std::vector<TimerCall> rest(view.timers.begin() + 1, view.timers.end());
        if (std::string(c.expect) == "armed") {
            EXPECT_EQ(rest, (std::vector<TimerCall>{{true, 4, 4200000}}));
        } else if (std::string(c.expect) == "killed") {
            EXPECT_EQ(rest, (std::vector<TimerCall>{{false, 4, 0}}));
        } else {
            EXPECT_TRUE(rest.empty());
        }
    }
}

TEST(OncoreEntry, ANestedDecodeKeepsEachCallsOwnText) {
    RecordingOncoreView view;
    view.rawWindowShown = TRUE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    std::string inner;
    view.onSend = [&] { inner = Decode(decoder, OncoreBuilder("Bo", 5).Put(4, 18, 1)); };
    const std::string outer = Decode(decoder, OncoreBuilder("Ca", 6));
    EXPECT_EQ(inner, "@@Bo - UTC offset = 18 seconds\n");
    EXPECT_EQ(outer.rfind("@@Ca RTC Comm & Time: PASS", 0), 0u);
    EXPECT_EQ(view.sent.size(), 1u);
}

} // namespace
