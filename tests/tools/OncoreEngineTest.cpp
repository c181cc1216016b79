/*
 * Exercises the simulated Oncore receiver in its 6, 8 and 12-channel forms, in memory and without
 * a serial port. Tests set options, feed commands to OnReceived and second edges to OnSecond, then
 * decode the returned emissions and compare bytes at fixed offsets. Which message ids get an
 * answer depends on the channel count and on the options. The engine holds a clock, line settings,
 * a protocol mode and half-received commands from call to call, so most tests are sequences in
 * which earlier steps decide what later ones may expect.
 */
#include "tools/simulator/OncoreEngine.h"
#include "tests/tools/SimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace receiversim {
using namespace simtest;

namespace {

// The last second of a leap day, so that the next edge is 2024-03-01 00:00:00 and changes every
// field but the year.
const UtcInstant kOncoreEdge = FromCalendar(2024, 2, 29, 23, 59, 59);

// Engine options with just the line rate chosen; tests add their offset, jumps or rate changes to
// the result.
EngineOptions Common(std::uint32_t baud = 9600) {
    EngineOptions o;
    o.line.baud = baud;
    return o;
}

// A receiver that stays silent until asked. Tests that count answers need this, as continuous
// output would mix in messages of its own.
OncoreOptions Polled(int channels) {
    OncoreOptions o;
    o.channels = channels;
    o.continuousAtStart = false;
    return o;
}

// Cuts out a fixed column and trims the spaces that pad it. Both ends are inclusive, hence the +
// 1: 26 to 33 covers eight characters. A column of spaces gives an empty string, and the message
// must be longer than the last position.
std::string Field(const Bytes& message, std::size_t from, std::size_t to) {
    std::string s(message.begin() + static_cast<std::ptrdiff_t>(from),
                  message.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    const std::size_t b = s.find_first_not_of(' ');
    const std::size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Sends one command at the engine's current line settings and decodes the joined answer. An empty
// result means that the engine kept silent.
std::vector<OncoreMessage> Ask(OncoreEngine& engine, const std::string& id, const Bytes& params = {}) {
    return DecodeOncore(Concat(engine.OnReceived(OncoreCommand(id, params))));
}

// An empty line is refused explicitly, because all_of is true for an empty range. The characters
// go in as unsigned char since isalnum is undefined for negative values.
bool IsAlphanumericLine(const std::string& line) {
    return !line.empty() &&
           std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isalnum(c); });
}

} // namespace

TEST(OncoreEngine, IdentityAnswerPutsEachFieldAtItsColumn) {
    struct Case {
        int channels;
        std::string copyright, model, makerText;
        std::size_t makerFrom, makerTo;
    };
    const Case cases[] = {
        {6, "", "", "MOTOROLA", 26, 33},
        {8, "", "", "MOTOROLA", 26, 33},
        {12, "", "", "MOTOROLA", 26, 33},
        {12, "COPYRIGHT 2021 Halvorn Ltd.", "WQT-M8T+", "Halvorn", 21, 27},
    };
    for (const Case& c : cases) {
        OncoreOptions o = Polled(c.channels);
        o.softwareVersion = "8";
        o.softwareRevision = "8";
        if (!c.copyright.empty()) {
            o.copyright = c.copyright;
        }
        o.modelNumber = c.model;
        OncoreEngine engine(Common(), o);
        const auto messages = Ask(engine, "Cj");
        ASSERT_EQ(1u, messages.size()) << c.channels;
        const Bytes& m = messages[0].whole;
        ASSERT_EQ(294u, m.size());
        EXPECT_EQ(c.makerText, Field(m, c.makerFrom, c.makerTo));
        EXPECT_EQ("8", Field(m, 84, 94));
        EXPECT_EQ("8", Field(m, 112, 122));
        const std::string model = c.model.empty() ? OncoreEngine::DefaultModelNumber(c.channels) : c.model;
        EXPECT_EQ(model, Field(m, 161, 171));
        EXPECT_EQ('\r', m[4]);
        EXPECT_EQ('\n', m[5]);
    }
    // The default model numbers name their channel count's family: XT (6), UT+ (8), M12 (12).
    EXPECT_EQ('B', OncoreEngine::DefaultModelNumber(6)[0]);
    EXPECT_EQ('U', OncoreEngine::DefaultModelNumber(8)[5]);
    EXPECT_EQ("P1", OncoreEngine::DefaultModelNumber(12).substr(0, 2));
}

