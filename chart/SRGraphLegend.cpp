/*
 * Lays out and paints a chart's legend in two passes through the same Draw method. DrawComponent
 * first runs Draw with m_bLayoutPass set, which leads to LayOut: it settles the scope, builds the
 * entry texts, chooses the grid and places the label anchors. After the fill, shadow and border, a
 * second Draw leads to Paint, which works each key's place back from its label's anchor. The
 * passes share m_rectContent, m_nRowHeight, m_nShownCount, m_entries and m_entryItems, so painting
 * relies on a layout just done.
 */
#include "chart/SRGraphLegend.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/ChartStrings.h"
#include "chart/SRGCompoundComponent.h"
#include "chart/SRGDisplayBase.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphException.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

IMPLEMENT_SERIAL(SRGraphLegend, SRGraphTitle, VERSIONABLE_SCHEMA | 1)

namespace {
bool LegendOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Display styles whose legend key is a line sample with the item's symbol.
bool LineKeyStyle(int style) {
    return LegendOneOf(style, {0x01, 0x07, 0x08, 0x12, 0x13, 0x14, 0x15, 0x17, 0x19, 0x1A, 0x1B, 0x1D, 0x1F, 0x20, 0x21,
                         0x22, 0x23, 0x24, 0x2B, 0x2C, 0x2D});
}

// A count from a stored or computed double, held to what a grid can have.
int GridCount(double value) {
    // The lower bound of 1 matters because LayOut divides by both counts: a stored 0, or a legend
    // too narrow for one column, still gives a grid of one.
    return std::clamp(SRGTrunc(value), 1, 10000);
}
} // namespace

SRGraphLegend::SRGraphLegend() {
    m_nType = IDS_SRG_TYPE_LEGEND;
    m_nAlignment = 0;
    m_nAnnotationKey = 1;
}

void SRGraphLegend::SetParentGraph(SRGraph* chart) {
    SRGraphTitle::SetParentGraph(chart);
    m_entries.SetParentGraph(chart);
}

void SRGraphLegend::SetLegendStyle(int bits) {
    m_bFitWidth = (bits & SRGLS_FIT_WIDTH) != 0;
    m_bFitHeight = (bits & SRGLS_FIT_HEIGHT) != 0;
    m_bAlignLeft = (bits & SRGLS_ALIGN_LEFT) != 0;
    m_bAlignTop = (bits & SRGLS_ALIGN_TOP) != 0;
}

int SRGraphLegend::GetLegendStyle() const {
    return (m_bFitWidth ? SRGLS_FIT_WIDTH : 0) | (m_bFitHeight ? SRGLS_FIT_HEIGHT : 0) |
           (m_bAlignLeft ? SRGLS_ALIGN_LEFT : 0) | (m_bAlignTop ? SRGLS_ALIGN_TOP : 0);
}

void SRGraphLegend::UpdatePlacement() {
    // The key size is a bare number in the rectangle's unit, so one set by hand is replaced here;
    // SetKeySizeValue has to come after this call to last.
    SRGraphTitle::UpdatePlacement();
    switch (m_rect.GetUnitMode()) {
    case SRG_MILLIMETRES:
        m_dKeySize = 10.0;
        break;
    case SRG_INCHES:
        m_dKeySize = 0.4;
        break;
    case SRG_PERCENT:
        m_dKeySize = 5.0;
        break;
    default:
        m_dKeySize = 20.0;
        break;
    }
}

int SRGraphLegend::GetKeySize() {
    if (!m_bDrawing) {
        return 30;
    }
    switch (m_rect.GetUnitMode()) {
    case SRG_PIXELS:
        return SRGRound(m_dKeySize);
    case SRG_MILLIMETRES:
        return SRGRound(m_dKeySize * ContextPixelsPerInch(true) * kSRGInchesPerMillimetreExact);
    case SRG_INCHES:
        return SRGRound(m_dKeySize * ContextPixelsPerInch(true));
    case SRG_PERCENT:
        // Five percent of a 400 by 200 content rectangle is 20 pixels. LayOut therefore sets
        // m_rectContent before it asks for the size.
        return SRGRound(m_dKeySize * std::max(m_rectContent.Width(), m_rectContent.Height()) * 0.01);
    default:
        return 30;
    }
}

