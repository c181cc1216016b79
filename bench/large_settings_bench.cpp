// The program's start and close with a settings file near the largest one it accepts (4 MiB), besides the
// program's own settings: tens of thousands of keys in no order and one key of thousands of values; and tens
// of thousands of values side by side under one key. The built program runs headless with no receiver; its
// start is timed from its launch to its saying it runs, its close from SIGTERM to its end, and the file it
// leaves must hold every key and value it was given. Goals in the optimised build: a start within 2 s and a
// close within 1 s.
//
// DOLIVA_BENCH_KEYS (default 55000) sets how many keys the first file holds and DOLIVA_BENCH_VALUES (default
// 75000) how many values the second holds under one key, so that the smoke run stays short.
#include "platform/registry/Hive.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchRoot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kProgramSettings[] = "REGEDIT4\n\n"
                                    "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                                    "\"Port\"=\"COM1\"\n"
                                    "\"COM Ports\"=\"COM1\"\n"
                                    "\"PEX Mode\"=\"Motorola Binary\"\n\n"
                                    "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync]\n"
                                    "\"Time Sync Mode\"=dword:00000002\n\n";

int Count(const char* variable, int fallback) {
    const char* count = std::getenv(variable);
    return count && *count ? std::max(1, std::atoi(count)) : fallback;
}

// 0 to count - 1 in an order of their own, the same at every run.
std::vector<int> Shuffled(int count, unsigned seed) {
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

// The program's settings, `keys` keys of one value each in a shuffled order under 100 groups, and one key of
// a tenth as many values, written as the program writes a file (so that its own rewrite keeps the size).
std::string LargeSettings(int keys) {
    std::string text = kProgramSettings;
    text += "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk]\n\n";
    char line[160];
    for (int group = 0; group < 100; ++group) {
        std::snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk\\G%02d]\n\n", group);
        text += line;
    }
    for (int n : Shuffled(keys, 7)) {
        std::snprintf(line, sizeof line,
                      "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk\\G%02d\\K%06d]\n\"V\"=\"%06d\"\n\n",
                      n % 100, n, n);
        text += line;
    }
    text += "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk\\Many Values]\n";
    for (int n = keys / 10; n > 0; --n) {
        std::snprintf(line, sizeof line, "\"Value %06d\"=dword:%08x\n", n, n);
        text += line;
    }
    return text + "\n";
}

// The program's settings and one key of `values` values side by side in a shuffled order, text and numbers
// in turn, written as the program writes a file.
std::string ManyValuesUnderOneKey(int values) {
    std::string text = kProgramSettings;
    text += "[HKEY_CURRENT_USER\\Software\\Halvorn\\Side By Side]\n";
    char line[160];
    for (int n : Shuffled(values, 11)) {
        if (n % 2 == 0) {
            std::snprintf(line, sizeof line, "\"Value %06d\"=\"Text of the value numbered %06d\"\n", n, n);
        } else {
            std::snprintf(line, sizeof line, "\"Value %06d\"=dword:%08x\n", n, n);
        }
        text += line;
    }
    return text + "\n";
}

// Whether the file the program left holds each of `names` (key paths or value names, as written).
bool Holds(const std::string& file, const std::vector<std::string>& names) {
    return std::all_of(names.begin(), names.end(),
                       [&](const std::string& name) { return file.find(name) != std::string::npos; });
}

fs::path ProgramPath() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "doliva";
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Starts and closes the program on `settings` and counts the times; the file it leaves must hold `kept`.
// `count` is what the file holds many of (keys or values), as the counter `unit`.
void StartAndClose(benchmark::State& state, const std::string& settings, const std::vector<std::string>& kept,
                   const char* unit, int count) {
    const fs::path program = ProgramPath();
    if (!fs::exists(program)) {
        state.SkipWithError("the program is not built beside the benchmark");
        return;
    }
    const fs::path dir = testsupport::ScratchRoot() / ("large-settings-" + std::to_string(getpid()));
    if (settings.size() > doliva::registry::kMaxHiveBytes) {
        state.SkipWithError("the settings made are larger than the program accepts");
        return;
    }
    std::vector<std::string> env{"DOLIVA_DISPLAY=headless", "DOLIVA_CONFIG_DIR=" + dir.string(),
                                 "DOLIVA_CLOCK=simulated", "DOLIVA_SCHEDULING=ordinary"};
    for (int n = 1; n <= 8; ++n) {
        env.push_back("DOLIVA_COM" + std::to_string(n) + "=fake://absent");
    }
    double startS = 0, closeS = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "user.reg", std::ios::binary) << settings;

        const auto launched = Clock::now();
        testsupport::ChildProcess run({program.string(), "-noservice"}, env, dir / "program");
        // It says it runs headless once its window is up and the receiver's port is being opened.
        while (run.Running() && run.Stderr().find("running headless") == std::string::npos &&
               Clock::now() - launched < 300s) {
            std::this_thread::sleep_for(2ms);
        }
        const auto started = Clock::now();
        if (run.Stderr().find("running headless") == std::string::npos) {
            state.SkipWithError(("the program did not start: " + run.Stderr()).c_str());
            break;
        }
        kill(run.Pid(), SIGTERM);
        const int status = run.Wait(300s);
        const auto closed = Clock::now();
        if (status != 0) {
            state.SkipWithError(("the program did not close cleanly: " + run.Stderr()).c_str());
            break;
        }
        startS = Seconds(started - launched);
        closeS = Seconds(closed - started);
        state.SetIterationTime(startS + closeS);

        std::ifstream in(dir / "user.reg", std::ios::binary);
        const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!Holds(left, kept)) {
            state.SkipWithError("the settings file lost what it was given");
            break;
        }
    }
    fs::remove_all(dir);
    state.counters["start_s"] = startS;
    state.counters["close_s"] = closeS;
    state.counters[unit] = count;
    state.counters["file_mib"] = static_cast<double>(settings.size()) / (1 << 20);
}

std::string Numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

void BM_StartAndCloseWithLargeSettings(benchmark::State& state) {
    const int keys = Count("DOLIVA_BENCH_KEYS", 55000);
    StartAndClose(state, LargeSettings(keys),
                  {"\\K000000]", Numbered("\\K%06d]", keys - 1), "\"Value 000001\""}, "keys", keys);
}
BENCHMARK(BM_StartAndCloseWithLargeSettings)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_StartAndCloseWithManyValuesUnderOneKey(benchmark::State& state) {
    const int values = Count("DOLIVA_BENCH_VALUES", 75000);
    StartAndClose(state, ManyValuesUnderOneKey(values),
                  {"\"Value 000000\"=\"Text of the value numbered 000000\"\n",
                   Numbered("\"Value %06d\"=", values - 1), Numbered("\"Value %06d\"=", values / 2)},
                  "values", values);
}
BENCHMARK(BM_StartAndCloseWithManyValuesUnderOneKey)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
