/*
 * Collects typed digits in m_typed, apart from the field's value, until Commit offers them to the
 * owner. A positive m_typedDigits means that typing is under way, and it decides which of the two
 * numbers is drawn. A full field, a change of selection, a key that is no digit and a cancel all
 * commit. The owner is told with kNotifyTyping when the first digit is typed (1) and when typing
 * ends (0).
 */
#include "grid_input/CGXBDTNumericGadget.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/display/MessageBox.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

IMPLEMENT_DYNCREATE(CGXBDTNumericGadget, CGXBDTGadget)

namespace {

constexpr UINT kNumericGadgetFormat = DT_CENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX;

BOOL IsNumericGadgetDigitKey(UINT key) {
    return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
}

} // namespace

BOOL CGXBDTNumericGadget::Initialise(CGXBDateTimeCtrl* owner, int minimum, int maximum, int initial,
                                     BOOL zeroFill, int id) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = initial;
    m_zeroFill = zeroFill;
    m_digits = maximum <= 9 ? 1 : maximum <= 99 ? 2 : maximum <= 999 ? 3 : 4;
    return CGXBDTGadget::Initialise(owner, id);
}

CString CGXBDTNumericGadget::FormatNumber(int number) const {
    CString text;
    if (m_zeroFill) {
        CString pattern;
        // The first Format only builds the pattern: "%%" becomes "%", so two digits give "%02d"
        // and 7 is shown as "07".
        pattern.Format(u"%%0%dd", m_digits);
        text.Format(pattern, number);
    } else {
        text.Format(u"%d", number);
    }
    return text;
}

void CGXBDTNumericGadget::SetTyped(int value, int digits) {
    m_typed = value;
    m_typedDigits = digits;
}

void CGXBDTNumericGadget::CalcSize(CDC* dc) {
    // As wide as the field's widest number, so that the fields after it stay put while it changes.
    const CSize size = MeasureGadgetText(dc, CString(u"00000").Left(m_digits));
    m_rect.SetRect(0, 0, size.cx, size.cy);
}

void CGXBDTNumericGadget::Draw(CDC* dc) {
    CRect r = m_rect;
    if (m_selected) {
        dc->FillSolidRect(&r, GridSysColorCache::GetColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(GridSysColorCache::GetColor(COLOR_HIGHLIGHTTEXT));
    } else {
        // In the owner's text colour, which it has set: the field lies on the owner's background (a cell's
        // interior), where the window's text colour would vanish on a dark cell.
        dc->FillSolidRect(&r, GetBkColor());
    }
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(GetDisplayText(), &r, kNumericGadgetFormat);
}

BOOL CGXBDTNumericGadget::SetSelected(BOOL selected) {
    // Runs before the selection changes. The result is ignored, so a refused number does not keep
    // the highlight in the field.
    if (IsTyping()) {
        Commit();
    }
    return CGXBDTGadget::SetSelected(selected);
}

BOOL CGXBDTNumericGadget::Commit() {
    // Typing ends before the owner is called, so that a redraw or a selection change made from its
    // handlers does not commit again. m_typed still holds the number.
    m_typedDigits = 0;
    const BOOL accepted = Notify(kNotifyTest, m_id, m_typed);
    if (accepted) {
        // The value changes only after the owner's consent; on a refusal the field falls back to
        // showing the old number.
        m_value = m_typed;
        Notify(kNotifyStore, m_id, m_typed);
    } else {
        ::MessageBeep(0xFFFFFFFF);
        Invalidate(FALSE);
    }
    Notify(kNotifyTyping, m_id, 0);
    return accepted;
}

void CGXBDTNumericGadget::OnChar(UINT character) {
    if (character >= '0' && character <= '9') {
        const int digit = static_cast<int>(character - '0');
        if (!IsTyping()) {
            Notify(kNotifyTyping, m_id, 1);
            m_typed = 0;
        } else if (digit == 0 && m_typed == 0) {
            return;
        }
        m_typed = m_typed * 10 + digit;
        ++m_typedDigits;
        // kNotifyComplete is sent only for a full field whose number was accepted; a refused one
        // ends typing without it.
        if (m_typedDigits >= m_digits && Commit()) {
            Notify(kNotifyComplete, m_id, 0);
        }
        Invalidate(TRUE);
        return;
    }
    // A character that is no digit throws the typed digits away instead of committing them, and
    // the old value shows again.
    if (IsTyping()) {
        ::MessageBeep(0xFFFFFFFF);
        m_typedDigits = 0;
        Invalidate(FALSE);
        Notify(kNotifyTyping, m_id, 0);
    }
}

void CGXBDTNumericGadget::OnKeyDown(UINT key) {
    // A pending number is stored first, so that a step starts from it; if it is refused, the key
    // is swallowed. Digit keys are exempt, because their digit arrives through OnChar and a commit
    // here would cut the number short.
    if (!IsNumericGadgetDigitKey(key) && IsTyping() && !Commit()) {
        return;
    }
    switch (key) {
    case VK_END:
        Notify(kNotifyMaximum, m_id, 0);
        break;
    case VK_HOME:
        Notify(kNotifyMinimum, m_id, 0);
        break;
    case VK_UP:
    case VK_ADD:
        Notify(kNotifyStepUp, m_id, 0);
        break;
    case VK_DOWN:
    case VK_SUBTRACT:
        Notify(kNotifyStepDown, m_id, 0);
        break;
    default:
        break;
    }
}

void CGXBDTNumericGadget::OnCancelMode() {
    if (IsTyping()) {
        // A cancel does not discard the digits: they are offered to the owner as usual.
        Commit();
    }
}
