#include "grid_features/CGXControlFactory.h"
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXCheckBox.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/cells/CGXPushbutton.h"
#include "grid/cells/CGXStatic.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/CGXGridWnd.h"
#include "grid/param/CGXCoveredCellPool.h"
#include "grid/persistence/CGXGridDocSerializeImp.h"
#include "grid/persistence/CGXGridParamCopyOperatorImp.h"
#include "grid/persistence/CGXGridProfileImp.h"
#include "grid/persistence/CGXStyleCompareSubsetImp.h"
#include "grid/persistence/CGXStyleSerializeImp.h"
#include "grid/runtime/CGXLongOperationImp.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid/tabs/CGXTabWnd.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "grid_controls/CGXCheckBoxEx.h"
#include "grid_controls/CGXCheckListComboBox.h"
#include "grid_controls/CGXComboBox.h"
#include "grid_controls/CGXComboBoxWnd.h"
#include "grid_controls/CGXDaoBitmap.h"
#include "grid_controls/CGXHotSpotEdit.h"
#include "grid_controls/CGXListBox.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_controls/CGXPasswordControl.h"
#include "grid_controls/CGXRadioButton.h"
#include "grid_controls/CGXRadioButtonEx.h"
#include "grid_controls/CGXRichEditCtrl.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "grid_controls/CGXTabbedComboBoxWnd.h"
#include "grid_controls/CGXVScrollEdit.h"
#include "grid_features/CGXAutoScrollPlugin.h"
#include "grid_features/CGXCellTipStatic.h"
#include "grid_features/CGXCommandFactory.h"
#include "grid_features/CGXDataCopyMoveCellsImp.h"
#include "grid_features/CGXDelayedRangePool.h"
#include "grid_features/CGXDrawRotatedTextImp.h"
#include "grid_features/CGXGridCutPasteImp.h"
#include "grid_features/CGXGridDirectCopyMoveCellsImp.h"
#include "grid_features/CGXGridExcelLikeFillImp.h"
#include "grid_features/CGXGridExcelLikeFrameImp.h"
#include "grid_features/CGXGridFindReplaceImp.h"
#include "grid_features/CGXGridFloatCellsImp.h"
#include "grid_features/CGXGridFreezeMenuHelperImp.h"
#include "grid_features/CGXGridMarkEditHeaderImp.h"
#include "grid_features/CGXGridMergeCellsImp.h"
#include "grid_features/CGXGridOldDrawingImp.h"
#include "grid_features/CGXGridOptimizedUpdateImp.h"
#include "grid_features/CGXGridPrintImp.h"
#include "grid_features/CGXGridResizeToFitImp.h"
#include "grid_features/CGXGridSortImp.h"
#include "grid_features/CGXGridStyleDataExchangeImp.h"
#include "grid_features/CGXGridTextDataExchangeImp.h"
#include "grid_features/CGXGridUpdateHintImp.h"
#include "grid_features/CGXGridUserDragSelectRangeImp.h"
#include "grid_features/CGXGridUserResizeCellsImp.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "grid_features/CGXPrintDevice.h"
#include "grid_features/CGXSpanCellPool.h"
#include "grid_input/CGXCurrencyEdit.h"
#include "grid_input/CGXDateTimeCtrl.h"
#include "grid_input/CGXNoOleDateTimeImp.h"
#include "grid_input/CGXNumberFormattingImp.h"
#include "grid_input/CGXOleDateTimeImp.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr UINT kEditControl = 52512;
constexpr UINT kDropDownListControl = 52529;
constexpr WORD kTooltipTextAttribute = 51022;
constexpr WORD kEllipsisKindAttribute = 52792;

// A cell control's maker.
using ControlMaker = CGXControl* (*)(CGXGridCore* grid);

template <class Control>
CGXControl* MakeControl(CGXGridCore* grid) {
    return new Control(grid);
}

struct ControlEntry {
    UINT id;
    ControlMaker make;
    // The control gets a static cell tip once made.
    bool tip;
};

// The edit cells, their id their window's.
template <class Control, UINT id>
CGXControl* MakeEditWithId(CGXGridCore* grid) {
    return new Control(grid, id);
}

// The masked edit has its window from the start.
CGXControl* MakeMaskEdit(CGXGridCore* grid) {
    auto* control = new CGXMaskControl(grid, 52535, RUNTIME_CLASS(CGXMaskData));
    control->CreateControl(0, nullptr);
    return control;
}

// The rich edit cell has its windows from the start.
CGXControl* MakeRichEdit(CGXGridCore* grid) {
    auto* control = new CGXRichEditCtrl(grid);
    control->CreateControl(ES_MULTILINE, CGXRichEditCtrl::kControlId);
    return control;
}

