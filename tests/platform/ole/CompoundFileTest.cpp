// Compound files: a tree written and read back whole (small streams in the mini stream, large ones in
// sectors of their own, enough of them for DIFAT sectors), the name order, and the reader's refusal of
// files whose chains loop or cross, whose numbers point outside, or whose tree does not hold together.
#include "platform/ole/CompoundFile.h"
#include "platform/ole/CompoundFileFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Named, not anonymous: the test binary is built in unity batches.
namespace compoundfiletest {

using Bytes = std::vector<BYTE>;
namespace cf = compoundfile;

// Checks the compound file writer and reader against each other, and the reader against bytes
// altered or laid out by hand. Stream and Storage build element trees, CompoundFileWrite turns a
// tree into bytes, CompoundFileRead rebuilds one, and Describe flattens both trees to text so that
// one string comparison covers them. The damage test finds fields through Entry, FatSlot and
// EntryNamed and changes them in place, which relies on the layout the writer gives a small file.
// Version4File fills in a whole file with 4096-byte sectors without calling the writer. The tests
// share no mutable state, so their order does not matter.
std::shared_ptr<CompoundElement> Stream(const std::u16string& name, size_t size, BYTE seed) {
    auto stream = std::make_shared<CompoundElement>();
    stream->name = name;
    stream->type = STGTY_STREAM;
    for (size_t i = 0; i < size; ++i) {
        // Seed 1 gives 1, 8, 15 and so on, cut to a byte, so streams of different seeds already
        // differ in their first byte.
        stream->data.push_back(static_cast<BYTE>(seed + i * 7));
    }
    return stream;
}

// Sets no type: it relies on a new CompoundElement being a storage, as the roots built in the
// tests do.
std::shared_ptr<CompoundElement> Storage(const std::u16string& name) {
    auto storage = std::make_shared<CompoundElement>();
    storage->name = name;
    return storage;
}

// Every element's name, type, class, state and data, depth first in name order.
std::string Describe(const CompoundElement& element, int depth = 0) {
    std::string out(static_cast<size_t>(depth), ' ');
    // Of the class id only Data1 is compared, and the data appears as its size and hash, which
    // keeps a mismatch message to one line per element.
    out += std::string(element.name.begin(), element.name.end()) + (element.IsStorage() ? "/" : "") + " " +
           std::to_string(element.clsid.Data1) + " " + std::to_string(element.stateBits) + " " +
           std::to_string(element.data.size()) + " " +
           std::to_string(std::hash<std::string>()(std::string(element.data.begin(), element.data.end()))) +
           "\n";
    // Sorts pointers, not the elements, since the tree is const. The order children were added in
    // need not be the order the reader returns them in, and the comparison must not depend on it.
    std::vector<const CompoundElement*> children;
    for (const auto& child : element.children) {
        children.push_back(child.get());
    }
    std::sort(children.begin(), children.end(), [](const CompoundElement* a, const CompoundElement* b) {
        return CompoundNameCompare(a->name, b->name) < 0;
    });
    for (const CompoundElement* child : children) {
        out += Describe(*child, depth + 1);
    }
    return out;
}

CompoundElement SampleTree() {
    CompoundElement root;
    root.name = u"Root Entry";
    root.clsid.Data1 = 0x1234;
    // These sizes lie on both sides of the 4096-byte cutoff: 100 bytes go to the mini stream,
    // while 4096 is already at the cutoff and takes ordinary sectors, as 10000 does.
    root.children.push_back(Stream(u"small", 100, 1));
    root.children.push_back(Stream(u"exactly4096", 4096, 2));
    root.children.push_back(Stream(u"large", 10000, 3));
    root.children.push_back(Stream(u"empty", 0, 0));
    auto inner = Storage(u"Inner");
    inner->clsid.Data1 = 0x77;
    inner->stateBits = 5;
    // 64 bytes fill one mini sector exactly; the 65 bytes of the leaf below need a second one.
    inner->children.push_back(Stream(u"\x01Ole10Native", 64, 4));
    auto deeper = Storage(u"deeper");
    deeper->children.push_back(Stream(u"leaf", 65, 5));
    inner->children.push_back(deeper);
    root.children.push_back(inner);
    // Enough siblings for a tree several levels deep, with a red level.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "sibling" + std::to_string(i);
        // The loop index is also the size, so sibling0 is empty and sibling39 has 39 bytes. With
        // the five children above, the root has 45.
        root.children.push_back(Stream(std::u16string(name.begin(), name.end()), static_cast<size_t>(i), 6));
    }
    return root;
}

