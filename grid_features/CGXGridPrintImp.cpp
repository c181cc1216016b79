/*
 * Splits the grid into pages, prints them one at a time and draws the lines above and below the
 * cells. OnBeginPrinting measures the grid with the printer's metrics and stores the page starts
 * of rows and columns on the grid; OnPrint finds its page in those two lists, may extend them if
 * the grid has grown, and draws it; OnEndPrinting empties them and frees the pools made for
 * printing. Each list holds one entry more than it has pages, the last being one past the final
 * line. Header and footer texts take their tokens from values that PrepareHeaderFooter stores in
 * the properties before drawing.
 */
#include "grid_features/CGXGridPrintImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CTime.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// These numbers index both tokenNames and tokenValues, so the two arrays must keep the same order.
// The date has no stored value: GetTokenText works it out when the token is met.
enum PrintToken : int { kTokenFile = 0, kTokenApp = 1, kTokenPage = 2, kTokenPages = 3, kTokenDate = 4, kTokenName = 5 };
constexpr int kPrintHeaderLines = 10;
constexpr int kPrintHeaderColumns = 3;
constexpr int kPrintHeaderInset = 8;
constexpr UINT kPrintHeaderFormat = 0x900; // no prefix, no clipping
constexpr int kPrintMaxDateText = 255;

// One direction of the page layout: the rows (down) or the columns (across).
struct PrintAxis {
    CGXGridCore* grid;
    BOOL rows;

    ROWCOL Frozen() const { return rows ? grid->GetFrozenRows() : grid->GetFrozenCols(); }
    ROWCOL Count() const { return rows ? grid->GetRowCount() : grid->GetColCount(); }
    ROWCOL First() const { return rows ? grid->GetTopRow() : grid->GetLeftCol(); }
    // Moves the grid's own top row or left column. LineAtEdge measures from that position, so
    // SetFirst must come before it, and whoever paginates leaves the grid at the last line
    // measured.
    void SetFirst(ROWCOL line) const {
        if (rows) {
            grid->SetTopRow(line, 0, FALSE);
        } else {
            grid->SetLeftCol(line, 0, FALSE);
        }
    }
    // The first line the page cuts (or that lies past it), counting from the first printed line; none when
    // every line from there fits.
    ROWCOL LineAtEdge(const CRect& page) const {
        // The point lookup gives an index among the visible lines, which GetRow or GetCol turns
        // into a grid line below.
        const ROWCOL visible = rows ? grid->CalcClientRowFromPt(POINT{page.left, page.bottom})
                                    : grid->CalcClientColFromPt(POINT{page.right, page.top});
        if (visible == kGridNoRowCol) {
            return kGridNoRowCol;
        }
        return rows ? grid->GetRow(visible) : grid->GetCol(visible);
    }
    ROWCOL Visible(ROWCOL line) const { return rows ? grid->GetClientRow(line) : grid->GetClientCol(line); }
    const CDWordArray& Breaks(const CGXProperties& properties) const {
        return rows ? properties.rowBreaks : properties.columnBreaks;
    }
    // Hands out the grid's own list, so adding to it changes the stored page layout.
    CDWordArray& Starts() const { return rows ? grid->m_printRowStarts : grid->m_printColStarts; }
};

