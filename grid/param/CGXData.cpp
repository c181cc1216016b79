/*
 * Stores a grid's styles in arrays indexed directly by row and column number, with entry 0 for the
 * headers. Cell styles sit in one array per row, while row and column base styles have an array
 * each. A null or missing entry means that nothing is stored there, so StoreStyle builds rows on
 * demand and GetStyle reports their absence. Inserting, removing and moving treat the cells and
 * the matching base styles alike, so that both stay in step with the row and column numbers. Block
 * copies, sorting moves and serialization go to feature objects held by the library state.
 */
#include "grid/param/CGXData.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridArchive.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"

#include <memory>

IMPLEMENT_SERIAL(CGXData, CObject, 0)

namespace {

// Row and column numbers as array indexes; anything beyond what an array can hold is beyond every array.
INT_PTR AsIndex(ROWCOL value) {
    return static_cast<INT_PTR>(value);
}

// Inserts count nulls before `index` where there are elements to shift; beyond the end nothing is needed,
// as missing elements read as null.
void InsertNulls(CPtrArray& array, ROWCOL index, ROWCOL count) {
    if (count > 0 && AsIndex(index) < array.GetSize()) {
        array.InsertAt(AsIndex(index), nullptr, AsIndex(count));
    }
}

// The number of rows from..to that exist among `count`.
ROWCOL RemovedCount(ROWCOL from, ROWCOL to, ROWCOL count) {
    if (from > count || to < from) {
        return 0;
    }
    const ROWCOL last = to < count ? to : count;
    return last >= from ? last - from + 1 : 0;
}

} // namespace

CGXData::CGXData() : m_pAppState(&GridLibraryState::Instance()) {}

CGXData::~CGXData() {
    DeleteContents();
}

void CGXData::Serialize(CArchive& ar) {
    RequireFeature(GridLibraryState::Instance().docSerializeImp)->SerializeData(*this, ar);
}

void CGXData::DeleteContents() {
    m_cells.DeleteAll();
    m_rowBaseStyles.DeleteAll();
    m_colBaseStyles.DeleteAll();
}

// Without the self-assignment test, DeleteContents would empty the source before it is copied. The
// scratch style and the library state pointer are not assigned.
CGXData& CGXData::operator=(const CGXData& other) {
    if (&other != this) {
        DeleteContents();
        m_cells.CopyFrom(other.m_cells);
        m_rowBaseStyles.CopyFrom(other.m_rowBaseStyles);
        m_colBaseStyles.CopyFrom(other.m_colBaseStyles);
        m_rowCount = other.m_rowCount;
        m_colCount = other.m_colCount;
    }
    return *this;
}

void CGXData::InitParam(CGXGridParam*) {}

// The count is also the number of the last row, since row 0 is the header. Going from 10 to 7
// removes rows 8 to 10; going from 7 to 10 inserts three rows at 8.
BOOL CGXData::SetRowCount(ROWCOL count) {
    if (count < m_rowCount) {
        RemoveRows(count + 1, m_rowCount);
    } else if (count > m_rowCount) {
        InsertRows(m_rowCount + 1, count - m_rowCount);
    }
    return TRUE;
}

BOOL CGXData::SetColCount(ROWCOL count) {
    if (count < m_colCount) {
        RemoveCols(count + 1, m_colCount);
    } else if (count > m_colCount) {
        InsertCols(m_colCount + 1, count - m_colCount);
    }
    return TRUE;
}

// Inserting 2 rows at row 3 turns the old row 3 into row 5, base style included. The count rises
// even where the arrays end before `row` and nothing had to be shifted.
BOOL CGXData::InsertRows(ROWCOL row, ROWCOL count) {
    InsertNulls(m_rowBaseStyles, row, count);
    InsertNulls(m_cells, row, count);
    m_rowCount += count;
    return TRUE;
}

BOOL CGXData::InsertCols(ROWCOL col, ROWCOL count) {
    InsertNulls(m_colBaseStyles, col, count);
    // Each row has its own column array, so the shift is repeated per row. Rows that were never
    // stored are null and need none.
    for (INT_PTR i = 0; i < m_cells.GetSize(); ++i) {
        if (CGXStylePtrArray* row = m_cells.GetRowAt(i)) {
            InsertNulls(*row, col, count);
        }
    }
    m_colCount += count;
    return TRUE;
}

