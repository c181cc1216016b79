// The built program against the receiver simulator (Oncore, 12 channels, 9600 baud, 1PPS on DCD over RFC
// 2217, GPS time 2.75 s ahead), headless on the simulated clock, left to settle and then watched for a
// minute: what it costs at idle (CPU share of one core, wake-ups per second of each thread), what memory
// it holds, and how close to the receiver's time each clock set lands.
//
//   bench_receiver_run [--load] [benchmark options]
// --load watches the clock sets instead with a CPU hog on every core the process may use (its affinity;
// pin the run with taskset to choose them), once as the program may schedule itself (real time when it has
// CAP_SYS_NICE, as it has run by root) and once with that capability taken away (setpriv), and reports
// whether the port's service thread, which hands on the 1PPS edges with their stamps, ran in real time.
//
// The idle cost is also taken with the program's window shown on a private X server, with that server's own
// processor time beside it (the drawing the program asks of it).
//
// DOLIVA_BENCH_SECONDS shortens the minute (the smoke run under CTest uses a few seconds); DOLIVA_BENCH_TREE
// runs the program and simulator of another tree (a build before a change), and DOLIVA_BENCH_BESIDE the
// program of another tree at the same time, each against its own simulator, for figures taken side by side.
#include "tests/support/CpuHogs.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScratchRoot.h"
#include "tests/support/SimulatorRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tree whose program runs: DOLIVA_BENCH_TREE (another build, to compare with), else the one this
// benchmark was built in (<tree>/bench/bench_receiver_run).
fs::path Tree() {
    if (const char* tree = std::getenv("DOLIVA_BENCH_TREE"); tree && *tree) {
        return tree;
    }
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

std::chrono::seconds WatchTime() {
    const char* text = std::getenv("DOLIVA_BENCH_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

// One thread of the program: its CPU time in nanoseconds, its voluntary context switches (each a sleep,
// so each a wake-up) and its scheduling policy (SCHED_FIFO for real time).
struct ThreadSample {
    std::string name;
    long long cpuNs = 0;
    long long wakeups = 0;
    int policy = 0;
};

// The policy field (41st) of a task's stat line; the name before it may hold blanks and parentheses.
int PolicyOf(const std::string& stat) {
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 3; fields >> field; ++index) {
        if (index == 41) {
            return std::atoi(field.c_str());
        }
    }
    return 0;
}

std::map<std::string, ThreadSample> SampleThreads(pid_t pid) {
    std::map<std::string, ThreadSample> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks) {
        return threads;
    }
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string task = dir + "/" + entry->d_name;
        ThreadSample sample;
        sample.name = testsupport::ReadWholeFile(task + "/comm");
        sample.name.erase(sample.name.find_last_not_of("\n") + 1);
        std::replace(sample.name.begin(), sample.name.end(), ' ', '_');
        sample.cpuNs = std::atoll(testsupport::ReadWholeFile(task + "/schedstat").c_str());
        sample.policy = PolicyOf(testsupport::ReadWholeFile(task + "/stat"));
        const std::string status = testsupport::ReadWholeFile(task + "/status");
        if (const auto at = status.find("voluntary_ctxt_switches:"); at != std::string::npos) {
            sample.wakeups = std::atoll(status.c_str() + at + 24);
        }
        threads[entry->d_name] = sample;
    }
    closedir(tasks);
    return threads;
}

long StatusKib(pid_t pid, const std::string& key) {
    const std::string status = testsupport::ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find(key + ":");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + key.size() + 1);
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)))];
}

// What a wake-up costs on this machine, apart from any work: a thread of the benchmark that does nothing
// but sleep and wake kWakeFloorHz times a second beside the program, on the same cores, over the same
// minute. On a virtual machine a wake-up alone may cost a good part of a millisecond at load, which the
// program's figure holds once per wake-up of each of its threads.
constexpr int kWakeFloorHz = 20;

