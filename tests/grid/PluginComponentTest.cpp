/*
 * Checks how a mouse click is routed through a row of plug-ins attached to one window. A
 * ClickPlugin writes its name and the click's x position to a log kept by the fixture, then sets
 * its exit and skip flags as the test told it to. The log therefore shows which plug-ins were
 * reached and in what order, while the router's return value shows whether the window's own
 * handling is to be skipped. A plug-in has to be attached with PlugIn before messages are routed
 * to it.
 */
#include "grid/runtime/CGXPluginComponent.h"
#include "platform/framework/Framework.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A plug-in that logs the clicks it sees and sets the flags it is told to.
class ClickPlugin : public CGXPluginComponent {
public:
    ClickPlugin(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    BOOL setExit = FALSE;
    BOOL setSkip = FALSE;
    BOOL touchesFlags = TRUE; // a handler that sets neither flag

protected:
    void OnLButtonDown(UINT, CPoint point) {
        m_log.push_back(m_name + " " + std::to_string(point.x));
        if (touchesFlags) {
            exitMessage = setExit;
            skipDefault = setSkip;
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    std::string m_name;
    // Held by reference so that several plug-ins write to one list in call order; the list must
    // outlive them.
    std::vector<std::string>& m_log;
};

BEGIN_MESSAGE_MAP(ClickPlugin, CGXPluginComponent)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class PluginComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            window.CreateEx(0, AfxRegisterWndClass(0), u"", WS_OVERLAPPED, 0, 0, 50, 40, nullptr, nullptr));
    }
    void TearDown() override {
        // gtest runs this even when SetUp failed, so there may be no window to destroy.
        if (::IsWindow(window.m_hWnd)) {
            window.DestroyWindow();
        }
        AfxDeleteTempMaps();
    }

    CWnd window;
    std::vector<std::string> log;
};

TEST_F(PluginComponentTest, RoutingStopsWhereAPluginSaysSo) {
    struct Case {
        const char* what;
        BOOL firstExits;
        BOOL firstSkips;
        std::vector<std::string> seen;
        BOOL windowSkips;
    };
    // Either flag keeps the click from the second plug-in, but only skip makes the router return
    // TRUE. The 7 is the low word of MAKELPARAM(7, 3), the x position.
    const Case cases[] = {
        {"neither flag", FALSE, FALSE, {"first 7", "second 7"}, FALSE},
        {"exit", TRUE, FALSE, {"first 7"}, FALSE},
        {"skip the default", FALSE, TRUE, {"first 7"}, TRUE},
    };
    for (const Case& c : cases) {
        ClickPlugin first("first", log);
        ClickPlugin second("second", log);
        ASSERT_TRUE(first.PlugIn(&window));
        ASSERT_TRUE(second.PlugIn(&window));
        EXPECT_EQ(first.m_hWnd, window.m_hWnd);
        first.setExit = c.firstExits;
        first.setSkip = c.firstSkips;
        // The cases share one log, so entries of the previous case would otherwise count here.
        log.clear();
        LRESULT result = 0;
        EXPECT_EQ(RoutePluginMessage({&first, &second}, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 3), &result),
                  c.windowSkips)
            << c.what;
        EXPECT_EQ(log, c.seen) << c.what;
    }
    // A message no plug-in handles passes by, even after a message whose handler skipped the grid.
    ClickPlugin only("only", log);
    only.PlugIn(&window);
    only.setSkip = TRUE;
    LRESULT result = 0;
    EXPECT_TRUE(RoutePluginMessage({&only}, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 3), &result));
    EXPECT_FALSE(only.HandleMessage(WM_USER + 5, 0, 0, &result));
    EXPECT_FALSE(RoutePluginMessage({&only}, WM_USER + 5, 0, 0, &result));
}

// The flags a handler set for one message do not stop the next one, whose handler sets neither.
TEST_F(PluginComponentTest, EachMessageStartsWithBothFlagsClear) {
    for (const bool exits : {true, false}) {
        ClickPlugin first("first", log);
        ClickPlugin second("second", log);
        first.PlugIn(&window);
        second.PlugIn(&window);
        (exits ? first.setExit : first.setSkip) = TRUE;
        LRESULT result = 0;
        RoutePluginMessage({&first, &second}, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1), &result);
        // From here the handler logs but writes no flag, so a flag left standing by the click at x
        // 1 would keep "second 2" out of the log.
        first.touchesFlags = FALSE;
        log.clear();
        EXPECT_FALSE(RoutePluginMessage({&first, &second}, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 1), &result));
        EXPECT_EQ(log, (std::vector<std::string>{"first 2", "second 2"})) << (exits ? "exit" : "skip");
    }
}

TEST_F(PluginComponentTest, DestroyingAPluginLeavesTheWindow) {
    auto plugin = std::make_unique<ClickPlugin>("p", log);
    plugin->PlugIn(&window);
    // The plug-in holds the same handle as the fixture's window, so its destructor must let go of
    // the handle without destroying the window or its entry in the permanent map.
    plugin.reset();
    EXPECT_TRUE(::IsWindow(window.m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);

    ClickPlugin unplugged("u", log);
    unplugged.PlugIn(nullptr);
    EXPECT_EQ(unplugged.m_hWnd, nullptr);
}

} // namespace
