// What the engine tells the objects that may stand beside it: the library's state observers (a grid's new
// current cell and its activation), a grid's message filter (started, shown messages first, told of
// structure changes), a tab window's name interface at the initial update; and the two flags a control sets
// while a server it opens takes the focus.
#include "grid/param/CGXData.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/base/CodePage.h"
#include "platform/display/WindowMessages.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

struct LoggingObserver : CGXGridStateObserver {
    explicit LoggingObserver(std::vector<std::string>* log) : m_log(log) {}
    void OnGridStateChanged(CGXGridCore* grid) override { Log("state", grid); }
    void OnGridActivated(CGXGridCore* grid) override { Log("activated", grid); }
    void Log(const char* what, CGXGridCore* grid) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        grid->GetCurrentCell(row, col);
        m_log->push_back(std::string(what) + " " + SpyControl::Cell(row, col));
    }
    std::vector<std::string>* m_log;
};

struct LoggingFilter : CGXAbstractGridMessageFilter {
    explicit LoggingFilter(std::vector<std::string>* log) : m_log(log) {}
    BOOL PreTranslateMessage(CGXGridCore*, MSG* msg) override {
        m_log->push_back("message " + std::to_string(msg->message));
        return msg->message == WM_KEYDOWN;
    }
    void OnStructureChanged(CGXGridCore* grid) override {
        m_log->push_back("structure " + std::to_string(grid->GetRowCount()));
    }
    void Start(CGXGridCore*) override { m_log->push_back("start"); }
    std::vector<std::string>* m_log;
};

// Names every window's tab "Sheet 7" and logs the names it is given.
struct NamingTabs : CGXAbstractTabWndInterface {
    explicit NamingTabs(std::vector<std::string>* log) : m_log(log) {}
    void TabNameOfWindow(CWnd*, CString& name, BOOL set) override {
        if (set) {
            m_log->push_back("named " + Utf16ToUtf8(std::u16string(name.GetString())));
        } else {
            name = u"Sheet 7";
        }
    }
    void GetTabNameAt(CString&, CWnd*, int) override {}
    std::vector<std::string>* m_log;
};

// Opens a server over its cell at the click's release: the focus goes elsewhere and the click is over.
class InterruptingControl : public SpyControl {
public:
    using SpyControl::SpyControl;
    BOOL LButtonUp(UINT, POINT, UINT) override {
        Grid()->m_bClickInterrupted = TRUE;
        return TRUE;
    }
};

struct CoreHooksTest : EngineFixture {
    void TearDown() override {
        GridLibraryState& state = GridLibraryState::Instance();
        state.stateObserver1.reset();
        state.stateObserver2.reset();
        state.tabWndInterface = std::move(savedTabs);
        EngineFixture::TearDown();
    }
    std::vector<std::string> events;
    std::unique_ptr<CGXAbstractTabWndInterface> savedTabs =
        std::move(GridLibraryState::Instance().tabWndInterface);
};

TEST_F(CoreHooksTest, TheStateObserversHearOfTheCurrentCellAndTheActivation) {
    GridLibraryState& state = GridLibraryState::Instance();
    state.stateObserver1 = std::make_unique<LoggingObserver>(&events);
    state.stateObserver2 = std::make_unique<LoggingObserver>(&events);
    // A parameter that remembers its current cell makes it current at the initial update.
    auto* param = new CGXGridParam;
    param->m_nSavedCurrentRow = 3;
    param->m_nSavedCurrentCol = 2;
    auto* data = new CGXData;
    data->SetRowCount(5);
    data->SetColCount(5);
    param->SetData(data, TRUE);
    grid.SetParam(param, TRUE);
    Init(5, 5);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
              (std::vector<std::string>{"state 3,2", "state 3,2"}));

    events.clear();
    ASSERT_TRUE(grid.SetCurrentCell(4, 4));
    EXPECT_EQ(std::count(events.begin(), events.end(), "state 4,4"), 2) << ::testing::PrintToString(events);

    events.clear();
    EXPECT_TRUE(grid.OnActivateGrid(TRUE));
    EXPECT_EQ(std::count(events.begin(), events.end(), "activated 4,4"), 2);
}

TEST_F(CoreHooksTest, TheMessageFilterStartsSeesMessagesFirstAndHearsOfStructureChanges) {
    grid.SetMessageFilter(new LoggingFilter(&events));
    Init(5, 5);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "start");

    events.clear();
    ASSERT_TRUE(grid.InsertRows(2, 2));
    ASSERT_TRUE(grid.RemoveRows(1, 1));
    grid.SetRowCount(3);
    EXPECT_EQ(events, (std::vector<std::string>{"structure 7", "structure 6", "structure 3"}));

    events.clear();
    MSG key{grid.GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_TRUE(grid.PreTranslateGridMessage(&key)) << "the filter took it";
    MSG up{grid.GetSafeHwnd(), WM_KEYUP, 'A', 0, 0, {}};
    EXPECT_FALSE(grid.PreTranslateGridMessage(&up));
    EXPECT_EQ(events, (std::vector<std::string>{"message 256", "message 257"}));
    grid.SetMessageFilter(nullptr);
}

TEST_F(CoreHooksTest, AtTheInitialUpdateTheTabAndTheParameterAgreeOnTheSheetsName) {
    GridLibraryState::Instance().tabWndInterface = std::make_unique<NamingTabs>(&events);
    Init(2, 2);
    EXPECT_EQ(grid.GetParam()->m_strTabName, CString(u"Sheet 7")) << "an unnamed parameter takes the tab's";
    EXPECT_TRUE(events.empty());

    TestGrid named;
    GridHost namedHost(&named);
    auto* param = new CGXGridParam;
    param->m_strTabName = u"Orders";
    named.SetParam(param, TRUE);
    named.Initialize();
    EXPECT_EQ(events, (std::vector<std::string>{"named Orders"})) << "a named one names the tab";
}

TEST_F(CoreHooksTest, WhileAServerOpensTheGridStaysActiveAndTheClickEndsThere) {
    Init(21, 9);
    ASSERT_TRUE(grid.OnActivateGrid(TRUE));
    grid.m_bLockActivateGrid = TRUE;
    EXPECT_FALSE(grid.OnActivateGrid(FALSE));
    EXPECT_TRUE(grid.IsGridActive());
    grid.m_bLockActivateGrid = FALSE;

    // Row 16 shows in part at the window's bottom: a click on it brings it into view, unless the click was
    // taken over by what it opened.
    for (bool interrupting : {false, true}) {
        grid.SetTopRow(1);
        grid.SetCurrentCell(1, 1);
        if (interrupting) {
            grid.RegisterControl(0x7003, new InterruptingControl(&grid, &log), TRUE, FALSE);
        }
        const POINT at{CellCentre(16, 1).x, 295};
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_TRUE(grid.IsCurrentCell(16, 1)) << interrupting;
        EXPECT_EQ(grid.GetTopRow(), interrupting ? 1u : 2u) << interrupting;
    }
}

} // namespace
} // namespace gridtest
