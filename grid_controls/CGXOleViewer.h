// An OLE viewer: turns the bytes an OLE object cell keeps into a live embedded object and back, and makes
// the objects' clipboard data. The cell control that opened it is its owner while the object is open.
#pragma once

#include "platform/base/WindowTypes.h"
#include "platform/ole/COleVariant.h"
#include "platform/ole/OleInterfaces.h"

class CGXClientSite;
class CGXControl;
class CGXGridCore;
class CGXStyle;

class CGXOleViewer {
public:
    CGXOleViewer() = default;
    virtual ~CGXOleViewer() = default;
    CGXOleViewer(const CGXOleViewer&) = delete;
    CGXOleViewer& operator=(const CGXOleViewer&) = delete;

    // Loads the cell's object and shows it, or, for an empty cell, offers a new one.
    virtual BOOL Open(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner, BOOL show) = 0;
    // Brings the open object forward; what it answers carries no meaning.
    virtual BOOL ShowObject() = 0;
    // A new global block with the bytes to load (the viewer's own value, else the cell's), or null.
    virtual HGLOBAL GetDataHandle(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner) = 0;
    virtual void Close() { m_pOwner = nullptr; }
    // The owner hears of the change and is modified.
    virtual void NotifyOwnerModified();
    virtual void Reset() = 0;
    // The open object's storage back into the value, as the stored block.
    virtual void SaveToValue() = 0;
    virtual COleVariant* GetValue() = 0;
    virtual IStorage* GetStorage() = 0;
    virtual IOleObject* GetOleObject() = 0;
    virtual CGXClientSite* CreateClientSite() = 0;
    virtual BOOL CanPasteFromClipboard() = 0;
    // The value made from the clipboard's object, or null.
    virtual COleVariant* PasteFromClipboard() = 0;
    virtual BOOL CanCopy() = 0;
    virtual IDataObject* GetClipboardDataObject(const CGXStyle* style, CGXGridCore* grid,
                                                CGXControl* owner) = 0;
    virtual BOOL CanCut() = 0;
    virtual IDataObject* CutToDataObject(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner) = 0;

    CGXControl* GetOwner() const { return m_pOwner; }
    void SetOwner(CGXControl* owner) { m_pOwner = owner; }

protected:
    CGXControl* m_pOwner = nullptr;
};
