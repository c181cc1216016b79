// PlaySound and the beep through a recording sink: where sounds come from, sync and async, one sound at a
// time, stopping, failures; and the SDL2 sink once over SDL's dummy driver, which has no device behind it.
#include "platform/sound/Sound.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/TrustedFolder.h"
#include "platform/sound/RecordingSoundSink.h"
#include "platform/sound/SdlSoundSink.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <unistd.h>

namespace {

// Runs PlaySoundW and SoundMessageBeep against a RecordingSoundSink, which notes the clips it
// accepts, so tests can compare names, formats and frame counts. The fixture installs that sink
// and a resolver that finds wave images, built here from constant samples, in a map. Synchronous
// calls run on a second thread, and the test waits for AwaitWaiters before it ends or replaces
// their sound. Sink and resolver outlive a test, so the fixture's destructor replaces both. The
// SdlSoundSink tests use no fixture and call Play, Wait and Stop on the sink directly.
std::vector<BYTE> Wave(WORD channels, DWORD rate, WORD bits, size_t frames) {
    WaveFormat format{channels, rate, bits};
    std::vector<BYTE> samples(frames * format.BlockAlign(), 0x80);
    return BuildWave(format, samples.data(), samples.size());
}

// Carries the id in the pointer value itself, as MAKEINTRESOURCE does; the result must not be read
// as a string.
LPCWSTR IntResource(ULONG_PTR id) {
    return reinterpret_cast<LPCWSTR>(id);
}

class PlaySoundTest : public ::testing::Test {
protected:
    PlaySoundTest() {
        SoundSetSink(sink);
        // Captures the fixture, so it must be taken out again before the fixture is gone.
        SoundSetResourceResolver([this](LPCWSTR name, std::vector<BYTE>& wave) {
            // A value with nothing above its low 16 bits is an id, not an address: 7 becomes the
            // key "#7". Only larger values are read as strings.
            std::u16string key = reinterpret_cast<ULONG_PTR>(name) >> 16
                                     ? std::u16string(name)
                                     : u"#" + Utf8ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
            auto it = resources.find(key);
            if (it == resources.end()) {
                return false;
            }
            wave = it->second;
            return true;
        });
    }
    // The empty resolver drops the captured pointer to this fixture, and the fresh sink keeps
    // later calls in the process off this test's recording.
    ~PlaySoundTest() override {
        SoundSetResourceResolver({});
        SoundSetSink(std::make_shared<RecordingSoundSink>());
    }

    std::vector<std::u16string> PlayedNames() const {
        std::vector<std::u16string> names;
        for (const auto& r : sink->Played()) {
            names.push_back(r.name);
        }
        return names;
    }

    std::shared_ptr<RecordingSoundSink> sink = std::make_shared<RecordingSoundSink>();
    // BROKEN has a RIFF size of 4, which covers the word WAVE and nothing more: the header is
    // right, but there is neither a format nor a data chunk.
    std::map<std::u16string, std::vector<BYTE>> resources = {
        {u"SOUND_MIN_TICK", Wave(1, 22050, 16, 441)},
        {u"SOUND_SEC_TICK", Wave(2, 11025, 8, 100)},
        {u"SOUND_WARN_TICK", Wave(1, 44100, 16, 2000)},
        {u"#7", Wave(1, 8000, 8, 80)},
        {u"BROKEN", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
};

TEST_F(PlaySoundTest, SoundsComeFromResourcesMemoryAndFilesAndEachStopsTheOneBefore) {
    const std::filesystem::path file =
        testsupport::ScratchDir() / ("doliva-sound-" + std::to_string(::getpid()) + ".wav");
    {
        std::vector<BYTE> image = Wave(2, 48000, 16, 480);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), image.size());
    }
    std::vector<BYTE> memory = Wave(1, 16000, 16, 160);
    memory.resize(memory.size() + 64, 0xEE); // past the image's own size, never read

