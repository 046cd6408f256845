/*
 * Tests how sprite atlases are found, read, replaced by placeholders and released. A collector
 * object belongs to a scene and hands out packers, which read their files at the first lookup by
 * name; the rules reach the same sprites through a hook set in the fixture. The folder and the
 * record of loaded atlases are static and outlive a single test, so the fixture resets them before
 * and after. Files must therefore be in the folder before a test makes its first lookup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"
#include "rules/GlobalConsts.h"

namespace {

namespace fs = std::filesystem;
using Atlas = SpriteAtlases::Atlas;

// Compares whole lines, so a message with anything before or after the text is not counted.
int Count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

class AtlasesTest : public ::testing::Test {
  protected:
    AtlasesTest() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        folder = fs::temp_directory_path() / ("atlases-test-" + std::to_string(::getpid()));
        // A run that was cut short may have left a folder under the same process id, and its files
        // would be read as this test's atlases.
        fs::remove_all(folder);
        fs::create_directories(folder);
        TarqAtlasesCollector::SetAtlasesFolder(folder.string());
        TarqAtlasesCollector::ForgetLoadedAtlases();
        engine.scenes().Register("First", [](engine::Scene&) {});
        engine.scenes().Register("Second", [](engine::Scene&) {});
        engine.scenes().LoadScene("First");
        engine.clock().step(0.1f);
        SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
    }
    ~AtlasesTest() override {
        // A destructor's body runs before the members are destroyed, so the hook is taken away
        // while the engine still exists.
        SpriteAtlases::SetCurrent(nullptr);
        TarqAtlasesCollector::SetAtlasesFolder("");
        TarqAtlasesCollector::ForgetLoadedAtlases();
        fs::remove_all(folder);
    }
    fs::path folder;
    engine::Engine engine;
};

TEST_F(AtlasesTest, OneCollectorPerSceneAnnouncedOnce) {
    engine::LogCapture log;
    TarqAtlasesCollector* first = TarqAtlasesCollector::Instance();
    ASSERT_NE(first, nullptr);
    // The first call made the collector and later ones find it, as does CreateInstanceIfNeeded, so
    // the message is logged once.
    EXPECT_EQ(TarqAtlasesCollector::Instance(), first);
    TarqAtlasesCollector::CreateInstanceIfNeeded();
    EXPECT_EQ(Count(log.Infos(), "TarqAtlasesCollector załadowany"), 1);
    EXPECT_EQ(engine.FindObjectsOfType<TarqAtlasesCollector>().size(), 1u);
    EXPECT_EQ(first->gameObject()->name(), "Atlases Collector");

    // A second copy of the template removes itself.
    engine::Instantiate(TarqAtlasesCollector::TemplatePath);
    // The extra copy is gone only after a frame has run, so the count is taken after this step.
    engine.clock().step(0.1f);
    EXPECT_EQ(engine.FindObjectsOfType<TarqAtlasesCollector>().size(), 1u);
    EXPECT_EQ(TarqAtlasesCollector::Instance(), first);

    engine.scenes().LoadScene("Second");
    engine.clock().step(0.1f);
    // Looked up through the engine, since asking for Instance would create the new collector and
    // hide that the old one went with its scene.
    EXPECT_TRUE(engine.FindObjectsOfType<TarqAtlasesCollector>().empty());
    TarqAtlasesCollector* second = TarqAtlasesCollector::Instance();
    ASSERT_NE(second, nullptr);
    // One message from each scene's collector, which leaves no room for one from the copy that
    // removed itself.
    EXPECT_EQ(Count(log.Infos(), "TarqAtlasesCollector załadowany"), 2);
}

TEST_F(AtlasesTest, MissingAtlasFilesGivePlaceholdersOfTheNamesTheGameAsksFor) {
    engine::LogCapture log;
    TarqAtlasesCollector* collector = TarqAtlasesCollector::Instance();
    ASSERT_NE(collector, nullptr);
    EXPECT_TRUE(log.Warnings().empty()) << "an atlas is read at its first lookup";
    const TarqSpritePacker* packers[] = {collector->UIAtlas(),
                                         collector->GoodsAtlas(),
                                         collector->OnMapElementsAtlas(),
                                         collector->LangugagesAtlas(),
                                         collector->TroopsFramesAtlas(),
                                         collector->MapsAtlas(),
                                         collector->MapsLowAtlas(),
                                         collector->AchievementsIconsAtlas(),
                                         collector->CrosspromotionPacker()};
    for (const auto* packer : packers) {
        ASSERT_NE(packer, nullptr);
        EXPECT_FALSE(packer->IsLoaded());
        // The name is of no interest: the lookup itself, even one that finds nothing, makes the
        // packer read its atlas.
        packer->GetSpriteByName("no such sprite");
        EXPECT_TRUE(packer->IsLoaded());
    }
    EXPECT_EQ(log.Warnings().size(), 9u) << "one warning per atlas";

    // Through the rules' hook, as the game's sprite builders ask.
    struct Probe {
        const char* what;
        // A plain pointer that owns nothing; the atlas has to stay loaded while the probes are
        // checked.
        const engine::Sprite* sprite;
        const char* name;
    };
    const Probe probes[] = {
        {"city of Red", GlobalConsts::GetCitySptiteFromPlayerColor(PlayerColor::Red), "Castle_player1"},
        {"miniature troops of Blue", GlobalConsts::GetTroopsSptiteFromPlayerColor(PlayerColor::Blue, true),
         "soldier_m_3_0_0000"},
        {"joker on the map", GlobalConsts::GetGraphicsSpriteOfGoodOnMap(GoodType::Universal),
         "ic_map_goods_jocer"},
        {"builders' carrot slot", GlobalConsts::GetGraphicsSpriteOfEmptyGoodIcon(GoodType::Carrot),
         "ic_extracard_carrot"},
        {"Korean flag", GlobalConsts::GetGraphicsSpriteOfLanguageIcon(Language::Korean), "btn_language_kr"},
        {"hard computer", GlobalConsts::GetAIIconForPlayerType(PlayerType::AIHard), "ic_ai_hard"},
        {"an achievement without its icon", GlobalConsts::GetAchievementSprite("Conqueror", true),
         "ic_achievements_lock"},
    };
    for (const auto& p : probes) {
        // Stops here on null, because the next line reads the name through the pointer.
        ASSERT_NE(p.sprite, nullptr) << p.what;
        EXPECT_EQ(p.sprite->name, p.name) << p.what;
    }
    EXPECT_NE(collector->MapsLowAtlas()->GetSpriteByName("ic_map_07"), nullptr);
    // Placeholders are kept per atlas: this name was found among the probes above, but goods do
    // not have it.
    EXPECT_EQ(collector->GoodsAtlas()->GetSpriteByName("Castle_player1"), nullptr)
        << "another atlas's sprite";
    // A missing file does not make every name valid. Names outside the known set still give null.
    EXPECT_EQ(collector->UIAtlas()->GetSpriteByName("no such sprite"), nullptr);
    EXPECT_EQ(GlobalConsts::GetGraphicsSpriteOfGood(GoodType::NoGood), nullptr);

    // Loaded once per run: the next scene's collector warns no more.
    log.Clear();
    engine.scenes().LoadScene("Second");
    engine.clock().step(0.1f);
    TarqAtlasesCollector::Instance();
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(AtlasesTest, APackedAtlasIsReadFromTheBuildFolder) {
    // Two squares side by side, red at x 0 and blue at x 32. The JSON written next names them ruby
    // and iron by the same rectangles.
    std::ofstream(folder / "GoodsAtlas.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">)"
        << R"(<rect width="32" height="32" fill="#ff0000"/><rect x="32" width="32" height="32" fill="#0000ff"/></svg>)";
    std::ofstream(folder / "GoodsAtlas.json")
        << R"({"image": "GoodsAtlas.svg", "pixelsPerUnit": 100, "sprites": [)"
        << R"({"name": "ic_goods_ruby", "rect": [0, 0, 32, 32]}, {"name": "ic_goods_iron", "rect": [32, 0, 32, 32]}]})";
    // Text that does not parse, to tell a broken file apart from an absent one.
    std::ofstream(folder / "UIAtlas.json") << "{ not json";
    engine::LogCapture log;
    TarqAtlasesCollector* collector = TarqAtlasesCollector::Instance();
    ASSERT_NE(collector, nullptr);
    const auto ruby = collector->GoodsAtlas()->GetSpriteByName("ic_goods_ruby");
    ASSERT_NE(ruby, nullptr);
    ASSERT_NE(ruby->texture, nullptr);
    EXPECT_EQ(ruby->rect.width, 32);
    // Goes through the rules and not the packer, and x 32 proves that it is the second square.
    EXPECT_EQ(GlobalConsts::GetGraphicsSpriteOfGood(GoodType::Iron)->rect.x, 32);
    // The file holds what the atlas has: no placeholders beside it.
    EXPECT_EQ(collector->GoodsAtlas()->GetSpriteByName("ic_goods_coal"), nullptr);
    // An unreadable file gives placeholders and says so.
    EXPECT_NE(collector->UIAtlas()->GetSpriteByName("ic_shield_player1"), nullptr);
    bool toldAboutUi = false;
    // Looks for part of the line, so the check holds whatever path or cause stands around it.
    for (const auto& line : log.Warnings())
        toldAboutUi |= line.find("UIAtlas.json cannot be read") != std::string::npos;
    EXPECT_TRUE(toldAboutUi);
    EXPECT_EQ(log.Warnings().size(), 2u) << "the unreadable one; the absent ones are never asked for";
}

TEST_F(AtlasesTest, AReleasedAtlasFreesItsPictureAndIsReadAgainWhenAskedFor) {
    std::ofstream(folder / "MapsLowAtlas.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><rect width="32" height="32"/></svg>)";
    std::ofstream(folder / "MapsLowAtlas.json")
        << R"({"image": "MapsLowAtlas.svg", "sprites": [{"name": "ic_map_01", "rect": [0, 0, 32, 32]}]})";
    TarqAtlasesCollector* collector = TarqAtlasesCollector::Instance();
    ASSERT_NE(collector, nullptr);
    // Watches the texture without keeping it alive, so it can tell whether anyone else still does.
    std::weak_ptr<engine::Texture> picture;
    {
        // The block ends this pointer's life before the release; held any longer, the sprite would
        // keep its texture and the later check would fail.
        const auto map = collector->MapsLowAtlas()->GetSpriteByName("ic_map_01");
        ASSERT_NE(map, nullptr);
        picture = map->texture;
    }
    EXPECT_FALSE(picture.expired()) << "held by the atlas";
    TarqAtlasesCollector::ReleaseAtlas(Atlas::MapsLowAtlas);
    // Asking whether the atlas is loaded does not load it; the lookup below does, through the same
    // collector.
    EXPECT_FALSE(collector->MapsLowAtlas()->IsLoaded());
    EXPECT_TRUE(picture.expired()) << "nothing shows it any more";
    const auto again = collector->MapsLowAtlas()->GetSpriteByName("ic_map_01");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->texture, nullptr);
}

// Uses no fixture, so no engine is created here. Both the collector and the sprite lookup have to
// answer null without one.
TEST(AtlasesWithoutEngine, AskingWithoutARunningEngineGivesNone) {
    EXPECT_EQ(TarqAtlasesCollector::Instance(), nullptr);
    EXPECT_EQ(CollectorSpriteAtlases().GetSpriteByName(Atlas::UIAtlas, "ic_ai_hard"), nullptr);
}

}  // namespace
