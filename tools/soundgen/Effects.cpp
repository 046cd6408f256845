/*
 * Synthesises short effects by layering generated drums, struck modes and noise, and lists them in
 * tables for a caller to render. A render function fills a Track of fixed length with voices, each
 * placed by a start time in seconds and a gain, then gives the Track up to Mono for a dry
 * one-channel clip or to Room for a stereo one with reverb. Seeds are literals or derived from
 * literals, so a clip comes out the same on each run. EffectClips stores the render functions as
 * pointers, SoundTypes refers to those rows by clip name, and Level is a separate step on the
 * rendered audio.
 */
#include "tools/soundgen/Effects.h"

#include <algorithm>

#include "tools/soundgen/Analysis.h"

namespace soundgen {

namespace {

// Moves the buffer out of the track, so the track must not be used afterwards. The short ramps at
// both ends, 0.5 ms and 10 ms, keep a clip that starts or stops mid-wave from clicking.
Audio Mono(Track&& track) {
    Audio a;
    a.channels = 1;
    a.samples = std::move(track.data());
    Fade(a.samples, 0.0005, 0.01);
    return a;
}

// Runs the dry clip through Mono first, so the reverb is fed the ramped sound. Reverb has to leave
// two interleaved channels, because the fade below steps through the samples two per frame.
Audio Room(Track&& track, double size, float wet) {
    Audio a = Mono(std::move(track));
    Reverb(a, size, 0.5, wet);
    // The reverb rings past the dry sound: the last 30% of the clip fades out so it ends in silence.
    const std::size_t frames = a.frames();
    // Taken from the length after the reverb. With 1000 frames the fade covers 300; under 4 frames
    // it rounds down to 0 and the loop does nothing.
    const std::size_t fade = frames * 3 / 10;
    for (std::size_t i = 0; i < fade; ++i) {
        // The index counts back from the end: of 1000 frames, frame 999 is multiplied by 0, frame
        // 849 by 0.5 and frame 700 by almost 1, so the fade begins without a step.
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        a.samples[(frames - 1 - i) * 2] *= g;
        a.samples[(frames - 1 - i) * 2 + 1] *= g;
    }
    return a;
}

// A small coin: a bright strike and inharmonic rings; `scale` moves it up or down in pitch.
std::vector<float> Coin(double scale, std::uint32_t seed) {
    Noise rng(seed);
    // A random shift of up to 3% keeps coins of equal scale from sounding identical. At scale 1
    // the main ring falls between 3007 and 3193 Hz, and the other partials follow it.
    const double f = 3100 * scale * rng.Uniform(0.97f, 1.03f);
    std::vector<float> s = Modal({{f, 0.5f, 0.28},
                                  {f * 1.52, 0.35f, 0.2},
                                  {f * 2.09, 0.25f, 0.13},
                                  {f * 2.71, 0.15f, 0.09},
                                  {f * 0.62, 0.12f, 0.05}},
                                 0.45, seed);
    const std::vector<float> tick = NoiseBurst(0.01, 0.0002, 0.002, 2500, 12000, seed + 1);
    // Adds the strike in place, so the rings must last at least as long as the tick: 0.45 s
    // against 0.01 s here.
    for (std::size_t i = 0; i < tick.size(); ++i) s[i] += 0.6f * tick[i];
    return s;
}

// A hard wooden knock (gavel, table, button).
std::vector<float> Wood(double scale, double decay, std::uint32_t seed) {
    // Higher modes are quieter and die sooner, which gives the dull end of a wooden knock. The
    // length follows the decay: 0.05 gives 0.4 s.
    std::vector<float> s = Modal({{310 * scale, 0.5f, decay * 1.4},
                                  {760 * scale, 0.45f, decay},
                                  {1420 * scale, 0.3f, decay * 0.6},
                                  {2350 * scale, 0.15f, decay * 0.4}},
                                 decay * 8, seed);
    const std::vector<float> hit = NoiseBurst(0.012, 0.0002, 0.003, 400, 6000, seed + 1);
    // Indexes the knock by the length of the 12 ms hit, so decay * 8 must not fall below 0.012 s.
    // The shortest decay used here, 0.01, gives 0.08 s.
    for (std::size_t i = 0; i < hit.size(); ++i) s[i] += 0.5f * hit[i];
    return s;
}

// A blade meeting a blade: high inharmonic metal rings over a noisy scrape.
std::vector<float> Clash(double scale, std::uint32_t seed) {
    // The modes are not whole multiples of the lowest (2960 / 1870 is about 1.58), so the ear
    // hears metal rather than a note. The scale moves the rings but leaves the scrape's band where
    // it is.
    std::vector<float> s = Modal({{1870 * scale, 0.35f, 0.35},
                                  {2960 * scale, 0.3f, 0.28},
                                  {4310 * scale, 0.25f, 0.2},
                                  {5730 * scale, 0.2f, 0.14},
                                  {7420 * scale, 0.15f, 0.1},
                                  {9050 * scale, 0.1f, 0.06}},
                                 1.4, seed);
    const std::vector<float> scrape = NoiseBurst(0.12, 0.0005, 0.025, 2000, 14000, seed + 1);
    for (std::size_t i = 0; i < scrape.size(); ++i) s[i] += 0.9f * scrape[i];
    return s;
}

// A mallet note with marimba-like partials.
std::vector<float> Mallet(double freq, double decay, std::uint32_t seed) {
    // The two upper partials die much faster than the fundamental: with a decay of 0.2 they get
    // 0.06 and 0.024, so the bright strike soon leaves a plain tone.
    return Modal({{freq, 0.6f, decay}, {freq * 3.93, 0.18f, decay * 0.3}, {freq * 9.2, 0.05f, decay * 0.12}},
                 decay * 6, seed, 0.002);
}

// Noise through a band-pass whose centre glides from `fromHz` to `toHz`: swishes and whooshes.
std::vector<float> Sweep(double seconds, double fromHz, double toHz, double q, double attack,
                         std::uint32_t seed) {
    std::vector<float> s(Frames(seconds));
    Noise rng(seed);
    Biquad band = Biquad::BandPass(fromHz, q);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(s.size());
        // The centre moves by equal ratios, not equal steps in Hz, so the glide sounds even: from
        // 500 to 2600 Hz it passes about 1140 Hz halfway. Both ends must be above zero. Setting
        // the filter once in 32 samples saves work and is still a fine step.
        if (i % 32 == 0) band.SetBandPass(fromHz * std::pow(toHz / fromHz, u), q);
        // The attack is a fraction of the sweep, not a time: 0.55 of a 0.22 s sweep peaks at 0.121
        // s. The level rises in a straight line and falls as a square, so halfway down it is at a
        // quarter.
        const double env = u < attack ? u / attack : std::pow(1 - (u - attack) / (1 - attack), 2);
        s[i] = band.Process(rng.Next()) * static_cast<float>(env);
    }
    return s;
}

// Noise carries most of the sound and three high modes add a metallic ring. Both layers get the
// same length and attack, so they start together and the ring can be indexed by the noise's size.
std::vector<float> Cymbal(double seconds, double attack, double decay, std::uint32_t seed) {
    std::vector<float> s = NoiseBurst(seconds, attack, decay, 3500, 15000, seed);
    const std::vector<float> ring =
        Modal({{5230, 0.1f, decay}, {6870, 0.08f, decay}, {8420, 0.06f, decay}}, seconds, seed + 1, attack);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.7f * s[i] + ring[i];
    return s;
}

Audio ClickSound() {
    Track t(0.16);
    // A firm wooden tick with a little body, so it is heard as a press, not a crackle.
    t.Mix(Wood(2.0, 0.028, 11), 0, 0.9f);
    // A low mode at 520 Hz supplies the body, below the knock's lowest mode, which scale 2.0 puts
    // at 620 Hz.
    t.Mix(Modal({{520, 0.5f, 0.03}}, 0.15, 13), 0, 0.8f);
    t.Mix(NoiseBurst(0.006, 0.0002, 0.0012, 1500, 9000, 12), 0, 0.5f);
    return Mono(std::move(t));
}

Audio CardSelectionSound() {
    Track t(0.4);
    // The card slides across the others, then settles with a soft paper snap.
    t.Mix(Sweep(0.22, 900, 5200, 1.4, 0.55, 21), 0, 1.0f);
    // The snap and the light knock share the start 0.21, just before the 0.22 s sweep runs out, so
    // no gap opens between slide and landing.
    t.Mix(NoiseBurst(0.03, 0.0003, 0.006, 700, 5000, 22), 0.21, 0.7f);
    t.Mix(Wood(3.0, 0.01, 23), 0.21, 0.25f);
    return Mono(std::move(t));
}

Audio PopUpShowSound() {
    Track t(0.7);
    // The sweep and the two notes both rise, the second note seven semitones above the first.
    // PopUpHideSound uses the same two pitches in reverse order over a falling sweep, so the two
    // sounds are heard as a pair.
    t.Mix(Sweep(0.25, 500, 2600, 2.0, 0.7, 31), 0, 0.45f);
    t.Mix(Mallet(NoteHz(76), 0.16, 32), 0.03, 0.8f);
    t.Mix(Mallet(NoteHz(83), 0.2, 33), 0.11, 0.8f);
    return Room(std::move(t), 0.3, 0.25f);
}

Audio PopUpHideSound() {
    Track t(0.6);
    // Peaks early, at 0.3 of its length, where the opening sweep builds up to 0.7: this one
    // leaves, that one arrives.
    t.Mix(Sweep(0.22, 2400, 500, 2.0, 0.3, 41), 0, 0.45f);
    t.Mix(Mallet(NoteHz(83), 0.14, 42), 0.0, 0.7f);
    t.Mix(Mallet(NoteHz(76), 0.16, 43), 0.08, 0.7f);
    return Room(std::move(t), 0.3, 0.25f);
}

Audio SelectArmiesSound() {
    Track t(0.6);
    // Soldiers stand to: a rattle of mail and buckles over a drum tap.
    t.Mix(Drum(240, 150, 0.4, 0.09, 0.5f, 51), 0, 0.8f);
    Noise rng(52);
    for (int i = 0; i < 14; ++i) {
        const double f = rng.Uniform(3800, 8800);
        // Multiplying two random draws crowds the starts towards zero: the average is 0.25 rather
        // than 0.5, so a typical buckle sounds near 0.05 s and none later than 0.17 s. The rattle
        // is dense at first and then thins.
        t.Mix(Modal({{f, 0.2f, 0.025}, {f * 1.41, 0.12f, 0.018}}, 0.1, 60 + i),
              0.01 + 0.16 * rng.Uniform(0, 1) * rng.Uniform(0, 1));
    }
    t.Mix(NoiseBurst(0.2, 0.01, 0.05, 3000, 12000, 53), 0.0, 0.25f);
    return Mono(std::move(t));
}

Audio MoveArmiesSound() {
    Track t(1.3);
    // Marching feet on gravel, on a snare's beat.
    Noise rng(61);
    for (int step = 0; step < 5; ++step) {
        // The steps fall at 0.02, 0.24, 0.46, 0.68 and 0.90 s. Three men land up to 25 ms after
        // each, so a step sounds like a group and not one heavy foot.
        const double at = 0.02 + step * 0.22;
        for (int man = 0; man < 3; ++man) {
            const double off = at + rng.Uniform(0, 0.025);
            // The thud and the gravel below share one offset, so they are heard as a single foot.
            // Step and man are combined in the seed to give the 15 footfalls different noise.
            t.Mix(Drum(120, 55, 0.15, 0.05, 0.2f, 70 + step * 3 + man), off, 0.5f);
            t.Mix(NoiseBurst(0.08, 0.002, 0.03, 400, 3500, 90 + step * 3 + man), off, 0.45f);
        }
        // Steps 0, 2 and 4 get the snare, placed exactly on the beat without the men's random
        // delay, which keeps the march steady.
        if (step % 2 == 0) {
            t.Mix(NoiseBurst(0.15, 0.0005, 0.05, 1800, 9000, 110 + step), at, 0.35f);
            t.Mix(Drum(330, 190, 0.15, 0.05, 0.3f, 120 + step), at, 0.35f);
        }
    }
    return Mono(std::move(t));
}

Audio SailArmiesSound() {
    Track t(1.8);
    // A wave swells and breaks; oars dip twice with a splash and drops.
    {
        std::vector<float> wave(Frames(1.8));
        Noise rng(131);
        Biquad low = Biquad::LowPass(400, 0.8);
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(wave.size());
            // The cutoff climbs from 300 Hz to 1800 Hz at about 0.69 s and is back at 300 Hz by
            // about 1.38 s. The min holds it there; without it the sine would turn negative and
            // take the cutoff below zero.
            if (i % 64 == 0)
                low.SetLowPass(300 + 1500 * std::sin(std::numbers::pi * std::min(1.0, u * 1.3)), 0.8);
            // The second factor moves between 0.2 and 1, which makes two swells: about 0.59 at a
            // fifth of the clip, down to 0.19 at three fifths, up to 0.35 at four fifths, then
            // silence.
            const double env =
                std::sin(std::numbers::pi * u) * (0.6 + 0.4 * std::sin(std::numbers::pi * u * 2.5));
            wave[i] = low.Process(rng.Next()) * static_cast<float>(std::max(0.0, env));
        }
        t.Mix(wave, 0, 1.3f);
    }
    for (double at : {0.3, 0.95}) {
        // Gives 30 and 95, so the two dips use different seeds: 170 and 235 for the splashes, 180
        // and 245 for the drops.
        const auto seed = static_cast<std::uint32_t>(at * 100);
        t.Mix(NoiseBurst(0.35, 0.01, 0.09, 700, 7000, 140 + seed), at, 0.5f);
        Noise rng(150 + seed);
        for (int d = 0; d < 6; ++d) {
            // A water drop: a short sine whose pitch rises.
            const double f0 = rng.Uniform(500, 1200);
            std::vector<float> drop(Frames(0.05));
            double phase = 0;
            for (std::size_t i = 0; i < drop.size(); ++i) {
                const double tt = static_cast<double>(i) / kSampleRate;
                // The pitch climbs by 40% over the 50 ms, for instance from 1000 to 1400 Hz.
                // Adding up the phase sample by sample keeps the wave continuous while the
                // frequency changes.
                phase += kTwoPi * f0 * (1 + 8 * tt) / kSampleRate;
                drop[i] = static_cast<float>(std::sin(phase)) * Strike(tt, 0.001, 0.012);
            }
            t.Mix(drop, at + 0.04 + rng.Uniform(0, 0.25), 0.25f);
        }
    }
    return Mono(std::move(t));
}

