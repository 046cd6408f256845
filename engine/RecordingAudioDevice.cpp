/*
 * Writes each device call as a line of text and tracks which voices would be sounding, without any
 * audio. Play adds a voice to the map, IsPlaying looks it up, and Stop, a newer stream or
 * FinishOneShots takes it out.
 */
#include "engine/RecordingAudioDevice.h"

#include <cstdio>

namespace engine {

namespace {
// Two fixed decimals keep the lines comparable as text: 0.5 becomes 0.50.
std::string Fixed(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}
}  // namespace

std::shared_ptr<AudioClip> RecordingAudioDevice::LoadClip(const std::string& path) {
    calls_.push_back("load " + path);
    return AudioClip::Make(path, false, nullptr);
}

std::shared_ptr<AudioClip> RecordingAudioDevice::LoadStream(const std::string& path) {
    calls_.push_back("stream " + path);
    return AudioClip::Make(path, true, nullptr);
}

int RecordingAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    calls_.push_back("play " + clip.name + " " + Fixed(volume) + (loop ? " loop" : " once"));
    const int voice = nextVoice_++;
    playing_[voice] = {clip.name, loop};
    // Only one stream plays at a time. The first erase uses -1, which matches nothing, as ids
    // start at 1.
    if (clip.streamed) {
        playing_.erase(streamVoice_);
        streamVoice_ = voice;
    }
    return voice;
}

// The call is recorded even when the voice is unknown or has ended.
void RecordingAudioDevice::Stop(int voice) {
    calls_.push_back("stop " + std::to_string(voice));
    playing_.erase(voice);
}

void RecordingAudioDevice::SetVolume(int voice, float volume) {
    calls_.push_back("volume " + std::to_string(voice) + " " + Fixed(volume));
}

bool RecordingAudioDevice::IsPlaying(int voice) const {
    return playing_.count(voice) > 0;
}

void RecordingAudioDevice::SetMasterVolume(float volume) {
    master_ = volume;
    calls_.push_back("master " + Fixed(volume));
}

void RecordingAudioDevice::FinishOneShots() {
    std::erase_if(playing_, [](const auto& entry) { return !entry.second.loop; });
}

}  // namespace engine
