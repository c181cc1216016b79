// Every text the decoders hand on while the raw-data window is open (its lines, the PVT records, the
// satellites grid's cells, the receiver-ID window's texts), for the shared captures and for generated
// messages of every kind, against checksums of those texts taken from a build whose texts are right. The
// texts are the system's own and must not change by a byte when the way they are written changes. A failure
// prints the new checksum: record it only when a text was changed on purpose.
#include "platform/base/TimeConversions.h"
#include "platform/system/SystemClock.h"
#include "receiver/OncoreMessageTable.h"
#include "receiver/ThreadGate.h"
#include "receiver/WeekRollover.h"
#include "support/ScopedSystemClock.h"
#include "support/TestSupport.h"
#include "tests/receiver/FramerTestSupport.h"
#include "tools/decoder/DecodeHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string_view>

// Named, not file-local: the test sources are compiled in batches, where file-local names would meet.
namespace decoded_texts {

using namespace framer_test;

// FNV-1a over the texts' UTF-16 units, each text after a tag that says where it went.
class TextDigest {
public:
    void Add(char16_t tag, std::u16string_view text) {
        Unit(tag);
        for (const char16_t unit : text) {
            Unit(unit);
        }
        Unit(0xFFFF);
        ++m_texts;
    }
    std::uint64_t Value() const { return m_hash; }
    long Texts() const { return m_texts; }

private:
    void Unit(char16_t unit) {
        for (const unsigned byte : {unit & 0xFFu, static_cast<unsigned>(unit) >> 8}) {
            m_hash = (m_hash ^ byte) * 0x100000001B3ull;
        }
    }

    std::uint64_t m_hash = 0xCBF29CE484222325ull;
    long m_texts = 0;
};

TextDigest* g_digest = nullptr;

// The decoding tool's view, with the receiver-ID window present and every text it is handed digested.
class DigestHost : public DecodeHost {
public:
    using DecodeHost::DecodeHost;

    void WritePvtLogLine(const CString& record) override { g_digest->Add(u'p', record.str()); }
    void SetSatsGridCellText(int row, int column, const CString& text) override {
        g_digest->Add(static_cast<char16_t>(0x100 + row * 16 + column), text.str());
    }
    BOOL HasRxIdDialog() const override { return TRUE; }
    void RxIdSetText(const CString& text) override { g_digest->Add(u's', text.str()); }
    void RxIdAddText(const CString& text) override { g_digest->Add(u'a', text.str()); }
};

struct Traffic {
    const char* name;
    int mode;
    Bytes wire;
    std::uint64_t expected;
};

// The received bytes through the receive path with the raw-data window open, in reads of 2048 bytes.
TextDigest DigestOf(const Traffic& traffic) {
    TextDigest digest;
    g_digest = &digest;
    g_interfaceMode = traffic.mode;
    {
        DecodePipelineOf<DigestHost> pipeline(traffic.mode == kModeUbloxNmea ? kModeUbloxUbx : traffic.mode,
                                              [&](const CString& line) { digest.Add(u'r', line.str()); });
        for (std::size_t at = 0; at < traffic.wire.size(); at += 2048) {
            pipeline.Feed(reinterpret_cast<const BYTE*>(traffic.wire.data()) + at,
                          std::min<std::size_t>(2048, traffic.wire.size() - at));
        }
    }
    g_digest = nullptr;
    return digest;
}

void ExpectDigests(const std::vector<Traffic>& traffic) {
    // Receiver dates are resolved for week rollovers from the build date: one pinned keeps the texts the
    // same whatever day the test was built; a clock that stands still keeps the rest of them so.
    SetRolloverSpanStart(DaysFromCivil(2026, 12, 12) * 86400);
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetRolloverSpanStart(0); });
    testsupport::ScopedSystemClock clock(
        std::make_shared<ManualClock>(UtcInstant{DaysFromCivil(2040, 1, 1) * 86400, 0}));
    CreateLinkGates();
    ReleaseThreadGate(g_receiveGate, 1, nullptr);
    g_initializing = 0;
    for (const Traffic& t : traffic) {
        const TextDigest digest = DigestOf(t);
        EXPECT_GT(digest.Texts(), 100) << t.name;
        EXPECT_EQ(digest.Value(), t.expected)
            << t.name << ": the texts changed (" << digest.Texts() << " texts); their checksum now 0x"
            << std::hex << digest.Value() << "ull";
    }
}

