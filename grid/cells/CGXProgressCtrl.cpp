/*
 * Shows a cell's number as a horizontal bar with a caption, and keeps stored numbers within the
 * cell's bounds. Draw takes bounds and caption format from user attributes, has BarRight split the
 * cell into bar and rest, fills both and writes the caption in a colour suited to each part.
 * StoreStyle clamps a value on its way in, but only where a bound is given. Without bounds, 130 is
 * stored and captioned as 130 while the bar, drawn on a scale to 100, is simply full.
 */
#include "grid/cells/CGXProgressCtrl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/UserDraw.h"

#include <algorithm>
#include <cstdio>
#include <string>

const ControlTypeRecord CGXProgressCtrl::kTypeRecord = {"CGXProgressCtrl", &CGXControl::kTypeRecord};

namespace {

constexpr long kDefaultUpperBound = 100;

// Reads the leading number: "12abc" gives 12, and text that is no number gives 0.
long LongAttribute(const CGXStyle& style, WORD id) {
    return _wtol(style.GetUserAttribute(id).GetValue());
}

// The one argument is an integer, so a conversion such as %s or %f must not reach snprintf.
bool IsIntegerConversion(char16_t c) {
    return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o';
}

// One integer conversion's field: flags, width and precision (each width held to two digits, so that no
// template can ask for a huge field), as a narrow printf directive for a 64-bit integer.
std::string Directive(const std::u16string& flags, int width, int precision, char16_t conversion) {
    std::string out = "%";
    for (char16_t c : flags) {
        out += static_cast<char>(c);
    }
    if (width > 0) {
        out += std::to_string(width);
    }
    if (precision >= 0) {
        out += '.';
        out += std::to_string(precision);
    }
    out += "ll";
    out += static_cast<char>(conversion);
    return out;
}

} // namespace

// Fills the first integer directive with the value and copies the rest. With 40, "%d%% of %s"
// becomes "40% of %s"; a second %d would also stay as written, since there is just one value.
CString FormatProgressCaption(const CString& format, long value) {
    const std::u16string text(static_cast<LPCTSTR>(format), static_cast<size_t>(format.GetLength()));
    std::u16string out;
    bool valueUsed = false;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'%') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // Read a directive: flags, width, precision, length modifiers, conversion.
        size_t j = i + 1;
        std::u16string flags;
        while (j < text.size() && std::u16string_view(u"-+ 0#").find(text[j]) != std::u16string_view::npos) {
            flags += text[j++];
        }
        int width = 0;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
            // Capped at each digit, so a long run of digits cannot overflow: 500 goes 5, 50, 99.
            width = std::min(99, width * 10 + (text[j++] - u'0'));
        }
        int precision = -1;
        if (j < text.size() && text[j] == u'.') {
            ++j;
            precision = 0;
            while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
                precision = std::min(99, precision * 10 + (text[j++] - u'0'));
            }
        }
        // Length modifiers are skipped, because Directive writes its own ll to match the 64-bit
        // argument.
        while (j < text.size() && (text[j] == u'l' || text[j] == u'h')) {
            ++j;
        }
        if (j < text.size() && IsIntegerConversion(text[j]) && !valueUsed) {
            // With -1, %d shows -1 and %x shows ffffffff instead of sixteen digits.
            const bool isSigned = text[j] == u'd' || text[j] == u'i';
            // The value is a 32-bit long: unsigned conversions see its 32-bit pattern.
            const long long argument = isSigned ? static_cast<long long>(static_cast<int32_t>(value))
                                                : static_cast<long long>(static_cast<uint32_t>(value));
            // Width and precision stop at 99, so the longest field with sign or prefix fits well
            // within this.
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, Directive(flags, width, precision, text[j]).c_str(),
                          argument);
            for (const char* c = buffer; *c; ++c) {
                out += static_cast<char16_t>(*c);
            }
            valueUsed = true;
            i = j + 1;
        } else {
            // Not a conversion the value can fill: shown as written.
            const size_t end = std::min(text.size(), j + 1);
            out.append(text, i, end - i);
            i = end;
        }
    }
    return CString(out.c_str(), static_cast<int>(out.size()));
}

void CGXProgressCtrl::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    stylesMap->RegisterUserAttribute(kUpperBoundAttribute);
    stylesMap->RegisterUserAttribute(kLowerBoundAttribute);
    stylesMap->RegisterUserAttribute(kCaptionAttribute);
}

// The bounds may come in either order. Value 30 in 0 to 100, between x 10 and 210, gives 10 + 30 *
// 200 / 100 = 70; values outside the range give an edge.
int CGXProgressCtrl::BarRight(long value, long lower, long upper, int left, int right) {
    const long low = std::min(lower, upper);
    const long high = std::max(lower, upper);
    if (right <= left) {
        return left;
    }
    // An empty range would divide by zero: the bar is full from that value on and empty below it.
    if (low == high) {
        return value >= high ? right : left;
    }
    // 64-bit arithmetic, since the distance between two longs can exceed a long.
    const long long done = static_cast<long long>(std::clamp(value, low, high)) - low;
    const long long span = static_cast<long long>(high) - low;
    return left + static_cast<int>(done * (right - left) / span);
}

CString& CGXProgressCtrl::FormatCaption(CString& out, ROWCOL, ROWCOL, const CGXStyle& style) {
    out =
        FormatProgressCaption(style.GetUserAttribute(kCaptionAttribute).GetValue(), _wtol(style.GetValue()));
    return out;
}

// Centres in the whole cell; the bar's right edge, passed by Draw, is ignored.
int CGXProgressCtrl::CaptionLeft(const CRect& cell, int, int captionWidth) {
    return cell.left + (cell.Width() - captionWidth) / 2;
}

