// The calendar's title: the month and year, with up to four buttons ("<<" and ">>" page years, "<" and ">"
// months) that are child windows of the calendar.
#pragma once

#include "grid_input/CGXBPanel.h"
#include "platform/framework/AfxControls.h"

class COleDateTime;

class CGXBCalTitle : public CGXBPanel {
    DECLARE_DYNCREATE(CGXBCalTitle)

public:
    CGXBCalTitle() = default;

    // Init, then the buttons the style asks for (hidden until laid out); FALSE when one could not be made.
    BOOL InitTitle(int left, int top, int right, int bottom, CGXBCalendar* owner, UINT id, DWORD windowStyle,
                   BOOL down, BOOL marked, DWORD flags, DWORD style, int borderWidth);
    // The previous rectangle; the buttons follow.
    CRect SetTitleRect(const RECT& rect);
    // "<month name> <year>".
    BOOL SetTitleDate(const COleDateTime& date);
    void LayoutButtons();

    CSize CalcSize(CDC* dc, CGXBCalendar* calendar, const LOGFONTW* font = nullptr);
    LOGFONTW FitFont(CDC* dc, const LOGFONTW* font = nullptr, const RECT* rect = nullptr);

    BOOL Draw(CDC* dc) override;

    // In the order "<<", "<", ">", ">>".
    CButton& Button(int index) { return m_buttons[index]; }

private:
    CWnd* m_ownerWnd = nullptr;
    CButton m_buttons[4];
    BOOL m_yearButtonsShown = TRUE;
    BOOL m_monthButtonsShown = TRUE;
};
