/*
 * Runs a grid cell whose value is picked from a list of text lines. An inactive cell is painted
 * line by line from its style, while the active one is covered by a real list box that Draw
 * places, refills and shows at each painting. Clicks and key presses ask whether editing may
 * start, set the active flag and redraw, so that the window is in place before it gets the click.
 * The window reports a new choice through HandleCommand, which sets the modified flag. StoreValue
 * then writes the selected line's text to the grid, and does so only while that flag is set.
 */
#include "grid_controls/CGXListBox.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowConstants.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CGXListBox, CListBox)

const ControlTypeRecord CGXListBox::kTypeRecord = {"CGXListBox", &CGXControl::kTypeRecord};

BEGIN_MESSAGE_MAP(CGXListBox, CListBox)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_WM_SYSCHAR()
ON_WM_GETDLGCODE()
ON_WM_ERASEBKGND()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

BOOL ListBoxKeyHeld(int key) {
    // The high bit is set while the key is down. The low bit is the toggle state and must not
    // count.
    return (::GetKeyState(key) & 0x8000) != 0;
}

std::vector<CString> ListBoxLines(const CGXStyle& style) {
    std::vector<CString> lines;
    CString rest = style.GetChoicesList();
    CString line;
    // SplitFirstLine is relied on to take the line off rest, which ends the loop. An empty
    // ChoicesList gives no lines.
    while (!rest.IsEmpty()) {
        SplitFirstLine(rest, line);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

CGXListBox::CGXListBox(CGXGridCore* grid, UINT id)
    : CGXControl(grid), m_nID(id), m_rgbSelectionText(::GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

CGXListBox::~CGXListBox() {
    // The window goes while the object is still whole, so messages sent during its destruction
    // still find this class's members.
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

int CGXListBox::ListMargin() {
    const int half = ::GetSystemMetrics(SM_CXFRAME) / 2;
    // Half the frame width, but at least 2: a frame of 8 gives 4, a frame of 4 or 5 gives 2.
    return half >= 3 ? half : 2;
}

BOOL CGXListBox::CreateControl() {
    CWnd* grid = GetGridWnd();
    // Created empty and without WS_VISIBLE; DrawActive sizes and shows it. LBS_NOTIFY is needed
    // for the LBN_SELCHANGE that HandleCommand waits for.
    return grid && CWnd::Create(u"GXLISTBOX", u"", WS_CHILD | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, CRect(), grid,
                                m_nID);
}

void CGXListBox::FillListBox() {
    ResetContent();
    if (!m_bBound) {
        return;
    }
    const CGXStyle& style = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol);
    for (const CString& line : ListBoxLines(style)) {
        AddString(line);
    }
    CString shown;
    ValueToDisplayText(shown, m_nRow, m_nCol, nullptr, style);
    if (!shown.IsEmpty()) {
        // The search starts at the top and ignores case. Without a match no line is selected.
        SelectString(-1, shown);
    }
}

// ---- The edit cycle

void CGXListBox::SetActive(BOOL active) {
    // Only the step from inactive to active drops the cached style and reads it again, so an edit
    // begins with the cell's current style. A repeated activation keeps the cache, and without a
    // window the cell cannot become active.
    if (active && !m_bActive && GetSafeHwnd()) {
        m_bActive = TRUE;
        FreeStyle(TRUE);
        GetCachedStyle();
    } else {
        m_bActive = active && GetSafeHwnd();
    }
}

void CGXListBox::InitCell(ROWCOL row, ROWCOL col) {
    CGXControl::InitCell(row, col);
    // One window serves all the cells this control is bound to; it is made for the first and kept.
    if (!GetSafeHwnd()) {
        CreateControl();
    }
    GetCachedStyle();
    SetActive(FALSE);
    SetModified(FALSE);
}

BOOL CGXListBox::StoreValue() {
    // A read-only cell drops the choice: InitCell clears both flags, the redraw paints the cell as
    // inactive, and the test below returns TRUE without storing.
    if (IsReadOnly()) {
        InitCell(m_nRow, m_nCol);
        SetModified(FALSE);
        RedrawCell();
    }
    SetActive(FALSE);
    // Nothing to store is a success, so the caller may leave the cell.
    if (!m_pStyle || !m_bModified) {
        return TRUE;
    }
    CString text;
    // SetActive(FALSE) changes only the flag, so the window still has its selection here.
    const int selected = GetSafeHwnd() ? GetCurSel() : LB_ERR;
    if (selected != LB_ERR) {
        GetText(selected, text);
    }
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 1);
}

void CGXListBox::GetEditText(CString& text) {
    // Without an active window there is no selection to read, so the base class supplies the text.
    if (!m_bActive || !GetSafeHwnd()) {
        CGXControl::GetEditText(text);
        return;
    }
    text.Empty();
    const int selected = GetCurSel();
    if (selected != LB_ERR) {
        GetText(selected, text);
    }
}

void CGXListBox::SetEditText(const CString& text) {
    if (!m_bBound) {
        return;
    }
    SetActive(TRUE);
    if (CheckTypedText(text)) {
        SetWindowText(text);
        SetModified(TRUE);
        ReportModified();
    }
}

// ---- Geometry

CRect CGXListBox::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect rect = CGXControl::GetInnerRect(row, col, cellRect, style);
    // The full margin goes to the left and half to the right: with a margin of 4, left grows by 4
    // and right shrinks by 2.
    const int margin = ListMargin();
    rect.left += margin;
    rect.right -= margin / 2;
    return rect;
}

CSize CGXListBox::AddBorderSize(int width, int height, const CGXStyle& style) {
    const int margin = ListMargin();
    // Adds what GetInnerRect takes away, 4 + 2 = 6 for a margin of 4. The two must change
    // together, or a cell sized to its content would cut its lines.
    return m_pGrid->AddBorders(width + margin + margin / 2, height, style);
}

CSize CGXListBox::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle* standard, BOOL,
                               int) {
    CFont* oldFont = SelectCellFont(dc, style, standard);
    int width = 0;
    int height = 0;
    for (const CString& line : ListBoxLines(style)) {
        const CSize extent = dc->GetTextExtent(line);
        width = std::max<int>(width, extent.cx);
        height += extent.cy;
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    return AddBorderSize(width + 4, height + 4, style);
}

// ---- Drawing

void CGXListBox::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle* standardStyle) {
    // The window stands only for the bound, active cell on the screen. A printout needs the
    // painted lines even while the cell is being edited.
    if (IsBoundTo(row, col) && m_bActive && !m_pGrid->IsPrinting() && GetSafeHwnd()) {
        DrawActive(dc, rect, row, col, style, standardStyle);
        return;
    }
    const CRect cell(rect);
    if (cell.Width() < 2 || cell.Height() < 2) {
        return;
    }
    DrawLines(dc, rect, row, col, style, standardStyle);
}

