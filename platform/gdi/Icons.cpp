// Icons as a colour bitmap and an AND mask, drawn as icons are: destination AND mask, then XOR colour.
#include "platform/gdi/GdiPrivate.h"

#include <algorithm>
#include <cstring>

namespace gdi {
namespace {

// A private copy of a bitmap's pixels (the icon owns it; the caller keeps its own bitmap).
std::shared_ptr<Bitmap> CopyBitmap(Bitmap& src) {
    // SyncIn comes before the pixels are read, so the copy starts from the bitmap's current
    // contents.
    src.SyncIn();
    auto b = std::make_shared<Bitmap>();
    b->width = src.width;
    b->height = src.height;
    b->mono = src.mono;
    // The surface holds 32 bits a pixel even for a mono bitmap; mono and bpp only record what the
    // bitmap claims to be, so one row copy serves both kinds.
    b->bpp = src.mono ? 1 : 32;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.width, src.height);
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    Surface from = src.Pixels();
    Surface to = b->Pixels();
    for (int y = 0; y < src.height; ++y) {
        // Rows are copied one at a time through Row, so the two surfaces need not share a stride.
        std::memcpy(to.Row(y), from.Row(y), sizeof(uint32_t) * static_cast<size_t>(src.width));
    }
    cairo_surface_mark_dirty(b->surface);
    return b;
}

// Builds a new bitmap object with its own handle, which the caller of GetIconInfo then has to
// delete. The icon keeps its pixels, so deleting the export leaves the icon intact.
HBITMAP ExportBitmap(const Bitmap& b) {
    HBITMAP h = CreateBitmap(b.width, b.height, 1, b.mono ? 1 : 32, nullptr);
    Bitmap* out = Get<Bitmap>(h, Kind::Bitmap);
    if (!out) {
        return nullptr;
    }
    Surface from = b.Pixels();
    Surface to = out->Pixels();
    for (int y = 0; y < b.height; ++y) {
        std::memcpy(to.Row(y), from.Row(y), sizeof(uint32_t) * static_cast<size_t>(b.width));
    }
    cairo_surface_mark_dirty(out->surface);
    return h;
}

Icon* GetIcon(HICON h) {
    Icon* i = Get<Icon>(h, Kind::Icon);
    if (!i) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return i;
}

} // namespace
} // namespace gdi

using namespace gdi;