Audio DestroyArmiesSound() {
    Track t(1.6);
    t.Mix(Drum(160, 60, 0.5, 0.08, 0.6f, 161), 0, 0.6f);
    t.Mix(Clash(1.0, 162), 0.0, 0.8f);
    // The falling swish runs from 0.17 to 0.32 s, so it bridges the two clashes and is still
    // sounding when the second lands at 0.3 s.
    t.Mix(Sweep(0.15, 6000, 2500, 3.0, 0.3, 163), 0.17, 0.5f);
    t.Mix(Clash(1.13, 164), 0.3, 0.9f);
    t.Mix(Drum(140, 50, 0.7, 0.12, 0.5f, 165), 0.3, 0.6f);
    return Room(std::move(t), 0.35, 0.2f);
}

Audio RecruitArmiesSound() {
    Track t(1.4);
    // War drums gather the new troops; a horn answers.
    const double hits[] = {0.0, 0.15, 0.3, 0.375, 0.45};
    // The gaps halve from 0.15 to 0.075 s while the gain climbs from 0.45 to 0.85, and the horns
    // enter on the last hit. The count here must match the number of entries in hits.
    for (int i = 0; i < 5; ++i) {
        t.Mix(Drum(150, 68, 0.5, 0.16, 0.4f, 170 + static_cast<std::uint32_t>(i)), hits[i], 0.45f + 0.1f * i);
    }
    t.Mix(Brass(NoteHz(55), 0.35, 0.2, 0.9f, 180), 0.45, 0.35f);
    t.Mix(Brass(NoteHz(62), 0.35, 0.2, 0.9f, 181), 0.45, 0.25f);
    return Room(std::move(t), 0.4, 0.2f);
}

