// The date-time cell drawn: the current cell being edited by its window over the cell, any other cell by
// drawing the gadgets of an off-screen date-time edit laid out in the cell; and the cell's size.
#include "grid_input/CGXDateTimeCtrl.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "grid_input/CGXBDTButtonGadget.h"
#include "grid_input/CGXBDTListGadget.h"
#include "grid_input/CGXBDTNumericGadget.h"
#include "grid_input/CGXBDTSpinGadget.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace {

// Paints a date-time cell and works out its size. Draw gives the active current cell to the edit
// window, which receives the cell's font and colours and is moved over it; other cells, and
// printed ones, go through the off-screen control m_captive[0]. Drawing and sizing share that
// control, so both give it the style's picture, then the cell's value if there is one, before the
// gadgets are measured. The cell's font must already be selected in the device context by then,
// because the gadgets are measured against it. Hide takes the window away and returns the focus to
// the grid.
constexpr UINT kDateTimeCellGadgetFormat = DT_CENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX;

// TRUE only while printing with the black-and-white property set, so the property alone leaves the
// screen colours as they are. A grid without parameters or properties counts as coloured.
BOOL DateTimeCellBlackAndWhite(CGXGridCore* grid) {
    const CGXGridParam* param = grid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    return properties && properties->printing && properties->printBlackAndWhite;
}

} // namespace

// Uses CGXControl's rule. Both drawing paths call CGXStatic::GetInnerRect by name instead, so a
// change here does not move the drawn text.
CRect CGXDateTimeCtrl::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    return CGXControl::GetInnerRect(row, col, cellRect, style);
}

// Widens by five pixels before CGXStatic adds its own borders: gadgets 45 wide are passed on as
// 50.
CSize CGXDateTimeCtrl::AddBorderSize(int width, int height, const CGXStyle& style) {
    return CGXStatic::AddBorderSize(width + 5, height, style);
}

// The window serves only a cell that is bound, active and current while the grid is not printing.
// If one of these fails the gadgets are drawn instead, so printing does not move or show the
// window.
void CGXDateTimeCtrl::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                           const CGXStyle* standardStyle) {
    if (GetSafeHwnd() && IsBoundTo(row, col) && m_bActive && !m_pGrid->IsPrinting() &&
        m_pGrid->IsCurrentCell(row, col)) {
        DrawWithWindow(dc, rect, row, col, style, standardStyle);
    } else {
        DrawWithoutWindow(dc, rect, row, col, style, standardStyle);
    }
}

void CGXDateTimeCtrl::DrawWithWindow(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                     const CGXStyle* standardStyle) {
    const CGXStyle& cached = GetCachedStyle();
    DrawBackground(dc, rect, cached, TRUE);
    // The window lets go of its font only once it has the new one.
    CFont previous;
    // The old handle moves to a local that deletes it on return, after WM_SETFONT has been sent.
    // It also leaves m_font empty, ready to take the new handle.
    previous.Attach(m_font.Detach());
    const LOGFONTW zoomed = cached.GetFont().GetLogFontZoomed(m_pGrid->GetZoom());
    m_font.CreateFontIndirect(&zoomed);
    SetFieldColors(cached.GetTextColor(), cached.GetInterior().GetColor());
    const CRect text = CGXStatic::GetInnerRect(row, col, &rect, &cached);
    // Font and position are both set without a redraw; Invalidate and UpdateWindow then paint the
    // window once, with everything in place.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);
    MoveWindow(&text, FALSE);
    ShowWindow(SW_SHOW);
    Invalidate(FALSE);
    UpdateWindow();
    CWnd* grid = GetGridWnd();
    // The focus moves only if the grid window itself holds it, so a repaint does not pull it away
    // from some other window.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
        m_pGrid->SetFocusChangeInProgress(TRUE);
        SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    ExcludeRectFromPaint(text);
}

