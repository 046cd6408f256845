/*
 * Feeds short score texts to ParseScore and checks either the notes it returns or the error it
 * fills in. The name passed along with the text stands at the head of each message, followed by a
 * line number when one line is to blame and by none when the score as a whole is. LoadScore is
 * tried only on a path that cannot be read.
 */
#include <gtest/gtest.h>

#include "tools/soundgen/Music.h"
#include "tools/soundgen/Score.h"

namespace soundgen {
namespace {

const char* kHeader = "music menu\ntempo 120\nmeter 3\nvoice a lute\nvoice b drum gain 0.5 pan -0.5\n";

TEST(ScoreTest, ReadsNotesChordsLengthsAndLoudness) {
    std::string error;
    // In voice a, f#4 takes over the length 1/2 from c4 and starts at beat 0.5, then the chord
    // fills beats 1 to 3. The bar of rest moves time on but adds no note, which leaves three.
    const auto score = ParseScore(std::string(kHeader) +
                                      "a: !f c4:1/2 f#4 bb3+d4:2 | r:3 | # rests too\n"
                                      "b: c2:3 | c2:1 !p a2 c6 |\n",
                                  "t.score", Instruments(), error);
    ASSERT_TRUE(score) << error;
    EXPECT_EQ(score->list, "menu");
    // Two bars of three beats make 6 beats, which at 120 a minute last 3 seconds.
    EXPECT_DOUBLE_EQ(score->loopBeats(), 6);
    EXPECT_DOUBLE_EQ(score->loopSeconds(), 3);
    const auto& a = score->voices[0].notes;
    ASSERT_EQ(a.size(), 3u);
    // Pitches are MIDI note numbers: c4 is 60, f#4 66, bb3 58 and d4 62.
    EXPECT_EQ(a[0].pitches, std::vector<int>{60});
    EXPECT_DOUBLE_EQ(a[0].beats, 0.5);
    EXPECT_FLOAT_EQ(a[0].velocity, 0.9f);
    EXPECT_EQ(a[1].pitches, std::vector<int>{66});
    EXPECT_DOUBLE_EQ(a[1].beat, 0.5);
    EXPECT_DOUBLE_EQ(a[1].beats, 0.5);
    EXPECT_EQ(a[2].pitches, (std::vector<int>{58, 62}));
    EXPECT_DOUBLE_EQ(a[2].beat, 1);
    // The second bar starts at beat 3. a2 and c6 take over the length 1 and start at beats 4 and
    // 5, and !p applies from a2 on.
    const auto& b = score->voices[1];
    EXPECT_FLOAT_EQ(b.pan, -0.5f);
    EXPECT_FLOAT_EQ(b.notes[2].velocity, 0.45f);
    EXPECT_DOUBLE_EQ(b.notes[3].beat, 5);
}

TEST(ScoreTest, BrokenScoresNameTheFileAndLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    // 320 beats at 30 a minute: 10 minutes 40.
    std::string longest = "music menu\ntempo 30\nmeter 1\nvoice a lute\na:";
    for (int i = 0; i < 320; ++i) longest += " c4 |";
    // A note with no length before it to take over lasts one beat, so "c4 d4 |" closes its bar at
    // beat 2 of 3.
    const std::vector<Case> cases{
        {std::string(kHeader) + "a: c4 d4 | e4:3 |\nb: c2:6 |\n",
         "t.score:6: bar ending at beat 2 of voice 'a'"},
        {std::string(kHeader) + "a: h4:3 |\n", "t.score:6: bad note 'h4:3'"},
        {std::string(kHeader) + "a: c4:0 |\n", "t.score:6: bad length in 'c4:0'"},
        {std::string(kHeader) + "a: c4:1/0 |\n", "t.score:6: bad length in 'c4:1/0'"},
        {std::string(kHeader) + "c: c4:3 |\n", "t.score:6: notes for an undeclared voice 'c'"},
        {"music menu\ntempo 120\nmeter 3\nvoice a kazoo\n", "t.score:4: unknown instrument 'kazoo'"},
        {"music menu\ntempo 500\n", "t.score:2: 'tempo' takes beats per minute"},
        {"music menu\ntempo 90\nmeter 3\nvoice a lute pan 3\n", "t.score:4: bad voice setting 'pan'"},
        {"music menu\ntempo 90\nmeter 3\nvoice a lute\nvoice a harp\n",
         "t.score:5: voice 'a' declared twice"},
        {"music menu\nloop forever\n", "t.score:2: unknown line 'loop'"},
        {std::string(kHeader) + "a: c4:3 |\nb: c2:6 |\n", "t.score: voice 'b' lasts 2 bars, voice 'a' 1"},
        {std::string(kHeader) + "a: c4:3 |\nb: c2:2\n", "t.score: voice 'b' does not end on a bar line"},
        {std::string(kHeader) + "a: c4:3 |\n", "t.score: voice 'b' has no notes"},
        {"tempo 90\nmeter 3\nvoice a lute\na: c4:3\n", "t.score: no 'music' list name"},
        {longest, "t.score: the loop lasts more than 10 minutes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScore(c.text, "t.score", Instruments(), error)) << c.text;
        // Only the beginning has to match, so a message may go on with more detail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(ScoreTest, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(LoadScore("/nonexistent/x.score", Instruments(), error));
    EXPECT_EQ(error, "/nonexistent/x.score: cannot be read");
}

}  // namespace
}  // namespace soundgen
