/*
 * Builds cell controls for the program's grids from a fixed table that pairs each control id with
 * a maker function. CreateControl looks the id up and calls the maker, while separate id lists
 * tell a styles map which controls and user attributes exist. SetUpProgramGrids puts the factory
 * in place, after the library's default set-up.
 */
#include "app/CGridControlFactory.h"
#include "dialogs/CSatEnableGridWnd.h"

#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXCheckBox.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/cells/CGXPushbutton.h"
#include "grid/cells/CGXStatic.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXCoveredCellPool.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_features/CGXControlFactory.h"

#include <algorithm>
#include <iterator>

namespace {

// A cell control's maker; an id the factory does not know gets the edit control.
using ControlMaker = CGXControl* (*)(CGXGridCore* grid);

// Serves the controls whose constructor takes the grid alone; those that need a second argument
// have makers of their own below.
template <class Control>
CGXControl* MakeControl(CGXGridCore* grid) {
    return new Control(grid);
}

CGXControl* MakeEdit(CGXGridCore* grid) {
    return new CGXEditControl(grid, IDS_GRID_CTRL_EDIT);
}

// Both check box ids share one class; only the constructor's flag tells flat (FALSE) from 3-D
// (TRUE).
CGXControl* MakeFlatCheckBox(CGXGridCore* grid) {
    return new CGXCheckBox(grid, FALSE);
}

CGXControl* Make3dCheckBox(CGXGridCore* grid) {
    return new CGXCheckBox(grid, TRUE);
}

struct ControlEntry {
    UINT id;
    ControlMaker make;
};

// The edit entry must stay first, because FindEntry falls back to index 0. A control added here
// also belongs in kRegisteredControls, or it can be made but is not registered.
const ControlEntry kControls[] = {
    {IDS_GRID_CTRL_EDIT, MakeEdit},                 // edit
    {IDS_GRID_CTRL_STATIC, MakeControl<CGXStatic>}, // static text
    {IDS_GRID_CTRL_PUSHBUTTON, MakeControl<CGXPushbutton>}, // push button
    {IDS_GRID_CTRL_CHECKBOX, MakeFlatCheckBox},     // check box, flat
    {IDS_GRID_CTRL_HEADER, MakeControl<CGXHeader>}, // header
    {IDS_GRID_CTRL_CHECKBOX_3D, Make3dCheckBox},   // check box, 3-D
    {IDS_GRID_CTRL_PROGRESS, MakeControl<CGXProgressCtrl>}, // progress bar
};

// Never fails: the progress id matches at index 6, and an id that matches nothing yields index 0.
// The reference points into the static table, so it stays valid.
const ControlEntry& FindEntry(UINT controlId) {
    const auto found = std::find_if(std::begin(kControls), std::end(kControls),
                                    [&](const ControlEntry& entry) { return entry.id == controlId; });
    return found != std::end(kControls) ? *found : kControls[0];
}

// The user attributes of the controls the factory makes: validation (every control), the check box's
// values and the progress bar's bounds and caption.
const WORD kUserAttributes[] = {
    IDS_GRID_UA_VALID_MSG,          IDS_GRID_UA_VALID_MAX,        IDS_GRID_UA_VALID_MIN,
    IDS_GRID_UA_CHECKBOX_CHECKED,   IDS_GRID_UA_CHECKBOX_UNCHECKED, IDS_GRID_UA_PROGRESS_HIGH,
    IDS_GRID_UA_PROGRESS_LOW,       IDS_GRID_UA_PROGRESS_CAPTION,
};

} // namespace

// Holds the same seven ids as kControls in another order. The size is fixed in the header too: an
// eighth id does not compile until both change, and a missing one would leave a zero that gets
// registered.
const WORD CGridControlFactory::kRegisteredControls[7] = {
    IDS_GRID_CTRL_EDIT,       IDS_GRID_CTRL_HEADER,      IDS_GRID_CTRL_STATIC,   IDS_GRID_CTRL_PUSHBUTTON,
    IDS_GRID_CTRL_CHECKBOX,   IDS_GRID_CTRL_CHECKBOX_3D, IDS_GRID_CTRL_PROGRESS,
};

CGXControl* CGridControlFactory::CreateControl(UINT controlId, CGXGridCore* grid) {
    const ControlEntry& entry = FindEntry(controlId);
    return entry.make(grid);
}

void CGridControlFactory::RegisterControls(CGXStylesMap* stylesMap) {
    for (WORD id : kRegisteredControls) {
        stylesMap->RegisterControl(id);
    }
}

void CGridControlFactory::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    for (WORD id : kUserAttributes) {
        stylesMap->RegisterUserAttribute(id);
    }
}

void CGridControlFactory::InstallGridFeatures(CGXGridCore* grid) {
    grid->InstallHideCells();
    grid->InstallCoveredCells(); // with the spanned drawing and the covered-cell pools
    grid->InstallClearCells();
}

void CGridControlFactory::InstallAppFeatures() {
    InstallCoveredCellPool();
}

void SetUpProgramGrids() {
    InitGridLibraryDefault();
    // Has to follow the default set-up, since this factory's RegisterWindowClasses does nothing
    // and relies on the classes being there. No pointer to the new factory is kept here.
    InitGridLibrary(0, new CGridControlFactory);
    RegisterSatEnableGridClass();
    SetGridLibraryOptions(1, 2, 1);
}
