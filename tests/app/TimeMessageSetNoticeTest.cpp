#include "app/TimeMessageSetNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The first set from the time messages alone is said once, with how far it may be off and the setting that
// corrects it; seconds in a row whose start cannot be told are said once, and their end with the next set.
TEST(TimeMessageSetNotice, TheFirstSetIsSaidOnceAndAnUnknownSecondUntilASetRunsAgain) {
    std::vector<std::u16string> said;
    TimeMessageSetNotice notice([&](const CString& text) { said.push_back(text.str()); });
    notice.SetRan(150);
    notice.SetRan(150);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(u"time messages alone"), std::u16string::npos) << said[0].size();
    EXPECT_NE(said[0].find(u"less the 150 ms allowed for"), std::u16string::npos);
    EXPECT_NE(said[0].find(u"(\"Time message delay\" in Set PC Clock, the setting Time Sync\\Time Sync Message "
                           u"Delay Msec)"),
              std::u16string::npos);

    // One second alone (the first after the port opened) is not said; three in a row are, once.
    notice.SecondUnknown();
    notice.SetRan(150);
    for (int i = 1; i < TimeMessageSetNotice::kUnknownSecondsToSay; ++i) {
        notice.SecondUnknown();
    }
    ASSERT_EQ(said.size(), 1u);
    notice.SecondUnknown();
    notice.SecondUnknown();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].rfind(u"ERROR: ", 0), 0u);
    notice.SetRan(150);
    ASSERT_EQ(said.size(), 3u);
    EXPECT_NE(said[2].find(u"seen again"), std::u16string::npos);
}

// A second whose data began far from the phase of the seconds before is said once a run, with how far and
// which way; a set ends the run.
TEST(TimeMessageSetNotice, AStartFarFromThePhaseIsSaidOnceARun) {
    std::vector<std::u16string> said;
    TimeMessageSetNotice notice([&](const CString& text) { said.push_back(text.str()); });
    notice.SetRan(0);
    said.clear();
    notice.StartOff(17'400'000);
    notice.StartOff(-9'000'000);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(u"WARNING: the GPS receiver's data of a second began 17 ms later than", 0), 0u)
        << said[0].size();
    notice.SetRan(0);
    notice.StartOff(-8'600'000);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find(u"began 8 ms earlier than"), std::u16string::npos);
    EXPECT_EQ(said[1].find(u"not set from its time messages"), std::u16string::npos)
        << "the words of a line never quiet between seconds";
}
