/*
 * Checks how a print device keeps its two memory blocks, names and mode: archived, compared,
 * copied, filled from the default printer and changed through the print dialogs. Each test starts
 * with no printers, and those that need one set it up before they ask for a DC. Blocks go in
 * through SetDeviceData and are read back as plain bytes, so the comparisons are exact. The dialog
 * test queues its steps first, because the modal call returns only when the dialog has closed. The
 * last test lets a grid measure its fonts on the device's DC.
 */
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_features/CGXPrintDevice.h"
#include "platform/base/CodePage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/Printers.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <gtest/gtest.h>

using gridtest::Bytes;

namespace {

// Takes as many bytes as GlobalSize reports, so a comparison holds only if the block is exactly as
// large as the data put in. A null handle gives an empty result, the same as a block of no bytes
// would.
Bytes BlockBytes(HGLOBAL block) {
    Bytes out;
    if (block) {
        const auto* data = static_cast<const BYTE*>(GlobalLock(block));
        out.assign(data, data + GlobalSize(block));
        GlobalUnlock(block);
    }
    return out;
}

class PrintDeviceTest : public ::testing::Test {
protected:
    // Installing before each test also puts the library's print-device object back after the test
    // that sets it to null.
    void SetUp() override {
        GdiSetPrinters({}, -1);
        InstallPrintDevice();
    }
    // The printer list outlives the fixture, so it is emptied again for whatever test runs next.
    void TearDown() override { GdiSetPrinters({}, -1); }
    // The second argument is the index of the default printer: 0 makes the only entry the default,
    // while -1 in SetUp stands for none.
    void ConfigurePrinter() {
        const std::u16string output = Utf8ToUtf16((testsupport::ScratchDir() / "grid.pdf").string());
        GdiSetPrinters({{u"Office", output, DMPAPER_A4, DMORIENT_PORTRAIT}}, 0);
    }
};

// Single-byte blocks as another platform stored them: names "winspool", "Printer", "LPT1:" and a short mode.
const Bytes kForeignNames = {8, 0, 17, 0, 25, 0, 0, 0, 'w', 'i', 'n', 's', 'p', 'o', 'o', 'l', 0,
                             'P', 'r', 'i', 'n', 't', 'e', 'r', 0, 'L', 'P', 'T', '1', ':', 0};
// Twelve bytes, far fewer than a full DEVMODEW, so the device has to carry the block at its own
// size and not at the structure's.
const Bytes kForeignMode = {'P', 'r', 'i', 'n', 't', 'e', 'r', 0, 0x01, 0x04, 0x00, 0x00};

} // namespace

TEST_F(PrintDeviceTest, ArchiveFormKeepsTheBlocksByteForByte) {
    CGXPrintDevice device;
    device.SetDeviceData(kForeignNames.data(), static_cast<DWORD>(kForeignNames.size()), kForeignMode.data(),
                         static_cast<DWORD>(kForeignMode.size()));
    const Bytes bytes = gridtest::Store([&](CArchive& ar) { device.Serialize(ar); });
    // A two-byte version, then each block behind its four-byte size: 2 + 4 + 31 + 4 + 12 = 53
    // bytes.
    ASSERT_EQ(bytes.size(), 2 + 4 + kForeignNames.size() + 4 + kForeignMode.size());
    EXPECT_EQ(bytes[0], 1);
    // Sizes are stored low byte first, and 31 fits into that one byte.
    EXPECT_EQ(bytes[2], kForeignNames.size());

    CGXPrintDevice read;
    EXPECT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_EQ(BlockBytes(read.m_hDevNames), kForeignNames);
    EXPECT_EQ(BlockBytes(read.m_hDevMode), kForeignMode);
    // They name no printer here: no DC, quietly, and the next call tries again.
    EXPECT_EQ(read.GetPrinterDC(), nullptr);
    EXPECT_EQ(read.GetPrinterDC(), nullptr);
    // The failed attempts must leave the stored names as they were, so that the device still knows
    // its printer where that printer exists.
    EXPECT_EQ(BlockBytes(read.m_hDevNames), kForeignNames);

    CGXPrintDevice namesOnly;
    namesOnly.SetDeviceData(kForeignNames.data(), static_cast<DWORD>(kForeignNames.size()), nullptr, 0);
    const Bytes noMode = gridtest::Store([&](CArchive& ar) { namesOnly.Serialize(ar); });
    // A missing mode block is written as a size of zero with nothing after it, so the archive ends
    // in four zero bytes.
    EXPECT_EQ(Bytes(noMode.end() - 4, noMode.end()), (Bytes{0, 0, 0, 0}));
}

