// The tabbed combobox as a cell control: its settings, keys and texts looked up through the shared maps or
// the choice lines, the value stored, the typed text checked, and what a change of its style drops.
#include "grid_controls/CGXTabbedComboBox.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "grid_controls/GridComboSupport.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/base/CMaps.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/WindowMessages.h"


IMPLEMENT_DYNAMIC(CGXTabbedComboBox, CGXComboBox)

const ControlTypeRecord CGXTabbedComboBox::kTypeRecord = {"CGXTabbedComboBox", &CGXComboBox::kTypeRecord};

namespace {

constexpr WORD kTabbedCheckBoxEditor = 52523;
constexpr UINT kTabbedKeyMapBuckets = 257;

// A numeric attribute, or the default when the style has none (an empty text counts as none).
int TabbedAttribute(const CGXStyle& style, WORD id, int absent) {
    if (!style.HasUserAttribute(id)) {
        return absent;
    }
    const CString text = style.GetUserAttribute(id).GetValue();
    // Text that is present but no number gives 0, not the default: a sort column of "x" sorts by
    // column 0, where an empty one leaves sorting off.
    return text.IsEmpty() ? absent : _wtoi(text);
}

} // namespace

TabbedChoiceSettings TabbedChoiceSettings::Read(const CGXStyle& style) {
    TabbedChoiceSettings settings;
    settings.keyColumn = TabbedAttribute(style, CGXTabbedComboBox::kKeyColumnAttribute, 0);
    settings.textColumn = TabbedAttribute(style, CGXTabbedComboBox::kTextColumnAttribute, 0);
    settings.showAll = TabbedAttribute(style, CGXTabbedComboBox::kShowAllAttribute, 1) != 0;
    settings.titles = TabbedAttribute(style, CGXTabbedComboBox::kTitlesAttribute, 0) != 0;
    settings.sortColumn = TabbedAttribute(style, CGXTabbedComboBox::kSortAttribute, -1);
    if (style.HasUserAttribute(CGXTabbedComboBox::kWidthsAttribute)) {
        settings.widths = style.GetUserAttribute(CGXTabbedComboBox::kWidthsAttribute).GetValue();
    }
    settings.uniqueId = TabbedAttribute(style, CGXTabbedComboBox::kUniqueIdAttribute, 0);
    // The id later serves as an array index, so one outside the range must not get through. An id
    // of 70000 becomes 0, and lookups then search the choice lines instead of a shared map.
    if (settings.uniqueId < 1 || settings.uniqueId > CGXTabbedComboBox::kMaxUniqueId) {
        settings.uniqueId = 0;
    }
    return settings;
}

CGXTabbedComboBox::CGXTabbedComboBox(CGXGridCore* grid, UINT id, UINT listId)
    : CGXComboBox(grid, id, listId, kFreeText), m_pHeader(std::make_unique<CGXTabbedLBoxHeader>()) {
    m_bButtonHeightFollowsText = FALSE;
}

CGXTabbedComboBox::~CGXTabbedComboBox() {
    // The host is this control's to keep: the combobox's release would delete it.
    m_pDropDownHost = nullptr;
    if (m_pHeader && m_pHeader->GetSafeHwnd()) {
        m_pHeader->DestroyWindow();
    }
    if (m_pHost && m_pHost->GetSafeHwnd()) {
        // Destroying the host can move the focus; the control must not take that for the user
        // leaving the cell. The window goes first, the object after it.
        SetIgnoreFocusChange(TRUE);
        m_pHost->DestroyWindow();
        SetIgnoreFocusChange(FALSE);
    }
    m_pHost.reset();
}

void CGXTabbedComboBox::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXStyle flag;
    flag.SetControlId(kTabbedCheckBoxEditor).SetHorizontalAlignment(kTextCenter).SetVerticalAlignment(kTextVCenter);
    stylesMap->RegisterUserAttribute(kKeyColumnAttribute, nullptr);
    stylesMap->RegisterUserAttribute(kTextColumnAttribute, nullptr);
    stylesMap->RegisterUserAttribute(kShowAllAttribute, &flag);
    stylesMap->RegisterUserAttribute(kTitlesAttribute, &flag);
    stylesMap->RegisterUserAttribute(kSortAttribute, nullptr);
    stylesMap->RegisterUserAttribute(kUniqueIdAttribute, nullptr);
}