// Sets the window up afresh at each drawing: hidden first, then given font, place and lines, and
// shown only when these are complete. It works from the cached style of the bound cell; the style
// passed in goes only to the base class's drawing.
void CGXListBox::DrawActive(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                            const CGXStyle* standardStyle) {
    Hide();
    // Each drawing of the edited cell counts as a change, so that leaving it stores the choice.
    SetModified(TRUE);
    const CGXStyle& cached = GetCachedStyle();
    // The window may still be using the old font. Its handle moves to a local that outlives the
    // SetFont below, so the font is deleted only after the window has the new one.
    CFont previous;
    previous.Attach(m_font.Detach());
    CreateZoomedCellFont(m_font, m_pGrid, cached);
    COLORREF text = 0;
    COLORREF background = 0;
    GetCellListColors(m_pGrid, cached, text, background);
    DrawBackground(dc, rect, cached, TRUE);
    CRect r = GetInnerRect(row, col, &rect, &cached);
    if (cached.GetHorizontalAlignment() == kTextRight) {
        r.right += 1;
    }
    MoveWindow(&r, FALSE);
    m_rgbBackground = background;
    SetFont(&m_font, TRUE);
    SetActive(TRUE);
    FillListBox();
    MoveWindow(&r, FALSE);
    ShowWindow(SW_SHOW);

    PaintOnlyShownPartUnderFrozenLines(*this, m_pGrid, dc, rect, row, col, r.TopLeft());
    // Paints the list at once instead of waiting for its WM_PAINT.
    UpdateWindow();
    CWnd* grid = GetGridWnd();
    // The window takes the focus only from the grid itself, so a redraw cannot pull it away from
    // another window. The flag brackets SetFocus because the focus messages arrive before that
    // call returns.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
        m_pGrid->SetFocusChangeInProgress(TRUE);
        SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    ExcludeRectFromPaint(r);
}

