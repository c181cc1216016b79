// The world of the editing features' tests (clipboard, data exchange, direct copy and move, find and replace,
// resize to fit): the engine tests' grid at its fixed metrics, made by the library's complete factory (edit
// cells, every feature), with helpers for values, the undo list, the clipboard and message boxes.
#pragma once

#include "grid/base/CGXRangeList.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXCommand.h"
#include "grid_features/CGXControlFactory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/MessageBox.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/ClipboardText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// Records the searches that found nothing instead of beeping; answers whether a cell may be cleared by
// `canClearCell`, and grows on demand through `testDimension`, when they are set.
class EditingGrid : public TestGrid {
public:
    void OnTextNotFound(LPCTSTR text) override { notFound.emplace_back(text); }
    BOOL CanClearCell(ROWCOL row, ROWCOL col) override {
        return canClearCell ? canClearCell(row, col) : TestGrid::CanClearCell(row, col);
    }
    // A grid that grows on demand, when set: told of the row and column about to be used.
    void OnTestGridDimension(ROWCOL row, ROWCOL col) override {
        if (testDimension) {
            testDimension(row, col);
        }
    }
    std::vector<std::u16string> notFound;
    std::function<BOOL(ROWCOL, ROWCOL)> canClearCell;
    std::function<void(ROWCOL, ROWCOL)> testDimension;
};

// The library started with its complete factory before the grid is made: a grid takes its features when it
// is constructed.
struct DefaultLibraryStarted {
    DefaultLibraryStarted() { InitGridLibraryDefault(); }
};

// The user stops the outermost long operation once the predicate holds, asking for a rollback or not.
class StoppingLongOperation : public CGXAbstractLongOperationImp {
public:
    StoppingLongOperation(std::function<bool()> when, BOOL rollback)
        : m_when(std::move(when)), m_rollback(rollback), m_previous(GridLibraryState::Instance().longOperationImp) {
        GridLibraryState::Instance().longOperationImp = this;
    }
    ~StoppingLongOperation() override {
        GridLibraryState::Instance().longOperationImp = m_previous;
        GetLongOperationState().rollback = FALSE;
    }
    void Begin(CGXLongOperation&) override { ++GetLongOperationState().level; }
    void End(CGXLongOperation&) override { --GetLongOperationState().level; }
    void FreeStatusText(CGXLongOperation&) override {}
    void SetStatusText(CGXLongOperation&, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation&, BOOL& aborted) override {
        aborted = GetLongOperationState().level == 1 && m_when();
        if (aborted) {
            GetLongOperationState().rollback = m_rollback;
        }
        return TRUE;
    }
    BOOL UpdateProgress(CGXLongOperation&) override { return TRUE; }
    void ProcessMessages(CGXLongOperation&) override {}

private:
    std::function<bool()> m_when;
    BOOL m_rollback;
    CGXAbstractLongOperationImp* m_previous;
};

struct EditingFixture : ::testing::Test {
    EditingFixture() : host(&grid, 600, 400) {}
    void SetUp() override {
        grid.Initialize();
        grid.SetRowCount(12);
        grid.SetColCount(12);
        ForgetHistory();
        previous = DisplaySetMessageBoxResponder([this](HWND, const std::u16string&, const std::u16string& text, UINT) {
            boxes.push_back(text);
            return answer;
        });
        ClearClipboard();
    }
    void TearDown() override {
        DisplaySetMessageBoxResponder(previous);
        ClipboardSetMirror(nullptr);
        ClearClipboard();
        AfxDeleteTempMaps();
    }

    void Set(ROWCOL row, ROWCOL col, const char16_t* text) {
        grid.SetValueRange(CGXRange(row, col, row, col), text);
    }
    std::u16string Value(ROWCOL row, ROWCOL col) { return grid.GetValueRowCol(row, col).GetString(); }
    // The block's values row by row, cells joined by "|" and rows by "/".
    std::u16string Block(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
        std::u16string out;
        for (ROWCOL row = top; row <= bottom; ++row) {
            for (ROWCOL col = left; col <= right; ++col) {
                out += Value(row, col) + (col < right ? u"|" : u"");
            }
            out += row < bottom ? u"/" : u"";
        }
        return out;
    }
    void Select(std::initializer_list<CGXRange> ranges) {
        CGXRangeList& selected = grid.GetParam()->m_selectedRanges;
        selected.DeleteAll();
        for (const CGXRange& range : ranges) {
            selected.AddRange(new CGXRange(range));
        }
    }
    CObList& UndoList() { return grid.GetParam()->GetUndoList(); }
    // The test's arrangement is no step the user could undo.
    void ForgetHistory() {
        for (CObList* list : {&UndoList(), &grid.GetParam()->GetRedoList()}) {
            while (!list->IsEmpty()) {
                delete static_cast<CObject*>(list->RemoveHead());
            }
        }
    }
    std::u16string LastUndoName() {
        if (UndoList().IsEmpty()) {
            return u"(none)";
        }
        return static_cast<CGXCommand*>(static_cast<CObject*>(UndoList().GetHead()))->GetName();
    }

    static void ClearClipboard() {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    // The clipboard's Unicode text up to its NUL; "(none)" without it.
    static std::u16string ClipboardText() {
        std::u16string text = u"(none)";
        if (::OpenClipboard(nullptr)) {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<LPCWSTR>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
        }
        return text;
    }
    // Text on the clipboard as another program would leave it.
    static void PutClipboardText(const std::u16string& text) { testsupport::PutClipboardText(text); }
    static bool ClipboardHas(UINT format) { return ::IsClipboardFormatAvailable(format) != FALSE; }

    DefaultLibraryStarted started;
    EditingGrid grid;
    GridHost host;
    MessageBoxResponder previous;
    std::vector<std::u16string> boxes;
    int answer = IDOK;
};

} // namespace gridtest
