// The cell control base: the edit cycle with the grid's hooks at each step, validation against the bound
// attributes, choice lists, type records, the current-cell frame kinds, backgrounds in black-and-white
// printing, storing typed text, and routing the mouse and keys to child objects.
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXButton.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXStatic.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXBrushValue.h"
#include "grid/style/CGXPenValue.h"
#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid/LoggedDC.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace gridtest {
namespace {

// A grid that records its hooks as the controls call them.
class HookGrid : public TestGrid {
public:
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override { return Hook("StartEditing", row, col, allowStart); }
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override { return Hook("ValidateCell", row, col, TRUE); }
    BOOL OnEndEditing(ROWCOL row, ROWCOL col) override { return Hook("EndEditing", row, col, TRUE); }
    BOOL OnCancelEditing(ROWCOL row, ROWCOL col) override { return Hook("CancelEditing", row, col, TRUE); }
    void OnEditingCancelled(ROWCOL row, ROWCOL col) override { Hook("EditingCancelled", row, col, TRUE); }
    BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override {
        return Hook("LeftCell " + SpyControl::Cell(newRow, newCol), row, col, TRUE);
    }
    void OnInitCurrentCell(ROWCOL row, ROWCOL col) override {
        Hook("InitCurrentCell", row, col, TRUE);
        TestGrid::OnInitCurrentCell(row, col);
    }
    BOOL OnModifyCell(ROWCOL row, ROWCOL col) override { return Hook("ModifyCell", row, col, acceptModify); }
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override { Hook("ClickedButton", row, col, TRUE); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KILLFOCUS) {
            focusLostTo.push_back(reinterpret_cast<HWND>(wParam));
        }
        return TestGrid::WindowProc(message, wParam, lParam);
    }
    std::vector<HWND> focusLostTo;

    BOOL Hook(const std::string& name, ROWCOL row, ROWCOL col, BOOL answer) {
        hooks.push_back(name + " " + SpyControl::Cell(row, col));
        return answer;
    }
    std::vector<std::string> hooks;
    BOOL allowStart = TRUE;
    BOOL acceptModify = TRUE;
};

// An editing control without a window: active and modified as told, storing what it was given.
class EditProbe : public CGXStatic {
public:
    using CGXStatic::CGXStatic;
    void SetActive(BOOL active) override { m_active = active; }
    BOOL IsActive() override { return m_active; }
    void SetModified(BOOL modified) override { m_modified = modified; }
    BOOL IsModified() override { return m_modified; }
    void GetEditText(CString& text) override { text = typed; }
    BOOL StoreValue() override { return StoreDisplayText(m_nRow, m_nCol, typed, 1); }
    void SetCellValue(const CString& text) override {
        shownValue = text;
        CGXStatic::SetCellValue(text);
    }

    CString typed;
    CString shownValue;

private:
    BOOL m_active = FALSE;
    BOOL m_modified = FALSE;
};

// A control with one button child over the left 30 pixels of its inner rectangle.
class ButtonCell : public CGXStatic {
public:
    explicit ButtonCell(CGXGridCore* grid) : CGXStatic(grid) { AddChild(button = new CGXButton(this)); }
    void PlaceChildren(ROWCOL, ROWCOL, const RECT& inner) override {
        button->SetRect(CRect(inner.left, inner.top, inner.left + 30, inner.bottom));
    }
    BOOL IsActive() override { return active; }
    CGXButton* button;
    BOOL active = FALSE;
};

constexpr WORD kProbeId = 0x7101;
constexpr WORD kButtonCellId = 0x7102;

