#pragma once

#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

// Sound through SDL_mixer: every clip a chunk, every voice a mixer channel; a streamed clip is the mixer's
// one music, on a voice slot of its own after the channels.
class MixerAudioDevice : public AudioDevice {
  public:
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    // Starts opening the mixer library on a thread; the first device waits for it.
    static void PreloadLibrary();
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool ok() const { return open_; }

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    std::shared_ptr<AudioClip> LoadStream(const std::string& path) override;
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

  private:
    // A voice id is the channel plus a use count, so a reused channel does not answer for an old voice.
    int ChannelOf(int voice) const;
    int NextVoice(int slot, float volume);
    void ApplyVolume(int slot);

    bool open_ = false;
    float master_ = 1;
    std::vector<int> uses_;
    std::vector<float> volumes_;
};

}  // namespace engine
