// The calculator's numbers and operations, its buttons and their layout, and its window's creation.
#include "grid_input/CGXBCalculator.h"

#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBCurrencyFormat.h"
#include "platform/base/Locale.h"
#include "platform/base/MulDiv.h"
#include "platform/base/WideRuntime.h"
#include "platform/dialog/Dialog.h"
#include "platform/display/MessageBox.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CGXBCalculator, CWnd)

namespace {

constexpr COLORREF kCalcOperatorColor = RGB(0, 0, 128);
constexpr COLORREF kCalcDigitColor = RGB(128, 0, 0);
constexpr COLORREF kCalcEnterColor = RGB(0, 0, 0);
// The longest integer part an entry or a result may have.
constexpr int kCalcMaxIntegerDigits = 13;

// Counts the digits from index from up to, but not including, index to. Both ends are clamped to
// the text, and a sign or decimal point is not counted.
int CalcCountDigits(const CString& text, int from, int to) {
    int count = 0;
    for (int i = std::max(from, 0); i < std::min(to, text.GetLength()); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            ++count;
        }
    }
    return count;
}

// Cuts the zeros after a decimal point; the point itself stays.
void CalcCutTrailingZeros(CString& text, WCHAR point) {
    // Text without a point is left alone, since its zeros carry value: "100" stays, while "2.500"
    // becomes "2.5" and "3.000" becomes "3.".
    if (text.Find(point) < 0) {
        return;
    }
    int end = text.GetLength();
    while (end > 0 && text[end - 1] == u'0') {
        --end;
    }
    text = text.Left(end);
}

} // namespace

CGXBCalculator::CGXBCalculator() = default;

CGXBCalculator::~CGXBCalculator() {
    // The window goes first, while the members its handlers use still exist. The bitmap is deleted
    // here because the Enter button holds just a pointer to the handle.
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
    if (m_hEnterBitmap) {
        ::DeleteObject(m_hEnterBitmap);
    }
}

// Returns a single character, as the number code compares and replaces m_strDecimalPoint[0]. A
// full stop serves when the locale gives nothing.
CString CGXBCalculator::GetDecimalPoint() {
    char16_t text[8] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) > 0 && text[0]) {
        return CString(text[0]);
    }
    return CString(u'.');
}

void CGXBCalculator::Beep() {
    ::MessageBeep(static_cast<UINT>(-1));
}

// ---- Numbers and operations

void CGXBCalculator::ResetCalculator() {
    // A value set before the window exists must survive the reset that CreateCalculatorWindow
    // makes, so the number and its text are kept while kPreset is on and there is no window. The
    // error, the pending operation and the entry mode are reset either way.
    if (!((m_dwState & kPreset) && !GetSafeHwnd())) {
        m_value = 0.0;
        m_strEntry.Empty();
    }
    m_dwState &= ~kError;
    m_nPendingOperation = kNoOperation;
    m_bNewNumber = TRUE;
    InvalidateDisplay();
}

void CGXBCalculator::SetValue(double value) {
    // The reset comes first because it clears an earlier error and the pending operation. kPreset
    // is raised after it, so a second SetValue before creation still replaces the first.
    ResetCalculator();
    m_value = value;
    if (!GetSafeHwnd()) {
        m_dwState |= kPreset;
    }
    UpdateDisplayFromValue();
}

BOOL CGXBCalculator::DoOperation(int code) {
    // The decimal point is fetched on first use, as the entry and parsing code below relies on it
    // being non-empty.
    if (m_strDecimalPoint.IsEmpty()) {
        m_strDecimalPoint = GetDecimalPoint();
    }
    // The digit codes are consecutive, so code 12 less kDigit0 (9) enters the digit 3.
    if (code >= kDigit0 && code <= kDigit9) {
        return EnterDigit(code - kDigit0);
    }
    switch (code) {
    case kDecimalPoint:
        return EnterDecimalPoint();
    case kBackspace:
        return EnterBackspace();
    case kClearEntry:
        // Clears the number being typed but keeps the accumulator and pending operation: 12 + 5 CE
        // 7 = gives 19. In the error state CE falls through and resets everything, as C does.
        if (!IsError()) {
            m_strEntry.Empty();
            m_bNewNumber = TRUE;
            InvalidateDisplay();
            return TRUE;
        }
        [[fallthrough]];
    case kClearAll:
        ResetCalculator();
        return TRUE;
    case kMultiply:
    case kAdd:
    case kSubtract:
    case kDivide:
    case kPercent:
    case kEquals:
        return Calculate(code);
    default:
        return FALSE;
    }
}

