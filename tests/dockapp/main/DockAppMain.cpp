// The docking test application as a program: the frame on the display until it is closed; with --mdi the
// multiple-document frame, with --workbook that frame with a tab per document.
#include "DockApp.h"
#include "DockAppMdi.h"

#include "platform/base/ProgramOptions.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/sound/Sound.h"

#include <cstdio>
#include <cstring>

namespace {

bool g_mdi = false;
bool g_workbook = false;

class DockApplication : public CWinApp {
public:
    DockApplication() : CWinApp(u"DockApp") {}
    BOOL InitInstance() override {
        if (g_mdi) {
            m_pMainWnd = dockapp::OpenDockAppMdiFrame(CPoint(40, 40), g_workbook, dockapp::kMdiPlacementName);
        } else {
            m_pMainWnd = dockapp::OpenDockAppFrame(CPoint(40, 40), dockapp::kPlacementName);
        }
        return m_pMainWnd != nullptr;
    }
};

DockApplication theApp;

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: doliva-dock-app [--mdi | --workbook]\n"
                        "The docking test application: a frame with docking bars, toolbars and a menu bar to drag\n"
                        "and customise; --mdi the multiple-document frame, --workbook that frame with a tab per\n"
                        "document.\n";
    if (const int answered = AnswerHelpOrRefuse(argc, argv, "doliva-dock-app", usage,
                                                {{"--mdi", "--workbook"}, {}});
        answered >= 0) {
        return answered;
    }
    for (int i = 1; i < argc; ++i) {
        g_workbook = g_workbook || std::strcmp(argv[i], "--workbook") == 0;
        g_mdi = g_mdi || g_workbook || std::strcmp(argv[i], "--mdi") == 0;
    }
    // Its layouts go to a settings file of its own, never into the program's.
    doliva::registry::SetUserSettingsFolder("doliva-dock-app");
    if (InitializeDisplay() != DisplayChoice::Sdl) {
        std::fputs("doliva-dock-app: no display to show the application on (DISPLAY names no X server that "
                   "answers)\n",
                   stderr);
        return 1;
    }
    RegisterStandardControls();
    DolivaInstallResourceHooks(); // window titles from the string table
    DisplaySetMessageBeepHandler(SoundMessageBeep); // a dialog's beep heard, as in any program
    return AfxWinMain(argc, argv);
}
