/*
 * Animates one property of a UI element or scene renderer through the engine's tweener, as
 * routines a caller starts and awaits. The colour, alpha and size functions go through
 * ValueRoutine, which retires an earlier receiver of the same kind, reads the present value and,
 * if it differs from the target, adds a new receiver that the tween's callbacks write through.
 * Position moves skip the receivers and use the tweener's own move. References are checked again
 * after the waits that come before a tween, since objects can be destroyed meanwhile, and sprite
 * targets are kept in one shared table.
 */
#include "frame/ui/TweenUI.h"

#include <cmath>
#include <functional>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Vector2;
using engine::Vector3;

// Destroys the receiver component and leaves its object. Both a finished tween and the removal of
// an older animation end here.
void TweenUIAnimator::OnAnimationCopleted() {
    engine::Destroy(this);
}

void TweenUICanvasGroupAlphaAnimator::ChangeCanvasGroupAlpha(float value) {
    // The component can be destroyed while its tween still runs; the value is then dropped.
    if (target) target->alpha = value;
}
float TweenUICanvasGroupAlphaAnimator::Read(const engine::ui::CanvasGroup& group) {
    return group.alpha;
}
void TweenUIColorAnimator::ChangeImageColorToColor(Color value) {
    if (target) target->color = value;
}
Color TweenUIColorAnimator::Read(const engine::ui::Image& image) {
    return image.color;
}
void TweenUITextColorAnimator::ChangeTextColorToColor(Color value) {
    if (target) target->color = value;
}
Color TweenUITextColorAnimator::Read(const engine::ui::Text& text) {
    return text.color;
}
void TweenSpriteColorAnimator::ChangeSpriteColorToColor(Color value) {
    if (target) target->color = value;
}
Color TweenSpriteColorAnimator::Read(const engine::SpriteRenderer& sprite) {
    return sprite.color;
}
void TweenTextMeshColorAnimator::ChangeColorToColor(Color value) {
    if (target) target->color = value;
}
Color TweenTextMeshColorAnimator::Read(const engine::TextRenderer& text) {
    return text.color;
}
void TweenUILayoutElementMinSizeAnimator::ChangeLayoutElementMinSizeToSize(Vector2 value) {
    if (!target) return;
    target->SetMinWidth(value.x);
    target->SetMinHeight(value.y);
}
Vector2 TweenUILayoutElementMinSizeAnimator::Read(const engine::ui::LayoutElement& element) {
    return {element.minWidth(), element.minHeight()};
}
void TweenUILayoutElementPrefferedSizeAnimator::ChangeLayoutElementPreferredSizeToSize(Vector2 value) {
    if (!target) return;
    target->SetPreferredWidth(value.x);
    target->SetPreferredHeight(value.y);
}
Vector2 TweenUILayoutElementPrefferedSizeAnimator::Read(const engine::ui::LayoutElement& element) {
    return {element.preferredWidth(), element.preferredHeight()};
}

