/*
 * Lays out, draws and hit-tests cell text, and supplies the pattern bitmaps, frames, button
 * captions and colour fills that go with it. DrawText is DrawTextEllipsis without an ellipsis;
 * both take their lines from LayOutGridText, as HitTestText does, so that a hit is judged by the
 * same line breaks. Rotated text and number parsing are passed on to objects held by
 * GridLibraryState and do nothing when none is installed. Solid lines and fills go through
 * FillRectColorXY, which also resolves system colour values.
 */
#include "grid/runtime/CGXDrawingAndFormatting.h"

#include "grid/base/GridColor.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/runtime/GridTextLayout.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"
#include "platform/gdi/SystemColors.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows of each pattern, top first, bit 7 leftmost.
constexpr BYTE kPatternRows[CGXDrawingAndFormatting::kPatternCount][8] = {
    {0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE}, {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF},
    {0xFF, 0xFF, 0xEE, 0xFF, 0xFF, 0xFF, 0xBB, 0xFF}, {0xFB, 0xFF, 0xBF, 0xFF, 0xFA, 0xFF, 0xAF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    {0x55, 0xCC, 0x99, 0x44, 0x55, 0xCC, 0x99, 0x44}, {0x44, 0x99, 0xCC, 0x55, 0x44, 0x99, 0xCC, 0x55},
    {0x55, 0x55, 0x99, 0x99, 0x55, 0x55, 0x99, 0x99}, {0x55, 0x00, 0x99, 0x00, 0x55, 0x00, 0x99, 0x00},
    {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}, {0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD},
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}, {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE},
    {0xEE, 0x00, 0xEE, 0xEE, 0xEE, 0x00, 0xEE, 0xEE}, {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0xBB, 0x55, 0xEE},
    {0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF},
    {0xFE, 0xFF, 0xFB, 0xFF, 0xEF, 0xFF, 0xBF, 0xFF}, {0xF7, 0xFF, 0xFD, 0xFF, 0x7F, 0xFF, 0xDF, 0xFF},
    {0x88, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},
    {0xF7, 0xFB, 0xFD, 0xFE, 0x7F, 0xBF, 0xDF, 0xEF}, {0x00, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3},
    {0xF3, 0xF9, 0xFC, 0x7E, 0x3F, 0x9F, 0xCF, 0xE7}, {0xE7, 0xCF, 0x9F, 0x3F, 0x7E, 0xFC, 0xF9, 0xF3},
    {0x00, 0x00, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51}, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF},
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF},
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
};

// A negative length means that the text ends at its null character, so the text itself must not be
// null then.
int TextLength(LPCTSTR text, int length) {
    return length >= 0 ? length : static_cast<int>(wcslen(text));
}

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// Writes part of the text with the clip rectangle as the only clip (skipped on a dc without attributes,
// such as a metafile being recorded).
void TextOutClipped(CDC* dc, int x, int y, LPCTSTR text, int length, const RECT& clip) {
    if (!dc->m_hAttribDC) {
        dc->TextOutW(x, y, text, length);
        return;
    }
    // Saving and restoring the dc brings back the caller's clip region; without it, later output
    // would stay confined to this rectangle.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&clip);
    dc->TextOutW(x, y, text, length);
    dc->RestoreDC(saved);
}

// One laid-out line at y in the rectangle. A single character too wide for the rectangle is kept within the
// clip rectangle.
void WriteLine(CDC* dc, LPCTSTR line, int length, int y, const RECT& rect, UINT format, const RECT* clip) {
    const int width = MeasureGridTextLine(dc, line, length);
    int x = AlignGridTextLine(rect, width, format);
    if (length == 1 && clip) {
        // A character wider than the clip rectangle itself cannot be placed whole, so it starts at
        // the left edge and is cut there.
        if (width > clip->right - clip->left) {
            TextOutClipped(dc, clip->left, y, line, length, *clip);
            return;
        }
        if (width > rect.right - rect.left) {
            // The character may stick out of its own rectangle but not past the right of the clip.
            // With a rectangle from 6 to 12, a clip from 0 to 12 and a width of 8, x starts at 6,
            // would end at 14, and is moved to 4.
            x = rect.left;
            if (x + width > clip->right) {
                x = clip->right - width;
            }
        }
    }
    dc->TextOutW(x, y, line, length);
}

