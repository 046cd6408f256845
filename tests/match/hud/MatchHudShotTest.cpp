/*
 * Renders the match HUD with its panels and saves screenshots, while checking that texts which
 * reach the screen are not cut by its edges. A test typically creates a game, plays it to the
 * state it wants, calls Scene to build the HUD, and adds its panel to hud.canvas. Frames then lets
 * the animations run before Shot checks the texts and writes the picture. The fixture replaces
 * several global services, such as preferences, sprite atlases and the current game, and its
 * destructor puts them back to null or resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/PrefsFixture.h"
#include "frame/TarqAtlasesCollector.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/EndGamePanelBuild.h"
#include "match/hud/GamePlayHud.h"
#include "match/hud/GameplayMenu.h"
#include "match/hud/HintPanel.h"
#include "match/hud/LastRoundNotificationPanel.h"
#include "match/hud/MultiplayerFacade.h"
#include "match/hud/PlayerPopUps.h"
#include "match/hud/RoundTimer.h"
#include "match/hud/TutorialController.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"
#include "rules/MoveInfo.h"
#include "rules/SpriteAtlases.h"
#include "tests/support/ShotsDir.h"
#include "tools/support/SyntheticMaps.h"

namespace {

using Size = testsupport::ShotSize;
using testsupport::kShotDt;

// Reports a synchronous game with its turn timer running, which is the state in which the
// last-round test expects the countdown to be active.
class RunningTimer : public TurnTimerFacade {
  public:
    bool IsTurnTimerRunning() const override { return true; }
    bool IsSyncGame() const override { return true; }
};

// The results, the tutorial, the hint, the menu, the pop-ups and the notice over the match HUD, at the
// three screen sizes; each shot is looked at by eye, and no drawn text may be cut by the screen's edge.
class MatchHudShotTest : public ::testing::TestWithParam<Size> {
  protected:
    // Options runs before any member is constructed, so it may read only the test parameter and no
    // field of the fixture.
    MatchHudShotTest() : engine(Options()) {
        engine::Random::Seed(3);
        GameState::ResetInstanceForTests();
        SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetStore(store);
        GlobalPrefs::SetSecrets(TestSecrets());
        Localization::SetLanguage("English");
    }
    ~MatchHudShotTest() override {
        // The timer set by the last-round test is a local of the test body and is gone by now, so
        // the pointer is cleared before the engine and the other members are destroyed.
        TurnTimerFacade::SetActive(nullptr);
        GameState::ResetInstanceForTests();
        GlobalPrefs::SetStore(nullptr);
        SpriteAtlases::SetCurrent(nullptr);
        LocalizationTable::SetCurrent(nullptr);
    }
    engine::Engine::Options Options() const {
        engine::Engine::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
    // The sea, the HUD of a running game and its players, in the language asked. (Five players with
    // goods run the players column past the screen's bottom: that shot leaves the column empty.)
    void Scene(const std::string& language = "English", bool players = true) {
        // The language is set before anything is built, so that the panels are created with it
        // already in force.
        ASSERT_TRUE(Localization::SetLanguage(language));
        engine::GameObject* backdrop = engine::GameObject::Create("Board");
        backdrop->AddComponent<engine::ui::RectTransform>();
        backdrop->AddComponent<engine::ui::Canvas>();
        auto* sea = engine::GameObject::Create("Sea", backdrop);
        sea->AddComponent<engine::ui::RectTransform>()->Stretch();
        sea->AddComponent<engine::ui::Image>()->color = engine::Color::FromBytes(110, 160, 186);
        // Later steps hang their panels on hud.canvas, so Scene has to run before any Build call
        // that takes it.
        hud = BuildGamePlayHud();
        Frames(1);
        // Without a game, or with players set to false, the HUD stays as built and its players
        // column is not filled.
        if (game && players) hud.Refresh(game.get(), MultiplayerFacade::NeverConnected());
        Frames(16);  // the HUD's panels slide in
    }
    // At most five players fit the name list. A later Scene reads the game built here, so this has
    // to come first.
    void NewGame(int players, int games) {
        board = SyntheticMaps::CreateBoard({1});
        GameState::PlayersList list;
        const char* names[] = {"Aldric", "Borin", "Cedric", "Elowen", "Freya"};
        for (int id = 0; id < players; ++id) {
            list.push_back(std::make_unique<PlayerInfo>(names[id], PlayerInfo::GetPlayerColorFromIndex(id),
                                                        id, GameState::GetStartMoneyForPlayersNumber(players),
                                                        id == 0 ? PlayerType::Human : PlayerType::AIHard));
        }
        game = std::make_unique<GameState>(std::move(list), board, false, games, false, false);
        game->SetThisInstanceAsCurrent(nullptr);
    }
    // Player 1 wins the bid with one coin against zeros and lets player 0 start. Every card in the
    // row and the deck is the same, so a turn can take any card and still meet exactly two
    // actions.
    void StartGame() {
        auto card =
            std::make_shared<Card>(GoodInfo(GoodType::Coal, 1),
                                   ActionsList{std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, 1),
                                               std::make_shared<ActionInfo>(ActionType::MoveArmies, 1)},
                                   ActionsList{});
        game->exposedCards.assign(GameState::ExposedCardsMaxNumber, card);
        game->deck.emplace(std::vector<std::shared_ptr<Card>>(40, card));
        for (int id = 0; id < game->NumberOfPlayers(); ++id) ASSERT_TRUE(game->Bid(id, id == 1 ? 1 : 0));
        ASSERT_EQ(game->EndBid(-1), 1);
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(1, 0));
    }
    // Plays whole turns until the given round is reached, or until the current game ends when
    // toTheEnd is set; in that case round is ignored, as in PlayToRound(0, true). In a set of
    // several games this ends only the current one. The limit of 200 turns keeps a stuck game from
    // hanging the test.
    void PlayToRound(int round, bool toTheEnd = false) {
        for (int guard = 0; guard < 200 && !game->IsCurrentGameEnded(); ++guard) {
            // The round is tested before each turn, so a game already at or past the round is left
            // untouched.
            if (!toTheEnd && game->RoundNumber() >= round) break;
            const int p = game->CurrentPlayer()->ID();
            ASSERT_TRUE(game->SelectCard(p, 0));
            ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
            ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
            ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(p)));
        }
    }
    // Overwrites the record of game 0 only, and that game must be finished so that the record
    // exists. The values need not follow from the turns played, which lets a test set up exact
    // ties.
    void SetResult(int playerId, int place, int points, int money, int troops, int regions) {
        auto r = game->players[static_cast<std::size_t>(playerId)]->GetGameResult(0);
        ASSERT_TRUE(r);
        r->Place = place;
        r->TotalVPs = points;
        r->Money = money;
        r->TroopsOnBoard = troops;
        r->OwnedRegions = regions;
    }
    // Time moves only through these fixed steps, so an animation is at the same point in every
    // run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.clock().step(kShotDt);
    }
    // The texts are checked on the last drawn frame before it is saved, so call Frames first. The
    // size goes into the file name, for example menu-1280x720.png, which keeps the three runs from
    // overwriting each other.
    void Shot(const std::string& name) {
        ExpectTextsOnScreen(name);
        const std::string dir = testsupport::ShotsDir("hud");
        const engine::Graphics& g = engine.graphics();
        EXPECT_TRUE(g.SaveScreenshot(dir + "/" + name + "-" + std::to_string(g.width()) + "x" +
                                     std::to_string(g.height()) + ".png"));
    }
    void ExpectTextsOnScreen(const std::string& shot) {
        const engine::Graphics& g = engine.graphics();
        int texts = 0;
        for (const auto& record : g.lastFrame()) {
            if (record.kind != "text") continue;
            // Texts wholly outside the screen are skipped, since panels may rest out of view; only
            // those partly inside are judged. On a 1280 wide screen a text from x 1270 to 1290
            // fails the right edge check, while one that starts at 1280 is not looked at.
            if (record.rect.xMax() <= 0 || record.rect.x >= g.width() || record.rect.yMax() <= 0 ||
                record.rect.y >= g.height()) {
                continue;
            }
            ++texts;
            EXPECT_GE(record.rect.x, 0) << shot << ": " << record.detail;
            // Half a pixel of overshoot is allowed on the right and the bottom, but none on the
            // left and the top.
            EXPECT_LE(record.rect.xMax(), g.width() + 0.5f) << shot << ": " << record.detail;
            EXPECT_GE(record.rect.y, 0) << shot << ": " << record.detail;
            EXPECT_LE(record.rect.yMax(), g.height() + 0.5f) << shot << ": " << record.detail;
        }
        // An empty frame would pass the loop without a single check, so at least one text must be
        // visible.
        EXPECT_GT(texts, 0) << shot;
    }

    // Declared first and so destroyed last, after the game, the board and the maps.
    engine::Engine engine;
    SyntheticMapsScope maps;
    std::shared_ptr<SpyStore> store;
    std::shared_ptr<Board> board;
    std::unique_ptr<GameState> game;
    GamePlayHud hud;
};

TEST_P(MatchHudShotTest, ResultsOfASetAfterGameOne) {
    NewGame(5, 3);
    StartGame();
    PlayToRound(0, true);
    // Two tied on points and parted by coins, two tied on points and coins and parted by troops; the
    // widest panel, five rows.
    SetResult(0, 1, 23, 6, 11, 5);
    SetResult(1, 2, 23, 4, 9, 4);
    SetResult(2, 3, 17, 3, 8, 4);
    SetResult(3, 4, 17, 3, 6, 3);
    SetResult(4, 5, 12, 0, 5, 2);
    Scene("English", false);
    EndGamePanel* panel = BuildEndGamePanel(hud.canvas);
    Frames(1);
    // Game 0 is the one just played and rewritten by SetResult; the set has three games, and the
    // other two are never started.
    panel->PresentEndGamePanel(0);
    Frames(20);
    Shot("results-game");
    // Games 0 to 2 take the first three indexes, so 3 is the tab after them, shown here for the
    // set as a whole.
    panel->OnTabClicked(3);
    Frames(4);
    Shot("results-set");
}

TEST_P(MatchHudShotTest, TutorialMessageThree) {
    NewGame(3, 1);
    // Messages 0 to 2 are marked as shown before the controller asks, so the next one due is 3.
    for (int id = 0; id <= 2; ++id) GlobalPrefs::SetTutorialMessageAsShowed(id);
    StartGame();
    Scene();
    TutorialMessageView* view = BuildTutorialMessageView(hud.canvas);
    auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialController>();
    tutorial->tutorialMessageView = view;
    Frames(2);
    ASSERT_TRUE(tutorial->CheckIfThereIsAnyMessageToShow());
    EXPECT_EQ(tutorial->ShowingMessageId(), 3);
    Frames(20);
    Shot("tutorial-3");
}

TEST_P(MatchHudShotTest, TwoLineHint) {
    NewGame(3, 1);
    StartGame();
    Scene();
    HintPanel* hint = BuildHintPanel(hud.canvas);
    Frames(1);
    ASSERT_TRUE(hint->PresentHintWindow(HintMessageType::ChooseCard));
    Frames(12);
    // The label holds the text after wrapping, so a newline in it is a line break on screen: one
    // newline means two lines.
    const std::string& text = hint->hintTextLabel->text;
    // The 4:3 rule gives two lines only to texts of about 15 characters; this one takes more.
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 1) << text;
    Shot("hint");
}

TEST_P(MatchHudShotTest, TutorialZeroAndAHintInJapaneseAndKorean) {
    NewGame(3, 1);
    for (const char* language : {"Japanese", "Korean"}) {
        // Both languages share one preference store, so the flags are cleared on each pass to make
        // message 0 due again.
        GlobalPrefs::SetAllTutorialMessagesAsNotShowed();
        engine::GameObject* root = engine::GameObject::Create(std::string("Root ") + language);
        (void)root;
        Scene(language);
        TutorialMessageView* view = BuildTutorialMessageView(hud.canvas);
        auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialController>();
        tutorial->tutorialMessageView = view;
        HintPanel* hint = BuildHintPanel(hud.canvas);
        Frames(2);
        ASSERT_TRUE(tutorial->CheckIfThereIsAnyMessageToShow());
        // StartGame is not called in this test, so the message shown is the one for a game before
        // its bid has ended.
        EXPECT_EQ(tutorial->ShowingMessageId(), 0);
        ASSERT_TRUE(hint->PresentHintWindow(HintMessageType::ChooseAction));
        Frames(20);
        Shot(std::string(language) + "-tutorial-0-hint");
        // Scene builds a new HUD for each language, so the old canvas and its controller are
        // removed and a frame is run before the next pass; otherwise two HUDs would share the
        // shot.
        engine::Destroy(hud.canvas);
        engine::Destroy(tutorial->gameObject());
        Frames(1);
    }
}

TEST_P(MatchHudShotTest, MenuAndItsButton) {
    NewGame(3, 1);
    StartGame();
    PlayToRound(4);
    Scene();
    MenuButton* button = BuildMenuButton(hud.canvas);
    PopUpGameplayMenu* menu = BuildPopUpGameplayMenu(hud.canvas);
    Frames(1);
    button->Refresh(false);
    menu->Show(false, false, true);
    Frames(20);
    Shot("menu");
}

TEST_P(MatchHudShotTest, TurnAndSurrenderPopUps) {
    NewGame(3, 1);
    StartGame();
    Scene();
    PopUpWindowPlayerTurn* turn = BuildPopUpWindowPlayerTurn(hud.canvas);
    PopUpWindowPlayerSurrender* surrender = BuildPopUpWindowPlayerSurrender(hud.canvas);
    Frames(1);
    turn->Show(*game->players[0], {});
    Frames(10);
    Shot("turn");
    Frames(30);
    // Only the pop-up is driven here; the game itself is not told that player 2 has surrendered.
    surrender->Show(*game->players[2], {});
    Frames(12);
    Shot("surrender");
}

TEST_P(MatchHudShotTest, LastRoundNoticeWithTheMenuButtonAndTheCountdown) {
    NewGame(3, 1);
    StartGame();
    PlayToRound(10);
    // Round 10 is the last for three players. The check makes the test fail if the rules change
    // that number, rather than show the notice in a wrong round.
    ASSERT_EQ(game->RoundNumber(), game->RoundsAmount());
    RunningTimer timer;
    // The timer is made active before the HUD and the countdown are built, and the countdown is
    // later expected to be active without any further call.
    TurnTimerFacade::SetActive(&timer);
    Scene();
    MenuButton* button = BuildMenuButton(hud.canvas);
    LastRoundNotificationPanel* notice = BuildLastRoundNotificationPanel(hud.canvas);
    RoundTimer* countdown = BuildRoundTimer(hud.canvas);
    Frames(1);
    button->Refresh(false);
    notice->Show();
    EXPECT_TRUE(countdown->gameObject()->activeSelf());
    Frames(20);
    Shot("last-round");
}

// Every test of the suite runs once per size, two wide screens and one 4:3. The generator names
// the runs by size, such as 1280x720, using only characters that GoogleTest accepts in a test
// name.
INSTANTIATE_TEST_SUITE_P(Sizes, MatchHudShotTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
