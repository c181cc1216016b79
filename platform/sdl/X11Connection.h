// The X connection beneath SDL's X11 video driver, for what SDL has no call for: the connection's
// descriptor (the SDL thread waits on it beside its own wake-up), error handlers that report and survive,
// and the window type a window manager reads. Kept apart because Xlib's headers define names (None, Bool,
// Status, Window) that clash with the layer's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

struct SDL_Window;
struct SDL_SysWMmsg;

class X11Connection {
public:
    // The connection of an SDL window; not Valid when SDL does not run on X11.
    explicit X11Connection(SDL_Window* window);
    // The screen of the display DISPLAY names, read on a connection of its own that ends at once (before
    // SDL has the display open): its size, and the work area the window manager leaves (x, y, width,
    // height; the whole screen without one). False when the display cannot be opened.
    static bool ReadScreen(int* width, int* height, int work[4]);
    // A connection of its own to the display DISPLAY names, held while SDL opens its own: an X server whose
    // last client leaves starts afresh and refuses connections meanwhile, and with no other client (a
    // server started for the program alone) the screen's reading, or the connection SDL opens and closes
    // before the one it keeps, would be that last one. Null when the
    // display cannot be reached; released without a round trip, whatever became of the server.
    static std::shared_ptr<void> HoldDisplay();
    bool Valid() const { return display_ != nullptr; }
    int Fd() const;
    // Sends what was asked, reads what has arrived, and answers whether events wait in Xlib's own queue,
    // where a poll of the descriptor would not see them.
    bool EventsWaiting() const;

    // For the thread that uses the connection, once: a protocol error (a request naming a window already
    // gone) is reported on standard error and survived, but for a query about another client's window that
    // went meanwhile (the window manager's frame, which goes when the manager lets a window go), or a request
    // naming a window of the program's that another client destroyed (Watch): races and no faults; when the
    // connection breaks, `lost` runs on the thread that found it, which then stays parked for good and never
    // returns into Xlib.
    void InstallErrorHandlers(std::function<void()> lost);
    // The same for a connection that breaks while SDL is still opening it (before there is an X11Connection
    // to install the above): Xlib would end the process from inside SDL.
    static void ParkWhenLostWhileOpening(std::function<void()> lost);

