/*
 * Offers a compound file held in an ILockBytes through the COM storage and stream interfaces.
 * Opening reads the whole file into a tree of elements, which all storages and streams then edit
 * in memory, sharing one document. Bytes go back only as a complete new image: in direct mode when
 * a changed document is flushed by a commit or a release, in transacted mode when the root storage
 * commits. Reverting the root loads a new tree and raises a generation number, by which the
 * objects opened earlier find out that they are stale.
 */
#include "platform/ole/CompoundStorage.h"

#include "platform/ole/ComObject.h"
#include "platform/ole/CompoundFile.h"
#include "platform/ole/HGlobalStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

// The file's tree and the bytes it is written to, shared by every storage and stream opened in it.
class CompoundDocument {
public:
    // Takes its own reference on the byte array, because the document lives until the last storage
    // or stream holding it is gone, which may be long after the caller has released the array.
    CompoundDocument(ILockBytes* bytes, bool transacted) : m_bytes(bytes), m_transacted(transacted) {
        m_bytes->AddRef();
    }
    // Saving needs the byte array, so it comes before the Release. Uncommitted changes of a
    // transacted document are dropped here. A document whose first Load failed has no tree, but it
    // is not dirty either, so Save never sees a null root.
    ~CompoundDocument() {
        if (!m_transacted && m_dirty) {
            Save();
        }
        m_bytes->Release();
    }
    CompoundDocument(const CompoundDocument&) = delete;
    CompoundDocument& operator=(const CompoundDocument&) = delete;

    const std::shared_ptr<CompoundElement>& Root() const { return m_root; }
    unsigned Generation() const { return m_generation; }
    bool Transacted() const { return m_transacted; }
    // To be called after each change to the tree; without it a direct-mode flush takes the
    // document for unchanged and writes nothing.
    void Touch() { m_dirty = true; }

    void StartEmpty() {
        m_root = std::make_shared<CompoundElement>();
        m_root->name = u"Root Entry";
        m_dirty = true;
    }

    // Reads into a separate tree and swaps it in only once parsing has succeeded, so a failed
    // reload leaves the old tree, the dirty mark and the generation as they were.
    HRESULT Load() {
        STATSTG stat{};
        HRESULT hr = m_bytes->Stat(&stat, STATFLAG_NONAME);
        if (FAILED(hr)) {
            return hr;
        }
        if (stat.cbSize.QuadPart > kHGlobalStreamMaxBytes) {
            return STG_E_MEDIUMFULL;
        }
        std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        ULONG read = 0;
        ULARGE_INTEGER at{};
        hr = m_bytes->ReadAt(at, bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        if (FAILED(hr)) {
            return hr;
        }
        // ReadAt may deliver less than Stat announced; the parser is then given only the bytes
        // that arrived.
        bytes.resize(read);
        auto root = std::make_shared<CompoundElement>();
        hr = CompoundFileRead(bytes.data(), bytes.size(), *root);
        if (FAILED(hr)) {
            return hr;
        }
        m_root = std::move(root);
        m_dirty = false;
        // Makes everything opened on the previous tree report STG_E_REVERTED. The first load also
        // counts, from 0 to 1, but nothing is open at that point.
        ++m_generation;
        return S_OK;
    }

    // Rewrites the whole file from offset 0, however small the change. The dirty mark is cleared
    // only after both the write and the resize have succeeded, so a later flush tries again after
    // a failure.
    HRESULT Save() {
        const std::vector<BYTE> bytes = CompoundFileWrite(*m_root);
        ULONG written = 0;
        ULARGE_INTEGER at{};
        HRESULT hr = m_bytes->WriteAt(at, bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        if (SUCCEEDED(hr) && written != bytes.size()) {
            hr = STG_E_WRITEFAULT;
        }
        if (SUCCEEDED(hr)) {
            // Cuts off what remains of a longer previous image: if 4096 bytes replace 6144, the
            // last 2048 would otherwise stay behind the new file.
            ULARGE_INTEGER size{};
            size.QuadPart = bytes.size();
            hr = m_bytes->SetSize(size);
        }
        if (SUCCEEDED(hr)) {
            m_bytes->Flush();
            m_dirty = false;
        }
        return hr;
    }

    // A direct-mode file writes what changed once a stream or storage is done with.
    HRESULT FlushIfDirect() { return !m_transacted && m_dirty ? Save() : S_OK; }

private:
    ILockBytes* m_bytes;
    bool m_transacted;
    bool m_dirty = false;
    unsigned m_generation = 0;
    std::shared_ptr<CompoundElement> m_root;
};

// STGM_READ is 0 and cannot be tested as a bit, so a mode counts as read-only when neither write
// bit is set.
bool StorageModeWrites(DWORD mode) {
    return (mode & (STGM_WRITE | STGM_READWRITE)) != 0;
}

// The copy belongs to the caller, who frees it with CoTaskMemFree as COM expects of a STATSTG
// name. Returns null if the allocation fails.
LPOLESTR StorageTaskString(const std::u16string& text) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (copy) {
        std::memcpy(copy, text.data(), text.size() * sizeof(OLECHAR));
        copy[text.size()] = 0;
    }
    return copy;
}

void StorageFillStat(const CompoundElement& element, DWORD mode, DWORD flags, STATSTG* stat) {
    // Clearing first leaves pwcsName null when no name is asked for, and zeroes the fields that
    // are not filled below, such as the access time.
    std::memset(stat, 0, sizeof *stat);
    if (!(flags & STATFLAG_NONAME)) {
        stat->pwcsName = StorageTaskString(element.name);
    }
    stat->type = element.type;
    stat->cbSize.QuadPart = element.IsStorage() ? 0 : element.data.size();
    stat->mtime = element.modified;
    stat->ctime = element.created;
    stat->grfMode = mode;
    stat->clsid = element.clsid;
    stat->grfStateBits = element.stateBits;
}

// A snapshot of a storage's elements, walked by Next.
class StorageEnumerator final : public ComObject<IEnumSTATSTG, &IID_IEnumSTATSTG> {
public:
    // The vector is a copy, so elements added or removed later don't disturb the walk. The
    // elements themselves are shared: a rename made meanwhile does show. No document is held, so a
    // Revert doesn't end the enumeration; it goes on over the old tree.
    explicit StorageEnumerator(std::vector<std::shared_ptr<CompoundElement>> elements, size_t next = 0)
        : m_elements(std::move(elements)), m_next(next) {}

