// A stand-in for an OLE server and its runtime, for the OLE object cell's tests and fuzz target: one class
// ("Doliva.Sketch") whose objects keep a text in their storage's "Contents" stream, a log of what the
// container asks of them, an insert-object dialog that answers as told, and an OLE clipboard in the process.
#pragma once

#include "platform/ole/ComObject.h"
#include "platform/ole/CompoundStorage.h"
#include "platform/ole/OleRuntime.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace oleserver {

// Constructing the runtime puts it in place of the installed one, so the container's requests for
// objects, the clipboard and the insert dialog arrive here. Each way of making an object goes
// through Remember, which keeps a second reference so that a test can reach the object through
// lastObject and set its results. An object's text travels through the storage's stream in Load
// and Save, and through a SketchData when it is copied and pasted. Runtime and objects write to
// one log, which shows the order of calls across them; it belongs to the runtime, so the objects
// must be gone before the runtime is.
inline const CLSID kSketchClass = {0x5EC7C4, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
inline const char16_t kSketchProgId[] = u"Doliva.Sketch";

// What the objects and the runtime were asked, in order, shared by everything one runtime made.
struct ServerLog {
    std::vector<std::string> calls;
    // Raised by SketchObject's constructor and lowered by its destructor, so a leaked reference
    // shows as a count that stays up.
    int objectsAlive = 0;
    // Runs while an object shows itself (the server taking the focus, say).
    std::function<void()> onDoVerb;
    void Add(const std::string& call) { calls.push_back(call); }
    // Compares whole entries, arguments included: after Close(0) the log holds "Close 0", and
    // Count("Close") gives 0.
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

class SketchData;

// An embedded sketch: its text, loaded from and saved to the "Contents" stream.
class SketchObject final : public IOleObject, public IPersistStorage {
public:
    SketchObject(ServerLog* log, std::string initial = std::string()) : text(std::move(initial)), m_log(log) {
        ++m_log->objectsAlive;
    }

    // The user changes the sketch in the server and saves it: the container's site is asked to save.
    HRESULT EditAndSave(const std::string& newText) {
        text = newText;
        dirty = true;
        // The text reaches the storage when the site's SaveObject calls back into Save. Without a
        // site the text is changed and dirty, and the call fails.
        return m_site ? m_site->SaveObject() : E_FAIL;
    }
    IOleClientSite* Site() const { return m_site; }
    IAdviseSink* Sink() const { return m_sink; }

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // IUnknown is answered with the IOleObject base, so that both requests give the same
        // pointer; a bare cast to IUnknown would be ambiguous between the two bases.
        if (iid == IID_IUnknown || iid == IID_IOleObject) {
            *object = static_cast<IOleObject*>(this);
        } else if (iid == IID_IPersist || iid == IID_IPersistStorage) {
            *object = static_cast<IPersistStorage*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // Kept in a local because the member is gone after the delete.
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override {
        m_log->Add("SetClientSite");
        // The new site gets its reference before the old one loses its own, so setting the same
        // site again cannot free it in between.
        if (site) {
            site->AddRef();
        }
        if (m_site) {
            m_site->Release();
        }
        m_site = site;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** site) override {
        *site = m_site;
        if (m_site) {
            m_site->AddRef();
        }
        return S_OK;
    }
    HRESULT Close(DWORD option) override {
        m_log->Add("Close " + std::to_string(option));
        if (option == OLECLOSE_SAVEIFDIRTY && dirty && m_site) {
            m_site->SaveObject();
        }
        return closeResult;
    }
    HRESULT GetClipboardData(DWORD, IDataObject** data) override;
    HRESULT DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override {
        m_log->Add("DoVerb " + std::to_string(verb));
        // The hook runs inside the call, after the log entry, so container code can be re-entered
        // before DoVerb returns.
        if (m_log->onDoVerb) {
            m_log->onDoVerb();
        }
        return doVerbResult;
    }
    HRESULT GetUserClassID(CLSID* clsid) override {
        *clsid = kSketchClass;
        return S_OK;
    }
    HRESULT GetUserType(DWORD, LPOLESTR* name) override {
        static const char16_t kName[] = u"Sketch";
        *name = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof kName));
        std::memcpy(*name, kName, sizeof kName);
        return S_OK;
    }
    HRESULT Advise(IAdviseSink* sink, DWORD* connection) override {
        m_log->Add("Advise");
        sink->AddRef();
        if (m_sink) {
            m_sink->Release();
        }
        m_sink = sink;
        *connection = 7;
        return S_OK;
    }
    HRESULT Unadvise(DWORD connection) override {
        m_log->Add("Unadvise " + std::to_string(connection));
        if (m_sink) {
            m_sink->Release();
            m_sink = nullptr;
        }
        return S_OK;
    }

    // IPersistStorage
    HRESULT GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    HRESULT IsDirty() override { return dirty ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage*) override {
        m_log->Add("InitNew");
        return S_OK;
    }
    HRESULT Load(IStorage* storage) override {
        IStream* stream = nullptr;
        HRESULT hr = storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
        if (FAILED(hr)) {
            m_log->Add("Load failed");
            return hr;
        }
        char buffer[256] = {};
        ULONG read = 0;
        stream->Read(buffer, sizeof buffer, &read);
        stream->Release();
        // The length comes from the read, so the stream needs no terminating zero. One read fills
        // at most 256 bytes, which bounds the texts a test can load.
        text.assign(buffer, read);
        m_log->Add("Load " + text);
        return S_OK;
    }
    HRESULT Save(IStorage* storage, BOOL) override {
        // Returns before the stream is touched, so the text saved earlier stays and no Save is
        // logged.
        if (failSave) {
            return E_FAIL;
        }
        IStream* stream = nullptr;
        // STGM_CREATE replaces a stream of that name, so a shorter text leaves no tail of a longer
        // one.
        HRESULT hr = storage->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, 0, &stream);
        if (FAILED(hr)) {
            return hr;
        }
        ULONG written = 0;
        stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
        stream->Release();
        m_log->Add("Save " + text);
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage*) override {
        // Save leaves the flag set; it is cleared here, so a container that skips this call will
        // still see the object as dirty.
        dirty = false;
        return S_OK;
    }
    HRESULT HandsOffStorage() override { return S_OK; }

    std::string text;
    bool dirty = false;
    bool failSave = false;
    HRESULT doVerbResult = S_OK;
    HRESULT closeResult = S_OK;
    HRESULT clipboardResult = S_OK;

private:
    ~SketchObject() {
        if (m_site) {
            m_site->Release();
        }
        if (m_sink) {
            m_sink->Release();
        }
        --m_log->objectsAlive;
    }

    ServerLog* m_log;
    ULONG m_refs = 1;
    IOleClientSite* m_site = nullptr;
    IAdviseSink* m_sink = nullptr;
};

