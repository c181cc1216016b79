/*
 * Builds the satellites grid in Initialize and afterwards handles its sort buttons, arrow keys,
 * cell texts and stale look. Controls are registered first, because the layout's styles refer to
 * them by id. A press on a sort button stores its mode in g_satelliteSortMode and notifies the
 * owner by message; the mode is global, so a grid created later can show the same button pressed.
 * Layout and colours are laid over the cells as partial styles, so the order in which they are
 * applied decides what is seen.
 */
#include "dialogs/CSatsDataGrid.h"

#include "dialogs/CSatSortPushbutton.h"
#include "grid/base/GridColor.h"
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <cmath>

int g_satelliteSortMode = kSatSortNone;

namespace {

constexpr WORD kStaticControl = IDS_GRID_CTRL_STATIC;
constexpr WORD kProgressControl = IDS_GRID_CTRL_PROGRESS;
constexpr unsigned kPenSolid = 0;
constexpr unsigned kPenNull = 5;
// The row after kLastChannelRow (17); with kRows at 21 this leaves rows 18 to 21 for the summary.
constexpr ROWCOL kFirstSummaryRow = 18;

// The header columns of the sort buttons and the sort mode each stands for.
struct SortColumn {
    ROWCOL col;
    WORD controlId;
    int mode;
    const TCHAR* caption;
};
// Initialize uses the sort mode as an index into this table, so the entry at position i must have
// mode i. Column 3 has no entry because the El header covers it.
constexpr SortColumn kSortColumns[] = {
    {1, CSatsDataGrid::kSortButtonIds[0], 0, u"PRN"},
    {2, CSatsDataGrid::kSortButtonIds[1], 1, u"El"},
    {4, CSatsDataGrid::kSortButtonIds[2], 2, u"Azm"},
    {5, CSatsDataGrid::kSortButtonIds[3], 3, u"Eb/No"},
};

// Gives null for column 3 and for columns past 5. The header helper in ApplyLayout uses the result
// unchecked, so it may be called for the columns of the table only.
const SortColumn* FindSortColumn(ROWCOL col) {
    for (const SortColumn& column : kSortColumns) {
        if (column.col == col) {
            return &column;
        }
    }
    return nullptr;
}

CGXPenValue BlackLine() {
    return CGXPenValue(kPenSolid, 1, RGB(0, 0, 0));
}

COLORREF MenuColour() {
    return SystemColorValue(COLOR_MENU);
}

// A channel's signal bar: its caption ("GPS") stays centred while it lies wholly on the bar or past its end;
// where the bar's end would cut through it, it ends on the bar short of the end, or starts past a bar too
// short to hold it, so that no letter is half on the bar and half off it.
class CSatSignalBar : public CGXProgressCtrl {
public:
    using CGXProgressCtrl::CGXProgressCtrl;

    // Suppose a cell from 0 to 100 and a caption 20 wide, centred at 40. A bar ending at 70 holds
    // it (40 + 20 + 3 is at most 70), and one ending at 20 stops before it, so it stays at 40. A
    // bar ending at 50 would cut it, so it moves to 50 - 3 - 20 = 27.
    int CaptionLeft(const CRect& cell, int barRight, int captionWidth) override {
        const int gap = 3;
        const int centred = CGXProgressCtrl::CaptionLeft(cell, barRight, captionWidth);
        if (centred + captionWidth + gap <= barRight || centred >= barRight + gap) {
            return centred;
        }
        if (barRight - gap - captionWidth >= cell.left + gap) {
            return barRight - gap - captionWidth;
        }
        // The cell's right edge takes precedence over the gap: in a cell from 0 to 60, a caption
        // 40 wide beside a bar ending at 20 starts at 20, not at 23.
        return std::min(barRight + gap, cell.right - captionWidth);
    }
};

} // namespace

