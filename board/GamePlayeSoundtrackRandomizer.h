#pragma once

#include <memory>
#include <string>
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

    // The clips of a music list of the sound index ("match", "menu") in the folder, opened as streams of
    // the engine's audio device; empty, with a warning, when the index or the list is missing.
    static std::vector<std::shared_ptr<engine::AudioClip>> LoadMusicList(const std::string& folder,
                                                                         const std::string& list);

  protected:
    void Awake() override;

  private:
    engine::AudioSource* audioSource = nullptr;
};
