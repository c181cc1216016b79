// The custom toolbar's row layout: wrapping the buttons at a width, finding the width for a height, evening
// out the rows and placing the buttons.
#include "toolkit/toolbars/SECCustomToolBar.h"

#include "platform/framework/CDockBar.h"
#include "platform/framework/CFrameWnd.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Passed as a width, it stands for one unbroken row. It also ends the widening loop in
// CalcWrappedSize and is the starting value for the minimum in NarrowestButton.
constexpr int NO_WRAP = 0x7FFF;
constexpr UINT DOCKBAR_LEFT = 59420;
constexpr UINT DOCKBAR_RIGHT = 59421;

// The rebar's messages and band record, as a rebar control answers them.
constexpr UINT kRebarSetBandInfo = WM_USER + 11;
constexpr UINT kRebarGetBandCount = WM_USER + 12;
constexpr UINT kRebarGetBandInfo = WM_USER + 28;
constexpr UINT kBandChild = 0x10;
constexpr UINT kBandChildSize = 0x20;
// A full row in a rebar leaves the band its gripper and edges.
constexpr int kRebarBandEdges = 12;

bool IsLayoutSeparator(const SECStdBtn* b) {
    return (b->m_nStyle & SEC_TBBS_SEPARATOR) != 0;
}

// The buttons after a row's last inner separator, that separator included, and their width.
struct Group {
    // The group's width includes this inner separator. When the group moves on, this one ends its
    // row and stops counting, while the row's old end separator becomes an inner one of the next
    // row and starts counting; the sums hold for separators of equal width.
    int nSep = -1;
    int nWidth = 0;
};

} // namespace

// Fills rows greedily and changes no button, so it can be called for trial widths. A row that
// overflows is cut after its last separator, or, without one, before the button that did not fit.
// With widths 40, 40, 8 (separator), 40, 40 and a maximum of 130, the fifth button would make 168,
// so the first row is 0 to 2 with width 80 and the second is 3 to 4 with width 80.
int SECCustomToolBar::WrapRows(int nMaxWidth, std::vector<SECToolBarRow>& rows) const {
    rows.clear();
    const int n = GetBtnCount();
    if (n == 0) {
        return 0;
    }
    auto finish = [&](int first, int last, BOOL bSepEnd) {
        SECToolBarRow row;
        row.nFirst = first;
        row.nLast = last;
        row.bSepEnd = bSepEnd;
        for (int k = first; k <= last; ++k) {
            const SECStdBtn* b = m_btns[static_cast<size_t>(k)];
            // A separator that ends a row is shown as the gap below it, so it adds no width; its
            // height still counts.
            if (!(bSepEnd && k == last)) {
                row.nWidth += b->m_cx;
            }
            row.nHeight = std::max(row.nHeight, b->m_cy);
        }
        rows.push_back(row);
    };
    int nStart = 0;
    int nRunning = 0;
    int nLastSep = -1;
    for (int i = 0; i < n; ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        // Two pixels of overhang are allowed: at a maximum of 100, three buttons of 34 make 102
        // and stay together.
        if (nRunning + b->m_cx > nMaxWidth + 2) {
            // A separator at the very start of the row is no place to cut, and one left over from
            // an earlier row lies before nStart, so both fail this test.
            if (nLastSep > nStart) {
                finish(nStart, nLastSep, TRUE);
                nStart = nLastSep + 1;
                nRunning = 0;
                // The buttons between the separator and this one have already been passed, so
                // their widths are added up again for the new row.
                for (int k = nStart; k < i; ++k) {
                    nRunning += m_btns[static_cast<size_t>(k)]->m_cx;
                }
                nRunning += b->m_cx;
            } else if (i > nStart) {
                finish(nStart, i - 1, FALSE);
                nStart = i;
                nRunning = b->m_cx;
            }
            // Alone at the start of a row: it stays there and takes no width from the row.
        } else {
            nRunning += b->m_cx;
        }
        if (IsLayoutSeparator(b)) {
            nLastSep = i;
        }
    }
    // The final row is not marked as ended by a separator, even when its last button is one: there
    // is no row below to keep a gap from.
    finish(nStart, n - 1, FALSE);
    return static_cast<int>(rows.size());
}

