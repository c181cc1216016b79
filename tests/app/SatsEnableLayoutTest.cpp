// The satellite-enable grid's layout as the program's resources hold it: written at build time by
// doliva-grid-layout, it loads through the grid's archive reader to its last byte and writes back the same.
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXGridDocSerializeImp.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_features/CGXPrintDevice.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/GlobalMemory.h"
#include "platform/resources/Resources.h"
#include "tools/gridlayout/SatsEnableLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using LayoutBytes = std::vector<BYTE>;

// An empty result means the resource was not found, and both tests assert on that before they use
// the bytes. The vector is a copy, so a test can work on the bytes without touching the resource.
LayoutBytes LayoutResource() {
    HRSRC found = FindResourceW(nullptr, u"SATSENABLEGRID", u"GXLAYOUT");
    if (!found) {
        return {};
    }
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    return LayoutBytes(data, data + SizeofResource(nullptr, found));
}

// The layout loader's way: single owners, the parameter object's class required, every byte read.
std::unique_ptr<CGXGridParam> Load(const LayoutBytes& bytes, bool& consumedAll) {
    // The file works directly on the vector's memory, so the vector must stay alive and unresized
    // until the load is done. The const_cast only satisfies the parameter type, as the archive is
    // opened for loading.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetSingleOwnerObjects(true);
    std::unique_ptr<CGXGridParam> param(
        static_cast<CGXGridParam*>(ar.ReadObject(RUNTIME_CLASS(CGXGridParam))));
    // One more byte is asked for after the root object: a count of zero shows that the object used
    // up the input, while a leftover byte gives false.
    BYTE extra = 0;
    consumedAll = ar.Read(&extra, 1) == 0;
    return param;
}

// Returns -1 when the load succeeds, which matches none of the causes the tests expect.
int LoadCause(const LayoutBytes& bytes) {
    try {
        bool consumedAll = false;
        Load(bytes, consumedAll);
    } catch (CArchiveException* e) {
        // The cause is copied first because the exception object must not be read after Delete.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

class SatsEnableLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        DolivaInstallResourceHooks();
        // This state is shared by the whole process, so it is reset before the installs and again
        // in TearDown, to keep one test's setup from reaching the next.
        GridLibraryState::Instance().Reset();
        InstallGridDocSerialize();
        InstallPrintDevice();
    }
    void TearDown() override { GridLibraryState::Instance().Reset(); }
};

} // namespace

TEST_F(SatsEnableLayoutTest, EmbeddedLayoutLoadsToItsLastByteAndWritesBackTheSame) {
    const LayoutBytes resource = LayoutResource();
    ASSERT_FALSE(resource.empty()) << "the program's resources hold SATSENABLEGRID";
    EXPECT_EQ(resource, gridlayout::WriteSatsEnableLayout()) << "the builder and the resource agree";

    bool consumedAll = false;
    std::unique_ptr<CGXGridParam> param = Load(resource, consumedAll);
    ASSERT_TRUE(param);
    EXPECT_TRUE(consumedAll);
    EXPECT_EQ(gridlayout::WriteLayout(*param), resource);

    CGXData* data = param->GetData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetRowCount(), 4u);
    EXPECT_EQ(data->GetColCount(), 16u);
    struct Cell {
        ROWCOL row, col;
        WORD control;
        const char16_t* value;
    };
    // The samples take the first and last columns of the number rows: row 1 starts at 1 and ends
    // at 16, and row 3 carries on from 17 to 32. Rows 2 and 4 hold the check boxes, stored as "0".
    const Cell cells[] = {
        {1, 1, gridlayout::kStaticControl, u"1"},     {1, 16, gridlayout::kStaticControl, u"16"},
        {3, 1, gridlayout::kStaticControl, u"17"},    {3, 16, gridlayout::kStaticControl, u"32"},
        {2, 5, gridlayout::kCheckBox3dControl, u"0"}, {4, 16, gridlayout::kCheckBox3dControl, u"0"},
    };
    for (const Cell& cell : cells) {
        CGXStyle style;
        ASSERT_TRUE(data->GetStyle(cell.row, cell.col, style, kMergeCopy, 0)) << cell.row << "," << cell.col;
        EXPECT_EQ(style.GetControlId(), cell.control);
        EXPECT_EQ(style.GetValue(), cell.value);
    }
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map);
    const CGXStyle* style = nullptr;
    EXPECT_TRUE(map->LookupBaseStyle(map->standardStyleId, style));
    EXPECT_TRUE(map->LookupBaseStyle(map->columnHeaderStyleId, style));
    EXPECT_TRUE(map->LookupBaseStyle(map->rowHeaderStyleId, style));
    EXPECT_EQ(map->controlNames.count(gridlayout::kCheckBox3dControl), 1u);
    EXPECT_TRUE(param->GetProperties());
    EXPECT_TRUE(param->m_bGridLinesAtRightBottom);
    EXPECT_EQ(param->m_nGridLineStyle, 2);

    // The stored printer blocks come back as they are and name no printer: no printer DC.
    auto* printer = dynamic_cast<CGXPrintDevice*>(param->GetPrintDevice());
    ASSERT_TRUE(printer);
    EXPECT_TRUE(param->m_bOwnPrintDevice);
    // The size is checked on both sides of GetPrinterDC, so a lookup that swapped the stored block
    // for one of another size would show up.
    EXPECT_EQ(GlobalSize(printer->m_hDevMode), 156u);
    EXPECT_EQ(printer->GetPrinterDC(), nullptr);
    EXPECT_EQ(GlobalSize(printer->m_hDevMode), 156u);
}

TEST_F(SatsEnableLayoutTest, DamagedLayoutsRaiseTheArchiveException) {
    const LayoutBytes resource = LayoutResource();
    ASSERT_FALSE(resource.empty());
    EXPECT_EQ(LoadCause(LayoutBytes(resource.begin(), resource.end() - 1)), CArchiveException::endOfFile);
    LayoutBytes otherRoot = resource;
    // "CGXGridParam" becomes "CGXStylesMap": a class the grid knows, but not the one a layout holds.
    const char stylesMap[] = "CGXStylesMap";
    // Offset 6 skips the new-class tag, the schema and the name length, two bytes each, that the
    // archive writes before a class name. Both names have 12 characters, so the stored length
    // stays right and only the class changes.
    std::copy(stylesMap, stylesMap + 12, otherRoot.begin() + 6);
    const int cause = LoadCause(otherRoot);
    EXPECT_TRUE(cause == CArchiveException::badClass || cause == CArchiveException::badSchema) << cause;
}
