/*
 * Sorts the rows or columns of a range by turning each line into a record of key texts, choosing
 * how each key compares, ordering the records and passing the resulting order on as a data move.
 * Rows and columns share one path, told apart by a flag. The order holds, for each new position,
 * the old one, both counted from the first line of the range. The stages call one another through
 * the grid object, not directly. The records point to the caller's key array, which the sort also
 * writes to, so it has to outlive them.
 */
#include "grid_features/CGXGridSortImp.h"

#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Locale.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CGXSortInfoArray, CObject)

namespace {

// Directions of the engine's current-cell moves after a sort: to the first row after sorting rows, one
// column left after sorting columns.
constexpr int kSortFirstRow = 7;
constexpr int kSortColsMove = 2;
// Redraw flags of a header sort; they travel with the move order down to the final Redraw.
constexpr UINT kSortHeaderRedraw = 2;

CString SortText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// A text the number test keeps a key numeric for: only digits, separators, signs, exponents and spaces.
BOOL SortLooksNumeric(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        // Only the characters are checked, not their arrangement: "1e5" and "1-2" both pass, "1E5"
        // and "+3" do not. An empty text passes too, but Sort skips empty texts before asking.
        if (!((c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'-' || c == u'e' || c == u' ')) {
            return FALSE;
        }
    }
    return TRUE;
}

CString SortLocaleText(LCTYPE type, LPCTSTR fallback) {
    WCHAR buffer[8] = {};
    // GetLocaleInfoW returns the number of characters written and 0 on failure, so the fallback is
    // taken just when the locale gives no answer.
    return ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 8) > 0 ? CString(buffer) : CString(fallback);
}

// The text as a number of the user's locale (its decimal and thousands separators; spaces ignored), 0 when
// it is none.
double SortTextToNumber(const CString& text) {
    // Where the locale has a decimal comma and a thousands point, "1.234,5" becomes "1234.5", the
    // form wcstod reads in the default C locale. Only the first character of each separator is
    // compared.
    const CString decimal = SortLocaleText(LOCALE_SDECIMAL, u".");
    const CString thousands = SortLocaleText(LOCALE_STHOUSAND, u",");
    std::u16string plain;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        if (c == u' ') {
            continue;
        }
        if (!decimal.IsEmpty() && c == decimal[0]) {
            plain += u'.';
        } else if (!thousands.IsEmpty() && c == thousands[0]) {
            continue;
        } else {
            plain += c;
        }
    }
    if (plain.empty()) {
        return 0;
    }
    char16_t* end = nullptr;
    const double value = wcstod(plain.c_str(), &end);
    // The whole text must be a number: "12abc" stops wcstod at the "a" and counts as 0, not as 12.
    return end && *end == 0 ? value : 0;
}

int SortSign(int value) {
    return (value > 0) - (value < 0);
}

// The order of two lines by the keys in turn; lines equal in every key keep their order.
int SortCompareItems(const SortRowItem& a, const SortRowItem& b) {
    // Both records belong to the same sort and share one key array, so either pointer would do.
    const CGXSortInfoArray& keys = *a.keys;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        const SortKey& key = keys[i];
        int result = 0;
        if (key.sortType == SortKey::kDate || key.sortType == SortKey::kNumeric) {
            // Sort fills the values before the records are ordered, one slot per key, so the key's
            // index serves both arrays.
            const double x = a.values[static_cast<size_t>(i)];
            const double y = b.values[static_cast<size_t>(i)];
            if (x != y) {
                // Dates are compared as dates because the raw number runs backwards within a day
                // before 30 December 1899: -1.25 is 6:00 and -1.75 is 18:00 of the same day, yet
                // -1.25 is the larger number.
                const BOOL later = key.sortType == SortKey::kDate ? COleDateTime(x) > COleDateTime(y) : x > y;
                result = later ? 1 : -1;
            }
        } else {
            // The collation's sign: negating its raw value could overflow.
            result = SortSign(key.caseSensitive ? wcscoll(a.texts[i], b.texts[i]) : _wcsicoll(a.texts[i], b.texts[i]));
        }
        if (result != 0) {
            return key.descending ? -result : result;
        }
    }
    // The tie-break ignores the descending flag, so equal lines keep their order in both
    // directions. Positions are unique, which gives two different lines a definite order;
    // std::sort alone would not preserve it.
    return a.initialPosition < b.initialPosition ? -1 : (a.initialPosition > b.initialPosition ? 1 : 0);
}

