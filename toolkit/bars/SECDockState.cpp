/*
 * Keeps the bar layout of a frame window as a list of records, one for a bar or dock bar, and
 * moves it between the live frame and three stores: the profile, an archive and a persistent tree.
 * CollectFromFrame fills the list from the frame; ApplyToFrame makes what is missing, hands the
 * records to the bars and lets the framework dock them. A layout read from a store is applied in a
 * separate step, after its stale placeholders are dropped and IsSound has accepted it; a refused
 * one is emptied whole. The dock bar records tie the list together: their id arrays name the other
 * bars, with 0 between rows and kPlaceholder added for a place a bar has left.
 */
#include "toolkit/bars/SECDockState.h"

#include "platform/base/CArchive.h"
#include "platform/base/CodePage.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECControlBarManager.h"
#include "toolkit/bars/SECDialogBar.h"
#include "toolkit/bars/SECDockContext.h"
#include "toolkit/base/SECBinaryText.h"
#include "toolkit/base/SECPersistentTreeNode.h"
#include "toolkit/frames/SECFrameBar.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/SECMiniDockFrameWnd.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

IMPLEMENT_DYNAMIC(SECDockState, CDockState)

namespace {

constexpr int kMaxChunks = 4096;

int ReadInt(CWinApp* app, const CString& section, LPCTSTR key, int def) {
    return static_cast<int>(app->GetProfileInt(section, key, def));
}

// The index n of a child named "Bar-n", or -1.
int BarNodeIndex(const CString& name) {
    const CString prefix(u"Bar-");
    // At least one digit must follow the prefix, and at most nine: the largest index, 999999999,
    // still fits an int, so the sum below cannot overflow.
    if (name.GetLength() <= prefix.GetLength() || name.GetLength() > prefix.GetLength() + 9 ||
        name.Left(prefix.GetLength()) != prefix) {
        return -1;
    }
    int index = 0;
    for (int i = prefix.GetLength(); i < name.GetLength(); ++i) {
        // "Bar-0" is accepted but "Bar-07" is not, so an index has a single spelling and two
        // children with different names cannot claim the same one.
        const bool leadingZero = i == prefix.GetLength() && name[i] == u'0' && name.GetLength() > i + 1;
        if (name[i] < u'0' || name[i] > u'9' || leadingZero) {
            return -1;
        }
        // For "Bar-12" the index goes 0, 1, then 1 * 10 + 2 = 12.
        index = index * 10 + (name[i] - u'0');
    }
    return index;
}

} // namespace

// The loads start from this state and return to it when they refuse a layout, so a caller that
// ignores the failure holds an empty layout and not half of one. The version goes back to the
// current one because Serialize changes it while reading.
void SECDockState::Reset() {
    Clear();
    m_sizeScreen = CSize(0, 0);
    m_sizeScaleTo = CSize(0, 0);
    m_dwVersion = kVersion;
}

// Serialize and LoadFromTree cast the result to SECControlBarInfo without a check, so an override
// has to return that class or one derived from it.
CControlBarInfo* SECDockState::CreateBarInfo() {
    return new SECControlBarInfo(m_pBarInfoFactory);
}

// The array holds untyped pointers, so the element is first named as the framework's record and
// only then tested. The result is null for a plain framework record, which callers have to expect;
// the index is not checked here.
SECControlBarInfo* SECDockState::GetBarInfo(INT_PTR nIndex) const {
    return dynamic_cast<SECControlBarInfo*>(static_cast<CControlBarInfo*>(m_arrBarInfo[nIndex]));
}

SECControlBarInfo* SECDockState::FindBarInfo(UINT nBarID) const {
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = GetBarInfo(i);
        // Dock bars are passed over, so a dock bar that carries the same number cannot be returned
        // in place of a bar.
        if (info && !info->m_bDockBar && info->m_nBarID == nBarID) {
            return info;
        }
    }
    return nullptr;
}

