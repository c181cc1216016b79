/*
 * Allocates length-prefixed texts and manages what a variant owns. A BSTR points just past its
 * byte count, so the length functions and SysFreeString step back to reach the block's start.
 * VariantClear and VariantCopy first check the type tag, then free or duplicate a text, an
 * interface reference or a safe array according to it. Arrays of variants come back here through
 * the element helpers in SafeArray.cpp, so nested values are handled recursively.
 */
#include "platform/ole/Variant.h"

#include <cstdlib>
#include <cstring>

namespace {

// A text's block: its byte count, then the units and a zero unit.
constexpr size_t kBstrPrefix = sizeof(DWORD);
// Even at four bytes a unit the byte count is 0xFFFFFFFC, which still fits the DWORD prefix.
constexpr UINT kBstrMaxUnits = 0x3FFFFFFF;

// Valid only for texts allocated here; an ordinary string pointer has no count in front of it.
DWORD* BstrPrefix(BSTR text) {
    return reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(text) - kBstrPrefix);
}

bool VariantScalarTypeIsValid(VARTYPE base) {
    switch (base) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

} // namespace

BSTR SysAllocString(LPCOLESTR text) {
    if (!text) {
        return nullptr;
    }
    size_t units = 0;
    // The scan may go one past the limit, which is how an overlong text is told from one of
    // exactly the greatest length.
    while (text[units] && units <= kBstrMaxUnits) {
        ++units;
    }
    return units > kBstrMaxUnits ? nullptr : SysAllocStringLen(text, static_cast<UINT>(units));
}

// Copies exactly the given number of units, zeros included, so text needs no terminator. A null
// text gives a zeroed buffer of that length for the caller to fill.
BSTR SysAllocStringLen(LPCOLESTR text, UINT units) {
    if (units > kBstrMaxUnits) {
        return nullptr;
    }
    auto* block =
        static_cast<BYTE*>(std::malloc(kBstrPrefix + (static_cast<size_t>(units) + 1) * sizeof(OLECHAR)));
    if (!block) {
        return nullptr;
    }
    const DWORD bytes = units * static_cast<DWORD>(sizeof(OLECHAR));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kBstrPrefix);
    if (text) {
        std::memcpy(chars, text, static_cast<size_t>(units) * sizeof(OLECHAR));
    } else {
        std::memset(chars, 0, static_cast<size_t>(units) * sizeof(OLECHAR));
    }
    // The closing zero is not part of the stored count; it lets the text be used as an ordinary
    // string.
    chars[units] = 0;
    return chars;
}

void SysFreeString(BSTR text) {
    if (text) {
        std::free(BstrPrefix(text));
    }
}

UINT SysStringByteLen(BSTR text) {
    return text ? *BstrPrefix(text) : 0;
}

UINT SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

// Overwrites without releasing, so it suits fresh memory; use VariantClear on a variant that may
// own something.
void VariantInit(VARIANTARG* variant) {
    if (variant) {
        std::memset(variant, 0, sizeof *variant);
        variant->vt = VT_EMPTY;
    }
}

// Empty and null types stand alone, while other types may be combined with the array flag, the
// by-reference flag or both. VT_ARRAY | VT_BSTR passes, but VT_ARRAY | VT_EMPTY and any other flag
// fail.
bool VariantTypeIsValid(VARTYPE vt) {
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE flags = vt & ~VT_TYPEMASK;
    if (flags == 0) {
        return base == VT_EMPTY || base == VT_NULL || VariantScalarTypeIsValid(base);
    }
    if (flags == VT_ARRAY || flags == VT_BYREF || flags == (VT_ARRAY | VT_BYREF)) {
        return VariantScalarTypeIsValid(base);
    }
    return false;
}

HRESULT VariantClear(VARIANTARG* variant) {
    if (!variant) {
        return E_INVALIDARG;
    }
    if (!VariantTypeIsValid(variant->vt)) {
        return DISP_E_BADVARTYPE;
    }
    // A by-reference variant points at storage owned elsewhere, so it is reset without freeing
    // anything.
    if (!(variant->vt & VT_BYREF)) {
        if (variant->vt & VT_ARRAY) {
            if (variant->parray) {
                const HRESULT hr = SafeArrayDestroy(variant->parray);
                // A locked array cannot be destroyed. The variant is left as it was, still owning
                // the array, so the call can be repeated after unlocking.
                if (FAILED(hr)) {
                    return hr;
                }
            }
        } else if (variant->vt == VT_BSTR) {
            SysFreeString(variant->bstrVal);
        } else if ((variant->vt == VT_UNKNOWN || variant->vt == VT_DISPATCH) && variant->punkVal) {
            variant->punkVal->Release();
        }
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source) {
    if (!target || !source) {
        return E_INVALIDARG;
    }
    // Without this test, clearing the target would destroy the source before it is copied.
    if (target == source) {
        return S_OK;
    }
    if (!VariantTypeIsValid(source->vt)) {
        return DISP_E_BADVARTYPE;
    }
    // The source type is checked before this, so a bad source leaves the target intact. A failure
    // after this point leaves the target empty.
    const HRESULT cleared = VariantClear(target);
    if (FAILED(cleared)) {
        return cleared;
    }
    // Plain values and by-reference pointers are complete with this raw copy; the branches below
    // replace or count whatever must not be shared.
    VARIANT copy = *source;
    if (!(source->vt & VT_BYREF)) {
        if (source->vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (source->parray) {
                const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        } else if (source->vt == VT_BSTR && source->bstrVal) {
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (!copy.bstrVal) {
                return E_OUTOFMEMORY;
            }
        } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
            // Both variants now hold the same object, and each will release it once when cleared.
            source->punkVal->AddRef();
        }
    }
    *target = copy;
    return S_OK;
}
