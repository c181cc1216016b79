// Update regions, WM_PAINT and its companions, scrolling window contents, and pixels on the surfaces.
#include "DisplayTestSupport.h"

#include "platform/gdi/Gdi.h"

#include "support/DrawingLog.h"
#include "support/TestSupport.h"

#include <cairo.h>

#include <optional>

using namespace displaytest;
using ::testing::ElementsAre;

namespace {

// Exercises painting on a display that keeps its windows' pixels where a test can read them back.
// Tests build windows, pump the message loop until the first paint is over, then mark areas dirty,
// scroll, resize or draw. What follows is judged in up to three places: the pending update region,
// the sequence of messages in the fixture's log, and the colours DisplayGetPixel returns. Order
// matters throughout: a paint left over from creation would mix into the regions and counts, so
// Pump or UpdateWindow comes before the step being measured, and the log is cleared just ahead of
// it.
class DisplayPainting : public DisplayTest {
protected:
    // Bounding box of what still waits to be painted, in client coordinates, all zeros when
    // nothing waits. FALSE asks for no erase, so looking neither sends WM_ERASEBKGND nor changes
    // the region.
    static RECT UpdateRect(HWND hwnd) {
        RECT rc{};
        GetUpdateRect(hwnd, &rc, FALSE);
        return rc;
    }
};

// Compares edges exactly, so two empty rectangles at different places count as different.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DisplayPainting, UpdateRegionsAccumulateAndValidate) {
    HWND top = TopLevel({0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
    Pump();
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    RECT a{10, 10, 50, 50};
    RECT b{100, 20, 120, 40};
    InvalidateRect(top, &a, FALSE);
    InvalidateRect(top, &b, FALSE);
    EXPECT_TRUE(GetUpdateRect(top, nullptr, FALSE));
    // The box spans both rectangles: left and top 10 from a, right 120 from b, bottom 50 from a.
    EXPECT_TRUE(Same(UpdateRect(top), RECT{10, 10, 120, 50}));
    // GetUpdateRgn copies into a region that must already exist, hence the empty one made here.
    // The handle stays the test's own and is deleted further down.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), COMPLEXREGION);
    // The point lies in the gap between a, which ends at x 50, and b, which starts at x 100,
    // though it is inside the box of the two.
    EXPECT_FALSE(PtInRegion(rgn, 60, 30)) << "the region is the two rectangles, not their bounds";
    RECT part{0, 0, 50, 30};
    ValidateRect(top, &part);
    // The validated part takes rows 10 to 29 off a and leaves 10,30 to 50,50. The box still starts
    // at row 20 because b, untouched so far, starts there.
    EXPECT_TRUE(Same(UpdateRect(top), RECT{10, 20, 120, 50}));
    ValidateRect(top, &b);
    EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), SIMPLEREGION);
    // With b validated, the rest of a is a single rectangle, which is why the kind dropped from
    // complex to simple.
    EXPECT_TRUE(Same(UpdateRect(top), RECT{10, 30, 50, 50}));
    RECT outside{-50, -50, 500, 500};
    InvalidateRect(top, &outside, FALSE);
    EXPECT_TRUE(Same(UpdateRect(top), RECT{0, 0, 300, 200})) << "clipped to the client area";
    ValidateRect(top, nullptr);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    DeleteObject(rgn);

