// The engine's set-up and tear-down, the parameter object, the control registry, read-only and the feature
// forwarders.
#include "grid/engine/CGXGridCore.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXPluginComponent.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/Exceptions.h"
#include "platform/display/InputApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/framework/CSplitterWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/FrameworkResources.h"

namespace {

// The feature in the entry as its interface, or null.
template <class Interface>
Interface* FeatureAs(CGXFeatureObject* const* table, int entry) {
    // The cast is unchecked: the object installed under an entry has to implement the interface
    // that callers name for that entry. An empty entry stays null.
    return static_cast<Interface*>(table[entry]);
}

} // namespace

// The window, the document and the data class are just remembered here; the parameter object, the
// styles and the data are set up in InitializeGrid.
CGXGridCore::CGXGridCore(CWnd* gridWnd, CDocument* document, DWORD reserved)
    : m_pAppState(&GridLibraryState::Instance()), m_pGridWnd(gridWnd), m_pDocument(document),
      m_dwReserved(reserved), m_pDataClass(RUNTIME_CLASS(CGXData)) {
    m_cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    m_cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    m_cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    m_cyBorder = ::GetSystemMetrics(SM_CYBORDER);
    // A cursor loaded without an instance is a shared system one, so the destructor uses it but
    // does not destroy it.
    m_hArrowCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A factory set later does not reach grids that already exist.
    if (m_pAppState->factory && !m_bInitDone) {
        // This runs inside the constructor, so virtual functions that a derived grid class
        // overrides are not yet in effect while the features are installed.
        m_pAppState->factory->InstallGridFeatures(this);
    }
}

CGXGridCore::~CGXGridCore() {
    m_pCellTip.reset(); // its tip windows go before the controls it asked
    for (CGXPluginComponent* plugin : m_pluginList) {
        delete plugin;
    }
    m_pluginList.clear();
    // The map owns its controls. A control must therefore stand under one id only, or it would be
    // deleted twice here.
    for (auto& [id, control] : m_controlMap) {
        delete control;
    }
    m_controlMap.clear();
    m_nDrawingDepth = 0;
    // The caches are emptied before the free list, so that a style they hand back to the list is
    // still deleted by the loop below.
    FreeObjectCache();
    RecycleSpanStyles(m_floatStyleCache);
    RecycleSpanStyles(m_mergeStyleCache);
    for (CGXStyle* style : m_styleFreeList) {
        delete style;
    }
    m_styleFreeList.clear();
    // A parameter object that was set without ownership outlives the grid and is left to its
    // owner.
    if (m_bOwnParam) {
        delete m_pParam;
    }
    m_pParam = nullptr;
    // These pointed into the control map emptied above. They are cleared before the feature
    // objects are destroyed, so that none of them can reach a deleted control through the grid.
    m_pLastControl = nullptr;
    m_pDefaultControl = nullptr;
    m_pCurrentCellControl = nullptr;
    // Feature objects have virtual destructors: whatever they own goes with them.
    m_autoDeleteList.clear();
    m_pAppState->UnregisterGrid(this);
    // The last resource cursor goes with the grid; the arrow takes its place on the screen.
    if (m_hLastCursor) {
        if (::GetCursor() == m_hLastCursor) {
            ::SetCursor(m_hArrowCursor);
        }
        ::DestroyCursor(m_hLastCursor);
    }
}

