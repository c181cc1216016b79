#include "tools/simulator/CommandLine.h"

#include "tools/simulator/NmeaEngine.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace receiversim {

namespace {

bool ToNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(value);
}

bool ToInteger(const std::string& text, long min, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && value >= min && value <= max;
}

// "A:B", two integers each within its range.
bool ToIntegerPair(const std::string& text, std::pair<long, long> firstRange,
                   std::pair<long, long> secondRange, long& first, long& second) {
    const std::size_t colon = text.find(':');
    return colon != std::string::npos &&
           ToInteger(text.substr(0, colon), firstRange.first, firstRange.second, first) &&
           ToInteger(text.substr(colon + 1), secondRange.first, secondRange.second, second);
}

} // namespace

std::string UsageText() {
    return R"(Usage: doliva-receiver-sim [options]

A simulated GPS timing receiver for trying the program without hardware. It prints one line with what to
connect the program to (a pseudo-terminal path, or rfc2217://host:port), logs one line per message it
receives and sends on stderr, and runs until interrupted (Ctrl-C).

Receiver:
  --protocol oncore|nmea|ubx  Motorola Oncore binary (default), generic NMEA, or u-blox UBX
  --channels 6|8|12           Oncore channel count (default 8)
  --mode binary|nmea|loran    the Oncore's protocol at start (default binary)
  --ubx-nmea                  the u-blox starts with NMEA output instead of UBX
  --rate BAUD                 line rate (default 9600; 4800 for NMEA, 1200 for LORAN)
  --data-bits 7|8, --parity none|odd|even|mark|space
  --offset SECONDS            reported GPS time minus the real clock, e.g. 0.250 or -2
  --delay MS                  the second's messages leave this long after the 1PPS edge (default 150; a
                              replay's right behind it unless given)
  --jump AFTER:STEP           after AFTER seconds the reported time jumps by STEP whole seconds (repeatable)
  --rate-after AFTER:BAUD     after AFTER seconds the receiver sends and listens at BAUD, the port left open
  --no-time SECONDS           for that long after the start, and after each silence (--silent, --off-for),
                              the receiver has no time: it reports its epoch, 1980-01-06, counting from
                              power-on, says the time is not valid (Oncore: acquiring satellites after a
                              cold start; NMEA: status V; UBX: validity flags clear), tracks its
                              satellites but uses none in a fix, and pulses all the same
  --no-traim, --dgps          Oncore without T-RAIM, with DGPS
  --polled                    the Oncore sends its position message only when asked
  --model-number TEXT, --copyright TEXT, --version TEXT, --revision TEXT
                              the Oncore's identity answer
  --satellites N              satellites in view (default 9, at most 16)
  --position LAT,LON,HEIGHT   degrees, degrees, metres above the ellipsoid
  --replay FILE               replay a recorded capture instead ('#' lines dropped; text lines sent
                              with CR LF, binary bytes unchanged), paced at --rate
  --loop                      replay again from the start when the capture ends
  --seconds-at TEXT           send one recorded second a second, from one TEXT (the capture's time
                              message, e.g. @@Ea) to the next, so that its time keeps step with the 1PPS
  --format auto|text|binary   how to read the capture (default auto)

Connection:
  --pty                       a pseudo-terminal, data only (default): DOLIVA_COM1=/dev/pts/N
  --rfc2217 HOST:PORT         an RFC 2217 server (port 0: any free port), with the 1PPS on a modem line
  --pps dcd|cts|dsr|none      the 1PPS line (default dcd)
  --pulse normal|short|100hz|1000hz|inverted
                              100 ms high, 30 microseconds high, 100 or 1000 pulses a second, or 100 ms
                              low (the line high between pulses, the second on the falling edge)
  --drop-pulses N             every N-th second's pulse is left out (its messages still go); the log says so
  --late-pulse EVERY:MS       every EVERY-th pulse rises MS milliseconds after its second (its messages
                              keep their time), as on a busy machine; the log says so
  --jitter MS                 every pulse rises between 0 and MS milliseconds (e.g. 0.5) after its second, a
                              different time each (its messages keep their time); the log says so
  --bounce MS                 every pulse dips and rises again MS milliseconds after its rise (a bounce)
  --silent EVERY:SECONDS      of every EVERY seconds the last SECONDS send neither pulse nor messages (a
                              receiver that resets, a cable pulled and put back); the log says so
  --mute EVERY:SECONDS        of every EVERY seconds the last SECONDS send the pulse but no message (the
                              data lost while the 1PPS line stays)
  --off-for SECONDS           the receiver is off for that long after the start: no pulse, no message, and
                              what the program sends goes unheard, while its port serves (powered late)
  --no-pace                   write each message at once instead of at the line rate
  --capture SECONDS           no connection: write that many seconds of the receiver's output to standard
                              output at once, as a capture file ('#' lines, then the bytes; an Oncore is
                              first asked for its position, satellite and T-RAIM messages each second)
  --quiet                     no log
  --help                      this text

Examples:
  doliva-receiver-sim --protocol oncore --channels 12 --rfc2217 127.0.0.1:0 --pps dcd
  doliva-receiver-sim --protocol ubx --offset 0.250 --pty
  doliva-receiver-sim --replay oncore-m12.log --rate 9600 --loop --rfc2217 127.0.0.1:2217
  doliva-receiver-sim --protocol oncore --channels 12 --capture 600 > oncore-12.log
)";
}

