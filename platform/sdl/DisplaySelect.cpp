#include "platform/sdl/DisplaySelect.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/dialog/MessageBoxDialog.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/sdl/SdlClipboardMirror.h"
#include "platform/sdl/SdlDisplayBackend.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool HasVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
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

DisplayChoice InitializeDisplay(const std::function<void()>& whileOpening) {
    if (DisplayHeadlessRequested() || (!HasVariable("DISPLAY") && !HasVariable("WAYLAND_DISPLAY"))) {
        return DisplayChoice::Headless;
    }
    std::string error;
    std::unique_ptr<SdlDisplayBackend> backend = SdlDisplayBackend::Start(&error, whileOpening);
    if (!backend) {
        // Not fatal: the program does its work unseen, as it does under a service manager.
        std::fprintf(stderr, "No display (%s); windows stay unseen\n", error.c_str());
        return DisplayChoice::Headless;
    }
    DisplaySetBackend(std::move(backend));
    // A person sees the windows: message boxes are drawn dialogs, and copied text reaches the desktop.
    DisplaySetMessageBoxResponder(&DisplayRunMessageBoxDialog);
    ClipboardSetMirror(std::make_shared<SdlClipboardMirror>());
    return DisplayChoice::Sdl;
}
