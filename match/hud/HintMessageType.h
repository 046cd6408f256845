#pragma once

// What the hint bubble says, by number (the first five share the numbers of the action kinds).
enum class HintMessageType : int {
    NoMessage = 0,
    PlaceNewArmies = 1,
    MoveArmies = 2,
    MoveArmiesOverWater = 3,
    BuildCity = 4,
    DestroyArmies = 5,
    ChooseCard = 20,
    ChooseAction = 21,
    MoveArmiesProceeding = 22,
    DestroyArmiesProceeding = 23,
    SelectingPlayerForSettlersProceeding = 24,
    EndTurn = 25,
    MaxNumberOfTroops = 26,
    MaxNumberOfCities = 27,
    MoveArmiesOverMountains = 28,
    SettlersCardLongDescription = 29,
    BuildersCardLongDescription = 30,
};
