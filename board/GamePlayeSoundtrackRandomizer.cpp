#include "board/GamePlayeSoundtrackRandomizer.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"

void GamePlayeSoundtrackRandomizer::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource == nullptr) {
        engine::Log::Error("GamePlayeSoundtrackRandomizer: nie znaleziono komponentu AudioSource");
        engine::Destroy(this);
        return;
    }
    if (!clips.empty())
        audioSource->clip =
            clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    audioSource->Play();
}
