#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "rules/Enums.h"

namespace engine {
class Animator;
class Templates;
}  // namespace engine

// The animated face of a player colour, filling its rectangle, with a random idle loop whose rare
// sleep grows likelier each time it is passed over.
class PlayerAvatar : public engine::Component {
  public:
    static constexpr float minTimeBetweenInclusionAnimation = 1.5f;
    static constexpr float maxTimeBetweenInclusionAnimation = 6.5f;
    static constexpr float sleepPercentChanceGrowPerRandom = 4.0f;
    static constexpr const char* playersAvatarsTemplatesFolderPath = "Animation Prefabs/Avatars/";
    static constexpr const char* triggerNameTemplate = "player{0}_{1}";

    ::PlayerColor PlayerColor() const { return playerColor; }
    void SetPlayerColor(::PlayerColor newPlayerColor);

    engine::GameObject* Face() const { return face_.get(); }
    float SleepPercentChance() const { return sleepPercentChance; }
    // The animation number the loop picks next: 1 about half the time, else 2 (sleep) or 3.
    int ChooseAnimationNumber();
    // The triggers fired so far, in order (what the idle loop did).
    const std::vector<std::string>& FiredTriggers() const { return fired_; }

  protected:
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine idleLoop(engine::Ref<engine::Animator> controller, float delay);
    static float RandomPause();

    ::PlayerColor playerColor = ::PlayerColor::NoColor;
    engine::Ref<engine::GameObject> face_;
    engine::Ref<engine::Animator> currentAvatarAniamtor;
    std::map<std::string, float> inclusionAnimationsDict;
    float sleepPercentChance = 0;
    std::vector<std::string> fired_;
};

// The five face templates, "Animation Prefabs/Avatars/PlayerFace1".."5", drawn from the Avatars atlas.
void RegisterPlayerFaceTemplates(engine::Templates& templates);
