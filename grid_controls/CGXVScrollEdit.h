// The scrolling edit cell: an edit cell whose window has a vertical scroll bar wherever its text wraps,
// whatever the cell's style says, and whose text keeps clear of the bar's width.
#pragma once

#include "grid/cells/CGXEditControl.h"

class CGXVScrollEdit : public CGXEditControl {
    DECLARE_DYNAMIC(CGXVScrollEdit)

public:
    static const ControlTypeRecord kTypeRecord;

    CGXVScrollEdit(CGXGridCore* grid, UINT id);

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXVScrollEdit); }
    // With a style, the static cell's inner rectangle less the scroll bar's width.
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    DWORD CalcEditStyle(CRect& rect, int& lineHeight) override;
};
