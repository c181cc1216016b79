// The COM interfaces of streams and structured storage, as abstract classes in their method order. Every
// object counts its references: AddRef and Release answer the new count, and the last Release deletes it.
#pragma once

#include "platform/ole/ComTypes.h"

// The order of the virtual methods fixes their slots in the table callers go through, a base's
// methods first. In this and the interfaces below, moving or inserting a method breaks every
// caller built against the present order.
class IUnknown {
public:
    // On success the caller owns a new reference and must Release it; for an id the object does
    // not answer, `object` is set to null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    // The object may be gone on return, so a caller must not use its pointer after giving up its
    // own reference.
    virtual ULONG Release() = 0;

protected:
    // Objects go with their last Release, never by delete through the interface.
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

class ISequentialStream : public IUnknown {
public:
    // S_OK with fewer bytes than asked at the end of the data.
    virtual HRESULT Read(void* buffer, ULONG bytes, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
public:
    // `move` is signed and counts from `origin`: from position 10, STREAM_SEEK_CUR with -4 leads
    // to 6, and with 0 it only asks where the stream stands.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    // Copies from this stream's position to the target's and moves both on.
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read,
                           ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    // The clone shares the bytes but has a position of its own.
    virtual HRESULT Clone(IStream** clone) = 0;

protected:
    ~IStream() = default;
};
using LPSTREAM = IStream*;

// The bytes under a compound file.
class ILockBytes : public IUnknown {
public:
    // Each call names its offset; unlike a stream, there is no position to keep between calls.
    virtual HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG bytes, ULONG* read) = 0;
    virtual HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG bytes, ULONG* written) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~ILockBytes() = default;
};
using LPLOCKBYTES = ILockBytes*;

class IEnumSTATSTG : public IUnknown {
public:
    // S_FALSE when fewer than `count` were left.
    virtual HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** clone) = 0;

protected:
    ~IEnumSTATSTG() = default;
};

class IStorage : public IUnknown {
public:
    // STGM_FAILIFTHERE is 0, so refusing a name already in use is the default; replacing the
    // element takes STGM_CREATE.
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                 IStream** stream) = 0;
    virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                               IStream** stream) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                  IStorage** storage) = 0;
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                IStorage** storage) = 0;
    // `excludeNames` is an array of names ended by a null pointer.
    virtual HRESULT CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames,
                           IStorage* target) = 0;
    virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                 IEnumSTATSTG** elements) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    // A null time leaves that time as it was.
    virtual HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                                    const FILETIME* modified) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    // Only the bits in `mask` change: state 5 with bits 2 and mask 3 becomes 6.
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStorage() = default;
};
using LPSTORAGE = IStorage*;

class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

class IPersistStorage : public IPersist {
public:
    // S_OK when the object changed since it was last saved, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // An object is given its storage once, by either InitNew or Load.
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    // After this the object must not write to its storage until SaveCompleted.
    virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    // The object must release every storage and stream pointer it holds, and gets a storage again
    // through SaveCompleted.
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};
using LPPERSISTSTORAGE = IPersistStorage*;
