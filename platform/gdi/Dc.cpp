// Device contexts: creation, saved states, attributes, mapping modes, clipping and device capabilities.
#include "platform/base/CodePage.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/GdiPrivate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace gdi {

namespace {
// GdiSetScreenSize stores these without taking the GDI lock, hence the atomics. DeviceBounds and
// DeviceSizeOf load them on each call, so a new size also reaches DCs that already exist.
std::atomic<int> screenWidth{1024};
std::atomic<int> screenHeight{768};
constexpr int kScreenDpi = 96;

// Compares without regard to case for ASCII letters only; other characters must match exactly. A
// null a matches nothing, while b must not be null. The terminator is compared like a character,
// so "DISP" against "DISPLAY" fails when 0 meets 'L'.
bool SameFace(LPCWSTR a, const char16_t* b) {
    if (!a) {
        return false;
    }
    for (;; ++a, ++b) {
        char16_t x = *a >= u'a' && *a <= u'z' ? static_cast<char16_t>(*a - 32) : *a;
        char16_t y = *b >= u'a' && *b <= u'z' ? static_cast<char16_t>(*b - 32) : *b;
        if (x != y) {
            return false;
        }
        if (!x) {
            return true;
        }
    }
}
} // namespace

// Printers.cpp
HDC CreatePrinterDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode, bool info);

// The DC owns one cairo reference to its window surface. The surface itself lives on while someone
// else holds a reference.
Dc::~Dc() {
    if (windowSurface) {
        cairo_surface_destroy(windowSurface);
    }
}

namespace {
// The drawing log DCs made on this thread join; null when none is open.
thread_local std::shared_ptr<GdiDrawingLogState> t_drawingLog;
} // namespace

// Does nothing unless the DC is recording. Without a log the entry goes to the DC's own list; with
// an open log it goes to the shared list, tagged with the window handle because several DCs may
// write there.
void Record(Dc& dc, const char* op, std::vector<long long> args, std::u16string text) {
    if (!dc.recording) {
        return;
    }
    if (!dc.log) {
        dc.records.push_back(GdiRecord{op, std::move(args), std::move(text), dc.hwnd});
    } else if (dc.log->open) {
        dc.log->records.push_back(GdiRecord{op, std::move(args), std::move(text), dc.hwnd});
    } else {
        // The log has closed: the DC goes back to recording nothing.
        dc.log.reset();
        dc.recording = false;
    }
}

// Must follow a change to the clip, the window's visible region or the selected state, otherwise
// EffectiveClip keeps returning the old region. Moving an origin doesn't need it, since the clip
// is stored in device units.
void InvalidateClip(Dc& dc) {
    dc.effValid = false;
}

// Null for DCs of other kinds, so callers can use the result as the test for whether bitmap
// syncing applies.
Bitmap* TargetBitmap(Dc& dc) {
    if (dc.dcKind != DcKind::Memory) {
        return nullptr;
    }
    return Get<Bitmap>(dc.s.bitmap, Kind::Bitmap);
}

namespace {
// Gives direct pixel access to a cairo image surface. Other surface types, null and surfaces in an
// error state are refused, and out must not be used after a false result.
bool SurfaceOf(cairo_surface_t* cs, Surface* out) {
    if (!cs || cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(cs) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    // Cairo requires a flush before its pixel memory is touched directly; the matching mark_dirty
    // is in FinishDrawing.
    cairo_surface_flush(cs);
    out->data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cs));
    // Cairo counts the stride in bytes, Surface in 32-bit pixels: 1600 bytes per row becomes 400.
    out->stride = cairo_image_surface_get_stride(cs) / 4;
    out->width = cairo_image_surface_get_width(cs);
    out->height = cairo_image_surface_get_height(cs);
    out->mono = false;
    return out->data != nullptr;
}

// Display and info DCs have no surface and fall to the null case, which makes TargetSurface fail
// for them.
cairo_surface_t* CairoTarget(Dc& dc) {
    switch (dc.dcKind) {
    case DcKind::Memory: {
        Bitmap* b = TargetBitmap(dc);
        return b ? b->surface : nullptr;
    }
    case DcKind::Window:
        return dc.windowSurface;
    case DcKind::Printer:
        return dc.printer ? dc.printer->page : nullptr;
    default:
        return nullptr;
    }
}
} // namespace

// Callers that write pixels through out must end with FinishDrawing, which tells cairo about the
// change and syncs a memory bitmap back.
bool TargetSurface(Dc& dc, Surface* out) {
    if (dc.dcKind == DcKind::Memory) {
        Bitmap* b = TargetBitmap(dc);
        if (!b || !b->surface) {
            return false;
        }
        // Has to run before Pixels so that drawing starts from the current DIB bits. Calling it
        // again halfway through a drawing call could overwrite pixels already drawn.
        b->SyncIn();
        *out = b->Pixels();
        return out->data != nullptr;
    }
    return SurfaceOf(CairoTarget(dc), out);
}

cairo_surface_t* TargetCairoSurface(Dc& dc) {
    return CairoTarget(dc);
}

