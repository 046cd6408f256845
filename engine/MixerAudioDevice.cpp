/*
 * Opens the audio output once in the constructor and then serves clips and voices from it; when
 * any step of opening fails, the device stays silent and its other calls return early. A loaded
 * clip carries a mixer object, Play starts it and returns a voice id, and the later calls turn
 * that id back into a slot through ChannelOf. Two tables indexed by slot, the use counts and the
 * volumes, tie these steps together. Calls into the mixer go through a table of function pointers
 * bound at run time.
 */
#include "engine/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>

#include "engine/LateLibrary.h"
#include "engine/Log.h"

namespace engine {

namespace {

// SDL_mixer is opened at run time: its decoders bring some twenty shared libraries, whose loading and
// binding would otherwise come before main. The engine starts opening it on a thread while the window
// opens; the device waits for it.
struct MixerApi {
    // The types come from the header's declarations, so a signature cannot drift from it. decltype
    // does not evaluate its operand, so naming the functions here needs no link to the library.
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
};

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The library's functions, or null when it cannot be opened or lacks one of them.
const MixerApi* OpenMixer() {
    // RTLD_NOW resolves the library's symbols here, so an unresolved function shows as a null
    // return rather than at some later call. RTLD_LOCAL keeps its symbols out of the lookup for
    // other libraries.
    void* library = ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    // Static, so the returned pointer stays valid for the rest of the process.
    static MixerApi api;
    // The chain stops at the first function that does not bind; a partly filled table is never
    // handed out.
    const bool complete = BindSymbol(library, "Mix_OpenAudio", api.OpenAudio) &&
                          BindSymbol(library, "Mix_CloseAudio", api.CloseAudio) &&
                          BindSymbol(library, "Mix_QuerySpec", api.QuerySpec) &&
                          BindSymbol(library, "Mix_AllocateChannels", api.AllocateChannels) &&
                          BindSymbol(library, "Mix_LoadWAV", api.LoadWAV) &&
                          BindSymbol(library, "Mix_FreeChunk", api.FreeChunk) &&
                          BindSymbol(library, "Mix_LoadMUS", api.LoadMUS) &&
                          BindSymbol(library, "Mix_FreeMusic", api.FreeMusic) &&
                          BindSymbol(library, "Mix_PlayChannel", api.PlayChannel) &&
                          BindSymbol(library, "Mix_PlayMusic", api.PlayMusic) &&
                          BindSymbol(library, "Mix_HaltChannel", api.HaltChannel) &&
                          BindSymbol(library, "Mix_HaltMusic", api.HaltMusic) &&
                          BindSymbol(library, "Mix_Volume", api.Volume) &&
                          BindSymbol(library, "Mix_VolumeMusic", api.VolumeMusic) &&
                          BindSymbol(library, "Mix_Playing", api.Playing) &&
                          BindSymbol(library, "Mix_PlayingMusic", api.PlayingMusic);
    return complete ? &api : nullptr;
}

// Every device of the process shares it (never closed, as the decoders keep threads).
using MixerLibrary = LateLibrary<MixerApi, OpenMixer>;

// Dereferences without a test, so call it only once Get has returned non-null. The constructor
// checks that first, and the other methods come here only after open_ is known to be true.
const MixerApi& Mix() {
    return *MixerLibrary::Get();
}

constexpr int kChannels = 32;
// The voice slot of the music stream, after the mixer channels.
constexpr int kMusicSlot = kChannels;
// Room for the slot number in the low part of a voice id; it must stay above kMusicSlot.
constexpr int kVoiceStride = 1 << 16;
// Adding 0.5 before the cast rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 +
// 0.5 = 90.1, so 90.
int ToMixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

void MixerAudioDevice::PreloadLibrary() {
    MixerLibrary::Preload();
}

// Each early return leaves open_ false and the slot tables empty, which is why the methods that
// index them test open_ first.
MixerAudioDevice::MixerAudioDevice() {
    if (MixerLibrary::Get() == nullptr) {
        Log::Warning(std::string("Audio not available: ") + kMixerLibrary + " not opened");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio not available: ") + SDL_GetError());
        return;
    }
    if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Mix_GetError is a macro for SDL_GetError, so it needs no entry in the function table.
        Log::Warning(std::string("Audio device not opened: ") + Mix_GetError());
        // The destructor does nothing for a device that did not open, so the subsystem is given
        // back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix().QuerySpec(&frequency, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("Audio device: " + std::string(driver != nullptr ? driver : "?") + ", " +
              std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels, format " +
              std::to_string(format));
    // The mixer starts with fewer channels than this; the count must match kChannels, as Play
    // refuses channels beyond it.
    Mix().AllocateChannels(kChannels);
    // One entry more than the channels, for the music slot at index 32.
    uses_.assign(kChannels + 1, 0);
    volumes_.assign(kChannels + 1, 1.0f);
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!open_) return;
    Mix().HaltChannel(-1);
    Mix().HaltMusic();
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> MixerAudioDevice::LoadClip(const std::string& path) {
    if (!open_) return nullptr;
    Mix_Chunk* chunk = Mix().LoadWAV(path.c_str());
    if (chunk == nullptr) {
        Log::Warning("Sound not loaded: " + path + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    // The clip may outlive the device. QuerySpec returns 0 once the audio is closed, and the
    // deleter then leaves the chunk alone.
    return AudioClip::Make(path, false, std::shared_ptr<void>(chunk, [](void* c) {
                               if (Mix().QuerySpec(nullptr, nullptr, nullptr) != 0)
                                   Mix().FreeChunk(static_cast<Mix_Chunk*>(c));
                           }));
}

std::shared_ptr<AudioClip> MixerAudioDevice::LoadStream(const std::string& path) {
    if (!open_) return nullptr;
    // Reads the headers only; the mixer decodes the piece as it plays it.
    Mix_Music* music = Mix().LoadMUS(path.c_str());
    if (music == nullptr) {
        Log::Warning("Music not loaded: " + path + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    // The deleter follows the same rule as in LoadClip, but has to free a Mix_Music.
    return AudioClip::Make(path, true, std::shared_ptr<void>(music, [](void* m) {
                               if (Mix().QuerySpec(nullptr, nullptr, nullptr) != 0)
                                   Mix().FreeMusic(static_cast<Mix_Music*>(m));
                           }));
}

int MixerAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    if (!open_ || !clip.data) return -1;
    // The data pointer is untyped, so this flag alone decides whether it is cast to a Mix_Music or
    // a Mix_Chunk.
    if (clip.streamed) {
        // The volume first: the mixer starts a piece at the music volume it has then. Playing ends the
        // piece before, whether or not this one starts.
        const int voice = NextVoice(kMusicSlot, volume);
        ApplyVolume(kMusicSlot);
        // The loop arguments differ: for music 1 plays once, while for a channel 0 does, as it
        // counts the repeats. In both, -1 repeats without end.
        return Mix().PlayMusic(static_cast<Mix_Music*>(clip.data.get()), loop ? -1 : 1) == 0 ? voice : -1;
    }
    // Channel -1 asks for the first free one. When all 32 are busy the call fails and the new
    // sound is dropped; no playing voice is cut off.
    const int channel = Mix().PlayChannel(-1, static_cast<Mix_Chunk*>(clip.data.get()), loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return -1;
    // The channel is known only after the start, so its volume, perhaps left from an earlier
    // voice, is set right after.
    const int voice = NextVoice(channel, volume);
    ApplyVolume(channel);
    return voice;
}

// Counting the use up makes earlier ids of the slot stop matching. The third play on channel 5
// gives 5 + 65536 * 3 = 196613. The count is taken modulo 1024, which keeps the id within an int.
int MixerAudioDevice::NextVoice(int slot, float volume) {
    volumes_[static_cast<std::size_t>(slot)] = volume;
    return slot + kVoiceStride * (++uses_[static_cast<std::size_t>(slot)] % 1024);
}

// Multiplies the slot's own volume by the master volume; the two are stored apart, so changing one
// does not lose the other.
void MixerAudioDevice::ApplyVolume(int slot) {
    const int mixVolume = ToMixVolume(volumes_[static_cast<std::size_t>(slot)] * master_);
    if (slot == kMusicSlot) {
        Mix().VolumeMusic(mixVolume);
    } else {
        Mix().Volume(slot, mixVolume);
    }
}

// Undoes NextVoice: 196613 % 65536 is slot 5 and 196613 / 65536 is use 3, which must still be the
// slot's current use. Gives -1 for a voice that has been replaced.
int MixerAudioDevice::ChannelOf(int voice) const {
    if (!open_ || voice < 0) return -1;
    const int channel = voice % kVoiceStride;
    // The range test comes first, as it guards the index into uses_.
    if (channel > kMusicSlot || voice / kVoiceStride != uses_[static_cast<std::size_t>(channel)] % 1024)
        return -1;
    return channel;
}

void MixerAudioDevice::Stop(int voice) {
    // A voice whose stream another has replaced stops nothing: its slot now belongs to the newer one.
    const int channel = ChannelOf(voice);
    // The music slot is tested first: 32 would also pass the test below, but is no mixer channel.
    if (channel == kMusicSlot) {
        Mix().HaltMusic();
    } else if (channel >= 0) {
        Mix().HaltChannel(channel);
    }
}

void MixerAudioDevice::SetVolume(int voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        volumes_[static_cast<std::size_t>(channel)] = volume;
        ApplyVolume(channel);
    }
}

bool MixerAudioDevice::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    if (channel == kMusicSlot) return Mix().PlayingMusic() != 0;
    return channel >= 0 && Mix().Playing(channel) != 0;
}

// The volume is kept even when the device is not open, so masterVolume still reports it; the slot
// tables are empty then, hence the return before the loop.
void MixerAudioDevice::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (int slot = 0; slot <= kMusicSlot; ++slot) ApplyVolume(slot);
}

}  // namespace engine
