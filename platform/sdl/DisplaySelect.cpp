#include "platform/sdl/DisplaySelect.h"

#include "platform/base/TrustedFolder.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/dialog/MessageBoxDialog.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/sdl/SdlClipboardMirror.h"
#include "platform/sdl/SdlDisplayBackend.h"
#include "platform/sdl/TrustedDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool HasVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A write to a connection the X server closed raises SIGPIPE, whose default ends the process at once, on
// whichever thread wrote (SDL's, a connection of our own): ignored, the write fails and the loss is told as
// a lost display. A handler the caller installed stays; spawned programs get the default back.
void IgnoreBrokenPipes() {
    struct sigaction present {};
    if (sigaction(SIGPIPE, nullptr, &present) == 0 && present.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define DOLIVA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOLIVA_LEAK_CHECKED 1
#endif
#endif
#ifdef DOLIVA_LEAK_CHECKED
// A sanitized program that shows windows, started by hand rather than through tools/run-isolated, ended with
// 1 and a leak report of what SDL and the session bus keep for good from the start of SDL's video: the
// suppressions of tools/lsan.supp are built into it. Weak, so that a test binary's own list stands.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\nleak:libdbus-1.so\n";
}
#endif

DisplayChoice InitializeDisplay(const std::function<void()>& whileOpening, DisplayOpening opening,
                                const char* refusalAdvice) {
    if (DisplayHeadlessRequested() || (!HasVariable("DISPLAY") && !HasVariable("WAYLAND_DISPLAY"))) {
        return DisplayChoice::Headless;
    }
    if (ProcessHasMoreRights()) {
        // Only an X server judged; SDL then opens no other kind of display.
        if (!HasVariable("DISPLAY")) {
            return DisplayChoice::Headless;
        }
        if (const std::string refusal = DisplayRefusal(nullptr); !refusal.empty()) {
            std::fprintf(stderr, "doliva: %s; windows stay unseen%s\n", refusal.c_str(),
                         refusalAdvice ? refusalAdvice : "");
            return DisplayChoice::Headless;
        }
    }
    IgnoreBrokenPipes();
    std::string error;
    std::unique_ptr<SdlDisplayBackend> backend;
    // Opening beside the caller needs the X server's word on the screen first; without DISPLAY, SDL may
    // still find another display, and is waited for.
    const bool inBackground = opening == DisplayOpening::InBackground && HasVariable("DISPLAY");
    // A person sees the windows: message boxes are drawn dialogs, and copied text reaches the desktop. Set
    // before the display opens beside the caller, so that a failure found there has the last word.
    const auto seen = [] {
        DisplaySetMessageBoxResponder(&DisplayRunMessageBoxDialog);
        ClipboardSetMirror(std::make_shared<SdlClipboardMirror>());
    };
    const auto unseen = [] {
        DisplaySetMessageBoxResponder({});
        ClipboardSetMirror(nullptr);
    };
    if (inBackground) {
        seen();
        backend = SdlDisplayBackend::StartOpening(&error, [unseen](const std::string& failure) {
            std::fprintf(stderr, "No display (%s); windows stay unseen\n", failure.c_str());
            unseen();
        });
    } else {
        backend = SdlDisplayBackend::Start(&error, whileOpening);
    }
    if (!backend) {
        if (inBackground) {
            unseen();
        }
        // Not fatal: the program does its work unseen, as it does under a service manager.
        std::fprintf(stderr, "No display (%s); windows stay unseen\n", error.c_str());
        return DisplayChoice::Headless;
    }
    DisplaySetBackend(std::move(backend));
    if (!inBackground) {
        seen();
    }
    if (inBackground && whileOpening) {
        whileOpening();
    }
    return DisplayChoice::Sdl;
}
