/*
 * Copies what the HUD shows out of the game state into plain values. BuildHudView settles the
 * local player's id first, because ViewOf needs it to mark that player, then fills the players in
 * turn order and, in the action phase, the current one. The facade is asked only in multiplayer
 * games.
 */
#include "match/hud/HudView.h"

#include "match/hud/MultiplayerFacade.h"
#include "rules/GameState.h"
#include "rules/GoodInfo.h"
#include "rules/PlayerInfo.h"

// A single shared instance that lives until the program ends, so the reference stays valid.
const MultiplayerFacade& MultiplayerFacade::NeverConnected() {
    static const MultiplayerFacade none;
    return none;
}

bool HudPlayerView::AllCitiesPlaced() const {
    return citiesOnBoard == PlayerInfo::StartNumberOfCities;
}
bool HudPlayerView::AllTroopsPlaced() const {
    return troopsOnBoard == PlayerInfo::StartNumberOfTroops;
}

const HudPlayerView* HudView::Find(int playerId) const {
    for (const HudPlayerView& p : players) {
        if (p.id == playerId) return &p;
    }
    return nullptr;
}

namespace {

HudPlayerView ViewOf(const GameState& state, const PlayerInfo& player, const MultiplayerFacade& multiplayer,
                     int localId) {
    HudPlayerView v;
    v.id = player.ID();
    v.name = player.Name();
    v.color = player.PlayerColor();
    v.type = player.PlayerType();
    v.surrendered = player.Surrendered;
    v.multiplayerGame = state.MultiplayerGame();
    // Stays false in a local game, where Active() does not look at it.
    v.connected = v.multiplayerGame && multiplayer.IsPlayerWithGivenGameIdOnLine(v.id);
    v.victoryPoints = state.GetPlayersVictoryPoints(v.id);
    v.citiesOnBoard = player.CitiesOnBoardNumber();
    v.troopsOnBoard = player.TroopsOnBoardNumber();
    v.coins = player.Money();
    v.ownedGoods = player.OwnedGoods();
    v.ownedGoodsFromTokens = player.OwnedGoodsFromTokens();
    v.ownsGoods = !GoodInfo::IsGoodCollectionEmpty(v.ownedGoods);
    v.regionsVictoryPoints = state.GetPlayersVictoryPoinstForRegions(v.id);
    v.continentsVictoryPoints = state.GetPlayersVictoryPointsForContinents(v.id);
    v.goodsVictoryPoints = player.GetVictoryPointFromOwnedGoods(true);
    // A negative localId means nobody is local, even for a player whose own id is -1.
    v.isLocal = localId >= 0 && v.id == localId;
    return v;
}

}  // namespace

HudView BuildHudView(const GameState* state, const MultiplayerFacade& multiplayer) {
    HudView view;
    if (state == nullptr) return view;
    view.phase = state->GamePhase();
    int localId = -1;
    if (state->MultiplayerGame()) {
        // Online the local player is fixed by the connection; otherwise it follows the current or
        // last human, so it can change between turns.
        localId = multiplayer.GetLocalPlayerInGameId();
    } else if (const PlayerInfo* human = state->GetCurrentOrLastHumanPlayer()) {
        localId = human->ID();
    }
    for (const PlayerInfo* player : state->GetPlayersInOrder()) {
        if (player != nullptr) view.players.push_back(ViewOf(*state, *player, multiplayer, localId));
    }
    if (view.phase == GamePhase::Action) {
        if (const PlayerInfo* current = state->CurrentPlayer()) {
            // A separate copy, not a pointer into players, so copying or moving the view cannot
            // leave it dangling.
            view.current = ViewOf(*state, *current, multiplayer, localId);
        }
    }
    return view;
}
