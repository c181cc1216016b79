// The currency edit's changes to its text: typing, deleting forward and backward, the sign, undo and the
// clipboard commands. Each goes through WM_SETTEXT, so that the amount is read and shown in the format's
// form, and places the caret at the same digit.
#include "grid_input/CGXBCurrencyEdit.h"

#include "platform/display/WindowApi.h"

#include <algorithm>

namespace {

// Turns each editing command into a candidate text, passes it through WM_SETTEXT to be read and
// reformatted, then works out where the caret belongs in the result. Integer digits are inserted,
// replaced or removed, while fraction digits keep their places and are overwritten or set to zero.
// Typing and deleting record the old text and caret for undo only if the shown text changed, then
// notify the parent. Undo itself swaps the current state with the saved one, and the sign command
// skips reading because the amount is already known.
BOOL CurrencyTextHasDigit(const CString& text) {
    return CountDigits(text) > 0;
}

// One past the last digit, or 0 without one.
int CurrencyAfterLastDigit(const CGXBCurrencyFormat& format, const CString& text) {
    int first = 0;
    int last = 0;
    return format.FindNumberExtent(text, &first, &last) ? last + 1 : 0;
}

} // namespace

void CGXBCurrencyEdit::InsertText(LPCTSTR typed) {
    if (IsReadOnly() || !typed) {
        return;
    }
    const CString s(typed);
    // The undo record needs the caret from before KeepCaretInNumber may move it.
    const int c0 = m_nCaret;
    KeepCaretInNumber();
    const CString old = GetText();
    const int length = old.GetLength();
    int first = 0;
    int last = -1;
    m_pFormat->FindNumberExtent(old, &first, &last);
    const int decimal = m_pFormat->FindDecimalSeparator(old);
    const int h = m_pFormat->m_nMaxIntegerDigits;
    const int f = std::max(m_pFormat->m_nFractionDigits, 0);
    int selLow = 0;
    int selHigh = 0;
    const BOOL selection = GetSelBounds(selLow, selHigh);
    const int selAnchor = m_nSelAnchor;
    // Bounds and coverage refer to the old text, so they are taken before it is replaced.
    const BOOL covers = selection && SelectionCoversNumber();
    int caret = m_nCaret;
    const BOOL pastEnd = caret > last;
    // In overwrite mode a separator is stepped over so that the digit behind it is replaced: at
    // position 1 of "1,234.50" the 2 is overwritten, not the comma.
    if (m_bOverwrite && !selection && decimal >= 0 &&
        (caret == decimal ||
         (caret < decimal && m_pFormat->m_cThousandsSeparator && old[caret] == m_pFormat->m_cThousandsSeparator))) {
        ++caret;
    }

    CString next;
    if (selection) {
        ReplaceSelText(s, next);
    } else if (decimal >= 0 && caret > decimal) {
        // With two fraction digits, "0.12" and a typed 3, the 1 drops out and the result is
        // "0.23".
        if (pastEnd && m_bCashRegister) {
            // The fraction shifts left and takes the typed digits at its end; what follows it stays.
            next = old.Left(decimal + 1);
            if (s.GetLength() > f) {
                next += s.Right(f);
            } else {
                next += old.Mid(decimal + 1 + s.GetLength(), f - s.GetLength()) + s;
            }
            next += old.Mid(decimal + 1 + f);
        } else if (pastEnd) {
            // All fraction places are taken, so typing behind the last one changes nothing.
            next = old;
        } else {
            // Fraction digits are overwritten even in insert mode: 7 at position 2 of "1.25" gives
            // "1.75". A longer text is cut so that the result does not grow.
            next = old.Left(caret) + s + old.Mid(caret + s.GetLength());
            if (next.GetLength() > length) {
                next = next.Left(length);
            }
        }
    } else if ((m_bOverwrite || (caret < decimal && h >= 0)) && caret < length) {
        next = old;
        // With an integer digit limit of zero or more, a digit before the separator is replaced
        // even in insert mode: 9 at the start of "12.50" gives "92.50".
        next.SetAt(caret, s.IsEmpty() ? old[caret] : s[0]);
        ++caret;
    } else {
        // Nothing stands at the caret to be overwritten: the digit goes in.
        next = old.Left(caret) + s + old.Mid(caret);
    }

    const CString shown = SetTextParsed(next);
    const int shownLength = shown.GetLength();
    const int shownDecimal = m_pFormat->FindDecimalSeparator(shown);
    if (selection) {
        if (covers) {
            caret = shownDecimal >= 0 ? shownDecimal + (h == 0 ? 1 : 0) : shownLength;
        } else {
            const int anchorAt = selAnchor == 0 && m_nSelEnd == -1 ? length : std::max(selLow, selHigh);
            // The distance from the end is kept. Replacing 2 to 4 of "1,234" with 9 shows "194",
            // and 3 - (5 - 4) puts the caret at 2, right behind the 9.
            caret = shownLength - (length - anchorAt);
        }
    } else if (shownDecimal >= 0 && caret > shownDecimal) {
        if (caret < shownLength) {
            // Fraction places do not shift, so the caret advances by the digits typed.
            caret = std::min(caret + CountDigits(s), shownLength);
        }
    } else {
        // Growth in length includes new separators: 4 typed at the end of "123" shows "1,234", and
        // the caret goes from 3 to 5.
        caret += shownLength - length;
    }
    // This keeps the caret in front of anything that follows the last digit.
    caret = std::clamp(caret, 0, CurrencyAfterLastDigit(*m_pFormat, shown));
    PlaceCaret(caret, FALSE);
    const BOOL changed = shown.Compare(old) != 0;
    if (changed) {
        // The save must come before the selection is cleared below, since it records the selection
        // too.
        SaveUndoState(old, c0);
        NotifyParent(EN_UPDATE);
    }
    m_nSelAnchor = -1;
    m_nSelEnd = 0;
    InvalidateEdit();
    if (changed) {
        NotifyParent(EN_CHANGE);
    }
}

