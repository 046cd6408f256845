#pragma once

#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace engine {
class Camera;
}

enum class CameraState : int {
    none = 0,
    draging = 1,
    animating = 2,
    following = 3,
    inertiaDrag = 4,
    pinchZoom = 5,
    zoomOut = 6,
};

// What the board camera asks of the match driver on its own object: whether a pop-up blocks the
// board, and the part of the screen the HUD leaves free (viewport fractions, origin bottom left).
// Without one the whole screen is free and nothing blocks.
class CameraScrollDriver {
  public:
    virtual ~CameraScrollDriver() = default;
    virtual bool IsAnyPopUpActive() const = 0;
    virtual engine::Rect VisibleScreenSpace() const = 0;
};

// The board's extent as the board object reports it; without one the board is 34 by 26 units.
class CameraScrollBoardSize {
  public:
    virtual ~CameraScrollBoardSize() = default;
    virtual engine::Vector2 CameraBoardSize() const = 0;
};

// The controller of the board's orthographic camera, on the camera's object: drag with inertia, pinch
// and wheel zoom within 5.5..17, the view kept over the board and clear of the HUD, the scroll
// animation that brings a replayed move into view, the opening zoom-out, and the verdict whether a
// click release on the map is the end of a camera gesture.
class CameraScroll : public engine::Component {
  public:
    static constexpr float minCameraSize = 5.5f;
    static constexpr float maxCameraSize = 17.0f;
    static constexpr float defaultCameraSize = 14.0f;
    static constexpr float zoomSpeed = 0.01f;

    float damping = 1.0f;
    float lookAheadFactor = 3.0f;
    float zoomOutTime = 2.0f;
    engine::Ref<engine::GameObject> targetObject;

    static CameraScroll* CameraScrollInstance();
    CameraState State() const { return cameraState; }
    bool WasDragged() const { return wasDragged; }
    void WasDragged(bool value) { wasDragged = value; }
    engine::Rect getCameraCurrentBorderRect() const { return cameraCurrentBorderRect; }
    bool HasBoard() const { return static_cast<bool>(board); }

    // Installs ShouldClickOnMapBeIgnored as the map click filter of the rules.
    static void InstallClickFilter();
    static bool ShouldClickOnMapBeIgnored();
    static bool IsMouseOverGUI();

    // Scroll towards a region view (only its position counts), or the midpoint of two.
    void StartScrollAnimationToRegion(const engine::Component* regionView,
                                      const engine::Component* secondRegionView = nullptr);
    void StartScrollAnimationToPoint(engine::Vector2 point, const engine::Vector2* second = nullptr);
    void SetPositionToRegion(const engine::Component* region);
    void SetPositionToPoint(engine::Vector2 point);
    void StartZoomOut();
    void StartFollowing();
    void EndFollowing();

    void setCameraSize(float size);
    void setCameraSizeWithCentering(float size, float moveFactor, bool scrollZoom);
    engine::Vector3 snapCameraPositionToLevelFrame(engine::Vector3 position) const;

    // Tween receivers of the opening zoom-out.
    void zoomOutOnUpdateCallback(float size) { zoomOutCameraSize = size; }
    void moveCameraToPosition(engine::Vector2 position);

    engine::Vector2 screenWorldSize;
    engine::Vector2 screenWorldDeltaPosition;
    engine::Vector2 defaultCameraPositon;
    float sensitiveDragDetecionFactor = 36;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine startUp();
    void recalculateScreenSpace();
    void touchBookkeeping();
    bool mouseButtonIsDown() const;
    bool popUpActive() const;
    void stopZoomOutTweens();
    void startDraging();
    void makeDraging();
    void considerInertiaScroll();
    void makeInertia();
    void startPinch();
    void makePinchZoom();
    void StartAnimation();
    void makeAnimation();
    void makeFollowing();
    void makeZoomOut();
    void moveCamera(engine::Vector3 position);
    engine::Vector3 cameraPosition() const;

    engine::Camera* camera = nullptr;
    CameraScrollDriver* gameplayController = nullptr;
    engine::Ref<engine::GameObject> board;
    engine::Vector2 boardSize{34, 26};
    CameraState cameraState = CameraState::none;
    engine::Vector2 startDragPosition;
    engine::Vector3 startCameraPosition;
    std::vector<engine::Vector2> keyFrames;
    std::vector<engine::Vector2> snapedKeyFrames;
    int keyFrameID = 0;
    engine::Vector3 m_CurrentVelocity;
    float animationPositionFactor = 0, animationAcceleration = 0, animationTimeCounter = 0;
    engine::Vector2 lastDragDelta;
    float inertiaTime = 0;
    engine::Rect cameraCurrentBorderRect;
    float zoomOutCameraSize = 1;
    bool wasDragged = false;
    bool registered_ = false;

    static inline std::map<int, bool> touchesStartedOverGUI;
};
