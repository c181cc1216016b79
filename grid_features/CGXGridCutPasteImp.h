// The grid's Copy, Cut and Paste. Copy puts the selected cells (or the current cell) on the clipboard as
// text and as the grid's styles format, as the clipboard flags say; Paste prefers the styles format and pastes
// into the selection's first range, from its top-left corner. The current cell's control handles the
// commands itself while it edits (or when nothing is selected).
//
// Direct copy and move: with the parameter's direct copy switch a paste copies the cells of the last copy
// within the grid's data (when the clipboard names this parameter); with the direct move switch a cut only
// marks its cells grey and the next paste moves them. Several source ranges land side by side, without the
// gaps between them.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridCutPasteImp : public CGXAbstractGridCutPasteImp {
public:
    BOOL CanCopy(CGXGridCore* grid) override;
    BOOL Copy(CGXGridCore* grid) override;
    BOOL CopyRange(CGXGridCore* grid, const CGXRangeList& ranges) override;
    BOOL CopyTextToClipboard(CGXGridCore* grid, const CGXRangeList& ranges) override;
    BOOL CopyStylesToClipboard(CGXGridCore* grid, const CGXRangeList& ranges, BOOL compose) override;
    BOOL CanCut(CGXGridCore* grid) override;
    BOOL Cut(CGXGridCore* grid) override;
    BOOL CutRange(CGXGridCore* grid, const CGXRangeList& ranges, BOOL styles) override;
    BOOL CanPaste(CGXGridCore* grid) override;
    BOOL IsClipboardFormatAvailable(CGXGridCore* grid) override;
    // Into more than one selected range: "Pasting is not possible for multi-area selections.".
    BOOL Paste(CGXGridCore* grid) override;
    // Outside direct mode nothing, TRUE. A failed block (or an exception) stops the paste and rolls back a
    // paste of several blocks; the drawing lock comes back as it was.
    BOOL PasteDirectCopyMove(CGXGridCore* grid, const CGXRange& target) override;
    BOOL PasteFromClipboard(CGXGridCore* grid, const CGXRange& target) override;
    BOOL ConfirmPaste(CGXGridCore* grid) override;

    // Whether a paste copies or moves within the grid: the last copy's cells are known and either a cut with
    // the direct move switch is pending or the direct copy switch is on with no cut pending.
    static BOOL IsDirectMode(CGXGridCore* grid);
    // The clipboard format that names the parameter object a direct copy comes from.
    static UINT DirectCopyFormat();
};

// Gives the grid Copy, Cut and Paste unless it has them.
void InstallCutPaste(CGXGridCore* grid);
