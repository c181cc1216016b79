/*
 * Writes a block of cells as UTF-16 text with separators and line breaks, and reads such text back
 * into cells. The copy builds one line at a time and writes it to a file; the paste scans its
 * buffer once and stores each cell as soon as its end is found, growing the grid on the way. A
 * separate count of rows and columns follows the same rules for separators and breaks as the
 * paste. The escape flag in the grid's clipboard flags must be the same for copy and paste if line
 * breaks inside cells are to survive.
 */
#include "grid_features/CGXGridTextDataExchangeImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/GridCellIntervals.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

void InstallTextDataExchange(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridTextDataExchangeImp>(kFeatureTextDataExchange);
}

namespace {

// A cell's text as the copy writes it: TAB always as \t, line breaks as a space or, escaped, as \r and \n.
void TextExchangeAppendCell(CString& out, const CString& text, BOOL escape) {
    // A raw TAB or line break in a cell would read as the end of the cell or row when pasted. A CR
    // LF pair counts as one break and becomes a single space, while a lone CR or LF becomes a
    // space of its own.
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const WCHAR ch = text[i];
        if (ch == u'\t') {
            out += u"\\t";
        } else if (ch == u'\r' && i + 1 < length && text[i + 1] == u'\n') {
            out += escape ? u"\\r\\n" : u" ";
            ++i;
        } else if (ch == u'\r' || ch == u'\n') {
            if (escape) {
                out += ch == u'\r' ? u"\\r" : u"\\n";
            } else {
                out += u' ';
            }
        } else {
            out += ch;
        }
    }
}

// The escaped line breaks and TABs of a pasted cell turned back; any other backslash stays.
CString TextExchangeUnescape(const CString& text) {
    CString out;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const WCHAR ch = text[i];
        // Past the end the next character counts as 0, so a backslash at the very end is kept as
        // it is.
        const WCHAR next = i + 1 < length ? text[i + 1] : 0;
        if (ch == u'\\' && (next == u'r' || next == u'n' || next == u't')) {
            out += next == u'r' ? u'\r' : next == u'n' ? u'\n' : u'\t';
            ++i;
        } else {
            out += ch;
        }
    }
    return out;
}

void TextExchangeWrite(CFile& file, const CString& text) {
    if (!text.IsEmpty()) {
        // Raw characters are written, with neither a byte order mark nor a terminating NUL; the
        // size is given in bytes, two for each character.
        file.Write(text.GetString(), static_cast<UINT>(text.GetLength()) * sizeof(WCHAR));
    }
}

BOOL TextExchangeIsSeparator(const CString& separators, WCHAR ch) {
    // With no separators set only TAB splits cells, which matches the copy's default. Otherwise
    // each character of the string is a separator by itself.
    return separators.IsEmpty() ? ch == u'\t' : separators.Find(ch) >= 0;
}

} // namespace

BOOL CGXGridTextDataExchangeImp::CopyTextToFile(CGXGridCore* grid, CFile& file, const CGXRangeList& ranges) {
    const GridCellIntervals intervals = GetCellIntervals(grid, ranges);
    const unsigned long long rows = intervals.RowCount();
    const unsigned long long cols = intervals.ColCount();
    CGXLongOperation operation;
    operation.SetStatusText(GridLibraryState::Instance().GetText(kTextCopyingText), FALSE);
    // The copy writes this string whole between two cells, even if it has several characters.
    const CString separator = grid->m_strCopySeparator.IsEmpty() ? CString(u"\t") : grid->m_strCopySeparator;
    const BOOL escape = (grid->m_nClipboardFlags & kClipboardEscapeBreaks) != 0;
    const unsigned long long total = rows * cols;
    unsigned long long done = 0;
    BOOL anyText = FALSE;
    BOOL aborted = FALSE;
    BOOL firstRow = TRUE;
    for (const GridInterval& rowInterval : intervals.rows) {
        for (ROWCOL row = rowInterval.first; row <= rowInterval.last && !aborted; ++row) {
            CString line;
            if (!firstRow) {
                // The break goes before each row except the first, also across intervals, so rows
                // are parted without a break after the last one.
                line += u"\r\n";
            }
            firstRow = FALSE;
            BOOL firstCell = TRUE;
            for (const GridInterval& colInterval : intervals.cols) {
                for (ROWCOL col = colInterval.first; col <= colInterval.last && !aborted; ++col) {
                    if (!firstCell) {
                        line += separator;
                    }
                    firstCell = FALSE;
                    const CString text = grid->GetCopyTextRowCol(row, col);
                    anyText |= !text.IsEmpty();
                    TextExchangeAppendCell(line, text, escape);
                    ++done;
                    operation.SetPercentDone(static_cast<int>(done * 100 / total));
                    operation.CheckAbort(aborted);
                }
            }
            TextExchangeWrite(file, line);
        }
    }
    // A block of more than one cell ends with a line break, as in "a TAB b CR LF"; a single cell
    // gives its bare text.
    if (rows > 1 || cols > 1) {
        TextExchangeWrite(file, u"\r\n");
    }
    // A block with nothing but empty cells also answers FALSE, although its separators and breaks
    // have been written.
    return !aborted && anyText;
}

