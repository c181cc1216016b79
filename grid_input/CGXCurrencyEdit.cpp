// The currency cell as a cell control: its windows, its user attributes and the format they make, binding
// to a cell, the value and its texts, storing.
#include "grid_input/CGXCurrencyEdit.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/WideRuntime.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CGXCurrencyEdit, CGXBCurrencyEdit)

const ControlTypeRecord CGXCurrencyEdit::kTypeRecord = {"CGXCurrencyEdit", &CGXStatic::kTypeRecord};

namespace {

constexpr UINT kCurrencyMaskEditControl = 52535;
constexpr UINT kCurrencyChoiceComboControl = 52532;
constexpr WORD kCurrencyMaskAttribute = 51023;

CString CurrencyAttributeText(const CGXStyle& style, WORD id) {
    return CString(style.GetUserAttribute(id).GetValue());
}

// The cell's value text with its '.' read as the format's decimal separator.
CString CurrencyValueInFormat(const CString& value, const CGXBCurrencyFormat& format) {
    CString text = value;
    // "1234.5" becomes "1234,5" for a format with a decimal comma. A format without a decimal
    // separator leaves the text as it is.
    const int point = text.Find(u'.');
    if (point >= 0 && format.m_cDecimalSeparator) {
        text.SetAt(point, format.m_cDecimalSeparator);
    }
    return text;
}

} // namespace

CGXCaptiveCurEdit::~CGXCaptiveCurEdit() = default;

CGXCurrencyEdit::CGXCurrencyEdit(CGXGridCore* grid, UINT id) : CGXStatic(grid), m_nWindowId(id) {}

CGXCurrencyEdit::~CGXCurrencyEdit() {
    // Both windows go while the object and m_captive are still whole, so messages sent during
    // destruction find live members.
    if (m_captive.GetSafeHwnd()) {
        m_captive.DestroyWindow();
    }
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

// Tells the styles map which attributes exist. Three of them carry a style naming the control that
// edits them: a masked edit for the attribute text and a choice list, loaded from the string
// resources, for each of the two patterns. The other four are registered without a style.
void CGXCurrencyEdit::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXStyle attributes;
    attributes.SetControlId(static_cast<WORD>(kCurrencyMaskEditControl))
        .SetUserAttribute(kCurrencyMaskAttribute, u"##AAAA#");
    stylesMap->RegisterUserAttribute(kAttrAttributes, &attributes);
    auto choices = [](UINT listId) {
        CString list;
        list.LoadString(listId);
        CGXStyle style;
        style.SetControlId(static_cast<WORD>(kCurrencyChoiceComboControl)).SetChoicesList(list);
        return style;
    };
    const CGXStyle positive = choices(IDS_GRID_CURRENCY_POSITIVE_CHOICES);
    stylesMap->RegisterUserAttribute(kAttrPositiveFormat, &positive);
    const CGXStyle negative = choices(IDS_GRID_CURRENCY_NEGATIVE_CHOICES);
    stylesMap->RegisterUserAttribute(kAttrNegativeFormat, &negative);
    stylesMap->RegisterUserAttribute(kAttrIntegerDigits);
    stylesMap->RegisterUserAttribute(kAttrFractionDigits);
    stylesMap->RegisterUserAttribute(kAttrSymbol);
    stylesMap->RegisterUserAttribute(kAttrSeparators);
}

// Makes whichever of the two windows is missing, so it can be called again after a partial
// failure. Without a grid window there is no parent and it answers FALSE.
BOOL CGXCurrencyEdit::CreateEditWindows(DWORD style) {
    CWnd* grid = m_pGrid ? GetGridWnd() : nullptr;
    if (!grid) {
        return FALSE;
    }
    RegisterEditClass();
    // A single line, as typed.
    style = (style & 0xFFFF0000u) | (style & 0xEF83u);
    BOOL made = TRUE;
    if (!GetSafeHwnd()) {
        made = CGXBCurrencyEdit::Create(style, CRect(), grid, m_nWindowId);
    }
    if (!m_captive.GetSafeHwnd()) {
        // The creation stands before "&& made" so that the second editor is tried even when the
        // first failed. It is never visible and has its own id, four above the main one.
        made = m_captive.Create(style & ~WS_VISIBLE, CRect(), grid, m_nWindowId + 4) && made;
    }
    return made;
}

