// Dialogs as framework objects, from the templates of framework_dialogs.rc: the modal loop and its keys,
// data exchange both ways for every type, validation failures, control objects attached by DDX_Control with
// their owner-drawn items reflected, a form view inside a frame, and property sheets with their pages.
#include "DialogTestIds.h"

#include "platform/base/CodePage.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CCheckListBox.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/CFormView.h"
#include "platform/framework/CPropertySheet.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- The owner of modal dialogs: each time the dialog's queue runs empty, the next step of the test runs.
std::deque<std::function<void(HWND dialog)>> steps;
// Counts idles that arrive with no step queued. Running a step puts it back to 0, and the
// pre-increment in the procedure makes the next idle without a step 1, which is already over the
// limit and ends the dialog with a failure.
int idlesWithoutSteps = 0;

// The modal loop sends WM_ENTERIDLE to the owner when its queue is empty, with the dialog's handle
// in lParam. A step therefore runs inside DoModal, after the input injected by the step before it
// has been handled, and can check what that input did. The queue is a global because a window
// procedure has no fixture to reach.
LRESULT FrameworkOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND dialog = reinterpret_cast<HWND>(lParam);
        if (!steps.empty()) {
            // The step leaves the queue before it runs, so an idle that comes up while it is still
            // running takes the next step instead of entering the same one again.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(dialog);
            PostMessageW(dialog, WM_NULL, 0, 0); // another idle for the next step
            idlesWithoutSteps = 0;
        } else if (++idlesWithoutSteps > 0) {
            // A test that lost its way must not hang.
            ADD_FAILURE() << "the dialog is still up after the last step";
            ::EndDialog(dialog, -2);
            // A dialog run by a CDialog object is also ended through the object, so that its
            // DoModal returns -2. The cast gives null for a window without a permanent object or
            // with an object of another class, and then the call above stands alone.
            if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog))) {
                pDlg->EndDialog(-2);
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Puts a key press and release into the input, inside a Shift press and release when asked.
// Nothing is handled here: in a modal test the dialog's loop takes the input once the step has
// returned, elsewhere the test has to call Pump. Shift is released last, so the key counts as
// shifted from its press to its release.
void Key(UINT vk, bool shift = false) {
    if (shift) {
        DisplayInjectKey(VK_SHIFT, 0, TRUE, FALSE);
    }
    DisplayInjectKey(vk, 0, TRUE, FALSE);
    DisplayInjectKey(vk, 0, FALSE, FALSE);
    if (shift) {
        DisplayInjectKey(VK_SHIFT, 0, FALSE, FALSE);
    }
}

// Empties the queue and returns without waiting. Each message goes first to the
// PreTranslateMessage chain, where dialogs, forms and sheets take their navigation keys; only what
// nobody there claims is translated and dispatched. Without that walk Tab and Escape would reach
// the focused control as plain keys.
void Pump() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// Reads at most 255 characters, as the buffer also holds the terminator. Longer text comes back
// cut off.
std::u16string TextOf(HWND hwnd) {
    WCHAR buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

// A dialog whose exchange the test gives.
class ExchangeDialog : public CDialog {
public:
    explicit ExchangeDialog(CWnd* pParent = nullptr, UINT id = IDD_EXCHANGE) : CDialog(id, pParent) {}
    // Called for loading and for saving alike; pDX->m_bSaveAndValidate tells which. The tests'
    // functions capture their own variables by reference, so those must be alive whenever data is
    // exchanged.
    std::function<void(CDataExchange*)> exchange;
    void DoDataExchange(CDataExchange* pDX) override {
        // Some tests open the dialog without an exchange, and calling an empty std::function
        // throws.
        if (exchange) {
            exchange(pDX);
        }
    }
};

// One message box asked for while a test runs, as the fixture's responder saw it: its text, its
// style flags and the window that had the focus at that moment.
struct Box {
    std::u16string text;
    UINT type;
    HWND focusWhenShown;
};

// Gives each test an owner window whose procedure runs the steps, a clock that moves at the test's
// command, and a responder that records message boxes instead of showing them. A derived fixture
// has to call both SetUp and TearDown of this one.
class FrameworkDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayUseTestClock(100000);
        RegisterStandardControls();
        // A window class lasts for the whole process, and registering the same name twice fails,
        // so only the first test that gets here registers it. The flag is set after the assertion,
        // so a failed registration is tried again by the next test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = FrameworkOwnerProc;
            wc.lpszClassName = u"FrameworkDialogOwner";
            ASSERT_NE(RegisterClassW(&wc), 0);
            registered = true;
        }
        // These are globals: steps left over from a test that failed early would otherwise run in
        // this test's dialogs.
        steps.clear();
        idlesWithoutSteps = 0;
        // Answers every box with IDOK at once, so a refused validation does not stop the test in a
        // second modal loop. The function captures this fixture, so the earlier responder must be
        // put back before the fixture goes.
        previous = DisplaySetMessageBoxResponder(
            [this](HWND, const std::u16string&, const std::u16string& text, UINT type) {
                boxes.push_back({text, type, GetFocus()});
                return IDOK;
            });
        owner = CreateWindowExW(0, u"FrameworkDialogOwner", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                40, 700, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        SetActiveWindow(owner);
        Pump();
    }
    void TearDown() override {
        // The owner goes first and its last messages are pumped while the responder is still in
        // place. After that the temporary wrappers made by CWnd::FromHandle are dropped and the
        // real clock returns. One of the sheet tests destroys the owner itself, so the handle may
        // already be gone here.
        DestroyWindow(owner);
        Pump();
        DisplaySetMessageBoxResponder(previous);
        CWnd::DeleteTempMap();
        DisplayUseRealClock();
    }

    // The owner has no framework object of its own, so this is a temporary wrapper. It serves
    // until TearDown clears the temporary map and must not be kept beyond the test.
    CWnd* Owner() { return CWnd::FromHandle(owner); }

    HWND owner = nullptr;
    std::vector<Box> boxes;
    MessageBoxResponder previous;
};

// ---- The modal loop

