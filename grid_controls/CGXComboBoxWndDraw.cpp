// The combobox-window cell's geometry and drawing: the button's column and place, the window placed over
// the edited cell with room for its dropped list, and the other cells drawn as static text (or by the
// window's owner drawing).
#include "grid_controls/CGXComboBoxWnd.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"

#include <algorithm>

// ---- Geometry

CRect CGXComboBoxWnd::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    // The button column is taken off here and put back in PlaceChildren under the same test, so
    // the two conditions must change together or the button lands in the wrong place.
    CRect rect = CGXStatic::GetInnerRect(row, col, cellRect, style);
    const BOOL current = m_pGrid->IsCurrentCell(row, col);
    // The cell being edited gives up no column, because the window that lies over it spans that
    // part too.
    if (current && m_bActive && IsBoundTo(row, col)) {
        return rect;
    }
    if (current || m_bButtonOnEveryCell || !m_bButtonOnlyOnCurrentCell) {
        rect.right -= kButtonColumn;
    }
    rect.left += 2;
    return rect;
}

// A width that just fits the text is widened by the button column and 4 pixels before the base
// class adds its borders, so text sized this way still fits beside the button.
CSize CGXComboBoxWnd::AddBorderSize(int width, int height, const CGXStyle& style) {
    return CGXStatic::AddBorderSize(width + kButtonColumn + 4, height, style);
}

// Takes the larger of two sizes, width and height each on its own: the static text's size, and one
// made from the font's line height and the widest line of the choice list. A window with owner
// drawing gets an empty size, as its items are not measured as text.
CSize CGXComboBoxWnd::CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                                   BOOL heightForWidth, int extra) {
    if (GetSafeHwnd() && IsOwnerDrawn()) {
        return CSize(0, 0);
    }
    const CSize text = CGXStatic::CalcCellSize(dc, row, col, style, standard, heightForWidth, extra);
    CFont* oldFont = SelectCellFont(dc, style, standard);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    // With a text height of 16, no external leading, an inner frame and a margin of 1, the height
    // is 16 + 2 + 2 = 20 before borders.
    CSize own(0, metrics.tmExternalLeading + metrics.tmHeight + 2 + (m_bInnerFrame ? 2 * m_nFrameMargin : 0));
    if (m_bFillWithChoiceList && style.GetIncludeChoicesList()) {
        CString rest = style.GetChoicesList();
        CString line;
        // The loop relies on SplitFirstLine taking the measured line off the rest; it ends when
        // nothing is left.
        while (!rest.IsEmpty()) {
            SplitFirstLine(rest, line);
            own.cx = std::max<LONG>(own.cx, dc->GetTextExtent(line).cx);
        }
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    own = AddBorderSize(own.cx, own.cy, style);
    return CSize(std::max(text.cx, own.cx), std::max(text.cy, own.cy));
}

// Zero means not measured yet. Once set, the height is kept for later calls, until
// MeasureWindowFont replaces it with that of the edit window's font.
void CGXComboBoxWnd::CacheTextHeight(const CGXStyle& style) {
    if (m_nTextHeight == 0) {
        m_nTextHeight = MeasureCellTextHeight(m_pGrid, style);
    }
}

void CGXComboBoxWnd::PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) {
    if (!m_pButton) {
        return;
    }
    // The rectangle is the text's; the button takes the column kept free at its right.
    CRect cell(rect);
    const BOOL current = m_pGrid->IsCurrentCell(row, col);
    // Undoes the subtraction made in GetInnerRect, so that the button is laid out from the cell's
    // right side again.
    if (!(current && m_bActive && IsBoundTo(row, col)) &&
        (current || m_bButtonOnEveryCell || !m_bButtonOnlyOnCurrentCell)) {
        cell.right += kButtonColumn;
    }
    // The button is 15 pixels wide: a cell from 0 to 100 puts it at 84 to 99. In a cell only 10
    // wide the left side stops at 1 instead of going to -6.
    CRect button(std::max(cell.right - 16, cell.left + 1), cell.top, cell.right - 1, cell.bottom - 1);
    // The style stays null for a cell that is neither bound nor given a button of its own, and the
    // button then keeps the cell's full height.
    const CGXStyle* style = nullptr;
    if (IsBoundTo(row, col)) {
        style = &GetCachedStyle();
    } else if (m_bButtonOnEveryCell) {
        style = &m_pGrid->LookupStyleRowCol(row, col);
    }
    if (m_bFitHeightToFont && style) {
        CacheTextHeight(*style);
        // With a text height of 16, a margin of 1 and a cell 40 high, the line is 18. Centred, the
        // button starts 40 - 18 halved less 1, that is 10 below the cell's top, and ends at 29.
        const int line = std::min(m_nTextHeight + 2, cell.Height() - 2 * m_nFrameMargin);
        if (style->GetVerticalAlignment() == kTextVCenter) {
            button.top = cell.top + (cell.Height() - line) / 2 - m_nFrameMargin;
        } else if (style->GetVerticalAlignment() == kTextBottom) {
            button.top = cell.bottom - 2 * m_nFrameMargin - line;
        }
        button.bottom = button.top + 2 * m_nFrameMargin + line - 1;
    }
    m_pButton->SetRect(button);
}

