// The tabbed combobox's dropped list and its header: filled once per choice list (or per cell without a
// shared id), laid out in columns, placed under the cell (above it when there is no room) with the title row
// over it, kept for the next drop-down; its lines drawn in columns; and the completion of typed text.
#include "grid_controls/CGXTabbedComboBox.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDIBPool.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "grid_controls/GridComboSupport.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/base/CMaps.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

// Opens, fills, draws and closes the popup list of a cell whose choices are lines of TAB-separated
// columns, and completes what is typed into it. ShowDropDown drives the opening: it obtains host
// and list, fills the list, sizes the popup from the total width that filling left behind, then
// shows header and list. The list draws its lines from the column positions, line height and
// colours held by the combobox, so it depends on Draw and FillDropDownList having set them.
// Closing only hides the windows, which the next opening uses again.
BEGIN_MESSAGE_MAP(CGXTabbedComboBox, CGXComboBox)
ON_WM_CHAR()
END_MESSAGE_MAP()

// ---- The list's lines

CGXTabbedComboLBox::CGXTabbedComboLBox(CGXTabbedComboBox* owner) : CGXComboListBox(owner), m_pTabbedOwner(owner) {}

void CGXTabbedComboLBox::DrawItem(LPDRAWITEMSTRUCT draw) {
    // An item id of -1 means that no line is concerned, as when an empty list gets the focus.
    if (draw->itemID == static_cast<UINT>(-1)) {
        return;
    }
    const CGXTabbedComboBox& owner = *m_pTabbedOwner;
    const BOOL selected = (draw->itemState & ODS_SELECTED) != 0;
    const COLORREF background = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : owner.m_rgbBackground;
    const COLORREF text = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : owner.m_rgbText;
    CDC* dc = CDC::FromHandle(draw->hDC);
    if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        CString line;
        GetText(static_cast<int>(draw->itemID), line);
        DrawTabLine(dc, draw->rcItem, line, !owner.m_settings.showAll, owner.m_settings.textColumn,
                    owner.m_nColumnCount, owner.m_positions, owner.m_rgbSeparator, background, text);
    }
    // DrawFocusRect inverts pixels, so a second call at the same place removes the frame. That is
    // why both gaining and losing the focus end here.
    if (draw->itemAction & ODA_FOCUS) {
        dc->DrawFocusRect(&draw->rcItem);
    }
}

void CGXTabbedComboLBox::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    const CGXTabbedComboBox& owner = *m_pTabbedOwner;
    int height = owner.m_nLineHeight;
    // The line's text is read from itemData, not fetched from the list by index. The owner's line
    // height is only the starting value, which MeasureTabLineHeight may change through its
    // reference argument.
    if (const auto* text = reinterpret_cast<LPCTSTR>(measure->itemData)) {
        MeasureTabLineHeight(text, height, !owner.m_settings.showAll, owner.m_settings.textColumn > 0,
                             owner.m_nColumnCount);
    }
    measure->itemHeight = static_cast<UINT>(std::max(1, height));
}

// ---- The host and the list, made once

CGXGridCombo* CGXTabbedComboBox::CreateDropDownHost(CWnd* parent, const RECT& rect) {
    // Parent and rectangle count only on the first call. The caller gets a plain pointer, while
    // m_pHost stays the owner.
    if (!m_pHost) {
        m_pHost.reset(CGXComboBox::CreateDropDownHost(parent, rect));
    }
    return m_pHost.get();
}

CListBox* CGXTabbedComboBox::CreateDropDownList(CGXGridCombo* host, UINT listId) {
    if (!m_pList) {
        m_pList = new CGXTabbedComboLBox(this);
        // LBS_HASSTRINGS makes the list keep the texts, which GetText and the searches in
        // FillDropDownList need; LBS_OWNERDRAWVARIABLE brings MeasureItem and DrawItem into play.
        // The 1 by 1 size is a placeholder until ShowDropDown moves the list into its host.
        const DWORD style = m_dwListStyle ? m_dwListStyle : (WS_VSCROLL | LBS_NOTIFY);
        m_pList->Create(u"COMBOLBOX", nullptr, style | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, CRect(0, 0, 1, 1),
                        host, listId);
    }
    return m_pList;
}

