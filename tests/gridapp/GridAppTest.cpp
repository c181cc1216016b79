// The grid test application on the headless display: both frames show the document's grid, the split frame's
// panes are panes of its splitter window, and a change made in one view reaches the others as a hint.
#include "GridApp.h"
#include "GridAppControlsSheet.h"
#include "GridAppDatabaseSheet.h"
#include "GridAppGallerySheet.h"
#include "GridAppLayoutSheet.h"
#include "GridAppListsSheet.h"

#include "grid/cells/CGXEditControl.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXStyle.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/display/MessageBox.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CFindReplaceDialog.h"
#include "platform/framework/CWinApp.h"
#include "platform/sound/RecordingSoundSink.h"
#include "platform/sound/Sound.h"
#include "tests/support/ClipboardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridapp {
namespace {

struct GridAppTest : ::testing::Test {
    void SetUp() override {
        app = OpenGridApp();
        ASSERT_NE(app.plain, nullptr);
        ASSERT_NE(app.split, nullptr);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(app.View(i), nullptr) << i;
            grids[i] = &app.View(i)->Grid();
        }
        for (CGXGridWnd* grid : grids) {
            grid->ValidateRect(nullptr);
        }
    }
    void TearDown() override {
        CloseGridApp(app);
        AfxDeleteTempMaps();
    }
    static BOOL NeedsPaint(CWnd& wnd) {
        CRect r;
        return wnd.GetUpdateRect(&r, FALSE);
    }

    CWinApp winApp{u"GridAppTest"};
    GridApp app;
    CGXGridWnd* grids[3] = {};
};

TEST_F(GridAppTest, EveryViewShowsTheOneGridOfTheDocument) {
    for (CGXGridWnd* grid : grids) {
        EXPECT_EQ(grid->GetParam(), app.document->Param());
        EXPECT_EQ(grid->GetRowCount(), kRows);
        EXPECT_EQ(grid->GetColCount(), kCols);
        EXPECT_EQ(grid->GetValueRowCol(2, 3), CString(u"C2"));
    }
    EXPECT_EQ(grids[0]->GetSplitterWnd(), nullptr);
    ASSERT_EQ(grids[1]->GetSplitterWnd(), &app.split->m_splitter);
    EXPECT_EQ(grids[1]->m_nSplitterCol, 0u);
    EXPECT_EQ(grids[2]->GetSplitterWnd(), &app.split->m_splitter);
    EXPECT_EQ(grids[2]->m_nSplitterCol, 1u);
    // The content was built without a trace in the undo history.
    EXPECT_TRUE(app.document->Param()->GetUndoList().IsEmpty());
}

TEST_F(GridAppTest, AnEditInOneViewRepaintsTheOthersAndUndoesInAnother) {
    ASSERT_TRUE(grids[0]->SetValueRange(CGXRange(2, 3, 2, 3), u"edited"));
    EXPECT_TRUE(NeedsPaint(*grids[1]));
    EXPECT_TRUE(NeedsPaint(*grids[2]));
    EXPECT_EQ(grids[2]->GetValueRowCol(2, 3), CString(u"edited"));
    // One history for the document: the other window undoes it (and repaints the others at once).
    ASSERT_TRUE(grids[1]->Undo());
    EXPECT_EQ(grids[0]->GetValueRowCol(2, 3), CString(u"C2"));
    EXPECT_FALSE(NeedsPaint(*grids[0]));
}

