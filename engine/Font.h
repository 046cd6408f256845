#pragma once

#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A TrueType font at one point size (SDL_ttf).
class Font {
  public:
    // Null (and a warning) when the file cannot be opened.
    static std::shared_ptr<Font> Open(const std::string& path, int pointSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    TTF_Font* handle() const { return font_; }
    const std::string& path() const { return path_; }
    int pointSize() const { return pointSize_; }

  private:
    Font(TTF_Font* font, std::string path, int pointSize)
        : font_(font), path_(std::move(path)), pointSize_(pointSize) {}
    TTF_Font* font_;
    std::string path_;
    int pointSize_;
};

}  // namespace engine
