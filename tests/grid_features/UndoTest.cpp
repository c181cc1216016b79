// Undo and redo on the headless grid: every kind of change comes back as it was and goes again, a
// transaction is one step, the list keeps its limit, and a change too large for the undo buffer asks first.
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_features/CGXCommand.h"
#include "grid_features/CGXCommandFactory.h"
#include "grid_features/CGXDataCopyMoveCellsImp.h"
#include "grid_input/CGXCurrencyEdit.h"
#include "platform/base/Locale.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CMenu.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid_input/GridInputTestSupport.h"

#include <functional>
#include <string>

namespace gridtest {
namespace {

// What a user could see of the grid: its shape, every value (header labels included) and every size.
struct Snapshot {
    ROWCOL rows = 0;
    ROWCOL cols = 0;
    ROWCOL frozenRows = 0;
    ROWCOL frozenCols = 0;
    std::vector<std::u16string> values;
    std::vector<int> sizes;
    // Compares the members in order, so two grids are equal only if shape, values and sizes all
    // agree.
    bool operator==(const Snapshot&) const = default;
};

// Both loops start at 0, where the header labels are, and include the last row and column. A grid
// of 12 rows and 6 columns gives 13 x 7 = 91 values and 13 + 7 = 20 sizes, the row heights before
// the column widths.
Snapshot Take(CGXGridCore& grid) {
    Snapshot s;
    s.rows = grid.GetRowCount();
    s.cols = grid.GetColCount();
    s.frozenRows = grid.GetFrozenRows();
    s.frozenCols = grid.GetFrozenCols();
    for (ROWCOL row = 0; row <= s.rows; ++row) {
        s.sizes.push_back(grid.GetRowHeight(row));
        for (ROWCOL col = 0; col <= s.cols; ++col) {
            s.values.emplace_back(grid.GetValueRowCol(row, col).GetString());
        }
    }
    for (ROWCOL col = 0; col <= s.cols; ++col) {
        s.sizes.push_back(grid.GetColWidth(col));
    }
    return s;
}

// A style with nothing but a value set, for changes that are to show up as text in a Snapshot.
CGXStyle Value(const char16_t* text) {
    CGXStyle style;
    style.SetValue(text);
    return style;
}

// A small grid with undo installed and a message box responder in place of the user: each prompt's
// text is kept in prompts and answered with answer, so a test chooses OK or Cancel before it makes
// the change. Both lists have their newest command at the head.
struct UndoTest : EngineFixture {
    void SetUp() override {
        GridLibraryState::Instance().LoadTexts();
        Init(12, 6);
        // Something in every kind of place a change can take away.
        CGXStyle cell = Value(u"cell");
        CGXStyle row = Value(u"row");
        grid.SetStyleRange(CGXRange(4, 2, 4, 2), &cell);
        // In row 5 this stored cell meets the row style set next, so a change to the row has to
        // bring back both.
        grid.SetStyleRange(CGXRange(5, 5, 6, 5), &cell);
        grid.SetStyleRange(CGXRange().SetRows(5, 5), &row);
        grid.SetRowHeight(5, 5, 30);
        grid.SetColWidth(2, 2, 140);
        // Installed only after the cells and sizes are set, so none of the preparation is on the
        // undo list when a test begins.
        InstallUndoRedo(&grid);
        previous = DisplaySetMessageBoxResponder([this](HWND, const std::u16string&, const std::u16string& text,
                                                        UINT) {
            prompts.push_back(text);
            return answer;
        });
    }
    void TearDown() override {
        // The responder captured this fixture, so it must not outlive it: a later message box
        // would call into a destroyed object.
        DisplaySetMessageBoxResponder(previous);
        EngineFixture::TearDown();
    }
    CObList& UndoList() { return grid.GetParam()->GetUndoList(); }
    CObList& RedoList() { return grid.GetParam()->GetRedoList(); }
    // Empties both lists, for tests that count commands after preparing the grid. Taking a command
    // off a list does not free it, so each one is deleted here.
    void ForgetHistory() {
        for (CObList* list : {&UndoList(), &RedoList()}) {
            while (!list->IsEmpty()) {
                delete static_cast<CObject*>(list->RemoveHead());
            }
        }
    }

