/*
 * Checks the sound index and the Ogg files found in GAME_SOUNDS_DIR, which must be filled before
 * the tests run. The index is parsed once into a static member that the tests share and only read.
 * One test checks the index itself, two decode the files and measure length, peak, loudness and
 * loop seam, and the rest load and play them through engine::MixerAudioDevice on a dummy audio
 * driver.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/MixerAudioDevice.h"
#include "tools/soundgen/Analysis.h"
#include "tools/soundgen/OggFile.h"

namespace soundgen {
namespace {

namespace fs = std::filesystem;

// What the build made, read back as the game will read it.
class GeneratedSounds : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. A failed assertion returns before the parse
    // and leaves index_ null, so the at() calls in the tests would then throw.
    static void SetUpTestSuite() {
        std::ifstream in(fs::path(GAME_SOUNDS_DIR) / "sounds.json");
        ASSERT_TRUE(in) << "no sounds.json in " << GAME_SOUNDS_DIR;
        index_ = nlohmann::json::parse(in);
    }
    static Audio Decode(const std::string& file) {
        std::string error;
        auto audio = ReadOgg((fs::path(GAME_SOUNDS_DIR) / file).string(), error);
        EXPECT_TRUE(audio) << error;
        // A failed decode is recorded above without ending the test, and the empty Audio lets the
        // caller go on to the next file.
        return audio.value_or(Audio{});
    }
    // nlohmann::json keeps object keys sorted by default, so the files come list by list in key
    // order, those of "match" ahead of those of "menu".
    static std::vector<std::string> MusicFiles() {
        std::vector<std::string> files;
        for (const auto& [list, names] : index_.at("music").items()) {
            for (const auto& n : names) files.push_back(n.get<std::string>());
        }
        return files;
    }
    static inline nlohmann::json index_;
};

TEST_F(GeneratedSounds, EverySoundTypeHasItsClip) {
    // The order matters: the entry at position i must carry the value i + 1, so Click is 1,
    // BidConfirm 15 and GameEnd 18.
    const std::vector<std::string> names{
        "Click",         "CardSelection",       "PopUpShow",        "PopUpHide",        "SelectArmies",
        "MoveArmies",    "SailArmies",          "DestroyArmies",    "PlaceNewArmies",   "BuildCity",
        "ConquerRegion", "ConquerContinent",    "DecreaseBidValue", "IncreaseBidValue", "BidConfirm",
        "EndBid",        "CoinsChestExplosion", "GameEnd"};
    const auto& types = index_.at("types");
    // An assertion rather than an expectation, because the loop below indexes types by the length
    // of names.
    ASSERT_EQ(types.size(), names.size());
    std::map<std::string, std::string> fileOf;
    std::set<std::string> clips;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(types[i].at("value"), static_cast<int>(i) + 1);
        EXPECT_EQ(types[i].at("type"), names[i]);
        fileOf[names[i]] = types[i].at("file");
        clips.insert(types[i].at("clip").get<std::string>());
    }
    // Eighteen types, seventeen clips: confirming a bid sounds as a click does.
    EXPECT_EQ(clips.size(), 17u);
    EXPECT_EQ(fileOf["BidConfirm"], fileOf["Click"]);
    EXPECT_EQ(fileOf["PlaceNewArmies"], "recruitArmies.ogg");
    EXPECT_FALSE(index_.at("music").at("menu").empty());
    EXPECT_GE(index_.at("music").at("match").size(), 2u);
}

TEST_F(GeneratedSounds, EffectsPeakUnderOneDbAndMatchInLoudness) {
    // A set, so a file shared by several types, as Click and BidConfirm share one, is decoded and
    // measured once.
    std::set<std::string> files;
    for (const auto& t : index_.at("types")) files.insert(t.at("file").get<std::string>());
    // Starting points for a running minimum and maximum; a first loudness between -100 and 0
    // replaces both.
    double quietest = 0, loudest = -100;
    for (const std::string& f : files) {
        const Audio a = Decode(f);
        EXPECT_EQ(a.channels, 2) << f;
        EXPECT_GT(a.seconds(), 0.05) << f;
        EXPECT_LT(a.seconds(), 6.0) << f;
        EXPECT_LT(PeakDbfs(a), -1.0) << f;
        const double loudness = MomentaryMaxLufs(a);
        EXPECT_GT(loudness, -30) << f << " is nearly silent";
        quietest = std::min(quietest, loudness);
        loudest = std::max(loudest, loudness);
    }
    // The spread is taken over all effects together: with the loudest at -18 the quietest may be
    // no lower than -21.
    EXPECT_LE(loudest - quietest, 3.0);
}

TEST_F(GeneratedSounds, MusicLoopsSeamlesslyUnderOneDb) {
    for (const std::string& f : MusicFiles()) {
        const Audio a = Decode(f);
        EXPECT_EQ(a.channels, 2) << f;
        EXPECT_GT(a.seconds(), 15.0) << f;
        EXPECT_LT(PeakDbfs(a), -1.0) << f;
        // Music is measured over its whole length, while the effects above are compared by their
        // loudest moment.
        EXPECT_GT(IntegratedLufs(a), -30) << f;
        const LoopSeam seam = MeasureSeam(a);
        EXPECT_TRUE(IsSeamless(seam))
            << f << ": seam step " << seam.seamStep << ", typical " << seam.typicalStep << ", start "
            << seam.startRmsDb << " dB, end " << seam.endRmsDb << " dB";
    }
}

TEST_F(GeneratedSounds, EveryIndexedFileLoadsThroughTheEngine) {
    // No sound card is needed: SDL's dummy driver takes the place of one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver name must be in the environment before the device is built, because SDL reads it
    // when audio is initialised.
    engine::MixerAudioDevice device;
    ASSERT_TRUE(device.ok()) << "the dummy audio driver did not open";
    std::set<std::string> effects;
    for (const auto& t : index_.at("types")) effects.insert(t.at("file").get<std::string>());
    const auto path = [](const std::string& f) { return (fs::path(GAME_SOUNDS_DIR) / f).string(); };
    for (const std::string& f : effects) {
        const auto clip = device.LoadClip(path(f));
        ASSERT_TRUE(clip) << f;
        const int voice = device.Play(*clip, 0.5f, false);
        EXPECT_GE(voice, 0) << f;
        // Stopping each voice before the next clip keeps the result independent of how many can
        // sound at once.
        device.Stop(voice);
    }
    // The music as the scenes open it: streamed.
    for (const std::string& f : MusicFiles()) {
        const auto clip = device.LoadStream(path(f));
        ASSERT_TRUE(clip) << f;
        EXPECT_TRUE(clip->streamed);
        // Played as a loop, so the piece cannot run out before IsPlaying is asked.
        const int voice = device.Play(*clip, 0.5f, true);
        EXPECT_TRUE(device.IsPlaying(voice)) << f;
        device.Stop(voice);
        EXPECT_FALSE(device.IsPlaying(voice)) << f;
    }
}

// A scene change starts the new scene's music before the old scene's source stops its own: that stop must
// not end the new piece, and effects play on beside it.
TEST_F(GeneratedSounds, AStreamReplacesTheOneBeforeItAndOutlivesItsStop) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::MixerAudioDevice device;
    ASSERT_TRUE(device.ok());
    const auto music = MusicFiles();
    ASSERT_GE(music.size(), 2u);
    const auto path = [](const std::string& f) { return (fs::path(GAME_SOUNDS_DIR) / f).string(); };
    // Any two different pieces serve here; what matters is that the second starts while the first
    // still plays.
    const auto menu = device.LoadStream(path(music[0]));
    const auto match = device.LoadStream(path(music[1]));
    const auto click = device.LoadClip(path(index_.at("types").at(0).at("file").get<std::string>()));
    ASSERT_TRUE(menu && match && click);
    const int first = device.Play(*menu, 0.7f, true);
    const int second = device.Play(*match, 0.7f, true);
    EXPECT_NE(first, second);
    EXPECT_FALSE(device.IsPlaying(first));
    EXPECT_TRUE(device.IsPlaying(second));
    // Both calls use the voice number of the replaced piece. They must do nothing to the second
    // one, which works only because the two numbers differ.
    device.Stop(first);
    device.SetVolume(first, 0);
    EXPECT_TRUE(device.IsPlaying(second));
    // The click is looped, as a single short one might end before the checks below.
    const int effect = device.Play(*click, 1, true);
    EXPECT_TRUE(device.IsPlaying(effect));
    EXPECT_TRUE(device.IsPlaying(second));
    device.Stop(effect);
    EXPECT_TRUE(device.IsPlaying(second));
    device.Stop(second);
    EXPECT_FALSE(device.IsPlaying(second));
}

TEST_F(GeneratedSounds, AFileThatIsNoMusicIsRefused) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::MixerAudioDevice device;
    ASSERT_TRUE(device.ok());
    const fs::path bad = fs::temp_directory_path() / ("not-music-" + std::to_string(::getpid()) + ".ogg");
    // The text begins with OggS, the mark that opens every Ogg page, so looking at the first four
    // bytes alone would not be enough to refuse it.
    std::ofstream(bad) << "OggS but not really";
    EXPECT_EQ(device.LoadStream(bad.string()), nullptr);
    EXPECT_EQ(device.LoadStream((fs::path(GAME_SOUNDS_DIR) / "absent.ogg").string()), nullptr);
    fs::remove(bad);
}

}  // namespace
}  // namespace soundgen
