// The feature objects inside the grid parameter's archive: written with the parameter, read back as their
// own classes.
#include "grid/param/CGXGridParam.h"
#include "grid/persistence/CGXGridDocSerializeImp.h"
#include "grid/persistence/CGXGridParamCopyOperatorImp.h"
#include "grid_features/CGXDelayedRangePool.h"
#include "grid_features/CGXPrintDevice.h"
#include "grid_features/CGXSpanCellPool.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using gridtest::Bytes;

namespace {

// Returns null when the read fails before an object exists, so callers assert on the pointer
// before they use it. ReadObject is given the runtime class and refuses an object of another
// class, which is what makes the static_cast valid.
std::unique_ptr<CGXGridParam> Read(const Bytes& bytes) {
    std::unique_ptr<CGXGridParam> read;
    EXPECT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) {
        ar.SetSingleOwnerObjects(true);
        read.reset(static_cast<CGXGridParam*>(ar.ReadObject(RUNTIME_CLASS(CGXGridParam))));
    }));
    return read;
}

// Writes through a pointer, so the archive carries the class tag and name ahead of the data.
// ReadObject needs these to create the object.
std::unique_ptr<CGXGridParam> RoundTrip(CGXGridParam& param) {
    return Read(gridtest::Store([&](CArchive& ar) { ar << &param; }));
}

// The tests here have no fixture, so each calls this first, before it creates a parameter or any
// feature object.
void InstallParamFeatures() {
    InstallGridDocSerialize();
    InstallSpanCellPool();
    InstallDelayedRangePool();
    InstallPrintDevice();
    InstallGridParamCopyOperator();
}

// The parameter owns the device from now on.
CGXPrintDevice* GiveDevice(CGXGridParam& param, const BYTE* names, DWORD size) {
    auto* device = new CGXPrintDevice;
    // Only the names block is filled; the mode block stays absent, and the comparisons later pass
    // null and 0 for it.
    device->SetDeviceData(names, size, nullptr, 0);
    param.SetPrintDevice(device, TRUE);
    return device;
}

} // namespace

TEST(ParamArchive, CarriesThePoolsAndThePrintDevice) {
    InstallParamFeatures();
    CGXGridParam param;
    const BYTE names[] = {8, 0, 9, 0, 10, 0, 0, 0, 'a', 0, 0};
    GiveDevice(param, names, sizeof names);
    auto* spans = new CGXSpanCellPool;
    spans->SetSpanCellsRowCol(2, 1, 2, 4, TRUE);
    param.m_pFloatCellsSpanPool = spans;
    auto* delayed = new CGXDelayedRangePool;
    delayed->AddRange(CGXRange(1, 1, 8, 8));
    param.m_pMergeCellsDelayedRanges = delayed;

    std::unique_ptr<CGXGridParam> read = RoundTrip(param);
    ASSERT_NE(read, nullptr);
    // The parameter's field is not typed as a span pool, so a successful dynamic_cast shows that
    // the class itself came back and not just some object.
    auto* readSpans = dynamic_cast<CGXSpanCellPool*>(read->m_pFloatCellsSpanPool);
    ASSERT_NE(readSpans, nullptr);
    // Asks for column 3, inside the run from column 1 to 4, and not for its first cell. The lookup
    // has to widen the range from 2,3 to the whole run 2,1-2,4.
    CGXRange cell(2, 3, 2, 3);
    EXPECT_TRUE(readSpans->GetSpanCellsRowCol(2, 3, cell));
    EXPECT_EQ(cell, CGXRange(2, 1, 2, 4));
    auto* readDelayed = dynamic_cast<CGXDelayedRangePool*>(read->m_pMergeCellsDelayedRanges);
    ASSERT_NE(readDelayed, nullptr);
    ASSERT_EQ(readDelayed->GetCount(), 1);
    EXPECT_EQ(readDelayed->GetAt(0)->m_Range, CGXRange(1, 1, 8, 8));
    // A pool that was never set is written as a null object and must come back as null, not as an
    // empty pool.
    EXPECT_EQ(read->m_pMergeRowsSpanPool, nullptr);
    auto* readDevice = dynamic_cast<CGXPrintDevice*>(read->GetPrintDevice());
    ASSERT_NE(readDevice, nullptr);
    EXPECT_TRUE(readDevice->CompareDeviceData(names, sizeof names, nullptr, 0));
}

