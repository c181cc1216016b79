/*
 * One child window per grid serves as the line shown during a drag. ShowGridDragLine makes it on
 * first use, stores the kind, index and flags in it, then moves and updates it, so OnPaint has run
 * with the new fields by the time the call returns. HideGridDragLine leaves the window with the
 * grid, and the next drag uses it again.
 */
#include "grid_features/CGXDragLineWnd.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"
#include "platform/framework/FrameworkResources.h"

BEGIN_MESSAGE_MAP(CGXDragLineWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CGXDragLineWnd::Create(CWnd* parent) {
    // The library's helper class saves the bits under its windows and has no cursor, brush or icon.
    CString windowClass = GridLibraryState::Instance().GetText(kTextPopupClass);
    if (windowClass.IsEmpty()) {
        windowClass = AfxRegisterWndClass(CS_SAVEBITS);
    }
    return CreateEx(0, windowClass, u"", WS_CHILD, 0, 0, 1, 1, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CGXDragLineWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_nGridLineFlags) {
        m_pGrid->DrawGridLine(&dc, client.left, client.top, client.Width(), client.Height(), m_nLineKind,
                              m_nLineIndex, m_nGridLineFlags);
        return;
    }
    LOGPEN logPen = m_pen.GetLogPen();
    CPen pen;
    pen.CreatePenIndirect(&logPen);
    CPen* old = dc.SelectObject(&pen);
    // In an area 1 pixel wide, right - 1 equals left, so a 1 x 200 area gives a vertical line from
    // (0, 0) towards (0, 199).
    dc.MoveTo(client.left, client.top);
    dc.LineTo(client.right - 1, client.bottom - 1);
    // The old pen goes back before pen is destroyed, since GDI does not delete an object still
    // selected in a DC.
    dc.SelectObject(old);
}

CGXDragLineWnd* ShowGridDragLine(CGXGridCore* grid, const RECT& rect, int kind, ROWCOL index, UINT gridLineFlags) {
    auto* line = static_cast<CGXDragLineWnd*>(grid->GetDragLineWnd());
    if (!line) {
        line = new CGXDragLineWnd(grid);
        if (!line->Create(grid->GridWnd())) {
            delete line;
            return nullptr;
        }
        line->m_pen = CGXPenValue(PS_SOLID, 1, grid->PropertyColor(CGXProperties::kColorDraggingLine));
        // The grid gets the window only after Create has succeeded, so a failure leaves nothing
        // stored and the next call tries again.
        grid->SetDragLineWnd(line);
    }
    line->m_nLineKind = kind;
    line->m_nLineIndex = index;
    line->m_nGridLineFlags = gridLineFlags;
    line->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Forces a repaint even when the rectangle is unchanged and only the kind, index or flags
    // differ.
    line->Invalidate(FALSE);
    line->UpdateWindow();
    return line;
}

void HideGridDragLine(CGXGridCore* grid) {
    if (CWnd* line = grid->GetDragLineWnd(); line && line->GetSafeHwnd()) {
        line->ShowWindow(SW_HIDE);
    }
}
