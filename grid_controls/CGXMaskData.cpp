/*
 * Keeps the text of a masked cell as one string per position in m_data, beside m_maskTexts and
 * m_literalFlags, which SetMask fills from the mask text. Methods that depend on the mask test
 * IsPlain first and then treat m_data as ordinary text bounded by m_nMaxLength. With a mask,
 * SetData and SetDisplayString pass each input character through IsValidChar, which may convert
 * it, before it is stored directly or through InsertChar. Setting a mask does not rebuild the
 * content, so ResetData, or a set call with start -1, has to follow before content and mask agree
 * in length.
 */
#include "grid_controls/CGXMaskData.h"

#include "platform/base/WideRuntime.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGXMaskData, CObject)

CGXMaskData::CGXMaskData() : m_strPrompt(u"_") {}

CGXMaskData::~CGXMaskData() = default;

// A position outside the content answers FALSE, just as a typed character does. InsertChar and
// GetEndPos therefore take a position past the content as filled.
BOOL CGXMaskData::HoldsPrompt(int position) const {
    return position >= 0 && position < m_data.GetSize() && m_data[position] == m_strPrompt;
}

void CGXMaskData::ClearMask() {
    m_maskTexts.RemoveAll();
    m_literalFlags.RemoveAll();
}

void CGXMaskData::SetMask(LPCTSTR mask) {
    if (!mask || !*mask) {
        ClearMask();
        m_nMaxLength = kNoLimit;
        return;
    }
    const CString text(mask);
    // Sized for the longest case of one position per character. An escaping backslash takes no
    // position, so the arrays are cut to `position` at the end: `\A#` gives the literal A at 0 and
    // the input # at 1.
    m_maskTexts.SetSize(text.GetLength());
    m_literalFlags.SetSize(text.GetLength());
    int position = 0;
    BOOL escaped = FALSE;
    for (int i = 0; i < text.GetLength(); ++i) {
        const TCHAR c = text[i];
        // The test on `escaped` lets a second backslash through, so two in a row give one literal
        // backslash. A single one at the very end of the mask adds no position.
        if (!escaped && c == u'\\') {
            escaped = TRUE;
            continue;
        }
        m_maskTexts[position] = CString(c);
        m_literalFlags[position] = escaped || !IsMaskChar(c) ? 1 : 0;
        escaped = FALSE;
        ++position;
    }
    m_maskTexts.SetSize(position);
    m_literalFlags.SetSize(position);
}

void CGXMaskData::GetData(CString& out, int first, int last, BOOL trim) {
    if (IsPlain()) {
        GetDisplayString(out, first, last);
        return;
    }
    out.Empty();
    const int end = last < 0 ? GetMaskLength() - 1 : std::min(last, GetMaskLength() - 1);
    // Under ##-## the content 12-3_ gives "123 ", or "123" once trimmed. The blank for a prompt
    // keeps later characters in their places: 1_-34 gives "1 34".
    for (int i = std::max(first, 0); i <= end && i < m_data.GetSize(); ++i) {
        if (IsLiteral(i)) {
            continue;
        }
        out += HoldsPrompt(i) ? CString(u" ") : m_data[i];
    }
    if (trim) {
        out.TrimRight();
    }
}

int CGXMaskData::SetData(LPCTSTR text, int start, BOOL insert) {
    if (IsPlain()) {
        return SetDisplayString(text, start, insert);
    }
    if (start == -1) {
        ResetData();
        start = 0;
    }
    const int length = GetMaskLength();
    if (length == 0 || start < 0 || start >= length) {
        return -1;
    }
    if (IsLiteral(start)) {
        start = NextInputPos(start);
        if (start == -1) {
            return -1;
        }
    }
    // Literals are stepped over in the mask but not in the text. Under ##-##, "1234" fills
    // positions 0, 1, 3 and 4 and returns 5, while "12-34" stops at its dash and returns 3.
    int position = start;
    for (LPCTSTR p = text; p && *p && position < length; ++p) {
        while (position < length && IsLiteral(position)) {
            ++position;
        }
        CString c(*p);
        // The bound is tested again because skipping literals may have reached the end. `c` goes
        // by reference, and what is stored is the converted text.
        if (position >= length || !IsValidChar(position, c)) {
            break;
        }
        if (insert) {
            int next = -1;
            if (!InsertChar(position, c, next)) {
                break;
            }
        } else {
            m_data.SetAtGrow(position, c);
        }
        ++position;
    }
    return position;
}