// Appends a digit within the limits on integer, fraction and total digits. A digit over a limit is
// refused with a beep but still returns TRUE; the error state is the one case that returns FALSE.
BOOL CGXBCalculator::EnterDigit(int digit) {
    if (IsError()) {
        Beep();
        return FALSE;
    }
    // After an operation the entry holds the shown result, and the first key of the next number
    // replaces it.
    if (m_bNewNumber) {
        m_strEntry.Empty();
        m_bNewNumber = FALSE;
    }
    // A leading zero is not stored, because an empty entry already counts as zero both on the
    // display and in Calculate.
    if (digit == 0 && m_strEntry.IsEmpty()) {
        return TRUE;
    }
    const int point = m_strEntry.Find(m_strDecimalPoint);
    const int integerDigits = CalcCountDigits(m_strEntry, 0, point >= 0 ? point : m_strEntry.GetLength());
    // The count starts just after the point, so the digits of "12.345" split into 2 and 3.
    const int fractionDigits = point >= 0 ? CalcCountDigits(m_strEntry, point + 1, m_strEntry.GetLength()) : 0;
    if ((point >= 0 && fractionDigits >= m_nMaxFractionDigits) ||
        (point < 0 && integerDigits >= kCalcMaxIntegerDigits)) {
        Beep();
        return TRUE;
    }
    // A double carries 15 decimal digits reliably. The zero in "0.5" is not significant, so such
    // an entry may hold 16 digits in all. The width of the display can lower either limit.
    const int limit = std::min(m_nDisplayCapacity, !m_strEntry.IsEmpty() && m_strEntry[0] == u'0' ? 16 : 15);
    if (integerDigits + fractionDigits < limit) {
        m_strEntry += static_cast<WCHAR>(u'0' + digit);
    } else {
        Beep();
    }
    InvalidateDisplay();
    return TRUE;
}

BOOL CGXBCalculator::EnterDecimalPoint() {
    if (IsError()) {
        Beep();
        return FALSE;
    }
    if (m_bNewNumber) {
        m_strEntry.Empty();
        m_bNewNumber = FALSE;
    }
    // A second point is ignored without a beep.
    if (m_strEntry.Find(m_strDecimalPoint) >= 0) {
        return FALSE;
    }
    // A point typed first gives "0.", so the text always has an integer part to show and parse.
    if (m_strEntry.IsEmpty()) {
        m_strEntry = u"0";
    }
    m_strEntry += m_strDecimalPoint;
    InvalidateDisplay();
    return TRUE;
}

BOOL CGXBCalculator::EnterBackspace() {
    if (IsError()) {
        Beep();
        return FALSE;
    }
    // A result cannot be edited digit by digit; just a number being typed can. Deleting its last
    // character leaves an empty entry, which reads as zero.
    if (m_bNewNumber || m_strEntry.IsEmpty()) {
        return FALSE;
    }
    m_strEntry.Delete(m_strEntry.GetLength() - 1);
    InvalidateDisplay();
    return TRUE;
}

