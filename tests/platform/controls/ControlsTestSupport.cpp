/*
 * Runs each test against a real parent window whose procedure writes down what its controls send.
 * SetUp starts the test clock, registers the common classes and creates the parent; TearDown
 * undoes this in reverse and empties the clipboard. The window procedure is static, so it finds
 * the running fixture through the shared current pointer. The input helpers inject events and then
 * pump the queue, so by the time they return the controls have reacted and the notes can be
 * checked.
 */
#include "ControlsTestSupport.h"

#include "platform/clipboard/Clipboard.h"

namespace controlstest {

ControlsTest* ControlsTest::current = nullptr;

// Records only for the fixture's own parent. While CreateWindowExW is still running, parent is
// null, so creation messages go straight to DefWindowProcW.
LRESULT CALLBACK ControlsTest::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (current && hwnd == current->parent) {
        if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
            current->parentMessages.push_back(msg);
        }
        if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_COMPAREITEM || msg == WM_DELETEITEM) {
            current->parentMessages.push_back(msg);
        }
        // The hook comes after the message is added to parentMessages but before notes: if it
        // answers a WM_COMMAND, that notification is not recorded.
        if (current->parentHook) {
            if (auto answer = current->parentHook(msg, wParam, lParam)) {
                return *answer;
            }
        }
        // A nonzero lParam is the control's window; menu and accelerator commands carry zero and
        // go to the default procedure.
        if (msg == WM_COMMAND && lParam) {
            current->notes.push_back(Note{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ControlsTest::SetUp() {
    DisplayUseTestClock(100000);
    // The pointer rests away from the test's windows, not where the last test left it: a window shown under
    // a resting pointer hears it move there.
    DisplayInjectMouse(WM_MOUSEMOVE, POINT{5000, 5000});
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    // The window class outlives a single test, so it is registered once per process; a second
    // RegisterClassW would fail the assertion.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ParentProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = u"ControlsTestParent";
        ASSERT_NE(RegisterClassW(&wc), 0);
        registered = true;
    }
    current = this;
    parent =
        CreateWindowExW(0, u"ControlsTestParent", u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                        100, 100, 500, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    SetForegroundWindow(parent);
    SetActiveWindow(parent);
    Pump();
    notes.clear();
}

void ControlsTest::TearDown() {
    // Hooks capture the test's locals; none may run while the windows go.
    parentHook = nullptr;
    // A test may have destroyed the parent itself.
    if (IsWindow(parent)) {
        DestroyWindow(parent);
    }
    Pump();
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // Cleared only after the window is gone and the queue is empty, because ParentProc still uses
    // the fixture until then.
    current = nullptr;
    DisplayUseRealClock();
}

// The rect holds edges, not a size: {10, 10, 210, 34} makes a control 200 wide and 24 high.
// Pumping before the return lets the first paint happen, so later paint checks see only what the
// test causes.
HWND ControlsTest::Make(LPCWSTR cls, LPCWSTR text, DWORD style, RECT rect, int id, DWORD exStyle) {
    HWND hwnd = CreateWindowExW(exStyle, cls, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    Pump();
    return hwnd;
}

std::vector<UINT> ControlsTest::Codes(int id) const {
    std::vector<UINT> out;
    for (const auto& note : notes) {
        if (note.id == id) {
            out.push_back(note.code);
        }
    }
    return out;
}

// TranslateMessage posts the character messages for keys, and the same loop picks them up before
// it ends.
int ControlsTest::Pump() {
    int n = 0;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

// The whole sequence is queued before anything is pumped, so the modifiers are down when the key
// is handled and up again on return.
void ControlsTest::Press(UINT vk, std::initializer_list<UINT> modifiers) {
    for (UINT m : modifiers) {
        DisplayInjectKey(m, 0, TRUE, FALSE);
    }
    DisplayInjectKey(vk, 0, TRUE, FALSE);
    DisplayInjectKey(vk, 0, FALSE, FALSE);
    for (UINT m : modifiers) {
        DisplayInjectKey(m, 0, FALSE, FALSE);
    }
    Pump();
}

void ControlsTest::Type(const std::u16string& text) {
    DisplayInjectText(text);
    Pump();
}

POINT ControlsTest::ToScreen(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
}

void ControlsTest::MouseDown(HWND hwnd, POINT client) {
    POINT pt = ToScreen(hwnd, client);
    DisplayInjectMouse(WM_MOUSEMOVE, pt);
    DisplayInjectMouse(WM_LBUTTONDOWN, pt);
    Pump();
}

void ControlsTest::MouseUp(HWND hwnd, POINT client) {
    POINT pt = ToScreen(hwnd, client);
    DisplayInjectMouse(WM_MOUSEMOVE, pt);
    DisplayInjectMouse(WM_LBUTTONUP, pt);
    Pump();
}

void ControlsTest::Click(HWND hwnd, POINT client) {
    MouseDown(hwnd, client);
    MouseUp(hwnd, client);
    // Far enough apart in time that the next click is no double click.
    DisplayAdvanceTestClock(1000);
}

std::u16string ControlsTest::Text(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    // One unit more than the text for the terminator; the resize then cuts it off again, and an
    // empty window gives an empty string.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got));
    return text;
}

} // namespace controlstest