int SECCustomToolBar::NarrowestButton() const {
    int n = NO_WRAP;
    for (const SECStdBtn* b : m_btns) {
        n = std::min(n, b->m_cx);
    }
    // Without buttons the starting value would come back as a width, so the empty bar gets 0.
    return m_btns.empty() ? 0 : n;
}

int SECCustomToolBar::WidestButton() const {
    int n = 0;
    for (const SECStdBtn* b : m_btns) {
        n = std::max(n, b->m_cx);
    }
    return n;
}

// Height of a trial wrap, with two thirds of a separator's width as the gap after each row that a
// separator ends. With a separator width of 8 the gap is 5, so two rows of 22 make 49.
int SECCustomToolBar::WrappedHeight(int nWidth) const {
    std::vector<SECToolBarRow> rows;
    WrapRows(nWidth, rows);
    int cy = 0;
    for (const SECToolBarRow& r : rows) {
        cy += r.nHeight + (r.bSepEnd ? m_nSepWidth * 2 / 3 : 0);
    }
    return cy;
}

// Wraps for a given width or, with bHeight, looks for a width whose rows come near the given
// height. Besides returning the size without borders it rewrites the wrapped flags of the buttons,
// which PositionButtons needs, so it has to run first.
CSize SECCustomToolBar::CalcWrappedSize(int nLength, BOOL bHeight) {
    int nWidth = 0;
    if (bHeight) {
        const int cxButton = GetButtonWidth();
        const int cyButton = GetButtonHeight();
        const int nMin = NarrowestButton();
        const int nRows = cyButton > 0 ? nLength / cyButton : 0;
        // First guess: the total button width shared out over the rows that fit the height. For a
        // height of 66, buttons of 23 by 22 and ten of them, that is 230 / 3 = 76. A height below
        // one button gives no rows and starts from a single long one.
        nWidth = nRows > 0 ? std::max(nMin, GetBtnCount() * cxButton / nRows) : NO_WRAP;
        int cy = WrappedHeight(nWidth);
        if (cy < nLength) {
            // The guess left room, so the width shrinks one button at a time, and the last width
            // whose rows still fit is kept.
            for (int w = nWidth - cxButton; w >= nMin; w -= cxButton) {
                int h = WrappedHeight(w);
                if (h > nLength) {
                    break;
                }
                nWidth = w;
                if (h == nLength) {
                    break;
                }
            }
        } else {
            // The guess was too tall, so the width grows until the rows fit. One button's height
            // is accepted as the end, since a single row gets no lower by widening.
            while (cy > nLength && cy > cyButton && nWidth < NO_WRAP) {
                nWidth += cxButton;
                cy = WrappedHeight(nWidth);
            }
        }
    } else {
        // A row is at least as wide as the widest button. A length of 0 therefore wraps at that
        // width, which is how CalcLayout gets a column.
        nWidth = std::max(nLength, WidestButton());
    }
    std::vector<SECToolBarRow> rows;
    WrapRows(nWidth, rows);
    BalanceRows(rows);
    // Old marks go first, because balancing may have put the row ends elsewhere. Afterwards the
    // last button of each row but the final one carries the mark.
    for (SECStdBtn* b : m_btns) {
        b->m_nStyle &= ~SEC_TBBS_WRAPPED;
    }
    CSize size(0, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r + 1 < rows.size()) {
            m_btns[static_cast<size_t>(rows[r].nLast)]->m_nStyle |= SEC_TBBS_WRAPPED;
        }
        size.cx = std::max(size.cx, static_cast<LONG>(rows[r].nWidth));
        size.cy += rows[r].nHeight + (rows[r].bSepEnd ? m_nSepWidth * 2 / 3 : 0);
    }
    return size;
}

