// The modal loops running on a thread, innermost last: every modal dialog (DialogBox, a message box, the
// framework's DoModal) enters its loop here while it runs, with how to end it as Cancel would. A close asked
// for from outside ends them from the innermost out, whatever window owns them: a box shown before the
// program's main window exists has no owner to be found by.
#pragma once

#include "platform/base/Win32Types.h"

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

// Tests answer modal dialogs from here: the hook runs with the dialog each time a modal dialog's loop on this
// thread finds its queue empty, before it waits, whatever owns the dialog; the loop then looks again whether
// it has ended. An empty hook removes it. Returns the hook it replaces.
using ModalIdleHook = std::function<void(HWND dialog)>;
ModalIdleHook SetModalIdleHook(ModalIdleHook hook);
// Called by the modal loops.
void RunModalIdleHook(HWND dialog);
