/*
 * Serves IStream and ILockBytes from a block of global memory. Both COM classes check their
 * pointers and pass the work to an HGlobalData, which handles bounds, growth and copying; the
 * stream adds a position, while the lock-bytes object is given an offset with each read or write.
 * HGlobalDataFor takes or allocates the block for the two Create functions, and the GetHGlobal
 * functions hand its handle back. Growth can change that handle, so one fetched earlier may be
 * stale after a later write or SetSize.
 */
#include "platform/ole/HGlobalStream.h"

#include "platform/base/GlobalMemory.h"
#include "platform/ole/ComObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

// The block and the data's size, shared by a stream and its clones.
class HGlobalData {
public:
    // The data's size starts as whatever GlobalSize reports, so a caller's block counts as full of
    // data from the beginning.
    HGlobalData(HGLOBAL block, bool freeOnRelease)
        : m_block(block), m_freeOnRelease(freeOnRelease), m_size(::GlobalSize(block)) {}
    ~HGlobalData() {
        if (m_freeOnRelease) {
            ::GlobalFree(m_block);
        }
    }
    // Two copies would hold the same handle and could both free it, so sharing goes through
    // shared_ptr instead.
    HGlobalData(const HGlobalData&) = delete;
    HGlobalData& operator=(const HGlobalData&) = delete;

    HGLOBAL Block() const { return m_block; }
    ULONGLONG Size() const { return m_size; }

    // Grows the block (to twice its size at least, so that many small writes stay cheap) or only notes a
    // smaller size.
    HRESULT Resize(ULONGLONG size) {
        // Checked before anything changes: a refused size leaves the block and m_size as they
        // were.
        if (size > kHGlobalStreamMaxBytes) {
            return STG_E_MEDIUMFULL;
        }
        const SIZE_T capacity = ::GlobalSize(m_block);
        if (size > capacity) {
            // With a capacity of 4096, a size of 4100 asks for 8192 bytes and a size of 10000 asks
            // for exactly 10000. The outer min keeps the doubling from passing the limit.
            const SIZE_T grown = static_cast<SIZE_T>(
                std::min<ULONGLONG>(kHGlobalStreamMaxBytes, std::max<ULONGLONG>(size, 2ull * capacity)));
            // A fixed block may move, and its handle with it.
            HGLOBAL moved = ::GlobalReAlloc(m_block, grown, GMEM_MOVEABLE);
            // A failed GlobalReAlloc leaves the old block valid, so m_block is replaced only after
            // this check and the data stays readable.
            if (!moved) {
                return E_OUTOFMEMORY;
            }
            m_block = moved;
        }
        // Needed even when the block did not grow: shrinking leaves the old bytes in place, and
        // the reallocation does not ask for zeroed memory. Going from 10 to 50 clears 40 bytes
        // from offset 10.
        if (size > m_size) {
            // What lies between the old end and the new one reads as zeros.
            if (auto* data = static_cast<BYTE*>(::GlobalLock(m_block))) {
                std::memset(data + m_size, 0, static_cast<size_t>(size - m_size));
                ::GlobalUnlock(m_block);
            }
        }
        m_size = size;
        return S_OK;
    }

