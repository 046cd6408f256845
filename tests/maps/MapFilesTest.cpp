// Every map file checked against what the rules and the board views rely on: rule data, geometry,
// markers, links, sea routes and reachability.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rules/MapTemplate.h"

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point, false, true>;  // counter-clockwise, closed

// The parameter range and the MapSet loops both run to this number, so a map numbered above it
// would go untested.
constexpr int kMaps = 7;
constexpr float kHalfWidth = 17;  // the board is 34 x 26 world units around the origin
constexpr float kHalfHeight = 13;
constexpr int kGoodTokens = 10;       // the start set of good tokens
constexpr float kChestStepX = 0.91f;  // where the views put each further coin chest
constexpr float kChestStepY = -0.07f;

// The number is padded to two digits, so 4 gives "map04.json". The buffer holds the longest int
// with room to spare.
std::string FileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "map%02d.json", number);
    return name;
}

// Each map is parsed at its first use and then shared by the tests of this process. The references
// handed out stay valid while further maps are added, because std::map does not move its elements.
const MapTemplate& LoadedMap(int number) {
    static std::map<int, MapTemplate> cache;
    auto it = cache.find(number);
    if (it == cache.end()) {
        std::string error;
        auto map = MapTemplate::Load(std::string(GAME_ASSETS_DIR) + "/maps/" + FileName(number), &error);
        EXPECT_TRUE(map) << FileName(number) << ": " << error;
        // A map that fails to load is cached as an empty template. The failure is therefore
        // reported only once, at the first call, and later callers work on a map without
        // continents.
        it = cache.emplace(number, map ? *map : MapTemplate{}).first;
    }
    return it->second;
}

// The polygon type is closed, so the first point is added again at the end: three points become a
// ring of four. An empty list stays an empty ring.
Polygon ToPolygon(const std::vector<MapPoint>& points) {
    Polygon polygon;
    for (const MapPoint& p : points) bg::append(polygon.outer(), Point(p.x, p.y));
    if (!points.empty()) bg::append(polygon.outer(), Point(points.front().x, points.front().y));
    return polygon;
}

Point ToPoint(MapPoint p) {
    return {p.x, p.y};
}

// The board is centred on the origin, so comparing absolute values covers both sides. Points
// exactly on the rim count as on the board.
bool OnBoard(MapPoint p) {
    return std::abs(p.x) <= kHalfWidth && std::abs(p.y) <= kHalfHeight;
}

// A directed edge by its exact end points; borders are written vertex for vertex, so equal means equal.
using Edge = std::pair<std::pair<float, float>, std::pair<float, float>>;

// The modulo joins the last point to the first, so points 0, 1, 2 give the edges 0-1, 1-2 and 2-0.
// The list must not repeat its first point at the end, or an edge of zero length would appear.
std::vector<Edge> Edges(const std::vector<MapPoint>& polygon) {
    std::vector<Edge> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const MapPoint a = polygon[i];
        const MapPoint b = polygon[(i + 1) % polygon.size()];
        out.push_back({{a.x, a.y}, {b.x, b.y}});
    }
    return out;
}

// Two counter-clockwise neighbours run along their common border in opposite directions. A border
// is therefore found by looking for one region's edge, reversed, among the edges of the other.
Edge Reversed(const Edge& e) {
    return {e.second, e.first};
}

// Holds zero-based indices into the map's continents and into the regions of that continent, the
// same numbering that connections and sea routes use. The order by continent, then region, lets it
// serve as a key in sets and maps.
struct RegionRef {
    int continent;
    int region;
    bool operator<(const RegionRef& o) const {
        return std::tie(continent, region) < std::tie(o.continent, o.region);
    }
    bool operator==(const RegionRef& o) const { return continent == o.continent && region == o.region; }
};

std::string Name(RegionRef r) {
    return "continent " + std::to_string(r.continent) + " region " + std::to_string(r.region);
}