// ---- The format

void CGXCurrencyEdit::FormatFromStyle(const CGXStyle& style, Format& format) {
    // Starting again from the locale's format means that an attribute the style lacks keeps the
    // locale's setting, and nothing of an earlier cell remains.
    format = Format(TRUE);
    format.m_bKeepTrailingDigits = m_bCashRegister;
    format.m_bPadBeforeGrouping = m_bPadBeforeGrouping;
    if (style.HasUserAttribute(kAttrAttributes)) {
        CString text = CurrencyAttributeText(style, kAttrAttributes);
        if (!text.IsEmpty()) {
            // Any other length falls back to a default. "01*1" reads as no leading zero, a decimal
            // line and '*' as the pad character; the fourth character is not used for the format.
            if (text.GetLength() != 4) {
                text = u"11 1";
            }
            format.m_bLeadingZero = text[0] - u'0';
            format.m_bDecimalLine = text[1] - u'0';
            format.SetPadChar(text[2]);
        }
    }
    if (style.HasUserAttribute(kAttrPositiveFormat)) {
        // Text that is not a number reads as 0 here and in the three attributes below.
        format.m_nPositivePattern = _wtoi(CurrencyAttributeText(style, kAttrPositiveFormat));
    }
    if (style.HasUserAttribute(kAttrNegativeFormat)) {
        format.m_nNegativePattern = _wtoi(CurrencyAttributeText(style, kAttrNegativeFormat));
    }
    if (style.HasUserAttribute(kAttrIntegerDigits)) {
        format.m_nMaxIntegerDigits = _wtoi(CurrencyAttributeText(style, kAttrIntegerDigits));
    }
    if (style.HasUserAttribute(kAttrFractionDigits)) {
        format.m_nFractionDigits = _wtoi(CurrencyAttributeText(style, kAttrFractionDigits));
    }
    if (style.HasUserAttribute(kAttrSymbol)) {
        const CString symbol = CurrencyAttributeText(style, kAttrSymbol);
        // A text starting with '0' asks for no symbol, so a symbol cannot itself begin with that
        // digit.
        format.m_strCurrencySymbol = !symbol.IsEmpty() && symbol[0] == u'0' ? CString() : symbol;
    }
    if (style.HasUserAttribute(kAttrSeparators)) {
        CString separators = CurrencyAttributeText(style, kAttrSeparators);
        // The thousands separator comes first, then the decimal one. ".," shows 1.234,56, and "0,"
        // turns the grouping off. A text of any other length counts as ",.".
        if (separators.GetLength() != 2) {
            separators = u",.";
        }
        format.m_cThousandsSeparator = separators[0] == u'0' ? u'\0' : separators[0];
        format.m_cDecimalSeparator = separators[1];
    }
}

void CGXCurrencyEdit::SetFormatFromStyle(CGXBCurrencyEdit* target, const CGXStyle& style) {
    Format format(FALSE);
    FormatFromStyle(style, format);
    // The flag is put back to its former value rather than to FALSE, because InitCell calls this
    // in the middle of its own setup.
    const BOOL setup = m_bInSetup;
    m_bInSetup = TRUE;
    (target ? target : this)->SetFormat(format);
    m_bInSetup = setup;
}

// ---- Values and texts

CString CGXCurrencyEdit::StoredValueText(double value, int fractionDigits) {
    CString format;
    // Works in two steps: 2 digits make the format "%.2f", which turns 1234.5 into "1234.50". A
    // negative digit count is taken as 0.
    format.Format(u"%%.%df", fractionDigits < 0 ? 0 : fractionDigits);
    CString text;
    text.Format(format, value);
    return text;
}

