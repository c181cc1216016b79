/*
 * Draws one toolbar button and follows a mouse press on it. Init has to come first, because
 * drawing and notifications need the bar pointer it stores. Draw composes a normal button in the
 * context's buffer, with the button's corner at 0,0, and copies the finished picture to the bar's
 * position; separators are painted straight onto the target. The style word links the two halves:
 * the mouse methods and OnBroadcast change its bits, and the next paint reads them to pick the
 * frame and effect.
 */
#include "toolkit/toolbars/SECStdBtn.h"

#include "toolkit/toolbars/SECBmpMgr.h"
#include "toolkit/toolbars/SECBtnDrawContext.h"
#include "toolkit/toolbars/SECCustomToolBar.h"
#include "toolkit/toolbars/SECToolBarManager.h"

namespace {

// Paints the selected brush where the source (mask) is black and keeps the destination where it is white.
constexpr DWORD ROP_BTN_PSDPXAX = 0x00B8074Au;
// Paints the selected brush where the source (mask) is white.
constexpr DWORD ROP_BTN_DSPDXAX = 0x00E20746u;
// Destination and not source.
constexpr DWORD ROP_DSNA = 0x00220326u;

// Containment with all four edges included, as the press tracking wants it.
bool Inside(const CRect& r, CPoint p) {
    // Unlike a PtInRect test, the right and bottom edges count: a button at x 0 with width 23
    // still accepts x = 23.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// Gives null both for a missing factory and for a constructor that throws, so callers have to test
// the result.
SECStdBtn* SECButtonClass::CreateButton() const {
    try {
        return pfnCreate ? pfnCreate() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

const SECButtonClass SECStdBtn::classRecord{[]() -> SECStdBtn* { return new SECStdBtn; }};

void SECStdBtn::SetPos(int x, int y) {
    m_x = x;
    m_y = y;
}

// Does nothing until the button has a bar and that bar has a window, so it may be called during
// set-up.
void SECStdBtn::Invalidate(BOOL bErase) const {
    if (m_pToolBar && m_pToolBar->GetSafeHwnd()) {
        CRect rect = GetRect();
        m_pToolBar->InvalidateRect(&rect, bErase);
    }
}

void SECStdBtn::Init(SECCustomToolBar* pToolBar, const void* pData) {
    (void)pData;
    // The pointer must be stored before RecalcSize, which returns early without a bar and would
    // leave the default 23 by 22 size.
    m_pToolBar = pToolBar;
    RecalcSize();
}

void SECStdBtn::RecalcSize() {
    if (!m_pToolBar) {
        return;
    }
    if (m_nStyle & SEC_TBBS_SEPARATOR) {
        m_cx = m_pToolBar->GetSeparatorWidth();
        m_cy = m_pToolBar->GetSeparatorHeight();
    } else {
        m_cx = m_pToolBar->GetButtonWidth();
        m_cy = m_pToolBar->GetButtonHeight();
    }
    // The bar's maximum is only ever raised here; a button that becomes narrower does not lower
    // it.
    m_pToolBar->m_nMaxBtnWidth = std::max(m_pToolBar->m_nMaxBtnWidth, m_cx);
}

void SECStdBtn::SaveData(BYTE& nLen, BYTE*& pData) const {
    nLen = 0;
    pData = nullptr;
}

// ---- Drawing

void SECStdBtn::Draw(CDC& dc, SECBtnDrawContext& ctx) {
    CRect rect = GetRect();
    if (!dc.RectVisible(&rect)) {
        return;
    }
    if (m_nStyle & SEC_TBBS_SEPARATOR) {
        DrawSeparator(dc);
        return;
    }
    // The order matters: DrawFace, reached through DrawButton, reads the image flag and index set
    // by SelectImage, and the selection frame goes on after blending so that it combines with the
    // final background.
    SelectImage(ctx);
    DrawButton(ctx);
    BlendBackground(dc, ctx);
    DrawSelection(ctx);
    Present(dc, ctx);
}

void SECStdBtn::DrawSeparator(CDC& dc) {
    // Only an unwrapped separator on a flat bar shows a line; in other cases it is just a gap.
    if (!m_pToolBar->IsFlat() || (m_nStyle & SEC_TBBS_WRAPPED)) {
        return;
    }
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    if (!(m_pToolBar->GetExBarStyle() & CBRS_EX_TRANSPARENT)) {
        dc.FillSolidRect(m_x, m_y, m_cx, m_cy, m.clrBtnFace);
    }
    // With a width of 8 the shadow column lies at offset 4 and the highlight column at 5, which
    // together look like an engraved groove.
    int x = m_x + m_cx / 2;
    dc.FillSolidRect(x, m_y, 1, m_cy, m.clrBtnShadow);
    dc.FillSolidRect(x + 1, m_y, 1, m_cy, m.clrBtnHilite);
}

void SECStdBtn::SelectImage(SECBtnDrawContext& ctx) {
    // Cleared first so that a command without a bitmap gets a bare face instead of reusing the
    // image found by an earlier paint.
    m_bImageSelected = FALSE;
    HBITMAP hbm = nullptr;
    int nIndex = 0;
    SECBmpMgr* pMgr = m_pToolBar->GetBmpMgr();
    if (pMgr && pMgr->FindBitmap(m_nID, hbm, nIndex) && hbm) {
        m_nImage = nIndex;
        ctx.SelectImageStrip(hbm);
        m_bImageSelected = TRUE;
    }
}

void SECStdBtn::DrawButton(SECBtnDrawContext& ctx) {
    int x = 0;
    int y = 0;
    int cx = m_cx;
    int cy = m_cy;
    // While customizing, the button is shown without frame or state effects, whatever its style
    // bits say.
    if (m_pToolBar->m_bCustomizing) {
        DrawFace(ctx, TRUE, x, y, cx, cy);
        return;
    }
    DrawFace(ctx, FALSE, x, y, cx, cy);
    // DrawFace has already drawn the sunken look. Past this point disabled wins over checked, and
    // checked over indeterminate; DrawDisabled handles the disabled and checked pair itself. The
    // effects use the rectangle as shrunk by DrawFace, so they stay inside the frame.
    if (m_nStyle & SEC_TBBS_PRESSED) {
        return;
    }
    if (m_nStyle & SEC_TBBS_DISABLED) {
        DrawDisabled(ctx, x, y, cx, cy);
    } else if (m_nStyle & SEC_TBBS_CHECKED) {
        DrawChecked(ctx, x, y, cx, cy);
    } else if (m_nStyle & SEC_TBBS_INDETERMINATE) {
        DrawIndeterminate(ctx, x, y, cx, cy);
    }
}

void SECStdBtn::DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy,
                         int cxImage) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    CDC& dc = ctx.m_dcBuffer;
    if (cxImage < 0) {
        cxImage = m_pToolBar->GetImageWidth();
    }
    int cyImage = m_pToolBar->GetImageHeight();
    dc.FillSolidRect(x, y, cx, cy, m.clrBtnFace);
    // The extra 1 puts an odd spare pixel to the right: width 23 with an image of 16 gives (23 -
    // 16 - 1) / 2 = 3, leaving 4 on the right.
    int xImage = x + (cx - cxImage - 1) / 2;
    int yImage = y + (cy - cyImage) / 2;
    BOOL bFlat = m_pToolBar->IsFlat();
    int nInset = 0;
    if ((m_nStyle & (SEC_TBBS_CHECKED | SEC_TBBS_PRESSED)) && !bNoFrame) {
        dc.Draw3dRect(x, y, cx, cy, bFlat ? m.clrBtnShadow : m.clrWindowFrame, m.clrBtnHilite);
        if (!bFlat) {
            dc.Draw3dRect(x + 1, y + 1, cx - 2, cy - 2, m.clrBtnShadow, m.clrBtnFace);
        }
        // Moving the image one pixel down and right makes the button look pushed in.
        ++xImage;
        ++yImage;
        nInset = 1;
    } else if (bFlat) {
        if ((m_nStyle & SEC_TBBS_HOT) && !bNoFrame) {
            dc.Draw3dRect(x, y, cx, cy, m.clrBtnHilite, m.clrBtnShadow);
        }
        nInset = 2;
    } else {
        if (!bNoFrame) {
            dc.Draw3dRect(x, y, cx, cy, m.clrBtnHilite, m.clrWindowFrame);
            dc.Draw3dRect(x + 1, y + 1, cx - 2, cy - 2, m.clrBtnFace, m.clrBtnShadow);
        }
        nInset = 1;
    }
    // The caller's rectangle is changed through the references: 0,0 with 23 by 22 on a flat
    // unpressed button (inset 2) becomes 2,2 with 19 by 18.
    x += nInset;
    y += nInset;
    cx -= 2 * nInset;
    cy -= 2 * nInset;
    if (m_bImageSelected) {
        // Images lie side by side in the strip, so index 3 at width 16 starts at x = 48.
        DrawImage(xImage, yImage, cxImage, cyImage, ctx, cxImage * m_nImage, 0);
    }
}

void SECStdBtn::DrawImage(int x, int y, int cx, int cy, SECBtnDrawContext& ctx, int xSrc, int ySrc) {
    ctx.m_dcBuffer.BitBlt(x, y, cx, cy, &ctx.m_dcImage, xSrc, ySrc, SRCCOPY);
}

void SECStdBtn::MakeMask(SECBtnDrawContext& ctx, int x, int y, int cx, int cy) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    ctx.m_dcMask.PatBlt(x, y, cx, cy, WHITENESS);
    // In a blit from colour to monochrome, GDI turns pixels of the source's background colour
    // white and the others black. The first pass marks the face, and the second adds the highlight
    // with an OR.
    ctx.m_dcBuffer.SetBkColor(m.clrBtnFace);
    ctx.m_dcMask.BitBlt(x, y, cx, cy, &ctx.m_dcBuffer, x, y, SRCCOPY);
    ctx.m_dcBuffer.SetBkColor(m.clrBtnHilite);
    ctx.m_dcMask.BitBlt(x, y, cx, cy, &ctx.m_dcBuffer, x, y, SRCPAINT);
    ctx.m_dcBuffer.SetBkColor(RGB(255, 255, 255));
    ctx.m_dcBuffer.SetTextColor(RGB(0, 0, 0));
}

void SECStdBtn::PaintThroughMask(SECBtnDrawContext& ctx, CBrush* pBrush, DWORD rop, int x, int y, int cx,
                                 int cy, int xMask, int yMask) {
    // A monochrome source is expanded with these two colours; other values would tint the mask and
    // upset the raster operation.
    ctx.m_dcBuffer.SetBkColor(RGB(255, 255, 255));
    ctx.m_dcBuffer.SetTextColor(RGB(0, 0, 0));
    CBrush* pOld = ctx.m_dcBuffer.SelectObject(pBrush);
    ctx.m_dcBuffer.BitBlt(x, y, cx, cy, &ctx.m_dcMask, xMask, yMask, rop);
    // The old brush goes back before the caller's local brush is destroyed, as GDI cannot delete a
    // brush that is still selected.
    ctx.m_dcBuffer.SelectObject(pOld);
}

void SECStdBtn::DrawDisabled(SECBtnDrawContext& ctx, int x, int y, int cx, int cy) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    // The mask has to be taken before the fill below wipes out the image it is made from.
    MakeMask(ctx, x, y, cx, cy);
    ctx.m_dcBuffer.FillSolidRect(x, y, cx, cy, m.clrBtnFace);
    CBrush hilite(m.clrBtnHilite);
    CBrush shadow(m.clrBtnShadow);
    // The highlight copy goes first, one pixel down and right, so the shadow copy covers it and
    // leaves only a light edge. Width and height lose 1 to keep the shifted copy inside the
    // rectangle.
    PaintThroughMask(ctx, &hilite, ROP_BTN_PSDPXAX, x + 1, y + 1, cx - 1, cy - 1, x, y);
    PaintThroughMask(ctx, &shadow, ROP_BTN_PSDPXAX, x, y, cx, cy, x, y);
    if (m_nStyle & SEC_TBBS_CHECKED) {
        // The embossed copy sits one pixel lower right: the checkerboard keeps off both copies.
        ctx.m_dcMask.BitBlt(x + 1, y + 1, cx - 1, cy - 1, &ctx.m_dcMask, x, y, SRCAND);
        PaintThroughMask(ctx, &ctx.m_brDither, ROP_BTN_DSPDXAX, x, y, cx, cy, x, y);
    }
}

