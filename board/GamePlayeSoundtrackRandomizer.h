#pragma once

#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {
class AudioSource;
}

// The match scene's music: at creation starts one of its clips, chosen at random, on the audio source of
// its object; volume, looping and the rest are the source's own settings.
class GamePlayeSoundtrackRandomizer : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::AudioClip>> clips;

  protected:
    void Awake() override;

  private:
    engine::AudioSource* audioSource = nullptr;
};
