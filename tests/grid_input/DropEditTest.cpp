// The edit with a drop-down button on its frame: the text area it takes, the press tracked until the
// release, cancelled by a lost capture, the keys that ask for the drop-down, and the embossed disabled look.
#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBDropEdit.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CDC.h"
#include "platform/resources/Resources.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

namespace gridinputtest {
namespace {

// The edit's control id, which comes back in the low word of a command's wParam and tells its
// requests from other commands.
constexpr UINT kDropEditId = 31;

// Puts the edit into a recording parent window. Each test starts with the button in place, an
// empty queue and no recorded commands.
class DropEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 160, 34), &parent, kDropEditId));
        edit.SetButtonBitmap(static_cast<UINT>(IDB_GRID_CALCULATOR));
        // The queue is emptied before the record is cleared: messages left from the creation could
        // otherwise add commands after the clearing.
        DrainMessages();
        parent.received.clear();
    }
    // The drop-down requests the parent got.
    size_t Requests() const {
        // A request is a command with notification code 0 and the edit's handle. The edit's
        // ordinary notifications carry other codes, so they are not counted.
        size_t count = 0;
        for (const Received& r : parent.Of(WM_COMMAND)) {
            count += LOWORD(r.wParam) == kDropEditId && HIWORD(r.wParam) == 0 &&
                     r.lParam == reinterpret_cast<LPARAM>(edit.GetSafeHwnd());
        }
        return count;
    }
    // The button's rectangle is in the parent's client coordinates, while hit tests and frame
    // messages take screen coordinates.
    CPoint ButtonOnScreen() {
        CPoint centre = edit.GetButtonRect().CenterPoint();
        parent.ClientToScreen(&centre);
        return centre;
    }
    // Once the mouse is captured, messages carry client coordinates. The button lies outside the
    // client area, so such a point may be beyond the area's edges.
    LPARAM Client(CPoint screen) {
        edit.ScreenToClient(&screen);
        return MAKELPARAM(screen.x, screen.y);
    }
    // Follows the order of a real click: the hit test must answer HTBORDER first, because the
    // button sits on the frame and its press arrives as a non-client message.
    void Press() {
        const CPoint at = ButtonOnScreen();
        EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTBORDER);
        edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(at.x, at.y));
    }

    // The range holds WM_COMMAND alone. The parent is declared before the edit, so the edit is
    // destroyed first, while its parent still exists.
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
    // Brings the window's rectangle into the parent's coordinates, the ones GetButtonRect uses.
    // The button ends one pixel short of the right edge, inside the border.
    parent.ScreenToClient(&window);
    EXPECT_EQ(edit.GetButtonRect().right, window.right - 1);

    // Id 0 removes the button, and the text area gets its 16 pixels back.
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
    // 60 pixels to the left of the centre is well outside a button 16 pixels wide.
    const CPoint off(on.x - 60, on.y);

    Press();
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kPressed, CGXBDropEdit::kPressed);
    EXPECT_EQ(::GetCapture(), edit.GetSafeHwnd());
    // Leaving the button ends the pressed look but not the tracking; only the release below ends
    // that and gives up the capture.
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Client(off));
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kPressed, 0);
    edit.SendMessage(WM_LBUTTONUP, 0, Client(off));
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kTracking, 0);
    EXPECT_NE(::GetCapture(), edit.GetSafeHwnd());

    Press();
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Client(off));
    // Coming back while still tracking presses the button again, so this release counts.
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Client(on));
    EXPECT_EQ(edit.GetButtonState() & CGXBDropEdit::kPressed, CGXBDropEdit::kPressed);
    edit.SendMessage(WM_LBUTTONUP, 0, Client(on));
    // One request in total: the first press, released off the button, added none.
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(edit.GetButtonState() & (CGXBDropEdit::kPressed | CGXBDropEdit::kTracking), 0);
}