    MessageBoxResponder previous;
    std::vector<std::u16string> prompts;
    // OK unless a test says otherwise, so a prompt nobody expected does not stop a change; tests
    // that care look at prompts.
    int answer = IDOK;
};

// Each case ends on an undo, so the next one starts from the same grid. The second undo is there
// to check the command that redo recorded, not just the one made by the change itself.
TEST_F(UndoTest, EveryKindOfChangeUndoesAndRedoesExactly) {
    const CGXStyle text = Value(u"new");
    struct Case {
        const char* name;
        std::function<BOOL()> change;
    } cases[] = {
        {"values over stored and empty cells", [&] { return grid.SetStyleRange(CGXRange(4, 1, 5, 3), &text); }},
        {"a whole row's style", [&] { return grid.SetStyleRange(CGXRange().SetRows(5, 6), &text); }},
        {"inserting rows", [&] { return grid.InsertRows(3, 2); }},
        {"removing rows with values, a row style and a height", [&] { return grid.RemoveRows(4, 6); }},
        {"inserting columns", [&] { return grid.InsertCols(1, 1); }},
        {"removing columns", [&] { return grid.RemoveCols(2, 5); }},
        {"row heights", [&] { return grid.SetRowHeight(2, 6, 40); }},
        {"column widths", [&] { return grid.SetColWidth(1, 3, 55); }},
        {"the default row height", [&] { return grid.SetDefaultRowHeight(25); }},
        {"the default column width", [&] { return grid.SetDefaultColWidth(70); }},
        {"frozen rows", [&] { return grid.SetFrozenRows(2, 1); }},
        {"frozen columns", [&] { return grid.SetFrozenCols(3); }},
        {"a base style", [&] {
             // The value given to the standard style shows in cells that have none of their own,
             // which is how a Snapshot can see this change.
             const CGXStylesMap& map = *grid.GetParam()->GetStylesMap();
             return grid.ChangeBaseStyle(map.standardStyleId, text);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = Take(grid);
        ASSERT_TRUE(c.change());
        const Snapshot after = Take(grid);
        // A change without effect would pass every check below, so it has to be ruled out first.
        ASSERT_NE(after, before);
        EXPECT_TRUE(grid.Undo());
        EXPECT_EQ(Take(grid), before);
        EXPECT_TRUE(grid.Redo());
        EXPECT_EQ(Take(grid), after);
        EXPECT_TRUE(grid.Undo());
        EXPECT_EQ(Take(grid), before);
    }
    // Each undo made room in the redo list and each redo took it back: nothing is left over but the last.
    EXPECT_EQ(UndoList().GetCount(), 0);
    // The last undo of each case leaves a command here and the next case's change drops it, so
    // only the base style's remains.
    EXPECT_EQ(RedoList().GetCount(), 1);
    EXPECT_FALSE(grid.Undo());
}

TEST_F(UndoTest, ANewChangeDropsWhatCouldBeRedoneAndRedoGoesBackToTheCell) {
    const CGXStyle text = Value(u"x");
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &text);
    // Undo shows the cell it changed, and redo goes back to that cell, wherever the user stood meanwhile.
    grid.SetCurrentCell(7, 3);
    EXPECT_TRUE(grid.Undo());
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 2u);
    // Away from (2,2) again, so that being there afterwards is redo's doing and not left over from
    // undo.
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(grid.Redo());
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 2u);

    // A change whose replay does not make a cell current: redo itself goes back to the cell undo showed.
    grid.SetRowHeight(3, 3, 44);
    EXPECT_TRUE(grid.Undo());
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    // The cell is read from the grid, not written down as a fixed address: what matters is that
    // redo returns to the one undo showed.
    const std::string shown = SpyControl::Cell(row, col);
    grid.SetCurrentCell(7, 4);
    EXPECT_TRUE(grid.Redo());
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(SpyControl::Cell(row, col), shown);

    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(RedoList().GetCount(), 1);
    // The undo just before left one command to redo; this change empties the list, since that
    // command no longer fits the grid it would run on.
    grid.SetRowHeight(3, 3, 50);
    EXPECT_EQ(RedoList().GetCount(), 0);
    EXPECT_FALSE(grid.Redo());
}

TEST_F(UndoTest, UndoingACoverGoesToTheBlockAndUndoingAHideShowsTheRows) {
    grid.InstallCoveredCells();
    grid.InstallHideCells();
    // Gives the current cell as "row,col", or "none" if there is none, so that one comparison
    // covers both.
    const auto current = [&] {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    };
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 3, 4, 4));
    // Moves off the block first; without this, ending on (3,3) would prove nothing.
    grid.SetCurrentCell(8, 1);
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(current(), "3,3");
    grid.SetCurrentCell(8, 1);
    ASSERT_TRUE(grid.Redo());
    EXPECT_EQ(current(), "3,3");

    // The grid needs enough rows for 50 and 51 to lie far below the view when row 1 is at the top.
    grid.SetRowCount(60);
    ASSERT_TRUE(grid.HideRows(50, 51));
    grid.SetCurrentCell(2, 1);
    // Puts the view back at the top, so a larger top row afterwards can only come from undo
    // scrolling.
    grid.SetTopRow(1);
    ASSERT_TRUE(grid.Undo());
    EXPECT_GT(grid.GetTopRow(), 1u) << "the rows shown again are scrolled into view";
    EXPECT_EQ(current(), "2,1") << "the current cell stays";
}

