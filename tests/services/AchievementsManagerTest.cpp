/*
 * Plays short games on synthetic maps and checks what AchievementsManager unlocks, counts, reports
 * and uploads afterwards. A typical case creates a game, finishes the bid, arranges regions, goods
 * or coins, passes to the end and then calls CheckOnEndGame. Unlocks and counters are kept through
 * GlobalPrefs in the fixture's store, so they carry over from one game to the next within a test
 * until the store is cleared. The fixture's hooks and analytics objects record what the manager
 * sends out.
 */
#include <map>

#include "engine/Sprite.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"
#include "tests/services/AchievementsFixture.h"

namespace {

using PT = PlayerType;

// The ids a sole winner of the plainest game earns, in the order the end-of-game check unlocks them.
const std::vector<std::string> PlainWinIds{"A_001", "A_012", "A_029", "A_030", "A_031",
                                           "A_051", "A_056", "A_033", "A_034"};
// Every row tested only for the winner.
const std::vector<int> WinnerRows{1,  2,  3,  4,  9,  11, 12, 13, 17, 18, 19, 20, 22, 23,
                                  24, 29, 30, 31, 32, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                  48, 49, 50, 51, 52, 55, 56, 62, 63, 64, 72, 73, 74, 75};

class AchievementsManagerTest : public AchievementsTest {
  protected:
    // A game of two, player 0 human, up to the end of the bid that player 0 won and starts.
    void StartTwoPlayerGame() {
        game = MakeGame(2, {PT::Human, PT::AIEasy}, {1}, false, false, false);
        FinishBid(*game, 0, 0);
    }
    // Starts a new game on each call while the stored unlocks and counters remain, so a second
    // call stands for a second win by the same player.
    void PlayWonGame(AchievementsManager& manager) {
        StartTwoPlayerGame();
        Win();
        PassToTheEnd(*game);
        manager.CheckOnEndGame();
    }
    void SetCoins(int player, int coins) {
        PlayerInfo& info = *game->players[static_cast<std::size_t>(player)];
        // Spending the whole balance first makes the result exact, whatever the player held
        // before.
        info.SpendMoney(info.Money());
        info.AddAvailableMoney(coins);
    }
};

TEST_F(AchievementsManagerTest, ConsideredPlayerTable) {
    struct Case {
        const char* name;
        std::vector<PlayerType> types;
        std::vector<int> surrendered;
        bool online;
        std::optional<int> localSeat;  // none: no online facade
        int expected;
    };
    // The expected values follow one order of choice. If exactly one human has not surrendered,
    // that player is taken, online or not; this is why the last case gives 0 although the local
    // seat is 2. Otherwise an online game takes the local seat, provided it lies within the game.
    // In the remaining cases the answer is -1.
    const std::vector<Case> cases{
        {"one human among computers", {PT::AIEasy, PT::Human, PT::AIHard}, {}, false, std::nullopt, 1},
        {"the first of two humans surrendered",
         {PT::Human, PT::Human, PT::AIEasy},
         {0},
         false,
         std::nullopt,
         1},
        {"two humans playing offline", {PT::Human, PT::Human, PT::AIEasy}, {}, false, std::nullopt, -1},
        {"no human", {PT::AIEasy, PT::AIHard}, {}, false, std::nullopt, -1},
        {"the only human surrendered", {PT::Human, PT::AIEasy}, {0}, false, std::nullopt, -1},
        {"online: the local seat", {PT::Human, PT::Human, PT::AIEasy}, {}, true, 1, 1},
        {"online without the facade", {PT::Human, PT::Human, PT::AIEasy}, {}, true, std::nullopt, -1},
        {"online without a seat", {PT::Human, PT::Human, PT::AIEasy}, {}, true, -1, -1},
        {"online with a seat outside the game", {PT::Human, PT::Human, PT::AIEasy}, {}, true, 5, -1},
        {"offline with the facade", {PT::Human, PT::Human}, {}, false, 1, -1},
        {"online, one human still playing", {PT::Human, PT::AIEasy, PT::Human}, {2}, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game = MakeGame(static_cast<int>(c.types.size()), c.types, {1}, false, false, c.online);
        for (int id : c.surrendered) game->players[static_cast<std::size_t>(id)]->Surrendered = true;
        // No value installs no facade at all, while -1 installs one that reports no seat. Both
        // must end in -1 when two humans play.
        AchievementsManager::SetOnlinePlayer(c.localSeat ? std::make_shared<FixedOnlinePlayer>(*c.localSeat)
                                                         : nullptr);
        EXPECT_EQ(AchievementsManager::GetConsideredPlayerId(*game), c.expected);
    }
}

TEST_F(AchievementsManagerTest, TwoHumansOfflineEarnNothing) {
    game = MakeGame(3, {PT::Human, PT::Human, PT::AIEasy}, {1}, false, false, false);
    FinishBid(*game, 0, 0);
    Win();
    PassToTheEnd(*game);
    AchievementsManager manager;
    manager.CheckOnHumanEndTurn();
    manager.CheckOnEndGame();
    EXPECT_EQ(AchievementsManager::GetNumberOfUnlockedAchievements(), 0);
    EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 0);
    // Not a single value may be written, so even the counter of finished games is left alone.
    EXPECT_TRUE(store->values.empty());
    EXPECT_EQ(hooks->uploads, 0);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AchievementsManagerTest, EventAndAnalyticsOncePerAchievementStoreHookOnEveryAttempt) {
    // Just the first achievement gets texts here, which is enough to see that title and
    // description reach the event.
    LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
        std::map<std::string, std::string>{{"A_001_Title", "First Victory"}, {"A_001_Desc", "Win a game."}}));
    AchievementsManager manager;
    std::vector<ComplexAchievementData> raised;
    manager.OnAnchievementUnlocked.Subscribe(
        [&](MatchAchievements* sender, const ComplexAchievementData& data) {
            EXPECT_EQ(sender, &manager);
            raised.push_back(data);
        });

    PlayWonGame(manager);
    std::vector<std::string> raisedIds;
    for (const auto& data : raised) raisedIds.push_back(data.ID);
    EXPECT_EQ(raisedIds, PlainWinIds);
    EXPECT_EQ(raised[0].Title, "First Victory");
    EXPECT_EQ(raised[0].Description, "Win a game.");
    EXPECT_TRUE(raised[0].Unlocked);
    // The times can be compared for equality because the test's clock moves when it is set, as
    // further below.
    EXPECT_EQ(raised[0].UnlockDate, GlobalConsts::NowTimeInMilliseconds());
    EXPECT_EQ(hooks->unlocks, PlainWinIds);
    // One end-of-game check makes one upload, however many achievements it unlocks.
    EXPECT_EQ(hooks->uploads, 1);
    // The end of the game first, then one unlock event per achievement.
    ASSERT_EQ(analytics->events.size(), 1 + PlainWinIds.size());
    EXPECT_EQ(analytics->events[0].name, "End_Game");
    for (std::size_t i = 0; i < PlainWinIds.size(); ++i) {
        EXPECT_EQ(analytics->events[i + 1].name, "unlock_achievement");
        EXPECT_EQ(analytics->events[i + 1].parameters,
                  (std::vector<platform::AnalyticsParameter>{{"achievement_id", PlainWinIds[i]}}));
    }
    EXPECT_EQ(analytics->properties.back(), (std::pair<std::string, std::string>{"Finished_Games", "1"}));

    // The same game won again: nothing new is raised or logged, the hook hears every attempt.
    const std::int64_t firstDate = GlobalPrefs::GetAchievementUnlockTime("A_001");
    // An hour later, a rewritten unlock time would differ from firstDate.
    clock.Set(engine::WallClock::Now() + std::chrono::hours(1));
    // Cleared so that the check below sees the events of the second game alone.
    analytics->events.clear();
    PlayWonGame(manager);
    EXPECT_EQ(raised.size(), PlainWinIds.size());
    EXPECT_EQ(analytics->EventNames(), std::vector<std::string>{"End_Game"});
    // Nine attempts per game make eighteen, although the second nine unlocked nothing new.
    EXPECT_EQ(hooks->unlocks.size(), 2 * PlainWinIds.size());
    EXPECT_EQ(hooks->uploads, 2);
    EXPECT_EQ(GlobalPrefs::GetAchievementUnlockTime("A_001"), firstDate);
    EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 2);
    LocalizationTable::SetCurrent(nullptr);
}