    // Marks a window, before it is first shown, as a dialog (of the window it is transient for).
    void MarkAsDialog(SDL_Window* window) const;
    // Marks a dialog, before it is first shown, as modal: the window manager keeps it over its owner and
    // gives it the keyboard when the owner is chosen.
    void MarkAsModal(SDL_Window* window) const;
    // Asks the window manager, before the window is first shown, not to give it the keyboard when it comes
    // (a floating tool window beside the window in front).
    void ShowWithoutFocus(SDL_Window* window) const;
    // What the window manager's frame of a window offers beyond its caption, border and moving
    // (_MOTIF_WM_HINTS): a dialog closes but is neither minimised nor maximised.
    struct FrameOffers {
        bool resize = false;
        bool minimize = false;
        bool maximize = false;
        bool close = false;
        bool windowMenu = false; // the window menu's button (the icon)
        bool operator==(const FrameOffers&) const = default;
    };
    void SetFrameOffers(SDL_Window* window, const FrameOffers& offers) const;
    // The smallest content the window manager may size the window to, in its size hints. Unlike SDL's own
    // setter, which sizes the window again to what SDL last knew of it, this leaves its size alone.
    void SetMinimumSize(SDL_Window* window, int width, int height) const;
    // A kind of window whose frame the window manager is asked about ahead (ProbeFrames): what its frame
    // offers, and whether it is a dialog; then the answer, the widths of the frame's sides.
    struct FrameProbe {
        FrameOffers offers;
        bool dialog = false;
        bool answered = false;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // Asks the window manager of the display DISPLAY names, on a connection of its own, what frames it would
    // give windows of these kinds (_NET_REQUEST_FRAME_EXTENTS about windows never shown), and waits up to
    // `millis` for the answers. False when it cannot be asked (no manager, or one that does not answer that).
    static bool ProbeFrames(std::vector<FrameProbe>& probes, int millis);
    // Where the window's origin lies on the screen, as the X server has it now: SDL's own record goes wrong
    // for a window without a frame that the window manager took in (it counts the manager's offset twice).
    // False when it cannot tell.
    bool ScreenOrigin(SDL_Window* window, int* x, int* y) const;
    // Whether the window manager keeps the window maximised (_NET_WM_STATE), as the X server has it now.
    bool Maximized(SDL_Window* window) const;
    // Whether the window manager keeps the window minimised, as the X server has it now: unmapped, or said
    // hidden (_NET_WM_STATE_HIDDEN, which a manager may set a moment before it unmaps the window).
    bool Minimized(SDL_Window* window) const;
    // The window manager's frame of the window (_NET_FRAME_EXTENTS: the widths of its sides, caption
    // included) as the X server has it now: SDL's own record lags a change of frame (none while maximised,
    // the border back when restored). False when the window has none.
    bool FrameExtents(SDL_Window* window, int* left, int* top, int* right = nullptr,
                      int* bottom = nullptr) const;
    // Asks the window manager, before the window is first shown, what its frame will be
    // (_NET_REQUEST_FRAME_EXTENTS), when it says it answers that; false when it does not (or no manager
    // runs), and nothing was asked.
    bool RequestFrameExtents(SDL_Window* window) const;
    // Waits up to `millis` for the window to have the frame's widths (left, top, right, bottom) that
    // RequestFrameExtents asked for; false when none came.
    bool AwaitFrameExtents(SDL_Window* window, int millis, int extents[4]) const;
    // Whether an X event tells that the window manager's frame of `window` changed (or was first said).
    bool TellsFrameExtents(const SDL_SysWMmsg* message, SDL_Window* window) const;
    // Asks the window manager to bring a minimised window back as it keeps it (maximised or not), and
    // forward: mapped by the program itself, a manager may take it in afresh, its state forgotten.
    void AskToActivate(SDL_Window* window) const;
    // Where the pointer is on the screen now. False when it cannot tell.
    bool PointerOnScreen(int* x, int* y) const;
    // What an X event (SDL's window-system message) tells about the keyboard.
    enum class KeyboardNews {
        Other,
        // Another client grabbed the keyboard from the program's focused window: the window manager took a
        // key of its own bindings (Alt+F4, Alt+Tab), which the program never sees go down.
        TakenElsewhere,
        // The keyboard came to a window of the program. SDL then reports the keys held as going down, though
        // they went down elsewhere: in a window that has closed since (Alt of Alt+F4), or in another program.
        Arrived,
        // A key went down or up in a window of the program: the key events that follow are the user's own.
        KeyTyped,
    };
    static KeyboardNews KeyboardNewsOf(const SDL_SysWMmsg* message);
    // Whether an X event tells that the X window beneath `window` is gone: destroyed by another client (the
    // program's own windows go through SDL, which has let go of them before the news comes).
    static bool TellsGone(const SDL_SysWMmsg* message, SDL_Window* window);
    // Such a window, before SDL frees it: the requests that still name it (SDL's, freeing what it kept of
    // the window) meet errors that are no news, and pass in silence, and no wait of SDL's for its unmap
    // holds the thread.
    void ForgetGoneWindow(SDL_Window* window);
    // The program's window from its making until the program lets it go itself (before SDL frees it). Should
    // another client destroy it meanwhile, it is gone from the moment the news is read off the connection:
    // SDL, taking in the events that came before that news, asks about the window and changes it (its state,
    // the events it selects), and those requests fail in silence too.
    void Watch(SDL_Window* window);
    void LetGo(SDL_Window* window);

    // Whether the window's pixels can be sent as the layer keeps them (32-bit XRGB in the machine's byte
    // order) by an X11PixelPutter: its visual has 8-bit red, green and blue in that order. Then the X window
    // and its depth, for the putter. One round trip; false without the connection.
    bool TakesPixelsAsTheyAre(SDL_Window* window, unsigned long* xwindow, int* depth);
    // Whether the server has carried out every request sent on the connection, as far as its last answer
    // tells (a request that asks for no answer is known carried out only once a later one is answered).
    bool AllRequestsCarriedOut() const;
    // Waits until the server has carried out every request sent.
    void Sync() const;

    // SDL, showing a window, waits until the server says it is mapped. A window manager that never maps it
    // (one that was starting up when the request came) would hold that wait, and the thread, for good. While
    // armed, a watcher tells SDL the window is mapped once `seconds` have passed without it; Disarm answers
    // whether it had to, and then asks for the window to be mapped again (without waiting), now that a
    // manager that was starting runs.
    void ArmMapWatch(SDL_Window* window, int seconds);
    bool DisarmMapWatch(SDL_Window* window);

private:
    // A property of 32-bit items (`typeName` null: typed as its own name), replaced or appended to.
    void SetProperty(SDL_Window* window, const char* name, const char* typeName, const long* values, int count,
                     bool append) const;
    long AtomOf(const char* name) const;
    // The 32-bit values of the window's property `name` of the given type, at most `most`; none when it has
    // no such property.
    std::vector<long> Longs(SDL_Window* window, const char* name, long type, long most) const;

    void* display_ = nullptr;
    struct MapWatch;
    std::shared_ptr<MapWatch> mapWatch_; // shared with its thread, which outlives the connection
};
