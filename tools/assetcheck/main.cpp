// assetcheck: every sprite the game asks for is in its atlas, once, with pixels enough for its largest
// size on a 1920 x 1080 screen; prints per atlas its sprites, texture size and decoded memory. Then the
// texts: every key the code asks for has its English text, and every language every English key with the
// same placeholders, each character in its fonts, and no copy of the English text.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <vector>

#include "rules/GlobalConsts.h"
#include "rules/MapTemplate.h"
#include "rules/SpriteAtlases.h"
#include "tools/assetcheck/TextsCheck.h"

namespace fs = std::filesystem;

namespace {

using Atlas = SpriteAtlases::Atlas;

// These strings have to equal the file stems of the atlas descriptions, since main files each
// atlas under its stem and looks the required sprites up there. An atlas absent from this table
// makes at() throw in the recorder.
const std::map<Atlas, std::string>& AtlasNames() {
    static const std::map<Atlas, std::string> m = {
        {Atlas::UIAtlas, "UIAtlas"},
        {Atlas::GoodsAtlas, "GoodsAtlas"},
        {Atlas::OnMapElementsAtlas, "OnMapElementsAtlas"},
        {Atlas::LangugagesAtlas, "LangugagesAtlas"},
        {Atlas::TroopsFramesAtlas, "TroopsFramesAtlas"},
        {Atlas::MapsAtlas, "MapsAtlas"},
        {Atlas::MapsLowAtlas, "MapsLowAtlas"},
        {Atlas::AchievementsIconsAtlas, "AchievementsIconsAtlas"},
        {Atlas::CrosspromotionPacker, "CrosspromotionPacker"},
    };
    return m;
}

// Installed while the name builders run: it answers nothing and remembers every name asked for.
class RecordingAtlases : public SpriteAtlases {
  public:
    // The method is const, so the set it fills is mutable. Being a set, it keeps one entry however
    // often a name is asked for.
    const engine::Sprite* GetSpriteByName(Atlas atlas, const std::string& name) const override {
        // A value outside a builder's domain asks for the empty name, which is meant to yield nothing.
        if (!name.empty()) asked.insert({AtlasNames().at(atlas), name});
        return nullptr;
    }
    mutable std::set<std::pair<std::string, std::string>> asked;
};

// Pads a frame number to four digits, 7 to "0007", as the frame sprites are named.
std::string Four(int f) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", f);
    return b;
}

