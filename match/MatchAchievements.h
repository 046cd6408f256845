#pragma once

#include <memory>
#include <utility>

// The achievement checks as the match driver sees them. The match sits below the services layer, which
// holds the achievements, so the driver calls through this slot and the services layer fills it; until
// it does, the checks do nothing (tests of the driver and builds without achievements).
//
// Usage in the match driver, after the state of the turn or the game is final:
//   at the end of a local human player's turn:  MatchAchievements::Current().CheckOnHumanEndTurn();
//   when a game of the set has ended:           MatchAchievements::Current().CheckOnEndGame();
// Both read the current game state themselves; neither throws. Whoever builds the match scene installs
// the real checks once with MatchAchievements::SetCurrent(...), and none restores the ones doing nothing.
class MatchAchievements {
  public:
    virtual ~MatchAchievements() = default;
    virtual void CheckOnHumanEndTurn() = 0;
    virtual void CheckOnEndGame() = 0;

    static MatchAchievements& Current();
    static void SetCurrent(std::shared_ptr<MatchAchievements> checks);

  private:
    static std::shared_ptr<MatchAchievements>& slot();
};

// The checks of a build without achievements.
class InertMatchAchievements final : public MatchAchievements {
  public:
    void CheckOnHumanEndTurn() override {}
    void CheckOnEndGame() override {}
};

inline std::shared_ptr<MatchAchievements>& MatchAchievements::slot() {
    static std::shared_ptr<MatchAchievements> current = std::make_shared<InertMatchAchievements>();
    return current;
}

inline MatchAchievements& MatchAchievements::Current() {
    return *slot();
}

inline void MatchAchievements::SetCurrent(std::shared_ptr<MatchAchievements> checks) {
    if (checks)
        slot() = std::move(checks);
    else
        slot() = std::make_shared<InertMatchAchievements>();
}