// The markers of a region as the region view wires them.
struct MarkerKinds {
    std::vector<MapPoint> places;
    std::vector<MapPoint> good;
    std::vector<MapPoint> mountain;
    std::vector<MapPoint> coin;
    std::vector<MapPoint> extraPoint;
};

// Sorts markers by case-sensitive parts of their names, and the order of the tests decides.
// "Token" is looked for before "Region", so a name with both is a token. Names without
// "PositionMarker" are skipped, a token that is neither good, mountain nor coin is dropped, and
// what has neither "Token" nor "Region" counts as a place.
MarkerKinds Classify(const MapRegionTemplate& region) {
    MarkerKinds kinds;
    auto has = [](const std::string& s, const char* part) { return s.find(part) != std::string::npos; };
    for (const MapMarker& m : region.markers) {
        if (!has(m.name, "PositionMarker")) continue;
        if (has(m.name, "Token")) {
            if (has(m.name, "Good")) {
                kinds.good.push_back(m.position);
            } else if (has(m.name, "Mountain")) {
                kinds.mountain.push_back(m.position);
            } else if (has(m.name, "Coin")) {
                kinds.coin.push_back(m.position);
            }
        } else if (has(m.name, "Region")) {
            kinds.extraPoint.push_back(m.position);
        } else {
            kinds.places.push_back(m.position);
        }
    }
    return kinds;
}

// Walks the regions in index order. A failed ASSERT inside the callback returns from that one call
// only, so the walk goes on with the next region and its failures are reported too.
template <typename F>
void ForEachRegion(const MapTemplate& map, F f) {
    for (size_t c = 0; c < map.continents.size(); ++c) {
        for (size_t r = 0; r < map.continents[c].regions.size(); ++r) {
            f(RegionRef{static_cast<int>(c), static_cast<int>(r)}, map.continents[c].regions[r]);
        }
    }
}

// Returns null for an index out of range, which lets the tests report a bad link instead of
// reading past the vector. The sizes are cast to int so that a negative index is not compared as a
// huge unsigned number. The pointer refers into the given map.
const MapRegionTemplate* Find(const MapTemplate& map, int continent, int region) {
    if (continent < 0 || continent >= static_cast<int>(map.continents.size())) return nullptr;
    const auto& regions = map.continents[continent].regions;
    if (region < 0 || region >= static_cast<int>(regions.size())) return nullptr;
    return &regions[region];
}

// The test parameter is the map number, and each test below runs once for each map.
class MapFile : public ::testing::TestWithParam<int> {
  protected:
    const MapTemplate& map() const { return LoadedMap(GetParam()); }
};

// The number in the file name must agree with the data inside: for parameter 4, map04.json has to
// hold the number 4 and the name "Map 04".
TEST_P(MapFile, CarriesItsNumberAndName) {
    char name[16];
    std::snprintf(name, sizeof name, "Map %02d", GetParam());
    EXPECT_EQ(map().number, GetParam());
    EXPECT_EQ(map().name, name);
}

TEST_P(MapFile, RuleDataFitsTheGame) {
    const MapTemplate& m = map();
    int regions = 0;
    int starts = 0;
    int goodSlots = 0;
    size_t largestContinent = 0;
    for (const auto& continent : m.continents) {
        EXPECT_FALSE(continent.regions.empty()) << continent.name;
        EXPECT_GE(continent.victoryPoints, 1) << continent.name;
        largestContinent = std::max(largestContinent, continent.regions.size());
        for (const auto& region : continent.regions) {
            ++regions;
            // The flags are bools, so adding them counts the regions that have them set.
            starts += region.isStartCity;
            goodSlots += region.hasGoodToken;
            EXPECT_GE(region.coinsOnStart, 0);
            EXPECT_FALSE(region.isStartCity && region.coinsOnStart > 0) << "coins on the start region";
        }
    }
    EXPECT_EQ(starts, 1);
    // One player must be able to hold twelve regions; the board must stay small enough to play.
    EXPECT_GE(regions, 18);
    EXPECT_LE(regions, 30);
    EXPECT_GE(largestContinent, 3u) << "a continent of three regions or more";
    EXPECT_GE(goodSlots, 1);
    // With more slots than tokens in the start set, some region marked for a good token could not
    // get one.
    EXPECT_LE(goodSlots, kGoodTokens);
    EXPECT_GE(m.cityPower, 1);
    if (m.number <= 3) {
        EXPECT_FALSE(m.isSeaMap) << "maps 1 to 3 use the plain rules";
        EXPECT_EQ(m.cityPower, 1) << "maps 1 to 3 use the plain rules";
    } else {
        // Either rule is enough here: a sea map may keep a city power of 1, and a map with
        // stronger cities need not be a sea map.
        EXPECT_TRUE(m.isSeaMap || m.cityPower > 1) << "maps 4 to 7 bring additional rules";
    }
    if (m.number == 3) {
        EXPECT_GE(m.continents.size(), 4u) << "continents 1 and 3 of map 3 are asked for";
    }
    if (m.isSeaMap) {
        EXPECT_GE(m.continents.size(), 4u);
    }
}

