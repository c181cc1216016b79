// The library's program-wide state: the options new grids take, the grids that use a properties object, and
// the system-colour cache.
#include "grid/base/GridSysColorCache.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStylesMap.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

// Header borders come with the options' line mode and header look together; the pen style and the line mode
// reach every new parameter object.
TEST(LibraryStateTest, TheOptionsShapeNewParametersAndHeaderStyles) {
    const struct {
        int lineMode, penStyle, headerLook;
        bool headerBorders;
    } cases[] = {{1, PS_DOT, 1, true}, {0, PS_DOT, 1, false}, {1, PS_DOT, 0, false}};
    for (const auto& c : cases) {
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
        TestGrid grid;
        GridHost host(&grid);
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
    cache.colors[COLOR_BTNFACE] = RGB(1, 2, 3);
    EXPECT_EQ(GridSysColorCache::GetColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(GridSysColorCache::GetColor(30), ::GetSysColor(30));
    GridSysColorCache::Refresh();
}

} // namespace
} // namespace gridtest
