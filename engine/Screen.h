#pragma once

#include "engine/Rect.h"

namespace engine {

class Graphics;

// Screen metrics: size in pixels, dots per inch (0 when the display does not say), and the safe area
// (pixels from the bottom left) that notches and rounded corners leave free. Tests may set all three.
class Screen {
  public:
    explicit Screen(Graphics& graphics);

    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    // The whole screen unless set otherwise.
    Rect safeArea() const;

    void SetSize(int width, int height);
    void SetDpi(float dpi) { dpi_ = dpi; }
    void SetSafeArea(Rect area) {
        safeArea_ = area;
        safeAreaSet_ = true;
    }

    // Shortcuts to the current engine's screen.
    static int Width();
    static int Height();
    static float Dpi();
    static Rect SafeArea();

  private:
    int width_ = 0, height_ = 0;
    float dpi_ = 0;
    Rect safeArea_;
    bool safeAreaSet_ = false;
};

}  // namespace engine