TEST_F(GridAppTest, PanesSideBySideShareTheirRowsAndPanesAboveEachOtherTheirColumns) {
    // 1 x 2: scrolling down moves the neighbour's top row; scrolling right moves nothing else.
    ASSERT_TRUE(grids[1]->ScrollCellsWithHint(3, 5));
    EXPECT_EQ(grids[2]->GetTopRow(), grids[1]->GetTopRow());
    EXPECT_EQ(grids[0]->GetTopRow(), 1u) << "the other window keeps its place";
    ASSERT_TRUE(grids[1]->ScrollCellsWithHint(4, 2));
    EXPECT_EQ(grids[2]->GetLeftCol(), 1u);

    // 2 x 1: a vertical scroll stays in its pane, a horizontal one aligns the left columns.
    GridAppFrame* stacked = OpenGridAppFrame(app.document, 2, 1, CRect(50, 50, 450, 650), u"stacked");
    ASSERT_NE(stacked, nullptr);
    CGXGridWnd& top = stacked->View(0)->Grid();
    CGXGridWnd& bottom = stacked->View(1)->Grid();
    EXPECT_EQ(bottom.m_nSplitterRow, 1u);
    EXPECT_EQ(bottom.GetFrozenRows(), 0u);
    ASSERT_TRUE(bottom.ScrollCellsWithHint(3, 4));
    EXPECT_EQ(top.GetTopRow(), 1u);
    ASSERT_TRUE(bottom.ScrollCellsWithHint(4, 3));
    EXPECT_EQ(top.GetLeftCol(), bottom.GetLeftCol());
    EXPECT_NE(top.GetLeftCol(), 1u);
    EXPECT_EQ(grids[1]->GetLeftCol(), 3u) << "another splitter's panes keep theirs";
    stacked->DestroyWindow();
}

// What the user does to one pane: its scroll bars, the wheel and the page keys move the pane beside it too, in
// the rows.
TEST_F(GridAppTest, ScrollBarsTheWheelAndPageKeysMoveTheNeighbourPane) {
    CGXGridWnd& left = *grids[1];
    CGXGridWnd& right = *grids[2];
    const auto vscroll = [](CGXGridWnd& grid, UINT code, int position = 0) {
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), 0);
    };
    const auto key = [](CGXGridWnd& grid, UINT key) {
        grid.SetFocus();
        grid.SendMessage(WM_KEYDOWN, key, 1);
        grid.SendMessage(WM_KEYUP, key, 1);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a line down", [&] { vscroll(left, SB_LINEDOWN); }},
        {"a page down", [&] { vscroll(left, SB_PAGEDOWN); }},
        {"the thumb dropped", [&] { vscroll(left, SB_THUMBPOSITION, 9); }},
        {"a line up in the other pane", [&] { vscroll(right, SB_LINEUP); }},
        {"the wheel turned towards the user",
         [&] { left.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(700, 200)); }},
        {"the wheel turned away in the other pane",
         [&] { right.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), MAKELPARAM(900, 200)); }},
        {"to the top", [&] { vscroll(left, SB_TOP); }},
        {"Page Down", [&] { key(left, VK_NEXT); }},
        {"Page Up in the other pane", [&] { key(right, VK_PRIOR); }},
    };
    ROWCOL before = left.GetTopRow();
    for (const Step& step : steps) {
        step.act();
        EXPECT_NE(left.GetTopRow(), before) << step.what << ": the pane did not scroll";
        EXPECT_EQ(right.GetTopRow(), left.GetTopRow()) << step.what;
        before = left.GetTopRow();
    }
    EXPECT_EQ(grids[0]->GetTopRow(), 1u) << "the other window keeps its place";

    // The columns are each pane's own.
    left.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    left.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA), MAKELPARAM(700, 200));
    EXPECT_GT(left.GetLeftCol(), 1u);
    EXPECT_EQ(right.GetLeftCol(), 1u);
}

TEST_F(GridAppTest, TheEditMenuCutsCopiesPastesAndOpensTheFindDialog) {
    ASSERT_TRUE(grids[0]->SetCurrentCell(2, 3));
    app.plain->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    ASSERT_TRUE(grids[2]->SetCurrentCell(12, 5));
    app.View(2)->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(grids[0]->GetValueRowCol(12, 5), CString(u"C2"));

    ASSERT_TRUE(grids[0]->SetCurrentCell(3, 3));
    app.plain->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    EXPECT_EQ(grids[1]->GetValueRowCol(3, 3), CString(u""));
    ASSERT_TRUE(grids[1]->Undo());
    EXPECT_EQ(grids[0]->GetValueRowCol(3, 3), CString(u"C3"));

    app.plain->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    CFindReplaceDialog* dialog = GXGetFindReplaceInfo().m_pFindReplaceDlg;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GXGetFindReplaceInfo().m_bFindOnly);
    dialog->DestroyWindow();
    EXPECT_EQ(GXGetFindReplaceInfo().m_pFindReplaceDlg, nullptr) << "a dialog that goes is forgotten";
}