class CellControlTest : public ::testing::Test {
protected:
    CellControlTest() : host(&grid) {
        grid.Initialize();
        grid.RegisterControl(kProbeId, probe = new EditProbe(&grid), TRUE, FALSE);
        grid.RegisterControl(kButtonCellId, buttons = new ButtonCell(&grid), FALSE, FALSE);
        grid.SetRowCount(20);
        grid.SetColCount(6);
    }
    void TearDown() override { AfxDeleteTempMaps(); }
    void Send(UINT message, UINT flags, POINT point) {
        grid.SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    void SetCellStyle(ROWCOL row, ROWCOL col, const CGXStyle& style) {
        grid.SetStyleRange(CGXRange(row, col, row, col), &style);
    }
    // The probe starts an edit as a key would.
    void TypeInto(ROWCOL row, ROWCOL col, LPCTSTR text) {
        grid.SetCurrentCell(row, col);
        ASSERT_TRUE(probe->AskStartEdit());
        probe->SetActive(TRUE);
        probe->typed = text;
        probe->SetModified(TRUE);
        probe->ReportModified();
    }

    HookGrid grid;
    GridHost host;
    EditProbe* probe = nullptr;
    ButtonCell* buttons = nullptr;
};

TEST_F(CellControlTest, AnEditAndAMoveAskTheGridsHooksInTheCyclesOrder) {
    TypeInto(2, 2, u"42");
    grid.hooks.clear();
    ASSERT_TRUE(grid.SetCurrentCell(2, 3));
    EXPECT_EQ(grid.hooks, (std::vector<std::string>{"ValidateCell 2,2", "EndEditing 2,2", "LeftCell 2,3 2,2",
                                                     "InitCurrentCell 2,3"}));
    EXPECT_EQ(grid.GetValueRowCol(2, 2), CString(u"42"));
    EXPECT_FALSE(probe->IsActive());

    // Cancelling: the grid is asked, the cell bound afresh, then told.
    TypeInto(2, 3, u"7");
    grid.hooks.clear();
    EXPECT_TRUE(grid.TransferCurrentCell(FALSE));
    EXPECT_EQ(grid.hooks,
              (std::vector<std::string>{"CancelEditing 2,3", "InitCurrentCell 2,3", "EditingCancelled 2,3"}));
    EXPECT_FALSE(probe->IsActive());
    EXPECT_TRUE(grid.GetValueRowCol(2, 3).IsEmpty());
}

TEST_F(CellControlTest, StartingAnEditNeedsABoundCellAndTheGridsConsent) {
    EXPECT_FALSE(probe->AskStartEdit()); // unbound
    grid.SetCurrentCell(3, 1);
    grid.allowStart = FALSE;
    EXPECT_FALSE(probe->AskStartEdit());
    grid.allowStart = TRUE;
    EXPECT_TRUE(probe->AskStartEdit());
    // Reporting a change needs one.
    grid.hooks.clear();
    EXPECT_FALSE(probe->ReportModified());
    probe->SetModified(TRUE);
    EXPECT_TRUE(probe->ReportModified());
    EXPECT_EQ(grid.hooks, (std::vector<std::string>{"ModifyCell 3,1"}));
    grid.acceptModify = FALSE; // the grid's answer is the control's
    EXPECT_FALSE(probe->ReportModified());
}

TEST_F(CellControlTest, ValidationAgainstTheBoundsLeavesTheWarningOfTheCell) {
    CGXStyle bounded;
    bounded.SetUserAttribute(kAttrValidMin, u"10").SetUserAttribute(kAttrValidMax, u"20");
    bounded.SetUserAttribute(kAttrValidWarning, u"From 10 to 20");
    SetCellStyle(4, 2, bounded);
    struct Case {
        const char16_t* typed;
        BOOL valid;
    };
    const Case cases[] = {
        {u"abc", FALSE}, // reads as 0
        {u"9.5", FALSE}, {u"10", TRUE}, {u"20", TRUE}, {u"20.01", FALSE},
        {u"", TRUE}, // an empty text passes whatever the bounds
    };
    for (const Case& c : cases) {
        TypeInto(4, 2, c.typed);
        grid.SetWarningText(nullptr);
        EXPECT_EQ(probe->ValidateValue(), c.valid) << std::u16string(c.typed).size();
        EXPECT_EQ(grid.GetWarningText(), CString(c.valid ? u"" : u"From 10 to 20"));
        grid.TransferCurrentCell(FALSE);
    }
    // An inactive control only asks the grid.
    grid.SetCurrentCell(4, 2);
    probe->typed = u"abc";
    EXPECT_TRUE(probe->ValidateValue());
}

TEST_F(CellControlTest, AStoredTextKeepsToTheMaximumLengthAndTheReadOnlyCellRefusesIt) {
    CGXStyle limited;
    limited.SetMaxLength(3);
    SetCellStyle(5, 1, limited);
    EXPECT_TRUE(probe->StoreDisplayText(5, 1, u"abcdef", 1));
    EXPECT_EQ(grid.GetValueRowCol(5, 1), CString(u"abc"));

    CGXStyle locked;
    locked.SetReadOnly(TRUE);
    SetCellStyle(5, 2, locked);
    EXPECT_FALSE(probe->StoreDisplayText(5, 2, u"x", 1));
    EXPECT_TRUE(grid.GetValueRowCol(5, 2).IsEmpty());
    grid.GetParam()->m_bReadOnlyProtectsData = FALSE; // read-only tests apply only under the lock
    EXPECT_TRUE(probe->StoreDisplayText(5, 2, u"x", 1));
}

// A value stored into the cell being edited reaches the control; the edit stays modified unless the store was
// the control's own (kind 2), and a read-only cell refuses the store under the lock.
TEST_F(CellControlTest, AStyleStoredIntoTheEditedCellReachesTheControl) {
    TypeInto(3, 3, u"typed");
    CGXStyle value;
    value.SetValue(u"new");
    EXPECT_TRUE(probe->StoreStyle(3, 3, &value, kMergeOverride, 0, nullptr));
    EXPECT_EQ(probe->shownValue, CString(u"new"));
    EXPECT_TRUE(probe->IsModified());
    EXPECT_TRUE(probe->StoreStyle(3, 3, &value, kMergeOverride, 2, nullptr));
    EXPECT_FALSE(probe->IsModified());
    // Kind 4 binds the cell afresh, which ends the edit.
    TypeInto(3, 3, u"again");
    EXPECT_TRUE(probe->StoreStyle(3, 3, &value, kMergeOverride, 4, nullptr));
    EXPECT_FALSE(probe->IsActive());
    EXPECT_FALSE(probe->IsModified());

    CGXStyle locked;
    locked.SetReadOnly(TRUE);
    EXPECT_FALSE(probe->StoreStyle(3, 3, &value.SetValue(u"refused"), kMergeOverride, 0, &locked));
    EXPECT_EQ(grid.GetValueRowCol(3, 3), CString(u"new"));
}

// A number-formatting object that brackets what it formats.
class BracketingFormatter : public CGXAbstractNumberFormattingImp {
public:
    CString FormatNumber(const CGXStyle&, LPCTSTR value, int, int, int) override {
        return CString(u"[") + value + u"]";
    }
    BOOL ParseNumber(LPCTSTR, double*, int*, int*) override { return FALSE; }
};

TEST_F(CellControlTest, AValueIsShownThroughTheFormattingOnlyWhenItsStyleHasAFormat) {
    BracketingFormatter formatter;
    CGXAbstractNumberFormattingImp*& installed = GridLibraryState::Instance().numberFormattingImp;
    CGXAbstractNumberFormattingImp* const previous = installed;
    installed = &formatter;
    CGXStyle plain;
    plain.SetValue(u"5");
    CGXStyle formatted(plain);
    formatted.SetFormat(1);
    CString shown;
    EXPECT_TRUE(probe->ValueToDisplayText(shown, 1, 1, nullptr, formatted));
    EXPECT_EQ(shown, CString(u"[5]"));
    EXPECT_TRUE(probe->ValueToDisplayText(shown, 1, 1, u"7", formatted))
        << "a given value before the style's";
    EXPECT_EQ(shown, CString(u"[7]"));
    EXPECT_TRUE(probe->ValueToDisplayText(shown, 1, 1, nullptr, plain));
    EXPECT_EQ(shown, CString(u"5"));
    EXPECT_FALSE(probe->ValueToDisplayText(shown, 1, 1, nullptr, CGXStyle())) << "no value to show";
    installed = previous;
}

// A control's window losing the focus to a window outside the grid tells the grid, unless the focus goes back
// to the grid itself or the library is moving it on purpose.
TEST_F(CellControlTest, FocusLeavingForAnotherWindowIsForwardedToTheGrid) {
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, AfxRegisterWndClass(0), u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    probe->ForwardKillFocus(&other);
    probe->ForwardKillFocus(&grid);
    SetIgnoreFocusChange(TRUE);
    probe->ForwardKillFocus(&other);
    SetIgnoreFocusChange(FALSE);
    EXPECT_EQ(grid.focusLostTo, std::vector<HWND>{other.m_hWnd});
    other.DestroyWindow();
}

TEST_F(CellControlTest, AnActiveCellCopiesItsTextAndAnotherPastesIt) {
    EXPECT_FALSE(probe->CanPaste()); // unbound
    TypeInto(2, 2, u"42");
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    ASSERT_TRUE(probe->Copy());
    grid.TransferCurrentCell(FALSE);

    TypeInto(3, 3, u"");
    EXPECT_TRUE(probe->CanPaste());
    EXPECT_TRUE(probe->Paste());
    EXPECT_EQ(grid.GetValueRowCol(3, 3), CString(u"42"));
    grid.TransferCurrentCell(FALSE);

    // Nothing goes into a read-only cell, nor into one that is not being edited.
    CGXStyle locked;
    locked.SetReadOnly(TRUE);
    SetCellStyle(4, 3, locked);
    TypeInto(4, 3, u"");
    EXPECT_FALSE(probe->CanPaste());
    EXPECT_FALSE(probe->Paste());
    grid.TransferCurrentCell(FALSE);
    EXPECT_FALSE(probe->CanPaste());
    EXPECT_TRUE(grid.GetValueRowCol(4, 3).IsEmpty());

    // Cells copied as cells beside the text: with the range clipboard the grid pastes them, not the editor.
    GridLibraryState& library = GridLibraryState::Instance();
    const UINT savedFormat = library.clipboardFormat;
    if (!library.clipboardFormat) {
        library.clipboardFormat = ::RegisterClipboardFormatW(u"Grid Styles test");
    }
    const UINT cellsFormat = library.clipboardFormat;
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::SetClipboardData(cellsFormat, ::GlobalAlloc(GMEM_MOVEABLE, 4));
    ::CloseClipboard();
    TypeInto(3, 4, u"");
    EXPECT_TRUE(probe->CanPaste());
    grid.GetParam()->m_bRangeClipboard = TRUE;
    EXPECT_FALSE(probe->CanPaste());
    EXPECT_FALSE(probe->Paste());
    EXPECT_TRUE(grid.GetValueRowCol(3, 4).IsEmpty());
    library.clipboardFormat = savedFormat;
}

TEST_F(CellControlTest, ChoiceLists) {
    CString out;
    EXPECT_EQ(probe->FindChoiceEntry(out, u"ap", u"Apple\r\nApricot\r\nap", FALSE), 2); // the equal line wins
    EXPECT_EQ(out, CString(u"ap"));
    EXPECT_EQ(probe->FindChoiceEntry(out, u"AP", u"Apple\nApricot", FALSE), 0);
    EXPECT_EQ(out, CString(u"Apple"));
    EXPECT_EQ(probe->FindChoiceEntry(out, u"ap", u"Apple\nApricot", TRUE), -1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(probe->FindChoiceEntry(out, u"", u"Apple", FALSE), -1);

    EXPECT_TRUE(probe->GetChoiceEntry(out, u"one\r\ntwo", 1));
    EXPECT_EQ(out, CString(u"two"));
    EXPECT_FALSE(probe->GetChoiceEntry(out, u"one\r\ntwo", 3));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(probe->GetChoiceEntry(out, nullptr, 0));
    EXPECT_FALSE(probe->GetChoiceEntry(out, u"one", -1));
}

TEST_F(CellControlTest, TypeRecordsFollowTheClassChainAndMatchByName) {
    CGXHeader header(&grid);
    EXPECT_TRUE(header.IsControlTypeOf(CGXHeader::kTypeRecord));
    EXPECT_TRUE(header.IsControlTypeOf(CGXStatic::kTypeRecord));
    EXPECT_TRUE(header.IsControlTypeOf(CGXControl::kTypeRecord));
    EXPECT_FALSE(probe->IsControlTypeOf(CGXHeader::kTypeRecord));
    const ControlTypeRecord sameName{"CGXStatic", nullptr};
    EXPECT_TRUE(header.IsControlTypeOf(sameName));
    // Unbound controls have nothing to copy or cut.
    EXPECT_FALSE(header.CanCopy());
    EXPECT_FALSE(header.CanCut());
    CString text;
    EXPECT_FALSE(header.GetSelectedText(text));
}

// A read-only cell cannot be cut, but only under the parameter's read-only lock is the control read-only.
TEST_F(CellControlTest, AReadOnlyCellCannotBeCutAndIsReadOnlyUnderTheLock) {
    CGXStyle locked;
    locked.SetReadOnly(TRUE);
    SetCellStyle(4, 2, locked);
    grid.SetCurrentCell(4, 1);
    EXPECT_TRUE(probe->CanCut());
    EXPECT_FALSE(probe->IsReadOnly());
    grid.SetCurrentCell(4, 2);
    EXPECT_FALSE(probe->CanCut());
    EXPECT_TRUE(probe->IsReadOnly());
    grid.GetParam()->m_bReadOnlyProtectsData = FALSE;
    EXPECT_FALSE(probe->IsReadOnly());
}

// A scroll would split a block that straddles the frozen columns, so the edit in it is stored and ended first;
// a block clear of the frozen edge keeps its edit, and other messages change nothing.
TEST_F(CellControlTest, ScrollingEndsAnEditInABlockAcrossTheFrozenColumns) {
    grid.InstallCoveredCells();
    grid.SetFrozenCols(2);
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 2, 3, 3));
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(5, 1, 5, 2)); // ends at the frozen edge
    MSG msg{};
    msg.message = WM_HSCROLL;
    TypeInto(5, 1, u"7");
    probe->CheckGridScroll(msg);
    EXPECT_TRUE(probe->IsActive());

    TypeInto(3, 2, u"42");
    msg.message = WM_KEYDOWN;
    probe->CheckGridScroll(msg);
    EXPECT_TRUE(probe->IsActive());
    msg.message = WM_HSCROLL;
    probe->CheckGridScroll(msg);
    EXPECT_FALSE(probe->IsActive());
    EXPECT_EQ(grid.GetValueRowCol(3, 2), CString(u"42"));
}