// The line's characters with "..." after them, shortened until it fits the width: characters go first,
// then the dots.
CString ShortenWithDots(CDC* dc, LPCTSTR line, int length, int width) {
    int kept = length;
    CString dots(u"...");
    // Measures the characters and dots as one string, since that is how they are drawn.
    const auto fits = [&] {
        const CString candidate = CString(line, kept) + dots;
        return MeasureGridTextLine(dc, candidate, candidate.GetLength()) <= width;
    };
    while (kept > 1 && !fits()) {
        --kept;
    }
    // The last character is kept even when it is too wide alone: "W..." may shrink to "W..", "W."
    // and finally "W".
    while (kept == 1 && !dots.IsEmpty() && !fits()) {
        dots = dots.Left(dots.GetLength() - 1);
    }
    return CString(line, kept) + dots;
}

} // namespace

CGXDrawingAndFormatting::~CGXDrawingAndFormatting() = default;

int CGXDrawingAndFormatting::CalcLines(CDC* dc, LPCTSTR text, int length, RECT& rect, UINT format,
                                       int* lineStarts, int* lineLengths, int maxLines) {
    text = text ? text : u"";
    length = TextLength(text, length);
    TEXTMETRICW tm{};
    dc->GetTextMetricsW(&tm);
    // At least 1, because the line count below divides by it.
    const int lineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
    const int height = rect.bottom - rect.top;
    // The rectangle must exceed one line by more than a third of a line before lines are counted.
    // With a line height of 15, a height of 50 gives 3 lines and a height of 20 gives 0. Zero
    // still lays out one line, because the count is tested only after a line has been stored.
    int linesLeft = lineHeight < height - lineHeight / 3 ? height / lineHeight : 0;
    // One more than the rectangle's width, so text that is a single pixel wider still counts as
    // fitting.
    const int width = rect.right - rect.left + 1;
    const bool wrap = (format & kTextWordBreak) != 0;
    const auto widthOf = [&](int from, int to) { return MeasureGridTextLine(dc, text + from, to - from); };

    int count = 0;
    int blockHeight = 0;
    int pos = 0;
    // Each pass stores one line starting at pos. The limit maxLines protects the caller's two
    // arrays, which must hold that many entries.
    while (count < maxLines) {
        // Leading blanks belong to the line; each word takes the blanks after it.
        int words = 0;
        int lineEnd = pos;
        bool tooWide = false;
        int p = pos;
        while (p < length && text[p] == u' ') {
            ++p;
        }
        for (;;) {
            int q = p;
            while (q < length && text[q] != u' ' && !IsLineBreak(text[q])) {
                ++q;
            }
            while (q < length && text[q] == u' ') {
                ++q;
            }
            ++words;
            // The width is taken from the start of the line to the end of this word. When it is
            // too great, lineEnd still marks the end of the word before.
            if (widthOf(pos, q) > width) {
                tooWide = true;
                break;
            }
            lineEnd = q;
            if (q >= length || IsLineBreak(text[q])) {
                break;
            }
            p = q;
        }
        int next = lineEnd;
        // A line ends before the word that does not fit only when there is an earlier word on it,
        // wrapping is on and another line is allowed. If six characters fit, "aa bb cc" then
        // breaks after "aa bb " and "cc" starts the next line. Otherwise the text is cut between
        // characters, which fills the last line as far as it goes.
        if (tooWide && !(words > 1 && wrap && linesLeft > 1)) {
            // Cut at the last character that fits; at least one, so that the layout moves on.
            int cut = pos + 1;
            while (cut < length && !IsLineBreak(text[cut]) && widthOf(pos, cut + 1) <= width) {
                ++cut;
            }
            lineEnd = next = cut;
        }
        lineStarts[count] = pos;
        lineLengths[count] = lineEnd - pos;
        ++count;
        blockHeight += tm.tmHeight + 1;
        --linesLeft;

        // Only a line that was not cut can have reached its line break. The break is skipped
        // through next and is not part of the stored length.
        const bool atBreak = !tooWide && lineEnd < length && IsLineBreak(text[lineEnd]);
        if (atBreak) {
            // A carriage return with a line feed counts as one break: in "a\r\nb" the first line
            // ends at 1 and the next starts at 3. Two line feeds in a row give an empty line
            // between them.
            const bool pair = text[lineEnd] == u'\r' && lineEnd + 1 < length && text[lineEnd + 1] == u'\n';
            next = lineEnd + (pair ? 2 : 1);
        }
        if (next >= length) {
            // A line end as the last character leaves one more, empty line.
            if (atBreak && wrap && linesLeft > 0 && count < maxLines) {
                lineStarts[count] = length;
                lineLengths[count] = 0;
                ++count;
                blockHeight += tm.tmHeight + 1;
            }
            break;
        }
        // Without word break the layout stops after one line, even when a line break and more text
        // follow. The caller can tell that text is left over because the last line's start plus
        // its length is less than the text's length.
        if (linesLeft <= 0 || !wrap) {
            break;
        }
        pos = next;
    }

    // Only the top is moved, and only when the block is shorter than the rectangle. For a
    // rectangle from 0 to 100, a block of 34 and no external leading, the top becomes 33 when
    // centred and 66 at the bottom. A taller block keeps its top, so its first lines stay in view.
    const int blockBottom = rect.top + blockHeight;
    if (blockBottom < rect.bottom) {
        if (format & kTextVCenter) {
            rect.top += (rect.bottom + tm.tmExternalLeading - blockBottom) / 2;
        } else if (format & kTextBottom) {
            rect.top += rect.bottom - blockBottom;
        }
    }
    return count;
}

