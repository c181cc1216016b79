// The receiver dialogs as windows made from their templates: headless, driven through their controls.
#include "dialogs/CCoaxDelayCalculator.h"
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CGpsRxUpld.h"
#include "dialogs/CLogType.h"
#include "dialogs/CManualCommandDialog.h"
#include "dialogs/CManualSatelliteSelect.h"
#include "dialogs/COncoreIdDialog.h"
#include "dialogs/CPortDialog.h"
#include "dialogs/CReferencePositionDialog.h"
#include "dialogs/CSatEnableGridWnd.h"
#include "dialogs/CSyncClockDialog.h"
#include "dialogs/CTimingDialog.h"
#include "grid/style/CGXStyle.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/controls/CommonControls.h"

#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "support/ModalScript.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"
#include "platform/serial/PortMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using dialogtest::Bytes;
using dialogtest::SentCommand;

class ReceiverDialogWindows : public dialogtest::WindowTest {
protected:
    // Sends the notification a control would send, with the control's handle. As it is sent and
    // not posted, the dialog's handler has finished on return, and Pump is needed just for work
    // the handler itself posted. The control must exist, because its window is used without a
    // check.
    static void Command(CWnd& dlg, UINT id, UINT code = BN_CLICKED) {
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(id, code),
                         reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
    }
    static CString Text(CWnd& dlg, UINT id) { return dialogtest::ItemText(dlg, id); }

    // Selects the entry of a combo box by its whole text, case counting where the box cares.
    static void Choose(CWnd& dlg, UINT id, LPCTSTR text) {
        // The search starts at -1, before the first entry, so it covers the whole list. It
        // compares whole texts, so COM1 does not find COM10. If nothing matches, the assertion
        // leaves this helper and the selection stays as it was.
        const LRESULT index =
            dlg.SendDlgItemMessageW(static_cast<int>(id), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text));
        ASSERT_GE(index, 0);
        // Selecting by message does not notify the dialog, unlike a choice by the user. Tests that
        // want the dialog to react send the notification themselves with Command.
        dlg.SendDlgItemMessageW(static_cast<int>(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    static void ChooseMode(CWnd& dlg, LPCTSTR mode) { Choose(dlg, CPortDialog::kModeListId, mode); }

    CWinApp m_app{u"Doliva"};
    dialogtest::RecordingSender m_sender;
    dialogtest::RecordedMessageBoxes m_boxes;
};

TEST_F(ReceiverDialogWindows, ManualCommandsListTheReceiversTableAndSendFromTheControls) {
    g_receiverIdentity.model = 21;
    CManualCommandDialog dlg(&m_sender);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.SendDlgItemMessageW(CManualCommandDialog::kCommandListId, CB_GETCOUNT, 0, 0), 95);

    // "@@AD" and "@@Ad" are told apart.
    Choose(dlg, CManualCommandDialog::kCommandListId, u"@@AD");
    Command(dlg, CManualCommandDialog::kCommandListId, CBN_SELCHANGE);
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kDescriptionId), CString(u"Correction Timer Thresholds [UT]"));

    // The checksum shown is the exclusive-or of the bytes after "@@". For "Aa" that is 41 with 61,
    // which gives 20, and three parameter bytes FF turn it into DF. With the parameters 0C0000
    // entered below it becomes 2C.
    Choose(dlg, CManualCommandDialog::kCommandListId, u"@@Aa");
    Command(dlg, CManualCommandDialog::kCommandListId, CBN_SELCHANGE);
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kPrefixId), CString(u"@@Aa"));
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kParametersId), CString(u"FFFFFF"));
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kChecksumId), CString(u"DF"));

    // Typing into the parameters recomputes the checksum at each change.
    dlg.SetDlgItemTextW(CManualCommandDialog::kParametersId, u"0C0000");
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kChecksumId), CString(u"2C"));
    Command(dlg, CManualCommandDialog::kSendId);
    // The sender gets the prefix and the parameters as raw bytes. The checksum in the dialog is
    // for display and is not part of what is handed over. The second value says that this command
    // was sent without waiting.
    const std::vector<SentCommand> expected = {{u"@@Aa" + Bytes({0x0C, 0, 0}), false}};
    EXPECT_EQ(m_sender.sent, expected);
    EXPECT_TRUE(m_boxes.texts.empty());

    // Typed text that names no command becomes the prefix.
    dlg.SetDlgItemTextW(CManualCommandDialog::kCommandListId, u"@@Zz");
    Command(dlg, CManualCommandDialog::kCommandListId, CBN_EDITCHANGE);
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kPrefixId), CString(u"@@Zz"));
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kParametersId), CString());
    EXPECT_EQ(Text(dlg, CManualCommandDialog::kChecksumId), CString(u"20"));

    // "Close" only hides the modeless dialog.
    dlg.ShowWindow(SW_SHOW);
    Command(dlg, IDOK);
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

// What can be typed follows the table: four characters of list and prefix for the Motorola binary commands,
// six and eleven for the Motorola NMEA ones.
TEST_F(ReceiverDialogWindows, ManualCommandsCutTypedNamesAndPrefixesToTheTablesLength) {
    const struct {
        int mode;
        const char16_t* typedName;
        const char16_t* name;
        const char16_t* typedPrefix;
        const char16_t* prefix;
    } cases[] = {
        {kModeMotorolaBinary, u"@@Aabc", u"@@Aa", u"@@Zzz", u"@@Zz"},
        {kModeMotorolaNmea, u"$GPGGAX", u"$GPGGA", u"$PMOTG,GGA,99", u"$PMOTG,GGA,"},
    };
    g_receiverIdentity.model = 21;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The interface mode selects the table, so it is set before the dialog is constructed, and
        // a new dialog is made for each mode.
        g_interfaceMode = c.mode;
        CManualCommandDialog dlg(&m_sender);
        ASSERT_TRUE(dlg.Create());
        dlg.ShowWindow(SW_SHOW);
        // Typed over what the field holds.
        const auto typeInto = [&](UINT id, const char16_t* text) {
            // Injected text goes to the window with the focus, as typing does, and everything in
            // the field is selected so that it is replaced. Setting the text by message would not
            // do here, since a length limit on an edit control applies to typing and not to that
            // message.
            dlg.GetDlgItem(static_cast<int>(id))->SetFocus();
            if (id == CManualCommandDialog::kCommandListId) {
                dlg.SendDlgItemMessageW(id, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
            } else {
                dlg.SendDlgItemMessageW(id, EM_SETSEL, 0, -1);
            }
            DisplayInjectText(text);
            Pump();
        };
        typeInto(CManualCommandDialog::kCommandListId, c.typedName);
        EXPECT_EQ(Text(dlg, CManualCommandDialog::kCommandListId), CString(c.name));
        typeInto(CManualCommandDialog::kPrefixId, c.typedPrefix);
        EXPECT_EQ(Text(dlg, CManualCommandDialog::kPrefixId), CString(c.prefix));
        dlg.DestroyWindow();
    }
}

TEST_F(ReceiverDialogWindows, SatelliteSelectionValidatesTheEditsBeforeSending) {
    // The stored text is eight pairs, one for each channel: a disable flag and a satellite number.
    // Here the first channel has satellite 12 and is not disabled, and the second is disabled with
    // no satellite, as the two checks after Create show.
    AppWriteProfileString(u"Manual Satellite Select", u"Data", u"0 12 1 0 0 0 0 0 0 0 0 0 0 0 0 0");
    CManualSatelliteSelect dlg(&m_sender, nullptr);
    ASSERT_TRUE(dlg.Create(CManualSatelliteSelect::IDD));
    EXPECT_EQ(Text(dlg, CManualSatelliteSelect::kIdEditIds[0]), CString(u"12"));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CManualSatelliteSelect::kFirstDisableId + 1));

    // 37 is the highest number accepted, so 38 is refused. The refusal concerns the whole OK: one
    // message, nothing sent, and the stored text as before, although the other seven channels were
    // valid.
    dlg.SetDlgItemTextW(CManualSatelliteSelect::kIdEditIds[7], u"38");
    Command(dlg, IDOK);
    EXPECT_TRUE(m_sender.sent.empty());
    EXPECT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(Stored(u"Manual Satellite Select", u"Data"), CString(u"0 12 1 0 0 0 0 0 0 0 0 0 0 0 0 0"));

    dlg.SetDlgItemTextW(CManualSatelliteSelect::kIdEditIds[7], u"37");
    Command(dlg, IDOK);
    // Two mode commands come first, the first of them waited for, and then one command for each
    // channel that has something to say, counted from 1. Channel 1 gets satellite 12, channel 2
    // gets 0 because it is disabled, and channel 8 gets 37. Channels with neither a satellite nor
    // the flag are left out.
    const std::vector<SentCommand> expected = {
        {u"@@Ah" + Bytes({0}), true},      {u"@@Ah" + Bytes({1}), false},
        {u"@@Ai" + Bytes({1, 12}), false}, {u"@@Ai" + Bytes({2, 0}), false},
        {u"@@Ai" + Bytes({8, 37}), false},
    };
    EXPECT_EQ(m_sender.sent, expected);
    EXPECT_EQ(Stored(u"Manual Satellite Select", u"Data"), CString(u"0 12 1 0 0 0 0 0 0 0 0 0 0 0 0 37"));

    Command(dlg, CManualSatelliteSelect::kClearAllId);
    EXPECT_EQ(Text(dlg, CManualSatelliteSelect::kIdEditIds[0]), CString(u"0"));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CManualSatelliteSelect::kFirstDisableId + 1));
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, ReceiverTypeShowsAndStoresTheRadioChoice) {
    AppWriteProfileInt(u"Oncore Id Dialog", u"Rx Type Index", 2);
    COncoreIdDialog dlg;
    ASSERT_TRUE(dlg.Create(COncoreIdDialog::IDD));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(COncoreIdDialog::kChoiceIds[2]));
    // Checking a button by message does not clear the others of its group as a click would. The
    // old choice is therefore cleared by hand first; otherwise two buttons would be checked when
    // OK reads them.
    dlg.CheckRadioButton(COncoreIdDialog::kChoiceIds[0], COncoreIdDialog::kChoiceIds[2], 0);
    dlg.CheckDlgButton(COncoreIdDialog::kChoiceIds[2], BST_UNCHECKED);
    dlg.CheckDlgButton(COncoreIdDialog::kChoiceIds[10], BST_CHECKED);
    Command(dlg, IDOK);
    EXPECT_EQ(StoredInt(u"Oncore Id Dialog", u"Rx Type Index"), 10);
    ReceiverIdentity id;
    ASSERT_TRUE(dlg.GetIdentity(id));
    EXPECT_EQ(id.activeChannels, 12);
    dlg.DestroyWindow();
}

