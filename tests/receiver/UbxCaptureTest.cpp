// A recorded u-blox timing receiver replayed through the UBX framer and decoder: every position agrees with
// an independent decoder's fix of the same second, and every UTC time taken is the frame's own.
#include "platform/base/CString.h"
#include "receiver/UbxDecoder.h"
#include "receiver/UbxFramer.h"
#include "support/TestSupport.h"
#include "tests/receiver/DecoderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace decoder_test;

// Reads an unsigned little-endian payload field. The 6 skips two sync bytes, class, id and the two
// length bytes, and the loop runs from the highest byte down: E5 07 gives 0x07E5, which is 2021.
// There is no bounds check, so ask only for bytes the frame holds.
unsigned Field(const std::u16string& frame, std::size_t at, int width) {
    unsigned value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | (frame[6 + at + i] & 0xFF);
    }
    return value;
}

TEST(UbxCapture, PositionsAndTimesOfTheM8T) {
    REQUIRE_SHARED_FIXTURES();
    const auto dir = testsupport::SharedFixturesDir() / "receiver-captures";
    const std::string bytes = testsupport::ReadWholeFile(dir / "u-blox-m8t-time.log");
    UbxFramer framer;
    MessageBatch messages;
    framer.Feed(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), messages);

    std::map<__time64_t, std::string> reference;
    {
        std::istringstream in(testsupport::ReadWholeFile(dir / "u-blox-m8t-time.log.chk"));
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"class\":\"TPV\"") != std::string::npos) {
                if (const auto time = JsonString(line, "time")) {
                    // The key goes through the same rollover check as the frame's time below, so
                    // both sides shift alike and still meet. A later fix of the same second
                    // replaces the earlier one.
                    reference[AfterRolloverCheck(IsoSeconds(*time))] = line;
                }
            }
        }
    }
    ASSERT_FALSE(reference.empty());

    InterfaceModeScope mode(kModeUbloxUbx);
    RecordingView view;
    UbxDecoder decoder(view, view.decoded, view.pairing);
    std::map<unsigned, Position> positions; // by iTOW
    std::map<unsigned, __time64_t> utc;     // by iTOW
    int timesChecked = 0;
    for (const CString& message : messages) {
        const std::u16string frame = message.str();
        // Eight is the smallest UBX frame: six bytes of header and two of checksum. Other messages
        // in the recording are passed over.
        if (frame.size() < 8 || frame[0] != 0xB5) {
            continue;
        }
        const std::size_t positionsBefore = view.positions.size();
        EXPECT_FALSE(decoder.DecodeUbxMessage(message).IsEmpty());
        const unsigned cls = frame[2], id = frame[3];
        if (cls == 0x01 && id == 0x02) {
            // Must stop the test on failure, because back() below needs the position this frame
            // added.
            ASSERT_EQ(view.positions.size(), positionsBefore + 1);
            positions[Field(frame, 0, 4)] = view.positions.back();
        } else if (cls == 0x01 && id == 0x21 && (Field(frame, 19, 1) & 0x07) == 0x07) {
            // The fraction of the second is not read here, so this expects frames whose fields
            // already name the nearest second.
            const __time64_t fields = AfterRolloverCheck(
                Utc(static_cast<int>(Field(frame, 12, 2)), static_cast<int>(Field(frame, 14, 1)),
                    static_cast<int>(Field(frame, 15, 1)), static_cast<int>(Field(frame, 16, 1)),
                    static_cast<int>(Field(frame, 17, 1)), static_cast<int>(Field(frame, 18, 1))));
            // The time of the coming tick, one second on.
            EXPECT_EQ(view.decoded.rxTime.GetTime(), fields + 1);
            // Stored without the added second: the position with the same iTOW belongs to this
            // epoch, and the reference is keyed by it too.
            utc[Field(frame, 0, 4)] = fields;
            ++timesChecked;
        }
        // A 1PPS tick between the epochs.
        view.pairing.tickSinceTimeMessage = TRUE;
    }
    // Without a minimum count the test would pass on a recording that yields no valid time.
    EXPECT_GT(timesChecked, 100);

    int compared = 0;
    // Joins in two steps, iTOW to UTC second and that second to the reference line. A position
    // lacking either partner is skipped, which is why the count is checked at the end.
    for (const auto& [iTow, position] : positions) {
        const auto second = utc.find(iTow);
        if (second == utc.end()) {
            continue;
        }
        const auto tpv = reference.find(second->second);
        if (tpv == reference.end()) {
            continue;
        }
        const std::string& t = tpv->second;
        // The tolerances are one unit of the message's own fields: 1e-7 degree and one millimetre.
        EXPECT_NEAR(position.latitude, *JsonNumber(t, "lat"), 1e-7) << t;
        EXPECT_NEAR(position.longitude, *JsonNumber(t, "lon"), 1e-7) << t;
        EXPECT_NEAR(position.heightWgs84, *JsonNumber(t, "altHAE"), 1e-3) << t;
        EXPECT_NEAR(position.altitudeMsl, *JsonNumber(t, "altMSL"), 1e-3) << t;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

} // namespace
