/*
 * Moves the layout of a frame's bars between memory and the application profile, with one record
 * object per bar. CDockState::LoadState reads the summary, fixes the scale from the saved and
 * current screen sizes, and then lets each record read its own section and scale its positions
 * through the state; the screen size must therefore be set before the records load. Saving clears
 * a section before writing it and leaves out values that match the loading defaults, so the
 * defaults in CControlBarInfo's LoadState and SaveState have to stay in step.
 */
#include "platform/framework/CDockState.h"

#include "platform/base/MulDiv.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <cstdint>
#include <limits>

IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

// The most bars a saved layout is read with; a larger count in the profile is damage.
constexpr int kMaxSavedBars = 1024;

CString Section(LPCTSTR lpszProfileName, LPCTSTR suffix) {
    CString section(lpszProfileName);
    section += suffix;
    return section;
}

// Loading and saving both build the name here: the profile name "Layout" and index 2 give
// "Layout-Bar2".
CString BarSection(LPCTSTR lpszProfileName, int nIndex) {
    CString section(lpszProfileName);
    section.AppendFormat(u"-Bar%d", nIndex);
    return section;
}

// The cast gives a signed value, so a stored -1 reads back as -1, the mark for no place.
int ReadInt(CWinApp* app, const CString& section, LPCTSTR entry, int def) {
    return static_cast<int>(app->GetProfileInt(section, entry, def));
}

} // namespace

BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return FALSE;
    }
    CString section = BarSection(lpszProfileName, nIndex);
    m_nBarID = static_cast<UINT>(ReadInt(app, section, u"BarID", 0));
    m_bVisible = ReadInt(app, section, u"Visible", TRUE) != 0;
    m_bHorz = ReadInt(app, section, u"Horz", TRUE) != 0;
    m_bFloating = ReadInt(app, section, u"Floating", FALSE) != 0;
    // This flag is not stored but worked out from the id, so the dock bar ids must stay one
    // unbroken range from top to float.
    m_bDockBar = m_nBarID >= AFX_IDW_DOCKBAR_TOP && m_nBarID <= AFX_IDW_DOCKBAR_FLOAT;
    m_nMRUWidth = static_cast<UINT>(ReadInt(app, section, u"MRUWidth", 32767));
    m_pointPos.x = ReadInt(app, section, u"XPos", -1);
    m_pointPos.y = ReadInt(app, section, u"YPos", -1);
    m_bDocking = ReadInt(app, section, u"Docking", FALSE) != 0;
    m_uMRUDockID = static_cast<UINT>(ReadInt(app, section, u"MRUDockID", 0));
    m_rectMRUDockPos.left = ReadInt(app, section, u"MRUDockLeftPos", 0);
    m_rectMRUDockPos.top = ReadInt(app, section, u"MRUDockTopPos", 0);
    m_rectMRUDockPos.right = ReadInt(app, section, u"MRUDockRightPos", 0);
    m_rectMRUDockPos.bottom = ReadInt(app, section, u"MRUDockBottomPos", 0);
    m_dwMRUFloatStyle = static_cast<DWORD>(ReadInt(app, section, u"MRUFloatStyle", 0));
    m_ptMRUFloatPos.x = ReadInt(app, section, u"MRUFloatXPos", 0);
    m_ptMRUFloatPos.y = ReadInt(app, section, u"MRUFloatYPos", 0);
    m_arrBarID.RemoveAll();
    int bars = ReadInt(app, section, u"Bars", 0);
    // The count comes from the profile and may be damaged: at most 256 entries are read, and a
    // zero or negative count leaves the list empty.
    for (int i = 0; i < bars && i < 256; ++i) {
        CString key;
        key.Format(u"Bar#%d", i);
        m_arrBarID.Add(static_cast<UINT>(ReadInt(app, section, key, 0)));
    }
    // Scaling waits until here because moving the rectangle needs its four edges already read.
    if (pDockState) {
        pDockState->ScalePoint(m_pointPos);
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        pDockState->ScalePoint(m_ptMRUFloatPos);
    }
    // A section that is absent yields id 0 as well, so the caller drops the record.
    return m_nBarID != 0;
}

BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) const {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return FALSE;
    }
    // Deleting the section is what makes leaving values out work: a bar hidden at the last save
    // and visible now would otherwise keep its old Visible entry of 0.
    CString section = BarSection(lpszProfileName, nIndex);
    // Only what differs from the defaults is written, as each value is a write of the profile.
    app->WriteProfileString(section, nullptr, nullptr);
    // The id is written even when it is 0. Joining the results with &= lets the later writes go on
    // after a failed one, while the method still returns FALSE.
    BOOL ok = app->WriteProfileInt(section, u"BarID", static_cast<int>(m_nBarID));
    if (!m_bVisible)
        ok &= app->WriteProfileInt(section, u"Visible", 0);
    if (!m_bHorz)
        ok &= app->WriteProfileInt(section, u"Horz", 0);
    if (m_bFloating)
        ok &= app->WriteProfileInt(section, u"Floating", 1);
    if (m_nMRUWidth != 32767)
        ok &= app->WriteProfileInt(section, u"MRUWidth", static_cast<int>(m_nMRUWidth));
    if (m_pointPos.x != -1)
        ok &= app->WriteProfileInt(section, u"XPos", m_pointPos.x);
    if (m_pointPos.y != -1)
        ok &= app->WriteProfileInt(section, u"YPos", m_pointPos.y);
    // The remembered docked and floating places are written only with m_bDocking set; without it
    // they load as zeros.
    if (m_bDocking) {
        ok &= app->WriteProfileInt(section, u"Docking", 1);
        if (m_uMRUDockID)
            ok &= app->WriteProfileInt(section, u"MRUDockID", static_cast<int>(m_uMRUDockID));
        if (!m_rectMRUDockPos.IsRectEmpty()) {
            ok &= app->WriteProfileInt(section, u"MRUDockLeftPos", m_rectMRUDockPos.left);
            ok &= app->WriteProfileInt(section, u"MRUDockTopPos", m_rectMRUDockPos.top);
            ok &= app->WriteProfileInt(section, u"MRUDockRightPos", m_rectMRUDockPos.right);
            ok &= app->WriteProfileInt(section, u"MRUDockBottomPos", m_rectMRUDockPos.bottom);
        }
        if (m_dwMRUFloatStyle)
            ok &= app->WriteProfileInt(section, u"MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle));
        if (m_ptMRUFloatPos.x || m_ptMRUFloatPos.y) {
            ok &= app->WriteProfileInt(section, u"MRUFloatXPos", m_ptMRUFloatPos.x);
            ok &= app->WriteProfileInt(section, u"MRUFloatYPos", m_ptMRUFloatPos.y);
        }
    }
    // The zeros between rows are stored too, since they carry the row structure: the list 0, 5, 7,
    // 0 becomes Bars = 4 and the entries Bar#0 to Bar#3.
    if (m_bDockBar && m_arrBarID.GetSize() > 0) {
        ok &= app->WriteProfileInt(section, u"Bars", static_cast<int>(m_arrBarID.GetSize()));
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i) {
            CString key;
            key.Format(u"Bar#%d", static_cast<int>(i));
            ok &= app->WriteProfileInt(section, key, static_cast<int>(m_arrBarID[i]));
        }
    }
    return ok;
}

CDockState::~CDockState() {
    Clear();
}

void CDockState::Clear() {
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        // The virtual destructor lets records of a derived kind, made by an overridden
        // CreateBarInfo, be deleted through the base pointer.
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    }
    m_arrBarInfo.RemoveAll();
}

void CDockState::LoadState(LPCTSTR lpszProfileName) {
    // The old records go even when there is no application to read from, so the state is then
    // empty rather than stale.
    Clear();
    CWinApp* app = AfxGetApp();
    if (!app) {
        return;
    }
    CString summary = Section(lpszProfileName, u"-Summary");
    int bars = ReadInt(app, summary, u"Bars", 0);
    // A profile without a saved size gives zeros, which count as unknown, and positions are then
    // taken as they stand.
    SetScreenSize(CSize(ReadInt(app, summary, u"ScreenCX", 0), ReadInt(app, summary, u"ScreenCY", 0)));
    for (int i = 0; i < bars && i < kMaxSavedBars; ++i) {
        CControlBarInfo* info = CreateBarInfo();
        // Records that fail are skipped and later ones move up, so an index in m_arrBarInfo need
        // not equal the section number it was read from.
        if (info->LoadState(lpszProfileName, i, this)) {
            m_arrBarInfo.Add(info);
        } else {
            delete info;
        }
    }
}

