// The OLE interfaces of embedded objects and their containers (the object, its persistent storage, the
// container's client site and advise sink, data objects), the OLE 1 stream and the insert-object dialog's
// record. Methods a container rarely needs answer E_NOTIMPL unless an object overrides them.
#pragma once

#include "platform/base/WindowTypes.h"
#include "platform/ole/ComInterfaces.h"

// These types appear below as pointers alone, so a declaration without a definition is enough
// here.
class IMoniker;
class IOleContainer;
class IEnumFORMATETC;
class IEnumSTATDATA;
class IEnumOLEVERB;
struct tagLOGPALETTE;

using CLIPFORMAT = WORD;

// A variable-length record: the names and device mode follow in the same block from tdData on,
// found by offsets counted from the start of the structure. Copy tdSize bytes, since sizeof covers
// just the fixed part.
typedef struct tagDVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
} DVTARGETDEVICE;

// Describes one rendering of the data. tymed may combine several TYMED bits to list the media the
// caller accepts, for example TYMED_HGLOBAL | TYMED_ISTREAM = 5.
typedef struct tagFORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
} FORMATETC, *LPFORMATETC;

// Carries the data itself. Here tymed names a single medium and so decides which union member may
// be read; reading another one reinterprets the same bytes.
typedef struct tagSTGMEDIUM {
    DWORD tymed;
    union {
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream* pstm;
        IStorage* pstg;
    };
    // When set, the medium is given up by releasing this interface, and its provider does the
    // freeing; when null, the receiver frees the medium itself.
    IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

typedef struct tagSIZEL {
    LONG cx;
    LONG cy;
} SIZEL;

// Each medium other than TYMED_NULL is a bit of its own, so a mask can be tested with &.
#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define DVASPECT_CONTENT 1
#define DVASPECT_ICON 4

// Negative verbs are predefined by OLE; the numbers from 0 up belong to the object's class, with 0
// as its default action.
#define OLEIVERB_PRIMARY 0L
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

#define USERCLASSTYPE_FULL 1
#define USERCLASSTYPE_SHORT 2
#define USERCLASSTYPE_APPNAME 3

#define OLERENDER_NONE 0
#define OLERENDER_DRAW 1
#define OLERENDER_FORMAT 2

// Contexts are bits that may be combined; CLSCTX_ALL is 1 | 2 | 4 = 7.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

#define OLEWHICHMK_CONTAINER 1
#define OLEGETMONIKER_ONLYIFTHERE 1

// Notifications answer nothing, so a sink cannot report a failure to the object that calls it. A
// container has to implement all five, as none has a default.
class IAdviseSink : public IUnknown {
public:
    virtual void OnDataChange(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual void OnViewChange(DWORD aspect, LONG index) = 0;
    virtual void OnRename(IMoniker* moniker) = 0;
    virtual void OnSave() = 0;
    virtual void OnClose() = 0;

protected:
    // Protected and not virtual: nobody can delete an object through this interface pointer, so
    // its lifetime has to end through Release. The other interfaces here follow the same rule.
    ~IAdviseSink() = default;
};
using LPADVISESINK = IAdviseSink*;

// The container's side of one embedded object, handed to it with IOleObject::SetClientSite. No
// method has a default body, so a site must decide on an answer for each.
class IOleClientSite : public IUnknown {
public:
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
    virtual HRESULT GetContainer(IOleContainer** container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};
using LPOLECLIENTSITE = IOleClientSite*;

// An implementer overrides just the calls it supports. The default bodies leave the output
// arguments untouched, so a caller must check the result before it reads a medium, a format or a
// connection number.
class IDataObject : public IUnknown {
public:
    virtual HRESULT GetData(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
    virtual HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
    virtual HRESULT QueryGetData(FORMATETC*) { return E_NOTIMPL; }
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
    virtual HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
    virtual HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }
    virtual HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
    virtual HRESULT DUnadvise(DWORD) { return E_NOTIMPL; }
    virtual HRESULT EnumDAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

protected:
    ~IDataObject() = default;
};
using LPDATAOBJECT = IDataObject*;

// The pure methods are the minimum an object must supply: its site, closing, clipboard data,
// verbs, class identity and advise connections. Callers must expect E_NOTIMPL from the rest and
// carry on without them.
class IOleObject : public IUnknown {
public:
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
    virtual HRESULT Close(DWORD saveOption) = 0;
    virtual HRESULT SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
    virtual HRESULT GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
    virtual HRESULT InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
    virtual HRESULT GetClipboardData(DWORD reserved, IDataObject** data) = 0;
    virtual HRESULT DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                           LPCRECT rect) = 0;
    virtual HRESULT EnumVerbs(IEnumOLEVERB**) { return E_NOTIMPL; }
    virtual HRESULT Update() { return E_NOTIMPL; }
    virtual HRESULT IsUpToDate() { return E_NOTIMPL; }
    virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
    // The name is task-allocated.
    virtual HRESULT GetUserType(DWORD form, LPOLESTR* name) = 0;
    virtual HRESULT SetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
    virtual HRESULT GetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
    // The number stored in connection is what Unadvise later takes to end this registration.
    virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT Unadvise(DWORD connection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }
    virtual HRESULT GetMiscStatus(DWORD, DWORD*) { return E_NOTIMPL; }
    virtual HRESULT SetColorScheme(tagLOGPALETTE*) { return E_NOTIMPL; }

protected:
    ~IOleObject() = default;
};
using LPOLEOBJECT = IOleObject*;

// ---- The OLE 1 stream: the caller's Get and Put, each answering the bytes it moved.

struct _OLESTREAM;
// Plain function pointers rather than virtual methods, so the stream is passed explicitly as the
// first argument. A count below the bytes asked for is the sole sign of failure.
typedef struct _OLESTREAMVTBL {
    DWORD (*Get)(struct _OLESTREAM* stream, void* buffer, DWORD bytes);
    DWORD (*Put)(struct _OLESTREAM* stream, const void* buffer, DWORD bytes);
} OLESTREAMVTBL, *LPOLESTREAMVTBL;
// A caller keeps its own state by placing this structure first in a larger one; Get and Put then
// cast the stream pointer back to that larger type.
typedef struct _OLESTREAM {
    LPOLESTREAMVTBL lpstbl;
} OLESTREAM, *LPOLESTREAM;

// ---- The insert-object dialog

typedef UINT (*LPFNOLEUIHOOK)(HWND, UINT, WPARAM, LPARAM);

// The dialog's input and output in one record: the caller fills in cbStruct, the flags and the
// creation arguments, and reads back the flags, clsid, file name and sc.
typedef struct tagOLEUIINSERTOBJECTW {
    DWORD cbStruct;
    DWORD dwFlags;
    HWND hWndOwner;
    LPCWSTR lpszCaption;
    LPFNOLEUIHOOK lpfnHook;
    LPARAM lCustData;
    HINSTANCE hInstance;
    LPCWSTR lpszTemplate;
    HRSRC hResource;
    CLSID clsid;
    // The caller's buffer, with its capacity in characters in cchFile.
    LPWSTR lpszFile;
    UINT cchFile;
    UINT cClsidExclude;
    LPCLSID lpClsidExclude;
    IID iid;
    DWORD oleRender;
    LPFORMATETC lpFormatEtc;
    LPOLECLIENTSITE lpIOleClientSite;
    LPSTORAGE lpIStorage;
    LPVOID* ppvObj;
    SCODE sc;
    HGLOBAL hMetaPict;
} OLEUIINSERTOBJECTW, *LPOLEUIINSERTOBJECTW;

// Bits for dwFlags. The IOF_SELECT pair chooses the starting page and, on return, tells which page
// the user left selected.
#define IOF_SHOWHELP 0x00000001L
#define IOF_SELECTCREATENEW 0x00000002L
#define IOF_SELECTCREATEFROMFILE 0x00000004L
#define IOF_CHECKLINK 0x00000008L
#define IOF_CHECKDISPLAYASICON 0x00000010L
#define IOF_CREATENEWOBJECT 0x00000020L
#define IOF_CREATEFILEOBJECT 0x00000040L
#define IOF_CREATELINKOBJECT 0x00000080L

// Success is exactly 1, under two names. A test for nonzero would also accept OLEUI_CANCEL (2) and
// the errors from 100 up.
#define OLEUI_FALSE 0
#define OLEUI_SUCCESS 1
#define OLEUI_OK 1
#define OLEUI_CANCEL 2
#define OLEUI_ERR_STANDARDMIN 100
#define OLEUI_ERR_STRUCTURENULL 101
#define OLEUI_ERR_DIALOGFAILURE 112
