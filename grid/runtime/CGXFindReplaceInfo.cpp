/*
 * Derives the two forms of the find text that searches compare with, and hands out the one shared
 * search state, built on the first call. PrepareSearchText must run again after m_strFind or
 * m_bCase changes.
 */
#include "grid/runtime/CGXFindReplaceInfo.h"

#include "platform/base/CodePage.h"

void CGXFindReplaceInfo::PrepareSearchText() {
    m_strCompare = m_strFind;
    if (!m_bCase) {
        m_strCompare.MakeUpper();
    }
    m_pAnsiFind.reset();
    // A character may need more than one byte: the size is asked for first.
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, m_strFind, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminating null; if the conversion fails, the single zeroed byte
    // leaves an empty string.
    m_pAnsiFind = std::make_unique<char[]>(static_cast<size_t>(bytes > 0 ? bytes : 1));
    if (bytes > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, m_strFind, -1, m_pAnsiFind.get(), bytes, nullptr, nullptr);
    }
}

void CGXFindReplaceInfo::Reset() {
    m_pFindReplaceDlg = nullptr;
    m_bFindOnly = FALSE;
    m_strFind.Empty();
    m_strCompare.Empty();
    m_strReplace.Empty();
    m_bCase = FALSE;
    m_bSearchDown = TRUE;
    m_bTransaction = TRUE;
    m_pDialogOwner = nullptr;
    m_pStyle = nullptr;
    m_pAnsiFind.reset();
}

CGXFindReplaceInfo& GXGetFindReplaceInfo() {
    static CGXFindReplaceInfo info;
    return info;
}
