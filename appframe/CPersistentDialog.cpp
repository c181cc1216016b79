/*
 * Carries a dialog's normal rectangle between its window and the profile, and runs field checks
 * from a posted message. DoModal arms m_restoreOnInit, and OnInitDialog then restores the
 * placement once. OnOK, OnCancel, DestroyWindow and OnDestroy all save, so one close may write the
 * value more than once, and a save needs a live window handle. PostFieldCheck and
 * OnFieldCheckMessage share m_fieldCheckRunning, which keeps checks from nesting.
 */
#include "appframe/CPersistentDialog.h"

#include "appframe/CPersistentFrame.h"
#include "platform/framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CPersistentDialog, CDialog)

BEGIN_MESSAGE_MAP(CPersistentDialog, CDialog)
ON_WM_DESTROY()
ON_MESSAGE(CPersistentDialog::kFieldCheckMessage, OnFieldCheckMessage)
END_MESSAGE_MAP()

namespace {

const TCHAR kDialogRectKey[] = u"Rect";

} // namespace

// With "0100 0050 0400 0250" and a current size of 200 by 100, a sizable dialog gets (100, 50,
// 400, 250) and a fixed one (100, 50, 300, 150).
CRect ReadDialogPlacement(const CString& text, const CRect& current, BOOL sizable) {
    std::vector<int> n = ParsePlacementNumbers(text);
    // Missing numbers become 0, so the four indexes below are valid even for garbage.
    n.resize(std::max<size_t>(n.size(), 4), 0);
    CRect wanted(n[0], n[1], n[0] + current.Width(), n[1] + current.Height());
    // A stored size with no width or height (garbage, a hand edit) would leave nothing to see or grab.
    if (sizable && n[2] > n[0] && n[3] > n[1]) {
        wanted.right = n[2];
        wanted.bottom = n[3];
    }
    return wanted;
}

CPersistentDialog::CPersistentDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_dialogId(nIDTemplate) {
    m_sectionName.Format(u"Dialog %u size", nIDTemplate);
}

// The base is built without arguments here, so the parent has to be recorded by hand.
CPersistentDialog::CPersistentDialog(UINT nIDTemplate, LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_dialogId(nIDTemplate) {
    m_pParentWnd = pParentWnd;
    if (lpszTemplateName && *lpszTemplateName) {
        m_sectionName.Format(u"Dialog %s size", lpszTemplateName);
    } else {
        m_sectionName.Format(u"Dialog %u size", nIDTemplate);
    }
}

BOOL CPersistentDialog::HasStoredPlacement() const {
    return !AfxGetApp()->GetProfileString(m_sectionName, kDialogRectKey, u"").IsEmpty();
}

// TRUE does not mean the dialog moved: it is also the answer when nothing is stored or the
// rectangle already matches.
BOOL CPersistentDialog::RestorePlacement() {
    CString text = AfxGetApp()->GetProfileString(m_sectionName, kDialogRectKey, u"");
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    BOOL result = GetWindowPlacement(&wp);
    if (text.IsEmpty() || !result) {
        return result;
    }
    const CRect current(wp.rcNormalPosition);
    const CRect wanted = ReadDialogPlacement(text, current, (GetStyle() & WS_THICKFRAME) != 0);
    if (wanted != current) {
        // Only the rectangle is replaced; the show state and the other positions go back as they
        // were read.
        wp.rcNormalPosition = wanted;
        result = SetWindowPlacement(&wp);
    }
    return result;
}

void CPersistentDialog::SavePlacement() {
    if (!GetSafeHwnd()) {
        return;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!GetWindowPlacement(&wp)) {
        return;
    }
    const RECT& r = wp.rcNormalPosition;
    CString text;
    // The width of four is a minimum: 5 gives "0005" and -1200 stays whole, so the blanks separate
    // the fields, not their width.
    text.Format(u"%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
    AfxGetApp()->WriteProfileString(m_sectionName, kDialogRectKey, text);
}

BOOL CPersistentDialog::ShowWindowRestoring(int nCmdShow) {
    if (nCmdShow == SW_RESTORE) {
        RestorePlacement();
    }
    return ShowWindow(nCmdShow);
}

INT_PTR CPersistentDialog::DoModal() {
    m_restoreOnInit = 1;
    return CDialog::DoModal();
}

BOOL CPersistentDialog::OnInitDialog() {
    if (m_restoreOnInit) {
        RestorePlacement();
        // Cleared after one use, so a later creation that does not come through DoModal leaves the
        // placement alone.
        m_restoreOnInit = 0;
    }
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CPersistentDialog::DestroyWindow() {
    SavePlacement();
    return CDialog::DestroyWindow();
}

void CPersistentDialog::OnOK() {
    SavePlacement();
    CDialog::OnOK();
}

void CPersistentDialog::OnCancel() {
    SavePlacement();
    CDialog::OnCancel();
}

void CPersistentDialog::OnDestroy() {
    SavePlacement();
    CDialog::OnDestroy();
}

void CPersistentDialog::PostFieldCheck(UINT controlId) {
    if (m_fieldCheckRunning) {
        return;
    }
    // While a notification of the lost focus is sent, the focus is already where it went.
    const HWND focus = ::GetFocus();
    if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))) {
        return;
    }
    PostMessageW(kFieldCheckMessage, controlId, 0);
}

void CPersistentDialog::OnFieldCheck(UINT) {}

LRESULT CPersistentDialog::OnFieldCheckMessage(WPARAM wParam, LPARAM) {
    // A check waiting behind a running one would raise its box over the other's.
    if (m_fieldCheckRunning) {
        return 0;
    }
    m_fieldCheckRunning = true;
    // A check may show a message box, whose message loop can bring further checks here while this
    // one is running. The destructor lowers the flag on every way out, an exception included. It
    // writes to a member, so the dialog object must outlive the check.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_fieldCheckRunning};
    OnFieldCheck(static_cast<UINT>(wParam));
    return 0;
}
