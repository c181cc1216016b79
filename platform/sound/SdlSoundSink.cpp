#include "platform/sound/SdlSoundSink.h"

#include "platform/base/TrustedFolder.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {
using Clock = std::chrono::steady_clock;

constexpr auto kRetryDelay = std::chrono::seconds(30);
// How long the first sound of an attempt waits for the device: an open that answers takes a fraction of it.
constexpr auto kOpenWait = std::chrono::milliseconds(500);
// How long the sink's end waits for its thread to close the device.
constexpr auto kCloseWait = std::chrono::seconds(2);
// A clip counts as ended this long after its length, whatever the device did.
constexpr auto kEndSlack = std::chrono::seconds(1);

// Whether the machine has anything to play on. Without a sound card or a sound server the audio library
// would only print its failures to the console every time it is tried.
bool SoundOutputPresent(bool soundServerOnly) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!soundServerOnly && (fs::exists("/dev/snd", error) || std::getenv("PULSE_SERVER"))) {
        return true;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        return fs::exists(fs::path(runtime) / "pulse" / "native", error) ||
               (!soundServerOnly && fs::exists(fs::path(runtime) / "pipewire-0", error));
    }
    return false;
}

// With more rights than its user's, sound goes to the sound server only: the sound card's library reads its
// configuration from the user's home, and that may load a library of hers.
constexpr const char* kTrustedAudioDriver = "pulseaudio";

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrames = 1024;

// SDL's audio subsystem is one for the process: one sink's thread at a time starts, opens or closes it.
std::mutex& SdlAudioMutex() {
    static std::mutex* mutex = new std::mutex; // a thread held in the library may outlive static destructors
    return *mutex;
}

struct DeviceFormat {
    int format = 0;
    int channels = 0;
    int rate = 0;
    std::uint8_t silence = 0;
};

