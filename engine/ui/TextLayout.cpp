/*
 * Breaks a string into lines of runs that share a face and weight, and measures them in pixels.
 * LayoutText first parses the bold tags into one record per character, then asks the metrics for
 * each one's face and advance. It walks the text paragraph by paragraph, guessing line ends from
 * the advances and correcting them by the drawn width. Lines beyond the height limit are dropped
 * last, and the block's size is taken from those that remain.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {

struct Char {
    char32_t cp;
    bool bold;
};

// U+3000 is the ideographic space; it also lies in the IsCjk ranges, so CanBreakBetween has to
// exclude spaces explicitly.
bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

bool NoBreakBefore(char32_t cp) {
    static constexpr std::u32string_view kClosing =
        U",.!?:;)]}%、。，．：；？！）」』】〕〉》ー～ぁぃぅぇぉっゃゅょァィゥェォッャュョ・";
    return kClosing.find(cp) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t cp) {
    static constexpr std::u32string_view kOpening = U"([{（「『【〔〈《";
    return kOpening.find(cp) != std::u32string_view::npos;
}

std::vector<Char> Parse(std::string_view utf8, const TextSettings& settings) {
    const std::u32string cps = DecodeUtf8(utf8);
    std::vector<Char> out;
    out.reserve(cps.size());
    int boldDepth = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (settings.rich && cps[i] == '<') {
            const std::u32string_view rest(cps.data() + i, cps.size() - i);
            if (rest.starts_with(U"<b>")) {
                ++boldDepth;
                // Two here and one from the loop pass the three characters of the tag. Other tags,
                // and capital B, stay as ordinary text.
                i += 2;
                continue;
            }
            if (rest.starts_with(U"</b>")) {
                // A stray closing tag must not push the depth below zero, or the next opening tag
                // would have no effect.
                boldDepth = std::max(0, boldDepth - 1);
                i += 3;
                continue;
            }
        }
        // With CR dropped, a CR LF pair acts as a single line feed.
        if (cps[i] == '\r') continue;
        out.push_back({cps[i], settings.bold || boldDepth > 0});
    }
    return out;
}

}  // namespace

float GlyphMetrics::RunWidth(std::string_view utf8, int face, bool bold) {
    float width = 0;
    for (char32_t cp : DecodeUtf8(utf8)) width += Advance(cp, face, bold);
    return width;
}

// Hangul syllables (U+AC00 to U+D7A3) are outside these ranges, so Korean words wrap at spaces as
// Latin ones do.
bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3000 && cp <= 0x30FF) ||
           (cp >= 0x3100 && cp <= 0x312F) || (cp >= 0x31A0 && cp <= 0x31FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

bool CanBreakBetween(char32_t before, char32_t after) {
    // One CJK side is enough, so a line may also break between a Latin word and an ideograph next
    // to it.
    if (!IsCjk(before) && !IsCjk(after)) return false;
    if (IsSpace(before) || IsSpace(after)) return false;  // spaces are their own break
    return !NoBreakBefore(after) && !NoBreakAfter(before);
}

TextBlock LayoutText(std::string_view utf8, const TextSettings& settings, GlyphMetrics& metrics) {
    TextBlock block;
    const std::vector<Char> chars = Parse(utf8, settings);
    std::vector<int> faces(chars.size());
    std::vector<float> advances(chars.size());
    // The first face sets the minimum, and fallback faces in use can only raise it. All lines
    // share the result, so the line pitch stays even when just one line needs a taller face.
    float ascent = metrics.Ascent(0), descent = metrics.Descent(0);
    std::vector<bool> faceUsed;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].cp == '\n') continue;
        int face = metrics.FaceFor(chars[i].cp, chars[i].bold);
        if (face < 0) {
            if (std::find(block.missing.begin(), block.missing.end(), chars[i].cp) == block.missing.end())
                block.missing.push_back(chars[i].cp);
            face = 0;
        }
        faces[i] = face;
        advances[i] = metrics.Advance(chars[i].cp, face, chars[i].bold);
        if (face > 0) {
            ascent = std::max(ascent, metrics.Ascent(face));
            descent = std::max(descent, metrics.Descent(face));
        }
    }
    block.ascent = ascent;
    // A spacing that is not finite counts as 1 and a negative one as 0, so lines never run
    // upwards. Spacing scales only the baseline distance, not the glyph height.
    const float spacing = std::isfinite(settings.lineSpacing) ? std::max(0.0f, settings.lineSpacing) : 1.0f;
    block.lineHeight = std::max(metrics.LineSkip(), ascent + descent) * spacing;
    const float glyphHeight = ascent + descent;

    // The runs of chars [begin, end), trailing spaces dropped, each measured as drawn.
    auto build = [&](std::size_t begin, std::size_t end) {
        while (end > begin && IsSpace(chars[end - 1].cp)) --end;
        TextLine line;
        for (std::size_t i = begin; i < end; ++i) {
            // A new run starts where face or weight changes, since RunWidth measures one face and
            // weight at a time.
            if (line.runs.empty() || line.runs.back().face != faces[i] ||
                line.runs.back().bold != chars[i].bold) {
                line.runs.push_back({"", faces[i], chars[i].bold, 0, 0});
            }
            AppendUtf8(line.runs.back().utf8, chars[i].cp);
        }
        float x = 0;
        for (GlyphRun& run : line.runs) {
            run.x = x;
            run.width = metrics.RunWidth(run.utf8, run.face, run.bold);
            x += run.width;
        }
        line.width = x;
        return line;
    };

    const bool wrap = settings.maxWidth >= 0;
    std::size_t paragraph = 0;
    // The comparison includes the end, so empty text gives one empty line and "a\n" gives two.
    while (paragraph <= chars.size()) {
        std::size_t stop = paragraph;
        while (stop < chars.size() && chars[stop].cp != '\n') ++stop;
        std::size_t start = paragraph;
        bool first = true;
        // The first flag makes an empty paragraph yield its one line.
        while (first || start < stop) {
            first = false;
            if (!wrap) {
                block.lines.push_back(build(start, stop));
                break;
            }
            // The advances give the first guess of the end; the drawn width has the last word.
            std::vector<std::size_t> breaks;  // ends a line may take, in order
            std::size_t end = stop;
            float x = 0;
            for (std::size_t i = start; i < stop; ++i) {
                // A line takes at least one character, however narrow the box. Spaces never
                // trigger the break because build drops them at the end. With advances of 10 and a
                // width of 35, "ab cde" records a break at 3 after the space; "c" would reach 40,
                // so the line ends at 3 and "ab" measures 20.
                if (i > start && !IsSpace(chars[i].cp) && x + advances[i] > settings.maxWidth) {
                    end = breaks.empty() ? i : breaks.back();
                    break;
                }
                x += advances[i];
                if (IsSpace(chars[i].cp) || (i + 1 < stop && CanBreakBetween(chars[i].cp, chars[i + 1].cp)))
                    breaks.push_back(i + 1);
            }
            auto atBreak = [&](std::size_t e) {
                return e >= stop || std::find(breaks.begin(), breaks.end(), e) != breaks.end();
            };
            TextLine line = build(start, end);
            // The drawn width can exceed the sum of the advances, so the line backs up to an
            // earlier break, or by one character when none is left. It stops at one character even
            // if that is too wide, which keeps the outer loop advancing.
            while (line.width > settings.maxWidth + 0.01f && end > start + 1) {
                while (!breaks.empty() && breaks.back() >= end) breaks.pop_back();
                end = !breaks.empty() && breaks.back() > start ? breaks.back() : end - 1;
                line = build(start, end);
            }
            if (!atBreak(end)) block.brokeWord = true;
            block.lines.push_back(std::move(line));
            // Spaces at a wrap are skipped, so a continued line does not start indented; those at
            // the start of a paragraph are kept.
            start = end;
            while (start < stop && IsSpace(chars[start].cp)) ++start;
        }
        paragraph = stop + 1;
    }

    if (settings.maxHeight >= 0) {
        // The first line stays even in a box shorter than it: a face with a taller line (the CJK ones)
        // must not make a one-line label vanish.
        std::size_t fit = 1;
        // Tests whether one more line fits: fit + 1 lines take fit line heights plus one glyph
        // height. With 20, 18 and a limit of 40, two lines need 38 and stay, while three need 58.
        while (fit < block.lines.size() && fit * block.lineHeight + glyphHeight <= settings.maxHeight + 0.01f)
            ++fit;
        if (fit < block.lines.size()) {
            block.lines.resize(fit);
            block.truncated = true;
        }
    }
    // Measured after the cut, so dropped lines do not widen the block; missing and brokeWord still
    // cover them.
    for (const TextLine& line : block.lines) block.width = std::max(block.width, line.width);
    block.height = block.lines.empty() ? 0 : (block.lines.size() - 1) * block.lineHeight + glyphHeight;
    return block;
}

}  // namespace engine::ui