// Applies the pending operation to the accumulator and the entry, then stores the new code as
// pending. Operators therefore work strictly from left to right: for 2 + 3 * 4 =, the * key first
// makes 5, and = then gives 20.
BOOL CGXBCalculator::Calculate(int code) {
    if (IsError()) {
        Beep();
        return FALSE;
    }
    double operand = 0.0;
    if (!m_strEntry.IsEmpty()) {
        CString text = m_strEntry;
        // swscanf expects the C runtime's decimal point, which may differ from the one displayed.
        // The swap is made on a copy, so "1,5" can be read as 1.5 while the entry keeps its comma.
        const WCHAR runtimePoint = CurrencyRuntimeDecimalPoint();
        if (m_strDecimalPoint[0] != runtimePoint) {
            text.Replace(m_strDecimalPoint[0], runtimePoint);
        }
        if (swscanf(text, u"%lf", &operand) != 1) {
            return FALSE;
        }
    }
    double result = 0.0;
    int pending = code == kEquals ? kNoOperation : code;
    // Percent takes the entry as a share of the accumulator and ends the pending operation: 200 *
    // 5 % gives 10.
    if (code == kPercent) {
        result = m_nPendingOperation == kMultiply || m_nPendingOperation == kDivide ? operand * m_value * 0.01 : 0.0;
        pending = kNoOperation;
    } else {
        switch (m_nPendingOperation) {
        case kMultiply:
            result = operand * m_value;
            break;
        case kAdd:
            result = operand + m_value;
            break;
        case kSubtract:
            // The accumulator is the left operand, so the order matters here and in the division:
            // 9 - 4 has m_value 9 and operand 4.
            result = m_value - operand;
            break;
        case kDivide:
            if (operand == 0.0) {
                // Raising the flag skips the update below, so the accumulator and pending
                // operation stay as they were until C or CE resets them.
                m_dwState |= kError;
            } else {
                result = m_value / operand;
            }
            break;
        default:
            // With nothing pending, the entry itself becomes the accumulator. This is how the
            // first operator key loads its left operand.
            result = operand;
            break;
        }
    }
    if (!IsError()) {
        m_bNewNumber = TRUE;
        m_value = result;
        m_nPendingOperation = pending;
        // Formatting can itself raise the error flag when the result is too long. m_value already
        // holds that result by then.
        UpdateDisplayFromValue();
    }
    InvalidateDisplay();
    return TRUE;
}

// Turns m_value into entry text that fits the display. It prints with the most decimals allowed,
// checks the integer part, and prints again with fewer decimals if the whole is too long.
void CGXBCalculator::UpdateDisplayFromValue() {
    if (m_strDecimalPoint.IsEmpty()) {
        m_strDecimalPoint = GetDecimalPoint();
    }
    const WCHAR point = m_strDecimalPoint[0];
    auto print = [&](int digits) {
        CString format;
        // Builds a format such as "%.15lf" from the digit count.
        format.Format(u"%%.%dlf", std::max(digits, 0));
        CString text;
        text.Format(format, m_value);
        // The runtime's point must be replaced before the zeros are cut, because the cutting looks
        // for the display's point.
        text.Replace(CurrencyRuntimeDecimalPoint(), point);
        CalcCutTrailingZeros(text, point);
        return text;
    };
    CString text = print(m_nMaxFractionDigits);
    // With ample room 1/3 keeps 15 decimals, as its leading zero gets the extra place. 10/3 would
    // take 16 digits against a limit of 15, so it is printed again with 14 decimals.
    const int limit = std::min(m_nDisplayCapacity, m_value > -1.0 && m_value < 1.0 ? 16 : 15);
    const int pointAt = text.Find(point);
    // A minus sign counts as part of this length, so "-12.5" has an integer length of 3.
    const int integerLength = pointAt >= 0 ? pointAt : text.GetLength();
    // Digits before the point cannot be dropped without changing the number, so an overlong
    // integer part is an error, as is infinity or NaN. The old entry text is left in place.
    if (!std::isfinite(m_value) || integerLength > limit || integerLength > kCalcMaxIntegerDigits) {
        m_dwState |= kError;
        return;
    }
    const int fractionDigits = pointAt >= 0 ? text.GetLength() - pointAt - 1 : 0;
    if (integerLength + fractionDigits > limit) {
        text = print(limit - integerLength);
    }
    m_strEntry = text;
}

CString CGXBCalculator::GetDisplayText() {
    // The error text replaces the number on the display alone; the entry underneath is not
    // changed.
    if (IsError()) {
        CString error;
        if (!error.LoadString(IDS_GRID_CALC_ERROR)) {
            error = u"Error ";
        }
        return error;
    }
    if (m_strDecimalPoint.IsEmpty()) {
        m_strDecimalPoint = GetDecimalPoint();
    }
    if (m_strEntry.IsEmpty()) {
        return u"0" + m_strDecimalPoint;
    }
    // The display always shows a decimal point, so the entry "12" reads "12.".
    return m_strEntry.Find(m_strDecimalPoint) >= 0 ? m_strEntry : m_strEntry + m_strDecimalPoint;
}

