// The edit cell: typing starts an edit that the grid stores, Escape cancels it, which keys the edit window
// keeps and which move the current cell, the window's style and place over the cell, and the limits.
#include "grid/cells/CGXEditControl.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid/LoggedDC.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace gridtest {
namespace {

// One id ties things together: the control is registered under it, the cells' style names it, and
// the edit's notifications reach the grid with it.
constexpr WORD kEditId = 52512;

class EditControlTest : public EngineFixture {
protected:
    // The id is set on the whole table's style, so every cell is edited by this one control. Cell
    // (3, 3) starts as "old", which lets a test tell a stored edit from one that stored nothing.
    void SetUp() override {
        Init();
        edit = new CGXEditControl(&grid, kEditId);
        grid.RegisterControl(kEditId, edit, FALSE, FALSE);
        CGXStyle style;
        style.SetControlId(kEditId);
        grid.SetStyleRange(CGXRange().SetTable(), &style);
        grid.SetValueRange(CGXRange(3, 3, 3, 3), u"old");
    }

    // Gives the current cell as "row,col", or "none" when there is no current cell, so a failed
    // comparison prints something readable.
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    }
    HWND EditWnd() { return edit->GetSafeHwnd(); }
    CString EditText() {
        CString text;
        edit->GetWindowText(text);
        return text;
    }
    CString Stored(ROWCOL row, ROWCOL col) { return grid.GetValueRowCol(row, col); }
    // Only the character message is sent, with no key-down or key-up round it. SendMessageW
    // returns after the window has handled it, so the result can be checked at once.
    void Char(HWND to, WCHAR c) { ::SendMessageW(to, WM_CHAR, c, 1); }
    void Type(HWND to, const char16_t* text) {
        for (const char16_t* p = text; *p; ++p) {
            Char(to, *p);
        }
    }
    void Key(HWND to, UINT key) { ::SendMessageW(to, WM_KEYDOWN, key, 1); }
    // Makes (row, col) current and starts editing it with the text typed into the grid.
    void StartTyping(ROWCOL row, ROWCOL col, const char16_t* text) {
        // The first character has to go to the grid, because it is what opens the edit. The paint
        // then puts the window over the cell, and the rest is typed into that window. The text
        // must hold at least one character, since text + 1 would otherwise point past its end.
        grid.SetCurrentCell(row, col);
        host.Paint();
        Char(grid.GetSafeHwnd(), text[0]);
        host.Paint();
        Type(EditWnd(), text + 1);
        ::SendMessageW(EditWnd(), WM_KEYUP, 'A', 1);
    }
    // The height of the edit's one line (the font's, measured where it is placed).
    int EditLineHeight() {
        // Wrapping is turned off so that the window is one line high whatever the row's height.
        // Cell (10, 5) is used to leave the style of the cell under test alone, but the call does
        // move the current cell.
        CGXStyle oneLine;
        oneLine.SetWrapText(FALSE);
        SetCellStyle(10, 5, oneLine);
        StartTyping(10, 5, u"a");
        const int height = EditRectInGrid().Height();
        grid.TransferCurrentCell(FALSE);
        return height;
    }
    // Window rectangles come in screen coordinates. They are turned into the grid's client
    // coordinates so that they can be compared with CalcCellRect and GetInnerRect.
    CRect EditRectInGrid() {
        CRect r;
        edit->GetWindowRect(&r);
        grid.ScreenToClient(&r);
        return r;
    }
    void SetCellStyle(ROWCOL row, ROWCOL col, const CGXStyle& style) {
        grid.SetStyleRange(CGXRange(row, col, row, col), &style);
    }

    CGXEditControl* edit = nullptr;
};

TEST_F(EditControlTest, TypingOnTheCurrentCellStartsAnEditThatTheGridStores) {
    grid.SetCurrentCell(3, 3);
    host.Paint();
    EXPECT_FALSE(edit->IsActive());

    Char(grid.GetSafeHwnd(), u'x');
    EXPECT_TRUE(edit->IsActive());
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(EditText(), CString(u"x")); // the typed character replaces the cell's text
    int start = 0;
    int end = 0;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
    // Typing changes the edit's text alone. The grid's value stays "old" until the edit is stored,
    // here by Enter further down.
    EXPECT_EQ(Stored(3, 3), CString(u"old"));

    host.Paint();
    ASSERT_TRUE(edit->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), EditWnd());
    const CRect cell = grid.CalcCellRect(3, 3);
    const CRect window = EditRectInGrid();
    CRect inside;
    // The intersection equals the window only if no part of the window sticks out of the cell, so
    // these two checks together prove containment.
    EXPECT_TRUE(inside.IntersectRect(&cell, &window));
    EXPECT_EQ(inside, window) << "the window lies within its cell";

    Type(EditWnd(), u"yz");
    EXPECT_EQ(EditText(), CString(u"xyz"));
    // Enter does three things that are checked in turn: it stores "xyz", moves the current cell
    // one to the right, and hides the window with the focus back on the grid.
    Key(EditWnd(), VK_RETURN);
    EXPECT_EQ(Stored(3, 3), CString(u"xyz"));
    EXPECT_EQ(Current(), "3,4");
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());
}

TEST_F(EditControlTest, OnlyAPrintableCharacterStartsAnEdit) {
    struct Case {
        WCHAR character;
        bool starts;
    };
    // The cases sit on both sides of the printable ASCII range: 31 and 127 are just outside it,
    // the space (32) and the tilde (126) are its first and last characters.
    for (const Case c : {Case{31, false}, Case{127, false}, Case{u' ', true}, Case{u'~', true}}) {
        SCOPED_TRACE(static_cast<int>(c.character));
        grid.SetCurrentCell(3, 3);
        EXPECT_EQ(edit->CharTyped(c.character, 1, 0) != FALSE, c.starts);
        EXPECT_EQ(edit->IsActive() != FALSE, c.starts);
        grid.TransferCurrentCell(FALSE);
    }
}

