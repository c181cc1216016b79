// The toolkit's dock bar: rows of docked bars where sizing bars share a row by proportion, 6-pixel
// splitters between rows and between the bars of a row, 2-pixel etched edges on the outer side, and one
// placeholder (the bar's id) kept for a bar that floats or hides so that it comes back to its place.
#pragma once

#include "platform/base/CLists.h"
#include "platform/framework/CDockBar.h"

#include <memory>
#include <vector>

class SECControlBar;

// Where DockControlBarAt puts a bar: a row and a column, counted as the flags say.
struct SECDockPos {
    enum Flags { fromEndRow = 0x1, fromEndCol = 0x2, newRow = 0x4 };
    int nRow = 0;
    int nCol = 0;
    DWORD dwFlags = 0;
};

class SECDockBar : public CDockBar {
    DECLARE_DYNAMIC(SECDockBar)

public:
    static constexpr int kSplitterSize = 6;
    static constexpr int kEdgeSize = 2;
    static constexpr int kMinBarLength = 18;
    static constexpr int kMinBarPerSplitter = 24; // room kept per bar on each side of an in-row splitter
    static constexpr int kMinRowThickness = 19;

    class Splitter : public CObject {
    public:
        int m_nOrientation = 0; // 1: a vertical strip dragged left and right; 0: horizontal, up and down
        BOOL m_bInRow = FALSE;
        CRect m_rect;
        int m_nIndex = 0; // the bar before an in-row splitter; the row start for a row splitter
        BOOL m_bInUse = FALSE;
        int m_nMin = 0;
        int m_nMax = 0;
        virtual void Draw(CDC* pDC);
    };
    class ClientEdge : public CObject {
    public:
        int m_nOrientation = 0; // 0: a horizontal line pair; 1: vertical
        CRect m_rect;
        BOOL m_bInUse = FALSE;
        virtual void Draw(CDC* pDC);
    };

