/*
 * Checks how text is decoded, broken into lines, matched to fonts and drawn. The first tests lay
 * text out with made-up glyph widths, so the expected positions can be worked out by hand; the
 * later ones run the engine with real fonts and look at logged warnings, at the number of texts
 * rasterised in a frame and at pixels. LayoutText() turns UTF-8 into lines of runs, each run
 * having one face and one weight, and a label's block() gives its layout after a Step(). The tests
 * with real fonts depend on what is installed on the machine.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Utf8.h"

using namespace engine::ui;

namespace {

// Every glyph 10 wide, faces by script: 0 Latin, 1 CJK; '#' in no face.
class FakeMetrics : public GlyphMetrics {
  public:
    int FaceFor(char32_t cp, bool) override {
        if (cp == '#') return -1;
        // The Hangul syllables U+AC00 to U+D7A3 are named here, so Korean shares face 1 whether or
        // not IsCjk counts it.
        return IsCjk(cp) || (cp >= 0xAC00 && cp <= 0xD7A3) ? 1 : 0;
    }
    float Advance(char32_t, int, bool bold) override { return bold ? 12.0f : 10.0f; }
    // Ascent differs by face, so a test can tell which face set the height of a mixed line. With
    // the descent of 2, glyphs stand 10 or 11 high, less than the line skip of 12.
    float Ascent(int face) override { return face == 0 ? 8.0f : 9.0f; }
    float Descent(int) override { return 2; }
    float LineSkip() override { return 12; }
};

// Joins the runs of each line, so a comparison sees only where lines break and not how they are
// split by face or weight.
std::vector<std::string> Lines(const TextBlock& block) {
    std::vector<std::string> out;
    for (const TextLine& line : block.lines) {
        std::string s;
        for (const GlyphRun& run : line.runs) s += run.utf8;
        out.push_back(s);
    }
    return out;
}

TEST(TextLayoutTest, BreaksAtSpacesBetweenCjkCharactersAndInsideOverlongWords) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At 10 a glyph, a width of 30 holds three. In "日本語。です" the full stop may not open a line, so
    // 語 moves down with it. In "ab「日本」" the opening bracket would still fit but may not end a
    // line, and 本 moves down so that the closing bracket does not start one. "中文abc" could take
    // the a, yet a Latin word that fits a line is kept whole.
    const Case cases[] = {
        {"fits on one line", "one two", 100, {"one two"}},
        {"breaks at the last space that fits", "one two three", 75, {"one two", "three"}},
        {"spaces at a break are dropped", "one   two", 40, {"one", "two"}},
        {"line feed", "a\nb", 100, {"a", "b"}},
        {"an overlong word breaks where it must", "abcdefgh", 30, {"abc", "def", "gh"}},
        {"between Japanese characters", "日本語の文章", 30, {"日本語", "の文章"}},
        {"no break before closing punctuation", "日本語。です", 30, {"日本", "語。で", "す"}},
        {"no break after opening or before closing punctuation", "ab「日本」", 30, {"ab", "「日", "本」"}},
        {"Chinese mixed with Latin", "中文abc", 30, {"中文", "abc"}},
        {"Korean breaks at spaces", "한국어 문장은", 50, {"한국어", "문장은"}},
        {"no wrapping without a width", "one two three", -1, {"one two three"}},
    };
    FakeMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings settings;
        settings.maxWidth = c.width;
        EXPECT_EQ(Lines(LayoutText(c.text, settings, metrics)), c.lines);
    }
}

TEST(TextLayoutTest, RunsSplitByFaceAndWeightWithTheirPositions) {
    FakeMetrics metrics;
    TextSettings settings;
    settings.rich = true;
    // The runs take 2 x 10, 2 x 12 for the bold pair, and 2 x 10, so they start at 0, 20 and 44
    // and the block is 64 wide.
    const TextBlock block = LayoutText("ab<b>cd</b>日本", settings, metrics);
    ASSERT_EQ(block.lines.size(), 1u);
    const auto& runs = block.lines[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].utf8, "ab");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].utf8, "cd");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].x, 20);
    EXPECT_EQ(runs[2].utf8, "日本");
    EXPECT_EQ(runs[2].face, 1);
    EXPECT_EQ(runs[2].x, 44);
    EXPECT_EQ(block.width, 64);
    EXPECT_EQ(block.ascent, 9) << "the tallest face sets the line";

    // With rich text off the tags are ordinary characters and stay in the line.
    settings.rich = false;
    EXPECT_EQ(Lines(LayoutText("<b>x</b>", settings, metrics)), std::vector<std::string>{"<b>x</b>"});
}

// Runs drawn wider than their advances (kerning, rounding): 2 more per glyph after the first.
class WideRunMetrics : public FakeMetrics {
  public:
    float RunWidth(std::string_view utf8, int face, bool bold) override {
        // Counts characters, not bytes, since a CJK character takes three bytes in UTF-8. The test
        // for more than one glyph keeps an empty run from coming out at -2.
        const auto n = static_cast<float>(DecodeUtf8(utf8).size());
        return GlyphMetrics::RunWidth(utf8, face, bold) + (n > 1 ? 2 * (n - 1) : 0);
    }
};

TEST(TextLayoutTest, LinesAreMeasuredAsDrawnAndWrapWhenTheDrawnRunIsTooWide) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // A run of n glyphs is drawn 10n + 2(n - 1) wide. Three glyphs take 34 and miss a width of 30,
    // two take 22, so overlong words and CJK text break into pairs. "one two" at 82 no longer fits
    // 75 but exactly fills 82.
    const Case cases[] = {
        // "one two" is 70 by advances and 82 drawn.
        {"the last word moves down", "one two three", 75, {"one", "two", "three"}},
        {"a drawn fit stays", "one two", 82, {"one two"}},
        {"an overlong word breaks at its drawn width", "abcdefgh", 30, {"ab", "cd", "ef", "gh"}},
        {"between CJK characters", "日本語の文章", 30, {"日本", "語の", "文章"}},
    };
    WideRunMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings settings;
        settings.maxWidth = c.width;
        const TextBlock block = LayoutText(c.text, settings, metrics);
        EXPECT_EQ(Lines(block), c.lines);
        for (const TextLine& line : block.lines) EXPECT_LE(line.width, c.width);
    }
    TextSettings rich;
    rich.rich = true;
    const TextBlock block = LayoutText("ab<b>cd</b>", rich, metrics);
    ASSERT_EQ(block.lines[0].runs.size(), 2u);
    EXPECT_EQ(block.lines[0].runs[1].x, 22) << "a run starts where the one before ends as drawn";
    // "ab" is drawn 20 + 2 = 22 wide and the bold "cd" 24 + 2 = 26. The extra is counted within
    // each run, with none between the two.
    EXPECT_EQ(block.lines[0].width, 22 + 26);
}

TEST(TextLayoutTest, LinesThatDoNotFitTheHeightAreDropped) {
    FakeMetrics metrics;
    TextSettings settings;
    settings.maxWidth = 30;
    settings.maxHeight = 25;  // line height 12: two lines of glyphs 10 high fit
    // The last line needs only its glyph height: two lines take 12 + 10 = 22 of the 25, and a
    // third would need 34.
    const TextBlock block = LayoutText("aaa bbb ccc", settings, metrics);
    EXPECT_EQ(Lines(block), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_TRUE(block.truncated);
    settings.lineSpacing = 2;
    EXPECT_EQ(LayoutText("aaa bbb ccc", settings, metrics).lines.size(), 1u);
    // A box shorter than one line keeps that line.
    settings.maxHeight = 6;
    EXPECT_EQ(Lines(LayoutText("aaa", settings, metrics)), (std::vector<std::string>{"aaa"}));
    // Keeping an oversized only line is not truncation, as no text is lost. With "aaa bbb" the
    // second line is dropped and the flag is set.
    EXPECT_FALSE(LayoutText("aaa", settings, metrics).truncated);
    EXPECT_EQ(Lines(LayoutText("aaa bbb", settings, metrics)), (std::vector<std::string>{"aaa"}));
    EXPECT_TRUE(LayoutText("aaa bbb", settings, metrics).truncated);
}

TEST(TextLayoutTest, MissingGlyphsAreListedOnce) {
    FakeMetrics metrics;
    // The '#' appears twice but is reported once. It also stays in the run of its neighbours,
    // because it is given the same face as they have.
    const TextBlock block = LayoutText("a#b#", {}, metrics);
    EXPECT_EQ(block.missing, std::vector<char32_t>{'#'});
    EXPECT_EQ(block.lines[0].runs[0].utf8, "a#b#") << "drawn with the first face (its box)";
}

TEST(TextLayoutTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A broken sequence gives one U+FFFD as a whole, not one for each byte: C0 AF is '/' written
    // too long, ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000. Decoding then goes on,
    // so the z and the "ok" survive. A hex escape swallows the hex digits that follow it, so text
    // placed right after one must not begin with 0-9 or a-f.
    const Case cases[] = {
        {"valid", "a\xC3\xA9\xE6\x97\xA5", U"aé日"},
        {"lone continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated sequence", "a\xE6\x97", U"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"bad lead byte", "\xFFok", U"\uFFFDok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
    }
}

// Runs on the engine's own font library instead of the fixed metrics used above.
class FontFallbackTest : public UiTest {};

TEST_F(FontFallbackTest, EveryLanguageNameFindsAFacePerCharacter) {
    FontLibrary& fonts = engine.ui().fonts();
    // Stops the test here if the second face is absent, since the expected face numbers below
    // would mean nothing.
    ASSERT_GE(fonts.faceCount("Default"), 2u) << "DejaVu Sans and the CJK fallback must be installed";
    struct Case {
        const char* text;
        int face;  // expected face of every character
    };
    const Case cases[] = {
        {"English", 0},  {"Polski", 0},  {"Français", 0}, {"Deutsch", 0}, {"Nederlands", 0}, {"Русский", 0},
        {"Italiano", 0}, {"Español", 0}, {"日本語", 1},   {"한국어", 1},  {"简体中文", 1},   {"繁體中文", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (char32_t cp : DecodeUtf8(c.text)) {
            EXPECT_EQ(fonts.FaceFor("Default", cp, false), c.face) << static_cast<unsigned>(cp);
            // Bold is looked up separately and must give the same face number, or a label would
            // change font when set in bold.
            EXPECT_EQ(fonts.FaceFor("Default", cp, true), c.face) << "bold " << static_cast<unsigned>(cp);
        }
    }
    // A mixed label splits into runs of the two faces.
    auto metrics = fonts.Metrics("Default", 20);
    // The colon and the space take the Latin face, as the Cyrillic letters do, so the text has
    // just one change of face and two runs.
    const TextBlock block = LayoutText("Язык: 日本語", {}, *metrics);
    ASSERT_EQ(block.lines[0].runs.size(), 2u);
    EXPECT_EQ(block.lines[0].runs[0].face, 0);
    EXPECT_EQ(block.lines[0].runs[1].face, 1);
    EXPECT_TRUE(block.missing.empty());
}

// A Korean line once came out of the layout narrower than SDL_ttf drew it, and was clipped.
TEST_F(FontFallbackTest, WrappedLinesOfRealFontsAreNoWiderThanTheirBoxWhenDrawn) {
    FontLibrary& fonts = engine.ui().fonts();
    // The size of 27 must match the one passed to Font() below; otherwise the layout and the
    // measurement would be of different glyphs.
    auto metrics = fonts.Metrics("Default", 27);
    const char* const texts[] = {
        "각 플레이어는 지역과 대륙으로 이루어진 지도 위에서 군대를 이끕니다. 게임이 끝났을 때 승점이 가장 "
        "많은 "
        "사람이 승리합니다.",
        "Whoever has the most victory points at the end of the game wins; ties go to coins, then armies.",
        "ゲーム終了時に勝利点が最も多いプレイヤーが勝ちます。同点ならコインの多い方です。",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        for (float width : {240.0f, 472.0f}) {
            TextSettings settings;
            settings.maxWidth = width;
            const TextBlock block = LayoutText(text, settings, *metrics);
            // Makes sure that the text really wrapped, as a single line would say nothing about
            // breaking.
            ASSERT_GT(block.lines.size(), 1u);
            for (const TextLine& line : block.lines) {
                int drawn = 0;
                for (const GlyphRun& run : line.runs) {
                    int w = 0;
                    // SDL_ttf measures each run whole, with the font it is drawn in, so kerning
                    // and rounding inside the run are counted. The sum over the runs must equal
                    // the width the layout gave the line.
                    TTF_SizeUTF8(fonts.Font(fonts.Resolve("Default"), run.face, run.bold, 27),
                                 run.utf8.c_str(), &w, nullptr);
                    drawn += w;
                }
                EXPECT_LE(drawn, width);
                EXPECT_FLOAT_EQ(line.width, static_cast<float>(drawn));
            }
        }
    }
}

TEST_F(FontFallbackTest, AGlyphNoFontHasWarnsOnceAndAnUnknownFamilyFallsBack) {
    // Has to exist before the first Step(), as the warnings come while the label is laid out.
    engine::LogCapture log;
    engine::GameObject* canvas = MakeCanvas();
    auto* text = MakeNode("label", canvas)->AddComponent<Text>();
    Rt(text)->SetSizeDelta({300, 40});
    // U+10FFFD is a private-use code point, which an ordinary font leaves empty. It occurs three
    // times over the two texts, and the warning must still come once.
    text->text = "x\U0010FFFD y \U0010FFFD";
    text->font = "No such family";
    Step();
    text->text = "again \U0010FFFD";
    Step();
    const auto warnings = log.Warnings();
    EXPECT_EQ(
        std::count(warnings.begin(), warnings.end(), "No font has the character U+10FFFD; drawing a box"), 1);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Font not found: No such family; using Default"),
              1);
    EXPECT_FALSE(text->block().lines.empty()) << "still drawn with the default faces";
}

TEST_F(FontFallbackTest, TextIsRasterisedAtItsFinalPixelSizeAndCached) {
    // The canvas scale is 2, so a font size of 20 should be rasterised at 40 pixels and not drawn
    // at 20 and stretched.
    engine::GameObject* canvas = MakeCanvas("Canvas", 0, 2);
    auto* text = MakeNode("label", canvas)->AddComponent<Text>();
    Rt(text)->SetSizeDelta({300, 60});
    text->text = "Sharp";
    text->fontSize = 20;
    Step();
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 1);
    const float atTwo = text->block().height;
    // The preferred height is in canvas units and the block is in pixels. The margin of 2 leaves
    // room for rounding to whole pixels.
    EXPECT_NEAR(atTwo, 2 * text->preferredHeight(), 2) << "laid out at twice the canvas size";
    Step();
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 0) << "cached";
    text->color = engine::Color::FromBytes(255, 0, 0);
    Step();
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 1) << "the bitmap is drawn in the colour";
    text->color = engine::Color::FromBytes(255, 0, 0).WithAlpha(0.5f);
    Step();
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 0) << "alpha only fades it";
    // Full alpha comes back together with the new scale. Alpha alone costs no rasterising, as just
    // shown, so the one counted below belongs to the scale: 2 x 1.5 makes glyphs of 60 pixels.
    text->color = engine::Color::FromBytes(255, 0, 0);
    text->gameObject()->transform().SetLocalScale({1.5f, 1.5f, 1});
    Step();
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 1) << "a new scale rasterises again";
    EXPECT_NEAR(text->block().height, atTwo * 1.5f, 3);
    // Drawn red where the glyphs are.
    bool red = false;
    // The label is the only graphic in the scene, so the last record is its own. Its rectangle is
    // in window pixels, as ReadPixel() expects.
    const engine::Rect r = engine.graphics().lastFrame().back().rect;
    for (int y = static_cast<int>(r.y); y < r.yMax() && !red; ++y) {
        for (int x = static_cast<int>(r.x); x < r.xMax() && !red; ++x) {
            const engine::Color c = engine.graphics().ReadPixel(x, y);
            // Strict limits pass over the blended edges of the glyphs and accept only a pixel well
            // inside a stroke.
            red = c.R8() > 200 && c.G8() < 40;
        }
    }
    EXPECT_TRUE(red);
}

// A best-fit label shrinking with its panel, a little each frame: a scale that comes to the same pixel
// sizes keeps its bitmap, and at rest it is the label laid out afresh at that scale.
TEST_F(FontFallbackTest, ABestFitLabelInAScaleAnimationIsRasterisedOnlyWhenItsPixelSizeChanges) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* panel = MakeNode("panel", canvas);
    Rt(panel)->SetSizeDelta({300, 60});
    auto* text = MakeNode("label", panel)->AddComponent<Text>();
    Rt(text)->SetSizeDelta({150, 24});
    text->text = "Elowen";
    text->fontSize = 19;
    text->resizeTextForBestFit = true;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    Step();
    ASSERT_FALSE(text->block().lines.empty());
    // The layouts met, told apart by their measures (each pixel size has its own).
    int rasterised = 0, layouts = 0;
    float width = text->block().width, height = text->block().height;
    for (int i = 1; i <= 40; ++i) {
        // The scale falls from 0.996 to 0.84 in 40 small steps, so neighbouring frames often come
        // to the same whole pixel size.
        const float s = 1 - 0.004f * static_cast<float>(i);
        panel->transform().SetLocalScale({s, s, 1});
        Step();
        rasterised += engine.ui().lastFrame().textsRasterised;
        // Adds 1 when this frame's layout differs from the one before it. Rasterising more often
        // than that would mean a bitmap was made again at an unchanged size.
        layouts += text->block().width != width || text->block().height != height;
        width = text->block().width;
        height = text->block().height;
    }
    EXPECT_GT(rasterised, 0);
    EXPECT_LE(rasterised, layouts) << "once for each new pixel size, not for each frame";
    EXPECT_LT(rasterised, 40);
    // A copy, since the label's own block is replaced when the text changes below.
    const TextBlock kept = text->block();
    // The same scale, laid out afresh.
    text->text = "x";
    Step();
    text->text = "Elowen";
    Step();
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 1) << "a new text is rasterised";
    EXPECT_EQ(text->block().width, kept.width);
    EXPECT_EQ(text->block().height, kept.height);
    // Stops on a difference, so that the front lines compared next belong to layouts of equal
    // length.
    ASSERT_EQ(text->block().lines.size(), kept.lines.size());
    EXPECT_EQ(text->block().lines.front().runs.size(), kept.lines.front().runs.size());
}

}  // namespace

namespace {

class TextAlignmentTest : public UiTest {};

// The ink of a label sits where its alignment puts it inside its rectangle.
TEST_F(TextAlignmentTest, NineAlignmentsPlaceTheInk) {
    engine::GameObject* canvas = MakeCanvas();
    auto* background = MakeImage("background", canvas, {0, 0}, {1280, 720});
    background->color = engine::Color::Black();
    auto* text = MakeNode("label", canvas)->AddComponent<Text>();
    Rt(text)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    text->text = "Ink";
    text->fontSize = 30;
    text->color = engine::Color::White();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // The nine values run row by row from the top left: i % 3 is the column and i / 3 the row.
        // For example, 5 is the middle row at the right.
        text->alignment = static_cast<TextAnchor>(i);
        Step();
        // The label's rectangle is [440, 260 400x200] in window pixels.
        int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
        for (int y = 260; y < 460; ++y) {
            for (int x = 440; x < 840; ++x) {
                // White text on black makes red alone enough to measure ink; the cut at half drops
                // the faint edges.
                if (engine.graphics().ReadPixel(x, y).R8() < 128) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        ASSERT_GE(maxX, 0) << "no ink";
        // The centre of the ink's bounding box, measured from the label's top left corner at (440,
        // 260).
        const float cx = (minX + maxX) / 2.0f - 440, cy = (minY + maxY) / 2.0f - 260;
        const int column = i % 3, row = i / 3;
        // The targets lie 25 in from the sides and 20 from the top and bottom. With tolerances of
        // 25 and 22, a left-aligned label must have its ink centre within the first 50 pixels.
        const float expectedX[3] = {25, 200, 375}, expectedY[3] = {20, 100, 180};
        EXPECT_NEAR(cx, expectedX[column], 25) << "horizontal";
        EXPECT_NEAR(cy, expectedY[row], 22) << "vertical";
    }
}

TEST_F(TextAlignmentTest, AMissingFontFileIsLeftOutWithAWarning) {
    engine::LogCapture log;
    FontLibrary& fonts = engine.ui().fonts();
    // A family with no usable file is refused, and its name then resolves to the default family.
    EXPECT_FALSE(fonts.Register("Broken", {{"/no/such/font.ttf", ""}}));
    EXPECT_EQ(fonts.Resolve("Broken"), "Default");
    // The first warning is read by index below, so the test stops here if there are too few.
    ASSERT_GE(log.Warnings().size(), 2u);
    EXPECT_EQ(log.Warnings()[0], "Font file missing: /no/such/font.ttf");
    // One file that loads is enough for the family to be accepted. The missing one is skipped and
    // takes no face number, which leaves a count of 1.
    EXPECT_TRUE(fonts.Register(
        "Latin only", {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}, {"/no/such/font.ttf", ""}}));
    EXPECT_EQ(fonts.faceCount("Latin only"), 1u);
    EXPECT_EQ(fonts.FaceFor("Latin only", U'日', false), -1) << "no fallback in this family";
}

}  // namespace