// The selected part while some is selected, else the whole text; FALSE means nothing was selected.
TEST_F(EditControlTest, TheSelectedTextIsTheSelectionOrTheWholeText) {
    grid.SetCurrentCell(3, 3);
    CString text;
    // No edit is open yet, so there is no selection. The call still fills in the cell's text while
    // returning FALSE, so a caller must not take FALSE for an empty result.
    EXPECT_FALSE(edit->GetSelectedText(text));
    EXPECT_EQ(text, CString(u"old"));
    StartTyping(3, 3, u"abcd");
    edit->SetSel(1, 3);
    EXPECT_TRUE(edit->GetSelectedText(text));
    EXPECT_EQ(text, CString(u"bc"));
    // A bare caret counts as no selection, so the whole text comes back, with FALSE.
    edit->SetSel(2, 2);
    EXPECT_FALSE(edit->GetSelectedText(text));
    EXPECT_EQ(text, CString(u"abcd"));
}

TEST_F(EditControlTest, AnEditWhoseTextIsNotModifiedStoresNothing) {
    StartTyping(3, 3, u"new");
    edit->SetModified(FALSE);
    // StoreValue reports success although it writes nothing: an unmodified edit has nothing to
    // store, and that is not a failure.
    EXPECT_TRUE(edit->StoreValue());
    EXPECT_EQ(Stored(3, 3), CString(u"old"));
}

TEST_F(EditControlTest, TheEditWindowsFontFollowsTheZoom) {
    // Each call starts a new edit and reads the font from the window itself, so the second call
    // sees the font made for the new zoom. lfHeight may be negative, as it is when it gives the
    // character height, hence the absolute value.
    const auto fontHeight = [&] {
        StartTyping(3, 3, u"a");
        host.Paint();
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HGDIOBJ>(::SendMessageW(EditWnd(), WM_GETFONT, 0, 0)), sizeof font, &font);
        grid.TransferCurrentCell(FALSE);
        return std::abs(font.lfHeight);
    };
    const int normal = fontHeight();
    ASSERT_GT(normal, 0);
    grid.SetZoom(200);
    // Twice the zoom should give twice the height. The tolerance of 2 leaves room for rounding to
    // whole pixels.
    EXPECT_NEAR(fontHeight(), 2 * normal, 2);

    // A turned font is edited upright.
    CGXStyle turned;
    // Orientation counts in tenths of a degree, so 900 is a quarter turn. The cell's style keeps
    // it, while the window's font must have both angles at 0.
    turned.SetFont(CGXFont().SetOrientation(900));
    SetCellStyle(3, 3, turned);
    StartTyping(3, 3, u"a");
    host.Paint();
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HGDIOBJ>(::SendMessageW(EditWnd(), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfEscapement, 0);
    EXPECT_EQ(font.lfOrientation, 0);
}

// The edited cell keeps its interior round the window and inside it; a right-aligned edit is a pixel wider,
// so that its last character keeps clear of the cell's edge.
TEST_F(EditControlTest, TheEditedCellKeepsItsInteriorAndARightAlignedEditIsAPixelWider) {
    CGXStyle red;
    red.SetInteriorColor(RGB(255, 0, 0));
    SetCellStyle(3, 3, red);
    StartTyping(3, 3, u"a");
    host.Paint();
    CRect client;
    edit->GetClientRect(&client);
    // The point is near the right edge at half height, away from the left-aligned "a", so it shows
    // background and not text.
    EXPECT_EQ(DisplayGetPixel(EditWnd(), client.right - 2, client.bottom / 2), RGB(255, 0, 0));
    {
        // The window's erased background is the interior too, before the window paints its text.
        testsupport::DrawingLog log;
        ::InvalidateRect(EditWnd(), nullptr, TRUE);
        ::UpdateWindow(EditWnd());
        const std::string interior =
            "FillRect(" + TestGrid::Describe(client) + "," + std::to_string(RGB(255, 0, 0)) + ")";
        std::vector<std::string> calls;
        for (const GdiRecord& r : log.OnWindow(EditWnd())) {
            calls.push_back(GdiFormatRecord(r));
        }
        const auto erased = std::find(calls.begin(), calls.end(), interior);
        const auto painting = std::find(calls.begin(), calls.end(), "SaveDC(1)");
        // Both checks are needed. If the fill is missing, erased is the end of the list and cannot
        // come before painting, so this one fails. If SaveDC is missing, painting is the end and
        // this one passes wrongly, which the next check catches.
        EXPECT_LT(erased - calls.begin(), painting - calls.begin()) << log.Dump();
        EXPECT_NE(painting, calls.end()) << log.Dump();
    }
    {
        LoggedDC dc;
        const CRect cell = grid.CalcCellRect(3, 3);
        // Drawing the cell into a separate DC while the edit is up shows what the grid paints
        // round the window: the fill covers the whole cell, not just the inner rectangle.
        edit->Draw(&dc, cell, 3, 3, grid.LookupStyleRowCol(3, 3), nullptr);
        EXPECT_TRUE(dc.Log().Has("FillRect(" + TestGrid::Describe(cell) + "," + std::to_string(RGB(255, 0, 0)) + ")"))
            << dc.Log().Dump();
    }
    EXPECT_EQ(EditRectInGrid().right, edit->GetInnerRect(3, 3).right);
    grid.TransferCurrentCell(FALSE);
    // The same style object is reused, so the red interior stays and only the alignment is new.
    // The edit was ended before, so the next one opens with the new style.
    red.SetHorizontalAlignment(DT_RIGHT);
    SetCellStyle(3, 3, red);
    StartTyping(3, 3, u"a");
    EXPECT_EQ(EditRectInGrid().right, edit->GetInnerRect(3, 3).right + 1);
}

