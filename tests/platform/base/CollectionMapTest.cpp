/*
 * Checks the key hashes and the hash maps: iteration order, lookup, insertion, removal, resizing
 * and the typed wrappers. The order tests work out the expected sequence themselves: they hash the
 * keys, let ExpectedOrder sort them by bucket, then compare that with what GetStartPosition and
 * GetNextAssoc deliver. Iteration order is thus part of the contract here, so a change of hash,
 * default table size or chain insertion makes these tests fail. The tests build their own maps and
 * share no state.
 */
#include "platform/base/Collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Restates the string hash apart from HashKey, so that a change there cannot move both sides of a
// comparison. Unsigned arithmetic wraps modulo 2^32. For "ab", h goes 0, 97, then 97 * 33 + 98 =
// 3299.
UINT StringHash(const std::u16string& key) {
    UINT h = 0;
    for (char16_t unit : key) {
        h = h * 33 + unit;
    }
    return h;
}

// The framework's iteration order: buckets ascending; within a bucket, the
// latest insertion first.
template <class Key>
std::vector<Key> ExpectedOrder(const std::vector<Key>& inserted, const std::vector<UINT>& hashes,
                               UINT buckets) {
    // Indices are sorted instead of keys, because the comparison needs both the hash and the
    // insertion rank of a key. The keys must be distinct: a map replaces a repeated key, whereas
    // this list would name it twice.
    std::vector<size_t> order(inserted.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const UINT ba = hashes[a] % buckets;
        const UINT bb = hashes[b] % buckets;
        // With 17 buckets, the hashes 0, 1 and 17 fall into buckets 0, 1 and 0, so the order is
        // index 2, 0, 1. Indices never tie, so it does not matter that std::sort is unstable.
        return ba != bb ? ba < bb : a > b;
    });
    std::vector<Key> keys;
    for (size_t i : order) {
        keys.push_back(inserted[i]);
    }
    return keys;
}

TEST(CollectionMap, HashValues) {
    EXPECT_EQ(HashKey<LPCTSTR>(u""), 0u);
    EXPECT_EQ(HashKey<LPCTSTR>(u"ab"), 97u * 33 + 98);
    // Wide units count as unsigned: 0xFFFF adds 65535, not -1, in contrast to the narrow case
    // below.
    EXPECT_EQ(HashKey<LPCTSTR>(u"\uFFFF\uFFFF"), 0xFFFFu * 33 + 0xFFFF);
    EXPECT_EQ(HashKey<const CString&>(CString(u"ab")), 97u * 33 + 98);
    char16_t writable[] = u"ab";
    EXPECT_EQ(HashKey<LPTSTR>(writable), 97u * 33 + 98); // the text, not the address
    EXPECT_EQ(HashKey<LPCSTR>("\xFF"), 0xFFFFFFFFu); // narrow units are signed
    // Integer keys lose their low four bits: 0x1234 >> 4 is 0x123.
    EXPECT_EQ(HashKey<WORD>(0x1234), 0x123u);
    EXPECT_EQ(HashKey<DWORD>(0xFFFFFFFF), 0x0FFFFFFFu);
    // A pointer is cut to its low 32 bits before the shift: 0x7F0012345678 becomes 0x12345678,
    // then 0x01234567.
    EXPECT_EQ(HashKey<void*>(reinterpret_cast<void*>(static_cast<UINT_PTR>(0x7F0012345678))), 0x01234567u);
}

