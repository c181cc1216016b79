// The compound file writer: version 3 (512-byte sectors), small streams in the mini stream, each storage's
// children in a balanced red-black tree of the format's name order.
#include "platform/ole/CompoundFile.h"

#include "platform/ole/CompoundFileFormat.h"

#include <algorithm>
#include <cstring>

namespace compoundfile {
namespace {

constexpr size_t kWriterSectorSize = 512;
// A table slot is a 4-byte sector number, so one sector holds 128 of them. Assemble also passes
// this to WriterSectorsFor as the divisor, which then counts slots instead of bytes.
constexpr size_t kWriterSlotsPerSector = kWriterSectorSize / 4;

// One directory entry in the making. The links left, right and child are indexes into m_entries,
// whereas start is a sector number, counted in mini sectors for a stream below the cutoff. The
// element is borrowed from the caller's tree. An empty stream keeps the defaults: end of chain and
// size 0.
struct WriterEntry {
    const CompoundElement* element;
    BYTE type;
    BYTE color = kBlack;
    DWORD left = kNoEntry;
    DWORD right = kNoEntry;
    DWORD child = kNoEntry;
    DWORD start = kEndOfChain;
    ULONGLONG size = 0;
};

// Rounds up: with 512-byte sectors, 512 bytes take 1, 513 take 2 and 0 take none.
size_t WriterSectorsFor(size_t bytes, size_t sectorSize) {
    return (bytes + sectorSize - 1) / sectorSize;
}

// Meant for a single Write per object: the tables below only grow, so a second call would append
// to the layout of the first.
class CompoundFileWriter {
public:
    explicit CompoundFileWriter(const CompoundElement& root) : m_root(root) {}

    // The order matters: the mini stream is filled from the directory entries, and Assemble needs
    // its final length and each stream's size before it can hand out sectors.
    std::vector<BYTE> Write() {
        LayOutDirectory();
        LayOutMiniStream();
        return Assemble();
    }

private:
    // Entry 0 is the root; each storage's children take consecutive entries, linked as a balanced tree.
    void LayOutDirectory() {
        m_entries.push_back({&m_root, kEntryRoot});
        // The list grows while it is walked: children added here are visited later in the same
        // loop, which numbers the tree level by level. push_back may move the entries, so they are
        // reached by index; the storage reference points at the element, outside the vector, and
        // stays valid.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const CompoundElement& storage = *m_entries[i].element;
            if (m_entries[i].type == kEntryStream || storage.children.empty()) {
                continue;
            }
            std::vector<const CompoundElement*> sorted;
            for (const std::shared_ptr<CompoundElement>& child : storage.children) {
                sorted.push_back(child.get());
            }
            // LinkTree picks its roots by position alone, so the children must already be in order
            // for the links to form a search tree.
            std::sort(sorted.begin(), sorted.end(), [](const CompoundElement* a, const CompoundElement* b) {
                return CompoundNameCompare(a->name, b->name) < 0;
            });
            const size_t first = m_entries.size();
            for (const CompoundElement* child : sorted) {
                m_entries.push_back({child, child->IsStorage() ? kEntryStorage : kEntryStream});
            }
            // LinkTree records here how far each child lies below the top node, by sorted
            // position, so depths[k] belongs to entry first + k.
            std::vector<size_t> depths(sorted.size());
            m_entries[i].child = LinkTree(first, 0, sorted.size(), 0, depths);
            // The deepest level is red unless it is full: every path then passes the same black nodes.
            const size_t deepest = *std::max_element(depths.begin(), depths.end());
            // A full tree whose deepest level is d has 2^(d+1) - 1 nodes. Three children give d =
            // 1 and 3 + 1 = 2 << 1, so all stay black; four give d = 2 and 5 against 8, so the one
            // node on level 2 turns red. Halving fills each level above the deepest, so a red node
            // has a black parent.
            if (sorted.size() + 1 != size_t{2} << deepest) {
                for (size_t k = 0; k < sorted.size(); ++k) {
                    if (depths[k] == deepest) {
                        m_entries[first + k].color = kRed;
                    }
                }
            }
        }
    }

