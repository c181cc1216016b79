// The column titles over a tabbed combobox's dropped list: a pop-up of its own that paints the title line in
// the list's columns, each title raised like a button. The settings and the font are the combobox's.
#pragma once

#include "platform/framework/CWnd.h"

#include <vector>

class CFont;

class CGXTabbedLBoxHeader : public CWnd {
public:
    // A tool window of the library's pop-up class on the desktop.
    BOOL CreateHeader();
    // What the next paint shows; the positions and the font are borrowed and must outlive the header.
    void SetLayout(BOOL showAll, int textColumn, int columnCount, const std::vector<int>* positions, CFont* font);
    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

    BOOL m_bShowAll = TRUE;
    int m_nTextColumn = 0;
    int m_nColumnCount = 0;
    const std::vector<int>* m_pPositions = nullptr;
    CFont* m_pFont = nullptr;
    CString m_strTitle;
};