TEST_F(FrameworkDialogTest, ModalDialogTabsInTemplateOrderAndEscapeCancels) {
    ExchangeDialog dlg(Owner());
    std::vector<int> focused;
    bool ownerDisabled = false;
    auto note = [&](HWND dialog) {
        focused.push_back(GetDlgCtrlID(GetFocus()));
        (void)dialog;
    };
    steps = {
        [&](HWND dialog) {
            // Can be seen only while the dialog is up, since the owner is enabled again before
            // DoModal returns. That is why it is noted here and checked afterwards.
            ownerDisabled = !IsWindowEnabled(owner);
            EXPECT_EQ(CWnd::FromHandlePermanent(dialog), &dlg);
            note(dialog);
            Key(VK_TAB);
        },
        [&](HWND dialog) {
            note(dialog);
            Key(VK_TAB);
        },
        [&](HWND dialog) {
            note(dialog);
            Key(VK_TAB, true);
        },
        [&](HWND dialog) {
            note(dialog);
            Key(VK_ESCAPE);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Each step notes the focus before it sends its key, so the list holds the state each key
    // started from: first control, Tab to the second, Tab to the third, Shift+Tab back to the
    // second, where Escape ends it.
    EXPECT_EQ(focused, (std::vector<int>{IDC_TEXT, IDC_INT, IDC_UINT, IDC_INT}));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(boxes.empty());
}

// A modal dialog opens centred over its owner, unless its initialisation put it somewhere itself (a stored
// placement); a modeless one stays at its template's origin in the owner's client area.
class PlacedDialog : public ExchangeDialog {
public:
    using ExchangeDialog::ExchangeDialog;
    bool moveOnInit = false;
    BOOL OnInitDialog() override {
        BOOL result = ExchangeDialog::OnInitDialog();
        // The move comes after the base initialisation, within OnInitDialog. DoModal must notice
        // that the window is no longer where it was created and leave out the centring. The two
        // zeros are a size that SWP_NOSIZE makes it ignore.
        if (moveOnInit) {
            SetWindowPos(nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return result;
    }
};

TEST_F(FrameworkDialogTest, AModalDialogOpensCentredOverItsOwnerUnlessItPlacedItself) {
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    for (bool moveOnInit : {false, true}) {
        SCOPED_TRACE(moveOnInit ? "placed by its initialisation" : "no placement of its own");
        PlacedDialog dlg(Owner());
        dlg.moveOnInit = moveOnInit;
        RECT shown{};
        steps = {[&](HWND dialog) {
            GetWindowRect(dialog, &shown);
            Key(VK_ESCAPE);
        }};
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        if (moveOnInit) {
            EXPECT_EQ(shown.left, 5);
            EXPECT_EQ(shown.top, 7);
        } else {
            // The centres may differ by one pixel through integer division. An owner from 40 to
            // 740 has its centre at 390; a dialog 301 wide placed at 239 ends at 540, and (239 +
            // 540) / 2 gives 389.
            EXPECT_NEAR((shown.left + shown.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
            EXPECT_NEAR((shown.top + shown.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 1);
        }
    }
    PlacedDialog modeless(Owner());
    ASSERT_TRUE(modeless.Create(IDD_EXCHANGE, Owner()));
    POINT origin{0, 0};
    // Turns the client area's corner into screen coordinates, as GetWindowRect reports the dialog
    // in those. The owner's caption and border lie between this point and the corner of its
    // window.
    ClientToScreen(owner, &origin);
    RECT placed{};
    GetWindowRect(modeless.m_hWnd, &placed);
    EXPECT_EQ(placed.left, origin.x);
    EXPECT_EQ(placed.top, origin.y);
    modeless.DestroyWindow();
    Pump();
}

TEST_F(FrameworkDialogTest, EnterPressesTheDefaultButtonWhichSavesTheData) {
    ExchangeDialog dlg(Owner());
    CString text = u"before";
    int number = 3;
    // The same function runs twice: when OnInitDialog loads the controls with 3 and \"before\",
    // and when Enter leads through the default button to OnOK, which saves -17 and \"after\" into
    // the variables before the dialog ends.
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_TEXT, text);
        DDX_Text(pDX, IDC_INT, number);
    };
    steps = {[&](HWND dialog) {
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_INT)), u"3"); // OnInitDialog loaded the members
        SetDlgItemTextW(dialog, IDC_TEXT, u"after");
        SetDlgItemTextW(dialog, IDC_INT, u"-17");
        // The low word is the default button's id, the high word the mark that there is one. Enter
        // in an edit control presses the button named here.
        EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
        Key(VK_RETURN);
    }};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(text, CString(u"after"));
    EXPECT_EQ(number, -17);
}

TEST_F(FrameworkDialogTest, FailedValidationKeepsTheModalDialogOpenWithTheFocusOnTheControl) {
    ExchangeDialog dlg(Owner());
    int number = 5;
    CString text = u"x";
    // The order is what the test rests on. A check applies to the control exchanged just before
    // it, so it must follow its DDX call directly, and the text comes last to show that a refusal
    // ends the exchange before reaching it.
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_INT, number);
        DDV_MinMaxInt(pDX, number, 0, 10);
        DDX_Text(pDX, IDC_TEXT, text);
    };
    steps = {
        [&](HWND dialog) {
            SetDlgItemTextW(dialog, IDC_INT, u"99");
            SetDlgItemTextW(dialog, IDC_TEXT, u"changed");
            Key(VK_RETURN);
        },
        [&](HWND dialog) {
            EXPECT_EQ(boxes.size(), 1u);
            if (!boxes.empty()) {
                EXPECT_EQ(boxes[0].text, u"Please enter an integer between 0 and 10.");
                EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
            }
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_INT));
            DWORD start = 0, end = 0;
            SendDlgItemMessageW(dialog, IDC_INT, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&end));
            // The whole refused text, the two characters of 99, is selected, so that typing
            // replaces it.
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 2u);
            // The failing value reached its member; the fields after it were not exchanged.
            EXPECT_EQ(number, 99);
            EXPECT_EQ(text, CString(u"x"));
            SetDlgItemTextW(dialog, IDC_INT, u"7");
            Key(VK_RETURN);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, CString(u"changed"));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FrameworkDialogTest, MissingTemplateFailsAndQuitEndsTheLoop) {
    ExchangeDialog missing(Owner(), 4242);
    // No template has this id, so no window is made and DoModal returns -1 without running a loop.
    // The owner must not be left disabled on this path.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));

    ExchangeDialog dlg(Owner());
    steps = {[](HWND) { PostQuitMessage(3); }};
    // The dialog's loop ends on WM_QUIT but has to leave it for the loops outside. The message is
    // taken out of the queue below, both to check its exit code and to keep it from the pumping
    // that follows.
    EXPECT_EQ(dlg.DoModal(), -1);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// ---- Data exchange on a modeless dialog

class ExchangeTest : public FrameworkDialogTest {
protected:
    // The function is set before Create, because the dialog loads its controls during creation.
    // The assertion returns from this helper only; the test body goes on after a failed Create.
    void Open(std::function<void(CDataExchange*)> exchange) {
        dlg.exchange = std::move(exchange);
        ASSERT_TRUE(dlg.Create(IDD_EXCHANGE, Owner()));
        Pump();
    }
    void TearDown() override {
        // Closes the dialog before the base class destroys its owner. By now the test's own
        // variables are gone, while dlg.exchange still refers to them, so no data may be exchanged
        // from here on.
        if (dlg.m_hWnd) {
            dlg.DestroyWindow();
        }
        FrameworkDialogTest::TearDown();
    }
    HWND Item(int id) { return ::GetDlgItem(dlg.m_hWnd, id); }
    void Set(int id, const char16_t* text) { ::SetWindowTextW(Item(id), text); }

    ExchangeDialog dlg;
};

TEST_F(ExchangeTest, EveryTypeRoundTripsThroughItsControl) {
    CString text = u"GPS";
    // Written as a difference because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal has its type.
    int i = -2147483647 - 1;
    UINT u = 4294967295u;
    long l = -123456789L;
    BYTE b = 255;
    short s = -32768;
    float f = 0.1f;
    double d = 1.0 / 3.0;
    // A radio value counts from 0 within the group: 1 is the second button, IDC_RADIO2, and -1
    // stands for none. List and combo indexes follow the same rule.
    int check = 1, radio = 1, comboIndex = -1, listIndex = 2, scroll = 30;
    CString comboText = u"Min", editCombo = u"free text";
    Open([&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_TEXT, text);
        DDV_MaxChars(pDX, text, 8);
        DDX_Text(pDX, IDC_INT, i);
        DDX_Text(pDX, IDC_UINT, u);
        DDX_Text(pDX, IDC_LONG, l);
        DDX_Text(pDX, IDC_BYTE, b);
        DDX_Text(pDX, IDC_SHORT, s);
        DDX_Text(pDX, IDC_FLOAT, f);
        DDX_Text(pDX, IDC_DOUBLE, d);
        DDX_Check(pDX, IDC_CHECK, check);
        DDX_Radio(pDX, IDC_RADIO1, radio);
        DDX_CBString(pDX, IDC_COMBO_LIST, comboText);
        DDX_CBIndex(pDX, IDC_COMBO_LIST, comboIndex);
        DDX_CBString(pDX, IDC_COMBO_EDIT, editCombo);
        DDX_LBIndex(pDX, IDC_LIST, listIndex);
        // When loading, the range has to be there before the position, since a scroll bar clips
        // its position to its range. When saving, the range is left as it is and the position is
        // read back.
        if (pDX->m_bSaveAndValidate) {
            DDX_Scroll(pDX, IDC_SCROLL, scroll);
        } else {
            ::SetScrollRange(Item(IDC_SCROLL), SB_CTL, 0, 100, FALSE);
            DDX_Scroll(pDX, IDC_SCROLL, scroll);
        }
    });
    // Loading: the framework's formats; the combo list selected by prefix, then the index put over it.
    EXPECT_EQ(TextOf(Item(IDC_TEXT)), u"GPS");
    // On loading, DDV_MaxChars checks nothing but passes its limit to the edit control, which then
    // stops typing at 8 characters. Text set by the program is not held by that limit, so the
    // check on saving is still needed.
    EXPECT_EQ(SendMessageW(Item(IDC_TEXT), EM_GETLIMITTEXT, 0, 0), 8);
    EXPECT_EQ(TextOf(Item(IDC_INT)), u"-2147483648");
    EXPECT_EQ(TextOf(Item(IDC_UINT)), u"4294967295");
    EXPECT_EQ(TextOf(Item(IDC_LONG)), u"-123456789");
    EXPECT_EQ(TextOf(Item(IDC_BYTE)), u"255");
    EXPECT_EQ(TextOf(Item(IDC_SHORT)), u"-32768");
    // A float shows fewer digits than a double. 0.1f is about 0.10000000149, and with a double's
    // fifteen digits that error would show in the control.
    EXPECT_EQ(TextOf(Item(IDC_FLOAT)), u"0.1");
    EXPECT_EQ(TextOf(Item(IDC_DOUBLE)), u"0.333333333333333");
    EXPECT_EQ(IsDlgButtonChecked(dlg.m_hWnd, IDC_CHECK), 1u);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO2);
    EXPECT_EQ(SendMessageW(Item(IDC_COMBO_LIST), CB_GETCOUNT, 0, 0), 3); // from the dialog-init data
    EXPECT_EQ(SendMessageW(Item(IDC_COMBO_LIST), CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(TextOf(Item(IDC_COMBO_EDIT)), u"free text");
    EXPECT_EQ(SendMessageW(Item(IDC_LIST), LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetScrollPos(Item(IDC_SCROLL), SB_CTL), 30);

    // Saving reads back what the controls hold now.
    Set(IDC_TEXT, u"Timing");
    // Blanks around a number are accepted, and the value is the largest an int holds, so this also
    // covers the upper end of the range.
    Set(IDC_INT, u"  2147483647 ");
    Set(IDC_UINT, u"0");
    Set(IDC_LONG, u"42");
    Set(IDC_BYTE, u"7");
    Set(IDC_SHORT, u"32767");
    Set(IDC_FLOAT, u"2.5e3");
    Set(IDC_DOUBLE, u"-1.25e-300");
    CheckDlgButton(dlg.m_hWnd, IDC_CHECK, BST_UNCHECKED);
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
    SendMessageW(Item(IDC_COMBO_LIST), CB_SETCURSEL, 1, 0);
    Set(IDC_COMBO_EDIT, u"@@Ad");
    SendMessageW(Item(IDC_LIST), LB_SETCURSEL, 0, 0);
    SetScrollPos(Item(IDC_SCROLL), SB_CTL, 64, FALSE);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(text, CString(u"Timing"));
    EXPECT_EQ(i, 2147483647);
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(l, 42L);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(s, 32767);
    EXPECT_EQ(f, 2500.0f);
    EXPECT_EQ(d, -1.25e-300);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(radio, 2);
    EXPECT_EQ(comboText, CString(u"Minute"));
    EXPECT_EQ(comboIndex, 1);
    EXPECT_EQ(editCombo, CString(u"@@Ad"));
    EXPECT_EQ(listIndex, 0);
    EXPECT_EQ(scroll, 64);
    EXPECT_TRUE(boxes.empty());

    // No radio button checked is -1; loading -1 clears the group.
    for (int id : {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3}) {
        CheckDlgButton(dlg.m_hWnd, id, BST_UNCHECKED);
    }
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(radio, -1);
    radio = 0;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO1);
    radio = -1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    // GetCheckedRadioButton returns 0 when no button of the group is checked, unlike the exchange,
    // which uses -1.
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), 0);
}