// Closes a drawing call begun with TargetSurface. The cairo surface is marked dirty first, then a
// memory DC's bitmap copies its result out; a DC without a target passes through untouched.
void FinishDrawing(Dc& dc) {
    if (cairo_surface_t* cs = CairoTarget(dc)) {
        cairo_surface_mark_dirty(cs);
    }
    if (Bitmap* b = TargetBitmap(dc)) {
        b->SyncOut();
    }
}

// The result is relative to the DC, not to its surface. A memory DC with no bitmap reports a 1 by
// 1 area, and a printer DC with no printer an empty one.
RECT DeviceBounds(Dc& dc) {
    switch (dc.dcKind) {
    case DcKind::Memory: {
        Bitmap* b = TargetBitmap(dc);
        return b ? RECT{0, 0, b->width, b->height} : RECT{0, 0, 1, 1};
    }
    case DcKind::Window: {
        RECT box = dc.visible.Box();
        // The visible region is in surface coordinates. A box of 100,50 to 300,200 with the origin
        // at 100,50 becomes 0,0 to 200,150.
        OffsetRect(&box, -dc.origin.x, -dc.origin.y);
        return box;
    }
    case DcKind::Printer:
        return dc.printer ? RECT{0, 0, dc.printer->widthPx, dc.printer->heightPx} : RECT{0, 0, 0, 0};
    default:
        return RECT{0, 0, screenWidth.load(), screenHeight.load()};
    }
}

// Intersects the surface area, a window's visible region and the DC's clip, all in surface
// coordinates, and caches the result. The returned reference points into the DC, so copy the
// region before changing it or before something invalidates the cache.
const Region& EffectiveClip(Dc& dc) {
    if (dc.effValid) {
        return dc.effClip;
    }
    Region r;
    int w = 0;
    int h = 0;
    // The size only: bringing DIB bits in here could undo pixels drawn earlier in the same call.
    if (dc.dcKind == DcKind::Memory) {
        if (Bitmap* b = TargetBitmap(dc); b && b->surface) {
            w = b->width;
            h = b->height;
        }
    } else if (cairo_surface_t* cs = CairoTarget(dc);
               cs && cairo_surface_get_type(cs) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(cs);
        h = cairo_image_surface_get_height(cs);
    }
    // With no usable surface the size stays zero and the region empty. Display and info DCs end up
    // here, which is why GetClipBox treats them separately.
    if (w > 0 && h > 0) {
        r.Set(RECT{0, 0, w, h});
        if (dc.dcKind == DcKind::Window) {
            r.Intersect(dc.visible);
        }
        if (dc.s.clip) {
            // Work on a copy, because the stored clip must stay relative to the DC. A clip of 0,0
            // to 50,50 with the origin at 100,50 covers 100,50 to 150,100 on the surface.
            Region c = *dc.s.clip;
            c.Translate(dc.origin.x, dc.origin.y);
            r.Intersect(c);
        }
    }
    dc.effClip = r;
    dc.effValid = true;
    return dc.effClip;
}

uint32_t ResolveColor(Dc& dc, COLORREF c, bool mono) {
    uint32_t v;
    // A high byte of 1 marks a palette index, held in the low 16 bits: 0x01000007 means entry 7. A
    // DC without a usable palette falls back to the default one, and an index past the end gives
    // black.
    if ((c >> 24) == 0x01) {
        Palette* p = Get<Palette>(dc.s.palette, Kind::Palette);
        if (!p) {
            p = Get<Palette>(StockObject(DEFAULT_PALETTE), Kind::Palette);
        }
        size_t i = c & 0xFFFF;
        if (p && i < p->entries.size()) {
            const PALETTEENTRY& e = p->entries[i];
            // Pixels hold red in the high byte, the reverse of COLORREF: red 255, green 128, blue
            // 0 becomes 0xFF8000.
            v = (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
        } else {
            v = 0;
        }
    } else {
        // Other high-byte flags are dropped here, so such a colour is treated as plain RGB.
        v = ToPixel(c & 0xFFFFFFu);
    }
    return mono ? MonoPixel(v) : v;
}

// ---- Coordinates
bool IsPureTranslation(const DcState& s) {
    // Equal extents cancel out whatever their size, so 500 over 500 counts as well as 1 over 1.
    // The mapping functions then use exact integer arithmetic and skip rounding.
    return s.viewportExt.cx == s.windowExt.cx && s.viewportExt.cy == s.windowExt.cy;
}

// The window extent is the divisor, which is one reason SetExtent refuses zero. The result is
// negative when the two extents differ in sign, and the axis is then flipped.
double ScaleX(const DcState& s) {
    return static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
}
double ScaleY(const DcState& s) {
    return static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
}

namespace {
// Halves go up rather than away from zero: 2.5 gives 3 and -2.5 gives -2, so rounding doesn't
// change direction at the origin. The clamp keeps the cast defined for values outside the LONG
// range.
LONG Round(double v) {
    v = std::floor(v + 0.5);
    return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0));
}
} // namespace

POINT ToDevice(const DcState& s, POINT p) {
    if (IsPureTranslation(s)) {
        return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
    }
    return POINT{Round((static_cast<double>(p.x) - s.windowOrg.x) * ScaleX(s) + s.viewportOrg.x),
                 Round((static_cast<double>(p.y) - s.windowOrg.y) * ScaleY(s) + s.viewportOrg.y)};
}

