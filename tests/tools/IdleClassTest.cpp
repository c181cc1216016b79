// tools/idle-class, which CI's builds beside the tests run under: a command it starts in a session of its own
// yields the processor as a process and as that session's scheduling group, and --end gives both back; run in
// the caller's session, it leaves the caller's group as it was.
#include "support/TestSupport.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kIdleClass = std::string(DOLIVA_SOURCE_DIR) + "/tools/idle-class";

// What a bash script prints on its standard output; $idle_class is the script under test.
std::string ScriptOutput(const std::string& script) {
    const fs::path file = testsupport::NewScratchFolder("idle-class") / "script";
    std::ofstream(file) << "idle_class='" << kIdleClass << "'\n" << script;
    std::string output;
    if (FILE* pipe = popen(("bash '" + file.string() + "' 2>&1").c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

bool KernelGroupsSessions() {
    return fs::exists("/proc/self/autogroup");
}

// A process's class as the script below prints it: "idle", "normal", or "nice N" where the idle class is
// refused and the lowest nice value stands in.
const char* kClassOf = R"sh(class_of() {
    case $(chrt -p "$1") in
    *SCHED_IDLE*) echo idle ;;
    *) stat=$(cat "/proc/$1/stat"); set -- ${stat##*) }; [ "${17}" = 0 ] && echo normal || echo "nice ${17}" ;;
    esac
}
group_of() { [ -e "/proc/$1/autogroup" ] && sed 's/.* nice /group nice /' "/proc/$1/autogroup"; true; }
)sh";

TEST(IdleClass, ACommandInItsOwnSessionYieldsAsAProcessAndAsAGroupUntilItsEnd) {
    const fs::path pidFile = testsupport::NewScratchFolder("idle-class-session") / "pid";
    const std::string output = ScriptOutput(std::string(kClassOf) + "pid_file='" + pidFile.string() + "'\n" +
                                            R"sh(
setsid "$idle_class" sh -c 'echo $$ >"$0.new"; mv "$0.new" "$0"; exec sleep 60' "$pid_file" >/dev/null 2>&1 &
for _ in $(seq 600); do [ -s "$pid_file" ] && break; sleep 0.05; done
pid=$(cat "$pid_file")
echo "started: $(class_of $pid) $(group_of $pid)"
"$idle_class" --end $pid
echo "ended: $(class_of $pid) $(group_of $pid)"
kill $pid
)sh");
    const bool refused = std::system("chrt --idle 0 true 2>/dev/null") != 0;
    std::string started = std::string("started: ") + (refused ? "nice 19" : "idle");
    std::string ended = "ended: normal";
    if (KernelGroupsSessions()) {
        started += " group nice 19";
        ended += " group nice 0";
    }
    EXPECT_NE(output.find(started + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find(ended + "\n"), std::string::npos) << output;
}

// The caller's session is the tests' or a user's shell: its group must not yield with the command.
TEST(IdleClass, ACommandInTheCallersSessionLeavesTheCallersGroupAlone) {
    if (!KernelGroupsSessions()) {
        GTEST_SKIP() << "this kernel schedules no session as a group";
    }
    const std::string before = testsupport::ReadWholeFile("/proc/self/autogroup");
    const std::string seen = ScriptOutput("\"$idle_class\" cat /proc/self/autogroup\n");
    const std::string after = testsupport::ReadWholeFile("/proc/self/autogroup");
    if (after != before) {
        std::ofstream("/proc/self/autogroup") << before.substr(before.rfind(' ') + 1);
    }
    EXPECT_EQ(seen, before);
    EXPECT_EQ(after, before);
}

} // namespace