Audio BuildCitySound() {
    Track t(1.4);
    // Hammer on stone and timber, three blows, then a block set down.
    Noise rng(190);
    for (int i = 0; i < 3; ++i) {
        // Drawn once per blow, so ring, knock and dust start together. The third blow comes at
        // 0.52 s at the latest, which leaves a pause before the block lands at 0.82 s.
        const double at = 0.02 + i * 0.24 + rng.Uniform(0, 0.02);
        t.Mix(Modal({{3350, 0.3f, 0.05}, {5100, 0.2f, 0.03}}, 0.2, 191 + i), at, 0.6f);
        t.Mix(Wood(1.3 + 0.05 * i, 0.035, 200 + i), at, 0.9f);
        t.Mix(NoiseBurst(0.05, 0.0003, 0.01, 800, 9000, 210 + i), at, 0.5f);
    }
    t.Mix(Drum(95, 48, 0.5, 0.1, 0.7f, 220), 0.82, 0.8f);
    t.Mix(NoiseBurst(0.25, 0.003, 0.06, 200, 3000, 221), 0.82, 0.5f);
    return Room(std::move(t), 0.25, 0.15f);
}

// A horn figure: (midi, start, length) notes.
struct HornNote {
    int midi;
    // Seconds from the start of the clip. Notes with the same start form a chord.
    double at;
    double held;
};
// The notes take consecutive seeds from the one given, so a list of eight starting at 350 uses 350
// to 357. Callers space their starting seeds to keep the parts of a chord from sharing one.
void Fanfare(Track& t, const std::vector<HornNote>& notes, float gain, std::uint32_t seed) {
    for (const HornNote& n : notes) t.Mix(Brass(NoteHz(n.midi), n.held, 0.25, 1.0f, seed++), n.at, gain);
}