void SECStdBtn::DrawChecked(SECBtnDrawContext& ctx, int x, int y, int cx, int cy) {
    MakeMask(ctx, x, y, cx, cy);
    // The checkerboard replaces only face and highlight pixels, so the image keeps its other
    // colours.
    PaintThroughMask(ctx, &ctx.m_brDither, ROP_BTN_DSPDXAX, x, y, cx, cy, x, y);
}

void SECStdBtn::DrawIndeterminate(SECBtnDrawContext& ctx, int x, int y, int cx, int cy) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    MakeMask(ctx, x, y, cx, cy);
    CBrush shadow(m.clrBtnShadow);
    // Everything that is neither face nor highlight becomes shadow colour, reducing the image to
    // one tone before the checkerboard fills the rest.
    PaintThroughMask(ctx, &shadow, ROP_BTN_PSDPXAX, x, y, cx, cy, x, y);
    PaintThroughMask(ctx, &ctx.m_brDither, ROP_BTN_DSPDXAX, x, y, cx, cy, x, y);
}

void SECStdBtn::BlendBackground(CDC& dc, SECBtnDrawContext& ctx) {
    DWORD dwEx = m_pToolBar->GetExBarStyle();
    // Both style bits are required; with only one of them the opaque face stays.
    if ((dwEx & (CBRS_EX_FLATSTYLE | CBRS_EX_TRANSPARENT)) != (CBRS_EX_FLATSTYLE | CBRS_EX_TRANSPARENT)) {
        return;
    }
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    ctx.m_dcBuffer.SetBkColor(m.clrBtnFace);
    // Taken before the XOR below changes the buffer. Any pixel of exactly the face colour counts
    // as transparent, including those within the image.
    ctx.m_dcMask.BitBlt(0, 0, m_cx, m_cy, &ctx.m_dcBuffer, 0, 0, SRCCOPY);
    ctx.m_dcBuffer.SetBkColor(RGB(255, 255, 255));
    ctx.m_dcBuffer.SetTextColor(RGB(0, 0, 0));
    // XOR, clear, XOR merges without a second buffer. With buffer B and background G, an image
    // pixel goes B^G, B^G, B, while a face pixel goes B^G, 0, G. The target must therefore already
    // hold the bar's background.
    ctx.m_dcBuffer.BitBlt(0, 0, m_cx, m_cy, &dc, m_x, m_y, SRCINVERT);
    ctx.m_dcBuffer.BitBlt(0, 0, m_cx, m_cy, &ctx.m_dcMask, 0, 0, ROP_DSNA);
    ctx.m_dcBuffer.BitBlt(0, 0, m_cx, m_cy, &dc, m_x, m_y, SRCINVERT);
}

