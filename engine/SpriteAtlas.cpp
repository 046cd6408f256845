/*
 * Builds sprite sets from a JSON description with one shared image, or from a folder of separate
 * images, and hands the sprites out by name. Loading a description can be split: PrefetchImage
 * starts the decoding, ImagePrefetched polls it, and LoadDescription picks up the result through
 * Texture::Load. All three get the image path from ReadDescription, so they agree on the key under
 * which the texture code files the picture. Each of these calls reads the JSON again.
 */
#include "engine/SpriteAtlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    // A sprite whose name is already present replaces the old one, so among duplicates the last
    // one added wins.
    sprites_.insert_or_assign(sprite->name, sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::sprites() const {
    std::vector<std::shared_ptr<Sprite>> out;
    // The map is sorted, so the sprites come out in order of name, not of insertion.
    for (const auto& [name, sprite] : sprites_) out.push_back(sprite);
    return out;
}

namespace {

// The description's JSON and the path of its image; a discarded document when it cannot be read.
nlohmann::json ReadDescription(const std::string& path, std::string& imagePath) {
    std::ifstream in(path);
    if (!in) return nlohmann::json::value_t::discarded;
    // The false argument turns exceptions off: a syntax error gives a discarded document, which
    // the next check catches.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("image") || !doc["image"].is_string())
        return nlohmann::json::value_t::discarded;
    // For "ui/main.json" with the image "a.png" this gives "ui/a.png"; an absolute image path
    // replaces the folder altogether.
    imagePath = (std::filesystem::path(path).parent_path() / doc["image"].get<std::string>()).string();
    return doc;
}

}  // namespace

void SpriteAtlas::PrefetchImage(const std::string& path) {
    std::string imagePath;
    if (!ReadDescription(path, imagePath).is_discarded()) Texture::Prefetch(imagePath);
}

bool SpriteAtlas::ImagePrefetched(const std::string& path) {
    std::string imagePath;
    // An unreadable description counts as finished, so a caller polling for it does not wait
    // forever; LoadDescription then reports the problem.
    return ReadDescription(path, imagePath).is_discarded() || Texture::PrefetchDone(imagePath);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadDescription(const std::string& name, const std::string& path) {
    if (!std::filesystem::exists(path)) {
        Log::Warning("Atlas not found: " + path);
        return nullptr;
    }
    std::string imagePath;
    const nlohmann::json doc = ReadDescription(path, imagePath);
    if (doc.is_discarded()) {
        Log::Warning("Atlas description unreadable: " + path);
        return nullptr;
    }
    auto texture = Texture::Load(imagePath);
    if (!texture) return nullptr;
    const float ppu = doc.value("pixelsPerUnit", 100.0f);
    auto atlas = std::make_shared<SpriteAtlas>(name);
    // A description without a sprite list still gives an atlas, an empty one, not null.
    if (!doc.contains("sprites") || !doc["sprites"].is_array()) return atlas;
    for (const auto& entry : doc["sprites"]) {
        // An entry of the wrong shape costs only itself, while a well-formed rectangle outside the
        // image, checked below, refuses the whole atlas.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("rect") || !entry["rect"].is_array() || entry["rect"].size() != 4 ||
            !std::all_of(entry["rect"].begin(), entry["rect"].end(),
                         [](const auto& v) { return v.is_number(); })) {
            Log::Warning("Atlas " + name + ": skipped a malformed sprite entry");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = entry["name"].get<std::string>();
        const auto& r = entry["rect"];
        sprite->rect = Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
        const Rect bounds(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        // The right and bottom edges may touch the image's edge: in an image 64 pixels wide, x 56
        // with width 8 ends at 64 and passes, x 60 ends at 68 and is refused.
        if (sprite->rect.width <= 0 || sprite->rect.height <= 0 || sprite->rect.x < 0 || sprite->rect.y < 0 ||
            sprite->rect.xMax() > bounds.width || sprite->rect.yMax() > bounds.height) {
            Log::Error("Atlas " + name + " refused: sprite " + sprite->name + " lies outside its image " +
                       path);
            return nullptr;
        }
        if (entry.contains("pivot") && entry["pivot"].is_array() && entry["pivot"].size() == 2 &&
            entry["pivot"][0].is_number() && entry["pivot"][1].is_number()) {
            sprite->pivot = {entry["pivot"][0].get<float>(), entry["pivot"][1].get<float>()};
        }
        // Nine-slice border (left, bottom, right, top) in pixels; one that leaves no centre is refused.
        if (entry.contains("border") && entry["border"].is_array() && entry["border"].size() == 4 &&
            std::all_of(entry["border"].begin(), entry["border"].end(),
                        [](const auto& v) { return v.is_number() && v.template get<float>() >= 0; })) {
            const auto& b = entry["border"];
            const float l = b[0].get<float>(), bo = b[1].get<float>(), ri = b[2].get<float>(),
                        t = b[3].get<float>();
            if (l + ri <= sprite->rect.width && bo + t <= sprite->rect.height) {
                sprite->borderLeft = l;
                sprite->borderBottom = bo;
                sprite->borderRight = ri;
                sprite->borderTop = t;
            } else {
                // The sprite is still added, with its borders left at zero, so it draws as a plain
                // picture.
                Log::Warning("Atlas " + name + ": border larger than the sprite: " + sprite->name);
            }
        }
        // A missing entry becomes a JSON null, which is not a number, so the next line takes the
        // atlas-wide value; the same happens for zero or less.
        const auto& own = entry.contains("pixelsPerUnit") ? entry["pixelsPerUnit"] : nlohmann::json();
        sprite->pixelsPerUnit = own.is_number() && own.get<float>() > 0 ? own.get<float>() : ppu;
        sprite->texture = texture;
        atlas->Add(sprite);
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadFolder(const std::string& name, const std::string& folder,
                                                     float pixelsPerUnit) {
    // With an error code the iterator reports a missing folder here instead of throwing.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        Log::Warning("Atlas folder not found: " + folder);
        return nullptr;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : it) {
        const auto ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".png" || ext == ".svg")) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It matters when
    // names collide: "a.png" and "a.svg" both become "a", and the .svg, added later, wins.
    std::sort(files.begin(), files.end());
    auto atlas = std::make_shared<SpriteAtlas>(name);
    for (const auto& file : files) {
        // An image that fails to load gives a null sprite and is left out; the rest of the folder
        // still loads.
        if (auto sprite =
                Sprite::FromTexture(Texture::Load(file.string()), file.stem().string(), pixelsPerUnit)) {
            atlas->Add(sprite);
        }
    }
    return atlas;
}

}  // namespace engine
