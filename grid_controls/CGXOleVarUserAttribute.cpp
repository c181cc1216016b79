#include "grid_controls/CGXOleVarUserAttribute.h"

#include "platform/base/CArchive.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CGXOleVarUserAttribute, CGXAbstractUserAttribute, 0)

CGXCaptiveManager<COleVariant>& GetOleVariantPool() {
    // Never destroyed: attributes of styles that outlive static destruction still give their variants back.
    static CGXCaptiveManager<COleVariant>* pool = [] {
        auto* made = new CGXCaptiveManager<COleVariant>;
        std::atexit([] { GetOleVariantPool().DeleteAll(); });
        return made;
    }();
    return *pool;
}

CGXOleVarUserAttribute::~CGXOleVarUserAttribute() {
    GetOleVariantPool().Release(m_pVariant);
}

void CGXOleVarUserAttribute::Serialize(CArchive& ar) {
    CGXCaptiveManager<COleVariant>& pool = GetOleVariantPool();
    if (ar.IsStoring()) {
        ar << ArchiveId();
        return;
    }
    DWORD id = 0;
    ar >> id;
    COleVariant* source = id ? pool.Lookup(id) : nullptr;
    if (source == m_pVariant && source) {
        return; // read back into the attribute that wrote it
    }
    if (source) {
        // Copied out first: a released source can be the very variant the pool hands this attribute.
        const COleVariant value(*source);
        SetVariant(&value);
    } else if (m_pVariant) {
        // Nothing this process holds: an empty value, never a guess.
        m_pVariant->Clear();
    }
}

CGXAbstractUserAttribute* CGXOleVarUserAttribute::Clone() const {
    auto* copy = new CGXOleVarUserAttribute(*this);
    if (m_pVariant) {
        copy->SetVariant(m_pVariant);
        copy->m_nSourceId = ArchiveId();
    }
    return copy;
}

DWORD CGXOleVarUserAttribute::ArchiveId() const {
    if (!m_pVariant) {
        return 0;
    }
    const CGXCaptiveManager<COleVariant>& pool = GetOleVariantPool();
    if (const COleVariant* source = m_nSourceId ? pool.Lookup(m_nSourceId) : nullptr;
        source && !pool.IsFree(source) && *source == static_cast<const VARIANT&>(*m_pVariant)) {
        return m_nSourceId;
    }
    return pool.IdOf(m_pVariant);
}

BOOL CGXOleVarUserAttribute::IsSameValue(const CGXAbstractUserAttribute& other) const {
    const auto* variant = dynamic_cast<const CGXOleVarUserAttribute*>(&other);
    return variant && variant->GetId() == GetId() && variant->m_pVariant == m_pVariant;
}

CGXOleVarUserAttribute& CGXOleVarUserAttribute::SetVariant(const VARIANT* value) {
    if (m_pVariant) {
        if (value == m_pVariant) {
            return *this;
        }
        m_pVariant->Clear();
    } else {
        m_pVariant = GetOleVariantPool().Acquire();
    }
    if (value) {
        *m_pVariant = *value;
    }
    return *this;
}
