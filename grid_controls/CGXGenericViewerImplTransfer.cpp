// The viewer's object back into the stored block, and the objects going through the OLE clipboard.
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXControl.h"
#include "grid_controls/CGXClientSite.h"
#include "grid_controls/CGXGenericViewerImpl.h"
#include "grid_controls/CGXOleStream.h"
#include "grid_controls/OleCellMessages.h"
#include "grid_controls/OleStoredBlock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ole/HGlobalStream.h"
#include "platform/ole/Ole1Stream.h"
#include "platform/ole/OleRuntime.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

void TransferCheck(HRESULT result) {
    if (FAILED(result)) {
        throw result;
    }
}

// A task-allocated text taken over: copied and freed.
std::u16string TransferTakeText(LPOLESTR text) {
    // A null text gives an empty string, and CoTaskMemFree accepts null, so a caller need not test
    // what it got.
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    CoTaskMemFree(text);
    return copy;
}

} // namespace

void CGXGenericViewerImpl::SaveToValue() {
    SaveStorageToValue();
}

// Builds the whole new array first and touches m_value only when nothing can fail any more. Both
// the storage and the object must be held, from LoadFromData or PasteFromClipboard for example. On
// a failure Fail releases them, so the object is gone from the viewer though the value remains.
BOOL CGXGenericViewerImpl::SaveStorageToValue() {
    IStorage* storage = GetStorage();
    IOleObject* object = GetOleObject();
    if (!storage || !object) {
        return FALSE;
    }
    CGXOleStream* adapter = nullptr;
    SAFEARRAY* array = nullptr;
    bool complete = false;
    try {
        LPOLESTR text = nullptr;
        // A failure here only leaves the name empty; the class ID and ProgID are required, since
        // LoadFromData finds the server by the ProgID.
        object->GetUserType(USERCLASSTYPE_SHORT, &text);
        const std::u16string name = TransferTakeText(text);
        CLSID clsid = GUID_NULL;
        TransferCheck(object->GetUserClassID(&clsid));
        text = nullptr;
        TransferCheck(ProgIDFromCLSID(clsid, &text));
        std::vector<BYTE> header;
        try {
            header = OleStoredBlockWriteHeader(name, TransferTakeText(text));
        } catch (const std::bad_alloc&) {
            // The handlers below know eViewerFlags, HRESULT and CException pointers, so a
            // bad_alloc would escape and skip the clean-up.
            throw eMemory;
        }
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0);
        if (!block) {
            throw eMemory;
        }
        IStream* stream = nullptr;
        if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
            ::GlobalFree(block);
            throw eCreateStream;
        }
        adapter = CGXOleStream::Create(stream, 0);
        if (!adapter) {
            throw eCreateStream;
        }
        // Writing through the adapter counts the bytes in m_dwCount, which from here on serves as
        // the object's size.
        TransferCheck(OleConvertIStorageToOLESTREAM(storage, adapter));
        ULARGE_INTEGER size{};
        size.QuadPart = adapter->m_dwCount;
        stream->SetSize(size);

        // Header, object and four zero bytes, in one array.
        const size_t total = header.size() + adapter->m_dwCount + kOleStoredBlockTrailer;
        // A 40-byte header and a 1000-byte object with the trailer of 4 make 1044. Nothing below
        // writes the trailer: it relies on a new array starting out zeroed.
        array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(total));
        void* bytes = nullptr;
        if (!array || FAILED(SafeArrayAccessData(array, &bytes))) {
            throw eMemory;
        }
        std::memcpy(bytes, header.data(), header.size());
        ULONG read = 0;
        LARGE_INTEGER start{};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        stream->Read(static_cast<BYTE*>(bytes) + header.size(), adapter->m_dwCount, &read);
        // Unlocked before the length check, because SafeArrayDestroy refuses an array that is
        // still locked.
        SafeArrayUnaccessData(array);
        if (read != adapter->m_dwCount) {
            throw eMemory;
        }
        complete = true;
    } catch (eViewerFlags flag) {
        Fail(flag);
    } catch (HRESULT result) {
        Fail(result);
    } catch (CException* e) {
        e->Delete();
        Fail(eMemory);
    }
    CGXOleStream::Free(adapter);
    if (!complete) {
        // The value stays as it was: emptying it and marking the cell modified would lose the object.
        SafeArrayDestroy(array);
        return FALSE;
    }
    // Clear frees the old array; the new one then belongs to m_value and must not be destroyed
    // here.
    m_value.Clear();
    m_value.vt = VT_ARRAY | VT_UI1;
    m_value.parray = array;
    if (m_pOwner) {
        m_pOwner->SetModified(TRUE);
    }
    return TRUE;
}

