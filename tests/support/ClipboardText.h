// Text on the clipboard as another program would leave it, for the tests that paste it.
#pragma once

#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace testsupport {

inline void PutClipboardText(const std::u16string& text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    auto* units = static_cast<WCHAR*>(::GlobalLock(block));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = 0;
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
}

} // namespace testsupport
