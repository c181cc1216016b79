/*
 * Checks how a capture becomes bytes on a line: parsing takes its comments away, a replay engine
 * hands out the body second by second, and a session carries it over RFC 2217 or a
 * pseudo-terminal. What shared captures should give is worked out by helpers here, apart from the
 * parser, so that a mistake in one is not repeated in the other. Captures recorded from the
 * simulator's own engines are parsed and decoded again to close the circle. The sessions run with
 * manual seconds, so a test first connects its client or opens the terminal and then triggers the
 * second that sends.
 */
#include "tests/support/TestSupport.h"
#include "tests/tools/SimTestSupport.h"
#include "tests/tools/TelnetTestClient.h"
#include "tools/simulator/CaptureRecorder.h"
#include "tools/simulator/NmeaEngine.h"
#include "tools/simulator/OncoreEngine.h"
#include "tools/simulator/ReplayEngine.h"
#include "tools/simulator/SimulatorSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <fstream>
#include <iterator>
#include <termios.h>
#include <thread>

namespace receiversim {
using namespace simtest;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened gives empty bytes rather than an error, so a caller has to check
// for that. Binary mode keeps CR, LF and 0xFF as they are.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path CapturePath(const std::string& name) {
    return testsupport::SharedFixturesDir() / "receiver-captures" / name;
}

// What a capture should put on the wire, worked out line by line here.
Bytes ExpectedText(const Bytes& file) {
    std::string out;
    std::string line;
    // Ends one line: any CRs at its end go, an empty line or one starting with '#' is dropped, and
    // the rest gets exactly one CR LF. So "$GPRMC,2*00" comes out the same whether the file ended
    // it with LF or CR LF.
    auto finish = [&] {
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            out += line + "\r\n";
        }
        line.clear();
    };
    for (std::uint8_t b : file) {
        if (b == '\n') {
            finish();
        } else {
            line += static_cast<char>(b);
        }
    }
    // A last line without LF is still pending here; after a final LF the line is empty and this
    // adds nothing.
    finish();
    return ToBytes(out);
}

// Skips the given number of lines and keeps the rest byte for byte. Each pass moves pos just past
// the next LF: with "# a\n# b\n@@" and 2 lines it goes 0, 4, 8. The file must hold at least that
// many LFs, or pos would run past its end.
Bytes ExpectedBinary(const Bytes& file, std::size_t headerLines) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < headerLines; ++i) {
        pos =
            static_cast<std::size_t>(
                std::find(file.begin() + static_cast<std::ptrdiff_t>(pos), file.end(), '\n') - file.begin()) +
            1;
    }
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(pos), file.end());
}

// Uses EXPECT_TRUE because ASSERT_TRUE needs a function returning void; on failure the pointer
// returned is null, and callers must assert on it before use.
std::unique_ptr<SimulatorSession> StartReplay(const Capture& capture, TransportKind kind,
                                              std::uint32_t baud) {
    EngineOptions engine;
    engine.line.baud = baud;
    SessionOptions options;
    options.transport = kind;
    options.loop.manualSeconds = true;
    std::string error;
    auto session =
        SimulatorSession::Start(std::make_unique<ReplayEngine>(engine, capture, false), options, error);
    EXPECT_TRUE(session) << error;
    return session;
}

} // namespace

TEST(Replay, BinaryCapturesLoseOnlyTheirLeadingComments) {
    // The 0x0A inside the message is followed by '#', which looks like a comment line. It and the
    // later "# not a comment" must stay, since only comments before the first data are taken off.
    const std::string file = "# receiver\n# place\n@@Ea\x0a#\x0d\x0a\xff\n# not a comment\n";
    const Capture c = ParseCapture(ToBytes(file));
    EXPECT_FALSE(c.text);
    EXPECT_EQ(ToBytes("@@Ea\x0a#\x0d\x0a\xff\n# not a comment\n"), c.body);
}

TEST(Replay, TextCapturesLoseEveryCommentAndEndLinesWithCrLf) {
    // Mixes the line ends a text capture may have: LF, CR LF, an empty line and a last line with
    // none. The first comment is 11 characters with its LF, hence the substr(11) below, which
    // keeps the mid-file comment for the binary reading.
    const std::string file = "# receiver\n$GPGGA,1*00\n# mid-file note\n$GPRMC,2*00\r\n\n$GPZDA,3*00";
    const Capture c = ParseCapture(ToBytes(file));
    EXPECT_TRUE(c.text);
    EXPECT_EQ(ToBytes("$GPGGA,1*00\r\n$GPRMC,2*00\r\n$GPZDA,3*00\r\n"), c.body);
    // Forced to binary, the same file goes out as it is after its header.
    EXPECT_EQ(ToBytes(file.substr(11)), ParseCapture(ToBytes(file), CaptureFormat::Binary).body);
}

