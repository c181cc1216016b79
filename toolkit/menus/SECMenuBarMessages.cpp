/*
 * Runs the menu bar's modal behaviour for a frame: hooks feed keys and pointer moves to the bar
 * while a title is selected, and ProcessOpen shows the pop-ups. All objects share one
 * MenuModeState, since the hook callbacks have no object of their own and reach it through
 * pActive. The bar's notifications arrive in OnNotify, which switches the hooks or calls
 * ProcessOpen. While a pop-up is up, hTracked is set, the keyboard and mouse hooks stand aside and
 * the message filter hook watches the menu's own loop instead. Moving to another menu cancels the
 * shown one and leaves the next in pending.
 */
#include "toolkit/menus/SECMenuBarMessages.h"

#include "toolkit/menus/SECTBMenuBtn.h"

#include "platform/kernel/Threads.h"

#include <cwctype>
#include <optional>
#include <utility>

namespace {

// One menu mode at a time: the object running it, the bar window whose pop-up is shown, the last pointer
// position, the hooks, and the open request that arrived while a pop-up was shown (a later one replaces it).
struct MenuModeState {
    SECMenuBarMessages* pActive = nullptr;
    // Set by ProcessOpen around the tracking call and cleared straight after it; a request that
    // finds it set must wait in pending.
    HWND hTracked = nullptr;
    CPoint ptLast{-1, -1};
    HHOOK hKeyboard = nullptr;
    HHOOK hMouse = nullptr;
    HHOOK hMsgFilter = nullptr;
    // True just while TrackSystemMenu shows its menu, so that presses on the system icon are
    // treated specially then and not under other pop-ups.
    BOOL bSysMenuTracked = FALSE;
    // The system command a double click on the system icon chose; posted once the menu has closed, so that
    // a close does not run inside the menu's loop.
    UINT nSysCommand = 0;
    std::optional<SECNMTOOLBAR> pending;
};

MenuModeState& State() {
    static MenuModeState state;
    return state;
}

// A non-zero result swallows the key, so the focused window does not see what menu mode has used.
LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    SECMenuBarMessages* pActive = State().pActive;
    if (code == HC_ACTION && pActive && !State().hTracked && pActive->FilterKey(wParam, lParam)) {
        return 1;
    }
    return ::CallNextHookEx(State().hKeyboard, code, wParam, lParam);
}

// Watches without swallowing: a click that ends menu mode still reaches the window under it.
LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    SECMenuBarMessages* pActive = State().pActive;
    if (code == HC_ACTION && pActive && !State().hTracked && lParam) {
        pActive->FilterMouse(static_cast<UINT>(wParam), reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->pt);
    }
    return ::CallNextHookEx(State().hMouse, code, wParam, lParam);
}

// MSGF_MENU marks messages taken by a menu's modal loop, which do not pass through the program's
// own message loop.
LRESULT CALLBACK MsgFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    SECMenuBarMessages* pActive = State().pActive;
    if (code == MSGF_MENU && pActive && lParam && pActive->FilterMenuMessage(*reinterpret_cast<MSG*>(lParam))) {
        return 1;
    }
    return ::CallNextHookEx(State().hMsgFilter, code, wParam, lParam);
}

// The character a key stands for as a mnemonic: letters and digits only (the codes of the function keys and
// the keypad are those of lower-case letters).
char16_t MnemonicOfKey(WPARAM vk) {
    // Letter and digit key codes equal their upper-case characters. VK_F1 is 0x70, the code of
    // "p", and without the ranges F1 would open a menu whose mnemonic is P.
    const bool bLetter = vk >= 'A' && vk <= 'Z';
    const bool bDigit = vk >= '0' && vk <= '9';
    return bLetter || bDigit || vk == VK_SPACE ? static_cast<char16_t>(vk) : u'\0';
}

void Unhook(HHOOK& hook) {
    if (hook) {
        ::UnhookWindowsHookEx(hook);
        // Cleared so that the next request to hook installs a new one.
        hook = nullptr;
    }
}

} // namespace

UINT SECGetMenuProdMessage() {
    static const UINT message = ::RegisterWindowMessageW(u"WM_SEC_MENUPROD");
    return message;
}