int SRGraphLegend::GetAutoFontSize() {
    // Negative as in a Windows font height, where the sign picks character height over cell
    // height: a content height of 200 gives -20.
    return -(m_rectContent.Height() / 10);
}

// ---- Entries

void SRGraphLegend::AddEntry(const CString& text, int index, int group) {
    // The count before the increment is the new entry's label position, which keeps labels and
    // m_entryItems in step: Paint pairs them by the same number.
    m_entries.SetLabelText(text, m_nEntryCount, 1);
    m_entryItems.emplace_back(index, group);
    ++m_nEntryCount;
}

// Rebuilds the texts from the resolved scope and the steps, so LayOut calls ResolveLegendScope and
// ApplyDisplaySteps first. Without a chart there are no entries.
void SRGraphLegend::UpdateText() {
    m_nEntryCount = 0;
    m_entryItems.clear();
    if (m_pChart) {
        const int key = m_nAnnotationKey;
        // A step of 0 would never advance the loops below.
        const int indexStep = std::max(m_nIndexStep, 1);
        const int groupStep = std::max(m_nGroupStep, 1);
        // Entries only for what the chart holds, whatever a stored scope asks for.
        const int groupCount = std::min(m_nGroupCount, m_pChart->GetGroupCount() - m_nResolvedFirstGroup);
        // With 10 items and a first index of 4, at most 6 remain. A scope that starts past the
        // data gives a negative count, and the loops add nothing.
        const int indexCount = std::min(m_nItemCount, m_pChart->GetMaxItemCount() - m_nResolvedFirstItem);
        const int mode = GetLegendMode();
        if (mode == 2 || mode == 6) {
            for (int i = 0; i < indexCount; i += indexStep) {
                const int index = m_nResolvedFirstItem + i;
                AddEntry(m_pChart->FindItem(index, m_nResolvedFirstGroup)->GetAnnotation(key), index,
                         m_nResolvedFirstGroup);
            }
        } else if (mode == 4) {
            for (int g = 0; g < groupCount; g += groupStep) {
                const int group = m_nResolvedFirstGroup + g;
                // Groups can differ in length, so the count is taken per group. It starts at item
                // 0, hence the subtraction, and the scope's length caps it: 10 items from index 4
                // with a scope of 3 give 3.
                int n = m_pChart->GetGroupItemCount(group, TRUE);
                if (m_nFirstItem != -1) {
                    n -= m_nResolvedFirstItem;
                }
                n = std::min(n, m_nItemCount);
                for (int i = 0; i < n; i += indexStep) {
                    const int index = m_nResolvedFirstItem + i;
                    CString text = m_pChart->FindItem(index, group)->GetAnnotation(key);
                    if (text.IsEmpty()) {
                        text.Format(ChartString(IDS_SRG_LEGEND_MISSING_TEXT), group, index);
                    }
                    AddEntry(text, index, group);
                }
            }
        } else {
            for (int g = 0; g < groupCount; g += groupStep) {
                const int group = m_nResolvedFirstGroup + g;
                // The group's name is stored with the first item in scope, so DrawKey takes that
                // item's style for the whole group.
                AddEntry(m_pChart->GetGroupAnnotation(group, key), m_nResolvedFirstItem, group);
            }
        }
    }
    // An earlier, longer list can leave labels behind, and LayOut takes the block's count as the
    // number of labels to place.
    while (m_entries.GetCount() > m_nEntryCount) {
        m_entries.RemoveLast();
    }
}

// ---- Layout

