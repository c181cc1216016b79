// The combobox-window cell: a real combobox window ("GXCOMBOBOX") over the current cell while it is edited,
// every other cell drawn as static text with a drop-down button at its right edge. The cell's value is the
// entry's text, or (with an index base) the entry's index plus that base.
//
// CreateControl makes the window; its edit field, when it has one, is subclassed by CGXComboEditPart so that
// the keys the combobox has no use for go to the grid.
#pragma once

#include "grid/cells/CGXStatic.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CGdiObject.h"

#include <memory>

class CGXComboBoxWnd;
class CGXComboBoxWndButton;

// The combobox's edit field: keys go through the combobox's key rules, and the focus leaving for a window
// outside the combobox is the combobox's own loss of the focus.
class CGXComboEditPart : public CEdit {
public:
    explicit CGXComboEditPart(CGXComboBoxWnd* combo) : m_pCombo(combo) {}

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

    CGXComboBoxWnd* m_pCombo;
};

class CGXComboBoxWnd : public CComboBox, public CGXStatic {
    DECLARE_DYNAMIC(CGXComboBoxWnd)

public:
    static const ControlTypeRecord kTypeRecord;
    // The button's column right of the text of an inactive cell.
    static constexpr int kButtonColumn = 15;
    // The dropped list is as high as at most this many lines.
    static constexpr int kDroppedLines = 8;

    explicit CGXComboBoxWnd(CGXGridCore* grid);
    ~CGXComboBoxWnd() override;

    // Makes the drop-down button and the window of the given combobox style, a child of the grid window.
    virtual BOOL CreateControl(DWORD style, UINT id);

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXComboBoxWnd); }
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
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    void GetEditText(CString& text) override;
    void SetEditText(const CString& text) override;
    BOOL GetCellValue(CString& text) override;
    void SetCellValue(const CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    BOOL CheckTypedText(const CString& text) override;
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL LButtonDblClk(UINT flags, POINT point) override;
    BOOL KeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL SysKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL CharTyped(UINT character, UINT repeat, UINT flags) override;
    BOOL TextTyped(const CString& text, UINT repeat, UINT flags) override;
    void ChildClicked(CGXChild* child) override;
    BOOL HandleCommand(WPARAM wParam, LPARAM lParam) override;
    void PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) override;
    BOOL FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart, BOOL select) override;
    void ReplaceSelection(const CString& text) override;
    BOOL ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) override;
    BOOL GetSelectedText(CString& text) override;

    // ---- The window part
    // The window rectangle for a cell rectangle (grid coordinates).
    virtual void GetComboWindowRect(CRect& out, const RECT& cellRect);
    // The key rules: TRUE when the key was dealt with (it goes no further).
    virtual BOOL ProcessKeyDown(UINT key, UINT repeat, UINT flags);
    // Opens the list when a click asked for it while the window had no focus yet; the dropped state.
    virtual BOOL DropDownIfPending();
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- Settings
    void SetListFill(BOOL on) { m_bFillWithChoiceList = on; }
    void SetKeepArrowKeys(BOOL on) { m_bWantArrowKeys = on; }
    void SetFitHeightToFont(BOOL on) { m_bFitHeightToFont = on; }
    // -1: the value is the entry's text; else the entry's index plus the base.
    void SetIndexBase(int base) { m_nIndexValue = base; }
    void SetDisplayChoice(BOOL on) { m_bDispChoice = on; }
    void SetDropDownOnClick(BOOL on) { m_bDropDownOnClick = on; }
    BOOL GetDropDownOnClick() const { return m_bDropDownOnClick; }
    void SetButtonOnEveryCell(BOOL on) { m_bButtonOnEveryCell = on; }
    void SetButtonOnlyOnCurrentCell(BOOL on) { m_bButtonOnlyOnCurrentCell = on; }
    void SetInnerFrame(BOOL on) { m_bInnerFrame = on; }
    BOOL IsDropPending() const { return m_bDropPending; }
    CGXComboBoxWndButton* GetButton() const { return m_pButton; }
    CGXComboEditPart* GetEditPart() const { return m_pEditPart.get(); }
    BOOL IsDropDownList() const { return (GetStyle() & 3) == CBS_DROPDOWNLIST; }
    BOOL IsOwnerDrawn() const { return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

protected:
    // The combobox's text: the edit field's, else the selected entry's.
    CString ComboText();
    // The selection in the edit field (the saved one for a drop-down list).
    void GetEditSelection(int& start, int& end);
    void SetEditSelection(int start, int end);
    // The read-only cell's saved state put back (after the list or the field changed it).
    void RestoreSavedState();
    // A click's opening of the list: FALSE when the edit may not start.
    BOOL OpenFromClick();
    // The lines of the style's choices into the list.
    void FillFromChoices(const CGXStyle& style);
    // Measures the text height of the style's font once.
    void CacheTextHeight(const CGXStyle& style);
    // The text height of the window's font, measured in the DC.
    void MeasureWindowFont(CDC* dc);
    // The edited cell's inner rectangle cut to the selection field (one text line by the style's vertical
    // alignment when the height follows the font) and grown by the frame margin unless the frame is inside;
    // returns the selection field's height.
    int FitSelectionField(CRect& r, const CGXStyle& style);
    void DrawActive(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                    const CGXStyle* standardStyle);
    void DrawOwnerDrawnCell(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                            const CGXStyle* standardStyle);
    // The search's text of a cell: the combobox's while edited here, else the display text.
    CString SearchedText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col);
    // A press and release on the combobox's window at the point, as a click would.
    void PostClickAt(POINT point);
    // Whether a press posted to the combobox's window waits in the queue.
    BOOL HasPostedClick();
    BOOL IsIndexMode() const { return m_nIndexValue != -1; }

    BOOL OnEraseBkgnd(CDC* dc);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

    int m_nFrameMargin;
    BOOL m_bFillWithChoiceList = TRUE;
    BOOL m_bWantArrowKeys = FALSE;
    BOOL m_bFitHeightToFont = FALSE;
    int m_nIndexValue = -1;
    BOOL m_bDispChoice = FALSE;
    BOOL m_bDropDownOnClick = TRUE;
    BOOL m_bButtonOnEveryCell = FALSE;
    BOOL m_bButtonOnlyOnCurrentCell = TRUE;
    BOOL m_bInnerFrame = FALSE;
    BOOL m_bText = FALSE;
    std::unique_ptr<CGXComboEditPart> m_pEditPart;
    CGXComboBoxWndButton* m_pButton = nullptr;
    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
    CFont m_font;
    COLORREF m_rgbSelectionText;
    COLORREF m_rgbBackground = RGB(255, 255, 255);
    int m_nSavedSelStart = 0;
    int m_nSavedSelEnd = -1;
    BOOL m_bDropPending = FALSE;
    int m_nTextHeight = 0;
    BOOL m_bDrawFrame = TRUE;
    CString m_strSavedText;
    int m_nSavedIndex = -1;
    UINT m_nID = 0;
    DWORD m_dwCreateStyle = 0;
};
