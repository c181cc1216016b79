// The container's side of an embedded object: the server asks it to save the object, which goes into the
// viewer's value.
#pragma once

#include "platform/ole/OleInterfaces.h"

class CGXGenericViewerImpl;

class CGXClientSite final : public IOleClientSite {
public:
    explicit CGXClientSite(CGXGenericViewerImpl* viewer) : m_pViewer(viewer) {}

    // IUnknown and IOleClientSite; any other id leaves the out pointer as it was.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_nRefs; }
    // The new count: a site may be released while its viewer still holds it.
    ULONG Release() override;
    // The object saved into the viewer's storage when it changed, the value made from it, the owner told.
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return E_NOTIMPL; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

private:
    ~CGXClientSite() = default;

    ULONG m_nRefs = 1;
    CGXGenericViewerImpl* m_pViewer;
};
