// The keys a sort orders rows (columns) by, in their order: the column (row) that holds each key, how its
// texts compare, and the sort's own working state. Elements added by growing the array are zero.
#pragma once

#include "grid/base/GridDefs.h"
#include "platform/base/CArrays.h"
#include "platform/base/CollectionTemplates.h"

#include <vector>

// Plain fields, so that the elements an array grows by are all zero.
struct SortKey {
    enum SortType : DWORD { kNumeric = 0, kText = 1, kDate = 2, kAutodetect = 3 };

    DWORD key;           // the column (row) whose values order the rows (columns)
    DWORD sortType;      // kAutodetect is resolved by the sort from the data
    DWORD descending;
    DWORD caseSensitive; // text keys
    DWORD userValue;     // left as it is found
    DWORD numberCandidate;
    DWORD dateCandidate;
};

class CGXSortInfoArray : public CArray<SortKey, const SortKey&> {
    DECLARE_DYNAMIC(CGXSortInfoArray)
public:
    CGXSortInfoArray() = default;
};

// One sorted row (column): its key texts, the values its numeric and date keys convert to, where it stood
// (0: the range's first line) and the keys in use.
struct SortRowItem {
    CStringArray texts;
    std::vector<double> values;
    DWORD initialPosition = 0;
    CGXSortInfoArray* keys = nullptr;
};
