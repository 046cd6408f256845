/*
 * Checks how HudButtonLook shows a button's state, by reading rendered pixels as well as the tints
 * of the graphics on it. The fixture puts a button with an icon, a caption and a nested button on
 * a parchment backdrop; the tests send pointer events or change interactable flags, run a few
 * frames and compare with colours taken at rest. Sample points are chosen to miss the caption,
 * icon and nested button, so moving or resizing a widget means moving its sample too. The last
 * test covers buttons dressed after they were built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/HudButtonLook.h"
#include "match/hud/HudFixture.h"
#include "match/hud/HudWidgets.h"

namespace {

using engine::Color;
using engine::ui::Button;

// A rough brightness from 0 to 3, enough to tell lighter from darker without caring about hue.
float Sum(Color c) {
    return c.r + c.g + c.b;
}

// A wooden caption button on parchment with a red icon beside its caption and a small button nested
// inside it, in the middle of the screen.
class HudButtonLookTest : public HudTest {
  protected:
    HudButtonLookTest() {
        // The parchment lies behind all the buttons sampled here, because a fading face is
        // recognised by how far it moves towards this colour.
        HudWidgets::Panel("Backdrop", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200},
                          HudArt::kParchment);
        button = HudWidgets::CaptionButton("Go", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60},
                                           HudArt::kWood, Color::White(), "Go");
        label = button->gameObject()->GetComponentInChildren<engine::ui::Text>();
        icon = HudWidgets::Picture("Icon", button->gameObject(), {0.5f, 0.5f}, {-70, 0}, {20, 20}, "",
                                   Color(1, 0, 0));
        inner = HudWidgets::CaptionButton("Inner", button->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {75, 0},
                                          {30, 30}, HudArt::kGold, Color::White(), "");
        // The look is only fetched, not added: CaptionButton has to have attached it already.
        look = button->GetComponent<HudButtonLook>();
        Frames(3);
    }
    // Offsets count from the middle of a 1280x720 screen, with dy growing downwards, the opposite
    // of layout positions. Pixel(90, -24) is therefore near the button's upper right corner, above
    // the nested button, which reaches only 15 up.
    Color Pixel(int dx, int dy) { return engine.graphics().ReadPixel(640 + dx, 360 + dy); }
    void Enter() {
        engine::ui::PointerEventData data;
        button->OnPointerEnter(data);
    }
    void Down() {
        engine::ui::PointerEventData data;
        button->OnPointerDown(data);
    }
    void Up() {
        engine::ui::PointerEventData data;
        button->OnPointerUp(data);
        // The exit follows the release so that the button does not stay highlighted in the steps
        // after it.
        button->OnPointerExit(data);
    }

    Button* button;
    engine::ui::Text* label;
    engine::ui::Image* icon;
    Button* inner;
    HudButtonLook* look;
};

TEST_F(HudButtonLookTest, HoverLightensPressedDarkensAndNudgesDisabledFadesEverythingOnIt) {
    ASSERT_NE(look, nullptr) << "every caption button wears the look";
    const Color face = Pixel(90, -24);
    // The icon is 20 high and centred on the button, so it ends 10 below the middle, and a sample
    // at 12 sees the face. Once pressed, the icon has to sink far enough to cover this row.
    const Color beside = Pixel(-70, 12);  // just under the icon: face at rest
    const engine::Vector2 labelAt = label->GetComponent<engine::ui::RectTransform>()->anchoredPosition();
    EXPECT_NEAR(face.r, HudArt::kWood.r, 0.02f);

    Enter();
    Frames(3);
    EXPECT_EQ(look->Shown(), Button::State::Highlighted);
    EXPECT_GT(Sum(Pixel(90, -24)), Sum(face) + 0.25f) << "hover is visibly lighter";

    Down();
    Frames(3);
    EXPECT_EQ(look->Shown(), Button::State::Pressed);
    EXPECT_LT(Sum(Pixel(90, -24)), Sum(face) * 0.8f) << "pressed is darker";
    EXPECT_EQ(label->GetComponent<engine::ui::RectTransform>()->anchoredPosition().y,
              labelAt.y - HudButtonLook::kNudge);
    // Strong red with hardly any green means that the icon now covers the sample; the darkened
    // wood alone would not give this.
    EXPECT_GT(Pixel(-70, 12).r, 0.9f) << "the icon sank onto the row below it";
    EXPECT_LT(Pixel(-70, 12).g, 0.1f);

    Up();
    button->SetInteractable(false);
    Frames(3);
    EXPECT_EQ(look->Shown(), Button::State::Disabled);
    const Color faded = Pixel(90, -24);
    // Wood is darker than parchment, so letting the backdrop through raises the sum, where a press
    // lowered it.
    EXPECT_GT(Sum(faded), Sum(face) + 0.5f) << "the face fades towards the parchment";
    EXPECT_EQ(icon->tint().a, HudButtonLook::kDisabledAlpha) << "the icon fades too";
    EXPECT_EQ(label->tint().a, HudButtonLook::kDisabledAlpha) << "and the caption";
    // The nested button is a child of the faded one, so the fade has to stop at graphics that
    // belong to another button.
    EXPECT_EQ(inner->targetGraphic->tint(), Color::White()) << "a nested button keeps its own look";
    // The nudge must be undone exactly, or the caption would creep downwards with repeated
    // presses.
    EXPECT_EQ(label->GetComponent<engine::ui::RectTransform>()->anchoredPosition(), labelAt);

    button->SetInteractable(true);
    Frames(3);
    EXPECT_EQ(look->Shown(), Button::State::Normal);
    EXPECT_EQ(icon->tint(), Color::White());
    EXPECT_EQ(label->tint(), Color::White());
    const Color back = Pixel(90, -24);
    EXPECT_NEAR(back.r, face.r, 0.01f);
    EXPECT_NEAR(Pixel(-70, 12).r, beside.r, 0.01f);
}

// A pop-up's green OK under the pointer: lighter, but as green as ever, not the pale face of a button
// that cannot be pressed.
TEST_F(HudButtonLookTest, HoverKeepsAColouredFaceInItsOwnHue) {
    const Color green(0.18f, 0.62f, 0.44f);
    Button* ok = HudWidgets::CaptionButton("Ok", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {160, 40},
                                           green, Color::White(), "");
    Frames(3);
    // The spread between the strongest and the weakest channel. For this green it is 0.62 - 0.18 =
    // 0.44; mixing in white or parchment brings it down, which is how a pale face is told from a
    // light one.
    auto chroma = [](Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    // The button is centred 70 below the middle and is 160 wide, so 60 to the right is on its
    // face, 20 from the edge and away from any caption in the centre.
    const Color rest = engine.graphics().ReadPixel(640 + 60, 360 + 70);
    EXPECT_NEAR(rest.g, green.g, 0.02f);
    engine::ui::PointerEventData data;
    ok->OnPointerEnter(data);
    Frames(3);
    const Color hover = engine.graphics().ReadPixel(640 + 60, 360 + 70);
    EXPECT_GT(Sum(hover), Sum(rest) + 0.2f) << "lighter";
    EXPECT_GE(chroma(hover), chroma(rest) - 0.02f) << "and no paler";
    // The pointer leaves before the button is disabled, so the last sample shows the disabled look
    // with no hover on it.
    ok->OnPointerExit(data);
    ok->SetInteractable(false);
    Frames(3);
    const Color off = engine.graphics().ReadPixel(640 + 60, 360 + 70);
    EXPECT_LT(chroma(off), chroma(hover) * 0.7f) << "the disabled face is the pale one";
}

// A question coming in holds back its input until it stands still: its OK shows as it will be clicked, not
// faded as if it could not be, and its own flag still fades it.
TEST_F(HudButtonLookTest, AWindowHoldingBackItsInputKeepsItsButtonsLooks) {
    const Color green(0.18f, 0.62f, 0.44f);
    engine::GameObject* window = engine::GameObject::Create("Window", canvas);
    window->AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* group = window->AddComponent<engine::ui::CanvasGroup>();
    Button* ok = HudWidgets::CaptionButton("Ok", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {160, 40},
                                           green, Color::White(), "Ok");
    auto* caption = ok->gameObject()->GetComponentInChildren<engine::ui::Text>();
    Frames(3);
    const Color rest = engine.graphics().ReadPixel(640 + 60, 360 + 70);
    // The group makes IsInteractable false without touching the button's own flag. A look that
    // went by IsInteractable alone would fade here.
    group->interactable = false;
    Frames(3);
    EXPECT_FALSE(ok->IsInteractable());
    EXPECT_NEAR(engine.graphics().ReadPixel(640 + 60, 360 + 70).g, rest.g, 0.01f) << "the face as it was";
    EXPECT_EQ(caption->tint(), Color::White());
    // The group is opened again first, so the fade that follows comes from the button's own flag
    // alone.
    group->interactable = true;
    ok->SetInteractable(false);
    Frames(3);
    const Color off = engine.graphics().ReadPixel(640 + 60, 360 + 70);
    EXPECT_GT(Sum(off), Sum(rest) + 0.3f) << "faded towards the parchment";
    EXPECT_EQ(caption->tint().a, HudButtonLook::kDisabledAlpha);
}

TEST_F(HudButtonLookTest, ATabShownAsChosenStaysAtFullStrength) {
    look->fadeWhenDisabled = false;
    button->SetInteractable(false);
    Frames(3);
    // With fading switched off, the look reports Normal although the button is not interactable,
    // so Shown does not tell whether a click would work.
    EXPECT_EQ(look->Shown(), Button::State::Normal);
    EXPECT_EQ(label->tint(), Color::White());
}

// Layouts built elsewhere (the frame's message box, the scene's round buttons) are dressed afterwards,
// each button once; a face whose sprite comes later still gets a wash of its own shape.
TEST_F(HudButtonLookTest, DressAllDressesEachUndressedButtonOnceAndTheWashFollowsALateSprite) {
    engine::ui::Image* face =
        HudWidgets::Picture("Round", canvas, {0.5f, 0.5f}, {0, 150}, {60, 60}, "", Color::White());
    face->raycastTarget = true;
    // The button is put together by hand instead of through CaptionButton, so it has no look until
    // DressAll runs.
    auto* plain = face->gameObject()->AddComponent<Button>();
    plain->targetGraphic = face;

    HudButtonLook::DressAll(canvas);
    // The second pass must find every button dressed and add nothing; a doubled look would make
    // the counts below 2.
    HudButtonLook::DressAll(canvas);
    EXPECT_EQ(face->gameObject()->GetComponents<HudButtonLook>().size(), 1u);
    EXPECT_EQ(button->gameObject()->GetComponents<HudButtonLook>().size(), 1u) << "a dressed one is left";
    EXPECT_EQ(inner->gameObject()->GetComponents<HudButtonLook>().size(), 1u);
    // Dressing also gives the button the shared state colours, not just the component.
    EXPECT_EQ(plain->colors.pressedColor, HudButtonLook::Colors().pressedColor);

    // The sprite changes after dressing, so a wash that kept the sprite from that moment would
    // have the wrong shape on hover.
    face->SetSprite(HudArt::Disc(60));
    engine::ui::PointerEventData data;
    plain->OnPointerEnter(data);
    Frames(2);
    // This local is the round button's look and hides the fixture's member of the same name.
    HudButtonLook* look = face->GetComponent<HudButtonLook>();
    ASSERT_TRUE(look->wash);
    EXPECT_TRUE(look->wash->enabled());
    EXPECT_EQ(look->wash->sprite(), face->sprite()) << "the wash takes the face's sprite of now";
}

}  // namespace