// The same mapping as ToDevice but left unrounded, for callers that need fractions of a pixel.
void ToDeviceD(const DcState& s, double x, double y, double* dx, double* dy) {
    *dx = (x - s.windowOrg.x) * ScaleX(s) + s.viewportOrg.x;
    *dy = (y - s.windowOrg.y) * ScaleY(s) + s.viewportOrg.y;
}

// Inverts ToDevice, but rounding means a round trip need not return the starting point: in the
// MM_LOMETRIC example x 271 maps to 102, and 102 maps back to 270. A zero viewport extent would
// divide by zero here.
POINT ToLogical(const DcState& s, POINT p) {
    if (IsPureTranslation(s)) {
        return POINT{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
    }
    return POINT{Round((static_cast<double>(p.x) - s.viewportOrg.x) / ScaleX(s) + s.windowOrg.x),
                 Round((static_cast<double>(p.y) - s.viewportOrg.y) / ScaleY(s) + s.windowOrg.y)};
}

// A negative scale swaps the edges, so they are sorted again after mapping. In MM_LOMETRIC on that
// screen, top 0 and bottom 203 map to 0 and -77, and the result has top -77 and bottom 0.
RECT ToDeviceRect(const DcState& s, const RECT& r) {
    POINT a = ToDevice(s, POINT{r.left, r.top});
    POINT b = ToDevice(s, POINT{r.right, r.bottom});
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {
struct DeviceSize {
    int horzRes;
    int vertRes;
    int horzSize; // millimetres
    int vertSize;
};

// Only a printer DC with a printer has its own dimensions; the other kinds use the screen's. At 96
// dpi, 1024 by 768 pixels is 270.9 by 203.2 mm, stored as 271 by 203.
DeviceSize DeviceSizeOf(Dc& dc) {
    if (dc.dcKind == DcKind::Printer && dc.printer) {
        return DeviceSize{dc.printer->widthPx, dc.printer->heightPx,
                          static_cast<int>(std::lround(dc.printer->widthMm)),
                          static_cast<int>(std::lround(dc.printer->heightMm))};
    }
    int w = screenWidth.load();
    int h = screenHeight.load();
    return DeviceSize{w, h, static_cast<int>(std::lround(w * 25.4 / kScreenDpi)),
                      static_cast<int>(std::lround(h * 25.4 / kScreenDpi))};
}

// Isotropic mode keeps logical units square: the viewport extent shrinks on the longer axis.
void FixIsotropic(Dc& dc) {
    // xdim and ydim are the millimetres covered by one logical unit on each axis. With a window
    // extent of 100 by 100 and a viewport of 200 by 100 on a 1024 by 768 screen they are about
    // 0.529 and 0.264, so the viewport width shrinks from 200 to 100. Only the viewport extent
    // changes, never the window extent.
    DcState& s = dc.s;
    DeviceSize d = DeviceSizeOf(dc);
    double xdim = static_cast<double>(s.viewportExt.cx) * d.horzSize /
                  (static_cast<double>(d.horzRes) * s.windowExt.cx);
    double ydim = static_cast<double>(s.viewportExt.cy) * d.vertSize /
                  (static_cast<double>(d.vertRes) * s.windowExt.cy);
    if (std::fabs(xdim) > std::fabs(ydim)) {
        // Remembers the sign, so that an extent that rounds to zero becomes 1 or -1. The axis
        // keeps its direction and ToLogical can still divide by the scale.
        int min = s.viewportExt.cx >= 0 ? 1 : -1;
        s.viewportExt.cx = Round(s.viewportExt.cx * std::fabs(ydim / xdim));
        if (s.viewportExt.cx == 0) {
            s.viewportExt.cx = min;
        }
    } else if (std::fabs(xdim) < std::fabs(ydim)) {
        int min = s.viewportExt.cy >= 0 ? 1 : -1;
        s.viewportExt.cy = Round(s.viewportExt.cy * std::fabs(xdim / ydim));
        if (s.viewportExt.cy == 0) {
            s.viewportExt.cy = min;
        }
    }
}

// Only a memory DC starts with a bitmap; the other kinds draw on a surface held outside the state.
void InitState(DcState& s, bool memory) {
    s = DcState{};
    s.pen = StockObject(BLACK_PEN);
    s.brush = StockObject(WHITE_BRUSH);
    s.font = StockObject(SYSTEM_FONT);
    s.palette = StockObject(DEFAULT_PALETTE);
    s.bitmap = memory ? DefaultBitmap() : nullptr;
    // Pairs with the DeselectState that DeleteDC and RestoreDC run when a state is dropped. It
    // must come after the handles have been filled in.
    SelectState(s);
}

// Callers in this file hold the GDI lock when they call this. The object table takes over the DC,
// so from here on it is reached through its handle.
HDC NewDc(DcKind kind) {
    auto dc = std::make_shared<Dc>();
    dc->dcKind = kind;
    InitState(dc->s, kind == DcKind::Memory);
    // A DC joins a log only at creation, and only the one open on the creating thread. DCs made
    // before the log opened are not added to it.
    if (t_drawingLog) {
        dc->log = t_drawingLog;
        dc->recording = true;
    }
    return static_cast<HDC>(AddObject(std::move(dc)));
}
} // namespace

HDC NewDcOfKind(DcKind kind) {
    return NewDc(kind);
}

} // namespace gdi

using namespace gdi;

// ---- Creation
HDC CreateCompatibleDC(HDC hdc) {
    // The source DC is only checked, and nothing is taken from its state. A null handle is
    // accepted and gives the same result.
    GDI_LOCK();
    if (hdc && !CheckDc(hdc)) {
        return nullptr;
    }
    return NewDc(DcKind::Memory);
}

// "DISPLAY" may come as the driver, or as the device when the driver is null, in either letter
// case. Other names go to the printer code, with the GDI lock still held.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* initData) {
    GDI_LOCK();
    if (SameFace(driver, u"DISPLAY") || (!driver && SameFace(device, u"DISPLAY"))) {
        return NewDc(DcKind::Display);
    }
    return CreatePrinterDC(driver, device, output, initData, false);
}

