/*
 * Keeps the page limits and range of a print job in the PRINTDLG of a print dialog it owns, so the
 * dialog and the job share one set of numbers.
 */
#include "platform/framework/CPrintInfo.h"

#include "platform/framework/CPrintDialog.h"

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)),
      m_strPageDesc(u"Page %u") {
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT page) {
    // PRINTDLG holds pages as 16-bit values, so only the low word survives: 0x10001 would become
    // 1.
    m_pPD->m_pd.nMinPage = static_cast<WORD>(page);
}

void CPrintInfo::SetMaxPage(UINT page) {
    m_pPD->m_pd.nMaxPage = static_cast<WORD>(page);
}

UINT CPrintInfo::GetMinPage() const {
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const {
    return m_pPD->m_pd.nMaxPage;
}

UINT CPrintInfo::GetFromPage() const {
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const {
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}
