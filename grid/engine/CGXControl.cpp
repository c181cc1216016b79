/*
 * Gives cell controls their default behaviour: binding to a cell, validating, storing, drawing,
 * clipboard work and input. InitCell binds the control to a row and column and ResetCell ends the
 * binding; in between, the bound cell's style is cached on first use and has to be dropped when
 * the stored style changes. Drawing and mouse moves may concern a cell other than the bound one,
 * so children are placed again before they are used. Input goes to the children first, and the
 * grid's callbacks get the cell's events and can refuse steps such as starting an edit. The
 * drawing services' static cell painting stands at the end.
 */
#include "grid/engine/CGXControl.h"

#include "grid/base/CGXRangeList.h"
#include "grid/base/GridChoiceList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXCellTipBase.h"
#include "grid/engine/CGXChild.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/CellKeyDispatch.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXDIB.h"
#include "grid/runtime/CGXDIBPool.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXBrushValue.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CSharedFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/WideRuntime.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

const ControlTypeRecord CGXControl::kTypeRecord = {"CGXControl", nullptr};

namespace {

// A bound read as the C library reads numbers: the ANSI text, 0 when it is no number.
double ReadNumber(const CString& text) {
    const int length = text.GetLength();
    std::string narrow(static_cast<size_t>(length) * 2 + 1, '\0');
    const int written = ::WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(),
                                              static_cast<int>(narrow.size()) - 1, nullptr, nullptr);
    // A failed conversion leaves an empty string, which reads as 0. Text that merely starts with a
    // number gives that number, so "12abc" is 12.
    narrow.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return std::atof(narrow.c_str());
}

} // namespace

CGXControl::CGXControl(CGXGridCore* grid) : m_pGrid(grid) {}

CGXControl::~CGXControl() = default;

CWnd* CGXControl::GetGridWnd() const {
    return m_pGrid ? m_pGrid->GridWnd() : nullptr;
}

// The style is looked up once and kept until FreeStyle. An unbound control gets an empty style,
// which is kept in the same way, so binding has to be followed by FreeStyle. The reference is
// valid only until the next FreeStyle.
const CGXStyle& CGXControl::GetCachedStyle() {
    if (!m_pStyle) {
        m_pStyle = std::make_unique<CGXStyle>();
        if (m_bBound) {
            *m_pStyle = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol);
        }
    }
    return *m_pStyle;
}

void CGXControl::FreeStyle(BOOL resetGridCache) {
    m_pStyle.reset();
    if (resetGridCache) {
        m_pGrid->ResetCurrentCellCache();
    }
}

