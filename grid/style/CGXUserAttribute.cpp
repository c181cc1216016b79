/*
 * Holds one typed value per attribute and converts it between text, numbers and archive bytes. The
 * base class builds its numeric, comparison and archive behaviour on the virtual GetValue and
 * SetValueFromText, so a subclass that overrides those gets the rest. CGXUserAttribute instead
 * tags its data with m_kind, which decides whether m_value or m_text is meaningful; readers switch
 * on that tag first, and code that changes the data must set the tag with it. The ellipse variant
 * bypasses text and keeps a single integer.
 */
#include "grid/style/CGXUserAttribute.h"

#include "grid/runtime/GridNumberText.h"
#include "platform/base/CArchive.h"
#include "platform/base/WideRuntime.h"

#include <cstring>

IMPLEMENT_SERIAL(CGXAbstractUserAttribute, CObject, 0)
IMPLEMENT_SERIAL(CGXUserAttribute, CGXAbstractUserAttribute, 0)
IMPLEMENT_SERIAL(CGXEllipseUserAttribute, CGXAbstractUserAttribute, 0)

// ---- CGXAbstractUserAttribute

void CGXAbstractUserAttribute::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Only the text goes into the archive, not the id; CGXUserAttributeMap writes the id after
        // each object.
        ar << GetValue();
    } else {
        CString text;
        ar >> text;
        SetValueFromText(text);
    }
}

CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(LPCTSTR) {
    return *this;
}

CString CGXAbstractUserAttribute::GetValue() const {
    return CString();
}

LONG CGXAbstractUserAttribute::GetLongValue() const {
    return _wtol(GetValue());
}

double CGXAbstractUserAttribute::GetDoubleValue() const {
    return WideToDouble(GetValue());
}

BOOL CGXAbstractUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
    return GetId() == other.GetId() && GetValue().Compare(other.GetValue()) == 0;
}

LPCTSTR CGXAbstractUserAttribute::GetValueText() const {
    // GetValue returns a temporary, so its characters are parked in a mutable member to outlive
    // this const call.
    m_valueText = GetValue();
    return m_valueText;
}

const CGXAbstractUserAttribute& GetEmptyUserAttribute() {
    // Built on the first call, so other static initialisers can use it regardless of their order.
    static const CGXAbstractUserAttribute empty;
    return empty;
}

// ---- CGXUserAttribute

CGXUserAttribute::CGXUserAttribute(LPCTSTR text) {
    // SetText passes the pointer on unchecked, so null is replaced here.
    SetText(text ? text : u"");
}

CGXUserAttribute::CGXUserAttribute(DWORD value) : m_kind(kUnsigned) {
    // The last four bytes stay zero from the member initialiser, which matters because Serialize
    // writes all eight.
    std::memcpy(m_value, &value, sizeof value);
}

CGXUserAttribute::CGXUserAttribute(LONG value) : m_kind(kSigned) {
    std::memcpy(m_value, &value, sizeof value);
}

CGXUserAttribute::CGXUserAttribute(double value) : m_kind(kDouble) {
    std::memcpy(m_value, &value, sizeof value);
}

CGXUserAttribute::CGXUserAttribute(ULONGLONG value) : m_kind(kInt64) {
    // The high half comes first, so Low() yields the upper 32 bits and GetValue can print Low()
    // then High() in reading order: 0x0000000100000002 is stored as {1, 2} and prints as
    // 0000000100000002.
    const DWORD halves[2] = {static_cast<DWORD>(value >> 32), static_cast<DWORD>(value)};
    std::memcpy(m_value, halves, sizeof halves);
}

void CGXUserAttribute::SetText(LPCTSTR text) {
    std::memset(m_value, 0, sizeof m_value);
    m_text.Empty();
    double number = 0;
    // Accepted text survives only as a double, so its spelling is lost: GetValue formats the
    // number afresh.
    if (IsNumberText(text, &number)) {
        m_kind = kDouble;
        std::memcpy(m_value, &number, sizeof number);
        return;
    }
    m_text = text;
    m_kind = m_text.GetLength() > 4 ? kText : kShortText;
}

DWORD CGXUserAttribute::Low() const {
    DWORD value = 0;
    std::memcpy(&value, m_value, sizeof value);
    return value;
}

DWORD CGXUserAttribute::High() const {
    DWORD value = 0;
    std::memcpy(&value, m_value + 4, sizeof value);
    return value;
}