CString CGXGridTextDataExchangeImp::GetCopyTextRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXStyle* style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, *style, TRUE);
    CString text;
    // The control supplies the text as the cell displays it; without a registered control the
    // style's raw value is used.
    if (CGXControl* control = grid->GetRegisteredControl(style->GetControlId())) {
        control->ValueToDisplayText(text, row, col, nullptr, *style);
    } else {
        text = style->GetValue();
    }
    grid->RecycleStyle(style);
    return text;
}

BOOL CGXGridTextDataExchangeImp::PasteTextRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CString& text,
                                                 UINT flags, const CGXStyle* style) {
    return grid->SetControlTextRowCol(row, col, text, flags, style);
}

// Counts rows at line breaks and takes the widest line as the column count. "a TAB b CR LF c"
// gives 2 columns, and 2 rows if the length includes a NUL after the c; with length 6, without the
// NUL, it gives 1 row.
BOOL CGXGridTextDataExchangeImp::CalcTextDimensions(CGXGridCore* grid, LPCTSTR text, size_t length, ROWCOL& rows,
                                                    ROWCOL& cols) {
    const CString& separators = grid->m_strPasteSeparators;
    rows = 0;
    cols = 1;
    ROWCOL lineCols = 1;
    // What the part after the last line break holds.
    BOOL trailingSeparator = FALSE;
    BOOL trailingCharacters = FALSE;
    size_t i = 0;
    for (; i < length && text && text[i]; ++i) {
        const WCHAR ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < length && text[i + 1] == u'\n') {
                // Stepping onto the LF makes the pair one break and lets the test below look at
                // the character after it.
                ++i;
            }
            ++rows;
            cols = std::max(cols, lineCols);
            lineCols = 1;
            trailingSeparator = trailingCharacters = FALSE;
            if (i + 1 >= length || text[i + 1] == 0) {
                return TRUE; // a break at the end ends the count
            }
        } else if (TextExchangeIsSeparator(separators, ch)) {
            ++lineCols;
            trailingSeparator = TRUE;
        } else {
            trailingCharacters = TRUE;
        }
    }
    cols = std::max(cols, lineCols);
    // Characters the length cuts off without a NUL are no row, as a paste leaves them out.
    const BOOL endedByNul = text && i < length;
    // A separator in the last line is enough for a row, because the paste has by then stored the
    // cell before it, even if the text ends without a NUL.
    if (trailingSeparator || (trailingCharacters && endedByNul)) {
        ++rows;
    }
    return TRUE;
}

