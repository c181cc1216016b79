// Streams and lock-bytes objects over a global memory block. The block grows as data is written past its
// end (it may be larger than the data: Stat gives the data's size) and is freed with the object when asked.
#pragma once

#include "platform/base/WindowTypes.h"
#include "platform/ole/ComInterfaces.h"

// A null block makes a new empty one. The stream starts at the block's size, its position at 0.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);
HRESULT CreateILockBytesOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, ILockBytes** bytes);
HRESULT GetHGlobalFromILockBytes(ILockBytes* bytes, HGLOBAL* block);

// The largest stream or lock-bytes object the layer keeps in memory; writing past it fails with
// STG_E_MEDIUMFULL.
constexpr ULONGLONG kHGlobalStreamMaxBytes = 0x7FFFFFFF;
