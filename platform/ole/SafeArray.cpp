/*
 * Implements safe arrays as two heap blocks: a header with a hidden type prefix and the bounds,
 * and a zeroed data block. The element type given to SafeArrayCreate sets the feature flags, and
 * those flags alone decide how elements are copied and released later. Element access turns a list
 * of indexes into one offset, while copying and destroying walk the data in storage order. Locks
 * are a plain count that blocks SafeArrayDestroy until each one is undone.
 */
#include "platform/ole/SafeArray.h"

#include "platform/ole/Variant.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The element type rides in the block in front of the structure, outside the SAFEARRAY callers see.
constexpr size_t kSafeArrayPrefix = 16;
// Also sizes the bounds buffer on the stack in SafeArrayCopy, so no array may have more dimensions
// than this.
constexpr UINT kSafeArrayMaxDims = 64;
// Limits the element data, not the header. It also keeps the element count within a ULONG.
constexpr size_t kSafeArrayMaxBytes = 0x7FFFFFFF;

// Valid just for arrays made by SafeArrayCreate. For a SAFEARRAY built elsewhere this would touch
// memory in front of the structure.
VARTYPE& SafeArrayTypeSlot(SAFEARRAY* array) {
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<BYTE*>(array) - kSafeArrayPrefix);
}

// Zero means the type cannot be an element, and SafeArrayCreate refuses it. A type added here that
// owns something also needs a flag in SafeArrayFeatures and a case in the copy and release
// helpers.
ULONG SafeArrayElementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// The owning types get a flag of their own; other types are copied as raw bytes and need no
// release.
USHORT SafeArrayFeatures(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// The bound of dimension `dim` counted from the first (0-based): the bounds are kept last dimension first.
SAFEARRAYBOUND& SafeArrayBoundOf(SAFEARRAY* array, UINT dim) {
    // With three dimensions, dim 0 is rgsabound[2] and dim 2 is rgsabound[0].
    return array->rgsabound[array->cDims - 1 - dim];
}

// Frees what an element holds (a text, a variant's value, a reference) and zeroes it.
void SafeArrayReleaseElement(USHORT features, void* element, ULONG size) {
    if (features & FADF_BSTR) {
        SysFreeString(*static_cast<BSTR*>(element));
    } else if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
        // A dispatch pointer is handled as its base IUnknown, which is enough for Release.
        if (IUnknown* unknown = *static_cast<IUnknown**>(element)) {
            unknown->Release();
        }
    } else if (features & FADF_VARIANT) {
        VariantClear(static_cast<VARIANT*>(element));
    }
    // After zeroing, the element is a null text, a null reference or an empty variant, so
    // releasing it again does nothing.
    std::memset(element, 0, size);
}

// Copies an element deeply into zeroed space.
HRESULT SafeArrayCopyElement(USHORT features, void* target, const void* source, ULONG size) {
    if (features & FADF_BSTR) {
        BSTR text = *static_cast<const BSTR*>(source);
        // The stored length is used rather than a search for the zero unit, so a text with zeros
        // inside is copied whole.
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        if (text && !copy) {
            return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(target) = copy;
        return S_OK;
    }
    if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* unknown = *static_cast<IUnknown* const*>(source);
        if (unknown) {
            unknown->AddRef();
        }
        *static_cast<IUnknown**>(target) = unknown;
        return S_OK;
    }
    if (features & FADF_VARIANT) {
        // VariantCopy clears its target first, so the target must hold a valid variant before the
        // call.
        VariantInit(static_cast<VARIANT*>(target));
        return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
    }
    std::memcpy(target, source, size);
    return S_OK;
}

// The element at the indexes (first dimension first), or null outside the bounds.
BYTE* SafeArrayElementAt(SAFEARRAY* array, const LONG* indexes) {
    size_t offset = 0;
    // Runs from the last dimension down, so the first one varies fastest in memory. For bounds of
    // 3 and 4 elements starting at 0, indexes (2, 1) give 1 after the second dimension, then 1 * 3
    // + 2 = 5.
    for (UINT dim = array->cDims; dim-- > 0;) {
        const SAFEARRAYBOUND& bound = SafeArrayBoundOf(array, dim);
        // Widened to 64 bits so that subtracting a negative lower bound from a large index cannot
        // overflow.
        const LONGLONG index = static_cast<LONGLONG>(indexes[dim]) - bound.lLbound;
        if (index < 0 || index >= static_cast<LONGLONG>(bound.cElements)) {
            return nullptr;
        }
        offset = offset * bound.cElements + static_cast<size_t>(index);
    }
    return static_cast<BYTE*>(array->pvData) + offset * array->cbElements;
}

} // namespace

