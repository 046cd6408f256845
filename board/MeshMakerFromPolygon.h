#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Mesh.h"

// Turns the 2D polygon collider of its object into a mesh, each path ear-clipped on its own, to draw it
// (a mesh renderer) or as the emission shape of the object's particle system.
class MeshMakerFromPolygon : public engine::Component {
  public:
    bool createRederer = false;
    bool assignToParticleSystem = false;

    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

  protected:
    void OnEnable() override;

  private:
    std::shared_ptr<engine::Mesh> mesh_;
};
