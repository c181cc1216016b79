// A window split into a fixed grid of panes (at most 16 x 16), each pane a child window, usually a view of
// the frame's document. Between the panes lie splitter bars that the user drags to share the room
// differently. Pane (row, col) has the child id AFX_IDW_PANE_FIRST + row * 16 + col; the splitter itself
// usually takes the frame's view id, so that the frame's layout gives it the client area.
#pragma once

#include "platform/framework/CFrameWnd.h"

#include <vector>

class CView;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    static constexpr int kMaxPanes = 16;

    // Creates the window with rows x cols panes to be filled by CreateView; FALSE for counts outside 1..16.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // Creates the pane (row, col) as a new object of the view class, tied to the context's document; its
    // size asks for that height of its row and width of its column.
    BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // The pane's window, or null for a pane not created (or out of range).
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * kMaxPanes + col; }
    // Whether the window is one of the panes; row and col (when given) receive its place.
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    // The pane of the frame's active view when it is one of these panes; null otherwise.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;

    // Ideal and minimum sizes of a row or column; the last row (column) takes what is left.
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    // Places the panes and bars in the client area (call after changing the row or column infos).
    virtual void RecalcLayout();

    // The rectangle of a bar (client coordinates); vertical bars lie between columns.
    CRect GetBarRect(BOOL vertical, int index) const;
    // The bar under a client point: 1 for a vertical bar, 2 for a horizontal one, 0 for none; index gets
    // the bar's number (the column or row before it).
    int HitTestBar(POINT point, int* index = nullptr) const;

    int m_cxSplitter = 7; // the width of a vertical bar
    int m_cySplitter = 7; // the height of a horizontal bar

protected:
    struct PaneInfo {
        int ideal = 0;
        int min = 10;
        int current = 0;
    };
    void LayoutAxis(std::vector<PaneInfo>& infos, int room, int bar) const;
    virtual void OnDrawSplitter(CDC* pDC, const CRect& rect);
    void TrackTo(POINT point);

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnCancelMode();
    DECLARE_MESSAGE_MAP()

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<PaneInfo> m_rows;
    std::vector<PaneInfo> m_cols;
    // While a bar is dragged: its kind (1 vertical, 2 horizontal), its number and the offset of the press
    // from the bar's leading edge.
    int m_nTracking = 0;
    int m_nTrackIndex = 0;
    int m_nTrackOffset = 0;
};
