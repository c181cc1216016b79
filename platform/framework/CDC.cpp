/*
 * Wraps GDI device contexts in objects and finds the wrapper for a raw handle through a per-thread
 * map. An object can hold two handles: drawing goes to the output DC, m_hDC, while coordinate
 * queries read the attribute DC, m_hAttribDC, so many setters apply a change to both when they
 * differ. Attach makes the two equal and registers the object as the handle's permanent wrapper;
 * Detach undoes that and returns the handle. The window DC classes acquire a DC in their
 * constructor and detach it in their destructor, because the base destructor calls DeleteDC on a
 * handle still held.
 */
#include "platform/framework/CDC.h"

#include "platform/framework/AfxHandleMap.h"
#include "platform/framework/CWnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// The callback clears both handles of a wrapper that does not own its DC. With m_hDC null, ~CDC
// skips DeleteDC, so dropping a temporary wrapper leaves the borrowed DC alive.
CHandleMap<CDC, HDC>* DcMap() {
    return AfxThreadHandleMap<CDC, HDC>([](CDC* dc) {
        dc->m_hDC = nullptr;
        dc->m_hAttribDC = nullptr;
    });
}

} // namespace

CDC::~CDC() {
    if (m_hDC) {
        ::DeleteDC(Detach());
    }
}

// Looks for a permanent wrapper first, so a DC owned by a CDC object answers with that very
// object, then for a temporary one, and makes a new temporary only when both are missing. The map
// owns the temporary: callers must not delete it, nor keep the pointer past DeleteTempMap.
CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC) {
        return nullptr;
    }
    auto* map = DcMap();
    if (!map) {
        return nullptr;
    }
    if (CDC* permanent = map->LookupPermanent(hDC)) {
        return permanent;
    }
    if (CDC* temporary = map->LookupTemporary<CDC>(hDC)) {
        return temporary;
    }
    // Before the map grows, wrappers whose DC no longer exists are dropped. Doing it here, after
    // both lookups failed, keeps the common path free of the scan.
    map->DeleteGoneTemporaries([](HDC held) {
        // GetObjectType answers 0 for a dead handle and may set the thread's last error. The value
        // is put back so that a caller who looks up a wrapper after a failed API call can still
        // read that call's error.
        const DWORD error = ::GetLastError();
        const bool gone = ::GetObjectType(held) == 0;
        ::SetLastError(error);
        return gone;
    });
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = hDC;
    return map->MakeTemporary(hDC, std::move(dc));
}

size_t CDC::TemporaryCount() {
    auto* map = DcMap();
    return map ? map->TemporaryCount() : 0;
}

void CDC::DeleteTempMap() {
    if (auto* map = DcMap()) {
        map->DeleteTemp();
    }
}

// A null handle, as from a failed create call, is refused and leaves the members as they were,
// which lets CreateDC, CreateIC and CreateCompatibleDC return this result directly. A handle
// already held is not freed here, so detach or delete it first.
BOOL CDC::Attach(HDC hDC) {
    if (!hDC) {
        return FALSE;
    }
    m_hDC = m_hAttribDC = hDC;
    if (auto* map = DcMap()) {
        map->SetPermanent(hDC, this);
    }
    return TRUE;
}

// Gives up ownership: the caller must now release the returned handle in the way that suits how it
// was obtained. Only the output handle is returned, so a separate attribute DC has to be kept
// track of by whoever set it.
HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        if (auto* map = DcMap()) {
            map->RemovePermanent(h, this);
        }
    }
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

CWnd* CDC::GetWindow() const {
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const void* init) {
    return Attach(::CreateDCW(driver, device, output, static_cast<const DEVMODEW*>(init)));
}
BOOL CDC::CreateIC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const void* init) {
    return Attach(::CreateICW(driver, device, output, static_cast<const DEVMODEW*>(init)));
}
BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    return Attach(::CreateCompatibleDC(SafeHdcOf(pDC)));
}
// Detach runs first, as the argument, so the map has let go of the handle before GDI destroys it
// and can reuse its value.
BOOL CDC::DeleteDC() {
    return m_hDC ? ::DeleteDC(Detach()) : FALSE;
}