TEST(CompoundFile, ATreeWrittenReadsBackTheSame) {
    const CompoundElement root = SampleTree();
    const Bytes bytes = CompoundFileWrite(root);
    ASSERT_TRUE(CompoundFileHasSignature(bytes.data(), bytes.size()));
    CompoundElement read;
    ASSERT_EQ(CompoundFileRead(bytes.data(), bytes.size(), read), S_OK);
    EXPECT_EQ(Describe(read), Describe(root));
    // Holds only if the writer's output depends on the tree's content alone, so nothing may vary
    // between two writes, such as a time or an uninitialised byte.
    EXPECT_EQ(CompoundFileWrite(read), bytes) << "written again, the same bytes";
}

TEST(CompoundFile, AnEmptyStorageAndAFileNeedingDifatSectors) {
    CompoundElement empty;
    const Bytes small = CompoundFileWrite(empty);
    // One 512-byte block each. With no streams there is neither a mini stream nor a mini FAT to
    // add a sector.
    EXPECT_EQ(small.size(), 512u * 3) << "header, directory and FAT";
    CompoundElement read;
    ASSERT_EQ(CompoundFileRead(small.data(), small.size(), read), S_OK);
    EXPECT_TRUE(read.children.empty());

    // Over 109 FAT sectors (109 * 128 sectors of 512 bytes) the list continues in DIFAT sectors.
    CompoundElement big;
    big.name = u"Root Entry";
    // 8 MiB is 16384 sectors, whose chain alone fills 128 FAT sectors. The header lists 109 of
    // them, and the rest fit in a single DIFAT sector, which has room for 127.
    big.children.push_back(Stream(u"big", 8 * 1024 * 1024, 9));
    const Bytes bytes = CompoundFileWrite(big);
    EXPECT_EQ(cf::GetDword(bytes.data() + cf::kOffDifatSectors), 1u);
    ASSERT_EQ(CompoundFileRead(bytes.data(), bytes.size(), read), S_OK);
    EXPECT_EQ(Describe(read), Describe(big));
}

TEST(CompoundFile, NamesOrderShorterFirstThenIgnoringCase) {
    // Length decides before any letter does: two characters sort ahead of three, although z comes
    // after a.
    EXPECT_LT(CompoundNameCompare(u"zz", u"aaa"), 0);
    EXPECT_EQ(CompoundNameCompare(u"Abc", u"aBC"), 0);
    EXPECT_LT(CompoundNameCompare(u"abc", u"abd"), 0);
    EXPECT_TRUE(CompoundNameIsValid(u"\x01Ole10Native"));
    // The empty name, the four forbidden characters, and a name of 32 characters, one more than
    // fits beside the terminator in the 64-byte field.
    for (const char16_t* bad : {u"", u"a/b", u"a\\b", u"a:b", u"a!b", u"0123456789012345678901234567890x"}) {
        EXPECT_FALSE(CompoundNameIsValid(bad))
            << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
    }
}

// Offsets into a file the writer made: the directory is its first sector, the FAT's first sector is listed
// in the header.
BYTE* Entry(Bytes& bytes, size_t index) {
    // Indexing straight through holds only while the directory's sectors lie one after another
    // from sector 0. Entry 1, for example, is at 512 + 128 = 640. The pointer goes stale if the
    // vector is resized.
    return bytes.data() + cf::kHeaderSize + index * cf::kEntrySize;
}
BYTE* FatSlot(Bytes& bytes, DWORD sector) {
    // Reads only the first FAT sector listed in the header, so the sector asked for must be below
    // 128, the number of 4-byte slots in 512 bytes. Sector n of the file starts at 512 + n * 512,
    // because the header comes before sector 0.
    const DWORD fat = cf::GetDword(bytes.data() + cf::kOffDifat);
    return bytes.data() + cf::kHeaderSize + fat * 512 + sector * 4;
}
size_t EntryNamed(Bytes& bytes, const std::u16string& name) {
    // Starts after the root at entry 0 and looks at two directory sectors of four entries at most.
    // Only as many characters as the wanted name has are compared, so a longer name with the same
    // beginning would match too; the names used here have different beginnings.
    for (size_t i = 1; i < 8; ++i) {
        std::u16string found;
        for (size_t k = 0; k < name.size(); ++k) {
            found.push_back(cf::GetWord(Entry(bytes, i) + 2 * k));
        }
        if (found == name) {
            return i;
        }
    }
    // Records the failure without stopping the test. Returning 0 still gives the caller an entry
    // that exists, the root's.
    ADD_FAILURE() << "no entry";
    return 0;
}

