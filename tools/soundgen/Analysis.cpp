/*
 * Measures generated sound: peak level, loudness through libebur128, and how well a clip joins up
 * when looped. The levels are in decibels, with minus infinity standing for silence or a meter
 * that could not be created. MeasureSeam collects the figures of a loop's joint, and IsSeamless
 * judges them against fixed limits.
 */
#include "tools/soundgen/Analysis.h"

#include <ebur128.h>

#include <algorithm>
#include <limits>

namespace soundgen {

namespace {

// Feeds `audio` (then `padSeconds` of silence) to a meter; calls `each` after every 10 ms block.
template <class Each>
double Meter(const Audio& audio, int mode, double padSeconds, Each each) {
    ebur128_state* state = ebur128_init(static_cast<unsigned>(audio.channels), kSampleRate, mode);
    if (state == nullptr) return -std::numeric_limits<double>::infinity();
    std::vector<float> padded = audio.samples;
    // Pads a copy, so the caller's audio stays unchanged.
    padded.resize(padded.size() + Frames(padSeconds) * static_cast<std::size_t>(audio.channels), 0.0f);
    const std::size_t block = kSampleRate / 100;
    const std::size_t frames = padded.size() / static_cast<std::size_t>(audio.channels);
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t at = 0; at < frames; at += block) {
        const std::size_t n = std::min(block, frames - at);
        ebur128_add_frames_float(state, padded.data() + at * static_cast<std::size_t>(audio.channels), n);
        // The callback gets the best value so far and returns the new one.
        best = each(state, best);
    }
    ebur128_destroy(&state);
    return best;
}

double RmsDb(const Audio& audio, std::size_t fromFrame, std::size_t frames) {
    double sum = 0;
    const auto ch = static_cast<std::size_t>(audio.channels);
    for (std::size_t i = fromFrame * ch; i < (fromFrame + frames) * ch; ++i)
        sum += audio.samples[i] * audio.samples[i];
    // The lower bound of 1 avoids 0/0 for an empty range, which then counts as silence.
    const double mean = sum / static_cast<double>(std::max<std::size_t>(1, frames * ch));
    return mean > 0 ? 10 * std::log10(mean) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double PeakDbfs(const Audio& audio) {
    float top = 0;
    for (float s : audio.samples) top = std::max(top, std::fabs(s));
    // Full scale is 1.0, so a peak of 0.5 gives about -6 dB.
    return top > 0 ? 20 * std::log10(top) : -std::numeric_limits<double>::infinity();
}

double MomentaryMaxLufs(const Audio& audio) {
    // The momentary window is 400 ms long, so this much silence lets the end of a short sound pass
    // through a whole window.
    return Meter(audio, EBUR128_MODE_M, 0.4, [](ebur128_state* s, double best) {
        double m = 0;
        if (ebur128_loudness_momentary(s, &m) == EBUR128_SUCCESS) best = std::max(best, m);
        return best;
    });
}

double IntegratedLufs(const Audio& audio) {
    ebur128_state* state = ebur128_init(static_cast<unsigned>(audio.channels), kSampleRate, EBUR128_MODE_I);
    if (state == nullptr) return -std::numeric_limits<double>::infinity();
    ebur128_add_frames_float(state, audio.samples.data(), audio.frames());
    double loudness = -std::numeric_limits<double>::infinity();
    ebur128_loudness_global(state, &loudness);
    ebur128_destroy(&state);
    return loudness;
}

LoopSeam MeasureSeam(const Audio& audio) {
    LoopSeam seam{0, 0, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    const std::size_t frames = audio.frames();
    const auto ch = static_cast<std::size_t>(audio.channels);
    if (frames < 2 || ch == 0) return seam;
    std::vector<float> steps;
    steps.reserve(audio.samples.size());
    for (std::size_t i = 0; i + 1 < frames; ++i) {
        for (std::size_t c = 0; c < ch; ++c)
            steps.push_back(std::fabs(audio.samples[(i + 1) * ch + c] - audio.samples[i * ch + c]));
    }
    // The 99.9th percentile, so a few rare clicks do not raise the typical step: 2000 steps give
    // rank 1998. The rank stays below the size because there is at least one step.
    const std::size_t rank = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(rank), steps.end());
    seam.typicalStep = steps[rank];
    for (std::size_t c = 0; c < ch; ++c) {
        // The jump from the last frame back to the first, per channel; the largest one counts.
        seam.seamStep =
            std::max(seam.seamStep,
                     static_cast<double>(std::fabs(audio.samples[c] - audio.samples[(frames - 1) * ch + c])));
    }
    // 50 ms at each end, or the whole clip if it is shorter.
    const std::size_t window = std::min(frames, Frames(0.05));
    seam.startRmsDb = RmsDb(audio, 0, window);
    seam.endRmsDb = RmsDb(audio, frames - window, window);
    return seam;
}

// The joint may not jump more than the sound itself does, and the start may be neither near silent
// nor over 12 dB quieter than the end. An end at -6 dB needs a start of at least -18 dB.
bool IsSeamless(const LoopSeam& seam) {
    return seam.seamStep <= seam.typicalStep && seam.startRmsDb > -50 &&
           seam.startRmsDb >= seam.endRmsDb - 12;
}

}  // namespace soundgen