HICON CreateIconIndirect(PICONINFO info) {
    GDI_LOCK();
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Bitmap* mask = Get<Bitmap>(info->hbmMask, Kind::Bitmap);
    Bitmap* color = info->hbmColor ? Get<Bitmap>(info->hbmColor, Kind::Bitmap) : nullptr;
    if (!mask || (info->hbmColor && !color)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_shared<Icon>();
    icon->isIcon = info->fIcon != FALSE;
    icon->mask = CopyBitmap(*mask);
    if (color) {
        icon->color = CopyBitmap(*color);
        icon->width = color->width;
        icon->height = color->height;
    } else {
        // Without a colour bitmap the mask is double height: the AND half on top, the XOR half
        // below. A 32x64 mask gives a 32x32 icon.
        icon->width = mask->width;
        icon->height = mask->height / 2;
    }
    if (!icon->mask || (color && !icon->color)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // An icon's hot spot is its centre, whatever info says: 32x32 gives (16, 16). Only cursors
    // keep the caller's hot spot.
    if (icon->isIcon) {
        icon->hotX = static_cast<DWORD>(icon->width / 2);
        icon->hotY = static_cast<DWORD>(icon->height / 2);
    } else {
        icon->hotX = info->xHotspot;
        icon->hotY = info->yHotspot;
    }
    return static_cast<HICON>(AddObject(std::move(icon)));
}

BOOL GetIconInfo(HICON h, PICONINFO info) {
    GDI_LOCK();
    Icon* icon = GetIcon(h);
    if (!icon || !info) {
        return FALSE;
    }
    info->fIcon = icon->isIcon;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    info->hbmMask = ExportBitmap(*icon->mask);
    info->hbmColor = icon->color ? ExportBitmap(*icon->color) : nullptr;
    return TRUE;
}

// Copies the record but shares the mask and colour bitmaps through their shared pointers, which
// works because drawing and GetIconInfo only read them. The stock mark, selection count and
// pending deletion belong to the source handle and are cleared.
HICON CopyIcon(HICON h) {
    GDI_LOCK();
    Icon* icon = GetIcon(h);
    if (!icon) {
        return nullptr;
    }
    auto copy = std::make_shared<Icon>(*icon);
    copy->stock = false;
    copy->selected = 0;
    copy->deletePending = false;
    return static_cast<HICON>(AddObject(std::move(copy)));
}

BOOL DestroyIcon(HICON h) {
    GDI_LOCK();
    Icon* icon = GetIcon(h);
    if (!icon) {
        return FALSE;
    }
    // Destroying a stock icon reports success but leaves it in the table.
    if (!icon->stock) {
        RemoveObject(h);
    }
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int width, int height, UINT, HBRUSH flickerFreeBrush,
                UINT flags) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    Icon* icon = GetIcon(h);
    if (!dc || !icon) {
        return FALSE;
    }
    if (flags == 0) {
        flags = DI_NORMAL;
    }
    if (width == 0) {
        width = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
    }
    if (height == 0) {
        height = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
    }
    // Recorded before the size and surface checks, so a call that paints nothing still leaves its
    // record.
    Record(*dc, "DrawIconEx", {x, y, width, height, flags});
    Surface ds;
    if (!TargetSurface(*dc, &ds) || width <= 0 || height <= 0) {
        return TRUE;
    }
    RECT dr = ToDeviceRect(dc->s, RECT{x, y, x + width, y + height});
    int dw = dr.right - dr.left;
    int dh = dr.bottom - dr.top;
    if (dw <= 0 || dh <= 0) {
        return TRUE;
    }
    Region clip = EffectiveClip(*dc);
    RECT sr = dr;
    // dr is in device coordinates; adding the DC origin gives sr in the surface coordinates that
    // the clip and Row use.
    OffsetRect(&sr, dc->origin.x, dc->origin.y);
    if (flickerFreeBrush) {
        // Drawn over the brush first, as on an off-screen bitmap: the old pixels never show through.
        Paint bg = BrushPaint(*dc, flickerFreeBrush, ds.mono);
        Painter p(ds, clip, bg, R2_COPYPEN);
        for (int yy = sr.top; yy < sr.bottom; ++yy) {
            p.SpanClipped(yy, sr.left, sr.right);
        }
    }
    Surface mask = icon->mask->Pixels();
    Surface color;
    if (icon->color) {
        color = icon->color->Pixels();
    }
    int iw = icon->width;
    int ih = icon->height;
    // Clipping to sr keeps yy - sr.top below dh and xx - sr.left below dw, so the scaled sy and sx
    // stay inside the icon's height and width.
    clip.IntersectRect(sr);
    int n = 0;
    const pixman_box32_t* boxes = clip.Rects(&n);
    for (int k = 0; k < n; ++k) {
        for (int yy = boxes[k].y1; yy < boxes[k].y2; ++yy) {
            // Nearest-row scaling, rounded down: a 16-row icon drawn over 32 rows takes source row
            // 5 * 16 / 32 = 2 for the sixth row. The 64-bit product cannot overflow.
            int sy = static_cast<int>((static_cast<long long>(yy - sr.top) * ih) / dh);
            uint32_t* row = ds.Row(yy);
            for (int xx = boxes[k].x1; xx < boxes[k].x2; ++xx) {
                int sx = static_cast<int>((static_cast<long long>(xx - sr.left) * iw) / dw);
                uint32_t andBits = mask.Row(sy)[sx] & 0xFFFFFF;
                uint32_t xorBits =
                    icon->color ? color.Row(sy)[sx] & 0xFFFFFF : mask.Row(sy + ih)[sx] & 0xFFFFFF;
                if (ds.mono && icon->color) {
                    xorBits = MonoPixel(xorBits);
                }
                uint32_t v = row[xx];
                // With both flags, AND white and XOR black keep the destination, AND black
                // replaces it with the colour, and AND white with XOR white inverts it. DI_IMAGE
                // alone overwrites, and DI_MASK alone stops after the AND.
                if (flags & DI_MASK) {
                    v &= andBits;
                }
                if (flags & DI_IMAGE) {
                    v = (flags & DI_MASK) ? (v ^ xorBits) : xorBits;
                }
                row[xx] = v & 0xFFFFFF;
            }
        }
    }
    FinishDrawing(*dc);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    // Zero sizes together with DI_DEFAULTSIZE make DrawIconEx draw at 32x32, whatever the icon's
    // own size.
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
