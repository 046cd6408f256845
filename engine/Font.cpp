/*
 * Ties an SDL_ttf font handle to the lifetime of a shared Font, which is opened through a factory
 * that returns null on failure.
 */
#include "engine/Font.h"

#include <SDL_ttf.h>

#include "engine/Log.h"

namespace engine {

std::shared_ptr<Font> Font::Open(const std::string& path, int pointSize) {
    if (TTF_WasInit() == 0 || pointSize <= 0) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (font == nullptr) {
        Log::Warning("Font not loaded: " + path + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Font>(new Font(font, path, pointSize));
}

Font::~Font() {
    // Fonts kept past TTF_Quit must not be closed afterwards.
    if (TTF_WasInit() != 0) TTF_CloseFont(font_);
}

}  // namespace engine