void SRGraphLegend::FindAssociatedDisplay() {
    m_pDisplay = nullptr;
    const POSITION pos = PreviousComponentPosition();
    if (!pos) {
        return;
    }
    auto* before = static_cast<SRGraphComponent*>(m_pChart->GetComponentList().GetAt(pos));
    if (before->GetComponentType() == IDS_SRG_TYPE_DISPLAY) {
        m_pDisplay = dynamic_cast<SRGDisplayBase*>(before);
    } else if (auto* compound = dynamic_cast<SRGCompoundComponent*>(before)) {
        int counter = 0;
        m_pDisplay = dynamic_cast<SRGDisplayBase*>(compound->FindChild(0, IDS_SRG_TYPE_DISPLAY, counter));
    }
    if (m_pDisplay) {
        int firstItem = 0, lastItem = 0, firstGroup = 0, lastGroup = 0;
        // The display's scope replaces the legend's own at each layout; a scope set by hand lasts
        // only while no display precedes the legend.
        m_pDisplay->GetScope(firstItem, lastItem, firstGroup, lastGroup);
        SetScope(firstItem, lastItem, firstGroup, lastGroup);
        m_bChanged = TRUE;
    }
}

void SRGraphLegend::ResolveLegendScope() {
    const int groups = m_pChart ? m_pChart->GetGroupCount() : 0;
    const int items = m_pChart ? m_pChart->GetMaxItemCount() : 0;
    // -1 leaves an end open: in a chart of 5 groups, -1 to -1 becomes 0 to 4. An end beyond the
    // data stays as it is here, since UpdateText limits the counts to what the chart holds.
    m_nResolvedFirstGroup = m_nFirstGroup == -1 ? 0 : std::max(m_nFirstGroup, 0);
    m_nResolvedLastGroup = m_nLastGroup == -1 ? groups - 1 : m_nLastGroup;
    m_nResolvedFirstItem = m_nFirstItem == -1 ? 0 : std::max(m_nFirstItem, 0);
    m_nResolvedLastItem = m_nLastItem == -1 ? items - 1 : m_nLastItem;
    m_nGroupCount = std::max(SRGCountBetween(m_nResolvedFirstGroup, m_nResolvedLastGroup), 0);
    m_nItemCount = std::max(SRGCountBetween(m_nResolvedFirstItem, m_nResolvedLastItem), 0);
}

void SRGraphLegend::ApplyDisplaySteps() {
    if (!m_pDisplay) {
        return;
    }
    const int style = m_pDisplay->GetStyle().GetGraphStyle();
    if (LegendOneOf(style, {0x14, 0x21})) {
        m_nIndexStep = 2;
    } else if (LegendOneOf(style, {0x15, 0x1A, 0x1B, 0x1E, 0x22})) {
        m_nGroupStep = 2;
    } else if (LegendOneOf(style, {0x29, 0x2A})) {
        m_nGroupStep = 3;
    } else if (LegendOneOf(style, {0x1C, 0x1D, 0x2B, 0x2C, 0x2D, 0x2E})) {
        m_nGroupStep = 4;
    } else if (LegendOneOf(style, {0x05, 0x08, 0x16}) || style > 0x2E) {
        OnCustomDisplayStyle();
    }
}

