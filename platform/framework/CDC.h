// Device contexts: CDC over a DC handle (m_hDC for output, m_hAttribDC for queries; the same handle unless a
// derived class splits them), and the window DCs that release themselves: CPaintDC (BeginPaint/EndPaint),
// CClientDC (GetDC), CWindowDC (GetWindowDC).
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/display/PaintApi.h"
#include "platform/framework/CGdiObject.h"
#include "platform/gdi/Gdi.h"

class CWnd;

// State queries mostly go to m_hAttribDC and drawing goes to m_hDC, so a method added here has to
// pick its handle with care: with split handles the wrong one measures or draws on another device.
// Clip tests, GetPixel, GetTextFaceW and GetOutputTextMetrics read from the output DC.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)

public:
    CDC() = default;
    ~CDC() override;
    // Copying is deleted because a copy would leave two objects holding the same handle.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    // Lets a CDC object stand where a Win32 call expects an HDC. It needs a real object; for a
    // pointer that may be null, use SafeHdcOf.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return SafeHdcOf(this); }
    // Turns a null CDC pointer into a null HDC. BitBlt and StretchBlt depend on this for their
    // source DC.
    static HDC SafeHdcOf(const CDC* dc) { return dc ? dc->m_hDC : nullptr; }
    CWnd* GetWindow() const;

    static CDC* FromHandle(HDC hDC);
    static void DeleteTempMap();
    // The temporaries the calling thread holds.
    static size_t TemporaryCount();
    BOOL Attach(HDC hDC);
    HDC Detach();
    // These four defaults store or clear a handle and make no GDI call, so releasing here neither
    // deletes a DC nor gives it back to a window. They are virtual so that a derived class can
    // manage the pair differently.
    virtual void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
    virtual void SetOutputDC(HDC hDC) { m_hDC = hDC; }
    virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
    virtual void ReleaseOutputDC() { m_hDC = nullptr; }

    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    // An information context answers queries such as GetDeviceCaps but cannot be drawn on.
    BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    virtual int SaveDC();
    // In GDI a positive number names a state returned by SaveDC, and a negative one counts back
    // from the latest: -1 undoes the last save.
    virtual BOOL RestoreDC(int nSavedDC);
    // Asks the attribute DC, so with split handles the capabilities are those of the device being
    // measured for, not of the one drawn on.
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }
    // Answers from the flag and not from the device: a printer DC whose flag was never set reports
    // FALSE.
    BOOL IsPrinting() const { return m_bPrinting; }

    // ---- Objects
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    // Virtual, unlike the pen, brush, bitmap and region overloads. A derived class that overrides
    // it hides the other SelectObject overloads unless it brings them in with a using declaration.
    virtual CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn);
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    virtual CGdiObject* SelectStockObject(int nIndex);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    // Maps the selected palette's entries to the output device, so SelectPalette has to come
    // first.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    // ---- Attributes
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    virtual COLORREF SetBkColor(COLORREF crColor);
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int SetBkMode(int nBkMode);
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    virtual COLORREF SetTextColor(COLORREF crColor);
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int SetROP2(int nDrawMode);
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
    int SetPolyFillMode(int nPolyFillMode);
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    int SetStretchBltMode(int nStretchMode);
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    UINT SetTextAlign(UINT nFlags);
    int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
    int SetTextCharacterExtra(int nCharExtra);
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    // Gives the colour the attribute device would really show for the request, which differs from
    // it where the device has few colours.
    COLORREF GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hAttribDC, crColor); }

    // ---- Coordinates
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    virtual int SetMapMode(int nMapMode);
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    // Forwards to the virtual int version, so a derived class that overrides that one catches both
    // forms. The SIZE overloads of the extents work the same way.
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    // Not virtual, unlike SetViewportOrg and SetWindowExt: a derived class cannot intercept a
    // window origin set through a CDC pointer.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    // Converts the points in place with the attribute DC's mapping, so the mapping mode, origins
    // and extents must be set before the call.
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
    // A RECT is laid out as two POINTs, left/top and right/bottom, hence the count of 2. In
    // MM_TEXT with the viewport origin at (10, 20) and the window origin at (0, 0), device (10,
    // 20, 110, 70) becomes (0, 0, 100, 50). The result is not normalised: where the y axis points
    // up, top can exceed bottom.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
    // Same two-point view of the RECT as in DPtoLP, in the opposite direction.
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
    void LPtoDP(LPSIZE lpSize) const;

    // ---- Clipping
    virtual int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    // Asks the output DC, as GetClipBox and RectVisible do, because the clip region limits what is
    // drawn there.
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    // Reads through the pointer at once, so the rectangle must not be null.
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }

    // ---- Lines and shapes
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    // The first four values bound the ellipse. The last two points need not lie on it: the lines
    // from the centre towards them mark where the arc starts and ends. Chord and Pie read their
    // arguments the same way.
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    // Needs one starting point and three more per curve, so two joined curves take 1 + 2 * 3 = 7
    // points. The count is cast to unsigned, so a negative one would turn into a huge count.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) {
        return ::PolyBezier(m_hDC, lpPoints, static_cast<DWORD>(nCount));
    }
    // Leaves out the right and bottom edges: (0, 0, 10, 10) covers columns and rows 0 to 9. The
    // brush is passed in the call, so nothing has to be selected first.
    void FillRect(LPCRECT lpRect, CBrush* pBrush) {
        ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)));
    }
    // Draws a border one logical unit wide with the brush, not with the current pen.
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) {
        ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(CGdiObject::SafeHandleOf(pBrush)));
    }
    // Inverting the same rectangle twice restores the original pixels.
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    // Drawn by XOR, so a second call with the same rectangle removes it. Scrolling or repainting
    // in between breaks that pairing.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    // The rectangle is not const because BF_ADJUST makes the call shrink it to the area inside the
    // edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
        return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
    }
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    // Closes the figure itself, so the first point need not be repeated. Overlapping parts are
    // filled according to the polygon fill mode.
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    // lpPolyCounts has nCount entries and lpPoints holds their sum: counts {3, 4} with nCount 2
    // need 7 points.
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) {
        return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
    }
    // Outlines with the current pen and fills with the current brush, so both must be selected
    // beforehand, unlike for FillRect.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    // x3 and y3 are the width and height of the ellipse that rounds the corners, not a point.
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
        return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
    }
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    BOOL PaintRgn(CRgn* pRgn);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // XORs the frame of `lpRect` (and erases the frame of `lpRectLast`) with a brush, halftone by default; the
    // last frame drawn with another brush is erased whole with it.
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = nullptr,
                      CBrush* pBrushLast = nullptr);
    // The 8 x 8 checkerboard of drag outlines.
    static BOOL CreateHalftoneBrush(CBrush& brush);

    // ---- Bitmaps
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }
    // A null pSrcDC is passed on as a null HDC, which suits raster operations that use no source,
    // such as BLACKNESS.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, SafeHdcOf(pSrcDC), xSrc, ySrc, dwRop);
    }
    // Widths or heights of opposite sign mirror the image. The stretch mode of the destination DC
    // decides how pixels are merged when shrinking.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop) {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, SafeHdcOf(pSrcDC), xSrc, ySrc, nSrcWidth,
                            nSrcHeight, dwRop);
    }
    // Returns CLR_INVALID for a point outside the clip region, so test for that before using the
    // colour.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Skips returning the colour actually set, which spares the work SetPixel does to report it.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    // Spreads until it meets crColor as a border. With ExtFloodFill the fill type can instead make
    // crColor the colour that is replaced.
    BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) {
        return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
    }

    // ---- Text
    virtual BOOL TextOutW(int x, int y, LPCTSTR lpszString, int nCount);
    // Passes the string's own length, so the text is not cut at an embedded null, and goes through
    // the virtual version so that overrides see it too.
    BOOL TextOutW(int x, int y, const CString& str) { return TextOutW(x, y, str, str.GetLength()); }
    virtual BOOL ExtTextOutW(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                             LPINT lpDxWidths);
    BOOL ExtTextOutW(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
        return ExtTextOutW(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
    }
    virtual CSize TabbedTextOutW(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                                 LPINT lpnTabStopPositions, int nTabOrigin);
    virtual int DrawTextW(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawTextW(const CString& str, LPRECT lpRect, UINT nFormat) {
        return DrawTextW(str, str.GetLength(), lpRect, nFormat);
    }
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }
    CSize GetTabbedTextExtentW(LPCTSTR lpszString, int nCount, int nTabPositions,
                               LPINT lpnTabStopPositions) const;
    // Measures the font in the attribute DC, while GetOutputTextMetrics measures the one in the
    // output DC. The two agree as long as both handles are the same.
    BOOL GetTextMetricsW(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hAttribDC, lpMetrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
    // nCount is the buffer size in characters and includes the terminating null.
    int GetTextFaceW(int nCount, LPTSTR lpszFacename) const {
        return ::GetTextFaceW(m_hDC, nCount, lpszFacename);
    }
    int GetTextFaceW(CString& rString) const;
    // The buffer needs nLastChar - nFirstChar + 1 entries: 65 to 90 fills 26 integers.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
        return ::GetCharWidthW(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
    }
    BOOL GrayStringW(CBrush* pBrush, GRAYSTRINGPROC lpfnOutput, LPARAM lpData, int nCount, int x, int y,
                     int nWidth, int nHeight);

    // ---- Paths
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    // Closes the bracket opened by BeginPath. The fill, stroke and clip calls below work on a
    // finished path, so they fail before this.
    BOOL EndPath() { return ::EndPath(m_hDC); }
    BOOL AbortPath() { return ::AbortPath(m_hDC); }
    BOOL CloseFigure() { return ::CloseFigure(m_hDC); }
    BOOL FillPath() { return ::FillPath(m_hDC); }
    BOOL StrokePath() { return ::StrokePath(m_hDC); }
    // Does both in one call because StrokePath and FillPath each discard the path, leaving nothing
    // for the other.
    BOOL StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
    BOOL SelectClipPath(int nMode) { return ::SelectClipPath(m_hDC, nMode); }

    // ---- Printing
    int StartDocW(LPCTSTR lpszDocName);
    // Opens the job; StartPage and EndPage then bracket each page, and EndDoc finishes it. A
    // result of zero or less means that no job was started.
    int StartDocW(const DOCINFOW* lpDocInfo) { return ::StartDocW(m_hDC, lpDocInfo); }
    int EndDoc() { return ::EndDoc(m_hDC); }
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }

    // Set by the print loop on the DC it prints with.
    BOOL m_bPrinting = FALSE;
};

// BeginPaint clears the window's update region, so create one of these per WM_PAINT and use it for
// all the painting of that message.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // EndPaint needs the structure that BeginPaint filled, so it lives as long as the object. Its
    // rcPaint gives the area to repaint.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

// Coordinates start at the client area's corner. Window DCs come from a limited supply, so keep
// the object on the stack for a short time.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // Kept because ReleaseDC takes the window as well as the DC.
    HWND m_hWnd = nullptr;
};

// Coordinates start at the window's outer corner, so the caption and borders can be drawn on as
// well.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)

public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
