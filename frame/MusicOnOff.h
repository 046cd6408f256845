#pragma once

#include "engine/Component.h"

namespace engine {
class AudioSource;
}

// On the object that plays a scene's music: applies the music volume and the 60-frames mode, and follows
// both preferences while the scene lives.
class MusicOnOff : public engine::Component {
  public:
    void OnMusicOnPrefsChanged(float volume);
    void OnForce60FPSChanged(bool force60FPS);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::AudioSource* audioSource = nullptr;
};
