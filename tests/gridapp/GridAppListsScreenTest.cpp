// The grid test application's sheet of list cells on a private X server with a window manager, used as a
// person would, with the mouse and the keys. Each list is dropped, moved in and chosen from, and shot open
// and closed (lists-NAME-open.png, lists-NAME-closed.png): the text-fit combobox from its button and a click
// on an item; the month combobox with Alt+Down, End and Up; the combobox window from its button, scrolled
// by its scroll bar's arrow and a click; the drop-down list window from its arrow, then with Alt+Down and the arrow keys; the
// tabbed combobox typed into, dropped with its title row and scrolled by keys; the tabbed drop-down list
// window by a click, scrolled by the mouse wheel; the check list ticked by clicks and closed with Esc; the
// list box by a click and keys that scroll it. Every value is stored once the current cell moves on
// (lists-stored.png); the sheet as it opens is lists-sheet.png.
#include "GridAppListsSheet.h"
#include "GridAppScreenSupport.h"

#include "support/CStringPrinter.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"

#include "grid_controls/CGXCheckListComboBox.h"
#include "grid_controls/CGXComboBox.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXComboBoxWnd.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/CGXListBox.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "grid_controls/CGXTabbedComboBoxWnd.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/InputApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CCheckListBox.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridapplists {

using gridapp::kListCol;

constexpr const char* kListsChildVariable = "DOLIVA_GRID_APP_LISTS_SCREEN_DIR";

struct ListsSheetUser {
    SdlDisplayBackend* backend;
    std::string dir;
    gridapp::GridAppGrid* grid;

    static void Pump(int milliseconds = 80) { testsupport::PumpMessagesFor(milliseconds); }
    // Pumps until the condition holds (a loaded machine's X server and window manager may lag).
    static bool WaitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 60 && !condition(); ++i) {
            testsupport::PumpMessagesFor(50);
        }
        return condition();
    }
    CRect CellOnScreen(ROWCOL row, ROWCOL col = kListCol) const {
        CRect rect = grid->CalcCellRect(row, col);
        grid->ClientToScreen(&rect);
        return rect;
    }
    // The pointer goes there first, as a person's hand does; then a press and a release.
    static void Click(POINT screen) {
        ::SetCursorPos(screen.x, screen.y);
        Pump();
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            DisplayInjectMouse(message, screen);
            Pump();
        }
        // Past the double-click time: two clicks at one place stay two clicks.
        Pump(600);
    }
    // A click whose press starts a modal loop (a scroll bar's arrow tracks the mouse until the release): the
    // release is given with the press, since this thread runs that loop.
    static void ClickThroughModalLoop(POINT screen) {
        ::SetCursorPos(screen.x, screen.y);
        Pump();
        DisplayInjectMouse(WM_LBUTTONDOWN, screen);
        DisplayInjectMouse(WM_LBUTTONUP, screen);
        Pump(600);
    }
    void ClickInGrid(POINT client) const {
        grid->ClientToScreen(&client);
        Click(client);
    }
    static void ClickIn(CWnd& window, POINT client) {
        window.ClientToScreen(&client);
        Click(client);
    }
    static void Key(UINT key) {
        DisplayInjectKey(key, 0, TRUE, FALSE);
        DisplayInjectKey(key, 0, FALSE, FALSE);
        Pump();
    }
    static void AltDown() {
        DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
        DisplayInjectKey(VK_DOWN, 0, TRUE, FALSE);
        DisplayInjectKey(VK_DOWN, 0, FALSE, FALSE);
        DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
        Pump();
    }
    static void Type(const std::u16string& text) {
        DisplayInjectText(text);
        Pump();
    }
    // The current cell moved to a row's list cell: its caption clicked, then Right.
    void GoTo(ROWCOL row) const {
        ClickInGrid(grid->CalcCellRect(row, 1).CenterPoint());
        Key(VK_RIGHT);
    }
    static CString FocusText() {
        CString text;
        if (CWnd* focus = CWnd::GetFocus()) {
            focus->GetWindowText(text);
        }
        return text;
    }

    // The settled screen, written as `name`. `still`: the grid is painted afresh and the screen must not
    // change, so every cell was drawn and taken away cleanly.
    testsupport::Picture Shoot(const std::string& name, bool still = false) const {
        return still ? gridappscreen::ShootAndRepaint(backend, dir, name, {grid})
                     : gridappscreen::ShootAndRepaint(backend, dir, name);
    }
};