int CGXDrawingAndFormatting::CalcLineCount(CDC* dc, LPCTSTR text, int length, int left, int top, int right,
                                           int bottom, UINT format) {
    // CalcLines moves the top of the rectangle it gets, so it works on a local one here and only
    // the count is returned.
    RECT rect{left, top, right, bottom};
    int starts[kMaxDrawnLines];
    int lengths[kMaxDrawnLines];
    return CalcLines(dc, text, length, rect, format, starts, lengths, kMaxDrawnLines);
}

int CGXDrawingAndFormatting::DrawText(CDC* dc, LPCTSTR text, int length, int left, int top, int right,
                                      int bottom, UINT format, const RECT* clip) {
    return DrawTextEllipsis(dc, text, length, left, top, right, bottom, format, clip, kEllipsisNone);
}

int CGXDrawingAndFormatting::DrawTextEllipsis(CDC* dc, LPCTSTR text, int length, int left, int top, int right,
                                              int bottom, UINT format, const RECT* clip, int ellipsisKind) {
    if (!text) {
        return 0;
    }
    length = TextLength(text, length);
    const RECT rect{left, top, right, bottom};
    const GridTextLines lines = LayOutGridText(dc, text, length, rect, format);
    const int width = right - left;
    int y = lines.rect.top;
    for (int i = 0; i < lines.count; ++i) {
        LPCTSTR line = text + lines.starts[i];
        const int lineLength = lines.lengths[i];
        // True when this line reaches the end of the text, so nothing is hidden after it.
        const bool holdsRest = lines.starts[i] + lineLength >= length;
        if (ellipsisKind == kEllipsisDots) {
            // Another line is worth drawing when its step and three quarters of the ascent still
            // fit below y. With an ascent of 12 and a step of 16 that takes 9 + 16 = 25 pixels;
            // with 24 left, this line is the last one shown.
            const bool anotherFits = bottom - y >= lines.metrics.tmAscent * 3 / 4 + lines.lineStep;
            if (anotherFits && i + 1 < lines.count) {
                WriteLine(dc, line, lineLength, y, rect, format, clip);
            } else {
                // The last line shown gets dots only if text is left after it. A line of fewer
                // than two characters is written as it is, since there is nothing to shorten.
                const CString shown = holdsRest || lineLength < 2 ? CString(line, lineLength)
                                                                  : ShortenWithDots(dc, line, lineLength, width);
                WriteLine(dc, shown, shown.GetLength(), y, rect, format, clip);
                break;
            }
        } else if (ellipsisKind == kEllipsisPound && (format & kTextSingleLine) && !holdsRest) {
            // A single line that does not fit is replaced by pound signs over the whole width, so
            // that a cut number is not read as a smaller one. A width of 50 with signs 8 wide
            // takes 6 of them. The minimum of 1 prevents a division by zero.
            const int poundWidth = std::max(1, static_cast<int>(dc->GetTextExtent(u"#", 1).cx));
            const int count = width / poundWidth;
            if (count > 0) {
                const CString pounds(u'#', count);
                WriteLine(dc, pounds, count, y, rect, format, clip);
            } else if (clip) {
                // The field is narrower than one sign, so a single sign is drawn and the clip cuts
                // it.
                TextOutClipped(dc, left, y, u"#", 1, *clip);
            } else {
                dc->TextOutW(left, y, u"#", 1);
            }
        } else {
            WriteLine(dc, line, lineLength, y, rect, format, clip);
        }
        y += lines.lineStep;
    }
    // The result is 0 on every path and tells nothing about the height drawn.
    return 0;
}

