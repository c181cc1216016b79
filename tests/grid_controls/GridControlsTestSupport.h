// What the extended cell controls' tests share: the clipboard's text and the text of a window (keys held down
// are the engine tests' HeldKeys).
#pragma once

#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "platform/base/CString.h"
#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/ControlConstants.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <cstring>

namespace gridtest {

// Replaces the clipboard's content by the text in the format (UTF-16 with its terminating zero).
inline void PutClipboardText(const CString& text, UINT format = CF_UNICODETEXT) {
    if (!::OpenClipboard(nullptr)) {
        return;
    }
    ::EmptyClipboard();
    const size_t bytes = (static_cast<size_t>(text.GetLength()) + 1) * sizeof(WCHAR);
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(data), text.GetString(), bytes);
    ::GlobalUnlock(data);
    ::SetClipboardData(format, data);
    ::CloseClipboard();
}

// The clipboard's text in the format; empty when it has none.
inline CString ClipboardText(UINT format = CF_UNICODETEXT) {
    CString text;
    if (::OpenClipboard(nullptr)) {
        if (HANDLE data = ::GetClipboardData(format)) {
            text = static_cast<LPCWSTR>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    return text;
}

inline CString WindowText(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text;
}

// A tabbed choice list of `count` numbered lines under the titles "Key" and "Name", at a font size.
inline CGXStyle NumberedTabLines(CGXStyle style, int count, double points) {
    CString lines = u"Key\tName";
    for (int i = 0; i < count; ++i) {
        lines.AppendFormat(u"\n%d\tname %d", i, i);
    }
    style.SetChoicesList(lines)
        .SetFont(CGXFont().SetSize(points))
        .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1");
    return style;
}

// A dropped list's client area holds whole rows only: all `count` of them when that few.
inline void ExpectWholeRows(HWND list, int count, int few) {
    const int row = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    ::GetClientRect(list, &client);
    const int height = static_cast<int>(client.bottom - client.top);
    EXPECT_EQ(height % row, 0) << height << " for rows of " << row;
    if (count <= few) {
        EXPECT_EQ(height, count * row) << "no room left under the last row";
    }
}

} // namespace gridtest
