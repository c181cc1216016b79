// The cell controls' small buttons on their own: the arrow buttons' repeat on a fake clock, and the faces and
// glyphs of the arrow, hot-spot and drop-down buttons in the current cell and in other cells.
#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXControl.h"
#include "grid_controls/CGXArrowButton.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// An owner without a grid that notes the time of each click of its children.
class ClickClock : public CGXControl {
public:
    // There is no grid behind this control, so whatever the buttons do in these tests comes from
    // the child bookkeeping of CGXControl and the three overrides here.
    ClickClock() : CGXControl(nullptr) {}
    void ChildClicked(CGXChild*) override { clicks.push_back(now); }
    // The answer is whatever the test last put in `active`. The window combobox's button is the
    // one tested against it: in the current cell it draws nothing while this is TRUE.
    BOOL IsActive() override { return active; }
    std::vector<DWORD> clicks;
    DWORD now = 0;
    BOOL active = FALSE;
};

class ArrowRepeatTest : public ::testing::Test {
protected:
    // AddChild and SetActiveChild come before any mouse call because a button takes part in
    // pressing as its owner's active child. The rectangle is 14 by 9, so the default point (5, 5)
    // of HoldUntil lies on the button and (40, 40) lies off it.
    ArrowRepeatTest() : button(new CGXUpArrowButton(&owner)) {
        owner.AddChild(button);
        owner.SetActiveChild(button);
        button->SetRect(CRect(0, 0, 14, 9));
        // RepeatClock() returns a reference to one clock shared by the arrow buttons, so assigning
        // to it replaces the time source for them all. The lambda reads `owner.now` through `this`
        // and must not outlive the fixture.
        CGXArrowButton::RepeatClock() = [this] { return owner.now; };
    }
    // The destructor's body runs before the members are destroyed, so the shared clock stops
    // pointing at `owner` while `owner` still exists.
    ~ArrowRepeatTest() override { CGXArrowButton::RepeatClock() = m_saved; }

    // Mouse moves every millisecond up to `until`, at the point.
    void HoldUntil(DWORD until, int x = 5, int y = 5) {
        // The move at `until` itself is included, which is why a click due exactly then is
        // counted. The loop ends with the clock one past `until`, so it is set back afterwards and
        // the next call starts from that same millisecond.
        for (; owner.now <= until; ++owner.now) {
            button->MouseMove(MK_LBUTTON, x, y);
        }
        owner.now = until;
    }

    ClickClock owner;
    CGXUpArrowButton* button;

private:
    // This initializer runs before the constructor's body, so it keeps the clock that was in place
    // before the lambda was assigned.
    std::function<DWORD()> m_saved = CGXArrowButton::RepeatClock();
};

TEST_F(ArrowRepeatTest, HeldWithMovesItClicksAtOnceThenAfter500And150AndQuickensBy5ToAt50) {
    button->LButtonDown(MK_LBUTTON, 5, 5);
    EXPECT_EQ(owner.clicks, (std::vector<DWORD>{0}));
    HoldUntil(1200);
    // The press clicks at 0 and the first repeat waits 500. The gaps after that are 150, 145, 140,
    // 135 and 130, so 500 leads to 650, 795, 935, 1070 and 1200.
    EXPECT_EQ(owner.clicks, (std::vector<DWORD>{0, 500, 650, 795, 935, 1070, 1200}));

    // Going from 150 down to 50 in steps of 5 takes 21 gaps, 2100 milliseconds in all, so the
    // shortest gap is reached at 2600. By 20000 the interval has long stopped shrinking, and the
    // last two gaps must both be 50.
    HoldUntil(20000);
    ASSERT_GT(owner.clicks.size(), 30u);
    const size_t n = owner.clicks.size();
    EXPECT_EQ(button->GetRepeatInterval(), 50u);
    EXPECT_EQ(owner.clicks[n - 1] - owner.clicks[n - 2], 50u);
    EXPECT_EQ(owner.clicks[n - 2] - owner.clicks[n - 3], 50u);

    const size_t before = owner.clicks.size();
    button->LButtonUp(0, 5, 5);
    EXPECT_EQ(owner.clicks.size(), before) << "the release adds no click";
    EXPECT_FALSE(button->IsPressed());
    // A second is far longer than any repeat gap, so a button that still thought itself held would
    // click on the next move.
    owner.now += 1000;
    button->MouseMove(0, 5, 5);
    EXPECT_EQ(owner.clicks.size(), before) << "released: moves click no more";
}