// Follows the same name test as CreateDCW but asks for an information context: a DC of kind Info
// for the screen, or info set to true for a printer.
HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* initData) {
    GDI_LOCK();
    if (SameFace(driver, u"DISPLAY") || (!driver && SameFace(device, u"DISPLAY"))) {
        return NewDc(DcKind::Info);
    }
    return CreatePrinterDC(driver, device, output, initData, true);
}

BOOL DeleteDC(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    // An open print job is aborted while the handle and the selected objects are still in place.
    if (dc->printer && dc->printer->inDoc) {
        AbortDoc(hdc);
    }
    DeselectState(dc->s);
    // SaveDC selected the objects once more for each saved state, so each one needs its own
    // DeselectState besides that of the current state.
    for (const DcState& st : dc->saved) {
        DeselectState(st);
    }
    // Handles are cleared before the DC leaves the table, so a Dc object kept alive elsewhere no
    // longer names objects it has let go. RemoveObject comes last because dc may dangle
    // afterwards.
    dc->s = DcState{};
    dc->saved.clear();
    RemoveObject(hdc);
    return TRUE;
}

HDC GdiCreateWindowDC(HWND hwnd, const WindowDrawTarget& target) {
    GDI_LOCK();
    HDC h = NewDc(DcKind::Window);
    Dc* dc = GetDc(h);
    dc->hwnd = hwnd;
    // Takes a reference of its own, which ~Dc releases; the caller keeps and releases its own. A
    // null surface is allowed and leaves the DC with nothing to draw on.
    dc->windowSurface = target.surface ? cairo_surface_reference(target.surface) : nullptr;
    dc->origin = target.origin;
    // The region is copied, so the caller may free or change its own afterwards. The cast drops
    // const to fit the pixman signature; the source is only read.
    pixman_region32_copy(dc->visible.get(), const_cast<pixman_region32_t*>(&target.visible));
    return h;
}

void GdiDeleteWindowDC(HDC dc) {
    DeleteDC(dc);
}

// Replaces the visible region of a live window DC, in surface coordinates. DCs of other kinds and
// a null region are refused without change.
bool GdiSetWindowDCVisible(HDC hdc, const pixman_region32_t* visible) {
    GDI_LOCK();
    Dc* dc = GetDc(hdc);
    if (!dc || dc->dcKind != DcKind::Window || !visible) {
        return false;
    }
    pixman_region32_copy(dc->visible.get(), const_cast<pixman_region32_t*>(visible));
    InvalidateClip(*dc);
    return true;
}

HWND GdiWindowFromDC(HDC hdc) {
    GDI_LOCK();
    Dc* dc = GetDc(hdc);
    return dc ? dc->hwnd : nullptr;
}

// A size that isn't positive in both directions is ignored. Extents that SetMapMode has already
// worked out from the old size stay as they are until the mode is set again.
void GdiSetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        gdi::screenWidth = width;
        gdi::screenHeight = height;
    }
}

// Builds a window DC over a private white surface, so drawing works without a real window. If a
// drawing log is open on this thread, NewDc has already attached it and the records go there
// instead of to the DC's own list.
HDC GdiCreateRecordingDC(int width, int height) {
    GDI_LOCK();
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface rather than null, and it is still released
        // with destroy.
        cairo_surface_destroy(cs);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Surface s;
    SurfaceOf(cs, &s);
    // A new cairo image surface is zeroed, which is black in RGB24, so it is painted white by
    // hand. The mark_dirty that follows is needed because cairo didn't see these writes.
    for (int y = 0; y < s.height; ++y) {
        std::fill(s.Row(y), s.Row(y) + s.width, 0xFFFFFFu);
    }
    cairo_surface_mark_dirty(cs);
    HDC h = NewDc(DcKind::Window);
    Dc* dc = GetDc(h);
    dc->windowSurface = cs; // owned through the DC's reference
    dc->visible.Set(RECT{0, 0, width, height});
    dc->recording = true;
    return h;
}

BOOL GdiSetRecording(HDC hdc, BOOL on) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    // Switching off keeps the records made so far; GdiClearRecords drops them.
    dc->recording = on != FALSE;
    return TRUE;
}

