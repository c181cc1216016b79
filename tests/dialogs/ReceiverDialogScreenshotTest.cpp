// Pictures of the receiver dialogs as drawn, for a look by eye: written to the test's scratch directory and,
// when DOLIVA_SCREENSHOT_DIR names one, copied there. Each is held to its dialog's template: the controls
// where it puts them, with its texts, each drawn where it stands.
#include "dialogs/CCoaxDelayCalculator.h"
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CGpsRxUpld.h"
#include "dialogs/CLogType.h"
#include "dialogs/CManualCommandDialog.h"
#include "dialogs/CManualSatelliteSelect.h"
#include "dialogs/COncoreIdDialog.h"
#include "dialogs/CPortDialog.h"
#include "dialogs/CReferencePositionDialog.h"
#include "dialogs/CSyncClockDialog.h"
#include "dialogs/CTimingDialog.h"

#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "DrawnAsTemplate.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each test creates a dialog from its template, brings it into the state to be pictured, passes it
// to Shoot and destroys it. Shoot needs a window that already exists, so Create has to succeed
// first.
class ReceiverDialogScreenshot : public dialogtest::WindowTest {
protected:
    // Draws the dialog to "<name>.png" and holds the picture to the dialog's template.
    static void Shoot(CDialog& dlg, UINT templateId, const std::string& name,
                      const dialogtest::OwnChanges& own = {}) {
        // Showing and updating the window and then emptying the message queue lets outstanding
        // painting and posted work finish before the picture is taken. Rendering earlier could
        // catch the controls half drawn.
        dlg.ShowWindow(SW_SHOW);
        dlg.UpdateWindow();
        Pump();
        const std::filesystem::path path = testsupport::ScratchDir() / (name + ".png");
        // A failed assertion returns from Shoot but not from the test that called it, so the
        // caller still destroys its dialog.
        ASSERT_TRUE(DisplayRenderWindowToPng(dlg.m_hWnd, path.c_str()));
        // The folder named must already exist, because this form of copy_file throws when it
        // cannot write. A picture of the same name from an earlier run is overwritten.
        if (const char* keep = std::getenv("DOLIVA_SCREENSHOT_DIR")) {
            std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        RECT window{};
        dlg.GetWindowRect(&window);
        dialogtest::ExpectDrawnAsTemplate(dlg, templateId, testsupport::Picture::FromPng(path.string()),
                                          POINT{window.left, window.top}, name, own);
    }

    CWinApp m_app{u"Doliva"};
    dialogtest::RecordingSender m_sender;
};

TEST_F(ReceiverDialogScreenshot, ManualCommands) {
    // The receiver model is set before the dialog is constructed because the list of commands
    // depends on it. The list's text is then set by hand and the command selected by a direct
    // call, so no notification from the list is needed.
    g_receiverIdentity.model = 10;
    CManualCommandDialog dlg(&m_sender);
    ASSERT_TRUE(dlg.Create());
    dlg.SetDlgItemTextW(CManualCommandDialog::kCommandListId, u"@@Bn");
    dlg.SelectCommand(u"@@Bn");
    Shoot(dlg, CManualCommandDialog::IDD, "manual_commands");
    dlg.DestroyWindow();
}

TEST_F(ReceiverDialogScreenshot, PortSettings) {
    // The constructor reads these settings, so they are written first. Motorola Binary gives a
    // picture with both offered and greyed rates.
    AppWriteProfileString(u"GPS Interface", u"COM Ports", u"COM1,COM2,COM10");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    CPortDialog dlg;
    ASSERT_TRUE(dlg.Create(CPortDialog::IDD));
    Shoot(dlg, CPortDialog::IDD, "port_settings");
    dlg.DestroyWindow();
}

// The other templates, one picture each.
TEST_F(ReceiverDialogScreenshot, OtherReceiverDialogs) {
    {
        // Each dialog has a block of its own, so one is destroyed and its object gone before the
        // next is made, and no two of them are on the screen together.
        CManualSatelliteSelect dlg(&m_sender, nullptr);
        ASSERT_TRUE(dlg.Create(CManualSatelliteSelect::IDD));
        Shoot(dlg, CManualSatelliteSelect::IDD, "satellite_select");
        dlg.DestroyWindow();
    }
    {
        COncoreIdDialog dlg;
        ASSERT_TRUE(dlg.Create(COncoreIdDialog::IDD));
        Shoot(dlg, COncoreIdDialog::IDD, "receiver_type");
        dlg.DestroyWindow();
    }
    {
        CSyncClockDialog dlg;
        ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
        // The up-down control takes its place at its buddy's right edge, which it narrows.
        Shoot(dlg, CSyncClockDialog::IDD, "set_pc_clock",
              {.texts = {}, .places = {CSyncClockDialog::kMaxQtyId, CSyncClockDialog::kMaxQtySpinId}});
        dlg.DestroyWindow();
    }
    {
        CTimingDialog dlg;
        ASSERT_TRUE(dlg.Create(CTimingDialog::IDD));
        Shoot(dlg, CTimingDialog::IDD, "timing_setup");
        dlg.DestroyWindow();
    }
    {
        CCoaxDelayCalculator dlg;
        ASSERT_TRUE(dlg.Create(CCoaxDelayCalculator::IDD));
        Shoot(dlg, CCoaxDelayCalculator::IDD, "coax_calculator");
        dlg.DestroyWindow();
    }
    {
        CReferencePositionDialog dlg;
        // The position goes into the members before Create, since the opening fills the controls
        // from them.
        dlg.m_locLatitude = 51.5;
        dlg.m_locLongitude = -0.25;
        dlg.m_mslAltitude = 73.5;
        ASSERT_TRUE(dlg.Create(CReferencePositionDialog::IDD));
        Shoot(dlg, CReferencePositionDialog::IDD, "reference_location");
        dlg.DestroyWindow();
    }
    {
        g_receiverIdentity.model = 10;
        g_receiverIdentity.firmwareVersion = 10.0f;
        CGpsRxModeSelect dlg;
        ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
        Shoot(dlg, CGpsRxModeSelect::IDD, "receiver_parameters");
        dlg.DestroyWindow();
    }
    {
        // Gives the upload dialog the host it must have, with answers that do nothing. No upload
        // is started here. PortReadyForUpload is not overridden, so the base class answers for it.
        class NoUploadHost : public FirmwareUploadHost {
            void SendGpsCommand(const CString&) override {}
            BOOL SendGpsCommandAndWait(const CString&) override { return FALSE; }
            BOOL SetCommBaudRate(DWORD) override { return FALSE; }
            CString DecodeUbxMessage(const CString&) override { return {}; }
            void AddRawDataLine(const CString&) override {}
            int ShowMessageBox(const CString&, UINT) override { return IDOK; }
            void SetProgress(int) override {}
            void SetUbxUploadRunning(BOOL) override {}
            void SetUploadRunning(BOOL) override {}
        } host;
        CGpsRxUpld dlg(host);
        ASSERT_TRUE(dlg.Create(CGpsRxUpld::IDD));
        // The bar is a control of the window, so its position is set after Create. A partly filled
        // bar makes the drawing of the progress visible in the picture.
        dlg.SetProgress(35);
        Shoot(dlg, CGpsRxUpld::IDD, "firmware_upload");
        dlg.DestroyWindow();
    }
    {
        CLogType dlg;
        ASSERT_TRUE(dlg.Create(CLogType::IDD));
        Shoot(dlg, CLogType::IDD, "log_type");
        dlg.DestroyWindow();
    }
}

} // namespace