int CGXDrawingAndFormatting::DrawRotatedText(CDC* dc, LPCTSTR text, int length, int left, int top, int right,
                                             int bottom, UINT format, LONG orientation, const RECT* clip) {
    CGXAbstractDrawRotatedTextImp* rotated = GridLibraryState::Instance().drawRotatedTextImp;
    return rotated ? rotated->DrawRotatedText(dc, text, length, left, top, right, bottom, format, orientation,
                                              clip)
                   : 0;
}

// Gives the index in the whole text of the character under the point, the index just past the line
// when the point is slightly right of its end, and -1 for a miss.
int CGXDrawingAndFormatting::HitTestText(CDC* dc, LPCTSTR text, int length, int left, int top, int right,
                                         int bottom, UINT format, int x, int y) {
    if (!text) {
        return -1;
    }
    length = TextLength(text, length);
    const RECT rect{left, top, right, bottom};
    const GridTextLines lines = LayOutGridText(dc, text, length, rect, format);
    if (y < lines.rect.top || lines.lineHeight <= 0) {
        return -1;
    }
    const int index = (y - lines.rect.top) / lines.lineHeight;
    if (index >= lines.count) {
        return -1;
    }
    LPCTSTR line = text + lines.starts[index];
    const int lineLength = lines.lengths[index];
    const int lineX = AlignGridTextLine(rect, MeasureGridTextLine(dc, line, lineLength), format);
    // Points up to a third of the widest character outside either end of the line still count, so
    // 4 pixels when that character is 12 wide.
    const int tolerance = lines.metrics.tmMaxCharWidth / 3;
    if (x < lineX - tolerance) {
        return -1;
    }
    int lineWidth = 0;
    for (int k = 0; k < lineLength; ++k) {
        // The text is measured from the line's start up to and including character k, and the
        // first width that passes x gives the hit. With the line at 10 and widths of 8, 15 and 24,
        // x = 20 is beyond 18 but before 25, so k is 1. A point in the tolerance left of the line
        // hits its first character.
        lineWidth = dc->GetTextExtent(line, k + 1).cx;
        if (lineX + lineWidth > x) {
            return lines.starts[index] + k;
        }
    }
    return x <= lineX + lineWidth + tolerance ? lines.starts[index] + lineLength : -1;
}

CBitmap* CGXDrawingAndFormatting::GetPatternBitmap(int index) {
    if (index < 0 || index >= kPatternCount) {
        return nullptr;
    }
    // Each bitmap is made on first request and then kept in m_patterns. The pointer returned stays
    // owned by this object, so callers must not delete it.
    if (!m_patterns[index]) {
        // Monochrome bitmap rows are 16 bits wide; the low byte of each, first in memory, holds the pixels.
        WORD rows[8];
        for (int i = 0; i < 8; ++i) {
            rows[i] = kPatternRows[index][i];
        }
        auto bitmap = std::make_unique<CBitmap>();
        // A failed creation is not stored, so the next request tries again.
        if (!bitmap->CreateBitmap(8, 8, 1, 1, rows)) {
            return nullptr;
        }
        m_patterns[index] = std::move(bitmap);
    }
    return m_patterns[index].get();
}

