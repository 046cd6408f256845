#include "frame/TarqSpriteMask.h"

#include <mutex>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RenderContext.h"

namespace {

using engine::Vector2;

struct ClipVertex {
    Vector2 position;
    Vector2 uv;
};

float Cross(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Sutherland-Hodgman: the polygon cut to the inside of one convex area, uv carried along.
std::vector<ClipVertex> ClipToConvex(std::vector<ClipVertex> polygon,
                                     const engine::RenderContext::StencilArea& area) {
    float signedArea = 0;
    for (int i = 0; i < 4; ++i) signedArea += Cross({0, 0}, area[i], area[(i + 1) % 4]);
    if (signedArea == 0) return {};
    const float orientation = signedArea > 0 ? 1.0f : -1.0f;
    for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
        const Vector2 a = area[edge], b = area[(edge + 1) % 4];
        std::vector<ClipVertex> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const ClipVertex& p = polygon[i];
            const ClipVertex& q = polygon[(i + 1) % polygon.size()];
            const float dp = orientation * Cross(a, b, p.position),
                        dq = orientation * Cross(a, b, q.position);
            if (dp >= 0) out.push_back(p);
            if ((dp >= 0) != (dq >= 0)) {
                const float t = dp / (dp - dq);
                out.push_back({{p.position.x + t * (q.position.x - p.position.x),
                                p.position.y + t * (q.position.y - p.position.y)},
                               {p.uv.x + t * (q.uv.x - p.uv.x), p.uv.y + t * (q.uv.y - p.uv.y)}});
            }
        }
        polygon = std::move(out);
    }
    return polygon;
}

std::vector<ClipVertex> Quad(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax) {
    return {{corners[0], {uvMin.x, uvMax.y}},
            {corners[1], {uvMax.x, uvMax.y}},
            {corners[2], {uvMax.x, uvMin.y}},
            {corners[3], {uvMin.x, uvMin.y}}};
}

void DrawPolygon(engine::RenderContext& context, const std::vector<ClipVertex>& polygon, engine::Color color,
                 engine::Texture* texture) {
    if (polygon.size() < 3) return;
    std::vector<Vector2> pixels, uv;
    std::vector<int> indices;
    for (const auto& v : polygon) {
        pixels.push_back(v.position);
        uv.push_back(v.uv);
    }
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    context.DrawTriangles(pixels, {color}, uv, indices, texture);
}

// Marks the mask's area with its value; the mask itself shows no colour.
class SpriteMaskShader : public engine::Shader {
  public:
    SpriteMaskShader() : Shader(TarqSpriteMask::ShaderName) {}
    void DrawSprite(engine::RenderContext& context, const engine::Material& material,
                    const Vector2 corners[4], engine::Color, engine::Texture*, Vector2, Vector2) override {
        const int value = material.GetInt(TarqSpriteMask::StencileReferenceValueShaderParamName);
        if (value > 0) context.MarkStencil(value, corners);
    }
};

// Draws only inside the areas marked with its value: the sprite's quad cut to each area, which works on
// any renderer that draws triangles (the software one has no stencil and no custom blending). With value
// 0 it is not masked.
class SpriteMaskedShader : public engine::Shader {
  public:
    SpriteMaskedShader() : Shader(TarqSpriteMasked::ShaderName) {}
    void DrawSprite(engine::RenderContext& context, const engine::Material& material,
                    const Vector2 corners[4], engine::Color color, engine::Texture* texture, Vector2 uvMin,
                    Vector2 uvMax) override {
        const int value = material.GetInt(TarqSpriteMask::StencileReferenceValueShaderParamName);
        if (value == 0) {
            context.DrawQuad(corners, color, texture, uvMin, uvMax);
            return;
        }
        const auto* areas = context.StencilAreas(value);
        if (areas == nullptr) return;
        for (const auto& area : *areas)
            DrawPolygon(context, ClipToConvex(Quad(corners, uvMin, uvMax), area), color, texture);
    }
};

std::shared_ptr<engine::Material> MaterialOf(engine::SpriteRenderer* renderer, const char* shaderName) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(shaderName));
    if (renderer != nullptr) renderer->material = material;
    return material;
}

}  // namespace

void RegisterSpriteMaskShaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Shader::Register(std::make_shared<SpriteMaskShader>());
        engine::Shader::Register(std::make_shared<SpriteMaskedShader>());
    });
}

void TarqSpriteMask::StencilReferenceValue(int value) {
    stencilReferenceValue_ = value;
    if (spriteRenderer != nullptr && spriteRenderer->material) {
        spriteRenderer->material->SetInt(StencileReferenceValueShaderParamName, value);
    }
}

void TarqSpriteMask::Awake() {
    RegisterSpriteMaskShaders();
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (spriteRenderer == nullptr) spriteRenderer = gameObject()->AddComponent<engine::SpriteRenderer>();
    stencilReferenceValue_ = 0;
    for (int i = 0; i < maxStencilReferenceNumber; ++i) {
        if (usedStencilReferencesValues[static_cast<std::size_t>(i)] == 0) {
            stencilReferenceValue_ = i + 1;
            usedStencilReferencesValues[static_cast<std::size_t>(i)] = i + 1;
            break;
        }
    }
    if (stencilReferenceValue_ == 0) engine::Log::Error("Brak wolnych wartości referencyjnych stencil!");
    const auto material = MaterialOf(spriteRenderer, ShaderName);
    shader = material->shader;
    material->SetInt(StencileReferenceValueShaderParamName, stencilReferenceValue_);
}

void TarqSpriteMask::Start() {
    for (TarqSpriteMasked* masked : gameObject()->GetComponentsInChildren<TarqSpriteMasked>(false)) {
        if (masked->isActiveAndEnabled()) masked->SetStencilReferenceValue(stencilReferenceValue_);
    }
}

void TarqSpriteMask::OnDestroy() {
    if (stencilReferenceValue_ > 0 && stencilReferenceValue_ <= maxStencilReferenceNumber) {
        usedStencilReferencesValues[static_cast<std::size_t>(stencilReferenceValue_ - 1)] = 0;
    }
}

void TarqSpriteMasked::SetStencilReferenceValue(int newStencilReference) {
    if (spriteRenderer == nullptr || newStencilReference == stencilReferenceValue) return;
    stencilReferenceValue = newStencilReference;
    if (spriteRenderer->material) {
        spriteRenderer->material->SetInt(TarqSpriteMask::StencileReferenceValueShaderParamName,
                                         newStencilReference);
    }
}

void TarqSpriteMasked::Awake() {
    RegisterSpriteMaskShaders();
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (spriteRenderer == nullptr) spriteRenderer = gameObject()->AddComponent<engine::SpriteRenderer>();
    shader = MaterialOf(spriteRenderer, ShaderName)->shader;
}

void TarqSpriteMasked::Start() {
    if (stencilReferenceValue != 0) return;
    if (auto* mask = gameObject()->GetComponentInParent<TarqSpriteMask>()) {
        SetStencilReferenceValue(mask->StencilReferenceValue());
    }
}