TEST_F(AchievementsManagerTest, TamperedValuesReadAsAbsent) {
    // A counter and a flag whose integrity values do not match.
    store->SetInt("AmountOfWonGames", 50);
    // The check value is a hash of the counter's name followed by its number. This one belongs to
    // 49 while the counter says 50, so the counter reads as 0.
    store->SetString("AmountOfWonGamesCheck", GlobalPrefs::getHash("AmountOfWonGames49"));
    store->SetString("A_001", "forged");
    // A valid flag holds the hash of its own id, so the hash of another id does not unlock A_002.
    store->SetString("A_002", GlobalPrefs::getHash("A_003"));
    EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 0);
    EXPECT_FALSE(AchievementsManager::IsAchievementUnlocked("A_001"));

    AchievementsManager manager;
    int raised = 0;
    manager.OnAnchievementUnlocked.Subscribe(
        [&](MatchAchievements*, const ComplexAchievementData&) { ++raised; });
    PlayWonGame(manager);
    // The count starts from 0 and not from the stored 50. The forged A_001 likewise counted as
    // locked, so it is unlocked properly and raised along with the other eight.
    EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 1);
    ExpectUnlocks({1}, {2});
    EXPECT_EQ(raised, static_cast<int>(PlainWinIds.size()));
    EXPECT_EQ(store->GetString("AmountOfWonGamesCheck", ""), GlobalPrefs::getHash("AmountOfWonGames1"));
}

