/*
 * Sets up a board with five players' pieces directly through the rules objects, without playing a
 * game, and then plays glows, arrows and animations on its region views. The constructor must
 * succeed before anything else is called, since the other methods use the model, state, shade and
 * region list it fills. SelectWithArrows stores the region that SailFromSelected later sails from,
 * so it comes first. Where an animation stands for a real change, the model is changed first, then
 * the animation is started, then the views are refreshed from the model.
 */
#include "tools/boardshots/Showcase.h"

#include "board/BoardTemplates.h"
#include "board/Glow.h"
#include "board/RegionView.h"
#include "board/TroopsView.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "rules/ActionData.h"
#include "rules/ActionInfo.h"
#include "rules/Continent.h"
#include "rules/GlobalConsts.h"
#include "rules/Map.h"
#include "rules/MoveInfo.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"

// Both early returns leave boardObject null, which is what ok() tests. The shade and the region
// list are not filled then either, so a caller checks ok() before using the other methods.
Showcase::Showcase(int mapNumber, float cameraSize, bool ambience) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = cameraSize;
    camera->backgroundColor = engine::Color::FromBytes(0x4A, 0x8D, 0xB5);
    cameraObject->AddComponent<TroopsMaterialsAdjuster>();
    model = std::shared_ptr<Board>(Board::CreateBoard({mapNumber}));
    if (!model) return;
    GameState::PlayersList players;
    // The index i is also the player's place in the list. The methods below rely on this when they
    // use an owner id as an index into state->Players().
    for (int i = 0; i < 5; ++i)
        players.push_back(std::make_unique<PlayerInfo>("Player" + std::to_string(i + 1),
                                                       PlayerInfo::GetPlayerColorFromIndex(i), i, 10,
                                                       PlayerType::Human));
    state = std::make_unique<GameState>(std::move(players), model, true, 1, true, false);
    boardObject = BoardTemplates::CreateBoardObject(*model);
    if (boardObject == nullptr) return;
    if (!ambience) {
        // Objects are switched off, not removed. The three named ones sit directly under a map,
        // while Land is looked for one level deeper, under each of the map's children; a missing
        // one is skipped.
        for (std::size_t m = 0; m < boardObject->childCount(); ++m) {
            engine::GameObject* map = boardObject->GetChild(m);
            for (const char* name : {"Waves", "Sea", "Dust Container"})
                if (engine::GameObject* o = map->FindChild(name)) o->SetActive(false);
            for (std::size_t c = 0; c < map->childCount(); ++c)
                if (engine::GameObject* land = map->GetChild(c)->FindChild("Land")) land->SetActive(false);
        }
    }
    shade = BoardTemplates::CreateSelectionShade()->GetComponent<SelectionShade>();
    regions = model->GetRegions();
    populate();
}

Showcase::~Showcase() = default;

// Derives the pieces from the region's index alone, so the same map gets the same layout each run.
// Region 10, for example, gets a token (10 % 7 is 3), three troops and a city of player 0, and one
// troop of player 2.
void Showcase::populate() {
    for (std::size_t i = 0; i < regions.size(); ++i) {
        Region* region = regions[i];
        // Cleared first, so that the counts below are the region's whole content.
        region->RemoveAllTroopAndCities();
        region->SetMountainToken(i % 7 == 3);
        const int owner = static_cast<int>(i % 5);
        region->AddTroopsOfPlayerToRegion(owner, 1 + static_cast<int>(i % 4));
        // The offset of 2 modulo 5 gives a player other than owner. The two can tie: region 1
        // holds two troops each of players 1 and 3, so GlowOwners asks the region who owns it.
        if (i % 3 == 1) region->AddTroopsOfPlayerToRegion((owner + 2) % 5, 1 + static_cast<int>(i % 2));
        if (i % 4 == 2) region->AddCitiesOfPlayerToRegion(owner, 1);
        // An index with i % 9 == 5 leaves 2 when divided by 3, so the line for second troops has
        // skipped it: this city's player has no troops in the region.
        if (i % 9 == 5) region->AddCitiesOfPlayerToRegion((owner + 1) % 5, 1);
    }
    for (Region* region : regions) region->GetRegionView()->RefreshRegionView();
}

void Showcase::GlowOwners() {
    for (Region* region : regions) {
        const int owner = region->RegionOwnerId();
        RegionView* view = region->GetRegionView();
        // A negative id means no owner and must not reach the cast to an index below.
        if (owner >= 0) {
            const PlayerColor color = state->Players()[static_cast<std::size_t>(owner)]->PlayerColor();
            view->SetGlow(true, GlobalConsts::GetColorFromPlayerColor(color));
            if (region->MountainToken())
                view->SetAdditionalPointMarkerColor(
                    GlobalConsts::GetColorFromPlayerColor(color),
                    GlobalConsts::GetContentColorForPlayerColorAsBackground(color));
        } else {
            view->SetGlow(false, engine::Color::White());
        }
    }
    // Unlike regions, continents without a winner are left as they are, with no call to turn a
    // glow off.
    for (Continent* continent : model->GetContinents()) {
        const int owner = continent->GetWinningPlayerOnContinent();
        if (continent->GetContinentView() == nullptr) continue;
        if (owner >= 0)
            continent->GetContinentView()->SetGlow(
                true, GlobalConsts::GetColorFromPlayerColor(
                          state->Players()[static_cast<std::size_t>(owner)]->PlayerColor()));
    }
}