namespace {

using SpriteColors = std::map<const engine::SpriteRenderer*, TweenUI::SpriteColorRequest>;

// Keyed by address for lookup; whether the renderer still lives is told by the reference inside
// the entry.
SpriteColors& SpriteColorTable() {
    static SpriteColors table;
    return table;
}

// Entries of destroyed renderers go, so a new renderer at a reused address starts clean.
void PruneSpriteColors() {
    std::erase_if(SpriteColorTable(), [](const auto& entry) { return !entry.second.sprite; });
}

engine::Tweener* TweenLibrary() {
    engine::Engine* engine = engine::Engine::Current();
    return engine == nullptr ? nullptr : &engine->tweens();
}

// An absolute limit per channel or axis, far below one step of an 8-bit colour (1/255, about
// 0.004).
constexpr float kTolerance = 1e-5f;

bool Same(float a, float b) {
    return a == b;  // the group alpha compares exactly
}
bool Same(Color a, Color b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance && std::abs(a.a - b.a) <= kTolerance;
}
bool Same(Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance;
}

// Three overloads under one name let ValueRoutine pick the tweener's call by the value type at
// compile time.
void StartValueTween(engine::Tweener& tweens, GameObject* object, float from, float to, float duration,
                     std::function<void(float)> update, std::function<void()> done,
                     engine::TweenOptions options) {
    tweens.ValueFloat(object, from, to, duration, std::move(update), std::move(done), std::move(options));
}
void StartValueTween(engine::Tweener& tweens, GameObject* object, Color from, Color to, float duration,
                     std::function<void(Color)> update, std::function<void()> done,
                     engine::TweenOptions options) {
    tweens.ValueColor(object, from, to, duration, std::move(update), std::move(done), std::move(options));
}
void StartValueTween(engine::Tweener& tweens, GameObject* object, Vector2 from, Vector2 to, float duration,
                     std::function<void(Vector2)> update, std::function<void()> done,
                     engine::TweenOptions options) {
    tweens.ValueVector2(object, from, to, duration, std::move(update), std::move(done), std::move(options));
}

// Asks the receiver of the kind on the object to go, stops its tween where it stands, and waits
// until the receiver is gone.
template <typename Receiver>
Routine RemoveOldAnimationFromObjectIfExist(Ref<GameObject> object) {
    // Destruction takes effect later, so the receiver is looked for again after each frame until
    // none is found. Several are removed one after another, and an object without one costs no
    // frame.
    while (object) {
        Receiver* old = object->GetComponent<Receiver>();
        if (old == nullptr) co_return;
        const std::string name = old->TweenAnimantionNameId();
        old->OnAnimationCopleted();
        if (engine::Tweener* tweens = TweenLibrary()) tweens->Stop(object.get(), name);
        co_await engine::EndOfFrame();
    }
}

// Awaits a routine started on runner; a runner that is gone or inactive runs nothing.
engine::RoutineHandle RunOn(Ref<Component> runner, Routine routine) {
    if (!runner || !runner->isActiveAndEnabled()) return {};
    return runner->StartRoutine(std::move(routine));
}

// The shared course of the value animations. The receiver type supplies the component and value
// types, the tween's name, and the way to read and write the property; runner carries the removal
// step, while the rest runs in the caller's routine.
template <typename Receiver>
Routine ValueRoutine(Ref<typename Receiver::TargetType> target, typename Receiver::ValueType to,
                     float duration, Ref<Component> runner, engine::Ease ease, float delay) {
    constexpr bool kSprite = std::is_same_v<Receiver, TweenSpriteColorAnimator>;
    if (!target) co_return;
    if constexpr (kSprite) {
        PruneSpriteColors();
        // Entered before the wait below, so a later call for the same sprite can replace the
        // colour while this one is still waiting.
        SpriteColorTable()[target.get()] = {target, to};
    }
    Ref<GameObject> object(target->gameObject());
    co_await RunOn(runner, RemoveOldAnimationFromObjectIfExist<Receiver>(object));
    if (!target || !object) co_return;
    if constexpr (kSprite) {
        auto entry = SpriteColorTable().find(target.get());
        if (entry == SpriteColorTable().end() || !entry->second.sprite) co_return;
        // Takes the newest request: if red was asked and then blue during the wait, this call goes
        // to blue as well.
        to = entry->second.color;
    }
    // Read after the old tween has stopped, so the new one carries on from where it stood without
    // a jump.
    const auto from = Receiver::Read(*target);
    if (Same(from, to)) co_return;

    engine::Tweener* tweens = TweenLibrary();
    if (tweens == nullptr) co_return;
    Receiver* receiver = object->template AddComponent<Receiver>();
    if (receiver == nullptr) co_return;
    engine::TweenOptions options;
    options.ease = ease;
    options.name = receiver->TweenAnimantionNameId();
    // A negative delay counts as none, both for the tween and for the wait at the end.
    options.delay = delay > 0 ? delay : 0;
    // The callbacks hold a reference that turns empty with the receiver, so a late value or
    // completion does nothing.
    Ref<Receiver> self(receiver);
    // The completion reaches this receiver only: another kind's receiver on the object keeps its tween.
    StartValueTween(
        *tweens, object.get(), from, to, duration,
        [self](typename Receiver::ValueType v) {
            if (self) self->Apply(v);
        },
        [self] {
            if (self) self->OnAnimationCopleted();
        },
        options);
    // The wait goes by time and not by the completion callback: 0.3 s with a delay of 0.2 waits
    // 0.5 s, then until the end of the next frame. A call whose tween was stopped by a newer one
    // therefore still ends on its own schedule.
    co_await engine::WaitSeconds(duration + options.delay);
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
}

template <typename T>
Ref<Component> AsRunner(const Ref<T>& ref) {
    return Ref<Component>(ref.get());
}

}  // namespace

const SpriteColors& TweenUI::spritesToChangeColor() {
    PruneSpriteColors();
    return SpriteColorTable();
}

Vector3 TweenUI::GetTransformLocalPositionFromAnchoredPosition(const engine::ui::RectTransform& rect,
                                                               Vector2 anchoredPosition) {
    // Local and anchored position differ by a fixed offset while anchors, pivot and parent stay
    // put. With local (50, 20, 3) and anchored (10, 5), the anchored target (30, 5) gives local
    // (70, 20, 3); z is kept.
    const Vector2 current = rect.anchoredPosition();
    return rect.localPosition() - Vector3{current.x, current.y, 0} +
           Vector3{anchoredPosition.x, anchoredPosition.y, 0};
}

Routine TweenUI::MoveRectTransformToLocalPosition(Ref<engine::ui::RectTransform> rect, Vector3 localPosition,
                                                  float duration, Ease ease) {
    if (!rect) co_return;
    Ref<GameObject> object(rect->gameObject());
    // Moves have no receiver, so the old one is stopped by its kind. This happens even when the
    // target turns out to be the present position.
    if (engine::Tweener* tweens = TweenLibrary()) tweens->Stop(object.get(), engine::TweenKind::Move);
    co_await engine::EndOfFrame();
    if (!rect || rect->localPosition() == localPosition) co_return;
    engine::Tweener* tweens = TweenLibrary();
    if (tweens == nullptr) co_return;
    engine::TweenOptions options;
    options.ease = ease;
    tweens->MoveToLocal(object.get(), localPosition, duration, options);
    co_await engine::WaitSeconds(duration);
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
}

