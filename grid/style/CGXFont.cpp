/*
 * Packs a font's attributes into two words and builds a LOGFONT from them on demand. The words
 * without their lowest bit are the key of a record in the font-face table's map, and that lowest
 * bit says whether this font holds a reference to the record. Because the key comes from the
 * words, a held record must be let go before any other bit changes; the setters do this through
 * ReleaseDataIfHeld. AcquireFontData takes the reference again, under the new key, when the
 * LOGFONT is next asked for. Face names live in the table too, and the font stores just their
 * index.
 */
#include "grid/style/CGXFont.h"

#include "grid/base/GridArchive.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFontFaceTable.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/SystemMetrics.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Interlocked.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Lets an archive create a CGXFont by its class name, which needs the default constructor;
// ReadFontFromArchive relies on this class information.
IMPLEMENT_SERIAL(CGXFont, CObject, 0)

CGXFont::CGXFont() = default;

CGXFont::CGXFont(const CGXFont& other) : CObject(), m_wordA(other.m_wordA), m_wordB(other.m_wordB) {
    if (m_wordA & kHeldFlag) {
        // The copied word already carries the held flag, so the count must go up here; otherwise
        // the two destructors would drop one reference twice.
        InterlockedIncrement(&GetFontFaceTable().FontData().SetAt(GetKey()).refCount);
    }
}

CGXFont::~CGXFont() {
    ReleaseDataIfHeld();
}

CGXFont::CGXFont(LPCTSTR description) : CGXFont() {
    SetDescription(description);
}

void CGXFont::Serialize(CArchive& ar) {
    RequireFeature(GridLibraryState::Instance().styleSerializeImp)->SerializeFont(ar, *this);
}

void CGXFont::WriteProfile(LPCTSTR section, LPCTSTR entry) const {
    if (CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp) {
        profile->WriteFontProfile(*this, section, entry);
    }
}

CGXFont& CGXFont::Assign(const CGXFont& other) {
    // Equal keys mean equal attributes, whatever the held flags say, so this font keeps its own
    // flag and reference as they are.
    if (&other == this || GetKey() == other.GetKey()) {
        return *this;
    }
    // Must run before the words are overwritten, as the old key is needed to find the old record.
    ReleaseDataIfHeld();
    m_wordA = other.m_wordA;
    m_wordB = other.m_wordB;
    if (m_wordA & kHeldFlag) {
        InterlockedIncrement(&GetFontFaceTable().FontData().SetAt(GetKey()).refCount);
    }
    return *this;
}

void CGXFont::SetWords(DWORD wordA, DWORD wordB) {
    ReleaseDataIfHeld();
    // A held flag from outside would claim a reference that was never counted, so it is masked
    // off. Word B keeps the ten bits of the face index.
    m_wordA = wordA & ~kHeldFlag;
    m_wordB = wordB & 0x3FF;
}

CGXFont& CGXFont::Clear() {
    ReleaseDataIfHeld();
    m_wordA = kEmptyWordA;
    m_wordB = kEmptyWordB;
    return *this;
}

CGXFont& CGXFont::SetDefault() {
    LOGFONTW logFont{};
    const char16_t face[] = u"Arial";
    std::copy(std::begin(face), std::end(face), logFont.lfFaceName);
    logFont.lfPitchAndFamily = 34;
    if (GetSystemMetrics(SM_DBCSENABLED)) {
        HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
        if (!stock) {
            stock = GetStockObject(SYSTEM_FONT);
        }
        if (stock) {
            // Overwrites the whole structure, including the Arial set above, so the fields fixed
            // by the default are assigned after it.
            GetObjectW(stock, sizeof logFont, &logFont);
        }
    }
    // At 96 pixels per inch, 11 pixels become 11 * 288 / 96 = 33 quarter points, which is 8.25
    // points.
    logFont.lfHeight = -11;
    logFont.lfWeight = 400;
    logFont.lfItalic = 0;
    logFont.lfUnderline = 0;
    return SetLogFont(logFont);
}

// Replaces one field of word A. The mask is given unshifted and the shift is the field's lowest
// bit: SetField(0x3FF, 8, 40) puts 40 quarter points, or 10 points, into bits 8 to 17.
void CGXFont::SetField(DWORD mask, int shift, DWORD value) {
    ReleaseDataIfHeld();
    m_wordA = (m_wordA & ~(mask << shift)) | ((value & mask) << shift);
}

