/*
 * Supplies the parts of a child that need its owner or the grid window; without an owner it is
 * inactive and Refresh does nothing.
 */
#include "grid/engine/CGXChild.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CellKeyDispatch.h"
#include "platform/display/PaintApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CWnd.h"

BOOL CGXChild::IsActiveChild() const {
    return m_pOwner && m_pOwner->GetActiveChild() == this;
}

void CGXChild::Refresh() {
    CWnd* grid = m_pOwner ? m_pOwner->GetGridWnd() : nullptr;
    if (grid && grid->GetSafeHwnd()) {
        ::InvalidateRect(grid->GetSafeHwnd(), &m_rect, TRUE);
    }
}

BOOL CGXChild::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    // Both members keep their state from one key message to the next.
    return DispatchCellKey(*this, message, key, repeat, flags, m_bPendingLead, m_storedUnit);
}
