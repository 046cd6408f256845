/*
 * Builds the pair; a null player is logged but still stored, so readers must check.
 */
#include "rules/PlayerInfoAndOrderPair.h"

#include "engine/Log.h"

PlayerInfoAndOrderPair::PlayerInfoAndOrderPair(::PlayerInfo* playerInfo, int orderNumber)
    : PlayerInfo(playerInfo), OrderNumber(orderNumber) {
    if (playerInfo == nullptr) engine::Log::Error("Użyto NULL jako obiektu gracza");
}
