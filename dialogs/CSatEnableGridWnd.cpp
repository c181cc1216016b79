/*
 * Shows 32 satellites as check boxes in two rows of 16 and keeps three bit masks for them:
 * enabled, tracked and seen. For a window that a dialog template creates, the class procedure
 * makes the C++ object at the first message and then hands the messages to it. The layout has to
 * be loaded before SetEnableMask, which uses the parameter object without testing it. Clicks
 * change only the enable mask, while the tracked and seen masks decide the cell colours.
 */
#include "dialogs/CSatEnableGridWnd.h"

#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/Exceptions.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/FrameworkResources.h"
#include "receiver/ReceiverProtocol.h"

#include <set>

namespace {

constexpr LPCTSTR kClassName = u"CSatEnableGridWnd";
constexpr int kSatellites = 32;
constexpr ROWCOL kLastCheckBoxCol = 16;

// The grids the class procedure made for dialog templates; they delete themselves with their window.
std::set<const CSatEnableGridWnd*>& ClassCreatedWnds() {
    static std::set<const CSatEnableGridWnd*> wnds;
    return wnds;
}

// A window with no C++ object yet gets one here. SubclassWindow then replaces the window
// procedure, so later messages reach the object first, and those it leaves unhandled come back
// here and end in DefWindowProcW. The message that triggered the creation was already dispatched
// to this procedure, so it is passed on by hand.
LRESULT CALLBACK SatEnableGridClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd::FromHandlePermanent(hwnd)) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* wnd = new CSatEnableGridWnd;
    // PostNcDestroy looks in this set to decide whether the object must delete itself.
    ClassCreatedWnds().insert(wnd);
    wnd->SubclassWindow(hwnd);
    return AfxWndProc(hwnd, message, wParam, lParam);
}

bool IsCheckBoxCell(ROWCOL row, ROWCOL col) {
    return (row == 2 || row == 4) && col >= 1 && col <= kLastCheckBoxCol;
}

bool IsUbloxModeSelected() {
    return g_interfaceMode.Protocol().family == ProtocolFamily::Ublox;
}

// PRN 1 gives bit 0 and PRN 32 gives bit 31. The unsigned constant keeps the shift by 31 well
// defined; a PRN outside 1 to 32 would shift out of range.
DWORD Bit(int prn) {
    return 1u << (prn - 1);
}

} // namespace

BEGIN_MESSAGE_MAP(CSatEnableGridWnd, CButtonCellsGridWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

LPCTSTR CSatEnableGridWnd::RegisterClass() {
    // Asking for the class first makes repeated calls harmless, since registering the same name
    // twice in one module fails.
    const HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSW wc{};
    if (::GetClassInfoW(instance, kClassName, &wc)) {
        return kClassName;
    }
    wc = WNDCLASSW{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SatEnableGridClassProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!::RegisterClassW(&wc)) {
        AfxThrowResourceException();
    }
    return kClassName;
}

LPCTSTR RegisterSatEnableGridClass() {
    return CSatEnableGridWnd::RegisterClass();
}

BOOL CSatEnableGridWnd::IsClassCreated(const CSatEnableGridWnd* wnd) {
    return ClassCreatedWnds().count(wnd) != 0;
}

// Only objects made by the class procedure are deleted; one created by other code stays with its
// owner. The entry is erased before the delete, so a later object at the same address is not
// mistaken for a class-created one.
void CSatEnableGridWnd::PostNcDestroy() {
    if (IsClassCreated(this)) {
        ClassCreatedWnds().erase(this);
        delete this;
    }
}

// Both OnCreate and Initialize call this. The early return keeps the second call from replacing a
// layout that is already in use.
void CSatEnableGridWnd::LoadLayoutIfMissing() {
    if (GetParam()) {
        return;
    }
    CString name;
    GetWindowTextW(name);
    // A missing layout leaves the grid to make its own parameter object.
    if (CGXGridParam* layout = LoadGridLayoutResource(name)) {
        SetParam(layout, TRUE);
    }
}

int CSatEnableGridWnd::OnCreate(LPCREATESTRUCT createStruct) {
    if (CButtonCellsGridWnd::OnCreate(createStruct) == -1) {
        return -1;
    }
    if (!GetParam()) {
        LoadLayoutIfMissing();
        InitializeFromStyle();
        if (CGXGridParam* param = GetParam()) {
            // Undo is off while the header column and header row are hidden by a size of 0, so
            // these set-up steps are not recorded as user changes.
            param->EnableUndo(FALSE);
            SetColWidth(0, 0, 0);
            SetRowHeight(0, 0, 0);
            param->SetSelectionFlags(0);
            param->EnableUndo(TRUE);
        }
    }
    return 0;
}

void CSatEnableGridWnd::Initialize() {
    LoadLayoutIfMissing();
    CButtonCellsGridWnd::Initialize();
    // The layout's current cell is a label: the focus would come to a cell that Space does nothing on.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetParam() && (!GetCurrentCell(row, col) || !IsCheckBoxCell(row, col))) {
        SetCurrentCell(CellRow(1), CellCol(1), 10);
    }
}

