#pragma once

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

    // Null when the name is not in the atlas.
    std::shared_ptr<engine::Sprite> GetSpriteByName(const std::string& name) const;

  protected:
    void Awake() override;

  private:
    std::map<std::string, std::shared_ptr<engine::Sprite>> dictionaryOfSprites;
};
