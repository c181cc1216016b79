/*
 * Creates and runs dialogs from templates, modeless through Create and modal through DoModal. Both
 * routes meet in AfxCreateDialogWindow, where a thread-local pointer and a CBT hook tie the C++
 * object to its window before the first messages arrive. WM_INITDIALOG then reaches OnInitDialog,
 * which fills list and combo boxes and loads the controls through UpdateData. DoModal disables the
 * owner, pumps messages itself until m_bContinueModal is cleared, and enables the owner again
 * before it destroys the window. A template in memory must be given to InitModalIndirect before
 * DoModal is called.
 */
#include "platform/framework/CDialog.h"

#include "platform/base/CodePage.h"
#include "platform/controls/ControlConstants.h"
#include "platform/dialog/ModalLoops.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/resources/ResourceTemplates.h"
#include "platform/resources/Resources.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOKCommand)
ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

namespace {

// The object the dialog window being created belongs to, until the creation hook attaches it.
thread_local CWnd* t_pDlgInit = nullptr;
// Non-null while some dialog creation on this thread has the hook installed; nested creations then
// share it.
thread_local HHOOK t_hDlgHook = nullptr;

// HCBT_CREATEWND arrives before the new window gets its first message, with the handle in wParam,
// so the object sees its window's messages from the start.
LRESULT DialogCreateHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && t_pDlgInit) {
        CWnd* pWnd = t_pDlgInit;
        // Cleared first because the dialog's controls are created next and pass through this hook
        // too. AfxCreateDialogWindow also reads the null as a sign that the object was attached.
        t_pDlgInit = nullptr;
        pWnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(t_hDlgHook, code, wParam, lParam);
}

// A modal dialog that its initialisation neither showed nor moved (no placement of its own) opens centred
// over its disabled owner, not at the template's origin in the owner's corner. DS_CENTER and its kin are
// the dialog manager's; a modeless dialog beside an enabled owner stays where its template puts it.
void CentreModalDialog(CDialog* pDlg, const RECT& before) {
    HWND hWnd = pDlg->GetSafeHwnd();
    if (!hWnd || !::IsWindow(hWnd)) {
        return;
    }
    DWORD style = pDlg->GetStyle();
    // Leaves alone a dialog that is already visible, is a child, or has its position fixed by one
    // of the placement styles.
    if (style & (WS_VISIBLE | WS_CHILD | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) {
        return;
    }
    RECT now{};
    ::GetWindowRect(hWnd, &now);
    // Compares the top-left corner only: a dialog that OnInitDialog merely resized is still
    // centred, while one moved from (0, 0) to (40, 0) stays.
    if (now.left != before.left || now.top != before.top) {
        return;
    }
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    // DoModal disables the owner before it creates the dialog, so an enabled owner means a
    // modeless dialog. A dialog without an owner goes on to be centred.
    if (owner && ::IsWindowEnabled(owner)) {
        return;
    }
    pDlg->CenterWindow();
}

// The framework's dialog procedure: WM_INITDIALOG goes to OnInitDialog; everything else to the maps (which
// have seen it already through AfxWndProc) and the dialog manager.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The creation hook has already put the object in the permanent map, so the lookup finds
        // it here. Windows whose object is not a CDialog fall through to FALSE.
        if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd))) {
            // Taken before OnInitDialog so that a move made there can be noticed afterwards.
            RECT before{};
            ::GetWindowRect(hWnd, &before);
            // TRUE lets the dialog manager set the focus; FALSE says that OnInitDialog has set it.
            // The object is used again below, so it must not delete itself in there.
            INT_PTR result = pDlg->OnInitDialog();
            CentreModalDialog(pDlg, before);
            return result;
        }
        return FALSE; // a form view takes the focus when it is activated, not when it is made
    }
    return FALSE;
}

// Tells a real string from a number packed into the pointer. MAKEINTRESOURCEW(130) has nothing
// above its low 16 bits and counts as a number; null gives false as well.
bool IsNamedResource(LPCTSTR name) {
    return name && !IS_INTRESOURCE(name);
}

} // namespace