// Columns 2 and 3 share one PRN width, hence three of them in the bar formula. A width of 500
// gives 57 for the PRN, 45 + 12 for elevation and symbol, 57 for the azimuth, 73 for the signal
// and 64 for each of the four bar columns. Rounding down in the division can leave up to three
// pixels over. Entry i belongs to column i + 1.
void CSatsDataGrid::ColumnWidths(int width, int (&widths)[kCols]) {
    const int prn = static_cast<int>(width * 0.1153846153846);
    const int elevation = (8 * prn) / 10;
    const int signal = static_cast<int>(width * 0.1461538461538);
    const int bar = (width - 3 * prn - signal) / 4;
    widths[0] = prn;
    widths[1] = elevation;
    widths[2] = prn - elevation;
    widths[3] = prn;
    widths[4] = signal;
    for (int i = 5; i < 9; ++i) {
        widths[i] = bar;
    }
}

void CSatsDataGrid::Initialize() {
    CButtonCellsGridWnd::Initialize();
    GetParam()->EnableUndo(FALSE);
    RegisterSortButtons();
    RegisterControl(kProgressControl, new CSatSignalBar(this));

    CString noBorder;
    noBorder.LoadString(IDS_GRID_NO_BORDER);
    CGXStyle currentCell;
    currentCell.SetValue(noBorder);
    GetParam()->GetProperties()->SetUserProperty(IDS_GRID_PROP_CURRENT_CELL, currentCell);

    SetRowCount(kRows);
    SetColCount(kCols);
    // The grid's own header column and row, numbered 0, are hidden; row 1 serves as the visible
    // header.
    SetColWidth(0, 0, 0);
    SetRowHeight(0, 0, 0);
    ApplyLayout();

    SetScrollBarMode(SB_BOTH, 0, TRUE);
    GetParam()->SetColResizeFlags(0);
    GetParam()->SetSelectionFlags(0);

    // The range test also guards the table index: kSatSortNone is 4, one past the last entry, and
    // leaves the buttons unpressed.
    if (g_satelliteSortMode >= 0 && g_satelliteSortMode < kSatSortNone) {
        if (CSatSortPushbutton* button = SortButton(kSortColumns[g_satelliteSortMode].col)) {
            button->SetChecked();
        }
    }
}

void CSatsDataGrid::RegisterSortButtons() {
    CGXStylesMap* stylesMap = GetParam()->GetStylesMap();
    for (WORD id : kSortButtonIds) {
        RegisterControl(id, new CSatSortPushbutton(this));
        if (stylesMap) {
            stylesMap->RegisterUserAttribute(id);
        }
    }
}

