/*
 * Routes the program's OLE calls to one replaceable runtime object. The free functions check the
 * pointers they cannot do without and forward to the object g_oleRuntime points at, which starts
 * as the production runtime and changes through OleSetRuntime. The production methods fail each
 * request and null the output they were given, so a caller never picks up a stale pointer. OleSave
 * stands apart: it works directly on the object and storage passed to it.
 */
#include "platform/ole/OleRuntime.h"

#include "platform/ole/CompoundStorage.h"

namespace {

OleRuntime g_productionOleRuntime;
// Never null: OleSetRuntime puts the production runtime in place of a null, which is why the
// forwarding functions use it unchecked.
OleRuntime* g_oleRuntime = &g_productionOleRuntime;

} // namespace

HRESULT OleRuntime::CLSIDFromProgID(LPCOLESTR, LPCLSID clsid) {
    // The free function has already refused a null, but a call made directly through OleGetRuntime
    // has not passed that check.
    if (clsid) {
        *clsid = GUID_NULL;
    }
    return CO_E_CLASSSTRING;
}

HRESULT OleRuntime::ProgIDFromCLSID(REFCLSID, LPOLESTR* progId) {
    if (progId) {
        *progId = nullptr;
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT OleRuntime::CoCreateInstance(REFCLSID, IUnknown*, DWORD, REFIID, void** object) {
    if (object) {
        *object = nullptr;
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT OleRuntime::OleCreateFromData(IDataObject*, REFIID, DWORD, FORMATETC*, IOleClientSite*, IStorage*,
                                      void** object) {
    if (object) {
        *object = nullptr;
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT OleRuntime::OleGetClipboard(IDataObject** data) {
    if (data) {
        *data = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT OleRuntime::OleSetClipboard(IDataObject*) {
    return E_NOTIMPL;
}

HRESULT OleRuntime::OleFlushClipboard() {
    return E_NOTIMPL;
}

UINT OleRuntime::OleUIInsertObject(LPOLEUIINSERTOBJECTW) {
    return OLEUI_ERR_DIALOGFAILURE;
}

// Hand the returned pointer back to a later call to restore the earlier runtime. An installed
// runtime must outlive its time here, since just its address is kept.
OleRuntime* OleSetRuntime(OleRuntime* runtime) {
    OleRuntime* previous = g_oleRuntime;
    g_oleRuntime = runtime ? runtime : &g_productionOleRuntime;
    return previous;
}

OleRuntime& OleGetRuntime() {
    return *g_oleRuntime;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
    if (!progId || !clsid) {
        return E_INVALIDARG;
    }
    return g_oleRuntime->CLSIDFromProgID(progId, clsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId) {
        return E_INVALIDARG;
    }
    return g_oleRuntime->ProgIDFromCLSID(clsid, progId);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    return g_oleRuntime->CoCreateInstance(clsid, outer, context, iid, object);
}

HRESULT OleCreateFromData(IDataObject* data, REFIID iid, DWORD render, FORMATETC* format,
                          IOleClientSite* site, IStorage* storage, void** object) {
    if (!object) {
        return E_POINTER;
    }
    // The output is nulled before the refusal, so this failure looks to the caller like one from
    // the production runtime.
    if (!data) {
        *object = nullptr;
        return E_INVALIDARG;
    }
    return g_oleRuntime->OleCreateFromData(data, iid, render, format, site, storage, object);
}

HRESULT OleGetClipboard(IDataObject** data) {
    if (!data) {
        return E_INVALIDARG;
    }
    return g_oleRuntime->OleGetClipboard(data);
}

// A null is passed on to the runtime instead of being refused here.
HRESULT OleSetClipboard(IDataObject* data) {
    return g_oleRuntime->OleSetClipboard(data);
}

HRESULT OleFlushClipboard() {
    return g_oleRuntime->OleFlushClipboard();
}

UINT OleUIInsertObjectW(LPOLEUIINSERTOBJECTW dialog) {
    if (!dialog) {
        return OLEUI_ERR_STRUCTURENULL;
    }
    return g_oleRuntime->OleUIInsertObject(dialog);
}

// Each step runs only if the one before succeeded, and the first failure is returned. The class
// goes in first so that a reader can tell which server loads the storage; if Save then fails, the
// class mark is already written, and it is for the caller not to commit.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad) {
    if (!object || !storage) {
        return E_INVALIDARG;
    }
    CLSID clsid = GUID_NULL;
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr)) {
        hr = WriteClassStg(storage, clsid);
    }
    if (SUCCEEDED(hr)) {
        hr = object->Save(storage, sameAsLoad);
    }
    return hr;
}
