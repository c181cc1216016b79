// Views: the child windows that show a document inside a frame. A view draws with OnDraw, is brought up to
// date with OnUpdate, and routes the commands it gets to its document after itself.
#pragma once

#include "platform/framework/CFrameWnd.h"

struct CPrintInfo;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Before drawing on the screen (pInfo null) and before each printed page: by default a view whose page
    // count is not known prints one page.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    // Printing (File > Print, and File > Print without the dialog): OnPreparePrinting gets the printer (by
    // default through DoPreparePrinting), OnBeginPrinting may count the pages (SetMaxPage), OnPrint draws
    // each page (by default OnDraw) into the print info's drawing rectangle, OnEndPrinting cleans up.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    // The print dialog (the application's printer chosen in it), or without it (direct printing, preview)
    // the application's printer; TRUE when there is a printer DC to print with.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // The print loop: the pages from the print info's first to its last, each on a page of the printer's
    // document, while the view says to go on. FALSE when nothing was printed or the document failed.
    BOOL PrintDocument(CPrintInfo& info);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual BOOL IsSelected(const CObject*) const { return FALSE; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CDocument* m_pDocument = nullptr;

protected:
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    void OnFilePrint();
    void OnFilePrintDirect();

    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};
