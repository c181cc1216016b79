/*
 * Composes and issues a one-time notice that the program runs without a display: why, which
 * receiver port it uses and how to stop it.
 */
#include "app/HeadlessNotice.h"

#include "app/ProgramClose.h"
#include "app/ServiceModule.h"
#include "platform/base/CodePage.h"
#include "platform/display/DisplayBackend.h"
#include "platform/serial/PortMap.h"
#include "platform/system/Services.h"

#include <atomic>
#include <cstring>

std::string HeadlessNoticeText(const CString& portDevicePath) {
    std::string port = Utf16ToUtf8(portDevicePath.str());
    // Only a leading device prefix is cut, so "\\.\COM3" reads "COM3"; the lookup below still gets
    // the full path.
    if (port.rfind("\\\\.\\", 0) == 0) {
        port.erase(0, 4);
    }
    std::string where;
    if (port.empty()) {
        where = "no port is chosen (Edit > Set GPS Receiver Interface ...)";
    } else if (const int number = doliva::serial::ComPortNumber(portDevicePath, true); number > 0) {
        // Resolved when the text is built; a COM number without a target reads "no device".
        const auto target = doliva::serial::ResolveComPort(number);
        where = "the receiver's port is " + port + " (" + (target ? target->device : "no device") + ")";
    } else {
        where = "the receiver's port is " + port;
    }
    const std::string why = DisplayHeadlessRequested() ? "DOLIVA_DISPLAY=headless" : "no display";
    const std::string stop = StartedByServiceManager()
                                 ? "systemctl stop " + Utf16ToUtf8(DOLIVA_SERVICE_NAME) + " stops it"
                                 : "Ctrl-C or SIGTERM closes it";
    return "doliva: running headless (" + why + "); " + where + "; " + stop;
}

void TellHeadlessStart(const CString& portDevicePath) {
    static std::atomic<bool> told{false};
    // The backend test comes first, so a call under another backend does not use up the notice;
    // the atomic exchange lets one caller through.
    if (std::strcmp(DisplayGetBackend().Name(), "headless") != 0 || told.exchange(true)) {
        return;
    }
    TellUnlessClosing(HeadlessNoticeText(portDevicePath));
}