TEST_P(MapFile, OutlinesAreSimpleCounterClockwiseAndOnTheBoard) {
    auto check = [&](const std::vector<MapPoint>& outline, const std::string& what) {
        // The ASSERT leaves only this lambda, so one broken outline does not keep the others from
        // being checked.
        ASSERT_GE(outline.size(), 3u) << what;
        const Polygon polygon = ToPolygon(outline);
        std::string reason;
        EXPECT_TRUE(bg::is_valid(polygon, reason)) << what << ": " << reason;
        // For a counter-clockwise polygon type the area is signed by direction. The square (0,0),
        // (1,0), (1,1), (0,1) gives 1, and the same points in reverse order give -1.
        EXPECT_GT(bg::area(polygon), 0.0) << what << " runs clockwise";
        for (const MapPoint& p : outline) EXPECT_TRUE(OnBoard(p)) << what << " leaves the board";
    };
    for (const auto& continent : map().continents) check(continent.polygon, continent.name);
    ForEachRegion(map(),
                  [&](RegionRef ref, const MapRegionTemplate& region) { check(region.polygon, Name(ref)); });
}

// Several checks together prove the tiling: regions stay inside the outline, do not overlap and
// add up to its area. The edge comparison is stricter still, as neighbours must use the same
// vertices along a common border.
TEST_P(MapFile, RegionsTileTheirContinentExactly) {
    const MapTemplate& m = map();
    // A multiset keeps duplicates, so count() can tell an edge used twice from one used once. It
    // is filled from the whole map first, because every region's edges are compared with those of
    // the others.
    std::multiset<Edge> regionEdges;
    ForEachRegion(m, [&](RegionRef, const MapRegionTemplate& r) {
        for (const Edge& e : Edges(r.polygon)) regionEdges.insert(e);
    });
    for (size_t c = 0; c < m.continents.size(); ++c) {
        const auto& continent = m.continents[c];
        const Polygon outline = ToPolygon(continent.polygon);
        const std::vector<Edge> outlineEdgeList = Edges(continent.polygon);
        const std::set<Edge> outlineEdges(outlineEdgeList.begin(), outlineEdgeList.end());
        double area = 0;
        for (size_t r = 0; r < continent.regions.size(); ++r) {
            const RegionRef ref{static_cast<int>(c), static_cast<int>(r)};
            const Polygon polygon = ToPolygon(continent.regions[r].polygon);
            area += bg::area(polygon);
            EXPECT_TRUE(bg::covered_by(polygon, outline)) << Name(ref) << " leaves its continent";
            for (size_t o = r + 1; o < continent.regions.size(); ++o) {
                // The T in first place asks whether the two interiors meet. Regions that only
                // share a border or a corner do not match the mask and pass.
                EXPECT_FALSE(bg::relate(polygon, ToPolygon(continent.regions[o].polygon),
                                        bg::de9im::mask("T********")))
                    << Name(ref) << " overlaps region " << o;
            }
            // Each edge is a border with exactly one other region, run the other way, or the coast.
            for (const Edge& e : Edges(continent.regions[r].polygon)) {
                // Two outlines with the same edge in the same direction would both lie on its left
                // side and so overlap.
                EXPECT_EQ(regionEdges.count(e), 1u) << Name(ref) << " repeats an edge";
                const bool shared = regionEdges.count(Reversed(e)) == 1;
                // Coast edges are looked up without reversing them, since the region and its
                // continent both run counter-clockwise and follow the coast the same way.
                EXPECT_TRUE(shared || outlineEdges.count(e))
                    << Name(ref) << " has an edge that matches nothing";
            }
        }
        // The tolerance grows with the continent and only absorbs rounding: an outline of area 50
        // allows a difference of 0.00005.
        EXPECT_NEAR(area, bg::area(outline), 1e-6 * bg::area(outline)) << continent.name << " has a gap";
        for (size_t o = c + 1; o < m.continents.size(); ++o) {
            EXPECT_FALSE(
                bg::relate(outline, ToPolygon(m.continents[o].polygon), bg::de9im::mask("T********")))
                << continent.name << " overlaps " << m.continents[o].name;
        }
    }
}

