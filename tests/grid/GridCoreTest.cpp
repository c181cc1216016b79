// The engine's set-up: features, the parameter object, controls, the window and layout loading.
#include "grid/param/CGXData.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXGridDocSerializeImp.h"
#include "grid/persistence/CGXStyleSerializeImp.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/Exceptions.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CPrintInfo.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>

namespace gridtest {
namespace {

struct CoveredSpy : CGXAbstractGridCoveredCellsImp {
    BOOL SetCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, int) override { return TRUE; }
    CGXRange* GetCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) override { return nullptr; }
    BOOL StoreCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override { return TRUE; }
    void UpdateCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    BOOL ExpandRangeByCoveredCells(CGXGridCore*, CGXRange&) override { return FALSE; }
    void RemoveCoveredRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    void RemoveCoveredCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
};

struct ClearSpy : CGXAbstractGridClearCellsImp {
    BOOL CanClear(CGXGridCore*) override { return TRUE; }
    BOOL Clear(CGXGridCore*, BOOL) override { return TRUE; }
    BOOL ClearCells(CGXGridCore*, const CGXRangeList&, BOOL) override { return TRUE; }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngineClasses(); }
    void TearDown() override { AfxDeleteTempMaps(); }

    TestFactory* SetFactory() {
        auto* factory = new TestFactory;
        GridLibraryState::Instance().factory.reset(factory);
        return factory;
    }
};

TEST_F(CoreTest, TheFactoryInstallsFeaturesAndAbsentOnesAnswerZero) {
    TestFactory* factory = SetFactory();
    factory->install = [](CGXGridCore* grid) {
        grid->InstallFeature<CoveredSpy>(kFeatureCoveredCells);
        grid->InstallFeature<ClearSpy>(kFeatureClearCells);
        grid->InstallFeature<ClearSpy>(kFeatureClearCells); // a second install keeps the first
    };
    CGXGridCore grid;
    std::vector<int> installed;
    for (int entry = 0; entry < kGridFeatureCount; ++entry) {
        if (grid.GetFeature(entry)) {
            installed.push_back(entry);
        }
    }
    EXPECT_EQ(installed, (std::vector<int>{kFeatureCoveredCells, kFeatureClearCells}));
    EXPECT_EQ(grid.GetAutoDeleteCount(), 2u);
    EXPECT_TRUE(grid.CanClear());

    EXPECT_FALSE(grid.Undo());
    EXPECT_FALSE(grid.Copy());
    EXPECT_FALSE(grid.CanPaste());
    EXPECT_FALSE(grid.HideRows(1, 2));
    EXPECT_TRUE(grid.GetCopyTextRowCol(1, 1).IsEmpty());
    CTestCmdUI undo;
    grid.OnUpdateEditUndo(&undo);
    EXPECT_FALSE(undo.m_bEnabled);
    CTestCmdUI redo;
    grid.OnUpdateEditRedo(&redo);
    EXPECT_FALSE(redo.m_bEnabled);
}

TEST_F(CoreTest, ControlRegistryCachesFallsBackAndReplaces) {
    TestFactory* factory = SetFactory();
    factory->makeControls = false;
    CGXGridCore grid;
    EXPECT_EQ(grid.GetRegisteredControl(0), nullptr); // no default control yet: null, not a crash

    std::vector<std::string> log;
    bool firstDeleted = false;
    auto* first = new SpyControl(&grid, &log, &firstDeleted);
    grid.RegisterControl(10, first, FALSE, FALSE);
    EXPECT_EQ(grid.GetRegisteredControl(0), first); // the first control is the default, asked for or not

    // Unknown to the grid and the factory: the default control, asked of the factory once per miss.
    EXPECT_EQ(grid.GetRegisteredControl(77), first);
    EXPECT_EQ(factory->created, 1);

    factory->makeControls = true;
    CGXControl* made = grid.GetRegisteredControl(78);
    EXPECT_NE(made, first);
    EXPECT_EQ(grid.GetRegisteredControl(78), made);
    EXPECT_EQ(factory->created, 2); // the second lookup hit the cache

    auto* second = new SpyControl(&grid, &log);
    grid.RegisterControl(10, second, FALSE, FALSE);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(grid.GetDefaultControl(), second); // a replaced default is replaced as default
}

