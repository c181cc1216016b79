// The rich-text cell's formats: the style's alignment, font and text colour as rich edit formats and back,
// and styles stored into the cell turned into formatting of its RTF.
#include "grid_controls/CGXRichEditCtrl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Translates between a cell style and rich edit formats, and uses that to turn formatting stored
// into a cell into RTF and to read it back. The dwMask bits carry the meaning both ways: a set bit
// means the attribute is given, a clear one means it is left alone. Storing converts the style to
// formats, applies them to the live edit window or to the value in a hidden window, and passes
// what remains to the base class. Reading takes the formats from one of those windows and writes
// the given ones into the style.
void CGXRichEditCtrl::StyleToFormats(PARAFORMAT& paraFormat, CHARFORMAT& charFormat, const CGXStyle& style) {
    std::memset(&paraFormat, 0, sizeof(paraFormat));
    std::memset(&charFormat, 0, sizeof(charFormat));
    paraFormat.cbSize = sizeof(PARAFORMAT);
    charFormat.cbSize = sizeof(CHARFORMAT);
    if (style.GetIncludeHorizontalAlignment()) {
        paraFormat.dwMask |= PFM_ALIGNMENT;
        const int alignment = style.GetHorizontalAlignment();
        paraFormat.wAlignment = alignment == 1 ? PFA_CENTER : alignment == 2 ? PFA_RIGHT : PFA_LEFT;
    }
    if (style.GetIncludeFont()) {
        const CGXFont& font = style.GetFont();
        const struct {
            BOOL included;
            BOOL on;
            DWORD mask;
        } effects[] = {
            {font.GetIncludeWeight(), font.GetWeight() >= 700, CFM_BOLD},
            {font.GetIncludeItalic(), font.GetItalic(), CFM_ITALIC},
            {font.GetIncludeUnderline(), font.GetUnderline(), CFM_UNDERLINE},
            {font.GetIncludeStrikeOut(), font.GetStrikeOut(), CFM_STRIKEOUT},
        };
        for (const auto& effect : effects) {
            // An included attribute that is off sets the mask but not the effect, which actively
            // removes it: weight 400 un-bolds text, while a font without a weight leaves bold as
            // it is. The CFM_ and CFE_ bits of these four have equal values, so one constant
            // serves both fields.
            if (effect.included) {
                charFormat.dwMask |= effect.mask;
                charFormat.dwEffects |= effect.on ? effect.mask : 0;
            }
        }
        if (font.GetIncludeFaceName()) {
            charFormat.dwMask |= CFM_FACE;
            const std::string face = Utf16ToCp1252(std::u16string(font.GetFaceName().GetString()));
            // At most LF_FACESIZE - 1 bytes are copied, so the zero fill above always leaves a
            // terminator.
            std::memcpy(charFormat.szFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
        }
        if (font.GetIncludeSize()) {
            charFormat.dwMask |= CFM_SIZE;
            // yHeight is in twips, 20 to a point: 10.5 points gives 210.
            charFormat.yHeight = static_cast<LONG>(std::lround(font.GetSize() * 20));
        }
        const LOGFONTW& logFont = font.GetLogFont();
        charFormat.bCharSet = logFont.lfCharSet;
        charFormat.bPitchAndFamily = logFont.lfPitchAndFamily;
    }
    if (style.GetIncludeTextColor()) {
        charFormat.dwMask |= CFM_COLOR;
        charFormat.crTextColor = style.GetTextColor();
    }
}

// Sets just the attributes whose mask bit is present. Rich edit clears the bit of an attribute
// that varies within the selection, so text that is partly bold leaves the weight out of the font.
void CGXRichEditCtrl::FormatsToStyle(const PARAFORMAT& paraFormat, const CHARFORMAT& charFormat, CGXStyle& style) {
    if (paraFormat.dwMask & PFM_ALIGNMENT) {
        style.SetHorizontalAlignment(paraFormat.wAlignment == PFA_RIGHT ? 2 : paraFormat.wAlignment == PFA_CENTER ? 1 : 0);
    }
    const DWORD fontBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_SIZE;
    if (charFormat.dwMask & fontBits) {
        CGXFont font;
        if (charFormat.dwMask & CFM_BOLD) {
            // Weights come back as 700 or 400 only; a 900 stored through StyleToFormats reads back
            // as 700.
            font.SetWeight((charFormat.dwEffects & CFE_BOLD) ? 700 : 400);
        }
        if (charFormat.dwMask & CFM_ITALIC) {
            font.SetItalic((charFormat.dwEffects & CFE_ITALIC) != 0);
        }
        if (charFormat.dwMask & CFM_STRIKEOUT) {
            font.SetStrikeOut((charFormat.dwEffects & CFE_STRIKEOUT) != 0);
        }
        if (charFormat.dwMask & CFM_UNDERLINE) {
            font.SetUnderline((charFormat.dwEffects & CFE_UNDERLINE) != 0);
        }
        if (charFormat.dwMask & CFM_FACE) {
            // The length is bounded by the array, so a name that fills it without a terminator is
            // not read past its end.
            const size_t length = strnlen(charFormat.szFaceName, LF_FACESIZE);
            font.SetFaceName(CString(Cp1252ToUtf16(std::string_view(charFormat.szFaceName, length))));
        }
        if (charFormat.dwMask & CFM_SIZE) {
            font.SetSize(charFormat.yHeight / 20.0);
        }
        style.SetFont(font);
    }
    if (charFormat.dwMask & CFM_COLOR) {
        // With automatic colour crTextColor does not apply, so the current system window text
        // colour is stored as a fixed value.
        style.SetTextColor((charFormat.dwEffects & CFE_AUTOCOLOR) ? ::GetSysColor(COLOR_WINDOWTEXT)
                                                                  : charFormat.crTextColor);
    }
}

CString CGXRichEditCtrl::ApplyFormatsToValue(ROWCOL, ROWCOL, const CString& value, const CGXStyle& cellStyle,
                                             CHARFORMAT& charFormat, PARAFORMAT& paraFormat) {
    // The value with the cell's own formats as its defaults, then the new ones over all of it.
    LoadAux(m_convert, value, &cellStyle);
    m_convert.wnd.SetSel(0, -1);
    m_convert.wnd.SetSelectionCharFormat(charFormat);
    m_convert.wnd.SetParaFormat(paraFormat);
    CString rtf;
    GetRTF(&m_convert.wnd, rtf);
    // The window now holds the reformatted text, not the value it was loaded with. Without this
    // reset, LoadAux could take it for that value and skip the reload.
    m_convert.loaded = FALSE;
    return rtf;
}

// Splits a style in two: font, alignment and text colour become formatting of the RTF, and the
// rest goes to the base class. Returns TRUE when either part took effect.
BOOL CGXRichEditCtrl::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                                 const CGXStyle* cellStyle) {
    if (!style || mode == kMergeCopy || mode == kMergeRemove || !GetSafeHwnd()) {
        return CGXControl::StoreStyle(row, col, style, mode, kind, cellStyle);
    }
    PARAFORMAT paraFormat{};
    CHARFORMAT charFormat{};
    StyleToFormats(paraFormat, charFormat, *style);
    // A value alone is kept as it is given (plain text or RTF): there is nothing to apply to it.
    if (!paraFormat.dwMask && !charFormat.dwMask && !style->GetIncludeControlId()) {
        return CGXControl::StoreStyle(row, col, style, mode, kind, cellStyle);
    }
    // A scratch style is composed only when the caller gave no cell style, and each later return
    // has to recycle it.
    CGXStyle* scratch = cellStyle ? nullptr : ComposedStyle(row, col);
    const CGXStyle& cell = cellStyle ? *cellStyle : *scratch;
    // Formats for a cell without text stay in its style: they are the defaults of what is typed there later.
    const BOOL editedHere =
        IsBoundTo(row, col) && m_bActive && !style->GetIncludeValue() && !style->GetIncludeControlId();
    // A value in the incoming style takes precedence over the cell's own, so text and formats
    // stored together are not judged by the old content.
    if (!editedHere && (style->GetIncludeValue() ? style->GetValue() : cell.GetValue()).IsEmpty()) {
        if (scratch) {
            m_pGrid->RecycleStyle(scratch);
        }
        return CGXControl::StoreStyle(row, col, style, mode, kind, cellStyle);
    }
    CGXStyle* copy = m_pGrid->CreateStyle();
    *copy = *style;
    BOOL applied = FALSE;
    if (IsBoundTo(row, col) && m_bActive && !style->GetIncludeValue() && !style->GetIncludeControlId()) {
        // The cell being edited: the formats go to the word and the selection of its window.
        SetWordCharFormat(charFormat);
        SetSelectionCharFormat(charFormat);
        SetParaFormat(paraFormat);
        SetModified(TRUE);
        ReportModified();
        applied = TRUE;
    } else {
        copy->SetValue(ApplyFormatsToValue(row, col, style->GetIncludeValue() ? style->GetValue() : cell.GetValue(),
                                           cell, charFormat, paraFormat));
    }
    // These attributes now live in the RTF or the edit window, so they are removed from the copy
    // to keep them out of the style attributes. The caller's style stays untouched.
    copy->SetInclude(kStyleHorizontalAlignment, FALSE);
    copy->SetInclude(kStyleTextColor, FALSE);
    copy->SetInclude(kStyleFont, FALSE);
    // Storing just bold into the cell being edited leaves an empty include mask: the base class is
    // not called, and applied alone makes the result TRUE.
    const BOOL stored = copy->GetIncludeMask() != 0 && CGXControl::StoreStyle(row, col, copy, mode, kind, cellStyle);
    m_pGrid->RecycleStyle(copy);
    if (scratch) {
        m_pGrid->RecycleStyle(scratch);
    }
    return stored || applied;
}

// For the cell being edited this reports the formats at the window's current selection, unsaved
// changes included. For other cells it reports those common to the whole value.
BOOL CGXRichEditCtrl::CopyValueToStyle(ROWCOL row, ROWCOL col, CGXStyle& style) {
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    CHARFORMAT charFormat{};
    PARAFORMAT paraFormat{};
    if (IsBoundTo(row, col) && m_bActive) {
        GetSelectionCharFormat(charFormat);
        GetParaFormat(paraFormat);
    } else {
        CGXStyle* cell = ComposedStyle(row, col);
        // The cell's style supplies the defaults, so text without formatting of its own reports
        // the style's font and colour.
        LoadAux(m_formats, cell->GetValue(), cell);
        m_pGrid->RecycleStyle(cell);
        m_formats.wnd.SetSel(0, -1);
        m_formats.wnd.GetSelectionCharFormat(charFormat);
        m_formats.wnd.GetParaFormat(paraFormat);
    }
    FormatsToStyle(paraFormat, charFormat, style);
    return (charFormat.dwMask | paraFormat.dwMask) != 0;
}