template <class Control, BOOL threeD>
CGXControl* MakeRadioButtons(CGXGridCore* grid) {
    return new Control(grid, threeD);
}

// The grid-drawn comboboxes: the list id is the control id.
template <UINT id, UINT choiceFlags>
CGXControl* MakeComboBox(CGXGridCore* grid) {
    return new CGXComboBox(grid, id, id, choiceFlags);
}

// The combobox-window cells have their windows from the start.
template <UINT id, DWORD style>
CGXControl* MakeComboBoxWnd(CGXGridCore* grid) {
    auto* control = new CGXComboBoxWnd(grid);
    control->CreateControl(style, id);
    control->SetListFill(TRUE);
    control->SetKeepArrowKeys(FALSE);
    return control;
}

// The check-list combobox has no id of its own for its window or its list.
CGXControl* MakeCheckListComboBox(CGXGridCore* grid) {
    return new CGXCheckListComboBox(grid, 0, 0);
}

CGXControl* MakeTabbedComboBox(CGXGridCore* grid) {
    return new CGXTabbedComboBox(grid, 52541, 52541);
}

// The tabbed combobox windows, or the grid-drawn tabbed combobox on a 16-bit host.
template <UINT id, DWORD style, BOOL dropOnClick>
CGXControl* MakeTabbedComboBoxWnd(CGXGridCore* grid) {
    if (GridLibraryState::Instance().isWin32s) {
        return new CGXTabbedComboBox(grid, id, id);
    }
    auto* control = new CGXTabbedComboBoxWnd(grid);
    if (dropOnClick) {
        control->SetDropDownOnClick(TRUE);
    }
    control->CreateControl(style, id);
    return control;
}

// The date-time cell has its windows from the start, with the buttons its id asks for.
template <UINT id>
CGXControl* MakeDateTime(CGXGridCore* grid) {
    auto* control = new CGXDateTimeCtrl(grid, id);
    control->CreateControl(CGXDateTimeCtrl::WindowStyleFor(id), nullptr);
    return control;
}

CGXControl* MakeFlatCheckBox(CGXGridCore* grid) {
    return new CGXCheckBox(grid, FALSE);
}

CGXControl* Make3dCheckBox(CGXGridCore* grid) {
    return new CGXCheckBox(grid, TRUE);
}

// The object preview belongs to browser grids.
CGXControl* MakeOlePreview(CGXGridCore* grid) {
    return dynamic_cast<CGXBrowserGrid*>(grid) ? new CGXOlePreview(grid) : nullptr;
}

// The check box with modify state: the default pictures of its look.
template <BOOL threeD>
CGXControl* MakeCheckBoxEx(CGXGridCore* grid) {
    return new CGXCheckBoxEx(grid, threeD);
}

// The currency cell has its editor windows from the start.
CGXControl* MakeCurrency(CGXGridCore* grid) {
    auto* control = new CGXCurrencyEdit(grid, CGXCurrencyEdit::kControlId);
    control->CreateEditWindows(WS_CHILD);
    return control;
}

