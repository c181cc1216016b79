/*
 * Keeps strips of button images and finds the strip and position for a command id. AddBitmap
 * builds a set, AddSet loads what the current mode needs and maps the ids, and FindBitmap reads
 * that map. ReloadImageSet decides which strips a set holds; mode, keep and colour changes go
 * through it for every set. Strips handed in by a caller are marked not owned and are neither
 * loaded nor deleted here.
 */
#include "toolkit/toolbars/SECBmpMgr.h"

#include "platform/framework/Framework.h"

IMPLEMENT_DYNAMIC(SECBmpMgr, CObject)

namespace {

void DeleteStrip(HBITMAP& hbm) {
    if (hbm) {
        ::DeleteObject(hbm);
        hbm = nullptr;
    }
}

// A resource name that outlives the caller's string: an integer id stays as it is.
LPCTSTR KeepName(LPCTSTR lpszName, std::u16string& store) {
    if (!lpszName || IS_INTRESOURCE(lpszName)) {
        return lpszName;
    }
    // The result points into store, so both must stay at one address: a short string lives inside
    // the string object itself. The sets are therefore held by unique_ptr, and a growing m_sets
    // does not move them.
    store = lpszName;
    return store.c_str();
}

} // namespace

SECBmpMgr::SECBmpMgr() = default;

SECBmpMgr::~SECBmpMgr() {
    for (auto& set : m_sets) {
        if (!set->bNormalNotOwned) {
            DeleteStrip(set->hbmNormal);
        }
        if (!set->bLargeNotOwned) {
            DeleteStrip(set->hbmLarge);
        }
    }
}

void SECBmpMgr::Release() {
    if (--m_nRef == 0) {
        delete this;
    }
}

BOOL SECBmpMgr::AddSet(std::unique_ptr<ImageSet> set, const UINT* pIDs, int nCount) {
    if (nCount <= 0 || !pIDs) {
        return FALSE;
    }
    set->nCount = nCount;
    if (!ReloadImageSet(*set, FALSE)) {
        if (!set->bNormalNotOwned) {
            DeleteStrip(set->hbmNormal);
        }
        if (!set->bLargeNotOwned) {
            DeleteStrip(set->hbmLarge);
        }
        return FALSE;
    }
    // The ids are entered only after the strips have loaded, so a failed set leaves the map as it
    // was. The set's index is its position before the push.
    int nSet = static_cast<int>(m_sets.size());
    m_sets.push_back(std::move(set));
    for (int i = 0; i < nCount; ++i) {
        if (pIDs[i] != 0) {
            m_idMap[pIDs[i]] = ImageItem{nSet, i};
        }
    }
    return TRUE;
}

BOOL SECBmpMgr::AddBitmap(LPCTSTR lpszNormal, LPCTSTR lpszLarge, const UINT* pIDs, int nCount, BOOL bSysColor) {
    if (!lpszNormal) {
        return FALSE;
    }
    auto set = std::make_unique<ImageSet>();
    set->lpszNormal = KeepName(lpszNormal, set->strNormal);
    set->lpszLarge = KeepName(lpszLarge, set->strLarge);
    set->bSysColor = bSysColor;
    return AddSet(std::move(set), pIDs, nCount);
}

BOOL SECBmpMgr::AddBitmap(HBITMAP hbmNormal, HBITMAP hbmLarge, const UINT* pIDs, int nCount) {
    if (!hbmNormal) {
        return FALSE;
    }
    auto set = std::make_unique<ImageSet>();
    set->hbmNormal = hbmNormal;
    set->bNormalNotOwned = TRUE;
    set->hbmLarge = hbmLarge;
    // Without a large strip from the caller, the one stretched later belongs to the set and is
    // deleted with it.
    set->bLargeNotOwned = hbmLarge != nullptr;
    return AddSet(std::move(set), pIDs, nCount);
}

BOOL SECBmpMgr::FindBitmap(UINT nID, HBITMAP& hbm, int& nIndex, BOOL bForceNormal) const {
    auto it = m_idMap.find(nID);
    if (it == m_idMap.end()) {
        return FALSE;
    }
    const ImageSet& set = *m_sets[static_cast<size_t>(it->second.nSet)];
    // In large mode a set loaded from resources has a normal strip only while m_bKeepNormal is on,
    // so bForceNormal depends on SetKeepNormalImages(TRUE); otherwise hbm comes back null.
    hbm = (bForceNormal || m_bNormal) ? set.hbmNormal : set.hbmLarge;
    nIndex = it->second.nIndex;
    return TRUE;
}

