// What the container hears from an embedded object: only its closing matters, which closes the viewer.
#pragma once

#include "platform/ole/OleInterfaces.h"

class CGXGenericViewerImpl;

class CGXAdviseSink final : public IAdviseSink {
public:
    explicit CGXAdviseSink(CGXGenericViewerImpl* viewer) : m_pViewer(viewer) {}

    // IUnknown and IAdviseSink; any other id leaves the out pointer as it was.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_nRefs; }
    // The new count.
    ULONG Release() override;
    void OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    void OnViewChange(DWORD, LONG) override {}
    void OnRename(IMoniker*) override {}
    void OnSave() override {}
    void OnClose() override;

private:
    ~CGXAdviseSink() = default;

    ULONG m_nRefs = 1;
    CGXGenericViewerImpl* m_pViewer;
};
