/*
 * Turns the text items of popup menus into owner-drawn items with an image column, then measures,
 * paints and answers mnemonics for them. Opening a popup gives its plain items a heap record each,
 * holding id, text and mnemonic, and stores the record's address as the item data. Later messages
 * find the record again through OwnRecord, which looks that address up in m_mapMenus, so a record
 * has to outlive the item carrying it. Idle time drops records no item uses, and destruction makes
 * the items plain again. Colours come from one shared table, images from a reference-counted
 * bitmap manager.
 */
#include "toolkit/menus/SECBmpMenuPlugIn.h"

#include "toolkit/toolbars/SECBmpMgr.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CDC.h"
#include "platform/resources/Resources.h"
#include "toolkit/base/ToolkitResourceIds.h"

#include <cwctype>

IMPLEMENT_DYNAMIC(SECBmpMenuItemInfo, CObject)
IMPLEMENT_DYNAMIC(SECBmpMenuPlugIn, SECWndPlugIn)

namespace {

// P ^ (S & (D ^ P)): where the mask is 1 the destination stays, where it is 0 the brush is
// painted. DrawDisabledImage uses it to paint the ink of an image.
constexpr DWORD ROP_PSDPXAX = 0x00B8074Au;
// D ^ (S & (P ^ D)), the opposite choice: mask 1 paints the brush and mask 0 keeps the
// destination, so DrawCheckedImage fills around the ink.
constexpr DWORD ROP_DSPDXAX = 0x00E20746u;
// Items with ids in this range keep their system drawing; OnInitMenuPopup does not convert them.
constexpr UINT SYSCOMMAND_FIRST = 0xF000;
constexpr UINT SYSCOMMAND_LAST = 0xFEFF;
constexpr UINT FMT_LABEL = DT_SINGLELINE | DT_VCENTER;
constexpr UINT FMT_ACCEL = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;

// Queries by position, not by id. On failure fMask comes back as 0 and the type, state and data
// fields still hold their zeros, so callers that test for MFT_OWNERDRAW pass over the item without
// a separate error check.
MENUITEMINFOW ItemInfo(HMENU hMenu, int pos, UINT mask, char16_t* text = nullptr, UINT cch = 0) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = mask;
    mii.dwTypeData = reinterpret_cast<LPWSTR>(text);
    mii.cch = cch;
    if (!::GetMenuItemInfoW(hMenu, static_cast<UINT>(pos), TRUE, &mii)) {
        mii.fMask = 0;
    }
    return mii;
}

// The 8 x 8 checkerboard of button face and highlight that checked images are painted with.
HBRUSH MakeCheckerBrush() {
    const SECMenuColors& c = SECGetMenuColors();
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
        // One pixel row per DWORD, because DIB rows are padded to 4 bytes; the 8 pixels sit in the
        // lowest byte, which is first in memory. Header, colours and rows must stay adjacent,
        // since the brush call reads them as one packed DIB.
        DWORD rows[8];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 1;
    // RGBQUAD runs blue, green, red, the reverse of the COLORREF order. A 0 bit shows the face
    // colour and a 1 bit the highlight.
    dib.colors[0] = RGBQUAD{GetBValue(c.face), GetGValue(c.face), GetRValue(c.face), 0};
    dib.colors[1] = RGBQUAD{GetBValue(c.hilite), GetGValue(c.hilite), GetRValue(c.hilite), 0};
    for (int i = 0; i < 8; ++i) {
        // 0xAA is 10101010 and 0x55 is 01010101, so neighbouring rows are shifted by one pixel and
        // form the checks.
        dib.rows[i] = (i % 2) ? 0x55 : 0xAA;
    }
    return ::CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

} // namespace

void SECMenuColors::Refresh() {
    text = ::GetSysColor(COLOR_MENUTEXT);
    highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    grayText = ::GetSysColor(COLOR_GRAYTEXT);
    menu = ::GetSysColor(COLOR_MENU);
    highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // maskHilite is the second colour CreateImageMask treats as background. It is a field of its
    // own, but each refresh sets it back to the button highlight.
    maskHilite = hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    face = ::GetSysColor(COLOR_BTNFACE);
}

// Returns the one table by reference, filled on the first call. A Refresh through any plug-in is
// therefore seen by the others at their next paint.
SECMenuColors& SECGetMenuColors() {
    static SECMenuColors colors = [] {
        SECMenuColors c{};
        c.Refresh();
        return c;
    }();
    return colors;
}

