// An edit window that can carry a small picture button at its right edge, in its non-client area: the text
// area is narrower by the button, which never scrolls with the text. The button (a press released over
// it), F4 and Alt+Down ask for a drop-down: the parent gets a command with the window's id, and a derived
// class opens a pop-up of its own instead.
#pragma once

#include "platform/framework/AfxControls.h"
#include "platform/framework/CGdiObject.h"

class CGXBDropEdit : public CEdit {
    DECLARE_DYNAMIC(CGXBDropEdit)

public:
    // The button state bits.
    static constexpr WORD kPressed = 0x1;
    static constexpr WORD kTracking = 0x2;
    static constexpr WORD kRightEdge = 0x4;

    CGXBDropEdit();
    ~CGXBDropEdit() override;

    // Converts the point (from this window's client coordinates, else from the screen) to the parent's
    // client coordinates and tests it against the button.
    virtual BOOL HitTestButton(POINT point, BOOL fromClient);
    virtual void OnDropDown();
    virtual void DrawButton(CDC* dc, RECT rect);

    // Id 0 removes the button; a picture that does not load leaves none. Always TRUE.
    BOOL SetButtonBitmap(UINT resourceId);
    BOOL SetButtonBitmap(WORD resourceId) { return SetButtonBitmap(static_cast<UINT>(resourceId)); }
    BOOL HasButton() const { return m_nBitmapId != 0; }
    UINT GetButtonBitmapId() const { return m_nBitmapId; }
    void InvalidateButton();
    // In the parent's client coordinates; empty without a button.
    const CRect& GetButtonRect() const { return m_buttonRect; }
    WORD GetButtonState() const { return m_wButtonState; }
    // The embossed look of a disabled button in the area of dc.
    static void DrawDisabledBitmap(CDC* dc, int x, int y, int width, int height);

protected:
    void LoadButtonBitmap();
    // Redraws the button on this window's frame at once.
    void RedrawButton();

    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    UINT OnNcHitTest(CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCancelMode();
    void OnNcPaint();
    void OnEnable(BOOL enable);
    void OnSysColorChange();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    CRect m_buttonRect;
    CBitmap m_buttonBitmap;
    UINT m_nBitmapId = 0;
    WORD m_wButtonState = kRightEdge;
    WORD m_wLeftGap = 1;
    WORD m_wRightGap = 1;
};
