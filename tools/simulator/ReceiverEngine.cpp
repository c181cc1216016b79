/*
 * Runs the part of a receiver that does not depend on its protocol: time, line settings,
 * satellites and queued output. OnReceived and OnSecond call the derived class's handlers, which
 * queue output with Send; both then hand over pending_ and leave it empty. Scheduled changes take
 * effect in OnSecond before HandleSecond, so that second's output already shows them, while the
 * oscillator's drift is added afterwards and shows from the next edge on.
 */
#include "tools/simulator/ReceiverEngine.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace receiversim {

namespace {

// A plausible sky: a spread of elevations and azimuths, signal falling with elevation.
constexpr Satellite kSky[] = {
    {5, 72, 301, 49, -512, true},   {13, 64, 118, 48, 1240, true},  {2, 55, 45, 47, -2210, true},
    {29, 48, 212, 46, 830, true},   {15, 41, 160, 45, -1570, true}, {18, 33, 258, 43, 2870, true},
    {21, 27, 82, 41, -3120, true},  {26, 19, 334, 39, 3305, true},  {10, 14, 190, 37, -2980, true},
    {7, 9, 12, 34, 3410, false},    {30, 6, 140, 31, -3550, false}, {24, 4, 236, 29, 3620, false},
    {16, 3, 290, 27, -3700, false}, {8, 2, 100, 25, 3750, false},   {12, 1, 20, 24, -3800, false},
    {31, 1, 170, 23, 3810, false},
};

} // namespace

// The table runs from high to low elevation, so a count takes the highest: 9 gives only used
// satellites, 12 gives those and three unused. Counts outside 0 to 16 are clamped.
std::vector<Satellite> SkySatellites(int count) {
    const int n = std::clamp(count, 0, static_cast<int>(std::size(kSky)));
    return std::vector<Satellite>(std::begin(kSky), std::begin(kSky) + n);
}

// skyUnused_ is copied from sky_, so sky_ must stay declared before it.
ReceiverEngine::ReceiverEngine(const EngineOptions& options)
    : options_(options), line_(options.line), sky_(SkySatellites(options.satellites)), skyUnused_(sky_) {
    for (Satellite& s : skyUnused_) {
        s.used = false;
    }
}

ReceiverEngine::~ReceiverEngine() = default;

std::vector<Emission> ReceiverEngine::OnReceived(ByteSpan bytes, const LineSettings& hostLine) {
    if (bytes.empty()) {
        return {};
    }
    if (!hostLine.Matches(line_)) {
        Note("ignored " + std::to_string(bytes.size()) + " bytes sent at " + hostLine.ToString() +
             " (receiver at " + line_.ToString() + ")");
        // Otherwise the start of a command read before the mismatch could be joined to bytes that
        // arrive after it.
        ResetInput();
        return {};
    }
    HandleBytes(bytes);
    return std::exchange(pending_, {});
}

std::vector<Emission> ReceiverEngine::OnSecond(UtcInstant edge) {
    for (const EngineOptions::TimeJump& jump : options_.timeJumps) {
        // secondsRun_ is still the count before this edge, so 0 means the first edge and 10 the
        // eleventh. Jumps set for the same second add up.
        if (jump.afterSeconds == secondsRun_) {
            options_.timeOffset += std::chrono::seconds(jump.step);
            Note("reported time jumps by " + std::to_string(jump.step) + " s");
        }
    }
    ChangePcRate();
    if (options_.rateChange.baud != 0 && options_.rateChange.afterSeconds == secondsRun_) {
        LineSettings line = line_;
        line.baud = options_.rateChange.baud;
        SwitchLine(line);
    }
    // ReportedTime and HasTime read these two, so both must be set before HandleSecond. With
    // noTimeFor 3 the edges counted 0, 1 and 2 have no time and the fourth has it.
    edge_ = edge;
    ++secondSinceRestart_;
    inSecond_ = true;
    HandleSecond();
    inSecond_ = false;
    ++secondsRun_;
    // The next edge falls a second of the receiver's on: that and the PC oscillator's error on the clock.
    options_.timeOffset -= options_.pcFastPerSecond;
    return std::exchange(pending_, {});
}

// Steps evenly from the old rate to the new one. From 0 to 8000 ns with afterSeconds 5 and
// overSeconds 4, seconds 5 to 8 give 2000, 4000, 6000 and 8000. An overSeconds of 0 changes the
// rate in one step.
void ReceiverEngine::ChangePcRate() {
    const EngineOptions::PcRateChange& change = options_.pcRateChange;
    const int into = secondsRun_ - change.afterSeconds + 1;
    const int over = std::max(change.overSeconds, 1);
    if (change.afterSeconds < 0 || into < 1 || into > over) {
        return;
    }
    if (into == 1) {
        // Kept apart because pcFastPerSecond is overwritten at each step; interpolating from that
        // would compound the change.
        pcRateFrom_ = options_.pcFastPerSecond;
        if (over > 1) {
            Note("the PC's oscillator's rate goes from " + std::to_string(pcRateFrom_.count() / 1000) +
                 " to " + std::to_string(change.fastPerSecond.count() / 1000) + " ppm fast over " +
                 std::to_string(over) + " s");
        }
    }
    options_.pcFastPerSecond = pcRateFrom_ + (change.fastPerSecond - pcRateFrom_) * into / over;
    if (into == over) {
        Note("the PC's oscillator now " + std::to_string(options_.pcFastPerSecond.count() / 1000) +
             " ppm fast against the receiver's");
    }
}

// The next edge raises this to 0. secondsRun_ runs on, so scheduled changes are not repeated.
void ReceiverEngine::Restart() {
    secondSinceRestart_ = -1;
    if (options_.noTimeFor > 0) {
        Note("restarted: no time for " + std::to_string(options_.noTimeFor) + " s");
    }
}

UtcInstant ReceiverEngine::ReportedTime() const {
    if (HasTime()) {
        return edge_ + options_.timeOffset;
    }
    return FromCalendar(1980, 1, 6) + std::chrono::seconds(std::max(secondSinceRestart_, 0));
}

std::vector<std::string> ReceiverEngine::TakeLog() {
    return std::exchange(log_, {});
}

// The line settings are copied into the emission, so a later SwitchLine does not alter what is
// already queued.
void ReceiverEngine::Send(Bytes bytes, std::string label) {
    Emission e;
    e.delay = inSecond_ ? std::chrono::duration_cast<std::chrono::microseconds>(options_.messageDelay)
                        : std::chrono::microseconds(0);
    e.bytes = std::move(bytes);
    e.line = line_;
    e.label = std::move(label);
    pending_.push_back(std::move(e));
}

void ReceiverEngine::Send(std::string_view text, std::string label) {
    if (label.empty()) {
        label = text.substr(0, text.find_first_of("\r\n"));
    }
    Send(Bytes(text.begin(), text.end()), std::move(label));
}

void ReceiverEngine::SwitchLine(const LineSettings& line) {
    if (!(line == line_)) {
        Note("line now " + line.ToString() + " (was " + line_.ToString() + ")");
    }
    line_ = line;
}

void ReceiverEngine::Note(std::string line) {
    log_.push_back(std::move(line));
}

// Counts through Sky(), so the result is 0 while there is no time.
int ReceiverEngine::UsedCount() const {
    return static_cast<int>(
        std::count_if(Sky().begin(), Sky().end(), [](const Satellite& s) { return s.used; }));
}

} // namespace receiversim