// Takes the character after the first ampersand in lower case: "Save &As" gives 'a'. Text without
// an ampersand, or with it as the last character, gives 0, which OnMenuChar treats as having no
// mnemonic.
char16_t SECBmpMenuItemInfo::MnemonicOf(const CString& text) {
    int amp = text.Find(u'&');
    if (amp < 0 || amp + 1 >= text.GetLength()) {
        return 0;
    }
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(text[amp + 1])));
}

SECBmpMenuPlugIn::SECBmpMenuPlugIn(BOOL bOwnGlyphs) : m_bOwnGlyphs(bOwnGlyphs) {
    SECGetMenuColors().Refresh();
    // The plug-in holds one reference to its manager, given up in the destructor or when
    // SetBitmapManager replaces it.
    m_pBmpMgr = new SECBmpMgr;
    m_pBmpMgr->SetKeepNormalImages(TRUE);
}

SECBmpMenuPlugIn::~SECBmpMenuPlugIn() {
    // Must come before the map is cleared: the menus may outlive the plug-in, and their items hold
    // addresses of the records about to be freed, as well as having their text only there.
    RestorePlainItems();
    m_mapMenus.clear();
    m_pBmpMgr->Release();
    if (m_hCheckedBrush) {
        ::DeleteObject(m_hCheckedBrush);
    }
}

// Shares another manager. Null or the manager already in use changes nothing, so m_pBmpMgr is
// never set to null here and the other methods use it without a test.
void SECBmpMenuPlugIn::SetBitmapManager(SECBmpMgr* pMgr) {
    if (!pMgr || pMgr == m_pBmpMgr) {
        return;
    }
    pMgr->AddRef();
    m_pBmpMgr->Release();
    m_pBmpMgr = pMgr;
    m_pBmpMgr->SetKeepNormalImages(TRUE);
}

BOOL SECBmpMenuPlugIn::CreateMenuFont() {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    return m_fontMenu.CreateFontIndirect(&ncm.lfMenuFont);
}

BOOL SECBmpMenuPlugIn::CreateDefaultItemFont() {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    ncm.lfMenuFont.lfWeight = FW_BOLD;
    return m_fontDefault.CreateFontIndirect(&ncm.lfMenuFont);
}

// Made on first use and kept. OnSettingChange deletes the font object, and the next call here
// builds it from the new metrics.
HFONT SECBmpMenuPlugIn::GetMenuFont() {
    if (!m_fontMenu.m_hObject) {
        CreateMenuFont();
    }
    return static_cast<HFONT>(m_fontMenu.m_hObject);
}

HFONT SECBmpMenuPlugIn::GetDefaultItemFont() {
    if (!m_fontDefault.m_hObject) {
        CreateDefaultItemFont();
    }
    return static_cast<HFONT>(m_fontDefault.m_hObject);
}

// Tells whether an item is one this plug-in converted. The item data is compared as a number and
// never dereferenced, so a value another owner stored there is harmless to look up. A null hMenu
// searches the records of all menus, which OnMeasureItem needs because its message names no menu.
// An id marked foreign is refused at once, whatever its data.
SECBmpMenuItemInfo* SECBmpMenuPlugIn::OwnRecord(HMENU hMenu, UINT nID, ULONG_PTR itemData) const {
    if (!itemData || m_mapForeignIds.count(nID)) {
        return nullptr;
    }
    for (const auto& [menu, info] : m_mapMenus) {
        if (hMenu && menu != hMenu) {
            continue;
        }
        for (const auto& rec : info->items) {
            if (reinterpret_cast<ULONG_PTR>(rec.get()) == itemData) {
                return rec.get();
            }
        }
    }
    return nullptr;
}

// ---- Conversion

void SECBmpMenuPlugIn::AfterInitMenuPopup(WPARAM wParam, LPARAM lParam) {
    CMenu menu;
    // The CMenu borrows the handle for this call. Clearing m_hMenu before it goes out of scope
    // leaves its destructor no menu to destroy.
    menu.m_hMenu = reinterpret_cast<HMENU>(wParam);
    OnInitMenuPopup(&menu, LOWORD(lParam), HIWORD(lParam));
    menu.m_hMenu = nullptr;
}