CString CGXCurrencyEdit::StoredFormOf(double magnitude, BOOL negative, const Format& format) {
    // What the format cannot show of a too wide integer part is not stored either.
    const int h = format.m_nMaxIntegerDigits;
    // Zero is left out because it has no logarithm, and -1 means no limit on the integer digits.
    if (magnitude != 0.0 && !format.m_bKeepTrailingDigits && h != -1) {
        const int e = static_cast<int>(std::trunc(std::log10(magnitude)));
        // For 12345.67 with three integer digits, e is 4 and p is 4 - 2 = 2. The integer part
        // 12345 / 100 is cut to 123 and the fraction put back, giving 123.67: the leading digits
        // are kept, not the trailing ones.
        const int p = e - (h - 1);
        if (e != 0 && p > 0) {
            double integer = 0.0;
            const double fraction = std::modf(magnitude, &integer);
            magnitude = fraction + std::trunc(integer / std::pow(10.0, p));
        }
    }
    return StoredValueText(negative ? -magnitude : magnitude, format.m_nFractionDigits);
}

// Parses the value with a format built only for this call, then writes it out again in that
// format. On FALSE, out is left untouched, so a caller must not take it for the new text.
BOOL CGXCurrencyEdit::FormatValueText(const CString& value, const CGXStyle& style, CString& out) {
    if (value.IsEmpty()) {
        return FALSE;
    }
    Format format(FALSE);
    FormatFromStyle(style, format);
    double magnitude = 0.0;
    BOOL negative = FALSE;
    if (!format.ParseValue(CurrencyValueInFormat(value, format), &magnitude, &negative)) {
        return FALSE;
    }
    format.FormatValue(magnitude, &out, negative);
    return TRUE;
}

// A null value means the style's own value, if it includes one; a value passed in wins over it
// even when empty.
BOOL CGXCurrencyEdit::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value, const CGXStyle& style) {
    // Any cell's text comes from its own style's format, so that the edited cell's editor stays as it is.
    const CString text = value ? CString(value) : (style.GetIncludeValue() ? CString(style.GetValue()) : CString());
    if (text.IsEmpty()) {
        out.Empty();
        return FALSE;
    }
    return FormatValueText(text, style, out);
}

// Turns text in the cell's format into plain number text. Empty text succeeds and stays empty, so
// a cell can be cleared; text the format cannot read answers FALSE and is left as it was.
BOOL CGXCurrencyEdit::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (text.IsEmpty()) {
        return TRUE;
    }
    Format format(FALSE);
    FormatFromStyle(style, format);
    double magnitude = 0.0;
    BOOL negative = FALSE;
    if (!format.ParseValue(text, &magnitude, &negative)) {
        return FALSE;
    }
    text = StoredValueText(negative ? -magnitude : magnitude, format.m_nFractionDigits);
    return TRUE;
}

void CGXCurrencyEdit::ValueFromStyle(ROWCOL row, ROWCOL col, int, const CGXStyle& style, CString& out) {
    out = style.GetValue();
    if (out.IsEmpty()) {
        return;
    }
    CString converted = out;
    Format format(FALSE);
    FormatFromStyle(style, format);
    // The stored text has a '.', but DisplayTextToValue parses with the format's separator, so it
    // is swapped first. With a decimal comma and two fraction digits, "1234.5" goes through
    // "1234,5" to "1234.50". A value that cannot be read is handed out unchanged.
    if (DisplayTextToValue(converted = CurrencyValueInFormat(out, format), row, col, style)) {
        out = converted;
    }
}

BOOL CGXCurrencyEdit::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    // The text comes from the editor's amount, kept as a magnitude and a separate sign, not from
    // what the window shows.
    text = StoredFormOf(m_dMagnitude, m_bNegative, GetFormatRef());
    return TRUE;
}

// Loads a stored value into the editor, parsing it with the format the editor has now, so the
// format must be set first. Without a window nothing happens.
void CGXCurrencyEdit::SetCellValue(const CString& text) {
    if (!GetSafeHwnd()) {
        return;
    }
    const BOOL setup = m_bInSetup;
    m_bInSetup = TRUE;
    double magnitude = 0.0;
    BOOL negative = FALSE;
    // An empty or unreadable value is zero, never the amount of the cell edited before.
    if (text.IsEmpty() ||
        !GetFormatRef().ParseValue(CurrencyValueInFormat(text, GetFormatRef()), &magnitude, &negative)) {
        magnitude = 0.0;
        negative = FALSE;
    }
    SetAmount(magnitude, negative, TRUE);
    m_bInSetup = setup;
}