    // The middle of [begin, end) becomes the subtree's root.
    DWORD LinkTree(size_t first, size_t begin, size_t end, size_t depth, std::vector<size_t>& depths) {
        if (begin >= end) {
            return kNoEntry;
        }
        // begin and end count within the sorted children, while links and the returned value index
        // m_entries, hence the added first. Of four children, number 2 becomes the root, with 0
        // and 1 on its left and 3 on its right.
        const size_t middle = begin + (end - begin) / 2;
        depths[middle] = depth;
        const DWORD left = LinkTree(first, begin, middle, depth + 1, depths);
        const DWORD right = LinkTree(first, middle + 1, end, depth + 1, depths);
        m_entries[first + middle].left = left;
        m_entries[first + middle].right = right;
        return static_cast<DWORD>(first + middle);
    }

    void LayOutMiniStream() {
        for (WriterEntry& entry : m_entries) {
            if (entry.type != kEntryStream) {
                continue;
            }
            const std::vector<BYTE>& data = entry.element->data;
            entry.size = data.size();
            // An empty stream needs no sector at all. One at or above the cutoff has only its size
            // noted here; Assemble gives it ordinary sectors by the same comparison, so the two
            // tests must stay in step.
            if (data.empty() || data.size() >= kMiniStreamCutoff) {
                continue;
            }
            // The mini FAT has one slot per mini sector, so its length is the next free mini
            // sector. With 3 slots in use, a 100-byte stream takes two 64-byte sectors: it starts
            // at 3, slot 3 holds 4 and slot 4 ends the chain.
            entry.start = static_cast<DWORD>(m_miniFat.size());
            const size_t sectors = WriterSectorsFor(data.size(), kMiniSectorSize);
            for (size_t k = 0; k < sectors; ++k) {
                m_miniFat.push_back(k + 1 < sectors ? entry.start + static_cast<DWORD>(k) + 1 : kEndOfChain);
            }
            m_miniStream.insert(m_miniStream.end(), data.begin(), data.end());
            // Pads the last mini sector with zeros, so that the next stream begins on a boundary
            // and the mini stream's length always matches the slots of the mini FAT.
            m_miniStream.resize(m_miniFat.size() * kMiniSectorSize, 0);
        }
    }

    // Reserves `count` consecutive sectors chained in the FAT; their first, or the end of chain for none.
    DWORD Allocate(size_t count) {
        if (count == 0) {
            return kEndOfChain;
        }
        // Sectors are handed out in order and never given back, so a run is always contiguous.
        // Assemble relies on this when it copies a whole stream or table with one offset instead
        // of following the chain.
        const DWORD first = static_cast<DWORD>(m_fat.size());
        for (size_t k = 0; k < count; ++k) {
            m_fat.push_back(k + 1 < count ? first + static_cast<DWORD>(k) + 1 : kEndOfChain);
        }
        return first;
    }

