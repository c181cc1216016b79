// The GPS week-rollover check of receiver dates: a date before the span of 1024 weeks that starts at the
// build date is moved on by 1024 weeks until it lies in it, whatever the PC clock says.
#include "receiver/WeekRollover.h"
#include "platform/system/SystemClock.h"
#include "receiver/NmeaDecoder.h"
#include "support/ScopedSystemClock.h"
#include "tests/receiver/DecoderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using decoder_test::Utc;

constexpr __time64_t kWeek = kSecondsPerWeek;
constexpr __time64_t kRollover = 1024 * kWeek;

TEST(WeekRollover, DatesResolvedIntoTheSpanFromItsStart) {
    const __time64_t start = Utc(2026, 12, 10, 0, 0, 0);
    const struct {
        const char* what;
        __time64_t receiver, expected;
    } cases[] = {
        // The shared Oncore capture: recorded 2020-04-10, dated 1024 weeks back; from a 2026 build it can
        // only be read as a date of the span from then on.
        {"capture", Utc(2000, 8, 25, 4, 50, 0), Utc(2000, 8, 25, 4, 50, 0) + 2 * kRollover},
        {"three rollovers back", Utc(2000, 8, 25, 4, 50, 0) - kRollover,
         Utc(2000, 8, 25, 4, 50, 0) + 2 * kRollover},
        {"the span's start", start, start},
        {"a second before it", start - 1, start + kRollover - 1},
        {"its last second", start + kRollover - 1, start + kRollover - 1},
        {"after it: taken as it is", start + kRollover + 600 * kWeek, start + kRollover + 600 * kWeek},
        {"the start of GPS time", Utc(1980, 1, 6, 0, 0, 0), Utc(1980, 1, 6, 0, 0, 0) + 3 * kRollover},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorrectWeekRollover(c.receiver, start), c.expected) << c.what;
    }
}

TEST(WeekRollover, BuildDateIsAPlausibleDay) {
    EXPECT_EQ(BuildDate() % 86400, 0);
    EXPECT_GE(BuildDate(), Utc(2024, 1, 1, 0, 0, 0));
    EXPECT_LE(BuildDate(), CTime::GetCurrentTime().GetTime() + 86400);
}

// The PC clock is the clock being set and plays no part, whether it stands in 1970 (a machine without a
// real-time clock) or twelve years fast: the receiver's date of today stays today's, and the capture's
// rolled-over date is moved from the build date on. The raw-data window hears of a moved date once, and
// again when it ends; so it does of a date beyond the span.
TEST(WeekRollover, ThePcClockPlaysNoPartAndEachChangeIsSaidOnce) {
    const __time64_t capture = Utc(2000, 8, 25, 4, 50, 0);
    const __time64_t today = BuildDate() + 3600;
    for (const __time64_t pc : {__time64_t{0}, BuildDate() + 12 * 365 * 86400}) {
        testsupport::ScopedSystemClock clock(std::make_shared<ManualClock>(UtcInstant{pc, 0}));
        WeekRolloverCheck check;
        CString notice;
        EXPECT_EQ(check.Apply(today, notice), today) << pc;
        EXPECT_TRUE(notice.IsEmpty());
        EXPECT_EQ(check.Apply(capture, notice), CorrectWeekRollover(capture, BuildDate()));
        EXPECT_GE(check.Apply(capture, notice), BuildDate());
        EXPECT_TRUE(notice.str().starts_with(u"WARNING: receiver date 2000-08-25 taken as "))
            << decoder_test::Narrow(notice.str());
        notice.Empty();
        check.Apply(capture + 1, notice);
        EXPECT_TRUE(notice.IsEmpty());
        EXPECT_EQ(check.Apply(today, notice), today);
        EXPECT_TRUE(notice.str().starts_with(u"Receiver date ")) << decoder_test::Narrow(notice.str());
        notice.Empty();
        const __time64_t beyond = BuildDate() + kRollover + 86400;
        EXPECT_EQ(check.Apply(beyond, notice), beyond);
        EXPECT_TRUE(notice.str().starts_with(u"WARNING: receiver date "))
            << decoder_test::Narrow(notice.str());
        EXPECT_NE(notice.str().find(u"lies more than 1024 weeks after this program's build"),
                  std::u16string::npos)
            << decoder_test::Narrow(notice.str());
        notice.Empty();
        check.Apply(beyond + 1, notice);
        EXPECT_TRUE(notice.IsEmpty());
    }
}

