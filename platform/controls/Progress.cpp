// The progress bar ("msctls_progress32"): a position within a range, drawn as classic blocks or a smooth bar,
// horizontal or vertical.
#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlsCommon.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <utility>

namespace {

using namespace controls;

// Keeps a position inside a range and paints the share of the bar it has reached. WindowMessage
// takes the font and paint messages and hands the rest to ProgressMessage, where positions are
// clamped to the range or, for a step, wrapped around it. Changes only mark the window for
// repainting; Paint then works out the filled length afresh from low, high and pos. The range ends
// are stored as given, so low may be above high, and code that limits a position has to order them
// first.
struct ProgressState {
    HFONT font = nullptr;
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF background = CLR_DEFAULT;
};

// The value is a long long so that a position plus a delta can be limited before it is narrowed to
// int. std::clamp needs its lower bound not above its upper one, hence the min and max for a
// reversed range.
int Clamp(const ProgressState& s, long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::min(s.low, s.high), std::max(s.low, s.high)));
}

void RedrawProgress(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Changes the position and repaints only when the filled part may have changed.
int Move(HWND hwnd, ProgressState& s, long long value) {
    int old = s.pos;
    s.pos = Clamp(s, value);
    if (s.pos != old) {
        RedrawProgress(hwnd);
    }
    // The position before the change is the answer to both PBM_SETPOS and PBM_DELTAPOS.
    return old;
}

void Paint(HWND hwnd, const ProgressState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    COLORREF back = ColorOrSystem(s.background, COLOR_3DFACE);
    COLORREF fore = ColorOrSystem(s.bar, COLOR_HIGHLIGHT);
    HBRUSH backBrush = CreateSolidBrush(back);
    FillRect(dc, &rc, backBrush);
    DeleteObject(backBrush);
    RECT inner = rc;
    InflateRect(&inner, -1, -1);
    bool vertical = (ClassStyle(hwnd) & PBS_VERTICAL) != 0;
    // Widened first, since a range from a large negative to a large positive int would overflow. A
    // reversed range comes out negative and leaves the bar empty.
    long long range = static_cast<long long>(s.high) - s.low;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    int filled = 0;
    if (range > 0 && length > 0) {
        // Multiplying before dividing keeps the fraction: position 50 in 0 to 200 with a length of
        // 98 gives 4900 / 200 = 24 pixels.
        filled = static_cast<int>((static_cast<long long>(s.pos) - s.low) * length / range);
    }
    // A client area one pixel long gives an inner length of -1, so the upper bound is raised to 0
    // to stay valid for std::clamp.
    filled = std::clamp(filled, 0, std::max(length, 0));
    HBRUSH barBrush = CreateSolidBrush(fore);
    if (ClassStyle(hwnd) & PBS_SMOOTH) {
        RECT bar = inner;
        if (vertical) {
            // A vertical bar grows upwards from the bottom edge.
            bar.top = inner.bottom - filled;
        } else {
            bar.right = inner.left + filled;
        }
        FillRect(dc, &bar, barBrush);
    } else {
        // Blocks two thirds as long as the bar is thick, with a gap of two pixels; the last block drawn may
        // be cut where the filled part ends.
        int thick = vertical ? inner.right - inner.left : inner.bottom - inner.top;
        // A thickness of 12 gives blocks of 8 that start every 10 pixels, so 25 filled pixels draw
        // 0-8, 10-18 and 20-25. At a thickness of 1 the division gives 0, which the max turns into
        // 1.
        int block = std::max(1, thick * 2 / 3);
        constexpr int gap = 2;
        for (int start = 0; start < filled; start += block + gap) {
            int end = std::min(start + block, filled);
            RECT piece = inner;
            if (vertical) {
                piece.bottom = inner.bottom - start;
                piece.top = inner.bottom - end;
            } else {
                piece.left = inner.left + start;
                piece.right = inner.left + end;
            }
            FillRect(dc, &piece, barBrush);
        }
    }
    DeleteObject(barBrush);
    EndPaint(hwnd, &ps);
}

// The classic bar has a thin sunken border of its own.
void AddEdge(HWND hwnd) {
    DWORD ex = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    // A window that already has a client or static edge keeps it, so it does not get two borders.
    if (!(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) {
        SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(ex | WS_EX_STATICEDGE));
    }
}

// Answers the range before, as PBM_SETRANGE packs it.
LRESULT SetRange(HWND hwnd, ProgressState& s, int low, int high) {
    // Each end is cut to 16 bits here: an old upper end of 100000 is answered as 34464.
    LRESULT old = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
    s.low = low;
    s.high = high;
    // The position must stay inside the range: at 80, a new range of 0 to 50 moves it to 50.
    s.pos = Clamp(s, s.pos);
    RedrawProgress(hwnd);
    return old;
}

LRESULT OnGetRange(const ProgressState& s, WPARAM low, LPARAM lParam) {
    // The structure is optional; wParam alone picks which end is returned.
    if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
        range->iLow = s.low;
        range->iHigh = s.high;
    }
    return low ? s.low : s.high;
}

