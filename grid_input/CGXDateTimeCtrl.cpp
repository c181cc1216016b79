// The date-time cell as a cell control: its windows, its user attributes, binding to a cell, the value and
// its texts, storing, and the style's picture.
#include "grid_input/CGXDateTimeCtrl.h"

#include "grid/base/CGXRange.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridNumberText.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_input/CGXBDTListGadget.h"
#include "grid_input/CGXBDTNumericGadget.h"
#include "platform/base/Locale.h"
#include "platform/base/WideRuntime.h"


// Turns a date-time window into a grid cell control, carrying values between the cell's style, the
// window and display text. InitCell creates the windows on first use, then loads the picture,
// value and limits from the cell's style. ParseCellValue reads stored text for the other methods,
// and ValueText writes it back. The first captive window, never seen by the user, converts texts
// for cells without disturbing the visible one; it keeps the picture of its last use, so
// ApplyDateTimeStyle must run on it before each conversion. m_bModified decides whether StoreValue
// has anything to write.
IMPLEMENT_DYNAMIC(CGXDateTimeCtrl, CGXBDateTimeCtrl)

const ControlTypeRecord CGXDateTimeCtrl::kTypeRecord = {"CGXDateTimeCtrl", &CGXStatic::kTypeRecord};

namespace {

// The tabbed combo box's attributes that its choice lists here need: show the text column, store the key
// column, no title line.
constexpr WORD kDateTimeTabbedDisplayColumn = 51028;
constexpr WORD kDateTimeTabbedValueColumn = 51029;
constexpr WORD kDateTimeTabbedTitle = 51030;
constexpr UINT kDateTimeCheckListControl = 52542;
constexpr UINT kDateTimeTabbedComboControl = 52541;
constexpr UINT kDateTimeCheckBox3dControl = 52523;

int DateTimeAttributeInt(const CGXStyle& style, WORD id) {
    // Text that does not start with a number reads as 0.
    return _wtoi(style.GetUserAttribute(id).GetValue());
}

CString DateTimeAttributeText(const CGXStyle& style, WORD id) {
    return CString(style.GetUserAttribute(id).GetValue());
}

} // namespace

CGXDateTimeCtrl::CGXDateTimeCtrl(CGXGridCore* grid, UINT id)
    : CGXStatic(grid), m_nControlId(id), m_dwWindowStyle(WindowStyleFor(id)) {
    m_bRefreshOnSetCurrentCell = TRUE; // the current cell shows its buttons
}

CGXDateTimeCtrl::~CGXDateTimeCtrl() {
    // The windows go while the members they belong to still exist. Any of them may never have been
    // created, as creation waits for the first InitCell.
    for (CGXCaptiveDateTimeCtrl& captive : m_captive) {
        if (captive.GetSafeHwnd()) {
            captive.DestroyWindow();
        }
    }
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

DWORD CGXDateTimeCtrl::WindowStyleFor(UINT id) {
    // Both kinds have spin buttons; the drop-down is added only for the control with the calendar.
    return id == kWithCalendarId ? WS_CHILD | GXBDTS_DROPDOWN | GXBDTS_SPIN : WS_CHILD | GXBDTS_SPIN;
}

void CGXDateTimeCtrl::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    // A style given along with an attribute describes the control in which the attribute itself is
    // edited. The limits and the custom picture are registered without one.
    CString fixedChoices;
    fixedChoices.LoadString(IDS_GRID_DATETIME_FIXED_CHOICES);
    CGXStyle fixed;
    fixed.SetControlId(static_cast<WORD>(kDateTimeCheckListControl)).SetChoicesList(fixedChoices);
    stylesMap->RegisterUserAttribute(kAttrFixedFields, &fixed);
    stylesMap->RegisterUserAttribute(kAttrMinimum);
    stylesMap->RegisterUserAttribute(kAttrMaximum);
    // The validation and format attributes share this kind of list and differ only in their
    // choices.
    auto tabbed = [](UINT choicesId) {
        CString choices;
        choices.LoadString(choicesId);
        CGXStyle style;
        style.SetControlId(static_cast<WORD>(kDateTimeTabbedComboControl))
            .SetChoicesList(choices)
            .SetUserAttribute(kDateTimeTabbedDisplayColumn, u"1")
            .SetUserAttribute(kDateTimeTabbedValueColumn, u"0")
            .SetUserAttribute(kDateTimeTabbedTitle, u"0");
        return style;
    };
    const CGXStyle validation = tabbed(IDS_GRID_DATETIME_VALIDATION_CHOICES);
    stylesMap->RegisterUserAttribute(kAttrValidation, &validation);
    const CGXStyle format = tabbed(IDS_GRID_DATETIME_FORMAT_CHOICES);
    stylesMap->RegisterUserAttribute(kAttrFormatType, &format);
    stylesMap->RegisterUserAttribute(kAttrCustomFormat);
    CGXStyle fastInput;
    fastInput.SetControlId(static_cast<WORD>(kDateTimeCheckBox3dControl))
        .SetHorizontalAlignment(kTextCenter)
        .SetVerticalAlignment(kTextVCenter);
    stylesMap->RegisterUserAttribute(kAttrFastInput, &fastInput);
}

