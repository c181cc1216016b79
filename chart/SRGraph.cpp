/*
 * Holds a chart's two stores, the list of components that show it and the list of groups with
 * their data items, and owns the objects in both. Components carry a pointer back to the chart,
 * which AddComponent sets. Groups are reached by number through GetGroup, which can create missing
 * ones and remembers its last place in the list. Changes to annotations and styles mark the
 * components as changed through InvalidateAll. Serialize writes components, style, annotations and
 * groups in a fixed order and rebuilds them in the same order.
 */
#include "chart/SRGraph.h"

#include "chart/ChartResourceIds.h"
#include "chart/ChartStrings.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGCompoundComponent.h"
#include "chart/SRGCompoundDisplay.h"
#include "chart/SRGDecimalScale.h"
#include "chart/SRGGridLines.h"
#include "chart/SRGIndexScale.h"
#include "chart/SRGTextPanel.h"
#include "chart/SRGTickMarks.h"
#include "chart/SRGraphBackground.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphDynamicData.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphFeedback.h"
#include "chart/SRGraphLabelBlock.h"
#include "chart/SRGraphLegend.h"
#include "chart/SRGraphTitle.h"

#include "platform/base/CArchive.h"
#include "platform/base/MessageBoxConstants.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

IMPLEMENT_SERIAL(SRGraph, CObject, VERSIONABLE_SCHEMA | 1)

SRGraph::SRGraph() {
    m_style.SetKind(3);
    m_defaultStyle.SetKind(2);
}

SRGraph::~SRGraph() {
    // The lists hold bare pointers, so removing their entries alone would leave the objects
    // behind.
    for (POSITION pos = m_shapes.GetHeadPosition(); pos;) {
        delete m_shapes.GetNext(pos);
    }
    m_shapes.RemoveAll();
    DeleteGroups();
    DeleteComponents();
    DeleteFeedback();
    m_offscreenBitmap.DeleteObject();
    m_palette.DeleteObject();
    // The map owns the pens GetPen handed out. GetNextAssoc has already moved on when a pen is
    // deleted, and the map is emptied before its pointers can be used again.
    for (POSITION pos = m_pens.GetStartPosition(); pos;) {
        CString key;
        CObject* pen = nullptr;
        m_pens.GetNextAssoc(pos, key, pen);
        delete pen;
    }
    m_pens.RemoveAll();
}

void SRGraph::ReportTemplateError(const CString& line) {
    ChartMessageBox(ChartString(IDS_SRG_TEMPLATE_SYNTAX) + line, MB_ICONEXCLAMATION);
}

// ---- Components

POSITION SRGraph::AddComponent(SRGraphComponent* component) {
    // From here on the chart owns the component and deletes it in DeleteComponents or
    // DeleteTaggedComponents.
    component->SetParentGraph(this);
    return m_components.AddTail(component);
}

namespace {
SRGraphDisplay* NewStyledDisplay(DWORD graphStyle, DWORD axisStyle) {
    auto* display = new SRGraphDisplay;
    SRGraphStyle& style = display->GetStyle();
    // The low 16 bits stay, the third byte comes from the graph style and the top byte from the
    // axis style. A type of 0x00000001 with 0x00120034 and 0x05000006 becomes 0x05120001.
    style.m_dwChartType = (style.m_dwChartType & 0x0000FFFF) | (graphStyle & 0x00FF0000) | (axisStyle & 0xFF000000);
    style.m_bChanged = TRUE;
    return display;
}

// The usual frame: the display and a value scale with its tick marks and grid lines on the left, an index
// scale with its own on the bottom.
SRGCompoundDisplay* NewCompoundDisplay(SRGraphDisplay* display) {
    auto* compound = new SRGCompoundDisplay;
    compound->SetLeftDisplay(display);
    compound->SetLeftScale(new SRGDecimalScale);
    compound->SetLeftTickMarks(new SRGTickMarks);
    compound->SetLeftGridLines(new SRGGridLines);
    compound->SetBottomScale(new SRGIndexScale);
    compound->SetBottomTickMarks(new SRGTickMarks);
    compound->SetBottomGridLines(new SRGGridLines);
    return compound;
}
} // namespace

