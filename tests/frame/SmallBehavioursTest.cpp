/*
 * Exercises small interface behaviours on the canvas of the pop-up fixture: click detection, click
 * sounds, tinted button contents and a switch with a turning arrow. Clicks are handed straight to
 * the pointer handlers, so no hit testing takes part. What needs time is then given frames or
 * seconds, and checks without a step in between show what must change at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PopUpFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ui/EdgePinedPanel.h"
#include "frame/ui/SmallBehaviours.h"
#include "frame/ui/UIOnClickEventDetector.h"

using engine::Color;
using engine::GameObject;

namespace {

class SmallBehavioursTest : public PopUpTest {};

// Groups from the top of the chain down to the clicked element (the last sits on the element).
struct GroupLink {
    bool interactable;
    // Ends the walk at this group, so the groups above it no longer matter.
    bool ignoreParentGroups;
};
struct WalkCase {
    std::vector<GroupLink> groups;
    bool raised;
};

class ClickWalkTest : public SmallBehavioursTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ClickWalkTest, TheCanvasGroupsAboveDecideWhetherAClickWithoutAButtonCounts) {
    GameObject* parent = canvas;
    for (const GroupLink& link : GetParam().groups) {
        // Each group becomes a child of the one before it, so the last in the list is the nearest
        // one above the element.
        parent = MakeNode("Level", parent);
        auto* group = parent->AddComponent<engine::ui::CanvasGroup>();
        group->interactable = link.interactable;
        group->ignoreParentGroups = link.ignoreParentGroups;
    }
    GameObject* element = MakeNode("Element", parent);
    auto* detector = element->AddComponent<UIOnClickEventDetector>();
    std::vector<GameObject*> clicked;
    detector->OnClick.Subscribe([&](GameObject* o) { clicked.push_back(o); });
    detector->OnPointerClick(click);
    EXPECT_EQ(clicked, GetParam().raised ? std::vector<GameObject*>{element} : std::vector<GameObject*>{});
}

// A group that is not interactable blocks the click unless a group nearer to the element ignores
// its parents. In the last case the walk passes {true, false}, stops at {true, true} and never
// reaches {false, false}, so the click counts. In the fifth, the group that ignores its parents is
// itself not interactable and still blocks.
INSTANTIATE_TEST_SUITE_P(Chains, ClickWalkTest,
                         ::testing::Values(WalkCase{{}, true}, WalkCase{{{false, false}}, false},
                                           WalkCase{{{false, false}, {true, false}}, false},
                                           WalkCase{{{false, false}, {true, true}}, true},
                                           WalkCase{{{true, false}, {false, true}}, false},
                                           WalkCase{{{false, false}, {true, true}, {true, false}}, true}));

TEST_F(SmallBehavioursTest, WithAButtonTheClickComesThroughTheButton) {
    GameObject* o = MakeNode("Button", canvas);
    auto* button = o->AddComponent<engine::ui::Button>();
    auto* detector = o->AddComponent<UIOnClickEventDetector>();
    int clicks = 0;
    detector->OnClick.Subscribe([&](GameObject*) { ++clicks; });
    button->OnPointerClick(click);
    // Both components get the same click, yet it must be reported only once.
    detector->OnPointerClick(click);  // the button already answered this one
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    // A button that is not interactable passes nothing on, so the count stays.
    button->OnPointerClick(click);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SmallBehavioursTest, ASilentButtonPlaysNoClickUntilItSpeaksAgain) {
    GameObject* o = MakeNode("Card", canvas);
    auto* sound = o->AddComponent<PlaySoundOnClick>();
    sound->soundType = SoundType::CardSelection;
    Frames(1);
    auto* detector = o->GetComponent<UIOnClickEventDetector>();
    ASSERT_NE(detector, nullptr) << "added when the element had none";
    detector->OnPointerClick(click);
    sound->SetSilentButton(true);
    detector->OnPointerClick(click);
    sound->SetSilentButton(false);
    detector->OnPointerClick(click);
    detector->OnClick.Raise(canvas);  // reported for another object
    // Four reports give two sounds: the second came while the button was silent, and the fourth
    // named the canvas and not the card.
    EXPECT_EQ(fx->played, (std::vector<SoundType>{SoundType::CardSelection, SoundType::CardSelection}));
}

TEST_F(SmallBehavioursTest, TheGraphicsTakeTheStateColourTimesTheMultiplierThenPlainAfterARefresh) {
    GameObject* o = MakeNode("Timer button", canvas);
    o->AddComponent<engine::ui::Image>();
    auto* icon = MakeNode("Icon", o)->AddComponent<engine::ui::Image>();
    auto* label = MakeNode("Label", o)->AddComponent<engine::ui::Text>();
    GameObject* hidden = MakeNode("Hidden", o);
    auto* hiddenImage = hidden->AddComponent<engine::ui::Image>();
    // Has to be inactive before the button is added, since the button collects the graphics that
    // are active below it.
    hidden->SetActive(false);
    // Added last, as the scene data builds the children before the button wakes.
    auto* button = o->AddComponent<ButtonWithGraphicsContent>();
    button->colors.colorMultiplier = 2;
    Frames(1);
    button->SetInteractable(false);
    // Lets the change of state reach the graphics before their tints are compared.
    Frames(4);
    const Color d = button->colors.disabledColor;
    // The multiplier applies to all four channels, alpha included.
    const Color twice(d.r * 2, d.g * 2, d.b * 2, d.a * 2);
    EXPECT_EQ(icon->tint(), twice);
    EXPECT_EQ(label->tint(), twice);
    EXPECT_EQ(hiddenImage->tint(), Color::White()) << "inactive graphics are not collected";
    button->RefreshGraphics();
    // After the refresh the same state colour comes without the multiplier, and without waiting
    // for a frame.
    EXPECT_EQ(icon->tint(), d);
    EXPECT_EQ(label->tint(), d);
}

TEST_F(SmallBehavioursTest, ASwitchWithoutAPanelTogglesAndWithOneShowsThePanelsState) {
    GameObject* o = MakeNode("Switch", canvas);
    auto* button = o->AddComponent<engine::ui::Button>();
    auto* arrow = MakeNode("Arrow", o)->AddComponent<engine::ui::Image>();
    auto* sw = o->AddComponent<VisibleSwitch>();
    sw->arrowImage = arrow;
    Frames(1);
    EXPECT_EQ(arrow->transform().localRotation(), 0);
    button->OnPointerClick(click);
    EXPECT_FALSE(sw->VisibleState());
    Seconds(0.25f);
    // The state flips with the click, but the arrow takes time: it is on its way after 0.25
    // seconds and has arrived after 0.5.
    EXPECT_GT(arrow->transform().localRotation(), 60);
    EXPECT_LT(arrow->transform().localRotation(), 180);
    Seconds(0.25f);
    EXPECT_EQ(arrow->transform().localRotation(), 180);
    button->OnPointerClick(click);
    EXPECT_TRUE(sw->VisibleState());

    auto* panel = MakeNode("Panel", canvas)->AddComponent<EdgePinedPanel>();
    // From here on the panel decides. The switch was visible, so two plain toggles would bring it
    // back to visible; that it ends hidden shows that it took the hidden panel's state both times.
    sw->parentPanel = panel;
    panel->SetIsVisbile(false);
    button->OnPointerClick(click);
    button->OnPointerClick(click);
    EXPECT_FALSE(sw->VisibleState());
    Seconds(0.5f);
    EXPECT_EQ(arrow->transform().localRotation(), 180);
    panel->SetIsVisbile(true);
    button->OnPointerClick(click);
    EXPECT_TRUE(sw->VisibleState());
    sw->SetVisibleState(false);
    EXPECT_EQ(arrow->transform().localRotation(), 180) << "setting the state turns the arrow at once";
}

}  // namespace
