/*
 * Runs timed changes on game objects from one list. The public starters wrap their values in
 * closures and hand them to Add, which either finishes the tween at once or appends it. Step then
 * takes each entry through delay, begin, apply and completion. Callbacks may start or stop tweens
 * while Step walks the list, so a tween ends by being marked stopped and is erased only when no
 * walk is under way. The spline functions at the end stand apart and keep no state.
 */
#include "engine/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::uint64_t CurrentFrame() {
    Engine* e = Engine::Current();
    return e != nullptr ? e->frame() : 0;
}

Vector3 LocalPositionOf(GameObject* o) {
    if (auto* rt = o->GetComponent<ui::RectTransform>()) return rt->localPosition();
    return o->transform().localPosition();
}

void SetLocalPositionOf(GameObject* o, Vector3 p) {
    if (auto* rt = o->GetComponent<ui::RectTransform>()) {
        rt->SetLocalPosition(p);
    } else {
        o->transform().SetLocalPosition(p);
    }
}

// The fields every kind of tween sets alike.
template <typename Tween>
Tween Started(GameObject* owner, TweenKind kind, float duration, TweenOptions options,
              std::function<void()> onComplete) {
    // Tween is a private type of Tweener, so this free function receives it as a template argument
    // from the members that may name it.
    Tween t;
    t.owner = owner;
    t.kind = kind;
    t.duration = duration;
    t.options = std::move(options);
    t.onComplete = std::move(onComplete);
    return t;
}

}  // namespace

Tweener* Tweens() {
    Engine* e = Engine::Current();
    return e != nullptr ? &e->tweens() : nullptr;
}

// Returns 0 when nothing is left to run: no owner, or a tween that ended within this call. Listed
// ids start at 1, so 0 never matches one.
Tweener::Id Tweener::Add(Tween tween) {
    if (!tween.owner) return 0;
    tween.id = ++lastId_;
    tween.createdFrame = CurrentFrame();
    if (!std::isfinite(tween.duration)) tween.duration = 0;
    if (!std::isfinite(tween.options.delay) || tween.options.delay < 0) tween.options.delay = 0;
    // A delay keeps even a zero-length tween in the list, so its end comes after the wait. Loops
    // have no end to jump to.
    if (tween.duration <= 0 && tween.options.delay <= 0 && !tween.loop) {
        // Nothing to animate: straight to the end.
        if (tween.begin) tween.begin();
        if (tween.apply) tween.apply(Evaluate(tween.options.ease, 1), true);
        // The owner is tested again because begin or apply may have destroyed it.
        if (tween.owner && tween.onComplete) tween.onComplete();
        return 0;
    }
    const Id id = tween.id;
    tweens_.push_back(std::move(tween));
    return id;
}

Tweener::Id Tweener::ValueFloat(GameObject* owner, float from, float to, float duration,
                                std::function<void(float)> onUpdate, std::function<void()> onComplete,
                                TweenOptions options) {
    auto t = Started<Tween>(owner, TweenKind::Value, duration, std::move(options), std::move(onComplete));
    t.apply = [from, to, update = std::move(onUpdate)](float e, bool finished) {
        // The end value is passed on directly because Lerp at 1 can miss it in floats: from 1e8 to
        // 0.1 the difference rounds to -1e8 and the sum gives 0. An ease that does not finish at 1
        // still goes through Lerp.
        if (update) update(finished && e == 1 ? to : Lerp(from, to, e));
    };
    return Add(std::move(t));
}

Tweener::Id Tweener::ValueColor(GameObject* owner, Color from, Color to, float duration,
                                std::function<void(Color)> onUpdate, std::function<void()> onComplete,
                                TweenOptions options) {
    auto t = Started<Tween>(owner, TweenKind::Value, duration, std::move(options), std::move(onComplete));
    t.apply = [from, to, update = std::move(onUpdate)](float e, bool finished) {
        if (!update) return;
        if (finished && e == 1) {
            update(to);
        } else {
            update(
                {Lerp(from.r, to.r, e), Lerp(from.g, to.g, e), Lerp(from.b, to.b, e), Lerp(from.a, to.a, e)});
        }
    };
    return Add(std::move(t));
}

Tweener::Id Tweener::ValueVector2(GameObject* owner, Vector2 from, Vector2 to, float duration,
                                  std::function<void(Vector2)> onUpdate, std::function<void()> onComplete,
                                  TweenOptions options) {
    auto t = Started<Tween>(owner, TweenKind::Value, duration, std::move(options), std::move(onComplete));
    t.apply = [from, to, update = std::move(onUpdate)](float e, bool finished) {
        if (update) update(finished && e == 1 ? to : Vector2{Lerp(from.x, to.x, e), Lerp(from.y, to.y, e)});
    };
    return Add(std::move(t));
}

