// What the OLE tests share: a reference-counting object that notes when it goes, an OLE 1 stream in
// memory, a runtime that knows a few classes by ProgID, and streams read and written whole.
#pragma once

#include "platform/ole/OleRuntime.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace oletest {

// Counts its references; `*gone` turns true with the last Release.
class CountedUnknown final : public IUnknown {
public:
    // The first reference belongs to whoever made the object. The flag is the caller's and must
    // outlive the object, since the last Release writes to it.
    explicit CountedUnknown(bool* gone = nullptr) : m_gone(gone) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        // Copied to a local because the member is gone after delete this, and the count still has
        // to be returned.
        const ULONG left = --refs;
        if (left == 0) {
            if (m_gone) {
                *m_gone = true;
            }
            delete this;
        }
        return left;
    }
    ULONG refs = 1;

private:
    // Private, so the object can only live on the heap and end through Release.
    ~CountedUnknown() = default;
    bool* m_gone;
};

// An OLE 1 stream over bytes in memory; `limit` makes Put stop taking bytes after that many.
struct MemoryOleStream : OLESTREAM {
    MemoryOleStream() { lpstbl = &kTable; }
    // Takes its own bytes, so a test can read them back without touching the stream they were
    // written to.
    explicit MemoryOleStream(std::vector<BYTE> data) : bytes(std::move(data)) { lpstbl = &kTable; }

    std::vector<BYTE> bytes;
    size_t position = 0;
    size_t limit = SIZE_MAX;

    static DWORD Get(OLESTREAM* self, void* buffer, DWORD count) {
        auto* stream = static_cast<MemoryOleStream*>(self);
        // All or nothing: with 10 bytes left, a request for 12 returns 0 and does not move. Since
        // position only advances after this check, the subtraction cannot wrap.
        if (count > stream->bytes.size() - stream->position) {
            return 0;
        }
        std::memcpy(buffer, stream->bytes.data() + stream->position, count);
        stream->position += count;
        return count;
    }
    static DWORD Put(OLESTREAM* self, const void* buffer, DWORD count) {
        auto* stream = static_cast<MemoryOleStream*>(self);
        // Also all or nothing: with a limit of 20 and 12 bytes held, 8 more fit but 14 are refused
        // whole. Put appends at the end and leaves position to Get.
        if (stream->bytes.size() + count > stream->limit) {
            return 0;
        }
        const auto* from = static_cast<const BYTE*>(buffer);
        stream->bytes.insert(stream->bytes.end(), from, from + count);
        return count;
    }
    static inline OLESTREAMVTBL kTable{Get, Put};
};

// A class registry of ProgIDs; installed for its lifetime.
class RegistryRuntime : public OleRuntime {
public:
    // Setting a runtime returns the one before it, which the destructor puts back; nested
    // registries must therefore end in reverse order. Copying is deleted because a copy would
    // restore it a second time.
    RegistryRuntime() : m_previous(OleSetRuntime(this)) {}
    ~RegistryRuntime() override { OleSetRuntime(m_previous); }
    RegistryRuntime(const RegistryRuntime&) = delete;
    RegistryRuntime& operator=(const RegistryRuntime&) = delete;

    void Register(const std::u16string& progId, REFCLSID clsid) { m_classes[progId] = clsid; }

    HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) override {
        const auto found = m_classes.find(progId);
        if (found == m_classes.end()) {
            // Unknown names get the base class's answer, so failures look the same as without a
            // registry.
            return OleRuntime::CLSIDFromProgID(progId, clsid);
        }
        *clsid = found->second;
        return S_OK;
    }
    HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) override {
        // The map is keyed by ProgID, so this walks it in name order; of two names for one class,
        // the first is returned.
        for (const auto& [name, id] : m_classes) {
            if (id == clsid) {
                *progId = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
                // The + 1 takes the terminating zero along. The caller owns the copy and frees it
                // with CoTaskMemFree.
                std::memcpy(*progId, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
                return S_OK;
            }
        }
        return OleRuntime::ProgIDFromCLSID(clsid, progId);
    }

private:
    OleRuntime* m_previous;
    std::map<std::u16string, CLSID> m_classes;
};

// Writes at the current position and does not cut the stream, so anything longer that was there
// keeps its tail.
inline void WriteAll(IStream* stream, const std::string& text) {
    ULONG written = 0;
    stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
}

// Rewinds first, so the result does not depend on the position, and leaves the stream at its end.
inline std::string ReadAll(IStream* stream) {
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::string text;
    char chunk[256];
    ULONG read = 0;
    // Stops at a read of 0 bytes or at a failure, which thus looks like a shorter text. Longer
    // streams take several rounds of 256 bytes.
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read) {
        text.append(chunk, read);
    }
    return text;
}

} // namespace oletest