    // S_FALSE means that fewer than count were left, and the entries up to the fetched number are
    // still valid. Each of them carries a name that the caller has to free.
    HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) override {
        if (!elements) {
            return STG_E_INVALIDPOINTER;
        }
        ULONG done = 0;
        while (done < count && m_next < m_elements.size()) {
            StorageFillStat(*m_elements[m_next++], 0, STATFLAG_DEFAULT, &elements[done++]);
        }
        if (fetched) {
            *fetched = done;
        }
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // Clamped to the end: with 3 elements left, Skip(5) moves past the last one and returns
        // S_FALSE.
        const size_t left = m_elements.size() - m_next;
        m_next += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }
    // The clone starts at the current position and moves on independently of this one.
    HRESULT Clone(IEnumSTATSTG** clone) override {
        if (!clone) {
            return STG_E_INVALIDPOINTER;
        }
        *clone = new StorageEnumerator(m_elements, m_next);
        return S_OK;
    }

private:
    ~StorageEnumerator() = default;

    std::vector<std::shared_ptr<CompoundElement>> m_elements;
    size_t m_next;
};

// What an open stream or storage holds: the file, its element, the mode it was opened with, and the tree's
// generation then (a Revert makes a new one, and what was open before is invalid).
class CompoundOpenElement {
protected:
    // The generation is read through m_document because the parameter has already been moved from.
    // This relies on m_document being declared before m_generation, as members are initialized in
    // declaration order.
    CompoundOpenElement(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundElement> element,
                        DWORD mode)
        : m_document(std::move(document)), m_element(std::move(element)), m_mode(mode),
          m_generation(m_document->Generation()) {}

    // After a Revert m_element still keeps its old element alive, but that element is no longer in
    // the document's tree, and edits to it would never be saved. Methods that use the element
    // therefore test this first.
    bool Reverted() const { return m_generation != m_document->Generation(); }
    HRESULT StatElement(STATSTG* stat, DWORD flags) const {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!stat) {
            return STG_E_INVALIDPOINTER;
        }
        StorageFillStat(*m_element, m_mode, flags, stat);
        return S_OK;
    }

    std::shared_ptr<CompoundDocument> m_document;
    std::shared_ptr<CompoundElement> m_element;
    DWORD m_mode;
    unsigned m_generation;
};

