#pragma once

#include <memory>
#include <string>

#include "rules/MapTemplate.h"

// Where the board finds its map templates: a path such as "Maps/Map 03" names the file
// <assets>/maps/map03.json, read on first use and kept. The assets folder defaults to the one of the build
// and can be changed at run time. Tests put templates of their own in place of a path with a ScopedOverride.
class MapTemplateRegistry {
  public:
    // "Maps/Map " and the number with at least two digits.
    static std::string PathOfMapNumber(int number);

    // The template at the path, or nothing with the reason in error.
    static std::shared_ptr<const MapTemplate> Get(const std::string& path, std::string* error = nullptr);

    static std::string AssetsDirectory();
    // Also forgets every template read so far.
    static void SetAssetsDirectory(std::string directory);
    static void ClearCache();

    // While alive, the path answers this template instead of its file. Overrides of one path nest.
    class ScopedOverride {
      public:
        ScopedOverride(std::string path, MapTemplate data);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

      private:
        std::string path_;
        std::shared_ptr<const MapTemplate> data_;
    };
};