// Decides whether a layout may be applied. It needs at least one record with something to restore,
// no zero id, no bar recorded twice, toolkit records that pass their own check, and dock bar rows
// that name only recorded bars. It changes nothing; the caller drops the layout on false.
bool SECDockState::IsSound() const {
    // A layout of empty docked dock bars restores nothing, as an empty one, in every form.
    bool restores = false;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize() && !restores; ++i) {
        restores =
            !SECControlBarInfo::IsEmptyDockedDockBar(*static_cast<const CControlBarInfo*>(m_arrBarInfo[i]));
    }
    if (!restores) {
        return false;
    }
    std::set<UINT> bars;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* base = static_cast<const CControlBarInfo*>(m_arrBarInfo[i]);
        const SECControlBarInfo* info = GetBarInfo(i);
        // The id goes into the set only for records that are not dock bars: floating dock bars
        // share one id in the framework, so repeats among them are normal. The set filled here is
        // what the next loop checks against.
        if (base->m_nBarID == 0 || (!base->m_bDockBar && !bars.insert(base->m_nBarID).second) ||
            (info && !info->IsSound())) {
            return false;
        }
    }
    // A second pass is needed because a dock bar's record can stand before the records of the bars
    // it lists.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* base = static_cast<const CControlBarInfo*>(m_arrBarInfo[i]);
        for (INT_PTR j = 0; base->m_bDockBar && j < base->m_arrBarID.GetSize(); ++j) {
            const UINT id = base->m_arrBarID[j];
            // A 0 is a row break and names no bar. A placeholder is checked as the bar it stands
            // for: kPlaceholder + 105 passes when bar 105 is recorded.
            if (id != 0 && !bars.count(id >= kPlaceholder ? id - kPlaceholder : id)) {
                return false;
            }
        }
    }
    return true;
}

// Clears live ids and placeholders alike when their bar has no record, which IsSound would refuse
// after a later load. Used on a layout just collected, where bars were left out on purpose.
void SECDockState::DropUnrecordedBars() {
    std::set<UINT> recorded;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        if (!info->m_bDockBar) {
            recorded.insert(info->m_nBarID);
        }
    }
    for (INT_PTR j = 0; j < m_arrBarInfo.GetSize(); ++j) {
        CUIntArray& ids = static_cast<CControlBarInfo*>(m_arrBarInfo[j])->m_arrBarID;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            const UINT id = ids[k] >= kPlaceholder ? ids[k] - kPlaceholder : ids[k];
            if (ids[k] != 0 && !recorded.count(id)) {
                // The entry becomes 0 and is not removed, so the other entries keep their index:
                // {0, 101, 102, 0} without a record for 102 becomes {0, 101, 0, 0}.
                ids[k] = 0;
            }
        }
    }
}

// Milder than DropUnrecordedBars: only placeholders are cleared, and a dock bar's id counts as
// recorded too. A live id without a record stays in the row, so that IsSound, called next by the
// loads, still refuses such a layout.
void SECDockState::DropPlacesOfUnrecordedBars() {
    auto infoAt = [&](INT_PTR i) { return static_cast<CControlBarInfo*>(m_arrBarInfo[i]); };
    std::set<UINT> recorded;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        recorded.insert(infoAt(i)->m_nBarID);
    }
    for (INT_PTR j = 0; j < m_arrBarInfo.GetSize(); ++j) {
        CUIntArray& ids = infoAt(j)->m_arrBarID;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            if (ids[k] >= kPlaceholder && !recorded.count(ids[k] - kPlaceholder)) {
                ids[k] = 0;
            }
        }
    }
}

