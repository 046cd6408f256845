#pragma once

#include <map>
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {
class AudioSource;
}

// The kinds of sound effect the game plays; the numbers are stable.
enum class SoundType : int {
    NoSound = 0,
    Click = 1,
    CardSelection = 2,
    PopUpShow = 3,
    PopUpHide = 4,
    SelectArmies = 5,
    MoveArmies = 6,
    SailArmies = 7,
    DestroyArmies = 8,
    PlaceNewArmies = 9,
    BuildCity = 10,
    ConquerRegion = 11,
    ConquerContinent = 12,
    DecreaseBidValue = 13,
    IncreaseBidValue = 14,
    BidConfirm = 15,
    EndBid = 16,
    CoinsChestExplosion = 17,
    GameEnd = 18,
};

// The one sound-effect player. The frame only plays through it; the board presentation supplies the
// template "Sounds/SoundFx" with the clips (or a player of its own). Without that template a silent
// default is made, so that screens work before the sounds exist. The player registers itself when
// created, survives scene changes and unregisters when destroyed.
class FxSingleton : public engine::Component {
  public:
    static constexpr const char* templatePath = "Sounds/SoundFx";

    static FxSingleton* Instance();
    // The registered player without creating one.
    static FxSingleton* Current();

    // Once, on top of earlier sounds, at the "SoundFX" volume; NoSound, an unknown type or a missing
    // clip or audio source play nothing.
    virtual void PlayFx(SoundType soundType);

    // Clips by type; Click's clip also serves BidConfirm.
    std::map<SoundType, std::shared_ptr<engine::AudioClip>> clips;

  protected:
    void Awake() override;
    void OnDestroy() override;
};