// The page starts of one direction from `first` on: as many lines as fit each page (at least one), a user
// break starting a page of its own; the last entry is one past `last`.
void PrintPaginate(const PrintAxis& axis, ROWCOL first, ROWCOL last, const CDWordArray& breaks, const CRect& page,
                   CDWordArray& starts) {
    INT_PTR nextBreak = 0;
    BOOL tookBreaks = FALSE;
    // Also leaves the grid scrolled to `from`.
    const auto restFits = [&](ROWCOL from) {
        axis.SetFirst(from);
        return axis.LineAtEdge(page) == kGridNoRowCol;
    };
    const auto takeBreaks = [&] {
        for (; nextBreak < breaks.GetSize(); ++nextBreak) {
            const ROWCOL at = breaks[nextBreak];
            if (at > last) {
                break;
            }
            // Drops breaks at or before the latest start, and repeated ones, which would make
            // empty pages.
            if (at > starts[starts.GetSize() - 1]) {
                starts.Add(at);
            }
        }
        starts.Add(last + 1);
        tookBreaks = TRUE;
    };
    ROWCOL left = first;
    starts.Add(left);
    if (breaks.GetSize() > 0 && restFits(left)) {
        takeBreaks();
    } else {
        while (TRUE) {
            axis.SetFirst(left);
            const ROWCOL edge = axis.LineAtEdge(page);
            if (edge == kGridNoRowCol) {
                break;
            }
            // A line taller than the page still gets a page to itself; without the lower limit of
            // left + 1 the loop could stay at the same line for good.
            ROWCOL next = std::max(edge, left + 1);
            // Breaks at or before the current start have had their effect. One that equals `next`
            // needs no handling either and is passed over here on the following round.
            while (nextBreak < breaks.GetSize() && breaks[nextBreak] <= left) {
                ++nextBreak;
            }
            if (nextBreak < breaks.GetSize() && breaks[nextBreak] < next) {
                next = breaks[nextBreak++];
            }
            starts.Add(next);
            if (next > last) {
                break;
            }
            left = next;
            if (breaks.GetSize() > 0 && restFits(left)) {
                takeBreaks();
                break;
            }
        }
    }
    if (!tookBreaks) {
        // The closing entry: one past the last line, also in place of a start that passed it.
        if (starts[starts.GetSize() - 1] > last) {
            starts[starts.GetSize() - 1] = last + 1;
        } else {
            starts.Add(last + 1);
        }
    }
}

// The page (from 0) whose lines hold the line.
ROWCOL PrintPageOf(const CDWordArray& starts, ROWCOL line) {
    for (INT_PTR k = 0; k + 1 < starts.GetSize(); ++k) {
        if (line >= starts[k] && line < starts[k + 1]) {
            return static_cast<ROWCOL>(k);
        }
    }
    return 0;
}

ROWCOL PrintPageCount(const CDWordArray& starts) {
    return starts.GetSize() > 1 ? static_cast<ROWCOL>(starts.GetSize() - 1) : 0;
}

BOOL PrintDownFirst(CGXGridCore* grid) {
    const CGXProperties* properties = grid->GetParam() ? grid->GetParam()->GetProperties() : nullptr;
    return properties && properties->pageOrder;
}

// The page's page row and page column (from 0) of page p (from 1).
void PrintPagePlace(CGXGridCore* grid, UINT page, ROWCOL& pageRow, ROWCOL& pageCol) {
    // At least 1 each, since the numbers divide below.
    const ROWCOL rows = std::max<ROWCOL>(1, PrintPageCount(grid->m_printRowStarts));
    const ROWCOL cols = std::max<ROWCOL>(1, PrintPageCount(grid->m_printColStarts));
    // Page 0 is treated as page 1.
    const ROWCOL index = page > 0 ? page - 1 : 0;
    // Page 4 of a layout 3 pages down and 2 across has index 3: going down first it is page row 0,
    // page column 1; going across first it is page row 1, page column 1.
    if (PrintDownFirst(grid)) {
        pageRow = index % rows;
        pageCol = index / rows;
    } else {
        pageRow = index / cols;
        pageCol = index % cols;
    }
    // A page number past the end is held at the last page row and column, so the caller can index
    // the start lists with the result and with the entry after it.
    pageRow = std::min(pageRow, rows - 1);
    pageCol = std::min(pageCol, cols - 1);
}

// The drawing area of the page: the whole page in logical units, less the margins.
void PrintPageArea(CGXGridCore* grid, CDC* dc, CPrintInfo* info) {
    info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    dc->DPtoLP(&info->m_rectDraw);
    grid->ApplyPrintMargins(dc, info);
    grid->PrintRect() = info->m_rectDraw;
}