TEST(OncoreEngine, AnswersThePositionPollsOfItsChannelCountOnly) {
    struct Case {
        int channels;
        bool ba, ea, ha;
    };
    // The 8-channel form answers the 6-channel poll as well as its own, while the 12-channel form
    // answers neither of these and has two polls of its own.
    for (const Case& c :
         {Case{6, true, false, false}, Case{8, true, true, false}, Case{12, false, false, true}}) {
        OncoreEngine engine(Common(), Polled(c.channels));
        EXPECT_EQ(c.ba, Ask(engine, "Ba", {0}).size() == 1) << c.channels;
        EXPECT_EQ(c.ea, Ask(engine, "Ea", {0}).size() == 1) << c.channels;
        EXPECT_EQ(c.ha, Ask(engine, "Ha", {0}).size() == 1) << c.channels;
        EXPECT_EQ(c.ha, Ask(engine, "Hb", {0}).size() == 1) << c.channels;
    }
}

TEST(OncoreEngine, PositionMessagesCarryTheOffsetTimeAndThePosition) {
    for (const char* id : {"Ba", "Ea", "Ha", "Hb"}) {
        EngineOptions common = Common();
        common.timeOffset = std::chrono::milliseconds(250);
        // The channel count has to suit the id, or the poll would get no answer: 12 for Ha and Hb,
        // 8 for the other two.
        OncoreEngine engine(common, Polled(std::string(id) == "Ha" || std::string(id) == "Hb" ? 12 : 8));
        // Gives the engine its time without running a second, so a poll can be answered with a
        // known instant straight away.
        engine.SetClock(kOncoreEdge);
        const auto messages = Ask(engine, id, {0});
        ASSERT_EQ(1u, messages.size()) << id;
        const Bytes& m = messages[0].whole;
        EXPECT_EQ(2, m[4]) << id;
        EXPECT_EQ(29, m[5]);
        // Numbers have the high byte first here: 2024 is sent as 07 E8.
        EXPECT_EQ(2024u, Be(m, 6, 2));
        EXPECT_EQ(23, m[8]);
        EXPECT_EQ(59, m[9]);
        EXPECT_EQ(59, m[10]);
        EXPECT_EQ(250'000'000u, Be(m, 11, 4));
        // Angles are in thousandths of an arc second, 3,600,000 to the degree, so 47.3769 degrees
        // is about 170,556,840. The expected value is cut to an integer from the same product, so
        // that a rounding error in the last digit cannot fail the test.
        EXPECT_EQ(static_cast<std::int32_t>(47.3769 * 3'600'000), static_cast<std::int32_t>(Be(m, 15, 4)));
        EXPECT_EQ(static_cast<std::int32_t>(8.5417 * 3'600'000), static_cast<std::int32_t>(Be(m, 19, 4)));
        // Heights are in centimetres: 456 m above the ellipsoid, then 408 m above sea level.
        EXPECT_EQ(45600u, Be(m, 23, 4));
        EXPECT_EQ(40800u, Be(m, 27, 4));
    }
    // A negative offset moves the reported second back, across the date.
    EngineOptions common = Common();
    // 86399 s is one second less than a day, so 23:59:59 goes back to 00:00:00 of the same 29
    // February.
    common.timeOffset = std::chrono::seconds(-86399);
    OncoreEngine engine(common, Polled(8));
    engine.SetClock(kOncoreEdge);
    const Bytes m = Ask(engine, "Ea", {0}).at(0).whole;
    EXPECT_EQ(2, m[4]);
    EXPECT_EQ(29, m[5]);
    EXPECT_EQ(0, m[8]);
    EXPECT_EQ(0, m[10]);
}