void CDockState::SaveState(LPCTSTR lpszProfileName) const {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return;
    }
    CString summary = Section(lpszProfileName, u"-Summary");
    // A damaged count would cost a profile write for every index up to it; a load reads no more sections.
    const int old = std::min(ReadInt(app, summary, u"Bars", 0), kMaxSavedBars);
    // The old count has to be read before this call, which removes it with the rest of the
    // summary.
    app->WriteProfileString(summary, nullptr, nullptr);
    app->WriteProfileInt(summary, u"Bars", static_cast<int>(m_arrBarInfo.GetSize()));
    const CSize screen = GetCurrentScreenSize();
    app->WriteProfileInt(summary, u"ScreenCX", screen.cx);
    app->WriteProfileInt(summary, u"ScreenCY", screen.cy);
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        static_cast<const CControlBarInfo*>(m_arrBarInfo[i])->SaveState(lpszProfileName, static_cast<int>(i));
    }
    // Sections of bars that no longer exist go.
    for (int i = static_cast<int>(m_arrBarInfo.GetSize()); i < old; ++i) {
        // With five bars saved before and three now, sections 3 and 4 are deleted here; the first
        // three were rewritten by their records.
        app->WriteProfileString(BarSection(lpszProfileName, i), nullptr, nullptr);
    }
}

CSize CDockState::GetCurrentScreenSize() const {
    return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

void CDockState::SetScreenSize(const CSize& sizeSaved) {
    m_sizeScreen = sizeSaved;
    const CSize current = GetCurrentScreenSize();
    const bool known = sizeSaved.cx > 0 && sizeSaved.cy > 0 && current.cx > 0 && current.cy > 0;
    // An empty target turns scaling off. A target is set only when both sizes are positive, so
    // ScalePoint never divides by zero.
    m_sizeScaleTo = known && sizeSaved != current ? current : CSize(0, 0);
}

void CDockState::ScalePoint(CPoint& point) const {
    if (m_sizeScaleTo.cx == 0) {
        return;
    }
    // -1 means "no place saved" and stays so.
    if (point.x != -1) {
        // Each axis has its own ratio: x = 960 saved on a screen 1920 wide becomes 960 * 1280 /
        // 1920 = 640 on one 1280 wide.
        point.x = ::MulDiv(point.x, m_sizeScaleTo.cx, m_sizeScreen.cx);
    }
    if (point.y != -1) {
        point.y = ::MulDiv(point.y, m_sizeScaleTo.cy, m_sizeScreen.cy);
    }
}

void CDockState::ScaleRectPos(CRect& rect) const {
    CPoint topLeft = rect.TopLeft();
    ScalePoint(topLeft);
    // The rectangle was read from saved bytes: edges moved past the int range stop at its ends.
    const auto moved = [](LONG edge, LONG from, LONG to) {
        // The shift is worked out in 64 bits because the difference of two ints can itself
        // overflow an int.
        const std::int64_t value = std::int64_t{edge} + (std::int64_t{to} - from);
        return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                                          std::numeric_limits<LONG>::max()));
    };
    // The right and bottom edges must be moved while rect still holds the old left and top. With
    // left going from 960 to 640, a right edge of 1160 becomes 840 and the width stays 200.
    rect.right = moved(rect.right, rect.left, topLeft.x);
    rect.bottom = moved(rect.bottom, rect.top, topLeft.y);
    rect.left = topLeft.x;
    rect.top = topLeft.y;
}

CPoint CDockState::KeepOnScreen(CPoint point, const CSize& size) const {
    const CSize screen = GetCurrentScreenSize();
    // On a screen 1280 wide, a window 300 wide at x = 1200 moves to 980. For one 1500 wide the
    // limit is -220, and the outer max makes it 0, so the top-left corner wins when the window
    // does not fit.
    point.x = std::max(0, std::min(point.x, screen.cx - size.cx));
    point.y = std::max(0, std::min(point.y, screen.cy - size.cy));
    return point;
}
