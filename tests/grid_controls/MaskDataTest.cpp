// The mask engine: masks with escapes and literals, the characters each position takes, the display text and
// the value, inserting and deleting across literals, the caret positions, and the engine without a mask.
#include "grid_controls/CGXMaskData.h"
#include "support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Narrow(const char16_t* text) {
    return Utf16ToUtf8(std::u16string(text));
}

// An engine with the mask and a fresh content.
struct Mask {
    explicit Mask(const char16_t* mask, const char16_t* value = nullptr) {
        engine.SetMask(mask);
        engine.SetData(value ? value : u"", -1, FALSE);
    }
    CString Display() {
        CString out;
        engine.GetDisplayString(out);
        return out;
    }
    CString Value(BOOL trim = TRUE) {
        CString out;
        engine.GetData(out, 0, -1, trim);
        return out;
    }
    CGXMaskData engine;
};

TEST(MaskData, EscapesAndLiteralsMakeTheirPositions) {
    Mask mask(u"\\(###\\)", u"12");
    EXPECT_EQ(mask.engine.GetMaskLength(), 5);
    EXPECT_EQ(mask.Display(), CString(u"(12_)"));
    EXPECT_EQ(mask.Value(), CString(u"12"));
    EXPECT_TRUE(mask.engine.IsLiteral(0));
    EXPECT_FALSE(mask.engine.IsLiteral(1));

    // An escaped mask character is a literal; a backslash at the very end is dropped.
    Mask escaped(u"\\##\\");
    EXPECT_EQ(escaped.engine.GetMaskLength(), 2);
    EXPECT_EQ(escaped.Display(), CString(u"#_"));
    EXPECT_EQ(escaped.engine.NextInputPos(-1), 1);
}

TEST(MaskData, EachMaskCharacterTakesItsKindAndConvertsCase) {
    struct Case {
        const char16_t* mask;
        const char16_t* typed;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"LLL", u"aBc", u"abc"}, {u"UUU", u"aBc", u"ABC"}, {u"LLL", u"a1c", u"a__"},
        {u"UUU", u"1", u"___"},   {u"###", u"12a", u"12_"}, {u"???", u"ab1", u"ab_"},
        {u"AAA", u"a1-", u"a1_"}, {u"&&&", u"-+*", u"-+*"}, {u"#-#", u"12", u"1-2"},
    };
    for (const Case& c : cases) {
        Mask mask(c.mask, c.typed);
        EXPECT_EQ(mask.Display(), CString(c.shown)) << Narrow(c.mask) << " " << Narrow(c.typed);
    }
    // A blank stands for the prompt anywhere; the value gives it back as a blank, trimmed at the end.
    Mask blanks(u"###", u"1 2");
    EXPECT_EQ(blanks.Display(), CString(u"1_2"));
    EXPECT_EQ(blanks.Value(), CString(u"1 2"));
    Mask trailing(u"####", u"12  ");
    EXPECT_EQ(trailing.Value(), CString(u"12"));
    EXPECT_EQ(trailing.Value(FALSE), CString(u"12  "));
    // Literals and positions outside the mask take nothing.
    CString c(u"(");
    EXPECT_FALSE(Mask(u"(###)").engine.IsValidChar(0, c));
    c = u"1";
    EXPECT_FALSE(Mask(u"###").engine.IsValidChar(3, c));
    c = u"12";
    EXPECT_FALSE(Mask(u"###").engine.IsValidChar(0, c));
}

TEST(MaskData, PromptsChangeWithTheirContentOrForTheNextResetOnly) {
    Mask mask(u"###", u"1");
    EXPECT_FALSE(mask.engine.SetPromptChar(u"**", TRUE));
    EXPECT_EQ(mask.Display(), CString(u"1__"));
    EXPECT_TRUE(mask.engine.SetPromptChar(u"*", TRUE));
    EXPECT_EQ(mask.Display(), CString(u"1**"));
    EXPECT_EQ(mask.Value(), CString(u"1"));

    EXPECT_TRUE(mask.engine.SetPromptChar(u"", FALSE));
    EXPECT_EQ(mask.Display(), CString(u"1**")) << "not updated: shown until the next reset";
    mask.engine.ResetData();
    EXPECT_EQ(mask.Display(), CString(u"___"));
}

