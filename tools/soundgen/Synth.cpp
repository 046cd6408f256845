/*
 * Makes sounds by calculation and processes them. The generators (Modal, NoiseBurst, Drum, Brass,
 * Pluck) each return a new mono buffer, shaped by the Strike and Adsr envelopes and the Biquad
 * filters, with randomness drawn from a seed the caller gives. Track::Mix adds such buffers into a
 * longer one. Reverb and Limit then work in place on interleaved samples, while NormalizePeak and
 * Fade take a plain buffer. Times are in seconds and frequencies in Hz throughout.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <array>
#include <deque>

namespace soundgen {

// Adds to what is there. A negative start is moved to zero rather than cutting the beginning of
// the part, and whatever runs past the end is dropped, since the track doesn't grow.
void Track::Mix(const std::vector<float>& part, double at, float gain) {
    const std::size_t start = Frames(std::max(0.0, at));
    for (std::size_t i = 0; i < part.size() && start + i < data_.size(); ++i)
        data_[start + i] += part[i] * gain;
}

// A straight rise to 1, then an exponential fall in which `decay` is the time to drop to about
// 37%. With an attack of zero the rising branch is never entered, so nothing is divided by zero.
float Strike(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float Adsr(double t, double held, double attack, double decay, float sustain, double release) {
    if (t < 0) return 0;
    // The level while the note is held: a straight rise, then a fall towards `sustain`, which it
    // approaches but doesn't jump to.
    auto level = [&](double u) -> double {
        if (u < attack) return u / attack;
        return sustain + (1 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) return static_cast<float>(level(t));
    // The release starts from the level reached at `held`, so a note let go during its attack
    // doesn't jump. With attack 0.035 and held 0.02 it falls from 0.57, not from 1.
    return static_cast<float>(level(held) * std::exp(-(t - held) / release));
}

// Dividing by a0 here spares Process a division for each sample. The filter's memory isn't
// touched, so the coefficients can change while a sound is running.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::SetLowPass(double freq, double q) {
    // The clamp keeps the frequency above zero and below half the sample rate, because at either
    // end sin(w) vanishes and the filter degenerates. `q` must be above zero.
    const double w = kTwoPi * std::clamp(freq, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    // The b terms and the a terms both add up to 2 - 2c, so a constant signal passes at gain 1.
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(double freq, double q) {
    const double w = kTwoPi * std::clamp(freq, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    // The b terms add up to zero, so a constant offset is removed; the gain at the centre
    // frequency is 1.
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::LowPass(double freq, double q) {
    Biquad f;
    f.SetLowPass(freq, q);
    return f;
}

Biquad Biquad::HighPass(double freq, double q) {
    Biquad f;
    const double w = kTwoPi * std::clamp(freq, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    // The low-pass mirrored: a constant signal gives zero, and the gain approaches 1 towards the
    // top of the range.
    f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::BandPass(double freq, double q) {
    Biquad f;
    f.SetBandPass(freq, q);
    return f;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + z1_;
    // z1_ must be updated before z2_, because it needs the value z2_ had at the previous sample.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

// Sums one decaying sine for each mode. The result isn't normalised, so its peak depends on the
// gains and on how the phases meet.
std::vector<float> Modal(const std::vector<Mode>& modes, double seconds, std::uint32_t seed, double attack) {
    std::vector<float> out(Frames(seconds), 0.0f);
    Noise rng(seed);
    for (const Mode& m : modes) {
        // Modes close to or above half the sample rate would fold back as false lower tones. They
        // are skipped before a phase is drawn, so they use up no random number.
        if (m.freq >= kSampleRate * 0.45) continue;
        const double phase = rng.Uniform(0, 1) * kTwoPi;
        const double step = kTwoPi * m.freq / kSampleRate;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            out[i] += m.gain * Strike(t, attack, m.decay) * static_cast<float>(std::sin(phase + step * i));
        }
    }
    // The exponential tail hasn't reached zero at the end of the buffer, so the last 30% is faded
    // to avoid a click.
    Fade(out, 0, seconds * 0.3);
    return out;
}

std::vector<float> NoiseBurst(double seconds, double attack, double decay, double lowHz, double highHz,
                              std::uint32_t seed) {
    std::vector<float> out(Frames(seconds));
    Noise rng(seed);
    Biquad hp = Biquad::HighPass(lowHz);
    Biquad lp = Biquad::LowPass(highHz);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Filtering comes before the envelope, so the envelope's onset isn't smeared by the
        // filters.
        out[i] = lp.Process(hp.Process(rng.Next())) * Strike(t, attack, decay);
    }
    Fade(out, 0, seconds * 0.3);
    return out;
}

std::vector<float> Drum(double startHz, double endHz, double seconds, double decay, float noise,
                        std::uint32_t seed) {
    std::vector<float> out(Frames(seconds));
    Noise rng(seed);
    Biquad skin = Biquad::BandPass(startHz * 4, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch slides from startHz to endHz with a time constant of 30 ms: from 200 to 50 Hz,
        // it is near 105 Hz after 30 ms.
        const double f = endHz + (startHz - endHz) * std::exp(-t / 0.03);
        // The phase is accumulated because the frequency changes; computing it as f * t would bend
        // the pitch wrongly. It isn't wrapped either, since a wrap would make the 1.59 overtone
        // jump.
        phase += kTwoPi * f / kSampleRate;
        const float body = static_cast<float>(std::sin(phase) + 0.3 * std::sin(phase * 1.59));
        // Band-passed noise that dies away within a few tens of milliseconds, leaving the body to
        // ring on alone.
        const float hiss = skin.Process(rng.Next()) * Strike(t, 0.0005, 0.025);
        out[i] = body * Strike(t, 0.001, decay) + noise * hiss;
    }
    Fade(out, 0, seconds * 0.3);
    return out;
}

std::vector<float> Brass(double freq, double held, double release, float brightness, std::uint32_t seed) {
    // After four release times about 2% of the level is left, and the final Fade takes that to
    // zero.
    std::vector<float> out(Frames(held + 4 * release));
    Noise rng(seed);
    double phase = 0;
    double vibPhase = rng.Uniform(0, 1) * kTwoPi;
    Biquad tone = Biquad::LowPass(std::min(12000.0, freq * 9));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float env = Adsr(t, held, 0.035, 0.12, 0.8f, release);
        // Vibrato creeps in after the attack, as a player's does.
        const double vib = 1 + 0.004 * std::min(1.0, t / 0.4) * std::sin(vibPhase);
        vibPhase += kTwoPi * 5.2 / kSampleRate;
        phase += kTwoPi * freq * vib / kSampleRate;
        // The envelope also drives the modulation depth, so louder moments are brighter: with
        // brightness 1 the index is 3 at full level and 2.52 at the 0.8 sustain. The modulator
        // runs at the note's own frequency, which keeps the overtones harmonic.
        const double index = brightness * (0.6 + 2.4 * env);
        out[i] = tone.Process(env * static_cast<float>(std::sin(phase + index * std::sin(phase))));
    }
    Fade(out, 0, release);
    return out;
}

// One sample of a sawtooth, with the jump at the wrap rounded off to reduce aliasing. `phase` runs
// over 0..1 and belongs to the caller; `step` is the frequency divided by the sample rate.
double SawStep(double& phase, double step) {
    double v = 2 * phase - 1;
    // Within one step on either side of the wrap a curve is subtracted, so the value passes
    // through 0 instead of leaping from 1 to -1. At phase 0, for instance, -1 becomes 0.
    if (phase < step) {
        const double x = phase / step;
        v -= x + x - x * x - 1;
    } else if (phase > 1 - step) {
        const double x = (phase - 1) / step;
        v -= x * x + x + x + 1;
    }
    phase += step;
    if (phase >= 1) phase -= 1;
    return v;
}

// A plucked string: a delay line filled with noise is read round and round, and each pass loses a
// little level and treble.
std::vector<float> Pluck(double freq, double seconds, double damping, std::uint32_t seed) {
    std::vector<float> out(Frames(seconds));
    // Loop delay = line + half a sample (averager) + the all-pass fraction, tuned to the period.
    const double period = kSampleRate / freq - 0.5;
    // Whole samples go to the line and the rest to the all-pass. At 44100 Hz, a 440 Hz note has a
    // period of 99.73 after the half sample, so n = 99, d = 0.73 and c = 0.16. Taking off 0.1
    // before rounding down keeps d at 0.1 or more, away from c = 1 where the all-pass rings.
    const auto n = static_cast<std::size_t>(std::max(2.0, std::floor(period - 0.1)));
    const double d = period - static_cast<double>(n);
    const float c = static_cast<float>((1 - d) / (1 + d));
    std::vector<float> line(n);
    Noise rng(seed);
    // A softened excitation gives a warmer, rounder attack.
    Biquad soft = Biquad::LowPass(std::min(9000.0, freq * 10));
    for (float& v : line) v = soft.Process(rng.Next());
    // Applied once per trip round the loop: 0.9996 at damping 0 and 0.9956 at damping 1. High
    // notes make more trips per second, so they die away sooner.
    const float loss = static_cast<float>(0.9996 - 0.004 * damping);
    std::size_t pos = 0;
    float previous = 0, apIn = 0, apOut = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float s = line[pos];
        out[i] = s;
        // Averaging two neighbouring samples weakens high frequencies most, so the tone darkens as
        // it fades.
        const float averaged = loss * 0.5f * (s + previous);
        previous = s;
        // Uses the input and output of the previous sample, so apIn may only be replaced
        // afterwards.
        apOut = c * averaged + apIn - c * apOut;
        apIn = averaged;
        line[pos] = apOut;
        pos = (pos + 1) % n;
    }
    return out;
}

namespace {

// An echo that feeds itself, with a low-pass in the feedback so that repeats grow duller. The
// oldest sample is read before its slot is overwritten, which makes the delay equal to the buffer
// size; that size must not be zero.
class Comb {
  public:
    explicit Comb(std::size_t size) : buffer_(size, 0.0f) {}
    float Process(float x, float feedback, float damp) {
        const float y = buffer_[pos_];
        store_ = y * (1 - damp) + store_ * damp;
        buffer_[pos_] = x + store_ * feedback;
        pos_ = (pos_ + 1) % buffer_.size();
        return y;
    }

  private:
    std::vector<float> buffer_;
    std::size_t pos_ = 0;
    float store_ = 0;
};

// Smears echoes into a denser tail. Like Comb it reads a slot before overwriting it and needs a
// size above zero.
class AllPass {
  public:
    explicit AllPass(std::size_t size) : buffer_(size, 0.0f) {}
    float Process(float x) {
        const float b = buffer_[pos_];
        const float y = b - x;
        buffer_[pos_] = x + b * 0.5f;
        pos_ = (pos_ + 1) % buffer_.size();
        return y;
    }

  private:
    std::vector<float> buffer_;
    std::size_t pos_ = 0;
};

}  // namespace

void MakeStereo(Audio& audio) {
    // Anything but mono is left as it is, so calling this again does no harm.
    if (audio.channels != 1) return;
    std::vector<float> stereo(audio.samples.size() * 2);
    for (std::size_t i = 0; i < audio.samples.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = audio.samples[i];
    audio.samples = std::move(stereo);
    audio.channels = 2;
}

// Eight combs in parallel build the tail and four all-passes in series thicken it. The buffer
// isn't lengthened, so a tail can only sound where the clip already has room after its last note.
void Reverb(Audio& audio, double size, double damping, float wet) {
    constexpr std::array<std::size_t, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<std::size_t, 4> kAllPasses{556, 441, 341, 225};
    // The right channel's delays are 23 samples longer, so the two tails differ and the room
    // sounds wide.
    constexpr std::size_t kSpread = 23;
    MakeStereo(audio);
    // Gives 0.7 at size 0 and 0.98 at size 1. It must stay below 1, or the echoes would never die
    // away.
    const float feedback = static_cast<float>(0.7 + 0.28 * size);
    const float damp = static_cast<float>(0.4 * damping);
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<Comb> combs;
        std::vector<AllPass> passes;
        for (std::size_t c : kCombs) combs.emplace_back(c + (ch ? kSpread : 0));
        for (std::size_t a : kAllPasses) passes.emplace_back(a + (ch ? kSpread : 0));
        for (std::size_t i = 0; i < audio.frames(); ++i) {
            float& s = audio.samples[i * 2 + static_cast<std::size_t>(ch)];
            // The input is scaled down because eight combs are summed and each can build up: at
            // feedback 0.98 a steady signal grows up to 50 times.
            const float in = s * 0.015f;
            float acc = 0;
            for (Comb& c : combs) acc += c.Process(in, feedback, damp);
            for (AllPass& a : passes) acc = a.Process(acc);
            // Wet 0 leaves the sample unchanged, and wet 1 still keeps half of the dry sound.
            s = s * (1 - wet * 0.5f) + acc * wet;
        }
    }
}

void NormalizePeak(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float s : samples) top = std::max(top, std::fabs(s));
    // Silence is left alone, as scaling it would divide by zero. Otherwise quiet buffers are
    // raised as well as loud ones lowered.
    if (top <= 0) return;
    for (float& s : samples) s *= peak / top;
}

// Works in three passes: the gain each frame needs, the smallest such gain just ahead with a slow
// recovery, and a moving average that is then applied.
void Limit(Audio& audio, float ceiling) {
    const std::size_t frames = audio.frames();
    const auto channels = static_cast<std::size_t>(audio.channels);
    constexpr std::size_t kLookAhead = 88;  // 2 ms
    const double release = std::exp(-1.0 / (0.08 * kSampleRate));
    std::vector<float> need(frames, 1.0f);
    // One gain per frame for all channels keeps the stereo balance. A peak of 1.6 under a ceiling
    // of 0.8 needs 0.5.
    for (std::size_t i = 0; i < frames; ++i) {
        float top = 0;
        for (std::size_t c = 0; c < channels; ++c)
            top = std::max(top, std::fabs(audio.samples[i * channels + c]));
        need[i] = top > ceiling ? ceiling / top : 1.0f;
    }
    // Least gain needed within the look-ahead (monotonic queue), held and released slowly, then
    // averaged over the look-ahead so the gain ramps down before a peak instead of stepping.
    std::vector<float> held(frames);
    // Holds frame indices whose needed gains increase from front to back, so the front is the
    // smallest in the window. Each frame enters and leaves once, so the cost grows only with the
    // clip's length.
    std::deque<std::size_t> window;
    std::size_t pushed = 0;
    double gain = 1;
    for (std::size_t i = 0; i < frames; ++i) {
        for (; pushed < frames && pushed <= i + kLookAhead; ++pushed) {
            while (!window.empty() && need[window.back()] >= need[pushed]) window.pop_back();
            window.push_back(pushed);
        }
        while (window.front() < i) window.pop_front();
        const double target = need[window.front()];
        // The gain drops to the target at once, but its distance from 1 shrinks with a time
        // constant of 80 ms.
        gain = std::min(target, 1 - (1 - gain) * release);
        held[i] = static_cast<float>(gain);
    }
    // Each of the up to 89 held values averaged for a frame already looked ahead to that frame, so
    // none exceeds the gain it needs. Their average therefore keeps the ceiling too, apart from
    // rounding.
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        sum += held[i];
        if (i > kLookAhead) sum -= held[i - kLookAhead - 1];
        const double g = sum / static_cast<double>(std::min(i + 1, kLookAhead + 1));
        for (std::size_t c = 0; c < channels; ++c) audio.samples[i * channels + c] *= static_cast<float>(g);
    }
}

// Straight ramps at both ends, with the very first and last samples at zero. Times longer than the
// buffer are cut to its length, a time of zero skips its loop and the division in it, and where
// the two ramps overlap their gains multiply.
void Fade(std::vector<float>& samples, double in, double out) {
    const std::size_t a = std::min(samples.size(), Frames(in));
    const std::size_t b = std::min(samples.size(), Frames(out));
    for (std::size_t i = 0; i < a; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (std::size_t i = 0; i < b; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

}  // namespace soundgen
