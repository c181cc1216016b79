// The library's program-wide state: the options new grids take, the grids that use a properties object, and
// the system-colour cache.
#include "grid/base/GridSysColorCache.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/display/WindowApi.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/CStringPrinter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace gridtest {
namespace {

// Header borders come with the options' line mode and header look together; the pen style and the line mode
// reach every new parameter object.
TEST(LibraryStateTest, TheOptionsShapeNewParametersAndHeaderStyles) {
    // Header borders are expected in the first case alone, where line mode and header look are
    // both 1; each of the other two turns one of them off.
    const struct {
        int lineMode, penStyle, headerLook;
        bool headerBorders;
    } cases[] = {{1, PS_DOT, 1, true}, {0, PS_DOT, 1, false}, {1, PS_DOT, 0, false}};
    for (const auto& c : cases) {
        // The options are shared by the whole program and read when an object is made, so they
        // have to be set before the parameter object and the styles map below.
        SetGridLibraryOptions(c.lineMode, c.penStyle, c.headerLook);
        CGXGridParam param;
        EXPECT_EQ(param.m_bGridLinesAtRightBottom != FALSE, c.lineMode != 0) << c.lineMode << c.headerLook;
        EXPECT_EQ(param.m_nGridLineStyle, c.penStyle);

        CGXStylesMap map;
        map.CreateStandardStyles();
        for (WORD id : {map.columnHeaderStyleId, map.rowHeaderStyleId}) {
            const CGXStyle* header = nullptr;
            ASSERT_TRUE(map.LookupBaseStyle(id, header));
            EXPECT_EQ(header->HasBorder(kBorderTop), c.headerBorders) << c.lineMode << c.headerLook;
            if (c.headerBorders) {
                // The left border is set but with the null pen, so it counts as present and draws
                // nothing.
                EXPECT_EQ(header->GetBorders(kBorderLeft).GetStyle(), static_cast<unsigned>(PS_NULL));
            }
        }
    }
}

TEST(LibraryStateTest, APropertiesObjectKnowsItsFirstGridUntilThatGridGoes) {
    RegisterEngineClasses();
    CGXGridParam param; // outlives the grid
    const CGXProperties* properties = nullptr;
    {
        // The inner block ends the grid's life while param and its properties live on, so the
        // lookup after it still has a valid object to ask about.
        TestGrid grid;
        GridHost host(&grid);
        // The parameter object is a local that outlives the grid, so the grid must not delete it;
        // hence FALSE.
        grid.SetParam(&param, FALSE);
        grid.Initialize();
        properties = param.GetProperties();
        EXPECT_EQ(GridLibraryState::Instance().GetFirstGridOfProperties(properties), &grid);
    }
    EXPECT_EQ(GridLibraryState::Instance().GetFirstGridOfProperties(properties), nullptr);
    AfxDeleteTempMaps();
}

TEST(LibraryStateTest, CachedSystemColoursAreKeptAndLaterOnesAskedLive) {
    GridSysColorCache::Refresh();
    GridSysColorCache& cache = GridSysColorCache::Instance();
    // Plants a colour the system is unlikely to use. Getting it back shows that the value came
    // from the cache and not from a fresh system call.
    cache.colors[COLOR_BTNFACE] = RGB(1, 2, 3);
    EXPECT_EQ(GridSysColorCache::GetColor(COLOR_BTNFACE), RGB(1, 2, 3));
    // Index 30 lies past the cached ones, so GetColor has to pass it on to the system.
    EXPECT_EQ(GridSysColorCache::GetColor(30), ::GetSysColor(30));
    GridSysColorCache::Refresh();
    EXPECT_EQ(GridSysColorCache::GetColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE)) << "refilled";
}

