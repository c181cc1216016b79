// Fibers: stacks of their own that one thread switches between. A fiber runs until it switches to another
// fiber itself; nothing preempts it, and every fiber of a thread runs on that thread.
//
// A thread becomes a fiber (ConvertThreadToFiber) before it creates or switches to others. A start routine
// that returns ends its fiber and switches back to the fiber that last switched to it (where Windows would
// end the thread); the ended fiber is then only deleted. A start routine must not throw.
#pragma once

#include "platform/base/Win32Types.h"

using FIBER_START_ROUTINE = void (*)(LPVOID parameter);
using LPFIBER_START_ROUTINE = FIBER_START_ROUTINE;

// nullptr when the thread is a fiber already (ERROR_ALREADY_FIBER).
LPVOID ConvertThreadToFiber(LPVOID parameter);
// Only from the thread's own fiber (the converted one), with no other fiber left running mid-way.
BOOL ConvertFiberToThread();
// stackSize 0 takes 1 MiB. The stack ends in a guard page, so an overflow faults at once.
LPVOID CreateFiber(SIZE_T stackSize, LPFIBER_START_ROUTINE start, LPVOID parameter);
void SwitchToFiber(LPVOID fiber);
// Not the running fiber. Deleting one that is suspended mid-way leaves its stack's objects undestroyed.
void DeleteFiber(LPVOID fiber);
LPVOID GetCurrentFiber();
LPVOID GetFiberData();
BOOL IsThreadAFiber();
// The fiber's start routine has returned.
BOOL FiberHasEnded(LPVOID fiber);