// An unknown type gives null and leaves the chart as it was. Otherwise the returned component
// already belongs to the chart, and the caller must not delete it.
SRGraphComponent* SRGraph::CreateComponent(int type, int unitMode, const RECT& rect, DWORD border, DWORD shadow,
                                           DWORD fill, DWORD graphStyle, DWORD axisStyle) {
    SRGraphComponent* component = nullptr;
    switch (type) {
    case IDS_SRG_TYPE_BACKGROUND:
        component = new SRGraphBackground;
        break;
    case IDS_SRG_TYPE_DISPLAY:
        component = NewStyledDisplay(graphStyle, axisStyle);
        break;
    case IDS_SRG_TYPE_TITLE:
        component = new SRGraphTitle;
        break;
    case IDS_SRG_TYPE_LABEL:
        component = new SRGraphLabel;
        break;
    case IDS_SRG_TYPE_LABEL_BLOCK:
        component = new SRGraphLabelBlock;
        break;
    case IDS_SRG_TYPE_COMPOUND_DISPLAY:
        component = NewCompoundDisplay(NewStyledDisplay(graphStyle, axisStyle));
        break;
    case IDS_SRG_TYPE_LEGEND:
        component = new SRGraphLegend;
        break;
    case IDS_SRG_TYPE_TEXT_PANEL:
        component = new SRGTextPanel;
        break;
    default:
        return nullptr;
    }
    component->SetUnitMode(unitMode);
    component->SetRectValues(rect);
    DWORD& secondary = component->GetStyle().m_dwSecondary;
    // Border, shadow and fill take four bits each and arrive already in place, not shifted: 0x2,
    // 0x30 and 0x400 combine to 0x432. The bits above the lowest twelve are kept.
    secondary = (secondary & ~0xFFFu) | (border & 0xF) | (shadow & 0xF0) | (fill & 0xF00);
    AddComponent(component);
    return component;
}

void SRGraph::DeleteTaggedComponents(const CString& tag) {
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        // GetNext moves pos past the entry, so the entry's own position is kept for RemoveAt and
        // the walk goes on from a position that is still valid.
        POSITION at = pos;
        auto* component = static_cast<SRGraphComponent*>(m_components.GetNext(pos));
        if (component->GetStyle().m_strShapeName == tag) {
            m_components.RemoveAt(at);
            delete component;
        }
    }
}

// Gives the first match in list order, or null. Children inside a compound are not searched.
SRGraphComponent* SRGraph::FindTaggedComponent(const CString& tag) {
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        auto* component = static_cast<SRGraphComponent*>(m_components.GetNext(pos));
        if (component->GetStyle().m_strShapeName == tag) {
            return component;
        }
    }
    return nullptr;
}

void SRGraph::DeleteComponents() {
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        delete m_components.GetNext(pos);
    }
    m_components.RemoveAll();
    // The remembered position pointed into the list just emptied.
    m_posCurrentComponent = nullptr;
}

