#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Ease.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace engine {

class GameObject;

enum class TweenKind { Value, Move, Scale, Rotate };

struct TweenOptions {
    Ease ease = kDefaultEase;
    float delay = 0;   // seconds of game time before it starts
    std::string name;  // to stop it by
};

// The engine's tweens, stepped once a frame on game time after the per-frame updates. Each tween
// belongs to an object; when the object is gone the tween is dropped without calling anything.
// A tween started during a frame first moves in the next one; at its end it sets exactly its end
// value, then calls the completion once. A duration of 0 or less (and no delay) ends at once.
// Callbacks reach their receivers by direct reference (capture a Ref to check the receiver).
class Tweener {
  public:
    using Id = std::uint64_t;

    Id ValueFloat(GameObject* owner, float from, float to, float duration,
                  std::function<void(float)> onUpdate, std::function<void()> onComplete = {},
                  TweenOptions options = {});
    Id ValueColor(GameObject* owner, Color from, Color to, float duration,
                  std::function<void(Color)> onUpdate, std::function<void()> onComplete = {},
                  TweenOptions options = {});
    Id ValueVector2(GameObject* owner, Vector2 from, Vector2 to, float duration,
                    std::function<void(Vector2)> onUpdate, std::function<void()> onComplete = {},
                    TweenOptions options = {});
    // Local position (a UI element's through its rect transform); from where it is when it starts.
    Id MoveToLocal(GameObject* object, Vector3 target, float duration, TweenOptions options = {},
                   std::function<void()> onComplete = {});
    Id ScaleTo(GameObject* object, Vector3 target, float duration, TweenOptions options = {},
               std::function<void()> onComplete = {});
    // Whole turns (360 degrees each, positive counter-clockwise) per duration, over and over.
    Id RotateForever(GameObject* object, float turns, float duration, TweenOptions options = {});

    // Stop without completion; return how many stopped.
    int Stop(GameObject* object, std::string_view name);
    int Stop(GameObject* object, TweenKind kind);
    int StopAll(GameObject* object);

    bool IsRunning(Id id) const;
    int CountOn(GameObject* object) const;
    std::size_t size() const { return tweens_.size(); }

    void Step(float dt);

  private:
    struct Tween {
        Id id = 0;
        Ref<GameObject> owner;
        TweenKind kind = TweenKind::Value;
        TweenOptions options;
        float duration = 0;
        float elapsed = 0;
        bool started = false;
        bool loop = false;
        std::uint64_t createdFrame = 0;
        // Called with the eased fraction on start (begin) and on each step (apply).
        std::function<void()> begin;
        std::function<void(float eased, bool finished)> apply;
        std::function<void()> onComplete;
        bool stopped = false;
    };
    Id Add(Tween tween);

    std::vector<Tween> tweens_;
    Id lastId_ = 0;
    bool stepping_ = false;
};

// The current engine's tweens.
Tweener* Tweens();

// Catmull-Rom path through the points (the ends extended by mirroring their neighbours): its length
// and the point at a fraction 0..1 of the sections.
namespace Spline {
float PathLength(const std::vector<Vector3>& points);
Vector3 PointOnPath(const std::vector<Vector3>& points, float fraction);
}  // namespace Spline

}  // namespace engine