// Runs at each opening, so items added since the last one are converted then. Items already
// converted carry MFT_OWNERDRAW and a known record, and pass through both branches untouched.
void SECBmpMenuPlugIn::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    HMENU hMenu = CMenu::SafeHmenuOf(pPopupMenu);
    if (!hMenu || bSysMenu) {
        return;
    }
    std::unique_ptr<SECBmpMenuInfo>& info = m_mapMenus[hMenu];
    if (!info) {
        info = std::make_unique<SECBmpMenuInfo>();
        info->hMenu = hMenu;
    }
    const int count = ::GetMenuItemCount(hMenu);
    for (int pos = 0; pos < count; ++pos) {
        // Holds 255 characters and the terminator; longer item text is cut in the record, and so
        // on screen.
        char16_t text[256] = {};
        MENUITEMINFOW mii = ItemInfo(hMenu, pos, MIIM_ID | MIIM_TYPE | MIIM_DATA, text, 256);
        if (!mii.fMask) {
            continue;
        }
        const bool bSystem = mii.wID >= SYSCOMMAND_FIRST && mii.wID <= SYSCOMMAND_LAST;
        const bool bForeign = m_mapForeignIds.count(mii.wID) != 0;
        // Plain text items only: bitmaps, separators, system commands and ids known to be drawn by
        // someone else stay as they are.
        if (!(mii.fType & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) && !bSystem && !bForeign) {
            auto rec = std::make_unique<SECBmpMenuItemInfo>();
            rec->m_nID = mii.wID;
            rec->m_strText = text;
            rec->m_chMnemonic = SECBmpMenuItemInfo::MnemonicOf(rec->m_strText);
            MENUITEMINFOW set{};
            set.cbSize = sizeof set;
            // Switching the type to owner-drawn gives up the menu's own text, so from here on the
            // record's copy is the source for drawing, mnemonics and restoring.
            set.fMask = MIIM_TYPE | MIIM_DATA;
            // The other type flags are kept; OnDrawItem later reads MFT_RADIOCHECK to choose
            // between dot and check mark.
            set.fType = mii.fType | MFT_OWNERDRAW;
            set.dwItemData = reinterpret_cast<ULONG_PTR>(rec.get());
            // The record is stored only if the menu accepted its address. Otherwise it is freed at
            // the end of this block and the item remains plain. Moving the unique_ptr does not
            // move the record, so the address in the item stays valid.
            if (::SetMenuItemInfoW(hMenu, static_cast<UINT>(pos), TRUE, &set)) {
                info->items.push_back(std::move(rec));
            }
        } else if ((mii.fType & MFT_OWNERDRAW) && !bForeign && !OwnRecord(hMenu, mii.wID, mii.dwItemData)) {
            // An owner-drawn item without a record of ours belongs to other code, and its id is
            // remembered. If this menu already has a record with the same id, the id is not
            // marked, because OwnRecord would then refuse our own item too.
            bool bKnownId = false;
            for (const auto& rec : info->items) {
                bKnownId = bKnownId || rec->m_nID == mii.wID;
            }
            if (!bKnownId) {
                m_mapForeignIds.insert(mii.wID);
            }
        }
    }
}

// Drops the entries of destroyed menus, then, for each menu left, the records whose address no
// item holds any more, as happens after an item is deleted or replaced.
void SECBmpMenuPlugIn::PurgeStaleMenus() {
    for (auto it = m_mapMenus.begin(); it != m_mapMenus.end();) {
        HMENU hMenu = it->first;
        if (!::IsMenu(hMenu)) {
            // erase returns the next entry, which is why the loop header does not advance the
            // iterator itself.
            it = m_mapMenus.erase(it);
            continue;
        }
        std::set<ULONG_PTR> live;
        const int count = ::GetMenuItemCount(hMenu);
        for (int pos = 0; pos < count; ++pos) {
            MENUITEMINFOW mii = ItemInfo(hMenu, pos, MIIM_ID | MIIM_FTYPE | MIIM_DATA);
            // Items with a foreign id do not keep a record alive; OwnRecord would not return it
            // for them anyway.
            if ((mii.fType & MFT_OWNERDRAW) && !m_mapForeignIds.count(mii.wID)) {
                live.insert(mii.dwItemData);
            }
        }
        std::erase_if(it->second->items,
                      [&](const auto& rec) { return !live.count(reinterpret_cast<ULONG_PTR>(rec.get())); });
        ++it;
    }
}

