#pragma once

#include <memory>
#include <string>

namespace engine {
class Sprite;
}

// The named sprite atlases of the current scene, which the application frame installs. Until then there
// are none and every lookup yields no sprite.
class SpriteAtlases {
  public:
    enum class Atlas {
        UIAtlas,
        GoodsAtlas,
        OnMapElementsAtlas,
        LangugagesAtlas,
        TroopsFramesAtlas,
        MapsAtlas,
        MapsLowAtlas,
        AchievementsIconsAtlas,
        CrosspromotionPacker,
    };

    virtual ~SpriteAtlases() = default;
    // The sprite stored under that name in that atlas, or none.
    virtual const engine::Sprite* GetSpriteByName(Atlas atlas, const std::string& name) const = 0;

    // None when no atlases are installed.
    static const SpriteAtlases* Current();
    static std::shared_ptr<const SpriteAtlases> CurrentShared();
    static void SetCurrent(std::shared_ptr<const SpriteAtlases> atlases);
    static const engine::Sprite* Find(Atlas atlas, const std::string& name);
};
