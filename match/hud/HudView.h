#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rules/Enums.h"
#include "rules/GoodInfo.h"

class GameState;
class MultiplayerFacade;

// One player as the HUD shows him, read once from the game state.
struct HudPlayerView {
    int id = -1;
    std::string name;
    PlayerColor color = PlayerColor::NoColor;
    PlayerType type = PlayerType::Human;
    bool surrendered = false;
    bool multiplayerGame = false;
    bool connected = false;
    int victoryPoints = 0;
    int citiesOnBoard = 0;
    int troopsOnBoard = 0;
    int coins = 0;
    bool ownsGoods = false;
    GoodsCollection ownedGoods, ownedGoodsFromTokens;
    int regionsVictoryPoints = 0, continentsVictoryPoints = 0, goodsVictoryPoints = 0;
    bool isLocal = false;

    // Online in the row's sense: an online game and a player still in it.
    bool Online() const { return multiplayerGame && !surrendered; }
    bool Active() const { return !surrendered && (!Online() || connected); }
    bool AllCitiesPlaced() const;
    bool AllTroopsPlaced() const;
    bool NoCoins() const { return coins == 0; }
};

struct HudView {
    GamePhase phase = GamePhase::NoPhase;
    // In turn order.
    std::vector<HudPlayerView> players;
    // The player on turn, in the action phase only.
    std::optional<HudPlayerView> current;

    const HudPlayerView* Find(int playerId) const;
};

// Pure: the state is only read. Without a state the view is empty.
HudView BuildHudView(const GameState* state, const MultiplayerFacade& multiplayer);
