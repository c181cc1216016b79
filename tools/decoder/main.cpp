// doliva-decode: the program's receive path without the program, for measuring how fast it decodes.
//
//   doliva-decode [--raw-window] [--protocol oncore|nmea|ubx] < stream
//       Reads the receiver's bytes in reads of 2048 bytes as the receive thread does, frames them with the
//       interface mode's framer and hands the messages, ten at a time, to the program's received-data
//       dispatch and its decoders. With --raw-window the raw-data window counts as open: the decoders build
//       its texts and every line goes to standard output. The protocol is found from the first bytes when
//       not given. Standard error gets one line: messages and bytes.
//   doliva-decode --wire CAPTURE [--repeat N]
//       Writes what a receiver would have sent for a capture of the shared fixtures (its comment lines gone,
//       a text capture's lines ended CR LF), N times over: the input both decoders of a comparison read.
#include "platform/base/ProgramOptions.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"
#include "tools/decoder/DecodeHost.h"
#include "tools/simulator/ReplayEngine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kReadSize = 2048;

constexpr const char* kUsage =
    "usage: doliva-decode [--raw-window] [--protocol oncore|nmea|ubx] < stream\n"
    "       doliva-decode --wire CAPTURE [--repeat N]\n"
    "Decodes a receiver's byte stream as the program does (the protocol found from its first bytes unless\n"
    "named); standard error gets the count of messages and bytes. --raw-window prints the raw-data window's\n"
    "lines. --wire writes what a receiver would have sent for a capture, N times over.\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int WriteWire(const std::string& path, long repeat) {
    receiversim::Capture capture;
    std::string error;
    if (!receiversim::LoadCapture(path, receiversim::CaptureFormat::Auto, capture, error)) {
        std::fprintf(stderr, "doliva-decode: %s\n", error.c_str());
        return 1;
    }
    for (long i = 0; i < repeat; ++i) {
        if (std::fwrite(capture.body.data(), 1, capture.body.size(), stdout) != capture.body.size()) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The interface mode whose framer suits the bytes: Oncore "@@" messages, UBX frames, or NMEA lines.
int ModeOf(std::string_view bytes) {
    std::size_t oncore = 0, ubx = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        oncore += bytes[i] == '@' && bytes[i + 1] == '@';
        ubx += bytes[i] == '\xB5' && bytes[i + 1] == 'b';
    }
    return oncore > ubx ? kModeMotorolaBinary : ubx > 0 ? kModeUbloxUbx : kModeGenericNmea;
}

int ModeNamed(const std::string& name) {
    return name == "oncore" ? kModeMotorolaBinary
           : name == "ubx"  ? kModeUbloxUbx
           : name == "nmea" ? kModeGenericNmea
                            : -1;
}

// Each raw-data line to standard output, one byte per unit, gathered into large blocks: the lines are
// several times the bytes read, and each block goes out with one system call and no copy on the way.
class RawLineOutput {
public:
    RawLineOutput() = default;
    RawLineOutput(const RawLineOutput&) = delete;
    RawLineOutput& operator=(const RawLineOutput&) = delete;
    ~RawLineOutput() { Flush(); }

    void Add(const CString& line) {
        const std::u16string& units = line.str();
        if (units.size() + 1 > kBlock - m_used) {
            Flush();
            if (units.size() + 1 > kBlock) {
                std::string narrow(units.begin(), units.end());
                narrow += '\n';
                Write(narrow.data(), narrow.size());
                return;
            }
        }
        char* out = std::transform(units.begin(), units.end(), m_block.get() + m_used,
                                   [](char16_t unit) { return static_cast<char>(unit); });
        *out++ = '\n';
        m_used = static_cast<std::size_t>(out - m_block.get());
    }

    void Flush() {
        Write(m_block.get(), m_used);
        m_used = 0;
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;

    static void Write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = write(1, data, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    // Not cleared: a block cleared at the start cost every run 256 page faults, the closed window's too.
    std::unique_ptr<char[]> m_block = std::make_unique_for_overwrite<char[]>(kBlock);
    std::size_t m_used = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (const int answered = AnswerHelpOrRefuse(argc, argv, "doliva-decode", kUsage,
                                                {{"--raw-window"}, {"--protocol", "--wire", "--repeat"}});
        answered >= 0) {
        return answered;
    }
    bool rawWindow = false;
    int mode = -1;
    std::string wire;
    long repeat = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--raw-window") {
            rawWindow = true;
        } else if (arg == "--protocol" && i + 1 < argc) {
            mode = ModeNamed(argv[++i]);
            if (mode < 0) {
                return Usage();
            }
        } else if (arg == "--wire" && i + 1 < argc) {
            wire = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::strtol(argv[++i], nullptr, 10);
        } else {
            return Usage();
        }
    }
    if (!wire.empty()) {
        return WriteWire(wire, repeat);
    }

    std::vector<BYTE> head(64 * 1024);
    std::size_t headSize = 0;
    for (ssize_t n;
         headSize < head.size() && (n = read(0, head.data() + headSize, head.size() - headSize)) > 0;) {
        headSize += static_cast<std::size_t>(n);
    }
    if (mode < 0) {
        mode = ModeOf(std::string_view(reinterpret_cast<const char*>(head.data()), headSize));
    }
    g_interfaceMode = mode;
    g_initializing = 0;
    CreateLinkGates();
    ReleaseThreadGate(g_receiveGate, 1, nullptr);

    RawLineOutput output;
    DecodePipeline decoder(mode, rawWindow ? std::function<void(const CString&)>(
                                                 [&output](const CString& line) { output.Add(line); })
                                           : nullptr);
    long long bytes = 0;
    for (std::size_t at = 0; at < headSize; at += kReadSize) {
        const std::size_t n = std::min(kReadSize, headSize - at);
        decoder.Feed(head.data() + at, n);
        bytes += static_cast<long long>(n);
    }
    BYTE buffer[kReadSize];
    for (ssize_t n; (n = read(0, buffer, sizeof buffer)) > 0;) {
        decoder.Feed(buffer, static_cast<std::size_t>(n));
        bytes += n;
    }
    output.Flush();
    std::fprintf(stderr, "%lld messages, %lld bytes\n", decoder.Count(), bytes);
    DestroyLinkGates();
    return 0;
}
