// The date-time edit: a child window that edits one date and time field by field. Its face is a row of
// gadgets built from a picture (the locale's time, short or long date format, or a custom one such as
// "dd.MM.yyyy"): a field per date or time element, the text between them, and optionally a button that drops
// the month calendar down and a spin button. The value stays within a range; a change by the user is told to
// the parent (WM_COMMAND with code 0x0100).
#pragma once

#include "grid_input/CGXBDTGadget.h"
#include "grid_input/GridDateTimeDefs.h"
#include "platform/base/COleDateTime.h"
#include "platform/framework/CWnd.h"

#include <memory>
#include <vector>

class CGXBCalendar;

// A date broken down into its calendar fields.
struct GXBDateTimeFields {
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    // 1 = Sunday ... 7 = Saturday.
    int weekday = 0;
    int dayOfYear = 0;
};

// FALSE outside the date-time edit's limits; the value is rounded to the second.
BOOL DecodeDateTime(double value, GXBDateTimeFields* out);

class CGXBDateTimeCtrl : public CWnd {
    DECLARE_DYNCREATE(CGXBDateTimeCtrl)

public:
    using CGXBDTGadgetArray = std::vector<std::unique_ptr<CGXBDTGadget>>;

    // The state flags.
    static constexpr DWORD kModified = 0x1;
    static constexpr DWORD kTyping = 0x4;
    // The range types: what the bounds compare.
    enum RangeType { kNoRange = 0, kTimeRange = 1, kDateRange = 2, kDateTimeRange = 3 };
    // The format types: the locale's time, short date and long date, or the custom picture.
    enum FormatType { kTimeFormat = 0, kShortDateFormat = 1, kLongDateFormat = 2, kCustomFormat = 3 };
    // Clamp modes of ValidateDateTime: the fields from this one up must equal the crossed bound's, the finer
    // ones are taken from it.
    enum ClampLevel { kClampAll = -1, kClampNone = 0, kClampMinute = 1, kClampHour = 2, kClampDay = 3,
                      kClampMonth = 4, kClampYear = 5 };

    CGXBDateTimeCtrl();
    ~CGXBDateTimeCtrl() override;

    using CWnd::Create;
    virtual BOOL Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);

    virtual BOOL GetAutoAdvance() { return m_bAutoAdvance; }
    // Whether the value is in the range; outside it, with a clamp mode, the value is moved onto the bound
    // when its coarser fields already sit there.
    virtual BOOL ValidateDateTime(COleDateTime* value, int mode);
    // A derived class may refuse a change.
    virtual BOOL CanAcceptDateTime(const COleDateTime* value);
    virtual void NotifyChange();
    virtual void LayoutGadgets();
    virtual void DrawGadgets(CDC* dc);
    virtual BOOL DropDownCalendar(int = 0, int = 0, int = 0);
    virtual CGXBCalendar* CreatePopupCalendar();
    virtual BOOL OnGadgetNotify(int code, int gadgetId, int value);

    // FALSE for a value that is not valid; no range check.
    BOOL SetDateTime(const COleDateTime& value);
    const COleDateTime& GetDateTime() const { return m_value; }
    // Takes the value as it is, without telling anyone: every field shows it.
    void SetDateTimeQuietly(const COleDateTime& value) {
        m_value = value;
        UpdateGadgets(kAllGadgets);
    }
    // FALSE for bounds not valid, reversed or outside the limits; the value is clamped into the new range.
    BOOL SetRange(const COleDateTime& minimum, const COleDateTime& maximum, int rangeType);
    const COleDateTime& GetMinimum() const { return m_minimum; }
    const COleDateTime& GetMaximum() const { return m_maximum; }
    int GetRangeType() const { return m_nRangeType; }
    BOOL IsInRange(const COleDateTime& value) const;
    void SetFormatType(int type);
    int GetFormatType() const { return m_nFormatType; }
    void SetCustomFormat(LPCTSTR picture);
    void GetFormatString(CString& picture) const;
    void SetFixedFields(DWORD mask);
    DWORD GetFixedFields() const { return m_dwFixedFields; }
    void SetAutoAdvance(BOOL on) { m_bAutoAdvance = on; }
    DWORD GetStateFlags() const { return m_dwState; }
    BOOL IsUserModified() const { return (m_dwState & kModified) != 0; }
    void SetUserModified(BOOL on) { m_dwState = on ? (m_dwState | kModified) : (m_dwState & ~kModified); }

    BOOL IsFirstField();
    BOOL IsLastField();
    void NextField();
    void PrevField();
    // Parses the picture again (the buttons stay).
    void RebuildGadgets();
    // Releases a gadget's capture, closes the calendar and goes back to the first gadget.
    void ResetGadgetState();

    // ---- Services for the gadgets
    void InvalidateGadget(CGXBDTGadget* gadget, BOOL update);
    void SetGadgetCapture(CGXBDTGadget* gadget, BOOL capture);
    COLORREF GetBkColor() const { return m_bkColor; }
    BOOL IsPM() const { return m_bPM; }

    // ---- The gadgets
    int GetGadgetCount() const { return static_cast<int>(m_gadgets.size()); }
    CGXBDTGadget* GetGadget(int index) const { return m_gadgets[static_cast<size_t>(index)].get(); }
    int GetFixedGadgetCount() const { return m_nFixedGadgets; }
    int GetCurrentGadget() const { return m_nCurrentGadget; }
    // Makes the gadget current and the only one highlighted.
    void SetCurrentGadget(int index);
    // The gadget under a client point (see the hit rules), or -1.
    int HitTestGadget(int x, int y);
    void ScrollGadgetIntoView(int index);
    int GetScrollOffset() const { return m_nScrollOffset; }
    BOOL HasDateLetter() const { return m_dwDateLetters != 0; }
    CGXBCalendar* GetPopupCalendar() const { return m_pCalendar.get(); }
    void SetFieldColors(COLORREF text, COLORREF background) {
        m_textColor = text;
        m_fieldBkColor = background;
    }

    // ---- The picture and the fields
    void ParsePicture();
    // Shows the value in every gadget whose id is in the mask.
    void UpdateGadgets(UINT mask);
    // Where a typed two-digit year's century lies.
    int GetTwoDigitYearCentury(int currentYear, int typed);

