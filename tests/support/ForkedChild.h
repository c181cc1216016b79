// A forked child the test owns: killed and reaped when the guard goes, whatever the test's asserts did, so
// that a failing test leaves no process behind (one would hold CTest's output pipe open until its time-out).
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

namespace testsupport {

class ForkedChild {
public:
    explicit ForkedChild(pid_t pid = -1) : m_pid(pid) {}
    ~ForkedChild() { Kill(); }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;
    ForkedChild(ForkedChild&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    ForkedChild& operator=(ForkedChild&& other) noexcept {
        if (this != &other) {
            Kill();
            m_pid = other.m_pid;
            other.m_pid = -1;
        }
        return *this;
    }

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    // Kills the child (when it still runs) and reaps it.
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Reap();
        }
    }
    // Waits for the child's own end and answers its waitpid status; -1 when there is no child.
    int Wait() { return m_pid > 0 ? Reap() : -1; }

private:
    int Reap() {
        int status = -1;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

    pid_t m_pid;
};

} // namespace testsupport