TEST_F(CellControlTest, TheCurrentCellFrameKinds) {
    LoggedDC dc;
    const CRect cell(10, 10, 60, 40);
    CGXProperties* properties = grid.GetParam()->GetProperties();
    grid.GetParam()->m_wCurrentCellDisplay = 0; // always drawn
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF black = RGB(0, 0, 0);
    struct Case {
        CString kind;
        int blackWidth; // of the left edge; 0 for none
        bool inverted;  // else drawn as border lines, top, bottom, left, right
    };
    const Case cases[] = {{properties->frameNames[0], 1, true},  {properties->frameNames[1], 2, true},
                          {properties->frameNames[2], 1, false}, {properties->frameNames[3], 2, false},
                          {properties->frameNames[4], 0, false}, {u"Unknown.", 1, true}};
    for (const Case& c : cases) {
        CGXStyle kind;
        kind.SetValue(c.kind);
        properties->SetUserProperty(IDS_GRID_PROP_CURRENT_CELL, kind);
        FillRectColor(&dc, CRect(0, 0, 100, 60), white);
        dc.Clear();
        probe->DrawCurrentCellFrame(&dc, cell);
        const size_t name = static_cast<size_t>(&c - cases);
        const int w = c.blackWidth;
        if (c.inverted) {
            EXPECT_EQ(dc.Log().Count("InvertRect"), 4) << name;
            EXPECT_EQ(dc.Pixel(cell.left, cell.top), black) << name << ": a corner inverted once";
        } else if (w > 0) {
            std::vector<CRect> sides;
            for (const FillCall& fill : dc.Fills()) {
                sides.emplace_back(fill.rect);
            }
            EXPECT_EQ(sides, (std::vector<CRect>{CRect(10, 10, 60, 10 + w), CRect(10, 40 - w, 60, 40),
                                                 CRect(10, 10, 10 + w, 40), CRect(60 - w, 10, 60, 40)}))
                << name;
            EXPECT_EQ(dc.Log().Count("InvertRect"), 0) << name;
        }
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(dc.Pixel(cell.left + x, 25), x < c.blackWidth ? black : white) << name << " x+" << x;
            EXPECT_EQ(dc.Pixel(cell.right - 1 - x, 25), x < c.blackWidth ? black : white) << name;
            EXPECT_EQ(dc.Pixel(30, cell.top + x), x < c.blackWidth ? black : white) << name;
            EXPECT_EQ(dc.Pixel(30, cell.bottom - 1 - x), x < c.blackWidth ? black : white) << name;
        }
    }
    // Mode 2 draws only while the grid has the focus; other modes never. No frame either where the row shows
    // selected, nor for a control with a window of its own in a grid that activates every current cell.
    CGXStyle thin;
    thin.SetValue(properties->frameNames[0]);
    properties->SetUserProperty(IDS_GRID_PROP_CURRENT_CELL, thin);
    CGXEditControl edit(&grid, 1);
    struct Off {
        const char* what;
        std::function<void(bool)> set;
        CGXControl* control;
    };
    const Off offs[] = {
        {"mode 3", [&](bool on) { grid.GetParam()->m_wCurrentCellDisplay = on ? 3 : 0; }, probe},
        {"mode 2 without the focus",
         [&](bool on) {
             grid.GetParam()->m_wCurrentCellDisplay = on ? 2 : 0;
             grid.SetGridActive(!on);
         },
         probe},
        {"row selection", [&](bool on) { grid.GetParam()->m_bRowSelection = on; }, probe},
        {"an always active window", [&](bool on) { grid.GetParam()->m_wActivateCell = on ? 4 : 1; }, &edit},
    };
    for (const Off& o : offs) {
        for (const bool on : {false, true}) {
            o.set(on);
            FillRectColor(&dc, CRect(0, 0, 100, 60), white);
            o.control->DrawCurrentCellFrame(&dc, cell);
            EXPECT_EQ(dc.Pixel(cell.left, 25), on ? white : black) << o.what << (on ? "" : " off");
            o.set(false);
        }
    }
}