TEST_F(UndoTest, ATransactionIsOneStepAndRollbackUndoesItWithoutATrace) {
    const Snapshot before = Take(grid);
    const CGXStyle text = Value(u"t");
    grid.BeginTrans(u"Edit");
    // The steps differ in kind on purpose: a value, an inserted row and a width must all go back
    // in one undo, and the row inserted at 2 must not disturb the value put in row 1 before it.
    grid.SetStyleRange(CGXRange(1, 1, 1, 1), &text);
    grid.InsertRows(2, 1);
    grid.BeginTrans(u"inner"); // nested: counted, no second step
    grid.SetColWidth(1, 1, 77);
    grid.CommitTrans();
    grid.CommitTrans();
    const Snapshot after = Take(grid);
    ASSERT_EQ(UndoList().GetCount(), 1);
    // The step bears the name given to the outer BeginTrans; "inner" is not kept.
    EXPECT_EQ(CString(static_cast<CGXCommand*>(UndoList().GetHead())->GetName()), CString(u"Edit"));

    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(Take(grid), before);
    EXPECT_TRUE(grid.Redo());
    EXPECT_EQ(Take(grid), after);

    // A transaction that records nothing leaves nothing.
    grid.BeginTrans(u"empty");
    grid.CommitTrans();
    EXPECT_EQ(UndoList().GetCount(), 1);

    // Only the outermost rollback acts; it records nothing to redo.
    grid.BeginTrans(u"outer");
    grid.BeginTrans(u"inner");
    grid.SetStyleRange(CGXRange(8, 1, 8, 6), &text);
    grid.SetFrozenRows(3);
    // Closes the inner level only: the three frozen rows are still there, and it takes the next
    // call to undo them together with the values in row 8.
    grid.Rollback();
    EXPECT_EQ(Take(grid).frozenRows, 3u);
    grid.Rollback();
    EXPECT_EQ(Take(grid), after);
    // This is still the "Edit" step redone above; the rolled back transaction added nothing to
    // either list.
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(RedoList().GetCount(), 0);
}

TEST_F(UndoTest, RemovingRowsIsOneNamedStep) {
    ASSERT_TRUE(grid.RemoveRows(2, 3));
    // The removal takes values, a row style and a height with it, yet it must count as a single
    // step for the user.
    ASSERT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(CString(static_cast<CGXCommand*>(UndoList().GetHead())->GetName()), CString(u"Removing rows ..."));
    ASSERT_TRUE(grid.InsertRows(1, 1));
    EXPECT_EQ(CString(static_cast<CGXCommand*>(UndoList().GetHead())->GetName()), CString(u"Insert Rows"));
}

TEST_F(UndoTest, TheListKeepsTheMaximumPlusOneAndDropsTheOldest) {
    // With a maximum of 3 the list holds 4. The six changes set 20 to 25, and those that set 22 to
    // 25 are kept; undoing all four ends at 21, the height before the oldest one kept.
    grid.GetParam()->m_nMaxUndoCount = 3;
    for (int height = 20; height < 26; ++height) {
        grid.SetRowHeight(1, 1, height);
    }
    EXPECT_EQ(UndoList().GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(grid.Undo());
    }
    EXPECT_FALSE(grid.Undo());
    EXPECT_EQ(grid.GetRowHeight(1), 21); // the two oldest steps are gone
}

TEST_F(UndoTest, AChangeTooLargeForTheUndoBufferAsksFirst) {
    const CGXStyle text = Value(u"big");
    // 0x8000 is 32768 rows in one column, the smallest size at which these tests expect the
    // question.
    const CGXRange tall(1, 1, 0x8000, 1);

    answer = IDCANCEL;
    // Cancel makes the call fail before anything is stored, so the first cell is still empty.
    EXPECT_FALSE(grid.SetStyleRange(tall, &text));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find(u"too large for the undo buffer"), std::u16string::npos);
    EXPECT_TRUE(grid.GetValueRowCol(1, 1).IsEmpty());

    answer = IDOK;
    EXPECT_TRUE(grid.SetStyleRange(tall, &text));
    EXPECT_EQ(grid.GetValueRowCol(0x8000, 1), CString(u"big"));
    EXPECT_EQ(UndoList().GetCount(), 0); // stored without a record

    // One row short of the limit needs no question.
    prompts.clear();
    // 0x7FFF is 32767 rows. Without a prompt the change is recorded as usual, so the list goes
    // from 0 to 1.
    EXPECT_TRUE(grid.SetStyleRange(CGXRange(1, 2, 0x7FFF, 2), &text));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(UndoList().GetCount(), 1);
}

TEST_F(UndoTest, RemovingTooManyRowsAsksAndCancelLeavesTheGrid) {
    // Undo is off while the grid grows, so that this is not a step of its own and the Undo at the
    // end finds only the removal.
    grid.GetParam()->EnableUndo(FALSE);
    grid.SetRowCount(0x8000);
    grid.GetParam()->EnableUndo(TRUE);
    answer = IDCANCEL;
    EXPECT_FALSE(grid.RemoveRows(1, 0x8000));
    EXPECT_EQ(grid.GetRowCount(), 0x8000u);
    EXPECT_EQ(prompts.size(), 1u);

    answer = IDOK;
    // The same call asks again; this time OK lets it go on without saving the contents.
    EXPECT_TRUE(grid.RemoveRows(1, 0x8000));
    EXPECT_EQ(grid.GetRowCount(), 0u);
    // Undo brings the rows back, without what they held.
    EXPECT_TRUE(grid.Undo());
    // The row count comes back because the step itself was recorded; the text that stood in (4,2)
    // was not.
    EXPECT_EQ(grid.GetRowCount(), 0x8000u);
    EXPECT_TRUE(grid.GetValueRowCol(4, 2).IsEmpty());
}

