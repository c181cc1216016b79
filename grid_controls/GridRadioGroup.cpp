/*
 * Lays out, draws and hit-tests a group of radio buttons whose texts come from a list of lines and
 * whose checked button comes from a number held as text. Drawing and hit testing take their
 * rectangles from one layout function, so a click finds the button that was painted as long as
 * both get the same font, edges and direction. The caller must therefore select the cell's font
 * into the dc before either call. Flat buttons are drawn with stock pens and brushes; 3-D ones are
 * copied from a shared bitmap, and without it no button is drawn.
 */
#include "grid_controls/GridRadioGroup.h"

#include "grid/base/GridResourceIds.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/resources/Resources.h"

#include <algorithm>

namespace {

constexpr int kRadioPicture = 12;
constexpr int kRadioPictureInset = 3;
constexpr int kRadioTextInset = 18;
// The 3-D pictures: 14 x 13 each, the unchecked one at (0, 13), the checked one at (14, 13).
constexpr int kRadioBitmapWidth = 14;
constexpr int kRadioBitmapHeight = 13;

// The 3-D pictures, loaded once for the process from the module that holds them.
HBITMAP RadioGroupBitmap() {
    struct Shared {
        HBITMAP bitmap = nullptr;
        Shared() {
            LPCWSTR name = MAKEINTRESOURCEW(IDB_GRID_RADIO_3D);
            HMODULE module = DolivaFindResourceModule(name, RT_BITMAP);
            bitmap = module ? ::LoadBitmapW(module, name) : nullptr;
        }
        ~Shared() {
            if (bitmap) {
                ::DeleteObject(bitmap);
            }
        }
    };
    // Built on the first call, so flat groups do not load the bitmap. A failed load is kept as
    // well: later calls return null without trying again.
    static Shared shared;
    return shared.bitmap;
}

// Holds the 3-D pictures in a memory dc while the group draws; not Ready when they cannot be had.
class RadioBitmapDC {
public:
    RadioBitmapDC(CDC* dc, BOOL threeD) {
        // Flat drawing needs no bitmap, so it is ready at once and the memory dc is not created.
        if (!threeD) {
            m_ready = TRUE;
            return;
        }
        HBITMAP bitmap = RadioGroupBitmap();
        if (bitmap && m_memory.CreateCompatibleDC(dc)) {
            // GDI lets a bitmap be selected into one dc at a time, so a null answer can also mean
            // that another dc still holds the shared bitmap.
            m_old = m_memory.SelectObject(static_cast<HGDIOBJ>(bitmap));
            m_ready = m_old != nullptr;
        }
    }
    ~RadioBitmapDC() {
        // Members are destroyed after this body, so the memory dc still exists here. Putting its
        // own bitmap back releases the shared one for the next group; the shared bitmap itself is
        // not deleted here.
        if (m_old) {
            m_memory.SelectObject(m_old);
        }
    }
    RadioBitmapDC(const RadioBitmapDC&) = delete;
    RadioBitmapDC& operator=(const RadioBitmapDC&) = delete;
    BOOL Ready() const { return m_ready; }
    CDC* Memory() { return &m_memory; }

private:
    CDC m_memory;
    HGDIOBJ m_old = nullptr;
    BOOL m_ready = FALSE;
};

// Where each button's picture area and its text lie: in a column, each line one line high; in a row at the
// top, each picture area as wide as the font's widest character and the next one 2 pixels after the text.
struct RadioItemArea {
    CRect button;
    CRect text;
};

// Moves a corner (areaLeft, areaTop) from line to line and derives both rectangles from it. With
// left 0 and texts 30 and 40 wide, a row gives texts at 18 to 48 and 68 to 108, the second button
// starting at 50. A column with 16-pixel lines keeps left and steps top through 0, 16, 32.
std::vector<RadioItemArea> RadioGroupAreas(CDC* dc, int left, int top, int right,
                                           const std::vector<CString>& lines, BOOL horizontal) {
    const int lineHeight = RadioGroupLineHeight(dc);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    const int areaWidth = horizontal ? std::max<int>(kRadioPicture, metrics.tmMaxCharWidth) : kRadioTextInset;
    std::vector<RadioItemArea> areas;
    int areaLeft = left;
    int areaTop = top;
    for (const CString& line : lines) {
        const int textLeft = areaLeft + kRadioTextInset;
        const int textRight = textLeft + dc->GetTextExtent(line).cx;
        areas.push_back({CRect(areaLeft, areaTop, areaLeft + areaWidth, areaTop + lineHeight),
                         CRect(textLeft, areaTop, std::min(right, textRight), areaTop + lineHeight)});
        if (horizontal) {
            // Steps on from the full text width, not from the rectangle cut at `right`, so buttons
            // past the edge still get an entry and indexes stay in step with the lines.
            areaLeft = textRight + 2;
        } else {
            areaTop += lineHeight;
        }
    }
    return areas;
}

int DrawRadioGroupAreas(CDC* dc, const RECT& rect, const CString& value, const CString& choices, BOOL threeD,
                        BOOL horizontal) {
    // Saving the dc lets RestoreDC below take off the clip, which would otherwise cut whatever is
    // drawn next.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&rect);
    RadioBitmapDC pictures(dc, threeD);
    int count = 0;
    if (pictures.Ready()) {
        // A value outside the list, such as 5 with three lines, equals no count and leaves the
        // whole group unchecked.
        const int checked = RadioGroupIndex(value);
        const std::vector<CString> lines = RadioGroupChoices(choices);
        const std::vector<RadioItemArea> areas =
            RadioGroupAreas(dc, rect.left, rect.top, rect.right, lines, horizontal);
        for (const RadioItemArea& area : areas) {
            DrawRadioButton(dc, area.button.left, area.button.top, area.button.bottom, count == checked,
                            threeD, pictures.Memory());
            CRect text = area.text;
            dc->DrawText(lines[static_cast<size_t>(count)], &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            ++count;
        }
    }
    dc->RestoreDC(saved);
    return count;
}

int HitTestRadioGroupAreas(CDC* dc, int left, int top, int right, const CString& choices, POINT point,
                           BOOL horizontal) {
    const std::vector<RadioItemArea> areas =
        RadioGroupAreas(dc, left, top, right, RadioGroupChoices(choices), horizontal);
    // Tested in line order, so where two areas overlap the lower index wins. A point between areas
    // gives -1.
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].button.PtInRect(point) || areas[i].text.PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

std::vector<CString> RadioGroupChoices(const CString& choices) {
    std::vector<CString> lines;
    CString line;
    // Runs one step past the last character so that a final line without a line break is stored
    // too. CR LF ends a line twice, and the second, empty one is dropped: "A", CR, LF, CR, LF, "B"
    // gives A as 0 and B as 1.
    for (int i = 0; i <= choices.GetLength(); ++i) {
        const TCHAR c = choices[i];
        if (i == choices.GetLength() || c == u'\r' || c == u'\n') {
            if (!line.IsEmpty()) {
                lines.push_back(line);
            }
            line.Empty();
        } else {
            line += c;
        }
    }
    return lines;
}

int RadioGroupIndex(const CString& value) {
    // Text that does not start with a number converts to 0, which is the first button; just an
    // empty value means no button.
    return value.IsEmpty() ? -1 : _wtoi(value);
}

int RadioGroupLineHeight(CDC* dc) {
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    return std::max<int>(kRadioPicture, metrics.tmHeight + metrics.tmExternalLeading);
}

void DrawRadioButton(CDC* dc, int x, int lineTop, int lineBottom, BOOL checked, BOOL threeD, CDC* bitmapDC) {
    // Centres the 12-pixel picture in the line: a line from 20 to 36 puts it at 20 + (16 - 12) / 2
    // = 22.
    const int top = lineTop + (lineBottom - lineTop - kRadioPicture) / 2;
    if (threeD) {
        dc->BitBlt(x + kRadioPictureInset, top, kRadioBitmapWidth, kRadioBitmapHeight, bitmapDC,
                   checked ? kRadioBitmapWidth : 0, kRadioBitmapHeight, SRCCOPY);
        return;
    }
    // Stock objects need no deleting; the caller's pen and brush are kept to be put back at the
    // end.
    HGDIOBJ oldPen = dc->SelectObject(::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = dc->SelectObject(::GetStockObject(WHITE_BRUSH));
    dc->Ellipse(x + 3, top, x + 15, top + 12);
    if (checked) {
        // The white brush returned here is ignored, since oldBrush already holds the one to
        // restore. The dot is 8 pixels wide, 2 inside the circle on each side.
        dc->SelectObject(::GetStockObject(BLACK_BRUSH));
        dc->Ellipse(x + 5, top + 2, x + 13, top + 10);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

int DrawRadioGroup(CDC* dc, const RECT& rect, const CString& value, const CString& choices, BOOL threeD) {
    return DrawRadioGroupAreas(dc, rect, value, choices, threeD, FALSE);
}

int DrawRadioGroupHorizontal(CDC* dc, const RECT& rect, const CString& value, const CString& choices,
                             BOOL threeD) {
    return DrawRadioGroupAreas(dc, rect, value, choices, threeD, TRUE);
}

int HitTestRadioGroup(CDC* dc, int left, int top, int right, const CString& choices, POINT point) {
    return HitTestRadioGroupAreas(dc, left, top, right, choices, point, FALSE);
}

int HitTestRadioGroupHorizontal(CDC* dc, int left, int top, int right, const CString& choices, POINT point) {
    return HitTestRadioGroupAreas(dc, left, top, right, choices, point, TRUE);
}
