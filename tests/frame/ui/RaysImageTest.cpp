/*
 * Checks that RaysImage paints the same picture as a plain Image given the same sprite and tint,
 * and that it redoes its cached work only when an input changes. Draw shows one of the two
 * overlapping images, steps a frame and reads the pixels back. The tests compare such captures by
 * mean difference, or read the image's running counts of table builds and picture fills, so the
 * order of draws within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Graphics.h"
#include "engine/ui/UiFixture.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/RaysImage.h"

using engine::Color;
using engine::GameObject;
using namespace engine::ui;

namespace {

// The pop-up's rays (400 x 400 at the screen centre) over a flat backdrop, drawn either by RaysImage or
// as the plain turned image they stand in for.
class RaysImageTest : public UiTest {
  protected:
    RaysImageTest() {
        canvas = MakeCanvas();
        Image* backdrop = MakeImage("Backdrop", canvas, {0, 0}, {1280, 720});
        backdrop->color = Color::FromBytes(60, 90, 130);
        GameObject* o = MakeNode("Rays", canvas);
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        rays = o->AddComponent<RaysImage>();
        Setup(rays);
        GameObject* p = MakeNode("Plain", canvas);
        Rt(p)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        plain = p->AddComponent<Image>();
        Setup(plain);
    }
    static void Setup(Image* image) {
        image->SetSprite(FlatArt::Rays());
        image->color = Color(1.0f, 0.88f, 0.55f, 0.55f);
        image->raycastTarget = false;
    }
    // The drawn square's pixels with one of the two shown at this turn.
    std::vector<Color> Draw(Image* shown, float degrees) {
        // Both images are translucent and start in the same place, so leaving the other one active
        // would blend it into the capture.
        rays->gameObject()->SetActive(shown == rays);
        plain->gameObject()->SetActive(shown == plain);
        shown->transform().SetLocalRotation(degrees);
        Step(1, 1 / 60.0f);
        std::vector<Color> pixels;
        // A 400-pixel square centred on the 1280 x 720 screen runs from 640 - 200 = 440 up to 840
        // across and from 360 - 200 = 160 up to 560 down.
        for (int y = 160; y < 560; ++y)
            for (int x = 440; x < 840; ++x) pixels.push_back(engine.graphics().ReadPixel(x, y));
        return pixels;
    }
    static double MeanDifference(const std::vector<Color>& a, const std::vector<Color>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            sum += std::abs(a[i].R8() - b[i].R8()) + std::abs(a[i].G8() - b[i].G8()) +
                   std::abs(a[i].B8() - b[i].B8());
        // Mean per colour channel; both captures must have the same size and must not be empty.
        return sum / (3.0 * static_cast<double>(a.size()));
    }

    GameObject* canvas;
    RaysImage* rays;
    Image* plain;
};

TEST_F(RaysImageTest, LooksLikeThePictureTurnedTheSameWay) {
    for (float degrees : {0.0f, 7.0f, -31.0f, 200.0f}) {
        const auto expected = Draw(plain, degrees);
        const auto drawn = Draw(rays, degrees);
        const auto halfWedgeOff = Draw(rays, degrees + 11.25f);
        // The limit for the wrong turn grows with the error of the right one: a near of 1.5 asks
        // for more than 8 * 1.5 + 2 = 14.
        const double near = MeanDifference(expected, drawn);
        EXPECT_LT(near, 2.0) << degrees << " degrees";
        // Half a wedge off lights the dark wedges: the comparison tells the two apart (and a turn the
        // wrong way, 14 degrees off at 7, as well).
        EXPECT_GT(MeanDifference(expected, halfWedgeOff), 8 * near + 2) << degrees << " degrees";
    }
}

TEST_F(RaysImageTest, WorksOutThePictureOnlyWhenTheTurnOrColourChanges) {
    Draw(rays, 10);
    Draw(rays, 10);
    EXPECT_EQ(rays->tableBuilds(), 1);
    EXPECT_EQ(rays->pictureFills(), 1) << "an unchanged frame reuses the picture";
    Draw(rays, 10.5f);
    EXPECT_EQ(rays->pictureFills(), 2);
    // The turn stays at 10.5, so the third fill comes from the alpha alone.
    rays->color = rays->color.WithAlpha(0.3f);
    Draw(rays, 10.5f);
    EXPECT_EQ(rays->pictureFills(), 3);
    EXPECT_EQ(rays->tableBuilds(), 1) << "the same size and place keep the table";
    Rt(rays)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {400, 400});
    Draw(rays, 10.5f);
    EXPECT_EQ(rays->tableBuilds(), 2);
}

TEST_F(RaysImageTest, AStretchedOrMirroredImageDrawsAsThePlainImage) {
    const float degrees = 7;
    for (engine::Vector3 scale : {engine::Vector3{1.3f, 0.8f, 1}, engine::Vector3{-1, 1, 1}}) {
        plain->transform().SetLocalScale(scale);
        rays->transform().SetLocalScale(scale);
        const auto expected = Draw(plain, degrees);
        // Read between the two draws: an unchanged count shows that a stretched or mirrored image
        // does not go through the picture.
        const int fills = rays->pictureFills();
        const auto drawn = Draw(rays, degrees);
        EXPECT_EQ(rays->pictureFills(), fills);
        EXPECT_LT(MeanDifference(expected, drawn), 0.01);
    }
}

TEST_F(RaysImageTest, FadedOutDrawsNothingAndPartlyOffScreenStillDraws) {
    rays->color = rays->color.WithAlpha(0);
    Draw(rays, 0);
    EXPECT_EQ(rays->pictureFills(), 0);
    rays->color = rays->color.WithAlpha(0.55f);
    // The centre lands at x = 640 - 600 = 40 and 360 - 300 = 60 from the top, so the square
    // reaches from -160 to 240 across and -140 to 260 down.
    Rt(rays)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-600, 300}, {400, 400});
    Draw(rays, 5);
    EXPECT_EQ(rays->pictureFills(), 1);
    // A lit pixel near the screen's top-left corner, inside the clipped part.
    bool lit = false;
    for (int x = 0; x < 120 && !lit; ++x)
        lit = engine.graphics().ReadPixel(x, 40) != Color::FromBytes(60, 90, 130);
    EXPECT_TRUE(lit);
}

}  // namespace
