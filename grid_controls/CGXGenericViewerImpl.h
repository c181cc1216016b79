// The grid family's OLE viewer: the stored block converted into an OLE structured storage in memory, the
// object's server started on it and shown, and the storage converted back when the server saves; new objects
// from the insert-object dialog, objects pasted from the OLE clipboard, and clipboard data for copy and cut.
// Errors inside an operation are thrown (as an eViewerFlags value or an HRESULT) and caught by the operation
// that started the work, which releases every interface it held and shows its message.
#pragma once

#include "grid_controls/CGXInterfaceManager.h"
#include "grid_controls/CGXOleViewer.h"

class CGXAdviseSink;

class CGXGenericViewerImpl : public CGXOleViewer {
public:
    enum eViewerFlags {
        eMemory = 2,       // allocating or locking memory failed
        eBadBlock = 3,     // the stored block is not recognised
        eCreateStream = 4, // a stream, lock-bytes object or OLE 1 stream adapter could not be made
        eNoClientSite = 5,
        eWriteHeader = 6,
    };

    CGXGenericViewerImpl() = default;
    // Closes an open object without saving and releases everything it holds.
    ~CGXGenericViewerImpl() override;

    BOOL Open(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner, BOOL show) override;
    BOOL ShowObject() override;
    HGLOBAL GetDataHandle(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner) override;
    // Unadvises and closes an open object (saving it when it changed), releases everything, and lets the
    // owner's focus handling go.
    void Close() override;
    void Reset() override;
    void SaveToValue() override;
    COleVariant* GetValue() override { return &m_value; }
    IStorage* GetStorage() override;
    IOleObject* GetOleObject() override;
    CGXClientSite* CreateClientSite() override;
    BOOL CanPasteFromClipboard() override;
    COleVariant* PasteFromClipboard() override;
    BOOL CanCopy() override { return HasValue(); }
    IDataObject* GetClipboardDataObject(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner) override;
    BOOL CanCut() override { return HasValue(); }
    IDataObject* CutToDataObject(const CGXStyle* style, CGXGridCore* grid, CGXControl* owner) override;

    virtual CGXAdviseSink* CreateAdviseSink();
    virtual BOOL InsertNewObject(CGXGridCore* grid);
    virtual LONG GetVerb() { return OLEIVERB_PRIMARY; }
    // Loads the stored block (a block the viewer frees) into a new storage and starts the object on it.
    virtual BOOL LoadFromData(HGLOBAL data, CGXGridCore* grid, BOOL show);
    virtual CGXInterfaceManager<IUnknown>* GetInterfaceManager() { return &m_interfaces; }
    virtual BOOL HasValue() { return m_value.vt == (VT_ARRAY | VT_UI1); }
    // SaveToValue with its outcome: TRUE once the value holds the new block, FALSE (the value as it was)
    // after a failure.
    BOOL SaveStorageToValue();

protected:
    // A new storage on lock bytes over global memory, held with them (errors thrown).
    IStorage* MakeStorage();
    BOOL OwnerIsPreview() const;
    HWND GridWindow(CGXGridCore* grid) const;
    // Catches what an operation threw: every interface released, the error's message shown.
    void Fail(HRESULT result);
    void Fail(eViewerFlags flag);

    COleVariant m_value;
    CGXInterfaceManager<IUnknown> m_interfaces;
    DWORD m_dwAdviseConnection = 0;
};
