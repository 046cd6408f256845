// mapinfo: builds each of the seven maps through the board model and prints a summary of it, or says that
// the map is not available. Exits 0 unless its arguments are refused.
#include <cstdio>
#include <string>

#include "engine/CommandLine.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/Region.h"

namespace {

// Prints a short text summary of one map after another. main passes the assets folder to
// MapTemplateRegistry before the loop, then calls PrintMap for the numbers from FirstMapNumber to
// LastMapNumber, both included. PrintMap builds a board for that number, adds up figures over its
// regions and prints them. A map whose board cannot be built gets a single line and the loop goes
// on.
constexpr const char* kUsage =
    "usage: mapinfo [options]\n"
    "  --assets DIR   the assets folder whose maps/ are read (default: the project's assets)\n";

void PrintMap(int number) {
    const std::string path = MapTemplateRegistry::PathOfMapNumber(number);
    std::fflush(stdout);  // keep the log's error line next to its map
    // The list holds one number, so the board's regions and its start region belong to that map,
    // and Maps().front() is the map itself.
    const auto board = Board::CreateBoard({number});
    if (!board) {
        std::printf("%s: not available\n", path.c_str());
        return;
    }
    const Map* map = board->Maps().front();
    // Connections are counted at the region that lists them, so a link listed by both of its ends
    // adds two: A listing B and B listing A gives 2.
    int links = 0;
    int waterLinks = 0;
    int coinRegions = 0;
    int coins = 0;
    int goodSlots = 0;
    const auto regions = board->GetRegions();
    for (const Region* r : regions) {
        links += static_cast<int>(r->GetRegionConnections().size());
        for (const Connection& c : r->GetRegionConnections()) waterLinks += c.IsOverWaterConnection() ? 1 : 0;
        coinRegions += r->IsCoinRegion() ? 1 : 0;
        coins += r->CoinsInRegionOnStart();
        goodSlots += r->HasGoodToken() ? 1 : 0;
    }
    const Region* start = board->GetStartRegion();
    std::printf("%s \"%s\": %zu continents, %zu regions, %d connections (%d over water)\n", path.c_str(),
                map->name.c_str(), map->GetContinents().size(), regions.size(), links, waterLinks);
    for (const Continent* c : map->GetContinents()) {
        std::printf("  %s: %d regions, %d points\n", c->name.c_str(), c->NumberOfRegions(),
                    c->GetVictoryPointsNumberForControllingContinent());
    }
    // A board without a start region is reported as "none" and the remaining lines still follow.
    std::printf("  start region: %s\n", start != nullptr ? start->GetStringId().c_str() : "none");
    std::printf("  coins: %d in %d regions; good-token slots: %d\n", coins, coinRegions, goodSlots);
    std::printf("  flags: sea map %s, crystal map %s, city power %d\n", map->IsSeaMap() ? "yes" : "no",
                map->IsCrystalMap() ? "yes" : "no", map->CityPower());
}

}  // namespace

int main(int argc, char** argv) {
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--assets") {
            MapTemplateRegistry::SetAssetsDirectory(args.Value());
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    std::printf("Maps from %s/maps\n", MapTemplateRegistry::AssetsDirectory().c_str());
    for (int number = Board::FirstMapNumber; number <= Board::LastMapNumber; ++number) PrintMap(number);
    return 0;
}
