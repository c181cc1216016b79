// The OLE object cell's viewers, one per viewer id, made by its viewer factory on first use and kept for the
// life of the cell control.
#pragma once

#include "grid_controls/CGXNodeManager.h"
#include "grid_controls/CGXOleViewer.h"

// Makes a generic viewer whatever the key.
class CGXViewerFactory {
public:
    CGXViewerFactory() = default;
    virtual ~CGXViewerFactory() = default;
    CGXViewerFactory(const CGXViewerFactory&) = delete;
    CGXViewerFactory& operator=(const CGXViewerFactory&) = delete;

    virtual CGXOleViewer* CreateViewer(DWORD key);
};

class CGXViewerManager : public CGXNodeManager<CGXOleViewer> {
public:
    // The manager owns the factory.
    explicit CGXViewerManager(CGXViewerFactory* factory) : m_pFactory(factory) {}
    ~CGXViewerManager() override;

    // The held viewer, or a new one from the factory.
    CGXOleViewer* GetNode(DWORD key) override;
    CGXOleViewer* GetViewer(DWORD key) { return GetNode(key); }

private:
    CGXViewerFactory* m_pFactory;
};
