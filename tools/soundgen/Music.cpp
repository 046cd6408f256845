/*
 * Turns a score into a levelled stereo loop with synthesised instruments. The note functions share
 * one signature, so Table can map an instrument name to any of them, and Instruments publishes the
 * same names. RenderScore calls the chosen function once per pitch, pans the mono result and adds
 * it to a buffer two loops long. Reverb runs over both passes before the first is dropped, then
 * gain and limiting follow; that order is what makes the end of the loop run into its start.
 */
#include "tools/soundgen/Music.h"

#include <algorithm>

#include "tools/soundgen/Analysis.h"

namespace soundgen {

namespace {

// A note of an instrument: `held` seconds long, may ring past it.
using Voice = std::vector<float> (*)(double freq, double held, float velocity, std::uint32_t seed);

// The extra 0.6 s is five times the 0.12 s damping constant, so the stopped string is down to
// under 1% when the buffer ends and the last fade has little left to hide.
std::vector<float> LuteNote(double freq, double held, float velocity, std::uint32_t seed) {
    std::vector<float> s = Pluck(freq, held + 0.6, 0.35, seed);
    // The string is stopped at the note's end; a body resonance warms it.
    Biquad body = Biquad::LowPass(5200, 0.8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float stop = t < held ? 1.0f : static_cast<float>(std::exp(-(t - held) / 0.12));
        s[i] = body.Process(s[i]) * stop * velocity;
    }
    Fade(s, 0.0, 0.02);
    return s;
}

// The string is never stopped: even a short note lasts 2.3 s and rings over the ones after it,
// fading in its last 0.3 s.
std::vector<float> HarpNote(double freq, double held, float velocity, std::uint32_t seed) {
    std::vector<float> s = Pluck(freq, std::max(held, 1.5) + 0.8, 0.1, seed);
    Biquad body = Biquad::LowPass(7500, 0.7);
    for (float& v : s) v = body.Process(v) * velocity * 0.9f;
    Fade(s, 0.0, 0.3);
    return s;
}

std::vector<float> FluteNote(double freq, double held, float velocity, std::uint32_t seed) {
    const double release = 0.15;
    std::vector<float> s(Frames(held + 4 * release));
    Noise rng(seed);
    Biquad breath = Biquad::BandPass(freq * 2, 2.5);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float env = Adsr(t, held, 0.07, 0.3, 0.85f, release);
        // A slight scoop up into the note, then vibrato that grows after the onset.
        const double scoop = 1 - 0.012 * std::exp(-t / 0.04);
        const double vibrato =
            1 + 0.005 * std::min(1.0, std::max(0.0, t - 0.2) / 0.4) * std::sin(kTwoPi * 5.0 * t);
        phase += kTwoPi * freq * scoop * vibrato / kSampleRate;
        const double tone = std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.07 * std::sin(3 * phase);
        // Weights the breath noise from 0.45 at the onset down towards 0.05, which gives a puff of
        // air at the start and a faint hiss under the held tone.
        const float chiff = static_cast<float>(std::exp(-t / 0.03));
        s[i] = env * velocity *
               (0.8f * static_cast<float>(tone) + (0.05f + 0.4f * chiff) * breath.Process(rng.Next()));
    }
    Fade(s, 0, release);
    return s;
}

std::vector<float> StringsNote(double freq, double held, float velocity, std::uint32_t seed) {
    const double release = 0.6;
    std::vector<float> s(Frames(held + 4 * release), 0.0f);
    Noise rng(seed);
    // Three detuned band-limited saws: a small section rather than one player.
    for (int k = 0; k < 3; ++k) {
        // The factors are 0.9965, 1 and 1.0035, so at 440 Hz the saws lie about 1.5 Hz apart and
        // beat slowly. Random start phases and different vibrato rates keep them from moving as
        // one.
        const double detune = 1 + 0.0035 * (k - 1);
        double phase = rng.Uniform(0, 1);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double vib = 1 + 0.003 * std::sin(kTwoPi * (5.3 + 0.4 * k) * t + k);
            // The step is in cycles per sample, not radians, to match the phase, which starts
            // between 0 and 1.
            const double step = freq * detune * vib / kSampleRate;
            s[i] += static_cast<float>(SawStep(phase, step)) * 0.3f;
        }
    }
    Biquad soft = Biquad::LowPass(3800, 0.6);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        s[i] = soft.Process(s[i]) * Adsr(t, held, 0.28, 0.5, 0.9f, release) * velocity;
    }
    Fade(s, 0, release);
    return s;
}

