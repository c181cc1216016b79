// The chart's drawing: the paint entry with its off-screen bitmap, banded printing, the drawing area, the
// clip stack, the hit-test records and the shapes.
#include "chart/ChartMath.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphFeedback.h"

#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"
#include "platform/resources/Resources.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// One flag for every chart, so that no chart draws inside another chart's drawing.
BOOL g_chartDrawing = FALSE;

// Either sign is enough: the context's own printing flag or a raster printer as its device. A null
// context counts as no printer.
bool IsPrinter(CDC* dc) {
    return dc && (dc->IsPrinting() || dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER);
}

// GetShape passes a name's index in this table to CreateStockShape as the shape type, so the order
// of the names matters.
const char16_t* const kStockShapes[] = {u"BOX", u"CIRCLE", u"TRIANGLE", u"FLASH", u"HEXAGON", u"PENTAGON", u"DIAMOND"};

// The polygon cut to the box, one side at a time (Sutherland-Hodgman); inside the box its edges are the
// polygon's own. Empty when nothing of it lies inside.
std::vector<POINT> CutPolygonToBox(const POINT* points, int count, const RECT& box) {
    struct Side {
        bool vertical;    // a limit on x, or on y
        double limit;
        bool keepsBelow;  // the inside lies at or below the limit
    };
    const Side sides[] = {{true, static_cast<double>(box.left), false},
                          {true, static_cast<double>(box.right), true},
                          {false, static_cast<double>(box.top), false},
                          {false, static_cast<double>(box.bottom), true}};
    struct Vertex {
        double x, y;
    };
    std::vector<Vertex> polygon;
    for (int i = 0; i < count; ++i) {
        polygon.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
    }
    // Each side cuts what the sides before it left. Once nothing is left, the inner loop has no
    // pass to make, so the modulo by the size is not reached with zero.
    for (const Side& side : sides) {
        const auto coordinate = [&](const Vertex& v) { return side.vertical ? v.x : v.y; };
        const auto inside = [&](const Vertex& v) {
            return side.keepsBelow ? coordinate(v) <= side.limit : coordinate(v) >= side.limit;
        };
        std::vector<Vertex> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            // The vertex before the first is the last one, so the closing edge is cut like the
            // others. Adding the size first keeps the unsigned index from going below zero.
            const Vertex& from = polygon[(i + polygon.size() - 1) % polygon.size()];
            const Vertex& to = polygon[i];
            if (inside(to) != inside(from)) {
                // The two ends lie on different sides of the limit, so their coordinates differ
                // and the divisor is not zero. For an edge from (0,0) to (10,20) and a right limit
                // of 4, t is 0.4 and the crossing is (4,8).
                const double t = (side.limit - coordinate(from)) / (coordinate(to) - coordinate(from));
                kept.push_back(side.vertical ? Vertex{side.limit, from.y + t * (to.y - from.y)}
                                             : Vertex{from.x + t * (to.x - from.x), side.limit});
            }
            // The crossing goes in before the vertex it leads to, which keeps the corners in their
            // order around the outline.
            if (inside(to)) {
                kept.push_back(to);
            }
        }
        polygon = std::move(kept);
    }
    std::vector<POINT> out;
    for (const Vertex& v : polygon) {
        out.push_back(POINT{SRGTrunc(std::round(v.x)), SRGTrunc(std::round(v.y))});
    }
    return out;
}
} // namespace

BOOL SRGraph::IsAnyChartDrawing() {
    return g_chartDrawing;
}

// ---- The drawing area

