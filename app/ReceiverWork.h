// The receiver's set-up, and the other work that waits on the receiver's answers, run on a fiber of the GUI
// thread: each wait gives the thread back to the message loop it came from instead of running a loop of
// its own, and a resume (a timer or a posted message the owner arms) goes on from it. So a modal dialog
// opened while the set-up waits runs its loop beside the set-up, which goes on from that loop's timers, and
// the decoders it calls still run on the GUI thread.
//
// One piece of work at a time: work handed over while another runs or waits is queued behind it, also while
// work runs on the thread for want of a stack of its own.
#pragma once

#include "platform/base/Win32Types.h"

#include <deque>
#include <functional>

class ReceiverWork {
public:
    // Asks for Resume after delayMs (0: once the messages already queued have been handled).
    using ArmResume = std::function<void(DWORD delayMs)>;

    // The set-up calls the decoders, the windows' updates and the configuration senders; the sanitizers'
    // frames are large, and the stack is only reserved until touched.
    static constexpr SIZE_T kWorkStack = 8u << 20;

    // `stackSize` is the work's stack; where none can be had, the work runs on the thread, its waits with it.
    explicit ReceiverWork(ArmResume armResume, SIZE_T stackSize = kWorkStack)
        : m_armResume(std::move(armResume)), m_stackSize(stackSize) {}
    ~ReceiverWork();
    ReceiverWork(const ReceiverWork&) = delete;
    ReceiverWork& operator=(const ReceiverWork&) = delete;

    // Starts the work now and runs it up to its first wait (or its end); queues it behind a running one.
    void Run(std::function<void()> work);
    // Work runs, waits or is queued.
    bool Busy() const { return m_fiber != nullptr || m_runningOnThread || !m_queue.empty(); }
    // The caller runs inside the work.
    bool InWork() const;
    // Inside the work: back to the message loop until the resume armed for delayMs from now.
    void Wait(DWORD delayMs);
    // From the message loop: the work goes on from its wait; a resume with no work waiting does nothing.
    void Resume();
    // The program closes: the queued work is dropped, and the work that waits is resumed until it ends
    // (its waits end at once once the owner says it is closing). Not from inside the work.
    void Finish();

private:
    static void Entry(LPVOID self);
    // Runs the work; what it throws ends it, said on standard error (the work tells its own failures).
    static void RunCaught(const std::function<void()>& work);
    void StartNext();
    void SwitchIn();

    ArmResume m_armResume;
    std::deque<std::function<void()>> m_queue;
    std::function<void()> m_current;
    LPVOID m_fiber = nullptr;
    LPVOID m_thread = nullptr; // the GUI thread's own fiber
    bool m_converted = false;
    SIZE_T m_stackSize;
    bool m_runningOnThread = false; // work runs without a fiber of its own: the next waits for its end
};
