#include "grid_features/CGXDataCopyMoveCellsImp.h"

#include "grid/base/CGXRange.h"
#include "grid/param/CGXData.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylePtrArray.h"
#include "grid_features/CGXDataUndoMoveCellsInfo.h"

#include <memory>
#include <vector>

void InstallDataCopyMoveCells() {
    InstallAppFeature<CGXDataCopyMoveCellsImp>(GridLibraryState::Instance().dataCopyMoveCellsImp);
}

namespace {

INT_PTR CopyMoveIndex(ROWCOL n) {
    return static_cast<INT_PTR>(n);
}

// A style lifted out of the data (or copied from it), on its way to a destination cell.
struct CopyMoveLifted {
    ROWCOL row;
    ROWCOL col;
    std::unique_ptr<CGXStyle> style;
};

} // namespace

CGXStylePtrArray& CGXDataCopyMoveCellsImp::EnsureRow(CGXData& data, ROWCOL row) {
    CGXStylePtrArrayPtrArray& rows = data.GetCells();
    if (CopyMoveIndex(row) >= rows.GetSize()) {
        rows.SetSize(std::max(rows.GetSize(), CopyMoveIndex(data.GetRowCount()) + 1));
    }
    CGXStylePtrArray* cells = rows.GetRowAt(CopyMoveIndex(row));
    if (!cells) {
        auto made = std::make_unique<CGXStylePtrArray>();
        rows.SetAtGrow(CopyMoveIndex(row), made.get());
        cells = made.release();
    }
    return *cells;
}

// A row shorter than the column first gets the data's column count + 1 entries, then as many as the column
// needs: a destination beyond the column count never writes past the row's end.
void CGXDataCopyMoveCellsImp::PlaceStyle(CGXData& data, ROWCOL row, ROWCOL col, CGXStyle* style) {
    CGXStylePtrArray& cells = EnsureRow(data, row);
    if (CopyMoveIndex(col) >= cells.GetSize()) {
        cells.SetSize(std::max(cells.GetSize(), CopyMoveIndex(data.GetColCount()) + 1));
    }
    delete cells.GetStyleAt(CopyMoveIndex(col));
    cells.SetAtGrow(CopyMoveIndex(col), style);
}

// The source block is cloned whole before anything is written, so a destination that overlaps the source
// (or is the source) gets the source as it was.
BOOL CGXDataCopyMoveCellsImp::CopyCells(CGXData& data, CGXRange range, ROWCOL destRow, ROWCOL destCol) {
    if (range.bottom < range.top || range.right < range.left) {
        return TRUE;
    }
    const CGXStylePtrArrayPtrArray& rows = data.GetCells();
    struct SourceRow {
        BOOL exists;
        std::vector<std::unique_ptr<CGXStyle>> styles;
    };
    std::vector<SourceRow> block;
    block.reserve(range.bottom - range.top + 1);
    for (ROWCOL r = range.top; r <= range.bottom; ++r) {
        const CGXStylePtrArray* cells = rows.GetRowAt(CopyMoveIndex(r));
        SourceRow& source = block.emplace_back(SourceRow{cells != nullptr, {}});
        for (ROWCOL c = range.left; c <= range.right; ++c) {
            const CGXStyle* style = cells ? cells->GetStyleAt(CopyMoveIndex(c)) : nullptr;
            source.styles.emplace_back(style ? style->Clone() : nullptr);
        }
    }
    for (ROWCOL i = 0; i < block.size(); ++i) {
        const ROWCOL d = destRow + i;
        SourceRow& source = block[i];
        if (!source.exists && CopyMoveIndex(d) >= data.GetCells().GetSize()) {
            continue; // nothing to copy and nowhere it was
        }
        CGXStylePtrArray& cells = EnsureRow(data, d);
        for (ROWCOL j = 0; j < source.styles.size(); ++j) {
            const ROWCOL col = destCol + j;
            if (CopyMoveIndex(col) < cells.GetSize()) {
                delete cells.GetStyleAt(CopyMoveIndex(col));
                cells.SetAt(CopyMoveIndex(col), nullptr);
            }
            if (source.styles[j]) {
                cells.SetAtGrow(CopyMoveIndex(col), source.styles[j].release());
            }
        }
    }
    return TRUE;
}

BOOL CGXDataCopyMoveCellsImp::MoveCells(CGXData& data, const CGXRange* range, ROWCOL destRow, ROWCOL destCol,
                                        CObject** undoInfo, BOOL createUndoInfo, int) {
    if (!range || range->bottom < range->top || range->right < range->left) {
        return TRUE;
    }
    const ROWCOL height = range->bottom - range->top;
    const ROWCOL width = range->right - range->left;
    // Lift: the source styles now belong to the move.
    std::vector<CopyMoveLifted> lifted;
    for (ROWCOL r = range->top; r <= range->bottom; ++r) {
        CGXStylePtrArray* cells = data.GetCells().GetRowAt(CopyMoveIndex(r));
        for (ROWCOL c = range->left; cells && c <= range->right; ++c) {
            if (CGXStyle* style = cells->GetStyleAt(CopyMoveIndex(c))) {
                cells->SetAt(CopyMoveIndex(c), nullptr);
                lifted.push_back(
                    {r - range->top + destRow, c - range->left + destCol, std::unique_ptr<CGXStyle>(style)});
            }
        }
    }
    // Clear the destination, remembering what was there when asked.
    std::vector<CGXDataUndoMoveCellsInfo::Entry> overwritten;
    for (ROWCOL r = destRow; r <= destRow + height; ++r) {
        CGXStylePtrArray& cells = EnsureRow(data, r);
        for (ROWCOL c = destCol; c <= destCol + width && CopyMoveIndex(c) < cells.GetSize(); ++c) {
            CGXStyle* style = cells.GetStyleAt(CopyMoveIndex(c));
            if (!style) {
                continue;
            }
            if (createUndoInfo) {
                overwritten.push_back({r, c, style});
            } else {
                delete style;
            }
            cells.SetAt(CopyMoveIndex(c), nullptr);
        }
    }
    // Drop.
    for (CopyMoveLifted& item : lifted) {
        PlaceStyle(data, item.row, item.col, item.style.release());
    }
    // Restore what an earlier move overwrote here.
    CGXDataUndoMoveCellsInfo* info =
        undoInfo && *undoInfo && (*undoInfo)->IsKindOf(RUNTIME_CLASS(CGXDataUndoMoveCellsInfo))
            ? static_cast<CGXDataUndoMoveCellsInfo*>(*undoInfo)
            : nullptr;
    if (info) {
        for (CGXDataUndoMoveCellsInfo::Entry& entry : info->entries) {
            PlaceStyle(data, entry.row, entry.col, entry.style);
        }
        info->entries.clear();
    }
    if (createUndoInfo) {
        if (undoInfo && !*undoInfo) {
            info = new CGXDataUndoMoveCellsInfo;
            *undoInfo = info;
        }
        if (info) {
            info->entries = std::move(overwritten);
        } else {
            for (CGXDataUndoMoveCellsInfo::Entry& entry : overwritten) {
                delete entry.style; // nowhere to keep them
            }
        }
    }
    return TRUE;
}