TEST_F(EditControlTest, EscapeCancelsTheEditAndTheCellKeepsItsValue) {
    StartTyping(3, 3, u"new");
    ASSERT_EQ(EditText(), CString(u"new"));
    // Escape goes to the edit's window, as it has the focus. It puts the text back to "old" and
    // clears the modified mark, but the current cell stays where it is.
    Key(EditWnd(), VK_ESCAPE);
    EXPECT_FALSE(edit->IsActive());
    EXPECT_FALSE(edit->IsModified());
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_EQ(EditText(), CString(u"old"));
    EXPECT_EQ(Stored(3, 3), CString(u"old"));
    EXPECT_EQ(Current(), "3,3");

    // Leaving the cell afterwards stores nothing.
    Key(grid.GetSafeHwnd(), VK_DOWN);
    EXPECT_EQ(Current(), "4,3");
    EXPECT_EQ(Stored(3, 3), CString(u"old"));
}

TEST_F(EditControlTest, TheEditKeepsKeysThatMoveWithinItsTextAndLeavesTheRestToTheGrid) {
    CGXStyle wrapped;
    wrapped.SetWrapText(TRUE);
    // The row must be high enough for more than one line, or the two-line cases could not show Up
    // and Down staying in the text.
    grid.SetRowHeight(3, 3, 60);
    // The stored value tells whether the key left the cell: leaving stores the edit's text,
    // staying keeps "old". Caret positions count the CR and LF too, so in "a\r\nb" position 4 is
    // after the b on the second line, from where Up has a line to go to.
    struct Case {
        const char16_t* text;
        int caret;
        UINT key;
        const char* current; // where the current cell is afterwards
        const char* stored;  // the cell's value afterwards
    } cases[] = {
        {u"abc", 0, VK_LEFT, "3,2", "abc"},  // at the start: the cell to the left
        {u"abc", 2, VK_LEFT, "3,3", "old"},  // the caret moves
        {u"abc", 3, VK_RIGHT, "3,4", "abc"}, // at the end: the cell to the right
        {u"abc", 1, VK_RIGHT, "3,3", "old"},
        {u"abc", 1, VK_UP, "2,3", "abc"}, // one line: up and down leave
        {u"abc", 1, VK_DOWN, "4,3", "abc"},
        {u"a\r\nb", 4, VK_UP, "3,3", "old"}, // on the second of two lines: up stays
        {u"a\r\nb", 0, VK_DOWN, "3,3", "old"},
        {u"abc", 1, VK_HOME, "3,3", "old"},
        {u"abc", 1, VK_END, "3,3", "old"},
        {u"abc", 1, VK_TAB, "3,4", "abc"},
        {u"abc", 1, VK_RETURN, "3,4", "abc"}, // no ES_WANTRETURN: the grid stores and moves on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + std::to_string(c.key) + " caret " + std::to_string(c.caret));
        // A case that leaves the cell stores its text there, so the value is put back before the
        // next one. Otherwise "old" would no longer mean that nothing was stored.
        grid.SetValueRange(CGXRange(3, 3, 3, 3), u"old");
        SetCellStyle(3, 3, wrapped);
        grid.SetCurrentCell(3, 3);
        host.Paint();
        // The text is set directly and not typed, so line breaks get in without any Enter
        // handling. The caret is placed afterwards, just before the key under test.
        edit->SetEditText(c.text);
        host.Paint();
        ASSERT_TRUE(edit->IsActive());
        edit->SetSel(c.caret, c.caret);
        Key(EditWnd(), c.key);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(Stored(3, 3), CString(c.stored));
        grid.TransferCurrentCell(FALSE);
    }
}

TEST_F(EditControlTest, EnterBreaksTheLineOnlyWhereTheCellAllowsIt) {
    // Ctrl+Enter breaks the line in a wrapped cell even where plain Enter is not allowed. Without
    // wrapping it adds nothing, whatever allowEnter says, so "a" and "b" end up side by side.
    struct Case {
        BOOL allowEnter;
        BOOL wrap;
        WCHAR typed; // CR for Enter, LF for Ctrl+Enter
        bool ctrl;
        const char16_t* text;
    } cases[] = {
        {TRUE, TRUE, u'\r', false, u"a\r\nb"},
        {FALSE, TRUE, u'\n', true, u"a\r\nb"},
        {FALSE, FALSE, u'\n', true, u"ab"},
        {TRUE, FALSE, u'\n', true, u"ab"},
    };
    grid.SetRowHeight(3, 3, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allowEnter) + std::to_string(c.wrap) + std::to_string(c.typed));
        CGXStyle style;
        style.SetAllowEnter(c.allowEnter).SetWrapText(c.wrap);
        SetCellStyle(3, 3, style);
        StartTyping(3, 3, u"a");
        if (c.allowEnter) {
            EXPECT_TRUE(edit->GetStyle() & ES_WANTRETURN);
        }
        {
            // The inner block limits how long Ctrl counts as held to this one character, so that
            // the "b" after it is plain typing.
            HeldKeys keys = c.ctrl ? HeldKeys{VK_CONTROL} : HeldKeys{};
            Char(EditWnd(), c.typed);
        }
        Char(EditWnd(), u'b');
        EXPECT_EQ(EditText(), CString(c.text));
        grid.TransferCurrentCell(FALSE);
    }
}

