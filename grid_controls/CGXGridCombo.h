// The top-level pop-up that hosts a grid-drawn combobox's dropped list: a tool window on the desktop that
// gives the list the cell's colours and passes the list's commands on to the combobox's edit window.
#pragma once

#include "platform/framework/CGdiObject.h"
#include "platform/framework/CWnd.h"

#include <memory>

class CGXComboBox;
class CListBox;

class CGXGridCombo : public CWnd {
public:
    // Shown at once, one pixel left of `screenRect` and one wider; focus changes are ignored meanwhile.
    CGXGridCombo(CGXComboBox* owner, const RECT& screenRect);
    ~CGXGridCombo() override;

    // The host owns the list from now on.
    void SetListBox(CListBox* list);
    CListBox* GetListBox() const { return m_pList.get(); }
    CGXComboBox* GetOwnerCombo() const { return m_pOwner; }
    void SetColors(COLORREF text, COLORREF background);
    // Topmost and shown over the screen rectangle, lined up as at creation.
    void PlaceOver(const RECT& screenRect);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnSysCommand(UINT id, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CListBox> m_pList;
    CGXComboBox* m_pOwner;
    BOOL m_bCustomColors = FALSE;
    CBrush m_brush;
    COLORREF m_rgbText = RGB(0, 0, 0);
    COLORREF m_rgbBackground = RGB(255, 255, 255);
};
