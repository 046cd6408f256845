/*
 * Moves and sizes the board camera through a state machine that Update steps. startUp looks for
 * the object named Board, and until it is found Update does no more than the touch bookkeeping.
 * Gestures and public calls set cameraState; the make method of that state then moves the camera
 * or hands the state on. recalculateScreenSpace turns the camera size and the free part of the
 * screen into the border rectangle that snapCameraPositionToLevelFrame clamps to, so it has to run
 * after a size change and before the clamp.
 */
#include "board/CameraScroll.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tweener.h"
#include "engine/ui/EventSystem.h"
#include "rules/MapClickFilter.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// A function-local static is built on first use, so callers do not depend on the order of static
// initialisation. startUp fills it and OnDestroy empties it.
engine::Ref<CameraScroll>& Registered() {
    static engine::Ref<CameraScroll> instance;
    return instance;
}

engine::Input* CurrentInput() {
    engine::Engine* running = engine::Engine::Current();
    return running ? &running->input() : nullptr;
}

// Below this squared length a vector counts as zero.
constexpr float kVectorTolerance = 1e-10f;

// The critically damped step towards a goal, carrying its velocity.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A rational approximation of e to the power -x, which stays between 0 and 1 for any step
    // length. For x = 1 it gives 1 / 2.715 = 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - target;
    const Vector3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // No overshoot past the goal.
    const Vector3 toGoal = target - current;
    const Vector3 past = output - target;
    // A positive dot product means the output lies beyond the goal as seen from the start. The
    // step then ends on the goal, and the velocity comes out as zero because output already equals
    // target.
    if (toGoal.x * past.x + toGoal.y * past.y + toGoal.z * past.z > 0) {
        output = target;
        velocity = (output - target) / std::max(dt, 1e-6f);
    }
    return output;
}

}  // namespace

CameraScroll* CameraScroll::CameraScrollInstance() {
    return Registered().get();
}

void CameraScroll::InstallClickFilter() {
    MapClickFilter::ShouldClickOnMapBeIgnored = [] { return CameraScroll::ShouldClickOnMapBeIgnored(); };
}

// The GUI is asked first and wins over the camera state. A drag blocks the click only once it has
// passed the movement threshold, so a plain tap, which also enters the draging state, still
// reaches the map. The other states apart from none block it outright.
bool CameraScroll::ShouldClickOnMapBeIgnored() {
    if (IsMouseOverGUI()) return true;
    CameraScroll* instance = CameraScrollInstance();
    if (instance == nullptr) return false;
    if (instance->cameraState == CameraState::draging) return instance->wasDragged;
    return instance->cameraState != CameraState::none;
}

// A touch that began over the GUI counts as over it until it ends, even after sliding off onto the
// map. The pointer without a finger id is tested first, and the touches after it.
bool CameraScroll::IsMouseOverGUI() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (events == nullptr) return false;
    if (events->IsPointerOverGameObject()) return true;
    engine::Input* input = CurrentInput();
    if (input == nullptr) return false;
    for (const engine::Touch& touch : input->touches()) {
        const auto found = touchesStartedOverGUI.find(touch.fingerId);
        if (found != touchesStartedOverGUI.end() && found->second) return true;
        if (events->IsPointerOverGameObject(touch.fingerId)) return true;
    }
    return false;
}

void CameraScroll::Awake() {
    camera = GetComponent<engine::Camera>();
    const float dpi = engine::Screen::Dpi();
    if (dpi > 0) {
        engine::Log::Info("DPI: " + std::to_string(dpi));
        // The threshold is a tenth of an inch but at least 3 pixels, and is stored squared to be
        // compared with a squared length. At 160 dpi it is 16 pixels, stored as 256; the fallback
        // of 36 stands for 6 pixels.
        const float threshold = std::max(dpi * 0.1f, 3.0f);
        sensitiveDragDetecionFactor = threshold * threshold;
    } else {
        sensitiveDragDetecionFactor = 36;
    }
}

void CameraScroll::Start() {
    StartRoutine(startUp());
}

