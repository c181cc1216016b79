// Words beside the last error's code, for a failure the code tells too little of: what the layer really
// tried and why it failed ("/dev/ttyUSB9: No such file or directory", "rfc2217://127.0.0.1:1: Connection
// refused"), which a program may add to the code's text. Per thread, as the code is; SetLastError forgets
// them.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>

// Sets the last error's code with its words.
void SetLastErrorDetail(DWORD code, std::string detail);
// The words of the last error; empty when it came without any.
std::string GetLastErrorDetail();
