/*
 * Adjusts a ScrollRect on the same object in three independent ways. One component pins content
 * that fits its view, one moves the view down a little each frame until there is mouse input, and
 * one scales the wheel sensitivity once at the start. The first two look up the ScrollRect in
 * Awake and do nothing without it.
 */
#include "frame/ui/ScrollBehaviours.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using engine::ui::RectTransform;
using engine::ui::ScrollRect;

void ScrollClampedWhenFit::Awake() {
    scrollRect = GetComponent<ScrollRect>();
    scrollRectTransform = GetComponent<RectTransform>();
}

void ScrollClampedWhenFit::Update() {
    ScrollRect* scroll = scrollRect.get();
    RectTransform* view = scrollRectTransform.get();
    if (scroll == nullptr || view == nullptr) return;
    RectTransform* content = scroll->content.get();
    if (content == nullptr) return;
    const engine::Vector2 visible = view->size();
    // The content is never smaller than the view.
    if (auto* element = content->GetComponent<engine::ui::LayoutElement>()) {
        if (scroll->vertical) element->SetMinHeight(visible.y);
        if (scroll->horizontal) element->SetMinWidth(visible.x);
    }
    const engine::Vector2 size = content->size();
    // With both axes on, both must fit. A vertical view 200 high with content 500 high stays free
    // to scroll.
    if (scroll->horizontal && scroll->vertical)
        clamped = visible.x >= size.x && visible.y >= size.y;
    else if (scroll->horizontal)
        clamped = visible.x >= size.x;
    else if (scroll->vertical)
        clamped = visible.y >= size.y;
    else
        clamped = false;
    // Repeated each frame while the content fits, so a drag or leftover movement cannot carry it
    // away.
    if (clamped) {
        scroll->StopMovement();
        content->SetAnchoredPosition({0, 0});
    }
}

void ScrollRectAutoScroll::Awake() {
    scrollRect = GetComponent<ScrollRect>();
}

// Each enabling starts over at the top, which is normalised y 1; the horizontal position is kept.
void ScrollRectAutoScroll::OnEnable() {
    scrollActive = true;
    if (ScrollRect* scroll = scrollRect.get()) {
        scroll->SetNormalizedPosition({scroll->normalizedPosition().x, 1});
    }
}

void ScrollRectAutoScroll::Update() {
    ScrollRect* scroll = scrollRect.get();
    engine::Engine* e = engine::Engine::Current();
    if (scroll == nullptr || e == nullptr) return;
    // Once touched it stays with the player until the next enabling.
    if (e->input().GetMouseButton(0) || e->input().GetAxis("Mouse ScrollWheel") != 0) scrollActive = false;
    if (!scrollActive) return;
    const engine::Vector2 position = scroll->normalizedPosition();
    if (position.y <= 0) return;
    // Stops exactly at the bottom: from 0.01 with a step of 0.016 the result is 0, not -0.006.
    scroll->SetNormalizedPosition(
        {position.x, std::max(0.0f, position.y - scrollSpeed * engine::Time::deltaTime())});
}

bool IncreaseScrollSensitivityOnWindows::RunsOnWindows() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

void IncreaseScrollSensitivityOnWindows::Start() {
    if (!RunsOnWindows()) return;
    // Multiplies the value already set, so it must run once per scroll view; Start does that.
    if (auto* scroll = GetComponent<ScrollRect>())
        scroll->scrollSensitivity *= windowsScrollSensitivityFactor;
}
