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

DisplayChoice InitializeDisplay(const std::function<void()>& whileOpening, DisplayOpening opening) {
    if (DisplayHeadlessRequested() || (!HasVariable("DISPLAY") && !HasVariable("WAYLAND_DISPLAY"))) {
        return DisplayChoice::Headless;
    }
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