// Each choice shows its firmware range under its receiver family: the button's caption, inside the group box
// of that family.
TEST_F(ReceiverDialogWindows, ReceiverTypeShowsEachRangeUnderItsFamily) {
    COncoreIdDialog dlg;
    ASSERT_TRUE(dlg.Create(COncoreIdDialog::IDD));
    struct Group {
        CString caption;
        CRect rect;
    };
    std::vector<Group> groups;
    // Walks the dialog's direct children. The low four bits of a button's style hold its type, so
    // they are masked out before the comparison with the group box type.
    for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if ((child->GetStyle() & 0x0F) == BS_GROUPBOX) {
            Group group;
            child->GetWindowTextW(group.caption);
            child->GetWindowRect(&group.rect);
            groups.push_back(group);
        }
    }
    EXPECT_EQ(groups.size(), 4u);
    const char16_t* const vp = u"VP, XT, PVT6";
    const char16_t* const ut = u"UT, UT+";
    const char16_t* const gt = u"GT, GT+, SL";
    const struct {
        const char16_t* family;
        const char16_t* range;
    } choices[COncoreIdDialog::kChoiceCount] = {
        {vp, u"up to 6.9"}, {vp, u"7.0 - 7.9"},  {vp, u"8.0 - 8.7"}, {vp, u"8.8 and up"},
        {ut, u"up to 1.5"}, {ut, u"1.6 - 1.9"},  {ut, u"2.0 and up"}, {gt, u"up to 1.5"},
        {gt, u"1.6 - 1.9"}, {gt, u"2.0 and up"}, {u"M12, M12+, M12M", u"1.0 and up"},
    };
    for (int i = 0; i < COncoreIdDialog::kChoiceCount; ++i) {
        SCOPED_TRACE(testing::Message() << "choice " << i);
        EXPECT_EQ(Text(dlg, COncoreIdDialog::kChoiceIds[i]), CString(choices[i].range));
        CRect button;
        dlg.GetDlgItem(static_cast<int>(COncoreIdDialog::kChoiceIds[i]))->GetWindowRect(&button);
        CString inside;
        // All rectangles are window rectangles in screen coordinates, so they can be compared
        // directly. The button's centre decides which group it belongs to, and a button outside
        // every group leaves an empty caption that fails the check.
        for (const Group& group : groups) {
            if (group.rect.PtInRect(button.CenterPoint())) {
                inside = group.caption;
            }
        }
        EXPECT_EQ(inside, CString(choices[i].family));
    }
    dlg.DestroyWindow();
}

// The receive-only mode's receiver type, asked for by the port dialog's OK: the dialog offers the receiver
// the program identified (a 12-channel M12 over the 8-channel choice stored before, so that OK takes it),
// and its Escape refuses the OK as a whole: the mode is not taken and the identity stays.
struct ReceiverTypeAnswer {
    // command is the button the hook presses in the type dialog, with Escape as the default. shown
    // counts how often that dialog came up, so a test can tell being asked once from not being
    // asked or being asked twice.
    UINT command = IDCANCEL;
    int shown = 0;
};
// The hook procedure has no parameter for its test, so it finds the answer through this pointer.
// Null makes the hook pass everything on. The pointer must be cleared before the answer it refers
// to goes out of scope.
ReceiverTypeAnswer* g_typeAnswer = nullptr;

// Answers the receiver type dialog as it comes up.
LRESULT CALLBACK AnswerReceiverType(int code, WPARAM wParam, LPARAM lParam) {
    // The hook sees the messages sent to every window of the thread, so it recognises the type
    // dialog by its first choice button. A negative code must be passed on untouched.
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && g_typeAnswer && call->message == WM_INITDIALOG &&
        ::GetDlgItem(call->hwnd, static_cast<int>(COncoreIdDialog::kChoiceIds[0])) != nullptr) {
        // The answer is posted, not sent: the initialisation message arrives before the dialog's
        // modal loop runs, and the posted command waits in the queue until that loop takes it.
        // Ending the dialog from inside its own initialisation is thus avoided.
        ++g_typeAnswer->shown;
        ::PostMessageW(call->hwnd, WM_COMMAND, g_typeAnswer->command, 0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ReceiverDialogWindows, PortDialogRxOnlyOffersTheReceiverFoundAndItsEscapeTakesNothing) {
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    AppWriteProfileInt(u"Oncore Id Dialog", u"Rx Type Index", 2); // an 8-channel receiver chosen long ago
    CPortDialog dlg;
    ReceiverIdentity m12;
    m12.model = 3;
    m12.firmwareVersion = 1.3f;
    m12.activeChannels = m12.nativeChannels = 12;
    dlg.SetIdentifiedReceiver(m12);
    // Establishes the starting point: naming the identified receiver does not change the identity
    // in force, which is still the stored 8-channel choice. The M12 is no more than an offer until
    // the type dialog is confirmed.
    ReceiverIdentity before;
    dlg.GetReceiverIdentity(before);
    ASSERT_EQ(before.activeChannels, 8);
    ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, AnswerReceiverType, nullptr, ::GetCurrentThreadId());

    // Escape comes first and OK follows on the same window, so the second round also shows that a
    // refused OK leaves the port dialog open and able to ask again. The mode is read from the list
    // at OK, so no selection notification is sent here.
    for (const UINT answer : {UINT{IDCANCEL}, UINT{IDOK}}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Escape");
        ReceiverTypeAnswer typeAnswer{answer};
        g_typeAnswer = &typeAnswer;
        ChooseMode(dlg, u"Motorola Binary Rx Only");
        Command(dlg, IDOK);
        g_typeAnswer = nullptr;
        EXPECT_EQ(typeAnswer.shown, 1);
        ReceiverIdentity identity;
        dlg.GetReceiverIdentity(identity);
        if (answer == IDCANCEL) {
            // Refusing leaves three things alone: the stored mode, the identity in use and the
            // stored type index. Accepting changes all three, and the index becomes that of the
            // last choice, the M12 family.
            EXPECT_EQ(Stored(u"GPS Interface", u"PEX Mode"), CString(u"Motorola Binary"));
            EXPECT_EQ(identity.activeChannels, 8);
            EXPECT_EQ(StoredInt(u"Oncore Id Dialog", u"Rx Type Index"), 2);
        } else {
            EXPECT_EQ(Stored(u"GPS Interface", u"PEX Mode"), CString(u"Motorola Binary Rx Only"));
            EXPECT_EQ(identity.activeChannels, 12) << "the M12 found was not offered";
            EXPECT_EQ(identity.model, 3);
            EXPECT_EQ(StoredInt(u"Oncore Id Dialog", u"Rx Type Index"), COncoreIdDialog::kChoiceCount - 1);
        }
    }
    ::UnhookWindowsHookEx(hook);
    dlg.DestroyWindow();
}

// Escape in the receiver type puts back what the refused OK read from the controls: a Cancel then leaves
// the mode in force, the next opening shows it with its own rates, and the object stores it when it goes.
TEST_F(ReceiverDialogWindows, PortDialogCancelAfterTheReceiverTypesEscapeLeavesTheModeAsBefore) {
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    AppWriteProfileInt(u"GPS Interface", u"NoGpsInit", 0);
    {
        CPortDialog dlg;
        ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
        HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, AnswerReceiverType, nullptr, ::GetCurrentThreadId());
        // Clearing the pointer and removing the hook right after the click keeps the later steps
        // of this test from being answered by it.
        ReceiverTypeAnswer escape{IDCANCEL};
        g_typeAnswer = &escape;
        ChooseMode(dlg, u"Motorola Binary Rx Only");
        // The notification makes the dialog take the new mode with its rates before OK is pressed,
        // and the ticked box adds a second change. Cancel therefore has to undo something taken at
        // the mode change as well as something read at OK.
        Command(dlg, CPortDialog::kModeListId, CBN_SELCHANGE);
        dlg.CheckDlgButton(CPortDialog::kNoInitId, BST_CHECKED);
        Command(dlg, IDOK);
        g_typeAnswer = nullptr;
        ::UnhookWindowsHookEx(hook);
        ASSERT_EQ(escape.shown, 1);
        ASSERT_TRUE(::IsWindow(dlg.m_hWnd)) << "the refused OK closed the dialog";
        Command(dlg, IDCANCEL);
        EXPECT_EQ(dlg.GetInterfaceMode(), kModeMotorolaBinary);
        EXPECT_FALSE(dlg.GetNoGpsInit());
        dlg.DestroyWindow();

        ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
        EXPECT_EQ(Text(dlg, CPortDialog::kModeListId), CString(u"Motorola Binary"));
        // 115200 tells the two modes apart: the receive-only mode offers it and Motorola Binary
        // does not. Finding it greyed shows that the rates belong to the restored mode, not just
        // that its name is displayed.
        EXPECT_FALSE(dlg.GetDlgItem(CPortDialog::kRateIds[9])->IsWindowEnabled());
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CPortDialog::kNoInitId));
        dlg.DestroyWindow();
    }
    // Checked outside the scope because the destructor stores the object's values. If Cancel had
    // restored the controls but not the members, the refused mode would be written here.
    EXPECT_EQ(Stored(u"GPS Interface", u"PEX Mode"), CString(u"Motorola Binary"));
    EXPECT_EQ(StoredInt(u"GPS Interface", u"NoGpsInit"), 0);
}

TEST_F(ReceiverDialogWindows, PortDialogFollowsTheModeWithItsRatesAndStoresOnOk) {
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1,COM10");
    AppWriteProfileString(u"GPS Interface", u"Port", u"COM10");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    AppWriteProfileInt(u"GPS Interface", u"Port Rate", 9);
    CPortDialog dlg;
    ASSERT_TRUE(dlg.Create(CPortDialog::IDD));

    // Three entries, because TCP/IP is put in front of the two stored ports. COM10 is then the
    // selected one, although COM1 comes earlier and is the beginning of its name.
    EXPECT_EQ(dlg.SendDlgItemMessageW(CPortDialog::kPortListId, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(dlg, CPortDialog::kPortListId), CString(u"COM10"));
    // 115200 is not offered in Motorola Binary: the mode's 9600 replaces it.
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CPortDialog::kRateIds[4]));
    EXPECT_FALSE(dlg.GetDlgItem(CPortDialog::kRateIds[9])->IsWindowEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(CPortDialog::kAutoRestartId)->IsWindowEnabled());

    // The mode change moves the check from 9600 to 57600 and greys the rates u-blox does not
    // offer: index 5 is 14400, while index 3, 4800, stays available. Auto-restart is greyed too,
    // since it belongs to Motorola Binary.
    ChooseMode(dlg, u"u-blox UBX");
    Command(dlg, CPortDialog::kModeListId, CBN_SELCHANGE);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CPortDialog::kRateIds[8]));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CPortDialog::kRateIds[4]));
    EXPECT_FALSE(dlg.GetDlgItem(CPortDialog::kRateIds[5])->IsWindowEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(CPortDialog::kRateIds[3])->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CPortDialog::kAutoRestartId)->IsWindowEnabled());

    ChooseMode(dlg, u"Search");
    Command(dlg, CPortDialog::kModeListId, CBN_SELCHANGE);
    // Search greys every rate, yet one stays checked. It is index 3, the 4800 that the mode sets
    // for itself.
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CPortDialog::kRateIds[3]));
    for (UINT id : CPortDialog::kRateIds) {
        EXPECT_FALSE(dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled());
    }

    ChooseMode(dlg, u"u-blox UBX");
    Command(dlg, CPortDialog::kModeListId, CBN_SELCHANGE);
    dlg.CheckRadioButton(CPortDialog::kPpsId, CPortDialog::kPpsId, CPortDialog::kPpsId);
    Command(dlg, IDOK);
    EXPECT_EQ(Stored(u"GPS Interface", u"PEX Mode"), CString(u"u-blox UBX"));
    EXPECT_EQ(StoredInt(u"GPS Interface", u"Port Rate"), 8);
    EXPECT_EQ(StoredInt(u"GPS Interface", u"1PPS Interface"), 0);
    EXPECT_EQ(Stored(u"GPS Interface", u"Port"), CString(u"COM10"));
    EXPECT_EQ(Stored(u"GPS Interface", u"COM Ports"), CString(u"TCP/IP,COM1,COM10"));
    EXPECT_EQ(dlg.GetInterfaceMode(), kModeUbloxUbx);
    dlg.DestroyWindow();
}

