// What the list-like cells share: the private messages between a grid-drawn combobox and its dropped list,
// the cell font at the grid's zoom, the colours a cell's list takes, text measures in the cell font and the paint
// of a window partly under frozen lines.
#pragma once

#include "grid/base/GridDefs.h"
#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "platform/base/WindowTypes.h"

class CDC;
class CFont;
class CGXGridCore;
class CGXStyle;
class CWnd;

// The dropped list tells its combobox's edit window (wParam and lParam as each says).
enum GridComboMessage : UINT {
    // Take the selected item and close (a release over an item, Enter or Tab in the list).
    kComboTakeAndClose = 0x7AD,
    // Close; lParam non-zero: the cell goes on being edited (Esc, Alt+Down, the combobox itself).
    kComboClose = 0x7B8,
    // A key moved the selection: take it, stay open.
    kComboSelectionMoved = 0x7C3,
    // Posted when the list lost the focus: close unless the focus stayed in the grid.
    kComboListLostFocus = 0x7C4,
};

// The library's class for pop-ups (registered at start-up, or now for a library not started).
LPCTSTR GridPopupWindowClass();
// A pop-up about to go that has the activation gives it back to the grid's top-level window first, so that
// the activation (and with it the keyboard) never falls on nothing between the two.
void ReturnActivationFromPopup(CWnd* popup, CWnd* grid);
// The style's font at the grid's zoom, without rotation, into `font` (which must be empty).
void CreateZoomedCellFont(CFont& font, CGXGridCore* grid, const CGXStyle& style);
// The cell's text and background colours; black on white while the grid prints in black and white.
void GetCellListColors(CGXGridCore* grid, const CGXStyle& style, COLORREF& text, COLORREF& background);
// Text height (and external leading) of the style's font at the grid's zoom, measured in a DC of the grid
// window.
int MeasureCellTextHeight(CGXGridCore* grid, const CGXStyle& style, int* externalLeading = nullptr);
// A window over a cell past the frozen rows but above the first scrolled row shown (or likewise for columns)
// lies partly under the frozen lines: the cell's part inside the grid's cell area is validated and only the
// DC's clip box painted. `windowOrigin` is the window's top-left in the grid's coordinates.
void PaintOnlyShownPartUnderFrozenLines(CWnd& window, CGXGridCore* grid, CDC* dc, const RECT& cell, ROWCOL row,
                                        ROWCOL col, POINT windowOrigin);
// The number a cell value names, as the C runtime reads decimal text (0 when it is none).
int CellValueNumber(const CString& text);
