/*
 * Keeps an ordered, owned list of labels, places them one after another and draws those that find
 * room. Draw gathers the ground already taken in one region: each label gets its outline, may
 * slide or be nudged, and is then tested by Place against that region, the permitted area and the
 * other named points. A label that fails is skipped; one that passes may join the region, so list
 * order is priority. The named points must run in the same order as the labels, and removing
 * labels has to reset the list cursor. Outside drawing, ArrangeLabels spreads the anchors and
 * SavePositions records them.
 */
#include "chart/SRGraphLabelBlock.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphException.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(SRGraphLabelBlock, SRGraphLabel, VERSIONABLE_SCHEMA | 1)

namespace {
// Pushing gives up after so many steps: no overlap can outlast that many moves of a pixel or more.
constexpr int kMaxPushSteps = 100000;
} // namespace

// Deletes the points but not the list object, which is left empty and ready for use. Entries must
// come from new, as SavePositions makes them.
void SRGFreePositions(CPtrList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        delete static_cast<POINT*>(list.GetNext(pos));
    }
    list.RemoveAll();
}

SRGraphLabelBlock::SRGraphLabelBlock() {
    m_nType = IDS_SRG_TYPE_LABEL_BLOCK;
    // Any nibble but 0xA means hide mode, so a new block hides overlapping labels until its style
    // says push.
    m_style.SetTagNibble(0x9);
}

SRGraphLabelBlock::~SRGraphLabelBlock() {
    RemoveAll();
    DeleteOwnedPositions();
}

// A list set from outside is only forgotten; one made by SavePositions is freed with its points.
// Either way the block ends with no list.
void SRGraphLabelBlock::DeleteOwnedPositions() {
    if (m_bOwnsPositions && m_pPositions) {
        SRGFreePositions(*m_pPositions);
        delete m_pPositions;
    }
    m_pPositions = nullptr;
    m_bOwnsPositions = FALSE;
}

void SRGraphLabelBlock::SetParentGraph(SRGraph* chart) {
    SRGraphLabel::SetParentGraph(chart);
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        label->SetParentGraph(chart);
        // The label's own flags are handed back unchanged; only the block it belongs to is set
        // anew.
        label->SetOwnerBlock(this, label->IsInBlock(), label->HasOwnStyle());
    }
}

void SRGraphLabelBlock::CreateTitleFont() {
    // An external font takes precedence over the block's own size and is used exactly as given.
    if (m_pExternalFont) {
        ReplaceFont(*m_pExternalFont);
        return;
    }
    // The block's font stands upright: its labels turn their own text.
    LOGFONTW font;
    MakeLogFont(font, GetFontSize(), 0, m_pDC);
    ReplaceFont(font);
}

void SRGraphLabelBlock::DrawComponent(CDC* dc, CWnd* window) {
    SRGraphComponent::DrawComponent(dc, window);
}

// ---- Labels

void SRGraphLabelBlock::AttachLabel(SRGraphLabel* label, BOOL ownStyle) {
    label->SetOwnerBlock(this, TRUE, ownStyle);
    label->SetParentGraph(m_pChart);
    // From here the block owns the label: RemoveLast, RemoveAll and the destructor delete it, so
    // it must come from new and be in no other block.
    m_labels.AddTail(label);
}

void SRGraphLabelBlock::AttachPointLabel(SRGraphLabel* label, POINT point) {
    AttachLabel(label, TRUE);
    // Labels and named points both grow at the end, which keeps them in the same order. RemoveLast
    // and the single walk in Draw depend on that.
    m_namedPoints.emplace_back(label, point);
}

SRGraphLabel* SRGraphLabelBlock::AddLabel(const CString& text) {
    auto* label = new SRGraphLabel;
    AttachLabel(label, FALSE);
    // The text is set after attaching because it is stored under the chart's current annotation
    // key, and the label has its chart only then. The returned label stays the block's.
    label->SetText(text);
    return label;
}

void SRGraphLabelBlock::SetLabelText(const CString& text, int index, int key) {
    if (index >= 0 && index < GetCount()) {
        GetLabel(index)->SetTextForKey(key, text);
        return;
    }
    // With 2 labels and index 5, three empty ones are added as 2, 3 and 4, and the text goes to
    // the new label 5. A negative index skips the loop and simply appends one label.
    while (GetCount() < index) {
        AddLabel(CString());
    }
    AddLabel(CString())->SetTextForKey(key, text);
}

