// The SDL2 sink against a sound server that fails, a socket of the test's own at
// $XDG_RUNTIME_DIR/pulse/native (no real server is needed): one that refuses, and one that takes the
// connection and never answers. A sound costs the caller a moment at most and the failure is said once. A
// case that leaves a thread held in the library runs in a child (this binary again, on one case).
#include "platform/base/TrustedFolder.h"
#include "platform/sound/SdlSoundSink.h"
#include "support/ChildProcess.h"
#include "support/FakeSoundServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
constexpr char kLeftOut[] = "doliva: sounds are left out: ";

fs::path FreshRuntime(const std::string& name) {
    const fs::path dir = testsupport::ScratchDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    return dir;
}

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
    const fs::path runtime = FreshRuntime("refusing-sound");
    testsupport::FakeSoundServer server(runtime, testsupport::FakeSoundServer::Kind::kRefuses);
    if (!server.Ready()) {
        GTEST_SKIP() << server.Path() << " is too long for a socket's address";
    }
    testsupport::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.c_str());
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
    const fs::path runtime = FreshRuntime("silent-sound");
    testsupport::FakeSoundServer server(runtime, testsupport::FakeSoundServer::Kind::kNeverAnswers);
    if (!server.Ready()) {
        GTEST_SKIP() << server.Path() << " is too long for a socket's address";
    }
    const std::string said = RunChild("NeverAnswered", {"XDG_RUNTIME_DIR=" + runtime.string()});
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

} // namespace