// Probe for Serial Ports keeps the port picked, offered even when the probe no longer finds it: OK saves
// what the list shows, never the stored port behind it.
TEST_F(ReceiverDialogWindows, PortDialogProbeKeepsThePortPicked) {
    // Leaves COM2 as the one port the system has and takes that back in its destructor, so the
    // environment is restored even when an assertion ends the test early. Being declared before
    // the dialog, it is destroyed after it.
    struct OnlyComTwo {
        OnlyComTwo() {
            const auto root = testsupport::ScratchDir() / "no-devices";
            std::filesystem::create_directories(root);
            doliva::serial::SetDeviceRootForTests(root.string());
            setenv("DOLIVA_COM2", "rfc2217://127.0.0.1:2217", 1);
        }
        ~OnlyComTwo() {
            unsetenv("DOLIVA_COM2");
            doliva::serial::SetDeviceRootForTests("");
        }
    } system;
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1");
    // Three different ports keep the sources apart: TCP/IP is stored, COM1 is picked in the list
    // and COM2 is found by the probe. If OK fell back on the stored port, or on the probe's
    // result, the final check would show it.
    AppWriteProfileString(u"GPS Interface", u"Port", u"TCP/IP");
    CPortDialog dlg;
    ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
    // No selection notification follows, so the pick exists in the control alone. The probe has to
    // read it from there before it fills the list again, or it would be lost.
    Choose(dlg, CPortDialog::kPortListId, u"COM1");
    Command(dlg, CPortDialog::kProbeId);
    EXPECT_EQ(Text(dlg, CPortDialog::kPortListId), CString(u"COM1"));
    EXPECT_GE(dlg.SendDlgItemMessageW(CPortDialog::kPortListId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(u"COM2")),
              0)
        << "the port the probe found is not offered";
    Command(dlg, IDOK);
    EXPECT_EQ(Stored(u"GPS Interface", u"Port"), CString(u"COM1"));
    dlg.DestroyWindow();
}

// Choosing u-blox UBX replaces the rate and switches auto-restart off while the dialog is open, so
// Cancel must restore three members, not just the mode. They are checked in the object first, and
// again in the profile once the destructor has stored them.
TEST_F(ReceiverDialogWindows, PortDialogCancelLeavesTheEarlierModeRateAndAutoRestart) {
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    AppWriteProfileInt(u"GPS Interface", u"Port Rate", 4);
    AppWriteProfileInt(u"GPS Interface", u"gps_auto_restart", 1);
    {
        CPortDialog dlg;
        ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
        ChooseMode(dlg, u"u-blox UBX");
        Command(dlg, CPortDialog::kModeListId, CBN_SELCHANGE);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CPortDialog::kRateIds[8]));
        Command(dlg, IDCANCEL);
        EXPECT_EQ(dlg.GetInterfaceMode(), kModeMotorolaBinary);
        EXPECT_EQ(dlg.GetBaudRate(), 9600u);
        EXPECT_TRUE(dlg.GetAutoRestart());
        dlg.DestroyWindow();
    }
    // What the object stores when it goes.
    EXPECT_EQ(Stored(u"GPS Interface", u"PEX Mode"), CString(u"Motorola Binary"));
    EXPECT_EQ(StoredInt(u"GPS Interface", u"Port Rate"), 4);
    EXPECT_EQ(StoredInt(u"GPS Interface", u"gps_auto_restart"), 1);
}

TEST_F(ReceiverDialogWindows, PortDialogKeepsTheStoredReceiverType) {
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1");
    AppWriteProfileInt(u"Oncore Id Dialog", u"Rx Type Index", 10);
    CPortDialog dlg;
    ReceiverIdentity id;
    // The stored choice is available without opening either dialog: index 10 gives model 3 with
    // twelve channels.
    ASSERT_TRUE(dlg.GetReceiverIdentity(id));
    EXPECT_EQ(id.model, 3);
    EXPECT_EQ(id.activeChannels, 12);
}

// The probe button says "WAIT!" while the ports are probed and its caption comes back; a mode change
// unticks auto-restart, which only "Motorola Binary" offers, so returning to it does not bring it back.
std::vector<std::u16string>* g_probeCaptions = nullptr;

// The probe runs entirely within the click, so by the time the click returns the caption is
// already back. Watching the text messages sent to the button is how the test sees the one in
// between. The text is copied because the pointer in the message belongs to the sender.
LRESULT CALLBACK RecordProbeCaption(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && g_probeCaptions && call->message == WM_SETTEXT &&
        ::GetDlgCtrlID(call->hwnd) == static_cast<int>(CPortDialog::kProbeId)) {
        g_probeCaptions->emplace_back(reinterpret_cast<LPCTSTR>(call->lParam));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ReceiverDialogWindows, PortDialogProbeSaysWaitAndAModeChangeUnticksAutoRestart) {
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    AppWriteProfileInt(u"GPS Interface", u"gps_auto_restart", 1);
    CPortDialog dlg;
    ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
    const CString caption = Text(dlg, CPortDialog::kProbeId);
    // With an empty caption the comparison after the probe would say little about its being
    // restored, so the test stops here in that case.
    ASSERT_FALSE(caption.IsEmpty());
    std::vector<std::u16string> captions;
    // Recording is limited to the click, so the list must hold exactly two texts: the notice and
    // then the caption read beforehand. Any other change of the caption during the probe would
    // make the comparison fail.
    g_probeCaptions = &captions;
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, RecordProbeCaption, nullptr, ::GetCurrentThreadId());
    Command(dlg, CPortDialog::kProbeId);
    ::UnhookWindowsHookEx(hook);
    g_probeCaptions = nullptr;
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"WAIT!", caption.str()}));
    EXPECT_EQ(Text(dlg, CPortDialog::kProbeId), caption);

    EXPECT_TRUE(dlg.IsDlgButtonChecked(CPortDialog::kAutoRestartId));
    // Goes to another mode and back. On return the auto-restart box is enabled again but not
    // ticked, and the OK that follows stores 0 over the 1 the test began with.
    for (LPCTSTR mode : {u"Motorola NMEA", u"Motorola Binary"}) {
        ChooseMode(dlg, mode);
        Command(dlg, CPortDialog::kModeListId, CBN_SELCHANGE);
    }
    EXPECT_TRUE(dlg.GetDlgItem(CPortDialog::kAutoRestartId)->IsWindowEnabled());
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CPortDialog::kAutoRestartId));
    Command(dlg, IDOK);
    EXPECT_EQ(StoredInt(u"GPS Interface", u"gps_auto_restart"), 0);
    dlg.DestroyWindow();
}

// The keyboard starts on the choice made: "Every Second" when the clock is set every second.
TEST_F(ReceiverDialogWindows, ClockSettingsOpenWithTheFocusOnTheCheckedChoice) {
    AppWriteProfileInt(u"Time Sync", u"Time Sync Mode", CSyncClockDialog::kEverySecond);
    CSyncClockDialog dlg;
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    // Asserted first because the next line asks the focused window for its identifier. The mode
    // buttons are counted from the first, and the third of them is the one for every second.
    ASSERT_NE(::GetFocus(), nullptr);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), static_cast<int>(CSyncClockDialog::kFirstModeId + 2));
    EXPECT_EQ(dlg.IsDlgButtonChecked(CSyncClockDialog::kFirstModeId + 2), BST_CHECKED);
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, ClockSettingsCheckTheirRangesBeforeAnythingIsStored) {
    AppWriteProfileInt(u"Time Sync", u"Time Sync Max Qty", 5);
    AppWriteProfileInt(u"Time Sync", u"Time Sync Max Units", 1);
    CSyncClockDialog dlg;
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kMaxQtyId), CString(u"5"));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kMaxUnitsId), CString(u"Minute(s)"));
    // The limit is switched off in a fresh profile, so its three controls are greyed even though
    // they show the stored quantity and unit.
    for (UINT id : {CSyncClockDialog::kMaxQtyId, CSyncClockDialog::kMaxQtySpinId, CSyncClockDialog::kMaxUnitsId}) {
        EXPECT_FALSE(dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    }
    dlg.CheckDlgButton(CSyncClockDialog::kMaxOnId, BST_CHECKED);
    // Ticking the box by message changes how it looks but tells the dialog nothing. The click
    // notification is what makes it enable the three controls.
    Command(dlg, CSyncClockDialog::kMaxOnId);
    for (UINT id : {CSyncClockDialog::kMaxQtyId, CSyncClockDialog::kMaxQtySpinId, CSyncClockDialog::kMaxUnitsId}) {
        EXPECT_TRUE(dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    }

    // A difference of 5 is refused. That the limit switch, ticked just before and valid in itself,
    // is not stored either shows that all checks are done before the first value is written.
    dlg.SetDlgItemTextW(CSyncClockDialog::kDeltaMsId, u"5");
    Command(dlg, IDOK);
    EXPECT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(Stored(u"Time Sync", u"Time Sync Delta Msec"), CString(u"<none>"));
    EXPECT_EQ(Stored(u"Time Sync", u"Time Sync Max On"), CString(u"<none>"));

    dlg.SetDlgItemTextW(CSyncClockDialog::kDeltaMsId, u"250");
    dlg.CheckRadioButton(CSyncClockDialog::kFirstModeId, CSyncClockDialog::kFirstModeId + 5,
                         CSyncClockDialog::kFirstModeId + 3);
    Command(dlg, IDOK);
    EXPECT_EQ(StoredInt(u"Time Sync", u"Time Sync Mode"), CSyncClockDialog::kEveryMinute);
    EXPECT_EQ(StoredInt(u"Time Sync", u"Time Sync Delta Msec"), 250);
    EXPECT_EQ(StoredInt(u"Time Sync", u"Time Sync Max On"), 1);
    // Five of the unit with index 1, minutes, are 5 times 60, which is 300 seconds.
    EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), 300);

    dlg.NoteClockSet(u"12:00:00");
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kLastSyncId), CString(u"12:00:00"));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kResetCountId), CString(u"1"));
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, ClockSettingsChangeOnlyOnOkAndOpenAsStored) {
    CSyncClockDialog dlg;
    dlg.m_overrideTraim = TRUE; // left over: the opening shows what is stored
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CSyncClockDialog::kOverrideTraimId));
    EXPECT_FALSE(dlg.m_overrideTraim);

    // "Activate", then an OK refused for its quantity, then Cancel: the clock setting never sees the
    // overrides the controls show.
    dlg.CheckDlgButton(CSyncClockDialog::kOverrideTraimId, BST_CHECKED);
    dlg.CheckDlgButton(CSyncClockDialog::kOverrideIntegrityId, BST_CHECKED);
    dlg.CheckDlgButton(CSyncClockDialog::kMaxOnId, BST_CHECKED);
    // This click makes the dialog look at its controls in order to enable the quantity. The checks
    // that follow make sure it does not copy the two overrides into the members along the way,
    // since those count as settings in force before OK.
    Command(dlg, CSyncClockDialog::kMaxOnId);
    EXPECT_TRUE(dlg.GetDlgItem(CSyncClockDialog::kMaxQtyId)->IsWindowEnabled());
    EXPECT_FALSE(dlg.m_overrideTraim);
    EXPECT_FALSE(dlg.m_overrideIntegrity);
    // A quantity of 1000 is out of range. Even the box that switches the limit on is not taken
    // into its member, so a refused OK changes as little as Cancel does.
    dlg.SetDlgItemTextW(CSyncClockDialog::kMaxQtyId, u"1000");
    Command(dlg, IDOK);
    EXPECT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_FALSE(dlg.m_overrideTraim);
    EXPECT_FALSE(dlg.m_overrideIntegrity);
    EXPECT_FALSE(dlg.m_maxOn);
    Command(dlg, IDCANCEL);
    EXPECT_FALSE(dlg.m_overrideTraim);
    EXPECT_FALSE(dlg.m_overrideIntegrity);
    // The quantity is still 1 and not the 1000 typed, and the correction limit is 0 because the
    // limit is off.
    EXPECT_EQ(dlg.m_maxQty, 1u);
    EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), 0);
    EXPECT_EQ(Stored(u"Time Sync", u"Time Sync Override TRAIM"), CString(u"<none>"));
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, LogTypeShowsItsCaptionOffersTheKindsOfTheLinkAndTakesTheChoices) {
    g_interfaceMode = kModeGenericNmea;
    CLogType dlg;
    dlg.m_logKind = CLogType::kBinaryData;
    // SetCaption works both ways round: called before the window exists, the text is kept and
    // applied at the opening, and called later it changes the title at once.
    dlg.SetCaption(u"New GPS Log Type");
    ASSERT_TRUE(dlg.Create(CLogType::IDD));
    CString caption;
    dlg.GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"New GPS Log Type"));
    dlg.SetCaption(u"Open GPS Log Type");
    dlg.GetWindowTextW(caption);
    EXPECT_EQ(caption, CString(u"Open GPS Log Type"));
    // A generic NMEA link has no binary or RINEX data, so those kinds are greyed. The kind set
    // beforehand stays checked all the same; greying does not move the choice.
    EXPECT_FALSE(dlg.GetDlgItem(CLogType::kBinaryId)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CLogType::kRinexId)->IsWindowEnabled());
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CLogType::kBinaryId));
    EXPECT_EQ(dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_GETCOUNT, 0, 0), CLogType::kIntervalCount);

    // The entry at position 8 stands for an interval of 15. The dialog translates the position
    // into the value at OK.
    dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_SETCURSEL, 8, 0);
    dlg.CheckDlgButton(CLogType::kUseGpsSecondId, BST_CHECKED);
    dlg.CheckRadioButton(CLogType::kFirstOffsetId, CLogType::kFirstOffsetId + 2,
                         CLogType::kFirstOffsetId + 2);
    Command(dlg, IDOK);
    EXPECT_EQ(dlg.m_logInterval, 15);
    EXPECT_TRUE(dlg.m_useGpsSecond);
    EXPECT_EQ(dlg.m_secondOffset, CLogType::kMinusOneSecond);
    dlg.DestroyWindow();
}