// Finds the n-th component of a type, counting from 0; type -1 counts every entry of the chart's
// own list. With a real type, a compound's children come right after the compound itself, and the
// count so far is handed on to FindChild.
SRGraphComponent* SRGraph::FindComponent(int n, int type) {
    int counter = 0;
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        auto* component = static_cast<SRGraphComponent*>(m_components.GetNext(pos));
        if (type == -1 || component->GetComponentType() == type) {
            if (counter == n) {
                return component;
            }
            ++counter;
        }
        // ReservedZero answering 1 is what marks a component as a compound, and the cast below
        // relies on it.
        if (type != -1 && component->ReservedZero() == 1) {
            if (SRGraphComponent* found = static_cast<SRGCompoundComponent*>(component)->FindChild(n, type, counter)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Leaves position behind the component it returns, so calling again with the same variable finds
// the next match. Null means the list is exhausted.
SRGraphComponent* SRGraph::GetNextComponentOfType(POSITION& position, int type) {
    while (position) {
        auto* component = static_cast<SRGraphComponent*>(m_components.GetNext(position));
        if (type == -1 || component->GetComponentType() == type) {
            return component;
        }
    }
    return nullptr;
}

// The position is that of the match itself, so GetNextComponentOfType started from it returns this
// same component first.
POSITION SRGraph::FindComponentPosition(int type) {
    if (type == -1) {
        return m_components.GetHeadPosition();
    }
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (static_cast<SRGraphComponent*>(m_components.GetNext(pos))->GetComponentType() == type) {
            return at;
        }
    }
    return nullptr;
}

// This and the three setters below read the whole scope and write it back with one bound replaced,
// since SetScope takes all four together. A component that is not found is silently passed over.
void SRGraph::SetComponentMinIndex(int n, int value, int type) {
    if (SRGraphComponent* c = FindComponent(n, type)) {
        int first, last, firstGroup, lastGroup;
        c->GetScope(first, last, firstGroup, lastGroup);
        c->SetScope(value, last, firstGroup, lastGroup);
    }
}

void SRGraph::SetComponentMaxIndex(int n, int value, int type) {
    if (SRGraphComponent* c = FindComponent(n, type)) {
        int first, last, firstGroup, lastGroup;
        c->GetScope(first, last, firstGroup, lastGroup);
        c->SetScope(first, value, firstGroup, lastGroup);
    }
}

void SRGraph::SetComponentMinGroup(int n, int value, int type) {
    if (SRGraphComponent* c = FindComponent(n, type)) {
        int first, last, firstGroup, lastGroup;
        c->GetScope(first, last, firstGroup, lastGroup);
        c->SetScope(first, last, value, lastGroup);
    }
}

void SRGraph::SetComponentMaxGroup(int n, int value, int type) {
    if (SRGraphComponent* c = FindComponent(n, type)) {
        int first, last, firstGroup, lastGroup;
        c->GetScope(first, last, firstGroup, lastGroup);
        c->SetScope(first, last, firstGroup, value);
    }
}

void SRGraph::InvalidateAll() {
    // While the flag stands the walk is skipped, so setting a long series of annotations marks the
    // components once instead of once per text.
    if (m_bAllInvalidated) {
        return;
    }
    m_bAllInvalidated = TRUE;
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        static_cast<SRGraphComponent*>(m_components.GetNext(pos))->SetChanged(TRUE);
    }
}

void SRGraph::InvalidateComponents(CWnd* window, int mode, int extra) {
    // The redraw fields are set before the loop, so they are in place when the first component's
    // Invalidate runs.
    m_nRedrawMode = mode;
    m_nRedrawExtra = extra;
    m_bPartialRedraw = TRUE;
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        static_cast<SRGraphComponent*>(m_components.GetNext(pos))->Invalidate(window);
    }
}

void SRGraph::SetAnnotationKey(int key) {
    m_nAnnotationKey = key;
    InvalidateAll();
}

// ---- Groups and items

SRGraphDataList* SRGraph::NewGroup() {
    return new SRGraphDataList;
}

void SRGraph::DeleteGroups() {
    for (POSITION pos = m_groups.GetHeadPosition(); pos;) {
        delete m_groups.GetNext(pos);
    }
    m_groups.RemoveAll();
    // The cursor holds a position inside the emptied list; left as it was, the next GetGroup would
    // start from a node that no longer exists.
    m_posGroupCursor = nullptr;
    m_nGroupCursor = -1;
}

