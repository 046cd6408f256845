/*
 * Scrolls a row of elements sideways until one lies in the centre, with dots showing which. The
 * elements keep fixed places in a container, and the picker moves the container: element i is
 * centred when the container's x is minus the element's x. Update drives the states: a released
 * drag coasts, coasting turns into snapping and snapping ends at rest, while keys or the wheel can
 * start a snap from rest or redirect one under way. Changes of the current element pass through
 * setNewCurrentElement, which raises the event and moves the lit dot.
 */
#include "frame/ui/HorizontalPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;

void PageIndicator::init() {
    // Does nothing once a dot is stored, so the scene's icon is taken in as the first dot only
    // once.
    if (!firstPageIcon || !pagesIcons_.empty()) return;
    GameObject* dot = firstPageIcon->gameObject();
    dot->SetParent(gameObject(), true);
    if (auto* rt = dot->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, 0});
    pagesIcons_.push_back(firstPageIcon);
}

void PageIndicator::SetNumberOfPages(int numberOfPages) {
    // Dots destroyed elsewhere go first, since the code below uses the front dot as a pattern and
    // reads each entry.
    std::erase_if(pagesIcons_, [](const Ref<Image>& dot) { return !dot; });
    if (pagesIcons_.empty()) init();
    if (pagesIcons_.empty()) return;
    // Zero or negative counts still keep one dot, so the pattern for later copies survives.
    const std::size_t target = static_cast<std::size_t>(std::max(numberOfPages, 1));
    Image* first = pagesIcons_.front().get();
    auto* firstRect = first->GetComponent<RectTransform>();
    while (pagesIcons_.size() < target) {
        GameObject* o = GameObject::Create(first->gameObject()->name(), gameObject());
        auto* rt = o->AddComponent<RectTransform>();
        if (firstRect != nullptr) {
            rt->SetAnchors(firstRect->anchorMin(), firstRect->anchorMax());
            rt->SetPivot(firstRect->pivot());
            rt->SetSizeDelta(firstRect->sizeDelta());
        }
        auto* image = o->AddComponent<Image>();
        image->SetSprite(first->sprite());
        image->type = first->type;
        image->preserveAspect = first->preserveAspect;
        image->color = first->color;
        image->raycastTarget = first->raycastTarget;
        pagesIcons_.emplace_back(image);
    }
    // Surplus dots go from the back, which leaves the first one, the pattern, in place.
    while (pagesIcons_.size() > target) {
        if (pagesIcons_.back()) engine::Destroy(pagesIcons_.back()->gameObject());
        pagesIcons_.pop_back();
    }
    // The row is centred on the parent: three dots 10 wide with spacing 5 take 40 in all and sit
    // at -15, 0 and 15.
    const float w = firstRect != nullptr ? firstRect->rect().width : 0;
    const float c = static_cast<float>(pagesIcons_.size());
    for (std::size_t i = 0; i < pagesIcons_.size(); ++i) {
        if (auto* rt = pagesIcons_[i]->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(
                {w / 2 - (c * w + (c - 1) * spacing) / 2 + static_cast<float>(i) * (w + spacing), 0});
    }
    // New dots copied the first dot's colour, which may be the active one, so all are coloured
    // afresh.
    Recolour();
}

void PageIndicator::SetActivePageId(int id) {
    const int count = static_cast<int>(pagesIcons_.size());
    activePageId_ = count == 0 ? 0 : std::clamp(id, 0, count - 1);
    Recolour();
}

void PageIndicator::Recolour() {
    for (const Ref<Image>& dot : pagesIcons_) {
        if (dot) dot->color = inactivePageIconColor;
    }
    if (activePageId_ >= 0 && activePageId_ < static_cast<int>(pagesIcons_.size()) &&
        pagesIcons_[activePageId_])
        pagesIcons_[activePageId_]->color = activePageIconColor;
}

RectTransform* HorizontalPicker::CurrentElement() const {
    return Element(currentElementId_);
}

RectTransform* HorizontalPicker::Element(int index) const {
    // An index outside the row gives null, which X turns into 0 and the scaling skips.
    if (index < 0 || index >= ElementsCount()) return nullptr;
    return elements_[static_cast<std::size_t>(index)].get();
}

float HorizontalPicker::X(int i) const {
    RectTransform* e = Element(i);
    return e != nullptr ? e->anchoredPosition().x : 0;
}

float HorizontalPicker::ContainerX() const {
    return elementsContainer ? elementsContainer->anchoredPosition().x : 0;
}

void HorizontalPicker::SetContainerX(float x) {
    if (elementsContainer)
        elementsContainer->SetAnchoredPosition({x, elementsContainer->anchoredPosition().y});
}

Vector2 HorizontalPicker::CentringPosition(int i) const {
    // An element at x = 300 is centred by a container x of -300; y stays as it is.
    return {-X(i), elementsContainer ? elementsContainer->anchoredPosition().y : 0};
}

void HorizontalPicker::PlaceAfterLast(RectTransform* element) {
    // Places element after the last one already in the list.
    if (elements_.empty()) {
        element->SetAnchoredPosition({0, 0});
        return;
    }
    RectTransform* last = elements_.back().get();
    const Vector2 at = last->anchoredPosition();
    // Half of each width plus the spacing lies between neighbours: a last element 100 wide at x =
    // 0, spacing 20 and a new one 60 wide give x = 50 + 20 + 30 = 100.
    element->SetAnchoredPosition({at.x + last->rect().width / 2 + spacing + element->rect().width / 2, at.y});
}

void HorizontalPicker::RearrangePositions() {
    std::erase_if(elements_, [](const Ref<RectTransform>& e) { return !e; });
    // PlaceAfterLast measures from the end of elements_, so the list is emptied and rebuilt one by
    // one. The first element returns to x = 0 and any gap closes.
    auto all = std::move(elements_);
    elements_.clear();
    for (auto& e : all) {
        PlaceAfterLast(e.get());
        elements_.push_back(e);
    }
}

void HorizontalPicker::AddElement(RectTransform* element) {
    if (element == nullptr || !elementsContainer) return;
    element->gameObject()->SetParent(elementsContainer->gameObject(), true);
    // PlaceAfterLast reads the last entry without a check, so destroyed ones must be gone before
    // it runs.
    std::erase_if(elements_, [](const Ref<RectTransform>& e) { return !e; });
    PlaceAfterLast(element);
    elements_.emplace_back(element);
    if (pageIndicator) pageIndicator->SetNumberOfPages(ElementsCount());
    // The others have not moved, so only the new element needs its scale.
    updateScaleOfElement(ElementsCount() - 1);
}

void HorizontalPicker::RemoveElement(RectTransform* element, bool destroyAfterRemove) {
    for (int i = 0; i < ElementsCount(); ++i) {
        if (element != nullptr && elements_[static_cast<std::size_t>(i)] == element) {
            RemoveElement(i, destroyAfterRemove);
            return;
        }
    }
}

void HorizontalPicker::RemoveElement(int elementToRemoveId, bool destroyAfterRemove) {
    if (elementToRemoveId < 0 || elementToRemoveId >= ElementsCount()) return;
    // This copy of the reference outlives the erase below, which the final Destroy depends on.
    Ref<RectTransform> element = elements_[static_cast<std::size_t>(elementToRemoveId)];
    if (element) element->gameObject()->SetParent(nullptr, true);
    elements_.erase(elements_.begin() + elementToRemoveId);
    RearrangePositions();
    if (pageIndicator) pageIndicator->SetNumberOfPages(ElementsCount());
    if (destroyAfterRemove && element) engine::Destroy(element->gameObject());
}

void HorizontalPicker::RearrangePositionsOnSiblingBasis() {
    // The comparison reads each entry's object, so destroyed ones are dropped before sorting.
    std::erase_if(elements_, [](const Ref<RectTransform>& e) { return !e; });
    std::stable_sort(elements_.begin(), elements_.end(),
                     [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
                         return a->gameObject()->siblingIndex() < b->gameObject()->siblingIndex();
                     });
    RearrangePositions();
}

void HorizontalPicker::SwitchPickerToElement(RectTransform* element, bool animated) {
    int index = -1;
    for (int i = 0; i < ElementsCount(); ++i) {
        if (element != nullptr && elements_[static_cast<std::size_t>(i)] == element) {
            index = i;
            break;
        }
    }
    // An element that is not in the row leaves -1, which the index overload ignores.
    SwitchPickerToElement(index, animated);
}

void HorizontalPicker::SwitchPickerToElement(int elementIndex, bool animated) {
    // Asking for the element that is already current raises no event and starts no movement.
    if (elementIndex < 0 || elementIndex >= ElementsCount() || elementIndex == currentElementId_) return;
    setNewCurrentElement(elementIndex);
    if (animated) {
        // Only the state is set here; Update moves the container over the next frames. The change
        // event has already been raised by then.
        state_ = PickerState::Snapping;
        return;
    }
    SetContainerX(CentringPosition(elementIndex).x);
    // Update does not rescale in the Snaped state, so a jump must set the scales itself.
    RescaleAll();
    updateCurrentPage();
}

float HorizontalPicker::ScaleAt(float distance, float width, float spacing) {
    const float half = (width + spacing) / 2;
    // Guards the division below when width and spacing add up to nothing.
    if (half <= 0) return 1;
    // Full size near the centre, then a straight fall over one half-step. With width 100, spacing
    // 20, a distance factor of 0.5 and a smallest scale of 0.6, half is 60, so distance 60 gives t
    // = 0.5 and scale 0.8.
    const float t = std::clamp((distance - maxScaleDistanceFactor * half) / half, 0.0f, 1.0f);
    return 1 + (minScaleOfElements - 1) * t;
}

void HorizontalPicker::updateScaleOfElement(int i) {
    RectTransform* e = Element(i);
    if (e == nullptr) return;
    // The container's x plus the element's own x is its offset from the centre, 0 when it is
    // centred.
    const float s = ScaleAt(std::abs(ContainerX() + X(i)), e->rect().width, spacing);
    e->transform().SetLocalScale({s, s, s});
}

void HorizontalPicker::RescaleAll() {
    for (int i = 0; i < ElementsCount(); ++i) updateScaleOfElement(i);
}

void HorizontalPicker::setNewCurrentElement(int n) {
    if (n == currentElementId_) return;
    // Stored before the event is raised, so a handler that asks for the current element gets the
    // new one.
    currentElementId_ = n;
    OnCurrentElementChanged.Raise(n);
    if (pageIndicator) pageIndicator->SetActivePageId(n);
}

void HorizontalPicker::makeScrollAndKeysChecks() {
    engine::Engine* engine = engine::Engine::Current();
    int target = currentElementId_;
    if (engine != nullptr) {
        const engine::Input& input = engine->input();
        const Vector2 wheel = input.mouseScrollDelta();
        // At most one step a frame, however far the wheel turned; left wins when both directions
        // are pressed.
        if (input.GetKeyDown(engine::KeyCode::LeftArrow) || wheel.x > wheelThreshold ||
            wheel.y > wheelThreshold)
            target = currentElementId_ - 1;
        else if (input.GetKeyDown(engine::KeyCode::RightArrow) || wheel.x < -wheelThreshold ||
                 wheel.y < -wheelThreshold)
            target = currentElementId_ + 1;
    }
    // Stops at both ends without wrapping. The clamp needs at least one element, which Update
    // ensures by returning early on an empty row.
    target = std::clamp(target, 0, ElementsCount() - 1);
    if (target != currentElementId_) {
        setNewCurrentElement(target);
        state_ = PickerState::Snapping;
    }
}

void HorizontalPicker::makeSnappingStep(float dt) {
    const float target = CentringPosition(currentElementId_).x;
    const float x = ContainerX();
    // The steps below shrink with the gap and would creep towards the target, so a small remainder
    // is closed at once and the state comes to rest.
    if (std::abs(target - x) < snapDistance) {
        SetContainerX(target);
        state_ = PickerState::Snaped;
        return;
    }
    // Covers a share of the remaining gap: with a gap of 100, dt 0.02 and a factor of 10 it moves
    // 20. The clamp keeps a long frame from overshooting.
    SetContainerX(x + (target - x) * std::clamp(dt * SnappingSpeedFactor, 0.0f, 1.0f));
}

void HorizontalPicker::updateCurrentPage() {
    int nearest = 0;
    float best = 0;
    for (int i = 0; i < ElementsCount(); ++i) {
        const float d = std::abs(ContainerX() + X(i));
        // The first element seeds the search, and the strict comparison gives a tie to the lower
        // index.
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    setNewCurrentElement(nearest);
}

void HorizontalPicker::makeInertiaDraggingStep(float dt) {
    const int last = ElementsCount() - 1;
    // Moving right at the first element or left at the last runs out of the row, so the speed is
    // damped here on top of the normal slowing in Coast.
    if ((currentElementId_ == 0 && velocity_.x > 0) || (currentElementId_ == last && velocity_.x < 0))
        velocity_ = velocity_ +
                    (Vector2{0, 0} - velocity_) * std::clamp(dt * OutOfBorderSnappingSpeedFactor, 0.0f, 1.0f);
    const float speed = velocity_.Magnitude();
    // Still fast enough to coast. Between the two limits the picker may move on by one element; at
    // or below the lower one it snaps back to the current element.
    if (speed >= MinInertiaSpeedToDrag) return;
    if (speed > MinInertiaSpeedToChangeElement) {
        const int candidate =
            std::clamp(velocity_.x > 0 ? currentElementId_ - 1 : currentElementId_ + 1, 0, last);
        if (candidate != currentElementId_) {
            const float span =
                std::abs(CentringPosition(candidate).x - CentringPosition(currentElementId_).x);
            const float rest = std::abs(CentringPosition(candidate).x - ContainerX());
            // The neighbour is taken only when the container is near enough to it: with centres
            // 120 apart and a fraction of 0.8, less than 96 away.
            if (rest < changeFraction * span) setNewCurrentElement(candidate);
        }
    }
    StopMovement();
    state_ = PickerState::Snapping;
}

void HorizontalPicker::Coast(float dt) {
    if (state_ != PickerState::InertiaDragging) return;
    SetContainerX(ContainerX() + velocity_.x * dt);
    // Raising the rate to the power dt ties the slowing to time and not to frame count: two frames
    // of 0.01 s slow it as much as one of 0.02 s.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
}

void HorizontalPicker::Update() {
    // Elements destroyed elsewhere are removed before the state steps run, and the rest close up.
    if (std::any_of(elements_.begin(), elements_.end(), [](const Ref<RectTransform>& e) { return !e; }))
        RearrangePositions();
    const float dt = engine::Time::deltaTime();
    if (state_ == PickerState::Dragging) {
        // The view's speed while dragged follows the drag, smoothed as a scroll view does.
        const float now = dt > 0 ? dragMoved_ / dt : 0;
        // With dt 0.02 the share is 0.2, so 10 units moved in a frame are a speed of 500 and lift
        // the velocity from 0 to 100. A frame without movement pulls it down, so pausing before
        // release weakens the throw.
        velocity_.x += (now - velocity_.x) * std::clamp(dt * 10, 0.0f, 1.0f);
        velocity_.y = 0;
        dragMoved_ = 0;
    }
    if (elements_.empty()) return;
    switch (state_) {
        case PickerState::Snaped:
            makeScrollAndKeysChecks();
            break;
        case PickerState::Snapping:
            makeScrollAndKeysChecks();
            makeSnappingStep(dt);
            RescaleAll();
            break;
        case PickerState::Dragging:
            updateCurrentPage();
            RescaleAll();
            break;
        case PickerState::InertiaDragging:
            // The nearest element becomes current first, because the inertia step picks its
            // neighbour from there.
            updateCurrentPage();
            makeInertiaDraggingStep(dt);
            RescaleAll();
            break;
    }
    // Runs after the switch, so a step that has just changed to Snapping does not coast as well.
    Coast(dt);
}

void HorizontalPicker::OnBeginDrag(engine::ui::PointerEventData&) {
    StopMovement();
    // Movement left over from an earlier drag must not count towards this one's speed.
    dragMoved_ = 0;
}

void HorizontalPicker::OnDrag(engine::ui::PointerEventData& data) {
    state_ = PickerState::Dragging;
    float scale = 1;
    if (auto* rt = GetComponent<RectTransform>()) {
        if (engine::ui::Canvas* canvas = rt->rootCanvas()) scale = canvas->scaleFactor();
    }
    // Divided by the canvas scale to match the container's units: at scale 2 a pointer move of 30
    // shifts it by 15. Without a root canvas the scale stays 1.
    const float dx = data.delta.x / scale;
    SetContainerX(ContainerX() + dx);
    // Several drag events can arrive in one frame; their sum waits here until Update turns it into
    // a speed.
    dragMoved_ += dx;
}

void HorizontalPicker::OnEndDrag(engine::ui::PointerEventData&) {
    // The velocity built up during the drag carries over, and Update slows it until it can snap.
    state_ = PickerState::InertiaDragging;
}
