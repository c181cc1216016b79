// The SDL2 sink against a sound server that fails, a socket of the test's own at
// $XDG_RUNTIME_DIR/pulse/native in a short folder (no real server is needed): one that refuses, one that
// takes the connection and never answers, and a user's configuration that asks the library to start a program
// of hers when none answers. A sound costs the caller a moment at most and the failure is said once. Cases
// that leave a thread held in the library, or that run as another user, run in a child (this binary again,
// on one case).
#include "platform/base/TrustedFolder.h"
#include "platform/sound/SdlSoundSink.h"
#include "platform/system/TrustedEnvironment.h"
#include "support/ChildProcess.h"
#include "support/FakeSoundServer.h"
#include "support/ScopedEnvironment.h"
#include "support/ShortFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kChildVariable[] = "DOLIVA_SOUND_SERVER_CHILD";
constexpr uid_t kHer = 65534; // nobody: the other user the tests play
constexpr char kLeftOut[] = "doliva: sounds are left out: ";

SoundClip Tone() {
    return SoundClip{u"tone", ToneSound(440.0, 20, 8000), false};
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// In the parent: runs SoundServerChild.<name> in a child with the environment given (through `runAs`, a
// command put before the binary, when not empty) and waits for it; answers its standard error.
std::string RunChild(const std::string& name, const std::vector<std::string>& env,
                     const std::vector<std::string>& runAs = {}) {
    std::vector<std::string> argv = runAs;
    argv.push_back(fs::read_symlink("/proc/self/exe").string());
    argv.push_back("--gtest_filter=SoundServerChild." + name);
    std::vector<std::string> childEnv = env;
    childEnv.push_back(std::string(kChildVariable) + "=" + name);
    testsupport::ChildProcess child(argv, childEnv, testsupport::ScratchDir() / ("sound-server-" + name));
    EXPECT_TRUE(child.Started());
    const int status = child.Wait(120s);
    EXPECT_EQ(status, 0) << (status == -1 ? "still runs (where its threads stood is printed above)\n" : "")
                         << child.Stdout() << child.Stderr();
    EXPECT_NE(child.Stdout().find("[  PASSED  ] 1 test"), std::string::npos) << child.Stdout();
    return child.Stderr();
}

#define SOUND_PARENT()                                                                                       \
    do {                                                                                                     \
        if (std::getenv(kChildVariable)) {                                                                   \
            GTEST_SKIP() << "the child runs one case only";                                                  \
        }                                                                                                    \
    } while (0)

#define SOUND_CHILD(name)                                                                                    \
    do {                                                                                                     \
        const char* which = std::getenv(kChildVariable);                                                     \
        if (!which || std::strcmp(which, name) != 0) {                                                       \
            GTEST_SKIP() << "runs as the child of SoundServer";                                              \
        }                                                                                                    \
    } while (0)

// A server that refuses: no sound, said once, and the next sound within the retry delay makes no attempt.
TEST(SoundServer, ARefusingServerCostsTheSoundSaidOnce) {
    const testsupport::ShortFolder runtime("refusing-sound");
    testsupport::FakeSoundServer server(runtime.Path(), testsupport::FakeSoundServer::Kind::kRefuses);
    ASSERT_TRUE(server.Ready()) << server.Path() << ": no socket";
    testsupport::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    SetProcessHasMoreRightsForTests(true); // the sound server alone, whatever else the machine has
    testing::internal::CaptureStderr();
    {
        SdlSoundSink sink;
        EXPECT_EQ(sink.Play(Tone()), 0u);
        EXPECT_EQ(sink.Play(Tone()), 0u);
        EXPECT_FALSE(sink.IsPlaying());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    SetProcessHasMoreRightsForTests(std::nullopt);
    EXPECT_EQ(Count(said, kLeftOut), 1u) << said;
}

// A server that takes the connection and never answers holds the library for good: the sound that asked
// for the device gets none a moment later, and so does the next, which does not wait again; said once.
TEST(SoundServer, AServerThatNeverAnswersCostsTheSoundSaidOnce) {
    SOUND_PARENT();
    const testsupport::ShortFolder runtime("silent-sound");
    testsupport::FakeSoundServer server(runtime.Path(), testsupport::FakeSoundServer::Kind::kNeverAnswers);
    ASSERT_TRUE(server.Ready()) << server.Path() << ": no socket";
    const std::string said = RunChild("NeverAnswered", {"XDG_RUNTIME_DIR=" + runtime.Path().string()});
    EXPECT_EQ(Count(said, kLeftOut), 1u) << said;
    EXPECT_NE(said.find("has not opened within half a second"), std::string::npos) << said;
}

TEST(SoundServerChild, NeverAnswered) {
    SOUND_CHILD("NeverAnswered");
    SetProcessHasMoreRightsForTests(true);
    SdlSoundSink sink;
    EXPECT_EQ(sink.Play(Tone()), 0u);
    EXPECT_EQ(sink.Play(Tone()), 0u);
    EXPECT_FALSE(sink.IsPlaying());
}

// With more rights than its user's, the library reads the program's configuration, not hers: her
// client.conf asking it to start her program when no server answers starts nothing. The child runs as her
// (as a program with file capabilities does), since the library starts nothing for root anyway.
TEST(SoundServer, WithMoreRightsHerConfigurationStartsNoProgram) {
    SOUND_PARENT();
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to run the child as another user";
    }
    const testsupport::ShortFolder runtime("her-sound");
    ASSERT_EQ(chown(runtime.Path().c_str(), kHer, kHer), 0) << runtime.Path() << ": " << std::strerror(errno);
    std::string why;
    const fs::path hers = testsupport::FolderForAnotherUser("her-sound", why);
    if (hers.empty()) {
        GTEST_SKIP() << why;
    }
    testsupport::FakeSoundServer server(runtime.Path(), testsupport::FakeSoundServer::Kind::kRefuses, kHer);
    if (!server.Ready()) {
        fs::remove_all(hers);
        FAIL() << server.Path() << ": no socket";
    }
    const fs::path mark = hers / "her-program-ran";
    const fs::path program = hers / "her-sound-server";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << mark.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                 fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(hers / ".config" / "pulse");
    std::ofstream(hers / ".config" / "pulse" / "client.conf")
        << "autospawn = yes\ndaemon-binary = " << program.string() << "\n";
    ASSERT_EQ(std::system(("chown -R " + std::to_string(kHer) + ":" + std::to_string(kHer) + " '" +
                           hers.string() + "'")
                              .c_str()),
              0);
    RunChild("HerConfiguration", {"HOME=" + hers.string(), "XDG_RUNTIME_DIR=" + runtime.Path().string()},
             {"/usr/bin/setpriv", "--reuid=" + std::to_string(kHer), "--regid=" + std::to_string(kHer),
              "--clear-groups"});
    EXPECT_FALSE(fs::exists(mark)) << "her program was started";
    fs::remove_all(hers);
}

TEST(SoundServerChild, HerConfiguration) {
    SOUND_CHILD("HerConfiguration");
    SetProcessHasMoreRightsForTests(true);
    KeepOnlyTrustedEnvironment();
    SdlSoundSink sink;
    EXPECT_EQ(sink.Play(Tone()), 0u);
}

} // namespace