void SECStdBtn::DrawSelection(SECBtnDrawContext& ctx) {
    if (m_nStyle & SEC_TBBS_SELECTED) {
        DrawSelectionFrame(ctx);
    }
}

void SECStdBtn::DrawSelectionFrame(SECBtnDrawContext& ctx) {
    ctx.m_dcBuffer.SetBkColor(RGB(255, 255, 255));
    ctx.m_dcBuffer.SetTextColor(RGB(0, 0, 0));
    CRect rect(0, 0, m_cx, m_cy);
    // With no previous rectangle given, DrawDragRect only draws the new frame and has nothing to
    // erase.
    ctx.m_dcBuffer.DrawDragRect(&rect, CSize(3, 3), nullptr, CSize(0, 0));
}

void SECStdBtn::Present(CDC& dc, SECBtnDrawContext& ctx) {
    dc.BitBlt(m_x, m_y, m_cx, m_cy, &ctx.m_dcBuffer, 0, 0, SRCCOPY);
}

// ---- Mouse

BOOL SECStdBtn::BtnPressDown(CPoint point) {
    (void)point;
    // FALSE covers two cases: a disabled button, which is left untouched, and a drop-down, whose
    // press is already finished on return.
    if (m_nStyle & SEC_TBBS_DISABLED) {
        return FALSE;
    }
    m_nStyle |= SEC_TBBS_PRESSED;
    if (!(m_nStyle & SEC_TBBS_DROPDOWN)) {
        return TRUE;
    }
    // A drop-down part never tracks: the owner opens its menu while the button shows pressed.
    Invalidate();
    // Forces the pressed look onto the screen now, because SendNotify does not return until the
    // owner has handled the message.
    m_pToolBar->UpdateWindow();
    BOOL bWasPosting = SECCustomToolBar::s_bPostingCommand;
    SECCustomToolBar::s_bPostingCommand = TRUE;
    SendNotify(SEC_TBN_DROPDOWN, 0, 0);
    // Restoring the saved value instead of FALSE keeps the flag set for an outer call that had
    // already set it.
    SECCustomToolBar::s_bPostingCommand = bWasPosting;
    m_nStyle &= ~SEC_TBBS_PRESSED;
    Invalidate();
    m_pToolBar->UpdateHotTracking();
    return FALSE;
}