// Completes the grid in the order of dependence: parameter object, properties, styles map,
// standard control, data, and then the view state built on them. Parts that the parameter object
// already has are kept, so a grid can start on a parameter object that was filled or shared
// beforehand.
void CGXGridCore::InitializeGrid() {
    WNDCLASSW wc{};
    // The check comes before anything is changed, so a failed call leaves the grid as it was.
    if (!::GetClassInfoW(AfxGetInstanceHandle(), u"GXWND", &wc)) {
        AfxThrowNotSupportedException(); // the library was not initialised
    }
    m_pAppState->ignoreFocusChange = FALSE;
    for (CGXPluginComponent* plugin : m_pluginList) {
        plugin->PlugIn(m_pGridWnd);
    }
    if (m_pMessageFilter) {
        m_pMessageFilter->Start(this);
    }
    // The class has to be known by now, because the styles map below is created with it.
    if (!m_pStyleClass) {
        m_pStyleClass = RUNTIME_CLASS(CGXStyle);
    }
    if (!m_pParam) {
        SetParam(new CGXGridParam, TRUE);
    }
    // The parameter object, properties, styles map and data are each registered on their own, as
    // each of them may be shared by several grids. The properties use this to find a grid, see
    // FirstGridOf.
    m_pAppState->RegisterGridUser(m_pParam, this);
    FreeObjectCache();

    if (!m_pParam->GetProperties()) {
        auto* properties = new CGXProperties;
        // The defaults are entered before the profile is read, so the profile is read into a set
        // that is already complete.
        properties->AddDefaultUserProperties();
        if (m_pAppState->readProfile) {
            properties->ReadProfile();
        }
        m_pParam->SetProperties(properties, TRUE);
    }
    m_pAppState->RegisterGridUser(m_pParam->GetProperties(), this);

    if (!m_pParam->GetStylesMap()) {
        auto* stylesMap = new CGXStylesMap(m_pStyleClass);
        stylesMap->CreateStandardStyles();
        if (m_pAppState->readProfile) {
            stylesMap->ReadProfile();
        }
        m_pParam->SetStylesMap(stylesMap, TRUE);
    }
    m_pAppState->RegisterGridUser(m_pParam->GetStylesMap(), this);

    // The three base styles are kept as pointers for quick access. If the standard style is not
    // found here, GetStandardStyle tries again when it is asked for.
    const CGXStylesMap& stylesMap = *m_pParam->GetStylesMap();
    stylesMap.LookupBaseStyle(stylesMap.standardStyleId, m_pStandardStyle);
    stylesMap.LookupBaseStyle(stylesMap.columnHeaderStyleId, m_pColHeaderStyle);
    stylesMap.LookupBaseStyle(stylesMap.rowHeaderStyleId, m_pRowHeaderStyle);

    if (m_pAppState->factory && m_pStandardStyle) {
        // The control of the standard style becomes the default one, which GetRegisteredControl
        // returns for id 0 and for ids that nobody can create a control for.
        if (CGXControl* control = m_pAppState->factory->CreateControl(m_pStandardStyle->GetControlId(), this)) {
            RegisterControl(m_pStandardStyle->GetControlId(), control, TRUE, FALSE);
        }
    }

    if (!m_pParam->GetData()) {
        // The cast relies on m_pDataClass naming CGXData or a class derived from it. The data is
        // attached to the parameter object before InitParam runs.
        auto* data = static_cast<CGXData*>(m_pDataClass->CreateObject());
        m_pParam->SetData(data, TRUE);
        data->InitParam(m_pParam);
    }
    m_pAppState->RegisterGridUser(m_pParam->GetData(), this);

    m_pParam->m_bInUse = TRUE;
    // The zoom is taken over before the font metrics are updated, as both belong to the scale the
    // grid starts with.
    m_nZoom = static_cast<int>(m_pParam->GetProperties()->percentSetting);
    UpdateFontMetrics();
    m_bInitDone = TRUE;

    // The first scrolling row and column have to lie behind the frozen ones. With 2 frozen rows a
    // top row of 1 becomes 3, while a top row of 10 stays.
    m_nTopRow = std::max(m_nTopRow, GetFrozenRows() + 1);
    m_nLeftCol = std::max(m_nLeftCol, GetFrozenCols() + 1);

    // A grid that is a sheet of a tab window: a name kept in the parameter names the tab, otherwise the
    // parameter takes the tab's name.
    if (CGXAbstractTabWndInterface* tabs = m_pAppState->tabWndInterface.get(); tabs && m_pGridWnd) {
        tabs->TabNameOfWindow(m_pGridWnd, m_pParam->m_strTabName, !m_pParam->m_strTabName.IsEmpty());
    }

    const ROWCOL savedRow = m_pParam->m_nSavedCurrentRow;
    const ROWCOL savedCol = m_pParam->m_nSavedCurrentCol;
    // A saved position with a 0 in it means that there is none. One outside the present counts,
    // such as row 50 in a grid that now has 40 rows, is ignored too.
    if (savedRow <= GetRowCount() && savedCol <= GetColCount() && savedRow > 0 && savedCol > 0) {
        m_nCurrentRow = savedRow;
        m_nCurrentCol = savedCol;
        m_bCurrentCellValid = TRUE;
        NotifyStateObservers();
    }
    m_nScrollWord = 0;
    // Nothing is drawn yet: the first paint puts the frame around the last selected range.
    m_selection = SelectionGesture{};
    m_excelLikeFrame.range = CGXRange();
    // An empty list has no tail position to read a range from, so the frame then keeps the empty
    // range set above.
    if (!m_pParam->m_selectedRanges.IsEmpty()) {
        UpdateExcelLikeFrame(nullptr, FALSE, m_pParam->m_selectedRanges.GetRangeAt(
                                                 m_pParam->m_selectedRanges.GetTailPosition()));
    }
    // The current cell starts without an attached control. SetPrintingMode and UpdateReadOnly test
    // for that and pass over it.
    m_pCurrentCellControl = nullptr;
    UpdateFontMetrics();
    UpdateScrollbars(TRUE, FALSE);
}

void CGXGridCore::SetParam(CGXGridParam* param, BOOL own) {
    if (!param) {
        // The allocation reports failure as null, which is turned into the framework's own memory
        // exception.
        param = new (std::nothrow) CGXGridParam;
        if (!param) {
            AfxThrowMemoryException();
        }
    }
    // Setting the same object again must not delete it; in that case the call changes just the
    // ownership.
    if (m_bOwnParam && m_pParam && m_pParam != param) {
        delete m_pParam;
    }
    m_pParam = param;
    m_bOwnParam = own;
}

// The first source that applies wins: the print rectangle, then a rectangle set by SetGridRect,
// then the window's client area. A grid with none of them has an empty rectangle.
void CGXGridCore::GetGridRect(RECT& rect) const {
    if (m_bPrinting) {
        rect = m_rectPrint;
    } else if (m_bRectGridSet) {
        rect = m_rectGrid;
    } else if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) {
        m_pGridWnd->GetClientRect(&rect);
    } else {
        rect = RECT{};
    }
    // A rectangle with its edges crossed, such as left 20 and right 10, is answered as all zeros,
    // so callers do not meet negative sizes.
    if (rect.right < rect.left || rect.bottom < rect.top) {
        rect = RECT{};
    }
}