TEST_F(DropEditTest, ALostCaptureCancelsThePressAndKeysAsk) {
    Press();
    // Cancelling clears both state bits, so the later release asks for nothing although it is over
    // the button.
    edit.SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(edit.GetButtonState() & (CGXBDropEdit::kPressed | CGXBDropEdit::kTracking), 0);
    edit.SendMessage(WM_LBUTTONUP, 0, Client(ButtonOnScreen()));
    EXPECT_EQ(Requests(), 0u);

    edit.SendMessage(WM_KEYDOWN, VK_F4, 1);
    EXPECT_EQ(Requests(), 1u);
    // Bit 29 marks the Alt key as held, which makes this Alt+Down.
    edit.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
    EXPECT_EQ(Requests(), 2u);
    edit.SendMessage(WM_KEYDOWN, VK_F5, 1);
    EXPECT_EQ(Requests(), 2u);
}

// The button is drawn off-screen and copied onto the window's frame: raised, a ring of face and frame round
// one of highlight and shadow; pressed, one shadow ring; the face filled inside and the bitmap a gap from the
// left, centred down, one pixel right and down when pressed; disabled, embossed inside the rings.
TEST_F(DropEditTest, TheButtonIsDrawnRaisedPressedOrEmbossedOntoTheFrame) {
    // The names below are looked up by colour value, so the cache must hold the current system
    // colours first.
    GridSysColorCache::Refresh();
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    // Turns a colour into a readable name. If two system colours are equal, the first in the list
    // gives the name; an unlisted colour shows as its number.
    const auto name = [&](long long colour) -> std::string {
        const std::pair<COLORREF, const char*> names[] = {{colors.buttonFace, "face"},
                                                          {colors.buttonShadow, "shadow"},
                                                          {colors.buttonHighlight, "light"},
                                                          {colors.windowFrame, "frame"}};
        for (const auto& [value, n] : names) {
            if (static_cast<long long>(value) == colour) {
                return n;
            }
        }
        return std::to_string(colour);
    };
    CRect window;
    edit.GetWindowRect(&window);
    parent.ScreenToClient(&window);
    // Frame drawing counts from the window's corner, so the corner is taken off the rectangle.
    const CRect button = edit.GetButtonRect() - window.TopLeft(); // in the window's coordinates
    CBitmap loaded;
    loaded.Attach(::LoadSysColorBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDB_GRID_CALCULATOR)));
    BITMAP bitmap{};
    ASSERT_TRUE(loaded.GetBitmap(&bitmap));
    const std::string whole = std::to_string(button.Width()) + "," + std::to_string(button.Height());
    const std::string onFrame = "BitBlt(" + std::to_string(button.left) + "," + std::to_string(button.top) + "," +
                                whole + ",0,0," + whole + ",13369376)";
    // The inset is the width of the rings and the shift the movement when pressed. For a button 22
    // high and a picture 10 high, raised gives y = 2 + (18 - 10) / 2 = 6 and pressed 1 + (20 - 10)
    // / 2 + 1 = 7. The x is 3 both times, since the thinner ring makes up for the shift.
    const auto picture = [&](int inset, int shift) {
        const int height = button.Height() - 2 * inset;
        return "BitBlt(" + std::to_string(inset + 1 + shift) + "," +
               std::to_string(inset + (height - bitmap.bmHeight) / 2 + shift) + "," +
               std::to_string(bitmap.bmWidth) + "," + std::to_string(bitmap.bmHeight) + ",0,0," +
               std::to_string(bitmap.bmWidth) + "," + std::to_string(bitmap.bmHeight) + ",13369376)";
    };
    // The highlight copy starts one pixel right of and below the shadow copy and is one pixel
    // smaller, so both end at the same inner edge: for a width of 16, 3 + 11 and 2 + 12 both give
    // 14.
    const std::string embossLight = "BitBlt(3,3," + std::to_string(button.Width() - 5) + "," +
                                    std::to_string(button.Height() - 5) + ",0,0," +
                                    std::to_string(button.Width() - 5) + "," + std::to_string(button.Height() - 5) +
                                    ",12060490)";
    const std::string embossShadow = "BitBlt(2,2," + std::to_string(button.Width() - 4) + "," +
                                     std::to_string(button.Height() - 4) + ",0,0," +
                                     std::to_string(button.Width() - 4) + "," + std::to_string(button.Height() - 4) +
                                     ",12060490)";
    const std::string inner = std::to_string(button.Width() - 4) + "," + std::to_string(button.Height() - 4);
    const std::string mask = "BitBlt(0,0," + inner + ",2,2," + inner + ",15597702)"; // face and highlight white
    // Two strips for each colour of the two rings, then the fill of the inside.
    const std::vector<std::string> raised = {"face", "face", "frame", "frame", "light", "light", "shadow", "shadow", "face"};
    const struct {
        bool pressed, disabled;
        std::vector<std::string> fills, blits;
    } cases[] = {
        {false, false, raised, {picture(2, 0), onFrame}},
        {true, false, {"shadow", "shadow", "shadow", "shadow", "face"}, {picture(1, 1), onFrame}},
        {false, true, raised, {picture(2, 0), mask, embossLight, embossShadow, onFrame}},
    };
    for (const auto& c : cases) {
        // The press comes before the log is opened, so what it draws is not recorded.
        if (c.pressed) {
            Press();
        }
        edit.EnableWindow(!c.disabled);
        // Handles any repaint queued by the change of state, so that the log holds only the
        // painting asked for below.
        DrainMessages();
        testsupport::DrawingLog drawing;
        // A wParam of 1 asks for the whole frame.
        edit.SendMessage(WM_NCPAINT, 1);
        std::vector<std::string> fills;
        std::vector<std::string> blits;
        long long background = 0;
        // A solid fill is recorded as a background colour followed by an opaque text output with
        // no text, so the last background set is the colour of the fill.
        for (const GdiRecord& r : drawing.Records()) {
            if (r.op == "SetBkColor") {
                background = r.args[0];
            } else if (r.op == "ExtTextOut" && r.text.empty() && (r.args[2] & ETO_OPAQUE) && !r.window) {
                fills.push_back(name(background));
            } else if (r.op == "BitBlt" && (r.window || r.args[8] != SRCCOPY || r.args[2] == bitmap.bmWidth ||
                                            r.args[8] == 0xB8074A)) {
                // Kept are copies onto the window, copies with another raster operation and copies
                // as wide as the picture. Other plain copies between off-screen bitmaps are left
                // out.
                blits.push_back(GdiFormatRecord(r));
            }
        }
        // The edit's own frame is drawn before: the button's fills are the last ones off-screen.
        fills.erase(fills.begin(), fills.end() - std::min(fills.size(), c.fills.size()));
        // If there are fewer fills than expected, the trimming above removes nothing and this
        // check fails with the full list.
        EXPECT_EQ(fills, c.fills) << c.pressed << c.disabled << "\n" << drawing.Dump();
        EXPECT_EQ(blits, c.blits) << c.pressed << c.disabled << "\n" << drawing.Dump();
        if (c.pressed) {
            // Ends the press so that the next case starts with a raised button.
            edit.SendMessage(WM_CANCELMODE);
        }
    }
    edit.EnableWindow(TRUE);
}

// Two dark pixels on the face colour turn into shadow where they were and highlight one pixel
// right and down. The single highlight pixel counts as background, like the face, so it stays and
// casts no shadow.
TEST(DropEditLook, ADisabledButtonIsEmbossedInShadowAndHighlight) {
    GridSysColorCache::Refresh();
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CClientDC screen(nullptr);
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    // A new memory context holds only a tiny monochrome bitmap, so a colour one made for the
    // screen is needed to read the colours back.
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
    // The bitmap is destroyed before the context and must not be selected at that moment.
    dc.SelectObject(old);
}

} // namespace gridinputtest