class WakeFloor {
public:
    WakeFloor() {
        m_thread = std::thread([this] {
            m_tid = static_cast<pid_t>(syscall(SYS_gettid));
            m_started.store(true);
            timespec next{};
            clock_gettime(CLOCK_MONOTONIC, &next);
            while (!m_stop.load()) {
                next.tv_nsec += 1'000'000'000 / kWakeFloorHz;
                if (next.tv_nsec >= 1'000'000'000) {
                    next.tv_nsec -= 1'000'000'000;
                    ++next.tv_sec;
                }
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            }
        });
        while (!m_started.load()) {
            std::this_thread::yield();
        }
        m_startNs = CpuNs();
        m_startWakeups = Wakeups();
    }
    ~WakeFloor() { Stop(); }
    WakeFloor(const WakeFloor&) = delete;
    WakeFloor& operator=(const WakeFloor&) = delete;

    // Stops the thread; answers its CPU time (ns) and wake-ups since it started.
    std::pair<long long, long long> Stop() {
        if (m_thread.joinable()) {
            m_endNs = CpuNs();
            m_endWakeups = Wakeups();
            m_stop.store(true);
            m_thread.join();
        }
        return {m_endNs - m_startNs, m_endWakeups - m_startWakeups};
    }

private:
    std::string Task() const { return "/proc/self/task/" + std::to_string(m_tid); }
    long long CpuNs() const { return std::atoll(testsupport::ReadWholeFile(Task() + "/schedstat").c_str()); }
    long long Wakeups() const {
        const std::string status = testsupport::ReadWholeFile(Task() + "/status");
        const auto at = status.find("voluntary_ctxt_switches:");
        return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + 24);
    }

    std::thread m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stop{false};
    pid_t m_tid = 0;
    long long m_startNs = 0, m_endNs = 0, m_startWakeups = 0, m_endWakeups = 0;
};

struct RunOptions {
    int tickDelayMs = 0;
    bool load = false;
    // Runs the program without CAP_SYS_NICE, as a user would who did not grant it.
    bool withoutRealTime = false;
    // With its window shown on a private X server.
    bool windowed = false;
};