TEST_P(MapFile, MarkersStandInsideTheirRegion) {
    ForEachRegion(map(), [&](RegionRef ref, const MapRegionTemplate& region) {
        const Polygon polygon = ToPolygon(region.polygon);
        const std::string name = Name(ref);
        // within() is false for a point on the border itself, so positions and markers have to lie
        // truly inside the region.
        EXPECT_TRUE(bg::within(ToPoint(region.position), polygon)) << name << ": position";
        for (const MapMarker& marker : region.markers) {
            EXPECT_TRUE(bg::within(ToPoint(marker.position), polygon)) << name << ": " << marker.name;
        }
        const MarkerKinds kinds = Classify(region);
        // Five players each need a place; on the start region place 0 holds the start city.
        EXPECT_GE(kinds.places.size(), region.isStartCity ? 6u : 5u) << name;
        EXPECT_EQ(kinds.mountain.size(), 1u) << name;
        EXPECT_EQ(kinds.extraPoint.size(), 1u) << name;
        EXPECT_EQ(kinds.good.size(), region.hasGoodToken ? 1u : 0u) << name;
        EXPECT_EQ(kinds.coin.size(), region.coinsOnStart > 0 ? 1u : 0u) << name;
        for (const MapPoint& coin : kinds.coin) {
            // The first chest stands on the marker, which was checked above, so the loop starts at
            // 1. With three coins it tests the offsets (0.91, -0.07) and (1.82, -0.14).
            for (int k = 1; k < region.coinsOnStart; ++k) {
                const Point chest(coin.x + k * kChestStepX, coin.y + k * kChestStepY);
                EXPECT_TRUE(bg::within(chest, polygon)) << name << ": coin chest " << k;
            }
        }
    });
}

