// A memory DC with a fixed-pitch font, for checking what cell drawing writes where: its drawing calls are
// read from the shared drawing log as the texts written and the colours filled with, and its pixels as drawn.
#pragma once

#include "platform/framework/CDC.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/DrawingLog.h"

#include <string>
#include <vector>

namespace gridtest {

struct TextCall {
    int x;
    int y;
    std::u16string text;
};

struct FillCall {
    RECT rect;
    COLORREF color;
};

class LoggedDC : public CDC {
public:
    LoggedDC() {
        Attach(::CreateCompatibleDC(nullptr));
        m_bitmap = ::CreateBitmap(400, 200, 1, 32, nullptr);
        m_oldBitmap = ::SelectObject(m_hDC, m_bitmap);
        m_font = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Courier New");
        m_oldFont = ::SelectObject(m_hDC, m_font);
        GetTextMetricsW(&metrics);
        charWidth = GetTextExtent(u"a", 1).cx;
        lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        m_startBkColor = GetBkColor();
        m_log.Clear();
    }
    ~LoggedDC() override {
        ::SelectObject(m_hDC, m_oldFont);
        ::SelectObject(m_hDC, m_oldBitmap);
        ::DeleteObject(m_font);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(Detach());
    }

    // The texts written with TextOut, in order.
    std::vector<TextCall> Texts() const {
        std::vector<TextCall> out;
        for (const GdiRecord& r : m_log.Of("TextOut")) {
            out.push_back({static_cast<int>(r.args[0]), static_cast<int>(r.args[1]), r.text});
        }
        return out;
    }
    // The rectangles filled by an opaque ExtTextOut without text, with the background colour then in force.
    std::vector<FillCall> Fills() const {
        std::vector<FillCall> out;
        COLORREF background = m_startBkColor;
        for (const GdiRecord& r : m_log.Records()) {
            if (r.op == "SetBkColor") {
                background = static_cast<COLORREF>(r.args[0]);
            } else if (r.op == "ExtTextOut" && (r.args[2] & ETO_OPAQUE) && r.args.size() >= 7 && r.text.empty()) {
                out.push_back({RECT{static_cast<LONG>(r.args[3]), static_cast<LONG>(r.args[4]),
                                    static_cast<LONG>(r.args[5]), static_cast<LONG>(r.args[6])},
                               background});
            }
        }
        return out;
    }
    // Forgets the calls made so far (the background colour in force stays known).
    void Clear() {
        m_startBkColor = GetBkColor();
        m_log.Clear();
    }
    const testsupport::DrawingLog& Log() const { return m_log; }

    // The pixel at a point of the 400 x 200 bitmap.
    COLORREF Pixel(int x, int y) { return ::GetPixel(m_hDC, x, y); }

    TEXTMETRICW metrics{};
    int charWidth = 0;
    int lineHeight = 0;

private:
    testsupport::DrawingLog m_log; // made first: the DC is made while it records
    COLORREF m_startBkColor = 0;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

} // namespace gridtest