// With one shared handle the state is saved once and its level number returned. With two, each DC
// counts its own levels, for example 3 on the output and 1 on the attribute DC, so no single
// number would fit both.
int CDC::SaveDC() {
    int saved = 0;
    if (m_hAttribDC) {
        saved = ::SaveDC(m_hAttribDC);
    }
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) {
        // RestoreDC reads -1 as the most recently saved state, which is right for both DCs as long
        // as saves and restores are properly nested.
        saved = -1; // the two no longer share a level number
    }
    return saved;
}

BOOL CDC::RestoreDC(int nSavedDC) {
    BOOL ok = TRUE;
    if (m_hDC != m_hAttribDC) {
        ok = ::RestoreDC(m_hDC, nSavedDC);
    }
    if (m_hAttribDC) {
        // The call stands before "&& ok" so that the attribute DC is restored even when the output
        // DC failed; the other order would short-circuit and leave the two in different states.
        ok = ::RestoreDC(m_hAttribDC, nSavedDC) && ok;
    }
    return ok;
}

// Selection goes to both DCs when they differ; the previous object is answered from the output DC.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    HGDIOBJ old = nullptr;
    if (m_hDC != m_hAttribDC) {
        old = ::SelectObject(m_hDC, hObject);
    }
    if (m_hAttribDC) {
        old = ::SelectObject(m_hAttribDC, hObject);
    }
    return old;
}
// The typed overloads pass a raw handle to the HGDIOBJ overload, which updates both DCs, and wrap
// the previous object. That wrapper may be a temporary one, so use it to restore the selection
// soon and do not store it.
CPen* CDC::SelectObject(CPen* pPen) {
    return CPen::FromHandle(static_cast<HPEN>(SelectObject(CGdiObject::SafeHandleOf(pPen))));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(CGdiObject::SafeHandleOf(pBrush))));
}
CFont* CDC::SelectObject(CFont* pFont) {
    return CFont::FromHandle(static_cast<HFONT>(SelectObject(CGdiObject::SafeHandleOf(pFont))));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(CGdiObject::SafeHandleOf(pBitmap))));
}
// For a region, GDI returns the complexity code of the new clip instead of a previous object, so
// the handle-sized result is cast to a number and not wrapped.
int CDC::SelectObject(CRgn* pRgn) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(SelectObject(CGdiObject::SafeHandleOf(pRgn))));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return CGdiObject::FromHandle(SelectObject(CGdiObject::SafeHandleOf(pObject)));
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex)));
}
// Unlike SelectObject, this touches the output DC alone.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(CGdiObject::SafeHandleOf(pPalette)), bForceBackground));
}
// The GetCurrent functions ask the output DC, the one that the drawing calls use.
CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const {
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

// ---- Attributes: set on both, answer the attribute DC's previous value.
#define AFX_SET_BOTH(call)                                                                                   \
    if (m_hDC != m_hAttribDC) {                                                                              \
        (void)::call(m_hDC, value);                                                                          \
    }                                                                                                        \
    return m_hAttribDC ? ::call(m_hAttribDC, value) : ::call(m_hDC, value)

// The macro relies on the parameter being named value and contains the return statement, so it
// must be the last thing in the body. With one shared handle the first branch is skipped and the
// attribute is set once; a second set would return the new value as the previous one.
COLORREF CDC::SetBkColor(COLORREF value) {
    AFX_SET_BOTH(SetBkColor);
}
int CDC::SetBkMode(int value) {
    AFX_SET_BOTH(SetBkMode);
}
COLORREF CDC::SetTextColor(COLORREF value) {
    AFX_SET_BOTH(SetTextColor);
}
int CDC::SetROP2(int value) {
    AFX_SET_BOTH(SetROP2);
}
int CDC::SetPolyFillMode(int value) {
    AFX_SET_BOTH(SetPolyFillMode);
}
int CDC::SetStretchBltMode(int value) {
    AFX_SET_BOTH(SetStretchBltMode);
}
UINT CDC::SetTextAlign(UINT value) {
    AFX_SET_BOTH(SetTextAlign);
}
int CDC::SetTextCharacterExtra(int value) {
    AFX_SET_BOTH(SetTextCharacterExtra);
}
int CDC::SetMapMode(int value) {
    AFX_SET_BOTH(SetMapMode);
}
#undef AFX_SET_BOTH

CPoint CDC::GetBrushOrg() const {
    POINT p{};
    ::GetBrushOrgEx(m_hDC, &p);
    return CPoint(p);
}
// The brush origin only affects how patterns are painted, so it is kept on the output DC, where
// GetBrushOrg also reads it.
CPoint CDC::SetBrushOrg(int x, int y) {
    POINT p{};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}

// ---- Coordinates
#define AFX_POINT_BOTH(call, a, b)                                                                           \
    POINT p{};                                                                                               \
    if (m_hDC != m_hAttribDC) {                                                                              \
        ::call(m_hDC, a, b, &p);                                                                             \
    }                                                                                                        \
    if (m_hAttribDC) {                                                                                       \
        ::call(m_hAttribDC, a, b, &p);                                                                       \
    }                                                                                                        \
    return CPoint(p)
// Variadic because the Set calls pass two numbers and the Scale calls four. Both DCs write to the
// same s, the attribute DC last, so its previous extent is the one returned.
#define AFX_SIZE_BOTH(call, ...)                                                                             \
    SIZE s{};                                                                                                \
    if (m_hDC != m_hAttribDC) {                                                                              \
        ::call(m_hDC, __VA_ARGS__, &s);                                                                      \
    }                                                                                                        \
    if (m_hAttribDC) {                                                                                       \
        ::call(m_hAttribDC, __VA_ARGS__, &s);                                                                \
    }                                                                                                        \
    return CSize(s)

CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}
// Set and Offset must change both DCs alike: if only one moved, text measured or points converted
// on the attribute DC would no longer match what the output DC draws.
CPoint CDC::SetViewportOrg(int x, int y) {
    AFX_POINT_BOTH(SetViewportOrgEx, x, y);
}
CPoint CDC::OffsetViewportOrg(int w, int h) {
    AFX_POINT_BOTH(OffsetViewportOrgEx, w, h);
}
CSize CDC::GetViewportExt() const {
    SIZE s{};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return CSize(s);
}
CSize CDC::SetViewportExt(int cx, int cy) {
    AFX_SIZE_BOTH(SetViewportExtEx, cx, cy);
}
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    AFX_SIZE_BOTH(ScaleViewportExtEx, xNum, xDenom, yNum, yDenom);
}
CPoint CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    AFX_POINT_BOTH(SetWindowOrgEx, x, y);
}
CPoint CDC::OffsetWindowOrg(int w, int h) {
    AFX_POINT_BOTH(OffsetWindowOrgEx, w, h);
}
CSize CDC::GetWindowExt() const {
    SIZE s{};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return CSize(s);
}
CSize CDC::SetWindowExt(int cx, int cy) {
    AFX_SIZE_BOTH(SetWindowExtEx, cx, cy);
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    AFX_SIZE_BOTH(ScaleWindowExtEx, xNum, xDenom, yNum, yDenom);
}
#undef AFX_POINT_BOTH
#undef AFX_SIZE_BOTH