TEST_F(CoreTest, GridRectComesFromPrintingExplicitOrClientAndIsNeverInverted) {
    TestGrid grid;
    GridHost host(&grid, 200, 100);
    RECT rect{};
    grid.GetGridRect(rect);
    EXPECT_EQ(CRect(rect), CRect(0, 0, 200, 100));

    const RECT exp{10, 10, 110, 60};
    grid.SetGridRect(TRUE, &exp);
    grid.GetGridRect(rect);
    EXPECT_EQ(CRect(rect), CRect(exp));

    const RECT inverted{50, 10, 20, 60};
    grid.SetGridRect(TRUE, &inverted);
    grid.GetGridRect(rect);
    EXPECT_EQ(CRect(rect), CRect(0, 0, 0, 0));
}

TEST_F(CoreTest, InitializeNeedsTheLibraryClassAndCreatesTheModel) {
    TestGrid grid;
    GridHost host(&grid);
    ASSERT_TRUE(::UnregisterClassW(u"GXWND", AfxGetInstanceHandle()));
    EXPECT_THROW(
        try { grid.Initialize(); } catch (CNotSupportedException* e) {
            e->Delete();
            throw 1;
        },
        int);
    EXPECT_EQ(grid.GetParam(), nullptr);

    RegisterEngineClasses();
    auto* param = new CGXGridParam;
    param->m_nFrozenRows = 2;
    param->m_nSavedCurrentRow = 3; // beyond the counts: not restored
    grid.SetParam(param, TRUE);
    grid.m_nTopRow = 1;
    grid.Initialize();
    ASSERT_EQ(grid.GetParam(), param);
    EXPECT_NE(param->GetProperties(), nullptr);
    EXPECT_NE(param->GetStylesMap(), nullptr);
    EXPECT_NE(param->GetData(), nullptr);
    EXPECT_EQ(grid.GetTopRow(), 3u);
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
}

TEST_F(CoreTest, InitializeRestoresASavedCurrentCellInsideTheCounts) {
    TestGrid grid;
    GridHost host(&grid);
    auto* param = new CGXGridParam;
    auto* data = new CGXData;
    data->SetRowCount(5);
    data->SetColCount(5);
    param->SetData(data, TRUE);
    param->m_nSavedCurrentRow = 5; // the last row is inside the counts
    param->m_nSavedCurrentCol = 2;
    grid.SetParam(param, TRUE);
    grid.Initialize();
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 5u);
    EXPECT_EQ(col, 2u);

    // The parameter remembers the cell made current: another grid on it starts there.
    ASSERT_TRUE(grid.SetCurrentCell(3, 4));
    TestGrid second;
    GridHost secondHost(&second);
    second.SetParam(param, FALSE);
    second.Initialize();
    EXPECT_TRUE(second.GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 4u);
}