SECMenuBarMessages* SECMenuBarMessages::GetActive() {
    return State().pActive;
}

HWND SECMenuBarMessages::GetTrackedWindow() {
    return State().hTracked;
}

SECMenuBarMessages::~SECMenuBarMessages() {
    MenuModeState& s = State();
    // The callbacks call through pActive, so the hooks must not outlive this object. When another
    // object runs menu mode, its state is left alone.
    if (s.pActive == this) {
        Unhook(s.hKeyboard);
        Unhook(s.hMouse);
        Unhook(s.hMsgFilter);
        s.pActive = nullptr;
        s.pending.reset();
    }
}

// ---- Hooks

void SECMenuBarMessages::HookKeyboardAndMouse(BOOL bOn) {
    MenuModeState& s = State();
    if (!bOn) {
        Unhook(s.hKeyboard);
        Unhook(s.hMouse);
        return;
    }
    // Tested first, so that entering twice does not install a second hook and lose the first one's
    // handle.
    if (!s.hKeyboard) {
        s.hKeyboard = ::SetWindowsHookExW(WH_KEYBOARD, &KeyboardHook, nullptr, ::GetCurrentThreadId());
    }
    if (!s.hMouse) {
        s.hMouse = ::SetWindowsHookExW(WH_MOUSE, &MouseHook, nullptr, ::GetCurrentThreadId());
    }
}

void SECMenuBarMessages::HookMenuMessages(BOOL bOn) {
    MenuModeState& s = State();
    if (!bOn) {
        Unhook(s.hMsgFilter);
    } else if (!s.hMsgFilter) {
        s.hMsgFilter = ::SetWindowsHookExW(WH_MSGFILTER, &MsgFilterHook, nullptr, ::GetCurrentThreadId());
    }
}

BOOL SECMenuBarMessages::FilterKey(WPARAM vk, LPARAM lParam) {
    // Bit 31 of a key message's lParam is 1 when the key is being released.
    const bool bUp = (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
    // Alt is let through, because PreTranslate handles its release and leaves menu mode there.
    if (vk == VK_MENU) {
        return FALSE;
    }
    if (bUp) {
        // F10 leaves on its release, which would otherwise take the bar again.
        if (vk == VK_F10) {
            CancelMenuMode();
        }
        return TRUE;
    }
    switch (vk) {
    case VK_ESCAPE:
        CancelMenuMode();
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (m_pMenuBar) {
            m_pMenuBar->MoveToAdjacent(vk == VK_RIGHT);
        }
        break;
    case VK_DOWN:
    case VK_UP:
    case VK_RETURN:
        DropDownSelected();
        break;
    default:
        if (char16_t ch = MnemonicOfKey(vk)) {
            OpenByKey(ch, TRUE);
        }
        break;
    }
    // Swallowed even when the key meant nothing here, so that typing does not reach the focused
    // window during menu mode.
    return TRUE;
}

void SECMenuBarMessages::FilterMouse(UINT message, CPoint ptScreen) {
    MenuModeState& s = State();
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) {
        // Windows also sends move messages when the pointer has not moved; acting on those would
        // pull the selection back from where the keys had put it.
        if (ptScreen != s.ptLast) {
            s.ptLast = ptScreen;
            TrackMouseAt(ptScreen);
        }
    } else if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
               message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN) {
        CancelMenuMode();
    }
}

