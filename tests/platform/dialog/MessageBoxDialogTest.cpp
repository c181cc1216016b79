// The message box drawn as a dialog (what MessageBox shows on a display), driven headlessly by keys: default
// buttons, Esc, mnemonics, and a layout that keeps every control inside the box.
#include "platform/dialog/MessageBoxDialog.h"
#include "platform/base/Geometry.h"
#include "platform/controls/StandardControls.h"
#include "platform/dialog/Dialog.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/display/User.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Actions to run while the box is up, one for each idle notification. DisplayRunMessageBoxDialog
// returns only when the box is closed, so a test queues its checks and keys before the call and
// BoxOwnerProc runs them from inside it.
std::deque<std::function<void(HWND box)>> boxSteps;
int stepsRun = 0;
int idlesAfterSteps = 0;

// Drives the box from its owner: a modal dialog loop with nothing left to read sends its owner
// WM_ENTERIDLE, with the dialog's handle in lParam. The step leaves the queue before it runs, and
// the WM_NULL posted after it makes the loop run dry once more, so the keys of one step are
// handled before the next.
LRESULT BoxOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND box = reinterpret_cast<HWND>(lParam);
        if (!boxSteps.empty()) {
            auto step = std::move(boxSteps.front());
            boxSteps.pop_front();
            ++stepsRun;
            step(box);
            PostMessageW(box, WM_NULL, 0, 0); // another idle for the next step
            idlesAfterSteps = 0;
        } else if (++idlesAfterSteps > 0) {
            // An idle with no step left means the last keys did not close the box. Ending it here
            // lets the blocked call return, so the test fails instead of hanging.
            ADD_FAILURE() << "the box is still up after the last step";
            EndDialog(box, 0);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Press(UINT vk, bool alt = false) {
    if (alt) {
        DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    }
    DisplayInjectKey(vk, 0, TRUE, FALSE);
    DisplayInjectKey(vk, 0, FALSE, FALSE);
    if (alt) {
        DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    }
}

// GetWindowTextLengthW leaves out the terminator and GetWindowTextW writes one, hence the extra
// unit; the resize then cuts it off. For "OK" the buffer is 3 units long and the result 2.
std::u16string Text(HWND hwnd) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

class MessageBoxDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayUseTestClock(50000);
        RegisterStandardControls();
        // A window class lasts for the process while SetUp runs for each test, and registering the
        // name a second time would return 0 and fail the assertion.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = BoxOwnerProc;
            wc.lpszClassName = u"BoxOwner";
            ASSERT_NE(RegisterClassW(&wc), 0);
            registered = true;
        }
        boxSteps.clear();
        stepsRun = 0;
        idlesAfterSteps = 0;
        owner = CreateWindowExW(0, u"BoxOwner", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500,
                                400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner);
        DisplayUseRealClock();
    }
    HWND owner = nullptr;
};

struct KeyCase {
    const char* name;
    UINT type;
    std::vector<std::pair<UINT, bool>> keys; // key, with Alt
    int answer;
    std::vector<std::u16string> buttons;
};