void SRGraphLegend::LayOut() {
    m_entries.SetFont(m_nFontSize, m_nFontStyle, m_strFaceName);
    m_entries.SetColor(m_crText);
    m_entries.SetDrawFlag(0);
    m_entries.CreateTitleFont();
    // Each step feeds the next: the display gives the scope, the scope and steps bound the
    // entries, and the content rectangle gives a percent key size.
    FindAssociatedDisplay();
    ResolveLegendScope();
    m_rectContent = GetPixelRect();
    m_rectContent.NormalizeRect();
    m_rectContent = LabelSpace(m_rectContent);
    const int k = GetKeySize();
    ApplyDisplaySteps();
    UpdateText();
    if (m_nEntryCount == 0) {
        return;
    }

    // The widest and the tallest of the first `count` entries' texts (a key's size for an empty one).
    int w = 0, h = 0;
    const auto measureEntries = [&](int count) {
        w = 0;
        h = 0;
        for (int j = 0; j < count; ++j) {
            SRGraphLabel* label = m_entries.GetLabel(j);
            label->SetAngleDegrees(0);
            label->SetSide(SRGL_RIGHT_BELOW);
            label->SetAnchor(0, 0);
            label->ComputeOutline(nullptr, 0);
            const CSize size = label->GetOutlineSize();
            w = std::max(w, size.cx > 0 ? static_cast<int>(size.cx) : k);
            h = std::max(h, size.cy > 0 ? static_cast<int>(size.cy) : k);
        }
    };
    measureEntries(m_nEntryCount);

    const bool fixedGrid = m_style.HasOption(SRGLO_FIXED_GRID);
    // A fixed grid takes its columns from the style's first limit and its rows from the second.
    // Otherwise a column is reckoned as the widest text plus two key sizes: a width of 300 with k
    // 20 and w 60 gives 300 / 100 = 3 columns.
    int columns = fixedGrid ? GridCount(m_style.m_dFirstLimit)
                            : GridCount(std::floor(static_cast<double>(m_rectContent.Width()) / (2.0 * k + w)));
    // A fixed grid needs a row at least: the row height divides by the rows.
    int rows = fixedGrid ? GridCount(m_style.m_dSecondLimit) : (m_nEntryCount + columns - 1) / columns;
    // A single unfilled row gives up its empty columns, so 2 entries in 3 columns share the whole
    // width as 2.
    if (rows == 1 && m_nEntryCount < columns) {
        columns = m_nEntryCount;
    }

    CRect& c = m_rectContent;
    if (!fixedGrid) {
        // Rows below the legend's bottom would run past its edge, cut off unseen: the entries take more,
        // narrower columns (their texts then end in "..."), as many as leave each a key and a few letters.
        const int rowsFit = std::max(1, c.Height() / std::max(h, 1));
        if (rows > rowsFit) {
            // Continuing those numbers with a height of 35 and h 15, only 2 rows fit. The
            // narrowest column is 2 * 20 + 2 * 15 = 70, so the width takes 4; 5 would hold
            // everything, and the smaller number wins, leaving 4 columns by 2 rows.
            const int narrowest = std::max(2 * k + 2 * h, 1);
            columns =
                std::min((m_nEntryCount + rowsFit - 1) / rowsFit, std::max(columns, c.Width() / narrowest));
            rows = std::min(rowsFit, (m_nEntryCount + columns - 1) / columns);
        }
    }
    // More entries than cells: the last cell says how many more there are, so that none is left out unseen.
    m_nShownCount = m_nEntryCount;
    if (columns * rows < m_nEntryCount) {
        // One cell goes to the notice: 10 entries in 8 cells show 7, and the notice counts the
        // other 3.
        m_nShownCount = columns * rows - 1;
        CString more;
        more.Format(ChartString(IDS_SRG_LEGEND_MORE), m_nEntryCount - m_nShownCount);
        m_entries.SetLabelText(more, m_nShownCount, 1);
        while (m_entries.GetCount() > m_nShownCount + 1) {
            m_entries.RemoveLast();
        }
        const int rowHeight = h;
        // The widths are taken again because hidden entries no longer count and the notice does.
        measureEntries(m_nShownCount + 1);
        h = rowHeight; // the rows were counted at the height of all the entries
    }
    const int labels = m_entries.GetCount();
    // A text wider than its column leaves its key room: it ends in "..." where it would hide the key (a long
    // name pushed its key, and the other names, aligned to its end, past the legend's edge). A name that
    // leaves a few pixels of its key stays whole: its colour shows, and "Series 10" is no "Series ...".
    const int room = SRGTrunc(static_cast<double>(c.Width()) / columns - 0.4 * k);
    if (w > room && room > 0) {
        w = 0;
        for (int j = 0; j < labels; ++j) {
            SRGraphLabel* label = m_entries.GetLabel(j);
            if (label->GetOutlineSize().cx > room) {
                const CString text = label->GetText(1);
                // Each call changes the label: the shortened text stays in it until the next call.
                const auto widthWith = [&](int kept) {
                    m_entries.SetLabelText(text.Left(kept) + u"...", j, 1);
                    label->ComputeOutline(nullptr, 0);
                    return static_cast<int>(label->GetOutlineSize().cx);
                };
                int fits = 0;
                // Binary search for the longest start of the text that fits with the dots. The
                // whole text is known to be too wide, so the search stops one character short of
                // it.
                for (int low = 1, high = text.GetLength() - 1; low <= high;) {
                    const int middle = (low + high) / 2;
                    if (widthWith(middle) <= room) {
                        fits = middle;
                        low = middle + 1;
                    } else {
                        high = middle - 1;
                    }
                }
                // The last text tried may have been too long, so the best one is written again. If
                // none fitted, fits is 0 and only the dots remain.
                widthWith(fits);
            }
            w = std::max(w, static_cast<int>(label->GetOutlineSize().cx));
        }
    }
    if (m_bFitWidth) {
        // The rectangle shrinks but never grows: 3 columns with k 20 and w 60 need (24 + 60) * 3 =
        // 252, so a width of 300 loses 48. As c is a reference, m_rectContent itself changes, and
        // Paint clips to it.
        const int needed = SRGTrunc((1.2 * k + w) * columns);
        if (needed < c.Width()) {
            if (m_bAlignLeft) {
                c.right = c.left + needed;
            } else {
                c.left = c.right - needed;
            }
        }
    }
    if (m_bFitHeight) {
        const int needed = SRGTrunc(1.2 * h * rows);
        if (needed < c.Height()) {
            if (m_bAlignTop) {
                c.bottom = c.top + needed;
            } else {
                c.top = c.bottom - needed;
            }
        }
    }
    m_nColumns = columns;
    m_nRows = rows;

    const double cw = static_cast<double>(c.Width()) / columns;
    // A row is never lower than the tallest text, so rows that don't fit run past the bottom edge.
    // Both cell sizes use the rectangle after shrinking.
    const double rh = std::max(static_cast<double>(h), static_cast<double>(c.Height()) / rows);
    const bool keyLeft = m_style.HasOption(SRGLO_KEY_LEFT);
    for (int j = 0; j < labels; ++j) {
        const int r = j / columns;
        const int col = j - r * columns;
        SRGraphLabel* label = m_entries.GetLabel(j);
        label->SetSide(keyLeft ? SRGL_RIGHT_BELOW : SRGL_LEFT_BELOW);
        // With the key on the left the text starts 1.1 k into the cell; otherwise it ends w into
        // it and the key follows. With cw 84, k 20 and w 60, the second column's text starts at
        // 106 or ends at 144 from c.left.
        const int x = keyLeft ? c.left + SRGTrunc(col * cw + 1.1 * k) : c.left + SRGTrunc(col * cw + w);
        label->SetAnchor(x, c.top + SRGTrunc(r * rh));
    }
    m_nRowHeight = h;
}