std::vector<float> BassNote(double freq, double held, float velocity, std::uint32_t seed) {
    std::vector<float> s = Pluck(freq, held + 0.4, 0.5, seed);
    Biquad dark = Biquad::LowPass(900, 0.8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float stop = t < held ? 1.0f : static_cast<float>(std::exp(-(t - held) / 0.08));
        // A sine at the note's own pitch, added after the low-pass, so the fundamental stays firm
        // while the plucked string above it is darkened.
        const float sub = static_cast<float>(std::sin(kTwoPi * freq * t)) * Strike(t, 0.004, 1.2);
        s[i] = (dark.Process(s[i]) + 0.6f * sub) * stop * velocity;
    }
    Fade(s, 0.0, 0.02);
    return s;
}

// The modulation fades with 0.35 and the level with 0.9, so the clangorous start thins to nearly a
// pure tone. A note lasts at least 2.2 s however short it is written. The seed goes unused and is
// there to fit the Voice signature.
std::vector<float> BellNote(double freq, double held, float velocity, std::uint32_t seed) {
    // FM bell: an inharmonic modulator whose index fades with the strike.
    std::vector<float> s(Frames(std::max(held, 1.2) + 1.0));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = Strike(t, 0.002, 0.9);
        const double index = 1.8 * Strike(t, 0.002, 0.35);
        s[i] = static_cast<float>(env *
                                  std::sin(kTwoPi * freq * t + index * std::sin(kTwoPi * freq * 3.5 * t))) *
               velocity * 0.7f;
    }
    Fade(s, 0.0, 0.2);
    (void)seed;
    return s;
}

// Velocity acts twice: it raises Brass's fourth argument from 0.7 at 0 to 1.2 at 1, and it scales
// the result.
std::vector<float> HornNote(double freq, double held, float velocity, std::uint32_t seed) {
    std::vector<float> s = Brass(freq, held, 0.18, 0.7f + 0.5f * velocity, seed);
    for (float& v : s) v *= velocity * 0.8f;
    return s;
}

// Low pitches are a frame drum, middle ones a small drum, high ones a tambourine.
std::vector<float> DrumNote(double freq, double held, float velocity, std::uint32_t seed) {
    std::vector<float> s;
    // The pitch picks the drum but does not tune it: 65 Hz gives the frame drum, 131 Hz the small
    // drum and 262 Hz the tambourine. The written length has no effect.
    if (freq < 90) {
        s = Drum(140, 62, 0.9, 0.28, 0.35f, seed);
    } else if (freq < 200) {
        s = Drum(260, 150, 0.5, 0.12, 0.6f, seed);
    } else {
        s = NoiseBurst(0.35, 0.002, 0.06, 5000, 14000, seed);
        const std::vector<float> jingle =
            Modal({{6100, 0.25f, 0.07}, {7300, 0.2f, 0.05}, {8900, 0.15f, 0.04}}, 0.35, seed + 1);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.8f * s[i] + jingle[i];
    }
    for (float& v : s) v *= velocity;
    (void)held;
    return s;
}

// The one list of instruments. A row added here also appears in Instruments and can be used by
// RenderScore.
const std::vector<std::pair<std::string, Voice>>& Table() {
    static const std::vector<std::pair<std::string, Voice>> table{
        {"lute", LuteNote}, {"harp", HarpNote}, {"flute", FluteNote}, {"strings", StringsNote},
        {"bass", BassNote}, {"bell", BellNote}, {"horn", HornNote},   {"drum", DrumNote}};
    return table;
}

}  // namespace