// Pads a map number to two digits, 3 to "03", for the map files and the board atlases.
std::string Two(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Every (atlas, sprite) the game asks for.
std::set<std::pair<std::string, std::string>> Required(const fs::path& assets) {
    auto rec = std::make_shared<RecordingAtlases>();
    // From here the name getters of GlobalConsts look their sprites up in the recorder. They are
    // called for that lookup alone and their results are dropped, so the names checked are those
    // the game itself builds.
    SpriteAtlases::SetCurrent(rec);
    // The loops run over the numeric values of the enums, so a value added to an enum has to be
    // added to its bound here or its sprite goes unchecked.
    for (int g = 0; g <= 6; ++g) {
        GlobalConsts::GetGraphicsSpriteOfGood(static_cast<GoodType>(g));
        GlobalConsts::GetGraphicsSpriteOfGoodOnMap(static_cast<GoodType>(g));
        GlobalConsts::GetGraphicsSpriteOfEmptyGoodIcon(static_cast<GoodType>(g));
    }
    for (int a = 0; a <= 9; ++a) GlobalConsts::GetMainGraphicsSpriteOfAction(static_cast<ActionType>(a));
    for (int c = 0; c <= 5; ++c) {
        const auto pc = static_cast<PlayerColor>(c);
        GlobalConsts::GetCrestIconSptiteFromPlayerColor(pc);
        GlobalConsts::GetSmallCrestIconSptiteFromPlayerColor(pc);
        GlobalConsts::GetActivePlayerSptiteFromPlayerColor(pc);
        GlobalConsts::GetPlayerIconSpriteFromPlayerColor(pc);
        // Both values of the flag are asked for, since each may lead to a sprite of its own; the
        // achievements below are treated the same way.
        GlobalConsts::GetTroopsSptiteFromPlayerColor(pc, false);
        GlobalConsts::GetTroopsSptiteFromPlayerColor(pc, true);
        GlobalConsts::GetColorblindMarkerSptiteFromPlayerColor(pc);
        GlobalConsts::GetCitySptiteFromPlayerColor(pc);
    }
    for (int t = 0; t <= 4; ++t) GlobalConsts::GetAIIconForPlayerType(static_cast<PlayerType>(t));
    for (int l = 1; l <= 12; ++l) GlobalConsts::GetGraphicsSpriteOfLanguageIcon(static_cast<Language>(l));
    for (int n = 1; n <= 75; ++n) {
        char id[16];
        // The ids run from A_001 to A_075.
        std::snprintf(id, sizeof id, "A_%03d", n);
        GlobalConsts::GetAchievementSprite(id, false);
        GlobalConsts::GetAchievementSprite(id, true);
    }
    // The recorder is taken out again before the rest is added by hand; the local pointer still
    // holds it, so its set can be copied.
    SpriteAtlases::SetCurrent(nullptr);
    auto need = rec->asked;
    auto add = [&](const std::string& atlas, const std::string& name) { need.insert({atlas, name}); };
    // From here on come names that no recorded call covers: they are spelled out, or built in the
    // same pattern as the code that loads them.
    for (int n = 1; n <= 7; ++n) {
        add("UIAtlas", GlobalConsts::GetMapIconSpriteName(n));
        add("MapsLowAtlas", GlobalConsts::GetMapSpriteName(n));
    }
    // The army frames as the troops view loads them, and the faces' clips.
    const int frames[4] = {23, 46, 40, 23};
    for (int c = 1; c <= 5; ++c) {
        for (int a = 0; a < 4; ++a) {
            for (int f = 0; f < frames[a]; ++f) {
                // For c = 2, a = 1, f = 45 the tail is "2_1_0045", asked for as soldier_ and as
                // soldier_m_. One colour needs 23 + 46 + 40 + 23 = 132 frames of each kind, 264 in
                // all.
                const auto tail = std::to_string(c) + "_" + std::to_string(a) + "_" + Four(f);
                add("TroopsFramesAtlas", "soldier_" + tail);
                add("TroopsFramesAtlas", "soldier_m_" + tail);
            }
        }
        add("Avatars", "player" + std::to_string(c));
        // Only the first frame of each clip, _0000, is required.
        for (int clip = 1; clip <= 3; ++clip)
            add("Avatars", "player" + std::to_string(c) + "_" + std::to_string(clip) + "_0000");
    }
    for (const char* n : {"btn_skip",
                          "btn_confirm",
                          "btn_undo",
                          "coin_value0",
                          "coin_value1",
                          "coin_value2",
                          "coin_value3",
                          "ic_user_region",
                          "ic_user_continent",
                          "ic_user_goods",
                          "listPointer",
                          "ic_remis_money",
                          "goods_progress",
                          "goods_progress_texture",
                          "goods_progress_background",
                          "slider_ic_music_on",
                          "slider_ic_music_off",
                          "slider_ic_effects_on",
                          "slider_ic_effects_off",
                          "slider_01",
                          "texbox_02",
                          "bar_icon_player_unknown",
                          "ic_tiebreak_coins",
                          "ic_tiebreak_troops",
                          "ic_tiebreak_regions",
                          "glow_soft",
                          "ic_menu_home",
                          "ic_menu_restart",
                          "ic_menu_surrender",
                          "ic_menu_replay",
                          "ic_menu_help",
                          "ic_menu_settings",
                          "ic_gameplay_menu_help",
                          "ic_gameplay_menu_settings",
                          "btn_menu_round",
                          "gauge_ring",
                          "banner_last_round",
                          "hint_tail",
                          "ic_timer",
                          "tooltip",
                          "btn_close",
                          "btn_add_ship",
                          "btn_read_more",
                          "ic_card_and",
                          "ic_card_or",
                          "ic_card_anchor",
                          "card_cost_glow"}) {
        add("UIAtlas", n);
    }
    add("CrosspromotionPacker", "img_Promo_Ferrowind");
    add("CrosspromotionPacker", "ic_laucher192_ferrowind");
    // Per map: the board, the glow of every continent, glow and selection of every region, and the
    // city-power icons for every count a city can reach there.
    int maxCityIcon = 1;
    for (int n = 1; n <= 7; ++n) {
        std::string error;
        const auto m = MapTemplate::Load((assets / "maps" / ("map" + Two(n) + ".json")).string(), &error);
        if (!m) {
            std::cerr << "assetcheck: " << error << "\n";
            continue;
        }
        const std::string atlas = "Board" + Two(n);
        add(atlas, "board");
        // The names carry the zero-based positions in the map file, such as glow_c2_r0 for the
        // first region of the third continent, so reordering a map's lists changes which sprite
        // belongs to which region.
        for (std::size_t ci = 0; ci < m->continents.size(); ++ci) {
            add(atlas, "glow_c" + std::to_string(ci));
            for (std::size_t ri = 0; ri < m->continents[ci].regions.size(); ++ri) {
                const auto id = "_c" + std::to_string(ci) + "_r" + std::to_string(ri);
                add(atlas, "glow" + id);
                add(atlas, "selection" + id);
            }
        }
        // Three cities of one player, each worth the map's power, one more for the first on a mountain.
        maxCityIcon = std::max(maxCityIcon, 3 * (m->cityPower - 1) + 1);
    }
    add("OnMapElementsAtlas", "ic_token_castle");
    // The numbered icons begin at 2; with a maximum of 7 this asks for ic_token_castle2 to
    // ic_token_castle7.
    for (int k = 2; k <= maxCityIcon; ++k) add("OnMapElementsAtlas", "ic_token_castle" + std::to_string(k));
    // Sprite names in the window layouts.
    const fs::path ui = assets / "ui";
    // The raw string needs its own delimiter, re, because the pattern itself contains a
    // parenthesis followed by a quote, which would end a plain one. An empty value does not match,
    // so a field left blank asks for nothing.
    static const std::regex spriteField(R"re("(?:sprite|icon)"\s*:\s*"([^"]+)")re");
    add("UIAtlas", "ic_menu_check");  // the menus' toggles
    if (fs::is_directory(ui)) {
        for (const auto& f : fs::directory_iterator(ui)) {
            if (f.path().extension() != ".json") continue;
            std::ifstream in(f.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The layout is searched as text and not parsed, so a sprite or icon field is found at
            // whatever depth it stands. Group 1 is the name without its quotes.
            for (std::sregex_iterator it(text.begin(), text.end(), spriteField), end; it != end; ++it) {
                add("UIAtlas", (*it)[1]);
            }
        }
    }
    return need;
}

// Width and height from a PNG's header, without decoding it.
bool PngSize(const fs::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24];
    // A PNG opens with 8 bytes of signature, 4 of chunk length and 4 of chunk type, so IHDR stands
    // at byte 12, the width at 16 and the height at 20. A file shorter than 24 bytes fails the
    // read, and on failure w and h stay as they were.
    if (!in.read(reinterpret_cast<char*>(b), 24) || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    // PNG numbers are big-endian: the bytes 00 00 08 00 make 8 << 8 = 2048.
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return true;
}

// What main keeps of one atlas: the sprite names to look up and the size read from the image's
// header, which stays 0 x 0 when the image cannot be read.
struct AtlasInfo {
    std::set<std::string> names;
    int w = 0, h = 0;
    // Four bytes a pixel once decoded, whatever the file's size: 2048 x 2048 takes 16 MB. The
    // product is formed in double so that it cannot overflow an int.
    double megabytes() const { return double(w) * h * 4 / (1024.0 * 1024.0); }
};

void Usage(std::ostream& o) {
    o << "usage: assetcheck [--atlases DIR] [--assets DIR] [--texts DIR] [--fonts FILE]\n"
         "  Checks the packed atlases (default <build>/assets/atlases) against every sprite the game asks "
         "for:\n"
         "  missing sprites, duplicates in an atlas, rectangles outside the image, and sprites drawn larger "
         "than\n"
         "  their pixels at 1920 x 1080. Then the texts (default <assets>/texts) with the font settings\n"
         "  (default <assets>/fonts/fonts.json): keys the code asks for without English text, keys a\n"
         "  language lacks, placeholders or tags that differ, characters no font of the language has,\n"
         "  texts left in English, keys defined twice. Exit 0 when all is well, 1 on any fault.\n";
}

}  // namespace

int main(int argc, char** argv) {
    fs::path atlases = fs::path(GAME_BUILT_ASSETS_DIR) / "atlases", assets = GAME_ASSETS_DIR;
    // Left empty so that their defaults can be taken from the assets folder after all options are
    // read; --assets therefore moves them too, wherever it stands on the command line.
    fs::path texts, fonts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
        // A next word that begins with two dashes is taken as another option, so "--texts --fonts
        // F" is reported as a missing value of --texts. The exit code for bad usage is 2, apart
        // from the 1 for faults.
        if ((a == "--atlases" || a == "--assets" || a == "--texts" || a == "--fonts") && i + 1 < argc &&
            std::strncmp(argv[i + 1], "--", 2) != 0) {
            (a == "--atlases"  ? atlases
             : a == "--assets" ? assets
             : a == "--texts"  ? texts
                               : fonts) = argv[++i];
            continue;
        }
        std::cerr << "assetcheck: bad option or missing value: " << a << "\n";
        Usage(std::cerr);
        return 2;
    }
    // Largest pixels per world unit on a 1080-line screen: the camera's closest size is 5.5 half-heights.
    const double closest = 1080.0 / 11;
    int faults = 0;
    // Prints at once and counts. The same function is handed to CheckTexts, so faults in the texts
    // weigh on the exit code like those in the atlases, and a run reports many faults in one go.
    auto fault = [&](const std::string& what) {
        std::cerr << "assetcheck: " << what << "\n";
        ++faults;
    };
    std::map<std::string, AtlasInfo> info;
    std::vector<fs::path> files;
    // Given an error code, the iterator comes out empty for a folder that cannot be opened instead
    // of throwing, and the run goes on to the "no atlases" fault.
    for (const auto& e : fs::directory_iterator(atlases, *std::make_unique<std::error_code>())) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps the order of the faults the same between runs.
    std::sort(files.begin(), files.end());
    if (files.empty()) fault("no atlases in " + atlases.string());
    for (const auto& file : files) {
        const std::string atlas = file.stem().string();
        std::ifstream in(file);
        // With exceptions switched off, broken JSON gives a discarded value, which is tested
        // below.
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        // The entry is made before the checks, so an atlas that fails them still has its row in
        // the table, and each sprite required of it is reported missing as well.
        auto& ai = info[atlas];
        if (doc.is_discarded() || !doc.contains("sprites") || !doc.contains("image")) {
            fault(atlas + ": unreadable description");
            continue;
        }
        if (!PngSize(atlases / doc["image"].get<std::string>(), ai.w, ai.h)) {
            fault(atlas + ": unreadable image");
            continue;
        }
        // The atlas's own scale, which a sprite may override below.
        const double ppu = doc.value("pixelsPerUnit", 100.0);
        for (const auto& s : doc["sprites"]) {
            const std::string name = s.value("name", "");
            // insert tells by its second member whether the name was new.
            if (!ai.names.insert(name).second) fault(atlas + ": " + name + " twice");
            const auto& r = s["rect"];
            const double x = r[0], y = r[1], w = r[2], h = r[3];
            // A rectangle may touch the right and bottom edges: x = 1000 and w = 24 fit an image
            // 1024 wide, w = 25 does not.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > ai.w || y + h > ai.h) {
                fault(atlas + ": " + name + " lies outside its image");
            }
            // Sprites marked flat are spared the size check, though not the checks above.
            if (s.value("flat", false)) continue;
            // Interface art is drawn at its pixel size on 1080 lines unless it says larger; board art at
            // the closest zoom unless it names its own largest size.
            double sw = w, sh = h;
            // The order of the cases matters: a size the sprite names itself wins over the zoom
            // rule. A sprite that meets neither case keeps sw = w and sh = h and so passes the
            // test below.
            if (s.contains("screen")) {
                sw = s["screen"][0];
                sh = s["screen"][1];
            } else if (atlas != "UIAtlas" &&
                       (s.contains("pixelsPerUnit") || atlas.rfind("Board", 0) == 0 ||
                        atlas == "OnMapElementsAtlas" || atlas == "TroopsFramesAtlas")) {
                // Pixels over pixels per unit give world units, and closest turns those into
                // screen pixels. At 1080 / 11, about 98.2, a sprite 200 wide at 100 per unit is
                // drawn at 196 and passes; at 90 per unit it is drawn at 218 and is a fault.
                const double p = s.value("pixelsPerUnit", ppu);
                sw = w / p * closest;
                sh = h / p * closest;
            }
            // Half a pixel of slack absorbs the rounding of the divisions.
            if (sw > w + 0.5 || sh > h + 0.5) {
                fault(atlas + ": " + name + " is drawn at " + std::to_string(int(sw)) + " x " +
                      std::to_string(int(sh)) + " from " + std::to_string(int(w)) + " x " +
                      std::to_string(int(h)) + " pixels");
            }
        }
    }
    // Has to follow the loop over the files, which fills info. An atlas with no description at all
    // is reported sprite by sprite.
    for (const auto& [atlas, name] : Required(assets)) {
        auto it = info.find(atlas);
        if (it == info.end() || !it->second.names.count(name)) fault("missing " + atlas + "/" + name);
    }
    double board = 0;
    double match = 0;
    for (const auto& [atlas, ai] : info) {
        std::printf("%-24s %5zu sprites  %5d x %-5d  %6.1f MB\n", atlas.c_str(), ai.names.size(), ai.w, ai.h,
                    ai.megabytes());
        // Boards are not summed: only the largest one counts towards a match.
        if (atlas.rfind("Board", 0) == 0) board = std::max(board, ai.megabytes());
    }
    for (const char* a : {"UIAtlas", "GoodsAtlas", "OnMapElementsAtlas", "TroopsFramesAtlas",
                          "AchievementsIconsAtlas", "Avatars"}) {
        // The count comes first because indexing a map with an absent key would add an empty
        // entry.
        if (info.count(a)) match += info[a].megabytes();
    }
    match += board;
    std::printf(
        "a match's atlases (interface, goods, on-map, frames, achievements, faces, largest board): %.1f MB\n",
        match);
    // Adds to the fault count, so outgrowing the limit fails the run just as a missing sprite
    // does. Exactly 96 is already too much.
    if (match >= 96) fault("a match's atlases take 96 MB or more");
    assetcheck::CheckTexts(texts.empty() ? (assets / "texts").string() : texts.string(),
                           fonts.empty() ? (assets / "fonts" / "fonts.json").string() : fonts.string(),
                           GAME_SOURCE_DIR, std::cout, fault);
    if (faults) {
        std::cerr << "assetcheck: " << faults << " faults\n";
        return 1;
    }
    std::printf("assetcheck: every sprite the game asks for is present, and every text in every language\n");
    return 0;
}
