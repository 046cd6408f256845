#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "match/hud/AchievementsPanel.h"
#include "menus/MainMenuWindowTemplate.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui

// One row of the achievements window: the unlock notice's labels and icon over a background, all dimmed
// while the achievement is locked.
class AchievementListElement : public AchievementView {
  public:
    static constexpr float LockedTextAlpha = 0.6f;

    engine::Ref<engine::ui::Image> backgroundImage;

    const std::string& AchievementID() const { return achievementID_; }
    void Setup(const ComplexAchievementData& data) override;

  private:
    std::string achievementID_;
};

// Keeps drawn only the rows of a list in its view and two on either side: the list is a column of rows of
// one pitch, and a row further off has its parts switched off (the row itself stays, for the column's
// layout). Set on the list's scroll view.
class AchievementsListCulling : public engine::Component {
  public:
    engine::Ref<engine::ui::ScrollRect> scroll;
    float rowPitch = 0;  // a row's height and the spacing after it

    // The rows [first, last) that a view of viewHeight scrolled down by offset keeps drawn (pure).
    static std::pair<int, int> KeptRows(float offset, float viewHeight, float rowPitch, int count);
    void Apply();

  protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

// The 75 achievements in three tabs: all of them, the unlocked ones, and the new ones (every one unlocked in
// the last 14 days, and at least the five most recent), with the count of unlocked ones over 75.
//
// The lists are made once, when the window is first shown; each showing refills every row from fresh data,
// so a row follows unlocks made since, while the Unlocked and New lists keep their members until the menu
// scene is built again (it is after every match).
class AchievementsWindow : public MainMenuWindowTemplate {
  public:
    enum class AchievementType { All = 0, Unlocked = 1, New = 2 };

    static constexpr int minAchievementsCountOnNewTab = 5;
    static constexpr int newAchievementsTimeSpan = 14;  // days
    static constexpr float UnselectedTabGrey = 180.0f / 255.0f;

    // Makes one row under the container (the scene's template).
    std::function<AchievementListElement*(engine::GameObject* container)> achievementListElementPrefab;
    engine::Ref<engine::ui::RectTransform> allAchievementsListContainerTransform,
        unlockedAchievementsListContainerTransform, newAchievementsListContainerTransform;
    engine::Ref<engine::ui::Text> achievementsCounter;
    std::shared_ptr<engine::Sprite> selectedTabSprite, normalTabSprite;
    engine::Ref<engine::ui::Button> allTabButton, unlockedTabButton, newTabButton;
    engine::Ref<engine::GameObject> AllPanel, UnlockedPanel, NewPanel;

    std::vector<engine::Ref<AchievementListElement>> allAchievementsList, unlockedAchievementsList,
        newAchievementsList;
    int achievementsCountOnNewTab = 0;

    void switchTab(AchievementType tab);
    void refreshCount(int newCount);
    void OnAllTabButtonClicked() { switchTab(AchievementType::All); }
    void OnUnlockedTabButtonClicked() { switchTab(AchievementType::Unlocked); }
    void OnNewTabButtonClicked() { switchTab(AchievementType::New); }
    AchievementType CurrentTab() const { return currentTab_; }

    // The New tab's entries out of the unlocked achievements: newest first, each one unlocked less than
    // 14 whole days before `now` and, besides those, the most recent ones up to five (pure).
    static std::vector<ComplexAchievementData> NewTabEntries(std::vector<ComplexAchievementData> unlocked,
                                                             std::int64_t now);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void buildLists();
    void addRow(engine::ui::RectTransform* container, std::vector<engine::Ref<AchievementListElement>>& list,
                const ComplexAchievementData& data);

    AchievementType currentTab_ = AchievementType::All;
};

// The window in the menus' style: the title, the counter and the tabs in the wooden column on the left, the
// three scrolling lists on the parchment pane on the right; built inactive under the window layer.
AchievementsWindow* BuildAchievementsWindow(engine::GameObject* parent);