// Printing mode with the standard font and the printer's metrics, taken back by the destructor (also when
// an exception passes).
class PrintingScope {
public:
    PrintingScope(CGXGridCore* grid, CDC* dc) : m_grid(grid), m_dc(dc) {
        // Printing mode goes on before the standard font is loaded and measured, so that both
        // happen under it.
        grid->SetPrintingMode(TRUE, FALSE);
        grid->FreeObjectCache();
        m_oldFont = grid->LoadFont(dc, &grid->GetStandardStyle(), nullptr);
        int charWidth = 10;
        int lineHeight = 15;
        grid->GetFontMetrics(dc, charWidth, lineHeight);
        grid->SetPrintFontMetrics(charWidth, lineHeight);
    }
    ~PrintingScope() {
        // The device context must outlive this object, as the old font is selected back into it
        // here.
        if (m_oldFont) {
            m_dc->SelectObject(m_oldFont);
        }
        m_grid->SetPrintingMode(FALSE, FALSE);
    }
    // A copy would end printing mode and put the font back a second time.
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

private:
    CGXGridCore* m_grid;
    CDC* m_dc;
    CFont* m_oldFont = nullptr;
};

// The header or footer line's style: its own attributes, the standard style's where it has none. FALSE for a
// line whose cell holds no value (it takes no room).
BOOL PrintLineStyle(CGXData& cells, ROWCOL line, ROWCOL column, const CGXStyle* standard, CGXStyle& style) {
    // The callers reuse one style object for line after line; without clearing it, attributes of
    // the previous line would carry over.
    style.ClearAll();
    // The value is tested before the standard style is merged in, so a value in the standard style
    // cannot make an empty line count as filled.
    if (!cells.GetStyle(line, column, style, kMergeCopy, 0) || !style.GetIncludeValue()) {
        return FALSE;
    }
    if (standard) {
        style.MergeStyle(*standard, kMergeFill);
    }
    return TRUE;
}

// Selects the line's font unless it is the standard one; the font object lives in `holder`.
CFont* PrintSelectLineFont(CDC* dc, const CGXStyle& style, const CGXStyle* standard, std::unique_ptr<CFont>& holder) {
    // Returns the font that was selected before, or null if nothing was changed. A caller that
    // gets a font must select it again before `holder` goes, because a font must not be deleted
    // while a device context still uses it.
    if (!style.GetIncludeFont() ||
        (standard && standard->GetIncludeFont() &&
         std::memcmp(&style.GetFont().GetLogFont(), &standard->GetFont().GetLogFont(), sizeof(LOGFONTW)) == 0)) {
        return nullptr;
    }
    holder = std::make_unique<CFont>();
    LOGFONTW logFont = style.GetFont().GetLogFont();
    holder->CreateFontIndirect(&logFont);
    return dc->SelectObject(holder.get());
}

const CGXStyle* PrintStandardStyle(const CGXStylesMap* stylesMap) {
    const CGXStyle* standard = nullptr;
    if (stylesMap) {
        stylesMap->LookupBaseStyle(stylesMap->standardStyleId, standard);
    }
    return standard;
}

} // namespace

void InstallPrint(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridPrintImp>(kFeaturePrint);
}

// ---- The pages

