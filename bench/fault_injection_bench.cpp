// The fault-injection suite: the built program against the receiver simulator (Oncore, 12 channels, 9600
// baud, 1PPS on DCD over RFC 2217, GPS time 2.75 s ahead), headless on the simulated clock, under the faults
// a timing program meets: a stalled or loaded machine, lost and late pulses, a noisy or late server, a
// receiver that goes and comes back, garbled answers while it is set up, a clock years off, damaged or
// unusable settings. Each case runs for a bounded time; the table gives per case the sets made, the largest
// error of a set against the receiver's time at that moment, the longest time without a set once setting (a
// gap after a pulse that the simulator or the proxy sent more than 0.4 ms late is left out, and counted, as
// are the time the program was held stopped across every edge and a looped replay's return to its start),
// and whether the program said what it had to on standard error. A case fails when a set is more than 1 ms
// off, or when the program stops setting the clock (or never starts) without saying so.
//
//   bench_fault_injection [--list] [--smoke] [--tree DIR] [--keep DIR] [CASE...]
// CASE: case names (--list shows them); none: every case. --smoke runs two short cases and fails only on
// what the program leaves unsaid (the test tree's sanitized program is no measure of timing). --tree runs
// the program and the simulator of another tree (DOLIVA_BENCH_TREE does the same); --keep keeps every
// case's files (settings, the clock's log, the program's and the simulator's output) under DIR, which a
// failed case's files are kept in anyway (under the temporary folder otherwise).
//
// Each set's error: its offset (the simulated clock over the real one, from the clock's log) less the
// receiver's (2.75 s), plus how late the simulator sent the pulse before the set and how long the proxy held
// it, which the program can only follow; where the proxy held one pulse far longer than it usually does, the
// program may as rightly keep the phase it learnt, and the error is measured against the usual delay when
// that is the nearer. A replayed capture's time is its own: there only the part of a second is measured. The
// shared capture for the replayed rollover is read from ../shared/fixtures; without it that case is skipped.
#include "tests/support/CpuHogs.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/ScratchRoot.h"
#include "tests/support/SimulatorRun.h"
#include "tools/fault-proxy/Rfc2217FaultProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using testsupport::AllowedCpus;
using testsupport::ChildProcess;
using testsupport::ClockStepLine;
using testsupport::CpuHogs;
using testsupport::PulseTiming;

constexpr std::int64_t kReceiverOffsetUs = 2'750'000;
constexpr std::int64_t kToleranceUs = 1000;
// A set from the time messages alone, against the receiver's time when it began to send that second's data:
// the simulator logs that to the millisecond, a little before the bytes leave.
constexpr std::int64_t kTimeMessageToleranceUs = 3000;
// A pulse that reached the program this much late through no fault of its own: more than the program lets
// an edge's stamp be late against the pulse's phase (which keeps its sets within the tolerance together with
// the oscillator's drift), so that setting nothing from it is right.
constexpr std::int64_t kLateUs = 400;
// A link the program finds scattering sets only from edges this close to the least delay it has seen (it
// says so): a pulse that reached it later than that, through the simulator or the proxy, it does right to
// skip.
constexpr std::int64_t kScatteringLateUs = 200;
// Twelve years of 365.25 days.
constexpr std::int64_t kTwelveYearsS = 12 * 36525 * 864;
constexpr std::int64_t kTwentySevenYearsS = 27 * 36525 * 864;
// 1024 weeks: how far back a receiver that counts the GPS week in 10 bits dates once the count has wrapped.
constexpr std::int64_t kWeekRolloverS = 1024LL * 7 * 86400;

fs::path g_tree;
bool g_smoke = false;

// ---- Processes and load

// The tree whose program and simulator run: --tree, DOLIVA_BENCH_TREE, else this benchmark's own.
fs::path OwnTree() {
    if (const char* tree = std::getenv("DOLIVA_BENCH_TREE"); tree && *tree) {
        return tree;
    }
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

// Real time for the simulator where it may be had (run by root), so that it stands in for a receiver that
// no load on the PC delays; not in a test run, whose launcher keeps every thread ordinary.
bool RealTimeAllowed() {
    const char* scheduling = std::getenv("DOLIVA_SCHEDULING");
    return geteuid() == 0 && access("/usr/bin/chrt", X_OK) == 0 &&
           !(scheduling && std::strcmp(scheduling, "ordinary") == 0);
}

void RealTimeThread() {
    if (RealTimeAllowed()) {
        sched_param realtime{};
        realtime.sched_priority = 20;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    }
}

// A free loopback port, for a server that is to come later.
std::uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = testsupport::BindToLoopback(fd);
    close(fd);
    return ntohs(address.sin_port);
}

std::uint16_t PortOf(const std::string& address) {
    return static_cast<std::uint16_t>(std::atoi(address.substr(address.rfind(':') + 1).c_str()));
}

// The simulator as a process of its own, which a case may kill.
class Simulator {
public:
    Simulator(const std::vector<std::string>& args, const fs::path& logStem, std::uint16_t port) {
        std::vector<std::string> argv;
        if (RealTimeAllowed()) {
            argv = {"/usr/bin/chrt", "-f", "20"};
        }
        argv.push_back((g_tree / "tools" / "simulator" / "doliva-receiver-sim").string());
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--rfc2217", "127.0.0.1:" + std::to_string(port), "--pps", "dcd"});
        m_process = std::make_unique<ChildProcess>(argv, std::vector<std::string>{}, logStem);
        // It says its address once listening.
        const auto until = SteadyClock::now() + 60s;
        while (m_address.empty() && m_process->Running() && SteadyClock::now() < until) {
            const std::string out = m_process->Stdout();
            if (const auto end = out.find('\n'); end != std::string::npos) {
                m_address = out.substr(0, end);
            } else {
                std::this_thread::sleep_for(20ms);
            }
        }
    }
    const std::string& Address() const { return m_address; }
    std::string Log() const { return m_process->Stderr(); }
    // As a receiver's server that dies: no goodbye.
    void Kill() {
        if (m_process->Running()) {
            kill(m_process->Pid(), SIGKILL);
            m_process->Wait(10s);
        }
    }

private:
    std::unique_ptr<ChildProcess> m_process;
    std::string m_address;
};

// ---- Settings

struct Settings {
    std::string mode = "Motorola Binary";
    int rateIndex = 4; // 9600
    int ppsInterface = 1;
    bool autoRestart = false;
    // The largest correction in seconds ("Time Sync Max On"; 0: none).
    int maxCorrectionSec = 0;
    // "Override TRAIM (no 1PPS)" and "Override integrity check": the time messages set the clock alone.
    bool timeMessagesAlone = false;
};

std::string SettingsText(const Settings& s) {
    char text[600];
    std::snprintf(text, sizeof text,
                  "REGEDIT4\n\n"
                  "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                  "\"Port\"=\"COM1\"\n"
                  "\"PEX Mode\"=\"%s\"\n"
                  "\"Port Rate\"=dword:%08x\n"
                  "\"1PPS Interface\"=dword:%08x\n"
                  "\"gps_auto_restart\"=dword:%08x\n\n"
                  "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync]\n"
                  "\"Time Sync Mode\"=dword:00000002\n",
                  s.mode.c_str(), s.rateIndex, s.ppsInterface, s.autoRestart ? 1 : 0);
    std::string all = text;
    if (s.maxCorrectionSec > 0) {
        // In seconds (units 2).
        std::snprintf(text, sizeof text,
                      "\"Time Sync Max On\"=dword:00000001\n\"Time Sync Max Qty\"=dword:%08x\n"
                      "\"Time Sync Max Units\"=dword:00000002\n",
                      s.maxCorrectionSec);
        all += text;
    }
    if (s.timeMessagesAlone) {
        all +=
            "\"Time Sync Override TRAIM\"=dword:00000001\n\"Time Sync Override Integrity\"=dword:00000001\n";
    }
    return all;
}

