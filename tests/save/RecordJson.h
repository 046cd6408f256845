#pragma once

#include <nlohmann/json.hpp>

class ComplexGameInfo;
class ComplexPlayerTurnInfo;
class GameState;
class PromotionInfoList;

// The game's records as the plain JSON dump of their saved form lays them out (members in stored order,
// enumerations as numbers, an object met again as {"$ref": path of its first occurrence}), walked from the
// records themselves, apart from the codec. Two records with equal dumps hold equal saved values and share
// the same objects.
class RecordJson {
  public:
    static nlohmann::ordered_json GameInfo(const ComplexGameInfo& info);
    static nlohmann::ordered_json Turn(const ComplexPlayerTurnInfo& turn);
    static nlohmann::ordered_json Promotions(const PromotionInfoList& list);
    // The saved entries of one game state (the "gameState" value of a saved game).
    static nlohmann::ordered_json State(const GameState& state);
};
