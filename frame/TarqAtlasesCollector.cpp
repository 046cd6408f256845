/*
 * Finds sprites by atlas and name for the rules. A lookup through CollectorSpriteAtlases goes to
 * the registered collector, which is built from a template if needed, then to the packer of that
 * atlas, whose readSprites callback calls SpritesOf. SpritesOf keeps what it read in one map for
 * the process, so the collector of a later scene reuses it without touching the disk. When a file
 * is absent or unreadable, placeholders take its place, named by running the game's own sprite
 * builders against a recorder. The shared maps have no lock, so calls must not overlap between
 * threads.
 */
#include "frame/TarqAtlasesCollector.h"

#include <map>
#include <set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"
#include "engine/SpriteAtlas.h"
#include "frame/TarqSpritePacker.h"
#include "platform/FileStore.h"
#include "rules/GlobalConsts.h"

using Atlas = SpriteAtlases::Atlas;

namespace {

constexpr Atlas kAtlases[TarqAtlasesCollector::AtlasesCount] = {Atlas::UIAtlas,
                                                                Atlas::GoodsAtlas,
                                                                Atlas::OnMapElementsAtlas,
                                                                Atlas::LangugagesAtlas,
                                                                Atlas::TroopsFramesAtlas,
                                                                Atlas::MapsAtlas,
                                                                Atlas::MapsLowAtlas,
                                                                Atlas::AchievementsIconsAtlas,
                                                                Atlas::CrosspromotionPacker};

// Empty means that no override is in force.
std::string& AtlasesFolderOverride() {
    static std::string folder;
    return folder;
}

// Sprites already read, by atlas. Placeholders get an entry too, so a missing file is checked and
// warned about once, until ReleaseAtlas or ForgetLoadedAtlases drops the entry.
std::map<Atlas, std::vector<std::shared_ptr<engine::Sprite>>>& LoadedAtlases() {
    static std::map<Atlas, std::vector<std::shared_ptr<engine::Sprite>>> loaded;
    return loaded;
}

// Notes the names the game's sprite builders ask each atlas for.
class NameRecorder : public SpriteAtlases {
  public:
    // Mutable because the lookup that fills it is const in the interface.
    mutable std::map<Atlas, std::set<std::string>> names;
    const engine::Sprite* GetSpriteByName(Atlas atlas, const std::string& name) const override {
        if (!name.empty()) names[atlas].insert(name);
        return nullptr;
    }
};

// Calls the builders for a range of enum values while the recorder is the current atlases hook.
// The recorder answers by itself, so these calls do not come back to the collector; that matters
// because PlaceholderNames runs this in the middle of a SpritesOf call.
std::map<Atlas, std::set<std::string>> NamesTheGameAsksFor() {
    auto recorder = std::make_shared<NameRecorder>();
    // Holding a shared pointer keeps the earlier hook alive while the recorder has its place.
    const auto previous = SpriteAtlases::CurrentShared();
    SpriteAtlases::SetCurrent(recorder);
    // The bound is inclusive and names one enumerator: a good numbered above Carrot gets no
    // placeholder until the bound is moved. The loops below work the same way.
    for (int good = 0; good <= static_cast<int>(GoodType::Carrot); ++good) {
        GlobalConsts::GetGraphicsSpriteOfGood(static_cast<GoodType>(good));
        GlobalConsts::GetGraphicsSpriteOfGoodOnMap(static_cast<GoodType>(good));
        GlobalConsts::GetGraphicsSpriteOfEmptyGoodIcon(static_cast<GoodType>(good));
    }
    for (int action = 0; action <= static_cast<int>(ActionType::DecideIfClaimBuilders); ++action) {
        GlobalConsts::GetMainGraphicsSpriteOfAction(static_cast<ActionType>(action));
    }
    for (int color = 0; color <= static_cast<int>(PlayerColor::Yellow); ++color) {
        const auto playerColor = static_cast<PlayerColor>(color);
        GlobalConsts::GetCrestIconSptiteFromPlayerColor(playerColor);
        GlobalConsts::GetSmallCrestIconSptiteFromPlayerColor(playerColor);
        GlobalConsts::GetActivePlayerSptiteFromPlayerColor(playerColor);
        GlobalConsts::GetPlayerIconSpriteFromPlayerColor(playerColor);
        // Both values of the flag are asked for, so that names differing by it are all noted.
        GlobalConsts::GetTroopsSptiteFromPlayerColor(playerColor, false);
        GlobalConsts::GetTroopsSptiteFromPlayerColor(playerColor, true);
        GlobalConsts::GetColorblindMarkerSptiteFromPlayerColor(playerColor);
        GlobalConsts::GetCitySptiteFromPlayerColor(playerColor);
    }
    for (int type = 0; type <= static_cast<int>(PlayerType::AITest); ++type) {
        GlobalConsts::GetAIIconForPlayerType(static_cast<PlayerType>(type));
    }
    for (int language = 1; language <= static_cast<int>(Language::ChineseTraditional); ++language) {
        GlobalConsts::GetGraphicsSpriteOfLanguageIcon(static_cast<Language>(language));
    }
    GlobalConsts::GetAchievementSprite("", true);
    GlobalConsts::GetAchievementSprite("", false);
    // The earlier hook comes back before the names are used, so later lookups reach the real
    // atlases again.
    SpriteAtlases::SetCurrent(previous);
    auto names = std::move(recorder->names);
    // Achievement icons are named by achievement; the atlas of the maker's other games fills from the web.
    names[Atlas::AchievementsIconsAtlas].clear();
    // Maps count from 1. Their names come from plain name functions, which the recorder does not
    // see, so they are inserted by hand.
    for (int n = 1; n <= GlobalConsts::NumberOfMaps; ++n) {
        names[Atlas::MapsLowAtlas].insert(GlobalConsts::GetMapIconSpriteName(n));
        names[Atlas::MapsAtlas].insert(GlobalConsts::GetMapSpriteName(n));
    }
    return names;
}

// Only the name and a 64 by 64 rectangle are set, so code that measures the sprite gets a size
// above zero.
std::shared_ptr<engine::Sprite> Placeholder(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->rect = engine::Rect(0, 0, 64, 64);
    return sprite;
}

TarqSpritePacker* MakePacker(engine::GameObject* root, Atlas atlas) {
    engine::GameObject* child = engine::GameObject::Create(TarqAtlasesCollector::AtlasName(atlas), root);
    auto* packer = child->AddComponent<TarqSpritePacker>();
    // Captures just the atlas value, so the callback depends on no object's lifetime. Nothing is
    // read until the packer calls it.
    packer->readSprites = [atlas] { return TarqAtlasesCollector::SpritesOf(atlas); };
    return packer;
}

// Builds the template: one packer for each atlas, on its own child of the root. A new atlas needs
// a line here, a field, and a case in both AtlasName and Packer; without the line its field stays
// null and its lookups find nothing.
engine::GameObject* BuildCollector() {
    engine::GameObject* root = engine::GameObject::Create("Atlases Collector");
    auto* collector = root->AddComponent<TarqAtlasesCollector>();
    collector->uiSpritesPacker = MakePacker(root, Atlas::UIAtlas);
    collector->goodsSpritesPacker = MakePacker(root, Atlas::GoodsAtlas);
    collector->onMapElementsPacker = MakePacker(root, Atlas::OnMapElementsAtlas);
    collector->langugagesIconsSpritesPacker = MakePacker(root, Atlas::LangugagesAtlas);
    collector->troopsFramesPacker = MakePacker(root, Atlas::TroopsFramesAtlas);
    collector->mapsPacker = MakePacker(root, Atlas::MapsAtlas);
    collector->mapsLowPacker = MakePacker(root, Atlas::MapsLowAtlas);
    collector->achievementsIconsPacker = MakePacker(root, Atlas::AchievementsIconsAtlas);
    collector->crosspromotionPacker = MakePacker(root, Atlas::CrosspromotionPacker);
    return root;
}

}  // namespace