// The centre of a dialog item in the dialog's client coordinates, as WM_PARENTNOTIFY carries it.
LPARAM ItemCentre(CWnd& dlg, UINT id) {
    RECT r{};
    ::GetWindowRect(dlg.GetDlgItem(static_cast<int>(id))->m_hWnd, &r);
    // The packed value holds two 16-bit numbers relative to the dialog, so the screen position of
    // the centre is converted before it is packed.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ScreenToClient(dlg.m_hWnd, &p);
    return MAKELPARAM(p.x, p.y);
}

TEST_F(ReceiverDialogWindows, TimingRecalculatesAfterAFieldIsLeftUnlessCancelWasClicked) {
    g_receiverIdentity.model = 10;
    g_receiverIdentity.hasTraim = TRUE;
    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalLateId), CString(u"1000000"));

    // An epoch step counts 1000 and the offset is added to it, so 1 and 0.5 make a late total of
    // 1000.5. The early total is that less 1000000, which is -998999.5. When everything is zero,
    // as at the opening, the late total shows the full 1000000 and the early one 0.
    dlg.SetDlgItemTextW(CTimingDialog::kEpochId, u"1");
    dlg.SetDlgItemTextW(CTimingDialog::kPpsOffsetId, u"0.5");
    Command(dlg, CTimingDialog::kPpsOffsetId, EN_KILLFOCUS);
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalEarlyId), CString(u"0")); // posted, not yet handled
    Pump();
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalEarlyId), CString(u"-998999.5"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalLateId), CString(u"1000.5"));

    // A press on Cancel reaches the dialog before the edit loses the focus: that one recalculation is
    // skipped.
    dlg.SetDlgItemTextW(CTimingDialog::kRxDelayId, u"25.37");
    dlg.SendMessageW(WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), ItemCentre(dlg, IDCANCEL));
    Command(dlg, CTimingDialog::kRxDelayId, EN_KILLFOCUS);
    Pump();
    EXPECT_EQ(Text(dlg, CTimingDialog::kRxDelayId), CString(u"25.37"));
    // The press on Cancel spends its effect on one recalculation, so leaving the field again is
    // handled normally. The delay is cut to one decimal, not rounded, so 25.37 becomes 25.3, and
    // the correction shows whole units.
    Command(dlg, CTimingDialog::kRxDelayId, EN_KILLFOCUS);
    Pump();
    EXPECT_EQ(Text(dlg, CTimingDialog::kRxDelayId), CString(u"25.3"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kUtcCorrectionId), CString(u"25"));

    // A spin step works on the fine offset and keeps the totals in order.
    NMUPDOWN step{};
    step.hdr.hwndFrom = dlg.GetDlgItem(CTimingDialog::kEpochSpinId)->m_hWnd;
    step.hdr.idFrom = CTimingDialog::kEpochSpinId;
    step.hdr.code = UDN_DELTAPOS;
    step.iDelta = 1;
    dlg.SendMessageW(WM_NOTIFY, CTimingDialog::kEpochSpinId, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(Text(dlg, CTimingDialog::kEpochId), CString(u"2"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalEarlyId), CString(u"-997999.5"));

    // Out of range: the message, and nothing stored.
    dlg.SetDlgItemTextW(CTimingDialog::kEpochId, u"5000");
    Command(dlg, IDOK);
    EXPECT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(Stored(u"Timing Adjustments", u"Epoch"), CString(u"<none>"));
    dlg.SetDlgItemTextW(CTimingDialog::kEpochId, u"2");
    Command(dlg, IDOK);
    EXPECT_EQ(StoredInt(u"Timing Adjustments", u"Epoch"), 2);
    EXPECT_EQ(Stored(u"Timing Adjustments", u"Rx Delay"), CString(u"25.3"));
    dlg.DestroyWindow();
}

// The extra offset's "Reset" and "Defaults" work through their buttons and show what they set: Reset clears
// the extra offset only, Defaults takes the receiver's own delay (93 ns for an M12+).
TEST_F(ReceiverDialogWindows, TimingResetAndDefaultsButtonsShowWhatTheySet) {
    g_receiverIdentity.model = 4;
    g_receiverIdentity.hasTraim = TRUE;
    AppWriteProfileInt(u"Timing Adjustments", u"Epoch", 3);
    AppWriteProfileString(u"Timing Adjustments", u"Extra Delay", u"2.500");
    AppWriteProfileString(u"Timing Adjustments", u"T-Raim", u"800.0");
    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
    // The extra delay is subtracted: an epoch of 3 gives 3000, less 2.5 makes 2997.5. After the
    // reset the total is 3000 with the epoch untouched, which shows that the button clears that
    // one field.
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalLateId), CString(u"2997.5"));
    Command(dlg, CTimingDialog::kResetExtraDelayId);
    EXPECT_EQ(dlg.m_extraDelay, 0.0);
    EXPECT_EQ(Text(dlg, CTimingDialog::kEpochId), CString(u"3"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalLateId), CString(u"3000"));

    // Defaults go further than the reset. The epoch returns to 0, so the late total is again
    // 1000000, and the stored TRAIM limit of 800 gives way to 500. The correction then consists of
    // the receiver's delay alone.
    Command(dlg, CTimingDialog::kDefaultsId);
    EXPECT_EQ(dlg.m_rxDelay, 93.0);
    EXPECT_EQ(dlg.m_traimLimit, 500.0);
    EXPECT_EQ(Text(dlg, CTimingDialog::kEpochId), CString(u"0"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalLateId), CString(u"1000000"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kUtcCorrectionId), CString(u"93"));
    dlg.DestroyWindow();
}

// Cancel brings back the values of the opening into the controls too: the window made once and shown
// again held the cancelled entries, and its OK stored them.
TEST_F(ReceiverDialogWindows, TimingCancelShowsTheOpeningValuesAgain) {
    g_receiverIdentity.model = 10;
    g_receiverIdentity.hasTraim = TRUE;
    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
    // The texts of the opening are kept for comparison, so the checks after Cancel do not depend
    // on what the defaults happen to be.
    const CString rxDelay = Text(dlg, CTimingDialog::kRxDelayId);
    const CString utc = Text(dlg, CTimingDialog::kUtcCorrectionId);
    dlg.SetDlgItemTextW(CTimingDialog::kRxDelayId, u"25.37");
    Command(dlg, CTimingDialog::kRxDelayId, EN_KILLFOCUS);
    Pump();
    ASSERT_EQ(Text(dlg, CTimingDialog::kUtcCorrectionId), CString(u"25"));
    // The delay above was left and recalculated, while this entry is typed and not left. Cancel
    // has to undo both kinds: a value already taken into the dialog and one that exists in the
    // control alone.
    dlg.SetDlgItemTextW(CTimingDialog::kEpochId, u"7");

    Command(dlg, IDCANCEL);
    EXPECT_EQ(Text(dlg, CTimingDialog::kRxDelayId), rxDelay);
    EXPECT_EQ(Text(dlg, CTimingDialog::kUtcCorrectionId), utc);
    EXPECT_EQ(Text(dlg, CTimingDialog::kEpochId), CString(u"0"));
    EXPECT_EQ(Stored(u"Timing Adjustments", u"Rx Delay"), CString(u"<none>"));

    // Cancel hid the window without destroying it. Showing it again and confirming at once stores
    // whatever the controls hold, so the opening values must be in them by now.
    dlg.ShowWindow(SW_SHOW);
    Command(dlg, IDOK);
    EXPECT_EQ(Stored(u"Timing Adjustments", u"Rx Delay"), CString(u"37.0"));
    EXPECT_EQ(StoredInt(u"Timing Adjustments", u"Epoch"), 0);
    dlg.DestroyWindow();
}

