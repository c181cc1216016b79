/*
 * Turns texts into numbers, either leniently through the C runtime or strictly by writing the
 * value back and comparing.
 */
#include "grid/runtime/GridNumberText.h"

#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "platform/base/CString.h"
#include "platform/base/WideRuntime.h"

double WideToDouble(LPCTSTR text) {
    return text ? _wtof(text) : 0.0;
}

BOOL IsNumberText(LPCTSTR text, double* value) {
    double parsed = 0;
    if (!text || !GetDrawingAndFormatting()->ParseValueText(text, &parsed, nullptr, nullptr)) {
        return FALSE;
    }
    // Thirteen significant digits are the limit: 12345678901234 is written as 1.234567890123e+13
    // and so fails. `value` is left untouched on failure.
    CString written;
    written.Format(u"%.13g", parsed);
    if (written.Compare(text) != 0) {
        return FALSE;
    }
    if (value) {
        *value = parsed;
    }
    return TRUE;
}

// `numbers` needs room for maxCount entries. "10 x 7" gives 10, 0, 7: wcstol stops at the x, and
// the inner loop then skips it. "12ab 5" gives 12 and 5.
int ReadBlankSeparatedNumbers(LPCTSTR text, long* numbers, int maxCount) {
    if (!text || !*text) {
        return 0;
    }
    int count = 0;
    const char16_t* p = text;
    while (count < maxCount) {
        while (*p == u' ') {
            ++p;
        }
        char16_t* end = nullptr;
        numbers[count++] = wcstol(p, &end, 10);
        p = end;
        while (*p && *p != u' ') {
            ++p;
        }
        // A further number only after a blank.
        if (*p != u' ') {
            break;
        }
    }
    return count;
}