const std::set<std::string>& Instruments() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n;
        for (const auto& [name, voice] : Table()) n.insert(name);
        return n;
    }();
    return names;
}

Audio RenderScore(const Score& score, double loudnessLufs, float ceiling) {
    // Seconds per beat: a tempo of 120 gives 0.5. The tempo must not be zero.
    const double beat = 60.0 / score.tempo;
    const std::size_t loop = Frames(score.loopSeconds());
    std::vector<float> left(loop * 2, 0.0f), right(loop * 2, 0.0f);
    std::uint32_t seed = 1;
    for (const ScoreVoice& voice : score.voices) {
        // The score must name an instrument from Instruments, since the entry found is used
        // directly below.
        const auto it = std::find_if(Table().begin(), Table().end(),
                                     [&](const auto& e) { return e.first == voice.instrument; });
        // Constant-power panning: -1 is fully left, 1 fully right, and 0 gives both sides about
        // 0.707, so a voice keeps its loudness wherever it is placed.
        const float l = static_cast<float>(std::cos((voice.pan + 1) * std::numbers::pi / 4));
        const float r = static_cast<float>(std::sin((voice.pan + 1) * std::numbers::pi / 4));
        for (const ScoreNote& note : voice.notes) {
            for (int pitch : note.pitches) {
                // The same seed in both passes: the two passes are identical, so the loop is too.
                const std::uint32_t noteSeed = seed++;
                // A separate generator for the velocity, which drops by up to 8%. Seeds count up
                // pitch by pitch, so inserting a note changes the variation of the ones after it.
                Noise human(noteSeed * 7919u);
                const float velocity = note.velocity * human.Uniform(0.92f, 1.0f);
                // Holding 98% of the written length leaves a small gap between repeated notes: 10
                // ms for one beat at tempo 120.
                const std::vector<float> sound =
                    it->second(NoteHz(pitch), note.beats * beat * 0.98, velocity, noteSeed);
                for (int pass = 0; pass < 2; ++pass) {
                    const std::size_t start =
                        Frames(note.beat * beat) + static_cast<std::size_t>(pass) * loop;
                    // What runs past the second pass is cut, as the first pass has already
                    // supplied it. In a 10 s loop, a 2.5 s sound at 9.5 s fills the first 2 s of
                    // the second pass, and its repeat at 19.5 s stops at 20 s.
                    for (std::size_t i = 0; i < sound.size() && start + i < left.size(); ++i) {
                        left[start + i] += sound[i] * voice.gain * l;
                        right[start + i] += sound[i] * voice.gain * r;
                    }
                }
            }
        }
    }
    Audio mix;
    mix.channels = 2;
    mix.samples.resize(loop * 4);
    for (std::size_t i = 0; i < loop * 2; ++i) {
        mix.samples[2 * i] = left[i];
        mix.samples[2 * i + 1] = right[i];
    }
    Reverb(mix, 0.85, 0.5, score.reverb);

    Audio out;
    out.channels = 2;
    // Two samples per frame, so loop * 2 skips exactly the first pass, which lacks the tails of a
    // previous round. Loudness is then measured on the kept pass alone.
    out.samples.assign(mix.samples.begin() + static_cast<long>(loop * 2), mix.samples.end());
    const double gain = std::pow(10.0, (loudnessLufs - IntegratedLufs(out)) / 20);
    // Limited as two copies end to end, the second kept: the limiter then sees across the seam.
    Audio twice;
    twice.channels = 2;
    twice.samples = out.samples;
    twice.samples.insert(twice.samples.end(), out.samples.begin(), out.samples.end());
    for (float& v : twice.samples) v *= static_cast<float>(gain);
    Limit(twice, ceiling);
    // Keeps the second copy, whose first samples were limited with the end of the loop just before
    // them.
    out.samples.assign(twice.samples.begin() + static_cast<long>(loop * 2), twice.samples.end());
    return out;
}

}  // namespace soundgen
