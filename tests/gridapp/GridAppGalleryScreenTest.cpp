// The grid test application's gallery of every cell control on a private X server: the sheet as it opens
// (gallery-top.png) and scrolled to its end (gallery-bottom.png), each drawn cleanly (a repaint changes
// nothing); every control made current and clicked once as a person would, the window-based ones then
// editing over their cell (gallery-<id>.png for a few); the currency cell typed into and its calculator
// opened by Alt+Down (gallery-calculator.png), its result taken with Enter. Each cell that places its own
// window, put in the pane's first row, shows its text while edited (first-row-<id>-editing.png) where the
// cell drew it (first-row-<id>.png).
#include "GridAppGallerySheet.h"
#include "GridAppScreenSupport.h"

#include "support/CStringPrinter.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid/style/CGXStyle.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "grid_input/CGXCurrencyEdit.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridappgallery {

using gridapp::kGalleryCol;

constexpr const char* kGalleryChildVariable = "DOLIVA_GRID_APP_GALLERY_SCREEN_DIR";

// Past the double-click time: two clicks at one place stay two clicks.
constexpr int kGalleryBetweenClicks = 700;

struct GalleryUser {
    SdlDisplayBackend* backend;
    std::string dir;
    gridapp::GridAppGrid* grid;

    CRect Cell(ROWCOL row, ROWCOL col = kGalleryCol) const {
        CRect rect = grid->CalcCellRect(row, col);
        grid->ClientToScreen(&rect);
        return rect;
    }
    void Click(POINT screen) {
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            DisplayInjectMouse(message, screen);
            testsupport::PumpMessagesFor(50);
        }
        testsupport::PumpMessagesFor(kGalleryBetweenClicks);
    }
    void Key(UINT key, bool alt = false) {
        if (alt) {
            DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
        }
        DisplayInjectKey(key, 0, TRUE, FALSE);
        DisplayInjectKey(key, 0, FALSE, FALSE);
        if (alt) {
            DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
        }
        testsupport::PumpMessagesFor(80);
    }
    void Type(const std::u16string& text) {
        DisplayInjectText(text);
        testsupport::PumpMessagesFor(80);
    }
    testsupport::Picture Shoot(const std::string& name, bool still = false) {
        return still ? gridappscreen::ShootAndRepaint(backend, dir, name, {grid})
                     : gridappscreen::ShootAndRepaint(backend, dir, name);
    }
};

// Every row whole on the screen shows its caption, and its cell shows something (the bitmap field and the
// object cell are empty).
void ExpectRowsDrawn(GalleryUser& user, const testsupport::Picture& shot, const CRect& client) {
    const std::vector<WORD>& ids = gridapp::GalleryControlIds();
    for (ROWCOL row = 1; row <= ids.size(); ++row) {
        const CRect cell = user.Cell(row);
        if (cell.IsRectEmpty() || cell.top < client.top || cell.bottom > client.bottom) {
            continue;
        }
        EXPECT_GT(gridappscreen::DarkPixelsOnScreen(shot, user.Cell(row, 1)), 20) << ids[row - 1] << "'s caption";
        if (ids[row - 1] != 20128 && ids[row - 1] != 20132) {
            EXPECT_GT(gridappscreen::DarkPixelsOnScreen(shot, cell), 5) << ids[row - 1] << " shows nothing";
        }
    }
}

