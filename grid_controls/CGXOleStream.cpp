/*
 * Lets OLE 1 calls that know just an OLESTREAM work on a COM IStream. Create ties a new adapter to
 * the shared function table, and calls through that table hand the adapter back as the stream
 * argument, which is why Get and Put can cast it down.
 */
#include "grid_controls/CGXOleStream.h"

#include <new>

OLESTREAMVTBL CGXOleStream::s_table = {CGXOleStream::Get, CGXOleStream::Put};

CGXOleStream* CGXOleStream::Create(IStream* stream, DWORD count) {
    auto* adapter = new (std::nothrow) CGXOleStream;
    // The stream's reference is used up even when the allocation fails, so the caller must not
    // release it after a null answer.
    if (!adapter) {
        if (stream) {
            stream->Release();
        }
        return nullptr;
    }
    adapter->lpstbl = &s_table;
    adapter->m_pStream = stream;
    adapter->m_dwCount = count;
    return adapter;
}

void CGXOleStream::Free(CGXOleStream* adapter) {
    if (!adapter) {
        return;
    }
    if (adapter->m_pStream) {
        adapter->m_pStream->Release();
    }
    delete adapter;
}

// A short read or write answers what was moved, never the count asked for: OLE takes anything less as the
// failure it is.
DWORD CGXOleStream::Get(LPOLESTREAM self, void* buffer, DWORD bytes) {
    auto* adapter = static_cast<CGXOleStream*>(self);
    // A request beyond the remaining count is refused whole, not cut down: with 10 bytes left,
    // asking for 12 reads nothing and leaves the 10.
    if (!adapter->m_pStream || bytes > adapter->m_dwCount) {
        return 0;
    }
    ULONG read = 0;
    if (FAILED(adapter->m_pStream->Read(buffer, bytes, &read))) {
        return 0;
    }
    adapter->m_dwCount -= read;
    return read;
}

DWORD CGXOleStream::Put(LPOLESTREAM self, const void* buffer, DWORD bytes) {
    auto* adapter = static_cast<CGXOleStream*>(self);
    if (!adapter->m_pStream || bytes == 0) {
        return 0;
    }
    ULONG written = 0;
    if (FAILED(adapter->m_pStream->Write(buffer, bytes, &written))) {
        return 0;
    }
    adapter->m_dwCount += written;
    return written;
}