// Freezing rows and unfreezing them are two undo steps, each named for what it did: after the unfreezing the
// Edit menu offers to undo the unfreezing.
TEST_F(GridAppTest, TheEditMenuNamesTheUnfreezingAsTheStepToUndo) {
    struct TextNoter : CCmdUI {
        void SetText(LPCTSTR text) override { noted = text; }
        void Enable(BOOL) override {}
        CString noted;
    };
    const auto undoItem = [&] {
        TextNoter item;
        item.m_nID = ID_EDIT_UNDO;
        item.m_pMenu = app.plain->GetMenu();
        grids[0]->OnUpdateEditUndo(&item);
        return item.noted;
    };
    grids[0]->SelectRange(CGXRange().SetRows(4, 5), TRUE);
    app.plain->SendMessage(WM_COMMAND, kCmdFreezeRows);
    ASSERT_EQ(grids[0]->GetFrozenRows(), 2u);
    EXPECT_EQ(undoItem(), CString(u"&Undo Freeze Rows\tCtrl+Z"));
    app.plain->SendMessage(WM_COMMAND, kCmdUnfreezeRows);
    ASSERT_EQ(grids[0]->GetFrozenRows(), 0u);
    EXPECT_EQ(undoItem(), CString(u"&Undo Unfreeze Rows\tCtrl+Z"));
    ASSERT_TRUE(grids[0]->Undo());
    EXPECT_EQ(grids[0]->GetFrozenRows(), 2u) << "undone, the rows are frozen again";
}

// The grid says nothing found with a beep alone: the program must make it heard.
TEST_F(GridAppTest, FindingNothingBeepsInTheProgram) {
    auto sink = std::make_shared<RecordingSoundSink>();
    sink->SetFinishAtOnce(true);
    const std::shared_ptr<SoundSink> previousSink = SoundSetSink(sink);
    InitGridAppProgram();
    struct Restore {
        std::shared_ptr<SoundSink> sink;
        ~Restore() {
            DisplaySetMessageBeepHandler({});
            SoundSetSink(sink);
        }
    } restore{previousSink};

    ASSERT_TRUE(grids[0]->SetCurrentCell(1, 1));
    app.plain->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    CFindReplaceDialog* dialog = GXGetFindReplaceInfo().m_pFindReplaceDlg;
    ASSERT_NE(dialog, nullptr);
    const auto findNext = [dialog](const char16_t* text) {
        ::SetDlgItemTextW(dialog->GetSafeHwnd(), edt1, text);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    findNext(u"A4");
    EXPECT_TRUE(sink->Played().empty()) << "a hit is shown by the current cell, not by a beep";
    findNext(u"no such text");
    const std::vector<RecordingSoundSink::Record> played = sink->Played();
    ASSERT_EQ(played.size(), 1u) << "nothing found: one beep";
    EXPECT_EQ(played[0].name, u"MessageBeep");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grids[0]->GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u) << "the current cell stays on the last hit";
    dialog->DestroyWindow();
}

// Another program's lines pasted into the date column while its cell is being edited fill a cell each, as
// they do in a text column; one line (with or without its line end) is the edited cell's new date.
TEST_F(GridAppTest, LinesPastedIntoAnEditedDateCellFillTheCellsBelow) {
    CGXGridWnd& grid = *grids[0];
    // Edit > Paste, or Ctrl+V typed into the cell.
    const auto pasteIntoEdited = [&](ROWCOL row, const std::u16string& text, bool typed) {
        testsupport::PutClipboardText(text);
        ASSERT_TRUE(grid.SetCurrentCell(row, kDateColumn));
        CGXControl* control = grid.GetCurrentCellControl();
        ASSERT_NE(control, nullptr);
        control->SetActive(TRUE);
        if (typed) {
            auto* window = dynamic_cast<CWnd*>(control);
            ASSERT_NE(window, nullptr);
            window->SendMessage(WM_CHAR, 22, 0);
        } else {
            app.plain->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
        }
        grid.TransferCurrentCell();
    };
    const auto shown = [&](ROWCOL row) {
        CGXStyle* style = grid.CreateStyle();
        grid.ComposeStyleRowCol(row, kDateColumn, *style);
        CString text;
        grid.GetControlRowCol(row, kDateColumn)->ValueToDisplayText(text, row, kDateColumn, nullptr, *style);
        grid.RecycleStyle(style);
        return text;
    };
    const CString fourth = shown(4);
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "Ctrl+V" : "Edit > Paste");
        pasteIntoEdited(1, u"1/2/2003\r\n6/7/2008\r\n", typed);
        EXPECT_EQ(shown(1), CString(u"1/2/2003"));
        EXPECT_EQ(shown(2), CString(u"6/7/2008")) << "the second line in the cell below";
        EXPECT_EQ(shown(4), fourth);
        EXPECT_EQ(grids[2]->GetValueRowCol(2, kDateColumn), grid.GetValueRowCol(2, kDateColumn))
            << "the pane too";

        pasteIntoEdited(3, u"5/6/2011\n", typed);
        EXPECT_EQ(shown(3), CString(u"5/6/2011"));
        EXPECT_EQ(shown(4), fourth);
        // Back to the sheet's dates for the next way in.
        ASSERT_TRUE(grid.Undo());
        ASSERT_TRUE(grid.Undo());
        EXPECT_EQ(shown(1), CString(u"3/14/2024"));
    }
}