// Converts the corners (0,0) and (cx,cy) and subtracts, so the origins cancel out. In MM_TEXT with
// window origin (100,50), a size of (20,10) gives points (100,50) and (120,60), hence (20,10)
// again; converting the one point would give (120,60). No absolute value is taken: in a mapping
// mode whose y axis points up, a positive cy comes back negative.
void CDC::DPtoLP(LPSIZE lpSize) const {
    POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::DPtoLP(m_hAttribDC, p, 2);
    lpSize->cx = p[1].x - p[0].x;
    lpSize->cy = p[1].y - p[0].y;
}
// The reverse of DPtoLP, by the same subtraction, and with the same sign change when the y axis is
// flipped.
void CDC::LPtoDP(LPSIZE lpSize) const {
    POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::LPtoDP(m_hAttribDC, p, 2);
    lpSize->cx = p[1].x - p[0].x;
    lpSize->cy = p[1].y - p[0].y;
}

// ---- Clipping
int CDC::SelectClipRgn(CRgn* pRgn) {
    // GDI clips with a copy of the region, so one handle can serve both DCs and the caller may
    // destroy the region afterwards.
    HRGN h = static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn));
    int result = ::SelectClipRgn(m_hDC, h);
    // With a separate attribute DC its complexity code replaces the output DC's. The same pattern
    // is used by the other clipping functions below; the inequality test keeps relative operations
    // such as OffsetClipRgn from being applied twice to a shared handle.
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        result = ::SelectClipRgn(m_hAttribDC, h);
    }
    return result;
}
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    HRGN h = static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn));
    int result = ::ExtSelectClipRgn(m_hDC, h, nMode);
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        result = ::ExtSelectClipRgn(m_hAttribDC, h, nMode);
    }
    return result;
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    int result = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        result = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    }
    return result;
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    int result = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        result = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    }
    return result;
}
int CDC::OffsetClipRgn(int x, int y) {
    int result = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        result = ::OffsetClipRgn(m_hAttribDC, x, y);
    }
    return result;
}