// Backgrounds: filled when asked to erase, or when the grid has the cell paint its own background and is not
// transparent; a black-and-white page has solid backgrounds white and no 3-D frames.
TEST_F(CellControlTest, BackgroundsFollowTheGridsAskAndTheBlackAndWhitePage) {
    LoggedDC dc;
    CGXStyle red;
    red.SetInteriorColor(RGB(200, 0, 0)).SetDraw3dFrame(1);
    const CRect rect(0, 0, 20, 20);
    struct Case {
        const char* what;
        BOOL erase, cellBackground, transparent, blackAndWhite;
        COLORREF fill; // CLR_INVALID: none
        bool frame;
    };
    const Case cases[] = {
        {"not asked", FALSE, FALSE, FALSE, FALSE, CLR_INVALID, true},
        {"erasing", TRUE, FALSE, TRUE, FALSE, RGB(200, 0, 0), true},
        {"its own background", FALSE, TRUE, FALSE, FALSE, RGB(200, 0, 0), true},
        {"its own background, transparent grid", FALSE, TRUE, TRUE, FALSE, CLR_INVALID, true},
        {"black and white", TRUE, FALSE, FALSE, TRUE, RGB(255, 255, 255), false},
    };
    CGXProperties* properties = grid.GetParam()->GetProperties();
    for (const Case& c : cases) {
        dc.FillSolidRect(&rect, RGB(1, 2, 3));
        dc.Clear();
        grid.SetDrawCellBackground(c.cellBackground);
        grid.GetParam()->m_bTransparentBackground = c.transparent;
        properties->printing = c.blackAndWhite;
        properties->printBlackAndWhite = TRUE;
        probe->DrawBackground(&dc, rect, red, c.erase);
        properties->printing = FALSE;
        grid.GetParam()->m_bTransparentBackground = FALSE;
        grid.SetDrawCellBackground(FALSE);
        EXPECT_EQ(dc.Pixel(10, 10), c.fill == CLR_INVALID ? RGB(1, 2, 3) : c.fill) << c.what;
        EXPECT_EQ(dc.Fills().size() == 4, c.frame) << c.what << ": the raised frame's four edges";
    }
}