// A sketch's text on the clipboard.
class SketchData final : public ComObject<IDataObject, &IID_IDataObject> {
public:
    explicit SketchData(std::string text) : text(std::move(text)) {}
    std::string text;
};

// Hands out a copy of the text, so edits made afterwards do not change what was copied.
inline HRESULT SketchObject::GetClipboardData(DWORD, IDataObject** data) {
    m_log->Add("GetClipboardData");
    if (FAILED(clipboardResult)) {
        *data = nullptr;
        return clipboardResult;
    }
    *data = new SketchData(text);
    return S_OK;
}

// The runtime with the sketch class registered; installed for its lifetime.
class SketchRuntime : public OleRuntime {
public:
    // Remembers the runtime it displaces; nested instances therefore have to be destroyed in the
    // reverse order of their construction.
    SketchRuntime() : m_previous(OleSetRuntime(this)) {}
    ~SketchRuntime() override {
        // The references go while the log member still exists, since an object dying here lowers
        // its count.
        OleSetRuntime(m_previous);
        if (clipboard) {
            clipboard->Release();
        }
        if (lastObject) {
            lastObject->Release();
        }
    }
    SketchRuntime(const SketchRuntime&) = delete;
    SketchRuntime& operator=(const SketchRuntime&) = delete;

    HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) override {
        if (registered && std::u16string(progId) == kSketchProgId) {
            *clsid = kSketchClass;
            return S_OK;
        }
        return OleRuntime::CLSIDFromProgID(progId, clsid);
    }
    HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) override {
        if (registered && clsid == kSketchClass) {
            *progId = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof kSketchProgId));
            std::memcpy(*progId, kSketchProgId, sizeof kSketchProgId);
            return S_OK;
        }
        return OleRuntime::ProgIDFromCLSID(clsid, progId);
    }
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown*, DWORD context, REFIID iid, void** object) override {
        log.Add("CoCreateInstance " + std::to_string(context));
        // The call is logged before the checks, so refused requests are counted. An interface
        // other than IOleObject is refused with the same code as an unknown class.
        if (!registered || clsid != kSketchClass || iid != IID_IOleObject) {
            *object = nullptr;
            return REGDB_E_CLASSNOTREG;
        }
        *object = static_cast<IOleObject*>(Remember(new SketchObject(&log)));
        return S_OK;
    }
    HRESULT OleCreateFromData(IDataObject* data, REFIID, DWORD, FORMATETC*, IOleClientSite* site,
                              IStorage* storage, void** object) override {
        log.Add("OleCreateFromData");
        // The data object must be a SketchData, as the cast does not check it.
        SketchObject* made = Remember(new SketchObject(&log, static_cast<SketchData*>(data)->text));
        made->SetClientSite(site);
        made->dirty = true;
        // Saved into the container's storage at once; SaveCompleted then clears the flag set
        // above.
        OleSave(made, storage, TRUE);
        made->SaveCompleted(nullptr);
        *object = static_cast<IOleObject*>(made);
        return S_OK;
    }
    HRESULT OleGetClipboard(IDataObject** data) override {
        if (!clipboard) {
            *data = nullptr;
            return CLIPBRD_E_CANT_OPEN;
        }
        clipboard->AddRef();
        *data = clipboard;
        return S_OK;
    }
    HRESULT OleSetClipboard(IDataObject* data) override {
        log.Add("OleSetClipboard");
        if (data) {
            data->AddRef();
        }
        if (clipboard) {
            clipboard->Release();
        }
        clipboard = data;
        return S_OK;
    }
    HRESULT OleFlushClipboard() override { return S_OK; }
    UINT OleUIInsertObject(LPOLEUIINSERTOBJECTW dialog) override {
        log.Add("OleUIInsertObject");
        // Taken before the answer is looked at, so a test can check the caption of a cancelled
        // dialog too.
        caption = dialog->lpszCaption ? dialog->lpszCaption : u"";
        if (insertAnswer != OLEUI_OK) {
            return insertAnswer;
        }
        SketchObject* made = Remember(new SketchObject(&log, insertText));
        made->InitNew(dialog->lpIStorage);
        made->SetClientSite(dialog->lpIOleClientSite);
        *dialog->ppvObj = static_cast<IOleObject*>(made);
        return OLEUI_OK;
    }

    // The last object made, with a reference of the runtime's own.
    SketchObject* Remember(SketchObject* made) {
        if (lastObject) {
            lastObject->Release();
        }
        // Together with the creator's reference, which goes to the container, this makes two, so
        // the object outlives the container's release until the next one is made or the runtime
        // ends.
        made->AddRef();
        lastObject = made;
        return made;
    }

    ServerLog log;
    // False makes lookups and CoCreateInstance treat the class as unknown; pasting and the dialog
    // do not look at it.
    bool registered = true;
    UINT insertAnswer = OLEUI_CANCEL;
    std::string insertText = "new sketch";
    std::u16string caption;
    IDataObject* clipboard = nullptr;
    SketchObject* lastObject = nullptr;

private:
    OleRuntime* m_previous;
};

} // namespace oleserver
