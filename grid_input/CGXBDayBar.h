// The bar of weekday names above the calendar's days, Sunday to Saturday.
#pragma once

#include "grid_input/CGXBPanel.h"

class CGXBDayBar : public CGXBPanel {
public:
    // 1 = Sunday ... 7 = Saturday; the calendar lays its days out from it.
    int GetFirstDayOfWeek() const { return m_firstDayOfWeek; }
    // The day of the week shown in cell i (0..6), 1 = Sunday.
    int DayOfCell(int cell) const { return (m_firstDayOfWeek + cell - 1) % 7 + 1; }

    CSize CalcSize(CDC* dc, CGXBCalendar* calendar, const LOGFONTW* font = nullptr);
    LOGFONTW FitFont(CDC* dc, const LOGFONTW* font = nullptr, const RECT* rect = nullptr);

    BOOL DrawContent(CDC* dc) override;

private:
    const int m_firstDayOfWeek = 1;
};