TEST_F(AchievementsManagerTest, AnythingButASoleWinResetsTheWinsInARow) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        // No points, equal coins, armies and regions: both first.
        {"a shared first place", [this] { AddCoins(0, 1); }},
        {"a loss", [this] { Put(E0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same store, so the first must not leave its counters to the second.
        store->DeleteAll();
        // The counters start above zero so that the two effects can be told apart: the wins in a
        // row drop from 4 to 0, while the total of 3 stays.
        GlobalPrefs::IncreaseWonGamesInRowCounter(4);
        GlobalPrefs::IncreaseWonGamesCounter(3);
        StartTwoPlayerGame();
        c.arrange();
        PassToTheEnd(*game);
        AchievementsManager manager;
        manager.CheckOnEndGame();
        EXPECT_EQ(GlobalPrefs::AmountOfWonGamesInRow(), 0);
        EXPECT_EQ(GlobalPrefs::AmountOfWonGames(), 3);
        EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 1);
        // 33 and 34 do not depend on winning; no row reserved for the winner may be unlocked.
        ExpectUnlocks({33, 34}, WinnerRows);
    }
    // The next sole win starts the count again.
    AchievementsManager manager;
    PlayWonGame(manager);
    EXPECT_EQ(GlobalPrefs::AmountOfWonGamesInRow(), 1);
}

