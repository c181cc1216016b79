/*
 * Writes queued commands to the serial port on a thread of its own. Run sleeps on the transmit and
 * stop gates and, once woken for work, empties g_transmitList through WriteCommand, which turns a
 * command into wire bytes and repeats the overlapped write until they are all out, an error comes
 * or a stop is seen. Both share m_writeEvent, which Run makes before its loop and closes after it,
 * so WriteCommand needs that loop to be running.
 */
#include "receiver/CPex32TransmitThread.h"

#include "platform/kernel/Kernel.h"
#include "platform/serial/Serial.h"
#include "receiver/CThBufferList.h"
#include "receiver/CommandFraming.h"
#include "receiver/ThreadGate.h"

#include <string>

// Run uses this class's members, so the thread must have ended before they go; waiting in the base
// destructor would be too late.
CPex32TransmitThread::~CPex32TransmitThread() {
    WaitUntilEnded();
}

void CPex32TransmitThread::WriteCommand(const CString& command) {
    std::string bytes = GpsCommandWireBytes(command);
    const HANDLE stopEvent = ThreadGateEvent(g_stopGate);
    while (!bytes.empty()) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = m_writeEvent;
        DWORD written = 0;
        if (!WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING) {
                return;
            }
            const HANDLE handles[] = {m_writeEvent, stopEvent};
            // With both events set the lower index wins, so a write that has finished counts as
            // finished even during a stop.
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
                // Stopping: the write goes no further, and its buffer must outlive it.
                CancelIoEx(m_port, &overlapped);
                GetOverlappedResult(m_port, &overlapped, &written, TRUE);
                return;
            }
            if (!GetOverlappedResult(m_port, &overlapped, &written, FALSE)) {
                return;
            }
        }
        if (written >= bytes.size()) {
            return;
        }
        // With 12 bytes to write and 8 gone, the last 4 go out in the next pass.
        bytes.erase(0, written);
        // A stop during the pause drops the rest of the command.
        if (WaitForSingleObject(stopEvent, kWriteRetryPauseMs) == WAIT_OBJECT_0) {
            return;
        }
    }
}

DWORD CPex32TransmitThread::Run() {
    m_writeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE handles[] = {ThreadGateEvent(g_transmitGate),
                              ThreadGateEvent(g_stopGate)};
    for (;;) {
        // Work is tried before the stop, so commands queued ahead of a stop still get a write
        // started.
        bool drain = WaitThreadGate(g_transmitGate, 0) == 0;
        if (!drain) {
            if (WaitThreadGate(g_stopGate, 0) == 0) {
                break;
            }
            const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            if (woke == WAIT_OBJECT_0 + 1) {
                break;
            }
            drain = woke == WAIT_OBJECT_0;
        }
        if (drain) {
            while (!g_transmitList.IsEmpty()) {
                WriteCommand(g_transmitList.RemoveHead());
            }
        }
    }
    // Left released for the other worker thread and the next port open.
    ReleaseThreadGate(g_stopGate, 1, nullptr);
    CloseHandle(m_writeEvent);
    m_writeEvent = nullptr;
    return 0;
}
