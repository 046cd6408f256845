#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/TextLayout.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

// Named font families, each a list of faces tried in order for every character, so one label can
// mix Latin, Cyrillic, kana, hangul and Chinese. A face without a bold file draws bold by emboldening.
// "Default" is always there: DejaVu Sans, then the CJK fallback faces found on the system.
class FontLibrary {
  public:
    struct Face {
        std::string regular;
        std::string bold;  // empty: synthetic bold of the regular file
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

    // An open font for face i of the family at a pixel size; null when it cannot be opened.
    TTF_Font* Font(const std::string& family, int face, bool bold, int pixelSize);
    int FaceFor(const std::string& family, char32_t cp, bool bold);
    std::size_t faceCount(const std::string& family) const;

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
        int size = 0;
    };
    std::map<std::string, Family> families_;
    std::map<std::pair<std::string, bool>, Open> open_;  // (file, synthetic bold)
    std::set<std::string> warnedFamilies_;
    std::set<char32_t> warnedGlyphs_;
};

}  // namespace engine::ui