// ---- Helpers shared with the form view

const void* AfxFindDialogTemplate(LPCTSTR lpszTemplateName, std::size_t* size) {
    std::size_t found = 0;
    const void* data =
        AfxGetResourceProvider().FindDialogTemplate(AfxGetResourceHandle(), lpszTemplateName, &found);
    // The resource provider is asked first; the module search is the fallback. If both fail, the
    // size becomes 0 and the last error is set.
    if (!data) {
        HMODULE module = DolivaFindResourceModule(lpszTemplateName, RT_DIALOG);
        data = module ? DolivaResourceBytes(module, lpszTemplateName, RT_DIALOG, &found) : nullptr;
    }
    if (size) {
        *size = data ? found : 0;
    }
    if (!data) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    return data;
}

BOOL AfxCreateDialogWindow(CWnd* pWnd, const void* lpDialogTemplate, std::size_t size, HWND hWndParent,
                           LPARAM initParam) {
    // Saved and put back at the end, so a dialog created while another is being created does not
    // lose the outer one's pending object.
    CWnd* pSaved = t_pDlgInit;
    t_pDlgInit = pWnd;
    // One hook serves dialogs made while another is being made (a page from its sheet's WM_INITDIALOG):
    // a second one of the same procedure would pass each call on to itself.
    const bool bOwnHook = t_hDlgHook == nullptr;
    if (bOwnHook) {
        // A hook needs the thread's queue; asking anything of the queue makes sure it exists.
        (void)::InSendMessage();
        // Limited to the current thread, which is also the reach of the thread-local pointer that
        // the hook reads.
        t_hDlgHook = ::SetWindowsHookExW(WH_CBT, &DialogCreateHook, nullptr, ::GetCurrentThreadId());
    }
    HWND hWnd = ::CreateDialogIndirectParamSizedW(AfxGetInstanceHandle(), lpDialogTemplate, size, hWndParent,
                                                  &AfxDlgProc, initParam);
    // Only the call that installed the hook removes it; a nested call leaves it in place for the
    // outer one.
    if (bOwnHook) {
        ::UnhookWindowsHookEx(t_hDlgHook);
        t_hDlgHook = nullptr;
    }
    // Must be read before the saved pointer is put back, or the outer value would be mistaken for
    // this dialog's.
    bool attached = t_pDlgInit == nullptr;
    t_pDlgInit = pSaved;
    if (!hWnd) {
        // The hook had attached the object, but creation failed later, so the object must let go
        // of a handle that no longer names a window.
        if (attached && pWnd->m_hWnd) {
            pWnd->Detach();
        }
        return FALSE;
    }
    // If the hook did not attach the object, it is done now, and the object receives messages only
    // from here on.
    return attached ? TRUE : pWnd->SubclassWindow(hWnd);
}

// Having no name or no data counts as success. Data that cannot be parsed or a string that cannot
// be added gives FALSE, which makes OnInitDialog end the dialog.
BOOL AfxExecuteDlgInit(HWND hWnd, LPCTSTR lpszResourceName) {
    if (!lpszResourceName) {
        return TRUE;
    }
    HMODULE module = DolivaFindResourceModule(lpszResourceName, RT_DLGINIT);
    std::size_t size = 0;
    const BYTE* data = module ? DolivaResourceBytes(module, lpszResourceName, RT_DLGINIT, &size) : nullptr;
    if (!data) {
        return TRUE; // most dialogs have none
    }
    std::vector<DialogInitEntry> entries;
    if (!ParseDialogInit(data, size, entries)) {
        return FALSE;
    }
    for (const DialogInitEntry& entry : entries) {
        // The data keeps the 16-bit message numbers of list and combo boxes.
        UINT message = entry.message;
        if (message == 0x0401) {
            message = LB_ADDSTRING;
        } else if (message == 0x0403) {
            message = CB_ADDSTRING;
        }
        if (message != LB_ADDSTRING && message != CB_ADDSTRING) {
            continue;
        }
        std::u16string text = Cp1252ToUtf16(entry.text);
        // Adding returns the new item's index, so 0 is a success; the error codes of list and
        // combo boxes are negative.
        if (::SendDlgItemMessageW(hWnd, entry.controlId, message, 0, reinterpret_cast<LPARAM>(text.c_str())) <
            0) {
            return FALSE;
        }
    }
    return TRUE;
}

