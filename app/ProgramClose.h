// Closing the program on a request from outside the GUI thread: a termination signal (SIGTERM, SIGINT,
// SIGHUP), the service's stop, a lost display. The request becomes the user's own Close, WM_CLOSE to the
// main frame, which writes the document file and the settings. It is sent from the top of the GUI thread's
// message loop (the application's idle pass); modal dialogs, message boxes and menus open at the time are
// cancelled first, so that none of the code they were called from runs on in a destroyed view.
#pragma once

#include "platform/base/Win32Types.h"

#include <chrono>
#include <functional>
#include <string>

class CWnd;

// Any thread: asks for the close and wakes the GUI thread.
void RequestProgramClose();
bool ProgramCloseRequested();
// On the GUI thread, at the application's start and end: watches its message loops for a request, and
// cancels what is modal while one is pending.
void WatchForProgramClose();
void StopWatchingForProgramClose();
// Whether a GUI thread is between its start and its end, so that a request will be carried out.
bool ProgramCloseWatched();
// The application's idle pass: sends the Close to the main window when one was requested; TRUE when it did.
BOOL CarryOutProgramClose(CWnd* mainWnd);
// Any thread: prints the line on standard error unless a close has been asked for or told already, so that
// a start still under way says nothing after the closing line. False when it printed nothing.
bool TellUnlessClosing(const std::string& line);
// Forgets a request, the settings kept and the forced end's state (a fresh process has none).
void ResetProgramCloseRequest();

// Any thread: what a termination signal does. Says "<signal>: closing" once, asks for the close, and arms the
// forced end: a close that has not ended kForcedEndAfter later (a thread held in a library call) is left,
// the settings are written as the close would have written them (unless it did), and the process ends by
// the signal. A close that is writing then is waited for (six periods at most), and one that has written
// gets one more period for its exit: on a busy machine a close is slow, not held.
void CloseOnTerminationSignal(int signo);
inline constexpr std::chrono::seconds kForcedEndAfter{5};
// Any thread: arms the forced end alone (the service's stop, which SIGTERM brings), once.
void ArmForcedEnd(int signo);

// The GUI thread, as its settings change: writes the settings as a close would, with the values of the
// moment, for the forced end. The GUI thread's close writes them itself.
void KeepSettingsForForcedEnd(std::function<void()> write);

// Held by the GUI thread while its close writes the settings. One writer at a time: the close waits while
// the forced end writes (the process then ends), the forced end waits for a close that writes and writes
// nothing after it.
class CloseWrites {
public:
    CloseWrites();
    ~CloseWrites();
    CloseWrites(const CloseWrites&) = delete;
    CloseWrites& operator=(const CloseWrites&) = delete;
    // The close did write them (it was not refused on the way).
    void Wrote() { m_wrote = true; }

private:
    bool m_wrote = false;
};

// The forced end is armed only in a process whose entry takes the signals (ListenForOutsideCloseRequests).
// For tests: armed in this one too, it comes `after` the signal and calls `end` in place of ending the
// process; an empty `end` leaves it to the entry again.
void SetForcedEndForTests(std::chrono::milliseconds after, std::function<void(int signo)> end);

// The program's entry: takes the termination signals as close requests (SIGTERM too, unless the service
// dispatcher takes it as the service's stop) and makes a lost display one.
void ListenForOutsideCloseRequests(bool serviceTakesSigterm);
// The service dispatcher could not start: SIGTERM is a close request after all.
void TakeSigtermAsCloseRequest();
void StopListeningForOutsideCloseRequests();