// Past the end the bar starts over from the other end.
LRESULT OnStepIt(HWND hwnd, ProgressState& s) {
    long long next = static_cast<long long>(s.pos) + s.step;
    int lo = std::min(s.low, s.high);
    int hi = std::max(s.low, s.high);
    long long span = static_cast<long long>(hi) - lo;
    if (next > hi || next < lo) {
        // In 0 to 100, a step of 10 from 95 gives 105 and lands on 5. For a negative step the
        // remainder is negative, and adding span brings it back: -5 becomes 95. An empty range has
        // no remainder to take, so it stays at its one value. Landing exactly on an end does not
        // wrap.
        next = span > 0 ? lo + (((next - lo) % span) + span) % span : lo;
    }
    int old = s.pos;
    s.pos = static_cast<int>(next);
    if (s.pos != old) {
        RedrawProgress(hwnd);
    }
    return old;
}

// The PBM_* messages.
LRESULT ProgressMessage(HWND hwnd, ProgressState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case PBM_SETRANGE:
        return SetRange(hwnd, s, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
        return SetRange(hwnd, s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        return OnGetRange(s, wParam, lParam);
    case PBM_SETPOS:
        return Move(hwnd, s, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        // Added as long long, so a large delta is clamped instead of overflowing.
        return Move(hwnd, s, static_cast<long long>(s.pos) + static_cast<int>(wParam));
    case PBM_GETPOS:
        return s.pos;
    case PBM_SETSTEP:
        return std::exchange(s.step, static_cast<int>(wParam));
    case PBM_GETSTEP:
        return s.step;
    case PBM_STEPIT:
        return OnStepIt(hwnd, s);
    case PBM_SETBARCOLOR:
        return ReplaceColor(hwnd, s.bar, static_cast<COLORREF>(lParam));
    case PBM_GETBARCOLOR:
        return static_cast<LRESULT>(s.bar);
    case PBM_SETBKCOLOR:
        return ReplaceColor(hwnd, s.background, static_cast<COLORREF>(lParam));
    case PBM_GETBKCOLOR:
        return static_cast<LRESULT>(s.background);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT WindowMessage(HWND hwnd, ProgressState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        // Kept only to answer WM_GETFONT, as Paint draws no text.
        s.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    default:
        return ProgressMessage(hwnd, s, msg, wParam, lParam);
    }
}

} // namespace

void RegisterProgressClass() {
    // The filled length is scaled from the client size, so a resize in either direction has to
    // repaint the whole bar.
    RegisterControlClass(PROGRESS_CLASSW, ControlProc<ProgressState, WindowMessage, AddEdge>,
                         CS_HREDRAW | CS_VREDRAW, IDC_ARROW, nullptr);
}