ULONG SafeArrayElementCount(const SAFEARRAY* array) {
    if (!array || array->cDims == 0) {
        return 0;
    }
    ULONG count = 1;
    // One empty dimension makes the whole count 0. The product fits because SafeArrayCreate has
    // already limited it.
    for (USHORT i = 0; i < array->cDims; ++i) {
        count *= array->rgsabound[i].cElements;
    }
    return count;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
    const ULONG elementSize = SafeArrayElementSize(vt);
    if (!elementSize || dims == 0 || dims > kSafeArrayMaxDims || !bounds) {
        return nullptr;
    }
    size_t count = 1;
    for (UINT i = 0; i < dims; ++i) {
        const size_t n = bounds[i].cElements;
        // Tests by division so that the product itself never overflows. For 4-byte elements and
        // bounds of 65536 by 65536, the second round compares 65536 with 536870911 / 65536 = 8191
        // and refuses.
        if (n != 0 && count > kSafeArrayMaxBytes / elementSize / n) {
            return nullptr;
        }
        count *= n;
    }
    // SAFEARRAY already contains one bound, so space is added for dims - 1 more.
    const size_t headerBytes = kSafeArrayPrefix + sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<BYTE*>(std::calloc(1, headerBytes));
    if (!block) {
        return nullptr;
    }
    auto* array = reinterpret_cast<SAFEARRAY*>(block + kSafeArrayPrefix);
    // Zeroed data is a valid starting state for each element type: null texts and references,
    // empty variants. An array without elements still gets space for one, so pvData is not null.
    array->pvData = std::calloc(count ? count : 1, elementSize);
    if (!array->pvData) {
        std::free(block);
        return nullptr;
    }
    SafeArrayTypeSlot(array) = vt;
    array->cDims = static_cast<USHORT>(dims);
    array->fFeatures = SafeArrayFeatures(vt);
    array->cbElements = elementSize;
    // The caller's bounds come first dimension first; they are kept the other way round.
    for (UINT i = 0; i < dims; ++i) {
        array->rgsabound[dims - 1 - i] = bounds[i];
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    // The structure puts the element count before the lower bound, the reverse of this function's
    // parameters.
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

// A null array counts as destroyed. A locked one is refused before anything is freed, so it stays
// usable and the caller still owns it.
HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) {
        return S_OK;
    }
    if (array->cLocks) {
        return DISP_E_ARRAYISLOCKED;
    }
    if (array->pvData) {
        const ULONG count = SafeArrayElementCount(array);
        auto* data = static_cast<BYTE*>(array->pvData);
        // Arrays of plain values skip the walk, as their elements own nothing.
        if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT)) {
            for (ULONG i = 0; i < count; ++i) {
                SafeArrayReleaseElement(array->fFeatures, data + static_cast<size_t>(i) * array->cbElements,
                                        array->cbElements);
            }
        }
        std::free(array->pvData);
    }
    // The allocation began at the prefix, so that address, not the array's, goes to free.
    std::free(reinterpret_cast<BYTE*>(array) - kSafeArrayPrefix);
    return S_OK;
}

// Locks nest, and each needs its own SafeArrayUnlock. At 65535 a further lock is refused and the
// count stays as it is.
HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (!array) {
        return E_INVALIDARG;
    }
    if (array->cLocks == std::numeric_limits<USHORT>::max()) {
        return E_UNEXPECTED;
    }
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (!array) {
        return E_INVALIDARG;
    }
    if (array->cLocks == 0) {
        return E_UNEXPECTED;
    }
    --array->cLocks;
    return S_OK;
}

