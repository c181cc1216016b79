/*
 * Makes the client DC only after the grid, its window and its parameter pass the checks; an early
 * return leaves the pointer null.
 */
#include "grid_features/GridDrawingClientDC.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"

GridDrawingClientDC::GridDrawingClientDC(CGXGridCore* grid) {
    CWnd* wnd = grid->GridWnd();
    const CGXGridParam* param = grid->GetParam();
    if (!grid->IsInitDone() || !wnd || !wnd->GetSafeHwnd() || !::IsWindowVisible(wnd->GetSafeHwnd()) || !param ||
        param->m_bLockUpdate || grid->IsPrinting()) {
        return;
    }
    m_dc = std::make_unique<CClientDC>(wnd);
    grid->PrepareDC(m_dc.get());
    RECT rect{};
    grid->GetGridRect(rect);
    // Comes after PrepareDC because GDI takes the clip rectangle in logical units.
    m_dc->IntersectClipRect(&rect);
}