void Showcase::SelectWithArrows() {
    for (Region* region : regions) {
        if (!region->GetRegionView()->waterConnectionsInfo.empty()) {
            selected = region;
            break;
        }
    }
    // With no drawn sea route on the map the first region is selected; the arrows still run, but
    // SailFromSelected then does nothing.
    if (selected == nullptr) selected = regions.front();
    // front() needs a player in the region; populate puts at least one troop in each.
    const int player = selected->GetPlayersWithTroopsInRegion().front();
    const auto targets = selected->GetListOfNeighbours(true);
    for (Region* target : targets) target->GetRegionView()->SetSelectionState(true);
    selected->GetRegionView()->SetSelectionState(true);
    shade->FadeIn();
    selected->GetRegionView()->ShowArrowsAnimationToRegions(
        player, state->Players()[static_cast<std::size_t>(player)]->PlayerColor(), targets);
}

void Showcase::SailFromSelected() {
    if (selected == nullptr || selected->GetRegionView()->waterConnectionsInfo.empty()) return;
    const auto& route = selected->GetRegionView()->waterConnectionsInfo.front();
    const int player = selected->GetPlayersWithTroopsInRegion().front();
    selected->RemoveTroopsOfPlayerFromRegion(player, 1);
    route.targetRegion->AddTroopsOfPlayerToRegion(player, 1);
    // ActionData takes the destination first and the region being left second.
    auto move =
        std::make_shared<MoveInfo>(player, std::make_shared<ActionInfo>(ActionType::MoveArmiesOverWater, 1),
                                   std::make_shared<ActionData>(route.targetRegion, selected, -1, false));
    selected->GetRegionView()->ShowMoveAnimation(player, move.get());
    selected->GetRegionView()->RefreshRegionView();
    route.targetRegion->GetRegionView()->RefreshRegionView();
}

// The step picks the region by its remainder and the kind of animation by step % 4. With 25
// regions the two cycles share no factor, so 100 steps pair each region with each kind: region 0
// has kind 0 at step 0 and kind 1 at step 25. The step must not be negative. A step that finds its
// region busy or without troops is dropped, not retried.
void Showcase::AnimateSomething(int step) {
    Region* region = regions[static_cast<std::size_t>(step) % regions.size()];
    RegionView* view = region->GetRegionView();
    if (view->isAnimationRunningInRegion()) return;
    const auto present = region->GetPlayersWithTroopsInRegion();
    // A move can take a region's last troop, so front() below needs this check.
    if (present.empty()) return;
    const int player = present.front();
    switch (step % 4) {
        case 0: {
            region->AddTroopsOfPlayerToRegion(player, 1);
            auto move = std::make_shared<MoveInfo>(
                player, std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, 1),
                std::make_shared<ActionData>(region));
            view->ShowPlaceNewArmiesAnimation(player, move.get(), -1);
            break;
        }
        case 1: {
            const bool water = !view->waterConnectionsInfo.empty();
            Region* target = water ? view->waterConnectionsInfo.front().targetRegion
                                   : region->GetListOfNeighbours(false).front();
            // Tested before any troop is moved, so that leaving here keeps the model unchanged.
            if (target->GetRegionView()->isAnimationRunningInRegion()) return;
            region->RemoveTroopsOfPlayerFromRegion(player, 1);
            target->AddTroopsOfPlayerToRegion(player, 1);
            auto move = std::make_shared<MoveInfo>(
                player,
                std::make_shared<ActionInfo>(water ? ActionType::MoveArmiesOverWater : ActionType::MoveArmies,
                                             1),
                std::make_shared<ActionData>(target, region, -1, false));
            view->ShowMoveAnimation(player, move.get());
            // The refresh after the switch covers just the region left, so the destination gets
            // its own.
            target->GetRegionView()->RefreshRegionView();
            break;
        }
        case 2:
            // Only the animation plays; no troops leave the model, so the refresh shows the same
            // pieces again.
            view->ShowDestroyArmiesAnimation(player);
            break;
        default:
            region->AddCityOfPlayerToRegion(player, 1);
            view->ShowBuildCityAnimation(player);
            break;
    }
    view->RefreshRegionView();
}

// Steps the current engine's clock until no region is animating, or until maxSeconds has been
// spent; the caller is not told which.
void Showcase::Settle(double maxSeconds) {
    engine::Engine::Current()->clock().runUntil(
        [this] {
            for (Region* r : regions)
                if (r->GetRegionView()->isAnimationRunningInRegion()) return false;
            return true;
        },
        maxSeconds);
}
