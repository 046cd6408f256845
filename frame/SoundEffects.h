#pragma once

#include <functional>

// The sound effects of the whole application.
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

// The player of sound effects as a hook the board fills in, so that frame and the parts below the board
// can ask for a sound without knowing who plays it. Without a player nothing sounds. Main thread only.
class SoundEffects {
  public:
    inline static std::function<void(SoundType)> Player;

    static void PlayFx(SoundType soundType) {
        if (Player) Player(soundType);
    }
};
