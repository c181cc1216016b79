// The grid's font selection: zoomed sizes, the standard font left selected, the character width rule, and
// caches that stay while a paint runs.
#include "grid/style/CGXFont.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

class CachesTest : public EngineFixture {
protected:
    void SetUp() override {
        Init();
        dc.CreateCompatibleDC(nullptr);
    }
    static CGXFont Font(LPCTSTR face, double points) {
        CGXFont font;
        font.SetFaceName(face).SetSize(points);
        return font;
    }
    HGDIOBJ Selected() const { return dc.GetCurrentFont()->m_hObject; }
    HGDIOBJ CachedFont(const CGXFont& font) { return grid.CGXGridCore::GetFont(font)->m_hObject; }

    CDC dc;
};

TEST_F(CachesTest, AFontIsSelectedAtTheGridsZoom) {
    grid.SetZoom(150);
    ASSERT_NE(grid.SelectZoomedFont(&dc, Font(u"Arial", 10)), nullptr);
    EXPECT_EQ(Selected(), CachedFont(Font(u"Arial", 15)));
}

// Outside a paint the grid's own DC holds the standard font at the grid's zoom, for measuring between paints.
TEST_F(CachesTest, TheGridsDCHoldsTheStandardFontAtTheZoom) {
    ASSERT_NE(grid.GetGridDC(), nullptr); // made at 100 %: a zoom change makes it again
    grid.SetZoom(150);
    CDC* gridDC = grid.GetGridDC();
    ASSERT_NE(gridDC, nullptr);
    CGXFont zoomed(grid.GetStandardStyle().GetFont());
    zoomed.SetSize(zoomed.GetSize() * 1.5);
    EXPECT_EQ(gridDC->GetCurrentFont()->m_hObject, CachedFont(zoomed));
    // With updates locked the grid is not redrawn, and the DC still follows the zoom.
    grid.GetParam()->m_bLockUpdate = TRUE;
    grid.SetZoom(200);
    zoomed.SetSize(grid.GetStandardStyle().GetFont().GetSize() * 2);
    EXPECT_EQ(grid.GetGridDC()->GetCurrentFont()->m_hObject, CachedFont(zoomed));
    grid.GetParam()->m_bLockUpdate = FALSE;
    grid.ReleaseGridDC();
}

TEST_F(CachesTest, AStylesFontEqualToTheStandardOneIsNotSelected) {
    const CGXStyle& standard = grid.GetStandardStyle();
    ASSERT_TRUE(standard.GetIncludeFont());
    const HGDIOBJ before = Selected();
    CGXStyle same;
    same.SetFont(standard.GetFont());
    EXPECT_EQ(grid.LoadFont(&dc, &same, &standard), nullptr);
    EXPECT_EQ(Selected(), before);

    CGXStyle other;
    other.SetFont(Font(u"Courier New", 20));
    EXPECT_NE(grid.LoadFont(&dc, &other, &standard), nullptr);
    EXPECT_EQ(Selected(), CachedFont(Font(u"Courier New", 20)));
}

// The pitch bit set means a variable-pitch font, whose average width is widened by half.
TEST_F(CachesTest, AVariablePitchFontsCharacterIsHalfAgainItsAverageWidth) {
    const struct {
        LPCTSTR face;
        bool variable;
        double points;
    } faces[] = {{u"Arial", true, 10}, {u"Courier New", false, 10}, {u"Arial", true, 72}};
    for (const auto& [face, variable, points] : faces) {
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(CachedFont(Font(face, points)))));
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        ASSERT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, variable) << "the platform's pitch bit";
        int charWidth = 0;
        int lineHeight = 0;
        grid.CGXGridCore::GetFontMetrics(&dc, charWidth, lineHeight); // not the test metrics
        EXPECT_EQ(charWidth, variable ? tm.tmAveCharWidth * 3 / 2 : tm.tmAveCharWidth) << variable;
        EXPECT_EQ(lineHeight, tm.tmHeight + tm.tmExternalLeading);
        if (points > 50) {
            EXPECT_GT(tm.tmExternalLeading, 0) << "a large font with leading between its lines";
        }
    }
}

// Frees the grid's caches from inside its Draw, as a control that changes looks mid-paint would.
class FreeingControl : public SpyControl {
public:
    using SpyControl::SpyControl;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standard) override {
        const CGXStyle* before = &Grid()->LookupStyleRowCol(row, col);
        Grid()->FreeObjectCache();
        kept = kept && &Grid()->LookupStyleRowCol(row, col) == before;
        SpyControl::Draw(dc, rect, row, col, style, standard);
    }
    bool kept = true;
};

TEST_F(CachesTest, FreeingTheCachesWhileAPaintRunsChangesNothing) {
    auto* freeing = new FreeingControl(&grid, &log);
    grid.RegisterControl(0x7001, freeing, TRUE, FALSE);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    EXPECT_TRUE(freeing->kept);
}

// A cell's composed style is made once between two releases of the caches; a read-only grid composes every
// cell read-only; released styles wait on a free list of at most 501 for reuse.
TEST_F(CachesTest, ComposedStylesAreKeptPerCellAndRecycledUpToALimit) {
    const CGXStyle* style = &grid.LookupStyleRowCol(3, 4);
    EXPECT_EQ(&grid.LookupStyleRowCol(3, 4), style);
    EXPECT_FALSE(style->GetIncludeReadOnly() && style->GetReadOnly());

    grid.SetReadOnly(TRUE);
    grid.FreeObjectCache();
    const size_t free = grid.GetFreeStyleCount();
    EXPECT_GE(free, 1u);
    const CGXStyle& readOnly = grid.LookupStyleRowCol(3, 4);
    EXPECT_EQ(grid.GetFreeStyleCount(), free - 1); // taken from the free list
    EXPECT_TRUE(readOnly.GetIncludeReadOnly() && readOnly.GetReadOnly());
    grid.SetReadOnly(FALSE);

    for (int i = 0; i < 510; ++i) {
        grid.RecycleStyle(new CGXStyle);
    }
    EXPECT_EQ(grid.GetFreeStyleCount(), 501u);
}

} // namespace
} // namespace gridtest
