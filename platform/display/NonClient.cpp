// The default non-client area: its geometry (WM_NCCALCSIZE), hit testing (WM_NCHITTEST) and the classic
// drawing (WM_NCPAINT) of frames, edges, the caption, the menu bar space and the scroll bars.
#include "platform/display/DisplayInternal.h"
#include "platform/display/MenuInternal.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace display_detail {
namespace {

// If the inset is wider than the rectangle, right and bottom are pulled back to left and top, so
// the result is empty instead of inverted. With left 0, right 6 and dx 4, left becomes 4 and right
// goes to 2, then up to 4.
void Inset(RECT& rc, int dx, int dy) {
    rc.left += dx;
    rc.top += dy;
    rc.right -= dx;
    rc.bottom -= dy;
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
}

// A snapshot of one window, filled by ReadState under the state lock. Measuring, hit testing and
// drawing work from this copy after the lock is released.
struct NcState {
    DWORD style = 0;
    DWORD exStyle = 0;
    HMENU menu = nullptr;
    bool minimized = false;
    bool maximized = false;
    bool active = false;
    bool noClose = false;
    bool enabled = true;
    std::u16string text;
    HICON icon = nullptr;
    RECT windowScreen{};
    std::optional<RECT> desktopFrame;
    // The pointer refers to this object's own storage, so it must not outlive the NcState. Null
    // means the window manager draws no frame here.
    const RECT* DesktopFrame() const { return desktopFrame ? &*desktopFrame : nullptr; }
};

bool ReadState(HWND hwnd, NcState& s) {
    Lock lock = LockState();
    Window* w = FindQuietLocked(hwnd);
    if (!w) {
        return false;
    }
    s.style = w->style;
    s.exStyle = w->exStyle;
    // The id field holds the menu handle for a window without WS_CHILD. For a child it is not a
    // menu, so null is stored.
    s.menu = !(w->style & WS_CHILD) ? reinterpret_cast<HMENU>(w->id) : nullptr;
    s.minimized = w->minimized;
    s.maximized = w->maximized;
    s.active = w->ncActive;
    s.noClose = (w->cls->style & CS_NOCLOSE) != 0;
    s.enabled = !(w->style & WS_DISABLED);
    s.text = w->text;
    // The first icon found wins: the window's small one, the class's small one, the window's big
    // one, then the class icon. All may be null, so drawing checks again.
    s.icon = w->iconSmall
                 ? w->iconSmall
                 : (w->cls->iconSmall ? w->cls->iconSmall : (w->iconBig ? w->iconBig : w->cls->icon));
    s.windowScreen = WindowRectScreenLocked(*w);
    if (const RECT* frame = DesktopFrameLocked(*w)) {
        // Copied by value because the pointer leads into the window record, which is only
        // protected while the lock is held.
        s.desktopFrame = *frame;
    }
    return true;
}

} // namespace

namespace {

// A top-level window with a caption, not a tool window: the window manager frames it (unless the layer
// draws its frame itself).
bool StyleFramedByDesktop(DWORD style, DWORD exStyle) {
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be compared. A plain
    // nonzero test would also accept a window with only a border.
    return !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION && !(exStyle & WS_EX_TOOLWINDOW);
}

} // namespace

const RECT* DesktopFrameLocked(const Window& w) {
    const bool framed = w.desktopFrame && StyleFramedByDesktop(w.style, w.exStyle) && !w.ownFrame;
    return framed ? &*w.desktopFrame : nullptr;
}

bool ExpectedDesktopFrame(DWORD style, DWORD exStyle, bool dialog, RECT* frame) {
    // The backend is asked only when the style qualifies. Otherwise the result is false and *frame
    // is left untouched.
    return StyleFramedByDesktop(style, exStyle) && Backend().DesktopFrameFor(style, dialog, frame);
}