// ---- Buttons and layout

CSize CGXBCalculator::CalcButtonSize(int dluX, int dluY, HFONT font) {
    // Converts dialog units to pixels for a font: a horizontal unit is a quarter of the average
    // character width, a vertical one an eighth of the character height. At an average of 8 by 16,
    // a size of 16 by 14 units gives 32 by 28 pixels.
    int width = 0;
    int height = 0;
    if (font) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, alphabet, 52, &extent);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        // Adding half of 52 rounds the average to the nearest pixel: an extent of 410 gives 436 /
        // 52 = 8.
        width = (extent.cx + 26) / 52;
        height = metrics.tmHeight + metrics.tmExternalLeading;
    } else {
        const LONG units = ::GetDialogBaseUnits();
        width = LOWORD(units);
        height = HIWORD(units);
    }
    return CSize(::MulDiv(dluX, width, 4), ::MulDiv(dluY, height, 8));
}

namespace {

// The owner's font, else the system font, at a weight.
BOOL CalcMakeFont(CFont& font, CWnd* owner, LONG weight) {
    LOGFONTW logFont{};
    HFONT ownerFont = owner && owner->GetSafeHwnd()
                          ? reinterpret_cast<HFONT>(owner->SendMessage(WM_GETFONT, 0, 0))
                          : nullptr;
    HGDIOBJ source = ownerFont ? static_cast<HGDIOBJ>(ownerFont) : ::GetStockObject(SYSTEM_FONT);
    if (!::GetObjectW(source, sizeof logFont, &logFont)) {
        return FALSE;
    }
    logFont.lfWeight = weight;
    // The CFont may still hold a font from an earlier call, which has to go before a new one is
    // attached.
    font.DeleteObject();
    return font.CreateFontIndirect(&logFont);
}

} // namespace

// Makes the bold button font, sizes a button from it and rebuilds the button list. Positions are
// not set here; Layout derives them from the order of the list, the column counts and the row
// starts.
BOOL CGXBCalculator::CreateButtons(CWnd* owner) {
    m_nTopMargin = 1;
    m_nLeftMargin = 4;
    m_nRowGap = 1;
    m_nColumnGap = 0;
    if (!CalcMakeFont(m_buttonFont, owner, FW_BOLD)) {
        return FALSE;
    }
    const CSize size = CalcButtonSize(16, 14, static_cast<HFONT>(m_buttonFont.GetSafeHandle()));
    m_nButtonWidth = size.cx;
    m_nButtonHeight = size.cy;
    if (m_strDecimalPoint.IsEmpty()) {
        m_strDecimalPoint = GetDecimalPoint();
    }
    HFONT font = static_cast<HFONT>(m_buttonFont.GetSafeHandle());
    const CGXBCalcBtn::Attributes op{font, nullptr, kCalcOperatorColor, 0};
    const CGXBCalcBtn::Attributes digit{font, nullptr, kCalcDigitColor, 0};
    // The button gets the address of the member, not the handle. LoadEnterBitmap can therefore run
    // after the buttons are made, or replace the picture later, without touching the button.
    const CGXBCalcBtn::Attributes enter{font, &m_hEnterBitmap, kCalcEnterColor, 0};
    // Character code 8 is what the Backspace key sends as a typed character.
    const char16_t backspace[] = {8, 0};
    CString enterLabel;
    if (!enterLabel.LoadString(IDS_GRID_CALC_ENTER)) {
        enterLabel = u"Enter";
    }
    struct Made {
        const CGXBCalcBtn::Attributes* attributes;
        CString label;
        CString keys;
        int virtualKey;
        int columns;
        BOOL startsRow;
        int code;
    };
    // The entries stand in screen order and each row adds up to four columns, for example 2 + 1 +
    // 1 in the row of "0". A change that breaks the sum leaves a row short or widens the whole
    // window.
    const Made made[] = {
        {&op, u"C", u"c", 0, 1, TRUE, kClearAll},
        {&op, u"CE", u"e", 0, 1, FALSE, kClearEntry},
        {&op, u"<-", backspace, VK_DELETE, 1, FALSE, kBackspace},
        {&op, u"%", u"%", 0, 1, FALSE, kPercent},
        {&digit, u"7", u"7", 0, 1, TRUE, kDigit0 + 7},
        {&digit, u"8", u"8", 0, 1, FALSE, kDigit0 + 8},
        {&digit, u"9", u"9", 0, 1, FALSE, kDigit0 + 9},
        {&op, u"/", u"/", 0, 1, FALSE, kDivide},
        {&digit, u"4", u"4", 0, 1, TRUE, kDigit0 + 4},
        {&digit, u"5", u"5", 0, 1, FALSE, kDigit0 + 5},
        {&digit, u"6", u"6", 0, 1, FALSE, kDigit0 + 6},
        {&op, u"*", u"*", 0, 1, FALSE, kMultiply},
        {&digit, u"1", u"1", 0, 1, TRUE, kDigit0 + 1},
        {&digit, u"2", u"2", 0, 1, FALSE, kDigit0 + 2},
        {&digit, u"3", u"3", 0, 1, FALSE, kDigit0 + 3},
        {&op, u"-", u"-", 0, 1, FALSE, kSubtract},
        {&digit, u"0", u"0", 0, 2, TRUE, kDigit0},
        {&digit, m_strDecimalPoint, m_strDecimalPoint, 0, 1, FALSE, kDecimalPoint},
        {&op, u"+", u"+", 0, 1, FALSE, kAdd},
        {&enter, enterLabel, u"=", VK_RETURN, 4, TRUE, kEquals},
    };
    m_buttons.clear();
    for (const Made& m : made) {
        m_buttons.push_back(std::make_unique<CGXBCalcBtn>(*m.attributes, m.label, m.keys, m.virtualKey, m.columns,
                                                          m.startsRow, m.code));
    }
    LoadEnterBitmap();
    return TRUE;
}