// Registers the controller and the click filter before waiting, so both work while the board is
// still absent. The search is repeated once a frame. The board size has to be read before
// recalculateScreenSpace, which builds the border from it. The clamped start position is kept as
// the goal of the later zoom-out.
engine::Routine CameraScroll::startUp() {
    gameplayController = GetComponent<CameraScrollDriver>();
    Registered() = engine::Ref<CameraScroll>(this);
    registered_ = true;
    InstallClickFilter();
    while (!board) {
        if (engine::GameObject* found = engine::GameObject::Find("Board")) {
            board = engine::Ref<engine::GameObject>(found);
            if (auto* size = found->GetComponent<CameraScrollBoardSize>())
                boardSize = size->CameraBoardSize();
            break;
        }
        co_await engine::EndOfFrame();
    }
    recalculateScreenSpace();
    const Vector3 clamped = snapCameraPositionToLevelFrame(cameraPosition());
    moveCamera(clamped);
    defaultCameraPositon = {clamped.x, clamped.y};
}

void CameraScroll::OnDestroy() {
    // The comparison leaves the registration alone when another controller has taken it over in
    // the meantime.
    if (registered_ && Registered().get() == this) Registered() = {};
}

Vector3 CameraScroll::cameraPosition() const {
    return transform().position();
}

void CameraScroll::moveCamera(Vector3 position) {
    transform().SetPosition(position);
}

bool CameraScroll::popUpActive() const {
    return gameplayController != nullptr && gameplayController->IsAnyPopUpActive();
}

// Finds how far the camera must stand from the board's centre, taken as the origin, for that
// centre to appear in the middle of the free area, and how far it may scroll from there. Only
// differences of world points are used, so the camera's present position cancels out. Without a
// driver the free area is the whole screen and the offset is zero.
void CameraScroll::recalculateScreenSpace() {
    if (camera == nullptr) return;
    const Vector3 fullMin = camera->ViewportToWorldPoint({0, 0, 0});
    const Vector3 fullMax = camera->ViewportToWorldPoint({1, 1, 0});
    Vector3 freeMin = fullMin, freeMax = fullMax;
    if (gameplayController != nullptr) {
        const engine::Rect free = gameplayController->VisibleScreenSpace();
        freeMin = camera->ViewportToWorldPoint({free.x, free.y, 0});
        freeMax = camera->ViewportToWorldPoint({free.xMax(), free.yMax(), 0});
    }
    // With size 14 the view is 28 units high. If the HUD covers the bottom fifth, the lower edges
    // differ by 5.6 and the upper ones by 0, so the offset is -2.8: the camera stands lower and
    // the board appears higher.
    const Vector3 delta = ((freeMin - fullMin) + (freeMax - fullMax)) * -0.5f;
    screenWorldDeltaPosition = {delta.x, delta.y};
    screenWorldSize = {freeMax.x - freeMin.x, freeMax.y - freeMin.y};
    const float excessX = std::max(boardSize.x - screenWorldSize.x, 0.0f);
    const float excessY = std::max(boardSize.y - screenWorldSize.y, 0.0f);
    // Continuing that example, 22.4 units are free for a board 26 high. The excess of 3.6 lets the
    // camera's y run from -4.6 to -1.0, where the free area just meets the bottom and the top edge
    // of the board.
    cameraCurrentBorderRect = engine::Rect(screenWorldDeltaPosition.x - excessX / 2,
                                           screenWorldDeltaPosition.y - excessY / 2, excessX, excessY);
}

// Works on each axis alone. Where the board fits into the free area the camera is pinned to the
// centring offset; otherwise it is clamped to the border rectangle. z passes through unchanged.
Vector3 CameraScroll::snapCameraPositionToLevelFrame(Vector3 position) const {
    const engine::Rect& r = cameraCurrentBorderRect;
    position.x =
        screenWorldSize.x >= boardSize.x ? screenWorldDeltaPosition.x : std::clamp(position.x, r.x, r.xMax());
    position.y =
        screenWorldSize.y >= boardSize.y ? screenWorldDeltaPosition.y : std::clamp(position.y, r.y, r.yMax());
    return position;
}

