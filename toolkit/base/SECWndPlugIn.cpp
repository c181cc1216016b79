/*
 * Lets an object handle messages for a window it does not own. AttachToHost borrows the host's
 * handle, OnWndMsg tries each message on the plug-in's own message maps, and DetachFromHost drops
 * the handle without destroying the window. While not attached, it handles nothing.
 */
#include "toolkit/base/SECWndPlugIn.h"

IMPLEMENT_DYNAMIC(SECWndPlugIn, CWnd)

SECWndPlugIn::~SECWndPlugIn() {
    // The handle is borrowed: the window base must not destroy it.
    m_hWnd = nullptr;
}

BOOL SECWndPlugIn::InitPlugIn(LPCTSTR, LPCTSTR, DWORD, UINT) {
    return TRUE;
}

// Holds for one message: OnWndMsg clears the flag as it uses it, and answers TRUE if nResult is
// not 0.
void SECWndPlugIn::OverrideResult(LRESULT nResult) {
    m_bResultOverridden = TRUE;
    m_nResultOverride = nResult;
}

BOOL SECWndPlugIn::AttachToHost(CWnd* pHost) {
    if (!pHost || !pHost->GetSafeHwnd()) {
        return FALSE;
    }
    m_hWnd = pHost->m_hWnd;
    m_bAttached = TRUE;
    return TRUE;
}

void SECWndPlugIn::DetachFromHost() {
    m_bAttached = FALSE;
    m_hWnd = nullptr;
}

BOOL SECWndPlugIn::HasOwnEntry(UINT message) const {
    // Stopping at CWnd's map keeps the window base's own handlers from counting as the plug-in's.
    const AFX_MSGMAP* pStop = CWnd::GetThisMessageMap();
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap && pMap != pStop;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->pfn; ++e) {
            bool registered = e->nKind == AfxKindRegistered && e->pnRegistered && *e->pnRegistered == message;
            if ((e->nKind == AfxKindWindow && e->nMessage == message) || registered) {
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL SECWndPlugIn::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (!m_bAttached) {
        return FALSE;
    }
    m_bHandled = FALSE;
    m_bCallDefault = FALSE;
    BOOL bResult = FALSE;
    if (message == WM_COMMAND) {
        // The low word is the command ID and the high word the notification code: 0x00010064 gives
        // 100 and 1.
        bResult = OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
    } else if (HasOwnEntry(message)) {
        bResult = CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
    if (m_bResultOverridden) {
        m_bResultOverridden = FALSE;
        return m_nResultOverride != 0;
    }
    return bResult;
}

BOOL SECWndPlugIn::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (!m_bAttached) {
        return FALSE;
    }
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT SECWndPlugIn::DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) {
    // OnWndMsg clears m_bCallDefault at the start of each message, so the system default runs only
    // if the flag is set again during handling; otherwise the answer is 0.
    if (m_bAttached && m_bCallDefault && m_hWnd) {
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
    return 0;
}