void CGXGridPrintImp::OnBeginPrinting(CGXGridCore* grid, CDC* dc, CPrintInfo* info) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !dc || !info) {
        return;
    }
    // Mode 1 runs the dimension test for any print job, mode 2 leaves it out for a preview; it
    // comes before the pages are counted, as they depend on the number of rows and columns.
    if (grid->m_nDimensionTest == 1 || (grid->m_nDimensionTest == 2 && !info->m_bPreview)) {
        grid->OnTestGridDimension(0xFFFFFFFE, 0xFFFFFFFE);
    }
    CWaitCursor wait;
    grid->PrepareDC(dc, TRUE);
    grid->m_printRowStarts.RemoveAll();
    grid->m_printColStarts.RemoveAll();
    // Read before the pagination moves the top row and left column; they decide later which page
    // shows the part that was on the screen.
    const ROWCOL screenTop = grid->GetTopRow();
    const ROWCOL screenLeft = grid->GetLeftCol();
    grid->m_bRedrawAfterPrinting = FALSE;
    grid->m_bPrintSelection = FALSE;
    PrintingScope printing(grid, dc);

    // Floated cells are worked out for the pages in pools of their own.
    GridLibraryState& state = GridLibraryState::Instance();
    // Needs both pool makers; a pool that exists already is kept, and OnEndPrinting deletes the
    // two.
    if (state.spanCellPoolImp && state.delayedRangePoolImp &&
        (!param->m_pPrintFloatCellsSpanPool || !param->m_pPrintFloatCellsDelayedRanges)) {
        if (!param->m_pPrintFloatCellsSpanPool) {
            param->m_pPrintFloatCellsSpanPool = state.spanCellPoolImp->CreatePool();
        }
        if (!param->m_pPrintFloatCellsDelayedRanges) {
            param->m_pPrintFloatCellsDelayedRanges = state.delayedRangePoolImp->CreatePool();
        }
    }
    grid->DelayFloatCells(CGXRange().SetTable());

    PrintPageArea(grid, dc, info);
    CRect page;
    grid->GetGridRect(page);

    const PrintAxis rows{grid, TRUE};
    const PrintAxis cols{grid, FALSE};
    const BOOL selectionAsked = (info->m_pPD->m_pd.Flags & PD_SELECTION) != 0;
    if (selectionAsked && param->m_selectedRanges.IsEmpty()) {
        // What the screen shows, from its top row and left column, as one page.
        for (const PrintAxis* axis : {&rows, &cols}) {
            const ROWCOL first = axis->rows ? screenTop : screenLeft;
            axis->SetFirst(first);
            const ROWCOL edge = axis->LineAtEdge(page);
            axis->Starts().Add(first);
            // The list gets a start and an end: with row 20 on top and row 45 cut by the page
            // edge, it holds 20 and 45. If the rest fits, the end is one past the last line.
            axis->Starts().Add(edge == kGridNoRowCol ? axis->Count() + 1 : std::max(edge, first + 1));
        }
    } else {
        CGXRange range;
        if (selectionAsked) {
            // Just the first selected range is printed.
            range = *param->m_selectedRanges.GetRangeAt(param->m_selectedRanges.GetHeadPosition());
            grid->m_bPrintSelection = TRUE;
        } else {
            range.SetTable();
        }
        // Pages are counted from the first line after the frozen ones, as OnPrint draws each page
        // from visible index 0, headers and frozen lines included.
        range.ExpandToCells(grid->GetFrozenRows() + 1, grid->GetFrozenCols() + 1, grid->GetRowCount(),
                            grid->GetColCount());
        const CGXProperties* properties = param->GetProperties();
        static const CDWordArray kNoBreaks;
        PrintPaginate(cols, std::max(range.left, grid->GetFrozenCols() + 1), range.right,
                      properties ? cols.Breaks(*properties) : kNoBreaks, page, grid->m_printColStarts);
        PrintPaginate(rows, std::max(range.top, grid->GetFrozenRows() + 1), range.bottom,
                      properties ? rows.Breaks(*properties) : kNoBreaks, page, grid->m_printRowStarts);
    }
    // A screen position outside the printed range falls back to the first page.
    grid->m_nPrintPageCol = PrintPageOf(grid->m_printColStarts, screenLeft);
    grid->m_nPrintPageRow = PrintPageOf(grid->m_printRowStarts, screenTop);
    const ROWCOL pageRows = PrintPageCount(grid->m_printRowStarts);
    const ROWCOL pageCols = PrintPageCount(grid->m_printColStarts);
    const UINT count = static_cast<UINT>(pageRows * pageCols);
    info->SetMaxPage(count);
    CString pages;
    pages.Format(u" / %u", count);
    info->m_strPageDesc += pages;
    if (info->m_bPreview) {
        // The reverse of PrintPagePlace, so a preview opens where the screen was. In a layout 3
        // pages down and 2 across, page row 1 and page column 1 give page 5 going down first and
        // page 4 going across first.
        info->m_nCurPage = static_cast<UINT>(PrintDownFirst(grid) ? grid->m_nPrintPageRow + grid->m_nPrintPageCol * pageRows
                                                                 : grid->m_nPrintPageCol + grid->m_nPrintPageRow * pageCols) +
                           1;
    }
}