void CGXCurrencyEdit::GetEditText(CString& text) {
    // While editing, the window's text counts. A cell that is bound but not active shows the value
    // of its cached style, and an unbound control gives empty text.
    if (m_bActive && GetSafeHwnd()) {
        text = GetText();
    } else if (m_bBound) {
        ValueToDisplayText(text, m_nRow, m_nCol, nullptr, GetCachedStyle());
    } else {
        text.Empty();
    }
}

void CGXCurrencyEdit::SetEditText(const CString& text) {
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    if (!m_bActive) {
        SetActive(TRUE);
    }
    // A refused text changes neither the value nor the modified flag, though the cell has already
    // become active.
    if (CheckTypedText(text)) {
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
        m_bModified = TRUE;
        ReportModified();
    }
}

// ---- Binding and storing

void CGXCurrencyEdit::InitCell(ROWCOL row, ROWCOL col) {
    // Stays set until the whole cell is loaded. The order below matters: SetCellValue does nothing
    // without a window, and it parses with the format that SetFormatFromStyle has just set.
    m_bInSetup = TRUE;
    CGXStatic::InitCell(row, col);
    if (!GetSafeHwnd()) {
        CreateEditWindows(WS_CHILD);
    }
    const CGXStyle& style = GetCachedStyle();
    const CString value = style.GetIncludeValue() ? CString(style.GetValue()) : CString();
    SetFormatFromStyle(this, style);
    SetCellValue(value);
    if (style.GetIncludeHorizontalAlignment()) {
        const int alignment = style.GetHorizontalAlignment();
        // Only 1 and 2 are passed on; any other alignment becomes 0.
        SetAlignment(alignment == 1 || alignment == 2 ? alignment : 0);
    }
    if (GetSafeHwnd()) {
        SendMessage(EM_SETSEL, 0, 0);
        SendMessage(EM_SCROLLCARET, 0, 0);
        const CGXGridParam* param = m_pGrid->GetParam();
        // Editing starts at once only if the grid's setting asks for it and AskStartEdit agrees.
        if (param && (param->m_wActivateCell & 0x4) && AskStartEdit()) {
            SetActive(TRUE);
        }
    }
    m_bInSetup = FALSE;
    // Comes last, so that nothing done while loading leaves the cell marked as changed and
    // StoreValue does not write back a value nobody edited.
    SetModified(FALSE);
}

BOOL CGXCurrencyEdit::StoreValue() {
    CString text;
    if (!m_pStyle || !m_bModified || !GetCellValue(text)) {
        // Having nothing to store counts as success, so FALSE can only come from the grid refusing
        // the value.
        return TRUE;
    }
    // Editing ends before the write, whatever the grid then answers.
    m_bActive = FALSE;
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 1);
}

BOOL CGXCurrencyEdit::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                                 const CGXStyle* cellStyle) {
    if (!CGXStatic::StoreStyle(row, col, style, mode, kind, cellStyle)) {
        return FALSE;
    }
    // The base class has stored the style by now; what follows brings the open editor into line,
    // and only for the current cell.
    if ((mode == kMergeOverride || mode == kMergeFill) && style && m_pGrid->IsCurrentCell(row, col)) {
        // A new value reloads the cell unless the user has unsaved changes, which are kept. A new
        // control id reloads it in either case.
        if ((style->GetIncludeValue() && !m_bModified) || style->GetIncludeControlId()) {
            ResetCell();
        } else if (m_bBound) {
            for (WORD id : {kAttrAttributes, kAttrPositiveFormat, kAttrNegativeFormat, kAttrIntegerDigits,
                            kAttrFractionDigits}) {
                if (style->HasUserAttribute(id)) {
                    SetFormatFromStyle(this, GetCachedStyle());
                    // One match is enough, as SetFormatFromStyle rebuilds the whole format from
                    // the cached style.
                    break;
                }
            }
        }
    }
    return TRUE;
}

BOOL CGXCurrencyEdit::HandleCommand(WPARAM wParam, LPARAM lParam) {
    // EN_CHANGE arrives with its code in the high word of wParam and the edit's handle in lParam.
    // Changes made while the cell is not active, such as loading a value, are not reported.
    if (GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_hWnd && m_bActive && HIWORD(wParam) == EN_CHANGE) {
        ReportModified();
    }
    return 0;
}
