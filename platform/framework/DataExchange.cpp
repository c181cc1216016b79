/*
 * Moves a window's data between its controls and variables, and refuses text that cannot be
 * stored. AfxUpdateData builds a CDataExchange and runs the window's DoDataExchange; a DDX_ call
 * there goes through PrepareCtrl, which makes its control the last one, and the DDV_ call after it
 * relies on that state. A refusal is either shown at once or held until the next range check, the
 * next PrepareCtrl or the end of the run deals with it. Failing throws a user exception, which
 * unwinds DoDataExchange and becomes FALSE in AfxUpdateData.
 */
#include "platform/framework/DataExchange.h"

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlConstants.h"
#include "platform/dialog/Dialog.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Kept per thread, so an exchange on one thread does not hold back the notifications of windows on
// another.
thread_local HWND t_hWndLockout = nullptr;

// Each char becomes one UTF-16 unit, which is right for ASCII only; the callers pass formatted
// numbers.
std::u16string Widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// "%1" and "%2" of a message replaced by the values.
CString Message(LPCTSTR pattern, const std::u16string& first, const std::u16string& second = {}) {
    std::u16string text = pattern;
    // The keys are replaced in turn, and only the first place of each: "between %1 and %2" with
    // -32768 and 32767 becomes "between -32768 and 32767". A key the pattern lacks is skipped, so
    // a pattern with one value can leave `second` empty.
    for (auto [key, value] : {std::pair<std::u16string, const std::u16string*>{u"%1", &first},
                              std::pair<std::u16string, const std::u16string*>{u"%2", &second}}) {
        std::size_t at = text.find(key);
        if (at != std::u16string::npos) {
            text.replace(at, key.size(), *value);
        }
    }
    return CString(text);
}

