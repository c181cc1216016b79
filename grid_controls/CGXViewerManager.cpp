/*
 * Creates viewers on demand, caches them by key and deletes them with the manager; callers only
 * borrow the pointers.
 */
#include "grid_controls/CGXViewerManager.h"

#include "grid_controls/CGXGenericViewerImpl.h"

CGXOleViewer* CGXViewerFactory::CreateViewer(DWORD) {
    return new CGXGenericViewerImpl;
}

CGXViewerManager::~CGXViewerManager() {
    // The viewers go before the factory that made them.
    for (auto& [key, viewer] : m_nodes) {
        delete viewer;
    }
    m_nodes.clear();
    delete m_pFactory;
}

CGXOleViewer* CGXViewerManager::GetNode(DWORD key) {
    const auto found = m_nodes.find(key);
    if (found != m_nodes.end()) {
        return found->second;
    }
    CGXOleViewer* viewer = m_pFactory ? m_pFactory->CreateViewer(key) : nullptr;
    // A null result is not stored, so the next request for that key asks the factory again.
    if (viewer) {
        m_nodes[key] = viewer;
    }
    return viewer;
}
