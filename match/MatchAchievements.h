#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/Event.h"

namespace engine {
class Sprite;
}

// One achievement as the achievements window and the unlock toast show it.
struct ComplexAchievementData {
    std::string ID;
    std::string Title;
    std::string Description;
    bool Unlocked = false;
    const engine::Sprite* IconSprite = nullptr;
    const engine::Sprite* IconLockedSprite = nullptr;
    std::int64_t UnlockDate = -1;  // game-clock milliseconds; -1 while locked
};

// The achievement checks as the match driver sees them. The match sits below the services layer, which
// holds the achievements, so the driver calls through this slot and the services layer fills it; until
// it does, the checks do nothing (tests of the driver and builds without achievements).
//
// Usage in the match driver, after the state of the turn or the game is final:
//   at the end of a local human player's turn:  MatchAchievements::Current().CheckOnHumanEndTurn();
//   when a game of the set has ended:           MatchAchievements::Current().CheckOnEndGame();
// Both read the current game state themselves; neither throws. Whoever builds the match scene installs
// the real checks once with MatchAchievements::SetCurrent(...), and none restores the ones doing nothing.
// The HUD's unlock toasts listen to OnAnchievementUnlocked of the current checks.
class MatchAchievements {
  public:
    using OnAnchievementUnlockedHanlder = engine::Event<MatchAchievements*, const ComplexAchievementData&>;

    virtual ~MatchAchievements() = default;
    virtual void CheckOnHumanEndTurn() = 0;
    virtual void CheckOnEndGame() = 0;

    // Raised once per achievement, at its first unlock.
    OnAnchievementUnlockedHanlder OnAnchievementUnlocked;

    static MatchAchievements& Current();
    // The same, shared: for listeners that must outlive a later SetCurrent.
    static std::shared_ptr<MatchAchievements> CurrentShared() { return slot(); }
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
