#pragma once

#include <memory>
#include <string>

#include "engine/AudioClip.h"

namespace engine {

// Where sounds go: SDL_mixer in the game, a recording fake in tests. Voices are small ids handed out
// by Play; an id that has ended reads as not playing.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Null (and a warning) when the file cannot be read.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
    // A long piece (music): opened now, decoded while it plays. Playing a streamed clip ends the streamed
    // clip that played before it.
    virtual std::shared_ptr<AudioClip> LoadStream(const std::string& path) = 0;
    // Volume 0..1. Returns the voice, or -1 when nothing could play.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Scales every voice, 0..1.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

}  // namespace engine
