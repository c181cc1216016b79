// Work that must not grow with the running time. The built program is fed a receiver capture (looped by the
// simulator) without a pause at the line's full rate, 9600 baud, as a receiver set to several messages at
// 10 Hz would send, for ten minutes: the CPU its GUI thread and the whole process take and the memory it
// holds, minute by minute, the first minute beside the last. Once headless and once with its window shown on
// a private X server (the window's memory after 30 s too). The capture is DOLIVA_BENCH_CAPTURE when set, the
// shared oncore-binary.log beside the checkout when it is there, and otherwise one the simulator records of
// its 8-channel Oncore (position, satellites and T-RAIM each second).
// Then, in this process with the program's window on a private X server and the receiver simulator behind
// it, a hundred cycles of the program's dialogs, opened from their menu commands and cancelled, and the
// memory before and after.
//
// DOLIVA_BENCH_SECONDS shortens the ten minutes (the smoke run under CTest uses a few seconds); the samples
// are then tenths of that time. DOLIVA_BENCH_TREE runs the program of another tree (a build before a change;
// the dialog cycles run in this process, of this tree).
#include "app/CMainFrame.h"
#include "app/CPex32App.h"
#include "app/CPex32View.h"
#include "app/ViewCommands.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/DisplaySelect.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ProcessSamples.h"
#include "tests/support/ScratchRoot.h"
#include "tests/support/SimulatorRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tree whose program runs: DOLIVA_BENCH_TREE (another build, to compare with), else the one this
// benchmark was built in (<tree>/bench/bench_stream_growth).
fs::path StreamBenchTree() {
    if (const char* tree = std::getenv("DOLIVA_BENCH_TREE"); tree && *tree) {
        return tree;
    }
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

// The capture to stream, or empty with the reason in `why`; one recorded is written into `dir`.
fs::path StreamBenchCapture(const fs::path& simulator, const fs::path& dir, std::string& why) {
    if (const char* given = std::getenv("DOLIVA_BENCH_CAPTURE"); given && *given) {
        return given;
    }
    const fs::path shared = fs::path(__FILE__).parent_path().parent_path().parent_path() / "shared" /
                            "fixtures" / "receiver-captures" / "oncore-binary.log";
    if (fs::exists(shared)) {
        return shared;
    }
    testsupport::ChildProcess record(
        {simulator.string(), "--protocol", "oncore", "--channels", "8", "--capture", "600"}, {}, dir / "capture");
    if (record.Wait(std::chrono::minutes(2)) != 0) {
        why = "the simulator recorded no capture: " + record.Stderr();
        return {};
    }
    return dir / "capture.stdout";
}

std::chrono::milliseconds StreamBenchDuration() {
    const char* text = std::getenv("DOLIVA_BENCH_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 600);
}

// One tenth of the run: a minute of the ten.
struct StreamSample {
    double guiCpuMsPerS = 0;
    double processCpuMsPerS = 0;
    long rssKib = 0;
};

std::string StreamMib(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return text;
}

void SetMemoryCounter(benchmark::State& state, const std::string& name, long kib) {
    using benchmark::Counter;
    state.counters[name] = Counter(static_cast<double>(kib) * 1024.0, Counter::kDefaults, Counter::kIs1024);
}

void StreamRun(benchmark::State& state, bool windowed) {
    const fs::path tree = StreamBenchTree();
    const fs::path program = tree / "app" / "doliva";
    const fs::path simulatorPath = tree / "tools" / "simulator" / "doliva-receiver-sim";
    if (!fs::exists(program) || !fs::exists(simulatorPath)) {
        state.SkipWithError("the program and the simulator are not built beside the benchmark");
        return;
    }
    testsupport::XvfbProcess xvfb;
    if (windowed) {
        xvfb = testsupport::LaunchXvfb("1024x768x24");
        if (xvfb.display < 0) {
            state.SkipWithError("no private X server (Xvfb)");
            return;
        }
    }
    const fs::path dir = testsupport::MakeScratchFolder("doliva-bench-stream");
    if (dir.empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string why;
    const fs::path capture = StreamBenchCapture(simulatorPath, dir, why);
    if (capture.empty()) {
        state.SkipWithError(why.c_str());
        fs::remove_all(dir);
        testsupport::StopXvfb(xvfb.pid);
        return;
    }
    std::fprintf(stderr, "%s: streaming %s\n", windowed ? "window shown" : "headless", capture.c_str());
    for (auto _ : state) {
        testsupport::WriteSettings(dir / "settings", "Motorola Binary", 4);
        testsupport::ReceiverSimulator simulator(
            simulatorPath.string(), {"--replay", capture.string(), "--loop", "--rate", "9600", "--quiet"}, dir);
        if (simulator.Address().empty()) {
            state.SkipWithError("the simulator did not start");
            break;
        }
        std::vector<std::string> env =
            testsupport::ProgramEnvironment(dir / "settings", simulator.Address(), dir / "clock.log");
        if (windowed) {
            env.push_back("DISPLAY=:" + std::to_string(xvfb.display));
            env.push_back("DOLIVA_DISPLAY=x11");
        } else {
            env.push_back("DOLIVA_DISPLAY=headless");
        }
        testsupport::ChildProcess doliva({program.string(), "-noservice"}, env, dir / "program");
        const pid_t pid = doliva.Pid();

        const auto slice = StreamBenchDuration() / 10;
        const double sliceSeconds = std::chrono::duration<double>(slice).count();
        const auto start = std::chrono::steady_clock::now();
        std::vector<StreamSample> samples;
        long rssAt30s = -1;
        auto before = testsupport::ThreadCpuNs(pid);
        for (int minute = 1; minute <= 10 && doliva.Running(); ++minute) {
            const auto end = start + slice * minute;
            if (rssAt30s < 0 && start + 30s < end) {
                std::this_thread::sleep_until(start + 30s);
                rssAt30s = testsupport::ProcessStatusKib(pid, "VmRSS");
            }
            std::this_thread::sleep_until(end);
            const auto after = testsupport::ThreadCpuNs(pid);
            StreamSample sample;
            for (const auto& [tid, ns] : after) {
                const auto was = before.find(tid);
                const long long cpu = ns - (was != before.end() ? was->second : 0);
                sample.processCpuMsPerS += static_cast<double>(cpu) / 1e6 / sliceSeconds;
                if (tid == pid) {
                    sample.guiCpuMsPerS = static_cast<double>(cpu) / 1e6 / sliceSeconds;
                }
            }
            sample.rssKib = testsupport::ProcessStatusKib(pid, "VmRSS");
            samples.push_back(sample);
            before = after;
            std::fprintf(stderr, "%s, tenth %d: GUI thread %.2f ms/s, process %.2f ms/s, %s\n",
                         windowed ? "window shown" : "headless", minute, sample.guiCpuMsPerS,
                         sample.processCpuMsPerS, StreamMib(sample.rssKib).c_str());
        }
        const long peak = testsupport::ProcessStatusKib(pid, "VmHWM");
        const bool ran = doliva.Running();
        doliva.Stop();
        if (!ran || samples.size() < 10) {
            state.SkipWithError("the program ended before the run did");
            break;
        }
        // The first tenth holds the start: its second half is the first minute's figure.
        state.counters["gui_cpu_ms_per_s_first"] = samples[1].guiCpuMsPerS;
        state.counters["gui_cpu_ms_per_s_last"] = samples.back().guiCpuMsPerS;
        state.counters["cpu_ms_per_s_first"] = samples[1].processCpuMsPerS;
        state.counters["cpu_ms_per_s_last"] = samples.back().processCpuMsPerS;
        SetMemoryCounter(state, "rss_first", samples.front().rssKib);
        SetMemoryCounter(state, "rss_last", samples.back().rssKib);
        SetMemoryCounter(state, "peak_rss", peak);
        if (rssAt30s > 0) {
            SetMemoryCounter(state, "rss_30s", rssAt30s);
        }
        state.counters["load_average"] = testsupport::LoadAverage();
    }
    fs::remove_all(dir);
    testsupport::StopXvfb(xvfb.pid);
}

void BM_StreamHeadless(benchmark::State& state) {
    StreamRun(state, false);
}
BENCHMARK(BM_StreamHeadless)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StreamWithTheWindowShown(benchmark::State& state) {
    StreamRun(state, true);
}
BENCHMARK(BM_StreamWithTheWindowShown)->Iterations(1)->Unit(benchmark::kSecond);

// ---- A hundred cycles of the program's dialogs with its window shown

HWND g_dialogCyclesFrame = nullptr;
int g_dialogCyclesClosed = 0;

// Runs inside each dialog's modal loop: the frame's dialog is cancelled (the active window, or the frame's
// last active pop-up should the activation have gone elsewhere).
void DialogCyclesCancelActive(HWND, UINT, UINT_PTR, DWORD) {
    HWND active = ::GetActiveWindow();
    if (!active || active == g_dialogCyclesFrame) {
        active = ::GetLastActivePopup(g_dialogCyclesFrame);
    }
    if (active && active != g_dialogCyclesFrame) {
        ::PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
        ++g_dialogCyclesClosed;
    }
}

// The thread's messages for a while, as the program's loop handles them with its idle passes (which free
// the framework's temporary objects).
void DialogCyclesPump(CWinApp& app, std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        for (LONG count = 0; app.OnIdle(count); ++count) {
        }
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < end);
}

// Whether the program's window is on a private X server (else headless, when Xvfb is missing).
bool DialogCyclesDisplay() {
    static const bool shown = [] {
        const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb("1024x768x24");
        if (xvfb.display >= 0) {
            setenv("DISPLAY", (":" + std::to_string(xvfb.display)).c_str(), 1);
            unsetenv("DOLIVA_DISPLAY");
        } else {
            setenv("DOLIVA_DISPLAY", "headless", 1);
        }
        const bool sdl = InitializeDisplay(&CPex32View::WarmTextCaches) == DisplayChoice::Sdl;
        RegisterStandardControls();
        DolivaInstallResourceHooks();
        return sdl;
    }();
    return shown;
}

void BM_DialogCyclesWithTheWindowShown(benchmark::State& state) {
    const bool shown = DialogCyclesDisplay();
    const fs::path dir = testsupport::MakeScratchFolder("doliva-bench-dialogs");
    if (dir.empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const fs::path simulatorPath = StreamBenchTree() / "tools" / "simulator" / "doliva-receiver-sim";
    if (!fs::exists(simulatorPath)) {
        state.SkipWithError("the simulator is not built beside the benchmark");
        return;
    }
    // The program against the simulator, so that the receiver's dialogs can be opened.
    testsupport::WriteSettings(dir / "settings", "Motorola Binary", 4);
    testsupport::ReceiverSimulator simulator(simulatorPath.string(), {"--protocol", "oncore", "--channels", "12"},
                                             dir);
    if (simulator.Address().empty()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    for (const std::string& entry :
         testsupport::ProgramEnvironment(dir / "settings", simulator.Address(), dir / "clock.log")) {
        const auto equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    // The dialogs of the menus (closed by the timer from inside their loops): receiver parameters, timing,
    // port, clock setting, averaging, reference position, satellite selection (which the receiver's mode may
    // leave disabled).
    const UINT modal[] = {kCmdReceiverParameters, kCmdTimingParameters,   kCmdSetGpsInterface,
                          kCmdSetPcClock,         kCmdAveragingParameters, kCmdReferenceManual,
                          kCmdManualSatelliteSelect};
    static char name[] = "doliva";
    static char* argv[] = {name, nullptr};
    for (auto _ : state) {
        auto app = std::make_unique<CPex32App>();
        g_firstIdle = 1;
        if (!AfxWinInit(1, argv) || !app->InitApplication() || !app->InitInstance() || !app->m_pMainWnd) {
            state.SkipWithError("the program did not start");
            break;
        }
        g_dialogCyclesFrame = app->m_pMainWnd->GetSafeHwnd();
        // The receiver found and set up: the clock has been set.
        const auto settleEnd = std::chrono::steady_clock::now() + 60s;
        while (testsupport::ReadClockSteps(dir / "clock.log").empty() &&
               std::chrono::steady_clock::now() < settleEnd) {
            DialogCyclesPump(*app, 200ms);
        }
        DialogCyclesPump(*app, 2s);
        const long windowOpen = testsupport::ProcessStatusKib(getpid(), "VmRSS");
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &DialogCyclesCancelActive);
        g_dialogCyclesClosed = 0;
        // The smoke run (a shortened time) makes a few cycles.
        const int cycles = std::getenv("DOLIVA_BENCH_SECONDS") ? 3 : 100;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            for (UINT command : modal) {
                ::SendMessageW(g_dialogCyclesFrame, WM_COMMAND, command, 0);
            }
            DialogCyclesPump(*app, 0ms);
        }
        ::KillTimer(nullptr, timer);
        // Idle for a few seconds, as a user who closed the last dialog leaves the program.
        DialogCyclesPump(*app, 3s);
        const long afterCycles = testsupport::ProcessStatusKib(getpid(), "VmRSS");
        SetMemoryCounter(state, "rss_window_shown", windowOpen);
        SetMemoryCounter(state, "rss_after_cycles", afterCycles);
        state.counters["window_on_x_server"] = shown ? 1 : 0;
        state.counters["cycles"] = cycles;
        state.counters["dialogs_closed"] = g_dialogCyclesClosed;
        state.counters["load_average"] = testsupport::LoadAverage();
        if (::IsWindow(g_dialogCyclesFrame)) {
            ::SendMessageW(g_dialogCyclesFrame, WM_CLOSE, 0, 0);
        }
        DialogCyclesPump(*app, 0ms);
        app->ExitInstance();
        AfxWinTerm();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_DialogCyclesWithTheWindowShown)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
