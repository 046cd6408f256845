// Draws every map file as a PNG (region fills by continent, borders, links, sea routes, markers) so that
// a designer can look at a map without starting the game. Headless: SDL runs on its dummy drivers.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/HeadlessDrivers.h"
#include "rules/MapTemplate.h"

namespace {

// Loads the seven map files and paints each into a memory surface that is saved as a PNG. main
// sets up SDL and the folder, then passes one loaded template at a time to Draw. Draw paints in
// layers, each over the last: region fills, outlines, land links with sea routes, then markers.
// The helpers take map coordinates and convert them with ToScreen, so no caller deals in pixels
// except for widths and radii. A map that fails to load or save is counted and the others are
// still drawn.
constexpr const char* kUsage =
    "usage: mappicture [options]\n"
    "  --out DIR   folder the pictures map01.png .. map07.png are written to (default: <build>/maps)\n";

// Together with the board size this fixes the picture at 34 * 40 = 1360 by 26 * 40 = 1040 pixels.
constexpr float kPixelsPerUnit = 40;
constexpr float kBoardWidth = 34;
constexpr float kBoardHeight = 26;

// Map coordinates have their origin in the middle of the board and y pointing up, while SDL counts
// from the top left with y pointing down, hence the shift and the flipped y. (0, 0) lands on (680,
// 520) and (17, 13) on the top right corner, (1360, 0).
SDL_FPoint ToScreen(MapPoint p) {
    return {(p.x + kBoardWidth / 2) * kPixelsPerUnit, (kBoardHeight / 2 - p.y) * kPixelsPerUnit};
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, negative for a right
// turn, zero when the points are in line. (0,0), (1,0), (0,1) gives 1.
float Cross(MapPoint o, MapPoint a, MapPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Ear clipping of a simple counter-clockwise polygon; returns index triples.
std::vector<int> Triangulate(const std::vector<MapPoint>& polygon) {
    // Holds the indices of the vertices not yet cut off, in polygon order. Working on indices
    // keeps the triples valid for the caller's own vertex list.
    std::vector<int> open(polygon.size());
    for (size_t i = 0; i < open.size(); ++i) open[i] = static_cast<int>(i);
    std::vector<int> out;
    size_t guard = 0;
    while (open.size() > 3 && guard < polygon.size() * polygon.size()) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < open.size(); ++i) {
            // The candidate ear is vertex b with its remaining neighbours a and c, wrapping round
            // at both ends. For a square 0, 1, 2, 3 the first candidate is (3, 0, 1); cutting it
            // leaves 1, 2, 3, which the last step adds as the second triangle.
            const int a = open[(i + open.size() - 1) % open.size()];
            const int b = open[i];
            const int c = open[(i + 1) % open.size()];
            // A reflex or straight corner cannot be an ear. This test is what ties the function to
            // counter-clockwise input: in a clockwise polygon the convex corners give negative
            // values.
            if (Cross(polygon[a], polygon[b], polygon[c]) <= 0) continue;
            bool empty = true;
            for (int k : open) {
                if (k == a || k == b || k == c) continue;
                const MapPoint p = polygon[k];
                // A point on an edge counts as inside because of >=, so a triangle that another
                // open vertex merely touches is refused too.
                if (Cross(polygon[a], polygon[b], p) >= 0 && Cross(polygon[b], polygon[c], p) >= 0 &&
                    Cross(polygon[c], polygon[a], p) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Only the tip b goes; a and c stay open because later triangles still need them. The
            // scan then starts again from the front, as the indices after i have shifted.
            open.erase(open.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: draw what was clipped
    }
    if (open.size() == 3) out.insert(out.end(), {open[0], open[1], open[2]});
    return out;
}

void FillPolygon(SDL_Renderer* renderer, const std::vector<MapPoint>& polygon, SDL_Color colour) {
    std::vector<SDL_Vertex> vertices;
    // One vertex per polygon point in the same order, so the indices from Triangulate fit this
    // array directly. The triangulation runs on map coordinates, since the flipped y of the screen
    // would reverse the winding.
    for (const MapPoint& p : polygon) vertices.push_back({ToScreen(p), colour, {0, 0}});
    const std::vector<int> triangles = Triangulate(polygon);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       triangles.data(), static_cast<int>(triangles.size()));
}

// The modulo closes the ring with an edge from the last point back to the first. Thickness comes
// from redrawing the edge at width * width pixel offsets around it: width 3 covers -1 to 1 both
// ways, width 1 only offset 0.
void Outline(SDL_Renderer* renderer, const std::vector<MapPoint>& polygon, SDL_Color colour, int width) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    for (size_t i = 0; i < polygon.size(); ++i) {
        const SDL_FPoint a = ToScreen(polygon[i]);
        const SDL_FPoint b = ToScreen(polygon[(i + 1) % polygon.size()]);
        for (int dx = 0; dx < width; ++dx) {
            for (int dy = 0; dy < width; ++dy) {
                SDL_RenderDrawLineF(renderer, a.x + dx - width / 2, a.y + dy - width / 2,
                                    b.x + dx - width / 2, b.y + dy - width / 2);
            }
        }
    }
}

// Draws a filled square, not a disc, and the radius is in pixels: radius 3 gives a side of 6
// whatever the map scale.
void Dot(SDL_Renderer* renderer, MapPoint p, float radius, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    const SDL_FPoint s = ToScreen(p);
    const SDL_FRect rect{s.x - radius, s.y - radius, radius * 2, radius * 2};
    SDL_RenderFillRectF(renderer, &rect);
}

void DashedLine(SDL_Renderer* renderer, MapPoint from, MapPoint to, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    const SDL_FPoint a = ToScreen(from);
    const SDL_FPoint b = ToScreen(to);
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    // Cuts the line into parts of about 12 pixels and draws every second one: 120 pixels make 10
    // parts, of which 0, 2, 4, 6 and 8 are drawn. Below 24 pixels there is one part, so a short
    // route appears as a solid line; max also keeps the divisor from being 0.
    const int dashes = std::max(1, static_cast<int>(length / 12));
    for (int i = 0; i < dashes; i += 2) {
        const float t0 = static_cast<float>(i) / dashes;
        const float t1 = static_cast<float>(i + 1) / dashes;
        for (int w = -1; w <= 1; ++w) {
            SDL_RenderDrawLineF(renderer, a.x + (b.x - a.x) * t0 + w, a.y + (b.y - a.y) * t0,
                                a.x + (b.x - a.x) * t1 + w, a.y + (b.y - a.y) * t1);
        }
    }
}

// Indexed by continent number modulo the table's length, so a ninth continent would take the first
// colour again.
const SDL_Color kContinentColours[] = {{196, 170, 110, 255}, {130, 170, 100, 255}, {200, 140, 100, 255},
                                       {150, 150, 190, 255}, {190, 190, 120, 255}, {120, 170, 160, 255},
                                       {180, 130, 160, 255}, {160, 120, 90, 255}};

// Returns false when the surface or renderer cannot be created or the PNG cannot be written. The
// software renderer paints straight into the surface, so no window is needed.
bool Draw(const MapTemplate& map, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kBoardWidth * kPixelsPerUnit),
                                                          static_cast<int>(kBoardHeight * kPixelsPerUnit), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 60, 100, 150, 255);
    SDL_RenderClear(renderer);

    for (size_t ci = 0; ci < map.continents.size(); ++ci) {
        const SDL_Color base = kContinentColours[ci % std::size(kContinentColours)];
        // Neighbouring regions of a continent get different shades (greedy colouring over land links).
        const auto& regions = map.continents[ci].regions;
        // -1 marks a region without a tone yet. Regions are toned in list order, so only
        // neighbours earlier in the list restrict the choice.
        std::vector<int> tone(regions.size(), -1);
        for (size_t ri = 0; ri < regions.size(); ++ri) {
            std::vector<bool> used(8, false);
            for (const auto& link : regions[ri].connections) {
                // Water links and links to other continents are left out, since only regions
                // sharing a base colour need telling apart. A pair is separated when the later of
                // the two is toned, which relies on that one listing the link.
                if (link.continent == static_cast<int>(ci) && !link.overWater && link.region >= 0 &&
                    link.region < static_cast<int>(regions.size()) && tone[link.region] >= 0) {
                    used[tone[link.region] % 8] = true;
                }
            }
            // Takes the lowest free tone: with 0 and 2 used by neighbours it becomes 1. The search
            // ends at 7, the last slot of used.
            tone[ri] = 0;
            while (tone[ri] < 7 && used[tone[ri]]) ++tone[ri];
        }
        for (size_t ri = 0; ri < regions.size(); ++ri) {
            // Each tone darkens the base by 14. Tone 7 takes off 98, which would bring a component
            // of 90 to -8, so the result is held at 0 before the cast to Uint8 could wrap it.
            const int shade = -14 * tone[ri];
            const SDL_Color c{static_cast<Uint8>(std::max(0, base.r + shade)),
                              static_cast<Uint8>(std::max(0, base.g + shade)),
                              static_cast<Uint8>(std::max(0, base.b + shade)), 255};
            FillPolygon(renderer, map.continents[ci].regions[ri].polygon, c);
        }
    }
    for (const auto& continent : map.continents) {
        for (const auto& region : continent.regions) Outline(renderer, region.polygon, {70, 55, 40, 255}, 1);
    }
    for (const auto& continent : map.continents) {
        for (const auto& region : continent.regions) {
            for (const auto& link : region.connections) {
                if (link.overWater) continue;
                const auto& target = map.continents.at(link.continent).regions.at(link.region);
                SDL_SetRenderDrawColor(renderer, 90, 90, 90, 160);
                const SDL_FPoint a = ToScreen(region.position);
                const SDL_FPoint b = ToScreen(target.position);
                SDL_RenderDrawLineF(renderer, a.x, a.y, b.x, b.y);
            }
            for (const auto& route : region.seaRoutes) {
                DashedLine(renderer, route.start, route.end, {240, 240, 255, 255});
                Dot(renderer, route.start, 3, {255, 255, 255, 255});
            }
        }
    }
    for (const auto& continent : map.continents) {
        for (const auto& region : continent.regions) {
            for (const auto& marker : region.markers) {
                // The name decides the look, tested in order: names with "Token" first, then those
                // with "Region", then the first marker of a start city. Whatever is left keeps the
                // small dark dot.
                const std::string& n = marker.name;
                SDL_Color c{40, 40, 40, 255};
                float radius = 3;
                if (n.find("Token") != std::string::npos) {
                    if (n.find("Good") != std::string::npos) c = {30, 160, 40, 255};
                    if (n.find("Mountain") != std::string::npos) c = {110, 70, 30, 255};
                    if (n.find("Coin") != std::string::npos) {
                        c = {250, 210, 20, 255};
                        // The marker itself stands for the first coin, so 3 coins add dots for k =
                        // 1 and 2. The offset is in map units: 0.91 is about 36 pixels to the
                        // right, 0.07 about 3 pixels down.
                        for (int k = 1; k < region.coinsOnStart; ++k) {
                            Dot(renderer, {marker.position.x + 0.91f * k, marker.position.y - 0.07f * k}, 4,
                                c);
                        }
                    }
                    radius = 5;
                } else if (n.find("Region") != std::string::npos) {
                    c = {150, 40, 160, 255};
                    radius = 4;
                } else if (region.isStartCity && n == region.markers.front().name) {
                    c = {220, 20, 20, 255};
                    radius = 7;
                }
                Dot(renderer, marker.position, radius, c);
            }
            Dot(renderer, region.position, 1.5f, {255, 255, 255, 255});
        }
    }
    // SDL queues draw commands; presenting runs them, so it has to come before the surface is
    // saved.
    SDL_RenderPresent(renderer);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    // The renderer draws into the surface and therefore goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = MAPPICTURE_OUT_DIR;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--out") {
            out = args.Value();
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    // Has to precede SDL_Init, which is where SDL chooses its drivers.
    engine::UseDummyDrivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
        std::cerr << "mappicture: cannot make the folder " << out << "\n";
        SDL_Quit();
        return 1;
    }
    std::cout << "Writing map pictures to " << out << "\n";
    int failures = 0;
    for (int n = 1; n <= 7; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "map%02d", n);
        std::string error;
        const auto map = MapTemplate::Load(std::string(GAME_ASSETS_DIR) + "/maps/" + name + ".json", &error);
        if (!map) {
            std::cerr << name << ": " << error << "\n";
            ++failures;
            continue;
        }
        if (!Draw(*map, out + "/" + name + ".png")) {
            std::cerr << name << ": " << SDL_GetError() << "\n";
            ++failures;
            continue;
        }
        std::cout << name << ".png\n";
    }
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
