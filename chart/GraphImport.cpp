// A table of values read from text into the chart's groups.
#include "chart/SRGraph.h"
#include "chart/SRGraphDataList.h"

#include "platform/base/COleDateTime.h"
#include "platform/base/WideRuntime.h"

namespace {
// NextImportCell returns one of these as an int. Only numberCell and textCell come with fresh text
// in the cell argument; after emptyCell or endOfRow it still holds the previous cell's text, so
// callers look at the kind first.
enum Cell { endOfText, emptyCell, endOfRow, numberCell, textCell };
// A labelled table goes from header to rowLabel to values, and back to rowLabel at each row end. A
// bare table of numbers stays in data throughout.
enum class ImportState { idle, header, rowLabel, values, data };

bool IsSeparator(TCHAR c) {
    return c == u'\t' || c == u',';
}

bool IsRowEnd(TCHAR c) {
    return c == u'\r' || c == u'\n' || c == u'|';
}

// Item indices as letters: 0 "A" ... 25 "Z", 26 "BA".
CString ItemLetters(int index) {
    // The lowest digit comes out first, so each letter is inserted in front: 27 gives "B" for the
    // remainder 1, then "B" for the quotient 1, so "BB".
    std::u16string letters;
    do {
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + index % 26));
        index /= 26;
    } while (index > 0);
    return CString(letters);
}
} // namespace

// Moves at past one cell and the single separator behind it, so "5,,7" reads as a number, an empty
// cell and a number. A row end behind a cell is left for the next call to return.
int SRGraph::NextImportCell(const CString& text, int& at, CString& cell, double& value) {
    const int length = text.GetLength();
    if (at >= length) {
        return endOfText;
    }
    const TCHAR c = text[at];
    if (IsSeparator(c)) {
        ++at;
        return emptyCell;
    }
    if (IsRowEnd(c)) {
        ++at;
        // A carriage return with its line feed is one row end, while two line feeds in a row are
        // two.
        if (c != u'\n' && at < length && text[at] == u'\n') {
            ++at;
        }
        return endOfRow;
    }
    const int start = at;
    while (at < length && !IsSeparator(text[at]) && !IsRowEnd(text[at])) {
        ++at;
    }
    cell = text.Mid(start, at - start);
    if (at < length && IsSeparator(text[at])) {
        ++at;
    }
    // A leading number is enough: "12 kg" is a numberCell of 12, with the full text still in cell.
    // Only text that does not begin with a number reaches the date parse.
    if (swscanf(cell, u"%lg", &value) == 1) {
        return numberCell;
    }
    COleDateTime date;
    if (date.ParseDateTime(cell, 0, LANG_USER_DEFAULT) && date.GetStatus() == COleDateTime::valid) {
        value = date.m_dt;
        return numberCell;
    }
    return textCell;
}

void SRGraph::ImportText(const CString& text) {
    if (!m_bEmpty) {
        ClearAll();
    }
    int at = 0;
    CString cell;
    double value = 0.0;
    int item = 0, valueGroup = 0, labelGroup = 0;
    // False only until the header row ends, so that this row end moves neither group counter and
    // the first row of values lands in group 0.
    bool rowHasData = false;
    ImportState state = ImportState::idle;

    // The first cell is read apart from the loop because it decides the table's shape: a number
    // means no labels at all, a text or empty corner means a header row and a label before each
    // row.
    switch (NextImportCell(text, at, cell, value)) {
    case numberCell:
        state = ImportState::data;
        SetItemValue(0, 0, value, FALSE);
        item = 1;
        rowHasData = true;
        break;
    case emptyCell:
        state = ImportState::header;
        break;
    case textCell:
        state = ImportState::header;
        SetGraphAnnotation(cell, 1);
        break;
    default:
        m_bEmpty = FALSE; // a table that starts with a row end or nothing: every later cell is ignored
        return;
    }

    // Traced for "x,A,B|r,1,2": the corner "x" annotates the chart, "A" and "B" annotate items 0
    // and 1 of group 0, "r" labels group 0, and 1 and 2 become the values of its items 0 and 1.
    for (int kind = NextImportCell(text, at, cell, value); kind != endOfText;
         kind = NextImportCell(text, at, cell, value)) {
        if (kind == endOfRow) {
            if (rowHasData) {
                ++labelGroup;
            }
            if (state == ImportState::header) {
                state = ImportState::rowLabel;
            } else {
                if (rowHasData) {
                    ++valueGroup;
                }
                if (state == ImportState::values) {
                    state = ImportState::rowLabel;
                }
            }
            rowHasData = true;
            item = 0;
            continue;
        }
        switch (state) {
        case ImportState::header:
            if (kind != emptyCell) {
                GetItem(item, valueGroup)->SetAnnotationForKey(1, cell);
            }
            ++item;
            break;
        case ImportState::rowLabel:
            if (kind != emptyCell) {
                SRGraphAnnotationList& annotations = GetGroup(labelGroup, TRUE)->GetAnnotations();
                annotations.RemoveAll();
                annotations.SetText(1, cell);
            }
            state = ImportState::values;
            break;
        case ImportState::values:
            if (kind == numberCell) {
                SetItemValue(item, valueGroup, value, FALSE);
            } else if (kind == emptyCell) {
                // An empty cell still takes its place in the row, so the cells after it stay under
                // their own headers.
                SRGraphData* data = GetItem(item, valueGroup);
                data->SetValue(0.0);
                data->SetNull(TRUE);
            } else {
                GetItem(item, valueGroup)->SetNull(TRUE);
            }
            ++item;
            break;
        case ImportState::data:
            if (kind == numberCell) {
                SetItemValue(item, valueGroup, value, FALSE);
            } else {
                GetItem(item, valueGroup)->SetNull(TRUE);
            }
            ++item;
            break;
        default:
            break;
        }
    }
    m_bEmpty = FALSE;
    // A table without labels gets made-up ones: the groups are named "0", "1" and so on, the items
    // of the first group by letters.
    if (state == ImportState::data) {
        int g = 0;
        for (POSITION pos = m_groups.GetHeadPosition(); pos; ++g) {
            SRGraphAnnotationList& annotations = GetNextGroup(pos)->GetAnnotations();
            annotations.RemoveAll();
            CString index;
            index.Format(u"%d", g);
            annotations.SetText(1, index);
        }
        if (!m_groups.IsEmpty()) {
            SRGraphDataList* first = GetGroup(0, TRUE);
            const int count = first->GetItemCount();
            for (int i = 0; i < count; ++i) {
                first->GetItem(i, TRUE)->SetAnnotationForKey(1, ItemLetters(i));
            }
        }
    }
}