// Cells 10,3 to 11,4 merged, as the merge feature would report them; notes the floated cells delayed.
struct MergedAndFloated : CGXAbstractGridMergeCellsImp {
    BOOL GetMergedCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col, CGXRange& range, ROWCOL) override {
        range = CGXRange(10, 3, 11, 4);
        return range.ContainsCell(row, col);
    }
    void ExpandRangeToMergedCells(CGXGridCore*, CGXRange& range) override {
        CGXRange both;
        if (both.IntersectRanges(range, CGXRange(10, 3, 11, 4))) {
            range.UnionRanges(CGXRange(range), CGXRange(10, 3, 11, 4));
        }
    }
};
struct DelayedFloats : CGXAbstractGridFloatCellsImp {
    static inline std::vector<std::string>* delayed = nullptr;
    void DelayFloatCells(CGXGridCore*, const CGXRange& range, ROWCOL) override {
        delayed->push_back(SpyControl::Cell(range.top, range.left));
    }
};

// A cell drawn again is drawn whole: an edited one with its covered block (its floated neighbours looked at
// again), one not edited with the merged block it is part of.
TEST_F(CellControlTest, ACellDrawnAgainIsDrawnWithItsBlock) {
    std::vector<std::string> delayed;
    DelayedFloats::delayed = &delayed;
    grid.InstallFeature<MergedAndFloated>(kFeatureMergeCells);
    grid.InstallFeature<DelayedFloats>(kFeatureFloatCells);
    grid.GetParam()->m_wMergeCellsMode = 1;
    grid.InstallCoveredCells();
    grid.SetCoveredCellsRowCol(5, 2, 7, 2);
    grid.SetCurrentCell(5, 2);
    probe->SetActive(TRUE);
    host.Paint();
    delayed.clear();
    probe->RedrawCell();
    EXPECT_TRUE(host.Pending(CellCentre(7, 2)));
    EXPECT_EQ(delayed, std::vector<std::string>{"5,2"});
    probe->SetActive(FALSE);

    grid.SetCurrentCell(10, 3);
    host.Paint();
    delayed.clear();
    probe->RedrawCell();
    EXPECT_TRUE(host.Pending(CellCentre(11, 3)));
    EXPECT_TRUE(delayed.empty()) << "nothing edited";
}

