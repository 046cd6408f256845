#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

// The game's sound effects: one clip per clip field of the sound-effect player, and the sound types
// that play them.
namespace soundgen {

struct EffectClip {
    std::string clip;  // the player's clip field, "clickClip"
    std::string file;  // "click.ogg"
    Audio (*render)();
};

struct SoundTypeEntry {
    int value;
    std::string type;  // "Click"
    std::string clip;  // the clip field it plays
};

const std::vector<EffectClip>& EffectClips();
// Types 1..18; `NoSound` (0) plays nothing and is not listed.
const std::vector<SoundTypeEntry>& SoundTypes();

// Brings an effect to the common loudness (momentary max, LUFS) with its peaks under `ceiling`.
void Level(Audio& audio, double loudnessLufs, float ceiling);

}  // namespace soundgen