TEST_F(ExchangeTest, DoublesShowFifteenDigitsAndComeBackUnchanged) {
    double d = 0;
    Open([&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DOUBLE, d); });
    // Each value has at most fifteen significant decimal digits, and a double keeps that many
    // through text and back. The variable is set to 0 before saving, so an exchange that stored
    // nothing could not pass.
    for (double value : {0.1, 123456.789, -998999.5, 1e21, 5e-7, 299792458.0}) {
        d = value;
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        d = 0;
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(d, value) << Utf16ToUtf8(TextOf(Item(IDC_DOUBLE)));
    }
    // The sum is about 0.30000000000000004, which differs from 0.3 only beyond the fifteenth
    // digit. It is therefore shown as 0.3, and saving it would give a slightly different double.
    d = 0.1 + 0.2;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(TextOf(Item(IDC_DOUBLE)), u"0.3");
}

// Values shown again unchanged leave their controls alone: no repaint, and an edit keeps its selection.
TEST_F(ExchangeTest, ShowingTheSameValuesAgainLeavesTheControlsAlone) {
    CString text = u"GPS time";
    int number = 42;
    Open([&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_TEXT, text);
        DDX_Text(pDX, IDC_INT, number);
    });
    ::SendMessageW(Item(IDC_TEXT), EM_SETSEL, 1, 3);
    for (int id : {IDC_TEXT, IDC_INT}) {
        ::ValidateRect(Item(id), nullptr);
    }
    // The update regions were emptied just before, so a region found below can only come from this
    // call. No messages are pumped in between, because painting would empty the regions again and
    // hide a needless repaint.
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    for (int id : {IDC_TEXT, IDC_INT}) {
        EXPECT_FALSE(::GetUpdateRect(Item(id), nullptr, FALSE)) << id;
    }
    DWORD start = 0, end = 0;
    ::SendMessageW(Item(IDC_TEXT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);

    number = 43;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(TextOf(Item(IDC_INT)), u"43");
    EXPECT_TRUE(::GetUpdateRect(Item(IDC_INT), nullptr, FALSE));
}

