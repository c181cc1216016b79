/*
 * Paints a row of raised column titles in a pop-up window that the combobox creates, positions and
 * shows. The owner sets the title and layout first, and each paint then reads them through the
 * stored values and borrowed pointers. Setting either one does not repaint the window, so the
 * owner must invalidate it.
 */
#include "grid_controls/CGXTabbedLBoxHeader.h"

#include "grid/runtime/CGXDIB.h"
#include "grid/runtime/CGXDIBPool.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_controls/GridComboSupport.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGXTabbedLBoxHeader, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CGXTabbedLBoxHeader::CreateHeader() {
    // A window of the desktop: a top-level pop-up here (a child of nothing cannot be made).
    const DWORD exStyle = GridLibraryState::Instance().isWin32s ? 0 : WS_EX_TOOLWINDOW;
    // Created hidden at 1 by 1 pixel; the owner's SetWindowPos gives it its size and shows it.
    return CreateEx(exStyle, GridPopupWindowClass(), nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
}

void CGXTabbedLBoxHeader::SetLayout(BOOL showAll, int textColumn, int columnCount,
                                    const std::vector<int>* positions, CFont* font) {
    m_bShowAll = showAll;
    m_nTextColumn = textColumn;
    m_nColumnCount = columnCount;
    m_pPositions = positions;
    m_pFont = font;
}

void CGXTabbedLBoxHeader::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = m_pFont && m_pFont->GetSafeHandle() ? dc.SelectObject(m_pFont) : nullptr;
    // When all columns show and the text column is not the first, the title line's first field is
    // left out, so column 0 shows field 1.
    const int skipped = m_bShowAll && m_nTextColumn > 0 ? 1 : 0;
    const int columns = m_bShowAll && m_pPositions ? std::min<int>(m_nColumnCount, m_pPositions->size()) : 0;
    int left = client.left;
    // Runs once more than there are separators, as the last title fills the rest. Positions 60 and
    // 130 in a width of 200 give 0-59, 60-129 and 130-200. Without show-all, a single title spans
    // the width.
    for (int column = 0; column <= columns; ++column) {
        const BOOL last = column == columns;
        const int right = last ? client.right : client.left + (*m_pPositions)[static_cast<size_t>(column)] - 1;
        // A separator left of the current start gives an empty rectangle instead of a reversed
        // one.
        CRect edge(left, client.top, std::max(left, right), client.bottom);
        DrawEdgeRect(&dc, edge, BDR_RAISEDINNER, FALSE);
        const CString title = TabListColumn(m_strTitle, column + skipped);
        CRect inside(edge);
        inside.DeflateRect(1, 1);
        if (HGLOBAL dib = title.IsEmpty() ? nullptr : GetDIBPool()->LookupDIB(title)) {
            CGXDIB::Draw(&dc, dib, inside, CGXDIB::kClipAndAlign, CGXDIB::kCenter | CGXDIB::kVCenter);
        } else {
            dc.DrawText(title, &inside, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        }
        left = edge.right + 1;
    }
    // The borrowed font must be out of the DC before the DC is released.
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
}