// Moves the entries base + order[i] to base + i (the order a permutation of 0..n-1); entries beyond the
// array's end are null, and a block reaching the end leaves no null entries after the last one.
void SortPermute(CPtrArray& array, INT_PTR base, const CDWordArray& order) {
    const INT_PTR n = order.GetSize();
    // Entries are gathered first and written back afterwards, as writing in place would overwrite
    // pointers still to be read. With base 1 and order {2, 0, 1}, the array [h, a, b, c] becomes
    // [h, c, a, b].
    std::vector<void*> moved(static_cast<size_t>(n), nullptr);
    for (INT_PTR i = 0; i < n; ++i) {
        const INT_PTR from = base + static_cast<INT_PTR>(order[i]);
        moved[static_cast<size_t>(i)] = from < array.GetSize() ? array[from] : nullptr;
    }
    // This must be asked before the array grows, because afterwards the block would always seem to
    // reach the end.
    const BOOL reachesEnd = array.GetSize() <= base + n;
    if (array.GetSize() < base + n) {
        array.SetSize(base + n);
    }
    for (INT_PTR i = 0; i < n; ++i) {
        array[base + i] = moved[static_cast<size_t>(i)];
    }
    // Base 1 and order {1, 0, 2} on [h, a] first give [h, null, a, null], which is cut to [h,
    // null, a]. If entries follow the block nothing is cut, since their index is their line
    // number. Trimming stops at the base.
    if (reachesEnd) {
        INT_PTR size = array.GetSize();
        while (size > base && !array[size - 1]) {
            --size;
        }
        array.SetSize(size);
    }
}

// An order that is no permutation of its positions would duplicate or lose entries.
BOOL SortIsPermutation(const CDWordArray& order) {
    std::vector<char> seen(static_cast<size_t>(order.GetSize()), 0);
    for (INT_PTR i = 0; i < order.GetSize(); ++i) {
        // The range test comes first because it keeps the index into seen valid. As many values as
        // positions, in range and without a repeat, must use each position once: {2, 0, 1} passes,
        // {0, 2, 2} fails at the second 2. An empty order passes.
        if (order[i] >= static_cast<DWORD>(order.GetSize()) || seen[order[i]]) {
            return FALSE;
        }
        seen[order[i]] = 1;
    }
    return TRUE;
}

} // namespace

void InstallGridSortMoveData() {
    // The mover is kept in the library-wide state, while the sort feature is installed on a single
    // grid.
    InstallAppFeature<CGXGridSortMoveDataImp>(GridLibraryState::Instance().sortMoveDataImp);
}

void InstallSort(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridSortImp>(kFeatureSort);
    InstallGridSortMoveData();
}

// ---- Sorting

void CGXGridSortImp::SortKeyArray(CGXGridCore*, CGXSortInfoArray&, CPtrArray& items) {
    // Only the pointers in the array change places; the records stay where they are and remain the
    // caller's to delete. The comparison finds the keys through the records themselves.
    auto** first = reinterpret_cast<SortRowItem**>(items.GetData());
    std::sort(first, first + items.GetSize(),
              [](const SortRowItem* a, const SortRowItem* b) { return SortCompareItems(*a, *b) < 0; });
}

void CGXGridSortImp::SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys, UINT flags) {
    Sort(grid, range, keys, flags, TRUE);
}

void CGXGridSortImp::SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys, UINT flags) {
    Sort(grid, range, keys, flags, FALSE);
}