    // A hidden window keeps no update region.
    ShowWindow(top, SW_HIDE);
    InvalidateRect(top, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

// Two identical parent and child pairs differ in WS_CLIPCHILDREN alone, so a difference in the
// children's regions comes from that style.
TEST_F(DisplayPainting, InvalidatingAParentReachesChildrenUnlessItClipsThem) {
    HWND top = TopLevel({0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, {50, 50, 100, 100}, 1);
    HWND clipping = TopLevel({0, 0, 300, 200}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND clipped = Child(clipping, {50, 50, 100, 100}, 1);
    Pump();
    RECT rc{60, 60, 200, 200};
    InvalidateRect(top, &rc, FALSE);
    InvalidateRect(clipping, &rc, FALSE);
    // The child covers 50 to 100 of its parent, and the invalid area starts at 60. The overlap, 60
    // to 100, is 10 to 50 in the child's own coordinates.
    EXPECT_TRUE(Same(UpdateRect(child), RECT{10, 10, 50, 50}));
    EXPECT_FALSE(GetUpdateRect(clipped, nullptr, FALSE));
    // RDW_ALLCHILDREN overrides the parent's clipping style, so the same rectangle now reaches the
    // clipped child.
    RedrawWindow(clipping, &rc, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_TRUE(GetUpdateRect(clipped, nullptr, FALSE));
    // Parent and child hold separate update regions: validating with RDW_NOCHILDREN empties the
    // parent's and leaves the child's pending.
    RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE));
}

TEST_F(DisplayPainting, BeginPaintSendsFrameThenEraseAndValidates) {
    // With no class brush the default handling of WM_ERASEBKGND erases nothing, which BeginPaint
    // reports through fErase.
    HWND plain = TopLevel({0, 0, 200, 150}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, Class(0, nullptr));
    // A system colour index stands in for a brush when one is added to it; the addition keeps
    // index 0 distinct from a null brush.
    HWND brushed = TopLevel({0, 0, 200, 150}, WS_POPUP | WS_VISIBLE, 0,
                            Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    Pump();
    PAINTSTRUCT seen{};
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps{};
            BeginPaint(hwnd, &ps);
            // Copied out because ps ends with the handler, while the checks on rcPaint and fErase
            // run after Pump has returned.
            seen = ps;
            EndPaint(hwnd, &ps);
            return 0;
        }
        return std::nullopt;
    });
    // Without RDW_UPDATENOW this call leaves the WM_PAINT to the loop, so clearing the log next
    // loses nothing that Pump is to show.
    RedrawWindow(plain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    log.Clear();
    Pump();
    // WM_PAINT comes first because the frame and erase messages are sent from inside its handler,
    // by BeginPaint. The windows were given no name in the log, hence the question mark.
    EXPECT_THAT(log.Sequence({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}),
                ElementsAre("?:WM_PAINT", "?:WM_NCPAINT", "?:WM_ERASEBKGND"));
    // A rectangle inside the client area leaves the frame alone.
    RECT rc{5, 6, 20, 30};
    RedrawWindow(plain, &rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    log.Clear();
    Pump();
    EXPECT_THAT(log.Sequence({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}),
                ElementsAre("?:WM_PAINT", "?:WM_ERASEBKGND"));
    EXPECT_TRUE(Same(seen.rcPaint, rc));
    EXPECT_TRUE(seen.fErase) << "no class brush: the background is still to be erased";
    EXPECT_FALSE(GetUpdateRect(plain, nullptr, FALSE));

    // The behaviour set above serves both windows, so from here seen describes the paint of
    // brushed.
    InvalidateRect(brushed, nullptr, TRUE);
    Pump();
    EXPECT_FALSE(seen.fErase) << "the class brush erased it";
    EXPECT_EQ(DisplayGetPixel(brushed, 10, 10), GetSysColor(COLOR_WINDOW));

    // Without the erase flag there is no WM_ERASEBKGND.
    InvalidateRect(brushed, nullptr, FALSE);
    log.Clear();
    Pump();
    EXPECT_EQ(log.Count(WM_ERASEBKGND), 0);
}

// The parent lacks WS_CLIPCHILDREN, so invalidating it makes the child dirty as well, and one
// UpdateWindow on the parent yields both paints.
TEST_F(DisplayPainting, UpdateWindowPaintsNowParentsFirst) {
    HWND top = TopLevel({0, 0, 200, 150}, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, {10, 10, 50, 50}, 1);
    log.Name(top, "top");
    log.Name(child, "child");
    Pump();
    log.Clear();
    // UpdateWindow sends WM_PAINT directly, past the queue, and does so only when the update
    // region is not empty.
    UpdateWindow(top);
    EXPECT_EQ(log.Count(WM_PAINT), 0) << "nothing to paint";
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    EXPECT_THAT(log.Sequence({WM_PAINT}), ElementsAre("top:WM_PAINT", "child:WM_PAINT"));
    MSG msg{};
    // WM_PAINT is not stored in the queue but produced while a region is pending. None being found
    // shows that both windows were validated, with PM_NOREMOVE keeping the check free of side
    // effects.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    log.Clear();
    // RDW_INTERNALPAINT asks for a WM_PAINT even though no area is invalid; RDW_NOCHILDREN keeps
    // the child out of it.
    RedrawWindow(top, nullptr, nullptr, RDW_INTERNALPAINT | RDW_UPDATENOW | RDW_NOCHILDREN);
    EXPECT_THAT(log.Sequence({WM_PAINT}), ElementsAre("top:WM_PAINT")) << "an internal paint with no region";

    log.Clear();
    // RDW_ERASENOW sends the erase at once but no WM_PAINT, so the area stays pending for a later
    // paint.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_NOCHILDREN);
    EXPECT_EQ(log.Count(WM_ERASEBKGND), 1);
    EXPECT_EQ(log.Count(WM_PAINT), 0);
    EXPECT_TRUE(GetUpdateRect(top, nullptr, FALSE)) << "erasing does not validate";
}

// With nobody looking (a program without a display), nothing is painted as it changes: what the windows need
// waits in their update regions and is painted, parents first, when their pixels are asked for.
TEST_F(DisplayPainting, WithNobodyLookingWindowsArePaintedOnlyWhenTheirPixelsAreAskedFor) {
    // Ties the mode to a scope. The switch takes no window and so is not undone by destroying one;
    // the destructor turns it off even when an assertion ends the test early.
    struct OnDemand {
        OnDemand() { DisplayPaintOnlyOnDemand(true); }
        ~OnDemand() { DisplayPaintOnlyOnDemand(false); }
    };
    // Held in an optional so that the test can leave the mode before its end, with reset, and
    // still be covered by the destructor until then.
    std::optional<OnDemand> onDemand(std::in_place);
    // The class is registered once a process and keeps its brush: the brush lives as long, or a second run
    // (--gtest_repeat) would paint with a deleted one.
    static const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HWND top = TopLevel({0, 0, 120, 80}, WS_POPUP | WS_VISIBLE, 0, Class(0, red, u"DisplayTestOnDemand"));
    HWND child = Child(top, {10, 10, 50, 50}, 1);
    log.Name(top, "top");
    log.Name(child, "child");
    Pump();
    UpdateWindow(top);
    // Even the flags that demand an immediate erase and paint are held back in this mode, as is
    // the UpdateWindow before it.
    RedrawWindow(top, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(log.Count(WM_PAINT), 0);
    EXPECT_EQ(log.Count(WM_ERASEBKGND), 0);
    EXPECT_TRUE(GetUpdateRect(top, nullptr, FALSE)) << "what it needs is kept";

    // The point lies outside the child, which ends at 50, so it shows the parent's class brush.
    // The paint has to happen inside this call, because the counts just above were still zero.
    EXPECT_EQ(DisplayGetPixel(top, 100, 70), RGB(255, 0, 0));
    EXPECT_THAT(log.Sequence({WM_PAINT}), ElementsAre("top:WM_PAINT", "child:WM_PAINT"));
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));

    // Only what changed since is painted for the next look.
    log.Clear();
    RECT corner{0, 0, 5, 5};
    // The corner ends at 5 and the child starts at 10, so the next look has reason to paint the
    // parent alone.
    InvalidateRect(top, &corner, TRUE);
    Pump();
    EXPECT_EQ(log.Count(WM_PAINT), 0);
    const std::string png = (testsupport::ScratchDir() / "on-demand.png").string();
    // Rendering to a file counts as asking for the pixels, just as reading a single one does.
    EXPECT_TRUE(DisplayRenderWindowToPng(top, png.c_str()));
    EXPECT_THAT(log.Sequence({WM_PAINT}), ElementsAre("top:WM_PAINT"));

    // Looked at again: the loop paints what waits, as it did before.
    log.Clear();
    // Invalidated while the mode is still on, so the child's area is already waiting when reset
    // ends the mode and Pump paints it.
    InvalidateRect(child, nullptr, TRUE);
    onDemand.reset();
    Pump();
    EXPECT_THAT(log.Sequence({WM_PAINT}), ElementsAre("child:WM_PAINT"));
}

// Both windows grow from 100 to 150 in width at an unchanged height. Without the redraw styles the
// old 100 columns stay valid and just the strip from 100 to 150 is dirty; with them the whole
// client area is.
TEST_F(DisplayPainting, GrowingKeepsOldPixelsUnlessTheClassRedrawsEverything) {
    HWND keep = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, 0, Class(0));
    HWND redraw = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, 0, Class(CS_HREDRAW | CS_VREDRAW));
    Pump();
    // No Pump may come between the resize and the checks, since painting would empty the regions
    // they read.
    SetWindowPos(keep, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(redraw, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Same(UpdateRect(keep), RECT{100, 0, 150, 100}));
    EXPECT_TRUE(Same(UpdateRect(redraw), RECT{0, 0, 150, 100}));
}

TEST_F(DisplayPainting, ScrollWindowExMovesPixelsTheUpdateRegionAndChildren) {
    HWND top = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, {10, 60, 30, 80}, 1);
    log.Name(child, "child");
    Pump();
    HDC dc = GetDC(top);
    for (int y = 0; y < 100; ++y) {
        // Each row gets a colour that encodes its number, so a pixel read after the scroll tells
        // which row it came from: RGB(30, 225, 0) can only be row 30.
        HBRUSH brush = CreateSolidBrush(RGB(y, 255 - y, 0));
        RECT row{0, y, 100, y + 1};
        FillRect(dc, &row, brush);
        // FillRect does not take the brush over, so each of the hundred is deleted within its own
        // pass.
        DeleteObject(brush);
    }
    ReleaseDC(top, dc);
    RECT pending{40, 50, 50, 60};
    // Left pending on purpose, to see whether an area not yet painted travels with the pixels.
    InvalidateRect(top, &pending, FALSE);
    log.Clear();
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    RECT band{};
    // A negative dy moves the contents up. With neither a scroll nor a clip rectangle the whole
    // client area moves, which uncovers the bottom ten rows; both rgn and band report that strip.
    int kind = ScrollWindowEx(top, 0, -10, nullptr, nullptr, rgn, &band,
                              SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
    EXPECT_EQ(kind, SIMPLEREGION);
    EXPECT_TRUE(Same(band, RECT{0, 90, 100, 100}));
    RECT box{};
    GetRgnBox(rgn, &box);
    EXPECT_TRUE(Same(box, band));
    DeleteObject(rgn);
    EXPECT_EQ(DisplayGetPixel(top, 90, 20), RGB(30, 225, 0)) << "row 30 is now at row 20";
    // Row 89 is the last one filled by the move and holds the old row 99, hence 255 - 99 = 156 for
    // green.
    EXPECT_EQ(DisplayGetPixel(top, 90, 89), RGB(99, 156, 0));
    // The pending area moved up with the pixels; the uncovered band joined it.
    HRGN upd = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(top, upd, FALSE);
    // The pending rows 50 to 60 are now 40 to 50, so row 45 is inside and row 55 no longer is.
    EXPECT_TRUE(PtInRegion(upd, 45, 45));
    EXPECT_FALSE(PtInRegion(upd, 45, 55));
    EXPECT_TRUE(PtInRegion(upd, 5, 95));
    DeleteObject(upd);
    // The child moved along.
    RECT crc{};
    GetWindowRect(child, &crc);
    // A RECT is laid out as two POINTs, so both corners are mapped from screen to the parent's
    // client coordinates in one call.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&crc), 2);
    EXPECT_TRUE(Same(crc, RECT{10, 50, 30, 70}));
    ASSERT_EQ(log.Count(WM_MOVE), 1);
    // WM_MOVE carries the client origin relative to the parent: 60 - 10 = 50 for y, with x
    // unchanged.
    EXPECT_EQ(log.Of(WM_MOVE)[0].lParam, MAKELPARAM(10, 50));

    // A scroll and clip rectangle: only pixels inside move; only the band inside the clip is invalid.
    ValidateRect(top, nullptr);
    RECT scroll{0, 0, 50, 100};
    RECT clip{0, 0, 50, 50};
    // Moving right by 5 uncovers columns 0 to 5 over the scroll rectangle's full height of 100;
    // the clip rectangle cuts that to rows 0 to 50.
    ScrollWindowEx(top, 5, 0, &scroll, &clip, nullptr, &band, SW_INVALIDATE);
    EXPECT_TRUE(Same(band, RECT{0, 0, 5, 50}));
}

// Most points are given in the parent's client coordinates and still show the children's frames,
// so one read covers what a child drew at that spot.
TEST_F(DisplayPainting, BackgroundsFramesAndEdgesOnTheSurface) {
    HWND top = TopLevel({0, 0, 200, 150}, WS_POPUP | WS_VISIBLE, 0,
                        Class(0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
    HWND edged = Child(top, {10, 10, 90, 60}, 1, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE,
                       Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    HWND bordered = Child(top, {100, 10, 180, 60}, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, 0,
                          Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    UpdateWindow(top);
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(DisplayGetPixel(edged, 10, 10), GetSysColor(COLOR_WINDOW));
    // The sunken client edge: shadow then dark shadow at the top left, highlight then light at the bottom
    // right.
    EXPECT_EQ(DisplayGetPixel(top, 10, 30), GetSysColor(COLOR_3DSHADOW));
    // The edge is two pixels thick. On the left it takes columns 10 and 11, on the right 89 and 88
    // counted inwards, because the child's rectangle ends before column 90.
    EXPECT_EQ(DisplayGetPixel(top, 11, 30), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(DisplayGetPixel(top, 89, 30), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(DisplayGetPixel(top, 88, 30), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(DisplayGetPixel(top, 50, 10), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(DisplayGetPixel(top, 50, 59), GetSysColor(COLOR_3DHILIGHT));
    // The first client pixel: the child's corner at 10 plus the two pixels of edge.
    EXPECT_EQ(DisplayGetPixel(top, 12, 12), GetSysColor(COLOR_WINDOW));
    RECT client{};
    GetClientRect(edged, &client);
    // 90 - 10 gives a width of 80, less two pixels of edge on either side.
    EXPECT_EQ(client.right, 76);
    // WS_BORDER is one line of the window-frame colour.
    EXPECT_EQ(DisplayGetPixel(top, 100, 30), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(DisplayGetPixel(top, 101, 30), GetSysColor(COLOR_WINDOW));
    (void)bordered;
}

// A window shrunk below a child it clips (a document left hanging past a documents' area that lost room to
// a bar) draws its edge over the child's last pixels there: the child never shows outside the client area.
TEST_F(DisplayPainting, AShrunkWindowDrawsItsEdgeOverTheChildItClips) {
    // The nested offsets add up: edged starts at 10, its client area at 12, and inner therefore
    // covers 22 to 82 in the coordinates of top.
    HWND top = TopLevel({0, 0, 200, 150}, WS_POPUP | WS_VISIBLE, 0,
                        Class(0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
    HWND edged = Child(top, {10, 10, 110, 110}, 1, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE,
                       Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    HWND inner = Child(edged, {10, 10, 70, 70}, 1, WS_CHILD | WS_VISIBLE, 0,
                       Class(0, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), u"DisplayTestBlack"));
    UpdateWindow(top);
    // Without this, black found next to the edge later would not prove that the child had been
    // painted there.
    ASSERT_EQ(DisplayGetPixel(inner, 40, 40), RGB(0, 0, 0));
    // The client area now ends at 46 by 46, inside the child: the edge runs across it.
    SetWindowPos(edged, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(top);
    // The shrunk window covers 10 to 60, so its two edge rows are 59 and 58. Column 40 lies within
    // inner, whose pixels were there before.
    EXPECT_EQ(DisplayGetPixel(top, 40, 59), GetSysColor(COLOR_3DHILIGHT)) << "the bottom edge";
    EXPECT_EQ(DisplayGetPixel(top, 40, 58), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(DisplayGetPixel(top, 59, 40), GetSysColor(COLOR_3DHILIGHT)) << "the right edge";
    EXPECT_EQ(DisplayGetPixel(top, 58, 40), GetSysColor(COLOR_3DLIGHT));
    // Row 57 is the last client row, as the client area runs from 12 for 46 rows.
    EXPECT_EQ(DisplayGetPixel(top, 40, 57), RGB(0, 0, 0)) << "the child up to the edge";
    // Row 65 is past the shrunk window but was covered by inner before, so the parent must have
    // repainted what it uncovered.
    EXPECT_EQ(DisplayGetPixel(top, 40, 65), GetSysColor(COLOR_BTNFACE)) << "the parent below";
}

TEST_F(DisplayPainting, CaptionColourFollowsActivationAndRendersToPng) {
    HWND a = TopLevel({0, 0, 200, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                      Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    UpdateWindow(a);
    POINT origin{};
    // The surface holds the whole window, frame included, and origin tells where the client area
    // starts in it. That is why its width is the full 200.
    cairo_surface_t* surface = DisplayWindowSurface(a, &origin);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 200);
    EXPECT_EQ(origin.x, 4);
    EXPECT_EQ(origin.y, 4 + 19);
    // A caption pixel, in window coordinates (client origin minus the caption).
    EXPECT_EQ(DisplayGetPixel(a, 60, -10), GetSysColor(COLOR_ACTIVECAPTION));
    HWND b = TopLevel({300, 0, 500, 120});
    EXPECT_EQ(GetActiveWindow(), b);
    // The same point is read as before b took the activation: 10 rows above the client origin at
    // 23 is window row 13, inside the caption.
    EXPECT_EQ(DisplayGetPixel(a, 60, -10), GetSysColor(COLOR_INACTIVECAPTION));

    std::string path = (testsupport::ScratchDir() / "window.png").string();
    ASSERT_TRUE(DisplayRenderWindowToPng(a, path.c_str()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through the status of the surface it returns, not through a null
    // pointer, so the status is checked before the size.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 200);
    EXPECT_EQ(cairo_image_surface_get_height(png), 120);
    cairo_surface_destroy(png);
}

// A window that paints part of its own frame (a caption of its own) keeps it: the default painting stays
// inside the region WM_NCPAINT names, and the menu bar's redraw during menu tracking is the menu bar's alone.
TEST_F(DisplayPainting, DefaultNonClientPaintingKeepsToItsRegion) {
    HWND a = TopLevel({0, 0, 200, 120}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                      Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    UpdateWindow(a);
    const COLORREF own = RGB(1, 200, 3);
    auto paintOwnCaption = [&] {
        // A window DC counts from the window's top left corner, frame included, so the caption
        // filled here contains window point 64, 13, which DisplayGetPixel calls 60, -10.
        HDC dc = GetWindowDC(a);
        RECT caption{4, 4, 196, 20};
        HBRUSH brush = CreateSolidBrush(own);
        FillRect(dc, &caption, brush);
        DeleteObject(brush);
        ReleaseDC(a, dc);
    };
    paintOwnCaption();
    ASSERT_EQ(DisplayGetPixel(a, 60, -10), own);
    // Everything but the caption (screen coordinates): the frame is renewed, the caption stays.
    RECT window{};
    GetWindowRect(a, &window);
    HRGN rest = CreateRectRgn(window.left, window.top, window.right, window.bottom);
    HRGN caption = CreateRectRgn(window.left + 4, window.top + 4, window.right - 4, window.top + 20);
    // Takes the caption out of the full window rectangle, leaving a region with a hole where the
    // window's own painting is.
    CombineRgn(rest, rest, caption, RGN_DIFF);
    HDC dc = GetWindowDC(a);
    // Blackens the top four rows so that a repaint of the frame can be told from a frame that was
    // left alone.
    RECT frame{0, 0, 200, 4};
    FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(a, dc);
    SendMessageW(a, WM_NCPAINT, reinterpret_cast<WPARAM>(rest), 0);
    EXPECT_EQ(DisplayGetPixel(a, 60, -10), own);
    // -4 - 19 + 1 is -22, which is window row 1, inside the blackened strip.
    EXPECT_NE(DisplayGetPixel(a, 60, -4 - 19 + 1), RGB(0, 0, 0)) << "the frame painted again";
    // Naming the caption in the region is what lets the default painting replace it. The two
    // regions remain the test's and are deleted after both messages.
    SendMessageW(a, WM_NCPAINT, reinterpret_cast<WPARAM>(caption), 0);
    EXPECT_EQ(DisplayGetPixel(a, 60, -10), GetSysColor(COLOR_ACTIVECAPTION));
    DeleteObject(rest);
    DeleteObject(caption);
}

// A top-level window may take its frame from the desktop or draw it itself; a child has no say.
TEST_F(DisplayPainting, ATopLevelWindowMayShowItsOwnFrame) {
    HWND top = TopLevel({0, 0, 200, 120});
    HWND child = Child(top, {10, 10, 50, 50});
    EXPECT_FALSE(DisplayHasOwnFrame(top));
    EXPECT_TRUE(DisplaySetOwnFrame(top, TRUE));
    EXPECT_TRUE(DisplayHasOwnFrame(top));
    EXPECT_TRUE(DisplaySetOwnFrame(top, FALSE));
    EXPECT_FALSE(DisplayHasOwnFrame(top));
    // The refusal shows in the return value, and the child's state stays as it was.
    EXPECT_FALSE(DisplaySetOwnFrame(child, TRUE));
    EXPECT_FALSE(DisplayHasOwnFrame(child));
}

TEST_F(DisplayPainting, ADcKeptAcrossCallsFollowsTheWindow) {
    HWND top = TopLevel({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                        Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    HWND child = Child(top, {10, 10, 50, 50}, 1, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                       Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    UpdateWindow(top);
    // Taken while the child is 40 by 40 and kept through the resize and the new sibling, so
    // drawing through it has to follow clipping that changes after GetDC.
    HDC kept = GetDC(child);
    MoveWindow(child, 10, 10, 100, 100, TRUE);
    UpdateWindow(top);
    RECT all{0, 0, 100, 100};
    FillRect(kept, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // 80 is beyond the original size of 40, so clipping fixed at the time of GetDC would have left
    // this pixel white.
    EXPECT_EQ(DisplayGetPixel(child, 80, 80), RGB(0, 0, 0)) << "the grown part is drawn";
    EXPECT_EQ(DisplayGetPixel(top, 150, 150), RGB(255, 255, 255)) << "nothing outside the child";
    // A sibling placed over it clips it from then on.
    HWND cover = Child(top, {60, 60, 90, 90}, 2, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                       Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    // WS_CLIPSIBLINGS cuts out only siblings higher in the z-order, so the cover is put on top
    // explicitly.
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(top);
    FillRect(kept, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The cover's 5, 5 is 55, 55 in the child, well inside the filled rectangle; it stays white
    // because the kept DC now excludes the cover.
    EXPECT_EQ(DisplayGetPixel(cover, 5, 5), RGB(255, 255, 255));
    ReleaseDC(child, kept);
}

TEST_F(DisplayPainting, CaretInvertsAndBlinks) {
    HWND top = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, 0,
                        Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    UpdateWindow(top);
    // Two pixels wide and ten high, so at 5, 5 it covers columns 5 and 6, and column 7 is the
    // first one beside it.
    ASSERT_TRUE(CreateCaret(top, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), RGB(255, 255, 255)) << "a new caret is hidden";
    ShowCaret(top);
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(DisplayGetPixel(top, 7, 5), RGB(255, 255, 255));
    // Moves the test clock on by one blink period instead of waiting; Pump then lets the due blink
    // take place.
    DisplayAdvanceTestClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), RGB(255, 255, 255)) << "blinked off";
    DisplayAdvanceTestClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), RGB(0, 0, 0));
    // Painting under the caret does not leave it inverted twice.
    InvalidateRect(top, nullptr, TRUE);
    // The erase turns the caret's pixels white, so the caret has to be taken off before the paint
    // and put back after it to read black here.
    UpdateWindow(top);
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), RGB(0, 0, 0));
    HideCaret(top);
    // Hiding inverts the pixels a second time, which restores the white background without a
    // repaint.
    EXPECT_EQ(DisplayGetPixel(top, 5, 5), RGB(255, 255, 255));
    POINT pt{};
    GetCaretPos(&pt);
    EXPECT_EQ(pt.x, 5);
    DestroyCaret();
    EXPECT_FALSE(GetCaretPos(&pt));
}

TEST_F(DisplayPainting, SetRedrawFalseSuspendsPaintingAndLockedWindowsDrawNothing) {
    HWND top = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, 0,
                        Class(0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    UpdateWindow(top);
    // The default handling makes the window count as not visible, so like a hidden one it gathers
    // no update region. Sending TRUE brings the visible state back.
    SendMessageW(top, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(top, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    SendMessageW(top, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(top));

    LockWindowUpdate(top);
    HDC dc = GetDC(top);
    RECT rc{0, 0, 10, 10};
    // While the window is locked, drawing through its DC leaves the surface alone, so the pixel at
    // 1, 1 stays white.
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(top, dc);
    EXPECT_EQ(DisplayGetPixel(top, 1, 1), RGB(255, 255, 255));
    LockWindowUpdate(nullptr);
    EXPECT_TRUE(GetUpdateRect(top, nullptr, FALSE)) << "unlocking invalidates";
}

} // namespace

// A drawing log sees a whole paint: the window's own DC and the memory DC it draws through, each call with the
// window it went to; helpers that draw through other calls log once; DCs outside the log's life log nothing.
TEST_F(DisplayPainting, ADrawingLogHoldsWhatAWholePaintDrewThroughItsBuffers) {
    HWND top = TopLevel({0, 0, 120, 80}, WS_POPUP | WS_VISIBLE);
    log.SetBehaviour([](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT) {
            return std::nullopt;
        }
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        HDC buffer = CreateCompatibleDC(dc);
        // Made compatible with the window's DC: a new memory DC has a one-bit bitmap selected, and
        // a bitmap compatible with that would be monochrome.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 80);
        HGDIOBJ old = SelectObject(buffer, bitmap);
        RECT all{0, 0, 120, 80};
        FillRect(buffer, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DrawTextW(buffer, u"seen", -1, &all, DT_LEFT);
        BitBlt(dc, 0, 0, 120, 80, buffer, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(buffer, old);
        DeleteObject(bitmap);
        DeleteDC(buffer);
        EndPaint(hwnd, &ps);
        return 0;
    });
    // Obtained before any log exists, so the fill made through it later must not show up among the
    // records.
    HDC before = GetDC(top);
    // Gets the window's first paint out of the way before the log opens, so that the list holds
    // one paint.
    Pump();
    std::vector<std::string> drawn;
    HDC during = nullptr;
    {
        testsupport::DrawingLog drawing;
        testsupport::DrawingLog::Paint(top);
        during = GetDC(top);
        RECT corner{0, 0, 5, 5};
        FillRect(before, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The lower text calls are let through the filter on purpose: if DrawText were also logged
        // as the calls it draws with, the list would grow and the match would fail.
        for (const GdiRecord& r : drawing.Where([](const GdiRecord& r) {
                 return r.op == "FillRect" || r.op == "DrawText" || r.op == "TextOut" || r.op == "ExtTextOut" ||
                        r.op == "BitBlt";
             })) {
            // A record without a window came from the memory DC; a window other than top would be
            // reported as elsewhere.
            drawn.push_back(r.op + (r.window == top ? " on the window" : r.window ? " elsewhere" : " off screen"));
        }
        EXPECT_TRUE(drawing.Wrote(u"seen")) << drawing.Dump();
    }
    EXPECT_THAT(drawn, ElementsAre("FillRect off screen", "DrawText off screen", "BitBlt on the window"));
    // After the log has closed, a DC made while it was open draws unrecorded, also into a later log.
    testsupport::DrawingLog after;
    RECT corner{0, 0, 5, 5};
    // The DC outlives the log it was made under, and drawing through it must neither reach that
    // closed log nor land in the new one.
    FillRect(during, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(after.Records().size(), 0u);
    ReleaseDC(top, during);
    ReleaseDC(top, before);
}