BOOL SECMenuBarMessages::FilterMenuMessage(const MSG& msg) {
    MenuModeState& s = State();
    // A press on the system icon while its menu is open closes that menu; a double press also
    // picks its default command, which TrackSystemMenu posts after the menu has gone.
    if (s.bSysMenuTracked && (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                              msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK) &&
        HitSystemIcon(msg)) {
        CWnd* pFrame = GetFrame();
        pFrame->PostMessage(WM_CANCELMODE);
        if (msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDBLCLK) {
            HMENU hSys = SystemMenu();
            UINT nDefault = hSys ? ::GetMenuDefaultItem(hSys, FALSE, GMDI_GOINTOPOPUPS) : static_cast<UINT>(-1);
            if (nDefault != static_cast<UINT>(-1)) {
                s.nSysCommand = nDefault;
            }
        }
        return TRUE;
    }
    switch (msg.message) {
    case WM_KEYDOWN:
        // Remembers whether the latest key was Escape; ProcessOpen reads it after the menu closes
        // to decide whether the title is selected again.
        m_bEscaped = msg.wParam == VK_ESCAPE;
        if (msg.wParam == VK_UP || msg.wParam == VK_DOWN || msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) {
            m_bKeyboardMenu = TRUE;
        }
        if (msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) {
            // The menu still gets the arrow, as FALSE is returned below; OnMenuProd finds out
            // later whether it used it.
            RequestAdjacentMenu(msg.wParam == VK_RIGHT ? 1 : 0);
        }
        return FALSE;
    case WM_SYSKEYDOWN:
        m_bEscaped = FALSE;
        if (msg.wParam == VK_MENU) {
            // Alt closes the pop-up, and its release would otherwise reach PreTranslate and select
            // the bar again.
            IgnoreNextAltUp();
        }
        return FALSE;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        m_bEscaped = FALSE;
        return FALSE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
        if (msg.message == WM_LBUTTONDOWN) {
            m_bEscaped = FALSE;
        }
        // A move to the same point is dropped, so that a resting pointer does not take the
        // highlight from the item the arrow keys chose.
        if (msg.message == WM_MOUSEMOVE && CPoint(msg.pt) == s.ptLast) {
            return TRUE;
        }
        s.ptLast = msg.pt;
        // Over the bar the pointer may be on another title, so the bar decides; elsewhere the menu
        // handles the message itself.
        if (m_pMenuBar && s.hTracked && ::WindowFromPoint(msg.pt) == s.hTracked) {
            return m_pMenuBar->FilterMenuModeMessage(msg);
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// ---- Frame messages

BOOL SECMenuBarMessages::OpenByKey(char16_t ch, BOOL bConsumeUnmatched) {
    if (!m_pMenuBar) {
        return FALSE;
    }
    // Space and "-" stand for the system menu and are never looked up as mnemonics.
    if (ch == u' ' || ch == u'-') {
        if (m_pMenuBar->IsInMenuMode()) {
            m_pMenuBar->ExitMenuMode();
        }
        m_bPressDown = TRUE;
        m_pMenuBar->OpenSystemMenu();
        return TRUE;
    }
    const auto lower = static_cast<char16_t>(std::towlower(static_cast<wint_t>(ch)));
    int nIndex = m_pMenuBar->FindMnemonic(lower);
    if (nIndex < 0) {
        // WM_SYSCOMMAND and menu mode pass TRUE and keep an unknown character to themselves; Alt
        // with a key passes FALSE, so that the message goes on to other handling.
        return bConsumeUnmatched;
    }
    // Set before the menu opens, because ProcessOpen copies it to m_bKeyboardMenu and
    // OnInitMenuPopup uses it to highlight the first item.
    m_bPressDown = TRUE;
    if (m_pMenuBar->IsInMenuMode()) {
        m_pMenuBar->ExitMenuMode();
    }
    m_pMenuBar->MoveMenuTo(nIndex);
    return TRUE;
}

BOOL SECMenuBarMessages::PreTranslate(const MSG& msg) {
    if (!m_pMenuBar || !m_pMenuBar->GetSafeHwnd()) {
        return FALSE;
    }
    // F10 released works as Alt alone does; not Shift+F10, the context menu's, even when Shift went up first.
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10) {
        m_bF10Alone = !(::GetKeyState(VK_SHIFT) & 0x8000) && !(::GetKeyState(VK_CONTROL) & 0x8000);
        return FALSE;
    }
    // The exchange runs just for an F10 release, so the flag survives other messages and serves
    // one release.
    const bool bF10 = msg.message == WM_SYSKEYUP && msg.wParam == VK_F10 && std::exchange(m_bF10Alone, FALSE);
    if (bF10 || (msg.message == WM_SYSKEYUP && msg.wParam == VK_MENU)) {
        // The ignore flag holds back one Alt release; F10 passes regardless, and either key clears
        // it.
        if (!m_bIgnoreAltUp || bF10) {
            if (m_pMenuBar->IsInMenuMode()) {
                CancelMenuMode();
            } else {
                m_pMenuBar->SelectMenuButton(m_pMenuBar->FirstTopMenuButton());
            }
        }
        m_bIgnoreAltUp = FALSE;
        return TRUE;
    }
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing; lParam holds the character typed.
    if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_KEYMENU) {
        return OpenByKey(static_cast<char16_t>(msg.lParam), TRUE);
    }
    if (msg.message == WM_SYSKEYDOWN && msg.wParam != VK_MENU && (::GetKeyState(VK_MENU) & 0x8000)) {
        char16_t ch = MnemonicOfKey(msg.wParam);
        return ch && OpenByKey(ch, FALSE);
    }
    return FALSE;
}

// Decides after the fact whether the menu used an arrow. The flag is cleared and a message posted,
// so the menu handles the key first. Right on an item with a submenu changes the selection,
// OnMenuSelect sets the flag and OnMenuProd does nothing; on a plain item the flag stays clear and
// the next menu opens.
void SECMenuBarMessages::RequestAdjacentMenu(int nDirection) {
    m_bSelectionChanged = FALSE;
    m_nDirection = nDirection;
    GetFrame()->PostMessage(SECGetMenuProdMessage());
}

BOOL SECMenuBarMessages::OnMenuSelect() {
    m_bSelectionChanged = TRUE;
    return FALSE;
}

void SECMenuBarMessages::OnMenuProd() {
    if (m_bSelectionChanged || !m_pMenuBar) {
        return;
    }
    // The menu did not use the arrow (no submenu opened or closed): the next menu opens.
    m_bPressDown = TRUE;
    m_pMenuBar->MoveToAdjacent(m_nDirection == 1);
}

void SECMenuBarMessages::CancelMenuMode() {
    // Cleared so that a menu closed from here does not give the selection back to its title.
    m_bEscaped = FALSE;
    if (m_pMenuBar && m_pMenuBar->IsInMenuMode()) {
        m_pMenuBar->ExitMenuMode();
    }
    if (State().hTracked) {
        // WM_CANCELMODE makes the frame's default processing end the menu loop, after which
        // ProcessOpen continues.
        GetFrame()->SendMessage(WM_CANCELMODE);
    }
}

BOOL SECMenuBarMessages::SetMenuById(UINT nID) {
    return m_pMenuBar && m_pMenuBar->SetMenuById(nID);
}

void SECMenuBarMessages::DropDownSelected() {
    if (m_pMenuBar) {
        m_bPressDown = TRUE;
        m_pMenuBar->DropDownSelected();
    }
}

void SECMenuBarMessages::TrackMouseAt(CPoint ptScreen) {
    if (!m_pMenuBar) {
        return;
    }
    CPoint pt = ptScreen;
    m_pMenuBar->ScreenToClient(&pt);
    // The bar must be the topmost window at that point; a window lying over it keeps its own
    // pointer moves.
    if (::WindowFromPoint(ptScreen) == m_pMenuBar->m_hWnd) {
        m_pMenuBar->SelectMenuButtonAt(pt);
    }
}

HMENU SECMenuBarMessages::SystemMenu() {
    CWnd* pFrame = GetFrame();
    HMENU hSys = pFrame ? ::GetSystemMenu(pFrame->m_hWnd, FALSE) : nullptr;
    // A double press on the icon runs the default item, so a menu without one gets Close; a
    // default already set is kept.
    if (hSys && ::GetMenuDefaultItem(hSys, FALSE, GMDI_GOINTOPOPUPS) == static_cast<UINT>(-1)) {
        ::SetMenuDefaultItem(hSys, SC_CLOSE, FALSE);
    }
    return hSys;
}

BOOL SECMenuBarMessages::HitSystemIcon(const MSG& msg) const {
    auto* self = const_cast<SECMenuBarMessages*>(this);
    CWnd* pFrame = self->GetFrame();
    if (!pFrame) {
        return FALSE;
    }
    CRect rect;
    pFrame->GetWindowRect(&rect);
    if (pFrame->GetStyle() & WS_THICKFRAME) {
        rect.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    }
    // With the window's left at 100, a border of 4 and a caption button width of 36, the area runs
    // from 104 to 139, and PtInRect leaves out 139 itself.
    CRect icon(rect.left, rect.top, rect.left + ::GetSystemMetrics(SM_CXSIZE) - 1,
               rect.top + ::GetSystemMetrics(SM_CYSIZE));
    return icon.PtInRect(msg.pt);
}

// Reads the request's two values: a non-zero first with a position asks the frame, then the bar's
// table; a non-zero first with a negative second is a pop-up handle; 0 with -1 is the system menu.
// A close notification gives null, which ProcessOpen takes as nothing to show.
HMENU SECMenuBarMessages::MenuFor(const SECNMTOOLBAR& nm, BOOL& bSystem) {
    bSystem = FALSE;
    if (static_cast<int>(nm.hdr.code) != SEC_TBN_OPENMENU) {
        return nullptr;
    }
    const LPARAM a = nm.lValueA;
    const LPARAM b = nm.lValueB;
    if (a != 0 && b >= 0) {
        CWnd* pFrame = GetFrame();
        auto hMenu = reinterpret_cast<HMENU>(pFrame->SendMessage(SECGetMenuRequestMessage(), a, b));
        return hMenu ? hMenu : m_pMenuBar->PopupFor(a, static_cast<int>(b));
    }
    if (a != 0) {
        return m_pMenuBar->PopupFor(a, -1);
    }
    if (b == -1) {
        bSystem = TRUE;
        return SystemMenu();
    }
    return nullptr;
}

BOOL SECMenuBarMessages::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!pHdr || !m_pMenuBar || pHdr->hwndFrom != m_pMenuBar->m_hWnd) {
        return FALSE;
    }
    MenuModeState& s = State();
    const int code = static_cast<int>(pHdr->code);
    switch (code) {
    case SEC_TBN_ENTERMENUMODE:
        // Set before hooking, as the callbacks ignore everything while there is no active object.
        s.pActive = this;
        HookKeyboardAndMouse(TRUE);
        break;
    case SEC_TBN_LEAVEMENUMODE:
        HookKeyboardAndMouse(FALSE);
        break;
    case SEC_TBN_OPENMENU:
    case SEC_TBN_CLOSEMENU:
        ProcessOpen(*reinterpret_cast<const SECNMTOOLBAR*>(lParam));
        break;
    default:
        return FALSE;
    }
    if (pResult) {
        *pResult = 0;
    }
    return TRUE;
}

