// The program run against the receiver simulator, as the end-to-end tests and the benchmark that measures it
// do: the simulator on loopback RFC 2217, the program's settings and environment, and reading back the
// simulated clock's log ("real=... set=... offset=..." per set) and the simulator's pulse timings.
#pragma once

#include "ChildProcess.h"
#include "WholeFile.h"
#include "app/EdgePhaseTracker.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// The simulator at `path` on a free loopback port with its 1PPS on DCD; Address() is empty when it did not
// start.
class ReceiverSimulator {
public:
    // `listen`: the server's address, any free port unless given (a server started again on the port of
    // one that went).
    ReceiverSimulator(const std::string& path, std::vector<std::string> args, const fs::path& dir,
                      const std::string& listen = "127.0.0.1:0") {
        std::vector<std::string> argv{path};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--rfc2217", listen, "--pps", "dcd"});
        m_process.emplace(argv, std::vector<std::string>{},
                          dir / ("simulator-" + std::to_string(++m_starts)));
        // It says its address once listening: within a minute on a machine at four times its cores' load.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_address.empty() && m_process->Running() && std::chrono::steady_clock::now() < until) {
            const std::string out = m_process->Stdout();
            if (const auto end = out.find('\n'); end != std::string::npos) {
                m_address = out.substr(0, end);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (m_address.empty()) {
            std::cerr << "the simulator " << (m_process->Running() ? "said no address within 60 s" : "ended")
                      << "; it wrote:\n"
                      << m_process->Stderr() << "\n";
        }
    }
    const std::string& Address() const { return m_address; }
    std::string Log() const { return m_process->Stderr(); }
    pid_t Pid() const { return m_process->Pid(); }

private:
    std::optional<ChildProcess> m_process;
    std::string m_address;
    static inline int m_starts = 0;
};

// The settings a first start would find: the receiver on COM1 with its 1PPS on DCD, and the clock set at
// every second.
inline void WriteSettings(const fs::path& configDir, const std::string& pexMode, int rateIndex) {
    fs::create_directories(configDir);
    std::ofstream reg(configDir / "user.reg");
    char rate[16];
    std::snprintf(rate, sizeof rate, "%08x", rateIndex);
    reg << "REGEDIT4\n\n"
        << "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
        << "\"Port\"=\"COM1\"\n"
        << "\"PEX Mode\"=\"" << pexMode << "\"\n"
        << "\"Port Rate\"=dword:" << rate << "\n"
        << "\"1PPS Interface\"=dword:00000001\n\n"
        << "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync]\n"
        << "\"Time Sync Mode\"=dword:00000002\n";
}

// The program against the simulator at address, on the simulated clock logging to clockFile.
inline std::vector<std::string> ProgramEnvironment(const fs::path& configDir, const std::string& address,
                                                   const fs::path& clockFile) {
    std::vector<std::string> env{"DOLIVA_CONFIG_DIR=" + configDir.string(), "DOLIVA_COM1=" + address,
                                 "DOLIVA_CLOCK=simulated", "DOLIVA_CLOCK_FILE=" + clockFile.string()};
    for (int n = 2; n <= 8; ++n) {
        env.push_back("DOLIVA_COM" + std::to_string(n) + "=fake://absent");
    }
    return env;
}

// One line of the simulated clock's log: "real=<iso> set=<iso> offset=+S.uuuuuu".
struct ClockStepLine {
    int realMillis = 0; // the millisecond within the second of the real time stepped at
    int setMillis = 0;  // and of the time set
    std::int64_t offsetMs = 0;
    std::int64_t offsetUs = 0;
    std::string setDate;              // "2026-12-10T12:00:04.000000Z"
    std::int64_t realMicrosOfDay = 0; // the real time stepped at
};

// "HH:MM:SS.fff..." as microseconds of the day; -1 when it is not such a time.
inline std::int64_t MicrosOfDay(const std::string& text) {
    if (text.size() < 12 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
        return -1;
    }
    std::int64_t micros = 0;
    int digits = 0;
    for (std::size_t i = 9;
         i < text.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        micros = micros * 10 + (text[i] - '0');
        ++digits;
    }
    for (; digits < 6; ++digits) {
        micros *= 10;
    }
    return ((std::atoll(text.substr(0, 2).c_str()) * 60 + std::atoll(text.substr(3, 2).c_str())) * 60 +
            std::atoll(text.substr(6, 2).c_str())) *
               1000000 +
           micros;
}

// How late one of the simulator's 1PPS pulses went out: at least `late` microseconds after its second, and
// at most `sending` microseconds more (the time its transport took to send it). `at` is the moment it was
// logged and `due` the real time its second fell on, in microseconds of the day (-1 when not logged);
// `dropped`: the pulse was left out.
struct PulseTiming {
    std::int64_t at = -1;
    std::int64_t late = 0;
    std::int64_t sending = 0;
    std::int64_t due = -1;
    bool dropped = false;
};

// "hh:mm:ss.mmm 1PPS 12 us late, sent in 34 us, due hh:mm:ss.uuuuuu" and "hh:mm:ss.mmm 1PPS dropped, due
// hh:mm:ss.uuuuuu" lines of the simulator's log.
inline std::vector<PulseTiming> PulseTimings(const std::string& simulatorLog) {
    std::vector<PulseTiming> pulses;
    std::istringstream in(simulatorLog);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find(" 1PPS ");
        if (at == std::string::npos) {
            continue;
        }
        PulseTiming pulse;
        pulse.at = MicrosOfDay(line.substr(0, at));
        if (const auto due = line.find(", due ", at); due != std::string::npos) {
            pulse.due = MicrosOfDay(line.substr(due + 6));
        }
        const auto sent = line.find(" us late, sent in ", at);
        if (sent != std::string::npos) {
            pulse.late = std::atoll(line.c_str() + at + 6);
            pulse.sending = std::atoll(line.c_str() + sent + 18);
        } else if (line.compare(at + 6, 7, "dropped") == 0) {
            pulse.dropped = true;
        } else {
            continue;
        }
        pulses.push_back(pulse);
    }
    return pulses;
}