BOOL CGXDateTimeCtrl::CreateControl(DWORD style, const RECT* rect) {
    // The windows are children of the grid's window, so nothing can be created before that exists.
    CWnd* grid = m_pGrid ? GetGridWnd() : nullptr;
    if (!grid) {
        return FALSE;
    }
    const CRect where = rect ? CRect(*rect) : CRect();
    if (!CGXBDateTimeCtrl::Create(0, style | WS_CHILD | WS_TABSTOP, where, grid, m_nControlId)) {
        return FALSE;
    }
    // Far off the grid's visible area: they lay out and convert, never show.
    const CRect away(30000, 30000, 30500, 30100);
    for (int i = 0; i < 2; ++i) {
        // The captives take the two ids after the control's own: with 100 for the control, they
        // get 101 and 102.
        if (!m_captive[i].Create(0, style, away, grid, m_nControlId + 1 + static_cast<UINT>(i))) {
            return FALSE;
        }
    }
    return TRUE;
}

// ---- Binding

void CGXDateTimeCtrl::InitCell(ROWCOL row, ROWCOL col) {
    // The base binds the cell first, since the cached style read below belongs to the bound cell.
    CGXStatic::InitCell(row, col);
    if (!GetSafeHwnd()) {
        // The first window needs only some rectangle to be created with, as no cell area is known
        // here.
        const CRect tiny(0, 0, 1, 1);
        CreateControl(m_dwWindowStyle, &tiny);
    }
    const CGXStyle& style = GetCachedStyle();
    SetFixedFields(static_cast<DWORD>(DateTimeAttributeInt(style, kAttrFixedFields)));
    m_bShowsDate = ApplyDateTimeStyle(this, style);
    // The picture is applied before the value, because the default for an empty value depends on
    // it: midnight for a time, today for a date.
    SetCellValue(style.GetIncludeValue() ? CString(style.GetValue()) : CString());
    COleDateTime minimum;
    // A limit that is missing or does not parse falls back to the widest one allowed, here and for
    // the maximum.
    if (!minimum.ParseDateTime(DateTimeAttributeText(style, kAttrMinimum), 0, LANG_USER_DEFAULT)) {
        minimum = COleDateTime(kDateTimeMinimum);
    }
    COleDateTime maximum;
    if (!maximum.ParseDateTime(DateTimeAttributeText(style, kAttrMaximum), 0, LANG_USER_DEFAULT)) {
        maximum = COleDateTime(kDateTimeMaximum);
    }
    SetRange(minimum, maximum, DateTimeAttributeInt(style, kAttrValidation));
    // Without the attribute, auto-advance is on; a stored "0" turns it off.
    SetAutoAdvance(style.HasUserAttribute(kAttrFastInput) ? DateTimeAttributeInt(style, kAttrFastInput) : TRUE);
    CGXGridParam* param = m_pGrid->GetParam();
    // Bit 0x4 starts the edit as soon as the cell is bound, without waiting for a click or a key.
    if (GetSafeHwnd() && param && (param->m_wActivateCell & 0x4) && AskStartEdit()) {
        SetActive(TRUE);
    }
    // Cleared last, so that loading the cell does not count as an edit and StoreValue does not
    // write the value back.
    m_bModified = FALSE;
}

BOOL CGXDateTimeCtrl::AskStartEdit() {
    if (!CGXStatic::AskStartEdit()) {
        return FALSE;
    }
    // The field the user was in stays current if it can still take the focus; otherwise the first
    // field that can is chosen.
    const int current = GetCurrentGadget();
    const BOOL editable = current >= 0 && current < GetGadgetCount() &&
                          (GetGadget(current)->GetStyle() & kGadgetTakesFocus);
    HighlightEditable(editable ? current : FirstEditableGadget());
    return TRUE;
}

