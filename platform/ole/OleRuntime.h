// The object runtime: the class registry (ProgIDs and class ids), the servers that make embedded objects,
// the OLE clipboard and the insert-object dialog. Linux has none of them: the production runtime finds no
// class, starts no server, holds no objects on a clipboard and shows no dialog, answering each call with the
// error the API gives when what it needs is missing ("Class not registered"). Tests install a runtime of
// their own.
#pragma once

#include "platform/ole/OleInterfaces.h"

class OleRuntime {
public:
    virtual ~OleRuntime() = default;

    // CO_E_CLASSSTRING: no class of that name.
    virtual HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
    // REGDB_E_CLASSNOTREG; the name is task-allocated on success.
    virtual HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
    // REGDB_E_CLASSNOTREG: no server for the class.
    virtual HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                     void** object);
    virtual HRESULT OleCreateFromData(IDataObject* data, REFIID iid, DWORD render, FORMATETC* format,
                                      IOleClientSite* site, IStorage* storage, void** object);
    // E_NOTIMPL: no clipboard for objects.
    virtual HRESULT OleGetClipboard(IDataObject** data);
    virtual HRESULT OleSetClipboard(IDataObject* data);
    virtual HRESULT OleFlushClipboard();
    // OLEUI_ERR_DIALOGFAILURE: there is nothing to insert.
    virtual UINT OleUIInsertObject(LPOLEUIINSERTOBJECTW dialog);
};

// Installs a runtime (null: the production one again) and answers the one it replaces; the caller keeps
// ownership of both.
OleRuntime* OleSetRuntime(OleRuntime* runtime);
OleRuntime& OleGetRuntime();

// The calls the program makes, through the installed runtime.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
HRESULT OleCreateFromData(IDataObject* data, REFIID iid, DWORD render, FORMATETC* format,
                          IOleClientSite* site, IStorage* storage, void** object);
HRESULT OleGetClipboard(IDataObject** data);
HRESULT OleSetClipboard(IDataObject* data);
HRESULT OleFlushClipboard();
UINT OleUIInsertObjectW(LPOLEUIINSERTOBJECTW dialog);

// Saves an object into a storage: its class, then its own Save. The caller commits the storage and tells
// the object SaveCompleted.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad);
