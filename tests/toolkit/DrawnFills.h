// The solid rectangles a drawing log holds, with their colours: what FillSolidRect drew (the background
// colour set, then an opaque ExtTextOut with no text) and what FillRect drew with a solid brush.
#pragma once

#include "support/DrawingLog.h"

#include "platform/framework/CWnd.h"

#include <ostream>
#include <vector>

namespace toolkittest {

struct DrawnFill {
    CRect rect;
    COLORREF colour = 0;
    HWND window = nullptr;
    // The window takes no part in the comparison, so equal rectangles and colours on two different
    // windows count as the same fill; a test that cares where a fill landed has to look at the
    // window member itself.
    bool operator==(const DrawnFill& o) const { return rect == o.rect && colour == o.colour; }
};

inline std::ostream& operator<<(std::ostream& out, const DrawnFill& f) {
    // The colour prints as the raw COLORREF in hex, blue byte first and without padding: RGB(200,
    // 190, 180) shows as #b4bec8 and pure red as #ff. Going back to std::dec keeps later numbers
    // on the stream decimal.
    return out << "(" << f.rect.left << "," << f.rect.top << "," << f.rect.right << "," << f.rect.bottom << " #"
               << std::hex << f.colour << std::dec << ")";
}

inline std::vector<DrawnFill> DrawnFills(const testsupport::DrawingLog& log) {
    std::vector<DrawnFill> fills;
    // Walked by index, not by range, because an ExtTextOut takes its colour from the record before
    // it.
    const std::vector<GdiRecord> records = log.Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const GdiRecord& r = records[i];
        // A negative fifth argument is skipped here, as the cast would otherwise turn it into a
        // bogus colour.
        if (r.op == "FillRect" && r.args.size() == 5 && r.args[4] >= 0) {
            fills.push_back({CRect(static_cast<int>(r.args[0]), static_cast<int>(r.args[1]),
                                   static_cast<int>(r.args[2]), static_cast<int>(r.args[3])),
                             static_cast<COLORREF>(r.args[4]), r.window});
        } else if (r.op == "ExtTextOut" && r.text.empty() && r.args.size() == 8 && (r.args[2] & ETO_OPAQUE) &&
                   i > 0 && records[i - 1].op == "SetBkColor" && records[i - 1].window == r.window) {
            // The colour counts only if SetBkColor is the record immediately before, on the same
            // window; with anything logged between the two, the fill is left out.
            fills.push_back({CRect(static_cast<int>(r.args[3]), static_cast<int>(r.args[4]),
                                   static_cast<int>(r.args[5]), static_cast<int>(r.args[6])),
                             static_cast<COLORREF>(records[i - 1].args[0]), r.window});
        }
    }
    return fills;
}

// A DrawFrameControl call: rectangle, type and state.
struct DrawnFrameControl {
    CRect rect;
    UINT type = 0;
    UINT state = 0;
    bool operator==(const DrawnFrameControl& o) const {
        return rect == o.rect && type == o.type && state == o.state;
    }
};

inline std::ostream& operator<<(std::ostream& out, const DrawnFrameControl& f) {
    return out << "(" << f.rect.left << "," << f.rect.top << "," << f.rect.right << "," << f.rect.bottom
               << " type " << f.type << " state 0x" << std::hex << f.state << std::dec << ")";
}

// The DrawFrameControl calls of a log (on one window's DCs when one is given).
inline std::vector<DrawnFrameControl> DrawnFrameControls(const testsupport::DrawingLog& log,
                                                         HWND window = nullptr) {
    std::vector<DrawnFrameControl> out;
    for (const GdiRecord& r : log.Of("DrawFrameControl")) {
        // A null window lets the calls on every window through, in log order.
        if (window && r.window != window) {
            continue;
        }
        out.push_back({CRect(static_cast<int>(r.args[0]), static_cast<int>(r.args[1]), static_cast<int>(r.args[2]),
                             static_cast<int>(r.args[3])),
                       static_cast<UINT>(r.args[4]), static_cast<UINT>(r.args[5])});
    }
    return out;
}

} // namespace toolkittest