void CGXTabbedComboBox::ReleaseDropDown(CGXGridCombo* host) {
    // Activation goes back to the grid before the host is hidden; hiding a popup that is still
    // active would leave Windows to choose the next active window.
    if (host && host->GetSafeHwnd()) {
        ReturnActivationFromPopup(host, GetGridWnd());
        host->ShowWindow(SW_HIDE);
    }
    if (m_pHeader->GetSafeHwnd() && m_pHeader->IsWindowVisible()) {
        m_pHeader->ShowWindow(SW_HIDE);
    }
    if (m_pList) {
        m_pList->ResetInput();
    }
}

void CGXTabbedComboBox::GetDropDownRect(CRect& out, const RECT& cellRect) {
    const CGXGridParam* param = m_pGrid->GetParam();
    const LONG height = param ? param->m_nDropDownHeight : 100;
    // The result is in the grid's client coordinates and is at least as wide as the cell. With a
    // cell from 100 to 180 and columns 200 wide in total, the right edge is max(180, 300) = 300.
    out.SetRect(cellRect.left, cellRect.bottom, std::max<LONG>(cellRect.right, cellRect.left + m_nTotalWidth),
                cellRect.bottom + height);
}

void CGXTabbedComboBox::ApplyListSelection(CListBox* list) {
    const int selected = list ? list->GetCurSel() : LB_ERR;
    if (selected == LB_ERR) {
        return;
    }
    // Column 0 is the shown text whatever the text column is, because TabListLine has put that
    // column in front. The text goes in fully selected and is marked as modified, so it counts as
    // an edit by the user.
    CString line;
    list->GetText(selected, line);
    SetActive(TRUE);
    SetWindowText(TabListColumn(line, 0));
    SetSel(0, -1);
    SetModified(TRUE);
    if (m_bStaticDisplay) {
        RedrawCell();
    } else {
        Invalidate();
    }
}

void CGXTabbedComboBox::FillDropDownList(CListBox* list) {
    GetCachedStyle();
    CGXStyle& style = *m_pStyle;
    const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
    const CGXGridParam* param = m_pGrid->GetParam();
    const LONG changes = param ? param->m_nChoiceMapsChanges : 0;
    // Id 0 means the lines are not shared, so they are always stale. With id 7 filled at change
    // count 3, another cell with id 7 keeps the lines while the count is 3 and finds them stale at
    // 4. Even stale lines are refilled only while m_bListFilled is off.
    const BOOL stale = settings.uniqueId == 0 || settings.uniqueId != m_nFilledId || changes > m_nFilledChanges;
    m_nFilledChanges = changes;
    if (stale && !m_bListFilled && m_bChoiceListMode) {
        int measured[kTabListMaxColumns];
        std::fill(std::begin(measured), std::end(measured), -1);
        list->ResetContent();
        m_pHeader->SetTitle(CString());
        CString choices = style.GetChoicesList();
        if (!choices.IsEmpty() && settings.sortColumn >= 0) {
            // Sorted once: the cell's style keeps the sorted lines and forgets the sort column.
            SortChoiceLines(choices, settings.sortColumn, settings.titles);
            style.SetChoicesList(choices);
            style.SetUserAttribute(kSortAttribute, u"-1");
        }
        CWnd* grid = GetGridWnd();
        CClientDC dc(grid);
        CFont* oldFont = m_pGrid->LoadFont(&dc, &style, nullptr);
        BOOL first = TRUE;
        CString line;
        // SplitFirstLine takes one line off the front of the local copy each time, which is what
        // ends the loop. The title line is measured like the others, so the columns also make room
        // for the titles, but it goes to the header and not into the list.
        while (!choices.IsEmpty()) {
            SplitFirstLine(choices, line);
            MeasureTabColumns(&dc, line, kTabListMaxColumns, measured);
            if (first && settings.titles) {
                m_pHeader->SetTitle(TabListLine(line, settings.textColumn));
            } else {
                list->AddString(TabListLine(line, settings.textColumn));
            }
            first = FALSE;
        }
        if (oldFont) {
            dc.SelectObject(oldFont);
        }
        const TabListLayout layout = LayoutTabColumns(measured, settings.widths, settings.showAll,
                                                      settings.textColumn);
        m_nColumnCount = layout.columnCount;
        m_positions = layout.positions;
        m_nTotalWidth = layout.totalWidth;
    }
    // FindStringExact compares whole lines, further columns included. A line with several columns
    // is therefore normally found by SelectString, which only needs the line to begin with the
    // edit text.
    CString edit;
    GetEditText(edit);
    const int exact = list->FindStringExact(-1, edit);
    if (exact != LB_ERR) {
        list->SetCurSel(exact);
    } else {
        list->SelectString(-1, edit);
    }
    m_bListFilled = TRUE;
    m_nFilledId = settings.uniqueId;
}