// The same device means the same bytes in both blocks: a size or a single byte differing is another device.
TEST_F(PrintDeviceTest, ADeviceIsTheSameOnlyWithTheSameBytes) {
    CGXPrintDevice device;
    device.SetDeviceData(kForeignNames.data(), static_cast<DWORD>(kForeignNames.size()), kForeignMode.data(),
                         static_cast<DWORD>(kForeignMode.size()));
    const auto same = [&](const Bytes& names, const Bytes& mode) {
        return device.CompareDeviceData(names.data(), static_cast<DWORD>(names.size()), mode.data(),
                                        static_cast<DWORD>(mode.size()));
    };
    EXPECT_TRUE(same(kForeignNames, kForeignMode));
    Bytes otherMode = kForeignMode;
    // Flips the lowest bit of the last byte. The size stays at 12, so only a comparison that runs
    // to the very end notices.
    otherMode.back() ^= 1;
    EXPECT_FALSE(same(kForeignNames, otherMode));
    // Eleven bytes that equal the first eleven of the stored twelve: comparing only the common
    // part would wrongly call them the same.
    EXPECT_FALSE(same(kForeignNames, Bytes(kForeignMode.begin(), kForeignMode.end() - 1)));
}

TEST_F(PrintDeviceTest, DamagedArchivesAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // Each case fails for one reason. The first has its full 2 + 4 + 4 bytes for two empty blocks,
    // so only the version is wrong; the second announces 0xFFFFFFFF bytes and holds two; the third
    // ends after its one names byte, where the mode's size is due.
    const Case cases[] = {
        {"version 2", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, CArchiveException::badSchema},
        {"names longer than the archive", {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, CArchiveException::endOfFile},
        {"no mode size", {1, 0, 1, 0, 0, 0, 9}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        // A fresh device for each case, so that nothing a broken read left behind reaches the next
        // one.
        CGXPrintDevice device;
        EXPECT_EQ(gridtest::LoadCause(c.bytes, [&](CArchive& ar) { device.Serialize(ar); }), c.cause) << c.what;
    }
    // Without the library's print-device object nothing could be read back: refused when writing.
    GridLibraryState::Instance().printDeviceImp = nullptr;
    CGXPrintDevice orphan;
    EXPECT_EQ(orphan.GetPrinterDC(), nullptr);
    bool refused = false;
    try {
        gridtest::Store([&](CArchive& ar) { orphan.Serialize(ar); });
    } catch (CArchiveException* e) {
        // Framework exceptions are thrown by pointer, and the handler that ends them has to call
        // Delete.
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST_F(PrintDeviceTest, DefaultPrinterFillsAnEmptyDeviceAndGivesItsDc) {
    CGXPrintDevice device;
    EXPECT_EQ(device.GetPrinterDC(), nullptr); // no printer at all: stays empty
    EXPECT_EQ(device.m_hDevNames, nullptr);

    ConfigurePrinter();
    // The earlier null result is not remembered: the same device finds the default printer as soon
    // as there is one.
    CDC* dc = device.GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    // The second call hands out the DC the device already holds, so a caller must not delete it;
    // ReleasePrinterDC below ends it.
    EXPECT_EQ(device.GetPrinterDC(), dc);
    EXPECT_EQ(GetDeviceCaps(dc->GetSafeHdc(), LOGPIXELSX), kGdiPrinterDpi);
    auto* mode = static_cast<const DEVMODEW*>(GlobalLock(device.m_hDevMode));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->dmTTOption, 1);
    GlobalUnlock(device.m_hDevMode);
    device.ReleasePrinterDC();
    EXPECT_EQ(device.m_pPrinterDC, nullptr);
}

TEST_F(PrintDeviceTest, AssignCopiesTheBlocksAndDropsTheOwnDc) {
    ConfigurePrinter();
    CGXPrintDevice device;
    ASSERT_NE(device.GetPrinterDC(), nullptr);
    const Bytes names = BlockBytes(device.m_hDevNames);
    // Assigning a device to itself must change nothing. Freeing the blocks before copying them
    // would lose the very data to be copied, and the DC would go with it.
    device.Assign(device);
    EXPECT_NE(device.m_pPrinterDC, nullptr);
    EXPECT_EQ(BlockBytes(device.m_hDevNames), names);

    CGXPrintDevice other;
    other.SetDeviceData(kForeignNames.data(), static_cast<DWORD>(kForeignNames.size()), kForeignMode.data(),
                        static_cast<DWORD>(kForeignMode.size()));
    // The DC was made for the previous printer, so it must go when the blocks are replaced;
    // keeping it would print on the old printer under the new name.
    device.Assign(other);
    EXPECT_EQ(device.m_pPrinterDC, nullptr);
    EXPECT_EQ(BlockBytes(device.m_hDevNames), kForeignNames);
    EXPECT_EQ(BlockBytes(device.m_hDevMode), kForeignMode);
    // Different handles with the same bytes: each device owns its blocks, and either can go away
    // without the other.
    EXPECT_NE(device.m_hDevNames, other.m_hDevNames);
    EXPECT_TRUE(device.IsSameDevice(other.m_hDevNames, other.m_hDevMode));
    // Equal names are not enough: a null mode against a stored one makes it another device.
    EXPECT_FALSE(device.IsSameDevice(other.m_hDevNames, nullptr));

    HGLOBAL names2 = nullptr;
    HGLOBAL mode2 = nullptr;
    device.GetDeviceHandles(names2, mode2);
    EXPECT_EQ(BlockBytes(names2), kForeignNames);
    EXPECT_EQ(BlockBytes(mode2), kForeignMode);
    // GetDeviceHandles hands out copies that belong to the caller, who frees both.
    GlobalFree(names2);
    GlobalFree(mode2);
}

namespace {

class PlainView : public CView {
public:
    // OnDraw is pure virtual in CView, so an empty one is needed before a view can be created.
    void OnDraw(CDC*) override {}
};

} // namespace

TEST_F(PrintDeviceTest, WithoutADevicePreparingAJobIsTheViewsOwnPreparation) {
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    // Not deleted here: a CView deletes itself when its window is destroyed, and destroying the
    // host at the end takes this child window along.
    auto* view = new PlainView;
    view->Create(nullptr, u"view", WS_CHILD, CRect(0, 0, 100, 100), &host, 1, nullptr);
    CGXAbstractPrintDeviceImp* imp = GridLibraryState::Instance().printDeviceImp;
    ASSERT_NE(imp, nullptr);
    CPrintInfo none;
    // A direct job takes the default printer without showing a dialog, so this test needs no
    // script. With no printer, the preparation fails and leaves the DC null.
    none.m_bDirect = TRUE;
    EXPECT_FALSE(imp->DoPreparePrinting(view, nullptr, &none)) << "no printer";
    EXPECT_EQ(none.m_pPD->m_pd.hDC, nullptr);

    ConfigurePrinter();
    CPrintInfo job;
    job.m_bDirect = TRUE;
    EXPECT_TRUE(imp->DoPreparePrinting(view, nullptr, &job));
    ASSERT_NE(job.m_pPD->m_pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(job.m_pPD->m_pd.hDC, LOGPIXELSX), kGdiPrinterDpi);
    host.DestroyWindow();
}

namespace {

using testsupport::ModalScript;

// The printer a device's names block names.
std::u16string DeviceName(const CGXPrintDevice& device) {
    // A device that has not been given a printer has no names block; it yields an empty name.
    if (!device.m_hDevNames) {
        return {};
    }
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(device.m_hDevNames));
    // The offset counts characters from the start of the block, not bytes, so the cast to WCHAR
    // comes before the addition. The string is copied here, while the block is still locked.
    std::u16string name = reinterpret_cast<const WCHAR*>(names) + names->wDeviceOffset;
    GlobalUnlock(device.m_hDevNames);
    return name;
}

// Steps of a print dialog: note the printer it shows, pick another one, close it with `button`.
std::vector<ModalScript::Step> ChoosePrinter(LRESULT& shown, int pick, int button) {
    // Keeps a reference to `shown`, which therefore has to live until the script has run. The
    // selection is read before the next step changes it.
    return {ModalScript::Look([&shown](HWND dialog) { shown = SendDlgItemMessageW(dialog, cmb4, CB_GETCURSEL, 0, 0); }),
            ModalScript::Look([pick](HWND dialog) {
                // Setting the selection by message does not notify the dialog. The CBN_SELCHANGE
                // sent next does what a user's click would, and without it the dialog would not
                // learn of the new choice.
                SendDlgItemMessageW(dialog, cmb4, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, cmb4)));
            }),
            ModalScript::Click(button)};
}

} // namespace