TEST_F(UndoTest, NoMemoryForWhatRemovedRowsHeldAsksAsATooLargeRemovalDoes) {
    // The memory runs out half-way through the cells of the rows: nothing saved is kept, and Cancel leaves
    // the grid as it was.
    grid.stylesUntilOutOfMemory = 10;
    // Rows 4 to 6 have 3 x 6 = 18 cells, so an allowance of 10 runs out among them and the part
    // saved up to then has to be thrown away.
    answer = IDCANCEL;
    EXPECT_FALSE(grid.RemoveRows(4, 6));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find(u"too large for the undo buffer"), std::u16string::npos);
    EXPECT_EQ(grid.GetRowCount(), 12u);
    EXPECT_EQ(grid.GetValueRowCol(4, 2), CString(u"cell"));
    EXPECT_EQ(UndoList().GetCount(), 0);

    // OK removes them without undo data: undo gives the rows back empty.
    grid.stylesUntilOutOfMemory = 10;
    answer = IDOK;
    EXPECT_TRUE(grid.RemoveRows(4, 6));
    // The shortage ends before Undo, which is to run under ordinary conditions.
    grid.stylesUntilOutOfMemory = -1;
    EXPECT_EQ(grid.GetRowCount(), 9u);
    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowCount(), 12u);
    EXPECT_TRUE(grid.GetValueRowCol(4, 2).IsEmpty());
}

// A data source that keeps undo information of its own: what it recorded while the mode was on goes with
// the removal's undo command and comes back to it when the removal is undone.
struct RecordingData : CGXData {
    // Hands back the old mode, so that whoever turns recording on for a removal can restore what
    // was set before.
    BOOL SetDataUndoMode(BOOL on) override {
        const BOOL old = recording;
        recording = on;
        return old;
    }
    BOOL RemoveRows(ROWCOL from, ROWCOL to) override {
        // Records only while the mode is on. A record nobody fetched is deleted first, so at most
        // one is pending at a time.
        if (recording) {
            delete pending;
            pending = new SpyRecord;
        }
        return CGXData::RemoveRows(from, to);
    }
    // The caller takes the record over: clearing pending keeps the destructor from deleting what a
    // command now holds, and a second call gets null.
    CObject* GetDataUndoInfo() override {
        CObject* info = pending;
        pending = nullptr;
        return info;
    }
    // The type is checked here, while the object still exists; the pointers kept in applied may be
    // compared later but not followed.
    BOOL ApplyDataUndoInfo(CObject* info, BOOL flag, int) override {
        applied.push_back(info);
        recorded.push_back(dynamic_cast<SpyRecord*>(info) != nullptr);
        flags.push_back(flag);
        return FALSE;
    }
    // Deletes only a record that was never fetched; deleting null does nothing.
    ~RecordingData() override { delete pending; }

    BOOL recording = FALSE;
    CObject* pending = nullptr;
    std::vector<CObject*> applied; // compared only: the command that held them is gone
    std::vector<bool> recorded;
    std::vector<BOOL> flags;
};

TEST_F(UndoTest, TheDataSourcesOwnUndoInformationTravelsWithTheRemoval) {
    // The new source takes the place of the fixture's data and is given the same 12 by 6, so rows
    // 4 to 6 exist to be removed.
    auto* data = new RecordingData;
    data->SetRowCount(12);
    data->SetColCount(6);
    grid.GetParam()->SetData(data, TRUE);
    ASSERT_TRUE(grid.RemoveRows(4, 6));
    EXPECT_FALSE(data->recording) << "the mode is back as it was";
    EXPECT_EQ(data->pending, nullptr) << "the command took it";
    EXPECT_TRUE(data->applied.empty());

    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowCount(), 12u);
    // The inserting command hands it back before and after storing the rows.
    ASSERT_EQ(data->applied.size(), 2u);
    EXPECT_EQ(data->recorded, (std::vector<bool>{true, true})) << "what it recorded of the removal";
    // Both calls get the same object, so the command has to keep it alive until the rows are
    // stored and the second call is done.
    EXPECT_EQ(data->applied[1], data->applied[0]);
    // The flag tells the two calls apart: TRUE before the rows are stored, FALSE after.
    EXPECT_EQ(data->flags, (std::vector<BOOL>{TRUE, FALSE}));
}

TEST_F(UndoTest, UndoFirstThrowsAwayAPendingEditAndTheMenuSaysSo) {
    const CGXStyle text = Value(u"x");
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &text);
    grid.SetCurrentCell(3, 3);
    // An active and modified control stands for typing that is not yet stored in the current cell,
    // (3,3).
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    CTestCmdUI item;
    grid.OnUpdateEditUndo(&item);
    EXPECT_TRUE(item.m_bEnabled);

    // This undo succeeds by dropping the edit alone: the command stays on the list and (2,2) keeps
    // its x.
    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(grid.GetValueRowCol(2, 2), CString(u"x"));

    // Ends the edit by hand, so the next Undo reaches the command itself.
    spy->SetActive(FALSE);
    EXPECT_TRUE(grid.Undo());
    EXPECT_TRUE(grid.GetValueRowCol(2, 2).IsEmpty());
    // With no edit pending and the undo list empty the item goes grey, while the step just undone
    // enables redo.
    grid.OnUpdateEditUndo(&item);
    EXPECT_FALSE(item.m_bEnabled);
    grid.OnUpdateEditRedo(&item);
    EXPECT_TRUE(item.m_bEnabled);
}

