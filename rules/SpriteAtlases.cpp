/*
 * Holds the installed sprite atlases in one static shared pointer, which lookups go through and
 * SetCurrent replaces.
 */
#include "rules/SpriteAtlases.h"

namespace {

std::shared_ptr<const SpriteAtlases>& CurrentAtlases() {
    static std::shared_ptr<const SpriteAtlases> atlases;
    return atlases;
}

}  // namespace

const SpriteAtlases* SpriteAtlases::Current() {
    return CurrentAtlases().get();
}

// Holding this copy keeps the set alive after SetCurrent replaces it; the pointer from Current
// does not.
std::shared_ptr<const SpriteAtlases> SpriteAtlases::CurrentShared() {
    return CurrentAtlases();
}

void SpriteAtlases::SetCurrent(std::shared_ptr<const SpriteAtlases> atlases) {
    CurrentAtlases() = std::move(atlases);
}

const engine::Sprite* SpriteAtlases::Find(Atlas atlas, const std::string& name) {
    const SpriteAtlases* current = Current();
    return current ? current->GetSpriteByName(atlas, name) : nullptr;
}
