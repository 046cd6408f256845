/*
 * Declares the property animations that callers start as routines, and the receiver components
 * that carry a running tween's values to their targets. A routine adds a receiver to the animated
 * object; its Awake finds the component beside it, the tween hands values to Apply, and the
 * completion removes it. The receiver's class decides what counts as the same kind of animation,
 * and its name string is what the tweener is asked to stop. Colour, alpha and size use receivers;
 * moves do without.
 */
#pragma once

#include <map>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
namespace ui {
class CanvasGroup;
class Image;
class LayoutElement;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

// A receiver of a value tween: added to the animated object for the time of its tween, it writes
// each value into the component of its kind there, and removes itself when the tween completes.
class TweenUIAnimator : public engine::Component {
  public:
    // Spells the method's name letter for letter, so renaming the method means changing this
    // string too.
    static constexpr const char* OnAnimationCompletedMethodName = "OnAnimationCopleted";

    // The tween's name, by which it is found and stopped.
    virtual std::string TweenAnimantionNameId() const = 0;
    virtual std::string OnAnimationUpdateMethodName() const = 0;

    // Goes away at the end of the frame.
    void OnAnimationCopleted();
};

// Binds a receiver to a component type and a value type. The two aliases let ValueRoutine derive
// its parameter types from the receiver class alone.
template <typename Target, typename Value>
class TweenUIValueAnimator : public TweenUIAnimator {
  public:
    using TargetType = Target;
    using ValueType = Value;

    // Found in Awake, and empty if the object has no such component or it has been destroyed;
    // values are then dropped.
    engine::Ref<Target> target;

    virtual void Apply(Value value) = 0;

  protected:
    // Searches the receiver's own object, so a receiver has to be added to the object that holds
    // the component.
    void Awake() override { target = GetComponent<Target>(); }
};

// Carries one float. Its starting value is compared exactly with the target, without the tolerance
// used for colours and sizes.
class TweenUICanvasGroupAlphaAnimator final : public TweenUIValueAnimator<engine::ui::CanvasGroup, float> {
  public:
    std::string TweenAnimantionNameId() const override { return "CanvasGroupAlpha"; }
    std::string OnAnimationUpdateMethodName() const override { return "ChangeCanvasGroupAlpha"; }
    void ChangeCanvasGroupAlpha(float value);
    void Apply(float value) override { ChangeCanvasGroupAlpha(value); }
    // Static, as in the other receivers, since the present value is read and compared before a new
    // receiver exists.
    static float Read(const engine::ui::CanvasGroup& group);
};

// Writes the whole colour, alpha included, so image fades and colour changes are one kind and
// replace each other.
class TweenUIColorAnimator final : public TweenUIValueAnimator<engine::ui::Image, engine::Color> {
  public:
    std::string TweenAnimantionNameId() const override { return "ImageColor"; }
    std::string OnAnimationUpdateMethodName() const override { return "ChangeImageColorToColor"; }
    void ChangeImageColorToColor(engine::Color value);
    void Apply(engine::Color value) override { ChangeImageColorToColor(value); }
    static engine::Color Read(const engine::ui::Image& image);
};

class TweenUITextColorAnimator final : public TweenUIValueAnimator<engine::ui::Text, engine::Color> {
  public:
    std::string TweenAnimantionNameId() const override { return "TextColor"; }
    std::string OnAnimationUpdateMethodName() const override { return "ChangeTextColorToColor"; }
    void ChangeTextColorToColor(engine::Color value);
    void Apply(engine::Color value) override { ChangeTextColorToColor(value); }
    static engine::Color Read(const engine::ui::Text& text);
};

// The one kind whose requested target is also kept in the table behind spritesToChangeColor.
class TweenSpriteColorAnimator final : public TweenUIValueAnimator<engine::SpriteRenderer, engine::Color> {
  public:
    std::string TweenAnimantionNameId() const override { return "SpriteColor"; }
    std::string OnAnimationUpdateMethodName() const override { return "ChangeSpriteColorToColor"; }
    void ChangeSpriteColorToColor(engine::Color value);
    void Apply(engine::Color value) override { ChangeSpriteColorToColor(value); }
    static engine::Color Read(const engine::SpriteRenderer& sprite);
};

// Shares the sprite receiver's tween name, so stopping one by name stops both on an object.
class TweenTextMeshColorAnimator final : public TweenUIValueAnimator<engine::TextRenderer, engine::Color> {
  public:
    std::string TweenAnimantionNameId() const override { return "SpriteColor"; }
    std::string OnAnimationUpdateMethodName() const override { return "ChangeColorToColor"; }
    void ChangeColorToColor(engine::Color value);
    void Apply(engine::Color value) override { ChangeColorToColor(value); }
    static engine::Color Read(const engine::TextRenderer& text);
};

// x is the minimum width and y the minimum height. Its name differs from the preferred size's, so
// both sizes of one element can be animated at once.
class TweenUILayoutElementMinSizeAnimator final
    : public TweenUIValueAnimator<engine::ui::LayoutElement, engine::Vector2> {
  public:
    std::string TweenAnimantionNameId() const override { return "LayoutElementMinSize"; }
    std::string OnAnimationUpdateMethodName() const override { return "ChangeLayoutElementMinSizeToSize"; }
    void ChangeLayoutElementMinSizeToSize(engine::Vector2 value);
    void Apply(engine::Vector2 value) override { ChangeLayoutElementMinSizeToSize(value); }
    static engine::Vector2 Read(const engine::ui::LayoutElement& element);
};

// x is the preferred width and y the preferred height; as with the minimum size, both are set with
// each value.
class TweenUILayoutElementPrefferedSizeAnimator final
    : public TweenUIValueAnimator<engine::ui::LayoutElement, engine::Vector2> {
  public:
    std::string TweenAnimantionNameId() const override { return "LayoutElementPrefferedSize"; }
    std::string OnAnimationUpdateMethodName() const override {
        return "ChangeLayoutElementPreferredSizeToSize";
    }
    void ChangeLayoutElementPreferredSizeToSize(engine::Vector2 value);
    void Apply(engine::Vector2 value) override { ChangeLayoutElementPreferredSizeToSize(value); }
    static engine::Vector2 Read(const engine::ui::LayoutElement& element);
};

// The application's animations of one property of a UI element or a scene sprite. Each returns a
// routine for the caller to start on one of its components and await: it removes an earlier
// animation of the same kind on the object (stopping it where it stands), tweens only when the value
// really changes, and ends a frame after the tween, so an awaiting caller finds the final value.
class TweenUI {
  public:
    using Ease = engine::Ease;
    template <typename T>
    using Ref = engine::Ref<T>;