// Opens a log and remembers the one it replaces, so logs can nest and new DCs join the innermost.
// The exchange copies m_state, so m_state has to be initialised first, and members are initialised
// in the order the class declares them.
GdiDrawingLog::GdiDrawingLog()
    : m_state(std::make_shared<GdiDrawingLogState>()), m_outer(std::exchange(t_drawingLog, m_state)) {}

// Logs must end in reverse order and on the thread that opened them, because the previous log is
// put back into a thread-local variable.
GdiDrawingLog::~GdiDrawingLog() {
    GDI_LOCK();
    // DCs that outlive the log still share this state. The closed flag makes their next Record
    // call detach and stop recording.
    m_state->open = false;
    t_drawingLog = std::move(m_outer);
}

std::vector<GdiRecord> GdiDrawingLog::Records() const {
    GDI_LOCK();
    return m_state->records;
}

void GdiDrawingLog::Clear() {
    GDI_LOCK();
    m_state->records.clear();
}

// Returns only the DC's own list. Calls written to a shared drawing log are found through
// GdiDrawingLog::Records.
std::vector<GdiRecord> GdiGetRecords(HDC hdc) {
    GDI_LOCK();
    Dc* dc = GetDc(hdc);
    return dc ? dc->records : std::vector<GdiRecord>{};
}

void GdiClearRecords(HDC hdc) {
    GDI_LOCK();
    if (Dc* dc = GetDc(hdc)) {
        dc->records.clear();
    }
}

// Arguments come first, then the text in quotes: op "Op" with arguments 3 and 4 and text hi gives
// Op(3,4,"hi"). With no arguments the text stands without a leading comma, and empty text is left
// out altogether.
std::string GdiFormatRecord(const GdiRecord& record) {
    std::string s = record.op + "(";
    for (size_t i = 0; i < record.args.size(); ++i) {
        if (i) {
            s += ",";
        }
        s += std::to_string(record.args[i]);
    }
    if (!record.text.empty()) {
        if (!record.args.empty()) {
            s += ",";
        }
        s += '"';
        s += Utf16ToUtf8(record.text);
        s += '"';
    }
    return s + ")";
}

// ---- Saved states
int SaveDC(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return 0;
    }
    dc->saved.push_back(dc->s);
    // The saved copy and the current state now name the same objects, so they are selected a
    // second time. Without this, dropping one of the two states would release objects the other
    // still uses.
    SelectState(dc->s);
    // The level is the stack size after the push, so it counts from 1 and leaves 0 free to mean
    // failure.
    Record(*dc, "SaveDC", {static_cast<long long>(dc->saved.size())});
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    int size = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest state: with three saved, -1 is level 3 and -3 is
    // level 1, while -4 gives 0 and is refused. Zero is refused separately, since it would
    // otherwise map to size + 1.
    int level = savedDC < 0 ? size + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Record(*dc, "RestoreDC", {savedDC});
    // The old state is set aside and deselected only once the restored one is in place. The
    // restored state moves out with its selection intact, so it needs neither SelectState nor
    // DeselectState.
    DcState previous = std::move(dc->s);
    dc->s = std::move(dc->saved[level - 1]);
    // Index level is the first state above the restored one, because levels count from 1. With
    // three saved and level 2, saved[2] is dropped here and the resize leaves only level 1.
    for (int i = level; i < size; ++i) {
        DeselectState(dc->saved[i]);
    }
    dc->saved.resize(level - 1);
    // Bitmaps keep their DC while any state holds them.
    if (Bitmap* b = Get<Bitmap>(dc->s.bitmap, Kind::Bitmap); b && !b->stock) {
        b->ownerDc = hdc;
    }
    DeselectState(previous);
    // The restored state brings its own clip and bitmap, so the cached region no longer applies.
    InvalidateClip(*dc);
    dc->styleRun = 0;
    return TRUE;
}

BOOL GetDCOrgEx(HDC hdc, LPPOINT point) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !point) {
        return FALSE;
    }
    *point = dc->origin;
    return TRUE;
}

BOOL GdiFlush() {
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return 0;
    }
    // Testing the pointer as well lets the cases below read dc->printer without another check; a
    // printer DC without one reports screen values.
    bool printer = dc->dcKind == DcKind::Printer && dc->printer;
    DeviceSize d = DeviceSizeOf(*dc);
    int dpi = printer ? dc->printer->dpi : kScreenDpi;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE:
        return d.horzSize;
    case VERTSIZE:
        return d.vertSize;
    case HORZRES:
    case DESKTOPHORZRES:
        return d.horzRes;
    case VERTRES:
    case DESKTOPVERTRES:
        return d.vertRes;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        // Minus one is the Win32 answer for a device with more colours than the count can express.
        return -1;
    case NUMMARKERS:
    case NUMFONTS:
    case PDEVICESIZE:
        return 0;
    case CURVECAPS:
        return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED |
               CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS:
        return LC_POLYLINE | LC_MARKER | LC_POLYMARKER | LC_WIDE | LC_STYLED | LC_WIDESTYLED | LC_INTERIORS;
    case POLYGONALCAPS:
        return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED |
               PC_WIDESTYLED | PC_INTERIORS;
    case TEXTCAPS:
        return TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_ANY | TC_SA_DOUBLE | TC_SA_INTEGER |
               TC_SA_CONTIN | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE | TC_VA_ABLE;
    case CLIPCAPS:
        return CP_RECTANGLE;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB | RC_OP_DX_OUTPUT;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of the 36 by 36 aspect: 36 times the square root of 2 is 50.9, rounded to
        // 51.
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case SIZEPALETTE:
        return 0;
    case NUMRESERVED:
        return 20;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        // The physical page is reported equal to the printable area, in keeping with the zero
        // physical offsets below. Screens report 0.
        return printer ? d.horzRes : 0;
    case PHYSICALHEIGHT:
        return printer ? d.vertRes : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY:
        return 0;
    case VREFRESH:
        return printer ? 0 : 60;
    case BLTALIGNMENT:
    case SHADEBLENDCAPS:
    case COLORMGMTCAPS:
        return 0;
    default:
        return 0;
    }
}

