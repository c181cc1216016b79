// Find and replace through the platform's modeless Find and Replace dialogs. A search looks in the current
// cell (after the selection of an edit) and then down (or up) the current column only, from the next row to
// the grid's end: it never wraps round and never searches the column headers or disabled cells; nothing
// found beeps. Replace All works from the current row down, keeping the case of the untouched text, as one
// undo step named "Replace All". Only one dialog exists in the program; its commands reach the grid that
// became active last.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridFindReplaceImp : public CGXAbstractGridFindReplaceImp {
public:
    void ShowFindReplaceDialog(CGXGridCore* grid, BOOL findOnly) override;
    void FindNext(CGXGridCore* grid, LPCTSTR text, BOOL down, BOOL matchCase) override;
    BOOL FindInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL currentPos,
                    BOOL setCell) override;
    BOOL NextSearchCell(CGXGridCore* grid, ROWCOL& row, ROWCOL& col, BOOL setCell) override;
    BOOL FindInCurrentCell(CGXGridCore* grid, BOOL setCell) override;
    void ReplaceSel(CGXGridCore* grid, LPCTSTR text, BOOL down, BOOL matchCase, LPCTSTR replace) override;
    // Aborted by the user without the transaction: the user exception goes to the caller.
    void ReplaceAll(CGXGridCore* grid, LPCTSTR text, LPCTSTR replace, BOOL matchCase) override;
    void OnFindReplaceMessage(CGXGridCore* grid, CFindReplaceDialog* dialog) override;
    // The result is built in a string that grows: a cell text of any length is replaced whole.
    BOOL ReplaceAllInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) override;
};

// Gives the grid find and replace unless it has it.
void InstallFindReplace(CGXGridCore* grid);
