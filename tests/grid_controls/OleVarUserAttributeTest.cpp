// The variant user attribute: pooled variants, clones, the reference it archives and what loading makes of
// references this process no longer holds.
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace gridtest {
namespace olevarattribute {

constexpr WORD kDataId = 52794;

std::unique_ptr<CGXOleVarUserAttribute> Attribute(double value) {
    auto attribute = std::make_unique<CGXOleVarUserAttribute>();
    attribute->SetId(kDataId);
    attribute->SetVariant(COleVariant(value));
    return attribute;
}

double ValueOf(const CGXOleVarUserAttribute& attribute) {
    return attribute.GetVariant() && attribute.GetVariant()->vt == VT_R8 ? attribute.GetVariant()->dblVal
                                                                         : -1;
}

// The attribute archived, then read into a new one.
std::unique_ptr<CGXOleVarUserAttribute> ThroughArchive(CGXOleVarUserAttribute& attribute) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        attribute.Serialize(ar);
    }
    file.SeekToBegin();
    auto loaded = std::make_unique<CGXOleVarUserAttribute>();
    CArchive ar(&file, CArchive::load);
    loaded->Serialize(ar);
    return loaded;
}

TEST(OleVarUserAttribute, ClonesCopyTheValueIntoVariantsOfTheirOwn) {
    CGXOleVarUserAttribute none;
    std::unique_ptr<CGXAbstractUserAttribute> cloneOfNone(none.Clone());
    EXPECT_EQ(static_cast<CGXOleVarUserAttribute*>(cloneOfNone.get())->GetVariant(), nullptr);
    EXPECT_TRUE(cloneOfNone->IsEmpty());

    auto original = Attribute(2.5);
    std::unique_ptr<CGXAbstractUserAttribute> one(original->Clone());
    std::unique_ptr<CGXAbstractUserAttribute> two(original->Clone());
    auto& first = static_cast<CGXOleVarUserAttribute&>(*one);
    EXPECT_EQ(first.GetId(), kDataId);
    EXPECT_EQ(ValueOf(first), 2.5);
    EXPECT_FALSE(first.IsSameValue(*two));
    EXPECT_TRUE(first.IsSameValue(first));
    // No text form: the base's text operations see an empty value, and any two such attributes of an id
    // are equal by it.
    EXPECT_EQ(first.GetValue(), CString());
    EXPECT_EQ(first.GetLongValue(), 0);
    first.SetValue(u"ignored");
    EXPECT_EQ(ValueOf(first), 2.5);
    EXPECT_TRUE(first.IsEqual(*Attribute(7)));

    // A style copied carries its own copy.
    CGXStyle style;
    style.SetUserAttributeObject(kDataId, Attribute(4).release());
    const CGXStyle copy(style);
    const auto& copied = static_cast<const CGXOleVarUserAttribute&>(copy.GetUserAttribute(kDataId));
    EXPECT_EQ(ValueOf(copied), 4);
    EXPECT_NE(copied.GetVariant(),
              static_cast<const CGXOleVarUserAttribute&>(style.GetUserAttribute(kDataId)).GetVariant());
}

TEST(OleVarUserAttribute, AFreedVariantIsReusedAndClearedForItsNewValue) {
    CGXCaptiveManager<COleVariant>& pool = GetOleVariantPool();
    pool.DeleteAll();
    auto old = std::make_unique<CGXOleVarUserAttribute>();
    old->SetVariant(COleVariant(u"old text"));
    COleVariant* variant = old->GetVariant();
    old.reset();
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(variant->vt, VT_BSTR) << "the value stays until the variant is reused";
    auto next = Attribute(1);
    EXPECT_EQ(next->GetVariant(), variant);
    EXPECT_EQ(ValueOf(*next), 1);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    next->SetVariant(static_cast<const VARIANT*>(nullptr));
    EXPECT_EQ(next->GetVariant()->vt, VT_EMPTY) << "no value given: the old one is cleared";
}

TEST(OleVarUserAttribute, AnArchivedReferenceLoadsTheValueOnlyWhileThisProcessHoldsIt) {
    auto written = Attribute(9);
    const auto loaded = ThroughArchive(*written);
    EXPECT_EQ(ValueOf(*loaded), 9);
    EXPECT_FALSE(loaded->IsSameValue(*written)) << "a copy, not the same variant";

    // Read back into the attribute that wrote it, the value stays.
    ThroughArchive(*written);
    EXPECT_EQ(ValueOf(*written), 9);

    // Let go, the variant keeps its value and its reference while it is free; reused, the old reference
    // finds nothing.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        written->Serialize(ar);
    }
    GetOleVariantPool().DeleteAll();
    written.reset();
    auto readBack = [&file](CGXOleVarUserAttribute& into) {
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        into.Serialize(ar);
    };
    CGXOleVarUserAttribute whileFree;
    readBack(whileFree);
    EXPECT_EQ(ValueOf(whileFree), 9);
    auto reuser = Attribute(5); // takes the freed variant
    CGXOleVarUserAttribute afterReuse;
    afterReuse.SetVariant(COleVariant(1.0));
    readBack(afterReuse);
    EXPECT_TRUE(afterReuse.IsEmpty()) << "a reference to nothing loads an empty value";
    EXPECT_EQ(ValueOf(*reuser), 5);

    // References from another process's archive, and none at all.
    for (DWORD foreign : {0u, 0xDEADBEEFu}) {
        CMemFile other;
        {
            CArchive ar(&other, CArchive::store);
            ar << foreign;
        }
        other.SeekToBegin();
        CGXOleVarUserAttribute read;
        CArchive ar(&other, CArchive::load);
        read.Serialize(ar);
        EXPECT_TRUE(read.IsEmpty()) << foreign;
    }
}

} // namespace olevarattribute
} // namespace gridtest
