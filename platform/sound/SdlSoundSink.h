// Sounds through an SDL2 audio device. The sound library may wait without a limit while it opens the device
// (a sound server that accepts and never answers, one that refuses while the library starts a program to
// serve instead), so a thread of the sink's own opens and closes it, and nobody else waits for that thread
// longer than a moment: a sound server that fails costs only the sound. Each clip is converted to the
// device's format and fed from the device's callback, which also loops it and tells waiters when it has
// ended.
//
// The first sound waits for the open half a second at most; one that finds no device answers 0, and the
// next attempt is made no sooner than 30 seconds later, so a machine without sound pays for the attempt once
// in a while, not on every tick. An open that fails, or that has not ended when that first sound stops
// waiting, is said once on standard error; the sounds are left out until an open succeeds.
#pragma once

#include "platform/sound/SoundSink.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

class SdlSoundSink : public SoundSink {
public:
    // A driver name ("dummy", "pulseaudio", "alsa") picks SDL's audio driver; empty leaves it to SDL.
    explicit SdlSoundSink(std::string driver = {});
    // Closes the device on the sink's thread, waiting for that a moment at most: a thread still held in the
    // sound library is left to it.
    ~SdlSoundSink() override;
    SdlSoundSink(const SdlSoundSink&) = delete;
    SdlSoundSink& operator=(const SdlSoundSink&) = delete;

    std::uint64_t Play(SoundClip clip) override;
    void Stop() override;
    bool IsPlaying() override;
    // Also returns once the clip has had its length and a second more: a device whose server stalls after
    // the open never asks for the rest.
    void Wait(std::uint64_t ticket) override;

private:
    struct Device; // shared with the sink's thread and the device's callback

    std::shared_ptr<Device> m_device;
    std::thread m_thread;
};