void Complain(LPCTSTR text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// %g drops trailing zeros and turns to an exponent for very large or small values: 2.50 gives
// "2.5". With the 15 digits or fewer used here, sign and exponent included, the result fits the
// buffer.
std::u16string FormatDouble(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return Widen(buffer);
}

CString WindowText(HWND hWnd) {
    int length = ::GetWindowTextLengthW(hWnd);
    // One unit more than the length, because GetWindowTextW also writes a terminator; the resize
    // below cuts the text to the units really copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    int got = ::GetWindowTextW(hWnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return CString(text);
}

// A control shown again with the text it already has is left alone: no repaint that changes nothing (a view
// exchanging its data every second would otherwise redraw every field), and an edit keeps its caret.
void SetTextIfChanged(HWND hWnd, LPCTSTR text) {
    if (WindowText(hWnd).str() != std::u16string_view(text)) {
        ::SetWindowTextW(hWnd, text);
    }
}

// What a text read as a number is: one, one beyond what the reading holds (digits past 64 bits, a double's
// overflow), or none.
enum class Parsed { kNumber, kOutOfRange, kNotNumber };

// After the number's last character: only blanks.
bool OnlyBlanksFrom(const char* end) {
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    return *end == 0;
}

// The whole text, blanks around it allowed, as a number of the kind.
Parsed ParseSigned(const CString& text, long long& value) {
    std::string narrow = Utf16ToUtf8(text.str());
    const char* p = narrow.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left from
    // earlier would make a good number look out of range.
    errno = 0;
    value = std::strtoll(p, &end, 10);
    // No digits at all, or something other than blanks after them. This is tested before errno, so
    // a too long number followed by letters counts as no number rather than as out of range.
    if (end == p || !OnlyBlanksFrom(end)) {
        return Parsed::kNotNumber;
    }
    return errno == ERANGE ? Parsed::kOutOfRange : Parsed::kNumber;
}

Parsed ParseUnsigned(const CString& text, unsigned long long& value) {
    std::string narrow = Utf16ToUtf8(text.str());
    std::size_t first = narrow.find_first_not_of(" \t");
    // strtoull accepts a minus sign and wraps the value around, so "-1" would read as the largest
    // 64-bit number. The sign is refused here, along with an empty or blank text.
    if (first == std::string::npos || narrow[first] == '-') {
        return Parsed::kNotNumber;
    }
    const char* p = narrow.c_str() + first;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(p, &end, 10);
    if (end == p || !OnlyBlanksFrom(end)) {
        return Parsed::kNotNumber;
    }
    return errno == ERANGE ? Parsed::kOutOfRange : Parsed::kNumber;
}

Parsed ParseDouble(const CString& text, double& value) {
    std::string narrow = Utf16ToUtf8(text.str());
    const char* p = narrow.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(p, &end);
    if (end == p || !OnlyBlanksFrom(end)) {
        return Parsed::kNotNumber;
    }
    // Finite is tested before errno because strtod may also set ERANGE on underflow: "1e-999" is
    // then still taken, as a number at or near zero.
    if (std::isfinite(value)) {
        return Parsed::kNumber;
    }
    // "1e999" overflows; "inf" and "nan" are no numbers a field takes.
    return errno == ERANGE ? Parsed::kOutOfRange : Parsed::kNotNumber;
}

// A number the member's type cannot hold, or a narrow type's unreadable text, waits for the field's range
// check (CDataExchange::HoldRefusal); an unreadable text in a wide type only asks for a number.
template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetTextIfChanged(hWnd, Widen(std::to_string(static_cast<long long>(value))).c_str());
        return;
    }
    long long parsed = 0;
    // Parsing goes through 64 bits, so a value too large for T is seen before the cast could cut
    // it. "40000" for a short reads as 40000, exceeds 32767 and is held below; the member keeps
    // its old value on every refusal.
    const Parsed read = ParseSigned(WindowText(hWnd), parsed);
    if (read == Parsed::kNumber && parsed >= minVal && parsed <= maxVal) {
        value = static_cast<T>(parsed);
        return;
    }
    // True for short (-32768 to 32767), false for int and long, whose limits reach INT_MIN and
    // INT_MAX.
    const bool narrow = minVal > static_cast<long long>(INT_MIN) && maxVal < static_cast<long long>(INT_MAX);
    if (read == Parsed::kNotNumber && !narrow) {
        Complain(AFX_DDX_TEXT_INTEGER);
        pDX->Fail();
        return;
    }
    pDX->HoldRefusal(
        Message(AFX_DDX_TEXT_INTEGER_RANGE, Widen(std::to_string(minVal)), Widen(std::to_string(maxVal))));
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxVal) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetTextIfChanged(hWnd, Widen(std::to_string(static_cast<unsigned long long>(value))).c_str());
        return;
    }
    unsigned long long parsed = 0;
    const Parsed read = ParseUnsigned(WindowText(hWnd), parsed);
    if (read == Parsed::kNumber && parsed <= maxVal) {
        value = static_cast<T>(parsed);
        return;
    }
    // The same split as for signed types: "abc" in a UINT field is reported at once, while in a
    // BYTE field it is held with the range 0 to 255.
    if (read == Parsed::kNotNumber && maxVal >= UINT_MAX) {
        Complain(AFX_DDX_TEXT_UNSIGNED);
        pDX->Fail();
        return;
    }
    pDX->HoldRefusal(Message(AFX_DDX_TEXT_INTEGER_RANGE, u"0", Widen(std::to_string(maxVal))));
}

// A double or float: an overflow waits for the field's range check as an integer's does.
template <class T>
void TextFloating(CDataExchange* pDX, int nIDC, T& value, double largest, int digits) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetTextIfChanged(hWnd, FormatDouble(value, digits).c_str());
        return;
    }
    double parsed = 0;
    Parsed read = ParseDouble(WindowText(hWnd), parsed);
    // Matters for float: "1e39" is a finite double but lies above FLT_MAX (about 3.4e38), and
    // converting it would not give a usable value. With DBL_MAX as the limit the test does not
    // trigger.
    if (read == Parsed::kNumber && std::fabs(parsed) > largest) {
        read = Parsed::kOutOfRange;
    }
    switch (read) {
    case Parsed::kNumber:
        value = static_cast<T>(parsed);
        return;
    case Parsed::kOutOfRange:
        // The held text names no range. It is shown only when no range check follows; otherwise
        // RangeFloating replaces it with the field's limits.
        pDX->HoldRefusal(AFX_DDX_TEXT_NUMBER);
        return;
    case Parsed::kNotNumber:
        Complain(AFX_DDX_TEXT_NUMBER);
        pDX->Fail();
        return;
    }
}

