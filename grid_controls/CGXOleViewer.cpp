#include "grid_controls/CGXOleViewer.h"

#include "grid/CGXControl.h"

void CGXOleViewer::NotifyOwnerModified() {
    if (m_pOwner) {
        m_pOwner->ReportModified();
        m_pOwner->SetModified(TRUE);
    }
}
