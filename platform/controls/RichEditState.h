// The state of a rich edit control and the operations its messages share: the layout of its text in lines,
// painting and rendering, the selection and the caret, changes with their notifications, streaming and the
// clipboard.
#pragma once

#include "platform/controls/ControlsCommon.h"
#include "platform/controls/RichText.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace controls::richedit {

// The limit of a new control, and the one EM_EXLIMITTEXT 0 sets.
constexpr int kRichDefaultLimit = 32767;
constexpr int kRichZeroLimit = 65536;

// A laid-out line: [start, end) without its paragraph's CR, `next` the position after it (after the CR at the
// end of a paragraph). `xs[i]` is the x of position start + i from the line's left; `x` places it by the
// paragraph's alignment.
struct RichLine {
    int start = 0;
    int end = 0;
    int next = 0;
    int paragraph = 0;
    int x = 0;
    int y = 0;
    int height = 0;
    int ascent = 0;
    int width = 0;
    std::vector<int> xs;
};

struct RichFont {
    HFONT font = nullptr;
    int ascent = 0;
    int descent = 0;
};

// The fonts of the formats in use, by format and resolution; owns them.
class RichFontCache {
public:
    RichFontCache() = default;
    ~RichFontCache() { Clear(); }
    RichFontCache(const RichFontCache&) = delete;
    RichFontCache& operator=(const RichFontCache&) = delete;
    const RichFont& Get(const rich::CharFormat& format, int dpiY);
    void Clear();

private:
    std::map<std::tuple<std::u16string, LONG, DWORD, BYTE, BYTE, int>, RichFont> m_fonts;
};

// Where and how wide text is laid out: the DC that measures, its vertical resolution for the font heights and
// the width lines wrap at (none: one line per paragraph).
struct RichLayoutTarget {
    HDC dc;
    int dpiX;
    int dpiY;
    std::optional<int> wrapWidth;
};

// Lays [from, to) of the text out in lines from y 0.
std::vector<RichLine> LayoutRichText(const rich::RichText& text, int from, int to, const RichLayoutTarget& target,
                                     RichFontCache& fonts);
// Draws a line at (left, top) of the DC; [selFrom, selTo) highlighted when not empty.
void DrawRichLine(HDC dc, const rich::RichText& text, const RichLine& line, int left, int top, int dpiY,
                  RichFontCache& fonts, int selFrom, int selTo);

struct RichEditState {
    HWND hwnd = nullptr;
    rich::RichText doc;
    int anchor = 0;
    int caret = 0;
    rich::CharFormat defaultFormat;
    // What typing at an empty selection uses, once a format was set for it (EM_SETCHARFORMAT SCF_SELECTION).
    std::optional<rich::CharFormat> typingFormat;
    int limit = kRichDefaultLimit;
    bool modified = false;
    DWORD eventMask = 0;
    // The options that are no window styles (ECO_AUTOWORDSELECTION, ECO_SELECTIONBAR).
    DWORD options = 0;
    COLORREF background = 0;
    bool systemBackground = true;
    // EM_SETTARGETDEVICE: the line width in twips (0: the window's width, 1: no wrapping).
    LONG lineWidth = 0;
    bool selectionHidden = false;
    RECT format{};
    bool formatSet = false;
    int firstLine = 0;
    int xOffset = 0;
    bool focused = false;
    bool selecting = false;
    int caretHeight = 0;
    std::vector<RichLine> lines;
    // The height last reported with EN_REQUESTRESIZE (-1: none yet).
    int reportedHeight = -1;
    // EM_UNDO's text and selection.
    std::optional<rich::RichText> undo;
    int undoAnchor = 0;
    int undoCaret = 0;
    RichFontCache fonts;
    // The last EM_FORMATRANGE measured, for EM_DISPLAYBAND.
    std::optional<FORMATRANGE> band;
};

inline DWORD RichStyle(const RichEditState* s) {
    return ClassStyle(s->hwnd);
}
inline bool RichMulti(const RichEditState* s) {
    return RichStyle(s) & ES_MULTILINE;
}
inline bool RichReadOnly(const RichEditState* s) {
    return RichStyle(s) & ES_READONLY;
}
inline int RichLen(const RichEditState* s) {
    return s->doc.Length();
}
inline int RichSelMin(const RichEditState* s) {
    return std::min(s->anchor, s->caret);
}
inline int RichSelMax(const RichEditState* s) {
    return std::max(s->anchor, s->caret);
}

// ---- Layout, painting, rendering (RichEditLayout.cpp)
int ScreenDpi();
// Lays the text out for the window: the format rectangle, the lines, the scroll position kept in range; sends
// EN_REQUESTRESIZE when the text's height changed.
void RelayoutRich(RichEditState* s);
int RichLineOf(const RichEditState* s, int pos);
// The caret's place for a position, in client coordinates, and its line's height.
POINT RichPosToPoint(const RichEditState* s, int pos, int* height = nullptr);
int RichPointToPos(const RichEditState* s, POINT p);
int RichVisibleHeight(const RichEditState* s);
int RichContentHeight(const RichEditState* s);
void PaintRich(RichEditState* s, HDC dc);
LRESULT FormatRichRange(RichEditState* s, bool render, const FORMATRANGE* range);
// Asks the parent for the height the text needs (EN_REQUESTRESIZE), whatever it was before.
void RequestRichResize(RichEditState* s);

// ---- The selection and changes (RichEdit.cpp)
void PlaceRichCaret(RichEditState* s);
// Scrolls so that the caret shows; answers whether anything moved.
bool ScrollRichCaret(RichEditState* s);
void ScrollRichLines(RichEditState* s, int lines);
void SetRichSelection(RichEditState* s, int anchor, int caret);
void SelectRichWord(RichEditState* s, int pos);
// The format typing at the selection gets.
rich::CharFormat RichTypingFormat(const RichEditState* s);
// Replaces the selection by the fragment, within the limit (`user`: typing, pasting, EM_REPLACESEL; they
// notify EN_UPDATE and EN_CHANGE and set the modified flag). FALSE when nothing could change.
bool ReplaceRichSelection(RichEditState* s, const rich::RichText& fragment, bool canUndo, bool user);
// Plain text as a fragment in a format: CR LF, LF and CR end paragraphs.
rich::RichText RichFragmentOf(const RichEditState* s, std::u16string_view text, const rich::CharFormat& format);
// The whole text replaced (WM_SETTEXT, EM_STREAMIN): caret at the start, unmodified, no undo.
void SetRichDocument(RichEditState* s, rich::RichText doc);
// The text with CR LF paragraph ends, of [from, to).
std::u16string RichWindowText(const RichEditState* s, int from, int to);
void RichChanged(RichEditState* s);
void RichKeyDown(RichEditState* s, WPARAM key);
void RichChar(RichEditState* s, char16_t ch);
void CopyRich(RichEditState* s);
void PasteRich(RichEditState* s, UINT onlyFormat = 0);
bool CanPasteRich(UINT format);
void UndoRich(RichEditState* s);
UINT RichTextFormatId();
LRESULT StreamRichIn(RichEditState* s, WPARAM format, EDITSTREAM* stream);
LRESULT StreamRichOut(RichEditState* s, WPARAM format, EDITSTREAM* stream);
// The first match of the text in [range), or -1; `found` gets its range.
LONG FindRichText(const RichEditState* s, WPARAM flags, CHARRANGE range, LPCWSTR what, CHARRANGE* found);
void NotifyRich(RichEditState* s, UINT code);

} // namespace controls::richedit
