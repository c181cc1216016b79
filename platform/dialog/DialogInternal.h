// What the dialog manager keeps per dialog, shared between creation, DefDlgProc and navigation.
#pragma once

#include "platform/controls/StandardControls.h"
#include "platform/dialog/Dialog.h"

#include <memory>
#include <utility>
#include <vector>

namespace dialog_detail {

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseX = 8;  // pixels per 4 horizontal dialog units
    int baseY = 16; // pixels per 8 vertical dialog units
    int defId = 0;
    HWND savedFocus = nullptr;
    HWND lastFocus = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND owner = nullptr;
    bool ownerDisabled = false;
    // Children placed in the tab order right after another child (control, after), whatever their place
    // in the z-order, which says only what paints above what.
    std::vector<std::pair<HWND, HWND>> tabPlaces;
};

std::shared_ptr<DialogState> StateOf(HWND dialog);

// The controls of a dialog in tab order, descending into WS_EX_CONTROLPARENT children.
std::vector<HWND> Controls(HWND dialog);
UINT DlgCode(HWND control, const MSG* msg = nullptr);
// Whether a control's dialog code says it is a push button, default or not.
inline bool IsPushButton(UINT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}
// Where the keyboard goes when it comes to a control: a radio button that is not checked gives way to the
// checked button of its group, so that the focus starts on the choice that is made.
HWND KeyboardTarget(HWND dialog, HWND control);
// Puts the focus on a control, selecting an edit's text, and moves the default push button with it.
void DlgSetFocus(HWND dialog, HWND control);
// Makes the focused push button the default one, or gives the default back to the dialog's default id.
void CheckDefPushButton(HWND dialog, HWND focus);

} // namespace dialog_detail