// TRUE without a rectangle brings the one set earlier back into use. FALSE keeps it stored, but
// GetGridRect no longer looks at it.
void CGXGridCore::SetGridRect(BOOL set, const RECT* rect) {
    m_bRectGridSet = set;
    if (set && rect) {
        m_rectGrid = *rect;
    }
}

void CGXGridCore::SetPrintingMode(BOOL printing, BOOL takeMetrics) {
    // An active edit is stored and ended before the flag changes, while GetGridRect still answers
    // for the mode in which the edit was made.
    CGXControl* control = m_pCurrentCellControl;
    if (printing && m_bCurrentCellValid && control && control->IsActive()) {
        // Storing the value may drop the grid's hold on the control: it is ended through the local.
        TransferCurrentCell(TRUE, 2, TRUE);
        control->SetActive(FALSE);
    }
    m_bPrinting = printing;
    if (printing && takeMetrics) {
        // The client area is a starting value for the print rectangle. Without a window the
        // rectangle keeps its former content.
        if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) {
            m_pGridWnd->GetClientRect(&m_rectPrint);
        }
        CalcFontMetrics(m_nPrintCharWidth, m_nPrintLineHeight);
        // Printing has its own scroll position, which starts right behind the frozen rows and
        // columns and leaves the one on the screen alone.
        m_nPrintTopRow = GetFrozenRows() + 1;
        m_nPrintLeftCol = GetFrozenCols() + 1;
    }
    if (m_pParam && m_pParam->GetProperties()) {
        // The properties carry a copy of the flag. It has to follow m_bPrinting, so the mode
        // should be changed through this function.
        m_pParam->GetProperties()->printing = m_bPrinting;
    }
}

// The three printing calls do nothing in a grid without the print feature.
void CGXGridCore::OnGridBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (auto* f = FeatureAs<CGXAbstractGridPrintImp>(m_features, kFeaturePrint)) {
        f->OnBeginPrinting(this, dc, info);
    }
}

void CGXGridCore::OnGridPrint(CDC* dc, CPrintInfo* info) {
    if (auto* f = FeatureAs<CGXAbstractGridPrintImp>(m_features, kFeaturePrint)) {
        f->OnPrint(this, dc, info);
    }
}

void CGXGridCore::OnGridEndPrinting(CDC* dc, CPrintInfo* info) {
    if (auto* f = FeatureAs<CGXAbstractGridPrintImp>(m_features, kFeaturePrint)) {
        f->OnEndPrinting(this, dc, info);
    }
}

void CGXGridCore::ApplyPrintMargins(CDC*, CPrintInfo* info) {
    const CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr;
    if (!info || !properties) {
        return;
    }
    // The margins are stored in the order top, left, bottom, right. With a bottom edge at 1000 and
    // margins[2] at 50 the new edge is 950. The rectangle is changed in place, so a second call
    // for the same page would take the margins off twice.
    info->m_rectDraw.top += properties->margins[0];
    info->m_rectDraw.left += properties->margins[1];
    info->m_rectDraw.bottom -= properties->margins[2];
    info->m_rectDraw.right -= properties->margins[3];
}

void CGXGridCore::GetHeaderFooterText(CDC* dc, CPrintInfo* info) {
    if (m_pParam && m_pParam->GetProperties()) {
        // The call goes out to the properties and comes back to a print feature through
        // PrintFeatureOf. With shared properties that may be the feature of another grid than this
        // one.
        m_pParam->GetProperties()->PrepareHeaderFooter(dc, info, m_pDocument, m_pParam);
    }
}

// The properties' header and footer come from the grid's print feature: defined with the engine that
// asks for them.
namespace {

// Properties have no pointer to a grid, so the library state is asked for the first one that uses
// them. Null is a regular answer, which PrintFeatureOf passes on.
CGXGridCore* FirstGridOf(const CGXProperties* properties) {
    return GridLibraryState::Instance().GetFirstGridOfProperties(properties);
}

CGXAbstractGridPrintImp* PrintFeatureOf(const CGXProperties* properties) {
    CGXGridCore* grid = FirstGridOf(properties);
    return grid ? static_cast<CGXAbstractGridPrintImp*>(grid->GetFeature(kFeaturePrint)) : nullptr;
}

} // namespace

void CGXProperties::PrepareHeaderFooter(CDC* dc, CPrintInfo* info, CDocument* document, CGXGridParam* param) {
    if (auto* print = PrintFeatureOf(this)) {
        print->PrepareHeaderFooter(this, dc, info, document, param);
    }
}

int CGXProperties::CalcHeaderFooterHeight(CDC* dc, CGXData& cells) {
    auto* print = PrintFeatureOf(this);
    // A print feature was found through the first grid, so that grid exists and can be asked for
    // its parameter object. DrawHeaderFooter relies on the same. Without the feature the height is
    // 0 and no room is taken.
    return print ? print->CalcHeaderFooterHeight(this, dc, cells, FirstGridOf(this)->GetParam()->GetStylesMap())
                 : 0;
}

void CGXProperties::DrawHeaderFooter(CDC* dc, CPrintInfo* info, const CRect& rect, CGXData& cells) {
    if (auto* print = PrintFeatureOf(this)) {
        print->DrawHeaderFooter(this, dc, info, rect, cells, FirstGridOf(this)->GetParam()->GetStylesMap());
    }
}

