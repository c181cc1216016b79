/*
 * Draws a check box cell and toggles its value. The cell's value text is compared with the style's
 * checked and unchecked texts to give a state, and the state picks one image from a bitmap strip
 * whose colours were mapped when it was loaded. A press measures the box into m_rectBox, which the
 * later mouse messages test against, so it has to come before them. Mouse and space bar both end
 * in ChildClicked, which stores the next value in the grid and drops the cached style.
 */
#include "grid/cells/CGXCheckBox.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridChoiceList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/GlobalMemory.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowConstants.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CDC.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/resources/Resources.h"

#include <algorithm>

// Links this type to the record of its base control.
const ControlTypeRecord CGXCheckBox::kTypeRecord = {"CGXCheckBox", &CGXControl::kTypeRecord};

namespace {

// Used when the constructor gets screen bitmap id 0: the flat box, or a 3D one chosen by Windows
// version.
UINT DefaultScreenBitmap(BOOL threeD) {
    if (!threeD) {
        return IDB_GRID_CHECKBOX_FLAT;
    }
    return GridLibraryState::Instance().isWindows4OrLater ? IDB_GRID_CHECKBOX_3D : IDB_GRID_CHECKBOX_3D_OLD;
}

// The alignment bits of the style's included alignments (1 centre, 2 right; 4 centre, 8 bottom).
UINT AlignmentBits(const CGXStyle& style) {
    // Alignments the style doesn't include add no bits, and 0 means left and top. The masks keep
    // other bits of the attributes out of the text format.
    UINT bits = 0;
    if (style.GetIncludeHorizontalAlignment()) {
        bits |= static_cast<UINT>(style.GetHorizontalAlignment()) & (kTextCenter | kTextRight);
    }
    if (style.GetIncludeVerticalAlignment()) {
        bits |= static_cast<UINT>(style.GetVerticalAlignment()) & (kTextVCenter | kTextBottom);
    }
    return bits;
}

// The choice list text serves as the caption beside the box; a style without one gives an empty
// caption.
CString Caption(const CGXStyle& style) {
    return style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
}

// The two texts that stand for checked and unchecked in a cell's value, and whether other texts
// count as a third state.
struct BoxValues {
    CString checked;
    CString unchecked;
    BOOL triState;
};

BoxValues ValuesOf(const CGXStyle& style) {
    BoxValues values{style.GetUserAttribute(CGXCheckBox::kCheckedValueAttribute).GetValue(),
                     style.GetUserAttribute(CGXCheckBox::kUncheckedValueAttribute).GetValue(),
                     style.GetIncludeTriState() && style.GetTriState()};
    // An attribute left empty falls back to "1" or "0", so a cell always has a text to store for
    // both states.
    if (values.checked.IsEmpty()) {
        values.checked = u"1";
    }
    if (values.unchecked.IsEmpty()) {
        values.unchecked = u"0";
    }
    return values;
}

// A copy of the bitmap resource, from the module holding it or else the application's.
HGLOBAL LoadBitmapResource(UINT id) {
    LPCWSTR name = MAKEINTRESOURCEW(id);
    HMODULE module = DolivaFindResourceModule(name, RT_BITMAP);
    return LoadDibResource(module ? module : AfxGetResourceHandle(), name);
}

// Every colour-table entry passed through the map.
template <class Map>
void MapColorTable(HGLOBAL dib, Map map) {
    auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
    if (!bytes) {
        return;
    }
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    // The colour table starts right after the header; biSize is used because the header's length
    // varies with its version.
    auto* table = reinterpret_cast<RGBQUAD*>(bytes + header.biSize);
    for (int i = 0; i < DibColorCount(header); ++i) {
        RGBQUAD& entry = table[i];
        // RGBQUAD stores blue first while COLORREF has red in its low byte, so the entry is
        // rebuilt before it can be compared and mapped.
        const COLORREF color = RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
        const COLORREF mapped = map(color);
        if (mapped != color) {
            entry.rgbRed = GetRValue(mapped);
            entry.rgbGreen = GetGValue(mapped);
            entry.rgbBlue = GetBValue(mapped);
        }
    }
    GlobalUnlock(dib);
}

} // namespace

