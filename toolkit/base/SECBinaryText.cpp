/*
 * Converts bytes to letter text and back, and builds the pieces and keys under which
 * SECPersistentTreeNode stores long binary values.
 */
#include "toolkit/base/SECBinaryText.h"

CString SECBinaryToText(const BYTE* pData, UINT nBytes) {
    std::u16string text;
    text.reserve(std::size_t(nBytes) * 2);
    for (UINT i = 0; i < nBytes; ++i) {
        // Byte 0x1F gives 'P' (15) and then 'B' (1); SECTextToBinary turns that pair back into 15
        // | (1 << 4).
        text += static_cast<char16_t>(u'A' + (pData[i] & 0x0F));
        text += static_cast<char16_t>(u'A' + (pData[i] >> 4));
    }
    return CString(text.c_str());
}

std::vector<BYTE> SECTextToBinary(const CString& text) {
    std::vector<BYTE> data(static_cast<std::size_t>(text.GetLength() / 2));
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int low = (text[static_cast<int>(2 * i)] - u'A') & 0x0F;
        const int high = (text[static_cast<int>(2 * i + 1)] - u'A') & 0x0F;
        data[i] = static_cast<BYTE>(low | (high << 4));
    }
    return data;
}

CString SECBinaryCountKey(LPCTSTR lpszKey) {
    CString key(lpszKey);
    key += u"_BinCount";
    return key;
}

CString SECBinaryChunkKey(LPCTSTR lpszKey, int nChunk) {
    CString key;
    key.Format(u"%s%s%d", lpszKey, u"_BinVal", nChunk);
    return key;
}

std::vector<CString> SECSplitBinaryText(const CString& text) {
    std::vector<CString> chunks;
    // The at == 0 test lets an empty text through once, giving one empty chunk; 252 characters
    // give pieces of 250 and 2.
    for (int at = 0; at == 0 || at < text.GetLength(); at += kSECBinaryChunk) {
        chunks.push_back(text.Mid(at, kSECBinaryChunk));
    }
    return chunks;
}
