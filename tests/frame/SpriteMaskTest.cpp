/*
 * Checks how sprite masks share out stencil values and how the sprites below them take those
 * values over, then draws real masks and reads the pixels back. A mask takes the lowest free value
 * from 1 to 255 when it is added and gives it back when it is destroyed. Masked sprites get theirs
 * with the first frames, either pushed by the mask or fetched from the nearest mask above. The
 * table of used values is static, so each test has to start by clearing it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "frame/TarqSpriteMask.h"
#include "tests/support/ShotsDir.h"

namespace {

using engine::Color;
using engine::GameObject;

// Has no texture, only a size, at 100 pixels to the unit: a width of 2 gives a rect 200 pixels
// wide.
std::shared_ptr<engine::Sprite> Plain(const char* name, float widthUnits, float heightUnits) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->rect = engine::Rect(0, 0, widthUnits * 100, heightUnits * 100);
    return sprite;
}

class SpriteMaskTest : public ::testing::Test {
  protected:
    SpriteMaskTest() {
        // Values still taken by an earlier test would shift the numbers that the tests expect.
        TarqSpriteMask::usedStencilReferencesValues.fill(0);
        engine.scenes().Register("Masks", [](engine::Scene&) {
            GameObject* camera = GameObject::Create("Main Camera");
            camera->SetTag("MainCamera");
            auto* cam = camera->AddComponent<engine::Camera>();
            // Half the height of the view, so 10 units fit from bottom to top; the pixel test
            // builds on this.
            cam->orthographicSize = 5;
            cam->backgroundColor = Color::FromBytes(0, 0, 0);
        });
        engine.scenes().LoadScene("Masks");
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.clock().step(0.1f);
    }
    TarqSpriteMask* Mask(const char* name, GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent);
        // The renderer comes before the mask, as the mask puts its value into that renderer's
        // material.
        object->AddComponent<engine::SpriteRenderer>()->sprite = Plain(name, 2, 2);
        return object->AddComponent<TarqSpriteMask>();
    }
    TarqSpriteMasked* Masked(const char* name, GameObject* parent) {
        GameObject* object = GameObject::Create(name, parent);
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = Plain(name, 6, 1);
        renderer->color = Color::FromBytes(220, 30, 30);
        // Draws the bar after the mask, whose stencil value has to be in place before the bar is
        // tested against it.
        renderer->sortingOrder = 1;
        return object->AddComponent<TarqSpriteMasked>();
    }
    // Reads the value from the material, which is what the shader gets, and not from the
    // component's own field.
    static int MaterialValue(engine::Component* component) {
        return component->GetComponent<engine::SpriteRenderer>()->material->GetInt("_StencilRefValue");
    }

    engine::Engine engine;
};

TEST_F(SpriteMaskTest, MasksTakeFreeValuesAndGiveThemBack) {
    TarqSpriteMask* first = Mask("First");
    TarqSpriteMask* second = Mask("Second");
    EXPECT_EQ(first->StencilReferenceValue(), 1);
    EXPECT_EQ(second->StencilReferenceValue(), 2);
    EXPECT_EQ(first->shader->name(), "Sprites/Custom/SpriteMask");
    EXPECT_EQ(MaterialValue(second), 2);
    // The slot is the value less one and holds the value itself while taken, or 0 when free: value
    // 2 sits in slot 1.
    EXPECT_EQ(TarqSpriteMask::usedStencilReferencesValues[1], 2);
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_EQ(TarqSpriteMask::usedStencilReferencesValues[0], 0);
    // The lowest free value goes first: 1 has just come back, 2 is still held by the second mask,
    // so the next one gets 3.
    EXPECT_EQ(Mask("Third")->StencilReferenceValue(), 1);
    EXPECT_EQ(Mask("Fourth")->StencilReferenceValue(), 3);
}

TEST_F(SpriteMaskTest, TheTwoHundredAndFiftySixthMaskGetsNone) {
    std::vector<TarqSpriteMask*> masks;
    // Takes all the values there are. A stencil value has eight bits, and 0 is kept for having no
    // mask, which leaves 255.
    for (int i = 0; i < 255; ++i) masks.push_back(Mask("M"));
    EXPECT_EQ(masks.back()->StencilReferenceValue(), 255);
    engine::LogCapture log;
    TarqSpriteMask* extra = Mask("Extra");
    EXPECT_EQ(extra->StencilReferenceValue(), 0);
    EXPECT_EQ(MaterialValue(extra), 0);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Brak wolnych wartości referencyjnych stencil!"}));
    // A mask without a value frees nothing when it goes.
    engine::Destroy(extra->gameObject());
    engine::Destroy(masks[99]->gameObject());
    Step();
    // Slot 0 still holds its value, so destroying the mask with value 0 did not free a slot.
    EXPECT_EQ(TarqSpriteMask::usedStencilReferencesValues[0], 1);
    // Index 99 was the hundredth mask, so the one gap in the table is value 100. Filling it leaves
    // nothing for the next mask.
    EXPECT_EQ(Mask("Again")->StencilReferenceValue(), 100);
    EXPECT_EQ(Mask("Full")->StencilReferenceValue(), 0);
}

TEST_F(SpriteMaskTest, MaskedSpritesTakeTheirMasksValue) {
    Mask("Taken");  // value 1, so the mask below has 2
    TarqSpriteMask* mask = Mask("Mask");
    TarqSpriteMasked* below = Masked("Below", mask->gameObject());
    // A plain object between the two sprites, so the mask has to be found further up than the
    // direct parent.
    GameObject* deeper = GameObject::Create("Deeper", below->gameObject());
    TarqSpriteMasked* deep = Masked("Deep", deeper);
    TarqSpriteMasked* late = Masked("Late", mask->gameObject());
    // Inactive before the mask's first frame, so the push passes it by and it must find its value
    // later.
    late->gameObject()->SetActive(false);
    TarqSpriteMasked* own = Masked("Own", mask->gameObject());
    // Set before the mask's first frame and therefore overwritten by the push. The value 9 further
    // down is set after that push and stays.
    own->SetStencilReferenceValue(7);
    EXPECT_EQ(below->shader->name(), "Sprites/Custom/SpriteMasked");
    EXPECT_EQ(below->stencilReferenceValue, 0) << "nothing before the first frame";

    Step();
    EXPECT_EQ(below->stencilReferenceValue, 2);
    EXPECT_EQ(MaterialValue(below), 2);
    EXPECT_EQ(deep->stencilReferenceValue, 2);
    EXPECT_EQ(late->stencilReferenceValue, 0);
    EXPECT_EQ(own->stencilReferenceValue, 2) << "the mask's first frame pushes its value to every active one";

    late->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(late->stencilReferenceValue, 2) << "at its own first frame, from the nearest mask above";

    // One that holds a value at its first frame keeps it.
    TarqSpriteMasked* kept = Masked("Kept", mask->gameObject());
    kept->SetStencilReferenceValue(9);
    Step();
    EXPECT_EQ(kept->stencilReferenceValue, 9);
    EXPECT_EQ(MaterialValue(kept), 9);
    // Without a mask above, it stays unmasked.
    TarqSpriteMasked* alone = Masked("Alone", nullptr);
    Step();
    EXPECT_EQ(alone->stencilReferenceValue, 0);
}

TEST_F(SpriteMaskTest, OnlyTheMaskedPixelsAreDrawn) {
    // 720 pixels for 10 units: 72 per unit, origin at (640, 360). The mask is 2 x 2 units, the masked
    // bar 6 x 1 units across it.
    TarqSpriteMask* mask = Mask("Mask");
    Masked("Bar", mask->gameObject());
    GameObject* other = GameObject::Create("OtherMask");
    other->transform().SetLocalPosition({0, 3, 0});
    other->transform().SetLocalRotation(45);
    other->AddComponent<engine::SpriteRenderer>()->sprite = Plain("OtherMask", 2, 2);
    auto* rotated = other->AddComponent<TarqSpriteMask>();
    // The bar is turned back, so it lies level across the diamond.
    Masked("LevelBar", rotated->gameObject())->transform().SetLocalRotation(-45);
    // A round picture as the mask: only its opaque disc clips, not its square.
    std::vector<std::uint8_t> disc(200 * 200 * 4, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const float dx = x + 0.5f - 100, dy = y + 0.5f - 100;
            // Only the alpha byte of each pixel is set, with distances taken from the pixel's
            // centre to the middle of the picture. The colour stays black, as a mask shows none.
            disc[(y * 200 + x) * 4 + 3] = dx * dx + dy * dy <= 100 * 100 ? 255 : 0;
        }
    }
    TarqSpriteMask* round = Mask("Round");
    // Four units are 288 pixels, so the disc is centred at x = 352, clear of the other shapes.
    round->transform().SetLocalPosition({-4, 0, 0});
    round->GetComponent<engine::SpriteRenderer>()->sprite =
        engine::Sprite::FromTexture(engine::Texture::FromPixels(200, 200, disc), "disc");
    Masked("RoundBar", round->gameObject());
    Step(2);

    // The bar's red is 220 of 255, about 0.86, and the background is 0, so 0.7 tells them apart
    // with room for blending at the edges.
    auto red = [this](int x, int y) { return engine.graphics().ReadPixel(x, y).r > 0.7f; };
    struct Probe {
        const char* what;
        int x, y;
        bool drawn;
    };
    // Pixel y grows downwards, so 3 units up is 360 - 216. The square mask reaches 72 pixels from
    // its centre: 68 is inside, 78 outside. The diamond's corner lies 72 times the root of 2,
    // about 102, from its centre, and its edge is where both distances add up to that: 60 + 30 is
    // inside, 80 + 30 outside. The disc has a radius of 72: (60, 30) is 67 away, (68, 30) is 74.
    // An offset of 30 stays within the bar's half height of 36.
    const Probe probes[] = {
        {"centre", 640, 360, true},
        {"inside the mask, near its right edge", 640 + 68, 360, true},
        {"bar outside the mask, right", 640 + 78, 360, false},
        {"bar outside the mask, left", 640 - 150, 360, false},
        {"mask outside the bar (the mask shows no colour)", 640, 360 - 60, false},
        {"rotated mask, centre", 640, 360 - 216, true},
        {"diamond, inside its corner", 640 + 95, 360 - 216, true},
        {"diamond, beyond its corner", 640 + 110, 360 - 216, false},
        {"bar beside the diamond's slanted edge", 640 + 80, 360 - 216 - 30, false},
        {"bar inside the diamond's slanted edge", 640 + 60, 360 - 216 - 30, true},
        {"disc, centre", 640 - 288, 360, true},
        {"disc, inside its rim", 640 - 288 + 60, 360 - 30, true},
        {"disc's square beyond its rim", 640 - 288 + 68, 360 - 30, false},
        {"disc's square beyond its rim, below left", 640 - 288 - 68, 360 + 30, false},
    };
    for (const auto& p : probes) EXPECT_EQ(red(p.x, p.y), p.drawn) << p.what;

    const std::string dir = testsupport::ShotsDir();
    EXPECT_TRUE(engine.graphics().SaveScreenshot(dir + "/sprite-masks-1280x720.png"));
}

}  // namespace