// A receiver without time yet sends its epoch and counts on from power-on: moved on by rollovers that would
// be a date years ahead. Any date before the end of GPS week 0 is no time, said once; the first real date
// after it is taken (and said, when it is moved).
TEST(WeekRollover, AStartUpDefaultDateIsNoTime) {
    WeekRolloverCheck check;
    CString notice;
    for (const __time64_t d : {Utc(1980, 1, 6, 0, 0, 0), Utc(1980, 1, 6, 0, 1, 5),
                               Utc(1980, 1, 12, 23, 59, 59), Utc(1979, 12, 31, 0, 0, 0)}) {
        EXPECT_EQ(check.Apply(d, notice), -1) << d;
    }
    EXPECT_EQ(decoder_test::Narrow(notice.str()),
              "WARNING: receiver date 1980-01-06 is its start-up default: no time yet, not used");
    notice.Empty();
    const __time64_t weekOne = Utc(1980, 1, 13, 0, 0, 0);
    EXPECT_EQ(check.Apply(weekOne, notice), CorrectWeekRollover(weekOne, BuildDate() - kBuildDateMargin));
    EXPECT_TRUE(notice.str().starts_with(u"WARNING: receiver date 1980-01-13 taken as "))
        << decoder_test::Narrow(notice.str());
    notice.Empty();
    const __time64_t today = BuildDate() + 3600;
    EXPECT_EQ(check.Apply(Utc(1980, 1, 6, 0, 0, 1), notice), -1);
    notice.Empty();
    EXPECT_EQ(check.Apply(today, notice), today);
    EXPECT_TRUE(notice.IsEmpty()) << decoder_test::Narrow(notice.str());

    // Through a decoder: the tick has no time, so the clock is not set from it.
    decoder_test::RecordingView view;
    NmeaDecoder nmea(view, view.decoded, view.pairing);
    EXPECT_TRUE(nmea.DecodeNmeaSentence(u"$GPZDA,000012.00,06,01,1980,00,00"));
    EXPECT_EQ(view.clockSyncs, (std::vector<__time64_t>{-1}));
    EXPECT_LT(view.decoded.rxTime.GetTime(), 0);
}

// A receiver's time shortly before the build date is the present, not a rollover: a program built just
// after midnight (or on a machine whose calendar day is ahead of UTC's) whose receiver steps back an hour.
// Further back it is moved on.
TEST(WeekRollover, ADateShortlyBeforeTheBuildDateIsTakenAsItIs) {
    for (const __time64_t before : {__time64_t{3600}, __time64_t{14 * 3600}, __time64_t{6 * 86400}}) {
        WeekRolloverCheck check;
        CString notice;
        EXPECT_EQ(check.Apply(BuildDate() - before, notice), BuildDate() - before) << before;
        EXPECT_TRUE(notice.IsEmpty()) << decoder_test::Narrow(notice.str());
    }
    WeekRolloverCheck check;
    CString notice;
    EXPECT_EQ(check.Apply(BuildDate() - 8 * 86400, notice), BuildDate() - 8 * 86400 + kRollover);
}

// The decoders hand over the corrected date: a ZDA of the capture's day, 2000-08-25, gives a tick after the
// build date.
TEST(WeekRollover, DecodersHandOverTheCorrectedDate) {
    decoder_test::RecordingView view;
    view.pairing.tickSinceTimeMessage = TRUE;
    NmeaDecoder nmea(view, view.decoded, view.pairing);
    EXPECT_TRUE(nmea.DecodeNmeaSentence(u"$GPZDA,045000.00,25,08,2000,00,00"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), CorrectWeekRollover(Utc(2000, 8, 25, 4, 50, 1), BuildDate()));
    EXPECT_GE(view.decoded.rxTime.GetTime(), BuildDate());
    ASSERT_EQ(view.rawLines.size(), 1u);
    EXPECT_TRUE(view.rawLines[0].starts_with(u"WARNING: receiver date 2000-08-25 taken as "));
    EXPECT_TRUE(nmea.DecodeNmeaSentence(u"$GPZDA,045001.00,25,08,2000,00,00"));
    EXPECT_EQ(view.rawLines.size(), 1u);
}

} // namespace
