// The bitmap field cell: a static cell that shows the picture held as bytes in the style's user attribute
// "Dao bitmap user attribute" (a variant holding a byte array with a bitmap file, possibly behind a header
// of the database's own). In a browser grid the decoded bitmaps are kept in the grid's cache; in any other
// grid each drawing decodes the bytes and frees them again. A cell without such bytes shows its text.
#pragma once

#include "grid/cells/CGXStatic.h"

class CGXDaoBitmap : public CGXStatic {
public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr WORD kBitmapAttribute = 52794;

    explicit CGXDaoBitmap(CGXGridCore* grid) : CGXStatic(grid) {}

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
};
