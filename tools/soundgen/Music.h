#pragma once

#include <set>
#include <string>

#include "tools/soundgen/Score.h"
#include "tools/soundgen/Synth.h"

// The instruments of the scores and the rendering of a score into a seamless stereo loop.
namespace soundgen {

const std::set<std::string>& Instruments();

// One loop of the score, exactly its written length: the score is played twice through the room and
// the second pass kept, so the tails of the last bars (notes and reverb) ring on into the first ones.
// Levelled to `loudnessLufs` integrated, peaks held under `ceiling`.
Audio RenderScore(const Score& score, double loudnessLufs, float ceiling);

}  // namespace soundgen