TEST_P(MapFile, ConnectionsAreTwoWayAndFollowTheBorders) {
    const MapTemplate& m = map();
    // The edge sets of the whole map must be ready before bordering() is used, as it looks up both
    // regions and would silently take a missing one for a region without edges.
    std::map<RegionRef, std::set<Edge>> edges;
    ForEachRegion(m, [&](RegionRef ref, const MapRegionTemplate& r) {
        const auto list = Edges(r.polygon);
        edges[ref] = std::set<Edge>(list.begin(), list.end());
    });
    // Regions border when an edge of one appears reversed in the other. Touching at a single
    // corner is not enough.
    auto bordering = [&](RegionRef a, RegionRef b) {
        for (const Edge& e : edges[a]) {
            if (edges[b].count(Reversed(e))) return true;
        }
        return false;
    };
    ForEachRegion(m, [&](RegionRef ref, const MapRegionTemplate& region) {
        std::set<RegionRef> targets;
        for (const MapConnection& c : region.connections) {
            const RegionRef to{c.continent, c.region};
            const MapRegionTemplate* target = Find(m, c.continent, c.region);
            ASSERT_NE(target, nullptr) << Name(ref) << " links to missing " << Name(to);
            EXPECT_FALSE(to == ref) << Name(ref) << " links to itself";
            EXPECT_TRUE(targets.insert(to).second) << Name(ref) << " links twice to " << Name(to);
            bool back = false;
            for (const MapConnection& r : target->connections) {
                // The link back must be of the same kind: a land link answered by a water link
                // does not count.
                back |= r.continent == ref.continent && r.region == ref.region && r.overWater == c.overWater;
            }
            EXPECT_TRUE(back) << Name(to) << " has no matching link back to " << Name(ref);
            if (m.isSeaMap && !c.overWater) {
                EXPECT_EQ(to.continent, ref.continent)
                    << Name(ref) << ": the continents of a sea map are islands";
            }
            // The comparison works both ways: a land link between regions without a common edge
            // fails, and so does a water link between regions that have one.
            EXPECT_EQ(bordering(ref, to), !c.overWater)
                << Name(ref) << " to " << Name(to)
                << ": land links join bordering regions, water links the others";
        }
        // The loop above only sees links that exist. This one starts from the borders and finds
        // neighbours that were never linked, so it needs the finished set of targets.
        ForEachRegion(m, [&](RegionRef other, const MapRegionTemplate&) {
            if (!(other == ref) && bordering(ref, other)) {
                EXPECT_TRUE(targets.count(other))
                    << Name(ref) << " borders " << Name(other) << " without a link";
            }
        });
    });
}

TEST_P(MapFile, EveryWaterLinkHasASeaRouteAndItsRouteBack) {
    const MapTemplate& m = map();
    // The distance is 0 for a point inside the region or on its border, so only a point outside
    // can exceed the limit of one world unit.
    auto distance = [](MapPoint p, const MapRegionTemplate& r) {
        return bg::distance(ToPoint(p), ToPolygon(r.polygon));
    };
    ForEachRegion(m, [&](RegionRef ref, const MapRegionTemplate& region) {
        std::map<RegionRef, int> routes;
        for (const MapSeaRoute& route : region.seaRoutes) ++routes[{route.continent, route.region}];
        for (const MapConnection& c : region.connections) {
            const RegionRef to{c.continent, c.region};
            if (c.overWater) {
                // A target without a route reads as 0 here, so this catches a missing route as
                // well as a doubled one.
                EXPECT_EQ(routes[to], 1) << Name(ref) << " to " << Name(to);
            }
        }
        for (const MapSeaRoute& route : region.seaRoutes) {
            const RegionRef to{route.continent, route.region};
            const MapRegionTemplate* target = Find(m, route.continent, route.region);
            ASSERT_NE(target, nullptr) << Name(ref) << " has a route to missing " << Name(to);
            bool overWater = false;
            for (const MapConnection& c : region.connections) {
                overWater |= c.continent == to.continent && c.region == to.region && c.overWater;
            }
            EXPECT_TRUE(overWater) << Name(ref) << " has a route to " << Name(to) << " without a water link";
            EXPECT_TRUE(OnBoard(route.start) && OnBoard(route.end)) << Name(ref);
            EXPECT_LT(distance(route.start, region), 1.0)
                << Name(ref) << ": the route starts far from its region";
            EXPECT_LT(distance(route.end, *target), 1.0)
                << Name(ref) << ": the route ends far from " << Name(to);
            int back = 0;
            // The way back is the same route with its ends swapped: a route from (2,1) to (5,3)
            // needs one from (5,3) to (2,1) in the target region.
            for (const MapSeaRoute& r : target->seaRoutes) {
                if (r.continent == ref.continent && r.region == ref.region) {
                    ++back;
                    EXPECT_FLOAT_EQ(r.end.x, route.start.x) << Name(to) << " route back";
                    EXPECT_FLOAT_EQ(r.end.y, route.start.y) << Name(to) << " route back";
                    EXPECT_FLOAT_EQ(r.start.x, route.end.x) << Name(to) << " route back";
                    EXPECT_FLOAT_EQ(r.start.y, route.end.y) << Name(to) << " route back";
                }
            }
            EXPECT_EQ(back, 1) << Name(to) << " has no route back to " << Name(ref);
        }
    });
}

