// A picture held in a database field of raw bytes: the field arrives as a variant holding a byte array, which
// may carry a header of the database's own before a bitmap file. The bitmap is found by the file's signature
// and kept as a packed device-independent bitmap in global memory.
#pragma once

#include "platform/base/CRect.h"
#include "platform/base/WindowTypes.h"
#include "platform/ole/Variant.h"

class CDC;

// A new moveable block from the first "BM" on (without the 14-byte file header unless it is kept); null for
// a variant that is no byte array, bytes without the signature, or nothing after the header.
HGLOBAL VariantToDIB(const VARIANT& variant, BOOL keepFileHeader);
// Draws the bitmap with CGXDIB::Draw (mode, alignment flags and source rectangle as it takes them), made from
// the variant when no block is given. Answers the block used (null: nothing drawn); with freeAfter it is
// freed after drawing and the answer must not be used.
HGLOBAL DrawVariantDIB(CDC* dc, const VARIANT& variant, const CRect& rect, int mode, UINT flags,
                       const CRect* source, HGLOBAL dib, BOOL freeAfter);