CString CGXProperties::SubstTokenText(const CString& text) {
    auto* print = PrintFeatureOf(this);
    // Without a print feature the answer is an empty text, not the text that was passed in.
    return print ? print->SubstTokenText(this, text) : CString();
}

CString CGXProperties::GetTokenValue(int token, CString& rest) {
    auto* print = PrintFeatureOf(this);
    return print ? print->GetTokenText(this, token, rest) : CString();
}

CString CGXProperties::ExpandHeaderFooterTokens(int token) {
    // The callers of this form want just the value, so what the token lookup leaves in rest is
    // dropped.
    CString rest;
    return GetTokenValue(token, rest);
}

void CGXGridCore::SetDocumentModified(BOOL modified) {
    // Both conditions are set together by ConnectToDocument. A grid whose updates are switched off
    // changes nothing in the document's state.
    if (m_bUpdateViews && m_pDocument) {
        m_pDocument->SetModifiedFlag(modified);
    }
}

void CGXGridCore::AddToAutoDeleteList(CGXFeatureObject* object) {
    // The list takes ownership, so the object has to come from new and must not be deleted
    // elsewhere. It lives until the grid's destructor clears the list.
    m_autoDeleteList.emplace_front(object);
}

// ---- Controls

void CGXGridCore::RegisterControl(WORD id, CGXControl* control, BOOL isDefault, BOOL registerName) {
    // The map takes over the control, and one that stood under the id before is deleted. Each
    // pointer the grid holds to the old control is therefore dealt with first.
    auto found = m_controlMap.find(id);
    if (found != m_controlMap.end()) {
        CGXControl* old = found->second;
        if (old == m_pLastControl) {
            m_pLastControl = nullptr;
            m_nLastControlId = 0;
        }
        if (old == m_pDefaultControl) {
            m_pDefaultControl = control; // replaced as default under its id
        }
        if (old == m_pCurrentCellControl) {
            m_pCurrentCellControl = nullptr;
        }
        // Registering the same control again under its id must not delete it, since it goes
        // straight back into the map.
        if (old != control) {
            delete old;
        }
    }
    m_controlMap[id] = control;
    // This enters the id in the styles map as well. Controls created on demand are registered
    // without it, see GetRegisteredControl.
    if (registerName && m_pParam && m_pParam->GetStylesMap()) {
        m_pParam->GetStylesMap()->RegisterControl(id);
    }
    // The first control to be registered becomes the default even if the caller did not ask for
    // it, so lookups have something to fall back on as early as possible.
    if (isDefault || !m_pDefaultControl) {
        m_pDefaultControl = control;
    }
}

// The id is looked for in the last answer, then in the map, and last the factory is asked to
// create the control. The result belongs to the grid and may be null as long as no control is
// registered.
CGXControl* CGXGridCore::GetRegisteredControl(WORD id) {
    if (id == 0) {
        return m_pDefaultControl;
    }
    if (m_pLastControl && id == m_nLastControlId) {
        return m_pLastControl;
    }
    CGXControl* control = nullptr;
    auto found = m_controlMap.find(id);
    if (found != m_controlMap.end()) {
        control = found->second;
    } else if (m_pAppState->factory) {
        control = m_pAppState->factory->CreateControl(id, this);
        if (control) {
            // From here on the map owns the new control, and the factory is not asked for this id
            // again.
            RegisterControl(id, control, FALSE, FALSE);
        }
    }
    if (!control) {
        // The fallback is not remembered under the id. A control registered for it later is found
        // at the next call, and until then the factory is asked each time.
        return m_pDefaultControl;
    }
    m_pLastControl = control;
    m_nLastControlId = id;
    return control;
}

const CGXStyle& CGXGridCore::GetStandardStyle() {
    // The pointer is normally filled by InitializeGrid. The reference returned cannot stand for a
    // missing style, so an absent styles map or style ends in an exception.
    if (!m_pStandardStyle) {
        if (!m_pParam || !m_pParam->GetStylesMap()) {
            AfxThrowNotSupportedException();
        }
        const CGXStylesMap& map = *m_pParam->GetStylesMap();
        if (!map.LookupBaseStyle(map.standardStyleId, m_pStandardStyle) || !m_pStandardStyle) {
            AfxThrowNotSupportedException();
        }
    }
    return *m_pStandardStyle;
}

// Throws instead of returning a substitute when the id has no base style, so callers need no test
// but must pass an id that the styles map knows.
const CGXStyle& CGXGridCore::GetBaseStyle(WORD id) const {
    const CGXStyle* style = nullptr;
    if (!m_pParam || !m_pParam->GetStylesMap() || !m_pParam->GetStylesMap()->LookupBaseStyle(id, style) ||
        !style) {
        AfxThrowNotSupportedException();
    }
    return *style;
}

// ---- Read-only

BOOL CGXGridCore::SetReadOnly(BOOL readOnly) {
    // The old state has to be read before storing, because UpdateReadOnly passes it on to the
    // other views.
    const BOOL old = IsReadOnly();
    if (StoreReadOnly(readOnly)) {
        UpdateReadOnly(old, TRUE);
        return TRUE;
    }
    return FALSE;
}

