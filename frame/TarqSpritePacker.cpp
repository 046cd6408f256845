/*
 * Fills a name-to-sprite map from the given list at creation, or from the reader function when a
 * lookup first needs it.
 */
#include "frame/TarqSpritePacker.h"

void TarqSpritePacker::Awake() {
    dictionaryOfSprites.clear();
    built_ = false;
    if (!readSprites) build();
}

void TarqSpritePacker::build() const {
    built_ = true;
    if (readSprites) {
        for (const auto& sprite : readSprites())
            if (sprite) dictionaryOfSprites[sprite->name] = sprite;
        return;
    }
    for (const auto& sprite : spritesInAtlas) {
        if (sprite) dictionaryOfSprites[sprite->name] = sprite;
    }
}

std::shared_ptr<engine::Sprite> TarqSpritePacker::GetSpriteByName(const std::string& name) const {
    if (!built_) build();
    const auto found = dictionaryOfSprites.find(name);
    return found == dictionaryOfSprites.end() ? nullptr : found->second;
}

void TarqSpritePacker::Release() {
    // spritesInAtlas would still hold its sprites, so clearing the map would free nothing.
    if (!readSprites) return;
    dictionaryOfSprites.clear();
    built_ = false;
}
