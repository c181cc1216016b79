/*
 * Runs a grid cell whose OLE object is opened, cleared, copied, cut and pasted through a viewer
 * obtained from GetViewer. Opening, Delete, Cut and Paste make that viewer current in
 * m_pCurrentViewer, and StoreValue later writes its value into the cell's data attribute. While a
 * viewer is current, the clipboard operations and Delete are refused. Opening brackets the
 * viewer's Open between BeginServerActivation and EndServerActivation, whereas the ignore-focus
 * state lasts beyond it until EndIgnoreFocus.
 */
#include "grid_controls/CGXOlePreview.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "grid_controls/CGXViewerManager.h"
#include "grid_controls/OleCellMessages.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CWnd.h"
#include "platform/ole/OleRuntime.h"

const ControlTypeRecord CGXOlePreview::kTypeRecord = {"CGXOlePreview", &CGXStatic::kTypeRecord};

CGXOlePreview::CGXOlePreview(CGXGridCore* grid, CGXViewerFactory* factory)
    : CGXStatic(grid), m_pViewerManager(new CGXViewerManager(factory ? factory : new CGXViewerFactory)),
      m_pButton(new CGXHotSpotButton(this)) {
    AddChild(m_pButton);
}

CGXOlePreview::~CGXOlePreview() {
    // Puts back the saved focus state if it is still held; otherwise the call does nothing. A
    // virtual call in a destructor runs this class's version, not an override.
    EndIgnoreFocus();
    delete m_pViewerManager;
}

void CGXOlePreview::InitCell(ROWCOL row, ROWCOL col) {
    CGXStatic::InitCell(row, col);
    m_pButton->Refresh();
    RedrawCell();
}

CRect CGXOlePreview::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect rect = CGXStatic::GetInnerRect(row, col, cellRect, style);
    // The same width is taken off here, added in AddBorderSize and given back in PlaceChildren, so
    // the three must change together. An inner right edge of 100 becomes 87, and PlaceChildren
    // gets back to 100 for the button.
    rect.right -= kButtonWidth;
    return rect;
}

CSize CGXOlePreview::AddBorderSize(int width, int height, const CGXStyle& style) {
    return CGXStatic::AddBorderSize(width + kButtonWidth, height, style);
}

void CGXOlePreview::PlaceChildren(ROWCOL, ROWCOL, const RECT& rect) {
    // The rectangle is the text's; the button takes the column kept free at its right.
    CRect cell = rect;
    cell.right += kButtonWidth;
    m_pButton->SetRect(CGXHotSpotButton::RectInCell(cell));
}

CGXOleViewer* CGXOlePreview::GetViewer() {
    const CGXStyle& style = GetCachedStyle();
    auto* browser = dynamic_cast<CGXBrowserGrid*>(m_pGrid);
    if (!browser) {
        return nullptr;
    }
    // Stays -1 when the attribute is absent or empty. The manager is then asked with the key
    // 0xFFFFFFFF, while the browser grid still receives -1.
    int id = -1;
    if (style.HasUserAttribute(kViewerIdAttribute) && !style.GetUserAttribute(kViewerIdAttribute).IsEmpty()) {
        id = static_cast<int>(style.GetUserAttribute(kViewerIdAttribute).GetLongValue());
    }
    CGXOleViewer* viewer = m_pViewerManager->GetViewer(static_cast<DWORD>(id));
    // The grid gets the address of the pointer, so it can put another viewer in its place. Callers
    // test the result for null.
    browser->ChooseOleViewer(m_nRow, m_nCol, id, &viewer);
    return viewer;
}

