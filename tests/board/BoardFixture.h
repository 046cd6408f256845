/*
 * Sets up a two-continent test map and a complete match on it: engine, scene with camera, rules
 * model, players and board object, with troops, tokens and coins stripped from the regions. The
 * map is put in place of map 1 before anything reads it, so the constructor's order matters. Tests
 * then change the model, advance the engine clock in frames of 1/60 s and read the region views or
 * the recorded sounds. Static hooks make randomness fixed and sounds observable, and the
 * destructor empties them again.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardArt.h"
#include "board/BoardTemplates.h"
#include "board/RegionView.h"
#include "board/TroopsView.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "frame/SoundEffects.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameState.h"
#include "rules/Map.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"
#include "tools/support/SyntheticMaps.h"

namespace boardtest {

// The small map of the synthetic set with geometry: West 0 the start region, West 1 two coins, West 2 and
// East 0 joined by a drawn sea route both ways, East 0 and East 2 by water without a drawn route, East 1
// only two player places (the overflow case).
inline MapTemplate FixtureMap() {
    // Position, polygon, markers and sea routes are filled in here; the rest of the template stays
    // as the synthetic map defines it.
    MapTemplate m = SyntheticMaps::First();
    const MapPoint positions[2][3] = {{{-8, 4}, {-8, -4}, {-2, 0}}, {{4, 0}, {8, 4}, {8, -4}}};
    for (int c = 0; c < 2; ++c) {
        auto& continent = m.continents[static_cast<std::size_t>(c)];
        for (int r = 0; r < 3; ++r) {
            auto& region = continent.regions[static_cast<std::size_t>(r)];
            const MapPoint p = positions[c][r];
            region.position = p;
            // A square of side 4 around the position. West 1 at (-8, -4) spans x -10 to -6 and y
            // -6 to -2, which just fits the continent outline below.
            region.polygon = {{p.x - 2, p.y - 2}, {p.x + 2, p.y - 2}, {p.x + 2, p.y + 2}, {p.x - 2, p.y + 2}};
            const int places = (c == 1 && r == 1) ? 2 : (region.isStartCity ? 6 : 5);
            // Places fill rows of three from the top left, using integer division for the row.
            // Place 4 is column 1, row 1, so it lies at (p.x, p.y - 0.4).
            for (int i = 0; i < places; ++i)
                region.markers.push_back({"PositionMarker " + std::to_string(i),
                                          {p.x - 1.2f + 1.2f * static_cast<float>(i % 3),
                                           p.y + 0.8f - 1.2f * static_cast<float>(i / 3)}});
            region.markers.push_back({"MountainTokenPositionMarker", {p.x, p.y - 1.6f}});
            region.markers.push_back({"RegionPositionMarker", {p.x + 1.4f, p.y + 1.5f}});
            if (region.hasGoodToken)
                region.markers.push_back({"GoodTokenPositionMarker", {p.x - 1.4f, p.y + 1.5f}});
            if (region.coinsOnStart > 0)
                region.markers.push_back({"CoinTokenPositionMarker", {p.x - 1.5f, p.y - 1.7f}});
        }
        // Both continents get the same outline, covering the whole map.
        continent.polygon = {{-10, -6}, {10, -6}, {10, 6}, {-10, 6}};
    }
    // West 2 <-> East 0, the route back starting where the first one ends.
    m.continents[0].regions[2].seaRoutes.push_back({1, 0, {-0.5f, 0}, {2.5f, 0}});
    // The end points lie inside the two squares: -0.5 in West 2 (x -4 to 0) and 2.5 in East 0 (x 2
    // to 6).
    m.continents[1].regions[0].seaRoutes.push_back({0, 2, {2.5f, 0}, {-0.5f, 0}});
    return m;
}

class BoardFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The override is passed in the initializer list so that map 1 already resolves to the fixture
    // map when the body calls CreateBoard.
    explicit BoardFixture(int players = 3, bool goods = true, bool mountains = true)
        : override_(MapTemplateRegistry::PathOfMapNumber(1), FixtureMap()) {
        engine::Random::Seed(11);
        // A constant replaces the random source, so whatever the troop views derive from it is the
        // same on each run.
        TroopsView::randomValue = [] { return 0.99f; };
        SoundEffects::Player = [this](SoundType t) { sounds.push_back(t); };
        engine_.scenes().Register("Board", [](engine::Scene&) {
            engine::GameObject* camera = engine::GameObject::Create("Main Camera");
            camera->SetTag("MainCamera");
            camera->AddComponent<engine::Camera>()->orthographicSize = 13;
        });
        engine_.scenes().LoadScene("Board");
        engine_.clock().step(kFrame);
        model = std::shared_ptr<Board>(Board::CreateBoard({1}));
        GameState::PlayersList list;
        for (int i = 0; i < players; ++i)
            list.push_back(std::make_unique<PlayerInfo>(
                "P" + std::to_string(i), PlayerInfo::GetPlayerColorFromIndex(i), i, 10, PlayerType::Human));
        state = std::make_unique<GameState>(std::move(list), model, goods, 1, mountains, false);
        // Runs after GameState is built and before the board object is, so the board is created
        // from emptied regions.
        for (Region* region : model->GetRegions()) {
            region->RemoveAllTroopAndCities();
            region->RemoveAllTokens();
            region->SetNumberOfCoinsInRegion(0);
        }
        boardObject = BoardTemplates::CreateBoardObject(*model);
        Step();
    }
    // The sound hook captures this and both hooks are static, so they must be cleared before the
    // fixture goes away.
    ~BoardFixture() override {
        SoundEffects::Player = {};
        TroopsView::randomValue = {};
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.clock().step(kFrame);
    }
    // Rounds to the nearest frame. The float kFrame is slightly above 1/60, so 0.5 / kFrame falls
    // just short of 30 and plain truncation would give 29.
    void Run(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
    // Seconds until the view is no longer busy (frames of 1/60 s), or -1 past the limit.
    double BusyFor(RegionView* view, double limit = 8) {
        const double start = engine::Time::time();
        // The check comes before the step, so a view that is already idle gives 0.
        while (view->isAnimationRunningInRegion()) {
            if (engine::Time::time() - start > limit) return -1;
            Step();
        }
        return engine::Time::time() - start;
    }
    bool Settle(double limit = 10) {
        return engine_.clock().runUntil(
            [this] {
                // Looks at the views of all the model's regions, where BusyFor follows a single
                // one.
                for (Region* r : model->GetRegions())
                    if (r->GetRegionView()->isAnimationRunningInRegion()) return false;
                return true;
            },
            limit);
    }

    Region* R(int continent, int region) const { return model->GetRegion({0, continent, region}); }
    RegionView* V(int continent, int region) const { return R(continent, region)->GetRegionView(); }
    void RefreshAll() {
        for (Region* r : model->GetRegions()) r->GetRegionView()->RefreshRegionView();
    }

    // Members are destroyed in reverse order, so the override outlives the engine, the model and
    // the state.
    MapTemplateRegistry::ScopedOverride override_;
    engine::Engine engine_;
    std::shared_ptr<Board> model;
    std::unique_ptr<GameState> state;
    engine::GameObject* boardObject = nullptr;
    std::vector<SoundType> sounds;
};

}  // namespace boardtest