// A stream is a position over the data of a shared element. Streams opened or cloned on the same
// element see each other's writes at once, while each keeps its own position.
class CompoundStream final : public ComObject<IStream, &IID_ISequentialStream, &IID_IStream>,
                             private CompoundOpenElement {
public:
    CompoundStream(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundElement> element,
                   DWORD mode, ULONGLONG position = 0)
        : CompoundOpenElement(std::move(document), std::move(element), mode), m_position(position) {}

    // The dirty mark belongs to the document, so this writes out pending changes made through any
    // of its objects, even if this stream was only read.
    void OnFinalRelease() override { m_document->FlushIfDirect(); }

    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
        if (read) {
            *read = 0;
        }
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!buffer && bytes) {
            return STG_E_INVALIDPOINTER;
        }
        const std::vector<BYTE>& data = m_element->data;
        // A position at or past the end leaves nothing to read, which is reported as S_OK with a
        // count of 0. With 10 bytes of data and the position at 8, a request for 5 yields 2.
        const size_t available = m_position < data.size() ? data.size() - static_cast<size_t>(m_position) : 0;
        const ULONG count = static_cast<ULONG>(std::min<size_t>(bytes, available));
        if (count) {
            std::memcpy(buffer, data.data() + m_position, count);
        }
        m_position += count;
        if (read) {
            *read = count;
        }
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
        if (written) {
            *written = 0;
        }
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!StorageModeWrites(m_mode)) {
            return STG_E_ACCESSDENIED;
        }
        if (!buffer && bytes) {
            return STG_E_INVALIDPOINTER;
        }
        // Leaves before the resize, so an empty write past the end neither extends the stream nor
        // marks the document as changed.
        if (bytes == 0) {
            return S_OK;
        }
        if (m_position + bytes > kHGlobalStreamMaxBytes) {
            return STG_E_MEDIUMFULL;
        }
        std::vector<BYTE>& data = m_element->data;
        // Grows the data when the write ends beyond it, filling any gap with zeros: with 10 bytes
        // and the position at 15, writing 5 bytes gives a size of 20 with bytes 10 to 14 zero.
        if (m_position + bytes > data.size()) {
            data.resize(static_cast<size_t>(m_position + bytes), 0);
        }
        std::memcpy(data.data() + m_position, buffer, bytes);
        m_position += bytes;
        m_document->Touch();
        if (written) {
            *written = bytes;
        }
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        // The limit passed here is the one that Write and SetSize enforce. The new position is
        // reported to the caller only if the seek succeeded.
        const HRESULT hr = StreamSeekTarget(move, origin, m_position, m_element->data.size(),
                                            kHGlobalStreamMaxBytes, m_position);
        if (SUCCEEDED(hr) && position) {
            position->QuadPart = m_position;
        }
        return hr;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!StorageModeWrites(m_mode)) {
            return STG_E_ACCESSDENIED;
        }
        if (size.QuadPart > kHGlobalStreamMaxBytes) {
            return STG_E_MEDIUMFULL;
        }
        // The position is not moved. After a cut it may lie past the end, where Read returns
        // nothing and a further Write fills the gap with zeros.
        m_element->data.resize(static_cast<size_t>(size.QuadPart), 0);
        m_document->Touch();
        return S_OK;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!target) {
            return STG_E_INVALIDPOINTER;
        }
        const std::vector<BYTE>& data = m_element->data;
        const size_t available = m_position < data.size() ? data.size() - static_cast<size_t>(m_position) : 0;
        // The request is limited to what is left, so a caller can pass a huge count to copy the
        // rest of the stream.
        const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(bytes.QuadPart, available));
        // Copied aside first: the target may be this very stream.
        const std::vector<BYTE> chunk(data.begin() + static_cast<std::ptrdiff_t>(m_position),
                                      data.begin() + static_cast<std::ptrdiff_t>(m_position + count));
        // Moved before the write, because the target may share this position. Copying 4 bytes from
        // position 0 of a stream into itself then puts them at 4 to 7 and ends at 8.
        m_position += count;
        ULONG put = 0;
        const HRESULT hr = count ? target->Write(chunk.data(), count, &put) : S_OK;
        if (read) {
            read->QuadPart = count;
        }
        if (written) {
            written->QuadPart = put;
        }
        return hr;
    }
    // In transacted mode this succeeds without writing anything; the change stays in the shared
    // tree until the root storage commits.
    HRESULT Commit(DWORD) override { return Reverted() ? STG_E_REVERTED : m_document->FlushIfDirect(); }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return StatElement(stat, flags); }
    // The clone shares the element, mode and document; only the position is copied, and from then
    // on the two move separately.
    HRESULT Clone(IStream** clone) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!clone) {
            return STG_E_INVALIDPOINTER;
        }
        *clone = new CompoundStream(m_document, m_element, m_mode, m_position);
        return S_OK;
    }

