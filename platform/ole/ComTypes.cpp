/*
 * Defines the interface ids, the task allocator and the conversion between a GUID and its braced
 * text. Both directions go through the same 16 bytes in text order and the same dash positions, so
 * what one writes the other reads back. The initialisation calls keep no state and succeed each
 * time.
 */
#include "platform/ole/ComTypes.h"

#include "platform/base/WideRuntime.h"

#include <cstdlib>

// The header's extern declarations give these constants external linkage; a const defined without
// them would be private to this source, and other sources would not link.
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ILockBytes = {0x0000000A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStorage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumSTATSTG = {0x0000000D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStorage = {0x0000010A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IAdviseSink = {0x0000010F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr char kGuidHexDigits[] = "0123456789ABCDEF";

// The GUID's 16 bytes in the order its text shows them.
void GuidTextBytes(REFGUID guid, BYTE out[16]) {
    // The number fields go out high byte first whatever the machine's byte order: Data1 0x0000010C
    // gives 00 00 01 0C. Data4 is already a byte sequence and is copied as it stands.
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    }
    out[4] = static_cast<BYTE>(guid.Data2 >> 8);
    out[5] = static_cast<BYTE>(guid.Data2);
    out[6] = static_cast<BYTE>(guid.Data3 >> 8);
    out[7] = static_cast<BYTE>(guid.Data3);
    for (int i = 0; i < 8; ++i) {
        out[8 + i] = guid.Data4[i];
    }
}

// Where the dashes stand between the text's byte pairs.
bool GuidDashAfter(int byteIndex) {
    return byteIndex == 3 || byteIndex == 5 || byteIndex == 7 || byteIndex == 9;
}

} // namespace

LPVOID CoTaskMemAlloc(SIZE_T bytes) {
    // malloc(0) may answer null, which a caller would take for lack of memory, so an empty request
    // gets one byte.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(LPVOID block) {
    std::free(block);
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int units) {
    // Two braces, 32 digits, four dashes and the terminator.
    constexpr int kUnits = 39;
    if (!text || units < kUnits) {
        return 0;
    }
    BYTE bytes[16];
    GuidTextBytes(guid, bytes);
    int at = 0;
    text[at++] = u'{';
    for (int i = 0; i < 16; ++i) {
        text[at++] = static_cast<OLECHAR>(kGuidHexDigits[bytes[i] >> 4]);
        text[at++] = static_cast<OLECHAR>(kGuidHexDigits[bytes[i] & 15]);
        if (GuidDashAfter(i)) {
            text[at++] = u'-';
        }
    }
    text[at++] = u'}';
    text[at++] = 0;
    // The count includes the terminator, so success answers 39. IID_IStream reads
    // {0000000C-0000-0000-C000-000000000046}.
    return at;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (!text || !clsid) {
        return E_INVALIDARG;
    }
    BYTE bytes[16];
    int at = 0;
    if (text[at++] != u'{') {
        return CO_E_CLASSSTRING;
    }
    for (int i = 0; i < 16; ++i) {
        const int high = HexDigitValue(text[at]);
        // The second unit is looked at only once the first proved a digit, so a text that ends
        // early is not read past its terminator.
        const int low = high < 0 ? -1 : HexDigitValue(text[at + 1]);
        if (low < 0) {
            return CO_E_CLASSSTRING;
        }
        bytes[i] = static_cast<BYTE>(high << 4 | low);
        at += 2;
        if (GuidDashAfter(i) && text[at++] != u'-') {
            return CO_E_CLASSSTRING;
        }
    }
    if (text[at] != u'}' || text[at + 1] != 0) {
        return CO_E_CLASSSTRING;
    }
    // `clsid` is written only after the whole text has passed; on failure it keeps its old value.
    clsid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                   static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    clsid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    clsid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        clsid->Data4[i] = bytes[8 + i];
    }
    return S_OK;
}

HRESULT OleInitialize(LPVOID) {
    return S_OK;
}

void OleUninitialize() {}

HRESULT CoInitialize(LPVOID) {
    return S_OK;
}

void CoUninitialize() {}
