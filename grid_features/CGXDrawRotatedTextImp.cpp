/*
 * Places a run of turned text in a rectangle and draws it with one TextOutW call. The text is
 * measured as if it were level, the orientation is brought into 0 to 360 degrees, and the quadrant
 * decides where the run starts. The alignment bits then shift that start by the room left over.
 * Clipping is set on a saved DC state, which is restored after drawing.
 */
#include "grid_features/CGXDrawRotatedTextImp.h"

#include "grid/runtime/GridLibraryState.h"
#include "platform/framework/CDC.h"

#include <cmath>
#include <numbers>

namespace {

// The same bits as DrawText's DT_ flags, so a caller's format word is tested directly. Right wins
// over centre and bottom over vertical centre when both are set.
constexpr UINT kRotatedCenter = 0x1;
constexpr UINT kRotatedRight = 0x2;
constexpr UINT kRotatedVCenter = 0x4;
constexpr UINT kRotatedBottom = 0x8;

double RotatedRadians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Right angles give exact sines and cosines: a text at 90 degrees starts a whole line from the right edge.
double RotatedSnap(double value) {
    return std::fabs(value) < 1e-12 ? 0.0 : value;
}

} // namespace

void InstallDrawRotatedText() {
    InstallAppFeature<CGXDrawRotatedTextImp>(GridLibraryState::Instance().drawRotatedTextImp);
}

int CGXDrawRotatedTextImp::DrawRotatedText(CDC* dc, LPCTSTR text, int length, int left, int top, int right,
                                           int bottom, UINT format, LONG orientation, const RECT* clip) {
    if (!dc || !text) {
        return 0;
    }
    // Any negative length counts the text up to its zero, not just -1.
    if (length < 0) {
        length = 0;
        while (text[length]) {
            ++length;
        }
    }
    // GDI measures without regard to the font's escapement, so cx runs along the text and cy
    // across it, whatever the angle.
    const CSize extent = dc->GetTextExtent(text, length);
    const double cx = extent.cx;
    const double cy = extent.cy;
    // An orientation of -900 becomes -90 and then 270 degrees, which the third branch takes.
    double angle = orientation * 0.1;
    while (angle < 0) {
        angle += 360;
    }
    while (angle >= 360) {
        angle -= 360;
    }

    const int saved = dc->SaveDC();
    const RECT box{left, top, right, bottom};
    // A given clip rectangle replaces the box, so the text may then leave the box.
    dc->IntersectClipRect(clip ? clip : &box);

    double x = left;
    double y = top;
    const double width = right - left;
    const double height = bottom - top;
    // Each quadrant turns the run about its start point differently: where the start lies in the
    // rectangle, and how far the turned run reaches across and down.
    int quadrant = 0;
    double r = 0;
    if (angle <= 90) {
        r = RotatedRadians(angle);
        // For a run 100 long and 16 high at 90 degrees, y moves down by 100 + 8, because the text
        // climbs from its start.
        y += cx * RotatedSnap(std::sin(r)) + cy / 2;
    } else if (angle < 180) {
        quadrant = 1;
        r = RotatedRadians(angle - 90);
        x += cx * RotatedSnap(std::sin(r));
        if (x > right) {
            x = right - cy;
        }
        y += cx * RotatedSnap(std::cos(r)) + cy;
    } else if (angle <= 270) {
        quadrant = 2;
        r = RotatedRadians(angle - 180);
        x += cx * RotatedSnap(std::cos(r)) + cy;
    } else {
        quadrant = 3;
        r = RotatedRadians(angle - 270);
        x += cy * RotatedSnap(std::sin(r));
    }
    const double across = cx * RotatedSnap(std::cos(r));
    const double down = cx * RotatedSnap(std::sin(r));
    // At 90 degrees across is 0, so with a width of 40 and a line height of 16, right alignment
    // moves x by 24 and centring by 20 - 8 = 12.
    if (format & kRotatedRight) {
        x += width - across - cy;
    } else if (format & kRotatedCenter) {
        x += (width - across) / 2 - cy / 2;
    }
    if (format & kRotatedBottom) {
        y += height - down - cy;
    } else if (format & kRotatedVCenter) {
        y += quadrant == 2 ? (height - down) / 2 : (height - down) / 2 - cy / 2;
    }
    dc->TextOutW(static_cast<int>(x), static_cast<int>(y), text, length);
    dc->RestoreDC(saved);
    return 0;
}