TEST_F(AchievementsManagerTest, SetsOfThreeGames) {
    using Arrangement = std::function<void(int gameIndex)>;
    struct Case {
        const char* name;
        int players;
        Arrangement arrange;
        std::vector<int> unlocked, locked;
    };
    // Three players: player 0 second in the first two games, then sharing or taking the third.
    auto secondTwiceThen = [this](bool winsTheLast) {
        // winsTheLast is captured by value because the returned function runs after this call has
        // ended.
        return [this, winsTheLast](int gameIndex) {
            // Equal coins for all three players remove what earlier play left, so the rubies given
            // below decide the game.
            for (int player = 0; player < 3; ++player) SetCoins(player, 10);
            if (gameIndex == 0) {
                Give(1, GoodType::Ruby, 4);
                Give(0, GoodType::Ruby, 3);
                SetCoins(0, 11);  // the summed coins decide the set
            } else if (gameIndex == 1) {
                // Player 2 leads this time instead of player 1, so neither rival is ahead in both
                // games.
                Give(2, GoodType::Ruby, 4);
                Give(0, GoodType::Ruby, 3);
            } else {
                Give(0, GoodType::Ruby, 4);
                // Four rubies against four give a shared first place, four against three a sole
                // win for player 0.
                Give(1, GoodType::Ruby, winsTheLast ? 3 : 4);
            }
        };
    };
    // Achievement 53 needs a win in all three games, and 54 needs the set won without winning any
    // of them. A single win on the way to the set therefore earns neither.
    const std::vector<Case> cases{
        {"won all three", 2, [this](int) { Win(); }, {53}, {54}},
        {"won none, won the set", 3, secondTwiceThen(false), {54}, {53}},
        {"won the last game and the set", 3, secondTwiceThen(true), {}, {53, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        // All seats start as computers and seat 0 then becomes the one human, so player 0 is the
        // one judged.
        std::vector<PlayerType> types(static_cast<std::size_t>(c.players), PT::AIEasy);
        types[0] = PT::Human;
        game = MakeGame(c.players, types, {1}, false, false, false, 3);
        // One manager serves the whole set, as the set's achievements depend on more than the last
        // game.
        AchievementsManager manager;
        for (int gameIndex = 0; gameIndex < 3; ++gameIndex) {
            if (gameIndex > 0) {
                // The first game already exists after MakeGame; only the second and third have to
                // be started.
                ASSERT_TRUE(game->StartNewGameInSet());
            }
            FinishBid(*game, 0, 0);
            c.arrange(gameIndex);
            PassToTheEnd(*game);
            manager.CheckOnEndGame();
            // A set that is still running must not unlock either achievement, even after two wins.
            if (gameIndex < 2) ExpectUnlocks({}, {53, 54});
        }
        ASSERT_TRUE(game->IsSetOfGamesEnded());
        ExpectUnlocks(c.unlocked, c.locked);
    }
}

TEST_F(AchievementsManagerTest, WithoutATurnOrAnEndedGameOnlyTheHookRuns) {
    AchievementsManager manager;
    manager.CheckOnHumanEndTurn();  // no game at all
    manager.CheckOnEndGame();
    // Without a game there is no player to judge, so not even the upload hook is called.
    EXPECT_EQ(hooks->uploads, 0);

    StartTwoPlayerGame();
    manager.CheckOnHumanEndTurn();
    // Once a game exists the turn check calls the upload hook, though it finds nothing to unlock
    // and stores nothing.
    EXPECT_EQ(hooks->uploads, 1);
    manager.CheckOnEndGame();  // the game goes on
    EXPECT_EQ(hooks->uploads, 1);
    EXPECT_TRUE(store->values.empty());
}

// Sprites by atlas and name.
class FakeAtlases : public SpriteAtlases {
  public:
    explicit FakeAtlases(std::vector<std::pair<Atlas, std::string>> names) {
        for (auto& [atlas, name] : names) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = name;
            // The atlas is part of the key, so a sprite is not found under the same name in
            // another atlas.
            sprites[{atlas, name}] = sprite;
        }
    }
    const engine::Sprite* GetSpriteByName(Atlas atlas, const std::string& name) const override {
        const auto found = sprites.find({atlas, name});
        // The sprite stays owned by the map; the pointer is good only as long as this object keeps
        // it.
        return found == sprites.end() ? nullptr : found->second.get();
    }
    std::map<std::pair<Atlas, std::string>, std::shared_ptr<engine::Sprite>> sprites;
};

TEST_F(AchievementsManagerTest, LookUpsAndIconFallbacks) {
    const auto ids = AchievementsManager::GetAllAchievementsIDs();
    ASSERT_EQ(ids.size(), 75u);
    EXPECT_EQ(ids.front(), "A_001");
    // Numbers start at 1 and are padded to three digits, so index 6 holds A_007.
    EXPECT_EQ(ids[6], "A_007");
    EXPECT_EQ(ids.back(), "A_075");
    EXPECT_EQ(AchievementsManager::GetAchievementIDForNumber(42), "A_042");

    using Atlas = SpriteAtlases::Atlas;
    SpriteAtlases::SetCurrent(std::make_shared<FakeAtlases>(
        std::vector<std::pair<Atlas, std::string>>{{Atlas::AchievementsIconsAtlas, "ic_A_001"},
                                                   {Atlas::AchievementsIconsAtlas, "ic_A_001_locked"},
                                                   {Atlas::UIAtlas, "ic_achievements_unlocked"},
                                                   {Atlas::UIAtlas, "ic_achievements_lock"},
                                                   // In the wrong atlas: not found.
                                                   {Atlas::UIAtlas, "ic_A_002"}}));
    const ComplexAchievementData own = AchievementsManager::GetAchievementDataForAchievementID("A_001");
    const ComplexAchievementData fallback = AchievementsManager::GetAchievementDataForAchievementID("A_002");
    // Stops the test here if a sprite is missing, because the names are read through these
    // pointers next.
    ASSERT_TRUE(own.IconSprite && own.IconLockedSprite && fallback.IconSprite && fallback.IconLockedSprite);
    EXPECT_EQ(own.IconSprite->name, "ic_A_001");
    EXPECT_EQ(own.IconLockedSprite->name, "ic_A_001_locked");
    // A_002 has no icon in the achievements atlas, so both of its pictures come from the general
    // ones in the UI atlas.
    EXPECT_EQ(fallback.IconSprite->name, "ic_achievements_unlocked");
    EXPECT_EQ(fallback.IconLockedSprite->name, "ic_achievements_lock");
    // The keys stand for the texts while the table lacks them.
    EXPECT_EQ(own.Title, "A_001_Title");
    EXPECT_EQ(own.Description, "A_001_Desc");
    EXPECT_FALSE(own.Unlocked);
    EXPECT_EQ(own.UnlockDate, AchievementsManager::LockedAchivementDate);
    SpriteAtlases::SetCurrent(nullptr);
    // Without atlases the icon is null and not a fallback, so users of the data have to expect
    // that.
    EXPECT_EQ(AchievementsManager::GetAchievementDataForAchievementID("A_001").IconSprite, nullptr);

    GlobalPrefs::UnlockAchievement("A_003");
    GlobalPrefs::UnlockAchievement("A_075");
    store->SetString("A_004", "forged");
    // The forged flag of A_004 is not counted, so the result is 2 and not 3.
    EXPECT_EQ(AchievementsManager::GetNumberOfUnlockedAchievements(), 2);
    const ComplexAchievementData unlocked = AchievementsManager::GetAchievementDataForAchievementID("A_075");
    EXPECT_TRUE(unlocked.Unlocked);
    EXPECT_EQ(unlocked.UnlockDate, GlobalConsts::NowTimeInMilliseconds());
    EXPECT_TRUE(AchievementsManager::IsAchievementUnlocked("A_003"));
}

}  // namespace

// Shows that a check made through MatchAchievements::Current reaches the manager put there with
// SetCurrent.
TEST_F(AchievementsManagerTest, MatchSlotReachesTheInstalledManager) {
    StartTwoPlayerGame();
    Win();
    PassToTheEnd(*game);
    // The default slot does nothing.
    MatchAchievements::Current().CheckOnEndGame();
    EXPECT_EQ(AchievementsManager::GetNumberOfUnlockedAchievements(), 0);

    auto manager = std::make_shared<AchievementsManager>();
    MatchAchievements::SetCurrent(manager);
    // The same finished game is checked a second time, so the unlocks can only come from the newly
    // installed manager.
    MatchAchievements::Current().CheckOnEndGame();
    // Takes the manager out again so that it does not outlast this test in the shared slot.
    MatchAchievements::SetCurrent(nullptr);
    EXPECT_TRUE(AchievementsManager::IsAchievementUnlocked("A_001"));
    EXPECT_EQ(AchievementsManager::GetNumberOfUnlockedAchievements(), static_cast<int>(PlainWinIds.size()));
}
