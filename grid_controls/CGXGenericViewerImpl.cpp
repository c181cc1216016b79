// Opening, showing, closing and resetting the viewer's object; the stored block loaded into a storage.
#include "grid_controls/CGXGenericViewerImpl.h"

#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXAdviseSink.h"
#include "grid_controls/CGXClientSite.h"
#include "grid_controls/CGXHandleManager.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_controls/CGXOleStream.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "grid_controls/OleCellMessages.h"
#include "grid_controls/OleStoredBlock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/GlobalMemory.h"
#include "platform/framework/CWnd.h"
#include "platform/ole/CompoundStorage.h"
#include "platform/ole/HGlobalStream.h"
#include "platform/ole/Ole1Stream.h"
#include "platform/ole/OleRuntime.h"

#include <cstring>

namespace {

// Exclusive sharing is what a root compound file needs; in transacted mode, writes stay pending
// until the storage is committed.
constexpr DWORD kViewerStorageMode = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Throws the failed HRESULT itself, so that the operation's HRESULT handler can show the system's
// message for it. Success codes other than S_OK, such as S_FALSE, pass.
void ViewerCheck(HRESULT result) {
    if (FAILED(result)) {
        throw result;
    }
}

} // namespace

// The object is unadvised before it closes, so the sink made for this viewer hears nothing of the
// closing; the object's interface is released only afterwards.
CGXGenericViewerImpl::~CGXGenericViewerImpl() {
    if (IOleObject* object = GetOleObject()) {
        if (m_dwAdviseConnection) {
            object->Unadvise(m_dwAdviseConnection);
            m_dwAdviseConnection = 0;
        }
        object->Close(OLECLOSE_NOSAVE);
    }
    m_interfaces.ReleaseAll();
}

IStorage* CGXGenericViewerImpl::GetStorage() {
    return static_cast<IStorage*>(m_interfaces.Lookup(&IID_IStorage));
}

IOleObject* CGXGenericViewerImpl::GetOleObject() {
    return static_cast<IOleObject*>(m_interfaces.Lookup(&IID_IOleObject));
}

CGXClientSite* CGXGenericViewerImpl::CreateClientSite() {
    return new CGXClientSite(this);
}

CGXAdviseSink* CGXGenericViewerImpl::CreateAdviseSink() {
    return new CGXAdviseSink(this);
}

// A null owner counts as no preview. The static casts to CGXOlePreview in ShowObject and Close
// rest on this check.
BOOL CGXGenericViewerImpl::OwnerIsPreview() const {
    return m_pOwner && m_pOwner->IsControlTypeOf(CGXOlePreview::kTypeRecord);
}

HWND CGXGenericViewerImpl::GridWindow(CGXGridCore* grid) const {
    CWnd* window = grid ? grid->GridWnd() : nullptr;
    return window ? window->GetSafeHwnd() : nullptr;
}

// The connection number belongs to the object just released; left set, the destructor would pass
// it to whatever object came next. The owner stays set here: Open clears it when the operation
// reports FALSE.
void CGXGenericViewerImpl::Fail(HRESULT result) {
    m_interfaces.ReleaseAll();
    m_dwAdviseConnection = 0;
    ShowOleSystemMessage(result);
}

void CGXGenericViewerImpl::Fail(eViewerFlags) {
    m_interfaces.ReleaseAll();
    m_dwAdviseConnection = 0;
    ShowOleCellMessage(IDS_GRID_OLE_BAD_DATA);
}

// The block starts empty and grows as the storage writes. TRUE gives it to the lock-bytes object,
// so it is freed here only when that object could not be made. Both interfaces are added as soon
// as they exist: if creating the storage fails, the lock bytes are already held for the caller's
// ReleaseAll.
IStorage* CGXGenericViewerImpl::MakeStorage() {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
    if (!block) {
        throw eMemory;
    }
    ILockBytes* bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &bytes))) {
        ::GlobalFree(block);
        throw eCreateStream;
    }
    m_interfaces.Add(bytes, &IID_ILockBytes);
    IStorage* storage = nullptr;
    ViewerCheck(StgCreateDocfileOnILockBytes(bytes, kViewerStorageMode, 0, &storage));
    m_interfaces.Add(storage, &IID_IStorage);
    return storage;
}

// The owner is set before the work because LoadFromData and InsertNewObject both check that it is
// a preview. Any null from GetDataHandle leads to the insert dialog.
BOOL CGXGenericViewerImpl::Open(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner, BOOL show) {
    HGLOBAL data = GetDataHandle(style, grid, owner);
    m_pOwner = owner;
    const BOOL opened = data ? LoadFromData(data, grid, show) : InsertNewObject(grid);
    if (!opened) {
        m_pOwner = nullptr;
    }
    return opened;
}