// Writes "1" or "0" into all 32 cells with updating locked, then redraws the two check-box rows
// once instead of cell by cell. Without a window only the values are stored.
void CSatEnableGridWnd::SetEnableMask(DWORD mask) {
    m_enableMask = mask;
    CGXGridParam* param = GetParam();
    const BOOL locked = param->m_bLockUpdate;
    param->m_bLockUpdate = TRUE;
    for (int prn = 1; prn <= kSatellites; ++prn) {
        CGXStyle value;
        value.SetValue((mask & Bit(prn)) ? u"1" : u"0");
        StoreStyleRowCol(CellRow(prn), CellCol(prn), &value, kMergeOverride);
    }
    if (GetSafeHwnd()) {
        // The lock is lifted even if the caller had set it, so that the two redraws take effect;
        // the caller's own setting is put back afterwards.
        param->m_bLockUpdate = FALSE;
        RedrawRowCol(2, 1, 2, kLastCheckBoxCol);
        RedrawRowCol(4, 1, 4, kLastCheckBoxCol);
    }
    param->m_bLockUpdate = locked;
}

void CSatEnableGridWnd::ColourCell(int prn, COLORREF colour) {
    CGXStyle interior;
    interior.SetInteriorColor(colour);
    SetStyleRange(CGXRange(CellRow(prn), CellCol(prn), CellRow(prn), CellCol(prn)), &interior);
}

// A tracked satellite also counts as seen. With tracked 0x1 and seen 0x2, PRN 1 turns green, PRN 2
// dark blue, and the seen mask becomes 0x3. Cells in neither mask keep the colour they have.
void CSatEnableGridWnd::InitTrackedMasks(DWORD tracked, DWORD seen) {
    m_trackedMask = tracked;
    m_seenMask = seen;
    for (int prn = 1; prn <= kSatellites; ++prn) {
        if (tracked & Bit(prn)) {
            ColourCell(prn, kTrackedColour);
            m_seenMask |= Bit(prn);
        } else if (m_seenMask & Bit(prn)) {
            ColourCell(prn, kSeenColour);
        }
    }
}

// Compares the new masks with those of the previous call, so a cell whose state is unchanged is
// not styled again. The comparison needs the old masks, which is why they are replaced only after
// the loop.
void CSatEnableGridWnd::ShowTrackedMasks(DWORD tracked, DWORD seen) {
    for (int prn = 1; prn <= kSatellites; ++prn) {
        const DWORD bit = Bit(prn);
        if ((tracked & bit) != (m_trackedMask & bit)) {
            if (tracked & bit) {
                ColourCell(prn, kTrackedColour);
                m_seenMask |= bit;
            } else if (seen & bit) {
                ColourCell(prn, kSeenColour);
            }
        } else if ((seen & bit) && !(m_seenMask & bit)) {
            ColourCell(prn, kSeenColour);
        }
    }
    m_trackedMask = tracked;
    m_seenMask = seen;
}

void CSatEnableGridWnd::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
    if (!IsCheckBoxCell(row, col)) {
        return;
    }
    // The check box stored its new value before it reported the click.
    const CString value = GetValueRowCol(row, col);
    // Row 2 covers bits 0 to 15 and row 4 bits 16 to 31: column 1 of row 4 gives a shift of 16,
    // which is PRN 17, and column 16 gives 31, which is PRN 32.
    const DWORD bit = row == 2 ? 1u << (col - 1) : 1u << (col + 15);
    // The u-blox receivers take no satellite list: their bits stay set.
    if (IsUbloxModeSelected() || value != u"0") {
        m_enableMask |= bit;
    } else {
        m_enableMask &= ~bit;
    }
}

// Right from column 16 of row 2 goes to column 1 of row 4, and right from the end of row 4 returns
// to row 2; left mirrors this. Up and down both switch rows in the same column, as there are only
// two. Other direction codes return TRUE without moving, and the repeat count is ignored.
BOOL CSatEnableGridWnd::ProcessMoveKey(int direction, int) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col)) {
        return SetCurrentCell(CellRow(1), CellCol(1), 10);
    }
    const ROWCOL otherRow = row == 2 ? 4 : 2;
    switch (direction) {
    case 4: // right
        if (++col > kLastCheckBoxCol) {
            col = 1;
            row = otherRow;
        }
        break;
    case 2: // left
        if (col <= 1) {
            col = kLastCheckBoxCol;
            row = otherRow;
        } else {
            --col;
        }
        break;
    case 1: // up
    case 3: // down
        row = otherRow;
        break;
    default:
        return TRUE;
    }
    // Up and down keep the column, which may lie outside the check boxes if the current cell did.
    if (col < 1 || col > kLastCheckBoxCol) {
        col = 1;
    }
    return SetCurrentCell(row, col, 10);
}

BOOL CSatEnableGridWnd::IsButtonCell(ROWCOL row, ROWCOL col) const {
    return IsCheckBoxCell(row, col);
}