TEST(CompoundFile, TheReaderRefusesWhatDoesNotHoldTogether) {
    CompoundElement root;
    // 5000 bytes are above the cutoff and take ten sectors, so both streams have FAT chains to
    // damage, while tiny lives in the mini stream. With the root that makes four entries, exactly
    // one directory sector.
    root.children.push_back(Stream(u"one", 5000, 1));
    root.children.push_back(Stream(u"two", 5000, 2));
    root.children.push_back(Stream(u"tiny", 10, 3));
    const Bytes good = CompoundFileWrite(root);
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
        HRESULT expected;
    };
    // Each case changes one thing in an otherwise good file, so the expected code belongs to that
    // change. Damage to the header's basic fields gives STG_E_INVALIDHEADER; bad sector numbers,
    // chains and entries give STG_E_DOCFILECORRUPT.
    const Damage damages[] = {
        {"cut short of a header", [](Bytes& b) { b.resize(511); }, STG_E_INVALIDHEADER},
        {"another signature", [](Bytes& b) { b[0] = 0; }, STG_E_INVALIDHEADER},
        {"big-endian", [](Bytes& b) { cf::PutWord(b.data() + cf::kOffByteOrder, 0xFEFF); },
         STG_E_INVALIDHEADER},
        {"4096-byte sectors in version 3", [](Bytes& b) { cf::PutWord(b.data() + cf::kOffSectorShift, 12); },
         STG_E_INVALIDHEADER},
        {"more FAT sectors than the file",
         [](Bytes& b) { cf::PutDword(b.data() + cf::kOffFatSectors, 1000); }, STG_E_DOCFILECORRUPT},
        {"a FAT sector past the end", [](Bytes& b) { cf::PutDword(b.data() + cf::kOffDifat, 5000); },
         STG_E_DOCFILECORRUPT},
        {"a directory past the end",
         [](Bytes& b) { cf::PutDword(b.data() + cf::kOffFirstDirectorySector, 5000); }, STG_E_DOCFILECORRUPT},
        {"a stream's chain looping",
         [](Bytes& b) {
             // The fourth of the ten sectors points back to the first, so following the chain
             // without a check would never reach its end.
             const DWORD start = cf::GetDword(Entry(b, EntryNamed(b, u"one")) + cf::kOffStart);
             cf::PutDword(FatSlot(b, start + 3), start);
         },
         STG_E_DOCFILECORRUPT},
        {"two streams on one chain",
         [](Bytes& b) {
             // Both entries keep their valid size of 5000, and the chain itself is sound; only its
             // second use is wrong.
             cf::PutDword(Entry(b, EntryNamed(b, u"two")) + cf::kOffStart,
                          cf::GetDword(Entry(b, EntryNamed(b, u"one")) + cf::kOffStart));
         },
         STG_E_DOCFILECORRUPT},
        {"a stream larger than the file",
         [](Bytes& b) { cf::PutDword(Entry(b, EntryNamed(b, u"one")) + cf::kOffSize, 0x7FFFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"a small stream past the mini stream",
         [](Bytes& b) { cf::PutDword(Entry(b, EntryNamed(b, u"tiny")) + cf::kOffStart, 99); },
         STG_E_DOCFILECORRUPT},
        {"siblings pointing back",
         [](Bytes& b) {
             // The topmost sibling becomes its own left neighbour, which would send a plain tree
             // walk round forever.
             const DWORD top = cf::GetDword(Entry(b, 0) + cf::kOffChild);
             cf::PutDword(Entry(b, top) + cf::kOffLeft, top);
         },
         STG_E_DOCFILECORRUPT},
        {"a sibling that is the root",
         [](Bytes& b) {
             // Entry 0 exists, so a range check alone would let this pass; the root must not
             // appear below itself.
             cf::PutDword(Entry(b, cf::GetDword(Entry(b, 0) + cf::kOffChild)) + cf::kOffRight, 0);
         },
         STG_E_DOCFILECORRUPT},
        {"a child entry past the directory", [](Bytes& b) { cf::PutDword(Entry(b, 0) + cf::kOffChild, 400); },
         STG_E_DOCFILECORRUPT},
        {"a name of an odd length",
         [](Bytes& b) { cf::PutWord(Entry(b, EntryNamed(b, u"one")) + cf::kOffNameLength, 7); },
         STG_E_DOCFILECORRUPT},
        {"a name longer than its field",
         [](Bytes& b) { cf::PutWord(Entry(b, EntryNamed(b, u"one")) + cf::kOffNameLength, 66); },
         STG_E_DOCFILECORRUPT},
        {"an unused entry in the tree",
         [](Bytes& b) { Entry(b, EntryNamed(b, u"two"))[cf::kOffType] = cf::kEntryEmpty; },
         STG_E_DOCFILECORRUPT},
        {"a second root", [](Bytes& b) { Entry(b, EntryNamed(b, u"two"))[cf::kOffType] = cf::kEntryRoot; },
         STG_E_DOCFILECORRUPT},
        {"no root", [](Bytes& b) { Entry(b, 0)[cf::kOffType] = cf::kEntryStorage; }, STG_E_DOCFILECORRUPT},
        {"a name the format forbids",
         [](Bytes& b) { cf::PutWord(Entry(b, EntryNamed(b, u"one")) + 2, u'\\'); }, STG_E_DOCFILECORRUPT},
        {"two siblings of one name",
         [](Bytes& b) {
             // Turns "two" into "onE", which equals "one" because names compare without case. The
             // length stays the same, so the length field needs no change.
             BYTE* two = Entry(b, EntryNamed(b, u"two"));
             cf::PutWord(two, u'o');
             cf::PutWord(two + 2, u'n');
             cf::PutWord(two + 4, u'E');
         },
         STG_E_DOCFILECORRUPT},
    };
    for (const Damage& damage : damages) {
        // A fresh copy for each case, so that damage does not add up.
        Bytes bytes = good;
        damage.apply(bytes);
        CompoundElement read;
        // A marker to show that a refused file leaves the caller's element as it was: the reader
        // must not fill it in before the whole file has been checked.
        read.name = u"untouched";
        EXPECT_EQ(CompoundFileRead(bytes.data(), bytes.size(), read), damage.expected) << damage.what;
        EXPECT_EQ(read.name, u"untouched") << damage.what;
    }
}

// A version 4 file by hand: 4096-byte sectors (FAT, directory, then a stream of two sectors), sizes of
// 64 bits.
Bytes Version4File(DWORD sizeHigh) {
    constexpr size_t kSector = 4096;
    // The header takes a whole 4096-byte block here, so sector n starts at (n + 1) * 4096: the FAT
    // is sector 0, the directory sector 1 and the stream sectors 2 and 3.
    Bytes bytes(kSector * 5, 0);
    std::memcpy(bytes.data(), cf::kSignature, sizeof cf::kSignature);
    cf::PutWord(bytes.data() + cf::kOffMinorVersion, 0x3E);
    cf::PutWord(bytes.data() + cf::kOffMajorVersion, 4);
    cf::PutWord(bytes.data() + cf::kOffByteOrder, 0xFFFE);
    // Sector sizes are stored as powers of two: 12 stands for 4096 bytes, and the 6 below for mini
    // sectors of 64.
    cf::PutWord(bytes.data() + cf::kOffSectorShift, 12);
    cf::PutWord(bytes.data() + cf::kOffMiniSectorShift, 6);
    cf::PutDword(bytes.data() + cf::kOffDirectorySectors, 1);
    cf::PutDword(bytes.data() + cf::kOffFatSectors, 1);
    cf::PutDword(bytes.data() + cf::kOffFirstDirectorySector, 1);
    cf::PutDword(bytes.data() + cf::kOffMiniStreamCutoff, cf::kMiniStreamCutoff);
    cf::PutDword(bytes.data() + cf::kOffFirstMiniFatSector, cf::kEndOfChain);
    cf::PutDword(bytes.data() + cf::kOffFirstDifatSector, cf::kEndOfChain);
    // Unused slots need the free marker, because the zeroes the buffer starts with would name
    // sector 0.
    for (size_t i = 0; i < cf::kHeaderFatSlots; ++i) {
        cf::PutDword(bytes.data() + cf::kOffDifat + 4 * i, i == 0 ? 0 : cf::kFreeSector);
    }
    BYTE* fat = bytes.data() + kSector;
    // Indexed by sector: the FAT marks itself, the directory is one sector long, and the stream
    // goes from 2 to 3 and ends there.
    const DWORD chains[] = {cf::kFatSector, cf::kEndOfChain, 3, cf::kEndOfChain};
    for (size_t i = 0; i < kSector / 4; ++i) {
        cf::PutDword(fat + 4 * i, i < 4 ? chains[i] : cf::kFreeSector);
    }
    BYTE* directory = bytes.data() + 2 * kSector;
    // All 32 entries of the sector get empty links, unused ones included, since a link of 0 would
    // mean the root entry.
    for (size_t i = 0; i < kSector / cf::kEntrySize; ++i) {
        BYTE* entry = directory + i * cf::kEntrySize;
        cf::PutDword(entry + cf::kOffLeft, cf::kNoEntry);
        cf::PutDword(entry + cf::kOffRight, cf::kNoEntry);
        cf::PutDword(entry + cf::kOffChild, cf::kNoEntry);
    }
    const std::u16string names[] = {u"Root Entry", u"Big"};
    for (size_t i = 0; i < 2; ++i) {
        BYTE* entry = directory + i * cf::kEntrySize;
        for (size_t k = 0; k < names[i].size(); ++k) {
            cf::PutWord(entry + 2 * k, names[i][k]);
        }
        // The length counts bytes with the terminator: "Big" gives 2 * 3 + 2 = 8.
        cf::PutWord(entry + cf::kOffNameLength, static_cast<WORD>(2 * names[i].size() + 2));
        entry[cf::kOffType] = i == 0 ? cf::kEntryRoot : cf::kEntryStream;
        cf::PutDword(entry + cf::kOffStart, i == 0 ? cf::kEndOfChain : 2);
        cf::PutDword(entry + cf::kOffSize, i == 0 ? 0 : 5000);
        // The upper half of the 64-bit size. With sizeHigh 1 the stream claims 4 GiB + 5000 bytes,
        // while the file holds 20480 in all.
        cf::PutDword(entry + cf::kOffSize + 4, i == 0 ? 0 : sizeHigh);
    }
    // The root's child is entry 1, the stream; without this link it would not be part of the tree.
    cf::PutDword(directory + cf::kOffChild, 1);
    for (size_t i = 0; i < 5000; ++i) {
        bytes[3 * kSector + i] = static_cast<BYTE>(i);
    }
    return bytes;
}

TEST(CompoundFile, Version4FilesUseTheirLargeSectorsAndWholeSizes) {
    Bytes bytes = Version4File(0);
    CompoundElement read;
    ASSERT_EQ(CompoundFileRead(bytes.data(), bytes.size(), read), S_OK);
    // Stored as "Big", so this also checks that Find ignores case.
    const std::shared_ptr<CompoundElement> big = read.Find(u"BIG");
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->data.size(), 5000u);
    // Byte 4999 lies in the stream's second sector, past the first 4096, so it is right only if
    // the chain was followed.
    EXPECT_EQ(big->data[4999], static_cast<BYTE>(4999));
    bytes = Version4File(1);
    EXPECT_EQ(CompoundFileRead(bytes.data(), bytes.size(), read), STG_E_DOCFILECORRUPT) << "4 GiB more";

    // Version 3 keeps the low half only; the high one may hold anything.
    CompoundElement root;
    root.children.push_back(Stream(u"one", 100, 1));
    Bytes v3 = CompoundFileWrite(root);
    // Entry 1 is the file's only stream, directly after the root.
    cf::PutDword(Entry(v3, 1) + cf::kOffSize + 4, 0xDEADBEEF);
    ASSERT_EQ(CompoundFileRead(v3.data(), v3.size(), read), S_OK);
    EXPECT_EQ(read.Find(u"one")->data.size(), 100u);
}

TEST(CompoundFile, StoragesNestedPastTheLimitAreRefused) {
    // The last depth accepted and the first one refused, counted in storages below the root.
    for (const int levels : {255, 256}) {
        CompoundElement root;
        CompoundElement* at = &root;
        for (int i = 0; i < levels; ++i) {
            at->children.push_back(Storage(u"level"));
            // The raw pointer stays good because each element is held by a shared_ptr, not stored
            // in the vector itself. One name serves for all levels, since each storage has a
            // single child.
            at = at->children.back().get();
        }
        const Bytes bytes = CompoundFileWrite(root);
        CompoundElement read;
        EXPECT_EQ(CompoundFileRead(bytes.data(), bytes.size(), read),
                  levels < 256 ? S_OK : STG_E_DOCFILECORRUPT)
            << levels;
    }
}

} // namespace compoundfiletest