void CGXMaskData::GetDisplayString(CString& out, int first, int last) {
    out.Empty();
    const int size = static_cast<int>(m_data.GetSize());
    const int end = last < 0 || last >= size ? size - 1 : last;
    for (int i = std::max(first, 0); i <= end; ++i) {
        out += m_data[i];
    }
}

int CGXMaskData::SetDisplayString(LPCTSTR text, int start, BOOL insert) {
    if (start == -1) {
        ResetData();
        start = 0;
    }
    const CString display(text ? text : u"");
    if (IsPlain()) {
        if (start < 0) {
            return -1;
        }
        // Replacing sets the exact size, so old text behind the new is dropped: "xy" written at 1
        // over "abcd" leaves "axy". Inserting keeps it and grows through InsertChar.
        if (!insert) {
            m_data.SetSize(start + display.GetLength());
        }
        int i = start;
        for (int k = 0; k < display.GetLength(); ++k, ++i) {
            if (insert) {
                int next = -1;
                if (!InsertChar(i, CString(display[k]), next)) {
                    return -1;
                }
            } else {
                m_data[i] = CString(display[k]);
            }
        }
        if (m_data.GetSize() > m_nMaxLength) {
            m_data.SetSize(m_nMaxLength);
        }
        return std::min(i, m_nMaxLength);
    }
    const int length = GetMaskLength();
    if (start < 0) {
        return -1;
    }
    // Growing first makes m_data[i] valid for every i the loop reaches. The SetSize after the loop
    // does the opposite and cuts content longer than the mask.
    if (m_data.GetSize() < length) {
        m_data.SetSize(length);
    }
    int i = start;
    for (int k = 0; k < display.GetLength() && i < length; ++k, ++i) {
        CString c(display[k]);
        // Unlike in SetData, the text must carry the literals: under ##-##, "12-34" from 0 returns
        // 5 and "1234" returns -1 at position 2. Characters stored before the refused one stay.
        if (IsLiteral(i)) {
            if (c != m_maskTexts[i]) {
                return -1;
            }
            if (!insert) {
                m_data[i] = c;
            }
            continue;
        }
        if (!IsValidChar(i, c)) {
            return -1;
        }
        if (insert) {
            int next = -1;
            if (!InsertChar(i, c, next)) {
                return -1;
            }
        } else {
            m_data[i] = c;
        }
    }
    m_data.SetSize(length);
    return i;
}

BOOL CGXMaskData::IsValidChar(int position, CString& text) {
    if (IsPlain()) {
        return TRUE;
    }
    if (position < 0 || position >= GetMaskLength() || IsLiteral(position) || text.GetLength() != 1) {
        return FALSE;
    }
    const TCHAR c = text[0];
    // Blank and prompt are settled before the mask character is looked at, so even # accepts them.
    // A prompt character typed at & counts as an empty position from then on.
    if (c == u' ') {
        text = m_strPrompt;
        return TRUE;
    }
    if (text == m_strPrompt) {
        return TRUE;
    }
    switch (m_maskTexts[position][0]) {
    case u'#':
        return iswdigit(c) != 0;
    case u'&':
        return TRUE;
    case u'?':
        return iswalpha(c) != 0;
    case u'A':
        return iswalnum(c) != 0;
    case u'L':
        if (!iswalpha(c)) {
            return FALSE;
        }
        text = CString(towlower(c));
        return TRUE;
    case u'U':
        if (!iswalpha(c)) {
            return FALSE;
        }
        text = CString(towupper(c));
        return TRUE;
    // Reached when an overriding IsMaskChar makes input positions of a character this switch does
    // not know.
    default:
        return FALSE;
    }
}