CRect WindowOnScreen(CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
}

// The visible dropped list of a combobox window.
HWND ListsDroppedList() {
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            WCHAR name[32] = {};
            ::GetClassNameW(hwnd, name, 32);
            if (std::u16string(name) == u"ComboLBox" && ::IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(GridAppListsScreenChild, Shoot) {
    const char* out = std::getenv(kListsChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppListsScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    // A desktop with a window manager, as a person has.
    auto wm = std::make_unique<testsupport::WindowManager>();
    HWND probe = ::CreateWindowExW(0, u"Static", u"probe", WS_OVERLAPPEDWINDOW, 700, 500, 80, 60, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(probe, nullptr);
    ::ShowWindow(probe, SW_SHOWNOACTIVATE);
    for (int i = 0; i < 100 && testsupport::ManagedFrameOffset(*backend, probe).y == 0; ++i) {
        testsupport::PumpMessagesFor(50);
    }
    ::ShowWindow(probe, SW_HIDE);

    CWinApp winApp(u"GridAppListsScreen");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenListsSheet(app, CRect(CPoint(10, 10), CSize(400, 330))), nullptr);
    winApp.m_pMainWnd = app.lists;
    gridapp::GridAppGrid& grid = app.lists->View()->Grid();
    ListsSheetUser user{backend, out, &grid};
    user.Pump(300);

    const testsupport::Picture sheet = user.Shoot("lists-sheet.png", true);
    ASSERT_TRUE(sheet.Valid());
    for (ROWCOL row = gridapp::kComboTextFitRow; row <= gridapp::kListsSheetRows; ++row) {
        EXPECT_GT(gridappscreen::DarkPixelsOnScreen(sheet, user.CellOnScreen(row)), 8) << "row " << row << " shows nothing";
    }

    // The text-fit combobox: its button clicked, the list dropped under the cell; Blue clicked.
    user.GoTo(gridapp::kComboTextFitRow);
    auto* combo = dynamic_cast<CGXComboBox*>(grid.GetControlRowCol(gridapp::kComboTextFitRow, kListCol));
    ASSERT_NE(combo, nullptr);
    CRect button;
    combo->GetButton()->GetRect(button);
    user.ClickInGrid(button.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return combo->IsDroppedDown(); })) << "the button dropped no list";
    CListBox* list = combo->GetDropDownHost()->GetListBox();
    EXPECT_EQ(list->GetCurSel(), 1);
    const testsupport::Picture comboOpen = user.Shoot("lists-combo-open.png");
    const CRect dropped = WindowOnScreen(*combo->GetDropDownHost());
    CRect text = combo->CGXEditControl::GetInnerRect(gridapp::kComboTextFitRow, kListCol);
    grid.ClientToScreen(&text);
    EXPECT_EQ(dropped.top, text.bottom) << "right under the cell";
    EXPECT_EQ(dropped.left, text.left - 1);
    EXPECT_GT(gridappscreen::DarkPixelsOnScreen(comboOpen, dropped), 40) << "the four colours";
    CRect blue;
    list->GetItemRect(2, &blue);
    ListsSheetUser::ClickIn(*list, blue.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return !combo->IsDroppedDown(); }));
    EXPECT_EQ(user.FocusText(), CString(u"Blue")) << "editing goes on with the item taken";
    user.Shoot("lists-combo-closed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kComboTextFitRow, kListCol), CString(u"Blue"));

    // The month combobox: Alt+Down opens it at March; End scrolls to December, Up twice to October, Enter.
    auto* months = dynamic_cast<CGXComboBox*>(grid.GetControlRowCol(gridapp::kComboChoiceRow, kListCol));
    ASSERT_NE(months, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kComboChoiceRow, kListCol));
    user.AltDown();
    ASSERT_TRUE(user.WaitFor([&] { return months->IsDroppedDown(); })) << "Alt+Down dropped no list";
    list = months->GetDropDownHost()->GetListBox();
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_LE(WindowOnScreen(*months->GetDropDownHost()).Height(), 100) << "twelve months are more than fit";
    EXPECT_GT(WindowOnScreen(*months->GetDropDownHost()).Height(), 100 - list->GetItemHeight(0));
    user.Key(VK_END);
    user.Key(VK_UP);
    user.Key(VK_UP);
    EXPECT_EQ(list->GetCurSel(), 9);
    EXPECT_GT(list->GetTopIndex(), 0) << "scrolled";
    user.Shoot("lists-months-open.png");
    user.Key(VK_RETURN);
    ASSERT_TRUE(user.WaitFor([&] { return !months->IsDroppedDown(); }));
    EXPECT_EQ(user.FocusText(), CString(u"October"));
    user.Shoot("lists-months-closed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kComboChoiceRow, kListCol), CString(u"10"));

    // The combobox window: its button clicked drops the window's list at Birch; its scroll bar's down arrow
    // clicked until the last tree shows; Spruce clicked.
    auto* trees = dynamic_cast<CGXComboBoxWnd*>(grid.GetControlRowCol(gridapp::kComboWindowRow, kListCol));
    ASSERT_NE(trees, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kComboWindowRow, kListCol));
    trees->PlaceChildren(gridapp::kComboWindowRow, kListCol, trees->GetInnerRect(gridapp::kComboWindowRow, kListCol));
    trees->GetButton()->GetRect(button);
    user.ClickInGrid(button.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return trees->GetDroppedState() != FALSE; })) << "the button dropped no list";
    HWND treeList = ListsDroppedList();
    ASSERT_NE(treeList, nullptr);
    const auto treesTop = [&] { return static_cast<int>(::SendMessageW(treeList, LB_GETTOPINDEX, 0, 0)); };
    const int treesOpenedTop = treesTop();
    CRect treeRect;
    ::GetWindowRect(treeList, &treeRect);
    const CPoint downArrow(treeRect.right - 1 - ::GetSystemMetrics(SM_CXVSCROLL) / 2,
                           treeRect.bottom - 1 - ::GetSystemMetrics(SM_CYVSCROLL) / 2);
    const int lastTree = trees->GetCount() - 1;
    CRect last;
    for (int i = 0; i < 20; ++i) {
        CRect client;
        ::GetClientRect(treeList, &client);
        ::SendMessageW(treeList, LB_GETITEMRECT, static_cast<WPARAM>(lastTree), reinterpret_cast<LPARAM>(&last));
        if (last.bottom <= client.bottom) {
            break;
        }
        ListsSheetUser::ClickThroughModalLoop(downArrow);
    }
    EXPECT_GT(treesTop(), treesOpenedTop) << "the arrow scrolled the list";
    user.Shoot("lists-window-open.png");
    const int spruce = trees->FindStringExact(-1, u"Spruce");
    CRect spruceRect;
    ::SendMessageW(treeList, LB_GETITEMRECT, static_cast<WPARAM>(spruce), reinterpret_cast<LPARAM>(&spruceRect));
    ListsSheetUser::ClickIn(*CWnd::FromHandle(treeList), spruceRect.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return !trees->GetDroppedState(); }));
    EXPECT_EQ(user.FocusText(), CString(u"Spruce"));
    user.Shoot("lists-window-closed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kComboWindowRow, kListCol), CString(u"Spruce"));

    // The drop-down list window: Alt+Down, Down to High, Enter closes it; Down leaves the cell.
    auto* levels = dynamic_cast<CGXComboBoxWnd*>(grid.GetControlRowCol(gridapp::kDropDownListWindowRow, kListCol));
    ASSERT_NE(levels, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kDropDownListWindowRow, kListCol));
    // Its arrow clicked drops the list; Esc closes it again.
    CRect levelsArrow;
    levels->GetButton()->GetRect(levelsArrow);
    ASSERT_FALSE(levelsArrow.IsRectEmpty()) << "the current cell shows its arrow";
    user.ClickInGrid(levelsArrow.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return levels->GetDroppedState() != FALSE; })) << "the arrow dropped no list";
    user.Shoot("lists-droplist-arrow.png");
    user.Key(VK_ESCAPE);
    ASSERT_TRUE(user.WaitFor([&] { return !levels->GetDroppedState(); }));
    user.AltDown();
    ASSERT_TRUE(user.WaitFor([&] { return levels->GetDroppedState() != FALSE; })) << "Alt+Down dropped no list";
    user.Key(VK_DOWN);
    user.Shoot("lists-droplist-open.png");
    user.Key(VK_RETURN);
    ASSERT_TRUE(user.WaitFor([&] { return !levels->GetDroppedState(); }));
    EXPECT_EQ(levels->GetCurSel(), 2);
    user.Shoot("lists-droplist-closed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kDropDownListWindowRow, kListCol), CString(u"High"));

    // The tabbed combobox: "sp" typed completes to Spain; Alt+Down shows the countries under their titles;
    // End scrolls to Sweden, Up moves to Poland and Enter takes it.
    auto* countries = dynamic_cast<CGXTabbedComboBox*>(grid.GetControlRowCol(gridapp::kTabbedComboRow, kListCol));
    ASSERT_NE(countries, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kTabbedComboRow, kListCol));
    user.Type(u"sp");
    EXPECT_EQ(user.FocusText(), CString(u"Spain"));
    user.AltDown();
    ASSERT_TRUE(user.WaitFor([&] { return countries->IsDroppedDown(); })) << "Alt+Down dropped no list";
    ASSERT_NE(countries->GetHeader()->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(countries->GetHeader()->IsWindowVisible());
    CListBox* countryList = countries->GetDropDownHost()->GetListBox();
    const int countriesOpenedTop = countryList->GetTopIndex();
    user.Key(VK_END);
    user.Key(VK_UP);
    EXPECT_GT(countryList->GetTopIndex(), countriesOpenedTop) << "scrolled";
    const testsupport::Picture tabbedOpen = user.Shoot("lists-tabbed-open.png");
    EXPECT_GT(gridappscreen::DarkPixelsOnScreen(tabbedOpen, WindowOnScreen(*countries->GetHeader())), 20) << "the titles";
    user.Key(VK_RETURN);
    ASSERT_TRUE(user.WaitFor([&] { return !countries->IsDroppedDown(); }));
    EXPECT_FALSE(countries->GetHeader()->IsWindowVisible());
    EXPECT_EQ(user.FocusText(), CString(u"Poland"));
    user.Shoot("lists-tabbed-closed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kTabbedComboRow, kListCol), CString(u"PL"));

    // The tabbed drop-down list window: a click on the cell drops it, under its titles; the mouse wheel turned
    // over the list scrolls it; Ireland clicked.
    auto* places = dynamic_cast<CGXTabbedComboBoxWnd*>(grid.GetControlRowCol(gridapp::kTabbedWindowRow, kListCol));
    ASSERT_NE(places, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kTabbedWindowRow, kListCol));
    user.ClickInGrid(grid.CalcCellRect(gridapp::kTabbedWindowRow, kListCol).CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return places->GetDroppedState() != FALSE; })) << "the click dropped no list";
    HWND placeList = ListsDroppedList();
    ASSERT_NE(placeList, nullptr);
    user.Pump(200);
    EXPECT_TRUE(places->GetHeader()->GetSafeHwnd() && places->GetHeader()->IsWindowVisible());
    const auto placesTop = [&] { return static_cast<int>(::SendMessageW(placeList, LB_GETTOPINDEX, 0, 0)); };
    const int placesOpenedTop = placesTop();
    CRect placeRect;
    ::GetWindowRect(placeList, &placeRect);
    ::SetCursorPos(placeRect.CenterPoint().x, placeRect.CenterPoint().y);
    user.Pump();
    DisplayInjectMouse(WM_MOUSEWHEEL, placeRect.CenterPoint(), -WHEEL_DELTA);
    ASSERT_TRUE(user.WaitFor([&] { return placesTop() > placesOpenedTop; })) << "the wheel scrolled nothing";
    user.Shoot("lists-tabbed-window-open.png");
    constexpr int kIreland = 11;
    CRect ireland;
    ::SendMessageW(placeList, LB_GETITEMRECT, kIreland, reinterpret_cast<LPARAM>(&ireland));
    CRect placeClient;
    ::GetClientRect(placeList, &placeClient);
    ASSERT_LE(ireland.bottom, placeClient.bottom) << "Ireland shows after the scroll";
    ListsSheetUser::ClickIn(*CWnd::FromHandle(placeList), ireland.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return !places->GetDroppedState(); }));
    EXPECT_EQ(places->GetCurSel(), kIreland);
    user.Shoot("lists-tabbed-window-closed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kTabbedWindowRow, kListCol), CString(u"IE"));

    // The check list: its button drops the days, Monday, Wednesday and Friday ticked; Tuesday's box ticked
    // and Monday's unticked by clicks; End scrolls to Sunday and Space ticks it; Esc closes it with the ticks.
    auto* days = dynamic_cast<CGXCheckListComboBox*>(grid.GetControlRowCol(gridapp::kCheckListRow, kListCol));
    ASSERT_NE(days, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kCheckListRow, kListCol));
    days->PlaceChildren(gridapp::kCheckListRow, kListCol, days->GetInnerRect(gridapp::kCheckListRow, kListCol));
    days->GetButton()->GetRect(button);
    user.ClickInGrid(button.CenterPoint());
    ASSERT_TRUE(user.WaitFor([&] { return days->IsDroppedDown(); })) << "the button dropped no list";
    auto* checks = static_cast<CCheckListBox*>(days->GetDropDownHost()->GetListBox());
    EXPECT_EQ(checks->GetCheck(0), 1);
    EXPECT_EQ(checks->GetCheck(1), 0);
    EXPECT_EQ(checks->GetCheck(2), 1);
    for (int item : {1, 0}) {
        CRect box;
        checks->GetItemRect(item, &box);
        ListsSheetUser::ClickIn(*checks, CPoint(box.left + 8, box.CenterPoint().y));
    }
    EXPECT_EQ(checks->GetCheck(0), 0);
    EXPECT_EQ(checks->GetCheck(1), 1);
    ASSERT_TRUE(days->IsDroppedDown()) << "a click on a box leaves the list open";
    const int daysOpenedTop = checks->GetTopIndex();
    user.Key(VK_END);
    user.Key(VK_SPACE);
    EXPECT_GT(checks->GetTopIndex(), daysOpenedTop) << "scrolled";
    EXPECT_EQ(checks->GetCheck(6), 1) << "Sunday";
    user.Shoot("lists-checklist-open.png");
    user.Key(VK_ESCAPE);
    ASSERT_TRUE(user.WaitFor([&] { return !days->IsDroppedDown(); }));
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kCheckListRow, kListCol), CString(u"86")) << "Tue, Wed, Fri, Sun";
    user.Shoot("lists-checklist-closed.png");
    user.Key(VK_DOWN);

    // The list box: its top line (line 5) clicked in the cell, Down three times scrolls to line 8, Tab stores
    // it.
    auto* lines = dynamic_cast<CGXListBox*>(grid.GetControlRowCol(gridapp::kListBoxRow, kListCol));
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(grid.IsCurrentCell(gridapp::kListBoxRow, kListCol));
    const CRect boxCell = grid.CalcCellRect(gridapp::kListBoxRow, kListCol);
    user.ClickInGrid(CPoint(boxCell.left + 30, boxCell.top + 4));
    ASSERT_TRUE(user.WaitFor([&] { return lines->IsActive() && lines->IsWindowVisible(); }));
    const int clicked = lines->GetCurSel();
    EXPECT_EQ(clicked, lines->GetTopIndex());
    const int linesOpenedTop = lines->GetTopIndex();
    for (int i = 0; i < 3; ++i) {
        user.Key(VK_DOWN);
    }
    EXPECT_GT(lines->GetTopIndex(), linesOpenedTop) << "scrolled";
    user.Shoot("lists-listbox-open.png");
    CString chosen;
    lines->GetText(lines->GetCurSel(), chosen);
    EXPECT_EQ(lines->GetCurSel(), clicked + 3);
    user.Key(VK_TAB);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kListBoxRow, kListCol), chosen);

    // Every value kept; every cell drawn again as it stands.
    user.ClickInGrid(grid.CalcCellRect(gridapp::kComboTextFitRow, 1).CenterPoint());
    const testsupport::Picture stored = user.Shoot("lists-stored.png", true);
    for (ROWCOL row = gridapp::kComboTextFitRow; row <= gridapp::kListsSheetRows; ++row) {
        EXPECT_GT(gridappscreen::DarkPixelsOnScreen(stored, user.CellOnScreen(row)), 8) << "row " << row << " shows nothing";
    }
    gridapp::CloseGridApp(app);
    ::DestroyWindow(probe);
    testsupport::PumpMessagesFor(200);
    wm.reset();
}

TEST(GridAppListsScreenTest, EachListIsDroppedMovedInAndChosenFromByMouseAndKeys) {
    REQUIRE_SCREENSHOT_CHILD(kListsChildVariable);
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-lists-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kListsChildVariable, dir, "GridAppListsScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "lists-stored.png").string();
}

} // namespace gridapplists
