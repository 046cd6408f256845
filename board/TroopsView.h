#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/PlayerElementOnBoardView.h"
#include "engine/Material.h"
#include "engine/Sprite.h"

namespace engine {
class ParticleSystem;
}

// The army piece: a soldier drawn from pre-cut frames at 30 frames per second with rare variants, a
// miniature twin for the zoomed-out board, fades, a locked icon on mountain regions and the sword.
class TroopsView : public PlayerElementOnBoardView {
  public:
    using OnAnimationEndedHandler = std::function<void(TroopsView*)>;

    static constexpr int animationsCount = 4;
    static constexpr std::array<int, animationsCount> framesInAnimation{23, 46, 40, 23};
    static constexpr int framesPerSecond = 30;
    static constexpr float deltaTimeBetweenFrames = 1.0f / framesPerSecond;
    static constexpr float basicChanceForNewAnimation = 0.07f;
    static constexpr float deltaChanceForNewAnimation = 0.01f;
    static constexpr float minTimeBetweenInclusionAnimation = 3.85f;
    static constexpr float maxTimeBetweenInclusionAnimation = 10.5f;
    static constexpr const char* triggerNameTemplate = "soldier_{0}";
    static constexpr const char* swordTemplatePath = "Troops/Sword";
    static constexpr float fadeDuration = 0.4f;
    static constexpr float swordOffsetY = -0.53f;

    using FrameTable =
        std::array<std::array<std::vector<std::shared_ptr<engine::Sprite>>, animationsCount>, 5>;
    static inline FrameTable frames;
    static inline FrameTable framesM;
    static inline bool framesLoaded = false;
    static inline bool TroopsAnimation = true;
    // A value in [0, 1) for the variant draws; tests put a script in its place.
    static inline std::function<float()> randomValue;
    // "soldier_{c}_{a}_{ffff}", or with the miniature prefix.
    static std::string FrameName(int colorNumber, int animation, int frame, bool miniature);
    static void loadFrames();
    static void dropFrames();

    std::vector<engine::ParticleSystem*> particleSystems;
    engine::SpriteRenderer* unitLockedIcon = nullptr;
    engine::SpriteRenderer* elementMainSpriteMiniature = nullptr;
    int currentFrameId = 0;
    int currentAnimationId = 0;
    int currentPlayerId = 0;
    float accumulatedTime = 0;
    float chanceForNewAnimation = basicChanceForNewAnimation;
    float currentMainTargetAlpha = 1;
    std::map<std::string, float> inclusionAnimationsDict;

    void SetOwnerPlayerColor(::PlayerColor playerColor) override;
    bool UnitLockedIconIsVisible() const;
    void UnitLockedIconIsVisible(bool visible);
    void FadeIn(bool animated, OnAnimationEndedHandler onEnded = {}, float delay = 0);
    void FadeOut(bool animated, OnAnimationEndedHandler onEnded = {}, float delay = 0);
    void FadeBackgroundWithAmountTextToAlpha(float alpha, float duration, float delay);
    void ShowDestroyTroopAnimation(OnAnimationEndedHandler onEnded);
    void ResetAlpha() {}
    static int getRandomAnimationNumber();
    static int getRandomAnimationTriggerId();
    engine::Routine playInclusionAnimationWithDelay(float delay);
    // Advances the frame animation by dt; the per-frame update calls it with the frame time.
    void AdvanceFrames(float dt);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void fade(float alpha, bool animated, OnAnimationEndedHandler onEnded, float delay);
    engine::Routine fadeEnd(float after, OnAnimationEndedHandler onEnded);
    engine::Routine destroyTroop(OnAnimationEndedHandler onEnded);
    void showFrame();
    static float Random01();
};

// The sword of "Troops/Sword": raised over its first moments, then brought down across the army, and held
// there until the piece's animation takes it away.
class SwordSwing : public engine::Component {
  public:
    static constexpr float raiseSeconds = 0.12f, strikeSeconds = 0.18f;
    static constexpr float raisedAngle = 35, struckAngle = -70;
    // The sword's angle (degrees, counter-clockwise) this long after it appeared.
    static float AngleAt(float seconds);

  protected:
    void Update() override;

  private:
    float elapsed_ = 0;
};

// Cross-fades the full-size and the miniature soldier materials with the main camera's size.
class TroopsMaterialsAdjuster : public engine::Component {
  public:
    // The two materials every soldier draws through; their "_Alpha" (in thousandths) scales the sprite.
    static std::shared_ptr<engine::Material> troopsMaterial();
    static std::shared_ptr<engine::Material> troopsMiniatureMaterial();
    static float MaterialAlpha(const engine::Material& material);
    // The alphas of the two materials for a camera size.
    static float FullAlphaForSize(float size);
    static float MiniatureAlphaForSize(float size);
    void Apply(float size);

    float cameraSize = -1;

  protected:
    void Update() override;
};

// A soldier assembled from body-part sprites; part of the set, though nothing creates one.
class TroopSkeleton : public engine::Component {
  public:
    static constexpr const char* bodyName = "body_";
    static constexpr const char* headName = "head_";
    static constexpr const char* armName = "arm_";
    static constexpr const char* forearmName = "forearm_";
    static constexpr const char* handName = "hand_";
    static constexpr const char* shieldName = "shield_";
    static constexpr const char* thighsName = "thighs_";
    static constexpr const char* calfName = "calf_";
    static constexpr const char* footName = "foot_";
    static constexpr const char* weaponName = "weapon_";
    static constexpr const char* miniatureNameSuffix = "_m";

    engine::SpriteRenderer *body = nullptr, *head = nullptr, *armL = nullptr, *armR = nullptr,
                           *forearmL = nullptr, *forearmR = nullptr, *handL = nullptr, *handR = nullptr,
                           *shield = nullptr, *thighsL = nullptr, *thighsR = nullptr, *calfL = nullptr,
                           *calfR = nullptr, *footL = nullptr, *footR = nullptr, *weapon = nullptr,
                           *weaponHand = nullptr;

    void SetOwnerPlayerColor(::PlayerColor playerColor, bool miniature);
    void SetAsMiniatureOfSkeleton(TroopSkeleton*) {}
};
