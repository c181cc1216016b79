// The rules by which a money amount is shown and read back: the currency symbol, the separators and digit
// grouping, the fraction digits, an optional fixed width of the integer part with its pad character, the
// positive and negative patterns, and the text colours. An amount is always a magnitude (not negative) and a
// separate negative flag, so that a zero can be shown negative. The currency edit knows it as
// CGXBCurrencyEdit::Format.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"

class CGXBCurrencyFormat {
public:
    // The colour flags.
    static constexpr DWORD kBackgroundSet = 0x1;
    static constexpr DWORD kNegativeSet = 0x2;
    static constexpr DWORD kPositiveSet = 0x4;
    // The pattern tables' sizes.
    static constexpr int kPositivePatterns = 5;
    static constexpr int kNegativePatterns = 16;

    // With readLocale the user's locale gives the symbol, separators, grouping, fraction digits, leading
    // zero and patterns; without it the built-in defaults ($1,234.50 and ($1,234.50)).
    explicit CGXBCurrencyFormat(BOOL readLocale);
    CGXBCurrencyFormat(const CGXBCurrencyFormat& other) { Assign(other); }
    CGXBCurrencyFormat& operator=(const CGXBCurrencyFormat& other) { return Assign(other); }
    virtual ~CGXBCurrencyFormat() = default;

    // FALSE for a text that is no amount; the empty text is zero.
    virtual BOOL ParseValue(LPCTSTR text, double* magnitude, BOOL* negative) const;
    virtual void FormatValue(double magnitude, CString* out, BOOL negative) const;
    // The index of the last ch (of the decimal separator for 0) in the text, or -1.
    virtual int FindDecimalSeparator(LPCTSTR text, WCHAR ch = 0) const;
    // The number in a text: from its leftmost digit or separator to its last digit. FALSE without a digit
    // (both -1 then).
    virtual BOOL FindNumberExtent(LPCTSTR text, int* first, int* last) const;
    virtual CGXBCurrencyFormat& Assign(const CGXBCurrencyFormat& other);
    virtual BOOL IsEqual(const CGXBCurrencyFormat& other) const;
    virtual BOOL IsNotEqual(const CGXBCurrencyFormat& other) const { return !IsEqual(other); }

    void ReadLocaleSettings();
    // A digit 1-9 cannot pad (it would change the amount): FALSE, and the pad character stays.
    BOOL SetPadChar(WCHAR ch);
    BOOL GetBackgroundColor(COLORREF* out) const { return GetColor(kBackgroundSet, m_backgroundColor, out); }
    void SetBackgroundColor(COLORREF color) { SetColor(kBackgroundSet, m_backgroundColor, color); }
    BOOL GetNegativeColor(COLORREF* out) const { return GetColor(kNegativeSet, m_negativeColor, out); }
    void SetNegativeColor(COLORREF color) { SetColor(kNegativeSet, m_negativeColor, color); }
    BOOL GetPositiveColor(COLORREF* out) const { return GetColor(kPositiveSet, m_positiveColor, out); }
    void SetPositiveColor(COLORREF color) { SetColor(kPositiveSet, m_positiveColor, color); }

    // The pattern rows' prefix and suffix with the symbol filled in; a row outside the table is row 0.
    void GetPattern(BOOL negative, CString* prefix, CString* suffix) const;

    BOOL m_bLeadingZero = TRUE;
    BOOL m_bDecimalLine = FALSE;
    // Which integer digits stay when the integer part is wider than the maximum: the last ones, else the first.
    BOOL m_bKeepTrailingDigits = FALSE;
    // The pad characters go in before the grouping and are grouped like digits.
    BOOL m_bPadBeforeGrouping = FALSE;
    CString m_strCurrencySymbol = u"$";
    // Only the first number counts.
    CString m_strGrouping = u"3;0";
    // 0: no grouping.
    WCHAR m_cThousandsSeparator = u',';
    WCHAR m_cDecimalSeparator = u'.';
    WCHAR m_cPadChar = u' ';
    COLORREF m_backgroundColor = 0;
    COLORREF m_negativeColor = 0;
    COLORREF m_positiveColor = 0;
    COLORREF m_decimalLineColor = 0;
    DWORD m_dwColorFlags = 0;
    int m_nPositivePattern = 0;
    int m_nNegativePattern = 0;
    // The width of the integer part; -1: no limit.
    int m_nMaxIntegerDigits = -1;
    int m_nFractionDigits = 2;

private:
    BOOL GetColor(DWORD flag, COLORREF color, COLORREF* out) const;
    void SetColor(DWORD flag, COLORREF& member, COLORREF color) {
        member = color;
        m_dwColorFlags |= flag;
    }
};

// The decimal point of the wide C runtime's number texts (printing and reading them): the stored values of
// currency cells and the calculator's numbers use it.
WCHAR CurrencyRuntimeDecimalPoint();