// The last pulse logged before a moment; an on-time one when none is known.
inline PulseTiming PulseBefore(const std::vector<PulseTiming>& pulses, std::int64_t microsOfDay) {
    PulseTiming last;
    for (const PulseTiming& pulse : pulses) {
        if (pulse.at >= 0 && pulse.at <= microsOfDay) {
            last = pulse;
        }
    }
    return last;
}

// The pulse of the second a set was made in: the last one due at or before it (by the time it was logged,
// for a log without due times); none when no pulse came before.
inline std::optional<PulseTiming> PulseOfSecond(const std::vector<PulseTiming>& pulses,
                                                std::int64_t microsOfDay) {
    std::optional<PulseTiming> last;
    for (const PulseTiming& pulse : pulses) {
        const std::int64_t when = pulse.due >= 0 ? pulse.due : pulse.at;
        if (when >= 0 && when <= microsOfDay) {
            last = pulse;
        }
    }
    return last;
}

// Each clock set against the pulses its phase came from. The program sets the clock from its stamp of its
// second's edge, taken only when it keeps step with the phase of the edges of the seconds before it
// (EdgePhaseTracker's window). It cannot tell a pulse the simulator itself sent late (a busy machine held its
// thread back) from a receiver's, so that phase may be such a pulse's: a set is right when it reads the
// receiver's time (`receiverOffsetUs`; with `anyWholeSeconds`, as for a replayed capture whose time is its
// own, only the fraction of a second) as its own pulse or one of the window went out, within `toleranceUs`,
// and is not stamped before its own pulse went out. A pulse held back on purpose (the receiver's fault) gives
// the phase of its second, not its late one. A set in a second whose pulse was left out, or before any
// pulse, or after the next second's, is a fault: it came from no edge.
struct PulseCheck {
    int compared = 0;
    int faults = 0;
    std::int64_t largestErrorUs = 0;
    std::string faultLines;
};

// How far a stamp `stampLateUs` after its second lies from when `pulse` went out (after its own second):
// negative before it, positive after it, 0 while it was being sent; within half a second for a replay.
inline std::int64_t StampOffPulse(std::int64_t stampLateUs, const PulseTiming& pulse, bool anyWholeSeconds) {
    std::int64_t off = stampLateUs - pulse.late;
    if (anyWholeSeconds) {
        off = ((off % 1'000'000) + 1'500'000) % 1'000'000 - 500'000;
    }
    return off < 0 ? off : off > pulse.sending ? off - pulse.sending : 0;
}