void SRGraphLegend::Paint() {
    if (m_nEntryCount == 0) {
        return;
    }
    if (m_pChart) {
        m_pChart->ClipToRect(m_rectContent.left, m_rectContent.top, m_rectContent.right + 1, m_rectContent.bottom + 1,
                             RGN_COPY);
    }
    const int k = GetKeySize();
    m_entries.SetDrawFlag(1);
    m_entries.Draw();
    const bool keyLeft = m_style.HasOption(SRGLO_KEY_LEFT);
    const int mode = GetLegendMode();
    // The notice of further entries has a label but no key, which is why m_nShownCount ends the
    // loop and not the number of labels.
    for (int j = 0; j < m_nShownCount && j < static_cast<int>(m_entryItems.size()); ++j) {
        const POINT anchor = m_entries.GetLabel(j)->GetAnchorPoint();
        // Undoes the offsets LayOut put in the anchor. With the key on the right, a text ending at
        // 144 has its key from 146 to 166, and the next cell starts at 168.
        const int left = keyLeft ? SRGTrunc(anchor.x - 1.1 * k) : SRGTrunc(anchor.x + 0.1 * k);
        const int right = keyLeft ? SRGTrunc(anchor.x - 0.1 * k) : SRGTrunc(anchor.x + 1.1 * k);
        const auto [index, group] = m_entryItems[j];
        // Per item, the entry number is the position in the list; otherwise it counts from the
        // scope's first index or group, so a scope starting at group 3 begins with palette code 3.
        const int entry = mode == 4 ? j : (mode == 2 || mode == 6) ? j + m_nResolvedFirstItem : j + m_nResolvedFirstGroup;
        DrawKey(left, anchor.y, right, anchor.y + m_nRowHeight, index, group, entry);
    }
    if (mode == 4) {
        // The product is formed in 64 bits and held to INT_MAX, as it could overflow an int. Until
        // the next UpdateText, m_nEntryCount is then the size of the scope, 12 for 3 groups of 4.
        m_nEntryCount = static_cast<int>(std::min<long long>(static_cast<long long>(m_nItemCount) * m_nGroupCount, INT_MAX));
    }
}

