// Runs a receiver engine over a transport: waits for the program's bytes, makes the 1PPS edges and the
// seconds, and sends the receiver's output when it is due, paced at the line rate.
#pragma once

#include "tools/simulator/ReceiverEngine.h"
#include "tools/simulator/Transport.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace receiversim {

enum class PulseMode {
    Normal,   // one pulse a second, 100 ms high
    Short,    // one pulse a second, 30 microseconds high
    Hz100,    // a hundred pulses a second, 2 ms high; the second's messages still come once a second
    Hz1000,   // a thousand pulses a second, 400 microseconds high: a line flooded by noise
    Inverted, // one pulse a second, 100 ms low: the line high between pulses, the second on its fall
};

// A level the loop set on the 1PPS line, and when it was due (a busy machine sends it later).
struct PulseEdge {
    bool high = false;
    std::chrono::steady_clock::time_point due;
};

struct LoopOptions {
    PulseMode pulse = PulseMode::Normal;
    // Output leaves no faster than the line rate; off, each message is written at once.
    bool pace = true;
    // The seconds come only from TriggerSecond, not from the clock.
    bool manualSeconds = false;
    // Every dropPulseEvery-th second's pulse (0: none) is left out, as a lost pulse: its messages still go.
    int dropPulseEvery = 0;
    // Every latePulseEvery-th pulse (0: none) rises latePulseBy after its second, as a pulse that a busy
    // machine or a slow adapter delays: the second and its messages keep their time.
    int latePulseEvery = 0;
    std::chrono::nanoseconds latePulseBy{0};
    // Every pulse rises up to this long after its second, by a different amount each (0: none), as the
    // pulse of a receiver with a jittery output: the second and its messages keep their time.
    std::chrono::nanoseconds jitterUpTo{0};
    // Every pulse dips and rises again this long after its rise (0: none), as a contact or a long cable
    // that bounces.
    std::chrono::nanoseconds bounceAfter{0};
    // Of every silentEvery seconds (0: none), the last silentFor send neither the pulse nor any message, as a
    // receiver that resets or a cable pulled and put back: the line stays open, and the receiver comes back
    // on its own time.
    int silentEvery = 0;
    int silentFor = 0;
    // Of every muteEvery seconds (0: none), the last muteFor send the pulse but none of their messages, as a
    // data line that drops out while the 1PPS wire stays connected.
    int muteEvery = 0;
    int muteFor = 0;
    // The first offFor seconds the receiver is off: no pulse, no message, and what the program sends goes
    // unheard, while its port is open (a receiver powered after the program started).
    int offFor = 0;
    // The clock whose seconds the receiver reports (before its offset); empty: the system's real time.
    std::function<UtcInstant()> clock;
    // One line per event: what came in, what went out; empty: silent.
    std::function<void(const std::string&)> log;
    // Each level the loop sets on the 1PPS line, also one it had already, once it was sent (on the loop's
    // thread); empty: none.
    std::function<void(const PulseEdge&)> edgeSent;
};

class SimulatorLoop : private TransportSink {
public:
    SimulatorLoop(std::unique_ptr<ReceiverEngine> engine, std::unique_ptr<Transport> transport,
                  LoopOptions options);
    ~SimulatorLoop() override;
    SimulatorLoop(const SimulatorLoop&) = delete;
    SimulatorLoop& operator=(const SimulatorLoop&) = delete;

    std::string Target() const { return transport_->Target(); }
    // Runs until Stop.
    void Run();
    // From any thread, and from a signal handler.
    void Stop();
    // From any thread: a 1PPS edge now, reported as this instant of the clock.
    void TriggerSecond(UtcInstant edge);
    // From any thread: fn runs with the engine while the loop leaves it alone.
    void WithEngine(const std::function<void(ReceiverEngine&)>& fn);

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Bytes bytes;
        std::size_t sent = 0;
        LineSettings line;
        std::string label;
        bool started = false;
    };

    void OnData(ByteSpan bytes, const LineSettings& hostLine) override;
    void OnLog(const std::string& line) override { Log(line); }
    void OnPurgeOutput() override;

    UtcInstant Now() const;
    // The clock plus the engine's offset: the time the receiver keeps.
    UtcInstant ReceiverNow() const;
    void Log(const std::string& line);
    void TakeEngineLog();
    void Schedule(std::vector<Emission> emissions, Clock::time_point base);
    void ScheduleNextSecond();
    // The edge rises at `at` (none when `pulse` is false); the second's messages are timed from `second`
    // (the edge's own time when not given).
    void FireSecond(UtcInstant label, Clock::time_point at, std::optional<Clock::time_point> second = {},
                    bool pulse = true);
    void Rise(Clock::time_point at);
    // The 1PPS line's level for a pulse on or off (the other way round for an inverted pulse), due at `due`.
    void SetPulse(bool on, Clock::time_point due);
    void ProcessDue(Clock::time_point now);
    // Moves the emissions due by now to the output.
    void TakeDueOutput(Clock::time_point now);
    void WriteOutput(Clock::time_point now);
    std::chrono::nanoseconds Timeout(Clock::time_point now);
    // How long the next second's pulse is held back on purpose.
    std::chrono::nanoseconds HoldBack() const;
    // Whether the coming second is an n-th one (n > 0), for the pulse faults.
    bool Every(int n) const;
    // This second falls in the receiver's silence.
    bool Silent() const;
    bool Muted() const;

    std::unique_ptr<ReceiverEngine> engine_;
    std::unique_ptr<Transport> transport_;
    LoopOptions options_;
    std::mutex engineMutex_;
    int wakeFd_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex triggerMutex_;
    std::vector<UtcInstant> triggers_;

    std::optional<Clock::time_point> nextSecond_;
    unsigned pulses_ = 0; // the seconds made from the clock so far, for the pulse faults
    bool muted_ = false;  // the second being fired sends no message
    bool wasSilent_ = false; // the last second was silent: the receiver restarts with the next
    std::optional<Clock::time_point> fallAt_;
    // When the last rising edge was handed to the transport, and when the transport had sent it.
    Clock::time_point riseStarted_{};
    Clock::time_point riseSent_{};
    std::deque<Clock::time_point> subEdges_;
    std::multimap<Clock::time_point, Emission> scheduled_;
    std::deque<Outgoing> out_;
    double credit_ = 0;
    Clock::time_point lastCredit_{};
    // More than a second of output waits for the line (the receiver sends more than the line carries): said
    // once in the log, and once when the line has caught up.
    bool overloaded_ = false;
};

} // namespace receiversim