// Brings the id arrays to one form in three steps: placeholders of unrecorded bars go, a bar's
// placeholder stays only in the dock bar where it was last docked, and then repeats and surplus
// zeros at the end of an array are removed.
void SECDockState::Normalize() {
    auto infoAt = [&](INT_PTR i) { return static_cast<CControlBarInfo*>(m_arrBarInfo[i]); };
    DropPlacesOfUnrecordedBars();
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        const CControlBarInfo* bar = infoAt(i);
        for (INT_PTR j = 0; j < m_arrBarInfo.GetSize(); ++j) {
            CUIntArray& ids = infoAt(j)->m_arrBarID;
            // The dock bar named by m_uMRUDockID is where the bar returns when docked again, so
            // its placeholder there must survive; the ones in other dock bars are leftovers.
            if (i == j || infoAt(j)->m_nBarID == bar->m_uMRUDockID) {
                continue;
            }
            for (INT_PTR k = 0; k + 1 < ids.GetSize(); ++k) {
                if (ids[k] == bar->m_nBarID + kPlaceholder) {
                    ids[k] = 0;
                }
            }
        }
    }
    for (INT_PTR j = 0; j < m_arrBarInfo.GetSize(); ++j) {
        CUIntArray& ids = infoAt(j)->m_arrBarID;
        std::set<UINT> seen;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            // The first of two equal ids wins. A live id and the placeholder of the same bar are
            // different numbers, so both can stay.
            if (ids[k] != 0 && !seen.insert(ids[k]).second) {
                ids[k] = 0;
            }
        }
        // Leaves exactly one closing 0, or an empty array when nothing but zeros was there. {0,
        // 101, 0, 101, 0} has its repeat cleared to {0, 101, 0, 0, 0}, is cut to {0, 101} and ends
        // as {0, 101, 0}.
        while (ids.GetSize() > 0 && ids[ids.GetSize() - 1] == 0) {
            ids.RemoveAt(ids.GetSize() - 1);
        }
        if (ids.GetSize() > 0) {
            ids.Add(0u);
        }
    }
}

namespace {

// A dockable frame floating on its own comes back with its document, not with the layout: its bar, and the
// floating frame's dock bar around it, are left out.
bool IsFloatingFrameBar(CControlBar* pBar) {
    // A dock bar is judged by itself, another bar by the dock bar it sits in; a bar that sits in
    // none is not in a floating frame.
    CDockBar* holder = pBar->IsDockBar() ? static_cast<CDockBar*>(pBar) : pBar->m_pDockBar;
    if (!holder || !holder->m_bFloating || !dynamic_cast<SECMiniDockFrameWnd*>(holder->GetParent())) {
        return false;
    }
    if (dynamic_cast<SECFrameBar*>(pBar)) {
        return true;
    }
    // The first bar found decides for the whole frame, so the dock bar and an ordinary bar sharing
    // the frame are left out together with the frame bar that comes first. Entries that yield no
    // bar are skipped.
    for (int i = 0; i < holder->m_arrBars.GetSize(); ++i) {
        if (CControlBar* first = holder->GetDockedControlBar(i)) {
            return dynamic_cast<SECFrameBar*>(first) != nullptr;
        }
    }
    return false;
}

// Only the toolkit's bars and dock bars are saved: a plain framework bar keeps its own place.
bool IsCollected(CControlBar* pBar) {
    const bool toolkit = pBar->IsDockBar() ? dynamic_cast<SECDockBar*>(pBar) != nullptr
                                           : dynamic_cast<SECControlBar*>(pBar) != nullptr;
    return toolkit && !IsFloatingFrameBar(pBar);
}

} // namespace

