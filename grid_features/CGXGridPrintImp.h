// Printing a grid: the printed area (the table, the first selected range, or the screen's part) is cut into
// page columns and page rows at the printable size, honouring the user's page breaks; the pages go across
// then down (or down first); each page shows its cells (the frozen rows and columns on every page), centred
// when asked, framed, with a header and a footer whose cells may hold the tokens $F (the document's file),
// $A (the application), $P (the page), $N (the page count), $D{format} (the date and time) and $R (the
// grid's name). While a job runs, floated cells are worked out in printing pools of their own.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridPrintImp : public CGXAbstractGridPrintImp {
public:
    void OnBeginPrinting(CGXGridCore* grid, CDC* dc, CPrintInfo* info) override;
    void OnPrint(CGXGridCore* grid, CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CGXGridCore* grid, CDC* dc, CPrintInfo* info) override;
    void PrepareHeaderFooter(CGXProperties* properties, CDC* dc, CPrintInfo* info, CDocument* document,
                             CGXGridParam* param) override;
    int CalcHeaderFooterHeight(CGXProperties* properties, CDC* dc, CGXData& cells,
                               const CGXStylesMap* stylesMap) override;
    void DrawHeaderFooter(CGXProperties* properties, CDC* dc, CPrintInfo* info, const CRect& rect, CGXData& cells,
                          const CGXStylesMap* stylesMap) override;
    CString SubstTokenText(CGXProperties* properties, const CString& text) override;
    CString GetTokenText(CGXProperties* properties, int token, CString& rest) override;
    CString GetTokenArgs(CGXProperties* properties, CString& rest) override;
};

// Gives the grid printing.
void InstallPrint(CGXGridCore* grid);
