/*
 * Turns the palette's JSON into a Palette and looks up neutral colours by key. Load hands failures
 * back as an empty optional, with a message if the caller passed a place for one, while N throws,
 * so a drawing that asks for a missing colour stops there.
 */
#include "tools/artgen/Palette.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace artgen {

const std::string& Palette::N(const std::string& key) const {
    auto it = neutrals.find(key);
    if (it == neutrals.end()) throw std::runtime_error("palette has no neutral colour " + key);
    return it->second;
}

std::optional<Palette> Palette::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    // Parsing runs with exceptions off, so malformed text comes back as a discarded value; a
    // missing key or a wrong type throws instead and is caught below.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = path + ": not JSON";
        return std::nullopt;
    }
    try {
        Palette p;
        for (const auto& e : doc.at("players")) {
            p.players.push_back({e.at("set").get<int>(), e.at("name"), e.at("main"), e.at("dark"),
                                 e.at("light"), e.at("ink"), e.at("marker")});
        }
        // Player(set) reads index set - 1, so the file has to list sets 1 to 5 in that order.
        if (p.players.size() != 5) throw std::runtime_error("five player colour sets expected");
        for (const auto& [k, v] : doc.at("goods").items())
            p.goods[k] = {v.at("main"), v.at("dark"), v.at("light")};
        for (const auto& [k, v] : doc.at("neutrals").items()) p.neutrals[k] = v.get<std::string>();
        p.land = doc.at("land").get<std::vector<std::string>>();
        const auto& s = doc.at("style");
        p.outlineWidth = s.at("outlineWidth");
        p.shadowOpacity = s.at("shadowOpacity");
        p.shadeFactor = s.at("shadeFactor");
        p.iconGrid = s.at("iconGrid");
        p.iconMargin = s.at("iconMargin");
        p.worldPixelsPerUnit = s.at("worldPixelsPerUnit");
        return p;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace artgen