void CGXGridPrintImp::OnPrint(CGXGridCore* grid, CDC* dc, CPrintInfo* info) {
    CGXGridParam* param = grid->GetParam();
    // A list needs a start and an end to hold a page, so fewer than two entries mean there is
    // nothing to print.
    if (!param || !dc || !info || grid->m_printRowStarts.GetSize() < 2 || grid->m_printColStarts.GetSize() < 2) {
        return;
    }
    grid->m_bRedrawAfterPrinting = FALSE;
    {
        PrintingScope printing(grid, dc);
        grid->ApplyPrintMargins(dc, info);
        grid->PrintRect() = info->m_rectDraw;

        ROWCOL pageRow = 0;
        ROWCOL pageCol = 0;
        PrintPagePlace(grid, info->m_nCurPage, pageRow, pageCol);
        CDWordArray& rowStarts = grid->m_printRowStarts;
        CDWordArray& colStarts = grid->m_printColStarts;
        grid->SetTopRow(rowStarts[static_cast<INT_PTR>(pageRow)], 0, FALSE);
        grid->SetLeftCol(colStarts[static_cast<INT_PTR>(pageCol)], 0, FALSE);

        // A grid that settles its size late may have grown: the pages from the last one on are laid out again.
        if (!grid->m_bPrintSelection) {
            const CRect& area = info->m_rectDraw;
            const int rowHeight = std::max(1, grid->GetDefaultRowHeight());
            const int colWidth = std::max(1, grid->GetDefaultColWidth());
            // Asks for about twice the rows and four times the columns that fit the area at
            // default sizes, counted from the page's first line. An area 1000 high with rows of 20
            // reaches 100 rows past the top one.
            grid->OnTestGridDimension(grid->GetTopRow() + static_cast<ROWCOL>(2 * area.Height() / rowHeight),
                                      grid->GetLeftCol() + static_cast<ROWCOL>(4 * area.Width() / colWidth));
            BOOL changed = FALSE;
            const CGXProperties* properties = param->GetProperties();
            static const CDWordArray kNoBreaks;
            for (const PrintAxis& axis : {PrintAxis{grid, TRUE}, PrintAxis{grid, FALSE}}) {
                CDWordArray& starts = axis.Starts();
                // Starts 1, 11, 21, 26 with the grid grown to 40 rows: the last two entries go,
                // and paginating from 21 adds 21, 31 and 41. Pages before the last one keep their
                // starts, so what has been printed still matches the list.
                if (axis.Count() + 1 > starts[starts.GetSize() - 1] && starts.GetSize() >= 2) {
                    const ROWCOL from = starts[starts.GetSize() - 2];
                    starts.SetSize(starts.GetSize() - 2);
                    CDWordArray more;
                    PrintPaginate(axis, from, axis.Count(), properties ? axis.Breaks(*properties) : kNoBreaks,
                                  info->m_rectDraw, more);
                    starts.Append(more);
                    changed = TRUE;
                }
            }
            if (changed) {
                info->SetMaxPage(static_cast<UINT>(PrintPageCount(rowStarts) * PrintPageCount(colStarts)));
                // The page's place depends on the number of page rows and columns, and the
                // pagination has scrolled the grid, so both the place and the position are set
                // again.
                PrintPagePlace(grid, info->m_nCurPage, pageRow, pageCol);
                grid->SetTopRow(rowStarts[static_cast<INT_PTR>(pageRow)], 0, FALSE);
                grid->SetLeftCol(colStarts[static_cast<INT_PTR>(pageCol)], 0, FALSE);
            }
        }

        // The page's last row and column as visible indices: up to the next page's start, never past the
        // printed range (a selection's page ends with the selection).
        const ROWCOL nextRow = std::min<ROWCOL>(rowStarts[static_cast<INT_PTR>(pageRow) + 1], grid->GetRowCount() + 1);
        const ROWCOL nextCol = std::min<ROWCOL>(colStarts[static_cast<INT_PTR>(pageCol) + 1], grid->GetColCount() + 1);
        // One less than the visible index of the next page's first line; the widths and heights
        // below are then summed from index 0, with the headers and frozen lines in them.
        const ROWCOL lastRow = grid->GetClientRow(nextRow) - 1;
        const ROWCOL lastCol = grid->GetClientCol(nextCol) - 1;
        int width = grid->CalcSumOfClientColWidths(0, lastCol);
        int height = grid->CalcSumOfClientRowHeights(0, lastRow);

        const CGXProperties* properties = param->GetProperties();
        CRect cells = info->m_rectDraw;
        // Centred in the drawing area; cells wider (taller) than the area start at its edge.
        if (properties && properties->centerHorizontal) {
            // Cells 600 wide in an area of 1000 move right by 200.
            cells.left += std::max(0, (cells.Width() - width) / 2);
        }
        if (properties && properties->centerVertical) {
            cells.top += std::max(0, (cells.Height() - height) / 2);
        }
        cells.right = cells.left + width;
        cells.bottom = cells.top + height;
        // Set before the cells are drawn, since the print rectangle now has to be the centred one
        // and not the whole drawing area.
        grid->PrintRect() = cells;

        grid->GetHeaderFooterText(dc, info);

        if (properties && properties->printFrame) {
            if (param->m_bPrintFrameWidth) {
                // `cells` is set already, so this narrows the frame alone and not the clipping
                // below.
                --width;
                --height;
            }
            // The frame starts one unit outside the cells, which is why it is drawn before the
            // clip to `cells` is set.
            grid->DrawGridLine(dc, cells.left - 1, cells.top - 1, width + 3, 2, 2, 0, 0);
            grid->DrawGridLine(dc, cells.left - 1, cells.top + height, width + 3, 2, 2, 0, 0);
            grid->DrawGridLine(dc, cells.left - 1, cells.top - 1, 2, height + 3, 1, 0, 0);
            grid->DrawGridLine(dc, cells.left + width, cells.top - 1, 2, height + 3, 1, 0, 0);
        }
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&cells);
        grid->DrawCells(0, 0, lastRow, lastCol, dc);
        dc->RestoreDC(saved);

        // FALSE once the page reaches both the last row and the last column.
        info->m_bContinuePrinting = !(nextRow > grid->GetRowCount() && nextCol > grid->GetColCount());
    }
    if (grid->m_bRedrawAfterPrinting) {
        // The scope above has closed, so the screen is redrawn with printing mode off.
        grid->Redraw(2, FALSE);
    }
}

