#include "rules/MapTemplate.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace {

using nlohmann::json;

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Member(const json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) throw FormatError(std::string("missing \"") + key + "\"");
    return obj.at(key);
}

template <typename T>
T Optional(const json& obj, const char* key, T fallback) {
    if (!obj.contains(key)) return fallback;
    return obj.at(key).get<T>();
}

MapPoint Point(const json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        throw FormatError("a point must be [x, y]");
    }
    return {j[0].get<float>(), j[1].get<float>()};
}

std::vector<MapPoint> Points(const json& j) {
    if (!j.is_array()) throw FormatError("a polygon must be an array of points");
    std::vector<MapPoint> out;
    for (const auto& p : j) out.push_back(Point(p));
    return out;
}

MapRegionTemplate Region(const json& j) {
    MapRegionTemplate r;
    r.name = Member(j, "name").get<std::string>();
    r.position = Point(Member(j, "position"));
    if (j.contains("polygon")) r.polygon = Points(j.at("polygon"));
    r.isStartCity = Optional(j, "isStartCity", false);
    r.coinsOnStart = Optional(j, "coinsOnStart", 0);
    r.hasGoodToken = Optional(j, "hasGoodToken", false);
    for (const auto& c : Optional(j, "connections", json::array())) {
        r.connections.push_back({Member(c, "continent").get<int>(), Member(c, "region").get<int>(),
                                 Optional(c, "overWater", false)});
    }
    for (const auto& m : Optional(j, "markers", json::array())) {
        r.markers.push_back({Member(m, "name").get<std::string>(), Point(Member(m, "position"))});
    }
    for (const auto& s : Optional(j, "seaRoutes", json::array())) {
        r.seaRoutes.push_back({Member(s, "continent").get<int>(), Member(s, "region").get<int>(),
                               Point(Member(s, "start")), Point(Member(s, "end"))});
    }
    return r;
}

}  // namespace

std::optional<MapTemplate> MapTemplate::Parse(std::string_view text, std::string* error) {
    try {
        const json j = json::parse(text);
        MapTemplate m;
        m.number = Member(j, "number").get<int>();
        m.name = Member(j, "name").get<std::string>();
        m.isSeaMap = Optional(j, "isSeaMap", false);
        m.isCrystalMap = Optional(j, "isCrystalMap", false);
        m.cityPower = Optional(j, "cityPower", 1);
        for (const auto& c : Member(j, "continents")) {
            MapContinentTemplate ct;
            ct.name = Member(c, "name").get<std::string>();
            ct.victoryPoints = Optional(c, "victoryPoints", 1);
            if (c.contains("polygon")) ct.polygon = Points(c.at("polygon"));
            for (const auto& r : Member(c, "regions")) ct.regions.push_back(Region(r));
            m.continents.push_back(std::move(ct));
        }
        return m;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

std::optional<MapTemplate> MapTemplate::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), error);
}