SIZE& SRGraph::GetDrawingSize(SIZE& size) {
    // The fixed rectangle answers first, even outside a draw. PrintBanded relies on this: it fixes
    // the rectangle for its strips, so their size is never taken from the device.
    if (m_bFixedRect) {
        size = SIZE{m_rectFixed.Width(), m_rectFixed.Height()};
        return size;
    }
    if (!m_bInDraw) {
        ThrowSRGraphException(SRGE_OUTSIDE_DRAW);
    }
    if (IsPrinter(m_pDrawingDC) || m_bBandedPrinting) {
        size = SIZE{m_pDrawingDC->GetDeviceCaps(HORZRES), m_pDrawingDC->GetDeviceCaps(VERTRES)};
        return size;
    }
    if (m_bOffscreen && m_pDrawingDC) {
        BITMAP bitmap{};
        HGDIOBJ selected = ::GetCurrentObject(m_pDrawingDC->m_hDC, OBJ_BITMAP);
        if (selected && ::GetObjectW(selected, sizeof bitmap, &bitmap)) {
            size = SIZE{bitmap.bmWidth, bitmap.bmHeight};
            return size;
        }
    }
    if (m_pDrawingWindow && m_pDrawingWindow->GetSafeHwnd()) {
        CRect client;
        m_pDrawingWindow->GetClientRect(&client);
        size = SIZE{client.Width(), client.Height()};
        return size;
    }
    // With neither a bitmap nor a window to measure, the chart gets this default size.
    size = SIZE{200, 150};
    return size;
}

// Moves the rectangle to the given corner and keeps its size: (10,20)-(110,70) placed at (0,0)
// becomes (0,0)-(100,50). The last two arguments are ignored, and without a fixed rectangle
// nothing changes.
BOOL SRGraph::PlaceFixedRect(RECT& rect, int left, int top, int, int) {
    if (!m_bFixedRect) {
        return FALSE;
    }
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    rect = RECT{left, top, left + width, top + height};
    return TRUE;
}

CRect SRGraph::DrawingArea(CDC* dc, CWnd* window) {
    if (IsPrinter(dc)) {
        return m_bBandedPrinting ? m_rectPage : CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    }
    if (m_bBandedPrinting) {
        return m_rectPage;
    }
    if (m_bFixedRect) {
        return m_rectFixed;
    }
    if (window && window->GetSafeHwnd()) {
        CRect client;
        window->GetClientRect(&client);
        return client;
    }
    // GetDrawingSize throws outside a draw and reads m_pDrawingDC, so a draw is pretended for this
    // one call. Both members are cleared afterwards, whatever they held before.
    m_bInDraw = TRUE;
    m_pDrawingDC = dc;
    SIZE size{};
    GetDrawingSize(size);
    m_bInDraw = FALSE;
    m_pDrawingDC = nullptr;
    return CRect(0, 0, size.cx, size.cy);
}

// Keeps the bitmap from one draw to the next and makes a new one only when the area changed or
// there is none yet. The bitmap must not be selected into a context here, or DeleteObject could
// not free it.
void SRGraph::PrepareOffscreen(CDC* dc, const CRect& area) {
    if (area != m_rectLastOffscreen || !m_offscreenBitmap.m_hObject) {
        m_offscreenBitmap.DeleteObject();
        int width = area.Width(), height = area.Height();
        // The chart is drawn at the fixed rectangle's own position, so the bitmap must reach from
        // the origin to its far corner. A rectangle (50,30)-(250,130) needs 250 by 130 pixels, not
        // 200 by 100.
        if (m_bFixedRect) {
            width += m_rectFixed.left;
            height += m_rectFixed.top;
        }
        // The bitmap is made to match dc, not the memory context, because a new memory context
        // holds a monochrome bitmap and would give another one.
        m_offscreenBitmap.CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1));
        if (m_bRepaintFromCache) {
            // A new bitmap holds nothing to repaint from: the components draw into it.
            m_bRepaintFromCache = FALSE;
            m_bOffscreen = TRUE;
        }
    }
    m_rectLastOffscreen = area;
}

// ---- Drawing