void SECStdBtn::BtnPressMouseMove(CPoint point) {
    // Worked out afresh from each point, so sliding off the button lifts it and sliding back
    // presses it again.
    if (Inside(GetRect(), point)) {
        m_nStyle |= SEC_TBBS_PRESSED;
    } else {
        m_nStyle &= ~SEC_TBBS_PRESSED;
    }
}

void SECStdBtn::BtnPressCancel() {
    m_nStyle &= ~SEC_TBBS_PRESSED;
    Invalidate();
}

UINT SECStdBtn::BtnPressUp(CPoint point) {
    m_nStyle &= ~SEC_TBBS_PRESSED;
    // Releasing outside abandons the press: 0 stands for no command, and the check state stays as
    // it was.
    if (!Inside(GetRect(), point)) {
        return 0;
    }
    if ((m_nStyle & SEC_TBBS_DISABLED) || !(m_nStyle & SEC_TBBS_CHECKBOX)) {
        return m_nID;
    }
    // The pair is {bits to set, bits to clear}. A checked box 0x00010002 becomes 0x00000002, and
    // an unchecked 0x00000002 becomes 0x00010002.
    UINT data[2] = {0, 0};
    if (m_nStyle & SEC_TBBS_CHECKED) {
        data[1] = SEC_TBBS_CHECKED | SEC_TBBS_INDETERMINATE;
    } else {
        data[0] = SEC_TBBS_CHECKED;
    }
    // The button does not toggle itself directly; the change arrives through OnBroadcast, which
    // keeps buttons with the same command id in step. Without a manager only this bar's buttons
    // are reached.
    if (SECToolBarManager* pMgr = m_pToolBar->GetManager()) {
        pMgr->BroadcastToButtons(m_nID, NotifyStyle, data);
    } else {
        for (SECStdBtn* pBtn : m_pToolBar->m_btns) {
            if (pBtn->m_nID == m_nID) {
                pBtn->OnBroadcast(NotifyStyle, data);
            }
        }
    }
    return m_nID;
}

