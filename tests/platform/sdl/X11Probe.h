// Xlib requests on the X connection beneath an SDL window, for the tests that look past SDL: kept apart
// because Xlib's headers define names (None, Bool, Status) that clash with the layer's. Call them on the
// display thread, which owns the connection.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace x11probe {

// Sends a client message to a window destroyed a moment before, and waits for the server's answer: a
// BadWindow error in X_SendEvent, as SDL's own wake-up met it.
void SendToDestroyedWindow(SDL_Window* anyWindow);
// A request on the connection beneath an SDL window, naming a window destroyed a moment before: one of this
// connection's own or another client's (made and destroyed on a connection of its own, as a window manager's
// frame is); a query (where the window lies) or a change (a property written). Waits for the server's answer.
void TouchDestroyedWindow(SDL_Window* anyWindow, bool othersWindow, bool query);
// A window manager, on a connection and a thread of its own, that takes the X window `xwindow` into a frame
// of its own and lets it go again (back to the root, the frame destroyed at once), over and over until
// StopReframing, which answers how many frames it destroyed (FramesSoFar: so far). Null when it cannot
// connect.
void* ReframeOverAndOver(unsigned long xwindow);
int FramesSoFar(void* manager);
int StopReframing(void* manager);
// Destroys the X window `xwindow` from a connection of its own, as another client may (xdotool's
// windowclose), and waits until the server has done it.
void DestroyElsewhere(unsigned long xwindow);
// Asks for the X window `xwindow` to take a new size from a connection of its own, as another client may
// (xdotool's windowsize): the window manager carries it out.
void ResizeElsewhere(unsigned long xwindow, int width, int height);
// Whether `window` is marked as transient for `owner`.
bool IsTransientFor(SDL_Window* window, SDL_Window* owner);
// The names of the window's _NET_WM_WINDOW_TYPE atoms, blank-separated.
std::string WindowType(SDL_Window* window);

// The X window beneath an SDL window (on the display thread).
unsigned long XWindowOf(SDL_Window* window);
// The window's _MOTIF_WM_HINTS (flags, functions, decorations, ...); empty without them.
std::vector<long> MotifHints(SDL_Window* window);
// The names of the window's _NET_WM_STATE atoms, blank-separated.
std::string WindowState(SDL_Window* window);
// Whether the window manager leaves the window alone (override-redirect).
bool OverrideRedirect(SDL_Window* window);
// Whether the window is on the screen (mapped and viewable).
bool Viewable(SDL_Window* window);
// The window's pixels in the area (0xRRGGBB each, row by row), as the server holds them; empty when they
// cannot be read.
std::vector<unsigned> ReadPixels(SDL_Window* window, int x, int y, int width, int height);
// The depth of the window's X window (0 when it cannot be had).
int Depth(SDL_Window* window);
// Where the window manager's frame of the window is on the screen: the outer edges (border included) of the
// window's topmost ancestor below the root, which a reparenting manager makes. False when the manager has not
// taken the window in.
bool ManagerFrame(SDL_Window* window, int* left, int* top, int* right, int* bottom);
// The root window's _NET_CLIENT_LIST (the window manager's list of windows) and _NET_ACTIVE_WINDOW.
std::vector<unsigned long> ClientList(SDL_Window* anyWindow);
unsigned long ActiveWindow(SDL_Window* anyWindow);
// Asks the window manager to minimise the window, as its minimise button does.
void Iconify(SDL_Window* window);
// Asks the window manager to maximise the window, as a pager or the manager's own button does.
void Maximize(SDL_Window* window);
// Takes the X server's keyboard focus away from every window (to none), as another program taking it does,
// and waits for the server to have done it.
void DropFocus(SDL_Window* anyWindow);
// A window manager that takes in the requests to map windows and never answers them, as one starting up
// may: null when another client manages the windows already.
void* IgnoreMapRequests();
// Maps the windows it was asked to map, then ends (its connection closed).
void MapRequestedAndLetGo(void* manager);
// Such a manager's minimise of the X window `xwindow` in its two steps, each waited for: the window's state
// said hidden (_NET_WM_STATE_HIDDEN), then the window unmapped.
void SayHidden(void* manager, unsigned long xwindow);
void UnmapAsManager(void* manager, unsigned long xwindow);
// Waits up to `seconds` for the window `xwindow` to be asked of such a manager: to be made active
// (_NET_ACTIVE_WINDOW), or to be mapped, which it then does. False when no such request came.
bool AwaitActivationAsked(void* manager, unsigned long xwindow, int seconds);
bool MapWhenAsked(void* manager, unsigned long xwindow, int seconds);
// Holds the X server for a connection of its own (XGrabServer): every other client's requests wait until
// the hold is let go, and the server then takes them in an order of its own. Null when it cannot.
void* HoldServer();
void LetServerGo(void* hold);
// Asks the window to close, as the window manager's close button does (WM_DELETE_WINDOW).
void AskToClose(SDL_Window* window);
// Asks the window manager to restore a maximised window, as its restore button does (the display's own
// restore would tell SDL first, which then reports nothing).
void AskToRestore(SDL_Window* window);
// Asks the window manager to bring the window forward (a minimised one back), as a task bar does.
void AskToActivate(SDL_Window* window);
// Waits (on a connection of its own, any thread) until a window manager runs on $DISPLAY; false when none
// came within the seconds.
bool WaitForWindowManager(int seconds);
// A hand on the pointer, on a connection of its own (any thread): the left button pressed on `xwindow` at
// `from` (screen), the pointer moved to `to` in `steps` quick steps, the button released. The press and the
// release are sent to the window, not made by the server, so they take no pointer grab with them.
void DragPointer(unsigned long xwindow, int fromX, int fromY, int toX, int toY, int steps);
// A hand on the keyboard, through XTEST on a connection of its own (any thread): the keys named (X key
// symbol names such as "Alt_L" or "F4") pressed in order, then released in the opposite order, as a person
// types a chord. False when the server has no XTEST or a name is unknown.
bool TypeChord(const std::vector<std::string>& keys);
// One key (an X key symbol name) pressed or released alone, through XTEST; a person holding a key down while
// something else happens. False when the server has no XTEST or the name is unknown.
bool PressKey(const std::string& key, bool down);

// A hand on the pointer through XTEST, on a connection of its own (any thread): the pointer moved to (x, y)
// on the screen, then the left button pressed (button > 0) or released (button < 0), as the server makes them
// (a press takes the server's pointer grab for the window under it, as a person's does). False without XTEST.
bool MovePointerAndButton(int x, int y, int button);

} // namespace x11probe
