// The map of row heights and column widths: its keys follow inserted, removed and moved lines, and its
// archive form counts the pairs in 16 bits.
#include "grid/base/CGXCollMapDWordToLong.h"
#include "platform/base/Exceptions.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Pairs = std::map<DWORD, LONG>;

// Writes through the reference SetAt returns and clears nothing first, so a map used again needs
// RemoveAll before it.
void Fill(CGXCollMapDWordToLong& map, const Pairs& pairs) {
    for (const auto& [key, value] : pairs) {
        map.SetAt(key) = value;
    }
}

// Copies into an ordered map, so comparisons don't depend on the order GetNextAssoc visits the
// pairs.
Pairs Read(const CGXCollMapDWordToLong& map) {
    Pairs out;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        DWORD key = 0;
        LONG value = 0;
        map.GetNextAssoc(pos, key, value);
        out[key] = value;
    }
    return out;
}

TEST(CollMapDWordToLong, KeysFollowInsertedRemovedAndMovedLines) {
    CGXMapDWordToLong map;
    Fill(map, {{0, 10}, {4, 14}, {5, 15}, {9, 19}});
    // Keys from 5 up shift by 2, so 5 becomes 7 and 9 becomes 11, while 4 stays.
    map.InsertKeys(5, 2);
    EXPECT_EQ(Read(map), (Pairs{{0, 10}, {4, 14}, {7, 15}, {11, 19}}));

    map.RemoveAll();
    Fill(map, {{1, 1}, {3, 3}, {4, 4}, {6, 6}});
    // Both bounds are inclusive: 3 and 4 go, and 6 drops by two to 4.
    map.RemoveKeys(3, 4);
    EXPECT_EQ(Read(map), (Pairs{{1, 1}, {4, 6}}));

    // Lines 2 and 3 go before line 8: 4 to 7 close up behind them.
    map.RemoveAll();
    Fill(map, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}});
    // The third argument is where the first moved line ends up, counted after the move: 2 lands on
    // 6 and 3 on 7.
    map.MoveKeys(2, 3, 6);
    EXPECT_EQ(Read(map), (Pairs{{1, 1}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 2}, {7, 3}, {8, 8}}));
    map.MoveKeys(6, 7, 2); // and back
    EXPECT_EQ(Read(map), (Pairs{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}));
}

TEST(CollMapDWordToLong, RoundTripsAndRefusesMorePairsThanItsCountHolds) {
    CGXCollMapDWordToLong map;
    // Key 70000 needs more than 16 bits; only the pair count is that narrow.
    Fill(map, {{0, 1400}, {3, -1}, {70000, 5}});
    CGXCollMapDWordToLong loaded;
    EXPECT_TRUE(gridtest::Load(gridtest::Store([&](CArchive& ar) { map.Serialize(ar); }),
                               [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(Read(loaded), Read(map));

    // Keys 0 to 0xFFFF make 65536 pairs, overwriting 0 and 3; with 70000 still there, the map
    // holds 65537.
    for (DWORD key = 0; key <= 0xFFFF; ++key) {
        map.SetAt(key) = 1;
    }
    bool refused = false;
    try {
        gridtest::Store([&](CArchive& ar) { map.Serialize(ar); });
    } catch (CArchiveException* e) {
        // MFC exceptions caught by pointer must be released by the handler.
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
}

} // namespace