// Checks both ends of the range and returns the first checked id: with 1001 to 1003 and 1002
// checked, 1002. A result of 0 means none, so 0 cannot serve as a button id here.
int AfxGetCheckedRadioButton(HWND hWnd, int nIDFirstButton, int nIDLastButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (::IsDlgButtonChecked(hWnd, id)) {
            return id;
        }
    }
    return 0;
}

// Sends owner-draw and keyboard messages, which Windows delivers to the parent, back to the
// control they concern. The control's handle sits in the structure for compare and delete, and is
// lParam itself for the two key messages. FALSE means that the parent should go on handling the
// message.
BOOL AfxReflectItemMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) {
    HWND hWndItem = nullptr;
    switch (message) {
    case WM_COMPAREITEM:
        hWndItem = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_DELETEITEM:
        hWndItem = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        hWndItem = reinterpret_cast<HWND>(lParam);
        break;
    default:
        return FALSE;
    }
    return hWndItem && CWnd::ReflectLastMsg(hWndItem, pResult);
}

// ---- CDialog

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    if (IsNamedResource(lpszTemplateName)) {
        // Copies the name so that the caller's buffer may go away. m_lpszTemplateName then points
        // into this member, so changing the string later would leave that pointer stale.
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    } else {
        m_lpszTemplateName = lpszTemplateName;
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    }
}

// Derived parts are already gone here, so virtual calls made while the window is destroyed reach
// CDialog's versions and not a derived class's.
CDialog::~CDialog() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        DestroyWindow();
    }
}

