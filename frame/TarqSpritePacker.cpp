#include "frame/TarqSpritePacker.h"

void TarqSpritePacker::Awake() {
    dictionaryOfSprites.clear();
    for (const auto& sprite : spritesInAtlas) {
        if (sprite) dictionaryOfSprites[sprite->name] = sprite;
    }
}

std::shared_ptr<engine::Sprite> TarqSpritePacker::GetSpriteByName(const std::string& name) const {
    const auto found = dictionaryOfSprites.find(name);
    return found == dictionaryOfSprites.end() ? nullptr : found->second;
}