void CGXBCalculator::LoadEnterBitmap() {
    if (m_hEnterBitmap) {
        ::DeleteObject(m_hEnterBitmap);
    }
    // If loading fails the handle is null, and the button is drawn with its label alone.
    m_hEnterBitmap = ::LoadSysColorBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDB_GRID_CALC_EQUALS));
}

BOOL CGXBCalculator::CreateDisplayFont(CWnd* owner) {
    if (!CalcMakeFont(m_displayFont, owner, FW_NORMAL)) {
        return FALSE;
    }
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_displayFont.GetSafeHandle());
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, u"T", 1, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // Just the height matters yet: text 16 high gives a display 20 high. Layout reads this height
    // and sets the position and width, so this method must run before it.
    m_displayRect.SetRect(0, 0, 0, extent.cy + 4);
    return TRUE;
}

// Places the display, then the buttons row by row below it, and finally widens the display to the
// rightmost button. It needs the button sizes and both fonts to exist.
CSize CGXBCalculator::Layout(DWORD style) {
    // With a top margin of 1 the display starts at 8 under kEtchedTop and at 1 otherwise.
    const int top = (style & kEtchedTop) ? 2 * m_nTopMargin + 6 : m_nTopMargin;
    const int displayHeight = m_displayRect.Height();
    m_displayRect.SetRect(m_nLeftMargin, top, m_nLeftMargin, top + displayHeight);
    int x = m_nLeftMargin;
    int y = m_displayRect.bottom + m_nRowGap;
    int right = m_nLeftMargin;
    int bottom = y;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CGXBCalcBtn& button = *m_buttons[i];
        // The first button starts a row as well, but moving down for it would leave an empty row
        // under the display.
        if (button.StartsRow() && i > 0) {
            x = m_nLeftMargin;
            y += m_nRowGap + m_nButtonHeight;
        }
        // With buttons 32 wide and a left margin of 4, "0" covers 4 to 68, the point 68 to 100 and
        // "+" 100 to 132.
        button.m_rect.SetRect(x, y, x + button.m_columns * m_nButtonWidth, y + m_nButtonHeight);
        x = button.m_rect.right + m_nColumnGap;
        right = std::max(right, static_cast<int>(button.m_rect.right));
        bottom = std::max(bottom, static_cast<int>(button.m_rect.bottom));
    }
    m_displayRect.right = right;
    // The digits that fit the display.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_displayFont.GetSafeHandle());
    SIZE point{};
    SIZE zero{};
    ::GetTextExtentPoint32W(dc, m_strDecimalPoint, m_strDecimalPoint.GetLength(), &point);
    ::GetTextExtentPoint32W(dc, u"0", 1, &zero);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    if (zero.cx > 0) {
        // Room is kept for the point, 4 pixels of padding and one spare digit. A display 128 wide
        // with a point of 4 and digits of 8 holds 120 / 8 - 1 = 14 digits, and the result is at
        // least 1.
        m_nDisplayCapacity = std::max((m_displayRect.Width() - static_cast<int>(point.cx) - 4) / zero.cx - 1, 1);
        m_nMaxFractionDigits = std::min(m_nMaxFractionDigits, m_nDisplayCapacity);
    }
    return CSize(right + m_nLeftMargin, bottom + m_nTopMargin);
}

