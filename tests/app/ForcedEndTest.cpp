// A close that a termination signal asked for and that does not end (a thread held in a library call) is
// forced: the settings are written as the close would have written them, by one writer only, and the process
// ends by the signal.
#include "ShellTestSupport.h"

#include "app/ProgramClose.h"
#include "resources/Resource.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using shelltest::ShellTest;

// What the forced end did, shared with its thread (which may outlive a failed test).
struct Seen {
    std::atomic<int> writes{0};
    std::promise<int> ended;
};

// The forced end writes the settings kept unless the close wrote them, and never while the close writes:
// one that holds its writes past the forced end's wait is left to them.
TEST(ForcedEnd, WritesTheKeptSettingsUnlessTheCloseWritesOrWroteThem) {
    enum class Close { kNone, kWriting, kWrote };
    const struct {
        const char* name;
        Close close;
        int writes;
    } cases[] = {
        {"a close held before its writes", Close::kNone, 1},
        {"a close held in its writes", Close::kWriting, 0},
        {"a close held after its writes", Close::kWrote, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgramCloseRequest();
        auto seen = std::make_shared<Seen>();
        SetForcedEndForTests(0ms, [seen](int signo) { seen->ended.set_value(signo); });
        KeepSettingsForForcedEnd([seen] { ++seen->writes; });
        if (c.close == Close::kWrote) {
            CloseWrites writes;
            writes.Wrote();
        } else {
            const CloseWrites refused; // a close refused on the way wrote nothing
        }
        std::optional<CloseWrites> writing;
        if (c.close == Close::kWriting) {
            writing.emplace();
        }
        testing::internal::CaptureStderr();
        CloseOnTerminationSignal(SIGTERM);
        std::future<int> ended = seen->ended.get_future();
        const bool came = ended.wait_for(60s) == std::future_status::ready;
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(came) << "no forced end";
        EXPECT_EQ(ended.get(), SIGTERM);
        EXPECT_EQ(seen->writes.load(), c.writes);
        EXPECT_NE(said.find("the program ends without it"), std::string::npos) << said;
        writing.reset();
    }
    ResetProgramCloseRequest();
}

// A close that has written the settings since the signal is moving, only slowly: its exit gets one more
// period before it is forced (the forced end can only come later than that, never sooner, on a busy machine).
TEST(ForcedEnd, ACloseThatHasWrittenGetsOneMorePeriodForItsExit) {
    constexpr auto kPeriod = 500ms;
    for (const bool wrote : {true, false}) {
        SCOPED_TRACE(wrote ? "wrote" : "held before its writes");
        ResetProgramCloseRequest();
        auto seen = std::make_shared<Seen>();
        SetForcedEndForTests(kPeriod, [seen](int signo) { seen->ended.set_value(signo); });
        KeepSettingsForForcedEnd([seen] { ++seen->writes; });
        if (wrote) {
            CloseWrites writes;
            writes.Wrote();
        }
        testing::internal::CaptureStderr();
        const auto signalled = std::chrono::steady_clock::now();
        CloseOnTerminationSignal(SIGTERM);
        std::future<int> ended = seen->ended.get_future();
        const bool came = ended.wait_for(60s) == std::future_status::ready;
        const auto after = std::chrono::steady_clock::now() - signalled;
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(came) << "no forced end";
        EXPECT_EQ(seen->writes.load(), wrote ? 0 : 1);
        if (wrote) {
            EXPECT_GE(after, 2 * kPeriod);
        }
    }
    ResetProgramCloseRequest();
}

// The program keeps its view's settings as its idle pass last saw them: a forced end writes them as the
// close would have.
TEST_F(ShellTest, AForcedEndWritesTheViewsSettingsAsTheIdlePassLastSawThem) {
    ASSERT_TRUE(StartProgram());
    g_firstIdle = 0; // no receiver search
    m_frame->SendMessageW(WM_COMMAND, ID_SOUND_NONE);
    m_app->OnIdle(0);
    auto seen = std::make_shared<Seen>();
    SetForcedEndForTests(0ms, [seen](int signo) { seen->ended.set_value(signo); });
    testing::internal::CaptureStderr();
    CloseOnTerminationSignal(SIGTERM);
    const bool came = seen->ended.get_future().wait_for(60s) == std::future_status::ready;
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(came) << "no forced end";
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Sound", -1), 0);
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Sound OOL", -1), 0);
    ResetProgramCloseRequest(); // the fixture's close writes again
}

// In a process that takes the signals (a child of this one, its GUI thread held), the forced end writes the
// settings kept and ends the process by the signal; a process that takes none (a test's) is never ended so.
TEST(ForcedEnd, EndsAProcessThatTakesTheSignalsByTheSignal) {
    const std::filesystem::path written = testsupport::ScratchDir() / "forced-end-wrote";
    std::filesystem::remove(written);
    for (const bool takesSignals : {true, false}) {
        SCOPED_TRACE(takesSignals);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            ResetProgramCloseRequest();
            if (takesSignals) {
                ListenForOutsideCloseRequests(false);
            }
            KeepSettingsForForcedEnd([written] { std::ofstream(written) << "written\n"; });
            CloseOnTerminationSignal(SIGINT);
            std::this_thread::sleep_for(takesSignals ? 600s : kForcedEndAfter + 2s);
            _exit(0);
        }
        ASSERT_GT(child, 0);
        const int status = testsupport::WaitForForkedChild(child, std::chrono::seconds(120), "the child");
        ASSERT_NE(status, -1) << "the child hung";
        if (takesSignals) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
            EXPECT_EQ(testsupport::ReadWholeFile(written), "written\n");
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        std::filesystem::remove(written);
    }
}

} // namespace
