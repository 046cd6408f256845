#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawRecord.h"

struct SDL_Texture;

namespace engine {
class RenderContext;
}

namespace engine::ui {

// Keeps the screen as drawn up to the end of this object's layer (the camera's background and every
// canvas element before it in drawing order, this object's own subtree included) and copies it back
// opaque while none of that changes: a still scene under a dimmed pop-up then costs one plain copy a
// frame instead of its scaled backdrop, its panels and a full-screen blend. The copy is the target's own
// pixels read back, so it is exact. Only when the world draws nothing and every graphic before the end
// is an image or a label; otherwise (and while anything there changes) the frame is drawn as before.
// The UI system does the work; the component holds the copy.
class ScreenCache : public Component {
  public:
    ~ScreenCache() override;

    // The enabled cache on this object, or null.
    static ScreenCache* On(const GameObject* object);
    static bool AnyEnabled();

    // How often the screen was read back, and how many frames it was copied.
    int redraws() const { return redraws_; }
    int reuses() const { return reuses_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UISystem;

    void Release();
    // Copies the kept screen and its records into the frame; false when it does not hold this content.
    bool CopyTo(RenderContext& context, std::uint64_t content);
    // Reads the target back as the screen of this content.
    void ReadBack(RenderContext& context, std::uint64_t content);

    // What the last frame drew up to this object's end.
    std::uint64_t lastContent_ = 0;
    bool seen_ = false;

    // The copy, the content and target it was read for, and the draw records it stands for.
    SDL_Texture* copy_ = nullptr;
    const void* copyRenderer_ = nullptr;
    std::uint64_t copyGeneration_ = 0;
    std::uint64_t content_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<DrawRecord> records_;
    int redraws_ = 0, reuses_ = 0;
};

}  // namespace engine::ui
