/*
 * Keeps one registered sound player, makes it on demand and plays clips through it. Awake fills
 * the shared reference and OnDestroy clears it, so Instance creates an object and then reads the
 * reference its Awake has set.
 */
#include "frame/ui/FxSingleton.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "frame/GlobalPrefs.h"

namespace {
engine::Ref<FxSingleton> registered;
}

FxSingleton* FxSingleton::Current() {
    return registered.get();
}

FxSingleton* FxSingleton::Instance() {
    if (registered) return registered.get();
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return nullptr;
    if (const engine::Template* t = engine->templates().Find(templatePath)) engine::Instantiate(t);
    // Checked again because the template may be absent or may carry no player that registered
    // itself.
    if (!registered) {
        engine::GameObject* o = engine::GameObject::Create("SoundFx");
        if (o == nullptr) return nullptr;
        o->AddComponent<engine::AudioSource>();
        o->AddComponent<FxSingleton>();
    }
    return registered.get();
}

void FxSingleton::Awake() {
    // A second player leaves the first one registered and is not kept across scenes.
    if (registered && registered.get() != this) return;
    registered = this;
    engine::DontDestroyOnLoad(gameObject());
}

void FxSingleton::OnDestroy() {
    if (registered.get() == this) registered.reset();
}

void FxSingleton::PlayFx(SoundType soundType) {
    const int value = static_cast<int>(soundType);
    if (value <= static_cast<int>(SoundType::NoSound) || value > static_cast<int>(SoundType::GameEnd)) return;
    // Swapped before the lookup, so a clip stored under BidConfirm itself is not used.
    if (soundType == SoundType::BidConfirm) soundType = SoundType::Click;
    auto clip = clips.find(soundType);
    auto* source = GetComponent<engine::AudioSource>();
    if (clip == clips.end() || !clip->second || source == nullptr) return;
    source->volume = GlobalPrefs::SoundFxVolume();
    source->PlayOneShot(clip->second);
}
