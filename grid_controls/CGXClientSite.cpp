#include "grid_controls/CGXClientSite.h"

#include "grid_controls/CGXGenericViewerImpl.h"
#include "platform/ole/OleRuntime.h"

HRESULT CGXClientSite::QueryInterface(REFIID iid, void** object) {
    if (object && (iid == IID_IUnknown || iid == IID_IOleClientSite)) {
        *object = static_cast<IOleClientSite*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CGXClientSite::Release() {
    const ULONG left = --m_nRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT CGXClientSite::SaveObject() {
    if (m_pViewer) {
        IOleObject* object = m_pViewer->GetOleObject();
        if (!object) {
            return E_FAIL;
        }
        IPersistStorage* persist = nullptr;
        if (FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) ||
            !persist) {
            return E_FAIL;
        }
        if (persist->IsDirty() == S_OK) {
            if (FAILED(OleSave(persist, m_pViewer->GetStorage(), TRUE))) {
                persist->Release();
                return E_FAIL; // the value stays as it was
            }
            persist->SaveCompleted(nullptr);
        }
        const BOOL saved = m_pViewer->SaveStorageToValue();
        persist->Release();
        if (!saved) {
            // The value stays as it was, and the cell is not told it changed: storing it would lose the
            // object the cell holds.
            return E_FAIL;
        }
        m_pViewer->NotifyOwnerModified();
    }
    return S_OK;
}
