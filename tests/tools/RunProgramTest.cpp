// The run command (tools/run-program) without a receiver, against stand-ins for the program and the receiver
// simulator: however it ends (the program's own exit, SIGTERM, Ctrl-C), nothing it started is left running
// and its status says how it ended.
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void WriteScript(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// A built tree with stand-ins that note their process ids: the simulator prints its address and waits; the
// program notes a clock step and waits, or ends at once with STANDIN_EXIT when that is set.
fs::path StandInTree(const std::string& name) {
    const fs::path tree = testsupport::ScratchDir() / name;
    fs::remove_all(tree);
    WriteScript(tree / "tools/simulator/doliva-receiver-sim", "echo $$ > \"$(dirname \"$0\")/sim.pid\"\n"
                                                              "echo rfc2217://127.0.0.1:9\n"
                                                              "exec sleep 30\n");
    WriteScript(tree / "app/doliva", "echo $$ > \"$DOLIVA_CONFIG_DIR/program.pid\"\n"
                                     "[ -n \"$STANDIN_EXIT\" ] && exit \"$STANDIN_EXIT\"\n"
                                     "echo 'to 12:00:01' >> \"$DOLIVA_CLOCK_FILE\"\n"
                                     "exec sleep 30\n");
    return tree;
}

// The processes of a group that have not ended (zombies count as ended).
std::vector<int> LiveMembers(pid_t group) {
    std::vector<int> live;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string stat = testsupport::ReadWholeFile(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int parent = 0, processGroup = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z') {
            live.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return live;
}

// Within a minute: what a machine at four times its cores' load may take to start the stand-ins.
bool WaitForFile(const fs::path& path) {
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !fs::exists(path) && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
    }
    return fs::exists(path);
}

struct EndCase {
    const char* name;
    const char* programExit; // empty: the program waits to be ended
    int signal;              // 0: none; SIGINT goes to the whole group, as Ctrl-C does
    bool afterClockStep;     // signalled once the program's clock step is shown, else as soon as it runs
    int status;
};

TEST(RunProgram, EndsEverythingItStartedWithTheStatusOfTheEnd) {
    const EndCase cases[] = {
        {"program ends by itself", "3", 0, false, 3},
        {"SIGTERM", "", SIGTERM, true, 143},
        {"Ctrl-C", "", SIGINT, false, 130},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tree = StandInTree(std::string("tree-") + std::to_string(c.signal));
        testsupport::ChildProcess run({std::string(DOLIVA_SOURCE_DIR) + "/tools/run-program", tree.string()},
                                      {std::string("STANDIN_EXIT=") + c.programExit}, tree / "run",
                                      /*ownProcessGroup=*/true);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(WaitForFile(tree / "demo-settings/program.pid")) << run.Stderr();
        ASSERT_TRUE(fs::exists(tree / "tools/simulator/sim.pid"));
        if (c.afterClockStep) {
            const std::string step = "doliva: clock step to 12:00:01\n";
            for (const auto end = std::chrono::steady_clock::now() + 60s;
                 run.Stdout().find(step) == std::string::npos && std::chrono::steady_clock::now() < end;) {
                std::this_thread::sleep_for(20ms);
            }
            EXPECT_NE(run.Stdout().find(step), std::string::npos) << run.Stdout() << run.Stderr();
        }
        if (c.signal == SIGINT) {
            kill(-run.Pid(), SIGINT);
        } else if (c.signal) {
            kill(run.Pid(), c.signal);
        }
        EXPECT_EQ(run.Wait(60s), c.status) << run.Stdout() << run.Stderr();
        std::vector<int> left = LiveMembers(run.Pid());
        for (const auto end = std::chrono::steady_clock::now() + 60s;
             !left.empty() && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(20ms);
            left = LiveMembers(run.Pid());
        }
        EXPECT_TRUE(left.empty()) << "still running: " << left.size() << " processes";
        for (int pid : left) {
            testsupport::ShowStacks(pid, "process " + std::to_string(pid) + " still runs after the script ended");
            kill(pid, SIGKILL);
        }
    }
}

// A device given to the run names the stored port (COM1 on fresh settings) for the program; an RFC 2217
// address that can never open is refused before anything starts, with what is wrong with it, rather than
// handed to the program as a port.
TEST(RunProgram, ADeviceIsGivenToThePortAndAMalformedAddressRefused) {
    const fs::path tree = StandInTree("tree-device");
    WriteScript(tree / "app/doliva", "echo \"COM1=$DOLIVA_COM1 clock=$DOLIVA_CLOCK\"\n");
    const fs::path settings = tree / "settings";
    fs::create_directories(settings);
    const struct {
        const char* device;
        int status;
        const char* said; // on standard output for a run, on standard error for a refusal
    } cases[] = {
        {"/dev/ttyUSB9", 0, "COM1=/dev/ttyUSB9 clock=\n"},
        {"rfc2217://127.0.0.1:2217", 0, "COM1=rfc2217://127.0.0.1:2217 clock=\n"},
        {"rfc2217://:99999", 2, "(no host before the port)"},
        {"rfc2217://localhost:99999", 2, "(the port 99999 is not a number from 1 to 65535)"},
        {"rfc2217://localhost", 2, "(no port after the host)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        testsupport::ChildProcess run({std::string(DOLIVA_SOURCE_DIR) + "/tools/run-program", tree.string(), c.device},
                                      {"DOLIVA_CONFIG_DIR=" + settings.string(), "DOLIVA_CLOCK=simulated"},
                                      tree / "run-device");
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Wait(60s), c.status) << run.Stdout() << run.Stderr();
        const std::string said = c.status == 0 ? run.Stdout() : run.Stderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.status != 0) {
            EXPECT_EQ(run.Stdout(), "") << "the program was started";
        }
    }
}

} // namespace