// Works in stages: limit the range, read the key texts of each line, settle the key types, convert
// texts to values, order the records, then move the data. The grid's data is not reordered before
// the last stage, so leaving earlier keeps the old order. The caller's keys come back changed: an
// autodetected type is replaced by the type found.
void CGXGridSortImp::Sort(CGXGridCore* grid, CGXRange range, CGXSortInfoArray& keys, UINT flags, BOOL rows) {
    CGXGridParam* param = grid->GetParam();
    if (!param || (rows ? grid->GetRowCount() : grid->GetColCount()) < 2) {
        return;
    }
    // A range for the whole table is narrowed to the lines after the headers, so that header lines
    // are not sorted in among the data.
    if (range.IsTable()) {
        if (rows) {
            range.SetRows(grid->GetHeaderRows() + 1, grid->GetRowCount());
        } else {
            range.SetCols(grid->GetHeaderCols() + 1, grid->GetColCount());
        }
    }
    const ROWCOL first = rows ? range.top : range.left;
    const ROWCOL last = rows ? range.bottom : range.right;
    // This also covers a grid whose lines are all headers; the distance last - first used below
    // relies on it.
    if (last < first) {
        return;
    }
    // The current cell is dealt with before the first key text is read. UpdateMoveDataRows calls
    // TransferCurrentCell again, with FALSE, once the data has moved.
    grid->MoveCurrentCell(rows ? kSortFirstRow : kSortColsMove, 1, TRUE);
    grid->TransferCurrentCell(TRUE, 2, TRUE);

    CGXLongOperation operation;
    operation.SetStatusText(SortText(rows ? IDS_GRID_CMD_SORT_ROWS : IDS_GRID_CMD_SORT_COLUMNS));
    GetLongOperationState().canAbort = TRUE;

    CPtrArray items;
    // CPtrArray does not delete what its pointers refer to, so the handlers below and the normal
    // path each call this to free the records.
    const auto deleteItems = [&items] {
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            delete static_cast<SortRowItem*>(items[i]);
        }
        items.RemoveAll();
    };
    try {
        // Too large a span is reported the same way as a real lack of memory, through the handler
        // below.
        if (last - first >= 0x7FFFFFFE) {
            AfxThrowMemoryException();
        }
        // Each key starts as both a possible number and a possible date; the first non-empty text
        // that does not fit rules that type out for good.
        for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
            keys[k].numberCandidate = TRUE;
            keys[k].dateCandidate = TRUE;
        }
        // The array grows 1024 pointers at a time, which spares a reallocation for each line
        // added.
        items.SetSize(0, 1024);
        for (ROWCOL line = first; line <= last && line != kGridNoRowCol; ++line) {
            auto item = std::make_unique<SortRowItem>();
            item->texts.SetSize(keys.GetSize());
            item->initialPosition = line - first;
            item->keys = &keys;
            if (rows) {
                grid->GetSortKeyValuesRow(line, keys, item->texts);
            } else {
                grid->GetSortKeyValuesCol(line, keys, item->texts);
            }
            for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
                SortKey& key = keys[k];
                const CString& text = item->texts[k];
                // Empty texts say nothing about the type, so a numeric column with gaps is still
                // detected as numeric. Keys with a chosen type are not tested.
                if (key.sortType != SortKey::kAutodetect || text.IsEmpty()) {
                    continue;
                }
                if (key.dateCandidate) {
                    COleDateTime date;
                    key.dateCandidate = date.ParseDateTime(text, 0, LANG_USER_DEFAULT);
                }
                if (key.numberCandidate) {
                    key.numberCandidate = SortLooksNumeric(text);
                }
            }
            // The array owns the record from here on; until now the unique_ptr frees it if reading
            // the texts throws.
            items.Add(item.release());
            BOOL aborted = FALSE;
            if (operation.CheckAbort(aborted) && aborted) {
                // An abort takes the exception path so that it shares the cleanup there. This
                // method checks for an abort only while reading, before data has moved.
                AfxThrowUserException();
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        deleteItems();
        AfxMessageBox(SortText(IDS_GRID_SORT_NO_MEMORY), MB_OK);
        return;
    } catch (CUserException* e) {
        e->Delete();
        deleteItems();
        operation.SetStatusText(SortText(IDS_GRID_SORT_CANCELED));
        return;
    } catch (CNotSupportedException* e) {
        e->Delete();
        deleteItems();
        return;
    }

    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        SortKey& key = keys[k];
        if (key.sortType == SortKey::kAutodetect) {
            // Date wins over number when the texts pass as both. A key whose texts are all empty
            // also ends up as a date, with equal values 0, and so leaves the order to the next key
            // or the old positions.
            key.sortType = key.dateCandidate ? SortKey::kDate : key.numberCandidate ? SortKey::kNumeric : SortKey::kText;
        }
        if (key.sortType != SortKey::kDate && key.sortType != SortKey::kNumeric) {
            continue;
        }
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            auto* item = static_cast<SortRowItem*>(items[i]);
            // The values get a slot for each key, so a text key's slot merely stays 0. For a
            // second date or number key the call changes nothing.
            item->values.resize(static_cast<size_t>(keys.GetSize()), 0.0);
            CString& text = item->texts[k];
            // An empty or unreadable date keeps the value 0, which as a date is 30 December 1899,
            // so it comes before later dates when ascending.
            double value = 0;
            if (key.sortType == SortKey::kDate) {
                COleDateTime date;
                if (!text.IsEmpty() && date.ParseDateTime(text, 0, LANG_USER_DEFAULT)) {
                    value = date.m_dt;
                }
            } else {
                value = SortTextToNumber(text);
            }
            item->values[static_cast<size_t>(k)] = value;
            // Date and number keys are compared by value alone, so the text can be dropped here.
            text.Empty();
        }
    }
    grid->SortKeys(keys, items);
    CDWordArray order;
    order.SetSize(items.GetSize());
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        // Read after sorting, the old positions form the order: lines c, a, b sort to a, b, c and
        // give {1, 2, 0}. The records may be deleted only after this loop.
        order[i] = static_cast<SortRowItem*>(items[i])->initialPosition;
    }
    deleteItems();

    const BOOL hasKey = keys.GetSize() > 0;
    // Only the first key is remembered, and the other direction is cleared, so a sort of rows
    // makes SortByHeader forget the last sorted row header. The values are set before the move and
    // its redraw.
    param->m_nLastSortRow = rows ? kGridNoRowCol : (hasKey ? keys[0].key : kGridNoRowCol);
    param->m_nLastSortCol = rows ? (hasKey ? keys[0].key : kGridNoRowCol) : kGridNoRowCol;
    param->m_bLastSortAscending = hasKey && !keys[0].descending;
    if (rows) {
        grid->MoveDataRows(range, order, flags, kCmdNormal);
    } else {
        grid->MoveDataCols(range, order, flags, kCmdNormal);
    }
}