BOOL CGXGridCore::IsReadOnly() {
    // A grid without a parameter object counts as writable, although StoreReadOnly would refuse to
    // change it.
    return m_pParam && m_pParam->m_bReadOnly;
}

// Changes the flag alone. An active control and the other views learn of it through
// UpdateReadOnly, which SetReadOnly calls afterwards.
BOOL CGXGridCore::StoreReadOnly(BOOL readOnly) {
    if (!m_pParam) {
        return FALSE;
    }
    m_pParam->m_bReadOnly = readOnly;
    return TRUE;
}

void CGXGridCore::UpdateReadOnly(BOOL oldReadOnly, BOOL hint) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    CGXControl* control = m_pCurrentCellControl;
    // Just an active control is restarted, so that it is initialised again under the new state.
    if (GetCurrentCell(row, col) && control && control->IsActive()) {
        // Resetting the control drops the grid's hold on it: it is started again through the local.
        control->ResetCell();
        control->InitCell(row, col);
    }
    if (auto* hints = HintSender(hint)) {
        hints->HintUpdateReadOnly(this, oldReadOnly);
    }
}

CGXAbstractGridUpdateHintImp* CGXGridCore::HintSender(BOOL hint) {
    // Null covers three cases at once: the caller wants no hint, the views are not being updated,
    // or the feature is absent. Passing FALSE lets an update be applied here without being
    // announced to other views.
    return hint && m_bUpdateViews ? FeatureAs<CGXAbstractGridUpdateHintImp>(m_features, kFeatureUpdateHint)
                                  : nullptr;
}

// Null disconnects the grid and switches off the updates of the other views with it.
void CGXGridCore::ConnectToDocument(CDocument* document) {
    m_pDocument = document;
    m_bUpdateViews = document != nullptr;
}

CView* CGXGridCore::GetGridView() const {
    CWnd* wnd = m_pGridWnd;
    if (!wnd) {
        return nullptr;
    }
    if (wnd->IsKindOf(RUNTIME_CLASS(CView))) {
        return static_cast<CView*>(wnd);
    }
    // The grid's window may be a view itself or a direct child of one; windows further up are not
    // searched. The parent is asked for only when the window has a handle.
    CWnd* parent = wnd->GetSafeHwnd() ? wnd->GetParent() : nullptr;
    return parent && parent->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(parent) : nullptr;
}

void CGXGridCore::UpdateSplitterPane() {
    // The old pane is forgotten first, so each early return below leaves the grid marked as not
    // being in a splitter.
    m_pSplitterWnd = nullptr;
    m_nSplitterRow = m_nSplitterCol = 0;
    CView* view = GetGridView();
    CWnd* parent = view && view->GetSafeHwnd() ? view->GetParent() : nullptr;
    if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) {
        return;
    }
    auto* splitter = static_cast<CSplitterWnd*>(parent);
    int row = 0;
    int col = 0;
    // Being a child of the splitter is not enough: the pane is stored only when the splitter
    // confirms it and gives its row and column.
    if (splitter->IsChildPane(view, &row, &col)) {
        m_pSplitterWnd = splitter;
        m_nSplitterRow = static_cast<ROWCOL>(row);
        m_nSplitterCol = static_cast<ROWCOL>(col);
    }
}

void CGXGridCore::UpdateAllViews(CView* sender, LPARAM hintCode, CObject* hint) {
    if (m_bUpdateViews && m_pDocument) {
        m_pDocument->UpdateAllViews(sender, hintCode, hint);
    }
}

void CGXGridCore::ProcessUpdateHint(CObject* hint) {
    // An arriving hint is handled even while m_bUpdateViews is off, which is why HintSender is not
    // used here.
    if (auto* hints = FeatureAs<CGXAbstractGridUpdateHintImp>(m_features, kFeatureUpdateHint)) {
        hints->OnHint(this, hint);
    }
}

BOOL CGXGridCore::ScrollCellsWithHint(int direction, ROWCOL count) {
    // This grid scrolls first. If it did not move, the other views are not told to.
    if (!ScrollCells(direction, count, 1)) {
        return FALSE;
    }
    if (auto* hints = HintSender(TRUE)) {
        hints->HintScroll(this, direction, count);
    }
    return TRUE;
}

BOOL CGXGridCore::IsStoreRefused() {
    // Both conditions are needed: a read-only grid whose parameter object lacks
    // m_bReadOnlyProtectsData still accepts stores.
    return m_pParam && m_pParam->m_bReadOnlyProtectsData && IsReadOnly();
}

// ---- Feature forwarders: an empty entry answers 0.

BOOL CGXGridCore::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags,
                                        int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridCoveredCellsImp>(m_features, kFeatureCoveredCells);
    return f ? f->SetCoveredCellsRowCol(this, top, left, bottom, right, flags, ctCmd) : FALSE;
}

CGXRange* CGXGridCore::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) {
    // Without the feature range stays untouched and the answer is null, which FindSpan reads as
    // not covered.
    auto* f = FeatureAs<CGXAbstractGridCoveredCellsImp>(m_features, kFeatureCoveredCells);
    return f ? f->GetCoveredCellsRowCol(this, row, col, range) : nullptr;
}

