// achievementsheet: the 75 achievement icons as the achievements' look-ups find them, each unlocked above
// locked, on one sheet to look at. Headless; writes the sheet at 1280x720 and 1920x1080.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "frame/GlobalPrefs.h"
#include "frame/TarqAtlasesCollector.h"
#include "platform/PreferenceStore.h"
#include "rules/SpriteAtlases.h"
#include "services/AchievementsManager.h"

namespace {

// The preferences in memory: the sheet reads unlocks and writes nothing anywhere.
class MemoryStore : public PreferenceStore {
  public:
    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int d) override { return Get<int>(key, d); }
    float GetFloat(const std::string& key, float d) override { return Get<float>(key, d); }
    std::string GetString(const std::string& key, const std::string& d) override {
        return Get<std::string>(key, d);
    }
    void SetInt(const std::string& key, int v) override { values_[key] = v; }
    void SetFloat(const std::string& key, float v) override { values_[key] = v; }
    void SetString(const std::string& key, const std::string& v) override { values_[key] = v; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }
    // Nothing to flush: the values live only as long as the object.
    void Save() override {}

  private:
    // Returns the default both for an absent key and for a value stored under another type: after
    // SetInt of 1, GetFloat with default 0.5 gives 0.5. get_if yields null on a type mismatch
    // where std::get would throw.
    template <typename T>
    T Get(const std::string& key, const T& d) const {
        auto it = values_.find(key);
        if (it == values_.end()) return d;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : d;
    }
    // One value per key whatever its type, so SetString on a key that held an int replaces the
    // int.
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

// Help asked for goes to stdout; after a bad option the same text goes to stderr.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: achievementsheet [--out DIR]\n"
                 "  writes achievements-sheet-1280x720.png and achievements-sheet-1920x1080.png\n"
                 "  --out DIR   folder for the sheets (default: %s)\n",
                 ACHIEVEMENTSHEET_OUT_DIR);
}

// Recognises a failed look-up by its result: no sprite at all, or one of the two generic icons
// that stand in for an achievement's own.
bool IsFallback(const engine::Sprite* sprite) {
    return sprite == nullptr || sprite->name == "ic_achievements_lock" ||
           sprite->name == "ic_achievements_unlocked";
}

// Scales the sprite's part of its atlas into the target rectangle, and draws nothing when there is
// no sprite, texture or surface. The target is taken by value because SDL_BlitScaled writes the
// clipped rectangle back into it.
void Blit(const engine::Sprite* sprite, SDL_Surface* sheet, SDL_Rect to) {
    if (sprite == nullptr || !sprite->texture || sprite->texture->surface() == nullptr) return;
    SDL_Rect from{static_cast<int>(sprite->rect.x), static_cast<int>(sprite->rect.y),
                  static_cast<int>(sprite->rect.width), static_cast<int>(sprite->rect.height)};
    SDL_Surface* source = sprite->texture->surface();
    // Blending lets the cell's colour show through the transparent parts of the icon. The mode
    // stays set on the atlas surface, which other sprites may share.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(source, &from, sheet, &to);
}

// x is the centre of the text and y its top edge. Without a font the sheet simply has no labels.
void Label(TTF_Font* font, const std::string& text, SDL_Surface* sheet, int x, int y, SDL_Color color) {
    if (font == nullptr) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (s == nullptr) return;
    SDL_Rect at{x - s->w / 2, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, sheet, &at);
    SDL_FreeSurface(s);
}