inline PulseCheck CheckSetsAgainstPulses(const std::vector<ClockStepLine>& steps,
                                         const std::vector<PulseTiming>& pulses,
                                         std::int64_t receiverOffsetUs, bool anyWholeSeconds = false,
                                         std::int64_t toleranceUs = 1000) {
    constexpr std::int64_t kWindowUs = EdgePhaseTracker::kWindowSeconds * 1'000'000 + 500'000;
    const auto dueOf = [](const PulseTiming& pulse) { return pulse.due >= 0 ? pulse.due : pulse.at; };
    PulseCheck check;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ClockStepLine& step = steps[i];
        const std::optional<PulseTiming> own = PulseOfSecond(pulses, step.realMicrosOfDay);
        char line[200];
        if (!own || own->dropped || step.realMicrosOfDay - dueOf(*own) >= 1'000'000) {
            ++check.faults;
            std::snprintf(line, sizeof line, "set %zu (offset %+lld us) came in a second without a pulse\n",
                          i, static_cast<long long>(step.offsetUs));
            check.faultLines += line;
            continue;
        }
        ++check.compared;
        const std::int64_t stampLateUs = receiverOffsetUs - step.offsetUs;
        const std::int64_t beforeOwnUs = StampOffPulse(stampLateUs, *own, anyWholeSeconds);
        std::int64_t nearestUs = beforeOwnUs;
        std::int64_t latestInWindowUs = own->late;
        for (const PulseTiming& pulse : pulses) {
            const std::int64_t ahead = dueOf(*own) - dueOf(pulse);
            if (pulse.dropped || ahead <= 0 || ahead > kWindowUs) {
                continue;
            }
            latestInWindowUs = std::max(latestInWindowUs, pulse.late);
            const std::int64_t off = StampOffPulse(stampLateUs, pulse, anyWholeSeconds);
            if (std::abs(off) < std::abs(nearestUs)) {
                nearestUs = off;
            }
        }
        const std::int64_t errorUs = beforeOwnUs < -toleranceUs ? beforeOwnUs : nearestUs;
        check.largestErrorUs = std::max(check.largestErrorUs, std::abs(errorUs));
        if (std::abs(errorUs) > toleranceUs) {
            ++check.faults;
            std::snprintf(line, sizeof line,
                          "set %zu is %+lld us off the nearest pulse of its phase (offset %+lld us; its own "
                          "pulse %lld us late, the latest of the window %lld us)\n",
                          i, static_cast<long long>(errorUs), static_cast<long long>(step.offsetUs),
                          static_cast<long long>(own->late), static_cast<long long>(latestInWindowUs));
            check.faultLines += line;
        }
    }
    return check;
}

inline std::optional<int> MillisOfIso(const std::string& line, const std::string& key) {
    const auto at = line.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const auto dot = line.find('.', at);
    if (dot == std::string::npos || dot + 4 > line.size()) {
        return std::nullopt;
    }
    return std::atoi(line.substr(dot + 1, 3).c_str());
}

inline std::vector<ClockStepLine> ReadClockSteps(const std::filesystem::path& clockFile) {
    std::vector<ClockStepLine> steps;
    std::istringstream in(ReadWholeFile(clockFile));
    std::string line;
    while (std::getline(in, line)) {
        const auto real = MillisOfIso(line, "real=");
        const auto set = MillisOfIso(line, "set=");
        const auto key = line.find("offset=");
        if (!real || !set || key == std::string::npos) {
            continue;
        }
        const std::string value = line.substr(key + 7);
        const auto dot = value.find('.');
        if (dot == std::string::npos || value.size() < dot + 7) {
            continue;
        }
        const std::int64_t seconds = std::llabs(std::atoll(value.substr(0, dot).c_str()));
        const std::int64_t micros = std::atoll(value.substr(dot + 1, 6).c_str());
        const std::int64_t magnitude = seconds * 1000000 + micros;
        const std::int64_t offsetUs = value[0] == '-' ? -magnitude : magnitude;
        const auto setAt = line.find("set=");
        const auto setEnd = line.find(' ', setAt);
        const auto realAt = line.find('T', line.find("real="));
        steps.push_back(
            {*real, *set, offsetUs >= 0 ? offsetUs / 1000 : -((-offsetUs + 999) / 1000), offsetUs,
             line.substr(setAt + 4, setEnd == std::string::npos ? std::string::npos : setEnd - setAt - 4),
             realAt == std::string::npos ? -1 : MicrosOfDay(line.substr(realAt + 1, 15))});
    }
    return steps;
}

} // namespace testsupport
