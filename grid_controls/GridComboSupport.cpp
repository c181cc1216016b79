/*
 * Free functions that the list-like cells call for fonts, colours, measuring, activation and
 * partial painting. The only state kept here is the pop-up class name, held in the library state;
 * the rest work on the grid, style and windows passed in.
 */
#include "grid_controls/GridComboSupport.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/WideRuntime.h"
#include "platform/controls/ControlConstants.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"
#include "platform/framework/CWnd.h"

LPCTSTR GridPopupWindowClass() {
    GridLibraryState& state = GridLibraryState::Instance();
    // Registered once, then reused from the stored name.
    if (state.texts[kTextPopupClass].IsEmpty()) {
        state.texts[kTextPopupClass] = AfxRegisterWndClass(CS_SAVEBITS);
    }
    return state.texts[kTextPopupClass];
}

void ReturnActivationFromPopup(CWnd* popup, CWnd* grid) {
    const HWND hwnd = popup ? popup->GetSafeHwnd() : nullptr;
    // Does nothing unless the pop-up is the active window, so activation is not pulled away from
    // another one.
    if (!hwnd || !grid || !grid->GetSafeHwnd() || ::GetActiveWindow() != hwnd) {
        return;
    }
    if (CWnd* top = grid->GetTopLevelParent()) {
        top->SetActiveWindow();
    }
}

void CreateZoomedCellFont(CFont& font, CGXGridCore* grid, const CGXStyle& style) {
    CGXFont zoomed(style.GetFont());
    // Zoom is a percentage: size 10 at zoom 150 gives 15.
    zoomed.SetSize(zoomed.GetSize() * grid->GetZoom() * 0.01);
    LOGFONTW logFont = zoomed.GetLogFont();
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    font.CreateFontIndirect(&logFont);
}

void GetCellListColors(CGXGridCore* grid, const CGXStyle& style, COLORREF& text, COLORREF& background) {
    CGXGridParam* param = grid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    if (properties && properties->printing && properties->printBlackAndWhite) {
        text = RGB(0, 0, 0);
        background = RGB(255, 255, 255);
        return;
    }
    text = style.GetTextColorValue();
    background = style.GetInterior().GetColor();
}

int MeasureCellTextHeight(CGXGridCore* grid, const CGXStyle& style, int* externalLeading) {
    CWnd* window = grid->GridWnd();
    // Without a grid window the height is 0 and externalLeading is left unset.
    if (!window || !window->GetSafeHwnd()) {
        return 0;
    }
    CClientDC dc(window);
    // LoadFont's returned font is selected back before the DC goes.
    CFont* old = grid->LoadFont(&dc, &style, nullptr);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    if (old) {
        dc.SelectObject(old);
    }
    if (externalLeading) {
        *externalLeading = metrics.tmExternalLeading;
    }
    return metrics.tmHeight;
}

void PaintOnlyShownPartUnderFrozenLines(CWnd& window, CGXGridCore* grid, CDC* dc, const RECT& cell, ROWCOL row,
                                        ROWCOL col, POINT windowOrigin) {
    // With 2 frozen rows and top row 10, rows 3 to 9 count as under the frozen lines.
    const BOOL underRows = row > grid->GetFrozenRows() && row < grid->GetTopRow();
    const BOOL underCols = col > grid->GetFrozenCols() && col < grid->GetLeftCol();
    if (!underRows && !underCols) {
        return;
    }
    CRect cellArea;
    grid->GetGridRect(cellArea);
    CRect shown;
    shown.IntersectRect(&cell, &cellArea);
    shown.OffsetRect(-windowOrigin.x, -windowOrigin.y);
    // Validation must come first; the other way round it would cancel the clip box marked below.
    window.ValidateRect(&shown);
    CRect clip;
    dc->GetClipBox(&clip);
    clip.OffsetRect(-windowOrigin.x, -windowOrigin.y);
    window.InvalidateRect(&clip, TRUE);
}

int CellValueNumber(const CString& text) {
    return _wtoi(text);
}

