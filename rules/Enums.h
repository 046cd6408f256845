/*
 * Fixes every enumerator's number explicitly, so reordering names changes nothing stored; a new
 * entry needs a number not yet used.
 */
#pragma once

// Enumerations shared across the game; the numbers are part of the saved forms.

enum class GamePhase : int { NoPhase = 0, Bid = 1, SelectPlayerToStartGame = 2, Action = 3 };

enum class PlayerColor : int { NoColor = 0, Red = 1, Green = 2, Blue = 3, Purple = 4, Yellow = 5 };

// Zero is a real value here, Human, unlike the "none" of PlayerColor and GoodType, so a zeroed
// field reads as a human player.
enum class PlayerType : int { Human = 0, AIEasy = 1, AIMedium = 2, AIHard = 3, AITest = 4 };

enum class GoodType : int { NoGood = 0, Universal = 1, Ruby = 2, Coal = 3, Tree = 4, Iron = 5, Carrot = 6 };

enum class ActionType : int {
    NoAction = 0,
    PlaceNewArmies = 1,
    MoveArmies = 2,
    MoveArmiesOverWater = 3,
    BuildCity = 4,
    DestroyArmies = 5,
    SkipAction = 6,
    AddShipToActions = 7,
    AddSettlersToActions = 8,
    DecideIfClaimBuilders = 9,
};

enum class GameStateLogType : int {
    PlayerTurn = 0,
    PlayerSurrendered = 1,
    PlayerBid = 2,
    EndBid = 3,
    SelectPlayerToStartAfterBid = 4,
};
