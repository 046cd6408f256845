#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace engine::ui {

namespace {

std::string FirstExisting(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) return c;
    }
    return {};
}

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
    float Descent(int face) override {
        TTF_Font* f = library_.Font(family_, face, false, size_);
        return f != nullptr ? static_cast<float>(-TTF_FontDescent(f)) : 0;
    }
    float LineSkip() override {
        TTF_Font* f = library_.Font(family_, 0, false, size_);
        return f != nullptr ? static_cast<float>(TTF_FontLineSkip(f)) : 0;
    }

  private:
    FontLibrary& library_;
    std::string family_;
    int size_;
};

}  // namespace

FontLibrary::FontLibrary() {
    std::vector<Face> faces;
    const char* env = std::getenv("GAME_FONT");
    std::string latin = env != nullptr ? FirstExisting({env}) : std::string();
    std::string latinBold;
    if (latin.empty()) {
        latin = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        latinBold = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    }
    if (!latin.empty()) faces.push_back({latin, latinBold});
    // One face covers Japanese, Korean and both Chinese scripts; the "Full" file adds rarer Han.
    for (const char* cjk : {"/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
                            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
        if (std::string path = FirstExisting({cjk}); !path.empty()) faces.push_back({path, ""});
    }
    if (faces.empty()) Log::Warning("No font found for the interface; texts will not draw");
    families_["Default"].faces = std::move(faces);
}

FontLibrary::~FontLibrary() {
    if (TTF_WasInit() != 0) {
        for (auto& [key, open] : open_) TTF_CloseFont(open.font);
    }
}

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

TTF_Font* FontLibrary::Font(const std::string& family, int face, bool bold, int pixelSize) {
    if (TTF_WasInit() == 0 || pixelSize <= 0) return nullptr;
    auto it = families_.find(family);
    if (it == families_.end() || face < 0 || face >= static_cast<int>(it->second.faces.size()))
        return nullptr;
    const Face& f = it->second.faces[face];
    const bool synthetic = bold && f.bold.empty();
    const std::string& file = bold && !f.bold.empty() ? f.bold : f.regular;
    Open& open = open_[{file, synthetic}];
    if (open.font == nullptr) {
        open.font = TTF_OpenFont(file.c_str(), pixelSize);
        if (open.font == nullptr) {
            Log::Warning("Font not loaded: " + file + " (" + TTF_GetError() + ")");
            open_.erase({file, synthetic});
            return nullptr;
        }
        open.size = pixelSize;
        if (synthetic) TTF_SetFontStyle(open.font, TTF_STYLE_BOLD);
    } else if (open.size != pixelSize) {
        TTF_SetFontSize(open.font, pixelSize);
        open.size = pixelSize;
    }
    return open.font;
}

int FontLibrary::FaceFor(const std::string& family, char32_t cp, bool bold) {
    auto it = families_.find(family);
    if (it == families_.end()) return -1;
    Family& fam = it->second;
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 1) | (bold ? 1 : 0);
    if (auto found = fam.faceOf.find(key); found != fam.faceOf.end()) return found->second;
    int result = -1;
    for (std::size_t i = 0; i < fam.faces.size() && result < 0; ++i) {
        TTF_Font* f = Font(family, static_cast<int>(i), bold, 16);
        if (f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0)
            result = static_cast<int>(i);
    }
    // Control characters have no glyph and need none.
    if (result < 0 && (cp < 0x20 || cp == 0x7F)) result = 0;
    fam.faceOf[key] = result;
    return result;
}

std::unique_ptr<GlyphMetrics> FontLibrary::Metrics(const std::string& family, int pixelSize) {
    return std::make_unique<FamilyMetrics>(*this, Resolve(family), pixelSize);
}

void FontLibrary::ReportMissing(char32_t cp) {
    if (!warnedGlyphs_.insert(cp).second) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning(std::string("No font has the character ") + hex + "; drawing a box");
}

}  // namespace engine::ui
