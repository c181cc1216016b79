// The edit with a drop-down button on its frame: the text area it takes, the press tracked until the
// release, cancelled by a lost capture, the keys that ask for the drop-down, and the embossed disabled look.
#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBDropEdit.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CDC.h"
#include "tests/grid_input/GridInputTestSupport.h"

#include <gtest/gtest.h>

namespace gridinputtest {
namespace {

constexpr UINT kDropEditId = 31;

class DropEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 160, 34), &parent, kDropEditId));
        edit.SetButtonBitmap(static_cast<UINT>(IDB_GRID_CALCULATOR));
        DrainMessages();
        parent.received.clear();
    }
    // The drop-down requests the parent got.
    size_t Requests() const {
        size_t count = 0;
        for (const Received& r : parent.Of(WM_COMMAND)) {
            count += LOWORD(r.wParam) == kDropEditId && HIWORD(r.wParam) == 0 &&
                     r.lParam == reinterpret_cast<LPARAM>(edit.GetSafeHwnd());
        }
        return count;
    }
    CPoint ButtonOnScreen() {
        CPoint centre = edit.GetButtonRect().CenterPoint();
        parent.ClientToScreen(&centre);
        return centre;
    }
    LPARAM Client(CPoint screen) {
        edit.ScreenToClient(&screen);
        return MAKELPARAM(screen.x, screen.y);
    }
    void Press() {
        const CPoint at = ButtonOnScreen();
        EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTBORDER);
        edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(at.x, at.y));
    }

    Recorder parent{WM_COMMAND, WM_COMMAND};
    CGXBDropEdit edit;
};

} // namespace

TEST_F(DropEditTest, TheButtonTakesAStripOfTheTextAreaUntilItIsRemoved) {
    ASSERT_TRUE(edit.HasButton());
    CRect client;
    edit.GetClientRect(&client);
    const int withButton = client.Width();
    // The picture is 10 pixels wide, with a gap of one on each side and a frame of two.
    EXPECT_EQ(edit.GetButtonRect().Width(), 16);
    CRect window;
    edit.GetWindowRect(&window);
    parent.ScreenToClient(&window);
    EXPECT_EQ(edit.GetButtonRect().right, window.right - 1);

    EXPECT_TRUE(edit.SetButtonBitmap(0u));
    EXPECT_FALSE(edit.HasButton());
    EXPECT_TRUE(edit.GetButtonRect().IsRectEmpty());
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), withButton + 16);

    // A picture that is not there leaves no button.
    EXPECT_TRUE(edit.SetButtonBitmap(4711u));
    EXPECT_FALSE(edit.HasButton());
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), withButton + 16);
}

TEST_F(DropEditTest, APressReleasedOverTheButtonAsksOnceAndOnlyThere) {
    const CPoint on = ButtonOnScreen();
    const CPoint off(on.x - 60, on.y);

    Press();
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kPressed, CGXBDropEdit::kPressed);
    EXPECT_EQ(::GetCapture(), edit.GetSafeHwnd());
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Client(off));
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kPressed, 0);
    edit.SendMessage(WM_LBUTTONUP, 0, Client(off));
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kTracking, 0);
    EXPECT_NE(::GetCapture(), edit.GetSafeHwnd());

    Press();
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Client(off));
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Client(on));
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kPressed, CGXBDropEdit::kPressed);
    edit.SendMessage(WM_LBUTTONUP, 0, Client(on));
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(edit.GetButtonState() & (CGXBDropEdit::kPressed | CGXBDropEdit::kTracking), 0);
}

TEST_F(DropEditTest, ALostCaptureCancelsThePressAndKeysAsk) {
    Press();
    edit.SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(edit.GetButtonState() & (CGXBDropEdit::kPressed | CGXBDropEdit::kTracking), 0);
    edit.SendMessage(WM_LBUTTONUP, 0, Client(ButtonOnScreen()));
    EXPECT_EQ(Requests(), 0u);

    edit.SendMessage(WM_KEYDOWN, VK_F4, 1);
    EXPECT_EQ(Requests(), 1u);
    edit.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
    EXPECT_EQ(Requests(), 2u);
    edit.SendMessage(WM_KEYDOWN, VK_F5, 1);
    EXPECT_EQ(Requests(), 2u);
}

TEST(DropEditLook, ADisabledButtonIsEmbossedInShadowAndHighlight) {
    GridSysColorCache::Refresh();
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CClientDC screen(nullptr);
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 12, 12));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 12, 12, colors.buttonFace);
    dc.FillSolidRect(4, 4, 2, 1, RGB(0, 0, 0));
    dc.SetPixel(8, 2, colors.buttonHighlight);
    CGXBDropEdit::DrawDisabledBitmap(&dc, 0, 0, 12, 12);
    EXPECT_EQ(dc.GetPixel(4, 4), colors.buttonShadow);
    EXPECT_EQ(dc.GetPixel(5, 4), colors.buttonShadow);
    EXPECT_EQ(dc.GetPixel(5, 5), colors.buttonHighlight);
    EXPECT_EQ(dc.GetPixel(6, 5), colors.buttonHighlight);
    EXPECT_EQ(dc.GetPixel(1, 1), colors.buttonFace);
    EXPECT_EQ(dc.GetPixel(8, 2), colors.buttonHighlight);
    dc.SelectObject(old);
}

} // namespace gridinputtest
