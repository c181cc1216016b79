// Variants (a type tag and a value of that type: numbers, texts, interfaces, safe arrays) and the
// length-prefixed texts they hold.
#pragma once

#include "platform/ole/ComInterfaces.h"
#include "platform/ole/SafeArray.h"

using BSTR = OLECHAR*;
using VARIANT_BOOL = short;
using DATE = double;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

typedef union tagCY {
    struct {
        ULONG Lo;
        LONG Hi;
    };
    LONGLONG int64;
} CY;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        BYTE bVal;
        CHAR cVal;
        SHORT iVal;
        USHORT uiVal;
        INT intVal;
        UINT uintVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        SAFEARRAY* parray;
        void* byref;
    };
} VARIANT, *LPVARIANT, VARIANTARG;
using LPCVARIANT = const VARIANT*;

// ---- Texts: the characters follow a 32-bit byte count and end in a zero unit.
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT units);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// ---- Variants
void VariantInit(VARIANTARG* variant);
// Frees what the variant holds (text, array, a reference) and leaves it empty. DISP_E_BADVARTYPE for a type
// the layer does not know, DISP_E_ARRAYISLOCKED for a locked array (the variant then keeps it).
HRESULT VariantClear(VARIANTARG* variant);
// Clears the target, then copies deeply: a new text, a copy of an array, another reference.
HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source);
// Whether the layer knows the type (references and arrays of the scalar types included).
bool VariantTypeIsValid(VARTYPE vt);