// ---- Opening

void CGXTabbedComboBox::ShowDropDown(BOOL show) {
    if (!show) {
        if (m_pDropDownHost && GetSafeHwnd()) {
            SendMessage(kComboClose, 0, IsActive());
        }
        return;
    }
    CWnd* grid = GetGridWnd();
    if ((m_pHost && m_pHost->GetSafeHwnd() && m_pHost->IsWindowVisible()) || !m_bBound || !GetSafeHwnd() ||
        !grid) {
        return;
    }
    // These marks cover the focus moves below. Two of them are taken back at the end, so an early
    // return added in between would leave them set and lose the borrowed style; m_bDropDownOpen
    // stays set while the list is open.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    m_pGrid->m_bDropDownOpen = TRUE;
    m_pGrid->m_bLockActivateGrid = TRUE;
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, *style, TRUE);
    const CRect cell = GetInnerRect(m_nRow, m_nCol, nullptr, style);
    CRect desktop;
    CWnd::GetDesktopWindow()->GetClientRect(&desktop);

    CGXGridCombo* host = CreateDropDownHost(grid, CRect(0, 0, 1, 1));
    CListBox* list = CreateDropDownList(host, m_nListId);
    if (host->GetListBox() != list) {
        host->SetListBox(list);
    }
    m_pDropDownHost = host;

    // The font is rebuilt from the style composed for this opening. It has to be a member, because
    // list and header go on drawing with its handle after this method returns.
    m_listFont.DeleteObject();
    CreateZoomedCellFont(m_listFont, m_pGrid, *style);
    list->SetFont(&m_listFont);
    COLORREF text = 0;
    COLORREF background = 0;
    GetCellListColors(m_pGrid, *style, text, background);
    host->SetColors(text, background);

    // Filling comes before placing: GetDropDownRect needs the new total width, and FitDropDownRect
    // works with the filled list.
    FillDropDownList(list);
    CRect rect;
    GetDropDownRect(rect, cell);
    grid->ClientToScreen(&rect);
    CRect screenCell(cell);
    grid->ClientToScreen(&screenCell);
    int headerHeight = 0;
    if (m_settings.titles) {
        headerHeight = m_nLineHeight;
        MeasureTabLineHeight(m_pHeader->GetTitle(), headerHeight, !m_settings.showAll,
                             m_settings.textColumn > 0, m_nColumnCount);
        headerHeight += 4;
    }
    FitDropDownRect(rect, screenCell, list, desktop, headerHeight);
    // A list that opens downwards starts at or below the cell's bottom edge, so a smaller top
    // shows that FitDropDownRect has turned it upwards. With the cell's bottom at 500, a top of
    // 500 is downwards and 400 is upwards.
    const BOOL upwards = rect.top < screenCell.bottom;
    SetIgnoreFocusChange(TRUE);

    if (m_settings.titles) {
        if (!m_pHeader->GetSafeHwnd()) {
            m_pHeader->CreateHeader();
        }
        m_pHeader->SetLayout(m_settings.showAll, m_settings.textColumn, m_nColumnCount, &m_positions, &m_listFont);
        // Downwards, the header takes the place next to the cell and the list moves down by its
        // height: with top 500 and height 20 the header covers 500 to 520 and the list starts at
        // 520. Upwards, the list stays and the header goes above it. SWP_NOACTIVATE keeps the
        // header from taking the activation.
        if (!upwards) {
            m_pHeader->SetWindowPos(&wndTopMost, rect.left, rect.top, rect.Width(), headerHeight,
                                    SWP_SHOWWINDOW | SWP_NOACTIVATE);
            rect.OffsetRect(0, headerHeight);
        } else {
            m_pHeader->SetWindowPos(&wndTopMost, rect.left, rect.top - headerHeight, rect.Width(), headerHeight,
                                    SWP_SHOWWINDOW | SWP_NOACTIVATE);
        }
        m_pHeader->Invalidate();
        m_pHeader->UpdateWindow();
    }

    // Clipping comes last, since the shift for the header may have pushed the list past the
    // desktop's edge.
    rect &= desktop;
    host->PlaceOver(rect);
    CRect client;
    host->GetClientRect(&client);
    list->MoveWindow(&client);
    list->ShowWindow(SW_SHOW);
    // The focus moves while focus changes are still being ignored, so that flag must not be
    // cleared any earlier.
    list->SetFocus();
    // The keyboard needs a line to start from when the edit text matched none. On an empty list
    // the call fails without effect.
    if (list->GetCurSel() < 0) {
        list->SetCurSel(0);
    }
    list->UpdateWindow();
    SetIgnoreFocusChange(FALSE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
    m_pGrid->m_bLockActivateGrid = FALSE;
    m_pGrid->RecycleStyle(style);
}

