#include "app/ReceiverWork.h"

#include "platform/kernel/Fibers.h"

#include <cstdio>
#include <exception>
#include <utility>

ReceiverWork::~ReceiverWork() {
    Finish();
    if (m_converted) {
        ConvertFiberToThread();
    }
}

bool ReceiverWork::InWork() const {
    return m_fiber != nullptr && GetCurrentFiber() == m_fiber;
}

void ReceiverWork::Run(std::function<void()> work) {
    m_queue.push_back(std::move(work));
    if (m_fiber == nullptr && !InWork() && !m_runningOnThread) {
        StartNext();
    }
}

void ReceiverWork::Entry(LPVOID self) {
    RunCaught(static_cast<ReceiverWork*>(self)->m_current);
}

void ReceiverWork::RunCaught(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        // Nothing above the fiber could catch it: it ends the work, said where a developer looks.
        std::fprintf(stderr, "doliva: the receiver's set-up failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "doliva: the receiver's set-up failed\n");
    }
}

void ReceiverWork::StartNext() {
    while (m_fiber == nullptr && !m_queue.empty()) {
        if (m_thread == nullptr) {
            if (IsThreadAFiber()) {
                m_thread = GetCurrentFiber();
            } else {
                m_thread = ConvertThreadToFiber(nullptr);
                m_converted = m_thread != nullptr;
            }
            if (m_thread == nullptr) {
                return;
            }
        }
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        m_fiber = CreateFiber(m_stackSize, Entry, this);
        if (m_fiber == nullptr) {
            // No stack to be had: the work runs as it stands, its waits on the thread; work handed over
            // meanwhile (from a message its waits let through) is queued, not started inside it.
            auto work = std::move(m_current);
            m_runningOnThread = true;
            RunCaught(work);
            m_runningOnThread = false;
            continue;
        }
        SwitchIn();
    }
}

void ReceiverWork::SwitchIn() {
    SwitchToFiber(m_fiber);
    if (FiberHasEnded(m_fiber)) {
        DeleteFiber(m_fiber);
        m_fiber = nullptr;
        m_current = nullptr;
    }
}

void ReceiverWork::Wait(DWORD delayMs) {
    if (!InWork()) {
        return;
    }
    m_armResume(delayMs);
    SwitchToFiber(m_thread);
}

void ReceiverWork::Resume() {
    if (m_fiber == nullptr || InWork()) {
        return;
    }
    SwitchIn();
    if (m_fiber == nullptr) {
        StartNext();
    }
}

void ReceiverWork::Finish() {
    if (InWork()) {
        return;
    }
    m_queue.clear();
    while (m_fiber != nullptr) {
        SwitchIn();
    }
}
