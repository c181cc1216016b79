/*
 * Archives and copies the browser grid's settings on top of the grid parameter's own. The base
 * part goes first in both directions, so reading must follow the order of writing.
 */
#include "grid_controls/CGXBrowseParam.h"

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

IMPLEMENT_SERIAL(CGXBrowseParam, CGXGridParam, 0)

namespace {

constexpr WORD kBrowseParamVersion = 2;

} // namespace

// The views of a browsed record set stand on the same record: the current cell goes to the other views.
CGXBrowseParam::CGXBrowseParam() {
    m_bSyncCurrentCell = TRUE;
}

CGXBrowseParam::~CGXBrowseParam() = default;

void CGXBrowseParam::Serialize(CArchive& ar) {
    CGXGridParam::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kBrowseParamVersion;
        ar << static_cast<BYTE>(m_nField7);
        ar.WriteObject(m_pField19.get());
        return;
    }
    WORD version = 0;
    ar >> version;
    // Checked before anything more is read, since a later layout is unknown here.
    if (version > kBrowseParamVersion) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    BYTE field7 = 0;
    ar >> field7;
    m_nField7 = field7;
    // A version 1 archive ends at field 7, so field 19 then keeps the object it had.
    if (version >= 2) {
        m_pField19.reset(ar.ReadObject(nullptr));
    }
}

CGXGridParam& CGXBrowseParam::Assign(const CGXGridParam& other) {
    CGXGridParam::Assign(other);
    // Given a plain grid parameter, the browser fields stay as they are.
    if (const auto* browse = dynamic_cast<const CGXBrowseParam*>(&other)) {
        m_nField1 = browse->m_nField1;
        m_nField2 = browse->m_nField2;
        m_nField3 = browse->m_nField3;
        m_nField4 = browse->m_nField4;
        m_nField18 = browse->m_nField18;
    }
    return *this;
}
