/*
 * Keeps an on/off value per toggle, shows its graphic to match, and lets a group hold its toggles
 * to one choice. A click or submit goes through Flip to SetIsOn, which asks the group to turn the
 * others off before raising its own event. The group does that by calling SetIsOn on them, so both
 * classes share the rule that the last active toggle stays on unless allowSwitchOff is set.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool Toggle::IsInteractable() const {
    return interactable && Selectable::IsInteractable();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Register ignores a toggle already listed, so enabling again adds no duplicate.
    if (group_) group_->Register(this);
    ShowGraphic();
}

void Toggle::Start() {
    ShowGraphic();  // the graphic may have been set after the toggle was enabled
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->Unregister(this);
    group_ = group;
    if (group == nullptr) return;
    group->Register(this);
    // A group keeps at most one on: joining while another is on turns this one off.
    if (isOn_ && group->AnyTogglesOn()) {
        for (Toggle* t : group->ActiveToggles()) {
            if (t != this) {
                // Passing false for notify raises no event and also skips the rule about the last
                // active toggle in SetIsOn.
                SetIsOn(false, false);
                break;
            }
        }
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) {
        // The graphic is refreshed even without a change, since it may have been assigned later.
        ShowGraphic();
        return;
    }
    if (!on && group_ && !group_->allowSwitchOff && notify) {
        // The last one on stays on unless the group allows none.
        bool other = false;
        for (Toggle* t : group_->ActiveToggles()) other = other || t != this;
        if (!other) return;
    }
    // Set before the group is told, so this toggle already counts as on while the others switch
    // off.
    isOn_ = on;
    if (on && group_) group_->NotifyToggleOn(this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Raise(on);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->gameObject()->SetActive(isOn_);
}

void Toggle::Flip() {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    Flip();
}

void Toggle::OnSubmit() {
    Flip();
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = allowSwitchOff;
    // Lifted for the loop, or the last active toggle would refuse to go off when notify is set.
    allowSwitchOff = true;
    // Iterates over a copy, because handlers of the raised events may register or unregister
    // toggles.
    for (const auto& t : std::vector<Ref<Toggle>>(toggles_))
        if (t) t->SetIsOn(false, notify);
    allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [toggle](const Ref<Toggle>& t) { return t == toggle; }))
        toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Also clears out references that have become empty.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    const bool allow = allowSwitchOff;
    // The caller may be silent, but the others are still switched off; notify only decides whether
    // they raise their events.
    allowSwitchOff = true;
    for (const auto& t : std::vector<Ref<Toggle>>(toggles_))
        if (t && t.get() != toggle) t->SetIsOn(false, notify);
    allowSwitchOff = allow;
}

}  // namespace engine::ui
