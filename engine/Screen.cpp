/*
 * Answers size, density and safe-area queries from values copied out of the graphics object at
 * construction; after that they change only through the setters. The static shortcuts forward to
 * the current engine's screen and give zeros or an empty rectangle when no engine is running.
 */
#include "engine/Screen.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Graphics.h"

namespace engine {

Screen::Screen(Graphics& graphics) : width_(graphics.width()), height_(graphics.height()) {
    if (graphics.window() != nullptr) {
        const int display = SDL_GetWindowDisplayIndex(graphics.window());
        float ddpi = 0;
        // dpi_ keeps its 0 when the display index is negative or SDL reports an error.
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) dpi_ = ddpi;
    }
}

Rect Screen::safeArea() const {
    if (safeAreaSet_) return safeArea_;
    return Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
}

void Screen::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

int Screen::Width() {
    return Engine::Current() ? Engine::Current()->screen().width() : 0;
}
int Screen::Height() {
    return Engine::Current() ? Engine::Current()->screen().height() : 0;
}
float Screen::Dpi() {
    return Engine::Current() ? Engine::Current()->screen().dpi() : 0;
}
Rect Screen::SafeArea() {
    return Engine::Current() ? Engine::Current()->screen().safeArea() : Rect();
}

}  // namespace engine