// An archive of version 6 holds its floated and merged runs in an older form: reading one empties the span
// pools and marks the whole table for evaluation again. Version 7 on keeps what was written.
TEST(ParamArchive, AVersion6ArchiveHasItsSpansWorkedOutAgain) {
    InstallParamFeatures();
    CGXGridParam param;
    // One pool for each of the three fields, because the parameter must not hold the same object
    // twice.
    CGXSpanCellPool* pools[] = {new CGXSpanCellPool, new CGXSpanCellPool, new CGXSpanCellPool};
    for (CGXSpanCellPool* pool : pools) {
        pool->SetSpanCellsRowCol(2, 1, 2, 4, TRUE);
    }
    param.m_pFloatCellsSpanPool = pools[0];
    param.m_pMergeRowsSpanPool = pools[1];
    param.m_pMergeColsSpanPool = pools[2];
    // Loops over the addresses of the fields, so that the assignment at the end of the body lands
    // in the parameter and not in a copy of the pointer.
    for (CObject** delayed : {&param.m_pFloatCellsDelayedRanges, &param.m_pMergeCellsDelayedRanges}) {
        auto* pool = new CGXDelayedRangePool;
        pool->AddRange(CGXRange(1, 1, 8, 8));
        *delayed = pool;
    }
    const Bytes written = gridtest::Store([&](CArchive& ar) { ar << &param; });
    // Two bytes of tag, two of schema, two of name length and the 12 letters of the name: 2 + 2 +
    // 2 + 12 = 18.
    constexpr size_t kVersionAt = 18; // after the new-class tag, the schema and "CGXGridParam"
    // Guards the offset: if the layout or the current version changes, the test stops here instead
    // of patching some other byte below.
    ASSERT_EQ(written[kVersionAt], 9);
    for (const int version : {6, 7}) {
        SCOPED_TRACE(version);
        // The later versions' additions stand at the very end, so cutting 3 + 2 = 5 bytes gives
        // the length an archive of version 6 or 7 has.
        Bytes bytes(written.begin(), written.end() - 5); // version 8's three bytes, version 9's WORD
        bytes[kVersionAt] = static_cast<BYTE>(version);
        const std::unique_ptr<CGXGridParam> read = Read(bytes);
        ASSERT_NE(read, nullptr);
        const CGXRange delayedAfter = version == 6 ? CGXRange(0, 0, 0xFFFFFFFE, 0xFFFFFFFE) : CGXRange(1, 1, 8, 8);
        for (CObject* delayed : {read->m_pFloatCellsDelayedRanges, read->m_pMergeCellsDelayedRanges}) {
            auto* pool = dynamic_cast<CGXDelayedRangePool*>(delayed);
            ASSERT_NE(pool, nullptr);
            // Still one range in both cases: for version 6 the whole-table range replaces the
            // stored 1,1-8,8 and is not added to it.
            ASSERT_EQ(pool->GetCount(), 1);
            EXPECT_EQ(pool->GetAt(0)->m_Range, delayedAfter);
        }
        // The pool objects survive in version 6 as well; only their runs are gone. That is why the
        // cast must succeed for both versions while the lookup of 2,3 finds the run only for
        // version 7.
        for (CObject* spans : {read->m_pFloatCellsSpanPool, read->m_pMergeRowsSpanPool, read->m_pMergeColsSpanPool}) {
            auto* pool = dynamic_cast<CGXSpanCellPool*>(spans);
            ASSERT_NE(pool, nullptr);
            CGXRange cell(2, 3, 2, 3);
            EXPECT_EQ(pool->GetSpanCellsRowCol(2, 3, cell), version == 6 ? FALSE : TRUE);
        }
    }
}

TEST(ParamArchive, ACopyHasPoolsAndAPrintDeviceOfItsOwn) {
    InstallParamFeatures();
    CGXGridParam param;
    const BYTE names[] = {8, 0, 9, 0, 10, 0, 0, 0, 'b', 0, 0};
    const CGXPrintDevice* device = GiveDevice(param, names, sizeof names);
    auto* spans = new CGXSpanCellPool;
    spans->SetSpanCellsRowCol(2, 1, 2, 4, TRUE);
    param.m_pMergeRowsSpanPool = spans;

    CGXGridParam copy;
    copy.Assign(param);
    auto* copiedDevice = dynamic_cast<CGXPrintDevice*>(copy.GetPrintDevice());
    ASSERT_NE(copiedDevice, nullptr);
    // Equal content behind a different pointer: the copy must not share the device, since each
    // parameter answers for its own.
    EXPECT_NE(copiedDevice, device);
    EXPECT_TRUE(copiedDevice->CompareDeviceData(names, sizeof names, nullptr, 0));
    auto* copiedSpans = dynamic_cast<CGXSpanCellPool*>(copy.m_pMergeRowsSpanPool);
    ASSERT_NE(copiedSpans, nullptr);
    EXPECT_NE(copiedSpans, spans);
    CGXRange cell(2, 2, 2, 2);
    EXPECT_TRUE(copiedSpans->GetSpanCellsRowCol(2, 2, cell));
    EXPECT_EQ(cell, CGXRange(2, 1, 2, 4));
}
