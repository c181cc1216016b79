// Cells as text: rows separated by CR LF, cells by the grid's copy separator (a TAB by default), the gaps
// between selected rows and columns closed up. A cell's text is what its control shows. Inside a cell a TAB
// is written as \t; line breaks become a space, or \r and \n in the grid's escape mode, which a paste turns
// back. Pasting fills cells from the target's top-left corner, growing the grid unless the clipboard flags
// forbid it, as one undo step.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridTextDataExchangeImp : public CGXAbstractGridTextDataExchangeImp {
public:
    BOOL CopyTextToFile(CGXGridCore* grid, CFile& file, const CGXRangeList& ranges) override;
    CString GetCopyTextRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col) override;
    BOOL PasteTextFromBuffer(CGXGridCore* grid, LPCTSTR text, size_t length, CGXRange& target) override;
    BOOL PasteTextRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CString& text, UINT flags,
                         const CGXStyle* style) override;
    // Rows: the line breaks, plus one when text follows the last (an empty text has none); columns: the most
    // separators on a line plus one.
    BOOL CalcTextDimensions(CGXGridCore* grid, LPCTSTR text, size_t length, ROWCOL& rows, ROWCOL& cols) override;
};

// Gives the grid the text exchange unless it has it.
void InstallTextDataExchange(CGXGridCore* grid);