// Marks the attribute as set even when the value is FALSE, so "not italic" differs from "italic
// not set" when fonts are merged.
void CGXFont::SetFlag(DWORD setFlag, DWORD valueFlag, BOOL value) {
    ReleaseDataIfHeld();
    m_wordA |= setFlag;
    m_wordA = value ? (m_wordA | valueFlag) : (m_wordA & ~valueFlag);
}

CGXFont& CGXFont::SetWeight(LONG weight) {
    SetField(0xF, 4, FontWeightToCode(weight));
    return *this;
}

CGXFont& CGXFont::SetItalic(BOOL italic) {
    SetFlag(kItalicSet, kItalicValue, italic);
    return *this;
}

CGXFont& CGXFont::SetUnderline(BOOL underline) {
    SetFlag(kUnderlineSet, kUnderlineValue, underline);
    return *this;
}

CGXFont& CGXFont::SetStrikeOut(BOOL strikeOut) {
    SetFlag(kStrikeOutSet, kStrikeOutValue, strikeOut);
    return *this;
}

// Weight, size, orientation and face have no flag of their own; a reserved code stands for not
// set. Excluding one therefore loses its value, and including it again changes no attribute.
CGXFont& CGXFont::SetIncludeWeight(BOOL include) {
    ReleaseDataIfHeld();
    if (!include) {
        SetField(0xF, 4, kWeightNotSet);
    }
    return *this;
}

CGXFont& CGXFont::SetIncludeItalic(BOOL include) {
    ReleaseDataIfHeld();
    // Only the set flag changes; the value bit stays and shows again when the attribute is
    // included later. The value bit is also still part of the key.
    m_wordA = include ? (m_wordA | kItalicSet) : (m_wordA & ~kItalicSet);
    return *this;
}

CGXFont& CGXFont::SetIncludeUnderline(BOOL include) {
    ReleaseDataIfHeld();
    m_wordA = include ? (m_wordA | kUnderlineSet) : (m_wordA & ~kUnderlineSet);
    return *this;
}

CGXFont& CGXFont::SetIncludeStrikeOut(BOOL include) {
    ReleaseDataIfHeld();
    m_wordA = include ? (m_wordA | kStrikeOutSet) : (m_wordA & ~kStrikeOutSet);
    return *this;
}

CGXFont& CGXFont::SetIncludeSize(BOOL include) {
    if (!include) {
        SetField(0x3FF, 8, 0);
    }
    return *this;
}

CGXFont& CGXFont::SetIncludeOrientation(BOOL include) {
    if (!include) {
        SetField(0x1FF, 21, kOrientationNotSet);
    }
    return *this;
}

CGXFont& CGXFont::SetIncludeFaceName(BOOL include) {
    if (!include) {
        SetFaceIndex(kNoFontFace);
    }
    return *this;
}

CGXFont& CGXFont::SetOrientation(LONG tenths) {
    SetField(0x1FF, 21, FontOrientationToCode(tenths));
    return *this;
}

CGXFont& CGXFont::SetSize(double points) {
    SetField(0x3FF, 8, FontSizeToCode(points));
    return *this;
}

CGXFont& CGXFont::SetSizeCode(DWORD quarterPoints) {
    // Clamped instead of masked, because a larger number cut to ten bits would wrap to a small
    // size. The limit of 1023 is 255.75 points.
    SetField(0x3FF, 8, std::min<DWORD>(quarterPoints, 1023));
    return *this;
}

CGXFont& CGXFont::SetFaceIndex(int index) {
    ReleaseDataIfHeld();
    m_wordB = (m_wordB & ~0x3FFu) | (static_cast<DWORD>(index) & 0x3FF);
    return *this;
}

CGXFont& CGXFont::SetFaceName(LPCTSTR name) {
    return SetFaceIndex(GetFontFaceIndex(name));
}

CString CGXFont::GetFaceName() const {
    const GXFontFaceRecord* record = GetFontFace(GetFaceIndex());
    return record ? CString(record->name) : CString();
}