BOOL CGXGridCore::StoreCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, BOOL set) {
    auto* f = FeatureAs<CGXAbstractGridCoveredCellsImp>(m_features, kFeatureCoveredCells);
    return f ? f->StoreCoveredCellsRowCol(this, top, left, bottom, right, set) : FALSE;
}

void CGXGridCore::UpdateCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags,
                                           BOOL hint) {
    if (auto* f = FeatureAs<CGXAbstractGridCoveredCellsImp>(m_features, kFeatureCoveredCells)) {
        f->UpdateCoveredCellsRowCol(this, top, left, bottom, right, flags, hint);
        // The hint follows the grid's own update and is sent only if there was a feature to do
        // that update. Moved rows and columns are announced in the same way.
        if (auto* hints = HintSender(hint)) {
            hints->HintCoveredCells(this, top, left, bottom, right, flags);
        }
    }
}

BOOL CGXGridCore::MoveDataRows(const CGXRange& range, const CDWordArray& order, UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort);
    // Without the sort feature nothing is moved, and FALSE tells the caller so.
    return f ? f->MoveDataRows(this, range, order, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::MoveDataCols(const CGXRange& range, const CDWordArray& order, UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort);
    return f ? f->MoveDataCols(this, range, order, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::StoreMoveDataRows(const CGXRange& range, const CDWordArray& order) {
    auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort);
    return f ? f->StoreMoveDataRows(this, range, order) : FALSE;
}

BOOL CGXGridCore::StoreMoveDataCols(const CGXRange& range, const CDWordArray& order) {
    auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort);
    return f ? f->StoreMoveDataCols(this, range, order) : FALSE;
}

void CGXGridCore::UpdateMoveDataRows(const CGXRange& range, UINT flags, BOOL hint) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->UpdateMoveDataRows(this, range, flags);
        if (auto* hints = HintSender(hint)) {
            hints->HintMoveDataRows(this, range, flags);
        }
    }
}

void CGXGridCore::UpdateMoveDataCols(const CGXRange& range, UINT flags, BOOL hint) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->UpdateMoveDataCols(this, range, flags);
        if (auto* hints = HintSender(hint)) {
            hints->HintMoveDataCols(this, range, flags);
        }
    }
}

// The range comes by value, so whatever the sorting does to it stays hidden from the caller. The
// keys are passed by reference and are the caller's own.
void CGXGridCore::SortRows(CGXRange range, CGXSortInfoArray& keys, UINT flags) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->SortRows(this, range, keys, flags);
    }
}

void CGXGridCore::SortCols(CGXRange range, CGXSortInfoArray& keys, UINT flags) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->SortCols(this, range, keys, flags);
    }
}

void CGXGridCore::GetSortKeyValuesRow(ROWCOL row, CGXSortInfoArray& keys, CStringArray& texts) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->GetSortKeysRow(this, row, keys, texts);
    }
}

void CGXGridCore::GetSortKeyValuesCol(ROWCOL col, CGXSortInfoArray& keys, CStringArray& texts) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->GetSortKeysCol(this, col, keys, texts);
    }
}

void CGXGridCore::SortKeys(CGXSortInfoArray& keys, CPtrArray& items) {
    if (auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort)) {
        f->SortKeyArray(this, keys, items);
    }
}

void CGXGridCore::GetSortKeyValues(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                   CString& text) {
    // A control decides which text its cell is sorted by, which can differ from the stored value.
    // A cell without a control is sorted by the value as it stands in the style.
    if (control) {
        control->ValueFromStyle(row, col, 0, style, text);
    } else {
        text = style.GetValue();
    }
}

BOOL CGXGridCore::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, POINT point) {
    // A double click is offered to the sort feature; FALSE means that nothing was sorted.
    auto* f = FeatureAs<CGXAbstractGridSortImp>(m_features, kFeatureSort);
    return f ? f->SortByHeader(this, row, col, flags, point) : FALSE;
}

BOOL CGXGridCore::CopyCellsTo(const CGXRange& range, ROWCOL destRow, ROWCOL destCol, UINT flags) {
    auto* f = FeatureAs<CGXAbstractGridDirectCopyMoveCellsImp>(m_features, kFeatureDirectCopyMoveCells);
    return f ? f->CopyCells(this, range, destRow, destCol, flags) : FALSE;
}

BOOL CGXGridCore::StoreCopyCells(const CGXRange& range, ROWCOL destRow, ROWCOL destCol) {
    auto* f = FeatureAs<CGXAbstractGridDirectCopyMoveCellsImp>(m_features, kFeatureDirectCopyMoveCells);
    return f ? f->StoreCopyCells(this, range, destRow, destCol) : FALSE;
}

BOOL CGXGridCore::MoveCellsTo(const CGXRange& range, ROWCOL destRow, ROWCOL destCol, CObject* undoInfo,
                              UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridDirectCopyMoveCellsImp>(m_features, kFeatureDirectCopyMoveCells);
    if (!f) {
        delete undoInfo; // handed over with the call
        return FALSE;
    }
    // From here on undoInfo is the feature's concern, and the caller must not use or delete it
    // after the call.
    return f->MoveCells(this, range, destRow, destCol, undoInfo, flags, ctCmd);
}

