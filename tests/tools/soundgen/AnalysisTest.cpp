#include <gtest/gtest.h>

#include "tools/soundgen/Analysis.h"
#include "tools/soundgen/Music.h"
#include "tools/soundgen/Score.h"

namespace soundgen {
namespace {

// A stereo sine with `cycles` whole or partial cycles over one second, shaped by `level(t)`.
Audio Tone(double cycles, double (*level)(double)) {
    Audio a;
    a.channels = 2;
    for (std::size_t i = 0; i < Frames(1.0); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const auto v = static_cast<float>(0.5 * level(t) * std::sin(kTwoPi * cycles * t));
        a.samples.push_back(v);
        a.samples.push_back(v);
    }
    return a;
}

TEST(AnalysisTest, TheSeamCheckTellsLoopsFromCutsAndCliffs) {
    struct Case {
        const char* what;
        Audio audio;
        bool seamless;
    };
    const std::vector<Case> cases{
        {"whole cycles", Tone(440, [](double) { return 1.0; }), true},
        {"cut mid-cycle", Tone(440.25, [](double) { return 1.0; }), false},
        {"rings at the end, starts from silence", Tone(440, [](double t) { return t < 0.1 ? 0.0 : 1.0; }),
         false},
        {"starts far quieter than it ends", Tone(440, [](double t) { return 0.05 + 0.95 * t; }), false},
        {"silent start, silent end", Tone(440, [](double t) { return t > 0.2 && t < 0.8 ? 1.0 : 0.0; }),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSeamless(MeasureSeam(c.audio)), c.seamless) << c.what;
}

TEST(AnalysisTest, AShortClipIsJudgedOverTheWholeWindow) {
    Audio longTone = Tone(1000, [](double) { return 1.0; });
    Audio shortTone = longTone;
    shortTone.samples.resize(Frames(0.1) * 2);
    // A tenth of the 400 ms window holds a quarter of its energy: about 6 dB down.
    EXPECT_NEAR(MomentaryMaxLufs(longTone) - MomentaryMaxLufs(shortTone), 6.0, 0.3);
    EXPECT_NEAR(PeakDbfs(longTone), -6.02, 0.01);
}

TEST(AnalysisTest, ARenderedScoreJoinsItsEndToItsStart) {
    std::string error;
    // Every voice rests on the first beat while a chord is held up to the loop's end: only its tail
    // (release and room) can fill that beat.
    const auto score = ParseScore(
        "music match\ntempo 120\nmeter 4\nreverb 0.5\nvoice s strings\nvoice h harp\n"
        "s: r:1 c4+e4+g4:3 | a3+c4+e4:4 |\nh: r:1 e5 g5 c6 | a4 c5 e5 a5 |\n",
        "t.score", Instruments(), error);
    ASSERT_TRUE(score) << error;
    const Audio loop = RenderScore(*score, -20, 0.8f);
    EXPECT_EQ(loop.frames(), Frames(4.0));
    const LoopSeam seam = MeasureSeam(loop);
    EXPECT_TRUE(IsSeamless(seam)) << seam.seamStep << " " << seam.typicalStep << " " << seam.startRmsDb << " "
                                  << seam.endRmsDb;
    EXPECT_NEAR(IntegratedLufs(loop), -20, 0.5);
    EXPECT_LT(PeakDbfs(loop), 20 * std::log10(0.8) + 0.01);
}

}  // namespace
}  // namespace soundgen