TEST(Replay, SharedCapturesAreReadAsTheirKindAndKeepTheirBytes) {
    REQUIRE_SHARED_FIXTURES();
    struct Case {
        const char* name;
        bool text;
        std::size_t headerLines; // binary ones
    };
    // The header counts belong to these very files: a comment line added to or taken from a binary
    // capture changes its number here. Text captures leave it at 0, as it is not used for them.
    const Case cases[] = {
        {"oncore-binary.log", false, 21},  {"oncore-m12.log", false, 12}, {"ublox-aek-4t.log", false, 9},
        {"u-blox-m8t-time.log", false, 6}, {"bu353s4.log", true, 0},      {"oncore.log", true, 0},
        {"ublox-lea-5h.log", true, 0},
    };
    for (const Case& c : cases) {
        const Bytes file = ReadFile(CapturePath(c.name));
        // Without this a capture that cannot be read would be compared as empty bytes.
        ASSERT_FALSE(file.empty()) << c.name;
        Capture capture;
        std::string error;
        ASSERT_TRUE(LoadCapture(CapturePath(c.name).string(), CaptureFormat::Auto, capture, error)) << error;
        EXPECT_EQ(c.text, capture.text) << c.name;
        EXPECT_EQ(c.text ? ExpectedText(file) : ExpectedBinary(file, c.headerLines), capture.body) << c.name;
    }
}

// A recorded capture reads back as the kind of capture it is, every frame whole: the Oncore's set-up answers,
// then its position, satellites and T-RAIM messages each second; NMEA as text with CR LF.
TEST(Replay, RecordedCapturesReadBackWithEverySecondsMessages) {
    const UtcInstant start = FromCalendar(2026, 3, 1, 12, 0, 0);
    struct Case {
        int channels;
        std::vector<std::string> eachSecond;
    } cases[] = {{8, {"Ea", "Bb", "En"}}, {12, {"Ha", "Bb", "Hn"}}};
    for (const Case& c : cases) {
        OncoreOptions oncore;
        oncore.channels = c.channels;
        OncoreEngine engine(EngineOptions{}, oncore);
        std::ostringstream out;
        RecordCapture(engine, OncoreEverySecondCommands(c.channels), 3, start, out);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(out.str().rfind("# Name: Oncore " + std::to_string(c.channels) + "-channel", 0), 0u);
        const Capture capture = ParseCapture(ToBytes(out.str()));
        EXPECT_FALSE(capture.text);
        std::map<std::string, int> counts;
        // DecodeOncore also checks lengths and checksums, so a frame damaged by recording or
        // parsing fails here before the counts are looked at.
        for (const OncoreMessage& m : DecodeOncore(capture.body)) {
            ++counts[m.id];
        }
        for (const std::string& id : c.eachSecond) {
            // Those asked for at a rate answer once at once, T-RAIM with its status; then once a second.
            EXPECT_GE(counts[id], 3) << c.channels << " channels, @@" << id;
            EXPECT_LE(counts[id], 4) << c.channels << " channels, @@" << id;
        }
    }
    // No commands are given to this engine, so the sentences are those it sends unasked: one ZDA
    // for each of the two seconds.
    NmeaEngine nmea{EngineOptions{}};
    std::ostringstream text;
    RecordCapture(nmea, {}, 2, start, text);
    const Capture capture = ParseCapture(ToBytes(text.str()));
    EXPECT_TRUE(capture.text);
    const std::vector<std::string> sentences = DecodeNmea(capture.body);
    EXPECT_EQ(std::count_if(sentences.begin(), sentences.end(),
                            [](const std::string& s) { return s.find("ZDA,") != std::string::npos; }),
              2);
}