// ---- Attributes
#define DC_ATTRIBUTE(Setter, Getter, Type, field, valid, failValue)                                          \
    Type Setter(HDC hdc, Type value) {                                                                       \
        GDI_LOCK();                                                                                          \
        Dc* dc = CheckDc(hdc);                                                                               \
        if (!dc || !(valid)) {                                                                               \
            SetLastError(ERROR_INVALID_PARAMETER);                                                           \
            return failValue;                                                                                \
        }                                                                                                    \
        Type old = dc->s.field;                                                                              \
        dc->s.field = value;                                                                                 \
        Record(*dc, #Setter, {static_cast<long long>(value)});                                               \
        return old;                                                                                          \
    }                                                                                                        \
    Type Getter(HDC hdc) {                                                                                   \
        GDI_LOCK();                                                                                          \
        Dc* dc = CheckDc(hdc);                                                                               \
        return dc ? dc->s.field : failValue;                                                                 \
    }

// Each use expands to a setter and a getter. The valid expression reads the setter's value
// parameter, and a rejected value leaves the field unchanged. Fail values must lie outside the
// valid range: 0 works for the modes, but it is black as a colour and TA_LEFT with TA_TOP as an
// alignment, so those use CLR_INVALID and GDI_ERROR.
DC_ATTRIBUTE(SetROP2, GetROP2, int, rop2, value >= R2_BLACK && value <= R2_WHITE, 0)
DC_ATTRIBUTE(SetBkMode, GetBkMode, int, bkMode, value == TRANSPARENT || value == OPAQUE, 0)
DC_ATTRIBUTE(SetPolyFillMode, GetPolyFillMode, int, polyFillMode, value == ALTERNATE || value == WINDING, 0)
DC_ATTRIBUTE(SetStretchBltMode, GetStretchBltMode, int, stretchMode,
             value >= BLACKONWHITE && value <= HALFTONE, 0)
DC_ATTRIBUTE(SetArcDirection, GetArcDirection, int, arcDirection,
             value == AD_COUNTERCLOCKWISE || value == AD_CLOCKWISE, 0)
DC_ATTRIBUTE(SetGraphicsMode, GetGraphicsMode, int, graphicsMode,
             value == GM_COMPATIBLE || value == GM_ADVANCED, 0)
DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, value != CLR_INVALID, CLR_INVALID)
DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, value != CLR_INVALID, CLR_INVALID)
DC_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, textAlign, value <= 0xFFFFu, GDI_ERROR)

int SetTextCharacterExtra(HDC hdc, int extra) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        // Zero and small negative spacings are legitimate, so failure is reported with the lowest
        // int instead.
        return static_cast<int>(0x80000000u);
    }
    int old = dc->s.charExtra;
    dc->s.charExtra = extra;
    return old;
}

int GetTextCharacterExtra(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    return dc ? dc->s.charExtra : static_cast<int>(0x80000000u);
}

// ---- Mapping
int SetMapMode(HDC hdc, int mode) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->s.mapMode;
    // Setting the same mode again changes nothing, except in isotropic mode, where the call puts
    // back the default extents after SetExtent has altered them.
    if (mode == old && mode != MM_ISOTROPIC) {
        return old;
    }
    DeviceSize d = DeviceSizeOf(*dc);
    DcState& s = dc->s;
    // The window extent becomes the device size in logical units and the viewport extent its size
    // in pixels, with y negated so that y grows upwards. For 271 mm, MM_HIMETRIC gives 27100 units
    // and MM_LOENGLISH 271 * 1000 / 254, or 1067.
    auto metric = [&](int perMmNum, int perMmDen) {
        s.windowExt = SIZE{MulDiv(d.horzSize, perMmNum, perMmDen), MulDiv(d.vertSize, perMmNum, perMmDen)};
        s.viewportExt = SIZE{d.horzRes, -d.vertRes};
    };
    switch (mode) {
    case MM_TEXT:
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC:
    // Isotropic mode starts out with the MM_LOMETRIC extents; unlike that mode, it then lets
    // SetExtent change them.
    case MM_ISOTROPIC:
        metric(10, 1);
        break;
    case MM_HIMETRIC:
        metric(100, 1);
        break;
    case MM_LOENGLISH:
        metric(1000, 254);
        break;
    case MM_HIENGLISH:
        metric(10000, 254);
        break;
    case MM_TWIPS:
        metric(14400, 254);
        break;
    case MM_ANISOTROPIC:
        // Extents carry over from the previous mode until the caller sets new ones.
        break;
    }
    s.mapMode = mode;
    Record(*dc, "SetMapMode", {mode});
    InvalidateClip(*dc);
    return old;
}

