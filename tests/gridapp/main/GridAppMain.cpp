// The grid test application as a program: both frames of one document, the cell controls' sheet, the
// database cells' sheet, the layout sheet, the list cells' sheet and the gallery of every cell control, on
// the display until the first is closed. Printing writes grid-app.pdf in the working directory when no
// printer is configured.
#include "GridApp.h"
#include "GridAppControlsSheet.h"
#include "GridAppDatabaseSheet.h"
#include "GridAppGallerySheet.h"
#include "GridAppLayoutSheet.h"
#include "GridAppListsSheet.h"

#include "platform/base/ProgramOptions.h"
#include "platform/controls/StandardControls.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/Printers.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/DisplaySelect.h"

#include <cstdio>

namespace {

class GridApplication : public CWinApp {
public:
    GridApplication() : CWinApp(u"GridApp") {}
    BOOL InitInstance() override {
        using gridapp::OnTheScreen;
        gridapp::InitGridAppProgram();
        m_app = gridapp::OpenGridApp();
        gridapp::OpenControlsSheet(m_app, OnTheScreen(CRect(CPoint(20, 460), CSize(420, 420))));
        gridapp::OpenDatabaseSheet(m_app, OnTheScreen(CRect(CPoint(450, 460), CSize(340, 220))));
        if (GdiGetPrinters().empty()) {
            GdiSetPrinters({{u"PDF", u"grid-app.pdf", DMPAPER_A4, DMORIENT_PORTRAIT}}, 0);
        }
        // The sheets whole on the screen, however small it is: they overlap rather than run off its edge.
        gridapp::OpenLayoutSheet(m_app, OnTheScreen(CRect(CPoint(800, 460), CSize(520, 420))));
        gridapp::OpenListsSheet(m_app, OnTheScreen(CRect(CPoint(450, 690), CSize(400, 300))));
        gridapp::OpenGallerySheet(m_app, OnTheScreen(CRect(CPoint(860, 20), CSize(520, 900))));
        m_pMainWnd = m_app.plain;
        return m_pMainWnd != nullptr;
    }
    // The sheets are documents of their own, beside the main one: the frames still open when the main frame
    // has closed go with the program, their grids and cell controls with them.
    int ExitInstance() override {
        gridapp::CloseRemainingWindows();
        m_app = gridapp::GridApp{};
        return CWinApp::ExitInstance();
    }
    gridapp::GridApp m_app;
};

GridApplication theApp;

} // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: doliva-grid-app\n"
        "The grid test application: one document in two frames, and sheets of cell controls, database cells,\n"
        "a layout and lists. Printing writes grid-app.pdf in the working folder when no printer is set up.\n";
    if (const int answered = AnswerHelpOrRefuse(argc, argv, "doliva-grid-app", usage); answered >= 0) {
        return answered;
    }
    if (InitializeDisplay() != DisplayChoice::Sdl) {
        std::fputs("doliva-grid-app: no display to show the application on (DISPLAY names no X server that "
                   "answers)\n",
                   stderr);
        return 1;
    }
    RegisterStandardControls();
    DolivaInstallResourceHooks();
    return AfxWinMain(argc, argv);
}
