// artsheet: contact sheets of the packed atlases, to look at: every atlas with its names, the soldier
// animation strips, the seven boards with pieces of all five colours at their markers, the cards. Each
// sheet also in greyscale, where colours must still be told apart by their markers.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/MapTemplate.h"

namespace fs = std::filesystem;

namespace {

// A sprite's place in its atlas image. The pivot is a fraction of the sprite's size, from the left
// and from the bottom, and ppu is how many of its pixels make one world unit.
struct Sprite {
    SDL_Rect rect;
    double pivotX = 0.5, pivotY = 0.5, ppu = 100;
};

// The sprites are kept twice: order follows the JSON, for the contact grid, and byName serves
// lookups. If a name repeats, both entries stay in order while byName holds the later one.
struct Atlas {
    std::string name;
    SDL_Texture* texture = nullptr;
    std::vector<std::pair<std::string, Sprite>> order;
    std::map<std::string, Sprite> byName;
};

// One sheet in the making. The software renderer paints straight into surface, so Save can write
// the surface without reading pixels back. It owns both raw pointers and must not be copied, or
// they would be freed twice.
struct Canvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::map<std::string, Atlas> atlases;  // textures belong to the renderer and go with it
    Canvas(int w, int h, SDL_Color bg) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer);
    }
    // The renderer goes first because it draws into the surface and must not outlive it.
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// What the sheet functions share: the atlas folder, the output folder and the label font. Each
// sheet makes a Canvas, fetches its atlases with Get, draws, and ends with Save. Init must succeed
// before Text is used, and the object must be destroyed before TTF_Quit, since its destructor
// closes the font.
class Sheets {
  public:
    Sheets(fs::path atlases, fs::path out) : dir_(std::move(atlases)), out_(std::move(out)) {}
    ~Sheets() {
        if (font_) TTF_CloseFont(font_);
    }

    bool Init() {
        font_ = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
        return font_ != nullptr;
    }

    // Loads one atlas into the renderer of the sheet being made.
    Atlas* Get(Canvas& c, const std::string& name) {
        SDL_Renderer* r = c.renderer;
        // The cache sits in the canvas and not in Sheets because a texture works just with the
        // renderer that made it; a second sheet has to load the atlas again.
        if (auto it = c.atlases.find(name); it != c.atlases.end()) return &it->second;
        std::ifstream in(dir_ / (name + ".json"));
        // Parsing without exceptions makes a missing file and broken JSON look alike: both give a
        // discarded document and a null result, which the sheet functions turn into false.
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) return nullptr;
        Atlas a;
        a.name = name;
        SDL_Surface* s = IMG_Load((dir_ / doc["image"].get<std::string>()).string().c_str());
        if (!s) return nullptr;
        a.texture = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureScaleMode(a.texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(a.texture, SDL_BLENDMODE_BLEND);
        const double ppu = doc.value("pixelsPerUnit", 100.0);
        for (const auto& e : doc["sprites"]) {
            Sprite sp;
            sp.rect = {e["rect"][0], e["rect"][1], e["rect"][2], e["rect"][3]};
            sp.pivotX = e["pivot"][0];
            sp.pivotY = e["pivot"][1];
            // A sprite's own pixelsPerUnit wins over the atlas's, which falls back to 100.
            sp.ppu = e.value("pixelsPerUnit", ppu);
            a.order.push_back({e["name"], sp});
            a.byName[e["name"]] = sp;
        }
        // Map nodes do not move when others are added, so this pointer stays valid while further
        // atlases load. Board relies on that by holding two at once.
        return &c.atlases.emplace(name, std::move(a)).first->second;
    }

