/*
 * Tests the art tools and their results: palette colours against the game's constants, pixels of
 * the packed atlases, and the refusal of broken sources. The palette, SvgCheck and hand-drawn
 * tests call library code directly, while the atlaspack and assetcheck tests start the built
 * programs through the shell and judge them by exit code, stderr and the files left behind. Tests
 * that write files use a folder in the system's temporary directory, named with the process id,
 * and remove it afterwards. The crest and assetcheck tests read the built atlases, so those must
 * exist first.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "rules/GlobalConsts.h"
#include "tools/artgen/HandDrawn.h"
#include "tools/artgen/Palette.h"
#include "tools/atlaspack/SvgCheck.h"

namespace {

namespace fs = std::filesystem;

artgen::Palette LoadPalette() {
    std::string error;
    auto p = artgen::Palette::Load(std::string(GAME_ASSETS_DIR) + "/art/palette.json", &error);
    // A failed load is recorded here without stopping the test, since an ASSERT can't be used in a
    // function that returns a value. The caller then goes on with an empty palette.
    EXPECT_TRUE(p) << error;
    return p ? *p : artgen::Palette{};
}

// Expects "#RRGGBB" and skips the first character: "#FF8000" gives 255, 128, 0.
std::array<int, 3> Bytes(const std::string& hex) {
    return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
            std::stoi(hex.substr(5, 2), nullptr, 16)};
}

// Rounds instead of truncating, because a byte stored as a fraction can come back slightly below
// its whole number. A channel of 0.5 is 127.5 and becomes 128.
std::array<int, 3> Bytes(const engine::Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

TEST(Palette, PlayerAndGoodColoursAreTheGames) {
    const auto p = LoadPalette();
    // Stops here if the palette failed to load; otherwise the loop would have nothing to compare
    // and would pass.
    ASSERT_EQ(p.players.size(), 5u);
    for (const auto& set : p.players) {
        // The set's number is used directly as the enum value, so renumbering the sets in the
        // palette would pair them with the wrong colours.
        const auto colour = static_cast<PlayerColor>(set.set);
        EXPECT_EQ(Bytes(set.main), Bytes(GlobalConsts::GetColorFromPlayerColor(colour))) << set.name;
        EXPECT_EQ(Bytes(set.ink), Bytes(GlobalConsts::GetContentColorForPlayerColorAsBackground(colour)))
            << set.name;
    }
    const std::pair<const char*, GoodType> goods[] = {{"ruby", GoodType::Ruby},
                                                      {"coal", GoodType::Coal},
                                                      {"tree", GoodType::Tree},
                                                      {"iron", GoodType::Iron},
                                                      {"carrot", GoodType::Carrot}};
    for (const auto& [name, type] : goods) {
        // A good missing from the palette makes at() throw, which the test framework reports as a
        // failure.
        EXPECT_EQ(Bytes(p.goods.at(name).main), Bytes(GlobalConsts::GetColorFromGoodType(type))) << name;
    }
}

// The style guide shows exactly the palette's colours: none missing, none of its own.
TEST(Palette, StyleGuideListsTheSameColours) {
    std::ifstream palIn(std::string(GAME_ASSETS_DIR) + "/art/palette.json");
    std::ifstream docIn(std::string(GAME_ASSETS_DIR) + "/art/STYLE.md");
    std::stringstream pal, doc;
    pal << palIn.rdbuf();
    doc << docIn.rdbuf();
    auto colours = [](const std::string& text) {
        // Collecting into a set of upper-case strings makes letter case and repeats irrelevant:
        // "#ff0000" and "#FF0000" count as one colour.
        std::set<std::string> out;
        static const std::regex hex("#[0-9A-Fa-f]{6}");
        for (std::sregex_iterator it(text.begin(), text.end(), hex), end; it != end; ++it) {
            std::string h = it->str();
            for (auto& ch : h) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            out.insert(h);
        }
        return out;
    };
    // Two files that could not be read would both give an empty set and compare equal, so an empty
    // palette is ruled out first.
    ASSERT_FALSE(colours(pal.str()).empty());
    EXPECT_EQ(colours(doc.str()), colours(pal.str()));
}

// Each colour set's main fill, as drawn into the packed interface atlas, is the game's player colour.
TEST(PackedArt, CrestsAreFilledWithTheirPlayerColour) {
    const fs::path dir = fs::path(GAME_BUILT_ASSETS_DIR) / "atlases";
    std::ifstream in(dir / "UIAtlas.json");
    ASSERT_TRUE(in) << "the atlases are built by the default target";
    const auto doc = nlohmann::json::parse(in);
    SDL_Surface* raw = IMG_Load((dir / "UIAtlas.png").string().c_str());
    ASSERT_NE(raw, nullptr);
    // In RGBA32 the bytes lie in memory as red, green, blue, alpha on any platform, which the q[0]
    // to q[3] reads below rely on.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    for (int set = 1; set <= 5; ++set) {
        for (const std::string prefix : {"ic_shield_player", "ic_online_player"}) {
            const auto name = prefix + std::to_string(set);
            const auto it = std::find_if(doc["sprites"].begin(), doc["sprites"].end(),
                                         [&](const auto& s) { return s["name"] == name; });
            ASSERT_NE(it, doc["sprites"].end()) << name;
            const int x = (*it)["rect"][0], y = (*it)["rect"][1], w = (*it)["rect"][2];
            // Inside the shield's left half, below its light band, above its emblem.
            const int px = x + w * 44 / 128, py = y + w * 54 / 128;
            // A row takes pitch bytes, which may be more than width times 4 because of padding.
            const auto* q = static_cast<const unsigned char*>(img->pixels) + py * img->pitch + px * 4;
            const auto want = Bytes(GlobalConsts::GetColorFromPlayerColor(static_cast<PlayerColor>(set)));
            // The extra parentheses keep the macro from splitting the array at its commas. The
            // match is exact, so the point must lie in the flat fill, away from blended edges.
            EXPECT_EQ((std::array<int, 3>{q[0], q[1], q[2]}), want) << name;
            EXPECT_EQ(q[3], 255) << name;
        }
    }
    SDL_FreeSurface(img);
}

// Each source has one kind of fault, and the message has to contain the given reason. The first
// case puts the bad closing tag after two newlines, which proves that lines are counted from 1.
TEST(SvgCheck, RefusesBrokenSourcesWithTheirLine) {
    struct Case {
        const char* svg;
        const char* reason;
    };
    const Case cases[] = {
        {"<svg width=\"10\" height=\"10\">\n<path d=\"M0 0\">\n</svg>", "line 3: </svg> closes <path>"},
        {"<svg width=\"10\" height=\"10\"><rect x=1 y=\"1\"/></svg>", "unquoted value of x"},
        {"<svg width=\"10\"></svg>", "needs a height"},
        {"<svg width=\"10\" height=\"ten\"></svg>", "needs a height"},
        {"<g width=\"10\" height=\"10\"></g>", "not <svg>"},
        {"<svg width=\"10\" height=\"10\"><g>", "<g> is never closed"},
        {"<svg width=\"10\" height=\"10\"><rect x=\"1\" x=\"2\"/></svg>", "x twice"},
        {"<svg width=\"10\" height=\"10\"></svg><svg/>", "content after the root"},
        {"", "no <svg>"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(atlaspack::CheckSvg(c.svg, &error)) << c.svg;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.svg << " -> " << error;
    }
    std::string error;
    // The accepted source covers what must be tolerated: an XML declaration and a comment before
    // the root, a "px" unit, an empty element, and an attribute value broken over two literals
    // that arrives as "0.5 0".
    const auto ok = atlaspack::CheckSvg(
        "<?xml version=\"1.0\"?><!-- a --><svg width=\"12px\" height=\"7\" data-pivot=\"0.5 "
        "0\"><g><rect/></g></svg>",
        &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->width, 12);
    EXPECT_EQ(ok->height, 7);
    EXPECT_EQ(ok->attributes.at("data-pivot"), "0.5 0");
}

// Gives each test an empty source tree with one subfolder, Small, whose name becomes the name of
// the index and image. The process id keeps test processes running at the same time apart.
class AtlaspackRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("atlaspack_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "in" / "Small");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the program's exit code, or -1 if it did not end normally, for instance when a
    // signal killed it. Stderr goes through a file because std::system hands back only a status,
    // and that status has to be unpacked with the wait macros.
    int Run(std::string& err) {
        const auto errFile = dir / "err.txt";
        const std::string cmd = std::string(ATLASPACK_PATH) + " --in " + (dir / "in").string() + " --out " +
                                (dir / "out").string() + " >/dev/null 2>" + errFile.string();
        const int rc = std::system(cmd.c_str());
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        err = ss.str();
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    fs::path dir;
};

TEST_F(AtlaspackRun, PacksSourcesIntoAnIndexInsideItsImage) {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the program reads it.
    std::ofstream(dir / "in" / "Small" / "dot.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" data-pivot=\"0.5 0\">"
           "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#FF0000\"/></svg>";
    std::ofstream(dir / "in" / "Small" / "box.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"30\">"
           "<rect x=\"0\" y=\"0\" width=\"8\" height=\"30\" fill=\"#00FF00\"/></svg>";
    std::string err;
    ASSERT_EQ(Run(err), 0) << err;
    std::ifstream in(dir / "out" / "Small.json");
    const auto doc = nlohmann::json::parse(in);
    SDL_Surface* img = IMG_Load((dir / "out" / "Small.png").string().c_str());
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(doc["sprites"].size(), 2u);
    for (const auto& s : doc["sprites"]) {
        const int x = s["rect"][0], y = s["rect"][1], w = s["rect"][2], h = s["rect"][3];
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= img->w && y + h <= img->h) << s.dump();
        if (s["name"] == "dot") {
            EXPECT_EQ(s["pivot"], nlohmann::json::array({0.5, 0}));
        } else {
            // Checks both sides in one number: 8 by 30 gives 830, while a rotated 30 by 8 would
            // give 3008.
            EXPECT_EQ(w * 100 + h, 8 * 100 + 30);
        }
    }
    SDL_FreeSurface(img);
}

TEST_F(AtlaspackRun, ABrokenSourceFailsNamingItsFile) {
    std::ofstream(dir / "in" / "Small" / "fine.svg")
        << "<svg width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" fill=\"#000000\"/></svg>";
    std::ofstream(dir / "in" / "Small" / "broken.svg")
        << "<svg width=\"8\" height=\"8\"><rect width=\"8\"></svg>";
    std::ofstream(dir / "in" / "Small" / "empty.svg") << "<svg width=\"8\" height=\"8\"></svg>";
    std::string err;
    // One good and two bad sources share the folder. Both bad ones must be named in a single run,
    // so the program may not stop at the first, and the good one must not lead to an index being
    // written.
    EXPECT_EQ(Run(err), 1);
    EXPECT_NE(err.find("broken.svg: line 1: </svg> closes <rect>"), std::string::npos) << err;
    EXPECT_NE(err.find("empty.svg: draws nothing"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "out" / "Small.json"));
}

}  // namespace

namespace {

// Hand-drawn sources in a folder of their own, copied with their colours filled in.
class HandDrawnCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("handdrawn_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "art" / "Menu");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writing to the same name again replaces the old text, so a test can try several sources in
    // turn with one bad file present at a time.
    fs::path Source(const std::string& file, const std::string& text) {
        std::ofstream(dir / "art" / "Menu" / file) << text;
        return dir / "art" / "Menu" / file;
    }
    fs::path dir;
    artgen::Palette palette = LoadPalette();
};

TEST_F(HandDrawnCopy, FillsColourSetsIntoOneFilePerSet) {
    // The {n} in the file name asks for one output per colour set, with the set's number in its
    // place. {main} differs from set to set, while {outline} comes from the neutrals shared by
    // them all.
    Source("pennant{n}.svg",
           "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" fill=\"{main}\" "
           "stroke=\"{outline}\"/></svg>");
    artgen::CopyHandDrawn(dir / "art", palette, dir / "out");
    for (const auto& set : palette.players) {
        std::ifstream in(dir / "out" / "Menu" / ("pennant" + std::to_string(set.set) + ".svg"));
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_NE(ss.str().find("fill=\"" + set.main + "\""), std::string::npos) << set.name;
        EXPECT_NE(ss.str().find("stroke=\"" + palette.neutrals.at("outline") + "\""), std::string::npos);
    }
}

TEST_F(HandDrawnCopy, ABrokenSourceFailsNamingItsFile) {
    // The last source uses a real set colour, yet it is unknown here: without {n} in the file name
    // there is no set to take {main} from. The first pair is spelled out so that the type of the
    // whole list can be deduced.
    for (const auto& [text, reason] :
         {std::pair<std::string, std::string>{"<svg width=\"4\" height=\"4\"><g></svg>", "</svg> closes <g>"},
          {"<svg width=\"4\" height=\"4\"><rect fill=\"{mauve}\"/></svg>", "unknown colour {mauve}"},
          {"<svg width=\"4\" height=\"4\"><rect fill=\"{main}\"/></svg>", "unknown colour {main}"}}) {
        const auto file = Source("bad.svg", text);
        try {
            artgen::CopyHandDrawn(dir / "art", palette, dir / "out");
            // Reached when the copy did not throw; it names the source that got through.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string() + ": "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// assetcheck on a copy of the packed atlases with faults put into their indexes.
TEST(Assetcheck, NamesMissingDuplicatedOutsideAndBlurrySprites) {
    const fs::path from = fs::path(GAME_BUILT_ASSETS_DIR) / "atlases";
    const fs::path dir = fs::temp_directory_path() / ("assetcheck_test_" + std::to_string(::getpid()));
    // Clears what an interrupted run may have left, since fs::copy throws when a target file
    // already exists. Working on a copy leaves the built atlases untouched.
    fs::remove_all(dir);
    fs::copy(from, dir);
    auto edit = [&](const std::string& atlas, auto&& change) {
        std::ifstream in(dir / (atlas + ".json"));
        auto doc = nlohmann::json::parse(in);
        // The file is closed before the same path is opened again for writing.
        in.close();
        change(doc["sprites"]);
        std::ofstream(dir / (atlas + ".json")) << doc.dump();
    };
    // Returns a reference into the document, so assigning through it changes what edit writes
    // back. A sprite no longer in the atlas throws instead of letting its fault go unplanted.
    auto find = [](nlohmann::json& sprites, const std::string& name) -> nlohmann::json& {
        for (auto& s : sprites) {
            if (s["name"] == name) return s;
        }
        throw std::runtime_error("no " + name);
    };
    // Three faults go into this index: one sprite removed, one listed twice and one moved far to
    // the right of the image. The edit below adds a fourth by changing a sprite's pixelsPerUnit,
    // which affects the scale it is drawn at.
    edit("UIAtlas", [&](nlohmann::json& sprites) {
        sprites.erase(
            std::find_if(sprites.begin(), sprites.end(), [](auto& s) { return s["name"] == "btn_skip"; }));
        sprites.push_back(find(sprites, "coin_value0"));
        find(sprites, "listPointer")["rect"][0] = 100000;
    });
    edit("TroopsFramesAtlas",
         [&](nlohmann::json& sprites) { find(sprites, "soldier_3_1_0007")["pixelsPerUnit"] = 60; });
    const auto err = dir / "err.txt";
    const std::string cmd =
        std::string(ASSETCHECK_PATH) + " --atlases " + dir.string() + " >/dev/null 2>" + err.string();
    const int rc = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    // The output is already in memory, so the folder can go before the checks run.
    fs::remove_all(dir);
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
    // Each planted fault must be named in the same run; their order doesn't matter.
    for (const char* line :
         {"missing UIAtlas/btn_skip", "UIAtlas: coin_value0 twice",
          "UIAtlas: listPointer lies outside its image", "TroopsFramesAtlas: soldier_3_1_0007 is drawn at"}) {
        EXPECT_NE(ss.str().find(line), std::string::npos) << line << "\n" << ss.str();
    }
}

}  // namespace
