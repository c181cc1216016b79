// The OLE 1 form of an embedded object, read and written through a caller's OLESTREAM: a header (version,
// the embedded kind, the class's ProgID, empty topic and item names), the object's native data with its
// length, and an empty presentation. The native data of an object kept in a storage is that storage as a
// compound file; an OLE 1 object's own data lives in the storage's "\1Ole10Native" stream (a storage with
// that stream alone).
#pragma once

#include "platform/ole/OleInterfaces.h"

// The class's ProgID must be known to the runtime (its failure is returned); CONVERT10_E_OLESTREAM_PUT when
// the stream takes fewer bytes than given.
HRESULT OleConvertIStorageToOLESTREAM(IStorage* storage, LPOLESTREAM stream);
// CONVERT10_E_OLESTREAM_GET when the stream ends early, CONVERT10_E_OLESTREAM_FMT for what is no embedded
// object. The storage takes the class the runtime knows for the ProgID, when it knows one.
HRESULT OleConvertOLESTREAMToIStorage(LPOLESTREAM stream, IStorage* storage, const DVTARGETDEVICE* device);

// The largest class name and native data the reader takes.
constexpr DWORD kOle1MaxClassName = 256;
constexpr DWORD kOle1MaxName = 65536;
