// Cells as text: what a copy writes (separators, the closing CR LF, the escapes of TABs and line breaks, the
// gaps between selected intervals closed up) and what a paste makes of a buffer (its NUL and length rules,
// growing or not growing the grid, separators, escapes, a refused cell, one undo step).
#include "platform/base/CMemFile.h"
#include "tests/grid_features/EditingTestSupport.h"

#include <string>

namespace gridtest {
namespace {

// Drives copy and paste without the system clipboard: CopyText has the grid write into a memory
// file and hands back what it wrote, and the paste helpers give the grid a buffer with an explicit
// length. The same strings can therefore serve as output of one and input of the other.
struct TextExchangeTest : EditingFixture {
    std::u16string CopyText(std::initializer_list<CGXRange> ranges, BOOL* result = nullptr) {
        CGXRangeList list;
        for (const CGXRange& range : ranges) {
            list.AddRange(new CGXRange(range));
        }
        CMemFile file;
        const BOOL copied = grid.CopyTextToFile(file, list);
        if (result) {
            *result = copied;
        }
        // The length is in bytes and the text in two-byte units: "a;b" with CR LF is 10 bytes, so
        // 5 units.
        std::u16string text(static_cast<size_t>(file.GetLength()) / 2, u'\0');
        // Writing left the position at the end; a Read from there would get nothing and the string
        // would stay all NULs.
        file.SeekToBegin();
        file.Read(text.data(), static_cast<UINT>(text.size() * 2));
        return text;
    }
    // Pastes the first `length` units of the text (its NUL is the unit after its last character).
    BOOL Paste(ROWCOL row, ROWCOL col, const std::u16string& text, size_t length) {
        // The target is a single cell, the top left corner; how far the paste reaches comes from
        // the text.
        CGXRange target(row, col, row, col);
        return grid.PasteTextFromBuffer(text.c_str(), length, target);
    }
    BOOL PasteWithNul(ROWCOL row, ROWCOL col, const std::u16string& text) {
        // The extra unit is the terminating NUL, so an empty string is passed with length 1, not
        // 0.
        return Paste(row, col, text, text.size() + 1);
    }
};

TEST_F(TextExchangeTest, CopiedTextHasSeparatorsAndEscapesAsTheFlagsSay) {
    struct Case {
        const char* name;
        const char16_t* a;
        const char16_t* b; // null: only the first cell is copied
        UINT flags;
        const char16_t* separator;
        const char16_t* expected;
    } cases[] = {
        {"one cell, no line end", u"a", nullptr, kClipboardDefault, u"", u"a"},
        {"a row of two ends with CR LF", u"a", u"b", kClipboardDefault, u"", u"a\tb\r\n"},
        {"the copy separator", u"a", u"b", kClipboardDefault, u";", u"a;b\r\n"},
        {"CR LF in a cell is a space", u"x\r\ny", nullptr, kClipboardDefault, u"", u"x y"},
        {"a lone LF too", u"x\ny", nullptr, kClipboardDefault, u"", u"x y"},
        {"escaped CR LF", u"x\r\ny", nullptr, kClipboardDefault | kClipboardEscapeBreaks, u"", u"x\\r\\ny"},
        {"CR LF that ends the cell is one space", u"x\r\n", nullptr, kClipboardDefault, u"", u"x "},
        {"escaped lone CR", u"x\ry", nullptr, kClipboardDefault | kClipboardEscapeBreaks, u"", u"x\\ry"},
        {"a TAB always as \\t", u"x\ty", nullptr, kClipboardDefault, u"", u"x\\ty"},
        {"and escaped too", u"x\ty", nullptr, kClipboardDefault | kClipboardEscapeBreaks, u"", u"x\\ty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.m_nClipboardFlags = c.flags;
        grid.m_strCopySeparator = c.separator;
        Set(2, 2, c.a);
        // Clearing the second cell when b is null keeps the text of the case before from staying
        // in the row.
        Set(2, 3, c.b ? c.b : u"");
        EXPECT_EQ(CopyText({CGXRange(2, 2, 2, c.b ? 3 : 2)}), c.expected);
    }
}

TEST_F(TextExchangeTest, TheGapsBetweenSelectedIntervalsCloseUpAndEmptyBlocksCopyNothing) {
    for (ROWCOL col : {2, 3, 7}) {
        Set(1, col, col == 2 ? u"b" : col == 3 ? u"c" : u"g");
        Set(4, col, u"x");
    }
    // What is copied is the selected rows crossed with the selected columns: no range holds (4,3)
    // or (4,7), yet both are in the text, because row 4 and columns 3 and 7 are each selected
    // somewhere.
    EXPECT_EQ(CopyText({CGXRange(1, 2, 1, 3), CGXRange(1, 7, 1, 7), CGXRange(4, 2, 4, 2)}),
              u"b\tc\tg\r\nx\tx\tx\r\n")
        << "rows 1 and 4, columns 2, 3 and 7";
    BOOL copied = TRUE;
    // The separators are written even for empty cells, so only the return value tells that there
    // was nothing to copy.
    EXPECT_EQ(CopyText({CGXRange(8, 8, 9, 9)}, &copied), u"\t\r\n\t\r\n");
    EXPECT_FALSE(copied) << "a block without text is no copy";
}

TEST_F(TextExchangeTest, PasteStopsAtTheNulOrTheLengthAndAddsNoRowForAClosingBreak) {
    // Rows 11 and 12 are the grid's last: a third row would have to be added.
    EXPECT_TRUE(PasteWithNul(11, 5, u"1\t2\r\n3\t4\r\n"));
    EXPECT_EQ(Block(11, 5, 12, 6), u"1|2/3|4");
    EXPECT_EQ(grid.GetRowCount(), 12u);

    // The old value makes the next check mean something: the cell ends up empty only if the paste
    // really wrote to it.
    Set(3, 3, u"old");
    EXPECT_TRUE(PasteWithNul(3, 3, u""));
    EXPECT_EQ(Value(3, 3), u"") << "the NUL alone is one empty cell";

    EXPECT_TRUE(Paste(5, 2, u"a\tb", 3));
    EXPECT_EQ(Block(5, 2, 5, 3), u"a|") << "b is cut off by the length, not ended by a NUL";
    // The count of 4 makes the NUL part of the string; built from the bare literal, the string
    // would end at b.
    EXPECT_TRUE(Paste(6, 2, std::u16string(u"a\tb\0", 4), 4));
    EXPECT_EQ(Block(6, 2, 6, 3), u"a|b");

    EXPECT_TRUE(PasteWithNul(8, 2, u"x\ry\nz"));
    EXPECT_EQ(Block(8, 2, 10, 2), u"x/y/z") << "CR and LF alone are line breaks too";
}

TEST_F(TextExchangeTest, PasteGrowsTheGridUnlessTheFlagsForbidIt) {
    // Two rows of three cells from (12,11) reach (13,13), beyond the last row and the last column.
    EXPECT_TRUE(PasteWithNul(12, 11, u"a\tb\tc\r\nd\te\tf"));
    EXPECT_EQ(grid.GetRowCount(), 13u);
    EXPECT_EQ(grid.GetColCount(), 13u);
    EXPECT_EQ(Block(12, 11, 13, 13), u"a|b|c/d|e|f");

    // Row 13 and column 13 are now the last, so 2 to 6 have no cell. They are dropped, and the
    // paste still succeeds.
    grid.m_nClipboardFlags = kClipboardDefault | kClipboardNoNewRows | kClipboardNoNewCols;
    EXPECT_TRUE(PasteWithNul(13, 13, u"1\t2\t3\r\n4\t5\t6"));
    EXPECT_EQ(grid.GetRowCount(), 13u);
    EXPECT_EQ(grid.GetColCount(), 13u);
    EXPECT_EQ(Value(13, 13), u"1") << "only the first column of the first row fits";
}

TEST_F(TextExchangeTest, PasteSeparatorsAndEscapes) {
    // Each character of this string is a separator by itself, and a string that is not empty
    // replaces the TAB.
    grid.m_strPasteSeparators = u",;";
    EXPECT_TRUE(PasteWithNul(2, 2, u"a,b;c\td"));
    EXPECT_EQ(Block(2, 2, 2, 4), u"a|b|c\td") << "the TAB is no separator now";

    // With no separators given the TAB divides cells again.
    grid.m_strPasteSeparators.Empty();
    EXPECT_TRUE(PasteWithNul(3, 2, u"x\\ny\tp\\q"));
    EXPECT_EQ(Block(3, 2, 3, 3), u"x\\ny|p\\q") << "without escape mode backslashes stay";
    grid.m_nClipboardFlags |= kClipboardEscapeBreaks;
    // The known escapes become characters, while \q, which stands for none, keeps its backslash.
    EXPECT_TRUE(PasteWithNul(4, 2, u"x\\r\\ny\\tz\tp\\q"));
    EXPECT_EQ(Block(4, 2, 4, 3), u"x\r\ny\tz|p\\q");
}

TEST_F(TextExchangeTest, EscapedTextRoundTripsThroughCopyAndPaste) {
    // Both directions need the flag: without it the copy would turn the line breaks into spaces,
    // and the paste would leave \r\n as typed.
    grid.m_nClipboardFlags |= kClipboardEscapeBreaks;
    Set(2, 2, u"one\r\ntwo");
    Set(2, 3, u"tab\there");
    Set(3, 2, u"lone\nbreak");
    const std::u16string text = CopyText({CGXRange(2, 2, 3, 3)});
    EXPECT_TRUE(PasteWithNul(6, 6, text));
    EXPECT_EQ(Block(6, 6, 7, 7), Block(2, 2, 3, 3));
}

TEST_F(TextExchangeTest, APasteIsOneUndoStepAndARefusedCellStopsIt) {
    Set(2, 2, u"keep");
    // Drops the step that storing "keep" recorded, so that the count below is the paste's alone.
    ForgetHistory();
    ASSERT_TRUE(PasteWithNul(2, 2, u"a\tb\r\nc\td"));
    EXPECT_EQ(LastUndoName(), u"Paste.");
    EXPECT_EQ(UndoList().GetCount(), 1);
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Block(2, 2, 3, 3), u"keep|/|");

    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    // The paste goes along the row: 1 is stored in (5,2), 2 is refused at (5,3), and neither 3 nor
    // the 4 of the next row is tried.
    grid.SetStyleRange(CGXRange(5, 3, 5, 3), &readOnly);
    EXPECT_FALSE(PasteWithNul(5, 2, u"1\t2\t3\r\n4"));
    EXPECT_EQ(Block(5, 2, 6, 4), u"1||/||") << "the paste ended at the read-only cell";
}

TEST_F(TextExchangeTest, BufferDimensions) {
    struct Case {
        std::u16string text;
        size_t length; // 0: the text and its NUL
        ROWCOL rows;
        ROWCOL cols;
    } cases[] = {
        {u"", 0, 0, 1},
        {u"a", 0, 1, 1},
        {u"a", 1, 0, 1},
        {u"a\tb", 3, 1, 2},
        {u"a\tb\r\nc\r\n", 0, 2, 2},
        {u"a\r\nb\tc\td", 0, 2, 3},
        {u"x\ry\nz", 0, 3, 1},
        {u"a\r\n\r\nb", 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " length " + std::to_string(c.length));
        ROWCOL rows = 99;
        ROWCOL cols = 99;
        // Both counts start at 99 so that one left unset shows. An empty text with its NUL counts
        // as 0 rows here, although pasting it empties one cell.
        EXPECT_TRUE(grid.CalcBufferDimension(c.text.c_str(), c.length ? c.length : c.text.size() + 1, rows, cols));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(cols, c.cols);
    }
}

} // namespace
} // namespace gridtest
