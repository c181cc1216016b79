#include "chart/PictureDecoders.h"

#include "platform/base/CFile.h"
#include "platform/resources/Resources.h"
#include "toolkit/images/SECDib.h"
#include "toolkit/images/SECJpeg.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {
std::vector<SRGPictureDecoder>& Decoders() {
    static std::vector<SRGPictureDecoder> decoders = SRGDefaultPictureDecoders();
    return decoders;
}

// A bitmap file whose header claims more pixels than a fill takes (an RLE file of a few bytes can): the
// bitmap file loader would decode them all.
bool BitmapFileTooLarge(const CString& path) {
    BYTE header[26] = {};
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        if (file.Read(header, sizeof header) != sizeof header) {
            return false;
        }
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    if (header[0] != 'B' || header[1] != 'M') {
        return false;
    }
    auto word = [&](int at) { return static_cast<long long>(header[at] | header[at + 1] << 8); };
    auto dword = [&](int at) {
        return static_cast<long long>(static_cast<int32_t>(header[at] | header[at + 1] << 8 |
                                                           header[at + 2] << 16 |
                                                           static_cast<uint32_t>(header[at + 3]) << 24));
    };
    const long long infoSize = dword(14);
    // The old core header has 16-bit sides, the others 32-bit ones (a negative height: rows top down).
    const long long width = infoSize == 12 ? word(18) : std::llabs(dword(18));
    const long long height = infoSize == 12 ? word(20) : std::llabs(dword(22));
    return width * height > kSRGLargestPicture;
}
} // namespace

std::vector<SRGPictureDecoder> SRGDefaultPictureDecoders() {
    return {SRGMakeRasterDecoder<SECDib>(), SRGMakeRasterDecoder<SECJpeg>()};
}

void SRGSetPictureDecoders(std::vector<SRGPictureDecoder> decoders) {
    Decoders() = std::move(decoders);
}

HBITMAP SRGReadPictureFile(const CString& path, CDC* dc) {
    if (path.IsEmpty()) {
        return nullptr;
    }
    if (BitmapFileTooLarge(path)) {
        return nullptr;
    }
    if (HANDLE bitmap = LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)) {
        return static_cast<HBITMAP>(bitmap);
    }
    for (const SRGPictureDecoder& decoder : Decoders()) {
        if (HBITMAP bitmap = decoder(path, dc)) {
            return bitmap;
        }
    }
    return nullptr;
}
