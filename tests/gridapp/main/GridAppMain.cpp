// The grid test application as a program: both frames of one document, and the sheets of cell controls and of
// list cells, on the display until the first is closed.
#include "GridApp.h"
#include "GridAppControlsSheet.h"
#include "GridAppListsSheet.h"

#include "platform/controls/StandardControls.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/DisplaySelect.h"

namespace {

class GridApplication : public CWinApp {
public:
    GridApplication() : CWinApp(u"GridApp") {}
    BOOL InitInstance() override {
        m_app = gridapp::OpenGridApp();
        gridapp::OpenControlsSheet(m_app, CRect(CPoint(20, 460), CSize(420, 420)));
        gridapp::OpenListsSheet(m_app, CRect(CPoint(460, 460), CSize(400, 300)));
        m_pMainWnd = m_app.plain;
        return m_pMainWnd != nullptr;
    }
    gridapp::GridApp m_app;
};

GridApplication theApp;

} // namespace

int main(int argc, char** argv) {
    InitializeDisplay();
    RegisterStandardControls();
    DolivaInstallResourceHooks();
    return AfxWinMain(argc, argv);
}
