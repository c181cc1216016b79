// A capture file the simulator replays (any file a developer names): the first byte picks the format (auto,
// text, binary), the rest is the file. A binary capture is the file after its leading comment lines; a text
// capture is CR LF lines without comments or empty lines, and reads again as itself; the replay sends the
// capture's bytes in order, once.
#include "tools/simulator/ReplayEngine.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using receiversim::Bytes;
using receiversim::ByteSpan;
using receiversim::Capture;
using receiversim::CaptureFormat;

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
        std::abort();
    }
}

void CheckTextCapture(const Bytes& body) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\n') {
            continue;
        }
        // Each line ends in one CR LF after something else, and is no comment.
        Check(i >= lineStart + 2 && body[i - 1] == '\r' && body[i - 2] != '\r' && body[lineStart] != '#');
        lineStart = i + 1;
    }
    Check(lineStart == body.size());
    Check(receiversim::ParseCapture(body, CaptureFormat::Text).body == body);
}

void CheckBinaryCapture(ByteSpan file, const Bytes& body) {
    Check(body.size() <= file.size());
    const ByteSpan header = file.first(file.size() - body.size());
    Check(std::equal(body.begin(), body.end(), file.begin() + static_cast<std::ptrdiff_t>(header.size())));
    // What went is the leading comment block: whole lines, each starting with '#'.
    Check(header.empty() || (header.front() == '#' && (header.back() == '\n' || body.empty())));
    for (std::size_t i = 0; i + 1 < header.size(); ++i) {
        Check(header[i] != '\n' || header[i + 1] == '#');
    }
}

// The replay at 115200 baud until it has sent everything: what it sends is the capture.
void CheckReplay(const Capture& capture) {
    receiversim::EngineOptions options;
    options.line.baud = 115200;
    receiversim::ReplayEngine engine(options, capture, false);
    Bytes sent;
    auto edge = receiversim::FromCalendar(2024, 3, 10, 12);
    for (int second = 0; !engine.Finished(); ++second) {
        Check(second <= static_cast<int>(capture.body.size()));
        for (const receiversim::Emission& emission : engine.OnSecond(edge)) {
            sent.insert(sent.end(), emission.bytes.begin(), emission.bytes.end());
        }
        edge += std::chrono::seconds(1);
    }
    Check(sent == capture.body);
    (void)engine.TakeLog();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    constexpr CaptureFormat kFormats[] = {CaptureFormat::Auto, CaptureFormat::Text, CaptureFormat::Binary};
    const CaptureFormat format = kFormats[data[0] % 3];
    const ByteSpan file(data + 1, size - 1);
    const Capture capture = receiversim::ParseCapture(file, format);
    Check(format == CaptureFormat::Auto || capture.text == (format == CaptureFormat::Text));
    if (capture.text) {
        CheckTextCapture(capture.body);
    } else {
        CheckBinaryCapture(file, capture.body);
    }
    CheckReplay(capture);
    return 0;
}
