/*
 * Starts up, holds and tears down the grid library's process-wide state. InitGridLibrary stores
 * the factory, which installs its features, and then loads the texts and registers the window
 * classes; the factory has to be in place first, because RegisterGridWindowClasses asks it for its
 * own classes. The feature slots are plain pointers, while ownedObjects does the owning, so
 * freeing and clearing are separate steps: FreeFeatures deletes the objects and Reset also nulls
 * the slots. The free functions at the end reach the same state through Instance().
 */
#include "grid/runtime/GridLibraryState.h"

#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/runtime/CGXLongOperation.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/kernel/Version.h"

#include <algorithm>
#include <cstdint>

namespace {

// The string of each text slot, in slot order.
constexpr UINT kTextIds[kTextPopupClass] = {
    IDS_GRID_REDOING,
    IDS_GRID_UNDOING,
    IDS_GRID_UNDO_INFO,
    IDS_GRID_STORING_CELLS,
    IDS_GRID_RESTORING_CELLS,
    IDS_GRID_CELLS,
    IDS_GRID_REMOVING_ROWS,
    IDS_GRID_REMOVING_COLUMNS,
    IDS_GRID_MOVE_ROWS,
    IDS_GRID_MOVE_COLUMNS,
    IDS_GRID_INSERT_ROWS,
    IDS_GRID_INSERT_COLUMNS,
    IDS_GRID_COPYING_TEXT,
    IDS_GRID_COPYING_INTERNAL,
    IDS_GRID_CUT_DATA,
    IDS_GRID_CLEAR_CELLS,
    IDS_GRID_CUTTING,
    IDS_GRID_PASTING,
    IDS_GRID_PASTE,
    IDS_GRID_REPLACING,
    IDS_GRID_REPLACE_ALL,
    IDS_GRID_SEARCHING,
    IDS_GRID_RESIZING_ROWS,
    IDS_GRID_RESIZING_COLUMNS,
    IDS_GRID_FREEZE_ROWS,
    IDS_GRID_FREEZE_COLUMNS,
    IDS_GRID_UNFREEZE_ROWS,
    IDS_GRID_UNFREEZE_COLUMNS,
    IDS_GRID_CURRENT_CELL,
    IDS_GRID_UNDO_TOO_LARGE,
    IDS_GRID_CLIPBOARD_SIZE,
    IDS_GRID_COPY,
    IDS_GRID_MOVE,
};

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Copies the system class's description, window procedure and extra bytes included, and registers
// it under the new name, so windows of the new class behave like the system control. Does nothing
// when the name is already known or the system class cannot be found.
void RegisterSuperclass(HINSTANCE instance, LPCWSTR name, LPCWSTR systemClass) {
    WNDCLASSW existing{};
    if (GetClassInfoW(instance, name, &existing)) {
        return;
    }
    WNDCLASSW wc{};
    if (!GetClassInfoW(nullptr, systemClass, &wc)) {
        return;
    }
    // CS_GLOBALCLASS lets other modules of the process create windows of the class too, not just
    // `instance`.
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// The zeroed fields leave the class without a cursor, icon or background brush, so its windows
// must set the cursor and paint the background themselves.
void RegisterPlainClass(HINSTANCE instance, LPCWSTR name, UINT style) {
    WNDCLASSW existing{};
    if (GetClassInfoW(instance, name, &existing)) {
        return;
    }
    WNDCLASSW wc{};
    wc.style = style;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

} // namespace

GridLongOperationTexts& GetLongOperationTexts() {
    static GridLongOperationTexts texts;
    return texts;
}

GridLibraryState& GridLibraryState::Instance() {
    static GridLibraryState state;
    return state;
}

// Without this call the members would go in reverse order of declaration, the owned objects first;
// here the factory goes first and they go last. After a Reset there is nothing left to free.
GridLibraryState::~GridLibraryState() {
    FreeFeatures();
}

void GridLibraryState::SetFactory(CGXAbstractControlFactory* newFactory) {
    CString formatName;
    // The name carries the low 32 bits of the instance handle as eight hex digits: 0x400000 gives
    // "Grid Styles 00400000". Registering the same name again returns the same format number, so
    // repeated calls in one process agree.
    formatName.Format(u"Grid Styles %08x",
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(AfxGetInstanceHandle())));
    clipboardFormat = RegisterClipboardFormatW(formatName);

    // Resetting a unique_ptr to the pointer it already holds would delete the factory and keep a
    // dangling pointer, hence the test.
    if (newFactory != factory.get()) {
        factory.reset(newFactory);
    }
    tabWndInterface.reset();
    stateObserver1.reset();
    stateObserver2.reset();

    // GetVersion holds the major number in the low byte, the minor in the next, and sets the top
    // bit on systems not based on NT. Version 5.1 becomes 5 * 256 + 1 = 1281.
    const DWORD version = GetVersion();
    const DWORD major = version & 0xFF;
    const DWORD minor = (version >> 8) & 0xFF;
    windowsVersion = major * 256 + minor;
    isNotNT = (version & 0x80000000) ? TRUE : FALSE;
    isWindows4OrLater = major >= 4;
    isBeforeWindows4 = major < 4;
    isWin32s = isNotNT && major < 4;

    // Comes last, so the installers find the clipboard format and platform flags set. Those using
    // InstallAppFeature leave a filled slot alone, which is why a second factory does not replace
    // the first one's objects.
    if (factory) {
        factory->InstallAppFeatures();
    }
}

// An object may be added only once: each entry deletes its pointer, so a second entry would delete
// it again.
void GridLibraryState::AddOwnedObject(CGXFeatureObject* object) {
    if (object) {
        ownedObjects.emplace_front(object);
    }
}

// kTextIds must follow the order of GridText, as slot i gets string i. The table's size is fixed
// by kTextPopupClass, so a forgotten id still compiles and leaves a 0 at the end. The
// kTextPopupClass slot itself is filled by InitGridLibrary.
void GridLibraryState::LoadTexts() {
    for (int i = 0; i < kTextPopupClass; ++i) {
        texts[i] = LoadText(kTextIds[i]);
    }
    GridLongOperationTexts& longOperation = GetLongOperationTexts();
    longOperation.askAbort = LoadText(IDS_GRID_LONGOP_ASK_ABORT);
    longOperation.processing = LoadText(IDS_GRID_LONGOP_PROCESSING);
    longOperation.done = LoadText(IDS_GRID_LONGOP_DONE);
    longOperation.pressEscape = LoadText(IDS_GRID_LONGOP_PRESS_ESC);
}

void GridLibraryState::AddRuntimeClassOnce(CRuntimeClass* runtimeClass) {
    if (std::find(runtimeClasses.begin(), runtimeClasses.end(), runtimeClass) == runtimeClasses.end()) {
        runtimeClasses.push_back(runtimeClass);
    }
}

// Grids stay in order of registration, which decides the answer of GetFirstGridOfProperties.
// Duplicates are not filtered; UnregisterGrid removes them all.
void GridLibraryState::RegisterGridUser(const void* object, CGXGridCore* grid) {
    usersOfObject[object].push_back(grid);
}

// Looks up by address alone, so the pointer must be the one that was registered.
CGXGridCore* GridLibraryState::GetFirstGridOfProperties(const CGXProperties* properties) const {
    const auto found = usersOfObject.find(properties);
    if (found == usersOfObject.end() || found->second.empty()) {
        return nullptr;
    }
    return found->second.front();
}

// Must run before the grid is deleted, or its pointer stays in the lists. With A used by g1 and g2
// and B by g1, removing g1 leaves only A with g2.
void GridLibraryState::UnregisterGrid(CGXGridCore* grid) {
    if (lastActivatedGrid == grid) {
        lastActivatedGrid = nullptr;
    }
    for (auto it = usersOfObject.begin(); it != usersOfObject.end();) {
        auto& grids = it->second;
        grids.erase(std::remove(grids.begin(), grids.end(), grid), grids.end());
        // Dropping an empty list keeps a later object at the same address from finding an old
        // entry. erase returns the next iterator, since the erased one is no longer valid.
        it = grids.empty() ? usersOfObject.erase(it) : std::next(it);
    }
}

void GridLibraryState::FreeFeatures() {
    factory.reset();
    tabWndInterface.reset();
    stateObserver1.reset();
    stateObserver2.reset();
    drawingAndFormatting.reset();
    ownedObjects.clear();
}

void GridLibraryState::Reset() {
    FreeFeatures();
    initialised = FALSE;
    clipboardFormat = 0;
    for (CString& text : texts) {
        text.Empty();
    }
    GetLongOperationTexts() = GridLongOperationTexts();
    GetLongOperationState() = GridLongOperationState();
    windowsVersion = 0;
    isNotNT = isWindows4OrLater = isBeforeWindows4 = isWin32s = FALSE;
    ignoreFocusChange = FALSE;
    rollbackOnAbort = recordingUndo = FALSE;
    readProfile = FALSE;
    lastActivatedGrid = nullptr;
    GXGetFindReplaceInfo().Reset();
    optionLineMode = optionGridLinePenStyle = optionHeaderLook = 0;
    newGridDefault = TRUE;
    runtimeClasses.clear();
    usersOfObject.clear();
    // The slots must be nulled after FreeFeatures: InstallAppFeature fills only empty ones, so a
    // stale pointer would stop the next start-up from installing its object.
    coveredCellPoolImp = nullptr;
    spanCellPoolImp = nullptr;
    delayedRangePoolImp = nullptr;
    printDeviceImp = nullptr;
    styleCompareSubsetImp = nullptr;
    styleSerializeImp = nullptr;
    docSerializeImp = nullptr;
    profileImp = nullptr;
    paramCopyOperatorImp = nullptr;
    sortMoveDataImp = nullptr;
    drawRotatedTextImp = nullptr;
    dateTimeImp = nullptr;
    dataCopyMoveCellsImp = nullptr;
    longOperationImp = nullptr;
    serializeV5CompatibleImp = nullptr;
    numberFormattingImp = nullptr;
    staticCellTipMaker = nullptr;
}

void InitGridLibrary(WORD, CGXAbstractControlFactory* factory, int, int) {
    GridLibraryState& state = GridLibraryState::Instance();
    state.SetFactory(factory);
    state.LoadTexts();
    // This slot holds the class name that AfxRegisterWndClass generates, not a loaded string.
    state.texts[kTextPopupClass] = AfxRegisterWndClass(CS_SAVEBITS);
    RegisterGridWindowClasses(AfxGetInstanceHandle());
    GridSysColorCache::Refresh();
    // Needs SetFactory to have run, since without an installed date and time object the call does
    // nothing.
    InitDateTimeFeature();
    state.initialised = TRUE;
}

void SetGridLibraryOptions(int lineMode, int gridLinePenStyle, int headerLook) {
    GridLibraryState& state = GridLibraryState::Instance();
    state.optionLineMode = lineMode;
    state.optionGridLinePenStyle = gridLinePenStyle;
    state.optionHeaderLook = headerLook;
}

void RegisterGridWindowClasses(HINSTANCE instance) {
    GridLibraryState& state = GridLibraryState::Instance();
    // The factory goes first, so its version of a class wins: the helpers below skip a name that
    // already exists.
    if (state.factory) {
        state.factory->RegisterWindowClasses(instance);
    }
    RegisterStandardControls();
    // The three system classes must be known by now; RegisterSuperclass skips a missing one
    // without any report.
    RegisterSuperclass(instance, u"GXEDIT", u"edit");
    RegisterSuperclass(instance, u"GXLISTBOX", u"listbox");
    RegisterSuperclass(instance, u"GXCOMBOBOX", u"combobox");
    RegisterPlainClass(instance, u"GXWND", CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    // Without CS_DBLCLKS the second press of a double click arrives as another ordinary button
    // press.
    RegisterPlainClass(instance, u"GXNDBLCLKSWND", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW);
    RegisterPlainClass(instance, u"GxMdiFrame", CS_GLOBALCLASS | CS_DBLCLKS);
}

BOOL GetIgnoreFocusChange() {
    return GridLibraryState::Instance().ignoreFocusChange;
}

void SetIgnoreFocusChange(BOOL ignore) {
    GridLibraryState::Instance().ignoreFocusChange = ignore;
}

void ReloadLocaleDateTimeSettings() {
    if (CGXAbstractDateTimeImp* dateTime = GridLibraryState::Instance().dateTimeImp) {
        dateTime->ReloadLocaleSettings();
    }
}

CView* GetActiveFrameView() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame) {
        return nullptr;
    }
    if (CView* view = frame->GetActiveView()) {
        return view;
    }
    // In an MDI program the view belongs to the child frame. With no active child, GetActiveFrame
    // returns the frame itself, and the answer is null again.
    CFrameWnd* child = frame->GetActiveFrame();
    return child ? child->GetActiveView() : nullptr;
}

// Tests only the direct parent, not ancestors further up. The search for a minimised window starts
// at that parent, so the window's own state does not count.
CWnd* FindParentOfClass(CWnd* window, CRuntimeClass* runtimeClass, BOOL acceptIconic) {
    CWnd* parent = window ? window->GetParent() : nullptr;
    if (!parent || !parent->IsKindOf(runtimeClass)) {
        return nullptr;
    }
    if (!acceptIconic) {
        for (CWnd* ancestor = parent; ancestor; ancestor = ancestor->GetParent()) {
            if (ancestor->IsIconic()) {
                return nullptr;
            }
        }
    }
    return parent;
}
