// The OLE 1 stream adapter: an OLESTREAM whose Get and Put read and write an IStream it owns, counting the
// bytes: Get takes from what is left of the count, Put adds to it. Each answers the bytes it really moved.
#pragma once

#include "platform/ole/OleInterfaces.h"

struct CGXOleStream : OLESTREAM {
    // Takes over the stream's reference; null when it cannot be made.
    static CGXOleStream* Create(IStream* stream, DWORD count);
    // Releases the stream with the adapter.
    static void Free(CGXOleStream* adapter);

    IStream* m_pStream = nullptr;
    DWORD m_dwCount = 0;

private:
    static DWORD Get(LPOLESTREAM self, void* buffer, DWORD bytes);
    static DWORD Put(LPOLESTREAM self, const void* buffer, DWORD bytes);
    static OLESTREAMVTBL s_table;
};
