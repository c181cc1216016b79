/*
 * Pins down how the chart's data holders behave: single items, value ranges, groups of items, and
 * buffers whose cells share one data type. The tests start with one item and its range, go on to
 * groups that grow on demand, then cover buffers alone, as the sole item of a dynamic group, and
 * after a trip through an archive. Refused calls are checked by the code CodeOf returns, with -1
 * when nothing was thrown. Buffers keep a read and a write position that advance with use, so many
 * checks set the position first and depend on call order.
 */
#include "ChartTestSupport.h"

#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDynamicData.h"
#include "chart/SRGraphException.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using charttest::CodeOf;

// A new item is null, reads 0, and gives -99 as its logarithm, since 0 has none. The range
// remembers values that were later overwritten: after 5 and then 2 the item holds 2, but its range
// is 2 to 5.
TEST(ChartDataItem, ValuesWidenTheItemsRangeAndTheDummyStaysNull) {
    SRGraphData item;
    EXPECT_TRUE(item.IsNull());
    EXPECT_EQ(item.GetValue(FALSE), 0.0);
    EXPECT_EQ(item.GetValue(TRUE), -99.0);
    item.SetValue(5.0);
    item.SetValue(2.0);
    EXPECT_FALSE(item.IsNull());
    EXPECT_EQ(item.GetValueRange().m_dMin, 2.0);
    EXPECT_EQ(item.GetValueRange().m_dMax, 5.0);
    EXPECT_DOUBLE_EQ(item.GetValue(TRUE), std::log10(2.0));

    SRGraphDummyData dummy;
    dummy.SetValue(4.0);
    // The dummy ignores both the value and the attempt to clear its null flag, so code that writes
    // to it by mistake cannot make a missing item look present.
    dummy.SetNull(FALSE);
    EXPECT_TRUE(dummy.IsNull());
    EXPECT_EQ(dummy.GetValue(FALSE), 0.0);
}

TEST(ChartDataItem, AnnotationsAreOnePerKeyAndClearingKeepsTheNullFlag) {
    SRGraphData item;
    item.SetAnnotationForKey(1, u"one");
    item.SetAnnotationForKey(2, u"two");
    item.SetAnnotationForKey(1, u"uno");
    EXPECT_EQ(item.GetAnnotations().GetCount(), 2);
    EXPECT_EQ(item.GetAnnotation(1), CString(u"uno"));
    // TRUE drops the texts under the other keys before storing this one, so the two entries under
    // keys 1 and 2 give way to a single one under key 3.
    item.SetAnnotation(u"only", TRUE, 3);
    EXPECT_EQ(item.GetAnnotations().GetCount(), 1);
    EXPECT_TRUE(item.GetAnnotation(1).IsEmpty());

    item.SetValue(4.0);
    // Clear resets the value and the range but not the null flag, so an item that once had a value
    // afterwards reads as a real 0, not as missing.
    item.Clear();
    EXPECT_FALSE(item.IsNull());
    EXPECT_EQ(item.GetValue(FALSE), 0.0);
    EXPECT_TRUE(item.GetValueRange().IsUnset());
}

TEST(ChartDataItem, ARangeWidensValueByValueAndItsLogSpanNeedsPositiveEnds) {
    CScale range;
    for (double v : {3.0, -1.0, 2.0}) {
        range.Include(v);
    }
    EXPECT_EQ(range.m_dMax, 3.0);
    EXPECT_EQ(range.m_dMin, -1.0);
    EXPECT_EQ(range.GetSpan(), 4.0);
    // With a minimum of -1 there is no logarithm to take, and the log span falls back to 1. The
    // range 1 to 1000 below gives log10(1000) - log10(1) = 3.
    EXPECT_EQ(range.GetLogSpan(), 1.0);
    CScale decades;
    decades.Include(1.0);
    decades.Include(1000.0);
    EXPECT_DOUBLE_EQ(decades.GetLogSpan(), 3.0);
}