void CGXGridSortImp::GetSortKeysRow(CGXGridCore* grid, ROWCOL row, CGXSortInfoArray& keys, CStringArray& texts) {
    CGXStyle* style = grid->CreateStyle();
    texts.SetSize(keys.GetSize());
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        // For a row sort the key's number is a column, in GetSortKeysCol a row. One style object
        // serves the keys in turn and goes back to the grid after the last.
        grid->ComposeStyleRowCol(row, keys[k].key, *style, TRUE);
        CGXControl* control = grid->GetRegisteredControl(style->GetControlId());
        grid->GetSortKeyValues(control, row, keys[k].key, *style, texts[k]);
    }
    grid->RecycleStyle(style);
}

void CGXGridSortImp::GetSortKeysCol(CGXGridCore* grid, ROWCOL col, CGXSortInfoArray& keys, CStringArray& texts) {
    CGXStyle* style = grid->CreateStyle();
    texts.SetSize(keys.GetSize());
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        grid->ComposeStyleRowCol(keys[k].key, col, *style, TRUE);
        CGXControl* control = grid->GetRegisteredControl(style->GetControlId());
        grid->GetSortKeyValues(control, keys[k].key, col, *style, texts[k]);
    }
    grid->RecycleStyle(style);
}

BOOL CGXGridSortImp::SortByHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT, POINT) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    CGXSortInfoArray keys;
    keys.SetSize(1);
    SortKey& key = keys[0];
    key.sortType = SortKey::kAutodetect;
    if (row > 0 && col == 0 && param->m_bSortColsByRowHeader) {
        key.key = row;
        // Descending only if this same header was last sorted ascending, so repeated clicks go
        // ascending, descending, ascending. Another header starts ascending again.
        key.descending = row == param->m_nLastSortRow && param->m_bLastSortAscending;
        grid->SortCols(CGXRange().SetTable(), keys, kSortHeaderRedraw);
        grid->MoveCurrentCell(kSortColsMove, 1, TRUE);
        return TRUE;
    }
    // The corner cell, row 0 and column 0, matches neither branch and answers FALSE.
    if (row == 0 && col > 0 && param->m_bSortRowsByColHeader) {
        key.key = col;
        key.descending = col == param->m_nLastSortCol && param->m_bLastSortAscending;
        grid->SortRows(CGXRange().SetTable(), keys, kSortHeaderRedraw);
        grid->MoveCurrentCell(kSortFirstRow, 1, TRUE);
        return TRUE;
    }
    return FALSE;
}

// ---- Reordering the data

BOOL CGXGridSortImp::MoveDataRows(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                                  int ctCmd) {
    return MoveData(grid, range, order, flags, ctCmd, TRUE);
}

