#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "frame/SoundEffects.h"

namespace engine {
class AudioSource;
}

// The one player of short sound effects: made on first use from the template "Sounds/SoundFx", it
// survives scene changes, plays each clip once over whatever is playing, and follows the sound-effects
// volume of the preferences while it lives. The first instance wins; a later one destroys itself.
class FxSingleton : public engine::Component {
  public:
    static constexpr const char* TemplatePath = "Sounds/SoundFx";

    std::shared_ptr<engine::AudioClip> clickClip, cardSelectionClip, popUpShowClip, popUpHideClip,
        selectArmiesClip, moveArmiesClip, sailArmiesClip, destroyArmiesClip, recruitArmiesClip, buildCityClip,
        conquerRegionClip, conquerContinentClip, decreaseBidValueClip, increaseBidValueClip, endBidClip,
        coinsChestExplosionClip, gameEndClip;

    // The registered player, made from the template first when none is (null without a running engine).
    static FxSingleton* Instance();
    // Registers the template (when the engine lacks it) and routes SoundEffects::PlayFx here.
    static void Install();

    void PlayFx(SoundType soundType);
    void playClip(const std::shared_ptr<engine::AudioClip>& clip);
    static std::shared_ptr<engine::AudioClip> getRandomClipFromList(
        const std::vector<std::shared_ptr<engine::AudioClip>>* clips);

    // The clip field a type plays; null for NoSound and values outside the table.
    std::shared_ptr<engine::AudioClip>* ClipOf(SoundType soundType);
    // The clip field of that name ("clickClip"), null for an unknown name.
    std::shared_ptr<engine::AudioClip>* ClipField(const std::string& fieldName);

    // Where the template reads sounds.json and the clips; tests point it elsewhere (empty restores the
    // build's).
    static std::string SoundsFolder();
    static void SetSoundsFolder(std::string folder);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void onSoundFxVolumeChanged(float volume);

    engine::AudioSource* audioSource = nullptr;
    bool registered_ = false;
};