int CGXDateTimeCtrl::FirstEditableGadget() {
    // The search starts behind the fixed gadgets at the front. The result is -1 if no field takes
    // the focus, and HighlightEditable then does nothing.
    for (int i = GetFixedGadgetCount(); i < GetGadgetCount(); ++i) {
        if (GetGadget(i)->GetStyle() & kGadgetTakesFocus) {
            return i;
        }
    }
    return -1;
}

int CGXDateTimeCtrl::LastEditableGadget() {
    for (int i = GetGadgetCount() - 1; i >= GetFixedGadgetCount(); --i) {
        if (GetGadget(i)->GetStyle() & kGadgetTakesFocus) {
            return i;
        }
    }
    return -1;
}

void CGXDateTimeCtrl::HighlightEditable(int index) {
    if (index < 0) {
        return;
    }
    SetCurrentGadget(index);
}

BOOL CGXDateTimeCtrl::ValidateValue() {
    // A field still being typed in is deselected before the base checks the value, so the check
    // does not run in the middle of the typing.
    if (GetStateFlags() & kTyping) {
        const int current = GetCurrentGadget();
        if (current >= 0 && current < GetGadgetCount()) {
            GetGadget(current)->SetSelected(FALSE);
        }
    }
    return CGXStatic::ValidateValue();
}

BOOL CGXDateTimeCtrl::StoreValue() {
    CString text;
    // With no bound cell or no change there is nothing to write, and that counts as success. FALSE
    // can come only from the grid's own storing.
    if (!m_pStyle || !m_bModified || !GetCellValue(text)) {
        return TRUE;
    }
    m_bActive = FALSE;
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 1);
}

BOOL CGXDateTimeCtrl::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                                 const CGXStyle* cellStyle) {
    if (!CGXStatic::StoreStyle(row, col, style, mode, kind, cellStyle)) {
        return FALSE;
    }
    if ((mode == kMergeOverride || mode == kMergeFill) && style && m_pGrid->IsCurrentCell(row, col)) {
        // The window must follow a style stored in the current cell. A new value reloads the cell
        // only if the user has not modified it, so typing is not lost; a new control id reloads it
        // in any case.
        if ((style->GetIncludeValue() && !m_bModified) || style->GetIncludeControlId()) {
            ResetCell();
        } else if (m_bBound && (style->HasUserAttribute(kAttrFixedFields) ||
                                style->HasUserAttribute(kAttrFormatType) ||
                                style->HasUserAttribute(kAttrCustomFormat))) {
            // When just the picture changes, it is applied again without reloading the value. The
            // fields may then be different ones, so the first editable field is highlighted anew.
            const CGXStyle& cached = GetCachedStyle();
            SetFixedFields(static_cast<DWORD>(DateTimeAttributeInt(cached, kAttrFixedFields)));
            m_bShowsDate = ApplyDateTimeStyle(this, cached);
            HighlightEditable(FirstEditableGadget());
        }
    }
    return TRUE;
}

// ---- The style's picture

BOOL CGXDateTimeCtrl::ApplyDateTimeStyle(CGXBDateTimeCtrl* target, const CGXStyle& style) {
    const CString typeText = DateTimeAttributeText(style, kAttrFormatType);
    int type = _wtoi(typeText);
    // Format numbers from 4 up all mean a custom picture.
    if (type >= 4) {
        type = kCustomFormat;
    }
    const CString picture = DateTimeAttributeText(style, kAttrCustomFormat);
    if (type == kCustomFormat) {
        target->SetCustomFormat(picture);
    } else if (!typeText.IsEmpty()) {
        // An explicit format number wins over a custom picture. Without a number the picture is
        // used, and without either the short date.
        target->SetFormatType(type);
    } else if (picture.IsEmpty()) {
        target->SetFormatType(kShortDateFormat);
    } else {
        target->SetCustomFormat(picture);
    }
    const int asked = _wtoi(typeText);
    return asked == 1 || asked == 2 || asked > 3 || HasDateLetter();
}

// ---- Values and texts