CGXFont& CGXFont::SetLogFont(const LOGFONTW& logFont) {
    ReleaseDataIfHeld();
    CGXFontFaceTable& table = GetFontFaceTable();
    // Character sets 0 (ANSI) and 1 (default) use the plain face name. Others use "face (script)",
    // the same form in which AddEnumerated enters them, so that the lookup finds the entry with
    // the right character set.
    if (logFont.lfCharSet != 0 && logFont.lfCharSet != 1) {
        CString name;
        name.Format(u"%s (%s)", logFont.lfFaceName,
                    static_cast<LPCTSTR>(table.GetScriptName(logFont.lfCharSet)));
        SetFaceIndex(GetFontFaceIndex(name));
    } else {
        SetFaceIndex(GetFontFaceIndex(logFont.lfFaceName));
    }
    if (logFont.lfHeight != 0) {
        // 288 is 72 points per inch times 4, so the result is in quarter points: a height of -13
        // at 96 pixels per inch gives 39, or 9.75 points. The sign is dropped, so cell and
        // character heights are treated alike.
        SetSize(MulDiv(std::abs(logFont.lfHeight), 288, table.GetLogPixelsY()) * 0.25);
    } else {
        SetField(0x3FF, 8, 0);
    }
    SetField(0xF, 4, FontWeightToCode(logFont.lfWeight));
    SetOrientation(logFont.lfOrientation);
    SetStrikeOut(logFont.lfStrikeOut != 0);
    SetUnderline(logFont.lfUnderline != 0);
    SetItalic(logFont.lfItalic != 0);
    return *this;
}

CGXFont& CGXFont::MergeFont(const CGXFont& other, int mode) {
    if (mode == 3) {
        ReleaseDataIfHeld();
        if (other.GetIncludeWeight()) {
            SetIncludeWeight(FALSE);
        }
        if (other.GetIncludeItalic()) {
            SetIncludeItalic(FALSE);
        }
        if (other.GetIncludeUnderline()) {
            SetIncludeUnderline(FALSE);
        }
        if (other.GetIncludeStrikeOut()) {
            SetIncludeStrikeOut(FALSE);
        }
        if (other.GetIncludeSize()) {
            SetIncludeSize(FALSE);
        }
        if (other.GetIncludeOrientation()) {
            SetIncludeOrientation(FALSE);
        }
        if (other.GetIncludeFaceName()) {
            SetIncludeFaceName(FALSE);
        }
        return *this;
    }
    if (mode == 2) {
        return Assign(other);
    }
    // In mode 1 an attribute already set here wins. With weight 700 here, and weight 400 and
    // italic in the other font, mode 0 gives 400 and italic, while mode 1 keeps 700 and takes
    // italic.
    const bool fill = mode != 0;
    if (other.GetIncludeWeight() && !(fill && GetIncludeWeight())) {
        // Copies the stored code itself, which avoids a conversion to a weight and back; size and
        // orientation are handled alike below.
        SetField(0xF, 4, other.WeightCode());
    }
    if (other.GetIncludeItalic() && !(fill && GetIncludeItalic())) {
        SetItalic(other.GetItalic());
    }
    if (other.GetIncludeUnderline() && !(fill && GetIncludeUnderline())) {
        SetUnderline(other.GetUnderline());
    }
    if (other.GetIncludeStrikeOut() && !(fill && GetIncludeStrikeOut())) {
        SetStrikeOut(other.GetStrikeOut());
    }
    if (other.GetIncludeSize() && !(fill && GetIncludeSize())) {
        SetSizeCode(other.SizeCode());
    }
    if (other.GetIncludeOrientation() && !(fill && GetIncludeOrientation())) {
        SetField(0x1FF, 21, other.OrientationCode());
    }
    if (other.GetIncludeFaceName() && !(fill && GetIncludeFaceName())) {
        SetFaceIndex(other.GetFaceIndex());
    }
    return *this;
}

CString CGXFont::GetDescription() const {
    CString text = GetIncludeFaceName() ? GetFaceName() : CString();
    // The comma is written even for an unset field, because the reader tells fields apart by
    // position.
    const auto field = [&text](BOOL set, long value) {
        text += u',';
        if (set) {
            CString number;
            number.Format(u"%d", static_cast<int>(value));
            text += number;
        }
    };
    // The fraction is cut off, so 8.25 points are written as 8 and read back as 8. The default
    // Arial font gives "Arial,8,400,0,0,0,0".
    field(GetIncludeSize(), static_cast<long>(GetSize()));
    field(GetIncludeWeight(), GetWeight());
    field(GetIncludeItalic(), GetItalic() ? 1 : 0);
    field(GetIncludeUnderline(), GetUnderline() ? 1 : 0);
    field(GetIncludeStrikeOut(), GetStrikeOut() ? 1 : 0);
    field(GetIncludeOrientation(), GetOrientation());
    return text;
}