// The print dialogs open on the device's printer (the default one for an empty device, which keeps it); the
// printer the user picks and confirms becomes the device's, for the settings dialog as for a job; a cancel
// leaves it. Each device shows its own printer, whatever the one before it chose.
TEST_F(PrintDeviceTest, ThePrintDialogsShowTheDevicesPrinterAndTheDeviceTakesThePrinterChosen) {
    const std::u16string office = Utf8ToUtf16((testsupport::ScratchDir() / "office.pdf").string());
    const std::u16string draft = Utf8ToUtf16((testsupport::ScratchDir() / "draft.pdf").string());
    GdiSetPrinters({{u"Office", office, DMPAPER_A4, DMORIENT_PORTRAIT},
                    {u"Draft", draft, DMPAPER_LETTER, DMORIENT_LANDSCAPE}},
                   0);
    CWinApp app(u"PrintDeviceTest");
    CGXAbstractPrintDeviceImp* imp = GridLibraryState::Instance().printDeviceImp;
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    auto* view = new PlainView;
    view->Create(nullptr, u"view", WS_CHILD, CRect(0, 0, 100, 100), &host, 1, nullptr);
    CGXPrintDevice first;
    CGXPrintDevice second;
    // The rows run in order on the same two devices, so each builds on the ones before. `first`
    // goes from the default Office (0) to Draft, keeps Draft on a cancel, then takes Office.
    // `second` starts empty, opens on 0 and keeps Office when cancelled, then takes Draft; after
    // that `first` must still open on 0.
    const struct {
        CGXPrintDevice* device;
        bool job; // the job's print dialog, else the settings dialog
        int pick, button;
        LRESULT shown; // the printer the dialog opens on
        const char16_t* after;
    } steps[] = {
        {&first, false, 1, IDOK, 0, u"Draft"},      {&first, false, 0, IDCANCEL, 1, u"Draft"},
        {&first, false, 0, IDOK, 1, u"Office"},     {&second, false, 1, IDCANCEL, 0, u"Office"},
        {&second, false, 1, IDOK, 0, u"Draft"},     {&first, false, 1, IDCANCEL, 0, u"Office"},
        {&second, true, 0, IDCANCEL, 1, u"Draft"},  {&first, true, 1, IDOK, 0, u"Draft"},
        {&second, true, 0, IDOK, 1, u"Office"},
    };
    int step = 0;
    for (const auto& c : steps) {
        ++step;
        // Starts at -1 because 0 is a valid index: if the dialog never opened, the value could not
        // pass for the first printer.
        LRESULT shown = -1;
        ModalScript script;
        // Queued before the dialog opens, because the calls below block until a button has closed
        // it.
        for (ModalScript::Step& action : ChoosePrinter(shown, c.pick, c.button)) {
            script.Then(std::move(action));
        }
        if (c.job) {
            CPrintInfo job;
            // The job reports only whether to go on, true for OK alone, while the settings dialog
            // below returns the identifier of the button itself.
            EXPECT_EQ(imp->DoPreparePrinting(view, c.device, &job), c.button == IDOK) << step;
        } else {
            CPrintDialog dialog(TRUE);
            EXPECT_EQ(imp->DoPrintDialog(c.device, &dialog), c.button) << step;
        }
        // Steps left over would mean that the dialog closed early or did not open at all.
        EXPECT_TRUE(script.Done()) << step;
        EXPECT_EQ(shown, c.shown) << step;
        EXPECT_EQ(DeviceName(*c.device), c.after) << step;
    }
    host.DestroyWindow();
}