// Creating item 3 in an empty group also makes items 0 to 2. A negative index is refused even when
// creation is asked for.
TEST(ChartDataItem, GroupsGrowOnCreateAndPadWhenSetBeyondTheirEnd) {
    SRGraphDataList group;
    group.GetItem(3, TRUE);
    EXPECT_EQ(group.GetItemCount(), 4);
    EXPECT_EQ(CodeOf([&] { group.GetItem(5, FALSE); }), SRGE_INDEX_RANGE);
    EXPECT_EQ(CodeOf([&] { group.GetItem(-1, TRUE); }), SRGE_INDEX_RANGE);

    auto* first = new SRGraphData;
    // Position -2 puts the item in front of the others, which leaves five items, 0 to 4. Setting
    // position 8 then pads 5 to 7, hence the count of 9.
    group.SetItem(first, -2);
    EXPECT_EQ(group.GetItem(0, FALSE), first);
    auto* far = new SRGraphData;
    group.SetItem(far, 8);
    EXPECT_EQ(group.GetItemCount(), 9);
    EXPECT_EQ(group.GetItem(8, FALSE), far);
}

TEST(ChartDynamicData, FullBuffersGrowOrWrap) {
    for (BOOL wrap : {FALSE, TRUE}) {
        SRGraphDynamicData buffer;
        buffer.Allocate(3);
        buffer.SetGrowth(2);
        buffer.SetWrap(wrap);
        for (double v : {1.0, 2.0, 3.0, 4.0}) {
            buffer.SetValue(v);
        }
        EXPECT_EQ(buffer.GetSize(), wrap ? 3u : 5u);
        buffer.SetReadPosition(wrap ? 0 : 3);
        EXPECT_EQ(buffer.GetValue(FALSE), 4.0) << wrap;
    }
}

TEST(ChartDynamicData, CellsKeepOneTypeAndRefuseValuesThatDoNotFit) {
    SRGraphDynamicData doubles;
    doubles.Allocate(4);
    doubles.SetValue(1.5);
    // An allocated buffer holds doubles, and the integer pushes are refused rather than converted.
    // The refusals leave cell 0 at 1.5.
    EXPECT_EQ(CodeOf([&] { doubles.PushInt(3); }), SRGE_DATA_TYPE);
    EXPECT_EQ(CodeOf([&] { doubles.PushShort(3); }), SRGE_DATA_TYPE);
    doubles.ResetReadPosition();
    EXPECT_EQ(doubles.GetValue(FALSE), 1.5);
    // Four cells accept positions 0 to 3. Setting a position past the end is an error, although
    // reading on from the last cell is not.
    EXPECT_EQ(CodeOf([&] { doubles.SetReadPosition(4); }), SRGE_INDEX_RANGE);
    EXPECT_EQ(CodeOf([&] { doubles.SetWritePosition(4); }), SRGE_INDEX_RANGE);
    // Reading past the last cell goes on at cell 0; a logarithm is of the absolute value.
    doubles.SetWritePosition(3);
    doubles.SetValue(-100.0);
    doubles.SetReadPosition(3);
    EXPECT_DOUBLE_EQ(doubles.GetValue(TRUE), 2.0);
    EXPECT_EQ(doubles.GetValue(FALSE), 1.5);

    SRGraphDynamicData unallocated;
    EXPECT_EQ(CodeOf([&] { unallocated.SetValue(1.0); }), SRGE_NO_BUFFER);
}

TEST(ChartDynamicData, ShiftingInMovesCellsWithTheirRanges) {
    SRGraphDynamicData buffer;
    buffer.SetRanges(TRUE);
    buffer.Allocate(3);
    for (double v : {1.0, 2.0, 3.0}) {
        buffer.SetValue(v);
    }
    // Both helpers set the read position before reading, because each read advances it and would
    // otherwise shift the next check by a cell.
    auto cell = [&](UINT i) {
        buffer.SetReadPosition(i);
        return buffer.GetValue(FALSE);
    };
    auto rangeOf = [&](UINT i) {
        buffer.SetReadPosition(i);
        return buffer.GetValueRange();
    };
    // Reading a range moves on to the next cell, as reading a value does.
    buffer.SetReadPosition(1);
    buffer.GetValueRange();
    EXPECT_EQ(buffer.GetValueRange().m_dMax, 3.0);
    // TRUE brings the value in at the end: 1, 2, 3 becomes 2, 3, 9. The ranges travel with their
    // cells, and the new cell's range starts unset. FALSE below brings it in at the front, giving
    // 0, 2, 3. SRGraph::ShiftInValue uses its flag the other way round.
    buffer.ShiftIn(9.0, TRUE);
    EXPECT_EQ(cell(0), 2.0);
    EXPECT_EQ(cell(2), 9.0);
    EXPECT_EQ(rangeOf(0).m_dMax, 2.0);
    EXPECT_TRUE(rangeOf(2).IsUnset());

    buffer.ShiftIn(0.0, FALSE);
    EXPECT_EQ(cell(0), 0.0);
    EXPECT_EQ(cell(1), 2.0);
    EXPECT_EQ(rangeOf(1).m_dMin, 2.0);
}