TEST(MaskData, SetDataStopsAtTheFirstCharacterThatDoesNotFit) {
    Mask mask(u"####");
    EXPECT_EQ(mask.engine.SetData(u"12a4", -1, FALSE), 2);
    EXPECT_EQ(mask.Display(), CString(u"12__"));
    // From a position, skipping literals; a start outside the mask is refused.
    Mask phone(u"(###) ###");
    EXPECT_EQ(phone.engine.SetData(u"5551", 0, FALSE), 7);
    EXPECT_EQ(phone.Display(), CString(u"(555) 1__"));
    EXPECT_EQ(phone.engine.SetData(u"1", 9, FALSE), -1);
    EXPECT_EQ(Mask(u"()").engine.SetData(u"1", -1, FALSE), -1) << "no input position";
}

TEST(MaskData, SetDisplayStringTakesLiteralsAndRefusesAMismatchWhole) {
    Mask mask(u"(###)");
    EXPECT_EQ(mask.engine.SetDisplayString(u"(12)", -1, FALSE), -1);
    EXPECT_EQ(mask.Display(), CString(u"(12_)")) << "stored up to the mismatch";

    EXPECT_EQ(mask.engine.SetDisplayString(u"(123)", -1, FALSE), 5);
    EXPECT_EQ(mask.Value(), CString(u"123"));
    EXPECT_TRUE(mask.engine.IsDataValid());
    // A text longer than the mask stops at its end.
    EXPECT_EQ(mask.engine.SetDisplayString(u"(456)789", -1, FALSE), 5);
    EXPECT_EQ(mask.Display(), CString(u"(456)"));
}

TEST(MaskData, DataIsValidOnlyWhileItStillFitsTheMask) {
    // A mask changed under existing data: a literal now holding a digit, or a length that no longer matches.
    Mask literal(u"####", u"1234");
    literal.engine.SetMask(u"#-##");
    EXPECT_FALSE(literal.engine.IsDataValid());
    Mask shorter(u"####", u"1234");
    shorter.engine.SetMask(u"###");
    EXPECT_FALSE(shorter.engine.IsDataValid());
    Mask same(u"####", u"12");
    same.engine.SetMask(u"##A#");
    EXPECT_TRUE(same.engine.IsDataValid());

    CGXMaskData plain;
    plain.SetData(u"abc", -1, FALSE);
    EXPECT_TRUE(plain.IsDataValid());
    plain.SetMaxLength(2);
    EXPECT_FALSE(plain.IsDataValid());
}

TEST(MaskData, InsertShiftsAcrossLiteralsAndNeedsAFreeLastPosition) {
    Mask full(u"###", u"123");
    int caret = 0;
    EXPECT_FALSE(full.engine.InsertChar(0, u"x", caret));
    EXPECT_EQ(caret, -1);
    EXPECT_EQ(full.Display(), CString(u"123"));

    Mask room(u"###", u"12");
    EXPECT_TRUE(room.engine.InsertChar(0, u"x", caret));
    EXPECT_EQ(room.Display(), CString(u"x12"));
    EXPECT_EQ(caret, 1);

    Mask phone(u"(###) ###", u"1234");
    EXPECT_TRUE(phone.engine.InsertChar(1, u"9", caret));
    EXPECT_EQ(phone.Display(), CString(u"(912) 34_"));
    EXPECT_EQ(caret, 2);
    EXPECT_FALSE(phone.engine.InsertChar(4, u"9", caret)) << "a literal";
    Mask beforeLiteral(u"(###) ###", u"12");
    EXPECT_TRUE(beforeLiteral.engine.InsertChar(3, u"9", caret));
    EXPECT_EQ(beforeLiteral.Display(), CString(u"(129) ___"));
    EXPECT_EQ(caret, 6) << "the caret steps over the literals";
}

