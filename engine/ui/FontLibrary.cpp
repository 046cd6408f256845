/*
 * Turns a family name, a character and a pixel size into an open SDL_ttf font. The constructor
 * looks for font files and fills the "Default" family, LoadConfig adds families for languages, and
 * UseLanguage copies one of those over "Default". Layout code gets its measures from Metrics,
 * whose object asks FaceFor for a face and then Font for the open font. FaceFor goes through Font
 * too, so both share one cache, open_. Font gives null until SDL_ttf is initialised, while finding
 * files and loading settings work before that.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine::ui {

namespace {

// Tests only that a file exists, not that it is a font. The error_code keeps a failed lookup from
// throwing: the path then counts as missing.
std::string FirstExisting(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) return c;
    }
    return {};
}

// Binds a family and a pixel size to the library. It holds a reference, so it must not outlive the
// library, and it stores no TTF_Font because Font may close one between two calls to make room.
// Without a font the advance and line measures are 0.
class FamilyMetrics : public GlyphMetrics {
  public:
    FamilyMetrics(FontLibrary& library, std::string family, int size)
        : library_(library), family_(std::move(family)), size_(size) {}

    int FaceFor(char32_t cp, bool bold) override { return library_.FaceFor(family_, cp, bold); }
    float Advance(char32_t cp, int face, bool bold) override {
        TTF_Font* f = library_.Font(family_, face, bold, size_);
        int advance = 0;
        if (f == nullptr ||
            TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
            return 0;
        return static_cast<float>(advance);
    }
    float Ascent(int face) override {
        TTF_Font* f = library_.Font(family_, face, false, size_);
        return f != nullptr ? static_cast<float>(TTF_FontAscent(f)) : 0;
    }
    // SDL_ttf gives the descent as a negative offset from the baseline; here -5 becomes a depth of
    // 5.
    float Descent(int face) override {
        TTF_Font* f = library_.Font(family_, face, false, size_);
        return f != nullptr ? static_cast<float>(-TTF_FontDescent(f)) : 0;
    }
    // Face 0 alone decides, so fallback characters do not change the line distance.
    float LineSkip() override {
        TTF_Font* f = library_.Font(family_, 0, false, size_);
        return f != nullptr ? static_cast<float>(TTF_FontLineSkip(f)) : 0;
    }
    // What the renderer draws: the sum of advances misses kerning and the rasteriser's rounding.
    float RunWidth(std::string_view utf8, int face, bool bold) override {
        TTF_Font* f = library_.Font(family_, face, bold, size_);
        int w = 0;
        // TTF_SizeUTF8 needs a terminating zero, which a string_view does not promise.
        const std::string text(utf8);
        if (f == nullptr || TTF_SizeUTF8(f, text.c_str(), &w, nullptr) != 0)
            return GlyphMetrics::RunWidth(utf8, face, bold);
        return static_cast<float>(w);
    }

  private:
    FontLibrary& library_;
    std::string family_;
    int size_;
};

}  // namespace

// The order of the faces matters, since FaceFor takes the first that has the character: Latin,
// then CJK, then symbols. A file named by GAME_FONT takes the Latin place and gets synthetic bold.
// No font is opened here.
FontLibrary::FontLibrary() {
    std::vector<Face> faces;
    const char* env = std::getenv("GAME_FONT");
    std::string latin = env != nullptr ? FirstExisting({env}) : std::string();
    std::string latinBold;
    if (latin.empty()) {
        latin = FirstExisting({"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"});
        latinBold = FirstExisting({"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"});
    }
    // Both paths are replaced together, so a Noto bold file cannot end up beside the DejaVu
    // regular one.
    if (latin.empty()) {
        latin = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        latinBold = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    }
    if (!latin.empty()) faces.push_back({latin, latinBold});
    // Kept for LoadConfig, which gives it to a language whose own faces are all missing.
    latin_ = faces.empty() ? Face{} : faces.front();
    // Simplified Chinese forms until a language is chosen; Droid covers all four scripts on systems
    // without the Noto CJK collection.
    if (std::string cjk = FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"});
        !cjk.empty()) {
        faces.push_back({cjk, FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"}), 2});
    } else {
        for (const char* droid : {"/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
                                  "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
            if (std::string path = FirstExisting({droid}); !path.empty()) faces.push_back({path, ""});
        }
    }
    // Arrows and other symbols the Noto faces lack.
    if (std::string symbols = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        !symbols.empty() && symbols != latin) {
        // The test against latin keeps DejaVu from being listed twice when it already leads the
        // chain.
        faces.push_back({symbols, FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})});
    }
    if (faces.empty()) Log::Warning("No font found for the interface; texts will not draw");
    families_["Default"].faces = std::move(faces);
}

// Works in two passes: "faces" gives each name its files, then "languages" builds the chains by
// looking those names up. A bad name in a chain is logged and skipped. "Default" stays as it is
// until UseLanguage.
bool FontLibrary::LoadConfig(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Font settings not readable: " + path);
        return false;
    }
    // With exceptions off, a syntax error gives a discarded value, which the next test catches.
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object() || !config.contains("faces") ||
        !config["faces"].is_object() || !config.contains("languages") || !config["languages"].is_object()) {
        Log::Error("Font settings are not valid: " + path);
        return false;
    }
    std::map<std::string, Face> named;
    for (const auto& [name, f] : config["faces"].items()) {
        if (!f.is_object() || !f.contains("regular") || !f["regular"].is_string()) {
            Log::Error("Font settings " + path + ": face " + name + " has no regular file");
            continue;
        }
        Face face{f["regular"].get<std::string>(), f.value("bold", std::string()), f.value("index", 0)};
        named[name] = std::move(face);
    }
    for (const auto& [language, l] : config["languages"].items()) {
        std::vector<Face> chain;
        if (l.is_object() && l.contains("fonts") && l["fonts"].is_array()) {
            for (const auto& name : l["fonts"]) {
                auto it = name.is_string() ? named.find(name.get<std::string>()) : named.end();
                if (it == named.end()) {
                    Log::Error("Font settings " + path + ": " + language + " names an unknown face");
                    continue;
                }
                chain.push_back(it->second);
            }
        }
        // The prefix keeps a language that happens to be called Default from overwriting the
        // fallback family.
        const std::string family = "Language:" + language;
        if (!Register(family, chain) && !latin_.regular.empty()) {
            Log::Warning("Fonts of " + language + " missing; using " + latin_.regular);
            families_[family] = Family{{latin_}, {}};
        }
        // Stored even when the chain was refused, so the size floor also holds for the fallback
        // face.
        minimumSizes_[language] = l.is_object() ? l.value("minSize", 16) : 16;
    }
    return true;
}

// Only the faces are copied. The remembered characters start empty, because face numbers from the
// old chain would point into the wrong list.
bool FontLibrary::UseLanguage(const std::string& englishName) {
    auto it = families_.find("Language:" + englishName);
    if (it == families_.end()) return false;
    families_["Default"] = Family{it->second.faces, {}};
    currentMinimum_ = MinimumSize(englishName);
    return true;
}

std::string FontLibrary::LanguageFamily(const std::string& englishName) const {
    const std::string family = "Language:" + englishName;
    return families_.count(family) > 0 ? family : "Default";
}

int FontLibrary::MinimumSize(const std::string& englishName) const {
    auto it = minimumSizes_.find(englishName);
    return it == minimumSizes_.end() ? 16 : it->second;
}

// A floor of 12 with a current minimum of 18 gives 12 * 18 / 16 = 13.5, rounded to 14.
int FontLibrary::ScaledMinimum(int baseFloor) const {
    if (currentMinimum_ == kBaseMinimumSize) return baseFloor;
    return static_cast<int>(std::lround(static_cast<double>(baseFloor) * currentMinimum_ / kBaseMinimumSize));
}

// Fonts must be closed before TTF_Quit takes down the library beneath them; after it they are left
// alone.
FontLibrary::~FontLibrary() {
    if (TTF_WasInit() != 0) {
        for (auto& [key, open] : open_) TTF_CloseFont(open.font);
    }
}

// A successful call replaces a family of the same name along with its remembered characters; a
// refused one leaves it untouched.
bool FontLibrary::Register(const std::string& family, std::vector<Face> faces) {
    std::vector<Face> kept;
    for (Face& f : faces) {
        std::error_code ec;
        if (!std::filesystem::exists(f.regular, ec)) {
            Log::Warning("Font file missing: " + f.regular);
            continue;
        }
        if (!f.bold.empty() && !std::filesystem::exists(f.bold, ec)) f.bold.clear();
        kept.push_back(std::move(f));
    }
    if (kept.empty()) {
        Log::Warning("Font family " + family + " has no usable face; using Default");
        return false;
    }
    families_[family] = Family{std::move(kept), {}};
    return true;
}

// The result can refer to the argument itself, so it lives no longer than the string passed in.
const std::string& FontLibrary::Resolve(const std::string& family) {
    static const std::string kDefault = "Default";
    if (family.empty() || families_.count(family) > 0) return family.empty() ? kDefault : family;
    if (warnedFamilies_.insert(family).second) Log::Warning("Font not found: " + family + "; using Default");
    return kDefault;
}

bool FontLibrary::hasFaces() const {
    auto it = families_.find("Default");
    return it != families_.end() && !it->second.faces.empty();
}

std::size_t FontLibrary::faceCount(const std::string& family) const {
    auto it = families_.find(family);
    return it == families_.end() ? 0 : it->second.faces.size();
}

// Fonts are shared by file, not by family. The library owns the pointer, and a later call may
// close it to stay within kMaxOpen, so use it at once and ask again instead of storing it.
TTF_Font* FontLibrary::Font(const std::string& family, int face, bool bold, int pixelSize) {
    if (TTF_WasInit() == 0 || pixelSize <= 0) return nullptr;
    auto it = families_.find(family);
    if (it == families_.end() || face < 0 || face >= static_cast<int>(it->second.faces.size()))
        return nullptr;
    const Face& f = it->second.faces[face];
    // Part of the key because the style is set on the font itself: regular and emboldened text
    // from one file need two fonts.
    const bool synthetic = bold && f.bold.empty();
    const std::string& file = bold && !f.bold.empty() ? f.bold : f.regular;
    const OpenKey key{file, f.index, synthetic, pixelSize};
    auto found = open_.find(key);
    if (found == open_.end()) {
        TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, f.index);
        if (font == nullptr) {
            Log::Warning("Font not loaded: " + file + " (" + TTF_GetError() + ")");
            return nullptr;
        }
        ++opened_;
        if (synthetic) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        // Room is made before the new font goes in, so the map never exceeds 24 and the newcomer,
        // whose lastUse is still 0, cannot be picked for closing.
        if (open_.size() >= kMaxOpen) {
            auto oldest = open_.begin();
            for (auto it = open_.begin(); it != open_.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            TTF_CloseFont(oldest->second.font);
            open_.erase(oldest);
        }
        found = open_.emplace(key, Open{font, 0}).first;
    }
    found->second.lastUse = ++uses_;
    return found->second.font;
}

int FontLibrary::FaceFor(const std::string& family, char32_t cp, bool bold) {
    auto it = families_.find(family);
    if (it == families_.end()) return -1;
    Family& fam = it->second;
    // The lowest bit holds bold: 'A' (0x41) is 0x82 regular and 0x83 bold. They are kept apart
    // because a bold file may cover other characters.
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 1) | (bold ? 1 : 0);
    if (auto found = fam.faceOf.find(key); found != fam.faceOf.end()) return found->second;
    int result = -1;
    for (std::size_t i = 0; i < fam.faces.size() && result < 0; ++i) {
        // One fixed size serves for the coverage test. The loop ends at the first match, which
        // leaves later files unopened.
        TTF_Font* f = Font(family, static_cast<int>(i), bold, 16);
        if (f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0)
            result = static_cast<int>(i);
    }
    // Control characters have no glyph and need none.
    if (result < 0 && (cp < 0x20 || cp == 0x7F)) result = 0;
    // Misses are remembered as -1 too, so the chain is searched once per character and weight.
    fam.faceOf[key] = result;
    return result;
}

std::unique_ptr<GlyphMetrics> FontLibrary::Metrics(const std::string& family, int pixelSize) {
    return std::make_unique<FamilyMetrics>(*this, Resolve(family), pixelSize);
}

// The longest text, the prefix and eight digits, takes eleven bytes with its terminating zero.
void FontLibrary::ReportMissing(char32_t cp) {
    if (!warnedGlyphs_.insert(cp).second) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning(std::string("No font has the character ") + hex + "; drawing a box");
}

}  // namespace engine::ui