BOOL CDialog::CreateDlgIndirect(const void* lpDialogTemplate, std::size_t size, CWnd* pParentWnd) {
    return AfxCreateDialogWindow(this, lpDialogTemplate, size,
                                 pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    if (IsNamedResource(lpszTemplateName)) {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    } else {
        m_lpszTemplateName = lpszTemplateName;
        // A help id that is already set is kept; otherwise the numeric template id doubles as one.
        if (!m_nIDHelp) {
            m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
        }
    }
    std::size_t size = 0;
    const void* tmpl = AfxFindDialogTemplate(m_lpszTemplateName, &size);
    if (!tmpl) {
        return FALSE;
    }
    if (pParentWnd) {
        m_pParentWnd = pParentWnd;
    }
    return CreateDlgIndirect(tmpl, size, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogInit = lpDialogInit;
    // A bare template pointer carries no length, so half the largest size_t, 2^63 - 1 on a 64-bit
    // build, stands for no practical limit. The template must therefore be well formed.
    return CreateIndirect(static_cast<const void*>(lpDialogTemplate), static_cast<std::size_t>(-1) / 2,
                          pParentWnd);
}

BOOL CDialog::CreateIndirect(const void* lpDialogTemplate, std::size_t size, CWnd* pParentWnd) {
    if (pParentWnd) {
        m_pParentWnd = pParentWnd;
    }
    return CreateDlgIndirect(lpDialogTemplate, size, pParentWnd);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogInit = lpDialogInit;
    return InitModalIndirect(static_cast<const void*>(lpDialogTemplate), static_cast<std::size_t>(-1) / 2,
                             pParentWnd);
}

// Stores the pointer without copying, so the template must stay valid until DoModal has used it.
BOOL CDialog::InitModalIndirect(const void* lpDialogTemplate, std::size_t size, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_templateSize = size;
    if (pParentWnd) {
        m_pParentWnd = pParentWnd;
    }
    return lpDialogTemplate != nullptr;
}

// Returns the value given to EndDialog, or -1 when the template is not found, creation fails or
// the loop is cut short. A template from InitModalIndirect takes precedence over the named one.
INT_PTR CDialog::DoModal() {
    const void* tmpl = m_lpDialogTemplate;
    std::size_t size = m_templateSize;
    if (!tmpl) {
        tmpl = AfxFindDialogTemplate(m_lpszTemplateName, &size);
        if (!tmpl) {
            return -1;
        }
    }
    // The owner: the parent's top-level window, else the main window; a modal box of it when it has one.
    HWND hWndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (!hWndOwner) {
        CWnd* pMain = AfxGetMainWnd();
        hWndOwner = pMain ? pMain->GetSafeHwnd() : nullptr;
    }
    if (hWndOwner) {
        // Disabling a child would leave the rest of its frame usable, so the top-level window is
        // taken, and then its most recently active popup if it has one.
        hWndOwner = ::GetAncestor(hWndOwner, GA_ROOT);
        hWndOwner = ::GetLastActivePopup(hWndOwner);
    }
    m_hWndModalOwner = hWndOwner;
    m_bOwnerDisabled = FALSE;
    // An owner that was already disabled is left so and not recorded; otherwise closing this
    // dialog would enable a window that someone else had disabled.
    if (hWndOwner && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        m_bOwnerDisabled = TRUE;
    }
    // Set before creation because OnInitDialog may already call EndDialog. The loop is then
    // skipped and the result given there is kept.
    m_nModalResult = -1;
    m_bContinueModal = TRUE;
    CWnd* pOwner = hWndOwner ? CWnd::FromHandle(hWndOwner) : nullptr;
    if (CreateDlgIndirect(tmpl, size, pOwner) && m_bContinueModal) {
        if (!(GetStyle() & WS_VISIBLE)) {
            ShowWindow(SW_SHOWNORMAL);
        }
        CWinThread* pThread = AfxGetThread();
        bool quit = false;
        WPARAM quitCode = 0;
        // Gives code outside this function a way to cancel the dialog while the loop's block is
        // running.
        const ModalLoopEntry running([this] { EndDialog(IDCANCEL); });
        while (m_bContinueModal && m_hWnd && ::IsWindow(m_hWnd)) {
            MSG msg{};
            // Only looks, to learn whether the queue is empty. If so, the owner gets WM_ENTERIDLE
            // and the idle hook runs before GetMessageW blocks.
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (hWndOwner && !(GetStyle() & DS_NOIDLEMSG)) {
                    ::SendMessageW(hWndOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
                }
                RunModalIdleHook(m_hWnd);
                // The idle hook may have ended the dialog, in which case there is no reason to
                // wait for another message.
                if (!m_bContinueModal) {
                    break;
                }
            }
            BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            // 0 means WM_QUIT and -1 an error. Both end the loop with -1, but only the quit is
            // passed on.
            if (got == 0 || got == -1) {
                quit = got == 0;
                quitCode = msg.wParam;
                m_nModalResult = -1;
                break;
            }
            BOOL handled = pThread ? pThread->PreTranslateMessage(&msg) : WalkPreTranslateTree(m_hWnd, &msg);
            if (!handled) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        m_bContinueModal = FALSE;
        // This loop has consumed the WM_QUIT, so it is posted again for the loop outside to end as
        // well.
        if (quit) {
            ::PostQuitMessage(static_cast<int>(quitCode));
        }
    }
    m_bContinueModal = FALSE;
    // Comes before the dialog is hidden: with its owner still disabled, Windows could activate
    // some other window.
    if (m_bOwnerDisabled && hWndOwner && ::IsWindow(hWndOwner)) {
        ::EnableWindow(hWndOwner, TRUE);
    }
    m_bOwnerDisabled = FALSE;
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (hWndOwner && ::IsWindow(hWndOwner) && ::GetActiveWindow() == m_hWnd) {
            ::SetActiveWindow(hWndOwner);
        }
        DestroyWindow();
    }
    m_hWndModalOwner = nullptr;
    return m_nModalResult;
}

// Clearing the flag is not enough, since the loop may be blocked in GetMessageW; the posted
// WM_NULL makes it return and test the flag.
void CDialog::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_bContinueModal) {
        m_bContinueModal = FALSE;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0); // wakes the loop
    }
}