void SRGraphLegend::Draw() {
    if (!m_nDrawnMark || !m_pDC) {
        return;
    }
    const BOOL logging = m_pChart ? m_pChart->IsFeedbackLogging() : FALSE;
    if (m_pChart) {
        m_pChart->SetFeedbackLogging(FALSE);
        m_pChart->PushClip();
    }
    // The destructor undoes the clip and the logging switch on each way out, an exception
    // included.
    struct Restore {
        SRGraph* chart;
        BOOL logging;
        ~Restore() {
            if (chart) {
                chart->PopClip();
                chart->SetFeedbackLogging(logging);
            }
        }
    } restore{m_pChart, logging};
    m_entries.SetParentGraph(m_pChart);
    m_entries.BeginDraw(m_pDC, m_pWindow);
    if (m_bLayoutPass) {
        LayOut();
    } else {
        Paint();
    }
}

void SRGraphLegend::DrawComponent(CDC* dc, CWnd* window) {
    m_pDC = dc;
    m_pWindow = window;
    // GetKeySize answers 30 until this is set, so it has to precede the layout pass.
    m_bDrawing = TRUE;
    PushClipState();
    m_savedPosition = m_rect;
    struct Restore {
        SRGraphLegend& legend;
        ~Restore() {
            legend.m_bLayoutPass = FALSE;
            legend.m_bDrawing = FALSE;
            legend.m_entries.EndDraw();
            legend.m_rect = legend.m_savedPosition;
            legend.PopClipState();
        }
    } restore{*this};
    m_bLayoutPass = TRUE;
    Draw();
    m_bLayoutPass = FALSE;
    DrawFill();
    DrawShadow();
    DrawBorder();
    // Painting comes after the fill, which would otherwise cover the entries.
    Draw();
    m_bChanged = FALSE;
}

// ---- Keys