BOOL CGXDrawingAndFormatting::ParseValueText(LPCTSTR text, double* value, int* format, int* places) {
    // With no number formatting object installed the result is FALSE and the three output values
    // are left untouched.
    CGXAbstractNumberFormattingImp* formatting = GridLibraryState::Instance().numberFormattingImp;
    return formatting ? formatting->ParseNumber(text, value, format, places) : FALSE;
}

void CGXDrawingAndFormatting::Draw3dFrame(CDC* dc, int left, int top, int right, int bottom, int width,
                                          COLORREF topLeft, COLORREF bottomRight) {
    // Draws one ring per pass, moving inwards. Here right and bottom are the last pixels of the
    // frame, not one past them: for 0, 0, 9, 9 the bottom line covers x from 0 to 9 at y = 9. The
    // top and left lines stop at 8, so the top right and bottom left corners take the bottomRight
    // colour.
    for (int ring = 0; ring < width; ++ring) {
        FillRectColorXY(dc, left, top, right - left, 1, topLeft);
        FillRectColorXY(dc, left, top, 1, bottom - top, topLeft);
        FillRectColorXY(dc, left, bottom, right - left + 1, 1, bottomRight);
        FillRectColorXY(dc, right, top, 1, bottom - top, bottomRight);
        ++left;
        ++top;
        --right;
        --bottom;
    }
}

