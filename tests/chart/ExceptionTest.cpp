/*
 * Checks how a chart exception turns its code into a message id, a text and a help id, and how it
 * is thrown and reported. Known codes each have their own text, while 99 and -1 share a default
 * and 0 has an id but an empty text. The first two tests keep their exceptions on the stack; the
 * thrown one arrives by pointer and is released with Delete.
 */
#include "ChartTestSupport.h"

#include "chart/SRGraphException.h"

#include "platform/base/MessageBoxConstants.h"

#include <gtest/gtest.h>

using charttest::RecordedBoxes;

TEST(SRGraphException, CodesNameTheirTextsAndOthersTheDefault) {
    const struct {
        int code;
        UINT id;
        const char16_t* text;
    } cases[] = {{6, 53513, u"An attempt was made to use a dynamic graph without initialising the data buffer."},
                 {2, 53561, u"Out of range accessing GROUP"},
                 {8, 53565, u"Template syntax error\nThere is an error in the component declaration."},
                 {11, 53511, u"Template syntax error.\nThere is an error in the legend declaration."},
                 {7, 53524, u"A required data item was found to contain a null value."},
                 {18, 53519, u"A drawing function was performed outside of the draw loop"},
                 {19, 53520, u"The requested polygon resource was not available"},
                 {20, 53518, u"An error occurred while loading a wiget symbol"},
                 {22, 53522, u"The numeric scale supplied is not suitable for logarithmic display"},
                 {23, 53523, u"An even number of data items is required for this operation."},
                 {99, 53517, u"An un-defined exception has been invoked."},
                 {-1, 53517, u"An un-defined exception has been invoked."}};
    for (const auto& c : cases) {
        SRGraphException e(c.code);
        EXPECT_EQ(e.GetMessageId(), c.id) << c.code;
        TCHAR text[256] = {};
        // No case expects 7, so a call that left the help id unwritten would fail below.
        UINT help = 7;
        EXPECT_TRUE(e.GetErrorMessage(text, 256, &help)) << c.code;
        EXPECT_EQ(std::u16string(text), c.text);
        EXPECT_EQ(help, c.id);
    }
}

TEST(SRGraphException, TextIsCutToTheBufferAndCodeZeroHasNone) {
    SRGraphException e(2);
    // Room for nine characters and the terminating null, so the text stops after "Out of ra".
    TCHAR text[10];
    EXPECT_TRUE(e.GetErrorMessage(text, 10));
    EXPECT_EQ(std::u16string(text), u"Out of ra");

    SRGraphException none(0);
    EXPECT_EQ(none.GetMessageId(), 53512u);
    UINT help = 7;
    // A failing call must still empty the buffer and zero the help id, so both start out non-zero.
    text[0] = u'x';
    EXPECT_FALSE(none.GetErrorMessage(text, 10, &help));
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(help, 0u);

    RecordedBoxes boxes;
    ReportSRGraphException(&none);
    // Stops the test here if no box was recorded, since the next lines index the first one.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"");
    EXPECT_EQ(boxes.types[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST(SRGraphException, ThrowsAPointerThatCarriesTheCode) {
    try {
        ThrowSRGraphException(SRGE_NO_POLYGON);
        FAIL();
    } catch (SRGraphException* e) {
        EXPECT_EQ(e->m_nCode, 19);
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
        // The catcher owns the exception and must free it.
        e->Delete();
    }
}
