/*
 * Shows the OLE cell's messages in a box with an OK button.
 */
#include "grid_controls/OleCellMessages.h"

#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/framework/CWinApp.h"

void ShowOleCellMessage(UINT textId) {
    AfxMessageBox(textId, MB_OK);
}

void ShowOleSystemMessage(HRESULT result) {
    // Zeroed so that a code without system text gives an empty string.
    WCHAR text[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(result), 0, text, 512, nullptr);
    AfxMessageBox(text, MB_OK);
}