private:
    ~CompoundStream() = default;
    ULONGLONG m_position;
};

// A storage works on the children of its element and opens each child as a new object sharing the
// same document. Changes are visible in memory at once to other objects on the same element.
class CompoundStorage final : public ComObject<IStorage, &IID_IStorage>, private CompoundOpenElement {
public:
    CompoundStorage(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundElement> element,
                    DWORD mode, bool root)
        : CompoundOpenElement(std::move(document), std::move(element), mode), m_root(root) {}

    void OnFinalRelease() override { m_document->FlushIfDirect(); }

    // CreateElement does the checks, clears the out pointer and puts the new element into the
    // tree; only after its success is there something to wrap. The other create and open methods
    // follow the same pattern.
    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** stream) override {
        std::shared_ptr<CompoundElement> made;
        const HRESULT hr = CreateElement(name, mode, STGTY_STREAM, stream, made);
        if (SUCCEEDED(hr)) {
            *stream = new CompoundStream(m_document, made, mode);
        }
        return hr;
    }
    HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** stream) override {
        std::shared_ptr<CompoundElement> found;
        const HRESULT hr = OpenElement(name, mode, STGTY_STREAM, stream, found);
        if (SUCCEEDED(hr)) {
            *stream = new CompoundStream(m_document, found, mode);
        }
        return hr;
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** storage) override {
        std::shared_ptr<CompoundElement> made;
        const HRESULT hr = CreateElement(name, mode, STGTY_STORAGE, storage, made);
        if (SUCCEEDED(hr)) {
            *storage = new CompoundStorage(m_document, made, mode, false);
        }
        return hr;
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage*, DWORD mode, SNB, DWORD, IStorage** storage) override {
        std::shared_ptr<CompoundElement> found;
        const HRESULT hr = OpenElement(name, mode, STGTY_STORAGE, storage, found);
        if (SUCCEEDED(hr)) {
            *storage = new CompoundStorage(m_document, found, mode, false);
        }
        return hr;
    }

    // Copies class, state bits and children into the target, whose own children stay unless a
    // copied one has the same name. The exclusions apply to this level only, since nested storages
    // are copied without any. The first failure stops the copy, and what was copied before it
    // remains in the target.
    HRESULT CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!target) {
            return STG_E_INVALIDPOINTER;
        }
        if (Holds(target)) {
            return STG_E_ACCESSDENIED; // a copy into itself would never end
        }
        bool skipStorages = false;
        bool skipStreams = false;
        for (DWORD i = 0; excludeIids && i < excludeCount; ++i) {
            skipStorages = skipStorages || excludeIids[i] == IID_IStorage;
            skipStreams = skipStreams || excludeIids[i] == IID_IStream;
        }
        HRESULT hr = target->SetClass(m_element->clsid);
        if (SUCCEEDED(hr)) {
            hr = target->SetStateBits(m_element->stateBits, 0xFFFFFFFF);
        }
        // A copy of the list, so that the loop doesn't depend on the live vector and holds on to
        // each child while calls into the target change things.
        const std::vector<std::shared_ptr<CompoundElement>> children = m_element->children;
        for (const std::shared_ptr<CompoundElement>& child : children) {
            if (FAILED(hr)) {
                break;
            }
            if (Excluded(excludeNames, child->name) || (child->IsStorage() ? skipStorages : skipStreams)) {
                continue;
            }
            hr = CopyElementTo(child, target, child->name);
        }
        return hr;
    }
    // Copying needs only read access here, moving needs write access as well. In either case the
    // target gets a newly created element, not the existing one.
    HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!name || !newName || !target) {
            return STG_E_INVALIDPOINTER;
        }
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY) {
            return STG_E_INVALIDFLAG;
        }
        std::shared_ptr<CompoundElement> found = m_element->Find(name);
        if (!found) {
            return STG_E_FILENOTFOUND;
        }
        // A storage can't go into itself or into one of its descendants. A stream has nothing
        // below it, so it needs no such test.
        if (found->IsStorage() && HoldsIn(*found, target)) {
            return STG_E_ACCESSDENIED;
        }
        if (flags == STGMOVE_MOVE && !StorageModeWrites(m_mode)) {
            return STG_E_ACCESSDENIED;
        }
        HRESULT hr = CopyElementTo(found, target, newName);
        if (SUCCEEDED(hr) && flags == STGMOVE_MOVE) {
            m_element->children.erase(
                std::find(m_element->children.begin(), m_element->children.end(), found));
            m_document->Touch();
        }
        return hr;
    }
    // Only the root of a transacted document saves here, and it does so even if nothing has
    // changed. A nested storage of such a document returns S_OK with nothing written; its changes
    // wait for the root.
    HRESULT Commit(DWORD) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (m_root && m_document->Transacted()) {
            return m_document->Save();
        }
        return m_document->FlushIfDirect();
    }
    // Has an effect only on the root of a transacted document; elsewhere it succeeds and changes
    // nothing.
    HRESULT Revert() override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!m_root || !m_document->Transacted()) {
            return S_OK;
        }
        const HRESULT hr = m_document->Load();
        if (SUCCEEDED(hr)) {
            // Load has just made every open object stale, this one included. Taking over the new
            // root and generation keeps the root storage usable, while storages and streams opened
            // from it before have to be opened again.
            m_element = m_document->Root();
            m_generation = m_document->Generation();
        }
        return hr;
    }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** elements) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!elements) {
            return STG_E_INVALIDPOINTER;
        }
        *elements = new StorageEnumerator(m_element->children);
        return S_OK;
    }
    HRESULT DestroyElement(LPCOLESTR name) override {
        const HRESULT hr = CheckWrite(name);
        if (FAILED(hr)) {
            return hr;
        }
        if (!m_element->Find(name)) {
            return STG_E_FILENOTFOUND;
        }
        // An object still open on the element keeps it alive, but it is no longer part of the
        // tree, so later writes to it don't reach the file.
        m_element->Remove(name);
        m_document->Touch();
        return S_OK;
    }
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override {
        HRESULT hr = CheckWrite(oldName);
        if (FAILED(hr)) {
            return hr;
        }
        if (!newName) {
            return STG_E_INVALIDPOINTER;
        }
        if (!CompoundNameIsValid(newName)) {
            return STG_E_INVALIDNAME;
        }
        std::shared_ptr<CompoundElement> found = m_element->Find(oldName);
        if (!found) {
            return STG_E_FILENOTFOUND;
        }
        std::shared_ptr<CompoundElement> existing = m_element->Find(newName);
        // The lookup may find the very element being renamed, for instance when the name stays the
        // same; that is no clash.
        if (existing && existing != found) {
            return STG_E_FILEALREADYEXISTS;
        }
        found->name = newName;
        m_document->Touch();
        return S_OK;
    }
    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME*,
                            const FILETIME* modified) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        // A null name stands for this storage itself.
        std::shared_ptr<CompoundElement> found = name ? m_element->Find(name) : m_element;
        if (!found) {
            return STG_E_FILENOTFOUND;
        }
        // Streams carry no times in the file.
        if (found->IsStorage()) {
            // A null pointer leaves that time as it is. The access time is ignored, as there is no
            // field for it.
            if (created) {
                found->created = *created;
            }
            if (modified) {
                found->modified = *modified;
            }
            m_document->Touch();
        }
        return S_OK;
    }
    HRESULT SetClass(REFCLSID clsid) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!StorageModeWrites(m_mode)) {
            return STG_E_ACCESSDENIED;
        }
        m_element->clsid = clsid;
        m_document->Touch();
        return S_OK;
    }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!StorageModeWrites(m_mode)) {
            return STG_E_ACCESSDENIED;
        }
        // Only bits set in the mask change: with 0x0F stored, bits 0x01 and mask 0x03 give 0x0C |
        // 0x01 = 0x0D.
        m_element->stateBits = (m_element->stateBits & ~mask) | (bits & mask);
        m_document->Touch();
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return StatElement(stat, flags); }