// The framework records all bars first, then the unwanted records are taken out, and only then do
// the toolkit bars add their own part to what is left.
void SECDockState::CollectFromFrame(CFrameWnd* pFrame) {
    pFrame->GetDockState(*this);
    // The framework recorded every bar with a window, in the frame's list order.
    INT_PTR index = 0;
    // The list and the records are walked side by side. The index moves on only past a kept
    // record, since removing one brings the next into its slot: with A, B, C and B unwanted, A
    // leaves index 1, B's record is deleted there, and C is then found at 1.
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos && index < m_arrBarInfo.GetSize();) {
        auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        // A bar without a window has no record, so it must not use up an index; otherwise the
        // records after it would be matched to the wrong bars.
        if (!bar->m_hWnd) {
            continue;
        }
        if (IsCollected(bar)) {
            ++index;
            continue;
        }
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[index]);
        m_arrBarInfo.RemoveAt(index);
    }
    // Has to follow the removals above: the dock bar rows still name the bars whose records are
    // gone.
    DropUnrecordedBars();
    m_sizeScreen = GetCurrentScreenSize();
    m_sizeScaleTo = CSize(0, 0);
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* sec =
            dynamic_cast<SECControlBar*>(static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
        // The window is tested first because the control id is read from it.
        SECControlBarInfo* info =
            sec && sec->m_hWnd ? FindBarInfo(static_cast<UINT>(sec->GetDlgCtrlID())) : nullptr;
        if (!info) {
            continue;
        }
        // The kind first: the bar adds its extension only for a kind the factory names.
        info->m_nTypeID = m_pBarInfoFactory ? m_pBarInfoFactory->GetBarTypeID(sec) : 0;
        sec->GetBarInfo(info);
    }
}

void SECDockState::SaveState(LPCTSTR lpszProfileName) const {
    CDockState::SaveState(lpszProfileName);
}

BOOL SECDockState::LoadState(LPCTSTR lpszProfileName) {
    CDockState::LoadState(lpszProfileName);
    CWinApp* app = AfxGetApp();
    CString summary(lpszProfileName);
    summary += u"-Summary";
    // Bars without an id, or with a damaged extension, were left out: the count tells.
    const int count = app ? ReadInt(app, summary, u"Bars", 0) : 0;
    DropPlacesOfUnrecordedBars();
    // The count alone would accept a profile with nothing in it, where 0 equals 0; IsSound refuses
    // that case because no record restores anything.
    if (count != m_arrBarInfo.GetSize() || !IsSound()) {
        Reset();
        return FALSE;
    }
    return TRUE;
}

// The stream holds the version, the screen width and height, a 16-bit count and then the records;
// reading must take them in that order. On failure reading throws and leaves an empty layout.
void SECDockState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The count is written as a WORD, so records past 65535 are not stored; the loop uses the
        // same limit to keep the count and the records in agreement.
        const INT_PTR count = std::min<INT_PTR>(m_arrBarInfo.GetSize(), 0xFFFF);
        const CSize screen = GetPositionsScreenSize();
        ar << kVersion << static_cast<LONG>(screen.cx) << static_cast<LONG>(screen.cy)
           << static_cast<WORD>(count);
        for (INT_PTR i = 0; i < count; ++i) {
            if (SECControlBarInfo* info = GetBarInfo(i)) {
                info->Serialize(ar, this);
            } else {
                // A framework record: stored with an empty toolkit part.
                SECControlBarInfo copy;
                // The fields are copied one by one so that the reader, which makes a
                // SECControlBarInfo for each record, finds the same shape whatever the record was.
                auto* base = static_cast<const CControlBarInfo*>(m_arrBarInfo[i]);
                copy.m_nBarID = base->m_nBarID;
                copy.m_bVisible = base->m_bVisible;
                copy.m_bFloating = base->m_bFloating;
                copy.m_bHorz = base->m_bHorz;
                copy.m_bDockBar = base->m_bDockBar;
                copy.m_pointPos = base->m_pointPos;
                copy.m_nMRUWidth = base->m_nMRUWidth;
                copy.m_bDocking = base->m_bDocking;
                copy.m_uMRUDockID = base->m_uMRUDockID;
                copy.m_rectMRUDockPos = base->m_rectMRUDockPos;
                copy.m_dwMRUFloatStyle = base->m_dwMRUFloatStyle;
                copy.m_ptMRUFloatPos = base->m_ptMRUFloatPos;
                for (INT_PTR k = 0; k < base->m_arrBarID.GetSize(); ++k) {
                    copy.m_arrBarID.Add(base->m_arrBarID[k]);
                }
                copy.Serialize(ar, this);
            }
        }
        return;
    }
    Reset();
    try {
        DWORD version = 0;
        ar >> version;
        if (version < 1 || version > kVersion) {
            AfxThrowArchiveException(CArchiveException::badSchema);
        }
        // Set before the records are read: each is handed this state and can learn from it which
        // format the stream has. It returns to kVersion once they are in.
        m_dwVersion = version;
        // Version 1 has no screen size; reading one there would take the count and the first
        // record for it.
        if (version > 1) {
            LONG cx = 0;
            LONG cy = 0;
            ar >> cx >> cy;
            SetScreenSize(CSize(cx, cy));
        }
        WORD count = 0;
        ar >> count;
        for (WORD i = 0; i < count; ++i) {
            CControlBarInfo* info = CreateBarInfo();
            m_arrBarInfo.Add(info); // owned from here, also when reading stops half-way
            static_cast<SECControlBarInfo*>(info)->Serialize(ar, this);
        }
    } catch (...) {
        Reset();
        throw;
    }
    m_dwVersion = kVersion;
    DropPlacesOfUnrecordedBars();
    // This check stands outside the try block, so it has to empty the layout itself before it
    // throws.
    if (!IsSound()) {
        Reset();
        AfxThrowArchiveException(CArchiveException::genericException);
    }
}

