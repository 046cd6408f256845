#include "tools/mapgen/MapDesign.h"

// The seven boards. World units, x to the right and y up; land stays within |x| <= 15 and |y| <= 11.5.
// A region comes out at about 19 cells (15 square units), so a continent needs about that much area per
// region. Regions of maps 1 to 3 follow the plain rules; maps 4 to 7 bring the additional ones.
std::vector<MapDesign> AllMapDesigns() {
    std::vector<MapDesign> maps;

    // Map 1: two shores. A western mainland of two continents faces an eastern one across a strait; the
    // start lies on the western coast where the two western continents meet.
    {
        MapDesign m;
        m.number = 1;
        m.seed = 11;
        m.continents = {
            {7, 3, {{-9, 4.5f, 4.8f}, {-4.8f, 6.5f, 3}, {-12.8f, 1.2f, 2.4f}, {-4, 1.8f, 2.2f}}},
            {6, 2, {{-7.5f, -4.2f, 4.6f}, {-12, -5.5f, 3}, {-3.2f, -2.2f, 2.6f}}},
            {7, 3, {{8.5f, 2, 4.8f}, {11.5f, -5.5f, 3.3f}, {6, 8, 2.8f}, {4.5f, -2.5f, 2.6f}}},
        };
        m.start = {-3, 1.5f};
        m.coins = {{{-14, -6}, 2}, {{13, -7}, 2}, {{6, 9.5f}, 1}};
        m.waterLinks = {{{-2.5f, 6}, {3.5f, 7.5f}}, {{-1.5f, 1.5f}, {3, -1}}, {{-3, -7}, {4.5f, -6}}};
        maps.push_back(m);
    }

    // Map 2: the inner sea. Two long coasts, each of two continents meeting at a narrow neck, with straits
    // at both ends and a long crossing between the necks; the start holds the northern neck.
    {
        MapDesign m;
        m.number = 2;
        m.seed = 23;
        m.continents = {
            {6, 2, {{-10.5f, 6, 4.6f}, {-5, 8.2f, 3}, {0, 8.8f, 2}}},
            {5, 2, {{10.5f, 6, 4.6f}, {5, 8.2f, 3}}},
            {5, 2, {{-10.5f, -6, 4.6f}, {-5, -8.2f, 3}}},
            {6, 2, {{10.5f, -6, 4.6f}, {5, -8.2f, 3}, {0, -8.6f, 2.4f}}},
        };
        m.start = {0, 8.8f};
        m.coins = {{{-13, -8}, 2}, {{13, 8.5f}, 2}, {{0, -9}, 1}};
        m.waterLinks = {{{-11, 1.5f}, {-11, -2}}, {{11, 1.5f}, {11, -2}}, {{1, 8}, {0, -7}}};
        maps.push_back(m);
    }

    // Map 3: the heartland. A large central continent (index 1) between a western and a south-eastern
    // one, with an island in the north-east and one in the south-west.
    {
        MapDesign m;
        m.number = 3;
        m.seed = 37;
        m.continents = {
            {4, 2, {{-12, 3, 3.4f}, {-11.5f, -2, 3}}},
            {9, 4, {{-2, 1, 5.6f}, {3, 0, 4.5f}, {-7.8f, 1.5f, 1.3f}}},
            {5, 2, {{6.8f, -4.3f, 1.3f}, {10.3f, -7.2f, 3.6f}, {12.5f, -3, 2.5f}}},
            {4, 2, {{10, 7.2f, 3.8f}, {13, 4, 2}}},
            {3, 1, {{-7, -8.5f, 3.4f}, {-10.5f, -9.5f, 2}}},
        };
        m.start = {-1, 1};
        m.coins = {{{-14, 5}, 1}, {{13, 3}, 2}, {{-10, -10}, 2}, {{12, -9}, 1}};
        m.waterLinks = {
            {{5, 4}, {8, 6}}, {{12.5f, -1}, {13, 2.5f}}, {{-11, -5}, {-10, -8}}, {{-3, -4.5f}, {-6, -6.5f}}};
        maps.push_back(m);
    }

    // Map 4: the archipelago (sea map). The start island in the middle is the hub; five islands around it
    // are linked to it and to their neighbours only over water.
    {
        MapDesign m;
        m.number = 4;
        m.isSeaMap = true;
        m.seed = 41;
        m.continents = {
            {3, 2, {{0, 0, 3.9f}, {1.5f, -1, 2.8f}}},        {5, 2, {{-10, 6, 4.5f}, {-13, 2.5f, 2.6f}}},
            {4, 2, {{2.5f, 8.3f, 3.3f}, {7, 8.8f, 2.6f}}},   {4, 2, {{11.3f, 1.5f, 3.8f}, {12.5f, -3, 2.8f}}},
            {4, 2, {{3.5f, -8, 3.6f}, {7.5f, -8.7f, 2.6f}}}, {5, 2, {{-8.5f, -5, 4.2f}, {-12, -8, 2.8f}}},
        };
        m.start = {0, 0};
        m.coins = {{{-14, 3}, 2}, {{9, 9.5f}, 1}, {{14, -4}, 2}, {{-13, -9}, 1}};
        m.waterLinks = {{{-2, 2}, {-7, 4}},   {{1, 3}, {2, 6}},     {{3, 0}, {8, 1}},  {{2, -3}, {3, -5}},
                        {{-2, -2}, {-5, -3}}, {{-7, 9}, {0, 9}},    {{6, 7}, {10, 4}}, {{12, -5}, {7, -7}},
                        {{1, -9}, {-5, -7}},  {{-11, -2}, {-11, 2}}};
        maps.push_back(m);
    }

    // Map 5: the crystal passes (cities count double). A horseshoe of four continents around a bay, joined
    // by narrow mountain passes; the start holds the southern pass, and ferries reach the island in the bay.
    {
        MapDesign m;
        m.number = 5;
        m.isCrystalMap = true;
        m.cityPower = 2;
        m.seed = 53;
        m.continents = {
            {6, 2, {{-11, 7, 4.4f}, {-11.5f, 2, 3.8f}, {-11, -3.5f, 1.4f}}},
            {5, 2, {{-7.5f, -7.8f, 3.9f}, {-3.8f, -8.4f, 2.8f}, {-10.3f, -5.3f, 1.4f}}},
            {5, 2, {{7.5f, -7.8f, 3.9f}, {3.8f, -8.4f, 2.8f}, {10.3f, -5.3f, 1.4f}, {0, -9, 1.4f}}},
            {6, 2, {{11, 7, 4.4f}, {11.5f, 2, 3.8f}, {11, -3.5f, 1.4f}}},
            {3, 2, {{0, 3, 3.3f}, {0, 0.5f, 2.4f}}},
        };
        m.start = {0, -9};
        m.coins = {{{-13, 9}, 2}, {{13, 9}, 2}, {{-12, -9}, 1}, {{12, -9}, 1}};
        m.waterLinks = {{{-7, 9.5f}, {7, 9.5f}},
                        {{-7.5f, 4}, {-3, 3.5f}},
                        {{7.5f, 4}, {3, 3.5f}},
                        {{-4, -5}, {-1.5f, -0.5f}},
                        {{4, -5}, {1.5f, -0.5f}}};
        maps.push_back(m);
    }

    // Map 6: four isles (sea map, cities count double, richer goods). Four large islands in the corners and
    // a small one in the middle that holds the start.
    {
        MapDesign m;
        m.number = 6;
        m.isSeaMap = true;
        m.cityPower = 2;
        m.seed = 67;
        m.continents = {
            {6, 3, {{-10.5f, 6, 4.8f}, {-6, 8, 3}}},    {5, 2, {{10, 6.5f, 4.5f}, {13, 3, 2.6f}}},
            {2, 1, {{0, 0, 2.8f}, {0, 1.5f, 2.2f}}},    {5, 2, {{-9.5f, -6, 4.5f}, {-13, -3, 2.6f}}},
            {6, 3, {{10.5f, -6, 4.8f}, {6, -8.5f, 3}}},
        };
        m.start = {0, 0};
        m.coins = {{{-14, 9}, 2}, {{14, 2}, 2}, {{-14, -3}, 1}, {{5, -10}, 1}};
        m.waterLinks = {{{-2, 1.5f}, {-6, 4}}, {{2, 1.5f}, {6, 5}},      {{-2, -1.5f}, {-6, -4}},
                        {{2, -1.5f}, {6, -5}}, {{-10, 1.5f}, {-10, -2}}, {{11, 2}, {11, -2}},
                        {{-5, 8}, {6, 8}},     {{-5, -7.5f}, {5, -8}}};
        maps.push_back(m);
    }

    // Map 7: the crystal chain (sea map, cities count double, richer goods). Seven islands in a winding
    // chain with the start in the middle, and two long voyages that cut across its ends.
    {
        MapDesign m;
        m.number = 7;
        m.isSeaMap = true;
        m.isCrystalMap = true;
        m.cityPower = 2;
        m.seed = 71;
        m.continents = {
            {3, 1, {{-11.5f, -8, 3.2f}, {-8, -9.5f, 2.2f}}},
            {3, 1, {{-12.5f, 1.5f, 3}, {-13, -1.5f, 1.8f}}},
            {3, 1, {{-6, 7.5f, 3.4f}, {-2.5f, 8.5f, 2.2f}}},
            {5, 2, {{0.5f, 0, 4.2f}, {-2.2f, -1.8f, 2.6f}}},
            {3, 1, {{6, -7.5f, 3.4f}, {2.5f, -8.5f, 2.2f}}},
            {3, 1, {{12.5f, -2, 3}, {13, 1, 1.8f}}},
            {4, 2, {{11.8f, 7.6f, 3.6f}, {8.2f, 8.8f, 2.5f}}},
        };
        m.start = {0.5f, 0};
        m.coins = {{{-13, -9}, 2}, {{13, 9}, 2}, {{-14, 1}, 1}, {{14, -2}, 1}};
        m.waterLinks = {{{-11.5f, -5}, {-12.5f, -1.5f}}, {{-10, 3}, {-8, 6}},       {{-3, 6}, {-1, 3.5f}},
                        {{2, -3.5f}, {4, -5}},           {{9, -6}, {11, -3.5f}},    {{12.5f, 1}, {12, 4.5f}},
                        {{-6, -9.5f}, {0.5f, -8.5f}},    {{-0.5f, 8.5f}, {6, 8.8f}}};
        maps.push_back(m);
    }
    return maps;
}