    // Converts the point to a local position and moves there. The requester runs the move, so none
    // starts if it is missing, inactive or disabled.
    static engine::Routine MoveRectTransformToAnchoredPosition(Ref<engine::ui::RectTransform> rect,
                                                               engine::Vector2 anchoredPosition,
                                                               float duration,
                                                               Ref<engine::Component> requester,
                                                               Ease ease = engine::kDefaultEase);
    // The whole move runs in the caller's routine, so no requester is taken. A running move is
    // stopped first, even if the element is already in place.
    static engine::Routine MoveRectTransformToLocalPosition(Ref<engine::ui::RectTransform> rect,
                                                            engine::Vector3 localPosition, float duration,
                                                            Ease ease = engine::kDefaultEase);
    static engine::Routine ChangeLayoutElementPreferredSizeToSize(Ref<engine::ui::LayoutElement> element,
                                                                  engine::Vector2 size, float duration,
                                                                  Ease ease = engine::kDefaultEase);
    // The easing is fixed to OutExpo here.
    static engine::Routine ChangeLayoutElementMinSizeToSize(Ref<engine::ui::LayoutElement> element,
                                                            engine::Vector2 size, float duration);
    // delay is in seconds and adds to the time the routine lasts; a negative one counts as 0. A
    // newer call for the sprite can redirect this one while it waits for an older animation to go.
    static engine::Routine ChangeSpriteColorToColor(Ref<engine::SpriteRenderer> sprite, engine::Color color,
                                                    float duration, Ref<engine::Component> requester,
                                                    float delay = 0);
    static engine::Routine ChangeTextMeshColorToColor(Ref<engine::TextRenderer> text, engine::Color color,
                                                      float duration, Ref<engine::Component> requester,
                                                      float delay = 0);
    static engine::Routine ChangeImageColorToColor(Ref<engine::ui::Image> image, engine::Color color,
                                                   float duration, Ease ease = engine::kDefaultEase);
    static engine::Routine ChangeTextColorToColor(Ref<engine::ui::Text> text, engine::Color color,
                                                  float duration, Ease ease = engine::kDefaultEase);
    // Keeps the red, green and blue the image has when the routine runs and takes the alpha to the
    // given one, 1 being opaque.
    static engine::Routine FadeImageToAlpha(Ref<engine::ui::Image> image, float alpha, float duration,
                                            Ease ease = engine::kDefaultEase);
    static engine::Routine FadeTextToAlpha(Ref<engine::ui::Text> text, float alpha, float duration,
                                           Ref<engine::Component> requester,
                                           Ease ease = engine::kDefaultEase);
    // Goes to alpha 1 from whatever the alpha is now; an image already there gets no new tween.
    static engine::Routine FadeInImage(Ref<engine::ui::Image> image, float duration,
                                       Ease ease = engine::kDefaultEase);
    static engine::Routine FadeOutImage(Ref<engine::ui::Image> image, float duration,
                                        Ease ease = engine::kDefaultEase);
    static engine::Routine FadeCanvasGroupToAlpha(Ref<engine::ui::CanvasGroup> group, float alpha,
                                                  float duration, Ref<engine::Component> requester,
                                                  Ease ease = engine::kDefaultEase);
    static engine::Routine FadeInCanvasGroup(Ref<engine::ui::CanvasGroup> group, float duration,
                                             Ref<engine::Component> requester,
                                             Ease ease = engine::kDefaultEase);
    // Stops at alpha 0 and leaves the group's object active.
    static engine::Routine FadeOutCanvasGroup(Ref<engine::ui::CanvasGroup> group, float duration,
                                              Ref<engine::Component> requester,
                                              Ease ease = engine::kDefaultEase);

    // The local position that puts the element's anchored position at the given point.
    static engine::Vector3 GetTransformLocalPositionFromAnchoredPosition(
        const engine::ui::RectTransform& rect, engine::Vector2 anchoredPosition);

    // The colour last asked for each living sprite renderer (entries of destroyed ones are dropped).
    struct SpriteColorRequest {
        // Tells whether the renderer still lives, which the address used as key cannot.
        Ref<engine::SpriteRenderer> sprite;
        // The target, which the sprite may not show yet while its tween runs.
        engine::Color color;
    };
    // Refers to the live table: later sprite calls change it and can drop entries, so copy what
    // has to last.
    static const std::map<const engine::SpriteRenderer*, SpriteColorRequest>& spritesToChangeColor();
};
