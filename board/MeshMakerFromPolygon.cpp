/*
 * Rebuilds a mesh from the polygon collider each time the component is enabled, then hands the
 * same shared mesh to the renderer and, if asked, to the particle system.
 */
#include "board/MeshMakerFromPolygon.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Triangulator.h"

void MeshMakerFromPolygon::OnEnable() {
    auto* collider = GetComponent<engine::PolygonCollider2D>();
    if (collider == nullptr) return;
    auto mesh = std::make_shared<engine::Mesh>();
    for (const auto& path : collider->paths()) {
        std::vector<engine::Vector2> points;
        points.reserve(path.size());
        for (const engine::Vector2& p : path) points.push_back(p + collider->offset);
        // Triangulation counts from 0 within each path, so indices move up by the vertices already
        // stored: after a first path of 4 points, index 0 of the second becomes 4.
        const int base = static_cast<int>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), points.begin(), points.end());
        for (int index : engine::Triangulator::Triangulate(points)) mesh->triangles.push_back(base + index);
    }
    mesh_ = mesh;
    auto* renderer = GetComponent<engine::MeshRenderer>();
    // The flag only governs adding a renderer; one already present gets the mesh either way.
    if (renderer == nullptr && createRederer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
    if (renderer != nullptr) renderer->mesh = mesh;
    if (assignToParticleSystem) {
        auto* particles = GetComponent<engine::ParticleSystem>();
        if (particles != nullptr && particles->shape == engine::ParticleSystem::Shape::Mesh)
            particles->shapeMesh = mesh;
    }
    engine::Log::Info("MeshMakerFromPolygon: mesh made for " + gameObject()->name());
}