// Undoes the conversion: items with a record get their text back, lose the owner-drawn flag and
// have their data cleared, so nothing in the menu points at a record afterwards. The records
// themselves are left for the caller to free.
void SECBmpMenuPlugIn::RestorePlainItems() {
    for (auto& [hMenu, info] : m_mapMenus) {
        if (!::IsMenu(hMenu)) {
            continue;
        }
        const int count = ::GetMenuItemCount(hMenu);
        for (int pos = 0; pos < count; ++pos) {
            MENUITEMINFOW mii = ItemInfo(hMenu, pos, MIIM_ID | MIIM_FTYPE | MIIM_DATA);
            SECBmpMenuItemInfo* rec = (mii.fType & MFT_OWNERDRAW) ? OwnRecord(hMenu, mii.wID, mii.dwItemData)
                                                                  : nullptr;
            if (!rec) {
                continue;
            }
            MENUITEMINFOW set{};
            set.cbSize = sizeof set;
            set.fMask = MIIM_TYPE | MIIM_DATA;
            set.fType = (mii.fType & ~static_cast<UINT>(MFT_OWNERDRAW)) | MFT_STRING;
            // A copy is used because the menu call takes a writable text pointer.
            CString text = rec->m_strText;
            set.dwTypeData = reinterpret_cast<LPWSTR>(text.GetBuffer());
            set.dwItemData = 0;
            ::SetMenuItemInfoW(hMenu, static_cast<UINT>(pos), TRUE, &set);
            text.ReleaseBuffer();
        }
    }
}

// ---- Measuring and drawing

