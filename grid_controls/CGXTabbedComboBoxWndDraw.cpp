// The tabbed combobox-window cell's drawing: the window placed over the edited cell, other cells as text or
// as the bitmap their text names; clicks that open the list; and the dropped list placed when it asks for
// its colours.
#include "grid_controls/CGXTabbedComboBoxWnd.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDIBPool.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "grid_controls/GridComboSupport.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/base/WideRuntime.h"
#include "platform/controls/ControlConstants.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// One dropped list is placed at a time (moving it makes it paint and ask again).
BOOL g_tabbedListPlacing = FALSE;

} // namespace

// Takes the window path only for the bound, active cell on screen with a live window; other cells,
// and printing, get a picture or static text. Placing the combobox is thus a side effect of
// painting, which is why the click handlers force a grid update before they post a click.
void CGXTabbedComboBoxWnd::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                const CGXStyle* standardStyle) {
    if (!IsBoundTo(row, col) || !m_bActive || m_pGrid->IsPrinting() || !GetSafeHwnd()) {
        if (m_bFitHeightToFont) {
            CacheTextHeight(style);
        }
        CString shown;
        ValueToDisplayText(shown, row, col, nullptr, style);
        // The display text doubles as a bitmap name: when the pool finds a DIB under it, the
        // picture replaces the text.
        if (!shown.IsEmpty() && GetDIBPool()->LookupDIB(shown)) {
            DrawBackground(dc, rect, style, FALSE);
            CGXDrawingAndFormatting::DrawCellPicture(dc, shown, GetInnerRect(row, col, &rect, &style), style);
            CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        } else {
            CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        }
        return;
    }
    // ChildClicked raises this flag for a window already in place; it uses up one paint and leaves
    // the window alone.
    if (m_bSkipNextPaint) {
        m_bSkipNextPaint = FALSE;
        return;
    }
    DrawActiveTabbed(dc, rect, row, col, style, standardStyle);
}

// Refreshes font, colours and margins on each paint, but moves and shows the window only when its
// rectangle changed or it was hidden.
void CGXTabbedComboBoxWnd::DrawActiveTabbed(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col,
                                            const CGXStyle& style, const CGXStyle* standardStyle) {
    int selStart = 0;
    int selEnd = 0;
    // Read before the font, size and focus change, since those can disturb the selection; it is
    // put back as the last step of placing.
    GetEditSelection(selStart, selEnd);
    if (m_pButton) {
        m_pButton->SetRect(CRect());
    }
    const BOOL wasShown = IsWindowVisible();
    const CGXStyle& cached = GetCachedStyle();
    CFont previous;
    // The window still uses the old font until SetFont below, so a local keeps that handle alive
    // to the end of the method. Detaching also leaves m_font empty, as CreateZoomedCellFont
    // requires.
    previous.Attach(m_font.Detach());
    CreateZoomedCellFont(m_font, m_pGrid, cached);
    GetCellListColors(m_pGrid, cached, m_rgbCellText, m_rgbCellBackground);
    m_rgbBackground = m_rgbCellBackground;

    CRect r = CGXControl::GetInnerRect(row, col, &rect, &cached);
    MeasureWindowFont(dc);
    SetFont(&m_font, FALSE);
    // The window covers the grid lines above and left of the cell; its text stays where the cell drew it.
    if (m_pGrid->LinesOn(FALSE)) {
        r.top -= 1;
    }
    m_nLeftLineCovered = m_pGrid->LinesOn(TRUE) ? 1 : 0;
    r.left -= m_nLeftLineCovered;
    if (m_pEditPart && m_pEditPart->GetSafeHwnd()) {
        m_pEditPart->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(m_nEditLeftMargin + m_nLeftLineCovered, 0));
    }
    const int selectionHeight = FitSelectionField(r, cached);
    // Excluded before the rectangle grows by the list's height, so that the cells below the field
    // still get painted.
    ExcludeRectFromPaint(r);
    // A combobox's window height includes its dropped list. With 5 lines, a text height of 16 and
    // kDroppedLines no smaller than 5, this adds 5 * 18 + 3 = 93 pixels. A change in the number of
    // lines can therefore also cause a new placing.
    r.bottom += std::min(GetCount(), kDroppedLines) * (m_nTextHeight + 2) + 3;

    // Placed again only when it moved (compared in the grid's coordinates) or is not shown.
    if (r != m_placedRect || !wasShown) {
        DrawBackground(dc, rect, cached, TRUE);
        CRect window;
        GetComboWindowRect(window, r);
        MoveWindow(&window, FALSE);
        m_placedRect = r;
        const BOOL windows4 = GridLibraryState::Instance().isWindows4OrLater;
        // Index -1 addresses the selection field, not a list line; the height is kept at 1 or
        // more.
        SetItemHeight(-1, static_cast<UINT>(std::max(1, selectionHeight + (windows4 ? 0 : m_nFrameMargin))));
        SetActive(TRUE);
        ShowWindow(SW_SHOW);
        // Showing the window marks it for painting. That is dropped, and only the part the grid is
        // repainting is marked again, moved into window coordinates: a clip at x 100 over a window
        // at x 80 becomes 20.
        ValidateRect(nullptr);
        CRect clip;
        dc->GetClipBox(&clip);
        clip.OffsetRect(-window.left, -window.top);
        InvalidateRect(&clip, TRUE);
        UpdateWindow();
        CWnd* grid = GetGridWnd();
        // The focus moves on only if the grid window itself has it, so painting never takes it
        // from another window. The flag is up just for the SetFocus call.
        if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
            m_pGrid->SetFocusChangeInProgress(TRUE);
            SetFocus();
            m_pGrid->SetFocusChangeInProgress(FALSE);
            RedrawWindow();
        }
        if (cached.GetIncludeMaxLength() && cached.GetMaxLength() > 0) {
            LimitText(cached.GetMaxLength());
        }
        ApplyReadOnly(m_pGrid->IsReadOnly() || cached.GetReadOnly());
        SetEditSelection(selStart, selEnd);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