// Stores a cell when its end is reached: a separator, a line break or a NUL. Characters after the
// last such end are not stored, so the length must include the terminating NUL if the last cell
// has none of the others behind it. The result is FALSE if a cell was refused or the paste was
// broken off.
BOOL CGXGridTextDataExchangeImp::PasteTextFromBuffer(CGXGridCore* grid, LPCTSTR text, size_t length,
                                                     CGXRange& target) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !text) {
        return FALSE;
    }
    GridLibraryState& library = GridLibraryState::Instance();
    CGXLongOperation operation;
    operation.SetStatusText(library.GetText(kTextPasting), FALSE);
    GetLongOperationState().canRollback = TRUE;
    const CString& separators = grid->m_strPasteSeparators;
    const UINT flags = grid->m_nClipboardFlags;
    const BOOL escape = (flags & kClipboardEscapeBreaks) != 0;
    grid->TransferCurrentCell(TRUE, 2, TRUE);
    grid->BeginTrans(library.GetText(kTextPaste));
    // The former lock state is kept and put back, so a lock the caller already held stays in
    // force.
    const BOOL oldLock = param->m_bLockUpdate;
    param->m_bLockUpdate = TRUE;

    const ROWCOL top = target.top;
    const ROWCOL left = target.left;
    ROWCOL row = top;
    ROWCOL col = left;
    ROWCOL lastRow = top;
    ROWCOL lastCol = left;
    BOOL failed = FALSE;
    try {
        // cellStart marks where the open cell begins and i runs ahead of it; the text between them
        // is the cell once an end is found.
        size_t cellStart = 0;
        size_t i = 0;
        BOOL stop = FALSE;
        while (!stop && i < length) {
            const WCHAR ch = text[i];
            const BOOL lineBreak = ch == u'\r' || ch == u'\n';
            const BOOL separator = ch != 0 && !lineBreak && TextExchangeIsSeparator(separators, ch);
            if (ch != 0 && !lineBreak && !separator) {
                ++i;
                continue;
            }
            // The characters since the last cell end are one cell, perhaps empty.
            const CString cellText(text + cellStart, static_cast<int>(i - cellStart));
            BOOL skip = FALSE;
            if (row > grid->GetRowCount() &&
                ((flags & kClipboardNoNewRows) || !grid->SetRowCount(row, 2))) {
                // Without room for another row the paste ends here but does not count as failed,
                // and what was stored so far is kept.
                break;
            }
            if (col > grid->GetColCount() &&
                ((flags & kClipboardNoNewCols) || !grid->SetColCount(col, 2))) {
                // A column that does not fit loses only its own cell; the scan goes on, since the
                // next line starts at the left column again.
                skip = TRUE;
            }
            if (!skip) {
                CGXStyle* style = grid->CreateStyle();
                grid->ComposeStyleRowCol(row, col, *style, TRUE);
                const BOOL stored = grid->PasteTextRowCol(row, col, escape ? TextExchangeUnescape(cellText) : cellText,
                                                          1, style);
                grid->RecycleStyle(style);
                if (!stored) {
                    // One refused cell ends the paste, and the cells after it are not tried.
                    failed = TRUE;
                    break;
                }
                // Only stored cells widen the extent, so skipped columns do not show up in the
                // target handed back.
                lastRow = std::max(lastRow, row);
                lastCol = std::max(lastCol, col);
            }
            if (ch == 0) {
                break;
            }
            if (separator) {
                ++col;
                cellStart = ++i;
            } else {
                // A CR LF pair is passed in one step; taken singly, the LF would add an empty row.
                i += (ch == u'\r' && i + 1 < length && text[i + 1] == u'\n') ? 2 : 1;
                stop = i >= length || text[i] == 0; // a break at the end adds no empty row
                ++row;
                col = left;
                cellStart = i;
            }
            BOOL aborted = FALSE;
            operation.SetPercentDone(static_cast<int>(static_cast<unsigned long long>(i) * 100 / length));
            if (operation.CheckAbort(aborted) && aborted) {
                // Throwing leads an abort into the handler below, where it counts as a failure.
                AfxThrowUserException();
            }
        }
    } catch (CException* e) {
        e->Delete();
        failed = TRUE;
    }
    // A failure alone does not undo the paste: the cells already stored are committed as one undo
    // step unless a rollback was asked for.
    if (failed && GetLongOperationState().rollback) {
        grid->Rollback();
    } else {
        grid->CommitTrans();
    }
    param->m_bLockUpdate = oldLock;
    // The caller gets back the rectangle really filled, which is at least the top-left cell even
    // if nothing was stored. The lock is put back before the redraw and the recalculation.
    target.SetCells(top, left, lastRow, lastCol);
    grid->RedrawRowCol(top, left, lastRow, lastCol, 2, TRUE);
    grid->Recalc(TRUE, nullptr, TRUE);
    return !failed;
}
