// The grid engine tests' world: a visible host window with a grid at the fixed test metrics (15-pixel lines,
// 10-pixel characters: 18-pixel rows, 100-pixel columns, a 21-pixel header row and a 60-pixel header
// column), spy controls that record what the engine asks of them, and a factory that counts its work.
#pragma once

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridWnd.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/Exceptions.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/PaintApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/FrameworkResources.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// Holds modifier keys down for its lifetime.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys) {
        ::GetKeyboardState(m_saved.data());
        std::array<BYTE, 256> state = m_saved;
        for (int key : keys) {
            state[static_cast<size_t>(key)] = 0x80;
        }
        ::SetKeyboardState(state.data());
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved.data()); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::array<BYTE, 256> m_saved{};
};

// Records each call the engine makes, as "InitCell 2,3", "StoreValue", "LButtonDown 40,30"...
class SpyControl : public CGXControl {
public:
    SpyControl(CGXGridCore* grid, std::vector<std::string>* log, bool* deleted = nullptr)
        : CGXControl(grid), m_log(log), m_deleted(deleted) {}
    ~SpyControl() override {
        if (m_deleted) {
            *m_deleted = true;
        }
    }

    void SetActive(BOOL active) override { m_active = active; }
    BOOL IsActive() override { return m_active; }
    void SetModified(BOOL modified) override { m_modified = modified; }
    BOOL IsModified() override { return m_modified; }
    void InitCell(ROWCOL row, ROWCOL col) override {
        Log("InitCell " + Cell(row, col));
        CGXControl::InitCell(row, col);
    }
    void ResetCell() override {
        Log("ResetCell");
        CGXControl::ResetCell();
    }
    BOOL StoreValue() override {
        Log("StoreValue");
        return Answer(storeResult);
    }
    BOOL ValidateValue() override {
        Log("ValidateValue");
        return Answer(validateResult);
    }
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standard) override {
        ++draws;
        DrawBackground(dc, rect, style, FALSE);
        CGXControl::Draw(dc, rect, row, col, style, standard);
    }
    BOOL LButtonDown(UINT flags, POINT point, UINT hitState) override {
        Log("LButtonDown " + Cell(BoundRow(), BoundCol()) + " " + std::to_string(hitState));
        return CGXControl::LButtonDown(flags, point, hitState);
    }
    BOOL MouseMove(UINT, POINT, UINT hitState) override {
        Log("MouseMove " + std::to_string(hitState));
        return FALSE;
    }
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override {
        Log("LButtonUp " + Cell(BoundRow(), BoundCol()) + " " + std::to_string(hitState));
        return CGXControl::LButtonUp(flags, point, hitState);
    }
    BOOL KeyDown(UINT key, UINT, UINT) override {
        Log("KeyDown " + std::to_string(key));
        return keyResult;
    }
    void Hide() override { Log("Hide"); }

    static std::string Cell(ROWCOL row, ROWCOL col) {
        return std::to_string(static_cast<long>(row == kGridNoRowCol ? -1 : static_cast<long>(row))) + "," +
               std::to_string(static_cast<long>(col == kGridNoRowCol ? -1 : static_cast<long>(col)));
    }

    // A refusal leaves this warning with the grid, as a control does.
    BOOL Answer(BOOL result) {
        if (!result && !failWarning.IsEmpty()) {
            Grid()->SetWarningText(failWarning);
        }
        return result;
    }

    CString failWarning;
    BOOL storeResult = TRUE;
    BOOL validateResult = TRUE;
    BOOL keyResult = FALSE;
    int draws = 0;

private:
    void Log(const std::string& entry) {
        if (m_log) {
            m_log->push_back(entry);
        }
    }
    std::vector<std::string>* m_log;
    bool* m_deleted;
    BOOL m_active = FALSE;
    BOOL m_modified = FALSE;
};

