// The framers on traffic recorded from real receivers: every message comes out whole, and the same messages
// come out however the bytes are split into reads. And the whole receive path on that traffic, once it is
// running, allocates nothing.
#include "receiver/OncoreMessageTable.h"
#include "receiver/ThreadGate.h"
#include "support/TestSupport.h"
#include "tests/receiver/FramerTestSupport.h"
#include "tools/decoder/DecodeHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace {

using namespace framer_test;
using Lines = std::vector<std::u16string>;

Bytes ReadCapture(const char* name) {
    std::ifstream in(testsupport::SharedFixturesDir() / "receiver-captures" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary captures: the bytes after the leading '#' lines, untouched.
Bytes BinaryCapture(const char* name) {
    const Bytes file = ReadCapture(name);
    std::size_t at = 0;
    while (at < file.size() && file[at] == '#') {
        at = file.find('\n', at);
        at = at == Bytes::npos ? file.size() : at + 1;
    }
    return file.substr(at);
}

// Text captures: the sentences without the '#' lines, each ended with CR LF as a receiver sends it.
std::vector<Bytes> TextCaptureLines(const char* name) {
    std::istringstream in(ReadCapture(name));
    std::vector<Bytes> lines;
    for (Bytes line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

void ExpectSameForEveryChunking(const std::function<Lines(const std::vector<std::size_t>&)>& feed,
                                std::size_t size, const Lines& expected) {
    EXPECT_EQ(feed({}), expected) << "whole capture";
    EXPECT_EQ(feed(OneByteAtATime(size)), expected) << "one byte at a time";
    for (unsigned seed = 1; seed <= 20; ++seed) {
        EXPECT_EQ(feed(RandomPieces(size, seed, seed < 10 ? 16 : 2048)), expected) << "seed " << seed;
    }
}

// "oncore-m12.log" names its test oncore_m12.
std::string CaseName(const char* file) {
    std::string name(file, std::strchr(file, '.'));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

std::string TextCaseName(const testing::TestParamInfo<const char*>& info) {
    return CaseName(info.param);
}

class NmeaFramerCaptures : public testing::TestWithParam<const char*> {};

TEST_P(NmeaFramerCaptures, EverySentenceWholeWithoutItsChecksum) {
    REQUIRE_SHARED_FIXTURES();
    Bytes stream;
    Lines expected;
    for (const Bytes& line : TextCaptureLines(GetParam())) {
        stream += line + "\r\n";
        expected.push_back(Units(line.substr(0, line.size() - 3))); // every recorded sentence carries "*hh"
    }
    ASSERT_GT(expected.size(), 40u);
    ExpectSameForEveryChunking(
        [&](const auto& pieces) { return FeedInPieces<NmeaLineFramer>(stream, pieces); }, stream.size(),
        expected);
}

INSTANTIATE_TEST_SUITE_P(Receivers, NmeaFramerCaptures,
                         testing::Values("oncore.log", "bu353s4.log", "ublox-lea-5h.log"), TextCaseName);

struct BinaryCase {
    const char* file;
    std::size_t messages;
};

std::string BinaryCaseName(const testing::TestParamInfo<BinaryCase>& info) {
    return CaseName(info.param.file);
}

class OncoreFramerCaptures : public testing::TestWithParam<BinaryCase> {};

TEST_P(OncoreFramerCaptures, EveryMessageWhole) {
    REQUIRE_SHARED_FIXTURES();
    const Bytes stream = BinaryCapture(GetParam().file);
    const Lines messages = FeedWhole<MotorolaFramer>(stream);
    ASSERT_EQ(messages.size(), GetParam().messages);
    // The recordings hold nothing but messages: put back checksum, CR and LF and the stream is rebuilt.
    Bytes rebuilt;
    for (const std::u16string& m : messages) {
        Bytes frame(m.begin(), m.end());
        ASSERT_EQ(frame.size() + 3, static_cast<std::size_t>(OncoreMessageLength(m[2], m[3])));
        rebuilt += OncoreFrame(frame.substr(2, 2), frame.substr(4));
    }
    EXPECT_EQ(rebuilt.size(), stream.size());
    EXPECT_TRUE(rebuilt == stream);
    ExpectSameForEveryChunking(
        [&](const auto& pieces) { return FeedInPieces<MotorolaFramer>(stream, pieces); }, stream.size(),
        messages);
}

INSTANTIATE_TEST_SUITE_P(Receivers, OncoreFramerCaptures,
                         testing::Values(BinaryCase{"oncore-binary.log", 82},
                                         BinaryCase{"oncore-m12.log", 68}),
                         BinaryCaseName);

class UbxFramerCaptures : public testing::TestWithParam<BinaryCase> {};

TEST_P(UbxFramerCaptures, EveryFrameWholeAndInOrder) {
    REQUIRE_SHARED_FIXTURES();
    const Bytes stream = BinaryCapture(GetParam().file);
    const Lines frames = FeedWhole<UbxFramer>(stream);
    ASSERT_EQ(frames.size(), GetParam().messages);
    std::size_t at = 0;
    for (const std::u16string& f : frames) {
        const Bytes frame(f.begin(), f.end());
        ASSERT_EQ(frame.size(),
                  8u + static_cast<unsigned char>(frame[4]) + 256u * static_cast<unsigned char>(frame[5]));
        const std::size_t found = stream.find(frame, at);
        ASSERT_NE(found, Bytes::npos);
        // Only the recorder's own lines (JSON) lie between frames.
        for (std::size_t i = at; i < found; ++i) {
            ASSERT_NE(stream[i], '\xB5') << "a frame was skipped at " << i;
        }
        at = found + frame.size();
    }
    ExpectSameForEveryChunking([&](const auto& pieces) { return FeedInPieces<UbxFramer>(stream, pieces); },
                               stream.size(), frames);
}

// The M8T recording ends in the middle of a frame, which stays pending.
INSTANTIATE_TEST_SUITE_P(Receivers, UbxFramerCaptures,
                         testing::Values(BinaryCase{"u-blox-m8t-time.log", 1511},
                                         BinaryCase{"ublox-aek-4t.log", 51}),
                         BinaryCaseName);

// The sanitizers' allocator calls a hook on every allocation; without them (an optimised tree) the
// steady-state test cannot count and is skipped.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

// Allocations made by a thread while it counts.
thread_local bool t_steadyStateCounting = false;
std::atomic<long> g_steadyStateAllocations{0};

void SteadyStateMallocHook(const volatile void*, size_t) {
    if (t_steadyStateCounting) {
        g_steadyStateAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void SteadyStateFreeHook(const volatile void*) {}

// Hooks stay for the process once installed: installed once.
bool CanCountAllocations() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(SteadyStateMallocHook, SteadyStateFreeHook) != 0;
    return installed;
}

struct SteadyStateCase {
    const char* file;
    int mode;
    bool text;
};

// What the receiver sent: a text capture's sentences ended CR LF, a binary capture's bytes as they are.
Bytes Wire(const SteadyStateCase& c) {
    if (!c.text) {
        return BinaryCapture(c.file);
    }
    Bytes wire;
    for (const Bytes& line : TextCaptureLines(c.file)) {
        wire += line + "\r\n";
    }
    return wire;
}

// Once the framer's batch, the receive ring and the decoders' buffers have grown to the traffic (a first
// pass), the same traffic is framed, queued and decoded again without a single allocation, with the raw-data
// window closed and no log open, and with the window open (its lines copied into a buffer that is kept, as a
// window that keeps its text would).
TEST(SteadyState, FramingQueueingAndDecodingAllocateNothing) {
    REQUIRE_SHARED_FIXTURES();
    if (!CanCountAllocations()) {
        GTEST_SKIP() << "counting allocations needs the sanitizers' allocator";
    }
    const SteadyStateCase cases[] = {
        {"oncore-binary.log", kModeMotorolaBinary, false}, {"oncore-m12.log", kModeMotorolaBinary, false},
        {"u-blox-m8t-time.log", kModeUbloxUbx, false},     {"ublox-aek-4t.log", kModeUbloxUbx, false},
        {"bu353s4.log", kModeGenericNmea, true},           {"oncore.log", kModeGenericNmea, true},
        {"ublox-lea-5h.log", kModeUbloxNmea, true},
    };
    CreateLinkGates();
    ReleaseThreadGate(g_receiveGate, 1, nullptr);
    g_initializing = 0;
    std::u16string shown;
    shown.reserve(4096);
    const std::function<void(const CString&)> windowOpen = [&](const CString& line) {
        shown.assign(line.str());
    };
    for (const SteadyStateCase& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.file << (open ? ", the raw-data window open" : ""));
            g_interfaceMode = c.mode;
            const Bytes wire = Wire(c);
            DecodePipeline pipeline(c.mode == kModeUbloxNmea ? kModeUbloxUbx : c.mode,
                                    open ? windowOpen : nullptr);
            const auto feed = [&] {
                for (std::size_t at = 0; at < wire.size(); at += 2048) {
                    pipeline.Feed(reinterpret_cast<const BYTE*>(wire.data()) + at,
                                  std::min<std::size_t>(2048, wire.size() - at));
                }
            };
            feed();
            const long messages = static_cast<long>(pipeline.Count());
            g_steadyStateAllocations = 0;
            t_steadyStateCounting = true;
            feed();
            t_steadyStateCounting = false;
            EXPECT_EQ(pipeline.Count(), 2 * messages);
            EXPECT_EQ(g_steadyStateAllocations.load(), 0) << "over " << messages << " messages";
        }
    }
}

} // namespace