TEST_F(ArrowRepeatTest, WithoutMovesNothingRepeatsAndOffTheButtonItWaits) {
    button->LButtonDown(MK_LBUTTON, 5, 5);
    // The clock jumps without a MouseMove. The repeat is worked out when a move arrives and not by
    // a timer, so the count stays at the one click of the press.
    owner.now = 5000;
    EXPECT_EQ(owner.clicks.size(), 1u) << "time alone clicks nothing";

    // Off the button the repeat stops; back on, the click that is due comes at once.
    HoldUntil(6000, 40, 40);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(owner.clicks.size(), 1u);
    // The clock stands at 6000, long after the first repeat fell due at 500. Coming back gives one
    // click and not one for each gap missed, and the next is counted from this moment: 6000 + 150
    // = 6150, so 6149 is still too early.
    button->MouseMove(MK_LBUTTON, 5, 5);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(owner.clicks, (std::vector<DWORD>{0, 6000}));
    HoldUntil(6149);
    EXPECT_EQ(owner.clicks.size(), 2u);
    HoldUntil(6150);
    EXPECT_EQ(owner.clicks.back(), 6150u);
}

// What a button draws: its records, and the glyph as the number of pixels in each row of the button that the
// fills after the face cover.
class ButtonFaceTest : public ::testing::Test {
protected:
    // GlyphRows compares pixels with the cached button-face colour, so the cache is filled before
    // each test draws.
    void SetUp() override { GridSysColorCache::Refresh(); }

    // Draws the button into a fresh recording DC and reads the result in two ways. The records
    // give the returned count of glyph pixels per row, and the pixels themselves give the picture.
    // The press state is left alone, so a test may press the button first and then draw it. The
    // rectangle has to lie inside the 60 by 60 surface.
    std::vector<int> GlyphRows(CGXChild& button, const CRect& rect, BOOL current) {
        button.SetRect(rect);
        HDC hdc = GdiCreateRecordingDC(60, 60);
        CDC dc;
        dc.Attach(hdc);
        button.Draw(&dc, current);
        // One flag per pixel and not a running sum, so fills that overlap count once. In the
        // hot-spot glyph the stem shares a row with the bar, and that row still counts 6.
        std::vector<std::vector<bool>> covered(static_cast<size_t>(rect.Height()),
                                               std::vector<bool>(static_cast<size_t>(rect.Width())));
        m_records.clear();
        bool face = true;
        for (const GdiRecord& record : GdiGetRecords(hdc)) {
            m_records.push_back(GdiFormatRecord(record));
            // Solid fills are recorded as ExtTextOut with a rectangle in arguments 3 to 6: left,
            // top, right, bottom, the last two exclusive. Shorter records carry no such rectangle
            // and are passed over.
            if (record.op != "ExtTextOut" || record.args.size() < 7) {
                continue;
            }
            // The first fill is the button's face, which would cover the glyph's rows entirely, so
            // it is left out of the count.
            if (face) {
                face = false;
                continue;
            }
            for (long long y = record.args[4]; y < record.args[6]; ++y) {
                for (long long x = record.args[3]; x < record.args[5]; ++x) {
                    // The coordinates are made relative to the button. `at` throws when a fill
                    // reaches outside it, so a glyph that is not cut at the button's edge fails
                    // the test.
                    covered.at(static_cast<size_t>(y - rect.top)).at(static_cast<size_t>(x - rect.left)) =
                        true;
                }
            }
        }
        m_picture.clear();
        const COLORREF faceColour = GridSysColorCache::GetColor(COLOR_BTNFACE);
        for (int y = rect.top; y < rect.bottom; ++y) {
            std::string line;
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF pixel = ::GetPixel(hdc, x, y);
                // The character depends on the colour alone. White drawn by an edge therefore
                // reads as a blank, just like a pixel nobody touched.
                line += pixel == RGB(0, 0, 0)         ? '#'
                        : pixel == faceColour         ? '-'
                        : pixel == RGB(255, 255, 255) ? ' '
                                                      : '*';
            }
            m_picture.push_back(line);
        }
        // Detaching first leaves DeleteDC as the only one to delete the handle; an attached CDC
        // would delete it in its destructor as well.
        dc.Detach();
        ::DeleteDC(hdc);
        std::vector<int> rows;
        for (const auto& row : covered) {
            rows.push_back(static_cast<int>(std::count(row.begin(), row.end(), true)));
        }
        return rows;
    }
    // The records of the last drawing whose text starts with the operation.
    std::vector<std::string> Records(const std::string& op) const {
        std::vector<std::string> out;
        for (const std::string& record : m_records) {
            // The opening parenthesis is part of the prefix, so an operation whose name merely
            // begins with `op` does not match.
            if (record.rfind(op + "(", 0) == 0) {
                out.push_back(record);
            }
        }
        return out;
    }

    // The last drawing, a character a pixel of the button: '#' black, '-' the button face, ' ' undrawn
    // (white), '*' any other colour (the edge).
    const std::vector<std::string>& Picture() const { return m_picture; }

    ClickClock owner;

