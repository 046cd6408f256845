/*
 * Assembles the HUD: one canvas with the panels built under it, returned as a GamePlayHud that
 * refers to them. BuildGamePlayHud can also hand the edge panels to a sink; afterwards Refresh
 * passes one view of the state to the two players panels, so both show the same moment. The other
 * panels are not refreshed from here.
 */
#include "match/hud/GamePlayHud.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "match/hud/AchievementsPanel.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/PlayerAvatar.h"
#include "match/hud/PlayersPanel.h"

void GamePlayHud::Refresh(const HudView& view) const {
    if (playersPanel != nullptr) playersPanel->Refresh(view);
    if (currentPlayerPanel != nullptr) currentPlayerPanel->Refresh(view);
}

void GamePlayHud::Refresh(const GameState* state, const MultiplayerFacade& multiplayer) const {
    Refresh(BuildHudView(state, multiplayer));
}

GamePlayHud BuildGamePlayHud(HudPanelsSink* sink) {
    if (engine::Engine* engine = engine::Engine::Current()) {
        // One face stands for the whole set, so a second HUD in the same engine does not register
        // the templates again. This comes before the panels are built, so that the templates are
        // there for them.
        if (engine->templates().Find("Animation Prefabs/Avatars/PlayerFace1") == nullptr) {
            RegisterPlayerFaceTemplates(engine->templates());
        }
    }
    GamePlayHud hud;
    hud.canvas = engine::GameObject::Create("HUD Canvas");
    hud.canvas->AddComponent<engine::ui::RectTransform>();
    auto* canvas = hud.canvas->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = 10;
    auto* scaler = hud.canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    // The card row lies under the bid panel, which covers its left end while the bid runs.
    hud.cardsPanel = BuildCardsPanel(hud.canvas);
    hud.bidAndOrderPanel = BuildBidAndOrderPanel(hud.canvas);
    hud.playersPanel = BuildPlayersPanel(hud.canvas);
    hud.currentPlayerPanel = BuildCurrentPlayerPanel(hud.canvas);
    hud.expectedActionsPanel = BuildExpectedActionsPanel(hud.canvas);
    hud.choosePlayerPanel = BuildChoosePlayerPanel(hud.canvas);
    hud.achievementsPanel = BuildAchievementsPanel(hud.canvas);
    // Without a sink the HUD is built all the same. The card row is not passed itself but through
    // its small panels, of which the expansion one may be absent.
    if (sink != nullptr) {
        sink->AddEdgePanel(hud.bidAndOrderPanel);
        sink->AddEdgePanel(hud.playersPanel);
        sink->AddEdgePanel(hud.currentPlayerPanel);
        sink->AddEdgePanel(hud.expectedActionsPanel);
        sink->AddEdgePanel(hud.cardsPanel->smallCardsPanel.get());
        if (hud.cardsPanel->smallExpansionCardsPanel)
            sink->AddEdgePanel(hud.cardsPanel->smallExpansionCardsPanel.get());
    }
    return hud;
}
