/*
 * Draws the card HUD of a four-player game at three screen sizes, saves the frames as PNG files
 * and checks the layout on the way. The fixture sets the global state, then builds the game and
 * the HUD. A test changes the game, calls Refresh so the HUD takes a new view of it, steps frames
 * so animations settle, and calls Shot. The images are written but not compared, so a test fails
 * through its expectations. A fixed random seed and wall clock keep runs repeatable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/TarqAtlasesCollector.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/GamePlayHud.h"
#include "match/hud/MultiplayerFacade.h"
#include "match/hud/PlayersPanel.h"
#include "rules/Deck.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"
#include "tests/support/ShotsDir.h"
#include "tools/support/SyntheticMaps.h"

namespace {

using Size = testsupport::ShotSize;
using testsupport::kShotDt;

// The card row over a sea game with the mountains rules: player 0 on turn with few coins, so the dear
// cards glow red; cards with a move over land carry the ship marker.
class CardsShotTest : public ::testing::TestWithParam<Size> {
  protected:
    // Options reads nothing but the test parameter, so it can be called before the members exist.
    // Language and sprite atlases are set before BuildGamePlayHud, and the last frame lets the new
    // objects run once before a test uses them.
    CardsShotTest() : engine(Options()) {
        engine::Random::Seed(7);
        GameState::ResetInstanceForTests();
        SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
        Localization::SetLanguage("English");
        GameObject* backdrop = GameObject::Create("Board");
        backdrop->AddComponent<engine::ui::RectTransform>();
        backdrop->AddComponent<engine::ui::Canvas>();
        auto* sea = GameObject::Create("Sea", backdrop);
        sea->AddComponent<engine::ui::RectTransform>()->SetAnchors({0, 0}, {1, 1});
        sea->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({0, 0});
        sea->AddComponent<engine::ui::Image>()->color = engine::Color::FromBytes(110, 160, 186);
        StartGame();
        hud = BuildGamePlayHud();
        Frames(1);
    }
    // Puts back process-wide state for the next test: one test turns the card descriptions off,
    // and that would otherwise carry over. The body runs before the members are destroyed, so the
    // engine still exists here.
    ~CardsShotTest() override {
        GlobalPrefs::ActionCardsDescriptionsEnabled(true);
        GameState::ResetInstanceForTests();
        SpriteAtlases::SetCurrent(nullptr);
        LocalizationTable::SetCurrent(nullptr);
    }
    using GameObject = engine::GameObject;
    using Text = engine::ui::Text;
    engine::Engine::Options Options() const {
        engine::Engine::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }

    // A void function of its own because the ASSERT macros return from the function they stand in
    // and cannot be used in a constructor.
    void StartGame() {
        board = SyntheticMaps::CreateBoard({1, 2});
        GameState::PlayersList list;
        const char* names[] = {"Aldric", "Borin", "Cedric", "Elowen"};
        for (int id = 0; id < 4; ++id) {
            list.push_back(std::make_unique<PlayerInfo>(names[id], PlayerInfo::GetPlayerColorFromIndex(id),
                                                        id, 9,
                                                        id == 0 ? PlayerType::Human : PlayerType::AIMedium));
        }
        game = std::make_unique<GameState>(std::move(list), board, false, 1, true, false);
        game->SetThisInstanceAsCurrent(board);
        for (int id = 0; id < 4; ++id) ASSERT_TRUE(game->Bid(id, id == 1 ? 1 : 0));
        ASSERT_EQ(game->EndBid(-1), 1);
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(1, 0));
        // A row of its own: two-set cards with a move, one-set cards, two goods on one.
        const auto cards = Deck::GetBuiltInCards(4);
        // Passes over skip matches and returns the next: with skip 2 the counter goes 2, 1, 0 and
        // the third match is taken. The call needs set and id as outputs, but their values are not
        // used. If too few cards match, the first card of the deck stands in.
        auto pick = [&](bool alternative, bool move, std::size_t skip) {
            for (const auto& card : cards) {
                const ActionsList* set = nullptr;
                int id = -1;
                if (card->HasAlternative() != alternative ||
                    card->DoesCardIncludeActionType(ActionType::MoveArmies, set, id) != move)
                    continue;
                if (skip-- == 0) return card;
            }
            return cards.front();
        };
        game->exposedCards = {pick(false, false, 0), pick(true, true, 0), pick(false, true, 0),
                              pick(true, false, 0),  pick(true, true, 1), pick(false, false, 2)};
        // Spending all but one coin leaves player 0 with 1, equal to the turn-beginning amount set
        // here. Tests that need more money raise both to 9 (1 + 8).
        game->currentPlayersMoneyAtTurnBeginning = 1;
        game->players[0]->SpendMoney(game->players[0]->Money() - 1);
        game->players[0]->AddGoodsToPlayer(GoodInfo(GoodType::Tree, 1), false);
        game->players[0]->AddGoodsToPlayer(GoodInfo(GoodType::Iron, 1), false);
    }

    // Builds a fresh view from the current game, so call it after changing the game and before a
    // shot. The card row is refreshed last, once its cards are selectable.
    void Refresh() {
        HudView view = BuildHudView(game.get(), MultiplayerFacade::NeverConnected());
        hud.Refresh(view);
        hud.cardsPanel->ExpansionCardsPanelVisible(true);
        hud.cardsPanel->SetSelectableCardsState(true, true);
        hud.cardsPanel->Refresh(true, hud.playersPanel);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.clock().step(kShotDt);
    }
    // The text check uses EXPECT, so a failing layout still gets its picture. The size in the
    // name, as in cards-row-1280x720.png, keeps the three runs from overwriting one another.
    void Shot(const std::string& name) {
        ExpectTextsOnScreen(name);
        const std::string dir = testsupport::ShotsDir("hud");
        const engine::Graphics& g = engine.graphics();
        EXPECT_TRUE(g.SaveScreenshot(dir + "/" + name + "-" + std::to_string(g.width()) + "x" +
                                     std::to_string(g.height()) + ".png"));
    }
    void ExpectTextsOnScreen(const std::string& shot) {
        const engine::Graphics& g = engine.graphics();
        for (const auto& record : g.lastFrame()) {
            if (record.kind != "text") continue;
            // Texts wholly outside the screen are passed over, but one that crosses an edge must
            // fail. On a 1280 wide screen a text from 1280 to 1300 is skipped, while one from 1270
            // to 1290 breaks the limit of 1280.5.
            if (record.rect.xMax() <= 0 || record.rect.x >= g.width() || record.rect.yMax() <= 0 ||
                record.rect.y >= g.height()) {
                continue;
            }
            EXPECT_GE(record.rect.x, 0) << shot << ": " << record.detail;
            EXPECT_LE(record.rect.xMax(), g.width() + 0.5f) << shot << ": " << record.detail;
            EXPECT_GE(record.rect.y, 0) << shot << ": " << record.detail;
            EXPECT_LE(record.rect.yMax(), g.height() + 0.5f) << shot << ": " << record.detail;
        }
    }
    // The enlarged card of the second slot: two sets and the ship row.
    void BigCardShots(const std::string& prefix) {
        game->currentPlayersMoneyAtTurnBeginning = 9;
        game->players[0]->AddAvailableMoney(8);
        Refresh();
        hud.cardsPanel->ShowBigCard(1, false);
        Frames(25);
        Shot(prefix + "big-card");
        ExpectReadableDescriptions(prefix);
    }
    // The action descriptions of the presented card are drawn no smaller than the smallest size that
    // still reads on the smallest screen (its floor once wrapped lines shrank them to a few pixels).
    void ExpectReadableDescriptions(const std::string& what) {
        constexpr float kReadable = 11.5f;
        ASSERT_NE(hud.cardsPanel->PresentedCard(), nullptr);
        int seen = 0;
        for (const auto* text :
             hud.cardsPanel->PresentedCard()->gameObject()->GetComponentsInChildren<Text>()) {
            if (text->gameObject()->name() != "Description" || text->text.empty()) continue;
            const auto* rect = text->GetComponent<engine::ui::RectTransform>();
            engine::Vector2 corners[4];
            rect->GetWorldCorners(corners);
            // Height on screen over height in local units gives the scale applied to the text. A
            // 40 unit rect drawn 30 high has scale 0.75, so font size 16 counts as 12 and passes,
            // while 15 counts as 11.25 and fails.
            const float pixelScale = (corners[1].y - corners[0].y) / rect->rect().height;
            EXPECT_GE(static_cast<float>(text->fontSizeUsed()) * pixelScale, kReadable)
                << what << "\"" << text->text << "\" at " << GetParam().width << "x" << GetParam().height;
            ++seen;
        }
        // Without this count a card that shows no description would pass with nothing checked.
        EXPECT_GT(seen, 0) << what;
    }

    // Declaration order matters: the maps and the fixed clock are in place before the engine is
    // built, and destruction runs backwards, so the HUD and the game go before the engine.
    SyntheticMapsScope maps;
    engine::ScopedWallClock clock{std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 47))};
    engine::Engine engine;
    std::shared_ptr<Board> board;
    std::unique_ptr<GameState> game;
    GamePlayHud hud;
};

TEST_P(CardsShotTest, TheRowInTheActionPhase) {
    Refresh();
    hud.cardsPanel->smallExpansionCardsPanel->smallSettlersCardView->SetUsedStatus(true);
    Frames(30);
    Shot("cards-row");
    // The row, the expansion cards and the players column keep apart.
    auto box = [](engine::Component* c) {
        engine::Vector2 corners[4];
        c->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
        return std::pair<float, float>{corners[0].x, corners[2].x};
    };
    const auto row = box(hud.cardsPanel->smallCardsPanel.get());
    const auto expansion = box(hud.cardsPanel->smallExpansionCardsPanel.get());
    EXPECT_LT(row.second, expansion.first);
    EXPECT_LE(expansion.second, GetParam().width);

    // A dear card enlarged: the money label and the disabled rows.
    hud.cardsPanel->ShowBigCard(5, false);
    Frames(25);
    Shot("big-card-unaffordable");
}

TEST_P(CardsShotTest, AnEnlargedCardWithDescriptionsOnAndOff) {
    BigCardShots("");
    hud.cardsPanel->HidePresentedCard(false);
    Frames(10);
    // The preference changes between hiding one card and showing the next. The last shot does
    // without ExpectReadableDescriptions, which fails when it finds no description.
    GlobalPrefs::ActionCardsDescriptionsEnabled(false);
    hud.cardsPanel->ShowBigCard(1, false);
    Frames(25);
    Shot("big-card-no-descriptions");
}

TEST_P(CardsShotTest, AnEnlargedCardInGermanAndChinese) {
    for (const char* language : {"German", "Chinese-Simplified"}) {
        ASSERT_TRUE(Localization::SetLanguage(language));
        // The HUD is thrown away and built again under the new language, so texts set at build
        // time are covered as well as refreshed ones. The prefix keeps the files apart, as in
        // German-big-card.
        engine::Destroy(hud.canvas);
        Frames(1);
        hud = BuildGamePlayHud();
        Frames(1);
        BigCardShots(std::string(language) + "-");
    }
}

TEST_P(CardsShotTest, TheBuildersCardWithTwoSlotsFilled) {
    Refresh();
    hud.cardsPanel->ShowExpansionCard(ExpansionCardType::Builders);
    Frames(25);
    auto* builders = dynamic_cast<BigBuildersCardView*>(hud.cardsPanel->PresentedCard());
    ASSERT_NE(builders, nullptr);
    std::vector<bool> filled;
    for (const auto& slot : builders->goodSlotViews) filled.push_back(slot->FilledWithGood());
    EXPECT_EQ(filled, (std::vector<bool>{true, false, false, true})) << "the player holds a tree and an iron";
    Shot("builders-card");
}

TEST_P(CardsShotTest, TheExpectedActionsWithTwoIcons) {
    game->currentPlayersMoneyAtTurnBeginning = 9;
    game->players[0]->AddAvailableMoney(8);
    // The third slot gets a card whose first set holds two actions and whose second is empty, so
    // the panel's content does not depend on which card pick found for that slot.
    game->exposedCards[2] =
        std::make_shared<Card>(GoodInfo(GoodType::Carrot, 1),
                               ActionsList{std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, 2),
                                           std::make_shared<ActionInfo>(ActionType::MoveArmies, 1)},
                               ActionsList{});
    ASSERT_TRUE(game->SelectCard(0, 2));
    Refresh();
    hud.expectedActionsPanel->ShowAndSetupWindow(game->GetExpectedActions(), PlayerColor::Red, true);
    Frames(30);
    Shot("expected-actions");
}

TEST_P(CardsShotTest, TheChoosePlayerPopUpWithFourPlayers) {
    Refresh();
    const HudView view = BuildHudView(game.get(), MultiplayerFacade::NeverConnected());
    hud.choosePlayerPanel->ShowWindowAndSetupPlayersToChoose({0, 1, 2, 3}, view.players);
    Frames(30);
    Shot("choose-player");
}

// Two 16:9 sizes and a 4:3 one. Parameter names in gtest may hold letters, digits and underscores,
// hence the plain x in 1280x720.
INSTANTIATE_TEST_SUITE_P(Sizes, CardsShotTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