BOOL SECDockState::SaveToTree(SECPersistentTreeNode* pParent) const {
    if (!pParent) {
        return FALSE;
    }
    // The old node goes first, with its children: a second node of the same name would leave it
    // open which one a load finds.
    if (SECPersistentTreeNode* previous = pParent->FindChild(u"DockState")) {
        pParent->GetFactory().DestroyChild(previous);
    }
    SECPersistentTreeNode* node = pParent->GetFactory().CreateChild(u"DockState", pParent);
    if (!node) {
        return FALSE;
    }
    int saved = 0;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        const SECControlBarInfo* info = GetBarInfo(i);
        // The number is used up only by a record that was saved, so the indexes have no gaps. If
        // the second of three fails, the third is saved under index 1 and the count is 2.
        if (info && info->SaveToTree(node, saved)) {
            ++saved;
        }
    }
    node->SetInt(u"Bars", saved);
    const CSize screen = GetPositionsScreenSize();
    node->SetInt(u"ScreenCX", screen.cx);
    node->SetInt(u"ScreenCY", screen.cy);
    return TRUE;
}

BOOL SECDockState::LoadFromTree(SECPersistentTreeNode* pParent) {
    Reset();
    SECPersistentTreeNode* node = pParent ? pParent->FindChild(u"DockState") : nullptr;
    if (!node) {
        return FALSE;
    }
    int bars = 0;
    CSize screen;
    node->GetInt(u"Bars", bars, 0);
    node->GetLong(u"ScreenCX", screen.cx, 0);
    node->GetLong(u"ScreenCY", screen.cy, 0);
    SetScreenSize(screen);
    // The children in index order, found by name so that a damaged count costs nothing.
    std::map<int, SECPersistentTreeNode*> barNodes;
    for (SECPersistentTreeNode* child : node->GetChildren()) {
        const int index = BarNodeIndex(child->GetName());
        // The map orders by number, so "Bar-10" comes after "Bar-9" and not after "Bar-1", as it
        // would by name. Indexes at or above the count are ignored, and of two children with the
        // same name the first is kept.
        if (index >= 0 && index < bars) {
            barNodes.emplace(index, child);
        }
    }
    bool sound = true;
    for (const auto& [index, barNode] : barNodes) {
        CControlBarInfo* info = CreateBarInfo();
        m_arrBarInfo.Add(info);
        // After one failure the remaining nodes are no longer read, since the whole layout is
        // dropped below anyway.
        sound = sound && static_cast<SECControlBarInfo*>(info)->LoadFromTree(barNode, this);
    }
    DropPlacesOfUnrecordedBars();
    if (!sound || !IsSound()) {
        Reset();
        return FALSE;
    }
    return TRUE;
}