// The name is both the file name in SpritesOf and the name of the packer's object, so a change
// here must go with the packed file. A value outside the enum gives an empty string.
const char* TarqAtlasesCollector::AtlasName(Atlas atlas) {
    switch (atlas) {
        case Atlas::UIAtlas:
            return "UIAtlas";
        case Atlas::GoodsAtlas:
            return "GoodsAtlas";
        case Atlas::OnMapElementsAtlas:
            return "OnMapElementsAtlas";
        case Atlas::LangugagesAtlas:
            return "LangugagesAtlas";
        case Atlas::TroopsFramesAtlas:
            return "TroopsFramesAtlas";
        case Atlas::MapsAtlas:
            return "MapsAtlas";
        case Atlas::MapsLowAtlas:
            return "MapsLowAtlas";
        case Atlas::AchievementsIconsAtlas:
            return "AchievementsIconsAtlas";
        case Atlas::CrosspromotionPacker:
            return "CrosspromotionPacker";
    }
    return "";
}

std::string TarqAtlasesCollector::AtlasesFolder() {
    if (!AtlasesFolderOverride().empty()) return AtlasesFolderOverride();
    return std::string(GAME_BUILT_ASSETS_DIR) + "/atlases";
}

// Atlases already loaded keep the sprites of the former folder; call ForgetLoadedAtlases as well
// to have them read again.
void TarqAtlasesCollector::SetAtlasesFolder(std::string folder) {
    AtlasesFolderOverride() = std::move(folder);
}

// Clears the shared map only. Packers are not told, so one that holds sprites needs ReleaseAtlas.
void TarqAtlasesCollector::ForgetLoadedAtlases() {
    LoadedAtlases().clear();
}