// Each text slot holds its own string, the clipboard format carries the module in its name, and the
// library's window classes have their class styles.
TEST(LibraryStateTest, StartUpLoadsTheTextsAndRegistersTheFormatAndClasses) {
    GridLibraryState& state = GridLibraryState::Instance();
    state.LoadTexts();
    // Pairs each slot with its exact text, so two texts loaded into each other's slots fail as
    // surely as a missing one.
    const std::pair<int, const char16_t*> texts[] = {
        {kTextRedoing, u"Redoing %1 ..."},
        {kTextUndoing, u"Undoing %1 ..."},
        {kTextUndoInfo, u"Generating undo information ..."},
        {kTextStoringCells, u"Storing cells ...."},
        {kTextRestoringCells, u"Restoring cells ..."},
        {kTextCells, u"Cells."},
        {kTextRemovingRows, u"Removing rows ..."},
        {kTextRemovingColumns, u"Removing columns ..."},
        {kTextMoveRows, u"Move Rows"},
        {kTextMoveColumns, u"Move Columns"},
        {kTextInsertRows, u"Insert Rows"},
        {kTextInsertColumns, u"Insert Columns"},
        {kTextCopyingText, u"Copying text format ..."},
        {kTextCopyingInternal, u"Copying internal format ..."},
        {kTextCutData, u"Cut Data."},
        {kTextClearCells, u"Clear Cells"},
        {kTextCutting, u"Cutting data ..."},
        {kTextPasting, u"Pasting data from clipboard..."},
        {kTextPaste, u"Paste."},
        {kTextReplacing, u"Replacing values ..."},
        {kTextReplaceAll, u"Replace All"},
        {kTextSearching, u"Searching values ..."},
        {kTextResizingRows, u"Resizing Rows"},
        {kTextResizingColumns, u"Resizing Columns"},
        {kTextFreezeRows, u"Freeze Rows"},
        {kTextFreezeColumns, u"Freeze Columns"},
        {kTextCurrentCell, u"Current Cell"},
        {kTextClipboardSize, u"Clipboard size is different from selected range"},
        {kTextCopy, u"Copy"},
        {kTextMove, u"Move"},
    };
    for (const auto& [slot, text] : texts) {
        EXPECT_EQ(state.texts[slot], text) << slot;
    }
    // These four texts live in a separate set and not in state.texts, so the loop above does not
    // cover them.
    EXPECT_EQ(GetLongOperationTexts().processing, u"Processing...");
    EXPECT_EQ(GetLongOperationTexts().done, u"Done.");
    EXPECT_EQ(GetLongOperationTexts().pressEscape, u"Press ESC to cancel");
    EXPECT_EQ(GetLongOperationTexts().askAbort, u"Do you want to abort the operation?");

    state.SetFactory(nullptr);
    WCHAR name[128] = {};
    // The call returns the length of the name, or 0 when the format is not registered, in which
    // case there is nothing to compare.
    ASSERT_GT(GetClipboardFormatNameW(state.clipboardFormat, name, 128), 0);
    CString expected;
    // The cast to unsigned keeps the low 32 bits of the handle: in a 64-bit process 0x7FF612340000
    // gives "Grid Styles 12340000". The code that builds the name has to shorten it the same way.
    expected.Format(u"Grid Styles %08x",
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(AfxGetInstanceHandle())));
    EXPECT_EQ(CString(name), expected);

    RegisterGridWindowClasses(AfxGetInstanceHandle());
    // The whole style word is compared for these three classes, while GXEDIT below is checked for
    // the global class bit only.
    const std::pair<const char16_t*, UINT> classes[] = {
        {u"GXWND", 0x400B}, {u"GXNDBLCLKSWND", 0x4003}, {u"GxMdiFrame", 0x4008}};
    for (const auto& [className, style] : classes) {
        WNDCLASSW wc{};
        ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), className, &wc));
        EXPECT_EQ(wc.style, style);
    }
    WNDCLASSW edit{};
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), u"GXEDIT", &edit));
    EXPECT_TRUE(edit.style & CS_GLOBALCLASS);
}

