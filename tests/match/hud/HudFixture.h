/*
 * Gives the HUD tests their canvas, a fixed frame length and ready-made players and views, so that
 * a test states only the values it depends on.
 */
#pragma once

#include <string>

#include "engine/ui/UiFixture.h"
#include "match/hud/HudView.h"

// A headless canvas for the HUD panels, frames of 1/20 s, and players as the HUD sees them.
class HudTest : public UiTest {
  protected:
    static constexpr float kDt = 0.05f;

    HudTest() { canvas = MakeCanvas("HUD"); }
    void Frames(int n) { Step(n, kDt); }
    // Rounds to the nearest whole frame: 0.5 s gives 10, even if the float division lands just
    // below it.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    static HudPlayerView Player(int id, int coins = 7, int cities = 1, int troops = 6) {
        HudPlayerView p;
        p.id = id;
        p.name = "Player " + std::to_string(id);
        p.color = static_cast<PlayerColor>(id + 1);
        p.type = id == 0 ? PlayerType::Human : PlayerType::AIMedium;
        p.coins = coins;
        p.citiesOnBoard = cities;
        p.troopsOnBoard = troops;
        p.victoryPoints = 10 + id;
        return p;
    }
    static HudView Action(int players, int current = 0) {
        HudView v;
        v.phase = GamePhase::Action;
        for (int i = 0; i < players; ++i) v.players.push_back(Player(i));
        // An index out of range, such as -1, leaves current unset.
        if (current >= 0 && current < players) v.current = v.players[static_cast<std::size_t>(current)];
        return v;
    }

    engine::GameObject* canvas;
};