// Only looks the name up; whether the class may be created is decided in CreateMissingBar.
CRuntimeClass* SECDockState::FindRuntimeClass(LPCTSTR lpszClassName) const {
    return lpszClassName && *lpszClassName ? CRuntimeClass::FromName(lpszClassName) : nullptr;
}

// Makes a toolkit bar that the layout names but the frame lacks, with its window, and returns null
// when any step fails.
CControlBar* SECDockState::CreateMissingBar(const SECControlBarInfo& info, CFrameWnd* pFrame) {
    // A saved name must not make objects of any class: only toolkit bars.
    CRuntimeClass* cls = FindRuntimeClass(static_cast<LPCTSTR>(info.m_strClassName));
    // A class without a creation function has run-time type information only and cannot be made
    // from its name.
    if (!cls || !cls->m_pfnCreateObject || !cls->IsDerivedFrom(RUNTIME_CLASS(SECControlBar))) {
        return nullptr;
    }
    // Held here until the window exists, so the early returns below free the object.
    std::unique_ptr<CObject> object(cls->CreateObject());
    auto* bar = dynamic_cast<SECControlBar*>(object.get());
    if (!bar) {
        return nullptr;
    }
    // Of the saved style only the control bar bits are taken; the window bits are fixed, so a
    // stored value cannot add others.
    const DWORD style = WS_CHILD | WS_VISIBLE | (info.m_dwStyle & CBRS_ALL);
    // A dialog bar is built from its dialog template and needs the resource id, where other bars
    // take the window text. The text is set for both further down.
    auto* dialogBar = dynamic_cast<SECDialogBar*>(bar);
    const BOOL created =
        dialogBar ? dialogBar->Create(pFrame, info.m_nResourceID, style, info.m_dwExStyle, info.m_nBarID)
                  : bar->Create(pFrame, info.m_strWindowName, style, info.m_dwExStyle, info.m_nBarID);
    if (!created) {
        return nullptr;
    }
    object.release();
    // The new bar needs an owner: the caller's list when there is one, else the bar deletes itself
    // along with its window.
    if (m_pCreatedBars) {
        m_pCreatedBars->push_back(bar);
    } else {
        bar->m_bAutoDelete = TRUE;
    }
    bar->SetWindowTextW(info.m_strWindowName);
    // Gives the bar its dock context, without which the framework cannot dock or float it.
    bar->EnableDocking(CBRS_ALIGN_ANY);
    return bar;
}

// Fills m_pBar in the records, which the framework works from in SetDockState. The first pass
// finds or makes the bars, the second makes the floating frames for those that exist by then.
void SECDockState::CreateFloatingFrames(CFrameWnd* pFrame) {
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* base = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        SECControlBarInfo* info = GetBarInfo(i);
        if (base->m_bDockBar) {
            continue;
        }
        base->m_pBar = pFrame->GetControlBar(base->m_nBarID);
        // A framework bar that the frame lacks is not made here; its record stays with a null
        // m_pBar.
        if (base->m_pBar || !info || !info->m_bToolkitBar) {
            continue;
        }
        // The factory is asked first and reports only success, so its bar is looked up by id. If
        // the frame has no bar with that id even then, the record is dropped like one that could
        // not be made.
        if (m_pBarInfoFactory && m_pBarInfoFactory->CreateMissingBar(info)) {
            base->m_pBar = pFrame->GetControlBar(base->m_nBarID);
        } else {
            base->m_pBar = CreateMissingBar(*info, pFrame);
        }
        if (!base->m_pBar) {
            std::fprintf(stderr,
                         "doliva: the saved bar layout names bar %u (%s), which could not be made; "
                         "it is left out\n",
                         base->m_nBarID, Utf16ToUtf8(static_cast<LPCTSTR>(info->m_strClassName)).c_str());
            delete info;
            // The next record moves into this slot, so the index steps back to avoid skipping it.
            // Dock bar rows may still name the dropped bar; the next pass finds no bar for such an
            // id.
            m_arrBarInfo.RemoveAt(i--);
        }
    }
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        if (!info->m_bDockBar || !info->m_bFloating) {
            continue;
        }
        // A floating dock bar whose ids lead to no existing bar gets no frame, or an empty one
        // would appear on the screen.
        bool holdsABar = false;
        for (INT_PTR j = 0; j < info->m_arrBarID.GetSize() && !holdsABar; ++j) {
            CControlBar* bar = info->m_arrBarID[j] ? pFrame->GetControlBar(info->m_arrBarID[j]) : nullptr;
            holdsABar = bar && !bar->IsDockBar();
        }
        CMiniDockFrameWnd* floating =
            holdsABar ? pFrame->CreateFloatingFrame(info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT)
                      : nullptr;
        info->m_pBar = floating ? &floating->m_wndDockBar : nullptr;
    }
}

