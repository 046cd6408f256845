#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Sprite.h"

// One named atlas of the collector: hands out its sprites by name.
class TarqSpritePacker : public engine::Component {
  public:
    // Set by the template before creation; names are unique within the atlas.
    std::vector<std::shared_ptr<engine::Sprite>> spritesInAtlas;
    // Set by the template in place of spritesInAtlas: reads the sprites at the first lookup, so that a scene
    // pays only for the atlases it shows.
    std::function<std::vector<std::shared_ptr<engine::Sprite>>()> readSprites;

    // Null when the name is not in the atlas.
    std::shared_ptr<engine::Sprite> GetSpriteByName(const std::string& name) const;
    // Whether the sprites are held now (given, or read by a lookup and not released since).
    bool IsLoaded() const { return built_; }
    // Lets the sprites go; a read atlas is read again at its next lookup.
    void Release();

  protected:
    void Awake() override;

  private:
    void build() const;

    mutable std::map<std::string, std::shared_ptr<engine::Sprite>> dictionaryOfSprites;
    mutable bool built_ = false;
};