int GetMapMode(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    return dc ? dc->s.mapMode : 0;
}

namespace {
// Backs the four origin setters; field selects the window or viewport origin. Previous receives
// the value from before the change, and the record holds the arguments as passed, so an offset is
// logged as a delta.
BOOL SetOrigin(HDC hdc, POINT DcState::*field, LONG x, LONG y, LPPOINT previous, bool offset,
               const char* op) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    POINT& f = dc->s.*field;
    if (previous) {
        *previous = f;
    }
    f = offset ? POINT{f.x + x, f.y + y} : POINT{x, y};
    Record(*dc, op, {x, y});
    return TRUE;
}

template <class T>
BOOL GetPair(HDC hdc, T DcState::*field, T* out) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !out) {
        return FALSE;
    }
    *out = dc->s.*field;
    return TRUE;
}

// Backs the four extent setters. With scale set, x and y are ignored and the current extent is
// multiplied by xn/xd and yn/yd: 200 by 100 with 3/2 and 1/2 becomes 300 by 50.
BOOL SetExtent(HDC hdc, bool window, int x, int y, LPSIZE previous, bool scale, int xn = 1, int xd = 1,
               int yn = 1, int yd = 1) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    SIZE& ext = window ? dc->s.windowExt : dc->s.viewportExt;
    // Filled in before the checks below, so the caller gets the current extent even when the mode
    // ignores the change or the new value is refused.
    if (previous) {
        *previous = ext;
    }
    if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) {
        return TRUE; // fixed modes ignore extents
    }
    SIZE next;
    if (scale) {
        if (xd == 0 || yd == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        next = SIZE{MulDiv(ext.cx, xn, xd), MulDiv(ext.cy, yn, yd)};
    } else {
        next = SIZE{x, y};
    }
    // A zero extent would later divide by zero, in ScaleX or ScaleY for the window and in
    // ToLogical for the viewport. Scaling can produce one too: 1 times 1/3 rounds to 0.
    if (next.cx == 0 || next.cy == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ext = next;
    // Adjusts the viewport even when the window extent was the one set, so in isotropic mode
    // callers should set the window extent first and the viewport second.
    if (dc->s.mapMode == MM_ISOTROPIC) {
        FixIsotropic(*dc);
    }
    // ext is a reference, so a viewport record shows the extent after the isotropic adjustment,
    // not the values passed in.
    Record(*dc, window ? "SetWindowExtEx" : "SetViewportExtEx", {ext.cx, ext.cy});
    InvalidateClip(*dc);
    return TRUE;
}
} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::windowOrg, x, y, previous, false, "SetWindowOrgEx");
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT point) {
    return GetPair(dc, &DcState::windowOrg, point);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::viewportOrg, x, y, previous, false, "SetViewportOrgEx");
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT point) {
    return GetPair(dc, &DcState::viewportOrg, point);
}
BOOL OffsetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::windowOrg, x, y, previous, true, "OffsetWindowOrgEx");
}
BOOL OffsetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::viewportOrg, x, y, previous, true, "OffsetViewportOrgEx");
}
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) {
    return SetExtent(dc, true, x, y, previous, false);
}
BOOL GetWindowExtEx(HDC dc, LPSIZE size) {
    return GetPair(dc, &DcState::windowExt, size);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous) {
    return SetExtent(dc, false, x, y, previous, false);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE size) {
    return GetPair(dc, &DcState::viewportExt, size);
}
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous) {
    return SetExtent(dc, false, 0, 0, previous, true, xNum, xDenom, yNum, yDenom);
}
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous) {
    return SetExtent(dc, true, 0, 0, previous, true, xNum, xDenom, yNum, yDenom);
}

// Converts in place. A count of zero or less succeeds without touching points, which may then be
// null. Results are relative to the DC, without its surface origin.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || (count > 0 && !points)) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = ToDevice(dc->s, points[i]);
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || (count > 0 && !points)) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = ToLogical(dc->s, points[i]);
    }
    return TRUE;
}

// ---- Clipping
namespace {
// The type of the region the DC now draws through (device-relative).
int ClipType(Dc& dc) {
    return EffectiveClip(dc).Type();
}

// A missing clip means the whole device, but combining regions needs an actual one to start from,
// so the bounds stand in for it.
Region CurrentClipOrBounds(Dc& dc) {
    if (dc.s.clip) {
        return *dc.s.clip;
    }
    return Region(DeviceBounds(dc));
}
} // namespace