TEST_F(UndoTest, NothingIsRecordedWhileUndoIsOffOrTheGridIsReadOnlyStillUndoes) {
    const CGXStyle text = Value(u"x");
    grid.GetParam()->EnableUndo(FALSE);
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &text);
    // No CommitTrans follows: with undo off this must not hold up later recording, and the change
    // below is still a step that Undo takes back.
    grid.BeginTrans(u"off");
    EXPECT_EQ(UndoList().GetCount(), 0);
    grid.GetParam()->EnableUndo(TRUE);

    grid.SetStyleRange(CGXRange(3, 3, 3, 3), &text);
    // Set after the change, because what is tested is undoing in a grid that is already read-only;
    // the mode must still be on afterwards.
    grid.SetReadOnly(TRUE);
    EXPECT_TRUE(grid.Undo());
    EXPECT_TRUE(grid.GetValueRowCol(3, 3).IsEmpty());
    EXPECT_TRUE(grid.IsReadOnly());
}


// ---- The commands of moved cells, reordered data and range names

// Moves cells as the direct copy and move feature does: through the data, recording the way back.
struct MovingCells : CGXAbstractGridDirectCopyMoveCellsImp {
    // The copying calls only fill the interface; the tests here go through the two move calls.
    BOOL CopyCells(CGXGridCore*, const CGXRange&, ROWCOL, ROWCOL, UINT) override { return FALSE; }
    BOOL StoreCopyCells(CGXGridCore*, const CGXRange&, ROWCOL, ROWCOL) override { return FALSE; }
    // Takes over undoInfo and has three ways to end: a failed move deletes it, a recorded move
    // passes it to the new command, and an unrecorded move deletes it. A caller must not use the
    // pointer after the call.
    BOOL MoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol, CObject* undoInfo,
                   UINT flags, int ctCmd) override {
        // Noted before the store below, which gets undoInfo by reference and can put another
        // object in its place.
        given.push_back(undoInfo);
        // A null factory means this command type is not to be recorded; the same test decides
        // whether the data is asked to create undo information.
        auto* factory = grid->RecordingFactory(ctCmd);
        if (!grid->StoreMoveCells(range, destRow, destCol, undoInfo, factory != nullptr, ctCmd)) {
            delete undoInfo;
            return FALSE;
        }
        if (factory) {
            grid->AddCommand(factory->CreateMoveCellsCmd(range, destRow, destCol, undoInfo), ctCmd);
        } else {
            delete undoInfo;
        }
        grid->Redraw(flags);
        return TRUE;
    }
    // undoInfo goes both ways: it brings what an earlier move saved, to be put back, and on return
    // holds what this move saved if create is set.
    BOOL StoreMoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol,
                        CObject*& undoInfo, BOOL create, int ctCmd) override {
        return grid->GetParam()->GetData()->MoveCells(&range, destRow, destCol, &undoInfo, create, ctCmd);
    }
    // Kept for comparing addresses only, since the objects may be deleted by the move that
    // received them.
    std::vector<const CObject*> given;
};

// Logs what the reordering and range-name commands ask of the grid.
struct SpySort : CGXAbstractGridSortImp {
    // The result is TRUE, so the command that called counts as carried out.
    BOOL MoveDataRows(CGXGridCore*, const CGXRange& range, const CDWordArray& order, UINT flags, int ct) override {
        return Log("rows", range, order, flags, ct);
    }
    BOOL MoveDataCols(CGXGridCore*, const CGXRange& range, const CDWordArray& order, UINT flags, int ct) override {
        return Log("cols", range, order, flags, ct);
    }
    // The store and update calls are not what the commands under test should use; they fail or do
    // nothing and leave no entry in the log.
    BOOL StoreMoveDataRows(CGXGridCore*, const CGXRange&, const CDWordArray&) override { return FALSE; }
    BOOL StoreMoveDataCols(CGXGridCore*, const CGXRange&, const CDWordArray&) override { return FALSE; }
    void UpdateMoveDataRows(CGXGridCore*, const CGXRange&, UINT) override {}
    void UpdateMoveDataCols(CGXGridCore*, const CGXRange&, UINT) override {}
    // Makes one line per call. Rows 3 to 5 in the order 2, 0, 1 give "rows 3-5 2,0,1 flags 2 type
    // 2". The range is written by its top and bottom for columns too.
    BOOL Log(const char* kind, const CGXRange& range, const CDWordArray& order, UINT flags, int ct) {
        std::string entry = std::string(kind) + " " + std::to_string(range.top) + "-" + std::to_string(range.bottom);
        for (INT_PTR i = 0; i < order.GetSize(); ++i) {
            entry += (i ? "," : " ") + std::to_string(order[i]);
        }
        log.push_back(entry + " flags " + std::to_string(flags) + " type " + std::to_string(ct));
        return TRUE;
    }
    std::vector<std::string> log;
};