// Walks from the control's own record up through its bases until the null base. For a push button
// it tries CGXPushbutton, then CGXControl. Equal names match even when the records lie at
// different addresses.
BOOL CGXControl::IsControlTypeOf(const ControlTypeRecord& record) const {
    for (const ControlTypeRecord* r = &GetTypeRecord(); r; r = r->base) {
        if (r == &record || std::strcmp(r->name, record.name) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CGXControl::IsWindowKindOf(const CRuntimeClass* windowClass) {
    CWnd* window = GetCellWindow();
    return window && window->IsKindOf(windowClass);
}

// The caller must select the returned font back into the context when it has finished drawing,
// unless it is null.
CFont* CGXControl::SelectCellFont(CDC* dc, const CGXStyle& style, const CGXStyle* standardStyle) {
    return m_pGrid->LoadFont(dc, &style, standardStyle);
}

void CGXControl::ForwardKillFocus(CWnd* newFocus) {
    CWnd* grid = GetGridWnd();
    if (!grid || newFocus == grid || GetIgnoreFocusChange()) {
        return;
    }
    // Two CWnd objects can stand for one window, so the handles are compared as well as the
    // pointers; focus moving to the grid itself is no loss of focus for it.
    HWND next = newFocus ? newFocus->GetSafeHwnd() : nullptr;
    if (next == grid->GetSafeHwnd()) {
        return;
    }
    ::SendMessageW(grid->GetSafeHwnd(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
}

void CGXControl::ExcludeRectFromPaint(const RECT& rect) {
    m_pGrid->ExcludeFromNextPaint(rect);
}

void CGXControl::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXStyle warning;
    warning.SetWrapText(TRUE).SetAutoSize(TRUE);
    stylesMap->RegisterUserAttribute(kAttrValidWarning, &warning);
    // The bounds are edited with a spin edit, on one line.
    CGXStyle bound;
    bound.SetControlId(52519).SetWrapText(FALSE);
    stylesMap->RegisterUserAttribute(kAttrValidMax, &bound);
    stylesMap->RegisterUserAttribute(kAttrValidMin, &bound);
}

// Takes ownership of the tip and deletes the one held before; null just removes it.
void CGXControl::SetCellTip(CGXCellTipBase* tip) {
    m_pCellTip.reset(tip);
}

// A tip that is already set is kept, and without a registered maker the control stays without one.
void CGXControl::InstallStaticCellTip() {
    if (auto maker = GridLibraryState::Instance().staticCellTipMaker; maker && !m_pCellTip) {
        m_pCellTip.reset(maker(this));
    }
}

// ---- The edit cycle

void CGXControl::InitCell(ROWCOL row, ROWCOL col) {
    // The position and the bound flag come first because the calls below depend on them:
    // GetCachedStyle would cache an empty style and AskStartEdit would refuse while the control is
    // unbound.
    m_nRow = row;
    m_nCol = col;
    m_bBound = TRUE;
    SetActive(FALSE);
    SetModified(FALSE);
    // Drops the style cached for the previous cell; the grid's own cache is left as it is.
    FreeStyle(FALSE);
    // Cleared before the children are placed, since PlaceChildren may choose an active child, as
    // the push button does.
    SetActiveChild(nullptr);
    PlaceChildren(row, col, GetInnerRect(row, col));
    m_pGrid->OnInitCurrentCell(row, col);
    CGXGridParam* param = m_pGrid->GetParam();
    // With bit 4 set the cell goes straight into editing, provided the grid agrees in
    // OnStartEditing.
    if (param && (param->m_wActivateCell & 0x4) && AskStartEdit()) {
        SetActive(TRUE);
    }
}

void CGXControl::ResetCell() {
    // An edited value may have floated differently from the stored one.
    if (IsModified() || IsActive()) {
        m_pGrid->DelayFloatCells(CellRange());
    }
    // The modified and active flags were tested above, so they may be cleared only from here on.
    // The bound flag falls last, which lets the calls before it still see the cell.
    Hide();
    SetModified(FALSE);
    SetActive(FALSE);
    FreeStyle(TRUE);
    m_bBound = FALSE;
}

// Checks run from the cheapest to the grid's own: the bounds, then CheckTypedText, then
// OnValidateCell. The first two apply only to text edited but not yet stored. Empty text skips the
// bounds but still goes to CheckTypedText.
BOOL CGXControl::ValidateValue() {
    if (!m_bBound) {
        return TRUE;
    }
    if (IsActive() && IsModified()) {
        CString text;
        GetEditText(text);
        if (!text.IsEmpty()) {
            const CGXStyle& style = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol);
            const double value = ReadNumber(text);
            // A bound that the style does not have cannot fail. The bounds themselves are allowed:
            // with 1 and 10, the value 10 passes and 10.5 fails. Text that is no number is
            // compared as 0.
            const auto outside = [&](WORD id, bool below) {
                if (!style.HasUserAttribute(id)) {
                    return false;
                }
                const double bound = ReadNumber(style.GetUserAttribute(id).GetValue());
                return below ? value < bound : value > bound;
            };
            if (outside(kAttrValidMin, true) || outside(kAttrValidMax, false)) {
                // The text is handed over before the refusal, so the grid has it by the time the
                // caller learns of the failure.
                m_pGrid->SetWarningText(style.GetUserAttribute(kAttrValidWarning).GetValue());
                return FALSE;
            }
        }
        if (!CheckTypedText(text)) {
            return FALSE;
        }
    }
    return m_pGrid->OnValidateCell(m_nRow, m_nCol);
}

// The cell is scrolled into view only after the grid has agreed, so a refused edit does not move
// the view.
BOOL CGXControl::AskStartEdit() {
    if (!m_bBound || !m_pGrid->OnStartEditing(m_nRow, m_nCol)) {
        return FALSE;
    }
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, TRUE);
    return TRUE;
}

// An unmodified cell gives FALSE without the grid being asked, so the caller cannot tell that case
// from a refusal.
BOOL CGXControl::ReportModified() {
    return IsModified() && m_pGrid->OnModifyCell(m_nRow, m_nCol);
}

BOOL CGXControl::AskCancelEdit() {
    if (!m_pGrid->OnCancelEditing(m_nRow, m_nCol)) {
        return FALSE;
    }
    // Queued only once the grid has agreed to the cancel; after a refusal the edit goes on and
    // nothing is to be floated again.
    m_pGrid->DelayFloatCells(CellRange());
    return TRUE;
}

void CGXControl::ReportEditCancelled() {
    m_pGrid->OnEditingCancelled(m_nRow, m_nCol);
    // The stored value is shown again and floats as it did.
    m_pGrid->EvalFloatCells(CellRange(), TRUE);
}

BOOL CGXControl::ReportEditEnded() {
    return m_pGrid->OnEndEditing(m_nRow, m_nCol);
}

BOOL CGXControl::ReportCellLeft(ROWCOL newRow, ROWCOL newCol) {
    return m_pGrid->OnLeftCell(m_nRow, m_nCol, newRow, newCol);
}

BOOL CGXControl::AskClearCell() {
    return m_pGrid->CanClearCell(m_nRow, m_nCol);
}

// ---- Geometry and drawing

CRect CGXControl::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    // Callers that already hold the style or the rectangle pass them in. While drawing they
    // should, because the rectangle painted may differ from the one looked up here.
    const CGXStyle& s = style ? *style : m_pGrid->LookupStyleRowCol(row, col);
    CRect cell;
    if (cellRect) {
        cell = *cellRect;
    } else {
        // A cell in a covered range takes the rectangle of the whole range, not just of its own
        // row and column.
        CGXRange covered;
        cell = m_pGrid->GetCoveredCellsRowCol(row, col, covered)
                   ? m_pGrid->CalcRangeRectCovered(covered.top, covered.left, covered.bottom, covered.right)
                   : m_pGrid->CalcCellRect(row, col);
    }
    CRect rect = m_pGrid->SubtractBorders(cell, s, TRUE);
    CGXGridParam* param = m_pGrid->GetParam();
    if (param && !param->m_bGridLinesAtRightBottom) {
        // The frozen edge's line is drawn inside the last frozen row or column.
        if (m_pGrid->LinesOn(FALSE) && col > m_pGrid->GetHeaderCols() && col == m_pGrid->GetFrozenCols() &&
            !s.HasBorder(kBorderRight)) {
            // With one header column and three frozen columns, only column 3 gives up a pixel: a
            // right edge at 100 becomes 99. A cell with its own right border keeps the full width,
            // and the rows below follow the same rule.
            rect.right -= 1;
        }
        if (m_pGrid->LinesOn(TRUE) && row > m_pGrid->GetHeaderRows() && row == m_pGrid->GetFrozenRows() &&
            !s.HasBorder(kBorderBottom)) {
            rect.bottom -= 1;
        }
    }
    return rect;
}

CSize CGXControl::AddBorderSize(int width, int height, const CGXStyle& style) {
    return m_pGrid->AddBorders(width, height, style);
}

CSize CGXControl::CalcCellSize(CDC*, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*, BOOL, int) {
    return CSize(0, 0);
}

BOOL CGXControl::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) {
    return FALSE;
}

// An empty cell does not merge, so neighbouring blanks stay separate cells.
BOOL CGXControl::CanMergeCell(ROWCOL, ROWCOL, const CGXStyle& style, int) {
    return !style.GetValue().IsEmpty();
}