COLORREF CGXProgressCtrl::GetBarColor(BOOL bar, const CGXStyle& style) {
    return bar ? style.GetTextColor() : style.GetInterior().GetColor();
}

// The reverse of GetBarColor, so the caption contrasts with whichever part lies behind it.
COLORREF CGXProgressCtrl::GetCaptionColor(BOOL onBar, const CGXStyle& style) {
    return onBar ? style.GetInterior().GetColor() : style.GetTextColor();
}

void CGXProgressCtrl::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                           const CGXStyle* standardStyle) {
    const BOOL blackAndWhite = IsBlackAndWhitePrinting();
    // A cell that sets neither bound shows its value as a percentage.
    const BOOL bounded = style.HasUserAttribute(kUpperBoundAttribute) || style.HasUserAttribute(kLowerBoundAttribute);
    const long upper = bounded ? LongAttribute(style, kUpperBoundAttribute) : kDefaultUpperBound;
    const long lower = LongAttribute(style, kLowerBoundAttribute);
    const int width = rect.right - rect.left;
    // Units per pixel: 0 to 100 over 200 pixels is 0.5. Taking the difference as double keeps it
    // from overflowing.
    m_scale = width != 0 ? (static_cast<double>(upper) - lower) / width : 1.0;

    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF barColor = blackAndWhite ? black : GetBarColor(TRUE, style);
    const COLORREF restColor = blackAndWhite ? white : GetBarColor(FALSE, style);
    const COLORREF captionOnBar = blackAndWhite ? white : GetCaptionColor(TRUE, style);
    const COLORREF captionElsewhere = blackAndWhite ? black : GetCaptionColor(FALSE, style);

    CString caption;
    FormatCaption(caption, row, col, style);
    const long value = _wtol(style.GetValue());

    CRect bar(rect.left, rect.top, BarRight(value, lower, upper, rect.left, rect.right), rect.bottom);
    CRect rest;
    if (bar.IsRectEmpty()) {
        rest = rect;
    } else {
        // What remains is one rectangle, because the bar takes the cell's full height from its
        // left edge.
        rest.SubtractRect(&rect, &bar);
    }
    if (!rest.IsRectEmpty()) {
        FillRectColor(dc, rest, restColor);
    }
    if (!bar.IsRectEmpty()) {
        FillRectColor(dc, bar, barColor);
    }
    const int frame = style.GetIncludeDraw3dFrame() ? style.GetDraw3dFrame() : 0;
    if (bar.Width() > 1 && (frame == 1 || frame == 2)) {
        CRect edge(bar);
        DrawEdgeRect(dc, edge, frame == 1 ? EDGE_RAISED : EDGE_SUNKEN, FALSE);
    }

    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    const CSize extent = dc->GetTextExtent(caption);
    // A caption as wide as the cell or wider is left out, not cut.
    if (!caption.IsEmpty() && extent.cx < width) {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = dc->GetTextColor();
        const int x = CaptionLeft(CRect(rect), bar.right, extent.cx);
        const int y = rect.top + (rect.bottom - rect.top - extent.cy) / 2;
        // A caption crossing the bar's end is written twice at the same place. With the bar ending
        // at 70 and the caption from 60 to 100, the first pass writes it all, and the second,
        // clipped to the bar, recolours 60 to 70.
        if (x + extent.cx >= bar.right) {
            dc->SetTextColor(captionElsewhere);
            dc->TextOutW(x, y, caption, caption.GetLength());
        }
        if (x < bar.right) {
            dc->SetTextColor(captionOnBar);
            // The part beyond the bar keeps the colour written first.
            const BOOL clip = x + extent.cx > bar.right && dc->m_hAttribDC;
            const int saved = clip ? dc->SaveDC() : 0;
            if (clip) {
                dc->IntersectClipRect(&bar);
            }
            dc->TextOutW(x, y, caption, caption.GetLength());
            if (clip) {
                dc->RestoreDC(saved);
            }
        }
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

// Clamps a value outside the bounds before storing: 130 in 0 to 100 is stored as 100. Kind 4, or a
// style without a value, passes straight through.
BOOL CGXProgressCtrl::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                                 const CGXStyle* cellStyle) {
    if (kind == 4 || !style || !style->GetIncludeValue()) {
        return CGXControl::StoreStyle(row, col, style, mode, kind, cellStyle);
    }
    const CGXStyle& cell = cellStyle ? *cellStyle : m_pGrid->LookupStyleRowCol(row, col);
    const auto bound = [&](WORD id, bool& given) {
        // Each bound is looked up separately: the style being stored takes precedence, then the
        // cell's own style, so a new value and a new bound can arrive together.
        const CGXStyle& source = style->HasUserAttribute(id) ? *style : cell;
        given |= source.HasUserAttribute(id) != FALSE;
        return LongAttribute(source, id);
    };
    bool given = false;
    const long upper = bound(kUpperBoundAttribute, given);
    const long lower = bound(kLowerBoundAttribute, given);
    const long value = _wtol(style->GetValue());
    const long low = std::min(lower, upper);
    const long high = std::max(lower, upper);
    // Without any bound there is no range to hold the value to.
    if (!given || (value >= low && value <= high)) {
        return CGXControl::StoreStyle(row, col, style, mode, kind, cellStyle);
    }
    // The caller's style is const, so a copy carries the clamped value; it goes back to the grid
    // once the base class has stored it.
    CGXStyle* clamped = style->Clone();
    clamped->SetValueLong(std::clamp(value, low, high));
    const BOOL result = CGXControl::StoreStyle(row, col, clamped, mode, kind, cellStyle);
    m_pGrid->RecycleStyle(clamped);
    return result;
}