TEST_F(EditControlTest, TheWindowStyleFollowsTheCellAndTheText) {
    // The first two cases differ only in the text: once it is too long for the cell, the edit
    // drops ES_RIGHT. The third and fourth show that a wrapping cell scrolls sideways when just
    // one line fits, and breaks lines when the row is 60 high.
    struct Case {
        BOOL wrap;
        BOOL allowEnter;
        BOOL scrollBar;
        int rowHeight; // 0: room for one line only
        int alignment;
        const char16_t* text;
        DWORD expected; // of the bits below
    } cases[] = {
        {FALSE, FALSE, FALSE, 60, kTextRight, u"a", ES_MULTILINE | ES_AUTOHSCROLL | ES_RIGHT},
        {FALSE, FALSE, FALSE, 60, kTextRight, u"a rather long text for the cell",
         ES_MULTILINE | ES_AUTOHSCROLL},
        {TRUE, FALSE, FALSE, 0, kTextCenter, u"a", ES_MULTILINE | ES_AUTOHSCROLL | ES_CENTER},
        {TRUE, TRUE, FALSE, 60, kTextCenter, u"a", ES_MULTILINE | ES_WANTRETURN | ES_CENTER},
        {TRUE, FALSE, TRUE, 0, 0, u"a", ES_MULTILINE | WS_VSCROLL}, // the scroll bar asks for lines even when short
        {FALSE, FALSE, TRUE, 0, 0, u"a", ES_MULTILINE | ES_AUTOHSCROLL}, // but only where the text wraps
    };
    // Only these bits are compared. The window has others, such as those for a visible child
    // window, that the cases say nothing about.
    const DWORD bits = ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | ES_CENTER | ES_RIGHT | WS_VSCROLL;
    // The row is a little higher than one line, so the line fits but a second does not. It is
    // measured and not fixed, because the line height depends on the font.
    const int oneLine = EditLineHeight() + 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CGXStyle style;
        style.SetWrapText(c.wrap).SetAllowEnter(c.allowEnter).SetVerticalScrollbar(c.scrollBar);
        style.SetHorizontalAlignment(c.alignment);
        SetCellStyle(3, 3, style);
        grid.SetRowHeight(3, 3, c.rowHeight ? c.rowHeight : oneLine);
        StartTyping(3, 3, c.text);
        EXPECT_EQ(edit->GetStyle() & bits, c.expected);
        EXPECT_EQ(EditText(), CString(c.text)) << "re-creating the window keeps the text";
        // The edit must survive a new window with its modified mark and its focus, or the typed
        // text would not be stored and further keys would go elsewhere.
        EXPECT_TRUE(edit->IsModified());
        EXPECT_EQ(::GetFocus(), EditWnd());
        grid.TransferCurrentCell(FALSE);
    }
}

TEST_F(EditControlTest, ASingleLineEditIsOneLineHighPlacedByTheVerticalAlignment) {
    grid.SetRowHeight(3, 3, 60);
    // The inner rectangle is read after the row height is set, since it depends on it. It is the
    // frame against which all three placements are measured.
    const CRect inner = edit->GetInnerRect(3, 3);
    int top[3] = {};
    int lineHeight = 0;
    const int alignments[] = {0, kTextVCenter, kTextBottom};
    for (int i = 0; i < 3; ++i) {
        CGXStyle style;
        style.SetVerticalAlignment(alignments[i]).SetWrapText(FALSE);
        SetCellStyle(3, 3, style);
        StartTyping(3, 3, u"a");
        const CRect r = EditRectInGrid();
        top[i] = r.top;
        lineHeight = r.Height();
        grid.TransferCurrentCell(FALSE);
    }
    EXPECT_GT(lineHeight, 5);
    EXPECT_LT(lineHeight, inner.Height() / 2);
    EXPECT_EQ(top[0], inner.top);
    // The spare height is halved. With an inner height of 56 and a line of 16, for example, the
    // window would start 20 pixels below the top.
    EXPECT_EQ(top[1], inner.top + (inner.Height() - lineHeight) / 2);
    EXPECT_EQ(top[2], inner.bottom - lineHeight);
}

TEST_F(EditControlTest, TheWindowFollowsTheCellWhenTheGridScrollsAndHidesWhenItLeaves) {
    StartTyping(5, 3, u"abc");
    const CRect before = EditRectInGrid();
    ASSERT_TRUE(edit->IsWindowVisible());

    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN); // as the user scrolls
    host.Paint();
    ASSERT_TRUE(edit->IsWindowVisible());
    // Scrolling down by one row moves the cell, and the window with it, up by that row's 18
    // pixels. Left and right stay as they were.
    EXPECT_EQ(EditRectInGrid(), CRect(before.left, before.top - 18, before.right, before.bottom - 18));

    grid.SetTopRow(8); // row 5 scrolled out of sight
    host.Paint();
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_TRUE(edit->IsActive()) << "the edit goes on while its cell is out of sight";

    // Scrolling back must bring the window to the very same place with its text unchanged, which
    // shows that hiding it did not end or restart the edit.
    grid.SetTopRow(1);
    host.Paint();
    EXPECT_TRUE(edit->IsWindowVisible());
    EXPECT_EQ(EditRectInGrid(), before);
    EXPECT_EQ(EditText(), CString(u"abc"));

    grid.SetLeftCol(2);
    host.Paint();
    // With column 2 leftmost, column 1 is gone and everything right of it moves left by its width
    // of 100 pixels.
    EXPECT_EQ(EditRectInGrid(), CRect(before.left - 100, before.top, before.right - 100, before.bottom));
}

