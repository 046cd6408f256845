/*
 * Gives the tests of achievements and analytics a game board on which the outside services are
 * replaced by recorders. The setup installs the recorders in global holders and keeps a shared
 * pointer to each, so a test can run the code under test and then read what reached them. The
 * teardown empties those holders before the base fixture goes, so nothing leaks into the next
 * test. The helper methods bring a game into a wanted position directly or play it to its end.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame/PrefsFixture.h"
#include "platform/AnalyticsSink.h"
#include "services/AchievementsManager.h"
#include "services/AnalyticsHelper.h"
#include "tests/rules/GameStateFixture.h"

// An analytics service that records what reaches it and counts its readiness checks.
class RecordingAnalyticsSink : public platform::AnalyticsSink {
  public:
    struct LoggedEvent {
        std::string name;
        std::vector<platform::AnalyticsParameter> parameters;
    };

    // The answer to the readiness check; a test may change it before the check is made.
    platform::AnalyticsDependencyStatus status = platform::AnalyticsDependencyStatus::Available;
    // When set, the three service calls throw instead of recording.
    bool failing = false;
    int checks = 0;
    std::vector<LoggedEvent> events;
    std::vector<std::pair<std::string, std::string>> properties;

    platform::AnalyticsDependencyStatus CheckDependencies() override {
        // Counted before the throw, so failed checks are included.
        ++checks;
        if (failing) throw std::runtime_error("no service");
        return status;
    }
    void LogEvent(const std::string& name,
                  const std::vector<platform::AnalyticsParameter>& parameters) override {
        // Thrown before anything is stored, so the list holds only events that were accepted.
        if (failing) throw std::runtime_error("no service");
        events.push_back({name, parameters});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        if (failing) throw std::runtime_error("no service");
        properties.emplace_back(name, value);
    }

    // In the order of arrival and with repeats, for comparing a whole sequence at once.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
};

// Repeated unlocks are kept, so a test can see an achievement reported twice.
class RecordingStoreHooks : public AchievementsStoreHooks {
  public:
    std::vector<std::string> unlocks;
    int uploads = 0;
    void UnlockAchievement(const std::string& achievementId) override { unlocks.push_back(achievementId); }
    void UploadCurrentStatistics() override { ++uploads; }
};

class FixedOnlinePlayer : public AchievementsOnlinePlayer {
  public:
    explicit FixedOnlinePlayer(int id) : id_(id) {}
    int GetLocalPlayerInGameId() const override { return id_; }

  private:
    int id_;
};

// Games on the synthetic maps (GameStateTest) with the preferences on a spy store, a recording analytics
// sink and recording store hooks.
class ServicesTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
        analytics = std::make_shared<RecordingAnalyticsSink>();
        AnalyticsHelper::SetSink(analytics);
        hooks = std::make_shared<RecordingStoreHooks>();
        AchievementsManager::SetStoreHooks(hooks);
    }
    void TearDown() override {
        AchievementsManager::SetStoreHooks(nullptr);
        // The setup installs no online player; this removes one that a test may have set.
        AchievementsManager::SetOnlinePlayer(nullptr);
        AnalyticsHelper::SetSink(nullptr);
        GlobalPrefs::SetStore(nullptr);
        GameStateTest::TearDown();
    }

    // Armies and cities put on the board from the player's supply, outside the rules' moves.
    void Put(GameState& game, int player, const FullRegionID& region, int armies) {
        // The supply is charged first. If it is too small, the helper stops here and the board
        // stays unchanged.
        ASSERT_TRUE(game.players[static_cast<std::size_t>(player)]->SpendTroops(armies));
        R(region)->AddTroopsOfPlayerToRegion(player, armies);
    }
    void PutCity(GameState& game, int player, const FullRegionID& region, int cities = 1) {
        ASSERT_TRUE(game.players[static_cast<std::size_t>(player)]->SpendCities(cities));
        R(region)->AddCityOfPlayerToRegion(player, cities);
    }
    // Mountain tokens exactly on the given regions of the first map.
    void MountainsAt(GameState& game, const std::vector<FullRegionID>& regions) {
        // Clears the whole board first, so that tokens from the map's own setup do not remain.
        for (Region* region : board->GetRegions()) region->SetMountainToken(false);
        for (const auto& id : regions) R(id)->SetMountainToken(true);
        // The tokens were changed behind the game's back, so the points must be worked out again.
        game.calculateVictoryPoints();
    }
    // Every remaining turn played with a free card that yields nothing (its action skipped, no good), up to
    // the end of the current game.
    static void PassToTheEnd(GameState& game) {
        UseCards(game, MakeCard({A(ActionType::PlaceNewArmies, 1)}, {}, GoodInfo(GoodType::Coal, 0)), 60);
        // The limit of 200 turns makes a game that does not end fail at the last check instead of
        // looping forever.
        for (int guard = 0; guard < 200 && !game.IsCurrentGameEnded(); ++guard) {
            const int player = game.CurrentPlayer()->ID();
            // A turn takes three steps in this order: pick the first card, skip its action, pass.
            ASSERT_TRUE(game.SelectCard(player, 0));
            ASSERT_TRUE(game.MakeMove(MoveInfo::GetSkipActionMoveInfo(player)));
            ASSERT_TRUE(game.MakeMove(MoveInfo::GetPassMoveInfo(player)));
        }
        ASSERT_TRUE(game.IsCurrentGameEnded());
    }

    std::shared_ptr<SpyStore> store;
    std::shared_ptr<RecordingAnalyticsSink> analytics;
    std::shared_ptr<RecordingStoreHooks> hooks;
};
