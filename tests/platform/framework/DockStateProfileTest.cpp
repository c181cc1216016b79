// A layout saved over one whose bar count in the profile was damaged: the save ends, and leaves the sections
// of the bars it no longer has behind it no more.
#include "platform/framework/CDockState.h"
#include "platform/framework/CWinApp.h"

#include "support/FreshProfile.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DockStateProfile, SavingOverADamagedBarCountRemovesTheOldSectionsAndEnds) {
    testsupport::UseFreshProfile();
    CWinApp app(u"DockStateProfileTest");
    for (const int damaged : {std::numeric_limits<int>::max(), 3}) {
        app.WriteProfileInt(u"Layout-Summary", u"Bars", damaged);
        app.WriteProfileInt(u"Layout-Bar0", u"BarID", 0xE801);
        app.WriteProfileInt(u"Layout-Bar1", u"BarID", 0xE802);
        app.WriteProfileInt(u"Layout-Bar2", u"BarID", 0xE803);

        CDockState state;
        auto* info = new CControlBarInfo;
        info->m_nBarID = 0xE800;
        state.m_arrBarInfo.Add(info);
        state.SaveState(u"Layout");

        EXPECT_EQ(app.GetProfileInt(u"Layout-Summary", u"Bars", 0), 1u) << damaged;
        EXPECT_EQ(app.GetProfileInt(u"Layout-Bar0", u"BarID", 0), 0xE800u) << damaged;
        EXPECT_EQ(app.GetProfileInt(u"Layout-Bar1", u"BarID", 0), 0u) << damaged;
        EXPECT_EQ(app.GetProfileInt(u"Layout-Bar2", u"BarID", 0), 0u) << damaged;
    }
}

} // namespace
