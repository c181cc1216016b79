/*
 * Stores a frame's placement as text and two marks in a profile section and turns them back into a
 * WINDOWPLACEMENT. At the first activation the frame reads its current placement, lets the stored
 * one overwrite it, loads the bars and applies the result; on destruction it writes both back. The
 * two free profile functions take any section, so other windows can use the same format. Writer
 * and reader must agree on the order of the numbers: left, top, right, bottom, then the optional
 * maximised position.
 */
#include "appframe/CPersistentFrame.h"

#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNAMIC(CPersistentFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CPersistentFrame, CFrameWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

const TCHAR CPersistentFrame::s_profileSection[] = u"Window size";

namespace {

const TCHAR kFrameRectKey[] = u"Rect";
const TCHAR kIconKey[] = u"icon";
const TCHAR kMaxKey[] = u"max";
// Serves twice: as the frame's fallback when nothing is stored, and in place of a stored rectangle
// without width or height.
const CRect kDefaultRect(10, 10, 660, 500);

// The bar-state calls exist once the frame supports docking bars.
template <class Frame>
void LoadBars(Frame& frame, [[maybe_unused]] LPCTSTR profileName) {
    // The test depends on the template parameter, so a frame type without the member compiles and
    // the call is dropped. The member must also be accessible from outside the class, or the test
    // fails silently. SaveBars works the same way.
    if constexpr (requires { frame.LoadBarState(profileName); }) {
        frame.LoadBarState(profileName);
    }
}

template <class Frame>
void SaveBars(Frame& frame, [[maybe_unused]] LPCTSTR profileName) {
    if constexpr (requires { frame.SaveBarState(profileName); }) {
        frame.SaveBarState(profileName);
    }
}

} // namespace

std::vector<int> ParsePlacementNumbers(const CString& text) {
    // Fields are separated by blanks; a sign belongs to its number.
    std::vector<int> numbers;
    const std::u16string& s = text.str();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == u' ') {
            ++i;
        }
        if (i >= s.size()) {
            break;
        }
        size_t start = i;
        while (i < s.size() && s[i] != u' ') {
            ++i;
        }
        long value = 0;
        bool negative = false;
        size_t k = start;
        if (k < i && (s[k] == u'-' || s[k] == u'+')) {
            negative = s[k] == u'-';
            ++k;
        }
        // Reading stops at the first character that is no digit, yet each field still yields a
        // number, so later ones keep their index: "12x4" gives 12 and "abc" gives 0.
        for (; k < i && s[k] >= u'0' && s[k] <= u'9'; ++k) {
            value = value * 10 + (s[k] - u'0');
            // Stops before a long run of digits can overflow. The largest value that can result is
            // 10000009, which fits an int; the rest of the field is skipped.
            if (value > 1000000) {
                break;
            }
        }
        numbers.push_back(static_cast<int>(negative ? -value : value));
    }
    return numbers;
}

StoredFramePlacement ReadFramePlacement(const CString& text) {
    std::vector<int> n = ParsePlacementNumbers(text);
    // A short text is padded with zeros and usually ends at the default: "0100 0050" becomes (100,
    // 50, 0, 0), whose width is -100.
    n.resize(std::max<size_t>(n.size(), 4), 0);
    StoredFramePlacement stored;
    stored.normal.SetRect(n[0], n[1], n[2], n[3]);
    if (stored.normal.Width() <= 0 || stored.normal.Height() <= 0) {
        // Garbage or a hand edit gone wrong: a frame a pixel high (or less) cannot be seen or grabbed.
        stored.normal = kDefaultRect;
    }
    // Both coordinates must be there; with five numbers the maximised position stays 0, 0.
    if (n.size() >= 6) {
        stored.maxPosition.x = std::max(n[4], 0);
        stored.maxPosition.y = std::max(n[5], 0);
    }
    return stored;
}

CRect KeepWithinWorkArea(const CRect& window, const CRect& work) {
    // The size is cut first so that the upper bounds below never fall under the lower ones, which
    // std::clamp requires. In a work area of 1024 by 768 at 0, 0, the window (900, 700, 1300,
    // 1000) keeps its 400 by 300 and moves to (624, 468, 1024, 768).
    const LONG width = std::min(window.Width(), work.Width());
    const LONG height = std::min(window.Height(), work.Height());
    const LONG left = std::clamp(window.left, work.left, work.right - width);
    const LONG top = std::clamp(window.top, work.top, work.bottom - height);
    return CRect(left, top, left + width, top + height);
}