BOOL CGXGridCore::StoreMoveCells(const CGXRange& range, ROWCOL destRow, ROWCOL destCol, CObject*& undoInfo,
                                 BOOL createUndoInfo, int ctCmd) {
    // Here undoInfo is a reference to the caller's pointer, through which the feature can also
    // return one. Without the feature it is neither changed nor freed, unlike in MoveCellsTo.
    auto* f = FeatureAs<CGXAbstractGridDirectCopyMoveCellsImp>(m_features, kFeatureDirectCopyMoveCells);
    return f ? f->StoreMoveCells(this, range, destRow, destCol, undoInfo, createUndoInfo, ctCmd) : FALSE;
}

BOOL CGXGridCore::SetRangeName(LPCTSTR name, const CGXRange& range, CObject* object, UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridRangeNameImp>(m_features, kFeatureRangeName);
    return f ? f->SetRangeName(this, name, range, object, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::GetRangeName(LPCTSTR name, CGXRange& range) {
    auto* f = FeatureAs<CGXAbstractGridRangeNameImp>(m_features, kFeatureRangeName);
    // FALSE can also mean that the feature is absent, and range then keeps what the caller had in
    // it.
    return f ? f->GetRangeName(this, name, range) : FALSE;
}

BOOL CGXGridCore::DeleteRangeName(LPCTSTR name, UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridRangeNameImp>(m_features, kFeatureRangeName);
    return f ? f->DeleteRangeName(this, name, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::ExpandRangeByCoveredCells(CGXRange& range) {
    auto* f = FeatureAs<CGXAbstractGridCoveredCellsImp>(m_features, kFeatureCoveredCells);
    // The range is enlarged in place; without covered cells as a feature it stays as it is.
    return f ? f->ExpandRangeByCoveredCells(this, range) : FALSE;
}

CGXRange* CGXGridCore::GetSpannedRangeRowCol(ROWCOL row, ROWCOL col, CGXRange& range) {
    // The tests stop at the first hit, so a covered range goes before a merged one, row-wise
    // merging before column-wise, and a floated range comes last. The pointer returned is the
    // caller's own range object, and range has no meaning when the answer is null.
    if (GetCoveredCellsRowCol(row, col, range) || GetMergedCellsRowCol(row, col, range, 0) ||
        GetMergedCellsRowCol(row, col, range, 1) || GetFloatedCellsRowCol(row, col, range)) {
        return &range;
    }
    return nullptr;
}


BOOL CGXGridCore::HideRows(ROWCOL from, ROWCOL to, BOOL hide, BOOL* hideArray, UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridHideCellsImp>(m_features, kFeatureHideCells);
    return f ? f->HideRows(this, from, to, hide, hideArray, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::HideCols(ROWCOL from, ROWCOL to, BOOL hide, BOOL* hideArray, UINT flags, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractGridHideCellsImp>(m_features, kFeatureHideCells);
    return f ? f->HideCols(this, from, to, hide, hideArray, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::IsRowHidden(ROWCOL row) {
    auto* f = FeatureAs<CGXAbstractGridHideCellsImp>(m_features, kFeatureHideCells);
    // Without the feature no row counts as hidden, so callers may ask without testing for it.
    return f ? f->IsRowHidden(this, row) : FALSE;
}

BOOL CGXGridCore::IsColHidden(ROWCOL col) {
    auto* f = FeatureAs<CGXAbstractGridHideCellsImp>(m_features, kFeatureHideCells);
    return f ? f->IsColHidden(this, col) : FALSE;
}

BOOL CGXGridCore::StoreHideRow(ROWCOL row, BOOL hide) {
    auto* f = FeatureAs<CGXAbstractGridHideCellsImp>(m_features, kFeatureHideCells);
    return f ? f->StoreHideRow(this, row, hide) : FALSE;
}

BOOL CGXGridCore::StoreHideCol(ROWCOL col, BOOL hide) {
    auto* f = FeatureAs<CGXAbstractGridHideCellsImp>(m_features, kFeatureHideCells);
    return f ? f->StoreHideCol(this, col, hide) : FALSE;
}

BOOL CGXGridCore::Undo() {
    auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
    return f ? f->Undo(this) : FALSE;
}

BOOL CGXGridCore::Redo() {
    auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
    return f ? f->Redo(this) : FALSE;
}

void CGXGridCore::BeginTrans(LPCTSTR name) {
    // Each BeginTrans has to be matched by one CommitTrans or Rollback on every way out, as
    // ClearCells does. Without the undo feature all three do nothing.
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->BeginTrans(this, name);
    }
}

void CGXGridCore::CommitTrans() {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->CommitTrans(this);
    }
}

void CGXGridCore::Rollback() {
    // Without the undo feature nothing is taken back, and changes already made remain.
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->Rollback(this);
    }
}

void CGXGridCore::AddCommand(CObject* command, int ctCmd) {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->AddCommand(this, command, ctCmd);
    }
}

void CGXGridCore::RemoveCommand(int ctCmd) {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->RemoveCommand(this, ctCmd);
    }
}

BOOL CGXGridCore::ExecuteCommand(CObject* command, int ctCmd) {
    auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
    return f ? f->ExecuteCommand(command, this, ctCmd) : FALSE;
}

void CGXGridCore::SetAdvancedUndoCell(ROWCOL row, ROWCOL col, BOOL setCurrent) {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->SetAdvancedUndoCell(this, row, col, setCurrent);
    }
}

BOOL CGXGridCore::SetDataUndoMode(BOOL on) {
    auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
    return f ? f->SetDataUndoMode(this, on) : FALSE;
}

CObject* CGXGridCore::GetDataUndoInfo() {
    auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
    // Null means that there is nothing to keep for an undo, be it for want of the feature or of
    // data.
    return f ? f->GetDataUndoInfo(this) : nullptr;
}

BOOL CGXGridCore::ApplyDataUndoInfo(CObject* info, BOOL flag, int extra) {
    auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
    return f ? f->ApplyDataUndoInfo(this, info, flag, extra) : FALSE;
}

void CGXGridCore::DiscardDataUndoInfo() {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->DiscardDataUndoInfo(this);
    }
}

CGXAbstractCommandFactory* CGXGridCore::RecordingFactory(int ctCmd) {
    // While a rollback runs, its own changes must not be recorded as new steps. Null also stands
    // for undo being switched off or absent, so a caller builds a command only when it gets a
    // factory.
    if (ctCmd == kCmdRollback || !m_pParam || !m_pParam->m_bUndoEnabled) {
        return nullptr;
    }
    return FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo);
}

