// The older archive form of user attributes, a map from 32-bit keys to strings: its walk (bucket by bucket,
// newest first within one), its archive form (a 16-bit count, then key and string per entry; loading adds to
// what is there) and the refusal of a map too large for that count.
#include "grid/base/CGXCollMapDWordToString.h"
#include "platform/base/Exceptions.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string WalkDWordMap(const CGXCollMapDWordToString& map) {
    std::string out;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        DWORD key = 0;
        CString value;
        map.GetNextAssoc(pos, key, value);
        out += (out.empty() ? "" : " ") + std::to_string(key) + "=" +
               std::string(value.GetString(), value.GetString() + value.GetLength());
    }
    return out;
}

TEST(CollMapDWordToString, WalksBucketByBucketNewestFirstAndRoundTrips) {
    CGXCollMapDWordToString map;
    map[150] = u"nine";   // bucket 150 / 16 = 9
    map[48] = u"three";   // bucket 3
    map[50] = u"three+"; // bucket 3, newer
    EXPECT_EQ(WalkDWordMap(map), "50=three+ 48=three 150=nine");
    EXPECT_EQ(map.GetHashTableSize(), 17u);

    const gridtest::Bytes bytes = gridtest::Store([&](CArchive& ar) { map.Serialize(ar); });
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 3) << "a WORD count";
    CGXCollMapDWordToString read;
    read[7] = u"kept";
    read[48] = u"replaced";
    ASSERT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_EQ(read.GetCount(), 4);
    CString value;
    EXPECT_TRUE(read.Lookup(7, value));
    EXPECT_EQ(value, CString(u"kept"));
    EXPECT_TRUE(read.Lookup(48, value));
    EXPECT_EQ(value, CString(u"three"));
}

TEST(CollMapDWordToString, AMapBeyondTheSixteenBitCountIsRefused) {
    CGXCollMapDWordToString map;
    for (DWORD key = 0; key <= 0xFFFF; ++key) {
        map[key] = u"";
    }
    ASSERT_EQ(map.GetCount(), 0x10000);
    bool refused = false;
    try {
        gridtest::Store([&](CArchive& ar) { map.Serialize(ar); });
    } catch (CArchiveException* e) {
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused) << "a count of 0 with 65536 entries behind it would be a corrupt archive";
}

} // namespace