private:
    ~CompoundStorage() = default;

    // The checks shared by the methods that change the list of children. The order decides which
    // error wins: a stale object reports STG_E_REVERTED even for a null name or a read-only mode.
    HRESULT CheckWrite(LPCOLESTR name) const {
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!name) {
            return STG_E_INVALIDPOINTER;
        }
        return StorageModeWrites(m_mode) ? S_OK : STG_E_ACCESSDENIED;
    }

    // Adds an empty element of the given type and hands it back in made, which stays untouched on
    // failure. It is a template only so that the stream and storage out pointers can both be
    // cleared here.
    template <class Interface>
    HRESULT CreateElement(LPCOLESTR name, DWORD mode, DWORD type, Interface** out,
                          std::shared_ptr<CompoundElement>& made) {
        if (!out) {
            return STG_E_INVALIDPOINTER;
        }
        *out = nullptr;
        HRESULT hr = CheckWrite(name);
        if (FAILED(hr)) {
            return hr;
        }
        if (!CompoundNameIsValid(name)) {
            return STG_E_INVALIDNAME;
        }
        if (m_element->Find(name)) {
            // With STGM_CREATE the old element is replaced whatever its type, so creating a stream
            // can remove a storage along with everything below it.
            if (!(mode & STGM_CREATE)) {
                return STG_E_FILEALREADYEXISTS;
            }
            m_element->Remove(name);
        }
        made = std::make_shared<CompoundElement>();
        made->name = name;
        made->type = type;
        // Appended in order of creation; the order the format asks for is established only when
        // the file is written.
        m_element->children.push_back(made);
        m_document->Touch();
        return S_OK;
    }

    template <class Interface>
    HRESULT OpenElement(LPCOLESTR name, DWORD mode, DWORD type, Interface** out,
                        std::shared_ptr<CompoundElement>& found) {
        if (!out) {
            return STG_E_INVALIDPOINTER;
        }
        *out = nullptr;
        if (Reverted()) {
            return STG_E_REVERTED;
        }
        if (!name) {
            return STG_E_INVALIDPOINTER;
        }
        // A child can't be opened for writing through a storage that was itself opened read-only.
        if (StorageModeWrites(mode) && !StorageModeWrites(m_mode)) {
            return STG_E_ACCESSDENIED;
        }
        found = m_element->Find(name);
        // An element of the other type counts as missing: opening a storage as a stream gives
        // STG_E_FILENOTFOUND.
        if (!found || found->type != type) {
            return STG_E_FILENOTFOUND;
        }
        return S_OK;
    }

    // SNB is an array of string pointers closed by a null one. A null array excludes nothing.
    static bool Excluded(SNB names, const std::u16string& name) {
        for (SNB at = names; at && *at; ++at) {
            if (CompoundNameCompare(*at, name) == 0) {
                return true;
            }
        }
        return false;
    }

    // Whether the target is a storage of this file at or below this one.
    bool Holds(IStorage* target) const { return HoldsIn(*m_element, target); }
    bool HoldsIn(const CompoundElement& element, IStorage* target) const {
        // The cast fails for another implementation of IStorage, and a different document has a
        // separate tree, so neither can lie below the element.
        auto* own = dynamic_cast<CompoundStorage*>(target);
        if (!own || own->m_document != m_document) {
            return false;
        }
        // Walks the subtree with an explicit stack and compares addresses, not names. For A
        // containing B containing C, a target opened on C is found from A, but a target on A is
        // not found from B.
        std::vector<const CompoundElement*> pending{&element};
        while (!pending.empty()) {
            const CompoundElement* at = pending.back();
            pending.pop_back();
            if (at == own->m_element.get()) {
                return true;
            }
            for (const std::shared_ptr<CompoundElement>& child : at->children) {
                pending.push_back(child.get());
            }
        }
        return false;
    }

    // One element into any storage, through its interface.
    HRESULT CopyElementTo(const std::shared_ptr<CompoundElement>& element, IStorage* target,
                          const std::u16string& name) {
        // STGM_CREATE lets the copy replace an element that already has this name in the target.
        const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        if (!element->IsStorage()) {
            IStream* stream = nullptr;
            HRESULT hr = target->CreateStream(name.c_str(), mode, 0, 0, &stream);
            if (FAILED(hr)) {
                return hr;
            }
            ULONG written = 0;
            // An empty stream is complete once created, so there is nothing to write.
            hr = element->data.empty() ? S_OK
                                       : stream->Write(element->data.data(),
                                                       static_cast<ULONG>(element->data.size()), &written);
            stream->Release();
            return hr;
        }
        IStorage* storage = nullptr;
        HRESULT hr = target->CreateStorage(name.c_str(), mode, 0, 0, &storage);
        if (FAILED(hr)) {
            return hr;
        }
        // A temporary storage around the child lets CopyTo do the next level, which calls back
        // here for each of its children. It is released on success and failure alike, as is the
        // storage created in the target.
        auto* source = new CompoundStorage(m_document, element, m_mode, false);
        hr = source->CopyTo(0, nullptr, nullptr, storage);
        source->Release();
        storage->Release();
        return hr;
    }

    // Set only on the storage made by StorageRootFor; it decides whether Commit and Revert act on
    // the whole document.
    bool m_root;
};

