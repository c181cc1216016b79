#include "tools/simulator/SimulatorLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace receiversim {

namespace {

using namespace std::chrono_literals;

// The loop wakes this long before a second's edge and waits out the rest busily: a receiver's pulse comes on
// the microsecond, and a woken thread may come late by much more than that.
constexpr std::chrono::microseconds kEdgeSpin{1500};
// Nor does the loop sleep longer than this: a thread that has slept most of a second may be woken
// milliseconds late (seen on virtual machines), one that wakes every few milliseconds within about a hundred
// microseconds, which the spin before the edge covers.
constexpr std::chrono::milliseconds kLongestWait{2};

std::chrono::nanoseconds PulseWidth(PulseMode mode) {
    switch (mode) {
    case PulseMode::Short:
        return 30us;
    case PulseMode::Hz100:
        return 2ms;
    case PulseMode::Hz1000:
        return 400us;
    case PulseMode::Normal:
    case PulseMode::Inverted:
        break;
    }
    return 100ms;
}

} // namespace

SimulatorLoop::SimulatorLoop(std::unique_ptr<ReceiverEngine> engine, std::unique_ptr<Transport> transport,
                             LoopOptions options)
    : engine_(std::move(engine)), transport_(std::move(transport)), options_(std::move(options)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (!options_.clock) {
        options_.clock = [] { return UtcInstant(std::chrono::system_clock::now().time_since_epoch()); };
    }
}

SimulatorLoop::~SimulatorLoop() {
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

UtcInstant SimulatorLoop::Now() const {
    return options_.clock();
}

void SimulatorLoop::Log(const std::string& line) {
    if (!options_.log) {
        return;
    }
    const CalendarTime t = ToCalendar(Now());
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", t.hour, t.minute, t.second,
                  static_cast<int>(t.nanos / 1'000'000));
    options_.log(stamp + line);
}

void SimulatorLoop::TakeEngineLog() {
    for (const std::string& line : engine_->TakeLog()) {
        Log(line);
    }
}

