// The built program and the receiver simulator run as processes beside the test: settings in a scratch
// directory, COM1 pointed at the simulator's RFC 2217 address, and the simulated clock's step log
// (support/SimulatorRun.h), with the paths of this build.
#pragma once

#include "support/Picture.h"
#include "support/SimulatorRun.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace endtoend {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::CheckSetsAgainstPulses;
using testsupport::ChildProcess;
using testsupport::ClockStepLine;
using testsupport::ProgramEnvironment;
using testsupport::PulseBefore;
using testsupport::PulseCheck;
using testsupport::PulseTiming;
using testsupport::PulseTimings;
using testsupport::ReadClockSteps;
using testsupport::ReadWholeFile;
using testsupport::ReceiverSimulator;
using testsupport::WriteSettings;

// The simulator built beside the program.
class Simulator : public ReceiverSimulator {
public:
    Simulator(std::vector<std::string> args, const fs::path& dir, const std::string& listen = "127.0.0.1:0")
        : ReceiverSimulator(std::string(DOLIVA_BINARY_DIR) + "/tools/simulator/doliva-receiver-sim",
                            std::move(args), dir, listen) {}
};

// The part of the screen that is not the root's black: the program's window; empty when there is none.
inline RECT WindowOnScreen(const testsupport::Picture& screen) {
    int left = screen.Width(), top = screen.Height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            if (screen.At(x, y) != RGB(0, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? RECT{} : RECT{left, top, right + 1, bottom + 1};
}

// The clock's grey text: pixels of the stale grey in the upper part of the window, where the big clock is.
inline long ClockGreyPixels(const testsupport::Picture& screen) {
    const RECT window = WindowOnScreen(screen);
    const RECT clock{window.left, window.top, window.right, window.top + (window.bottom - window.top) / 4};
    return screen.Count(clock, RGB(128, 128, 128));
}

// Runs xdotool on the display; true when it exits 0 (a search that found its window).
inline bool Xdotool(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a shell command prints.
inline std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

inline std::string ProgramPath() {
    return std::string(DOLIVA_BINARY_DIR) + "/app/doliva";
}

} // namespace endtoend