void CGXGridPrintImp::OnEndPrinting(CGXGridCore* grid, CDC*, CPrintInfo*) {
    grid->m_printRowStarts.RemoveAll();
    grid->m_printColStarts.RemoveAll();
    grid->InvalidateGridRect(nullptr, TRUE);
    if (CGXGridParam* param = grid->GetParam()) {
        delete param->m_pPrintFloatCellsSpanPool;
        // OnBeginPrinting makes a pool only where the pointer is null, so a pointer left standing
        // would be used after its pool was deleted.
        param->m_pPrintFloatCellsSpanPool = nullptr;
        delete param->m_pPrintFloatCellsDelayedRanges;
        param->m_pPrintFloatCellsDelayedRanges = nullptr;
    }
}

// ---- Header and footer

void CGXGridPrintImp::PrepareHeaderFooter(CGXProperties* properties, CDC* dc, CPrintInfo* info, CDocument* document,
                                          CGXGridParam* param) {
    CStringArray& values = properties->tokenValues;
    const auto setValue = [&values](int token, const CString& value) { values.SetAtGrow(token, value); };
    setValue(kTokenFile, document ? document->GetPathName() : CString());
    setValue(kTokenApp, AfxGetAppName() ? CString(AfxGetAppName()) : CString());
    CString number;
    // Without print information the page tokens keep the values they had.
    if (info) {
        number.Format(u"%d", static_cast<int>(info->GetMaxPage()));
        setValue(kTokenPages, number);
        // A start number of -1 keeps the job's own numbering. Otherwise the first page gets the
        // start number: with 5 as the start and pages from 1, page 3 prints as 7.
        const int page = properties->startPageNumber == -1
                             ? static_cast<int>(info->m_nCurPage)
                             : static_cast<int>(properties->startPageNumber + info->m_nCurPage - info->GetMinPage());
        number.Format(u"%d", page);
        setValue(kTokenPage, number);
    }
    setValue(kTokenName, param ? param->m_strTabName : CString());

    CRect whole(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    dc->DPtoLP(&whole);
    const CRect area = info ? info->m_rectDraw : whole;
    const CGXStylesMap* stylesMap = param ? param->GetStylesMap() : nullptr;
    const CRect header(area.left, properties->headerDistance, area.right, info ? area.top : whole.bottom);
    DrawHeaderFooter(properties, dc, info, header, properties->GetHeaderCells(), stylesMap);

    const int bottom = whole.bottom - properties->footerDistance;
    // The footer is built up from its bottom edge but kept out of the drawing area. With the
    // bottom at 1050 and a height of 120 it would start at 930; if the area ends at 1000, it
    // starts at 1000.
    int top = bottom - CalcHeaderFooterHeight(properties, dc, properties->GetFooterCells(), stylesMap);
    if (info) {
        top = std::max<int>(top, area.bottom);
    }
    DrawHeaderFooter(properties, dc, info, CRect(area.left, top, area.right, bottom), properties->GetFooterCells(),
                     stylesMap);
}

int CGXGridPrintImp::CalcHeaderFooterHeight(CGXProperties*, CDC* dc, CGXData& cells, const CGXStylesMap* stylesMap) {
    const CGXStyle* standard = PrintStandardStyle(stylesMap);
    int tallest = 0;
    CGXStyle style;
    // The three columns stack their lines independently, so the tallest one sets the height.
    for (ROWCOL column = 1; column <= kPrintHeaderColumns; ++column) {
        int height = 0;
        for (ROWCOL line = 1; line <= kPrintHeaderLines; ++line) {
            if (!PrintLineStyle(cells, line, column, standard, style)) {
                continue;
            }
            std::unique_ptr<CFont> font;
            CFont* old = PrintSelectLineFont(dc, style, standard, font);
            // Must stay the same measure as the step in DrawHeaderFooter, or the footer's computed
            // top would not match the lines drawn.
            height += dc->GetTextExtent(u"X", 1).cy;
            if (old) {
                dc->SelectObject(old);
            }
        }
        tallest = std::max(tallest, height);
    }
    return tallest;
}

void CGXGridPrintImp::DrawHeaderFooter(CGXProperties* properties, CDC* dc, CPrintInfo*, const CRect& rect,
                                       CGXData& cells, const CGXStylesMap* stylesMap) {
    const CGXStyle* standard = PrintStandardStyle(stylesMap);
    CGXStyle style;
    for (ROWCOL column = 1; column <= kPrintHeaderColumns; ++column) {
        // Each column gets the full width and differs in alignment alone, so long texts on the
        // same line can overlap. The rectangle starts again at the top for each column.
        CRect line(rect.left + kPrintHeaderInset, rect.top, rect.right - kPrintHeaderInset, rect.bottom);
        for (ROWCOL row = 1; row <= kPrintHeaderLines; ++row) {
            if (!PrintLineStyle(cells, row, column, standard, style)) {
                continue;
            }
            std::unique_ptr<CFont> font;
            CFont* old = PrintSelectLineFont(dc, style, standard, font);
            const CString text = properties->SubstTokenText(style.GetValue());
            const UINT align = column == 1 ? 0u : column == 2 ? UINT{kTextCenter} : UINT{kTextRight};
            GetDrawingAndFormatting()->DrawText(dc, text, -1, line.left, line.top, line.right, line.bottom,
                                                kPrintHeaderFormat | align, nullptr);
            // Measured while the line's own font is still selected; the next line starts below it,
            // whatever the length of the text.
            line.top += dc->GetTextExtent(u"X", 1).cy;
            if (old) {
                dc->SelectObject(old);
            }
        }
    }
}

// Walks the text from the left; where a token name starts, ignoring case, its value goes out, and
// otherwise one character is copied. If the name at index 2 is $P and its value is 3, "Page $P"
// becomes "Page 3". Values go straight to the output and are not searched for tokens again.
CString CGXGridPrintImp::SubstTokenText(CGXProperties* properties, const CString& text) {
    CString rest = text;
    CString out;
    while (!rest.IsEmpty()) {
        int token = -1;
        for (INT_PTR i = 0; i < properties->tokenNames.GetSize(); ++i) {
            const CString& name = properties->tokenNames[i];
            // An empty name would match at each position without using up any text, and the loop
            // would never end. The first match wins, so a name that begins another one hides it if
            // it stands earlier in the list.
            if (!name.IsEmpty() && rest.GetLength() >= name.GetLength() &&
                rest.Left(name.GetLength()).CompareNoCase(name) == 0) {
                token = static_cast<int>(i);
                break;
            }
        }
        if (token >= 0) {
            // Cut before the value is fetched, because GetTokenArgs expects the opening brace as
            // the first character of what remains.
            rest = rest.Mid(properties->tokenNames[token].GetLength());
            out += properties->GetTokenValue(token, rest);
        } else {
            out += rest[0];
            rest = rest.Mid(1);
        }
    }
    return out;
}

CString CGXGridPrintImp::GetTokenText(CGXProperties* properties, int token, CString& rest) {
    // The date may be followed by a format in braces, which is taken out of `rest`; without one,
    // the locale's date and time form is used. A result above the length limit is left empty.
    if (token == kTokenDate) {
        CString format = GetTokenArgs(properties, rest);
        if (format.IsEmpty()) {
            format = u"%c";
        }
        const CString date = CTime::GetCurrentTime().Format(format);
        return date.GetLength() > kPrintMaxDateText ? CString() : date;
    }
    // A token without a stored value gives an empty text.
    return token >= 0 && token < properties->tokenValues.GetSize() ? properties->tokenValues[token] : CString();
}

CString CGXGridPrintImp::GetTokenArgs(CGXProperties*, CString& rest) {
    if (rest.IsEmpty() || rest[0] != u'{') {
        return CString();
    }
    // Without a closing brace `rest` stays as it is, and the opening brace is printed as ordinary
    // text.
    const int close = rest.Find(u'}');
    if (close < 0) {
        return CString();
    }
    // From "{%d.%m}x" the arguments are "%d.%m", and "x" is left for the caller to go on with.
    const CString args = rest.Mid(1, close - 1);
    rest = rest.Mid(close + 1);
    return args;
}