// 15 columns by 5 rows; each cell the unlocked icon above the locked one, then the id.
int WriteSheet(int width, int height, const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0x2b, 0x2f, 0x3a, 255));
    const int columns = 15, rows = 5;
    // Whole-number division: 1280x720 gives cells of 85 by 144 and 1920x1080 cells of 128 by 216.
    const int cellW = width / columns, cellH = height / rows;
    // The smaller of what width and height allow. At 1280x720 that is min(69, 55) = 55: two icons
    // with a gap of 4, starting 8 below the cell's top, put the label at 126 of 144 and leave it
    // 18 pixels.
    const int icon = std::min(cellW - 16, (cellH - 34) / 2);
    // Gives null when the font file is not installed, which Label accepts.
    TTF_Font* font =
        TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::max(10, height / 60));
    int missing = 0;
    for (int number = 1; number <= AchievementsManager::AchievementsCount; ++number) {
        const std::string id = AchievementsManager::GetAchievementIDForNumber(number);
        const ComplexAchievementData data = AchievementsManager::GetAchievementDataForAchievementID(id);
        // Numbers start at 1 and fill the grid row by row: 15 ends the first row, 16 starts the
        // second, and 75 takes the last cell.
        const int cx = ((number - 1) % columns) * cellW, cy = ((number - 1) / columns) * cellH;
        const int top = cy + 8;
        const int left = cx + (cellW - icon) / 2;
        const bool absent = IsFallback(data.IconSprite) || IsFallback(data.IconLockedSprite);
        // Counts achievements, not icons: one that lacks both its icons adds 1.
        missing += absent ? 1 : 0;
        if (absent) {  // a red cell: the look-up fell back to the generic icon
            // Filled before the icons are drawn, so the red lies behind them.
            SDL_Rect frame{cx + 2, cy + 2, cellW - 4, cellH - 4};
            SDL_FillRect(sheet, &frame, SDL_MapRGBA(sheet->format, 0x8a, 0x22, 0x22, 255));
        }
        Blit(data.IconSprite, sheet, {left, top, icon, icon});
        Blit(data.IconLockedSprite, sheet, {left, top + icon + 4, icon, icon});
        Label(font, id, sheet, cx + cellW / 2, top + 2 * icon + 8,
              absent ? SDL_Color{255, 200, 200, 255} : SDL_Color{230, 230, 230, 255});
    }
    if (font) TTF_CloseFont(font);
    const int saved = IMG_SavePNG(sheet, path.c_str());
    // Released before the result is looked at, so the failing path frees it as well.
    SDL_FreeSurface(sheet);
    if (saved != 0) {
        std::fprintf(stderr, "achievementsheet: cannot write %s\n", path.c_str());
        // Negative, so that main can tell a failed write from a count of missing icons.
        return -1;
    }
    std::printf("%s: %d achievements, %d with a missing icon\n", name.c_str(),
                AchievementsManager::AchievementsCount, missing);
    return missing;
}

}  // namespace

// Exits with 0 when every achievement has its own icons, 1 when one lacks them or when the folder
// or a sheet cannot be written, and 2 for a bad option.
int main(int argc, char** argv) {
    std::string out = ACHIEVEMENTSHEET_OUT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--out") {
            // A word beginning with two dashes is taken as the next option, not as a folder; a
            // folder with such a name can be given as ./--name.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                std::fprintf(stderr, "achievementsheet: --out needs a folder\n");
                Usage(stderr);
                return 2;
            }
            out = argv[++i];
            continue;
        }
        std::fprintf(stderr, "achievementsheet: unknown option %s\n", arg.c_str());
        Usage(stderr);
        return 2;
    }
    std::error_code ec;
    // With an error code passed in, failure is reported through ec instead of a filesystem
    // exception. A folder that already exists is no error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "achievementsheet: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    engine::Engine engine(engine::Engine::Options{});
    // The store and the atlas source are put in place before the collector is created and the
    // clock steps, so they are there for the look-ups in WriteSheet. TTF_Init likewise has to come
    // before the first font is opened.
    GlobalPrefs::SetStore(std::make_shared<MemoryStore>());
    TTF_Init();
    SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
    TarqAtlasesCollector::Instance();
    engine.clock().step(0.1f);  // the atlases load at the collector's first frame
    std::printf("achievementsheet: writing into %s\n", out.c_str());
    int missing = 0;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const int m = WriteSheet(
            w, h, out, "achievements-sheet-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        if (m < 0) return 1;
        // Both sizes go through the same look-ups, so the last count stands for the run and the
        // two are not added up.
        missing = m;
    }
    TTF_Quit();
    return missing == 0 ? 0 : 1;
}
