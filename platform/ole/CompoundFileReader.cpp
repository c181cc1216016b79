// The compound file reader: header, allocation tables, directory, mini stream, then the tree of elements.
#include "platform/ole/CompoundFile.h"

#include "platform/ole/CompoundFileFormat.h"

#include <cstring>
#include <utility>

namespace compoundfile {
namespace {

// Storages nested deeper than this are refused: no real document comes near it, and the tree's
// destruction recurses once per level.
constexpr size_t kCompoundMaxDepth = 256;

// One directory entry as parsed. `left`, `right` and `child` are indexes into the directory, while
// `start` is a sector number, or a mini sector number for a small stream. An unused entry keeps
// these defaults, with an empty name.
struct CompoundDirEntry {
    std::u16string name;
    BYTE type = kEntryEmpty;
    DWORD left = kNoEntry;
    DWORD right = kNoEntry;
    DWORD child = kNoEntry;
    CLSID clsid = {};
    DWORD stateBits = 0;
    FILETIME created = {};
    FILETIME modified = {};
    DWORD start = kEndOfChain;
    ULONGLONG size = 0;
};

// Reads one compound file from a block of bytes it only borrows, so the block must outlive the
// reader. The tables are members filled step by step: the FAT serves every regular chain, the
// directory gives the root entry, and that entry leads to the mini stream. Sector claims carry
// over from step to step, which keeps two structures from sharing a sector. The directory and mini
// FAT are appended to and never cleared, so one reader serves one Read.
class CompoundFileReader {
public:
    CompoundFileReader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // Each step uses what the one before it filled, so the order is fixed and the first failure
    // ends the reading.
    HRESULT Read(CompoundElement& root) {
        HRESULT hr = ReadHeader();
        if (SUCCEEDED(hr)) {
            hr = ReadFat();
        }
        if (SUCCEEDED(hr)) {
            hr = ReadDirectory();
        }
        if (SUCCEEDED(hr)) {
            hr = ReadMiniStream();
        }
        if (SUCCEEDED(hr)) {
            hr = BuildTree(root);
        }
        return hr;
    }

private:
    static constexpr HRESULT kCorrupt = STG_E_DOCFILECORRUPT;

    HRESULT ReadHeader() {
        if (!CompoundFileHasSignature(m_bytes, m_size)) {
            return STG_E_INVALIDHEADER;
        }
        const WORD major = GetWord(m_bytes + kOffMajorVersion);
        m_shift = GetWord(m_bytes + kOffSectorShift);
        // Version 3 goes with 512-byte sectors (shift 9) and version 4 with 4096 (shift 12); any
        // other pairing is refused. The mini sector shift must be 6, for 64 bytes, because later
        // code uses the constants and not the header's values.
        if (GetWord(m_bytes + kOffByteOrder) != 0xFFFE ||
            !((major == 3 && m_shift == 9) || (major == 4 && m_shift == 12)) ||
            GetWord(m_bytes + kOffMiniSectorShift) != 6 ||
            GetDword(m_bytes + kOffMiniStreamCutoff) != kMiniStreamCutoff) {
            return STG_E_INVALIDHEADER;
        }
        m_major = major;
        m_sectorSize = size_t{1} << m_shift;
        // The header takes up one whole sector and is not counted; a cut last sector is. In
        // version 3, 612 bytes leave 100 after the header, which makes one sector.
        m_sectorCount = m_size > m_sectorSize ? (m_size - m_sectorSize + m_sectorSize - 1) / m_sectorSize : 0;
        m_claimed.assign(m_sectorCount, false);
        return S_OK;
    }

    // The sector's bytes; a last sector cut short by the end of the input reads as zeros past it.
    void CopySector(DWORD sector, BYTE* out) const {
        // Sector 0 follows the header sector, hence the + 1: with 512-byte sectors, sector 2
        // starts at 1536. Callers claim a sector first, which proves that its number is in range.
        const size_t offset = (static_cast<size_t>(sector) + 1) * m_sectorSize;
        const size_t available = offset < m_size ? std::min(m_sectorSize, m_size - offset) : 0;
        std::memcpy(out, m_bytes + offset, available);
        std::memset(out + available, 0, m_sectorSize - available);
    }

    // Takes a sector for one use. A number past the end or a sector already taken answers false,
    // which callers treat as corruption.
    bool Claim(DWORD sector) {
        if (sector >= m_sectorCount || m_claimed[sector]) {
            return false;
        }
        m_claimed[sector] = true;
        return true;
    }