void CGXGridCore::RecordCommand(CObject* command, int ctCmd) {
    // Null is accepted because a factory may decline to create a command, as the default functions
    // at the end do.
    if (command) {
        AddCommand(command, ctCmd);
    }
}

void CGXGridCore::OnUpdateEditUndo(CCmdUI* cmdUI) {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->OnUpdateEditUndo(this, cmdUI);
    } else if (cmdUI) {
        // Without the feature the menu entry is greyed; with it, the feature decides.
        cmdUI->Enable(FALSE);
    }
}

void CGXGridCore::OnUpdateEditRedo(CCmdUI* cmdUI) {
    if (auto* f = FeatureAs<CGXAbstractCommandFactory>(m_features, kFeatureUndoRedo)) {
        f->OnUpdateEditRedo(this, cmdUI);
    } else if (cmdUI) {
        cmdUI->Enable(FALSE);
    }
}

BOOL CGXGridCore::CanCopy() {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    // Without the clipboard feature the question and the action both answer FALSE, so a command
    // bound to them stays without effect.
    return f ? f->CanCopy(this) : FALSE;
}

BOOL CGXGridCore::Copy() {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->Copy(this) : FALSE;
}

BOOL CGXGridCore::CopyCells(const CGXRangeList& ranges) {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->CopyRange(this, ranges) : FALSE;
}

BOOL CGXGridCore::CanCut() {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->CanCut(this) : FALSE;
}

BOOL CGXGridCore::Cut() {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->Cut(this) : FALSE;
}

BOOL CGXGridCore::CutCells(const CGXRangeList& ranges, BOOL styles) {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->CutRange(this, ranges, styles) : FALSE;
}

BOOL CGXGridCore::CanPaste() {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->CanPaste(this) : FALSE;
}

BOOL CGXGridCore::Paste() {
    auto* f = FeatureAs<CGXAbstractGridCutPasteImp>(m_features, kFeatureCutPaste);
    return f ? f->Paste(this) : FALSE;
}

BOOL CGXGridCore::CanClear() {
    auto* f = FeatureAs<CGXAbstractGridClearCellsImp>(m_features, kFeatureClearCells);
    // The entry is filled by InstallClearCells.
    return f ? f->CanClear(this) : FALSE;
}

BOOL CGXGridCore::Clear(BOOL styleOnly) {
    auto* f = FeatureAs<CGXAbstractGridClearCellsImp>(m_features, kFeatureClearCells);
    return f ? f->Clear(this, styleOnly) : FALSE;
}

BOOL CGXGridCore::ClearCells(const CGXRangeList& ranges, BOOL styleOnly) {
    auto* f = FeatureAs<CGXAbstractGridClearCellsImp>(m_features, kFeatureClearCells);
    // The feature's Clear comes back here with the list of selected ranges, so both ways of
    // clearing meet in this call.
    return f ? f->ClearCells(this, ranges, styleOnly) : FALSE;
}

// ---- The undo feature's defaults: what it is handed and does not keep is freed.

CObject* CGXAbstractCommandFactory::CreateInsertRowsCmd(ROWCOL, ROWCOL, std::vector<int>, CObArray* cells,
                                                        CObArray* rowStyles, ROWCOL) {
    // The call takes over both arrays. A derived factory that overrides this has to keep them in
    // its command or free them as well; null tells the caller that there is no command to record.
    DeleteStyleArray(cells);
    DeleteStyleArray(rowStyles);
    return nullptr;
}

CObject* CGXAbstractCommandFactory::CreateInsertColsCmd(ROWCOL, ROWCOL, std::vector<int>, CObArray* cells,
                                                        CObArray* colStyles, ROWCOL) {
    // The same rule holds for columns: cells and column styles belong to this call as soon as it
    // is made.
    DeleteStyleArray(cells);
    DeleteStyleArray(colStyles);
    return nullptr;
}

CObject* CGXAbstractCommandFactory::CreateSetStyleRangeCmd(const CGXRange&, int, CObArray* styles) {
    // The styles are freed here because no command is created that could hold them for a later
    // undo.
    DeleteStyleArray(styles);
    return nullptr;
}
