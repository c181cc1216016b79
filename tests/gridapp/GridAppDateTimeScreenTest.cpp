// The date-time cells of the grid test application on a private X server, driven with the mouse and the keys
// as a person would, once in English (United States) and once in German (the locale pinned in the child
// process only): the cells in the locale's date format (grid-app-datetime-LOCALE-cells.png), the calendar
// dropped down from a cell's button (-calendar.png) with a day clicked (-by-mouse.png; its next field chosen,
// the date where the cell draws it once stored, -by-mouse-next-field.png, -stored.png), the calendar opened
// with Alt+Down and a day chosen with the arrow keys and Enter (-calendar-keys.png, -by-keys.png), and a
// date edited by typing digits into its first field (-typing.png, -typed.png). A window manager runs, as on a
// desktop: it hands the focus back to the grid's frame when the calendar goes.
#include "GridApp.h"
#include "GridAppScreenSupport.h"

#include "support/CStringPrinter.h"
#include "support/ScopedEnvironment.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"

#include "grid_input/CGXBCalendar.h"
#include "grid_input/CGXDateTimeCtrl.h"
#include "platform/base/Locale.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridappdatetime {

constexpr const char* kChildVariable = "DOLIVA_GRID_APP_DATETIME_SCREEN_DIR";
constexpr const char* kLocaleVariable = "DOLIVA_GRID_APP_DATETIME_LOCALE";

void Pump() {
    testsupport::PumpMessagesFor(80);
}

// Pumps until the condition holds (a loaded machine's X server and window manager may lag); its last answer.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 200 && !condition(); ++i) {
        testsupport::PumpMessagesFor(50);
    }
    return condition();
}

// The pointer itself goes there first: grabbing the mouse, the X server reports where the real pointer is.
void MouseClick(POINT screen) {
    ::SetCursorPos(screen.x, screen.y);
    Pump();
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        DisplayInjectMouse(message, screen);
        Pump();
    }
}

void Press(UINT key) {
    DisplayInjectKey(key, 0, TRUE, FALSE);
    DisplayInjectKey(key, 0, FALSE, FALSE);
    Pump();
}

void AltDown() {
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    DisplayInjectKey(VK_DOWN, 0, TRUE, FALSE);
    DisplayInjectKey(VK_DOWN, 0, FALSE, FALSE);
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    Pump();
}

std::string Stamp(const COleDateTime& value) {
    return std::to_string(value.GetYear()) + "-" + std::to_string(value.GetMonth()) + "-" +
           std::to_string(value.GetDay());
}

TEST(GridAppDateTimeScreenChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    const char* localeName = std::getenv(kLocaleVariable);
    if (!out || !localeName) {
        GTEST_SKIP() << "runs only as the child of GridAppDateTimeScreenTest";
    }
    const bool german = std::string(localeName) == "de";
    ASSERT_TRUE(DolivaSetUserLocale(german ? kLocaleGerman : kLocaleEnglishUS));
    const std::string dir = out;
    const std::string prefix = std::string("grid-app-datetime-") + localeName + "-";
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    // A desktop with a window manager, as a person has: it gives the focus back when the calendar goes.
    auto wm = std::make_unique<testsupport::WindowManager>();
    HWND probe = ::CreateWindowExW(0, u"Static", u"probe", WS_OVERLAPPEDWINDOW, 700, 500, 80, 60, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(probe, nullptr);
    ::ShowWindow(probe, SW_SHOWNOACTIVATE);
    for (int i = 0; i < 100 && testsupport::ManagedFrameOffset(*backend, probe).y == 0; ++i) {
        testsupport::PumpMessagesFor(50);
    }
    ::ShowWindow(probe, SW_HIDE);
    CWinApp winApp(u"GridAppDateTimeScreen");
    gridapp::GridApp app = gridapp::OpenGridApp(CPoint(10, 10), CSize(760, 330));
    ASSERT_NE(app.plain, nullptr);
    winApp.m_pMainWnd = app.plain;
    CGXGridWnd& grid = app.View(0)->Grid();
    CGXGridWnd& pane = app.View(1)->Grid();
    auto shoot = [&](const char* name) {
        testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
        if (shot.Valid()) {
            shot.WritePng(dir + "/" + prefix + name);
        }
        return shot;
    };
    auto* control = dynamic_cast<CGXDateTimeCtrl*>(grid.GetRegisteredControl(gridapp::kDateTimeControl));
    ASSERT_NE(control, nullptr);
    // Which pixels of the first date's first field have ink, clear of the frame's lines: the field as the
    // window lays it out, in the grid's client area.
    const auto firstFieldInk = [&](const testsupport::Picture& shot, const CRect& field) {
        std::vector<int> ink;
        for (LONG y = field.top; y < field.bottom; ++y) {
            for (LONG x = field.left; x < field.right; ++x) {
                ink.push_back(gridappscreen::DarkPixels(shot, grid, CRect(x, y, x + 1, y + 1)) > 0 ? 1 : 0);
            }
        }
        return ink;
    };
    grid.SetFocus();
    ASSERT_TRUE(grid.SetCurrentCell(1, gridapp::kDateColumn));
    const testsupport::Picture cells = shoot("cells.png");
    ASSERT_TRUE(cells.Valid());
    CString shown;
    control->ValueToDisplayText(shown, 2, gridapp::kDateColumn, nullptr, grid.LookupStyleRowCol(2, 5));
    EXPECT_EQ(shown, CString(german ? u"31.12.1999" : u"12/31/1999"));
    EXPECT_GE(gridappscreen::DarkPixels(cells, grid, grid.CalcCellRect(2, gridapp::kDateColumn), 96), 20) << "the date's text";
    EXPECT_GE(gridappscreen::DarkPixels(cells, grid, grid.CalcCellRect(2, gridapp::kTimeColumn), 96), 20) << "the time's text";

    // The current cell's drop-down button, clicked: the calendar drops down below the cell.
    const CRect text = control->CGXStatic::GetInnerRect(1, gridapp::kDateColumn);
    CPoint button(text.right - 8, text.CenterPoint().y);
    grid.ClientToScreen(&button);
    MouseClick(button);
    WaitFor([&] { return control->GetPopupCalendar() && control->GetPopupCalendar()->IsWindowVisible(); });
    CGXBCalendar* calendar = control->GetPopupCalendar();
    ASSERT_NE(calendar, nullptr) << "the calendar did not open from the button";
    EXPECT_TRUE(calendar->IsWindowVisible());
    const testsupport::Picture dropped = shoot("calendar.png");
    CRect popup;
    calendar->GetWindowRect(&popup);
    CRect cellOnScreen = grid.CalcCellRect(1, gridapp::kDateColumn);
    grid.ClientToScreen(&cellOnScreen);
    EXPECT_GE(popup.top, cellOnScreen.bottom - 2);
    EXPECT_GE(gridappscreen::DarkPixels(dropped, *calendar, CRect(0, 0, popup.Width() - 8, popup.Height() / 6), 96), 30)
        << "the month and year";

    // 20 March clicked.
    int index = -1;
    for (int i = 0; i < CGXBCalendar::kDayCount && index < 0; ++i) {
        index = *calendar->DayBox(i).GetDayDate() == COleDateTime(2024, 3, 20, 12, 0, 0) ? i : -1;
    }
    ASSERT_GE(index, 0);
    CPoint day = calendar->DayBox(index).GetRect().CenterPoint();
    calendar->ClientToScreen(&day);
    MouseClick(day);
    WaitFor([&] { return !control->GetPopupCalendar() && ::GetFocus() == control->GetSafeHwnd(); });
    EXPECT_EQ(control->GetPopupCalendar(), nullptr);
    EXPECT_EQ(Stamp(control->GetDateTime()), "2024-3-20");
    shoot("by-mouse.png");
    // Shown by its window, with the next field chosen, the date lies where the cell draws it once stored: the
    // window lies in the cell's text area, and its fields are as wide as the cell's.
    Press(VK_RIGHT);
    const testsupport::Picture nextField = shoot("by-mouse-next-field.png");
    CRect field;
    for (int i = 0; i < control->GetGadgetCount() && field.IsRectEmpty(); ++i) {
        if (!(control->GetGadget(i)->GetStyle() & kGadgetFixedRight)) {
            field = control->GetGadget(i)->GetRect();
        }
    }
    CRect window;
    control->GetWindowRect(&window);
    grid.ScreenToClient(&window);
    const CRect cell = grid.CalcCellRect(1, gridapp::kDateColumn);
    field = CRect(window.left + field.left, cell.top + 3, window.left + field.right, cell.bottom - 3);
    ASSERT_FALSE(field.IsRectEmpty());
    // Enter stores the date and moves on to the right; back and down to the next date.
    Press(VK_RETURN);
    EXPECT_EQ(firstFieldInk(nextField, field), firstFieldInk(shoot("stored.png"), field))
        << "the date moved when its window showed it";
    EXPECT_EQ(grid.GetValueRowCol(1, gridapp::kDateColumn), CString(u"3/20/2024"));
    EXPECT_EQ(pane.GetValueRowCol(1, gridapp::kDateColumn), CString(u"3/20/2024"));
    Press(VK_LEFT);
    Press(VK_DOWN);

    // Row 2: Alt+Down, two days on, a week on, Enter.
    ASSERT_TRUE(grid.IsCurrentCell(2, gridapp::kDateColumn));
    AltDown();
    WaitFor([&] { return control->GetPopupCalendar() && ::GetFocus() == control->GetPopupCalendar()->GetSafeHwnd(); });
    calendar = control->GetPopupCalendar();
    ASSERT_NE(calendar, nullptr) << "Alt+Down did not open the calendar";
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Press(VK_DOWN);
    shoot("calendar-keys.png");
    Press(VK_RETURN);
    WaitFor([&] { return !control->GetPopupCalendar() && ::GetFocus() == control->GetSafeHwnd(); });
    EXPECT_EQ(control->GetPopupCalendar(), nullptr);
    EXPECT_EQ(Stamp(control->GetDateTime()), "2000-1-9");
    shoot("by-keys.png");
    Press(VK_RETURN);
    EXPECT_EQ(grid.GetValueRowCol(2, gridapp::kDateColumn), CString(u"1/9/2000"));
    Press(VK_LEFT);
    Press(VK_DOWN);

    // Row 3: two digits typed into the first field (the month, or in German the day), then Enter.
    ASSERT_TRUE(grid.IsCurrentCell(3, gridapp::kDateColumn));
    Press('1');
    WaitFor([&] { return control->IsActive() && ::GetFocus() == control->GetSafeHwnd(); });
    Press('1');
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(Stamp(control->GetDateTime()), german ? "2016-2-11" : "2016-11-29");
    const testsupport::Picture typing = shoot("typing.png");
    EXPECT_TRUE(control->IsWindowVisible());
    Press(VK_RETURN);
    const CString expected = german ? CString(u"2/11/2016") : CString(u"11/29/2016");
    EXPECT_EQ(grid.GetValueRowCol(3, gridapp::kDateColumn), expected);
    EXPECT_EQ(pane.GetValueRowCol(3, gridapp::kDateColumn), expected);
    shoot("typed.png");
    gridapp::CloseGridApp(app);
    ::DestroyWindow(probe);
    testsupport::PumpMessagesFor(200);
    wm.reset();
}

void RunDateTimeChild(const char* locale) {
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-datetime-screen";
    testsupport::ScopedEnv pinned(kLocaleVariable, locale);
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "GridAppDateTimeScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << dir.string();
}

TEST(GridAppDateTimeScreenTest, ADateChosenByMouseAndByKeysAndTypedInEnglish) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    RunDateTimeChild("en");
}

TEST(GridAppDateTimeScreenTest, ADateChosenByMouseAndByKeysAndTypedInGerman) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    RunDateTimeChild("de");
}

} // namespace gridappdatetime
