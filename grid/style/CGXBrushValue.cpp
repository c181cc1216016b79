/*
 * Keeps a brush's style, hatch, pattern index and two colours in two 32-bit words, and converts
 * them to a LOGBRUSH or to a line of numbers and back. The setters replace their own bits and
 * return the brush, so that calls can be chained. Colours are split into kind and bits by
 * StoreGridColor on the way in; the pattern colour is resolved again whenever a LOGBRUSH is
 * filled. GetDescription and SetDescription must agree on the order of the numbers and on the
 * meaning of the kind byte.
 */
#include "grid/style/CGXBrushValue.h"

#include "grid/base/GridArchive.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/runtime/GridNumberText.h"

#include <cstdint>

CGXBrushValue::CGXBrushValue() = default;

CGXBrushValue::CGXBrushValue(LPCTSTR description) {
    SetDescription(description);
}

CGXBrushValue& CGXBrushValue::SetColor(COLORREF color) {
    const GridStoredColor stored = StoreGridColor(color);
    // The mask 0xCF keeps the hatch and, in bits 6 and 7, the background's kind; bits 4 and 5 take
    // the new kind and the upper 24 bits the colour.
    m_word0 = (m_word0 & 0xCF) | (stored.kind << 4) | (stored.bits << 8);
    return *this;
}

CGXBrushValue& CGXBrushValue::SetBkColor(COLORREF color) {
    const GridStoredColor stored = StoreGridColor(color);
    m_word0 = (m_word0 & ~0xC0u) | (stored.kind << 6);
    m_word1 = (m_word1 & 0xFF000000) | (stored.bits & 0xFFFFFF);
    return *this;
}

CGXBrushValue& CGXBrushValue::SetBrush(unsigned style, COLORREF color, unsigned hatch) {
    SetStyle(style);
    SetColor(color);
    SetHatch(hatch);
    SetBkColor(RGB(255, 255, 255));
    // Clearing the pattern comes with every call, so a caller that wants a pattern brush sets its
    // index after this one.
    return SetPattern(kNoPattern);
}

CGXBrushValue& CGXBrushValue::SetStyle(unsigned style) {
    m_word1 = (m_word1 & 0x3FFFFFFF) | ((style & 3) << 30);
    return *this;
}

CGXBrushValue& CGXBrushValue::SetHatch(unsigned hatch) {
    m_word0 = (m_word0 & ~7u) | (hatch & 7);
    return *this;
}

CGXBrushValue& CGXBrushValue::SetPattern(unsigned index) {
    m_word1 = (m_word1 & ~(0x3Fu << 24)) | ((index & 0x3F) << 24);
    return *this;
}

CGXBrushValue& CGXBrushValue::MakeBlackAndWhite() {
    if (GetStyle() == kSolid) {
        return SetColor(RGB(255, 255, 255)).SetBkColor(RGB(0, 0, 0));
    }
    return SetBkColor(RGB(255, 255, 255)).SetColor(RGB(0, 0, 0));
}

void CGXBrushValue::GetLogBrushValues(LOGBRUSH& logBrush) const {
    // The Style values equal GDI's BS_SOLID, BS_NULL, BS_HATCHED and BS_PATTERN, so the style is
    // copied without a table. Renumbering the enum would break this.
    logBrush.lbStyle = GetStyle();
    logBrush.lbHatch = GetHatch();
    if (GetStyle() == kPattern) {
        if (GetPattern() < static_cast<unsigned>(CGXDrawingAndFormatting::kPatternCount)) {
            CBitmap* pattern = GetDrawingAndFormatting()->GetPatternBitmap(static_cast<int>(GetPattern()));
            // For a pattern brush GDI takes the bitmap's handle in lbHatch, which replaces the
            // hatch stored above.
            logBrush.lbHatch = pattern ? reinterpret_cast<std::uintptr_t>(pattern->m_hObject) : 0;
        } else {
            logBrush.lbStyle = kNull;
        }
    }
    logBrush.lbColor = ResolveGridColor(GetColorStored());
}

const LOGBRUSH& CGXBrushValue::GetLogBrush() const {
    static LOGBRUSH shared;
    GetLogBrushValues(shared);
    return shared;
}

namespace {

// The kind byte of a brush's text: one the reader stores back as the same kind and bits. A kind byte of 1
// reads two bytes (a palette index) and a system byte names indexes up to 0xBD, so colours stored from a
// top byte that names neither (three bytes of kind 1, a system index beyond 0xBD) take a top byte of their
// kind that keeps all three bytes.
int BrushTextKindByte(const GridStoredColor& color) {
    if (color.kind == kColorKindSystem) {
        // The index counts down from 0xFE: index 5 is written as 249 and 0xBD as 65.
        return color.bits <= 0xBD ? static_cast<int>(0xFE - color.bits) : 3;
    }
    if (color.kind == 1 && (color.bits & 0xFF0000) != 0) {
        return 5;
    }
    return static_cast<int>(color.kind);
}

} // namespace

CString CGXBrushValue::GetDescription() const {
    const GridStoredColor color = GetColorStored();
    const DWORD background = GetBkColorStored().bits;
    const int kindByte = BrushTextKindByte(color);
    const unsigned second = GetStyle() == kPattern ? GetPattern() : GetHatch();
    CString text;
    text.Format(u"%lu %ld %d %d %d %d %d %d %d", static_cast<unsigned long>(GetStyle()),
                static_cast<long>(second), static_cast<int>(color.bits & 0xFF),
                static_cast<int>((color.bits >> 8) & 0xFF), static_cast<int>((color.bits >> 16) & 0xFF),
                static_cast<int>(background & 0xFF), static_cast<int>((background >> 8) & 0xFF),
                static_cast<int>((background >> 16) & 0xFF), kindByte);
    return text;
}

CGXBrushValue& CGXBrushValue::SetDescription(LPCTSTR text) {
    long n[9] = {};
    // Numbers missing from the text stay 0, so one without the ninth number is read as kind 0.
    const int count = ReadBlankSeparatedNumbers(text, n, 9);
    if (count < 5) {
        SetColor(0);
        return SetBkColor(0);
    }
    const auto byte = [](long value) { return static_cast<DWORD>(value) & 0xFF; };
    // The style goes first because it decides whether the second number is a pattern index or a
    // hatch; the one not named keeps its old value.
    SetStyle(static_cast<unsigned>(n[0]));
    if (GetStyle() == kPattern) {
        SetPattern(static_cast<unsigned>(n[1]));
    } else {
        SetHatch(static_cast<unsigned>(n[1]));
    }
    const DWORD bytes = byte(n[2]) | byte(n[3]) << 8 | byte(n[4]) << 16;
    DWORD color = bytes | static_cast<DWORD>(n[8]) << 24;
    if (count == 9 && n[8] == 1) {
        // Drops the third byte, since a palette index has two: bytes 5, 1 and 9 with kind 1 give
        // 0x01000105.
        color = 0x1000000 | (bytes & 0xFFFF);
    } else if (count == 9 && n[8] == 2) {
        color = 0x2000000 | bytes;
    }
    SetColor(color);
    return SetBkColor(count >= 8 ? byte(n[5]) | byte(n[6]) << 8 | byte(n[7]) << 16 : 0);
}

void SerializeBrush(CArchive& ar, CGXBrushValue& brush) {
    RequireFeature(GridLibraryState::Instance().styleSerializeImp)->SerializeBrush(ar, brush);
}