CGXCheckBox::CGXCheckBox(CGXGridCore* grid, BOOL threeD, UINT screenBitmapId, UINT printBitmapId)
    : CGXControl(grid), m_b3D(threeD),
      m_nScreenBitmapId(screenBitmapId ? screenBitmapId : DefaultScreenBitmap(threeD)),
      m_nPrintBitmapId(printBitmapId ? printBitmapId : IDB_GRID_CHECKBOX_FLAT) {
    m_bRefreshOnSetCurrentCell = TRUE; // the current box shows its focus
}

CGXCheckBox::~CGXCheckBox() {
    FreeBitmaps();
}

void CGXCheckBox::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    stylesMap->RegisterUserAttribute(kCheckedValueAttribute);
    stylesMap->RegisterUserAttribute(kUncheckedValueAttribute);
}

// The handles are reset to null, so this can run repeatedly and DrawBox can tell that a load is
// needed.
void CGXCheckBox::FreeBitmaps() {
    if (m_hScreenBitmap) {
        GlobalFree(m_hScreenBitmap);
        m_hScreenBitmap = nullptr;
    }
    if (m_hPrintBitmap) {
        GlobalFree(m_hPrintBitmap);
        m_hPrintBitmap = nullptr;
    }
}

// Only the screen bitmap decides the result. The print bitmap may be absent, and DrawBox then
// prints with the screen one.
BOOL CGXCheckBox::LoadBitmaps() {
    FreeBitmaps();
    m_hScreenBitmap = LoadBitmapResource(m_nScreenBitmapId);
    if (!m_hScreenBitmap) {
        return FALSE;
    }
    m_hPrintBitmap = LoadBitmapResource(m_nPrintBitmapId);
    MapColorTable(m_hScreenBitmap, [this](COLORREF color) { return MapBitmapColor(color, FALSE); });
    if (m_hPrintBitmap) {
        MapColorTable(m_hPrintBitmap, [this](COLORREF color) { return MapBitmapColor(color, TRUE); });
    }
    return TRUE;
}

// Fixed colours in the bitmap stand for parts of the box and are replaced here; others stay as
// they are. For printing, black stays black and red becomes white whatever the colour scheme,
// while green and grey follow the system colours in both cases.
COLORREF CGXCheckBox::MapBitmapColor(COLORREF color, BOOL print) {
    switch (color) {
    case RGB(0, 0, 0):
        return print ? RGB(0, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT);
    case RGB(255, 0, 0):
        return print ? RGB(255, 255, 255) : ::GetSysColor(COLOR_WINDOW);
    case RGB(0, 255, 0):
        return ::GetSysColor(COLOR_WINDOWFRAME);
    case RGB(192, 192, 192):
        return ::GetSysColor(COLOR_BTNFACE);
    default:
        return color;
    }
}

UINT CGXCheckBox::GetState(ROWCOL row, ROWCOL col, const CGXStyle& style) {
    UINT state = 0;
    if (style.GetIncludeEnabled() && !style.GetEnabled()) {
        // Disabled and pressed share one bit, so both select the same images.
        state |= kStateDisabledOrPressed;
    }
    // The pressed flag belongs to the whole control, which also draws other cells, so it counts
    // only for the bound current cell.
    if (IsBoundTo(row, col) && m_pGrid->IsCurrentCell(row, col)) {
        state |= m_bPressed ? kStateCurrent | kStateDisabledOrPressed : kStateCurrent;
    }
    const BoxValues values = ValuesOf(style);
    const CString& value = style.GetValue();
    if (value == values.checked) {
        // With neither bit set the box is in its third state. That happens only with tri-state on;
        // otherwise a value that isn't the checked text, even an empty one, counts as unchecked.
        state |= kStateChecked;
    } else if (!values.triState || value == values.unchecked) {
        state |= kStateUnchecked;
    }
    return state;
}