TEST(OncoreEngine, ContinuousOutputFollowsTheRateByte) {
    OncoreEngine engine(Common(), Polled(12));
    // A polled receiver sends nothing by itself, so the output below can come only from the rate
    // byte.
    EXPECT_TRUE(engine.OnSecond(kOncoreEdge).empty());
    EXPECT_TRUE(Ask(engine, "Ha", {1}).empty()); // output starts with the next second
    for (int s = 1; s <= 3; ++s) {
        const auto emissions = engine.OnSecond(kOncoreEdge + std::chrono::seconds(s));
        const auto messages = DecodeOncore(Concat(emissions));
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ("Ha", messages[0].id);
        EXPECT_EQ(std::chrono::microseconds(150'000), emissions[0].delay);
        EXPECT_EQ(s - 1, messages[0].whole[10]); // 23:59:59 and one, two, three seconds: 0, 1, 2
    }
    // Rate 0 has two effects: one answer now and the end of the repetition that rate 1 began.
    EXPECT_EQ(1u, Ask(engine, "Ha", {0}).size()); // a poll answers at once and stops the output
    EXPECT_TRUE(engine.OnSecond(kOncoreEdge + std::chrono::seconds(9)).empty());
}

TEST(OncoreEngine, EightChannelReceiverWithContinuousOutputSendsEaEachSecond) {
    // The continuous setting is left at its default, so this test also fails if that default is
    // ever turned off.
    OncoreOptions o;
    o.channels = 8;
    OncoreEngine engine(Common(), o);
    const auto messages = DecodeOncore(Concat(engine.OnSecond(kOncoreEdge)));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Ea", messages[0].id);
    EXPECT_EQ(0x20, messages[0].whole[72]); // 3-D fix
}

TEST(OncoreEngine, RateChangeAnswersAtTheOldRateThenSwitches) {
    struct Case {
        std::uint8_t high, low;
        std::uint32_t rate;
    };
    // In the codes that begin with the digit 4, the other three digits give the rate in hundreds:
    // 41 92 is 192, so 19200, and 40 48 is 048, so 4800. All zeros selects 9600.
    const Case cases[] = {{0x41, 0x92, 19200}, {0x40, 0x48, 4800},  {0x45, 0x76, 57600},
                          {0x43, 0x84, 38400}, {0x41, 0x44, 14400}, {0x40, 0x12, 1200},
                          {0x00, 0x00, 9600},  {0x01, 0x34, 4800}}; // an unknown code keeps the rate
    for (const Case& c : cases) {
        // Starting at 4800 tells the two special rows apart: zeros must change the rate to 9600,
        // while an unknown code must leave 4800 alone.
        OncoreEngine engine(Common(4800), Polled(8));
        const auto emissions = engine.OnReceived(OncoreCommand("Wb", {c.high, c.low}));
        ASSERT_EQ(1u, emissions.size());
        EXPECT_EQ(4800u, emissions[0].line.baud) << c.rate;
        const auto messages = DecodeOncore(emissions[0].bytes);
        ASSERT_EQ(1u, messages.size());
        // The answer repeats the code as it was received, even an unknown one, so it does not
        // prove that the rate has changed.
        EXPECT_EQ((Bytes{c.high, c.low}), messages[0].payload);
        EXPECT_EQ(c.rate, engine.Line().baud);
    }
    OncoreEngine engine(Common(9600), Polled(8));
    engine.OnReceived(OncoreCommand("Wb", {0x41, 0x92}));
    // A copy of the new settings with the former rate, so the rate is the one thing that keeps the
    // poll below from being heard.
    LineSettings old = engine.Line();
    old.baud = 9600;
    EXPECT_TRUE(engine.OnReceived(ToBytes(OncoreCommand("Cj")), old).empty());
    EXPECT_EQ(1u, Ask(engine, "Cj").size());
}

TEST(OncoreEngine, NmeaAndLoranModesKeepTheRateAndSwitchBack) {
    OncoreEngine engine(Common(4800), Polled(12));
    EXPECT_TRUE(Ask(engine, "Ci", {1}).empty());
    EXPECT_EQ("nmea", engine.ProtocolState());
    EXPECT_EQ(4800u, engine.Line().baud);
    // NMEA mode begins with no sentence enabled; each has to be asked for.
    EXPECT_TRUE(engine.OnSecond(kOncoreEdge).empty());

    EXPECT_TRUE(engine.OnReceived(NmeaCommand("PMOTG,ZDA,0001")).empty());
    const auto zda = DecodeNmea(Concat(engine.OnSecond(kOncoreEdge)));
    ASSERT_EQ(1u, zda.size());
    EXPECT_EQ("$GPZDA,235959.00,29,02,2024,00,00", zda[0]);
    // A command with a wrong checksum is not obeyed.
    engine.OnReceived("$PMOTG,GGA,0001*00\r\n");
    // The count shows it: if GGA had been enabled, there would be two sentences.
    EXPECT_EQ(1u, DecodeNmea(Concat(engine.OnSecond(kOncoreEdge))).size());

    // This is the way back to binary from NMEA mode, where the engine expects sentences and not
    // "@@" commands.
    engine.OnReceived(NmeaCommand("PMOTG,FOR,0"));
    EXPECT_EQ("binary", engine.ProtocolState());
    EXPECT_EQ(4800u, engine.Line().baud);
    EXPECT_EQ(1u, Ask(engine, "Cj").size());

    EXPECT_TRUE(Ask(engine, "Ci", {2}).empty());
    EXPECT_EQ("loran", engine.ProtocolState());
    for (const char* command : {"T0\r\n", "Z\r\n"}) {
        const std::string answer = ToText(Concat(engine.OnReceived(command)));
        // One character and CR LF at the least. This also keeps size() - 2 from wrapping around on
        // a short answer, as the size is unsigned.
        ASSERT_GE(answer.size(), 3u);
        EXPECT_EQ("\r\n", answer.substr(answer.size() - 2)) << command;
        EXPECT_TRUE(IsAlphanumericLine(answer.substr(0, answer.size() - 2))) << answer;
    }
    engine.OnReceived("T1\r\n");
    // T1 starts one line each second: the letter T, then year, month, day, hour, minute and second
    // without separators.
    EXPECT_EQ("T20240229235959\r\n", ToText(Concat(engine.OnSecond(kOncoreEdge))));
    engine.OnReceived("BIN\r\n");
    EXPECT_EQ("binary", engine.ProtocolState());
    EXPECT_EQ(4800u, engine.Line().baud);
}

TEST(OncoreEngine, CommandsAfterASwitchInTheSameReadFollowTheNewProtocol) {
    OncoreEngine engine(Common(4800), Polled(12));
    // Three commands in a single read, the middle one in another protocol. The engine must choose
    // its parser anew after each command: staying binary it would miss the sentence, and staying
    // in NMEA mode it would miss the last command.
    const std::string both = OncoreCommand("Ci", {1}) + NmeaCommand("PMOTG,FOR,0") + OncoreCommand("Cj");
    EXPECT_EQ(1u, DecodeOncore(Concat(engine.OnReceived(both))).size());
    EXPECT_EQ("binary", engine.ProtocolState());
}

TEST(OncoreEngine, SetCommandsAreEchoedAtTheMessageLength) {
    OncoreEngine engine(Common(), Polled(12));
    const Bytes date{2, 29, 0x07, 0xE8, 23, 59, 59, 0, 0, 0};
    for (const auto& [id, params] : std::vector<std::pair<std::string, Bytes>>{
             {"Aw", {1}}, {"Gb", date}, {"Cg", {1}}, {"Cf", {}}, {"Ay", {0x00, 0x0D, 0x0A, 0x0D}}}) {
        // The comparison covers the whole message, header, checksum and line end included. The
        // last row carries CR LF among its parameters, so an echo cut at the first line end would
        // show up.
        const std::string command = OncoreCommand(id, params);
        EXPECT_EQ(command, ToText(Concat(engine.OnReceived(command)))) << id;
    }
    // The position-height echo is longer than its command; the parameters lead it.
    const auto af = Ask(engine, "Af", {0, 0, 0x12, 0x34, 0});
    ASSERT_EQ(1u, af.size());
    // Five parameter bytes went in and eight come back, filled up with three zeros.
    EXPECT_EQ((Bytes{0, 0, 0x12, 0x34, 0, 0, 0, 0}), af[0].payload);
    // A query (all 0xFF) answers with the setting in force.
    Ask(engine, "Ag", {10});
    EXPECT_EQ((Bytes{10}), Ask(engine, "Ag", {0xFF}).at(0).payload);
}

TEST(OncoreEngine, TimeTraimSelfTestAndDgpsAnswers) {
    struct Case {
        int channels;
        bool traim, dgps;
        std::string command;
        Bytes params;
        std::string answer; // empty: none
    };
    const Bytes traim15{0, 1, 0, 10, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    // An id is answered only by the receiver it belongs to: the self-test is Ca, Fa or Ia for 6, 8
    // or 12 channels, so Fa sent to 12 channels stays unanswered. Some also depend on an option:
    // En and Hn need traim, Bh needs dgps and is answered under another id, Ce.
    const Case cases[] = {
        {8, true, false, "En", traim15, "En"}, {8, true, false, "Bn", traim15, "Bn"},
        {6, true, false, "En", traim15, ""},   {8, false, false, "En", traim15, ""},
        {12, true, false, "Hn", {0}, "Hn"},    {12, false, false, "Hn", {0}, ""},
        {6, true, false, "Ca", {}, "Ca"},      {8, true, false, "Fa", {}, "Fa"},
        {12, true, false, "Ia", {}, "Ia"},     {12, true, false, "Fa", {}, ""},
        {8, true, true, "Bh", {1}, "Ce"},      {8, true, false, "Bh", {1}, ""},
        {8, true, false, "Bo", {1}, "Bo"},     {8, true, false, "Bj", {}, "Bj"},
        {12, true, false, "Gj", {}, "Gj"},
    };
    for (const Case& c : cases) {
        OncoreOptions o = Polled(c.channels);
        o.traim = c.traim;
        o.dgps = c.dgps;
        OncoreEngine engine(Common(), o);
        const auto messages = Ask(engine, c.command, c.params);
        if (c.answer.empty()) {
            EXPECT_TRUE(messages.empty()) << c.channels << " " << c.command;
        } else {
            ASSERT_EQ(1u, messages.size()) << c.channels << " " << c.command;
            EXPECT_EQ(c.answer, messages[0].id);
        }
    }
    OncoreEngine engine(Common(), Polled(8));
    // The payload is the leap second count, 18.
    EXPECT_EQ((Bytes{18}), Ask(engine, "Bo", {1}).at(0).payload);
    EXPECT_EQ((Bytes{0, 0}), Ask(engine, "Fa").at(0).payload); // all tests passed
}

TEST(OncoreEngine, CommandsSplitAnywhereOrAmongNoiseAreUnderstood) {
    // The parameter bytes hold CR LF: the command ends at its own length, not at the first line end.
    const std::string command = OncoreCommand("Ay", {0x0D, 0x0A, 0x0D, 0x0A}) + OncoreCommand("Cj");
    OncoreEngine engine(Common(), Polled(8));
    Bytes all;
    // The lone '@' ahead of the first command makes "@@@Ay". A parser that takes the first two as
    // the header finds '@' where the id should be, and must move on by one byte, not throw away
    // all three.
    for (char c : "xx@" + command) {
        // One byte to a call, so a command is completed only if the engine keeps what it has
        // received between calls. Answers are gathered from every call, whichever byte sets them
        // off.
        const Bytes one = Concat(engine.OnReceived(std::string(1, c)));
        all.insert(all.end(), one.begin(), one.end());
    }
    const auto messages = DecodeOncore(all);
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Ay", messages[0].id);
    EXPECT_EQ("Cj", messages[1].id);
}

TEST(OncoreEngine, BytesAtOtherLineSettingsAreIgnoredAndSpoilTheCommandTheyInterrupt) {
    OncoreEngine engine(Common(9600), Polled(8));
    const Bytes cj = ToBytes(OncoreCommand("Cj"));
    // Each of the three differs from 9600 baud, 8 data bits and no parity in a single setting, so
    // each setting is shown to matter by itself.
    for (LineSettings other : {LineSettings{4800, 8, Parity::None, 1}, LineSettings{9600, 7, Parity::None, 1},
                               LineSettings{9600, 8, Parity::Even, 1}}) {
        EXPECT_TRUE(engine.OnReceived(cj, other).empty()) << other.ToString();
    }
    // Two stop bits are no obstacle.
    EXPECT_EQ(1u, engine.OnReceived(cj, LineSettings{9600, 8, Parity::None, 2}).size());
    // Half a command, noise at another rate, the other half: nothing.
    engine.OnReceived(ByteSpan(cj).first(3), engine.Line());
    // These bytes are not just skipped: they also discard the three bytes already held. Otherwise
    // the remainder sent next would complete the command and bring an answer.
    engine.OnReceived(cj, LineSettings{4800, 8, Parity::None, 1});
    EXPECT_TRUE(engine.OnReceived(ByteSpan(cj).subspan(3), engine.Line()).empty());
    // A whole command afterwards is answered, so the spoiled one leaves nothing behind that blocks
    // the parser.
    EXPECT_EQ(1u, engine.OnReceived(cj).size());
}

// "--pc-rate-after 2:100": from the edge that ends two seconds of running, each pulse comes a second and
// 100 us after the one before on the PC's clock instead of 50 us before it, the receiver's time falling
// behind the clock's by as much (read after each second: the next edge's).
TEST(OncoreEngine, ThePcOscillatorsRateChangesAfterTheGivenSeconds) {
    EngineOptions common = Common();
    common.pcFastPerSecond = std::chrono::microseconds(-50);
    // The ramp length is left out, so the rate goes from -50 to 100 at one edge, without steps
    // between.
    common.pcRateChange = {2, std::chrono::microseconds(100)};
    OncoreEngine engine(common, Polled(8));
    const UtcInstant noon = FromCalendar(2024, 2, 29, 12, 0, 0);
    // Running sums of the rates -50, -50, 100, 100, 100. The first edge already counts, and the
    // change applies from the third, which has two seconds before it.
    const std::int64_t expectedBehindUs[] = {-50, -100, 0, 100, 200};
    for (int s = 0; s < 5; ++s) {
        const UtcInstant edge = noon + std::chrono::seconds(s);
        engine.OnSecond(edge);
        // Positive when the receiver's time is behind the edge, so a negative pcFastPerSecond
        // shows as a negative difference.
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(edge - engine.ReportedTime()).count(),
                  expectedBehindUs[s])
            << s;
    }
}

// "--pc-rate-after 1:250:4": from the edge that ends a second of running, the PC's oscillator goes from 50 to
// 250 us fast a second evenly over four seconds, then stays there.
TEST(OncoreEngine, ThePcOscillatorsRateRampsOverTheGivenSeconds) {
    EngineOptions common = Common();
    common.pcFastPerSecond = std::chrono::microseconds(50);
    // The 200 us between the rates spread over four seconds make steps of 50: the seconds run at
    // 50, 100, 150, 200, 250 and 250, and their sums are the values expected below.
    common.pcRateChange = {1, std::chrono::microseconds(250), 4};
    OncoreEngine engine(common, Polled(8));
    const UtcInstant noon = FromCalendar(2024, 2, 29, 12, 0, 0);
    // How far the reported time has fallen behind the clock after each second: that second's rate added.
    const std::int64_t expectedBehindUs[] = {50, 150, 300, 500, 750, 1000};
    for (int s = 0; s < 6; ++s) {
        const UtcInstant edge = noon + std::chrono::seconds(s);
        engine.OnSecond(edge);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(edge - engine.ReportedTime()).count(),
                  expectedBehindUs[s])
            << s;
    }
}

// "--jump 2:-3600": from the edge that ends two seconds of running, the reported time is an hour back.
TEST(OncoreEngine, ReportedTimeJumpsAfterTheGivenSeconds) {
    EngineOptions common = Common();
    // Jumps add up. At the third edge 12:00:02 becomes 11:00:02; at the fourth the day is added to
    // the hour already taken off, giving 11:00:03 on 1 March.
    common.timeJumps = {{2, -3600}, {3, 86400}};
    OncoreEngine engine(common, Polled(8));
    const UtcInstant noon = FromCalendar(2024, 2, 29, 12, 0, 0);
    const int expectedHours[] = {12, 12, 11, 11};
    const int expectedDays[] = {29, 29, 29, 1};
    for (int s = 0; s < 4; ++s) {
        // The second has to run before the poll, since it sets the time that the answer reports.
        engine.OnSecond(noon + std::chrono::seconds(s));
        const Bytes m = Ask(engine, "Ea", {0}).at(0).whole;
        EXPECT_EQ(expectedHours[s], m[8]) << s;
        EXPECT_EQ(expectedDays[s], m[5]) << s;
    }
}

// "--rate-after 2:4800": from the edge that ends two seconds of running, the receiver sends and listens at
// 4800, its other settings kept.
TEST(OncoreEngine, LineRateChangesAfterTheGivenSeconds) {
    EngineOptions common = Common();
    common.rateChange = {2, 4800};
    OncoreOptions continuous = Polled(8);
    // Continuous output gives every second an emission, and with it line settings to check.
    continuous.continuousAtStart = true;
    OncoreEngine engine(common, continuous);
    const UtcInstant noon = FromCalendar(2024, 2, 29, 12, 0, 0);
    for (int s = 0; s < 4; ++s) {
        const std::vector<Emission> out = engine.OnSecond(noon + std::chrono::seconds(s));
        // The seconds 0 and 1 are still at the starting rate; the edge with s = 2 is the first at
        // 4800, and its own output already uses it.
        const std::uint32_t expected = s < 2 ? 9600 : 4800;
        ASSERT_FALSE(out.empty()) << s;
        for (const Emission& e : out) {
            EXPECT_EQ(e.line.baud, expected) << s;
            EXPECT_EQ(e.line.dataBits, 8) << s;
        }
    }
    LineSettings old = engine.Line();
    old.baud = 9600;
    EXPECT_TRUE(engine.OnReceived(ToBytes(OncoreCommand("Ea", {0})), old).empty())
        << "a poll at the old rate is noise";
    EXPECT_EQ(Ask(engine, "Ea", {0}).size(), 1u);
}

// Without time the receiver reports its epoch counting from power-on, acquiring satellites (from a cold
// start, says the 12-channel message), tracking them but using none; its real time and fix come after
// noTimeFor seconds, and go again for as long after a restart.
TEST(OncoreEngine, NoTimeAfterStartAndRestart) {
    EngineOptions common = Common();
    common.noTimeFor = 2;
    OncoreEngine eight(common, Polled(8));
    OncoreEngine twelve(common, Polled(12));
    const UtcInstant noon = FromCalendar(2024, 2, 29, 12, 0, 0);
    for (int s = 0; s < 6; ++s) {
        // The restart falls between two edges, so the second with s = 4 is the first of the new
        // run and counts as 0.
        if (s == 4) {
            eight.Restart();
            twelve.Restart();
        }
        // Two seconds without time after each start: 0 and 1, then 4 and 5. Seconds 2 and 3 have
        // the real time.
        const bool noTime = s < 2 || s >= 4;
        const int sinceStart = s < 4 ? s : s - 4;
        eight.OnSecond(noon + std::chrono::seconds(s));
        twelve.OnSecond(noon + std::chrono::seconds(s));
        const Bytes ea = Ask(eight, "Ea", {0}).at(0).whole;
        const Bytes ha = Ask(twelve, "Ha", {0}).at(0).whole;
        for (const Bytes* m : {&ea, &ha}) {
            EXPECT_EQ(noTime ? 1980u : 2024u, Be(*m, 6, 2)) << s;
            EXPECT_EQ(noTime ? 1 : 2, (*m)[4]) << s;
            EXPECT_EQ(noTime ? 6 : 29, (*m)[5]) << s;
            EXPECT_EQ(noTime ? 0 : 12, (*m)[8]) << s;
            // Without time the seconds count from the last start, so s = 5 reads 1; with time they
            // follow the real clock, so s = 3 reads 3.
            EXPECT_EQ(noTime ? sinceStart : s, (*m)[10]) << s;
        }
        EXPECT_EQ(noTime ? 0x08 : 0x20, ea[72]) << s; // acquiring satellites, or a 3-D fix
        EXPECT_EQ(8, ea[39]) << s;                    // satellites tracked
        // The satellite stays among the eight tracked, and this byte alone shows that it takes no
        // part in a fix.
        EXPECT_EQ(noTime ? 0x00 : 0xA2, ea[43]) << s; // the first channel's satellite used
        EXPECT_EQ(noTime ? 0x60 : 0xE0, ha[129]) << s;
        EXPECT_EQ(noTime ? 0x80 : 0x00, ha[130]) << s;
    }
    // The restart also leaves a line in the log that names the configured wait, and that text must
    // match exactly.
    const auto log = eight.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "restarted: no time for 2 s"), log.end());
}

} // namespace receiversim