struct SpyRangeNames : CGXAbstractGridRangeNameImp {
    BOOL SetRangeName(CGXGridCore*, LPCTSTR name, const CGXRange& range, CObject* object, UINT flags,
                      int ct) override {
        // The object is logged only as present or not, which is enough to see that a deleted name
        // gets it back.
        log.push_back("set " + Narrow(name) + " " + std::to_string(range.top) + "," + std::to_string(range.left) +
                      (object ? " with object" : "") + " flags " + std::to_string(flags) + " type " +
                      std::to_string(ct));
        return TRUE;
    }
    BOOL GetRangeName(CGXGridCore*, LPCTSTR, CGXRange&) override { return FALSE; }
    BOOL DeleteRangeName(CGXGridCore*, LPCTSTR name, UINT flags, int ct) override {
        log.push_back("delete " + Narrow(name) + " flags " + std::to_string(flags) + " type " + std::to_string(ct));
        return TRUE;
    }
    // Cuts each 16-bit unit down to a char, which is enough for the plain ASCII names used here.
    static std::string Narrow(LPCTSTR text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }
    std::vector<std::string> log;
};

TEST_F(UndoTest, MovedCellsGoBackWithWhatTheyOverwroteAndComeAgain) {
    InstallDataCopyMoveCells();
    grid.InstallFeature<MovingCells>(kFeatureDirectCopyMoveCells);
    // The feature is fetched back from the grid so that the test can read which undo information
    // each move was given.
    auto* mover = static_cast<MovingCells*>(grid.GetFeature(kFeatureDirectCopyMoveCells));
    const CGXStyle over = Value(u"under");
    grid.SetStyleRange(CGXRange(5, 2, 5, 2), &over); // beneath where the cell at row 4 goes
    // Leaves the move as the only step; the value just put under its destination would count as
    // another.
    ForgetHistory();
    const Snapshot before = Take(grid);

    ASSERT_TRUE(grid.MoveCellsTo(CGXRange(4, 2, 4, 2), 5, 2));
    const Snapshot after = Take(grid);
    EXPECT_EQ(grid.GetValueRowCol(5, 2), CString(u"cell"));
    EXPECT_TRUE(grid.GetValueRowCol(4, 2).IsEmpty());
    ASSERT_EQ(UndoList().GetCount(), 1);
    auto* command = dynamic_cast<CGXMoveCellsCmd*>(static_cast<CObject*>(UndoList().GetHead()));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(CString(command->GetName()), CString(u"Move"));
    // The address is taken before Undo, because undoing hands the object on and the command is
    // gone afterwards.
    const CObject* recorded = command->UndoInfo();
    ASSERT_NE(recorded, nullptr);

    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(Take(grid), before);
    EXPECT_EQ(mover->given.back(), recorded) << "the way back took the first move's information";
    EXPECT_TRUE(grid.Redo());
    EXPECT_EQ(Take(grid), after);
    // Undoing once more checks that redo saved "under" again before the moved cell covered it.
    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(Take(grid), before);
}

TEST_F(UndoTest, AMoveCommandHandsOverItsInformationOnce) {
    grid.InstallFeature<MovingCells>(kFeatureDirectCopyMoveCells);
    auto* mover = static_cast<MovingCells*>(grid.GetFeature(kFeatureDirectCopyMoveCells));
    auto* factory = static_cast<CGXAbstractCommandFactory*>(grid.GetFeature(kFeatureUndoRedo));
    InstallDataCopyMoveCells();
    CObject* info = nullptr;
    const CGXRange cell(4, 2, 4, 2);
    // Moves the cell in the data itself, so no command is recorded, and keeps the undo information
    // to build the command by hand.
    grid.GetParam()->GetData()->MoveCells(&cell, 6, 2, &info, TRUE, 0);
    std::unique_ptr<CGXCommand> command(
        static_cast<CGXCommand*>(factory->CreateMoveCellsCmd(cell, 6, 2, info)));
    // The command made for a move from (4,2) to (6,2) runs the way back, so the text is in row 4
    // again.
    EXPECT_TRUE(command->Execute(&grid, kCmdRollback));
    EXPECT_EQ(grid.GetValueRowCol(4, 2), CString(u"cell"));
    // The first run gave its information away, and the mover deleted it or passed it on. The
    // second run must therefore send null, or the same object would be freed twice.
    EXPECT_TRUE(command->Execute(&grid, kCmdRollback));
    ASSERT_EQ(mover->given.size(), 2u);
    EXPECT_EQ(mover->given[0], info);
    EXPECT_EQ(mover->given[1], nullptr);
}