void SECBmpMenuPlugIn::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpmis) {
    if (lpmis->CtlType != ODT_MENU) {
        return;
    }
    SECBmpMenuItemInfo* rec = OwnRecord(nullptr, lpmis->itemID, lpmis->itemData);
    if (!rec) {
        return;
    }
    CClientDC dc(nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, GetMenuFont());
    CRect rect(0, 0, 0, 0);
    dc.DrawTextW(rec->m_strText, &rect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(dc.m_hDC, old);
    // The 30 pixels are what OnDrawItem spends beside image and text: 1 at the left, 4 around the
    // image, 1 for the dividing column, 1 before the text and 23 at the right. With a 16-pixel
    // image and 80 pixels of text the width is 126. Change both methods together.
    lpmis->itemWidth = static_cast<UINT>(rect.Width() + m_pBmpMgr->m_cxNormal + 30);
    // The image height plus 4 is the frame DrawItemImage draws, so the frame fits even when the
    // font is small.
    lpmis->itemHeight = static_cast<UINT>(
        std::max({static_cast<int>(rect.Height()), m_pBmpMgr->m_cyNormal + 4, ::GetSystemMetrics(SM_CYMENU)}));
    m_bHandled = TRUE;
    OverrideResult(TRUE);
}

namespace {

// 16 x 15 in button text on button face, drawn by `draw` (which paints in the text colour).
template <class Draw>
BOOL MakeGlyph(CBitmap& glyph, Draw draw) {
    CClientDC screen(nullptr);
    CDC dc;
    if (!dc.CreateCompatibleDC(&screen) || !glyph.CreateCompatibleBitmap(&screen, 16, 15)) {
        return FALSE;
    }
    CBitmap* pOld = dc.SelectObject(&glyph);
    dc.FillSolidRect(0, 0, 16, 15, ::GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    draw(dc);
    dc.SelectObject(pOld);
    return TRUE;
}

} // namespace

// Made once and kept in m_bmCheck, which owns it; callers must not delete the handle. With own
// glyphs the resource is tried first, and a failed load falls through to the system mark. Null if
// neither can be made.
HBITMAP SECBmpMenuPlugIn::CheckMarkBitmap() {
    if (m_bmCheck.m_hObject) {
        return static_cast<HBITMAP>(m_bmCheck.m_hObject);
    }
    if (m_bOwnGlyphs) {
        LPCWSTR name = MAKEINTRESOURCEW(IDB_SEC_CHECKMARK);
        if (HBITMAP loaded = ::LoadSysColorBitmap(::DolivaFindResourceModule(name, RT_BITMAP), name)) {
            m_bmCheck.Attach(loaded);
            return loaded;
        }
    }
    // The system's menu check mark, drawn black on white, then in the button colours.
    const BOOL made = MakeGlyph(m_bmCheck, [](CDC& dc) {
        RECT box{0, 0, 16, 15};
        ::DrawFrameControl(dc.m_hDC, &box, DFC_MENU, DFCS_MENUCHECK);
        for (int y = 0; y < box.bottom; ++y) {
            for (int x = 0; x < box.right; ++x) {
                const bool ink = ::GetPixel(dc.m_hDC, x, y) == RGB(0, 0, 0);
                ::SetPixel(dc.m_hDC, x, y, ::GetSysColor(ink ? COLOR_BTNTEXT : COLOR_BTNFACE));
            }
        }
    });
    return made ? static_cast<HBITMAP>(m_bmCheck.m_hObject) : nullptr;
}

HBITMAP SECBmpMenuPlugIn::RadioDotBitmap() {
    if (m_bmRadioDot.m_hObject) {
        return static_cast<HBITMAP>(m_bmRadioDot.m_hObject);
    }
    // The dot: rows 4 to 8 of a white 16 x 15 picture, each row's bits (most significant leftmost) black.
    WORD rows[15];
    for (WORD& row : rows) {
        row = 0xFFFF;
    }
    const WORD dot[] = {6, 15, 15, 15, 6};
    for (int i = 0; i < 5; ++i) {
        // Shifting by 6 centres the dot: 15 becomes 0x03C0, columns 6 to 9, and 6 becomes 0x0180,
        // columns 7 and 8.
        const WORD bits = static_cast<WORD>(dot[i] << 6);
        // Bytes as a monochrome bitmap keeps them: the high byte of the row first.
        rows[4 + i] = static_cast<WORD>(~bits);
        // For the narrow rows 0x0180 inverts to 0xFE7F and is swapped to 0x7FFE, which lies in
        // memory as FE 7F.
        rows[4 + i] = static_cast<WORD>((rows[4 + i] >> 8) | (rows[4 + i] << 8));
    }
    CBitmap mono;
    if (!mono.CreateBitmap(16, 15, 1, 1, rows)) {
        return nullptr;
    }
    // Shown as the menu shows a mark: black in the text colour, white in the face colour.
    const BOOL made = MakeGlyph(m_bmRadioDot, [&mono](CDC& dc) {
        CDC src;
        if (src.CreateCompatibleDC(&dc)) {
            CBitmap* pOld = src.SelectObject(&mono);
            dc.BitBlt(0, 0, 16, 15, &src, 0, 0, SRCCOPY);
            src.SelectObject(pOld);
        }
    });
    return made ? static_cast<HBITMAP>(m_bmRadioDot.m_hObject) : nullptr;
}

void SECBmpMenuPlugIn::OnDrawItem(int, LPDRAWITEMSTRUCT lpdis) {
    // For menu items hwndItem carries the menu handle, not a window.
    HMENU hMenu = reinterpret_cast<HMENU>(lpdis->hwndItem);
    if (lpdis->CtlType != ODT_MENU || !::IsMenu(hMenu)) {
        return;
    }
    SECBmpMenuItemInfo* rec = OwnRecord(hMenu, lpdis->itemID, lpdis->itemData);
    if (!rec) {
        return;
    }
    const DRAWITEMSTRUCT& dis = *lpdis;
    const SECMenuColors& colors = SECGetMenuColors();
    const bool bSelected = (dis.itemState & ODS_SELECTED) != 0;
    const bool bDisabled = (dis.itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    CDC* pDC = CDC::FromHandle(dis.hDC);

    CString label = rec->m_strText;
    CString accel;
    // A tab separates the label from the shortcut text: "Save\tCtrl+S" is drawn as "Save" at the
    // left and "Ctrl+S" at the right.
    if (int tab = label.Find(u'\t'); tab >= 0) {
        accel = label.Mid(tab + 1);
        label = label.Left(tab);
    }
    HBITMAP hbm = nullptr;
    int nIndex = -1;
    if (!m_pBmpMgr->FindBitmap(rec->m_nID, hbm, nIndex, TRUE)) {
        // -1 is the mark for no image, tested below and in DrawItemImage.
        nIndex = -1;
    }
    HGDIOBJ oldFont =
        ::SelectObject(dis.hDC, (dis.itemState & ODS_DEFAULT) ? GetDefaultItemFont() : GetMenuFont());

    CRect rect = dis.rcItem;
    rect.left += 1;
    int cx = m_pBmpMgr->m_cxNormal;
    int cy = m_pBmpMgr->m_cyNormal;
    // Without a command image, a checked item shows its own checked bitmap, else the radio dot or
    // check mark; an unchecked one shows its own unchecked bitmap if it has one. If the query
    // fails the fields stay zero, so a checked item still gets the check mark.
    if (nIndex < 0) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
        ::GetMenuItemInfoW(hMenu, dis.itemID, FALSE, &mii);
        HBITMAP mark = nullptr;
        if (dis.itemState & ODS_CHECKED) {
            mark = mii.hbmpChecked ? mii.hbmpChecked
                                   : ((mii.fType & MFT_RADIOCHECK) ? RadioDotBitmap() : CheckMarkBitmap());
        }
        HBITMAP own = (dis.itemState & ODS_CHECKED) ? mark : mii.hbmpUnchecked;
        BITMAP bm{};
        if (own && ::GetObjectW(own, sizeof bm, &bm)) {
            hbm = own;
            nIndex = 0;
            // Such a bitmap is a single picture, hence index 0, and is copied at its own size
            // rather than the manager's.
            cx = bm.bmWidth;
            cy = bm.bmHeight;
        }
    }
    // Moves rect.left past the image box; the column and text positions below depend on it.
    DrawItemImage(dis, pDC, rect, hbm, nIndex, cx, cy);

    // The one-pixel column after the image box, then the text area.
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(),
                       bSelected && nIndex < 0 ? colors.highlight : colors.menu);
    CRect textArea(rect.left + 1, rect.top, dis.rcItem.right, rect.bottom);
    COLORREF back = bSelected ? colors.highlight : colors.menu;
    pDC->FillSolidRect(&textArea, back);
    pDC->SetBkColor(back);
    // The background is already filled, and the embossed text is drawn in two passes; opaque text
    // would wipe out the first.
    pDC->SetBkMode(TRANSPARENT);
    CRect textRect(textArea.left + 1, textArea.top, dis.rcItem.right - 23, textArea.bottom);
    auto drawBoth = [&](const CRect& r, COLORREF colour) {
        pDC->SetTextColor(colour);
        CRect lr = r;
        pDC->DrawTextW(label, &lr, FMT_LABEL);
        if (!accel.IsEmpty()) {
            CRect ar = r;
            pDC->DrawTextW(accel, &ar, FMT_ACCEL);
        }
    };
    if (!bDisabled) {
        drawBoth(textRect, bSelected ? colors.highlightText : colors.text);
    } else if (bSelected) {
        drawBoth(textRect, colors.menu);
    } else {
        // Disabled text looks engraved: a highlight copy one pixel down and right, then the grey
        // text over it. The order matters, as the grey must end on top.
        CRect shifted = textRect;
        shifted.OffsetRect(1, 1);
        drawBoth(shifted, colors.hilite);
        drawBoth(textRect, colors.grayText);
    }
    ::SelectObject(dis.hDC, oldFont);
}

void SECBmpMenuPlugIn::DrawItemImage(const DRAWITEMSTRUCT& dis, CDC* pDC, CRect& rect, HBITMAP hbm, int nIndex,
                                     int cx, int cy) {
    const SECMenuColors& colors = SECGetMenuColors();
    const bool bSelected = (dis.itemState & ODS_SELECTED) != 0;
    const bool bDisabled = (dis.itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    const bool bChecked = (dis.itemState & ODS_CHECKED) != 0;
    CRect box(rect.left, rect.top, rect.left + m_pBmpMgr->m_cxNormal + 4, rect.bottom);
    // Set before the early returns, so the text starts at the same place with or without an image.
    rect.left = box.right;
    if (nIndex < 0 || !hbm) {
        pDC->FillSolidRect(&box, bSelected ? colors.highlight : colors.menu);
        return;
    }
    pDC->FillSolidRect(&box, colors.menu);
    const int cyFrame = m_pBmpMgr->m_cyNormal + 4;
    // Centres the frame vertically: with an item 23 high and images 15 high the frame is 19 high
    // and starts 2 pixels down.
    CRect frame(box.left, box.top + (box.Height() - cyFrame) / 2, box.right, 0);
    frame.bottom = frame.top + cyFrame;
    if (bChecked) {
        pDC->DrawEdge(&frame, BDR_SUNKENOUTER, BF_RECT);
    } else if (bSelected && !bDisabled) {
        pDC->DrawEdge(&frame, BDR_RAISEDINNER, BF_RECT);
    }
    frame.DeflateRect(1, 1);
    // Shrinking and then shifting by one puts the top left corner 2 pixels inside the frame, where
    // the image is copied.
    frame.OffsetRect(1, 1);
    CDC src;
    CClientDC screen(nullptr);
    if (!src.CreateCompatibleDC(&screen)) {
        return;
    }
    HGDIOBJ old = ::SelectObject(src.m_hDC, hbm);
    if (bDisabled) {
        DrawDisabledImage(pDC, frame.left, frame.top, cx, cy, &src, nIndex * cx);
    } else {
        // The images lie side by side in one bitmap: index 3 at a width of 16 starts at x = 48.
        pDC->BitBlt(frame.left, frame.top, cx, cy, &src, nIndex * cx, 0, SRCCOPY);
        if (bChecked && !bSelected) {
            DrawCheckedImage(pDC, frame.left, frame.top, cx, cy, &src, nIndex * cx);
        }
    }
    ::SelectObject(src.m_hDC, old);
}

// Builds a one-bit mask of an image: 1 where the source has the face or highlight colour, 0 for
// the ink. On TRUE the mask is selected into dcMask and the caller must select hbmOld back before
// the objects go; on FALSE nothing was selected.
BOOL SECBmpMenuPlugIn::CreateImageMask(CDC* pSrcDC, CDC& dcMask, CBitmap& bmMask, HBITMAP& hbmOld, int cx,
                                       int cy, int xSrc) {
    if (!dcMask.CreateCompatibleDC(pSrcDC) || !bmMask.CreateBitmap(cx, cy, 1, 1, nullptr)) {
        return FALSE;
    }
    const SECMenuColors& colors = SECGetMenuColors();
    hbmOld = static_cast<HBITMAP>(::SelectObject(dcMask.m_hDC, bmMask.m_hObject));
    dcMask.PatBlt(0, 0, cx, cy, WHITENESS);
    // A copy from colour to monochrome turns pixels equal to the source DC's background colour
    // into 1 and others into 0. The second copy, with SRCPAINT, adds the highlight pixels to those
    // already set.
    COLORREF oldBk = pSrcDC->SetBkColor(colors.face);
    dcMask.BitBlt(0, 0, cx, cy, pSrcDC, xSrc, 0, SRCCOPY);
    pSrcDC->SetBkColor(colors.maskHilite);
    dcMask.BitBlt(0, 0, cx, cy, pSrcDC, xSrc, 0, SRCPAINT);
    pSrcDC->SetBkColor(oldBk);
    return TRUE;
}

void SECBmpMenuPlugIn::DrawDisabledImage(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc) {
    CDC dcMask;
    CBitmap bmMask;
    HBITMAP hbmOld = nullptr;
    if (!CreateImageMask(pSrcDC, dcMask, bmMask, hbmOld, cx, cy, xSrc)) {
        return;
    }
    const SECMenuColors& colors = SECGetMenuColors();
    // A monochrome source is expanded with the target's colours, 0 to text and 1 to background.
    // Black and white give all-zero and all-one pixels, which the raster operation needs to act as
    // a clean choice.
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetTextColor(RGB(0, 0, 0));
    CBrush hilite(colors.hilite);
    CBrush shadow(colors.shadow);
    // The highlight goes first, one pixel down and right, and the shadow then covers it at the
    // true position, leaving a light edge.
    CBrush* pOld = pDC->SelectObject(&hilite);
    pDC->BitBlt(x + 1, y + 1, cx, cy, &dcMask, 0, 0, ROP_PSDPXAX);
    pDC->SelectObject(&shadow);
    pDC->BitBlt(x, y, cx, cy, &dcMask, 0, 0, ROP_PSDPXAX);
    pDC->SelectObject(pOld);
    ::SelectObject(dcMask.m_hDC, hbmOld);
}

// Expects the image to be at this position already: the checkerboard is laid over its face and
// highlight pixels and the ink is kept. If the brush or mask cannot be made, the plain image
// remains.
void SECBmpMenuPlugIn::DrawCheckedImage(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc) {
    if (!m_hCheckedBrush) {
        m_hCheckedBrush = MakeCheckerBrush();
        if (!m_hCheckedBrush) {
            return;
        }
    }
    CDC dcMask;
    CBitmap bmMask;
    HBITMAP hbmOld = nullptr;
    if (!CreateImageMask(pSrcDC, dcMask, bmMask, hbmOld, cx, cy, xSrc)) {
        return;
    }
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetTextColor(RGB(0, 0, 0));
    HGDIOBJ oldBrush = ::SelectObject(pDC->m_hDC, m_hCheckedBrush);
    pDC->BitBlt(x, y, cx, cy, &dcMask, 0, 0, ROP_DSPDXAX);
    ::SelectObject(pDC->m_hDC, oldBrush);
    ::SelectObject(dcMask.m_hDC, hbmOld);
}

// ---- Mnemonics, idle purge, settings

LRESULT SECBmpMenuPlugIn::OnMenuChar(UINT nChar, UINT, CMenu* pMenu) {
    HMENU hMenu = CMenu::SafeHmenuOf(pMenu);
    const auto ch = static_cast<char16_t>(std::towlower(static_cast<wint_t>(nChar)));
    std::vector<int> matches;
    int nHilite = -1;
    const int count = hMenu ? ::GetMenuItemCount(hMenu) : 0;
    for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFOW mii = ItemInfo(hMenu, pos, MIIM_STATE | MIIM_ID | MIIM_FTYPE | MIIM_DATA);
        if (mii.fState & MFS_HILITE) {
            nHilite = pos;
        }
        SECBmpMenuItemInfo* rec = (mii.fType & MFT_OWNERDRAW) ? OwnRecord(hMenu, mii.wID, mii.dwItemData)
                                                              : nullptr;
        if (rec && rec->m_chMnemonic && rec->m_chMnemonic == ch) {
            matches.push_back(pos);
        }
    }
    if (matches.empty()) {
        return 0;
    }
    m_bHandled = TRUE;
    if (matches.size() == 1) {
        return MAKELRESULT(matches[0], MNC_EXECUTE);
    }
    // Picks the first match below the highlighted item, or wraps to the first one. With matches at
    // 1, 4 and 6, a highlight at 4 gives 6 and one at 6 gives 1; without a highlight nHilite is -1
    // and 1 is picked.
    int pick = matches[0];
    for (int pos : matches) {
        if (pos > nHilite) {
            pick = pos;
            break;
        }
    }
    return MAKELRESULT(pick, MNC_SELECT);
}

LRESULT SECBmpMenuPlugIn::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    PurgeStaleMenus();
    return 0;
}

