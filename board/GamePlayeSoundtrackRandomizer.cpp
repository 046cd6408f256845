/*
 * Picks one clip at random when the component wakes and starts it on the object's audio source.
 * LoadMusicList is the static helper that reads such clips from a JSON index; its result has to be
 * put in clips before Awake runs, because the choice is made only there.
 */
#include "board/GamePlayeSoundtrackRandomizer.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"

void GamePlayeSoundtrackRandomizer::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource == nullptr) {
        engine::Log::Error("GamePlayeSoundtrackRandomizer: nie znaleziono komponentu AudioSource");
        engine::Destroy(this);
        // Destroy does not end this method, and the code below dereferences the source.
        return;
    }
    // With no clips the source keeps the clip it already has, and Play is still called.
    if (!clips.empty())
        audioSource->clip =
            clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    audioSource->Play();
}

std::vector<std::shared_ptr<engine::AudioClip>> GamePlayeSoundtrackRandomizer::LoadMusicList(
    const std::string& folder, const std::string& list) {
    std::vector<std::shared_ptr<engine::AudioClip>> out;
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) return out;
    std::ifstream file(folder + "/sounds.json");
    const nlohmann::json index = nlohmann::json::parse(file, nullptr, false);
    // The index is const, and operator[] on a const JSON object must not be given a missing key,
    // so each contains test has to come before the lookup that relies on it.
    if (!file || index.is_discarded() || !index.contains("music") || !index["music"].is_object() ||
        !index["music"].contains(list) || !index["music"][list].is_array()) {
        engine::Log::Warning("GamePlayeSoundtrackRandomizer: no music list \"" + list + "\" in " + folder +
                             "/sounds.json");
        return out;
    }
    for (const auto& entry : index["music"][list]) {
        // A bad entry drops only itself; the remaining pieces keep their order.
        if (!entry.is_string()) continue;
        const std::string name = entry.get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            continue;
        // Streamed: a piece decoded whole would hold up the scene that asks for it and keep megabytes of
        // samples.
        if (auto clip = running->audio().LoadStream(folder + "/" + name)) out.push_back(std::move(clip));
    }
    return out;
}