// Places the box so that box and caption are aligned as one block, the caption starting one and a
// half box widths in. With a box of 13 and a caption 40 wide the block is 19 + 40 = 59; in a
// rectangle 100 wide 41 remain, so the box starts 20 in when centred, 41 when right-aligned and 3
// otherwise. The caption is measured in the font selected into the dc, so callers select the
// cell's font first.
CRect CGXCheckBox::CalcBoxRect(CDC* dc, const RECT& rect, const CString& caption, UINT alignment) {
    const int box = m_nBoxSize;
    int contentWidth = box;
    int boxHeight = box;
    if (!caption.IsEmpty()) {
        TEXTMETRICW tm{};
        dc->GetTextMetricsW(&tm);
        contentWidth = box * 3 / 2 + dc->GetTextExtent(caption).cx;
        boxHeight = std::min<int>(box, tm.tmHeight + tm.tmInternalLeading);
    }
    const int spareX = (rect.right - rect.left) - contentWidth;
    const int spareY = (rect.bottom - rect.top) - boxHeight;
    int x = rect.left;
    if (alignment & kTextCenter) {
        x += std::max(0, spareX / 2);
    } else if (alignment & kTextRight) {
        x += std::max(0, spareX);
    } else {
        x += std::clamp(spareX, 0, 3);
    }
    int y = rect.top;
    if (alignment & kTextVCenter) {
        y += std::abs(spareY) / 2;
    } else if (alignment & kTextBottom) {
        y += std::max(0, spareY);
    } else {
        y += std::clamp(spareY, 0, 3);
    }
    // Cut at the right and bottom edges, so a small cell gets a smaller box that stays within
    // them.
    return CRect(x, y, std::min<int>(rect.right, x + box), std::min<int>(rect.bottom, y + box));
}

void CGXCheckBox::DrawBox(CDC* dc, const RECT& rect, UINT state, UINT alignment, const CString& caption) {
    const CRect r = CalcBoxRect(dc, rect, caption, alignment);
    // The bitmaps are loaded by the first draw that needs them; if that fails, the cell shows no
    // box.
    if (!m_hScreenBitmap && !LoadBitmaps()) {
        return;
    }
    // The strip holds square images side by side: 0 unchecked, 1 checked, 2 and 3 the same for
    // disabled or pressed, 4 the third state. Pressed and checked gives 2 + 1 = 3, which starts at
    // pixel 39 when the box is 13 wide.
    int index = (state & kStateDisabledOrPressed) ? 2 : 0;
    if (state & kStateChecked) {
        ++index;
    } else if (!(state & kStateUnchecked)) {
        // The third state has a single image, so the disabled or pressed offset is overwritten.
        index = 4;
    }
    HGLOBAL bitmap = m_pGrid->IsPrinting() && m_hPrintBitmap ? m_hPrintBitmap : m_hScreenBitmap;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(bitmap));
    if (!bytes) {
        return;
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
    // The pixels follow the header and the colour table.
    const BYTE* bits = bytes + info->bmiHeader.biSize + DibColorCount(info->bmiHeader) * sizeof(RGBQUAD);
    // The source stays a full box square, so a box cut by its cell shows the image shrunk, not
    // cropped.
    const int box = m_nBoxSize;
    ::StretchDIBits(dc->GetSafeHdc(), r.left, r.top, std::min(box, r.Width()), std::min(box, r.Height()),
                    index * box, 0, box, box, bits, info, DIB_RGB_COLORS, SRCCOPY);
    GlobalUnlock(bitmap);
}