// Real time for the simulator: run by root, chrt there, and not in a test run (whose launcher keeps every
// thread ordinary).
bool SimulatorInRealTime() {
    const char* scheduling = std::getenv("DOLIVA_SCHEDULING");
    return geteuid() == 0 && access("/usr/bin/chrt", X_OK) == 0 &&
           !(scheduling && std::strcmp(scheduling, "ordinary") == 0);
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The run's figures beside their goals, for ./dev bench and docs/performance.md.
void PrintFigures(const RunOptions& options, benchmark::UserCounters& c, std::size_t sets, int within,
                  const std::string& loadAverage) {
    std::printf("  load average %s%s\n", loadAverage.c_str(),
                options.load
                    ? (" and " + std::to_string(static_cast<int>(c["hogs"].value)) + " cores hogged").c_str()
                    : "");
    if (!options.load && options.tickDelayMs == 0) {
        std::printf("  idle cost%s: %.2f%% of a core (goal under 0.5%%: %s)\n",
                    options.windowed ? " with the window shown" : "", c["cpu_percent"].value,
                    Verdict(c["cpu_percent"].value < 0.5));
        const double wakeups = c["wakeups_per_s"].value;
        const double floorUs = c["wakeup_floor_us"].value;
        std::printf(
            "  of it the machine's cost of waking alone: %.1f wake-ups/s in all at %.0f us each (a thread "
            "of the benchmark doing nothing but wake %d times a second beside it): %.2f%%\n",
            wakeups, floorUs, kWakeFloorHz, wakeups * floorUs / 1e4);
        std::printf("  memory: %.1f MB resident (goal under 40 MB: %s)\n", c["rss"].value / 1048576.0,
                    Verdict(c["rss"].value < 40.0 * 1048576.0));
    }
    std::printf("  clock sets: %d of %zu within 1 ms (%.0f%%), median %.0f us, p95 %.0f us, largest %.0f us",
                within, sets, c["sets_within_1ms_percent"].value, c["set_error_us_median"].value,
                c["set_error_us_p95"].value, c["set_error_us_max"].value);
    if (options.withoutRealTime || options.tickDelayMs != 0) {
        std::printf(" (no goal: the figure %s)\n",
                    options.withoutRealTime ? "without real-time scheduling" : "with every tick 25 ms late");
    } else {
        const bool realTime = !options.load || c["port_service_realtime"].value > 0;
        std::printf(" (goal every set%s: %s)\n",
                    options.load ? ", the port's service thread in real time" : "",
                    Verdict(sets > 0 && within == static_cast<int>(sets) && realTime));
    }
    std::fflush(stdout);
}

// One program against a simulator of its own (and, with the window shown, an X server of its own), from
// settings that make it take the receiver as it is.
struct Subject {
    fs::path tree;
    fs::path dir;
    std::unique_ptr<testsupport::PrivateXServer> x;
    std::unique_ptr<testsupport::ReceiverSimulator> simulator;
    std::unique_ptr<testsupport::ChildProcess> program;
    fs::path clockFile;
    std::map<std::string, ThreadSample> before;
    std::size_t setsBefore = 0;
    // The X server's processor time over the minute: its work for the program's presents.
    long long serverCpuBefore = 0;
    long long serverCpuNs = 0;
};

// A process's processor time in nanoseconds, all its threads.
long long ProcessCpuNs(pid_t pid) {
    long long total = 0;
    for (const auto& [tid, sample] : SampleThreads(pid)) {
        total += sample.cpuNs;
    }
    return total;
}

// Starts it; the reason on failure.
std::string Start(Subject& s, const RunOptions& options) {
    const fs::path program = s.tree / "app" / "doliva";
    const fs::path simulatorPath = s.tree / "tools" / "simulator" / "doliva-receiver-sim";
    if (!fs::exists(program) || !fs::exists(simulatorPath)) {
        return "the program and the simulator are not built in " + s.tree.string();
    }
    testsupport::WriteSettings(s.dir / "settings", "Motorola Binary", 4);
    // The simulator stands in for a receiver, which no load on the PC delays: it runs in real time where
    // that may be had (run by root), so that what is measured is the program.
    std::vector<std::string> simulatorArgs{"--protocol", "oncore", "--channels",   "12", "--rate", "9600",
                                           "--offset",   "2.750",  "--satellites", "8"};
    std::string simulatorCommand = simulatorPath.string();
    if (SimulatorInRealTime()) {
        simulatorArgs.insert(simulatorArgs.begin(), {"-f", "20", simulatorCommand});
        simulatorCommand = "/usr/bin/chrt";
    }
    s.simulator = std::make_unique<testsupport::ReceiverSimulator>(simulatorCommand, simulatorArgs, s.dir);
    if (s.simulator->Address().empty()) {
        return "the simulator did not start";
    }
    s.clockFile = s.dir / "clock.log";
    std::vector<std::string> env = testsupport::ProgramEnvironment(s.dir / "settings", s.simulator->Address(),
                                                                   s.clockFile);
    if (options.windowed) {
        s.x = std::make_unique<testsupport::PrivateXServer>("1024x768x24");
        if (s.x->Display() < 0) {
            return "no private X server (Xvfb)";
        }
        env.push_back("DISPLAY=" + s.x->Name());
        env.push_back("DOLIVA_DISPLAY=x11");
    } else {
        env.push_back("DOLIVA_DISPLAY=headless");
    }
    env.push_back("DOLIVA_TICK_DELAY_MS=" + std::to_string(options.tickDelayMs));
    std::vector<std::string> argv{program.string(), "-noservice"};
    if (options.withoutRealTime) {
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice"});
    }
    s.program = std::make_unique<testsupport::ChildProcess>(argv, env, s.dir / "program");
    return {};
}

bool Settled(Subject& s) {
    return s.program->Running() && testsupport::ReadClockSteps(s.clockFile).size() >= 3;
}

// The figures of one watched program into the benchmark's counters, printed.
void Report(benchmark::State& state, const RunOptions& options, Subject& s, double seconds,
            const std::map<std::string, ThreadSample>& after, const std::string& loadAverage) {
    const long rss = StatusKib(s.program->Pid(), "VmRSS");
    const long peak = StatusKib(s.program->Pid(), "VmHWM");
    const auto steps = testsupport::ReadClockSteps(s.clockFile);
    const auto pulses = testsupport::PulseTimings(s.simulator->Log());

    long long cpuNs = 0;
    std::map<std::string, double> wakeupsByName;
    std::map<std::string, double> cpuByName;
    for (const auto& [tid, sample] : after) {
        if (sample.name == "port_service") {
            state.counters["port_service_realtime"] = sample.policy == SCHED_FIFO ? 1 : 0;
        }
        const auto was = s.before.find(tid);
        const long long cpu = sample.cpuNs - (was != s.before.end() ? was->second.cpuNs : 0);
        const long long wakeups = sample.wakeups - (was != s.before.end() ? was->second.wakeups : 0);
        cpuNs += cpu;
        wakeupsByName[sample.name] += static_cast<double>(wakeups) / seconds;
        cpuByName[sample.name] += static_cast<double>(cpu) / 1e9 / seconds * 100.0;
    }
    using benchmark::Counter;
    state.counters["cpu_percent"] = static_cast<double>(cpuNs) / 1e9 / seconds * 100.0;
    double wakeupsPerSecond = 0;
    for (const auto& [name, perSecond] : wakeupsByName) {
        wakeupsPerSecond += perSecond;
        state.counters["wakeups_per_s_" + name] = perSecond;
        state.counters["cpu_percent_" + name] = cpuByName[name];
    }
    state.counters["wakeups_per_s"] = wakeupsPerSecond;
    state.counters["rss"] = Counter(static_cast<double>(rss) * 1024.0, Counter::kDefaults, Counter::kIs1024);
    state.counters["peak_rss"] =
        Counter(static_cast<double>(peak) * 1024.0, Counter::kDefaults, Counter::kIs1024);

    // Each set against the simulator's pulse of its second; one the simulator could not send on time (a
    // busy machine held it back) is measured against the pulse as it went.
    std::vector<double> errors;
    int within = 0;
    for (std::size_t i = std::max<std::size_t>(s.setsBefore, 1); i < steps.size(); ++i) {
        const testsupport::PulseTiming pulse =
            testsupport::PulseOfSecond(pulses, steps[i].realMicrosOfDay).value_or(testsupport::PulseTiming{});
        const double error = static_cast<double>(steps[i].offsetUs - 2'750'000 + pulse.late);
        errors.push_back(std::fabs(error));
        within += std::fabs(error) <= 1000 ? 1 : 0;
    }
    state.counters["sets"] = static_cast<double>(errors.size());
    state.counters["set_error_us_median"] = Percentile(errors, 0.5);
    state.counters["set_error_us_p95"] = Percentile(errors, 0.95);
    state.counters["set_error_us_max"] = Percentile(errors, 1.0);
    state.counters["sets_within_1ms_percent"] =
        errors.empty() ? 0.0 : 100.0 * within / static_cast<double>(errors.size());
    std::printf("  %s\n", s.tree.string().c_str());
    if (options.windowed) {
        std::printf("  by thread:");
        for (const auto& [name, share] : cpuByName) {
            std::printf(" %s %.3f%% (%.1f wake-ups/s)", name.c_str(), share, wakeupsByName[name]);
        }
        std::printf("\n");
        // Not the program's own figure, but what showing its window costs the machine besides.
        const double serverPercent = static_cast<double>(s.serverCpuNs) / 1e9 / seconds * 100.0;
        state.counters["x_server_cpu_percent"] = serverPercent;
        std::printf("  the X server's work for it: %.3f%% of a core\n", serverPercent);
    }
    PrintFigures(options, state.counters, errors.size(), within, loadAverage);
}

// The program of the benchmark's own tree (or DOLIVA_BENCH_TREE's) and, with DOLIVA_BENCH_BESIDE naming
// another tree, that tree's program at the same time, each against its own simulator: watched over the same
// minute, they see the same load.
void Run(benchmark::State& state, const RunOptions& options) {
    const fs::path scratch = testsupport::MakeScratchFolder("doliva-bench-run");
    if (scratch.empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::vector<fs::path> trees;
    if (const char* beside = std::getenv("DOLIVA_BENCH_BESIDE"); beside && *beside) {
        trees.emplace_back(beside);
    }
    trees.push_back(Tree());
    for (auto _ : state) {
        std::vector<Subject> subjects(trees.size());
        std::string failure;
        for (std::size_t i = 0; i < trees.size() && failure.empty(); ++i) {
            subjects[i].tree = trees[i];
            subjects[i].dir = scratch / std::to_string(i);
            fs::create_directories(subjects[i].dir);
            failure = Start(subjects[i], options);
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        // Settled: the receiver is set up and the clock has been set a few times.
        const auto settleEnd = std::chrono::steady_clock::now() + 60s;
        while (!std::all_of(subjects.begin(), subjects.end(), Settled) &&
               std::chrono::steady_clock::now() < settleEnd) {
            std::this_thread::sleep_for(200ms);
        }
        if (!std::all_of(subjects.begin(), subjects.end(), Settled)) {
            state.SkipWithError("the program did not settle");
            break;
        }
        std::unique_ptr<testsupport::CpuHogs> hogs;
        if (options.load) {
            hogs = std::make_unique<testsupport::CpuHogs>();
            state.counters["hogs"] = hogs->Count();
        }
        std::istringstream loadFields(testsupport::ReadWholeFile("/proc/loadavg"));
        std::string one, five, fifteen;
        loadFields >> one >> five >> fifteen;
        const std::string loadAverage = one + " " + five + " " + fifteen;
        for (Subject& s : subjects) {
            s.setsBefore = testsupport::ReadClockSteps(s.clockFile).size();
            s.before = SampleThreads(s.program->Pid());
            s.serverCpuBefore = s.x ? ProcessCpuNs(s.x->Pid()) : 0;
        }
        const auto start = std::chrono::steady_clock::now();
        WakeFloor floor;
        std::this_thread::sleep_for(WatchTime());
        std::vector<std::map<std::string, ThreadSample>> after;
        for (Subject& s : subjects) {
            after.push_back(SampleThreads(s.program->Pid()));
            s.serverCpuNs = s.x ? ProcessCpuNs(s.x->Pid()) - s.serverCpuBefore : 0;
        }
        const auto [floorNs, floorWakeups] = floor.Stop();
        hogs.reset();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["wakeup_floor_us"] =
            floorWakeups > 0 ? static_cast<double>(floorNs) / 1e3 / static_cast<double>(floorWakeups) : 0.0;
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            Report(state, options, subjects[i], seconds, after[i], loadAverage);
            subjects[i].program->Stop();
        }
    }
    fs::remove_all(scratch);
}

void Register(const char* name, RunOptions options) {
    benchmark::RegisterBenchmark(name, [options](benchmark::State& state) { Run(state, options); })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

} // namespace

int main(int argc, char** argv) {
    bool load = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0) {
            load = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (load) {
        Register("BM_ClockSetsUnderFullLoad", {.load = true});
        Register("BM_ClockSetsUnderFullLoadWithoutRealTime", {.load = true, .withoutRealTime = true});
    } else {
        Register("BM_IdleAgainstTheSimulator", {});
        Register("BM_IdleWithTheWindowShown", {.windowed = true});
        // The program acting on each edge 25 ms late, as a busy machine would.
        Register("BM_ClockSetsWithALateTick", {.tickDelayMs = 25});
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
