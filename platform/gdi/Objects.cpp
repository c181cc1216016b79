// The handle table, stock objects, selection and deletion, pens, brushes and palettes.
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/GdiPrivate.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gdi {

// The mutex is recursive because locked functions call each other: DeleteObject takes GDI_LOCK and
// then calls RemoveObject, which takes it again.
std::recursive_mutex& Mutex() {
    static auto* m = new std::recursive_mutex; // lives to the end, with the handle table
    return *m;
}

// ---- Region
Region::Region(const RECT& rc) {
    // Set begins by releasing r_, so r_ must already be a valid region before it is called.
    pixman_region32_init(&r_);
    Set(rc);
}

RECT Region::Box() const {
    if (Empty()) {
        return RECT{0, 0, 0, 0};
    }
    const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&r_));
    return RECT{b->x1, b->y1, b->x2, b->y2};
}

// The type follows from the number of rectangles pixman keeps: none is NULLREGION, one is
// SIMPLEREGION, more is COMPLEXREGION.
int Region::Type() const {
    int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&r_));
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Replaces the whole region. Swapped edges are put in order first, so (10, 10, 0, 0) gives the
// same region as (0, 0, 10, 10); a zero width or height gives an empty region.
void Region::Set(const RECT& rc) {
    pixman_region32_fini(&r_);
    int l = std::min(rc.left, rc.right);
    int r = std::max(rc.left, rc.right);
    int t = std::min(rc.top, rc.bottom);
    int b = std::max(rc.top, rc.bottom);
    if (l == r || t == b) {
        pixman_region32_init(&r_);
    } else {
        pixman_region32_init_rect(&r_, l, t, static_cast<unsigned>(r - l), static_cast<unsigned>(b - t));
    }
}

void Region::IntersectRect(const RECT& rc) {
    // Unlike Set, an inverted rectangle counts as empty here, so the result is empty. The test
    // also keeps a negative width from turning into a huge unsigned one.
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        Clear();
        return;
    }
    pixman_region32_intersect_rect(&r_, &r_, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                   static_cast<unsigned>(rc.bottom - rc.top));
}

void Region::UnionRect(const RECT& rc) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        return;
    }
    pixman_region32_union_rect(&r_, &r_, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                               static_cast<unsigned>(rc.bottom - rc.top));
}

// The symmetric difference is the union less the intersection. The intersection has to be taken
// first, because Union changes this region.
void Region::Xor(const Region& o) {
    Region both(*this);
    both.Intersect(o);
    Union(o);
    Subtract(both);
}

// Looks for one rectangle of the region that holds all of rc; pieces that only cover it jointly
// are not added up. An empty rc counts as contained.
bool Region::ContainsRectFully(const RECT& rc) const {
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        return true;
    }
    pixman_box32_t box{rc.left, rc.top, rc.right, rc.bottom};
    int n = 0;
    const pixman_box32_t* r = Rects(&n);
    for (int i = 0; i < n; ++i) {
        if (r[i].x1 <= box.x1 && r[i].y1 <= box.y1 && r[i].x2 >= box.x2 && r[i].y2 >= box.y2) {
            return true;
        }
    }
    return false;
}

// Any shared area counts, partial or full. An empty rc overlaps nothing, though ContainsRectFully
// reports it as contained.
bool Region::Overlaps(const RECT& rc) const {
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        return false;
    }
    pixman_box32_t box{rc.left, rc.top, rc.right, rc.bottom};
    return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&r_), &box) != PIXMAN_REGION_OUT;
}

Region RegionFromSpans(const std::vector<Span>& spans) {
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(spans.size());
    for (const Span& s : spans) {
        // A span is half open, x0 up to but not including x1, and becomes a box one row high.
        // Spans with no width are dropped.
        if (s.x1 > s.x0) {
            boxes.push_back(pixman_box32_t{s.x0, s.y, s.x1, s.y + 1});
        }
    }
    Region r;
    if (!boxes.empty()) {
        // init_rects validates and merges any order and overlap.
        pixman_region32_fini(r.get());
        pixman_region32_init_rects(r.get(), boxes.data(), static_cast<int>(boxes.size()));
    }
    return r;
}