Routine TweenUI::MoveRectTransformToAnchoredPosition(Ref<engine::ui::RectTransform> rect,
                                                     Vector2 anchoredPosition, float duration,
                                                     Ref<Component> requester, Ease ease) {
    if (!rect) co_return;
    // Worked out before an earlier move is stopped, which gives the same point, because local and
    // anchored position shift together.
    const Vector3 target = GetTransformLocalPositionFromAnchoredPosition(*rect, anchoredPosition);
    co_await RunOn(requester, MoveRectTransformToLocalPosition(rect, target, duration, ease));
}

Routine TweenUI::ChangeLayoutElementPreferredSizeToSize(Ref<engine::ui::LayoutElement> element, Vector2 size,
                                                        float duration, Ease ease) {
    return ValueRoutine<TweenUILayoutElementPrefferedSizeAnimator>(element, size, duration, AsRunner(element),
                                                                   ease, 0);
}

Routine TweenUI::ChangeLayoutElementMinSizeToSize(Ref<engine::ui::LayoutElement> element, Vector2 size,
                                                  float duration) {
    return ValueRoutine<TweenUILayoutElementMinSizeAnimator>(element, size, duration, AsRunner(element),
                                                             engine::Ease::OutExpo, 0);
}

Routine TweenUI::ChangeSpriteColorToColor(Ref<engine::SpriteRenderer> sprite, Color color, float duration,
                                          Ref<Component> requester, float delay) {
    // Of the value animations, this one alone enters its target in the shared table.
    return ValueRoutine<TweenSpriteColorAnimator>(sprite, color, duration, requester, engine::Ease::OutExpo,
                                                  delay);
}

Routine TweenUI::ChangeTextMeshColorToColor(Ref<engine::TextRenderer> text, Color color, float duration,
                                            Ref<Component> requester, float delay) {
    return ValueRoutine<TweenTextMeshColorAnimator>(text, color, duration, requester, engine::Ease::OutExpo,
                                                    delay);
}

Routine TweenUI::ChangeImageColorToColor(Ref<engine::ui::Image> image, Color color, float duration,
                                         Ease ease) {
    return ValueRoutine<TweenUIColorAnimator>(image, color, duration, AsRunner(image), ease, 0);
}

Routine TweenUI::ChangeTextColorToColor(Ref<engine::ui::Text> text, Color color, float duration, Ease ease) {
    return ValueRoutine<TweenUITextColorAnimator>(text, color, duration, AsRunner(text), ease, 0);
}

Routine TweenUI::FadeImageToAlpha(Ref<engine::ui::Image> image, float alpha, float duration, Ease ease) {
    if (!image) co_return;
    // Red, green and blue come from the colour at this moment: (1, 0.5, 0, 1) faded to 0 aims for
    // (1, 0.5, 0, 0). Being a colour tween, it replaces a colour change still running on the
    // image.
    co_await RunOn(AsRunner(image),
                   ChangeImageColorToColor(image, image->color.WithAlpha(alpha), duration, ease));
}

Routine TweenUI::FadeTextToAlpha(Ref<engine::ui::Text> text, float alpha, float duration, Ref<Component>,
                                 Ease ease) {
    if (!text) co_return;
    // The text runs this itself, so it has to be active and enabled for the fade to start.
    co_await RunOn(AsRunner(text),
                   ChangeTextColorToColor(text, text->color.WithAlpha(alpha), duration, ease));
}

Routine TweenUI::FadeInImage(Ref<engine::ui::Image> image, float duration, Ease ease) {
    // Passes through two nested routines on the image; an inactive image ends the fade before it
    // starts.
    co_await RunOn(AsRunner(image), FadeImageToAlpha(image, 1, duration, ease));
}

Routine TweenUI::FadeOutImage(Ref<engine::ui::Image> image, float duration, Ease ease) {
    co_await RunOn(AsRunner(image), FadeImageToAlpha(image, 0, duration, ease));
}

Routine TweenUI::FadeCanvasGroupToAlpha(Ref<engine::ui::CanvasGroup> group, float alpha, float duration,
                                        Ref<Component> requester, Ease ease) {
    return ValueRoutine<TweenUICanvasGroupAlphaAnimator>(group, alpha, duration, requester, ease, 0);
}

Routine TweenUI::FadeInCanvasGroup(Ref<engine::ui::CanvasGroup> group, float duration,
                                   Ref<Component> requester, Ease ease) {
    // The requester is used twice: to run the fade and, inside it, the removal of an older one.
    co_await RunOn(requester, FadeCanvasGroupToAlpha(group, 1, duration, requester, ease));
}

Routine TweenUI::FadeOutCanvasGroup(Ref<engine::ui::CanvasGroup> group, float duration,
                                    Ref<Component> requester, Ease ease) {
    co_await RunOn(requester, FadeCanvasGroupToAlpha(group, 0, duration, requester, ease));
}