TEST(GridAppGalleryScreenChild, Shoot) {
    const char* out = std::getenv(kGalleryChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppGalleryScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppGalleryScreen");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenGallerySheet(app, CRect(CPoint(10, 5), CSize(560, 590))), nullptr);
    winApp.m_pMainWnd = app.gallery;
    gridapp::GridAppGrid& grid = app.gallery->View()->Grid();
    GalleryUser user{backend, out, &grid};
    testsupport::PumpMessagesFor(300);
    CRect client;
    grid.GetClientRect(&client);
    grid.ClientToScreen(&client);

    const testsupport::Picture top = user.Shoot("gallery-top.png", true);
    ASSERT_TRUE(top.Valid());
    ExpectRowsDrawn(user, top, client);

    // Each control made current and clicked once; the object cell (whose click asks for a server) only made
    // current. The ones with an editor window edit over their cell afterwards.
    const std::vector<WORD>& ids = gridapp::GalleryControlIds();
    const std::set<WORD> shot = {52512, 52528, 52534, 52535, 52541, 52543, 52545};
    std::set<WORD> editing;
    for (ROWCOL row = 1; row <= ids.size(); ++row) {
        const WORD id = ids[row - 1];
        grid.SetCurrentCell(row, kGalleryCol);
        grid.ScrollCellInView(row, kGalleryCol);
        testsupport::PumpMessagesFor(150);
        CGXControl* control = grid.GetCurrentCellControl();
        ASSERT_NE(control, nullptr) << id;
        // On the cell's text (or its first button), where a click starts the edit.
        if (id != 20132) {
            const CRect cell = user.Cell(row);
            user.Click(CPoint(cell.left + 10, cell.top + std::min<LONG>(cell.Height() / 2, 9)));
        }
        if (control->IsActive()) {
            editing.insert(id);
        }
        if (shot.count(id)) {
            user.Shoot("gallery-" + std::to_string(id) + ".png");
        }
        // A list the click dropped closes, the edit ends.
        user.Key(VK_ESCAPE);
        user.Key(VK_ESCAPE);
    }
    for (WORD id : {WORD(52512), WORD(52518), WORD(52519), WORD(52521), WORD(52528), WORD(52534), WORD(52535),
                    WORD(52537), WORD(52543), WORD(52544), WORD(52545)}) {
        EXPECT_TRUE(editing.count(id)) << id << " did not edit over its cell";
    }

    // The currency cell: typed into, its calculator opened by Alt+Down, the result taken with Enter.
    const ROWCOL currency = gridapp::GalleryRowOf(52545);
    grid.SetCurrentCell(currency, kGalleryCol);
    grid.ScrollCellInView(currency, kGalleryCol);
    testsupport::PumpMessagesFor(150);
    user.Type(u"25");
    auto* edit = dynamic_cast<CGXCurrencyEdit*>(grid.GetCurrentCellControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), CString(u"$25.00"));
    user.Key(VK_DOWN, true);
    testsupport::PumpMessagesFor(300);
    auto* calculator = dynamic_cast<CGXBPopupCalculator*>(CWnd::GetFocus());
    ASSERT_NE(calculator, nullptr) << "Alt+Down opened no calculator";
    user.Type(u"*4");
    const testsupport::Picture calculating = user.Shoot("gallery-calculator.png");
    CRect face;
    calculator->GetWindowRect(&face);
    EXPECT_GT(gridappscreen::DarkPixelsOnScreen(calculating, face), 200) << "the calculator's buttons";
    user.Key(VK_RETURN);
    testsupport::PumpMessagesFor(300);
    EXPECT_EQ(edit->GetText(), CString(u"$100.00"));
    user.Key(VK_UP);
    EXPECT_EQ(grid.GetValueRowCol(currency, kGalleryCol), CString(u"100.00"));

    // The end of the sheet, drawn as cleanly as its top.
    const ROWCOL last = static_cast<ROWCOL>(ids.size());
    grid.SetCurrentCell(last, 1);
    grid.ScrollCellInView(last, 1);
    testsupport::PumpMessagesFor(200);
    const testsupport::Picture bottom = user.Shoot("gallery-bottom.png", true);
    ExpectRowsDrawn(user, bottom, client);
    gridapp::CloseGridApp(app);
}

constexpr const char* kFirstRowChildVariable = "DOLIVA_GRID_APP_GALLERY_FIRST_ROW_DIR";

