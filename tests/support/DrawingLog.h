// What the code under test drew: every drawing call on the DCs this thread makes while the log lives, with
// the window each DC draws on, and the questions tests ask of them. Paint() makes a window paint itself now.
#pragma once

#include "platform/display/PaintApi.h"
#include "platform/display/WindowConstants.h"
#include "platform/gdi/RecordingDC.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class DrawingLog {
public:
    std::vector<GdiRecord> Records() const { return m_log.Records(); }
    void Clear() { m_log.Clear(); }

    // The calls that pass `keep`, in order.
    std::vector<GdiRecord> Where(const std::function<bool(const GdiRecord&)>& keep) const {
        std::vector<GdiRecord> out;
        for (GdiRecord& r : Records()) {
            if (keep(r)) {
                out.push_back(std::move(r));
            }
        }
        return out;
    }
    std::vector<GdiRecord> Of(const std::string& op) const {
        return Where([&](const GdiRecord& r) { return r.op == op; });
    }
    int Count(const std::string& op) const { return static_cast<int>(Of(op).size()); }
    // The calls on the DCs of one window (its paint and window DCs, not its memory DCs).
    std::vector<GdiRecord> OnWindow(HWND window) const {
        return Where([&](const GdiRecord& r) { return r.window == window; });
    }
    // The texts written (TextOut, ExtTextOut, DrawText, TabbedTextOut, GrayString), in order.
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> out;
        for (const GdiRecord& r : Records()) {
            if (!r.text.empty()) {
                out.push_back(r.text);
            }
        }
        return out;
    }
    bool Wrote(const std::u16string& text) const {
        const std::vector<std::u16string> texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Whether a call reads exactly so in GdiFormatRecord's form, e.g. "FillRect(0,0,10,10,255)".
    bool Has(const std::string& formatted) const {
        return !Where([&](const GdiRecord& r) { return GdiFormatRecord(r) == formatted; }).empty();
    }
    // Every call, one a line, for a failure message.
    std::string Dump() const {
        std::string out;
        for (const GdiRecord& r : Records()) {
            out += GdiFormatRecord(r);
            out += '\n';
        }
        return out;
    }

    // Invalidates the whole window and its children and paints them now, erasing first.
    static void Paint(HWND window) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

private:
    GdiDrawingLog m_log;
};

} // namespace testsupport
