// The world of the selection, frame and fill tests: the engine tests' grid (18-pixel rows, 100-pixel columns,
// a 21-pixel header row and a 60-pixel header column) with the three features, driven by mouse and key
// messages, the selection written out as text, and the grid's pixels, to hold what was drawn between paints
// against a fresh paint.
#pragma once

#include "grid/base/CGXRangeList.h"
#include "grid_features/CGXCommandFactory.h"
#include "grid_features/CGXGridExcelLikeFillImp.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/VirtualKeys.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

namespace gridtest {

// "cells 2,2-4,3", "rows 3-5", "cols 2-2", "table" or "empty" (an invalid range), joined by "; ".
inline std::string DescribeRanges(const CGXRangeList& list) {
    std::string out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CGXRange& r = *list.GetNextRange(pos);
        if (!out.empty()) {
            out += "; ";
        }
        const auto n = [](ROWCOL v) { return std::to_string(v); };
        if (!r.IsValid()) {
            out += "empty";
        } else if (r.IsTable()) {
            out += "table";
        } else if (r.IsRows()) {
            out += "rows " + n(r.top) + "-" + n(r.bottom);
        } else if (r.IsCols()) {
            out += "cols " + n(r.left) + "-" + n(r.right);
        } else {
            out += "cells " + n(r.top) + "," + n(r.left) + "-" + n(r.bottom) + "," + n(r.right);
        }
    }
    return out;
}

inline std::string DescribeRange(const CGXRange& range) {
    CGXRangeList one;
    one.AddRange(new CGXRange(range));
    return DescribeRanges(one);
}

// The window's client pixels as they are on its surface.
inline std::vector<std::uint32_t> WindowPixels(CWnd& window) {
    POINT origin{};
    cairo_surface_t* surface = DisplayWindowSurface(window.GetSafeHwnd(), &origin);
    cairo_surface_flush(surface);
    CRect client;
    window.GetClientRect(&client);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(client.Width() * client.Height()));
    for (int y = 0; y < client.Height(); ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y * client.Width())], data + (origin.y + y) * stride + origin.x * 4,
                    static_cast<size_t>(client.Width()) * 4);
    }
    return pixels;
}

struct SelectionFixture : EngineFixture {
    void SetUp() override {
        Init(30, 9);
        InstallFeatures();
        grid.GetParam()->m_bExcelLikeFrame = TRUE;
        grid.GetParam()->m_wExcelLikeFillFlags = 1;
        host.Paint();
    }

    virtual void InstallFeatures() {
        InstallUndoRedo(&grid);
        grid.InstallClearCells(); // a fill dragged back clears through it
        InstallExcelLikeFill(&grid); // with the frame and range selection
    }

    // The client point at the middle of a cell, header cells included.
    static POINT Centre(ROWCOL row, ROWCOL col) {
        return POINT{col == 0 ? 30 : 60 + static_cast<LONG>(col - 1) * 100 + 50,
                     row == 0 ? 10 : 21 + static_cast<LONG>(row - 1) * 18 + 9};
    }
    void Mouse(UINT message, UINT flags, POINT point) { grid.SendMessage(message, flags, MAKELPARAM(point.x, point.y)); }
    // Presses at the first cell, moves over the others and releases at the last one.
    void Drag(std::initializer_list<POINT> points, UINT flags = 0) {
        const POINT* p = points.begin();
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON | flags, *p);
        for (++p; p != points.end(); ++p) {
            Mouse(WM_MOUSEMOVE, MK_LBUTTON | flags, *p);
        }
        Mouse(WM_LBUTTONUP, flags, *(points.end() - 1));
    }
    void Click(ROWCOL row, ROWCOL col, UINT flags = 0) { Drag({Centre(row, col)}, flags); }
    void Key(UINT key) { grid.SendMessage(WM_KEYDOWN, key, 1); }

    std::string Selection() { return DescribeRanges(grid.GetParam()->m_selectedRanges); }

    // Labels the lines for the moving tests: row r holds "r" in column 1 and column c holds "c" in row 12,
    // for lines 1 to 10 (the grid gets ten columns); not undoable, so the history starts empty.
    void LabelLines() {
        grid.GetParam()->m_bUndoEnabled = FALSE;
        grid.SetColCount(10);
        for (ROWCOL n = 1; n <= 10; ++n) {
            CString label;
            label.Format(u"%u", n);
            grid.SetValueRange(CGXRange(n, 1, n, 1), label);
            grid.SetValueRange(CGXRange(12, n, 12, n), label);
        }
        grid.GetParam()->m_bUndoEnabled = TRUE;
    }
    // The labels of lines 1 to 10 in their order now, as "1 4 5 2 3 ...".
    std::string Order(BOOL rows) {
        std::string out;
        for (ROWCOL n = 1; n <= 10; ++n) {
            const CString& value = rows ? grid.GetValueRowCol(n, 1) : grid.GetValueRowCol(12, n);
            out += (out.empty() ? "" : " ") + CommandSpy::Narrow(value);
        }
        return out;
    }
    CGXRangeList& List() { return grid.GetParam()->m_selectedRanges; }

    std::vector<std::uint32_t> Pixels() { return WindowPixels(grid); }
    // Whether what the features drew between paints is what a paint of the whole grid draws now; the first
    // differing pixel goes to the message.
    ::testing::AssertionResult DrawnAsPainted() {
        host.Paint();
        const std::vector<std::uint32_t> drawn = Pixels();
        grid.Invalidate(FALSE);
        host.Paint();
        const std::vector<std::uint32_t> painted = Pixels();
        CRect client;
        grid.GetClientRect(&client);
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] != painted[i]) {
                return ::testing::AssertionFailure()
                       << "pixel " << i % static_cast<size_t>(client.Width()) << ","
                       << i / static_cast<size_t>(client.Width()) << " drawn " << std::hex << drawn[i]
                       << ", painted " << painted[i];
            }
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace gridtest