    explicit SECDockBar(BOOL bFloating = FALSE, BOOL bMDIHost = FALSE);
    ~SECDockBar() override;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The frame's docking goes through the toolkit's insertion and removal.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr) override { DockBarAt(pBar, lpRect); }
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1) override {
        return RemoveBar(pBar, nPosExclude);
    }

    // Docks a bar at a drop rectangle (screen), or on a new last row without one.
    void DockBarAt(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Docks a bar back at its placeholder, else at the rectangle, else on a new last row.
    virtual void ReDockBarAt(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes the bar out, leaving one placeholder for its id; TRUE when the floating frame went with it.
    virtual BOOL RemoveBar(CControlBar* pBar, int nPosExclude = -1, BOOL bUnused = FALSE);
    virtual int DockControlBarAt(CControlBar* pBar, SECDockPos pos);
    virtual int DockControlBarAtRowCol(CControlBar* pBar, int nCol, int nRow) {
        return DockControlBarAt(pBar, {nRow, nCol, 0});
    }

    virtual int InsertAtRowCol(CControlBar* pBar, SECDockPos pos);
    virtual int InsertAtColRow(CControlBar* pBar, int nCol, int nRow) {
        return InsertAtRowCol(pBar, {nRow, nCol, 0});
    }
    virtual int InsertAtRect(CControlBar* pBar, CRect rect, CPoint ptMid);
    virtual int InsertAsFirstRow(CControlBar* pBar);
    virtual int InsertAtIndex(int nIndex, CControlBar* pBar);

    virtual BOOL GetRowBars(CPtrList& list, CControlBar* pBar) const;
    virtual BOOL IsAloneInRow(CControlBar* pBar) const;
    virtual BOOL IsMaximizedInRow(CControlBar* pBar) const;
    virtual void SetRowMaximized(CControlBar* pBar, int nMode);
    virtual void MarkBarMoved(CControlBar* pBar);
    virtual void FlushRedraws();
    virtual void NormalizeRowProportions(int nRowStart, CControlBar* pPriority, int* pnSizing = nullptr,
                                 int* pnFixed = nullptr);
    virtual void UpdateMinProportion();
    virtual float AdjustProportion(float fDelta, CControlBar* pBar);
    // Where a bar dragged as `rectDrag` (screen) with the mouse at `pt` would show in this dock bar.
    virtual CRect GetFeedbackRect(CControlBar* pBar, CRect rectDrag, CPoint pt, int& nLastRow, CRect& rectLast,
                          CPoint& ptLast);
    // The array index a drop of `rect` (client coordinates) with its centre `ptMid` goes in at, as the
    // plain dock bar finds it: after the last shown bar that starts before it, in the row the centre lies in.
    int FindInsertPosition(const CRect& rect, CPoint ptMid) const;

    virtual void GetSplitterLimits(Splitter* pSplitter);
    virtual void OnSplitterButtonDown(Splitter* pSplitter, CPoint point);
    virtual void ApplySplitterMove(Splitter* pSplitter, int nDelta);
    // A splitter or client edge for this layout: one of the same rectangle is kept, else a new one made.
    virtual void AddSplitter(BOOL bInRow, int nOrientation, const CRect& rect, int nIndex);
    virtual void AddClientEdge(int nOrientation, const CRect& rect);
    // Every custom toolbar of the bar's row goes to the redraw list.
    virtual void InvalidateRowToolBars(CControlBar* pBar);
    Splitter* SplitterAt(CPoint point) const;
    const std::vector<std::unique_ptr<Splitter>>& Splitters() const { return m_splitters; }
    const std::vector<std::unique_ptr<ClientEdge>>& ClientEdges() const { return m_edges; }

    // A docked sizing bar's share of its whole row, the places of bars hidden or floating away counted: what
    // it takes back when it docks there again (the row's shown bars share only what those leave).
    float RowShare(CControlBar* pBar) const;
    // The placeholder index of a bar id, or -1.
    int FindPlaceholder(UINT nID) const;
    // The start index of the row holding nPos (the index after the row's leading null).
    int RowStart(int nPos) const;
    int RowEnd(int nPos) const;
    // Along the dock bar's edge: its width for a top or bottom one, its height otherwise.
    int RowLength() const;
    BOOL IsHorzDock() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

    BOOL m_bMDIHost;
    CControlBar* m_pPriorityBar = nullptr;
    BOOL m_bLayoutChanged = FALSE;
    float m_fMinProportion = 0.05f;
    CPtrList m_redrawList;

protected:
    // The layout record of the WM_SIZEPARENT being handled: its rectangle is the room to lay out in.
    AFX_SIZEPARENTPARAMS* m_pLayout = nullptr;
    BOOL m_bPainting = FALSE;
    int m_nLayoutAlong = 0; // the far end of the longest row of the layout
    // The moves of the layout under way, made together at its end (null outside a layout or when measuring).
    HDWP m_hDWP = nullptr;
    // The index of the last bar whose thickness the layout changed, or -1.
    int m_nThicknessChanged = -1;
    std::vector<std::unique_ptr<Splitter>> m_splitters;
    std::vector<std::unique_ptr<ClientEdge>> m_edges;
    // The docked bars that were hidden at the last layout (compared, never followed): one visible now was
    // shown again since.
    std::vector<const CControlBar*> m_hiddenAtLayout;

    // The thickness across the row of a bar committed at `length` along it.
    static int Thickness(CControlBar* pBar, DWORD nMode);
    DWORD BarMode(CControlBar* pBar) const;
    // The length along this dock bar that the bar asks for on its own (all a fixed-size bar takes).
    int OwnLength(CControlBar* pBar) const;
    // The shares of the row's places whose bars float away (as their saved shares).
    float FloatingShare(int nStart, int nEnd) const;
    // Keeps the shares of the row's bars hidden and shown since the last layout (a real one).
    void KeepHiddenShares(int nStart, int nEnd);
    // Where a row whose first bar is `pBar` starts along the dock bar (before its edge: the bar's outer
    // border lies under the frame's edge), and how far a bar reaches back over the one before it.
    int LeadingOffset(CControlBar* pBar) const;
    int Overlap(CControlBar* pBar) const;
    // The steps of CalcFixedLayout. Before a real layout: the splitters and edges wait to be taken again, the
    // shows and hides put off to it happen, and each row keeps the shares of its bars hidden or shown since.
    void PrepareLayout();
    // The docked bars shown again since the last layout, and those hidden now.
    void SortShownAgain(std::vector<const CControlBar*>& returning,
                        std::vector<const CControlBar*>& hidden) const;
    // The bar given to this layout when it lies in the row, else the row's first bar shown again.
    CControlBar* RowPriority(int nStart, int nEnd, const std::vector<const CControlBar*>& returning) const;
    // What the rows of a layout take across the dock bar.
    struct RowsExtent {
        int cross = 0;       // the far side of the last row
        int firstOffset = 0; // the first row's leading offset
        int gap = 0;         // the largest room left before a row
        bool anyRow = false;
    };
    RowsExtent LayoutRows(int nLength, const std::vector<const CControlBar*>& returning);
    // After a real layout: the splitters and edges not taken again go, the moved rows are drawn again.
    void FinishLayout(std::vector<const CControlBar*> hidden);
    // Draws again the bars whose rows move when the row of the bar at nPos grows or shrinks across: those
    // after it in a top or left dock bar, those before it in a bottom or right one.
    void RedrawMovedRows(int nPos);
    int LayoutFixedRow(int nStart, int nEnd, int nCross, int nLength);
    int LayoutSizingRow(int nStart, int nEnd, int nCross, int nLength, int nSizing, int nFixed);
    void PlaceBar(CControlBar* pBar, const CRect& rect);
    // Moves a window to `rect` (client coordinates) in the layout's batch, or at once outside one; nothing
    // when it is there already.
    void MoveBarWindow(CWnd* pWnd, const CRect& rect, UINT nFlags);
    // A new last row holding the bar; its index.
    int AppendRow(CControlBar* pBar);
    // Makes the bar this dock bar's: its child, out of its old dock bar (here: out of its old place at an
    // index other than nPos), and without a placeholder here.
    void TakeOver(CControlBar* pBar, CDockBar* pOld, int nPos);
    void AddToRedraw(CControlBar* pBar);
    int TrackSplitter(Splitter* pSplitter, CPoint point);
    // The room the frame's views keep, in this dock bar's client coordinates.
    CRect ViewArea() const;

    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    UINT SizeParentMoveFlags(const CRect& rectOld, const CRect& rectNew) const override;
    void OnDestroy();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