// Records at the start of a touch whether it was over the GUI, which IsMouseOverGUI later looks
// up. Update calls this before its early returns, so touches that begin while the board is still
// missing are recorded as well.
void CameraScroll::touchBookkeeping() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    engine::Input* input = CurrentInput();
    if (events == nullptr || input == nullptr || input->touchCount() == 0) return;
    for (const engine::Touch& touch : input->touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            touchesStartedOverGUI[touch.fingerId] = events->IsPointerOverGameObject(touch.fingerId);
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            touchesStartedOverGUI.erase(touch.fingerId);
        }
    }
}

bool CameraScroll::mouseButtonIsDown() const {
    engine::Input* input = CurrentInput();
    return input != nullptr && input->GetMouseButtonDown(0) && !IsMouseOverGUI();
}

// Stops all tweens on the camera's object, not just the two of StartZoomOut. Without this the
// position tween would keep moving the camera against the gesture that takes over.
void CameraScroll::stopZoomOutTweens() {
    if (engine::Engine* running = engine::Engine::Current()) running->tweens().StopAll(gameObject());
}

void CameraScroll::Update() {
    touchBookkeeping();
    if (!board || camera == nullptr) return;
    engine::Input* input = CurrentInput();
    if (input == nullptr) return;

    // Keeps a pinch from being applied twice in one frame. A pinch that has just started leaves
    // this false, so the switch below gives it its first step in the same frame.
    bool pinchStepped = false;
    if (input->touchCount() >= 2) {
        if (cameraState == CameraState::pinchZoom) {
            makePinchZoom();
            pinchStepped = true;
        } else if (!IsMouseOverGUI()) {
            startPinch();
        }
    }
    if (!pinchStepped) {
        switch (cameraState) {
            case CameraState::none:
                if (mouseButtonIsDown()) startDraging();
                break;
            case CameraState::draging:
                makeDraging();
                break;
            case CameraState::animating:
                makeAnimation();
                break;
            case CameraState::following:
                // The target may vanish while it is followed; makeFollowing relies on this check
                // and does not repeat it.
                if (!targetObject) {
                    cameraState = CameraState::none;
                } else if (mouseButtonIsDown()) {
                    startDraging();
                } else {
                    makeFollowing();
                }
                break;
            case CameraState::inertiaDrag:
                if (mouseButtonIsDown()) {
                    startDraging();
                } else {
                    makeInertia();
                }
                break;
            case CameraState::pinchZoom:
                // Reached by a pinch that has just begun, and by one that has fewer than two
                // fingers left and has to end.
                makePinchZoom();
                break;
            case CameraState::zoomOut:
                if (mouseButtonIsDown()) {
                    stopZoomOutTweens();
                    startDraging();
                } else {
                    makeZoomOut();
                }
                break;
        }
    }

    const float wheel = input->mouseScrollDelta().y;
    if (wheel != 0 && !popUpActive() && !IsMouseOverGUI()) {
        // One unit of wheel changes the size by 0.5, so a positive step takes size 10 to 9.5 and
        // brings the board nearer. Factor 1 holds the point under the pointer in place.
        setCameraSizeWithCentering(camera->orthographicSize - 0.5f * wheel, 1, true);
        if (cameraState == CameraState::zoomOut) {
            stopZoomOutTweens();
            // Leaving zoomOut matters here, because makeZoomOut would otherwise set the tweened
            // size again in the next frame.
            cameraState = CameraState::none;
        }
    }
}

void CameraScroll::startPinch() {
    engine::Log::Info("start pinch zoom");
    if (popUpActive()) return;
    if (cameraState == CameraState::zoomOut) stopZoomOutTweens();
    cameraState = CameraState::pinchZoom;
}