// One case per kind of refusal: the control, its text, the message, and what the member ends as.
struct Refusal {
    const char* name;
    int id;
    const char16_t* text;
    const char16_t* message;
};

// Each case puts valid text in all the fields and then spoils one of them, so that field alone can
// be refused. The case then checks the message, the focus, the selection and that the exchange
// went no further.
TEST_F(ExchangeTest, RefusalsShowTheirMessageFocusTheControlAndStopTheExchange) {
    CString text;
    int i = 0;
    UINT u = 0;
    long l = 0;
    BYTE b = 0;
    short s = 0;
    float f = 0;
    double d = 0;
    CString after = u"untouched";
    Open([&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_TEXT, text);
        DDV_MaxChars(pDX, text, 5);
        DDX_Text(pDX, IDC_INT, i);
        DDV_MinMaxInt(pDX, i, -10, 10);
        DDX_Text(pDX, IDC_UINT, u);
        DDV_MinMaxUInt(pDX, u, 1, 999);
        DDX_Text(pDX, IDC_LONG, l);
        DDV_MinMaxLong(pDX, l, 0, 1000);
        DDX_Text(pDX, IDC_BYTE, b);
        DDV_MinMaxByte(pDX, b, 0, 37);
        DDX_Text(pDX, IDC_SHORT, s);
        DDV_MinMaxShort(pDX, s, -5, 5);
        DDX_Text(pDX, IDC_FLOAT, f);
        DDV_MinMaxFloat(pDX, f, 0.5f, 1.5f);
        DDX_Text(pDX, IDC_DOUBLE, d);
        DDV_MinMaxDouble(pDX, d, -0.5, 100000);
        // Reached on saving only when all the checks above have passed, which makes it the marker
        // of a completed exchange.
        if (pDX->m_bSaveAndValidate) {
            after = u"exchanged";
        }
    });
    const Refusal cases[] = {
        {"too long", IDC_TEXT, u"abcdef", u"Enter no more than 5 characters."},
        {"not an integer", IDC_INT, u"12x", u"Please enter an integer."},
        {"empty integer", IDC_INT, u"", u"Please enter an integer."},
        {"int range", IDC_INT, u"11", u"Please enter an integer between -10 and 10."},
        // A number beyond what the member's type holds is refused with the field's range, not the type's.
        {"int overflow", IDC_INT, u"99999999999", u"Please enter an integer between -10 and 10."},
        {"beyond 64 bits", IDC_INT, u"-99999999999999999999999",
         u"Please enter an integer between -10 and 10."},
        {"negative unsigned", IDC_UINT, u"-1", u"Please enter a positive integer."},
        {"uint range", IDC_UINT, u"0", u"Please enter an integer between 1 and 999."},
        {"uint overflow", IDC_UINT, u"4294967296", u"Please enter an integer between 1 and 999."},
        {"long range", IDC_LONG, u"-1", u"Please enter an integer between 0 and 1000."},
        {"long overflow", IDC_LONG, u"99999999999999999999", u"Please enter an integer between 0 and 1000."},
        {"byte type", IDC_BYTE, u"256", u"Please enter an integer between 0 and 37."},
        {"empty byte", IDC_BYTE, u"", u"Please enter an integer between 0 and 37."},
        {"byte range", IDC_BYTE, u"38", u"Please enter an integer between 0 and 37."},
        {"short type", IDC_SHORT, u"40000", u"Please enter an integer between -5 and 5."},
        {"short range", IDC_SHORT, u"6", u"Please enter an integer between -5 and 5."},
        {"not a float", IDC_FLOAT, u"1,5", u"Please enter a number."},
        {"float range", IDC_FLOAT, u"1.6", u"Please enter a number between 0.5 and 1.5."},
        {"float overflow", IDC_FLOAT, u"1e39", u"Please enter a number between 0.5 and 1.5."},
        {"not a number", IDC_DOUBLE, u"1e", u"Please enter a number."},
        {"infinity", IDC_DOUBLE, u"inf", u"Please enter a number."},
        {"double range", IDC_DOUBLE, u"100000.25", u"Please enter a number between -0.5 and 100000."},
        {"double overflow", IDC_DOUBLE, u"1e999", u"Please enter a number between -0.5 and 100000."},
    };
    // These values lie exactly on a limit, such as 5 characters of 5, -10 of -10 to 10, or 37 of 0
    // to 37. That shows that the limits themselves are allowed when the whole set is saved after
    // the loop.
    const std::pair<int, const char16_t*> valid[] = {
        {IDC_TEXT, u"abcde"}, {IDC_INT, u" -10 "}, {IDC_UINT, u"999"},  {IDC_LONG, u"1000"},
        {IDC_BYTE, u"37"},    {IDC_SHORT, u"-5"},  {IDC_FLOAT, u"1.5"}, {IDC_DOUBLE, u"-0.5"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [id, value] : valid) {
            Set(id, value);
        }
        // The focus is put on a control that cannot fail, so finding it on the refused control
        // proves that the refusal moved it.
        SetFocus(Item(IDC_CHECK));
        Set(c.id, c.text);
        boxes.clear();
        after = u"untouched";
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(GetFocus(), Item(c.id));
        // Starts with values unlike the expected ones, so that a message nobody answers is
        // noticed. For an empty text the expected selection is 0 to 0.
        DWORD start = 1, end = 0;
        SendMessageW(Item(c.id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, std::u16string(c.text).size());
        EXPECT_EQ(after, CString(u"untouched"));
    }
    // A value refused by its range check has reached the member already.
    EXPECT_EQ(d, 100000.25);
    boxes.clear();
    for (auto [id, value] : valid) {
        Set(id, value);
    }
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(i, -10);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(after, CString(u"exchanged"));
}

// A number its type cannot hold, with no range check after it, is refused with the type's range when the
// exchange moves on to the next control or ends, the focus on its own control.
TEST_F(ExchangeTest, ANumberBeyondItsTypeWithNoRangeCheckIsRefusedWithTheTypesRange) {
    int i = 0;
    short s = 0;
    double d = 0;
    Open([&](CDataExchange* pDX) {
        // An overflow is only remembered here, since a range check might follow and would word the
        // refusal. 40000 in the short field is thus reported when the exchange comes to the double
        // field, and 1e999 in the double field when the exchange ends. The focus must go to the
        // remembered control, not to the one being reached.
        DDX_Text(pDX, IDC_INT, i);
        DDX_Text(pDX, IDC_SHORT, s);
        DDX_Text(pDX, IDC_DOUBLE, d);
    });
    const Refusal cases[] = {
        {"before the next control", IDC_INT, u"99999999999",
         u"Please enter an integer between -2147483648 and 2147483647."},
        {"before the next control", IDC_SHORT, u"40000",
         u"Please enter an integer between -32768 and 32767."},
        {"at the exchange's end", IDC_DOUBLE, u"1e999", u"Please enter a number."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : {IDC_INT, IDC_SHORT, IDC_DOUBLE}) {
            Set(id, u"1");
        }
        Set(c.id, c.text);
        boxes.clear();
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(GetFocus(), Item(c.id));
    }
}