void CGXCheckBox::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                       const CGXStyle* standardStyle) {
    const UINT state = GetState(row, col, style);
    const UINT alignment = AlignmentBits(style);
    // Selected before the box is drawn, because the caption's size in this font decides where the
    // box goes.
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    DrawBackground(dc, rect, style, FALSE);
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(style.GetInterior().GetColor());
    dc->SetTextColor(style.GetTextColor());
    const CRect inner = GetInnerRect(row, col, &rect, &style);
    const CString caption = Caption(style);
    DrawBox(dc, inner, state, alignment, caption);
    // With a box of 13 the caption starts 19 pixels in; when that already reaches the right edge,
    // only the box is drawn.
    const int captionLeft = inner.left + m_nBoxSize * 3 / 2;
    if (!caption.IsEmpty() && captionLeft < inner.right) {
        const UINT format =
            alignment | kTextNoPrefix | (style.GetWrapText() ? kTextWordBreak : kTextSingleLine);
        GetDrawingAndFormatting()->DrawText(dc, caption, -1, captionLeft, inner.top, inner.right,
                                            inner.bottom, format, &rect);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    // The old font returns only after the base class has drawn as well.
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

CSize CGXCheckBox::CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                const CGXStyle* standardStyle, BOOL heightForWidth, int) {
    // A cell that spans others is measured over its whole span.
    CGXRange range(row, col, row, col);
    m_pGrid->GetSpannedRangeRowCol(row, col, range);
    const CRect cell(0, 0, m_pGrid->CalcSumOfColWidths(range.left, range.right),
                     m_pGrid->CalcSumOfRowHeights(range.top, range.bottom));
    const CRect inner = GetInnerRect(row, col, &cell, &style);
    const int halfFrame = ::GetSystemMetrics(SM_CXFRAME) / 2;
    // Half the window frame's width, but 3 when that half is under 4.
    const int margin = halfFrame >= 4 ? halfFrame : 3;
    // The same left edge as in Draw, so the caption wraps here at the width it is drawn with.
    const int contentLeft = inner.left + m_nBoxSize * 3 / 2;

    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    TEXTMETRICW tm{};
    dc->GetTextMetricsW(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading + 1;
    const CString caption = Caption(style);
    int width = 0;
    int height = 0;
    if (caption.IsEmpty()) {
        // Without a caption there is room for one line and one character of the widest kind.
        height = lineHeight;
        width = tm.tmMaxCharWidth + 2 * margin;
    } else {
        const BOOL wrap = style.GetWrapText();
        int starts[CGXDrawingAndFormatting::kMaxDrawnLines];
        int lengths[CGXDrawingAndFormatting::kMaxDrawnLines];
        int lines = 1;
        if (wrap) {
            // The bottom is set far down so that the cell's present height doesn't limit the
            // number of lines.
            RECT area{contentLeft, inner.top, inner.right, 32767};
            lines = GetDrawingAndFormatting()->CalcLines(dc, caption, -1, area,
                                                         kTextNoPrefix | kTextWordBreak, starts, lengths,
                                                         CGXDrawingAndFormatting::kMaxDrawnLines);
        }
        // Only the height is wanted here, so it is line height times line count: 3 lines of 17
        // give 51.
        if (heightForWidth) {
            height = lineHeight * lines;
            // A wrapped caption that fits the present height is measured line by line as wrapped.
            // Otherwise only the caption's own line ends count, and the width grows to the longest
            // of those lines.
            width = inner.Width();
        } else if (wrap && lines * lineHeight <= inner.Height()) {
            for (int i = 0; i < lines; ++i) {
                const CSize extent = dc->GetTextExtent(static_cast<LPCTSTR>(caption) + starts[i], lengths[i]);
                width = std::max<int>(width, extent.cx + 2 * margin);
                height += extent.cy;
            }
        } else {
            CString rest = caption;
            CString part;
            // Each pass takes one line off the text; a caption without line ends is taken whole by
            // the first pass.
            do {
                SplitFirstLine(rest, part);
                const CSize extent = dc->GetTextExtent(part);
                width = std::max<int>(width, extent.cx + 2 * margin);
                height += extent.cy;
            } while (!rest.IsEmpty());
        }
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    // Adds the box and 6 pixels to the width and keeps the height at least 4 above the box: with a
    // box of 13, a width of 40 becomes 59 and the height is 17 or more before borders.
    return AddBorderSize(m_nBoxSize + width + 6, std::max(m_nBoxSize + 4, height), style);
}

// With tri-state on, text that matches neither value ignoring case becomes empty, which is how the
// third state is stored. Without it the text passes unchanged, and no text is refused.
BOOL CGXCheckBox::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    const BoxValues values = ValuesOf(style);
    if (values.triState && text.CompareNoCase(values.checked) != 0 &&
        text.CompareNoCase(values.unchecked) != 0) {
        text.Empty();
    }
    return TRUE;
}

BOOL CGXCheckBox::MouseMove(UINT flags, POINT point, UINT hitState) {
    // The box shows pressed only while hit-state bit 0x40 is set and the mouse is over the box
    // measured at the button press; the cell is redrawn only when that changes.
    const BOOL pressed = (hitState & 0x40) && m_rectBox.PtInRect(point);
    if (pressed != m_bPressed) {
        m_bPressed = pressed;
        RedrawCell();
    }
    CGXControl::MouseMove(flags, point, hitState);
    return TRUE;
}

BOOL CGXCheckBox::LButtonDown(UINT flags, POINT point, UINT hitState) {
    const CGXStyle& style = GetCachedStyle();
    // A read-only cell turns the press away before the box is measured or the base class hears of
    // it.
    if (IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly())) {
        return FALSE;
    }
    CClientDC dc(GetGridWnd());
    m_pGrid->PrepareDC(&dc);
    // The box is measured with the cell's font, as in Draw; another font would give the caption
    // another size and move the sensitive area away from the drawn box.
    CFont* oldFont = SelectCellFont(&dc, style, nullptr);
    m_rectBox = CalcBoxRect(&dc, GetInnerRect(m_nRow, m_nCol), Caption(style), AlignmentBits(style));
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
    // A press beside the box, on the caption for instance, still reaches the base class but
    // doesn't press the box.
    if (m_rectBox.PtInRect(point)) {
        m_bPressed = TRUE;
        RedrawCell();
    }
    CGXControl::LButtonDown(flags, point, hitState);
    return TRUE;
}

BOOL CGXCheckBox::LButtonUp(UINT flags, POINT point, UINT hitState) {
    // Cleared before the toggle, so the redraw that follows shows the box released.
    m_bPressed = FALSE;
    // The base class gets the release first; if it handles it, or the mouse has left the box, the
    // value stays.
    if (!CGXControl::LButtonUp(flags, point, hitState) && (hitState & 0x40) && m_rectBox.PtInRect(point)) {
        ChildClicked(nullptr);
    }
    return TRUE;
}

// Windows sends the second press of a fast pair as a double-click instead of a button-down, so the
// toggle for it is made here, against the box measured by the earlier press.
BOOL CGXCheckBox::LButtonDblClk(UINT flags, POINT point) {
    m_bPressed = FALSE;
    if (!CGXControl::LButtonDblClk(flags, point) && m_rectBox.PtInRect(point)) {
        ChildClicked(nullptr);
    }
    return TRUE;
}

BOOL CGXCheckBox::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    // The base class has first claim on keys; the space bar toggles only if it is left over.
    if (CGXControl::KeyMessage(message, key, repeat, flags)) {
        return TRUE;
    }
    if (message == WM_CHAR && key == u' ') {
        ChildClicked(nullptr);
        return TRUE;
    }
    return FALSE;
}