// A settings file cut short by a crash: its first lines, then the zeros a half-written block leaves.
void DamageSettings(const fs::path& file) {
    std::string text = testsupport::ReadWholeFile(file);
    text = text.substr(0, std::min<std::size_t>(text.size(), 90)) + std::string(512, '\0');
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// ---- One case's run

struct Outcome {
    std::vector<ClockStepLine> sets;
    std::vector<std::int64_t> errorsUs; // per set, the receiver's time as the measure
    std::int64_t largestErrorUs = 0;
    int beyondTolerance = 0;
    // The longest time between two sets, from the first on, but for gaps in which the simulator or the proxy
    // sent a pulse late (which the program does right to set nothing from), and gaps within a time the case
    // stopped the program across its edges (see Rig::MarkStalls): those are counted.
    double largestGapS = 0;
    int gapsExcused = 0;
    // The seconds without a set in those excused gaps: sets the program did right to skip, which count
    // towards the sets a case wants.
    std::size_t setsExcused = 0;
    int gapsInStalls = 0;
    // Gaps across a looped replay's return to its start: the receiver's time went back, which starts the
    // pulse's phase afresh, and with the data right behind the pulse an edge read on its own must come before
    // the program sets again.
    int gapsAtReplayRestart = 0;
    std::string programErr;
    std::string notes;
    // What a case found wrong beside the sets and the words (a settings file lost or changed, a link cut).
    std::vector<std::string> broken;
};

// The real time now, in microseconds of the UTC day.
std::int64_t MicrosOfDayNow() {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return us % 86'400'000'000LL;
}

// The program, the simulators and the proxy of one case, and their files.
class Rig {
public:
    explicit Rig(fs::path dir) : m_dir(std::move(dir)) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "settings");
    }
    ~Rig() {
        Resume();
        StopProgram();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    const fs::path& Dir() const { return m_dir; }
    fs::path SettingsFile() const { return m_dir / "settings" / "user.reg"; }
    fs::path ClockFile() const { return m_dir / "clock.log"; }

    void WriteSettings(const Settings& settings) {
        std::ofstream(SettingsFile(), std::ios::trunc) << SettingsText(settings);
    }
    // The simulated clock starts this far off the real one.
    void StartClockOffBy(std::int64_t seconds) {
        std::ofstream(ClockFile(), std::ios::trunc)
            << "start offset=" << (seconds < 0 ? "-" : "+") << std::llabs(seconds) << ".000000\n";
        m_setsBefore = testsupport::ReadClockSteps(ClockFile()).size();
    }

    // The clock stepped by another program (an administrator, another time service): a line the simulated
    // clock follows, which is no set of the program's.
    void StepClockFromOutside(std::int64_t stepUs) {
        const auto sets = Sets();
        const std::int64_t offsetUs = (sets.empty() ? 0 : sets.back().offsetUs) + stepUs;
        char line[80];
        std::snprintf(line, sizeof line, "outside step offset=%c%lld.%06lld\n", offsetUs < 0 ? '-' : '+',
                      static_cast<long long>(std::llabs(offsetUs) / 1'000'000),
                      static_cast<long long>(std::llabs(offsetUs) % 1'000'000));
        std::ofstream(ClockFile(), std::ios::app) << line;
    }

    // The clock moved by another program by stepUs from wherever it stands now (its file's last offset,
    // a set's or an outside step's), as a time service slewing it in small steps does.
    void MoveClockFromOutside(std::int64_t stepUs) {
        const std::string text = testsupport::ReadWholeFile(ClockFile());
        std::int64_t offsetUs = 0;
        if (const auto at = text.rfind("offset="); at != std::string::npos) {
            const std::string value = text.substr(at + 7, text.find('\n', at) - at - 7);
            const auto point = value.find('.');
            const std::int64_t whole = std::llabs(std::atoll(value.substr(1, point - 1).c_str()));
            const std::int64_t micros =
                point == std::string::npos ? 0 : std::atoll(value.substr(point + 1).c_str());
            offsetUs = (value[0] == '-' ? -1 : 1) * (whole * 1'000'000 + micros);
        }
        offsetUs += stepUs;
        char line[80];
        std::snprintf(line, sizeof line, "outside step offset=%c%lld.%06lld\n", offsetUs < 0 ? '-' : '+',
                      static_cast<long long>(std::llabs(offsetUs) / 1'000'000),
                      static_cast<long long>(std::llabs(offsetUs) % 1'000'000));
        std::ofstream(ClockFile(), std::ios::app) << line;
    }

    // The settings written and the simulator started; its address, or empty with `skip` saying why.
    std::string StartReceiver(const Settings& settings, const std::vector<std::string>& args,
                              std::string& skip) {
        WriteSettings(settings);
        const std::string address = StartSimulator(args);
        if (address.empty()) {
            skip = "the simulator did not start";
        }
        return address;
    }
    // A simulator on `port` (0: any free one); its address, empty when it did not start.
    std::string StartSimulator(std::vector<std::string> args, std::uint16_t port = 0) {
        m_simulators.push_back(std::make_unique<Simulator>(
            args, m_dir / ("simulator-" + std::to_string(m_simulators.size() + 1)), port));
        return m_simulators.back()->Address();
    }
    Simulator& LastSimulator() { return *m_simulators.back(); }
    std::string StartProxy(const std::string& simulatorAddress, const faultproxy::FaultOptions& options) {
        std::string error;
        m_proxy = faultproxy::Rfc2217FaultProxy::Start("127.0.0.1", PortOf(simulatorAddress), options, error);
        return m_proxy ? m_proxy->Target() : std::string();
    }
    const faultproxy::Rfc2217FaultProxy* Proxy() const { return m_proxy.get(); }
    faultproxy::Rfc2217FaultProxy* Proxy() { return m_proxy.get(); }
    // The receiver's time drifts against the real clock (the simulator's --pc-rate): each set is measured
    // against the receiver's offset at its pulse, which the pulse's due time gives.
    void ReceiverDrifts() { m_receiverDrifts = true; }
    // The receiver's time jumps (the simulator's --jump, each logged as it happens): each set is measured
    // against the receiver's own time, with the jumps before it.
    void ReceiverTimeJumps() { m_receiverJumps = true; }
    // The time messages alone set the clock: each set takes its second from when the simulator began to
    // send that second's data, and is measured against the receiver's offset less that delay.
    void SetsFollowTimeMessages() { m_timeMessageSets = true; }
    // How the proxy's holds count when sets are measured: a fault whose held pulses no set may follow, the
    // link's delay (a lasting change of it, which a set may follow once said), or a link whose least hold is
    // its constant delay, which no program can see.
    enum class Holds { Fault, TheLinks, LeastIsTheLinks };
    void CountHoldsAs(Holds holds) { m_holds = holds; }

    // The program on COM1 = address, pinned to `cpus` when given.
    void StartProgram(const std::string& address, const std::vector<int>& cpus = {},
                      std::vector<std::string> extraEnv = {}) {
        std::vector<std::string> env =
            testsupport::ProgramEnvironment(m_dir / "settings", address, ClockFile());
        env.push_back("DOLIVA_DISPLAY=headless");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> argv;
        if (!cpus.empty()) {
            std::string list;
            for (int cpu : cpus) {
                if (!list.empty()) {
                    list += ',';
                }
                list += std::to_string(cpu);
            }
            argv = {"/usr/bin/taskset", "-c", list};
        }
        argv.insert(argv.end(), {(g_tree / "app" / "doliva").string(), "-noservice"});
        ++m_programRuns;
        m_program =
            std::make_unique<ChildProcess>(argv, env, m_dir / ("program-" + std::to_string(m_programRuns)));
    }
    // The program started, given a minute for its first set, then watched for `watch`.
    void WatchProgram(const std::string& address, std::chrono::seconds watch) {
        StartProgram(address);
        WaitForSets(1, 60s);
        std::this_thread::sleep_for(watch);
    }
    void StopProgram() {
        if (m_program) {
            Resume();
            m_stoppedAtUs = MicrosOfDayNow();
            m_program->Stop();
            m_programErr += m_program->Stderr();
            m_program.reset();
        }
    }
    bool ProgramRunning() { return m_program && m_program->Running(); }
    pid_t ProgramPid() const { return m_program ? m_program->Pid() : -1; }
    void Resume() {
        if (m_program && m_stopped) {
            kill(m_program->Pid(), SIGCONT);
            m_stopped = false;
        }
    }
    void Pause() {
        if (m_program) {
            kill(m_program->Pid(), SIGSTOP);
            m_stopped = true;
        }
    }
    // The real times (microseconds of the day) between which the program was stopped across every edge.
    // An edge it reads only after such a stop comes with the bytes behind it, which carry the only arrival
    // time the connection keeps, so it cannot tell when the edge rose and rightly sets nothing; a gap within
    // that time is left out and counted, but the first set after it must come as after any other gap.
    void MarkStalls(std::int64_t fromUs, std::int64_t untilUs) {
        m_stalledFromUs = fromUs;
        m_stalledUntilUs = untilUs;
    }

    std::vector<ClockStepLine> Sets() const {
        auto steps = testsupport::ReadClockSteps(ClockFile());
        steps.erase(steps.begin(),
                    steps.begin() + static_cast<std::ptrdiff_t>(std::min(m_setsBefore, steps.size())));
        return steps;
    }
    // Waits until the clock log holds `count` sets or the time is up; false when it was.
    bool WaitForSets(std::size_t count, std::chrono::seconds limit) {
        const auto end = SteadyClock::now() + limit;
        while (Sets().size() < count && SteadyClock::now() < end) {
            std::this_thread::sleep_for(100ms);
        }
        return Sets().size() >= count;
    }
    // Waits until the program's standard error says `text`.
    bool WaitForSaying(const std::string& text, std::chrono::seconds limit) {
        const auto end = SteadyClock::now() + limit;
        while (ProgramErr().find(text) == std::string::npos && SteadyClock::now() < end) {
            std::this_thread::sleep_for(100ms);
        }
        return ProgramErr().find(text) != std::string::npos;
    }
    std::string ProgramErr() const {
        return m_programErr + (m_program ? m_program->Stderr() : std::string());
    }

    // Every set against the receiver's time. `replay`: only the part of a second is known.
    Outcome Measure(bool replay) {
        Outcome out;
        out.sets = Sets();
        out.programErr = ProgramErr();
        std::vector<PulseTiming> pulses;
        for (const auto& simulator : m_simulators) {
            const auto more = testsupport::PulseTimings(simulator->Log());
            pulses.insert(pulses.end(), more.begin(), more.end());
        }
        std::sort(pulses.begin(), pulses.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
        // When a looped replay started its capture again: the receiver's time went back.
        std::vector<std::int64_t> restarts;
        for (const auto& simulator : m_simulators) {
            std::istringstream log(simulator->Log());
            for (std::string line; std::getline(log, line);) {
                if (line.find(" replay starts again") != std::string::npos) {
                    restarts.push_back(testsupport::MicrosOfDay(line.substr(0, 12)));
                }
            }
        }
        // When the receiver's time jumped (by the simulator's log), and by how much.
        std::vector<std::pair<std::int64_t, std::int64_t>> jumps;
        for (const auto& simulator : m_simulators) {
            std::istringstream log(simulator->Log());
            for (std::string line; m_receiverJumps && std::getline(log, line);) {
                if (const auto at = line.find(" reported time jumps by "); at != std::string::npos) {
                    jumps.emplace_back(testsupport::MicrosOfDay(line.substr(0, 12)),
                                       std::atoll(line.c_str() + at + 24) * 1'000'000);
                }
            }
        }
        auto rises = m_proxy ? m_proxy->Rises() : std::vector<faultproxy::ProxiedRise>{};
        const std::vector<std::int64_t> linkDelaysUs = LinkDelays(pulses, rises);
        std::int64_t leastLinkDelayUs = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < pulses.size(); ++i) {
            if (!pulses[i].dropped) {
                leastLinkDelayUs = std::min(leastLinkDelayUs, linkDelaysUs[i]);
            }
        }
        const bool scattering = out.programErr.find(" come scattered ") != std::string::npos;
        // The proxy's holds: a fault whose pulses no set may follow (only the proxy's own delay is allowed
        // for), the link's delay (which a set follows), or a link whose least hold is its constant delay.
        std::int64_t leastHeldUs = std::numeric_limits<std::int64_t>::max();
        for (const auto& rise : rises) {
            if (!rise.dropped) {
                leastHeldUs = std::min(leastHeldUs, rise.heldUs);
            }
        }
        for (auto& rise : rises) {
            if (m_holds == Holds::Fault) {
                rise.delayUs -= rise.heldUs;
            } else if (m_holds == Holds::LeastIsTheLinks) {
                rise.delayUs -= rise.heldUs - leastHeldUs;
            }
        }
        // How long the proxy usually takes to pass a pulse on: the phase the program learns includes it.
        std::int64_t usualProxyDelayUs = 0;
        {
            std::vector<std::int64_t> delays;
            for (const auto& rise : rises) {
                if (!rise.dropped) {
                    delays.push_back(rise.delayUs);
                }
            }
            if (!delays.empty()) {
                std::nth_element(delays.begin(),
                                 delays.begin() + static_cast<std::ptrdiff_t>(delays.size() / 2),
                                 delays.end());
                usualProxyDelayUs = delays[delays.size() / 2];
            }
        }
        // Whether a pulse between two times (after `from`, up to `to`) reached the program late through no
        // fault of its own: sent late by the simulator or the proxy, or, once the program has said the link
        // scatters, later than the least delay by more than it then sets from.
        const auto latePulseIn = [&](std::int64_t from, std::int64_t to) {
            const auto within = [&](std::int64_t at) { return at > from && at <= to; };
            if (scattering) {
                for (std::size_t i = 0; i < pulses.size(); ++i) {
                    if (!pulses[i].dropped && within(pulses[i].at) &&
                        linkDelaysUs[i] - leastLinkDelayUs > kScatteringLateUs) {
                        return true;
                    }
                }
            }
            return std::any_of(
                       pulses.begin(), pulses.end(),
                       [&](const PulseTiming& p) { return within(p.at) && p.late + p.sending > kLateUs; }) ||
                   std::any_of(rises.begin(), rises.end(), [&](const faultproxy::ProxiedRise& r) {
                       return !r.dropped && within(r.microsOfDay) && r.delayUs + r.heldUs > kLateUs;
                   });
        };
        // A gap with such a pulse in it: its seconds count as sets the program did right to skip, but for
        // those of pulses the proxy dropped (no set was due from them).
        const auto excuse = [&](std::int64_t from, std::int64_t to) {
            ++out.gapsExcused;
            const auto dropped = std::count_if(rises.begin(), rises.end(), [&](const auto& r) {
                return r.dropped && r.microsOfDay > from && r.microsOfDay <= to;
            });
            const long seconds = std::lround(static_cast<double>(to - from) / 1e6);
            out.setsExcused += static_cast<std::size_t>(std::max<long>(0, seconds - 1 - dropped));
        };
        const std::vector<DataStart> dataStarts = m_timeMessageSets ? DataStarts() : std::vector<DataStart>{};
        std::int64_t previousUs = -1;
        for (const ClockStepLine& set : out.sets) {
            // The pulse of the set's second by when it was due: the simulator logs a pulse once it is sent,
            // and on a loaded machine that line may bear a later time than the set that followed it.
            const PulseTiming pulse =
                testsupport::PulseOfSecond(pulses, set.realMicrosOfDay).value_or(PulseTiming{});
            std::int64_t proxyDelayUs = 0;
            std::int64_t proxyHeldUs = 0;
            for (const auto& rise : rises) {
                if (!rise.dropped && rise.microsOfDay <= set.realMicrosOfDay &&
                    set.realMicrosOfDay - rise.microsOfDay < 1'500'000) {
                    proxyDelayUs = rise.delayUs;
                    proxyHeldUs = m_holds == Holds::TheLinks ? rise.heldUs : 0;
                }
            }
            std::int64_t error = set.offsetUs - (replay ? 0 : kReceiverOffsetUs) + pulse.late + proxyDelayUs;
            for (const auto& [at, byUs] : jumps) {
                // Logged at a pulse, whose messages label the next one: from there on the time moved.
                error -= at + 500'000 <= set.realMicrosOfDay ? byUs : 0;
            }
            if (m_receiverDrifts && pulse.due >= 0) {
                // The receiver's whole second fell on the due time: its offset is what the due time's part of
                // a second moved from the suite's.
                constexpr std::int64_t kDuePartUs = 1'000'000 - kReceiverOffsetUs % 1'000'000;
                error += ((pulse.due % 1'000'000 - kDuePartUs) % 1'000'000 + 1'500'000) % 1'000'000 - 500'000;
            }
            if (proxyDelayUs - usualProxyDelayUs > kLateUs) {
                // A pulse the proxy held late: the program may follow it, or keep the phase it learnt, which
                // is right too; the error is the one of whichever it did. A link's hold the program follows
                // is the hold meant: the proxy reads its clock after the send, and a loaded machine may
                // make that milliseconds later than the pulse went on.
                for (const std::int64_t phaseUs : {usualProxyDelayUs, usualProxyDelayUs + proxyHeldUs}) {
                    const std::int64_t other = error - proxyDelayUs + phaseUs;
                    if (std::llabs(other) < std::llabs(error)) {
                        error = other;
                    }
                }
            }
            if (replay) {
                error = ((error % 1'000'000) + 1'500'000) % 1'000'000 - 500'000;
            }
            if (m_timeMessageSets) {
                error = TimeMessageSetError(set, dataStarts);
            }
            out.errorsUs.push_back(error);
            out.largestErrorUs = std::max<std::int64_t>(out.largestErrorUs, std::llabs(error));
            if (std::llabs(error) > (m_timeMessageSets ? kTimeMessageToleranceUs : kToleranceUs)) {
                // Which sets, for whoever looks into it: the set's real time and how far off it was.
                ++out.beyondTolerance;
                if (out.beyondTolerance <= 3) {
                    out.notes += "set at " + std::to_string(set.realMicrosOfDay) + " us of the day off by " +
                                 std::to_string(error) + " us (its pulse " + std::to_string(pulse.late) +
                                 " us late, the proxy's delay " + std::to_string(proxyDelayUs) + " us); ";
                }
            }
            if (previousUs >= 0) {
                const bool delayed = latePulseIn(previousUs, set.realMicrosOfDay);
                const double gapS = static_cast<double>(set.realMicrosOfDay - previousUs) / 1e6;
                // From the last set before the stalls (or within them) to the first after, but for the
                // time the stalls took.
                const double stalledS =
                    m_stalledUntilUs > previousUs && m_stalledFromUs < set.realMicrosOfDay
                        ? static_cast<double>(std::min(m_stalledUntilUs, set.realMicrosOfDay) -
                                              std::max(m_stalledFromUs, previousUs)) /
                              1e6
                        : 0.0;
                // A replay's new start labels the edges from the one after it.
                const bool timeWentBack = std::any_of(restarts.begin(), restarts.end(), [&](std::int64_t at) {
                    return at > previousUs - 1'500'000 && at <= set.realMicrosOfDay;
                });
                if (delayed && gapS > 1.5) {
                    excuse(previousUs, set.realMicrosOfDay);
                } else if (timeWentBack && gapS > 1.5) {
                    ++out.gapsAtReplayRestart;
                } else if (stalledS > 0 && gapS > 1.5) {
                    ++out.gapsInStalls;
                    out.largestGapS = std::max(out.largestGapS, gapS - stalledS);
                } else {
                    out.largestGapS = std::max(out.largestGapS, gapS);
                }
            }
            previousUs = set.realMicrosOfDay;
        }
        // From the last set to the program's stop, likewise.
        if (previousUs >= 0 && m_stoppedAtUs > previousUs + 1'500'000 &&
            latePulseIn(previousUs, m_stoppedAtUs)) {
            excuse(previousUs, m_stoppedAtUs);
        }
        if (out.gapsAtReplayRestart > 0) {
            out.notes += std::to_string(out.gapsAtReplayRestart) + " gaps where the replay started again; ";
        }
        if (out.gapsInStalls > 0) {
            out.notes += std::to_string(out.gapsInStalls) + " gaps in the stalls (their time left out); ";
        }
        if (out.gapsExcused > 0) {
            out.notes +=
                std::to_string(out.gapsExcused) + " gaps after a pulse the simulator or proxy sent over " +
                (scattering ? "0.2 ms later than the least (the link said scattering)" : "0.4 ms late") +
                "; ";
        }
        if (m_proxy) {
            const faultproxy::ProxyCounts counts = m_proxy->Counts();
            std::vector<std::int64_t> delays;
            for (const auto& rise : rises) {
                if (!rise.dropped) {
                    delays.push_back(rise.delayUs);
                }
            }
            std::sort(delays.begin(), delays.end());
            out.notes += "proxy: " + std::to_string(counts.pulsesDropped) + " pulses dropped, " +
                         std::to_string(counts.noiseNotifications) + " noise notifications, " +
                         std::to_string(counts.noiseNegotiations) + " negotiations, " +
                         std::to_string(counts.garbledBytes) + " bytes garbled, " +
                         std::to_string(counts.spikes) + " spikes, " + std::to_string(counts.bounces) +
                         " bounces, " + std::to_string(counts.bytesLost) + " bytes lost, " +
                         std::to_string(counts.messagesCut) + " messages cut, " +
                         std::to_string(counts.clients) + " connections, passed the pulses in " +
                         (delays.empty() ? std::string("-")
                                         : std::to_string(delays[delays.size() / 2]) + " us (median), " +
                                               std::to_string(delays.back()) + " us (largest)") +
                         "; ";
        }
        return out;
    }

private:
    // When the simulator began to send a second's data (its log's first message after the second's pulse
    // line, to the millisecond), and how long after the second was due.
    struct DataStart {
        std::int64_t atUs = 0;
        std::int64_t delayUs = 0;
    };
    std::vector<DataStart> DataStarts() const {
        std::vector<DataStart> starts;
        for (const auto& simulator : m_simulators) {
            std::istringstream log(simulator->Log());
            std::int64_t dueUs = -1;
            for (std::string line; std::getline(log, line);) {
                if (const auto due = line.find(", due "); due != std::string::npos) {
                    dueUs = testsupport::MicrosOfDay(line.substr(due + 6));
                } else if (dueUs >= 0 && line.size() > 16 && line.compare(13, 3, "-> ") == 0) {
                    const std::int64_t at = testsupport::MicrosOfDay(line.substr(0, 12));
                    if (at >= dueUs) {
                        starts.push_back({at, at - dueUs});
                    }
                    dueUs = -1;
                }
            }
        }
        std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.atUs < b.atUs; });
        return starts;
    }
    // A set from the time messages against the receiver's time when the data of its second began to leave
    // (the latest start before the set): late by that delay (the settings allow for none). A simulator held
    // up on a loaded machine begins a second's data late, which a receiver, beginning each second's data at
    // the same delay, does not: the program may follow that start or keep the phase of the seconds before,
    // and the error is the one against the usual delay (the median of the last ten seconds') where nearer.
    std::int64_t TimeMessageSetError(const ClockStepLine& set, const std::vector<DataStart>& starts) const {
        std::size_t last = starts.size();
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (starts[i].atUs <= set.realMicrosOfDay) {
                last = i;
            }
        }
        if (last == starts.size()) {
            return std::numeric_limits<std::int32_t>::max();
        }
        std::vector<std::int64_t> delays;
        for (std::size_t i = last + 1 > 10 ? last + 1 - 10 : 0; i <= last; ++i) {
            delays.push_back(starts[i].delayUs);
        }
        std::sort(delays.begin(), delays.end());
        const std::int64_t followed = set.offsetUs - (kReceiverOffsetUs - starts[last].delayUs);
        const std::int64_t kept = set.offsetUs - (kReceiverOffsetUs - delays[delays.size() / 2]);
        return std::llabs(kept) < std::llabs(followed) ? kept : followed;
    }

    // How late each pulse reached the program: the simulator's lateness and sending, and the proxy's delay
    // (held or not) of the rise that carried it, where one did.
    static std::vector<std::int64_t> LinkDelays(const std::vector<PulseTiming>& pulses,
                                                const std::vector<faultproxy::ProxiedRise>& rises) {
        std::vector<std::int64_t> delays;
        delays.reserve(pulses.size());
        for (const PulseTiming& pulse : pulses) {
            std::int64_t delay = pulse.late + pulse.sending;
            if (pulse.due >= 0) {
                const std::int64_t sentUs = pulse.due + pulse.late;
                for (const auto& rise : rises) {
                    // The proxy's clock read after its send: the rise came in its delay before that.
                    const std::int64_t arrivedUs = rise.microsOfDay - rise.delayUs;
                    if (!rise.dropped && std::llabs(arrivedUs - sentUs) < 100'000) {
                        delay += rise.delayUs;
                        break;
                    }
                }
            }
            delays.push_back(delay);
        }
        return delays;
    }

    fs::path m_dir;
    std::vector<std::unique_ptr<Simulator>> m_simulators;
    std::unique_ptr<faultproxy::Rfc2217FaultProxy> m_proxy;
    std::unique_ptr<ChildProcess> m_program;
    std::string m_programErr;
    int m_programRuns = 0;
    bool m_stopped = false;
    std::size_t m_setsBefore = 0;
    // When the program was last stopped, microseconds of the day.
    std::int64_t m_stoppedAtUs = -1;
    std::int64_t m_stalledFromUs = -1;
    std::int64_t m_stalledUntilUs = -1;
    bool m_receiverDrifts = false;
    bool m_receiverJumps = false;
    bool m_timeMessageSets = false;
    Holds m_holds = Holds::Fault;
};