Audio ConquerRegionSound() {
    Track t(1.5);
    Fanfare(t, {{67, 0.0, 0.11}, {72, 0.13, 0.11}, {76, 0.26, 0.5}}, 0.5f, 230);
    // A lower voice joins an octave under the last note, together with the drum, so the figure
    // lands with weight.
    Fanfare(t, {{64, 0.26, 0.5}}, 0.3f, 240);
    t.Mix(Drum(140, 65, 0.6, 0.2, 0.4f, 241), 0.26, 0.6f);
    return Room(std::move(t), 0.5, 0.25f);
}

Audio ConquerContinentSound() {
    Track t(2.8);
    Fanfare(
        t,
        {{60, 0.0, 0.1}, {64, 0.12, 0.1}, {67, 0.24, 0.1}, {72, 0.36, 0.22}, {67, 0.6, 0.1}, {72, 0.72, 1.0}},
        0.45f, 250);
    Fanfare(t, {{64, 0.72, 1.0}, {60, 0.72, 1.0}, {55, 0.72, 1.0}}, 0.25f, 260);
    // A roll of ten strokes, 36 ms apart, growing from 0.15 to 0.33 in gain. The last is at 0.684
    // s and the next would fall on 0.72 s, where the chord and the big drum come in.
    for (int i = 0; i < 10; ++i)
        t.Mix(Drum(110, 58, 0.3, 0.08, 0.3f, 270 + i), 0.36 + i * 0.036, 0.15f + 0.02f * i);
    t.Mix(Drum(110, 52, 1.2, 0.4, 0.4f, 285), 0.72, 0.7f);
    t.Mix(Cymbal(1.6, 0.01, 0.5, 286), 0.72, 0.3f);
    return Room(std::move(t), 0.6, 0.3f);
}