// Stores the value that follows the present one. With tri-state and the default texts the cycle is
// "1", "0", empty, "1"; without it, "1" and "0" alternate, and an unknown value becomes "1".
// Nothing is stored when the edit is refused or the cell is read-only.
void CGXCheckBox::ChildClicked(CGXChild* child) {
    if (!AskStartEdit()) {
        return;
    }
    const CGXStyle& style = GetCachedStyle();
    if (IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly())) {
        return;
    }
    const BoxValues values = ValuesOf(style);
    // This refers into the cached style, so it is used only before FreeStyle below.
    const CString& value = style.GetValue();
    // Stays empty when a tri-state box leaves unchecked; the empty text is the third state.
    CString next;
    if (value == values.checked) {
        next = values.unchecked;
    } else if (!values.triState || value != values.unchecked) {
        next = values.checked;
    }
    m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), next, kMergeOverride, 2);
    // The next toggle reads the value just stored.
    FreeStyle(FALSE);
    // The base class hears of the click after the new value is stored.
    CGXControl::ChildClicked(child);
}

void CGXCheckBox::SysColorChanged() {
    // The mapped colours are fixed in the loaded copies, and the colours that marked the parts are
    // gone from them, so a new scheme needs a fresh load from the resource.
    LoadBitmaps();
    CGXControl::SysColorChanged();
}

void CGXCheckBox::CancelMode() {
    // The press is dropped without toggling the value.
    if (m_bPressed) {
        m_bPressed = FALSE;
        RedrawCell();
    }
    CGXControl::CancelMode();
}