    std::vector<BYTE> Assemble() {
        const size_t directorySectors = WriterSectorsFor(m_entries.size() * kEntrySize, kWriterSectorSize);
        const size_t miniFatSectors = WriterSectorsFor(m_miniFat.size() * 4, kWriterSectorSize);
        // The order of these calls is the order in the file: directory from sector 0, mini FAT,
        // mini stream, large streams, then the FAT and DIFAT. The root entry's start and size
        // describe the mini stream.
        const DWORD directoryStart = Allocate(directorySectors);
        const DWORD miniFatStart = Allocate(miniFatSectors);
        m_entries[0].start = Allocate(WriterSectorsFor(m_miniStream.size(), kWriterSectorSize));
        m_entries[0].size = m_miniStream.size();
        for (WriterEntry& entry : m_entries) {
            if (entry.type == kEntryStream && entry.size >= kMiniStreamCutoff) {
                entry.start = Allocate(WriterSectorsFor(static_cast<size_t>(entry.size), kWriterSectorSize));
            }
        }
        // The allocation tables hold their own sectors too, and past 109 of them the list continues in
        // DIFAT sectors.
        const size_t dataSectors = m_fat.size();
        size_t fatSectors = 0;
        size_t difatSectors = 0;
        // Adding table sectors can itself call for another one, so the counts are worked out again
        // until they settle. With 128 data sectors the first pass gives 1 FAT sector, the second
        // needs 129 slots and gives 2, and the third needs 130 and still gives 2.
        for (;;) {
            const size_t fat =
                WriterSectorsFor(dataSectors + fatSectors + difatSectors, kWriterSlotsPerSector);
            const size_t difat = fat > kHeaderFatSlots
                                     ? WriterSectorsFor(fat - kHeaderFatSlots, kWriterSlotsPerSector - 1)
                                     : 0;
            if (fat == fatSectors && difat == difatSectors) {
                break;
            }
            fatSectors = fat;
            difatSectors = difat;
        }
        const DWORD fatStart = static_cast<DWORD>(m_fat.size());
        m_fat.insert(m_fat.end(), fatSectors, kFatSector);
        const DWORD difatStart = static_cast<DWORD>(m_fat.size());
        m_fat.insert(m_fat.end(), difatSectors, kDifatSector);
        // Counted before the padding below, which fills up the last FAT sector with free slots
        // that have no sector in the file.
        const size_t totalSectors = m_fat.size();
        m_fat.resize(fatSectors * kWriterSlotsPerSector, kFreeSector);

        std::vector<BYTE> out(kHeaderSize + totalSectors * kWriterSectorSize, 0);
        WriteHeader(out.data(), directoryStart, miniFatStart, miniFatSectors, fatStart, fatSectors,
                    difatStart, difatSectors);
        // Sector 0 begins right after the header. The index must be a real sector: the start of an
        // empty table or stream is the end-of-chain mark, so the code below skips those.
        auto sector = [&](DWORD index) { return out.data() + kHeaderSize + index * kWriterSectorSize; };
        for (size_t i = 0; i < m_entries.size(); ++i) {
            WriteEntry(sector(directoryStart) + i * kEntrySize, m_entries[i]);
        }
        // Unused entries in the last directory sector stay zero except for their links, where 0
        // would mean entry 0 and not an absent one.
        for (size_t i = m_entries.size(); i < directorySectors * (kWriterSectorSize / kEntrySize); ++i) {
            BYTE* empty = sector(directoryStart) + i * kEntrySize;
            PutDword(empty + kOffLeft, kNoEntry);
            PutDword(empty + kOffRight, kNoEntry);
            PutDword(empty + kOffChild, kNoEntry);
        }
        for (size_t i = 0; i < miniFatSectors * kWriterSlotsPerSector; ++i) {
            PutDword(sector(miniFatStart) + 4 * i, i < m_miniFat.size() ? m_miniFat[i] : kFreeSector);
        }
        if (!m_miniStream.empty()) {
            std::memcpy(sector(m_entries[0].start), m_miniStream.data(), m_miniStream.size());
        }
        for (const WriterEntry& entry : m_entries) {
            if (entry.type == kEntryStream && entry.size >= kMiniStreamCutoff) {
                std::memcpy(sector(entry.start), entry.element->data.data(), entry.element->data.size());
            }
        }
        for (size_t i = 0; i < m_fat.size(); ++i) {
            PutDword(sector(fatStart) + 4 * i, m_fat[i]);
        }
        // The FAT sectors' numbers past the header's 109, 127 a DIFAT sector, each pointing to the next.
        for (size_t d = 0; d < difatSectors; ++d) {
            BYTE* at = sector(difatStart + static_cast<DWORD>(d));
            for (size_t k = 0; k < kWriterSlotsPerSector - 1; ++k) {
                // With 240 FAT sectors, 131 lie past the header and take two DIFAT sectors: the
                // first lists numbers 109 to 235, the second 236 to 239, and its remaining slots
                // are marked free.
                const size_t fat = kHeaderFatSlots + d * (kWriterSlotsPerSector - 1) + k;
                PutDword(at + 4 * k, fat < fatSectors ? fatStart + static_cast<DWORD>(fat) : kFreeSector);
            }
            PutDword(at + 4 * (kWriterSlotsPerSector - 1),
                     d + 1 < difatSectors ? difatStart + static_cast<DWORD>(d) + 1 : kEndOfChain);
        }
        return out;
    }

