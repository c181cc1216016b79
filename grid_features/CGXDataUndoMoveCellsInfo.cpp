/*
 * Deletes the styles still listed on destruction, so whoever takes a style over must drop its
 * entry.
 */
#include "grid_features/CGXDataUndoMoveCellsInfo.h"

#include "grid/style/CGXStyle.h"

IMPLEMENT_DYNAMIC(CGXDataUndoMoveCellsInfo, CObject)

CGXDataUndoMoveCellsInfo::~CGXDataUndoMoveCellsInfo() {
    Clear();
}

void CGXDataUndoMoveCellsInfo::Clear() {
    for (Entry& entry : entries) {
        delete entry.style;
    }
    entries.clear();
}
