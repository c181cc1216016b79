// The status bar: parts and their text types read back, owner-drawn parts, its place along the parent's edge,
// the size grip.
#include "ControlsTestSupport.h"

#include "platform/controls/CommonControls.h"

using namespace controlstest;

namespace {

// Fixture that registers the status bar class after the base set-up, so that MakeBar can create
// bars under the parent window.
class StatusBarTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        RegisterStatusBarClass();
    }
    // Creates the bar with an empty rectangle, because it works out its own place and size. For a
    // child window the menu argument carries the control id, 59393, which comes back as CtlID when
    // a part is owner-drawn.
    HWND MakeBar(DWORD style = 0) {
        HWND bar =
            CreateWindowExW(0, STATUSCLASSNAMEW, u"ready", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(59393)), nullptr, nullptr);
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // creation is only recorded here.
        EXPECT_NE(bar, nullptr);
        Pump();
        return bar;
    }
};

TEST_F(StatusBarTest, PartsAndTextTypesReadBack) {
    HWND bar = MakeBar();
    // Each number is a part's right edge in client coordinates; -1 lets the last part run to the
    // end of the bar.
    const int edges[] = {100, 200, -1};
    EXPECT_TRUE(SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    int back[8] = {};
    // The 8 is the room in the array, while the answer is the real number of parts.
    EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(back[0], 100);
    EXPECT_EQ(back[1], 200);
    EXPECT_EQ(back[2], -1);
    EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 3);

    // The window text is the first part's.
    EXPECT_EQ(Text(bar), u"ready");

    // The low byte of wParam is the part index and the bits above it the drawing type, so part 1
    // with SBT_NOBORDERS goes out as 1 | 0x100 = 0x101.
    struct Case {
        int index;
        UINT type;
        const char16_t* text;
    } cases[] = {{0, 0, u"plain"}, {1, SBT_NOBORDERS, u"flat"}, {2, SBT_POPOUT, u"raised\tmiddle"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, c.index | c.type, reinterpret_cast<LPARAM>(c.text)));
    }
    // Reads back only after all three are set, so a text that overwrote another part's would show.
    for (const Case& c : cases) {
        std::u16string expected = c.text;
        LRESULT info = SendMessageW(bar, SB_GETTEXTLENGTHW, c.index, 0);
        // The answer packs length and type: "flat" with SBT_NOBORDERS gives 4 in the low word and
        // 0x100 in the high word. The tab in the third text counts as a character, making 6 + 1 +
        // 6 = 13.
        EXPECT_EQ(LOWORD(info), expected.size());
        EXPECT_EQ(HIWORD(info), c.type);
        WCHAR buffer[64] = {};
        EXPECT_EQ(SendMessageW(bar, SB_GETTEXTW, c.index, reinterpret_cast<LPARAM>(buffer)), info);
        EXPECT_EQ(std::u16string(buffer), expected);
    }
    // Parts that do not exist, and too many parts, are refused.
    EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 3, reinterpret_cast<LPARAM>(u"x")));
    std::vector<int> many(257, -1);
    EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 257, reinterpret_cast<LPARAM>(many.data())));
    // The refused request must leave the earlier three parts in place.
    EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 3);

    // Starts at -1 so that a value the bar failed to write cannot pass. The three are the
    // horizontal border, the vertical border and the gap between parts.
    int borders[3] = {-1, -1, -1};
    EXPECT_TRUE(SendMessageW(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
    EXPECT_EQ(borders[0], 0);
    EXPECT_EQ(borders[1], 2);
    EXPECT_EQ(borders[2], 2);

    RECT part{};
    EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    // Part 1 begins one gap after the edge of part 0, 100 + 2 = 102, and ends exactly at its own
    // edge, 200.
    EXPECT_EQ(part.left, 100 + borders[2]);
    EXPECT_EQ(part.right, 200);
    RECT client{};
    GetClientRect(bar, &client);
    EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, client.right);
    EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&part)));
}

TEST_F(StatusBarTest, OwnerDrawnPartGoesToTheParentWithItsData) {
    HWND bar = MakeBar();
    const int edges[] = {80, 160, -1};
    SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    std::vector<DRAWITEMSTRUCT> drawn;
    parentHook = [&](UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_DRAWITEM) {
            // Copies the structure, since the pointer is good only while the message is being
            // handled.
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return std::nullopt;
    };
    // With SBT_OWNERDRAW lParam is not read as a string but kept as a plain value for the parent,
    // so any number will do.
    EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 1 | SBT_OWNERDRAW, 0x1234));
    EXPECT_EQ(SendMessageW(bar, SB_GETTEXTW, 1, 0), 0x1234); // the data, not a length
    EXPECT_EQ(HIWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 1, 0)), SBT_OWNERDRAW);
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    // The whole bar is invalidated, yet only part 1 is owner-drawn, so exactly one WM_DRAWITEM is
    // due. The assertion also guards drawn[0].
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_EQ(drawn[0].itemData, 0x1234u);
    EXPECT_EQ(drawn[0].hwndItem, bar);
    EXPECT_EQ(drawn[0].CtlID, 59393u);
    RECT part{};
    SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
    EXPECT_GE(drawn[0].rcItem.left, part.left);
    EXPECT_LE(drawn[0].rcItem.right, part.right);

    // An icon in the part narrows what the owner draws, and stays the bar's.
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    EXPECT_TRUE(SendMessageW(bar, SB_SETICON, 1, reinterpret_cast<LPARAM>(icon)));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(bar, SB_GETICON, 1, 0)), icon);
    drawn.clear();
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    ASSERT_EQ(drawn.size(), 1u);
    // The icon takes the left of the part, so the owner's rectangle has to start at least one
    // small icon's width further in.
    EXPECT_GE(drawn[0].rcItem.left, part.left + GetSystemMetrics(SM_CXSMICON));
    EXPECT_FALSE(SendMessageW(bar, SB_SETICON, 7, reinterpret_cast<LPARAM>(icon)));
}

