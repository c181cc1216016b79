// A user attribute whose value is a variant (an OLE object cell's data, a bitmap field's bytes), taken from
// the program-wide pool of variants. It has no text form. Archived, it stores a reference to its pooled
// variant, which only the writing process can follow: loaded there, it copies that variant's value;
// anything else loads empty.
#pragma once

#include "grid/style/CGXUserAttribute.h"
#include "grid_controls/CGXCaptiveManager.h"
#include "platform/ole/COleVariant.h"

class CGXOleVarUserAttribute : public CGXAbstractUserAttribute {
    DECLARE_SERIAL(CGXOleVarUserAttribute)
public:
    CGXOleVarUserAttribute() = default;
    // The variant goes back to the pool.
    ~CGXOleVarUserAttribute() override;

    // A DWORD: the pooled variant's handle id, 0 for none.
    void Serialize(CArchive& ar) override;
    CGXAbstractUserAttribute& SetValue(LPCTSTR) override { return *this; }
    CString GetValue() const override { return CString(); }
    // A new attribute with a pooled copy of the value (no variant when this one has none) and the changed
    // flag.
    CGXAbstractUserAttribute* Clone() const override;
    BOOL IsEmpty() const override { return !m_pVariant || m_pVariant->vt == VT_EMPTY; }
    // The same id and the very same pooled variant.
    virtual BOOL IsSameValue(const CGXAbstractUserAttribute& other) const;

    // Copies the value in (a pooled variant taken first when there is none); the attribute.
    CGXOleVarUserAttribute& SetVariant(const VARIANT* value);
    CGXOleVarUserAttribute& SetVariant(const VARIANT& value) { return SetVariant(&value); }
    COleVariant* GetVariant() const { return m_pVariant; }

    // Set by the OLE cell when it stores a new value.
    int m_nChanged = 0;

private:
    // The handle id an archive refers to: the pooled variant this value was cloned from while that one is
    // still taken and holds the same value, else this attribute's own. A clone made to be archived (a copy
    // to the clipboard) goes back to the pool before the archive is read, and its variant may be taken
    // again by then; the variant of the cell it came from stays.
    DWORD ArchiveId() const;

    // The id and the changed flag; the variant is the caller's to set.
    CGXOleVarUserAttribute(const CGXOleVarUserAttribute& other)
        : CGXAbstractUserAttribute(other), m_nChanged(other.m_nChanged) {}

    COleVariant* m_pVariant = nullptr;
    // The handle id of the pooled variant Clone copied the value from.
    DWORD m_nSourceId = 0;
};

// The program's pool of variants (made on first use, emptied when the program ends).
CGXCaptiveManager<COleVariant>& GetOleVariantPool();