// True when the call raised the framework's not-supported exception.
template <class Call>
bool RaisesNotSupported(Call call) {
    try {
        call();
    } catch (CNotSupportedException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST_F(CoreTest, BaseStylesComeFromTheStylesMapOrRaiseNotSupported) {
    CGXGridCore bare;
    EXPECT_TRUE(RaisesNotSupported([&] { bare.GetStandardStyle(); })); // no parameter object

    TestGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    const CGXStylesMap& map = *grid.GetParam()->GetStylesMap();
    const CGXStyle* standard = nullptr;
    ASSERT_TRUE(map.LookupBaseStyle(map.standardStyleId, standard));
    EXPECT_EQ(&grid.GetStandardStyle(), standard);
    EXPECT_EQ(&grid.GetBaseStyle(map.standardStyleId), standard);
    EXPECT_TRUE(RaisesNotSupported([&] { grid.GetBaseStyle(4321); }));
}

TEST_F(CoreTest, SetParamKeepsTheSameObjectAndDeletesAnOwnedOne) {
    CGXGridCore grid;
    auto* param = new CGXGridParam;
    grid.SetParam(param, TRUE);
    grid.SetParam(param, TRUE); // the same object stays
    EXPECT_EQ(grid.GetParam(), param);
    CGXGridParam borrowed;
    grid.SetParam(&borrowed, FALSE); // the owned one is deleted (the sanitizer sees a leak otherwise)
    EXPECT_EQ(grid.GetParam(), &borrowed);
}

TEST_F(CoreTest, PaintingBeforeInitialisationDrawsNothingAndValidates) {
    TestGrid grid;
    GridHost host(&grid);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, TRUE);
    host.Paint();
    EXPECT_FALSE(host.HasUpdate());
}

// A grid whose validation request answer is chosen by the test.
class ValidatingGrid : public TestGrid {
public:
    BOOL OnValidateCurrentCellRequest(WPARAM) override { return answer; }
    BOOL answer = TRUE;
};

TEST_F(CoreTest, TheValidationRequestMessageAnswersTheInverse) {
    ValidatingGrid grid;
    GridHost host(&grid);
    EXPECT_EQ(grid.SendMessage(WM_GX_VALIDATEREQUEST, 0, 0), FALSE);
    grid.answer = FALSE;
    EXPECT_EQ(grid.SendMessage(WM_GX_VALIDATEREQUEST, 0, 0), TRUE);
}

TEST_F(CoreTest, ATemplateMadeGridDeletesItselfAnApplicationOneDoesNot) {
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), u"p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    // As a dialog template creates it: by class name, with no object behind it.
    HWND hwnd = ::CreateWindowExW(0, u"CGXGridWnd", u"", WS_CHILD, 0, 0, 50, 50, parent.m_hWnd, nullptr,
                                  AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* made = dynamic_cast<CGXGridWnd*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(CGXGridWnd::IsLibraryCreated(made));
    ::DestroyWindow(hwnd);
    EXPECT_FALSE(CGXGridWnd::IsLibraryCreated(made));

    {
        TestGrid own;
        own.Create(u"CGXGridWnd", u"", WS_CHILD, CRect(0, 0, 50, 50), &parent, 1);
        EXPECT_FALSE(CGXGridWnd::IsLibraryCreated(&own));
        own.DestroyWindow();
        EXPECT_EQ(own.GetSafeHwnd(), nullptr); // still alive: the destructor runs at scope end
    }
    parent.DestroyWindow();
}

// The style word of a template-made grid: WS_VSCROLL and WS_HSCROLL choose the bars shown as needed, 0x200 (or
// the window's frame flag) a sunken frame drawn into the parent around the grid, after the system's own
// non-client painting.
TEST_F(CoreTest, TheStyleWordChoosesTheScrollBarsAndTheFrame) {
    constexpr DWORD kFrameStyle = 0x200;
    const struct {
        DWORD style;
        BOOL frameFlag;
        int vertMode, horzMode;
        bool framed;
    } cases[] = {
        {WS_VSCROLL | WS_BORDER | kFrameStyle, FALSE, 10, 0, true},
        {WS_HSCROLL, FALSE, 0, 10, false},
        {WS_BORDER, TRUE, 0, 0, true},
    };
    for (const auto& c : cases) {
        TestGrid grid;
        GridHost host(&grid, 200, 100, c.style);
        grid.m_bDrawFrame = c.frameFlag;
        grid.InitializeFromStyle();
        EXPECT_EQ(grid.GetScrollBarMode(SB_VERT), c.vertMode) << c.style;
        EXPECT_EQ(grid.GetScrollBarMode(SB_HORZ), c.horzMode) << c.style;

        const COLORREF paper = RGB(1, 2, 3);
        {
            CClientDC dc(&host.Host());
            dc.FillSolidRect(CRect(0, 0, 240, 140), paper);
        }
        testsupport::DrawingLog drawing;
        grid.SendMessage(WM_NCPAINT, 1, 0);
        // The grid sits at (10, 10) in its host; the frame starts two pixels outside it, left and above, and
        // ends three outside, right and below.
        EXPECT_EQ(DisplayGetPixel(host.Host().GetSafeHwnd(), 8, 8) != paper, c.framed) << c.style;
        EXPECT_EQ(DisplayGetPixel(host.Host().GetSafeHwnd(), 4, 4), paper) << c.style;
        const std::vector<GdiRecord> frame = drawing.Where([&](const GdiRecord& r) {
            return r.op == "DrawEdge" && r.window == host.Host().GetSafeHwnd();
        });
        ASSERT_EQ(frame.empty(), !c.framed) << drawing.Dump();
        if (c.framed) {
            EXPECT_EQ(GdiFormatRecord(frame.front()).rfind("DrawEdge(8,8,213,113,", 0), 0u) << drawing.Dump();
            EXPECT_FALSE(drawing.OnWindow(grid.GetSafeHwnd()).empty()) << "the system's border first";
        }
    }
}

// The grid paints every pixel itself: the background is never erased.
TEST_F(CoreTest, TheBackgroundIsNeverErased) {
    TestGrid grid;
    GridHost host(&grid, 200, 100);
    grid.Initialize();
    CClientDC dc(&grid);
    dc.FillSolidRect(CRect(0, 0, 200, 100), RGB(1, 2, 3));
    EXPECT_TRUE(grid.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0));
    EXPECT_EQ(host.Pixel(50, 50), RGB(1, 2, 3));
}