BOOL CGXGridSortImp::MoveDataCols(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                                  int ctCmd) {
    return MoveData(grid, range, order, flags, ctCmd, FALSE);
}

// Stores the new order first and stops if that is refused, so selection, display and undo are
// touched only for a move that took place. The undo command comes last and holds the inverse
// order.
BOOL CGXGridSortImp::MoveData(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                              int ctCmd, BOOL rows) {
    if (!(rows ? grid->StoreMoveDataRows(range, order) : grid->StoreMoveDataCols(range, order))) {
        return FALSE;
    }
    grid->SetSelection(nullptr);
    // The stored runs of floated and merged cells belong to the lines that were there.
    grid->DelaySpannedCells(CGXRange().SetTable());
    grid->OnDataRangeChanged(TRUE);
    if (rows) {
        grid->UpdateMoveDataRows(range, flags, TRUE);
    } else {
        grid->UpdateMoveDataCols(range, flags, TRUE);
    }
    if (CGXAbstractCommandFactory* factory = grid->RecordingFactory(ctCmd)) {
        // For order {1, 2, 0} the inverse is {2, 0, 1}: the first takes c, a, b to a, b, c and the
        // second takes it back. Filling it by index needs an order that is a permutation.
        auto* inverse = new CDWordArray;
        inverse->SetSize(order.GetSize());
        for (INT_PTR i = 0; i < order.GetSize(); ++i) {
            (*inverse)[order[i]] = static_cast<DWORD>(i);
        }
        CObject* command = rows ? factory->CreateMoveDataRowsCmd(range, inverse)
                                : factory->CreateMoveDataColsCmd(range, inverse);
        if (command) {
            grid->AddCommand(command, ctCmd);
        }
    }
    return TRUE;
}

BOOL CGXGridSortImp::StoreMoveDataRows(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order) {
    CGXGridParam* param = grid->GetParam();
    // Answers FALSE without a parameter object or without data, which makes MoveData stop before
    // any other step.
    return param && param->GetData() && param->GetData()->MoveDataRows(range, order);
}

BOOL CGXGridSortImp::StoreMoveDataCols(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order) {
    CGXGridParam* param = grid->GetParam();
    return param && param->GetData() && param->GetData()->MoveDataCols(range, order);
}

void CGXGridSortImp::UpdateMoveDataRows(CGXGridCore* grid, const CGXRange&, UINT flags) {
    grid->TransferCurrentCell(FALSE, 0, TRUE);
    if (grid->GetParam() && !grid->GetParam()->m_bSuppressRedraw) {
        // The whole grid is redrawn whatever the range, which is why the column version can simply
        // call this one.
        grid->Redraw(flags, FALSE);
    }
}

void CGXGridSortImp::UpdateMoveDataCols(CGXGridCore* grid, const CGXRange& range, UINT flags) {
    UpdateMoveDataRows(grid, range, flags);
}

BOOL CGXGridSortMoveDataImp::MoveDataRows(CGXData& data, const CGXRange& range, const CDWordArray& order) {
    if (!SortIsPermutation(order)) {
        return FALSE;
    }
    const INT_PTR base = static_cast<INT_PTR>(range.top);
    // The pointers to whole stored rows are moved, so a row's cells go along in full, whatever
    // columns the range names. The number of rows moved comes from the order, not from
    // range.bottom.
    SortPermute(data.GetCells(), base, order);
    SortPermute(data.GetRowBaseStyles(), base, order);
    return TRUE;
}

BOOL CGXGridSortMoveDataImp::MoveDataCols(CGXData& data, const CGXRange& range, const CDWordArray& order) {
    if (!SortIsPermutation(order)) {
        return FALSE;
    }
    const INT_PTR base = static_cast<INT_PTR>(range.left);
    CGXStylePtrArrayPtrArray& cells = data.GetCells();
    // Columns have no array of their own, so each stored row is permuted separately, starting with
    // row 0 so that column headers follow their columns. Rows without stored cells are null and
    // are skipped.
    for (INT_PTR row = 0; row < cells.GetSize(); ++row) {
        if (auto* rowCells = static_cast<CGXStylePtrArray*>(cells[row])) {
            SortPermute(*rowCells, base, order);
        }
    }
    SortPermute(data.GetColBaseStyles(), base, order);
    return TRUE;
}