void SECDockState::PositionFloatingFrames() {
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        auto* dockBar =
            info->m_bDockBar && info->m_bFloating ? dynamic_cast<CDockBar*>(info->m_pBar) : nullptr;
        CWnd* floating = dockBar ? dockBar->GetParent() : nullptr;
        if (!floating || !floating->m_hWnd) {
            continue;
        }
        // The layout gives the frame its size, which is needed below to judge whether it fits the
        // screen at the saved place.
        static_cast<CFrameWnd*>(floating)->RecalcLayout();
        // A place saved on a larger screen, or scaled, must not leave the frame out of reach.
        CRect rect;
        floating->GetWindowRect(&rect);
        const CPoint at = KeepOnScreen(info->m_pointPos, rect.Size());
        floating->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A frame whose bars are all hidden stays hidden. SW_SHOWNA shows it without taking the
        // activation from the main window.
        if (dockBar->GetDockedVisibleCount() > 0) {
            floating->ShowWindow(SW_SHOWNA);
        }
    }
}

// The order matters. Bars and floating frames must exist before the records are applied;
// SetDockState places the bars; only then can it be seen which are still without a dock bar and
// how large the floating frames are. MDI placement comes last, since it starts from bars already
// floating in their frames.
void SECDockState::ApplyToFrame(CFrameWnd* pFrame) {
    CreateFloatingFrames(pFrame);
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = GetBarInfo(i);
        auto* sec = info && !info->m_bDockBar && info->m_bToolkitBar
                        ? dynamic_cast<SECControlBar*>(pFrame->GetControlBar(info->m_nBarID))
                        : nullptr;
        if (sec) {
            sec->SetBarInfo(info, pFrame);
        }
    }
    pFrame->SetDockState(*this);
    DockUnplacedBars(pFrame);
    PositionFloatingFrames();
    pFrame->RecalcLayout();
    RestoreMDIPlacements(pFrame);
}

// Takes care of bars that SetDockState left outside every dock bar, so that they do not stay in
// the frame without a place.
void SECDockState::DockUnplacedBars(CFrameWnd* pFrame) {
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = GetBarInfo(i);
        CControlBar* bar = info && !info->m_bDockBar ? pFrame->GetControlBar(info->m_nBarID) : nullptr;
        if (!bar || !bar->m_hWnd || bar->m_pDockBar || bar->IsDockBar()) {
            continue;
        }
        auto* last = dynamic_cast<CDockBar*>(pFrame->GetControlBar(info->m_uMRUDockID));
        // The last dock bar is used only if it is docked and on a side the bar allows. For a bar
        // limited to left and right whose last place was at the top, the common bits are 0 and
        // null is passed, which leaves the choice to the framework.
        const bool lastFits =
            last && !last->m_bFloating && (last->m_dwStyle & bar->m_dwDockStyle & CBRS_ALIGN_ANY);
        pFrame->DockControlBar(bar, lastFits ? last : nullptr);
    }
}