int CGXBCalculator::ButtonFromPoint(CPoint point) const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // PtInRect leaves out the right and bottom edges, so a point on the border of two touching
        // buttons belongs to just one of them.
        if (m_buttons[i]->m_rect.PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Prepares the colours, buttons, fonts and layout before creating the window, because the outer
// size comes from the layout. Buttons and a display font left from an earlier creation are reused.
BOOL CGXBCalculator::CreateCalculatorWindow(DWORD exStyle, DWORD style, int x, int y, CWnd* owner, HMENU id,
                                            LPVOID param) {
    if (m_strDecimalPoint.IsEmpty()) {
        m_strDecimalPoint = GetDecimalPoint();
    }
    GridSysColorCache::Refresh();
    ResetCalculator();
    if (style & kRaisedBorder) {
        // The calculator's own raised border takes the place of the standard ones, so their bits
        // are removed before the outer size is computed.
        style &= ~WS_BORDER;
        exStyle &= ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    }
    if (m_buttons.empty() && !CreateButtons(owner)) {
        return FALSE;
    }
    if (!m_displayFont.GetSafeHandle() && !CreateDisplayFont(owner)) {
        return FALSE;
    }
    const CSize client = Layout(style);
    CRect outer(0, 0, client.cx, client.cy);
    ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    if (style & kRaisedBorder) {
        // Adds the raised border's two pixels on each side, so a width of 136 becomes 140.
        outer.InflateRect(2, 2);
    }
    const LPCTSTR windowClass =
        AfxRegisterWndClass(GetClassStyle(), GridSysColorCache::Instance().arrowCursor, nullptr, nullptr);
    const BOOL preset = (m_dwState & kPreset) != 0;
    if (!CreateEx(exStyle, windowClass, u"CGXBCalculator", style, x, y, outer.Width(), outer.Height(),
                  owner ? owner->GetSafeHwnd() : nullptr, id, param)) {
        return FALSE;
    }
    // The flag is cleared only after the window exists, so a preset value survives a failed
    // attempt.
    m_dwState &= ~kPreset;
    if (preset) {
        // The preset text was made before Layout measured the display, so it is formatted again to
        // the real capacity.
        UpdateDisplayFromValue();
    }
    return TRUE;
}

void CGXBCalculator::PressButton(int index) {
    if (index < 0 || index >= GetButtonCount()) {
        return;
    }
    GetButton(index)->SetPressed(TRUE);
    // This paints at once. Otherwise the pressed and released states would merge into one repaint
    // and the press would not be seen.
    InvalidateButton(index);
    DoOperation(GetButton(index)->m_operation);
    // The operation may have closed the window (a pop-up's result).
    if (index < GetButtonCount()) {
        GetButton(index)->SetPressed(FALSE);
        InvalidateButton(index);
    }
}

void CGXBCalculator::InvalidateDisplay() {
    // The number methods also run before the window exists, for example through SetValue, and then
    // there is nothing to repaint.
    if (GetSafeHwnd()) {
        InvalidateRect(&m_displayRect, FALSE);
    }
}

void CGXBCalculator::InvalidateButton(int index) {
    if (GetSafeHwnd() && index >= 0 && index < GetButtonCount()) {
        InvalidateRect(&GetButton(index)->m_rect, FALSE);
        // Forces the paint now instead of waiting for the message loop, which PressButton relies
        // on.
        UpdateWindow();
    }
}