// Works on both the key and the text maps, since both are built from the same lines. The change
// counter goes up even when the id had no map yet, but not for an id that is 0 or below -1.
void CGXTabbedComboBox::InvalidateChoiceMaps(CGXGridParam* param, int id) {
    if (!param) {
        return;
    }
    if (id == -1) {
        param->m_choiceKeyMaps.DeleteAll();
        param->m_choiceTextMaps.DeleteAll();
    } else if (id < 1) {
        return;
    } else {
        for (CGXPtrArrayPtrArray* maps : {&param->m_choiceKeyMaps, &param->m_choiceTextMaps}) {
            if (id < maps->GetSize()) {
                delete maps->GetObjectAt(id);
                // The slot is emptied, not removed: removal would shift the maps of higher ids to
                // wrong indexes. ChoiceMap takes an empty slot as a map still to be made.
                maps->SetAt(id, nullptr);
            }
        }
    }
    ++param->m_nChoiceMapsChanges;
}

// ---- Lookups

CMapStringToString* CGXTabbedComboBox::ChoiceMap(const CGXStyle& style, const TabbedChoiceSettings& settings,
                                                 BOOL keys, BOOL make) {
    // Returns the shared map of the settings' id, building it on the first request. The style that
    // asks first supplies the lines and columns; later callers with the same id get that map
    // whatever their own choices are, until InvalidateChoiceMaps drops it. Null means there is no
    // id, no parameter object, or no map yet with make off, and the finders then search the lines
    // themselves.
    CGXGridParam* param = m_pGrid->GetParam();
    if (settings.uniqueId < 1 || !param) {
        return nullptr;
    }
    CGXPtrArrayPtrArray& maps = keys ? param->m_choiceKeyMaps : param->m_choiceTextMaps;
    if (settings.uniqueId < maps.GetSize() && maps.GetAt(settings.uniqueId)) {
        return static_cast<CMapStringToString*>(maps.GetObjectAt(settings.uniqueId));
    }
    if (!make) {
        return nullptr;
    }
    auto* map = new CMapStringToString;
    if (keys) {
        // The table size has to be set before the first entry goes in.
        map->InitHashTable(kTabbedKeyMapBuckets);
    }
    const std::vector<CString> lines = TabListLines(style.GetChoicesList());
    // A title row is no choice, so the loop starts at the second line when there is one.
    for (size_t i = settings.titles ? 1 : 0; i < lines.size(); ++i) {
        // The whole line is the value, so either map leads to every column: with the key in column
        // 0 and the text in column 1, the line "2, Blue" is found under "2" in one map and under
        // "Blue" in the other. When a key repeats, the last line replaces the earlier ones.
        map->SetAt(TabListColumn(lines[i], keys ? settings.keyColumn : settings.textColumn), lines[i]);
    }
    // The array grows to reach the id and owns the map from here on; InvalidateChoiceMaps deletes
    // it.
    maps.SetAtGrow(settings.uniqueId, map);
    return map;
}

CString CGXTabbedComboBox::SortedChoices(const CGXStyle& style, const TabbedChoiceSettings& settings,
                                         BOOL filled) {
    CString choices = style.GetChoicesList();
    // Sorting waits until the list is filled, so that a position found in these lines goes by the
    // same order as the list. The style's own text is not touched, as the sort works on a local
    // copy.
    if (filled && settings.sortColumn >= 0) {
        SortChoiceLines(choices, settings.sortColumn, settings.titles);
    }
    return choices;
}

BOOL CGXTabbedComboBox::FindLineByKey(const CGXStyle& style, const TabbedChoiceSettings& settings,
                                      const CString& key, CString& line, int* index) {
    // A map knows no positions, so on this path index keeps what the caller put in. The key is cut
    // to kTabListColumnChars, so longer keys that agree that far find the same line.
    if (CMapStringToString* keys = ChoiceMap(style, settings, TRUE)) {
        return keys->Lookup(key.Left(kTabListColumnChars), line);
    }
    const CString choices = SortedChoices(style, settings, m_bListFilled);
    const int found = FindChoiceByColumn(key, settings.keyColumn, choices, settings.titles, line, TRUE);
    if (index) {
        *index = found;
    }
    return found >= 0;
}

