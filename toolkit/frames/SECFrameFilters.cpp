/*
 * Runs a frame's messages through a tree of filters that add caption buttons, caption clicks and
 * extended system commands. Register fills m_table and the tree together, and Switch later turns
 * the filters on or off by their position in that table. The frame calls FilterFirst before its
 * own processing, NotifyAfter behind it, and OnSysCommandEx for the extended command message.
 */
#include "toolkit/frames/SECFrameFilters.h"

#include "toolkit/captions/SECCaptionMsgFilter.h"
#include "toolkit/frames/SysCommandEx.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>

BOOL SECIsMultiDocTemplateRegistered() {
    // Looked up by name, so this code does not depend on the class itself; a program without it
    // gets null and the answer is FALSE.
    CRuntimeClass* pClass = CRuntimeClass::FromName("SECMultiDocTemplate");
    CWinApp* pApp = AfxGetApp();
    if (!pClass || !pApp) {
        return FALSE;
    }
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        // IsKindOf also accepts templates of classes derived from it.
        if (pTemplate && pTemplate->IsKindOf(pClass)) {
            return TRUE;
        }
    }
    return FALSE;
}

UINT SECDefaultCaptionConfig() {
    return SECIsMultiDocTemplateRegistered() ? SEC_CAPTION_CFG_MODES : 0u;
}

// The root has the ID -1, which the descriptors name as their parent when they hang directly below
// it.
SECFrameFilterTree::SECFrameFilterTree(CFrameWnd* pFrame)
    : m_root(std::make_unique<SECMsgFilter>(pFrame, -1)) {}

void SECFrameFilterTree::Register(std::initializer_list<SECMsgFilter::Descriptor> descriptors) {
    for (const SECMsgFilter::Descriptor& descriptor : descriptors) {
        // The order of registration counts: Switch matches its values to this table by index.
        m_table.push_back(descriptor);
        m_root->ApplyDescriptor(descriptor, TRUE);
    }
}

void SECFrameFilterTree::RegisterDocumentFilters(CRuntimeClass* pModeButtonClass) {
    using namespace nsSysCommandEx;
    Register({
        {SEC_FILTER_SYSCOMMANDEX, -1, RUNTIME_CLASS(ScxMsgFilter), 0},
        {SEC_FILTER_CAPTION_LIST, -1, RUNTIME_CLASS(SECCaptionControlListMsgFilter), 1},
        {SEC_FILTER_MODE_BUTTON, SEC_FILTER_CAPTION_LIST, pModeButtonClass, 0},
        {SEC_FILTER_CAPTION_DBLCLK, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), 0},
        {SEC_FILTER_CONTEXT_MENU, -1, RUNTIME_CLASS(ScxContextMenuFilter), 0},
    });
}

void SECFrameFilterTree::ConfigureDocumentFilters(UINT nFlags) {
    const BOOL modes = (nFlags & SEC_CAPTION_CFG_MODES) != 0;
    const BOOL button = modes && !(nFlags & SEC_CAPTION_CFG_NO_MODE_BUTTON);
    // One value for each filter, in the order of RegisterDocumentFilters, whose filters must
    // therefore be first in the table. The caption list and its mode button share a value. With
    // SEC_CAPTION_CFG_MODES and SEC_CAPTION_CFG_NO_DBLCLK the values are on, on, on, off, on;
    // without the modes flag all five are off.
    Switch({modes, button, button, modes && !(nFlags & SEC_CAPTION_CFG_NO_DBLCLK),
            modes && !(nFlags & SEC_CAPTION_CFG_NO_CONTEXT_MENU)});
}

BOOL SECFrameFilterTree::IsEnabled(int nID) {
    SECMsgFilter* pFilter = Find(nID);
    return pFilter && pFilter->m_bEnabled;
}

void SECFrameFilterTree::Switch(std::initializer_list<BOOL> on) {
    // The smaller count keeps both arrays within bounds; filters beyond the given values are not
    // touched.
    m_root->ApplyDescriptors(m_table.data(), on.begin(),
                             static_cast<int>(std::min(on.size(), m_table.size())));
    auto* pList = dynamic_cast<SECCaptionControlListMsgFilter*>(Find(SEC_FILTER_CAPTION_LIST));
    CFrameWnd* pFrame = pList ? pList->GetFrameWnd() : nullptr;
    // Before the window exists there is no caption to lay out or paint, and the switches set above
    // are enough.
    if (!pFrame || !pFrame->GetSafeHwnd()) {
        return;
    }
    pList->LayoutButtons();
    // A wParam of 1 asks for the whole non-client area, so buttons just switched off disappear
    // too.
    pFrame->SendMessage(WM_NCPAINT, 1, 0);
}

BOOL SECFrameFilterTree::FilterFirst(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        result = 0;
        return (m_root->FilterMessage(message, wParam, lParam, &result) & SEC_FILTER_HANDLED) != 0;
    default:
        return FALSE;
    }
}

void SECFrameFilterTree::NotifyAfter(UINT message, WPARAM wParam, LPARAM lParam) {
    // For WM_SETCURSOR the low word of lParam is the hit-test code. HTLEFT to HTBOTTOMRIGHT (10 to
    // 17) are the eight sizing edges and corners, so HTCAPTION (2) does not pass.
    const bool sizingBorder =
        message == WM_SETCURSOR && LOWORD(lParam) >= HTLEFT && LOWORD(lParam) <= HTBOTTOMRIGHT;
    if (message == WM_SETTEXT || message == WM_NCPAINT || message == WM_NCACTIVATE || sizingBorder) {
        // The frame has already answered the message, so what the filters put here is dropped.
        LRESULT result = 0;
        m_root->FilterMessage(message, wParam, lParam, &result);
    }
}

BOOL SECFrameFilterTree::OnSysCommandEx(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != nsSysCommandEx::GetMessageId()) {
        return FALSE;
    }
    result = 0;
    // The message counts as finished whatever the filters return; with none taking it, the answer
    // stays 0.
    m_root->FilterMessage(message, wParam, lParam, &result);
    return TRUE;
}