// Peels the window from the outside in: frame, caption, menu bar, client edge, scroll bars. rc is
// what remains after each step and ends as the client area, so the order of the steps decides the
// layout. Results are in the coordinates of the window argument, screen or window-relative.
NcGeometry ComputeNc(DWORD style, DWORD exStyle, int menuHeight, const RECT& window, bool minimized,
                     const RECT* desktopFrame) {
    NcGeometry g;
    g.window = window;
    RECT rc = window;
    bool thick = (style & WS_THICKFRAME) != 0;
    // The frame kinds exclude each other, with the thick frame first. A captioned window without
    // WS_THICKFRAME lands here, since WS_CAPTION contains WS_DLGFRAME.
    bool dlg = !thick && ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME));
    bool border = !thick && !dlg && (style & WS_BORDER);
    // The window manager's caption is what its frame's top holds beyond the width of its sides.
    int desktopCaption = 0;
    if (desktopFrame && (style & WS_CAPTION) == WS_CAPTION) {
        // f holds the widths of the four sides, not a position. With top 30 and the other sides 4,
        // edge is 4 and desktopCaption 26, so for a window at 0 the content starts at y 30, the
        // full top width.
        const RECT& f = *desktopFrame;
        const LONG edge = std::min(f.top, f.left);
        rc.left = std::min<LONG>(rc.left + f.left, rc.right);
        rc.top = std::min<LONG>(rc.top + edge, rc.bottom);
        rc.right = std::max<LONG>(rc.right - f.right, rc.left);
        rc.bottom = std::max<LONG>(rc.bottom - f.bottom, rc.top);
        desktopCaption = f.top - edge;
    } else if (thick) {
        Inset(rc, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    } else if (dlg) {
        Inset(rc, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    } else if (border || (exStyle & WS_EX_STATICEDGE)) {
        Inset(rc, GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    }
    g.inFrame = rc;
    bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        int ch = desktopFrame ? desktopCaption : GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The caption rectangle is one pixel shorter than the space taken from rc. The spare row
        // is the separator that DrawNonClient fills and DefNcHitTest still counts as caption. The
        // max keeps a zero-height caption from going negative.
        g.caption = RECT{rc.left, rc.top, rc.right, std::min<LONG>(rc.top + std::max(ch - 1, 0), rc.bottom)};
        rc.top = std::min<LONG>(rc.top + ch, rc.bottom);
        if (style & WS_SYSMENU) {
            int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
            int bh = GetSystemMetrics(tool ? SM_CYSMSIZE : SM_CYSIZE) - 4;
            int top = g.caption.top + 2;
            // Buttons are laid out from the right. With the caption's right at 196 and bw 16,
            // close spans 178 to 194, maximize 160 to 176 and minimize 144 to 160, with no gap
            // between the last two.
            g.closeButton = RECT{g.caption.right - 2 - bw, top, g.caption.right - 2, top + bh};
            // Either box style reserves both buttons; DrawNonClient shows the one whose style is
            // missing as inactive.
            if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !tool) {
                g.maxButton = RECT{g.closeButton.left - 2 - bw, top, g.closeButton.left - 2, top + bh};
                g.minButton = RECT{g.maxButton.left - bw, top, g.maxButton.left, top + bh};
            }
            if (!tool && !(exStyle & WS_EX_DLGMODALFRAME)) {
                int icon = GetSystemMetrics(SM_CXSMICON);
                int iy = g.caption.top + (Height(g.caption) - icon) / 2;
                g.sysIcon = RECT{g.caption.left + 2, iy, g.caption.left + 2 + icon, iy + icon};
            }
        }
    }
    if (menuHeight > 0) {
        g.menu = RECT{rc.left, rc.top, rc.right, std::min<LONG>(rc.top + menuHeight, rc.bottom)};
        rc.top = g.menu.bottom;
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        Inset(rc, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    }
    // Taken before the scroll bars are cut off, so inEdge covers client, scroll bars and size box
    // together.
    g.inEdge = rc;
    if (minimized) {
        rc.right = rc.left;
        rc.bottom = rc.top;
    } else {
        int cx = GetSystemMetrics(SM_CXVSCROLL);
        int cy = GetSystemMetrics(SM_CYHSCROLL);
        // A bar gets space only if it fits. The vertical one is placed first, so the horizontal
        // one spans the width that is left.
        bool v = (style & WS_VSCROLL) && Width(rc) >= cx;
        if (v) {
            g.vscroll = RECT{rc.right - cx, rc.top, rc.right, rc.bottom};
            rc.right -= cx;
        }
        bool h = (style & WS_HSCROLL) && Height(rc) >= cy;
        if (h) {
            g.hscroll = RECT{rc.left, rc.bottom - cy, rc.right, rc.bottom};
            rc.bottom -= cy;
            if (v) {
                // The vertical bar was given the full height before the horizontal one was known,
                // so it is shortened here. For an inner area of 100 by 80 and bars of 16, the
                // client is 84 by 64 and the size box runs from (84, 64) to (100, 80).
                g.vscroll.bottom = rc.bottom;
                g.sizeBox = RECT{rc.right, rc.bottom, rc.right + cx, rc.bottom + cy};
            }
        }
    }
    g.client = rc;
    return g;
}

RECT CalcClientFromWindow(DWORD style, DWORD exStyle, int menuHeight, const RECT& window, bool minimized,
                          const RECT* desktopFrame) {
    return ComputeNc(style, exStyle, menuHeight, window, minimized, desktopFrame).client;
}

int MenuBarHeight(HWND hwnd, int width) {
    HMENU menu = nullptr;
    std::function<int(HWND, HMENU, int)> hook;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w || (w->style & WS_CHILD) || !w->id) {
            return 0;
        }
        menu = reinterpret_cast<HMENU>(w->id);
        // The hook is copied under the lock and called after the block ends, so neither it nor the
        // built-in layout runs inside this lock scope.
        hook = G().menuHooks.height;
    }
    return hook ? hook(hwnd, menu, width) : MenuBarLayoutHeight(hwnd, menu, width);
}

