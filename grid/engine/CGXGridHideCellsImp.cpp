/*
 * Keeps the hidden marks of rows and columns as packed bits and answers whether a line is hidden.
 * The HiddenBits functions work on a bare byte array; the class picks the row or column array of
 * the parameter object and passes it to them, so both directions share one implementation. Hide is
 * the full route for a user change: it reads the old states and sizes, stores the new marks,
 * updates the display from the old sizes and records an undo command. IsHidden puts splitter panes
 * and printing before the stored bits, so a line can count as hidden without having a mark.
 */
#include "grid/engine/CGXGridHideCellsImp.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXLongOperation.h"
#include "platform/base/CArrays.h"

#include <vector>

namespace {

INT_PTR BitCount(const CByteArray& bits) {
    return bits.GetSize() * 8;
}

BOOL BitAt(const CByteArray& bits, INT_PTR n) {
    // The length test comes first, so a bit past the end reads as 0 without touching the array.
    // Bit 10 is byte 1, mask 4.
    return n < BitCount(bits) && (bits[n / 8] & (1u << (n % 8))) != 0;
}

// The byte must exist already; callers grow the array first or stay below BitCount.
void PutBit(CByteArray& bits, INT_PTR n, BOOL value) {
    const BYTE mask = static_cast<BYTE>(1u << (n % 8));
    bits[n / 8] = static_cast<BYTE>(value ? bits[n / 8] | mask : bits[n / 8] & ~mask);
}

// Drops the trailing bytes that hold no set bit.
void TrimUnused(CByteArray& bits) {
    INT_PTR size = bits.GetSize();
    while (size > 0 && bits[size - 1] == 0) {
        --size;
    }
    bits.SetSize(size);
}

// Needs a parameter object, since the result is a reference into it.
CByteArray& BitsOf(CGXGridCore* grid, BOOL rows) {
    CGXGridParam* param = grid->GetParam();
    return rows ? param->m_abHiddenRows : param->m_abHiddenCols;
}

} // namespace

BOOL HiddenBitsSet(CByteArray& bits, ROWCOL n, BOOL value) {
    const INT_PTR at = static_cast<INT_PTR>(n);
    if (at >= BitCount(bits)) {
        if (!value) {
            return TRUE; // past the end every bit is already 0
        }
        const INT_PTR oldSize = bits.GetSize();
        // Grows to just the byte needed: bit 17 takes 17 / 8 + 1 = 3 bytes. The new bytes are
        // cleared so that the bits skipped over still read as 0.
        bits.SetSize(at / 8 + 1);
        for (INT_PTR i = oldSize; i < bits.GetSize(); ++i) {
            bits[i] = 0;
        }
    }
    PutBit(bits, at, value);
    return TRUE;
}

BOOL HiddenBitsTest(const CByteArray& bits, ROWCOL n) {
    return BitAt(bits, static_cast<INT_PTR>(n));
}

void HiddenBitsRemove(CByteArray& bits, ROWCOL first, ROWCOL last) {
    const INT_PTR total = BitCount(bits);
    if (last < first || static_cast<INT_PTR>(first) >= total) {
        return;
    }
    const INT_PTR from = static_cast<INT_PTR>(first);
    // Cuts the count at the end of the array. With 8 bits, removing 6 to 20 gives a count of 2,
    // not 15.
    const INT_PTR count = std::min<INT_PTR>(static_cast<INT_PTR>(last) - from + 1, total - from);
    // Runs upward because each bit is taken from a higher place not yet overwritten. Removing bits
    // 2 and 3 of 8 puts bit 4 at 2 and bit 7 at 5, and clears 6 and 7.
    for (INT_PTR n = from; n < total; ++n) {
        PutBit(bits, n, n + count < total ? BitAt(bits, n + count) : FALSE);
    }
    TrimUnused(bits);
}