void CGXDrawingAndFormatting::DrawButtonFrame(CDC* dc, RECT& rect, BOOL outer, BOOL pressed) {
    // BF_ADJUST shrinks the caller's rectangle by the edge drawn. The sunken edge therefore lands
    // inside the outer one when both are asked for, and the caller gets back the area left inside.
    if (outer) {
        const UINT edge = pressed ? (BDR_RAISEDINNER | BDR_SUNKENINNER) : (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
        dc->DrawEdge(&rect, edge, BF_RECT | BF_ADJUST | (pressed ? BF_FLAT : BF_MONO));
    }
    if (pressed) {
        dc->DrawEdge(&rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
}

void DrawFrameInParent(CWnd* window) {
    CWnd* parent = window->GetParent();
    if (!parent) {
        return;
    }
    // The frame lies outside the window's own area, so it is drawn on the parent's dc and the
    // window's screen position is converted to the parent's coordinates.
    CClientDC dc(parent);
    CRect rect;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    // A window from 10 to 50 gets a frame rectangle from 8 to 53.
    rect.left -= 2;
    rect.top -= 2;
    rect.right += 3;
    rect.bottom += 3;
    GetDrawingAndFormatting()->DrawButtonFrame(&dc, rect, TRUE, TRUE);
}

void CGXDrawingAndFormatting::DrawButtonText(CDC* dc, int left, int top, int right, int bottom, BOOL focus,
                                             LPCTSTR text, UINT format) {
    dc->SetBkMode(TRANSPARENT);
    const bool hasText = text && *text;
    // An empty caption is measured as "--" so that the focus frame keeps a size.
    CRect measured(0, 0, 0, 0);
    // DT_CALCRECT only measures and draws nothing; the caption itself is written further down.
    dc->DrawTextW(hasText ? text : u"--", -1, &measured, format | DT_CALCRECT);
    measured.InflateRect(3, 0);
    CRect button(left, top, right, bottom);
    CRect cell(0, 0, measured.Width(), measured.Height());
    // The cell is centred in the button: a text 40 wide makes a cell of 46, which in a button from
    // 0 to 80 runs from 17 to 63. A cell larger than the button overhangs both sides, and the
    // intersection below limits the text to the part inside.
    cell.OffsetRect(left + (button.Width() - cell.Width()) / 2, top + (button.Height() - cell.Height()) / 2);
    CRect centred;
    centred.IntersectRect(&cell, &button);
    if (hasText) {
        DrawText(dc, text, -1, centred.left, centred.top, centred.right, centred.bottom, format | kTextCenter,
                 nullptr);
    }
    if (focus) {
        // Around the text's cell: in a button lower than the cell, a line at the button's edge would run
        // across the letters, so the lines outside the button are left out rather than moved in.
        const COLORREF shadow = GridSysColorCache::GetColor(COLOR_BTNSHADOW);
        const int sidesTop = std::max(cell.top + 2, static_cast<int>(button.top));
        const int sidesBottom = std::min(cell.bottom - 1, static_cast<int>(button.bottom));
        if (cell.top >= button.top) {
            // The horizontal lines stop short of the sides, which leaves the corners open. For a
            // centred rectangle from 17 to 63 they cover 19 to 61, while the sides stand at 17 and
            // 62.
            FillRectColorXY(dc, centred.left + 2, cell.top, centred.Width() - 3, 1, shadow);
        }
        if (cell.bottom <= button.bottom) {
            FillRectColorXY(dc, centred.left + 2, cell.bottom - 1, centred.Width() - 3, 1, shadow);
        }
        // In a very low button the range left for the sides can be empty or reversed, and then
        // they are left out.
        if (sidesBottom > sidesTop) {
            FillRectColorXY(dc, centred.left, sidesTop, 1, sidesBottom - sidesTop, shadow);
            FillRectColorXY(dc, centred.right - 1, sidesTop, 1, sidesBottom - sidesTop, shadow);
        }
    }
}

CGXDrawingAndFormatting* GetDrawingAndFormatting() {
    GridLibraryState& state = GridLibraryState::Instance();
    // An object already in the slot is used as it is; the library state owns it, so callers must
    // not delete the pointer.
    if (!state.drawingAndFormatting) {
        state.drawingAndFormatting = std::make_unique<CGXDrawingAndFormatting>();
    }
    return state.drawingAndFormatting.get();
}

HGLOBAL LoadDibResource(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) {
        return nullptr;
    }
    const DWORD size = SizeofResource(instance, resource);
    // Resource memory belongs to the module, so the caller gets a movable copy of its own to free.
    // A missing resource or a failed allocation gives null.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (void* target = copy ? GlobalLock(copy) : nullptr) {
        std::memcpy(target, bytes, size);
        GlobalUnlock(copy);
    }
    return copy;
}

int DibColorCount(const BITMAPINFOHEADER& header) {
    // The same rule as CGXDIB::DibColorCount, so a change to one must be made in the other. An
    // 8-bit header with biClrUsed 16 has 16 entries; with 0 it has 256.
    if (header.biClrUsed != 0) {
        return static_cast<int>(header.biClrUsed);
    }
    switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

void InvertClippedRect(CDC* dc, const RECT& rect, const RECT& clip) {
    // An empty clip rectangle means no clipping here, not that nothing is visible. Inverting the
    // same area a second time restores it.
    if (IsRectEmpty(&clip)) {
        dc->InvertRect(&rect);
        return;
    }
    RECT visible{};
    if (IntersectRect(&visible, &rect, &clip)) {
        dc->InvertRect(&visible);
    }
}

void FillRectColorXY(CDC* dc, int x, int y, int width, int height, COLORREF color) {
    // A system colour value carries its index in the high byte, counted down from 0xFE: a high
    // byte of 0xFE is index 0 and 0xEE is index 16. It must be resolved first, because SetBkColor
    // needs a real colour.
    if (IsSystemColorValue(color)) {
        color = GridSysColorCache::GetColor(static_cast<int>(0xFE - (color >> 24)));
    }
    const COLORREF old = dc->SetBkColor(color);
    const RECT rect{x, y, x + width, y + height};
    // Opaque output of an empty string fills the rectangle with the background colour, so no brush
    // has to be made. The right and bottom edges are excluded: x = 5 with a width of 3 paints
    // columns 5 to 7.
    dc->ExtTextOutW(x, y, ETO_OPAQUE, &rect, u"", 0, nullptr);
    dc->SetBkColor(old);
}

void FillRectColor(CDC* dc, const RECT& rect, COLORREF color) {
    FillRectColorXY(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color);
}

void DrawEdgeRect(CDC* dc, RECT& rect, UINT edge, BOOL adjustOnly) {
    dc->DrawEdge(&rect, edge, adjustOnly ? BF_ADJUST : BF_RECT);
}
