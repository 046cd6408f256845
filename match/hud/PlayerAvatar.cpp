/*
 * Shows an animated face for a player colour and keeps it moving. Setting a colour instantiates a
 * registered face template as a child, scales it to the avatar's rectangle and starts a loop that
 * waits, fires a random animation trigger and schedules itself again. The animator changes a
 * hidden sprite renderer, and a small component copies that frame to the UI image. The templates
 * must be registered before a colour is set, or the avatar stays without a face.
 */
#include "match/hud/PlayerAvatar.h"

#include <cstdio>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteAtlas.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/Localization.h"
#include "frame/TarqAtlasesCollector.h"

namespace {

// Colour 2 and animation 3 give "player2_3". The same string is state name, trigger, key of the
// length table and prefix of the atlas frames, so all four must change together.
std::string TriggerName(int color, int n) {
    return Localization::Format(PlayerAvatar::triggerNameTemplate,
                                {std::to_string(color), std::to_string(n)});
}

// A UI face: the animator drives the (undrawn) sprite renderer, and the image shows its frame.
class FaceImage : public engine::Component {
  protected:
    void Update() override {
        auto* sprite = GetComponent<engine::SpriteRenderer>();
        auto* image = GetComponent<engine::ui::Image>();
        if (sprite != nullptr && image != nullptr && sprite->sprite != image->sprite())
            image->SetSprite(sprite->sprite);
    }
};

}  // namespace

// Draws whole milliseconds between 1500 and 6500; a draw of 2750 becomes 2.75 s.
float PlayerAvatar::RandomPause() {
    const int centi = engine::Random::Range(static_cast<int>(minTimeBetweenInclusionAnimation * 1000),
                                            static_cast<int>(maxTimeBetweenInclusionAnimation * 1000) + 1);
    return static_cast<float>(centi) / 1000.0f;
}

// Uses two separate draws. The first gives 1 at 50 or below; otherwise a new one is compared with
// the sleep chance, which starts at 0 and gains 4 with each 3 returned. After five such passes it
// is 20, so 2 then comes in about a tenth of calls. A 1 leaves the chance as it is, a 2 sets it
// back to 0.
int PlayerAvatar::ChooseAnimationNumber() {
    auto percent = [] { return static_cast<float>(engine::Random::Range(0, 1000001)) / 10000.0f; };
    if (percent() <= 50) return 1;
    if (percent() < sleepPercentChance) {
        sleepPercentChance = 0;
        return 2;
    }
    sleepPercentChance += sleepPercentChanceGrowPerRandom;
    return 3;
}

void PlayerAvatar::SetPlayerColor(::PlayerColor newPlayerColor) {
    if (newPlayerColor == playerColor) return;
    if (face_) engine::Destroy(face_.get());
    face_.reset();
    currentAvatarAniamtor.reset();
    const int n = static_cast<int>(newPlayerColor);
    const engine::Template* source = nullptr;
    if (n >= 1 && n <= 5) {
        if (engine::Engine* engine = engine::Engine::Current()) {
            source = engine->templates().Find(std::string(playersAvatarsTemplatesFolderPath) + "PlayerFace" +
                                              std::to_string(n));
        }
    }
    // A number outside 1 to 5, no running engine or an unregistered template all end as NoColor,
    // which callers read back to show a still icon instead.
    if (source == nullptr) {
        playerColor = ::PlayerColor::NoColor;
        return;
    }
    playerColor = newPlayerColor;
    engine::GameObject* face = engine::Instantiate(source, gameObject());
    face_ = face;
    auto* own = GetComponent<engine::ui::RectTransform>();
    auto* faceRect = face->GetComponent<engine::ui::RectTransform>();
    if (own != nullptr && faceRect != nullptr && faceRect->size().x > 0 && faceRect->size().y > 0) {
        // A 112 wide avatar over a 96 wide face gives a scale of about 1.17; the check above keeps
        // a zero size from being divided by.
        face->transform().SetLocalScale(
            {own->size().x / faceRect->size().x, own->size().y / faceRect->size().y, 1});
    }
    currentAvatarAniamtor = face->GetComponent<engine::Animator>();
    if (!currentAvatarAniamtor) return;
    inclusionAnimationsDict.clear();
    if (currentAvatarAniamtor->controller) {
        for (const auto& state : currentAvatarAniamtor->controller->states) {
            inclusionAnimationsDict.emplace(state.name, state.length());
        }
    }
    // An inactive avatar gets its loop from OnEnable once it is switched on.
    if (isActiveAndEnabled()) StartRoutine(idleLoop(currentAvatarAniamtor, RandomPause()));
}

