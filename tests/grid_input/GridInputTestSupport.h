// What the tests of the calendar and the date-time edit share: the grid library reset before each test (and
// the user locale unpinned), the thread's queue drained of what an earlier test left, a window that records
// the messages posted to it, beeps counted, and the queue run until it is empty.
#pragma once

#include "platform/base/COleDateTime.h"
#include "platform/display/MessageApi.h"
#include "platform/display/MessageBox.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/DisplayState.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gridinputtest {

inline const bool kDisplayReset = testsupport::BeforeEachTest([] { testsupport::ResetDisplayState(); });

// "2001-05-20 10:11:12".
inline std::string Stamp(const COleDateTime& value) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.GetYear(), value.GetMonth(),
                  value.GetDay(), value.GetHour(), value.GetMinute(), value.GetSecond());
    return text;
}

// Dispatches every message waiting in the thread's queue (posted ones and due timers).
inline void DrainMessages() {
    MSG msg{};
    for (int i = 0; i < 10000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A shown top-level window that records the messages in a range it receives.
class Recorder : public CWnd {
public:
    explicit Recorder(UINT first = WM_USER, UINT last = 0x7FFF, CRect where = CRect(0, 0, 400, 300))
        : m_first(first), m_last(last) {
        CreateEx(0, AfxRegisterWndClass(0), u"recorder", WS_POPUP | WS_VISIBLE, where, nullptr, 0);
    }
    ~Recorder() override {
        if (GetSafeHwnd()) {
            DestroyWindow();
        }
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= m_first && message <= m_last) {
            received.push_back({message, wParam, lParam});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The recorded messages of one kind.
    std::vector<Received> Of(UINT message) const {
        std::vector<Received> out;
        for (const Received& r : received) {
            if (r.message == message) {
                out.push_back(r);
            }
        }
        return out;
    }
    std::vector<Received> received;

private:
    UINT m_first;
    UINT m_last;
};

// Counts the beeps while it lives.
class BeepCounter {
public:
    BeepCounter() {
        m_previous = DisplaySetMessageBeepHandler([this](UINT type) {
            beeps.push_back(type);
            return TRUE;
        });
    }
    ~BeepCounter() { DisplaySetMessageBeepHandler(m_previous); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;
    size_t Count() const { return beeps.size(); }
    std::vector<UINT> beeps;

private:
    MessageBeepHandler m_previous;
};

} // namespace gridinputtest