private:
    std::vector<std::string> m_records;
    std::vector<std::string> m_picture;
};

TEST_F(ButtonFaceTest, ArrowGlyphsHaveThreeRowsBelow8PixelsAndFourFrom8) {
    // These buttons are never added to the owner, so neither is its active child and both are
    // drawn raised.
    CGXUpArrowButton up(&owner);
    CGXDownArrowButton down(&owner);
    // In a button 6 high the up arrow has rows of 1, 3 and 5 pixels; at 8 high a row of 7 joins at
    // the bottom. The down arrow starts with its widest row, so at 6 high it is the tip that is
    // missing: 7, 5, 3.
    EXPECT_EQ(GlyphRows(up, CRect(10, 10, 24, 16), TRUE), (std::vector<int>{0, 1, 3, 5, 0, 0}));
    EXPECT_EQ(GlyphRows(up, CRect(10, 10, 24, 18), TRUE), (std::vector<int>{0, 1, 3, 5, 7, 0, 0, 0}));
    EXPECT_EQ(GlyphRows(down, CRect(10, 10, 24, 18), TRUE), (std::vector<int>{0, 0, 7, 5, 3, 1, 0, 0}));
    EXPECT_EQ(GlyphRows(down, CRect(10, 10, 24, 16), TRUE), (std::vector<int>{0, 0, 7, 5, 3, 0}));
    EXPECT_EQ(GlyphRows(up, CRect(10, 10, 24, 14), TRUE), (std::vector<int>{0, 0, 0, 0}))
        << "below 5: the face only";
    // In a button 5 wide the row of 5 loses one pixel and the row of 7 loses two, which gives 4
    // and 5.
    EXPECT_EQ(GlyphRows(up, CRect(10, 10, 15, 18), TRUE), (std::vector<int>{0, 1, 3, 4, 5, 0, 0, 0}))
        << "a glyph wider than its button is cut at the button's edge";
    // Records holds only the latest drawing, so this counts the edge of the narrow button just
    // drawn.
    EXPECT_TRUE(Records("DrawEdge").size() == 1u);
    // Another cell's buttons are not drawn at all.
    GlyphRows(up, CRect(10, 10, 24, 18), FALSE);
    EXPECT_TRUE(Records("DrawEdge").empty());
}

TEST_F(ButtonFaceTest, APressedActiveArrowIsSunkenWithItsGlyphOnePixelOn) {
    CGXUpArrowButton* up = new CGXUpArrowButton(&owner);
    owner.AddChild(up);
    owner.SetActiveChild(up);
    up->SetRect(CRect(10, 10, 24, 18));
    // The rectangle must be set before the press, as the point (12, 12) is tested against it.
    up->LButtonDown(MK_LBUTTON, 12, 12);
    EXPECT_EQ(GlyphRows(*up, CRect(10, 10, 24, 18), TRUE), (std::vector<int>{0, 0, 1, 3, 5, 7, 0, 0}));
    // The last two numbers are the edge and the sides it is drawn on: 10 is the sunken edge, 5 the
    // raised one, and 15 all four sides.
    EXPECT_EQ(Records("DrawEdge"), (std::vector<std::string>{"DrawEdge(10,10,24,18,10,15)"}));
    // Not the owner's active child: raised, whatever its own state.
    owner.SetActiveChild(nullptr);
    // No button-up was sent, so the arrow itself is still pressed. Only the owner's choice of
    // active child has changed, and that is enough to draw it raised.
    GlyphRows(*up, CRect(10, 10, 24, 18), TRUE);
    EXPECT_EQ(Records("DrawEdge"), (std::vector<std::string>{"DrawEdge(10,10,24,18,5,15)"}));
}

