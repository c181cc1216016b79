// The grid test application's rich-text cell on a private X server: RTF as a word processor puts it on the
// clipboard (a font table, a colour table, bold, italic, colours, \u escapes with their \'hh fallbacks) is
// pasted into the cell with Ctrl+V (grid-app-rich-pasted.png) and stays what it is once the cell is left
// (grid-app-rich-stored.png), in the views of the document, the row grown to hold it.
#include "GridApp.h"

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

testsupport::Picture Shoot(SdlDisplayBackend* backend, const std::string& dir, const char* name) {
    testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    return shot;
}

// The rich cell (B10) on the screen.
CRect RichBlockOnScreen(CGXGridWnd& grid) {
    CRect cell = grid.CalcCellRect(gridapp::kRichRow, 2);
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
    gridapp::GridApp app = gridapp::OpenGridApp();
    ASSERT_NE(app.plain, nullptr);
    winApp.m_pMainWnd = app.plain;
    CGXGridWnd& grid = app.View(0)->Grid();
    testsupport::PumpMessagesFor(300);

    // The word processor's copy: its RTF and its text.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    PutOnClipboard(::RegisterClipboardFormatW(CF_RTF), kWordProcessorRtf, sizeof(kWordProcessorRtf));
    const std::u16string text = u"Plain, bold, italic, red and blue.\r\nCaf\u00e9 \u20ac 5, na\u00efve\r\n";
    PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    ::CloseClipboard();

    // A click in the cell starts editing it; Ctrl+V pastes there.
    Click(CellOnScreen(grid, gridapp::kRichRow, 2));
    auto* rich = dynamic_cast<CGXRichEditCtrl*>(grid.GetCurrentCellControl());
    ASSERT_NE(rich, nullptr);
    ASSERT_TRUE(rich->IsActive());
    EXPECT_EQ(::GetFocus(), rich->GetSafeHwnd());
    DisplayInjectKey(VK_CONTROL, 0, TRUE, FALSE);
    DisplayInjectKey('V', 0, TRUE, FALSE);
    DisplayInjectKey('V', 0, FALSE, FALSE);
    DisplayInjectKey(VK_CONTROL, 0, FALSE, FALSE);
    testsupport::PumpMessagesFor(200);
    CString shown;
    rich->GetWindowText(shown);
    EXPECT_EQ(shown, CString(u"Plain, bold, italic, red and blue.\r\nCaf\u00e9 \u20ac 5, na\u00efve"));
    const testsupport::Picture pasted = Shoot(backend, dir, "grid-app-rich-pasted.png");
    ASSERT_TRUE(pasted.Valid());
    EXPECT_GT(pasted.Count(RichBlockOnScreen(grid), RGB(255, 0, 0)), 20) << "red while edited";

    // Left with a click on A1: the cell stores its RTF, and every view draws it with its formats.
    Click(CellOnScreen(grid, 1, 1));
    EXPECT_FALSE(rich->IsActive());
    const CString value = grid.GetValueRowCol(gridapp::kRichRow, 2);
    const std::u16string units(value.GetString());
    const controls::rich::RichText stored =
        controls::rich::ReadRtf(Utf16ToCp1252(units), controls::rich::CharFormat(), PFA_LEFT, 1000);
    EXPECT_EQ(stored.Text(), u"Plain, bold, italic, red and blue.\rCaf\u00e9 \u20ac 5, na\u00efve");
    EXPECT_TRUE(stored.FormatAt(7).effects & CFE_BOLD) << "bold";
    EXPECT_TRUE(stored.FormatAt(13).effects & CFE_ITALIC) << "italic";
    EXPECT_EQ(stored.FormatAt(21).color, RGB(255, 0, 0)) << "red";
    EXPECT_EQ(stored.FormatAt(29).color, RGB(0, 0, 255)) << "blue";
    EXPECT_EQ(stored.FormatAt(36).face, u"Times New Roman");
    EXPECT_GT(grid.GetRowHeight(gridapp::kRichRow), 4 * grid.GetRowHeight(gridapp::kRichRow - 1))
        << "AutoSize: the row grew with the wrapped text";
    const testsupport::Picture left = Shoot(backend, dir, "grid-app-rich-stored.png");
    ASSERT_TRUE(left.Valid());
    // The split window's right pane lies beyond the private screen's edge.
    for (int view = 0; view < 2; ++view) {
        CGXGridWnd& shownIn = app.View(view)->Grid();
        const CRect block = RichBlockOnScreen(shownIn);
        EXPECT_GT(left.Count(block, RGB(255, 0, 0)), 20) << "red in view " << view;
        EXPECT_GT(left.Count(block, RGB(0, 0, 255)), 20) << "blue in view " << view;
        EXPECT_GT(left.Count(block, RGB(0, 0, 0)), 200) << "the black text in view " << view;
    }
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