TEST_F(UndoTest, ReorderAndRangeNameCommandsCallTheirGridOperations) {
    grid.InstallFeature<SpySort>(kFeatureSort);
    grid.InstallFeature<SpyRangeNames>(kFeatureRangeName);
    auto* sort = static_cast<SpySort*>(grid.GetFeature(kFeatureSort));
    auto* names = static_cast<SpyRangeNames*>(grid.GetFeature(kFeatureRangeName));
    auto* factory = static_cast<CGXAbstractCommandFactory*>(grid.GetFeature(kFeatureUndoRedo));
    // Makes a new array on each call, so that no two commands share one.
    auto order = [] {
        auto* o = new CDWordArray;
        o->Add(2);
        o->Add(0);
        o->Add(1);
        return o;
    };
    auto* object = new CGXStyle; // whatever the name carried; the command keeps it
    // Each case pairs a command with the call it should make. A range name that had a range before
    // (TRUE) is set to it again, one that was new (FALSE) is deleted, and a deleted one is set
    // again with its object. The column case reads "cols 0-0" because a range of whole columns has
    // no rows to write.
    struct Case {
        CObject* command;
        const char16_t* name;
        const char* call;
        std::vector<std::string>* log;
    } cases[] = {
        {factory->CreateMoveDataRowsCmd(CGXRange().SetRows(3, 5), order()), u"Sort Rows",
         "rows 3-5 2,0,1 flags 2 type 2", &sort->log},
        {factory->CreateMoveDataColsCmd(CGXRange().SetCols(1, 3), order()), u"Sort Columns",
         "cols 0-0 2,0,1 flags 2 type 2", &sort->log},
        {factory->CreateSetRangeNameCmd(u"total", TRUE, CGXRange(2, 3, 4, 5)), u"Set Range Name",
         "set total 2,3 flags 2 type 2", &names->log},
        {factory->CreateSetRangeNameCmd(u"fresh", FALSE, CGXRange()), u"Set Range Name",
         "delete fresh flags 0 type 2", &names->log},
        {factory->CreateDeleteRangeNameCmd(u"old", CGXRange(7, 1, 7, 1), object), u"Delete Range Name",
         "set old 7,1 with object flags 2 type 2", &names->log},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGXCommand> command(static_cast<CGXCommand*>(c.command));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(CString(command->GetName()), CString(c.name));
        // Several cases share a log, so it is emptied first; then its one entry must come from
        // this command.
        c.log->clear();
        EXPECT_TRUE(command->Execute(&grid, kCmdUndo));
        ASSERT_EQ(c.log->size(), 1u) << c.call;
        EXPECT_EQ(c.log->front(), c.call);
    }
}

TEST_F(UndoTest, TheDefaultLimitKeeps513Commands) {
    ASSERT_EQ(grid.GetParam()->m_nMaxUndoCount, 512u);
    for (int i = 0; i < 514; ++i) {
        // The height alternates between 20 and 21, so that each call really changes something. Of
        // the 514 steps the oldest is dropped, which leaves the maximum of 512 plus one.
        grid.SetRowHeight(1, 1, 20 + i % 2);
    }
    EXPECT_EQ(UndoList().GetCount(), 513);
}

TEST_F(UndoTest, ABlockUndoesItsStepsNewestFirstAndRedoesThemInOrder) {
    const int original = grid.GetRowHeight(1);
    grid.BeginTrans(u"Heights");
    // Two changes to the same row make the order visible. Undone oldest first, the row would end
    // at 20 and not at its original height; redone newest first, it would end at 20 and not at 30.
    grid.SetRowHeight(1, 1, 20);
    grid.SetRowHeight(1, 1, 30);
    grid.CommitTrans();
    ASSERT_EQ(UndoList().GetCount(), 1);
    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowHeight(1), original);
    EXPECT_TRUE(grid.Redo());
    EXPECT_EQ(grid.GetRowHeight(1), 30);
    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowHeight(1), original);
}

TEST_F(UndoTest, ABlockStopsAtItsFirstFailingStepAndStaysToBeUndone) {
    auto* factory = static_cast<CGXAbstractCommandFactory*>(grid.GetFeature(kFeatureUndoRedo));
    // The block is put together by hand because a transaction records only steps that worked, and
    // this one needs a step that fails.
    auto* block = static_cast<CGXBlockCmd*>(factory->CreateBlockCmd(u"Steps"));
    // Run head first: a width, then a range name the grid has no store for, then a height.
    block->commands.AddTail(factory->CreateSetColWidthCmd(1, 1, {60}));
    // No range name feature is installed in this test, so this step cannot succeed.
    block->commands.AddTail(factory->CreateSetRangeNameCmd(u"total", TRUE, CGXRange(1, 1, 1, 1)));
    block->commands.AddTail(factory->CreateSetRowHeightCmd(1, 1, {33}));
    // The head is what Undo takes next.
    UndoList().AddHead(block);
    const int height = grid.GetRowHeight(1);

    EXPECT_FALSE(grid.Undo());
    // The width set by the first step is not taken back when the second one fails.
    EXPECT_EQ(grid.GetColWidth(1), 60) << "the step before the failure has run";
    EXPECT_EQ(grid.GetRowHeight(1), height) << "the steps after it have not";
    ASSERT_EQ(UndoList().GetCount(), 1);
    // The very same block is on the list again, so nothing was lost of what it holds.
    EXPECT_EQ(UndoList().GetHead(), block);
    EXPECT_EQ(RedoList().GetCount(), 0) << "the half-made opposite is dropped";
}

TEST_F(UndoTest, AStepInsideABlockShowsItsCellOnceTheWholeBlockHasRun) {
    grid.InstallCoveredCells();
    // The transaction wraps the cover command in a block, so here Undo runs the block and the
    // cover is only a step within it.
    grid.BeginTrans(u"Cover");
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 3, 4, 4));
    grid.CommitTrans();
    grid.SetCurrentCell(8, 1);
    ASSERT_TRUE(grid.Undo());
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    // The cell to show has to be passed up from the inner step to the block's undo, which goes
    // there at the end.
    EXPECT_EQ(SpyControl::Cell(row, col), "3,3");
    ASSERT_EQ(RedoList().GetCount(), 1);
    // The block made for redo takes over the name of the one undone.
    EXPECT_EQ(CString(static_cast<CGXCommand*>(RedoList().GetHead())->GetName()), CString(u"Cover"));
}

