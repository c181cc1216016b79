/*
 * Passes an embedded object's closing on to the viewer and counts its own references: the count
 * starts at 1, and the release that brings it to 0 deletes the sink.
 */
#include "grid_controls/CGXAdviseSink.h"

#include "grid_controls/CGXGenericViewerImpl.h"

HRESULT CGXAdviseSink::QueryInterface(REFIID iid, void** object) {
    if (object && (iid == IID_IUnknown || iid == IID_IAdviseSink)) {
        *object = static_cast<IAdviseSink*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CGXAdviseSink::Release() {
    const ULONG left = --m_nRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

void CGXAdviseSink::OnClose() {
    if (m_pViewer) {
        m_pViewer->Close();
    }
}