// Evens out the widths without changing the number of rows: the widest row hands its last group or
// button to the row below, until that no longer helps or the widest row is the last one. Rows stay
// contiguous, since each move shifts the end of one row and the start of the next together.
void SECCustomToolBar::BalanceRows(std::vector<SECToolBarRow>& rows) const {
    const int nRows = static_cast<int>(rows.size());
    if (nRows < 2) {
        return;
    }
    auto lastGroup = [&](const SECToolBarRow& row) -> std::optional<Group> {
        if (!row.bSepEnd) {
            return std::nullopt;
        }
        Group g;
        // The scan starts before the separator that ends the row and stops short of the first
        // button, so the row keeps something when its group leaves.
        for (int k = row.nLast - 1; k > row.nFirst; --k) {
            g.nWidth += m_btns[static_cast<size_t>(k)]->m_cx;
            if (IsLayoutSeparator(m_btns[static_cast<size_t>(k)])) {
                g.nSep = k;
                return g;
            }
        }
        return std::nullopt;
    };
    // Whether moving last groups forward from row r could bring every row under the limit.
    auto lookAhead = [&](auto& self, int r, int nLimit) -> bool {
        if (r + 1 >= nRows || !rows[static_cast<size_t>(r)].bSepEnd) {
            return false;
        }
        std::optional<Group> g = lastGroup(rows[static_cast<size_t>(r)]);
        if (!g) {
            return false;
        }
        SECToolBarRow& next = rows[static_cast<size_t>(r + 1)];
        if (next.nWidth + g->nWidth < nLimit) {
            return true;
        }
        // The group is added to the next row on trial, to see whether that row could pass on a
        // group of its own. The width is put back after the recursion, so the real widths are
        // unchanged when the answer is known.
        next.nWidth += g->nWidth;
        bool ok = self(self, r + 1, nLimit);
        next.nWidth -= g->nWidth;
        return ok;
    };
    // Each step moves a group or a button one row on, so this ends; the cap only guards the reasoning.
    for (int guard = 0; guard < 10000; ++guard) {
        int w = 0;
        for (int r = 1; r < nRows; ++r) {
            // Among equally wide rows the lowest one is taken, as it has the fewest rows below it
            // to push into.
            if (rows[static_cast<size_t>(r)].nWidth >= rows[static_cast<size_t>(w)].nWidth) {
                w = r;
            }
        }
        if (w == nRows - 1) {
            return;
        }
        SECToolBarRow& row = rows[static_cast<size_t>(w)];
        SECToolBarRow& next = rows[static_cast<size_t>(w + 1)];
        if (row.bSepEnd) {
            std::optional<Group> g = lastGroup(row);
            // A move pays when the next row ends up narrower than this one was: with a row of 120
            // and a group of 40, a next row of 70 becomes 110 and the group moves, while one of 80
            // becomes 120 and lookAhead decides.
            bool move = g && next.nWidth + g->nWidth < row.nWidth;
            // For a row without a group lookAhead answers false as well, so past this check g
            // holds a value.
            if (!move && !lookAhead(lookAhead, w, row.nWidth)) {
                return;
            }
            // The row now ends at its inner separator; the group starts the next row.
            next.nFirst = g->nSep + 1;
            next.nWidth += g->nWidth;
            row.nLast = g->nSep;
            row.nWidth -= g->nWidth;
            continue;
        }
        if (row.nFirst == row.nLast) {
            return;
        }
        const int cxLast = m_btns[static_cast<size_t>(row.nLast)]->m_cx;
        bool move = next.nWidth + cxLast < row.nWidth;
        if (!move) {
            int k = w + 1;
            // The next row has no room, but a row further down may have. The search runs through
            // rows that no separator ends and stops at the first one that does, or at the last
            // row; the button is then passed down one row at a time.
            while (k < nRows - 1 && !rows[static_cast<size_t>(k)].bSepEnd) {
                ++k;
            }
            move = k != w + 1 && rows[static_cast<size_t>(k)].nWidth + cxLast <= row.nWidth;
        }
        if (!move) {
            return;
        }
        --row.nLast;
        row.nWidth -= cxLast;
        --next.nFirst;
        next.nWidth += cxLast;
    }
}

// Places the buttons in one pass, starting new rows at the wrapped flags that CalcWrappedSize
// left.
void SECCustomToolBar::PositionButtons(const CRect& inside) {
    const int nGap = m_nSepWidth * 2 / 3;
    int x = inside.left;
    int y = inside.top;
    int cyRow = 0;
    size_t nRowStart = 0;
    auto centre = [&](size_t end) {
        for (size_t k = nRowStart; k < end; ++k) {
            SECStdBtn* b = m_btns[k];
            // Centring waits until the row is complete, because its height is not known earlier: a
            // button of 16 in a row of 22 moves down by 3.
            if ((b->m_nStyle & SEC_TBBS_VCENTER) && b->m_cy < cyRow) {
                b->SetPos(b->m_x, y + (cyRow - b->m_cy) / 2);
            }
        }
    };
    for (size_t i = 0; i < m_btns.size(); ++i) {
        SECStdBtn* b = m_btns[i];
        b->SetPos(x, y);
        cyRow = std::max(cyRow, b->m_cy);
        x += b->m_cx;
        if (b->m_nStyle & SEC_TBBS_WRAPPED) {
            centre(i + 1);
            // This must be the same gap that CalcWrappedSize adds, or the buttons would not match
            // the size reported for the bar.
            y += cyRow + (IsLayoutSeparator(b) ? nGap : 0);
            x = inside.left;
            cyRow = 0;
            nRowStart = i + 1;
        }
    }
    // The final row has no wrapped flag to close it, so it is centred here.
    centre(m_btns.size());
}