void SRGraph::DrawComponents(CDC* dc, CWnd* window) {
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the component draws. For the last component pos is then
        // already null, so its own position is kept to find what it may append.
        POSITION current = pos;
        auto* component = static_cast<SRGraphComponent*>(m_components.GetNext(pos));
        const INT_PTR before = m_components.GetCount();
        m_posCurrentComponent = current;
        component->SetDrawnMark(1);
        try {
            component->DrawComponent(dc, window);
        } catch (SRGraphException* e) {
            // A chart error ends the pass but does not leave this method, so DrawGraph still shows
            // what was drawn before it. Other exceptions go on to DrawGraph's handler.
            ReportSRGraphException(e);
            e->Delete();
            break;
        }
        if (m_components.GetCount() > before) {
            // Components added while drawing (value tags) are drawn in the same pass.
            pos = current;
            m_components.GetNext(pos);
        }
    }
    m_posCurrentComponent = nullptr;
}

// Takes one of three routes: strips through PrintBanded, the kept bitmap followed by one copy to
// dc, or straight into dc. The draw state that components read, such as m_pDrawingDC and
// m_rectDrawn, is set just before they run, and m_pDrawingDC is valid only while they do.
void SRGraph::DrawGraph(CDC* dc, CWnd* window) {
    if (m_components.IsEmpty() || g_chartDrawing || !dc) {
        return;
    }
    // Outside tag mode 1 the tags of the last pass are removed first. They are components
    // themselves, so the list may be empty afterwards.
    if (m_style.GetTagMode() != 1) {
        DeleteTaggedComponents(SRG_TEMPORARY_TAG);
        DeleteTaggedComponents(SRG_TAG_BLOCK);
        if (m_components.IsEmpty()) {
            return;
        }
    }
    g_chartDrawing = TRUE;
    const int saved = dc->SaveDC();
    const bool printer = IsPrinter(dc);
    if (printer && m_bBandedPrinting) {
        // PrintBanded calls DrawGraph again for its strips, and those calls would return at once
        // if the flag were still set.
        g_chartDrawing = FALSE;
        PrintBanded(dc, window);
        dc->RestoreDC(saved);
        g_chartDrawing = FALSE;
        return;
    }

    const BOOL keptOffscreen = m_bOffscreen;
    if (m_bRepaintFromCache) {
        m_bOffscreen = TRUE;
    }
    if (printer) {
        m_bOffscreen = FALSE;
    }
    DeleteFeedback();
    m_drawnTexts.clear();
    m_bPaletteDevice = (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
    if (m_bPaletteDevice) {
        m_pDrawingDC = dc;
        CreateDefaultPalette(&m_palette);
    }

    // This must come before the draw state is set below, because DrawingArea may clear m_bInDraw
    // and m_pDrawingDC on its way.
    const CRect area = DrawingArea(dc, window);
    // A strip of a banded print already goes into a memory bitmap, so its components draw straight
    // into the context they are given.
    if (m_bBandedPrinting && !printer) {
        m_bOffscreen = FALSE;
    }
    const bool offscreen = m_bOffscreen && !printer && !m_bBandedPrinting;
    CDC memory;
    CBitmap* oldBitmap = nullptr;
    CDC* target = dc;
    if (offscreen) {
        PrepareOffscreen(dc, area);
        memory.CreateCompatibleDC(dc);
        memory.SetMapMode(MM_TEXT);
        // The memory context takes over the origins of dc, so the final copy can use the same
        // coordinates for source and destination.
        memory.SetViewportOrg(dc->GetViewportOrg());
        memory.SetWindowOrg(dc->GetWindowOrg());
        memory.SetViewportExt(1, 1);
        memory.SetWindowExt(1, 1);
        // The old bitmap must be selected back on both ways out. A bitmap can be in only one
        // context at a time, and the next PrepareOffscreen may have to delete this one.
        oldBitmap = memory.SelectObject(&m_offscreenBitmap);
        if (m_bPaletteDevice && m_palette.m_hObject) {
            CPalette* oldPalette = memory.SelectPalette(&m_palette, FALSE);
            memory.RealizePalette();
            memory.SelectPalette(oldPalette, FALSE);
        }
        target = &memory;
    }

    const CPoint viewport = dc->GetViewportOrg();
    CRect drawn = area;
    if (m_bFixedRect) {
        drawn = m_rectFixed;
        PlaceFixedRect(drawn, m_rectFixed.left, m_rectFixed.top, m_rectFixed.right, m_rectFixed.bottom);
    }
    m_rectDrawn = drawn;
    m_bInDraw = TRUE;
    m_pDrawingWindow = window;
    m_pDrawingDC = target;

    // The destructor clears the draw state both after a normal pass and when a component throws.
    // The object lives inside the try block, so this happens before the handler below runs.
    struct EndDraw {
        SRGraph& chart;
        CDC* dc;
        CPoint viewport;
        ~EndDraw() {
            chart.m_pDrawingDC = nullptr;
            chart.m_pDrawingWindow = nullptr;
            chart.m_bInDraw = FALSE;
            chart.m_bPartialRedraw = FALSE;
            dc->SetViewportOrg(viewport);
        }
    };
    try {
        EndDraw end{*this, dc, viewport};
        // When repainting from the cache no component runs, and the kept bitmap is simply copied
        // below. PrepareOffscreen has already cleared the flag if that bitmap is new.
        if (!m_bRepaintFromCache) {
            DrawComponents(target, window);
        }
    } catch (...) {
        if (offscreen) {
            memory.SelectObject(oldBitmap);
        }
        m_bOffscreen = keptOffscreen;
        dc->RestoreDC(saved);
        // The flag is shared by all charts: left set after an exception, it would stop each later
        // DrawGraph at its first test.
        g_chartDrawing = FALSE;
        throw;
    }

    if (printer) {
        InvalidateAll();
    } else if (offscreen) {
        dc->BitBlt(drawn.left, drawn.top, drawn.Width(), drawn.Height(), &memory, drawn.left, drawn.top, SRCCOPY);
        memory.SelectObject(oldBitmap);
        m_bAllInvalidated = FALSE;
    }
    m_bOffscreen = keptOffscreen;
    dc->RestoreDC(saved);
    g_chartDrawing = FALSE;
}

// Draws the whole chart again for each strip it touches, into one small bitmap moved down the
// page, so that no bitmap of page size is needed. The layout stays that of the full page, as
// DrawingArea returns m_rectPage for the strips.
void SRGraph::PrintBanded(CDC* dc, CWnd* window) {
    m_bBandedPrinting = TRUE;
    const CRect page(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    m_rectPage = page;
    const int bandHeight = std::min(page.Height(), 128);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap band;
    band.CreateCompatibleBitmap(dc, std::max(page.Width(), 1), std::max(bandHeight, 1));
    const BOOL keptOffscreen = m_bOffscreen;
    const BOOL keptLogging = m_bFeedbackLogging;
    m_bOffscreen = FALSE;
    m_bFeedbackLogging = FALSE;
    // A chart without a fixed rectangle borrows the page as one while the strips are drawn. It is
    // given back at the end, and a rectangle the chart already had is left alone.
    const bool setFixed = !m_bFixedRect;
    CRect placed = m_bFixedRect ? m_rectFixed : page;
    if (setFixed) {
        m_rectFixed = page;
        m_bFixedRect = TRUE;
    }
    PlaceFixedRect(placed, m_rectFixed.left, m_rectFixed.top, m_rectFixed.right, m_rectFixed.bottom);
    CBitmap* old = memory.SelectObject(&band);
    InvalidateAll();
    // A page 300 rows high gives strips at 0, 128 and 256 with heights of 128, 128 and 44.
    for (int y = 0; y < page.Height(); y += 128) {
        const int height = std::min(128, page.Height() - y);
        const CRect strip(0, y, page.Width(), y + height);
        CRect overlap;
        if (overlap.IntersectRect(&strip, &placed)) {
            // The shift brings page row y to the top of the bitmap: in the strip at 256, page row
            // 300 falls on bitmap row 44.
            memory.SetViewportOrg(0, -y);
            HGDIOBJ oldPen = ::SelectObject(memory.m_hDC, ::GetStockObject(NULL_PEN));
            HGDIOBJ oldBrush = ::SelectObject(memory.m_hDC, ::GetStockObject(WHITE_BRUSH));
            // The bitmap still holds the strip before, so it is painted white first. With the null
            // pen a rectangle comes out one pixel short on the right and at the bottom, hence the
            // added 1.
            memory.Rectangle(page.left, page.top, page.right + 1, page.bottom + 1);
            ::SelectObject(memory.m_hDC, oldBrush);
            ::SelectObject(memory.m_hDC, oldPen);
            DrawGraph(&memory, window);
            // The origin goes back to zero so that the copy reads from the top of the bitmap and
            // not from the shifted page position.
            memory.SetViewportOrg(0, 0);
            dc->BitBlt(0, y, page.Width(), height, &memory, 0, 0, SRCCOPY);
        }
    }
    m_bOffscreen = keptOffscreen;
    m_bFeedbackLogging = keptLogging;
    // The band is declared after the memory context and so destroyed before it. It must be out of
    // the context by then to be freed.
    memory.SelectObject(old);
    if (setFixed) {
        m_rectFixed.SetRectEmpty();
        m_bFixedRect = FALSE;
    }
    InvalidateAll();
    m_bBandedPrinting = FALSE;
}

// ---- Clipping

void SRGraph::RemoveClip() {
    if (!m_pDrawingDC) {
        return;
    }
    ::SelectClipRgn(m_pDrawingDC->m_hDC, nullptr);
    // A CDC may use a second context for its attributes, which has a clip region of its own.
    if (m_pDrawingDC->m_hAttribDC && m_pDrawingDC->m_hAttribDC != m_pDrawingDC->m_hDC) {
        ::SelectClipRgn(m_pDrawingDC->m_hAttribDC, nullptr);
    }
}

// Pushes an entry in every case, an empty CRgn when there is no clip region or no context, so that
// each PopClip finds its match.
void SRGraph::PushClip() {
    auto* saved = new CRgn;
    if (m_pDrawingDC) {
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        // Only 1 means that a clip region was copied; 0 is no clipping and -1 an error. After
        // Attach the saved object owns the region, and PopClip frees both.
        if (::GetClipRgn(m_pDrawingDC->m_hDC, region) == 1) {
            saved->Attach(region);
        } else {
            ::DeleteObject(region);
        }
    }
    m_clipStack.Push(saved);
}

void SRGraph::PopClip() {
    auto* saved = static_cast<CRgn*>(m_clipStack.Pop());
    if (!m_pDrawingDC) {
        delete saved;
        return;
    }
    // The region was saved in device coordinates and is selected in them, so an origin moved since
    // the push does not shift it. An empty entry stands for no clipping.
    if (saved && saved->m_hObject) {
        ::ExtSelectClipRgn(m_pDrawingDC->m_hDC, static_cast<HRGN>(saved->m_hObject), RGN_COPY);
    } else {
        RemoveClip();
    }
    delete saved;
}

void SRGraph::ClipToRect(int left, int top, int right, int bottom, int mode) {
    const POINT points[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    ClipToPolygon(points, 5, mode);
}

// The points are logical coordinates, as for drawing. Between BeginPath and EndPath the line is
// recorded and not drawn, and mode is the RGN_ value that says how the path joins the present
// clip. An empty polygon leaves the clip as it is.
void SRGraph::ClipToPolygon(const POINT* points, int count, int mode) {
    if (!m_pDrawingDC || count <= 0) {
        return;
    }
    HDC dc = m_pDrawingDC->m_hDC;
    ::BeginPath(dc);
    ::Polyline(dc, points, count);
    ::CloseFigure(dc);
    ::EndPath(dc);
    ::SelectClipPath(dc, mode);
}

// ---- Hit-test records

void SRGraph::AddFeedbackPointEx(int x, int y, int group, int item, int tolerance) {
    // Points are queued as plain values, and their record objects are made only when
    // TakePendingPoints runs.
    if (m_bFeedbackLogging) {
        m_pendingPoints.push_back(PendingPoint{x, y, tolerance, group, item});
    }
}

// The other add methods call this before adding their own record, so the list keeps the order of
// drawing, which HitTestFeedback depends on.
void SRGraph::TakePendingPoints() {
    for (const PendingPoint& p : m_pendingPoints) {
        m_feedback.AddTail(new SRGraphFeedback(p.x, p.y, p.tolerance, p.group, p.item, this));
    }
    m_pendingPoints.clear();
}

void SRGraph::DeleteFeedback() {
    m_pendingPoints.clear();
    for (POSITION pos = m_feedback.GetHeadPosition(); pos;) {
        delete m_feedback.GetNext(pos);
    }
    m_feedback.RemoveAll();
}

CObList& SRGraph::GetFeedbackList() {
    TakePendingPoints();
    return m_feedback;
}

void SRGraph::AddFeedbackRect(const RECT& rect, int group, int item) {
    if (m_bFeedbackLogging) {
        TakePendingPoints();
        m_feedback.AddTail(new SRGraphFeedback(rect.left, rect.top, rect.right, rect.bottom, group, item, this));
    }
}

void SRGraph::AddFeedbackPolygon(const POINT* points, int count, int group, int item) {
    if (!m_bFeedbackLogging || count <= 0) {
        return;
    }
    TakePendingPoints();
    // A record's region is made pixel row by pixel row: a shape far larger than the surface (a bubble of a
    // vast size) is cut to what the surface shows, with a margin, as no point outside it is ever tested.
    RECT box{};
    // The clip box is in logical coordinates like the points, so the two compare directly. Without
    // a context, or if the call fails, the polygon is recorded whole.
    if (m_pDrawingDC && ::GetClipBox(m_pDrawingDC->m_hDC, &box) != ERROR) {
        constexpr int kMargin = 16;
        box = RECT{box.left - kMargin, box.top - kMargin, box.right + kMargin, box.bottom + kMargin};
        bool beyond = false;
        for (int i = 0; i < count && !beyond; ++i) {
            beyond = points[i].x < box.left || points[i].x > box.right || points[i].y < box.top ||
                     points[i].y > box.bottom;
        }
        if (beyond) {
            // One wholly outside keeps its record, which no point hits.
            const std::vector<POINT> cut = CutPolygonToBox(points, count, box);
            m_feedback.AddTail(new SRGraphFeedback(cut.data(), static_cast<int>(cut.size()), group, item, this));
            return;
        }
    }
    m_feedback.AddTail(new SRGraphFeedback(points, count, group, item, this));
}

// Searches from the tail, so where records overlap the one added last wins. The chart owns the
// result, which is gone after the next DeleteFeedback, and DrawGraph calls that at the start of a
// pass.
SRGraphFeedback* SRGraph::HitTestFeedback(int x, int y) {
    TakePendingPoints();
    for (POSITION pos = m_feedback.GetTailPosition(); pos;) {
        auto* record = static_cast<SRGraphFeedback*>(m_feedback.GetPrev(pos));
        if (record->HitTest(x, y)) {
            return record;
        }
    }
    return nullptr;
}

// ---- Shapes

BOOL SRGraph::GetShape(const CString& name, LPCTSTR resourceType, SRGCompiledPolygon*& shape, double angle) {
    // There is one object per name, whatever resource type is asked for. Its rotation is that of
    // the latest request, so a caller that still holds it from an earlier one sees the new angle.
    for (POSITION pos = m_shapes.GetHeadPosition(); pos;) {
        auto* cached = static_cast<SRGCompiledPolygon*>(m_shapes.GetNext(pos));
        if (cached->GetName() == name) {
            cached->SetRotation(angle);
            shape = cached;
            return TRUE;
        }
    }
    const CString prefix(SRG_STOCK_SHAPE);
    if (name.Left(prefix.GetLength()) == prefix) {
        const CString rest = name.Mid(prefix.GetLength());
        int type = -1;
        for (int i = 0; i < static_cast<int>(std::size(kStockShapes)); ++i) {
            if (rest == kStockShapes[i]) {
                type = i;
            }
        }
        shape = SRGCompiledPolygon::CreateStockShape(type);
        shape->SetName(name);
        m_shapes.AddTail(shape);
        shape->SetRotation(angle);
        return TRUE;
    }
    // LoadPolygon puts the shape into m_shapes itself and reports a bad or missing polygon by
    // throwing SRGE_NO_POLYGON.
    shape = LoadPolygon(name, resourceType);
    if (shape) {
        shape->SetRotation(angle);
    }
    return shape != nullptr;
}

// Looks for a resource first and otherwise opens name as a file. The text is a count followed by
// that many pairs of numbers, parted by white space.
SRGCompiledPolygon* SRGraph::LoadPolygon(const CString& name, LPCTSTR resourceType) {
    std::string bytes;
    size_t size = 0;
    const BYTE* data = nullptr;
    if (resourceType && !name.IsEmpty()) {
        data = DolivaResourceBytes(DolivaFindResourceModule(name, resourceType), name, resourceType, &size);
    }
    if (data) {
        bytes.assign(reinterpret_cast<const char*>(data), size);
    } else {
        try {
            CFile file(name, CFile::modeRead | CFile::shareDenyWrite);
            const ULONGLONG length = file.GetLength();
            // A polygon text is a short list of numbers; anything this large is not one.
            if (length > (1u << 20)) {
                ThrowSRGraphException(SRGE_NO_POLYGON);
            }
            bytes.resize(static_cast<size_t>(length));
            if (file.Read(bytes.data(), static_cast<UINT>(length)) != length) {
                ThrowSRGraphException(SRGE_NO_POLYGON);
            }
        } catch (CFileException* e) {
            // Only file errors are turned into the chart's own exception here; the two thrown
            // inside the block pass this handler by.
            e->Delete();
            ThrowSRGraphException(SRGE_NO_POLYGON);
        }
    }
    const std::u16string text = Cp1252ToUtf16(bytes);
    const char16_t* at = text.c_str();
    int count = 0, used = 0;
    // A point takes at least two characters of text, so a larger count is refused before the loop
    // starts. The 13 characters of "3 0 0 1 0 0 1" allow up to 6 points, while "999 0 0" allows 3
    // and fails. The %n value is the number of characters read, by which the pointer moves on.
    if (swscanf(at, u"%d%n", &count, &used) < 1 || count <= 0 || static_cast<size_t>(count) > text.size() / 2) {
        ThrowSRGraphException(SRGE_NO_POLYGON);
    }
    at += used;
    auto* shape = new SRGCompiledPolygon;
    for (int i = 0; i < count; ++i) {
        float x = 0, y = 0;
        if (swscanf(at, u"%g %g%n", &x, &y, &used) < 2) {
            // The shape is not in m_shapes yet, so nothing else would free it. Only a complete
            // polygon gets a name and enters the list, which owns it from then on.
            delete shape;
            ThrowSRGraphException(SRGE_NO_POLYGON);
        }
        at += used;
        shape->AddPoint(x, y);
    }
    shape->SetName(name);
    m_shapes.AddTail(shape);
    return shape;
}
