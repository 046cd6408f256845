/*
 * Checks how a picker row and its page dots react to keys, the wheel, drags, flicks, removal and
 * reordering. The fixture links a picker with a page indicator and records the index sent with
 * each change event; the tests act through direct calls or queued input, advance frames, and
 * compare state, index, row position and events. Queued input, and the clamping after a removal,
 * take effect when a frame runs, so the order of acting, stepping and checking matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PopUpFixture.h"
#include "engine/Input.h"
#include "engine/KeyCode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/HorizontalPicker.h"

using engine::Color;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using engine::ui::RectTransform;

namespace {

// Five elements of 200 x 150, 40 apart: element i centres at a row position of -240 i.
class HorizontalPickerTest : public PopUpTest {
  protected:
    // Follows from the 200 wide cards in AddCard and the spacing of 40 set in the constructor;
    // change one and the expected row positions must change with it.
    static constexpr float kSlot = 240;

    HorizontalPickerTest() {
        GameObject* view = MakeNode("Picker", canvas);
        Rt(view)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
        picker = view->AddComponent<HorizontalPicker>();
        picker->spacing = 40;
        picker->elementsContainer = Rt(MakeNode("Row", view));
        picker->elementsContainer->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});

        GameObject* dots = MakeNode("Dots", canvas);
        Rt(dots)->Place({0.5f, 0}, {0.5f, 0.5f}, {0, 40}, {200, 20});
        engine::ui::Image* first = MakeImage("Dot", canvas, {0, 0}, {16, 16});
        GameObject* indicatorObject = GameObject::Create("Indicator", dots);
        indicatorObject->AddComponent<RectTransform>();
        // The first dot is set before the indicator wakes, as the scene data has it.
        indicator = AddIndicator(indicatorObject, first);
        picker->pageIndicator = indicator;
        picker->OnCurrentElementChanged.Subscribe([this](int n) { events.push_back(n); });
    }
    // The object is inactive while the component is added, so its waking waits for
    // SetActive(true), when firstPageIcon and spacing are already filled in. The 16 wide dot and
    // the spacing of 12 give the pitch of 28 that the dot test expects.
    static PageIndicator* AddIndicator(GameObject* o, engine::ui::Image* first) {
        o->SetActive(false);
        auto* p = o->AddComponent<PageIndicator>();
        p->firstPageIcon = first;
        p->spacing = 12;
        o->SetActive(true);
        return p;
    }
    // The card starts under the canvas; AddElement moves it under the row container and gives it
    // its place there.
    RectTransform* AddCard(int i) {
        GameObject* o = MakeNode("Card " + std::to_string(i), canvas);
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 150});
        picker->AddElement(Rt(o));
        return Rt(o);
    }
    void Fill(int n = 5) {
        for (int i = 0; i < n; ++i) AddCard(i);
        Frames(1);
    }
    float RowX() { return picker->elementsContainer->anchoredPosition().x; }
    void SetRowX(float x) { picker->elementsContainer->SetAnchoredPosition({x, 0}); }
    // Steps until the row has come to rest, with 200 frames as a bound so that a row that never
    // settles fails instead of hanging. A picker already at rest gets no extra frame. The fatal
    // assert leaves only this helper, and the calling test goes on.
    void RunUntilSnaped() {
        for (int i = 0; i < 200 && picker->state() != PickerState::Snaped; ++i) Frames(1);
        ASSERT_EQ(picker->state(), PickerState::Snaped);
    }

    HorizontalPicker* picker;
    PageIndicator* indicator;
    std::vector<int> events;
    engine::ui::PointerEventData drag;
};

TEST_F(HorizontalPickerTest, TheFirstElementStandsAtTheOriginWithOneDotAndNoEvent) {
    RectTransform* first = AddCard(0);
    EXPECT_EQ(first->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(first->gameObject()->parent(), picker->elementsContainer->gameObject());
    EXPECT_EQ(indicator->pagesIcons().size(), 1u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(picker->CurrentElementID(), 0);
    RectTransform* second = AddCard(1);
    EXPECT_EQ(second->anchoredPosition(), (Vector2{kSlot, 0}));
    EXPECT_FLOAT_EQ(second->transform().localScale().x, 0.85f);
}

struct KeyCase {
    int from;
    std::vector<KeyCode> keys;
    Vector2 wheel;
    int to;
};

class PickerKeysTest : public HorizontalPickerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PickerKeysTest, KeysAndWheelMoveOneClampedAndTheRowSnapsThere) {
    const KeyCase c = GetParam();
    Fill();
    picker->SwitchPickerToElement(c.from, false);
    RunUntilSnaped();
    // Drops the event of the move to the starting element, so that just the input under test
    // counts.
    events.clear();
    // The keys are queued together for one frame, which is how the case with left and right tests
    // which one wins.
    for (KeyCode k : c.keys) engine.input().QueueKey(k, true);
    if (c.wheel != Vector2{0, 0}) engine.input().QueueWheel(c.wheel);
    Frames(1);
    EXPECT_EQ(picker->CurrentElementID(), c.to);
    EXPECT_EQ(events, c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to});
    for (KeyCode k : c.keys) engine.input().QueueKey(k, false);
    RunUntilSnaped();
    EXPECT_EQ(RowX(), -kSlot * c.to);
    EXPECT_EQ(indicator->ActivePageId(), c.to);
}

// From element 2, left goes to 1 and right to 3, and left wins when both are pressed. A positive
// wheel value on either axis goes back, a negative one forward, and 0.05 is too small to move. At
// the ends, 0 and 4, the index stays put and no event is expected.
INSTANTIATE_TEST_SUITE_P(Inputs, PickerKeysTest,
                         ::testing::Values(KeyCase{2, {KeyCode::RightArrow}, {0, 0}, 3},
                                           KeyCase{2, {KeyCode::LeftArrow}, {0, 0}, 1},
                                           KeyCase{2, {KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0}, 1},
                                           KeyCase{2, {}, {0, 1}, 1}, KeyCase{2, {}, {1, 0}, 1},
                                           KeyCase{2, {}, {0, -1}, 3}, KeyCase{2, {}, {-1, 0}, 3},
                                           KeyCase{2, {}, {0, 0.05f}, 2},
                                           KeyCase{0, {KeyCode::LeftArrow}, {0, 0}, 0},
                                           KeyCase{4, {}, {0, -1}, 4}));

struct InertiaCase {
    float speed;   // to the right, toward the previous element
    float offset;  // fraction of a slot the row has moved from the current element toward it
    PickerState state;
    int current;
};

class PickerInertiaTest : public HorizontalPickerTest, public ::testing::WithParamInterface<InertiaCase> {};

TEST_P(PickerInertiaTest, AFlickCoastsChangesOrSnapsByItsSpeed) {
    const InertiaCase c = GetParam();
    Fill();
    picker->SwitchPickerToElement(2, false);
    // A drag and its end bring the picker into its coasting state. Row position and speed are set
    // afterwards, so the next frame starts from exactly these values.
    picker->OnDrag(drag);
    picker->OnEndDrag(drag);
    // Positive offsets lie toward the previous element: 0.25 gives -480 + 60 = -420, and -0.25
    // gives -540.
    SetRowX(-2 * kSlot + c.offset * kSlot);
    picker->SetVelocity({c.speed, 0});
    Frames(1);
    EXPECT_EQ(picker->state(), c.state);
    EXPECT_EQ(picker->CurrentElementID(), c.current);
    if (c.state == PickerState::Snapping) {
        EXPECT_EQ(picker->velocity(), (Vector2{0, 0}));
        RunUntilSnaped();
        EXPECT_EQ(RowX(), -kSlot * c.current);
    }
}

// Speeds of 900 and -800 keep coasting. At 750 the row snaps, to the neighbour when it is a
// quarter of a slot on the way, but back to 2 at 0.15. At 700 and 650 it returns to 2, even from
// 0.45 of a slot.
INSTANTIATE_TEST_SUITE_P(Speeds, PickerInertiaTest,
                         ::testing::Values(InertiaCase{900, 0.25f, PickerState::InertiaDragging, 2},
                                           InertiaCase{-800, 0.0f, PickerState::InertiaDragging, 2},
                                           InertiaCase{750, 0.25f, PickerState::Snapping, 1},
                                           InertiaCase{750, 0.15f, PickerState::Snapping, 2},
                                           InertiaCase{-750, -0.25f, PickerState::Snapping, 3},
                                           InertiaCase{700, 0.25f, PickerState::Snapping, 2},
                                           InertiaCase{650, 0.45f, PickerState::Snapping, 2}));

TEST_F(HorizontalPickerTest, PastTheFirstElementTheSpeedIsPulledTowardZero) {
    Fill();
    picker->OnDrag(drag);
    picker->OnEndDrag(drag);
    // The row rests on element 0, so a speed to the right carries it past the start, where the
    // extra braking applies.
    picker->SetVelocity({2000, 0});
    Step(1, 0.01f);
    EXPECT_EQ(picker->state(), PickerState::InertiaDragging);
    // 2000 lerped a tenth of the way to zero, then the coast's own deceleration.
    EXPECT_NEAR(picker->velocity().x, 1800 * std::pow(HorizontalPicker::decelerationRate, 0.01f), 0.01f);
}

TEST_F(HorizontalPickerTest, ADragMovesTheRowAndTakesTheNearestElement) {
    Fill();
    picker->OnBeginDrag(drag);
    drag.delta = {-10, 0};
    // Thirteen steps of -10 bring the row to -130. Half a slot is 120, so element 1 is now the
    // nearest, and just one event is expected.
    for (int i = 0; i < 13; ++i) {
        picker->OnDrag(drag);
        EXPECT_EQ(picker->state(), PickerState::Dragging);
        Frames(1);
    }
    EXPECT_EQ(picker->CurrentElementID(), 1) << "130 of 240 toward the next";
    EXPECT_EQ(events, std::vector<int>{1});
    EXPECT_NEAR(picker->velocity().x, -160, 5) << "10 units a frame of a sixteenth";
    // At about 160 the speed is far below the 700 that already snaps in the inertia cases, so the
    // following frames settle the row on element 1.
    picker->OnEndDrag(drag);
    EXPECT_EQ(picker->state(), PickerState::InertiaDragging);
    RunUntilSnaped();
    EXPECT_EQ(RowX(), -kSlot);
}

TEST_F(HorizontalPickerTest, AMouseFlickThroughTheEventSystemCoastsAndComesToRestOnAnElement) {
    canvas->AddComponent<engine::ui::EventSystem>();
    picker->gameObject()->AddComponent<engine::ui::Image>()->color =
        Color(1, 1, 1, 0);  // the viewport takes the pointer
    Fill();
    Vector2 at{640, 360};
    // Pointer position and button press get separate frames, so the press comes when the pointer
    // is already in place.
    engine.input().QueueMouseMove(at);
    Frames(1);
    engine.input().QueueMouseButton(0, true, at);
    Frames(1);
    for (int i = 0; i < 6; ++i) {
        at.x -= 40;
        engine.input().QueueMouseMove(at);
        Frames(1);
    }
    EXPECT_EQ(picker->state(), PickerState::Dragging);
    engine.input().QueueMouseButton(0, false, at);
    Frames(1);
    // Coasting and snapping are both accepted here, since the speed at release decides which one
    // comes first.
    EXPECT_NE(picker->state(), PickerState::Dragging);
    RunUntilSnaped();
    EXPECT_GE(picker->CurrentElementID(), 1) << "a flick to the left brings a later element";
    EXPECT_EQ(RowX(), -kSlot * picker->CurrentElementID());
    EXPECT_EQ(picker->CurrentElement()->transform().localScale().x, 1);
}

struct ScaleCase {
    float distanceInHalfSlots;
    float scale;
};

class PickerScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PickerScaleTest, ElementsShrinkWithTheirDistanceFromTheCentre) {
    const float half = (200 + 40) / 2.0f;
    EXPECT_NEAR(HorizontalPicker::ScaleAt(GetParam().distanceInHalfSlots * half, 200, 40), GetParam().scale,
                1e-5);
}

// Full size lasts to 0.07 and the floor of 0.85 is reached by 1.07. The point 0.57 lies midway,
// and so does its scale: 1 - 0.15 / 2 = 0.925.
INSTANTIATE_TEST_SUITE_P(Distances, PickerScaleTest,
                         ::testing::Values(ScaleCase{0, 1}, ScaleCase{0.07f, 1}, ScaleCase{0.57f, 0.925f},
                                           ScaleCase{1.07f, 0.85f}, ScaleCase{3, 0.85f}));

TEST_F(HorizontalPickerTest, RemovingTheCurrentLastClampsOnTheNextFrame) {
    Fill();
    picker->SwitchPickerToElement(4, false);
    events.clear();
    // Removal takes the element and its dot away at once but leaves the index at 4, beyond the
    // last valid 3. The next frame clamps it, sends the event and leaves the row snapping to
    // element 3.
    picker->RemoveElement(4, true);
    EXPECT_EQ(picker->CurrentElementID(), 4);
    EXPECT_EQ(picker->CurrentElement(), nullptr) << "answers none while out of range";
    EXPECT_EQ(picker->ElementsCount(), 4);
    EXPECT_EQ(indicator->pagesIcons().size(), 4u);
    Frames(1);
    EXPECT_EQ(picker->CurrentElementID(), 3);
    EXPECT_EQ(events, std::vector<int>{3});
    EXPECT_EQ(picker->state(), PickerState::Snapping);
    EXPECT_EQ(GameObject::Find("Card 4"), nullptr) << "destroyed";
    EXPECT_NE(picker->CurrentElement(), nullptr);
}

TEST_F(HorizontalPickerTest, RemovingFromTheMiddleLaysTheRowOutAgainAndBadIndicesDoNothing) {
    Fill();
    RectTransform* third = picker->Element(2);
    picker->RemoveElement(picker->Element(1), false);
    EXPECT_EQ(third->anchoredPosition().x, kSlot);
    // Four elements are left, so 7, -1 and 9 are out of range; these calls and the null one must
    // leave both the count and the resting state alone.
    picker->RemoveElement(7, true);
    picker->RemoveElement(-1, true);
    picker->RemoveElement(static_cast<RectTransform*>(nullptr), true);
    picker->SwitchPickerToElement(9, true);
    EXPECT_EQ(picker->ElementsCount(), 4);
    EXPECT_EQ(picker->state(), PickerState::Snaped);
    // Destroyed without RemoveElement, so the picker has to notice the loss by itself while the
    // frames run.
    engine::Destroy(third->gameObject());
    Frames(2);
    EXPECT_EQ(picker->ElementsCount(), 3) << "a destroyed element is dropped";
}

TEST_F(HorizontalPickerTest, SiblingOrderRearrangesTheRow) {
    Fill(3);
    RectTransform* last = picker->Element(2);
    last->gameObject()->SetAsFirstSibling();
    // Takes the order of the objects under the container as the new element order, so the former
    // element 2 becomes element 0 at the origin.
    picker->RearrangePositionsOnSiblingBasis();
    EXPECT_EQ(picker->Element(0), last);
    EXPECT_EQ(last->anchoredPosition().x, 0);
}

TEST_F(HorizontalPickerTest, DotsAreCentredAndColouredAndKeepTheirIndexWhenFewer) {
    indicator->SetNumberOfPages(0);
    EXPECT_EQ(indicator->pagesIcons().size(), 1u);
    indicator->SetNumberOfPages(5);
    ASSERT_EQ(indicator->pagesIcons().size(), 5u);
    // The pitch is 16 + 12 = 28 and five dots span four pitches, so the first centre lies at -4 *
    // 28 / 2 = -56 and the last at 56.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(Rt(indicator->pagesIcons()[i].get())->anchoredPosition().x, -56.0f + 28.0f * i) << i;
    indicator->SetActivePageId(9);
    EXPECT_EQ(indicator->ActivePageId(), 4);
    EXPECT_EQ(indicator->pagesIcons()[4]->color, Color(1, 1, 1, 1));
    EXPECT_EQ(indicator->pagesIcons()[0]->color, Color(1, 1, 1, 0.6f));
    // Shrinking does not clamp the stored index: it stays 4 with two dots left, so neither dot has
    // the active colour.
    indicator->SetNumberOfPages(2);
    EXPECT_EQ(indicator->ActivePageId(), 4);
    for (const auto& dot : indicator->pagesIcons()) EXPECT_EQ(dot->color, Color(1, 1, 1, 0.6f));

    GameObject* o = MakeNode("Bare", canvas);
    auto* bare = o->AddComponent<PageIndicator>();
    // Without a first icon there is nothing to build dots from, so the list stays empty.
    bare->SetNumberOfPages(3);
    EXPECT_TRUE(bare->pagesIcons().empty());
}

}  // namespace
