/*
 * Runs the simulated NMEA and UBX receivers in memory and checks the bytes they emit. A test
 * builds an engine from its options and drives it in two ways: OnSecond, given the instant of a
 * second's edge, yields that second's output, and OnReceived, given command bytes, yields the
 * answers. Both return emissions that carry bytes, a delay and line settings, and the helpers join
 * and decode these into sentences or messages. An engine keeps its port settings and message rates
 * between calls, so the order of commands within a test matters.
 */
#include "tests/tools/SimTestSupport.h"
#include "tools/simulator/NmeaEngine.h"
#include "tools/simulator/UbxEngine.h"

#include <gtest/gtest.h>

namespace receiversim {
using namespace simtest;

namespace {

// The last second of a leap day: one second more must roll over seconds, minutes, hours, day and
// month at once, to 2024-03-01 00:00:00.
const UtcInstant kEdge = FromCalendar(2024, 2, 29, 23, 59, 59);

// Takes the five characters after the leading '$', so "$GPGGA,0000..." gives "GPGGA". The sentence
// must not be empty, as substr throws when it starts past the end.
std::string Kind(const std::string& sentence) {
    return sentence.substr(1, 5);
}

// Sends one frame at whatever line settings the engine has now and decodes the joined answers.
// Delays and line settings are lost on the way, so tests that check those call OnReceived
// themselves. With no payload the frame is a poll.
std::vector<UbxMessage> Ask(UbxEngine& engine, std::uint8_t cls, std::uint8_t id, const Bytes& payload = {}) {
    return DecodeUbx(Concat(engine.OnReceived(UbxCommand(cls, id, payload))));
}

// Builds the 20-byte port configuration: 4 leading bytes, the mode at offset 4, the rate at offset
// 8, both with the low byte first, and 8 closing bytes. A rate of 57600 (0xE100) becomes 00 E1 00
// 00. The default mode stands for eight data bits and no parity, which the rate test reads back
// from Line().
Bytes CfgPrt(std::uint32_t baud, std::uint32_t mode = 0x08C0) {
    Bytes p{1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        p.push_back(static_cast<std::uint8_t>(mode >> (8 * i)));
    }
    for (int i = 0; i < 4; ++i) {
        p.push_back(static_cast<std::uint8_t>(baud >> (8 * i)));
    }
    p.insert(p.end(), {3, 0, 3, 0, 0, 0, 0, 0});
    return p;
}

} // namespace

TEST(NmeaEngine, SendsItsSentencesOnceASecondWithValidChecksums) {
    EngineOptions o;
    o.line.baud = 4800;
    o.timeOffset = std::chrono::milliseconds(1500);
    NmeaEngine engine(o);
    const auto emissions = engine.OnSecond(kEdge);
    // Without this the loop below would pass on an engine that sends nothing.
    ASSERT_FALSE(emissions.empty());
    for (const Emission& e : emissions) {
        EXPECT_EQ(std::chrono::microseconds(150'000), e.delay);
        EXPECT_EQ(4800u, e.line.baud);
    }
    const auto sentences = DecodeNmea(Concat(emissions));
    std::vector<std::string> kinds;
    for (const auto& s : sentences) {
        kinds.push_back(Kind(s));
    }
    // Nine satellites at four to a sentence need three GSV sentences, hence the repeated kind.
    EXPECT_EQ((std::vector<std::string>{"GPGGA", "GPGSA", "GPGSV", "GPGSV", "GPGSV", "GPRMC", "GPZDA"}),
              kinds);
    // 23:59:59 and 1.5 s is half a second into the next day.
    EXPECT_EQ("$GPGGA,000000.50,4722.6140,N,00832.5020,E,1,09,1.0,408.0,M,48.0,M,,", sentences[0]);
    // The first 13 characters end after the satellite count: three sentences, this one the first,
    // nine satellites in view.
    EXPECT_EQ("$GPGSV,3,1,09", sentences[2].substr(0, 13));
    // The first two GSV sentences take eight satellites, so the last holds a single group of four
    // fields and stops there, without empty groups as padding.
    EXPECT_EQ("$GPGSV,3,3,09,10,14,190,37", sentences[4]);
    // The date is day, month, year: the offset has carried 29 February into 1 March, and the date
    // must move together with the time.
    EXPECT_EQ("$GPRMC,000000.50,A,4722.6140,N,00832.5020,E,0.0,0.0,010324,,", sentences[5]);
    EXPECT_EQ("$GPZDA,000000.50,01,03,2024,00,00", sentences[6]);
    // It takes no commands.
    EXPECT_TRUE(engine.OnReceived(NmeaCommand("PMOTG,ZDA,0001")).empty());
}

TEST(UbxEngine, AnswersTheVersionPollWithItsExtensions) {
    UbxEngine engine(EngineOptions{}, UbxOptions{});
    const auto answers = Ask(engine, 0x0A, 0x04);
    ASSERT_EQ(1u, answers.size());
    const Bytes& p = answers[0].payload;
    // A 30-byte software field and a 10-byte hardware field, then five extensions of 30 bytes
    // each: 190 bytes.
    ASSERT_EQ(40u + 30u * 5u, p.size());
    // The text is read up to its first zero byte, so the field has to be zero-terminated within
    // its width.
    EXPECT_EQ("ROM CORE 3.01 (107888)", std::string(reinterpret_cast<const char*>(p.data())));
    EXPECT_EQ("00080000", std::string(reinterpret_cast<const char*>(p.data() + 30)));
    // Offset 100 is 40 + 2 * 30, the start of the third extension.
    EXPECT_EQ("MOD=NEO-M8T", std::string(reinterpret_cast<const char*>(p.data() + 100)));
}

TEST(UbxEngine, AcknowledgesConfigurationFramesAndRefusesMalformedOnes) {
    struct Case {
        std::uint8_t id;
        Bytes payload;
        std::uint8_t ackId; // 1 ACK, 0 NAK
    };
    // The accepted rows have the payload lengths that the message allows, and CFG-MSG has two of
    // them. The refused rows miss a required length by one byte or use an id the engine does not
    // know.
    const Case cases[] = {
        {0x01, {0x01, 0x21, 0x01}, 1},             // CFG-MSG on the current port
        {0x01, {0x01, 0x21, 0, 1, 0, 0, 0, 0}, 1}, // CFG-MSG for every port
        {0x13, {0x17, 0, 0, 0}, 1},                // CFG-ANT
        {0x09, Bytes(12, 0), 1},                   // CFG-CFG
        {0x24, Bytes(36, 0), 1},                   // CFG-NAV5
        {0x1D, Bytes(28, 0), 1},                   // CFG-TMODE
        {0x3E, Bytes(4 + 7 * 8, 0), 1},            // CFG-GNSS, seven blocks
        {0x31, Bytes(32, 0), 1},                   // CFG-TP5
        {0x13, {0x17, 0, 0}, 0},                   // CFG-ANT one byte short
        {0x00, Bytes(19, 0), 0},                   // CFG-PRT one byte short
        {0x7F, {1, 2}, 0},                         // unknown
    };
    // A new engine for each row keeps the settings taken from one frame from influencing the
    // answer to the next.
    for (const Case& c : cases) {
        UbxEngine engine(EngineOptions{}, UbxOptions{});
        const auto answers = Ask(engine, 0x06, c.id, c.payload);
        ASSERT_EQ(1u, answers.size()) << static_cast<int>(c.id);
        EXPECT_EQ(0x05, answers[0].cls);
        EXPECT_EQ(c.ackId, answers[0].id) << static_cast<int>(c.id);
        // ACK and NAK both name the class and id of the frame they answer, so a sender can match
        // them to its command.
        EXPECT_EQ((Bytes{0x06, c.id}), answers[0].payload);
    }
}

TEST(UbxEngine, PortRateChangesAfterTheAcknowledgement) {
    UbxEngine engine(EngineOptions{}, UbxOptions{});
    const auto emissions = engine.OnReceived(UbxCommand(0x06, 0x00, CfgPrt(57600)));
    ASSERT_EQ(1u, emissions.size());
    // The acknowledgement still goes out at the starting rate, where the sender is listening.
    // Line() already gives the new rate once OnReceived has returned.
    EXPECT_EQ(9600u, emissions[0].line.baud);
    EXPECT_EQ(0x01, DecodeUbx(emissions[0].bytes).at(0).id);
    EXPECT_EQ(57600u, engine.Line().baud);
    EXPECT_EQ(8, engine.Line().dataBits);
    EXPECT_EQ(Parity::None, engine.Line().parity);
    // The poll now goes unheard at the old rate, and is answered at the new one.
    LineSettings old = engine.Line();
    // Only the rate differs from the current settings, so silence below can have no other cause.
    old.baud = 9600;
    EXPECT_TRUE(engine.OnReceived(UbxCommand(0x0A, 0x04), old).empty());
    EXPECT_EQ(1u, Ask(engine, 0x0A, 0x04).size());
    // The port's settings read back; the rate's upper bytes count too.
    engine.OnReceived(UbxCommand(0x06, 0x00, CfgPrt(115200)));
    // This poll brings two messages, with the settings in the first.
    const auto prt = Ask(engine, 0x06, 0x00);
    ASSERT_EQ(2u, prt.size());
    // 115200 is 0x1C200 and needs a third byte; an engine that kept just the lower two would
    // report 49664.
    EXPECT_EQ(115200u, Le(prt[0].payload, 8, 4));
    // The mask keeps bits 6, 7 and 9 to 11, which hold the character length and the parity. Other
    // mode bits may read back differently.
    EXPECT_EQ(0x08C0u, Le(prt[0].payload, 4, 4) & 0x0EC0u);
}

TEST(UbxEngine, SendsTheNavigationMessagesEachSecond) {
    EngineOptions o;
    o.timeOffset = std::chrono::milliseconds(250);
    UbxEngine engine(o, UbxOptions{});
    const auto messages = DecodeUbx(Concat(engine.OnSecond(kEdge)));
    std::vector<std::pair<int, int>> ids;
    for (const auto& m : messages) {
        ids.emplace_back(m.cls, m.id);
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {1, 4}, {1, 0x21}, {1, 0x30}, {0x0A, 9}}),
              ids);
    // The comparison above lets the test run on after a mismatch; this stops it before the
    // indexing below.
    ASSERT_EQ(6u, messages.size());
    const Bytes& posllh = messages[0].payload;
    ASSERT_EQ(28u, posllh.size());
    // Longitude comes before latitude, both in units of 1e-7 degree: 8.5417 degrees gives
    // 85417000.
    EXPECT_EQ(85417000u, Le(posllh, 4, 4));
    EXPECT_EQ(473769000u, Le(posllh, 8, 4));
    // The height above the ellipsoid in millimetres: the 408.0 m and 48.0 m that GGA sends
    // separately add up to 456 m.
    EXPECT_EQ(456000u, Le(posllh, 12, 4));
    EXPECT_EQ(16u, messages[1].payload.size());
    EXPECT_EQ(18u, messages[2].payload.size());
    const Bytes& utc = messages[3].payload;
    ASSERT_EQ(20u, utc.size());
    // The 250 ms offset appears as nanoseconds beside the whole second, which stays 59.
    EXPECT_EQ(250'000'000u, Le(utc, 8, 4));
    EXPECT_EQ(2024u, Le(utc, 12, 2));
    EXPECT_EQ((Bytes{2, 29, 23, 59, 59, 0x07}), Bytes(utc.begin() + 14, utc.end()));
    // Thursday 2024-02-29 23:59:59.25 UTC is GPS time of week 4 days, 86399.25 s and 18 leap seconds.
    EXPECT_EQ(4u * 86400'000u + 86399'250u + 18'000u, Le(utc, 0, 4));
    const Bytes& svinfo = messages[4].payload;
    // An 8-byte head and 12 bytes for each of the nine satellites: 116 bytes.
    ASSERT_EQ(8u + 12u * 9u, svinfo.size());
    EXPECT_EQ(9, svinfo[4]);
    EXPECT_EQ(60u, messages[5].payload.size());
    EXPECT_EQ(2, messages[5].payload[20]); // antenna OK
}

TEST(UbxEngine, MessageRatesFollowCfgMsgIncludingNmeaOutput) {
    UbxEngine engine(EngineOptions{}, UbxOptions{});
    EXPECT_EQ("ubx", engine.ProtocolState());
    // Rate 0 turns a message off. With these four and 0A 09 gone, NAV-TIMEUTC is the one default
    // message left.
    for (std::uint8_t id : {0x02, 0x03, 0x04, 0x30}) {
        engine.OnReceived(UbxCommand(0x06, 0x01, {0x01, id, 0}));
    }
    engine.OnReceived(UbxCommand(0x06, 0x01, {0x0A, 0x09, 0}));
    engine.OnReceived(UbxCommand(0x06, 0x01, {0x01, 0x21, 2}));
    // Class F0 selects NMEA sentences, so this one command adds text output to a port that keeps
    // sending UBX.
    engine.OnReceived(UbxCommand(0x06, 0x01, {0xF0, 0x08, 1}));
    EXPECT_EQ("ubx+nmea", engine.ProtocolState());
    // Second 0: NAV-TIMEUTC (every second second) and ZDA; second 1: ZDA only.
    const Bytes first = Concat(engine.OnSecond(kEdge));
    // A NAV-TIMEUTC frame is 28 bytes: 6 before the payload, 20 of payload and 2 of checksum. More
    // than that must have arrived, or the split below would leave no sentence to read.
    ASSERT_GT(first.size(), 28u);
    EXPECT_EQ(1u, DecodeUbx(Bytes(first.begin(), first.begin() + 28)).size());
    EXPECT_EQ("$GPZDA,235959.00,29,02,2024,00,00", DecodeNmea(Bytes(first.begin() + 28, first.end())).at(0));
    EXPECT_EQ(1u, DecodeNmea(Concat(engine.OnSecond(kEdge + std::chrono::seconds(1)))).size());
}

TEST(UbxEngine, AnswersTheLeapSecondPoll) {
    UbxEngine engine(EngineOptions{}, UbxOptions{});
    const auto answers = Ask(engine, 0x0B, 0x02);
    ASSERT_EQ(1u, answers.size());
    const Bytes& p = answers[0].payload;
    ASSERT_EQ(72u, p.size());
    EXPECT_EQ(18u, Le(p, 26, 2)); // leap seconds now
    EXPECT_EQ(18u, Le(p, 32, 2)); // and after the announced event
    // The low three flag bits must all be set; higher bits are left open.
    EXPECT_EQ(7u, Le(p, 68, 4) & 7u);
    // Aiding is taken without an answer; a frame with a bad checksum is not taken at all.
    EXPECT_TRUE(engine.OnReceived(UbxCommand(0x0B, 0x01, Bytes(48, 0))).empty());
    Bytes bad = UbxCommand(0x0A, 0x04);
    // With an empty payload the six leading bytes are followed directly by the checksum, so index
    // 6 is its first byte, and flipping one bit is sure to break it.
    bad[6] ^= 1;
    EXPECT_TRUE(engine.OnReceived(bad).empty());
}

TEST(UbxEngine, NmeaModeStartsWithNmeaOutput) {
    UbxOptions u;
    u.nmeaAtStart = true;
    UbxEngine engine(EngineOptions{}, u);
    EXPECT_EQ("nmea", engine.ProtocolState());
    const auto sentences = DecodeNmea(Concat(engine.OnSecond(kEdge)));
    ASSERT_EQ(7u, sentences.size()); // GGA, GSA, three GSV, RMC, ZDA
    EXPECT_EQ("GPGGA", Kind(sentences.front()));
    EXPECT_EQ("GPZDA", Kind(sentences.back()));
}

// Without time NMEA says "V" and UBX clears its validity flags, each with the receiver's epoch counting
// from power-on and its satellites tracked but none used; after noTimeFor seconds the real time is valid.
TEST(NmeaEngine, NoTimeAfterStartSaysVoidAtTheEpoch) {
    EngineOptions o;
    // The first second is without time and the second one has it, so two calls show both states.
    o.noTimeFor = 1;
    NmeaEngine engine(o);
    const auto before = DecodeNmea(Concat(engine.OnSecond(kEdge)));
    // Quality 0 and 00 satellites used mark the missing fix, although the position fields stay
    // filled. A reader has to go by the quality, not by the presence of coordinates.
    EXPECT_EQ("$GPGGA,000000.00,4722.6140,N,00832.5020,E,0,00,1.0,408.0,M,48.0,M,,", before.at(0));
    EXPECT_EQ("$GPGSV,3,3,09,10,14,190,37", before.at(4));
    EXPECT_EQ("$GPRMC,000000.00,V,4722.6140,N,00832.5020,E,0.0,0.0,060180,,", before.at(5));
    EXPECT_EQ("$GPZDA,000000.00,06,01,1980,00,00", before.at(6));
    // The real time is that of the second edge, midnight of 1 March. It does not continue the
    // count from 1980.
    const auto after = DecodeNmea(Concat(engine.OnSecond(kEdge + std::chrono::seconds(1))));
    EXPECT_EQ("$GPRMC,000000.00,A,4722.6140,N,00832.5020,E,0.0,0.0,010324,,", after.at(5));
}

TEST(UbxEngine, NoTimeAfterStartClearsTheValidityFlags) {
    EngineOptions o;
    o.noTimeFor = 1;
    UbxEngine engine(o, UbxOptions{});
    for (int s = 0; s < 2; ++s) {
        const bool noTime = s == 0;
        const auto messages = DecodeUbx(Concat(engine.OnSecond(kEdge + std::chrono::seconds(s))));
        ASSERT_EQ(6u, messages.size());
        EXPECT_EQ(noTime ? 0 : 3, messages[1].payload[4]) << s;    // NAV-STATUS fix
        EXPECT_EQ(noTime ? 0 : 0x0D, messages[1].payload[5]) << s; // and its flags
        const Bytes& utc = messages[3].payload;
        EXPECT_EQ(noTime ? 1980u : 2024u, Le(utc, 12, 2)) << s;
        // Month, day, hour, minute, second and validity: 6 January with no flag set, then 1 March
        // with all three.
        EXPECT_EQ(noTime ? (Bytes{1, 6, 0, 0, 0, 0x00}) : (Bytes{3, 1, 0, 0, 0, 0x07}),
                  Bytes(utc.begin() + 14, utc.end()))
            << s;
        EXPECT_EQ(9, messages[4].payload[4]) << s;                     // satellites in NAV-SVINFO
        // Offset 10 is the flags byte of the first satellite block, 8 + 2. The two values differ
        // in bit 0 alone, the one for a satellite used in the fix.
        EXPECT_EQ(noTime ? 0x0C : 0x0D, messages[4].payload[10]) << s; // the first one used
    }
}

} // namespace receiversim
