// What a view's print job knows: its print dialog (the printer, the page range, whether a selection is to be
// printed), whether it prints without asking (direct) or for a preview, the pages, the page being printed,
// the part of the page to draw on and whether to go on after this page.
#pragma once

#include "platform/base/CRect.h"
#include "platform/base/CString.h"

class CPrintDialog;

struct CPrintInfo {
    // A print dialog for all pages (no selection), pages 1 to 0xFFFF, page 1.
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page);
    void SetMaxPage(UINT page);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    // The range the user asked for (all pages: the minimum and maximum).
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    // The status text of the page being printed ("Page %u"), with what the view adds.
    CString m_strPageDesc;
    void* m_lpUserData = nullptr;
    // The page in logical units, set before each page is printed.
    CRect m_rectDraw;
};