    // Expects a zeroed buffer, since fields not set here must read as zero. The two shifts are
    // powers of two: 9 for 512-byte sectors and 6 for 64-byte mini sectors.
    static void WriteHeader(BYTE* header, DWORD directoryStart, DWORD miniFatStart, size_t miniFatSectors,
                            DWORD fatStart, size_t fatSectors, DWORD difatStart, size_t difatSectors) {
        std::memcpy(header, kSignature, sizeof kSignature);
        PutWord(header + kOffMinorVersion, 0x003E);
        PutWord(header + kOffMajorVersion, 3);
        PutWord(header + kOffByteOrder, 0xFFFE);
        PutWord(header + kOffSectorShift, 9);
        PutWord(header + kOffMiniSectorShift, 6);
        PutDword(header + kOffFatSectors, static_cast<DWORD>(fatSectors));
        PutDword(header + kOffFirstDirectorySector, directoryStart);
        PutDword(header + kOffMiniStreamCutoff, kMiniStreamCutoff);
        PutDword(header + kOffFirstMiniFatSector, miniFatSectors ? miniFatStart : kEndOfChain);
        PutDword(header + kOffMiniFatSectors, static_cast<DWORD>(miniFatSectors));
        PutDword(header + kOffFirstDifatSector, difatSectors ? difatStart : kEndOfChain);
        PutDword(header + kOffDifatSectors, static_cast<DWORD>(difatSectors));
        for (size_t i = 0; i < kHeaderFatSlots; ++i) {
            PutDword(header + kOffDifat + 4 * i,
                     i < fatSectors ? fatStart + static_cast<DWORD>(i) : kFreeSector);
        }
    }

    // Also expects zeroed bytes: a stream's class, state bits and times are left alone, as is the
    // upper half of the size field. The root is written under its fixed name, whatever its element
    // is called.
    static void WriteEntry(BYTE* p, const WriterEntry& entry) {
        const CompoundElement& element = *entry.element;
        const std::u16string name = entry.type == kEntryRoot ? std::u16string(u"Root Entry") : element.name;
        // One unit is kept back for the terminating null, and a longer name is cut. The stored
        // length is in bytes and includes that null: the 10 units of the root's name give 22.
        const size_t units = std::min<size_t>(name.size(), kNameBytes / 2 - 1);
        for (size_t i = 0; i < units; ++i) {
            PutWord(p + 2 * i, name[i]);
        }
        PutWord(p + kOffNameLength, static_cast<WORD>((units + 1) * 2));
        p[kOffType] = entry.type;
        p[kOffColor] = entry.color;
        PutDword(p + kOffLeft, entry.left);
        PutDword(p + kOffRight, entry.right);
        PutDword(p + kOffChild, entry.child);
        if (entry.type != kEntryStream) {
            PutDword(p + kOffClsid, element.clsid.Data1);
            PutWord(p + kOffClsid + 4, element.clsid.Data2);
            PutWord(p + kOffClsid + 6, element.clsid.Data3);
            std::memcpy(p + kOffClsid + 8, element.clsid.Data4, 8);
            PutDword(p + kOffStateBits, element.stateBits);
            PutDword(p + kOffCreated, element.created.dwLowDateTime);
            PutDword(p + kOffCreated + 4, element.created.dwHighDateTime);
            PutDword(p + kOffModified, element.modified.dwLowDateTime);
            PutDword(p + kOffModified + 4, element.modified.dwHighDateTime);
        }
        PutDword(p + kOffStart, entry.start);
        PutDword(p + kOffSize, static_cast<DWORD>(entry.size));
    }

    // Held by reference, as are the elements in m_entries, so the caller's tree must stay alive
    // and unchanged until Write returns.
    const CompoundElement& m_root;
    std::vector<WriterEntry> m_entries;
    std::vector<DWORD> m_miniFat;
    std::vector<BYTE> m_miniStream;
    // One slot per sector of the file, the FAT's and DIFAT's own included; its length is the next
    // sector to hand out until Assemble pads it.
    std::vector<DWORD> m_fat;
};

} // namespace
} // namespace compoundfile

std::vector<BYTE> CompoundFileWrite(const CompoundElement& root) {
    return compoundfile::CompoundFileWriter(root).Write();
}
