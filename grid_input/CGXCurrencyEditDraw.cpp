// The currency cell drawn: the edited cell by its editor window laid over the cell in the cell's font and
// colours (with the calculator's button when the cell asks for it), any other cell as static text.
#include "grid_input/CGXCurrencyEdit.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// Lays the editor window over the currency cell being edited and leaves other cells, and printing,
// to the static drawing. Draw takes the zoomed font, colours and text area from the cell's style,
// fits the window to them, then activates and shows it. m_bInSetup stays raised throughout Draw,
// so that plain text set meanwhile is not marked as the user's change. Hide shrinks and hides the
// window again and gives the focus back to the grid.
BOOL CurrencyCellBlackAndWhite(CGXGridCore* grid) {
    const CGXGridParam* param = grid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    return properties && properties->printing && properties->printBlackAndWhite;
}

} // namespace

void CGXCurrencyEdit::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                           const CGXStyle* standardStyle) {
    const BOOL setup = m_bInSetup;
    m_bInSetup = TRUE;
    if (!GetSafeHwnd() || !IsBoundTo(row, col) || !m_bActive || m_pGrid->IsPrinting()) {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        m_bInSetup = setup;
        return;
    }
    FreeStyle(FALSE);
    const CGXStyle& cached = GetCachedStyle();
    // The window lets go of its font only once it has the new one.
    CFont previous;
    // Detaching moves the old font handle into this local, which deletes it when Draw returns,
    // after WM_SETFONT below has given the window the new font.
    previous.Attach(m_cellFont.Detach());
    const LOGFONTW zoomed = cached.GetFont().GetLogFontZoomed(m_pGrid->GetZoom());
    m_cellFont.CreateFontIndirect(&zoomed);
    COLORREF text = cached.GetTextColor();
    COLORREF background = cached.GetInterior().GetColor();
    if (CurrencyCellBlackAndWhite(m_pGrid)) {
        text = RGB(0, 0, 0);
        background = RGB(255, 255, 255);
    }
    Format format(FALSE);
    GetFormat(format);
    format.SetBackgroundColor(background);
    SetFormat(format);

    DrawBackground(dc, rect, cached, TRUE);
    CRect r = CGXStatic::GetInnerRect(row, col, &rect, &cached);
    // The window's text goes where the cell draws it without the window: at the text area's corner.
    SetTextOrigin(CPoint(0, 0));
    CFont* oldFont = dc->SelectObject(&m_cellFont);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    dc->SelectObject(oldFont);
    m_nLineHeight = metrics.tmHeight + metrics.tmExternalLeading + 1;
    m_nWidestChar = metrics.tmMaxCharWidth;
    if (!cached.GetWrapText()) {
        if (cached.GetIncludeVerticalAlignment()) {
            const int vertical = cached.GetVerticalAlignment();
            if (vertical == DT_VCENTER && r.Height() - m_nLineHeight >= 0) {
                // With r from 10 to 40 and a line height of 17, top moves down by (30 - 17) / 2 =
                // 6 to 16, and bottom then becomes 16 + 17 - 1 = 32.
                r.top += (r.Height() - m_nLineHeight) / 2;
            } else if (vertical == DT_BOTTOM) {
                r.top = std::max<LONG>(r.top, r.bottom - m_nLineHeight);
            }
        }
        r.bottom = std::min<LONG>(r.bottom, r.top + m_nLineHeight - 1);
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_cellFont.m_hObject), TRUE);
    const CString attributes(cached.GetUserAttribute(kAttrAttributes).GetValue());
    // The fourth character of the attribute text switches the button: "0001" gives one, while
    // "0000" or a text shorter than four characters gives none.
    const UINT button = attributes.GetLength() > 3 && attributes[3] != u'0' ? kCalculatorBitmap : 0;
    if (button != GetButtonBitmapId()) {
        SetButtonBitmap(0u);
        if (button) {
            SetButtonBitmap(button);
        }
    }
    MoveWindow(&r, FALSE);
    GetFormat(format);
    format.SetBackgroundColor(background);
    format.SetNegativeColor(text);
    format.SetPositiveColor(text);
    SetFormat(format);
    SetActive(TRUE);
    CWnd* grid = GetGridWnd();
    // The editor takes the focus only from the grid window itself, so a redraw while another
    // window has the focus does not steal it.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
        m_pGrid->SetFocusChangeInProgress(TRUE);
        SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
        Invalidate(FALSE);
        UpdateWindow();
    }
    ShowWindow(SW_SHOW);
    SendMessage(EM_SETREADONLY, CGXStatic::IsReadOnly(), 0);
    UpdateWindow();
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    // The window rectangle comes in screen coordinates and must be turned into the grid's client
    // coordinates before it is excluded from painting.
    CRect editor;
    GetWindowRect(&editor);
    if (grid) {
        grid->ScreenToClient(&editor);
    }
    ExcludeRectFromPaint(editor);
    m_bInSetup = setup;
}

void CGXCurrencyEdit::Hide() {
    if (!GetSafeHwnd() || !IsWindowVisible()) {
        return;
    }
    m_pGrid->SetFocusChangeInProgress(TRUE);
    // Keys must not go on reaching a hidden window.
    if (::GetFocus() == m_hWnd && GetGridWnd()) {
        GetGridWnd()->SetFocus();
    }
    ::HideCaret(m_hWnd);
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
}

BOOL CGXCurrencyEdit::OnEraseBkgnd(CDC*) {
    return TRUE;
}