// Column 4 and row 4 hidden, as the hidden-rows feature would report them.
struct HideFourth : CGXAbstractGridHideCellsImp {
    void RemoveRows(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void RemoveCols(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void InsertRows(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void InsertCols(CGXGridCore*, ROWCOL, ROWCOL) override {}
    BOOL HideRows(CGXGridCore*, ROWCOL, ROWCOL, BOOL, BOOL*, UINT, int) override { return FALSE; }
    BOOL IsRowHidden(CGXGridCore*, ROWCOL row) override { return row == 4; }
    BOOL StoreHideRow(CGXGridCore*, ROWCOL, BOOL) override { return FALSE; }
    BOOL HideCols(CGXGridCore*, ROWCOL, ROWCOL, BOOL, BOOL*, UINT, int) override { return FALSE; }
    BOOL IsColHidden(CGXGridCore*, ROWCOL col) override { return col == 4; }
    BOOL StoreHideCol(CGXGridCore*, ROWCOL, BOOL) override { return FALSE; }
};

// Rows 5 to 7 of column 2 covered as one cell, as the covered-cells feature would report them.
struct CoverColumnTwo : CGXAbstractGridCoveredCellsImp {
    BOOL SetCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, int) override { return FALSE; }
    CGXRange* GetCoveredCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col, CGXRange& range) override {
        if (col != 2 || row < 5 || row > 7) {
            return nullptr;
        }
        range = CGXRange(5, 2, 7, 2);
        return &range;
    }
    BOOL StoreCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override { return FALSE; }
    void UpdateCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    BOOL ExpandRangeByCoveredCells(CGXGridCore* grid, CGXRange& range) override {
        CGXRange covered;
        if (GetCoveredCellsRowCol(grid, range.top, range.left, covered)) {
            range = covered;
            return TRUE;
        }
        return FALSE;
    }
    void RemoveCoveredRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    void RemoveCoveredCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
};

struct SpyRecord : CObject {};

// Records the transactions and the hide and cover records it is asked for; keeps no undo list.
struct CommandSpy : CGXAbstractCommandFactory {
    BOOL Undo(CGXGridCore*) override { return FALSE; }
    BOOL Redo(CGXGridCore*) override { return FALSE; }
    void BeginTrans(CGXGridCore*, LPCTSTR name) override { log.push_back("BeginTrans " + Narrow(name)); }
    void CommitTrans(CGXGridCore*) override { log.push_back("CommitTrans"); }
    void Rollback(CGXGridCore*) override { log.push_back("Rollback"); }
    void AddCommand(CGXGridCore*, CObject* command, int ctCmd) override {
        log.push_back("AddCommand " + std::to_string(ctCmd));
        delete command;
    }
    void SetAdvancedUndoCell(CGXGridCore*, ROWCOL row, ROWCOL col, BOOL) override {
        log.push_back("AdvancedUndoCell " + SpyControl::Cell(row, col));
    }
    BOOL OnUpdateEditUndo(CGXGridCore*, CCmdUI*) override { return FALSE; }
    BOOL OnUpdateEditRedo(CGXGridCore*, CCmdUI*) override { return FALSE; }
    CObject* CreateHideRowsCmd(ROWCOL from, ROWCOL to, BOOL* oldStates) override {
        std::string states;
        for (ROWCOL i = 0; i <= to - from; ++i) {
            states += oldStates[i] ? '1' : '0';
        }
        delete[] oldStates;
        log.push_back("HideRows " + std::to_string(from) + "-" + std::to_string(to) + " was " + states);
        return new SpyRecord;
    }
    CObject* CreateSetCoveredCellsCmd(ROWCOL top, ROWCOL left, ROWCOL oldBottom, ROWCOL oldRight) override {
        log.push_back("Covered " + SpyControl::Cell(top, left) + " was to " +
                      SpyControl::Cell(oldBottom, oldRight));
        return new SpyRecord;
    }
    static std::string Narrow(LPCTSTR text) {
        std::string out;
        for (; text && *text; ++text) {
            out += static_cast<char>(*text);
        }
        return out;
    }
    std::vector<std::string> log;
};

// A factory that installs the features it is given and makes spy controls, counting them.
class TestFactory : public CGXAbstractControlFactory {
public:
    CGXControl* CreateControl(UINT id, CGXGridCore* grid) override {
        ++created;
        lastId = id;
        return makeControls ? new SpyControl(grid, nullptr) : nullptr;
    }
    void RegisterControls(CGXStylesMap*) override {}
    void RegisterUserAttributes(CGXStylesMap*) override {}
    void InstallGridFeatures(CGXGridCore* grid) override {
        if (install) {
            install(grid);
        }
    }
    void InstallAppFeatures() override {}
    void RegisterWindowClasses(HINSTANCE) override {}
    void UnregisterWindowClasses(HINSTANCE) override {}