NcGeometry WindowNc(HWND hwnd, bool screen) {
    NcState s;
    if (!ReadState(hwnd, s)) {
        return NcGeometry{};
    }
    RECT rc = s.windowScreen;
    if (!screen) {
        // Moves the window to origin (0, 0), the coordinates a window DC uses.
        OffsetRect(&rc, -rc.left, -rc.top);
    }
    return ComputeNc(s.style, s.exStyle, s.menu ? MenuBarHeight(hwnd, Width(rc)) : 0, rc, s.minimized,
                     s.DesktopFrame());
}

LRESULT DefNcHitTest(HWND hwnd, POINT pt) {
    NcState s;
    if (!ReadState(hwnd, s)) {
        return HTERROR;
    }
    // pt is compared with screen rectangles, so the geometry is computed from windowScreen without
    // shifting it.
    NcGeometry g = ComputeNc(s.style, s.exStyle, s.menu ? MenuBarHeight(hwnd, Width(s.windowScreen)) : 0,
                             s.windowScreen, s.minimized, s.DesktopFrame());
    if (!PtInRect(&g.window, pt)) {
        return HTNOWHERE;
    }
    // A minimized window has no parts to tell apart, so every point inside it acts as caption.
    if (s.minimized) {
        return HTCAPTION;
    }
    if (PtInRect(&g.client, pt)) {
        return HTCLIENT;
    }
    if (!PtInRect(&g.inFrame, pt)) {
        if (!(s.style & WS_THICKFRAME) || s.maximized) {
            return HTBORDER;
        }
        // Corner grips reach along the edges well past the thin frame. With a button size of 18
        // and a frame of 4, the first 22 pixels of the top edge give HTTOPLEFT.
        int cornerX = GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXFRAME);
        int cornerY = GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME);
        bool left = pt.x < g.window.left + cornerX;
        bool right = pt.x >= g.window.right - cornerX;
        bool top = pt.y < g.window.top + cornerY;
        bool bottom = pt.y >= g.window.bottom - cornerY;
        if (pt.x < g.inFrame.left) {
            return top ? HTTOPLEFT : (bottom ? HTBOTTOMLEFT : HTLEFT);
        }
        if (pt.x >= g.inFrame.right) {
            return top ? HTTOPRIGHT : (bottom ? HTBOTTOMRIGHT : HTRIGHT);
        }
        if (pt.y < g.inFrame.top) {
            return left ? HTTOPLEFT : (right ? HTTOPRIGHT : HTTOP);
        }
        // The point is outside inFrame but not left, right or above it, so only the bottom strip
        // remains.
        return left ? HTBOTTOMLEFT : (right ? HTBOTTOMRIGHT : HTBOTTOM);
    }
    if (!IsRectEmpty(&g.caption) && pt.y < g.caption.bottom + 1 && pt.y >= g.caption.top) {
        if (PtInRect(&g.sysIcon, pt)) {
            return HTSYSMENU;
        }
        if (PtInRect(&g.closeButton, pt)) {
            return HTCLOSE;
        }
        if (PtInRect(&g.maxButton, pt)) {
            return HTMAXBUTTON;
        }
        if (PtInRect(&g.minButton, pt)) {
            return HTMINBUTTON;
        }
        return HTCAPTION;
    }
    if (PtInRect(&g.menu, pt)) {
        return HTMENU;
    }
    // Caption and menu are already ruled out, so a point inside inFrame but outside inEdge lies on
    // the sunken client edge.
    if (!PtInRect(&g.inEdge, pt)) {
        return HTBORDER;
    }
    if (PtInRect(&g.vscroll, pt)) {
        return HTVSCROLL;
    }
    if (PtInRect(&g.hscroll, pt)) {
        return HTHSCROLL;
    }
    if (PtInRect(&g.sizeBox, pt)) {
        return (s.style & WS_THICKFRAME) && !(s.style & WS_CHILD) ? HTSIZE : HTNOWHERE;
    }
    return HTNOWHERE;
}