void SECDockState::RestoreMDIPlacements(CFrameWnd* pFrame) {
    auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame);
    bool restored = false;
    // In a frame that is not an MDI frame mdi is null and the loop does not run, so restored stays
    // false and the call at the end is not reached.
    for (INT_PTR i = 0; mdi && i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = GetBarInfo(i);
        CControlBar* bar =
            info && info->m_bMDIChild && !info->m_bDockBar ? pFrame->GetControlBar(info->m_nBarID) : nullptr;
        if (!bar || !bar->IsFloating()) {
            continue;
        }
        // The framework brought it back in a floating frame where its host stood: the host takes its place.
        CRect floating;
        // Read before the move, because afterwards the bar's parent frame is a different window.
        bar->GetParentFrame()->GetWindowRect(&floating);
        mdi->FloatControlBarInMDIChild(bar, floating.left, floating.top);
        auto* dockBar = dynamic_cast<SECDockBar*>(bar->m_pDockBar);
        // The length tells whether the record carries a placement at all; without one the host
        // stays where it was just put, at the corner of the floating frame.
        if (dockBar && dockBar->m_bMDIHost && info->m_wpMDIChild.length == sizeof(WINDOWPLACEMENT)) {
            WINDOWPLACEMENT placement = info->m_wpMDIChild;
            // The bar's own state: a layout is read while the main window is still hidden.
            placement.showCmd = (bar->GetStyle() & WS_VISIBLE) ? placement.showCmd : SW_HIDE;
            ::SetWindowPlacement(dockBar->GetParent()->m_hWnd, &placement);
        }
        restored = true;
    }
    // The documents a starting program opens come after its layout: the hosts stay in front of them.
    if (restored) {
        mdi->BringMDIFloatHostsForwardLater();
    }
}

BOOL SECDockState::WriteBinary(CWinApp* app, LPCTSTR lpszSection, LPCTSTR lpszKey, const BYTE* pData,
                               UINT nBytes) {
    // Null data is allowed with a length of 0, but not with bytes to write.
    if (!app || (!pData && nBytes)) {
        return FALSE;
    }
    const std::vector<CString> chunks = SECSplitBinaryText(SECBinaryToText(pData, nBytes));
    if (chunks.size() == 1) {
        return app->WriteProfileString(lpszSection, lpszKey, chunks[0]);
    }
    BOOL ok = app->WriteProfileInt(lpszSection, SECBinaryCountKey(lpszKey), static_cast<int>(chunks.size()));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // The results are joined with &=, so the remaining chunks are still written after a
        // failure, and one failure is enough for the whole to report it.
        ok &=
            app->WriteProfileString(lpszSection, SECBinaryChunkKey(lpszKey, static_cast<int>(i)), chunks[i]);
    }
    return ok;
}

BOOL SECDockState::GetBinary(CWinApp* app, LPCTSTR lpszSection, LPCTSTR lpszKey, std::vector<BYTE>& data) {
    data.clear();
    if (!app) {
        return FALSE;
    }
    CString text;
    // A damaged count must not make millions of profile reads.
    const int chunks = std::min(ReadInt(app, lpszSection, SECBinaryCountKey(lpszKey), -1), kMaxChunks);
    if (chunks >= 0) {
        for (int i = 0; i < chunks; ++i) {
            text += app->GetProfileString(lpszSection, SECBinaryChunkKey(lpszKey, i), u"");
        }
    } else {
        text = app->GetProfileString(lpszSection, lpszKey, u"");
    }
    data = SECTextToBinary(text);
    // An empty result counts as failure, so a missing value, a text that yields no bytes and a
    // stored value of zero bytes look the same to the caller.
    return !data.empty();
}