BOOL CGXControl::ShowsCurrentCellFrame() {
    CGXGridParam* param = m_pGrid->GetParam();
    if (!param) {
        return FALSE;
    }
    if (param->m_bRowSelection) {
        return FALSE; // the row shows selected in its place
    }
    // Mode 0 shows the frame whether or not the grid is active, mode 2 only while it is active,
    // and other modes show none.
    const WORD mode = param->m_wCurrentCellDisplay;
    if (!(mode == 0 || (mode == 2 && m_pGrid->IsGridActive()))) {
        return FALSE;
    }
    if (param->m_wActivateCell == 4 && IsWindowKindOf(RUNTIME_CLASS(CWnd))) {
        return FALSE; // an always active window shows its own caret instead
    }
    const CGXProperties* properties = param->GetProperties();
    if (!properties) {
        return TRUE;
    }
    // The kinds are tried in DrawCurrentCellFrame's order: the two drawn ones come before "none".
    const CString kind = properties->GetUserProperty(IDS_GRID_PROP_CURRENT_CELL).GetValue();
    // Only the name at index 4 turns the frame off, and not if it equals one of the two tested
    // before it. An unset or unknown kind still shows a frame, drawn as a one-pixel inverted edge.
    return kind == properties->frameNames[2] || kind == properties->frameNames[3] ||
           kind != properties->frameNames[4];
}

void CGXControl::DrawCurrentCellFrame(CDC* dc, const RECT& rect) {
    if (!ShowsCurrentCellFrame()) {
        return;
    }
    // The param is used without a test because the base ShowsCurrentCellFrame answers FALSE when
    // there is none. An override that can answer TRUE has to keep to that.
    const CGXProperties* properties = m_pGrid->GetParam()->GetProperties();
    const CString kind = properties ? properties->GetUserProperty(IDS_GRID_PROP_CURRENT_CELL).GetValue() : CString();
    const CRect r(rect);
    const auto border = [&](int width) {
        const CGXPenValue pen(PS_SOLID, static_cast<unsigned>(width), RGB(0, 0, 0));
        // The grid's sides: 0 left, 1 right, 2 top, 3 bottom; drawn top, bottom, left, right.
        for (int side : {2, 3, 0, 1}) {
            m_pGrid->DrawBorderLine(pen, r, side, dc, nullptr);
        }
    };
    const auto invert = [&](int w) {
        // The strips must not overlap, as inverting a pixel twice restores it. For a cell from 0,0
        // to 50,20 and a width of 2, the sides cover x 0 to 2 and 48 to 50, and the top and bottom
        // strips run from 2 to 48 between them.
        const RECT strips[] = {{r.left, r.top, r.left + w, r.bottom},
                               {r.right - w, r.top, r.right, r.bottom},
                               {r.left + w, r.top, r.right - w, r.top + w},
                               {r.left + w, r.bottom - w, r.right - w, r.bottom}};
        for (const RECT& strip : strips) {
            dc->InvertRect(&strip);
        }
    };
    // The names at index 2 and 3 give black lines one and two pixels wide; index 1 gives a
    // two-pixel inverted edge, and whatever is left, including missing properties, a one-pixel
    // one.
    if (properties && kind == properties->frameNames[2]) {
        border(1);
    } else if (properties && kind == properties->frameNames[3]) {
        border(2);
    } else if (properties && kind == properties->frameNames[1]) {
        invert(2);
    } else {
        invert(1);
    }
}

void CGXControl::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle*) {
    if (m_children.empty()) {
        return;
    }
    // The children may still lie where another cell was drawn last, so they are moved to this cell
    // before they paint.
    PlaceChildren(row, col, GetInnerRect(row, col, &rect, &style));
    // Children look active only in the current cell of an active grid, and not on paper.
    const BOOL active = m_pGrid->IsCurrentCell(row, col) && !m_pGrid->IsPrinting() && m_pGrid->IsGridActive();
    for (const auto& child : m_children) {
        child->Draw(dc, active);
    }
}

BOOL CGXControl::IsBlackAndWhitePrinting() const {
    return IsBlackAndWhitePrinting(m_pGrid);
}

BOOL CGXControl::IsBlackAndWhitePrinting(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    return properties && properties->printing && properties->printBlackAndWhite;
}

void CGXControl::DrawBackground(CDC* dc, const RECT& rect, const CGXStyle& style, BOOL erase) {
    DrawCellBackground(m_pGrid, dc, rect, style, erase);
}

void CGXControl::DrawCellBackground(CGXGridCore* grid, CDC* dc, const RECT& rect, const CGXStyle& style,
                                    BOOL erase) {
    CGXGridParam* param = grid->GetParam();
    const BOOL transparent = param && param->m_bTransparentBackground;
    // An explicit erase fills in all cases. Otherwise the fill is left out when the grid is
    // transparent or does not draw cell backgrounds, so that what lies behind stays visible.
    if (erase || (!transparent && grid->IsDrawCellBackground())) {
        const BOOL blackAndWhite = IsBlackAndWhitePrinting(grid);
        const CGXBrushValue& interior = style.GetInterior();
        // A hollow brush would paint nothing, so the background colour is filled in instead, or
        // white when printing in black and white.
        if (interior.GetStyle() == BS_HOLLOW) {
            FillRectColor(dc, rect, blackAndWhite ? RGB(255, 255, 255) : interior.GetBkColor());
        } else if (blackAndWhite) {
            // The style is const and shared with the caller, so the conversion works on a copy of
            // its brush.
            CGXBrushValue mono(interior);
            grid->FillRectWithBrush(dc, rect, mono.MakeBlackAndWhite());
        } else {
            grid->FillRectWithBrush(dc, rect, interior);
        }
    }
    // The 3D frame does not depend on the fill and is drawn even when that was skipped.
    DrawCellFrame3d(grid, dc, rect, style);
}

void CGXControl::DrawFrame3d(CDC* dc, const RECT& rect, const CGXStyle& style) {
    DrawCellFrame3d(m_pGrid, dc, rect, style);
}