// The viewer's own value wins over the style's attribute, so what SaveStorageToValue last wrote is
// what gets opened. The caller gets a fresh copy and must free it or hand it on; null means
// nothing stored, or a value that could not be copied.
HGLOBAL CGXGenericViewerImpl::GetDataHandle(const CGXStyle* style, CGXGridCore*, CGXControl*) {
    const VARIANT* source = nullptr;
    if (m_value.vt != VT_EMPTY && m_value.vt != VT_NULL) {
        source = &m_value;
    } else if (style && style->GetIncludeUserAttributes() && style->GetUserAttributes()) {
        const auto* attribute = dynamic_cast<const CGXOleVarUserAttribute*>(
            style->GetUserAttributes()->FindAttribute(CGXOlePreview::kDataAttribute));
        source = attribute ? attribute->GetVariant() : nullptr;
    }
    if (!source || source->vt == VT_EMPTY || source->vt == VT_NULL) {
        return nullptr;
    }
    if (source->vt != (VT_ARRAY | VT_UI1)) {
        ShowOleCellMessage(IDS_GRID_OLE_BAD_DATA);
        return nullptr;
    }
    if (!source->parray) {
        return nullptr;
    }
    const size_t count = SafeArrayElementCount(source->parray);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD | GMEM_ZEROINIT, count);
    void* target = block ? ::GlobalLock(block) : nullptr;
    if (!target) {
        ::GlobalFree(block);
        ShowOleCellMessage(IDS_GRID_OLE_BAD_DATA);
        return nullptr;
    }
    void* bytes = nullptr;
    const BOOL copied = SUCCEEDED(SafeArrayAccessData(source->parray, &bytes));
    if (copied) {
        std::memcpy(target, bytes, count);
    }
    ::GlobalUnlock(block);
    // The test for the failed copy comes first, so the array is unlocked only if it was locked.
    if (!copied || FAILED(SafeArrayUnaccessData(source->parray))) {
        ::GlobalFree(block);
        return nullptr;
    }
    return block;
}

BOOL CGXGenericViewerImpl::LoadFromData(HGLOBAL data, CGXGridCore* grid, BOOL show) {
    CGXHandleManager<void*> guard;
    // From here the guard frees the block on every way out, including the early return below.
    guard.SetAt(&data, data);
    if (!OwnerIsPreview()) {
        return FALSE;
    }
    CGXOleStream* adapter = nullptr;
    IOleClientSite* site = nullptr;
    IAdviseSink* sink = nullptr;
    BOOL loaded = FALSE;
    try {
        const auto* bytes = static_cast<const BYTE*>(::GlobalLock(data));
        OleStoredBlockHeader header;
        const bool read = bytes && OleStoredBlockRead(bytes, ::GlobalSize(data), header);
        CLSID clsid = GUID_NULL;
        // The block names its server by ProgID, so the object opens only where that name is
        // registered.
        if (!read || FAILED(CLSIDFromProgID(header.className.c_str(), &clsid))) {
            ::GlobalUnlock(data);
            throw eBadBlock;
        }
        // The object's bytes get a block of their own, because the stream reads from its block's
        // start. With an offset of 60 and a size of 200, bytes 60 to 259 are copied. An empty
        // object is neither locked nor copied.
        HGLOBAL object = ::GlobalAlloc(GMEM_MOVEABLE, header.objectSize);
        void* objectBytes = object && header.objectSize ? ::GlobalLock(object) : nullptr;
        if (!object || (header.objectSize && !objectBytes)) {
            ::GlobalFree(object);
            ::GlobalUnlock(data);
            throw eBadBlock;
        }
        if (header.objectSize) {
            std::memcpy(objectBytes, bytes + header.objectOffset, header.objectSize);
            ::GlobalUnlock(object);
        }
        ::GlobalUnlock(data);
        IStream* stream = nullptr;
        if (FAILED(CreateStreamOnHGlobal(object, TRUE, &stream))) {
            ::GlobalFree(object);
            throw eCreateStream;
        }
        adapter = CGXOleStream::Create(stream, static_cast<DWORD>(header.objectSize));
        if (!adapter) {
            throw eCreateStream;
        }
        IStorage* storage = MakeStorage();
        IOleObject* oleObject = nullptr;
        ViewerCheck(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject,
                                     reinterpret_cast<void**>(&oleObject)));
        m_interfaces.Add(oleObject, &IID_IOleObject);
        // The OLE 1 data must be in the storage before Load below reads it.
        ViewerCheck(OleConvertOLESTREAMToIStorage(adapter, storage, nullptr));
        site = CreateClientSite();
        if (!site) {
            throw eNoClientSite;
        }
        ViewerCheck(oleObject->SetClientSite(site));
        IPersistStorage* persist = nullptr;
        ViewerCheck(oleObject->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)));
        // The result is kept so that the temporary interface is released before a failure throws.
        const HRESULT hr = persist->Load(storage);
        persist->Release();
        ViewerCheck(hr);
        // GetClipboardDataObject loads with FALSE: it needs the object but no window.
        if (show) {
            ViewerCheck(oleObject->DoVerb(GetVerb(), nullptr, site, 0, GridWindow(grid), nullptr));
        }
        sink = CreateAdviseSink();
        ViewerCheck(oleObject->Advise(sink, &m_dwAdviseConnection));
        loaded = TRUE;
    } catch (eViewerFlags flag) {
        // The handlers pick by exact type: an eViewerFlags value does not land in the HRESULT
        // handler, though both are integers underneath.
        Fail(flag);
    } catch (HRESULT result) {
        Fail(result);
    } catch (CException* e) {
        e->Delete();
        Fail(eMemory);
    }
    // The object keeps its own references to the site and the sink.
    if (site) {
        site->Release();
    }
    if (sink) {
        sink->Release();
    }
    CGXOleStream::Free(adapter);
    return loaded;
}