// Children are drawn active only in the current cell of an active grid, and not on paper.
TEST_F(CellControlTest, ChildrenAreDrawnActiveOnlyInTheCurrentCellOfTheActiveGrid) {
    auto* child = new NotingChild(probe);
    probe->AddChild(child);
    LoggedDC dc;
    grid.SetCurrentCell(3, 2);
    const CGXStyle style;
    const auto drawnActive = [&](ROWCOL row) {
        child->seen.clear();
        probe->Draw(&dc, CRect(0, 0, 50, 20), row, 2, style, nullptr);
        return child->seen.size() == 1 && child->seen[0];
    };
    grid.SetGridActive(TRUE);
    EXPECT_TRUE(drawnActive(3));
    EXPECT_FALSE(drawnActive(4)) << "not the current cell";
    grid.SetGridActive(FALSE);
    EXPECT_FALSE(drawnActive(3)) << "the grid not active";
    grid.SetGridActive(TRUE);
    grid.PrintRect() = CRect(0, 0, 400, 300);
    grid.SetPrintingMode(TRUE);
    EXPECT_FALSE(drawnActive(3)) << "printed";
    grid.SetPrintingMode(FALSE);
}

// With the grid lines at the top and left, the line of the frozen panes' edge lies inside the last frozen row
// and column: their inner rectangles keep a pixel off it, unless the cell draws its own border there.
TEST_F(CellControlTest, TheLastFrozenRowAndColumnKeepOffTheFrozenEdgesLine) {
    grid.SetFrozenRows(2);
    grid.SetFrozenCols(1);
    CGXStyle bordered;
    bordered.SetBorders(kBorderRight, CGXPenValue(PS_SOLID, 1, RGB(0, 0, 0)));
    bordered.SetBorders(kBorderBottom, CGXPenValue(PS_SOLID, 1, RGB(0, 0, 0)));
    const CGXStyle plain;
    const CRect cell(10, 10, 60, 40);
    CGXGridParam* param = grid.GetParam();
    const BOOL savedPlacement = param->m_bGridLinesAtRightBottom;
    struct Case {
        ROWCOL row, col;
        BOOL atRightBottom;
        bool borders;
        int right, bottom; // pixels off the edges of a cell away from the frozen panes
    };
    const Case cases[] = {
        {2, 1, FALSE, false, 1, 1}, // the frozen corner: both edges
        {1, 1, FALSE, false, 1, 0}, {2, 3, FALSE, false, 0, 1},
        {2, 1, TRUE, false, 0, 0},  {2, 1, FALSE, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.row << "," << c.col << (c.atRightBottom ? " lines at right" : "")
                     << (c.borders ? " bordered" : ""));
        param->m_bGridLinesAtRightBottom = c.atRightBottom;
        const CGXStyle& style = c.borders ? bordered : plain;
        const CRect away = probe->GetInnerRect(3, 3, &cell, &style);
        const CRect inner = probe->GetInnerRect(c.row, c.col, &cell, &style);
        EXPECT_EQ(inner.TopLeft(), away.TopLeft());
        EXPECT_EQ(away.right - inner.right, c.right);
        EXPECT_EQ(away.bottom - inner.bottom, c.bottom);
    }
    param->m_bGridLinesAtRightBottom = savedPlacement;
}

TEST_F(CellControlTest, AHollowInteriorFillsWithItsBackgroundAndWhiteInBlackAndWhitePrinting) {
    LoggedDC dc;
    CGXStyle hollow;
    hollow.SetInterior(CGXBrushValue().SetStyle(BS_HOLLOW).SetBkColor(RGB(200, 0, 0)));
    probe->DrawBackground(&dc, CRect(0, 0, 20, 20), hollow, TRUE);
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->printing = TRUE;
    properties->printBlackAndWhite = TRUE;
    probe->DrawBackground(&dc, CRect(0, 0, 20, 20), hollow, TRUE);
    properties->printing = FALSE;
    ASSERT_EQ(dc.Fills().size(), 2u);
    EXPECT_EQ(dc.Fills()[0].color, RGB(200, 0, 0));
    EXPECT_EQ(dc.Fills()[1].color, RGB(255, 255, 255));
}