void FailRange(CDataExchange* pDX, LPCTSTR pattern, const std::u16string& minText,
               const std::u16string& maxText) {
    Complain(Message(pattern, minText, maxText));
    pDX->Fail();
}

// A range check refuses a value out of its range, and a text its DDX_ call held for it (a number beyond the
// member's type): both with the field's range.
template <class T>
void RangeSigned(CDataExchange* pDX, T value, T minVal, T maxVal) {
    // The held refusal is asked first: after one, the member still has its old value, which may
    // well lie inside the range, so comparing alone would let the bad text pass. Taking it also
    // clears it, so that it is not reported a second time.
    if (pDX->m_bSaveAndValidate && (pDX->TakeHeldRefusal() || value < minVal || value > maxVal)) {
        FailRange(pDX, AFX_DDX_TEXT_INTEGER_RANGE, Widen(std::to_string(minVal)),
                  Widen(std::to_string(maxVal)));
    }
}

// `digits` should match the DDX_Text call for the same type, so that the limits in the message are
// written as the field itself would show them.
template <class T>
void RangeFloating(CDataExchange* pDX, T value, T minVal, T maxVal, int digits) {
    if (pDX->m_bSaveAndValidate && (pDX->TakeHeldRefusal() || value < minVal || value > maxVal)) {
        FailRange(pDX, AFX_DDX_TEXT_NUMBER_RANGE, FormatDouble(minVal, digits), FormatDouble(maxVal, digits));
    }
}