TEST_F(MessageBoxDialogTest, KeysAnswerWithTheButtonsOfTheType) {
    // Each key is its own step, so a key that should do nothing is handled before the next one. In
    // the yes/no row Esc must leave the box up for Alt+N to answer IDNO; in the help row Tab
    // reaches Help, Space presses it, and Esc must still find the box open to answer IDOK.
    const KeyCase cases[] = {
        {"ok, Esc", MB_OK, {{VK_ESCAPE, false}}, IDOK, {u"OK"}},
        {"yes/no ignores Esc, Alt+N",
         MB_YESNO | MB_ICONQUESTION,
         {{VK_ESCAPE, false}, {'N', true}},
         IDNO,
         {u"&Yes", u"&No"}},
        {"second default", MB_OKCANCEL | MB_DEFBUTTON2, {{VK_RETURN, false}}, IDCANCEL, {u"OK", u"Cancel"}},
        {"yes/no/cancel, Esc",
         MB_YESNOCANCEL | MB_ICONEXCLAMATION,
         {{VK_ESCAPE, false}},
         IDCANCEL,
         {u"&Yes", u"&No", u"Cancel"}},
        {"third default",
         MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONHAND,
         {{VK_RETURN, false}},
         IDIGNORE,
         {u"&Abort", u"&Retry", u"&Ignore"}},
        {"tab moves the default",
         MB_RETRYCANCEL,
         {{VK_TAB, false}, {VK_RETURN, false}},
         IDCANCEL,
         {u"&Retry", u"Cancel"}},
        {"help does not close",
         MB_OK | MB_HELP,
         {{VK_TAB, false}, {VK_SPACE, false}, {VK_ESCAPE, false}},
         IDOK,
         {u"OK", u"Help"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> buttons;
        bool ownerDisabled = false;
        boxSteps.clear();
        stepsRun = 0;
        idlesAfterSteps = 0;
        // Runs first, before any key can close the box. The locals taken by reference outlive the
        // step because the box call below blocks in the same scope.
        boxSteps.push_back([&](HWND box) {
            ownerDisabled = !IsWindowEnabled(owner);
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                // A push button answers with one of the two flags depending on whether it is the
                // default, so testing for either picks out the buttons and passes over the text
                // and icon.
                if (SendMessageW(child, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                    buttons.push_back(Text(child));
                }
            }
        });
        for (auto [key, alt] : c.keys) {
            // Key and alt are copied, since the loop variables are gone by the time the step runs.
            boxSteps.push_back([key, alt](HWND) { Press(key, alt); });
        }
        EXPECT_EQ(DisplayRunMessageBoxDialog(owner, u"Caption", u"Text of the box.", c.type), c.answer);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(MessageBoxDialogTest, LongTextWrapsAndEverythingFitsInTheBox) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) {
        text += u"The receiver has not answered. ";
    }
    text += u"\n\nLast line & no mnemonic.";
    bool checked = false;
    boxSteps.push_back([&](HWND box) {
        // Queued first because an ASSERT below returns from the lambda early; the key is then
        // already waiting to close the box.
        Press(VK_RETURN); // taken once the checks are done
        checked = true;
        EXPECT_EQ(Text(box), u"Receiver");
        RECT client{};
        GetClientRect(box, &client);
        RECT screen{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
        RECT frame{};
        GetWindowRect(box, &frame);
        EXPECT_LE(frame.right - frame.left, screen.right - screen.left);
        EXPECT_GE(frame.left, screen.left);
        EXPECT_GE(frame.top, screen.top);
        std::vector<RECT> placed;
        HWND textCtl = nullptr;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, client.right);
            EXPECT_LE(r.bottom, client.bottom);
            for (const RECT& other : placed) {
                RECT overlap{};
                EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << GetDlgCtrlID(child);
            }
            placed.push_back(r);
            if (Text(child) == text) {
                textCtl = child;
            }
        }
        ASSERT_NE(textCtl, nullptr);
        RECT textRect{};
        GetClientRect(textCtl, &textRect);
        EXPECT_GT(textRect.bottom, 5 * 8); // several lines
        // Lines of about 70 characters however wide the screen, and the box over the middle of its owner.
        TEXTMETRICW tm{};
        HDC dc = GetDC(textCtl);
        // A DC starts with the system font, so the control's own font has to be selected for the
        // average width to match its text.
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(textCtl, WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc, &tm);
        ReleaseDC(textCtl, dc);
        EXPECT_LE(textRect.right, 70 * tm.tmAveCharWidth);
        EXPECT_GT(textRect.right, 50 * tm.tmAveCharWidth);
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        // Halving drops a half pixel when a sum is odd, hence the tolerance of 1; the owner spans
        // 100 to 600, so its middle is 350.
        EXPECT_NEAR((frame.left + frame.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
    });
    EXPECT_EQ(DisplayRunMessageBoxDialog(owner, u"Receiver", text, MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(checked);
}

} // namespace
