#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawRecord.h"
#include "engine/ui/Affine.h"

namespace engine {
class Texture;
}

namespace engine::ui {

// Draws the UI below its object once into a bitmap of the size it shows at, and copies that while
// nothing below changes: a panel of many translucent pieces then costs one blended copy a frame
// on the software renderer. While the object only moves, scales or fades as a whole (an
// animation), the bitmap follows it; once it stands still it is drawn sharp at its place again.
// What changes from frame to frame below it is drawn piece by piece as before; so are graphics the
// cache cannot tell apart (other than images and labels) and a steady translucency of the object.
// The UI system does the work; the component holds the bitmap.
class LayerCache : public Component {
  public:
    // The enabled cache on this object, or null.
    static LayerCache* On(const GameObject* object);

    // Whether the bitmap serves only while the object moves, scales or fades: at rest it is drawn piece
    // by piece, to the very pixels of its pieces (a translucent shadow, soft label edges).
    bool onlyInMotion = false;

    // How often the bitmap was drawn, and how many frames it was copied.
    int redraws() const { return redraws_; }
    int reuses() const { return reuses_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UISystem;

    // What the last frame saw: the content below in the object's own space, its place on the screen.
    std::uint64_t lastContent_ = 0;
    bool seen_ = false;
    Affine lastRoot_;
    float lastAlpha_ = -1;

    // The bitmap (colours not premultiplied), the place it was drawn for and what it recorded.
    std::shared_ptr<Texture> bitmap_;
    std::uint64_t content_ = 0;
    Affine root_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;  // screen pixels, origin bottom left
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<DrawRecord> records_;  // in the bitmap's pixels, origin top left
    int redraws_ = 0, reuses_ = 0;
};

}  // namespace engine::ui
