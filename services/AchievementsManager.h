#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "match/MatchAchievements.h"

class GameState;
class PlayerGameResult;
class PlayerInfo;

// What the achievements need of online play, which sits above this layer and fills it: the local
// player's seat. Installed while the online facade exists.
class AchievementsOnlinePlayer {
  public:
    virtual ~AchievementsOnlinePlayer() = default;
    // -1 when not in a room or without a seat.
    virtual int GetLocalPlayerInGameId() const = 0;
};

// The desktop store's achievement and statistics hooks. They do nothing on this platform; the store
// integration replaces them.
class AchievementsStoreHooks {
  public:
    virtual ~AchievementsStoreHooks() = default;
    virtual void UnlockAchievement(const std::string& achievementId) {}
    virtual void UploadCurrentStatistics() {}
};

// The 75 achievements of the match scene. The match driver calls (through the match's achievements slot,
// which an instance of this class fills) one check at the end of each local
// human turn and one when a game of the set has ended; both read the current game state and judge only
// the considered player. Unlocks and the lifetime counters live in the preferences (with their integrity
// values), so the manager keeps nothing between calls.
class AchievementsManager : public engine::Component, public MatchAchievements {
  public:
    static constexpr int AchievementsCount = 75;
    static constexpr std::int64_t LockedAchivementDate = -1;

    // OnAnchievementUnlocked (of the checks' slot) is raised once per achievement, at its first unlock.

    void CheckOnHumanEndTurn() override;
    void CheckOnEndGame() override;

    static ComplexAchievementData GetAchievementDataForAchievementID(const std::string& achievementId);
    static std::vector<std::string> GetAllAchievementsIDs();
    // "A_" and the number in three digits.
    static std::string GetAchievementIDForNumber(int number);
    static int GetNumberOfUnlockedAchievements();
    static bool IsAchievementUnlocked(const std::string& achievementId);

    // The player whose achievements a game earns: the one human who has not surrendered; otherwise, in an
    // online game, the local player; otherwise none (-1).
    static int GetConsideredPlayerId(const GameState& game);

    // None: no online facade.
    static void SetOnlinePlayer(std::shared_ptr<const AchievementsOnlinePlayer> onlinePlayer);
    // None restores the hooks that do nothing.
    static void SetStoreHooks(std::shared_ptr<AchievementsStoreHooks> hooks);

  private:
    struct TurnFacts;

    void unlockAchievement(const std::string& achievementId);
    void unlockAchievement(int number);
    void checkTurnAchievements(const GameState& game, const PlayerInfo& player, const TurnFacts& facts);
    void checkSettlersPlacements(int playerId, const TurnFacts& facts);
    void checkWinnerAchievements(const GameState& game, const PlayerInfo& player,
                                 const PlayerGameResult& result, const PlayerGameResult* runnerUp);
    void checkAnyResultAchievements(const GameState& game, const PlayerInfo& player,
                                    const PlayerGameResult& result);
    static AchievementsStoreHooks& storeHooks();
};
