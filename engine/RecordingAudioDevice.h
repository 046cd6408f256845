#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

// The test fake: plays nothing and records every call as a line ("load a.wav", "stream m.ogg",
// "play click 0.50 once", "play music 1.00 loop", "stop 3", "volume 3 0.25", "master 0.80"). Loops play
// until stopped; one-shots until FinishOneShots; a streamed clip also until the next streamed one plays,
// as on the mixer.
class RecordingAudioDevice : public AudioDevice {
  public:
    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    std::shared_ptr<AudioClip> LoadStream(const std::string& path) override;
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

    const std::vector<std::string>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    void FinishOneShots();

  private:
    struct Voice {
        std::string clip;
        bool loop;
    };
    std::vector<std::string> calls_;
    std::map<int, Voice> playing_;
    int nextVoice_ = 1;
    int streamVoice_ = -1;
    float master_ = 1;
};

}  // namespace engine