// Draws the frame; `pressed` is a caption button hit code drawn pushed (0 for none).
void DrawNonClient(HWND hwnd, int pressed, NcPart part, HRGN region) {
    NcState s;
    if (!ReadState(hwnd, s)) {
        return;
    }
    RECT win = s.windowScreen;
    OffsetRect(&win, -win.left, -win.top);
    std::function<void(HWND, HMENU, HDC, const RECT&)> menuDraw;
    {
        Lock lock = LockState();
        menuDraw = G().menuHooks.draw;
    }
    NcGeometry g = ComputeNc(s.style, s.exStyle, s.menu ? MenuBarHeight(hwnd, Width(win)) : 0, win,
                             s.minimized, s.DesktopFrame());
    if (EqualRect(&g.window, &g.client)) {
        return;
    }
    HDC dc = GetWindowDC(hwnd);
    if (!dc) {
        return;
    }
    // Keeps everything drawn below off the client area, which the frame and edge calls would
    // otherwise be free to touch.
    ExcludeClipRect(dc, g.client.left, g.client.top, g.client.right, g.client.bottom);
    // In WM_NCPAINT the value 1 stands for the whole window and is not a real region handle, so it
    // must not reach the region calls.
    if (region && region != reinterpret_cast<HRGN>(1)) {
        HRGN inWindow = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(inWindow, region, nullptr, RGN_COPY);
        // The region arrives in screen coordinates while the DC starts at the window's corner.
        // Shifting a copy leaves the caller's region unchanged: x 110 in a window at 100 becomes
        // 10.
        OffsetRgn(inWindow, -s.windowScreen.left, -s.windowScreen.top);
        ExtSelectClipRgn(dc, inWindow, RGN_AND);
        DeleteObject(inWindow);
    }
    // A partial repaint runs the same drawing code and is limited only by clipping. The region
    // starts empty, so a window without the requested part paints nothing.
    if (part != NcPart::all) {
        HRGN only = CreateRectRgn(0, 0, 0, 0);
        if (part == NcPart::menuBar) {
            SetRectRgn(only, g.menu.left, g.menu.top, g.menu.right, g.menu.bottom);
        } else {
            for (const RECT* b : {&g.closeButton, &g.maxButton, &g.minButton}) {
                HRGN button = CreateRectRgn(b->left, b->top, b->right, b->bottom);
                CombineRgn(only, only, button, RGN_OR);
                DeleteObject(button);
            }
        }
        ExtSelectClipRgn(dc, only, RGN_AND);
        DeleteObject(only);
    }
    RECT rc = g.window;
    bool thick = (s.style & WS_THICKFRAME) != 0;
    bool dlg = !thick && ((s.style & WS_DLGFRAME) || (s.exStyle & WS_EX_DLGMODALFRAME));
    if (thick || dlg) {
        DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge has already used SM_CXEDGE pixels, so the loop draws only the rest, one
        // ring at a time. A frame of 4 with an edge of 2 leaves 2 rings.
        int band = thick ? GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXEDGE)
                         : GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXEDGE);
        HBRUSH brush = thick ? GetSysColorBrush(s.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                             : GetSysColorBrush(COLOR_3DFACE);
        for (int i = 0; i < band; ++i) {
            FrameRect(dc, &rc, brush);
            InflateRect(&rc, -1, -1);
        }
    } else if (s.style & WS_BORDER) {
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rc, -1, -1);
    } else if (s.exStyle & WS_EX_STATICEDGE) {
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (!IsRectEmpty(&g.caption)) {
        FillRect(dc, &g.caption, GetSysColorBrush(s.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT line{g.caption.left, g.caption.bottom, g.caption.right, g.caption.bottom + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));
        int textLeft = g.caption.left + 2;
        if (!IsRectEmpty(&g.sysIcon) && s.icon) {
            DrawIconEx(dc, g.sysIcon.left, g.sysIcon.top, s.icon, Width(g.sysIcon), Height(g.sysIcon), 0,
                       nullptr, DI_NORMAL);
            textLeft = g.sysIcon.right + 2;
        }
        int textRight = g.caption.right - 2;
        for (const RECT* b : {&g.closeButton, &g.maxButton, &g.minButton}) {
            if (!IsRectEmpty(b)) {
                // The text stops 2 pixels before the leftmost button present; absent buttons are
                // skipped so their empty rectangles don't pull the limit to the left.
                textRight = std::min<int>(textRight, b->left - 2);
            }
        }
        if (!s.text.empty() && textRight > textLeft) {
            NONCLIENTMETRICSW ncm{};
            // The size must be set before the call, as the API uses it to recognise the structure
            // version.
            ncm.cbSize = sizeof ncm;
            SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
            LOGFONTW lf = (s.exStyle & WS_EX_TOOLWINDOW) ? ncm.lfSmCaptionFont : ncm.lfCaptionFont;
            HFONT font = CreateFontIndirectW(&lf);
            HGDIOBJ oldFont = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(s.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            RECT textRc{textLeft, g.caption.top, textRight, g.caption.bottom};
            DrawTextW(dc, s.text.c_str(), static_cast<int>(s.text.size()), &textRc,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
            // The old font goes back first, because a font must not be deleted while it is
            // selected into a DC.
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        if (!IsRectEmpty(&g.closeButton)) {
            RECT b = g.closeButton;
            DrawFrameControl(dc, &b, DFC_CAPTION,
                             DFCS_CAPTIONCLOSE | (s.noClose ? DFCS_INACTIVE : 0) |
                                 (pressed == HTCLOSE ? DFCS_PUSHED : 0));
        }
        if (!IsRectEmpty(&g.maxButton)) {
            RECT b = g.maxButton;
            DrawFrameControl(dc, &b, DFC_CAPTION,
                             (s.maximized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                 ((s.style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE) |
                                 (pressed == HTMAXBUTTON ? DFCS_PUSHED : 0));
        }
        if (!IsRectEmpty(&g.minButton)) {
            RECT b = g.minButton;
            DrawFrameControl(dc, &b, DFC_CAPTION,
                             (s.minimized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                                 ((s.style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE) |
                                 (pressed == HTMINBUTTON ? DFCS_PUSHED : 0));
        }
    }
    if (!IsRectEmpty(&g.menu)) {
        // The same choice between hook and built-in code as in MenuBarHeight, so the bar is drawn
        // by the side that measured it.
        if (menuDraw) {
            menuDraw(hwnd, s.menu, dc, g.menu);
        } else {
            MenuBarDraw(hwnd, s.menu, dc, g.menu);
        }
    }
    if (s.exStyle & WS_EX_CLIENTEDGE) {
        RECT edge = g.inEdge;
        // ComputeNc shrank the rectangle by the edge size before storing inEdge; growing it by the
        // same amount finds the outer rim of the sunken edge.
        InflateRect(&edge, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    // Uses the same DC, so the clipping set up above also limits the scroll bars.
    DrawWindowScrollBars(hwnd, dc);
    if (!IsRectEmpty(&g.sizeBox)) {
        FillRect(dc, &g.sizeBox, GetSysColorBrush(COLOR_3DFACE));
    }
    ReleaseDC(hwnd, dc);
}

void DefNcPaint(HWND hwnd, HRGN rgn) {
    DrawNonClient(hwnd, 0, NcPart::all, rgn);
}

} // namespace display_detail
