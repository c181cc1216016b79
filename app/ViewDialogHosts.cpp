/*
 * Lets the dialogs work through the view without knowing it: nearly every call is passed straight
 * on to the view, and its answer handed back. Both classes hold only a reference, so the view must
 * outlive them.
 */
#include "app/ViewDialogHosts.h"

#include "app/CPex32View.h"
#include "app/ViewCommands.h"
#include "platform/framework/CWinApp.h"

BOOL ViewCommandSender::ReadyToSend(const CString& refusal) {
    return m_view.PortReadyFor(refusal);
}

void ViewCommandSender::Send(const CString& command) {
    m_view.SendGpsCommand(command);
}

BOOL ViewCommandSender::SendAndWait(const CString& command) {
    return m_view.SendGpsCommandAndWait(command);
}

void ViewFirmwareUploadHost::SendGpsCommand(const CString& command) {
    m_view.SendGpsCommand(command);
}

BOOL ViewFirmwareUploadHost::SendGpsCommandAndWait(const CString& command) {
    return m_view.SendGpsCommandAndWait(command);
}

BOOL ViewFirmwareUploadHost::SetCommBaudRate(DWORD rate) {
    return m_view.SetPortBaudRate(rate);
}

CString ViewFirmwareUploadHost::DecodeUbxMessage(const CString& frame) {
    return m_view.DecodeUbxMessage(frame);
}

void ViewFirmwareUploadHost::AddRawDataLine(const CString& text) {
    m_view.AddRawDataLine(text);
}

int ViewFirmwareUploadHost::ShowMessageBox(const CString& text, UINT type) {
    // The one call that goes to the framework instead of the view; the button chosen comes back as
    // the framework's id.
    return AfxMessageBox(text, type);
}

void ViewFirmwareUploadHost::SetUbxUploadRunning(BOOL running) {
    m_view.SetUbxUploadRunning(running);
}

void ViewFirmwareUploadHost::SetUploadRunning(BOOL running) {
    m_view.SetFirmwareUploadRunning(running);
}

void ViewFirmwareUploadHost::SleepMs(DWORD milliseconds) {
    m_view.SleepMs(milliseconds);
}

void ViewFirmwareUploadHost::PollIdle() {
    // The shortest pause the view's SleepMs takes in whole milliseconds, so a loop polling through
    // here gives way at each turn instead of spinning.
    m_view.SleepMs(1);
}

BOOL ViewFirmwareUploadHost::StopWaiting() {
    return m_view.ProgramClosing();
}

BOOL ViewFirmwareUploadHost::PortReadyForUpload() {
    // Takes the refusal's words from the table that also greys the menu item; the command must
    // keep its case there, or null would be passed on.
    return m_view.PortReadyFor(NoPortRefusal(kCmdFirmwareUpload));
}