    // Draws a label with its top left corner at (x, y). Text that cannot be rendered, such as an
    // empty string, is skipped silently.
    void Text(SDL_Renderer* r, const std::string& t, int x, int y, SDL_Color c = {40, 30, 20, 255}) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, t.c_str(), c);
        if (!s) return;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
        SDL_Rect d{x, y, s->w, s->h};
        SDL_RenderCopy(r, tex, nullptr, &d);
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(s);
    }

    // Draws a sprite with its pivot at (x, y) in sheet pixels, scale pixels per world unit.
    void Draw(SDL_Renderer* r, Atlas* a, const std::string& name, double x, double y, double pxPerUnit,
              SDL_Color tint = {255, 255, 255, 255}) {
        auto it = a->byName.find(name);
        // A missing sprite is reported and skipped without failing the sheet, so the exit code
        // does not show it; look for the message.
        if (it == a->byName.end()) {
            std::cerr << "artsheet: " << a->name << " has no " << name << "\n";
            return;
        }
        const auto& s = it->second;
        const double k = pxPerUnit / s.ppu;
        const double w = s.rect.w * k, h = s.rect.h * k;
        // The pivot is measured from the bottom but sheet y runs down, hence 1 - pivotY. A 100 x
        // 200 sprite of ppu 100 drawn at 50 per unit becomes 50 x 100; with pivot (0.5, 0) at
        // (200, 300) its top left corner is (175, 200).
        SDL_FRect d{static_cast<float>(x - s.pivotX * w), static_cast<float>(y - (1 - s.pivotY) * h),
                    static_cast<float>(w), static_cast<float>(h)};
        SDL_SetTextureColorMod(a->texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(a->texture, tint.a);
        SDL_RenderCopyF(r, a->texture, &s.rect, &d);
        // The tint belongs to the texture, which the whole atlas shares. Putting it back to opaque
        // white keeps it from colouring copies made without Draw.
        SDL_SetTextureColorMod(a->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(a->texture, 255);
    }

    // Saves the sheet and its greyscale twin.
    bool Save(SDL_Surface* s, const std::string& name) {
        fs::create_directories(out_);
        bool ok = IMG_SavePNG(s, (out_ / (name + ".png")).string().c_str()) == 0;
        // The conversion makes a separate copy, so the caller's surface keeps its colours. RGBA32
        // fixes the byte order as red, green, blue, alpha, which the loop below depends on.
        SDL_Surface* g = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        auto* p = static_cast<unsigned char*>(g->pixels);
        for (int y = 0; y < g->h; ++y) {
            for (int x = 0; x < g->w; ++x) {
                // Rows are stepped by pitch, not by width * 4, because a surface may pad its rows.
                auto* q = p + y * g->pitch + x * 4;
                // Weighted by how bright each channel looks. The first two player colours come out
                // at 92 and 100, nearly the same grey, which is why the markers have to tell them
                // apart. Alpha is left as it was.
                const auto l = static_cast<unsigned char>(0.299 * q[0] + 0.587 * q[1] + 0.114 * q[2]);
                q[0] = q[1] = q[2] = l;
            }
        }
        ok = ok && IMG_SavePNG(g, (out_ / (name + "_grey.png")).string().c_str()) == 0;
        SDL_FreeSurface(g);
        std::cout << "artsheet: " << (out_ / (name + ".png")).string() << "\n";
        return ok;
    }

    const fs::path& dir() const { return dir_; }

  private:
    fs::path dir_, out_;
    TTF_Font* font_ = nullptr;
};

// Index 0..4 goes with sprite numbers 1..5: Board tints with kPlayer[colour] beside sprites named
// with colour + 1.
const SDL_Color kPlayer[5] = {
    {225, 35, 40, 255}, {25, 145, 70, 255}, {6, 93, 158, 255}, {140, 35, 130, 255}, {250, 225, 0, 255}};

// Every sprite of the atlas in a grid with its name under it.
bool AtlasSheet(Sheets& sh, const std::string& name, int cell, int limit) {
    // The sheet's size depends on the number of sprites, so a tiny throwaway canvas loads the
    // atlas first to count them. The atlas is then loaded again below for the real canvas, whose
    // renderer needs its own texture.
    Canvas probe(8, 8, {0, 0, 0, 255});
    Atlas* a = sh.Get(probe, name);
    if (!a) return false;
    const int n = std::min<int>(static_cast<int>(a->order.size()), limit);
    // About 1800 pixels wide at most: a cell of 128 takes 144, so 12 columns. Twenty sprites then
    // need (20 + 11) / 12 = 2 rows. The lower bound of 1 keeps an empty atlas from dividing by
    // zero in the next step.
    const int cols = std::max(1, std::min(n, 1800 / (cell + 16)));
    const int rows = (n + cols - 1) / cols;
    Canvas c(cols * (cell + 16) + 16, rows * (cell + 34) + 16, {214, 200, 170, 255});
    a = sh.Get(c, name);
    for (int i = 0; i < n; ++i) {
        const auto& [sprite, s] = a->order[static_cast<std::size_t>(i)];
        const int x = 16 + (i % cols) * (cell + 16), y = 16 + (i / cols) * (cell + 34);
        SDL_SetRenderDrawColor(c.renderer, 232, 221, 196, 255);
        SDL_Rect box{x, y, cell, cell};
        SDL_RenderFillRect(c.renderer, &box);
        // Large sprites shrink to fit and small ones keep their size, as k stops at 1. A 256 x 128
        // sprite in a cell of 128 gets k 0.5 and is drawn 128 x 64, centred 32 pixels down.
        const double k = std::min(1.0, std::min(double(cell) / s.rect.w, double(cell) / s.rect.h));
        SDL_FRect d{static_cast<float>(x + (cell - s.rect.w * k) / 2),
                    static_cast<float>(y + (cell - s.rect.h * k) / 2), static_cast<float>(s.rect.w * k),
                    static_cast<float>(s.rect.h * k)};
        SDL_RenderCopyF(c.renderer, a->texture, &s.rect, &d);
        // The length is counted in bytes: names over 22 keep their first 21 and get an ellipsis,
        // so they stay near their own cell.
        sh.Text(c.renderer, sprite.size() > 22 ? sprite.substr(0, 21) + "…" : sprite, x, y + cell + 2);
    }
    return sh.Save(c.surface, "atlas_" + name);
}

// The four animations of every colour, full size and miniature, one frame after another.
bool Strips(Sheets& sh, bool mini) {
    // Frames per animation, which must agree with the atlas: too high a number gives "has no"
    // messages, too low a number leaves frames out unnoticed. The longest, 46, sets the canvas
    // width, and 5 colours times 4 animations make its 20 rows.
    const int frames[4] = {23, 46, 40, 23};
    const int cw = mini ? 44 : 84, ch = mini ? 54 : 104;
    Canvas c(46 * cw + 40, 20 * (ch + 8) + 20, {214, 200, 170, 255});
    Atlas* a = sh.Get(c, "TroopsFramesAtlas");
    if (!a) return false;
    for (int set = 1; set <= 5; ++set) {
        for (int an = 0; an < 4; ++an) {
            // Rows are grouped by colour, then animation: set 3 with animation 2 is row 2 * 4 + 2
            // = 10.
            const int row = (set - 1) * 4 + an;
            for (int f = 0; f < frames[an]; ++f) {
                char nm[48];
                std::snprintf(nm, sizeof nm, "soldier_%s%d_%d_%04d", mini ? "m_" : "", set, an, f);
                // The pivot is set in the middle of the cell's width and 94% of the way down. Full
                // size frame 5 in row 10 lands at x 30 + 420 + 42 = 492 and y 14 + 1120 + 97.76 =
                // 1231.76.
                sh.Draw(c.renderer, a, nm, 30 + f * cw + cw / 2.0, 14 + row * (ch + 8) + ch * 0.94,
                        mini ? 50 : 100);
            }
        }
    }
    return sh.Save(c.surface, mini ? "strips_miniature" : "strips_full");
}

// One colour's animations at twice the closest zoom, every second frame, to judge the motion.
bool ZoomStrip(Sheets& sh) {
    const int frames[4] = {23, 46, 40, 23};
    // Taking every second frame halves the longest animation from 46 to 23 columns; the 8 rows are
    // 4 animations, each in full and miniature form.
    Canvas c(23 * 170 + 40, 8 * 220 + 20, {214, 200, 170, 255});
    Atlas* a = sh.Get(c, "TroopsFramesAtlas");
    if (!a) return false;
    for (int an = 0; an < 4; ++an) {
        for (int f = 0; f < frames[an]; f += 2) {
            for (int mini = 0; mini < 2; ++mini) {
                char nm[48];
                std::snprintf(nm, sizeof nm, "soldier_%s1_%d_%04d", mini ? "m_" : "", an, f);
                // The integer division turns the frame into a column, so frame 10 is column 5 at x
                // 950. Each miniature row lies right under its full size one, at the same scale,
                // so the two can be compared.
                sh.Draw(c.renderer, a, nm, 100 + f / 2 * 170, 200 + (an * 2 + mini) * 220, 200);
            }
        }
    }
    return sh.Save(c.surface, "strips_zoom");
}

// A board at the given pixels per unit with pieces of all five colours: per region a castle at place 0,
// soldiers at the next places, labels and colour-blind markers; glows of owned regions.
bool Board(Sheets& sh, const fs::path& mapsDir, int n, double ppu, const SDL_Rect* crop,
           const std::string& out) {
    // The two-digit number picks both the map file and the atlas: 3 means map03.json and Board03.
    char nn[16];
    std::snprintf(nn, sizeof nn, "%02d", n);
    std::string error;
    const auto map = MapTemplate::Load((mapsDir / (std::string("map") + nn + ".json")).string(), &error);
    if (!map) {
        std::cerr << "artsheet: " << error << "\n";
        return false;
    }
    // Without a crop the sheet shows the full 34 x 26 world units. A crop is a window in the
    // pixels of that full board at this ppu, and its size becomes the sheet's.
    const int W = crop ? crop->w : static_cast<int>(34 * ppu),
              H = crop ? crop->h : static_cast<int>(26 * ppu);
    Canvas c(W, H, {40, 60, 80, 255});
    Atlas* board = sh.Get(c, std::string("Board") + nn);
    Atlas* pieces = sh.Get(c, "OnMapElementsAtlas");
    if (!board || !pieces) return false;
    const double ox = crop ? -crop->x : 0, oy = crop ? -crop->y : 0;
    // World (0, 0) is the middle of the board and world y runs up, so y is flipped. At 50 per unit
    // the middle is pixel (850, 650) of a 1700 x 1300 sheet; a crop then shifts everything by its
    // corner.
    auto X = [&](double wx) { return (wx + 17) * ppu + ox; };
    auto Y = [&](double wy) { return (13 - wy) * ppu + oy; };
    sh.Draw(c.renderer, board, "board", X(0), Y(0), ppu);
    // Counts regions across all continents. Owners, glows, selections and tokens are chosen from
    // its remainders, which spreads the variants over the board and gives the same sheet on every
    // run.
    int k = 0;
    for (std::size_t ci = 0; ci < map->continents.size(); ++ci) {
        const auto& cont = map->continents[ci];
        if (ci == 0) sh.Draw(c.renderer, board, "glow_c0", X(0), Y(0), ppu, kPlayer[2]);
        for (std::size_t ri = 0; ri < cont.regions.size(); ++ri, ++k) {
            const auto& r = cont.regions[ri];
            const std::string id = "_c" + std::to_string(ci) + "_r" + std::to_string(ri);
            const int owner = k % 5;
            if (k % 3 == 0)
                sh.Draw(c.renderer, board, "glow" + id, X(r.position.x), Y(r.position.y), ppu,
                        kPlayer[owner]);
            if (k % 7 == 1)
                sh.Draw(c.renderer, board, "selection" + id, X(r.position.x), Y(r.position.y), ppu);
            std::vector<MapPoint> places;
            for (const auto& m : r.markers) {
                // Only names that begin with this text count as places, kept in marker order.
                // Tokens are drawn during this scan and pieces after it, so pieces cover tokens
                // where they overlap.
                if (m.name.find("PositionMarker") == 0) places.push_back(m.position);
                if (m.name.find("GoodToken") != std::string::npos && r.hasGoodToken) {
                    const char* goods[] = {"ruby", "coal", "tree", "iron", "carrot", "jocer"};
                    sh.Draw(c.renderer, pieces, std::string("ic_map_goods_") + goods[k % 6], X(m.position.x),
                            Y(m.position.y), ppu);
                }
                if (m.name.find("CoinToken") != std::string::npos) {
                    sh.Draw(c.renderer, pieces, "coins_chest", X(m.position.x), Y(m.position.y), ppu);
                }
                if (m.name.find("MountainToken") != std::string::npos && k % 4 == 2) {
                    sh.Draw(c.renderer, pieces, "ic_token_mountain", X(m.position.x), Y(m.position.y), ppu);
                }
            }
            for (std::size_t pi = 0; pi < places.size() && pi < 3; ++pi) {
                // Neighbouring places get successive colours, wrapping after the fifth: owner 4
                // gives 4, 0 and 1, which are sprite sets 5, 1 and 2.
                const int colour = (owner + static_cast<int>(pi)) % 5;
                const auto& p = places[pi];
                const std::string set = std::to_string(colour + 1);
                if (pi == 0) {
                    // Drawn before the castle so that it lies beneath it.
                    if (r.isStartCity) sh.Draw(c.renderer, pieces, "start_city_base", X(p.x), Y(p.y), ppu);
                    sh.Draw(c.renderer, pieces, "Castle_player" + set, X(p.x), Y(p.y), ppu);
                } else {
                    sh.Draw(c.renderer, pieces, "soldier_" + set + "_0_0000", X(p.x), Y(p.y), ppu);
                }
                // The label's backing is tinted with the player's colour, while the marker on the
                // other side is drawn untinted. Both come after the piece and so stay on top.
                sh.Draw(c.renderer, pieces, "amount_background", X(p.x + 0.3), Y(p.y - 0.05), ppu,
                        kPlayer[colour]);
                sh.Draw(c.renderer, pieces, "ic_colorblind_marker_player" + set, X(p.x - 0.3), Y(p.y - 0.05),
                        ppu);
            }
        }
    }
    return sh.Save(c.surface, out);
}

// The 42 faces, Builders and Settlers front and back, the card back.
bool Cards(Sheets& sh) {
    // 42 faces and 5 other cards make 47, which fills four rows of 11 and three places of a fifth.
    Canvas c(11 * 176 + 16, 5 * 240 + 16, {214, 200, 170, 255});
    Atlas* ui = sh.Get(c, "UIAtlas");
    if (!ui) return false;
    std::vector<std::string> names;
    for (int i = 0; i < 42; ++i) {
        char nm[16];
        std::snprintf(nm, sizeof nm, "card_%02d", i);
        names.push_back(nm);
    }
    for (const char* s : {"card_back", "card_builders_front", "card_builders_back", "card_settlers_front",
                          "card_settlers_back"}) {
        names.push_back(s);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The pivot position within a 176 x 240 cell. The last card, index 46, is in column 2 of
        // row 4, at (448, 1088).
        const double x = 16 + (i % 11) * 176.0 + 80, y = 16 + (i / 11) * 240.0 + 112;
        sh.Draw(c.renderer, ui, names[i], x, y, 100);
    }
    return sh.Save(c.surface, "cards");
}

void Usage(std::ostream& o) {
    o << "usage: artsheet [--atlases DIR] [--out DIR]\n"
         "  Draws contact sheets of the packed atlases (default <build>/assets/atlases) into DIR\n"
         "  (default <build>/art), each with a greyscale twin.\n";
}

}  // namespace