// Sprites are shared between the map and the packer, so both must let go before a picture can be
// freed. Get is used instead of Instance so that releasing does not build a collector.
void TarqAtlasesCollector::ReleaseAtlas(Atlas atlas) {
    LoadedAtlases().erase(atlas);
    if (TarqAtlasesCollector* current = engine::Singleton<TarqAtlasesCollector>::Get())
        if (TarqSpritePacker* packer = current->Packer(atlas)) packer->Release();
}

std::vector<std::string> TarqAtlasesCollector::PlaceholderNames(Atlas atlas) {
    // Worked out once, at the first call, and kept. An atlas for which no name was noted gives an
    // empty list.
    static const std::map<Atlas, std::set<std::string>> names = NamesTheGameAsksFor();
    const auto found = names.find(atlas);
    if (found == names.end()) return {};
    return {found->second.begin(), found->second.end()};
}

// Takes the sprites from the map, else from the packed file, else from the placeholders. The
// vector is returned by copy, but its pointers lead to the same sprites as the map's.
std::vector<std::shared_ptr<engine::Sprite>> TarqAtlasesCollector::SpritesOf(Atlas atlas) {
    auto& loaded = LoadedAtlases();
    if (const auto found = loaded.find(atlas); found != loaded.end()) return found->second;
    const std::string path = AtlasesFolder() + "/" + AtlasName(atlas) + ".json";
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    if (!platform::FileStore::Exists(path)) {
        engine::Log::Warning(std::string("No packed atlas ") + path + "; " + AtlasName(atlas) +
                             " shows placeholder sprites");
        for (const auto& name : PlaceholderNames(atlas)) sprites.push_back(Placeholder(name));
    } else if (const auto file = engine::SpriteAtlas::LoadDescription(AtlasName(atlas), path)) {
        sprites = file->sprites();
    } else {
        engine::Log::Warning(std::string("The packed atlas ") + path + " cannot be read; " +
                             AtlasName(atlas) + " shows placeholder sprites");
        for (const auto& name : PlaceholderNames(atlas)) sprites.push_back(Placeholder(name));
    }
    // Stored whichever branch supplied the sprites, so a file added later is not noticed while the
    // entry stands.
    loaded[atlas] = sprites;
    return sprites;
}

TarqSpritePacker* TarqAtlasesCollector::Packer(Atlas atlas) const {
    switch (atlas) {
        case Atlas::UIAtlas:
            return uiSpritesPacker;
        case Atlas::GoodsAtlas:
            return goodsSpritesPacker;
        case Atlas::OnMapElementsAtlas:
            return onMapElementsPacker;
        case Atlas::LangugagesAtlas:
            return langugagesIconsSpritesPacker;
        case Atlas::TroopsFramesAtlas:
            return troopsFramesPacker;
        case Atlas::MapsAtlas:
            return mapsPacker;
        case Atlas::MapsLowAtlas:
            return mapsLowPacker;
        case Atlas::AchievementsIconsAtlas:
            return achievementsIconsPacker;
        case Atlas::CrosspromotionPacker:
            return crosspromotionPacker;
    }
    return nullptr;
}

// Looks for the registered collector, and instantiates the template when there is none. The result
// can be null, so callers must check it.
TarqAtlasesCollector* TarqAtlasesCollector::Instance() {
    if (TarqAtlasesCollector* current = engine::Singleton<TarqAtlasesCollector>::Get()) return current;
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) return nullptr;
    // Registered once for each engine, and found again when a later scene needs a collector.
    if (running->templates().Find(TemplatePath) == nullptr)
        running->templates().Register(TemplatePath, BuildCollector);
    engine::Instantiate(TemplatePath);
    // Asks the singleton again, because the new object registers itself in Awake rather than being
    // returned from here.
    TarqAtlasesCollector* made = engine::Singleton<TarqAtlasesCollector>::Get();
    if (made != nullptr) engine::Log::Info("TarqAtlasesCollector załadowany");
    return made;
}

void TarqAtlasesCollector::Awake() {
    engine::Singleton<TarqAtlasesCollector>::Claim(this);
}

// Ends the registration along with the object, so that Instance does not hand out a destroyed
// collector.
void TarqAtlasesCollector::OnDestroy() {
    engine::Singleton<TarqAtlasesCollector>::Release(this);
}

// Null when there is no engine, no packer or no such sprite. The plain pointer shares no
// ownership, so it does not keep the sprite alive once the atlas is released.
const engine::Sprite* CollectorSpriteAtlases::GetSpriteByName(Atlas atlas, const std::string& name) const {
    TarqAtlasesCollector* collector = TarqAtlasesCollector::Instance();
    TarqSpritePacker* packer = collector ? collector->Packer(atlas) : nullptr;
    return packer ? packer->GetSpriteByName(name).get() : nullptr;
}