BOOL CGXOlePreview::HasBinaryData() {
    const CGXStyle& style = GetCachedStyle();
    const CGXUserAttributeMap* attributes =
        style.GetIncludeUserAttributes() ? style.GetUserAttributes() : nullptr;
    const auto* attribute =
        attributes ? dynamic_cast<const CGXOleVarUserAttribute*>(attributes->FindAttribute(kDataAttribute))
                   : nullptr;
    // The type must be exactly a byte array; a variant with a further flag such as VT_BYREF does
    // not match. An attribute of another class fails the cast and counts as no data.
    return attribute && attribute->GetVariant() && attribute->GetVariant()->vt == (VT_ARRAY | VT_UI1);
}

void CGXOlePreview::ChildClicked(CGXChild* child) {
    CGXStatic::ChildClicked(child);
    if (!AskStartEdit()) {
        return;
    }
    // A current viewer without an open object, as Paste can leave it, does not stop here but goes
    // on to open one.
    if (m_pCurrentViewer && m_pCurrentViewer->GetOleObject()) {
        m_pCurrentViewer->ShowObject();
        return;
    }
    CGXOleViewer* viewer = GetViewer();
    if (!viewer) {
        return;
    }
    // Each BeginServerActivation needs its EndServerActivation, whether or not the object opens,
    // because the grid's activation lock is held between them. The focus window it returns is
    // handed back there.
    HWND focus = BeginServerActivation();
    SetActive(TRUE);
    BeginIgnoreFocus();
    const BOOL opened = viewer->Open(&GetCachedStyle(), m_pGrid, this, TRUE);
    EndServerActivation(focus);
    if (opened) {
        // The ignore-focus flag stays set while the object is open; the viewer's Close lets it go.
        SetCurrentViewer(viewer);
    } else {
        // Nothing is open: the flag goes and no viewer stays current, so that the cell's clipboard and
        // Delete are not refused until it is left.
        EndIgnoreFocus();
        SetActive(FALSE);
    }
}

