#pragma once

#include "tools/soundgen/Synth.h"

// Measurements of a clip: peak, loudness and, for music, how its loop joins. The generator prints them
// and the tests assert them on the decoded files.
namespace soundgen {

// Highest absolute sample in dB relative to full scale; -inf for silence.
double PeakDbfs(const Audio& audio);

// K-weighted loudness (ITU-R BS.1770, as libebur128 measures it) in LUFS:
// - the loudest 400 ms window ("momentary max"): how loud an effect sounds when it plays; a clip shorter
//   than the window counts as padded with silence, so a short click is not judged louder than it is;
// - integrated with the standard gating, for music.
double MomentaryMaxLufs(const Audio& audio);
double IntegratedLufs(const Audio& audio);

// How a looping clip's end meets its start.
struct LoopSeam {
    double seamStep;     // largest sample step from the last frame to the first, over the channels
    double typicalStep;  // 99.9th percentile of the sample steps inside the clip
    double startRmsDb;   // RMS of the first 50 ms
    double endRmsDb;     // RMS of the last 50 ms
};
LoopSeam MeasureSeam(const Audio& audio);
// The seam is no larger than the clip's own steps and the start is not a cliff below the end (what
// rings at the end carries on into the start) nor silent.
bool IsSeamless(const LoopSeam& seam);

}  // namespace soundgen
