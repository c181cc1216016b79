/*
 * Starts child programs with posix_spawnp, either waiting for the exit status or leaving them to a
 * detached thread that collects it. Both ways build a SpawnSettings, which carries the signal
 * state, session and directory and hands over an environment filtered by the names in
 * gKeptFromChildren. That list is shared under gKeptMutex, and a name must be added before a start
 * to be left out of it.
 */
#include "platform/system/SpawnProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::mutex gKeptMutex;
std::vector<std::string> gKeptFromChildren;

// The environment a started program gets: this process's own, less what it set for itself only. The
// strings stay this process's: posix_spawn copies them.
std::vector<char*> ChildEnvironment() {
    std::vector<char*> env;
    std::lock_guard lock(gKeptMutex);
    for (char** entry = environ; *entry; ++entry) {
        const char* variable = *entry;
        const bool kept =
            std::any_of(gKeptFromChildren.begin(), gKeptFromChildren.end(), [&](const std::string& name) {
                // Equal prefixes mean the entry has at least name.size() characters, so the next
                // one can be read. Requiring '=' there keeps a name such as LANG from also
                // removing LANGUAGE.
                return std::strncmp(variable, name.c_str(), name.size()) == 0 && variable[name.size()] == '=';
            });
        if (!kept) {
            env.push_back(*entry);
        }
    }
    env.push_back(nullptr);
    return env;
}

class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        // An ignored signal stays ignored across exec, so each one is put back to its default
        // here.
        posix_spawnattr_setsigdefault(&attr_, &all);
        flags_ = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        posix_spawnattr_setflags(&attr_, flags_);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    void NewSession() {
        flags_ |= POSIX_SPAWN_SETSID;
        // The call replaces the whole flag set, so flags_ keeps the signal flags from the
        // constructor alongside the new one.
        posix_spawnattr_setflags(&attr_, flags_);
    }
    void Directory(const std::string& dir) { posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str()); }

    // 0 or the errno value.
    int Spawn(const std::vector<std::string>& argv, pid_t* pid) {
        if (argv.empty()) {
            return EINVAL;
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            // The pointers borrow from argv, which outlives the spawn call; the cast only suits
            // the C signature.
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        std::vector<char*> env = ChildEnvironment();
        return posix_spawnp(pid, args[0], &actions_, &attr_, args.data(), env.data());
    }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
    short flags_ = 0;
};

// Turns the wait status into one number: an exit with 3 gives 3, an end by signal 9 gives 137, and
// a failed wait gives -1.
int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

namespace system_detail {

int RunAndWait(const std::vector<std::string>& argv) {
    SpawnSettings settings;
    pid_t pid = 0;
    if (const int err = settings.Spawn(argv, &pid); err != 0) {
        // posix_spawnp returns its error rather than setting errno, so it is stored for the caller
        // to read.
        errno = err;
        return -1;
    }
    return Wait(pid);
}

int SpawnDetached(const std::vector<std::string>& argv, const std::string& directory,
                  std::function<void(int exitStatus)> ended) {
    SpawnSettings settings;
    settings.NewSession();
    if (!directory.empty()) {
        settings.Directory(directory);
    }
    pid_t pid = 0;
    if (const int err = settings.Spawn(argv, &pid); err != 0) {
        return err;
    }
    try {
        // Without a wait the ended child would remain a zombie. The callback is moved into the
        // thread because the caller has long returned when it runs.
        std::thread([pid, ended = std::move(ended)] {
            const int status = Wait(pid);
            if (ended) {
                ended(status);
            }
        }).detach();
    } catch (...) {
        // No thread for the reaper: the child stays a zombie until this process ends.
    }
    return 0;
}

void KeepFromStartedPrograms(const std::string& name) {
    std::lock_guard lock(gKeptMutex);
    gKeptFromChildren.push_back(name);
}

// A quote only switches the state and may stand inside a word: a "b c"d "" gives the words a, b cd
// and an empty one. An unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        std::string word;
        bool quoted = false;
        for (; i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t')); ++i) {
            if (text[i] == '"') {
                quoted = !quoted;
            } else {
                word += text[i];
            }
        }
        words.push_back(word);
    }
    return words;
}

} // namespace system_detail