Bytes ReadCapture(const char* name) {
    std::ifstream in(testsupport::SharedFixturesDir() / "receiver-captures" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the receiver sent: a binary capture's bytes after its '#' lines, a text capture's sentences without
// its '#' lines, ended CR LF.
Bytes CaptureWire(const char* name, bool text) {
    const Bytes file = ReadCapture(name);
    Bytes wire;
    if (text) {
        std::istringstream in(file);
        for (Bytes line; std::getline(in, line);) {
            if (!line.empty() && line[0] != '#') {
                wire += line + "\r\n";
            }
        }
        return wire;
    }
    std::size_t at = 0;
    while (at < file.size() && file[at] == '#') {
        at = file.find('\n', at);
        at = at == Bytes::npos ? file.size() : at + 1;
    }
    return file.substr(at);
}

TEST(DecodedTexts, SharedCapturesKeepEveryText) {
    REQUIRE_SHARED_FIXTURES();
    ExpectDigests({
        {"oncore-binary.log", kModeMotorolaBinary, CaptureWire("oncore-binary.log", false),
         0x181c623c5c1e1c61ull},
        {"oncore-m12.log", kModeMotorolaBinary, CaptureWire("oncore-m12.log", false), 0x73348035e030d702ull},
        {"u-blox-m8t-time.log", kModeUbloxUbx, CaptureWire("u-blox-m8t-time.log", false),
         0xe5702ff870ec226cull},
        {"ublox-aek-4t.log", kModeUbloxUbx, CaptureWire("ublox-aek-4t.log", false), 0x7ba44ad79999d839ull},
        {"bu353s4.log", kModeGenericNmea, CaptureWire("bu353s4.log", true), 0xb916802a803e29c4ull},
        {"oncore.log", kModeGenericNmea, CaptureWire("oncore.log", true), 0xa628ce8e31e2f520ull},
        {"ublox-lea-5h.log", kModeUbloxNmea, CaptureWire("ublox-lea-5h.log", true), 0x705d77756fc364aeull},
    });
}

// Payload bytes that reach the edges of every field often: zeros, all ones, anything.
class RandomBytes {
public:
    explicit RandomBytes(unsigned seed) : m_random(seed) {}

    unsigned Below(unsigned n) { return static_cast<unsigned>(m_random() % n); }
    Bytes Payload(std::size_t size) {
        Bytes bytes;
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned r = static_cast<unsigned>(m_random());
            bytes.push_back(static_cast<char>((r & 3) == 0 ? 0x00 : (r & 3) == 1 ? 0xFF : (r >> 8) & 0xFF));
        }
        return bytes;
    }
    // A number's text: an optional sign, digits, a fraction; now and then empty or with blanks about it.
    Bytes Number(int integerDigits, int fractionDigits) {
        if (Below(30) == 0) {
            return "";
        }
        Bytes text = Below(20) == 0 ? "-" : "";
        const int whole = static_cast<int>(Below(static_cast<unsigned>(integerDigits) + 1));
        for (int i = 0; i < std::max(whole, 1); ++i) {
            text.push_back(static_cast<char>('0' + Below(10)));
        }
        if (fractionDigits > 0 && Below(4) != 0) {
            text.push_back('.');
            for (unsigned i = 0, n = 1 + Below(static_cast<unsigned>(fractionDigits)); i < n; ++i) {
                text.push_back(static_cast<char>('0' + Below(10)));
            }
        }
        if (Below(16) == 0) {
            text = (Below(2) == 0 ? " " : "\xA0") + text;
        }
        if (Below(16) == 0) {
            text += Below(2) == 0 ? " " : "\t";
        }
        return text;
    }
    // A zero-padded number from low to high, now and then any digits.
    Bytes Within(unsigned low, unsigned high, int width) {
        if (Below(10) == 0) {
            return Digits(width);
        }
        Bytes text = std::to_string(low + Below(high - low + 1));
        return Bytes(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') +
               text;
    }
    Bytes Time() { return Within(0, 23, 2) + Within(0, 59, 2) + Within(0, 59, 2) + "." + Digits(2); }
    Bytes Date() { return Within(1, 31, 2) + Within(1, 12, 2) + Digits(2); }
    Bytes Angle(int degreeDigits) {
        return Within(0, degreeDigits == 2 ? 89 : 179, degreeDigits) + Within(0, 59, 2) + "." +
               Digits(1 + Below(6));
    }
    Bytes Digits(int count) {
        Bytes text;
        for (int i = 0; i < count; ++i) {
            text.push_back(static_cast<char>('0' + Below(10)));
        }
        return text;
    }
    Bytes OneOf(std::initializer_list<const char*> choices) {
        return choices.begin()[Below(static_cast<unsigned>(choices.size()))];
    }

private:
    std::mt19937 m_random;
};

// Every id the Oncore framer knows, in a random order, with random payloads.
Bytes GeneratedOncoreTraffic() {
    std::vector<Bytes> ids;
    for (char first = 'A'; first <= 'z'; ++first) {
        for (char second = 'A'; second <= 'z'; ++second) {
            if (OncoreMessageLength(first, second) >= 7) {
                ids.push_back(Bytes{first, second});
            }
        }
    }
    RandomBytes random(57);
    Bytes wire;
    for (int n = 0; n < 4000; ++n) {
        const Bytes& id = ids[random.Below(static_cast<unsigned>(ids.size()))];
        wire +=
            OncoreFrame(id, random.Payload(static_cast<std::size_t>(OncoreMessageLength(id[0], id[1]) - 7)));
    }
    return wire;
}

// Frames of the messages the decoder knows at their payload lengths, and now and then of any class, id and
// length, with random payloads.
Bytes GeneratedUbxTraffic() {
    static constexpr struct {
        unsigned char cls, id;
        std::size_t length, step; // step: a length that grows by whole repeated blocks
    } kKnown[] = {
        {0x01, 0x01, 20, 0}, {0x01, 0x02, 28, 0}, {0x01, 0x03, 16, 0},  {0x01, 0x04, 18, 0},
        {0x01, 0x20, 16, 0}, {0x01, 0x21, 20, 0}, {0x01, 0x30, 8, 12},  {0x05, 0x00, 2, 0},
        {0x05, 0x01, 2, 0},  {0x06, 0x00, 20, 0}, {0x06, 0x07, 20, 0},  {0x06, 0x1D, 28, 0},
        {0x06, 0x24, 36, 0}, {0x06, 0x31, 32, 0}, {0x0A, 0x04, 40, 30}, {0x0A, 0x09, 60, 8},
        {0x0B, 0x02, 72, 0}, {0x0D, 0x01, 16, 0}, {0x0D, 0x11, 8, 0},   {0x09, 0x14, 4, 0},
    };
    static constexpr unsigned char kClasses[] = {0x01, 0x02, 0x04, 0x05, 0x06, 0x09, 0x0A, 0x0B, 0x0D, 0x27};
    RandomBytes random(58);
    Bytes wire;
    for (int n = 0; n < 6000; ++n) {
        if (random.Below(4) == 0) {
            wire += UbxFrame(kClasses[random.Below(static_cast<unsigned>(std::size(kClasses)))],
                             static_cast<unsigned char>(random.Below(64)), random.Payload(random.Below(120)));
            continue;
        }
        const auto& known = kKnown[random.Below(static_cast<unsigned>(std::size(kKnown)))];
        wire += UbxFrame(known.cls, known.id, random.Payload(known.length + known.step * random.Below(17)));
    }
    return wire;
}

// The sentences the decoder reads numbers from, with random numbers.
Bytes GeneratedNmeaTraffic() {
    RandomBytes random(59);
    Bytes wire;
    for (int n = 0; n < 4000; ++n) {
        Bytes body;
        switch (random.Below(5)) {
        case 0:
            body = "$GPGGA," + random.Time() + "," + random.Angle(2) + "," +
                   random.OneOf({"N", "S", "", "X"}) + "," + random.Angle(3) + "," +
                   random.OneOf({"E", "W", ""}) + "," + random.Number(1, 0) + "," + random.Number(2, 0) +
                   "," + random.Number(2, 2) + "," + random.Number(4, 2) + "," + random.OneOf({"M", ""}) +
                   "," + random.Number(3, 2) + "," + random.OneOf({"M", "F"}) + "," + random.Number(3, 1) +
                   "," + random.Number(4, 0);
            break;
        case 1: {
            body = "$GPGSA," + random.OneOf({"A", "M"}) + "," + random.OneOf({"1", "2", "3", "3", ""});
            for (int i = 0; i < 12; ++i) {
                body += "," + (random.Below(2) == 0 ? Bytes() : random.Digits(2));
            }
            body += "," + random.Number(2, 2) + "," + random.Number(2, 2) + "," + random.Number(2, 2);
            break;
        }
        case 2: {
            const unsigned count = 1 + random.Below(4);
            body = "$GPGSV," + std::to_string(count) + "," + std::to_string(1 + random.Below(count)) + "," +
                   random.Number(2, 0);
            for (unsigned i = 0, groups = random.Below(5); i < groups; ++i) {
                body += "," + random.Number(2, 0) + "," + random.Number(2, 0) + "," + random.Number(3, 0) +
                        "," + random.Number(2, 0);
            }
            break;
        }
        case 3:
            body = "$GPRMC," + random.Time() + "," + random.OneOf({"A", "A", "V"}) + "," + random.Angle(2) +
                   "," + random.OneOf({"N", "S"}) + "," + random.Angle(3) + "," + random.OneOf({"E", "W"}) +
                   "," + random.Number(3, 3) + "," + random.Number(3, 2) + "," + random.Date() + "," +
                   random.Number(2, 1) + "," + random.OneOf({"E", "W", ""});
            break;
        default:
            body = "$GPZDA," + random.Time() + "," + random.Within(1, 31, 2) + "," + random.Within(1, 12, 2) +
                   "," + random.Within(1990, 2030, 4) + "," + random.Number(2, 0) + "," + random.Number(2, 0);
            break;
        }
        wire += Sentence(body) + "\r\n";
    }
    return wire;
}

TEST(DecodedTexts, GeneratedMessagesKeepEveryText) {
    ExpectDigests({
        {"Oncore", kModeMotorolaBinary, GeneratedOncoreTraffic(), 0x0f4920b84a618cdeull},
        {"UBX", kModeUbloxUbx, GeneratedUbxTraffic(), 0x183251626c63502eull},
        {"NMEA", kModeGenericNmea, GeneratedNmeaTraffic(), 0x2e838eb794b59179ull},
    });
}

} // namespace decoded_texts