// Walks the links from the start region, over land and water alike, with a vector used as a stack.
// Regions not seen when it runs empty are cut off.
TEST_P(MapFile, EveryRegionCanBeReachedFromTheStart) {
    const MapTemplate& m = map();
    std::set<RegionRef> seen;
    std::vector<RegionRef> open;
    ForEachRegion(m, [&](RegionRef ref, const MapRegionTemplate& r) {
        if (r.isStartCity) {
            seen.insert(ref);
            open.push_back(ref);
        }
    });
    ASSERT_FALSE(open.empty());
    while (!open.empty()) {
        const RegionRef at = open.back();
        open.pop_back();
        const MapRegionTemplate* region = Find(m, at.continent, at.region);
        ASSERT_NE(region, nullptr);
        for (const MapConnection& c : region->connections) {
            // A region is pushed only when it is new to the set, which ends the walk although
            // links run in both directions. Links to missing regions are skipped here because the
            // connection test reports them.
            if (Find(m, c.continent, c.region) && seen.insert({c.continent, c.region}).second) {
                open.push_back({c.continent, c.region});
            }
        }
    }
    ForEachRegion(m, [&](RegionRef ref, const MapRegionTemplate&) {
        EXPECT_TRUE(seen.count(ref)) << Name(ref) << " cannot be reached";
    });
}

// The end of Range is exclusive, hence kMaps + 1 to include the last map. The generated names may
// hold only letters, digits and underscores, so "Map4" is written without a space.
INSTANTIATE_TEST_SUITE_P(AllMaps, MapFile, ::testing::Range(1, kMaps + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Map" + std::to_string(info.param);
                         });

// Looks at the maps as a set, which the tests for single maps cannot do: at least two are sea maps
// and at least one has stronger cities. One map may count for both.
TEST(MapSet, BringsTheAdditionalRules) {
    int seaMaps = 0;
    int strongCities = 0;
    for (int n = 1; n <= kMaps; ++n) {
        seaMaps += LoadedMap(n).isSeaMap;
        strongCities += LoadedMap(n).cityPower > 1;
    }
    EXPECT_GE(seaMaps, 2);
    EXPECT_GE(strongCities, 1);
}

TEST(MapSet, EveryMapHasANameAndADescription) {
    std::ifstream in(std::string(GAME_ASSETS_DIR) + "/texts/English/texts.json");
    ASSERT_TRUE(in);
    // With false as the last argument, broken JSON gives a discarded value instead of an
    // exception, and the next line turns that into a test failure.
    const auto texts = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(texts.is_object());
    std::vector<std::string> keys{"ExpDescription_changeOfRulesPhrase",
                                  "ExpDescription_04_rule1",
                                  "ExpDescription_05_06_07_rule1",
                                  "ExpDescription_05_rule2",
                                  "ExpDescription_05_rule3",
                                  "ExpDescription_06_07_rule2",
                                  "ExpDescription_06_07_rule3",
                                  "ExpDescription_06_07_rule4"};
    for (int n = 1; n <= kMaps; ++n) {
        // The fixed zero yields two digits only while kMaps stays below 10. Map 4 asks for
        // "Map04Name" and "ExpDescription_04_intro1".
        keys.push_back("Map0" + std::to_string(n) + "Name");
        keys.push_back("ExpDescription_0" + std::to_string(n) + "_intro1");
    }
    for (const std::string& key : keys) {
        // This check must come before the lookups below: texts is const, and operator[] on a const
        // object requires the key to exist.
        ASSERT_TRUE(texts.contains(key)) << key;
        ASSERT_TRUE(texts[key].is_string()) << key;
        EXPECT_FALSE(texts[key].get<std::string>().empty()) << key;
    }
}

}  // namespace
