/*
 * Applies the stored music volume and frame-rate mode when the object awakes, then follows changes
 * to both preferences until it is destroyed.
 */
#include "frame/MusicOnOff.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/GlobalPrefs.h"

void MusicOnOff::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource) audioSource->SetVolume(GlobalPrefs::MusicVolume());
    GlobalPrefs::OnMusicOnPrefsChanged.Subscribe([this](float v) { OnMusicOnPrefsChanged(v); }, this);
    GlobalPrefs::OnForce60FPSPrefsChanged.Subscribe([this](bool on) { OnForce60FPSChanged(on); }, this);
    OnForce60FPSChanged(GlobalPrefs::Force60FPS());
}

// The handlers capture a raw this; left subscribed, they would be called on a destroyed object at
// the next preference change.
void MusicOnOff::OnDestroy() {
    GlobalPrefs::OnMusicOnPrefsChanged.UnsubscribeAll(this);
    GlobalPrefs::OnForce60FPSPrefsChanged.UnsubscribeAll(this);
}

void MusicOnOff::OnMusicOnPrefsChanged(float volume) {
    if (audioSource) audioSource->SetVolume(volume);
}

void MusicOnOff::OnForce60FPSChanged(bool force60FPS) {
    engine::Clock& clock = engine::Engine::Current()->clock();
    // The two settings change together: on gives 1 and 60, off gives 2 and 30.
    clock.SetVSyncCount(force60FPS ? 1 : 2);
    clock.SetTargetFrameRate(force60FPS ? 60 : 30);
    engine::Log::Info("vSyncCount = " + std::to_string(clock.vSyncCount()));
    engine::Log::Info("targetFrameRate = " + std::to_string(clock.targetFrameRate()));
}
