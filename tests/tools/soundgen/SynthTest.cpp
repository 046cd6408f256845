#include <gtest/gtest.h>

#include <algorithm>

#include "tools/soundgen/Analysis.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {
namespace {

// The period of a tone in samples, from the autocorrelation peak near `guess`, refined between samples.
double Period(const std::vector<float>& s, double guess) {
    const std::size_t from = Frames(0.2), n = 8192;
    auto corr = [&](int lag) {
        double c = 0, a = 0, b = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            c += s[i] * s[i + static_cast<std::size_t>(lag)];
            a += s[i] * s[i];
            b += s[i + static_cast<std::size_t>(lag)] * s[i + static_cast<std::size_t>(lag)];
        }
        return c / std::sqrt(a * b);
    };
    int best = static_cast<int>(guess);
    for (int lag = static_cast<int>(guess) - 3; lag <= static_cast<int>(guess) + 3; ++lag) {
        if (corr(lag) > corr(best)) best = lag;
    }
    const double l = corr(best - 1), c = corr(best), r = corr(best + 1);
    return best + 0.5 * (l - r) / (l - 2 * c + r);
}

TEST(SynthTest, InstrumentsPlayInTune) {
    // Within a fifth of a sample at 880 Hz is about seven cents.
    for (double hz : {110.0, 261.63, 440.0, 880.0}) {
        const double period = kSampleRate / hz;
        EXPECT_NEAR(Period(Pluck(hz, 0.5, 0.35, 7), period), period, 0.2) << "plucked string at " << hz;
        EXPECT_NEAR(Period(Brass(hz, 0.5, 0.1, 1.0f, 7), period), period, 0.2) << "horn at " << hz;
    }
    EXPECT_NEAR(NoteHz(69), 440.0, 1e-9);
    EXPECT_NEAR(NoteHz(60), 261.63, 0.01);
}

TEST(SynthTest, TheLimiterLowersOnlyWhatRisesAboveTheCeiling) {
    Audio a;
    a.channels = 1;
    for (std::size_t i = 0; i < Frames(1.0); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double level = t > 0.5 && t < 0.51 ? 1.0 : 0.3;
        a.samples.push_back(static_cast<float>(level * std::sin(kTwoPi * 300 * t)));
    }
    const Audio before = a;
    Limit(a, 0.8f);
    EXPECT_LE(PeakDbfs(a), 20 * std::log10(0.8) + 1e-4);
    // Well before the burst and well after its release nothing changes; the burst keeps most of its level.
    for (std::size_t i = 0; i < Frames(0.45); ++i) ASSERT_EQ(a.samples[i], before.samples[i]) << i;
    for (std::size_t i = Frames(0.95); i < a.samples.size(); ++i)
        ASSERT_NEAR(a.samples[i], before.samples[i], 0.003);
    EXPECT_GT(*std::max_element(a.samples.begin() + static_cast<long>(Frames(0.5)),
                                a.samples.begin() + static_cast<long>(Frames(0.51))),
              0.75f);
}

}  // namespace
}  // namespace soundgen
