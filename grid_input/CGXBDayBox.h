// One day of the month calendar: a panel showing the day of the month, grey outside the shown month, which
// turns clicks into the calendar's selection, mark and acceptance.
#pragma once

#include "grid_input/CGXBPanel.h"
#include "platform/base/COleDateTime.h"

class CGXBDayBox : public CGXBPanel {
    DECLARE_DYNCREATE(CGXBDayBox)

public:
    CGXBDayBox() = default;

    // The previous date.
    COleDateTime SetDayDate(const COleDateTime& date);
    const COleDateTime* GetDayDate() const { return &m_date; }
    BOOL HasDate() const { return m_hasDate; }
    // A day outside the shown month cannot be marked, nor selected unless the style allows other months'
    // days; the previous flag.
    BOOL SetOtherMonth(BOOL other);
    BOOL IsOtherMonth() const { return m_otherMonth; }

    // A day of another month first switches the calendar to that month (unless it may be selected in
    // place); then it is selected (drag selection) or its selection toggled.
    void OnClick(UINT flags, POINT point);
    // Toggles the mark, switching to the day's month first when it lies outside.
    void OnRClick(UINT flags, POINT point);
    // Selects the day when it is not, then accepts (with GXBCS_ACCEPTONCLICK).
    void OnDblClk(UINT flags, POINT point);
    void PostAccept();

    CSize CalcSize(CDC* dc, CGXBCalendar* calendar, const LOGFONTW* font = nullptr);
    // The frame's width with the box down and marked: what the widest frame takes.
    int GetFrameWidth();
    LOGFONTW FitFont(CDC* dc, const LOGFONTW* font = nullptr, const RECT* rect = nullptr);

    BOOL DrawContent(CDC* dc) override;

private:
    COleDateTime m_date = COleDateTime(0.0);
    BOOL m_otherMonth = FALSE;
    BOOL m_hasDate = FALSE;
};