void CGXControl::DrawCellFrame3d(CGXGridCore* grid, CDC* dc, const RECT& rect, const CGXStyle& style) {
    if (IsBlackAndWhitePrinting(grid) || !style.GetIncludeDraw3dFrame()) {
        return;
    }
    const int kind = style.GetDraw3dFrame();
    // Kinds 1 and 2 are the same frame with its two colours swapped; other kinds draw nothing.
    if (kind != 1 && kind != 2) {
        return;
    }
    const CRect inner = grid->SubtractBorders(rect, style, TRUE);
    const COLORREF highlight = GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT);
    const COLORREF black = RGB(0, 0, 0);
    // The frame starts one pixel outside the inner area at the left and top: an area from 10 to 50
    // is framed from 9 to 50.
    GetDrawingAndFormatting()->Draw3dFrame(dc, inner.left - 1, inner.top - 1, inner.right, inner.bottom, 1,
                                           kind == 1 ? highlight : black, kind == 1 ? black : highlight);
}

void CGXControl::RedrawCell() {
    if (!m_bBound) {
        return;
    }
    // An edited value may float differently from the stored one.
    if (IsActive() || IsModified()) {
        m_pGrid->DelayFloatCells(CellRange());
    }
    Hide();
    CRect rect;
    CGXRange covered;
    // An active cell repaints its own area or its covered range. An inactive one takes the spanned
    // rectangle, because its text may reach over neighbouring cells, which would otherwise keep
    // old pixels.
    if (IsActive() && m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, covered)) {
        rect = m_pGrid->CalcRangeRectCovered(covered.top, covered.left, covered.bottom, covered.right);
    } else if (IsActive()) {
        rect = m_pGrid->CalcCellRect(m_nRow, m_nCol);
    } else {
        rect = m_pGrid->CalcCellRectSpanned(m_nRow, m_nCol);
    }
    m_pGrid->InvalidateGridRect(&rect, TRUE);
}

// ---- Values and texts

void CGXControl::GetEditText(CString& text) {
    // Emptied first, so an unbound control gives an empty text and not what the caller's string
    // held before.
    text.Empty();
    if (!m_bBound) {
        return;
    }
    const CGXStyle& style = GetCachedStyle();
    if (style.GetIncludeValue()) {
        text = style.GetValue();
    } else {
        // Reached when the style carries no value. The base conversion then leaves the text empty;
        // an override may supply something to show.
        ValueToDisplayText(text, m_nRow, m_nCol, nullptr, style);
    }
}

void CGXControl::SetEditText(const CString& text) {
    if (m_bBound) {
        m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, text, 2, &GetCachedStyle());
    }
}

// On FALSE the caller's text is left untouched.
BOOL CGXControl::GetCellValue(CString& text) {
    if (!m_bBound || !GetCachedStyle().GetIncludeValue()) {
        return FALSE;
    }
    text = GetCachedStyle().GetValue();
    return TRUE;
}

void CGXControl::SetCellValue(const CString& text) {
    if (m_bBound) {
        // Called for its effect: it makes sure that m_pStyle exists before the next line writes to
        // it. Only this cached copy gets the value, while the grid's stored style stays as it was.
        GetCachedStyle();
        m_pStyle->SetValue(text);
        m_pGrid->DelayFloatCells(CellRange());
        m_pGrid->EvalFloatCells(CellRange(), TRUE);
    }
}

// A null value stands for the style's own. If the style has none either, the result is FALSE and
// the output is left unchanged. Format 0 counts as no format, so the value is shown as stored.
BOOL CGXControl::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value, const CGXStyle& style) {
    if (!value) {
        if (!style.GetIncludeValue()) {
            return FALSE;
        }
        value = style.GetValueRef();
    }
    if (style.GetIncludeFormat() && style.GetFormat() != 0) {
        GetDrawingAndFormatting()->FormatValueText(out, style, value, style.GetValueType(), 0, 0);
    } else {
        out = value;
    }
    return TRUE;
}

// The drawing services format a value by its style, an area above theirs: defined beside the display
// text that asks for it.
CString& CGXDrawingAndFormatting::FormatValueText(CString& out, const CGXStyle& style, LPCTSTR value,
                                                  int valueType, int reserved1, int reserved2) {
    // A registered number formatter decides alone, even for a null value. Without one the text
    // passes through unformatted, then the style's value is tried, and an empty text is the last
    // resort.
    if (CGXAbstractNumberFormattingImp* formatting = GridLibraryState::Instance().numberFormattingImp) {
        out = formatting->FormatNumber(style, value, valueType, reserved1, reserved2);
    } else if (value) {
        out = value;
    } else if (style.GetIncludeValue()) {
        out = style.GetValue();
    } else {
        out.Empty();
    }
    return out;
}

CString CGXControl::StoredDisplayText(ROWCOL row, ROWCOL col, const CGXStyle* style) {
    CGXStyle* scratch = nullptr;
    // When the caller has no style, one is borrowed from the grid and filled with the composed
    // style of the cell. It has to go back through RecycleStyle, and only after the text has been
    // made, as the conversion reads from it.
    if (!style) {
        scratch = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, *scratch, TRUE);
        style = scratch;
    }
    CString text;
    ValueToDisplayText(text, row, col, nullptr, *style);
    if (scratch) {
        m_pGrid->RecycleStyle(scratch);
    }
    return text;
}

BOOL CGXControl::StoreDisplayText(ROWCOL row, ROWCOL col, const CString& text, UINT flags,
                                  const CGXStyle* style) {
    CGXStyle* scratch = nullptr;
    if (!style) {
        scratch = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, *scratch, TRUE);
        style = scratch;
    }
    // The grid points to the style only while the store runs. Refusals set the result and fall
    // through to the end instead of returning, because an early return would leave this pointer
    // set and the borrowed style unreturned.
    m_pGrid->m_pStyleBeingStored = style;
    CString value = text;
    // Conversion works on a copy, since it may rewrite the text into the value to store; a failure
    // stores nothing.
    BOOL result = DisplayTextToValue(value, row, col, *style);
    if (result) {
        CGXGridParam* param = m_pGrid->GetParam();
        if (param && param->m_bReadOnlyProtectsData && (m_pGrid->IsReadOnly() || style->GetReadOnly())) {
            result = FALSE;
        } else {
            // The limit applies to the converted value, not to the text as typed: with a limit of
            // 5, "abcdefg" is stored as "abcde". A limit of 0 means no limit.
            if (style->GetIncludeMaxLength() && style->GetMaxLength() > 0 &&
                style->GetMaxLength() < value.GetLength()) {
                value = value.Left(style->GetMaxLength());
            }
            result = m_pGrid->SetValueRange(CGXRange(row, col, row, col), value, kMergeOverride, flags);
        }
    }
    if (scratch) {
        m_pGrid->RecycleStyle(scratch);
    }
    m_pGrid->m_pStyleBeingStored = nullptr;
    return result;
}