void CGXComboBoxWnd::GetComboWindowRect(CRect& out, const RECT& cellRect) {
    out = cellRect;
}

// ---- Drawing

void CGXComboBoxWnd::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                          const CGXStyle* standardStyle) {
    // The live window serves just the bound, active cell on the screen; a printout of the same
    // cell falls through to the static or owner drawing.
    if (IsBoundTo(row, col) && m_bActive && !m_pGrid->IsPrinting() && GetSafeHwnd()) {
        DrawActive(dc, rect, row, col, style, standardStyle);
        return;
    }
    // DrawOwnerDrawnCell reads the text height without measuring it, so it has to be known by now.
    if (m_bFitHeightToFont) {
        CacheTextHeight(style);
    }
    if (GetSafeHwnd() && IsOwnerDrawn()) {
        DrawOwnerDrawnCell(dc, rect, row, col, style, standardStyle);
    } else {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
    }
}

// Needs m_font to be created already. The height found here sizes both the selection field and the
// room for the dropped list.
void CGXComboBoxWnd::MeasureWindowFont(CDC* dc) {
    CFont* old = dc->SelectObject(&m_font);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    m_nTextHeight = metrics.tmHeight;
    if (old) {
        dc->SelectObject(old);
    }
}

// Shrinks the rectangle to one line of text, placed by the vertical alignment, and returns the
// height for the combobox's selection field. With a text height of 16, a margin of 1 and a centred
// cell 40 high, the field is 18 high and 11 down; an inner frame makes the result 16, otherwise
// the rectangle grows by 1 above and below and 18 is returned.
int CGXComboBoxWnd::FitSelectionField(CRect& r, const CGXStyle& style) {
    int height = r.Height();
    if (m_bFitHeightToFont) {
        const int selection = std::min(m_nTextHeight + 2, height);
        if (style.GetVerticalAlignment() == kTextVCenter) {
            r.top += (height - selection) / 2;
        } else if (style.GetVerticalAlignment() == kTextBottom) {
            // Bottom alignment leaves 2 pixels free under the field.
            r.top = r.bottom - selection - 2;
        }
        height = selection;
        r.bottom = r.top + height;
    }
    if (m_bInnerFrame) {
        return height - 2 * m_nFrameMargin;
    }
    r.InflateRect(0, m_nFrameMargin);
    return height;
}