// A negative number raises the range exception even with create set. With create, the gap up to
// the number is filled too: asking for group 5 of a chart with 2 groups adds four, numbers 2 to 5.
SRGraphDataList* SRGraph::GetGroup(int group, BOOL create) {
    if (group < 0) {
        ThrowSRGraphException(SRGE_GROUP_RANGE);
    }
    SRGraphDataList* list = nullptr;
    if (group >= m_groups.GetCount()) {
        if (!create) {
            ThrowSRGraphException(SRGE_GROUP_RANGE);
        }
        while (m_groups.GetCount() <= group) {
            // As an element: AddTail of a list would append its (no) elements.
            m_groups.AddTail(static_cast<CObject*>(NewGroup()));
        }
        // The cursor's number and position have to change together, as SRGWalkTo takes them as a
        // pair.
        m_nGroupCursor = group;
        m_posGroupCursor = m_groups.GetTailPosition();
        list = static_cast<SRGraphDataList*>(m_groups.GetTail());
    } else {
        list = static_cast<SRGraphDataList*>(m_groups.GetAt(SRGWalkTo(m_groups, group, m_nGroupCursor, m_posGroupCursor)));
    }
    // During a drawing a hidden group answers as if it did not exist, with the same code as a
    // missing one. Callers that handle that code, such as FindItem, skip it without a test of
    // their own.
    if (m_bInDraw && list->GetStyle().HasOption(SRGO_HIDDEN_GROUP)) {
        ThrowSRGraphException(SRGE_GROUP_RANGE);
    }
    return list;
}

SRGraphDataList* SRGraph::GetNextGroup(POSITION& position) {
    return static_cast<SRGraphDataList*>(m_groups.GetNext(position));
}

SRGraphData* SRGraph::FindItem(int item, int group) {
    // A missing group or item answers the dummy without the exception a routine walking past the store would
    // otherwise raise and catch for every position.
    if (group < 0 || group >= m_groups.GetCount()) {
        // The dummy is one shared member, so a caller must not write to what it gets here: the
        // change would show in later answers for missing items.
        return &m_dummy;
    }
    try {
        SRGraphDataList* list = GetGroup(group, FALSE);
        // A dynamic list is not checked against its count; its own GetItem decides, and a range
        // exception from it is caught below.
        if (!list->IsDynamic() && (item < 0 || item >= list->GetCount())) {
            return &m_dummy;
        }
        return list->GetItem(item, FALSE);
    } catch (SRGraphException* e) {
        // The code is copied because e is gone after Delete. An exception swallowed here must be
        // deleted here, while one passed on has to stay alive for the next handler.
        const int code = e->m_nCode;
        if (code == SRGE_GROUP_RANGE || code == SRGE_INDEX_RANGE) {
            e->Delete();
            return &m_dummy;
        }
        throw;
    }
}

SRGraphData* SRGraph::GetItem(int item, int group) {
    // Both calls ask for creation, so GetItemValue, which comes through here, can add a missing
    // group just by reading. FindItem is the way to look without adding groups.
    return GetGroup(group, TRUE)->GetItem(item, TRUE);
}

double SRGraph::GetItemValue(int item, int group) {
    return GetItem(item, group)->GetValue(FALSE);
}

int SRGraph::GetGroupItemCount(int group, BOOL create) {
    return GetGroup(group, create)->GetItemCount();
}

void SRGraph::ShiftInValue(int group, double value, BOOL atHead) {
    GetGroup(group, TRUE)->ShiftInValue(value, atHead);
}

void SRGraph::SetItemValue(int item, int group, double value, BOOL applyDefaultStyle) {
    SRGraphData* data = GetItem(item, group);
    data->SetValue(value);
    // The whole style is replaced by the default, not merged with it. The components are not
    // marked as changed here, unlike in the annotation setters below.
    if (applyDefaultStyle) {
        data->GetStyle() = m_defaultStyle;
    }
    m_bEmpty = FALSE;
}

void SRGraph::SetItemAnnotation(int item, int group, const CString& text) {
    // Writes the text for key 1 whatever key the chart currently shows.
    GetItem(item, group)->SetAnnotationForKey(1, text);
    InvalidateAll();
}

