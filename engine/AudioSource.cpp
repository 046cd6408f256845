/*
 * Tracks one voice per component: Play replaces it, Stop and OnDisable end it, and SetVolume
 * changes it while it sounds; without a current engine no sound is touched.
 */
#include "engine/AudioSource.h"

#include "engine/AudioDevice.h"
#include "engine/Engine.h"

namespace engine {

namespace {
AudioDevice* Device() {
    return Engine::Current() ? &Engine::Current()->audio() : nullptr;
}
}  // namespace

void AudioSource::Play() {
    AudioDevice* device = Device();
    if (device == nullptr || !clip) return;
    if (voice_ >= 0) device->Stop(voice_);
    // Play may return -1; voice_ then reads as nothing playing.
    voice_ = device->Play(*clip, volume, loop);
}

void AudioSource::Stop() {
    AudioDevice* device = Device();
    if (device != nullptr && voice_ >= 0) device->Stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = Device();
    return device != nullptr && voice_ >= 0 && device->IsPlaying(voice_);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    AudioDevice* device = Device();
    if (device != nullptr && voice_ >= 0) device->SetVolume(voice_, value);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioDevice* device = Device();
    if (device != nullptr && oneShot) device->Play(*oneShot, volume * volumeScale, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
