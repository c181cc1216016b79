/*
 * Turns the argument list into a SimulatorConfig and builds the engine that the config describes.
 * ParseCommandLine walks the arguments with one OptionReader and offers each option to the group
 * parsers in turn until one takes it or fails; they share the reader's position and its error
 * text. Once the arguments are read, ApplyModeDefaults fills in what depends on several options,
 * so the order of options on the line does not matter to it. MakeEngine should therefore get a
 * config that ParseCommandLine has finished.
 */
#include "tools/simulator/CommandLine.h"

#include "tools/simulator/NmeaEngine.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <utility>

namespace receiversim {

namespace {

// The whole text must be a number: "1.5x" stops at the x and is refused. Empty text needs its own
// test because strtod then leaves `end` on the terminating zero, as after a full match. "inf" and
// "nan" are read by strtod but refused here. `value` is written even on failure.
bool ToNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(value);
}

// Decimal only, with the same whole-text rule as ToNumber. A number too large for long comes back
// from strtol as its largest or smallest value, which the range check refuses as long as the
// caller's limits lie inside those. `value` is written even on failure, so use it only after true.
bool ToInteger(const std::string& text, long min, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && value >= min && value <= max;
}

// "A:B", two integers each within its range.
bool ToIntegerPair(const std::string& text, std::pair<long, long> firstRange,
                   std::pair<long, long> secondRange, long& first, long& second) {
    // Splits at the first colon, so "60:5:3" fails because "5:3" is not an integer. When the first
    // number is bad, `second` is left untouched.
    const std::size_t colon = text.find(':');
    return colon != std::string::npos &&
           ToInteger(text.substr(0, colon), firstRange.first, firstRange.second, first) &&
           ToInteger(text.substr(colon + 1), secondRange.first, secondRange.second, second);
}

// What a group's parser made of an option: taken, none of the group's, or wrong (said in the error).
enum class Parsed { Taken, Unknown, Failed };

// The option at hand and the value after it, read one at a time.
class OptionReader {
public:
    // Only references are kept: the argument list and the error text must outlive the reader, and
    // the list must not change while it is in use.
    OptionReader(const std::vector<std::string>& args, std::string& error) : m_args(args), m_error(error) {}

