// The hot-spot edit cell: an edit cell with a small button at its right edge, shown in the current cell,
// whose click reaches the grid's clicked-button notification (CGXGridCore::OnClickedButtonRowCol).
#pragma once

#include "grid/cells/CGXEditControl.h"

class CGXHotSpotButton;

class CGXHotSpotEdit : public CGXEditControl {
    DECLARE_DYNAMIC(CGXHotSpotEdit)

public:
    static const ControlTypeRecord kTypeRecord;
    // The button's column at the cell's right edge.
    static constexpr int kButtonWidth = 13;

    CGXHotSpotEdit(CGXGridCore* grid, UINT id);

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXHotSpotEdit); }
    void InitCell(ROWCOL row, ROWCOL col) override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    void PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) override;

    CGXHotSpotButton* GetButton() const { return m_pButton; }

protected:
    CGXHotSpotButton* m_pButton;
};