    ULONG ReadAt(ULONGLONG offset, void* buffer, ULONG bytes) const {
        // Reading at or past the end gives 0 bytes and is no error. The test also keeps m_size -
        // offset below from wrapping around.
        if (offset >= m_size || bytes == 0) {
            return 0;
        }
        // With 10 bytes of data, a read of 5 at offset 8 is cut to 2.
        const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(bytes, m_size - offset));
        const auto* data = static_cast<const BYTE*>(::GlobalLock(m_block));
        if (!data) {
            return 0;
        }
        std::memcpy(buffer, data + offset, count);
        ::GlobalUnlock(m_block);
        return count;
    }

    HRESULT WriteAt(ULONGLONG offset, const void* buffer, ULONG bytes, ULONG* written) {
        if (written) {
            *written = 0;
        }
        // An empty write changes nothing, so it does not extend the data even when the offset lies
        // past the end.
        if (bytes == 0) {
            return S_OK;
        }
        // The resize comes before the lock because it may move the block, which would leave an
        // earlier pointer dangling. Writing 5 bytes at offset 20 over 10 bytes of data resizes to
        // 25, and bytes 10 to 19 read as zeros.
        if (offset + bytes > m_size) {
            const HRESULT hr = Resize(offset + bytes);
            if (FAILED(hr)) {
                return hr;
            }
        }
        auto* data = static_cast<BYTE*>(::GlobalLock(m_block));
        if (!data) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(data + offset, buffer, bytes);
        ::GlobalUnlock(m_block);
        if (written) {
            *written = bytes;
        }
        return S_OK;
    }

    void FillStat(STATSTG* stat, DWORD type) const {
        // Clearing the whole structure leaves pwcsName null, so there is no name for the caller to
        // free, whichever flag was passed to Stat.
        std::memset(stat, 0, sizeof *stat);
        stat->type = type;
        stat->cbSize.QuadPart = m_size;
        stat->grfMode = STGM_READWRITE;
    }

private:
    HGLOBAL m_block;
    bool m_freeOnRelease;
    ULONGLONG m_size;
};

// Clones keep separate positions over one HGlobalData: a write or SetSize through one is seen by
// the others, and the data object lives until the last of them is gone.
class HGlobalStream final : public ComObject<IStream, &IID_ISequentialStream, &IID_IStream> {
public:
    HGlobalStream(std::shared_ptr<HGlobalData> data, ULONGLONG position)
        : m_data(std::move(data)), m_position(position) {}

    HGLOBAL Block() const { return m_data->Block(); }

    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
        if (!buffer && bytes) {
            return STG_E_INVALIDPOINTER;
        }
        // The end of the data shows only in the count, as the result is S_OK there too.
        const ULONG count = m_data->ReadAt(m_position, buffer, bytes);
        m_position += count;
        if (read) {
            *read = count;
        }
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
        if (!buffer && bytes) {
            return STG_E_INVALIDPOINTER;
        }
        // WriteAt leaves this at 0 when it fails, so the position does not move.
        ULONG count = 0;
        const HRESULT hr = m_data->WriteAt(m_position, buffer, bytes, &count);
        m_position += count;
        if (written) {
            *written = count;
        }
        return hr;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        const HRESULT hr =
            StreamSeekTarget(move, origin, m_position, m_data->Size(), kHGlobalStreamMaxBytes, m_position);
        if (SUCCEEDED(hr) && position) {
            position->QuadPart = m_position;
        }
        return hr;
    }
    // The position stays where it is. After a shrink it can lie past the end, where reads give
    // nothing and a write first fills the gap with zeros.
    HRESULT SetSize(ULARGE_INTEGER size) override { return m_data->Resize(size.QuadPart); }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!target) {
            return STG_E_INVALIDPOINTER;
        }
        ULONGLONG done = 0;
        ULONGLONG put = 0;
        BYTE chunk[4096];
        HRESULT hr = S_OK;
        // 5000 bytes go over as 4096 and then 904. A count larger than what is left is fine, as
        // the first empty read ends the loop.
        while (done < bytes.QuadPart) {
            const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof chunk, bytes.QuadPart - done));
            ULONG got = 0;
            Read(chunk, want, &got);
            if (got == 0) {
                break;
            }
            done += got;
            ULONG wrote = 0;
            hr = target->Write(chunk, got, &wrote);
            put += wrote;
            if (FAILED(hr) || wrote < got) {
                break;
            }
        }
        // The two counts can differ: when the target takes only part of a chunk, the whole chunk
        // still counts as read and the source position has passed it.
        if (read) {
            read->QuadPart = done;
        }
        if (written) {
            written->QuadPart = put;
        }
        return hr;
    }
    // Writes go straight into the block, so Commit has nothing to flush and Revert keeps no
    // earlier state to return to.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat) {
            return STG_E_INVALIDPOINTER;
        }
        m_data->FillStat(stat, STGTY_STREAM);
        return S_OK;
    }
    HRESULT Clone(IStream** clone) override {
        if (!clone) {
            return STG_E_INVALIDPOINTER;
        }
        *clone = new HGlobalStream(m_data, m_position);
        return S_OK;
    }