// A combo box's edit emptied after an item was chosen holds no choice: the exchange takes the empty text,
// which a check after it can refuse, not the item chosen before.
TEST_F(ExchangeTest, AnEmptiedComboEditIsTakenAsEmpty) {
    CString text = u"unread";
    Open([&](CDataExchange* pDX) { DDX_CBString(pDX, IDC_COMBO_EDIT, text); });
    HWND combo = Item(IDC_COMBO_EDIT);
    // The index comes from the combo box's answer, because a sorted box may put the string
    // anywhere among its items.
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"0.66 RG-58"));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(text, CString(u"0.66 RG-58"));
    Set(IDC_COMBO_EDIT, u"");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(text, CString());
}

// Notifications of the dialog's controls while the data is loaded do not reach its handlers.
class NotifiedDialog : public ExchangeDialog {
public:
    int changes = 0;
    CString text = u"loaded";

protected:
    // Takes the place of the exchange function of ExchangeDialog, so setting that function on this
    // class has no effect.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEXT, text); }
    void OnTextChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifiedDialog, ExchangeDialog)
ON_EN_CHANGE(IDC_TEXT, OnTextChange)
END_MESSAGE_MAP()

TEST_F(FrameworkDialogTest, ControlNotificationsAreHeldBackWhileTheDataIsExchanged) {
    NotifiedDialog dlg;
    // Loading sets the edit's text, which by itself would send EN_CHANGE. The counter staying at 0
    // shows that the notification was held back during creation; the same kind of change made
    // outside an exchange counts as 1 below.
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE, Owner()));
    EXPECT_EQ(TextOf(dlg.GetDlgItem(IDC_TEXT)->m_hWnd), u"loaded");
    EXPECT_EQ(dlg.changes, 0);
    dlg.SetDlgItemTextW(IDC_TEXT, u"typed");
    EXPECT_EQ(dlg.changes, 1);
    // A modeless dialog's EndDialog only hides it.
    dlg.EndDialog(IDOK);
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

// ---- Control objects

// An owner-drawn list box object that counts what its parent reflects to it.
class CountingList : public CListBox {
public:
    // Windows sends drawing requests and deletions for owner-drawn items to the parent window.
    // They arrive here only because the parent hands them back to the object attached to the
    // control, so an unattached list would record nothing. Nothing is painted.
    std::vector<UINT> drawn;
    int deleted = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
    void DeleteItem(LPDELETEITEMSTRUCT) override { ++deleted; }
};

class TestForm : public CFormView {
    DECLARE_DYNCREATE(TestForm)

public:
    TestForm() : CFormView(IDD_FORM) {}
    CString name = u"Oncore";
    int number = 12;
    CountingList list;
    CEdit edit;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        // DDX_Control attaches the object on the first exchange and leaves an attached one alone,
        // so it can stand in a function that also runs for each save. The objects are members of
        // the form because they have to live as long as their windows.
        DDX_Control(pDX, IDC_OWNERLIST, list);
        DDX_Control(pDX, IDC_TEXT, edit);
        DDX_Text(pDX, IDC_TEXT, name);
        DDX_Text(pDX, IDC_INT, number);
    }
};

IMPLEMENT_DYNCREATE(TestForm, CFormView)

TEST_F(FrameworkDialogTest, FormViewFromATemplateInAFrame) {
    // A frame window deletes itself when its window is destroyed, so it is made with new and never
    // deleted here. The view, which the frame creates from the class in the context, ends with it,
    // and no pointer to either may be used after DestroyWindow.
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TestForm);
    // A frame smaller than the form, so that the view scrolls.
    ASSERT_TRUE(frame->Create(nullptr, u"Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 270, 220),
                              nullptr, nullptr, 0, &context));
    // Leads to the view's OnInitialUpdate, which loads the members into the controls and attaches
    // the list and edit objects. The checks below need it to have run.
    frame->InitialUpdateFrame(nullptr, TRUE);
    Pump();
    auto* form = dynamic_cast<TestForm*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetStyle() & WS_CHILD, static_cast<DWORD>(WS_CHILD));

    // The controls sit at their dialog-unit places and got the members.
    HWND nameEdit = ::GetDlgItem(form->m_hWnd, IDC_TEXT);
    ASSERT_NE(nameEdit, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(nameEdit), &form->edit);
    EXPECT_EQ(TextOf(nameEdit), u"Oncore");
    EXPECT_EQ(TextOf(::GetDlgItem(form->m_hWnd, IDC_INT)), u"12");
    // Left, top, right and bottom in dialog units: a horizontal unit is a quarter of the font's
    // average character width, a vertical one an eighth of its height. With a character of 8 by 16
    // pixels the corner 50, 7 would come to 100, 14.
    RECT place{50, 7, 130, 19};
    ::MapDialogRect(form->m_hWnd, &place);
    RECT actual{};
    ::GetWindowRect(nameEdit, &actual);
    ::MapWindowPoints(nullptr, form->m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, place.left);
    EXPECT_EQ(actual.top, place.top);
    EXPECT_TRUE(form->GetStyle() & WS_VSCROLL);
    CSize total = form->GetTotalSize();
    EXPECT_GT(total.cy, 150);

    // Scrolling stops at the bottom of the form and moves the children with the picture.
    form->ScrollToPosition(CPoint(0, 1000));
    CRect client;
    form->GetClientRect(&client);
    int y = form->GetScrollPosition().y;
    // The request for 1000 is cut to the last position that still fills the window: with a form
    // 300 high and a client area of 180 it would be 120. The controls are real child windows, so
    // their tops move up by the same amount.
    EXPECT_EQ(y, total.cy - client.Height());
    EXPECT_GT(y, 0);
    ::GetWindowRect(nameEdit, &actual);
    ::MapWindowPoints(nullptr, form->m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.top, place.top - y);
    // Back to the top, so the steps after this start from an unscrolled form.
    form->ScrollToPosition(CPoint(0, 0));

    // Tab moves between the form's controls through the frame's message filtering.
    form->edit.SetFocus();
    Key(VK_TAB);
    // Pump lets the message pass from the focused edit up through the form to the frame. The form
    // takes Tab on the way and moves the focus; dispatched directly, the key would go to the edit.
    Pump();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(form->m_hWnd, IDC_INT));

    // Owner-drawn items are drawn by the control's object, and deleted items reported to it.
    form->list.AddString(u"one");
    form->list.AddString(u"two");
    // Paints at once, which sends the drawing requests that the next check counts on.
    form->list.UpdateWindow();
    Pump();
    EXPECT_FALSE(form->list.drawn.empty());
    form->list.ResetContent();
    EXPECT_EQ(form->list.deleted, 2);

    // The view's data comes back.
    form->edit.SetWindowTextW(u"Motorola");
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(form->name, CString(u"Motorola"));
    frame->DestroyWindow();
    Pump();
}

