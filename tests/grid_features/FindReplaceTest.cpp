// Find and replace: Find Next searches the current cell and then the current column only (never wrapping,
// never the headers, never a disabled cell), with or without the case; Replace All keeps the case of what it
// leaves and is one undo step; the dialog: one at a time, its commands reach the grid, it goes with its grid.
#include "grid/base/GridResourceIds.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/framework/CFindReplaceDialog.h"
#include "tests/grid_features/EditingTestSupport.h"

#include <string>

namespace gridtest {
namespace {

// Puts "apple" in three different cases into column 3, at rows 2, 5 and 8, so that one search text
// hits or misses depending on case, direction and start row. Tests either call the grid directly
// or press buttons in the dialog. Results are read back from the current cell, the cell values,
// the undo list and the grid's notFound list. The state behind GXGetFindReplaceInfo is shared with
// the dialog and outlives a single call, so a test that changes its transaction flag has to allow
// for that.
struct FindReplaceTest : EditingFixture {
    void SetUp() override {
        EditingFixture::SetUp();
        Set(2, 3, u"apple");
        Set(5, 3, u"Pineapple");
        Set(8, 3, u"APPLE pie");
        // Filling the cells must not count as history, because tests expect exactly one undo step,
        // or none, after their own commands.
        ForgetHistory();
    }
    void TearDown() override {
        // A test may end with its dialog still open. It is closed while the fixture's grid still
        // exists, before the base class tears down, so the next test does not start with this one.
        if (CFindReplaceDialog* dialog = GXGetFindReplaceInfo().m_pFindReplaceDlg) {
            dialog->DestroyWindow();
        }
        EditingFixture::TearDown();
    }
    // Gives the position as "row,column", for example "5,3", or "none" without a current cell, so
    // one comparison checks both numbers.
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? std::to_string(row) + "," + std::to_string(col) : "none";
    }
    // Finds down from the current cell; the cell it ends on.
    std::string FindNext(const char16_t* text, BOOL matchCase = FALSE, BOOL down = TRUE) {
        // The search itself runs inside this call. A miss shows up as an unchanged position and an
        // entry in grid.notFound, not as a return value.
        grid.SetFindText(text, down, matchCase);
        return Current();
    }
    // Delivers what was posted (a dialog closes by a posted Cancel).
    static void Pump() {
        MSG msg;
        // A null window takes messages for any window of this thread. Peeking instead of getting
        // lets the loop end once the queue is empty rather than wait.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The open dialog's text field and command button, as the user would use them.
    static void DialogCommand(CFindReplaceDialog* dialog, const char16_t* find, const char16_t* replace, int button) {
        ::SetDlgItemTextW(dialog->GetSafeHwnd(), edt1, find);
        // Null leaves the replace field alone, for the find-only dialog or for a command that does
        // not use it.
        if (replace) {
            ::SetDlgItemTextW(dialog->GetSafeHwnd(), edt2, replace);
        }
        // Sent, not posted, so the command has run to its end when this returns and callers can
        // check the grid at once.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
};

TEST_F(FindReplaceTest, FindNextGoesDownTheColumnWithoutWrappingRound) {
    // The start is itself a hit: the first search stays at row 2, and only the repeated one moves
    // on, to row 5, where "Pineapple" contains the text.
    ASSERT_TRUE(grid.SetCurrentCell(2, 3));
    EXPECT_EQ(FindNext(u"apple"), "2,3") << "the current cell's own text first";
    EXPECT_EQ(FindNext(u"apple"), "5,3");
    EXPECT_EQ(FindNext(u"apple"), "8,3") << "without the case, APPLE is apple";
    EXPECT_TRUE(grid.notFound.empty());
    EXPECT_EQ(FindNext(u"apple"), "8,3");
    // Exactly one entry also shows that the three searches before it reported no miss.
    EXPECT_EQ(grid.notFound, std::vector<std::u16string>{u"apple"}) << "nothing below the last: a beep, no wrap";
}

TEST_F(FindReplaceTest, MatchCaseDisabledCellsAndTheOtherColumnsAreLeftOut) {
    CGXStyle disabled;
    disabled.SetEnabled(FALSE);
    grid.SetStyleRange(CGXRange(5, 3, 5, 3), &disabled);
    Set(3, 4, u"apple"); // another column
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    EXPECT_EQ(FindNext(u"APPLE", TRUE), "8,3") << "only the upper-case one, past the disabled cell";
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    // Without the case the text of row 5 would match too, so going from row 2 straight to row 8
    // shows that being disabled is what leaves it out.
    EXPECT_EQ(FindNext(u"apple"), "2,3");
    EXPECT_EQ(FindNext(u"apple"), "8,3");
}

TEST_F(FindReplaceTest, SearchingUpEndsAtRowOneAndNeverSearchesTheHeaders) {
    ASSERT_TRUE(grid.SetCurrentCell(9, 3));
    EXPECT_EQ(FindNext(u"apple", FALSE, FALSE), "8,3");
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    EXPECT_EQ(FindNext(u"C", FALSE, FALSE), "1,3") << "the column header is C";
    // One entry in all: the search from row 9 found its hit, and the one from row 1 was reported
    // as a miss.
    EXPECT_EQ(grid.notFound.size(), 1u);
}

TEST_F(FindReplaceTest, ReplaceAllKeepsTheCaseOfWhatItLeavesAndIsOneUndoStep) {
    Set(4, 3, u"aBcD abc");
    Set(6, 3, u"ABC");
    ForgetHistory();
    ASSERT_TRUE(grid.SetCurrentCell(4, 3));
    // Ignoring the case, "aBcD abc" has two hits, "Bc" and "bc". Both become "Xy" exactly as
    // typed, while the a, the D and the blank around them stay, giving "aXyD aXy".
    grid.OnReplaceAll(u"bc", u"Xy", FALSE);
    EXPECT_EQ(Value(4, 3), u"aXyD aXy");
    EXPECT_EQ(Value(6, 3), u"AXy");
    // Three hits in two cells still make a single step, so the one Undo below has to bring back
    // both cells.
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(LastUndoName(), u"Replace All");
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Value(4, 3), u"aBcD abc");
    EXPECT_EQ(Value(6, 3), u"ABC");

    // Relies on the Undo above having restored both texts. With the case matched only "ABC"
    // contains "BC"; "Bc" and "bc" do not.
    grid.OnReplaceAll(u"BC", u"-", TRUE);
    EXPECT_EQ(Value(4, 3), u"aBcD abc") << "match case: not this one";
    EXPECT_EQ(Value(6, 3), u"A-");
}

TEST_F(FindReplaceTest, ReplaceAllStartsAtTheCurrentRowAndReplacingNothingLeavesNoStep) {
    ASSERT_TRUE(grid.SetCurrentCell(3, 3));
    grid.OnReplaceAll(u"apple", u"pear", FALSE);
    // Block joins the rows with slashes and an empty cell adds nothing between them, so three
    // slashes in a row stand for two empty rows. Row 2 lies above the start and keeps "apple".
    EXPECT_EQ(Block(2, 3, 8, 3), u"apple///Pinepear///pear pie");
    ForgetHistory();
    grid.OnReplaceAll(u"plum", u"pear", FALSE);
    // A run without a hit must not leave an empty step that the user would have to undo.
    EXPECT_EQ(UndoList().GetCount(), 0);
    EXPECT_EQ(grid.notFound, std::vector<std::u16string>{u"plum"});
}

TEST_F(FindReplaceTest, ReplaceAllReplacesCellsOfAnyLength) {
    // A static cell: replaced by the feature itself, not by an edit.
    CGXStyle statics;
    statics.SetControlId(IDS_GRID_CTRL_STATIC);
    grid.SetStyleRange(CGXRange(10, 3, 10, 3), &statics);
    const std::u16string longText(1500, u'a');
    Set(10, 3, longText.c_str());
    // Starting at row 10 keeps the fixture's own texts, two of which contain a lower-case a, out
    // of the run.
    ASSERT_TRUE(grid.SetCurrentCell(10, 3));
    // Every one of the 1500 characters is a hit and grows to two, so the text doubles in length
    // while it is being replaced.
    grid.OnReplaceAll(u"a", u"bc", TRUE);
    std::u16string expected;
    for (int i = 0; i < 1500; ++i) {
        expected += u"bc";
    }
    EXPECT_EQ(Value(10, 3), expected) << "3000 characters, past any fixed buffer";
}

TEST_F(FindReplaceTest, StoppingReplaceAllKeepsWhatItDidAsOneStepOrRollsItBack) {
    // Turns true as soon as row 2 has been replaced, which stops the run before it changes rows 5
    // and 8.
    const auto replacedFirst = [this] { return Value(2, 3) == u"pear"; };
    {
        // The inner block limits the stop to this one call, so the checks and the Undo after it
        // run without it. FALSE keeps what was done; TRUE, further down, rolls it back.
        StoppingLongOperation stop(replacedFirst, FALSE);
        ASSERT_TRUE(grid.SetCurrentCell(2, 3));
        grid.OnReplaceAll(u"apple", u"pear", FALSE);
    }
    EXPECT_EQ(Block(2, 3, 8, 3), u"pear///Pineapple///APPLE pie") << "stopped after the first hit";
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(LastUndoName(), u"Replace All");
    // Row 2 must read "apple" again before the next run, or the stop condition would be true from
    // the start.
    ASSERT_TRUE(grid.Undo());
    ForgetHistory();

    {
        StoppingLongOperation stop(replacedFirst, TRUE);
        grid.OnReplaceAll(u"apple", u"pear", FALSE);
    }
    EXPECT_EQ(Block(2, 3, 8, 3), u"apple///Pineapple///APPLE pie") << "rolled back";
    EXPECT_EQ(UndoList().GetCount(), 0);

    // Outside a transaction there is nothing to roll back: the stop reaches the caller.
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    // This flag lives in the shared info, not in the grid, so it is set back to TRUE after the
    // call.
    info.m_bTransaction = FALSE;
    bool stopped = false;
    {
        StoppingLongOperation stop(replacedFirst, FALSE);
        try {
            grid.OnReplaceAll(u"apple", u"pear", FALSE);
        } catch (CUserException* e) {
            stopped = true;
            // The exception is caught by pointer, so the handler has to free it.
            e->Delete();
        }
    }
    info.m_bTransaction = TRUE;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Block(2, 3, 8, 3), u"pear///Pineapple///APPLE pie");
}

TEST_F(FindReplaceTest, ReplaceReplacesTheHitAndGoesOnToTheNext) {
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    // Row 1 is empty and so no hit: this call has nothing to replace and only moves to row 2. The
    // second call starts on a hit, replaces it and moves on to row 5.
    grid.OnReplaceSel(u"apple", TRUE, FALSE, u"pear");
    EXPECT_EQ(Current(), "2,3") << "the first press finds";
    grid.OnReplaceSel(u"apple", TRUE, FALSE, u"pear");
    EXPECT_EQ(Current(), "5,3") << "the next replaces and finds again";
    ASSERT_TRUE(grid.TransferCurrentCell());
    EXPECT_EQ(Value(2, 3), u"pear");
}

TEST_F(FindReplaceTest, TheDialogsCommandsDriveTheGridAndOneDialogIsOpenAtATime) {
    ASSERT_TRUE(grid.SetCurrentCell(5, 3));
    grid.ShowFindReplaceDialog(TRUE);
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    CFindReplaceDialog* find = info.m_pFindReplaceDlg;
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(info.m_bFindOnly);
    EXPECT_EQ(find->GetFindString(), CString(u"Pineapple")) << "the current cell's text is proposed";
    // The window handle is kept because the dialog object may no longer exist when the closing is
    // checked.
    const HWND findWindow = find->GetSafeHwnd();

    grid.ShowFindReplaceDialog(FALSE);
    // Until the posted Cancel is delivered the old window still exists, and the next check would
    // fail.
    Pump();
    EXPECT_FALSE(::IsWindow(findWindow)) << "the find dialog went";
    CFindReplaceDialog* replace = info.m_pFindReplaceDlg;
    ASSERT_NE(replace, nullptr);
    EXPECT_FALSE(info.m_bFindOnly);

    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    // In the common dialog psh2 is Replace All, psh1 is Replace and IDOK is Find Next. The start
    // at row 1 puts all three hits within reach.
    DialogCommand(replace, u"apple", u"pear", psh2);
    EXPECT_EQ(Block(2, 3, 8, 3), u"pear///Pinepear///pear pie");
    EXPECT_EQ(LastUndoName(), u"Replace All");

    DialogCommand(replace, u"pie", nullptr, IDOK);
    EXPECT_EQ(Current(), "8,3") << "Find Next";

    const HWND replaceWindow = replace->GetSafeHwnd();
    // This Cancel is sent directly, so the window is gone on return and no pumping is needed.
    replace->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindow(replaceWindow));
    EXPECT_EQ(info.m_pFindReplaceDlg, nullptr);
}