// Stores the pointer in pixels and the camera in world units; makeDraging measures the whole drag
// from this pair instead of adding up frame steps. While a pop-up is active nothing changes, not
// even the state. The callers have already checked that there is an input.
void CameraScroll::startDraging() {
    if (popUpActive()) return;
    engine::Input* input = CurrentInput();
    cameraState = CameraState::draging;
    wasDragged = false;
    const Vector3 pointer = input->mousePosition();
    startDragPosition = {pointer.x, pointer.y};
    startCameraPosition = cameraPosition();
}

void CameraScroll::makeDraging() {
    engine::Input* input = CurrentInput();
    if (!input->GetMouseButton(0) || input->touchCount() >= 2) {
        // The state is cleared first because considerInertiaScroll may replace it with
        // inertiaDrag.
        cameraState = CameraState::none;
        considerInertiaScroll();
        return;
    }
    const Vector3 pointer = input->mousePosition();
    Vector2 screenDelta = Vector2{pointer.x, pointer.y} - startDragPosition;
    // Once set, this stays set for the rest of the drag, so returning to the start point does not
    // turn the drag back into a click.
    if (screenDelta.SqrMagnitude() >= sensitiveDragDetecionFactor) wasDragged = true;
    const Vector3 worldOrigin = camera->ScreenToWorldPoint({0, 0, 0});
    // Subtracting the world point of the screen origin turns a pixel offset into a world offset,
    // free of the camera's position. At size 14 on a screen 1400 pixels high, 100 pixels become 2
    // units.
    Vector3 worldDelta = camera->ScreenToWorldPoint({screenDelta.x, screenDelta.y, 0}) - worldOrigin;

    const engine::Rect& r = cameraCurrentBorderRect;
    // Limits one axis at the border and moves both anchors there, so that the camera responds at
    // once when the pointer turns back. With lo = -4, a start at 0 and a delta of 6, the candidate
    // is -6: the camera anchor becomes -4 and the delta 0. Pulling back by 1 unit then gives -3,
    // without first undoing the 2 units of overshoot.
    auto reanchor = [&](float& delta, float& startCamera, float& startDrag, float pointerAxis, float lo,
                        float hi) {
        const float candidate = startCamera - delta;
        if (delta > 0 && candidate <= lo) {
            startDrag = pointerAxis;
            startCamera = lo;
            delta = 0;
        } else if (delta <= 0 && candidate >= hi) {
            startDrag = pointerAxis;
            startCamera = hi;
            delta = 0;
        }
    };
    reanchor(worldDelta.x, startCameraPosition.x, startDragPosition.x, pointer.x, r.x, r.xMax());
    reanchor(worldDelta.y, startCameraPosition.y, startDragPosition.y, pointer.y, r.y, r.yMax());

    const Vector3 current = cameraPosition();
    const Vector3 next{startCameraPosition.x - worldDelta.x, startCameraPosition.y - worldDelta.y,
                       startCameraPosition.z};
    // The camera's real movement in this frame, taken before the move; inertia continues with it.
    // Holding the pointer still makes it zero, so a release after a pause does not glide.
    lastDragDelta = {next.x - current.x, next.y - current.y};
    moveCamera(next);
}

// Both conditions are needed: a tap with a slight tremble has a movement but has not passed the
// drag threshold.
void CameraScroll::considerInertiaScroll() {
    if (wasDragged && lastDragDelta.SqrMagnitude() > 0) {
        cameraState = CameraState::inertiaDrag;
        inertiaTime = 0;
    }
}

// Repeats the last drag step with a shrinking length. The factor falls with the time since
// release: 1 at first, 0.9 after 0.1 s and 0 from 1 s on, which also brings the glide to its end.
// The factors multiply up, so the step shrinks faster than any single one suggests.
void CameraScroll::makeInertia() {
    const Vector3 candidate = cameraPosition() + Vector3(lastDragDelta);
    lastDragDelta = lastDragDelta * (1 - std::min(inertiaTime, 1.0f));
    inertiaTime += engine::Time::deltaTime();
    moveCamera(snapCameraPositionToLevelFrame(candidate));
    if (lastDragDelta.SqrMagnitude() < kVectorTolerance) cameraState = CameraState::none;
}