BOOL CGXGenericViewerImpl::InsertNewObject(CGXGridCore* grid) {
    if (!grid) {
        return FALSE;
    }
    IStorage* storage = nullptr;
    try {
        storage = MakeStorage();
    } catch (eViewerFlags) {
        ShowOleCellMessage(IDS_GRID_OLE_BAD_DATA);
    } catch (HRESULT) {
        ShowOleCellMessage(IDS_GRID_OLE_BAD_DATA);
    }
    CString caption;
    caption.LoadString(IDS_GRID_OLE_INSERT_CAPTION);
    WCHAR file[256] = {};
    IOleObject* object = nullptr;
    CGXClientSite* site = CreateClientSite();
    OLEUIINSERTOBJECTW dialog{};
    dialog.cbStruct = sizeof dialog;
    // With IOF_CREATENEWOBJECT the dialog itself creates the new object, on the site and storage
    // given, and returns it through ppvObj.
    dialog.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT;
    dialog.hWndOwner = GridWindow(grid);
    dialog.lpszCaption = caption;
    dialog.lpszFile = file;
    dialog.cchFile = 255;
    dialog.iid = IID_IOleObject;
    dialog.oleRender = OLERENDER_NONE;
    dialog.lpIOleClientSite = site;
    dialog.lpIStorage = storage;
    dialog.ppvObj = reinterpret_cast<LPVOID*>(&object);
    const UINT result = OleUIInsertObjectW(&dialog);
    if (result != OLEUI_OK || !object) {
        site->Release();
        Close();
        // Cancelling is no error and shows nothing, but the storage made for the dialog is still
        // released by Close.
        if (result != OLEUI_CANCEL) {
            ShowOleCellMessage(IDS_GRID_OLE_INSERT_FAILED);
        }
        return FALSE;
    }
    // The new object is held at once (its one reference), so that every failure below closes it.
    m_interfaces.Add(object, &IID_IOleObject);
    BOOL inserted =
        OwnerIsPreview() && SUCCEEDED(object->DoVerb(GetVerb(), nullptr, site, 0, GridWindow(grid), nullptr));
    if (inserted) {
        CGXAdviseSink* sink = CreateAdviseSink();
        inserted = SUCCEEDED(object->Advise(sink, &m_dwAdviseConnection));
        sink->Release();
    }
    site->Release();
    if (!inserted) {
        Close();
    }
    return inserted;
}

// Runs the verb again on the object already open. After success the owner goes on ignoring focus
// until Close ends that; only a failure ends it here.
BOOL CGXGenericViewerImpl::ShowObject() {
    IOleObject* object = GetOleObject();
    if (!OwnerIsPreview() || !object) {
        return FALSE;
    }
    auto* preview = static_cast<CGXOlePreview*>(m_pOwner);
    // Keeps the object alive should the call lead back into the viewer and release it.
    object->AddRef();
    preview->BeginIgnoreFocus();
    const HRESULT hr = object->DoVerb(GetVerb(), nullptr, nullptr, 0, GridWindow(preview->Grid()), nullptr);
    object->Release();
    if (FAILED(hr)) {
        ShowOleSystemMessage(hr);
        preview->EndIgnoreFocus();
    }
    return SUCCEEDED(hr);
}

// The order matters: OLECLOSE_SAVEIFDIRTY can make the server save through its client site while
// the object closes, so the storage stays held until ReleaseAll below. Without an object, the
// storage and lock bytes left by a cancelled insertion are still released.
void CGXGenericViewerImpl::Close() {
    if (IOleObject* object = GetOleObject()) {
        object->AddRef(); // alive through its own closing, whatever the server's save does to the viewer
        object->Unadvise(m_dwAdviseConnection);
        m_dwAdviseConnection = 0;
        const HRESULT hr = object->Close(OLECLOSE_SAVEIFDIRTY);
        if (FAILED(hr)) {
            ShowOleSystemMessage(hr);
        }
        // The viewer's reference goes with the entry: nothing else would release the object.
        m_interfaces.Remove(&IID_IOleObject, TRUE);
        object->Release();
    }
    m_interfaces.ReleaseAll();
    if (OwnerIsPreview()) {
        static_cast<CGXOlePreview*>(m_pOwner)->EndIgnoreFocus();
    }
}

// With the value empty, the next GetDataHandle falls back to the style's attribute.
void CGXGenericViewerImpl::Reset() {
    if (m_value.vt != VT_EMPTY && m_value.vt != VT_NULL) {
        m_value.Clear();
    }
    m_interfaces.ReleaseAll();
}