std::vector<std::uint8_t> Convert(const WaveSound& sound, const DeviceFormat& device) {
    SDL_AudioFormat from = sound.format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream = SDL_NewAudioStream(
        from, static_cast<Uint8>(sound.format.channels), static_cast<int>(sound.format.samplesPerSec),
        static_cast<SDL_AudioFormat>(device.format), static_cast<Uint8>(device.channels), device.rate);
    std::vector<std::uint8_t> out;
    if (!stream) {
        return out;
    }
    if (SDL_AudioStreamPut(stream, sound.samples.data(), static_cast<int>(sound.samples.size())) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(static_cast<size_t>(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    return out;
}

} // namespace

struct SdlSoundSink::Device {
    enum class State { kClosed, kOpening, kOpen, kFailed };

    std::string driver;

    std::mutex mutex; // everything below; the device's callback takes it too
    std::condition_variable changed;
    State state = State::kClosed;
    bool openRequested = false; // for the sink's thread
    bool openWaitedFor = false; // a sound has waited for this attempt already
    bool stopping = false;
    bool finished = false; // the sink's thread has closed the device and ended
    bool told = false;     // a failure was said
    Clock::time_point nextAttempt{};
    DeviceFormat format;

    // Owned by the sink's thread.
    bool audioStarted = false;
    SDL_AudioDeviceID id = 0;

    // The playing clip.
    std::vector<std::uint8_t> buffer;
    size_t position = 0;
    bool loop = false;
    bool playing = false;
    std::uint64_t ticket = 0;
    Clock::time_point endsBy = Clock::time_point::max();

    // Whether the clip plays still (the callback ends it; a device that stopped asking, its time).
    bool Playing(Clock::time_point now) const { return playing && now < endsBy; }

    void TellOnce(const std::string& why) {
        if (!told) {
            told = true;
            std::fprintf(stderr, "doliva: sounds are left out: %s\n", why.c_str());
        }
    }

    // On the sink's thread. False with *why empty when the machine has no sound to open.
    bool Open(DeviceFormat* opened, std::string* why) {
        std::lock_guard audio(SdlAudioMutex());
        if (!audioStarted) {
            const bool serverOnly = driver.empty() && ProcessHasMoreRights();
            if (driver.empty() && !SoundOutputPresent(serverOnly)) {
                return false;
            }
            if (!driver.empty() || serverOnly) {
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER,
                                        serverOnly ? kTrustedAudioDriver : driver.c_str(), SDL_HINT_OVERRIDE);
            } else {
                SDL_ResetHint(SDL_HINT_AUDIODRIVER); // the environment's choice, whatever a sink before chose
            }
            // SDL would otherwise catch SIGINT and SIGTERM and turn them into a quit event nobody reads.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                *why = std::string("the sound library cannot start (") + SDL_GetError() + ")";
                return false;
            }
            audioStarted = true;
        }
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = kDeviceChannels;
        want.samples = kDeviceFrames;
        want.callback = &Device::Feed;
        want.userdata = this;
        SDL_AudioSpec have{};
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!id) {
            *why = std::string("the sound device cannot be opened (") + SDL_GetError() + ")";
            return false;
        }
        *opened = DeviceFormat{have.format, have.channels, have.freq, have.silence};
        SDL_PauseAudioDevice(id, 0);
        return true;
    }

    void Close() {
        std::lock_guard audio(SdlAudioMutex());
        if (id) {
            SDL_CloseAudioDevice(id);
        }
        if (audioStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // The sink's thread: opens the device when a sound asks for it, and closes it at the sink's end.
    static void Serve(const std::shared_ptr<Device>& device) {
        Device& d = *device;
        std::unique_lock lock(d.mutex);
        for (;;) {
            d.changed.wait(lock, [&] { return d.stopping || d.openRequested; });
            if (d.stopping) {
                break;
            }
            d.openRequested = false;
            lock.unlock();
            DeviceFormat opened;
            std::string why;
            const bool open = d.Open(&opened, &why);
            lock.lock();
            if (open) {
                d.format = opened;
                d.state = State::kOpen;
            } else {
                d.state = State::kFailed;
                d.nextAttempt = Clock::now() + kRetryDelay;
                if (!why.empty()) {
                    d.TellOnce(why);
                }
            }
            d.changed.notify_all();
        }
        lock.unlock();
        d.Close();
        lock.lock();
        d.finished = true;
        d.changed.notify_all();
    }

    // Whether the device is open, asking the sink's thread for it and waiting a moment when it is not.
    bool Await(std::unique_lock<std::mutex>& lock) {
        switch (state) {
        case State::kOpen:
            return true;
        case State::kOpening:
            if (openWaitedFor) {
                return false;
            }
            break;
        case State::kFailed:
            if (Clock::now() < nextAttempt) {
                return false;
            }
            [[fallthrough]];
        case State::kClosed:
            state = State::kOpening;
            openRequested = true;
            openWaitedFor = false;
            changed.notify_all();
            break;
        }
        if (changed.wait_for(lock, kOpenWait, [&] { return state != State::kOpening; })) {
            return state == State::kOpen;
        }
        openWaitedFor = true;
        TellOnce("the sound device has not opened within half a second, and sounds wait for it no longer");
        return false;
    }

    static void Feed(void* self, std::uint8_t* stream, int length) {
        auto& d = *static_cast<Device*>(self);
        size_t want = static_cast<size_t>(length);
        std::lock_guard lock(d.mutex);
        size_t done = 0;
        while (d.playing && done < want) {
            size_t n = std::min(want - done, d.buffer.size() - d.position);
            std::memcpy(stream + done, d.buffer.data() + d.position, n);
            done += n;
            d.position += n;
            if (d.position == d.buffer.size()) {
                if (d.loop) {
                    d.position = 0;
                } else {
                    d.playing = false;
                    d.changed.notify_all();
                }
            }
        }
        std::memset(stream + done, d.format.silence, want - done);
    }
};

SdlSoundSink::SdlSoundSink(std::string driver) : m_device(std::make_shared<Device>()) {
    m_device->driver = std::move(driver);
    m_thread = std::thread([device = m_device] { Device::Serve(device); });
}

SdlSoundSink::~SdlSoundSink() {
    Device& d = *m_device;
    std::unique_lock lock(d.mutex);
    d.stopping = true;
    d.playing = false;
    d.changed.notify_all();
    const bool ended = d.changed.wait_for(lock, kCloseWait, [&] { return d.finished; });
    lock.unlock();
    if (ended) {
        m_thread.join();
    } else {
        m_thread.detach(); // it holds the device's state until the library lets it go
    }
}

std::uint64_t SdlSoundSink::Play(SoundClip clip) {
    Device& d = *m_device;
    DeviceFormat format;
    {
        std::unique_lock lock(d.mutex);
        if (!d.Await(lock)) {
            return 0;
        }
        format = d.format;
    }
    std::vector<std::uint8_t> converted = Convert(clip.sound, format);
    const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
    const auto length = std::chrono::milliseconds(frameBytes > 0 && format.rate > 0
                                                      ? converted.size() / static_cast<size_t>(frameBytes) *
                                                            1000 / static_cast<size_t>(format.rate)
                                                      : 0);
    std::lock_guard lock(d.mutex);
    d.buffer = std::move(converted);
    d.position = 0;
    d.loop = clip.loop && !d.buffer.empty();
    d.playing = !d.buffer.empty();
    d.endsBy = d.loop ? Clock::time_point::max() : Clock::now() + length + kEndSlack;
    ++d.ticket;
    d.changed.notify_all(); // waiters of the clip replaced
    return d.ticket;
}

void SdlSoundSink::Stop() {
    Device& d = *m_device;
    std::lock_guard lock(d.mutex);
    d.playing = false;
    d.buffer.clear();
    d.position = 0;
    d.changed.notify_all();
}

bool SdlSoundSink::IsPlaying() {
    Device& d = *m_device;
    std::lock_guard lock(d.mutex);
    return d.Playing(Clock::now());
}

void SdlSoundSink::Wait(std::uint64_t ticket) {
    Device& d = *m_device;
    std::unique_lock lock(d.mutex);
    while (d.ticket == ticket && d.Playing(Clock::now())) {
        if (d.endsBy == Clock::time_point::max()) {
            d.changed.wait(lock);
        } else {
            d.changed.wait_until(lock, d.endsBy);
        }
    }
}
