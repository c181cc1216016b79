// The system-time calls over the simulated, manual and (faked) real clocks.

#include "SystemTestSupport.h"
#include "platform/base/CTime.h"
#include "platform/base/TrustedFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace system_test;

namespace {

// Drives the Windows time calls against three kinds of clock: a manual one that stands still until
// moved, a simulated one that adds an offset to a base reading and logs each change to a file, and
// the real one with its setting calls replaced by a recorder. A test installs a clock, calls the
// global functions, which act on the installed clock, and then checks fields, offset, file lines
// or recorded calls. A manual base under the simulated clock makes offsets exact to the
// microsecond. Waits for the offset file take real time, which the manual base does not see. The
// last tests let the environment choose the clock.
std::shared_ptr<SimulatedClock> SimulatedOver(const std::shared_ptr<ManualClock>& base,
                                              std::string file = {}) {
    return std::make_shared<SimulatedClock>(std::move(file), [base] { return base->Now(); });
}

// Leaves the day of the week out, so callers that care check it themselves. EXPECT rather than
// ASSERT lets one run show every field that differs.
void ExpectFields(const SYSTEMTIME& st, int year, int month, int day, int hour, int minute, int second,
                  int millisecond) {
    EXPECT_EQ(st.wYear, year);
    EXPECT_EQ(st.wMonth, month);
    EXPECT_EQ(st.wDay, day);
    EXPECT_EQ(st.wHour, hour);
    EXPECT_EQ(st.wMinute, minute);
    EXPECT_EQ(st.wSecond, second);
    EXPECT_EQ(st.wMilliseconds, millisecond);
}

// Stands in for the calls that would change the machine's clock. A request is recorded before the
// error is returned, so refused ones can be counted and inspected too.
class RecordingSetter : public RealtimeClockSetter {
public:
    explicit RecordingSetter(int error) : error(error) {}
    int SetRealtime(const timespec& time) override {
        calls.push_back(time);
        return error;
    }
    int StepRealtime(const timespec& offset) override {
        steps.push_back(offset);
        return error;
    }
    // The errno value both calls return, 0 for success; tests change it while the clock holding
    // this setter is in use.
    int error;
    std::vector<timespec> calls;
    std::vector<timespec> steps;
};

} // namespace

TEST(SimulatedClock, SetSystemTimeMovesEveryReaderOfTheTime) {
    // Fixes local time to UTC, so GetLocalTime at the end has to give the same fields as
    // GetSystemTime.
    ScopedTimeZone zone("UTC");
    auto base = std::make_shared<ManualClock>(Utc(2026, 12, 10, 12, 0, 1, 250));
    auto clock = SimulatedOver(base);
    ScopedSystemClock installed(clock);

    const SYSTEMTIME wanted = Fields(2026, 12, 10, 12, 0, 4, 0);
    ASSERT_TRUE(SetSystemTime(&wanted));
    // 4.000 less the base's 1.250 seconds is 2.750 seconds. The set changes this offset and leaves
    // the base alone.
    EXPECT_EQ(clock->OffsetMicroseconds(), 2750000);

    base->Advance(500);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    ExpectFields(now, 2026, 12, 10, 12, 0, 4, 500);
    EXPECT_EQ(now.wDayOfWeek, 4); // Thursday

    // The readers that count whole seconds drop the half second instead of rounding it up to 5.
    const std::int64_t expected = Utc(2026, 12, 10, 12, 0, 4).seconds;
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), expected);
    __time64_t stored = 0;
    EXPECT_EQ(_time64(&stored), expected);
    EXPECT_EQ(stored, expected);
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    // FILETIME counts units of 100 ns from 1601, so it is turned back into Unix time to compare;
    // here the half second must survive.
    ASSERT_TRUE(FileTimeToUnixTime(ft, &seconds, &nanoseconds));
    EXPECT_EQ(seconds, expected);
    EXPECT_EQ(nanoseconds, 500000000);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    ExpectFields(local, 2026, 12, 10, 12, 0, 4, 500);
}