TEST_F(FrameworkDialogTest, ControlWrappersSendTheirMessages) {
    ExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SHOWCASE, Owner()));
    CComboBox combo;
    CListBox list;
    CButton check;
    CEdit edit;
    CProgressCtrl progress;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_COMBO_LIST, &dlg));
    ASSERT_TRUE(list.SubclassDlgItem(IDC_LIST, &dlg));
    ASSERT_TRUE(check.SubclassDlgItem(IDC_CHECK, &dlg));
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_INT, &dlg));
    ASSERT_TRUE(progress.SubclassDlgItem(IDC_PROGRESS, &dlg));
    ASSERT_TRUE(spin.SubclassDlgItem(IDC_SPIN, &dlg));

    EXPECT_EQ(combo.GetCount(), 2);
    // The search begins before the first item, ignores case and takes a prefix, so gps+ finds
    // GPS+GLONASS.
    EXPECT_EQ(combo.SelectString(-1, u"gps+"), 1);
    CString item;
    combo.GetLBText(1, item);
    EXPECT_EQ(item, CString(u"GPS+GLONASS"));
    EXPECT_EQ(list.GetCount(), 3);
    list.GetText(2, item);
    EXPECT_EQ(item, CString(u"PRN 25  SNR 31"));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    edit.SetWindowTextW(u"12345");
    edit.SetSel(1, 3);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    progress.SetRange(0, 100);
    progress.SetPos(40);
    EXPECT_EQ(progress.GetPos(), 40);
    int lower = 0, upper = 0;
    progress.GetRange(lower, upper);
    EXPECT_EQ(upper, 100);
    spin.SetRange(1, 999);
    spin.SetPos(25);
    // The position is in the low word; the high word of the answer is an error flag.
    EXPECT_EQ(LOWORD(spin.GetPos()), 25);
    EXPECT_EQ(spin.GetBuddy()->m_hWnd, edit.m_hWnd);
    // The spin control writes its position into its buddy, the edit wrapped above, so 12345 has
    // been replaced by 25.
    EXPECT_EQ(TextOf(edit.m_hWnd), u"25");
    // The wrappers are local objects that took over the windows' procedures. They give them back
    // while the windows still exist, before the dialog destroys its controls.
    combo.UnsubclassWindow();
    list.UnsubclassWindow();
    check.UnsubclassWindow();
    edit.UnsubclassWindow();
    progress.UnsubclassWindow();
    spin.UnsubclassWindow();
    dlg.DestroyWindow();
}

// ---- The check list box

class ChecksDialog : public ExchangeDialog {
public:
    // The item selected at each CLBN_CHKCHANGE: the one whose box was clicked, selected by that click
    // before the change is told (a parent acts on the selected item).
    std::vector<int> changes;
    CCheckListBox checks;

protected:
    void OnCheckChange() { changes.push_back(checks.GetCurSel()); }
    DECLARE_MESSAGE_MAP()
};

// The id 2000 must be the one given to checks.Create in the test: the notification is matched by
// code and control id together.
BEGIN_MESSAGE_MAP(ChecksDialog, ExchangeDialog)
ON_CONTROL(CLBN_CHKCHANGE, 2000, OnCheckChange)
END_MESSAGE_MAP()

TEST_F(FrameworkDialogTest, CheckListBoxTogglesByClickOnTheBoxAndBySpace) {
    ChecksDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE, Owner()));
    ASSERT_TRUE(dlg.checks.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY,
                                  CRect(300, 200, 420, 280), &dlg, 2000));
    // A control created in code does not get the dialog's font as the template's controls do, and
    // the font decides the height of the items clicked below.
    dlg.checks.SetFont(dlg.GetFont());
    for (const char16_t* name : {u"GPS", u"GLONASS", u"SBAS"}) {
        dlg.checks.AddString(name);
    }
    dlg.checks.SetCheck(1, 1);
    dlg.checks.SetCheck(2, 2); // not a three-state list: plain checked
    EXPECT_EQ(dlg.checks.GetCheck(2), 1);
    // The states follow their items.
    dlg.checks.DeleteString(0);
    // With item 0 gone, GLONASS moves to 0 and SBAS to 1, both still checked. QZSS inserted at 0
    // is unchecked and pushes GLONASS back to 1, so item 1 is checked when the clicks begin.
    EXPECT_EQ(dlg.checks.GetCount(), 2);
    EXPECT_EQ(dlg.checks.GetCheck(0), 1);
    dlg.checks.InsertString(0, u"QZSS");
    EXPECT_EQ(dlg.checks.GetCheck(0), 0);
    EXPECT_EQ(dlg.checks.GetCheck(1), 1);
    dlg.checks.UpdateWindow();
    Pump();

    // A click on the box of item 1 unchecks it; a click on its text only selects it.
    CRect item;
    dlg.checks.GetItemRect(1, &item);
    // 8 pixels from the left edge falls on the check box, while the 60 used further down falls on
    // the text. Injected mouse input takes screen coordinates, hence the conversion.
    CPoint box(item.left + 8, item.CenterPoint().y);
    dlg.checks.ClientToScreen(&box);
    DisplayInjectMouse(WM_LBUTTONDOWN, box);
    DisplayInjectMouse(WM_LBUTTONUP, box);
    Pump();
    EXPECT_EQ(dlg.checks.GetCheck(1), 0);
    CPoint text(item.left + 60, item.CenterPoint().y);
    dlg.checks.ClientToScreen(&text);
    DisplayAdvanceTestClock(1000); // no double click
    DisplayInjectMouse(WM_LBUTTONDOWN, text);
    DisplayInjectMouse(WM_LBUTTONUP, text);
    Pump();
    EXPECT_EQ(dlg.checks.GetCheck(1), 0);
    EXPECT_EQ(dlg.checks.GetCurSel(), 1);

    // Space toggles the item with the caret; a disabled item stays as it is.
    Key(VK_SPACE);
    Pump();
    EXPECT_EQ(dlg.checks.GetCheck(1), 1);
    dlg.checks.Enable(1, FALSE);
    Key(VK_SPACE);
    Pump();
    EXPECT_EQ(dlg.checks.GetCheck(1), 1);
    // Two changes are told, both for item 1: the click on its box and the first Space. The click
    // on the text and the Space on the disabled item add nothing.
    EXPECT_EQ(dlg.changes, (std::vector<int>{1, 1}));
    dlg.DestroyWindow();
}

// ---- Property sheets

std::vector<std::string> sheetLog;

