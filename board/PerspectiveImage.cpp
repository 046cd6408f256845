/*
 * Fakes a perspective tilt by moving the vertices of UI images. The container gathers one effect
 * per image in Refresh and hands its angles down in Update; each effect folds and stores them, and
 * applies them when its ModifyMesh is called with the image's triangles. Images added after
 * Refresh get no tilt until it is called again.
 */
#include "board/PerspectiveImage.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"

using engine::Vector2;
using engine::ui::UIVertex;

void PerspectiveImage::Start() {
    Refresh();
}

void PerspectiveImage::Refresh() {
    effects_.clear();
    for (engine::ui::Image* image : gameObject()->GetComponentsInChildren<engine::ui::Image>()) {
        auto* effect = image->gameObject()->GetComponent<PerspectiveImageEffect>();
        if (effect == nullptr) effect = image->gameObject()->AddComponent<PerspectiveImageEffect>();
        effects_.emplace_back(effect);
    }
}

void PerspectiveImage::Update() {
    for (auto& effect : effects_) {
        // The image may have been destroyed since the last Refresh.
        if (!effect) continue;
        const Vector2 stored = effect->Rotation();
        if (eulerAngles.x != stored.x || eulerAngles.y != stored.y) effect->Rotation(eulerAngles);
    }
}

// Works on the magnitude and puts the sign back at the end, so opposite angles give opposite
// results. Half turns drop out: 200 becomes 20 and 180 becomes 0, while 90 stays and 270 becomes
// -90.
float PerspectiveImageEffect::NormalizeAngle(float angle) {
    float a = std::fmod(std::fabs(angle), 360.0f);
    if (a > 90 && a < 270) {
        a -= 180;
    } else if (a >= 270) {
        a -= 360;
    }
    return angle < 0 ? -a : a;
}

void PerspectiveImageEffect::Rotation(Vector2 value) {
    rotation_ = {NormalizeAngle(value.x), NormalizeAngle(value.y)};
}

void PerspectiveImageEffect::ModifyMesh(std::vector<UIVertex>& triangles) {
    if (!isActiveAndEnabled()) return;
    ModifyStream(triangles, rotation_);
}

namespace {

UIVertex Midpoint(const UIVertex& a, const UIVertex& b) {
    UIVertex m;
    m.position = (a.position + b.position) * 0.5f;
    m.uv = (a.uv + b.uv) * 0.5f;
    // Per 8-bit channel, as the colours are stored.
    auto channel = [](float x, float y) {
        const int bx = static_cast<int>(std::lround(x * 255)), by = static_cast<int>(std::lround(y * 255));
        // Integer halving cuts towards the first colour: 10 and 13 give 11, but 13 and 10 give 12.
        return static_cast<float>(bx + (by - bx) / 2) / 255.0f;
    };
    m.color = engine::Color(channel(a.color.r, b.color.r), channel(a.color.g, b.color.g),
                            channel(a.color.b, b.color.b), channel(a.color.a, b.color.a));
    return m;
}

}  // namespace

void PerspectiveImageEffect::ModifyStream(std::vector<UIVertex>& stream, Vector2 rotation) {
    if (stream.empty()) return;
    Vector2 bottomLeft = stream[0].position, topRight = stream[0].position;
    for (std::size_t i = 1; i < stream.size(); ++i) {
        const Vector2 p = stream[i].position;
        if (p.x <= bottomLeft.x && p.y <= bottomLeft.y) bottomLeft = p;
        if (p.x >= topRight.x && p.y >= topRight.y) topRight = p;
    }
    const float hw = (topRight.x - bottomLeft.x) / 2;
    const float hh = (topRight.y - bottomLeft.y) / 2;

    // Six vertices are a single quad of two triangles; each becomes four, 24 vertices in all, for
    // a smoother bend. Larger meshes are moved as they are.
    if (stream.size() == 6) {
        std::vector<UIVertex> split;
        split.reserve(24);
        for (std::size_t t = 0; t < 6; t += 3) {
            const UIVertex &a = stream[t], &b = stream[t + 1], &c = stream[t + 2];
            const UIVertex ab = Midpoint(a, b), ac = Midpoint(a, c), bc = Midpoint(b, c);
            // The four small triangles keep the winding of the original.
            for (const UIVertex& v : {a, ab, ac, ab, b, bc, ab, bc, ac, ac, bc, c}) split.push_back(v);
        }
        stream = std::move(split);
    }
    // A flat image has nothing to tilt against; its vertices stay.
    if (hw == 0 || hh == 0) return;
    const float kx = 0.1f * rotation.x / maxAngle;
    const float ky = 0.1f * rotation.y / maxAngle;
    for (UIVertex& v : stream) {
        // Positions count from the local origin. For a centred 200 by 100 image tilted 90 about x,
        // the corner (100, 50) moves to x = 110 and (100, -50) to x = 90.
        const float x = v.position.x + v.position.x * v.position.y * kx / hh;
        // Uses the x already moved by the line above, so the order of the two matters.
        const float y = v.position.y + v.position.y * x * ky / hw;
        v.position = {x, y};
    }
}
