/*
 * Passes window messages down a tree of filters and merges their answers. FilterMessage is the
 * gate that checks the enabled flag, ProcessMessage is the step a subclass replaces, and
 * ProcessChildren carries the message on to the children. Descriptors build the tree and switch
 * its parts by id, creating filters from their runtime class when needed.
 */
#include "toolkit/captions/SECMsgFilter.h"

IMPLEMENT_DYNCREATE(SECMsgFilter, CObject)
IMPLEMENT_DYNCREATE(SECNcMsgFilter, SECMsgFilter)

SECMsgFilter::SECMsgFilter(const SECMsgFilter& other)
    : CObject(), m_nID(other.m_nID), m_bEnabled(other.m_bEnabled), m_bOwnsChildren(TRUE),
      m_pFrameWnd(other.m_pFrameWnd) {
    // Children are cloned, so the copy has its own tree and owns it whatever the original's
    // ownership flag says.
    for (const SECMsgFilter* pChild : other.m_children) {
        m_children.push_back(pChild->Clone());
    }
}

SECMsgFilter::~SECMsgFilter() {
    if (m_bOwnsChildren) {
        for (SECMsgFilter* pChild : m_children) {
            delete pChild;
        }
    }
}

void SECMsgFilter::SetFrameWnd(CFrameWnd* pFrame) {
    m_pFrameWnd = pFrame;
    for (SECMsgFilter* pChild : m_children) {
        pChild->SetFrameWnd(pFrame);
    }
}

UINT SECMsgFilter::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return m_bEnabled ? ProcessMessage(message, wParam, lParam, pResult) : 0;
}

UINT SECMsgFilter::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ProcessChildren(message, wParam, lParam, pResult);
}

UINT SECMsgFilter::ProcessChildren(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (!m_bEnabled) {
        return 0;
    }
    UINT result = 0;
    // A child may add children while it runs: walk by index.
    for (size_t i = 0; i < m_children.size(); ++i) {
        SECMsgFilter* pChild = m_children[i];
        if (!pChild->m_bEnabled) {
            continue;
        }
        // Result bits add up over the children, and a stop bit keeps the message from the later
        // ones.
        result |= pChild->FilterMessage(message, wParam, lParam, pResult);
        if (result & SEC_FILTER_STOP) {
            break;
        }
    }
    return result;
}

SECMsgFilter* SECMsgFilter::FindFilter(int nID, CRuntimeClass* pClass, int nDepth) {
    for (SECMsgFilter* pChild : m_children) {
        if (pChild->m_nID == nID) {
            return pChild;
        }
    }
    if (nDepth != 0) {
        for (SECMsgFilter* pChild : m_children) {
            // The null class makes the deeper search a pure lookup, so a new filter is created
            // only at the level first asked. Depth 0 looks at direct children, 1 adds
            // grandchildren, and a negative depth has no limit.
            if (SECMsgFilter* pFound = pChild->FindFilter(nID, nullptr, nDepth < 0 ? -1 : nDepth - 1)) {
                return pFound;
            }
        }
    }
    if (!pClass) {
        return nullptr;
    }
    CObject* pObject = pClass->CreateObject();
    auto* pNew = dynamic_cast<SECMsgFilter*>(pObject);
    if (!pNew) {
        delete pObject;
        return nullptr;
    }
    pNew->SetFrameWnd(m_pFrameWnd);
    pNew->m_nID = nID;
    m_children.push_back(pNew);
    return pNew;
}

void SECMsgFilter::ApplyDescriptor(const Descriptor& descriptor, BOOL bOn) {
    SECMsgFilter* pParent = descriptor.nParentID == -1 ? this : FindFilter(descriptor.nParentID);
    if (!pParent) {
        return;
    }
    // Only switching on may create the target; switching off one that doesn't exist does nothing.
    SECMsgFilter* pTarget = pParent->FindFilter(descriptor.nID, bOn ? descriptor.pClass : nullptr);
    if (!pTarget) {
        return;
    }
    // With flag bit 1 set, a descriptor can enable its filter but not disable it.
    if (bOn || !(descriptor.dwFlags & 1)) {
        pTarget->m_bEnabled = bOn;
    }
}

void SECMsgFilter::ApplyDescriptors(const Descriptor* pDescriptors, const BOOL* pOn, int nCount) {
    for (int i = 0; i < nCount; ++i) {
        ApplyDescriptor(pDescriptors[i], pOn[i]);
    }
}

void SECMsgFilter::ApplyDescriptorTable(const DescriptorTable& table, BOOL bOn) {
    // Entries run in table order, and one whose parent isn't found is skipped, so a parent must
    // come before its children.
    for (const Descriptor& d : table) {
        ApplyDescriptor(d, bOn);
    }
}