// Success takes a lock, so pair it with SafeArrayUnaccessData or the array cannot be destroyed. On
// a failed lock the pointer is set to null.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) {
        return E_INVALIDARG;
    }
    const HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    return SafeArrayUnlock(array);
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array) {
    return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound) {
        return E_INVALIDARG;
    }
    if (dim == 0 || dim > array->cDims) {
        return DISP_E_BADINDEX;
    }
    *bound = SafeArrayBoundOf(array, dim - 1).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (!array || !bound) {
        return E_INVALIDARG;
    }
    if (dim == 0 || dim > array->cDims) {
        return DISP_E_BADINDEX;
    }
    const SAFEARRAYBOUND& b = SafeArrayBoundOf(array, dim - 1);
    *bound = static_cast<LONG>(static_cast<LONGLONG>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (!array || !vt) {
        return E_INVALIDARG;
    }
    *vt = SafeArrayTypeSlot(array);
    return S_OK;
}

// Copying a null array succeeds and yields null. The copy starts unlocked, whatever the lock count
// of the source.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (!copy) {
        return E_INVALIDARG;
    }
    *copy = nullptr;
    if (!array) {
        return S_OK;
    }
    SAFEARRAYBOUND bounds[kSafeArrayMaxDims];
    for (UINT dim = 0; dim < array->cDims; ++dim) {
        // Taken out first dimension first, because SafeArrayCreate expects that order and reverses
        // it again.
        bounds[dim] = SafeArrayBoundOf(array, dim);
    }
    SAFEARRAY* made = SafeArrayCreate(SafeArrayTypeSlot(array), array->cDims, bounds);
    if (!made) {
        return E_OUTOFMEMORY;
    }
    const ULONG count = SafeArrayElementCount(array);
    // Both arrays share one layout, so a single run over the data serves any number of dimensions.
    for (ULONG i = 0; i < count; ++i) {
        const size_t offset = static_cast<size_t>(i) * array->cbElements;
        const HRESULT hr =
            SafeArrayCopyElement(array->fFeatures, static_cast<BYTE*>(made->pvData) + offset,
                                 static_cast<const BYTE*>(array->pvData) + offset, array->cbElements);
        if (FAILED(hr)) {
            // Elements not reached yet are still zero, so destroying the partial copy releases
            // just what was copied.
            SafeArrayDestroy(made);
            return hr;
        }
    }
    *copy = made;
    return S_OK;
}

// The caller owns what it receives and must free the text, release the reference or clear the
// variant. The previous content of element is overwritten without being released.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indexes, void* element) {
    if (!array || !indexes || !element) {
        return E_INVALIDARG;
    }
    const BYTE* at = SafeArrayElementAt(array, indexes);
    if (!at) {
        return DISP_E_BADINDEX;
    }
    if (array->fFeatures & FADF_VARIANT) {
        VariantInit(static_cast<VARIANT*>(element));
    }
    return SafeArrayCopyElement(array->fFeatures, element, at, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indexes, void* element) {
    if (!array || !indexes) {
        return E_INVALIDARG;
    }
    BYTE* at = SafeArrayElementAt(array, indexes);
    if (!at) {
        return DISP_E_BADINDEX;
    }
    // Texts and references are given by value, other elements by their address.
    const bool byValue = array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH);
    // For texts and references a null is a value in itself and empties the slot; for other types
    // there would be nothing to read.
    if (!element && !byValue) {
        return E_INVALIDARG;
    }
    alignas(VARIANT) BYTE holder[sizeof(void*)] = {};
    const void* source = element;
    if (byValue) {
        // Stores the pointer itself in holder, so SafeArrayCopyElement finds it behind an address
        // as it does for the other types.
        std::memcpy(holder, &element, sizeof element);
        source = holder;
    }
    // Made aside first: an element put onto itself stays whole.
    alignas(VARIANT) BYTE made[sizeof(VARIANT)] = {};
    const HRESULT hr = SafeArrayCopyElement(array->fFeatures, made, source, array->cbElements);
    if (FAILED(hr)) {
        return hr;
    }
    // The old element goes only after the copy has succeeded, so a failed put leaves the slot
    // unchanged. The raw copy that follows moves ownership from made into the array, and made must
    // not be released.
    SafeArrayReleaseElement(array->fFeatures, at, array->cbElements);
    std::memcpy(at, made, array->cbElements);
    return S_OK;
}