    std::function<void(CGXGridCore*)> install;
    bool makeControls = true;
    int created = 0;
    UINT lastId = 0;
};

// Cell (r, c) of the test metrics has its centre at these client coordinates.
inline POINT CellCentre(ROWCOL row, ROWCOL col) {
    return POINT{60 + static_cast<LONG>(col - 1) * 100 + 50, 21 + static_cast<LONG>(row - 1) * 18 + 9};
}

// A grid at the fixed test metrics.
class TestGrid : public CGXGridWnd {
public:
    void GetFontMetrics(CDC*, int& charWidth, int& lineHeight) override {
        charWidth = 10;
        lineHeight = 15;
    }
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, POINT point) override {
        clicks.push_back(SpyControl::Cell(row, col));
        return CGXGridWnd::OnLButtonClickedRowCol(row, col, flags, point);
    }
    BOOL CanChangeSelection(const CGXRange* range, BOOL byMouse, BOOL byKeys) override {
        return canChange ? canChange(range) : CGXGridWnd::CanChangeSelection(range, byMouse, byKeys);
    }
    BOOL CanMoveRows(ROWCOL first, ROWCOL last, ROWCOL target) override {
        return canMove ? canMove(first, last, target) : TRUE;
    }
    BOOL CanMoveCols(ROWCOL first, ROWCOL last, ROWCOL target) override {
        return canMove ? canMove(first, last, target) : TRUE;
    }
    BOOL CanExcelLikeFill(const CGXRange& target, const CGXRange& source) override {
        return canFill ? canFill(target, source) : TRUE;
    }
    // With stylesUntilOutOfMemory at 0 the next style cannot be had: the memory exception (-1: never).
    CGXStyle* CreateStyle() override {
        if (stylesUntilOutOfMemory == 0) {
            AfxThrowMemoryException();
        }
        if (stylesUntilOutOfMemory > 0) {
            --stylesUntilOutOfMemory;
        }
        return CGXGridWnd::CreateStyle();
    }
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override {
        return refuseEditing ? FALSE : CGXGridWnd::OnStartEditing(row, col);
    }
    // Makes the metrics take hold even without a standard font.
    void InitializeGrid() override {
        CGXGridWnd::InitializeGrid();
        m_nLineHeight = 15;
        m_nCharWidth = 10;
    }

    void OnGridDraw(CDC* dc) override {
        CRect clip;
        dc->GetClipBox(&clip);
        paintedClips.push_back(clip);
        CGXGridWnd::OnGridDraw(dc);
    }