    EXPECT_TRUE(PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_RESOURCE | SND_ASYNC));
    EXPECT_TRUE(PlaySoundW(u"SOUND_SEC_TICK", nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySoundW(IntResource(7), nullptr, SND_RESOURCE | SND_ASYNC));
    EXPECT_TRUE(PlaySoundW(reinterpret_cast<LPCWSTR>(memory.data()), nullptr, SND_MEMORY | SND_ASYNC));
    std::u16string path = Utf8ToUtf16(file.string());
    EXPECT_TRUE(PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySoundW(path.c_str(), nullptr, SND_ASYNC)); // no source flag: a file, not an alias
    std::filesystem::remove(file);

    auto played = sink->Played();
    ASSERT_EQ(played.size(), 6u);
    // A sound from memory has no name, an id is reported as "#7", and the file appears twice, once
    // for each way of asking for it.
    EXPECT_EQ(PlayedNames(),
              (std::vector<std::u16string>{u"SOUND_MIN_TICK", u"SOUND_SEC_TICK", u"#7", u"", path, path}));
    EXPECT_EQ(played[0].format, (WaveFormat{1, 22050, 16}));
    EXPECT_EQ(played[0].frames, 441u);
    EXPECT_EQ(played[1].format, (WaveFormat{2, 11025, 8}));
    EXPECT_EQ(played[2].frames, 80u);
    EXPECT_EQ(played[3].format, (WaveFormat{1, 16000, 16}));
    // The 64 bytes added behind the image would be 32 more frames of 16-bit mono, 192 in all, if
    // the buffer were read past the size the image states.
    EXPECT_EQ(played[3].frames, 160u);
    EXPECT_EQ(played[4].format, (WaveFormat{2, 48000, 16}));
    EXPECT_EQ(sink->Current(), path); // only the last one plays
}

TEST_F(PlaySoundTest, SyncReturnsWhenTheSoundEndsOrAnotherCallStopsIt) {
    BOOL result = FALSE;
    std::thread player([&] { result = PlaySoundW(u"SOUND_WARN_TICK", nullptr, SND_RESOURCE | SND_SYNC); });
    // Finish must not come before the sound has started, or the player would wait for an end that
    // has already been given. The result is read after join, when the other thread no longer
    // writes it.
    ASSERT_TRUE(sink->AwaitWaiters(1));
    sink->Finish();
    player.join();
    EXPECT_TRUE(result);

    // SND_SYNC is zero, so leaving it out asks for the same blocking call. Being replaced still
    // counts as success for the caller that was cut short.
    std::thread interrupted([&] { result = PlaySoundW(u"SOUND_WARN_TICK", nullptr, SND_RESOURCE); });
    ASSERT_TRUE(sink->AwaitWaiters(1));
    EXPECT_TRUE(PlaySoundW(u"SOUND_SEC_TICK", nullptr, SND_RESOURCE | SND_ASYNC)); // replaces it
    interrupted.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(sink->Current(), u"SOUND_SEC_TICK");

    std::thread stopped([&] { result = PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_RESOURCE); });
    ASSERT_TRUE(sink->AwaitWaiters(1));
    // A null name plays nothing and stops the current sound, which releases the blocked call.
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    stopped.join();
    EXPECT_TRUE(result);
    EXPECT_FALSE(sink->IsPlaying());
}

TEST_F(PlaySoundTest, NoStopLoopAndPurge) {
    ASSERT_TRUE(PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(sink->Played().back().loop);
    // SND_NOSTOP gives way to the loop: the call fails, the loop stays current and nothing new is
    // recorded.
    EXPECT_FALSE(PlaySoundW(u"SOUND_SEC_TICK", nullptr, SND_RESOURCE | SND_ASYNC | SND_NOSTOP));
    EXPECT_EQ(sink->Current(), u"SOUND_MIN_TICK");
    EXPECT_EQ(sink->Played().size(), 1u);

    // Cleared so that the code checked below can come only from the refused call, which must also
    // leave the running loop alone.
    SetLastError(0);
    EXPECT_FALSE(PlaySoundW(u"SOUND_SEC_TICK", nullptr, SND_RESOURCE | SND_LOOP)); // a sync loop never ends
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(sink->Current(), u"SOUND_MIN_TICK");

    // SND_PURGE stops the sound and ignores the name, which would otherwise have started again.
    // With the sink idle, the SND_NOSTOP call below succeeds.
    EXPECT_TRUE(PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_PURGE));
    EXPECT_EQ(sink->Current(), std::nullopt);
    EXPECT_TRUE(PlaySoundW(u"SOUND_SEC_TICK", nullptr, SND_RESOURCE | SND_ASYNC | SND_NOSTOP));
    EXPECT_EQ(sink->Current(), u"SOUND_SEC_TICK");
}

