#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "match/MatchAchievements.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// One unlock notice: it slides from just above its anchor to its place, stays, fades out and then
// says it may go.
class AchievementView : public engine::Component {
  public:
    static constexpr float FullVisibleTime = 1.6f;
    static constexpr float MoveDuration = 0.45f;
    static constexpr float FadeDuration = 0.9f;

    engine::Ref<engine::ui::Text> titleLabel, descriptionLabel;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;  // may be absent: then no fade

    engine::Event<AchievementView*> OnAchievementViewHide;

    virtual void Setup(const ComplexAchievementData& data);
    // The hide handler, when given, hears OnAchievementViewHide.
    void Show(engine::Vector2 target, std::function<void(AchievementView*)> hideHandler);

  private:
    engine::Routine presentation(engine::Vector2 target);
};

// The match's unlock notices: every first unlock is queued and shown as a notice, at most four at once,
// stacked downward from the panel's top, one placed every half second while the queue holds any.
class AchievementsPanel : public engine::Component {
  public:
    static constexpr int maxAchievementsAmountOnScreen = 4;
    static constexpr float displayerLoopWaitTime = 0.5f;
    static constexpr float slotSpacing = 15;

    // Heard from its first frame; none: the current checks of the match.
    std::shared_ptr<MatchAchievements> achievementsManager;
    // Makes one notice under the panel (the scene's template).
    std::function<AchievementView*(engine::GameObject* parent)> achievementViewTemplate;

    void OnAnchievementUnlocked(MatchAchievements* sender, const ComplexAchievementData& data);
    void OnAchievementViewHide(AchievementView* sender);

    AchievementView* ViewInSlot(int slot) const;
    std::size_t QueuedCount() const { return achievemtnsToDisplayData.size(); }
    bool DisplayerLoopRunning() const { return displayerLoopRunning; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine displayerLoop();
    void placeAchievementView();

    std::array<engine::Ref<AchievementView>, maxAchievementsAmountOnScreen> achievementsViews;
    std::deque<ComplexAchievementData> achievemtnsToDisplayData;
    bool displayerLoopRunning = false;
};

// The notice in the flat style: the achievement's icon on a wooden disc, "AchievementUnlocked" and the
// achievement's title.
AchievementView* BuildAchievementView(engine::GameObject* parent);
// The panel at the top middle of the HUD canvas, under the banner, above the other panels.
AchievementsPanel* BuildAchievementsPanel(engine::GameObject* canvas);