    HRESULT ReadFat() {
        const DWORD fatSectors = GetDword(m_bytes + kOffFatSectors);
        // Every FAT sector is a sector of the input, so a larger count cannot be true. The check
        // also bounds the memory reserved for the list and the table.
        if (fatSectors > m_sectorCount) {
            return kCorrupt;
        }
        std::vector<DWORD> fatList;
        fatList.reserve(fatSectors);
        for (size_t i = 0; i < kHeaderFatSlots && fatList.size() < fatSectors; ++i) {
            fatList.push_back(GetDword(m_bytes + kOffDifat + 4 * i));
        }
        // The rest of the list lives in a chain of DIFAT sectors, each ending in the next one's number.
        DWORD difat = GetDword(m_bytes + kOffFirstDifatSector);
        DWORD difatLeft = GetDword(m_bytes + kOffDifatSectors);
        std::vector<BYTE> sector(m_sectorSize);
        // The last number of a DIFAT sector links to the next one, leaving 127 entries of 128 in a
        // 512-byte sector.
        const size_t perDifat = m_sectorSize / 4 - 1;
        while (fatList.size() < fatSectors) {
            // The header's count limits the walk, and the claim stops a chain that comes back on
            // itself. The list running short of `fatSectors` is corruption too.
            if (difatLeft-- == 0 || !Claim(difat)) {
                return kCorrupt;
            }
            CopySector(difat, sector.data());
            for (size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) {
                fatList.push_back(GetDword(sector.data() + 4 * i));
            }
            difat = GetDword(sector.data() + 4 * perDifat);
        }
        // One number per sector, so m_fat[n] is the sector that follows n in its chain. The table
        // may cover more sectors than the input has; Claim refuses those.
        m_fat.resize(fatList.size() * (m_sectorSize / 4));
        for (size_t i = 0; i < fatList.size(); ++i) {
            if (!Claim(fatList[i])) {
                return kCorrupt;
            }
            CopySector(fatList[i], sector.data());
            for (size_t j = 0; j < m_sectorSize / 4; ++j) {
                m_fat[i * (m_sectorSize / 4) + j] = GetDword(sector.data() + 4 * j);
            }
        }
        return S_OK;
    }

    // The sectors of the chain from `start`: all of them, or the first `wanted`. Each is claimed, so a
    // chain that loops or runs into another one is refused.
    HRESULT Chain(DWORD start, size_t wanted, std::vector<DWORD>& out) {
        out.clear();
        DWORD sector = start;
        // With `wanted` 0 the chain must run to its end mark. Otherwise the walk stops after
        // `wanted` sectors without looking at what follows, and an end mark met too early fails
        // the range check below.
        while (wanted == 0 || out.size() < wanted) {
            if (sector == kEndOfChain && wanted == 0) {
                return S_OK;
            }
            if (sector >= m_fat.size() || !Claim(sector)) {
                return kCorrupt;
            }
            out.push_back(sector);
            sector = m_fat[sector];
        }
        return S_OK;
    }

    // The first `bytes` bytes of a chain's sectors.
    HRESULT ChainBytes(DWORD start, ULONGLONG bytes, std::vector<BYTE>& out) {
        if (bytes > m_size) {
            return kCorrupt; // more than the whole input could hold
        }
        out.clear();
        if (bytes == 0) {
            return S_OK;
        }
        std::vector<DWORD> sectors;
        // Rounded up to whole sectors: 1000 bytes need two of 512. `bytes` is not 0 here, which
        // matters because Chain takes 0 to mean the whole chain.
        const HRESULT hr =
            Chain(start, static_cast<size_t>((bytes + m_sectorSize - 1) / m_sectorSize), sectors);
        if (FAILED(hr)) {
            return hr;
        }
        out.resize(sectors.size() * m_sectorSize);
        for (size_t i = 0; i < sectors.size(); ++i) {
            CopySector(sectors[i], out.data() + i * m_sectorSize);
        }
        // Cuts off the unused tail of the last sector.
        out.resize(static_cast<size_t>(bytes));
        return S_OK;
    }

    HRESULT ReadDirectory() {
        std::vector<DWORD> sectors;
        // The directory's length is taken from the chain itself, so the chain is followed to its
        // end.
        HRESULT hr = Chain(GetDword(m_bytes + kOffFirstDirectorySector), 0, sectors);
        if (FAILED(hr)) {
            return hr;
        }
        if (sectors.empty()) {
            return kCorrupt;
        }
        std::vector<BYTE> bytes(m_sectorSize);
        for (DWORD sector : sectors) {
            CopySector(sector, bytes.data());
            for (size_t at = 0; at + kEntrySize <= m_sectorSize; at += kEntrySize) {
                CompoundDirEntry entry;
                hr = ParseEntry(bytes.data() + at, entry);
                if (FAILED(hr)) {
                    return hr;
                }
                // Unused entries are kept as well, because left, right and child refer to entries
                // by position.
                m_entries.push_back(std::move(entry));
            }
        }
        // The root is always the first entry; an empty directory was refused above, so index 0
        // exists.
        if (m_entries[0].type != kEntryRoot) {
            return kCorrupt;
        }
        m_entryUsed.assign(m_entries.size(), false);
        // Marks the root as reached, so no child or sibling link can lead back to it.
        m_entryUsed[0] = true;
        return S_OK;
    }