// The receiver every case starts from, unless it says otherwise.
std::vector<std::string> OncoreReceiver(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--protocol", "oncore",   "--channels", "12",           "--rate",
                                  "9600",       "--offset", "2.750",      "--satellites", "8"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// ---- The cases

struct Expectation {
    // Sets the program must make (at least); 0: none are due.
    std::size_t minSets = 1;
    // Longest time between two sets once it sets, in seconds (0: not judged).
    double maxGapS = 0;
    // What standard error must say, every piece of it.
    std::vector<std::string> mustSay = {};
    // What it must not say: an outage that was none.
    std::vector<std::string> mustNotSay = {};
};

struct CaseResult {
    std::string name;
    std::string fault;
    bool skipped = false;
    std::string skipReason;
    Outcome outcome;
    Expectation expectation;
    bool said = true;
    std::vector<std::string> failures;
};

struct Case {
    std::string name;
    std::string fault;
    // Runs the case in the rig; answers what to expect, and may skip (a reason in `skip`).
    std::function<Expectation(Rig&, Outcome& extra, std::string& skip)> run;
    bool replay = false;
};

// Waits until real time reaches the given part of a second, to the millisecond or better.
void WaitForPartOfSecond(std::chrono::microseconds part) {
    using std::chrono::system_clock;
    const auto now = system_clock::now();
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    auto target = second + part;
    if (target <= now) {
        target += 1s;
    }
    std::this_thread::sleep_until(target - 2ms);
    while (system_clock::now() < target) {
    }
}

Expectation SteadyCase(Rig& rig, Outcome&, std::string& skip) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    rig.WatchProgram(address, g_smoke ? 5s : 20s);
    return {.minSets = g_smoke ? 3u : 15u, .maxGapS = 2.5};
}

// The program's sets until there are `sets`, then the receiver's server at `address` killed and started
// again on its port, and as many sets again (each within `limit`): the sets before the reopen, noted.
std::size_t SetsAcrossAReopen(Rig& rig, const std::string& address, std::size_t sets,
                              std::chrono::seconds limit, Outcome& extra) {
    rig.WaitForSets(sets, limit);
    const std::size_t before = rig.Sets().size();
    rig.LastSimulator().Kill();
    std::this_thread::sleep_for(1s);
    rig.StartSimulator(OncoreReceiver(), PortOf(address));
    rig.WaitForSets(before + sets, limit);
    extra.notes += std::to_string(before) + " sets before the reopen, " +
                   std::to_string(rig.Sets().size() - before) + " after; ";
    return before;
}

// The program's two cores loaded by two hogs at the start and when its receiver's server comes back.
Expectation StartReopenCase(Rig& rig, Outcome& extra, std::string& skip) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    std::vector<int> cpus = AllowedCpus();
    if (cpus.size() > 2) {
        cpus.erase(cpus.begin(), cpus.end() - 2);
    }
    const CpuHogs hogs(cpus);
    rig.StartProgram(address, cpus);
    const std::size_t beforeReopen = SetsAcrossAReopen(rig, address, 4, 90s, extra);
    return {.minSets = beforeReopen + 3};
}

// The program stopped from x.200 to x.520 of every second: across the pulse (x.250, the receiver being 2.75 s
// ahead) and the time message after it.
Expectation StallCase(Rig& rig, Outcome& extra, std::string& skip, const Settings& settings,
                      const std::vector<std::string>& receiver) {
    const std::string address = rig.StartReceiver(settings, receiver, skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    if (!rig.WaitForSets(2, 60s)) {
        return {.minSets = 2};
    }
    const std::size_t before = rig.Sets().size();
    const std::int64_t stallsFrom = MicrosOfDayNow();
    std::thread stalls([&] {
        RealTimeThread();
        for (int second = 0; second < 30; ++second) {
            WaitForPartOfSecond(200ms);
            rig.Pause();
            WaitForPartOfSecond(520ms);
            rig.Resume();
        }
    });
    stalls.join();
    rig.MarkStalls(stallsFrom, MicrosOfDayNow());
    const std::size_t during = rig.Sets().size() - before;
    extra.notes += std::to_string(during) + " sets in 30 stalled seconds; ";
    std::this_thread::sleep_for(8s);
    // Sets again at once after the stalls, and every second while they last unless an edge is stalled.
    return {.minSets = before + during + 5, .maxGapS = 2.5};
}

// Each stall: where in the second it begins, and how long it lasts.
using Stalls = std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>;

// The program stopped for whole seconds (a suspended session, a machine swapping, a job stopped from the
// shell and continued): the edges and messages that queued meanwhile come in one read and set nothing, and
// the clock is set again right from the first edge after.
// The steady receiver started and the program with it, until it has set the clock three times: else the
// expectation the case ends with (`skip` saying why, when nothing started).
std::optional<Expectation> StartSetting(Rig& rig, std::string& skip) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return Expectation{};
    }
    rig.StartProgram(address);
    if (!rig.WaitForSets(3, 60s)) {
        return Expectation{.minSets = 3};
    }
    return std::nullopt;
}

Expectation LongStallCase(Rig& rig, Outcome& extra, std::string& skip, const Stalls& stalls) {
    if (const auto ended = StartSetting(rig, skip)) {
        return *ended;
    }
    const std::int64_t stallsFrom = MicrosOfDayNow();
    for (const auto& [at, length] : stalls) {
        const std::size_t before = rig.Sets().size();
        WaitForPartOfSecond(at);
        rig.Pause();
        std::this_thread::sleep_for(length);
        rig.Resume();
        rig.WaitForSets(before + 3, 20s);
        extra.notes += std::to_string(rig.Sets().size() - before) + " ";
    }
    rig.MarkStalls(stallsFrom, MicrosOfDayNow());
    extra.notes += "sets after each stall; ";
    const std::size_t after = rig.Sets().size();
    std::this_thread::sleep_for(10s);
    return {.minSets = after + 8, .maxGapS = 2.5};
}

// The receiver powered a minute after the program opened its port: the program says so, and sets the clock
// once the receiver talks, with auto-restart (whose set-ups look for it again) or without. A receiver whose
// set-up needs an answer is said not to be set up, then heard from after all; one whose set-up needs none (a
// generic NMEA receiver) is said to send no time, then to send it again.
Expectation LateReceiverCase(Rig& rig, Outcome& extra, std::string& skip, Settings settings,
                             std::vector<std::string> receiver, bool setUpAnswers = true,
                             std::int64_t clockOffBy = 0) {
    if (clockOffBy != 0) {
        rig.StartClockOffBy(clockOffBy);
    }
    const int offFor = g_smoke ? 15 : 60;
    receiver.insert(receiver.end(), {"--off-for", std::to_string(offFor)});
    const bool autoRestart = settings.autoRestart;
    const std::string address = rig.StartReceiver(settings, receiver, skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    std::this_thread::sleep_for(std::chrono::seconds(offFor));
    const auto start = SteadyClock::now();
    if (rig.WaitForSets(3, 60s)) {
        extra.notes +=
            "3 sets within " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - start).count()) +
            " s of the receiver talking; ";
    }
    std::this_thread::sleep_for(10s);
    std::vector<std::string> mustSay;
    if (!setUpAnswers) {
        mustSay = {"no time from the GPS receiver", "sends its time again"};
    } else {
        mustSay = {"no GPS receiver was set up"};
        if (!autoRestart) {
            // No set-up takes back what was said: the receiver's first seconds must.
            mustSay.push_back("heard from after all");
        }
    }
    return {.minSets = 10, .maxGapS = 2.5, .mustSay = mustSay};
}

// The time message right behind its pulse, with every core the program may use kept busy.
Expectation DataBehindPulseUnderLoadCase(Rig& rig, Outcome&, std::string& skip) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver({"--delay", "0"}), skip);
    if (address.empty()) {
        return {};
    }
    const CpuHogs hogs(AllowedCpus());
    rig.StartProgram(address);
    rig.WaitForSets(1, 90s);
    std::this_thread::sleep_for(40s);
    return {.minSets = 15};
}

// The steady receiver behind the proxy with `faults`: the proxy's address (the simulator's in `address`),
// empty with `skip` saying why when either did not start.
std::string StartProxied(Rig& rig, const faultproxy::FaultOptions& faults, std::string& skip,
                         std::string& address) {
    rig.WriteSettings({});
    address = rig.StartSimulator(OncoreReceiver());
    const std::string proxied = address.empty() ? std::string() : rig.StartProxy(address, faults);
    if (proxied.empty()) {
        skip = "the simulator or the proxy did not start";
    }
    return proxied;
}

Expectation ProxiedCase(Rig& rig, Outcome&, std::string& skip, const faultproxy::FaultOptions& faults,
                        std::chrono::seconds watch, Expectation expectation) {
    std::string address;
    const std::string proxied = StartProxied(rig, faults, skip, address);
    if (proxied.empty()) {
        return {};
    }
    rig.WatchProgram(proxied, watch);
    return expectation;
}

// The receiver's server killed and started again on its port: once between its messages, once while it
// sends one.
Expectation ReceiverRestartCase(Rig& rig, Outcome& extra, std::string& skip) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    rig.WaitForSets(3, 60s);
    for (const auto killAt : {700ms, 460ms}) {
        const std::size_t before = rig.Sets().size();
        // x.460: the position message that leaves at x.400 takes 160 ms at 9600 baud.
        WaitForPartOfSecond(killAt);
        rig.LastSimulator().Kill();
        rig.StartSimulator(OncoreReceiver(), PortOf(address));
        const bool back = rig.WaitForSets(before + 3, 60s);
        extra.notes += back ? "back " : "not back ";
    }
    extra.notes += "after the kills; ";
    return {.minSets = 9};
}

// The receiver's server killed and started again with another line rate or protocol (a receiver that lost
// its settings, or was set by another program): what the program hears at the stored rate is lost, the
// pulses still come. A set-up that finds the receiver again sets the clock again; one that cannot must say
// that it sets no clock.
Expectation ReceiverChangedCase(Rig& rig, Outcome& extra, std::string& skip, const Settings& settings,
                                const std::vector<std::string>& before, const std::vector<std::string>& after,
                                const std::string& mustSay) {
    const std::string address = rig.StartReceiver(settings, before, skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    rig.WaitForSets(3, 60s);
    const std::size_t setsBefore = rig.Sets().size();
    WaitForPartOfSecond(700ms);
    rig.LastSimulator().Kill();
    rig.StartSimulator(after, PortOf(address));
    if (mustSay.empty()) {
        rig.WaitForSets(setsBefore + 3, 90s);
    } else {
        rig.WaitForSaying(mustSay, 90s);
        std::this_thread::sleep_for(5s);
    }
    extra.notes += std::to_string(setsBefore) + " sets before the change, " +
                   std::to_string(rig.Sets().size() - setsBefore) + " after; ";
    if (mustSay.empty()) {
        return {.minSets = setsBefore + 3};
    }
    return {.minSets = setsBefore, .mustSay = {mustSay}};
}

// The program sets the clock, then started again with what it stored sets again.
Expectation SetsThenSetsAfterARestart(Rig& rig, Outcome& extra, const std::string& address,
                                      std::chrono::seconds limit) {
    rig.StartProgram(address);
    rig.WaitForSets(3, limit);
    const std::size_t first = rig.Sets().size();
    rig.StopProgram();
    rig.StartProgram(address);
    rig.WaitForSets(first + 3, limit);
    extra.notes += std::to_string(first) + " sets in the first run, " +
                   std::to_string(rig.Sets().size() - first) + " after the restart; ";
    return {.minSets = std::max<std::size_t>(first, 3) + 3};
}

// The receiver's line rate changed under the running program, its port left open (a receiver set by another
// program): what it sends at the new rate is lost, the pulses still come. The program says that the receiver
// sends no time; without auto-restart it sets nothing from then on, with it the watchdog's set-up looks for
// the binary receiver at the other rates and sets from it again at the new one.
Expectation RateChangedCase(Rig& rig, Outcome& extra, std::string& skip, bool autoRestart) {
    const auto start = SteadyClock::now();
    const std::string address =
        rig.StartReceiver({.autoRestart = autoRestart}, OncoreReceiver({"--rate-after", "20:4800"}), skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    rig.WaitForSets(3, 60s);
    std::this_thread::sleep_until(start + 21s);
    const std::size_t setsBefore = rig.Sets().size();
    const std::vector<std::string> mustSay{"no time from the GPS receiver"};
    rig.WaitForSaying(mustSay.back(), 90s);
    if (autoRestart) {
        rig.WaitForSets(setsBefore + 3, 120s);
    } else {
        std::this_thread::sleep_for(5s);
    }
    extra.notes += std::to_string(setsBefore) + " sets before the change, " +
                   std::to_string(rig.Sets().size() - setsBefore) + " after; ";
    return {.minSets = autoRestart ? setsBefore + 3 : setsBefore, .mustSay = mustSay};
}

// The receiver at another rate than the one stored from the start (Motorola Binary at 9600 stored). Its
// pulses come, its messages cannot be read. Without auto-restart the stored rate is the user's word: nothing
// is set, and the program says that no receiver was set up and what to try, never that it was heard from
// (pulses are no word from it). In Search, or with auto-restart, the set-up finds it at its own rate, sets
// from it, and keeps that rate: the program started again sets again.
Expectation OtherRateCase(Rig& rig, Outcome& extra, std::string& skip, const Settings& settings,
                          const std::string& rate) {
    const std::string address = rig.StartReceiver(settings, OncoreReceiver({"--rate", rate}), skip);
    if (address.empty()) {
        return {};
    }
    if (settings.mode != "Search" && !settings.autoRestart) {
        rig.StartProgram(address);
        const std::vector<std::string> mustSay{"no GPS receiver was set up", "try another rate"};
        rig.WaitForSaying(mustSay.back(), 90s);
        std::this_thread::sleep_for(5s);
        return {.minSets = 0, .mustSay = mustSay, .mustNotSay = {"heard from after all"}};
    }
    return SetsThenSetsAfterARestart(rig, extra, address, 90s);
}

// A receiver whose week count has wrapped: the shared capture of one where it lies beside the checkout, else
// the simulated Oncore with its dates one rollover back and its second on the clock's (only the part of a
// second is measured, as for the replay), so that a checkout without the captures measures the rollover too.
Expectation RolloverReplayCase(Rig& rig, Outcome& extra, std::string& skip) {
    const fs::path capture = fs::path(DOLIVA_SOURCE_DIR) / ".." / "shared" / "fixtures" /
                             "receiver-captures" / "oncore-binary.log";
    std::string address;
    if (fs::exists(capture)) {
        address = rig.StartReceiver(
            {.mode = "Motorola Binary Rx Only"},
            {"--replay", capture.string(), "--loop", "--rate", "9600", "--seconds-at", "@@Ea"}, skip);
    } else {
        extra.notes += "the simulated Oncore 1024 weeks back (no shared capture), ";
        address = rig.StartReceiver({},
                                    {"--protocol", "oncore", "--channels", "12", "--rate", "9600", "--offset",
                                     std::to_string(-kWeekRolloverS), "--satellites", "8"},
                                    skip);
    }
    if (address.empty()) {
        return {};
    }
    rig.WatchProgram(address, 40s);
    std::map<std::string, int> years;
    for (const ClockStepLine& set : rig.Sets()) {
        ++years[set.setDate.substr(0, 4)];
    }
    for (const auto& [year, count] : years) {
        extra.notes += std::to_string(count) + " sets in " + year + ", ";
    }
    return {.minSets = 20, .maxGapS = 2.5, .mustSay = {"(GPS week rollover, "}};
}

// The PC clock this far off the real one when the program starts: the first set must take the receiver's
// date, whichever side of 2000 or 2038 the clock stood on.
Expectation ClockYearsOffCase(Rig& rig, Outcome&, std::string& skip, std::int64_t offBy) {
    rig.StartClockOffBy(offBy);
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    rig.WatchProgram(address, 15s);
    return {.minSets = 10};
}

// The PC clock stepped by another program while this one sets it, `steps` times `apart`: it is set right
// again from the next pulse each time, and every second after; what the steps must have said.
Expectation ClockSteppedCase(Rig& rig, Outcome& extra, std::string& skip, const Settings& settings,
                             const std::vector<std::string>& receiver, std::int64_t stepUs, int steps = 2,
                             std::chrono::seconds apart = 10s, const std::vector<std::string>& mustSay = {}) {
    const std::string address = rig.StartReceiver(settings, receiver, skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    if (!rig.WaitForSets(3, 60s)) {
        return {.minSets = 3};
    }
    const std::size_t before = rig.Sets().size();
    for (int step = 0; step < steps; ++step) {
        WaitForPartOfSecond(700ms);
        rig.StepClockFromOutside(stepUs);
        std::this_thread::sleep_for(step + 1 < steps ? apart - 500ms : 10s);
    }
    extra.notes += std::to_string(rig.Sets().size() - before) + " sets during and after the steps; ";
    // No step costs a set: the set of the next pulse is the one that mends it.
    const auto watched = (steps - 1) * apart + 10s;
    return {
        .minSets = 3 + static_cast<std::size_t>(watched.count()) * 4 / 5, .maxGapS = 2.5, .mustSay = mustSay};
}

// The receiver's server comes up 5 s after the program.
Expectation ServerLateCase(Rig& rig, Outcome& extra, std::string& skip, bool autoRestart) {
    rig.WriteSettings({.autoRestart = autoRestart});
    const std::uint16_t port = FreePort();
    rig.StartProgram("rfc2217://127.0.0.1:" + std::to_string(port));
    // The server comes up once the program has found it missing (a loaded machine may take longer than the
    // 5 s to get the program that far), and at least 5 s after the start.
    const auto started = SteadyClock::now();
    rig.WaitForSaying("cannot be opened", g_smoke ? 120s : 60s);
    std::this_thread::sleep_until(started + 5s);
    if (rig.StartSimulator(OncoreReceiver(), port).empty()) {
        skip = "the simulator did not start";
        return {};
    }
    const auto start = SteadyClock::now();
    const bool set = rig.WaitForSets(3, g_smoke ? 120s : 60s);
    if (set) {
        extra.notes +=
            "3 sets within " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - start).count()) +
            " s of the server; ";
    }
    return {.minSets = 3, .mustSay = {"cannot be opened"}};
}

// The port dialog's choice stored with the 4800 it offers first, the receiver talking at 9600; then the
// program started again with what it stored.
Expectation RateCase(Rig& rig, Outcome& extra, std::string& skip, const std::string& mode) {
    const std::string address = rig.StartReceiver({.mode = mode, .rateIndex = 3}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    return SetsThenSetsAfterARestart(rig, extra, address, 60s);
}

// ---- Settings lost, unreadable or of the wrong type, as a user's machine meets them

// The text of a settings file; empty when there is none.
std::string SettingsFileText(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) ? testsupport::ReadWholeFile(file) : std::string();
}

// A run that sets the clock and saves its settings, then the settings file lost as `lose` loses it: the next
// start goes on from the last good copy, sets the clock and says what it found; at its end neither the file
// (through a link, where the link leads) nor the copy holds less than the user's settings.
Expectation LostSettingsCase(Rig& rig, Outcome& extra, std::string& skip,
                             const std::function<fs::path(const fs::path& file)>& lose,
                             std::vector<std::string> mustSay) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    rig.WaitForSets(2, 60s);
    rig.StopProgram();
    const std::size_t first = rig.Sets().size();
    const fs::path copy = rig.SettingsFile().string() + ".last-good";
    const fs::path written = lose(rig.SettingsFile());
    rig.StartProgram(address);
    rig.WaitForSets(first + 3, 60s);
    rig.StopProgram();
    extra.notes += std::to_string(rig.Sets().size() - first) + " sets after the loss; ";
    const std::string kept = "\"Time Sync Mode\"=dword:00000002";
    if (SettingsFileText(copy).find(kept) == std::string::npos) {
        extra.broken.push_back("the last good copy lost the clock setting");
    }
    if (!written.empty() && SettingsFileText(written).find(kept) == std::string::npos) {
        extra.broken.push_back("the settings file " + written.filename().string() +
                               " lost the clock setting");
    }
    return {.minSets = first + 3, .mustSay = std::move(mustSay)};
}

