// The messages of the OLE object cell and its viewer: texts of the library's string table, and the system's
// text for a failing COM call.
#pragma once

#include "platform/base/Win32Types.h"

void ShowOleCellMessage(UINT textId);
void ShowOleSystemMessage(HRESULT result);
