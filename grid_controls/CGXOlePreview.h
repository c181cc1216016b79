// The OLE object cell of a browser grid: a static cell with a small hot-spot button at its top right, whose
// object data (a stored block in a byte-array variant) lives in the style's user attribute "Dao bitmap user
// attribute". The button opens the object in its server (or, for an empty cell, offers a new object),
// Delete clears it, and Copy, Cut and Paste go through the OLE clipboard; the OLE work is a viewer's, chosen
// by the viewer id in the user attribute "The ID for the external ole viewer". The control factory makes it
// only for a browser grid; in any other grid there is no viewer and the operations that need one do nothing.
#pragma once

#include "grid/cells/CGXStatic.h"

class CGXHotSpotButton;
class CGXOleViewer;
class CGXViewerFactory;
class CGXViewerManager;

class CGXOlePreview : public CGXStatic {
public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr WORD kDataAttribute = 52794;
    static constexpr WORD kViewerIdAttribute = 52801;
    static constexpr int kButtonWidth = 13;

    // Without a factory the cell makes generic viewers.
    explicit CGXOlePreview(CGXGridCore* grid, CGXViewerFactory* factory = nullptr);
    ~CGXOlePreview() override;

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    void SetActive(BOOL active) override { m_bActive = active; }
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override { m_bModified = modified; }
    BOOL IsModified() override { return m_bModified; }
    void InitCell(ROWCOL row, ROWCOL col) override;
    // The object the current viewer holds goes into the cell's data attribute.
    BOOL StoreValue() override;
    BOOL AskCancelEdit() override;
    BOOL ReportCellLeft(ROWCOL newRow, ROWCOL newCol) override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    void SetEditText(const CString&) override {}
    BOOL StoreDisplayText(ROWCOL, ROWCOL, const CString&, UINT, const CGXStyle* = nullptr) override {
        return FALSE;
    }
    BOOL LButtonDblClk(UINT flags, POINT point) override { return CGXControl::LButtonDblClk(flags, point); }
    // Delete without Ctrl clears the object.
    BOOL KeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL Copy() override;
    BOOL Cut() override;
    BOOL Paste() override;
    BOOL CanCopy() override;
    BOOL CanCut() override;
    BOOL CanPaste() override;
    // The button: opens the object, or brings the open one forward.
    void ChildClicked(CGXChild* child) override;
    void PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) override;

    virtual BOOL HasBinaryData();
    // Keeps the keys typed meanwhile from the focus window and the current cell in view; the focus window.
    virtual HWND BeginServerActivation();
    virtual void EndServerActivation(HWND focus);
    virtual void EndIgnoreFocus();
    // While an object is open, grids losing the focus to its server keep their current cell.
    virtual void BeginIgnoreFocus();
    // "You have already spawned a viewer", and the open object brought forward.
    virtual void ReportViewerOpen();
    // The viewer for the cell's viewer id, as the browser grid chooses it; null outside a browser grid.
    virtual CGXOleViewer* GetViewer();
    void SetCurrentViewer(CGXOleViewer* viewer) { m_pCurrentViewer = viewer; }
    CGXOleViewer* GetCurrentViewer() const { return m_pCurrentViewer; }
    CGXHotSpotButton* GetButton() const { return m_pButton; }

private:
    // What Cut, Paste and Delete begin with: refused while a viewer is open, the edit started, the viewer
    // found (else the message, when one is given) and made this control's; null when any of them says no.
    CGXOleViewer* StartViewerEdit(UINT noViewerMessage);
    // Closes the current viewer's object and empties it.
    void CloseCurrentViewer();

    CGXOleViewer* m_pCurrentViewer = nullptr;
    CGXViewerManager* m_pViewerManager;
    BOOL m_bModified = FALSE;
    BOOL m_bActive = FALSE;
    BOOL m_bSavedIgnoreFocus = FALSE;
    BOOL m_bIgnoringFocus = FALSE;
    CGXHotSpotButton* m_pButton;
};