// A click into a cell's text starts editing it; a Ctrl or Shift+click into it only adds to or extends the
// selection, so that Copy takes the whole block rather than the text of the cell last clicked.
TEST_F(GridAppTest, ShiftOrCtrlClicksSelectWithoutStartingAnEdit) {
    CGXGridWnd& grid = *grids[0];
    const auto click = [&](ROWCOL row, ROWCOL col, UINT keys) {
        const CRect cell = grid.CalcCellRect(row, col);
        const LPARAM at = MAKELPARAM(cell.left + 6, cell.CenterPoint().y);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        grid.SendMessage(WM_LBUTTONUP, keys, at);
    };
    const struct Case {
        const char* name;
        UINT keys;
        bool edits;
    } cases[] = {
        {"a plain click", 0, true}, {"a Ctrl+click", MK_CONTROL, false}, {"a Shift+click", MK_SHIFT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(1, 1, 0);
        grid.TransferCurrentCell(FALSE);
        click(3, 3, c.keys);
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row * 100 + col, 303u);
        CGXControl* control = grid.GetCurrentCellControl();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->IsActive() != FALSE, c.edits);
        EXPECT_EQ(grid.GetButtonState(), 0);
    }
    app.plain->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    ASSERT_TRUE(grids[2]->SetCurrentCell(12, 5));
    app.View(2)->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(grids[0]->GetValueRowCol(12, 5), CString(u"A1"));
    EXPECT_EQ(grids[0]->GetValueRowCol(14, 7), CString(u"C3"));
}

// An edit opened on a cell after another cell's edit was hidden (its window sized to nothing) shows the text
// from its start, not scrolled off the left edge: alone or inside a selected block.
TEST_F(GridAppTest, AnEditOpenedAfterAnotherShowsItsText) {
    CGXGridWnd& grid = *grids[0];
    const auto key = [&](UINT vk) {
        grid.SendMessage(WM_KEYDOWN, vk, 0);
        grid.SendMessage(WM_KEYUP, vk, 0);
    };
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "inside a block" : "alone");
        ASSERT_TRUE(grid.SetCurrentCell(1, 1));
        grid.UpdateWindow();
        key(VK_F2);
        ASSERT_TRUE(grid.SetCurrentCell(2, 2));
        if (block) {
            grid.SelectRange(CGXRange(1, 1, 2, 2));
        }
        grid.UpdateWindow();
        key(VK_F2);
        grid.UpdateWindow();
        auto* edit = dynamic_cast<CGXEditControl*>(grid.GetCurrentCellControl());
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->IsActive());
        ASSERT_TRUE(edit->IsWindowVisible());
        CString text;
        edit->GetEditText(text);
        EXPECT_EQ(text, CString(u"B2"));
        EXPECT_GE(static_cast<short>(LOWORD(edit->SendMessage(EM_POSFROMCHAR, 0, 0))), 0);
        grid.TransferCurrentCell(FALSE);
        grid.SelectRange(CGXRange().SetTable(), FALSE);
    }
}