void CGXFont::GetDescription(LPTSTR buffer, int size) const {
    if (!buffer || size <= 0) {
        return;
    }
    const CString text = GetDescription();
    // One unit is kept back for the terminating zero.
    const int length = std::min(text.GetLength(), size - 1);
    std::copy_n(static_cast<LPCTSTR>(text), length, buffer);
    buffer[length] = 0;
}

CGXFont& CGXFont::SetDescription(LPCTSTR text) {
    if (!text) {
        return *this;
    }
    Clear();
    const CString all(text);
    int comma = all.Find(u',');
    const CString face = (comma < 0 ? all : all.Left(comma)).Left(127);
    if (!face.IsEmpty()) {
        SetFaceName(face);
    }
    // The fields after the face, in the text form's order; each used only when not empty.
    for (int field = 0; field < 6 && comma >= 0; ++field) {
        // With "Arial,10,,1" the passes see "10", an empty weight that stays not set, and "1" for
        // italic; then no comma is left and the loop ends.
        const int start = comma + 1;
        comma = all.Find(u',', start);
        const CString value = comma < 0 ? all.Mid(start) : all.Mid(start, comma - start);
        if (value.IsEmpty()) {
            continue;
        }
        // Text that is no number gives 0, which still counts as a value: it sets a weight of 0,
        // for example, but leaves the size not set.
        const long number = _wtol(value);
        switch (field) {
        case 0: SetSize(static_cast<double>(number)); break;
        case 1: SetWeight(number); break;
        case 2: SetItalic(number != 0); break;
        case 3: SetUnderline(number != 0); break;
        case 4: SetStrikeOut(number != 0); break;
        default: SetOrientation(number); break;
        }
    }
    return *this;
}

BOOL CGXFont::CompareSubset(const CGXFont& other) const {
    if (other.GetIncludeWeight() && (!GetIncludeWeight() || WeightCode() != other.WeightCode())) {
        return FALSE;
    }
    if (other.GetIncludeItalic() && (!GetIncludeItalic() || GetItalic() != other.GetItalic())) {
        return FALSE;
    }
    if (other.GetIncludeUnderline() && (!GetIncludeUnderline() || GetUnderline() != other.GetUnderline())) {
        return FALSE;
    }
    if (other.GetIncludeStrikeOut() && (!GetIncludeStrikeOut() || GetStrikeOut() != other.GetStrikeOut())) {
        return FALSE;
    }
    // No test of this font's own set state is needed from here on: the code for not set can't
    // equal the code of an attribute that the other font sets.
    if (other.GetIncludeSize() && SizeCode() != other.SizeCode()) {
        return FALSE;
    }
    if (other.GetIncludeOrientation() && OrientationCode() != other.OrientationCode()) {
        return FALSE;
    }
    if (other.GetIncludeFaceName() && GetFaceIndex() != other.GetFaceIndex()) {
        return FALSE;
    }
    return TRUE;
}

void CGXFont::BuildLogFont(LOGFONTW& logFont) const {
    logFont = LOGFONTW{};
    if (GetIncludeItalic()) {
        logFont.lfItalic = GetItalic() ? 1 : 0;
    }
    if (GetIncludeUnderline()) {
        logFont.lfUnderline = GetUnderline() ? 1 : 0;
    }
    if (GetIncludeStrikeOut()) {
        logFont.lfStrikeOut = GetStrikeOut() ? 1 : 0;
    }
    CGXFontFaceTable& table = GetFontFaceTable();
    if (SizeCode() != 0) {
        // Reverses SetLogFont: 33 quarter points at 96 pixels per inch give -11. The minus sign
        // asks GDI for the character height, without internal leading. An unset size leaves 0,
        // GDI's default height.
        logFont.lfHeight = -MulDiv(static_cast<int>(SizeCode()), table.GetLogPixelsY(), 288);
    }
    if (GetIncludeWeight()) {
        logFont.lfWeight = static_cast<LONG>(FontWeightFromCode(WeightCode()));
    }
    if (GetIncludeOrientation()) {
        // In GDI's compatible graphics mode both angles have to be the same.
        logFont.lfEscapement = logFont.lfOrientation =
            static_cast<LONG>(FontOrientationFromCode(OrientationCode()));
    }
    if (const GXFontFaceRecord* record = table.GetFace(GetFaceIndex())) {
        size_t length = wcslen(record->name);
        if (record->baseNameLength) {
            // An enumerated "face (script)" entry is cut back to the face, since GDI knows the
            // name without the script; lfCharSet carries the script instead.
            length = std::min<size_t>(length, record->baseNameLength);
        }
        // Leaves the last unit at the zero written when the structure was cleared, so the name
        // stays terminated.
        length = std::min<size_t>(length, LF_FACESIZE - 1);
        std::copy_n(record->name, length, logFont.lfFaceName);
        logFont.lfPitchAndFamily = record->pitchAndFamily;
        if (GetIncludeOrientation() && OrientationCode() > 0) {
            logFont.lfPitchAndFamily = static_cast<BYTE>(logFont.lfPitchAndFamily + 4);
        }
        logFont.lfCharSet = record->charSet;
    }
}

