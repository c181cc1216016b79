// The best scheduling the process may give one of its threads, for the threads whose delays move the PC
// clock (the stamping of the 1PPS edges and the clock set of a tick), the top of the ordinary range for the
// time-critical ones whose delays do not (the receive thread, which takes the edges' stamps as the port
// made them), and the way back to ordinary scheduling.
//
// Real time (first in, first out, at kRealTimePriority: above every ordinary thread of the machine, so a
// machine busy to the last core delays it by no more than the kernel's own work) when the process may: it has
// the capability CAP_SYS_NICE, or a real-time limit (RLIMIT_RTPRIO). Otherwise the lowest nice value its
// limit (RLIMIT_NICE) lets it take: without the capability usually none below 0, so nothing changes. A
// refusal is no error. DOLIVA_SCHEDULING=ordinary (the tests' launcher sets it) leaves every thread
// ordinary.
#pragma once

#include <functional>
#include <optional>
#include <sys/types.h>

enum class ThreadScheduling { Ordinary, RaisedNice, RealTime };

constexpr int kRealTimePriority = 10;
constexpr int kLowestNice = -20;

// Whether DOLIVA_SCHEDULING=ordinary holds: read from the environment once, by the first thread that asks. A
// thread that starts others asks before they start (they raise their scheduling first thing), since a thread
// reading the environment while another changes it reads freed memory.
bool SchedulingStaysOrdinary();
// `tid` 0 is the calling thread. Answers what the thread got.
ThreadScheduling RaiseThreadScheduling(pid_t tid);
// The lowest nice value the process may give (kLowestNice with the capability), never real time: a thread
// that wakes a few times a second costs several times as much a wake-up in real time on a busy machine (the
// kernel preempts another thread on another core for it at once, every time), and a nice value this low
// already runs it before the machine's ordinary work.
ThreadScheduling RaiseThreadNice(pid_t tid);
// Back to ordinary scheduling at the nice value given (a raised nice value may not be given back by a process
// without the capability: then the thread keeps the lower one).
void OrdinaryThreadScheduling(pid_t tid, int nice);

// Gives a thread (0: the calling one) a nice value, with no system call when this process gave it that value
// last: the tick raises the class and lowers it again every second, and a thread the system refused the
// raised value (a process without the capability) is still where the lowered one asks. Answers whether the
// value is in force; errno says why not.
bool SetThreadNice(pid_t tid, int nice);

// A thread's own priority beside the process's class (Linux keeps one nice value per thread, and a class
// change sets them all): a thread with an offset takes the class's nice value plus it, a time-critical one
// keeps the lowest it was given whatever the class, any other takes the class's. The layer notes them as it
// sets them and forgets a thread as it ends (its id may come back), with the nice value it last gave it.
void NoteThreadNiceOffset(pid_t tid, int offset); // 0: the class's own
void NoteThreadKeepsItsNice(pid_t tid);
void ForgetThreadNice(pid_t tid);
// The nice value a thread takes in a class of nice value `classNice`; nothing for one that keeps its own.
std::optional<int> ThreadNiceInClass(pid_t tid, int classNice);
// The nice value of the process's class now (0 until a class is set).
int ProcessClassNice();
void NoteProcessClassNice(int nice);

// The system calls underneath, for tests: each answers whether the system took it.
struct SchedulingCalls {
    std::function<bool(pid_t tid, int priority)> realTime; // SCHED_FIFO at the priority
    std::function<bool(pid_t tid, int nice)> ordinary;     // SCHED_OTHER at the nice value
    std::function<int(pid_t tid)> nice;                    // the thread's nice value now
    std::function<long(int resource)> limit;               // the soft limit of RLIMIT_RTPRIO or RLIMIT_NICE
    std::function<bool(pid_t tid, int nice)> setNice;      // the nice value alone (setpriority)
};
// Replaces the calls (DOLIVA_SCHEDULING no longer applies to them); empty ones restore the system's. The nice
// values noted as given are forgotten: they were given through the calls replaced.
void SetSchedulingCalls(SchedulingCalls calls);