bool IsDropList(HWND hWnd) {
    // The low two bits hold the combo box kind as a number from 1 to 3, not as separate flags. The
    // drop-down list is 3, so both bits have to be compared; testing for a nonzero result would
    // also accept the kinds with an edit.
    return (::GetWindowLongW(hWnd, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
}

// Serves combo boxes and list boxes alike: the caller passes the matching pair of length and text
// messages. Both kinds answer a negative length for a bad index, which becomes an empty string.
CString ListText(HWND hWnd, UINT lenMsg, UINT textMsg, int index) {
    LRESULT length = ::SendMessageW(hWnd, lenMsg, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return CString();
    }
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    LRESULT got =
        ::SendMessageW(hWnd, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return CString(text);
}

} // namespace

// ---- The exchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// The held refusal is dealt with before m_hWndLastControl changes, so that Fail puts the focus on
// the control whose text was refused and not on the one being prepared. While saving, this call
// may therefore throw on account of the previous field.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    // The control before had no range check of its own.
    SayHeldRefusal();
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (!hWnd) {
        // An exchange naming a control the dialog does not have is a mistake in the program.
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    // Has to come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return hWnd;
}

// While saving this does not return: it ends in a throw, so code after a Fail call runs only while
// loading. The focus is moved before the throw, as the exchange object goes away with the
// unwinding.
void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) {
        return;
    }
    if (m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        HWND hDlg = m_pDlgWnd->GetSafeHwnd();
        // A disabled or hidden control cannot usefully take the focus; the exchange is stopped all
        // the same.
        if (::IsChild(hDlg, m_hWndLastControl) && ::IsWindowEnabled(m_hWndLastControl) &&
            ::IsWindowVisible(m_hWndLastControl)) {
            // Through the dialog manager, so that the default button follows the focus.
            ::SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl), TRUE);
            // A window that is not a dialog may ignore WM_NEXTDLGCTL, so the focus is then set
            // directly.
            if (::GetFocus() != m_hWndLastControl) {
                ::SetFocus(m_hWndLastControl);
            }
        }
        if (m_bEditLastControl) {
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

BOOL CDataExchange::TakeHeldRefusal() {
    // An empty text means that nothing is held, so a refusal has to be held with a non-empty
    // message.
    const BOOL held = !m_heldRefusal.IsEmpty();
    m_heldRefusal.Empty();
    return held;
}

void CDataExchange::SayHeldRefusal() {
    if (m_heldRefusal.IsEmpty()) {
        return;
    }
    // Copied and cleared before the message box and the throw in Fail, so that the same refusal
    // cannot be reported again.
    const CString text = m_heldRefusal;
    m_heldRefusal.Empty();
    Complain(text);
    Fail();
}

HWND AfxGetLockoutNotifyWindow() {
    return t_hWndLockout;
}

BOOL AfxUpdateData(CWnd* pWnd, BOOL bSaveAndValidate) {
    CDataExchange dx(pWnd, bSaveAndValidate);
    // Setting the controls' texts must not run the window's own notification handlers.
    HWND saved = t_hWndLockout;
    t_hWndLockout = pWnd->GetSafeHwnd();
    // Stays FALSE unless DoDataExchange and the last held refusal both get through without
    // throwing.
    BOOL ok = FALSE;
    try {
        pWnd->DoDataExchange(&dx);
        dx.SayHeldRefusal(); // the last control had no range check of its own
        ok = TRUE;
    } catch (CUserException* e) {
        e->Delete(); // the user has been told already
    } catch (CException* e) {
        // Restored before the report, because a message box dispatches messages while it is open
        // and the window should get its notifications again by then.
        t_hWndLockout = saved;
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
        return FALSE;
    }
    t_hWndLockout = saved;
    return ok;
}

// ---- Text

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Text is taken as it stands, without parsing, so nothing is refused here; a length limit
        // is the business of DDV_MaxChars.
        value = WindowText(hWnd);
    } else {
        SetTextIfChanged(hWnd, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
    TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    TextUnsigned(pDX, nIDC, value, UINT_MAX);
}
// Goes through the unsigned reading as a number from 0 to 255, not as a character: "65" stores 65,
// and "256" is held for the range check.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
    TextUnsigned(pDX, nIDC, value, 255);
}

// 15 significant digits are what a double keeps of any decimal text, so 0.1 shows as "0.1"; 17
// digits would show 0.10000000000000001.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    TextFloating(pDX, nIDC, value, DBL_MAX, 15);
}

// Float is shown with FLT_DIG (6) digits: 0.1f widened to double would read 0.100000001490116 with
// 15.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    TextFloating(pDX, nIDC, value, FLT_MAX, FLT_DIG);
}

