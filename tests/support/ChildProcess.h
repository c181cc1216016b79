// A program run as a child of the test: its environment is the test's with some entries replaced, its
// standard input /dev/null and its standard output and error in files, the interrupt and terminate signals
// at their default effect; asked to end (then killed) when it goes out of scope. With ownProcessGroup it
// leads a process group of its own, as a command started from a terminal does (Ctrl-C signals the group).
// A child still running when a wait for its end runs out, or that must be killed, is taken as hung: where its
// threads stand is printed on standard error first (tools/show-stacks), so that the hang can be read.
#pragma once

#include "WholeFile.h"

#include <chrono>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

// Prints on standard error why a process is taken as hung, then the stacks of its threads and of its own
// children's threads.
inline void ShowStacks(pid_t pid, const std::string& why) {
    std::cerr << why << "; where its threads stand:\n" << std::flush;
    const std::string command =
        std::string("'") + DOLIVA_SOURCE_DIR + "/tools/show-stacks' " + std::to_string(pid) + " >&2";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "(tools/show-stacks failed)\n";
    }
}

// Waits for a forked child's end and answers its waitpid status. One still running after `limit` is taken as
// hung: the stacks of its threads and of its own children's are printed, then they are killed, and the answer
// is -1.
inline int WaitForForkedChild(pid_t pid, std::chrono::seconds limit, const std::string& what) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return status;
        }
        if (ended < 0) {
            return -1;
        }
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cerr << what << " (pid " << pid << ") still runs after " << limit.count()
              << " s: taken as hung; where its threads stand:\n"
              << std::flush;
    const std::string command =
        std::string("'") + DOLIVA_SOURCE_DIR + "/tools/show-stacks' --kill " + std::to_string(pid) + " >&2";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "(tools/show-stacks failed)\n";
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class ChildProcess {
public:
    // argv[0] is the program's path; each extraEnv entry "NAME=value" replaces the test's own NAME. The
    // output files are logStem plus ".stdout" and ".stderr".
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                 const std::filesystem::path& logStem, bool ownProcessGroup = false)
        : m_name(argv.empty() ? std::string() : argv[0]), m_stdout(logStem.string() + ".stdout"),
          m_stderr(logStem.string() + ".stderr") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            env.emplace_back(*e);
        }
        // A sharded test's shard is its own: a test binary run again as the child runs its tests whole.
        std::erase_if(env, [](const std::string& e) {
            return e.starts_with("GTEST_TOTAL_SHARDS=") || e.starts_with("GTEST_SHARD_INDEX=");
        });
        // getenv takes the first entry of a name, so the test's own goes.
        for (const std::string& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
            env.push_back(extra);
        }
        std::vector<std::string> args = argv;
        std::vector<char*> argp, envp;
        for (auto& a : args) {
            argp.push_back(a.data());
        }
        argp.push_back(nullptr);
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_stdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
        if (ownProcessGroup) {
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&attributes, 0);
        }
        posix_spawnattr_setflags(&attributes, flags);
        if (posix_spawn(&m_pid, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Running() {
        if (m_pid <= 0 || m_exited) {
            return false;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !m_exited;
    }
    // The exit code (128 + the signal when a signal ended it), or -1 when it is still running after the
    // time-out (its stacks then printed: the caller waited for its end) or never started.
    int Wait(std::chrono::milliseconds timeout) {
        const int status = WaitQuietly(timeout);
        if (status == -1 && timeout.count() > 0 && Running()) {
            ShowStacks(m_pid, m_name + " (pid " + std::to_string(m_pid) + ") still runs after " +
                                  std::to_string(timeout.count()) + " ms");
        }
        return status;
    }
    // Asks it to end, and kills it when it has not within the time a loaded machine may take to close it
    // (its stacks printed first).
    void Stop() {
        if (!Running()) {
            return;
        }
        kill(m_pid, SIGTERM);
        if (WaitQuietly(kStopLimit) == -1) {
            ShowStacks(m_pid, m_name + " (pid " + std::to_string(m_pid) + ") did not end within " +
                                  std::to_string(kStopLimit.count()) + " s of SIGTERM and is killed");
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_exited = true;
        }
    }
    std::string Stdout() const { return ReadWholeFile(m_stdout); }
    std::string Stderr() const { return ReadWholeFile(m_stderr); }

private:
    static constexpr std::chrono::seconds kStopLimit{30};

    int WaitQuietly(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_exited ? m_status : -1;
    }

    std::string m_name;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = -1;
    std::string m_stdout;
    std::string m_stderr;
};

} // namespace testsupport