Expectation DamagedSettingsCase(Rig& rig, Outcome& extra, std::string& skip) {
    return LostSettingsCase(rig, extra, skip,
                            [](const fs::path& file) {
                                DamageSettings(file);
                                return file;
                            },
                            {"is damaged", "last good copy"});
}

Expectation DamagedSettingsWithoutCopyCase(Rig& rig, Outcome&, std::string& skip) {
    rig.WriteSettings({});
    DamageSettings(rig.SettingsFile());
    const std::string address = rig.StartSimulator(OncoreReceiver());
    if (address.empty()) {
        skip = "the simulator did not start";
        return {};
    }
    rig.StartProgram(address);
    rig.WaitForSaying("clock is not set", 20s);
    std::this_thread::sleep_for(10s);
    return {.minSets = 0, .mustSay = {"is damaged", "clock is not set until clock setting is chosen"}};
}

// The settings of a run the receiver never saw set: a value of the wrong type, a port the list lacks. The
// program must set the clock where the stored choice allows it, and say what it could not use.
Expectation StoredChoiceCase(Rig& rig, Outcome& extra, std::string& skip, const std::string& text,
                             const std::string& portVariable, Expectation expectation) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    std::ofstream(rig.SettingsFile(), std::ios::trunc) << text;
    // No receiver on any other port: one found there would hide a choice not kept.
    rig.StartProgram(address, {}, {"DOLIVA_COM1=fake://absent", portVariable + "=" + address});
    if (expectation.minSets > 0) {
        rig.WaitForSets(expectation.minSets, 60s);
    } else {
        rig.WaitForSaying(expectation.mustSay.back(), 30s);
        std::this_thread::sleep_for(5s);
    }
    rig.StopProgram();
    if (SettingsFileText(rig.SettingsFile()).find("\"Port\"=\"COM2\"") == std::string::npos &&
        text.find("\"Port\"=\"COM2\"") != std::string::npos) {
        extra.broken.push_back("the stored port was replaced");
    }
    return expectation;
}

// A case of LostSettingsCase.
std::function<Expectation(Rig&, Outcome&, std::string&)>
LostSettings(std::function<fs::path(const fs::path& file)> lose, std::vector<std::string> mustSay) {
    return [lose, mustSay](Rig& rig, Outcome& extra, std::string& skip) {
        return LostSettingsCase(rig, extra, skip, lose, mustSay);
    };
}

void AddSettingsCases(std::vector<Case>& cases) {
    cases.push_back({"settings-deleted", "the settings file deleted by hand, its last good copy beside it",
                     LostSettings(
                         [](const fs::path& file) {
                             fs::remove(file);
                             return file;
                         },
                         {"is missing", "start from the last good copy"})});
    cases.push_back({"settings-link-gone",
                     "the settings file a link to a file that is gone, its copy beside it",
                     LostSettings(
                         [](const fs::path& file) {
                             fs::create_directories(file.parent_path() / "dotfiles");
                             fs::remove(file);
                             fs::create_symlink(fs::path("dotfiles") / "doliva.reg", file);
                             return file.parent_path() / "dotfiles" / "doliva.reg";
                         },
                         {"is missing", "start from the last good copy"})});
    cases.push_back({"settings-folder-in-place", "a folder where the settings file was, its copy beside it",
                     LostSettings(
                         [](const fs::path& file) {
                             fs::remove(file);
                             fs::create_directories(file);
                             return fs::path();
                         },
                         {"is a folder", "start from the last good copy", "file is left as it is"})});
    cases.push_back({"settings-folder-no-copy", "a folder where the settings file was, no copy beside it",
                     [](Rig& rig, Outcome&, std::string& skip) {
                         const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
                         if (address.empty()) {
                             return Expectation{};
                         }
                         fs::remove(rig.SettingsFile());
                         fs::create_directories(rig.SettingsFile());
                         rig.StartProgram(address);
                         rig.WaitForSaying("clock is not set until clock setting is chosen", 30s);
                         std::this_thread::sleep_for(5s);
                         return Expectation{.minSets = 0,
                                            .mustSay = {"is a folder", "with no good copy of it",
                                                        "clock is not set until clock setting is chosen"}};
                     }});
    cases.push_back({"sync-mode-text", "\"Time Sync Mode\"=\"2\" (text where a number belongs)",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         std::string text = SettingsText({});
                         const std::string stored = "\"Time Sync Mode\"=dword:00000002";
                         text.replace(text.find(stored), stored.size(), "\"Time Sync Mode\"=\"2\"");
                         return StoredChoiceCase(
                             rig, extra, skip, text, "DOLIVA_COM1",
                             {.minSets = 0,
                              .mustSay = {"Time Sync Mode = \"2\" is not a number",
                                          "Time Sync Mode cannot be used: the PC clock is not set"}});
                     }});
    cases.push_back(
        {"port-not-listed", "the stored port COM2 not in \"COM Ports\" (COM1), its receiver there",
         [](Rig& rig, Outcome& extra, std::string& skip) {
             std::string text = SettingsText({});
             const std::string stored = "\"Port\"=\"COM1\"";
             text.replace(text.find(stored), stored.size(), "\"Port\"=\"COM2\"\n\"COM Ports\"=\"COM1\"");
             return StoredChoiceCase(rig, extra, skip, text, "DOLIVA_COM2", {.minSets = 3});
         }});
}

