/*
 * Checks that map templates in JSON are parsed into nested continents, regions, links and markers,
 * and that bad text yields no template but a reason in the error string.
 */
#include <gtest/gtest.h>

#include "rules/MapTemplate.h"

TEST(MapTemplate, ParsesRuleDataAndGeometry) {
    // The only region links to itself, with indices 0 and 0, which the parser accepts. One value
    // is read from most kinds of nested data.
    const char* text = R"({"number": 2, "name": "Map 02", "isSeaMap": true, "cityPower": 2,
      "continents": [{"name": "C", "victoryPoints": 3, "polygon": [[0,0],[2,0],[0,2]], "regions": [
        {"name": "R", "position": [1, 2], "polygon": [[0,0],[1,0],[0,1]], "isStartCity": true,
         "coinsOnStart": 2, "hasGoodToken": true,
         "connections": [{"continent": 0, "region": 0, "overWater": true}],
         "markers": [{"name": "PositionMarker", "position": [1.5, 2.5]}],
         "seaRoutes": [{"continent": 0, "region": 0, "start": [0, 0], "end": [1, 1]}]}]}]})";
    std::string error;
    auto m = MapTemplate::Parse(text, &error);
    // Stops here on failure, since the lines below read through the result.
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->number, 2);
    EXPECT_TRUE(m->isSeaMap);
    EXPECT_EQ(m->cityPower, 2);
    ASSERT_EQ(m->continents.size(), 1u);
    EXPECT_EQ(m->continents[0].victoryPoints, 3);
    ASSERT_EQ(m->continents[0].polygon.size(), 3u);
    EXPECT_FLOAT_EQ(m->continents[0].polygon[1].x, 2.0f);
    const auto& r = m->continents[0].regions.at(0);
    EXPECT_TRUE(r.isStartCity);
    EXPECT_EQ(r.coinsOnStart, 2);
    EXPECT_TRUE(r.connections.at(0).overWater);
    EXPECT_EQ(r.polygon.size(), 3u);
    EXPECT_FLOAT_EQ(r.markers.at(0).position.y, 2.5f);
    EXPECT_FLOAT_EQ(r.seaRoutes.at(0).end.x, 1.0f);
}

TEST(MapTemplate, MalformedInputIsRefusedWithAReason) {
    // In order: empty text, an unclosed object, an array as root, missing name and continents, a
    // number given as text, and a position with one coordinate. The last shows that errors deep
    // inside a region refuse the whole map.
    const char* cases[] = {
        "",
        "{",
        "[]",
        R"({"number": 1})",
        R"({"number": "x", "name": "a", "continents": []})",
        R"({"number": 1, "name": "a", "continents": [{"name": "c", "regions": [{"name": "r", "position": [1]}]}]})",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(MapTemplate::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