void SimulatorLoop::Stop() {
    stop_.store(true);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void SimulatorLoop::TriggerSecond(UtcInstant edge) {
    {
        std::lock_guard lock(triggerMutex_);
        triggers_.push_back(edge);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void SimulatorLoop::WithEngine(const std::function<void(ReceiverEngine&)>& fn) {
    std::lock_guard lock(engineMutex_);
    fn(*engine_);
}

void SimulatorLoop::SetPulse(bool on, Clock::time_point due) {
    const bool high = on != (options_.pulse == PulseMode::Inverted);
    transport_->SetPpsLevel(high);
    if (options_.edgeSent) {
        options_.edgeSent(PulseEdge{high, due});
    }
}

void SimulatorLoop::Run() {
    // Timers of this thread end on time rather than up to 50 us late, and where the system grants it the
    // thread runs before ordinary ones, so that its pulse keeps time on a busy machine (it spins for at
    // most kEdgeSpin a second).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param realtime{};
    realtime.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    {
        std::lock_guard lock(engineMutex_);
        engine_->SetClock(FloorSecond(ReceiverNow()) - engine_->Options().timeOffset);
        Log(engine_->Name() + " receiver, " + engine_->ProtocolState() + " at " + engine_->Line().ToString() +
            ", on " + transport_->Target());
    }
    SetPulse(false, Clock::now()); // an inverted line idles high
    if (!options_.manualSeconds) {
        ScheduleNextSecond();
    }
    std::vector<pollfd> fds;
    while (!stop_.load()) {
        const Clock::time_point now = Clock::now();
        ProcessDue(now);
        WriteOutput(now);

        std::chrono::nanoseconds timeout = Timeout(now);
        fds.clear();
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
        transport_->Prepare(fds, timeout);
        timeout = std::max<std::chrono::nanoseconds>(timeout, 0ns);
        const timespec ts{static_cast<time_t>(timeout.count() / 1'000'000'000),
                          static_cast<long>(timeout.count() % 1'000'000'000)};
        const int ready = ppoll(fds.data(), fds.size(), &ts, nullptr);
        if (ready < 0 && errno != EINTR) {
            Log(std::string("wait failed: ") + std::strerror(errno));
            break;
        }
        if (ready < 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
        }
        std::vector<UtcInstant> triggers;
        {
            std::lock_guard lock(triggerMutex_);
            triggers.swap(triggers_);
        }
        for (UtcInstant edge : triggers) {
            FireSecond(edge, Clock::now());
        }
        transport_->Service(fds, 1, *this);
    }
    SetPulse(false, Clock::now());
}

UtcInstant SimulatorLoop::ReceiverNow() const {
    return Now() + engine_->Options().timeOffset;
}

void SimulatorLoop::ScheduleNextSecond() {
    // The edge marks the receiver's whole second, which is the clock's only when the offset is whole.
    const std::int64_t ns = ReceiverNow().time_since_epoch().count();
    std::int64_t toNext = 1'000'000'000 - ((ns % 1'000'000'000) + 1'000'000'000) % 1'000'000'000;
    Clock::time_point next = Clock::now() + std::chrono::nanoseconds(toNext);
    // Too close to catch: the one after. Right after an edge, the receiver's whole second that a PC
    // oscillator fast against it puts still ahead on the PC's clock (by its error) is the one just fired.
    if (toNext < 1'000'000 || (nextSecond_ && next - *nextSecond_ < 500ms)) {
        next += 1s;
    }
    nextSecond_ = next;
}

void SimulatorLoop::Rise(Clock::time_point at) {
    riseStarted_ = Clock::now();
    SetPulse(true, at);
    riseSent_ = Clock::now();
    fallAt_ = at + PulseWidth(options_.pulse);
}

void SimulatorLoop::FireSecond(UtcInstant label, Clock::time_point at,
                               std::optional<Clock::time_point> second, bool pulse) {
    if (fallAt_) {
        SetPulse(false, std::min(*fallAt_, at));
        fallAt_.reset();
    }
    if (pulse) {
        Rise(at);
    }
    subEdges_.clear();
    const int perSecond = !pulse                                ? 0
                          : options_.pulse == PulseMode::Hz100  ? 100
                          : options_.pulse == PulseMode::Hz1000 ? 1000
                                                                : 1;
    for (int i = 1; i < perSecond; ++i) {
        subEdges_.push_back(at + i * (1000ms / perSecond));
    }
    if (pulse && options_.bounceAfter > 0ns) {
        subEdges_.push_front(at + options_.bounceAfter);
    }
    std::vector<Emission> emissions;
    {
        std::lock_guard lock(engineMutex_);
        emissions = engine_->OnSecond(label);
        TakeEngineLog();
    }
    if (std::exchange(muted_, false)) {
        Log("the second's messages lost (the data line muted)");
        return;
    }
    Schedule(std::move(emissions), second.value_or(at));
}

void SimulatorLoop::Schedule(std::vector<Emission> emissions, Clock::time_point base) {
    for (Emission& e : emissions) {
        const Clock::time_point due = base + e.delay;
        scheduled_.emplace(due, std::move(e));
    }
}

void SimulatorLoop::OnData(ByteSpan bytes, const LineSettings& hostLine) {
    if (pulses_ < static_cast<unsigned>(options_.offFor)) {
        Log("<- " + std::to_string(bytes.size()) + " bytes unheard: the receiver is off");
        return;
    }
    std::vector<Emission> answers;
    {
        std::lock_guard lock(engineMutex_);
        answers = engine_->OnReceived(bytes, hostLine);
        TakeEngineLog();
    }
    Schedule(std::move(answers), Clock::now());
}

void SimulatorLoop::OnPurgeOutput() {
    scheduled_.clear();
    out_.clear();
}

void SimulatorLoop::ProcessDue(Clock::time_point now) {
    if (fallAt_ && now >= *fallAt_) {
        SetPulse(false, *fallAt_);
        fallAt_.reset();
    }
    while (!subEdges_.empty() && now >= subEdges_.front()) {
        if (fallAt_) {
            SetPulse(false, std::min(*fallAt_, subEdges_.front()));
        }
        Rise(subEdges_.front());
        subEdges_.pop_front();
    }
    // A pulse held back on purpose rises late; the receiver's second and its messages keep their time.
    const std::chrono::nanoseconds hold = HoldBack();
    const bool heldBack = hold > 0ns;
    if (nextSecond_ && now >= *nextSecond_ + hold - kEdgeSpin) {
        const Clock::time_point due = *nextSecond_ + hold;
        // Output due while the edge is awaited leaves before it, as a receiver's line sends it while its
        // pulse is still to come.
        for (Clock::time_point t = Clock::now(); t < due; t = Clock::now()) {
            if (!scheduled_.empty() && scheduled_.begin()->first <= t) {
                TakeDueOutput(t);
                WriteOutput(t);
            }
        }
        const Clock::time_point edge = Clock::now();
        const bool dropped = Every(options_.dropPulseEvery);
        const bool silent = Silent();
        muted_ = Muted();
        ++pulses_;
        // The receiver's second is the one whose edge was due, however late it rises: the real time its
        // whole second falls on, which a test finds the pulse a clock set follows by.
        const UtcInstant label = FloorSecond(ReceiverNow() - hold + 500ms) - engine_->Options().timeOffset;
        const CalendarTime d = ToCalendar(label);
        char dueText[32];
        std::snprintf(dueText, sizeof dueText, "%02d:%02d:%02d.%06d", d.hour, d.minute, d.second,
                      static_cast<int>(d.nanos / 1000));
        if (!silent && std::exchange(wasSilent_, false)) {
            std::lock_guard lock(engineMutex_);
            engine_->Restart();
        }
        wasSilent_ = wasSilent_ || silent;
        if (!silent) {
            FireSecond(label, edge, *nextSecond_ + (edge - due), !dropped);
        }
        using std::chrono::microseconds;
        if (silent) {
            Log(std::string("1PPS dropped, due ") + dueText + " (the receiver silent)");
        } else if (dropped) {
            Log(std::string("1PPS dropped, due ") + dueText);
        } else {
            // How late the pulse went out (a busy machine may hold this thread back), between the hand-over
            // to the transport and its return: what a test of the program's timing must allow for, as the
            // program follows the pulse. A pulse held back on purpose is measured from its delayed time: the
            // hold is no lateness of the simulator's, and a set that follows such a pulse is off by the hold.
            const auto late = std::chrono::duration_cast<microseconds>(riseStarted_ - due);
            const auto sending = std::chrono::duration_cast<microseconds>(riseSent_ - riseStarted_);
            Log("1PPS " + std::to_string(late.count()) + " us late, sent in " +
                std::to_string(sending.count()) + " us" +
                (heldBack ? ", held back " +
                                std::to_string(std::chrono::duration_cast<microseconds>(hold).count()) +
                                " us on purpose"
                          : std::string()) +
                ", due " + dueText);
        }
        ScheduleNextSecond();
    }
    TakeDueOutput(now);
}

void SimulatorLoop::TakeDueOutput(Clock::time_point now) {
    while (!scheduled_.empty() && scheduled_.begin()->first <= now) {
        Emission& e = scheduled_.begin()->second;
        out_.push_back(Outgoing{std::move(e.bytes), 0, e.line, std::move(e.label), false});
        scheduled_.erase(scheduled_.begin());
    }
}

void SimulatorLoop::WriteOutput(Clock::time_point now) {
    if (transport_->OutputHeld()) {
        return;
    }
    if (options_.pace) {
        std::size_t waiting = 0;
        for (const Outgoing& o : out_) {
            waiting += o.bytes.size() - o.sent;
        }
        if (!overloaded_ && !out_.empty() &&
            static_cast<double>(waiting) > out_.front().line.CharactersPerSecond()) {
            overloaded_ = true;
            Log("line overloaded: " + std::to_string(waiting) + " bytes wait, more than a second at " +
                out_.front().line.ToString() + " (the receiver sends more than the line carries)");
        } else if (overloaded_ && out_.empty()) {
            overloaded_ = false;
            Log("line caught up");
        }
    }
    while (!out_.empty()) {
        Outgoing& o = out_.front();
        if (!transport_->Connected()) {
            out_.clear();
            break;
        }
        const LineSettings host = transport_->HostLine();
        if (!o.line.Matches(host)) {
            Log("-> " + o.label + (o.started ? ": rest" : "") + " lost: the program listens at " +
                host.ToString() + ", the receiver sends at " + o.line.ToString());
            out_.pop_front();
            continue;
        }
        if (!o.started) {
            Log("-> " + o.label);
            o.started = true;
        }
        std::size_t n = o.bytes.size() - o.sent;
        if (options_.pace) {
            const double cps = o.line.CharactersPerSecond();
            credit_ += std::chrono::duration<double>(now - lastCredit_).count() * cps;
            lastCredit_ = now;
            credit_ = std::min(credit_, std::max(1.0, cps * 0.02)); // no long bursts after a stall
            n = std::min(n, static_cast<std::size_t>(credit_));
            if (n == 0) {
                break;
            }
            credit_ -= static_cast<double>(n);
        }
        transport_->Write(ByteSpan(o.bytes).subspan(o.sent, n));
        o.sent += n;
        if (o.sent < o.bytes.size()) {
            break;
        }
        out_.pop_front();
    }
    if (out_.empty()) {
        // An idle line: the next character may start at once.
        credit_ = 1.0;
        lastCredit_ = now;
    }
}

bool SimulatorLoop::Every(int n) const {
    return n > 0 && pulses_ % static_cast<unsigned>(n) == static_cast<unsigned>(n - 1);
}

bool SimulatorLoop::Silent() const {
    const int every = options_.silentEvery;
    return pulses_ < static_cast<unsigned>(options_.offFor) ||
           (every > 0 &&
            static_cast<int>(pulses_ % static_cast<unsigned>(every)) >= every - options_.silentFor);
}

bool SimulatorLoop::Muted() const {
    const int every = options_.muteEvery;
    return every > 0 && static_cast<int>(pulses_ % static_cast<unsigned>(every)) >= every - options_.muteFor;
}

std::chrono::nanoseconds SimulatorLoop::HoldBack() const {
    // A pulse left out is not held back as well.
    if (Every(options_.dropPulseEvery) || Silent()) {
        return 0ns;
    }
    // The same hold for a pulse however often it is asked: the pulse's count mixed (splitmix64's finaliser)
    // so that the holds follow no trend the program could take for a drifting pulse.
    std::uint64_t mixed = pulses_ + 0x9E3779B97F4A7C15u;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    const std::uint64_t spread = (mixed ^ (mixed >> 31)) % 1000u;
    const auto jitter = options_.jitterUpTo * static_cast<std::int64_t>(spread) / 1000;
    return Every(options_.latePulseEvery) ? options_.latePulseBy + jitter : jitter;
}

std::chrono::nanoseconds SimulatorLoop::Timeout(Clock::time_point now) {
    Clock::time_point wake = now + kLongestWait;
    auto earlier = [&](Clock::time_point t) { wake = std::min(wake, t); };
    if (nextSecond_) {
        earlier(*nextSecond_ + HoldBack() - kEdgeSpin);
    }
    if (fallAt_) {
        earlier(*fallAt_);
    }
    if (!subEdges_.empty()) {
        earlier(subEdges_.front());
    }
    if (!scheduled_.empty()) {
        earlier(scheduled_.begin()->first);
    }
    if (!out_.empty()) {
        earlier(now + (options_.pace ? 2ms : 10ms));
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
}

} // namespace receiversim
