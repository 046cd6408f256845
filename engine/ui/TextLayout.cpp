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
                i += 2;
                continue;
            }
            if (rest.starts_with(U"</b>")) {
                boldDepth = std::max(0, boldDepth - 1);
                i += 3;
                continue;
            }
        }
        if (cps[i] == '\r') continue;
        out.push_back({cps[i], settings.bold || boldDepth > 0});
    }
    return out;
}

}  // namespace

bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3000 && cp <= 0x30FF) ||
           (cp >= 0x3100 && cp <= 0x312F) || (cp >= 0x31A0 && cp <= 0x31FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

bool CanBreakBetween(char32_t before, char32_t after) {
    if (!IsCjk(before) && !IsCjk(after)) return false;
    if (IsSpace(before) || IsSpace(after)) return false;  // spaces are their own break
    return !NoBreakBefore(after) && !NoBreakAfter(before);
}

TextBlock LayoutText(std::string_view utf8, const TextSettings& settings, GlyphMetrics& metrics) {
    TextBlock block;
    const std::vector<Char> chars = Parse(utf8, settings);
    std::vector<int> faces(chars.size());
    std::vector<float> advances(chars.size());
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
    const float spacing = std::isfinite(settings.lineSpacing) ? std::max(0.0f, settings.lineSpacing) : 1.0f;
    block.lineHeight = std::max(metrics.LineSkip(), ascent + descent) * spacing;
    const float glyphHeight = ascent + descent;

    auto emit = [&](std::size_t begin, std::size_t end) {
        // Trailing spaces take no room at the end of a line.
        while (end > begin && IsSpace(chars[end - 1].cp)) --end;
        TextLine line;
        float x = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (line.runs.empty() || line.runs.back().face != faces[i] ||
                line.runs.back().bold != chars[i].bold) {
                line.runs.push_back({"", faces[i], chars[i].bold, x, 0});
            }
            AppendUtf8(line.runs.back().utf8, chars[i].cp);
            line.runs.back().width += advances[i];
            x += advances[i];
        }
        line.width = x;
        block.lines.push_back(std::move(line));
    };

    const bool wrap = settings.maxWidth >= 0;
    std::size_t start = 0, lastBreak = 0;
    float x = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t cp = chars[i].cp;
        if (cp == '\n') {
            emit(start, i);
            start = lastBreak = i + 1;
            x = 0;
            continue;
        }
        if (wrap && i > start && !IsSpace(cp) && x + advances[i] > settings.maxWidth) {
            const std::size_t cut = lastBreak > start ? lastBreak : i;
            emit(start, cut);
            start = cut;
            while (start < i && IsSpace(chars[start].cp)) ++start;
            lastBreak = start;
            x = 0;
            for (std::size_t k = start; k < i; ++k) x += advances[k];
        }
        x += advances[i];
        if (IsSpace(cp)) {
            lastBreak = i + 1;
        } else if (i + 1 < chars.size() && CanBreakBetween(cp, chars[i + 1].cp)) {
            lastBreak = i + 1;
        }
    }
    emit(start, chars.size());

    if (settings.maxHeight >= 0) {
        std::size_t fit = 0;
        while (fit < block.lines.size() && fit * block.lineHeight + glyphHeight <= settings.maxHeight + 0.01f)
            ++fit;
        if (fit < block.lines.size()) {
            block.lines.resize(fit);
            block.truncated = true;
        }
    }
    for (const TextLine& line : block.lines) block.width = std::max(block.width, line.width);
    block.height = block.lines.empty() ? 0 : (block.lines.size() - 1) * block.lineHeight + glyphHeight;
    return block;
}

}  // namespace engine::ui