TEST(MaskData, DeleteRangeShiftsTheRestBackAcrossLiterals) {
    struct Case {
        const char16_t* mask;
        const char16_t* value;
        int from;
        int to;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"(###)", u"123", 1, 0, u"(23_)"},            // Delete before the leading literal
        {u"(###)", u"123", 2, 1, u"(23_)"},            // the character at 1
        {u"(###)", u"123", 4, 1, u"(___)"},            // a selection of all three
        {u"(###)", u"123", 5, 3, u"(12_)"},            // the last one, nothing after it
        {u"(###) ###", u"123456", 6, 3, u"(124) 56_"}, // Backspace behind the literals
        {u"(###) ###", u"123456", 7, 2, u"(156) ___"}, // a selection across the literals
        {u"###", u"123", 9, 0, u"123"},                // from beyond the mask: nothing
    };
    for (const Case& c : cases) {
        Mask mask(c.mask, c.value);
        mask.engine.DeleteRange(c.from, c.to);
        EXPECT_EQ(mask.Display(), CString(c.shown)) << Narrow(c.mask) << " " << c.from << "," << c.to;
    }
}

TEST(MaskData, CaretPositionsStepOverLiteralsAndEndAfterTheTypedText) {
    Mask phone(u"(###) ###-####");
    EXPECT_EQ(phone.engine.NextInputPos(-1), 1);
    EXPECT_EQ(phone.engine.NextInputPos(3), 6);
    EXPECT_EQ(phone.engine.NextInputPos(13), -1);
    EXPECT_EQ(phone.engine.NextInputPos(14), 14) << "at the end: unchanged";
    EXPECT_EQ(phone.engine.PrevInputPos(6), 3);
    EXPECT_EQ(phone.engine.PrevInputPos(1), -1);
    EXPECT_EQ(phone.engine.PrevInputPos(14), 13);

    Mask partly(u"###", u"12");
    EXPECT_EQ(partly.engine.GetEndPos(3), 2);
    EXPECT_EQ(partly.engine.GetEndPos(1), 1);
    EXPECT_EQ(partly.engine.GetEndPos(0), 1);
    EXPECT_EQ(Mask(u"###").engine.GetEndPos(3), 0);
    EXPECT_EQ(Mask(u"###", u"1").engine.GetEndPos(3), 1) << "after the one typed at the start";
    EXPECT_EQ(Mask(u"###", u"123").engine.GetEndPos(3), 3);
    EXPECT_EQ(Mask(u"(###)").engine.GetEndPos(5), 1) << "empty: the first input position";
    EXPECT_EQ(Mask(u"(###) ###", u"12").engine.GetEndPos(9), 3);
    EXPECT_EQ(Mask(u"(###) ###", u"1234").engine.GetEndPos(9), 7);
}

TEST(MaskData, WithoutAMaskTheContentIsPlainTextUpToTheMaximumLength) {
    CGXMaskData plain;
    plain.SetMaxLength(5);
    EXPECT_TRUE(plain.IsMaskEmpty());
    EXPECT_EQ(plain.SetData(u"ab", -1, FALSE), 2);
    int caret = 0;
    CString any(u"#");
    EXPECT_TRUE(plain.IsValidChar(1, any));
    EXPECT_TRUE(plain.InsertChar(1, u"x", caret));
    EXPECT_EQ(caret, 2);
    EXPECT_TRUE(plain.InsertChar(3, u"y", caret));
    EXPECT_TRUE(plain.InsertChar(4, u"z", caret));
    EXPECT_FALSE(plain.InsertChar(5, u"!", caret)) << "the sixth character";
    CString out;
    plain.GetDisplayString(out);
    EXPECT_EQ(out, CString(u"axbyz"));
    plain.DeleteRange(3, 1);
    plain.GetData(out);
    EXPECT_EQ(out, CString(u"ayz"));
    EXPECT_EQ(plain.NextInputPos(4), -1);
    EXPECT_EQ(plain.PrevInputPos(0), -1);
    EXPECT_EQ(plain.GetEndPos(9), 3);

    // A longer text is cut to the maximum; removing the mask lifts the limit.
    EXPECT_EQ(plain.SetDisplayString(u"1234567", -1, FALSE), 5);
    plain.GetDisplayString(out);
    EXPECT_EQ(out, CString(u"12345"));
    plain.SetMask(u"");
    EXPECT_EQ(plain.GetMaxLength(), CGXMaskData::kNoLimit);
}

TEST(MaskData, MakesItselfFromItsRuntimeClass) {
    std::unique_ptr<CGXMaskData> made(AfxCreateObjectOf<CGXMaskData>(RUNTIME_CLASS(CGXMaskData)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPromptChar(), CString(u"_"));
    EXPECT_EQ(made->GetMaxLength(), CGXMaskData::kNoLimit);
}

} // namespace