// Each stepped field steps with Up and Down while it has the focus, and with a click on its arrows (the
// spins had no buddy, so the keys did nothing in the field).
TEST_F(ReceiverDialogWindows, TimingFieldsStepWithTheirArrowKeysAndArrowClicks) {
    g_receiverIdentity.model = 10;
    g_receiverIdentity.hasTraim = TRUE;
    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
    // The fields start at 0, so up is the text after a single step: a whole unit for the epoch and
    // a thousandth for the two delays. Each pair of steps must return the field to the text it had
    // before.
    struct Field {
        UINT edit;
        UINT spin;
        const char16_t* up;
    };
    const Field fields[] = {
        {CTimingDialog::kEpochId, CTimingDialog::kEpochSpinId, u"1"},
        {CTimingDialog::kPpsOffsetId, CTimingDialog::kPpsOffsetSpinId, u"0.001"},
        {CTimingDialog::kExtraDelayId, CTimingDialog::kExtraDelaySpinId, u"0.001"},
    };
    for (const Field& f : fields) {
        const HWND edit = dlg.GetDlgItem(static_cast<int>(f.edit))->m_hWnd;
        const CString before = Text(dlg, f.edit);
        ::SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
        ::SendMessageW(edit, WM_KEYUP, VK_UP, 0);
        EXPECT_EQ(Text(dlg, f.edit), CString(f.up)) << f.edit;
        ::SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
        ::SendMessageW(edit, WM_KEYUP, VK_DOWN, 0);
        EXPECT_EQ(Text(dlg, f.edit), before) << f.edit;

        const HWND spin = dlg.GetDlgItem(static_cast<int>(f.spin))->m_hWnd;
        // The clicks use the spin's own client coordinates. A point one pixel below its top edge
        // falls on the upper arrow and one near the bottom edge on the lower, whatever the size of
        // the control.
        RECT r{};
        ::GetClientRect(spin, &r);
        ::SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, 1));
        ::SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, 1));
        EXPECT_EQ(Text(dlg, f.edit), CString(f.up)) << f.edit;
        ::SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom - 2));
        ::SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom - 2));
        EXPECT_EQ(Text(dlg, f.edit), before) << f.edit;
    }
    dlg.DestroyWindow();
}

// The dialog is also made modeless, with an owner or without one. A step asked for by a spin or a button
// runs after another field's range message: the message is told, the step is taken, and OK still refuses.
TEST_F(ReceiverDialogWindows, TimingIsMadeModelessAndItsStepsRunPastARangeMessage) {
    g_receiverIdentity.model = 10;
    g_receiverIdentity.hasTraim = TRUE;
    CWnd owner;
    // A bare popup is enough to be an owner. The dialog is destroyed before it, because destroying
    // an owner would take the owned window along. The second dialog below is created without an
    // owner.
    ASSERT_TRUE(owner.CreateEx(0, u"Static", u"owner", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    CTimingDialog owned(&owner);
    ASSERT_TRUE(owned.Create(&owner));
    EXPECT_EQ(::GetWindow(owned.m_hWnd, GW_OWNER), owner.m_hWnd);
    CString title;
    owned.GetWindowTextW(title);
    EXPECT_EQ(title, CString(u"Timing Setup"));
    owned.DestroyWindow();
    owner.DestroyWindow();

    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(::GetWindow(dlg.m_hWnd, GW_OWNER), nullptr);
    // This value is out of range and stays in its field for the rest of the test, so each action
    // that reads the fields runs into it again. The number of messages therefore rises by one with
    // each action.
    dlg.SetDlgItemTextW(CTimingDialog::kAntennaCableDelayId, u"30000");
    NMUPDOWN step{};
    step.hdr.hwndFrom = dlg.GetDlgItem(CTimingDialog::kEpochSpinId)->m_hWnd;
    step.hdr.idFrom = CTimingDialog::kEpochSpinId;
    step.hdr.code = UDN_DELTAPOS;
    step.iDelta = 1;
    dlg.SendMessageW(WM_NOTIFY, CTimingDialog::kEpochSpinId, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(Text(dlg, CTimingDialog::kEpochId), CString(u"1"));
    EXPECT_EQ(Text(dlg, CTimingDialog::kTotalLateId), CString(u"1000"));

    Command(dlg, CTimingDialog::kResetOffsetId);
    EXPECT_EQ(m_boxes.texts.size(), 2u);
    EXPECT_EQ(Text(dlg, CTimingDialog::kEpochId), CString(u"0"));

    // The third message comes from OK itself. The step and the reset went ahead in spite of the
    // bad field, but nothing may be stored while it is there.
    Command(dlg, IDOK);
    EXPECT_EQ(m_boxes.texts.size(), 3u);
    EXPECT_EQ(Stored(u"Timing Adjustments", u"Epoch"), CString(u"<none>"));
    dlg.DestroyWindow();
}

// Each "?" opens the calculator on its own cable's stored inputs and takes its total into that cable's delay
// when the calculator is confirmed; a calculator cancelled leaves the delay as it was.
TEST_F(ReceiverDialogWindows, TimingCoaxButtonsFillTheirOwnCableDelay) {
    // The two sections differ in length, unit and the way the cable is given, once by name and
    // once as a velocity factor. A button that opened the other cable's section would therefore
    // give a different delay.
    const struct {
        LPCTSTR section, length, unit, cable;
    } stored[] = {{u"Antenna Coax Calculator", u"100.0", u"Feet", u"RG-58A/U"},
                  {u"Measurement Coax Calculator", u"10.0", u"Meters", u".66"}};
    for (const auto& s : stored) {
        AppWriteProfileString(s.section, u"dLength_1", s.length);
        AppWriteProfileString(s.section, u"Dimension_1", s.unit);
        AppWriteProfileString(s.section, u"VelocityFactor_1", s.cable);
    }
    g_receiverIdentity.model = 10;
    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
    using testsupport::ModalScript;
    // Each button opens a modal calculator and does not return until it is closed, so the answers
    // are set up in advance. The five steps serve three openings in order: OK for the antenna, OK
    // for the measurement cable, and then a changed length that is cancelled.
    ModalScript script{
        ModalScript::Click(IDOK),
        ModalScript::Click(IDOK),
        ModalScript::Type(CCoaxDelayCalculator::kLength1Id, u"300"),
        ModalScript::Press(VK_TAB), // the length is taken as the field is left
        ModalScript::Click(IDCANCEL),
    };
    Command(dlg, CTimingDialog::kAntennaCoaxId);
    EXPECT_DOUBLE_EQ(dlg.m_antennaCableDelay, 154.2);
    EXPECT_EQ(dlg.m_measurementCableDelay, 0.0);
    Command(dlg, CTimingDialog::kMeasurementCoaxId);
    // Ten metres at 0.66 of the speed of light take about 50.5 ns. The antenna delay is checked
    // again to show that the second button leaves the first cable alone.
    EXPECT_DOUBLE_EQ(dlg.m_measurementCableDelay, 50.5);
    EXPECT_DOUBLE_EQ(dlg.m_antennaCableDelay, 154.2);
    EXPECT_EQ(Text(dlg, CTimingDialog::kUtcCorrectionId), CString(u"241")); // 154.2 + 50.5 + 37.0
    Command(dlg, CTimingDialog::kAntennaCoaxId);
    EXPECT_DOUBLE_EQ(dlg.m_antennaCableDelay, 154.2);
    EXPECT_EQ(Text(dlg, CTimingDialog::kAntennaCableDelayId), CString(u"154.2"));
    // Done confirms that no step is left over, and five captions mean that every step found a
    // window to act on.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Captions().size(), 5u);
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, TimingOpensWithWhatTheReceiverLacksDisabled) {
    g_receiverIdentity.model = 1;
    g_receiverIdentity.hasTraim = FALSE;
    // The setting is stored as on although this receiver has no TRAIM. The opening must show the
    // box cleared and greyed, while the stored wish remains for a receiver that can use it.
    AppWriteProfileInt(u"Timing Adjustments", u"T-Raim Conditioned 1pps", 1);
    CTimingDialog dlg;
    ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CTimingDialog::kTraimLimitId)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CTimingDialog::kTraimConditionedId)->IsWindowEnabled());
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CTimingDialog::kTraimConditionedId));
    EXPECT_FALSE(dlg.GetDlgItem(CTimingDialog::kQuantizationGroupId)->IsWindowVisible());
    Command(dlg, IDCANCEL);
    EXPECT_EQ(dlg.m_traimConditioned, TRUE); // Cancel restores the opening's values
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, CoaxCalculatorRefusesAnUnknownCableAndStoresOnlyValidInputs) {
    CCoaxDelayCalculator dlg;
    // The section decides which cable's inputs are read and stored, so it is set before Create,
    // when the stored inputs are loaded.
    dlg.m_section = u"Antenna Coax Calculator";
    ASSERT_TRUE(dlg.Create(CCoaxDelayCalculator::IDD));
    EXPECT_EQ(dlg.SendDlgItemMessageW(CCoaxDelayCalculator::kVelocity1Id, CB_GETCOUNT, 0, 0), 35);
    dlg.SetDlgItemTextW(CCoaxDelayCalculator::kLength1Id, u"100");
    Choose(dlg, CCoaxDelayCalculator::kDimension1Id, u"Feet");
    // 1.5 names no cable in the list and is refused as a velocity factor. The test looks at both
    // the message and the profile, where nothing of the otherwise valid inputs may appear.
    dlg.SetDlgItemTextW(CCoaxDelayCalculator::kVelocity1Id, u"1.5");
    Command(dlg, IDOK);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], CCoaxDelayCalculator::kVelocityMessage);
    EXPECT_TRUE(m_boxes.types[0] & MB_ICONEXCLAMATION);
    EXPECT_EQ(Stored(u"Antenna Coax Calculator", u"VelocityFactor_1"), CString(u"<none>"));

    dlg.SetDlgItemTextW(CCoaxDelayCalculator::kVelocity1Id, u"RG-58A/U");
    // Leaving the field posts the check, so the delay appears once the queue has been emptied.
    Command(dlg, CCoaxDelayCalculator::kVelocity1Id, CBN_KILLFOCUS);
    Pump();
    EXPECT_EQ(Text(dlg, CCoaxDelayCalculator::kDelay1Id), CString(u"154.2"));
    // A cable picked from the list is taken as the list closes.
    for (auto [cable, delay] : {std::pair{u"RG-8X", u"130.3"}, {u"RG-58A/U", u"154.2"}}) {
        Choose(dlg, CCoaxDelayCalculator::kVelocity1Id, cable);
        Command(dlg, CCoaxDelayCalculator::kVelocity1Id, CBN_CLOSEUP);
        Pump();
        EXPECT_EQ(Text(dlg, CCoaxDelayCalculator::kDelay1Id), CString(delay));
    }
    Command(dlg, IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_totalDelay, 154.2);
    EXPECT_EQ(Stored(u"Antenna Coax Calculator", u"VelocityFactor_1"), CString(u"RG-58A/U"));
    EXPECT_EQ(Stored(u"Antenna Coax Calculator", u"Dimension_1"), CString(u"Feet"));
    dlg.DestroyWindow();
}