void CSatsDataGrid::ApplyLayout() {
    RECT rect{};
    GetGridRect(rect);
    int widths[kCols];
    ColumnWidths(rect.right - rect.left, widths);
    const auto apply = [this](ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, const CGXStyle& style) {
        SetStyleRange(CGXRange(top, left, bottom, right), &style, kMergeOverride);
    };
    const auto header = [&](ROWCOL col) {
        const SortColumn* column = FindSortColumn(col);
        CGXStyle style;
        style.SetControlId(column->controlId).SetChoicesList(column->caption).SetHorizontalAlignment(1);
        apply(1, col, 1, col, style);
    };

    // Clears the borders everywhere first, so that the rules set below remain. Applied later, this
    // style would wipe them out again.
    CGXStyle noLines;
    noLines.SetBorders(kBorderAll, CGXPenValue(kPenNull, 1, RGB(0, 0, 0)));
    apply(0, 0, kRows, kCols, noLines);
    CGXStyle rightRule;
    rightRule.SetBorders(kBorderRight, BlackLine());
    apply(1, 6, 1, 9, rightRule);

    SetColWidth(1, 1, widths[0]);
    header(1);
    SetColWidth(2, 2, widths[1]);
    SetColWidth(3, 3, widths[2]);
    // The El header spans the elevation and the trend symbol beside it, which are separate cells
    // in the channel rows.
    SetCoveredCellsRowCol(1, 2, 1, 3);
    header(2);
    CGXStyle symbols;
    CGXFont symbolFont;
    symbolFont.SetFaceName(u"Symbol");
    symbols.SetFont(symbolFont).SetHorizontalAlignment(1);
    apply(kFirstChannelRow, 3, kLastChannelRow, 3, symbols);
    SetColWidth(4, 4, widths[3]);
    header(4);
    SetColWidth(5, 5, widths[4]);
    header(5);
    for (ROWCOL col = 6; col <= kCols; ++col) {
        SetColWidth(col, col, widths[col - 1]);
    }

    // The bar runs from 0 to 40 over four equal columns, 10 to a column, so each label names the
    // middle of its column: 5, 15, 25 and 35. Changing the bar's limits below means changing these
    // labels too.
    const TCHAR* const labels[] = {u"5", u"15", u"25", u"35"};
    for (ROWCOL col = 6; col <= kCols; ++col) {
        CGXStyle label;
        label.SetControlId(kStaticControl)
            .SetValue(labels[col - 6])
            .SetHorizontalAlignment(1)
            .SetInteriorColor(MenuColour())
            .SetBorders(kBorderBottom, BlackLine());
        apply(1, col, 1, col, label);
    }

    // This style sets no font, so column 3 keeps the Symbol font given to it above.
    CGXStyle body;
    body.SetControlId(kStaticControl).SetHorizontalAlignment(2).SetInteriorColor(MenuColour());
    apply(kFirstChannelRow, 1, kLastChannelRow, 5, body);

    CGXStyle bars;
    bars.SetControlId(kProgressControl)
        .SetValueLong(0)
        .SetUserAttribute(IDS_GRID_UA_PROGRESS_LOW, u"00")
        .SetUserAttribute(IDS_GRID_UA_PROGRESS_HIGH, u"40")
        .SetUserAttribute(IDS_GRID_UA_PROGRESS_CAPTION, u"")
        .SetTextColor(SystemColorValue(COLOR_ACTIVECAPTION))
        .SetInteriorColor(MenuColour());
    apply(kFirstChannelRow, 6, kLastChannelRow, 6, bars);
    // The bar's style is set in column 6 alone; covering columns 6 to 9 lets that one cell draw
    // across the whole scale.
    for (ROWCOL row = kFirstChannelRow; row <= kLastChannelRow; ++row) {
        SetCoveredCellsRowCol(row, 6, row, kCols);
    }

    CGXStyle summary;
    summary.SetControlId(kStaticControl).SetHorizontalAlignment(0).SetInteriorColor(MenuColour()).SetValue(u"");
    apply(kFirstSummaryRow, 1, kRows, kCols, summary);
    // The first summary row keeps columns 1 to 5 as single cells and joins the rest in two pairs;
    // each later row becomes one cell across the grid.
    SetCoveredCellsRowCol(kFirstSummaryRow, 6, kFirstSummaryRow, 7);
    SetCoveredCellsRowCol(kFirstSummaryRow, 8, kFirstSummaryRow, 9);
    for (ROWCOL row = kFirstSummaryRow + 1; row <= kRows; ++row) {
        SetCoveredCellsRowCol(row, 1, row, kCols);
    }
}

CSatSortPushbutton* CSatsDataGrid::SortButton(ROWCOL col) {
    const SortColumn* column = FindSortColumn(col);
    return column ? dynamic_cast<CSatSortPushbutton*>(GetRegisteredControl(column->controlId)) : nullptr;
}

// An unchanged text costs no repaint. The update lock is held while the style is stored, and then
// the single cell is redrawn. The former lock value is put back instead of FALSE, so a lock the
// caller already holds stays in force.
BOOL CSatsDataGrid::SetCellTextIfChanged(ROWCOL row, ROWCOL col, const CString& text) {
    if (GetValueRowCol(row, col) == text) {
        return FALSE;
    }
    CGXGridParam* param = GetParam();
    const BOOL locked = param->m_bLockUpdate;
    param->m_bLockUpdate = TRUE;
    CGXStyle value;
    value.SetValue(text);
    SetStyleRange(CGXRange(row, col, row, col), &value, kMergeOverride);
    param->m_bLockUpdate = locked;
    if (GetSafeHwnd()) {
        RedrawRowCol(row, col, row, col);
    }
    return TRUE;
}