TEST_F(ButtonFaceTest, HotSpotShowsItsGlyphFrom12PixelsAndOnlyInTheCurrentCell) {
    CGXHotSpotButton hotSpot(&owner);
    // A button 10 high still has its face and edge; only the glyph is missing.
    EXPECT_EQ(GlyphRows(hotSpot, CRect(0, 0, 13, 10), TRUE), std::vector<int>(10, 0));
    EXPECT_EQ(Records("DrawEdge").size(), 1u);
    // The glyph ends in row 10, which a button 11 high does have. The limit is 12 all the same.
    EXPECT_EQ(GlyphRows(hotSpot, CRect(0, 0, 13, 11), TRUE), std::vector<int>(11, 0))
        << "the glyph would fit";
    EXPECT_EQ(GlyphRows(hotSpot, CRect(0, 0, 13, 12), TRUE),
              (std::vector<int>{0, 0, 0, 6, 6, 3, 3, 7, 5, 3, 1, 0}));
    // Bar (rows 3-4, 6 wide), stem (rows 4-6, 3 wide, overlapping the bar), arrow rows 7, 5, 3 and 1.
    EXPECT_EQ(GlyphRows(hotSpot, CRect(0, 0, 13, 13), TRUE),
              (std::vector<int>{0, 0, 0, 6, 6, 3, 3, 7, 5, 3, 1, 0, 0}));
    GlyphRows(hotSpot, CRect(0, 0, 13, 13), FALSE);
    EXPECT_TRUE(Records("DrawEdge").empty());
}

TEST_F(ButtonFaceTest, DropDownButtonsShowTheArrowWhereTheirOwnerWantsThem) {
    // The drop-down arrow is copied from this bitmap and not filled row by row, so these tests
    // look at the BitBlt records and ignore the row counts.
    ASSERT_NE(GridSysColorCache::Instance().sysColorBitmap, nullptr);
    CGXComboBoxButton button(&owner);
    GlyphRows(button, CRect(0, 0, 16, 18), TRUE);
    // The arrow is 7 by 4 and centred with the remainder dropped: (16 - 7) / 2 = 4 across and (18
    // - 4) / 2 = 7 down.
    EXPECT_EQ(Records("BitBlt"), (std::vector<std::string>{"BitBlt(4,7,7,4,0,0,7,4,13369376)"}));
    GlyphRows(button, CRect(0, 0, 16, 18), FALSE);
    EXPECT_TRUE(Records("DrawEdge").empty()) << "another cell of a grid-drawn combobox shows no button";
    // The flag is handed over by address, so it is declared before the buttons that use it and
    // outlives them.
    BOOL everyCell = TRUE;
    CGXComboBoxButton everywhere(&owner, &everyCell);
    GlyphRows(everywhere, CRect(0, 0, 16, 18), FALSE);
    EXPECT_EQ(Records("BitBlt").size(), 1u);

    // The window combobox's own window has a button while the cell is active.
    CGXComboBoxWndButton window(&owner);
    // `active` is what the owner's IsActive returns. With it TRUE the current cell draws no
    // button, and with it FALSE the same call draws one.
    owner.active = TRUE;
    GlyphRows(window, CRect(0, 0, 16, 18), TRUE);
    EXPECT_TRUE(Records("DrawEdge").empty());
    owner.active = FALSE;
    GlyphRows(window, CRect(0, 0, 16, 18), TRUE);
    EXPECT_EQ(Records("BitBlt").size(), 1u);
    // Its other cells show one only when the owner wants a button in every cell.
    GlyphRows(window, CRect(0, 0, 16, 18), FALSE);
    EXPECT_TRUE(Records("DrawEdge").empty());
    CGXComboBoxWndButton windowEverywhere(&owner, &everyCell);
    // Being active suppresses the button in the current cell only. Another cell still shows one
    // when the every-cell flag is set.
    owner.active = TRUE;
    GlyphRows(windowEverywhere, CRect(0, 0, 16, 18), FALSE);
    EXPECT_EQ(Records("BitBlt").size(), 1u);
}