// ---- Layout loading

class LayoutTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        GridLibraryState& state = GridLibraryState::Instance();
        InstallAppFeature<CGXGridDocSerializeImp>(state.docSerializeImp);
        InstallAppFeature<CGXStyleSerializeImp>(state.styleSerializeImp);
    }

    static Bytes Layout(CObject& root) {
        return Store([&](CArchive& ar) { ar.WriteObject(&root); });
    }
    static CObject* Read(Bytes bytes) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CObject* object = ReadArchiveObject(&file, RUNTIME_CLASS(CGXGridParam));
        file.Detach();
        return object;
    }
};

TEST_F(LayoutTest, AParameterObjectRoundTrips) {
    CGXGridParam param;
    param.m_nFrozenRows = 2;
    param.m_strTabName = u"Sats";
    std::unique_ptr<CObject> read{Read(Layout(param))};
    auto* loaded = dynamic_cast<CGXGridParam*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nFrozenRows, 2u);
    EXPECT_EQ(loaded->m_strTabName, CString(u"Sats"));
}

TEST_F(LayoutTest, AnotherRootClassOrATruncatedLayoutGivesNull) {
    CGXStyle style;
    EXPECT_EQ(Read(Layout(style)), nullptr); // read, found of another class, deleted

    CGXGridParam param;
    Bytes bytes = Layout(param);
    for (size_t cut : {bytes.size() / 2, size_t{3}, size_t{0}}) {
        EXPECT_EQ(Read(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))), nullptr) << cut;
    }
}

TEST_F(LayoutTest, AMissingResourceGivesNull) {
    EXPECT_EQ(LoadGridLayoutResource(u"NOSUCHLAYOUT"), nullptr);
}

// ---- Read-only, printing and zoom around an initialised grid

class CoreStateTest : public EngineFixture {};

// Turning read-only on or off starts the edited cell's control afresh, so that it takes the new state.
TEST_F(CoreStateTest, ReadOnlyRestartsTheEditedCellsControl) {
    Init();
    ASSERT_TRUE(grid.SetCurrentCell(2, 3, 0x10 | 0x0A));
    EXPECT_TRUE(spy->IsActive()); // 0x10 starts editing the new cell at once
    log.clear();
    EXPECT_TRUE(grid.SetReadOnly(TRUE));
    EXPECT_TRUE(grid.IsReadOnly());
    EXPECT_EQ(log, (std::vector<std::string>{"ResetCell", "Hide", "InitCell 2,3"}));
}