// Hides the window, gives it the cell's font and place, and shows it again, so a change of style,
// zoom or scroll position is taken up by a repaint.
void CGXComboBoxWnd::DrawActive(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                const CGXStyle* standardStyle) {
    if (GetSafeHwnd() && IsWindowVisible() && GetDroppedState()) {
        // A repaint while the list is open (the arrow that opened it drawn up again) leaves the window and its
        // list as they are: placing the window anew would close the list.
        const CGXStyle& cached = GetCachedStyle();
        DrawBackground(dc, rect, cached, TRUE);
        ExcludeRectFromPaint(CGXControl::GetInnerRect(row, col, &rect, &cached));
        CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    // Read before the window is hidden and rebuilt, and put back after the text limit is set, so a
    // repaint does not lose the user's selection.
    int selStart = 0;
    int selEnd = 0;
    GetEditSelection(selStart, selEnd);
    if (m_pButton) {
        m_pButton->SetRect(CRect());
    }
    Hide();

    const CGXStyle& cached = GetCachedStyle();
    // The window goes on using the old font handle until SetFont hands it the new one, so the old
    // font is held here to the end of the method.
    CFont previous;
    previous.Attach(m_font.Detach());
    CreateZoomedCellFont(m_font, m_pGrid, cached);
    COLORREF text = 0;
    COLORREF background = 0;
    GetCellListColors(m_pGrid, cached, text, background);

    DrawBackground(dc, rect, cached, TRUE);
    CRect r = CGXControl::GetInnerRect(row, col, &rect, &cached);
    MeasureWindowFont(dc);
    m_rgbBackground = background;
    SetFont(&m_font, TRUE);

    const int selectionHeight = FitSelectionField(r, cached);
    ExcludeRectFromPaint(r);
    // A combobox's window height includes its dropped list. Three items with a text height of 16
    // and a margin of 1 add 3 * 20 = 60 pixels; longer lists stop at kDroppedLines.
    r.bottom += std::min(GetCount(), kDroppedLines) * (m_nTextHeight + 2 * m_nFrameMargin + 2);

    CRect window;
    GetComboWindowRect(window, r);
    MoveWindow(&window, FALSE);
    SetActive(TRUE);
    const BOOL windows4 = GridLibraryState::Instance().isWindows4OrLater;
    // Index -1 addresses the selection field rather than a list item, and the height is held to at
    // least 1.
    SetItemHeight(-1, static_cast<UINT>(std::max(1, selectionHeight + (windows4 ? 0 : m_nFrameMargin))));

    ShowWindow(SW_HIDE);
    CWnd* grid = GetGridWnd();
    // The focus moves into the combobox just when the grid's own window has it, so a repaint does
    // not pull it from another window. The flag marks the change as the grid's own.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
        m_pGrid->SetFocusChangeInProgress(TRUE);
        SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    if (cached.GetIncludeMaxLength() && cached.GetMaxLength() > 0) {
        LimitText(cached.GetMaxLength());
    }
    SetEditSelection(selStart, selEnd);
    ShowWindow(SW_SHOW);

    PaintOnlyShownPartUnderFrozenLines(*this, m_pGrid, dc, rect, row, col, window.TopLeft());
    UpdateWindow();
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

// Fills in a draw request by hand and passes it to DrawItem, so the code that paints the list's
// items also paints cells the window does not cover.
void CGXComboBoxWnd::DrawOwnerDrawnCell(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                        const CGXStyle* standardStyle) {
    DrawBackground(dc, rect, style, FALSE);
    CRect inner = CGXControl::GetInnerRect(row, col, &rect, &style);
    if (m_bFitHeightToFont) {
        const int line = std::min(m_nTextHeight + 2, inner.Height());
        if (style.GetVerticalAlignment() == kTextVCenter) {
            inner.top += (inner.Height() - line) / 2;
        } else if (style.GetVerticalAlignment() == kTextBottom) {
            inner.top = inner.bottom - line - 2;
        }
        inner.bottom = inner.top + 2 * m_nFrameMargin + line - 1;
    }
    CRect item = inner;
    // No frame is drawn in print or when the style brings a 3D frame of its own; where one is
    // drawn, the item gives up 2 pixels on each side.
    const BOOL framed = !m_pGrid->IsPrinting() && !(style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0) &&
                        m_bDrawFrame;
    if (framed) {
        GetDrawingAndFormatting()->Draw3dFrame(dc, inner.left, inner.top, inner.right, inner.bottom, 1,
                                               RGB(0, 0, 0), RGB(255, 255, 255));
        item.DeflateRect(2, 2);
    }
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID());
    // The cell's value is read as the number of a list item, and a cell without a value shows item
    // 0.
    draw.itemID = static_cast<UINT>(style.GetIncludeValue() ? CellValueNumber(style.GetValue()) : 0);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_SELECTED;
    draw.hwndItem = m_hWnd;
    draw.hDC = dc->GetSafeHdc();
    draw.rcItem = item;
    draw.itemData = GetItemData(static_cast<int>(draw.itemID));
    DrawItem(&draw);
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}