Tweener::Id Tweener::MoveToLocal(GameObject* object, Vector3 target, float duration, TweenOptions options,
                                 std::function<void()> onComplete) {
    auto t = Started<Tween>(object, TweenKind::Move, duration, std::move(options), std::move(onComplete));
    // Shared between the two closures: begin fills it in when the delay is over and apply reads
    // it. Step runs copies of the closures, so a start value held inside one of them would be
    // lost.
    auto from = std::make_shared<Vector3>();
    Ref<GameObject> ref(object);
    t.begin = [from, ref] {
        if (ref) *from = LocalPositionOf(ref.get());
    };
    t.apply = [from, ref, target](float e, bool finished) {
        if (!ref) return;
        SetLocalPositionOf(ref.get(), finished && e == 1 ? target : Vector3::Lerp(*from, target, e));
    };
    return Add(std::move(t));
}

Tweener::Id Tweener::ScaleTo(GameObject* object, Vector3 target, float duration, TweenOptions options,
                             std::function<void()> onComplete) {
    auto t = Started<Tween>(object, TweenKind::Scale, duration, std::move(options), std::move(onComplete));
    // Held by pointer for the same reason as in MoveToLocal: begin writes the starting scale and
    // apply reads it.
    auto from = std::make_shared<Vector3>();
    Ref<GameObject> ref(object);
    t.begin = [from, ref] {
        if (ref) *from = ref->transform().localScale();
    };
    t.apply = [from, ref, target](float e, bool finished) {
        if (ref)
            ref->transform().SetLocalScale(finished && e == 1 ? target : Vector3::Lerp(*from, target, e));
    };
    return Add(std::move(t));
}

Tweener::Id Tweener::RotateForever(GameObject* object, float turns, float duration, TweenOptions options) {
    Tween t;
    t.owner = object;
    t.kind = TweenKind::Rotate;
    // A zero, negative or NaN duration becomes one second, since Step takes the remainder by it
    // for loops.
    t.duration = duration > 0 ? duration : 1;
    t.loop = true;
    t.options = std::move(options);
    auto from = std::make_shared<float>();
    Ref<GameObject> ref(object);
    t.begin = [from, ref] {
        if (ref) *from = ref->transform().localRotation();
    };
    // The remainder keeps the angle within one turn: from 350 with one turn, halfway gives 530,
    // stored as 170.
    t.apply = [from, ref, turns](float e, bool) {
        // Whole turns: every cycle ends where it began, so the loop has no seam.
        if (ref) ref->transform().SetLocalRotation(std::fmod(*from + 360.0f * turns * e, 360.0f));
    };
    return Add(std::move(t));
}

int Tweener::Stop(GameObject* object, std::string_view name) {
    int n = 0;
    for (Tween& t : tweens_) {
        if (!t.stopped && t.owner == object && t.options.name == name) {
            t.stopped = true;
            ++n;
        }
    }
    // Step walks by index up to a fixed count, so erasing during a walk would shift entries under
    // it. The mark is enough then, and Step erases at its end.
    if (!stepping_) std::erase_if(tweens_, [](const Tween& t) { return t.stopped; });
    return n;
}

int Tweener::Stop(GameObject* object, TweenKind kind) {
    int n = 0;
    for (Tween& t : tweens_) {
        if (!t.stopped && t.owner == object && t.kind == kind) {
            t.stopped = true;
            ++n;
        }
    }
    if (!stepping_) std::erase_if(tweens_, [](const Tween& t) { return t.stopped; });
    return n;
}

int Tweener::StopAll(GameObject* object) {
    int n = 0;
    for (Tween& t : tweens_) {
        if (!t.stopped && t.owner == object) {
            t.stopped = true;
            ++n;
        }
    }
    if (!stepping_) std::erase_if(tweens_, [](const Tween& t) { return t.stopped; });
    return n;
}

bool Tweener::IsRunning(Id id) const {
    // Stopped tweens can linger in the list until Step ends, hence the second test.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const Tween& t) { return t.id == id && !t.stopped; });
}

int Tweener::CountOn(GameObject* object) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [object](const Tween& t) {
        // Testing the owner first keeps tweens whose owner is gone from matching a null object.
        return !t.stopped && t.owner && t.owner.get() == object;
    }));
}