// ---- Clicks

void CGXTabbedComboBoxWnd::OpenTabbedFromClick() {
    if (!m_bActive) {
        if (!AskStartEdit()) {
            return;
        }
        SetActive(TRUE);
        RedrawCell();
    }
    if (GetDroppedState()) {
        return;
    }
    if (GridLibraryState::Instance().isWindows4OrLater) {
        // Lets a pending paint place the window first, so that the posted click meets it in its
        // final position.
        m_pGrid->UpdateGridWindow();
        CRect button;
        // DrawActiveTabbed empties the button's rectangle, so the children are laid out again
        // before it is read.
        PlaceChildrenOfBoundCell();
        m_pButton->GetRect(button);
        const CRect inner = CGXControl::GetInnerRect(m_nRow, m_nCol);
        // The point lies 5 pixels inside the button, relative to the cell's inner rectangle: a
        // button at x 180 and an inner left of 102 give 83.
        PostClickAt(CPoint(button.left + 5 - inner.left, button.top + 5 - inner.top));
    } else {
        m_bDropPending = TRUE;
    }
}

BOOL CGXTabbedComboBoxWnd::LButtonUp(UINT flags, POINT point, UINT hitState) {
    // The combobox-window cell's click starts the edit; a drop-down list's drop it started already would be
    // undone by a second click on the arrow.
    CGXComboBoxWnd::LButtonUp(flags, point, hitState);
    // A pending drop or a posted click counts as an opening under way, so one click does not ask
    // for two.
    if (!(flags & MK_RBUTTON) && m_bDropDownOnClick && !GetDroppedState() && !m_bDropPending &&
        !HasPostedClick()) {
        OpenTabbedFromClick();
    }
    return TRUE;
}

void CGXTabbedComboBoxWnd::ChildClicked(CGXChild* child) {
    // With m_bDropDownOnClick set no click is posted here, as LButtonUp does the opening. If the
    // edit is refused, the base class is not told of the click either.
    if ((m_bActive || !m_bDropDownOnClick) && GetSafeHwnd()) {
        const BOOL wasShown = m_bActive && IsWindowVisible();
        if (!m_bActive) {
            if (!AskStartEdit()) {
                return;
            }
            SetActive(TRUE);
            RedrawCell();
        }
        if (!GetDroppedState() && !m_bDropDownOnClick) {
            // A window already over the cell need not be placed again; one not yet shown must be.
            m_bSkipNextPaint = wasShown;
            m_pGrid->UpdateGridWindow();
            // Cleared here too, because the update may have had nothing to paint; a flag left up
            // would swallow a later paint.
            m_bSkipNextPaint = FALSE;
            CRect button;
            child->GetRect(button);
            const CRect inner = CGXControl::GetInnerRect(m_nRow, m_nCol);
            PostClickAt(CPoint(button.left + 5 - inner.left, button.top + 5 - inner.top));
        }
    }
    CGXControl::ChildClicked(child);
}

