/*
 * Shows how far a scroll view is scrolled, as a thumb on a thin track. Each update compares the
 * heights of view and content, hides the bar when everything fits, and otherwise sizes and places
 * the thumb. The builder makes track and thumb and links them to the scroll view.
 */
#include "menus/ScrollIndicator.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "menus/MenuWidgets.h"

float ScrollIndicator::Share(float viewHeight, float contentHeight) {
    // Half a unit of slack keeps rounding from showing a bar: a view of 400 with content of 400.4
    // gives 1, with content of 1000 it gives 0.4.
    if (viewHeight <= 0 || contentHeight <= viewHeight + 0.5f) return 1;
    return viewHeight / contentHeight;
}

float ScrollIndicator::Top(float share, float normalizedFromBottom) {
    return (1 - share) * (1 - std::clamp(normalizedFromBottom, 0.0f, 1.0f));
}

void ScrollIndicator::Update() {
    if (!scroll || !thumb) return;
    const float share = Share(scroll->ViewBounds().height, scroll->ContentBounds().height);
    auto* track = GetComponent<engine::ui::Image>();
    const bool shown = share < 1;
    // Only the image is switched off; this object stays active, so Update can bring the bar back
    // when the content grows.
    if (track != nullptr) track->SetEnabled(shown);
    thumb->gameObject()->SetActive(shown);
    if (!shown) return;
    auto* own = GetComponent<engine::ui::RectTransform>();
    const float height = own != nullptr ? own->rect().height : 0;
    const float length = std::max(minThumb, share * height);
    // The thumb's travel is the track less its own length.
    const float free = height - length;
    // Dividing by 1 - share turns Top into a fraction of the travel, which stays right when
    // minThumb lengthens the thumb. Share 0.4 at position 0.25 gives 0.45 / 0.6 = 0.75, so a free
    // length of 180 puts the thumb 135 down.
    const float top = share < 1 ? Top(share, scroll->verticalNormalizedPosition()) / (1 - share) * free : 0;
    thumb->SetSizeDelta({0, length});
    thumb->SetAnchoredPosition({0, -top});
}

ScrollIndicator* BuildScrollIndicator(engine::GameObject* parent, engine::ui::ScrollRect* scroll, float right,
                                      float top, float bottom) {
    engine::GameObject* bar = engine::GameObject::Create("Scroll Indicator", parent);
    auto* rt = bar->AddComponent<engine::ui::RectTransform>();
    rt->SetAnchors({1, 0}, {1, 1});
    rt->SetPivot({1, 0.5f});
    rt->SetSizeDelta({10, -(top + bottom)});
    // The centred pivot needs this shift for unequal margins: top 20 and bottom 10 make the bar 30
    // shorter and move it down by 5.
    rt->SetAnchoredPosition({-right, (bottom - top) / 2});
    auto* track = bar->AddComponent<engine::ui::Image>();
    track->SetSprite(MenuWidgets::Rounded(5));
    track->type = engine::ui::Image::Type::Sliced;
    track->color = engine::Color::FromBytes(43, 29, 18, 40);
    track->raycastTarget = false;
    engine::GameObject* knob = engine::GameObject::Create("Thumb", bar);
    auto* knobRt = knob->AddComponent<engine::ui::RectTransform>();
    knobRt->SetAnchors({0, 1}, {1, 1});
    knobRt->SetPivot({0.5f, 1});
    auto* face = knob->AddComponent<engine::ui::Image>();
    face->SetSprite(MenuWidgets::Rounded(5));
    face->type = engine::ui::Image::Type::Sliced;
    face->color = engine::Color::FromBytes(122, 78, 40);
    face->raycastTarget = false;
    auto* indicator = bar->AddComponent<ScrollIndicator>();
    indicator->scroll = scroll;
    indicator->thumb = knobRt;
    return indicator;
}