BOOL CGXDateTimeCtrl::ParseCellValue(CGXBDateTimeCtrl* target, const CString& text, BOOL withDefault,
                                     COleDateTime& out) {
    if (out.ParseDateTime(text, 0, LANG_USER_DEFAULT)) {
        return TRUE;
    }
    if (!text.IsEmpty()) {
        // Text that is no date may be a date number, counted in days from 30 December 1899:
        // "36526" is 1 January 2000. Zero is not accepted, as text that is no number at all also
        // gives 0.
        const double number = WideToDouble(text);
        if (number != 0.0) {
            out = COleDateTime(number);
            if (out.GetStatus() == COleDateTime::valid) {
                return TRUE;
            }
        }
    }
    // Callers that only convert a text pass FALSE and learn that it failed; those that need a date
    // to start from pass TRUE.
    if (!withDefault) {
        return FALSE;
    }
    const int type = target->GetFormatType();
    // A custom picture without date letters counts as a time.
    const BOOL time = type == kTimeFormat || (type == kCustomFormat && !target->HasDateLetter());
    if (time) {
        // This is day zero of the date numbers, so a time has no date part.
        out.SetDateTime(1899, 12, 30, 0, 0, 0);
    } else {
        // Only today's date is taken; the time of day is set to midnight.
        const COleDateTime now = COleDateTime::GetCurrentTime();
        out.SetDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    }
    return TRUE;
}

CString CGXDateTimeCtrl::ValueText(const COleDateTime& value) const {
    if (m_bValueAsNumber) {
        CString text;
        text.Format(u"%g", value.m_dt);
        return text;
    }
    return value.Format(0, LANG_USER_DEFAULT);
}

void CGXDateTimeCtrl::SetCellValue(const CString& text) {
    if (!GetSafeHwnd()) {
        return;
    }
    COleDateTime value;
    // Passing TRUE means the window always gets a date, even for an empty or unreadable text.
    ParseCellValue(this, text, TRUE, value);
    SetDateTime(value);
    ReportModified();
}

void CGXDateTimeCtrl::SetEditText(const CString& text) {
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    if (!m_bActive) {
        SetActive(TRUE);
    }
    // An empty text is accepted and sets the date number 0. Any other text must pass
    // CheckTypedText and parse, or the date stays as it was. By then the cell is already active.
    COleDateTime value(0.0);
    if (!text.IsEmpty() && (!CheckTypedText(text) || !value.ParseDateTime(text, 0, LANG_USER_DEFAULT))) {
        return;
    }
    SetDateTime(value);
    ReportModified();
}

void CGXDateTimeCtrl::GetEditText(CString& text) {
    if (m_bBound && m_bModified && GetSafeHwnd()) {
        // A changed date is not in the cell's style yet, so it is given as text and shown in the
        // cell's own picture.
        ValueToDisplayText(text, m_nRow, m_nCol, GetDateTime().Format(0, LANG_USER_DEFAULT), GetCachedStyle());
        return;
    }
    CGXStatic::GetEditText(text);
}

BOOL CGXDateTimeCtrl::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    // An edit in progress gives the window's date; otherwise the base supplies the stored value.
    if (m_bModified) {
        text = ValueText(GetDateTime());
        return TRUE;
    }
    return CGXStatic::GetCellValue(text);
}

CString CGXDateTimeCtrl::GadgetText(CGXBDateTimeCtrl& target) {
    CString text;
    // The pieces are joined in the order of the gadgets, fixed text such as separators included.
    // Gadgets of other kinds add nothing.
    for (int i = 0; i < target.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = target.GetGadget(i);
        if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            text += numeric->FormatNumber(numeric->GetValue());
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            text += list->GetDisplayText();
        } else if (auto* fixedText = dynamic_cast<CGXBDTStaticGadget*>(gadget)) {
            text += fixedText->GetText();
        }
    }
    return text;
}

BOOL CGXDateTimeCtrl::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value, const CGXStyle& style) {
    CString text;
    // A value passed in takes the place of the style's own. On FALSE, out is left untouched, so
    // the caller can tell that there is nothing to show.
    if (value) {
        text = value;
    } else if (style.GetIncludeValue()) {
        text = style.GetValue();
    }
    if (text.IsEmpty() || !m_captive[0].GetSafeHwnd()) {
        return FALSE;
    }
    // The style's picture also for a value given apart from it: the captive still has the last cell's.
    ApplyDateTimeStyle(&m_captive[0], style);
    COleDateTime parsed;
    if (!ParseCellValue(&m_captive[0], text, FALSE, parsed)) {
        return FALSE;
    }
    m_captive[0].SetDateTimeQuietly(parsed);
    out = GadgetText(m_captive[0]);
    return TRUE;
}