// What the dialog shows when it opens: the current cell's text, or the last search's when the cell is empty;
// the last replace text; the last direction and case; never the whole-word option.
TEST_F(FindReplaceTest, TheDialogOpensWithTheCellsTextAndTheLastSearchsOptions) {
    struct Case {
        const char* name;
        BOOL findOnly;
        ROWCOL row; // the current cell's row, in column 3
        BOOL down, matchCase;
        const char16_t* find;
    } cases[] = {
        {"find, down, any case, over a cell with text", TRUE, 5, TRUE, FALSE, u"Pineapple"},
        {"find, up, the case matched, over an empty cell", TRUE, 3, FALSE, TRUE, u"last"},
        {"replace, over an empty cell", FALSE, 3, TRUE, TRUE, u"last"},
    };
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Known values are set before each opening, so no case depends on what the previous dialog
        // left. Row 5 has text that wins over "last"; row 3 is empty and falls back to it.
        info.m_strFind = u"last";
        info.m_strReplace = u"then";
        info.m_bSearchDown = c.down;
        info.m_bCase = c.matchCase;
        ASSERT_TRUE(grid.SetCurrentCell(c.row, 3));
        grid.ShowFindReplaceDialog(c.findOnly);
        ASSERT_NE(info.m_pFindReplaceDlg, nullptr);
        const HWND dialog = info.m_pFindReplaceDlg->GetSafeHwnd();
        char16_t text[64] = {};
        ::GetDlgItemTextW(dialog, edt1, text, 64);
        EXPECT_EQ(std::u16string(text), c.find);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, chx1))) << "no whole-word option";
        EXPECT_EQ(::IsDlgButtonChecked(dialog, chx2), c.matchCase ? BST_CHECKED : BST_UNCHECKED);
        // The direction is checked in the find dialog only, where rad1 is up and rad2 down, and
        // the replace text in the replace dialog only.
        if (c.findOnly) {
            EXPECT_EQ(::IsDlgButtonChecked(dialog, rad2), c.down ? BST_CHECKED : BST_UNCHECKED);
        } else {
            ::GetDlgItemTextW(dialog, edt2, text, 64);
            EXPECT_EQ(std::u16string(text), u"then");
        }
        ::DestroyWindow(dialog);
    }
}

