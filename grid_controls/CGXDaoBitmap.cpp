/*
 * Draws a cell's picture from the variant kept in its style's user attributes, and falls back to
 * static text when there is none. In a browser grid a bitmap handle kept from an earlier drawing
 * is asked for first and passed to the drawing, and the handle used is offered back to the grid's
 * cache.
 */
#include "grid_controls/CGXDaoBitmap.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDIB.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "grid_controls/VariantToDIB.h"
#include "platform/base/GlobalMemory.h"

const ControlTypeRecord CGXDaoBitmap::kTypeRecord = {"CGXDaoBitmap", &CGXStatic::kTypeRecord};

void CGXDaoBitmap::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                        const CGXStyle* standardStyle) {
    const CGXUserAttributeMap* attributes =
        style.GetIncludeUserAttributes() ? style.GetUserAttributes() : nullptr;
    const auto* attribute =
        attributes ? dynamic_cast<const CGXOleVarUserAttribute*>(attributes->FindAttribute(kBitmapAttribute))
                   : nullptr;
    const COleVariant* value = attribute ? attribute->GetVariant() : nullptr;
    if (!value) {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    DrawBackground(dc, rect, style, FALSE);
    const CRect cell(rect);
    // Too small a cell gets its background and nothing more.
    if (cell.Width() < 2 || cell.Height() < 2) {
        return;
    }
    const UINT align = static_cast<UINT>(style.GetHorizontalAlignment() | style.GetVerticalAlignment());
    auto* browser = dynamic_cast<CGXBrowserGrid*>(m_pGrid);
    // Stays null outside a browser grid, so the drawing then has just the variant to work from.
    HGLOBAL cached = nullptr;
    if (browser) {
        browser->GetCachedBitmap(row, col, *value, cached);
    }
    const CRect inner = CGXControl::GetInnerRect(row, col, &rect, &style);
    HGLOBAL used = DrawVariantDIB(dc, *value, inner, CGXDIB::kClipAndAlign, align, nullptr, cached, FALSE);
    // The handle is freed here when there is no browser grid to keep it or when CacheBitmap
    // returns TRUE; after FALSE it must be left alone.
    if (used && (!browser || browser->CacheBitmap(row, col, *value, used))) {
        ::GlobalFree(used);
    }
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
}
