/*
 * Checks that a panel under a LayerCache looks the same as when its pieces are drawn one by one,
 * and that its bitmap is redrawn no more often than needed. The fixture builds a panel of
 * overlapping, partly translucent pieces and a label; the tests change or move it, step some
 * frames, and judge by the redraws and reuses counters and by the pixels. For the pixels, Grab
 * reads the finished frame, Direct produces the reference with the cache off, and MaxDifference
 * compares them. The cache waits for content to hold still, so the number of frames stepped before
 * a check is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"

using engine::Color;
using engine::ui::Image;
using engine::ui::LayerCache;
using engine::ui::Text;

namespace {

std::shared_ptr<engine::Sprite> SoftDisc() {
    // A disc with a soft edge: translucent pixels of every strength, where blending errors would show.
    std::vector<std::uint8_t> rgba(48 * 48 * 4);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // 23.5 is the midpoint of 0..47, which makes the disc symmetrical.
            const float dx = x - 23.5f, dy = y - 23.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &rgba[(y * 48 + x) * 4];
            p[0] = 250;
            p[1] = 240;
            p[2] = 200;
            // Opaque up to 11.25 pixels from the centre, where (24 - d) * 20 reaches 255, and gone
            // at 24. At a distance of 20 the alpha is 80.
            p[3] = static_cast<std::uint8_t>(std::clamp((24 - d) * 20.0f, 0.0f, 255.0f));
        }
    }
    return engine::Sprite::FromTexture(engine::Texture::FromPixels(48, 48, rgba), "disc");
}

struct Capture {
    std::vector<std::uint8_t> rgb;
};

}  // namespace

class LayerCacheTest : public UiTest {
  protected:
    void SetUp() override {
        engine::GameObject* canvas = MakeCanvas();
        panel = MakeNode("Panel", canvas);
        Rt(panel)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 40}, {300, 200});
        back = MakeImage("Back", panel, {0, 0}, {300, 200});
        back->color = Color::FromBytes(120, 80, 40).WithAlpha(0.9f);
        disc = MakeImage("Disc", panel, {-60, 20}, {96, 96});
        disc->SetSprite(SoftDisc());
        wash = MakeImage("Wash", panel, {30, -10}, {160, 90});
        wash->color = Color::FromBytes(20, 160, 220).WithAlpha(0.35f);
        label = MakeNode("Label", panel)->AddComponent<Text>();
        Rt(label)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {40, 50}, {200, 40});
        label->text = "Cached label";
        label->fontSize = 20;
        label->color = Color::FromBytes(250, 250, 250);
        // Sits on the panel itself, so that the image pieces and the label under it are cached as
        // one picture.
        cache = panel->AddComponent<LayerCache>();
    }

    // The pixels around the panel wherever the tests move it.
    Capture Grab() {
        // Draws nothing itself but reads what the last Step left on screen, so it has to run
        // before another frame replaces the one to be judged.
        Capture out;
        for (int y = 150; y < 480; ++y) {
            for (int x = 250; x < 700; ++x) {
                const Color c = engine.graphics().ReadPixel(x, y);
                out.rgb.insert(out.rgb.end(), {c.R8(), c.G8(), c.B8()});
            }
        }
        return out;
    }

    // The same frame drawn piece by piece, with the cache off.
    Capture Direct() {
        cache->SetEnabled(false);
        // This frame also takes in any change made since the last Step, so a caller may move the
        // panel and call Direct at once.
        Step(1, 0);
        Capture c = Grab();
        cache->SetEnabled(true);
        return c;
    }

    static int MaxDifference(const Capture& a, const Capture& b) {
        // One more than two bytes can differ by, so captures of unequal size fail whatever the
        // tolerance.
        if (a.rgb.size() != b.rgb.size()) return 256;
        int worst = 0;
        for (std::size_t i = 0; i < a.rgb.size(); ++i) worst = std::max(worst, std::abs(a.rgb[i] - b.rgb[i]));
        return worst;
    }

    bool Recorded(const std::string& name) {
        const auto& records = engine.graphics().lastFrame();
        return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.name == name; });
    }

    engine::GameObject* panel = nullptr;
    Image *back = nullptr, *disc = nullptr, *wash = nullptr;
    Text* label = nullptr;
    LayerCache* cache = nullptr;
};

TEST_F(LayerCacheTest, AStillPanelIsDrawnOnceAndCopiedAsItWasDrawn) {
    Step(4);
    EXPECT_EQ(cache->redraws(), 1) << "drawn once the content held still";
    EXPECT_GE(cache->reuses(), 2);
    // Taken before Direct is called, because that draws a new frame over the cached one.
    const Capture cached = Grab();
    // Copying one bitmap must not hide its pieces from code that looks them up by name in the
    // frame's records.
    EXPECT_TRUE(Recorded("Label") && Recorded("Disc")) << "the pieces stay in the frame's records";
    EXPECT_LE(MaxDifference(cached, Direct()), 3) << "only blend rounding apart";
}

TEST_F(LayerCacheTest, AChangeBelowIsDrawnAgainOnceItHoldsStill) {
    Step(4);
    const int before = cache->redraws();
    label->text = "Another label";
    wash->color = Color::FromBytes(200, 20, 20).WithAlpha(0.5f);
    Step(1);
    EXPECT_EQ(cache->redraws(), before) << "a change is drawn piece by piece first";
    // This frame was drawn piece by piece, so comparing it with the later, cached one checks the
    // bitmap against the new content.
    const Capture changing = Grab();
    Step(3);
    EXPECT_EQ(cache->redraws(), before + 1);
    EXPECT_LE(MaxDifference(changing, Grab()), 3);
    EXPECT_LE(MaxDifference(Grab(), Direct()), 3);
}

TEST_F(LayerCacheTest, ContentChangingEveryFrameIsNeverCached) {
    for (int i = 0; i < 6; ++i) {
        // The alpha goes from 0.3 to 0.8 and differs in each frame, so no two frames running have
        // the same content and a bitmap would never pay off.
        disc->color = Color::White().WithAlpha(0.3f + 0.1f * static_cast<float>(i));
        Step(1);
    }
    EXPECT_EQ(cache->redraws(), 0);
    EXPECT_EQ(cache->reuses(), 0);
}

TEST_F(LayerCacheTest, AWholePixelMoveCopiesTheBitmapAtTheNewPlace) {
    Step(4);
    const int before = cache->redraws();
    // A shift of 50 and -30, both whole pixels, so the bitmap can be copied without resampling and
    // stay exact.
    Rt(panel)->SetAnchoredPosition({-150, 10});
    Step(3);
    EXPECT_EQ(cache->redraws(), before) << "the same bitmap, elsewhere";
    EXPECT_LE(MaxDifference(Grab(), Direct()), 3);
}

TEST_F(LayerCacheTest, AScaleAnimationFollowsTheBitmapAndLaysNothingOutUntilItRests) {
    Step(4);
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    const int before = cache->redraws();
    int rasterised = 0;
    for (int i = 1; i <= 10; ++i) {
        const float s = 0.5f + 0.05f * static_cast<float>(i);
        panel->transform().SetLocalScale({s, s, 1});
        Step(1);
        // The scale goes 0.55, 0.60 and so on up to 1. The first of these frames is not counted,
        // which allows for work at the start of the motion; the label must cost nothing after
        // that.
        if (i > 1) rasterised += engine.ui().lastFrame().textsRasterised;
    }
    EXPECT_EQ(rasterised, 0) << "the label is not rasterised again at each scale";
    EXPECT_LE(cache->redraws(), before + 1) << "at most once, at the scale it comes to rest at";
    Step(3);
    EXPECT_LE(MaxDifference(Grab(), Direct()), 3) << "at rest it is sharp again";
}

TEST_F(LayerCacheTest, AFadeOfTheWholeModulatesTheBitmap) {
    // Added before the frames that settle the cache, so that only the alpha changes later on.
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
    Step(4);
    const int before = cache->redraws();
    for (float a : {0.8f, 0.6f, 0.4f}) {
        group->alpha = a;
        Step(1);
    }
    EXPECT_EQ(cache->redraws(), before) << "faded as one";
    EXPECT_TRUE(Recorded("Label"));
    // Held at a translucency it is drawn piece by piece again, as each piece blends on its own.
    Step(3);
    // Two opaque pieces that overlap at an alpha of 0.5 hide 0.75 of what lies behind them, while
    // one bitmap of both hides 0.5. A held fade therefore cannot come from the bitmap.
    EXPECT_EQ(cache->redraws(), before);
    // No tolerance here: both frames are drawn in the same way.
    EXPECT_LE(MaxDifference(Grab(), Direct()), 0);
}

TEST_F(LayerCacheTest, ASlideFollowsTheBitmapAtTheWholePixelItRoundsToAndRestsSharp) {
    Step(4);
    const int redrawn = cache->redraws(), reused = cache->reuses();
    // From the -200 where the bitmap was drawn, these are shifts of 0.3, 1.8 and 3.4 pixels, which
    // round to 0, 2 and 3.
    for (float x : {-199.7f, -198.2f, -196.6f}) {
        Rt(panel)->SetAnchoredPosition({x, 40});
        Step(1);
    }
    EXPECT_EQ(cache->redraws(), redrawn) << "no piece-by-piece drawing while it slides";
    EXPECT_EQ(cache->reuses(), reused + 3);
    const Capture sliding = Grab();
    Step(3);
    // It rests at -196.6, between pixels, where a copy at a whole pixel would not match its
    // pieces, hence the one redraw.
    EXPECT_EQ(cache->redraws(), redrawn + 1) << "drawn sharp where it comes to rest";
    const Capture resting = Grab();
    EXPECT_LE(MaxDifference(resting, Direct()), 3);
    // While sliding it stood whole pixels from where it was drawn: 3.4 pixels rounded to 3.
    Rt(panel)->SetAnchoredPosition({-197, 40});
    EXPECT_LE(MaxDifference(sliding, Direct()), 3);
}

TEST_F(LayerCacheTest, OnlyInMotionItRestsAsItsPiecesAndScalesAsOnePicture) {
    cache->onlyInMotion = true;
    Step(4);
    EXPECT_EQ(cache->redraws(), 0);
    EXPECT_EQ(cache->reuses(), 0);
    const Capture resting = Grab();
    // An exact match, since with onlyInMotion a panel at rest is not drawn from a bitmap at all.
    EXPECT_EQ(MaxDifference(resting, Direct()), 0);
    // Direct has just switched the cache off and on; this gives it a frame at rest before the
    // motion starts.
    Step(1);
    int rasterised = 0;
    for (int i = 1; i <= 5; ++i) {
        const float s = 0.7f + 0.05f * static_cast<float>(i);
        panel->transform().SetLocalScale({s, s, 1});
        Step(1);
        if (i > 1) rasterised += engine.ui().lastFrame().textsRasterised;
    }
    EXPECT_EQ(cache->redraws(), 1) << "drawn once, at the scale it comes to rest at";
    // The five frames of motion are all accounted for: one draws the bitmap and four reuse it.
    EXPECT_EQ(cache->reuses(), 4);
    EXPECT_EQ(rasterised, 0);
    panel->transform().SetLocalScale({1, 1, 1});
    Step(3);
    EXPECT_EQ(MaxDifference(Grab(), resting), 0) << "at rest, its pieces to the pixel";
}