void SECStdBtn::OnBroadcast(UINT nCode, const UINT* pData) {
    if (nCode == NotifyStyle && pData) {
        // Clearing comes before setting, so a bit present in both masks ends up set.
        m_nStyle = (m_nStyle & ~pData[1]) | pData[0];
        Invalidate();
    }
}

UINT SECStdBtn::GetToolInfo(CPoint point, TOOLINFO* pTI) const {
    (void)point;
    // A null pTI is allowed when only the id is wanted. Just these four fields are filled, so the
    // structure's size and flags remain the caller's job.
    if (pTI) {
        pTI->hwnd = m_pToolBar->GetSafeHwnd();
        pTI->uId = m_nID;
        pTI->rect = GetRect();
        // Makes the tooltip control ask for the text when it needs it, so no string has to be kept
        // here.
        pTI->lpszText = LPSTR_TEXTCALLBACKW;
    }
    return m_nID;
}

LRESULT SECStdBtn::SendNotify(int nCode, LPARAM a, LPARAM b) const {
    CWnd* pOwner = m_pToolBar->GetOwner();
    if (!pOwner) {
        pOwner = m_pToolBar->GetParent();
    }
    if (!pOwner) {
        return 0;
    }
    SECNMTOOLBAR nm;
    nm.hdr.hwndFrom = m_pToolBar->GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(m_pToolBar->GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nCode);
    nm.idCommand = m_nID;
    nm.nIndex = m_pToolBar->ButtonIndex(this);
    nm.lValueA = a;
    nm.lValueB = b;
    // SendMessage returns only after handling, so the structure can live on the stack; a receiver
    // must not keep its address.
    return pOwner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}