// A button frames its caption only when drawn active as its control's active child.
TEST_F(CellControlTest, AButtonShowsItsFocusOnlyActiveAsTheActiveChild) {
    CGXButton* button = buttons->button;
    button->SetRect(CRect(0, 0, 60, 20));
    button->SetText(u"ab");
    const auto focusLines = [&](BOOL active, CGXChild* activeChild) {
        buttons->SetActiveChild(activeChild);
        LoggedDC dc;
        button->Draw(&dc, active);
        buttons->SetActiveChild(nullptr);
        const std::vector<FillCall> fills = dc.Fills();
        return std::count_if(fills.begin(), fills.end(),
                             [](const FillCall& f) { return f.color == RGB(128, 128, 128); });
    };
    EXPECT_EQ(focusLines(TRUE, button), 4);
    EXPECT_EQ(focusLines(TRUE, nullptr), 0) << "not the active child";
    EXPECT_EQ(focusLines(FALSE, button), 0) << "drawn inactive";
}

// Pressed in an active control, the button is painted pressed at once, before the press goes further.
TEST_F(CellControlTest, AButtonPressedInAnActiveControlIsPaintedAtOnce) {
    CGXButton* button = buttons->button;
    const CRect rect(160, 57, 190, 75);
    button->SetRect(rect);
    for (const BOOL active : {FALSE, TRUE}) {
        buttons->active = active;
        host.Paint();
        button->LButtonDown(MK_LBUTTON, rect.left + 5, rect.top + 5);
        EXPECT_EQ(host.Pending(rect.CenterPoint()), !active) << active;
        button->CancelMode();
    }
    buttons->active = FALSE;
}

TEST_F(CellControlTest, ACellButtonClicksWhenReleasedOverItOnly) {
    CGXStyle buttonStyle;
    buttonStyle.SetControlId(kButtonCellId);
    SetCellStyle(3, 2, buttonStyle);
    const POINT onButton{60 + 100 + 15, 21 + 2 * 18 + 9};
    const POINT offButton{60 + 100 + 80, 21 + 2 * 18 + 9};
    grid.hooks.clear();

    Send(WM_LBUTTONDOWN, MK_LBUTTON, onButton);
    EXPECT_TRUE(buttons->button->IsPressed());
    Send(WM_MOUSEMOVE, MK_LBUTTON, offButton);
    EXPECT_FALSE(buttons->button->IsPressed());
    Send(WM_MOUSEMOVE, MK_LBUTTON, onButton);
    EXPECT_TRUE(buttons->button->IsPressed());
    Send(WM_LBUTTONUP, 0, onButton);
    EXPECT_FALSE(buttons->button->IsPressed());
    EXPECT_EQ(std::count(grid.hooks.begin(), grid.hooks.end(), "ClickedButton 3,2"), 1);

    grid.hooks.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, onButton);
    Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(6, 4));
    Send(WM_LBUTTONUP, 0, CellCentre(6, 4));
    EXPECT_EQ(std::count(grid.hooks.begin(), grid.hooks.end(), "ClickedButton 3,2"), 0);
    EXPECT_FALSE(buttons->button->IsCaptured());
}

TEST_F(CellControlTest, TheSpaceBarClicksTheActiveChildAndKeysReachItFirst) {
    CGXStyle buttonStyle;
    buttonStyle.SetControlId(kButtonCellId);
    SetCellStyle(3, 2, buttonStyle);
    grid.SetCurrentCell(3, 2);
    grid.hooks.clear();
    // Without an active child the keys go to the control's own key operations (FALSE in the base).
    EXPECT_FALSE(buttons->KeyMessage(WM_KEYDOWN, VK_SPACE, 1, 0));
    buttons->SetActiveChild(buttons->button);
    EXPECT_TRUE(buttons->KeyMessage(WM_KEYDOWN, VK_SPACE, 1, 0));
    EXPECT_TRUE(buttons->button->IsPressed());
    EXPECT_TRUE(buttons->KeyMessage(WM_KEYUP, VK_SPACE, 1, 0));
    EXPECT_EQ(grid.hooks, (std::vector<std::string>{"ClickedButton 3,2"}));
    // Another key is not the button's; a release without a press clicks nothing.
    EXPECT_FALSE(buttons->KeyMessage(WM_KEYDOWN, VK_RETURN, 1, 0));
    EXPECT_FALSE(buttons->KeyMessage(WM_KEYUP, VK_SPACE, 1, 0));
    // Cancel mode lets go of a press.
    buttons->KeyMessage(WM_KEYDOWN, VK_SPACE, 1, 0);
    buttons->CancelMode();
    EXPECT_FALSE(buttons->button->IsPressed());
    EXPECT_EQ(grid.hooks.size(), 1u);
}