    // Decodes one 128-byte entry. Links and start sector are only copied here; they are checked
    // when they are followed.
    HRESULT ParseEntry(const BYTE* p, CompoundDirEntry& entry) const {
        entry.type = p[kOffType];
        if (entry.type == kEntryEmpty) {
            return S_OK; // unused; never reached from the tree
        }
        if (entry.type != kEntryStorage && entry.type != kEntryStream && entry.type != kEntryRoot) {
            return kCorrupt;
        }
        const WORD nameBytes = GetWord(p + kOffNameLength);
        // The length is in bytes and counts the terminator, so it is even and between 2 and 64.
        if (nameBytes < 2 || nameBytes > kNameBytes || nameBytes % 2 != 0) {
            return kCorrupt;
        }
        // Leaves out the terminator: a length of 6 gives two units. A null before that ends the
        // name early, and a name left empty is refused below.
        for (size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
            const char16_t unit = GetWord(p + 2 * i);
            if (unit == 0) {
                break;
            }
            entry.name.push_back(unit);
        }
        if (entry.name.empty()) {
            return kCorrupt;
        }
        entry.left = GetDword(p + kOffLeft);
        entry.right = GetDword(p + kOffRight);
        entry.child = GetDword(p + kOffChild);
        entry.clsid.Data1 = GetDword(p + kOffClsid);
        entry.clsid.Data2 = GetWord(p + kOffClsid + 4);
        entry.clsid.Data3 = GetWord(p + kOffClsid + 6);
        std::memcpy(entry.clsid.Data4, p + kOffClsid + 8, 8);
        entry.stateBits = GetDword(p + kOffStateBits);
        entry.created = {GetDword(p + kOffCreated), GetDword(p + kOffCreated + 4)};
        entry.modified = {GetDword(p + kOffModified), GetDword(p + kOffModified + 4)};
        entry.start = GetDword(p + kOffStart);
        // Version 3 files keep only the low half; writers may leave anything in the high one.
        entry.size = GetDword(p + kOffSize);
        if (m_major == 4) {
            entry.size |= static_cast<ULONGLONG>(GetDword(p + kOffSize + 4)) << 32;
        }
        return S_OK;
    }

    HRESULT ReadMiniStream() {
        const CompoundDirEntry& root = m_entries[0];
        // The root entry's start and size describe no stream of its own but the container of all
        // small streams. It is an ordinary chain, so it must be read before any small stream can
        // be.
        HRESULT hr = ChainBytes(root.start, root.size, m_miniStream);
        if (FAILED(hr)) {
            return hr;
        }
        // Rounded down, so each mini sector that passes the range check has its full 64 bytes in
        // m_miniStream.
        m_miniSectorCount = m_miniStream.size() / kMiniSectorSize;
        m_miniClaimed.assign(m_miniSectorCount, false);
        const DWORD miniFatStart = GetDword(m_bytes + kOffFirstMiniFatSector);
        // Without a mini FAT the table stays empty, and MiniChainBytes then refuses any small
        // stream that is not empty.
        if (miniFatStart == kEndOfChain) {
            return S_OK;
        }
        std::vector<DWORD> sectors;
        hr = Chain(miniFatStart, 0, sectors);
        if (FAILED(hr)) {
            return hr;
        }
        std::vector<BYTE> bytes(m_sectorSize);
        for (DWORD sector : sectors) {
            CopySector(sector, bytes.data());
            for (size_t i = 0; i < m_sectorSize / 4; ++i) {
                m_miniFat.push_back(GetDword(bytes.data() + 4 * i));
            }
        }
        return S_OK;
    }

    // Like ChainBytes, but follows the mini FAT through the mini stream held in memory. An empty
    // stream succeeds without its start being looked at.
    HRESULT MiniChainBytes(DWORD start, ULONGLONG bytes, std::vector<BYTE>& out) {
        out.clear();
        if (bytes > m_miniStream.size()) {
            return kCorrupt;
        }
        DWORD sector = start;
        while (out.size() < bytes) {
            if (sector >= m_miniSectorCount || sector >= m_miniFat.size() || m_miniClaimed[sector]) {
                return kCorrupt;
            }
            m_miniClaimed[sector] = true;
            // The last piece may be short: 100 bytes are taken as 64 and 36.
            const size_t take = std::min<size_t>(kMiniSectorSize, static_cast<size_t>(bytes) - out.size());
            const BYTE* from = m_miniStream.data() + static_cast<size_t>(sector) * kMiniSectorSize;
            out.insert(out.end(), from, from + take);
            sector = m_miniFat[sector];
        }
        return S_OK;
    }

