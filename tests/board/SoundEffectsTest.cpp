/*
 * Drives the sound-effects player and the soundtrack randomizer against a recording audio device,
 * so what would be heard is checked as lines of text such as "play click 0.50 once". The fixture
 * writes a small index into a temporary folder and points the player at it; each test then creates
 * a player, triggers sounds and reads back the device's log. Folder, store, player and volume
 * handlers are process-wide state, which is why the fixture's destructor puts them back. Clearing
 * the log just before the action under test matters, because loading clips is logged as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "board/FxSingleton.h"
#include "board/GamePlayeSoundtrackRandomizer.h"
#include "engine/AudioSource.h"
#include "engine/EngineFixture.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "frame/PrefsFixture.h"

using engine::GameObject;
namespace fs = std::filesystem;

namespace {

// A sound index with every effect but the game-end clip, which the index leaves out.
class SoundFxTest : public EngineTest {
  protected:
    // The raw device pointer is taken before ownership moves to the engine, so tests can go on
    // reading the log. The process id in the folder name keeps test processes running at the same
    // time out of each other's files.
    SoundFxTest() {
        auto fake = std::make_unique<engine::RecordingAudioDevice>();
        device = fake.get();
        engine.SetAudioDevice(std::move(fake));
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
        folder = fs::temp_directory_path() / ("soundfx-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::ofstream index(folder / "sounds.json");
        index << R"({"types": [)";
        const char* clips[] = {"clickClip",
                               "cardSelectionClip",
                               "popUpShowClip",
                               "popUpHideClip",
                               "selectArmiesClip",
                               "moveArmiesClip",
                               "sailArmiesClip",
                               "destroyArmiesClip",
                               "recruitArmiesClip",
                               "buildCityClip",
                               "conquerRegionClip",
                               "conquerContinentClip",
                               "decreaseBidValueClip",
                               "increaseBidValueClip",
                               "endBidClip",
                               "coinsChestExplosionClip"};
        bool first = true;
        for (const char* c : clips) {
            std::string file = c;
            // Dropping the last four characters removes "Clip": "clickClip" becomes "click" and
            // its file "click.ogg". The tests then expect the bare name in the play lines.
            file = file.substr(0, file.size() - 4);
            // The comma goes before each entry but the first, as JSON allows none after the last.
            index << (first ? "" : ",") << R"({"clip": ")" << c << R"(", "file": ")" << file << R"(.ogg"})";
            first = false;
        }
        // The stream is still open here, and its text is certain to be on disk only once the
        // constructor ends and closes it. Players are therefore created in the test bodies.
        index << "]}\n";
        FxSingleton::SetSoundsFolder(folder.string());
    }
    // These settings are static and outlive the fixture, so whatever stayed set would leak into
    // the next test. The removal reports failure through the error code, since an exception must
    // not leave a destructor.
    ~SoundFxTest() override {
        FxSingleton::SetSoundsFolder("");
        SoundEffects::Player = nullptr;
        GlobalPrefs::SetStore(nullptr);
        GlobalPrefs::OnSoundFxOnPrefsChanged.Clear();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // The play lines the device saw since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test that leaves out load and stream lines.
        for (const std::string& line : device->calls())
            if (line.rfind("play ", 0) == 0) out.push_back(line);
        // The whole log is emptied, not just the lines returned, so successive calls never report
        // a sound twice.
        device->ClearCalls();
        return out;
    }

    // Not owned: the engine holds the device, and this pointer is good only as long as the engine
    // keeps it.
    engine::RecordingAudioDevice* device;
    std::shared_ptr<SpyStore> store;
    fs::path folder;
};

TEST_F(SoundFxTest, EachTypePlaysItsClipOnceAtTheEffectsVolume) {
    FxSingleton::Install();
    GlobalPrefs::SoundFxVolume(0.5f);
    device->ClearCalls();
    // The type is a plain int so that the table can also hold numbers expected to stay silent,
    // such as 19 and -1.
    struct Case {
        int type;
        const char* played;  // null: nothing
    };
    const Case cases[] = {
        {0, nullptr},
        {1, "play click 0.50 once"},
        {2, "play cardSelection 0.50 once"},
        {9, "play recruitArmies 0.50 once"},
        {14, "play increaseBidValue 0.50 once"},
        {15, "play click 0.50 once"},  // BidConfirm shares the click clip
        {16, "play endBid 0.50 once"},
        {17, "play coinsChestExplosion 0.50 once"},
        {18, nullptr},  // its clip is missing from the index: silent
        {19, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        // Goes through the static entry point that game code can call without a player at hand,
        // which is why the player is installed first.
        SoundEffects::PlayFx(static_cast<SoundType>(c.type));
        const auto played = Played();
        if (c.played == nullptr) {
            EXPECT_TRUE(played.empty()) << "type " << c.type;
        } else {
            // Comparing the whole list means that a sound played twice fails just as a wrong clip
            // or volume does.
            EXPECT_EQ(played, std::vector<std::string>{c.played}) << "type " << c.type;
        }
    }
}

// The first click plays at 0.95, the volume in force before the test sets one. No frame passes
// between the two identical end-bid sounds, and both must be logged. At volume 0 the sound is
// still started, at 0.00, rather than skipped.
TEST_F(SoundFxTest, VolumeChangeAppliesToTheNextSoundAndTwoInOneFrameBothPlay) {
    FxSingleton* fx = FxSingleton::Instance();
    ASSERT_NE(fx, nullptr);
    device->ClearCalls();
    fx->PlayFx(SoundType::Click);
    GlobalPrefs::SoundFxVolume(0.25f);
    fx->PlayFx(SoundType::EndBid);
    fx->PlayFx(SoundType::EndBid);
    GlobalPrefs::SoundFxVolume(0.f);
    fx->PlayFx(SoundType::Click);
    EXPECT_EQ(Played(), (std::vector<std::string>{"play click 0.95 once", "play endBid 0.25 once",
                                                  "play endBid 0.25 once", "play click 0.00 once"}));
    EXPECT_EQ(fx->endBidClip->name, "endBid");

    // The music plays on a source of its own, which the effects volume leaves alone.
    auto* music = GameObject::Create("music")->AddComponent<engine::AudioSource>();
    music->clip = device->LoadClip("theme.ogg");
    music->loop = true;
    music->volume = 0.4f;
    music->Play();
    // Removes the lines for loading and starting the music, so that the empty log below speaks for
    // the volume change alone.
    device->ClearCalls();
    GlobalPrefs::SoundFxVolume(0.1f);
    EXPECT_TRUE(device->calls().empty());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundFxTest, TheFirstPlayerSurvivesASceneChangeAndALaterOneDestroysItself) {
    engine.scenes().Register("GamePlay", [](engine::Scene&) {});
    FxSingleton* first = FxSingleton::Instance();
    ASSERT_NE(first, nullptr);
    // The reference turns false when its object is destroyed, whereas a raw pointer would not show
    // it. It is asserted before the address is compared.
    engine::Ref<FxSingleton> firstRef(first);
    engine.scenes().LoadScene("GamePlay");
    Step();
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(FxSingleton::Instance(), first);

    // Instantiating the template directly gets round Instance(), which would hand back the
    // existing player, and so really makes a second one.
    GameObject* second = engine::Instantiate(FxSingleton::TemplatePath);
    engine::Ref<GameObject> secondRef(second);
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(FxSingleton::Instance(), first);
    // One volume handler only: the destroyed copy left none behind.
    EXPECT_EQ(GlobalPrefs::OnSoundFxOnPrefsChanged.SubscriberCount(), 1u);

    // The surviving player must drop its own handler too, or a later volume change would call into
    // a destroyed object.
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_EQ(GlobalPrefs::OnSoundFxOnPrefsChanged.SubscriberCount(), 0u);
}

TEST_F(SoundFxTest, WithoutAnIndexOrAnAudioSourceNothingSounds) {
    FxSingleton::SetSoundsFolder((folder / "nowhere").string());
    // Capturing starts before the player is created, because the warning about the absent index
    // comes while it is being set up. The player still exists afterwards, only without clips.
    engine::LogCapture capture;
    FxSingleton* fx = FxSingleton::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(capture.Warnings().size(), 1u);
    fx->PlayFx(SoundType::Click);
    EXPECT_TRUE(Played().empty());

    // The first player has to go before the next is added, as a second one destroys itself while
    // another lives.
    engine::Destroy(fx->gameObject());
    Step();
    auto* bare = GameObject::Create("bare")->AddComponent<FxSingleton>();
    // Here the clip is present and the audio source is what lacks, so silence has the other cause.
    bare->clickClip = device->LoadClip("click.ogg");
    bare->PlayFx(SoundType::Click);
    EXPECT_TRUE(Played().empty());
}

// Checks the generated sounds rather than the fixture's index, and is skipped where they have not
// been generated. The list includes the game-end clip that the fixture leaves out.
TEST_F(SoundFxTest, TheBuildsIndexFillsEveryClipField) {
    FxSingleton::SetSoundsFolder("");
    if (!fs::exists(FxSingleton::SoundsFolder() + "/sounds.json")) GTEST_SKIP() << "sounds not generated";
    FxSingleton* fx = FxSingleton::Instance();
    ASSERT_NE(fx, nullptr);
    for (const char* name :
         {"clickClip", "cardSelectionClip", "popUpShowClip", "popUpHideClip", "selectArmiesClip",
          "moveArmiesClip", "sailArmiesClip", "destroyArmiesClip", "recruitArmiesClip", "buildCityClip",
          "conquerRegionClip", "conquerContinentClip", "decreaseBidValueClip", "increaseBidValueClip",
          "endBidClip", "coinsChestExplosionClip", "gameEndClip"}) {
        auto* field = fx->ClipField(name);
        // The first assertion says the name leads to a field, the second that the field holds a
        // clip. Both must hold before the path is read.
        ASSERT_NE(field, nullptr) << name;
        ASSERT_TRUE(*field) << name;
        EXPECT_TRUE(fs::exists((*field)->path)) << (*field)->path;
    }
}

TEST_F(SoundFxTest, MusicListsComeFromTheIndex) {
    // The temporary stream is destroyed at the end of this statement, so the new index, which
    // replaces the fixture's, is complete on disk before it is read.
    std::ofstream(folder / "sounds.json") << R"({"music": {"match": ["m1.ogg", "../x.ogg", 3, "m2.ogg"]}})";
    device->ClearCalls();
    const auto match = GamePlayeSoundtrackRandomizer::LoadMusicList(folder.string(), "match");
    ASSERT_EQ(match.size(), 2u) << "a name that leaves the folder, or not a name, is skipped";
    EXPECT_EQ(match[0]->name, "m1");
    EXPECT_EQ(match[1]->name, "m2");
    // Opened as streams, not decoded whole while the scene that asks is built.
    EXPECT_TRUE(match[0]->streamed && match[1]->streamed);
    EXPECT_EQ(device->calls(), (std::vector<std::string>{"stream " + (folder / "m1.ogg").string(),
                                                         "stream " + (folder / "m2.ogg").string()}));
    // A list the index does not have and a folder without an index each give an empty list and one
    // warning, two in all.
    engine::LogCapture capture;
    EXPECT_TRUE(GamePlayeSoundtrackRandomizer::LoadMusicList(folder.string(), "menu").empty());
    EXPECT_TRUE(GamePlayeSoundtrackRandomizer::LoadMusicList((folder / "none").string(), "match").empty());
    EXPECT_EQ(capture.Warnings().size(), 2u);
}

TEST_F(SoundFxTest, RandomClipOfAList) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips{device->LoadClip("a.ogg"),
                                                          device->LoadClip("b.ogg")};
    std::vector<std::shared_ptr<engine::AudioClip>> none;
    // A null list and an empty one both give no clip, so callers need not check before asking.
    EXPECT_EQ(FxSingleton::getRandomClipFromList(nullptr), nullptr);
    EXPECT_EQ(FxSingleton::getRandomClipFromList(&none), nullptr);
    std::set<std::string> seen;
    // If the picks are even, the chance that 64 draws from two clips miss one of them is 2 to the
    // power of -63.
    for (int i = 0; i < 64; ++i) seen.insert(FxSingleton::getRandomClipFromList(&clips)->name);
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
}

TEST_F(SoundFxTest, TheSoundtrackStartsOneOfItsClipsOrTheScenesOwn) {
    // A fixed seed makes the picks the same on every run, so that 32 rounds either cover the three
    // clips every time or never.
    engine::Random::Seed(7);
    std::set<std::string> started;
    for (int i = 0; i < 32; ++i) {
        GameObject* music = GameObject::Create("music");
        // The object stays inactive until its source and clips are set, because the randomizer
        // picks and starts a clip on activation.
        music->SetActive(false);
        auto* source = music->AddComponent<engine::AudioSource>();
        source->loop = true;
        source->volume = 0.4f;
        auto* randomizer = music->AddComponent<GamePlayeSoundtrackRandomizer>();
        randomizer->clips = {device->LoadClip("m1.ogg"), device->LoadClip("m2.ogg"),
                             device->LoadClip("m3.ogg")};
        device->ClearCalls();
        music->SetActive(true);
        // The clips were loaded before the log was cleared, so the single line left is the start
        // of the music.
        ASSERT_EQ(device->calls().size(), 1u);
        started.insert(device->calls()[0]);
        engine::Destroy(music);
        Step();
    }
    EXPECT_EQ(started,
              (std::set<std::string>{"play m1 0.40 loop", "play m2 0.40 loop", "play m3 0.40 loop"}));

    // With no clips of its own the randomizer starts the one already on the source. Volume and
    // looping were not set here, hence 1.00 and once.
    GameObject* own = GameObject::Create("own");
    own->SetActive(false);
    auto* source = own->AddComponent<engine::AudioSource>();
    source->clip = device->LoadClip("theme.ogg");
    own->AddComponent<GamePlayeSoundtrackRandomizer>();
    device->ClearCalls();
    own->SetActive(true);
    EXPECT_EQ(device->calls(), std::vector<std::string>{"play theme 1.00 once"});

    engine::LogCapture capture;
    GameObject* silent = GameObject::Create("silent");
    // Without an audio source the component logs one error and removes itself, which the reference
    // shows by turning false.
    engine::Ref<GamePlayeSoundtrackRandomizer> lone(silent->AddComponent<GamePlayeSoundtrackRandomizer>());
    Step();
    EXPECT_EQ(capture.Errors().size(), 1u);
    EXPECT_FALSE(lone);
}

}  // namespace
