// A private X server for the tests that look at windows as a person sees them: Xvfb picks a free display
// number and says it through -displayfd; it dies with the process that started it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace testsupport {

struct XvfbProcess {
    pid_t pid = -1;
    int display = -1;    // -1 when it did not start
    std::string failure; // why it did not start
};

// How long Xvfb may take to say its display number: seconds on a machine at four times its cores' load.
inline constexpr std::chrono::seconds kXvfbStartLimit{60};

// A new Xvfb with one screen of the given size ("WIDTHxHEIGHTxDEPTH"). When it does not start, the reason
// (with what Xvfb wrote) is in `failure` and on standard error.
inline XvfbProcess LaunchXvfb(const char* screen = "800x600x24") {
    XvfbProcess xvfb;
    int fds[2];
    // What Xvfb says goes to a file in memory: std::tmpfile would make it in /tmp.
    const int logFd = memfd_create("xvfb-log", MFD_CLOEXEC);
    FILE* log = logFd >= 0 ? fdopen(logFd, "w+") : nullptr;
    if (!log || pipe(fds) != 0) {
        xvfb.failure = "Xvfb did not start: no pipe for its display number";
        std::cerr << xvfb.failure << "\n";
        if (log) {
            std::fclose(log);
        }
        return xvfb;
    }
    xvfb.pid = fork();
    if (xvfb.pid == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::string fd = std::to_string(fds[1]);
        dup2(fileno(log), 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const auto end = std::chrono::steady_clock::now() + kXvfbStartLimit;
    std::string number;
    bool ended = false; // the pipe closed, or the line came
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c = 0;
        ended = read(fds[0], &c, 1) != 1 || c == '\n';
        if (!ended) {
            number += c;
        }
    }
    close(fds[0]);
    if (!number.empty() && ended) {
        xvfb.display = std::atoi(number.c_str());
    } else {
        int status = 0;
        const bool exited = xvfb.pid > 0 && waitpid(xvfb.pid, &status, WNOHANG) == xvfb.pid;
        if (!exited && xvfb.pid > 0) {
            kill(xvfb.pid, SIGKILL);
            waitpid(xvfb.pid, nullptr, 0);
        }
        xvfb.pid = -1;
        std::string said(4096, '\0');
        std::rewind(log);
        said.resize(std::fread(said.data(), 1, said.size(), log));
        xvfb.failure = std::string("Xvfb did not start: ") +
                       (exited ? "it ended (status " + std::to_string(status) + ") without a display number"
                               : "no display number within " + std::to_string(kXvfbStartLimit.count()) + " s") +
                       (said.empty() ? std::string() : "; it wrote:\n" + said);
        std::cerr << xvfb.failure << "\n";
    }
    std::fclose(log);
    return xvfb;
}

// Ends an Xvfb and waits for it. Xvfb can miss a SIGTERM that comes just before it waits for its clients (it
// then sleeps until the next request, which a quiet display never sends): killed when it has not ended within
// ten seconds.
inline void StopXvfb(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end;) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        poll(nullptr, 0, 20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The display number of a new 800x600x24 Xvfb, or -1 when it did not start.
inline int StartXvfb() {
    return LaunchXvfb().display;
}

// Starts a private X server and points this process's display at it: the next InitializeDisplay opens the
// SDL backend there. Answers the display number, or -1 (nothing changed, the reason on standard error) when
// the server did not start.
inline int UsePrivateXServer() {
    const int display = StartXvfb();
    if (display >= 0) {
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("DOLIVA_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    return display;
}

// An Xvfb that ends with the object, for a program run in another process.
class PrivateXServer {
public:
    explicit PrivateXServer(const char* screen = "800x600x24") : m_xvfb(LaunchXvfb(screen)) {}
    ~PrivateXServer() {
        StopXvfb(m_xvfb.pid);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    int Display() const { return m_xvfb.display; }
    pid_t Pid() const { return m_xvfb.pid; }
    // Why it did not start (empty when it did).
    const std::string& Failure() const { return m_xvfb.failure; }
    // ":N", what DISPLAY takes.
    std::string Name() const { return ":" + std::to_string(m_xvfb.display); }

private:
    XvfbProcess m_xvfb;
};

inline bool ToolInstalled(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace testsupport