void Tweener::Step(float dt) {
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative steps.
    if (!(dt >= 0)) dt = 0;
    const std::uint64_t frame = CurrentFrame();
    stepping_ = true;
    // Callbacks may start tweens: those wait for the next frame, so walk by index over a fixed count.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens_[i].stopped) continue;
        // A vanished owner ends the tween with no callback, not even the completion.
        if (!tweens_[i].owner) {
            tweens_[i].stopped = true;
            continue;
        }
        // Also holds back tweens started earlier in this same frame, before Step was called.
        if (tweens_[i].createdFrame == frame) continue;
        tweens_[i].elapsed += dt;
        const float delay = tweens_[i].options.delay;
        if (tweens_[i].elapsed < delay) continue;
        if (!tweens_[i].started) {
            tweens_[i].started = true;
            if (tweens_[i].begin) {
                // Copied first, because begin may add tweens, and a reallocation would destroy the
                // function while it runs.
                auto begin = tweens_[i].begin;
                begin();
            }
        }
        const float duration = tweens_[i].duration;
        // Time beyond the delay counts towards the run: a delay of 0.5 with 0.6 elapsed starts at
        // 0.1.
        float run = tweens_[i].elapsed - delay;
        if (tweens_[i].loop) {
            run = std::fmod(run, duration);
            // Writing the remainder back stops elapsed from growing and losing float precision.
            // With delay 1 and duration 2, an elapsed 3.3 gives run 0.3 and is stored as 1.3.
            tweens_[i].elapsed = delay + run;
        }
        // A zero duration gets here after a delay and goes straight to the end without a division.
        const float t = duration > 0 ? std::min(1.0f, run / duration) : 1.0f;
        const bool finished = !tweens_[i].loop && t >= 1;
        const Ease ease = tweens_[i].options.ease;
        auto apply = tweens_[i].apply;  // the vector may grow inside the call
        if (apply) apply(Evaluate(ease, t), finished);
        // The apply callback may itself have stopped this tween, and then no completion follows.
        if (finished && !tweens_[i].stopped) {
            // Marked before the completion runs, so inside it IsRunning is already false and a
            // Stop does not count this tween.
            tweens_[i].stopped = true;
            // Moved to a local because the completion may start tweens and reallocate the list.
            auto done = std::move(tweens_[i].onComplete);
            Ref<GameObject> owner = tweens_[i].owner;
            if (done && owner) done();
        }
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const Tween& t) { return t.stopped; });
}

namespace Spline {

namespace {
// Needs at least two points, which both callers ensure. The added ends give the outer sections a
// neighbour on each side: 0 and 10 become -10, 0, 10, 20.
std::vector<Vector3> Controls(const std::vector<Vector3>& points) {
    std::vector<Vector3> c;
    c.reserve(points.size() + 2);
    c.push_back(points[0] + (points[0] - points[1]));
    c.insert(c.end(), points.begin(), points.end());
    c.push_back(points.back() + (points.back() - points[points.size() - 2]));
    return c;
}

Vector3 Interpolate(const std::vector<Vector3>& c, float t) {
    const int sections = static_cast<int>(c.size()) - 3;
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
    // At t = 1 the floor would name a section past the end; the minimum keeps the last one, with u
    // = 1.
    const int current = std::min(static_cast<int>(std::floor(t * sections)), sections - 1);
    const float u = t * sections - current;
    const Vector3 &a = c[current], &b = c[current + 1], &cc = c[current + 2], &d = c[current + 3];
    // At u = 0 this reduces to b and at u = 1 to cc, so the curve passes through the given points.
    return (((a * -1) + b * 3 - cc * 3 + d) * (u * u * u) + (a * 2 - b * 5 + cc * 4 - d) * (u * u) +
            ((a * -1) + cc) * u + b * 2) *
           0.5f;
}
}  // namespace

float PathLength(const std::vector<Vector3>& points) {
    if (points.size() < 2) return 0;
    const auto c = Controls(points);
    // The length is a sum of straight chords, 20 per point, so it can fall slightly short on
    // curves. Three points give 60 chords over two sections.
    const int samples = static_cast<int>(points.size()) * 20;
    float length = 0;
    Vector3 previous = Interpolate(c, 0);
    for (int i = 1; i <= samples; ++i) {
        const Vector3 p = Interpolate(c, static_cast<float>(i) / samples);
        length += Vector3::Distance(previous, p);
        previous = p;
    }
    return length;
}

Vector3 PointOnPath(const std::vector<Vector3>& points, float fraction) {
    if (points.empty()) return {};
    if (points.size() == 1) return points[0];
    // Sections share the fraction equally whatever their length, so even steps in fraction cover
    // more ground where points lie further apart. The controls are rebuilt on each call.
    return Interpolate(Controls(points), fraction);
}

}  // namespace Spline

}  // namespace engine