TEST(ChartDynamicData, ADynamicGroupCountsCellsAndAnswersTheDummyBeyondThem) {
    SRGraphDataList group;
    group.SetDynamic(TRUE);
    // A group marked dynamic needs its buffer before it can be counted or read; until then both
    // calls throw.
    EXPECT_EQ(CodeOf([&] { group.GetItemCount(); }), SRGE_NO_BUFFER);
    EXPECT_EQ(CodeOf([&] { group.GetItem(0, FALSE); }), SRGE_NO_BUFFER);

    auto* buffer = new SRGraphDynamicData;
    buffer->Allocate(2);
    group.SetItem(buffer, -1);
    EXPECT_EQ(group.GetItemCount(), 2);
    // The item answered for an index stands for that cell, in writing as in reading. Index 2 lies
    // past the two cells and gives a null item, where a plain group would throw SRGE_INDEX_RANGE.
    group.GetItem(1, FALSE)->SetValue(7.0);
    EXPECT_EQ(group.GetItem(1, FALSE)->GetValue(FALSE), 7.0);
    SRGraphData* beyond = group.GetItem(2, FALSE);
    EXPECT_NE(beyond, buffer);
    EXPECT_TRUE(beyond->IsNull());
}

namespace {
// A buffer of two cells of a data type, as only an archive makes the types other than doubles.
void LoadBuffer(SRGraphDynamicData& buffer, LONG type) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SRGraphData base;
        base.Serialize(ar);
        // These fields must match, in order and width, what SRGraphDynamicData::Serialize reads
        // after the base item's part. A change to that layout has to be repeated here, or the
        // cells and type come out wrong.
        ar << LONG(0) << LONG(0) << LONG(1) << DWORD(2) << type << LONG(0) << 0.0 << 0.0;
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    buffer.Serialize(ar);
}
} // namespace

// Each data type takes the values its cells can hold and reads them back; the pushes take a buffer of no
// type yet or of their own. A 16-bit cell is read back unsigned, so it refuses a negative value too.
TEST(ChartDynamicData, CellsOfEachTypeTakeTheValuesThatFit) {
    using Data = SRGraphDynamicData;
    // A refused write must leave both cell 0 and the type as they were. 3e9 is refused because a
    // signed 32-bit integer ends at 2147483647. PushShort stores 40000, although SetValue refuses
    // 300 for the same cell type. A push into a typeAny buffer settles its type for good, so each
    // row loads a fresh buffer.
    const struct {
        LONG type;
        std::function<void(Data&)> write;
        int code;      // -1: written
        double read;   // cell 0 afterwards
        int typeAfter;
    } cases[] = {
        {Data::typeShort, [](Data& b) { b.SetValue(255.0); }, -1, 255.0, Data::typeShort},
        {Data::typeShort, [](Data& b) { b.SetValue(300.0); }, SRGE_INCOMPATIBLE_DATA, 0.0, Data::typeShort},
        {Data::typeShort, [](Data& b) { b.SetValue(-1.0); }, SRGE_INCOMPATIBLE_DATA, 0.0, Data::typeShort},
        {Data::typeInt, [](Data& b) { b.SetValue(-7.0); }, -1, -7.0, Data::typeInt},
        {Data::typeInt, [](Data& b) { b.SetValue(3e9); }, SRGE_INCOMPATIBLE_DATA, 0.0, Data::typeInt},
        {Data::typeAny, [](Data& b) { b.SetValue(1.0); }, SRGE_INCOMPATIBLE_DATA, 0.0, Data::typeAny},
        {Data::typeAny, [](Data& b) { b.PushInt(-70000); }, -1, -70000.0, Data::typeInt},
        {Data::typeAny, [](Data& b) { b.PushShort(40000); }, -1, 40000.0, Data::typeShort},
        {Data::typeInt, [](Data& b) { b.PushShort(1); }, SRGE_DATA_TYPE, 0.0, Data::typeInt},
        {Data::typeShort, [](Data& b) { b.PushInt(1); }, SRGE_DATA_TYPE, 0.0, Data::typeShort},
    };
    int row = 0;
    for (const auto& c : cases) {
        Data buffer;
        LoadBuffer(buffer, c.type);
        EXPECT_EQ(CodeOf([&] { c.write(buffer); }), c.code) << row;
        EXPECT_EQ(buffer.GetDataType(), c.typeAfter) << row;
        buffer.ResetReadPosition();
        // One row leaves the buffer without a type, so its read column is not compared.
        if (c.typeAfter != Data::typeAny) {
            EXPECT_EQ(buffer.GetValue(FALSE), c.read) << row;
        }
        ++row;
    }
}

