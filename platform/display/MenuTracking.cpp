// Menu bars and popup menus on screen: layout and classic drawing, the popup window class "#32768", and the
// modal tracking loop behind the menu bar (mouse and keyboard), the system menu and TrackPopupMenu.
#include "platform/display/MdiApi.h"
#include "platform/display/MenuInternal.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace display_detail {
namespace {

// Lays out and draws menu bars and popups, and runs a modal loop over a stack of open levels. An
// entry function builds a Tracker in its own frame, publishes it in t_tracker, opens the first
// level and calls RunLoop, which hands input to OnMouse, OnKey and OnChar until `done` is set.
// Those handlers act through Select, OpenSelected, CloseAbove and Choose, and the last level is
// the one the keyboard works on. Drawing and hit testing share LayoutBar and PopupLayout, so what
// is painted is what is hit. Finish has to run before a choice is posted, because it restores
// t_tracker and gives back the capture.
constexpr int kBarPad = 6;    // each side of a menu-bar item's text
constexpr int kEdge = 3;      // a popup's raised edge plus one pixel
constexpr int kSeparator = 8; // height of a separator in a popup
constexpr int kAccelGap = 16; // between the longest label and the accelerator column
constexpr LPCWSTR kPopupClass = u"#32768";

// Each weight is created on first use and kept in a static, so callers must not delete the result.
// A later change of the system's menu font is not picked up.
HFONT MenuFont(bool bold) {
    static HFONT normal = nullptr;
    static HFONT heavy = nullptr;
    HFONT& f = bold ? heavy : normal;
    if (!f) {
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof ncm;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
        LOGFONTW lf = ncm.lfMenuFont;
        if (bold) {
            lf.lfWeight = FW_BOLD;
        }
        f = CreateFontIndirectW(&lf);
    }
    return f;
}

// Measures text in the menu font, '&' marks dropped.
SIZE MeasureText(HDC dc, const std::u16string& text, bool bold) {
    HGDIOBJ old = SelectObject(dc, MenuFont(bold));
    RECT rc{0, 0, 0, 0};
    // Empty text is measured as one space to get a real line height, and its width is then
    // answered as 0.
    DrawTextW(dc, text.empty() ? u" " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &rc,
              DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    return SIZE{text.empty() ? 0 : Width(rc), Height(rc)};
}

// A screen-compatible DC used only to measure text. It must not be copied, as both copies would
// delete the same DC.
struct MemDc {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemDc() { DeleteDC(dc); }
};

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab, find answers
// npos, so the label takes the whole text and `accel` is empty.
void SplitTab(const std::u16string& text, std::u16string& label, std::u16string& accel) {
    size_t tab = text.find(u'\t');
    label = text.substr(0, tab);
    accel = tab == std::u16string::npos ? std::u16string() : text.substr(tab + 1);
}

// ---- Menu bars

// A maximised document window's caption buttons sit in the bar as they do on a caption: menu-size buttons,
// minimise and restore side by side, close 2 pixels apart and 2 from the bar's end.
bool IsBarCaptionButton(const MenuItemData& item) {
    return item.bitmap == HBMMENU_MBAR_MINIMIZE || item.bitmap == HBMMENU_MBAR_RESTORE ||
           item.bitmap == HBMMENU_MBAR_CLOSE;
}

int BarBitmapWidth(const MenuItemData& item, int rowHeight) {
    if (!IsBarCaptionButton(item)) {
        return rowHeight;
    }
    // With SM_CXMENUSIZE at 18 a button is 16 wide and the close item 20, which leaves the 2
    // pixels on either side that DrawBarBitmap skips on the left.
    const int button = GetSystemMetrics(SM_CXMENUSIZE) - 2;
    return item.bitmap == HBMMENU_MBAR_CLOSE ? button + 4 : button;
}

// Item rectangles of a bar whose area starts at (left, top) and is `width` wide; answers the rows' height.
int LayoutBar(const std::vector<MenuItemData>& items, int left, int top, int width,
              std::vector<RECT>& rects) {
    // Places items left to right in rows of equal height, one rectangle per item in the same
    // order, so callers can index `items` and `rects` together.
    MemDc mem;
    int rowHeight = GetSystemMetrics(SM_CYMENU);
    int x = left;
    int y = top;
    rects.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemData& item = items[i];
        int w = 0;
        if (item.type & MFT_OWNERDRAW) {
            // A fixed 32 pixels (2 * 6 + 20); the owner is not asked for a size here, unlike in
            // LayoutPopup.
            w = 2 * kBarPad + 20;
        } else if (item.type & MFT_BITMAP) {
            w = BarBitmapWidth(item, rowHeight);
        } else {
            std::u16string label;
            std::u16string accel;
            SplitTab(item.text, label, accel);
            w = MeasureText(mem.dc, label, false).cx + 2 * kBarPad;
        }
        bool breakHere = (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
        // Requiring x > left keeps an item wider than the whole bar, or a break on the first item,
        // from leaving an empty row. With left 4, width 100, x 80 and w 30, 110 passes 104 and the
        // item wraps.
        if (x > left && (breakHere || x + w > left + width)) {
            x = left;
            y += rowHeight;
        }
        if ((item.type & MFT_RIGHTJUSTIFY) && x > left) {
            // This item and the ones after it sit at the right end of the row when they fit there.
            int tail = 0;
            for (std::size_t j = i; j < items.size(); ++j) {
                tail += (items[j].type & MFT_BITMAP) ? BarBitmapWidth(items[j], rowHeight) : w;
            }
            // max keeps the item from sliding back over those already placed. Caption buttons of
            // 16, 16 and 20 make a tail of 52, so in a bar 400 wide starting at 0 they begin at
            // 348; the second one then computes 400 - 36 = 364, exactly where x already stands.
            x = std::max(x, left + width - tail);
        }
        rects.push_back(RECT{x, y, x + w, y + rowHeight});
        x += w;
    }
    // Two rows of 20 give 20 + 20 = 40. A bar without items still answers one row.
    return (y - top) + rowHeight;
}

// A bitmap item of a bar: the caption buttons and the icon of a maximised document window.
void DrawBarBitmap(HDC dc, const MenuItemData& item, RECT rc, bool selected) {
    // `rc` is a copy, so it can be narrowed to the button inside the item's cell. Menu sizes of 18
    // by 18 give a button 16 wide and 14 high, starting 2 pixels below the cell's top.
    if (IsBarCaptionButton(item)) {
        rc.left += item.bitmap == HBMMENU_MBAR_CLOSE ? 2 : 0;
        rc.right = rc.left + GetSystemMetrics(SM_CXMENUSIZE) - 2;
        rc.top += 2;
        rc.bottom = rc.top + GetSystemMetrics(SM_CYMENUSIZE) - 4;
    } else {
        InflateRect(&rc, -2, -2);
    }
    UINT button = 0;
    if (item.bitmap == HBMMENU_MBAR_CLOSE) {
        button = DFCS_CAPTIONCLOSE;
    } else if (item.bitmap == HBMMENU_MBAR_RESTORE) {
        button = DFCS_CAPTIONRESTORE;
    } else if (item.bitmap == HBMMENU_MBAR_MINIMIZE) {
        button = DFCS_CAPTIONMIN;
    }
    if (item.bitmap != HBMMENU_SYSTEM) {
        DrawFrameControl(dc, &rc, DFC_CAPTION, button | (selected ? DFCS_PUSHED : 0));
        return;
    }
    // For the system bitmap the item's data holds the window whose icon is shown. It is checked
    // with IsWindow because the menu item can outlive that window.
    HWND owner = reinterpret_cast<HWND>(item.data);
    HICON icon = nullptr;
    if (IsWindow(owner)) {
        // Tries the window's own small icon, then the class's small icon, then the class's large
        // one. If all are null, a raised box is drawn in its place.
        icon = reinterpret_cast<HICON>(SendMessageW(owner, WM_GETICON, ICON_SMALL, 0));
        icon = icon ? icon : reinterpret_cast<HICON>(GetClassLongPtrW(owner, GCLP_HICONSM));
        icon = icon ? icon : reinterpret_cast<HICON>(GetClassLongPtrW(owner, GCLP_HICON));
    }
    if (icon) {
        DrawIconEx(dc, rc.left, rc.top, icon, Width(rc), Height(rc), 0, nullptr, DI_NORMAL);
    } else {
        DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// The bar's area in window coordinates for a window of `windowWidth`.
RECT BarArea(HWND hwnd, int windowWidth) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    // The height of 4000 is only a tall dummy frame: MenuBarLayoutHeight takes the left edge and
    // width from the result, and the bar's height is what it is still working out.
    NcGeometry g = ComputeNc(style, exStyle, 0, RECT{0, 0, windowWidth, 4000}, false);
    return g.inFrame;
}

void DrawCheck(HDC dc, const RECT& box, COLORREF color, bool radio) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    if (radio) {
        Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
    } else {
        // Three copies of the tick, each one pixel lower, make a stroke three pixels thick. In a
        // box from 0 to 20 both ways, the first runs from (7, 9) through (9, 11) to (14, 6).
        for (int d = 0; d < 3; ++d) {
            POINT pts[3] = {{cx - 3, cy - 1 + d}, {cx - 1, cy + 1 + d}, {cx + 4, cy - 4 + d}};
            Polyline(dc, pts, 3);
        }
    }
    // The old objects go back into the DC before the deletes, since GDI objects should not be
    // deleted while selected. DrawArrow keeps the same order.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawArrow(HDC dc, const RECT& box, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    int cx = (box.left + box.right) / 2 - 1;
    int cy = (box.top + box.bottom) / 2;
    POINT pts[3] = {{cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}};
    Polygon(dc, pts, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Text in the classic menu look: normal, highlighted, or disabled (embossed, or grey when highlighted).
void DrawMenuText(HDC dc, const std::u16string& text, RECT rc, UINT format, bool disabled, bool selected) {
    if (text.empty()) {
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    int n = static_cast<int>(text.size());
    // The embossed look is a light copy one pixel right and down, with the shadow-coloured text
    // drawn over it. In the other order the light copy would cover the dark text.
    if (disabled && !selected) {
        RECT shifted = rc;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextW(dc, text.c_str(), n, &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
    } else if (disabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    // Uses whatever font is selected in the DC, so the caller must select the one the layout was
    // measured with.
    DrawTextW(dc, text.c_str(), n, &rc, format);
}

// ---- Popups

struct PopupLayout {
    // Runs parallel to the level's item list, with separators included; painting and hit testing
    // use one index for both.
    std::vector<RECT> items; // client coordinates
    SIZE size{};
    int accelLeft = 0; // left of the accelerator column (0: none)
};

// Works in two passes: the first collects the widest label, the widest accelerator and each
// height, and the second builds the rectangles, which can only be done once the full width is
// known.
PopupLayout LayoutPopup(HWND owner, const std::vector<MenuItemData>& items) {
    PopupLayout layout;
    MemDc mem;
    // PaintPopup computes this column and the arrow column again with the same formulas. Change
    // both places together, or marks and text will drift from the measured width.
    int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    int itemHeight = std::max(GetSystemMetrics(SM_CYMENU) - 2, MeasureText(mem.dc, u"Ag", false).cy + 4);
    int labelWidth = 0;
    int accelWidth = 0;
    std::vector<int> heights;
    std::vector<int> ownerWidths(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_MENU;
            mis.itemID = item.id;
            mis.itemData = item.data;
            // Preset before the message, so an owner that fills in only the width gets the
            // standard item height.
            mis.itemHeight = static_cast<UINT>(itemHeight);
            if (owner) {
                // Sent directly and not through Notify, so owner-drawn items are measured even
                // under TPM_NONOTIFY.
                SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            }
            ownerWidths[i] = static_cast<int>(mis.itemWidth);
            heights.push_back(static_cast<int>(mis.itemHeight));
            labelWidth = std::max(labelWidth, static_cast<int>(mis.itemWidth));
        } else if (item.Separator()) {
            heights.push_back(kSeparator);
        } else {
            std::u16string label;
            std::u16string accel;
            SplitTab(item.text, label, accel);
            // The default item is painted in bold, so it has to be measured in bold as well, or
            // its text could be cut off.
            bool bold = (item.state & MFS_DEFAULT) != 0;
            labelWidth = std::max<int>(labelWidth, MeasureText(mem.dc, label, bold).cx);
            accelWidth = std::max<int>(accelWidth, MeasureText(mem.dc, accel, bold).cx);
            heights.push_back(itemHeight);
        }
    }
    int arrow = GetSystemMetrics(SM_CXMENUCHECK) + 2;
    // With a check column of 17, labels of 80, accelerators of 40 and an arrow column of 15, the
    // width is 3 + 17 + 80 + 16 + 40 + 15 + 3 = 174. The accelerator column then starts at 174 - 3
    // - 15 - 40 = 116, which is the label's end plus the gap.
    int width = kEdge + check + labelWidth + (accelWidth ? kAccelGap + accelWidth : 0) + arrow + kEdge;
    int y = kEdge;
    for (size_t i = 0; i < items.size(); ++i) {
        layout.items.push_back(RECT{kEdge, y, width - kEdge, y + heights[i]});
        y += heights[i];
    }
    layout.size = SIZE{width, y + kEdge};
    layout.accelLeft = accelWidth ? width - kEdge - arrow - accelWidth : 0;
    return layout;
}

// ---- Tracking

struct Level {
    HMENU menu = nullptr;
    HWND wnd = nullptr; // null for the menu bar
    // Index into `items`, or -1 when nothing is selected.
    int sel = -1;
    // A snapshot taken as the level is set up. Changes the owner makes to the menu afterwards do
    // not show in this level.
    std::vector<MenuItemData> items;
    PopupLayout layout;
    std::vector<RECT> barRects; // screen coordinates (the bar level)
};

// The state of one run of the modal loop. It lives on the stack of the function that started the
// tracking and is reached from outside through t_tracker.
struct Tracker {
    HWND owner = nullptr;
    bool bar = false; // levels[0] is the window's menu bar
    bool sys = false; // the system menu
    // Set by TrackPopupMenuEx alone. It decides whether a right-button release may choose, and
    // what WM_EXITMENULOOP reports.
    bool popupMode = false;
    // Cleared by TPM_NONOTIFY. It silences what goes through Notify, but not the measure and draw
    // messages of owner-drawn items.
    bool notify = true;
    UINT flags = 0;
    // Grows and shrinks only at its end, each level after the first being the submenu opened from
    // the selected item of the level before. Popup windows store their index here, so a level must
    // not be removed from the middle.
    std::vector<Level> levels;
    bool done = false;
    // Tells a real choice from a dismissal; `cmd` alone cannot, since it is 0 in both cases when
    // an item's id is 0.
    bool chose = false;
    UINT cmd = 0;
    bool cmdSys = false;
    // True between a press and its release. It lets a drag along the bar open menus even when none
    // is open yet.
    bool mouseDown = false;
    // The open menu came from the keyboard, or the keys have moved in the menus since: Escape goes back to
    // the bar's title. A menu the mouse opened and only the mouse used closes with the whole bar.
    bool keyboard = false;
    // Where the pointer was last seen: a popup appearing under a pointer that stays put brings a move at
    // the same place, which must not take the selection from the keyboard.
    POINT lastMouse{};
};

// The innermost tracker of this thread, or null. It points into a live stack frame, so Finish must
// put the previous value back before that frame ends. PaintPopup, EndMenu and GetMenuItemRect find
// the open levels through it.
thread_local Tracker* t_tracker = nullptr;

LRESULT Notify(Tracker& t, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The owner is checked on every call because an earlier message may have led it to destroy
    // itself.
    if (!t.notify || !IsWindow(t.owner)) {
        return 0;
    }
    return SendMessageW(t.owner, msg, wParam, lParam);
}

// The index of the first popup level. Left arrow steps back only from levels above it.
size_t RootPopup(const Tracker& t) {
    return t.bar ? 1 : 0;
}

void RedrawBar(Tracker& t) {
    if (t.bar && IsWindow(t.owner)) {
        DrawNonClient(t.owner, 0, NcPart::menuBar);
    }
}

void SendSelect(Tracker& t, size_t level, bool mouse) {
    const Level& l = t.levels[level];
    if (l.sel < 0) {
        return;
    }
    const MenuItemData& it = l.items[static_cast<size_t>(l.sel)];
    // The MF_* bits share their values with the state and type bits, so they can be copied
    // straight across. An enabled, checked item selected by mouse gives 0x80 | 0x08 | 0x8000 =
    // 0x8088.
    UINT flags = MF_HILITE | (it.state & (MF_GRAYED | MF_CHECKED | MF_DEFAULT)) |
                 (it.type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) | (mouse ? MF_MOUSESELECT : 0) |
                 (t.sys ? MF_SYSMENU : 0);
    UINT item = it.id;
    if (it.sub) {
        flags |= MF_POPUP;
        // For an item with a submenu the message carries its position instead of its command id.
        item = static_cast<UINT>(l.sel);
    }
    Notify(t, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(l.menu));
}

// Makes `index` the selection of a level, with -1 clearing it. Selecting the current item again
// does nothing, so small mouse moves neither repaint nor repeat WM_MENUSELECT.
void Select(Tracker& t, size_t level, int index, bool mouse) {
    Level& l = t.levels[level];
    if (l.sel == index) {
        return;
    }
    // The bar has no window of its own: MenuBarDraw takes the highlight from the menu's item
    // state, so it must be stored there before the redraw. A popup paints from `sel` instead.
    if (!l.wnd) {
        if (l.sel >= 0) {
            MenuSetHilite(l.menu, l.sel, false);
        }
        if (index >= 0) {
            MenuSetHilite(l.menu, index, true);
        }
        l.sel = index;
        RedrawBar(t);
    } else {
        l.sel = index;
        InvalidateRect(l.wnd, nullptr, TRUE);
        UpdateWindow(l.wnd);
    }
    SendSelect(t, level, mouse);
}

// Closes the deepest level first until `keep` remain.
void CloseAbove(Tracker& t, size_t keep) {
    while (t.levels.size() > keep) {
        HWND wnd = t.levels.back().wnd;
        HMENU menu = t.levels.back().menu;
        // The level is popped before its window is destroyed, so code that runs during the
        // destruction no longer finds it in the stack. The handles needed afterwards are copied
        // out first.
        t.levels.pop_back();
        if (wnd) {
            DestroyWindow(wnd);
            Notify(t, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        }
    }
}

// The user stepped back out of the levels above `keep`: the owner hears which item is current again, or it
// would go on showing the prompt of an item no longer on screen.
void StepBack(Tracker& t, size_t keep, bool mouse) {
    // `keep` must be at least 1, because the level at keep - 1 is reported next.
    CloseAbove(t, keep);
    SendSelect(t, keep - 1, mouse);
}

void RegisterPopupClass();
void MoveInLevel(Tracker& t, size_t level, int step);

// Opens `menu` as a new level next to `anchor` (screen): below it when it comes from the bar, else beside.
bool OpenPopup(Tracker& t, HMENU menu, const RECT& anchor, bool below, int indexInParent, bool selectFirst,
               POINT at = POINT{-1, -1}, UINT align = 0) {
    // Sent before the snapshot, so items the owner adds, greys or checks in its handler appear in
    // this popup.
    Notify(t, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(indexInParent, t.sys ? 1 : 0));
    Level l;
    l.menu = menu;
    if (!MenuSnapshot(menu, l.items)) {
        return false;
    }
    l.layout = LayoutPopup(t.owner, l.items);
    int w = l.layout.size.cx;
    int h = l.layout.size.cy;
    int sw = GetSystemMetrics(SM_CXSCREEN);
    int sh = GetSystemMetrics(SM_CYSCREEN);
    int x = 0;
    int y = 0;
    // A point of (-1, -1) stands for "none given". An anchor without width also leads here, so a
    // caller with an empty anchor is placed by its point whatever the coordinates.
    if (at.x != -1 || at.y != -1 || (anchor.left == anchor.right)) {
        x = at.x;
        y = at.y;
        if (align & TPM_RIGHTALIGN) {
            x -= w;
        } else if (align & TPM_CENTERALIGN) {
            x -= w / 2;
        }
        if (align & TPM_BOTTOMALIGN) {
            y -= h;
        } else if (align & TPM_VCENTERALIGN) {
            y -= h / 2;
        }
        // A popup that would pass the right edge is pushed left just far enough to fit.
        if (x + w > sw) {
            x = std::max(0, sw - w);
        }
        if (y + h > sh) {
            // Above the point, or above the rectangle it must leave uncovered (a menu button's).
            int above = IsRectEmpty(&anchor) ? at.y : static_cast<int>(anchor.top);
            // On a screen 768 high, a popup of 200 opened at y 700 would end at 900, so it moves
            // up to 500. If it must leave a rectangle with its top at 680 uncovered, it goes to
            // 480.
            y = std::max(0, (align & TPM_BOTTOMALIGN) ? sh - h : above - h);
        }
    } else if (below) {
        x = anchor.left;
        y = anchor.bottom;
        if (x + w > sw) {
            x = std::max(0, sw - w);
        }
        // With no room under the bar, the popup flips to end at the title's top edge.
        if (y + h > sh) {
            y = std::max(0, static_cast<int>(anchor.top) - h);
        }
    } else {
        // A submenu overlaps its parent by the 3-pixel edge, and starting 3 higher puts its first
        // item level with the parent's item. If an item spans 203 to 370 on a screen 500 wide, a
        // submenu of 150 would end at 517, so it flips to 203 - 150 + 3 = 56.
        x = anchor.right - kEdge;
        y = anchor.top - kEdge;
        if (x + w > sw) {
            x = std::max(0, static_cast<int>(anchor.left) - w + kEdge);
        }
        if (y + h > sh) {
            y = std::max(0, sh - h);
        }
    }
    // Applies to all three placements: a popup larger than the screen, or one aligned past the
    // left or top edge, keeps its top-left corner visible.
    x = std::max(0, x);
    y = std::max(0, y);
    RegisterPopupClass();
    HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, u"", WS_POPUP, x, y, w, h,
                               t.owner, nullptr, nullptr, nullptr);
    if (!wnd) {
        return false;
    }
    l.wnd = wnd;
    // The size before the push is the index the new level is about to get. PaintPopup uses it to
    // find its level.
    SetWindowLongPtrW(wnd, GWLP_USERDATA, static_cast<LONG_PTR>(t.levels.size()));
    // May reallocate the vector, so a Level reference held by a caller must not be used after this
    // function returns.
    t.levels.push_back(std::move(l));
    // Shown without activation, so the owner keeps the keyboard focus while the menu is open.
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (selectFirst) {
        MoveInLevel(t, t.levels.size() - 1, 1);
    }
    UpdateWindow(wnd);
    return true;
}

RECT ItemScreenRect(const Level& l, int index) {
    if (!l.wnd) {
        return l.barRects[static_cast<size_t>(index)];
    }
    RECT rc = l.layout.items[static_cast<size_t>(index)];
    POINT origin{0, 0};
    ClientToScreen(l.wnd, &origin);
    OffsetRect(&rc, origin.x, origin.y);
    return rc;
}

// Opens the submenu of the selected item of `level` (replacing anything opened from that level).
void OpenSelected(Tracker& t, size_t level, bool selectFirst) {
    // Done first, so that choosing an item without a submenu still closes whatever the previous
    // selection had open.
    CloseAbove(t, level + 1);
    Level& l = t.levels[level];
    if (l.sel < 0) {
        return;
    }
    const MenuItemData& it = l.items[static_cast<size_t>(l.sel)];
    if (!it.sub || it.Disabled()) {
        return;
    }
    OpenPopup(t, it.sub, ItemScreenRect(l, l.sel), !l.wnd, l.sel, selectFirst);
}

// Carries out an item as Enter, a mnemonic or a mouse release would: a submenu opens, and an
// enabled command ends the loop.
void Choose(Tracker& t, size_t level, int index) {
    Level& l = t.levels[level];
    // Also catches Enter with nothing selected (-1) and an out-of-range position answered to
    // WM_MENUCHAR.
    if (index < 0 || index >= static_cast<int>(l.items.size())) {
        return;
    }
    const MenuItemData& it = l.items[static_cast<size_t>(index)];
    if (it.Separator()) {
        return;
    }
    Select(t, level, index, false);
    if (it.sub) {
        // Only when nothing is open above this level; a submenu already on screen is left as it
        // is.
        if (t.levels.size() == level + 1) {
            OpenSelected(t, level, true);
        }
        return;
    }
    // A disabled item becomes selected, but the menu stays open.
    if (it.Disabled()) {
        return;
    }
    t.cmd = it.id;
    t.cmdSys = t.sys;
    t.chose = true;
    t.done = true;
}

// Finds the level and item under a screen point; false when it is outside every level.
bool HitTest(Tracker& t, POINT pt, size_t& level, int& index) {
    // Searches from the deepest level down, because a submenu overlaps its parent's edge and must
    // win there.
    for (size_t i = t.levels.size(); i-- > 0;) {
        Level& l = t.levels[i];
        if (l.wnd) {
            RECT wr{};
            GetWindowRect(l.wnd, &wr);
            if (!PtInRect(&wr, pt)) {
                continue;
            }
            POINT c = pt;
            ScreenToClient(l.wnd, &c);
            level = i;
            // A hit on a popup's border or edge answers true with index -1: it is inside the menu,
            // so a press there does not dismiss it, yet no item is meant.
            index = -1;
            for (size_t k = 0; k < l.layout.items.size(); ++k) {
                if (PtInRect(&l.layout.items[k], c)) {
                    index = static_cast<int>(k);
                }
            }
            return true;
        }
        for (size_t k = 0; k < l.barRects.size(); ++k) {
            if (PtInRect(&l.barRects[k], pt)) {
                level = i;
                index = static_cast<int>(k);
                return true;
            }
        }
    }
    return false;
}

// The keys step over separators, and in a popup over greyed items too: nothing there can be chosen.
void MoveInLevel(Tracker& t, size_t level, int step) {
    Level& l = t.levels[level];
    int n = static_cast<int>(l.items.size());
    int i = l.sel;
    for (int k = 0; k < n; ++k) {
        // With no selection, a forward step starts at item 0 and a backward one at the last.
        // Otherwise it wraps: of 5 items, stepping on from 4 gives (4 + 1 + 5) % 5 = 0, and back
        // from 0 gives 4. At most n tries are made, so a menu with nothing selectable leaves the
        // selection alone.
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        const MenuItemData& it = l.items[static_cast<size_t>(i)];
        if (!it.Separator() && !(l.wnd && it.Disabled())) {
            Select(t, level, i, false);
            return;
        }
    }
}

void MoveBar(Tracker& t, int step) {
    // Read before CloseAbove, which would make it false. If a popup was open, the neighbouring
    // title's popup opens in its place.
    bool wasOpen = t.levels.size() > 1;
    CloseAbove(t, 1);
    MoveInLevel(t, 0, step);
    if (wasOpen) {
        OpenSelected(t, 0, true);
    }
}

void OnKey(Tracker& t, WPARAM key) {
    // Relies on at least one level being open; the loop is entered only with the bar or a first
    // popup in place.
    size_t top = t.levels.size() - 1;
    bool inBar = t.bar && top == 0;
    switch (key) {
    case VK_MENU:
    case VK_F10:
        t.done = true;
        break;
    case VK_ESCAPE:
        // One level back; from the bar itself, a popup menu's own level or a menu the mouse opened from the
        // bar, out of the menu.
        if (t.bar && top == 1 && !t.keyboard) {
            t.done = true;
        } else if (top > 0) {
            StepBack(t, top, false);
        } else {
            t.done = true;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        t.keyboard = true;
        int step = key == VK_RIGHT ? 1 : -1;
        if (inBar) {
            MoveInLevel(t, 0, step);
            break;
        }
        Level& l = t.levels[top];
        // Right opens the selected item's submenu and Left closes the current one. When neither
        // applies and there is a bar, both keys move to the neighbouring title, even from deep
        // inside submenus; without a bar nothing happens.
        if (key == VK_RIGHT && l.sel >= 0 && l.items[static_cast<size_t>(l.sel)].sub &&
            !l.items[static_cast<size_t>(l.sel)].Disabled()) {
            OpenSelected(t, top, true);
        } else if (key == VK_LEFT && top > RootPopup(t)) {
            StepBack(t, top, false);
        } else if (t.bar) {
            MoveBar(t, step);
        }
        break;
    }
    case VK_UP:
    case VK_DOWN:
        t.keyboard = true;
        // On the bar itself both keys open the selected title's popup with its first usable item
        // selected.
        if (inBar) {
            OpenSelected(t, 0, true);
        } else {
            MoveInLevel(t, top, key == VK_DOWN ? 1 : -1);
        }
        break;
    case VK_RETURN:
        Choose(t, top, t.levels[top].sel);
        break;
    default:
        break;
    }
}

void OnChar(Tracker& t, WPARAM ch) {
    size_t top = t.levels.size() - 1;
    Level& l = t.levels[top];
    char16_t c = static_cast<char16_t>(ch);
    // Only ASCII letters are folded here; other characters are compared with the mnemonic as
    // typed.
    if (c < 128) {
        c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
    }
    std::vector<int> matches;
    for (size_t i = 0; i < l.items.size(); ++i) {
        if (!l.items[i].Separator() && MenuMnemonic(l.items[i].text) == c) {
            matches.push_back(static_cast<int>(i));
        }
    }
    // No item has this letter, so the owner is asked. The high word of its answer is the action
    // and the low word an item position. With notifications off the answer is 0, which ends in the
    // beep.
    if (matches.empty()) {
        LRESULT r = Notify(t, WM_MENUCHAR, MAKEWPARAM(ch, (l.wnd ? MF_POPUP : 0) | (t.sys ? MF_SYSMENU : 0)),
                           reinterpret_cast<LPARAM>(l.menu));
        switch (HIWORD(r)) {
        case MNC_EXECUTE:
            Choose(t, top, LOWORD(r));
            break;
        case MNC_SELECT:
            Select(t, top, LOWORD(r), false);
            break;
        case MNC_CLOSE:
            t.done = true;
            break;
        default:
            MessageBeep(0);
            break;
        }
        return;
    }
    if (matches.size() > 1) {
        // Several items share the letter: step through them.
        auto next = std::upper_bound(matches.begin(), matches.end(), l.sel);
        // `matches` is in ascending order, so upper_bound finds the next item after the selection.
        // With matches 1, 4 and 6, a selection of 4 moves to 6, while 6 wraps to 1 and no
        // selection gives 1. Nothing is executed while the letter is ambiguous.
        Select(t, top, next == matches.end() ? matches.front() : *next, false);
        return;
    }
    if (!l.wnd) {
        Select(t, top, matches.front(), false);
        if (l.items[static_cast<size_t>(matches.front())].sub) {
            OpenSelected(t, top, true);
            // Returns at once, because opening the popup may have moved the levels in memory and
            // left `l` dangling.
            return;
        }
    }
    Choose(t, top, matches.front());
}

void OnMouse(Tracker& t, const MSG& msg) {
    size_t level = 0;
    int index = -1;
    bool hit = HitTest(t, msg.pt, level, index);
    bool moved = msg.pt.x != t.lastMouse.x || msg.pt.y != t.lastMouse.y;
    t.lastMouse = msg.pt;
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (!moved || !hit || index < 0) {
            break;
        }
        if (t.levels[level].wnd) {
            // Acts only when the item changes, so moving within one item does not close and reopen
            // its submenu.
            if (t.levels[level].sel != index) {
                CloseAbove(t, level + 1);
                Select(t, level, index, true);
                OpenSelected(t, level, false);
            }
        } else if (t.levels[level].sel != index && (t.levels.size() > 1 || t.mouseDown)) {
            // Moving along the bar switches menus only while a popup is open or a button is held.
            // With just the bar active, hovering leaves the selection alone.
            CloseAbove(t, 1);
            Select(t, 0, index, true);
            OpenSelected(t, 0, false);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        t.mouseDown = true;
        if (!hit) {
            // A press outside every level dismisses the menu. The loop does not dispatch mouse
            // messages it has handled, so this click does not reach the window under it.
            t.done = true;
        } else if (!t.levels[level].wnd && index >= 0) {
            if (t.levels[0].sel == index && t.levels.size() > 1) {
                // A second click on the open menu's title puts the menu away altogether: the keys go back to
                // the window, not to a bar left waiting in menu mode.
                t.done = true;
            } else {
                // The mouse has taken over again, so Escape will close everything instead of going
                // back to the title.
                t.keyboard = false;
                CloseAbove(t, 1);
                Select(t, 0, index, true);
                OpenSelected(t, 0, false);
            }
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP: {
        t.mouseDown = false;
        bool right = msg.message == WM_RBUTTONUP || msg.message == WM_NCRBUTTONUP;
        // In TrackPopupMenu a right-button release chooses only if TPM_RIGHTBUTTON was given. The
        // bar and the system menu accept either button.
        if (right && t.popupMode && !(t.flags & TPM_RIGHTBUTTON)) {
            break;
        }
        if (hit && index >= 0) {
            const MenuItemData& it = t.levels[level].items[static_cast<size_t>(index)];
            // Releasing over a title or an item with a submenu leaves the popup open, which is
            // what allows a click to open a menu and a second click to choose.
            if (!it.sub) {
                Choose(t, level, index);
            }
        }
        break;
    }
    default:
        break;
    }
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// The modal loop; answers the chosen command (0 when dismissed).
void RunLoop(Tracker& t) {
    // Records where the pointer already is, so a move reported at the same place when the first
    // popup appears counts as no movement.
    GetCursorPos(&t.lastMouse);
    // With the capture, mouse input over other windows of the thread comes here too, which is how
    // presses outside the menu are noticed.
    SetCapture(t.owner);
    while (!t.done) {
        MSG msg{};
        // WM_QUIT ends this loop and is posted again, so that the outer message loop also sees it
        // and exits with the same code.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The owner's message filters see the menu's input first and may eat it.
        if (CallMsgFilterW(&msg, MSGF_MENU)) {
            continue;
        }
        if (GetCapture() != t.owner) {
            // Something took the mouse away (another window, a message box): the menu goes.
            DispatchMessageW(&msg);
            break;
        }
        if (IsMouseMessage(msg.message)) {
            OnMouse(t, msg);
            continue;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Needed for the mnemonics: it posts the WM_CHAR or WM_SYSCHAR that OnChar handles on
            // a later turn.
            TranslateMessage(&msg);
            OnKey(t, msg.wParam);
            continue;
        case WM_CHAR:
        case WM_SYSCHAR:
            OnChar(t, msg.wParam);
            continue;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR:
            // Swallowed, so the owner does not see releases of keys whose presses went to the
            // menu.
            continue;
        default:
            break;
        }
        // Painting, timers and posted messages still reach their windows, so the application stays
        // alive while a menu is open.
        DispatchMessageW(&msg);
    }
}

void Finish(Tracker& t, Tracker* previous) {
    // The bar level is kept for the moment, because its highlight must be cleared through Select
    // before the level goes.
    CloseAbove(t, t.bar ? 1 : 0);
    if (t.bar && !t.levels.empty()) {
        Select(t, 0, -1, false);
        t.levels.clear();
        RedrawBar(t);
    }
    // Released only if the owner still holds it; if another window took the mouse, that capture is
    // left alone.
    if (GetCapture() == t.owner) {
        ReleaseCapture();
    }
    // Flags of 0xFFFF with a null menu are the usual sign that the menu has closed, letting the
    // owner clear its prompt.
    Notify(t, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    Notify(t, WM_EXITMENULOOP, t.popupMode ? TRUE : FALSE, 0);
    // Restored after the last notification, so an attempt to start a menu from those handlers
    // still finds tracking active. For a nested popup this hands control back to the outer
    // tracker.
    t_tracker = previous;
}

void PostChoice(const Tracker& t) {
    // The owner may have been destroyed while the menu was open or closing.
    if (!t.chose || !IsWindow(t.owner)) {
        return;
    }
    if (t.cmdSys) {
        PostMessageW(t.owner, WM_SYSCOMMAND, t.cmd, 0);
    } else {
        // Posted, not sent, so the command runs from the message queue after the tracking
        // functions have returned.
        PostMessageW(t.owner, WM_COMMAND, MAKEWPARAM(t.cmd, 0), 0);
    }
}

std::vector<RECT> BarRectsScreen(HWND hwnd, HMENU menu) {
    std::vector<MenuItemData> items;
    std::vector<RECT> rects;
    if (!MenuSnapshot(menu, items)) {
        return rects;
    }
    NcGeometry g = WindowNc(hwnd, true);
    // Uses the same layout as MenuBarDraw, wrapping included, so clicks land on the titles as
    // drawn.
    LayoutBar(items, g.menu.left, g.menu.top, Width(g.menu), rects);
    return rects;
}

// Updates the system menu's items to the window's state before it shows.
void PrepareSystemMenu(HWND hwnd, HMENU sys) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    bool zoomed = IsZoomed(hwnd) != FALSE;
    bool iconic = IsIconic(hwnd) != FALSE;
    // A maximised sizable window with both boxes gets Restore and Minimize enabled, and Move, Size
    // and Maximize greyed. A minimised one keeps Move but loses Size and Minimize.
    EnableMenuItem(sys, SC_RESTORE, (zoomed || iconic) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(sys, SC_MOVE, zoomed ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(sys, SC_SIZE, (zoomed || iconic || !(style & WS_THICKFRAME)) ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(sys, SC_MINIMIZE, (iconic || !(style & WS_MINIMIZEBOX)) ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(sys, SC_MAXIMIZE, (zoomed || !(style & WS_MAXIMIZEBOX)) ? MF_GRAYED : MF_ENABLED);
}

void TrackSystemMenu(HWND hwnd, bool keyboard) {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    if (!sys || t_tracker) {
        return;
    }
    // Comes before WM_INITMENU and WM_INITMENUPOPUP, so the owner's handlers have the last word on
    // the item states.
    PrepareSystemMenu(hwnd, sys);
    Tracker t;
    t.owner = hwnd;
    t.sys = true;
    t.popupMode = false;
    Tracker* previous = t_tracker;
    t_tracker = &t;
    Notify(t, WM_ENTERMENULOOP, FALSE, 0);
    Notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(sys), 0);
    NcGeometry g = WindowNc(hwnd, true);
    POINT at{g.caption.left, g.caption.bottom + 1};
    // Without a caption the menu opens at the window's top-left corner.
    if (IsRectEmpty(&g.caption)) {
        at = POINT{g.window.left, g.window.top};
    }
    if (OpenPopup(t, sys, RECT{}, true, 0, keyboard, at)) {
        RunLoop(t);
    }
    // Runs even if the popup could not be opened, so WM_ENTERMENULOOP is matched by
    // WM_EXITMENULOOP and t_tracker is reset.
    Finish(t, previous);
    PostChoice(t);
}

// Menu-bar tracking: `start` the bar item to select (-1 none); `open` opens its popup.
void TrackBar(HWND hwnd, int start, bool open, bool mouse) {
    HMENU menu = GetMenu(hwnd);
    if (!menu || t_tracker) {
        return;
    }
    Tracker t;
    t.owner = hwnd;
    t.bar = true;
    t.mouseDown = mouse;
    t.keyboard = !mouse;
    Level bar;
    bar.menu = menu;
    // Pushed without items so that levels[0] exists during the notifications; its items and
    // rectangles are filled in afterwards.
    t.levels.push_back(std::move(bar));
    Tracker* previous = t_tracker;
    t_tracker = &t;
    Notify(t, WM_ENTERMENULOOP, FALSE, 0);
    Notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // WM_INITMENU may have changed the bar.
    MenuSnapshot(menu, t.levels[0].items);
    t.levels[0].barRects = BarRectsScreen(hwnd, menu);
    // Checked against the fresh items, since WM_INITMENU may have removed some and `start` may
    // come from a WM_MENUCHAR answer. Out of range, tracking begins with nothing selected.
    if (start >= 0 && start < static_cast<int>(t.levels[0].items.size())) {
        Select(t, 0, start, mouse);
        if (open) {
            // Opened by keyboard, the popup starts with its first usable item selected; opened by
            // mouse, with none.
            OpenSelected(t, 0, !mouse);
        }
    }
    RunLoop(t);
    Finish(t, previous);
    PostChoice(t);
}

// ---- The popup window

void PaintPopup(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    Tracker* t = t_tracker;
    size_t index = static_cast<size_t>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The window can be asked to paint before its level is pushed, or while a nested tracker with
    // other levels is current. Then only the background and edge are drawn.
    if (!t || index >= t->levels.size() || t->levels[index].wnd != hwnd) {
        return;
    }
    const Level& l = t->levels[index];
    int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    int arrow = GetSystemMetrics(SM_CXMENUCHECK) + 2;
    for (size_t i = 0; i < l.items.size(); ++i) {
        const MenuItemData& it = l.items[i];
        RECT rc = l.layout.items[i];
        bool selected = static_cast<int>(i) == l.sel;
        if (it.Separator()) {
            // In a separator 8 high the etched line's rectangle runs from 3 to 5 pixels below the
            // top.
            RECT line{rc.left + 1, rc.top + Height(rc) / 2 - 1, rc.right - 1, rc.top + Height(rc) / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        if (it.type & MFT_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_MENU;
            dis.itemID = it.id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState =
                (selected ? ODS_SELECTED : 0) | (it.Disabled() ? (ODS_GRAYED | ODS_DISABLED) : 0) |
                ((it.state & MFS_CHECKED) ? ODS_CHECKED : 0) | ((it.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
            // For a menu item this field carries the menu handle, not a window.
            dis.hwndItem = reinterpret_cast<HWND>(l.menu);
            dis.hDC = dc;
            dis.rcItem = rc;
            dis.itemData = it.data;
            // The highlight goes down before the owner draws, so an owner that paints only its
            // content still shows the selection.
            if (selected) {
                FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            if (IsWindow(t->owner)) {
                SendMessageW(t->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            }
            continue;
        }
        if (selected) {
            FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        COLORREF mark =
            GetSysColor(it.Disabled() ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        if (it.state & MFS_CHECKED) {
            RECT box{rc.left, rc.top, rc.left + check, rc.bottom};
            DrawCheck(dc, box, mark, (it.type & MFT_RADIOCHECK) != 0);
        }
        if (it.sub) {
            RECT box{rc.right - arrow, rc.top, rc.right, rc.bottom};
            DrawArrow(dc, box, mark);
        }
        std::u16string label;
        std::u16string accel;
        SplitTab(it.text, label, accel);
        bool bold = (it.state & MFS_DEFAULT) != 0;
        HGDIOBJ old = SelectObject(dc, MenuFont(bold));
        RECT textRc{rc.left + check, rc.top, rc.right - arrow, rc.bottom};
        DrawMenuText(dc, label, textRc, DT_SINGLELINE | DT_VCENTER | DT_LEFT, it.Disabled(), selected);
        if (!accel.empty()) {
            // Right-aligned in the column reserved by LayoutPopup. DT_NOPREFIX keeps an '&' in the
            // accelerator text visible.
            RECT accelRc{l.layout.accelLeft, rc.top, rc.right - arrow, rc.bottom};
            DrawMenuText(dc, accel, accelRc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX,
                         it.Disabled(), selected);
        }
        SelectObject(dc, old);
    }
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPopup(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background is erased, because PaintPopup fills the whole client area itself;
        // erasing first would flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        // A click on the popup must not activate it, or the owner would lose activation while its
        // menu is open.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void RegisterPopupClass() {
    // The class is registered once, on the first popup, and stays registered.
    static bool done = false;
    if (done) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    DisplayRegisterSystemClass(&wc);
    done = true;
}

} // namespace

int MenuBarLayoutHeight(HWND hwnd, HMENU menu, int windowWidth) {
    std::vector<MenuItemData> items;
    if (!MenuSnapshot(menu, items)) {
        return 0;
    }
    RECT area = BarArea(hwnd, windowWidth);
    std::vector<RECT> rects;
    // The top is 0, so the result is purely the rows' height. The width is held to at least 1 for
    // windows narrower than their frame.
    return LayoutBar(items, area.left, 0, std::max<int>(1, Width(area)), rects);
}

void MenuBarDraw(HWND, HMENU menu, HDC dc, const RECT& bar) {
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    std::vector<MenuItemData> items;
    if (!MenuSnapshot(menu, items)) {
        return;
    }
    std::vector<RECT> rects;
    LayoutBar(items, bar.left, bar.top, Width(bar), rects);
    HGDIOBJ old = SelectObject(dc, MenuFont(false));
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemData& it = items[i];
        RECT rc = rects[i];
        // Rows that reach past the bar's area are cut at its bottom edge, so a highlight does not
        // spill over it.
        rc.bottom = std::min(rc.bottom, bar.bottom);
        bool selected = (it.state & MFS_HILITE) != 0;
        if (selected) {
            FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        if (it.type & MFT_BITMAP) {
            DrawBarBitmap(dc, it, rc, selected);
            continue;
        }
        std::u16string label;
        std::u16string accel;
        SplitTab(it.text, label, accel);
        DrawMenuText(dc, label, rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER, it.Disabled(), selected);
    }
    SelectObject(dc, old);
}

} // namespace display_detail

using namespace display_detail;

void MenuSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // A menu command arriving while this thread is already tracking a menu is ignored.
    if (t_tracker) {
        return;
    }
    // The low four bits are not part of the command. For SC_MOUSEMENU they hold the hit-test code:
    // 0xF093 splits into 0xF090 and 3, which is HTSYSMENU.
    UINT cmd = static_cast<UINT>(wParam & 0xFFF0);
    if (cmd == SC_MOUSEMENU) {
        int hit = static_cast<int>(wParam & 0x000F);
        if (hit == HTSYSMENU) {
            TrackSystemMenu(hwnd, false);
            return;
        }
        HMENU menu = GetMenu(hwnd);
        if (!menu) {
            return;
        }
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        std::vector<RECT> rects = BarRectsScreen(hwnd, menu);
        int start = -1;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (PtInRect(&rects[i], pt)) {
                start = static_cast<int>(i);
            }
        }
        if (start >= 0) {
            TrackBar(hwnd, start, true, true);
        }
        return;
    }
    if (cmd != SC_KEYMENU) {
        return;
    }
    char16_t ch = static_cast<char16_t>(lParam);
    HMENU menu = GetMenu(hwnd);
    // Alt+Space is handled before the check for a bar, so the system menu also opens for windows
    // without one.
    if (ch == u' ') {
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU) {
            TrackSystemMenu(hwnd, true);
        }
        return;
    }
    if (!menu) {
        // Alt or F10 alone arrives with character 0 and stays silent here; a letter without a bar
        // to look it up in beeps.
        if (ch) {
            MessageBeep(0);
        }
        return;
    }
    if (ch == 0) {
        // Highlights the first title without opening it, leaving the arrow keys or a mnemonic to
        // go on.
        TrackBar(hwnd, 0, false, false);
        return;
    }
    std::vector<MenuItemData> items;
    MenuSnapshot(menu, items);
    char16_t lower = ch < 128 ? static_cast<char16_t>(std::tolower(static_cast<int>(ch))) : ch;
    for (size_t i = 0; i < items.size(); ++i) {
        if (MenuMnemonic(items[i].text) == lower) {
            // The first title with the letter opens straight away; stepping between duplicates
            // happens only once OnChar is in charge.
            TrackBar(hwnd, static_cast<int>(i), true, false);
            return;
        }
    }
    LRESULT r = SendMessageW(hwnd, WM_MENUCHAR, MAKEWPARAM(ch, 0), reinterpret_cast<LPARAM>(menu));
    if (HIWORD(r) == MNC_EXECUTE || HIWORD(r) == MNC_SELECT) {
        // The low word of the answer is taken as a title's position, and both answers open that
        // title's popup.
        TrackBar(hwnd, LOWORD(r), true, false);
    } else {
        MessageBeep(0);
    }
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A second popup during tracking is refused unless TPM_RECURSE asks for nesting; the outer
    // tracker is then kept in `previous`.
    if (t_tracker && !(flags & TPM_RECURSE)) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    Tracker t;
    t.owner = owner;
    t.popupMode = true;
    t.flags = flags;
    t.notify = !(flags & TPM_NONOTIFY);
    Tracker* previous = t_tracker;
    t_tracker = &t;
    Notify(t, WM_ENTERMENULOOP, TRUE, 0);
    Notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // Without parameters the rectangle is empty, and a popup that does not fit below flips above
    // the point itself.
    const RECT exclude = params ? params->rcExclude : RECT{};
    bool shown = OpenPopup(t, menu, exclude, false, 0, false, POINT{x, y}, flags);
    if (shown) {
        RunLoop(t);
    }
    Finish(t, previous);
    if (!shown) {
        return FALSE;
    }
    if (flags & TPM_RETURNCMD) {
        // Nothing is posted in this mode; the command is only the return value. An item whose id
        // is 0 cannot be told from a dismissal.
        return t.chose ? static_cast<BOOL>(t.cmd) : 0;
    }
    // Under TPM_NONOTIFY a choice is neither posted nor returned, and the answer is still TRUE.
    if (t.notify) {
        PostChoice(t);
    }
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
    if (!t_tracker) {
        return FALSE;
    }
    t_tracker->done = true;
    // Setting `done` does not wake a loop blocked in GetMessageW; this empty message does, and the
    // flag is then seen. Only the innermost tracker ends.
    PostMessageW(t_tracker->owner, WM_NULL, 0, 0);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (t_tracker) {
        for (const Level& l : t_tracker->levels) {
            // Requiring a window skips the bar level, which is handled below. `item` is unsigned,
            // so a caller's -1 becomes a huge value and fails the range check.
            if (l.menu == menu && l.wnd && item < l.layout.items.size()) {
                *rect = ItemScreenRect(l, static_cast<int>(item));
                return TRUE;
            }
        }
    }
    if (hwnd && GetMenu(hwnd) == menu) {
        // The bar is laid out afresh, so this works whether or not a menu is being tracked.
        std::vector<RECT> rects = BarRectsScreen(hwnd, menu);
        if (item < rects.size()) {
            *rect = rects[item];
            return TRUE;
        }
    }
    SetRectEmpty(rect);
    return FALSE;
}