BOOL CGXTabbedComboBox::FindLineByText(const CGXStyle& style, const TabbedChoiceSettings& settings,
                                       const CString& text, CString& line) {
    if (CMapStringToString* texts = ChoiceMap(style, settings, FALSE)) {
        return texts->Lookup(text.Left(kTabListColumnChars), line);
    }
    // Reached only without a shared map: a style that brings no choices can still be answered from
    // the map of its id, but has nothing to search here.
    if (!style.GetIncludeChoicesList()) {
        return FALSE;
    }
    return FindChoiceByColumn(text, settings.textColumn, style.GetChoicesList(), settings.titles, line, TRUE) >= 0;
}

// ---- Binding

void CGXTabbedComboBox::InitCell(ROWCOL row, ROWCOL col) {
    CGXComboBox::InitCell(row, col);
    const CGXStyle& style = GetCachedStyle();
    // The order matters: SetCellValue looks the key up with m_settings, and m_bListFilled must be
    // off first so that the list filled for an earlier cell is neither sorted by nor selected in.
    m_settings = TabbedChoiceSettings::Read(style);
    m_bListFilled = FALSE;
    SetCellValue(style.GetValue());
    // Loading the value is not an edit; ValidateValue and StoreStyle both go by this flag.
    SetModified(FALSE);
    if (GetSafeHwnd()) {
        SetReadOnly(m_pGrid->IsReadOnly() || style.GetReadOnly());
    }
    if (!m_bActive) {
        m_pButton->Refresh();
    }
}

// ---- Values

void CGXTabbedComboBox::SetCellValue(const CString& text) {
    if (!GetSafeHwnd() || !m_bBound) {
        return;
    }
    const CGXStyle& style = GetCachedStyle();
    CString line;
    int index = -1;
    // The text given is a key, and the window shows the text column of its line: "2" shows "Blue".
    // A key without a line empties the window and leaves the list's selection as it was.
    if (!FindLineByKey(style, m_settings, text, line, &index)) {
        SetWindowText(CString());
        return;
    }
    const CString shown = TabListColumn(line, m_settings.textColumn);
    SetWindowText(shown);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    if (m_bListFilled && m_pList && m_pList->GetSafeHwnd()) {
        // A lookup through the shared map yields no position, so the row is found by its text;
        // otherwise the position from the search is used directly.
        if (m_settings.uniqueId > 0) {
            const int found = m_pList->FindStringExact(-1, shown);
            if (found != LB_ERR) {
                m_pList->SetCurSel(found);
            }
        } else if (index >= 0) {
            m_pList->SetCurSel(index);
        }
    }
}

BOOL CGXTabbedComboBox::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    CString edit;
    GetEditText(edit);
    // Empty text is a valid value and needs no line. Other text that matches no line returns FALSE
    // and leaves the caller's string unchanged.
    if (edit.IsEmpty()) {
        text.Empty();
        return TRUE;
    }
    CString line;
    if (!FindLineByText(GetCachedStyle(), m_settings, edit, line)) {
        return FALSE;
    }
    text = TabListColumn(line, m_settings.keyColumn);
    return TRUE;
}

BOOL CGXTabbedComboBox::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value, const CGXStyle& style) {
    out.Empty();
    // A null value means the style's own; if the style has none either, there is nothing to show.
    if (!value && !style.GetIncludeValue()) {
        return FALSE;
    }
    // The settings come from the style passed in, not from m_settings, because the cell asked
    // about need not be the one this control is bound to.
    const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
    CString line;
    if (!FindLineByKey(style, settings, value ? CString(value) : style.GetValue(), line)) {
        return FALSE;
    }
    out = TabListColumn(line, settings.textColumn);
    return TRUE;
}

BOOL CGXTabbedComboBox::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    if (text.IsEmpty()) {
        return TRUE;
    }
    const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
    CString line;
    if (!FindLineByText(style, settings, text, line)) {
        return FALSE;
    }
    text = TabListColumn(line, settings.keyColumn);
    return TRUE;
}

