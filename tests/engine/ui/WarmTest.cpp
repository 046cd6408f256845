/*
 * Checks that UI work done while a panel is hidden spares its first visible frame and changes no
 * pixel. The fixture builds identical hidden panels; a test queues one with Warm, steps the engine
 * and reads from the statistics how much was made. Those statistics cover just the last frame, so
 * a total has to be added up step by step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"

using engine::Color;
using engine::ui::Image;
using engine::ui::Text;

namespace {

// A framed tile: opaque border, translucent middle, so a bake at another colour or alpha would show.
std::shared_ptr<engine::Sprite> Tile() {
    std::vector<std::uint8_t> rgba(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The border is 6 pixels wide, which leaves x and y from 6 to 25 for the middle. It
            // has to agree with the sprite borders set below, or slicing would cut through the
            // wrong pixels.
            const bool edge = x < 6 || y < 6 || x >= 26 || y >= 26;
            std::uint8_t* p = &rgba[(y * 32 + x) * 4];
            p[0] = edge ? 90 : 230;
            // x reaches 31, so the product tops out at 217 and fits a byte.
            p[1] = static_cast<std::uint8_t>(x * 7);
            p[2] = static_cast<std::uint8_t>(y * 7);
            p[3] = edge ? 255 : 140;
        }
    }
    auto sprite = engine::Sprite::FromTexture(engine::Texture::FromPixels(32, 32, rgba), "tile");
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 6;
    return sprite;
}

}  // namespace

class WarmTest : public UiTest {
  protected:
    // A hidden panel at the screen's centre: a sliced frame, a plain label and a best-fit title.
    engine::GameObject* Panel(const std::string& name) {
        engine::GameObject* panel = MakeNode(name, canvas);
        Rt(panel)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 260});
        panel->SetActive(false);
        Image* frame = MakeImage("Frame", panel, {0, 0}, {420, 260});
        frame->SetSprite(tile);
        frame->type = Image::Type::Sliced;
        frame->color = Color::FromBytes(200, 230, 250);
        auto* label = MakeNode("Label", panel)->AddComponent<Text>();
        Rt(label)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {360, 80});
        label->text = "Warmed before it shows, word by word across two lines";
        label->fontSize = 22;
        auto* title = MakeNode("Title", panel)->AddComponent<Text>();
        Rt(title)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {300, 50});
        title->text = "A title that fits";
        title->resizeTextForBestFit = true;
        title->resizeTextMinSize = 12;
        title->resizeTextMaxSize = 48;
        title->color = Color::FromBytes(30, 40, 90);
        return panel;
    }

    // Samples every second pixel of x 420 to 858 and y 220 to 498, which gives 220 x 140 = 30800
    // colours. The panel covers x 430 to 850 and y 230 to 490, so a margin of 10 pixels around it
    // is compared too.
    std::vector<Color> Grab() {
        std::vector<Color> out;
        for (int y = 220; y < 500; y += 2)
            for (int x = 420; x < 860; x += 2) out.push_back(engine.graphics().ReadPixel(x, y));
        return out;
    }

    static int Made(const engine::ui::UISystem::Stats& s) {
        return s.textsLaidOut + s.textsRasterised + s.imagesBaked;
    }

    void SetUp() override {
        canvas = MakeCanvas();
        tile = Tile();
    }

    engine::GameObject* canvas = nullptr;
    std::shared_ptr<engine::Sprite> tile;
};

TEST_F(WarmTest, AWarmedPanelShowsItsFirstFrameWithNothingLeftToMakeAndTheSamePixels) {
    engine::GameObject* warmed = Panel("Warmed");
    engine::GameObject* cold = Panel("Cold");
    Step(1);
    engine.ui().Warm(warmed);
    int made = 0;
    // The cap of 100 frames turns a queue that never empties into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 100 && engine.ui().warming(); ++i) {
        Step(1);
        made += Made(engine.ui().lastFrame());
    }
    ASSERT_FALSE(engine.ui().warming());
    EXPECT_GT(made, 0) << "the labels and the frame were made while hidden";

    warmed->SetActive(true);
    Step(1);
    EXPECT_EQ(Made(engine.ui().lastFrame()), 0) << "its first frame found everything made";
    const std::vector<Color> first = Grab();

    // Both panels sit at the same place and the tile is translucent, so the first must be hidden
    // or it would blend into the second grab.
    warmed->SetActive(false);
    cold->SetActive(true);
    Step(1);
    // The contrast that gives the zero above its meaning: the same panel without warming does have
    // work in its first frame.
    EXPECT_GT(Made(engine.ui().lastFrame()), 0);
    const std::vector<Color> coldFirst = Grab();
    ASSERT_EQ(first.size(), coldFirst.size());
    int differ = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        differ += first[i].R8() != coldFirst[i].R8() || first[i].G8() != coldFirst[i].G8() ||
                  first[i].B8() != coldFirst[i].B8();
    EXPECT_EQ(differ, 0) << "warmed ahead or not, the same pixels";
}

TEST_F(WarmTest, NoBudgetWaitsAndAPanelShownMeanwhileIsLeftToItsDrawing) {
    engine::GameObject* panel = Panel("Panel");
    Step(1);
    // Set before anything is queued, so no frame can spend time on the panel until the budget is
    // raised again.
    engine.ui().warmBudgetMs = 0;
    engine.ui().Warm(panel);
    Step(3);
    EXPECT_TRUE(engine.ui().warming());
    EXPECT_EQ(Made(engine.ui().lastFrame()), 0) << "no time, no work";

    panel->SetActive(true);
    engine.ui().warmBudgetMs = 4;
    Step(1);
    EXPECT_FALSE(engine.ui().warming()) << "a shown panel leaves the queue";
    EXPECT_GT(Made(engine.ui().lastFrame()), 0) << "its drawing made what it needed";
}
