#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Vector.h"
#include "engine/ui/Graphic.h"

class PerspectiveImageEffect;

// Makes the images of a UI container look tilted in perspective. Our transforms turn only in the plane,
// so the container's tilt about its x and y axes lives here, in degrees; each frame it is passed on to
// the effects of the images below.
class PerspectiveImage : public engine::Component {
  public:
    engine::Vector2 eulerAngles;  // tilt about x and y, degrees

    // Takes every active image on the container or below, giving each an effect when it has none.
    void Refresh();
    const std::vector<engine::Ref<PerspectiveImageEffect>>& effectsList() const { return effects_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    std::vector<engine::Ref<PerspectiveImageEffect>> effects_;
};

// The keystone of one image: its quad split in four per triangle, each vertex moved so that the edge
// away from the viewer narrows and the near one widens by up to a tenth of the image.
class PerspectiveImageEffect : public engine::ui::MeshModifier {
  public:
    static constexpr float maxAngle = 90;

    engine::Vector2 Rotation() const { return rotation_; }
    // Stores both angles folded into -90..90 (100 becomes -80, -300 becomes 60).
    void Rotation(engine::Vector2 value);
    static float NormalizeAngle(float angle);

    void ModifyMesh(std::vector<engine::ui::UIVertex>& triangles) override;
    // The same on a vertex stream by itself.
    static void ModifyStream(std::vector<engine::ui::UIVertex>& stream, engine::Vector2 rotation);

  private:
    engine::Vector2 rotation_;
};