// Shared by creating and opening. The document passes to the root storage and lives as long as any
// object holds it; on failure it goes away here and gives back its reference on the byte array.
HRESULT StorageRootFor(ILockBytes* bytes, DWORD mode, bool create, IStorage** storage) {
    if (!storage) {
        return STG_E_INVALIDPOINTER;
    }
    *storage = nullptr;
    if (!bytes) {
        return STG_E_INVALIDPOINTER;
    }
    auto document = std::make_shared<CompoundDocument>(bytes, (mode & STGM_TRANSACTED) != 0);
    HRESULT hr = S_OK;
    if (create) {
        document->StartEmpty();
        // Writes the empty file at once, in transacted mode too, so the array holds a readable
        // compound file from the start and a Revert before the first commit has something to load.
        hr = document->Save();
    } else {
        hr = document->Load();
    }
    if (FAILED(hr)) {
        return hr;
    }
    *storage = new CompoundStorage(document, document->Root(), mode, true);
    return S_OK;
}

} // namespace

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD, IStorage** storage) {
    // Without STGM_CREATE, an array that already has content is refused and left untouched. A null
    // array passes through, since StorageRootFor reports it and clears the out pointer.
    if (bytes && !(mode & STGM_CREATE)) {
        STATSTG stat{};
        if (SUCCEEDED(bytes->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart != 0) {
            if (storage) {
                *storage = nullptr;
            }
            return STG_E_FILEALREADYEXISTS;
        }
    }
    return StorageRootFor(bytes, mode, true, storage);
}

// The unnamed parameters, a priority storage, an exclusion list and a reserved value, have no
// effect.
HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage*, DWORD mode, SNB, DWORD, IStorage** storage) {
    return StorageRootFor(bytes, mode, false, storage);
}