private:
    ~HGlobalStream() = default;

    std::shared_ptr<HGlobalData> m_data;
    ULONGLONG m_position;
};

class HGlobalLockBytes final : public ComObject<ILockBytes, &IID_ILockBytes> {
public:
    explicit HGlobalLockBytes(std::shared_ptr<HGlobalData> data) : m_data(std::move(data)) {}

    HGLOBAL Block() const { return m_data->Block(); }

    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG bytes, ULONG* read) override {
        if (!buffer && bytes) {
            return STG_E_INVALIDPOINTER;
        }
        const ULONG count = m_data->ReadAt(offset.QuadPart, buffer, bytes);
        if (read) {
            *read = count;
        }
        return S_OK;
    }
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG bytes, ULONG* written) override {
        if (!buffer && bytes) {
            return STG_E_INVALIDPOINTER;
        }
        return m_data->WriteAt(offset.QuadPart, buffer, bytes, written);
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER size) override { return m_data->Resize(size.QuadPart); }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat) {
            return STG_E_INVALIDPOINTER;
        }
        m_data->FillStat(stat, STGTY_LOCKBYTES);
        return S_OK;
    }

private:
    ~HGlobalLockBytes() = default;

    std::shared_ptr<HGlobalData> m_data;
};

// The caller's block, or a new empty one (then always freed with the object).
std::shared_ptr<HGlobalData> HGlobalDataFor(HGLOBAL block, BOOL deleteOnRelease) {
    if (block) {
        if (::GlobalFlags(block) == GMEM_INVALID_HANDLE) {
            return nullptr;
        }
        return std::make_shared<HGlobalData>(block, deleteOnRelease != FALSE);
    }
    HGLOBAL made = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
    if (!made) {
        return nullptr;
    }
    return std::make_shared<HGlobalData>(made, deleteOnRelease != FALSE);
}

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream) {
        return E_INVALIDARG;
    }
    *stream = nullptr;
    std::shared_ptr<HGlobalData> data = HGlobalDataFor(block, deleteOnRelease);
    if (!data) {
        // No data object means a bad handle if the caller gave a block, and a failed allocation if
        // not. Either way a given block has not been taken over and remains the caller's to free;
        // Ole1FillStorage relies on this.
        return block ? E_INVALIDARG : E_OUTOFMEMORY;
    }
    *stream = new HGlobalStream(std::move(data), 0);
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
    // The cast gives null for a null pointer and for streams of another class, so both end in
    // E_INVALIDARG.
    auto* own = dynamic_cast<HGlobalStream*>(stream);
    if (!own || !block) {
        return E_INVALIDARG;
    }
    *block = own->Block();
    return S_OK;
}

HRESULT CreateILockBytesOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, ILockBytes** bytes) {
    if (!bytes) {
        return E_INVALIDARG;
    }
    *bytes = nullptr;
    std::shared_ptr<HGlobalData> data = HGlobalDataFor(block, deleteOnRelease);
    if (!data) {
        return block ? E_INVALIDARG : E_OUTOFMEMORY;
    }
    *bytes = new HGlobalLockBytes(std::move(data));
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* bytes, HGLOBAL* block) {
    auto* own = dynamic_cast<HGlobalLockBytes*>(bytes);
    if (!own || !block) {
        return E_INVALIDARG;
    }
    *block = own->Block();
    return S_OK;
}