SRGraphLabel* SRGraphLabelBlock::GetLabel(int index) {
    if (m_labels.IsEmpty()) {
        return nullptr;
    }
    if (index == -1) {
        return static_cast<SRGraphLabel*>(m_labels.GetHead());
    }
    if (index == -2) {
        return static_cast<SRGraphLabel*>(m_labels.GetTail());
    }
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    // The cursor carries a place in the list from one call to the next, so that stepping through
    // the indices need not start at the head each time.
    return static_cast<SRGraphLabel*>(m_labels.GetAt(SRGWalkTo(m_labels, index, m_nCursor, m_posCursor)));
}

void SRGraphLabelBlock::RemoveLast() {
    if (!m_labels.IsEmpty()) {
        // Only some labels name a point, so the last pair goes only when it belongs to the label
        // being removed. It would otherwise keep a pointer to a deleted label.
        if (!m_namedPoints.empty() && m_namedPoints.back().first == m_labels.GetTail()) {
            m_namedPoints.pop_back();
        }
        delete m_labels.RemoveTail();
        // The cursor may stand on the entry just removed.
        m_nCursor = -1;
        m_posCursor = nullptr;
    }
}

void SRGraphLabelBlock::RemoveAll() {
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        delete m_labels.GetNext(pos);
    }
    m_labels.RemoveAll();
    m_namedPoints.clear();
    m_nCursor = -1;
    m_posCursor = nullptr;
}

void SRGraphLabelBlock::SetAllSides(int side) {
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        static_cast<SRGraphLabel*>(m_labels.GetNext(pos))->SetSide(side);
    }
}

// The factors matter only in push mode, where Place multiplies the overlap's size by them. If both
// are 0, an overlap there ends in an exception.
void SRGraphLabelBlock::SetMoveFactors(double fx, double fy) {
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        label->SetMoveFactors(fx, fy);
        label->SetMoveMode(FALSE);
    }
}

void SRGraphLabelBlock::SetAllAngles(double degrees) {
    // Rounds to a tenth of a degree, then brings the angle into 0 to 360. For example, -45 becomes
    // 315.
    double angle = std::floor(degrees * 10.0 + 0.5) / 10.0;
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0) {
        angle += 360.0;
    }
    // The nearest quarter turn and the distance from it: 89.7 gives quarter 1 and rest -0.3, so it
    // counts as exactly 90 degrees; 359.8 gives quarter 4, which the mask turns into 0; 315 gives
    // rest -45 and stays a free angle.
    int quarter = SRGTrunc(angle / 90.0 + 0.5);
    const double rest = angle - 90.0 * quarter;
    // Within half a degree below a full turn is a turn of 0.
    quarter &= 3;
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        if (std::fabs(rest) >= 0.5) {
            label->SetAngleDegrees(angle);
            // A mode outside 0 to 3 clears the rotation-mode flag, so the free angle just set is
            // not taken for a quarter turn.
            label->SetRotationMode(4);
        } else {
            label->SetRotationMode(quarter);
        }
    }
}

void SRGraphLabelBlock::ArrangeLabels(int x1, int y1, int x2, int y2) {
    const int n = GetCount();
    // Five labels from 0 to 100 have d = 4 and land on 0, 25, 50, 75 and 100. A single label has d
    // = 1 and starts at i = 1, which puts it at the end point. Each place is reckoned from the
    // start, so truncation does not add up, and d is a double to keep the fractions.
    const double d = n < 2 ? 1.0 : n - 1;
    int i = n == 1 ? 1 : 0;
    for (POSITION pos = m_labels.GetHeadPosition(); pos; ++i) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        const int x = x1 + SRGTrunc((x2 - x1) / d * i);
        const int y = y1 + SRGTrunc((y2 - y1) / d * i);
        label->SetAnchorPixels(x, y);
    }
    SavePositions();
}

void SRGraphLabelBlock::SetPositionList(CPtrList* list) {
    // Setting the same list again must change nothing: going on would free an owned list and then
    // keep a pointer to it.
    if (list == m_pPositions) {
        return;
    }
    DeleteOwnedPositions();
    m_pPositions = list;
}