// ---- Lines and shapes
CPoint CDC::GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return CPoint(p);
}
// The previous position returned is the attribute DC's when there is one, as it writes p last.
CPoint CDC::MoveTo(int x, int y) {
    POINT p{};
    if (m_hDC != m_hAttribDC) {
        ::MoveToEx(m_hDC, x, y, &p);
    }
    if (m_hAttribDC) {
        ::MoveToEx(m_hAttribDC, x, y, &p);
    }
    return CPoint(p);
}
BOOL CDC::LineTo(int x, int y) {
    // Nothing is drawn on the attribute DC, but its current position moves to the line's end, as
    // LineTo does on the output DC. GetCurrentPosition reads it from there.
    if (m_hAttribDC && m_hAttribDC != m_hDC) {
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    }
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    return ::FillRgn(m_hDC, static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn)),
                     static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)));
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
    return ::FrameRgn(m_hDC, static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn)),
                      static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)), nWidth, nHeight);
}
BOOL CDC::InvertRgn(CRgn* pRgn) {
    return ::InvertRgn(m_hDC, static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn)));
}
BOOL CDC::PaintRgn(CRgn* pRgn) {
    return ::PaintRgn(m_hDC, static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn)));
}

// Fills by drawing an empty string with an opaque background, which needs no brush. The output
// DC's background colour remains clr afterwards, so a caller that goes on to draw opaque text must
// set its own again.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}
// Draws four one-pixel strips; the negative sizes reach back inward from the far edge. For x=10,
// y=10, cx=5, cy=4 the top covers columns 10 to 13 and the left rows 10 to 12, then the right
// strip lies in column 14 and the bottom in row 13. The top-right and bottom-left corners thus
// take clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::CreateHalftoneBrush(CBrush& brush) {
    WORD pattern[8];
    for (int i = 0; i < 8; ++i) {
        // Rows alternate between 0x5555 and 0xAAAA, giving a checkerboard of single pixels. Each
        // row is a WORD because CreateBitmap expects word-aligned scan lines, though only 8 pixels
        // are used.
        pattern[i] = static_cast<WORD>(0x5555 << (i & 1));
    }
    CBitmap bitmap;
    return bitmap.CreateBitmap(8, 8, 1, 1, pattern) && brush.CreatePatternBrush(&bitmap);
}

// Moves a drag outline by inverting pixels, so inverting the same pixels with the same pattern
// again restores the screen. The caller must therefore pass the rectangle, size and brush of the
// previous call as the last ones. A null lpRectLast draws the first outline; a size of (0,0)
// yields an empty new outline, so such a call only erases the last.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
    CBrush halftone;
    if (!pBrush || !pBrushLast) {
        CreateHalftoneBrush(halftone);
        if (!pBrush) {
            pBrush = &halftone;
        }
        // Falls back to pBrush, which may be the caller's own, so that the two pointers compare
        // equal and the single-step path below is taken.
        if (!pBrushLast) {
            pBrushLast = pBrush;
        }
    }
    auto frameRgn = [](CRgn& rgn, LPCRECT r, SIZE s) {
        CRgn inner;
        rgn.CreateRectRgnIndirect(r);
        // The outline is the outer rectangle XOR the inner one. For (0,0,100,50) and size (2,2)
        // the inner is (2,2,98,48), leaving a frame two units thick.
        RECT in{r->left + s.cx, r->top + s.cy, r->right - s.cx, r->bottom - s.cy};
        inner.CreateRectRgnIndirect(&in);
        rgn.CombineRgn(&rgn, &inner, RGN_XOR);
    };
    CRgn rgnNew;
    frameRgn(rgnNew, lpRect, size);
    // Clips to the region and inverts its bounding box, so only the pixels of the outline change.
    // The caller's own clip region is replaced and not brought back.
    auto invert = [this](CRgn* rgn, CBrush* brush) {
        SelectClipRgn(rgn);
        RECT box{};
        GetClipBox(&box);
        CBrush* old = SelectObject(brush);
        PatBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
        // The old brush has to be back before halftone is destroyed at the end of the function,
        // since GDI objects must not be deleted while selected.
        SelectObject(old);
        SelectClipRgn(nullptr);
    };
    // Compares pointers, not patterns: two distinct brush objects take this path even if they look
    // the same.
    if (lpRectLast && pBrushLast != pBrush) {
        // Drawn with another brush, the last outline goes whole before the new one comes.
        CRgn rgnLast;
        frameRgn(rgnLast, lpRectLast, sizeLast);
        invert(&rgnLast, pBrushLast);
        invert(&rgnNew, pBrush);
        return;
    }
    CRgn rgnUpdate;
    if (lpRectLast) {
        CRgn rgnLast;
        frameRgn(rgnLast, lpRectLast, sizeLast);
        // CombineRgn needs an existing region as its destination, so an empty one is made first.
        rgnUpdate.CreateRectRgn(0, 0, 0, 0);
        // Pixels in both outlines drop out and stay untouched, those only in the old one are
        // inverted back, and those only in the new one are inverted for the first time. One pass
        // thus does both jobs with less flicker.
        rgnUpdate.CombineRgn(&rgnLast, &rgnNew, RGN_XOR);
    }
    invert(lpRectLast ? &rgnUpdate : &rgnNew, pBrush);
}