// A real press on Cancel, as the mouse gives it, reaches the dialog before the field it takes the focus from
// asks for its check: a value the check would refuse says nothing, and Cancel closes the dialog.
TEST_F(ReceiverDialogWindows, ARealPressOnCancelLeavesAFieldWithoutItsCheck) {
    g_receiverIdentity.model = 10;
    const struct {
        const char* name;
        // The three dialogs have different types, so each case brings a function that makes its
        // own and hands it over as a plain CDialog.
        std::function<std::unique_ptr<CDialog>()> make;
        UINT field;
        const char16_t* refused;
    } cases[] = {
        {"coax calculator", [] { return std::make_unique<CCoaxDelayCalculator>(); }, CCoaxDelayCalculator::kLength1Id,
         u"200000"},
        {"timing", [] { return std::make_unique<CTimingDialog>(); }, CTimingDialog::kAntennaCableDelayId, u"30000"},
        {"reference location", [] { return std::make_unique<CReferencePositionDialog>(); },
         CReferencePositionDialog::kLatitudeId, u"181"},
    };
    // Matched to the cases by position, so a new case needs its template at the same place here.
    const UINT templates[] = {CCoaxDelayCalculator::IDD, CTimingDialog::IDD, CReferencePositionDialog::IDD};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::unique_ptr<CDialog> dlg = cases[i].make();
        ASSERT_TRUE(dlg->Create(templates[i]));
        dlg->ShowWindow(SW_SHOW);
        dlg->GetDlgItem(static_cast<int>(cases[i].field))->SetFocus();
        Pump(); // the check of the field the focus came from
        dlg->SetDlgItemTextW(static_cast<int>(cases[i].field), cases[i].refused);
        RECT r{};
        ::GetWindowRect(dlg->GetDlgItem(IDCANCEL)->m_hWnd, &r);
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Press and release are separated by a Pump. The focus leaves the field at the press, and
        // a check posted at that moment is handled before the release completes the click. If the
        // dialog had not noticed Cancel in time, the message would appear here.
        DisplayInjectMouse(WM_LBUTTONDOWN, centre);
        Pump();
        DisplayInjectMouse(WM_LBUTTONUP, centre);
        Pump();
        EXPECT_TRUE(m_boxes.texts.empty()) << Utf16ToUtf8(m_boxes.texts.empty() ? u"" : m_boxes.texts[0]);
        EXPECT_FALSE(dlg->IsWindowVisible());
        dlg->DestroyWindow();
        // The recorder belongs to the fixture and is shared by all cases, so one case's message
        // must not be counted against the next.
        m_boxes.texts.clear();
    }
}

TEST_F(ReceiverDialogWindows, ReferenceLocationParsesLeftFieldsAndKeepsTheDatabaseList) {
    CReferencePositionDialog dlg;
    dlg.m_locLatitude = 10;
    ASSERT_TRUE(dlg.Create(CReferencePositionDialog::IDD));
    EXPECT_EQ(Text(dlg, CReferencePositionDialog::kLatitudeId), CString(u"10.0000000\u00B0"));

    // Degrees and minutes are accepted as well as decimals: 51 30 N is 51 plus 30/60, shown as
    // 51.5 degrees with seven decimals.
    dlg.SetDlgItemTextW(CReferencePositionDialog::kLatitudeId, u"51 30 N");
    Command(dlg, CReferencePositionDialog::kLatitudeId, EN_KILLFOCUS);
    Pump();
    EXPECT_EQ(Text(dlg, CReferencePositionDialog::kLatitudeId), CString(u"51.5000000\u00B0"));
    EXPECT_DOUBLE_EQ(dlg.m_locLatitude, 51.5);
    // The geoid separation at the new location is shown at once.
    CString geoid;
    geoid.Format(u"%04.2f", dlg.ReferenceGeoidSeparation());
    EXPECT_EQ(Text(dlg, CReferencePositionDialog::kReferenceGeoidId), geoid);

    // Leaving a bad field for Cancel shows nothing; leaving it for anything else shows the message.
    dlg.SetDlgItemTextW(CReferencePositionDialog::kLongitudeId, u"181");
    dlg.SendMessageW(WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), ItemCentre(dlg, IDCANCEL));
    Command(dlg, CReferencePositionDialog::kLongitudeId, EN_KILLFOCUS);
    Pump();
    EXPECT_TRUE(m_boxes.texts.empty());
    // The skipped check has armed the recalculation again, so the very next time the field is left
    // the bad longitude is reported.
    EXPECT_TRUE(dlg.m_recalcArmed);
    Command(dlg, CReferencePositionDialog::kLongitudeId, EN_KILLFOCUS);
    Pump();
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], u"Degrees field out of range.");
    EXPECT_TRUE(m_boxes.types[0] & MB_ICONEXCLAMATION);

    dlg.SetDlgItemTextW(CReferencePositionDialog::kLongitudeId, u"-0.25");
    // Home2 is saved before Home on purpose. Home is the beginning of the other name, so a search
    // by prefix would take it for the existing entry, and the list would end with one name instead
    // of two.
    dlg.SetDlgItemTextW(CReferencePositionDialog::kLocationComboId, u"Home2");
    Command(dlg, CReferencePositionDialog::kSaveId);
    dlg.SetDlgItemTextW(CReferencePositionDialog::kLocationComboId, u"Home");
    Command(dlg, CReferencePositionDialog::kSaveId);
    EXPECT_EQ(dlg.SendDlgItemMessageW(CReferencePositionDialog::kLocationComboId, CB_GETCOUNT, 0, 0), 2);

    // Moves the latitude away first, so that 51.5 can come back only from the stored entry and not
    // from what the dialog already held.
    dlg.SetDlgItemTextW(CReferencePositionDialog::kLatitudeId, u"0");
    Command(dlg, CReferencePositionDialog::kLatitudeId, EN_KILLFOCUS);
    Pump();
    Choose(dlg, CReferencePositionDialog::kLocationComboId, u"Home2");
    Command(dlg, CReferencePositionDialog::kLocationComboId, CBN_SELCHANGE);
    EXPECT_DOUBLE_EQ(dlg.m_locLatitude, 51.5);
    EXPECT_EQ(Text(dlg, CReferencePositionDialog::kLatitudeId), CString(u"51.5000000\u00B0"));

    Command(dlg, CReferencePositionDialog::kRemoveId);
    EXPECT_EQ(dlg.SendDlgItemMessageW(CReferencePositionDialog::kLocationComboId, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(CReferencePositionDialog::StoredLocationNames(), std::vector<CString>{CString(u"Home")});
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, ReferenceLocationRemovesTheChosenEntryAndOkSavesUnderTheTypedName) {
    // The entries are put into the profile before the dialog opens, so they are in its list
    // without having been saved through it.
    AppWriteProfileString(CReferencePositionDialog::kDatabaseSection, u"Home", u"1 2 3 4");
    AppWriteProfileString(CReferencePositionDialog::kDatabaseSection, u"Work", u"5 6 7 8");
    CReferencePositionDialog dlg;
    ASSERT_TRUE(dlg.Create(CReferencePositionDialog::IDD));
    const UINT combo = CReferencePositionDialog::kLocationComboId;

    // Typing over the chosen name leaves the choice: Remove takes the chosen entry.
    Choose(dlg, combo, u"Home");
    dlg.GetDlgItem(combo)->SetFocus();
    dlg.SendDlgItemMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    DisplayInjectText(u"Work");
    Pump();
    // The box now reads Work while the chosen entry is still Home. Work is a stored name too, so a
    // Remove that went by the text would take the wrong one, and the name left over tells which
    // was removed.
    EXPECT_EQ(Text(dlg, combo), CString(u"Work"));
    Command(dlg, CReferencePositionDialog::kRemoveId);
    EXPECT_EQ(CReferencePositionDialog::StoredLocationNames(), std::vector<CString>{CString(u"Work")});
    EXPECT_EQ(dlg.SendDlgItemMessageW(combo, CB_GETCOUNT, 0, 0), 1);

    // A listed name the database no longer holds is reported and leaves the list all the same.
    dlg.SendDlgItemMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Gone"));
    Choose(dlg, combo, u"Gone");
    Command(dlg, CReferencePositionDialog::kRemoveId);
    EXPECT_EQ(m_boxes.texts, std::vector<std::u16string>{u"No such item in the database."});
    EXPECT_EQ(dlg.SendDlgItemMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(u"Gone")),
              CB_ERR);

    // OK saves the location under the name typed, and lists it.
    dlg.SetDlgItemTextW(combo, u"Trip");
    Command(dlg, IDOK);
    EXPECT_EQ(CReferencePositionDialog::StoredLocationNames(),
              (std::vector<CString>{CString(u"Work"), CString(u"Trip")}));
    // The stored record is compared with the dialog's own, so the test does not depend on how a
    // record is laid out.
    EXPECT_EQ(Stored(CReferencePositionDialog::kDatabaseSection, u"Trip"), dlg.LocationRecord());
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, ReceiverParametersEnableWhatTheReceiverDoesAndWarnBefore100Pps) {
    g_receiverIdentity.model = 1; // GT, firmware 1.5
    g_receiverIdentity.firmwareVersion = 1.5f;
    CGpsRxModeSelect dlg;
    ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
    CWnd* grid = dlg.GetDlgItem(CGpsRxModeSelect::kSatelliteGridId);
    ASSERT_NE(grid, nullptr);
    WCHAR className[32] = {};
    ::GetClassNameW(grid->m_hWnd, className, 32);
    // The grid is not a standard control. Its class name shows that the template's entry was
    // created as the dialog's own grid window.
    EXPECT_EQ(std::u16string(className), u"CSatEnableGridWnd");
    EXPECT_FALSE(dlg.GetDlgItem(CGpsRxModeSelect::kElevationMaskId)->IsWindowEnabled());
    EXPECT_EQ(Text(dlg, CGpsRxModeSelect::kElevationMaskId), CString(u"10"));
    EXPECT_FALSE(dlg.GetDlgItem(CGpsRxModeSelect::kIonoEnabledId)->IsWindowEnabled());
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CGpsRxModeSelect::kIonoDisabledId));
    EXPECT_FALSE(dlg.GetDlgItem(CGpsRxModeSelect::kDisableAllId)->IsWindowEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());

    // Answering No to the 100 PPS warning goes back to 1 PPS.
    std::u16string warning;
    UINT warningType = 0;
    // Takes the place of the fixture's recorder so that the answer can be No and the type can be
    // looked at. The former responder is put back right after the click, and the refusals further
    // down are counted by the recorder again.
    const MessageBoxResponder previous = DisplaySetMessageBoxResponder(
        [&](HWND, const std::u16string&, const std::u16string& text, UINT type) {
            warning = text;
            warningType = type;
            return IDNO;
        });
    // A real click would move the check before it notifies the dialog, so both steps are made
    // here. The handler then has a check to move back when the answer is No.
    dlg.CheckRadioButton(CGpsRxModeSelect::kOnePpsId, CGpsRxModeSelect::kHundredPpsId,
                         CGpsRxModeSelect::kHundredPpsId);
    Command(dlg, CGpsRxModeSelect::kHundredPpsId);
    DisplaySetMessageBoxResponder(previous);
    EXPECT_EQ(warning, u"WARNING: For all GPS receivers except the\r\nQVR Clock II, selecting 100 PPS will "
                       u"disable \r\nPPS time synchronization for the computer.\r\nDo you really want to do this?");
    EXPECT_EQ(warningType, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CGpsRxModeSelect::kOnePpsId));
    EXPECT_EQ(dlg.m_pulseMode, 0);

    // A rate of 300 is refused and 20 is accepted. The count of one also shows that the 100 PPS
    // warning did not reach the fixture's recorder. The elevation mask is stored with the rest
    // even though its field is greyed for this receiver.
    dlg.SetDlgItemTextW(CGpsRxModeSelect::kDgpsRateId, u"300");
    Command(dlg, IDOK);
    EXPECT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(Stored(u"GPS Rx Settings", u"DGPS Rate"), CString(u"<none>"));
    dlg.SetDlgItemTextW(CGpsRxModeSelect::kDgpsRateId, u"20");
    Command(dlg, IDOK);
    EXPECT_EQ(StoredInt(u"GPS Rx Settings", u"DGPS Rate"), 20);
    EXPECT_EQ(StoredInt(u"GPS Rx Settings", u"Elevation Mask"), 10);
    dlg.DestroyWindow();
}

