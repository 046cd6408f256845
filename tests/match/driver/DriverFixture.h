#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIHelper.h"
#include "board/BoardTemplates.h"
#include "engine/Camera.h"
#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "match/GameplayController.h"
#include "match/MatchPanels.h"
#include "rules/Board.h"
#include "rules/Card.h"
#include "rules/GameState.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"

// The panels beside the HUD as the driver sees them: what was asked of them, and a message pop-up the test
// answers.
class FakePanels : public MatchPanels {
  public:
    std::vector<std::string> messages;  // the texts shown, in order
    std::vector<HintMessageType> hints;
    std::vector<std::vector<int>> choices;
    std::vector<int> endGames;
    int menuShown = 0, menuClosed = 0, bigCards = 0;
    bool messageVisible = false, chooseVisible = false, menuVisible = false, cardPresented = false;
    CloseHandler messageHandler;

    bool MessageIsVisible() const override { return messageVisible; }
    void MessageShow(const std::string& message, const std::string&, CloseHandler onClose) override {
        messages.push_back(message);
        messageVisible = true;
        messageHandler = std::move(onClose);
    }
    void MessageClose() override {
        messageVisible = false;
        messageHandler = {};
    }
    // The player's answer to the open message.
    void Answer(bool confirmed) {
        ASSERT_TRUE(messageVisible);
        messageVisible = false;
        CloseHandler handler = std::move(messageHandler);
        messageHandler = {};
        if (handler) handler(confirmed);
    }
    bool ChoosePlayerIsVisible() const override { return chooseVisible; }
    void ChoosePlayerShowWindowAndSetupPlayersToChoose(const std::vector<int>& ids) override {
        choices.push_back(ids);
        chooseVisible = true;
    }
    void ChoosePlayerClose() override { chooseVisible = false; }
    void HintPresentHintWindow(HintMessageType type) override { hints.push_back(type); }
    void EndGamePresentEndGamePanel(int gameIndex) override { endGames.push_back(gameIndex); }
    bool MenuIsVisible() const override { return menuVisible; }
    void MenuShow(bool, bool, bool) override {
        ++menuShown;
        menuVisible = true;
    }
    void MenuClose() override {
        ++menuClosed;
        menuVisible = false;
    }
    bool CardsIsAnyCardPresented() const override { return cardPresented; }
    void CardsShowBigCard(int, bool) override { ++bigCards; }
};

// A match scene without the HUD: the camera with the driver (no board camera), the board views of a real
// map, a game of the given seats, fake panels, and the reloads, menu loads and autosaves recorded.
class DriverTest : public EngineTest {
  protected:
    static constexpr float kDt = 0.05f;

    DriverTest() {
        GameState::ResetInstanceForTests();
        BoardTemplates::RegisterAll();
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>()->orthographicSize = 14;
        controller = cameraObject->AddComponent<GameplayController>();
        controller->panels = panels;
        controller->createBoard = [](GameState& state) { BoardTemplates::CreateBoardObject(*state.Board()); };
        controller->reloadRoad = [this](bool withError) { reloads.push_back(withError); };
        controller->menuRoad = [this](WindowToLoad window) { menus.push_back(static_cast<int>(window)); };
        controller->autosave = [this] { ++autosaves; };
        GameplayController::reloadedWithError = false;
    }
    ~DriverTest() override {
        // The helper and the game go before the engine that ends the driver.
        helper.OnAIPlayerTurnCalculationReady.UnsubscribeAll(controller);
        controller->aiHelper = nullptr;
        GameplayController::reloadedWithError = false;
        GameState::ResetInstanceForTests();
    }

    // A game on a real map; the driver takes it at its next frames.
    void NewGame(int map, std::vector<PlayerType> seats, bool tokens = true, bool mountains = false,
                 unsigned seed = 7, bool computed = true) {
        engine::Random::Seed(seed);
        board = Board::CreateBoard({map});
        ASSERT_NE(board, nullptr);
        GameState::PlayersList players;
        for (std::size_t i = 0; i < seats.size(); ++i)
            players.push_back(std::make_unique<PlayerInfo>(
                "Player" + std::to_string(i + 1), PlayerInfo::GetPlayerColorFromIndex(static_cast<int>(i)),
                static_cast<int>(i), 10, seats[i]));
        game = std::make_shared<GameState>(std::move(players), board, tokens, 1, mountains, false);
        ASSERT_EQ(GameState::GameStateInstance(), game.get());
        if (computed) controller->aiHelper = &helper;
        RunUntil([this] { return controller->Started(); }, 2);
        ASSERT_TRUE(controller->Started());
    }
    void Frames(int n) { Step(n, kDt); }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    // Frames until the condition holds or the simulated seconds are over; the time it took.
    template <typename Condition>
    float RunUntil(Condition condition, float maxSeconds) {
        float t = 0;
        while (!condition() && t < maxSeconds) {
            Step(1, kDt);
            t += kDt;
        }
        return t;
    }
    // Ends the bid with the first seat as winner and the given first player, in the rules directly.
    void SkipBid(int first = 0) {
        for (const auto& p : game->Players())
            if (!game->HasPlayerBid(p->ID())) game->Bid(p->ID(), p->ID() == 0 ? 1 : 0);
        ASSERT_EQ(game->EndBid(0), 0);
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(0, first));
        controller->setupUIForCurrentPlayer();
    }
    static std::shared_ptr<Card> MakeCard(ActionsList actions, ActionsList alternative = {}) {
        return std::make_shared<Card>(GoodInfo(GoodType::Coal, 1), std::move(actions),
                                      std::move(alternative));
    }
    static std::shared_ptr<ActionInfo> A(ActionType type, int amount) {
        return std::make_shared<ActionInfo>(type, amount);
    }
    void UseCards(const std::shared_ptr<Card>& card) {
        game->exposedCards.assign(GameState::ExposedCardsMaxNumber, card);
        game->deck.emplace(std::vector<std::shared_ptr<Card>>(40, card));
    }
    Region* StartRegion() const {
        for (Region* r : board->GetRegions())
            if (r->IsStartCity()) return r;
        return nullptr;
    }
    int Current() const { return game->CurrentPlayer()->ID(); }

    std::shared_ptr<FakePanels> panels = std::make_shared<FakePanels>();
    AIHelper helper;
    GameplayController* controller = nullptr;
    std::shared_ptr<Board> board;
    std::shared_ptr<GameState> game;
    std::vector<bool> reloads;
    std::vector<int> menus;
    int autosaves = 0;
};
