/*
 * Treats a string as a list of choices, one per line, with tab-separated columns in each line.
 * Searching and sorting both cut the text into lines with SplitLines and compare one column taken
 * by GetTabColumnText. Either can set the first line aside as a title.
 */
#include "grid/base/GridChoiceList.h"

#include "platform/base/WideRuntime.h"

#include <algorithm>
#include <vector>

namespace {

// Column texts are compared over at most this many characters.
constexpr int kColumnChars = 127;

CString ColumnText(LPCTSTR line, int column) {
    WCHAR buffer[kColumnChars + 1];
    return GetTabColumnText(line, column, buffer, kColumnChars);
}

std::vector<CString> SplitLines(CString text) {
    std::vector<CString> lines;
    // Ends because each call empties the text or takes at least a line break off it. A final break
    // adds no empty line, but blank lines in between are kept.
    while (!text.IsEmpty()) {
        CString line;
        SplitFirstLine(text, line);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// Returns the length of the line cut off, or -1 when no break was found and the whole text was
// taken. "ab\r\ncd" gives 2, line "ab" and text "cd".
int SplitFirstLine(CString& text, CString& line) {
    int end = 0;
    while (end < text.GetLength() && text[end] != u'\r' && text[end] != u'\n') {
        ++end;
    }
    if (end == text.GetLength()) {
        line = text;
        text.Empty();
        return -1;
    }
    line = text.Left(end);
    int next = end + 1;
    if (text[end] == u'\r' && next < text.GetLength() && text[next] == u'\n') {
        ++next;
    }
    text = text.Mid(next);
    return end;
}

// The buffer must hold maxChars + 1 characters. Columns count from 0, and a line with too few
// columns gives an empty string.
LPTSTR GetTabColumnText(LPCTSTR line, int column, LPTSTR buffer, int maxChars) {
    buffer[0] = 0;
    const char16_t* p = line ? line : u"";
    for (int skipped = 0; skipped < column; ++skipped) {
        while (*p && *p != u'\t') {
            ++p;
        }
        if (!*p) {
            return buffer;
        }
        ++p;
    }
    int n = 0;
    while (p[n] && p[n] != u'\t' && n < maxChars) {
        buffer[n] = p[n];
        ++n;
    }
    buffer[n] = 0;
    return buffer;
}

int FindChoiceByColumn(LPCTSTR key, int column, LPCTSTR choices, BOOL skipTitle, CString& line, BOOL exact) {
    line.Empty();
    const CString wanted(key ? key : u"");
    std::vector<CString> lines = SplitLines(choices ? choices : u"");
    const size_t first = skipTitle && !lines.empty() ? 1 : 0;
    for (size_t i = first; i < lines.size(); ++i) {
        const CString text = ColumnText(lines[i], column);
        // The exact test minds case; the other ignores it and accepts any text that begins with
        // the key.
        const bool match = exact ? wcscmp(text, wanted) == 0
                                 : _wcsnicmp(text, wanted, static_cast<size_t>(wanted.GetLength())) == 0;
        if (match) {
            line = lines[i];
            // The index leaves out a skipped title, so the line right after it is 0.
            return static_cast<int>(i - first);
        }
    }
    return -1;
}

void SortChoiceLines(CString& choices, int column, BOOL keepTitle) {
    std::vector<CString> lines = SplitLines(choices);
    const auto first = lines.begin() + (keepTitle && !lines.empty() ? 1 : 0);
    const auto sortKey = [column](const CString& line) { return column <= 0 ? line : ColumnText(line, column); };
    // The stable sort keeps lines with equal keys in their former order.
    std::stable_sort(first, lines.end(), [&](const CString& a, const CString& b) {
        return _wcsicmp(sortKey(a), sortKey(b)) < 0;
    });
    choices.Empty();
    for (const CString& line : lines) {
        // Each line, the last too, ends in CR LF, whatever break it had before.
        choices += line + u"\r\n";
    }
}
