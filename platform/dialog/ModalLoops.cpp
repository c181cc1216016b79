#include "platform/dialog/ModalLoops.h"

#include <utility>
#include <vector>

namespace {

struct RunningLoop {
    HWND dialog;
    std::function<void()> end; // emptied once run
};

thread_local std::vector<RunningLoop> t_loops;

} // namespace

ModalLoopEntry::ModalLoopEntry(HWND dialog, std::function<void()> end) {
    t_loops.push_back({dialog, std::move(end)});
}

ModalLoopEntry::~ModalLoopEntry() {
    t_loops.pop_back();
}

bool EndInnermostModalLoop() {
    for (auto it = t_loops.rbegin(); it != t_loops.rend(); ++it) {
        if (it->end) {
            // Taken out first: ending may run code that enters or ends loops itself.
            const std::function<void()> end = std::exchange(it->end, nullptr);
            end();
            return true;
        }
    }
    return false;
}