// An old receiver, which takes no per-satellite choice, gets the grid's check-box rows greyed; a newer one
// keeps them. The elevation is checked as its edit is left, before OK.
TEST_F(ReceiverDialogWindows, ReceiverParametersGreyTheGridsCheckRowsAndCheckTheElevationAsItIsLeft) {
    g_interfaceMode = kModeMotorolaBinary;
    for (auto [model, rowsEnabled] : {std::pair{1, false}, std::pair{10, true}}) {
        SCOPED_TRACE(model);
        g_receiverIdentity.model = model;
        g_receiverIdentity.firmwareVersion = 1.5f;
        CGpsRxModeSelect dlg;
        ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
        auto* grid = dynamic_cast<CSatEnableGridWnd*>(dlg.GetDlgItem(CGpsRxModeSelect::kSatelliteGridId));
        ASSERT_NE(grid, nullptr);
        // Rows 2 and 4 hold the check boxes, sixteen to a row. The first and last box of each are
        // looked at, so a range that stops one column short would be noticed.
        for (auto [row, col] :
             {std::pair{2u, 1u}, std::pair{2u, 16u}, std::pair{4u, 1u}, std::pair{4u, 16u}}) {
            CGXStyle style;
            grid->ComposeStyleRowCol(row, col, style);
            EXPECT_EQ(style.GetEnabled() != FALSE, rowsEnabled) << row << "," << col;
        }
        // The older receiver has the elevation field greyed, so leaving it is tried with the newer
        // one alone. The check is posted and appears after Pump. 95 lies above the highest
        // permitted value, 89.
        if (rowsEnabled) {
            dlg.SetDlgItemTextW(CGpsRxModeSelect::kElevationMaskId, u"95");
            Command(dlg, CGpsRxModeSelect::kElevationMaskId, EN_KILLFOCUS);
            Pump();
            ASSERT_EQ(m_boxes.texts.size(), 1u);
            EXPECT_EQ(m_boxes.texts[0], u"Please enter an integer between 0 and 89.");
        }
        dlg.DestroyWindow();
    }
}

// The defaults buttons that switch DGPS output on or off take the rate edit along, as a click on the box
// does; also on the receivers whose box stays greyed, which get the output only from these defaults.
TEST_F(ReceiverDialogWindows, ReceiverParameterDefaultsEnableTheDgpsRateWithItsBox) {
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.hasDgps = TRUE;
    const struct {
        int model;
        float version;
        bool box;
    } receivers[] = {{10, 9.0f, true}, {4, 2.0f, false}, {21, 1.0f, false}};
    // box tells whether the user may switch DGPS output by hand. The rows with false are the
    // receivers whose box stays greyed, and there the steps below must work through the defaults
    // buttons alone.
    for (const auto& receiver : receivers) {
        SCOPED_TRACE(receiver.model);
        g_receiverIdentity.model = receiver.model;
        g_receiverIdentity.firmwareVersion = receiver.version;
        CGpsRxModeSelect dlg;
        ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
        CWnd* rate = dlg.GetDlgItem(CGpsRxModeSelect::kDgpsRateId);
        ASSERT_TRUE(dlg.GetDlgItem(CGpsRxModeSelect::kDgpsDefaultsId)->IsWindowEnabled());
        EXPECT_FALSE(rate->IsWindowEnabled());
        EXPECT_EQ(dlg.GetDlgItem(CGpsRxModeSelect::kDgpsActivateId)->IsWindowEnabled() != FALSE,
                  receiver.box);
        // The steps alternate between on and off, so each of the two buttons that switch the
        // output off starts from a state where it is on and has something to change.
        const struct {
            UINT button;
            bool on;
        } steps[] = {{CGpsRxModeSelect::kDgpsDefaultsId, true},
                     {CGpsRxModeSelect::kNavigationDefaultsId, false},
                     {CGpsRxModeSelect::kDgpsDefaultsId, true},
                     {CGpsRxModeSelect::kTimingDefaultsId, false}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.button);
            Command(dlg, step.button);
            EXPECT_EQ(dlg.IsDlgButtonChecked(CGpsRxModeSelect::kDgpsActivateId) == BST_CHECKED, step.on);
            EXPECT_EQ(rate->IsWindowEnabled() != FALSE, step.on);
            // The edit is locked in two ways, by greying and by the read-only style, and both have
            // to follow the box. An edit that is enabled but still read-only would look usable and
            // take no input.
            EXPECT_EQ((rate->GetStyle() & ES_READONLY) == 0, step.on);
        }
        dlg.DestroyWindow();
    }
}

TEST_F(ReceiverDialogWindows, ReceiverParametersCannotBeConfirmedForGenericNmea) {
    g_interfaceMode = kModeGenericNmea;
    g_receiverIdentity.model = kModelGenericNmea;
    CGpsRxModeSelect dlg;
    ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    // The mode controls are greyed along with OK, so the dialog can be looked at but not used to
    // change anything.
    EXPECT_FALSE(dlg.GetDlgItem(CGpsRxModeSelect::kGpsMode0DId)->IsWindowEnabled());
    dlg.DestroyWindow();
}

// The receiver's restart reads the settings again while the dialog may be open: its controls show them with
// the grid, so that OK stores what was read, not the stored mask beside the user's unsaved edits.
TEST_F(ReceiverDialogWindows, ReceiverParametersReadAgainWhileOpenShowWhatOkStores) {
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.model = 10; // VP, every control enabled
    g_receiverIdentity.firmwareVersion = 9.0f;
    CGpsRxModeSelect dlg;
    ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
    CSatEnableGridWnd* grid = dlg.SatelliteGrid();
    ASSERT_NE(grid, nullptr);
    dlg.SetDlgItemTextW(CGpsRxModeSelect::kElevationMaskId, u"20");
    dlg.CheckRadioButton(CGpsRxModeSelect::kIonoDisabledId, CGpsRxModeSelect::kIonoEnabledId,
                         CGpsRxModeSelect::kIonoDisabledId);
    ASSERT_FALSE(dlg.IsDlgButtonChecked(CGpsRxModeSelect::kIonoEnabledId));
    Command(dlg, CGpsRxModeSelect::kDisableAllId);
    ASSERT_EQ(grid->GetEnableMask(), 0u);
    // The cell in row 4 and column 16 is the last of the boxes. Reading it beside the mask shows
    // that the buttons change what the grid displays and not just the number behind it.
    EXPECT_EQ(grid->GetValueRowCol(4, 16), CString(u"0"));
    Command(dlg, CGpsRxModeSelect::kEnableAllId);
    EXPECT_EQ(grid->GetEnableMask(), 0xFFFFFFFFu);
    EXPECT_EQ(grid->GetValueRowCol(4, 16), CString(u"1"));
    // Disables everything again so that the reload below has a visible difference to undo, as it
    // has with the elevation and the ionospheric choice edited above.
    Command(dlg, CGpsRxModeSelect::kDisableAllId);

    // Nothing is stored in this test, so the reload brings the defaults: elevation 5, ionospheric
    // correction on and all satellites enabled. The controls must show them at once, because OK
    // reads the controls.
    dlg.LoadSettings();
    EXPECT_EQ(Text(dlg, CGpsRxModeSelect::kElevationMaskId), CString(u"5"));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CGpsRxModeSelect::kIonoEnabledId));
    EXPECT_EQ(grid->GetEnableMask(), 0xFFFFFFFFu);
    Command(dlg, IDOK);
    EXPECT_EQ(StoredInt(u"GPS Rx Settings", u"Elevation Mask"), 5);
    EXPECT_EQ(StoredInt(u"GPS Rx Settings", u"Ionospheric Delay"), 0);
    // With all 32 satellites enabled every bit of the mask is set, which reads as -1 when it is
    // taken as a signed number.
    EXPECT_EQ(StoredInt(u"GPS Rx Settings", u"Sat Enable Bit Mask"), -1);
    dlg.DestroyWindow();
}

// Cancel puts back what the dialog took while open: the 100 PPS its warning let through and a defaults
// button read in, the satellites disabled in the grid, a six-channel box the destructor would store. The next
// set-up sends the settings in force, and the next opening shows them.
TEST_F(ReceiverDialogWindows, ReceiverParametersCancelLeavesTheSettingsAsOpened) {
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.model = 10; // VP, every control enabled
    g_receiverIdentity.firmwareVersion = 9.0f;
    AppWriteProfileInt(u"GPS Rx Settings", u"Elevation Mask", 15);
    {
        CGpsRxModeSelect dlg;
        ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
        // Answers the 100 PPS warning with Yes so that the change is really taken, and is replaced
        // by the former responder straight after the click.
        const MessageBoxResponder previous = DisplaySetMessageBoxResponder(
            [](HWND, const std::u16string&, const std::u16string&, UINT) { return IDYES; });
        dlg.CheckRadioButton(CGpsRxModeSelect::kOnePpsId, CGpsRxModeSelect::kHundredPpsId,
                             CGpsRxModeSelect::kHundredPpsId);
        Command(dlg, CGpsRxModeSelect::kHundredPpsId);
        DisplaySetMessageBoxResponder(previous);
        dlg.CheckDlgButton(CGpsRxModeSelect::kSixChannelId, BST_CHECKED);
        Command(dlg, CGpsRxModeSelect::kTimingDefaultsId);
        Command(dlg, CGpsRxModeSelect::kDisableAllId);
        // Makes sure that the changes have reached the members before Cancel is pressed. Without
        // this the checks after Cancel could pass because nothing had been changed.
        ASSERT_EQ(dlg.m_pulseMode, 1);
        ASSERT_NE(dlg.m_elevationMask, 15);
        ASSERT_EQ(dlg.m_satEnableMask, 0u);

        Command(dlg, IDCANCEL);
        EXPECT_EQ(dlg.m_pulseMode, 0);
        EXPECT_EQ(dlg.m_elevationMask, 15);
        EXPECT_EQ(dlg.m_satEnableMask, 0xFFFFFFFFu);
        EXPECT_FALSE(dlg.m_emulatePvt6);
        dlg.DestroyWindow();

        ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CGpsRxModeSelect::kOnePpsId));
        EXPECT_EQ(Text(dlg, CGpsRxModeSelect::kElevationMaskId), CString(u"15"));
        dlg.DestroyWindow();
    }
    // The destructor stores this setting, so it is read after the scope has ended. A 1 here would
    // mean that the cancelled tick was kept.
    EXPECT_EQ(StoredInt(u"GPS Rx Settings", u"Emulate Pvt6"), 0);
}