// Two grids on one parameter object: the one that goes leaves the other as the properties' user, and the
// entry goes only with the last of them.
TEST(LibraryStateTest, AGridThatGoesLeavesTheOtherUsersOfItsObjects) {
    RegisterEngineClasses();
    CGXGridParam param;
    GridLibraryState& state = GridLibraryState::Instance();
    const CGXProperties* properties = nullptr;
    // Declared outside the inner block so that it outlives the first grid, and after param so that
    // it is destroyed before the object it uses.
    TestGrid second;
    GridHost secondHost(&second);
    {
        TestGrid first;
        GridHost firstHost(&first);
        // The first grid is set up before the second, which makes it the one the lookup returns
        // while both are alive.
        first.SetParam(&param, FALSE);
        first.Initialize();
        second.SetParam(&param, FALSE);
        second.Initialize();
        properties = param.GetProperties();
        EXPECT_EQ(state.GetFirstGridOfProperties(properties), &first);
    }
    EXPECT_EQ(state.GetFirstGridOfProperties(properties), &second);
    ASSERT_EQ(state.usersOfObject.count(&param), 1U);
    // Requires exactly one user left, so an entry for the destroyed grid or a doubled one for the
    // second would fail.
    EXPECT_EQ(state.usersOfObject.at(&param), std::vector<CGXGridCore*>{&second});
    state.UnregisterGrid(&second);
    // The entry itself must be gone. A list left empty under the key would still count as 1.
    EXPECT_EQ(state.usersOfObject.count(&param), 0U);
    AfxDeleteTempMaps();
}

// A grid borrows its parent's scroll bars only while no window above it is minimised, unless asked to
// accept that; a parent of another class is never its lender.
TEST(LibraryStateTest, AParentOfTheClassIsFoundUnlessAWindowAboveIsMinimised) {
    TestGrid grid;
    GridHost host(&grid);
    CWnd* parent = &host.Host();
    EXPECT_EQ(FindParentOfClass(&grid, RUNTIME_CLASS(CWnd), FALSE), parent);
    // Passes TRUE, so a minimised window cannot be the reason for the null result; no parent of
    // that class exists.
    EXPECT_EQ(FindParentOfClass(&grid, RUNTIME_CLASS(CFrameWnd), TRUE), nullptr);
    parent->ShowWindow(SW_MINIMIZE);
    // Without this check a window that failed to minimise would make the next expectation fail for
    // a misleading reason.
    ASSERT_TRUE(parent->IsIconic());
    EXPECT_EQ(FindParentOfClass(&grid, RUNTIME_CLASS(CWnd), FALSE), nullptr);
    EXPECT_EQ(FindParentOfClass(&grid, RUNTIME_CLASS(CWnd), TRUE), parent);
    AfxDeleteTempMaps();
}

// A refresh reads every named colour afresh from its own system colour.
TEST(LibraryStateTest, ARefreshReadsEachNamedColourFromItsSystemColour) {
    GridSysColorCache& cache = GridSysColorCache::Instance();
    // Pairs a pointer to each colour field with its system index, so one loop can overwrite the
    // fields and another compare them. A new named colour needs a row here to be covered.
    const std::pair<COLORREF GridSysColorCache::*, int> named[] = {
        {&GridSysColorCache::buttonFace, COLOR_BTNFACE},
        {&GridSysColorCache::buttonShadow, COLOR_BTNSHADOW},
        {&GridSysColorCache::buttonHighlight, COLOR_BTNHIGHLIGHT},
        {&GridSysColorCache::windowFrame, COLOR_WINDOWFRAME},
        {&GridSysColorCache::light3d, COLOR_3DLIGHT},
        {&GridSysColorCache::darkShadow3d, COLOR_3DDKSHADOW},
        {&GridSysColorCache::windowText, COLOR_WINDOWTEXT},
        {&GridSysColorCache::window, COLOR_WINDOW},
        {&GridSysColorCache::highlight, COLOR_HIGHLIGHT},
        {&GridSysColorCache::highlightText, COLOR_HIGHLIGHTTEXT},
    };
    for (const auto& [field, index] : named) {
        // Overwrites all listed fields before the refresh, so a field that it skips keeps RGB(1,
        // 2, 3) and shows up in the comparison below.
        cache.*field = RGB(1, 2, 3);
    }
    GridSysColorCache::Refresh();
    for (const auto& [field, index] : named) {
        EXPECT_EQ(cache.*field, ::GetSysColor(index)) << index;
    }
}

} // namespace
} // namespace gridtest