// ---- Handle table
namespace {
// One table entry. The generation changes each time the slot is vacated, so a handle to the
// earlier object no longer matches once the slot is reused.
struct Slot {
    std::shared_ptr<Object> obj;
    uint32_t gen = 1;
};
// A handle is the slot index plus one in the low 20 bits and the generation in the 11 bits above.
// The first object in slot 0 has generation 1 and so gets 0x100001. Together they use 31 bits,
// which is why Decode refuses anything above 0x7FFFFFFF.
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenMask = 0x7FF;

struct Table {
    std::vector<Slot> slots;
    // Indices of vacated slots, reused last in, first out.
    std::vector<uint32_t> free;
};

// Lives to the end, as the system's object table would: static objects destroyed at exit (the grid's
// drawing services, made before the first drawing object) still delete their handles through it.
Table& TheTable() {
    static Table* t = new Table;
    return *t;
}

bool Decode(HGDIOBJ h, uint32_t* index, uint32_t* gen) {
    auto v = reinterpret_cast<uintptr_t>(h);
    if (v == 0 || v > 0x7FFFFFFFu) {
        return false;
    }
    uint32_t idx = static_cast<uint32_t>(v) & kIndexMask;
    // The stored index is one-based, so zero low bits name no slot. The test also keeps idx - 1
    // from wrapping.
    if (idx == 0) {
        return false;
    }
    *index = idx - 1;
    *gen = (static_cast<uint32_t>(v) >> kIndexBits) & kGenMask;
    return true;
}

// The slot the handle names while its generation is current, or nullptr; the caller holds the lock.
Slot* SlotOf(HGDIOBJ h, uint32_t* index) {
    uint32_t gen;
    if (!Decode(h, index, &gen)) {
        return nullptr;
    }
    Table& t = TheTable();
    // Generations start at 1 and skip 0, so a small integer passed as a handle decodes to
    // generation 0 and matches no slot.
    if (*index >= t.slots.size() || (t.slots[*index].gen & kGenMask) != gen) {
        return nullptr;
    }
    return &t.slots[*index];
}
} // namespace

// Puts the object in a free slot, or a new one, and returns the handle that names it. The table
// then holds a reference until RemoveObject. Returns nullptr when the table is full.
HGDIOBJ AddObject(std::shared_ptr<Object> obj) {
    GDI_LOCK();
    Table& t = TheTable();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        // The highest index allowed is kIndexMask - 1, so index + 1 still fits the 20 index bits
        // and cannot spill into the generation.
        if (t.slots.size() >= kIndexMask) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.obj = std::move(obj);
    uintptr_t v = (static_cast<uintptr_t>(s.gen & kGenMask) << kIndexBits) | (index + 1);
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(v);
    // A DC has to know its own handle, which exists only once the slot is chosen.
    if (s.obj->kind == Kind::DC) {
        static_cast<Dc*>(s.obj.get())->self = static_cast<HDC>(h);
    }
    return h;
}

// Shares ownership, so the object outlives its removal from the table for as long as the caller
// keeps the result.
std::shared_ptr<Object> LookupShared(HGDIOBJ h) {
    GDI_LOCK();
    uint32_t index;
    Slot* slot = SlotOf(h, &index);
    return slot ? slot->obj : nullptr;
}

// Returns a borrowed pointer. It stays good only while the object is in the table, so callers hold
// the lock for as long as they use it.
Object* Lookup(HGDIOBJ h) {
    GDI_LOCK();
    uint32_t index;
    Slot* slot = SlotOf(h, &index);
    return slot ? slot->obj.get() : nullptr;
}

// Vacates the slot and drops the table's reference; the object dies here unless someone still
// holds a shared pointer. An unknown or stale handle is ignored.
void RemoveObject(HGDIOBJ h) {
    GDI_LOCK();
    uint32_t index;
    Slot* slot = SlotOf(h, &index);
    if (!slot || !slot->obj) {
        return;
    }
    // The reference is moved out so that the destructor runs last, after the slot has its new
    // generation and is on the free list. A destructor that adds or removes objects then finds the
    // table consistent.
    std::shared_ptr<Object> dying = std::move(slot->obj);
    slot->obj.reset();
    // The generation wraps from 0x7FF to 1, passing over 0 so that small integers stay invalid as
    // handles.
    slot->gen = ((slot->gen + 1) & kGenMask) ? (slot->gen + 1) & kGenMask : 1;
    TheTable().free.push_back(index);
    dying.reset(); // destructors may look up other handles; the slot is already free
}