GXFontData& CGXFont::AcquireFontData() const {
    GXFontData& data = GetFontFaceTable().FontData().SetAt(GetKey());
    // The flag limits this font to one reference however often it asks. It is mutable because a
    // const font acquires its record too.
    if (!(m_wordA & kHeldFlag)) {
        InterlockedIncrement(&data.refCount);
        m_wordA |= kHeldFlag;
    }
    // Fonts with the same key share the LOGFONT, so the first one to ask builds it for all of
    // them. The returned reference lasts while some font holds the record.
    if (!data.built) {
        BuildLogFont(data.logFont);
        data.built = TRUE;
    }
    return data;
}

// The key must be the one under which the reference was taken. The held flag is cleared even when
// no record is found, so a second call does nothing.
void CGXFont::ReleaseFontData(ULONGLONG key) const {
    if (m_wordA & kHeldFlag) {
        CGXMapFontData& map = GetFontFaceTable().FontData();
        if (GXFontData* data = map.Lookup(key); data && InterlockedDecrement(&data->refCount) <= 0) {
            map.RemoveKey(key);
        }
    }
    m_wordA &= ~kHeldFlag;
}

void CGXFont::ReleaseDataIfHeld() const {
    if (m_wordA & kHeldFlag) {
        ReleaseFontData(GetKey());
    }
}

const LOGFONTW& CGXFont::GetLogFont() const {
    return AcquireFontData().logFont;
}

LOGFONTW CGXFont::GetLogFontZoomed(int percent) const {
    LOGFONTW logFont = GetLogFont();
    // Works on a copy, leaving the shared record at full size. Integer division cuts towards zero:
    // -11 at 150 percent gives -16.
    logFont.lfHeight = logFont.lfHeight * percent / 100;
    return logFont;
}

DWORD CGXFont::FontSizeToCode(double points) {
    // Cuts to whole quarter points and drops the sign: 8.3 gives 33, or 8.25 points, and -10 gives
    // 40.
    const double code = std::fabs(std::trunc(points * 4));
    return code > 1023 ? 1023 : static_cast<DWORD>(code);
}

DWORD CGXFont::FontOrientationToCode(LONG tenths) {
    if (tenths < 0) {
        // Maps -900 to 2700 and -1 to 3599. The wider type keeps the subtraction from overflowing
        // for angles near the lowest LONG.
        tenths = 3599 - ((3599 - static_cast<long long>(tenths)) % 3600);
    }
    return static_cast<DWORD>(tenths / 10) & 0x1FF;
}

void WriteFontWords(CArchive& ar, const CGXFont& font) {
    // The held flag belongs to this object in memory and is left out. Bytes go out lowest first,
    // so the format doesn't depend on the machine's byte order.
    const DWORD words[2] = {font.GetWordA() & ~1u, font.GetWordB()};
    for (DWORD word : words) {
        for (int i = 0; i < 4; ++i) {
            ar << static_cast<BYTE>(word >> (8 * i));
        }
    }
}

void ReadFontWords(CArchive& ar, CGXFont& font) {
    DWORD words[2] = {};
    for (DWORD& word : words) {
        for (int i = 0; i < 4; ++i) {
            BYTE part = 0;
            ar >> part;
            word |= static_cast<DWORD>(part) << (8 * i);
        }
    }
    // The words are gathered before the font is touched, so an exception while reading leaves it
    // unchanged; SetWords then drops the old record.
    font.SetWords(words[0], words[1]);
}

CGXFont* ReadFontFromArchive(CArchive& ar) {
    return static_cast<CGXFont*>(ar.ReadObject(RUNTIME_CLASS(CGXFont)));
}