// A document just opened and shown holds nothing the user changed: it is not modified until a change is made.
TEST(GridAppDocumentTest, ADocumentJustOpenedIsNotModified) {
    CWinApp winApp(u"GridAppDocumentTest");
    GridApp app = OpenGridApp();
    const CRect rect(20, 20, 460, 360);
    ASSERT_NE(OpenControlsSheet(app, rect), nullptr);
    ASSERT_NE(OpenDatabaseSheet(app, rect), nullptr);
    ASSERT_NE(OpenLayoutSheet(app, rect), nullptr);
    ASSERT_NE(OpenListsSheet(app, rect), nullptr);
    ASSERT_NE(OpenGallerySheet(app, rect), nullptr);
    const struct {
        const char* name;
        GridAppFrame* frame;
    } frames[] = {{"grid", app.plain},    {"cell controls", app.controls}, {"database cells", app.database},
                  {"layout", app.layout}, {"list cells", app.lists},       {"gallery", app.gallery}};
    for (const auto& opened : frames) {
        ASSERT_NE(opened.frame, nullptr) << opened.name;
        opened.frame->UpdateWindow();
        CDocument* document = opened.frame->View()->GetDocument();
        ASSERT_NE(document, nullptr) << opened.name;
        EXPECT_FALSE(document->IsModified()) << opened.name;
    }
    ASSERT_TRUE(app.View(2)->Grid().SetValueRange(CGXRange(2, 3, 2, 3), u"edited"));
    EXPECT_TRUE(app.document->IsModified());
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

// The application keeps no files: an edited document has nowhere to be saved, so closing its last frame
// asks nothing (a "Save changes?" whose Yes could not save would only keep the frame open) and the frame
// goes.
TEST(GridAppDocumentTest, ClosingAnEditedDocumentsLastFrameAsksNothingAndCloses) {
    CWinApp winApp(u"GridAppDocumentTest");
    GridApp app = OpenGridApp();
    ASSERT_NE(OpenLayoutSheet(app, CRect(20, 20, 460, 360)), nullptr);
    std::vector<std::u16string> asked;
    MessageBoxResponder previous =
        DisplaySetMessageBoxResponder([&](HWND, const std::u16string&, const std::u16string& text, UINT) {
            asked.push_back(text);
            return IDYES;
        });
    ASSERT_TRUE(app.layout->View()->Grid().SetValueRange(CGXRange(1, 1, 1, 1), u"edited"));
    ASSERT_TRUE(app.layout->View()->GetDocument()->IsModified());
    const HWND layout = app.layout->GetSafeHwnd();
    ::SendMessageW(layout, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(layout));
    EXPECT_TRUE(asked.empty()) << asked.size() << " message box(es)";
    DisplaySetMessageBoxResponder(previous);
    if (!::IsWindow(layout)) {
        app.layout = nullptr;
    }
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

// A frame asked for past the screen's edge opens whole on it: moved in, and cut down only when larger.
TEST(GridAppPlacementTest, FramesOpenWholeOnTheScreen) {
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const CRect screen(work);
    struct Case {
        CRect asked;
        CRect placed;
    };
    const Case cases[] = {
        {CRect(CPoint(20, 20), CSize(300, 200)), CRect(CPoint(20, 20), CSize(300, 200))},
        {CRect(CPoint(screen.right - 100, 20), CSize(300, 200)),
         CRect(CPoint(screen.right - 300, 20), CSize(300, 200))},
        {CRect(CPoint(20, screen.bottom - 50), CSize(300, 200)),
         CRect(CPoint(20, screen.bottom - 200), CSize(300, 200))},
        {CRect(CPoint(-40, -10), CSize(300, 200)), CRect(CPoint(screen.left, screen.top), CSize(300, 200))},
        {CRect(CPoint(100, screen.top), CSize(screen.Width() + 50, 100)),
         CRect(CPoint(screen.left, screen.top), CSize(screen.Width(), 100))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnTheScreen(c.asked), c.placed) << c.asked.left << "," << c.asked.top;
    }
}

TEST_F(GridAppTest, ZoomStaysWithinItsSplitterWindowUnlessShared) {
    grids[1]->SetZoom(150);
    EXPECT_EQ(grids[2]->GetZoom(), 150);
    EXPECT_EQ(grids[0]->GetZoom(), 100);
    app.document->Param()->m_bShareZoom = TRUE;
    grids[1]->SetZoom(120);
    EXPECT_EQ(grids[0]->GetZoom(), 120);
}

} // namespace
} // namespace gridapp
