// Classes, creation and destruction order, the window tree, window data.
#include "DisplayTestSupport.h"

#include <array>

using namespace displaytest;
using ::testing::ElementsAre;

namespace {

// Adds nothing to the shared fixture; it groups the window tests. Names given with log.Name are
// applied when Sequence is read, so a window may be named after it has sent its creation messages,
// and one without a name appears as "?".
class DisplayWindows : public DisplayTest {};

TEST_F(DisplayWindows, CreationSendsItsMessagesInTheirOrder) {
    HWND parent = TopLevel({10, 10, 310, 210}, WS_OVERLAPPEDWINDOW);
    log.Name(parent, "parent");
    std::vector<std::string> cbt;
    static std::vector<std::string>* cbtLog = &cbt;
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND) {
                // Before any message: the window exists, nothing has been sent to it yet.
                cbtLog->push_back(MessageLog::current->Entries().empty() ? "cbt-first" : "cbt-late");
                auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
                EXPECT_EQ(cbt->lpcs->cx, 50);
                EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(wParam)));
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    log.Clear();
    HWND child = Child(parent, {5, 5, 55, 35}, 7, WS_CHILD | WS_VISIBLE);
    UnhookWindowsHookEx(hook);
    log.Name(child, "child");
    // Exactly one entry: the hook ran once for the child, ahead of its first message.
    EXPECT_EQ(cbt, std::vector<std::string>{"cbt-first"});
    // WM_GETMINMAXINFO is in the filter though not in the expected list, which proves that a plain
    // child isn't asked for its limits. The parent hears of the child after WM_CREATE has
    // succeeded and before the child is shown.
    EXPECT_THAT(log.Sequence({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                              WM_PARENTNOTIFY, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
                ElementsAre("child:WM_NCCREATE", "child:WM_NCCALCSIZE", "child:WM_CREATE", "child:WM_SIZE",
                            "child:WM_MOVE", "parent:WM_PARENTNOTIFY", "child:WM_SHOWWINDOW",
                            "child:WM_WINDOWPOSCHANGING", "child:WM_WINDOWPOSCHANGED"));
    auto notify = log.Of(WM_PARENTNOTIFY);
    ASSERT_EQ(notify.size(), 1u);
    // The low word is the event and the high word the child's id, 7; lParam carries the child's
    // handle.
    EXPECT_EQ(notify[0].wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(notify[0].lParam, reinterpret_cast<LPARAM>(child));

    // A resizable top-level window is asked for its limits first.
    log.Clear();
    HWND top = TopLevel({0, 0, 200, 100}, WS_OVERLAPPEDWINDOW);
    log.Name(top, "top");
    EXPECT_THAT(log.Sequence({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}),
                ElementsAre("top:WM_GETMINMAXINFO", "top:WM_NCCREATE", "top:WM_NCCALCSIZE", "top:WM_CREATE"));
}

TEST_F(DisplayWindows, CreationFailsOnRefusals) {
    struct Case {
        UINT refused;
        LRESULT answer;
        std::vector<std::string> expected;
    };
    // How far creation got decides the clean-up. Refusing WM_NCCREATE with FALSE brings
    // WM_NCDESTROY alone, while refusing WM_CREATE with -1 brings WM_DESTROY first as well, since
    // the window had already passed WM_NCCREATE.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {"?:WM_NCCREATE", "?:WM_NCDESTROY"}},
        {WM_CREATE, -1, {"?:WM_NCCREATE", "?:WM_CREATE", "?:WM_DESTROY", "?:WM_NCDESTROY"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        UINT refused = c.refused;
        LRESULT answer = c.answer;
        // The behaviour stays installed after this pass of the loop, so it holds copies of the
        // message and answer.
        log.SetBehaviour([=](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg == refused) {
                return answer;
            }
            return std::nullopt;
        });
        HWND hwnd =
            CreateWindowExW(0, Class(), u"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_EQ(log.Sequence({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), c.expected);
        // The handle that was given to the procedure is dead.
        ASSERT_FALSE(log.Entries().empty());
        // CreateWindowExW answered null, so the log is the one place left that knows the handle.
        EXPECT_FALSE(IsWindow(log.Entries().front().hwnd));
    }
}

TEST_F(DisplayWindows, DestructionOrderOwnedThenParentsFirstThenChildrenFirst) {
    HWND top = TopLevel({0, 0, 300, 200});
    HWND a = Child(top, {0, 0, 50, 50}, 1);
    HWND a1 = Child(a, {0, 0, 10, 10}, 11);
    HWND b = Child(top, {60, 0, 110, 50}, 2);
    // The last argument makes top the owner, not the parent: this window is no part of top's child
    // tree, yet it goes down with it.
    HWND owned = TopLevel({20, 20, 120, 120}, WS_POPUP | WS_VISIBLE, 0, nullptr, top);
    log.Name(top, "top");
    log.Name(a, "a");
    log.Name(a1, "a1");
    log.Name(b, "b");
    log.Name(owned, "owned");
    log.Clear();
    ASSERT_TRUE(DestroyWindow(top));
    // The owned window is finished completely before top hears anything. WM_DESTROY then walks
    // down the tree, a parent before its children (top, a, a1, b), and WM_NCDESTROY comes back up,
    // children before their parent (a1, a, b, top). A procedure can therefore still reach its
    // children in WM_DESTROY, but not in WM_NCDESTROY.
    EXPECT_THAT(log.Sequence({WM_DESTROY, WM_NCDESTROY}),
                ElementsAre("owned:WM_DESTROY", "owned:WM_NCDESTROY", "top:WM_DESTROY", "a:WM_DESTROY",
                            "a1:WM_DESTROY", "b:WM_DESTROY", "a1:WM_NCDESTROY", "a:WM_NCDESTROY",
                            "b:WM_NCDESTROY", "top:WM_NCDESTROY"));
    for (HWND hwnd : {top, a, a1, b, owned}) {
        EXPECT_FALSE(IsWindow(hwnd));
    }
    // Destroying a dead handle fails with an error code and sends nothing on.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(DisplayWindows, DestroyingAChildNotifiesItsParentFirst) {
    HWND top = TopLevel({0, 0, 300, 200});
    HWND child = Child(top, {0, 0, 50, 50}, 9);
    // WS_EX_NOPARENTNOTIFY silences the notice to the parent. The window is left unnamed, so its
    // WM_DESTROY is the "?" entry below, with no WM_PARENTNOTIFY before it.
    HWND quiet = Child(top, {0, 0, 50, 50}, 10, WS_CHILD | WS_VISIBLE, WS_EX_NOPARENTNOTIFY);
    log.Name(top, "top");
    log.Name(child, "child");
    log.Clear();
    DestroyWindow(child);
    DestroyWindow(quiet);
    EXPECT_THAT(log.Sequence({WM_PARENTNOTIFY, WM_DESTROY}),
                ElementsAre("top:WM_PARENTNOTIFY", "child:WM_DESTROY", "?:WM_DESTROY"));
    EXPECT_EQ(log.Of(WM_PARENTNOTIFY)[0].wParam, MAKEWPARAM(WM_DESTROY, 9));
}

TEST_F(DisplayWindows, ClassesAreFoundWithoutRegardToCaseAndKeepTheirData) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MessageLog::Proc;
    // These sizes set the limits tested below. A pointer-sized value takes 8 bytes, so in the 8
    // class bytes offset 0 alone fits and offset 4 would run to byte 12; in the 16 window bytes
    // offset 8 is the last that fits and 12 is too far.
    wc.cbClsExtra = 8;
    wc.cbWndExtra = 16;
    // A system colour may stand in for a brush handle, as its index plus one; the one keeps colour
    // 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = u"LifecycleClass";
    ATOM atom = RegisterClassExW(&wc);
    ASSERT_GE(atom, 0xC000);
    // Registering the same name again answers 0 and leaves the first class in place, as the
    // lookups below show.
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    WNDCLASSW info{};
    ASSERT_TRUE(GetClassInfoW(nullptr, u"lifecycleCLASS", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_DBLCLKS));
    EXPECT_EQ(info.cbWndExtra, 16);

    HWND hwnd = TopLevel({0, 0, 100, 100}, WS_POPUP, 0, u"LIFECYCLECLASS");
    char16_t name[64]{};
    // The answer is the name as registered, 14 characters, not the capitals that the window was
    // created with.
    EXPECT_EQ(GetClassNameW(hwnd, name, 64), 14);
    EXPECT_EQ(std::u16string(name), u"LifecycleClass");
    EXPECT_EQ(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    // Setting a class value answers the one it replaces.
    EXPECT_EQ(SetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND, COLOR_WINDOW + 1),
              static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetClassLongW(hwnd, GCL_STYLE), static_cast<DWORD>(CS_HREDRAW | CS_DBLCLKS));
    EXPECT_EQ(GetClassWord(hwnd, GCW_ATOM), atom);
    SetClassLongPtrW(hwnd, 0, 0x1234);
    EXPECT_EQ(GetClassLongPtrW(hwnd, 0), 0x1234u);
    EXPECT_EQ(GetClassLongPtrW(hwnd, 4), 0u) << "reads past the extra bytes fail";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    SetWindowLongPtrW(hwnd, 8, 0x55AA);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 8), 0x55AA);
    // 0 is also what an untouched slot would read as, so the last error is what tells a failed
    // read from a real zero.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 12), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    // A class can't go while a window of it exists; once the window is destroyed the same call
    // succeeds.
    EXPECT_FALSE(UnregisterClassW(u"LifecycleClass", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(u"LifecycleClass", nullptr));
    EXPECT_EQ(
        CreateWindowExW(0, u"LifecycleClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(DisplayWindows, LazySystemClassesRegisterOnFirstUse) {
    static int calls;
    static std::u16string name;
    static int run = 0;
    calls = 0;
    // The name differs from run to run when the test is repeated in one process: LazyThingA, then
    // LazyThingB, starting over after 26. A name registered by an earlier run would not be lazy
    // any more. It is static because the callback has no captures and needs it later.
    name = u"LazyThing" + std::u16string(1, static_cast<char16_t>(u'A' + run++ % 26));
    DisplayAddLazySystemClass(name.c_str(), [] {
        ++calls;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = name.c_str();
        DisplayRegisterSystemClass(&wc);
    });
    // Adding the class merely stores the callback; the first lookup by name is what runs it.
    EXPECT_EQ(calls, 0);
    std::u16string lower = name;
    // Looking the class up as "lazyThing..." shows that lazy names ignore case as well.
    lower[0] = u'l';
    HWND hwnd =
        CreateWindowExW(0, lower.c_str(), u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    EXPECT_EQ(calls, 1);
    WNDCLASSW info{};
    EXPECT_TRUE(GetClassInfoW(nullptr, name.c_str(), &info));
    // The class is registered by now, so a second lookup finds it without running the callback
    // again.
    EXPECT_EQ(calls, 1);
    // The callback sets no style, so this bit comes from registering it as a system class.
    EXPECT_TRUE(info.style & CS_GLOBALCLASS);
    DestroyWindow(hwnd);
}

TEST_F(DisplayWindows, TreeWalksAndOwners) {
    HWND top = TopLevel({0, 0, 300, 200});
    HWND first = Child(top, {0, 0, 10, 10}, 1);
    HWND second = Child(top, {0, 0, 10, 10}, 2);
    HWND inner = Child(second, {0, 0, 5, 5}, 3);
    // A child can't own a window. Passing inner as the owner makes its top-level ancestor the
    // owner instead, which is why the checks below expect top.
    HWND popup = TopLevel({0, 0, 50, 50}, WS_POPUP, 0, nullptr, inner);
    HWND overlapped = TopLevel({0, 0, 50, 50}, WS_OVERLAPPED, 0, nullptr, top);

    // Children are created at the bottom of the z-order, so creation order is tab order.
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), second);
    EXPECT_EQ(GetParent(inner), second);
    EXPECT_EQ(GetParent(popup), top) << "a popup's parent is its owner, the top-level window";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(overlapped), nullptr) << "an overlapped window has no parent even when owned";
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(inner, GA_PARENT), second);
    // For a top-level window GA_PARENT gives the desktop, where GetParent would give its owner or
    // null.
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
    EXPECT_TRUE(IsChild(top, inner));
    // Ownership doesn't count as descent: IsChild follows parents alone.
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_EQ(GetDlgItem(top, 2), second);
    EXPECT_EQ(GetDlgItem(top, 3), nullptr) << "only direct children";
    EXPECT_EQ(GetDlgCtrlID(inner), 3);

    std::vector<HWND> seen;
    EnumChildWindows(
        top,
        [](HWND hwnd, LPARAM lParam) {
            // The enumeration callback can't capture, so the vector travels through lParam.
            // Returning TRUE keeps the walk going.
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // Descendants at every depth are visited, each window before its own children: first has none,
    // then second, then inner inside it.
    EXPECT_EQ(seen, (std::vector<HWND>{first, second, inner}));

    // SetParent keeps the relative position and answers the old parent.
    EXPECT_EQ(SetParent(inner, first), second);
    EXPECT_EQ(GetParent(inner), first);
    // inner now sits inside first, so this move would close a loop in the tree. It is refused with
    // null.
    EXPECT_EQ(SetParent(first, inner), nullptr) << "a window cannot become its descendant's child";
}

TEST_F(DisplayWindows, TextStylesPropertiesAndSubclassing) {
    HWND hwnd = TopLevel({0, 0, 100, 100}, WS_OVERLAPPEDWINDOW);
    char16_t buffer[8]{};
    EXPECT_EQ(GetWindowTextW(hwnd, buffer, 8), 4);
    EXPECT_EQ(std::u16string(buffer), u"Test");
    EXPECT_TRUE(SetWindowTextW(hwnd, u"A longer title"));
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 14);
    // The buffer holds 8 units and one goes to the terminator, so 7 of the 14 characters are
    // copied. The count returned leaves the terminator out.
    EXPECT_EQ(GetWindowTextW(hwnd, buffer, 8), 7) << "truncated and terminated";
    EXPECT_EQ(std::u16string(buffer), u"A longe");

    log.Clear();
    // The answer is the style before the change, so the new bit must be absent from it.
    LONG old = SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) | WS_VSCROLL);
    EXPECT_FALSE(old & WS_VSCROLL);
    EXPECT_THAT(log.Sequence({WM_STYLECHANGING, WM_STYLECHANGED}),
                ElementsAre("?:WM_STYLECHANGING", "?:WM_STYLECHANGED"));
    EXPECT_EQ(log.Of(WM_STYLECHANGED)[0].wParam, static_cast<WPARAM>(GWL_STYLE));

    EXPECT_TRUE(SetPropW(hwnd, u"Key", reinterpret_cast<HANDLE>(5)));
    // Property names ignore case in lookup and removal alike, and removing one hands its value
    // back.
    EXPECT_EQ(GetPropW(hwnd, u"KEY"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(RemovePropW(hwnd, u"key"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropW(hwnd, u"Key"), nullptr);

    static WNDPROC previous = nullptr;
    static int seen = 0;
    seen = 0;
    // The new procedure answers one message itself and passes the rest to the one it replaced, so
    // the log goes on recording them. The old procedure is kept in a static because a window
    // procedure can't capture.
    WNDPROC sub = [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_USER + 5) {
            ++seen;
            return 42;
        }
        return CallWindowProcW(previous, h, msg, wParam, lParam);
    };
    previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
    EXPECT_EQ(previous, &MessageLog::Proc);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 5, 0, 0), 42);
    EXPECT_EQ(seen, 1);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 77);
}

