/*
 * Copies a player's rules record into the HUD's plain view; fields not assigned here, such as
 * victoryPoints and connected, stay as HudPlayerView's construction leaves them.
 */
#include "match/hud/PlayerViewOf.h"

#include "rules/PlayerInfo.h"

HudPlayerView HudPlayerOf(const PlayerInfo& player) {
    HudPlayerView v;
    v.id = player.ID();
    v.name = player.Name();
    v.color = player.PlayerColor();
    v.type = player.PlayerType();
    v.surrendered = player.Surrendered;
    v.citiesOnBoard = player.CitiesOnBoardNumber();
    v.troopsOnBoard = player.TroopsOnBoardNumber();
    v.coins = player.Money();
    v.ownedGoods = player.OwnedGoods();
    v.ownedGoodsFromTokens = player.OwnedGoodsFromTokens();
    return v;
}