BOOL CGXDateTimeCtrl::SplitDateText(const CString& text, const CGXStyle&, CStringArray* pieces) {
    auto isSplit = [this](WCHAR c) { return c == u' ' || c == u'\r' || c == u'\n' || m_strSeparators.Find(c) >= 0; };
    int start = 0;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        if (!isSplit(text[i])) {
            continue;
        }
        // A run of separators splits once. With the comma as a separator, "12, 5" adds "12" at the
        // comma, skips the blank and ends with "5". A separator at the very start gives an empty
        // first piece.
        if (i > 0 && isSplit(text[i - 1])) {
            start = i + 1;
            continue;
        }
        pieces->Add(text.Mid(start, i - start));
        start = i + 1;
        // One separator at the end of the text closes the last piece and adds no empty one behind
        // it.
        if (start == length) {
            return pieces->GetSize() > 0;
        }
    }
    pieces->Add(text.Mid(start));
    return pieces->GetSize() > 0;
}

BOOL CGXDateTimeCtrl::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (text.IsEmpty()) {
        return TRUE;
    }
    COleDateTime parsed;
    // A result of exactly 0 is not trusted as a parsed date, and the text goes on to be split into
    // fields.
    if (parsed.ParseDateTime(text, 0, LANG_USER_DEFAULT) && parsed.m_dt != 0.0) {
        if (GetSafeHwnd()) {
            // This path also moves the visible window to the date, while the field path below
            // works in the captive alone.
            SetDateTime(parsed);
        }
        text = ValueText(parsed);
        return TRUE;
    }
    CStringArray pieces;
    if (!SplitDateText(text, style, &pieces) || !m_captive[0].GetSafeHwnd()) {
        return FALSE;
    }
    // The pieces fill the fields of the cell's picture in turn, from the cell's value.
    CGXBDateTimeCtrl& captive = m_captive[0];
    ApplyDateTimeStyle(&captive, style);
    COleDateTime start;
    // Fields for which the text has no piece keep the cell's present value, or the default if the
    // cell has none.
    ParseCellValue(&captive, style.GetIncludeValue() ? CString(style.GetValue()) : CString(), TRUE, start);
    captive.SetDateTimeQuietly(start);
    int piece = 0;
    for (int i = captive.GetFixedGadgetCount(); i < captive.GetGadgetCount() && piece < pieces.GetSize(); ++i) {
        CGXBDTGadget* gadget = captive.GetGadget(i);
        if (dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            // In a day, month, year picture, the pieces "5" and "12" set the day and the month,
            // and the year stays that of the starting value.
            captive.OnGadgetNotify(kNotifyStore, gadget->GetID(), _wtoi(pieces[piece]));
            ++piece;
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            // A list field uses up a piece only if it finds an item for it. Otherwise the same
            // piece is offered to the next field.
            if (!pieces[piece].IsEmpty() && list->FindListItem(pieces[piece], list->GetValue() + 1) >= 0) {
                ++piece;
            }
        }
    }
    text = ValueText(captive.GetDateTime());
    return TRUE;
}

void CGXDateTimeCtrl::ValueFromStyle(ROWCOL, ROWCOL, int, const CGXStyle& style, CString& out) {
    // The raw text is the answer whenever it cannot be converted. A readable date comes out as its
    // number with six decimals, for instance 36526.250000 for six in the morning on 1 January
    // 2000.
    out = style.GetValue();
    if (!m_captive[0].GetSafeHwnd()) {
        return;
    }
    ApplyDateTimeStyle(&m_captive[0], style);
    COleDateTime parsed;
    if (ParseCellValue(&m_captive[0], out, FALSE, parsed)) {
        out.Format(u"%f", parsed.m_dt);
    }
}

// ---- The window part's hooks

BOOL CGXDateTimeCtrl::CanAcceptDateTime(const COleDateTime*) {
    ResetFindState();
    if (m_bBound) {
        const CGXStyle& style = GetCachedStyle();
        // Returning FALSE refuses the new date before anything is marked as modified.
        if (style.GetIncludeReadOnly() && style.GetReadOnly()) {
            return FALSE;
        }
    }
    m_bModified = TRUE;
    // A day chosen in the calendar: the grid may have ended the edit while the calendar had the focus (the
    // desktop passes the activation on when it goes); the cell is edited again with the new date.
    if (!m_bActive && m_bBound && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        SetActive(TRUE);
    }
    return TRUE;
}

void CGXDateTimeCtrl::NotifyChange() {
    // The window shows a change itself; hiding it for a redraw would send the next keys to the grid.
    if (!m_bActive || !IsWindowVisible()) {
        RedrawCell();
    }
    // The report depends on m_bModified, which CanAcceptDateTime sets when it accepts a date.
    if (m_bModified) {
        ReportModified();
    }
}
