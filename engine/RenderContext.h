#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Color.h"
#include "engine/DrawRecord.h"
#include "engine/Vector.h"

struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Camera;
class Graphics;
class Texture;

// What a renderer needs while drawing one frame: the target, the camera's mapping from world units to
// window pixels, and the frame's draw records.
class RenderContext {
  public:
    RenderContext(Graphics& graphics, SDL_Renderer* target, const Camera* camera, int width, int height);
    // A target with a mapping of its own and no camera: the world point centre at its middle, pixelsPerUnit
    // pixels to a unit (a cache drawn at a fixed scale).
    RenderContext(Graphics& graphics, SDL_Renderer* target, Vector3 centre, float pixelsPerUnit, int width,
                  int height);

    Graphics& graphics() const { return graphics_; }

    SDL_Renderer* target() const { return target_; }
    const Camera* camera() const { return camera_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The target's pixel format (see Graphics::pixelFormat).
    std::uint32_t pixelFormat() const { return pixelFormat_; }

    // A streaming bitmap to blend onto the target, blending on: in the target's own format when that has
    // alpha (the blend then needs no conversion), else ARGB8888. Its format goes to format; null when
    // the renderer refuses.
    SDL_Texture* CreateBlendBitmap(int width, int height, std::uint32_t& format) const;

    // A world point to window pixels (origin top left, y down).
    Vector2 WorldToPixel(Vector3 world) const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    // Triangles in window pixels; uv in 0..1 of the texture (ignored without one). Indices may be empty
    // for a plain triangle list.
    void DrawTriangles(const std::vector<Vector2>& pixels, const std::vector<Color>& colors,
                       const std::vector<Vector2>& uv, const std::vector<int>& indices, Texture* texture);
    // A textured or plain quad from four corners in pixels (bottom-left, bottom-right, top-right, top-left).
    void DrawQuad(const Vector2 corners[4], Color color, Texture* texture, Vector2 uvMin, Vector2 uvMax);

    // Copies part of a texture (source in texels) to a rectangle of the target (flip as SDL_RendererFlip),
    // trimmed to what shows: the software renderer stretches a scaled copy that reaches past the target
    // whole into a scratch surface first. Blend mode and colour modulation are the texture's own.
    void CopyTrimmed(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& destination,
                     int flip = 0);

    // Blends an RGBA32 surface (colours not premultiplied) with its top left at window pixels (x, y), its
    // alpha scaled by alpha, to the very pixels SDL's software renderer gives that copy, in one pass over
    // the target's own pixels: the renderer takes its slowest, generic blitter for a modulated copy.
    // False, having drawn nothing, off the software renderer or on a target of a layout it does not know.
    bool BlendFaded(SDL_Surface* source, int x, int y, std::uint8_t alpha);

    // The frame's stencil: convex areas (polygons in pixels) marked with a reference value, in drawing order.
    using StencilArea = std::vector<Vector2>;
    void MarkStencil(int referenceValue, StencilArea area) {
        stencil_[referenceValue].push_back(std::move(area));
    }
    const std::vector<StencilArea>* StencilAreas(int referenceValue) const {
        const auto found = stencil_.find(referenceValue);
        return found == stencil_.end() ? nullptr : &found->second;
    }

    void Record(DrawRecord record) { records_.push_back(std::move(record)); }
    std::vector<DrawRecord>& records() { return records_; }

  private:
    // An axis-aligned quad as one rectangle copy or fill; false when the quad is turned or skewed.
    bool CopyUpright(const Vector2 corners[4], Color color, Texture* texture, Vector2 uvMin, Vector2 uvMax);

    Graphics& graphics_;
    SDL_Renderer* target_;
    const Camera* camera_;
    int width_, height_;
    Vector3 cameraPosition_;
    float pixelsPerUnit_ = 1;
    std::uint32_t pixelFormat_ = 0;
    std::vector<DrawRecord> records_;
    std::map<int, std::vector<StencilArea>> stencil_;
};

}  // namespace engine