// Binding a cell activates the control only where the parameter asks for it at every new cell and the grid
// consents to the edit.
TEST_F(CellControlTest, BindingACellActivatesItOnlyWhenAskedAndAllowed) {
    const struct {
        WORD activation;
        BOOL allowStart;
        bool active;
    } cases[] = {{0x4, TRUE, true}, {0x4, FALSE, false}, {0x1, TRUE, false}, {0x8, TRUE, false}};
    for (const auto& c : cases) {
        grid.GetParam()->m_wActivateCell = c.activation;
        grid.allowStart = c.allowStart;
        probe->SetModified(TRUE);
        probe->InitCell(4, 2);
        EXPECT_EQ(probe->IsActive() != FALSE, c.active) << c.activation << c.allowStart;
        EXPECT_FALSE(probe->IsModified());
        probe->SetActive(FALSE);
    }
}

// A child knows whether it is its control's active one, and a redraw of it invalidates only its own
// rectangle of the grid window.
TEST_F(CellControlTest, AChildIsActiveOnlyWhenChosenAndRedrawsOnlyItsRectangle) {
    CGXButton* button = buttons->button;
    EXPECT_FALSE(button->IsActiveChild());
    buttons->SetActiveChild(button);
    EXPECT_TRUE(button->IsActiveChild());
    buttons->SetActiveChild(nullptr);
    EXPECT_FALSE(button->IsActiveChild());

    host.Paint();
    ASSERT_FALSE(host.HasUpdate());
    button->SetRect(CRect(100, 50, 130, 68));
    button->Refresh();
    EXPECT_EQ(CRect(host.UpdateRect()), CRect(100, 50, 130, 68));
}

// A control's search in its cell, its replace-all and its header marking are the grid's features' work: they
// get the control and the cell as given and give the answer; without the features the answer is FALSE.
struct RecordedSearch : CGXAbstractGridFindReplaceImp {
    void ShowFindReplaceDialog(CGXGridCore*, BOOL) override {}
    void FindNext(CGXGridCore*, LPCTSTR, BOOL, BOOL) override {}
    BOOL FindInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col,
                    BOOL currentPos, BOOL setCell) override {
        calls.push_back({"find", control, &info, row, col, currentPos, setCell});
        return TRUE;
    }
    BOOL NextSearchCell(CGXGridCore*, ROWCOL&, ROWCOL&, BOOL) override { return FALSE; }
    BOOL FindInCurrentCell(CGXGridCore*, BOOL) override { return FALSE; }
    void ReplaceSel(CGXGridCore*, LPCTSTR, BOOL, BOOL, LPCTSTR) override {}
    void ReplaceAll(CGXGridCore*, LPCTSTR, LPCTSTR, BOOL) override {}
    void OnFindReplaceMessage(CGXGridCore*, CFindReplaceDialog*) override {}
    BOOL ReplaceAllInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row,
                          ROWCOL col) override {
        calls.push_back({"replace", control, &info, row, col, FALSE, FALSE});
        return TRUE;
    }
    struct Call {
        std::string what;
        CGXControl* control;
        const CGXFindReplaceInfo* info;
        ROWCOL row, col;
        BOOL currentPos, setCell;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

struct RecordedMarks : CGXAbstractGridMarkEditHeaderImp {
    void UpdateMarkedHeaders(CGXGridCore*, ROWCOL, ROWCOL, int, UINT) override {}
    BOOL IsHeaderMarked(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col,
                        const CGXStyle&) override {
        asked = {grid, control, row, col};
        return row == 0;
    }
    std::tuple<CGXGridCore*, CGXControl*, ROWCOL, ROWCOL> asked{};
};

TEST_F(CellControlTest, SearchReplaceAndHeaderMarksGoToTheGridsFeatures) {
    CGXFindReplaceInfo info;
    CGXStyle style;
    EXPECT_FALSE(probe->FindText(info, 3, 4, TRUE, TRUE));
    EXPECT_FALSE(probe->ReplaceAll(info, 3, 4));
    EXPECT_FALSE(probe->IsHeaderMarked(0, 4, style));

    grid.InstallFeature<RecordedSearch>(kFeatureFindReplace);
    grid.InstallFeature<RecordedMarks>(kFeatureMarkEditHeader);
    auto* search = static_cast<RecordedSearch*>(grid.GetFeature(kFeatureFindReplace));
    auto* marks = static_cast<RecordedMarks*>(grid.GetFeature(kFeatureMarkEditHeader));
    EXPECT_TRUE(probe->FindText(info, 3, 4, FALSE, TRUE));
    EXPECT_TRUE(probe->FindText(info, 5, 2, TRUE, FALSE));
    EXPECT_TRUE(probe->ReplaceAll(info, 6, 1));
    const std::vector<RecordedSearch::Call> expected{{"find", probe, &info, 3, 4, FALSE, TRUE},
                                                     {"find", probe, &info, 5, 2, TRUE, FALSE},
                                                     {"replace", probe, &info, 6, 1, FALSE, FALSE}};
    EXPECT_EQ(search->calls, expected);

    EXPECT_TRUE(probe->IsHeaderMarked(0, 4, style));
    EXPECT_EQ(marks->asked, std::make_tuple(static_cast<CGXGridCore*>(&grid), static_cast<CGXControl*>(probe),
                                            ROWCOL{0}, ROWCOL{4}));
    EXPECT_FALSE(probe->IsHeaderMarked(2, 0, style));
}

} // namespace
} // namespace gridtest
