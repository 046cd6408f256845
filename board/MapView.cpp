/*
 * Builds the ambience of a map: drifting dust and small animated decorations, made in code as
 * engine templates. RegisterAmbienceTemplates looks up the sprites and stores a factory under each
 * path; Awake later instantiates the dust by its path, so registration has to come first. Pine and
 * fish take the same route: their frames become a two-state animator controller, which
 * MakeDecoration puts on an object. Objects built by one factory share a single controller.
 */
#include "board/MapView.h"

#include <memory>
#include <string>

#include "board/AnimatedBoardDecoration.h"
#include "board/ParticleSystemMobileLimiter.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "frame/GlobalPrefs.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"

namespace {

// Gives null while the collector or its on-map atlas does not exist, so callers must be ready for
// an empty sprite.
std::shared_ptr<engine::Sprite> OnMapSprite(const std::string& name) {
    TarqAtlasesCollector* atlases = TarqAtlasesCollector::Instance();
    TarqSpritePacker* packer = atlases ? atlases->OnMapElementsAtlas() : nullptr;
    return packer ? packer->GetSpriteByName(name) : nullptr;
}

// Numbers run from 0 without a gap: a count of 6 asks for deco_pine_sway_0 to deco_pine_sway_5. A
// null lookup keeps its place in the list, so the timing of the other frames does not shift.
std::vector<std::shared_ptr<engine::Sprite>> Frames(const std::string& stem, int count) {
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    for (int i = 0; i < count; ++i) frames.push_back(OnMapSprite(stem + std::to_string(i)));
    return frames;
}

// An idle state and one animation that plays once and returns to it.
std::shared_ptr<engine::AnimatorController> IdleAndOne(std::vector<std::shared_ptr<engine::Sprite>> idle,
                                                       const std::string& name,
                                                       std::vector<std::shared_ptr<engine::Sprite>> frames,
                                                       float framesPerSecond) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states.push_back({"Idle", std::move(idle), 1, true});
    controller->states.push_back({name, std::move(frames), framesPerSecond, false});
    // Leads back by state name, so both strings must match the states pushed above.
    controller->transitions.push_back({name, "Idle", "", "", true, true});
    return controller;
}

engine::GameObject* MakeDecoration(const std::string& name,
                                   const std::shared_ptr<engine::AnimatorController>& controller,
                                   float minScale, float maxScale) {
    engine::GameObject* o = engine::GameObject::Create(name);
    auto* renderer = o->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = 5;
    o->AddComponent<engine::Animator>()->controller = controller;
    auto* decoration = o->AddComponent<AnimatedBoardDecoration>();
    decoration->minScale = minScale;
    decoration->maxScale = maxScale;
    return o;
}

}  // namespace

// Does nothing without a running engine. Each path is checked on its own, so a repeated call
// replaces nothing, not even null sprites captured the first time: the atlases must be there
// before the first call.
void MapView::RegisterAmbienceTemplates() {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) return;
    engine::Templates& templates = running->templates();
    // Sprites are looked up here, not in the factories: a template being built holds back the creation
    // callbacks that would load the atlases.
    if (templates.Find(DustContainerPath) == nullptr) {
        templates.Register(DustContainerPath, [sprite = OnMapSprite("dust_particle")] {
            engine::GameObject* o = engine::GameObject::Create("Dust Container");
            auto* dust = o->AddComponent<engine::ParticleSystem>();
            dust->sprite = sprite;
            dust->shape = engine::ParticleSystem::Shape::Circle;
            dust->radius = 15;
            dust->playOnAwake = true;
            // Four particles a second, each living nine seconds, keep about 36 alive, below the
            // cap of 60.
            dust->rateOverTime = 4;
            dust->maxParticles = 60;
            dust->startLifetime = 9;
            dust->startSpeed = 0.25f;
            dust->startSize = 0.4f;
            dust->startColor = engine::Color(1, 1, 1, 0.55f);
            dust->sortingOrder = 20;
            // Scales the values set above once it starts; at its default share of 0.8 the cap
            // becomes 48.
            o->AddComponent<ParticleSystemMobileLimiter>();
            return o;
        });
    }
    if (templates.Find(PineDecorationPath) == nullptr) {
        // Six frames at 8 a second make a sway of 0.75 seconds.
        auto controller = IdleAndOne({OnMapSprite("deco_pine")}, "Sway", Frames("deco_pine_sway_", 6), 8);
        templates.Register(PineDecorationPath,
                           [controller] { return MakeDecoration("Pine", controller, 0.55f, 0.8f); });
    }
    if (templates.Find(FishDecorationPath) == nullptr) {
        // Between leaps the fish is under water: its idle state shows nothing.
        auto controller = IdleAndOne({nullptr}, "Leap", Frames("deco_fish_", 8), 10);
        templates.Register(FishDecorationPath,
                           [controller] { return MakeDecoration("Fish", controller, 0.7f, 0.9f); });
    }
}

// The preference is read once, so a later change does not reach a map that is already awake.
void MapView::Awake() {
    if (GlobalPrefs::CloudsAndWavesOn()) {
        if (engine::GameObject* dust = engine::Instantiate(DustContainerPath, gameObject()))
            dust->transform().SetLocalPosition(dustContainerPosition);
    } else if (wavesParticleSystem) {
        engine::Destroy(wavesParticleSystem->gameObject());
    }
}
