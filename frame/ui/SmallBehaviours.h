#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "frame/SoundEffects.h"

namespace engine::ui {
class Graphic;
class Image;
}  // namespace engine::ui
class EdgePinedPanel;
class UIOnClickEventDetector;

// Named durations (seconds) and alpha values shared by the animations of the screens.
namespace AnimationsConsts {
constexpr float ShowHidePanelAnimationDuration = 0.7f;
constexpr float ShowHidePanelArrowRotationAnimationDuration = 0.4f;
constexpr float ShowHideCurrentPlayerPanelAnimationDuration = 0.49f;
constexpr float NewCardAnimationDuration = 0.7f;
constexpr float QuickFadeAnimationDuration = 0.4f;
constexpr float MainMenuWindowFadeAnimationDuration = 0.2f;
constexpr float SlowFadeAnimaitonDuration = 0.9f;
constexpr float QuickMoveAnimationDuration = 0.3f;
constexpr float AchievementShowMoveAnimationDuration = 0.45f;
constexpr float UnaffordableCardShadeImageAlphaValue = 0.33f;
constexpr float UnaffordableCardRedGlowImageAlphaValue = 217.0f / 255.0f;
constexpr float BuildCityAnimationDuration = 1.0f;
constexpr float CoinsChestExplosionAnimationDuration = 1.0f;
}  // namespace AnimationsConsts

// A list of images that scene data fills, to build lists of lists.
struct ListOfImages {
    std::vector<engine::Ref<engine::ui::Image>> Images;
};

// Does nothing at any time; scene data still names it.
class PlayClick : public engine::Component {};

// Plays a sound effect when its element is clicked, unless silenced.
class PlaySoundOnClick : public engine::Component {
  public:
    SoundType soundType = SoundType::Click;

    bool SilentButton() const { return silentButton_; }
    void SetSilentButton(bool silent) { silentButton_ = silent; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<UIOnClickEventDetector> clickEventDetector_;
    bool silentButton_ = false;
};

// A button that tints every graphic on it and below it with its state colour, not only its own.
class ButtonWithGraphicsContent : public engine::ui::Button {
  public:
    // Collects the graphics anew and gives them the current state's colour at once (no multiplier).
    void RefreshGraphics();

    const std::vector<engine::Ref<engine::ui::Graphic>>& graphics() const { return m_graphics; }

  protected:
    void OnStateTransition(State state, bool instant) override;
    void Update() override;

  private:
    engine::Color getColorForState(State state) const;
    void CollectGraphics();

    std::vector<engine::Ref<engine::ui::Graphic>> m_graphics;
    bool collected_ = false;
    struct Fade {
        engine::Ref<engine::ui::Graphic> graphic;
        engine::Color from, to;
    };
    std::vector<Fade> fades_;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
};

// A switch button whose arrow turns to show whether its panel is open.
class VisibleSwitch : public engine::Component {
  public:
    static constexpr float degreesValueWhenVisible = 0.0f;
    static constexpr float degreesValueWhenHide = 180.0f;
    static constexpr const char* arrowTweenName = "VisibleSwitchArrow";

    engine::Ref<engine::ui::Image> arrowImage;
    engine::Ref<engine::ui::Button> switchButton;
    engine::Ref<EdgePinedPanel> parentPanel;

    bool VisibleState() const { return visibleState_; }
    // Turns the arrow at once.
    void SetVisibleState(bool visible);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void TurnArrowAtOnce();
    void OnClick();

    bool visibleState_ = true;
};