void SRGraph::SetGroupAnnotation(int group, const CString& text, BOOL clearFirst) {
    SRGraphAnnotationList& annotations = GetGroup(group, TRUE)->GetAnnotations();
    // Clearing drops the group's texts for all keys, not just the one set next.
    if (clearFirst) {
        annotations.RemoveAll();
    }
    annotations.SetText(1, text);
    InvalidateAll();
}

const CString& SRGraph::GetGroupAnnotation(int group, int key) {
    return GetGroup(group, FALSE)->GetAnnotation(key);
}

// The group comes before the item here, the reverse of GetItem and SetItemAnnotation. A chart
// without groups gives an empty text, but a missing group in a chart that has some raises the
// range exception.
const CString& SRGraph::GetItemAnnotation(int group, int item, int key) {
    if (m_groups.IsEmpty()) {
        // A reference is returned, so the empty text has to live in a member; it is emptied again
        // in case the member was used for something else.
        m_strScratch.Empty();
        return m_strScratch;
    }
    return GetGroup(group, FALSE)->GetItem(item, FALSE)->GetAnnotation(key);
}

void SRGraph::ApplyStyleRange(int firstGroup, int lastGroup, int firstItem, int lastItem, const SRGraphStyle& style,
                              BOOL includeGroups) {
    const int groups = GetGroupCount();
    // For each of the four bounds -1 means open. The last group is also cut to the groups present,
    // so the loop does not ask for ones that do not exist.
    if (lastGroup == -1 || lastGroup >= groups) {
        lastGroup = groups - 1;
    }
    if (lastItem == -1) {
        lastItem = GetMaxItemCount() - 1;
    }
    firstGroup = firstGroup == -1 ? 0 : firstGroup;
    firstItem = firstItem == -1 ? 0 : firstItem;
    for (int g = firstGroup; g <= lastGroup; ++g) {
        // The try block is inside the loop, so a group that raises an exception does not keep the
        // later ones from getting the style.
        try {
            SRGraphDataList* list = GetGroup(g, FALSE);
            if (includeGroups) {
                list->GetStyle() = style;
            }
            // Groups may differ in length: a last item of 9 stops at 3 in a group of 4 items.
            const int last = std::min(lastItem, list->GetItemCount() - 1);
            for (int i = firstItem; i <= last; ++i) {
                list->GetItem(i, FALSE)->GetStyle() = style;
            }
        } catch (SRGraphException* e) {
            // Range errors are expected here, for instance from a hidden group during a drawing,
            // and pass silently. Other errors are reported, and the loop continues either way.
            if (e->m_nCode != SRGE_GROUP_RANGE && e->m_nCode != SRGE_INDEX_RANGE) {
                ReportSRGraphException(e);
            }
            e->Delete();
        }
    }
    InvalidateAll();
}

void SRGraph::ClearAll() {
    // The chart's own style, its default style, the pens and the palette stay for further use.
    m_annotations.RemoveAll();
    DeleteGroups();
    DeleteComponents();
    DeleteFeedback();
    m_bEmpty = TRUE;
}

// ---- Pens and palette

CPen* SRGraph::GetPen(int style, int width, COLORREF colour) {
    // The key has ten letters and a terminator: style, width, then the colour's eight hexadecimal
    // digits, lowest first, with A for 0 to P for 15. Style 0, width 1 and colour 0x0000FF give
    // ABPPAAAAAA.
    char16_t key[11];
    key[0] = static_cast<char16_t>(u'A' + style);
    key[1] = static_cast<char16_t>(u'A' + width);
    for (int i = 0; i < 8; ++i) {
        key[2 + i] = static_cast<char16_t>(u'A' + ((colour >> (4 * i)) & 0xF));
    }
    key[10] = 0;
    CObject* found = nullptr;
    if (m_pens.Lookup(key, found)) {
        return static_cast<CPen*>(found);
    }
    auto* pen = new CPen(style, width, colour);
    // The map keeps the pen until the chart is destroyed, so callers share it and must not delete
    // it.
    m_pens.SetAt(key, pen);
    return pen;
}