CRect WorkArea() {
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// `wp` is read as well as written: with keepCurrentSize its normal rectangle must already hold the
// frame's present size.
int ReadFramePlacementFromProfile(LPCTSTR section, WINDOWPLACEMENT& wp, const CRect& fallback,
                                  BOOL keepCurrentSize) {
    CWinApp* app = AfxGetApp();
    StoredFramePlacement stored{fallback};
    const CString text = app->GetProfileString(section, kFrameRectKey, u"");
    if (!text.IsEmpty()) {
        stored = ReadFramePlacement(text);
    }
    CRect normal = stored.normal;
    if (keepCurrentSize) {
        normal.right = normal.left + (wp.rcNormalPosition.right - wp.rcNormalPosition.left);
        normal.bottom = normal.top + (wp.rcNormalPosition.bottom - wp.rcNormalPosition.top);
    }
    // Done after the size is settled, since a kept size at the stored corner may reach past the
    // screen's edge.
    normal = KeepWithinWorkArea(normal, WorkArea());

    int nCmdShow = SW_SHOWNORMAL;
    BOOL iconic = app->GetProfileInt(section, kIconKey, 0);
    BOOL maximised = app->GetProfileInt(section, kMaxKey, 0);
    // Both marks may be set together: the frame then starts minimised without taking the
    // activation, and the flag makes it return to maximised when restored.
    if (iconic) {
        nCmdShow = SW_SHOWMINNOACTIVE;
        wp.flags = maximised ? WPF_RESTORETOMAXIMIZED : WPF_SETMINPOSITION;
    } else if (maximised) {
        nCmdShow = SW_SHOWMAXIMIZED;
        wp.flags = WPF_RESTORETOMAXIMIZED;
    } else {
        wp.flags = WPF_SETMINPOSITION;
    }
    wp.showCmd = static_cast<UINT>(nCmdShow);
    wp.ptMinPosition = POINT{0, 0};
    wp.ptMaxPosition = stored.maxPosition;
    wp.rcNormalPosition = normal;
    return nCmdShow;
}

BOOL WriteFramePlacementToProfile(LPCTSTR section, CWnd& frame, BOOL saveMaxPosition) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    // Nothing is written on failure, so the values stored earlier survive, and OnDestroy skips the
    // bar state too.
    if (!frame.GetWindowPlacement(&wp)) {
        return FALSE;
    }
    int iconic = 0;
    int maximised = 0;
    if (wp.showCmd == SW_SHOWMAXIMIZED) {
        maximised = 1;
    } else if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_SHOWMINNOACTIVE ||
               wp.showCmd == SW_MINIMIZE) {
        iconic = 1;
        maximised = wp.flags != 0 ? 1 : 0;
    }
    const RECT& r = wp.rcNormalPosition;
    CString text;
    // The reader tells the two forms apart by the count of numbers alone.
    if (saveMaxPosition) {
        text.Format(u"%04d %04d %04d %04d %04d %04d", r.left, r.top, r.right, r.bottom, wp.ptMaxPosition.x,
                    wp.ptMaxPosition.y);
    } else {
        text.Format(u"%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
    }
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(section, kFrameRectKey, text);
    app->WriteProfileInt(section, kIconKey, iconic);
    app->WriteProfileInt(section, kMaxKey, maximised);
    return TRUE;
}

CPersistentFrame::CPersistentFrame() = default;

void CPersistentFrame::ActivateFrame(int nCmdShow) {
    if (!m_firstActivation) {
        CFrameWnd::ActivateFrame(nCmdShow);
        return;
    }
    // Cleared before the placement is applied, so an activation that arrives during the steps
    // below takes the plain path above.
    m_firstActivation = 0;

    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(&wp);
    // The size before the stored placement is applied; it is not updated afterwards.
    m_frameWidth = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
    m_frameHeight = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
    // Replaces the caller's show command: the stored state decides how the frame first appears.
    nCmdShow = ReadFramePlacementFromProfile(s_profileSection, wp, kDefaultRect, m_keepCurrentSize);

    LoadControlBarState();
    SetWindowPlacement(&wp);
    CFrameWnd::ActivateFrame(nCmdShow);
}

void CPersistentFrame::OnDestroy() {
    // While WM_DESTROY is handled the window still exists, so its placement can be read; the base
    // handler runs last.
    if (WriteFramePlacementToProfile(s_profileSection, *this, m_saveMaxPosition)) {
        SaveControlBarState();
    }
    CFrameWnd::OnDestroy();
}

void CPersistentFrame::LoadControlBarState() {
    LoadBars(*this, AfxGetApp()->m_pszProfileName);
}

void CPersistentFrame::SaveControlBarState() {
    SaveBars(*this, AfxGetApp()->m_pszProfileName);
}