BOOL CGXControl::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                            const CGXStyle* cellStyle) {
    CGXGridParam* param = m_pGrid->GetParam();
    // Read-only protects the cell only when the param says so. The cell's own flag is taken from
    // cellStyle, so a caller that passes null gets only the check of the whole grid.
    if (param && param->m_bReadOnlyProtectsData &&
        (m_pGrid->IsReadOnly() || (cellStyle && cellStyle->GetReadOnly()))) {
        return FALSE;
    }
    const BOOL result = m_pGrid->StoreStyleRowCol(row, col, style, mode, kind);
    // A failed store, or one to a cell that is not current, leaves nothing to bring up to date in
    // the control.
    if (!result || !m_pGrid->IsCurrentCell(row, col)) {
        return result;
    }
    // A control not bound to this cell cannot be refreshed in place, so it starts over with
    // InitCell. Kind 4 asks for that even when it is bound, which ends a running edit.
    if (!IsBoundTo(row, col) || kind == 4) {
        InitCell(row, col);
        return result;
    }
    // Both the control's and the grid's cached styles date from before the store. They are dropped
    // and read again before the new value is put in.
    FreeStyle(TRUE);
    GetCachedStyle();
    // Remembered here because setting the value and redrawing below may change the flag. It is put
    // back at the end, except for kind 2, which leaves the cell unmodified.
    const BOOL modified = IsModified();
    if (style && style->GetIncludeControlId()) {
        m_pGrid->ResetCurrentCellCache();
    } else if (style && style->GetIncludeValue()) {
        SetCellValue(style->GetValue());
    }
    RedrawCell();
    SetModified(kind == 2 ? FALSE : modified);
    return result;
}

BOOL CGXControl::CopyValueToStyle(ROWCOL row, ROWCOL col, CGXStyle& style) {
    CString value;
    if (m_bBound && m_pGrid->IsCurrentCell(row, col) && GetCellValue(value)) {
        style.SetValue(value);
    }
    return FALSE;
}

// Takes lines off the front until the index is reached. With the lines A and B, index 1 gives B;
// index 2 finds nothing left, empties the output and fails.
BOOL CGXControl::GetChoiceEntry(CString& out, LPCTSTR choices, int index) {
    out.Empty();
    if (!choices || index < 0) {
        return FALSE;
    }
    CString rest = choices;
    for (int i = 0; i <= index; ++i) {
        if (rest.IsEmpty()) {
            out.Empty();
            return FALSE;
        }
        SplitFirstLine(rest, out);
    }
    return TRUE;
}

// Compares without regard to case. A full match wins over a prefix found earlier: with "Redwood"
// and "Red", the text "red" gives index 1, while "re" gives index 0, or -1 when exact is asked
// for. Empty text matches nothing.
int CGXControl::FindChoiceEntry(CString& out, const CString& text, LPCTSTR choices, BOOL exact) {
    out.Empty();
    if (text.IsEmpty() || !choices) {
        return -1;
    }
    CString rest = choices;
    CString line;
    CString prefixLine;
    int prefixIndex = -1;
    for (int index = 0; !rest.IsEmpty(); ++index) {
        SplitFirstLine(rest, line);
        if (_wcsicmp(line, text) == 0) {
            out = line;
            return index;
        }
        // Only the first prefix match is kept, and the loop goes on since a full match may still
        // follow.
        if (!exact && prefixIndex < 0 &&
            _wcsnicmp(line, text, static_cast<size_t>(text.GetLength())) == 0) {
            prefixIndex = index;
            prefixLine = line;
        }
    }
    if (prefixIndex >= 0) {
        out = prefixLine;
    }
    return prefixIndex;
}

void CGXControl::ValueFromStyle(ROWCOL, ROWCOL, int, const CGXStyle& style, CString& out) {
    out = style.GetValue();
}

// The base replaces the whole text of the cell, and only while the bound cell is the grid's
// current one.
void CGXControl::ReplaceSelection(const CString& text) {
    if (m_bBound && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, text, 2, &GetCachedStyle());
    }
}

// Searching is an optional grid feature; without it nothing is found. The cast relies on the
// feature id standing for exactly this type.
BOOL CGXControl::FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL currentPos, BOOL setCell) {
    auto* search = static_cast<CGXAbstractGridFindReplaceImp*>(m_pGrid->GetFeature(kFeatureFindReplace));
    return search ? search->FindInCell(this, info, row, col, currentPos, setCell) : FALSE;
}

BOOL CGXControl::ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    auto* search = static_cast<CGXAbstractGridFindReplaceImp*>(m_pGrid->GetFeature(kFeatureFindReplace));
    return search ? search->ReplaceAllInCell(this, info, row, col) : FALSE;
}

BOOL CGXControl::IsReadOnly() {
    const CGXStyle& style = GetCachedStyle();
    CGXGridParam* param = m_pGrid->GetParam();
    // Without this protection setting even a style marked read-only counts as editable here.
    if (!param || !param->m_bReadOnlyProtectsData) {
        return FALSE;
    }
    return m_pGrid->IsReadOnly() || style.GetReadOnly();
}