    HRESULT MakeElement(const CompoundDirEntry& entry, std::shared_ptr<CompoundElement>& made) {
        made = std::make_shared<CompoundElement>();
        made->name = entry.name;
        if (entry.type == kEntryStorage) {
            made->type = STGTY_STORAGE;
            made->clsid = entry.clsid;
            made->stateBits = entry.stateBits;
            made->created = entry.created;
            made->modified = entry.modified;
            return S_OK;
        }
        // A second root entry inside the tree ends here.
        if (entry.type != kEntryStream) {
            return kCorrupt;
        }
        // A stream's class, state and times mean nothing (the format wants them zero): not kept.
        made->type = STGTY_STREAM;
        // The size alone decides which table `start` belongs to: 4095 bytes are looked up in the
        // mini FAT, 4096 in the FAT.
        return entry.size < kMiniStreamCutoff ? MiniChainBytes(entry.start, entry.size, made->data)
                                              : ChainBytes(entry.start, entry.size, made->data);
    }

    // Each storage's children form a tree of siblings (left and right) under its child entry. Every entry
    // may be reached once only, which also ends any loop.
    HRESULT BuildTree(CompoundElement& root) {
        const CompoundDirEntry& rootEntry = m_entries[0];
        root = CompoundElement();
        root.name = rootEntry.name;
        root.type = STGTY_STORAGE;
        root.clsid = rootEntry.clsid;
        root.stateBits = rootEntry.stateBits;
        root.created = rootEntry.created;
        root.modified = rootEntry.modified;
        // A storage whose children are still to be read. The pointer stays good because the
        // element is held on the heap by its parent's shared pointer, or is the caller's root.
        struct Pending {
            CompoundElement* storage;
            DWORD children;
            size_t depth;
        };
        std::vector<Pending> storages{{&root, rootEntry.child, 0}};
        std::vector<DWORD> siblings;
        while (!storages.empty()) {
            const Pending pending = storages.back();
            storages.pop_back();
            // Two explicit stacks take the place of recursion: the outer one goes from storage to
            // storage, the inner one through the siblings of one storage. A long one-sided sibling
            // tree therefore costs no call stack.
            siblings.assign(1, pending.children);
            while (!siblings.empty()) {
                const DWORD index = siblings.back();
                siblings.pop_back();
                if (index == kNoEntry) {
                    continue;
                }
                // Refuses an index outside the directory and an entry reached before, whether by a
                // loop or from two parents.
                if (index >= m_entries.size() || m_entryUsed[index]) {
                    return kCorrupt;
                }
                m_entryUsed[index] = true;
                const CompoundDirEntry& entry = m_entries[index];
                siblings.push_back(entry.left);
                siblings.push_back(entry.right);
                // Names the format forbids ('/', '\', ':', '!') could never be made again through a storage.
                if (!CompoundNameIsValid(entry.name) || pending.storage->Find(entry.name)) {
                    return kCorrupt;
                }
                std::shared_ptr<CompoundElement> made;
                const HRESULT hr = MakeElement(entry, made);
                if (FAILED(hr)) {
                    return hr;
                }
                pending.storage->children.push_back(made);
                if (made->IsStorage()) {
                    // The root has depth 0, so the deepest storage accepted is at 255, which makes
                    // 256 levels with the root.
                    if (pending.depth + 1 >= kCompoundMaxDepth) {
                        return kCorrupt;
                    }
                    // Only storages go on: a stream's child link is ignored.
                    storages.push_back({made.get(), entry.child, pending.depth + 1});
                }
            }
        }
        return S_OK;
    }

    const BYTE* m_bytes;
    size_t m_size;
    WORD m_major = 3;
    unsigned m_shift = 9;
    size_t m_sectorSize = 512;
    size_t m_sectorCount = 0;
    // One flag per sector of the input, shared by all regular chains, the FAT and the DIFAT.
    std::vector<bool> m_claimed;
    std::vector<DWORD> m_fat;
    std::vector<CompoundDirEntry> m_entries;
    std::vector<bool> m_entryUsed;
    std::vector<BYTE> m_miniStream;
    size_t m_miniSectorCount = 0;
    // The same for mini sectors, which are numbered separately from 0.
    std::vector<bool> m_miniClaimed;
    std::vector<DWORD> m_miniFat;
};

} // namespace
} // namespace compoundfile

HRESULT CompoundFileRead(const BYTE* bytes, size_t size, CompoundElement& root) {
    // Read into a local tree first, because a failure can leave it half built; the caller's root
    // is replaced only by a complete one.
    CompoundElement read;
    const HRESULT hr = compoundfile::CompoundFileReader(bytes, size).Read(read);
    if (SUCCEEDED(hr)) {
        root = std::move(read);
    }
    return hr;
}