BOOL CGXData::RemoveRows(ROWCOL from, ROWCOL to) {
    if (from > m_rowCount) {
        return TRUE;
    }
    // Both ends are included, so 3 to 5 gives 3, and a reversed range gives 0. This is the number
    // asked for, which may run past the last row; the row count below drops only by the rows that
    // existed.
    const INT_PTR count = to >= from ? AsIndex(to - from) + 1 : 0;
    m_rowBaseStyles.DeleteRange(AsIndex(from), count);
    m_cells.DeleteRange(AsIndex(from), count);
    m_rowCount -= RemovedCount(from, to, m_rowCount);
    return TRUE;
}

BOOL CGXData::RemoveCols(ROWCOL from, ROWCOL to) {
    if (from > m_colCount) {
        return TRUE;
    }
    const INT_PTR count = to >= from ? AsIndex(to - from) + 1 : 0;
    m_colBaseStyles.DeleteRange(AsIndex(from), count);
    for (INT_PTR i = 0; i < m_cells.GetSize(); ++i) {
        if (CGXStylePtrArray* row = m_cells.GetRowAt(i)) {
            row->DeleteRange(AsIndex(from), count);
        }
    }
    m_colCount -= RemovedCount(from, to, m_colCount);
    return TRUE;
}

// The base styles travel with their rows, and the row count stays the same. A reversed range moves
// nothing and still returns TRUE.
BOOL CGXData::MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest) {
    if (to >= from) {
        const INT_PTR count = AsIndex(to - from) + 1;
        MovePointerBlock(m_rowBaseStyles, AsIndex(from), count, AsIndex(dest));
        MovePointerBlock(m_cells, AsIndex(from), count, AsIndex(dest));
    }
    return TRUE;
}

BOOL CGXData::MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest) {
    if (to >= from) {
        const INT_PTR count = AsIndex(to - from) + 1;
        MovePointerBlock(m_colBaseStyles, AsIndex(from), count, AsIndex(dest));
        for (INT_PTR i = 0; i < m_cells.GetSize(); ++i) {
            if (CGXStylePtrArray* row = m_cells.GetRowAt(i)) {
                MovePointerBlock(*row, AsIndex(from), count, AsIndex(dest));
            }
        }
    }
    return TRUE;
}

BOOL CGXData::CopyCells(CGXRange range, ROWCOL destRow, ROWCOL destCol) {
    // Without an installed copy and move feature, this and MoveCells return FALSE and change
    // nothing.
    CGXAbstractDataCopyMoveCellsImp* copy = GridLibraryState::Instance().dataCopyMoveCellsImp;
    return copy ? copy->CopyCells(*this, range, destRow, destCol) : FALSE;
}

BOOL CGXData::MoveCells(const CGXRange* range, ROWCOL destRow, ROWCOL destCol, CObject** undoInfo,
                        BOOL createUndoInfo, int reserved) {
    CGXAbstractDataCopyMoveCellsImp* move = GridLibraryState::Instance().dataCopyMoveCellsImp;
    return move ? move->MoveCells(*this, range, destRow, destCol, undoInfo, createUndoInfo, reserved) : FALSE;
}

