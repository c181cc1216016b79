// A picture file the chart's picture fill names (any file a user points it at): the bitmap file loader and
// then the decoders read it or refuse it; a picture read is a bitmap of some size, and the fill draws it
// stretched and tiled into a small canvas. The bytes are a memory file, reached by its /proc path.
#include "chart/PictureDecoders.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphBackground.h"
#include "platform/base/CodePage.h"
#include "platform/framework/CDC.h"
#include "platform/resources/Resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
        std::abort();
    }
}

// The memory file the picture is written to for each input, and its path.
struct PictureFile {
    int fd = -1;
    CString path;
};

PictureFile& ThePictureFile() {
    static PictureFile file = [] {
        PictureFile made;
        made.fd = memfd_create("chart-picture", 0);
        Check(made.fd >= 0);
        made.path = Utf8ToUtf16("/proc/self/fd/" + std::to_string(made.fd)).c_str();
        return made;
    }();
    return file;
}

void Hold(const uint8_t* data, size_t size) {
    const PictureFile& file = ThePictureFile();
    Check(ftruncate(file.fd, 0) == 0);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = pwrite(file.fd, data + written, size - written, static_cast<off_t>(written));
        Check(n > 0);
        written += static_cast<size_t>(n);
    }
}

// The chart's background filled with the picture into a 40 x 40 canvas.
void DrawFill(CDC& canvas, bool stretched) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* background = new SRGraphBackground;
    background->SetRect(0, 0, 40, 40);
    background->GetStyle().SetFrameFillKind(6);
    if (stretched) {
        background->GetStyle().m_dwSecondary |= SRGS_STRETCH;
    }
    background->SetPictureName(ThePictureFile().path);
    chart.AddComponent(background);
    chart.DrawGraph(&canvas, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        DolivaInstallResourceHooks(); // the fill's stand-in picture is a resource
        return true;
    }();
    (void)installed;
    Hold(data, size);

    CDC canvas;
    canvas.Attach(::CreateCompatibleDC(nullptr));
    HBITMAP target = ::CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(canvas.m_hDC, target);

    if (HBITMAP picture = SRGReadPictureFile(ThePictureFile().path, &canvas)) {
        BITMAP info{};
        Check(::GetObjectW(picture, sizeof(info), &info) == sizeof(info));
        Check(info.bmWidth > 0 && info.bmHeight > 0);
        ::DeleteObject(picture);
        DrawFill(canvas, true);
        DrawFill(canvas, false);
    }

    ::SelectObject(canvas.m_hDC, old);
    ::DeleteObject(target);
    return 0;
}
