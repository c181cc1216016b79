// Looks at the screen in the middle of a modal tracking loop: a message posted to the probe after a mouse
// move is dispatched by the loop once the outline for that move is drawn.
#pragma once

#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"

#include <functional>
#include <vector>

class ScreenProbe : public CWnd {
public:
    static constexpr UINT kLook = WM_APP + 0x3A1;

    ScreenProbe() { CreateEx(0, AfxRegisterWndClass(0), u"Probe", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0); }
    ~ScreenProbe() override { DestroyWindow(); }

    // Runs `look` when the loop reaches the message posted now.
    void PostLook(std::function<void()> look) {
        m_looks.push_back(std::move(look));
        PostMessageW(kLook, 0, 0);
    }
    // The screen's colour at each point.
    static std::vector<COLORREF> Pixels(const std::vector<CPoint>& points) {
        CWindowDC screen(nullptr);
        return PixelsOf(screen, points);
    }

    // A copy of the screen as it is now.
    class Snapshot {
    public:
        Snapshot() {
            CWindowDC screen(nullptr);
            const int cx = ::GetSystemMetrics(SM_CXSCREEN);
            const int cy = ::GetSystemMetrics(SM_CYSCREEN);
            m_dc.CreateCompatibleDC(&screen);
            m_bitmap.CreateCompatibleBitmap(&screen, cx, cy);
            m_old = m_dc.SelectObject(&m_bitmap);
            m_dc.BitBlt(0, 0, cx, cy, &screen, 0, 0, SRCCOPY);
        }
        ~Snapshot() { m_dc.SelectObject(m_old); }
        std::vector<COLORREF> Pixels(const std::vector<CPoint>& points) { return PixelsOf(m_dc, points); }

    private:
        CDC m_dc;
        CBitmap m_bitmap;
        CBitmap* m_old = nullptr;
    };

private:
    static std::vector<COLORREF> PixelsOf(CDC& dc, const std::vector<CPoint>& points) {
        std::vector<COLORREF> colours;
        for (const CPoint& p : points) {
            colours.push_back(dc.GetPixel(p));
        }
        return colours;
    }

public:
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kLook && !m_looks.empty()) {
            std::function<void()> look = std::move(m_looks.front());
            m_looks.erase(m_looks.begin());
            look();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::function<void()>> m_looks;
};
