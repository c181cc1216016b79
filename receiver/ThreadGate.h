// A gate between the program's threads: a counting semaphore made of an auto-reset event and a small block
// guarded by a spin lock. Gates made with the same name share one count; the program's three link gates are
// unnamed and binary.
//
// Threads may also wait on the gate's event together with other handles (ThreadGateEvent): such a wake does
// not take the count. Every Release that adds to the count sets the event, so those watchers wake even when no
// Wait is in progress.
#pragma once

#include "platform/base/Win32Types.h"

struct ThreadGateRecord;
using ThreadGate = ThreadGateRecord*;

// Null with ERROR_INVALID_PARAMETER for maximum < 1, initial < 0, initial > maximum or a name over 128
// characters.
ThreadGate CreateThreadGate(LONG initialCount, LONG maximumCount, LPCWSTR name);
// 0 when a count was taken, WAIT_TIMEOUT (258) when none came within the time-out; 0 ms is a "try".
DWORD WaitThreadGate(ThreadGate gate, DWORD milliseconds);
// FALSE with ERROR_INVALID_PARAMETER, count unchanged, when n < 0 or the count would pass the maximum.
BOOL ReleaseThreadGate(ThreadGate gate, LONG n, LONG* previousCount);
// A null gate is ignored.
void DestroyThreadGate(ThreadGate gate);

// The event to wait on with WaitForMultipleObjects; null for a null gate.
HANDLE ThreadGateEvent(ThreadGate gate);
// The count and the wake-ups owed to waiters, read under the lock (diagnostics and tests).
BOOL QueryThreadGate(ThreadGate gate, LONG* count, LONG* waiters);

// The link's three gates, binary (initial 0, maximum 1); a 1PPS tick waits in g_ppsTicks, not behind a gate.
// g_receiveGate: taken by whoever posts the view the "data queued" message, so at most one waits in its queue.
extern ThreadGate g_receiveGate;
// g_transmitGate: opened when commands wait to be sent; it wakes the transmit thread.
extern ThreadGate g_transmitGate;
// g_stopGate: opened to ask both worker threads to end.
extern ThreadGate g_stopGate;

// Creates the three in this order (receive, transmit, stop) / destroys them.
void CreateLinkGates();
void DestroyLinkGates();