int CGXMaskData::NextInputPos(int position) {
    const int bound = IsPlain() ? m_nMaxLength : GetMaskLength();
    if (bound < 1 || position >= bound) {
        return position;
    }
    // `position` is below `bound`, so adding 1 cannot overflow even with kNoLimit. Plain text has
    // no literals: with a limit of 3, position 1 gives 2 and position 2 gives -1.
    for (int i = std::max(position + 1, 0); i < bound; ++i) {
        if (!IsLiteral(i)) {
            return i;
        }
    }
    return -1;
}

int CGXMaskData::PrevInputPos(int position) {
    if (IsPlain()) {
        return position > 0 ? position - 1 : -1;
    }
    // Passing the mask length gives the last input position, which InsertChar relies on.
    for (int i = std::min(position, GetMaskLength()) - 1; i >= 0; --i) {
        if (!IsLiteral(i)) {
            return i;
        }
    }
    return -1;
}

int CGXMaskData::GetEndPos(int position) {
    if (IsPlain()) {
        return std::min(position, GetDataLength());
    }
    if (position <= 0) {
        return 1;
    }
    const int length = GetMaskLength();
    // With 12-__ under ##-##, position 5 falls back to 4, finds a prompt, and the walk over 4, 3
    // and 1 stops at the 2, so the caret is 2. If nothing is typed, the first input position is
    // returned.
    int m = std::min(position, length);
    if (m == length) {
        if (!IsLiteral(m - 1) && !HoldsPrompt(m - 1)) {
            return m;
        }
        m = m - 1;
    }
    const int after = IsLiteral(m) ? NextInputPos(m) : m;
    // A typed character at or after `m` means that the caret already lies in the text, so it
    // stays.
    if (after != -1 && !HoldsPrompt(after)) {
        return m;
    }
    int p = IsLiteral(m) ? PrevInputPos(m) : m;
    while (p > 0) {
        if (!HoldsPrompt(p)) {
            return p + 1;
        }
        p = PrevInputPos(p);
    }
    if (p == 0 && !HoldsPrompt(0)) {
        return 1;
    }
    return NextInputPos(-1);
}

BOOL CGXMaskData::InsertChar(int position, LPCTSTR text, int& newPos) {
    newPos = -1;
    const CString c(text ? text : u"");
    if (IsPlain()) {
        if (GetDataLength() >= m_nMaxLength || position < 0 || position > GetDataLength()) {
            return FALSE;
        }
        m_data.InsertAt(position, c);
        newPos = position + 1;
        return TRUE;
    }
    const int length = GetMaskLength();
    if (position < 0 || position >= length || IsLiteral(position)) {
        return FALSE;
    }
    const int last = PrevInputPos(length);
    if (last == -1) {
        return FALSE;
    }
    // Finds the last typed character; the prompts behind it are the room for shifting.
    int filled = last;
    while (filled != -1 && HoldsPrompt(filled)) {
        filled = PrevInputPos(filled);
    }
    if (filled == last) {
        return FALSE; // no room: the last input position is taken
    }
    // Runs from the right so that each character is copied on before its position is overwritten.
    // Inserting 9 at 0 into 12-__ moves the 2 from 1 to 3 and the 1 from 0 to 1, giving 91-2_ with
    // newPos 1.
    for (int q = filled; q != -1 && q >= position; q = PrevInputPos(q)) {
        m_data.SetAtGrow(NextInputPos(q), m_data[q]);
    }
    m_data.SetAtGrow(position, c);
    const int next = NextInputPos(position);
    newPos = next == -1 ? position + 1 : next;
    return TRUE;
}