TEST(SimulatedClock, OffsetFileLinesAreExactAndANewStartResumesTheLastOffset) {
    ScratchDir dir;
    const std::string file = dir / "clock.log";
    auto base = std::make_shared<ManualClock>(Utc(2026, 12, 10, 12, 0, 1, 250));
    auto clock = SimulatedOver(base, file);
    ScopedSystemClock installed(clock);

    SYSTEMTIME st = Fields(2026, 12, 10, 12, 0, 4, 0);
    ASSERT_TRUE(SetSystemTime(&st));
    // The offset is kept to the microsecond; less than that is dropped on both the line and the offset.
    base->AdvanceNanoseconds(10'000'400'700);
    // The base now reads 11.2504007. It is cut to 11.250400 before subtracting, which gives
    // 2.749600; cutting the difference instead would give 2.749599.
    st = Fields(2026, 12, 10, 12, 0, 14, 0);
    ASSERT_TRUE(SetSystemTime(&st));
    base->Advance(10'000);
    // The base reads 21.250400 by now, so this set turns the clock back and the offset becomes
    // negative: 20.995 less 21.250400 is -0.255400.
    st = Fields(2026, 12, 10, 12, 0, 20, 995);
    ASSERT_TRUE(SetSystemTime(&st));

    EXPECT_EQ(ReadWholeFile(file),
              "real=2026-12-10T12:00:01.250000Z set=2026-12-10T12:00:04.000000Z offset=+2.750000\n"
              "real=2026-12-10T12:00:11.250400Z set=2026-12-10T12:00:14.000000Z offset=+2.749600\n"
              "real=2026-12-10T12:00:21.250400Z set=2026-12-10T12:00:20.995000Z offset=-0.255400\n");

    // Another start over the same file.
    ScopedEnv mode("DOLIVA_CLOCK", "simulated");
    ScopedEnv path("DOLIVA_CLOCK_FILE", file);
    auto resumed = std::dynamic_pointer_cast<SimulatedClock>(InitializeSystemClock());
    ASSERT_TRUE(resumed);
    // This clock was not given the manual base, so its offset is compared and not its time.
    EXPECT_EQ(resumed->OffsetMicroseconds(), -255400);
    EXPECT_EQ(PeekSystemClock(), resumed);

    // The same file over the manual base, where the whole reading can be checked and not just the
    // stored offset.
    auto again = SimulatedOver(base, file);
    const UtcInstant now = again->Now();
    EXPECT_EQ(MicrosecondsBetween(now, base->Now()), -255400);
}

// Another process that appends a line to the offset file steps the clock, as an outside program may step a
// real one; the clock's own sets after it go on from there.
TEST(SimulatedClock, ALineAnotherProcessAppendsStepsTheClock) {
    ScratchDir dir;
    const std::string file = dir / "clock.log";
    auto base = std::make_shared<ManualClock>(Utc(2026, 12, 10, 12, 0, 1, 250));
    auto clock = SimulatedOver(base, file);
    ScopedSystemClock installed(clock);
    const SYSTEMTIME st = Fields(2026, 12, 10, 12, 0, 4, 0);
    ASSERT_TRUE(SetSystemTime(&st));

    {
        std::ofstream outside(file, std::ios::app);
        // Only the offset at the end of the line counts; the words before it need not look like
        // the clock's own lines.
        outside << "jumped offset=+602.750000\n";
    }
    // Read within a quarter of a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The manual base stood still during the sleep, so the difference is exactly the offset read
    // from the file.
    EXPECT_EQ(MicrosecondsBetween(clock->Now(), base->Now()), 602'750'000);

    // A set is absolute: 4.000 less 1.250 gives 2.750 again, with nothing left of the 602.750.
    ASSERT_TRUE(SetSystemTime(&st));
    // Long enough for the clock to look at the file again, now with its own line at the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(MicrosecondsBetween(clock->Now(), base->Now()), 2'750'000)
        << "its own line is not taken as new";

    // A file put in its place is the one followed and written from then on.
    {
        std::ofstream replacement(file + ".new");
        replacement << "replaced offset=+10.000000\n";
    }
    // The rename puts another file under the same path. A clock that kept to the old file, or to
    // its old reading position, would miss this offset.
    ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(MicrosecondsBetween(clock->Now(), base->Now()), 10'000'000);
    ASSERT_TRUE(SetSystemTime(&st));
    // Reads through the path, so the set's line is found only if it went to the replacement and
    // not to the file it displaced.
    std::ifstream written(file);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(SimulatedClock::LastOffsetInText(text), 2'750'000) << text;
}

TEST(SimulatedClock, AFailedOffsetFileWriteFailsTheSetAndKeepsTheOffset) {
    ScratchDir dir;
    auto base = std::make_shared<ManualClock>(Utc(2026, 1, 1, 0, 0, 0));
    // The folder does not exist, so the file cannot be created.
    auto clock = SimulatedOver(base, dir / "missing/clock.log");
    ScopedSystemClock installed(clock);
    const SYSTEMTIME st = Fields(2026, 1, 1, 0, 0, 5);
    EXPECT_FALSE(SetSystemTime(&st));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A set that could not be logged must not count, or a restart from the file would come back
    // with another time than the one in use.
    EXPECT_EQ(clock->OffsetMicroseconds(), 0);
}

// The offset file named by DOLIVA_CLOCK_FILE is judged as the program's folders are: with more rights than
// its user's, her link to a file of root's, or a file in her folder, is neither read nor appended to; a FIFO
// there never blocks a start or a set. A plain user's own link is followed.
TEST(SimulatedClock, TheOffsetFileIsNeverHersNorAFifo) {
    ScratchDir dir;
    auto base = std::make_shared<ManualClock>(Utc(2026, 1, 1, 0, 0, 0));
    const SYSTEMTIME st = Fields(2026, 1, 1, 0, 0, 5);
    const std::string fifo = dir / "clock.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO that has no other end normally waits for one, so coming through this loop at
    // all is part of the check.
    for (const bool more : {false, true}) {
        SetProcessHasMoreRightsForTests(more);
        auto clock = SimulatedOver(base, fifo);
        ScopedSystemClock installed(clock);
        EXPECT_FALSE(SetSystemTime(&st));
    }
    SetProcessHasMoreRightsForTests(std::nullopt);

    const std::string roots = dir / "roots-only";
    WriteWholeFile(roots, "root's\n");
    // The content holds no offset and is compared later, so any write through a link would show.
    chmod(roots.c_str(), 0600);
    const std::string mine = dir / "my-link";
    ASSERT_EQ(symlink(roots.c_str(), mine.c_str()), 0);
    // Giving files to another user needs root; for others this part is skipped and the plain link
    // below is still tested.
    if (geteuid() == 0) {
        constexpr uid_t kHer = 65534;
        const std::string herLink = dir / "her-link";
        ASSERT_EQ(symlink(roots.c_str(), herLink.c_str()), 0);
        // lchown changes the owner of the link itself; chown would follow it and give away root's
        // file.
        ASSERT_EQ(lchown(herLink.c_str(), kHer, kHer), 0);
        const std::string herFolder = dir / "hers";
        mkdir(herFolder.c_str(), 0755);
        ASSERT_EQ(chown(herFolder.c_str(), kHer, kHer), 0);
        SetProcessHasMoreRightsForTests(true);
        // One case is a link she owns, the other a file that does not exist yet in a folder she
        // owns.
        for (const std::string& file : {herLink, herFolder + "/clock.log"}) {
            SCOPED_TRACE(file);
            auto clock = SimulatedOver(base, file);
            ScopedSystemClock installed(clock);
            EXPECT_FALSE(SetSystemTime(&st));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        }
        SetProcessHasMoreRightsForTests(std::nullopt);
        EXPECT_EQ(ReadWholeFile(roots), "root's\n");
        // The refusal must come before the file is created, not just before the line is written.
        EXPECT_FALSE(Exists(herFolder + "/clock.log"));
    }

    SetProcessHasMoreRightsForTests(false);
    // The same target as her link had, but reached through the running user's own link and without
    // the extra rights.
    auto clock = SimulatedOver(base, mine);
    ScopedSystemClock installed(clock);
    EXPECT_TRUE(SetSystemTime(&st));
    SetProcessHasMoreRightsForTests(std::nullopt);
    // The set to 00:00:05 over a base at 00:00:00 lands in the link's target as +5 seconds.
    EXPECT_NE(ReadWholeFile(roots).find("offset=+5.000000"), std::string::npos) << ReadWholeFile(roots);
}

// A step adds to the offset the clock has been reading with, whatever time passed since the caller measured
// it; the line it writes is the same as a set's, so that set = real + offset holds on every line.
TEST(SimulatedClock, AStepAddsToTheOffsetAndWritesItsLine) {
    ScratchDir dir;
    const std::string file = dir / "clock.log";
    {
        std::ofstream start(file);
        // The offset is 4383 days of 86400 seconds, twelve years with three leap days. It has no
        // decimals, which the reader accepts.
        start << "start offset=+378691200\n"; // twelve years fast
    }
    auto base = std::make_shared<ManualClock>(Utc(2026, 12, 10, 12, 0, 1, 250));
    auto clock = SimulatedOver(base, file);
    ScopedSystemClock installed(clock);
    EXPECT_EQ(clock->OffsetMicroseconds(), 378'691'200'000'000);

    SYSTEMTIME after{};
    base->Advance(300); // a stall between measuring and stepping moves nothing
    // The step is in nanoseconds. 378691200 less 378691197.2500004 leaves 2.7499996 seconds, which
    // rounds to 2.750000 where cutting would give 2.749999.
    ASSERT_TRUE(DolivaStepSystemTime(-378'691'197'250'000'400LL, &after));
    EXPECT_EQ(clock->OffsetMicroseconds(), 2'750'000) << "rounded to the microsecond";
    // The stall shows in the time but not in the offset: base 1.550 plus 2.750 is 4.300.
    ExpectFields(after, 2026, 12, 10, 12, 0, 4, 300);
    // 1500 ns is 1.5 microseconds and rounds up to 2. The time after the step is optional, so null
    // is allowed.
    ASSERT_TRUE(DolivaStepSystemTime(1'500, nullptr));
    EXPECT_EQ(clock->OffsetMicroseconds(), 2'750'002);
    EXPECT_EQ(ReadWholeFile(file),
              "start offset=+378691200\n"
              "real=2026-12-10T12:00:01.550000Z set=2026-12-10T12:00:04.300000Z offset=+2.750000\n"
              "real=2026-12-10T12:00:01.550000Z set=2026-12-10T12:00:04.300002Z offset=+2.750002\n");
}

// The raw reading is the clock's oscillator alone: the base clock's time moves it with the clock, while the
// clock's own sets and steps and another process's line move the clock only, so the clock less the raw
// reading is the offset, whatever moved it. A manual clock's raw reading is what Advance moved it by.
TEST(SimulatedClock, TheRawReadingMovesWithTheBaseAloneNeverWithASetOrAStep) {
    ScratchDir dir;
    const std::string file = dir / "clock.log";
    auto base = std::make_shared<ManualClock>(Utc(2026, 12, 10, 12, 0, 1, 250));
    auto clock = SimulatedOver(base, file);
    ScopedSystemClock installed(clock);
    // Whole nanoseconds since 1970 are about 1.8e18 for these dates and fit in 64 bits, so the
    // subtraction is exact before it is cut to microseconds.
    const auto clockLessRawUs = [&] {
        const UtcInstant now = clock->Now();
        return (now.seconds * 1'000'000'000 + now.nanoseconds - DolivaRawMonotonicNs()) / 1000;
    };
    const std::int64_t startNs = DolivaRawMonotonicNs();
    base->Advance(1500);
    EXPECT_EQ(DolivaRawMonotonicNs() - startNs, 1'500'000'000);
    // With no offset the two agree, since a simulated clock's raw reading is its base's time.
    EXPECT_EQ(clockLessRawUs(), 0);
    ASSERT_TRUE(DolivaStepSystemTime(2'000'000, nullptr));
    EXPECT_EQ(clockLessRawUs(), 2000);
    const SYSTEMTIME st = Fields(2026, 12, 10, 12, 0, 4, 0);
    ASSERT_TRUE(SetSystemTime(&st));
    // The base reads 2.750 after its 1.5 seconds, so setting 4.000 gives 1.25 seconds; the earlier
    // step of 2 ms is replaced, not added to.
    EXPECT_EQ(clockLessRawUs(), 1'250'000);
    // The temporary stream closes at the end of this statement, so the line is in the file before
    // the wait starts.
    std::ofstream(file, std::ios::app) << "outside step offset=+602.750000\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(clockLessRawUs(), 602'750'000);
    EXPECT_EQ(DolivaRawMonotonicNs() - startNs, 1'500'000'000);

    // Step and Set move the manual clock's time but not its raw reading, which stays at the 1.5
    // seconds from Advance.
    base->Step(5'000'000'000, nullptr);
    base->Set(Utc(2030, 1, 1, 0, 0, 0));
    EXPECT_EQ(base->RawMonotonicNs(), 1'500'000'000);
}

TEST(ManualClock, AStepMovesItAndIsRecordedAsASet) {
    auto clock = std::make_shared<ManualClock>(Utc(2024, 3, 10, 12, 0, 0, 999));
    ScopedSystemClock installed(clock);
    SYSTEMTIME after{};
    // 12:00:00.999 less 1.9995 seconds is 11:59:58.9995. The fields show 999 ms, cut and not
    // rounded, while the recorded set keeps the half millisecond.
    ASSERT_TRUE(DolivaStepSystemTime(-1'999'500'000, &after));
    ExpectFields(after, 2024, 3, 10, 11, 59, 58, 999);
    ASSERT_EQ(clock->Sets().size(), 1u);
    EXPECT_EQ(clock->Sets()[0].seconds, Utc(2024, 3, 10, 11, 59, 58).seconds);
    EXPECT_EQ(clock->Sets()[0].nanoseconds, 999'500'000);
    // Takes the Windows error code directly and, despite its name, makes steps fail as well.
    clock->FailSetsWith(ERROR_PRIVILEGE_NOT_HELD);
    EXPECT_FALSE(DolivaStepSystemTime(1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
}

TEST(SimulatedClock, LastOffsetInText) {
    struct Case {
        const char* text;
        // In microseconds, as the clock keeps it, so "+0.000123" is 123.
        std::int64_t offset;
    };
    // The last good line wins. A minus sign has to survive a zero whole part, as in -0.005, and
    // seven decimals make a line malformed instead of being cut. 999999999999999 seconds would be
    // about 1e21 microseconds, past the 9.2e18 limit, while the last case, at about 1e18, still
    // fits.
    const Case cases[] = {
        {"", 0},
        {"no offset here\n", 0},
        {"real=2026-12-10T12:00:01.250000Z set=2026-12-10T12:00:04.000000Z offset=+2.750000\n", 2750000},
        {"a offset=+2.750\nb offset=-0.005\n", -5000},
        {"a offset=-12.5\n", -12500000},
        {"a offset=+3\r\n", 3000000},
        {"a offset=+0.000123\n", 123},
        // A malformed or cut last line leaves the last good one.
        {"a offset=+1.000\nb offset=+abc\n", 1000000},
        {"a offset=+1.000\nb offset=+1.2345678\n", 1000000},
        {"a offset=+1.000\nreal=2026-12-10T12:00:01.250Z set=", 1000000},
        // So does an offset too large for microseconds in 64 bits.
        {"a offset=+1.000\nb offset=+999999999999999\n", 1000000},
        {"a offset=-999999999999.5\n", -999999999999500000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SimulatedClock::LastOffsetInText(c.text), c.offset) << c.text;
    }
}

TEST(RealClock, RefusalWithoutThePrivilegeGives1314AndItsText) {
    // EPERM is what the system answers to a caller without the right to set the clock; it has to
    // surface as error 1314.
    auto setter = std::make_shared<RecordingSetter>(EPERM);
    ScopedSystemClock installed(std::make_shared<RealClock>(setter));

    const SYSTEMTIME st = Fields(2024, 3, 10, 11, 59, 59, 980);
    EXPECT_FALSE(SetSystemTime(&st));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    // One request and no second try after the refusal.
    ASSERT_EQ(setter->calls.size(), 1u);
    EXPECT_EQ(setter->calls[0].tv_sec, Utc(2024, 3, 10, 11, 59, 59).seconds);
    EXPECT_EQ(setter->calls[0].tv_nsec, 980000000);

    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text and stores its address
    // here, hence the cast of the pointer's own address. The caller frees it with LocalFree.
    LPWSTR text = nullptr;
    const DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                       GetLastError(), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    ASSERT_NE(units, 0u);
    EXPECT_EQ(std::u16string(text), u"A required privilege is not held by the client.\r\n");
    LocalFree(text);

    // The clock shares this setter, so the next set sees the new error without another clock being
    // installed.
    setter->error = EINVAL;
    EXPECT_FALSE(SetSystemTime(&st));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A step is one clock_adjtime call with the offset as whole seconds and nanoseconds 0..999999999, refused
// without the privilege as a set is.
TEST(RealClock, AStepIsOneOffsetCallRefusedWithoutThePrivilege) {
    auto setter = std::make_shared<RecordingSetter>(EPERM);
    ScopedSystemClock installed(std::make_shared<RealClock>(setter));
    EXPECT_FALSE(DolivaStepSystemTime(-2'250'000'001LL, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    setter->error = 0;
    SYSTEMTIME after{};
    EXPECT_TRUE(DolivaStepSystemTime(378'691'200'000'000'007LL, &after));
    ASSERT_EQ(setter->steps.size(), 2u);
    // The nanoseconds must not be negative, so the seconds round down: -2.250000001 is -3 seconds
    // plus 749999999 ns.
    EXPECT_EQ(setter->steps[0].tv_sec, -3);
    EXPECT_EQ(setter->steps[0].tv_nsec, 749'999'999);
    EXPECT_EQ(setter->steps[1].tv_sec, 378'691'200);
    EXPECT_EQ(setter->steps[1].tv_nsec, 7);
    // A step must not fall back to an absolute set, which would lose the time passed between
    // reading the clock and setting it.
    EXPECT_TRUE(setter->calls.empty());
    EXPECT_GE(after.wYear, 2024) << "the machine's clock read after the (faked) step";
}

TEST(SetSystemTime, ChecksTheFieldsAndRefusesOnesOutOfRange) {
    auto clock = std::make_shared<ManualClock>(Utc(2024, 1, 1, 0, 0, 0));
    ScopedSystemClock installed(clock);
    struct Case {
        SYSTEMTIME st;
        bool ok;
    };
    // The weekday follows from the date, so a nonsense value in it does not make the call fail.
    SYSTEMTIME anyWeekday = Fields(2024, 2, 29, 12, 0, 0);
    anyWeekday.wDayOfWeek = 9;
    // Pairs of neighbours mark the limits: years 1601 and 30827 pass, 1600 and 30828 do not. 29
    // February passes in 2024 and fails in 2023, and a 60th second is refused.
    const Case cases[] = {
        {Fields(2024, 2, 29, 12, 0, 0), true},     {anyWeekday, true},
        {Fields(1601, 1, 1, 0, 0, 0), true},       {Fields(30827, 12, 31, 23, 59, 59, 999), true},
        {Fields(1600, 12, 31, 23, 59, 59), false}, {Fields(30828, 1, 1, 0, 0, 0), false},
        {Fields(2024, 0, 1, 0, 0, 0), false},      {Fields(2024, 13, 1, 0, 0, 0), false},
        {Fields(2024, 1, 0, 0, 0, 0), false},      {Fields(2023, 2, 29, 0, 0, 0), false},
        {Fields(2024, 2, 30, 0, 0, 0), false},     {Fields(2024, 4, 31, 0, 0, 0), false},
        {Fields(2024, 1, 1, 24, 0, 0), false},     {Fields(2024, 1, 1, 0, 60, 0), false},
        {Fields(2024, 1, 1, 0, 0, 60), false},     {Fields(2024, 1, 1, 0, 0, 0, 1000), false},
    };
    for (const Case& c : cases) {
        const std::size_t setsBefore = clock->Sets().size();
        // Cleared so that the error left by an earlier refused case cannot pass for this one's.
        SetLastError(0);
        const BOOL ok = SetSystemTime(&c.st);
        const auto label = ::testing::Message()
                           << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay << " " << c.st.wHour << ":"
                           << c.st.wMinute << ":" << c.st.wSecond << "." << c.st.wMilliseconds;
        EXPECT_EQ(ok != FALSE, c.ok) << label;
        if (c.ok) {
            ASSERT_EQ(clock->Sets().size(), setsBefore + 1) << label;
            const UtcInstant set = clock->Sets().back();
            const UtcInstant expected = Utc(c.st.wYear, c.st.wMonth, c.st.wDay, c.st.wHour, c.st.wMinute,
                                            c.st.wSecond, c.st.wMilliseconds);
            EXPECT_EQ(set.seconds, expected.seconds) << label;
            EXPECT_EQ(set.nanoseconds, expected.nanoseconds) << label;
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << label;
            // Refused fields never reach the clock, so it has no new set to show.
            EXPECT_EQ(clock->Sets().size(), setsBefore) << label;
        }
    }
    EXPECT_FALSE(SetSystemTime(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SetLocalTime, TakesTheFieldsThroughTheProcessTimeZone) {
    // In a POSIX zone string the sign counts westward, so CET-1 is one hour ahead of UTC, and
    // summer time is two.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    auto clock = std::make_shared<ManualClock>(Utc(2024, 1, 1, 0, 0, 0));
    ScopedSystemClock installed(clock);

    // The clock stands in January, so the summer offset has to come from the date passed in: 14:00
    // less two hours is 12:00 UTC, and the winter 13:00 less one hour gives 12:00 as well.
    SYSTEMTIME summer = Fields(2024, 7, 1, 14, 0, 0, 250);
    ASSERT_TRUE(SetLocalTime(&summer));
    SYSTEMTIME winter = Fields(2024, 1, 15, 13, 0, 0);
    ASSERT_TRUE(SetLocalTime(&winter));
    ASSERT_EQ(clock->Sets().size(), 2u);
    EXPECT_EQ(clock->Sets()[0].seconds, Utc(2024, 7, 1, 12, 0, 0).seconds);
    EXPECT_EQ(clock->Sets()[0].nanoseconds, 250000000);
    EXPECT_EQ(clock->Sets()[1].seconds, Utc(2024, 1, 15, 12, 0, 0).seconds);

    // 30 February is refused and not carried over into 1 March, as mktime would do.
    SYSTEMTIME bad = Fields(2024, 2, 30, 0, 0, 0);
    EXPECT_FALSE(SetLocalTime(&bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SystemTime, FtimeAndLocalTimeFollowTheZoneAndDaylightTime) {
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    auto clock = std::make_shared<ManualClock>(Utc(2024, 7, 1, 16, 0, 0, 125));
    ScopedSystemClock installed(clock);

    _timeb tb{};
    _ftime(&tb);
    EXPECT_EQ(tb.time, Utc(2024, 7, 1, 16, 0, 0).seconds);
    EXPECT_EQ(tb.millitm, 125);
    // Minutes west of UTC in standard time. It stays 300 in July and in January; daylight time
    // shows in dstflag alone.
    EXPECT_EQ(tb.timezone, 300);
    EXPECT_NE(tb.dstflag, 0);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    // 16:00 UTC is 12:00 at four hours behind; the January reading below reaches 12:00 from 17:00
    // at five.
    ExpectFields(local, 2024, 7, 1, 12, 0, 0, 125);
    EXPECT_EQ(local.wDayOfWeek, 1);

    clock->Set(Utc(2024, 1, 15, 17, 0, 0, 999));
    __timeb64 tb64{};
    _ftime64(&tb64);
    EXPECT_EQ(tb64.time, Utc(2024, 1, 15, 17, 0, 0).seconds);
    EXPECT_EQ(tb64.millitm, 999);
    EXPECT_EQ(tb64.timezone, 300);
    EXPECT_EQ(tb64.dstflag, 0);
    GetLocalTime(&local);
    ExpectFields(local, 2024, 1, 15, 12, 0, 0, 999);
}

TEST(SystemClockChoice, TheEnvironmentPicksTheClockAndAnUnknownValueNeverMeansTheRealOne) {
    // Starts with no clock installed, so the choice is made by the calls under test.
    ScopedSystemClock saved(nullptr);
    ScopedEnv file("DOLIVA_CLOCK_FILE", nullptr);
    struct Case {
        const char* value;
        bool simulated;
    };
    // Letter case does not matter, and a misspelt value gives the simulated clock, so a typing
    // error cannot end in the machine's clock being set.
    const Case cases[] = {
        {"simulated", true}, {"Simulated", true}, {"bogus", true}, {"real", false}, {"", false}};
    for (const Case& c : cases) {
        ScopedEnv mode("DOLIVA_CLOCK", c.value);
        std::shared_ptr<SystemClock> clock = InitializeSystemClock();
        // Both casts are checked, so a clock of some third type would fail as well.
        EXPECT_EQ(std::dynamic_pointer_cast<SimulatedClock>(clock) != nullptr, c.simulated) << c.value;
        EXPECT_EQ(std::dynamic_pointer_cast<RealClock>(clock) != nullptr, !c.simulated) << c.value;
    }
}

TEST(SystemClockChoice, FirstUseStartsTheClockLazilyAndKeepsAFixedSourceSomeoneInstalled) {
    ScopedSystemClock saved(nullptr);
    ScopedEnv mode("DOLIVA_CLOCK", "simulated");
    ScopedEnv file("DOLIVA_CLOCK_FILE", nullptr);

    // Nothing installed: the first call installs the simulated clock as the layer's source.
    SYSTEMTIME st{};
    GetSystemTime(&st);
    ASSERT_TRUE(std::dynamic_pointer_cast<SimulatedClock>(PeekSystemClock()));
    EXPECT_TRUE(static_cast<bool>(GetCurrentUtcSource()));
    const SYSTEMTIME future = Fields(2100, 1, 1, 0, 0, 0);
    ASSERT_TRUE(SetSystemTime(&future));
    // At least and not equal, because this clock runs on between the set and the reading.
    EXPECT_GE(CTime::GetCurrentTime().GetTime(), Utc(2100, 1, 1, 0, 0, 0).seconds);

    // A source installed on purpose stays in place.
    InstallSystemClock(nullptr);
    const UtcInstant fixed = Utc(2030, 5, 6, 7, 8, 9, 10);
    SetCurrentUtcSource([fixed] { return fixed; });
    GetSystemTime(&st);
    // The environment still says simulated, yet the time comes from the fixed source.
    ExpectFields(st, 2030, 5, 6, 7, 8, 9, 10);
    // First use did start a clock; it just left the installed source in place.
    EXPECT_TRUE(PeekSystemClock());
}