    // Steps to the next option; false past the last.
    bool Next() {
        // m_index starts at the largest size_t, so the first increment wraps to 0. Later it stands
        // on the last argument read, so a value that was taken is skipped here and not seen as an
        // option.
        m_option = ++m_index;
        return m_option < m_args.size();
    }
    // The option, also once its value is read.
    const std::string& Arg() const { return m_args[m_option]; }
    // The value after the option, which is stepped over; false (said in the error) when there is none.
    bool Value(std::string& out) {
        // Written with + 1 on the index rather than - 1 on the size, so an empty list cannot wrap
        // around.
        if (m_index + 1 >= m_args.size()) {
            m_error = Arg() + " needs a value";
            return false;
        }
        // Only m_index moves on, so Arg() still names the option in later errors. The next
        // argument is taken whatever it looks like, which lets "--offset -2" work; "--rate --pty"
        // would likewise read "--pty" as the rate and fail on it.
        out = m_args[++m_index];
        return true;
    }
    // The value, one of the names of `choices`, as the value it names.
    template <class T>
    Parsed Choice(std::initializer_list<std::pair<std::string_view, T>> choices, T& out) {
        // The match is exact and case-sensitive. `out` changes only on a match, so a failed option
        // leaves the earlier setting in place.
        std::string v;
        if (!Value(v)) {
            return Parsed::Failed;
        }
        for (const auto& [name, value] : choices) {
            if (v == name) {
                out = value;
                return Parsed::Taken;
            }
        }
        return Bad(v);
    }
    // The value as a whole number from `min` to `max`; false (said in the error) when it is not one.
    bool Integer(long min, long max, long& n) {
        std::string v;
        if (!Value(v)) {
            return false;
        }
        // ToInteger writes to `n` before it checks the range, so callers must not use `n` after
        // false.
        if (!ToInteger(v, min, max, n)) {
            Bad(v);
            return false;
        }
        return true;
    }
    // Returns Failed so that a parser can report the error and leave in one statement.
    Parsed Bad(const std::string& v) {
        m_error = "bad value for " + Arg() + ": " + v;
        return Parsed::Failed;
    }

private:
    const std::vector<std::string>& m_args;
    std::string& m_error;
    std::size_t m_option = 0;
    // The last argument read, the option or its value.
    std::size_t m_index = static_cast<std::size_t>(-1);
};

// An option of the receiver: its protocol, its time and its identity.
Parsed ParseReceiverOption(OptionReader& option, SimulatorConfig& config, std::string& mode) {
    // Refers to the element in the argument list, so it stays valid and unchanged when a value is
    // read after it.
    const std::string& arg = option.Arg();
    long n = 0;
    double d = 0;
    std::string v;
    if (arg == "--protocol") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        // MakeEngine tests for "nmea" and "ubx" and takes anything else as an Oncore, so a
        // misspelt name has to be stopped here. A new protocol needs a change in both places.
        if (v != "oncore" && v != "nmea" && v != "ubx") {
            return option.Bad(v);
        }
        config.protocol = v;
    } else if (arg == "--channels") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        if (v != "6" && v != "8" && v != "12") {
            return option.Bad(v);
        }
        // std::stoi cannot throw here, since only "6", "8" and "12" get this far.
        config.oncore.channels = std::stoi(v);
    } else if (arg == "--mode") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        if (v != "binary" && v != "nmea" && v != "loran") {
            return option.Bad(v);
        }
        // Kept outside the config until the arguments are read: ApplyModeDefaults needs it
        // together with the protocol and the rate, which may come later on the line.
        mode = v;
    } else if (arg == "--ubx-nmea") {
        config.ubx.nmeaAtStart = true;
    } else if (arg == "--offset") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        // The limit of 1e9 seconds is 1e18 nanoseconds, which still fits in 64 bits. Rounding
        // turns 0.250 into exactly 250,000,000 ns.
        if (!ToNumber(v, d) || std::fabs(d) > 1e9) {
            return option.Bad(v);
        }
        config.engine.timeOffset = std::chrono::nanoseconds(std::llround(d * 1e9));
    } else if (arg == "--delay") {
        if (!option.Integer(0, 999, n)) {
            return Parsed::Failed;
        }
        config.engine.messageDelay = std::chrono::milliseconds(n);
        // Remembered apart from the value, because MakeEngine tells a replay whether the delay was
        // asked for; a given delay equal to the default could not be told from none.
        config.delayGiven = true;
    } else if (arg == "--zda-only") {
        config.engine.nmeaZdaOnly = true;
    } else if (arg == "--pc-rate") {
        long ppm = 0;
        if (!option.Integer(-5000, 5000, ppm)) {
            return Parsed::Failed;
        }
        // One part per million of a second is one microsecond, so the number carries over
        // unchanged: 20 ppm is 20 microseconds gained each second, and a negative number is a
        // loss.
        config.engine.pcFastPerSecond = std::chrono::microseconds(ppm);
    } else if (arg == "--pc-rate-after") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        long after = 0;
        long ppm = 0;
        long over = 0;
        // Finds the second colon. In "60:20:300" it is at index 5, leaving "60:20" for the pair
        // and "300" for the warm-up. With no colon, npos + 1 wraps to 0 and the search finds
        // nothing again, so the pair parser sees the whole text and refuses it.
        const std::size_t third = v.find(':', v.find(':') + 1);
        if (!ToIntegerPair(v.substr(0, third), {0, 1'000'000}, {-5000, 5000}, after, ppm) ||
            (third != std::string::npos && !ToInteger(v.substr(third + 1), 1, 100'000, over))) {
            return option.Bad(v);
        }
        // `over` stays 0 when the third part is left out; a given one is at least 1, so 0 always
        // means that no span was asked for. A repeated option replaces the earlier change.
        config.engine.pcRateChange = {static_cast<int>(after), std::chrono::microseconds(ppm),
                                      static_cast<int>(over)};
    } else if (arg == "--jump") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        long after = 0;
        long step = 0;
        if (!ToIntegerPair(v, {0, 1'000'000}, {-1'000'000'000, 1'000'000'000}, after, step)) {
            return option.Bad(v);
        }
        // Jumps add up over repeated options and are stored in the order given, not sorted by
        // time.
        config.engine.timeJumps.push_back({static_cast<int>(after), step});
    } else if (arg == "--rate-after") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        long after = 0;
        long baud = 0;
        if (!ToIntegerPair(v, {0, 1'000'000}, {50, 4'000'000}, after, baud)) {
            return option.Bad(v);
        }
        // The baud limits are the same as those of --rate; change both together. One change is
        // held, so a repeated option replaces it.
        config.engine.rateChange = {static_cast<int>(after), static_cast<std::uint32_t>(baud)};
    } else if (arg == "--no-time") {
        if (!option.Integer(1, 1'000'000, n)) {
            return Parsed::Failed;
        }
        config.engine.noTimeFor = static_cast<int>(n);
    } else if (arg == "--no-traim") {
        config.oncore.traim = false;
    } else if (arg == "--dgps") {
        config.oncore.dgps = true;
    } else if (arg == "--polled") {
        config.oncore.continuousAtStart = false;
    } else if (arg == "--model-number") {
        // The identity texts are read straight into the config with no check of length or
        // characters. A missing value leaves the field as it was.
        if (!option.Value(config.oncore.modelNumber)) {
            return Parsed::Failed;
        }
    } else if (arg == "--copyright") {
        if (!option.Value(config.oncore.copyright)) {
            return Parsed::Failed;
        }
    } else if (arg == "--version") {
        if (!option.Value(config.oncore.softwareVersion)) {
            return Parsed::Failed;
        }
    } else if (arg == "--revision") {
        if (!option.Value(config.oncore.softwareRevision)) {
            return Parsed::Failed;
        }
    } else if (arg == "--satellites") {
        if (!option.Integer(0, 16, n)) {
            return Parsed::Failed;
        }
        config.engine.satellites = static_cast<int>(n);
    } else if (arg == "--position") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        std::istringstream in(v);
        std::string lat, lon, height;
        double la = 0, lo = 0, h = 0;
        // The last getline has no separator and takes the rest, so a fourth field ends up in the
        // height and fails as a number. "48,11" and "48,11," fail too, as no height can be read.
        // The values stay in locals until the checks have passed, so a bad position changes
        // nothing in the config.
        if (!std::getline(in, lat, ',') || !std::getline(in, lon, ',') || !std::getline(in, height) ||
            !ToNumber(lat, la) || !ToNumber(lon, lo) || !ToNumber(height, h) || std::fabs(la) > 90 ||
            std::fabs(lo) > 180) {
            return option.Bad(v);
        }
        // Shifts the height above sea level by the same amount as the ellipsoid height, so their
        // difference is kept: from 100 (ellipsoid) and 60 (sea level), a new height of 150 gives
        // 60 + 50 = 110. This must run before heightEllipsoid is overwritten below, or the shift
        // would be zero.
        config.engine.heightMsl += h - config.engine.heightEllipsoid;
        config.engine.latitude = la;
        config.engine.longitude = lo;
        config.engine.heightEllipsoid = h;
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// An option of the line's rate and character format.
Parsed ParseLineOption(OptionReader& option, SimulatorConfig& config) {
    const std::string& arg = option.Arg();
    long n = 0;
    std::string v;
    if (arg == "--rate") {
        if (!option.Integer(50, 4'000'000, n)) {
            return Parsed::Failed;
        }
        config.engine.line.baud = static_cast<std::uint32_t>(n);
        // Without this mark, ApplyModeDefaults could replace the rate with the protocol's own,
        // even one given on purpose.
        config.rateGiven = true;
    } else if (arg == "--data-bits") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        if (v != "7" && v != "8") {
            return option.Bad(v);
        }
        config.engine.line.dataBits = static_cast<std::uint8_t>(std::stoi(v));
    } else if (arg == "--parity") {
        return option.Choice({{"none", Parity::None},
                              {"odd", Parity::Odd},
                              {"even", Parity::Even},
                              {"mark", Parity::Mark},
                              {"space", Parity::Space}},
                             config.engine.line.parity);
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// An option of a recorded capture replayed.
Parsed ParseReplayOption(OptionReader& option, SimulatorConfig& config) {
    const std::string& arg = option.Arg();
    if (arg == "--replay") {
        // A non-empty name is also the switch for replaying: MakeEngine then ignores the protocol,
        // and ApplyModeDefaults leaves the rate alone.
        if (!option.Value(config.replayFile)) {
            return Parsed::Failed;
        }
    } else if (arg == "--loop") {
        config.replayLoop = true;
    } else if (arg == "--seconds-at") {
        if (!option.Value(config.replaySecondMarker) || config.replaySecondMarker.empty()) {
            return option.Bad(config.replaySecondMarker);
        }
    } else if (arg == "--format") {
        return option.Choice(
            {{"auto", CaptureFormat::Auto}, {"text", CaptureFormat::Text}, {"binary", CaptureFormat::Binary}},
            config.replayFormat);
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// An option of the connection: the transport, the 1PPS line, the pacing and the capture written instead.
Parsed ParseConnectionOption(OptionReader& option, SimulatorConfig& config) {
    const std::string& arg = option.Arg();
    long n = 0;
    std::string v;
    if (arg == "--pty") {
        config.session.transport = TransportKind::Pty;
    } else if (arg == "--rfc2217") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        // The last colon splits host from port, so a host that has colons itself stays whole:
        // "::1:2217" gives "::1" and 2217. The host is not checked here and may be empty.
        const std::size_t colon = v.rfind(':');
        if (colon == std::string::npos || !ToInteger(v.substr(colon + 1), 0, 65535, n)) {
            return option.Bad(v);
        }
        config.session.transport = TransportKind::Rfc2217;
        config.session.host = v.substr(0, colon);
        config.session.port = static_cast<std::uint16_t>(n);
    } else if (arg == "--pps") {
        return option.Choice(
            {{"dcd", PpsLine::Dcd}, {"cts", PpsLine::Cts}, {"dsr", PpsLine::Dsr}, {"none", PpsLine::None}},
            config.session.pps);
    } else if (arg == "--no-pace") {
        config.session.loop.pace = false;
    } else if (arg == "--capture") {
        // Starts at 1 because 0 in captureSeconds stands for no capture.
        if (!option.Integer(1, 1'000'000, n)) {
            return Parsed::Failed;
        }
        config.captureSeconds = static_cast<int>(n);
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// An option of the pulse and the faults of the pulse and the data.
Parsed ParsePulseFaultOption(OptionReader& option, SimulatorConfig& config) {
    const std::string& arg = option.Arg();
    long n = 0;
    double d = 0;
    std::string v;
    if (arg == "--pulse") {
        return option.Choice({{"normal", PulseMode::Normal},
                              {"short", PulseMode::Short},
                              {"100hz", PulseMode::Hz100},
                              {"1000hz", PulseMode::Hz1000},
                              {"inverted", PulseMode::Inverted}},
                             config.session.loop.pulse);
    } else if (arg == "--drop-pulses") {
        if (!option.Integer(1, 1'000'000, n)) {
            return Parsed::Failed;
        }
        config.session.loop.dropPulseEvery = static_cast<int>(n);
    } else if (arg == "--late-pulse") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        long every = 0;
        long ms = 0;
        // The lateness is at most 900 ms, so a late pulse still rises within its own second.
        if (!ToIntegerPair(v, {1, 1'000'000}, {0, 900}, every, ms)) {
            return option.Bad(v);
        }
        config.session.loop.latePulseEvery = static_cast<int>(every);
        config.session.loop.latePulseBy = std::chrono::milliseconds(ms);
    } else if (arg == "--jitter") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        if (!ToNumber(v, d) || d < 0 || d > 900) {
            return option.Bad(v);
        }
        // Milliseconds to nanoseconds, so 0.5 becomes 500,000 ns. Reading a double keeps fractions
        // that a whole number of milliseconds would lose.
        config.session.loop.jitterUpTo = std::chrono::nanoseconds(std::llround(d * 1e6));
    } else if (arg == "--bounce") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        // Zero is refused here, unlike for --jitter. The upper limit stays below the 100 ms for
        // which the normal pulse is high.
        if (!ToNumber(v, d) || d <= 0 || d > 90) {
            return option.Bad(v);
        }
        config.session.loop.bounceAfter = std::chrono::nanoseconds(std::llround(d * 1e6));
    } else if (arg == "--silent" || arg == "--mute") {
        if (!option.Value(v)) {
            return Parsed::Failed;
        }
        long every = 0;
        long seconds = 0;
        // The quiet part must be shorter than the cycle, so at least one second of each cycle
        // keeps its output: "10:3" leaves seven, while "3:3" is refused.
        if (!ToIntegerPair(v, {2, 1'000'000}, {1, 999'999}, every, seconds) || seconds >= every) {
            return option.Bad(v);
        }
        // Both options share the checks above and differ only in the fields they fill. The
        // conditional yields the field itself, not a copy, so the assignments go into the loop
        // options; --silent and --mute can be given together.
        LoopOptions& loop = config.session.loop;
        (arg == "--silent" ? loop.silentEvery : loop.muteEvery) = static_cast<int>(every);
        (arg == "--silent" ? loop.silentFor : loop.muteFor) = static_cast<int>(seconds);
    } else if (arg == "--off-for") {
        if (!option.Integer(1, 1'000'000, n)) {
            return Parsed::Failed;
        }
        config.session.loop.offFor = static_cast<int>(n);
    } else {
        return Parsed::Unknown;
    }
    return Parsed::Taken;
}

// The line's rate where none was given: the Oncore's protocol at start decides it.
void ApplyModeDefaults(SimulatorConfig& config, const std::string& mode) {
    // Set whatever the protocol is, but MakeEngine hands it only to the Oncore engine.
    config.oncore.protocol = mode == "nmea"    ? OncoreProtocol::Nmea
                             : mode == "loran" ? OncoreProtocol::Loran
                                               : OncoreProtocol::Binary;
    // A replay keeps the rate it has, since the protocol options say nothing about the recorded
    // capture. In the other cases not named below, such as a binary Oncore or a u-blox, the baud
    // is left as EngineOptions set it.
    if (!config.rateGiven && config.replayFile.empty()) {
        if (config.protocol == "nmea" || (config.protocol == "oncore" && mode == "nmea")) {
            config.engine.line.baud = 4800;
        } else if (config.protocol == "oncore" && mode == "loran") {
            config.engine.line.baud = 1200;
        }
    }
}

} // namespace

// The limits and defaults in this text are written by hand and not taken from the parsers. Change
// both together, for instance the 16 satellites or the 5000 ppm.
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
  --zda-only                  the generic NMEA receiver sends ZDA alone (no GGA, GSA, GSV or RMC)
  --pc-rate PPM               the PC's oscillator PPM parts per million fast against the receiver's
                              (negative: slow; 5000 at most): each pulse comes a second and PPM microseconds
                              after the one before on the PC's clock, its time falling behind the clock's by
                              as much
  --pc-rate-after AFTER:PPM[:SECONDS]
                              after AFTER seconds the PC's oscillator runs PPM fast instead (as --pc-rate),
                              getting there evenly over SECONDS when given (one warming up)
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

// On false, `error` says why and `config` keeps what the options before the bad one set, so it
// should not be used. On true, `error` is left as the caller passed it. When an option that holds
// a single value is repeated, the last one wins.
bool ParseCommandLine(const std::vector<std::string>& args, SimulatorConfig& config, std::string& error) {
    std::string mode = "binary";
    OptionReader option(args, error);
    while (option.Next()) {
        const std::string& arg = option.Arg();
        // Reading goes on after --help, so a bad option later on the line still makes the call
        // fail.
        if (arg == "--help" || arg == "-h") {
            config.help = true;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            config.quiet = true;
            continue;
        }
        Parsed parsed = ParseReceiverOption(option, config, mode);
        // The receiver group runs before this loop because it alone needs `mode`; these four share
        // one signature. The first answer other than Unknown stops further parsers from being
        // called, which matters because a parser may already have read the option's value. A new
        // group belongs in this list.
        for (auto* group :
             {ParseLineOption, ParseReplayOption, ParseConnectionOption, ParsePulseFaultOption}) {
            if (parsed == Parsed::Unknown) {
                parsed = group(option, config);
            }
        }
        if (parsed == Parsed::Failed) {
            return false;
        }
        if (parsed == Parsed::Unknown) {
            error = "unknown option: " + arg;
            return false;
        }
    }
    // Has to wait for the last argument: in "--mode nmea --rate 9600" the rate comes after the
    // mode and must still win over 4800.
    ApplyModeDefaults(config, mode);
    return true;
}

// The caller owns the engine. Null comes only from a capture that could not be loaded, with the
// reason left to LoadCapture to put in `error`; the other engines are built straight from the
// options.
std::unique_ptr<ReceiverEngine> MakeEngine(const SimulatorConfig& config, std::string& error) {
    // Tested first, so a replay wins over --protocol wherever the two stand on the line.
    if (!config.replayFile.empty()) {
        Capture capture;
        if (!LoadCapture(config.replayFile, config.replayFormat, capture, error)) {
            return nullptr;
        }
        // The capture is moved, not copied, so the local one must not be used afterwards.
        return std::make_unique<ReplayEngine>(config.engine, std::move(capture), config.replayLoop,
                                              config.replaySecondMarker, config.delayGiven);
    }
    if (config.protocol == "nmea") {
        return std::make_unique<NmeaEngine>(config.engine);
    }
    if (config.protocol == "ubx") {
        return std::make_unique<UbxEngine>(config.engine, config.ubx);
    }
    // Reached for "oncore", the default, and for any protocol name the tests above do not know.
    return std::make_unique<OncoreEngine>(config.engine, config.oncore);
}

} // namespace receiversim
