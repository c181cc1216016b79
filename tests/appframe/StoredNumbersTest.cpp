// Stored numbers are taken only when the whole text is the numbers asked for, in the plain decimal form the
// program writes.
#include "appframe/StoredNumbers.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StoredNumbers, OnlyTextsThatAreWhollyTheNumbersAskedForAreRead) {
    struct Case {
        const char16_t* text;
        std::vector<double> expected; // empty: refused (the count asked for is `count`)
        size_t count;
    };
    const Case cases[] = {
        {u"96.06", {96.06}, 1},
        {u"-117.1122356000000000", {-117.1122356}, 1},
        {u"+5", {5}, 1},
        {u".5", {0.5}, 1},
        {u"5.", {5}, 1},
        {u" 96.06\t", {96.06}, 1},
        {u"47.3 8.5  400\t350", {47.3, 8.5, 400, 350}, 4},
        // Anything after a number, or a number in another form.
        {u"96m", {}, 1},
        {u"96 m", {}, 1},
        {u"456,5", {}, 1},
        {u"0x1p10", {}, 1},
        {u"1e12", {}, 1},
        {u"1E3", {}, 1},
        {u"inf", {}, 1},
        {u"nan", {}, 1},
        {u"1.2.3", {}, 1},
        {u"- 5", {}, 1},
        {u"+-5", {}, 1},
        {u"-", {}, 1},
        {u".", {}, 1},
        {u"", {}, 1},
        {u"\u0661", {}, 1}, // an Arabic-Indic one: a digit to iswdigit, none to the program
        // Too few or too many.
        {u"1e12 408", {}, 2},
        {u"1.5 2.5", {}, 4},
        {u"2 2 2 2", {}, 3},
        {u"", {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + Utf16ToUtf8(c.text) + "\"");
        std::vector<double> values(c.count, -7.0);
        const bool read = ReadStoredNumbers(c.text, values);
        EXPECT_EQ(read, !c.expected.empty());
        EXPECT_EQ(values, read ? c.expected : std::vector<double>(c.count, -7.0))
            << "refused texts leave no figure";
    }
}

} // namespace
