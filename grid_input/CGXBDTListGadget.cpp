/*
 * Shows one name of a list and changes it by step keys or typed letters. The step keys only send a
 * code, while a typed letter goes to FindListItem, which offers matching indexes to the owner and
 * has it store the first one accepted. After Initialise this code does not write m_value itself.
 * m_prefix holds the letters typed so far; each letter that extends it restarts the timer, whose
 * tick empties it.
 */
#include "grid_input/CGXBDTListGadget.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/display/MessageBox.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGXBDTListGadget, CGXBDTGadget)

namespace {

constexpr UINT kListGadgetFormat = DT_CENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX;

// Case is ignored: "ma" fits both "March" and "May".
BOOL ListGadgetStartsWith(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

} // namespace

BOOL CGXBDTListGadget::Initialise(CGXBDateTimeCtrl* owner, const CStringArray& texts, int initial, int id) {
    m_texts.RemoveAll();
    m_texts.Append(texts);
    m_value = initial;
    return CGXBDTGadget::Initialise(owner, id);
}

CString CGXBDTListGadget::GetText(int index) const {
    // An index outside the list gives an empty text, so m_value may hold such a number to mean
    // that no name is chosen.
    return index >= 0 && index < GetCount() ? m_texts[index] : CString();
}

void CGXBDTListGadget::CalcSize(CDC* dc) {
    // The widest and the tallest name, so that the fields after it stay put from name to name.
    CSize size(0, 0);
    for (int i = 0; i < GetCount(); ++i) {
        const CSize text = MeasureGadgetText(dc, m_texts[i]);
        size.cx = std::max(size.cx, text.cx);
        size.cy = std::max(size.cy, text.cy);
    }
    m_rect.SetRect(0, 0, size.cx, size.cy);
}

void CGXBDTListGadget::Draw(CDC* dc) {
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
    dc->DrawText(GetDisplayText(), &r, kListGadgetFormat);
}

BOOL CGXBDTListGadget::SetSelected(BOOL selected) {
    StopTimer();
    return CGXBDTGadget::SetSelected(selected);
}

void CGXBDTListGadget::OnKeyDown(UINT key) {
    int code = 0;
    switch (key) {
    case VK_END:
        code = kNotifyMaximum;
        break;
    case VK_HOME:
        code = kNotifyMinimum;
        break;
    case VK_UP:
    case VK_ADD:
        code = kNotifyStepUp;
        break;
    case VK_DOWN:
    case VK_SUBTRACT:
        code = kNotifyStepDown;
        break;
    default:
        // Other keys leave a running type-ahead and its timer alone.
        return;
    }
    // The prefix stays: a letter typed next extends it.
    StopTimer();
    Notify(code, m_id, 0);
}

void CGXBDTListGadget::OnChar(UINT character) {
    // Control characters, such as Backspace (8) or Enter (13), are dropped without a beep and
    // without touching the prefix.
    if (character < 32) {
        return;
    }
    const CString typed(static_cast<WCHAR>(character));
    if (m_prefix.IsEmpty()) {
        // The search starts behind the current name, so in a list of months "j" moves from June to
        // July. The current name is tried last, so it is found again if no other fits.
        if (FindListItem(typed, m_value + 1) < 0) {
            ::MessageBeep(0xFFFFFFFF);
            return;
        }
        Invalidate(TRUE);
        // The prefix is kept only after a hit, so that a letter that found nothing is not extended
        // by the next one.
        m_prefix = typed;
        StartTimer(kTypeAheadMilliseconds);
        return;
    }
    if (m_prefix.GetLength() == 1 && m_prefix.CompareNoCase(typed) == 0) {
        // The same initial again: the next name with it.
        if (FindListItem(typed, m_value + 1) < 0) {
            ::MessageBeep(0xFFFFFFFF);
        } else {
            Invalidate(TRUE);
        }
        // The prefix stays at one letter, so a third press cycles on in the same way.
        StartTimer(kTypeAheadMilliseconds);
        return;
    }
    const CString longer = m_prefix + typed;
    // A longer prefix is tried on the current name first, which stays if it still fits. From
    // January, "m" finds March, "ma" stays there and "may" moves on to May.
    if (FindListItem(longer, m_value) < 0) {
        StopTimer();
        ::MessageBeep(0xFFFFFFFF);
        // The next letter begins a new search; the name found by the shorter prefix stays chosen.
        m_prefix.Empty();
        return;
    }
    m_prefix = longer;
    Invalidate(TRUE);
    StartTimer(kTypeAheadMilliseconds);
}

int CGXBDTListGadget::FindListItem(const CString& prefix, int start) {
    const int count = GetCount();
    if (count == 0) {
        return -1;
    }
    // Callers pass m_value + 1, which lies past the end when the last name is chosen; the search
    // then begins at the top.
    if (start < 0 || start >= count) {
        start = 0;
    }
    // Visits each name once, wrapping at the end: 12 names from 10 on give 10, 11, 0 and so on up
    // to 9.
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        // A name that fits but is refused by the owner is passed over, and the search goes on.
        if (ListGadgetStartsWith(m_texts[index], prefix) && Notify(kNotifyTest, m_id, index)) {
            Notify(kNotifyStore, m_id, index);
            return index;
        }
    }
    return -1;
}

void CGXBDTListGadget::OnTimer() {
    EndTypeAhead();
}

void CGXBDTListGadget::EndTypeAhead() {
    // A thread timer repeats until it is killed, so the first tick has to stop it.
    StopTimer();
    m_prefix.Empty();
}