// Stores a clone of the style or merges it into what the cell holds; the caller keeps its own
// object. A null style deletes the entry. TRUE doesn't mean that something changed: clearing an
// empty cell returns it too.
BOOL CGXData::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind) {
    // Storing beyond the last row or column extends the grid. This comes first because the array
    // sizes below are taken from the counts, and it happens even when nothing ends up stored.
    if (row > m_rowCount) {
        m_rowCount = row;
    }
    if (col > m_colCount) {
        m_colCount = col;
    }
    if (kind == kBaseStyleKind) {
        // (row, 0) reaches a row's base style and (0, col) a column's. The table's style at (0, 0)
        // falls to the column array, at index 0; GetStyle makes the same choice.
        CGXStylePtrArray& bases = row != 0 ? m_rowBaseStyles : m_colBaseStyles;
        const INT_PTR index = AsIndex(row != 0 ? row : col);
        CGXStyle* existing = bases.GetStyleAt(index);
        if (!style) {
            if (existing) {
                delete existing;
                bases.SetAt(index, nullptr);
            }
        } else if (existing) {
            existing->MergeStyle(*style, mode);
        } else if (mode != kMergeExclude) {
            // The unique_ptr holds the clone until the array has it, so an exception while the
            // array grows doesn't leak it.
            std::unique_ptr<CGXStyle> copy(style->Clone());
            bases.SetAtGrow(index, copy.get());
            copy.release();
        }
        return TRUE;
    }

    CGXStylePtrArray* cells = m_cells.GetRowAt(AsIndex(row));
    if (!style) {
        if (cells && cells->GetStyleAt(AsIndex(col))) {
            delete cells->GetStyleAt(AsIndex(col));
            cells->SetAt(AsIndex(col), nullptr);
        }
        return TRUE;
    }
    CGXStyle* existing = cells ? cells->GetStyleAt(AsIndex(col)) : nullptr;
    // Tested before any row is built, so that excluding from an empty cell allocates nothing.
    if (!existing && mode == kMergeExclude) {
        return TRUE;
    }
    if (!cells) {
        // SetAt needs an existing index. Storing to row 12 of a 10-row grid has already raised the
        // count to 12, so the array gets 13 entries, 0 to 12.
        if (m_cells.GetSize() < AsIndex(m_rowCount) + 1) {
            m_cells.SetSize(AsIndex(m_rowCount) + 1);
        }
        auto newRow = std::make_unique<CGXStylePtrArray>();
        newRow->SetSize(AsIndex(m_colCount) + 1);
        m_cells.SetAt(AsIndex(row), newRow.get());
        cells = newRow.release();
    } else if (cells->GetSize() < AsIndex(m_colCount) + 1) {
        cells->SetSize(AsIndex(m_colCount) + 1);
    }

    // Typed-in text can become a number only for this kind, and only if the incoming style carries
    // a value not already marked as one. The number parser must be installed as well.
    const bool detectNumber = kind == kDetectNumberKind && mode != kMergeExclude &&
                              style->GetIncludeValue() && style->GetValueType() != kValueNumber &&
                              GridLibraryState::Instance().numberFormattingImp;
    // The parsed number is not kept; only whether the text parses matters.
    double number = 0;
    const bool isNumber = detectNumber && GetDrawingAndFormatting()->ParseValueText(
                                              style->GetValue(), &number, nullptr, nullptr);

    CGXStyle* stored = existing;
    if (existing) {
        existing->MergeStyle(*style, mode);
    } else {
        std::unique_ptr<CGXStyle> copy(style->Clone());
        cells->SetAt(AsIndex(col), copy.get());
        stored = copy.release();
    }
    // Set after the merge or clone, because the incoming style is const and the mark belongs to
    // the stored one.
    if (isNumber) {
        stored->SetValueType(kValueNumber);
    }
    return TRUE;
}

// Returns FALSE and leaves `out` untouched when nothing is stored or the cell lies outside the
// grid. Callers can therefore layer cell, row, column and table styles into one object, one call
// after another.
BOOL CGXData::GetStyle(ROWCOL row, ROWCOL col, CGXStyle& out, int mode, int kind) const {
    if (row > m_rowCount || col > m_colCount) {
        return FALSE;
    }
    const CGXStyle* stored = nullptr;
    if (kind == kBaseStyleKind) {
        stored =
            row != 0 ? m_rowBaseStyles.GetStyleAt(AsIndex(row)) : m_colBaseStyles.GetStyleAt(AsIndex(col));
    } else if (const CGXStylePtrArray* cells = m_cells.GetRowAt(AsIndex(row))) {
        stored = cells->GetStyleAt(AsIndex(col));
    }
    if (!stored) {
        return FALSE;
    }
    // kMergeCopy replaces what `out` held; the other modes combine the stored style with it.
    if (mode == kMergeCopy) {
        out.Assign(*stored);
    } else {
        out.MergeStyle(*stored, mode);
    }
    return TRUE;
}

BOOL CGXData::MoveDataRows(const CGXRange& range, const CDWordArray& order) {
    // Sorting is an optional feature: without it, this and MoveDataCols return FALSE and the order
    // stays as it was.
    CGXAbstractGridSortMoveDataImp* move = GridLibraryState::Instance().sortMoveDataImp;
    return move ? move->MoveDataRows(*this, range, order) : FALSE;
}

BOOL CGXData::MoveDataCols(const CGXRange& range, const CDWordArray& order) {
    CGXAbstractGridSortMoveDataImp* move = GridLibraryState::Instance().sortMoveDataImp;
    return move ? move->MoveDataCols(*this, range, order) : FALSE;
}

// Ignores the cell it is given: only the scratch style is touched, and stored cells keep their
// values.
BOOL CGXData::ResetValue(ROWCOL, ROWCOL) {
    m_scratchStyle1.SetValue(u"");
    return FALSE;
}