    // While `windowCalls` is set, the grid's window calls are written to it as "invalidate l,t,r,b",
    // "scroll dx,dy in l,t,r,b" and "update", and still made.
    void InvalidateGridRect(const RECT* rect, BOOL erase = TRUE) override {
        if (windowCalls) {
            CRect r;
            GetGridRect(r);
            windowCalls->push_back("invalidate " + Describe(rect ? CRect(*rect) : r));
        }
        CGXGridWnd::InvalidateGridRect(rect, erase);
    }
    void ScrollGridWindow(int dx, int dy, const RECT& scrollRect, const RECT& clipRect, UINT flags) override {
        if (windowCalls) {
            windowCalls->push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy) + " in " +
                                   Describe(CRect(scrollRect)));
        }
        CGXGridWnd::ScrollGridWindow(dx, dy, scrollRect, clipRect, flags);
    }
    void UpdateGridWindow() override {
        if (windowCalls) {
            windowCalls->push_back("update");
        }
        CGXGridWnd::UpdateGridWindow();
    }
    // While `commands` is set, each command or notification the grid's own handlers are offered is written
    // to it as "id,code".
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override {
        if (commands && !handlerInfo) {
            commands->push_back(std::to_string(id) + "," + std::to_string(code));
        }
        return CGXGridWnd::OnCmdMsg(id, code, extra, handlerInfo);
    }
    static std::string Describe(const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    using CGXGridCore::m_bInvertCurrentCellOnce;
    using CGXGridCore::m_nLeftCol;
    using CGXGridCore::m_nTopRow;
    int stylesUntilOutOfMemory = -1;
    bool refuseEditing = false;
    std::vector<std::string>* windowCalls = nullptr;
    std::vector<std::string>* commands = nullptr;
    std::vector<CRect> paintedClips;
    std::vector<std::string> clicks;
    // Answers the selection's change requests when set.
    std::function<BOOL(const CGXRange*)> canChange;
    // Answers whether rows or columns first..last may move to the target, when set.
    std::function<BOOL(ROWCOL, ROWCOL, ROWCOL)> canMove;
    // Answers whether a fill of the target from the source may be offered, when set.
    std::function<BOOL(const CGXRange&, const CGXRange&)> canFill;
};

inline void RegisterEngineClasses() {
    RegisterGridWindowClasses(AfxGetInstanceHandle());
    CGXGridWnd::RegisterWndClass(AfxGetInstanceHandle());
}

// A visible top-level window holding a grid of the given client size.
class GridHost {
public:
    explicit GridHost(TestGrid* grid, int width = 400, int height = 300, DWORD style = 0) : m_grid(grid) {
        RegisterEngineClasses();
        LPCTSTR cls = AfxRegisterWndClass(0);
        m_host.CreateEx(0, cls, u"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, width + 40, height + 40), nullptr, 0);
        m_grid->Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 10 + height),
                       &m_host, 100);
    }
    ~GridHost() {
        if (m_grid->GetSafeHwnd()) {
            m_grid->DestroyWindow();
        }
        m_host.DestroyWindow();
    }
    GridHost(const GridHost&) = delete;
    GridHost& operator=(const GridHost&) = delete;

    CWnd& Host() { return m_host; }
    // Paints what is invalid now.
    void Paint() { ::UpdateWindow(m_grid->GetSafeHwnd()); }
    bool HasUpdate() {
        RECT r{};
        return ::GetUpdateRect(m_grid->GetSafeHwnd(), &r, FALSE) != FALSE;
    }
    RECT UpdateRect() {
        RECT r{};
        ::GetUpdateRect(m_grid->GetSafeHwnd(), &r, FALSE);
        return r;
    }
    void Validate() { ::ValidateRect(m_grid->GetSafeHwnd(), nullptr); }
    // Whether the point waits to be painted.
    bool Pending(POINT point) {
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ::GetUpdateRgn(m_grid->GetSafeHwnd(), region, FALSE);
        const bool pending = ::PtInRegion(region, point.x, point.y) != FALSE;
        ::DeleteObject(region);
        return pending;
    }
    COLORREF Pixel(int x, int y) { return DisplayGetPixel(m_grid->GetSafeHwnd(), x, y); }

private:
    TestGrid* m_grid;
    CWnd m_host;
};

// A 21 x 9 grid, initialised, with a spy control as default.
struct EngineFixture : ::testing::Test {
    EngineFixture() : host(&grid) {}
    void Init(ROWCOL rows = 21, ROWCOL cols = 9) {
        grid.Initialize();
        grid.RegisterControl(0x7001, spy = new SpyControl(&grid, &log), TRUE, FALSE);
        grid.SetRowCount(rows);
        grid.SetColCount(cols);
        log.clear();
    }
    void TearDown() override { AfxDeleteTempMaps(); }

    // Outlives the grid: destroying the window takes the focus away, and the spy logs what that stores.
    std::vector<std::string> log;
    TestGrid grid;
    GridHost host;
    SpyControl* spy = nullptr;
};

} // namespace gridtest
