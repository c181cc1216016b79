// Every program of the project follows the command-line conventions a Linux user expects: --help prints the
// usage on standard output and ends with 0 (never runs the program, never writes a file named "--help"), an
// unknown switch is refused with 2 before anything starts, and a program that only shows windows says so and
// ends non-zero when there is no display.
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Program {
    const char* path; // in the build tree
    bool windowsOnly; // shows windows and nothing else
};

const std::vector<Program>& Programs() {
    static const std::vector<Program> programs{
        {"app/doliva", false},
        {"tools/simulator/doliva-receiver-sim", false},
        {"tools/decoder/doliva-decode", false},
        {"tools/chart-gallery/doliva-chart-gallery", false},
        {"tools/gridlayout/doliva-grid-layout", false},
        {"tests/doliva-grid-app", true},
        {"tests/doliva-dock-app", true},
    };
    return programs;
}

struct Answer {
    int status;
    std::string out;
    std::string err;
};

Answer RunProgram(const Program& program, const std::vector<std::string>& words, const std::string& name,
               const std::vector<std::string>& env = {}) {
    const fs::path folder = testsupport::ScratchDir() / ("conventions-" + name);
    fs::create_directories(folder);
    std::vector<std::string> argv{std::string(DOLIVA_BINARY_DIR) + "/" + program.path};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<std::string> environment{"DOLIVA_CONFIG_DIR=" + (folder / "config").string()};
    environment.insert(environment.end(), env.begin(), env.end());
    const fs::path stem = folder / fs::path(program.path).filename();
    testsupport::ChildProcess child(argv, environment, stem);
    // Generous: a sanitized program on a loaded machine; an answer to --help takes milliseconds.
    const int status = child.Wait(120s);
    return {status, child.Stdout(), child.Stderr()};
}

TEST(ProgramConventions, HelpPrintsTheUsageAndEndsWithZero) {
    for (const Program& program : Programs()) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program.path) + " " + help);
            const Answer run = RunProgram(program, {help}, "help");
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find("sage"), std::string::npos) << run.out;
        }
    }
    EXPECT_FALSE(fs::exists(testsupport::ScratchDir() / "conventions-help" / "--help"));
}

TEST(ProgramConventions, AnUnknownSwitchIsRefusedWithTwoAndNamed) {
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.path);
        const Answer run = RunProgram(program, {"--no-such-switch"}, "unknown");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--no-such-switch"), std::string::npos) << run.err;
    }
}

TEST(ProgramConventions, AProgramThatOnlyShowsWindowsSaysSoWithoutADisplay) {
    for (const Program& program : Programs()) {
        if (!program.windowsOnly) {
            continue;
        }
        SCOPED_TRACE(program.path);
        const Answer run = RunProgram(program, {}, "no-display", {"DISPLAY=", "WAYLAND_DISPLAY="});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    }
}

} // namespace
