/*
 * Checks images at three levels: the triangles built for a rectangle, the draw records of a frame,
 * and the pixels that reach the screen. Most tests set up the shared image, step the engine so
 * that the change is drawn, and then read a pixel or the last frame's records. Tests of blending
 * first draw the image at alpha 0 to learn the background, then work out the expected mix from it.
 * The final test needs no canvas: it writes a small atlas to disk and checks the borders read from
 * its description.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/SpriteAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiFixture.h"
#include "tests/support/ShotsDir.h"

using engine::Rect;
using engine::Sprite;
using engine::Vector2;
using namespace engine::ui;

namespace {

// White and opaque throughout, so the colour seen on screen is the image's own colour and any seam
// between slices would stand out. The same border, in texels, goes on all four sides.
std::shared_ptr<Sprite> Panel(float border) {
    std::vector<std::uint8_t> white(32 * 32 * 4, 255);
    auto s = Sprite::FromTexture(engine::Texture::FromPixels(32, 32, white), "panel");
    s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = border;
    return s;
}

// Half the cross product of two edges, summed over the triangles. The absolute value makes winding
// irrelevant, but overlapping triangles count twice, so a match with the expected area also speaks
// against overlap.
float Area(const std::vector<UIVertex>& t) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        sum +=
            std::fabs(Vector2::Cross(t[i + 1].position - t[i].position, t[i + 2].position - t[i].position)) /
            2;
    return sum;
}

class ImageTest : public UiTest {
  protected:
    // The canvas must be declared before the image, which is made as its child. On the 1280 by 720
    // screen the image covers x 540 to 740 and y 310 to 410, so pixel (640, 360) is its centre.
    engine::GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("image", canvas, {0, 0}, {200, 100});
    const Rect rect{-100, -50, 200, 100};
};

TEST_F(ImageTest, MeshesCoverWhatTheirTypeAsks) {
    struct Case {
        const char* name;
        Image::Type type;
        Image::FillMethod method;
        float fill;
        std::size_t vertices;  // 0: any
        float area;
    };
    // The full rectangle is 200 * 100 = 20000, and a quarter of its width gives 5000. Nine slices
    // of two triangles make 54 vertices. Radial shapes vary in their triangle count, so theirs is
    // left open.
    const Case cases[] = {
        {"simple", Image::Type::Simple, Image::FillMethod::Horizontal, 1, 6, 20000},
        {"sliced", Image::Type::Sliced, Image::FillMethod::Horizontal, 1, 54, 20000},
        {"horizontal 25 %", Image::Type::Filled, Image::FillMethod::Horizontal, 0.25f, 6, 5000},
        {"vertical 50 %", Image::Type::Filled, Image::FillMethod::Vertical, 0.5f, 6, 10000},
        {"radial 30 %", Image::Type::Filled, Image::FillMethod::Radial360, 0.3f, 0, 0},
        {"radial empty", Image::Type::Filled, Image::FillMethod::Radial360, 0, 0, 0},
        {"radial full", Image::Type::Filled, Image::FillMethod::Radial360, 1, 0, 20000},
    };
    image->SetSprite(Panel(8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->type = c.type;
        image->fillMethod = c.method;
        image->SetFillAmount(c.fill);
        const auto mesh = image->BuildMesh(rect);
        EXPECT_EQ(mesh.size() % 3, 0u);
        if (c.vertices > 0) {
            EXPECT_EQ(mesh.size(), c.vertices);
        }
        // An area of 0 is an expectation only when the fill is 0. For the 30 % radial case it
        // means "not checked here"; that area is worked out after the loop.
        if (c.area > 0 || c.fill == 0) {
            EXPECT_NEAR(Area(mesh), c.area, 1);
        }
    }
    // Radial from the top, clockwise: 30 % of a turn covers the upper right corner and no left half.
    image->SetFillAmount(0.3f);
    // Relies on the last case having left the image filled and radial. At 30 % the sweep stops at
    // 108 degrees, short of the 180 where the left half would begin.
    const auto radial = image->BuildMesh(rect);
    for (const UIVertex& v : radial) EXPECT_GE(v.position.x, -1e-3) << "nothing left of the centre";
    // Up to the corner (63.4 degrees), then down the right edge to 108 degrees, 18 below the horizontal.
    const float expected = 0.5f * 100 * 50 + 0.5f * 100 * (50 + 100 * std::tan(18 * 3.14159265f / 180));
    EXPECT_NEAR(Area(radial), expected, 1) << "the top right quarter and part of the lower right";
}

TEST_F(ImageTest, SlicedBordersKeepTheirSizeAndShrinkInSmallRects) {
    image->SetSprite(Panel(8));
    image->type = Image::Type::Sliced;
    // Collects the distinct vertex columns in order, which shows where the slices are cut whatever
    // the order of the triangles.
    auto xs = [](const std::vector<UIVertex>& mesh) {
        std::vector<float> out;
        for (const UIVertex& v : mesh) {
            if (std::find(out.begin(), out.end(), v.position.x) == out.end()) out.push_back(v.position.x);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(xs(image->BuildMesh(rect)), (std::vector<float>{-100, -92, 92, 100}));
    // The two borders want 16 units but have 8, so each shrinks to 4. They meet at x 4, the middle
    // slice has no width, and four columns become three.
    EXPECT_EQ(xs(image->BuildMesh({0, 0, 8, 100})), (std::vector<float>{0, 4, 8})) << "borders halved";
}

TEST_F(ImageTest, AMeshModifierRewritesTheTriangles) {
    struct Shift : MeshModifier {
        // Receives the whole triangle list by reference and may change its length as well as its
        // vertices. Here the first corner moves from -100 to -90 and a single triangle is kept.
        void ModifyMesh(std::vector<UIVertex>& t) override {
            for (auto& v : t) v.position.x += 10;
            t.resize(3);
        }
    };
    image->gameObject()->AddComponent<Shift>();
    const auto mesh = image->BuildMesh(rect);
    ASSERT_EQ(mesh.size(), 3u);
    EXPECT_EQ(mesh[0].position.x, -90);
    Step();
    EXPECT_EQ(engine.graphics().lastFrame().back().name, "image") << "still drawn and recorded";
}

TEST_F(ImageTest, AMissingSpriteWarnsAndDrawsThePlainColour) {
    // Has to exist before SetSprite is called, so that the warning is captured.
    engine::LogCapture log;
    image->color = engine::Color::FromBytes(200, 10, 10);
    EXPECT_FALSE(image->SetSprite("NoAtlas", "nothing"));
    EXPECT_EQ(image->sprite(), nullptr);
    ASSERT_FALSE(log.Warnings().empty());
    EXPECT_EQ(log.Warnings().back(), "Sprite not found: NoAtlas/nothing; drawing the plain colour");
    Step();
    const engine::Color c = engine.graphics().ReadPixel(640, 360);
    EXPECT_EQ(c.R8(), 200);
    EXPECT_EQ(c.G8(), 10);
    EXPECT_TRUE(engine.graphics().DumpText().find("image image [540,310 200x100] #C80A0AFF UI/0") !=
                std::string::npos)
        << engine.graphics().DumpText();
}

TEST_F(ImageTest, ATranslucentPanelBlendsTheSameWhetherSteadyOrFading) {
    image->SetSprite(Panel(8));
    image->type = Image::Type::Sliced;
    // At alpha 0 the first frame shows only what lies behind the panel, which gives the base for
    // each later blend.
    image->color = engine::Color::FromBytes(200, 10, 10).WithAlpha(0);
    Step();
    const engine::Color back = engine.graphics().ReadPixel(640, 360);
    // Ordinary source-over blending: the background plus alpha times the distance to the panel's
    // colour. Over black, red 200 at alpha 0.4 would be 80. The tolerance leaves room for rounding
    // to bytes.
    auto expect = [&](float alpha, const char* when) {
        const engine::Color c = engine.graphics().ReadPixel(640, 360);
        EXPECT_NEAR(c.R8(), back.R8() + (200 - back.R8()) * alpha, 2.5) << when << " alpha " << alpha;
        EXPECT_NEAR(c.G8(), back.G8() + (10 - back.G8()) * alpha, 2.5) << when << " alpha " << alpha;
        EXPECT_NEAR(c.B8(), back.B8() + (10 - back.B8()) * alpha, 2.5) << when << " alpha " << alpha;
    };
    // A new alpha, then the same one held (taken into the bitmap), then a fade of a new alpha each frame.
    const float alphas[] = {0.4f, 0.4f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f, 1.0f, 0.2f, 0.2f};
    for (float alpha : alphas) {
        image->color = image->color.WithAlpha(alpha);
        Step();
        expect(alpha, "frame");
    }
}

TEST_F(ImageTest, ALargePlainFillBlendsTheSameWhileItFadesAndAtRest) {
    // A dimming over the whole screen, over a patterned back: the fade is blended from a bitmap of its
    // colour.
    Image* back = MakeImage("back", canvas, {-320, 0}, {640, 720});
    // The patch fills the left half of the screen and is moved behind the image. Pixel 100
    // therefore blends over green and pixel 1000 over the bare background, so one fade is checked
    // on two different backs.
    back->color = engine::Color::FromBytes(30, 180, 90);
    back->gameObject()->SetSiblingIndex(0);
    Rt(image)->SetSizeDelta({1280, 720});
    image->color = engine::Color::FromBytes(12, 18, 30).WithAlpha(0);
    Step();
    const engine::Color left = engine.graphics().ReadPixel(100, 360),
                        right = engine.graphics().ReadPixel(1000, 360);
    std::vector<engine::Color> resting;
    const float alphas[] = {0.1f, 0.25f, 0.4f, 0.55f, 0.62f, 0.62f, 0.62f, 0.3f, 0.62f, 0.62f};
    for (float alpha : alphas) {
        image->color = image->color.WithAlpha(alpha);
        Step();
        for (const auto& [x, under] : {std::pair{100, left}, std::pair{1000, right}}) {
            const engine::Color c = engine.graphics().ReadPixel(x, 360);
            EXPECT_NEAR(c.R8(), under.R8() + (12 - under.R8()) * alpha, 2.5)
                << "x " << x << " alpha " << alpha;
            EXPECT_NEAR(c.G8(), under.G8() + (18 - under.G8()) * alpha, 2.5)
                << "x " << x << " alpha " << alpha;
            EXPECT_NEAR(c.B8(), under.B8() + (30 - under.B8()) * alpha, 2.5)
                << "x " << x << " alpha " << alpha;
        }
        // Exact comparison works because both sides are the same float literal. Five frames match:
        // three in a row, then two after the dip to 0.3.
        if (alpha == 0.62f) resting.push_back(engine.graphics().ReadPixel(100, 360));
    }
    // Held, it is filled as one that never faded: the same pixels however it came there.
    image->gameObject()->SetActive(false);
    Image* still = MakeImage("still", canvas, {0, 0}, {1280, 720});
    still->color = engine::Color::FromBytes(12, 18, 30).WithAlpha(0.62f);
    Step();
    const engine::Color filled = engine.graphics().ReadPixel(100, 360);
    ASSERT_EQ(resting.size(), 5u);
    // Only frames whose alpha equals that of the frame before count as held. Entries 0 and 3 are
    // the first frames after a change and need to agree only within the tolerance above.
    for (const engine::Color& c : {resting[1], resting[2], resting[4]}) {
        EXPECT_EQ(c.R8(), filled.R8());
        EXPECT_EQ(c.G8(), filled.G8());
        EXPECT_EQ(c.B8(), filled.B8());
    }
}

// A see-through panel held still over an opaque back, as a carousel's click catcher: the screenshot shows the
// colours drawn, opaque, as a window does; the target's worn alpha neither darkens them nor shows through.
TEST_F(ImageTest, AScreenshotIsOpaqueUnderANearlyClearPanel) {
    Image* back = MakeImage("back", canvas, {0, 0}, {400, 300});
    back->color = engine::Color::FromBytes(243, 230, 196);
    back->gameObject()->SetAsFirstSibling();
    image->SetSprite(Panel(8));
    image->type = Image::Type::Sliced;
    image->color = engine::Color::FromBytes(255, 255, 255, 1);
    // Several unchanged frames, so that the panel is at rest when the picture is taken.
    Step(3);
    const engine::Color drawn = engine.graphics().ReadPixel(640, 360);
    const std::string path = testsupport::ShotsDir() + "/engine_clear_panel.png";
    ASSERT_TRUE(engine.graphics().SaveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // The loader may choose another pixel layout for the file. RGBA32 fixes the byte order as red,
    // green, blue, alpha on any platform, which the indexing below depends on. The result is a
    // separate surface, so the loaded one can be freed at once.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    // Rows are stepped by pitch, which may exceed width times four.
    const auto* p = static_cast<const Uint8*>(shot->pixels) + 360 * shot->pitch + 640 * 4;
    EXPECT_EQ(p[3], 255) << "opaque";
    EXPECT_NEAR(p[0], drawn.R8(), 1);
    EXPECT_NEAR(p[1], drawn.G8(), 1);
    EXPECT_NEAR(p[2], drawn.B8(), 1);
    // White at alpha 1/255 lifts red 243 by only 12 / 255, far less than one byte step.
    EXPECT_NEAR(p[0], 243, 2) << "the back shows as it is";
    SDL_FreeSurface(shot);
}

TEST_F(ImageTest, FillAmountIsClampedAndCanvasGroupsFadeTheColour) {
    image->SetFillAmount(3);
    EXPECT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-1);
    EXPECT_EQ(image->fillAmount(), 0);
    // NaN fails every ordered comparison, so it could slip through a simple clamp; it has to end
    // as an empty fill.
    image->SetFillAmount(NAN);
    EXPECT_EQ(image->fillAmount(), 0);
    // Nested groups multiply: 0.5 on the canvas times 0.5 on the image gives the recorded 0.25.
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Step();
    EXPECT_NEAR(engine.graphics().lastFrame().back().color.a, 0.25f, 1e-4);
}

// A bitmap baked at twice the sprite's size: each texel a two-by-two block, in its colour times the tint.
TEST_F(ImageTest, ABakedImageKeepsItsTexelsPlainOrTinted) {
    const std::vector<std::uint8_t> texels{250, 10, 20,  255, 30,  240, 40, 255,
                                           50,  60, 230, 255, 200, 200, 90, 255};
    image->SetSprite(Sprite::FromTexture(engine::Texture::FromPixels(4, 1, texels), "strip"));
    // Eight by two units at the screen centre cover pixels 636 to 643 in rows 359 and 360, so each
    // of the four texels is two pixels wide and two high.
    Rt(image)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {8, 2});
    struct Case {
        engine::Color tint;
        float red, green;
    } cases[] = {{engine::Color::White(), 1, 1}, {engine::Color::FromBytes(128, 255, 255), 128 / 255.f, 1}};
    for (const Case& c : cases) {
        image->color = c.tint;
        Step();
        for (int i = 0; i < 8; ++i) {
            const engine::Color p = engine.graphics().ReadPixel(636 + i, 359);
            // Pixel pairs share a texel: i = 5 gives texel 2, whose bytes start at offset 8 with
            // 50, 60, 230. Blue is compared exactly because both tints leave it at full strength.
            const std::uint8_t* t = &texels[static_cast<std::size_t>(i / 2) * 4];
            EXPECT_NEAR(p.R8(), t[0] * c.red, 1.01) << "pixel " << i << " tint red " << c.tint.R8();
            EXPECT_NEAR(p.G8(), t[1] * c.green, 1.01) << "pixel " << i;
            EXPECT_EQ(p.B8(), t[2]) << "pixel " << i;
        }
    }
}

// A loading screen over the scenes: while its groups are at full alpha nothing below it is drawn; the
// canvases above it are, and a cover that fades (or is not one) hides nothing.
TEST_F(ImageTest, AnOpaqueCoverHidesTheCanvasesBelowItWhileFullyShown) {
    engine::GameObject* cover = MakeCanvas("Cover", 10);
    MakeImage("backdrop", cover, {0, 0}, {1280, 720});
    auto* group = cover->AddComponent<CanvasGroup>();
    engine::GameObject* top = MakeCanvas("Top", 20);
    MakeImage("badge", top, {0, 0}, {20, 20});
    // Hiding needs both the flag and an alpha of exactly 1. At 0.99 the canvas below still shows
    // through, so it must be drawn. The badge on the top canvas is expected in all four cases.
    struct Case {
        bool opaqueCover;
        float alpha;
        bool belowDrawn;
    } cases[] = {{true, 1, false}, {true, 0.99f, true}, {false, 1, true}, {true, 0, true}};
    for (const Case& c : cases) {
        cover->GetComponent<Canvas>()->opaqueCover = c.opaqueCover;
        group->alpha = c.alpha;
        Step();
        std::vector<std::string> drawn;
        for (const auto& r : engine.graphics().lastFrame()) drawn.push_back(r.name);
        const bool below = std::find(drawn.begin(), drawn.end(), "image") != drawn.end();
        EXPECT_EQ(below, c.belowDrawn) << "cover " << c.opaqueCover << " alpha " << c.alpha;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), "badge"), drawn.end());
    }
    // At full alpha the screen shows the cover, not what it hides.
    image->color = engine::Color::FromBytes(200, 10, 10);
    // Set again because the last case left the group at alpha 0.
    cover->GetComponent<Canvas>()->opaqueCover = true;
    group->alpha = 1;
    cover->GetComponentInChildren<Image>()->color = engine::Color::FromBytes(10, 20, 200);
    Step();
    // Row 330 lies inside the hidden red image but above the 20-pixel badge, which spans rows 350
    // to 369, so blue here can come only from the cover.
    EXPECT_EQ(engine.graphics().ReadPixel(640, 330).B8(), 200);
}

}  // namespace

namespace {

TEST(SpriteAtlasBorderTest, DescriptionGivesNineSliceBordersAndRefusesOnesLargerThanTheSprite) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("atlas-border-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (dir / "ui.png").c_str()), 0);
    SDL_FreeSurface(surface);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the atlas is loaded. Borders are listed left, bottom, right, top. The second sprite
    // asks for 20 + 20 = 40 across a width of 32.
    std::ofstream(dir / "ui.json") << R"({"image": "ui.png", "sprites": [
        {"name": "panel", "rect": [0, 0, 32, 32], "border": [10, 8, 6, 4]},
        {"name": "wide", "rect": [32, 0, 32, 32], "border": [20, 0, 20, 0]}]})";
    engine::LogCapture log;
    auto atlas = engine::SpriteAtlas::LoadDescription("ui", (dir / "ui.json").string());
    ASSERT_NE(atlas, nullptr);
    const auto panel = atlas->GetSprite("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->borderLeft, 10);
    EXPECT_EQ(panel->borderBottom, 8);
    EXPECT_EQ(panel->borderRight, 6);
    EXPECT_EQ(panel->borderTop, 4);
    const auto wide = atlas->GetSprite("wide");
    // Oversized borders cost the sprite only its borders: it stays in the atlas and can still be
    // used, with one warning naming it.
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(wide->hasBorder());
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Atlas ui: border larger than the sprite: wide"});
    std::filesystem::remove_all(dir);
}

}  // namespace
