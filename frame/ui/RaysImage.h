#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/Image.h"

struct SDL_Texture;

// The pop-ups' light rays, drawn straight at the size and angle they show at. The picture is a function
// of angle and distance from its centre, so turning it only shifts each pixel's angle: a table of the
// pixels' angles and distances, made once per size and place, gives each frame's picture in one cheap
// pass, and the software renderer then blends an upright, unscaled bitmap of the target's own format
// instead of filling a turned, scaled quad pixel by pixel. Anything but a plain turn and uniform scale
// of a square draws as the image it is.
class RaysImage : public engine::ui::Image {
  public:
    ~RaysImage() override;
    void Draw(engine::ui::UIDrawState& state) override;

    // How many times the table and the picture were worked out (the tests read them).
    int tableBuilds() const { return tableBuilds_; }
    int pictureFills() const { return pictureFills_; }

  private:
    struct Texel {
        std::uint16_t phase;     // place in a wedge at no turn, in 1/65536
        std::uint16_t edgeGain;  // the wedge's soft-edge slope at this distance
        std::uint8_t fade;
    };
    bool DrawTurned(engine::ui::UIDrawState& state);
    void BuildTable(float centreX, float centreY, float radius);
    bool Fill(std::uint16_t shift, engine::Color color);
    void Release();

    std::vector<Texel> table_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    float centreX_ = 0, centreY_ = 0, radius_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;

    SDL_Texture* picture_ = nullptr;
    void* pictureRenderer_ = nullptr;
    std::uint64_t pictureGeneration_ = 0;
    std::uint32_t pictureFormat_ = 0;
    bool filled_ = false;
    std::uint16_t filledShift_ = 0;
    std::uint32_t filledColor_ = 0;
    int tableBuilds_ = 0, pictureFills_ = 0;
};
