// The rich-text cell of the grid test application's sheet of cell controls on a private X server: RTF as a
// word processor puts it on the clipboard (a font table, a colour table, bold, italic, colours, \u escapes
// with their \'hh fallbacks) is pasted over the cell's text with Ctrl+V (grid-app-rich-pasted.png) and stays
// what it is once the cell is left (grid-app-rich-stored.png), the row grown to hold it.
#include "GridAppControlsSheet.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid_controls/CGXRichEditCtrl.h"
#include "platform/base/CodePage.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/Rtf.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <string>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridapprichtext {

constexpr const char* kChildVariable = "DOLIVA_GRID_APP_RICH_TEXT_SCREEN_DIR";

// Written by hand the way word processors write it.
constexpr const char kWordProcessorRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f0\\fs24\\lang9 Plain, \\b bold\\b0 , \\i italic\\i0 , \\cf1 red\\cf0  and "
    "\\cf2\\b blue\\cf0\\b0 .\\par\r\n"
    "\\f1 Caf\\'e9 \\u8364\\'80 5, na\\u239\\'efve\\par\r\n"
    "}\r\n";

void PutOnClipboard(UINT format, const void* data, size_t size) {
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(mem), data, size);
    ::GlobalUnlock(mem);
    ::SetClipboardData(format, mem);
}

POINT CellOnScreen(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    POINT point = grid.CalcCellRect(row, col).CenterPoint();
    grid.ClientToScreen(&point);
    return point;
}

void Click(POINT point) {
    DisplayInjectMouse(WM_MOUSEMOVE, point);
    DisplayInjectMouse(WM_LBUTTONDOWN, point);
    DisplayInjectMouse(WM_LBUTTONUP, point);
    testsupport::PumpMessagesFor(100);
}

// A key pressed with modifiers held around it.
void Press(UINT key, std::initializer_list<UINT> held = {}) {
    for (UINT modifier : held) {
        DisplayInjectKey(modifier, 0, TRUE, FALSE);
    }
    DisplayInjectKey(key, 0, TRUE, FALSE);
    DisplayInjectKey(key, 0, FALSE, FALSE);
    for (UINT modifier : held) {
        DisplayInjectKey(modifier, 0, FALSE, FALSE);
    }
    testsupport::PumpMessagesFor(100);
}

testsupport::Picture Shoot(SdlDisplayBackend* backend, const std::string& dir, const char* name) {
    testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    return shot;
}

// The rich-text cell on the screen.
CRect RichCellOnScreen(CGXGridWnd& grid) {
    CRect cell = grid.CalcCellRect(gridapp::kRichRow, gridapp::kControlCol);
    grid.ClientToScreen(&cell);
    return cell;
}

TEST(GridAppRichTextScreenChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppRichTextScreenTest";
    }
    const std::string dir = out;
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppRichText");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenControlsSheet(app, CRect(CPoint(10, 10), CSize(420, 440))), nullptr);
    winApp.m_pMainWnd = app.controls;
    CGXGridWnd& grid = app.controls->View()->Grid();
    testsupport::PumpMessagesFor(300);
    const int rowBefore = grid.GetRowHeight(gridapp::kRichRow);

    // The word processor's copy: its RTF and its text.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    PutOnClipboard(::RegisterClipboardFormatW(CF_RTF), kWordProcessorRtf, sizeof(kWordProcessorRtf));
    const std::u16string text = u"Plain, bold, italic, red and blue.\r\nCaf\u00e9 \u20ac 5, na\u00efve\r\n";
    PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    ::CloseClipboard();

    // A click in the cell starts editing it; the keys select all its text, and Ctrl+V pastes over it.
    Click(CellOnScreen(grid, gridapp::kRichRow, gridapp::kControlCol));
    auto* rich = dynamic_cast<CGXRichEditCtrl*>(grid.GetCurrentCellControl());
    ASSERT_NE(rich, nullptr);
    ASSERT_TRUE(rich->IsActive());
    EXPECT_EQ(::GetFocus(), rich->GetSafeHwnd());
    Press(VK_HOME, {VK_CONTROL});
    Press(VK_END, {VK_CONTROL, VK_SHIFT});
    Press('V', {VK_CONTROL});
    CString shown;
    rich->GetWindowText(shown);
    EXPECT_EQ(shown, CString(u"Plain, bold, italic, red and blue.\r\nCaf\u00e9 \u20ac 5, na\u00efve"));
    const testsupport::Picture pasted = Shoot(backend, dir, "grid-app-rich-pasted.png");
    ASSERT_TRUE(pasted.Valid());
    EXPECT_GT(pasted.Count(RichCellOnScreen(grid), RGB(255, 0, 0)), 20) << "red while edited";

    // Left with a click on another row's caption: the cell stores its RTF and draws it with its formats.
    Click(CellOnScreen(grid, gridapp::kMaskRow, 1));
    EXPECT_FALSE(rich->IsActive());
    const CString value = grid.GetValueRowCol(gridapp::kRichRow, gridapp::kControlCol);
    const controls::rich::RichText stored = controls::rich::ReadRtf(
        Utf16ToCp1252(std::u16string(value.GetString())), controls::rich::CharFormat(), PFA_LEFT, 1000);
    EXPECT_EQ(stored.Text(), u"Plain, bold, italic, red and blue.\rCaf\u00e9 \u20ac 5, na\u00efve");
    EXPECT_FALSE(stored.FormatAt(0).effects & CFE_BOLD) << "plain, though it replaced a bold word";
    EXPECT_TRUE(stored.FormatAt(7).effects & CFE_BOLD) << "bold";
    EXPECT_TRUE(stored.FormatAt(13).effects & CFE_ITALIC) << "italic";
    EXPECT_EQ(stored.FormatAt(21).color, RGB(255, 0, 0)) << "red";
    EXPECT_EQ(stored.FormatAt(29).color, RGB(0, 0, 255)) << "blue";
    EXPECT_EQ(stored.FormatAt(36).face, u"Times New Roman");
    EXPECT_GT(grid.GetRowHeight(gridapp::kRichRow), rowBefore) << "AutoSize: the row grew with the text";
    const testsupport::Picture left = Shoot(backend, dir, "grid-app-rich-stored.png");
    ASSERT_TRUE(left.Valid());
    const CRect cell = RichCellOnScreen(grid);
    EXPECT_GT(left.Count(cell, RGB(255, 0, 0)), 20) << "red";
    EXPECT_GT(left.Count(cell, RGB(0, 0, 255)), 20) << "blue";
    EXPECT_GT(left.Count(cell, RGB(0, 0, 0)), 200) << "the black text";
    // Drawn again from its stored value, the cell looks the same.
    grid.Invalidate(FALSE);
    const testsupport::Picture again = Shoot(backend, dir, "grid-app-rich-repainted.png");
    EXPECT_TRUE(left.SamePixels(again));
    gridapp::CloseGridApp(app);
}

TEST(GridAppRichTextScreenTest, WordProcessorRtfPastedIntoACellKeepsItsFormats) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-rich-text-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "GridAppRichTextScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "grid-app-rich-stored.png").string();
}

} // namespace gridapprichtext
