// Choosing the display backend when the program starts.
#pragma once

#include <functional>

enum class DisplayChoice {
    Headless, // DOLIVA_DISPLAY=headless, no display to open, or SDL could not open it
    Sdl,
};

enum class DisplayOpening {
    Wait,         // answer once SDL has the display open
    InBackground, // answer once the X server has answered; SDL opens the display beside the caller
};

// Installs the SDL2 backend when a display is available and headless is not asked for, with message boxes
// drawn as dialogs and SDL's clipboard as the clipboard's mirror; otherwise leaves the headless backend in
// place. Call once, before the first window. Answers what was chosen. `whileOpening` runs while the display
// is being opened (not at all when none is), on the calling thread: start-up work that needs no display.
//
// InBackground lets the caller make and show its windows while SDL opens the display (they show once it is
// open): the answer comes after a round trip or two to the X server named by DISPLAY instead of SDL's whole
// opening. Should SDL then fail, the reason goes to standard error, message boxes and the clipboard are the
// headless ones again, and the windows stay unseen.
//
// With more rights than its user's, the process opens only an X display that TrustedDisplay judges; one
// refused is said on standard error in one sentence, ended with `refusalAdvice` (what the user can do to
// have a window), and the process runs headless.
DisplayChoice InitializeDisplay(const std::function<void()>& whileOpening = {},
                                DisplayOpening opening = DisplayOpening::Wait, const char* refusalAdvice = nullptr);
