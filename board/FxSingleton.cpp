/*
 * Turns a SoundType into one audible shot: the hook set in SoundEffects::Player fetches the single
 * player, a table picks its clip field, and the audio source plays what the field holds. The
 * player comes from a template built in code, which fills the clip fields from a JSON index; a
 * field left empty there simply plays nothing. Awake claims the singleton slot and subscribes to
 * the volume preference, and OnDestroy undoes both. Instance works without a prior Install,
 * because it registers the template itself when the engine lacks it.
 */
#include "board/FxSingleton.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Singleton.h"
#include "engine/Template.h"
#include "frame/GlobalPrefs.h"

namespace {

using ClipPtr = std::shared_ptr<engine::AudioClip>;
using ClipMember = ClipPtr FxSingleton::*;

// Ties a name used in sounds.json to a pointer to member, which ClipField applies to a particular
// player with this->*.
struct ClipName {
    const char* name;
    ClipMember member;
};

// The strings must match the "clip" values of sounds.json exactly; an index entry with another
// name is skipped without a warning.
const ClipName kClipFields[] = {
    {"clickClip", &FxSingleton::clickClip},
    {"cardSelectionClip", &FxSingleton::cardSelectionClip},
    {"popUpShowClip", &FxSingleton::popUpShowClip},
    {"popUpHideClip", &FxSingleton::popUpHideClip},
    {"selectArmiesClip", &FxSingleton::selectArmiesClip},
    {"moveArmiesClip", &FxSingleton::moveArmiesClip},
    {"sailArmiesClip", &FxSingleton::sailArmiesClip},
    {"destroyArmiesClip", &FxSingleton::destroyArmiesClip},
    {"recruitArmiesClip", &FxSingleton::recruitArmiesClip},
    {"buildCityClip", &FxSingleton::buildCityClip},
    {"conquerRegionClip", &FxSingleton::conquerRegionClip},
    {"conquerContinentClip", &FxSingleton::conquerContinentClip},
    {"decreaseBidValueClip", &FxSingleton::decreaseBidValueClip},
    {"increaseBidValueClip", &FxSingleton::increaseBidValueClip},
    {"endBidClip", &FxSingleton::endBidClip},
    {"coinsChestExplosionClip", &FxSingleton::coinsChestExplosionClip},
    {"gameEndClip", &FxSingleton::gameEndClip},
};

// Indexed by SoundType; NoSound has none. BidConfirm shares the click clip.
const ClipMember kClipOfType[] = {
    nullptr,
    &FxSingleton::clickClip,
    &FxSingleton::cardSelectionClip,
    &FxSingleton::popUpShowClip,
    &FxSingleton::popUpHideClip,
    &FxSingleton::selectArmiesClip,
    &FxSingleton::moveArmiesClip,
    &FxSingleton::sailArmiesClip,
    &FxSingleton::destroyArmiesClip,
    &FxSingleton::recruitArmiesClip,
    &FxSingleton::buildCityClip,
    &FxSingleton::conquerRegionClip,
    &FxSingleton::conquerContinentClip,
    &FxSingleton::decreaseBidValueClip,
    &FxSingleton::increaseBidValueClip,
    &FxSingleton::clickClip,
    &FxSingleton::endBidClip,
    &FxSingleton::coinsChestExplosionClip,
    &FxSingleton::gameEndClip,
};

// A function-local static is constructed on the first call, so the override can be used during
// static initialisation too. An empty string means no override is set.
std::string& SoundsFolderOverride() {
    static std::string folder;
    return folder;
}

// The template: an audio source and the player, its clips the files sounds.json names per clip field.
engine::GameObject* BuildSoundFx() {
    engine::GameObject* object = engine::GameObject::Create("SoundFx");
    // The source goes on before the player, whose Awake looks it up on the same object.
    object->AddComponent<engine::AudioSource>();
    auto* fx = object->AddComponent<FxSingleton>();
    const std::string folder = FxSingleton::SoundsFolder();
    std::ifstream file(folder + "/sounds.json");
    // With exceptions switched off, malformed JSON yields a discarded value, which the check below
    // catches. The order of that check matters: "types" is indexed only once it is known to exist.
    nlohmann::json index = nlohmann::json::parse(file, nullptr, false);
    if (!file || index.is_discarded() || !index.contains("types") || !index["types"].is_array()) {
        engine::Log::Warning("SoundFx: no sound index at " + folder + "/sounds.json; effects are silent");
        return object;
    }
    engine::Engine* running = engine::Engine::Current();
    for (const auto& entry : index["types"]) {
        if (!entry.is_object() || !entry.contains("clip") || !entry.contains("file") ||
            !entry["clip"].is_string() || !entry["file"].is_string())
            continue;
        ClipPtr* field = fx->ClipField(entry["clip"].get<std::string>());
        // The first entry that loads a clip wins, so several entries may name the same clip and it
        // is loaded once. If a load leaves the field empty, a later entry for that clip gets its
        // turn.
        if (field == nullptr || *field) continue;
        const std::string name = entry["file"].get<std::string>();
        // Only a bare file name is accepted, since it is appended to the folder: "click.wav"
        // passes, while "ui/click.wav" and "../click.wav" are skipped.
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            continue;
        *field = running->audio().LoadClip(folder + "/" + name);
    }
    return object;
}

}  // namespace