const ControlEntry kControls[] = {
    {20128, MakeControl<CGXDaoBitmap>, false}, // bitmap from a database field
    {20130, MakeCheckBoxEx<FALSE>, false},     // check box with modify state, flat
    {20131, MakeCheckBoxEx<TRUE>, false},      // check box with modify state, 3-D
    {20132, MakeOlePreview, false},            // object preview: only in a browser grid, null in any other
    {20136, MakeRadioButtons<CGXRadioButtonEx, TRUE>, false},    // radio buttons with active state, 3-D
    {20137, MakeRadioButtons<CGXRadioButtonEx, FALSE>, false},   // radio buttons with active state, flat
    {52512, MakeEditWithId<CGXEditControl, kEditControl>, true}, // edit
    {52513, MakeControl<CGXStatic>, true},                       // static text
    {52514, MakeControl<CGXPushbutton>, false},                  // push button
    {52515, MakeRadioButtons<CGXRadioButton, FALSE>, false},     // radio buttons, flat
    {52516, MakeFlatCheckBox, false},                            // check box, flat
    {52517, MakeComboBox<52517, 2>, true},                       // combo box, no text-fit
    {52518, MakeEditWithId<CGXHotSpotEdit, 52518>, true},        // hot-spot edit
    {52519, MakeEditWithId<CGXSpinEdit, 52519>, true},           // spin edit
    {52520, MakeControl<CGXHeader>, true},                       // header
    {52521, MakeEditWithId<CGXVScrollEdit, 52521>, false},       // edit with scroll bar
    {52522, MakeEditWithId<CGXListBox, 52522>, true},            // list box
    {52523, Make3dCheckBox, false},                              // check box, 3-D
    {52524, MakeRadioButtons<CGXRadioButton, TRUE>, false},      // radio buttons, 3-D
    {52525, MakeComboBox<52525, 4>, true},                       // combo box, zero-based
    {52526, MakeComboBox<52526, 8>, true},                       // combo box, one-based
    {52527, MakeComboBox<52527, 1>, true},                       // combo box, text-fit
    {52528, MakeComboBoxWnd<52528, WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN>, false}, // combo-box window
    {52529, MakeComboBoxWnd<52529, WS_VSCROLL | CBS_DROPDOWNLIST>, false}, // drop-down list window
    {52531, MakeComboBox<52531, 24>, true},                    // combo box showing the choice, one-based
    {52532, MakeComboBox<52532, 20>, true},                    // combo box showing the choice, zero-based
    {52534, MakeRichEdit, false},                              // rich edit
    {52535, MakeMaskEdit, true},                               // masked edit
    {52536, MakeControl<CGXProgressCtrl>, false},              // progress bar
    {52537, MakeEditWithId<CGXPasswordControl, 52537>, false}, // password edit
    {52539, MakeTabbedComboBoxWnd<52539, CBS_DROPDOWN, FALSE>, false},    // tabbed combo-box window
    {52540, MakeTabbedComboBoxWnd<52540, CBS_DROPDOWNLIST, TRUE>, false}, // tabbed drop-down list window
    {52541, MakeTabbedComboBox, true},                                    // tabbed combo box
    {52542, MakeCheckListComboBox, true},                                 // check-list combo box
    {52543, MakeDateTime<52543>, true},                                   // date-time with pop-up calendar
    {52544, MakeDateTime<52544>, true},                                   // date-time without calendar
    {52545, MakeCurrency, true},                                          // currency
};

const ControlEntry* FindEntry(UINT controlId) {
    const auto found = std::find_if(std::begin(kControls), std::end(kControls),
                                    [&](const ControlEntry& entry) { return entry.id == controlId; });
    return found != std::end(kControls) ? found : nullptr;
}

} // namespace

const WORD CGXControlFactory::kRegisteredControls[] = {
    52512, 52520, 52527, 52517, 52526, 52525, 52531, 52532, 52528, 52529, 52522, 52513, 52514,
    52515, 52524, 52516, 52523, 20130, 20131, 20137, 20136, 52535, 52536, 52537, 52539, 52540,
    52541, 52534, 52542, 52519, 52518, 52521, 52543, 52544, 52545, 20128, 20132,
};
const size_t CGXControlFactory::kRegisteredControlCount = std::size(CGXControlFactory::kRegisteredControls);

CGXControl* CGXControlFactory::CreateControl(UINT controlId, CGXGridCore* grid) {
    const ControlEntry* entry = FindEntry(controlId);
    if (!entry) {
        entry = FindEntry(kEditControl);
    }
    CGXControl* control = entry->make ? entry->make(grid) : nullptr;
    if (control && entry->tip) {
        InstallStaticCellTipMaker();
        control->InstallStaticCellTip();
    }
    return control;
}

void CGXControlFactory::RegisterControls(CGXStylesMap* stylesMap) {
    for (WORD id : kRegisteredControls) {
        stylesMap->RegisterControl(id);
    }
}

void CGXControlFactory::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXControl::RegisterUserAttributes(stylesMap);
    CGXSpinEdit::RegisterUserAttributes(stylesMap);
    CGXCheckBox::RegisterUserAttributes(stylesMap);
    CGXRadioButtonEx::RegisterUserAttributes(stylesMap);
    CGXMaskControl::RegisterUserAttributes(stylesMap);
    CGXProgressCtrl::RegisterUserAttributes(stylesMap);
    CGXTabbedComboBox::RegisterUserAttributes(stylesMap);
    CGXTabbedComboBoxWnd::RegisterUserAttributes(stylesMap);
    CGXDateTimeCtrl::RegisterUserAttributes(stylesMap);
    CGXCurrencyEdit::RegisterUserAttributes(stylesMap);
    CGXStyle tooltip;
    tooltip.SetWrapText(TRUE).SetAutoSize(TRUE);
    stylesMap->RegisterUserAttribute(kTooltipTextAttribute, &tooltip);

    CString ellipsisKinds;
    ellipsisKinds.LoadString(IDS_GRID_ELLIPSIS_KINDS);
    CGXStyle ellipsis;
    ellipsis.SetControlId(kDropDownListControl).SetChoicesList(ellipsisKinds);
    stylesMap->RegisterUserAttribute(kEllipsisKindAttribute, &ellipsis);
}