TEST(CollectionMap, StringKeysIterateInBucketOrder) {
    const std::vector<std::u16string> keys = {u"COM1", u"COM2",    u"Baud", u"Parity", u"a",
                                              u"b",    u"ab",      u"ba",   u"Stop",   u"DataBits",
                                              u"r",    u"Antenna", u"",     u"Q",      u"COM10"};
    std::vector<UINT> hashes;
    for (const auto& k : keys) {
        hashes.push_back(StringHash(k));
    }
    // 17 is the size of a map that never had InitHashTable called, so that case skips the call
    // below. One bucket puts the 15 keys into a single chain, where the order is plain reverse
    // insertion; 1021 spreads them out.
    for (UINT buckets : {17u, 7u, 1u, 1021u}) {
        CMapStringToString map;
        CMap<CString, const CString&, int, int> templ;
        if (buckets != 17) {
            map.InitHashTable(buckets);
            // In MFC, FALSE puts off allocating the table until the first insertion. The order
            // check below shows that the requested size still takes effect then.
            templ.InitHashTable(buckets, FALSE);
        }
        EXPECT_EQ(map.GetHashTableSize(), buckets);
        for (size_t i = 0; i < keys.size(); ++i) {
            map.SetAt(keys[i].c_str(), keys[i].c_str());
            // The value is the key's index, so the loop below can tell whether a key came back
            // with its own value.
            templ[CString(keys[i])] = static_cast<int>(i);
        }
        std::vector<std::u16string> seen;
        CString key;
        CString value;
        for (POSITION pos = map.GetStartPosition(); pos;) {
            map.GetNextAssoc(pos, key, value);
            EXPECT_EQ(key, value);
            seen.push_back(key.str());
        }
        const auto expected = ExpectedOrder(keys, hashes, buckets);
        EXPECT_EQ(seen, expected) << buckets << " buckets";

        std::vector<std::u16string> seenTempl;
        int index = 0;
        for (POSITION pos = templ.GetStartPosition(); pos;) {
            templ.GetNextAssoc(pos, key, index);
            EXPECT_EQ(key.str(), keys[static_cast<size_t>(index)]);
            seenTempl.push_back(key.str());
        }
        EXPECT_EQ(seenTempl, expected) << buckets << " buckets";
    }
}

TEST(CollectionMap, WordAndPointerKeysIterateInBucketOrder) {
    // Chosen to collide: 0, 17 * 16, 34 * 16 and 1 shift down to 0, 17, 34 and 0, which are all
    // bucket 0 of 17. That bucket must deliver 1, 34 * 16, 17 * 16, 0.
    const std::vector<WORD> words = {0, 16, 17 * 16, 5 * 16 + 3, 34 * 16, 1, 0xFFFF, 0x1000, 3 * 16, 20 * 16};
    std::vector<UINT> wordHashes;
    CMapWordToPtr wordMap;
    for (WORD w : words) {
        wordHashes.push_back(static_cast<UINT>(w) >> 4);
        // Adding 1 gives key 0 a non-null value too.
        wordMap[w] = reinterpret_cast<void*>(static_cast<UINT_PTR>(w) + 1);
    }
    std::vector<WORD> seenWords;
    for (POSITION pos = wordMap.GetStartPosition(); pos;) {
        WORD key = 0;
        void* value = nullptr;
        wordMap.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, reinterpret_cast<void*>(static_cast<UINT_PTR>(key) + 1));
        seenWords.push_back(key);
    }
    EXPECT_EQ(seenWords, ExpectedOrder(words, wordHashes, 17));

    static char block[64 * 40];
    std::vector<void*> pointers;
    std::vector<UINT> pointerHashes;
    CMapPtrToWord pointerMap;
    for (size_t i : {0, 16, 17 * 16, 7, 33 * 16, 40, 64 * 39}) {
        void* p = block + i;
        pointers.push_back(p);
        // The address of block can differ from run to run, so the hashes come from the real
        // pointers, by the same cut and shift as HashKey.
        pointerHashes.push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(p) & 0xFFFFFFFF) >> 4);
        pointerMap.SetAt(p, static_cast<WORD>(i));
    }
    std::vector<void*> seenPointers;
    for (POSITION pos = pointerMap.GetStartPosition(); pos;) {
        void* key = nullptr;
        WORD value = 0;
        pointerMap.GetNextAssoc(pos, key, value);
        EXPECT_EQ(static_cast<char*>(key) - block, value);
        seenPointers.push_back(key);
    }
    EXPECT_EQ(seenPointers, ExpectedOrder(pointers, pointerHashes, 17));
}

TEST(CollectionMap, LookupSetAtRemoveKeyAndCreatingSubscript) {
    CMapStringToPtr map;
    void* value = &map;
    EXPECT_FALSE(map.Lookup(u"x", value));
    EXPECT_EQ(value, &map); // untouched on a miss
    EXPECT_FALSE(map.RemoveKey(u"x"));
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    // The subscript inserts a missing key with a null value and returns a reference into the map,
    // so the assignment below changes the stored value without another lookup.
    void*& created = map[u"x"];
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(map.GetCount(), 1);
    created = &value;
    EXPECT_TRUE(map.Lookup(u"x", value));
    EXPECT_EQ(value, &value);
    EXPECT_FALSE(map.Lookup(u"X", value)); // keys are case-sensitive

    map.SetAt(u"x", nullptr); // replaces
    map.SetAt(u"y", &map);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup(u"x", value));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(map.RemoveKey(u"x"));
    EXPECT_FALSE(map.RemoveKey(u"x"));
    EXPECT_FALSE(map.Lookup(u"x", value));
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
}