BOOL CGXTabbedComboBox::CheckTypedText(const CString& text) {
    // Empty text must pass here: compared over zero characters below, it would match every line.
    // Outside choice-list mode any text is let in.
    if (text.IsEmpty() || !m_bChoiceListMode) {
        return TRUE;
    }
    const CGXStyle& style = GetCachedStyle();
    CMapStringToString* texts = ChoiceMap(style, m_settings, FALSE);
    CString line;
    if (texts && texts->Lookup(text.Left(kTabListColumnChars), line)) {
        return TRUE;
    }
    const std::vector<CString> lines = TabListLines(style.GetChoicesList());
    for (size_t i = m_settings.titles ? 1 : 0; i < lines.size(); ++i) {
        const CString column = TabListColumn(lines[i], m_settings.textColumn);
        // Compares only as many characters as were typed and ignores case, while the map tells
        // case apart: "BL" misses the map and still matches "Blue" here.
        if (_wcsnicmp(column, text, static_cast<size_t>(text.GetLength())) == 0) {
            // The beginning typed finds its line from now on, as the whole text does.
            if (texts) {
                // The entry goes into the shared map, so GetCellValue can turn "bl" into the key
                // of the "Blue" line, and so can other cells with the same id.
                texts->SetAt(text.Left(kTabListColumnChars), lines[i]);
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CGXTabbedComboBox::ValidateValue() {
    CString value;
    // Only text the user changed can fail here. A stored key that has no line shows as empty and
    // is not modified, so it does not hold the user in the cell.
    if (m_bActive && IsModified() && !GetCellValue(value)) {
        return FALSE;
    }
    return CGXComboBox::ValidateValue();
}

BOOL CGXTabbedComboBox::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                                   const CGXStyle* cellStyle) {
    // Read before the base class stores, so that the test further down sees whether there was an
    // edit before the store.
    const BOOL modified = IsModified();
    const BOOL stored = CGXComboBox::StoreStyle(row, col, style, mode, kind, cellStyle);
    // Only a stored override or fill on the current cell can make the state held by this control
    // stale.
    if (!stored || !style || (mode != kMergeOverride && mode != kMergeFill) || !m_pGrid->IsCurrentCell(row, col)) {
        return stored;
    }
    BOOL listChanged = style->GetIncludeChoicesList();
    for (WORD id : {kKeyColumnAttribute, kTextColumnAttribute, kShowAllAttribute, kTitlesAttribute, kWidthsAttribute,
                    kSortAttribute, kUniqueIdAttribute}) {
        listChanged = listChanged || style->HasUserAttribute(id);
    }
    if (listChanged) {
        // The new style's id is used if it brings one, otherwise the id the cell has now. Changing
        // the id from 7 to 9 drops the maps of 9 and leaves those of 7 to the cells that still
        // share them.
        const int id = style->HasUserAttribute(kUniqueIdAttribute) ? TabbedChoiceSettings::Read(*style).uniqueId
                                                                     : m_settings.uniqueId;
        InvalidateChoiceMaps(m_pGrid->GetParam(), id);
        ResetCell();
    } else if ((style->GetIncludeValue() && !modified) || style->GetIncludeControlId()) {
        ResetCell();
    }
    return stored;
}

BOOL CGXTabbedComboBox::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    // The base class goes first so that the typed character is in the text before it is completed.
    const BOOL handled = CGXComboBox::KeyMessage(message, key, repeat, flags);
    // Backspace, character 8, must not complete: the letters just deleted would come straight
    // back.
    if (message == WM_CHAR && key >= 32 && m_bBound && !IsReadOnly()) {
        CompleteTypedText();
    }
    return handled;
}

CSize CGXTabbedComboBox::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle* standard, BOOL,
                                      int) {
    CFont* oldFont = SelectCellFont(dc, style, standard);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    // One line of text with no width is the least size: a font height of 16 without external
    // leading gives 17. In choice-list mode it is handed to the measuring of the text column as
    // the starting size.
    CSize size(0, metrics.tmExternalLeading + metrics.tmHeight + 1);
    if (m_bChoiceListMode && style.GetIncludeChoicesList()) {
        const TabbedChoiceSettings settings = TabbedChoiceSettings::Read(style);
        size = MeasureTabTextColumn(dc, TabListLines(style.GetChoicesList()), settings.titles, settings.textColumn,
                                    size);
    }
    // The device context belongs to the caller and must get its font back; the size is already
    // measured by then.
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    return AddBorderSize(size.cx, size.cy, style);
}