// ---- Buttons

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // While loading, a value outside 0 to 2 shows as unchecked, and the member itself is not
    // corrected.
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageW(hWnd, BM_GETCHECK, 0, 0));
    } else {
        ::SendMessageW(hWnd, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button is checked, and also marks that none has been found yet, so the
        // first checked button wins.
        value = -1;
    }
    int index = 0;
    do {
        // Only radio buttons are counted. In the order radio, label, radio, the second button has
        // index 1 although it is the third control. While loading, a value that matches no index,
        // such as -1, unchecks the whole group.
        if (::SendMessageW(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageW(hWnd, BM_GETCHECK, 0, 0) != BST_UNCHECKED && value == -1) {
                    value = index;
                }
            } else {
                ::SendMessageW(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        // The group test comes after moving on, since the first button carries WS_GROUP itself and
        // would otherwise end the loop at once. The walk follows the sibling order, so the buttons
        // of a group have to stand together there.
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd && !(::GetWindowLongW(hWnd, GWL_STYLE) & WS_GROUP));
}

// ---- Lists and combo boxes

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // A combo box with an edit holds what its edit shows: an edit emptied is no choice, not the item
        // chosen before it was emptied.
        if (!IsDropList(hWnd) || ::GetWindowTextLengthW(hWnd) > 0) {
            value = WindowText(hWnd);
        } else {
            // Reached only by a drop-down list whose window text is empty: the selected item is
            // asked for directly, and no selection gives an empty string.
            int index = static_cast<int>(::SendMessageW(hWnd, CB_GETCURSEL, 0, 0));
            value = index != CB_ERR ? ListText(hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index) : CString();
        }
    } else if (::SendMessageW(hWnd, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR) {
        // No item begins with the text. An edit can still show it, but a drop-down list has
        // nowhere to put it and keeps its present selection.
        if (!IsDropList(hWnd)) {
            ::SetWindowTextW(hWnd, value);
        }
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Saving has no exact variant, as the text shown is read either way. The second
        // PrepareCtrl in there finds the same control and nothing held.
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    // The search starts at the first item (-1) and only finds; unlike CB_SELECTSTRING it selects
    // nothing, hence the CB_SETCURSEL below.
    LRESULT index = ::SendMessageW(hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (index != CB_ERR) {
        ::SendMessageW(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else if (!IsDropList(hWnd)) {
        ::SetWindowTextW(hWnd, value);
    }
}

// No selection is -1 in both directions: CB_GETCURSEL answers CB_ERR (-1), and loading -1 clears
// the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessageW(hWnd, CB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageW(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// Unlike a combo box, a list has no edit to show an unmatched text, so loading one clears the
// selection; saving without a selection gives an empty string.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int index = static_cast<int>(::SendMessageW(hWnd, LB_GETCURSEL, 0, 0));
        value = index != LB_ERR ? ListText(hWnd, LB_GETTEXTLEN, LB_GETTEXT, index) : CString();
    } else if (::SendMessageW(hWnd, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == LB_ERR) {
        ::SendMessageW(hWnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    // LB_ERR ends up as -1, so a text without an equal item clears the selection instead of
    // leaving the old one.
    LRESULT index = ::SendMessageW(hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    ::SendMessageW(hWnd, LB_SETCURSEL, static_cast<WPARAM>(index == LB_ERR ? -1 : index), 0);
}

// As with combo boxes, -1 stands for no selection both when saving and when loading.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessageW(hWnd, LB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageW(hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // SB_CTL means that the window is itself a scroll bar control, not a window with scroll
        // bars at its edges.
        value = ::GetScrollPos(hWnd, SB_CTL);
    } else {
        ::SetScrollPos(hWnd, SB_CTL, value, TRUE);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Runs in both directions, but attaches only the first time. Later exchanges return before
    // PrepareCtrl, so the last control and any held refusal stay those of the call before.
    if (rControl.m_hWnd) {
        return;
    }
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWnd)) {
        AfxThrowNotSupportedException(); // already attached to another object
    }
}

// ---- Validation

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Value and limits are widened to one 64-bit type first, so a single template serves the
    // signed types and the comparison mixes no signs.
    RangeSigned<long long>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    // An unsigned 64-bit type here, so that values above INT_MAX, such as 4000000000, compare and
    // print as positive numbers.
    RangeSigned<unsigned long long>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    RangeSigned<long long>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    RangeSigned<unsigned long long>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    RangeSigned<long long>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    RangeSigned<long long>(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    RangeFloating(pDX, value, minVal, maxVal, 15);
}

void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
    RangeFloating(pDX, value, minVal, maxVal, FLT_DIG);
}

// When loading, the limit goes to the last prepared control, so this call has to follow the DDX_
// call of its own field; after another one it would limit the wrong control.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            Complain(Message(AFX_DDX_TEXT_MAX_CHARS, Widen(std::to_string(nChars))));
            pDX->Fail();
        }
        return;
    }
    HWND hWnd = pDX->m_hWndLastControl;
    if (!hWnd) {
        return;
    }
    WCHAR className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    // A combo box takes its limit through a message of its own. The buffer has room for "ComboBox"
    // and its terminator; a longer class name is cut off, compares unequal and is treated as an
    // edit.
    bool combo = std::u16string_view(className).compare(u"ComboBox") == 0;
    ::SendMessageW(hWnd, combo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