// ---- Drawing

void CGXTabbedComboBox::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                             const CGXStyle* standardStyle) {
    const BOOL current = IsBoundTo(row, col) && !m_pGrid->IsPrinting();
    // DrawItem paints the unselected lines with these colours, so they are renewed whenever the
    // bound cell is drawn, but not when printing.
    if (current) {
        GetCellListColors(m_pGrid, style, m_rgbText, m_rgbBackground);
    }
    if (current && m_bActive) {
        m_nLineHeight = std::max(1, MeasureCellTextHeight(m_pGrid, style));
        CGXComboBox::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    CString shown;
    ValueToDisplayText(shown, row, col, nullptr, style);
    // A shown text that names a picture in the DIB pool is replaced by that picture.
    // CGXControl::Draw is then called directly, past CGXComboBox::Draw, which is used for cells
    // shown as text.
    HGLOBAL dib = shown.IsEmpty() ? nullptr : GetDIBPool()->LookupDIB(shown);
    if (!dib) {
        CGXComboBox::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    DrawBackground(dc, rect, style, FALSE);
    const CRect inner = GetInnerRect(row, col, &rect, &style);
    CGXDrawingAndFormatting::DrawCellPicture(dc, shown, inner, style);
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}

// ---- Typing

void CGXTabbedComboBox::OnChar(UINT character, UINT repeat, UINT flags) {
    // Control characters such as backspace (8) get no completion; otherwise a deleted tail would
    // come straight back.
    if (character < 32 || IsReadOnly()) {
        CGXComboBox::OnChar(character, repeat, flags);
        return;
    }
    // The completed tail goes before the typed character takes its place.
    ReplaceSel(u"", FALSE);
    CGXComboBox::OnChar(character, repeat, flags);
    CompleteTypedText();
}

void CGXTabbedComboBox::CompleteTypedText() {
    if (!m_bAutoComplete || !m_bChoiceListMode || !m_bActive || IsReadOnly() || !GetSafeHwnd()) {
        return;
    }
    CString typed;
    GetWindowText(typed);
    if (typed.IsEmpty()) {
        return;
    }
    const CGXStyle& style = GetCachedStyle();
    CString line;
    BOOL found = FALSE;
    // With a shared id the text is looked up in the choice map, cut to the column length first.
    // Otherwise the lines are searched twice, the stricter search first, so that a full match wins
    // over an earlier line that merely begins with the text.
    if (m_settings.uniqueId > 0) {
        CMapStringToString* texts = ChoiceMap(style, m_settings, FALSE, FALSE);
        found = texts && texts->Lookup(typed.Left(kTabListColumnChars), line);
    } else {
        const CString& choices = style.GetChoicesList();
        found = FindChoiceByColumn(typed, m_settings.textColumn, choices, m_settings.titles, line, TRUE) >= 0 ||
                FindChoiceByColumn(typed, m_settings.textColumn, choices, m_settings.titles, line, FALSE) >= 0;
    }
    if (!found) {
        return;
    }
    // This line comes from the raw choices, not from the list, so the text column is taken by its
    // own index. After typing "Be" the field holds "Berlin" with "rlin" selected, and the next
    // character replaces that tail.
    SetEditText(TabListColumn(line, m_settings.textColumn));
    SetSel(typed.GetLength(), -1);
    SendMessage(EM_SCROLLCARET);
}