// A group comes back from an archive with its items' values, ranges and null flags; a dynamic group with its
// buffer's cells, ranges and wrapping.
TEST(ChartDynamicData, GroupsAndBuffersRoundTripThroughAnArchive) {
    auto roundTrip = [](SRGraphDataList& group, SRGraphDataList& loaded) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            group.Serialize(ar);
            // Close flushes what the archive still buffers into the file; it has to come before
            // the seek and the load.
            ar.Close();
        }
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    };
    SRGraphDataList plain;
    plain.GetItem(0, TRUE)->SetValue(4.0);
    plain.GetItem(1, TRUE)->SetValue(2.0);
    plain.GetItem(1, FALSE)->SetNull(TRUE);
    SRGraphDataList loadedPlain;
    roundTrip(plain, loadedPlain);
    ASSERT_EQ(loadedPlain.GetItemCount(), 2);
    EXPECT_FALSE(loadedPlain.IsDynamic());
    EXPECT_FALSE(loadedPlain.GetItem(0, FALSE)->IsNull());
    EXPECT_TRUE(loadedPlain.GetItem(1, FALSE)->IsNull());
    EXPECT_EQ(loadedPlain.GetItem(1, FALSE)->GetValue(FALSE), 2.0);

    SRGraphDataList dynamic;
    dynamic.SetDynamic(TRUE);
    auto* buffer = new SRGraphDynamicData;
    buffer->SetRanges(TRUE);
    buffer->Allocate(3);
    buffer->SetWrap(TRUE);
    // Growth is set as well, but wrapping takes precedence: the fourth value goes to cell 0 and
    // the size stays 3.
    buffer->SetGrowth(2);
    for (double v : {1.0, 2.0, 3.0, 5.0}) {
        buffer->SetValue(v); // the fourth wraps to cell 0
    }
    dynamic.SetItem(buffer, -1);
    SRGraphDataList loaded;
    roundTrip(dynamic, loaded);
    ASSERT_TRUE(loaded.IsDynamic());
    // The list itself holds one element, the buffer, while GetItemCount reports its three cells.
    auto* cells = dynamic_cast<SRGraphDynamicData*>(loaded.GetHead());
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(loaded.GetItemCount(), 3);
    EXPECT_EQ(loaded.GetItem(0, FALSE)->GetValue(FALSE), 5.0);
    EXPECT_EQ(loaded.GetItem(2, FALSE)->GetValue(FALSE), 3.0);
    cells->SetReadPosition(0);
    // Cell 0 was written twice, 1 before the wrap and 5 after it, so its range must come back as 1
    // to 5 although only 5 is still stored.
    const CScale first = cells->GetValueRange();
    EXPECT_EQ(first.m_dMin, 1.0);
    EXPECT_EQ(first.m_dMax, 5.0);
    // Still wrapping: three more values fill the buffer without growing it.
    cells->ResetWritePosition();
    for (double v : {7.0, 8.0, 9.0}) {
        cells->SetValue(v);
    }
    EXPECT_EQ(cells->GetSize(), 3u);
}
