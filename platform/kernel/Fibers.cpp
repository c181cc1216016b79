#include "platform/kernel/Fibers.h"

#include "platform/base/LastError.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define DOLIVA_FIBERS_TELL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOLIVA_FIBERS_TELL_ASAN 1
#endif
#endif

#ifdef DOLIVA_FIBERS_TELL_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr SIZE_T kDefaultStack = 1u << 20;

struct Fiber {
    ucontext_t context{};
    LPVOID data = nullptr;
    LPFIBER_START_ROUTINE start = nullptr;
    // The mapping, its guard page included; none for the thread's own fiber.
    void* mapping = nullptr;
    SIZE_T mappingSize = 0;
    // The usable stack, as the address sanitizer is told of it; the thread's own is learnt on the first
    // switch back to it.
    const void* stackBottom = nullptr;
    SIZE_T stackSize = 0;
    // Where a returning start routine goes.
    Fiber* resumer = nullptr;
    bool converted = false;
    bool ended = false;
};

thread_local Fiber* t_current = nullptr;
// The fiber that switched to the running one: the sanitizer's account of its stack is taken from there.
thread_local Fiber* t_previous = nullptr;

// A switch, with the address sanitizer told of the stacks on each side (it keeps its own record of where
// the running stack lies, and would report every access to another as an error).
void Switch(Fiber* from, Fiber* to) {
    t_previous = from;
    t_current = to;
    to->resumer = from;
#ifdef DOLIVA_FIBERS_TELL_ASAN
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(from->ended ? nullptr : &fakeStack, to->stackBottom, to->stackSize);
    swapcontext(&from->context, &to->context);
    Fiber* came = t_previous;
    __sanitizer_finish_switch_fiber(fakeStack, &came->stackBottom, &came->stackSize);
#else
    swapcontext(&from->context, &to->context);
#endif
}

void Trampoline() {
    Fiber* self = t_current;
#ifdef DOLIVA_FIBERS_TELL_ASAN
    Fiber* came = t_previous;
    __sanitizer_finish_switch_fiber(nullptr, &came->stackBottom, &came->stackSize);
#endif
    self->start(self->data);
    self->ended = true;
    Switch(self, self->resumer);
}

} // namespace

LPVOID ConvertThreadToFiber(LPVOID parameter) {
    if (t_current != nullptr) {
        SetLastError(ERROR_ALREADY_FIBER);
        return nullptr;
    }
    auto* fiber = new Fiber;
    fiber->data = parameter;
    fiber->converted = true;
    t_current = fiber;
    return fiber;
}

BOOL ConvertFiberToThread() {
    Fiber* fiber = t_current;
    if (fiber == nullptr || !fiber->converted) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_current = nullptr;
    t_previous = nullptr;
    delete fiber;
    return TRUE;
}

LPVOID CreateFiber(SIZE_T stackSize, LPFIBER_START_ROUTINE start, LPVOID parameter) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
    SIZE_T usable = stackSize == 0 ? kDefaultStack : stackSize;
    usable = (usable + page - 1) / page * page;
    void* mapping =
        mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    // The stack grows down onto the guard page.
    mprotect(mapping, page, PROT_NONE);
    auto* fiber = new Fiber;
    fiber->data = parameter;
    fiber->start = start;
    fiber->mapping = mapping;
    fiber->mappingSize = usable + page;
    fiber->stackBottom = static_cast<char*>(mapping) + page;
    fiber->stackSize = usable;
    getcontext(&fiber->context);
    fiber->context.uc_stack.ss_sp = static_cast<char*>(mapping) + page;
    fiber->context.uc_stack.ss_size = usable;
    fiber->context.uc_link = nullptr;
    makecontext(&fiber->context, Trampoline, 0);
    return fiber;
}

void SwitchToFiber(LPVOID target) {
    auto* to = static_cast<Fiber*>(target);
    Fiber* from = t_current;
    if (to == nullptr || from == nullptr || to == from || to->ended) {
        return;
    }
    Switch(from, to);
}

void DeleteFiber(LPVOID target) {
    auto* fiber = static_cast<Fiber*>(target);
    if (fiber == nullptr || fiber == t_current) {
        return;
    }
    if (fiber->converted) {
        return; // the thread's own fiber goes with ConvertFiberToThread
    }
#ifdef DOLIVA_FIBERS_TELL_ASAN
    // Its frames' red zones would otherwise stay marked for whatever is mapped there next.
    __asan_unpoison_memory_region(fiber->stackBottom, fiber->stackSize);
#endif
    munmap(fiber->mapping, fiber->mappingSize);
    delete fiber;
}

LPVOID GetCurrentFiber() {
    return t_current;
}

LPVOID GetFiberData() {
    return t_current != nullptr ? t_current->data : nullptr;
}

BOOL IsThreadAFiber() {
    return t_current != nullptr;
}

BOOL FiberHasEnded(LPVOID target) {
    const auto* fiber = static_cast<const Fiber*>(target);
    return fiber != nullptr && fiber->ended;
}
