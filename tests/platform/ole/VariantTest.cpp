// Variants, their texts and safe arrays: deep copies, clearing, locks, bounds and index order.
#include "platform/base/CArrays.h"
#include "platform/ole/COleVariant.h"
#include "tests/platform/ole/OleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// Named, not anonymous: the test binary is built in unity batches.
namespace varianttest {

// The caller owns the array returned here and must destroy it or hand it to a VARIANT that gets
// cleared. Accessing the data locks the array, so the unaccess call has to follow the copy: a
// locked array refuses both VariantClear and SafeArrayDestroy.
SAFEARRAY* Bytes(std::initializer_list<BYTE> values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(values.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(values.begin(), values.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(array);
    return array;
}

TEST(Bstr, KeepsItsLengthInFrontAndMayHoldZeros) {
    // The length is passed explicitly, so the zero in the middle counts as a character: three
    // UTF-16 units, six bytes. The unit at index 3 is the terminator added behind the counted
    // text. A null BSTR counts as an empty text, for its length and for freeing.
    BSTR text = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    EXPECT_EQ(text[3], 0);
    SysFreeString(text);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Variant, CopiesTextsAndArraysDeeplyAndClearsThem) {
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"value");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    // Equal text behind different pointers is what makes the copy deep. With a shared pointer,
    // clearing both variants would free one string twice.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"value");

    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = Bytes({1, 2, 3});
    // The target's text goes first; the array is a copy of its own.
    ASSERT_EQ(VariantCopy(&copy, &bytes), S_OK);
    EXPECT_EQ(copy.vt, VT_ARRAY | VT_UI1);
    EXPECT_NE(copy.parray, bytes.parray);
    // Writing through the source shows that the element buffers are separate too, not just the two
    // array descriptors.
    static_cast<BYTE*>(bytes.parray->pvData)[0] = 9;
    EXPECT_EQ(static_cast<BYTE*>(copy.parray->pvData)[0], 1);

    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);
    VariantClear(&bytes);
    VariantClear(&text);
}

TEST(Variant, HoldsAReferenceToAnInterface) {
    bool gone = false;
    auto* object = new oletest::CountedUnknown(&gone);
    VARIANT held;
    VariantInit(&held);
    held.vt = VT_UNKNOWN;
    // The reference from new passes to this variant without a further AddRef, so the copy brings
    // the count to 2. Clearing one variant leaves the object alive; clearing the second releases
    // the last reference and sets the flag.
    held.punkVal = object;
    VARIANT copy;
    VariantInit(&copy);
    VariantCopy(&copy, &held);
    EXPECT_EQ(object->refs, 2u);
    VariantClear(&held);
    EXPECT_FALSE(gone);
    VariantClear(&copy);
    EXPECT_TRUE(gone);
}

TEST(Variant, RefusesUnknownTypesAndKeepsALockedArray) {
    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 0x7F;
    EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
    VARIANT target;
    VariantInit(&target);
    EXPECT_EQ(VariantCopy(&target, &odd), DISP_E_BADVARTYPE);
    // Each of these joins a flag to a base type that may not carry it, or sets a bit the check
    // does not accept, so knowing the base type alone is not enough.
    for (VARTYPE vt : {VARTYPE(VT_ARRAY | VT_EMPTY), VARTYPE(0x1000 | VT_I4), VARTYPE(VT_BYREF | VT_NULL)}) {
        EXPECT_FALSE(VariantTypeIsValid(vt)) << vt;
    }

    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = Bytes({1});
    void* data = nullptr;
    SafeArrayAccessData(bytes.parray, &data);
    // A refused clear must leave the type in place. If it were reset to VT_EMPTY, the variant
    // would lose its array and the clear after the unlock would free nothing.
    EXPECT_EQ(VariantClear(&bytes), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(SafeArrayDestroy(bytes.parray), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(bytes.parray);
    // An unlock without a matching lock is an error and must not disturb the lock count, or the
    // clear below would fail.
    EXPECT_EQ(SafeArrayUnaccessData(bytes.parray), E_UNEXPECTED) << "not locked any more";
    EXPECT_EQ(VariantClear(&bytes), S_OK);
}

TEST(SafeArray, AVectorKnowsItsBoundsAndElementSize) {
    // Five elements from -2 cover the indexes -2 to 2, as the upper bound is -2 + 5 - 1. Index 3
    // is therefore the first one refused, and index 2 lands in slot 2 - (-2) = 4. Dimensions count
    // from 1, so asking for dimension 2 of a vector is a bad index.
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, -2, 5);
    LONG lower = 0;
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, -2);
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(SafeArrayGetUBound(array, 2, &upper), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElemsize(array), 4u);
    VARTYPE vt = 0;
    SafeArrayGetVartype(array, &vt);
    EXPECT_EQ(vt, VT_I4);
    LONG index = 3;
    LONG value = 7;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &value), DISP_E_BADINDEX);
    index = 2;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &value), S_OK);
    EXPECT_EQ(static_cast<LONG*>(array->pvData)[4], 7);
    SafeArrayDestroy(array);
}