void CGXUserAttribute::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(m_kind);
        if (m_kind == kShortText || m_kind == kText) {
            ar << m_text;
        } else {
            ar.Write(m_value, sizeof m_value);
        }
        return;
    }
    BYTE kind = 0;
    ar >> kind;
    std::memset(m_value, 0, sizeof m_value);
    m_text.Empty();
    if (kind == kShortText || kind == kText) {
        ar >> m_text;
        // The kind is worked out again from the length, not taken from the archive, because
        // GetValue cuts a kShortText to four characters.
        m_kind = m_text.GetLength() > 4 ? kText : kShortText;
        return;
    }
    if (kind > kInt64) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    // Read reports a short count instead of throwing, so the size is compared here.
    if (ar.Read(m_value, sizeof m_value) != sizeof m_value) {
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    m_kind = kind;
}

CGXAbstractUserAttribute& CGXUserAttribute::SetValue(LPCTSTR text) {
    if (!text || !*text) {
        std::memset(m_value, 0, sizeof m_value);
        m_text.Empty();
        m_kind = kEmpty;
        return *this;
    }
    SetText(text);
    return *this;
}

CString CGXUserAttribute::GetValue() const {
    CString text;
    switch (m_kind) {
    case kEmpty:
        break;
    case kUnsigned:
        text.Format(u"%lu", static_cast<unsigned long>(Low()));
        break;
    case kSigned:
        // Going through LONG first restores the sign: 0xFFFFFFFF prints as -1 even where long has
        // 64 bits.
        text.Format(u"%ld", static_cast<long>(static_cast<LONG>(Low())));
        break;
    case kShortText:
        text = m_text.Left(4);
        break;
    case kText:
        text = m_text;
        break;
    case kDouble: {
        double value = 0;
        std::memcpy(&value, m_value, sizeof value);
        // Thirteen significant digits hide binary rounding, so the sum 0.1 + 0.2 prints as 0.3.
        text.Format(u"%.13g", value);
        break;
    }
    case kInt64:
        text.Format(u"%08x%08x", Low(), High());
        break;
    default:
        text = u"Value?";
        break;
    }
    return text;
}

LONG CGXUserAttribute::GetLongValue() const {
    switch (m_kind) {
    case kUnsigned:
    case kSigned:
        // An unsigned 4294967295 comes back as -1 here, and GetDWordValue casts it back to the
        // original.
        return static_cast<LONG>(Low());
    case kShortText:
    case kText:
        return _wtol(m_text);
    case kDouble: {
        double value = 0;
        std::memcpy(&value, m_value, sizeof value);
        // Converting an out-of-range double to LONG is undefined in C++, so such values give 0;
        // NaN fails both comparisons and also gives 0.
        return value >= -2147483648.0 && value < 2147483648.0 ? static_cast<LONG>(value) : 0;
    }
    default:
        return 0;
    }
}

double CGXUserAttribute::GetDoubleValue() const {
    switch (m_kind) {
    case kUnsigned:
        return Low();
    case kSigned:
        return static_cast<LONG>(Low());
    case kShortText:
    case kText:
        return WideToDouble(m_text);
    case kDouble: {
        double value = 0;
        std::memcpy(&value, m_value, sizeof value);
        return value;
    }
    default:
        return 0;
    }
}

BOOL CGXUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
    const auto* attribute = dynamic_cast<const CGXUserAttribute*>(&other);
    // Kinds must match as well as values: a signed 5 and a double 5 are different attributes.
    if (!attribute || GetId() != other.GetId() || m_kind != attribute->m_kind) {
        return FALSE;
    }
    switch (m_kind) {
    case kUnsigned:
    case kSigned:
        return Low() == attribute->Low();
    case kShortText:
    case kText:
        return m_text.Compare(attribute->m_text) == 0;
    case kDouble: {
        double a = 0;
        double b = 0;
        std::memcpy(&a, m_value, sizeof a);
        std::memcpy(&b, attribute->m_value, sizeof b);
        // Comparing values and not bytes makes 0.0 equal to -0.0, and lets a NaN attribute equal
        // its own clone.
        return !(a < b) && !(a > b);
    }
    case kInt64:
        return std::memcmp(m_value, attribute->m_value, sizeof m_value) == 0;
    default:
        return TRUE;
    }
}

// ---- CGXEllipseUserAttribute

void CGXEllipseUserAttribute::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // GetValue is empty for this class, so the base class's text form would lose the kind.
        ar << static_cast<WORD>(m_ellipsisKind);
    } else {
        WORD kind = 0;
        ar >> kind;
        m_ellipsisKind = kind;
    }
}

BOOL CGXEllipseUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
    const auto* ellipse = dynamic_cast<const CGXEllipseUserAttribute*>(&other);
    return ellipse && ellipse->m_ellipsisKind == m_ellipsisKind;
}