Audio DecreaseBidSound() {
    Track t(0.5);
    // A coin taken off the pile: the second clink falls.
    t.Mix(Coin(1.0, 300), 0, 0.7f);
    // The fall survives Coin's random 3%: the first main ring is at least 3007 Hz and this one at
    // most about 2618 Hz.
    t.Mix(Coin(0.82, 301), 0.075, 0.55f);
    return Mono(std::move(t));
}

Audio IncreaseBidSound() {
    Track t(0.5);
    // A coin dropped on the pile: the second clink rises.
    t.Mix(Coin(0.9, 310), 0, 0.55f);
    // Even with the random shift this coin stays above the first: at least about 3428 Hz against
    // at most about 2874 Hz.
    t.Mix(Coin(1.14, 311), 0.065, 0.7f);
    return Mono(std::move(t));
}

Audio EndBidSound() {
    Track t(1.4);
    // The gavel falls twice; a bell closes the bidding.
    t.Mix(Wood(0.9, 0.05, 320), 0, 0.8f);
    t.Mix(Wood(0.9, 0.05, 321), 0.17, 0.9f);
    // The bell comes 0.17 s after the second blow, the same gap as between the blows. Its upper
    // partials are weaker and shorter, so the strike is bright and the tail is a clear tone.
    t.Mix(Modal({{NoteHz(84), 0.4f, 0.7}, {NoteHz(84) * 2.76, 0.15f, 0.3}, {NoteHz(84) * 5.4, 0.08f, 0.15}},
                1.1, 322),
          0.34, 0.5f);
    return Room(std::move(t), 0.4, 0.2f);
}