void HiddenBitsInsert(CByteArray& bits, ROWCOL at, ROWCOL count) {
    const INT_PTR total = BitCount(bits);
    if (count == 0 || static_cast<INT_PTR>(at) >= total) {
        return;
    }
    const INT_PTR from = static_cast<INT_PTR>(at);
    const INT_PTR n = static_cast<INT_PTR>(count);
    const INT_PTR oldSize = bits.GetSize();
    // Adds count / 8 bytes, rounded up, so that no mark is pushed off the end: 8 new bits take one
    // byte, 9 take two.
    bits.SetSize(oldSize + (n - 1) / 8 + 1);
    for (INT_PTR i = oldSize; i < bits.GetSize(); ++i) {
        bits[i] = 0;
    }
    const INT_PTR grown = BitCount(bits);
    // Runs downward so that a bit is read before its place is overwritten. Inserting 2 bits at 3
    // moves bit 3 to 5 and bit 4 to 6, and the next loop clears 3 and 4.
    for (INT_PTR i = grown - 1; i >= from + n; --i) {
        PutBit(bits, i, BitAt(bits, i - n));
    }
    for (INT_PTR i = from; i < from + n && i < grown; ++i) {
        PutBit(bits, i, FALSE);
    }
}

void HiddenBitsMove(CByteArray& bits, ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (dest == first || last < first) {
        return;
    }
    const ROWCOL count = last - first + 1;
    std::vector<BOOL> moved;
    moved.reserve(count);
    // The marks are copied out first, because the insertion below can shift the source bits. The
    // move is then an insertion, a write of the copies and a removal of the source.
    for (ROWCOL n = first; n <= last; ++n) {
        moved.push_back(HiddenBitsTest(bits, n));
    }
    // Counted in the array before the removal: past the moved rows when moving down.
    const ROWCOL insertAt = dest > first ? dest + count : dest;
    // Past the end there are no marks to make room for; HiddenBitsSet grows the array if a moved
    // mark is set.
    if (static_cast<INT_PTR>(insertAt) < BitCount(bits)) {
        HiddenBitsInsert(bits, insertAt, count);
    }
    for (ROWCOL k = 0; k < count; ++k) {
        HiddenBitsSet(bits, insertAt + k, moved[k]);
    }
    // Moving up, the insertion has pushed the source on by count. Bits 6 and 7 moved to 2 are then
    // removed at 8 and 9. Bits 2 and 3 moved to 5 are inserted at 7 and removed at 2, which brings
    // the copies down to 5 and 6.
    const ROWCOL sourceAt = dest > first ? first : first + count;
    HiddenBitsRemove(bits, sourceAt, sourceAt + count - 1);
}

void CGXGridCore::InstallHideCells() {
    InstallFeature<CGXGridHideCellsImp>(kFeatureHideCells);
}

void CGXGridHideCellsImp::RemoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to) {
    HiddenBitsRemove(BitsOf(grid, TRUE), from, to);
}

void CGXGridHideCellsImp::RemoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to) {
    HiddenBitsRemove(BitsOf(grid, FALSE), from, to);
}

void CGXGridHideCellsImp::InsertRows(CGXGridCore* grid, ROWCOL row, ROWCOL count) {
    HiddenBitsInsert(BitsOf(grid, TRUE), row, count);
}

void CGXGridHideCellsImp::InsertCols(CGXGridCore* grid, ROWCOL col, ROWCOL count) {
    HiddenBitsInsert(BitsOf(grid, FALSE), col, count);
}

void CGXGridHideCellsImp::MoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest) {
    HiddenBitsMove(BitsOf(grid, TRUE), from, to, dest);
}

void CGXGridHideCellsImp::MoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest) {
    HiddenBitsMove(BitsOf(grid, FALSE), from, to, dest);
}