// Can be entered again from inside itself: the tracking call runs a message loop, in which the bar
// may ask for another menu. The inner call stores that request, cancels the shown menu and
// returns; the outer loop then shows the stored one, so tracking calls never nest.
void SECMenuBarMessages::ProcessOpen(const SECNMTOOLBAR& request) {
    MenuModeState& s = State();
    BOOL bSystem = FALSE;
    HMENU hMenu = MenuFor(request, bSystem);
    if (s.hTracked) {
        // A pop-up is shown: it closes, and a menu asked for opens once it has.
        if (hMenu) {
            s.pending = request;
        }
        GetFrame()->SendMessage(WM_CANCELMODE);
        return;
    }
    SECNMTOOLBAR nm = request;
    // Kept in a local, so that the test after the menu closes does not have to go through the bar
    // object.
    const HWND hBar = m_pMenuBar->m_hWnd;
    for (;;) {
        s.pActive = this;
        s.hTracked = m_pMenuBar->m_hWnd;
        // A menu the keys opened (or moved to) gives its Escape back to the bar's title, one only the mouse
        // used does not.
        m_bKeyboardMenu = m_bPressDown;
        m_bEscaped = FALSE;
        if (hMenu) {
            if (bSystem) {
                TrackSystemMenu(m_pMenuBar, hMenu, nm);
            } else {
                TrackMenu(m_pMenuBar, hMenu, nm);
            }
        }
        s.hTracked = nullptr;
        if (!::IsWindow(hBar)) {
            s.pending.reset();
            return;
        }
        if (!s.pending) {
            break;
        }
        nm = *s.pending;
        s.pending.reset();
        // The bar may have been destroyed while its menu was shown.
        if (!::IsWindow(nm.hdr.hwndFrom)) {
            return;
        }
        // Looked up afresh, since the pending entry holds the request and not the menu found for
        // it.
        hMenu = MenuFor(nm, bSystem);
    }
    // If the bar is in menu mode again, the hooks still need this object.
    if (!m_pMenuBar->IsInMenuMode()) {
        s.pActive = nullptr;
    }
    m_bPressDown = FALSE;
    m_pMenuBar->OnMenuClosed();
    // Both must hold: the keys were used in the menu and Escape was the last of them. The
    // selection comes after OnMenuClosed, so that the bar has finished with the old menu first.
    if (std::exchange(m_bKeyboardMenu, FALSE) && std::exchange(m_bEscaped, FALSE) &&
        m_pMenuBar->GetButton(nm.nIndex)) {
        m_pMenuBar->SelectMenuButton(nm.nIndex);
    }
}

