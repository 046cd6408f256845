#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

// Plays clips through the engine's audio device: its own clip (once or looping) and one-shots on top.
// Stops its own clip when disabled or destroyed.
class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    void SetVolume(float value);
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    int voice_ = -1;
};

}  // namespace engine