// Exit codes: 0 when every sheet was made, or for help; 1 when setup or a sheet failed; 2 for a
// bad command line.
int main(int argc, char** argv) {
    std::string atlases = std::string(GAME_BUILT_ASSETS_DIR) + "/atlases";
    std::string out = ARTSHEET_OUT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
        if ((a == "--atlases" || a == "--out") && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
            (a == "--atlases" ? atlases : out) = argv[++i];
            continue;
        }
        std::cerr << "artsheet: bad option or missing value: " << a << "\n";
        Usage(std::cerr);
        return 2;
    }
    // No SDL subsystem is asked for: the sheets are drawn in memory and need no window or display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) return 1;
    bool ok = true;
    {
        // The enclosing braces end the life of sh, and with it the font, before TTF_Quit runs.
        Sheets sh(atlases, out);
        if (!sh.Init()) {
            std::cerr << "artsheet: no font\n";
            return 1;
        }
        for (const char* a :
             {"UIAtlas", "GoodsAtlas", "OnMapElementsAtlas", "LangugagesAtlas", "MapsLowAtlas",
              "AchievementsIconsAtlas", "CrosspromotionPacker", "Avatars", "Menu"}) {
            // The call stands before "&& ok" so that it runs even after a failure; the other way
            // round, one bad atlas would stop all later sheets.
            ok = AtlasSheet(sh, a, 128, 400) && ok;
        }
        // Just the first 60 sprites, in small cells: the strips below go through this atlas frame
        // by frame.
        ok = AtlasSheet(sh, "TroopsFramesAtlas", 64, 60) && ok;
        ok = Strips(sh, false) && ok;
        ok = Strips(sh, true) && ok;
        ok = ZoomStrip(sh) && ok;
        ok = Cards(sh) && ok;
        const fs::path maps = fs::path(GAME_ASSETS_DIR) / "maps";
        for (int n = 1; n <= 7; ++n) {
            char nn[16];
            std::snprintf(nn, sizeof nn, "%02d", n);
            ok = Board(sh, maps, n, 50, nullptr, std::string("board") + nn) && ok;
        }
        // The closest zoom on a 1920 x 1080 screen: 98 pixels per unit.
        const SDL_Rect view{1700 - 960, 1300 - 540, 1920, 1080};
        // 1080 / 11 fits 11 world units into the height of the screen.
        ok = Board(sh, maps, 1, 1080.0 / 11, &view, "board01_closest") && ok;
        // The same view on a 1280 x 720 screen, and the widest zoom (size 17) on 1920 x 1080.
        const SDL_Rect view720{static_cast<int>(17 * 720.0 / 11) - 640,
                               static_cast<int>(13 * 720.0 / 11) - 360, 1280, 720};
        // At 720 / 11 the board's middle is near pixel (1112, 850); taking off half the screen
        // gives a window starting at (472, 490), which keeps that middle in the centre.
        ok = Board(sh, maps, 1, 720.0 / 11, &view720, "board01_closest_720") && ok;
        const SDL_Rect wide{static_cast<int>(17 * 1080.0 / 34) - 960,
                            static_cast<int>(13 * 1080.0 / 34) - 540, 1920, 1080};
        // The window starts at (-420, -128), outside the board: at this zoom the board is 1080
        // pixels wide and about 826 high, so the background shows all round it.
        ok = Board(sh, maps, 3, 1080.0 / 34, &wide, "board03_widest") && ok;
    }
    TTF_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
