#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// The building blocks the effects and the instruments are made of: a sample buffer, oscillators,
// envelopes, filters, noise and a reverb. Everything is deterministic: noise comes from seeded
// generators, so the same sources give the same files on every build.
namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Interleaved float samples, nominally -1..1.
struct Audio {
    int channels = 1;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

inline std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

// A mono working buffer with helpers to add sounds at a time offset.
class Track {
  public:
    explicit Track(double seconds) : data_(Frames(seconds), 0.0f) {}
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }
    std::size_t size() const { return data_.size(); }
    // Adds `part` starting at `at` seconds, scaled by `gain`; what falls past the end is dropped.
    void Mix(const std::vector<float>& part, double at, float gain = 1);

  private:
    std::vector<float> data_;
};

// xorshift noise: white, -1..1.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // Uniform in [lo, hi).
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

  private:
    std::uint32_t state_;
};

// Attack, hold, exponential decay to silence: the shape of struck and plucked sounds.
float Strike(double t, double attack, double decay);
// Attack-decay-sustain-release for held notes of length `held` seconds.
float Adsr(double t, double held, double attack, double decay, float sustain, double release);

// Biquad filters (RBJ cookbook), one channel each.
class Biquad {
  public:
    static Biquad LowPass(double freq, double q = 0.707);
    static Biquad HighPass(double freq, double q = 0.707);
    static Biquad BandPass(double freq, double q);
    // Moves the corner of a filter made by the same kind (for sweeps).
    void SetLowPass(double freq, double q = 0.707);
    void SetBandPass(double freq, double q);
    float Process(float x);

  private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// A partial of a struck body: frequency, level and how fast it dies.
struct Mode {
    double freq;
    float gain;
    double decay;
};
// Sum of decaying sine modes (bells, coins, metal, wood), with a phase per mode from `seed`.
std::vector<float> Modal(const std::vector<Mode>& modes, double seconds, std::uint32_t seed,
                         double attack = 0.0005);

// Band-passed noise burst with an envelope: scrapes, swishes, breath, splashes.
std::vector<float> NoiseBurst(double seconds, double attack, double decay, double lowHz, double highHz,
                              std::uint32_t seed);

// A drum: a sine whose pitch falls from `startHz` to `endHz`, with a noise skin.
std::vector<float> Drum(double startHz, double endHz, double seconds, double decay, float noise,
                        std::uint32_t seed);

// FM brass: a 1:1 carrier and modulator whose index follows the envelope, so the tone brightens as it
// swells, as a horn does.
std::vector<float> Brass(double freq, double held, double release, float brightness, std::uint32_t seed);

// One sample of a band-limited sawtooth (PolyBLEP); `phase` 0..1 is advanced by `step` cycles.
double SawStep(double& phase, double step);

// Plucked string (Karplus-Strong), `damping` 0..1 darkens and shortens it.
std::vector<float> Pluck(double freq, double seconds, double damping, std::uint32_t seed);

// A stereo reverb of parallel combs and serial all-passes; `size` 0..1 sets the decay, `damping` the
// darkening of the tail. Processes in place; mono input is made stereo.
void Reverb(Audio& audio, double size, double damping, float wet);

// A mono clip as two equal channels.
void MakeStereo(Audio& audio);

// Scales to a peak, keeping the shape.
void NormalizePeak(std::vector<float>& samples, float peak);
// Lowers only what rises above `ceiling` (look-ahead peak limiter), so loud transients fit under the
// ceiling without clipping.
void Limit(Audio& audio, float ceiling);
// Short linear fades at both ends, so a clip neither starts nor stops with a click.
void Fade(std::vector<float>& samples, double in, double out);

inline double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace soundgen