// The region is taken in device units relative to the DC and isn't mapped, unlike the rectangles
// of IntersectClipRect and ExcludeClipRect. A null region is valid only with RGN_COPY, where it
// removes the clip.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    if (!rgn) {
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        dc->s.clip.reset();
        InvalidateClip(*dc);
        Record(*dc, "SelectClipRgn", {});
        return ClipType(*dc);
    }
    RegionObject* r = Get<RegionObject>(rgn, Kind::Region);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    Region next;
    if (mode == RGN_COPY) {
        next = r->rgn;
    } else {
        // With no clip set, the device bounds are the first operand: on a 100 by 100 bitmap,
        // RGN_DIFF leaves those bounds minus the region.
        next = CurrentClipOrBounds(*dc);
        switch (mode) {
        case RGN_AND:
            next.Intersect(r->rgn);
            break;
        case RGN_OR:
            next.Union(r->rgn);
            break;
        case RGN_XOR:
            next.Xor(r->rgn);
            break;
        case RGN_DIFF:
            next.Subtract(r->rgn);
            break;
        }
    }
    dc->s.clip = next;
    // Must come before ClipType, which would otherwise report the type of the previous region.
    InvalidateClip(*dc);
    RECT box = next.Box();
    Record(*dc, "SelectClipRgn", {box.left, box.top, box.right, box.bottom, mode});
    return ClipType(*dc);
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    return ExtSelectClipRgn(dc, rgn, RGN_COPY);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return ERROR;
    }
    RECT r = ToDeviceRect(dc->s, RECT{left, top, right, bottom});
    if (dc->s.clip) {
        dc->s.clip->IntersectRect(r);
    } else {
        // With no clip yet the rectangle can serve as it is, since EffectiveClip cuts it to the
        // surface anyway.
        dc->s.clip = Region(r);
    }
    InvalidateClip(*dc);
    Record(*dc, "IntersectClipRect", {left, top, right, bottom});
    return ClipType(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return ERROR;
    }
    RECT r = ToDeviceRect(dc->s, RECT{left, top, right, bottom});
    // Subtraction needs something to subtract from, so the bounds are made explicit here and
    // become part of the stored clip.
    Region next = CurrentClipOrBounds(*dc);
    next.Subtract(Region(r));
    dc->s.clip = next;
    InvalidateClip(*dc);
    Record(*dc, "ExcludeClipRect", {left, top, right, bottom});
    return ClipType(*dc);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return ERROR;
    }
    if (dc->s.clip) {
        // The offset is a distance, so only the scale applies and the origins don't. In
        // MM_LOMETRIC on a 1024 by 768 screen, an offset of 100,100 moves the clip by 38,-38
        // pixels. Without a clip there is nothing to move, and only the region type is returned.
        int dx = IsPureTranslation(dc->s) ? x : static_cast<int>(std::lround(x * ScaleX(dc->s)));
        int dy = IsPureTranslation(dc->s) ? y : static_cast<int>(std::lround(y * ScaleY(dc->s)));
        dc->s.clip->Translate(dx, dy);
        InvalidateClip(*dc);
    }
    return ClipType(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !rect) {
        return ERROR;
    }
    const Region& eff = EffectiveClip(*dc);
    // A copy, because the translation below would otherwise shift the cached region.
    Region dev = eff;
    if (dc->dcKind == DcKind::Display || dc->dcKind == DcKind::Info) {
        // These kinds have no surface, so their effective clip is empty; the box comes from the
        // clip cut to the screen bounds instead.
        dev = dc->s.clip ? *dc->s.clip : Region(DeviceBounds(*dc));
        if (dc->s.clip) {
            dev.IntersectRect(DeviceBounds(*dc));
        }
    } else {
        dev.Translate(-dc->origin.x, -dc->origin.y);
    }
    RECT box = dev.Box();
    // The box goes back to logical units, and its corners are sorted again because a negative
    // scale swaps them.
    POINT a = ToLogical(dc->s, POINT{box.left, box.top});
    POINT b = ToLogical(dc->s, POINT{box.right, box.bottom});
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return dev.Type();
}

// Returns 1 with the clip stored in rgn, 0 with rgn untouched when no clip is set, and -1 for a
// bad handle. It reports only the clip the application set, in device units, without a window's
// visible region.
int GetClipRgn(HDC hdc, HRGN rgn) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    RegionObject* r = Get<RegionObject>(rgn, Kind::Region);
    if (!dc || !r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (!dc->s.clip) {
        return 0;
    }
    r->rgn = *dc->s.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        // A bad handle gives -1, which is also non-zero, so callers have to compare with it before
        // treating the result as true or false.
        return -1;
    }
    POINT p = ToDevice(dc->s, POINT{x, y});
    // The effective clip is in surface coordinates, so the DC origin is added: device point 5,5
    // with the origin at 100,50 is tested at 105,55.
    return EffectiveClip(*dc).Contains(p.x + dc->origin.x, p.y + dc->origin.y);
}

// Partial overlap is enough for a true result. The rectangle is mapped and sorted first, so it
// also works when an axis is flipped.
BOOL RectVisible(HDC hdc, const RECT* rect) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !rect) {
        return FALSE;
    }
    RECT r = ToDeviceRect(dc->s, *rect);
    OffsetRect(&r, dc->origin.x, dc->origin.y);
    return EffectiveClip(*dc).Overlaps(r);
}