bool ParseCommandLine(const std::vector<std::string>& args, SimulatorConfig& config, std::string& error) {
    std::string mode = "binary";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto bad = [&](const std::string& v) {
            error = "bad value for " + arg + ": " + v;
            return false;
        };
        std::string v;
        long n = 0;
        double d = 0;
        if (arg == "--help" || arg == "-h") {
            config.help = true;
        } else if (arg == "--quiet" || arg == "-q") {
            config.quiet = true;
        } else if (arg == "--protocol") {
            if (!value(v)) {
                return false;
            }
            if (v != "oncore" && v != "nmea" && v != "ubx") {
                return bad(v);
            }
            config.protocol = v;
        } else if (arg == "--channels") {
            if (!value(v)) {
                return false;
            }
            if (v != "6" && v != "8" && v != "12") {
                return bad(v);
            }
            config.oncore.channels = std::stoi(v);
        } else if (arg == "--mode") {
            if (!value(v)) {
                return false;
            }
            if (v != "binary" && v != "nmea" && v != "loran") {
                return bad(v);
            }
            mode = v;
        } else if (arg == "--ubx-nmea") {
            config.ubx.nmeaAtStart = true;
        } else if (arg == "--rate") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 50, 4'000'000, n)) {
                return bad(v);
            }
            config.engine.line.baud = static_cast<std::uint32_t>(n);
            config.rateGiven = true;
        } else if (arg == "--data-bits") {
            if (!value(v)) {
                return false;
            }
            if (v != "7" && v != "8") {
                return bad(v);
            }
            config.engine.line.dataBits = static_cast<std::uint8_t>(std::stoi(v));
        } else if (arg == "--parity") {
            if (!value(v)) {
                return false;
            }
            if (v == "none") {
                config.engine.line.parity = Parity::None;
            } else if (v == "odd") {
                config.engine.line.parity = Parity::Odd;
            } else if (v == "even") {
                config.engine.line.parity = Parity::Even;
            } else if (v == "mark") {
                config.engine.line.parity = Parity::Mark;
            } else if (v == "space") {
                config.engine.line.parity = Parity::Space;
            } else {
                return bad(v);
            }
        } else if (arg == "--offset") {
            if (!value(v)) {
                return false;
            }
            if (!ToNumber(v, d) || std::fabs(d) > 1e9) {
                return bad(v);
            }
            config.engine.timeOffset = std::chrono::nanoseconds(std::llround(d * 1e9));
        } else if (arg == "--delay") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 0, 999, n)) {
                return bad(v);
            }
            config.engine.messageDelay = std::chrono::milliseconds(n);
            config.delayGiven = true;
        } else if (arg == "--jump") {
            if (!value(v)) {
                return false;
            }
            long after = 0;
            long step = 0;
            if (!ToIntegerPair(v, {0, 1'000'000}, {-1'000'000'000, 1'000'000'000}, after, step)) {
                return bad(v);
            }
            config.engine.timeJumps.push_back({static_cast<int>(after), step});
        } else if (arg == "--rate-after") {
            if (!value(v)) {
                return false;
            }
            long after = 0;
            long baud = 0;
            if (!ToIntegerPair(v, {0, 1'000'000}, {50, 4'000'000}, after, baud)) {
                return bad(v);
            }
            config.engine.rateChange = {static_cast<int>(after), static_cast<std::uint32_t>(baud)};
        } else if (arg == "--no-time") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 1, 1'000'000, n)) {
                return bad(v);
            }
            config.engine.noTimeFor = static_cast<int>(n);
        } else if (arg == "--no-traim") {
            config.oncore.traim = false;
        } else if (arg == "--dgps") {
            config.oncore.dgps = true;
        } else if (arg == "--polled") {
            config.oncore.continuousAtStart = false;
        } else if (arg == "--model-number") {
            if (!value(config.oncore.modelNumber)) {
                return false;
            }
        } else if (arg == "--copyright") {
            if (!value(config.oncore.copyright)) {
                return false;
            }
        } else if (arg == "--version") {
            if (!value(config.oncore.softwareVersion)) {
                return false;
            }
        } else if (arg == "--revision") {
            if (!value(config.oncore.softwareRevision)) {
                return false;
            }
        } else if (arg == "--satellites") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 0, 16, n)) {
                return bad(v);
            }
            config.engine.satellites = static_cast<int>(n);
        } else if (arg == "--position") {
            if (!value(v)) {
                return false;
            }
            std::istringstream in(v);
            std::string lat, lon, height;
            double la = 0, lo = 0, h = 0;
            if (!std::getline(in, lat, ',') || !std::getline(in, lon, ',') || !std::getline(in, height) ||
                !ToNumber(lat, la) || !ToNumber(lon, lo) || !ToNumber(height, h) || std::fabs(la) > 90 ||
                std::fabs(lo) > 180) {
                return bad(v);
            }
            config.engine.heightMsl += h - config.engine.heightEllipsoid;
            config.engine.latitude = la;
            config.engine.longitude = lo;
            config.engine.heightEllipsoid = h;
        } else if (arg == "--replay") {
            if (!value(config.replayFile)) {
                return false;
            }
        } else if (arg == "--loop") {
            config.replayLoop = true;
        } else if (arg == "--seconds-at") {
            if (!value(config.replaySecondMarker) || config.replaySecondMarker.empty()) {
                return bad(config.replaySecondMarker);
            }
        } else if (arg == "--format") {
            if (!value(v)) {
                return false;
            }
            if (v == "auto") {
                config.replayFormat = CaptureFormat::Auto;
            } else if (v == "text") {
                config.replayFormat = CaptureFormat::Text;
            } else if (v == "binary") {
                config.replayFormat = CaptureFormat::Binary;
            } else {
                return bad(v);
            }
        } else if (arg == "--pty") {
            config.session.transport = TransportKind::Pty;
        } else if (arg == "--rfc2217") {
            if (!value(v)) {
                return false;
            }
            const std::size_t colon = v.rfind(':');
            if (colon == std::string::npos || !ToInteger(v.substr(colon + 1), 0, 65535, n)) {
                return bad(v);
            }
            config.session.transport = TransportKind::Rfc2217;
            config.session.host = v.substr(0, colon);
            config.session.port = static_cast<std::uint16_t>(n);
        } else if (arg == "--pps") {
            if (!value(v)) {
                return false;
            }
            if (v == "dcd") {
                config.session.pps = PpsLine::Dcd;
            } else if (v == "cts") {
                config.session.pps = PpsLine::Cts;
            } else if (v == "dsr") {
                config.session.pps = PpsLine::Dsr;
            } else if (v == "none") {
                config.session.pps = PpsLine::None;
            } else {
                return bad(v);
            }
        } else if (arg == "--pulse") {
            if (!value(v)) {
                return false;
            }
            if (v == "normal") {
                config.session.loop.pulse = PulseMode::Normal;
            } else if (v == "short") {
                config.session.loop.pulse = PulseMode::Short;
            } else if (v == "100hz") {
                config.session.loop.pulse = PulseMode::Hz100;
            } else if (v == "1000hz") {
                config.session.loop.pulse = PulseMode::Hz1000;
            } else if (v == "inverted") {
                config.session.loop.pulse = PulseMode::Inverted;
            } else {
                return bad(v);
            }
        } else if (arg == "--drop-pulses") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 1, 1'000'000, n)) {
                return bad(v);
            }
            config.session.loop.dropPulseEvery = static_cast<int>(n);
        } else if (arg == "--late-pulse") {
            if (!value(v)) {
                return false;
            }
            long every = 0;
            long ms = 0;
            if (!ToIntegerPair(v, {1, 1'000'000}, {0, 900}, every, ms)) {
                return bad(v);
            }
            config.session.loop.latePulseEvery = static_cast<int>(every);
            config.session.loop.latePulseBy = std::chrono::milliseconds(ms);
        } else if (arg == "--jitter") {
            if (!value(v)) {
                return false;
            }
            if (!ToNumber(v, d) || d < 0 || d > 900) {
                return bad(v);
            }
            config.session.loop.jitterUpTo = std::chrono::nanoseconds(std::llround(d * 1e6));
        } else if (arg == "--bounce") {
            if (!value(v)) {
                return false;
            }
            if (!ToNumber(v, d) || d <= 0 || d > 90) {
                return bad(v);
            }
            config.session.loop.bounceAfter = std::chrono::nanoseconds(std::llround(d * 1e6));
        } else if (arg == "--silent" || arg == "--mute") {
            if (!value(v)) {
                return false;
            }
            long every = 0;
            long seconds = 0;
            if (!ToIntegerPair(v, {2, 1'000'000}, {1, 999'999}, every, seconds) || seconds >= every) {
                return bad(v);
            }
            LoopOptions& loop = config.session.loop;
            (arg == "--silent" ? loop.silentEvery : loop.muteEvery) = static_cast<int>(every);
            (arg == "--silent" ? loop.silentFor : loop.muteFor) = static_cast<int>(seconds);
        } else if (arg == "--off-for") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 1, 1'000'000, n)) {
                return bad(v);
            }
            config.session.loop.offFor = static_cast<int>(n);
        } else if (arg == "--no-pace") {
            config.session.loop.pace = false;
        } else if (arg == "--capture") {
            if (!value(v)) {
                return false;
            }
            if (!ToInteger(v, 1, 1'000'000, n)) {
                return bad(v);
            }
            config.captureSeconds = static_cast<int>(n);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    config.oncore.protocol = mode == "nmea"    ? OncoreProtocol::Nmea
                             : mode == "loran" ? OncoreProtocol::Loran
                                               : OncoreProtocol::Binary;
    if (!config.rateGiven && config.replayFile.empty()) {
        if (config.protocol == "nmea" || (config.protocol == "oncore" && mode == "nmea")) {
            config.engine.line.baud = 4800;
        } else if (config.protocol == "oncore" && mode == "loran") {
            config.engine.line.baud = 1200;
        }
    }
    return true;
}

std::unique_ptr<ReceiverEngine> MakeEngine(const SimulatorConfig& config, std::string& error) {
    if (!config.replayFile.empty()) {
        Capture capture;
        if (!LoadCapture(config.replayFile, config.replayFormat, capture, error)) {
            return nullptr;
        }
        return std::make_unique<ReplayEngine>(config.engine, std::move(capture), config.replayLoop,
                                              config.replaySecondMarker, config.delayGiven);
    }
    if (config.protocol == "nmea") {
        return std::make_unique<NmeaEngine>(config.engine);
    }
    if (config.protocol == "ubx") {
        return std::make_unique<UbxEngine>(config.engine, config.ubx);
    }
    return std::make_unique<OncoreEngine>(config.engine, config.oncore);
}

} // namespace receiversim