// Lays the bar out when the mode commits or a rebar owns it, and remembers the size per case:
// docked horizontally, docked vertically or floating. Otherwise it answers from those remembered
// sizes. An empty bar is measured directly and leaves them alone.
CSize SECCustomToolBar::CalcLayout(int nLength, DWORD dwMode) {
    // Hidden buttons take no part; they come back at the end in their places.
    SECBtnArray all = m_btns;
    m_btns.erase(std::remove_if(m_btns.begin(), m_btns.end(),
                                [](const SECStdBtn* b) { return (b->m_nStyle & SEC_TBBS_HIDDEN) != 0; }),
                 m_btns.end());
    const BOOL bHorzDock = (dwMode & LM_HORZDOCK) != 0;
    const BOOL bVertDock = (dwMode & LM_VERTDOCK) != 0;
    const BOOL bHorz = (dwMode & LM_HORZ) != 0;
    const BOOL bFloating = !bHorzDock && !bVertDock;
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz, bVertDock);
    // The inside rectangle is taken from an empty one, so its width comes out negative: a left of
    // 3 and a right of -3 give -6, hence borders of 6.
    const int cxBorders = -inside.Width();
    const int cyBorders = -inside.Height();

    const BOOL bRebar = HasRebarOwner();
    // A full-row bar ignores the length it was given and takes the length of the parent or of the
    // dock bar at its side.
    if (IsFullRow()) {
        CWnd* pOwner = GetParent();
        if (bHorzDock && pOwner) {
            CRect client;
            pOwner->GetClientRect(&client);
            nLength = client.Width() - (bRebar ? kRebarBandEdges : 0);
        } else if (bVertDock && GetParentFrame()) {
            CWnd* pDock = GetParentFrame()->GetDlgItem(static_cast<int>((m_dwStyle & CBRS_ALIGN_RIGHT)
                                                                            ? DOCKBAR_RIGHT
                                                                            : DOCKBAR_LEFT));
            if (pDock) {
                CRect client;
                pDock->GetClientRect(&client);
                nLength = client.Height();
            }
        }
    }

    CSize result;
    if (m_btns.empty()) {
        result = CSize(GetButtonWidth() + cxBorders, GetButtonHeight() + cyBorders);
        if (IsFullRow() && nLength > 0) {
            (bHorz ? result.cx : result.cy) = nLength;
        }
    } else {
        // In a rebar the band asks for the size without committing it: the rows are laid out every time.
        if ((dwMode & LM_COMMIT) || bRebar) {
            if (dwMode & LM_STRETCH) {
                nLength = static_cast<int>(static_cast<float>(nLength) * m_fProportion);
            }
            m_nOrientation = m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
            for (SECStdBtn* b : m_btns) {
                b->SetOrientation(m_nOrientation);
            }
            // A vertical bar without a length stands as a column: wrapping by a height of nothing would
            // leave it one row wide.
            CSize wrapped;
            auto column = [&]() { return CalcWrappedSize(0, FALSE); };
            if (m_dwStyle & CBRS_SIZE_FIXED) {
                wrapped = CalcWrappedSize(NO_WRAP, FALSE);
            } else if (m_dwStyle & CBRS_SIZE_DYNAMIC) {
                // The meaning of nLength depends on the mode. A floating bar with -1 falls back to
                // its last width, and a docked one with -1 becomes a single row or column. With
                // LM_LENGTHY the length is a height, so the borders above and below come off it;
                // otherwise it is a width and loses those at the sides.
                if ((dwMode & LM_MRUWIDTH) || (bFloating && nLength == -1)) {
                    wrapped = CalcWrappedSize(static_cast<int>(m_nMRUWidth), FALSE);
                } else if (nLength == -1) {
                    wrapped = bHorz ? CalcWrappedSize(NO_WRAP, FALSE) : column();
                } else if (dwMode & LM_LENGTHY) {
                    wrapped = CalcWrappedSize(nLength - cyBorders, TRUE);
                } else {
                    wrapped = CalcWrappedSize(nLength - cxBorders, FALSE);
                }
            } else {
                wrapped = bHorz ? CalcWrappedSize(NO_WRAP, FALSE) : column();
            }
            PositionButtons(inside);
            CSize size(wrapped.cx + cxBorders, wrapped.cy + cyBorders);
            SECStdBtn* pLast = m_btns.back();
            if (bHorzDock) {
                if (IsFullRow() && nLength > 0) {
                    size.cx = nLength;
                    // A far-end button is pushed against the end of the full row: at a length of
                    // 300 and a width of 20 it goes to 278.
                    if (pLast->m_nType == SEC_BTN_FAREND) {
                        pLast->SetPos(nLength - 2 - pLast->m_cx, pLast->m_y);
                    }
                }
                m_sizeHorz = size;
                m_szHorzDock = size;
                m_bDirtyHorz = FALSE;
            } else if (bVertDock) {
                if (IsFullRow() && nLength > 0) {
                    size.cy = nLength;
                    if (pLast->m_nType == SEC_BTN_FAREND) {
                        pLast->SetPos(pLast->m_x, nLength - 2 - pLast->m_cy);
                    }
                }
                m_sizeVert = size;
                m_szVertDock = size;
                // The remembered docked size of a fixed-size bar laid out by a width (its layouts come from
                // the caches above, this one is kept with the bar's layout).
                if ((m_dwExStyle & CBRS_EX_FIXEDSIZE) && !(dwMode & LM_LENGTHY)) {
                    m_szVertDock.cx = 2 * size.cy;
                }
                m_bDirtyVert = FALSE;
            } else {
                m_sizeFloat = size;
                m_szFloat = size;
                // Wrapped to a height too: the frame lays it out again by this width.
                m_nMRUWidth = static_cast<UINT>(wrapped.cx);
                m_bDirtyFloat = FALSE;
            }
        }
        // Without a layout in this call, this is the size from the last committed one, even if the
        // bar has been marked dirty since.
        result = bHorzDock ? m_sizeHorz : bVertDock ? m_sizeVert : m_sizeFloat;
    }
    // The two pixels come off the returned copy; m_sizeFloat keeps the full size, so repeated
    // calls do not shrink it.
    if (bFloating) {
        result.cx -= 2;
        result.cy -= 2;
    }
    // Every path has to get here: a return further up would leave the hidden buttons out of the
    // bar for good.
    m_btns = std::move(all);
    if (bRebar) {
        UpdateRebarBand();
    }
    return result;
}