HWND CGXOlePreview::BeginServerActivation() {
    // The server takes the focus for a moment: the grid stays active meanwhile.
    m_pGrid->m_bLockActivateGrid = TRUE;
    HWND focus = ::GetFocus();
    // Takes the waiting key messages out of the queue and drops them. The null test matters: with
    // a null window PeekMessageW would take key messages for any window of the thread.
    if (focus) {
        MSG msg;
        while (::PeekMessageW(&msg, focus, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (m_pGrid->GetCurrentCell(row, col)) {
        m_pGrid->ScrollCellInView(row, col, 2, FALSE);
    }
    return focus;
}

void CGXOlePreview::EndServerActivation(HWND focus) {
    // The click that opened the server is over: the grid does not go on with it.
    m_pGrid->m_bClickInterrupted = TRUE;
    // The window may have been destroyed while the server ran, so it is tested before it gets the
    // focus back. The grid is made active again only if that window is the grid or lies inside it.
    if (focus && ::IsWindow(focus)) {
        ::SetFocus(focus);
        HWND grid = m_pGrid->GridWnd() ? m_pGrid->GridWnd()->GetSafeHwnd() : nullptr;
        if (grid && (focus == grid || ::IsChild(grid, focus))) {
            m_pGrid->SetGridActive(TRUE);
        }
    }
    // Released last, so that the focus change above still happens under the lock.
    m_pGrid->m_bLockActivateGrid = FALSE;
}

void CGXOlePreview::BeginIgnoreFocus() {
    // A second call would save the TRUE set by the first one as the state to restore, and
    // EndIgnoreFocus could then no longer clear it.
    if (m_bIgnoringFocus) {
        return;
    }
    m_bSavedIgnoreFocus = GetIgnoreFocusChange();
    m_bIgnoringFocus = TRUE;
    SetIgnoreFocusChange(TRUE);
}

void CGXOlePreview::EndIgnoreFocus() {
    // Only what this cell set is put back: a second call must not clear a flag someone else set.
    if (!m_bIgnoringFocus) {
        return;
    }
    SetIgnoreFocusChange(m_bSavedIgnoreFocus);
    m_bSavedIgnoreFocus = FALSE;
    m_bIgnoringFocus = FALSE;
}

void CGXOlePreview::ReportViewerOpen() {
    ShowOleCellMessage(IDS_GRID_OLE_VIEWER_OPEN);
    if (m_pCurrentViewer) {
        m_pCurrentViewer->ShowObject();
    }
}

// An open viewer is reported before the edit is asked for, so a refusal for that reason starts no
// edit. A message of 0 keeps a missing viewer silent, as Delete and Paste want; Cut passes its
// failure text.
CGXOleViewer* CGXOlePreview::StartViewerEdit(UINT noViewerMessage) {
    if (m_pCurrentViewer) {
        ReportViewerOpen();
        return nullptr;
    }
    if (!AskStartEdit()) {
        return nullptr;
    }
    SetActive(TRUE);
    CGXOleViewer* viewer = GetViewer();
    if (!viewer) {
        if (noViewerMessage) {
            ShowOleCellMessage(noViewerMessage);
        }
        return nullptr;
    }
    viewer->SetOwner(this);
    return viewer;
}

// Closes before it empties, and leaves m_pCurrentViewer set. ReportCellLeft drops the pointer
// itself, after this call has used it.
void CGXOlePreview::CloseCurrentViewer() {
    if (m_pCurrentViewer) {
        m_pCurrentViewer->Close();
        m_pCurrentViewer->Reset();
    }
}

BOOL CGXOlePreview::StoreValue() {
    if (!m_bBound || !m_bModified) {
        return TRUE;
    }
    // Works on a copy, since the cached style is released by FreeStyle below.
    CGXStyle style(GetCachedStyle());
    SetActive(FALSE);
    if (m_pCurrentViewer) {
        const CGXUserAttributeMap* attributes =
            style.GetIncludeUserAttributes() ? style.GetUserAttributes() : nullptr;
        const auto* current =
            attributes
                ? dynamic_cast<const CGXOleVarUserAttribute*>(attributes->FindAttribute(kDataAttribute))
                : nullptr;
        // An existing attribute is cloned and the clone changed, so the one in the style is not
        // altered while it is read. A cell without one gets a new attribute.
        auto* attribute =
            current ? static_cast<CGXOleVarUserAttribute*>(current->Clone()) : new CGXOleVarUserAttribute;
        attribute->SetVariant(m_pCurrentViewer->GetValue());
        attribute->m_nChanged = 1;
        style.SetUserAttributeObject(kDataAttribute, attribute);
    }
    const BOOL stored =
        m_pGrid->SetStyleRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), &style, kMergeOverride);
    SetModified(FALSE);
    FreeStyle(TRUE);
    // A viewer without an open object has nothing more to do for the cell once its value is stored.
    if (m_pCurrentViewer && !m_pCurrentViewer->GetOleObject()) {
        m_pCurrentViewer->Reset();
        m_pCurrentViewer = nullptr;
    }
    return stored;
}

BOOL CGXOlePreview::AskCancelEdit() {
    CloseCurrentViewer();
    return CGXStatic::AskCancelEdit();
}

BOOL CGXOlePreview::ReportCellLeft(ROWCOL newRow, ROWCOL newCol) {
    CloseCurrentViewer();
    m_pCurrentViewer = nullptr;
    return CGXStatic::ReportCellLeft(newRow, newCol);
}

BOOL CGXOlePreview::KeyDown(UINT key, UINT repeat, UINT flags) {
    // The high bit of GetKeyState tells that Ctrl is held down.
    if (key != VK_DELETE || (::GetKeyState(VK_CONTROL) & 0x8000)) {
        return CGXStatic::KeyDown(key, repeat, flags);
    }
    CGXOleViewer* viewer = StartViewerEdit(0);
    if (!viewer) {
        return FALSE;
    }
    // Emptying the viewer is what clears the cell. StoreValue returns early unless the modified
    // flag is set and reads the value from the current viewer, so both are set before the
    // transfer.
    viewer->Reset();
    SetCurrentViewer(viewer);
    SetModified(TRUE);
    m_pGrid->TransferCurrentCell(TRUE, 2, TRUE);
    return TRUE;
}

BOOL CGXOlePreview::CanCopy() {
    // A current viewer blocks this until StoreValue drops it, once it has no open object, or the
    // cell is left.
    if (m_pCurrentViewer) {
        return FALSE;
    }
    CGXOleViewer* viewer = GetViewer();
    return (viewer && viewer->CanCopy()) || HasBinaryData();
}

BOOL CGXOlePreview::CanCut() {
    if (m_pCurrentViewer) {
        return FALSE;
    }
    CGXOleViewer* viewer = GetViewer();
    return (viewer && viewer->CanCut()) || HasBinaryData();
}

BOOL CGXOlePreview::CanPaste() {
    if (m_pCurrentViewer) {
        return FALSE;
    }
    CGXOleViewer* viewer = GetViewer();
    return viewer ? viewer->CanPasteFromClipboard() : FALSE;
}

BOOL CGXOlePreview::Copy() {
    if (m_pCurrentViewer) {
        ReportViewerOpen();
        return FALSE;
    }
    CGXOleViewer* viewer = GetViewer();
    if (!viewer) {
        return FALSE;
    }
    IDataObject* data = viewer->GetClipboardDataObject(&GetCachedStyle(), m_pGrid, this);
    if (!data) {
        ShowOleCellMessage(IDS_GRID_OLE_COPY_FAILED);
        return FALSE;
    }
    HRESULT hr = OleSetClipboard(data);
    if (SUCCEEDED(hr)) {
        // Flushing renders the data onto the clipboard, so that it outlasts the data object. Only
        // then is the reference released and the viewer closed and emptied.
        hr = OleFlushClipboard();
    }
    data->Release();
    if (FAILED(hr)) {
        ShowOleSystemMessage(hr);
        ShowOleCellMessage(IDS_GRID_OLE_COPY_FAILED);
        return FALSE;
    }
    // Copying changes nothing in the cell: the viewer is not made current and the modified flag is
    // not set.
    viewer->Close();
    viewer->Reset();
    return TRUE;
}

BOOL CGXOlePreview::Cut() {
    CGXOleViewer* viewer = StartViewerEdit(IDS_GRID_OLE_CUT_FAILED);
    if (!viewer) {
        return FALSE;
    }
    IDataObject* data = viewer->CutToDataObject(&GetCachedStyle(), m_pGrid, this);
    // A missing data object becomes E_FAIL, so it shares the failure path with a refused
    // clipboard. Release then needs its own null test.
    HRESULT hr = data ? OleSetClipboard(data) : E_FAIL;
    if (SUCCEEDED(hr)) {
        hr = OleFlushClipboard();
    }
    if (data) {
        data->Release();
    }
    if (FAILED(hr)) {
        ShowOleCellMessage(IDS_GRID_OLE_CUT_FAILED);
        return FALSE;
    }
    viewer->Close();
    // Its value is empty now: the cell is emptied when the grid stores it.
    SetCurrentViewer(viewer);
    return TRUE;
}

BOOL CGXOlePreview::Paste() {
    CGXOleViewer* viewer = StartViewerEdit(0);
    if (!viewer) {
        return FALSE;
    }
    if (viewer->PasteFromClipboard()) {
        // Made current before the modified notice goes out, so that the pasted object is already
        // the one StoreValue would take.
        SetCurrentViewer(viewer);
        viewer->NotifyOwnerModified();
        SetModified(TRUE);
        return TRUE;
    }
    ShowOleCellMessage(IDS_GRID_OLE_BAD_DATA);
    // Undoes the preparation by StartViewerEdit: the viewer is emptied and no longer has this
    // control as its owner. It was not made current, so a later Paste is not refused because of
    // it.
    viewer->Reset();
    viewer->SetOwner(nullptr);
    return FALSE;
}
