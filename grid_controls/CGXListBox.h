// The list box cell: the lines of the style's ChoicesList as a list inside the cell; the chosen line's text
// is the cell's value. While the cell is edited a list box window ("GXLISTBOX") lies over it; every other
// cell shows as many lines as fit, scrolled so that the chosen line shows, inverted.
#pragma once

#include "grid/engine/CGXControl.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CGdiObject.h"

class CGXListBox : public CListBox, public CGXControl {
    DECLARE_DYNAMIC(CGXListBox)

public:
    static const ControlTypeRecord kTypeRecord;

    CGXListBox(CGXGridCore* grid, UINT id);
    ~CGXListBox() override;

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXListBox); }
    CWnd* GetCellWindow() override { return this; }
    void SetActive(BOOL active) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override { m_bModified = modified; }
    BOOL IsModified() override { return m_bModified; }
    void InitCell(ROWCOL row, ROWCOL col) override;
    BOOL StoreValue() override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                       BOOL heightForWidth, int extra) override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    void GetEditText(CString& text) override;
    void SetEditText(const CString& text) override;
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL LButtonDblClk(UINT flags, POINT point) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;
    BOOL HandleCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- The window part
    // Refilled from the bound cell's choices, the line that begins with the cell's display text selected.
    virtual void FillListBox();
    virtual BOOL CreateControl();

    // The text margin at the left (its half at the right).
    static int ListMargin();

protected:
    // The list's lines shown in an inactive cell.
    void DrawLines(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                   const CGXStyle* standardStyle);
    void DrawActive(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                    const CGXStyle* standardStyle);
    // A press and release at the point (grid coordinates) on the window, which chooses the line there.
    void PostClick(POINT point);

    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysChar(UINT character, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

    UINT m_nID;
    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
    CFont m_font;
    COLORREF m_rgbSelectionText;
    COLORREF m_rgbBackground = RGB(255, 255, 255);
};