void CGXListBox::DrawLines(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                           const CGXStyle* standardStyle) {
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    COLORREF text = 0;
    COLORREF background = 0;
    GetCellListColors(m_pGrid, style, text, background);
    DrawBackground(dc, rect, style, FALSE);
    // Keeps the text from painting boxes over the background just drawn.
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(background);
    dc->SetTextColor(text);

    // Left and top alignment add no flag.
    UINT format = kTextSingleLine;
    if (style.GetHorizontalAlignment() == kTextCenter) {
        format |= kTextCenter;
    } else if (style.GetHorizontalAlignment() == kTextRight) {
        format |= kTextRight;
    }
    if (style.GetVerticalAlignment() == kTextVCenter) {
        format |= kTextVCenter;
    } else if (style.GetVerticalAlignment() == kTextBottom) {
        format |= kTextBottom;
    }
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    // At least 1, so that the line rectangle moves down at each step and the drawing loop can
    // reach the cell's bottom.
    const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    const CRect inner = GetInnerRect(row, col, &rect, &style);
    const CRect cell(rect);
    const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
    const std::vector<CString> lines = ListBoxLines(style);

    // The lines before the value's that do not fit with it are skipped.
    const auto found = std::find(lines.begin(), lines.end(), value);
    // With -1 no line is skipped and none is inverted.
    const int valueIndex = found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
    int skip = 0;
    for (int i = 0; i < valueIndex; ++i) {
        // Where the line after line i ends, with the lines skipped so far.
        if (inner.top + (i - skip + 2) * lineHeight > cell.bottom) {
            ++skip;
        }
    }
    CRect line(inner.left + 2, inner.top, inner.right, inner.top + lineHeight);
    for (int i = skip; i < static_cast<int>(lines.size()); ++i) {
        GetDrawingAndFormatting()->DrawText(dc, lines[static_cast<size_t>(i)], -1, line.left, line.top,
                                            line.right, line.bottom, format, &cell);
        // Inverted after its text is drawn, so text and background change together.
        if (i == valueIndex) {
            dc->InvertRect(&line);
        }
        line.OffsetRect(0, lineHeight);
        // Tested after drawing, so the first line appears even in a cell lower than one line.
        if (line.bottom > cell.bottom) {
            break;
        }
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

void CGXListBox::Hide() {
    if (!GetSafeHwnd()) {
        return;
    }
    ::HideCaret(m_hWnd);
    if (::GetFocus() == m_hWnd && GetGridWnd()) {
        // Keys must not go on reaching a hidden window.
        m_pGrid->SetFocusChangeInProgress(TRUE);
        GetGridWnd()->SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    // Shrunk without a repaint first: a window with no area uncovers nothing of the grid when it
    // is hidden.
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
}

// ---- Mouse and keys

void CGXListBox::PostClick(POINT point) {
    const CRect inner = GetInnerRect(m_nRow, m_nCol);
    const LPARAM at = MAKELPARAM(point.x - inner.left, point.y - inner.top);
    // Posted, not sent, so the list box handles the click after the current mouse message is done.
    // The point becomes relative to the window's corner: 130, 60 with the inner rectangle at 100,
    // 40 gives 30, 20.
    PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(WM_LBUTTONUP, 0, at);
}

BOOL CGXListBox::LButtonUp(UINT flags, POINT point, UINT hitState) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    // A single click starts the edit only if one of the three low activation bits is set.
    if ((flags & MK_RBUTTON) || !(activation & 0x7)) {
        return TRUE;
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    // The order matters: the redraw shows the window only for an active cell, and the click needs
    // the window in place.
    SetActive(TRUE);
    RedrawCell();
    PostClick(point);
    CGXControl::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXListBox::LButtonDblClk(UINT flags, POINT point) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    // Bit 0x8 lets a double click start the edit. A cell already active leaves it to the base
    // class.
    if (m_bActive || !(activation & 0x8)) {
        return CGXControl::LButtonDblClk(flags, point);
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    RedrawCell();
    PostClick(point);
    CGXControl::LButtonDblClk(flags, point);
    return TRUE;
}

BOOL CGXListBox::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    GetCachedStyle();
    if (message != WM_KEYDOWN || !AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    CGXControl::KeyMessage(message, key, repeat, flags);
    // A scroll that returns TRUE is taken to have redrawn the cell; otherwise the redraw here
    // brings up the window.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
        RedrawCell();
    }
    return TRUE;
}

BOOL CGXListBox::HandleCommand(WPARAM wParam, LPARAM lParam) {
    // LBN_SELCHANGE comes from the user's choices, not from SelectString, so refilling the list
    // does not land here.
    if (GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_hWnd && HIWORD(wParam) == LBN_SELCHANGE &&
        !IsReadOnly()) {
        SetModified(TRUE);
        ReportModified();
    }
    return FALSE;
}

void CGXListBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_bBound) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    }
    // With Ctrl held every key goes to the grid. Otherwise only the keys listed below and F1 to
    // F24 do, and the rest, such as Up and Down, move the selection in the list box.
    BOOL toGrid = ListBoxKeyHeld(VK_CONTROL);
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_DELETE:
        toGrid = TRUE;
        break;
    default:
        toGrid = toGrid || (key >= VK_F1 && key <= VK_F24);
        break;
    }
    if (toGrid) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
    } else {
        Default();
    }
}

// The grid is asked first, and the list box gets the character only if the grid did not use it.
// The four handlers below follow the same rule.
void CGXListBox::OnChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXListBox::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_KEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXListBox::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, key, repeat, flags)) {
        Default();
    }
}

void CGXListBox::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXListBox::OnSysChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSCHAR, character, repeat, flags)) {
        Default();
    }
}

UINT CGXListBox::OnGetDlgCode() {
    // Without these codes a dialog would take Tab and the arrows for itself before OnKeyDown could
    // pass them on.
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

BOOL CGXListBox::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // White shows wherever no style is cached or its interior yields no brush. TRUE tells Windows
    // that the background is done.
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_pStyle) {
        if (CBrush* brush = m_pGrid->GetBrush(m_pStyle->GetInterior())) {
            dc->FillRect(&client, brush);
        }
    }
    return TRUE;
}

void CGXListBox::OnKillFocus(CWnd* newWnd) {
    // The list box finishes its own loss of focus before the grid hears of it.
    Default();
    ForwardKillFocus(newWnd);
}