void SECMenuBarMessages::TrackMenu(SECMenuBar* pBar, HMENU hMenu, const SECNMTOOLBAR& nm) {
    SECStdBtn* pBtn = pBar->GetButton(nm.nIndex);
    if (!hMenu || !pBtn) {
        return;
    }
    CRect rect = pBtn->GetRect();
    pBar->ClientToScreen(&rect);
    // Near the screen's bottom the menu goes above its button, not over it.
    TPMPARAMS params{sizeof(TPMPARAMS), rect};
    // Hooked just for the tracking call, which returns once the menu has closed.
    HookMenuMessages(TRUE);
    ::TrackPopupMenuEx(hMenu, 0, rect.left, rect.bottom, GetFrame()->m_hWnd, &params);
    HookMenuMessages(FALSE);
}

void SECMenuBarMessages::TrackSystemMenu(SECMenuBar*, HMENU hMenu, const SECNMTOOLBAR&) {
    CWnd* pFrame = GetFrame();
    if (!hMenu || !pFrame) {
        return;
    }
    CRect window;
    pFrame->GetWindowRect(&window);
    CRect icon(CPoint(window.left + ::GetSystemMetrics(SM_CXFRAME), window.top + ::GetSystemMetrics(SM_CYFRAME)),
               CSize(::GetSystemMetrics(SM_CXSIZE), ::GetSystemMetrics(SM_CYSIZE)));
    HookMenuMessages(TRUE);
    State().bSysMenuTracked = TRUE;
    // Cleared so that a choice left from an earlier menu is not posted for this one.
    State().nSysCommand = 0;
    TPMPARAMS params{sizeof(TPMPARAMS), icon};
    // TPM_RETURNCMD gives the chosen id back instead of sending WM_COMMAND, so it can be posted as
    // the WM_SYSCOMMAND the frame expects.
    UINT nCmd = static_cast<UINT>(
        ::TrackPopupMenuEx(hMenu, TPM_RETURNCMD, icon.left, icon.bottom, pFrame->m_hWnd, &params));
    State().bSysMenuTracked = FALSE;
    HookMenuMessages(FALSE);
    // Zero means the menu closed without a choice; a double press on the icon may have left one in
    // nSysCommand.
    if (!nCmd) {
        nCmd = std::exchange(State().nSysCommand, 0u);
    }
    if (nCmd) {
        pFrame->PostMessage(WM_SYSCOMMAND, nCmd);
    }
}

BOOL SECMenuBarMessages::OnInitMenuPopup() {
    if (m_bPressDown) {
        // Cleared before posting, so that submenus opened later do not each get a Down key. The
        // menu's loop reads the posted key and highlights its first item.
        m_bPressDown = FALSE;
        GetFrame()->PostMessage(WM_KEYDOWN, VK_DOWN);
    }
    return FALSE;
}

BOOL SECMenuBarMessages::OnSysCommand(UINT nID, LPARAM) {
    if (nID == 0xF093 && m_pMenuBar) {
        m_pMenuBar->OpenSystemMenu();
        return TRUE;
    }
    return FALSE;
}

BOOL SECMenuBarMessages::OnNcActivate(BOOL bActive) {
    // A frame that loses activation gives up menu mode, or its hook would go on swallowing this
    // thread's keys.
    if (!bActive) {
        CancelMenuMode();
    }
    return FALSE;
}
