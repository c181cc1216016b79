// One cell of each extended kind in a grid on a private X server, as a person sees them: drawn when not
// edited, then typed into and used with the mouse and the keys, with screenshots of each stage.
#include "grid/base/GridSysColorCache.h"
#include "grid/cells/CGXStatic.h"
#include "grid_controls/CGXArrowButton.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "grid_controls/CGXHotSpotEdit.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXPasswordControl.h"
#include "grid_controls/CGXRadioButton.h"
#include "grid_controls/CGXRadioButtonEx.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/CGXVScrollEdit.h"
#include "grid_controls/GridRadioGroup.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/Framework.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Runs the extended cell kinds through one long session on a private display and checks pixels,
// window texts and stored values. The variable named here links the two tests: the parent has a
// child run with it set to the output directory, and the child test skips itself when it is not
// set. The child builds one Sheet and works down its rows, each stage starting from what the one
// before left behind. Moving the current cell ends an edit and stores it, so the values checked
// last come from the whole session.
constexpr const char* kChildVariable = "DOLIVA_GRIDCONTROLS_SCREENSHOT_DIR";

// The rows of the sheet: a caption in column 1, the cell in column 2.
enum SheetRow : ROWCOL {
    // The order counts: Down is expected to lead from the spin row to the hot-spot row, the radio
    // rows are styled as one range, and the last value, 8, is the grid's row count.
    kMaskRow = 1,
    kSpinRow,
    kHotSpotRow,
    kScrollRow,
    kPasswordRow,
    kRadioRow,
    kRadio3dRow,
    kRadioExRow
};
constexpr ROWCOL kCellCol = 2;

// A grid that notes the hot-spot clicks.
class SheetGrid : public gridtest::TestGrid {
public:
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL) override { buttonRows.push_back(row); }
    std::vector<ROWCOL> buttonRows;
};

// Owns the grid and its host window. The helpers send input as synchronous messages and paint
// after each one, so the next step and the next shot see its result.
class Sheet {
public:
    explicit Sheet(SdlDisplayBackend* backend) : m_backend(backend), m_host(&grid, 420, 300) {
        grid.Initialize();
        grid.SetRowCount(kRadioExRow);
        grid.SetColCount(2);
        grid.SetColWidth(1, 1, 110);
        grid.SetColWidth(2, 2, 230);
        grid.SetPaintWithMemoryDC(TRUE);
        const struct {
            WORD id;
            CGXControl* control;
        } controls[] = {
            {52513, new CGXStatic(&grid)},
            {52535, mask = new CGXMaskControl(&grid, 52535)},
            {52519, spin = new CGXSpinEdit(&grid, 52519)},
            {52518, hotSpot = new CGXHotSpotEdit(&grid, 52518)},
            {52521, new CGXVScrollEdit(&grid, 52521)},
            {52537, password = new CGXPasswordControl(&grid, 52537)},
            {52515, new CGXRadioButton(&grid, FALSE)},
            {52524, new CGXRadioButton(&grid, TRUE)},
            {20137, new CGXRadioButtonEx(&grid, FALSE)},
        };
        for (const auto& entry : controls) {
            grid.RegisterControl(entry.id, entry.control, FALSE, FALSE);
        }
        // A radio cell's value is the index of its choice counted from 0, so 1 is Green and 2 is
        // Blue in the list set further down.
        const struct {
            SheetRow row;
            const char16_t* caption;
            WORD id;
            const char16_t* value;
        } rows[] = {
            {kMaskRow, u"Masked edit", 52535, u"5551234"},
            {kSpinRow, u"Spin edit", 52519, u"7"},
            {kHotSpotRow, u"Hot-spot edit", 52518, u"press the button"},
            {kScrollRow, u"Scrolling edit", 52521, u"a text long enough to wrap over the lines of this cell"},
            {kPasswordRow, u"Password", 52537, u"secret"},
            {kRadioRow, u"Radio buttons", 52515, u"1"},
            {kRadio3dRow, u"Radio buttons, 3-D", 52524, u"0"},
            {kRadioExRow, u"Radio buttons in a row", 20137, u"2"},
        };
        for (const auto& row : rows) {
            CGXStyle caption;
            caption.SetControlId(52513).SetValue(row.caption);
            grid.SetStyleRange(CGXRange(row.row, 1, row.row, 1), &caption);
            CGXStyle cell;
            cell.SetControlId(row.id).SetValue(row.value);
            grid.SetStyleRange(CGXRange(row.row, kCellCol, row.row, kCellCol), &cell);
        }
        // The mask has ten digit places and the starting value seven digits. This style and those
        // after it set a property or two and lie over the id and value from the loop.
        CGXStyle phone;
        phone.SetUserAttribute(CGXMaskControl::kMaskAttribute, u"(###) ###-####");
        grid.SetStyleRange(CGXRange(kMaskRow, kCellCol, kMaskRow, kCellCol), &phone);
        // Starting from 7, the upper bound 9 is met after two clicks on the up button.
        CGXStyle bounds;
        bounds.SetUserAttribute(CGXSpinEdit::kMinAttribute, u"1")
            .SetUserAttribute(CGXSpinEdit::kMaxAttribute, u"9");
        grid.SetStyleRange(CGXRange(kSpinRow, kCellCol, kSpinRow, kCellCol), &bounds);
        CGXStyle wrapped;
        wrapped.SetWrapText(TRUE);
        grid.SetStyleRange(CGXRange(kScrollRow, kCellCol, kScrollRow, kCellCol), &wrapped);
        grid.SetRowHeight(kScrollRow, kScrollRow, 34);
        CGXStyle choices;
        choices.SetChoicesList(u"Red\nGreen\nBlue");
        grid.SetStyleRange(CGXRange(kRadioRow, kCellCol, kRadioExRow, kCellCol), &choices);
        // These two kinds stack their three choices and need the height; the row below lays them
        // side by side.
        grid.SetRowHeight(kRadioRow, kRadio3dRow, 52);
        CGXStyle row;
        row.SetUserAttribute(CGXRadioButtonEx::kAlignmentAttribute, u"1");
        grid.SetStyleRange(CGXRange(kRadioExRow, kCellCol, kRadioExRow, kCellCol), &row);
        // A caption cell is made current, so that none of the cells under test is being edited in
        // the first shot.
        grid.SetCurrentCell(kMaskRow, 1);
        m_host.Paint();
    }