BOOL CGXControl::Copy() {
    // While not editing, the cell is copied as a cell, so the grid decides on the formats. While
    // editing, only the selected text goes to the clipboard.
    if (!IsActive()) {
        if (!m_bBound || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
            return FALSE;
        }
        CGXRangeList cell;
        cell.AddRange(new CGXRange(m_nRow, m_nCol, m_nRow, m_nCol));
        return m_pGrid->CopyCells(cell);
    }
    CString text;
    GetSelectedText(text);
    if (text.IsEmpty()) {
        return FALSE;
    }
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
    const WCHAR zero = 0;
    // The size is in bytes: "abc" writes 6, and the terminating zero that CF_UNICODETEXT requires
    // adds 2 more.
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength() * sizeof(WCHAR)));
    file.Write(&zero, sizeof(zero));
    CWnd* grid = GetGridWnd();
    if (!::OpenClipboard(grid ? grid->GetSafeHwnd() : nullptr)) {
        return FALSE;
    }
    // Detached only after the clipboard is open, so the return above leaves the memory with the
    // file object.
    HGLOBAL data = file.Detach();
    const BOOL set = ::SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    ::CloseClipboard();
    // On success the system owns the memory and it must not be freed here; on failure it is still
    // ours.
    if (!set) {
        ::GlobalFree(data);
    }
    return set;
}

BOOL CGXControl::Cut() {
    if (IsActive()) {
        // Text is removed only once it is on the clipboard, so a failed copy loses nothing.
        if (!Copy()) {
            return FALSE;
        }
        ReplaceSelection(CString());
        return TRUE;
    }
    if (!m_bBound || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        return FALSE;
    }
    CGXRangeList cell;
    cell.AddRange(new CGXRange(m_nRow, m_nCol, m_nRow, m_nCol));
    // The grid's clipboard flags say whether a cut takes the cell's style with its value, as Edit > Cut does.
    return m_pGrid->CutCells(cell, (m_pGrid->m_nClipboardFlags & kClipboardStyles) != 0);
}

CGXRange CGXControl::CellRange() const {
    return CGXRange(m_nRow, m_nCol, m_nRow, m_nCol);
}

BOOL CGXControl::MayPaste() {
    if (!m_bBound) {
        return FALSE;
    }
    // Cells copied as cells are pasted by the grid, not as text into the editor.
    const CGXGridParam* param = m_pGrid->GetParam();
    // A format of 0 means that none was registered, and then cells on the clipboard do not hold
    // back a text paste.
    const UINT cellsFormat = GridLibraryState::Instance().clipboardFormat;
    if (param && param->m_bRangeClipboard && cellsFormat && ::IsClipboardFormatAvailable(cellsFormat)) {
        return FALSE;
    }
    return IsActive() && !GetCachedStyle().GetReadOnly();
}

BOOL CGXControl::CanPaste() {
    return MayPaste() && ::IsClipboardFormatAvailable(CF_UNICODETEXT);
}

BOOL CGXControl::Paste() {
    if (!MayPaste()) {
        return FALSE;
    }
    // If the clipboard is already open, it is used as it is and left open for whoever opened it.
    // Closing it here would end that use too early.
    const BOOL openHere = ::GetOpenClipboardWindow() == nullptr;
    CWnd* grid = GetGridWnd();
    if (openHere && !::OpenClipboard(grid ? grid->GetSafeHwnd() : nullptr)) {
        return FALSE;
    }
    BOOL pasted = FALSE;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<LPCWSTR>(::GlobalLock(data))) {
            // The text is copied while the memory is locked, because the pointer must not be used
            // after the unlock.
            const CString pastedText(text);
            ::GlobalUnlock(data);
            if (CheckPastedText(pastedText)) {
                ReplaceSelection(pastedText);
            }
            // Reports that clipboard text was read, even if CheckPastedText turned it down.
            pasted = TRUE;
        }
    }
    if (openHere) {
        ::CloseClipboard();
    }
    return pasted;
}

BOOL CGXControl::CanCut() {
    return m_bBound && !GetCachedStyle().GetReadOnly();
}

BOOL CGXControl::IsHeaderMarked(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    auto* marker = static_cast<CGXAbstractGridMarkEditHeaderImp*>(m_pGrid->GetFeature(kFeatureMarkEditHeader));
    return marker ? marker->IsHeaderMarked(m_pGrid, this, row, col, style) : FALSE;
}

// ---- Mouse

CRect CGXControl::PlaceChildrenOfBoundCell() {
    // An unbound control has no cell to place children in; the empty rectangle returned contains
    // no point, so ButtonUp reports no click for it.
    if (!m_bBound) {
        return CRect();
    }
    const CRect inner = GetInnerRect(m_nRow, m_nCol);
    PlaceChildren(m_nRow, m_nCol, inner);
    return inner;
}

CGXChild* CGXControl::ChildAt(POINT point) {
    // Where children overlap, the one added first gets the hit.
    for (const auto& child : m_children) {
        if (child->HitTest(point.x, point.y)) {
            return child.get();
        }
    }
    return nullptr;
}

BOOL CGXControl::MouseMove(UINT flags, POINT point, UINT) {
    PlaceChildrenOfBoundCell();
    // No hit test is made: the active child gets the moves even outside its rectangle, which lets
    // it follow a press that has left it.
    return m_pActiveChild ? m_pActiveChild->MouseMove(flags, point.x, point.y) : FALSE;
}

BOOL CGXControl::MouseMoveOver(ROWCOL row, ROWCOL col, UINT flags, POINT point) {
    BOOL handled = FALSE;
    if (!m_children.empty()) {
        // The pointer may be over a cell other than the bound one, so the children are placed by
        // the row and column passed in. The first child that is hit and handles the move ends the
        // search.
        PlaceChildren(row, col, GetInnerRect(row, col));
        for (const auto& child : m_children) {
            if (child->HitTest(point.x, point.y) && child->MouseMoveOver(row, col, flags, point.x, point.y)) {
                handled = TRUE;
                break;
            }
        }
    }
    // The grid hears of the move even when a child has handled it; a short-circuiting operator
    // with the flag first would skip that call.
    return m_pGrid->OnControlMouseRowCol(row, col, flags, point) | handled;
}

// The child under the pointer becomes the active one, and later moves, the button's release and
// keys go to it. A press beside the children returns FALSE and leaves the active child as it was.
BOOL CGXControl::ButtonDown(GridButton button, UINT flags, POINT point) {
    PlaceChildrenOfBoundCell();
    CGXChild* child = ChildAt(point);
    if (!child) {
        return FALSE;
    }
    SetActiveChild(child);
    switch (button) {
    case GridButton::Left:
        return child->LButtonDown(flags, point.x, point.y);
    case GridButton::Middle:
        return child->MButtonDown(flags, point.x, point.y);
    default:
        return child->RButtonDown(flags, point.x, point.y);
    }
}

