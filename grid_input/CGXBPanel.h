// A drawn rectangle of the month calendar, not a window: from the outside in, a one-pixel outline, a bevel, the
// background with its content (a text), and a coloured ring that shows a mark. Which layers show depends on
// the flag word and on the down and marked states. The calendar's title, weekday bar and day boxes are panels.
#pragma once

#include "grid_input/GridCalendarDefs.h"
#include "platform/base/CObject.h"
#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>

class CDC;
class CFont;
class CGXBCalendar;

class CGXBPanel : public CObject {
    DECLARE_DYNCREATE(CGXBPanel)

public:
    CGXBPanel() = default;

    // Stores everything but the id and window style, marks the panel created and recomputes the insets.
    BOOL Init(int left, int top, int right, int bottom, CGXBCalendar* owner, UINT id, DWORD windowStyle,
              BOOL down, BOOL marked, DWORD flags, DWORD style, int borderWidth);

    // The previous rectangle. Coordinates are inclusive: the right and bottom lines belong to the panel.
    CRect SetRect(const RECT& rect);
    CRect GetRect() const { return m_rect; }
    // Inside the frame layers; empty when they leave nothing.
    CRect GetInnerRect();
    BOOL HitTest(POINT point) const;

    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    DWORD SetFlags(DWORD flags);
    DWORD GetFlags() const { return m_flags; }
    DWORD SetStyle(DWORD style);
    DWORD GetStyle() const { return m_style; }
    int SetBorderWidth(int width);
    int GetBorderWidth() const { return m_borderWidth; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    void SetGrayColor(COLORREF color) { m_grayColor = color; }
    COLORREF GetGrayColor() const { return m_grayColor; }
    CGXBCalendar* GetOwner() const { return m_owner; }
    BOOL IsCreated() const { return m_created; }

    // The down state ("selected" for a day box) and the mark, each only where the style word allows it; a
    // refused mark is cleared. With redraw (once created) the panel is repainted at once.
    BOOL SetSelected(BOOL select, BOOL redraw);
    BOOL IsSelected() const { return m_down; }
    BOOL SetMarked(BOOL mark, BOOL redraw);
    BOOL IsMarked() const { return m_marked; }

    struct Insets {
        int outlineStart;
        int outlineEnd;
        int bevelEnd;
        int inner;
    };
    void RecalcInsets();
    Insets GetInsets() {
        if (m_dirty) {
            RecalcInsets();
        }
        return m_insets;
    }

    // Each answers whether it drew; Draw runs all five layers and answers their AND.
    virtual BOOL DrawMarkRing(CDC* dc);
    virtual BOOL Draw(CDC* dc);
    virtual BOOL DrawBevel(CDC* dc);
    virtual BOOL DrawBorder(CDC* dc);
    virtual BOOL DrawBackground(CDC* dc);
    virtual BOOL DrawContent(CDC* dc);

    // Rings `from` to `to` pixels in from the rectangle's edges, each in the two colours of a 3-D frame.
    BOOL DrawRings(CDC* dc, COLORREF topLeft, COLORREF bottomRight, int from, int to);
    void DrawCenteredText(CDC* dc, const RECT& rect, const CString& text);

protected:
    void Invalidate();
    // The font grown (doubling) while the measured size stays inside width x height, then shrunk by the factor
    // (at least a unit a step) until it fits or the floor is reached. A zero width is the font's natural one
    // and stays zero.
    static LOGFONTW FitFontToBox(LOGFONTW font, int width, int height, double shrink,
                                 const std::function<CSize(const LOGFONTW&)>& measure,
                                 const std::function<bool(const LOGFONTW&, const CSize&)>& atFloor);
    // The extent of the text in the font (the DC's own when null).
    static CSize MeasureText(CDC* dc, const LOGFONTW* font, CFont* fallback, const CString& text);

    COLORREF m_grayColor = RGB(128, 128, 128);
    CGXBCalendar* m_owner = nullptr;
    DWORD m_style = 0;
    DWORD m_flags = kPanelDefaultFlags;
    CString m_text;
    CRect m_rect;
    int m_borderWidth = 3;
    BOOL m_down = FALSE;
    BOOL m_marked = FALSE;
    COLORREF m_outlineColor = RGB(0, 0, 0);
    COLORREF m_ringColor = RGB(255, 0, 0);
    COLORREF m_textColor = RGB(0, 0, 0);
    BOOL m_dirty = TRUE;
    BOOL m_created = FALSE;
    Insets m_insets{0, 0, 0, 0};
};