// Printing stores the edited cell and ends its editing first; it starts below the frozen rows and columns,
// and the properties know of it while it lasts.
TEST_F(CoreStateTest, PrintingStoresTheEditedCellAndStartsBelowTheFrozenLines) {
    Init();
    grid.SetFrozenRows(2, 0);
    grid.SetFrozenCols(1, 0);
    grid.SetTopRow(7);
    ASSERT_TRUE(grid.SetCurrentCell(8, 3));
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    log.clear();
    grid.SetPrintingMode(TRUE, TRUE);
    EXPECT_NE(std::find(log.begin(), log.end(), "StoreValue"), log.end());
    EXPECT_FALSE(spy->IsActive());
    EXPECT_EQ(grid.GetTopRow(), 3u);
    EXPECT_EQ(grid.GetLeftCol(), 2u);
    EXPECT_TRUE(grid.GetParam()->GetProperties()->printing);
    // While printing there is a current cell only for those who ask to see it; -1 matches any line.
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
    EXPECT_TRUE(grid.GetCurrentCell(row, col, TRUE));
    EXPECT_EQ(row, 8u);
    EXPECT_FALSE(grid.IsCurrentCell(8, 3));
    EXPECT_TRUE(grid.IsCurrentCell(kGridNoRowCol, 3, TRUE));
    EXPECT_FALSE(grid.IsCurrentCell(kGridNoRowCol, 4, TRUE));
    grid.SetPrintingMode(FALSE);
    EXPECT_EQ(grid.GetTopRow(), 7u);
    EXPECT_FALSE(grid.GetParam()->GetProperties()->printing);
}

// The zoom is kept in the properties: another grid on the same parameter starts at it.
TEST_F(CoreStateTest, AGridStartsAtTheZoomItsPropertiesKeep) {
    Init();
    grid.SetZoom(150);
    TestGrid second;
    GridHost secondHost(&second);
    second.SetParam(grid.GetParam(), FALSE);
    second.Initialize();
    EXPECT_EQ(second.GetZoom(), 150);
}

// Rows 3 to 5 of column 2 merged column-wise.
struct MergeColumnTwo : CGXAbstractGridMergeCellsImp {
    BOOL GetMergedCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col, CGXRange& range, ROWCOL kind) override {
        if (kind != 1 || col != 2 || row < 3 || row > 5) {
            return FALSE;
        }
        range = CGXRange(3, 2, 5, 2);
        return TRUE;
    }
};

TEST_F(CoreStateTest, ASpannedRangeIsFoundInEitherMergeDirectionAndNullOutsideAny) {
    grid.InstallFeature<MergeColumnTwo>(kFeatureMergeCells);
    Init();
    CGXRange range;
    EXPECT_EQ(grid.GetSpannedRangeRowCol(4, 2, range), &range);
    EXPECT_EQ(range, CGXRange(3, 2, 5, 2));
    EXPECT_EQ(grid.GetSpannedRangeRowCol(4, 3, range), nullptr);
}

struct FloatRowFour : CGXAbstractGridFloatCellsImp {
    BOOL GetFloatedCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col, CGXRange& range) override {
        if (row != 4 || col < 2 || col > 4) {
            return FALSE;
        }
        range = CGXRange(4, 2, 4, 4);
        return TRUE;
    }
};

// A merged range comes before a floated one that holds the same cell.
TEST_F(CoreStateTest, ASpannedRangeIsTheMergedOneBeforeTheFloatedOne) {
    grid.InstallFeature<MergeColumnTwo>(kFeatureMergeCells);
    grid.InstallFeature<FloatRowFour>(kFeatureFloatCells);
    Init();
    CGXRange range;
    EXPECT_EQ(grid.GetSpannedRangeRowCol(4, 2, range), &range);
    EXPECT_EQ(range, CGXRange(3, 2, 5, 2));
    EXPECT_EQ(grid.GetSpannedRangeRowCol(4, 3, range), &range);
    EXPECT_EQ(range, CGXRange(4, 2, 4, 4));
}

// The page's drawing rectangle gives up the properties' margins: top, left, bottom and right.
TEST_F(CoreStateTest, PrintMarginsMoveTheDrawingRectangleInwards) {
    Init();
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->margins[0] = 10;
    properties->margins[1] = 20;
    properties->margins[2] = 30;
    properties->margins[3] = 40;
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, 500, 600);
    grid.ApplyPrintMargins(nullptr, &info);
    EXPECT_EQ(info.m_rectDraw, CRect(20, 10, 460, 570));
}

TEST_F(CoreStateTest, ATextNotFoundBeeps) {
    std::vector<UINT> beeps;
    const MessageBeepHandler previous = DisplaySetMessageBeepHandler([&beeps](UINT type) {
        beeps.push_back(type);
        return TRUE;
    });
    grid.OnTextNotFound(u"absent");
    DisplaySetMessageBeepHandler(previous);
    EXPECT_EQ(beeps, std::vector<UINT>{0});
}

} // namespace
} // namespace gridtest