// S_FALSE is a success code, so callers have to compare with S_OK instead of using SUCCEEDED. Only
// the signature is tested; a file that passes can still fail to load.
HRESULT StgIsStorageILockBytes(ILockBytes* bytes) {
    if (!bytes) {
        return STG_E_INVALIDPOINTER;
    }
    BYTE head[512] = {};
    ULONG read = 0;
    ULARGE_INTEGER at{};
    const HRESULT hr = bytes->ReadAt(at, head, sizeof head, &read);
    if (FAILED(hr)) {
        return hr;
    }
    return CompoundFileHasSignature(head, read) ? S_OK : S_FALSE;
}

// Fails with STG_E_ACCESSDENIED on a storage of this file opened without write access, and
// otherwise needs a commit or flush like any other change.
HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid) {
    return storage ? storage->SetClass(clsid) : STG_E_INVALIDPOINTER;
}

HRESULT ReadClassStg(IStorage* storage, CLSID* clsid) {
    if (!storage || !clsid) {
        return STG_E_INVALIDPOINTER;
    }
    // Asks for no name, so there is no string to free afterwards. If Stat fails, the caller gets
    // GUID_NULL along with the error.
    STATSTG stat{};
    const HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME);
    *clsid = SUCCEEDED(hr) ? stat.clsid : GUID_NULL;
    return hr;
}
