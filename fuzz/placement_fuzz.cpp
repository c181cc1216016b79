// The "Rect" placement text the frame and dialog bases read from the profile (a settings file edited by hand
// or damaged): any text (UTF-16, two bytes a unit) reads to a placement, a fixed-size dialog keeps its size,
// and a placement written in the writer's form reads back the same.
#include "appframe/CPersistentDialog.h"
#include "appframe/CPersistentFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
        std::abort();
    }
}

CString FrameText(const StoredFramePlacement& placement) {
    const CRect& r = placement.normal;
    CString text;
    text.Format(u"%04d %04d %04d %04d %04d %04d", r.left, r.top, r.right, r.bottom, placement.maxPosition.x,
                placement.maxPosition.y);
    return text;
}

CString DialogText(const CRect& r) {
    CString text;
    text.Format(u"%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
    return text;
}

bool SamePlacement(const StoredFramePlacement& a, const StoredFramePlacement& b) {
    return a.normal == b.normal && a.maxPosition.x == b.maxPosition.x && a.maxPosition.y == b.maxPosition.y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char16_t> units(size / 2 + 1, 0);
    std::memcpy(units.data(), data, size / 2 * 2);
    const CString text(units.data());

    const StoredFramePlacement frame = ReadFramePlacement(text);
    Check(SamePlacement(ReadFramePlacement(FrameText(frame)), frame));

    const CRect current(100, 80, 420, 320);
    for (BOOL sizable : {FALSE, TRUE}) {
        const CRect wanted = ReadDialogPlacement(text, current, sizable);
        Check(sizable || wanted.Size() == current.Size());
        Check(ReadDialogPlacement(DialogText(wanted), current, sizable) == wanted);
    }
    return 0;
}