TEST_F(EditControlTest, MaximumLengthAndReadOnlyHold) {
    CGXStyle limited;
    limited.SetMaxLength(5);
    SetCellStyle(3, 3, limited);
    StartTyping(3, 3, u"abcdefg");
    // Seven characters are typed and the last two are refused, so the limit acts while typing and
    // not just when the value is stored.
    EXPECT_EQ(EditText(), CString(u"abcde"));
    Key(EditWnd(), VK_RETURN);
    EXPECT_EQ(Stored(3, 3), CString(u"abcde"));

    // A read-only cell refuses values from anywhere while the parameter protects the data: set it first.
    grid.SetValueRange(CGXRange(2, 2, 2, 2), u"fixed");
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCellStyle(2, 2, readOnly);
    EXPECT_FALSE(grid.SetValueRange(CGXRange(2, 2, 2, 2), u"changed"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    Char(grid.GetSafeHwnd(), u'x');
    Key(grid.GetSafeHwnd(), VK_DELETE);
    EXPECT_FALSE(edit->IsActive());
    EXPECT_EQ(Stored(2, 2), CString(u"fixed"));

    // F2 opens no editor on it; opened for reading by a click, the window refuses typing.
    Key(grid.GetSafeHwnd(), VK_F2);
    EXPECT_FALSE(edit->IsActive());
    // With this setting a click anywhere in the current cell opens the edit, which is the way to
    // get the window up on a read-only cell.
    grid.GetParam()->m_wActivateCell = 2;
    const CRect inner = edit->GetInnerRect(2, 2);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inner.left + 1, inner.top + 3));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inner.left + 1, inner.top + 3));
    host.Paint();
    ASSERT_TRUE(edit->IsWindowVisible());
    EXPECT_TRUE(edit->GetStyle() & ES_READONLY);
    Type(EditWnd(), u"yz");
    EXPECT_EQ(EditText(), CString(u"fixed"));
    EXPECT_FALSE(edit->IsModified());
}

TEST_F(EditControlTest, TheGridHearsItsEditsNotificationsButTheChangesTheControlTakes) {
    // A limit of 2 brings out both notifications: after the opening "a", the "b" fits and gives an
    // update, and the "c" is refused and gives EN_MAXTEXT.
    CGXStyle limited;
    limited.SetMaxLength(2);
    SetCellStyle(3, 3, limited);
    StartTyping(3, 3, u"a");
    host.Paint();
    ASSERT_EQ(::GetFocus(), EditWnd());
    std::vector<std::string> commands;
    // Recording starts after the edit is open and focused, so the notifications of its opening are
    // not counted. The grid holds a pointer to this local vector, so it is set back to null before
    // the test ends.
    grid.commands = &commands;
    const auto heard = [&](UINT code) {
        return std::ranges::count(commands, std::to_string(kEditId) + "," + std::to_string(code));
    };

    Type(EditWnd(), u"bc");
    EXPECT_GE(heard(EN_UPDATE), 1);
    EXPECT_GE(heard(EN_MAXTEXT), 1);
    EXPECT_EQ(heard(EN_CHANGE), 0) << "the control takes the change itself";
    ::SetFocus(grid.GetSafeHwnd());
    EXPECT_EQ(heard(EN_KILLFOCUS), 1);
    ::SetFocus(EditWnd());
    EXPECT_EQ(heard(EN_SETFOCUS), 1);
    grid.commands = nullptr;
    EXPECT_EQ(EditText(), CString(u"ab"));
}

TEST_F(EditControlTest, HomeEndAndDeleteStartAnEditFromTheGrid) {
    grid.SetCurrentCell(3, 3);
    host.Paint();
    // The list is emptied so that the clips found below come from painting after the End key and
    // not from the paint above.
    grid.paintedClips.clear();
    Key(grid.GetSafeHwnd(), VK_END);
    ASSERT_TRUE(edit->IsActive());
    const POINT cell = CellCentre(3, 3);
    // The redraw may still be waiting or may have been done already. Either will do, as long as
    // the cell's centre is covered.
    EXPECT_TRUE(host.Pending(cell) || std::any_of(grid.paintedClips.begin(), grid.paintedClips.end(),
                                                  [&](const CRect& clip) { return clip.PtInRect(cell); }))
        << "the cell drawn again with its edit";
    int start = 0;
    int end = 0;
    edit->GetSel(start, end);
    // End opens the edit with the caret behind the last of the three characters of "old", and
    // keeps the text.
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    grid.TransferCurrentCell(FALSE);

    Key(grid.GetSafeHwnd(), VK_HOME);
    edit->GetSel(start, end);
    EXPECT_EQ(end, 0);
    grid.TransferCurrentCell(FALSE);

    Key(grid.GetSafeHwnd(), VK_DELETE);
    EXPECT_TRUE(edit->IsActive());
    // Unlike Home and End, Delete opens the edit with an empty text. Leaving the cell then stores
    // that empty text, since the edit counts as changed.
    EXPECT_EQ(EditText(), CString());
    Key(grid.GetSafeHwnd(), VK_DOWN);
    EXPECT_EQ(Stored(3, 3), CString());
}

} // namespace
} // namespace gridtest

namespace gridtest {
namespace {

TEST_F(EditControlTest, AClickOnTheCurrentCellStartsEditingAtTheCharacterUnderIt) {
    struct Case {
        WORD activation;
        bool nearStart; // else far right of the short text
        bool active;
        int selStart;
        int selEnd;
    } cases[] = {
        {1, true, true, 0, 0},   // on the text: the caret goes there
        {1, false, false, 0, 0}, // off the text: nothing starts
        {2, false, true, 0, 3},  // any click starts, everything selected when off the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        grid.GetParam()->m_wActivateCell = c.activation;
        grid.SetCurrentCell(3, 3);
        host.Paint();
        const CRect inner = edit->GetInnerRect(3, 3);
        // The near point is one pixel inside the left edge, on the first letter. The far one is
        // two pixels inside the right edge, beyond the end of "old".
        const POINT at{c.nearStart ? inner.left + 1 : inner.right - 2, inner.top + 3};
        // Both messages are sent before anything is checked, so the result is that of a whole
        // click.
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(edit->IsActive(), c.active);
        if (c.active) {
            int start = -1;
            int end = -1;
            edit->GetSel(start, end);
            EXPECT_EQ(start, c.selStart);
            EXPECT_EQ(end, c.selEnd);
        }
        grid.TransferCurrentCell(FALSE);
    }
}

// Where a double click starts an edit, the cell is drawn again with its window.
TEST_F(EditControlTest, ADoubleClickThatStartsAnEditRedrawsTheCell) {
    grid.GetParam()->m_wActivateCell = 0x8;
    grid.SetCurrentCell(3, 3);
    host.Paint();
    const CRect inner = edit->GetInnerRect(3, 3);
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inner.left + 1, inner.top + 3));
    EXPECT_TRUE(edit->IsActive());
    // No paint comes between the double click and this check, because painting would use up the
    // pending area that it looks for.
    EXPECT_TRUE(host.Pending(CellCentre(3, 3)));
}