// In a rectangle from 10 to 110, two right-fixed gadgets 16 and 18 wide get 94 to 110 and 76 to
// 94, while the others follow one another from 11. The two runs are not kept apart, so they can
// overlap in a narrow cell.
void CGXDateTimeCtrl::LayoutInRect(CGXBDateTimeCtrl& target, CDC* dc, const CRect& rect) {
    // As the window lays its gadgets out: one pixel in from the corner, the buttons against the right edge.
    int x = rect.left + 1;
    int right = rect.right;
    for (int i = 0; i < target.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = target.GetGadget(i);
        gadget->CalcSize(dc);
        const CRect size = gadget->GetRect();
        const int width = size.Width();
        if (gadget->GetStyle() & kGadgetFixedRight) {
            gadget->SetRect(CRect(right - width, rect.top, right, rect.bottom));
            right -= width;
            continue;
        }
        // A measured bottom of -1 stands for a gadget without a height of its own: it reaches down
        // to the rectangle's bottom.
        const int bottom = size.bottom == -1 ? rect.bottom : rect.top + 1 + size.Height();
        gadget->SetRect(CRect(x, rect.top + 1, x + width, bottom));
        x += width;
    }
}

void CGXDateTimeCtrl::DrawWithoutWindow(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                        const CGXStyle* standardStyle) {
    DrawBackground(dc, rect, style, FALSE);
    CGXCaptiveDateTimeCtrl& captive = m_captive[0];
    if (!captive.GetSafeHwnd()) {
        CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    const CRect text = CGXStatic::GetInnerRect(row, col, &rect, &style);
    const BOOL current = m_pGrid->IsCurrentCell(row, col) && !m_pGrid->IsPrinting();
    const CGXGridParam* param = m_pGrid->GetParam();
    // A read-only cell or grid counts here only while the parameter that protects read-only data
    // is on.
    const BOOL readOnly =
        param && param->m_bReadOnlyProtectsData && (m_pGrid->IsReadOnly() || style.GetReadOnly());
    const BOOL showButton = m_bAlwaysShowButton || current;
    // A current read-only cell thus keeps its drop-down button but loses the spin button, unless
    // the spin button is set to show always.
    const BOOL showSpin = m_bAlwaysShowSpin || (current && !readOnly);
    ApplyDateTimeStyle(&captive, style);
    const CString valueText = style.GetIncludeValue() ? CString(style.GetValue()) : CString();
    COleDateTime value;
    // An empty text is ruled out before parsing, because the default asked for with TRUE would
    // otherwise fill an empty cell with a date.
    const BOOL hasValue = !valueText.IsEmpty() && ParseCellValue(&captive, valueText, TRUE, value);
    if (hasValue) {
        captive.SetDateTimeQuietly(value);
    }
    LayoutInRect(captive, dc, text);
    const BOOL blackAndWhite = DateTimeCellBlackAndWhite(m_pGrid);
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(blackAndWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor());
    dc->SetTextColor(blackAndWhite ? RGB(0, 0, 0) : style.GetTextColor());
    // Going from the last gadget to the first leaves the one with the lower index on top where two
    // overlap.
    for (int i = captive.GetGadgetCount() - 1; i >= 0; --i) {
        CGXBDTGadget* gadget = captive.GetGadget(i);
        CRect meets;
        if (!meets.IntersectRect(&gadget->GetRect(), &text)) {
            continue;
        }
        if (auto* spin = dynamic_cast<CGXBDTSpinGadget*>(gadget)) {
            if (showSpin) {
                DrawSpinGadget(dc, spin, text);
            }
        } else if (auto* button = dynamic_cast<CGXBDTButtonGadget*>(gadget)) {
            if (showButton) {
                DrawButtonGadget(dc, button, text);
            }
        } else if (!hasValue) {
            // Without a value the shared control may still hold an earlier cell's date, so its
            // fields and fixed texts are left out; only the buttons above are drawn.
            continue;
        } else if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            DrawNumericGadget(dc, numeric, text);
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            DrawListGadget(dc, list, text);
        } else if (auto* fixedText = dynamic_cast<CGXBDTStaticGadget*>(gadget)) {
            DrawStaticGadget(dc, fixedText, text);
        }
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

namespace {

void DrawDateTimeCellText(CDC* dc, const CString& text, const CRect& where, const CRect& clip, BOOL highlighted) {
    COLORREF oldText = 0;
    if (highlighted) {
        dc->FillSolidRect(&where, GridSysColorCache::GetColor(COLOR_HIGHLIGHT));
        oldText = dc->SetTextColor(GridSysColorCache::GetColor(COLOR_HIGHLIGHTTEXT));
    }
    GetDrawingAndFormatting()->DrawText(dc, text, -1, where.left, where.top, where.right, where.bottom,
                                        kDateTimeCellGadgetFormat, &clip);
    // The next gadget is drawn with the same device context and relies on finding the cell's own
    // text colour there.
    if (highlighted) {
        dc->SetTextColor(oldText);
    }
}

} // namespace

void CGXDateTimeCtrl::DrawNumericGadget(CDC* dc, CGXBDTNumericGadget* gadget, const CRect& cell) {
    DrawDateTimeCellText(dc, gadget->GetDisplayText(), gadget->GetRect(), cell, gadget->IsSelected());
}

void CGXDateTimeCtrl::DrawListGadget(CDC* dc, CGXBDTListGadget* gadget, const CRect& cell) {
    DrawDateTimeCellText(dc, gadget->GetDisplayText(), gadget->GetRect(), cell, gadget->IsSelected());
}

void CGXDateTimeCtrl::DrawStaticGadget(CDC* dc, CGXBDTStaticGadget* gadget, const CRect& cell) {
    DrawDateTimeCellText(dc, gadget->GetText(), gadget->GetRect(), cell, FALSE);
}

void CGXDateTimeCtrl::DrawButtonGadget(CDC* dc, CGXBDTButtonGadget* gadget, const CRect&) {
    CGXBDTButtonGadget::DrawButtonFace(dc, gadget->GetRect(), gadget->GetBitmap(), FALSE);
}

void CGXDateTimeCtrl::DrawSpinGadget(CDC* dc, CGXBDTSpinGadget* gadget, const CRect&) {
    CGXBDTSpinGadget::DrawSpin(dc, gadget->GetRect(), FALSE, FALSE);
}

// Gives 0 by 0 for a cell without a value or with a text that does not parse. The early return
// comes before the font is selected, so it has nothing to restore.
CSize CGXDateTimeCtrl::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle* standard,
                                    BOOL, int) {
    CGXCaptiveDateTimeCtrl& captive = m_captive[0];
    if (!captive.GetSafeHwnd() || !style.GetIncludeValue()) {
        return CSize(0, 0);
    }
    ApplyDateTimeStyle(&captive, style);
    CFont* oldFont = SelectCellFont(dc, style, standard);
    COleDateTime value;
    CSize size(0, 0);
    if (ParseCellValue(&captive, style.GetValue(), FALSE, value)) {
        captive.SetDateTimeQuietly(value);
        TEXTMETRICW metrics{};
        dc->GetTextMetrics(&metrics);
        // The height starts at one text line plus a pixel and grows to the lowest gadget bottom: a
        // line of 16 gives 17, and a gadget ending at 20 raises it to 20. A bottom of -1 never
        // raises it.
        int height = metrics.tmHeight + metrics.tmExternalLeading + 1;
        int width = 0;
        for (int i = 0; i < captive.GetGadgetCount(); ++i) {
            CGXBDTGadget* gadget = captive.GetGadget(i);
            gadget->CalcSize(dc);
            const CRect r = gadget->GetRect();
            // The spin and drop-down buttons count too, even where the cell would be drawn without
            // them.
            width += r.Width();
            height = std::max<int>(height, r.bottom);
        }
        size = AddBorderSize(width, height, style);
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    return size;
}

void CGXDateTimeCtrl::Hide() {
    if (!GetSafeHwnd() || !IsWindowVisible()) {
        return;
    }
    // The flag covers the whole hiding, since both the SetFocus call and hiding a focused window
    // can change the focus.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    // Keys must not go on reaching a hidden window: the grid hands them to whichever cell is current next.
    if (::GetFocus() == m_hWnd && GetGridWnd()) {
        GetGridWnd()->SetFocus();
    }
    ::HideCaret(m_hWnd);
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
}

// A control not bound to a cell stays white, as the cached style is read only when bound.
// Returning TRUE tells Windows that the background is done.
BOOL CGXDateTimeCtrl::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_bBound) {
        dc->FillSolidRect(&client, GetCachedStyle().GetInterior().GetColor());
    }
    return TRUE;
}