TEST(CollectionMap, RemovingTheVisitedKeyWhileIterating) {
    CMapWordToPtr map;
    // Three buckets for 200 keys make long chains, so the next association often sits right behind
    // the one being removed.
    map.InitHashTable(3);
    for (WORD w = 0; w < 200; ++w) {
        // The values are mere tags, never dereferenced: 1 for odd keys, null for even ones.
        map[w] = reinterpret_cast<void*>(static_cast<UINT_PTR>(w % 2));
    }
    INT_PTR visited = 0;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        WORD key = 0;
        void* odd = nullptr;
        map.GetNextAssoc(pos, key, odd);
        ++visited;
        if (odd) {
            // This works because GetNextAssoc has already moved pos past the current association.
            // Removing the one pos now refers to would be a different matter, which this test does
            // not cover.
            map.RemoveKey(key);
        }
    }
    EXPECT_EQ(visited, 200);
    EXPECT_EQ(map.GetCount(), 100);
    void* odd = nullptr;
    EXPECT_TRUE(map.Lookup(198, odd));
    EXPECT_FALSE(map.Lookup(199, odd));
}

TEST(CollectionMap, InitHashTableLaterKeepsTheAssociations) {
    CMapStringToString map;
    map.InitHashTable(101, FALSE);
    EXPECT_EQ(map.GetHashTableSize(), 101u);
    CString value;
    // A lookup must also work while the map has yet to receive its first key.
    EXPECT_FALSE(map.Lookup(u"k", value));
    for (int i = 0; i < 50; ++i) {
        CString key;
        key.Format(u"key%d", i);
        map[key] = key;
    }
    map.InitHashTable(5); // a program error the framework leaks on; here the map is rehashed
    EXPECT_EQ(map.GetHashTableSize(), 5u);
    EXPECT_EQ(map.GetCount(), 50);
    INT_PTR seen = 0;
    UINT lastBucket = 0;
    for (POSITION pos = map.GetStartPosition(); pos; ++seen) {
        CString key;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(key, value);
        const UINT bucket = StringHash(key.str()) % 5;
        // Buckets must not descend: a key left in its old chain after the change from 101 to 5
        // buckets would break the sequence. The order within a bucket is not checked.
        EXPECT_GE(bucket, lastBucket);
        lastBucket = bucket;
    }
    EXPECT_EQ(seen, 50);
    EXPECT_TRUE(map.Lookup(u"key49", value));
}

// The maps hold bare pointers to these objects. The probes live on the stack of the test and must
// not be deleted through a map.
class MapProbe : public CObject {
public:
    explicit MapProbe(int v) : value(v) {}
    int value;
};

TEST(CollectionMap, TypedPointerMapsAndTemplateKeys) {
    MapProbe p1(1);
    MapProbe p2(2);
    // The wrapper exposes the CObject pointers of the underlying map as MapProbe*, so Lookup and
    // GetNextAssoc fill a typed variable without a cast in the caller.
    CTypedPtrMap<CMapStringToOb, CString, MapProbe*> probes;
    probes.SetAt(u"one", &p1);
    probes[u"two"] = &p2;
    MapProbe* found = nullptr;
    EXPECT_TRUE(probes.Lookup(u"two", found));
    EXPECT_EQ(found->value, 2);
    POSITION pos = probes.GetStartPosition();
    CString key;
    int sum = 0;
    while (pos) {
        probes.GetNextAssoc(pos, key, found);
        sum += found->value;
    }
    // 1 + 2; a sum does not depend on the order in which the two keys arrive.
    EXPECT_EQ(sum, 3);
    EXPECT_TRUE(probes.RemoveKey(u"one"));
    EXPECT_EQ(probes.GetCount(), 1);

    CTypedPtrMap<CMapWordToOb, WORD, MapProbe*> byWord;
    byWord[7] = &p1;
    EXPECT_TRUE(byWord.Lookup(7, found));
    EXPECT_EQ(found, &p1);

    // The value is stored as CString but passed in as LPCTSTR, which is why SetAt takes a literal
    // while Lookup fills a CString.
    CMap<int, int, CString, LPCTSTR> numbers;
    numbers[-1] = u"minus one";
    numbers.SetAt(16, u"sixteen");
    CString text;
    EXPECT_TRUE(numbers.Lookup(-1, text));
    EXPECT_EQ(text, CString(u"minus one"));
    EXPECT_EQ(numbers.GetCount(), 2);
}

} // namespace
