#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

// A named set of sprites handed out by name. Made from an atlas description (one image, JSON list of
// rectangles) or from a folder with one PNG or SVG per sprite, or filled in code.
//
// Description: {"image": "ui.png", "pixelsPerUnit": 100,
//               "sprites": [{"name": "crest", "rect": [x, y, w, h], "pivot": [0.5, 0.5]}, ...]}
// with the image path relative to the description and rectangles in pixels from the top left. A sprite
// may carry its own "pixelsPerUnit" and nine-slice "border" [left, bottom, right, top].
class SpriteAtlas {
  public:
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}

    // Null (and a warning) when the description or its image cannot be read, and when any rectangle
    // leaves the image: a broken index is refused whole rather than drawn from the wrong pixels.
    static std::shared_ptr<SpriteAtlas> LoadDescription(const std::string& name, const std::string& path);
    // Starts decoding the image of a description on a thread of its own, for a later LoadDescription.
    static void PrefetchImage(const std::string& path);
    static bool ImagePrefetched(const std::string& path);
    // Every .png and .svg of the folder, each a sprite named by its file name without extension.
    static std::shared_ptr<SpriteAtlas> LoadFolder(const std::string& name, const std::string& folder,
                                                   float pixelsPerUnit = 100);

    const std::string& name() const { return name_; }
    void Add(std::shared_ptr<Sprite> sprite);
    // Null when the name is not in the atlas.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    std::vector<std::shared_ptr<Sprite>> sprites() const;
    std::size_t size() const { return sprites_.size(); }

  private:
    std::string name_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