// The parent is recognised by its window class name; no parent or a failed query counts as no
// rebar.
BOOL SECCustomToolBar::HasRebarOwner() const {
    CWnd* pOwner = GetParent();
    WCHAR name[32] = {};
    return pOwner && ::GetClassNameW(pOwner->m_hWnd, name, 32) > 0 && CString(name) == SECReBarClassName;
}

// Finds the band that holds this bar and gives it the size remembered for the bar's present
// orientation. Only a full-row bar in a rebar does this.
void SECCustomToolBar::UpdateRebarBand() {
    CWnd* pRebar = GetParent();
    if (!IsFullRow() || !HasRebarOwner()) {
        return;
    }
    const CSize size = (m_dwStyle & CBRS_ORIENT_HORZ) ? m_sizeHorz : m_sizeVert;
    const int count = static_cast<int>(pRebar->SendMessageW(kRebarGetBandCount));
    for (int i = 0; i < count; ++i) {
        SECRebarBandInfo band{};
        band.cbSize = sizeof band;
        band.fMask = kBandChild | kBandChildSize;
        if (!pRebar->SendMessageW(kRebarGetBandInfo, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&band)) ||
            band.hwndChild != m_hWnd || band.cyMinChild == 0) {
            continue;
        }
        bool changed = false;
        if (band.cyMinChild != static_cast<UINT>(size.cy)) {
            band.cyMinChild = static_cast<UINT>(size.cy);
            changed = true;
        }
        if (size.cx > 0 && band.cxMinChild != static_cast<UINT>(size.cx)) {
            band.cxMinChild = static_cast<UINT>(size.cx);
            changed = true;
        }
        // Setting a band makes the rebar arrange its bands again, so nothing is sent when the
        // sizes agree already. The mask is narrowed to the sizes to leave the band's child window
        // out of the update.
        if (changed) {
            band.fMask = kBandChildSize;
            pRebar->SendMessageW(kRebarSetBandInfo, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&band));
        }
        return;
    }
}

