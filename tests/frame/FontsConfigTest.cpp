/*
 * Runs the font library against the installed font settings, against its built-in default family,
 * and against small settings files written to a temporary folder. A lookup goes in two steps:
 * FaceFor picks a face index for a character in a family, and Font then returns the SDL_ttf font
 * for that face at a pixel size. The tests watch openFonts and fontsOpened to see when fonts
 * really open or close. SDL_ttf has to be running before the first font is asked for, so the
 * fixture wraps each test in TTF_Init and TTF_Quit.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/ui/FontLibrary.h"
#include "frame/Localization.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::FontLibrary;

class FontsConfigTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override { TTF_Quit(); }

    // The pixels of one character drawn with the face the family picks for it.
    static std::vector<Uint8> Pixels(FontLibrary& fonts, const std::string& family, char32_t cp) {
        const int face = fonts.FaceFor(family, cp, false);
        // The face index only has meaning within the family it was looked up in, so both calls
        // take the same family and style. An empty result stands for a font or glyph that could
        // not be had, and the caller asserts against it.
        TTF_Font* font = fonts.Font(family, face, false, 48);
        if (font == nullptr) return {};
        SDL_Surface* s = TTF_RenderGlyph32_Shaded(font, cp, {255, 255, 255, 255}, {0, 0, 0, 255});
        if (s == nullptr) return {};
        std::vector<Uint8> pixels;
        for (int y = 0; y < s->h; ++y) {
            // Shaded rendering gives one byte per pixel, but a row may be padded up to the pitch.
            // Copying only the first w bytes of each row keeps padding out of the comparison.
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            pixels.insert(pixels.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        return pixels;
    }
};

TEST_F(FontsConfigTest, HanTakesTheFormOfTheLanguagesRegion) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.LoadConfig(Localization::FontsConfigPath()));
    // Each pair of regions draws at least one of these characters differently.
    const char* const languages[] = {"Japanese", "Korean", "Chinese-Simplified", "Chinese-Traditional"};
    // b starts after a, so the four languages give six pairs and no language meets itself.
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            int differ = 0;
            for (char32_t cp : std::u32string(U"直骨角令今写次")) {
                const auto first = Pixels(fonts, fonts.LanguageFamily(languages[a]), cp);
                const auto second = Pixels(fonts, fonts.LanguageFamily(languages[b]), cp);
                ASSERT_FALSE(first.empty() || second.empty());
                // The comparison adds 1 for a character drawn differently. One in seven is enough,
                // since regions may share the form of the others.
                differ += first != second;
            }
            EXPECT_GT(differ, 0) << languages[a] << " and " << languages[b];
        }
    }
    EXPECT_EQ(fonts.MinimumSize("Japanese"), 18);
    EXPECT_EQ(fonts.MinimumSize("Chinese-Traditional"), 18);
    EXPECT_EQ(fonts.MinimumSize("Korean"), 16);
    EXPECT_EQ(fonts.MinimumSize("Polish"), 16);
}

TEST_F(FontsConfigTest, CjkFacesOpenOnlyWhenACharacterNeedsThem) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.LoadConfig(Localization::FontsConfigPath()));
    ASSERT_TRUE(fonts.UseLanguage("Polish"));
    for (char32_t cp : std::u32string(U"Zażółć gęślą jaźń — Ж"))
        EXPECT_EQ(fonts.FaceFor("Default", cp, false), 0);
    // Looking up Latin and Cyrillic text opened face 0 alone. The Han character below needs face
    // 1, which brings the count to 2.
    EXPECT_EQ(fonts.openFonts(), 1u);
    EXPECT_EQ(fonts.FaceFor("Default", U'日', false), 1);
    EXPECT_EQ(fonts.openFonts(), 2u);
    EXPECT_FALSE(fonts.UseLanguage("Klingon"));
}

TEST_F(FontsConfigTest, EachPixelSizeKeepsAFontOfItsOwnUpToTheBound) {
    FontLibrary fonts;
    TTF_Font* small = fonts.Font("Default", 0, false, 20);
    ASSERT_NE(small, nullptr);
    const int smallHeight = TTF_FontHeight(small);
    TTF_Font* large = fonts.Font("Default", 0, false, 31);
    ASSERT_NE(large, nullptr);
    // Another size is another font: the first keeps its size, and so its rendered glyphs.
    EXPECT_NE(large, small);
    EXPECT_EQ(TTF_FontHeight(small), smallHeight);
    EXPECT_GT(TTF_FontHeight(large), smallHeight);
    EXPECT_EQ(fonts.Font("Default", 0, false, 20), small);
    // Past the bound the font used longest ago closes; the one just used stays.
    for (int size = 40; fonts.openFonts() < FontLibrary::kMaxOpen; ++size) {
        ASSERT_NE(fonts.Font("Default", 0, false, size), nullptr);
        ASSERT_EQ(fonts.Font("Default", 0, false, 20), small);
    }
    const std::uint64_t opened = fonts.fontsOpened();
    // At the bound, size 200 pushes out size 31. Size 20 is still open and adds nothing to the
    // count, while asking for 31 opens it anew: opened + 1, then opened + 2.
    ASSERT_NE(fonts.Font("Default", 0, false, 200), nullptr);
    EXPECT_EQ(fonts.openFonts(), FontLibrary::kMaxOpen);
    EXPECT_EQ(fonts.Font("Default", 0, false, 20), small);
    EXPECT_EQ(fonts.fontsOpened(), opened + 1);
    ASSERT_NE(fonts.Font("Default", 0, false, 31), nullptr);
    EXPECT_EQ(fonts.fontsOpened(), opened + 2) << "the size used longest ago was closed and opens again";
}

TEST_F(FontsConfigTest, MissingFontsFallBackToTheLatinFaceAndBadSettingsAreRefused) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("fonts-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Two different gaps: Japanese names a listed face whose file does not exist, Dutch names a
    // face that is not listed. Both settings still load, and each family ends up with one face.
    std::ofstream(dir / "fonts.json") << R"({"faces": {"Gone": {"regular": "/no/such/font.ttc", "index": 1}},
        "languages": {"Japanese": {"fonts": ["Gone"], "minSize": 18}, "Dutch": {"fonts": ["Unknown"]}}})";
    std::ofstream(dir / "broken.json") << R"({"faces": )";
    engine::LogCapture log;
    FontLibrary fonts;
    EXPECT_TRUE(fonts.LoadConfig((dir / "fonts.json").string()));
    for (const char* language : {"Japanese", "Dutch"}) {
        const std::string family = fonts.LanguageFamily(language);
        EXPECT_EQ(fonts.faceCount(family), 1u) << language;
        EXPECT_EQ(fonts.FaceFor(family, U'A', false), 0) << language;
    }
    EXPECT_FALSE(log.Warnings().empty());
    EXPECT_FALSE(fonts.LoadConfig((dir / "broken.json").string()));
    EXPECT_FALSE(fonts.LoadConfig((dir / "absent.json").string()));
    fs::remove_all(dir);
}

}  // namespace