// Keeps the world point between the fingers under them while they move and spread, so one gesture
// both pans and zooms. When one finger remains, the gesture goes on as a drag with fresh anchors;
// with none left it ends.
void CameraScroll::makePinchZoom() {
    engine::Input* input = CurrentInput();
    if (input->touchCount() < 2) {
        if (input->touchCount() == 1) {
            startDraging();
        } else {
            cameraState = CameraState::none;
        }
        return;
    }
    const engine::Touch t0 = input->GetTouch(0);
    const engine::Touch t1 = input->GetTouch(1);
    const Vector2 prev0 = t0.position - t0.deltaPosition;
    const Vector2 prev1 = t1.position - t1.deltaPosition;
    const float dp = Vector2::Distance(prev0, prev1);
    const float dc = Vector2::Distance(t0.position, t1.position);
    const Vector2 screen{static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    const float h = screen.y;

    // The midpoint's offset from the screen centre is half of this sum in pixels, and a pixel
    // covers twice the size divided by h in world units, so the two factors of 2 cancel. The
    // camera first moves onto the old midpoint, and after the resize it steps back by the offset
    // of the new one.
    const Vector2 before = (prev0 + prev1 - screen) * (camera->orthographicSize / h);
    moveCamera(cameraPosition() + Vector3(before));
    // Spreading the fingers makes the size smaller: going from 200 to 300 pixels apart contributes
    // (200 - 300) * 0.01 = -1.
    camera->orthographicSize =
        std::clamp(camera->orthographicSize + (dp - dc) * zoomSpeed, minCameraSize, maxCameraSize) - 0.001f;
    const Vector2 after = (t0.position + t1.position - screen) * (camera->orthographicSize / h);
    moveCamera(cameraPosition() - Vector3(after));
    recalculateScreenSpace();
    moveCamera(snapCameraPositionToLevelFrame(cameraPosition()));
}

void CameraScroll::setCameraSize(float size) {
    if (camera == nullptr) return;
    camera->orthographicSize = std::clamp(size, minCameraSize, maxCameraSize);
    // The border depends on the new size, so it is rebuilt before the clamp uses it.
    recalculateScreenSpace();
    moveCamera(snapCameraPositionToLevelFrame(cameraPosition()));
}

// Resizes around an anchor, which is the pointer for the wheel and otherwise the midpoint of the
// first two touches. The caller must therefore make sure that an input exists, and two touches
// when scrollZoom is false. moveFactor 1 brings the anchor's world point back under it, unless the
// border prevents that; 0 leaves out the correction.
void CameraScroll::setCameraSizeWithCentering(float size, float moveFactor, bool scrollZoom) {
    if (camera == nullptr) return;
    engine::Input* input = CurrentInput();
    auto anchor = [&] {
        if (scrollZoom) return camera->ScreenToWorldPoint(input->mousePosition());
        const engine::Touch t0 = input->GetTouch(0);
        const engine::Touch t1 = input->GetTouch(1);
        return (camera->ScreenToWorldPoint(Vector3(t0.position)) +
                camera->ScreenToWorldPoint(Vector3(t1.position))) *
               0.5f;
    };
    const Vector3 before = anchor();
    setCameraSize(size);
    // Measured after setCameraSize, so the difference also covers any shift its clamp made.
    const Vector3 after = anchor();
    Vector3 moved = cameraPosition() + Vector3((before - after).x, (before - after).y, 0) * moveFactor;
    moveCamera(snapCameraPositionToLevelFrame(moved));
}

void CameraScroll::StartScrollAnimationToRegion(const engine::Component* regionView,
                                                const engine::Component* secondRegionView) {
    if (regionView == nullptr) return;
    const Vector3 p = regionView->transform().position();
    if (secondRegionView != nullptr) {
        const Vector2 second{secondRegionView->transform().position().x,
                             secondRegionView->transform().position().y};
        StartScrollAnimationToPoint({p.x, p.y}, &second);
    } else {
        StartScrollAnimationToPoint({p.x, p.y});
    }
}

void CameraScroll::StartScrollAnimationToPoint(Vector2 point, const Vector2* second) {
    if (!board) return;
    Vector2 p = point;
    if (second != nullptr) p = (point + *second) * 0.5f;
    keyFrames.clear();
    const Vector3 c = cameraPosition();
    keyFrames.push_back({c.x, c.y});
    keyFrames.push_back(p - screenWorldDeltaPosition);
    StartAnimation();
}

// Clamps the requested frames, drops those not worth a scroll and starts from the first one. If
// fewer than two remain, the camera and its state stay as they were.
void CameraScroll::StartAnimation() {
    snapedKeyFrames.clear();
    for (const Vector2& k : keyFrames) {
        const Vector3 s = snapCameraPositionToLevelFrame(Vector3(k));
        snapedKeyFrames.push_back({s.x, s.y});
    }
    // Thinning: while a requested frame lies close to the one before it, the clamped frames after it go.
    std::size_t i = 0;
    while (i + 1 < snapedKeyFrames.size() && i + 1 < keyFrames.size()) {
        const Vector2 d = keyFrames[i + 1] - keyFrames[i];
        // Close means within a quarter of the free area on both axes. With 40 by 24 units free, a
        // goal 8 across and 5 up lies within 10 and 6, so no scroll starts.
        if (std::fabs(d.x) <= screenWorldSize.x / 4 && std::fabs(d.y) <= screenWorldSize.y / 4) {
            snapedKeyFrames.erase(snapedKeyFrames.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
    if (snapedKeyFrames.size() < 2) return;
    const Vector3 c = cameraPosition();
    moveCamera({snapedKeyFrames[0].x, snapedKeyFrames[0].y, c.z});
    // Index of the frame being approached. Starting at 1 keeps the index before it valid in
    // makeAnimation.
    keyFrameID = 1;
    animationPositionFactor = animationAcceleration = animationTimeCounter = 0;
    m_CurrentVelocity = {};
    cameraState = CameraState::animating;
}

// Covers one stretch between two clamped frames, speeding up over the first half and slowing down
// over the second. The time counter restarts at the halfway point, as each half has its own
// formula.
void CameraScroll::makeAnimation() {
    if (keyFrameID >= static_cast<int>(snapedKeyFrames.size())) {
        cameraState = CameraState::none;
        return;
    }
    const float z = cameraPosition().z;
    const Vector3 from(snapedKeyFrames[static_cast<std::size_t>(keyFrameID - 1)].x,
                       snapedKeyFrames[static_cast<std::size_t>(keyFrameID - 1)].y, z);
    const Vector3 to(snapedKeyFrames[static_cast<std::size_t>(keyFrameID)].x,
                     snapedKeyFrames[static_cast<std::size_t>(keyFrameID)].y, z);
    const float length = Vector3::Distance(from, to);
    // Longer stretches get more time, and damping is the lower bound. A length of 12 gives d = 2
    // and an acceleration of 1.75; the first half then takes about 0.76 s and the second about
    // 0.35 s.
    const float d = std::max(damping, length / 6);
    animationAcceleration = 7 / (d * d);
    animationTimeCounter += engine::Time::deltaTime();
    if (animationPositionFactor < 0.5f) {
        animationPositionFactor = animationAcceleration * animationTimeCounter * animationTimeCounter / 2;
        if (animationPositionFactor >= 0.5f) animationTimeCounter = 0;
    } else {
        animationPositionFactor =
            animationAcceleration * animationTimeCounter * (d - animationTimeCounter) / 2 + 0.5f;
    }
    // The second formula rises above 1 if time goes on, so the cap keeps the camera from passing
    // the goal.
    animationPositionFactor = std::min(animationPositionFactor, 1.0f);
    Vector3 position = Vector3::Lerp(from, to, animationPositionFactor);
    if (Vector3::Distance(position, to) <= 0.01f || from == to) {
        ++keyFrameID;
        // Clears the progress for the next stretch. After the last one, the check at the top ends
        // the animation in the following frame.
        animationPositionFactor = animationAcceleration = animationTimeCounter = 0;
        position = to;
    }
    moveCamera(snapCameraPositionToLevelFrame(position));
}

void CameraScroll::SetPositionToRegion(const engine::Component* region) {
    if (region == nullptr) return;
    const Vector3 p = region->transform().position();
    SetPositionToPoint({p.x, p.y});
}

void CameraScroll::SetPositionToPoint(Vector2 point) {
    // Below the minimum on purpose of the clamp: makeZoomOut passes this value to setCameraSize,
    // which turns 1 into 5.5, so the view stays close until the size tween reports its first
    // value.
    zoomOutCameraSize = 1;
    setCameraSize(minCameraSize);
    const Vector3 c = cameraPosition();
    moveCamera({point.x, point.y, c.z});
}

void CameraScroll::moveCameraToPosition(Vector2 position) {
    const Vector3 c = cameraPosition();
    moveCamera({position.x, position.y, c.z});
}

// Runs two tweens that overlap. With zoomOutTime 2 the position moves from 0 to 1.6 s and the size
// from 0.4 to 2.0 s. The size tween merely stores its value, which makeZoomOut applies, while the
// position tween moves the camera directly.
void CameraScroll::StartZoomOut() {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) return;
    cameraState = CameraState::zoomOut;
    engine::Ref<CameraScroll> self(this);
    engine::TweenOptions sizeOptions;
    sizeOptions.ease = engine::Ease::InOutQuint;
    sizeOptions.delay = 0.2f * zoomOutTime;
    running->tweens().ValueFloat(
        gameObject(), minCameraSize, defaultCameraSize, 0.8f * zoomOutTime,
        [self](float size) {
            if (self) self->zoomOutOnUpdateCallback(size);
        },
        {}, sizeOptions);
    engine::TweenOptions moveOptions;
    moveOptions.ease = engine::Ease::InOutQuint;
    const Vector3 c = cameraPosition();
    running->tweens().ValueVector2(
        gameObject(), {c.x, c.y}, defaultCameraPositon, 0.8f * zoomOutTime,
        [self](Vector2 p) {
            if (self) self->moveCameraToPosition(p);
        },
        {}, moveOptions);
}

// Applies the stored size until the camera has reached the default size; the frame after that ends
// the state. setCameraSize also clamps the position that the other tween has set.
void CameraScroll::makeZoomOut() {
    if (camera->orthographicSize < defaultCameraSize) {
        setCameraSize(zoomOutCameraSize);
    } else {
        cameraState = CameraState::none;
    }
}

void CameraScroll::StartFollowing() {
    if (!targetObject) return;
    // makeFollowing carries this velocity from frame to frame, so an old one would give the new
    // chase a push.
    m_CurrentVelocity = {};
    cameraState = CameraState::following;
}

void CameraScroll::EndFollowing() {
    // Another state, such as a drag that has interrupted the following, is left alone.
    if (cameraState == CameraState::following) cameraState = CameraState::none;
}

void CameraScroll::makeFollowing() {
    const Vector3 target = targetObject->transform().position();
    // The look-ahead is added before the clamp, so near the border the goal stays within reach and
    // the camera can come to rest.
    const Vector3 goal = snapCameraPositionToLevelFrame(target + Vector3(lookAheadFactor, 0, 0));
    const Vector3 c = cameraPosition();
    // The squared distance is compared, so the camera counts as arrived within 0.00001 units.
    if (Vector3::Distance(c, {goal.x, goal.y, c.z}) * Vector3::Distance(c, {goal.x, goal.y, c.z}) <
        kVectorTolerance)
        return;
    const Vector3 next =
        SmoothDamp(c, {goal.x, goal.y, c.z}, m_CurrentVelocity, damping, engine::Time::deltaTime());
    moveCamera(snapCameraPositionToLevelFrame(next));
}