// The view's side of the uploads, for a run that must not reach the receiver.
class SilentUploadHost : public FirmwareUploadHost {
public:
    void SendGpsCommand(const CString& command) override { sent.push_back(command.str()); }
    // Records the command like the call without waiting and reports failure, as a receiver that
    // does not answer would.
    BOOL SendGpsCommandAndWait(const CString& command) override {
        sent.push_back(command.str());
        return FALSE;
    }
    BOOL SetCommBaudRate(DWORD) override { return TRUE; }
    CString DecodeUbxMessage(const CString&) override { return {}; }
    // The line itself is dropped. What is kept is whether the upload was marked as running at that
    // moment, which cannot be seen any more once the click has returned.
    void AddRawDataLine(const CString&) override { linesWhileRunning.push_back(running); }
    int ShowMessageBox(const CString&, UINT) override { return IDOK; }
    void SetProgress(int) override {}
    void SetUbxUploadRunning(BOOL) override {}
    void SetUploadRunning(BOOL value) override { running = value; }
    BOOL PortReadyForUpload() override { return portReady; }
    // Ready unless a test says otherwise. The flag is asked for when an upload button is clicked,
    // so it has to be changed before that.
    BOOL portReady = TRUE;
    std::vector<std::u16string> sent;
    BOOL running = FALSE;
    // For each echoed line, whether the upload counted as running.
    std::vector<BOOL> linesWhileRunning;
};

// An upload whose file choice answers `choice` (empty: the user cancelled it).
class ChosenFileUpload : public CGpsRxUpld {
public:
    ChosenFileUpload(FirmwareUploadHost& host, CString choice, CWnd* parent = nullptr)
        : CGpsRxUpld(host, parent), m_choice(std::move(choice)) {}

    int choices = 0;

protected:
    // Stands in for the file dialog, which would otherwise wait for a user. Both uploads get the
    // same answer, and the count tells a test whether a file was asked for at all.
    CString ChooseFile(bool) override {
        ++choices;
        return m_choice;
    }

private:
    CString m_choice;
};

// Enter does not start an upload: Cancel is the default button and has the focus. A cancelled file choice
// sends nothing and leaves the dialog open, its buttons enabled, and Cancel the default with the focus
// again rather than the upload button clicked (Enter would open the choice again).
TEST_F(ReceiverDialogWindows, FirmwareUploadDefaultsToCancelAndACancelledChoiceKeepsTheDialog) {
    SilentUploadHost host;
    ChosenFileUpload dlg(host, CString());
    ASSERT_TRUE(dlg.Create(CGpsRxUpld::IDD));
    dlg.ShowWindow(SW_SHOW);
    // The reply carries the identifier of the default button in its low word and a marker in the
    // high word, so the low word is taken before comparing.
    EXPECT_EQ(LOWORD(dlg.SendMessageW(DM_GETDEFID)), IDCANCEL);
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    EXPECT_FALSE(dlg.GetDlgItem(CGpsRxUpld::kProcessorUploadId)->GetStyle() & BS_DEFPUSHBUTTON);
    dlg.SetProgress(40);
    EXPECT_EQ(dlg.SendDlgItemMessageW(CGpsRxUpld::kProgressId, PBM_GETPOS, 0, 0), 40);
    for (UINT button : {CGpsRxUpld::kProcessorUploadId, CGpsRxUpld::kEngineUploadId}) {
        CWnd* clicked = dlg.GetDlgItem(static_cast<int>(button));
        dlg.GotoDlgCtrl(clicked); // as the click's press does
        ASSERT_EQ(::GetFocus(), clicked->m_hWnd);
        Command(dlg, button);
        // The empty choice ends the attempt before anything is sent. The button is usable again,
        // while the focus and the default have both gone back to Cancel; if either had stayed,
        // Enter would act on the upload.
        EXPECT_TRUE(host.sent.empty());
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_TRUE(clicked->IsWindowEnabled());
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDCANCEL)->m_hWnd) << button;
        EXPECT_EQ(LOWORD(dlg.SendMessageW(DM_GETDEFID)), IDCANCEL) << button;
        EXPECT_FALSE(clicked->GetStyle() & BS_DEFPUSHBUTTON) << button;
    }
    dlg.DestroyWindow();
}

// With no port open to send on, either upload is refused before its file is asked for: nothing is sent, and
// the dialog ends as Cancel does (no set-up of the receiver follows it).
TEST_F(ReceiverDialogWindows, FirmwareUploadWithNoPortOpenEndsAtOnceAsCancel) {
    for (UINT button : {CGpsRxUpld::kProcessorUploadId, CGpsRxUpld::kEngineUploadId}) {
        SilentUploadHost host;
        host.portReady = FALSE;
        // A file name is supplied although it should not be needed. Since the count of choices
        // stays at 0, the upload must have ended because of the port and not because of a
        // cancelled choice.
        ChosenFileUpload dlg(host, u"/nonexistent/firmware.hex");
        ASSERT_TRUE(dlg.Create(CGpsRxUpld::IDD));
        dlg.ShowWindow(SW_SHOW);
        Command(dlg, button);
        EXPECT_EQ(dlg.choices, 0) << button;
        EXPECT_TRUE(host.sent.empty()) << button;
        EXPECT_TRUE(host.linesWhileRunning.empty()) << button;
        EXPECT_FALSE(dlg.IsWindowVisible()) << button;
        dlg.DestroyWindow();
    }
}

// The owner of a modal dialog: at the dialog's first idle moment it clicks `button`; a dialog still up at
// the next one is ended with IDABORT.
class ClickingOwner : public CWnd {
public:
    // The window is created visible because a modal dialog reports its idle moments to its owner,
    // and the test depends on getting them. The owner must outlive the dialog, so it is declared
    // first where it is used.
    explicit ClickingOwner(UINT button) : m_button(button) {
        CreateEx(0, AfxRegisterWndClass(0), u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 440, 340),
                 nullptr, 0);
    }
    ~ClickingOwner() override { DestroyWindow(); }

protected:
    LRESULT OnEnterIdle(WPARAM reason, LPARAM lParam) {
        const HWND dialog = reinterpret_cast<HWND>(lParam);
        // The idle message is also sent for menus, and those are not meant here. For a dialog box
        // lParam carries the dialog's handle.
        if (reason != MSGF_DIALOGBOX) {
            return 0;
        }
        // A second idle moment means that the click did not end the dialog. Ending it here keeps
        // the modal loop from running forever, and IDABORT is a result that no case expects, so
        // the test fails instead of hanging.
        if (m_clicked) {
            if (auto* pDialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog))) {
                pDialog->EndDialog(IDABORT);
            }
            return 0;
        }
        // Set before the click goes out, so that a further idle moment is not mistaken for the
        // first. The click is posted and is handled by the dialog's own loop after this message
        // has returned.
        m_clicked = true;
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(m_button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, static_cast<int>(m_button))));
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    UINT m_button;
    bool m_clicked = false;
};
// The handler is reached through this map; without the entry the owner would ignore the idle
// messages and the modal dialog would wait without end.
BEGIN_MESSAGE_MAP(ClickingOwner, CWnd)
ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

// Each upload ends the dialog with OK whatever its outcome (here a file that does not open), so that the
// view sets the port up again: the boot loader's wait may have left it at 57600. With no port to send on,
// the dialog ends as Cancel does.
TEST_F(ReceiverDialogWindows, FirmwareUploadEndsTheDialogWithOkAndARefusalWithCancel) {
    const struct {
        UINT button;
        const char16_t* file;
        BOOL portReady;
        INT_PTR ended;
    } cases[] = {
        {CGpsRxUpld::kProcessorUploadId, u"/nonexistent/firmware.hex", TRUE, IDOK},
        {CGpsRxUpld::kEngineUploadId, u"/nonexistent/engine.bin", TRUE, IDOK},
        {CGpsRxUpld::kProcessorUploadId, u"/nonexistent/firmware.hex", FALSE, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << (c.portReady ? "" : ", no port"));
        SilentUploadHost host;
        host.portReady = c.portReady;
        ClickingOwner owner(c.button);
        // The dialog is not created beforehand: DoModal makes the window and returns the code it
        // was ended with. With no port the file is not asked for, so the number of choices is 0 in
        // that case and 1 in the others.
        ChosenFileUpload dlg(host, c.file, &owner);
        EXPECT_EQ(dlg.DoModal(), c.ended);
        EXPECT_EQ(dlg.choices, c.portReady ? 1 : 0);
    }
}

// The engine upload asks for a u-blox image: the file dialog's title and file types name it. Cancelled, it
// sends nothing and leaves the upload dialog up.
TEST_F(ReceiverDialogWindows, EngineUploadAsksForAModuleImage) {
    SilentUploadHost host;
    // Uses the real class and not the one with a prepared answer, because the file dialog itself
    // is what is examined. The script therefore has to be in place before the button is clicked.
    CGpsRxUpld dlg(host);
    ASSERT_TRUE(dlg.Create(CGpsRxUpld::IDD));
    dlg.ShowWindow(SW_SHOW);
    std::vector<CString> types;
    testsupport::ModalScript script{
        testsupport::ModalScript::Look([&types](HWND chooser) {
            // cmb1 is the identifier that the common file dialogs give to their list of file
            // types. Its entries are copied out while the chooser is up, since the window is gone
            // when the script has finished.
            const HWND combo = ::GetDlgItem(chooser, cmb1);
            const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                TCHAR text[256] = {};
                ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                types.emplace_back(text);
            }
        }),
        testsupport::ModalScript::Click(IDCANCEL),
    };
    Command(dlg, CGpsRxUpld::kEngineUploadId);
    EXPECT_TRUE(script.Done());
    ASSERT_FALSE(script.Captions().empty());
    EXPECT_EQ(script.Captions().front(), u"GPS UBX Module Firmware Upload File (*.BIN)");
    EXPECT_EQ(types, (std::vector<CString>{u"GPS UBX Module Firmware Upload Files (*.bin)", u"All Files (*.*)"}));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogWindows, FirmwareUploadCountsAsRunningWhileItsLinesAreEchoedAndThenEnds) {
    SilentUploadHost host;
    ChosenFileUpload dlg(host, u"/nonexistent/engine.bin");
    ASSERT_TRUE(dlg.Create(CGpsRxUpld::IDD));
    dlg.ShowWindow(SW_SHOW);
    // The engine procedure reports and reboots the engine when the image does not open.
    Command(dlg, CGpsRxUpld::kEngineUploadId);
    // Two lines are echoed, and both must arrive while the upload is marked as running. The mark
    // is cleared again before the click returns, even though the upload failed for want of a file.
    EXPECT_EQ(host.linesWhileRunning, (std::vector<BOOL>{TRUE, TRUE}));
    EXPECT_FALSE(host.running);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

} // namespace