Audio CoinsChestSound() {
    Track t(1.8);
    // The chest bursts: a thump and a crack, then a shower of coins that thins out.
    t.Mix(Drum(110, 42, 0.5, 0.12, 0.8f, 330), 0, 0.9f);
    t.Mix(NoiseBurst(0.2, 0.0005, 0.04, 300, 6000, 331), 0, 0.6f);
    Noise rng(332);
    for (int i = 0; i < 28; ++i) {
        // The power pulls the starts forward: a draw of 0.5 gives about 0.36 s rather than 0.53 s.
        // Coins therefore crowd together after the burst and the last start near 1.03 s.
        const double at = 0.03 + 1.0 * std::pow(rng.Uniform(0, 1), 1.6);
        // Later coins are quieter: before the random factor the gain goes from about 0.48 at 0.03
        // s to 0.11 at 1.03 s. The generator is shared, so adding or moving a draw changes the
        // coins after it.
        const float gain = static_cast<float>(0.5 * std::exp(-at / 0.7)) * rng.Uniform(0.5f, 1.0f);
        t.Mix(Coin(rng.Uniform(0.8f, 1.3f), 340 + static_cast<std::uint32_t>(i)), at, gain);
    }
    return Room(std::move(t), 0.3, 0.15f);
}

Audio GameEndSound() {
    Track t(4.2);
    // The victory fanfare: a call, an answer in harmony, the held major chord over timpani and cymbal.
    Fanfare(t,
            {{67, 0.0, 0.14},
             {67, 0.18, 0.14},
             {67, 0.36, 0.14},
             {72, 0.54, 0.5},
             {71, 1.08, 0.14},
             {72, 1.26, 0.14},
             {74, 1.44, 0.14},
             {76, 1.62, 1.5}},
            0.45f, 350);
    // The answering voice stays silent through the three opening notes, then moves at the same
    // starts as the melody and below it, ending on 72 under 76.
    Fanfare(t, {{64, 0.54, 0.5}, {67, 1.08, 0.14}, {69, 1.26, 0.14}, {71, 1.44, 0.14}, {72, 1.62, 1.5}},
            0.28f, 370);
    Fanfare(t, {{48, 0.54, 0.5}, {55, 1.08, 0.5}, {48, 1.62, 1.5}, {60, 1.62, 1.5}}, 0.3f, 380);
    // One seed for all three taps makes them identical, one under each opening note.
    for (double at : {0.0, 0.18, 0.36}) t.Mix(Drum(220, 160, 0.2, 0.05, 0.5f, 390), at, 0.3f);
    t.Mix(Drum(100, 55, 1.0, 0.35, 0.4f, 391), 0.54, 0.6f);
    // Twelve strokes, 45 ms apart, swell from 0.12 to 0.34 in gain. The last is at 1.575 s and the
    // next would fall on 1.62 s, where the final chord, drum and cymbal enter.
    for (int i = 0; i < 12; ++i)
        t.Mix(Drum(100, 55, 0.3, 0.1, 0.3f, 392 + i), 1.08 + i * 0.045, 0.12f + 0.02f * i);
    t.Mix(Drum(100, 50, 1.6, 0.5, 0.4f, 410), 1.62, 0.8f);
    t.Mix(Cymbal(2.2, 0.01, 0.8, 411), 1.62, 0.35f);
    return Room(std::move(t), 0.7, 0.3f);
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. No
// audio is made until a caller invokes a row's render pointer.
const std::vector<EffectClip>& EffectClips() {
    static const std::vector<EffectClip> clips{
        {"clickClip", "click.ogg", ClickSound},
        {"cardSelectionClip", "cardSelection.ogg", CardSelectionSound},
        {"popUpShowClip", "popUpShow.ogg", PopUpShowSound},
        {"popUpHideClip", "popUpHide.ogg", PopUpHideSound},
        {"selectArmiesClip", "selectArmies.ogg", SelectArmiesSound},
        {"moveArmiesClip", "moveArmies.ogg", MoveArmiesSound},
        {"sailArmiesClip", "sailArmies.ogg", SailArmiesSound},
        {"destroyArmiesClip", "destroyArmies.ogg", DestroyArmiesSound},
        {"recruitArmiesClip", "recruitArmies.ogg", RecruitArmiesSound},
        {"buildCityClip", "buildCity.ogg", BuildCitySound},
        {"conquerRegionClip", "conquerRegion.ogg", ConquerRegionSound},
        {"conquerContinentClip", "conquerContinent.ogg", ConquerContinentSound},
        {"decreaseBidValueClip", "decreaseBidValue.ogg", DecreaseBidSound},
        {"increaseBidValueClip", "increaseBidValue.ogg", IncreaseBidSound},
        {"endBidClip", "endBid.ogg", EndBidSound},
        {"coinsChestExplosionClip", "coinsChestExplosion.ogg", CoinsChestSound},
        {"gameEndClip", "gameEnd.ogg", GameEndSound},
    };
    return clips;
}

// The clip names are plain strings that must match a clip in EffectClips; the compiler does not
// check them. There are 18 types for 17 clips because BidConfirm shares clickClip.
const std::vector<SoundTypeEntry>& SoundTypes() {
    static const std::vector<SoundTypeEntry> types{
        {1, "Click", "clickClip"},
        {2, "CardSelection", "cardSelectionClip"},
        {3, "PopUpShow", "popUpShowClip"},
        {4, "PopUpHide", "popUpHideClip"},
        {5, "SelectArmies", "selectArmiesClip"},
        {6, "MoveArmies", "moveArmiesClip"},
        {7, "SailArmies", "sailArmiesClip"},
        {8, "DestroyArmies", "destroyArmiesClip"},
        {9, "PlaceNewArmies", "recruitArmiesClip"},
        {10, "BuildCity", "buildCityClip"},
        {11, "ConquerRegion", "conquerRegionClip"},
        {12, "ConquerContinent", "conquerContinentClip"},
        {13, "DecreaseBidValue", "decreaseBidValueClip"},
        {14, "IncreaseBidValue", "increaseBidValueClip"},
        {15, "BidConfirm", "clickClip"},
        {16, "EndBid", "endBidClip"},
        {17, "CoinsChestExplosion", "coinsChestExplosionClip"},
        {18, "GameEnd", "gameEndClip"},
    };
    return types;
}

void Level(Audio& audio, double loudnessLufs, float ceiling) {
    // Limiting takes some loudness off; a few rounds settle on the target.
    for (int round = 0; round < 4; ++round) {
        // Measured afresh in each round, because the limiter of the round before may have lowered
        // the loudness. A clip 6 dB too quiet gets a gain of about 2.
        const double error = loudnessLufs - MomentaryMaxLufs(audio);
        // Within 0.1 dB the clip is left as it is. If the ceiling keeps it from the target, the
        // loop still ends after the fourth round.
        if (std::fabs(error) < 0.1) break;
        const auto gain = static_cast<float>(std::pow(10.0, error / 20));
        for (float& v : audio.samples) v *= gain;
        Limit(audio, ceiling);
    }
}

}  // namespace soundgen