protected:
    // Stores the value and refreshes the fields that changed.
    void StoreDateTime(const COleDateTime& value);
    BOOL OnHourField(int code, int id, int value);
    BOOL OnMinuteField(int code, int id, int value);
    BOOL OnSecondField(int code, int id, int value);
    BOOL OnAmPmField(int code, int id, int value);
    BOOL OnDayField(int code, int id, int value);
    BOOL OnMonthField(int code, int id, int value);
    BOOL OnYearField(int code, int id, int value);
    BOOL FieldHandlerFor(int id, int code, int value);
    // The common end of a field handler: validate with the clamp mode, stop for a test, else store.
    BOOL ApplyFields(int code, const GXBDateTimeFields& fields, int clampMode);
    void AddGadget(CGXBDTGadget* gadget);
    int FindEditable(int from, int step);
    void ComputeBkColor();

    int OnCreate(LPCREATESTRUCT create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnCancelMode();
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnSize(UINT type, int cx, int cy);
    void OnSettingChange(UINT flags, LPCTSTR section);
    void OnSysColorChange();
    void OnEnable(BOOL enable);
    void OnDestroy();
    LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalendarAccept(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalendarCancel(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwState = 0;
    DWORD m_dwFixedFields = 0;
    BOOL m_bAutoAdvance = TRUE;
    COleDateTime m_value;
    COleDateTime m_minimum;
    COleDateTime m_maximum;
    int m_nRangeType = kNoRange;
    int m_nFormatType = kShortDateFormat;
    CString m_strCustomFormat;
    HFONT m_hFont = nullptr;
    int m_nCurrentGadget = 0;
    int m_nScrollOffset = 0;
    int m_nFixedWidth = 0;
    int m_nFixedGadgets = 0;
    CGXBDTGadget* m_pCapture = nullptr;
    std::unique_ptr<CGXBCalendar> m_pCalendar;
    BOOL m_bPM = FALSE;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_nDisabledBkIndex = 15;
    int m_nDropButtonBitmap = 20028;
    DWORD m_dwDateLetters = 0;
    CGXBDTGadgetArray m_gadgets;
    COLORREF m_textColor = 0;
    COLORREF m_fieldBkColor = 0;
};

// The date-time edit that lays nothing out itself: the date-time cell draws its cells through one.
class CGXCaptiveDateTimeCtrl : public CGXBDateTimeCtrl {
    DECLARE_DYNCREATE(CGXCaptiveDateTimeCtrl)

public:
    void LayoutGadgets() override {}
};
