// The date-time edit's drop-down button: pressed with the mouse, it asks its owner to open the calendar when
// released over it.
#pragma once

#include "grid_input/CGXBDTGadget.h"
#include "platform/framework/CGdiObject.h"

class CGXBDTButtonGadget : public CGXBDTGadget {
    DECLARE_DYNCREATE(CGXBDTButtonGadget)

public:
    static constexpr int kWidth = 16;
    static constexpr DWORD kTracking = 0x1;
    static constexpr DWORD kDrawnPressed = 0x2;

    CGXBDTButtonGadget() { m_style = kGadgetTakesMouse; }

    // Loads the bitmap in the current button colours; FALSE when it cannot be loaded.
    BOOL Initialise(CGXBDateTimeCtrl* owner, UINT bitmapId, int id);

    void CalcSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnCancelMode() override;
    void OnSysColorChange() override;

    DWORD GetState() const { return m_state; }
    // The face of the button in a rectangle, pressed or not (also for cells drawn without a window).
    static void DrawButtonFace(CDC* dc, const CRect& rect, CBitmap* bitmap, BOOL pressed);
    CBitmap* GetBitmap() { return &m_bitmap; }

private:
    BOOL LoadBitmap();

    DWORD m_state = 0;
    CBitmap m_bitmap;
    UINT m_bitmapId = 0;
};