TEST_F(FindReplaceTest, OpeningMakesTheFirstShownCellCurrentOrBringsTheCurrentOneIntoView) {
    grid.SetRowCount(100);
    grid.SetTopRow(40);
    grid.ShowFindReplaceDialog(TRUE);
    EXPECT_EQ(Current(), "40,1") << "no current cell: the top-left one shown";
    GXGetFindReplaceInfo().m_pFindReplaceDlg->DestroyWindow();

    ASSERT_TRUE(grid.SetCurrentCell(90, 3));
    // Scrolling back to the top puts row 90 out of view, so opening the dialog has to scroll. How
    // far depends on the window's height, so the checks accept any top row from 2 to 90.
    grid.SetTopRow(1);
    grid.ShowFindReplaceDialog(TRUE);
    EXPECT_GT(grid.GetTopRow(), 1u) << "scrolled to the current cell";
    EXPECT_LE(grid.GetTopRow(), 90u);
    GXGetFindReplaceInfo().m_pFindReplaceDlg->DestroyWindow();

    EditingGrid empty;
    GridHost emptyHost(&empty);
    empty.Initialize();
    empty.ShowFindReplaceDialog(TRUE);
    EXPECT_EQ(GXGetFindReplaceInfo().m_pFindReplaceDlg, nullptr) << "a grid without cells opens none";
}