Expectation NoSetCase(Rig& rig, Outcome&, std::string& skip, const Settings& settings,
                      std::vector<std::string> simulatorArgs, std::vector<std::string> mustSay) {
    const std::string address = rig.StartReceiver(settings, OncoreReceiver(simulatorArgs), skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    rig.WaitForSaying(mustSay.front(), g_smoke ? 60s : 30s);
    std::this_thread::sleep_for(5s);
    return {.minSets = 0, .mustSay = std::move(mustSay)};
}

// A receiver's arguments with the suite's offset and satellites, then a fault's.
std::vector<std::string> ReceiverArgs(std::vector<std::string> receiver,
                                      const std::vector<std::string>& fault) {
    receiver.insert(receiver.end(), {"--offset", "2.750", "--satellites", "8"});
    receiver.insert(receiver.end(), fault.begin(), fault.end());
    return receiver;
}

// The receiver started (the PC clock `offBy` off first, when given) and the program watched for 40 s.
std::function<Expectation(Rig&, Outcome&, std::string&)> WatchedCase(const Settings& settings,
                                                                     const std::vector<std::string>& args,
                                                                     const Expectation& expectation,
                                                                     std::int64_t offBy = 0) {
    return [settings, args, expectation, offBy](Rig& rig, Outcome&, std::string& skip) {
        if (offBy != 0) {
            rig.StartClockOffBy(offBy);
        }
        const std::string address = rig.StartReceiver(settings, args, skip);
        if (address.empty()) {
            return Expectation{};
        }
        rig.WatchProgram(address, 40s);
        return expectation;
    };
}

// ---- Pairing a time with its pulse, spikes and bounces, steps from outside, refused sets, a damaged line

// The receiver's time cannot be paired with its pulse (its messages still coming in as the next pulse rises,
// or more than the line carries): no set, and said.
Expectation UnpairedCase(Rig& rig, Outcome& extra, std::string& skip, const Settings& settings,
                         const std::vector<std::string>& receiver, const std::string& mustSay) {
    const std::string address = rig.StartReceiver(settings, receiver, skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    const bool said = rig.WaitForSaying(mustSay, 60s);
    std::this_thread::sleep_for(said ? 20s : 0s);
    extra.notes += std::to_string(rig.Sets().size()) + " sets; ";
    return {.minSets = 0, .mustSay = {mustSay}};
}

// Every set refused by the system (the simulated clock's file is a folder, which no line can be added to)
// for `refusedFor`, or for good when 0: tried again a few times, then given up with how to turn it on again.
Expectation RefusedSetCase(Rig& rig, Outcome& extra, std::string& skip, std::chrono::seconds refusedFor) {
    fs::create_directories(rig.ClockFile());
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    rig.StartProgram(address);
    const bool refused = rig.WaitForSaying("the system refused to set the clock", 60s);
    if (refusedFor.count() == 0) {
        rig.WaitForSaying("clock setting is off", 20s);
        std::this_thread::sleep_for(5s);
        return {
            .minSets = 0,
            .mustSay = {"the system refused to set the clock", "times in a row", "start the program again"}};
    }
    std::this_thread::sleep_for(refusedFor);
    fs::remove_all(rig.ClockFile());
    rig.WaitForSets(3, 30s);
    std::this_thread::sleep_for(10s);
    extra.notes += std::string(refused ? "refusal said, " : "") + std::to_string(rig.Sets().size()) +
                   " sets after the refusals; ";
    return {.minSets = 8,
            .maxGapS = 2.5,
            .mustSay = {"the system refused to set the clock", "set after all"},
            .mustNotSay = {"clock setting is off"}};
}

// ---- The PC's oscillator off, sets refused by the largest correction, a pause of the machine

// The PC's oscillator `ppm` fast against the receiver's (negative: slow) for a minute: the pulses' spacing
// is measured from the edges, and every set is right after the first few seconds.
Expectation OscillatorCase(Rig& rig, Outcome& extra, std::string& skip, int ppm) {
    rig.ReceiverDrifts();
    const std::string address =
        rig.StartReceiver({}, OncoreReceiver({"--pc-rate", std::to_string(ppm)}), skip);
    if (address.empty()) {
        return {};
    }
    rig.WatchProgram(address, 60s);
    extra.notes += "pulses spaced 1 s " + std::string(ppm < 0 ? "- " : "+ ") + std::to_string(std::abs(ppm)) +
                   " us on the program's clock; ";
    return {.minSets = 50, .maxGapS = 2.5, .mustNotSay = {"come later than the pulse's phase"}};
}

// The machine paused for 20 s (a virtual machine held, a laptop's lid shut) and its clock behind by as much
// when it runs again: set right at once, and the correction said.
Expectation PausedMachineCase(Rig& rig, Outcome& extra, std::string& skip) {
    if (const auto ended = StartSetting(rig, skip)) {
        return *ended;
    }
    const std::int64_t pausedFrom = MicrosOfDayNow();
    rig.Pause();
    std::this_thread::sleep_for(20s);
    // Half a millisecond past whole ones: the correction said, counted in whole milliseconds toward zero,
    // is then 20000 whatever the set's own fraction of a millisecond.
    rig.StepClockFromOutside(-20'000'500);
    rig.Resume();
    rig.MarkStalls(pausedFrom, MicrosOfDayNow());
    const std::size_t after = rig.Sets().size();
    std::this_thread::sleep_for(15s);
    extra.notes += std::to_string(rig.Sets().size() - after) + " sets in the 15 s after the pause; ";
    return {.minSets = after + 10,
            .maxGapS = 3.5,
            .mustSay = {"the clock was 20000 ms behind the receiver's time - set from the receiver"}};
}

// The receiver behind the proxy with `faults`, watched for `watch`; the holds counted as `holds`.
Expectation HeldLinkCase(Rig& rig, Outcome& extra, std::string& skip, const faultproxy::FaultOptions& faults,
                         Rig::Holds holds, std::chrono::seconds watch, Expectation expectation) {
    rig.CountHoldsAs(holds);
    Expectation e = ProxiedCase(rig, extra, skip, faults, watch, std::move(expectation));
    extra.notes += std::to_string(rig.Sets().size()) + " sets; ";
    return e;
}

// How long the phase holds after the program's first set before the pulse moves, and the refusals of a
// moved edge: late against the phase, moved from the one held, or, the step scattering the window's
// stamps, out of step with each other or after the least delay.
constexpr auto kHeldPhaseS = 10s;
constexpr std::array<const char*, 4> kMovedSaid = {
    "come later than the pulse's phase", "later than the phase they held", "do not keep step with each other",
    "after the least delay of the last"};

// The program started on `address`, given 90 s for its first set (`broken` says what that is before when
// none came), then `holdFor` of sets before the fault: the phase has held, however long a loaded machine took
// to find it.
void FirstSetThenHold(Rig& rig, Outcome& extra, const std::string& address, std::chrono::seconds holdFor,
                      const std::string& before) {
    rig.StartProgram(address);
    if (!rig.WaitForSets(1, 90s)) {
        extra.broken.push_back("no set in 90 s, " + before);
    }
    std::this_thread::sleep_for(holdFor);
}

// The pulses passed on late (`faults`' held rises) from kHeldPhaseS after the program's first set: the
// phase has then held for a while, however long a loaded machine took to measure it. Watched for
// `afterMove` from the move.
Expectation MovedPulseCase(Rig& rig, Outcome& extra, std::string& skip, faultproxy::FaultOptions faults,
                           Rig::Holds holds, std::chrono::seconds afterMove, Expectation expectation,
                           std::chrono::seconds heldFor = kHeldPhaseS) {
    rig.CountHoldsAs(holds);
    faults.holdRisesWhenAsked = true;
    std::string address;
    const std::string proxied = StartProxied(rig, faults, skip, address);
    if (proxied.empty()) {
        return {};
    }
    FirstSetThenHold(rig, extra, proxied, heldFor, "before the pulse moved");
    const std::size_t before = rig.Sets().size();
    const std::size_t saidBefore = rig.ProgramErr().size();
    rig.Proxy()->HoldRisesFromNow();
    std::this_thread::sleep_for(afterMove);
    const std::string said = rig.ProgramErr().substr(saidBefore);
    if (std::none_of(kMovedSaid.begin(), kMovedSaid.end(),
                     [&](const char* text) { return said.find(text) != std::string::npos; })) {
        extra.broken.push_back("the move's refusal not said");
    }
    extra.notes += std::to_string(before) + " sets before the move, " +
                   std::to_string(rig.Sets().size() - before) + " after; ";
    return expectation;
}

// The receiver's server killed and started again behind the proxy, which passes the first three pulses after
// the reopen 3 ms late: the phase the pulses had before holds, and none of the three sets the clock.
Expectation ReopenLatePulsesCase(Rig& rig, Outcome& extra, std::string& skip) {
    faultproxy::FaultOptions faults;
    faults.holdRisesBy = 3ms;
    faults.holdRisesSession = 2;
    faults.holdRisesCount = 3;
    std::string address;
    const std::string proxied = StartProxied(rig, faults, skip, address);
    if (proxied.empty()) {
        return {};
    }
    rig.StartProgram(proxied);
    const std::size_t before = SetsAcrossAReopen(rig, address, 8, 60s, extra);
    std::this_thread::sleep_for(5s);
    return {.minSets = before + 8};
}

// Sets the program made within `forS` seconds from `fromUs` (microseconds of the day): none may come from a
// phase it has not said it took.
void NoSetsFor(Rig& rig, Outcome& extra, std::int64_t fromUs, std::int64_t forS, const std::string& what) {
    const std::vector<ClockStepLine> sets = rig.Sets();
    const auto early = std::count_if(sets.begin(), sets.end(), [&](const ClockStepLine& set) {
        return fromUs >= 0 && set.realMicrosOfDay > fromUs && set.realMicrosOfDay < fromUs + forS * 1'000'000;
    });
    if (early > 0) {
        extra.broken.push_back(std::to_string(early) + " sets within " + std::to_string(forS) + " s of " +
                               what);
    }
}

// The size the program said a new phase had (the first "keeps a new phase, +N us" from `from` on in what it
// said), which every set after it differs by: within a quarter of a millisecond of `movedUs`, the move from
// the phase held before the refusals began (a phase held that drifted toward the moved edges while they were
// refused said far less).
void NewPhaseSaidAs(Rig& rig, Outcome& extra, std::int64_t movedUs, std::size_t from = 0) {
    const std::string err = rig.ProgramErr();
    const std::string said = "keeps a new phase, +";
    const auto at = err.find(said, from);
    if (at == std::string::npos) {
        return; // the expectation says whether it had to be said
    }
    const long long figureUs = std::atoll(err.c_str() + at + said.size());
    extra.notes += "the new phase said as +" + std::to_string(figureUs) + " us; ";
    if (std::llabs(figureUs - movedUs) > 250) {
        extra.broken.push_back("the new phase said as +" + std::to_string(figureUs) + " us, the move " +
                               std::to_string(movedUs) + " us");
    }
}

// When the proxy first passed on a rise held beyond the link's own hold (microseconds of the day; -1: none).
std::int64_t FirstHeldRise(const Rig& rig, const faultproxy::FaultOptions& faults,
                           std::int64_t beyondUs = 0) {
    for (const auto& rise : rig.Proxy()->Rises()) {
        if (rise.heldUs > faults.holdFor.count() + faults.holdJitter.count() + beyondUs && !rise.dropped) {
            return rise.microsOfDay;
        }
    }
    return -1;
}

// The pulses passed on late (`faults`' held rises) for good from a while after the first set: refused and
// said while the phase held before is kept, then, once the move has lasted kNewPhaseSeconds, taken and said
// with its size. No set may come from the moved pulses within seconds of the move. The move comes `heldFor`
// after the first set.
Expectation PulseMovedForGoodCase(Rig& rig, Outcome& extra, std::string& skip,
                                  faultproxy::FaultOptions faults, Expectation expectation,
                                  std::chrono::seconds heldFor = kHeldPhaseS) {
    faults.holdRisesCount = 100000;
    Expectation e =
        MovedPulseCase(rig, extra, skip, faults, Rig::Holds::TheLinks, 170s, std::move(expectation), heldFor);
    if (!rig.Proxy()) {
        return e;
    }
    NoSetsFor(rig, extra, FirstHeldRise(rig, faults), 100, "the move");
    NewPhaseSaidAs(rig, extra, faults.holdRisesBy.count());
    return e;
}

// The link's delay creeping up by `faults`' held rises step by step, each step under the tolerance, from half
// a minute after the first set: the first step sets (it is no move), but the steps are measured from the
// phase held before the first, so once they add up past the tolerance the edges are refused and said moved,
// and the phase is taken only once the move has lasted, said as the whole of it. No set may come from pulses
// held beyond the tolerance within 100 s of the first of them.
Expectation LinkDelayCreepsCase(Rig& rig, Outcome& extra, std::string& skip,
                                faultproxy::FaultOptions faults) {
    faults.holdRisesCount = 100000;
    const auto steps = std::chrono::seconds(faults.holdRisesStepEvery * faults.holdRisesSteps);
    Expectation e = MovedPulseCase(
        rig, extra, skip, faults, Rig::Holds::TheLinks, steps + 150s,
        {.minSets = 40, .mustSay = {"us later than the phase they held", "keeps a new phase, +"}}, 30s);
    if (!rig.Proxy()) {
        return e;
    }
    NoSetsFor(rig, extra, FirstHeldRise(rig, faults, 400), 100, "the steps adding up past the tolerance");
    // Said moved by the steps added up (two at least), not by the last alone or what the phase held left.
    const std::string err = rig.ProgramErr();
    const std::string moved = "keep step with each other ";
    if (const auto at = err.find(moved); at != std::string::npos) {
        const long long movedUs = std::atoll(err.c_str() + at + moved.size());
        extra.notes += "said moved by " + std::to_string(movedUs) + " us; ";
        if (movedUs < 2 * faults.holdRisesBy.count() - 150) {
            extra.broken.push_back("said moved by " + std::to_string(movedUs) +
                                   " us, not by the steps added up");
        }
    }
    NewPhaseSaidAs(rig, extra, faults.holdRisesBy.count() * faults.holdRisesSteps);
    return e;
}

// The receiver's time off by whole seconds for a few seconds (`jumps`), then right again: a glitch too short
// to be followed sets nothing, every set stays on the receiver's right time (the PC never shows a second
// twice), and the glitch is said once it is over.
Expectation TimeGlitchCase(Rig& rig, Outcome& extra, std::string& skip, const std::vector<std::string>& jumps,
                           const std::string& mustSay) {
    const std::string address = rig.StartReceiver({}, OncoreReceiver(jumps), skip);
    if (address.empty()) {
        return {};
    }
    const auto started = SteadyClock::now();
    rig.StartProgram(address);
    rig.WaitForSets(1, 40s);
    std::this_thread::sleep_until(started + 65s);
    extra.notes += std::to_string(rig.Sets().size()) + " sets; ";
    return {.minSets = 25,
            .maxGapS = 3.5,
            .mustSay = {mustSay},
            .mustNotSay = {"jumped", "stepped by something else", "another time service"}};
}

// The PC's oscillator `from` ppm fast, its rate going to `to` ppm evenly over `over` seconds from a minute in
// (one warming up): the edges drift against the phase the old rate carried; those refused for it are said as
// the oscillator's, never as a moved pulse, and once the new rate is measured every set is right again and
// they come every second or two: the last half minute sets.
Expectation PcRateRampCase(Rig& rig, Outcome& extra, std::string& skip, int from, int to, int over) {
    rig.ReceiverDrifts();
    const std::string address =
        rig.StartReceiver({},
                          OncoreReceiver({"--pc-rate", std::to_string(from), "--pc-rate-after",
                                          "60:" + std::to_string(to) + ":" + std::to_string(over)}),
                          skip);
    if (address.empty()) {
        return {};
    }
    const auto started = SteadyClock::now();
    rig.StartProgram(address);
    rig.WaitForSets(1, 40s);
    std::this_thread::sleep_until(started + 60s + std::chrono::seconds(over) + 70s);
    const std::int64_t lastHalfMinute = MicrosOfDayNow() - 30'000'000;
    const auto sets = rig.Sets();
    const auto lastSets = std::count_if(sets.begin(), sets.end(), [&](const ClockStepLine& set) {
        return set.realMicrosOfDay > lastHalfMinute;
    });
    extra.notes += std::to_string(sets.size()) + " sets, " + std::to_string(lastSets) + " in the last 30 s; ";
    if (lastSets < 15) {
        extra.broken.push_back(std::to_string(lastSets) + " sets in the last 30 s");
    }
    // Sets that stop for a while are said, and their return; for long, as the oscillator's.
    const auto gapOver = [&](std::int64_t us) {
        return std::adjacent_find(sets.begin(), sets.end(), [&](auto& a, auto& b) {
                   return b.realMicrosOfDay - a.realMicrosOfDay > us;
               }) != sets.end();
    };
    std::vector<std::string> mustSay;
    if (gapOver(3'500'000)) {
        mustSay.push_back("in step again");
    }
    if (gapOver(8'000'000)) {
        mustSay.push_back("as a change of the PC oscillator's rate");
    }
    return {.minSets = 40,
            .mustSay = mustSay,
            .mustNotSay = {"us later than the phase they held", "us before the phase they held",
                           "keeps a new phase", "stepped by something else", "another time service"}};
}

// The PC's oscillator 140 ppm slow against the receiver's, 140 ppm fast from 60 s on (`silent`: the receiver
// silent 3 s of every 12 besides): the sets after the change come from the spacing measured anew, and a stop
// of the sets while it is measured is said, and its end.
Expectation PcRateChangesCase(Rig& rig, Outcome& extra, std::string& skip, bool silent) {
    rig.ReceiverDrifts();
    std::vector<std::string> args{"--pc-rate", "-140", "--pc-rate-after", "60:140"};
    if (silent) {
        args.insert(args.end(), {"--silent", "12:3"});
    }
    const std::string address = rig.StartReceiver({}, OncoreReceiver(args), skip);
    if (address.empty()) {
        return Expectation{};
    }
    const auto started = SteadyClock::now();
    rig.StartProgram(address);
    rig.WaitForSets(1, 40s);
    std::this_thread::sleep_until(started + 60s);
    const std::size_t beforeTheChange = rig.Sets().size();
    std::this_thread::sleep_until(started + 125s);
    const std::size_t afterTheChange = rig.Sets().size() - beforeTheChange;
    extra.notes += std::to_string(beforeTheChange) + " sets before the change, " +
                   std::to_string(afterTheChange) + " after; ";
    // The silences leave out 3 s of every 12: the sets must have resumed by the last half minute, some 20
    // edges of it heard.
    const std::int64_t lastHalfMinute = MicrosOfDayNow() - 30'000'000;
    const auto sets = rig.Sets();
    const auto lastSets = std::count_if(sets.begin(), sets.end(), [&](const ClockStepLine& set) {
        return set.realMicrosOfDay > lastHalfMinute;
    });
    if (silent && lastSets < 10) {
        extra.broken.push_back(std::to_string(lastSets) + " sets in the last 30 s");
    }
    // Edges the program refuses for a while after the change (a loaded machine may set only from after it)
    // must be said, and their return.
    const std::int64_t longestGapUs = silent ? 8'000'000 : 3'500'000;
    const bool paused = std::adjacent_find(sets.begin(), sets.end(), [&](auto& a, auto& b) {
                            return b.realMicrosOfDay - a.realMicrosOfDay > longestGapUs;
                        }) != sets.end();
    return Expectation{.minSets = silent ? 30u : 45u,
                       .mustSay = paused ? std::vector<std::string>{"in step again"} : std::vector<std::string>{},
                       .mustNotSay = {"stepped by something else", "another time service"}};
}

Expectation PulseLateForGoodCase(Rig& rig, Outcome& extra, std::string& skip) {
    faultproxy::FaultOptions faults;
    faults.holdRisesBy = 4ms;
    return PulseMovedForGoodCase(rig, extra, skip, faults,
                                 {.minSets = 40, .mustSay = {"keeps a new phase, +"}});
}

// The receiver's server killed, and back `offFor` later behind the proxy, which passes every pulse of the
// connection after it held by `faults`: the edges back are compared with the phase held carried across the
// gap, the difference said, and taken only once it has lasted kNewPhaseSeconds from their return.
Expectation BackAtAnotherPhaseCase(Rig& rig, Outcome& extra, std::string& skip, std::chrono::seconds offFor) {
    faultproxy::FaultOptions faults;
    faults.holdRisesBy = 2ms;
    faults.holdRisesSession = 2;
    faults.holdRisesCount = 100000;
    rig.CountHoldsAs(Rig::Holds::TheLinks);
    std::string address;
    const std::string proxied = StartProxied(rig, faults, skip, address);
    if (proxied.empty()) {
        return {};
    }
    // Long enough for the line under the stamps, whose spacing carries the phase across the gap.
    FirstSetThenHold(rig, extra, proxied, 40s, "before the receiver went off");
    const std::size_t before = rig.Sets().size();
    rig.LastSimulator().Kill();
    std::this_thread::sleep_for(offFor);
    rig.StartSimulator(OncoreReceiver(), PortOf(address));
    const std::int64_t backAt = MicrosOfDayNow();
    std::this_thread::sleep_for(145s);
    NoSetsFor(rig, extra, backAt, 100, "the receiver's return");
    extra.notes += std::to_string(before) + " sets before the receiver went off, " +
                   std::to_string(rig.Sets().size() - before) + " after; ";
    return {.minSets = before + 8,
            .mustSay = {"came back after a gap", "later than the phase they held", "keeps a new phase, +"}};
}

// The receiver's server killed and started again at once with its whole second 2 ms later, its time and its
// pulse both: the program cannot tell that from a link's delay, so it refuses the edges as moved, saying only
// what it knows, and takes the new phase once it has lasted; each set is measured against the receiver's
// second of its own pulse.
Expectation RestartedSecondLaterCase(Rig& rig, Outcome& extra, std::string& skip) {
    rig.ReceiverDrifts();
    const std::string address = rig.StartReceiver({}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    FirstSetThenHold(rig, extra, address, kHeldPhaseS, "before the restart");
    const std::size_t before = rig.Sets().size();
    rig.LastSimulator().Kill();
    std::vector<std::string> later = OncoreReceiver();
    *(std::find(later.begin(), later.end(), "--offset") + 1) = "2.748";
    rig.StartSimulator(later, PortOf(address));
    const std::int64_t restartedAt = MicrosOfDayNow();
    std::this_thread::sleep_for(145s);
    NoSetsFor(rig, extra, restartedAt, 100, "the restart");
    extra.notes += std::to_string(before) + " sets before the restart, " +
                   std::to_string(rig.Sets().size() - before) + " after; ";
    return {.minSets = before + 8,
            .mustSay = {"later than the phase they held", "keeps a new phase, +"},
            .mustNotSay = {"not the receiver's second"}};
}

// A link that holds every piece 0.8 +- 0.7 ms, watched for minutes: the sets come seconds apart, from the
// edges close to the least delay, and every stop of over 10 s between them is said, its end too.
Expectation ScatteringLinkGapsCase(Rig& rig, Outcome& extra, std::string& skip) {
    faultproxy::FaultOptions faults;
    faults.holdFor = 800us;
    faults.holdJitter = 700us;
    Expectation e = HeldLinkCase(rig, extra, skip, faults, Rig::Holds::LeastIsTheLinks, 180s, {.minSets = 0});
    const std::vector<ClockStepLine> sets = rig.Sets();
    int gaps = 0;
    for (std::size_t i = 1; i < sets.size(); ++i) {
        // A second over the 10 s: the words come at the first edge after them.
        gaps += sets[i].realMicrosOfDay - sets[i - 1].realMicrosOfDay > 12'000'000 ? 1 : 0;
    }
    const std::string err = rig.ProgramErr();
    int resumed = 0;
    for (auto at = err.find(" again - the clock is set from them"); at != std::string::npos;
         at = err.find(" again - the clock is set from them", at + 1)) {
        ++resumed;
    }
    extra.notes += std::to_string(gaps) + " gaps over 12 s between sets, " + std::to_string(resumed) +
                   " returns to setting said; ";
    if (resumed < gaps) {
        extra.broken.push_back(std::to_string(gaps - resumed) + " gaps over 12 s between sets not said");
    }
    if (sets.empty()) {
        e.mustSay = {"the clock is not set until"};
    }
    return e;
}

// The PC clock 2.5 s ahead of the receiver with the largest correction 2 s, the program started four
// times: each start refuses and says so, naming the offset of an edge in step (never a stale time
// message's).
Expectation MaxCorrectionStartsCase(Rig& rig, Outcome& extra, std::string& skip) {
    rig.MoveClockFromOutside(kReceiverOffsetUs + 2'500'000);
    const std::string address = rig.StartReceiver({.maxCorrectionSec = 2}, OncoreReceiver(), skip);
    if (address.empty()) {
        return {};
    }
    const std::string said =
        "ms ahead of the receiver's time, more than the largest correction allowed (2 s)";
    for (int start = 0; start < 4; ++start) {
        const std::size_t before = rig.ProgramErr().size();
        rig.StartProgram(address);
        const auto until = SteadyClock::now() + 40s;
        while (rig.ProgramErr().find(said, before) == std::string::npos && SteadyClock::now() < until) {
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(3s);
        rig.StopProgram();
    }
    const std::string err = rig.ProgramErr();
    int refusals = 0;
    for (auto at = err.find(said); at != std::string::npos; at = err.find(said, at + 1)) {
        const auto number = err.rfind("is ", at);
        const long long ms = std::atoll(err.c_str() + number + 3);
        ++refusals;
        if (ms < 2400 || ms > 2600) {
            extra.broken.push_back("a refusal named " + std::to_string(ms) + " ms ahead");
        }
    }
    extra.notes += std::to_string(refusals) + " refusals said; ";
    if (refusals < 4) {
        extra.broken.push_back(std::to_string(refusals) + " of 4 starts said the refusal");
    }
    return {.minSets = 0, .mustSay = {said}};
}

void AddOscillatorCases(std::vector<Case>& cases) {
    for (const auto& [name, ppm] : {std::pair{"pc-fast-100ppm", 100}, std::pair{"pc-fast-500ppm", 500},
                                    std::pair{"pc-slow-500ppm", -500}, std::pair{"pc-slow-100ppm", -100}}) {
        const int rate = ppm;
        cases.push_back({name,
                         "the PC's oscillator " + std::to_string(std::abs(rate)) + " ppm " +
                             (rate > 0 ? "fast" : "slow") + " against the receiver's",
                         [rate](Rig& rig, Outcome& extra, std::string& skip) {
                             return OscillatorCase(rig, extra, skip, rate);
                         }});
    }
    cases.push_back({"max-correction-30s-off",
                     "the largest correction 10 s (Time Sync Max On), the PC clock 30 s behind",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         rig.StartClockOffBy(-30);
                         return NoSetCase(rig, extra, skip, {.maxCorrectionSec = 10}, {},
                                          {"ms behind the receiver's time, more than the largest correction "
                                           "allowed (10 s) - the clock is not set"});
                     }});
    // A link that scatters the pulse by more than the tolerance, far more or a few times as much (2 +- 1 ms),
    // says why it sets nothing (within its first minute; any set later comes from edges close to its least
    // delay). The least hold is the link's constant delay, which no program can see.
    for (const auto& [name, fault, hold, jitter] :
         {std::tuple{"link-jitter-40ms",
                     "every byte from the server held 40 +- 15 ms (RFC 2217 across a network)", 40ms, 15ms},
          std::tuple{"link-jitter-2ms", "every byte from the server held 2 +- 1 ms", 2ms, 1ms}}) {
        faultproxy::FaultOptions faults;
        faults.holdFor = hold;
        faults.holdJitter = jitter;
        const Expectation expectation{.minSets = 0, .mustSay = {"do not keep step with each other"}};
        cases.push_back({name, fault, [faults, expectation](Rig& rig, Outcome& extra, std::string& skip) {
                             return HeldLinkCase(rig, extra, skip, faults, Rig::Holds::LeastIsTheLinks, 60s,
                                                 expectation);
                         }});
    }
    // The pulses passed on late for a while (a link's delay changed, then changed back): the phase held
    // before is kept, every late edge refused and said, and the clock set again from the first edges back
    // on time; a set from a late pulse would be off by the hold.
    for (const auto& [name, fault, by, count] :
         {std::tuple{"pulse-late-3ms-30s",
                     "the pulses passed on 3 ms late for 30 s from 10 s after the first set (a link's delay "
                     "changed)",
                     3ms, 30},
          std::tuple{"pulse-late-4ms-40s",
                     "the pulses passed on 4 ms late for 40 s from 10 s after the first set, then on time",
                     4ms, 40}}) {
        faultproxy::FaultOptions faults;
        faults.holdRisesBy = by;
        faults.holdRisesCount = count;
        cases.push_back({name, fault, [faults](Rig& rig, Outcome& extra, std::string& skip) {
                             return MovedPulseCase(rig, extra, skip, faults, Rig::Holds::Fault, 75s,
                                                   {.minSets = 25,
                                                    .mustSay = {"in step again"},
                                                    .mustNotSay = {"keeps a new phase"}});
                         }});
    }
    cases.push_back(
        {"pulse-late-4ms-lasting",
         "the pulses passed on 4 ms late from 10 s after the first set on (a lasting change of the "
         "link's delay)",
         PulseLateForGoodCase});
    // A move under twice the tolerance is a move all the same, said with its size, and taken only once it
    // has lasted; so is a phase the edges come back at after a gap, and a receiver's second that moved. The
    // move under twice the tolerance comes once the pulses' spacing has settled: before, the drift allowed
    // for the spacing's error covers it.
    for (const auto& [name, fault, holdFor, by] :
         {std::tuple{"pulse-late-0.95ms-lasting",
                     "the pulses passed on 0.95 ms late from 30 s after the first set on", 0us, 950us},
          std::tuple{"link-delay-0.2-to-0.9ms",
                     "every byte held 0.2 ms, the pulses 0.9 ms from 30 s after the first set on", 200us,
                     700us}}) {
        faultproxy::FaultOptions faults;
        faults.holdFor = holdFor;
        faults.holdRisesBy = by;
        cases.push_back({name, fault, [faults](Rig& rig, Outcome& extra, std::string& skip) {
                             return PulseMovedForGoodCase(
                                 rig, extra, skip, faults,
                                 {.minSets = 40,
                                  .mustSay = {"us later than the phase they held", "keeps a new phase, +"}},
                                 30s);
                         }});
    }
    // A link's delay that creeps up in steps each under the tolerance: 0.2 ms, then 0.55, 0.9 and 1.25 ms a
    // step a minute; and 0.2 ms, then 0.45, 0.7, 0.95 and 1.2 ms a step every 40 s.
    for (const auto& [name, fault, by, every, steps] :
         {std::tuple{
              "link-delay-creeps-0.35ms-a-minute",
              "every byte held 0.2 ms, the pulses 0.35 ms more a minute from 30 s after the first set, "
              "three times",
              350us, 60, 3},
          std::tuple{
              "link-delay-creeps-0.25ms-every-40s",
              "every byte held 0.2 ms, the pulses 0.25 ms more every 40 s from 30 s after the first set, "
              "four times",
              250us, 40, 4}}) {
        faultproxy::FaultOptions faults;
        faults.holdFor = 200us;
        faults.holdRisesBy = by;
        faults.holdRisesStepEvery = every;
        faults.holdRisesSteps = steps;
        cases.push_back({name, fault, [faults](Rig& rig, Outcome& extra, std::string& skip) {
                             return LinkDelayCreepsCase(rig, extra, skip, faults);
                         }});
    }
    // Every pulse held from the 40th on (the connection's), whatever the program has measured by then: the
    // new phase is said by the whole move, 1.2 ms (or 0.6).
    for (const auto& [name, fault, by] :
         {std::tuple{"pulse-late-1.2ms-from-the-40th", "every pulse passed on 1.2 ms late from the 40th on",
                     1200us},
          std::tuple{"pulse-late-0.6ms-from-the-40th", "every pulse passed on 0.6 ms late from the 40th on",
                     600us}}) {
        faultproxy::FaultOptions faults;
        faults.holdRisesBy = by;
        faults.holdRisesFrom = 40;
        faults.holdRisesCount = 100000;
        cases.push_back({name, fault, [faults](Rig& rig, Outcome& extra, std::string& skip) {
                             rig.CountHoldsAs(Rig::Holds::TheLinks);
                             std::string address;
                             const std::string proxied = StartProxied(rig, faults, skip, address);
                             if (proxied.empty()) {
                                 return Expectation{};
                             }
                             rig.StartProgram(proxied);
                             rig.WaitForSets(1, 60s);
                             const auto until = SteadyClock::now() + 240s;
                             while (FirstHeldRise(rig, faults) < 0 && SteadyClock::now() < until) {
                                 std::this_thread::sleep_for(1s);
                             }
                             std::this_thread::sleep_for(170s);
                             NoSetsFor(rig, extra, FirstHeldRise(rig, faults), 100, "the move");
                             NewPhaseSaidAs(rig, extra, faults.holdRisesBy.count());
                             return Expectation{
                                 .minSets = 40,
                                 .mustSay = {"later than the phase they held", "keeps a new phase, +"}};
                         }});
    }
    cases.push_back({"receiver-off-70s-back-2ms-later",
                     "the receiver's server off for 70 s, its pulses 2 ms later on its return",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return BackAtAnotherPhaseCase(rig, extra, skip, 70s);
                     }});
    cases.push_back({"receiver-restart-second-2ms-later",
                     "the receiver's server started again with its whole second 2 ms later (time and pulse)",
                     RestartedSecondLaterCase});
    cases.push_back({"link-jitter-0.8ms-gaps-said",
                     "every byte from the server held 0.8 +- 0.7 ms, watched for minutes: the stops said",
                     ScatteringLinkGapsCase});
    // A link that holds every piece 0.8 +- 0.7 ms: only edges close to the earliest set the clock, each
    // within the millisecond, once the earliest are seen to be the link's least delay; until then nothing is
    // set, and that is said.
    cases.push_back({"link-jitter-0.8ms", "every byte from the server held 0.8 +- 0.7 ms",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         faultproxy::FaultOptions faults;
                         faults.holdFor = 800us;
                         faults.holdJitter = 700us;
                         Expectation e = HeldLinkCase(rig, extra, skip, faults, Rig::Holds::LeastIsTheLinks,
                                                      90s, {.minSets = 0});
                         if (rig.Sets().empty()) {
                             e.mustSay = {"the clock is not set until"};
                         }
                         return e;
                     }});
    cases.push_back(
        {"pc-slow-2500ppm", "the PC's oscillator 2500 ppm slow against the receiver's (beyond 1000)",
         [](Rig& rig, Outcome&, std::string& skip) {
             const std::string address = rig.StartReceiver({}, OncoreReceiver({"--pc-rate", "-2500"}), skip);
             if (address.empty()) {
                 return Expectation{};
             }
             rig.StartProgram(address);
             rig.WaitForSaying("beyond the 1000 ppm", 60s);
             std::this_thread::sleep_for(5s);
             return Expectation{.minSets = 0, .mustSay = {"ppm slow against", "beyond the 1000 ppm"}};
         }});
    cases.push_back({"max-correction-2s-2.5s-ahead",
                     "the largest correction 2 s, the PC clock 2.5 s ahead, the program started four times",
                     MaxCorrectionStartsCase});
    cases.push_back({"reopen-late-pulses", "the first three pulses after a reopen passed on 3 ms late",
                     ReopenLatePulsesCase});
    cases.push_back({"nmea-zda-only",
                     "a generic NMEA receiver that sends ZDA alone (no GGA): its lock unknown",
                     [](Rig& rig, Outcome&, std::string& skip) {
                         const std::string address = rig.StartReceiver(
                             {.mode = "Generic NMEA", .rateIndex = 3},
                             ReceiverArgs({"--protocol", "nmea", "--rate", "4800", "--zda-only"}, {}), skip);
                         if (address.empty()) {
                             return Expectation{};
                         }
                         rig.StartProgram(address);
                         rig.WaitForSaying("tells whether it is in lock", 40s);
                         std::this_thread::sleep_for(5s);
                         return Expectation{.minSets = 0,
                                            .mustSay = {"sends no message that tells whether it is in lock"},
                                            .mustNotSay = {"satellites tracked"}};
                     }});
    // The time messages alone setting the clock (no 1PPS line, both overrides on), at 4800 baud where a
    // second's sentences take most of the second: each set takes its second from when the receiver began to
    // send that second's data, late by the receiver's delay only (the simulator's 150 ms), and the first says
    // so. Taken when the sentence naming the second was decoded, a set was late by up to a second.
    for (const auto& [name, fault, receiver] :
         {std::tuple{"nmea-4800-time-messages-alone",
                     "Generic NMEA at 4800 baud (GGA, GSA, GSV, RMC, ZDA), no 1PPS line, the time messages "
                     "setting the clock alone",
                     std::vector<std::string>{"--protocol", "nmea", "--rate", "4800"}},
          std::tuple{"nmea-4800-zda-alone-sets",
                     "Generic NMEA at 4800 baud sending ZDA alone, no 1PPS line, ZDA setting the clock alone",
                     std::vector<std::string>{"--protocol", "nmea", "--rate", "4800", "--zda-only"}}}) {
        cases.push_back(
            {name, fault, [receiver](Rig& rig, Outcome&, std::string& skip) {
                 rig.SetsFollowTimeMessages();
                 const std::string address = rig.StartReceiver(
                     {.mode = "Generic NMEA", .rateIndex = 3, .ppsInterface = 0, .timeMessagesAlone = true},
                     ReceiverArgs(receiver, {}), skip);
                 if (address.empty()) {
                     return Expectation{};
                 }
                 rig.WatchProgram(address, 30s);
                 return Expectation{
                     .minSets = 25,
                     .maxGapS = 2.5,
                     .mustSay = {"the clock is set from the GPS receiver's time messages alone",
                                 "Time Sync Message Delay Msec"},
                     .mustNotSay = {"not set from its time messages"}};
             }});
    }
    // The oscillator fast beyond what the program follows, as pc-slow-2500ppm is slow.
    cases.push_back(
        {"pc-fast-2500ppm", "the PC's oscillator 2500 ppm fast against the receiver's (beyond 1000)",
         [](Rig& rig, Outcome&, std::string& skip) {
             const std::string address = rig.StartReceiver({}, OncoreReceiver({"--pc-rate", "2500"}), skip);
             if (address.empty()) {
                 return Expectation{};
             }
             rig.StartProgram(address);
             rig.WaitForSaying("beyond the 1000 ppm", 60s);
             std::this_thread::sleep_for(5s);
             return Expectation{.minSets = 0, .mustSay = {"ppm fast against", "beyond the 1000 ppm"}};
         }});
    cases.push_back({"paused-20s-clock-behind",
                     "the machine paused 20 s, its clock 20 s behind when it runs again", PausedMachineCase});
}

void AddPairingAndLineCases(std::vector<Case>& cases) {
    using faultproxy::FaultOptions;
    // The time message 900 ms after the pulse at 9600 baud (the Oncore's position message takes 160 ms): it
    // ends after the next pulse.
    cases.push_back(
        {"oncore-time-across-pulse",
         "Motorola Binary receiver, its second's messages leaving 900 ms after the pulse (they end "
         "after the next one)",
         [](Rig& rig, Outcome& extra, std::string& skip) {
             return UnpairedCase(rig, extra, skip, {}, OncoreReceiver({"--delay", "900"}),
                                 "are still coming in when its next 1PPS pulse rises");
         }});
    cases.push_back({"nmea-4800-overloaded",
                     "Generic NMEA at 4800 baud, 16 satellites: GGA, GSA, four GSV, RMC and ZDA, more than "
                     "the line carries",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return UnpairedCase(rig, extra, skip, {.mode = "Generic NMEA", .rateIndex = 3},
                                             {"--protocol", "nmea", "--rate", "4800", "--offset", "2.750",
                                              "--satellites", "16"},
                                             "sends more than");
                     }});
    // A spike costs the set of its second (and of the pulse right behind it), never the 1PPS.
    for (const auto& [name, fault, options] :
         {std::tuple{"pps-spike-late-quarter",
                     "a 1 ms spurious 1PPS spike 850 ms into every fifth second (a noisy cable)",
                     FaultOptions{.spikeEvery = 5, .spikeAfter = 850ms}},
          std::tuple{"pps-spike-random",
                     "a 1 ms spurious 1PPS spike at a random moment of every fourth second",
                     FaultOptions{.spikeEvery = 4, .spikeRandom = true}}}) {
        cases.push_back({name, fault, [options](Rig& rig, Outcome& extra, std::string& skip) {
                             return ProxiedCase(rig, extra, skip, options, 40s,
                                                {.minSets = 20,
                                                 .maxGapS = 3.5,
                                                 .mustNotSay = {"pulses more than once a second"}});
                         }});
    }
    cases.push_back(
        {"pps-bounce-same-read", "every 1PPS rise with a sub-millisecond bounce behind it, both in one read",
         [](Rig& rig, Outcome& extra, std::string& skip) {
             return ProxiedCase(
                 rig, extra, skip, FaultOptions{.bounceWithRise = true}, 40s,
                 {.minSets = 30, .maxGapS = 2.5, .mustNotSay = {"pulses more than once a second"}});
         }});
    for (const auto& [name, fault, stepUs, steps, everyS, said] :
         {std::tuple{"oncore-clock-stepped-ahead-0.3s-twice",
                     "the PC clock put 0.3 s ahead by someone else twice, a second apart",
                     std::int64_t{300'000}, 2, 1, std::string("the clock was stepped by something else: ")},
          std::tuple{"oncore-clock-stepped-back-0.3s-twice",
                     "the PC clock put 0.3 s back by someone else twice, a second apart",
                     std::int64_t{-300'000}, 2, 1, std::string("the clock was stepped by something else: ")},
          std::tuple{"oncore-clocks-fighting",
                     "another time service putting the PC clock 0.2 s back every 3 s, 30 s long",
                     std::int64_t{-200'000}, 10, 3, std::string("another time service")}}) {
        cases.push_back(
            {name, fault, [stepUs, steps, everyS, said](Rig& rig, Outcome& extra, std::string& skip) {
                 return ClockSteppedCase(rig, extra, skip, {}, OncoreReceiver(), stepUs, steps,
                                         std::chrono::seconds(everyS), {said});
             }});
    }
    // Another time service slewing the clock 2 ms a second, in steps of +1 ms at x.05 and x.80: said while
    // it lasts, and no set left off by it, during or after.
    for (const auto& [name, fault, slewFor, after, mustSay] :
         {std::tuple{"clock-slewed-2ms-a-second-60s",
                     "another time service slewing the PC clock 2 ms a second, 60 s", 60, 20,
                     std::vector<std::string>{"another time service"}},
          std::tuple{
              "clock-slewed-30s-then-150s-without", "the same for 30 s, then 150 s without it", 30, 150,
              std::vector<std::string>{"another time service", "has not been stepped by anything else"}}}) {
        cases.push_back(
            {name, fault, [slewFor, after, mustSay](Rig& rig, Outcome& extra, std::string& skip) {
                 if (const auto ended = StartSetting(rig, skip)) {
                     return *ended;
                 }
                 const std::size_t before = rig.Sets().size();
                 for (int second = 0; second < slewFor; ++second) {
                     for (const auto part : {50ms, 800ms}) {
                         WaitForPartOfSecond(part);
                         rig.MoveClockFromOutside(1000);
                     }
                 }
                 std::this_thread::sleep_for(std::chrono::seconds(after));
                 extra.notes += std::to_string(rig.Sets().size() - before) + " sets during and after; ";
                 return Expectation{.minSets = before + static_cast<std::size_t>(slewFor + after) * 4 / 5,
                                    .maxGapS = 2.5,
                                    .mustSay = mustSay};
             }});
    }
    // Nothing else moves the PC clock, but the receiver's time or the PC oscillator's rate: no other time
    // service is blamed. The receiver's time jumps 11 s back and goes on from there, three times 11 s apart
    // (a short capture looped; a receiver taking a new UTC offset at a cold start does it once): each jump
    // is said, and followed from its second edge, measured against the receiver's own time. With a largest
    // correction of 10 s it is said not followed, and nothing is set from it. The oscillator's rate
    // changes by 280 ppm within the run, the drift measured before lagging the new rate: no set more than
    // 1 ms off the receiver's time; the edges refused meanwhile (later and later against the phase carried by
    // the spacing measured before) are said, and so is their return.
    for (const auto& [name, fault, maxCorrectionSec, jumps, mustSay] :
         {std::tuple{
              "oncore-time-jumps-back-11s-looped",
              "the receiver's time 11 s back from 45 s on, again at 56 s and 67 s (a looped capture)", 0,
              std::vector<std::string>{"--jump", "45:-11", "--jump", "56:-11", "--jump", "67:-11"},
              std::string("jumped 11000 ms back (nothing moved the PC clock) - its new time lasted 3 s, so "
                          "the clock was set from it")},
          std::tuple{
              "oncore-time-jumps-back-11s-limit-10s",
              "the receiver's time 11 s back from 45 s on, the largest correction 10 s", 10,
              std::vector<std::string>{"--jump", "45:-11"},
              std::string("jumped 11000 ms back (nothing moved the PC clock) - the clock is not set from "
                          "it: more than the largest correction allowed")}}) {
        cases.push_back(
            {name, fault, [maxCorrectionSec, jumps, mustSay](Rig& rig, Outcome& extra, std::string& skip) {
                 rig.ReceiverTimeJumps();
                 const std::string address =
                     rig.StartReceiver({.maxCorrectionSec = maxCorrectionSec}, OncoreReceiver(jumps), skip);
                 if (address.empty()) {
                     return Expectation{};
                 }
                 const auto started = SteadyClock::now();
                 rig.StartProgram(address);
                 rig.WaitForSets(1, 40s);
                 const std::size_t first = rig.Sets().size();
                 std::this_thread::sleep_until(started + 85s);
                 extra.notes += std::to_string(rig.Sets().size() - first) + " sets after the first; ";
                 const bool followed = maxCorrectionSec == 0;
                 return Expectation{.minSets = followed ? 50u : 15u,
                                    .maxGapS = 3.5,
                                    .mustSay = {mustSay},
                                    .mustNotSay = {"stepped by something else", "another time service"}};
             }});
    }
    // The receiver's time a second ahead for two seconds, or two seconds behind for one, then right again.
    for (const auto& [name, fault, jumps, said] :
         {std::tuple{
              "oncore-time-1s-ahead-for-2s",
              "the receiver's time 1 s ahead for two seconds, then right again",
              std::vector<std::string>{"--jump", "40:1", "--jump", "42:-1"},
              std::string("was 1000 ms ahead for 2 s, then followed on from its seconds before again")},
          std::tuple{
              "oncore-time-2s-behind-for-1s", "the receiver's time 2 s behind for a second, then right again",
              std::vector<std::string>{"--jump", "40:-2", "--jump", "41:2"},
              std::string("was 2000 ms behind for 1 s, then followed on from its seconds before again")}}) {
        cases.push_back({name, fault, [jumps, said](Rig& rig, Outcome& extra, std::string& skip) {
                             return TimeGlitchCase(rig, extra, skip, jumps, said);
                         }});
    }
    // The PC's oscillator warming up: 20 ppm fast, its rate ramping to 300 ppm over a minute; and 0 to 150
    // ppm over half a minute, -50 to -250 ppm over 40 s.
    for (const auto& [name, fault, from, to, over] :
         {std::tuple{"oncore-pc-rate-ramps-20-to-300ppm",
                     "the PC's oscillator 20 ppm fast, ramping to 300 ppm over 60 s", 20, 300, 60},
          std::tuple{"oncore-pc-rate-ramps-0-to-150ppm",
                     "the PC's oscillator ramping from 0 to 150 ppm fast over 30 s", 0, 150, 30},
          std::tuple{"oncore-pc-rate-ramps-to-250ppm-slow",
                     "the PC's oscillator 50 ppm slow, ramping to 250 ppm slow over 40 s", -50, -250, 40}}) {
        cases.push_back({name, fault, [from, to, over](Rig& rig, Outcome& extra, std::string& skip) {
                             return PcRateRampCase(rig, extra, skip, from, to, over);
                         }});
    }
    // The PC's oscillator changes its rate by 280 ppm a minute in, the receiver silent 3 s of every 12 in the
    // second case: the pulses' spacing is measured anew, and the sets resume, each within the millisecond.
    for (const auto& [name, fault, silent] :
         {std::tuple{"oncore-pc-rate-changes-280ppm",
                     "the PC's oscillator 140 ppm slow against the receiver's, 140 ppm fast from 60 s on", false},
          std::tuple{"oncore-pc-rate-changes-280ppm-silent-3s",
                     "the PC's oscillator 140 ppm slow against the receiver's, 140 ppm fast from 60 s on, the "
                     "receiver silent 3 s of every 12",
                     true}}) {
        cases.push_back({name, fault, [silent](Rig& rig, Outcome& extra, std::string& skip) {
                             return PcRateChangesCase(rig, extra, skip, silent);
                         }});
    }
    cases.push_back(
        {"set-refused", "every set of the clock refused by the system (headless)",
         [](Rig& rig, Outcome& extra, std::string& skip) { return RefusedSetCase(rig, extra, skip, 0s); }});
    cases.push_back(
        {"set-refused-briefly", "the sets of the clock refused by the system for about 2 s (headless)",
         [](Rig& rig, Outcome& extra, std::string& skip) { return RefusedSetCase(rig, extra, skip, 1s); }});
    cases.push_back({"messages-cut-bytes-lost",
                     "a message cut short after every fourth pulse, and one byte in a thousand lost",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return ProxiedCase(rig, extra, skip,
                                            FaultOptions{.loseByteEvery = 1000, .cutMessageEvery = 4}, 40s,
                                            {.minSets = 20, .maxGapS = 3.5});
                     }});
}

std::vector<Case> AllCases() {
    using faultproxy::FaultOptions;
    std::vector<Case> cases;
    cases.push_back({"steady", "none: the receiver on time, an idle machine", SteadyCase});
    cases.push_back({"start-reopen-hog", "start and reopen with two CPU hogs on the program's two cores",
                     StartReopenCase});
    cases.push_back({"stall", "the program stopped from x.200 to x.520 of every second, 30 s",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return StallCase(rig, extra, skip, {}, OncoreReceiver());
                     }});
    cases.push_back(
        {"stall-lost-pulses", "the stall, with one 1PPS pulse in ten lost besides",
         [](Rig& rig, Outcome& extra, std::string& skip) {
             Expectation e = StallCase(rig, extra, skip, {}, OncoreReceiver({"--drop-pulses", "10"}));
             // The first edge after the stalls only starts the phase (every stalled edge was
             // read with later bytes); a pulse lost next to it costs its own second besides.
             e.maxGapS = std::max(e.maxGapS, 3.5);
             return e;
         }});
    cases.push_back({"long-stall", "the program stopped for 5, 7 and 4 s",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return LongStallCase(rig, extra, skip, {{100ms, 5s}, {300ms, 7s}, {800ms, 4s}});
                     }});
    // The program's own stop is no outage of the receiver's or its line's. Stopped 10.5 s just after a
    // set, it continues as its look at the receiver's silence falls due, not late enough to look held.
    for (const auto& [name, fault, at, length] :
         {std::tuple{"stopped-10s",
                     "the program stopped (SIGSTOP) for 10.5 s just after a set, then continued", 300ms,
                     std::chrono::milliseconds(10500)},
          std::tuple{"stopped-40s", "the program stopped (SIGSTOP) for 40 s, then continued", 600ms,
                     std::chrono::milliseconds(40s)}}) {
        cases.push_back({name, fault, [at, length](Rig& rig, Outcome& extra, std::string& skip) {
                             Expectation e = LongStallCase(rig, extra, skip, {{at, length}});
                             e.mustNotSay = {"no time from the GPS receiver", "no 1PPS edge"};
                             return e;
                         }});
    }
    for (const bool autoRestart : {false, true}) {
        cases.push_back({autoRestart ? "receiver-late-auto-restart" : "receiver-late",
                         autoRestart ? "the same, with auto-restart on"
                                     : "the receiver powered a minute after the program opened its port",
                         [autoRestart](Rig& rig, Outcome& extra, std::string& skip) {
                             return LateReceiverCase(rig, extra, skip, {.autoRestart = autoRestart},
                                                     OncoreReceiver());
                         }});
    }
    cases.push_back({"receiver-late-clock-27-years-slow",
                     "the receiver powered a minute late, the PC clock 27 years slow at the start",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return LateReceiverCase(rig, extra, skip, {}, OncoreReceiver(), true,
                                                 -kTwentySevenYearsS);
                     }});
    cases.push_back(
        {"receiver-silent-3s", "the receiver silent (no pulse, no message) 3 s of every 12, the port open",
         [](Rig& rig, Outcome&, std::string& skip) {
             const std::string address = rig.StartReceiver({}, OncoreReceiver({"--silent", "12:3"}), skip);
             if (address.empty()) {
                 return Expectation{};
             }
             rig.WatchProgram(address, 40s);
             return Expectation{.minSets = 20, .maxGapS = 5.5};
         }});
    cases.push_back({"out-of-lock", "a receiver tracking two satellites (out of lock)",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return NoSetCase(rig, extra, skip, {}, {"--satellites", "2"},
                                          {"receiver is out of lock (2 satellites tracked)"});
                     }});
    cases.push_back({"data-behind-pulse-hog",
                     "the time message right behind its pulse, a CPU hog on every core",
                     DataBehindPulseUnderLoadCase});
    cases.push_back(
        {"lost-pulses", "one 1PPS pulse in ten lost", [](Rig& rig, Outcome& extra, std::string& skip) {
             return ProxiedCase(rig, extra, skip, FaultOptions{.dropPulseEvery = 10}, 40s,
                                {.minSets = 25, .maxGapS = 2.5});
         }});
    cases.push_back({"receiver-restart", "the receiver's server killed and started again (once mid-message)",
                     ReceiverRestartCase});
    cases.push_back({"noisy-server", "modem-state notifications and telnet options nobody asked for",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return ProxiedCase(rig, extra, skip, FaultOptions{.noisePerSecond = 20}, 40s,
                                            {.minSets = 25, .maxGapS = 2.5});
                     }});
    cases.push_back(
        {"oncore-nmea-after-restart",
         "the Oncore back in NMEA at 4800 after a restart, binary at 9600 stored, auto-restart on",
         [](Rig& rig, Outcome& extra, std::string& skip) {
             return ReceiverChangedCase(rig, extra, skip, {.autoRestart = true}, OncoreReceiver(),
                                        OncoreReceiver({"--mode", "nmea", "--rate", "4800"}), "");
         }});
    cases.push_back(
        {"nmea-rate-changed", "Generic NMEA at 4800 stored, the receiver back at 9600 after a restart",
         [](Rig& rig, Outcome& extra, std::string& skip) {
             const std::vector<std::string> nmea{"--protocol", "nmea",         "--offset",
                                                 "2.750",      "--satellites", "8"};
             std::vector<std::string> at9600 = nmea;
             at9600.insert(at9600.end(), {"--rate", "9600"});
             std::vector<std::string> at4800 = nmea;
             at4800.insert(at4800.end(), {"--rate", "4800"});
             return ReceiverChangedCase(rig, extra, skip, {.mode = "Generic NMEA", .rateIndex = 3}, at4800,
                                        at9600, "no time from the GPS receiver");
         }});
    for (const bool autoRestart : {false, true}) {
        cases.push_back({autoRestart ? "rate-changed-running-auto-restart" : "rate-changed-running",
                         autoRestart
                             ? "the same, with auto-restart on"
                             : "Motorola Binary at 9600, the receiver at 4800 from its 20th second, the "
                               "port left open",
                         [autoRestart](Rig& rig, Outcome& extra, std::string& skip) {
                             return RateChangedCase(rig, extra, skip, autoRestart);
                         }});
    }
    for (const auto& [name, fault, settings, rate] :
         {std::tuple{"rate-19200-stored-9600", "the receiver at 19200, Motorola Binary at 9600 stored",
                     Settings{}, "19200"},
          std::tuple{"rate-4800-stored-9600", "the receiver at 4800, Motorola Binary at 9600 stored",
                     Settings{}, "4800"},
          std::tuple{"rate-19200-search", "the receiver at 19200, Search at 9600 stored; then a restart",
                     Settings{.mode = "Search"}, "19200"},
          std::tuple{"rate-4800-auto-restart",
                     "the receiver at 4800, Motorola Binary at 9600 stored, auto-restart on; then a restart",
                     Settings{.autoRestart = true}, "4800"}}) {
        cases.push_back({name, fault, [settings, rate](Rig& rig, Outcome& extra, std::string& skip) {
                             return OtherRateCase(rig, extra, skip, settings, rate);
                         }});
    }
    cases.push_back({"rollover-replay", "the rollover capture replayed, its data right behind the pulse",
                     RolloverReplayCase, true});
    for (const auto& [name, fault, offBy] :
         {std::tuple{"clock-12-years-fast", "the PC clock 12 years fast at the start (past 2038)",
                     kTwelveYearsS},
          std::tuple{"clock-27-years-slow", "the PC clock 27 years slow at the start (before 2000)",
                     -kTwentySevenYearsS}}) {
        cases.push_back({name, fault, [offBy](Rig& rig, Outcome& extra, std::string& skip) {
                             return ClockYearsOffCase(rig, extra, skip, offBy);
                         }});
    }
    cases.push_back({"server-late", "the receiver's server up 5 s after the program",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return ServerLateCase(rig, extra, skip, false);
                     }});
    cases.push_back(
        {"server-late-auto-restart", "the same, with auto-restart on",
         [](Rig& rig, Outcome& extra, std::string& skip) { return ServerLateCase(rig, extra, skip, true); }});
    cases.push_back(
        {"search-4800", "Search chosen (4800 stored), the receiver at 9600; then a restart",
         [](Rig& rig, Outcome& extra, std::string& skip) { return RateCase(rig, extra, skip, "Search"); }});
    cases.push_back({"nmea-4800",
                     "Motorola NMEA chosen (4800 stored), the receiver binary at 9600; then a restart",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return RateCase(rig, extra, skip, "Motorola NMEA");
                     }});
    cases.push_back({"channel-probe-garbled", "random bytes for the answer to the 12-channel probe",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return ProxiedCase(rig, extra, skip, FaultOptions{.garbleAnswerTo = "Ha"}, 20s,
                                            {.minSets = 10});
                     }});
    cases.push_back(
        {"settings-damaged", "the settings file damaged after a run that saved it", DamagedSettingsCase});
    cases.push_back({"settings-damaged-no-copy", "the settings file damaged, no good copy beside it",
                     DamagedSettingsWithoutCopyCase});
    AddSettingsCases(cases);
    AddOscillatorCases(cases);
    cases.push_back({"pps-flood", "the 1PPS line flooded (1000 edges a second)",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return NoSetCase(rig, extra, skip, {}, {"--pulse", "1000hz"},
                                          {"pulses more than once a second"});
                     }});
    cases.push_back({"pps-inverted", "the 1PPS pulse inverted (the receiver's second on the falling edge)",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return NoSetCase(rig, extra, skip, {}, {"--pulse", "inverted"},
                                          {"the receiver's pulse is inverted"});
                     }});
    cases.push_back({"pps-bounce", "every 1PPS pulse bouncing (down and up again 3 ms after its rise)",
                     WatchedCase({}, OncoreReceiver({"--bounce", "3"}), {.minSets = 25, .maxGapS = 2.5})});
    cases.push_back({"pps-setting-4", "\"1PPS Interface\" = 4 in the settings",
                     [](Rig& rig, Outcome& extra, std::string& skip) {
                         return NoSetCase(rig, extra, skip, {.ppsInterface = 4}, {},
                                          {"1PPS Interface = 4", "clock is not set"});
                     }});
    // One late pulse in ten, and one in three (a machine so loaded that most pairs of edges in a row are
    // out of step, each late one spoiling two): the pulses in time still set, and only they.
    for (const auto& [name, fault, every, minSets, maxGapS] :
         {std::tuple{"late-pulse", "every tenth pulse 4 ms late (a busy machine)", "10:4", 25, 2.5},
          std::tuple{"late-pulse-every-third", "every third pulse 4 ms late (a heavily loaded machine)",
                     "3:4", 15, 3.5}}) {
        cases.push_back({name, fault, [every, minSets, maxGapS](Rig& rig, Outcome&, std::string& skip) {
                             const std::string address =
                                 rig.StartReceiver({}, OncoreReceiver({"--late-pulse", every}), skip);
                             if (address.empty()) {
                                 return Expectation{};
                             }
                             rig.WatchProgram(address, 40s);
                             return Expectation{.minSets = static_cast<std::size_t>(minSets),
                                                .maxGapS = maxGapS};
                         }});
    }
    // The other receivers' clock path (the Oncore's is above): an NMEA receiver (its time sentence after the
    // pulse it labels) and a u-blox in UBX, on time, with lost pulses, silent for seconds, and with the PC
    // clock years off (an NMEA date has two digits for its year).
    struct OtherReceiver {
        const char* name;
        const char* mode;
        int rateIndex;
        std::vector<std::string> args;
    };
    const std::vector<OtherReceiver> receivers{
        {"oncore", "Motorola Binary", 4, {"--protocol", "oncore", "--channels", "12"}},
        {"nmea", "Generic NMEA", 3, {"--protocol", "nmea", "--rate", "4800"}},
        {"ubx", "u-blox UBX", 4, {"--protocol", "ubx", "--rate", "9600"}}};
    for (const OtherReceiver& r : std::vector(receivers.begin() + 1, receivers.end())) {
        struct Fault {
            const char* name;
            const char* fault;
            std::vector<std::string> args;
            Expectation expectation;
            std::int64_t clockOffBy = 0; // the PC clock this far off at the start
        };
        for (const Fault& f :
             {Fault{"steady", "on time, an idle machine", {}, {.minSets = 15, .maxGapS = 2.5}},
              Fault{"lost-pulses",
                    "one 1PPS pulse in ten lost",
                    {"--drop-pulses", "10"},
                    {.minSets = 25, .maxGapS = 2.5}},
              Fault{"silent-3s",
                    "silent 3 s of every 12, the port open",
                    {"--silent", "12:3"},
                    {.minSets = 20, .maxGapS = 5.5}},
              Fault{"clock-27-years-slow",
                    "the PC clock 27 years slow at the start",
                    {},
                    {.minSets = 25},
                    -kTwentySevenYearsS},
              Fault{"clock-12-years-fast",
                    "the PC clock 12 years fast at the start",
                    {},
                    {.minSets = 25},
                    kTwelveYearsS},
              // Its dates 1024 weeks back: every set must take the date the rollover resolves to, so the
              // suite's usual offset measures the whole of it.
              Fault{"week-rollover",
                    "its dates 1024 weeks back (a 10-bit week count wrapped)",
                    {"--offset", std::to_string(static_cast<double>(kReceiverOffsetUs) / 1e6 -
                                                static_cast<double>(kWeekRolloverS))},
                    {.minSets = 25, .maxGapS = 2.5, .mustSay = {"(GPS week rollover, "}}}}) {
            cases.push_back({std::string(r.name) + "-" + f.name, std::string(r.mode) + " receiver " + f.fault,
                             WatchedCase({.mode = r.mode, .rateIndex = r.rateIndex},
                                         ReceiverArgs(r.args, f.args), f.expectation, f.clockOffBy)});
        }
        cases.push_back({std::string(r.name) + "-receiver-late",
                         std::string(r.mode) + " receiver powered a minute after the program opened its port",
                         [r](Rig& rig, Outcome& extra, std::string& skip) {
                             return LateReceiverCase(rig, extra, skip,
                                                     {.mode = r.mode, .rateIndex = r.rateIndex},
                                                     ReceiverArgs(r.args, {}), std::string(r.name) != "nmea");
                         }});
    }
    // Faults every receiver meets: a time message with a wrong second or date between right ones (a
    // glitch; the pulses right), time messages lost for seconds while the pulses go on, the program stalled
    // across its pulses, the PC clock stepped by someone else.
    for (const OtherReceiver& r : receivers) {
        const Settings settings{.mode = r.mode, .rateIndex = r.rateIndex};
        const std::string name = r.name;
        const std::string receiver = std::string(r.mode) + " receiver ";
        const Expectation steady{.minSets = 25, .maxGapS = 5.5};
        for (const auto& [fault, text, args, expectation] :
             {std::tuple{"second-glitch", "one time message a second ahead, later one a second behind",
                         std::vector<std::string>{"--jump", "15:1", "--jump", "16:-1", "--jump", "30:-1",
                                                  "--jump", "31:1"},
                         steady},
              std::tuple{"date-glitch", "one time message a day ahead",
                         std::vector<std::string>{"--jump", "15:86400", "--jump", "16:-86400"}, steady},
              std::tuple{"messages-lost-3s", "no time message 3 s of every 12, the pulses going on",
                         std::vector<std::string>{"--mute", "12:3"}, steady},
              // Only the pulses that rise within the tolerance of the earliest recent one set the clock.
              // (With 3 ms of jitter the first sets after the start, from two edges, may follow a pulse well
              // over 1 ms late: the program cannot tell a late pulse from the phase before it has seen an
              // early one.)
              std::tuple{"pulse-jitter-0.5ms", "each pulse 0 to 0.5 ms late at random",
                         std::vector<std::string>{"--jitter", "0.5"}, Expectation{.minSets = 10}}}) {
            cases.push_back({name + "-" + fault, receiver + text,
                             WatchedCase(settings, ReceiverArgs(r.args, args), expectation)});
        }
        // Without time after its start and after each restart, as its protocol says (the epoch for its date,
        // and for NMEA and UBX the time flagged not valid), its pulses going on: no set from that time, sets
        // again once it has time. A restart costs the 3 silent seconds, the 10 without time and the edges
        // that find the phase again. The Oncore's and NMEA's epoch dates are said; a UBX time flagged not
        // valid is passed over quietly.
        cases.push_back(
            {name + "-restart-no-time",
             receiver + "without time 10 s after its start and after each restart (silent 3 s of every 30)",
             WatchedCase(settings, ReceiverArgs(r.args, {"--no-time", "10", "--silent", "30:3"}),
                         {.minSets = 15,
                          .maxGapS = 17.5,
                          .mustSay = name == "ubx" ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"is its start-up default"}})});
        const std::vector<std::string> args = ReceiverArgs(r.args, {});
        if (name != "oncore") {
            cases.push_back({name + "-stall", receiver + "the program stopped from x.200 to x.520, 30 s",
                             [settings, args](Rig& rig, Outcome& extra, std::string& skip) {
                                 return StallCase(rig, extra, skip, settings, args);
                             }});
        }
        for (const auto& [fault, text, stepUs] :
             {std::tuple{"clock-stepped-back-1h", "the PC clock put an hour back by someone else, twice",
                         std::int64_t{-3'600'000'000}},
              std::tuple{"clock-stepped-ahead-2s", "the PC clock put 2 s ahead by someone else, twice",
                         std::int64_t{2'000'000}},
              std::tuple{"clock-stepped-back-0.3s", "the PC clock put 0.3 s back by someone else, twice",
                         std::int64_t{-300'000}},
              std::tuple{"clock-stepped-ahead-1y", "the PC clock put a year ahead by someone else, twice",
                         std::int64_t{36525LL * 864 * 1'000'000}}}) {
            cases.push_back({name + "-" + fault, receiver + text,
                             [settings, args, stepUs](Rig& rig, Outcome& extra, std::string& skip) {
                                 return ClockSteppedCase(rig, extra, skip, settings, args, stepUs);
                             }});
        }
    }
    AddPairingAndLineCases(cases);
    return cases;
}

// ---- The table

std::string Micros(std::int64_t us) {
    char text[32];
    if (us >= 1'000'000) {
        std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(us) / 1e6);
    } else if (us >= 1000) {
        std::snprintf(text, sizeof text, "%.2f ms", static_cast<double>(us) / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%lld us", static_cast<long long>(us));
    }
    return text;
}

CaseResult RunCase(const Case& c, const fs::path& dir) {
    CaseResult result;
    result.name = c.name;
    result.fault = c.fault;
    Outcome extra;
    {
        Rig rig(dir);
        std::string skip;
        result.expectation = c.run(rig, extra, skip);
        if (!skip.empty()) {
            result.skipped = true;
            result.skipReason = skip;
            return result;
        }
        rig.StopProgram();
        result.outcome = rig.Measure(c.replay);
    }
    Outcome& out = result.outcome;
    out.notes = extra.notes + out.notes;
    const Expectation& e = result.expectation;
    for (const std::string& text : e.mustSay) {
        if (out.programErr.find(text) == std::string::npos) {
            result.said = false;
        }
    }
    if (out.beyondTolerance > 0) {
        result.failures.push_back(std::to_string(out.beyondTolerance) + " sets more than 1 ms off");
    }
    if (out.sets.size() + out.setsExcused < e.minSets) {
        result.failures.push_back(
            std::to_string(out.sets.size()) + " sets (and " + std::to_string(out.setsExcused) +
            " skipped after late pulses) where at least " + std::to_string(e.minSets) + " were due");
    }
    if (e.maxGapS > 0 && out.largestGapS > e.maxGapS) {
        char text[80];
        std::snprintf(text, sizeof text, "%.1f s without a set", out.largestGapS);
        result.failures.push_back(text);
    }
    if (!result.said) {
        result.failures.push_back("not said on standard error");
    }
    result.failures.insert(result.failures.end(), extra.broken.begin(), extra.broken.end());
    for (const std::string& text : e.mustNotSay) {
        if (out.programErr.find(text) != std::string::npos) {
            result.failures.push_back("said on standard error: " + text);
        }
    }
    if (g_smoke) {
        // A sanitized program on a test machine is no measure of timing: only what it leaves unsaid fails.
        std::erase_if(result.failures,
                      [](const std::string& f) { return f.find("off") != std::string::npos; });
    }
    return result;
}

void PrintRow(const CaseResult& r) {
    if (r.skipped) {
        std::printf("| %s | %s | - | - | - | - | skipped: %s |\n", r.name.c_str(), r.fault.c_str(),
                    r.skipReason.c_str());
        return;
    }
    const Outcome& o = r.outcome;
    char gap[32] = "-";
    if (o.sets.size() > 1) {
        std::snprintf(gap, sizeof gap, "%.1f s", o.largestGapS);
    }
    std::printf("| %s | %s | %zu | %s | %s | %s | %s |\n", r.name.c_str(), r.fault.c_str(), o.sets.size(),
                o.sets.empty() ? "-" : Micros(o.largestErrorUs).c_str(), gap,
                r.expectation.mustSay.empty() ? "-" : (r.said ? "yes" : "NO"),
                r.failures.empty() ? "PASS" : "FAIL");
}

std::string LoadAverage() {
    std::istringstream fields(testsupport::ReadWholeFile("/proc/loadavg"));
    std::string one, five, fifteen;
    fields >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> chosen;
    fs::path keep;
    bool list = false;
    g_tree = OwnTree();
    // CTest's smoke run asks through the environment: it passes every benchmark the same arguments.
    g_smoke = std::getenv("DOLIVA_FAULT_SMOKE") != nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (arg == "--smoke") {
            g_smoke = true;
        } else if (arg == "--tree" && i + 1 < argc) {
            g_tree = argv[++i];
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else if (arg.starts_with("--benchmark")) {
            // CTest's smoke run passes Google Benchmark's options to every benchmark.
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "bench_fault_injection: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            chosen.push_back(arg);
        }
    }
    std::vector<Case> cases = AllCases();
    if (list) {
        for (const Case& c : cases) {
            std::printf("%-26s %s\n", c.name.c_str(), c.fault.c_str());
        }
        return 0;
    }
    if (g_smoke && chosen.empty()) {
        chosen = {"server-late", "pps-setting-4"};
    }
    if (!chosen.empty()) {
        for (const std::string& name : chosen) {
            if (std::none_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; })) {
                std::fprintf(stderr, "bench_fault_injection: no case %s (--list shows them)\n", name.c_str());
                return 2;
            }
        }
        std::erase_if(cases, [&](const Case& c) {
            return std::find(chosen.begin(), chosen.end(), c.name) == chosen.end();
        });
    }
    const fs::path program = g_tree / "app" / "doliva";
    if (!fs::exists(program) || !fs::exists(g_tree / "tools" / "simulator" / "doliva-receiver-sim")) {
        std::fprintf(stderr, "bench_fault_injection: no program and simulator in %s\n", g_tree.c_str());
        return 2;
    }
    const fs::path base = keep.empty() ? testsupport::MakeScratchFolder("doliva-faults") : keep;
    if (base.empty()) {
        std::fprintf(stderr, "bench_fault_injection: no folder for the cases under %s\n",
                     testsupport::ScratchRoot().c_str());
        return 2;
    }
    std::printf("fault injection: %s, %zu cases, load average %s on %u cores\n", program.c_str(),
                cases.size(), LoadAverage().c_str(), std::thread::hardware_concurrency());
    std::fflush(stdout);
    std::vector<CaseResult> results;
    const auto start = SteadyClock::now();
    for (const Case& c : cases) {
        const auto caseStart = SteadyClock::now();
        results.push_back(RunCase(c, base / c.name));
        const CaseResult& r = results.back();
        std::printf(
            "  %-26s %s in %llds%s%s\n", c.name.c_str(),
            r.skipped ? "skipped" : (r.failures.empty() ? "PASS" : "FAIL"),
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - caseStart).count()),
            r.outcome.notes.empty() ? "" : ": ", r.outcome.notes.c_str());
        for (const std::string& failure : r.failures) {
            std::printf("      %s\n", failure.c_str());
        }
        std::fflush(stdout);
    }
    std::printf("\n| case | fault | sets | largest error | longest without a set | said | result |\n"
                "|---|---|---|---|---|---|---|\n");
    bool failed = false;
    for (const CaseResult& r : results) {
        PrintRow(r);
        failed = failed || !r.failures.empty();
    }
    std::printf("\n%lld s in all, load average %s\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - start).count()),
                LoadAverage().c_str());
    if (keep.empty()) {
        if (failed) {
            std::printf("the cases' files are kept in %s\n", base.c_str());
        } else {
            fs::remove_all(base);
        }
    }
    return failed ? 1 : 0;
}