BOOL CGXControl::ButtonUp(GridButton button, UINT flags, POINT point) {
    const CRect inner = PlaceChildrenOfBoundCell();
    BOOL result = FALSE;
    // The release goes to the child that took the press, wherever the pointer is by now, so that
    // it can end its pressed state.
    if (m_pActiveChild) {
        switch (button) {
        case GridButton::Left:
            result = m_pActiveChild->LButtonUp(flags, point.x, point.y);
            break;
        case GridButton::Middle:
            result = m_pActiveChild->MButtonUp(flags, point.x, point.y);
            break;
        default:
            result = m_pActiveChild->RButtonUp(flags, point.x, point.y);
            break;
        }
    }
    // A click counts only if the button is released inside the cell's inner area. The bound flag
    // is read after the child's handler, which can reach the application through the grid and
    // change the binding.
    if (m_bBound && inner.PtInRect(point)) {
        switch (button) {
        case GridButton::Left:
            result |= m_pGrid->OnLButtonClickedRowCol(m_nRow, m_nCol, flags, point);
            break;
        case GridButton::Middle:
            result |= m_pGrid->OnMButtonClickedRowCol(m_nRow, m_nCol, flags, point);
            break;
        default:
            result |= m_pGrid->OnRButtonClickedRowCol(m_nRow, m_nCol, flags, point);
            break;
        }
    }
    return result;
}

BOOL CGXControl::ButtonDblClk(GridButton button, UINT flags, POINT point) {
    PlaceChildrenOfBoundCell();
    BOOL result = FALSE;
    // Unlike a single press, a double click passes on to further children under the pointer until
    // one handles it. The last one tried stays active.
    for (const auto& child : m_children) {
        if (!child->HitTest(point.x, point.y)) {
            continue;
        }
        SetActiveChild(child.get());
        if (button == GridButton::Left) {
            result = child->LButtonDblClk(flags, point.x, point.y);
        } else if (button == GridButton::Middle) {
            result = child->MButtonDblClk(flags, point.x, point.y);
        } else {
            result = child->RButtonDblClk(flags, point.x, point.y);
        }
        if (result) {
            break;
        }
    }
    // The grid learns of the double click even when a child has handled it, but it needs a bound
    // cell to name.
    if (!m_bBound) {
        return result;
    }
    if (button == GridButton::Left) {
        return m_pGrid->OnLButtonDblClkRowCol(m_nRow, m_nCol, flags, point) | result;
    }
    if (button == GridButton::Middle) {
        return m_pGrid->OnMButtonDblClkRowCol(m_nRow, m_nCol, flags, point) | result;
    }
    return m_pGrid->OnRButtonDblClkRowCol(m_nRow, m_nCol, flags, point) | result;
}

BOOL CGXControl::LButtonDown(UINT flags, POINT point, UINT) {
    return ButtonDown(GridButton::Left, flags, point);
}

BOOL CGXControl::LButtonUp(UINT flags, POINT point, UINT) {
    return ButtonUp(GridButton::Left, flags, point);
}

BOOL CGXControl::LButtonDblClk(UINT flags, POINT point) {
    return ButtonDblClk(GridButton::Left, flags, point);
}

BOOL CGXControl::MButtonDown(UINT flags, POINT point, UINT) {
    return ButtonDown(GridButton::Middle, flags, point);
}

BOOL CGXControl::MButtonUp(UINT flags, POINT point, UINT) {
    return ButtonUp(GridButton::Middle, flags, point);
}

BOOL CGXControl::MButtonDblClk(UINT flags, POINT point) {
    return ButtonDblClk(GridButton::Middle, flags, point);
}

BOOL CGXControl::RButtonDown(UINT flags, POINT point, UINT) {
    return ButtonDown(GridButton::Right, flags, point);
}

BOOL CGXControl::RButtonUp(UINT flags, POINT point, UINT) {
    return ButtonUp(GridButton::Right, flags, point);
}

BOOL CGXControl::RButtonDblClk(UINT flags, POINT point) {
    return ButtonDblClk(GridButton::Right, flags, point);
}

// ---- Keys

BOOL CGXControl::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    // The active child has first refusal; the control's own key operations see only what it did
    // not handle.
    if (m_pActiveChild && m_pActiveChild->KeyMessage(message, key, repeat, flags)) {
        return TRUE;
    }
    return DispatchCellKey(*this, message, key, repeat, flags, m_bPendingLead, m_storedUnit);
}

void CGXControl::WinIniChanged(LPCTSTR section) {
    for (const auto& child : m_children) {
        child->WinIniChanged(section);
    }
}

void CGXControl::SysColorChanged() {
    for (const auto& child : m_children) {
        child->SysColorChanged();
    }
}

void CGXControl::CancelMode() {
    for (const auto& child : m_children) {
        child->CancelMode();
    }
}

// ---- Children and cell tips

void CGXControl::ChildClicked(CGXChild*) {
    // The report names the bound cell, not the child, so the grid cannot tell from it which of
    // several children was clicked.
    m_pGrid->OnClickedButtonRowCol(m_nRow, m_nCol);
}

void CGXControl::CheckGridScroll(const MSG& msg) {
    if ((msg.message != WM_VSCROLL && msg.message != WM_HSCROLL) || !IsActive()) {
        return;
    }
    CGXRange span;
    if (!m_pGrid->GetSpannedRangeRowCol(m_nRow, m_nCol, span)) {
        return;
    }
    const ROWCOL frozenCols = m_pGrid->GetFrozenCols();
    const ROWCOL frozenRows = m_pGrid->GetFrozenRows();
    // A span that crosses the frozen edge would have one part scroll and the other stay. With 3
    // frozen columns, a span of columns 2 to 4 crosses it; with 4 it lies wholly in the frozen
    // part and editing goes on.
    const BOOL splitsCols = span.left <= frozenCols && frozenCols < span.right;
    const BOOL splitsRows = span.top <= frozenRows && frozenRows < span.bottom;
    if (!splitsCols && !splitsRows) {
        return;
    }
    // The typed text is stored while the cell is still active; after that the cell is redrawn as
    // an inactive one.
    if (IsModified()) {
        StoreValue();
    }
    SetActive(FALSE);
    RedrawCell();
}