void SRGraphLabelBlock::SavePositions(int dx, int dy) {
    if (!m_bKeepPositions) {
        return;
    }
    if (!m_pPositions) {
        m_pPositions = new CPtrList(10);
        m_bOwnsPositions = TRUE;
    }
    // The old points are deleted even when the list came from outside, so its owner must not hold
    // on to them. The new list has one entry per label, in label order, including labels with
    // empty text.
    SRGFreePositions(*m_pPositions);
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        const POINT anchor = label->GetAnchorPoint();
        m_pPositions->AddTail(new POINT{anchor.x + dx, anchor.y + dy});
    }
}

CString SRGCutText(CDC* dc, const CString& text, int width) {
    if (dc->GetTextExtent(text).cx <= width) {
        return text;
    }
    // Room for the three dots the cut may add.
    std::u16string buffer = text.str() + std::u16string(4, u'\0');
    CRect box(0, 0, width, 0);
    // DT_CALCRECT measures without drawing, and DT_MODIFYSTRING writes the shortened text back
    // into the buffer. DT_NOPREFIX keeps an ampersand an ordinary character. The result is read up
    // to the first null, so the padding drops off.
    dc->DrawTextW(buffer.data(), text.GetLength(), &box,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    return CString(buffer.c_str());
}

// ---- Drawing

// The region a label must keep clear of what was drawn: its outline, and for text along a side or across it
// a gap at both ends of the line, as wide as a quarter of the text's height, so that neighbours never run
// together into one word ("100" and "110" read as "100110").
HRGN SRGraphLabelBlock::SpacedRegion(SRGraphLabel* label) const {
    const std::vector<POINT>& outline = label->GetOutline();
    // Half turns fold together: 180 counts as 0 and 270 as 90. At slanting angles, or without an
    // outline, the label's plain outline region is used with no gap. The caller deletes the region
    // in either case.
    const double turn = std::fmod(std::fabs(label->GetAngleDegrees()), 180.0);
    if (outline.empty() || (turn != 0.0 && turn != 90.0)) {
        return label->CreateOutlineRegion();
    }
    CRect box = GetPointsBounds(outline.data(), static_cast<int>(outline.size()));
    box.NormalizeRect();
    if (turn == 0.0) {
        box.InflateRect((box.Height() + 3) / 4, 0);
    } else {
        box.InflateRect(0, (box.Width() + 3) / 4);
    }
    box = WithTextLines(label, box);
    return ::CreateRectRgnIndirect(&box);
}

// The box widened across the text's line to the whole text: the outline halves an odd text height down and
// may miss its last row, which would then be printed over a neighbour's first. (Along the line the gap at its
// ends covers a missed column.)
CRect SRGraphLabelBlock::WithTextLines(SRGraphLabel* label, CRect box) {
    const double turn = std::fmod(std::fabs(label->GetAngleDegrees()), 180.0);
    const CRect text = label->GetTextBox();
    if (turn == 0.0) {
        box.top = std::min(box.top, text.top);
        box.bottom = std::max(box.bottom, text.bottom);
    } else if (turn == 90.0) {
        box.left = std::min(box.left, text.left);
        box.right = std::max(box.right, text.right);
    }
    return box;
}

bool SRGraphLabelBlock::CoversOtherPoint(SRGraphLabel* label, POINT own) const {
    const CRect box = label->GetTextBox();
    // The search needs m_pointsByX sorted by x, which Draw sees to before it places a label. It
    // starts at the first point not left of the box and stops at the right edge.
    auto it = std::lower_bound(m_pointsByX.begin(), m_pointsByX.end(), box.left,
                               [](const POINT& p, int x) { return p.x < x; });
    for (; it != m_pointsByX.end() && it->x < box.right; ++it) {
        // The label's own point is told apart by its coordinates, so another point at exactly the
        // same spot does not hide the label.
        if (it->y >= box.top && it->y < box.bottom && (it->x != own.x || it->y != own.y)) {
            return true;
        }
    }
    return false;
}

bool SRGraphLabelBlock::Place(SRGraphLabel* label, HRGN drawn, bool addToDrawn, const POINT* named) {
    // Tested with the gap at its ends but added to the drawn region without it, so the gap between
    // two neighbours counts once.
    HRGN outline = SpacedRegion(label);
    HRGN overlap = ::CreateRectRgn(0, 0, 0, 0);
    bool placed = true;
    int steps = 0;
    // A label pushed further than its own size from its place stands by another point and names it wrongly
    // (tags of a crowded chart piled up in rows along the plot's top): it is hidden.
    const CSize size = label->GetOutlineSize();
    long pushedX = 0, pushedY = 0;
    // CombineRgn returns a value above NULLREGION only for a real intersection; an empty result or
    // an error ends the loop as no overlap.
    while (::CombineRgn(overlap, outline, drawn, RGN_AND) > NULLREGION) {
        // In hide mode the first overlap decides. In push mode the distance is checked only while
        // an overlap remains: a label 40 wide pushed by 30 twice is hidden if it still overlaps,
        // but placed if the second push cleared it.
        if (!IsPushMode() || std::labs(pushedX) > size.cx || std::labs(pushedY) > size.cy) {
            placed = false;
            break;
        }
        RECT box{};
        ::GetRgnBox(overlap, &box);
        int dx = 0, dy = 0;
        // Small overlaps may truncate to no move at all, so the step is scaled up until it reaches
        // a pixel: an overlap 1 wide with factor 0.3 gives 0 for k = 1 to 3 and 1 for k = 4.
        for (int k = 1; k <= 10 && dx == 0 && dy == 0; ++k) {
            dx = SRGTrunc((box.right - box.left) * label->GetMoveFactorX() * k);
            dy = SRGTrunc((box.bottom - box.top) * label->GetMoveFactorY() * k);
        }
        // Both regions are deleted by hand because the exception skips the end of the method; the
        // drawn region belongs to Draw, whose cleanup frees it.
        if ((dx == 0 && dy == 0) || ++steps > kMaxPushSteps) {
            ::DeleteObject(overlap);
            ::DeleteObject(outline);
            ThrowSRGraphException(SRGE_DISPLAY_AREA_ZERO);
        }
        ::OffsetRgn(outline, dx, dy);
        // Region, outline and anchor move together, or the place tested would differ from the
        // place drawn.
        label->OffsetOutline(dx, dy);
        label->MoveAnchorBy(dx, dy);
        pushedX += dx;
        pushedY += dy;
    }
    if (placed && !m_rectKeepWithin.IsRectEmpty()) {
        const CRect box = label->GetTextBox();
        CRect inside;
        inside.IntersectRect(&box, &m_rectKeepWithin);
        // The intersection equals the box only when the whole text lies inside. An empty area sets
        // no limit, and labels that were not pushed are tested too.
        placed = inside == box;
    }
    if (placed && named) {
        placed = !CoversOtherPoint(label, *named);
    }
    if (placed && addToDrawn) {
        // Only a label that passed all tests takes up room; a hidden one does not block those
        // after it.
        HRGN drawnOutline = label->CreateOutlineRegion();
        RECT bounds{};
        ::GetRgnBox(drawnOutline, &bounds);
        const CRect lines = WithTextLines(label, bounds);
        HRGN linesRegion = ::CreateRectRgnIndirect(&lines);
        ::CombineRgn(drawnOutline, drawnOutline, linesRegion, RGN_OR);
        ::DeleteObject(linesRegion);
        ::CombineRgn(drawn, drawn, drawnOutline, RGN_OR);
        ::DeleteObject(drawnOutline);
    }
    ::DeleteObject(overlap);
    ::DeleteObject(outline);
    return placed;
}

void SRGraphLabelBlock::NudgeOffTexts(SRGraphLabel* label, HRGN texts) const {
    // What must keep clear: the spaced outline and the text itself, whose odd last row the outline may miss.
    HRGN own = SpacedRegion(label);
    RECT ownBox{};
    ::GetRgnBox(own, &ownBox);
    CRect box = label->GetTextBox();
    box.UnionRect(&box, &ownBox);
    ::SetRectRgn(own, box.left, box.top, box.right, box.bottom);
    HRGN overlap = ::CreateRectRgn(0, 0, 0, 0);
    if (::CombineRgn(overlap, own, texts, RGN_AND) > NULLREGION) {
        RECT common{};
        ::GetRgnBox(overlap, &common);
        const int depth = common.bottom - common.top;
        // For a box from 100 to 115 the limit is 3 rows. An overlap from 113 to 115 is 2 deep and
        // lies below the middle, so the label moves up by 2. Deeper overlaps are left for Place to
        // settle, as is anything the nudge itself runs into.
        if (depth <= box.Height() / 5) {
            // Away from the text it grazes: up when that lies below its middle.
            const int dy = common.top + common.bottom > box.top + box.bottom ? -depth : depth;
            label->OffsetOutline(0, dy);
            label->MoveAnchorBy(0, dy);
        }
    }
    ::DeleteObject(overlap);
    ::DeleteObject(own);
}

void SRGraphLabelBlock::Draw() {
    if (m_labels.IsEmpty() || !m_pDC) {
        return;
    }
    if (FontNeedsRebuild() || m_bFontDirty || !m_pFont) {
        CreateTitleFont();
        // When printing, a set flag stays set, so the next drawing makes the font anew.
        if (!IsPrinting()) {
            m_bFontDirty = FALSE;
        }
    }
    HRGN drawn = ::CreateRectRgn(0, 0, 0, 0);
    const bool avoidTexts =
        m_bAvoidDrawnTexts && m_pChart && m_nDrawnMark && !m_pChart->GetDrawnTexts().empty();
    if (avoidTexts) {
        // The texts other components drew before this block: its labels keep clear of them too.
        for (const SRGDrawnText& text : m_pChart->GetDrawnTexts()) {
            HRGN box = ::CreateRectRgnIndirect(&text.box);
            ::CombineRgn(drawn, drawn, box, RGN_OR);
            ::DeleteObject(box);
        }
    }
    // The other components' texts alone, for the nudge.
    HRGN texts = ::CreateRectRgn(0, 0, 0, 0);
    // The copy is taken before any label joins the drawn region, so labels are never nudged off
    // one another, only off other components' texts.
    const bool nudge = avoidTexts && m_bNudgeUpright;
    if (nudge) {
        ::CombineRgn(texts, drawn, nullptr, RGN_COPY);
    }
    PushClipState();
    // Restores the clip state and frees the regions on every way out, including the exception
    // Place throws when a push leads nowhere.
    struct Cleanup {
        SRGraphLabelBlock& block;
        HRGN region;
        HRGN texts;
        ~Cleanup() {
            block.PopClipState();
            ::DeleteObject(region);
            ::DeleteObject(texts);
        }
    } cleanup{*this, drawn, texts};
    m_rectBlock.SetRectEmpty();
    m_pointsByX.clear();
    for (const auto& named : m_namedPoints) {
        m_pointsByX.push_back(named.second);
    }
    std::sort(m_pointsByX.begin(), m_pointsByX.end(),
              [](const POINT& a, const POINT& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The labels in the order they are placed, each with the point it names.
    std::vector<std::pair<SRGraphLabel*, const POINT*>> order;
    auto namedPoint = m_namedPoints.begin();
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        const POINT* named = nullptr;
        // One pass pairs labels and points because both lists run in the same order; a label
        // without a point gets null.
        if (namedPoint != m_namedPoints.end() && namedPoint->first == label) {
            named = &namedPoint->second;
            ++namedPoint;
        }
        order.emplace_back(label, named);
    }
    bool firstRect = true;
    for (const auto& [label, named] : order) {
        if (label->GetCurrentText().IsEmpty()) {
            continue;
        }
        // The anchor before sliding, nudging or pushing: the far end of the leader line.
        const POINT before = label->GetAnchorPoint();
        // A label with a look of its own is measured in its own font, made before it first draws.
        if (label->HasOwnStyle()) {
            label->PrepareFont();
        }
        label->ComputeOutline(nullptr, 0);
        if (!m_rectSlideWithin.IsRectEmpty()) {
            // About a digit's room from the edge, so that a number beside it outside reads apart.
            const CRect box = label->GetTextBox();
            CRect area = m_rectSlideWithin;
            area.DeflateRect(box.Height() / 2, 0);
            // With an area from 0 to 200 and a text 14 high, the limits are 7 and 193; a box from
            // 180 to 210 moves by -17. The left side is tested first, so a text wider than the
            // area starts at its left limit. This comes before the overlap tests, which then see
            // the place it slid to.
            const int dx = box.left < area.left     ? area.left - box.left
                           : box.right > area.right ? area.right - box.right
                                                    : 0;
            label->OffsetOutline(dx, 0);
            label->MoveAnchorBy(dx, 0);
        }
        if (nudge) {
            NudgeOffTexts(label, texts);
        }
        // With overlap avoidance off, Place may still run for other components' texts or a named
        // point, but the label does not join the drawn region, so the block's own labels may then
        // overlap one another.
        if ((m_bAvoidOverlap || avoidTexts || named) && !Place(label, drawn, m_bAvoidOverlap, named)) {
            continue;
        }
        const std::vector<POINT>& outline = label->GetOutline();
        if (!outline.empty()) {
            CRect box = GetPointsBounds(outline.data(), static_cast<int>(outline.size()));
            box.NormalizeRect();
            if (firstRect) {
                m_rectBlock = box;
                firstRect = false;
            } else {
                m_rectBlock.UnionRect(&m_rectBlock, &box);
            }
        }
        label->SetDrawnMark(m_nDrawnMark);
        // Drawn before the label, so that the text lies over the line. The ring about the point
        // has a hollow brush and leaves the point visible; a label that has not moved gets the
        // ring alone.
        if (m_style.HasThird(SRGT_LEADER_LINES) && m_nDrawnMark) {
            const POINT after = label->GetAnchorPoint();
            CPen* pen = GetPen(PS_SOLID, 3, m_style.m_crLine);
            CPen* oldPen = m_pDC->SelectObject(pen);
            const int oldRop = m_pDC->SetROP2(R2_COPYPEN);
            m_pDC->MoveTo(after.x, after.y);
            m_pDC->LineTo(before.x, before.y);
            HGDIOBJ oldBrush = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
            m_pDC->Ellipse(before.x - 4, before.y - 4, before.x + 4, before.y + 4);
            ::SelectObject(m_pDC->m_hDC, oldBrush);
            m_pDC->SetROP2(oldRop);
            m_pDC->SelectObject(oldPen);
        }
        label->DrawComponent(m_pDC, m_pWindow);
    }
    m_bChanged = FALSE;
}

// ---- Template and archive

void SRGraphLabelBlock::WriteTemplateKeyword(SRGTemplateWriter& writer) {
    writer.WriteText(u"labelblock ");
}

void SRGraphLabelBlock::WriteTemplate(SRGTemplateWriter& writer) {
    SRGraphLabel::WriteTemplate(writer);
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        static_cast<SRGraphLabel*>(m_labels.GetNext(pos))->WriteTemplate(writer);
    }
    // Closes the block after its labels' lines, marking where its members end.
    writer.WriteText(u"endblock\n");
}

void SRGraphLabelBlock::Serialize(CArchive& ar) {
    SRGraphLabel::Serialize(ar);
    if (ar.IsStoring()) {
        // Reading must follow this order: the base part, the labels, then three LONG values. Named
        // points, the position list and the areas set for drawing are not stored.
        SRGWriteList(ar, m_labels);
        ar << static_cast<LONG>(m_nSerialisedFirst) << static_cast<LONG>(m_bAvoidOverlap)
           << static_cast<LONG>(m_bKeepPositions);
        return;
    }
    // Drops the labels already held, and their named points, before the stored ones are read in.
    RemoveAll();
    SRGReadOwnedList(ar, m_labels, RUNTIME_CLASS(SRGraphLabel));
    for (POSITION pos = m_labels.GetHeadPosition(); pos;) {
        auto* label = static_cast<SRGraphLabel*>(m_labels.GetNext(pos));
        // The block and chart pointers belong to the running program and are set again after
        // loading, while the label's membership flags are kept.
        label->SetOwnerBlock(this, label->IsInBlock(), label->HasOwnStyle());
        label->SetParentGraph(m_pChart);
    }
    LONG first = 0, avoid = 0, keep = 0;
    ar >> first >> avoid >> keep;
    m_nSerialisedFirst = first;
    m_bAvoidOverlap = avoid;
    m_bKeepPositions = keep;
}