// Keeps the text a menu item would be given.
struct MenuItemUI : CCmdUI {
    // Keeps the text without passing it on, so the menu itself is unchanged and redo is asked with
    // the same item text as undo.
    void SetText(LPCTSTR text) override { shown = text; }
    std::u16string shown;
};

TEST_F(UndoTest, TheMenuItemsSayWhatUndoAndRedoWouldDo) {
    // One item serves for both queries, so its text is the format for undo and for redo, which is
    // why redo shows "&Undo " in the first case. With an empty item text the two built-in formats
    // are used. There is nothing to redo here, so %1 becomes empty.
    struct Case {
        const char16_t* itemText; // the item's own text, the format when the command has no string
        bool pendingEdit;
        const char16_t* undoShown;
        const char16_t* redoShown;
    } cases[] = {
        {u"&Undo %1\tCtrl+Z", false, u"&Undo Insert Rows\tCtrl+Z", u"&Undo \tCtrl+Z"},
        {u"", false, u"Undo Insert Rows", u"Redo "},
        {u"Undo %1", true, u"Undo Current Cell", u"Undo "},
    };
    constexpr UINT kItem = 0x7F31; // no string resource of that id
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemText, c.itemText + std::char_traits<char16_t>::length(c.itemText)));
        ForgetHistory();
        // The formats are cleared for each case; one kept from the case before would win over the
        // new item's text.
        grid.m_strUndoFormat.Empty();
        grid.m_strRedoFormat.Empty();
        ASSERT_TRUE(grid.InsertRows(1, 1));
        // A pending edit is what undo would drop first, so the item names the current cell and not
        // the inserted row.
        if (c.pendingEdit) {
            grid.SetCurrentCell(3, 3);
            spy->SetActive(TRUE);
            spy->SetModified(TRUE);
        }
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kItem, c.itemText);
        MenuItemUI item;
        item.m_nID = kItem;
        item.m_pMenu = &menu;
        grid.OnUpdateEditUndo(&item);
        EXPECT_EQ(item.shown, c.undoShown);
        grid.OnUpdateEditRedo(&item);
        EXPECT_EQ(item.shown, c.redoShown);
        // Ends the edit, so that it cannot reach into a following case or the end of the test.
        spy->SetActive(FALSE);
        menu.DestroyMenu();
    }
}

// Ctrl+Z in a currency cell's editor takes the last typing back once, by the editor's own undo. Had the
// grid's undo run as well, it would cancel the edit under the editor, whose undo would then bring the typing
// back unseen, to be stored when the cell is left.
struct CurrencyUndoTest : CellControlFixture<CGXCurrencyEdit> {
    void SetUp() override {
        // The locale comes first because the editor's text depends on it: the test expects "$9.00"
        // and "$0.50".
        ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
        auto* made = new CGXCurrencyEdit(&grid, CGXCurrencyEdit::kControlId);
        ASSERT_TRUE(made->CreateEditWindows(WS_CHILD));
        Init(made, CGXCurrencyEdit::kControlId);
        InstallUndoRedo(&grid);
    }
    void TearDown() override {
        CellControlFixture<CGXCurrencyEdit>::TearDown();
        // Takes back the user locale set for this test, so that tests run later do not inherit it.
        DolivaSetUserLocale(0);
    }
};

TEST_F(CurrencyUndoTest, CtrlZInTheEditorTakesTheTypingBackFromWhatIsStored) {
    grid.SetValueRange(CGXRange(1, 1, 1, 1), u"0.5", kMergeOverride, 0);
    grid.SetCurrentCell(1, 1);
    // Typing a 9 on the current cell opens the editor with the digit in place of the old amount,
    // hence "$9.00".
    grid.SendMessage(WM_CHAR, u'9', 1);
    // Messages that were posted, not sent, are handled here; the checks on the control come after
    // them.
    gridinputtest::DrainMessages();
    ASSERT_TRUE(control->IsActive());
    ASSERT_EQ(control->GetText(), CString(u"$9.00"));
    {
        // Ctrl counts as held down only inside this block, so it is released again before the cell
        // is left.
        HeldKeys ctrl({VK_CONTROL});
        // The key and the character the message loop makes of it.
        control->SendMessage(WM_KEYDOWN, 'Z', 1);
        control->SendMessage(WM_CHAR, 0x1A, 1);
        gridinputtest::DrainMessages();
    }
    EXPECT_EQ(control->GetText(), CString(u"$0.50"));
    // Leaving the cell is what stores the editor's content, and so what would reveal a 9 that had
    // come back unseen.
    grid.SetCurrentCell(2, 1);
    gridinputtest::DrainMessages();
    const CString stored = Value(1, 1);
    // Either spelling will do: 0.5 is the value as first set, 0.50 the editor's two decimals. A 9
    // in any form would mean that the typing was stored after all.
    EXPECT_TRUE(stored == CString(u"0.5") || stored == CString(u"0.50")) << ::testing::PrintToString(stored);
}

} // namespace
} // namespace gridtest