TEST_F(FindReplaceTest, OpeningTheSameKindAgainShowsTheDialogThatIsOpen) {
    grid.ShowFindReplaceDialog(TRUE);
    CFindReplaceDialog* find = GXGetFindReplaceInfo().m_pFindReplaceDlg;
    ASSERT_NE(find, nullptr);
    const HWND window = find->GetSafeHwnd();
    // Hidden first, so that being visible at the end can only come from the second opening.
    find->ShowWindow(SW_HIDE);
    grid.ShowFindReplaceDialog(TRUE);
    // Delivers a posted close, if there were one, before checking that the same dialog survived.
    Pump();
    EXPECT_EQ(GXGetFindReplaceInfo().m_pFindReplaceDlg, find);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
}

// The options set in the dialog go with each of its commands: the direction and the case with Find Next, the
// case with Replace and Replace All; Replace All from the dialog is one undo step even after code ran one
// outside a transaction.
TEST_F(FindReplaceTest, TheDialogsOptionsGoWithItsCommands) {
    ASSERT_TRUE(grid.SetCurrentCell(9, 3));
    grid.ShowFindReplaceDialog(TRUE);
    CFindReplaceDialog* find = GXGetFindReplaceInfo().m_pFindReplaceDlg;
    ASSERT_NE(find, nullptr);
    const HWND window = find->GetSafeHwnd();
    ::CheckRadioButton(window, rad1, rad2, rad1); // up
    DialogCommand(find, u"apple", nullptr, IDOK);
    EXPECT_EQ(Current(), "8,3");
    // Row 8 is now the current cell and a hit itself, yet the repeated search goes on upwards to
    // row 5.
    DialogCommand(find, u"apple", nullptr, IDOK);
    EXPECT_EQ(Current(), "5,3") << "on up";
    ::CheckDlgButton(window, chx2, BST_CHECKED);
    ::CheckRadioButton(window, rad1, rad2, rad2);
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    // Ignoring the case, this would stop at row 2; reaching row 8 shows that the check box was
    // read with the command.
    DialogCommand(find, u"APPLE", nullptr, IDOK);
    EXPECT_EQ(Current(), "8,3") << "the case matched";

    grid.ShowFindReplaceDialog(FALSE);
    Pump();
    CFindReplaceDialog* replace = GXGetFindReplaceInfo().m_pFindReplaceDlg;
    ASSERT_NE(replace, nullptr);
    ::CheckDlgButton(replace->GetSafeHwnd(), chx2, BST_CHECKED);
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    DialogCommand(replace, u"APPLE", u"pear", psh1);
    EXPECT_EQ(Current(), "8,3") << "Replace finds first, the case matched";
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    GXGetFindReplaceInfo().m_bTransaction = FALSE; // as code may leave it
    ForgetHistory();
    // Only row 8 contains "APPLE" in capitals, so rows 2 and 5 stay. The flag was FALSE just
    // before, so the single undo step shows that the dialog's command does not depend on it.
    DialogCommand(replace, u"APPLE", u"pear", psh2);
    EXPECT_EQ(Block(2, 3, 8, 3), u"apple///Pineapple///pear pie") << "Replace All, the case matched";
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(LastUndoName(), u"Replace All");
}