namespace {

// Measures its fonts as a grid does, not at the test metrics.
class MeasuringGrid : public gridtest::TestGrid {
public:
    void GetFontMetrics(CDC* dc, int& charWidth, int& lineHeight) override {
        // Names CGXGridWnd to pass over TestGrid's own version. With fixed test metrics, screen
        // and printer would measure alike and the test could not tell them apart.
        CGXGridWnd::GetFontMetrics(dc, charWidth, lineHeight);
    }
};

} // namespace

// A grid drawn with printer metrics keeps the metrics its paints measure on the printer when it measures
// again between paints (after a resize, a zoom or an activation), though the printer measures otherwise than
// the screen does.
TEST_F(PrintDeviceTest, AGridWithPrinterMetricsMeasuresOnThePrinterBetweenPaintsToo) {
    ConfigurePrinter();
    auto* device = new CGXPrintDevice;
    // The device keeps this DC and returns the same one later, so the mapping set on it here is
    // the one the grid measures with.
    CDC* printer = device->GetPrinterDC();
    ASSERT_NE(printer, nullptr);
    // Four of the printer's pixels to its unit: fonts come out coarser than on the screen.
    printer->SetMapMode(MM_ANISOTROPIC);
    // The extents take effect only because the anisotropic mode was set first. A window of 4 over
    // a viewport of 1 maps four logical units to one device pixel: 40 units cover 10 pixels.
    printer->SetWindowExt(4, 4);
    printer->SetViewportExt(1, 1);
    MeasuringGrid grid;
    gridtest::GridHost host(&grid);
    grid.Initialize();
    CGXStyle standard;
    standard.SetFont(CGXFont().SetFaceName(u"Arial").SetSize(10));
    grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, standard);
    grid.GetParam()->SetPrintDevice(device);
    int screenWidth = 0;
    int screenHeight = 0;
    // Taken while printer metrics are still off, so these are the screen's values to compare with.
    grid.CalcFontMetrics(screenWidth, screenHeight);

    grid.GetParam()->m_bUsePrinterMetrics = TRUE;
    grid.Redraw();
    // The paint is what measures on the printer; the width and height read next are its results.
    host.Paint();
    const int printerWidth = grid.GetCharWidth();
    const int printerHeight = grid.GetFontHeight();
    // At least one of the two must differ from the screen, or the equalities at the end would hold
    // even for a grid that had gone back to screen metrics.
    ASSERT_TRUE(printerWidth != screenWidth || printerHeight != screenHeight)
        << "the printer measures " << printerWidth << " x " << printerHeight << " as the screen does";
    // Measures again with no paint going on, so the grid has to turn to the printer by itself.
    grid.UpdateFontMetrics();
    EXPECT_EQ(grid.GetCharWidth(), printerWidth);
    EXPECT_EQ(grid.GetFontHeight(), printerHeight);
}
