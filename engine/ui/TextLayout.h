#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// Glyph measures at one pixel size, over a list of faces tried in order (the font fallback).
class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;
    // The first face that has the glyph; -1 when none has it.
    virtual int FaceFor(char32_t cp, bool bold) = 0;
    virtual float Advance(char32_t cp, int face, bool bold) = 0;
    virtual float Ascent(int face) = 0;
    virtual float Descent(int face) = 0;  // positive, below the baseline
    virtual float LineSkip() = 0;         // of the first face
    // Width of a run of one face as it is drawn (kerning and rounding included); the sum of the
    // advances unless the metrics know better.
    virtual float RunWidth(std::string_view utf8, int face, bool bold);
};

struct GlyphRun {
    std::string utf8;
    int face = 0;
    bool bold = false;
    float x = 0;
    float width = 0;
    bool operator==(const GlyphRun&) const = default;
};

struct TextLine {
    std::vector<GlyphRun> runs;
    float width = 0;
    bool operator==(const TextLine&) const = default;
};

// Text laid out in pixels: lines of runs of one face and weight, each run at its x in the line.
struct TextBlock {
    std::vector<TextLine> lines;
    float width = 0;       // the widest line
    float height = 0;      // first line top to last line bottom
    float lineHeight = 0;  // baseline to baseline
    float ascent = 0;      // top of a line to its baseline
    bool truncated = false;
    bool brokeWord = false;         // a word too long for the line was broken inside it
    std::vector<char32_t> missing;  // code points no face has (drawn as the first face's box)
    bool operator==(const TextBlock&) const = default;
};

struct TextSettings {
    float maxWidth = -1;   // wrap width; below 0 no wrapping
    float maxHeight = -1;  // lines that do not fit are dropped; below 0 keep all
    float lineSpacing = 1;
    bool rich = false;  // <b>...</b>
    bool bold = false;
};

// Breaks at spaces and line feeds, and between CJK characters (not before closing or after opening
// punctuation); a word longer than the line breaks where it must. Lines are measured run by run as they
// are drawn, so a wrapped line never comes out wider than the wrap width.
TextBlock LayoutText(std::string_view utf8, const TextSettings& settings, GlyphMetrics& metrics);

bool IsCjk(char32_t cp);
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace engine::ui