TEST_F(PlaySoundTest, MissingSoundsPlayTheDefaultUnlessToldNotToAndBrokenOnesNothing) {
    struct Case {
        LPCWSTR name;
        DWORD flags;
        DWORD error;
        bool defaultPlays;
    };
    // The call answers FALSE even where the default sound plays in place of the missing one. Data
    // that is found but cannot be parsed gets no default, with or without SND_NODEFAULT.
    const Case cases[] = {
        {u"SOUND_NONE", SND_RESOURCE | SND_ASYNC, ERROR_RESOURCE_NAME_NOT_FOUND, true},
        {u"SOUND_NONE", SND_RESOURCE | SND_ASYNC | SND_NODEFAULT, ERROR_RESOURCE_NAME_NOT_FOUND, false},
        {u"/nonexistent/tick.wav", SND_FILENAME | SND_ASYNC, ERROR_FILE_NOT_FOUND, true},
        {u"NoSuchAlias", SND_ALIAS | SND_ASYNC | SND_NODEFAULT, ERROR_FILE_NOT_FOUND, false},
        {u"BROKEN", SND_RESOURCE | SND_ASYNC, ERROR_BAD_FORMAT, false},
        {reinterpret_cast<LPCWSTR>("JUNKJUNKJUNK"), SND_MEMORY | SND_ASYNC, ERROR_BAD_FORMAT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The recording runs on through the cases, so each one is judged by what it adds: one
        // entry if the default plays, none otherwise.
        size_t before = sink->Played().size();
        EXPECT_FALSE(PlaySoundW(c.name, nullptr, c.flags));
        EXPECT_EQ(GetLastError(), c.error);
        auto played = sink->Played();
        ASSERT_EQ(played.size(), before + (c.defaultPlays ? 1 : 0));
        if (c.defaultPlays) {
            EXPECT_EQ(played.back().name, u"SystemDefault");
        }
    }

    // Without a resolver no resource is found.
    SoundSetResourceResolver({});
    EXPECT_FALSE(PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

    // Known aliases play the beep.
    EXPECT_TRUE(PlaySoundW(u"systemexclamation", nullptr, SND_ALIAS | SND_ASYNC));
    EXPECT_EQ(sink->Current(), u"systemexclamation");
}

TEST_F(PlaySoundTest, WithoutADeviceSoundsFailAndTheBeepStillAnswersTrue) {
    sink->SetDeviceAvailable(false);
    SetLastError(0);
    EXPECT_FALSE(PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_RESOURCE | SND_ASYNC));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    // Nobody calls Finish here, so a call that waited would hang the test.
    EXPECT_FALSE(PlaySoundW(u"SOUND_MIN_TICK", nullptr, SND_RESOURCE | SND_SYNC)); // and does not wait
    EXPECT_TRUE(SoundMessageBeep(0x30));
    EXPECT_TRUE(sink->Played().empty());
}

TEST_F(PlaySoundTest, TheBeepHasAPitchPerKindAndNeverCutsOffASound) {
    ASSERT_TRUE(SoundMessageBeep(0x10));
    // Ends the first beep; a beep does not cut off a running sound, so the second would otherwise
    // go unrecorded.
    sink->Finish();
    ASSERT_TRUE(SoundMessageBeep(0x40));
    sink->Finish();
    auto played = sink->Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, u"MessageBeep");
    EXPECT_GT(played[0].frames, 0u);
    EXPECT_NE(played[0].samples, played[1].samples);

    ASSERT_TRUE(PlaySoundW(u"SOUND_SEC_TICK", nullptr, SND_RESOURCE | SND_ASYNC));
    EXPECT_TRUE(SoundMessageBeep(0xFFFFFFFF));
    EXPECT_EQ(sink->Current(), u"SOUND_SEC_TICK");
    // Two beeps and the tick; the third beep answered TRUE but was dropped because the tick was
    // playing.
    EXPECT_EQ(sink->Played().size(), 3u);
}

// SDL's dummy driver, picked explicitly, runs the real sink's conversion and callback without any device.
TEST(SdlSoundSink, PlaysThroughTheDummyDriverAndWaitsForTheEnd) {
    SdlSoundSink sdl("dummy");
    std::uint64_t ticket = sdl.Play(SoundClip{u"tone", ToneSound(440.0, 40, 8000), false});
    // A ticket of 0 means that the sink could not play.
    if (ticket == 0) {
        GTEST_SKIP() << "SDL has no dummy audio driver here: " << SDL_GetError();
    }
    sdl.Wait(ticket);
    EXPECT_FALSE(sdl.IsPlaying());

    ticket = sdl.Play(SoundClip{u"loop", ToneSound(440.0, 10, 22050), true});
    ASSERT_NE(ticket, 0u);
    EXPECT_TRUE(sdl.IsPlaying());
    // A looped clip has no end of its own, so Wait can return only through Stop. Stop may run
    // before or after Wait begins, and Wait must return either way.
    std::thread stopper([&] { sdl.Stop(); });
    sdl.Wait(ticket);
    stopper.join();
    EXPECT_FALSE(sdl.IsPlaying());
}

// With more rights than its user's, the sink plays through the sound server alone: a driver the environment
// names (here the dummy one, with a sound server named so that the machine counts as having sound) is not
// used, and without a server's socket in the runtime folder nothing plays. A plain process uses it.
TEST(SdlSoundSink, WithMoreRightsOnlyTheSoundServerIsUsed) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    testsupport::ScopedEnv server("PULSE_SERVER", "unix:/nowhere");
    for (const bool more : {false, true}) {
        SCOPED_TRACE(more);
        SetProcessHasMoreRightsForTests(more);
        // Made after the flag is set and without a driver name, so the choice is left to the
        // environment and the flag.
        SdlSoundSink sdl;
        const std::uint64_t ticket = sdl.Play(SoundClip{u"tone", ToneSound(440.0, 10, 8000), false});
        if (ticket != 0) {
            sdl.Wait(ticket);
        }
        // Plays exactly when the process has no extra rights: a ticket for false, 0 for true.
        EXPECT_EQ(ticket != 0, !more) << SDL_GetError();
    }
    // The setting belongs to the process, not to the sink, and would carry over into later tests.
    SetProcessHasMoreRightsForTests(std::nullopt);
}

} // namespace
