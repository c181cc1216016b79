// The base of the simulated receivers: a protocol engine with no I/O. The transport hands it the bytes the
// program wrote (with the line settings the program wrote them at) and calls it once per simulated second;
// both return what the receiver sends, with the settings it sends it at.
#pragma once

#include "tools/simulator/SimTypes.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace receiversim {

struct Satellite {
    int prn = 0;
    int elevation = 0; // degrees
    int azimuth = 0;   // degrees
    int cno = 0;       // dB-Hz
    int dopplerHz = 0;
    bool used = false;
};

struct EngineOptions {
    LineSettings line;
    // Reported GPS time minus the clock's time: lets a test or a developer make the receiver lie.
    std::chrono::nanoseconds timeOffset{0};
    // The PC's oscillator this much fast against the receiver's each second (negative: slow): the reported
    // time falls behind the clock's by as much at every edge, so each pulse comes a second and this much
    // after the one before on the clock.
    std::chrono::nanoseconds pcFastPerSecond{0};
    // A generic NMEA receiver sends ZDA alone: its time, and nothing that tells its satellites or its fix.
    bool nmeaZdaOnly = false;
    // When the second's messages leave after the 1PPS edge.
    std::chrono::milliseconds messageDelay{150};
    double latitude = 47.376900;    // degrees, north positive
    double longitude = 8.541700;    // degrees, east positive
    double heightEllipsoid = 456.0; // metres
    double heightMsl = 408.0;       // metres
    int satellites = 9;             // in view, at most 16
    int leapSeconds = 18;           // GPS - UTC
    // The reported time jumps by `step` whole seconds at the edge that ends this many seconds of running,
    // as a receiver's time may (a fault, a rollover, a spoofer): for trying the program's maximum correction.
    struct TimeJump {
        int afterSeconds = 0;
        std::int64_t step = 0;
    };
    std::vector<TimeJump> timeJumps;
    // The PC's oscillator runs this much fast each second (as pcFastPerSecond) from the edge that ends this
    // many seconds of running (-1: never), as one whose rate changed within a run; with overSeconds, it gets
    // there evenly over that many seconds from then, as one warming up.
    struct PcRateChange {
        int afterSeconds = -1;
        std::chrono::nanoseconds fastPerSecond{0};
        int overSeconds = 0;
    };
    PcRateChange pcRateChange;
    // The receiver's line rate changes to `baud` at the edge that ends this many seconds of running (0 baud:
    // never), as a receiver reset to its default rate or set by another program while the port stays open.
    struct RateChange {
        int afterSeconds = 0;
        std::uint32_t baud = 0;
    };
    RateChange rateChange;
    // For this many seconds after the start, and after each restart, the receiver has no time: it reports
    // its epoch (the start of GPS time) counting on from power-on, flags the time not valid as its protocol
    // does, and tracks its satellites without using any in a fix; its pulses come all the same.
    int noTimeFor = 0;
};

// The dilutions of precision every simulated fix reports.
struct Dops {
    static constexpr double geometric = 2.1;
    static constexpr double position = 1.8;
    static constexpr double time = 0.9;
    static constexpr double vertical = 1.5;
    static constexpr double horizontal = 1.0;
};

// Satellites in view, taken from a fixed sky; those above 10 degrees are used in the fix.
std::vector<Satellite> SkySatellites(int count);

class ReceiverEngine {
public:
    explicit ReceiverEngine(const EngineOptions& options);
    virtual ~ReceiverEngine();
    ReceiverEngine(const ReceiverEngine&) = delete;
    ReceiverEngine& operator=(const ReceiverEngine&) = delete;

    // Bytes the program wrote at hostLine. A receiver at other settings reads only noise: the bytes are
    // dropped, and so is any command they interrupted.
    std::vector<Emission> OnReceived(ByteSpan bytes, const LineSettings& hostLine);
    std::vector<Emission> OnReceived(ByteSpan bytes) { return OnReceived(bytes, line_); }
    std::vector<Emission> OnReceived(std::string_view text) {
        return OnReceived(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), line_);
    }
    // The 1PPS edge at this instant of the clock; returns the second's output.
    std::vector<Emission> OnSecond(UtcInstant edge);
    // Sets the clock without a second's output, for answers to polls before the first edge.
    void SetClock(UtcInstant edge) { edge_ = edge; }

    const LineSettings& Line() const { return line_; }
    virtual std::string ProtocolState() const = 0;
    virtual std::string Name() const = 0;
    // Log lines about what was received (one per command) since the last call.
    std::vector<std::string> TakeLog();
    // The receiver starts again (power back after a silence): it has no time for noTimeFor seconds.
    void Restart();
    bool HasTime() const { return options_.noTimeFor <= 0 || secondSinceRestart_ >= options_.noTimeFor; }
    // The time the receiver reports for the last edge: the clock plus the offset, or without time its
    // default, the epoch plus the seconds since it started.
    UtcInstant ReportedTime() const;
    const EngineOptions& Options() const { return options_; }

protected:
    virtual void HandleBytes(ByteSpan bytes) = 0;
    virtual void HandleSecond() = 0;
    // Forget a partly received command.
    virtual void ResetInput() {}

    // Queues bytes at the current settings: with the second's delay inside HandleSecond, at once otherwise.
    void Send(Bytes bytes, std::string label);
    // Text is labelled with itself, without its line end, unless a label is given.
    void Send(std::string_view text, std::string label = {});
    // Later output goes out at these settings; what was queued before keeps the old ones.
    void SwitchLine(const LineSettings& line);
    void Note(std::string line);
    // Without time none is used in a fix.
    const std::vector<Satellite>& Sky() const { return HasTime() ? sky_ : skyUnused_; }
    int UsedCount() const;
    int SecondsRun() const { return secondsRun_; }

private:
    // The PC oscillator's rate at this second, by pcRateChange.
    void ChangePcRate();

    EngineOptions options_;
    LineSettings line_;
    UtcInstant edge_{};
    bool inSecond_ = false;
    int secondsRun_ = 0;
    int secondSinceRestart_ = -1; // of the last edge, counted from 0; -1 before the first
    // The rate a change of it began from.
    std::chrono::nanoseconds pcRateFrom_{0};
    std::vector<Satellite> sky_;
    std::vector<Satellite> skyUnused_;
    std::vector<Emission> pending_;
    std::vector<std::string> log_;
};

} // namespace receiversim