std::string FxSingleton::SoundsFolder() {
    if (!SoundsFolderOverride().empty()) return SoundsFolderOverride();
    return std::string(GAME_BUILT_ASSETS_DIR) + "/sounds";
}

// Read when BuildSoundFx runs, so a new folder does not change clips a player has already loaded.
void FxSingleton::SetSoundsFolder(std::string folder) {
    SoundsFolderOverride() = std::move(folder);
}

void FxSingleton::Install() {
    engine::Engine* running = engine::Engine::Current();
    if (running != nullptr && running->templates().Find(TemplatePath) == nullptr)
        running->templates().Register(TemplatePath, BuildSoundFx);
    // The player is looked up on each call instead of being captured, so the hook holds no pointer
    // that could outlive it. The hook is set even when no engine runs yet; until then Instance
    // returns null and the sound is dropped.
    SoundEffects::Player = [](SoundType soundType) {
        if (FxSingleton* fx = FxSingleton::Instance()) fx->PlayFx(soundType);
    };
}

FxSingleton* FxSingleton::Instance() {
    if (FxSingleton* current = engine::Singleton<FxSingleton>::Get()) return current;
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) return nullptr;
    if (running->templates().Find(TemplatePath) == nullptr)
        running->templates().Register(TemplatePath, BuildSoundFx);
    // The result is read back from the singleton slot, not from Instantiate, because Awake is what
    // claims the slot.
    engine::Instantiate(TemplatePath);
    return engine::Singleton<FxSingleton>::Get();
}

void FxSingleton::Awake() {
    // A losing instance returns before registered_ is set, so its OnDestroy does not release the
    // winner's slot, and it never subscribes to the volume.
    if (!engine::Singleton<FxSingleton>::Claim(this, true)) return;
    registered_ = true;
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource != nullptr) {
        audioSource->volume = GlobalPrefs::SoundFxVolume();
        audioSource->loop = false;
    }
    // The callback captures a raw this, so the subscription must end with the component. Passing
    // this as the owner is what lets OnDestroy remove it.
    GlobalPrefs::OnSoundFxOnPrefsChanged.Subscribe([this](float volume) { onSoundFxVolumeChanged(volume); },
                                                   this);
}

void FxSingleton::OnDestroy() {
    if (registered_) engine::Singleton<FxSingleton>::Release(this);
    GlobalPrefs::OnSoundFxOnPrefsChanged.UnsubscribeAll(this);
}

void FxSingleton::onSoundFxVolumeChanged(float volume) {
    if (audioSource != nullptr) audioSource->SetVolume(volume);
}

std::shared_ptr<engine::AudioClip>* FxSingleton::ClipOf(SoundType soundType) {
    const int value = static_cast<int>(soundType);
    // Zero is refused because its table entry is a null member pointer, which must not be applied.
    // The table follows the order of SoundType, so a new type needs its entry at the same
    // position: value 1 gives clickClip, and so does value 15.
    if (value <= 0 || value >= static_cast<int>(std::size(kClipOfType))) return nullptr;
    return &(this->*kClipOfType[value]);
}

std::shared_ptr<engine::AudioClip>* FxSingleton::ClipField(const std::string& fieldName) {
    for (const ClipName& c : kClipFields)
        if (fieldName == c.name) return &(this->*c.member);
    return nullptr;
}

void FxSingleton::PlayFx(SoundType soundType) {
    if (ClipPtr* clip = ClipOf(soundType)) playClip(*clip);
}

// A null clip is ignored here, so callers can pass a field that was never loaded.
void FxSingleton::playClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (audioSource != nullptr && clip) audioSource->PlayOneShot(clip);
}

std::shared_ptr<engine::AudioClip> FxSingleton::getRandomClipFromList(const std::vector<ClipPtr>* clips) {
    if (clips == nullptr || clips->empty()) return nullptr;
    // The upper bound is the size itself, so Range must exclude it: three clips call Range(0, 3)
    // for an index of 0, 1 or 2.
    return (*clips)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips->size())))];
}
