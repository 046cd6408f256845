#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/TextLayout.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

// Named font families, each a list of faces tried in order for every character, so one label can
// mix Latin, Cyrillic, kana, hangul and Chinese. A face without a bold file draws bold by emboldening.
// "Default" is always there: Noto Sans (DejaVu Sans without it), then the CJK faces found on the system.
// A language's chain comes from fonts.json; CJK faces are opened only when a character needs them.
class FontLibrary {
  public:
    struct Face {
        std::string regular;
        std::string bold;  // empty: synthetic bold of the regular file
        int index = 0;     // face inside a font collection (.ttc)
    };
    struct LanguageFonts {
        std::vector<Face> faces;
        int minimumSize = 16;
    };

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Faces whose files do not exist are left out with a warning; a family left empty is refused.
    bool Register(const std::string& family, std::vector<Face> faces);
    // The family to use for a name: an unknown one warns once and falls back to "Default".
    const std::string& Resolve(const std::string& family);
    bool hasFaces() const;

    // Reads the per-language chains of fonts.json; false (with an error naming the file) when it cannot.
    // Faces whose files are missing are left out with a warning; a chain left empty takes the Latin face.
    bool LoadConfig(const std::string& path);
    // Makes the language's chain the "Default" family; an unknown language keeps the current one.
    bool UseLanguage(const std::string& englishName);
    // The family holding a language's chain ("Default" before LoadConfig), and its smallest text size.
    std::string LanguageFamily(const std::string& englishName) const;
    int MinimumSize(const std::string& englishName) const;
    // The smallest text size of the language in use (the base before any), and a best-fit floor drawn
    // for the base scaled to it: every label shrinks no further in Japanese than its own floor allows
    // in English, times 18/16.
    static constexpr int kBaseMinimumSize = 16;
    int currentMinimumSize() const { return currentMinimum_; }
    int ScaledMinimum(int baseFloor) const;

    // An open font for face i of the family at a pixel size; null when it cannot be opened.
    TTF_Font* Font(const std::string& family, int face, bool bold, int pixelSize);
    int FaceFor(const std::string& family, char32_t cp, bool bold);
    std::size_t faceCount(const std::string& family) const;
    // Fonts open now: each file, collection face, synthetic-bold variant and pixel size counts once.
    std::size_t openFonts() const { return open_.size(); }
    // The most fonts kept open; past it the one used longest ago is closed.
    static constexpr std::size_t kMaxOpen = 24;
    // Font files opened so far, each opening counted.
    std::uint64_t fontsOpened() const { return opened_; }

    // Metrics of one family at one pixel size, for LayoutText.
    std::unique_ptr<GlyphMetrics> Metrics(const std::string& family, int pixelSize);

    // Warns once per code point that no face has.
    void ReportMissing(char32_t cp);

  private:
    struct Family {
        std::vector<Face> faces;
        std::unordered_map<std::uint64_t, int> faceOf;  // (cp, bold) -> face
    };
    struct Open {
        TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };
    std::map<std::string, Family> families_;
    // A font per pixel size: SDL_ttf forgets its rendered glyphs whenever a font changes size, and labels
    // of different sizes are laid out and drawn in turn.
    struct OpenKey {
        std::string file;
        int index;
        bool synthetic;
        int pixelSize;
        bool operator<(const OpenKey& o) const {
            return std::tie(file, index, synthetic, pixelSize) <
                   std::tie(o.file, o.index, o.synthetic, o.pixelSize);
        }
    };
    std::map<OpenKey, Open> open_;
    std::uint64_t opened_ = 0, uses_ = 0;
    std::map<std::string, int> minimumSizes_;
    int currentMinimum_ = kBaseMinimumSize;
    Face latin_;
    std::set<std::string> warnedFamilies_;
    std::set<char32_t> warnedGlyphs_;
};

}  // namespace engine::ui