void CGXMaskData::DeleteRange(int from, int to) {
    if (IsPlain()) {
        const int first = std::clamp(to, 0, GetDataLength());
        // `from` is the end of the removed part and `to` its start. Clamping the end to at least
        // `first` makes a reversed range delete nothing.
        const int end = std::clamp(from, first, GetDataLength());
        if (end > first) {
            m_data.RemoveAt(first, end - first);
        }
        return;
    }
    const int length = GetMaskLength();
    if (from < 0 || from > length || to < 0 || to >= length) {
        return;
    }
    if (IsLiteral(to)) {
        // A caret on a literal deletes from the input position after it.
        to = NextInputPos(to);
        if (to == -1 || to > from) {
            return;
        }
        // Both now name the same character, so `from` moves one input position on and that
        // character is deleted: (3, 2) on 12-34 gives 12-4_. With no further input position,
        // `length` skips the copying and leaves just the filling with prompts.
        if (to == from) {
            from = NextInputPos(from);
            from = from == -1 ? length : from;
        }
    }
    if (from < length && IsLiteral(from)) {
        from = NextInputPos(from);
    }
    // Copies from the left, so a source is read before it is overwritten. On 12-34, (1, 0) moves
    // 2, 3 and 4 one input position back and clears the last, giving 23-4_.
    while (from != -1 && from < length && to != -1) {
        m_data.SetAtGrow(to, m_data[from]);
        from = NextInputPos(from);
        to = NextInputPos(to);
    }
    for (int q = to; q != -1 && q < length; q = NextInputPos(q)) {
        m_data.SetAtGrow(q, m_strPrompt);
    }
}

BOOL CGXMaskData::IsDataValid() {
    if (IsPlain()) {
        return GetDataLength() <= m_nMaxLength;
    }
    const int length = GetMaskLength();
    if (GetDataLength() != length) {
        return FALSE;
    }
    for (int i = 0; i < length; ++i) {
        if (IsLiteral(i)) {
            if (m_data[i] != m_maskTexts[i]) {
                return FALSE;
            }
            continue;
        }
        // A copy is checked because IsValidChar converts its argument. The content stays as it is,
        // and a letter in the wrong case at L or U still counts as valid.
        CString c = m_data[i];
        if (!IsValidChar(i, c)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CGXMaskData::IsMaskEmpty() {
    return GetMaskLength() == 0;
}

int CGXMaskData::GetDataLength() {
    return static_cast<int>(m_data.GetSize());
}

int CGXMaskData::PosToDisplay(int position) {
    return position;
}

int CGXMaskData::DisplayToPos(int index) {
    return index;
}

void CGXMaskData::ResetData() {
    if (IsPlain()) {
        m_data.RemoveAll();
        return;
    }
    const int length = GetMaskLength();
    m_data.SetSize(length);
    for (int i = 0; i < length; ++i) {
        m_data[i] = IsLiteral(i) ? m_maskTexts[i] : m_strPrompt;
    }
}

int CGXMaskData::GetMaxLength() {
    return m_nMaxLength;
}

void CGXMaskData::SetMaxLength(int length) {
    // Plain content that is already longer is not cut here; IsDataValid then returns FALSE and
    // InsertChar refuses to add more.
    m_nMaxLength = length;
}

BOOL CGXMaskData::IsMaskChar(TCHAR c) {
    return c == u'#' || c == u'&' || c == u'?' || c == u'A' || c == u'L' || c == u'U';
}

BOOL CGXMaskData::IsLiteral(int position) {
    if (IsPlain()) {
        return FALSE;
    }
    return position >= 0 && position < m_literalFlags.GetSize() && m_literalFlags[position] != 0;
}

BOOL CGXMaskData::SetPromptChar(LPCTSTR prompt, BOOL updateData) {
    const CString text(prompt ? prompt : u"");
    if (text.GetLength() > 1) {
        return FALSE;
    }
    const CString next = text.IsEmpty() ? CString(u"_") : text;
    // Must run before m_strPrompt changes, since the old prompt is what marks a position as empty.
    // Without updateData, old prompts left in the content count as typed characters once the
    // prompt differs.
    if (updateData) {
        for (int i = 0; i < GetMaskLength() && i < GetDataLength(); ++i) {
            if (!IsLiteral(i) && m_data[i] == m_strPrompt) {
                m_data[i] = next;
            }
        }
    }
    m_strPrompt = next;
    return TRUE;
}