CSize SECCustomToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    (void)bStretch;
    DWORD dwMode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
    // A stale case is committed first, which refreshes the remembered size; the second call then
    // reads it.
    if (bHorz ? m_bDirtyHorz : m_bDirtyVert) {
        CalcLayout(-1, dwMode | LM_COMMIT);
    }
    return CalcLayout(-1, dwMode);
}

// A measuring call refreshes the remembered size of the case asked about if it is stale, then
// answers from it. A committing call goes to CalcLayout or, for some docked cases, to the base
// class.
CSize SECCustomToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
    const BOOL bHorzDock = (dwMode & LM_HORZDOCK) != 0;
    const BOOL bVertDock = (dwMode & LM_VERTDOCK) != 0;
    if (!(dwMode & LM_COMMIT)) {
        // Measuring a stale case other than the one the bar shows (a drag measures all three) lays the
        // buttons out for it: they are put back as shown, or a bar let go where it was would keep that case's
        // rows.
        const DWORD shown = IsFloating() ? 0 : ((m_dwStyle & CBRS_ORIENT_HORZ) ? LM_HORZDOCK : LM_VERTDOCK);
        const DWORD asked = bHorzDock ? LM_HORZDOCK : (bVertDock ? LM_VERTDOCK : 0);
        struct Kept {
            UINT style;
            int x, y, cx, cy;
        };
        std::vector<Kept> kept;
        // Saving is needed just when one of the commits below will run for a case the bar is not
        // showing.
        const bool keep =
            asked != shown && (bHorzDock ? m_bDirtyHorz : (bVertDock ? m_bDirtyVert : m_bDirtyFloat));
        const DWORD orientation = m_nOrientation;
        if (keep) {
            for (const SECStdBtn* b : m_btns) {
                kept.push_back({b->m_nStyle, b->m_x, b->m_y, b->m_cx, b->m_cy});
            }
        }
        if (bHorzDock && m_bDirtyHorz) {
            CalcLayout(NO_WRAP, dwMode | LM_COMMIT);
        } else if (bVertDock && m_bDirtyVert) {
            CalcLayout(0, dwMode | LM_COMMIT);
        } else if (!bHorzDock && !bVertDock && m_bDirtyFloat) {
            // The remembered floating length is a width, so LM_LENGTHY has to go or it would be
            // taken for a height.
            CalcLayout(static_cast<int>(m_nMRUWidth), (dwMode & ~LM_LENGTHY) | LM_COMMIT | LM_MRUWIDTH);
        }
        if (keep && kept.size() == m_btns.size()) {
            m_nOrientation = orientation;
            for (size_t i = 0; i < kept.size(); ++i) {
                SECStdBtn* b = m_btns[i];
                // The orientation goes first, so that the saved style, position and size have the
                // last word. Matching by index works because CalcLayout puts the list back in its
                // old order.
                b->SetOrientation(orientation);
                b->m_nStyle = kept[i].style;
                b->m_x = kept[i].x;
                b->m_y = kept[i].y;
                b->m_cx = kept[i].cx;
                b->m_cy = kept[i].cy;
            }
        }
    }
    // The base class takes docked measuring and commits whose length runs across the bar: a height
    // for a horizontal bar, a width for a vertical one. Floating measurements and the other
    // commits stay here.
    if (!(dwMode & LM_COMMIT) || (bHorzDock && (dwMode & LM_LENGTHY)) ||
        (bVertDock && !(dwMode & LM_LENGTHY))) {
        if (!bHorzDock && !bVertDock) {
            return CalcLayout(nLength, dwMode & ~LM_COMMIT);
        }
        return SECControlBar::CalcDynamicLayout(nLength, dwMode);
    }
    return CalcLayout(nLength, dwMode);
}