// Tells only that the clipboard yields a data object, not that an OLE object can be made from it;
// PasteFromClipboard finds that out.
BOOL CGXGenericViewerImpl::CanPasteFromClipboard() {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data))) {
        return FALSE;
    }
    if (data) {
        data->Release();
    }
    return TRUE;
}

COleVariant* CGXGenericViewerImpl::PasteFromClipboard() {
    try {
        IDataObject* data = nullptr;
        TransferCheck(OleGetClipboard(&data));
        IStorage* storage = nullptr;
        try {
            storage = MakeStorage();
        } catch (...) {
            // The data object is a local reference that Fail knows nothing of, so it is released
            // before the error goes on.
            data->Release();
            throw;
        }
        CGXClientSite* site = CreateClientSite();
        IOleObject* object = nullptr;
        const HRESULT hr = OleCreateFromData(data, IID_IOleObject, OLERENDER_NONE, nullptr, site, storage,
                                             reinterpret_cast<void**>(&object));
        site->Release(); // the object keeps its own reference
        data->Release();
        TransferCheck(hr);
        m_interfaces.Add(object, &IID_IOleObject);
    } catch (eViewerFlags flag) {
        Fail(flag);
        return nullptr;
    } catch (HRESULT result) {
        Fail(result);
        return nullptr;
    } catch (CException* e) {
        e->Delete();
        Fail(eMemory);
        return nullptr;
    }
    // The pointer is to the viewer's own member, which the next save or Reset changes; the caller
    // must not free it.
    return SaveStorageToValue() ? &m_value : nullptr;
}

IDataObject* CGXGenericViewerImpl::GetClipboardDataObject(const CGXStyle* style, CGXGridCore* grid,
                                                          CGXControl* owner) {
    HGLOBAL data = GetDataHandle(style, grid, owner);
    // LoadFromData refuses an owner that is not a preview, so the owner must be set before that
    // call.
    m_pOwner = owner;
    IOleObject* object = data && LoadFromData(data, grid, FALSE) ? GetOleObject() : nullptr;
    IDataObject* clipboard = nullptr;
    if (object) {
        const HRESULT hr = object->GetClipboardData(0, &clipboard);
        if (FAILED(hr)) {
            clipboard = nullptr;
            ShowOleSystemMessage(hr);
            ShowOleCellMessage(IDS_GRID_OLE_COPY_FAILED);
            // Runs while m_pOwner is still set, so that Close can end the preview's ignoring of
            // focus.
            Close();
        }
    }
    m_pOwner = nullptr;
    return clipboard;
}

IDataObject* CGXGenericViewerImpl::CutToDataObject(const CGXStyle* style, CGXGridCore* grid,
                                                   CGXControl* owner) {
    IDataObject* clipboard = GetClipboardDataObject(style, grid, owner);
    // Emptied only when the object went to the clipboard: a failed cut must not lose it.
    if (clipboard) {
        m_value.Clear();
        // The parameter is used because GetClipboardDataObject has already cleared m_pOwner.
        if (owner) {
            owner->SetModified(TRUE);
        }
    }
    return clipboard;
}