Dc* CheckDc(HDC h) {
    Dc* dc = GetDc(h);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

// Counts one more DC state that uses the object. DeleteObject reads this count to decide whether
// an object can go at once.
void Select(HGDIOBJ h) {
    if (Object* o = Lookup(h)) {
        ++o->selected;
    }
}

// Undoes one Select. When the last use ends, a bitmap becomes free for another DC, and an object
// whose deletion was postponed is removed.
void Deselect(HGDIOBJ h) {
    Object* o = Lookup(h);
    if (!o) {
        return;
    }
    if (o->selected > 0) {
        --o->selected;
    }
    if (o->selected == 0) {
        // This must come before the removal below, which can destroy the object o points to.
        if (o->kind == Kind::Bitmap) {
            static_cast<Bitmap*>(o)->ownerDc = nullptr;
        }
        if (o->deletePending && !o->stock) {
            RemoveObject(h);
        }
    }
}

// Takes a reference on every object a DC state names, so a stored copy of a state keeps its
// objects alive. DeselectState must later give back the same handles.
void SelectState(const DcState& s) {
    Select(s.pen);
    Select(s.brush);
    Select(s.font);
    Select(s.bitmap);
    Select(s.palette);
}

void DeselectState(const DcState& s) {
    Deselect(s.pen);
    Deselect(s.brush);
    Deselect(s.font);
    Deselect(s.bitmap);
    Deselect(s.palette);
}

// ---- Stock objects
namespace {
constexpr int kStockCount = 22;
// The default bitmap sits in the stock table after the public numbers; GetStockObject refuses this
// index, while DefaultBitmap reaches it.
constexpr int kDefaultBitmap = 21;

std::shared_ptr<Brush> MakeSolidBrush(COLORREF c) {
    auto b = std::make_shared<Brush>();
    b->style = BS_SOLID;
    b->color = c & 0x00FFFFFFu;
    return b;
}

std::shared_ptr<Pen> MakePen(int style, int width, COLORREF c) {
    auto p = std::make_shared<Pen>();
    p->style = static_cast<DWORD>(style);
    p->width = width;
    p->color = c;
    return p;
}

std::shared_ptr<Font> MakeFont(int height, int weight, BYTE charset, BYTE pitch, const char16_t* face) {
    auto f = std::make_shared<Font>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = charset;
    f->lf.lfPitchAndFamily = pitch;
    // Copies at most LF_FACESIZE - 1 characters, leaving the last element of the face name for the
    // terminator.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) {
        f->lf.lfFaceName[i] = face[i];
    }
    return f;
}

struct Stock {
    HGDIOBJ handles[kStockCount]{};
};

Stock& TheStock() {
    // Built once, on first use. StockObject is the only caller and already holds the lock, and
    // AddObject can take it again while the table is being filled.
    static Stock* stock = [] {
        auto* s = new Stock();
        auto add = [&](int i, std::shared_ptr<Object> o) {
            // The mark is set before the object gets a handle, so no stock object can be found
            // unmarked and deleted.
            o->stock = true;
            s->handles[i] = AddObject(std::move(o));
        };
        add(WHITE_BRUSH, MakeSolidBrush(RGB(255, 255, 255)));
        add(LTGRAY_BRUSH, MakeSolidBrush(RGB(192, 192, 192)));
        add(GRAY_BRUSH, MakeSolidBrush(RGB(128, 128, 128)));
        add(DKGRAY_BRUSH, MakeSolidBrush(RGB(64, 64, 64)));
        add(BLACK_BRUSH, MakeSolidBrush(RGB(0, 0, 0)));
        auto null = std::make_shared<Brush>();
        null->style = BS_NULL;
        add(NULL_BRUSH, null);
        add(WHITE_PEN, MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
        add(BLACK_PEN, MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
        add(NULL_PEN, MakePen(PS_NULL, 0, RGB(0, 0, 0)));
        add(OEM_FIXED_FONT, MakeFont(12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, u"Terminal"));
        add(ANSI_FIXED_FONT, MakeFont(12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier"));
        add(ANSI_VAR_FONT,
            MakeFont(12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif"));
        add(SYSTEM_FONT, MakeFont(16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"System"));
        add(DEVICE_DEFAULT_FONT, MakeFont(16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"System"));
        auto pal = std::make_shared<Palette>();
        static const BYTE sys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                        {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : sys) {
            pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        }
        add(DEFAULT_PALETTE, pal);
        add(SYSTEM_FIXED_FONT, MakeFont(16, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Fixedsys"));
        add(DEFAULT_GUI_FONT,
            MakeFont(-11, FW_NORMAL, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS, u"MS Shell Dlg"));
        auto dcBrush = MakeSolidBrush(RGB(255, 255, 255));
        // The flag makes BrushPaint take the colour from the DC's dcBrushColor; the white stored
        // in the brush is not used for painting.
        dcBrush->dcBrush = true;
        add(DC_BRUSH, dcBrush);
        auto dcPen = MakePen(PS_SOLID, 0, RGB(0, 0, 0));
        dcPen->dcPen = true;
        add(DC_PEN, dcPen);
        auto bmp = std::make_shared<Bitmap>();
        bmp->width = 1;
        bmp->height = 1;
        bmp->bpp = 1;
        bmp->mono = true;
        bmp->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        Surface px = bmp->Pixels();
        px.data[0] = 0; // a fresh memory DC reads black
        cairo_surface_mark_dirty(bmp->surface);
        add(kDefaultBitmap, bmp);
        return s;
    }();
    return *stock;
}
} // namespace

HGDIOBJ StockObject(int index) {
    GDI_LOCK();
    // Indices 9 and 20 have no entry in the table, so they are refused along with the out-of-range
    // ones.
    if (index < 0 || index >= kStockCount || index == 9 || index == 20) {
        return nullptr;
    }
    return TheStock().handles[index];
}

HBITMAP DefaultBitmap() {
    return static_cast<HBITMAP>(StockObject(kDefaultBitmap));
}

// Picks black or white, whichever is nearer by squared distance in RGB; a tie would go to white.
// Grey 128 has 48387 to white against 49152 to black and turns white; grey 127 has the reverse and
// turns black.
uint32_t MonoPixel(uint32_t p) {
    int r = (p >> 16) & 0xFF;
    int g = (p >> 8) & 0xFF;
    int b = p & 0xFF;
    int toBlack = r * r + g * g + b * b;
    int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return toWhite <= toBlack ? 0xFFFFFFu : 0u;
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int object) {
    if (object == 21) {
        return nullptr; // the memory DCs' default bitmap is not handed out
    }
    HGDIOBJ h = StockObject(object);
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return h;
}

// Makes an ordinary object permanent: from then on DeleteObject reports success without removing
// it, and SetPaletteEntries and ResizePalette refuse to change it.
void GdiMarkStock(HGDIOBJ object) {
    GDI_LOCK();
    if (Object* o = Lookup(object)) {
        o->stock = true;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    GDI_LOCK();
    Object* o = Lookup(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->kind) {
    case Kind::Pen:
        return static_cast<Pen*>(o)->ext ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::DC:
        return static_cast<Dc*>(o)->dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    // Icons share the handle table but have no object type, so they end in the same error as an
    // invalid handle.
    case Kind::Icon:
        break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return dc->s.pen;
    case OBJ_BRUSH:
        return dc->s.brush;
    case OBJ_FONT:
        return dc->s.font;
    case OBJ_BITMAP:
        return dc->s.bitmap;
    case OBJ_PAL:
        return dc->s.palette;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// Finds the DC field for the object's kind, puts the new handle there and returns the old one.
// Regions are the exception: they go to SelectClipRgn, and the result is a region type cast to a
// handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    Object* o = Lookup(object);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case Kind::Pen: {
        slot = &dc->s.pen;
        auto* p = static_cast<Pen*>(o);
        Record(*dc, "SelectPen",
               {static_cast<long long>(p->style), p->width, static_cast<long long>(p->color)});
        dc->styleRun = 0;
        break;
    }
    case Kind::Brush: {
        slot = &dc->s.brush;
        auto* b = static_cast<Brush*>(o);
        Record(*dc, "SelectBrush", {b->style, static_cast<long long>(b->color), b->hatch});
        break;
    }
    case Kind::Font: {
        slot = &dc->s.font;
        auto* f = static_cast<Font*>(o);
        Record(*dc, "SelectFont", {f->lf.lfHeight, f->lf.lfWeight, f->lf.lfEscapement, f->lf.lfItalic},
               std::u16string(f->lf.lfFaceName));
        break;
    }
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        // Only a memory DC can change its bitmap; other DCs refuse and keep what they have.
        if (dc->dcKind != DcKind::Memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Stock bitmaps are exempt, since several memory DCs may hold the default bitmap at once.
        // Selecting a bitmap again into the DC that already owns it is allowed too.
        if (!b->stock && b->ownerDc && b->ownerDc != hdc && b->selected > 0) {
            SetLastError(ERROR_INVALID_PARAMETER); // a bitmap lives in one DC at a time
            return nullptr;
        }
        slot = &dc->s.bitmap;
        if (!b->stock) {
            b->ownerDc = hdc;
        }
        Record(*dc, "SelectBitmap", {b->width, b->height, b->bpp});
        InvalidateClip(*dc);
        break;
    }
    case Kind::Region: {
        int type = SelectClipRgn(hdc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type));
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HGDIOBJ previous = *slot;
    // The new object is counted before the old one is released. If both are the same object with a
    // count of 1, it goes 1, 2, 1; the other order would touch 0, clear a bitmap's owner and
    // remove an object waiting for deletion.
    Select(object);
    *slot = object;
    Deselect(previous);
    return previous;
}

// Removes the object at once if nothing has it selected. For a selected pen, brush or font it
// succeeds but only marks it, and Deselect finishes the removal when the count reaches 0.
BOOL DeleteObject(HGDIOBJ object) {
    GDI_LOCK();
    Object* o = Lookup(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects are tested first, so deleting one succeeds and changes nothing, whatever its
    // kind.
    if (o->stock) {
        return TRUE;
    }
    // DCs and icons are in the same table but are not deleted through this call; icons go through
    // DestroyIcon.
    if (o->kind == Kind::DC || o->kind == Kind::Icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->selected > 0) {
        // Selected bitmaps and palettes stay; pens, brushes and fonts go when they are deselected.
        if (o->kind == Kind::Bitmap || o->kind == Kind::Palette) {
            return FALSE;
        }
        o->deletePending = true;
        return TRUE;
    }
    RemoveObject(object);
    return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ object) {
    GDI_LOCK();
    if (!Lookup(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace {
// The shared size rules of GetObjectW: a null buffer asks for the full size, a short buffer gets
// the first size bytes, and the return value is the number of bytes copied. A size of 0 or less
// with a buffer is an error.
int CopyOut(const void* record, int recordSize, int size, LPVOID buffer) {
    if (!buffer) {
        return recordSize;
    }
    int n = std::min(size, recordSize);
    if (n <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, record, static_cast<size_t>(n));
    return n;
}
} // namespace

int GetObjectW(HANDLE object, int size, LPVOID buffer) {
    GDI_LOCK();
    Object* o = Lookup(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->kind) {
    case Kind::Pen: {
        auto* p = static_cast<Pen*>(o);
        if (!p->ext) {
            LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
            return CopyOut(&lp, sizeof(lp), size, buffer);
        }
        size_t bytes = offsetof(EXTLOGPEN, elpStyleEntry) + p->userStyle.size() * sizeof(DWORD);
        // EXTLOGPEN already has room for one style entry, so with no entries the computed length
        // is less than the struct. The buffer is at least a whole struct, so writing through e
        // stays inside it.
        bytes = std::max(bytes, sizeof(EXTLOGPEN));
        std::vector<uint8_t> raw(bytes);
        auto* e = reinterpret_cast<EXTLOGPEN*>(raw.data());
        e->elpPenStyle = p->style;
        e->elpWidth = static_cast<DWORD>(p->width);
        e->elpBrushStyle = p->brushStyle;
        e->elpColor = p->color;
        e->elpHatch = p->hatch;
        e->elpNumEntries = static_cast<DWORD>(p->userStyle.size());
        if (!p->userStyle.empty()) { // an empty vector's data may be null, which memcpy may not take
            std::memcpy(raw.data() + offsetof(EXTLOGPEN, elpStyleEntry), p->userStyle.data(),
                        p->userStyle.size() * sizeof(DWORD));
        }
        // The reported size counts only the entries in use, so it can be smaller than the buffer:
        // three dashes add 12 bytes to the fixed part.
        int need = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + p->userStyle.size() * sizeof(DWORD));
        return CopyOut(raw.data(), need, size, buffer);
    }
    case Kind::Brush: {
        auto* b = static_cast<Brush*>(o);
        // lbHatch changes meaning with the style: a hatch number, a bitmap handle or a pointer to
        // the packed DIB.
        LOGBRUSH lb{b->style, b->color, 0};
        if (b->style == BS_HATCHED) {
            lb.lbHatch = static_cast<ULONG_PTR>(b->hatch);
        } else if (b->style == BS_PATTERN) {
            lb.lbHatch = reinterpret_cast<ULONG_PTR>(b->patternBitmap);
        } else if (b->style == BS_DIBPATTERN || b->style == BS_DIBPATTERNPT) {
            // This points into the brush's own copy, so it is valid only while the brush exists.
            // lbColor carries the colour usage here instead of a colour.
            lb.lbHatch = reinterpret_cast<ULONG_PTR>(b->packedDib.data());
            lb.lbColor = b->dibUsage;
        }
        return CopyOut(&lb, sizeof(lb), size, buffer);
    }
    case Kind::Font:
        return CopyOut(&static_cast<Font*>(o)->lf, sizeof(LOGFONTW), size, buffer);
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bpp);
        if (b->dib) {
            bm.bmWidthBytes = b->dibStride;
            bm.bmBits = b->bits;
        } else {
            // Rows of a plain bitmap are reported padded to 16 bits: 17 pixels at 1 bit give (17 +
            // 15) / 16 * 2 = 4 bytes. bmBits stays null, as only DIB sections show their memory.
            bm.bmWidthBytes = ((b->width * b->bpp + 15) / 16) * 2;
        }
        // The longer record is returned only into a buffer that can hold all of it. A size query
        // with a null buffer therefore gets the size of BITMAP, even for a DIB section.
        if (b->dib && buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = b->header;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b->bitsSize);
            std::memcpy(ds.dsBitfields, b->masks, sizeof(ds.dsBitfields));
            return CopyOut(&ds, sizeof(ds), size, buffer);
        }
        return CopyOut(&bm, sizeof(bm), size, buffer);
    }
    case Kind::Palette: {
        // A palette's record is just its entry count as a 16-bit value, so the result is 2 bytes;
        // GetPaletteEntries returns the colours.
        WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return CopyOut(&n, sizeof(n), size, buffer);
    }
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

namespace {

// The DC's brush or pen colour, replaced by color; CLR_INVALID for a handle that is no DC.
COLORREF ExchangeDcColor(HDC hdc, COLORREF DcState::*field, COLORREF color) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    return std::exchange(dc->s.*field, color);
}

COLORREF DcColor(HDC hdc, COLORREF DcState::*field) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    return dc ? dc->s.*field : CLR_INVALID;
}

} // namespace

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
    return ExchangeDcColor(hdc, &DcState::dcBrushColor, color);
}

COLORREF GetDCBrushColor(HDC hdc) {
    return DcColor(hdc, &DcState::dcBrushColor);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
    return ExchangeDcColor(hdc, &DcState::dcPenColor, color);
}

COLORREF GetDCPenColor(HDC hdc) {
    return DcColor(hdc, &DcState::dcPenColor);
}

// ---- Pens
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<Pen>();
    p->style = static_cast<DWORD>(style);
    // A negative width is taken by its size, so -3 gives a pen 3 wide.
    p->width = width < 0 ? -width : width;
    p->color = color;
    return static_cast<HPEN>(AddObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the x part of lopnWidth counts; y is ignored.
    return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

// Gathers every broken rule in bad and fails once at the end, before any object is made. The style
// entries are copied, so the caller's array need not outlive the call.
HPEN ExtCreatePen(DWORD penStyle, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* style) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD type = penStyle & PS_TYPE_MASK;
    DWORD line = penStyle & PS_STYLE_MASK;
    bool bad = line > PS_ALTERNATE || (type != PS_COSMETIC && type != PS_GEOMETRIC);
    if (type == PS_COSMETIC) {
        // A cosmetic pen must be exactly one unit wide with a solid brush, and cannot use the
        // inside-frame style.
        bad = bad || width != 1 || brush->lbStyle != BS_SOLID || line == PS_INSIDEFRAME;
    } else {
        // PS_ALTERNATE is accepted for cosmetic pens only.
        bad = bad || line == PS_ALTERNATE;
    }
    if (line == PS_USERSTYLE) {
        // A user style needs 1 to 16 entries and an array to read them from; any other style must
        // come with a count of 0.
        bad = bad || styleCount == 0 || styleCount > 16 || !style;
    } else {
        bad = bad || styleCount != 0;
    }
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_HATCHED) {
        bad = true; // pattern-brush pens are not drawn by this layer
    }
    if (bad) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<Pen>();
    p->ext = true;
    p->style = penStyle;
    p->width = static_cast<int>(width);
    p->color = brush->lbColor;
    p->brushStyle = brush->lbStyle;
    p->hatch = brush->lbHatch;
    if (brush->lbStyle == BS_NULL) {
        // A null brush turns the line style into PS_NULL while the type and the remaining style
        // bits stay as given. Only geometric pens get here, since cosmetic ones need a solid
        // brush.
        p->style = (penStyle & ~PS_STYLE_MASK) | PS_NULL;
    }
    if (line == PS_USERSTYLE) {
        p->userStyle.assign(style, style + styleCount);
    }
    return static_cast<HPEN>(AddObject(std::move(p)));
}

// ---- Brushes
HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<Brush>();
    b->style = BS_SOLID;
    b->color = color;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    // The accepted range matches the six rows of kHatch, which BrushPaint indexes with this
    // number.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<Brush>();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = hatch;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

// Copies the pixels when the brush is made, so drawing on the bitmap later does not change the
// brush. The bitmap's handle is kept only so that GetObjectW can report it.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    GDI_LOCK();
    Bitmap* bm = Get<Bitmap>(bitmap, Kind::Bitmap);
    if (!bm || bm->width <= 0 || bm->height <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bm->SyncIn();
    auto b = std::make_shared<Brush>();
    b->style = BS_PATTERN;
    b->patternBitmap = bitmap;
    b->mono = bm->mono;
    b->patW = bm->width;
    b->patH = bm->height;
    Surface px = bm->Pixels();
    for (int y = 0; y < bm->height; ++y) {
        for (int x = 0; x < bm->width; ++x) {
            uint32_t v = px.Row(y)[x] & 0xFFFFFFu;
            if (b->mono) {
                // A mono pattern stores bits instead of colours, because its two colours come from
                // the DC at the time of painting.
                b->monoBits.push_back(v ? 1 : 0);
            } else {
                b->pat.push_back(v);
            }
        }
    }
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

namespace gdi {
// Defined with the bitmaps: decodes a packed DIB into 32-bit pixels (top row first).
bool DecodePackedDib(const uint8_t* data, size_t size, UINT usage, Dc* dc, int* width, int* height,
                     std::vector<uint32_t>* pixels, size_t* consumed);
} // namespace gdi

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    GDI_LOCK();
    if (!packedDib || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The caller's block has no stated size: its header is all there is to go by.
    const auto* bih = static_cast<const BITMAPINFOHEADER*>(packedDib);
    // The dimensions are bounded before any size is computed from them. A negative height is valid
    // and means the top row comes first; zero is not.
    if (bih->biSize < sizeof(BITMAPINFOHEADER) || bih->biSize > 1024 || bih->biWidth <= 0 ||
        bih->biWidth > 4096 || bih->biHeight == 0 || bih->biHeight > 4096 || bih->biHeight < -4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t colors = bih->biClrUsed ? bih->biClrUsed : (bih->biBitCount <= 8 ? (1u << bih->biBitCount) : 0);
    if (bih->biCompression == BI_BITFIELDS && bih->biSize == sizeof(BITMAPINFOHEADER)) {
        colors = 3;
    }
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    // DIB rows are padded to 32 bits. An 8x8 bitmap at 1 bit has 4-byte rows, so with a 40-byte
    // header and two 4-byte colours the block is 40 + 8 + 32 = 80 bytes.
    size_t stride = ((static_cast<size_t>(bih->biWidth) * bih->biBitCount + 31) / 32) * 4;
    size_t rows = static_cast<size_t>(bih->biHeight < 0 ? -bih->biHeight : bih->biHeight);
    size_t total = bih->biSize + colors * entry + stride * rows;
    // The colour count comes from the caller's header, so it is limited before anything reads as
    // far as total.
    if (colors > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    size_t used = 0;
    const auto* bytes = static_cast<const uint8_t*>(packedDib);
    if (!DecodePackedDib(bytes, total, usage, nullptr, &w, &h, &pixels, &used)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<Brush>();
    b->style = BS_DIBPATTERNPT;
    b->patW = w;
    b->patH = h;
    b->pat = std::move(pixels);
    // The whole block is kept beside the decoded pixels: painting uses the pixels, and GetObjectW
    // hands out the block.
    b->packedDib.assign(bytes, bytes + total);
    b->dibUsage = usage;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
        auto b = std::make_shared<Brush>();
        b->style = BS_NULL;
        return static_cast<HBRUSH>(AddObject(std::move(b)));
    }
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN8X8:
        // For DIB patterns lbHatch is the address of the block, and the low 16 bits of lbColor
        // hold the colour usage.
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor & 0xFFFF);
    case BS_DIBPATTERN: {
        auto mem = reinterpret_cast<HGLOBAL>(lb->lbHatch);
        // Here lbHatch is a global memory handle. The block is locked only for the call, which is
        // enough because the brush takes its own copy, and it is unlocked whether or not the brush
        // could be made.
        const void* p = GlobalLock(mem);
        if (!p) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        HBRUSH b = CreateDIBPatternBrushPt(p, lb->lbColor & 0xFFFF);
        GlobalUnlock(mem);
        return b;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->s.brushOrg;
    }
    // The origin shifts where patterns and hatches start. BrushPaint adds it to the DC's own
    // origin.
    dc->s.brushOrg = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT point) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !point) {
        return FALSE;
    }
    *point = dc->s.brushOrg;
    return TRUE;
}

namespace gdi {

Paint SolidPaint(uint32_t color) {
    Paint p;
    p.solid = true;
    p.color = color;
    return p;
}

// The 8x8 hatch patterns, most significant bit leftmost; set bits are the hatch lines.
static const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

// Turns a brush handle into what the painter needs: nothing, one colour, or a tile of w by h
// pixels. DC colours are read now, so a later change to the DC needs a new Paint.
Paint BrushPaint(Dc& dc, HGDIOBJ brush, bool mono) {
    Paint p;
    Brush* b = Get<Brush>(brush, Kind::Brush);
    // An invalid handle paints nothing, just as a null brush does.
    if (!b || b->style == BS_NULL) {
        p.none = true;
        return p;
    }
    // Pattern pixels are already RGB values, so they need only the black-or-white step for a mono
    // target.
    auto fix = [&](uint32_t v) { return mono ? MonoPixel(v) : v; };
    p.orgX = dc.origin.x + dc.s.brushOrg.x;
    p.orgY = dc.origin.y + dc.s.brushOrg.y;
    switch (b->style) {
    case BS_SOLID:
        p.solid = true;
        p.color = ResolveColor(dc, b->dcBrush ? dc.s.dcBrushColor : b->color, mono);
        return p;
    case BS_HATCHED: {
        p.solid = false;
        p.w = 8;
        p.h = 8;
        uint32_t fg = ResolveColor(dc, b->color, mono);
        uint32_t bg = ResolveColor(dc, dc.s.bkColor, mono);
        bool transparent = dc.s.bkMode == TRANSPARENT;
        p.pix.resize(64);
        // Marks the pixels between the hatch lines that must leave the destination alone. In
        // opaque mode hole stays empty and those pixels get the background colour.
        if (transparent) {
            p.hole.resize(64);
        }
        int h = std::clamp(b->hatch, 0, 5);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool on = (kHatch[h][y] >> (7 - x)) & 1;
                p.pix[y * 8 + x] = on ? fg : bg;
                if (transparent) {
                    p.hole[y * 8 + x] = on ? 0 : 1;
                }
            }
        }
        return p;
    }
    default: {
        if (b->patW <= 0 || b->patH <= 0) {
            p.none = true;
            return p;
        }
        p.solid = false;
        p.w = b->patW;
        p.h = b->patH;
        p.pix.resize(static_cast<size_t>(p.w) * p.h);
        if (b->mono) {
            uint32_t fg = ResolveColor(dc, dc.s.textColor, mono);
            uint32_t bg = ResolveColor(dc, dc.s.bkColor, mono);
            // A set bit takes the background colour and a clear bit the text colour.
            for (size_t i = 0; i < p.pix.size(); ++i) {
                p.pix[i] = b->monoBits[i] ? bg : fg;
            }
        } else {
            for (size_t i = 0; i < p.pix.size(); ++i) {
                p.pix[i] = fix(b->pat[i]);
            }
        }
        return p;
    }
    }
}

} // namespace gdi

// ---- Palettes
HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    // At least one entry and the version word 0x300 are required. palNumEntries must match the
    // array that follows it, as that many entries are copied.
    if (!logPalette || logPalette->palNumEntries == 0 || logPalette->palVersion != 0x300) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<Palette>();
    p->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return static_cast<HPALETTE>(AddObject(std::move(p)));
}

HPALETTE CreateHalftonePalette(HDC) {
    auto p = std::make_shared<Palette>();
    // The 6x6x6 colour cube plus the static colours' greys.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                p->entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                                  static_cast<BYTE>(b * 51), 0});
            }
        }
    }
    // Forty greys from 0 to 255 bring the total to 216 + 40 = 256 entries. Division rounds down,
    // so i = 1 gives 6 and i = 39 gives 255.
    for (int i = 0; i < 40; ++i) {
        BYTE v = static_cast<BYTE>(i * 255 / 39);
        p->entries.push_back(PALETTEENTRY{v, v, v, 0});
    }
    return static_cast<HPALETTE>(AddObject(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !Get<Palette>(palette, Kind::Palette)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ previous = dc->s.palette;
    // As in SelectObject, the new palette is counted before the old one is released, so selecting
    // the current palette again cannot drop its count to 0.
    Select(palette);
    dc->s.palette = palette;
    Deselect(previous);
    return static_cast<HPALETTE>(previous);
}

UINT RealizePalette(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return GDI_ERROR;
    }
    return 0; // a true-colour surface maps no entries
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    GDI_LOCK();
    Palette* p = Get<Palette>(palette, Kind::Palette);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // With no buffer the call returns the total number of entries, and start and count are
    // ignored.
    if (!entries) {
        return static_cast<UINT>(p->entries.size());
    }
    if (start >= p->entries.size()) {
        return 0;
    }
    // The count is cut at the end of the palette: 256 entries, start 250 and count 10 give 6. The
    // check on start above keeps this unsigned subtraction from wrapping.
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    GDI_LOCK();
    Palette* p = Get<Palette>(palette, Kind::Palette);
    // Stock palettes are shared, so they are refused here just like an invalid handle.
    if (!p || p->stock || !entries) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (start >= p->entries.size()) {
        return 0;
    }
    UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::copy_n(entries, n, p->entries.begin() + start);
    return n;
}

BOOL ResizePalette(HPALETTE palette, UINT entries) {
    GDI_LOCK();
    Palette* p = Get<Palette>(palette, Kind::Palette);
    if (!p || p->stock || entries == 0 || entries > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Growing adds black entries at the end; shrinking drops entries from the end. Existing
    // entries keep their indices.
    p->entries.resize(entries, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    GDI_LOCK();
    Palette* p = Get<Palette>(palette, Kind::Palette);
    if (!p || p->entries.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    int r = GetRValue(color);
    int g = GetGValue(color);
    int b = GetBValue(color);
    UINT best = 0;
    // -1 means no candidate yet, so the first entry is always taken.
    long bestDist = -1;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) +
                 (e.peBlue - b) * (e.peBlue - b);
        // The strict comparison keeps the lowest index among equally near or duplicate entries.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    Surface s;
    // If there is no target surface, the colour is treated as for a colour device; only a mono
    // surface asks ResolveColor for a mono result.
    bool mono = TargetSurface(*dc, &s) && s.mono;
    return ToColorRef(ResolveColor(*dc, color, mono));
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
    GDI_LOCK();
    if (!CheckDc(hdc)) {
        return 0;
    }
    (void)start;
    (void)count;
    (void)entries;
    return 0; // not a palette device
}