// A page printed while the edit is up (a preview redrawn after a click started one) gets the cell as text on
// its own DC; the window over the screen cell stays where it is.
TEST_F(EditControlTest, APrintedPageShowsTheEditedCellAsTextAndLeavesTheWindowAlone) {
    StartTyping(3, 3, u"new");
    host.Paint();
    grid.SetPrintingMode(TRUE);
    // The edit has to be active while the page is drawn, or the cell would be drawn as text anyway
    // and the test would prove nothing.
    edit->SetActive(TRUE);
    ASSERT_TRUE(edit->IsActive());
    const CRect onScreen = EditRectInGrid();
    const bool shown = edit->IsWindowVisible();
    LoggedDC dc;
    // The paper is neither black nor white, so each pure black pixel counted below was put there
    // by drawing the cell.
    const COLORREF paper = RGB(10, 20, 30);
    FillRectColor(&dc, CRect(0, 0, 400, 200), paper);
    // The page's rectangle has its own place and size. A window moved to it would show up as a
    // change in the rectangle checked at the end.
    const CRect page(200, 100, 380, 140);
    edit->Draw(&dc, page, 3, 3, grid.LookupStyleRowCol(3, 3), nullptr);
    grid.SetPrintingMode(FALSE);
    int ink = 0;
    for (int y = page.top; y < page.bottom; ++y) {
        for (int x = page.left; x < page.right; ++x) {
            ink += dc.Pixel(x, y) == RGB(0, 0, 0);
        }
    }
    EXPECT_GT(ink, 0) << dc.Log().Dump();
    EXPECT_EQ(EditRectInGrid(), onScreen);
    EXPECT_EQ(edit->IsWindowVisible(), shown);
}

TEST_F(EditControlTest, NothingIsDrawnOverTheCellWhileAnInputMethodComposes) {
    StartTyping(3, 3, u"ab");
    ::SendMessageW(EditWnd(), WM_IME_STARTCOMPOSITION, 0, 0);
    // The window's state is checked after a redraw and a paint each time, since those are what
    // would bring it over the cell. During composition they must not, and afterwards they must.
    edit->RedrawCell();
    host.Paint();
    EXPECT_FALSE(edit->IsWindowVisible());
    ::SendMessageW(EditWnd(), WM_IME_ENDCOMPOSITION, 0, 0);
    edit->RedrawCell();
    host.Paint();
    EXPECT_TRUE(edit->IsWindowVisible());
    EXPECT_EQ(EditText(), CString(u"ab"));
}

} // namespace
} // namespace gridtest

namespace gridtest {
namespace {

class EditControlFindTest : public EditControlTest {
protected:
    // The text and the case flag have to be set before PrepareSearchText, which builds the
    // comparison text from them. The result stays in the member, so a test can search again by
    // passing info without preparing it anew.
    CGXFindReplaceInfo& Search(const char16_t* text, BOOL matchCase, const char16_t* replace = u"") {
        info.m_strFind = text;
        info.m_bCase = matchCase;
        info.m_strReplace = replace;
        info.PrepareSearchText();
        return info;
    }
    // Both values start at -1, which no real selection gives, so a call that fills in nothing
    // cannot pass for a caret at 0.
    std::pair<int, int> Selection() {
        int start = -1;
        int end = -1;
        edit->GetSel(start, end);
        return {start, end};
    }

