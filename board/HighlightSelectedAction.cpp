/*
 * Schedules two colour tweens at once, one towards the flash colour and one back, and lets each
 * write the image through onColorUpdated. Without an image or a running engine nothing happens.
 */
#include "board/HighlightSelectedAction.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void HighlightSelectedAction::Highlight(float duration) {
    if (image == nullptr) image = GetComponent<engine::ui::Image>();
    engine::Engine* running = engine::Engine::Current();
    if (image == nullptr || running == nullptr) return;
    const engine::Color start = image->color;
    const auto* button = GetComponent<engine::ui::Button>();
    const engine::Color flash = button ? button->colors.pressedColor : engine::ColorBlock{}.pressedColor;
    const float half = duration / 2, quarter = duration / 4;
    // The tweens' callback checks this reference, so an update arriving after the component is
    // gone does nothing.
    engine::Ref<HighlightSelectedAction> self(this);
    auto report = [self](engine::Color c) {
        if (self) self->onColorUpdated(c);
    };
    // For a duration of 2, the first tween runs from 1 to 1.5 and the second from 1.5 to 2.
    engine::TweenOptions there;
    there.delay = half;
    running->tweens().ValueColor(gameObject(), start, flash, quarter, report, {}, there);
    engine::TweenOptions back;
    back.delay = half + quarter;
    running->tweens().ValueColor(gameObject(), flash, start, quarter, report, {}, back);
}

void HighlightSelectedAction::onColorUpdated(engine::Color color) {
    if (image != nullptr) image->color = color;
}