TEST(Replay, BinaryCaptureOverRfc2217ArrivesUnchangedAtTheLineRate) {
    REQUIRE_SHARED_FIXTURES();
    Capture capture;
    std::string error;
    ASSERT_TRUE(LoadCapture(CapturePath("oncore-m12.log").string(), CaptureFormat::Auto, capture, error))
        << error;
    // 0xFF is Telnet's escape byte. Without one in the capture the test would pass even if the
    // doubling were not undone.
    ASSERT_NE(capture.body.end(),
              std::find(capture.body.begin(), capture.body.end(), 0xFF)); // doubled on the way
    auto session = StartReplay(capture, TransportKind::Rfc2217, 115200);
    ASSERT_TRUE(session);
    TelnetTestClient client(session->Port());
    ASSERT_TRUE(client.Negotiate());
    ASSERT_TRUE(client.SetBaud(115200));
    // Taken before the trigger, so that the time measured covers the whole sending.
    const auto start = std::chrono::steady_clock::now();
    session->TriggerSecond(FromCalendar(2026, 1, 21, 7, 33, 0));
    ASSERT_TRUE(client.PumpUntil([&] { return client.data.size() >= capture.body.size(); }, 60s));
    // At ten bits a character, 115200 baud carries 11520 characters a second. The bound below
    // allows a fifth less than the full time: 23040 bytes would take 2000 ms and must take at
    // least 1600 ms.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(capture.body, client.data);
    // 11520 characters a second: never faster than the line.
    EXPECT_GE(took, std::chrono::milliseconds(capture.body.size() * 1000 / 11520 * 8 / 10));
    // PumpUntil stops once enough bytes are there; this further wait catches any that come after
    // the capture's end.
    client.Pump(200ms);
    EXPECT_EQ(capture.body.size(), client.data.size());
}

TEST(Replay, TextCaptureOverAPtyArrivesWithCrLf) {
    REQUIRE_SHARED_FIXTURES();
    Capture capture;
    std::string error;
    ASSERT_TRUE(LoadCapture(CapturePath("ublox-lea-5h.log").string(), CaptureFormat::Auto, capture, error))
        << error;
    auto session = StartReplay(capture, TransportKind::Pty, 115200);
    ASSERT_TRUE(session);
    // O_NOCTTY keeps the terminal from becoming the test's controlling one.
    const int fd = open(session->Target().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode turns off echo, line buffering and the translation of CR to LF on input, which
    // would spoil the comparison of line ends.
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    tcsetattr(fd, TCSANOW, &t);
    std::this_thread::sleep_for(50ms); // the simulator notices the open
    session->TriggerSecond(FromCalendar(2010, 8, 23, 8, 55, 0));
    // Returns as soon as the body's length has come, so the minute is spent only when bytes are
    // missing.
    const Bytes got = ReadFor(fd, 60s, capture.body.size());
    EXPECT_EQ(ExpectedText(ReadFile(CapturePath("ublox-lea-5h.log"))), got);
    close(fd);
}

// One recorded second a second: from one time message to the next whatever the line's rate (the bytes
// before the first marker make a second of their own), and the capture again from its start once it ends.
TEST(Replay, SecondsAtAMarkerSendOneRecordedSecondEachSecond) {
    Capture capture;
    capture.body = ToBytes("xx@@Ea111@@Ea22@@Ea3");
    EngineOptions engine;
    engine.line.baud = 9600;
    ReplayEngine replay(engine, capture, true, "@@Ea");
    UtcInstant edge = FromCalendar(2020, 4, 10, 4, 50, 0);
    std::vector<std::string> seconds;
    // Four pieces make up the capture, so the fifth call shows the return to its start.
    for (int i = 0; i < 5; ++i) {
        const Bytes sent = Concat(replay.OnSecond(edge));
        seconds.emplace_back(sent.begin(), sent.end());
        edge = edge + std::chrono::seconds(1);
    }
    EXPECT_EQ(seconds, (std::vector<std::string>{"xx", "@@Ea111", "@@Ea22", "@@Ea3", "xx"}));
}

// A recorded second leaves right behind its pulse, or the message delay after it when that was asked for.
TEST(Replay, ASecondLeavesRightBehindItsPulseUnlessADelayIsAskedFor) {
    Capture capture;
    capture.body = ToBytes("@@Ea1@@Ea2");
    EngineOptions engine;
    engine.messageDelay = std::chrono::milliseconds(150);
    for (const bool keepDelay : {false, true}) {
        // The engine options hold the 150 ms delay in both passes; only keepDelay decides whether
        // the replay applies it. A new engine each time starts at the first recorded second.
        ReplayEngine replay(engine, capture, true, "@@Ea", keepDelay);
        const std::vector<Emission> sent = replay.OnSecond(FromCalendar(2020, 4, 10, 4, 50, 0));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].delay,
                  keepDelay ? std::chrono::microseconds(150'000) : std::chrono::microseconds(0));
    }
}

} // namespace receiversim