// ---- Text
BOOL CDC::TextOutW(int x, int y, LPCTSTR s, int n) {
    return ::TextOutW(m_hDC, x, y, s, n);
}
BOOL CDC::ExtTextOutW(int x, int y, UINT options, LPCRECT r, LPCTSTR s, UINT n, LPINT dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, r, s, n, dx);
}
CSize CDC::TabbedTextOutW(int x, int y, LPCTSTR s, int n, int tabs, LPINT stops, int origin) {
    LONG result = ::TabbedTextOutW(m_hDC, x, y, s, n, tabs, stops, origin);
    // Width and height come packed in one value, low word and high word: 0x00100064 means 100 wide
    // and 16 high.
    return CSize(LOWORD(result), HIWORD(result));
}
int CDC::DrawTextW(LPCTSTR s, int n, LPRECT r, UINT format) {
    return ::DrawTextW(m_hDC, s, n, r, format);
}
CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
    SIZE size{};
    ::GetTextExtentPoint32W(m_hAttribDC, s, n, &size);
    return CSize(size);
}
// Measures with the output DC's font and mapping, where GetTextExtent uses the attribute DC's; the
// results can differ only when the two handles do.
CSize CDC::GetOutputTextExtent(LPCTSTR s, int n) const {
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, s, n, &size);
    return CSize(size);
}
CSize CDC::GetTabbedTextExtentW(LPCTSTR s, int n, int tabs, LPINT stops) const {
    DWORD result = ::GetTabbedTextExtentW(m_hAttribDC, s, n, tabs, stops);
    return CSize(LOWORD(result), HIWORD(result));
}
int CDC::GetTextFaceW(CString& rString) const {
    // The first call, without a buffer, returns the length needed. ReleaseBuffer then sets the
    // string's length from the terminator that the second call wrote.
    int n = ::GetTextFaceW(m_hDC, 0, nullptr);
    int got = ::GetTextFaceW(m_hDC, n, rString.GetBuffer(n));
    rString.ReleaseBuffer();
    return got;
}
BOOL CDC::GrayStringW(CBrush* pBrush, GRAYSTRINGPROC lpfnOutput, LPARAM lpData, int nCount, int x, int y,
                      int nWidth, int nHeight) {
    return ::GrayStringW(m_hDC, static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)), lpfnOutput, lpData,
                         nCount, x, y, nWidth, nHeight);
}

int CDC::StartDocW(LPCTSTR lpszDocName) {
    // Zeroed fields leave the output name null, so the job goes to the device the DC was created
    // for.
    DOCINFOW info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = lpszDocName;
    return ::StartDocW(m_hDC, &info);
}

// ---- Window DCs
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // Clears the handle after EndPaint has released it; otherwise ~CDC would call DeleteDC on a DC
    // that belongs to the window system.
    Detach();
}
// A null pWnd leads to GetDC on a null window, which gives a DC for the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetWindowDC(m_hWnd));
}
// Detach both supplies the handle for ReleaseDC and empties the object, so ~CDC finds nothing to
// delete. ReleaseDC should run on the thread that got the DC, so destroy the object there.
CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