TEST(SafeArray, TheFirstIndexRunsFastestAndTextsAreCopiedDeeply) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}}; // first dimension 0..1, second 1..3
    SAFEARRAY* texts = SafeArrayCreate(VT_BSTR, 2, bounds);
    ASSERT_NE(texts, nullptr);
    LONG at[2] = {1, 2};
    BSTR text = SysAllocString(u"x");
    // For texts the BSTR itself is passed, not its address. Reading an element does take an
    // address, and hands out a new string that the caller frees.
    ASSERT_EQ(SafeArrayPutElement(texts, at, text), S_OK);
    SysFreeString(text); // the array keeps its own copy
    // The slot is (1 - 0) + 2 * (2 - 1) = 3: the first index moves by one element, the second by
    // the two elements of the first dimension.
    EXPECT_EQ(std::u16string(static_cast<BSTR*>(texts->pvData)[1 + 2 * 1]), u"x");
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
    BSTR got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy, at, &got), S_OK);
    EXPECT_EQ(std::u16string(got), u"x");
    EXPECT_NE(got, static_cast<BSTR*>(copy->pvData)[3]);
    SysFreeString(got);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(texts);
}

TEST(SafeArray, RefusesSizesPastTheLimitAndTypesItCannotHold) {
    // The product is 0x100000000 elements, one more than 32 bits can count. A 32-bit
    // multiplication would wrap to 0 and look like the empty array that is allowed further down.
    SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, huge), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 0, huge), nullptr);
    SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayElementCount(empty), 0u);
    SafeArrayDestroy(empty);
}

TEST(OleVariant, ByteArraysGoInAndOutAndCompareByContent) {
    CByteArray bytes;
    bytes.Add(0x42);
    bytes.Add(0x4D);
    COleVariant one(bytes);
    EXPECT_EQ(one.vt, VT_ARRAY | VT_UI1);
    COleVariant two(one);
    EXPECT_TRUE(one == two);
    CByteArray back;
    GetByteArrayFromVariantArray(two, back);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[1], 0x4D);
    static_cast<BYTE*>(two.parray->pvData)[1] = 0;
    EXPECT_FALSE(one == two);

    COleVariant text(u"text");
    EXPECT_FALSE(text == one);
    // Detach and Attach move the string and leave VT_EMPTY behind, so it has one owner at a time
    // and is freed once.
    VARIANT taken = text.Detach();
    EXPECT_EQ(text.vt, VT_EMPTY);
    COleVariant again;
    again.Attach(taken);
    EXPECT_EQ(taken.vt, VT_EMPTY);
    EXPECT_EQ(std::u16string(again.bstrVal), u"text");
    // A variant without a byte array empties the output; the two bytes read earlier must not
    // remain.
    GetByteArrayFromVariantArray(again, back);
    EXPECT_EQ(back.GetSize(), 0);
}

} // namespace varianttest
