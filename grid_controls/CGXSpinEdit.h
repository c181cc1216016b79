// The spin edit cell: an edit cell with up and down arrow buttons at its right edge that step the integer in
// the cell, within bounds and optionally wrapping round, from user attributes of the cell's style read at
// each press on the cell: "SpinBound: Min. Value", "SpinBound: Max. Value", "SpinBound: Wrap Value" and
// "SpinEdit: start value" (the first value of an empty cell). An attribute with an empty text is absent.
#pragma once

#include "grid/cells/CGXEditControl.h"

class CGXDownArrowButton;
class CGXStylesMap;
class CGXUpArrowButton;

class CGXSpinEdit : public CGXEditControl {
    DECLARE_DYNAMIC(CGXSpinEdit)

public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr WORD kMinAttribute = 51014;
    static constexpr WORD kMaxAttribute = 51015;
    static constexpr WORD kWrapAttribute = 51016;
    static constexpr WORD kStartAttribute = 51021;
    // The buttons' column at the cell's right edge.
    static constexpr int kButtonWidth = 14;

    CGXSpinEdit(CGXGridCore* grid, UINT id);

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXSpinEdit); }
    void InitCell(ROWCOL row, ROWCOL col) override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    void PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) override;
    BOOL LButtonDown(UINT flags, POINT point, UINT hitState) override;
    // A step up or down (Step), then the grid's clicked-button notification.
    void ChildClicked(CGXChild* child) override;

    // The value one step up or down from the text under the bounds read last.
    long NextValue(const CString& text, BOOL up) const;
    // Reads the bounds, the wrap flag and the start value from the style.
    void ReadBounds(const CGXStyle& style);

    CGXUpArrowButton* GetUpButton() const { return m_pUpButton; }
    CGXDownArrowButton* GetDownButton() const { return m_pDownButton; }

protected:
    CGXUpArrowButton* m_pUpButton;
    CGXDownArrowButton* m_pDownButton;
    BOOL m_bWrap = FALSE;
    LONG m_nMin = 0;
    LONG m_nMax = 0;
    BOOL m_bHasMin = FALSE;
    BOOL m_bHasMax = FALSE;
    BOOL m_bHasStart = FALSE;
    LONG m_nStart = 0;
};