// Serves rows and columns alike. FALSE means a missing parameter object, a reversed range or no
// change; in none of these cases is the display updated or a command recorded.
BOOL CGXGridHideCellsImp::Hide(CGXGridCore* grid, BOOL rows, ROWCOL from, ROWCOL to, BOOL hide,
                               const BOOL* hideArray, UINT flags, int ctCmd) {
    if (to == 0) {
        to = from;
    }
    CGXGridParam* param = grid->GetParam();
    if (!param || to < from) {
        return FALSE;
    }
    CGXLongOperation operation;
    // The selection frame is drawn by inverting: it leaves before the lines go and comes back after.
    CGXExcelLikeFrameLock frameLock(grid);
    std::vector<BOOL> oldStates;
    std::vector<int> oldSizes; // lets the optimised update scroll what follows
    BOOL changed = FALSE;
    // The end is tested inside the loop, after the last line has been handled, so the index is
    // never stepped past `to`.
    for (ROWCOL index = from;; ++index) {
        const BOOL wasHidden = rows ? grid->IsRowHidden(index) : grid->IsColHidden(index);
        // The size has to be read before the new mark is stored, since a hidden line has size 0.
        oldSizes.push_back(rows ? grid->GetRowHeight(index) : grid->GetColWidth(index));
        const BOOL wanted = hideArray ? hideArray[index - from] : hide;
        oldStates.push_back(wasHidden);
        if (rows) {
            grid->StoreHideRow(index, wanted);
        } else {
            grid->StoreHideCol(index, wanted);
        }
        // Both sides are brought to TRUE or FALSE first, as a BOOL may hold any nonzero value for
        // true.
        changed |= (wasHidden ? TRUE : FALSE) != (wanted ? TRUE : FALSE);
        if (index == to) {
            break;
        }
        operation.SetPercentDone(static_cast<int>((static_cast<ULONGLONG>(index - from) * 100) / (to - from + 1)));
    }
    if (!changed) {
        return FALSE;
    }
    const CGXRange spans = rows ? CGXRange().SetRows(from, to) : CGXRange().SetCols(from, to);
    grid->DelayMergeCells(spans);
    grid->DelayFloatCells(spans);
    if (rows) {
        grid->UpdateChangedRowHeights(from, to, oldSizes.data(), flags, TRUE);
    } else {
        grid->UpdateChangedColWidths(from, to, oldSizes.data(), flags, TRUE);
    }
    auto* commands = static_cast<CGXAbstractCommandFactory*>(grid->GetFeature(kFeatureUndoRedo));
    if (commands && ctCmd != kCmdRollback && param->m_bUndoEnabled) {
        BOOL* states = new BOOL[oldStates.size()];
        // The command gets one old state per line, because the lines need not have been all hidden
        // or all shown before.
        std::copy(oldStates.begin(), oldStates.end(), states);
        CObject* command = rows ? commands->CreateHideRowsCmd(from, to, states)
                                : commands->CreateHideColsCmd(from, to, states);
        if (command) {
            grid->AddCommand(command, ctCmd);
        }
        // Undone or redone, the change is brought into view.
        if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
            grid->SetAdvancedUndoCell(rows ? from : grid->GetTopRow(), rows ? grid->GetLeftCol() : from, FALSE);
        }
    }
    return TRUE;
}

BOOL CGXGridHideCellsImp::HideRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, BOOL hide, BOOL* hideArray,
                                   UINT flags, int ctCmd) {
    return Hide(grid, TRUE, from, to, hide, hideArray, flags, ctCmd);
}

BOOL CGXGridHideCellsImp::HideCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, BOOL hide, BOOL* hideArray,
                                   UINT flags, int ctCmd) {
    return Hide(grid, FALSE, from, to, hide, hideArray, flags, ctCmd);
}

BOOL CGXGridHideCellsImp::IsHidden(CGXGridCore* grid, BOOL rows, ROWCOL index) {
    const CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    // Only the top pane row (left pane column) of a splitter window shows the column (row) headers.
    const ROWCOL pane = rows ? grid->m_nSplitterRow : grid->m_nSplitterCol;
    const ROWCOL headers = rows ? grid->GetHeaderRows() : grid->GetHeaderCols();
    if (pane != 0 && !grid->IsPrinting() && index <= headers) {
        return TRUE;
    }
    const CGXProperties* properties = param->GetProperties();
    // Row 0 holds the column headers and column 0 the row headers, which is why the two settings
    // look swapped here.
    if (index == 0 && grid->IsPrinting() && properties && properties->printing &&
        !(rows ? properties->printColumnHeaders : properties->printRowHeaders)) {
        return TRUE;
    }
    return HiddenBitsTest(rows ? param->m_abHiddenRows : param->m_abHiddenCols, index);
}

BOOL CGXGridHideCellsImp::IsRowHidden(CGXGridCore* grid, ROWCOL row) {
    return IsHidden(grid, TRUE, row);
}

BOOL CGXGridHideCellsImp::IsColHidden(CGXGridCore* grid, ROWCOL col) {
    return IsHidden(grid, FALSE, col);
}

BOOL CGXGridHideCellsImp::StoreHideRow(CGXGridCore* grid, ROWCOL row, BOOL hide) {
    // Tests for the parameter object before BitsOf, which would dereference it.
    return grid->GetParam() ? HiddenBitsSet(BitsOf(grid, TRUE), row, hide) : FALSE;
}

BOOL CGXGridHideCellsImp::StoreHideCol(CGXGridCore* grid, ROWCOL col, BOOL hide) {
    return grid->GetParam() ? HiddenBitsSet(BitsOf(grid, FALSE), col, hide) : FALSE;
}
