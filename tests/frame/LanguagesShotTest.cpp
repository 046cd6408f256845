/*
 * Draws one line per language with the engine's text renderer and checks the result in the
 * rendered pixels. Each line's text is decoded to code points to pick one font file that covers it
 * whole; the lines are then placed in a scene and drawn, and their records from the last frame are
 * sampled for bright pixels and for running off the screen. If a listed font file is missing, the
 * test is skipped.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/TextRenderer.h"
#include "frame/Localization.h"
#include "rules/GlobalConsts.h"
#include "tests/support/ShotsDir.h"

namespace {

// The fonts of the system packages: DejaVu for the Latin and Cyrillic scripts (Noto CJK lacks Polish
// letters), Noto Sans CJK for the Chinese, Japanese and Korean ones (Droid Sans Fallback lacks Hangul and
// the Latin letters).
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
constexpr const char* kSampleKey = "OperationFailedKey";

// Decodes UTF-8 and expects valid input. The lead byte gives the length and the top bits, then
// each following byte adds six. For C3 A9 the length is 2, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
// gives 0xE9. The bound on i + k keeps a sequence cut off at the end from reading past the text.
std::vector<std::uint32_t> CodePoints(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        out.push_back(cp);
        i += length;
    }
    return out;
}

// The first font that has a glyph for every character of the line; empty when none has.
std::string FontCovering(const std::string& line) {
    // The order of kFonts decides, so a line that both fonts could draw gets the first. A font
    // that does not open is passed over, and spaces need no glyph.
    for (const char* path : kFonts) {
        const auto font = engine::Font::Open(path, 20);
        if (!font) continue;
        bool all = true;
        for (std::uint32_t cp : CodePoints(line))
            all = all && (cp == ' ' || TTF_GlyphIsProvided32(font->handle(), cp));
        if (all) return path;
    }
    return {};
}

struct Line {
    std::string text;
    std::string font;
};

std::vector<Line> LanguageLines() {
    std::vector<Line> lines;
    for (Language language : Localization::KnownLanguages()) {
        const auto texts = Localization::Load(GlobalConsts::GetEnglishLanguageName(language));
        const std::string text = GlobalConsts::GetLanguageName(language) + " — " + texts->Get(kSampleKey);
        lines.push_back({text, FontCovering(text)});
    }
    return lines;
}

class LanguagesShotTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// One line per language from its own table, drawn by the engine's text renderer.
TEST_P(LanguagesShotTest, EveryLanguageDrawsItsLine) {
    for (const char* path : kFonts) {
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "font missing: " << path;
    }
    const auto [width, height] = GetParam();
    engine::Engine::Options options;
    options.width = width;
    options.height = height;
    engine::Engine engine(options);
    const std::vector<Line> lines = LanguageLines();
    ASSERT_EQ(lines.size(), 12u);
    // The scene callback holds lines by reference, so the vector has to outlive the load below.
    engine.scenes().Register("Languages", [&lines, width, height](engine::Scene&) {
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        auto* cam = camera->AddComponent<engine::Camera>();
        cam->orthographicSize = height / 200.0f;  // 100 pixels per unit
        cam->backgroundColor = engine::Color::FromBytes(24, 28, 40);
        // Thirteen row heights for twelve lines: they sit at 1/13 to 12/13 of the height, which
        // leaves a margin at both ends.
        const float rowHeight = height / 13.0f / 100.0f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            engine::GameObject* row = engine::GameObject::Create("Line " + std::to_string(i));
            row->transform().SetLocalPosition(
                {-width / 200.0f + 0.2f, height / 200.0f - rowHeight * (static_cast<float>(i) + 1), 0});
            auto* text = row->AddComponent<engine::TextRenderer>();
            text->text = lines[i].text;
            text->fontPath = lines[i].font;
            // Height and width both limit the size: 1280 x 720 gives min(27, 29) = 27, and 1024 x
            // 768 gives min(29, 23) = 23.
            text->fontSize = std::max(12, std::min(height / 26, width / 44));
            text->pivot = {0, 0.5f};
        }
    });
    engine.scenes().LoadScene("Languages");
    engine.clock().step(0.1f);
    engine.clock().step(0.1f);

    for (const auto& line : lines) EXPECT_FALSE(line.font.empty()) << "no font covers: " << line.text;
    int rows = 0;
    for (const auto& record : engine.graphics().lastFrame()) {
        if (record.kind != "text") continue;
        ++rows;
        // Samples every second pixel both ways. The background's green is 28 / 255, about 0.11,
        // far below 0.6, so it adds nothing to the count.
        int bright = 0;
        for (int y = static_cast<int>(record.rect.y); y < static_cast<int>(record.rect.yMax()); y += 2) {
            for (int x = static_cast<int>(record.rect.x); x < static_cast<int>(record.rect.xMax()); x += 2) {
                bright += engine.graphics().ReadPixel(x, y).g > 0.6f;
            }
        }
        EXPECT_GT(bright, 20) << record.detail;
        EXPECT_LE(record.rect.xMax(), width) << "runs off the screen: " << record.detail;
    }
    // The loop above also passes when no text was drawn at all, so this count is what shows that
    // the twelve lines arrived.
    EXPECT_EQ(rows, 12);
    const std::string dir = testsupport::ShotsDir();
    EXPECT_TRUE(engine.graphics().SaveScreenshot(dir + "/languages-" + std::to_string(width) + "x" +
                                                 std::to_string(height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LanguagesShotTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
