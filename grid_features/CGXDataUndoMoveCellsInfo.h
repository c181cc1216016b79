// What a move of cells overwrote at its destination: the styles of those cells with their places. Moving the
// block back with it puts them back.
#pragma once

#include "grid/base/GridDefs.h"
#include "platform/base/CObject.h"

#include <vector>

class CGXStyle;

class CGXDataUndoMoveCellsInfo : public CObject {
    DECLARE_DYNAMIC(CGXDataUndoMoveCellsInfo)
public:
    struct Entry {
        ROWCOL row;
        ROWCOL col;
        CGXStyle* style; // owned
    };

    CGXDataUndoMoveCellsInfo() = default;
    ~CGXDataUndoMoveCellsInfo() override;
    CGXDataUndoMoveCellsInfo(const CGXDataUndoMoveCellsInfo&) = delete;
    CGXDataUndoMoveCellsInfo& operator=(const CGXDataUndoMoveCellsInfo&) = delete;

    // Deletes the remembered styles.
    void Clear();

    std::vector<Entry> entries;
};