// An icon that blinks each second repaints its own part only, and setting the same one repaints nothing.
TEST_F(StatusBarTest, AnIconChangeRepaintsItsPartOnly) {
    HWND bar = MakeBar();
    const int edges[] = {80, 160, -1};
    SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    std::vector<UINT> drawn;
    parentHook = [&](UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_DRAWITEM) {
            drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemID);
            return TRUE;
        }
        return std::nullopt;
    };
    // Makes all three parts owner-drawn, so that each repaint of a part leaves its index in the
    // list.
    for (int part = 0; part < 3; ++part) {
        SendMessageW(bar, SB_SETTEXTW, part | SBT_OWNERDRAW, part);
    }
    // Flushes the painting still pending from the set-up before the list is cleared; otherwise
    // those parts would be counted against the icon change.
    UpdateWindow(bar);
    drawn.clear();
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    EXPECT_TRUE(SendMessageW(bar, SB_SETICON, 1, reinterpret_cast<LPARAM>(icon)));
    UpdateWindow(bar);
    EXPECT_EQ(drawn, std::vector<UINT>{1});
    drawn.clear();
    // The icon is already in place: the call still succeeds but invalidates nothing, so
    // UpdateWindow has nothing to paint.
    EXPECT_TRUE(SendMessageW(bar, SB_SETICON, 1, reinterpret_cast<LPARAM>(icon)));
    UpdateWindow(bar);
    EXPECT_TRUE(drawn.empty());
    // A whole repaint still draws every part.
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2}));
}

TEST_F(StatusBarTest, PlacesItselfAlongTheParentOnWmSize) {
    HWND bottom = MakeBar();
    HWND top = MakeBar(CCS_TOP);
    // Compares both bars with the parent's present client area, so the same check serves before
    // and after the resize.
    auto check = [&] {
        RECT area{};
        GetClientRect(parent, &area);
        for (HWND bar : {bottom, top}) {
            RECT rc{};
            GetWindowRect(bar, &rc);
            // Converts from the screen to the parent's client coordinates, treating the rectangle
            // as its two corner points.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
            EXPECT_EQ(rc.left, 0);
            EXPECT_EQ(rc.right, area.right);
            // The bars were created with height 0, so this height is one they chose themselves.
            EXPECT_GT(rc.bottom - rc.top, 10);
            if (bar == bottom) {
                EXPECT_EQ(rc.bottom, area.bottom);
            } else {
                EXPECT_EQ(rc.top, 0);
            }
        }
    };
    check();
    MoveWindow(parent, 50, 50, 640, 480, TRUE);
    RECT area{};
    GetClientRect(parent, &area);
    for (HWND bar : {bottom, top}) {
        // The test sends WM_SIZE to the bars itself after moving the parent; that message is what
        // makes a bar place itself again.
        SendMessageW(bar, WM_SIZE, SIZE_RESTORED, MAKELPARAM(area.right, area.bottom));
    }
    check();

    // A larger minimum height shows on the next WM_SIZE.
    RECT before{};
    GetWindowRect(bottom, &before);
    SendMessageW(bottom, SB_SETMINHEIGHT, 60, 0);
    // The size in the message is 0 here, yet a height of at least 60 is expected, so the bar must
    // not take its height from lParam.
    SendMessageW(bottom, WM_SIZE, 0, 0);
    RECT after{};
    GetWindowRect(bottom, &after);
    EXPECT_GE(after.bottom - after.top, 60);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(StatusBarTest, SizeGripAnswersBottomRightOnlyWithTheStyle) {
    HWND plain = MakeBar();
    HWND grip = MakeBar(SBARS_SIZEGRIP);
    for (HWND bar : {plain, grip}) {
        RECT rc{};
        GetWindowRect(bar, &rc);
        // Screen coordinates 2 pixels in from the bottom right corner, where the grip is drawn.
        LRESULT hit = SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(rc.right - 2, rc.bottom - 2));
        EXPECT_EQ(hit, bar == grip ? HTBOTTOMRIGHT : HTCLIENT);
        // Even with the grip style the left end stays ordinary client area.
        EXPECT_EQ(SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 2, rc.bottom - 2)), HTCLIENT);
    }
}

TEST_F(StatusBarTest, SimpleModeShowsItsOwnText) {
    HWND bar = MakeBar();
    // SB_SIMPLEID stands in place of a part index and addresses the simple-mode text, which can be
    // set before that mode is turned on.
    SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(u"menu help"));
    SendMessageW(bar, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
    WCHAR buffer[32] = {};
    SendMessageW(bar, SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"menu help");
    EXPECT_EQ(Text(bar), u"ready"); // the parts keep their texts
}

} // namespace