void SECBmpMenuPlugIn::OnSettingChange(UINT, LPCTSTR) {
    m_fontMenu.DeleteObject();
    m_fontDefault.DeleteObject();
    m_pBmpMgr->ReloadAll(TRUE);
    // Purged first so that the loop below meets only menus that still exist.
    PurgeStaleMenus();
    // Each item is set plain and back so that the menu measures it again.
    for (auto& [hMenu, info] : m_mapMenus) {
        const int count = ::GetMenuItemCount(hMenu);
        for (int pos = 0; pos < count; ++pos) {
            MENUITEMINFOW mii = ItemInfo(hMenu, pos, MIIM_ID | MIIM_FTYPE | MIIM_DATA);
            if (!(mii.fType & MFT_OWNERDRAW) || !OwnRecord(hMenu, mii.wID, mii.dwItemData)) {
                continue;
            }
            MENUITEMINFOW set{};
            set.cbSize = sizeof set;
            set.fMask = MIIM_TYPE;
            set.fType = MFT_STRING;
            char16_t empty[1] = {0};
            set.dwTypeData = reinterpret_cast<LPWSTR>(empty);
            ::SetMenuItemInfoW(hMenu, static_cast<UINT>(pos), TRUE, &set);
            // Restores the type and record address read before the change; without them OwnRecord
            // would no longer know the item.
            set.fMask = MIIM_TYPE | MIIM_DATA;
            set.fType = mii.fType;
            set.dwTypeData = nullptr;
            set.dwItemData = mii.dwItemData;
            ::SetMenuItemInfoW(hMenu, static_cast<UINT>(pos), TRUE, &set);
        }
    }
}

void SECBmpMenuPlugIn::OnSysColorChange() {
    SECGetMenuColors().Refresh();
    // The brush has the old colours built in; DrawCheckedImage makes a new one from the refreshed
    // table when next needed.
    if (m_hCheckedBrush) {
        ::DeleteObject(m_hCheckedBrush);
        m_hCheckedBrush = nullptr;
    }
    m_pBmpMgr->ReloadAll(TRUE);
}

BEGIN_MESSAGE_MAP(SECBmpMenuPlugIn, SECWndPlugIn)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_MENUCHAR()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_SETTINGCHANGE()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()
