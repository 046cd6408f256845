#pragma once

#include <functional>

// The sound effects, by the numbers the effect player maps to its clips.
enum class SoundType {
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

// Where the views send their sound effects. The effect player fills the hook when it is made; until then
// (and in tests that do not set one) nothing plays. Main thread only.
class SoundFx {
  public:
    inline static std::function<void(SoundType)> player;

    static void PlayFx(SoundType soundType) {
        if (player) player(soundType);
    }
};