void CDialog::EndDialog(int nResult) {
    if (m_bContinueModal) {
        EndModalLoop(nResult);
        // The owner comes back before the dialog hides, so that the activation returns to it.
        if (m_bOwnerDisabled && m_hWndModalOwner && ::IsWindow(m_hWndModalOwner)) {
            ::EnableWindow(m_hWndModalOwner, TRUE);
            // Tells DoModal that the owner is enabled again, so that it does not do so a second
            // time.
            m_bOwnerDisabled = FALSE;
        }
    }
    ::EndDialog(m_hWnd, nResult);
}

// Strings go into the boxes first, so that UpdateData can select among them. Data in memory is
// given a bound of 1 << 20 bytes, or 1,048,576. On failure the dialog ends with -1, which DoModal
// returns.
BOOL CDialog::OnInitDialog() {
    // Dialog-init data given with an in-memory template runs to its end mark; the parser stops there.
    BOOL ok = m_lpDialogInit ? ExecuteDlgInit(m_lpDialogInit, static_cast<std::size_t>(1) << 20)
                             : ExecuteDlgInit(m_lpszTemplateName);
    if (!ok || !UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName) {
    return AfxExecuteDlgInit(m_hWnd, lpszResourceName);
}

// Unlike the version that takes a resource name, this treats missing data as a failure and ignores
// a string that could not be added.
BOOL CDialog::ExecuteDlgInit(const void* lpResource, std::size_t size) {
    std::vector<DialogInitEntry> entries;
    if (!lpResource || !ParseDialogInit(lpResource, size, entries)) {
        return FALSE;
    }
    for (const DialogInitEntry& entry : entries) {
        // Both the 16-bit and the current message numbers are accepted; 0 marks an entry to skip.
        UINT message = entry.message == 0x0401 || entry.message == LB_ADDSTRING   ? LB_ADDSTRING
                       : entry.message == 0x0403 || entry.message == CB_ADDSTRING ? CB_ADDSTRING
                                                                                  : 0;
        if (message) {
            std::u16string text = Cp1252ToUtf16(entry.text);
            SendDlgItemMessageW(entry.controlId, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return; // the dialog stays, with the focus on the failing control
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// The base class has the first say; what it leaves is tried as dialog navigation.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) {
        return TRUE;
    }
    return PreTranslateInput(pMsg);
}

BOOL CDialog::PreTranslateInput(MSG* pMsg) {
    bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!key && !mouse) {
        return FALSE;
    }
    // Input for windows outside this dialog is left alone, so its keyboard handling does not
    // affect other windows.
    if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) {
        return FALSE;
    }
    // Handles keys such as Tab, the arrows, Enter and Esc. TRUE means that the message has been
    // processed, so the caller must not dispatch it again.
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

// ---- Navigation

void CDialog::NextDlgCtrl() const {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

// With lParam 0, wParam gives the direction: 0 moves to the next control and 1 to the previous
// one.
void CDialog::PrevDlgCtrl() const {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// lParam 1 makes wParam the handle of the control to focus, not a direction.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(SafeHwndOf(pWndCtrl)), 1);
}

void CDialog::SetDefID(UINT nID) {
    ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0);
}

// The low word is the id and the high word is DC_HASDEFID when there is a default button; without
// one the result is 0. Take the low word before comparing ids.
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0));
}

// Converts dialog units to pixels in place, x by a quarter and y by an eighth of the font's base
// units. With base units of 8 by 16, a size of 40 by 14 becomes 80 by 28.
void CDialog::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    return AfxGetCheckedRadioButton(m_hWnd, nIDFirstButton, nIDLastButton);
}