BOOL SECBmpMgr::ReloadAll(BOOL bReload) {
    // A set that cannot load does not stop the later ones, and the result is TRUE either way.
    for (auto& set : m_sets) {
        ReloadImageSet(*set, bReload);
    }
    return TRUE;
}

void SECBmpMgr::SetKeepNormalImages(BOOL bKeep) {
    if (bKeep != m_bKeepNormal) {
        m_bKeepNormal = bKeep;
        ReloadAll(FALSE);
    }
}

BOOL SECBmpMgr::SetNormalMode(BOOL bNormal) {
    if (bNormal == m_bNormal) {
        return TRUE;
    }
    m_bNormal = bNormal;
    return ReloadAll(FALSE);
}

// Brings one set in line with the mode. Normal mode drops an owned large strip unless normal
// images are kept; large mode without keeping drops the owned normal strip. bReload discards owned
// strips first so that they are made again, while FALSE loads only what is absent.
BOOL SECBmpMgr::ReloadImageSet(ImageSet& set, BOOL bReload) {
    if (!set.bNormalNotOwned && (m_bNormal || m_bKeepNormal)) {
        if (m_bNormal && !m_bKeepNormal && !set.bLargeNotOwned) {
            DeleteStrip(set.hbmLarge);
        }
        if (bReload) {
            DeleteStrip(set.hbmNormal);
        }
        if (!set.hbmNormal && !LoadNormalBitmap(set)) {
            return FALSE;
        }
    }
    if (m_bNormal || set.bLargeNotOwned) {
        return TRUE;
    }
    if (!m_bKeepNormal && !set.bNormalNotOwned) {
        DeleteStrip(set.hbmNormal);
    }
    if (bReload) {
        DeleteStrip(set.hbmLarge);
    }
    return set.hbmLarge || LoadLargeBitmap(set);
}

HBITMAP SECBmpMgr::LoadStrip(const ImageSet& set, LPCTSTR lpszName) const {
    HINSTANCE hInst = ::DolivaFindResourceModule(lpszName, RT_BITMAP);
    return set.bSysColor ? ::LoadSysColorBitmap(hInst, lpszName) : ::LoadBitmapW(hInst, lpszName);
}

BOOL SECBmpMgr::LoadNormalBitmap(ImageSet& set) {
    if (set.bNormalNotOwned) {
        return TRUE;
    }
    set.hbmNormal = LoadStrip(set, set.lpszNormal);
    return set.hbmNormal != nullptr;
}

BOOL SECBmpMgr::LoadLargeBitmap(ImageSet& set) {
    if (set.bLargeNotOwned) {
        return TRUE;
    }
    if (set.lpszLarge) {
        set.hbmLarge = LoadStrip(set, set.lpszLarge);
        return set.hbmLarge != nullptr;
    }
    BOOL bLoadedForThis = FALSE;
    if (!set.hbmNormal) {
        if (!LoadNormalBitmap(set)) {
            return FALSE;
        }
        bLoadedForThis = TRUE;
    }
    HDC hScreen = ::GetDC(nullptr);
    HDC hSrc = ::CreateCompatibleDC(hScreen);
    HDC hDst = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would lose the colours.
    HBITMAP hbmLarge = ::CreateCompatibleBitmap(hScreen, m_cxLarge * set.nCount, m_cyLarge);
    if (hSrc && hDst && hbmLarge) {
        HGDIOBJ oldSrc = ::SelectObject(hSrc, set.hbmNormal);
        HGDIOBJ oldDst = ::SelectObject(hDst, hbmLarge);
        // Each image is stretched into its own cell: with the default sizes image 2 goes from x
        // 32, 16 wide, to x 44, 22 wide.
        for (int i = 0; i < set.nCount; ++i) {
            ::StretchBlt(hDst, m_cxLarge * i, 0, m_cxLarge, m_cyLarge, hSrc, m_cxNormal * i, 0, m_cxNormal,
                         m_cyNormal, SRCCOPY);
        }
        ::SelectObject(hSrc, oldSrc);
        ::SelectObject(hDst, oldDst);
        set.hbmLarge = hbmLarge;
    } else if (hbmLarge) {
        ::DeleteObject(hbmLarge);
    }
    if (hSrc) {
        ::DeleteDC(hSrc);
    }
    if (hDst) {
        ::DeleteDC(hDst);
    }
    ::ReleaseDC(nullptr, hScreen);
    // The normal strip was loaded only as the source of the stretch; large mode is not keeping it.
    if (bLoadedForThis) {
        DeleteStrip(set.hbmNormal);
    }
    return set.hbmLarge != nullptr;
}
