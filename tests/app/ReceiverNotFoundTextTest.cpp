// The "GPS Receiver not found." box sends the person to a menu item: that item must be one the program's menu
// holds, under the name the menu shows.
#include "platform/base/CodePage.h"
#include "platform/display/MenuApi.h"
#include "receiver/ReceiverInitialisation.h"
#include "resources/Resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A menu text as a person reads it: no "&" mark, no trailing " ...".
std::u16string ShownText(HMENU menu, int position) {
    char16_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    std::u16string shown;
    for (const char16_t* c = text; *c; ++c) {
        if (*c != u'&') {
            shown += *c;
        }
    }
    if (shown.size() > 4 && shown.ends_with(u" ...")) {
        shown.resize(shown.size() - 4);
    }
    return shown;
}

} // namespace

TEST(ReceiverNotFoundText, NamesAMenuItemTheMainMenuHolds) {
    const std::u16string text = kReceiverNotFoundText;
    const std::u16string before = u"select\n";
    const std::size_t start = text.find(before);
    ASSERT_NE(start, std::u16string::npos);
    const std::size_t end = text.find(u'.', start);
    const std::u16string path = text.substr(start + before.size(), end - start - before.size());
    const std::size_t arrow = path.find(u" > ");
    ASSERT_NE(arrow, std::u16string::npos) << Utf16ToUtf8(path);

    HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(bar, nullptr);
    HMENU popup = nullptr;
    for (int i = 0; i < GetMenuItemCount(bar) && !popup; ++i) {
        if (ShownText(bar, i) == path.substr(0, arrow)) {
            popup = GetSubMenu(bar, i);
        }
    }
    ASSERT_NE(popup, nullptr) << "no menu " << Utf16ToUtf8(path.substr(0, arrow));
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        found = found || ShownText(popup, i) == path.substr(arrow + 3);
    }
    EXPECT_TRUE(found) << "no item " << Utf16ToUtf8(path);
    DestroyMenu(bar);
}