// Where each glyph sits in its face, and in which colours: the face, a raised edge, the glyph in black.
TEST_F(ButtonFaceTest, EachGlyphSitsInBlackWhereItsButtonsSizePutsIt) {
    // The row counts are ignored here, since they cannot tell where in a row the pixels lie. The
    // pictures do: in a face 14 by 9 the tip is in column 6 and the widest row covers columns 3 to
    // 9.
    CGXUpArrowButton up(&owner);
    GlyphRows(up, CRect(0, 0, 14, 9), TRUE);
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "*************#",
                             "*           *#",
                             "* ----#-----*#",
                             "* ---###----*#",
                             "* --#####---*#",
                             "* -#######--*#",
                             "* ----------*#",
                             "*************#",
                             "##############",
                         }));
    // For a width of 12 the left column is (12 - 5) / 2 = 3, so the widest row covers columns 3 to
    // 9.
    CGXDownArrowButton down(&owner);
    GlyphRows(down, CRect(0, 0, 12, 7), TRUE);
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "***********#",
                             "*         *#",
                             "* -#######*#",
                             "* --#####-*#",
                             "* ---###--*#",
                             "***********#",
                             "############",
                         }))
        << "below 8 pixels: three rows from (width - 5) / 2, the widest first";
    // The bar covers columns 3 to 8, the stem 6 to 8 and the arrow 4 to 10, so the tip in column 7
    // lies under the middle of the stem.
    CGXHotSpotButton hotSpot(&owner);
    GlyphRows(hotSpot, CRect(0, 0, 13, 13), TRUE);
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "************#",
                             "*          *#",
                             "* ---------*#",
                             "* -######--*#",
                             "* -######--*#",
                             "* ----###--*#",
                             "* ----###--*#",
                             "* --#######*#",
                             "* ---#####-*#",
                             "* ----###--*#",
                             "* -----#---*#",
                             "************#",
                             "#############",
                         }));
}

TEST_F(ButtonFaceTest, APressedButtonMovesItsGlyphOnePixelRightAndDown) {
    CGXHotSpotButton* hotSpot = new CGXHotSpotButton(&owner);
    owner.AddChild(hotSpot);
    owner.SetActiveChild(hotSpot);
    hotSpot->SetRect(CRect(0, 0, 13, 13));
    // The press needs the hot spot to be the active child with its rectangle set. In the picture
    // the glyph is painted over the edge: the arrow's widest row reaches column 11 and its tip
    // lies in the edge's row 11.
    hotSpot->LButtonDown(MK_LBUTTON, 5, 5);
    GlyphRows(*hotSpot, CRect(0, 0, 13, 13), TRUE);
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "************ ",
                             "*##########* ",
                             "*#---------* ",
                             "*#---------* ",
                             "*#--######-* ",
                             "*#--######-* ",
                             "*#-----###-* ",
                             "*#-----###-* ",
                             "*#---####### ",
                             "*#----#####* ",
                             "*#-----###-* ",
                             "********#*** ",
                             "             ",
                         }))
        << "sunken, the glyph one pixel on and cut by the button only";
    CGXComboBoxButton* dropDown = new CGXComboBoxButton(&owner);
    owner.AddChild(dropDown);
    owner.SetActiveChild(dropDown);
    dropDown->SetRect(CRect(0, 0, 16, 18));
    dropDown->LButtonDown(MK_LBUTTON, 5, 5);
    GlyphRows(*dropDown, CRect(0, 0, 16, 18), TRUE);
    // The unpressed arrow of the same size sits at (4, 7), so both coordinates have grown by one.
    EXPECT_EQ(Records("BitBlt"), (std::vector<std::string>{"BitBlt(5,8,7,4,0,0,7,4,13369376)"}));
    // The same button drawn in another cell of a button-in-every-cell column is not pressed there.
    BOOL everyCell = TRUE;
    CGXComboBoxButton* shared = new CGXComboBoxButton(&owner, &everyCell);
    owner.AddChild(shared);
    owner.SetActiveChild(shared);
    shared->SetRect(CRect(0, 0, 16, 18));
    shared->LButtonDown(MK_LBUTTON, 5, 5);
    GlyphRows(*shared, CRect(0, 0, 16, 18), FALSE);
    // The button is pressed and is the active child, yet it is drawn for a cell that is not the
    // current one. Edge 5 is the raised one, and the arrow stays at (4, 7).
    EXPECT_EQ(Records("DrawEdge"), (std::vector<std::string>{"DrawEdge(0,0,16,18,5,15)"}));
    EXPECT_EQ(Records("BitBlt"), (std::vector<std::string>{"BitBlt(4,7,7,4,0,0,7,4,13369376)"}));
    // A button too small for the arrow shows as much of it as leaves a pixel free.
    CGXComboBoxButton narrow(&owner);
    GlyphRows(narrow, CRect(0, 0, 6, 7), TRUE);
    // In a face 6 by 7 the copied part is 5 by 2, centred as before: (6 - 5) / 2 = 0 and (7 - 2) /
    // 2 = 2.
    EXPECT_EQ(Records("BitBlt"), (std::vector<std::string>{"BitBlt(0,2,5,2,0,0,5,2,13369376)"}));
}

} // namespace