void CGXBCurrencyEdit::DeleteChar() {
    if (IsReadOnly()) {
        return;
    }
    const CString old = GetText();
    int low = 0;
    int high = 0;
    const BOOL selection = GetSelBounds(low, high);
    if (!selection && m_nCaret >= old.GetLength()) {
        return;
    }
    const int c0 = m_nCaret;
    const int decimal = m_pFormat->FindDecimalSeparator(old);
    int n = 0;
    if (selection) {
        n = low;
    } else {
        if (old[m_nCaret] < u'0' || old[m_nCaret] > u'9') {
            // On a separator the next digit is the one deleted; with none left there is nothing to
            // do.
            const int after = FindNthDigit(CountDigitsBefore(m_nCaret, old), old);
            if (after < 0) {
                return;
            }
            m_nCaret = after;
        }
        n = m_nCaret;
    }
    const int k = CountDigitsBefore(n, old);
    CString next;
    int nextCaret = -1;
    if (selection) {
        ReplaceSelText(u"", next);
    } else if (decimal >= 0 && m_nCaret > decimal) {
        next = old;
        // A fraction digit becomes zero so the later ones keep their value: at position 2 of
        // "1.25" the result is "1.05" with the caret at 3.
        next.SetAt(m_nCaret, u'0');
        nextCaret = m_nCaret + 1;
    } else {
        next = old;
        next.Delete(m_nCaret);
    }
    if (!CurrencyTextHasDigit(next)) {
        // A digit must remain so that the text reads as zero.
        next += u'0';
    }
    const CString shown = SetTextParsed(next);
    // WM_SETTEXT has updated the amount by now. At zero the caret goes before the decimal
    // separator, ready for a new integer part.
    if (m_dMagnitude == 0.0) {
        const int shownDecimal = m_pFormat->FindDecimalSeparator(shown);
        nextCaret = shownDecimal >= 0 ? shownDecimal : CurrencyAfterLastDigit(*m_pFormat, shown);
    } else if (nextCaret < 0) {
        // The digits before the deletion keep their count: deleting the 2 of "1,234" shows "134",
        // and ordinal 1 is the 3 at index 1.
        nextCaret = FindNthDigit(k, shown);
        if (nextCaret < 0) {
            nextCaret = shown.GetLength();
        }
    }
    PlaceCaret(std::min(nextCaret, shown.GetLength()), FALSE);
    if (shown.Compare(old) != 0) {
        SaveUndoState(old, c0);
        NotifyParent(EN_UPDATE);
        InvalidateEdit();
        NotifyParent(EN_CHANGE);
    }
    m_nSelAnchor = -1;
    m_nSelEnd = 0;
}