void PlayerAvatar::OnEnable() {
    if (currentAvatarAniamtor) StartRoutine(idleLoop(currentAvatarAniamtor, RandomPause()));
}

void PlayerAvatar::Start() {
    SetPlayerColor(playerColor);
}

void PlayerAvatar::OnDestroy() {
    face_.reset();
    currentAvatarAniamtor.reset();
}

engine::Routine PlayerAvatar::idleLoop(engine::Ref<engine::Animator> controller, float delay) {
    co_await engine::WaitSeconds(delay);
    // The face may have been destroyed or replaced during the wait; a loop that belongs to an old
    // animator ends here and leaves the new face alone.
    if (!controller || currentAvatarAniamtor != controller) co_return;
    const std::string trigger = TriggerName(static_cast<int>(playerColor), ChooseAnimationNumber());
    const auto clip = inclusionAnimationsDict.find(trigger);
    const float length = clip == inclusionAnimationsDict.end() ? 1.0f : clip->second;
    controller->SetTrigger(trigger);
    fired_.push_back(trigger);
    // The next wait covers the clip just started plus a fresh pause, so a 2 s clip and a 3 s pause
    // give 5 s.
    StartRoutine(idleLoop(controller, length + RandomPause()));
}

void RegisterPlayerFaceTemplates(engine::Templates& templates) {
    for (int n = 1; n <= 5; ++n) {
        templates.Register(
            std::string(PlayerAvatar::playersAvatarsTemplatesFolderPath) + "PlayerFace" + std::to_string(n),
            [n]() -> engine::GameObject* {
                const std::string still = "player" + std::to_string(n);
                auto atlas = engine::SpriteAtlas::LoadDescription(
                    "Avatars", TarqAtlasesCollector::AtlasesFolder() + "/Avatars.json");
                auto controller = std::make_shared<engine::AnimatorController>();
                engine::AnimationState idle;
                idle.name = "idle";
                if (atlas) idle.frames.push_back(atlas->GetSprite(still));
                controller->states.push_back(idle);
                for (int a = 1; a <= 3; ++a) {
                    engine::AnimationState state;
                    state.name = TriggerName(n, a);
                    state.framesPerSecond = 12;
                    state.loop = false;
                    // Reads "player1_2_0000", "player1_2_0001" and so on until a frame is missing;
                    // a gap in the numbering cuts the animation short. Without an atlas the state
                    // stays empty but is still added.
                    for (int f = 0; atlas; ++f) {
                        char frame[16];
                        std::snprintf(frame, sizeof frame, "%04d", f);
                        auto sprite = atlas->GetSprite(state.name + "_" + frame);
                        if (!sprite) break;
                        state.frames.push_back(sprite);
                    }
                    controller->states.push_back(state);
                    controller->transitions.push_back({"", state.name, state.name, "", true, false});
                    controller->transitions.push_back({state.name, "idle", "", "", true, true});
                }
                controller->defaultState = "idle";
                auto* face = engine::GameObject::Create("PlayerFace" + std::to_string(n));
                face->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                                       {96, 96});
                auto* image = face->AddComponent<engine::ui::Image>();
                image->raycastTarget = false;
                image->preserveAspect = true;
                auto* sprite = face->AddComponent<engine::SpriteRenderer>();
                sprite->SetEnabled(false);
                face->AddComponent<engine::Animator>()->controller = controller;
                face->AddComponent<FaceImage>();
                return face;
            });
    }
}
