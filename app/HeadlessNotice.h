// Run without a window, the program would show no sign of life until the receiver's first message: it says
// once on standard error that it runs headless, on which port (and the device behind it), and how to stop it.
#pragma once

#include "platform/base/CString.h"

#include <string>

// The line, for a port given as "\\.\COMn" (empty when none was chosen).
std::string HeadlessNoticeText(const CString& portDevicePath);

// Prints the line the first time it is called in a process that runs headless, unless the program is closing
// already; nothing otherwise.
void TellHeadlessStart(const CString& portDevicePath);
