// The framework's variant: a VARIANT that copies deeply and clears itself when it goes.
#pragma once

#include "platform/base/CString.h"
#include "platform/ole/Variant.h"

class CByteArray;

class COleVariant : public tagVARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT& source);
    COleVariant(LPCVARIANT source);
    COleVariant(const COleVariant& source);
    // A text (VT_BSTR).
    COleVariant(LPCTSTR text);
    COleVariant(const CString& text);
    COleVariant(BYTE value);
    COleVariant(short value, VARTYPE vt = VT_I2);
    COleVariant(long value, VARTYPE vt = VT_I4);
    COleVariant(double value);
    // The bytes as an array (VT_ARRAY | VT_UI1).
    COleVariant(const CByteArray& bytes);
    // Copies failing for want of memory raise the memory exception, as the framework's do.
    ~COleVariant();

    COleVariant& operator=(const COleVariant& source);
    COleVariant& operator=(const VARIANT& source);
    COleVariant& operator=(LPCVARIANT source);
    bool operator==(const VARIANT& other) const;

    void Clear();
    // Takes over the source's value, which is left empty.
    void Attach(VARIANT& source);
    // Hands the value over and is left empty.
    VARIANT Detach();
};

// An array's bytes (VT_ARRAY | VT_UI1 of one dimension); empty for any other variant.
void GetByteArrayFromVariantArray(const VARIANT& variant, CByteArray& bytes);
