// How the picture fill reads picture files. It tries the platform's bitmap file loader first and then the
// decoders in order: by default the toolkit's raster images, the DIB class and then the JPEG class.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/framework/CGdiObject.h"

#include <functional>
#include <type_traits>
#include <vector>

class CDC;

// A bitmap for the context from the file, or null when the decoder cannot read it.
using SRGPictureDecoder = std::function<HBITMAP(LPCTSTR path, CDC* dc)>;

void SRGSetPictureDecoders(std::vector<SRGPictureDecoder> decoders);
// The toolkit's DIB and JPEG images, the decoders the fill starts with.
std::vector<SRGPictureDecoder> SRGDefaultPictureDecoders();
// The file as a bitmap, through the bitmap file loader and then the decoders; null when none reads it.
HBITMAP SRGReadPictureFile(const CString& path, CDC* dc);

// The most pixels a picture fill takes (2048 x 2048, or as many in another shape): it is stretched or tiled
// into an area of the screen, and a larger picture costs its bitmap's memory and making for nothing; a file
// of a few hundred bytes can claim a hundred million pixels. A larger picture is refused like one that does
// not read.
constexpr long long kSRGLargestPicture = 1LL << 22;

// A decoder over an image class that loads a file (`LoadImageFile(path)`, true on success), answers its size
// (`GetWidth()`, `GetHeight()`) and makes a bitmap for a context (`CreateBitmap(dc)`, a CBitmap* the caller
// owns or an HBITMAP). A framework exception from
// either counts as a file it cannot read.
template <class Image>
SRGPictureDecoder SRGMakeRasterDecoder() {
    return [](LPCTSTR path, CDC* dc) -> HBITMAP {
        try {
            Image image;
            if (!image.LoadImageFile(path) ||
                static_cast<long long>(image.GetWidth()) * image.GetHeight() > kSRGLargestPicture) {
                return nullptr;
            }
            auto made = image.CreateBitmap(dc);
            if constexpr (std::is_convertible_v<decltype(made), CBitmap*>) {
                if (!made) {
                    return nullptr;
                }
                auto handle = static_cast<HBITMAP>(made->Detach());
                delete made;
                return handle;
            } else {
                return static_cast<HBITMAP>(made);
            }
        } catch (CException* e) {
            e->Delete();
            return nullptr;
        }
    };
}
