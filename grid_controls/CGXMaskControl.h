// The masked edit cell: an edit window over the current cell that accepts only what the cell's input mask
// allows. The mask and its prompt character come from the user attributes "Maskedit: Input Mask" and
// "Maskedit: Prompt Char"; without a mask the cell is a plain text of at most the style's MaxLength. The
// cell's value is the typed characters alone; the edit window, and the cell when it is not edited, show the
// value laid into the mask with its literals.
//
// Two engines (of a class the maker chooses): the edit engine holds the content being edited, the display
// engine formats and parses the values of any cell without disturbing it. Copying puts the value form on the
// clipboard too ("GX_MASKDATA"), which a paste prefers to the text.
#pragma once

#include "grid/cells/CGXStatic.h"
#include "grid_controls/CGXMaskData.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CGdiObject.h"

#include <memory>

class CGXStylesMap;

class CGXMaskControl : public CEdit, public CGXStatic {
    DECLARE_DYNAMIC(CGXMaskControl)

public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr WORD kMaskAttribute = 51023;
    static constexpr WORD kPromptAttribute = 51024;

    CGXMaskControl(CGXGridCore* grid, UINT id, CRuntimeClass* engineClass = RUNTIME_CLASS(CGXMaskData));
    ~CGXMaskControl() override;

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);
    // The clipboard format of a copied value ("GX_MASKDATA"): its UTF-16 text with a terminating zero.
    static UINT MaskDataClipboardFormat();

    // Makes both engines anew from the class; nothing without one.
    void CreateMaskEngines(CRuntimeClass* engineClass);
    CGXMaskData* GetEditEngine() const { return m_pMask.get(); }
    CGXMaskData* GetDisplayEngine() const { return m_pDisplayMask.get(); }
    // An empty value shows as the empty mask instead of an empty text.
    void SetEmptyShowsMask(BOOL on) { m_bEmptyShowsMask = on; }
    // The window gets no alignment style.
    void SetNoAlignment(BOOL on) { m_bNoAlignment = on; }
    BOOL IsInsertMode() const { return m_bInsertMode; }

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXMaskControl); }
    CWnd* GetCellWindow() override { return this; }
    void SetActive(BOOL active) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override;
    BOOL IsModified() override;
    void InitCell(ROWCOL row, ROWCOL col) override;
    BOOL StoreValue() override;
    BOOL ValidateValue() override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    void GetEditText(CString& text) override;
    void SetEditText(const CString& text) override;
    BOOL GetCellValue(CString& text) override;
    void SetCellValue(const CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value,
                            const CGXStyle& style) override;
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL LButtonDblClk(UINT flags, POINT point) override;
    BOOL KeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL CharTyped(UINT character, UINT repeat, UINT flags) override;
    BOOL TextTyped(const CString& text, UINT repeat, UINT flags) override;
    BOOL Copy() override;
    using CGXStatic::Cut;
    BOOL Paste() override;
    BOOL CanPaste() override;
    BOOL FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart,
                  BOOL select) override;
    void ReplaceSelection(const CString& text) override;
    BOOL ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) override;
    BOOL GetSelectedText(CString& text) override;
    BOOL HandleCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- The edit window
    // The engines when missing, then the window ("GXEDIT"; style 0: hidden, one line) over the grid.
    virtual BOOL CreateControl(DWORD style, const RECT* rect);
    // The style's mask, prompt and maximum length into the engine.
    virtual void ApplyStyleToMask(CGXMaskData* engine, const CGXStyle& style);
    // One line scrolling sideways, aligned as the cell unless the text is wider than the window.
    virtual DWORD CalcEditStyle(CRect& rect, int& lineHeight);
    // Re-creates the window in place when its style must change; keeps the caret in sight.
    void UpdateEditStyle();
    // The edit engine takes the display text (when given); the window shows the engine's content, modified.
    void UpdateWindowText(LPCTSTR text = nullptr);
    // The window's selection as positions of the engine, and back.
    void GetSelPositions(int& start, int& end);
    void SetSelPositions(int start, int end, BOOL noScroll = FALSE);
    // Tells the grid that the text changed (EN_CHANGE).
    void NotifyChange();
    // The character of the window text under a point of the grid window, or -1.
    int HitTestChar(int x, int y);

protected:
    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysChar(UINT character, UINT repeat, UINT flags);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnShowWindow(BOOL show, UINT status);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnContextMenu(CWnd* wnd, CPoint point);
    DECLARE_MESSAGE_MAP()

    static BOOL IsKeyHeld(int key);
    // The key goes to the grid's key handling.
    void KeyToGrid(UINT key, UINT repeat, UINT flags);
    // The window's keys: TRUE when the key was one of the mask's own.
    BOOL HandleWindowKey(UINT key, UINT repeat, UINT flags);
    void DeleteBack(int start, int end);
    void DeleteForward(int start, int end);
    // A printable character typed into the window.
    void TypeChar(TCHAR character);
    // Starts editing for a key the grid handed over, binding the current cell when needed.
    BOOL StartEditFromGrid();
    void CreateCellFont(const CGXStyle& style);
    // Where the one-line window lies in the cell, placed by the vertical alignment.
    CRect PlaceWindowRect(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style);

    BOOL m_bEmptyShowsMask = FALSE;
    BOOL m_bNoAlignment = FALSE;
    std::unique_ptr<CGXMaskData> m_pMask;
    std::unique_ptr<CGXMaskData> m_pDisplayMask;
    UINT m_nID;
    BOOL m_bActive = FALSE;
    BOOL m_bInsertMode = TRUE;
    CFont m_font;
    DWORD m_dwLastStyle = 0;
    DWORD m_dwAlignment = 0;
    BOOL m_bUpdating = FALSE;
    int m_nLineHeight = 0;
    int m_nMaxCharWidth = 0;
    BOOL m_bPasting = FALSE;
};
