/*
 * Checks how an atlas description is read and when it is refused. Each test writes a JSON
 * description beside a blank PNG in a temporary directory and loads it, so the sprite rectangles
 * are held against a real 16 by 8 image.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/SpriteAtlas.h"

namespace {

namespace fs = std::filesystem;

// A 16 x 8 image and a description written beside it.
class SpriteAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's directory.
        dir = fs::temp_directory_path() / ("atlas_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(s, (dir / "sheet.png").string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Describe(const std::string& sprites) {
        const auto path = dir / "sheet.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Each call replaces the previous description.
        std::ofstream(path) << R"({"image": "sheet.png", "pixelsPerUnit": 100, "sprites": [)" << sprites
                            << "]}";
        return path.string();
    }

    fs::path dir;
};

TEST_F(SpriteAtlasTest, ReadsPivotOwnPixelsPerUnitAndBorders) {
    const auto path = Describe(R"({"name": "a", "rect": [0, 0, 16, 8], "pivot": [0.25, 0]},
        {"name": "b", "rect": [2, 2, 4, 4], "pixelsPerUnit": 50, "border": [1, 2, 3, 1]})");
    const auto atlas = engine::SpriteAtlas::LoadDescription("Test", path);
    ASSERT_NE(atlas, nullptr);
    const auto a = atlas->GetSprite("a");
    const auto b = atlas->GetSprite("b");
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->pivot.x, 0.25f);
    EXPECT_FLOAT_EQ(a->pixelsPerUnit, 100);
    EXPECT_FLOAT_EQ(a->borderLeft, 0);
    EXPECT_FLOAT_EQ(b->pixelsPerUnit, 50);
    // 4 pixels at the sprite's own 50 per unit make 0.08 units; the sheet's 100 would give 0.04.
    EXPECT_FLOAT_EQ(b->size().x, 4.0f / 50);
    // The second number of the border list is the bottom edge, the third the right.
    EXPECT_FLOAT_EQ(b->borderBottom, 2);
    EXPECT_FLOAT_EQ(b->borderRight, 3);
}

TEST_F(SpriteAtlasTest, RefusesAnIndexWhoseRectangleLeavesTheImage) {
    // In turn: 12 + 5 = 17 passes the width of 16, 4 + 5 = 9 passes the height of 8, x starts
    // below 0, and the width is 0.
    for (const char* rect : {"[12, 0, 5, 8]", "[0, 4, 16, 5]", "[-1, 0, 4, 4]", "[0, 0, 0, 4]"}) {
        engine::LogCapture log;
        const auto path = Describe(
            std::string(R"({"name": "fine", "rect": [0, 0, 4, 4]}, {"name": "bad", "rect": )") + rect + "}");
        // One bad sprite refuses the whole atlas although "fine" fits, and the error has to name
        // the culprit.
        EXPECT_EQ(engine::SpriteAtlas::LoadDescription("Test", path), nullptr) << rect;
        ASSERT_EQ(log.Errors().size(), 1u) << rect;
        EXPECT_NE(log.Errors()[0].find("bad"), std::string::npos) << log.Errors()[0];
    }
}

}  // namespace