    // The host window's pixels on the screen, written to dir/name.
    testsupport::Picture Shoot(const fs::path& dir, const std::string& name) {
        // The whole screen is captured and then cut to the window's native content rectangle, so
        // the shot's coordinates start at the host's corner.
        testsupport::Picture screen = testsupport::ShootSettledScreen(m_backend, dir);
        RECT native{};
        m_backend->NativeContentRect(m_host.Host().GetSafeHwnd(), &native);
        m_origin = CPoint(native.left, native.top);
        testsupport::Picture window = screen.Crop(native);
        window.WritePng((dir / name).string());
        return window;
    }
    // A cell's rectangle in the shot's coordinates (the grid lies 10 pixels into the host).
    CRect InShot(const RECT& gridRect) const {
        CRect rect(gridRect);
        rect.OffsetRect(10, 10);
        return rect;
    }
    CRect CellInShot(ROWCOL row, ROWCOL col) { return InShot(grid.CalcCellRect(row, col)); }

    // The point is in the grid's client coordinates and the messages go to the grid itself,
    // whatever window lies over the point.
    void Click(POINT at) {
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        m_host.Paint();
    }
    void TypeOnGrid(const char16_t* text) {
        for (const char16_t* p = text; *p; ++p) {
            // Asked again for each character, since the first one can start the edit and move the
            // focus from the grid to the control's window.
            HWND focus = ::GetFocus();
            ::SendMessageW(focus ? focus : grid.GetSafeHwnd(), WM_CHAR, *p, 1);
            m_host.Paint();
        }
    }
    void KeyTo(UINT key) {
        HWND focus = ::GetFocus();
        ::SendMessageW(focus ? focus : grid.GetSafeHwnd(), WM_KEYDOWN, key, 1);
        m_host.Paint();
    }
    // The radio group's line height in the cell's font.
    int LineHeight(ROWCOL row) {
        // The height is measured in the DC's selected font, so the cell's font goes in first and
        // the former one is put back before the DC is released.
        CClientDC dc(&grid);
        CFont* old = grid.LoadFont(&dc, &grid.LookupStyleRowCol(row, kCellCol), nullptr);
        const int height = RadioGroupLineHeight(&dc);
        if (old) {
            dc.SelectObject(old);
        }
        return height;
    }
    void Current(ROWCOL row) {
        grid.SetCurrentCell(row, kCellCol);
        m_host.Paint();
    }