    CGXFindReplaceInfo info;
};

TEST_F(EditControlFindTest, TheSearchTextIsPreparedForComparingAndInTheAnsiCodePage) {
    Search(u"Größe €", FALSE);
    // Without matching case the text is compared in upper case. The ß stays as it is, having no
    // single capital letter in this mapping, so the length does not change.
    EXPECT_EQ(info.m_strCompare, CString(u"GRÖßE €"));
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "\xdfe" would be read as one number.
    EXPECT_STREQ(info.GetAnsiFindText(), "Gr\xf6\xdf" "e \x80");
    Search(u"Größe", TRUE);
    EXPECT_EQ(info.m_strCompare, CString(u"Größe"));
}

TEST_F(EditControlFindTest, FindingInAnotherCellMakesItCurrentAndSelectsEachHitInTurn) {
    grid.SetValueRange(CGXRange(5, 2, 5, 2), u"Abc abc ABC");
    grid.SetCurrentCell(3, 3);
    host.Paint();

    EXPECT_FALSE(edit->FindText(Search(u"xyz", FALSE), 5, 2, TRUE, TRUE));
    // Three words differ just in case, and none is exactly "aBC", so a search that matches case
    // finds nothing. The one for "abc" below finds the middle word.
    EXPECT_FALSE(edit->FindText(Search(u"aBC", TRUE), 5, 2, TRUE, TRUE));
    EXPECT_TRUE(edit->FindText(Search(u"abc", TRUE), 5, 2, TRUE, FALSE));
    EXPECT_EQ(Current(), "3,3") << "found without selecting: nothing moves";

    // The hits start at 0, 4 and 8. With TRUE as the fourth argument the search takes in the
    // current selection, and with FALSE it goes on behind it, which is how the calls below step
    // from hit to hit.
    ASSERT_TRUE(edit->FindText(Search(u"aBC", FALSE), 5, 2, TRUE, TRUE));
    EXPECT_EQ(Current(), "5,2");
    EXPECT_TRUE(edit->IsActive());
    EXPECT_EQ(Selection(), std::make_pair(0, 3)) << "a hit at the very start is found";
    EXPECT_TRUE(edit->FindText(info, 5, 2, FALSE, TRUE));
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    EXPECT_TRUE(edit->FindText(info, 5, 2, TRUE, TRUE)) << "from the selection itself: the same hit";
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    EXPECT_TRUE(edit->FindText(info, 5, 2, FALSE, TRUE));
    EXPECT_EQ(Selection(), std::make_pair(8, 11));
    // There is no hit behind the last one. The search does not start over from the front, and the
    // selection stays on the last hit.
    EXPECT_FALSE(edit->FindText(info, 5, 2, FALSE, TRUE));
    EXPECT_EQ(Selection(), std::make_pair(8, 11));

    EXPECT_FALSE(edit->FindText(Search(u"", FALSE), 5, 2, TRUE, TRUE)) << "an empty text finds nothing";
    EXPECT_EQ(Stored(5, 2), CString(u"Abc abc ABC"));
}

TEST_F(EditControlFindTest, ReplaceAllReplacesEveryHitLeftToRightAndStoresTheResult) {
    // The search goes on behind each replacement. In "aaa" the first two letters become "b" and
    // one "a" is left, too short for another hit, which gives "ba". An emptied cell still counts
    // as replaced, while a missing or empty search text returns FALSE.
    struct Case {
        const char16_t* text;
        const char16_t* find;
        BOOL matchCase;
        const char16_t* replace;
        BOOL replaced;
        const char16_t* stored;
    } cases[] = {
        {u"abcABC", u"b", FALSE, u"x", TRUE, u"axcAxC"},
        {u"abcABC", u"b", TRUE, u"x", TRUE, u"axcABC"},
        {u"aaa", u"aa", FALSE, u"b", TRUE, u"ba"},        // hits do not overlap
        {u"aXa", u"a", FALSE, u"aa", TRUE, u"aaXaa"},     // inserted text is not searched again
        {u"abc", u"abc", FALSE, u"", TRUE, u""},
        {u"abc", u"x", FALSE, u"y", FALSE, u"abc"},
        {u"abc", u"", FALSE, u"y", FALSE, u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        grid.SetValueRange(CGXRange(6, 2, 6, 2), c.text);
        EXPECT_EQ(edit->ReplaceAll(Search(c.find, c.matchCase, c.replace), 6, 2), c.replaced);
        EXPECT_EQ(Stored(6, 2), CString(c.stored));
    }
}

TEST_F(EditControlFindTest, ReplaceAllInTheEditedCellKeepsTheTextBeforeTheSelection) {
    StartTyping(3, 3, u"ab ab ab");
    // The caret stands before the second "ab", so replacing starts there. The first one, at 0 to
    // 2, is kept.
    edit->SetSel(3, 3);
    ASSERT_TRUE(edit->ReplaceAll(Search(u"AB", FALSE, u"xy"), 3, 3));
    // The result is in the grid at once, without leaving the cell, and the open edit shows the
    // same text. Enter afterwards must not put the older text back.
    EXPECT_EQ(Stored(3, 3), CString(u"ab xy xy"));
    EXPECT_EQ(EditText(), CString(u"ab xy xy"));
    Key(EditWnd(), VK_RETURN);
    EXPECT_EQ(Stored(3, 3), CString(u"ab xy xy")) << "leaving the cell keeps the replacement";
}

TEST_F(EditControlFindTest, ALongResultIsStoredWholeAndARefusingCellReplacesNothing) {
    // Each of the 700 letters becomes two, so the result has 1400. The length and both ends are
    // checked to show that nothing was cut off or lost.
    const CString many(std::u16string(700, u'a').c_str());
    grid.SetValueRange(CGXRange(6, 2, 6, 2), many);
    ASSERT_TRUE(edit->ReplaceAll(Search(u"a", FALSE, u"bc"), 6, 2));
    const CString stored = Stored(6, 2);
    EXPECT_EQ(stored.GetLength(), 1400);
    EXPECT_EQ(stored.Left(4), CString(u"bcbc"));
    EXPECT_EQ(stored.Right(4), CString(u"bcbc"));

    CGXStyle limited;
    limited.SetMaxLength(5);
    SetCellStyle(6, 3, limited);
    grid.SetValueRange(CGXRange(6, 3, 6, 3), u"aaa");
    // The search is still "a" to "bc" from above. "aaa" would become the six characters "bcbcbc",
    // of which the limit keeps five, and the call still returns TRUE.
    EXPECT_TRUE(edit->ReplaceAll(info, 6, 3));
    EXPECT_EQ(Stored(6, 3), CString(u"bcbcb")) << "the cell keeps what its maximum length allows";

    grid.SetValueRange(CGXRange(6, 4, 6, 4), u"aaa");
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCellStyle(6, 4, readOnly);
    EXPECT_FALSE(edit->ReplaceAll(info, 6, 4));
    EXPECT_EQ(Stored(6, 4), CString(u"aaa"));
}

} // namespace
} // namespace gridtest

namespace gridtest {
namespace {

TEST_F(EditControlTest, AnEditWithAScrollBarKeepsTheCaretLineInSightAndLosesTheBarWhenTheCellSaysSo) {
    CGXStyle style;
    style.SetWrapText(TRUE).SetVerticalScrollbar(TRUE);
    SetCellStyle(3, 3, style);
    grid.SetRowHeight(3, 3, 60);
    grid.SetCurrentCell(3, 3);
    host.Paint();
    // Eight lines are more than a row of 60 pixels can show, so the last one is out of sight until
    // the edit scrolls to it.
    edit->SetEditText(u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    edit->RedrawCell();
    host.Paint();
    ASSERT_TRUE(edit->IsWindowVisible());
    EXPECT_TRUE(edit->GetStyle() & WS_VSCROLL);
    edit->SetSel(edit->GetWindowTextLength(), edit->GetWindowTextLength());
    ::SendMessageW(EditWnd(), WM_KEYUP, 'A', 1);
    EXPECT_GT(edit->GetFirstVisibleLine(), 0);
    // LineFromChar(-1) gives the line the caret is on. It must lie between the first and last
    // visible lines, both included.
    EXPECT_LE(edit->LineFromChar(-1), edit->GetLastVisibleLine());
    EXPECT_GE(edit->LineFromChar(-1), edit->GetFirstVisibleLine());

    // The cell turns the bar off: the window is made again without it, the edit carrying on.
    grid.TransferCurrentCell(FALSE);
    style.SetVerticalScrollbar(FALSE);
    SetCellStyle(3, 3, style);
    grid.SetCurrentCell(3, 3);
    host.Paint();
    edit->SetEditText(u"a\r\nb");
    // The caret is put after the "a" so that a window made anew can be seen to keep it, along with
    // the text and the modified mark.
    edit->SetSel(1, 1);
    edit->RedrawCell();
    host.Paint();
    ::SendMessageW(EditWnd(), WM_KEYUP, 'A', 1);
    EXPECT_FALSE(edit->GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(edit->GetStyle() & ES_MULTILINE);
    EXPECT_EQ(EditText(), CString(u"a\r\nb"));
    int start = -1;
    int end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(end, 1);
    EXPECT_TRUE(edit->IsModified());
}

class EditUnderFrozenPanesTest : public EditControlTest {
protected:
    void SetUp() override {
        // The covered cells are installed before the base class sets the grid up, so the grid is
        // initialized with them in place.
        grid.InstallCoveredCells();
        EditControlTest::SetUp();
    }
};

TEST_F(EditUnderFrozenPanesTest, TheWindowKeepsOffTheFrozenCellsWhenItsBlockScrollsUnderThem) {
    for (const BOOL wrap : {TRUE, FALSE}) {
        SCOPED_TRACE(wrap);
        grid.SetFrozenRows(2);
        grid.SetFrozenCols(1);
        CGXStyle style;
        style.SetWrapText(wrap);
        SetCellStyle(4, 3, style);
        // The edited cell is the top left one of a block covering rows 4 to 7 and columns 3 and 4.
        // That lets its own row and column scroll away while part of the block still shows.
        ASSERT_TRUE(grid.SetCoveredCellsRowCol(4, 3, 7, 4));
        StartTyping(4, 3, u"abc");
        const CRect inner = edit->GetInnerRect(4, 3);
        ASSERT_EQ(EditRectInGrid().top, inner.top) << "while the block shows whole";

        // As the user scrolls rows 3 and 4 and column 2 and 3 away (under the frozen panes).
        grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        grid.SendMessage(WM_HSCROLL, SB_LINEDOWN);
        grid.SendMessage(WM_HSCROLL, SB_LINEDOWN);
        host.Paint();
        ASSERT_EQ(grid.GetTopRow(), 5u);
        ASSERT_EQ(grid.GetLeftCol(), 4u);
        ASSERT_TRUE(edit->IsActive());
        ASSERT_TRUE(edit->IsWindowVisible());
        const CRect shown = EditRectInGrid();
        // What shows of the block: below the frozen rows' line, right of the frozen columns' line.
        const CRect block = edit->GetInnerRect(4, 3);
        EXPECT_GT(block.top, grid.ScrollArea(TRUE).top);
        EXPECT_GT(block.left, grid.ScrollArea(FALSE).left);
        EXPECT_EQ(shown.top, block.top);
        EXPECT_EQ(shown.left, block.left);
        EXPECT_EQ(shown.right, block.right);
        // A wrapping edit fills all that shows of the block. One that does not wrap stays a single
        // line, so its bottom lies above the block's.
        if (wrap) {
            EXPECT_EQ(shown.bottom, block.bottom);
        } else {
            EXPECT_GT(shown.Height(), 5) << "one line, at the top of what shows";
            EXPECT_LT(shown.bottom, block.bottom);
        }
        EXPECT_EQ(EditText(), CString(u"abc"));

        grid.TransferCurrentCell(FALSE);
        // Covering the cell with itself alone undoes the block. With the scroll position also put
        // back, the second pass starts from the same layout as the first.
        grid.SetCoveredCellsRowCol(4, 3, 4, 3);
        grid.SetTopRow(3);
        grid.SetLeftCol(2);
    }
}

// This uses the shared fixture for cell controls and not EditControlTest, so the control is
// reached as control and cell (2, 2) gets its own text.
class EditSelectionClickTest : public CellControlFixture<CGXEditControl> {};

TEST_F(EditSelectionClickTest, AClickInsideTheSelectionTellsTheGridWithTheSelectionAsItWas) {
    Init(new CGXEditControl(&grid, kEditId), kEditId);
    SetCell(2, 2, CGXStyle().SetValue(u"hello world"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    Key(WM_KEYDOWN, VK_END);
    host.Paint();
    ASSERT_TRUE(control->IsActive());
    // 0 to -1 selects the whole text, so the click at (2, 3) falls inside the selection and the
    // grid is told the cell. 3 to 3 is just a caret, so there is nothing to drag and the grid
    // hears nothing.
    const struct {
        int start;
        int end;
        bool told;
    } cases[] = {{0, -1, true}, {3, 3, false}};
    for (const auto& c : cases) {
        // The list is emptied for each case, or the entry from the first click would still be
        // there when the second expects none.
        grid.textDrags.clear();
        control->SetSel(c.start, c.end);
        control->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 3));
        control->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 3));
        EXPECT_EQ(grid.textDrags, c.told ? std::vector<std::string>{"2,2"} : std::vector<std::string>{}) << c.told;
        int start = -1;
        int end = -1;
        control->GetSel(start, end);
        EXPECT_EQ(start, end) << "the click's caret in the end";
    }
}

} // namespace
} // namespace gridtest