void CGXBCurrencyEdit::BackspaceChar() {
    if (IsReadOnly()) {
        return;
    }
    if (HasSelection()) {
        DeleteChar();
        return;
    }
    const CString old = GetText();
    int first = 0;
    int last = 0;
    if (!m_pFormat->FindNumberExtent(old, &first, &last) || m_nCaret <= first) {
        return;
    }
    // k is the ordinal of the last digit before the caret, so a separator between them is skipped:
    // behind the comma of "1,234" the 1 is deleted.
    const int k = m_nCaret >= 2 ? CountDigitsBefore(m_nCaret, old) - 1 : 0;
    const int p = FindNthDigit(k, old);
    if (p < 0) {
        return;
    }
    const int c0 = m_nCaret;
    m_nCaret = p + 1;
    const int decimal = m_pFormat->FindDecimalSeparator(old);
    const int h = m_pFormat->m_nMaxIntegerDigits;
    CString next = old;
    int nextCaret = 0;
    if (decimal >= 0 && m_nCaret > decimal) {
        // The place stays and the caret moves left over it: at the end of "1.25" this gives "1.20"
        // with the caret at 3.
        next.SetAt(m_nCaret - 1, u'0');
        nextCaret = m_nCaret - 1;
    } else {
        next.Delete(m_nCaret - 1);
        if (h == -1) {
            // The position is found in the text before reformatting, so it may lie past the shown
            // one: the end of "1,234" gives 4 in "1,23", which the clamp below turns into 3 for
            // "123".
            nextCaret = k - 1 >= 0 ? FindNthDigit(k - 1, next) + 1 : FindNthDigit(0, next);
        } else {
            nextCaret = m_nCaret;
        }
    }
    if (!CurrencyTextHasDigit(next)) {
        next += u'0';
    }
    const CString shown = SetTextParsed(next);
    if (m_dMagnitude == 0.0) {
        const int shownDecimal = m_pFormat->FindDecimalSeparator(shown);
        nextCaret = shownDecimal >= 0 ? shownDecimal + (h == 0 ? 1 : 0) : CurrencyAfterLastDigit(*m_pFormat, shown);
    }
    PlaceCaret(std::clamp(nextCaret, 0, shown.GetLength()), FALSE);
    if (shown.Compare(old) != 0) {
        SaveUndoState(old, c0);
        NotifyParent(EN_UPDATE);
        InvalidateEdit();
        NotifyParent(EN_CHANGE);
    }
}

void CGXBCurrencyEdit::ToggleSign() {
    if (IsReadOnly()) {
        return;
    }
    BOOL beyond = FALSE;
    const BOOL covers = SelectionCoversNumber(&beyond);
    const CString old = GetText();
    int oldFirst = 0;
    int oldLast = 0;
    m_pFormat->FindNumberExtent(old, &oldFirst, &oldLast);
    // A selection reaching beyond the number makes the amount negative whatever its sign was;
    // otherwise the sign flips.
    m_bNegative = covers && beyond ? TRUE : !m_bNegative;
    CString text;
    m_pFormat->FormatValue(m_dMagnitude, &text, m_bNegative);
    SaveUndoState(nullptr, -1);
    SetTextNoParse(text);
    int first = 0;
    int last = 0;
    m_pFormat->FindNumberExtent(text, &first, &last);
    if (covers && beyond) {
        // Only the number is selected now, so the next toggle flips the sign.
        SetSel(first, last + 1);
    } else {
        m_nSelAnchor = -1;
        m_nSelEnd = 0;
        // The caret keeps its distance from the last digit: position 2 in "12.50" becomes 3 in
        // "-12.50".
        PlaceCaret(std::clamp(last + m_nCaret - oldLast, 0, text.GetLength()), FALSE);
    }
    InvalidateEdit();
}

void CGXBCurrencyEdit::Undo() {
    if (IsReadOnly() || !m_bUndoAvailable) {
        return;
    }
    // A copy is needed because the next line overwrites m_undo with the current state, which makes
    // a second undo restore what the first one removed.
    const UndoRecord saved = m_undo;
    SaveUndoState(nullptr, -1);
    // This text is read, unlike in ToggleSign, so the amount follows it back.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(saved.text)));
    // SetSel moves the caret to the selection's end, so the saved caret is restored after it.
    SetSel(saved.anchor, saved.end);
    if (::GetFocus() == m_hWnd) {
        PlaceCaret(saved.caret, FALSE);
    } else {
        m_nCaret = std::clamp(saved.caret, 0, GetText().GetLength());
    }
}

void CGXBCurrencyEdit::CutText() {
    if (IsReadOnly() || !HasSelection()) {
        return;
    }
    CString text;
    GetSelText(text);
    SetClipboardText(text);
    DeleteChar();
}

void CGXBCurrencyEdit::CopyText() {
    if (!HasSelection()) {
        return;
    }
    CString text;
    GetSelText(text);
    SetClipboardText(text);
}

void CGXBCurrencyEdit::PasteText() {
    if (IsReadOnly()) {
        return;
    }
    CString text;
    if (GetClipboardText(text) && FilterPastedText(text)) {
        InsertText(text);
    }
}

void CGXBCurrencyEdit::ClearText() {
    if (IsReadOnly()) {
        return;
    }
    if (!HasSelection()) {
        // Without a selection the whole amount is cleared, and SetAmount records the undo state.
        SetValue(0, TRUE);
    } else {
        CString next;
        ReplaceSelText(u"", next);
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(next)));
        m_nSelAnchor = -1;
        m_nSelEnd = 0;
    }
    if (::GetFocus() == m_hWnd) {
        PlaceCaret(0, FALSE);
    }
}

BOOL CGXBCurrencyEdit::FilterPastedText(CString& text) {
    // A text replacing the whole number may bring its own sign and separators. Within a number
    // only digits fit, so "1,234.50" is pasted as "123450".
    if (!SelectionCoversNumber()) {
        StripNonDigits(text);
    }
    return TRUE;
}