void SRGraph::CreateDefaultPalette(CPalette* palette) {
    // A palette that already has a handle is left as it is.
    if (!palette || palette->m_hObject) {
        return;
    }
    // Laid out like LOGPALETTE, which declares just one entry, with room for all 256; the cast
    // below depends on the fields matching in order and size.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } table{};
    table.version = 0x300;
    table.count = 256;
    for (int i = 0; i < 256; ++i) {
        // The index splits into three bits of red, three of green and two of blue, each stretched
        // to 0 to 255. Index 10 has red 2 and green 1, giving 72, 36 and 0; index 255 gives white.
        table.entries[i].peRed = static_cast<BYTE>((i & 7) * 255 / 7);
        table.entries[i].peGreen = static_cast<BYTE>(((i >> 3) & 7) * 255 / 7);
        table.entries[i].peBlue = static_cast<BYTE>(((i >> 6) & 3) * 255 / 3);
        table.entries[i].peFlags = 0;
    }
    palette->CreatePalette(reinterpret_cast<LPLOGPALETTE>(&table));
}

// ---- Archive

void SRGraph::SerializeComponents(CArchive& ar) {
    if (ar.IsStoring()) {
        SRGWriteList(ar, m_components);
        return;
    }
    // Components are read into a list of their own and then go through AddComponent, which gives
    // each its pointer to the chart. They are appended, so components already present remain.
    CObList loaded;
    try {
        SRGReadOwnedList(ar, loaded, RUNTIME_CLASS(SRGraphComponent));
    } catch (...) {
        // What was read before the failure is still taken over, so that the chart owns and later
        // deletes it; the error then goes on to the caller.
        for (POSITION pos = loaded.GetHeadPosition(); pos;) {
            AddComponent(static_cast<SRGraphComponent*>(loaded.GetNext(pos)));
        }
        throw;
    }
    for (POSITION pos = loaded.GetHeadPosition(); pos;) {
        AddComponent(static_cast<SRGraphComponent*>(loaded.GetNext(pos)));
    }
    m_bAllInvalidated = TRUE;
}

void SRGraph::Serialize(CArchive& ar) {
    SerializeComponents(ar);
    m_style.Serialize(ar);
    if (ar.IsLoading()) {
        // Old texts go first, so none of the former chart's annotations remain among the loaded
        // ones.
        m_annotations.RemoveAll();
    }
    m_annotations.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_bOffscreen) << static_cast<LONG>(m_bEmpty) << static_cast<LONG>(m_nCurrentGroup)
           << static_cast<LONG>(m_groups.GetCount());
        for (POSITION pos = m_groups.GetHeadPosition(); pos;) {
            // Groups are written through their own Serialize without class information, which is
            // why loading makes the objects with NewGroup. The count stored before them tells
            // loading how many to expect.
            static_cast<SRGraphDataList*>(m_groups.GetNext(pos))->Serialize(ar);
        }
        ar << static_cast<LONG>(m_nAnnotationKey);
        return;
    }
    LONG offscreen = 0, empty = 0, current = 0, groups = 0, key = 0;
    ar >> offscreen >> empty >> current >> groups;
    m_bOffscreen = offscreen;
    m_bEmpty = empty;
    m_nCurrentGroup = current;
    // Runs after the header fields are read and before the first new group is added, and it resets
    // the group cursor as well.
    DeleteGroups();
    for (LONG g = 0; g < groups; ++g) {
        SRGraphDataList* group = NewGroup();
        // The group joins the list before it is read, so the chart already owns it if its
        // Serialize throws.
        m_groups.AddTail(static_cast<CObject*>(group));
        group->Serialize(ar);
    }
    ar >> key;
    m_nAnnotationKey = key;
    m_bAllInvalidated = TRUE;
}