namespace {

void InstallGridHideCells(CGXGridCore* grid) {
    grid->InstallHideCells();
}

void InstallGridCoveredCells(CGXGridCore* grid) {
    grid->InstallCoveredCells();
}

void InstallGridClearCells(CGXGridCore* grid) {
    grid->InstallClearCells();
}

} // namespace

// The library's order.
const CGXControlFactory::GridFeatureInstaller CGXControlFactory::kGridFeatureInstallers[] = {
    {kFeatureFindReplace, InstallFindReplace},
    {kFeatureHideCells, InstallGridHideCells},
    {kGridFeatureAutoScroll, InstallAutoScroll},
    {kFeatureResizeToFit, InstallResizeToFit},
    {kFeatureUpdateHint, InstallUpdateHint},
    {kFeatureUndoRedo, InstallUndoRedo},
    {kFeatureSort, InstallSort},
    {kFeatureOldDrawing, InstallOldDrawing},
    {kFeatureCoveredCells, InstallGridCoveredCells},
    {kFeatureMergeCells, InstallMergeCells},
    {kFeatureFloatCells, InstallFloatCells},
    {kFeaturePrint, InstallPrint},
    {kFeatureUserSelectRange, InstallUserSelectRange},
    {kFeatureExcelLikeFrame, InstallExcelLikeFrame},
    {kFeatureUserDragSelectRange, InstallUserDragSelectRange},
    {kFeatureUserResizeCells, InstallUserResizeCells},
    {kFeatureOptimizedUpdate, InstallOptimizedUpdate},
    {kFeatureMarkEditHeader, InstallMarkEditHeader},
    {kFeatureFreezeMenuHelper, InstallFreezeMenuHelper},
    {kFeatureDirectCopyMoveCells, InstallDirectCopyMoveCells},
    {kFeatureTextDataExchange, InstallTextDataExchange},
    {kFeatureStyleDataExchange, InstallStyleDataExchange},
    {kFeatureCutPaste, InstallCutPaste},
    {kFeatureClearCells, InstallGridClearCells},
    {kFeatureExcelLikeFill, InstallExcelLikeFill},
};
const size_t CGXControlFactory::kGridFeatureInstallerCount =
    std::size(CGXControlFactory::kGridFeatureInstallers);

void CGXControlFactory::InstallGridFeatures(CGXGridCore* grid) {
    for (const GridFeatureInstaller& installer : kGridFeatureInstallers) {
        installer.install(grid);
    }
}

namespace {

// The pools of floating and merged cells are the grid archive's companions, installed in its place.
void InstallGridDocSerializeWithPools() {
    InstallGridDocSerialize();
    InstallSpanCellPool();
    InstallDelayedRangePool();
}

} // namespace

// The library's order. The two date and time objects share a slot: the first installed (with OLE) stays.
const CGXControlFactory::AppFeatureInstaller CGXControlFactory::kAppFeatureInstallers[] = {
    {"print device", InstallPrintDevice},
    {"style subset", InstallStyleCompareSubset},
    {"style archive", InstallStyleSerialize},
    {"old archive", InstallSerializeV5Compatible},
    {"profile", InstallGridProfile},
    {"document archive", InstallGridDocSerializeWithPools},
    {"parameter copy", InstallGridParamCopyOperator},
    {"rotated text", InstallDrawRotatedText},
    {"number formatting", InstallNumberFormatting},
    {"date and time with OLE", InstallOleDateTime},
    {"date and time without OLE", InstallNoOleDateTime},
    {"sort reordering", InstallGridSortMoveData},
    {"data copy and move", InstallDataCopyMoveCells},
    {"long operation", InstallLongOperation},
    {"covered-cell pool", InstallCoveredCellPool},
    {"span-cell pool", InstallSpanCellPool},
    {"delayed-range pool", InstallDelayedRangePool},
};
const size_t CGXControlFactory::kAppFeatureInstallerCount =
    std::size(CGXControlFactory::kAppFeatureInstallers);

void CGXControlFactory::InstallAppFeatures() {
    for (const AppFeatureInstaller& installer : kAppFeatureInstallers) {
        installer.install();
    }
}

void CGXControlFactory::RegisterWindowClasses(HINSTANCE instance) {
    CGXGridWnd::RegisterWndClass(instance);
    CGXTabBeam::RegisterClass(instance);
    CGXTabWnd::RegisterClass(instance);
}

void CGXControlFactory::UnregisterWindowClasses(HINSTANCE instance) {
    CGXGridWnd::UnregisterWndClass(instance);
    CGXTabBeam::UnregisterClass(instance);
    CGXTabWnd::UnregisterClass(instance);
}

void InitGridLibraryDefault() {
    InitGridLibrary(0, new CGXControlFactory);
}
