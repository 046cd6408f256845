/*
 * Looks sprites up by name in two ways: on-map pieces and soldier frames through packers held by
 * the scene's collector, map art through atlases loaded from JSON on first use and cached by map
 * number. When a name isn't found, both ways add it as "atlas:name" to one shared set and return
 * null. The set and the cache are static, so they outlive a scene and last until the Forget
 * methods clear them.
 */
#include "board/BoardArt.h"

#include <map>

#include "engine/Log.h"
#include "engine/SpriteAtlas.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"

namespace {

std::set<std::string>& Missing() {
    static std::set<std::string> names;
    return names;
}

std::map<int, std::shared_ptr<engine::SpriteAtlas>>& MapAtlases() {
    static std::map<int, std::shared_ptr<engine::SpriteAtlas>> atlases;
    return atlases;
}

std::shared_ptr<engine::Sprite> FromPacker(TarqSpritePacker* packer, const std::string& atlas,
                                           const std::string& name) {
    std::shared_ptr<engine::Sprite> sprite = packer ? packer->GetSpriteByName(name) : nullptr;
    // A missing collector or packer counts as a missing name too, so without them each name asked
    // for lands in the set.
    if (!sprite) Missing().insert(atlas + ":" + name);
    return sprite;
}

}  // namespace

std::shared_ptr<engine::Sprite> BoardArt::OnMap(const std::string& name) {
    TarqAtlasesCollector* collector = TarqAtlasesCollector::Instance();
    return FromPacker(collector ? collector->OnMapElementsAtlas() : nullptr, "OnMapElementsAtlas", name);
}

std::shared_ptr<engine::Sprite> BoardArt::TroopsFrame(const std::string& name) {
    TarqAtlasesCollector* collector = TarqAtlasesCollector::Instance();
    return FromPacker(collector ? collector->TroopsFramesAtlas() : nullptr, "TroopsFramesAtlas", name);
}

// Pads numbers below 10 with one zero: 7 gives "Board07", 12 gives "Board12".
std::string BoardArt::BoardAtlasName(int mapNumber) {
    return std::string("Board") + (mapNumber < 10 ? "0" : "") + std::to_string(mapNumber);
}

std::shared_ptr<engine::Sprite> BoardArt::OfMap(int mapNumber, const std::string& name) {
    auto& atlases = MapAtlases();
    auto found = atlases.find(mapNumber);
    if (found == atlases.end()) {
        const std::string atlasName = BoardAtlasName(mapNumber);
        const std::string path = TarqAtlasesCollector::AtlasesFolder() + "/" + atlasName + ".json";
        auto atlas = engine::SpriteAtlas::LoadDescription(atlasName, path);
        if (!atlas) engine::Log::Warning("No board atlas " + path + "; the map is drawn without its art");
        // A failed load is cached as null too, so the file is tried and the warning logged once
        // per map until ForgetLoadedAtlases.
        found = atlases.emplace(mapNumber, atlas).first;
    }
    std::shared_ptr<engine::Sprite> sprite = found->second ? found->second->GetSprite(name) : nullptr;
    if (!sprite) Missing().insert(BoardAtlasName(mapNumber) + ":" + name);
    return sprite;
}

const std::set<std::string>& BoardArt::MissingNames() {
    return Missing();
}

void BoardArt::ForgetMissingNames() {
    Missing().clear();
}

void BoardArt::ForgetLoadedAtlases() {
    MapAtlases().clear();
}
