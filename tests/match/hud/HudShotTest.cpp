/*
 * Renders the whole match HUD at three screen sizes, saves screenshots and checks what can be
 * measured without looking at them. The fixture starts an engine of the size under test, sets
 * atlases and language, and builds the HUD over a plain sea-coloured backdrop. Each test then
 * presents a state, steps enough frames for the panels to move into place, and saves a picture, in
 * most tests after checking that no text is cut by the border. Atlases and localization are
 * global, so the destructor clears them for the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "frame/TarqAtlasesCollector.h"
#include "match/MatchAchievements.h"
#include "match/hud/AchievementsPanel.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/BidOrderView.h"
#include "match/hud/GamePlayHud.h"
#include "match/hud/PlayersPanel.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"
#include "tests/support/ShotsDir.h"

namespace {

using Size = testsupport::ShotSize;
using testsupport::kShotDt;

// Keeps the edge panels that the HUD reports while it is built, so a test can count them; the
// pointers are not owned.
class Recorder : public HudPanelsSink {
  public:
    void AddEdgePanel(EdgePinedPanel* panel) override { panels.push_back(panel); }
    std::vector<EdgePinedPanel*> panels;
};

HudPlayerView P(int id, const char* name, PlayerType type, int points, int coins, int cities, int troops) {
    HudPlayerView p;
    p.id = id;
    p.name = name;
    p.color = static_cast<PlayerColor>(id + 1);
    p.type = type;
    p.victoryPoints = points;
    p.coins = coins;
    p.citiesOnBoard = cities;
    p.troopsOnBoard = troops;
    return p;
}

// Five players: one surrendered, one with every city placed, one without coins, the local one first.
HudView FivePlayers() {
    HudView v;
    v.phase = GamePhase::Action;
    v.players = {
        P(0, "Aldric", PlayerType::Human, 14, 6, 2, 11), P(1, "Borin", PlayerType::AIHard, 17, 3, 3, 14),
        P(2, "Cedric", PlayerType::AIMedium, 9, 0, 1, 18), P(3, "Elowen", PlayerType::AIEasy, 4, 2, 0, 3),
        P(4, "Freya", PlayerType::AIMedium, 11, 5, 2, 9)};
    v.players[0].isLocal = true;
    v.players[0].ownsGoods = true;
    v.players[0].ownedGoods = {
        {GoodType::Ruby, 2}, {GoodType::Tree, 3}, {GoodType::Carrot, 4}, {GoodType::Universal, 1}};
    // One of the four carrots above comes from a token, so the local player's goods mix plain,
    // temporary and universal ones.
    v.players[0].ownedGoodsFromTokens = {{GoodType::Carrot, 1}};
    v.players[3].surrendered = true;
    // The current player is Borin, not the local one, so the two roles fall on different rows.
    v.current = v.players[1];
    return v;
}

class HudShotTest : public ::testing::TestWithParam<Size> {
  protected:
    HudShotTest() : engine(Options()) {
        // Atlases and language are set before the HUD is built, so that they are in place for
        // anything it looks up while being built.
        SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
        Localization::SetLanguage("English");
        GameObject* backdrop = engine::GameObject::Create("Board");
        backdrop->AddComponent<engine::ui::RectTransform>();
        backdrop->AddComponent<engine::ui::Canvas>();
        auto* sea = engine::GameObject::Create("Sea", backdrop);
        // Anchors on opposite corners with a size delta of zero make the sea fill its parent at
        // every screen size.
        sea->AddComponent<engine::ui::RectTransform>()->SetAnchors({0, 0}, {1, 1});
        sea->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({0, 0});
        sea->AddComponent<engine::ui::Image>()->color = engine::Color::FromBytes(110, 160, 186);
        hud = BuildGamePlayHud(&sink);
        Frames(1);
    }
    ~HudShotTest() override {
        SpriteAtlases::SetCurrent(nullptr);
        // Also drops the table of the last language used, such as Russian, so it does not outlive
        // the test.
        LocalizationTable::SetCurrent(nullptr);
    }
    using GameObject = engine::GameObject;
    // Called while the engine member is still being constructed, so it may read only the test
    // parameter and no other member.
    engine::Engine::Options Options() const {
        engine::Engine::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.clock().step(kShotDt);
    }
    void Shot(const std::string& name) {
        const std::string dir = testsupport::ShotsDir("hud");
        const engine::Graphics& g = engine.graphics();
        // The size is part of the file name, as in action-1280x720.png, so the three runs of a
        // test do not overwrite each other's pictures.
        EXPECT_TRUE(g.SaveScreenshot(dir + "/" + name + "-" + std::to_string(g.width()) + "x" +
                                     std::to_string(g.height()) + ".png"));
    }
    // No drawn text is cut by the screen's border (hidden panels lie wholly outside it).
    void ExpectTextsOnScreen(const std::string& shot) {
        const engine::Graphics& g = engine.graphics();
        for (const auto& record : g.lastFrame()) {
            if (record.kind != "text") continue;
            // Only text wholly outside is skipped. At a width of 1280, a text starting at 1280
            // counts as hidden, while one from 1270 to 1290 is half visible and fails the check
            // below.
            if (record.rect.xMax() <= 0 || record.rect.x >= g.width() || record.rect.yMax() <= 0 ||
                record.rect.y >= g.height()) {
                continue;
            }
            EXPECT_GE(record.rect.x, 0) << shot << ": " << record.detail;
            // The far edges allow half a pixel over the border; the near ones allow nothing below
            // 0.
            EXPECT_LE(record.rect.xMax(), g.width() + 0.5f) << shot << ": " << record.detail;
            EXPECT_GE(record.rect.y, 0) << shot << ": " << record.detail;
            EXPECT_LE(record.rect.yMax(), g.height() + 0.5f) << shot << ": " << record.detail;
        }
    }
    // Takes the same panel through bidding, results and choosing the first player, in that order
    // and without a reset, so each state must also clear away the one before it. The prefix keeps
    // the pictures of different languages apart.
    void BidStates(const std::string& prefix) {
        const HudView five = FivePlayers();
        std::vector<HudPlayerView> players = five.players;
        // Brings the surrendered seat back in this copy, so that all five players take part in the
        // bidding.
        players[3].surrendered = false;
        BidAndOrderPanel& bid = *hud.bidAndOrderPanel;
        bid.PresentBidControl(players, {2, -1, 1, -1, 0}, &players[0], true, false);
        // The clicks call the panel's handler directly, so no pointer position or hit test is
        // involved.
        bid.bidControlPanel->OnIncreaseButtonClicked();
        bid.bidControlPanel->OnIncreaseButtonClicked();
        Frames(20);
        ExpectTextsOnScreen(prefix + "bid");
        Shot(prefix + "bid");
        bid.PresentBidResults(players, {2, 4, 1, 0, 0}, players[1], false);
        Frames(20);
        ExpectTextsOnScreen(prefix + "bid-results");
        Shot(prefix + "bid-results");
        bid.PresentSelectFirstPlayer(players, players[0], -1, true);
        Frames(20);
        ExpectTextsOnScreen(prefix + "bid-first-player");
        Shot(prefix + "bid-first-player");
    }

    // The engine comes first because the members after it need it running, and members are
    // destroyed in reverse order, so it also outlives them. The sink stands before the HUD that
    // was handed its address.
    engine::Engine engine;
    Recorder sink;
    GamePlayHud hud;
};

TEST_P(HudShotTest, ActionPhaseWithFivePlayers) {
    // Counted before any Refresh: the panels have to report themselves while the HUD is being
    // built.
    EXPECT_EQ(sink.panels.size(), 6u) << "every edge panel is reported";
    hud.Refresh(FivePlayers());
    Frames(30);
    ExpectTextsOnScreen("action");
    Shot("action");

    // The banner and the column keep apart, and the column stays on the screen.
    struct Box {
        float left, right, bottom, top;
    };
    auto box = [](engine::Component* c) {
        // Corners 0 and 2 are diagonal opposites. Taking min and max of y gives a proper bottom
        // and top whichever way y runs.
        engine::Vector2 corners[4];
        c->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
        return Box{corners[0].x, corners[2].x, std::min(corners[0].y, corners[2].y),
                   std::max(corners[0].y, corners[2].y)};
    };
    const Box banner = box(hud.currentPlayerPanel);
    const Box column = box(hud.playersPanel->playersViewsContainerRectTransform.get());
    EXPECT_LT(banner.right, column.left) << "the banner runs into the players column";
    EXPECT_GE(column.bottom, 0);
    EXPECT_LE(column.top, GetParam().height + 0.5f);
    EXPECT_LE(column.right, GetParam().width + 0.5f);
}

// An online game: every row with its online crest and status, one player gone offline, one surrendered.
TEST_P(HudShotTest, OnlineGame) {
    HudView v = FivePlayers();
    // Four seats remain: one is offline, another has surrendered and two are plainly online.
    v.players.pop_back();
    for (HudPlayerView& p : v.players) {
        p.multiplayerGame = true;
        p.connected = p.id != 2;
    }
    // The current player is held apart from the list, so the loop above did not reach it and its
    // online fields are set again here.
    v.current->multiplayerGame = true;
    v.current->connected = true;
    hud.Refresh(v);
    Frames(30);
    ExpectTextsOnScreen("online");
    // Each seat still in the game says whether it is connected, at every size.
    for (const auto& row : hud.playersPanel->PlayerViews()) {
        // The expectations come from the player data the row itself was last given, so they hold
        // whatever order the rows are in.
        const HudPlayerView& p = *row->LastUsedPlayerInfo();
        const engine::ui::Text& status = *row->onlineStatusLabel;
        EXPECT_EQ(status.gameObject()->activeInHierarchy(), !p.surrendered) << p.name;
        if (p.surrendered) continue;
        EXPECT_EQ(status.text, p.connected ? "Online" : "Offline") << p.name;
        // Exactly one line means that the text was laid out and not wrapped. The text value alone
        // would be right even if nothing could be drawn.
        EXPECT_EQ(status.block().lines.size(), 1u) << p.name << ": the status is drawn";
    }
    Shot("online");
}

// The bid buttons in their looks: "+" under the pointer, the tick held down, "-" off at a bid of 0.
TEST_P(HudShotTest, HoveredAndPressedButtons) {
    std::vector<HudPlayerView> players = FivePlayers().players;
    players[3].surrendered = false;
    BidAndOrderPanel& bid = *hud.bidAndOrderPanel;
    bid.PresentBidControl(players, {2, -1, 1, -1, 0}, &players[0], true, false);
    Frames(20);
    engine::ui::PointerEventData data;
    bid.bidControlPanel->increaseButton->OnPointerEnter(data);
    // The tick gets an enter before its press, as from a real pointer, and no release follows, so
    // it is still held when the picture is taken.
    bid.bidControlPanel->confirmButton->OnPointerEnter(data);
    bid.bidControlPanel->confirmButton->OnPointerDown(data);
    Frames(4);
    ExpectTextsOnScreen("buttons");
    Shot("buttons");
}

TEST_P(HudShotTest, BidPanelInItsThreeStates) {
    BidStates("");
}

TEST_P(HudShotTest, BidPanelInJapaneseAndRussian) {
    for (const char* language : {"Japanese", "Russian"}) {
        // A language that fails to load ends the test here, rather than saving pictures in the
        // previous language under this one's name.
        ASSERT_TRUE(Localization::SetLanguage(language));
        BidStates(std::string(language) + "-");
    }
}

// Two unlock notices over the action phase, both in their places.
TEST_P(HudShotTest, AchievementNotices) {
    hud.Refresh(FivePlayers());
    Frames(30);
    for (const char* id : {"A_001", "A_009"}) {
        ComplexAchievementData data;
        data.ID = id;
        data.Title = LocalizationTable::Current().Get(std::string(id) + "_Title");
        data.IconSprite = GlobalConsts::GetAchievementSprite(id, false);
        // Raises the unlock event itself, with the data filled in by hand, so no achievement has
        // to be earned. No frame runs between the two, so they arrive together.
        MatchAchievements::Current().OnAnchievementUnlocked.Raise(&MatchAchievements::Current(), data);
    }
    Frames(22);
    ASSERT_NE(hud.achievementsPanel->ViewInSlot(1), nullptr);
    ExpectTextsOnScreen("achievements");
    Shot("achievements");
}

// The bid results with the pointer on a token that can be clicked, another held down.
TEST_P(HudShotTest, HoveredAndPressedTokens) {
    std::vector<HudPlayerView> players = FivePlayers().players;
    players[3].surrendered = false;
    BidAndOrderPanel& bid = *hud.bidAndOrderPanel;
    // The last argument is true here and false in BidStates; the test needs tokens that can be
    // clicked, which the assertion on token 1 confirms.
    bid.PresentBidResults(players, {2, 4, 1, 0, 0}, players[1], true);
    Frames(20);
    const auto& tokens = bid.orderView->PlayersViews();
    // Tokens 1 and 2 are indexed below, so a shorter list has to stop the test before that.
    ASSERT_GE(tokens.size(), 3u);
    ASSERT_TRUE(tokens[1]->Interactable());
    engine::ui::PointerEventData data;
    tokens[1]->playerOrderViewButton->OnPointerEnter(data);
    tokens[2]->playerOrderViewButton->OnPointerEnter(data);
    tokens[2]->playerOrderViewButton->OnPointerDown(data);
    Frames(4);
    Shot("tokens");
}

// The last argument names each run by its size, such as 1280x720, in place of a bare index. The
// names must stay unique and free of punctuation for GoogleTest to accept them.
INSTANTIATE_TEST_SUITE_P(Sizes, HudShotTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