// The most common colour in an area: its background (light, or a list's selection colour).
COLORREF Background(const testsupport::Picture& picture, const CRect& area) {
    std::map<COLORREF, int> counts;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            ++counts[picture.At(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// How far the text in `area` of `shot` lies from where `drawn` has it: the shift within three pixels that
// matches best, none when several match as well.
CSize TextOffset(const testsupport::Picture& drawn, const testsupport::Picture& shot, const CRect& area) {
    const COLORREF drawnBackground = Background(drawn, area);
    const COLORREF shotBackground = Background(shot, area);
    const auto differing = [&](LONG dx, LONG dy) {
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x) {
                count += (drawn.At(x, y) != drawnBackground) != (shot.At(x + dx, y + dy) != shotBackground);
            }
        }
        return count;
    };
    CSize best;
    int fewest = differing(0, 0);
    for (LONG dy = -3; dy <= 3; ++dy) {
        for (LONG dx = -3; dx <= 3; ++dx) {
            if (const int count = differing(dx, dy); count < fewest) {
                fewest = count;
                best = CSize(dx, dy);
            }
        }
    }
    return best;
}

TEST(GridAppGalleryScreenChild, FirstRow) {
    const char* out = std::getenv(kFirstRowChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppGalleryScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppGalleryFirstRow");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenGallerySheet(app, CRect(CPoint(10, 5), CSize(560, 590))), nullptr);
    winApp.m_pMainWnd = app.gallery;
    gridapp::GridAppGrid& grid = app.gallery->View()->Grid();
    GalleryUser user{backend, out, &grid};
    // Framed as the main grid is: in the pane's first row the frame's line goes inside the current cell, and
    // an edited cell's window lies over it.
    grid.GetParam()->m_bSelectCurrentCell = TRUE;
    grid.GetParam()->m_bExcelLikeFrame = TRUE;
    testsupport::PumpMessagesFor(300);
    // The cells that place their windows with their own code. End takes the caret off the first characters
    // where a caret shows. The list box's window lays its lines a pixel left of the cell's, as a list box
    // does, and is not among them.
    const struct {
        WORD id;
        bool caret;
    } kinds[] = {{52535, true},  {52545, true}, {52534, true},  {52528, true},
                 {52529, false}, {52539, true}, {52540, false}};
    for (const auto& kind : kinds) {
        // The gallery's cell of that kind, with its row's height, in the first row; first drawn while the
        // caption beside it is current, then edited.
        const ROWCOL row = 1;
        CGXStyle style;
        grid.ComposeStyleRowCol(gridapp::GalleryRowOf(kind.id), kGalleryCol, style, FALSE);
        grid.SetStyleRange(CGXRange(row, kGalleryCol, row, kGalleryCol), &style, kMergeOverride, 0, nullptr,
                           0);
        grid.SetRowHeight(row, row, grid.GetRowHeight(gridapp::GalleryRowOf(kind.id)), nullptr, 0);
        grid.SetCurrentCell(row, 1);
        testsupport::PumpMessagesFor(150);
        const std::string name = "first-row-" + std::to_string(kind.id);
        const testsupport::Picture drawn = user.Shoot(name + ".png");
        grid.SetCurrentCell(row, kGalleryCol);
        user.Key(VK_F2);
        ASSERT_TRUE(gridappscreen::PumpUntil([&] {
            CGXControl* control = grid.GetCurrentCellControl();
            return control && control->IsActive();
        })) << kind.id
            << " did not start editing on F2";
        if (kind.caret) {
            user.Key(VK_END);
        }
        const testsupport::Picture editing = user.Shoot(name + "-editing.png");
        // The first characters, clear of the cell's lines and of a caret after the text.
        const CRect cell = user.Cell(row);
        const CSize moved = TextOffset(
            drawn, editing,
            CRect(cell.left + 4, cell.top + 3, cell.left + 24, std::min(cell.bottom, cell.top + 18) - 3));
        EXPECT_EQ(moved.cy, 0) << kind.id << "'s text went down when its editing started";
        EXPECT_EQ(moved.cx, 0) << kind.id << "'s text went sideways when its editing started";
        user.Key(VK_ESCAPE);
        user.Key(VK_ESCAPE);
    }
    gridapp::CloseGridApp(app);
}

TEST(GridAppGalleryScreenTest, EveryCellControlIsDrawnAndUsedOnce) {
    REQUIRE_SCREENSHOT_CHILD(kGalleryChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-gallery-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kGalleryChildVariable, dir, "GridAppGalleryScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "gallery-top.png").string();
}

TEST(GridAppGalleryScreenTest, FirstRowCellsEditTheirTextWhereTheyDrawIt) {
    REQUIRE_SCREENSHOT_CHILD(kFirstRowChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-gallery-first-row";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kFirstRowChildVariable, dir, "GridAppGalleryScreenChild.FirstRow");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << dir.string();
}

} // namespace gridappgallery