    // Declared before the host, which is given its address and so must be constructed later and
    // destroyed earlier.
    SheetGrid grid;
    CGXMaskControl* mask = nullptr;
    CGXSpinEdit* spin = nullptr;
    CGXHotSpotEdit* hotSpot = nullptr;
    CGXPasswordControl* password = nullptr;

private:
    SdlDisplayBackend* m_backend;
    gridtest::GridHost m_host;
    CPoint m_origin;
};

// Dark text pixels in an area of the shot.
int Ink(const testsupport::Picture& shot, const RECT& area) {
    return shot.Count(area, RGB(0, 0, 0));
}

TEST(GridControlsScreenshotChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridControlsScreenshot";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    // Filled before the sheet first paints; the check of the button's face below reads the same
    // cache.
    GridSysColorCache::Refresh();
    const fs::path dir(out);
    Sheet sheet(backend);

    // Drawn, none of them edited.
    testsupport::Picture cells = sheet.Shoot(dir, "cells.png");
    ASSERT_TRUE(cells.Valid());
    for (ROWCOL row = kMaskRow; row <= kRadioExRow; ++row) {
        EXPECT_GT(Ink(cells, sheet.CellInShot(row, kCellCol)), 10) << "row " << row << " shows nothing";
    }

    // Typed into: the masked edit takes digits into its mask and ignores letters.
    sheet.Current(kMaskRow);
    // The x is dropped and the ten digits fill the places; nothing of the old 5551234 remains. The
    // window shows the mask's brackets and dash, while the stored value below is the bare digits.
    sheet.TypeOnGrid(u"98x76543210");
    testsupport::Picture typing = sheet.Shoot(dir, "mask-typed.png");
    CString shown;
    sheet.mask->GetWindowText(shown);
    EXPECT_EQ(shown, CString(u"(987) 654-3210"));
    EXPECT_TRUE(sheet.mask->IsWindowVisible());
    sheet.KeyTo(VK_DOWN);
    EXPECT_EQ(sheet.grid.GetValueRowCol(kMaskRow, kCellCol), CString(u"9876543210"));

    // The spin's buttons with the mouse, then the keys.
    sheet.Current(kSpinRow);
    // Lays the buttons out for this cell, so that GetRect gives where they are in it.
    sheet.spin->PlaceChildren(kSpinRow, kCellCol, sheet.spin->GetInnerRect(kSpinRow, kCellCol));
    CRect up;
    sheet.spin->GetUpButton()->GetRect(up);
    sheet.Click(up.CenterPoint());
    sheet.Click(up.CenterPoint());
    sheet.Click(up.CenterPoint());
    CString spun;
    sheet.spin->GetWindowText(spun);
    EXPECT_EQ(spun, CString(u"9")) << "7, 8, 9 and no further";
    testsupport::Picture spinning = sheet.Shoot(dir, "spin-clicked.png");
    CRect upInShot = sheet.InShot(up);
    EXPECT_GE(spinning.Count(upInShot, GridSysColorCache::GetColor(COLOR_BTNFACE)), 16)
        << "the button's face";
    // Leaves out the button's edge, whose dark lines would otherwise count as the arrow.
    upInShot.DeflateRect(2, 2);
    EXPECT_GE(Ink(spinning, upInShot), 9) << "the up arrow inside the button's edge";

    // The hot spot's button reports its click; the password takes typing unseen.
    sheet.KeyTo(VK_DOWN);
    sheet.hotSpot->PlaceChildren(kHotSpotRow, kCellCol, sheet.hotSpot->GetInnerRect(kHotSpotRow, kCellCol));
    CRect button;
    sheet.hotSpot->GetButton()->GetRect(button);
    sheet.Click(button.CenterPoint());
    // The spin's clicks are reported here too, even the third, which changed nothing.
    EXPECT_EQ(sheet.grid.buttonRows, (std::vector<ROWCOL>{kSpinRow, kSpinRow, kSpinRow, kHotSpotRow}));
    testsupport::Picture hotSpotShot = sheet.Shoot(dir, "hotspot-clicked.png");
    CRect glyph = sheet.InShot(button);
    glyph.DeflateRect(2, 2);
    EXPECT_GE(Ink(hotSpotShot, glyph), 20) << "the hot spot's glyph";

    // The scrolling edit shows its bar while it is edited.
    sheet.Current(kScrollRow);
    sheet.KeyTo(VK_END);
    sheet.TypeOnGrid(u" and more");
    testsupport::Picture scrolling = sheet.Shoot(dir, "scroll-typed.png");
    CWnd* scrollEdit = sheet.grid.GetRegisteredControl(52521)->GetCellWindow();
    ASSERT_TRUE(scrollEdit && scrollEdit->IsWindowVisible());
    EXPECT_TRUE(scrollEdit->GetStyle() & WS_VSCROLL);
    sheet.Current(kPasswordRow);
    // The first character starts a new text instead of adding to the old one, so nothing of the
    // starting value is left.
    sheet.TypeOnGrid(u"hidden");
    testsupport::Picture typedPassword = sheet.Shoot(dir, "password-typed.png");
    CString secret;
    sheet.password->GetWindowText(secret);
    EXPECT_EQ(secret, CString(u"hidden"));

    // The radio buttons: a click on a text, the space bar, and a click in the row.
    sheet.Current(kRadioRow);
    const CRect radio = sheet.grid.CalcCellRect(kRadioRow, kCellCol);
    const int line = sheet.LineHeight(kRadioRow);
    // The middle of the third line: with a line height of 16 it is 40 below the cell's top, which
    // picks index 2.
    sheet.Click(CPoint(radio.left + 22, radio.top + 2 * line + line / 2));
    sheet.Current(kRadio3dRow);
    // The space bar moves the choice on by one, from 0 to 1.
    sheet.TypeOnGrid(u" ");
    sheet.Current(kRadioExRow);
    const CRect radioRow = sheet.grid.CalcCellRect(kRadioExRow, kCellCol);
    // Near the left edge lies the first button, so the choice goes from 2 to 0.
    sheet.Click(CPoint(radioRow.left + 4, radioRow.top + 6));
    testsupport::Picture used = sheet.Shoot(dir, "used.png");
    // Leaves the last radio cell, so that no edit is pending when the stored values are read.
    sheet.grid.SetCurrentCell(kMaskRow, 1);
    EXPECT_EQ(sheet.grid.GetValueRowCol(kSpinRow, kCellCol), CString(u"9"));
    EXPECT_EQ(sheet.grid.GetValueRowCol(kPasswordRow, kCellCol), CString(u"hidden"));
    EXPECT_EQ(sheet.grid.GetValueRowCol(kRadioRow, kCellCol), CString(u"2"));
    EXPECT_EQ(sheet.grid.GetValueRowCol(kRadio3dRow, kCellCol), CString(u"1"));
    EXPECT_EQ(sheet.grid.GetValueRowCol(kRadioExRow, kCellCol), CString(u"0"));
    sheet.Shoot(dir, "stored.png");
}

TEST(GridControlsScreenshot, EachKindOfCellIsDrawnTypedIntoAndUsed) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    const fs::path out = testsupport::ScratchDir() / "gridcontrols-screenshot";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, out, "GridControlsScreenshotChild.Shoot");
    // DOLIVA_GRIDCONTROLS_KEEP_SCREENSHOTS=folder keeps the shots for a person to look at.
    if (const char* keep = std::getenv("DOLIVA_GRIDCONTROLS_KEEP_SCREENSHOTS")) {
        // Copied before the child's result is asserted, so the shots of a failed run are kept too.
        fs::create_directories(keep);
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            if (entry.path().extension() == ".png") {
                fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
    ASSERT_TRUE(child.passed) << child.log;
}

} // namespace
