#include "platform/dialog/ModalLoops.h"

#include <utility>
#include <vector>

namespace {

// How to end each loop, innermost last; emptied once run.
thread_local std::vector<std::function<void()>> t_loops;
thread_local ModalIdleHook t_idleHook;

} // namespace

ModalLoopEntry::ModalLoopEntry(std::function<void()> end) {
    t_loops.push_back(std::move(end));
}

ModalLoopEntry::~ModalLoopEntry() {
    t_loops.pop_back();
}

bool EndInnermostModalLoop() {
    for (auto it = t_loops.rbegin(); it != t_loops.rend(); ++it) {
        if (*it) {
            // Taken out first: ending may run code that enters or ends loops itself.
            const std::function<void()> end = std::exchange(*it, nullptr);
            end();
            return true;
        }
    }
    return false;
}

ModalIdleHook SetModalIdleHook(ModalIdleHook hook) {
    return std::exchange(t_idleHook, std::move(hook));
}

void RunModalIdleHook(HWND dialog) {
    if (t_idleHook) {
        // A copy: a step may replace the hook, or open a dialog whose loop runs it again.
        const ModalIdleHook hook = t_idleHook;
        hook(dialog);
    }
}