// ---- The dropped list

HBRUSH CGXTabbedComboBoxWnd::HandleCtlColor(CDC*, CWnd* wnd, UINT kind) {
    if (!m_bActive || !wnd || !wnd->GetSafeHwnd() || !GetSafeHwnd()) {
        return nullptr;
    }
    if (kind == CTLCOLOR_LISTBOX && !g_tabbedListPlacing) {
        WCHAR name[49] = {};
        ::GetClassNameW(wnd->GetSafeHwnd(), name, 48);
        if (_wcsicmp(name, u"ComboLBox") == 0) {
            g_tabbedListPlacing = TRUE;
            PlaceDroppedList(wnd->GetSafeHwnd());
            g_tabbedListPlacing = FALSE;
        }
    } else if (kind == CTLCOLOR_EDIT && !GetDroppedState() && m_pHeader->GetSafeHwnd() &&
               m_pHeader->IsWindowVisible()) {
        // The field asking for colours while the list is closed means the list has gone, so its
        // header is hidden as well.
        m_pHeader->ShowWindow(SW_HIDE);
    }
    return nullptr;
}

void CGXTabbedComboBoxWnd::PlaceDroppedList(HWND list) {
    CRect desktop;
    CWnd::GetDesktopWindow()->GetClientRect(&desktop);
    CRect combo;
    GetWindowRect(&combo);
    CRect client;
    GetClientRect(&client);
    CRect rect;
    ::GetWindowRect(list, &rect);
    rect.right = rect.left + std::max<LONG>(client.Width(), m_nTotalWidth);
    if (rect.right > desktop.right) {
        // Aligns the right edges when the list would leave the screen: with a desktop 1920 wide, a
        // combobox ending at 1900 and a list from 1700 to 2000, the list moves to 1600-1900.
        rect.OffsetRect(combo.right - rect.right, 0);
    }
    // A visible header means this opening was already arranged. Doing it again would push the list
    // down by another header height.
    if (m_settings.titles && !(m_pHeader->GetSafeHwnd() && m_pHeader->IsWindowVisible())) {
        int headerHeight = m_nTextHeight;
        MeasureTabLineHeight(m_pHeader->GetTitle(), headerHeight, !m_settings.showAll, m_settings.textColumn > 0,
                             m_nColumnCount);
        headerHeight += 4;
        if (!m_pHeader->GetSafeHwnd()) {
            m_pHeader->CreateHeader();
        }
        // The header keeps these two addresses. Both are members of this object, and the CFont
        // object stays the same when its handle is replaced.
        m_pHeader->SetLayout(m_settings.showAll, m_settings.textColumn, m_nColumnCount, &m_positions, &m_font);
        // Below the field, the header takes the list's top and the list moves down: top 300 and
        // height 20 put the list at 320. Above the field, the list stays and the header goes over
        // it.
        if (rect.top >= combo.bottom) {
            m_pHeader->SetWindowPos(&wndTopMost, rect.left, rect.top, rect.Width(), headerHeight,
                                    SWP_SHOWWINDOW | SWP_NOACTIVATE);
            rect.OffsetRect(0, headerHeight);
        } else {
            m_pHeader->SetWindowPos(&wndTopMost, rect.left, rect.top - headerHeight, rect.Width(), headerHeight,
                                    SWP_SHOWWINDOW | SWP_NOACTIVATE);
        }
    }
    rect &= desktop;
    // Moving the list makes it ask for colours again; an unchanged rectangle causes no further
    // move.
    if (rect != m_listRect) {
        m_listRect = rect;
        ::SetWindowPos(list, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_pHeader->GetSafeHwnd()) {
            m_pHeader->Invalidate();
            m_pHeader->UpdateWindow();
        }
    }
}
