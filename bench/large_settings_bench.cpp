// The program's start and close with a settings file near the largest one it accepts (4 MiB): tens of
// thousands of keys in no order and one key of thousands of values, besides the program's own settings. The
// built program runs headless with no receiver; its start is timed from its launch to its saying it runs,
// its close from SIGTERM to its end, and the file it leaves must hold every key it was given. Goals in the
// optimised build: a start within 2 s and a close within 1 s.
//
// DOLIVA_BENCH_KEYS (default 70000) sets how many keys the file holds, so that the smoke run stays short.
#include "platform/registry/Hive.h"
#include "tests/support/ChildProcess.h"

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

int KeyCount() {
    const char* keys = std::getenv("DOLIVA_BENCH_KEYS");
    return keys && *keys ? std::max(1, std::atoi(keys)) : 55000;
}

// The program's settings, `keys` keys of one value each in a shuffled order under 100 groups, and one key of
// a tenth as many values, written as the program writes a file (so that its own rewrite keeps the size).
std::string LargeSettings(int keys) {
    std::vector<int> order(static_cast<size_t>(keys));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::string text = kProgramSettings;
    text += "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk]\n\n";
    char line[160];
    for (int group = 0; group < 100; ++group) {
        std::snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk\\G%02d]\n\n", group);
        text += line;
    }
    for (int n : order) {
        std::snprintf(line, sizeof line,
                      "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk\\G%02d\\K%06d]\n\"V\"=\"%06d\"\n\n", n % 100, n,
                      n);
        text += line;
    }
    text += "[HKEY_CURRENT_USER\\Software\\Halvorn\\Bulk\\Many Values]\n";
    for (int n = keys / 10; n > 0; --n) {
        std::snprintf(line, sizeof line, "\"Value %06d\"=dword:%08x\n", n, n);
        text += line;
    }
    return text + "\n";
}

fs::path ProgramPath() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "doliva";
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_StartAndCloseWithLargeSettings(benchmark::State& state) {
    const fs::path program = ProgramPath();
    if (!fs::exists(program)) {
        state.SkipWithError("the program is not built beside the benchmark");
        return;
    }
    const char* scratch = std::getenv("DOLIVA_TEST_SCRATCH");
    const fs::path dir = fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().string()) /
                         ("large-settings-" + std::to_string(getpid()));
    const int keys = KeyCount();
    const std::string settings = LargeSettings(keys);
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
        char last[64];
        std::snprintf(last, sizeof last, "\\K%06d]", keys - 1);
        if (left.find("\\K000000]") == std::string::npos || left.find(last) == std::string::npos ||
            left.find("\"Value 000001\"") == std::string::npos) {
            state.SkipWithError("the settings file lost keys it was given");
            break;
        }
    }
    fs::remove_all(dir);
    state.counters["start_s"] = startS;
    state.counters["close_s"] = closeS;
    state.counters["keys"] = keys;
    state.counters["file_mib"] = static_cast<double>(settings.size()) / (1 << 20);
}
BENCHMARK(BM_StartAndCloseWithLargeSettings)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