void SRGraphLegend::DrawKey(int left, int top, int right, int bottom, int index, int group, int entry) {
    if (!m_pChart) {
        return;
    }
    SRGraphData* item = m_pChart->FindItem(index, group);
    SRGraphStyle& style = item->GetStyle();
    // The feedback entry of what is drawn now; the palette colours follow it as the display's do its groups.
    m_nReserved = entry;
    m_nPaletteCode = entry;
    int keyType = m_style.GetKeyType();
    // Type 5 defers to the item's own key type. If that is 5 as well, DrawCustomKey gets the call.
    if (keyType == 5) {
        keyType = style.GetKeyType();
    }
    const int middle = (top + bottom) / 2;
    const bool lineKeys = !m_style.HasOption(SRGLO_NO_LINE_KEYS);
    const int lineFlag = style.GetLineKind() == 2 ? 1 : 0;
    const auto line = [&] { DrawDataLine(left, middle, right, middle, &style, entry, lineFlag, item); };
    const auto box = [&] {
        const POINT points[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        FillPolygon(points, 5, &style, 0);
    };
    const auto symbol = [&] { DrawDataSymbol((left + right) / 2, middle, &style, item); };
    switch (keyType) {
    case 0:
        break;
    case 1:
        // This type follows the display: a line sample for the line-like styles, a filled box for
        // the rest, and a plain line when there is no display. SRGLO_NO_LINE_KEYS drops the line
        // here only; key type 2 draws it regardless.
        if (!m_pDisplay) {
            if (lineKeys) {
                line();
            }
        } else if (const int displayStyle = m_pDisplay->GetStyle().GetGraphStyle(); LineKeyStyle(displayStyle)) {
            if (lineKeys) {
                line();
            }
            if (style.GetShapeKind() != 4 && displayStyle != 0x1F) {
                symbol();
            }
        } else {
            box();
        }
        break;
    case 2:
        line();
        break;
    case 3:
        box();
        break;
    case 4:
        symbol();
        break;
    default:
        DrawCustomKey(left, top, right, bottom, index, group, entry);
        break;
    }
}

// ---- Template and archive

void SRGraphLegend::WriteTemplateKeyword(SRGTemplateWriter& writer) {
    writer.WriteText(u"legend ");
}

void SRGraphLegend::WriteTemplateExtraPart(SRGTemplateWriter& writer) {
    // The fields must keep the order ReadTemplateTypePart scans. The fourth is the option turned
    // round: 1 means line keys are drawn.
    writer.WriteFormat(u" %d %f %d %d %d ", GetLegendStyle(), m_dKeySize, GetLegendMode(),
                       m_style.HasOption(SRGLO_NO_LINE_KEYS) ? 0 : 1, m_style.GetKeyType());
}

int SRGraphLegend::ReadTemplateTypePart(const CString& text) {
    // The base class reads its part first and reports its length; the legend's numbers start
    // there, and the returned sum covers both parts.
    const int used = SRGraphTitle::ReadTemplateTypePart(text);
    int bits = 0, mode = 0, lineKeys = 0, keyType = 0, legendUsed = 0;
    double keySize = 0.0;
    // %n isn't counted in the result, so 5 means that all the numbers were read. Only the key type
    // may be missing.
    const int read = swscanf(text.Mid(used), u" %d %lf %d %d %d%n", &bits, &keySize, &mode, &lineKeys, &keyType,
                             &legendUsed);
    if (read < 4) {
        ThrowSRGraphException(SRGE_TEMPLATE_LEGEND);
    }
    if (read == 4) {
        // %n counts only after a fifth number; measure the four again.
        swscanf(text.Mid(used), u" %d %lf %d %d%n", &bits, &keySize, &mode, &lineKeys, &legendUsed);
    }
    SetLegendStyle(bits);
    m_dKeySize = keySize;
    SetLegendMode(mode);
    m_style.SetOption(SRGLO_NO_LINE_KEYS, lineKeys == 0);
    // Four numbers alone give key type 1; the mask keeps a larger value within the 4-bit field.
    SetKeyType(read >= 5 ? (keyType & 0xF) : 1);
    return used + legendUsed;
}

void SRGraphLegend::Serialize(CArchive& ar) {
    SRGraphTitle::Serialize(ar);
    if (ar.IsStoring()) {
        // Reading must follow this order exactly. The mode, key type and options lie in m_style
        // and aren't written here.
        ar << static_cast<LONG>(m_bFitWidth) << static_cast<LONG>(m_bFitHeight) << static_cast<LONG>(m_bAlignLeft)
           << static_cast<LONG>(m_bAlignTop) << m_dKeySize;
        return;
    }
    LONG fitWidth = 0, fitHeight = 0, alignLeft = 0, alignTop = 0;
    ar >> fitWidth >> fitHeight >> alignLeft >> alignTop >> m_dKeySize;
    m_bFitWidth = fitWidth;
    m_bFitHeight = fitHeight;
    m_bAlignLeft = alignLeft;
    m_bAlignTop = alignTop;
}
