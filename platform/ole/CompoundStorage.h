// Structured storage over a lock-bytes object: the storage and stream objects of a compound file. The tree
// lives in memory and is written to the bytes as a compound file: in direct mode when a stream or storage is
// committed or let go, in transacted mode only when the root is committed (Revert goes back to the bytes).
// A sub-storage's Commit and Revert act on the whole file's tree, not on a transaction of its own.
#pragma once

#include "platform/ole/ComInterfaces.h"

#define STGMOVE_MOVE 0
#define STGMOVE_COPY 1

// A new, empty compound file (STGM_CREATE replaces what the bytes held; without it bytes that are not empty
// fail with STG_E_FILEALREADYEXISTS).
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD reserved, IStorage** storage);
// The compound file the bytes hold; the reader's error for bytes that are none.
HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage* priority, DWORD mode, SNB exclude,
                                   DWORD reserved, IStorage** storage);
// S_OK when the bytes begin with a compound file's signature, S_FALSE when not.
HRESULT StgIsStorageILockBytes(ILockBytes* bytes);
HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid);
HRESULT ReadClassStg(IStorage* storage, CLSID* clsid);