TEST_F(DisplayWindows, RegisteredMessagesShareIdsWithoutRegardToCase) {
    UINT a = RegisterWindowMessageW(u"commdlg_FindReplace");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"COMMDLG_FINDREPLACE"), a);
    EXPECT_NE(RegisterWindowMessageW(u"secComboExApply"), a);
    // An empty name gets no id: 0 means failure, as registered ids start at 0xC000.
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST_F(DisplayWindows, PositionsSizesAndStates) {
    HWND top = TopLevel({100, 50, 400, 250}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT rc{};
    GetWindowRect(top, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.right, 400);
    GetClientRect(top, &rc);
    // 4-pixel sizing frame, 19-pixel caption.
    EXPECT_EQ(rc.right, 300 - 8);
    EXPECT_EQ(rc.bottom, 200 - 8 - 19);
    POINT pt{0, 0};
    ClientToScreen(top, &pt);
    // The client area starts inside the frame, at 100 + 4 across and 50 + 4 + 19 = 73 down.
    EXPECT_EQ(pt.x, 104);
    EXPECT_EQ(pt.y, 50 + 4 + 19);

    HWND child = Child(top, {10, 20, 60, 70}, 1, WS_CHILD | WS_VISIBLE | WS_BORDER);
    POINT p{0, 0};
    // The child's one-pixel border puts its client origin at 10 + 1 and 20 + 1 in the parent. The
    // call answers that shift packed in one value, x in the low word.
    EXPECT_EQ(MapWindowPoints(child, top, &p, 1), MAKELONG(11, 21));
    EXPECT_EQ(p.x, 11);

    log.Clear();
    SetWindowPos(child, nullptr, 15, 25, 80, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    // WM_MOVE and WM_SIZE follow WM_WINDOWPOSCHANGED because default handling of that message is
    // what sends them. A procedure that answers it alone would get neither.
    EXPECT_THAT(log.Sequence({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
                ElementsAre("?:WM_WINDOWPOSCHANGING", "?:WM_NCCALCSIZE", "?:WM_WINDOWPOSCHANGED", "?:WM_MOVE",
                            "?:WM_SIZE"));
    auto size = log.Of(WM_SIZE);
    // WM_SIZE carries the client size: 80 by 90 less a pixel of border on each side.
    EXPECT_EQ(size[0].lParam, MAKELPARAM(78, 88));

    log.Clear();
    ShowWindow(top, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(top));
    ASSERT_FALSE(log.Of(WM_SIZE).empty());
    EXPECT_EQ(log.Of(WM_SIZE).back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    GetWindowRect(top, &rc);
    // Maximised, the window is larger than the 1280-pixel screen by its 4-pixel frame on both
    // sides.
    EXPECT_EQ(rc.left, -4) << "the sizing frame lies off the screen";
    EXPECT_EQ(rc.right, 1280 + 4);

    log.Clear();
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_EQ(log.Of(WM_SIZE).back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(top, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The flag records that the window was maximised when it was minimised, and the normal
    // rectangle survives both changes. The two restores below depend on this: the first goes back
    // to maximised, the second to 100, 50, 400, 250.
    EXPECT_EQ(wp.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 100);

    ShowWindow(top, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(top)) << "restoring a window minimised from maximised maximises it again";
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(top));
    GetWindowRect(top, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.bottom, 250);

    log.Clear();
    // ShowWindow answers whether the window was visible before the call, not whether it succeeded,
    // so hiding it twice gives TRUE and then FALSE.
    EXPECT_TRUE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_EQ(log.Count(WM_SHOWWINDOW), 1);
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
}

// Showing a window in the state it is in already (a frame shown maximised after its stored placement
// maximised it) leaves its place and size alone: it once went to 0,0 with no size at all.
TEST_F(DisplayWindows, ShowingAWindowInItsOwnStateKeepsItsPlace) {
    // first brings the window into a state and again asks for that same state; the rectangle must
    // not differ between the two. Pairs with different constants cover commands that lead to one
    // state.
    struct Case {
        const char* name;
        int first;
        int again;
    } cases[] = {
        {"maximised", SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {"maximised, then maximise", SW_SHOWMAXIMIZED, SW_MAXIMIZE},
        {"minimised", SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
        {"minimised, then minimise", SW_MINIMIZE, SW_MINIMIZE},
        {"minimised, then without activation", SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
        {"normal", SW_SHOWNORMAL, SW_SHOWNORMAL},
    };
    // RECT has no comparison of its own. An array of the four edges can be compared at once and is
    // printed in full on a failure.
    const auto edges = [](const RECT& r) { return std::array<LONG, 4>{r.left, r.top, r.right, r.bottom}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = TopLevel({100, 50, 400, 250}, WS_OVERLAPPEDWINDOW);
        ShowWindow(top, c.first);
        RECT before{};
        GetWindowRect(top, &before);
        ShowWindow(top, c.again);
        RECT after{};
        GetWindowRect(top, &after);
        EXPECT_EQ(edges(after), edges(before));
        // One restore is enough for every case, the minimised ones included, because they were
        // minimised from normal and not from maximised.
        ShowWindow(top, SW_RESTORE);
        RECT restored{};
        GetWindowRect(top, &restored);
        EXPECT_EQ(edges(restored), edges(RECT{100, 50, 400, 250}));
        DestroyWindow(top);
    }
}

// A placement wholly off the work area (a screen that is gone) brings the window back onto it, as near the
// stored place as its size allows, shown normally and restored from a maximised window alike; one that
// overlaps the work area at all is kept as given.
TEST_F(DisplayWindows, PlacementOffTheWorkAreaComesBackOnIt) {
    // The cases are laid out from the actual work area, so they don't depend on the screen's size.
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const LONG w = 200;
    const LONG h = 100;
    // All stored rectangles are 200 by 100, and the expected ones keep that size. Each axis is
    // corrected by itself: "right" moves left until it ends at the area's edge and keeps its top,
    // while "below" moves up and keeps its left. "below" starts exactly at the bottom edge, which
    // shares no pixel with the area and so counts as off it. In the last case one column overlaps,
    // and nothing moves.
    struct Case {
        const char* name;
        RECT stored;
        RECT expected;
    } cases[] = {
        {"left and above",
         {area.left - 3000, area.top - 2000, area.left - 2800, area.top - 1900},
         {area.left, area.top, area.left + w, area.top + h}},
        {"right",
         {area.right + 50, area.top + 40, area.right + 50 + w, area.top + 40 + h},
         {area.right - w, area.top + 40, area.right, area.top + 40 + h}},
        {"below",
         {area.left + 30, area.bottom, area.left + 30 + w, area.bottom + h},
         {area.left + 30, area.bottom - h, area.left + 30 + w, area.bottom}},
        {"overlapping by a pixel",
         {area.left - w + 1, area.top + 10, area.left + 1, area.top + 10 + h},
         {area.left - w + 1, area.top + 10, area.left + 1, area.top + 10 + h}},
    };
    for (const UINT show : {static_cast<UINT>(SW_SHOWNORMAL), static_cast<UINT>(SW_SHOWMAXIMIZED)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (show == SW_SHOWMAXIMIZED ? ", maximised" : ""));
            // The window starts with another place and size, so a placement that was ignored would
            // show up.
            HWND top = TopLevel({area.left + 10, area.top + 10, area.left + 110, area.top + 60});
            WINDOWPLACEMENT wp{};
            wp.length = sizeof wp;
            wp.showCmd = show;
            wp.rcNormalPosition = c.stored;
            ASSERT_TRUE(SetWindowPlacement(top, &wp));
            // A maximised window's rectangle says nothing of the stored placement, so it is
            // restored before the comparison.
            if (show == SW_SHOWMAXIMIZED) {
                ShowWindow(top, SW_RESTORE);
            }
            RECT rc{};
            GetWindowRect(top, &rc);
            const auto edges = [](const RECT& r) {
                return std::array<LONG, 4>{r.left, r.top, r.right, r.bottom};
            };
            EXPECT_EQ(edges(rc), edges(c.expected));
            DestroyWindow(top);
        }
    }
}

TEST_F(DisplayWindows, ZOrderKeepsTopmostAndOwnedWindowsAbove) {
    HWND a = TopLevel({0, 0, 50, 50});
    HWND pinned = TopLevel({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    HWND b = TopLevel({0, 0, 50, 50});
    // Lists the top-level windows from the top of the z-order down, so the front of the vector is
    // the uppermost window.
    auto order = [] {
        std::vector<HWND> out;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
            out.push_back(h);
        }
        return out;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, b, a})) << "a new window goes below the topmost ones";
    HWND owned = TopLevel({0, 0, 20, 20}, WS_POPUP | WS_VISIBLE, 0, nullptr, a);
    // The new window goes above the other ordinary ones, b included, but still below the topmost
    // one.
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, owned, b, a}));
    BringWindowToTop(a);
    // Raising a takes it past b, though not past the window it owns.
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, owned, a, b})) << "owned windows stay above their owner";
    // HWND_NOTOPMOST clears the topmost bit and so lets the window sink among the ordinary ones,
    // which the next call uses to send it to the bottom. The zeros are ignored because of
    // SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongW(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(pinned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().back(), pinned);
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().front(), b);
    EXPECT_TRUE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(DisplayWindows, DeferredPositionsApplyTogether) {
    HWND top = TopLevel({0, 0, 400, 300});
    HWND a = Child(top, {0, 0, 10, 10}, 1);
    HWND b = Child(top, {0, 0, 10, 10}, 2);
    HDWP dwp = BeginDeferWindowPos(2);
    // The handle is replaced by each call's answer, since a call may hand back a different one, or
    // null if it fails.
    dwp = DeferWindowPos(dwp, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
    dwp = DeferWindowPos(dwp, b, nullptr, 30, 5, 20, 20, SWP_NOZORDER);
    // A second entry for the same window is merged with the first: SWP_NOMOVE keeps the earlier
    // position 5, 5, and the size becomes 25 by 25. The right edge is therefore 5 + 25 = 30.
    dwp = DeferWindowPos(dwp, a, nullptr, 0, 0, 25, 25, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_NE(dwp, nullptr);
    EXPECT_TRUE(EndDeferWindowPos(dwp));
    RECT rc{};
    GetWindowRect(a, &rc);
    // A null source means screen coordinates. The RECT is passed as its two corner points, hence
    // the count of 2.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.right, 30);
    GetWindowRect(b, &rc);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 30);
    EXPECT_FALSE(EndDeferWindowPos(dwp)) << "the handle is gone";
}

TEST_F(DisplayWindows, EnableWindowCancelsModesBeforeWmEnable) {
    HWND top = TopLevel({0, 0, 200, 200});
    // The capture gives WM_CANCELMODE something to end, which is where the WM_CAPTURECHANGED below
    // comes from.
    SetCapture(top);
    log.Clear();
    // The answer is the earlier state, not success: FALSE here because the window was not disabled
    // yet.
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_THAT(log.Sequence({WM_CANCELMODE, WM_CAPTURECHANGED, WM_ENABLE}),
                ElementsAre("?:WM_CANCELMODE", "?:WM_CAPTURECHANGED", "?:WM_ENABLE"));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(EnableWindow(top, TRUE)) << "answers whether it was disabled";
}

} // namespace