// The dialog's commands go to the grid the user last activated, or that opened it since.
TEST_F(FindReplaceTest, TheDialogSearchesTheGridLastActivatedOrOpenedFrom) {
    EditingGrid other;
    GridHost otherHost(&other);
    other.Initialize();
    other.SetRowCount(12);
    other.SetColCount(12);
    // The only hit here is in row 6, while the fixture's grid has its first in row 2, so the
    // position reached tells which grid was searched.
    other.SetValueRange(CGXRange(6, 3, 6, 3), u"apple");
    ASSERT_TRUE(other.SetCurrentCell(1, 3));
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));

    // The other grid is activated first, so that opening the dialog from the fixture's grid has to
    // take the commands over.
    other.OnActivateGrid(TRUE);
    grid.ShowFindReplaceDialog(TRUE);
    CFindReplaceDialog* find = GXGetFindReplaceInfo().m_pFindReplaceDlg;
    ASSERT_NE(find, nullptr);
    DialogCommand(find, u"apple", nullptr, IDOK);
    EXPECT_EQ(Current(), "2,3") << "opened from this grid";

    other.OnActivateGrid(TRUE);
    DialogCommand(find, u"apple", nullptr, IDOK);
    // Had the command still gone to this grid, it would have moved on to row 5.
    EXPECT_EQ(Current(), "2,3");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(other.GetCurrentCell(row, col));
    EXPECT_EQ(row, 6u) << "the grid the user went to";
    // Closed while the other grid still exists, since that local grid is destroyed before TearDown
    // runs.
    find->DestroyWindow();
}

TEST_F(FindReplaceTest, ADialogGoesWithTheGridItWasOpenedFor) {
    {
        EditingGrid other;
        GridHost otherHost(&other);
        other.Initialize();
        other.SetRowCount(3);
        other.SetColCount(3);
        other.ShowFindReplaceDialog(TRUE);
        ASSERT_NE(GXGetFindReplaceInfo().m_pFindReplaceDlg, nullptr);
        const HWND dialog = GXGetFindReplaceInfo().m_pFindReplaceDlg->GetSafeHwnd();
        // The fixture's grid did not open this dialog, so losing its window must not close it;
        // only the end of the other grid's window may.
        grid.DestroyWindow();
        EXPECT_TRUE(::IsWindow(dialog)) << "another grid's window leaves it open";
        other.DestroyWindow();
        Pump();
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_EQ(GXGetFindReplaceInfo().m_pFindReplaceDlg, nullptr);
    }
}

} // namespace
} // namespace gridtest
