// The modal loops running on a thread, innermost last: every modal dialog (DialogBox, a message box, the
// framework's DoModal) enters its loop here while it runs, with how to end it as Cancel would. A close asked
// for from outside ends them from the innermost out, whatever window owns them: a box shown before the
// program's main window exists has no owner to be found by.
#pragma once

#include <functional>

class ModalLoopEntry {
public:
    // `end` ends the loop (its dialog's Cancel); it runs at most once, on this thread.
    explicit ModalLoopEntry(std::function<void()> end);
    ~ModalLoopEntry();
    ModalLoopEntry(const ModalLoopEntry&) = delete;
    ModalLoopEntry& operator=(const ModalLoopEntry&) = delete;
};

// Ends the innermost loop of this thread not yet ended; false when there is none.
bool EndInnermostModalLoop();