// Before the grid has its parameters the call returns without noting the state, so a later call
// with the same value still takes effect. Only text colours change; the cell values stay.
void CSatsDataGrid::ShowStale(BOOL stale) {
    if (stale == m_shownStale || !GetParam()) {
        return;
    }
    m_shownStale = stale;
    const BOOL readOnly = IsReadOnly();
    // A read-only grid refuses style changes, so the protection is lifted for the recolouring and
    // its former state restored afterwards.
    SetReadOnly(FALSE);
    const COLORREF grey = SystemColorValue(COLOR_GRAYTEXT);
    CGXStyle texts;
    texts.SetTextColor(stale ? grey : SystemColorValue(COLOR_WINDOWTEXT));
    SetStyleRange(CGXRange(kFirstChannelRow, 1, kLastChannelRow, 5), &texts, kMergeOverride);
    CGXStyle bars;
    bars.SetTextColor(stale ? grey : SystemColorValue(COLOR_ACTIVECAPTION));
    SetStyleRange(CGXRange(kFirstChannelRow, 6, kLastChannelRow, 6), &bars, kMergeOverride);
    // The summary below the channels (satellites seen and tracked, the fix) is the same second's.
    SetStyleRange(CGXRange(kFirstSummaryRow, 1, kRows, kCols), &texts, kMergeOverride);
    SetReadOnly(readOnly);
    if (GetSafeHwnd()) {
        Redraw();
    }
}

void CSatsDataGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
    if (row != 1 || col < 1 || col > 5) {
        return;
    }
    for (ROWCOL i = 1; i <= 5; ++i) {
        if (i == 3) {
            continue;
        }
        CSatSortPushbutton* button = SortButton(i);
        if (i == col) {
            // The button's checked state must already reflect the press here: still checked means
            // its mode applies, unchecked means sorting is off. The owner is told before the
            // buttons further right are cleared, so its handler should go by g_satelliteSortMode
            // and not by the buttons.
            g_satelliteSortMode = button && button->IsChecked() ? FindSortColumn(i)->mode : kSatSortNone;
            if (m_owner && m_owner->GetSafeHwnd()) {
                m_owner->SendMessageW(kMsgSortModeChanged, 0, 0);
            }
        } else if (button) {
            button->ClearChecked();
        }
    }
}

void CSatsDataGrid::OnGridSetFocus(CWnd* oldWnd) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Asked before the base call, so that it tells whether a cell was current when the focus
    // arrived.
    const BOOL hadCell = GetCurrentCell(row, col);
    CButtonCellsGridWnd::OnGridSetFocus(oldWnd);
    if (hadCell) {
        if (CGXControl* control = GetCurrentCellControl()) {
            control->RedrawCell();
        }
        return;
    }
    SetCurrentCell(1, kSortColumns[0].col, 10);
}

// Moves along header row 1 and skips the covered column 3: right from 2 goes to 4, left from 4 to
// 2. The ends wrap, left from 1 to 5 and right from 5 to 1. Up acts as left and down as right;
// other directions return TRUE without moving.
BOOL CSatsDataGrid::ProcessMoveKey(int direction, int) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col)) {
        return SetCurrentCell(1, 1, 10);
    }
    // Signed, so that a step below column 1 can be tested with next <= 0.
    long next = static_cast<long>(col);
    switch (direction) {
    case 1: // up
    case 2: // left
        --next;
        if (next == 3) {
            next = 2;
        } else if (next <= 0) {
            next = 5;
        } else if (next > 5) {
            next = 1;
        }
        break;
    case 3: // down
    case 4: // right
        ++next;
        if (next == 3) {
            next = 4;
        } else if (next > 5 || next < 1) {
            next = 1;
        }
        break;
    default:
        return TRUE;
    }
    return SetCurrentCell(1, static_cast<ROWCOL>(next), 10);
}