// A page that writes what the sheet asks of it to sheetLog, and refuses when told to.
class LoggingPage : public CPropertyPage {
public:
    LoggingPage(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
    // Logs and accepts in one expression through the comma operator. The base class is not called.
    BOOL OnSetActive() override { return Log("set"), TRUE; }
    BOOL OnKillActive() override { return Log("kill"), allowLeave; }
    // The call is logged before the answer is decided, so a refused apply shows in the log too.
    // When allowApply is FALSE the base class is not reached.
    BOOL OnApply() override {
        Log("apply");
        return allowApply && CPropertyPage::OnApply();
    }
    void OnReset() override { Log("reset"); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // An answer of 0 means that this page has nothing to say, and the sheet asks the next one.
        if (message == PSM_QUERYSIBLINGS) {
            return answer;
        }
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }
    void Log(const char* what) { sheetLog.push_back(m_name + "." + what); }
    std::string m_name;
    BOOL allowLeave = TRUE;
    BOOL allowApply = TRUE;
    LRESULT answer = 0;
};

void CtrlKey(UINT vk, bool shift = false) {
    DisplayInjectKey(VK_CONTROL, 0, TRUE, FALSE);
    Key(vk, shift);
    DisplayInjectKey(VK_CONTROL, 0, FALSE, FALSE);
}

RECT ScreenRect(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
}

class PropertySheetTest : public FrameworkDialogTest {
protected:
    void SetUp() override {
        FrameworkDialogTest::SetUp();
        sheetLog.clear();
        // Set here and not in the constructor: the sheet is a member of the fixture and is built
        // before SetUp has created the owner.
        sheet.m_pParentWnd = Owner();
        for (LoggingPage* page : {&name, &number, &notes}) {
            sheet.AddPage(page);
        }
    }
    HWND Tab() const { return sheet.GetTabControl(); }
    std::u16string TabText(int index) const {
        WCHAR buffer[32] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 32;
        SendMessageW(Tab(), TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return reinterpret_cast<const char16_t*>(buffer);
    }
    BOOL ApplyEnabled() const { return IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)); }
    // Messages are sent straight to the tab control, not injected, so the change of page is
    // finished or refused when this returns and can be checked at once. The 3 pixels bring the
    // point inside the tab.
    void ClickTab(int index) {
        RECT rc{};
        SendMessageW(Tab(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
        SendMessageW(Tab(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 3, rc.top + 3));
        SendMessageW(Tab(), WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 3, rc.top + 3));
    }

    // The pages are declared before the sheet, which holds pointers to them; members are destroyed
    // in reverse order, so the sheet goes first.
    LoggingPage name{IDD_PAGE_NAME, "name"};
    LoggingPage number{IDD_PAGE_NUMBER, "number"};
    LoggingPage notes{IDD_PAGE_NOTES, "notes"};
    CPropertySheet sheet{u"Settings"};
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndTheKeysStepThroughThemInARing) {
    std::vector<int> shown;
    auto note = [&](HWND) {
        shown.push_back(sheet.GetActiveIndex());
        CPropertyPage* active = sheet.GetActivePage();
        EXPECT_TRUE(active->IsWindowVisible());
        EXPECT_EQ(SendMessageW(Tab(), TCM_GETCURSEL, 0, 0), sheet.GetActiveIndex());
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet.m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0)), active->m_hWnd);
        // Pages shown earlier keep their windows and are only hidden, while pages not yet shown
        // have none.
        for (CPropertyPage* page : {static_cast<CPropertyPage*>(&name), static_cast<CPropertyPage*>(&number),
                                    static_cast<CPropertyPage*>(&notes)}) {
            if (page != active && page->m_hWnd) {
                EXPECT_FALSE(page->IsWindowVisible());
            }
        }
    };
    steps = {
        [&](HWND dialog) {
            EXPECT_EQ(TextOf(dialog), u"Settings");
            EXPECT_EQ(TabText(0) + u"," + TabText(1) + u"," + TabText(2), u"Name,Number,Notes");
            EXPECT_EQ(number.m_hWnd, nullptr);
            EXPECT_EQ(notes.m_hWnd, nullptr);
            // The page lies inside the tab control's body, as wide as the widest template and as tall as
            // the tallest, and keeps no caption of its own.
            RECT page = ScreenRect(name.m_hWnd), tab = ScreenRect(Tab());
            // In dialog units; the left and top of 0 make right and bottom the width and height
            // after mapping.
            RECT du{0, 0, 180, 110};
            MapDialogRect(dialog, &du);
            EXPECT_EQ(page.right - page.left, du.right);
            EXPECT_EQ(page.bottom - page.top, du.bottom);
            EXPECT_TRUE(page.left > tab.left && page.right < tab.right && page.top > tab.top &&
                        page.bottom < tab.bottom);
            EXPECT_FALSE(name.GetStyle() & WS_CAPTION);
            note(dialog);
            CtrlKey(VK_TAB);
        },
        [&](HWND dialog) {
            note(dialog);
            RECT first = ScreenRect(name.m_hWnd), second = ScreenRect(number.m_hWnd);
            EXPECT_TRUE(EqualRect(&first, &second));
            CtrlKey(VK_NEXT);
        },
        [&](HWND dialog) {
            note(dialog);
            CtrlKey(VK_NEXT);
        },
        [&](HWND dialog) {
            note(dialog);
            CtrlKey(VK_PRIOR);
        },
        [&](HWND dialog) {
            note(dialog);
            CtrlKey(VK_TAB, true);
        },
        [&](HWND dialog) {
            note(dialog);
            Key(VK_ESCAPE);
        },
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Ctrl+Tab goes from 0 to 1, Ctrl+Page Down to 2 and on round to 0, Ctrl+Page Up back round to
    // 2, and Ctrl+Shift+Tab to 1, where Escape ends the sheet.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 2, 1}));
    // Each move asks the old page to leave before the new one is shown. Cancelling does not ask
    // the active page to leave; it resets the pages in their order in the sheet.
    EXPECT_EQ(sheetLog, (std::vector<std::string>{
                            "name.set", "name.kill", "number.set", "number.kill", "notes.set", "notes.kill",
                            "name.set", "name.kill", "notes.set", "notes.kill", "number.set",
                            "name.reset", "number.reset", "notes.reset"}));
    EXPECT_EQ(name.m_hWnd, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(PropertySheetTest, ApplyFollowsTheChangedPagesAndRefusalsKeepTheSheetWhereItIs) {
    sheet.SetActivePage(1);
    steps = {
        [&](HWND) {
            EXPECT_EQ(name.m_hWnd, nullptr); // the start page is the one made first
            EXPECT_FALSE(ApplyEnabled());
            number.allowLeave = FALSE;
            ClickTab(0);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            // The strip's own selection is checked as well, as it must not stay on the clicked tab
            // when the page refuses to go.
            EXPECT_EQ(SendMessageW(Tab(), TCM_GETCURSEL, 0, 0), 1);
            number.allowLeave = TRUE;
            ClickTab(0);
            EXPECT_EQ(sheet.GetActiveIndex(), 0);

            // Siblings: the first made page that answers.
            number.answer = 7;
            // The first page is asked first and answers 0, so the query goes on to the second,
            // which answers 7. The third has no window yet.
            EXPECT_EQ(name.QuerySiblings(1, 2), 7);

            name.SetModified();
            number.SetModified();
            EXPECT_TRUE(ApplyEnabled());
            number.SetModified(FALSE);
            // The first page is still marked as changed; Apply is disabled when no changed page is
            // left.
            EXPECT_TRUE(ApplyEnabled());
            sheetLog.clear();
            SendMessageW(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)));
            // Apply first asks the active page to leave, which is its chance to validate, and then
            // applies the changed page. The second page has a window but is no longer marked as
            // changed, so it is not called, unlike with OK below.
            EXPECT_EQ(sheetLog, (std::vector<std::string>{"name.kill", "name.apply"}));
            EXPECT_FALSE(ApplyEnabled());
            EXPECT_FALSE(name.IsModified());

            // OK: every made page applies; one that refuses comes to the front and the sheet stays.
            number.allowApply = FALSE;
            sheetLog.clear();
            Key(VK_RETURN);
        },
        [&](HWND) {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            // The first kill validates the active page and both pages are asked to apply. The
            // second one refuses, so the sheet switches to it, and that switch brings the second
            // kill and the set.
            EXPECT_EQ(sheetLog,
                      (std::vector<std::string>{"name.kill", "name.apply", "number.apply", "name.kill", "number.set"}));
            number.allowApply = TRUE;
            sheetLog.clear();
            Key(VK_RETURN);
        },
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The first page applies again although it had done so in the refused attempt, so a page's
    // OnApply has to stand being repeated.
    EXPECT_EQ(sheetLog, (std::vector<std::string>{"number.kill", "name.apply", "number.apply"}));
}

// Modeless: the owner stays usable; Ctrl+Tab steps as in a modal sheet; Apply leaves the sheet open; Escape,
// the close box and the owner's end each take the sheet and its pages down, and the sheet opens again after.
TEST_F(PropertySheetTest, AModelessSheetLeavesItsOwnerEnabledAndEndsByCloseOrWithItsOwner) {
    ASSERT_TRUE(sheet.Create(Owner()));
    Pump();
    EXPECT_TRUE(sheet.IsModeless());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(GetWindow(sheet.m_hWnd, GW_OWNER), owner);
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), nullptr);
    EXPECT_EQ(TextOf(::GetDlgItem(sheet.m_hWnd, IDCANCEL)), u"Close");
    // The object already has a window, so a second Create is refused and the first one stays.
    EXPECT_FALSE(sheet.Create(Owner())) << "one window at a time";
    // The page lies above the tab control: a click on it reaches it.
    RECT page = ScreenRect(name.m_hWnd);
    HWND hit = WindowFromPoint(POINT{(page.left + page.right) / 2, (page.top + page.bottom) / 2});
    EXPECT_TRUE(hit == name.m_hWnd || IsChild(name.m_hWnd, hit));

    CtrlKey(VK_TAB);
    Pump();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    CtrlKey(VK_TAB, true);
    Pump();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);

    name.SetModified();
    sheetLog.clear();
    SendMessageW(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)));
    EXPECT_EQ(sheetLog, (std::vector<std::string>{"name.kill", "name.apply"}));
    EXPECT_TRUE(IsWindow(sheet.m_hWnd));

    sheetLog.clear();
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(name.m_hWnd, nullptr);
    EXPECT_EQ(number.m_hWnd, nullptr);
    // The third page was never shown in this window, so there is nothing of it to reset.
    EXPECT_EQ(sheetLog, (std::vector<std::string>{"name.reset", "number.reset"}));

    // The same sheet and page objects serve again. The new window must start on the first page
    // with Apply disabled, carrying nothing over from the last one.
    ASSERT_TRUE(sheet.Create(Owner()));
    EXPECT_NE(name.m_hWnd, nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_FALSE(ApplyEnabled()) << "nothing changed in the new window";
    SendMessageW(sheet.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_EQ(sheet.m_hWnd, nullptr);

    ASSERT_TRUE(sheet.Create(Owner()));
    sheet.SetActivePage(2);
    // Destroying an owner destroys the windows it owns within the same call, so the checks follow
    // without pumping. The sheet must clear its handles although nobody closed it.
    DestroyWindow(owner);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(sheet.GetTabControl(), nullptr);
    EXPECT_EQ(notes.m_hWnd, nullptr);
}

// The page is raised over the tab strip to paint above it, yet the keyboard goes strip, page, buttons: the
// sheet opens on the page's first control, and Tab and Shift+Tab go round that ring, also on a page shown
// later.
TEST_F(PropertySheetTest, TabGoesFromTheStripThroughThePageToTheButtons) {
    // Turns the focus into a word for the expected list. A control inside the active page gives
    // its id, such as page.1000 for IDC_TEXT, and the buttons are told apart by their captions.
    auto focusName = [&]() -> std::string {
        HWND focus = GetFocus();
        if (focus == Tab()) {
            return "strip";
        }
        if (CPropertyPage* page = sheet.GetActivePage(); page && IsChild(page->m_hWnd, focus)) {
            return "page." + std::to_string(GetDlgCtrlID(focus));
        }
        return TextOf(focus) == u"OK" ? "OK" : TextOf(focus) == u"Cancel" ? "Cancel" : "elsewhere";
    };
    std::vector<std::string> focused;
    auto step = [&](UINT vk, bool shift = false) {
        // The key and shift are captured by value, because the parameters are gone when the step
        // runs. The list and focusName belong to the test and are captured by reference.
        return [&, vk, shift](HWND) {
            focused.push_back(focusName());
            Key(vk, shift);
        };
    };
    steps = {
        [&](HWND dialog) {
            // GW_CHILD gives the topmost child. Tab order normally follows this stacking order,
            // which would put the page before the strip, so the sheet has to arrange the ring
            // itself.
            EXPECT_EQ(GetWindow(dialog, GW_CHILD), name.m_hWnd)
                << "the page stays on top to paint over the strip";
            focused.push_back(focusName());
            Key(VK_TAB);
        },
        step(VK_TAB),
        step(VK_TAB),
        step(VK_TAB),
        step(VK_TAB, true),
        step(VK_TAB, true),
        [&](HWND) {
            focused.push_back(focusName());
            CtrlKey(VK_TAB);
        },
        [&](HWND) {
            ::SetFocus(Tab());
            Key(VK_TAB);
        },
        step(VK_TAB),
        step(VK_ESCAPE),
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const std::string text = "page." + std::to_string(IDC_TEXT), number = "page." + std::to_string(IDC_INT);
    // Nine entries from ten steps, because the one that sets the focus on the strip itself records
    // nothing. Apply does not appear in the ring: no page has changed, and Tab passes over a
    // disabled button.
    EXPECT_EQ(focused, (std::vector<std::string>{text, "OK", "Cancel", "strip", text, "strip", "Cancel",
                                                 number, "OK"}));
}

TEST_F(PropertySheetTest, ASheetWithoutPagesDoesNotOpen) {
    CPropertySheet empty(u"Empty", Owner());
    // With no page there is nothing to show, so DoModal fails before it runs a loop and must leave
    // the owner enabled.
    EXPECT_EQ(empty.DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

} // namespace
