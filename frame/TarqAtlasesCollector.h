#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "rules/SpriteAtlases.h"

class TarqSpritePacker;

// The scene's nine sprite atlases. Made on first use in a scene from the template "Atlases/Atlases
// Collector"; each atlas reads its packed file of the build (assets/atlases/<atlas>.json) at its first
// lookup, so the menu does not decode the match's pictures. An atlas without its file gets placeholder
// sprites of the names the game asks for, with a warning.
class TarqAtlasesCollector : public engine::Component {
  public:
    static constexpr const char* TemplatePath = "Atlases/Atlases Collector";
    static constexpr int AtlasesCount = 9;

    // The registered collector, made first when none is (null without a running engine).
    static TarqAtlasesCollector* Instance();
    static void CreateInstanceIfNeeded() { Instance(); }

    TarqSpritePacker* UIAtlas() const { return uiSpritesPacker; }
    TarqSpritePacker* GoodsAtlas() const { return goodsSpritesPacker; }
    TarqSpritePacker* OnMapElementsAtlas() const { return onMapElementsPacker; }
    TarqSpritePacker* LangugagesAtlas() const { return langugagesIconsSpritesPacker; }
    TarqSpritePacker* TroopsFramesAtlas() const { return troopsFramesPacker; }
    TarqSpritePacker* MapsAtlas() const { return mapsPacker; }
    TarqSpritePacker* MapsLowAtlas() const { return mapsLowPacker; }
    TarqSpritePacker* AchievementsIconsAtlas() const { return achievementsIconsPacker; }
    TarqSpritePacker* CrosspromotionPacker() const { return crosspromotionPacker; }
    TarqSpritePacker* Packer(SpriteAtlases::Atlas atlas) const;

    // The file name (without extension) of each atlas, in the order of SpriteAtlases::Atlas.
    static const char* AtlasName(SpriteAtlases::Atlas atlas);
    // Where the packed atlases are read from; tests point it elsewhere (empty restores the build's).
    static std::string AtlasesFolder();
    static void SetAtlasesFolder(std::string folder);
    // The sprites of an atlas: its file, or the placeholders. Loaded once per process.
    static std::vector<std::shared_ptr<engine::Sprite>> SpritesOf(SpriteAtlases::Atlas atlas);
    // The names the game builds for an atlas, which the placeholders carry.
    static std::vector<std::string> PlaceholderNames(SpriteAtlases::Atlas atlas);
    // Forgets the loaded atlases (tests that change the folder).
    static void ForgetLoadedAtlases();
    // Lets an atlas's sprites go, in the registered collector too; its pictures are freed once nothing
    // shows them, and the next lookup reads the atlas again.
    static void ReleaseAtlas(SpriteAtlases::Atlas atlas);

    TarqSpritePacker* uiSpritesPacker = nullptr;
    TarqSpritePacker* goodsSpritesPacker = nullptr;
    TarqSpritePacker* onMapElementsPacker = nullptr;
    TarqSpritePacker* langugagesIconsSpritesPacker = nullptr;
    TarqSpritePacker* troopsFramesPacker = nullptr;
    TarqSpritePacker* mapsPacker = nullptr;
    TarqSpritePacker* mapsLowPacker = nullptr;
    TarqSpritePacker* achievementsIconsPacker = nullptr;
    TarqSpritePacker* crosspromotionPacker = nullptr;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

// The rules' atlases hook: the current scene's collector.
class CollectorSpriteAtlases : public SpriteAtlases {
  public:
    const engine::Sprite* GetSpriteByName(Atlas atlas, const std::string& name) const override;
};
