// Pastes untrusted text into a grid, as text another program left on the desktop clipboard reaches it: any
// UTF-16 units, with or without a NUL, under the clipboard flags and paste separators the first two bytes
// choose. The paste must stay within the buffer, never grow the grid beyond the lines the text holds, and
// agree with the buffer's dimensions where the grid may grow.
#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridWnd.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXControlFactory.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/resources/Resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One grid on the headless display for the whole run; undo off, so that a paste keeps no history.
CGXGridWnd& PasteGrid() {
    static CWnd host;
    static CGXGridWnd grid;
    static const bool made = [] {
        DolivaInstallResourceHooks();
        InitGridLibraryDefault();
        host.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
        grid.Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 100);
        grid.Initialize();
        grid.GetParam()->m_bUndoEnabled = FALSE;
        return true;
    }();
    (void)made;
    return grid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    CGXGridWnd& grid = PasteGrid();
    grid.SetRowCount(0, 0);
    grid.SetColCount(0, 0);
    grid.SetRowCount(3, 0);
    grid.SetColCount(3, 0);
    const std::uint8_t options = data[0];
    UINT flags = kClipboardDefault;
    flags |= (options & 1) ? UINT{kClipboardNoNewRows} : 0u;
    flags |= (options & 2) ? UINT{kClipboardNoNewCols} : 0u;
    flags |= (options & 4) ? UINT{kClipboardEscapeBreaks} : 0u;
    grid.m_nClipboardFlags = flags;
    grid.m_strPasteSeparators = options & 8 ? CString(std::u16string(1, static_cast<char16_t>(data[1])).c_str())
                                            : CString();
    std::u16string text;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    }
    // Exactly the units given: no NUL beyond them to read.
    const std::size_t length = text.size();
    auto* buffer = new char16_t[length ? length : 1];
    text.copy(buffer, length);
    ROWCOL rows = 0;
    ROWCOL cols = 0;
    grid.CalcBufferDimension(buffer, length, rows, cols);
    CGXRange target(2, 2, 2, 2);
    grid.PasteTextFromBuffer(buffer, length, target);
    delete[] buffer;
    // Lines and cells come from the units: the grid grows by no more than they hold.
    if (grid.GetRowCount() > 3 + length || grid.GetColCount() > 3 + length) {
        std::abort();
    }
    if (!(options & 3) && grid.m_strPasteSeparators.IsEmpty() && rows > 0 &&
        (grid.GetRowCount() > 1 + rows || grid.GetColCount() > 1 + cols) &&
        (grid.GetRowCount() > 3 || grid.GetColCount() > 3)) {
        std::abort(); // the paste reached beyond the dimensions it counted
    }
    return 0;
}
