/*
 * Passes a change on to the owning control, if one is set.
 */
#include "grid_controls/CGXOleViewer.h"

#include "grid/engine/CGXControl.h"

void CGXOleViewer::NotifyOwnerModified() {
    if (m_pOwner) {
        m_pOwner->ReportModified();
        m_pOwner->SetModified(TRUE);
    }
}
