// The program's start: signals, the display, the controls, the resources and the beep are set up before
// anything else runs, then the application object is run through the service-aware entry.
#include "app/CPex32App.h"
#include "app/CPex32View.h"
#include "app/ProgramCommandLine.h"
#include "app/ServiceModule.h"
#include "platform/base/CodePage.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/serial/TtyDevice.h"
#include "platform/sound/Sound.h"
#include "platform/system/Services.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/TrustedEnvironment.h"
#include "resources/Resource.h"

#include <algorithm>
#include <string>

#include <pthread.h>
#include <signal.h>

#include <thread>

CPex32App theApp;

namespace {

// "2.7.29" from the About box's "Version 2.7.29".
std::string ProgramVersion() {
    char16_t text[64] = {};
    const int length = ::LoadStringW(nullptr, IDS_VERSION, text, 64);
    std::string version = Utf16ToUtf8(std::u16string(text, static_cast<size_t>(std::max(length, 0))));
    const std::string lead = "Version ";
    return version.rfind(lead, 0) == 0 ? version.substr(lead.size()) : version;
}

} // namespace

int main(int argc, char** argv) {
    // With more rights than its user's, before any library reads a variable the caller chose.
    KeepOnlyTrustedEnvironment();
    // --help, --version and a mistyped switch are answered before anything starts.
    if (const int answered = AnswerProgramCommandLine(argc, argv, ProgramVersion()); answered >= 0) {
        return answered;
    }
    // Before any thread exists, so that every thread inherits the masks: the service controls reach the
    // dispatcher, the termination signals become a close, and only the modem-line watchers take their stop
    // signal.
    BlockServiceSignalsInThisThread();
    BlockTerminationSignalsInThisThread();
    sigset_t watcherStop;
    sigemptyset(&watcherStop);
    sigaddset(&watcherStop, doliva::serial::WatcherStopSignal());
    pthread_sigmask(SIG_BLOCK, &watcherStop, nullptr);

    // The windows are made while SDL opens the display, and shown once it is open; the fonts and glyphs of
    // their first paint are loaded beside them. Without a display nobody sees them: they are painted only when
    // something asks for their pixels.
    std::thread warming;
    // With more rights, a display another user runs is refused (sudo on her desktop): her way to a window is
    // the README's group set-up, where she runs the program herself.
    constexpr char kRefusedDisplayAdvice[] =
        "; for a window, run the program on your own display as a member of the group doliva (README, Permissions)";
    if (InitializeDisplay({}, DisplayOpening::InBackground, kRefusedDisplayAdvice) == DisplayChoice::Sdl) {
        warming = std::thread(&CPex32View::WarmTextCaches);
    } else {
        DisplayPaintOnlyOnDemand(true);
    }
    RegisterStandardControls();
    DolivaInstallResourceHooks();
    DisplaySetMessageBeepHandler(SoundMessageBeep);

    const int status = AfxWinMainWithService(argc, argv);
    if (warming.joinable()) {
        warming.join();
    }
    return status;
}