BOOL CGXControl::NeedsCellTip(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    return m_pCellTip ? m_pCellTip->NeedsTip(row, col, style) : FALSE;
}

int CGXControl::GetCellTipKind(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    return m_pCellTip ? m_pCellTip->GetTipKind(row, col, style) : 0x7FFFFFFF;
}

void CGXControl::InitCellTip(ROWCOL row, ROWCOL col, const CGXStyle& style, CWnd* tipWindow) {
    if (m_pCellTip) {
        m_pCellTip->InitTip(row, col, style, tipWindow);
    }
}

// The list takes ownership and deletes the child with the control, so callers keep a plain pointer
// at most.
void CGXControl::AddChild(CGXChild* child) {
    m_children.emplace_back(child);
}

CGXChild* CGXControl::GetChild(int index) {
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

// The result tells whether a stored first unit was used up. With the flag set, the stored unit
// 0xD83D and the character 0xDE00 become a single text of two units, and the flag is cleared.
// Otherwise the character stands alone.
BOOL CharToText(WCHAR character, CString& text, BOOL& pendingLead, WCHAR storedUnit) {
    if (!pendingLead) {
        const WCHAR alone[2] = {character, 0};
        text = alone;
        return FALSE;
    }
    pendingLead = FALSE;
    const WCHAR pair[3] = {storedUnit, character, 0};
    text = pair;
    return TRUE;
}

// ---- The drawing services' static cells, defined with the cell-control base they draw through

UINT CGXDrawingAndFormatting::CellTextFormat(const CGXStyle& style) {
    const UINT align = static_cast<UINT>(style.GetHorizontalAlignment() | style.GetVerticalAlignment());
    // Prefix handling is off so that an ampersand in a value is shown and does not underline the
    // next letter. Wrapped and single-line text exclude each other.
    return align | kTextNoPrefix | (style.GetWrapText() ? kTextWordBreak : kTextSingleLine);
}

void CGXDrawingAndFormatting::DrawCellText(CDC* dc, const CString& text, const RECT& rect, UINT format,
                                           const CGXStyle& style, const RECT& clip) {
    const CGXFont& font = style.GetFont();
    // Rotation is tested first, so rotated text is drawn without an ellipsis even when the style
    // asks for one.
    if (style.GetIncludeFont() && font.GetIncludeOrientation() && font.GetOrientation() != 0) {
        DrawRotatedText(dc, text, -1, rect.left, rect.top, rect.right, rect.bottom, format, font.GetOrientation(),
                        &clip);
    } else if (style.HasUserAttribute(kAttrEllipsisKind)) {
        DrawTextEllipsis(dc, text, -1, rect.left, rect.top, rect.right, rect.bottom, format, &clip,
                         static_cast<int>(style.GetUserAttribute(kAttrEllipsisKind).GetLongValue()));
    } else {
        DrawText(dc, text, -1, rect.left, rect.top, rect.right, rect.bottom, format, &clip);
    }
}

BOOL CGXDrawingAndFormatting::DrawCellPicture(CDC* dc, const CString& text, const RECT& rect,
                                              const CGXStyle& style) {
    // The cell's text serves as the key of a picture in the pool. FALSE means that there is none
    // and that the caller has to draw the text itself.
    HGLOBAL picture = text.IsEmpty() ? nullptr : GetDIBPool()->LookupDIB(text);
    if (!picture) {
        return FALSE;
    }
    const UINT align = static_cast<UINT>(style.GetHorizontalAlignment() | style.GetVerticalAlignment());
    CGXDIB::Draw(dc, picture, CRect(rect), CGXDIB::kClipAndAlign, align);
    return TRUE;
}

void CGXDrawingAndFormatting::DrawStaticCell(CGXControl* control, CDC* dc, const RECT& rect, ROWCOL row,
                                             ROWCOL col, const CGXStyle& style, const CGXStyle* standardStyle) {
    CGXGridCore* grid = control->Grid();
    control->DrawBackground(dc, rect, style, FALSE);
    CString text;
    CGXGridParam* param = grid->GetParam();
    // With this display flag the cell shows its stored value and the control's display conversion
    // is passed over.
    if (param && (param->m_wDisplayFlags & 0x2)) {
        text = grid->GetStoredValueRowCol(row, col);
    } else {
        control->ValueToDisplayText(text, row, col, nullptr, style);
    }
    const CRect cell(rect);
    if (text.IsEmpty() || cell.Width() <= 1 || cell.Height() <= 1) {
        if (text.IsEmpty()) {
            // The class is named in the call to bypass the virtual Draw. An ordinary call would
            // come back here through CGXStatic::Draw without end. An empty cell still shows its
            // children.
            control->CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        }
        return;
    }
    const CRect inner = control->GetInnerRect(row, col, &rect, &style);
    // A control with an edit window is never tried as a picture, so its text stays text even if it
    // matches a picture's key.
    if (!control->IsWindowKindOf(RUNTIME_CLASS(CEdit)) && DrawCellPicture(dc, text, inner, style)) {
        control->CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    CFont* oldFont = control->SelectCellFont(dc, style, standardStyle);
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    const BOOL blackAndWhite = properties && properties->printing && properties->printBlackAndWhite;
    // Black-and-white printing overrides the style's colours, as the background drawing does.
    dc->SetTextColor(blackAndWhite ? RGB(0, 0, 0) : style.GetTextColor());
    dc->SetBkColor(blackAndWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor());
    dc->SetBkMode(TRANSPARENT);
    DrawCellText(dc, text, inner, CellTextFormat(style), style, rect);
    // Children are painted after the text, so they lie on top of it, and before the old font
    // returns, so they still draw in the cell's font.
    control->CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}
