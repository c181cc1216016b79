/*
 * Gives a VARIANT value semantics: constructors initialise it and then fill in a type and value,
 * copies go through VariantCopy, and the destructor releases what is held. Attach and Detach move
 * the raw bytes instead, so ownership passes without a copy. Equality compares the type first and
 * then the member which that type selects.
 */
#include "platform/ole/COleVariant.h"

#include "platform/base/CArrays.h"
#include "platform/base/Exceptions.h"

#include <cstring>

namespace {

// Turns only E_OUTOFMEMORY into an exception; after any other failure code the caller carries on.
void OleVariantCheck(HRESULT hr) {
    if (hr == E_OUTOFMEMORY) {
        AfxThrowMemoryException();
    }
}

} // namespace

COleVariant::COleVariant(const VARIANT& source) {
    // VariantCopy clears its destination before copying, so the raw storage must be a valid empty
    // variant first.
    VariantInit(this);
    OleVariantCheck(VariantCopy(this, &source));
}

COleVariant::COleVariant(LPCVARIANT source) {
    VariantInit(this);
    // A null pointer leaves the variant VT_EMPTY.
    if (source) {
        OleVariantCheck(VariantCopy(this, source));
    }
}

COleVariant::COleVariant(const COleVariant& source) : tagVARIANT() {
    VariantInit(this);
    OleVariantCheck(VariantCopy(this, &source));
}

COleVariant::COleVariant(LPCTSTR text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(text ? text : u"");
    if (!bstrVal) {
        vt = VT_EMPTY;
        AfxThrowMemoryException();
    }
}

COleVariant::COleVariant(const CString& text) {
    VariantInit(this);
    vt = VT_BSTR;
    // The explicit length keeps null characters inside the text.
    bstrVal = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (!bstrVal) {
        vt = VT_EMPTY;
        AfxThrowMemoryException();
    }
}

COleVariant::COleVariant(BYTE value) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

// Only VT_BOOL is honoured; any other type is stored as VT_I2. For VT_BOOL every nonzero value
// becomes VARIANT_TRUE, so 5 is stored as -1.
COleVariant::COleVariant(short value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = value;
    }
}

// VT_ERROR and VT_BOOL are honoured; any other type is stored as VT_I4.
COleVariant::COleVariant(long value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_ERROR) {
        vt = VT_ERROR;
        scode = static_cast<SCODE>(value);
    } else if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I4;
        lVal = static_cast<LONG>(value);
    }
}

COleVariant::COleVariant(double value) {
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

// Builds a one-dimensional, zero-based array of bytes. Empty input still gives an array, with no
// elements, and not VT_EMPTY.
COleVariant::COleVariant(const CByteArray& bytes) {
    VariantInit(this);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.GetSize()));
    if (!array) {
        AfxThrowMemoryException();
    }
    if (bytes.GetSize()) {
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::memcpy(data, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
        SafeArrayUnaccessData(array);
    }
    // The variant takes ownership of the array here, and the destructor frees it.
    vt = VT_ARRAY | VT_UI1;
    parray = array;
}

COleVariant::~COleVariant() {
    VariantClear(this);
}

COleVariant& COleVariant::operator=(const COleVariant& source) {
    OleVariantCheck(VariantCopy(this, &source));
    return *this;
}

COleVariant& COleVariant::operator=(const VARIANT& source) {
    OleVariantCheck(VariantCopy(this, &source));
    return *this;
}

COleVariant& COleVariant::operator=(LPCVARIANT source) {
    if (source) {
        OleVariantCheck(VariantCopy(this, source));
    } else {
        // Assigning a null pointer empties the variant.
        Clear();
    }
    return *this;
}

// No conversion takes place: a VT_I2 holding 5 differs from a VT_I4 holding 5.
bool COleVariant::operator==(const VARIANT& other) const {
    if (vt != other.vt) {
        return false;
    }
    // References are equal when they point to the same address; the values behind them are not
    // read.
    if (vt & VT_BYREF) {
        return byref == other.byref;
    }
    if (vt & VT_ARRAY) {
        // A null array equals only another null array.
        if (!parray || !other.parray) {
            return parray == other.parray;
        }
        const ULONG count = SafeArrayElementCount(parray);
        // Arrays of plain values compare by their bytes; arrays of texts or references only as the same
        // array.
        if (parray->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT)) {
            return parray == other.parray;
        }
        // Element size and total count must match before memcmp, so it reads the same number of
        // bytes from both arrays.
        return parray->cDims == other.parray->cDims && parray->cbElements == other.parray->cbElements &&
               count == SafeArrayElementCount(other.parray) &&
               std::memcmp(parray->pvData, other.parray->pvData,
                           static_cast<size_t>(count) * parray->cbElements) == 0;
    }
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        // A null BSTR has length 0, so it equals an empty one, and memcmp never receives it. The
        // comparison is by bytes, so case matters.
        return SysStringLen(bstrVal) == SysStringLen(other.bstrVal) &&
               (SysStringLen(bstrVal) == 0 ||
                std::memcmp(bstrVal, other.bstrVal, SysStringByteLen(bstrVal)) == 0);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return punkVal == other.punkVal;
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == other.dblVal;
    case VT_I1:
    case VT_UI1:
        return bVal == other.bVal;
    // The types in each group share a width, and both sides have the same type by now, so one
    // member of the union serves for signed and unsigned.
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return iVal == other.iVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
        return llVal == other.llVal;
    // Takes in VT_I4 and VT_ERROR, among others, by their 32-bit value.
    default:
        return lVal == other.lVal;
    }
}

void COleVariant::Clear() {
    VariantClear(this);
}

// The old value is released before its bytes are overwritten. Resetting the source afterwards
// leaves one owner, so the content is not freed twice.
void COleVariant::Attach(VARIANT& source) {
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), &source, sizeof(VARIANT));
    VariantInit(&source);
}

// The caller becomes the owner and must call VariantClear on the result; this object is left
// empty.
VARIANT COleVariant::Detach() {
    VARIANT out;
    std::memcpy(&out, static_cast<VARIANT*>(this), sizeof(VARIANT));
    VariantInit(this);
    return out;
}

// Anything but a one-dimensional VT_UI1 array leaves `bytes` empty, and so does a by-reference
// one, since the type must match exactly.
void GetByteArrayFromVariantArray(const VARIANT& variant, CByteArray& bytes) {
    bytes.RemoveAll();
    if (variant.vt != (VT_ARRAY | VT_UI1) || !variant.parray || variant.parray->cDims != 1) {
        return;
    }
    const ULONG count = SafeArrayElementCount(variant.parray);
    bytes.SetSize(static_cast<INT_PTR>(count));
    void* data = nullptr;
    if (count && SUCCEEDED(SafeArrayAccessData(variant.parray, &data))) {
        std::memcpy(bytes.GetData(), data, count);
        SafeArrayUnaccessData(variant.parray);
    }
}
